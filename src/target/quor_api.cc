#include "target/quor_api.h"

#include <atomic>

#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

std::atomic<CQUORApi*>& Current() {
    static CQUORApi* const standard = new CQUORApi;
    static std::atomic<CQUORApi*> current{standard};
    return current;
}

}  // namespace

CQUORApi::~CQUORApi() = default;

// A refusal goes back to the caller as the phone answered it: the caller judges the result.
#define QUOR_API_CALL(name, call, params, args) \
    QUOR_RESULT CQUORApi::name params {         \
        return ReturnedCalls().call args;       \
    }
#define QUOR_API_PLACEHOLDER(name)            \
    QUOR_RESULT CQUORApi::name() {            \
        return platform::kQuorResultNotBound; \
    }
#include "target/quor_api_operations.def"
#undef QUOR_API_CALL
#undef QUOR_API_PLACEHOLDER

CQUORApi& QuorApi() {
    return *Current().load();
}

ScopedQuorApi::ScopedQuorApi(CQUORApi& api) : m_previous(Current().exchange(&api)) {}

ScopedQuorApi::~ScopedQuorApi() {
    Current().store(m_previous);
}

}  // namespace QUORCalibrationLibrary
