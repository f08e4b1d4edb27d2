#pragma once
// The phone's side of the ET smart characterisation's candidate (quorsim/et_v8_smart.h has
// the rule). The caller has checked the pointers and zeroed the confirm.

#include "platform/quor_core_mmrf_et_v8_smart_records.h"
#include "quorsim/et_v8_smart.h"

namespace quorsim {
namespace etdpd {

void TakeEtV8Candidate(int handle, const QUORCalibrationLibrary::MmrfEtV8CandidateReq& request,
                       const QUORCalibrationLibrary::MmrfEtV8CandidateBlock& block,
                       QUORCalibrationLibrary::MmrfEtV8CandidateCnf* confirm);

}  // namespace etdpd
}  // namespace quorsim
