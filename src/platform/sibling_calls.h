#pragma once
// The calls of the sibling libraries QuorCore, QuorApp and QUORInstrumentLibrary, each under
// its exact C name and signature in namespace QUORCalibrationLibrary::platform. The first
// use of a call binds its library and resolves the call by name (sibling_binding.h). A call
// that cannot be bound returns its family's failure value and does nothing else:
// QuorCore and QuorApp commands kQuorResultNotBound, instrument calls -1, calls that return
// a text an empty text, calls that return a measured value (dB) NaN.

#include "platform/instrument_records.h"
#include "platform/quor_app_records.h"
#include "platform/quor_core_mmrf_et_v8_smart_db_records.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {
namespace platform {

// Result of a QuorCore or QuorApp command whose library or entry point is missing; chosen
// outside every code the phone libraries give.
inline constexpr QUOR_RESULT kQuorResultNotBound = -20001;
inline constexpr int kInstrumentResultNotBound = -1;

#define QUORCORE_CALL(ret, name, params, args) ret name params;
#define QUORAPP_CALL(ret, name, params, args) ret name params;
#define INSTRUMENT_CALL(ret, name, params, args) ret name params;
#include "platform/sibling_calls.def"
#undef QUORCORE_CALL
#undef QUORAPP_CALL
#undef INSTRUMENT_CALL

}  // namespace platform
}  // namespace QUORCalibrationLibrary
