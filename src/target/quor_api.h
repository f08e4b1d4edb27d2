#pragma once
// CQUORApi: the class form of the target commands. Each operation does what the QuorCore
// command it names does: it has the type of the binding layer's one declaration of that
// command and forwards to it, so a command reaches the same phone either way and answers what
// the phone answered. The library has one object (QuorApi()), shared by every handle without a
// lock: it has no state and each call carries its handle id. Tests put a recording double in
// its place with ScopedQuorApi.
//
// The operations keep the interface's order (quor_api_operations.def); the placeholders are
// slots of the interface that nothing calls, and they answer the binding layer's not-bound
// result without sending anything.

#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

class CQUORApi {
  public:
    virtual ~CQUORApi();

#define QUOR_API_CALL(name, call, params, args) virtual decltype(platform::call) name;
#define QUOR_API_PLACEHOLDER(name) virtual QUOR_RESULT name();
#include "target/quor_api_operations.def"
#undef QUOR_API_CALL
#undef QUOR_API_PLACEHOLDER
};

// The library's command object. Built on first use and never deleted, so a static initialiser
// of any unit may use it and a call during process exit still finds it.
CQUORApi& QuorApi();

// Puts `api` in place of the command object for as long as it lives; replacements nest.
class ScopedQuorApi {
  public:
    explicit ScopedQuorApi(CQUORApi& api);
    ~ScopedQuorApi();
    ScopedQuorApi(const ScopedQuorApi&) = delete;
    ScopedQuorApi& operator=(const ScopedQuorApi&) = delete;

  private:
    CQUORApi* m_previous;
};

}  // namespace QUORCalibrationLibrary
