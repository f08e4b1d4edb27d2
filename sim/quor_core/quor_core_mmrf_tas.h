#pragma once
// The TAS-state form of the carkit mapping command (request kind 0): the carkit names and the
// per-route ports of one TAS state, in the 4,372-byte answer of the legacy form.

#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

// Offsets of the TAS-state answer inside the legacy record's block (which starts at byte 4).
inline constexpr std::size_t kTasCarkitNameCountInBlock = 4;
inline constexpr std::size_t kTasCarkitNamesInBlock = 8;
inline constexpr std::size_t kTasCarkitNameRoom = 32;
inline constexpr std::size_t kTasCarkitNameBytes = 17;

QUOR_RESULT FillTasCarkitMapping(int handleId, const MMRfCarkitMapReq& request,
                                 MMRfCarkitMapLegacyCnf* confirm);

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
