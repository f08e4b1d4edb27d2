#pragma once
// The phone's DPD smart characterisation (quorsim/dpd_smart.h has the rule): its mode per RAT,
// the eighth generation's candidate data of a tuning round and the VPA result answer. The
// callers have checked the pointers and zeroed the outputs.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/quor_core_records.h"
#include "quorsim/dpd_smart.h"

namespace quorsim {
namespace etdpd {

struct DpdSmartPhone {
    bool modeOn[2] = {false, false};
    DpdSmartKnobs knobs;
    DpdSmartCandidate candidate;  // the last candidate data taken
    std::vector<DpdSmartPaChoice> paChoices;
    // The request bodies of the last PA-bias and VPA result commands, whole, as heard.
    std::vector<std::uint8_t> paRequestBody;
    std::vector<std::uint8_t> vpaRequestBody;
};

// False for a RAT or switch the request does not name.
bool SwitchDpdScMode(int handle, const QUORCalibrationLibrary::EtScInitDeinitReq& request);
// False when a part reaches past the data area or its count does not fit the request.
bool TakeDpdCandidateV8(int handle, const QUORCalibrationLibrary::EtV9r2CandidateReq& request,
                        const QUORCalibrationLibrary::DpdV8CandidatePdu& pdu,
                        QUORCalibrationLibrary::MmrfDpdV8SetCnf* confirm);
// False when the request names more rows than its table has.
bool AnswerDpdFullVpa(int handle, const QUORCalibrationLibrary::EtGcFullOptReq& request,
                      const QUORCalibrationLibrary::DpdV8VpaUpdateInput* updates,
                      QUORCalibrationLibrary::EtGcFullOptCnf* confirm,
                      QUORCalibrationLibrary::DpdV8VpaUpdateOutput* results);

// False when a row names no group or more than six, a PA set the register lacks or a
// candidate past the set.
bool AnswerDpdPaBiasResult(int handle, const QUORCalibrationLibrary::EtBiasTuningResultReq& request,
                           const QUORCalibrationLibrary::DpdV8PaUpdateInput* updates,
                           QUORCalibrationLibrary::EtBiasTuningResultCnf* confirm,
                           QUORCalibrationLibrary::DpdV8PaUpdateOutput* results);

}  // namespace etdpd
}  // namespace quorsim
