#pragma once
// The phone's side of an NR FR1 list run: the sequencer request of one list-mode command (one
// 8-byte unit per sub-action, then each sub-action's record), and the two ways it is run: at
// once, started by the phone's own Tx or in BIFT, or armed with the trigger of the command's
// first measurement and started by the instrument's downlink. The request and header are rules
// over the command and the run's inputs; the starts are the phone calls.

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

// The request of a command (one unit per sub-action, then the records in sub-action order);
// false with the reason for a sub-action the NR sequencer does not run or this library does
// not build (a pseudo-Tx RSSI or four-tone sensitivity step), a step without its power step, a
// dummy Tx start without the Rx step two places later, a "max" step whose route has no
// maximum, a synchronised start whose Rx sync route is unknown, has no band or has both car
// kits bypassed.
bool BuildNrFr1ListRequest(const NrFr1InstListInputs& inputs, const ListModeCommand& command,
                           NrFr1DutRequest* out, std::string* failure);

// The phone's time for a Tx-triggered or BIFT command: its sub-actions' times (an update
// without its route switch) plus 5 s, truncated to ms.
uint32_t NrFr1CommandTimeoutMs(const NrFr1InstListInputs& inputs, const ListModeCommand& command);

// What a Tx fetch asks the phone to measure of itself: 1 Tx power, 2 EVM, 8 ACLR.
uint32_t NrFr1BiftBitmapOf(const TxTestStepCfg& power);

// Runs a command started by the phone's own Tx (op mode 0) or in BIFT (3): the phone plays
// the whole request and answers its confirm, which is checked as the report of a downlink-run
// command is. 0 with the readings, or 1 with the status filled: 4006 without detail when the
// call is refused, else the check's code and detail.
uint32_t RunNrFr1TxList(uint32_t handleId, TestFrameworkLogger& logger,
                        const NrFr1InstListInputs& inputs, const ListModeCommand& command,
                        const NrFr1DutRequest& request, NrFr1ConfirmResult* result,
                        CQuorErrorStatus* status);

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
                                   NrFr1SensitivityForm form, NrFr1ConfirmResult* result,
                                   CQuorErrorStatus* status);

// The sensitivity record the phone answers with, by the four-tone feature in force.
NrFr1SensitivityForm NrFr1SensitivityFormOf(const NrFr1InstListInputs& in);

}  // namespace QUORCalibrationLibrary
