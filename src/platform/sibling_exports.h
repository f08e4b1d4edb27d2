#pragma once
// The C interface of the sibling libraries, declared from the same call lists as the binding
// layer's wrappers. Only stand-ins that implement these libraries include it: a definition
// whose signature differs from its list line does not compile, and every declaration is
// exported from the shared object that defines it.

#include "platform/instrument_records.h"
#include "platform/quor_app_records.h"
#include "platform/quor_core_mmrf_et_v8_smart_db_records.h"
#include "platform/quor_core_records.h"

#define QUORCAL_SIBLING_EXPORT __attribute__((visibility("default")))

namespace QUORCalibrationLibrary {
namespace sibling_exports {
extern "C" {

#define QUORCORE_CALL(ret, name, params, args) QUORCAL_SIBLING_EXPORT ret name params;
#define QUORAPP_CALL(ret, name, params, args) QUORCAL_SIBLING_EXPORT ret name params;
#define INSTRUMENT_CALL(ret, name, params, args) QUORCAL_SIBLING_EXPORT ret name params;
#include "platform/sibling_calls.def"
#undef QUORCORE_CALL
#undef QUORAPP_CALL
#undef INSTRUMENT_CALL

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
