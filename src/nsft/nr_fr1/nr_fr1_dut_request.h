#pragma once
// The phone's side of an NR FR1 list run started by the instrument's downlink: the sequencer
// request of one list-mode command (one 8-byte unit per sub-action, then each sub-action's
// record), the header the phone is armed with (the trigger of the command's first measurement)
// and the arming itself. The request and header are rules over the command and the run's
// inputs; the arming is the phone call.

#include <cstdint>
#include <string>
#include <vector>

#include "nsft/nr_fr1/nr_fr1_confirm_check.h"
#include "nsft/nr_fr1/nr_fr1_inst_command.h"
#include "platform/quor_core_sfft_list_rx_trigger_records.h"

class CQuorErrorStatus;

namespace QUORCalibrationLibrary {

class TestFrameworkLogger;

struct NrFr1DutRequest {
    std::vector<uint8_t> buffer;
    uint16_t count = 0;  // sub-actions
};

// The request of a command run by the downlink trigger; false with the reason for a
// sub-action this form does not build (the phone's Tx sub-actions, a four-tone or pseudo-Tx
// Rx step) or a step without its Rx power step.
bool BuildNrFr1RxTriggerRequest(const NrFr1InstListInputs& inputs, const ListModeCommand& command,
                                NrFr1DutRequest* out, std::string* failure);

// The arming header, from the command's sub-action 2 (its first measurement, after the trigger
// and the window); false when the command has fewer than 4 sub-actions or sub-action 2 is no
// RSSI or sensitivity step.
bool NrFr1RxTriggerHeaderOf(const NrFr1InstListInputs& inputs, const ListModeCommand& command,
                            NrSfftRxTriggerHeader* header);

// Arms the phone with the request. 0, or 1 with 4006: "Band <n> is not calibrated before
// testing" when the phone says a band of the command holds no calibration, no detail for any
// other refusal.
uint32_t ArmNrFr1RxTriggerList(uint32_t handleId, TestFrameworkLogger& logger,
                               const NrSfftRxTriggerHeader& header, const NrFr1DutRequest& request,
                               CQuorErrorStatus* status);

// The report of an armed run, once the instrument's list has played: the confirm of the whole
// command, checked (nr_fr1_confirm_check.h). 0 with the phone's readings, or 1 with the status
// filled: 4006 without detail when the query is refused, else the check's code and detail
// (the failed step's description is the caller's to add).
uint32_t QueryNrFr1RxTriggerReport(uint32_t handleId, TestFrameworkLogger& logger,
                                   const ListModeCommand& command, float openRxWindowMs,
                                   NrFr1ConfirmResult* result, CQuorErrorStatus* status);

}  // namespace QUORCalibrationLibrary
