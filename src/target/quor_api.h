#pragma once
// CQUORApi: the class form of the target commands. Its operations forward to the plain
// QuorCore calls of the binding layer, so a command reaches the same phone either way. The
// library has one object (QuorApi()), shared by every handle without a lock: it has no state
// and each call carries its handle id. Tests put a recording double in its place with
// ScopedQuorApi.
//
// The operations keep the interface's order (quor_api_operations.def). Those whose command the
// binding layer does not declare yet take opaque request and confirm records and answer the
// binding layer's not-bound result; the placeholders are slots of the interface that nothing
// calls and answer the same failure.

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CQUORApi {
  public:
    virtual ~CQUORApi();

// 0: the target has the function; 31: it lacks it; anything else: the query failed.
#define QUOR_API_BOUND_QUOR_QueryIfFunctionSupportedByTarget_r   \
    virtual QUOR_RESULT QUOR_QueryIfFunctionSupportedByTarget_r( \
        int handleId, unsigned int timeoutMs, const char* functionName);
// The 520-byte multi-mode RF capability block.
#define QUOR_API_BOUND_QUOR_MMRf_GetRfCapability_r                                  \
    virtual QUOR_RESULT QUOR_MMRf_GetRfCapability_r(                                \
        int handleId, unsigned int timeoutMs, const QUOR_CAPABILITY_REQ_T* request, \
        unsigned int requestSize, void* confirm, unsigned int confirmSize);
// The 336-byte LTE RF capability.
#define QUOR_API_BOUND_QUOR_ERf_GetRfCapability_r                                   \
    virtual QUOR_RESULT QUOR_ERf_GetRfCapability_r(                                 \
        int handleId, unsigned int timeoutMs, const QUOR_CAPABILITY_REQ_T* request, \
        unsigned int requestSize, void* confirm, unsigned int confirmSize);
// The 136-byte NR RF capability.
#define QUOR_API_BOUND_QUOR_NRf_GetRfCapability_r                                   \
    virtual QUOR_RESULT QUOR_NRf_GetRfCapability_r(                                 \
        int handleId, unsigned int timeoutMs, const QUOR_CAPABILITY_REQ_T* request, \
        unsigned int requestSize, void* confirm, unsigned int confirmSize);
// The carkit mapping: the legacy lists (request kind 1) or one TAS state's carkits (kind 0).
#define QUOR_API_BOUND_QUOR_MMRf_QueryCarKitMappingInfo_r                                        \
    virtual QUOR_RESULT QUOR_MMRf_QueryCarKitMappingInfo_r(int handleId, unsigned int timeoutMs, \
                                                           const MMRfCarkitMapReq* request,      \
                                                           MMRfCarkitMapLegacyCnf* confirm);
// Ends the LTE RF test mode.
#define QUOR_API_BOUND_QUOR_ERf_StopTestMode_r \
    virtual QUOR_RESULT QUOR_ERf_StopTestMode_r(int handleId, unsigned int timeoutMs);
// Resets the phone's NR downlink (BLER/RSSI) counters.
#define QUOR_API_BOUND_QUOR_NRf_ResetCounter_r \
    virtual QUOR_RESULT QUOR_NRf_ResetCounter_r(int handleId, unsigned int timeoutMs);
// Ends the NR RF test mode.
#define QUOR_API_BOUND_QUOR_NRf_TestStop_V7_r \
    virtual QUOR_RESULT QUOR_NRf_TestStop_V7_r(int handleId, unsigned int timeoutMs);
// Stops the GSM/EDGE RF.
#define QUOR_API_BOUND_API_QUOR_Rf_Stop_Ex_r \
    virtual QUOR_RESULT API_QUOR_Rf_Stop_Ex_r(int handleId, unsigned int timeoutMs);

// The phone's adjusted Tx powers for `*count` requested Tx steps.
#define QUOR_API_BOUND_QUOR_MMRf_QueryAdjustedTxPowerInfo_r                        \
    virtual QUOR_RESULT QUOR_MMRf_QueryAdjustedTxPowerInfo_r(                      \
        int handleId, unsigned int timeoutMs, unsigned int* count,                 \
        const AdjustedTxPowerRequestEntry* requests, unsigned int requestSize,     \
        AdjustedTxPowerConfirmHeader* header, AdjustedTxPowerResultEntry* results, \
        unsigned int resultSize);
// The eight list counts of the V7 carkit report.
#define QUOR_API_BOUND_QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r                    \
    virtual QUOR_RESULT QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r(                  \
        int handleId, unsigned int timeoutMs, const MMRfCarkitMapV7CountReq* request, \
        MMRfCarkitMapV7CountCnf* confirm);
// The V7 carkit report into the caller's buffers, sized by the counts.
#define QUOR_API_BOUND_QUOR_MMRf_QueryCarKitMappingInfoV7_r                          \
    virtual QUOR_RESULT QUOR_MMRf_QueryCarKitMappingInfoV7_r(                        \
        int handleId, unsigned int timeoutMs, const MMRfCarkitMapV7DataReq* request, \
        MMRfCarkitMapV7Data* data, const MMRfCarkitMapV7CountCnf* counts);
// The AFC setting in its version-3 form.
#define QUOR_API_BOUND_QUOR_MMRf_GetAfcSettingV3_r                                        \
    virtual QUOR_RESULT QUOR_MMRf_GetAfcSettingV3_r(int handleId, unsigned int timeoutMs, \
                                                    MMRfAfcSettingV3* setting);
#define QUOR_API_BOUND_QUOR_MMRf_SetAfcSettingV3_r                                        \
    virtual QUOR_RESULT QUOR_MMRf_SetAfcSettingV3_r(int handleId, unsigned int timeoutMs, \
                                                    const MMRfAfcSettingV3* setting);
// The crystal's automatic amplitude control: the phone calibrates it and answers its code.
#define QUOR_API_BOUND_QUOR_MMRf_AfcAacCal_r                                        \
    virtual QUOR_RESULT QUOR_MMRf_AfcAacCal_r(int handleId, unsigned int timeoutMs, \
                                              unsigned char* aac);
// The LTE phone's own sweep of CAP IDs: the confirm lists the CAP IDs of its steps.
#define QUOR_API_BOUND_QUOR_ERf_FhcAfcTxCal_r                                        \
    virtual QUOR_RESULT QUOR_ERf_FhcAfcTxCal_r(int handleId, unsigned int timeoutMs, \
                                               const ErfFhcAfcTxRequest* request,    \
                                               ErfFhcAfcTxConfirm* confirm);
// One chunk of the ninth generation's waveform pattern, the last flagged.
#define QUOR_API_BOUND_QUOR_MMRf_SetDpdPattern_V9_r                               \
    virtual QUOR_RESULT QUOR_MMRf_SetDpdPattern_V9_r(                             \
        int handleId, unsigned int timeoutMs, const MmrfDpdPatternV9Req* request, \
        const unsigned char* chunk, MmrfDpdPatternCnf* confirm);

// The ninth generation's DPD commands: initial values of a run of bandwidths, the start of
// the phone's own calibration and the read of its results (fourteen-part data records).
#define QUOR_API_BOUND_QUOR_MMRf_SetDpd_V9_r                                  \
    virtual QUOR_RESULT QUOR_MMRf_SetDpd_V9_r(                                \
        int handleId, unsigned int timeoutMs, const MmrfDpdV8CmdReq* request, \
        const MmrfDpdV9Payload* payload, MmrfDpdV8SetCnf* confirm);
#define QUOR_API_BOUND_QUOR_MMRf_GetDpd_V9_r                                  \
    virtual QUOR_RESULT QUOR_MMRf_GetDpd_V9_r(                                \
        int handleId, unsigned int timeoutMs, const MmrfDpdV8CmdReq* request, \
        const MmrfDpdV8BwList* bandwidths, MmrfDpdV8GetCnf* confirm, MmrfDpdV9Payload* payload);
#define QUOR_API_BOUND_QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r                    \
    virtual QUOR_RESULT QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r(                  \
        int handleId, unsigned int timeoutMs, const MmrfDpdV8StartReq* request, \
        const MmrfDpdV8BwList* bandwidths, MmrfDpdV8StartCnf* confirm);

#define QUOR_API_BOUND(name) QUOR_API_BOUND_##name
#define QUOR_API_UNBOUND(name)                                                          \
    virtual QUOR_RESULT name(int handleId, unsigned int timeoutMs, const void* request, \
                             void* confirm);
#define QUOR_API_PLACEHOLDER(name) virtual QUOR_RESULT name();
#include "target/quor_api_operations.def"
#undef QUOR_API_BOUND
#undef QUOR_API_UNBOUND
#undef QUOR_API_PLACEHOLDER
#undef QUOR_API_BOUND_QUOR_QueryIfFunctionSupportedByTarget_r
#undef QUOR_API_BOUND_QUOR_MMRf_GetRfCapability_r
#undef QUOR_API_BOUND_QUOR_ERf_GetRfCapability_r
#undef QUOR_API_BOUND_QUOR_NRf_GetRfCapability_r
#undef QUOR_API_BOUND_QUOR_MMRf_QueryCarKitMappingInfo_r
#undef QUOR_API_BOUND_QUOR_ERf_StopTestMode_r
#undef QUOR_API_BOUND_QUOR_MMRf_QueryAdjustedTxPowerInfo_r
#undef QUOR_API_BOUND_API_QUOR_Rf_Stop_Ex_r
#undef QUOR_API_BOUND_QUOR_NRf_ResetCounter_r
#undef QUOR_API_BOUND_QUOR_NRf_TestStop_V7_r
#undef QUOR_API_BOUND_QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r
#undef QUOR_API_BOUND_QUOR_MMRf_QueryCarKitMappingInfoV7_r
#undef QUOR_API_BOUND_QUOR_MMRf_GetAfcSettingV3_r
#undef QUOR_API_BOUND_QUOR_MMRf_SetAfcSettingV3_r
#undef QUOR_API_BOUND_QUOR_MMRf_AfcAacCal_r
#undef QUOR_API_BOUND_QUOR_ERf_FhcAfcTxCal_r
#undef QUOR_API_BOUND_QUOR_MMRf_SetDpdPattern_V9_r
#undef QUOR_API_BOUND_QUOR_MMRf_SetDpd_V9_r
#undef QUOR_API_BOUND_QUOR_MMRf_GetDpd_V9_r
#undef QUOR_API_BOUND_QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r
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
