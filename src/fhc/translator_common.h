#pragma once
// What the two halves of a round's translation share: the qualified method names their
// failures carry, the one way they fail (3000 on the owner's status, a copy thrown) and the
// middle channel's place among the frequencies a Tx unit is calibrated on.

#include <cstdint>
#include <string>

#include "fhc/arrangement_sources.h"
#include "fhc/basic_calibration_unit.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kNoMiddlePosition = 0xFFFFFFFFu;
inline constexpr uint32_t kFrequenciesPerBlock = 16;

// "QUORCalibrationLibrary::CCalibrationPlanTranslator::<method>".
std::string TranslatorMethod(const char* method);

// Sets 3000 with `detail` on `status` (a local one when there is none) and throws a copy.
[[noreturn]] void RaiseTranslatorFailure(CQuorErrorStatus* status, const std::string& detail);

// The middle channel's position among the unit's selected calibration frequencies (the
// selection resized to the unit's list, added entries selected); kNoMiddlePosition when no
// selected frequency lies at or before the middle-channel index.
uint32_t TxMiddlePosition(const IArrangementConfigView& config, const CTxCalibrationUnit& unit);

}  // namespace QUORCalibrationLibrary
