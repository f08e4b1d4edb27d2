// The wrappers of the sibling calls and the table of declared calls, both generated from the
// call lists.

#include "platform/sibling_calls.h"

#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "platform/sibling_binding.h"

namespace QUORCalibrationLibrary {
namespace platform {
namespace {

enum class CallIndex : std::size_t {
#define QUORCORE_CALL(ret, name, params, args) name,
#define QUORAPP_CALL(ret, name, params, args) name,
#define INSTRUMENT_CALL(ret, name, params, args) name,
#include "platform/sibling_calls.def"
#undef QUORCORE_CALL
#undef QUORAPP_CALL
#undef INSTRUMENT_CALL
};

template <typename Result>
Result UnboundResult(SiblingLibrary library) {
    if constexpr (std::is_same_v<Result, const char*>) {
        return "";
    } else if constexpr (std::is_floating_point_v<Result>) {
        // A measured value that never was: no caller can mistake it for a real one.
        return std::numeric_limits<Result>::quiet_NaN();
    } else {
        static_assert(std::is_integral_v<Result>, "sibling calls return a code, a value or a text");
        return library == SiblingLibrary::kInstrument ? kInstrumentResultNotBound
                                                      : kQuorResultNotBound;
    }
}

}  // namespace

const std::vector<DeclaredCall>& DeclaredCalls() {
    static const std::vector<DeclaredCall> calls = {
#define QUORCORE_CALL(ret, name, params, args) {SiblingLibrary::kQuorCore, #name},
#define QUORAPP_CALL(ret, name, params, args) {SiblingLibrary::kQuorApp, #name},
#define INSTRUMENT_CALL(ret, name, params, args) {SiblingLibrary::kInstrument, #name},
#include "platform/sibling_calls.def"
#undef QUORCORE_CALL
#undef QUORAPP_CALL
#undef INSTRUMENT_CALL
    };
    return calls;
}

#define QUORCAL_SIBLING_WRAPPER(library, ret, name, params, args)                       \
    ret name params {                                                                   \
        using Function = ret(*) params;                                                 \
        void* address = detail::ResolveCall(static_cast<std::size_t>(CallIndex::name)); \
        if (address == nullptr) {                                                       \
            return UnboundResult<ret>(library);                                         \
        }                                                                               \
        return reinterpret_cast<Function>(address) args;                                \
    }
#define QUORCORE_CALL(ret, name, params, args) \
    QUORCAL_SIBLING_WRAPPER(SiblingLibrary::kQuorCore, ret, name, params, args)
#define QUORAPP_CALL(ret, name, params, args) \
    QUORCAL_SIBLING_WRAPPER(SiblingLibrary::kQuorApp, ret, name, params, args)
#define INSTRUMENT_CALL(ret, name, params, args) \
    QUORCAL_SIBLING_WRAPPER(SiblingLibrary::kInstrument, ret, name, params, args)
#include "platform/sibling_calls.def"
#undef QUORCORE_CALL
#undef QUORAPP_CALL
#undef INSTRUMENT_CALL
#undef QUORCAL_SIBLING_WRAPPER

}  // namespace platform
}  // namespace QUORCalibrationLibrary
