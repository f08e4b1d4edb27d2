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

QUOR_RESULT CQUORApi::QUOR_QueryIfFunctionSupportedByTarget_r(int handleId, unsigned int timeoutMs,
                                                              const char* functionName) {
    return ReturnedCalls().QUOR_QueryIfFunctionSupportedByTarget_r(handleId, timeoutMs,
                                                                   functionName);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_GetRfCapability_r(int handleId, unsigned int timeoutMs,
                                                  const QUOR_CAPABILITY_REQ_T* request,
                                                  unsigned int requestSize, void* confirm,
                                                  unsigned int confirmSize) {
    return ReturnedCalls().QUOR_MMRf_GetRfCapability_r(handleId, timeoutMs, request, requestSize,
                                                       confirm, confirmSize);
}

QUOR_RESULT CQUORApi::QUOR_ERf_GetRfCapability_r(int handleId, unsigned int timeoutMs,
                                                 const QUOR_CAPABILITY_REQ_T* request,
                                                 unsigned int requestSize, void* confirm,
                                                 unsigned int confirmSize) {
    return ReturnedCalls().QUOR_ERf_GetRfCapability_r(handleId, timeoutMs, request, requestSize,
                                                      confirm, confirmSize);
}

QUOR_RESULT CQUORApi::QUOR_NRf_GetRfCapability_r(int handleId, unsigned int timeoutMs,
                                                 const QUOR_CAPABILITY_REQ_T* request,
                                                 unsigned int requestSize, void* confirm,
                                                 unsigned int confirmSize) {
    return ReturnedCalls().QUOR_NRf_GetRfCapability_r(handleId, timeoutMs, request, requestSize,
                                                      confirm, confirmSize);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_QueryAdjustedTxPowerInfo_r(
    int handleId, unsigned int timeoutMs, unsigned int* count,
    const AdjustedTxPowerRequestEntry* requests, unsigned int requestSize,
    AdjustedTxPowerConfirmHeader* header, AdjustedTxPowerResultEntry* results,
    unsigned int resultSize) {
    return ReturnedCalls().QUOR_MMRf_QueryAdjustedTxPowerInfo_r(
        handleId, timeoutMs, count, requests, requestSize, header, results, resultSize);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_QueryCarKitMappingInfo_r(int handleId, unsigned int timeoutMs,
                                                         const MMRfCarkitMapReq* request,
                                                         MMRfCarkitMapLegacyCnf* confirm) {
    return ReturnedCalls().QUOR_MMRf_QueryCarKitMappingInfo_r(handleId, timeoutMs, request,
                                                              confirm);
}

QUOR_RESULT CQUORApi::QUOR_ERf_StopTestMode_r(int handleId, unsigned int timeoutMs) {
    return ReturnedCalls().QUOR_ERf_StopTestMode_r(handleId, timeoutMs);
}

QUOR_RESULT CQUORApi::QUOR_NRf_ResetCounter_r(int handleId, unsigned int timeoutMs) {
    return ReturnedCalls().QUOR_NRf_ResetCounter_r(handleId, timeoutMs);
}

QUOR_RESULT CQUORApi::QUOR_NRf_TestStop_V7_r(int handleId, unsigned int timeoutMs) {
    return ReturnedCalls().QUOR_NRf_TestStop_V7_r(handleId, timeoutMs);
}

QUOR_RESULT CQUORApi::API_QUOR_Rf_Stop_Ex_r(int handleId, unsigned int timeoutMs) {
    return ReturnedCalls().QUOR_Rf_Stop_Ex_r(handleId, timeoutMs);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r(
    int handleId, unsigned int timeoutMs, const MMRfCarkitMapV7CountReq* request,
    MMRfCarkitMapV7CountCnf* confirm) {
    return ReturnedCalls().QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r(handleId, timeoutMs, request,
                                                                       confirm);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_QueryCarKitMappingInfoV7_r(int handleId, unsigned int timeoutMs,
                                                           const MMRfCarkitMapV7DataReq* request,
                                                           MMRfCarkitMapV7Data* data,
                                                           const MMRfCarkitMapV7CountCnf* counts) {
    return ReturnedCalls().QUOR_MMRf_QueryCarKitMappingInfoV7_r(handleId, timeoutMs, request, data,
                                                                counts);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_GetAfcSettingV3_r(int handleId, unsigned int timeoutMs,
                                                  MMRfAfcSettingV3* setting) {
    return ReturnedCalls().QUOR_MMRf_GetAfcSettingV3_r(handleId, timeoutMs, setting);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_SetAfcSettingV3_r(int handleId, unsigned int timeoutMs,
                                                  const MMRfAfcSettingV3* setting) {
    return ReturnedCalls().QUOR_MMRf_SetAfcSettingV3_r(handleId, timeoutMs, setting);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_AfcAacCal_r(int handleId, unsigned int timeoutMs,
                                            unsigned char* aac) {
    return ReturnedCalls().QUOR_MMRf_AfcAacCal_r(handleId, timeoutMs, aac);
}

QUOR_RESULT CQUORApi::QUOR_ERf_FhcAfcTxCal_r(int handleId, unsigned int timeoutMs,
                                             const ErfFhcAfcTxRequest* request,
                                             ErfFhcAfcTxConfirm* confirm) {
    return ReturnedCalls().QUOR_ERf_FhcAfcTxCal_r(handleId, timeoutMs, request, confirm);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_SetDpdPattern_V9_r(int handleId, unsigned int timeoutMs,
                                                   const MmrfDpdPatternV9Req* request,
                                                   const unsigned char* chunk,
                                                   MmrfDpdPatternCnf* confirm) {
    return ReturnedCalls().QUOR_MMRf_SetDpdPattern_V9_r(handleId, timeoutMs, request, chunk,
                                                        confirm);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_SetDpd_V9_r(int handleId, unsigned int timeoutMs,
                                            const MmrfDpdV8CmdReq* request,
                                            const MmrfDpdV9Payload* payload,
                                            MmrfDpdV8SetCnf* confirm) {
    return ReturnedCalls().QUOR_MMRf_SetDpd_V9_r(handleId, timeoutMs, request, payload, confirm);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_GetDpd_V9_r(int handleId, unsigned int timeoutMs,
                                            const MmrfDpdV8CmdReq* request,
                                            const MmrfDpdV8BwList* bandwidths,
                                            MmrfDpdV8GetCnf* confirm, MmrfDpdV9Payload* payload) {
    return ReturnedCalls().QUOR_MMRf_GetDpd_V9_r(handleId, timeoutMs, request, bandwidths, confirm,
                                                 payload);
}

QUOR_RESULT CQUORApi::QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r(int handleId, unsigned int timeoutMs,
                                                            const MmrfDpdV8StartReq* request,
                                                            const MmrfDpdV8BwList* bandwidths,
                                                            MmrfDpdV8StartCnf* confirm) {
    return ReturnedCalls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r(handleId, timeoutMs, request,
                                                                 bandwidths, confirm);
}

// The commands the binding layer does not declare yet, and the placeholders: nothing is sent.
#define QUOR_API_BOUND(name)
#define QUOR_API_UNBOUND(name)                                          \
    QUOR_RESULT CQUORApi::name(int, unsigned int, const void*, void*) { \
        return platform::kQuorResultNotBound;                           \
    }
#define QUOR_API_PLACEHOLDER(name)            \
    QUOR_RESULT CQUORApi::name() {            \
        return platform::kQuorResultNotBound; \
    }
#include "target/quor_api_operations.def"
#undef QUOR_API_BOUND
#undef QUOR_API_UNBOUND
#undef QUOR_API_PLACEHOLDER

CQUORApi& QuorApi() {
    return *Current().load();
}

ScopedQuorApi::ScopedQuorApi(CQUORApi& api) : m_previous(Current().exchange(&api)) {}

ScopedQuorApi::~ScopedQuorApi() {
    Current().store(m_previous);
}

}  // namespace QUORCalibrationLibrary
