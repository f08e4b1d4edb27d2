#pragma once
// The rules of the LTE traditional (step-by-step) NSFT of generation 5, apart from the bench:
// the TDD configuration and cell identity the waveform type selects, which of a band's Tx
// routes are measured, what the phone is sent at each Tx step (a PUSCH start or a
// configuration update, and the update's change mask), when an instrument answer counts as a
// measurement, and which Rx routes a route segment of a test case covers.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "nsft/lte/lte_nsft_base_test_case.h"
#include "platform/instrument_lte_nsft_records.h"
#include "platform/quor_core_lte_mix_rx_ca_v2_records.h"
#include "platform/quor_core_lte_nsft_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v5 {

// The instrument's waveform preference (byte 43 of its settings): 1 means waveform type 1,
// anything else type 0.
uint8_t WaveformOfPreference(uint8_t preference);
// 3 for any waveform type but 0, else 2.
uint8_t TddConfig(uint8_t waveformType);
// 0 for waveform type 1 on a TDD band (duplex mode 0), else 3.
uint8_t CellId(uint8_t waveformType, uint8_t duplexMode);

// A result record holds eight routes: the rest of a longer Tx route table is not measured.
inline constexpr size_t kMeasuredTxRoutes = 8;
size_t MeasuredTxRouteCount(size_t tableRoutes);

// Change-mask bits of the phone's Tx configuration update.
inline constexpr uint8_t kUpdateRoute = 0x1, kUpdatePower = 0x2, kUpdateAllocation = 0x4;

// What one Tx step sends to the phone: a PUSCH start, or an update with this mask.
struct TxStepCommand {
    bool startPusch = false;
    uint8_t mask = 0;
};

// The phone's side of one test case's Tx steps. In update mode the transmission runs from the
// first measured step to the end of the test case: the first step of a later route moves it to
// the new route, power and allocation (mask 7), a later step of the same route only changes
// power and allocation (mask 6). The PUSCH starts at the first step actually measured, so a
// route skipped for its partial band never leaves a later route updating a phone that sends
// nothing. Without update mode every step starts its own PUSCH.
class TxStepSequencer {
  public:
    explicit TxStepSequencer(bool updateMode) : m_updateMode(updateMode) {}
    TxStepCommand Next(bool firstStepOfRoute);
    // The RF test mode was stopped: the next step starts a PUSCH again.
    void Stopped() { m_running = false; }
    bool Running() const { return m_running; }

  private:
    bool m_updateMode;
    bool m_running = false;
};

// The judged figures of one fetched Tx step.
struct TxFetchFigures {
    double powerDbm = 0.0;
    double firstModulation = 0.0;  // EVM
    double aclrDb[6] = {};         // the six judged ACLR values
};
// A fetch is a measurement when some judged figure is not 0 and some is not 999 (an answer of
// only zeros or only 999 means the instrument has not measured yet).
bool IsMeasuredTxFetch(const TxFetchFigures& figures);
// Attempts at a fetch before the step fails.
inline constexpr int kTxFetchAttempts = 5;

// The positions in the band's Rx route table that route segment `segment` of a test case
// covers: eight a segment, none from position 20 on (the same bound the plans keep). Empty
// when the segment lies beyond the table.
struct RouteSpan {
    size_t begin = 0;
    size_t end = 0;
};
inline constexpr size_t kRxRoutesPerSegment = 8;
inline constexpr size_t kRxRouteBound = 20;
RouteSpan RxSegmentRoutes(size_t tableRoutes, uint8_t segment);
// Extra test cases a band's Rx route table needs beyond the first segment (none without a
// downlink), bounded as above.
uint8_t ExtraRxSegments(uint16_t dlFrequency, size_t tableRoutes);

// One Tx step of a test case as it goes on air: the target power (dBm) and the allocation, a
// full allocation (255) resolved to the bandwidth's resource blocks. A step list takes its own
// step's values; a sweep its point from the start, on the first allocation before the change
// step and on the second from there.
struct TxStepPlan {
    float targetDbm = 0.0f;
    uint8_t rbCount = 0;
    uint8_t rbStart = 0;
};
TxStepPlan TxStepOfCase(const LteNsftBaseTestCase& testCase, uint8_t step, uint8_t bandwidth);

// A power in 1/256 dBm, rounded; none when it leaves the 16-bit field.
std::optional<int16_t> PowerX256(double dbm);

// The instrument's set-up of step k: the step's check flags, the allocation (count at byte 8,
// start at byte 9), the expected power, band, uplink, downlink, duplex and the sync downlink's
// power.
LteNsftTxMeasureConfig TxMeasureRequest(const LteNsftBaseTestCase& testCase, uint8_t step,
                                        const TxStepPlan& plan, uint16_t downlink,
                                        double syncPowerDbm);

// What the phone's first PUSCH of a test case carries beyond the test case itself.
struct TxPuschFields {
    uint8_t bandwidth = 0;  // index of the measured bandwidth
    uint16_t route = 0;
    double powerDbm = 0.0;
    uint8_t rbCount = 0;
    uint8_t rbStart = 0;
    uint8_t tddConfig = 0;  // for a TDD band
    uint8_t cellId = 0;
    uint8_t closeLoopDisable = 0;  // "LTE_NSFT_Disable Close Loop"
    uint16_t downlink = 0;
};
// One carrier: header 1 / 4096 / 1, the TDD configuration and special subframe 7 on a TDD
// band (0 and 0 on FDD); none when the power leaves its field.
std::optional<LteTxPuschV5Form> TxPuschRequest(const LteNsftBaseTestCase& testCase,
                                               const TxPuschFields& fields);
// The update of a running PUSCH with the sequencer's mask; none when the power leaves its
// field.
std::optional<ErfTxCfgUpdateReq> TxCfgUpdateRequest(uint8_t mask, uint16_t route, double powerDbm,
                                                    uint8_t rbCount, uint8_t rbStart);

// The generation-5 report as the route-aware report the Rx steps average: the same samples
// and counters, RSSI brought from the channel to one resource block of `bandwidth`.
LteMixRxCaV2Report FromMixRxV5Report(const LteMixRxCaV5Report& report, uint8_t bandwidth);

// The instrument's BER initiation of a test case at an Rx bandwidth.
LteNsftInitiateBerRequest BerRequest(const LteNsftBaseTestCase& testCase, uint8_t bandwidth);
// The phone's mixed Rx start of one route: mode 0, the measurement count (at most a byte), TDD
// configuration and special subframe 7 on a TDD band (0 and 0 on FDD), all else zero.
LteMixRxCaV5Request MixRxRequest(const LteNsftBaseTestCase& testCase, uint32_t measureCount,
                                 uint8_t bandwidth, uint8_t tddConfig, uint16_t route);

}  // namespace lte_trad_nsft_v5
}  // namespace QUORCalibrationLibrary
