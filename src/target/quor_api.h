#pragma once
// CQUORApi: the class form of the target commands. Its operations forward to the plain
// QuorCore calls of the binding layer, so a command reaches the same phone either way. The
// library has one object (QuorApi()), shared by every handle without a lock: it has no state
// and each call carries its handle id. Tests put a recording double in its place with
// ScopedQuorApi.

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CQUORApi {
  public:
    virtual ~CQUORApi();

    // 0: the target has the function; 31: it lacks it; anything else: the query failed.
    virtual QUOR_RESULT QUOR_QueryIfFunctionSupportedByTarget_r(int handleId,
                                                                unsigned int timeoutMs,
                                                                const char* functionName);
    // The 520-byte multi-mode RF capability block.
    virtual QUOR_RESULT QUOR_MMRf_GetRfCapability_r(int handleId, unsigned int timeoutMs,
                                                    const QUOR_CAPABILITY_REQ_T* request,
                                                    unsigned int requestSize, void* confirm,
                                                    unsigned int confirmSize);
    // The 336-byte LTE RF capability.
    virtual QUOR_RESULT QUOR_ERf_GetRfCapability_r(int handleId, unsigned int timeoutMs,
                                                   const QUOR_CAPABILITY_REQ_T* request,
                                                   unsigned int requestSize, void* confirm,
                                                   unsigned int confirmSize);
    // The 136-byte NR RF capability.
    virtual QUOR_RESULT QUOR_NRf_GetRfCapability_r(int handleId, unsigned int timeoutMs,
                                                   const QUOR_CAPABILITY_REQ_T* request,
                                                   unsigned int requestSize, void* confirm,
                                                   unsigned int confirmSize);
    // Ends the LTE RF test mode.
    virtual QUOR_RESULT QUOR_ERf_StopTestMode_r(int handleId, unsigned int timeoutMs);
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
