#pragma once
// The phone side of the lab PA-bias tuning's frequency query and reset
// (quorsim/pa_bias_tuning.h).

#include <optional>

#include "platform/quor_core_mmrf_pa_bias_tuning_records.h"
#include "quorsim/pa_bias_tuning.h"

namespace quorsim {
namespace etdpd {

// Fills the confirm and peer buffer (both zeroed by the caller) for the RAT.
void AnswerPaBiasTuningFrequencies(int handle, EtRat rat,
                                   QUORCalibrationLibrary::MmrfPaBiasFreqCnf* confirm,
                                   QUORCalibrationLibrary::MmrfPaBiasFreqPeer* peer);
// Restores the RAT's routes to their own bias; answers the confirm's pass byte.
int ResetPaBiasTuning(int handle, EtRat rat);

}  // namespace etdpd
}  // namespace quorsim
