#pragma once
// The value rules of the multi-port LTE list-mode test: which routes each car kit serves, the
// car-kit runs of one measured bandwidth, the merge of the partial Tx results every car-kit
// run leaves for a test case, and how one Rx step measurement lands in a route's step report.
// None of them touches the phone or the instrument.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "nsft/lte/lte_nsft_delegator_v5_records.h"
#include "nsft/lte/lte_nsft_v2_results.h"
#include "platform/quor_core_lte_nsft_trx_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteNsftMpCarkits = 14;  // car kits 0 to 13
inline constexpr uint8_t kLteNsftMpNoCarkit = 255;
inline constexpr uint8_t kLteNsftMpPathTx = 0, kLteNsftMpPathRxm = 1, kLteNsftMpPathRxd = 2;
// Path mask bits of a step report.
inline constexpr uint8_t kLteNsftMpMaskRxm = 1, kLteNsftMpMaskRxd = 2;

// The routes each car kit serves, per path; a route enters a list once.
struct LteNsftMpCarkitRoutes {
    std::array<std::vector<uint16_t>, kLteNsftMpCarkits> tx, rxm, rxd;
};

// Appends the route unless the list already holds it; true when appended.
bool LteNsftMpAddRoute(std::vector<uint16_t>& list, uint16_t route);

// One car-kit run of a measured bandwidth: the Tx car kit and the Rx main and diversity car
// kits of its plans.
struct LteNsftMpCarkitCombination {
    uint8_t tx = 0;
    uint8_t rx = 0;
    uint8_t rxd = 0;
};
// One run per car kit that serves a Tx route, in ascending car-kit order, Rx car kits 0.
std::vector<LteNsftMpCarkitCombination> LteNsftMpCombinations(const LteNsftMpCarkitRoutes& routes);

// The partial results of one test case at one bandwidth (code), merged in pending order: every
// route result of every car-kit run. Nothing when they hold more route results than a record
// keeps: a measured route is never dropped unjudged.
std::optional<LteNsftTxResult> LteNsftMpMergeTxResults(const std::vector<LteNsftTxResult>& pending,
                                                       uint16_t testCaseIndex, uint16_t band,
                                                       uint8_t bandwidth);

// One measurement of the paths in `mask` stored into a route report's step (a V5 step or a V7
// KPI entry): the readings of those paths (their RSSI, RSRP and RSRQ in 1/128 dB, their CRC
// counts); the other path's values stay, so that two passes fill one step together. The step
// ends judged as level and BER (kind 2) for both power lists, its path mask widened by `mask`.
template <class Step>
void LteNsftMpStoreReading(Step& step, const LteNsftRxStepResult& measured, uint8_t mask) {
    if ((mask & kLteNsftMpMaskRxm) != 0) {
        step.rssiMain = measured.rssi[0];
        step.rsrpMain = measured.rsrp[0];
        step.rsrqMain = measured.rsrq[0];
        step.berOkMain = measured.crcOk;
        step.berNgMain = measured.crcNg;
    }
    if ((mask & kLteNsftMpMaskRxd) != 0) {
        step.rssiDiv = measured.rssi[1];
        step.rsrpDiv = measured.rsrp[1];
        step.rsrqDiv = measured.rsrq[1];
        step.berOkDiv = measured.crcOk;
        step.berNgDiv = measured.crcNg;
    }
    step.rxTestType = kLteRxBerAndRssi;
    step.powerListKind = 3;
    step.checkAntennaMask = static_cast<uint8_t>(step.checkAntennaMask | mask);
}
// Step `index` of a V5 route report from one measurement (LteNsftMpStoreReading).
void LteNsftMpStoreRxStep(LteNsftV5RxStepReport& step, uint32_t index,
                          const LteNsftRxStepResult& measured, uint8_t mask);

}  // namespace QUORCalibrationLibrary
