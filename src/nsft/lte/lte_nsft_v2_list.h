#pragma once
// The results of one executed LTE NSFT V2 list plan, one Tx and one Rx record per band slot and
// frequency entry, in plan order: the Tx blocks the instrument measured (after the cable-loss
// offset the caller adds) and the Rx route blocks the phone reported (its RSSI turned from per
// resource block to the whole bandwidth). The counts the phone and the instrument hand back
// are checked against the room their records have before anything is read by them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_v2_plan.h"
#include "nsft/lte/lte_nsft_v2_results.h"

namespace QUORCalibrationLibrary {

// A failure of the result fill: its code (4006 a count the phone cannot have sent, 3000 one
// the instrument cannot have measured, or a step without any counted block) and its detail.
struct LteNsftV2FillFailure {
    int32_t code = 0;
    std::string detail;
};

// The block of band slot k, frequency j, route entry r of the plan's fetch.
const LteNsftTxResultBlock& LteNsftV2TxBlock(const LteNsftPlanTxResults& results, size_t k,
                                             size_t j, size_t r);
LteNsftTxResultBlock& LteNsftV2TxBlock(LteNsftPlanTxResults& results, size_t k, size_t j, size_t r);

std::optional<LteNsftV2FillFailure> FillLteNsftV2TxResults(const LteNsftV2Plan& plan,
                                                           const LteNsftPlanTxResults& results,
                                                           std::vector<LteNsftTxResult>& out);
// The RSSI goes to the whole bandwidth of the entry's cell: the list runs its downlink at the
// entry's bandwidth, so that is what the phone measured per resource block. A step that
// counted no block fails the fill unless `zeroCountFails` is off (the step is then kept, and
// its BER judged as 100 %). That failure's text opens with `qualifiedMethod` (the V2 fill's
// name when null).
std::optional<LteNsftV2FillFailure> FillLteNsftV2RxResults(const LteNsftV2Plan& plan,
                                                           const LteNsftPlanConfirm& confirm,
                                                           std::vector<LteNsftRxResult>& out,
                                                           bool zeroCountFails = true,
                                                           const char* qualifiedMethod = nullptr);

// The text of the phone's L1 status; 18 and above read "No error".
const char* LteNsftL1cStatusText(uint32_t status);

}  // namespace QUORCalibrationLibrary
