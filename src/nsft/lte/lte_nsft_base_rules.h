#pragma once
// The rules of the LTE NSFT test base that need no phone and no instrument: the bandwidth
// conversions shared with the later LTE and NR generations, the sweep step counts, the per-step
// power margins, the order of the test cases, the grouping of bands by tester port and the
// RX paths a two-port test runs. Each is a value in, a value out.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "nsft/lte/lte_nsft_rx_check_rules.h"

namespace QUORCalibrationLibrary {

// The LTE bandwidth index of every LTE NSFT record: 0 = 1.4 MHz (6 RB), 1 = 3 MHz (15 RB),
// 2 = 5 MHz (25 RB), 3 = 10 MHz (50 RB), 4 = 15 MHz (75 RB), 5 = 20 MHz (100 RB). Each
// conversion treats a value outside its table as the 5 MHz case. The RB count of an index and
// the RSRP of a cell power belong to the RX check rules.
uint8_t LteRbCountToBandwidthIndex(uint16_t rbCount);
double LteBandwidthIndexToMhz(uint8_t bandwidthIndex);
// The power of the whole channel from the power of one resource block.
double LteRbPowerToChannelPower(double rbPowerDbm, uint8_t bandwidthIndex);

namespace lte_nsft_base {

inline constexpr size_t kMaxTxSteps = 8;
inline constexpr size_t kMaxRxSteps = 5;
// The RX results of one test case have room for this many sweep steps.
inline constexpr uint32_t kMaxRxSweepSteps = 90;
// Step counts travel in one byte.
inline constexpr uint32_t kMaxTxSweepSteps = 255;

// "MCS Mode" 16, 64 and 256 give 16QAM (1), 64QAM (2) and 256QAM (3); anything else QPSK (0).
uint8_t ConvertMcsModeToModulation(int32_t mcsMode);

// Whether one step brings a sweep's power closer to its end (start equal to end does not).
bool SweepConverges(double start, double step, double end);
// The points of a TX sweep: the whole steps from start to end, plus the start itself; a step of
// 0 gives one point. The result is not cut to a byte: the caller refuses what does not fit.
uint32_t TxSweepStepCount(double start, double step, double end);
// The points of an RX sweep: the whole steps from start to end, without the start point. A step
// of 0 gives one point rather than a division by zero.
uint32_t RxSweepStepCount(double start, double step, double end);
// The downlink level of RX sweep point s: from the start toward the end, whatever the sign the
// step was written with.
double RxSweepStepPower(double start, double step, double end, uint32_t point);

// The per-step margins of a list of numbers: given steps keep their number, later ones the last
// given number. An empty list gives all zeros (the caller reads a single value then).
std::array<double, kMaxTxSteps> ExpandStepMargins(const std::vector<double>& given);

// The order in which the test cases run when sorting is on: all FDD cases, then all TDD cases,
// each in ascending band number, the cases of one band in section order.
struct CaseOrderKey {
    uint16_t bandNumber;
    bool fdd;
};
std::vector<size_t> SortedCaseOrder(const std::vector<CaseOrderKey>& cases);

// The bands of the test cases gathered by the tester port that serves them, ports in the order
// of their first case and every band list ascending (a band stands once per case).
struct RfPortBandGroup {
    uint32_t port;
    std::vector<uint8_t> bandIndexes;
};
struct CasePort {
    uint32_t port;
    uint8_t bandIndex;
};
std::vector<RfPortBandGroup> GroupBandsByPort(const std::vector<CasePort>& casesInOrder);

// The RX paths tested. A two-port test cannot measure both paths at once: it measures the
// single paths instead, both of them when none was asked for.
struct RxPathEnables {
    bool both;
    bool main;
    bool diversity;
};
RxPathEnables RxPathsForPorts(RxPathEnables configured, bool twoPortNsft);

}  // namespace lte_nsft_base
}  // namespace QUORCalibrationLibrary
