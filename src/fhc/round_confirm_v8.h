#pragma once
// What the round executor of generation 6 asks of the phone's confirm: that it answers the
// request (the same units of each kind, and per unit index the same block and frequency
// counts), and, when the diversity path was measured in a second antenna iteration, the
// diversity halves of that iteration's Rx reports merged into the first confirm.

#include <cstdint>

#include "platform/quor_core_mmrf_fhc_v8_records.h"

namespace QUORCalibrationLibrary {

// True when the confirm answers the request; otherwise the first mismatch is logged.
bool CheckDutReqCnf(uint32_t logHandle, const MmrfFhcV8StartRequest& request,
                    const MmrfFhcV8StartConfirm& confirm);

// Copies the diversity path's RSSI of every Rx SC and Rx GBG report, used or not, from the
// second iteration's confirm into the first's; the rest of the first stays as it is.
void MergeRxdResult(uint32_t logHandle, MmrfFhcV8StartConfirm* first,
                    const MmrfFhcV8StartConfirm& second);

}  // namespace QUORCalibrationLibrary
