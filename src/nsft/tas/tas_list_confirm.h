#pragma once
// The phone's answer to one TAS list-mode command: one 8-byte unit per sequencer step, in
// request order, each pointing at its confirm parameter. The check walks the units, judges
// each by its step's action, and collects the Rx RSSI each measuring step reported. A value
// rule over the confirm bytes, tested without the bench.
//
// The phone fills the offsets, so none is trusted: a unit or parameter that would lie outside
// the confirm fails the step instead of being read.

#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

#include "nsft/framework/framework_records.h"
#include "nsft/tas/tas_list_plan.h"

namespace QUORCalibrationLibrary {

// The RSSI of one Rx sequencer step (dBm, before the cable-loss offsets are added).
struct TasListRxRssi {
    size_t entryIndex = 0;  // the command's Rx step the report belongs to
    bool hasMain = false, hasDiversity = false;
    double rxMain = 0, rxDiversity = 0;
};

struct TasListConfirmCheck {
    uint32_t error = 0;  // 0, 4006 a unit failed, 3000 a step the check cannot judge
    int failedIndex = -1;
    std::string message;            // the failure line
    std::string detail;             // the error text: the failed step's detail
    std::vector<TasListRxRssi> rx;  // of the units before the failure too
    // The debug print of the confirm parameters read: the TAS switches' RAT and each RSSI
    // report with its raw samples.
    std::vector<std::string> lines;
};

TasListConfirmCheck CheckTasListConfirm(const TasListRatRow& rat, const ListModeCommand& command,
                                        const uint8_t* confirm, size_t confirmSize);

}  // namespace QUORCalibrationLibrary
