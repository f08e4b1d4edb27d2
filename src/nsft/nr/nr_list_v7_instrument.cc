/*
 * Queries the NR list-mode settings into a local record, which reaches the caller only after the
 * command result has been checked as zero.
 */
#include "nsft/nr/nr_list_v7_instrument.h"

#include "nsft/framework/stage_bases.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

uint32_t ReadNrListInstrumentSettings(uint32_t handleId, CQuorErrorStatus* status,
                                      NrNsftSpecificSettings* settings) {
    // Starting from the defaults gives fields the call does not write a defined value.
    NrNsftSpecificSettings answer = NrListDefaultInstrumentSettings();
    const int result =
        ReturnedCalls().VANTIX_NR_NSFT_GET_SpecificSettings_r(static_cast<int>(handleId), &answer);
    *settings = NrListDefaultInstrumentSettings();
    if (CheckInstrumentCommandResult(handleId, result, status) != 0) {
        return 1;
    }
    *settings = answer;
    return 0;
}

}  // namespace QUORCalibrationLibrary
