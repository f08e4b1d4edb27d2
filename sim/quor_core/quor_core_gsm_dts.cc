// QuorCore stand-in: the downlink fast-hopping sequence commands of every generation. The
// start command hands the phone its request; the query answers "running" until the
// instrument has run its step list, then the phone's measurement of it.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/gsm/dts_sequence.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quorsim/gsm_rx_data.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::DtsPhoneRequest;
using quorsim::DtsResults;
using quorsim::DtsSequenceState;
using quorsim::PhoneNeed;

namespace {

std::optional<int> LnaStateOf(const DtsPathLossDss&) {
    return std::nullopt;
}

std::optional<int> LnaStateOf(const DtsPathLossDss512& entry) {
    return quorsim::LnaStateOfModeCode(entry.lna_mode);
}

template <typename Entry>
DtsPhoneRequest RequestOf(std::uint8_t afcCal, std::uint8_t plCal, const DtsAfcDss& afc,
                          unsigned stepCount, const Entry* entries, std::size_t capacity) {
    DtsPhoneRequest request;
    request.afc = afcCal == 1;
    request.pathLoss = plCal == 1;
    request.syncBand = static_cast<int>(afc.band);
    request.syncArfcn = afc.arfcn;
    for (std::uint16_t dac : afc.afc_dac) {
        if (dac != kDtsUnusedAfcDac) {
            request.afcDacs.push_back(dac);
        }
    }
    request.capIdSearch = afc.capid_cal == 1;
    request.capIdMin = afc.capid_min;
    request.capIdMax = afc.capid_max;
    for (unsigned k = 0; k < stepCount && k < capacity; ++k) {
        request.steps.push_back({static_cast<int>(entries[k].band), entries[k].Arfcn,
                                 entries[k].gain[0], LnaStateOf(entries[k])});
    }
    return request;
}

template <typename Request>
DtsPhoneRequest RequestOf(const Request& req) {
    return RequestOf(req.afc_cal, req.pl_cal, req.AfcDSS, req.step_cnt, req.PathLossDSS,
                     sizeof(req.PathLossDSS) / sizeof(req.PathLossDSS[0]));
}

void FillAfc(const DtsResults& results, const DtsPhoneRequest& request, DtsAfcResult& afc,
             DtsMeasurementInfo& info) {
    afc.ok = results.afcOk ? 1 : 0;
    afc.init_dac = results.initDac;
    afc.slope_inv = results.slopeInv;
    afc.capid = results.capId;
    info.path_loss_cnt = results.pathLossOk ? static_cast<std::uint32_t>(request.steps.size()) : 0;
    info.pl_started = request.pathLoss && results.synchronised ? 1 : 0;
    info.freq_offset = results.residualHz;
    info.afc_dac = static_cast<std::int16_t>(results.initDac);
    info.arfcn = static_cast<std::int16_t>(request.syncArfcn);
    info.state = results.synchronised ? 0 : -1;
    info.afc_dac_index = static_cast<std::int8_t>(results.afcPoints);
    info.sb_okay_cnt = results.synchronised ? 1 : 0;
    info.sb_fail_cnt = results.synchronised ? 0 : 1;
    info.fb_fail_cnt = results.synchronised ? 0 : 1;
    if (results.capIdOk) {
        info.capid = results.capId;
        info.capid_best = results.capId;
        info.capid_freq_offset_min = results.capIdResidualHz;
        info.capid_cnt = static_cast<std::int16_t>(results.capIdTried);
        info.capid_okay_cnt = 1;
    }
}

template <typename Confirm>
void FillMainPath(const DtsResults& results, const DtsPhoneRequest& request, Confirm& cnf) {
    constexpr std::size_t capacity = sizeof(cnf.PLResult.power) / sizeof(cnf.PLResult.power[0]);
    for (std::size_t k = 0; k < results.power[0].size() && k < capacity; ++k) {
        cnf.PLResult.power[k] = results.power[0][k];
        cnf.PLResult.value[k] = results.lnaState[0][k];
    }
    cnf.PLResult.ok = request.pathLoss && results.pathLossOk ? 1 : 0;
    FillAfc(results, request, cnf.AfcResult, cnf.DTSMInfo);
}

// The start of a sequence command: the result that ends it, or nothing.
std::optional<QUOR_RESULT> Begin(const char* function, int handle, unsigned timeoutMs,
                                 const void* record) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handle, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return early;
    }
    if (record == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return std::nullopt;
}

template <typename Request>
QUOR_RESULT Start(const char* function, int handle, unsigned timeoutMs, const Request* req,
                  std::uint16_t lowPowerBursts) {
    if (auto early = Begin(function, handle, timeoutMs, req)) {
        return *early;
    }
    DtsPhoneRequest request = RequestOf(*req);
    request.lowPowerSyncBursts = lowPowerBursts;
    DtsSequenceState::Instance().SetPhoneRequest(handle, std::move(request));
    return quorsim::kQuorOk;
}

template <typename Confirm>
QUOR_RESULT Get(const char* function, int handle, unsigned timeoutMs, Confirm* cnf,
                std::int32_t* lowPowerOffset = nullptr, std::uint8_t* lowPowerOk = nullptr) {
    if (cnf != nullptr) {
        std::memset(cnf, 0, sizeof(*cnf));  // a failed query leaves nothing usable
    }
    if (auto early = Begin(function, handle, timeoutMs, cnf)) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const std::optional<DtsResults> results = DtsSequenceState::Instance().Query(bench, handle);
    if (!results) {
        cnf->status = kDtsStatusRunning;
        return quorsim::kQuorOk;
    }
    const std::optional<DtsPhoneRequest> request = DtsSequenceState::Instance().Request(handle);
    FillMainPath(*results, *request, *cnf);
    if (lowPowerOffset != nullptr && lowPowerOk != nullptr) {
        *lowPowerOffset = results->lowPowerOffsetHz;
        *lowPowerOk = results->lowPowerOk ? 1 : 0;
    }
    cnf->status = kDtsStatusComplete;
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_StartFdtDLNotWaitResult_r(int handleId, unsigned int timeoutMs,
                                              const RF_DTS_REQ* request) {
    return Start(__func__, handleId, timeoutMs, request, 0);
}

QUOR_RESULT QUOR_Rf_StartFdtDLNotWaitResult_Ex_r(int handleId, unsigned int timeoutMs,
                                                 const RF_DTS_REQ_EX* request) {
    return Start(__func__, handleId, timeoutMs, request ? &request->req : nullptr,
                 request ? request->lpm_sync_burst_count : 0);
}

QUOR_RESULT QUOR_Rf_GetFdtDL_r(int handleId, unsigned int timeoutMs, RF_DTS_CNF* confirm) {
    return Get(__func__, handleId, timeoutMs, confirm);
}

QUOR_RESULT QUOR_Rf_GetFdtDL_Ex_r(int handleId, unsigned int timeoutMs, RF_DTS_CNF_EX* confirm) {
    if (confirm == nullptr) {
        return Get<RF_DTS_CNF>(__func__, handleId, timeoutMs, nullptr);
    }
    std::memset(confirm, 0, sizeof(*confirm));
    std::int32_t offset = 0;
    std::uint8_t ok = 0;
    const QUOR_RESULT result = Get(__func__, handleId, timeoutMs, &confirm->cnf, &offset, &ok);
    if (result == quorsim::kQuorOk && confirm->cnf.status == kDtsStatusComplete) {
        confirm->cload_freq_offset = offset;
        confirm->lpm_ok = ok;
        confirm->is_perform_cal = ok;
    }
    return result;
}

QUOR_RESULT QUOR_Rf_StartFdtDLNotWaitResult_Big_r(int handleId, unsigned int timeoutMs,
                                                  const RF_DTS_BIG_REQ* request) {
    return Start(__func__, handleId, timeoutMs, request, 0);
}

QUOR_RESULT QUOR_Rf_StartFdtDLNotWaitResult_Big_Ex_r(int handleId, unsigned int timeoutMs,
                                                     const RF_DTS_BIG_REQ_EX* request) {
    return Start(__func__, handleId, timeoutMs, request ? &request->req : nullptr, 0);
}

QUOR_RESULT QUOR_Rf_GetFdtDL_Big_r(int handleId, unsigned int timeoutMs, RF_DTS_BIG_CNF* confirm) {
    return Get(__func__, handleId, timeoutMs, confirm);
}

QUOR_RESULT QUOR_Rf_GetFdtDL_Big_Ex_r(int handleId, unsigned int timeoutMs,
                                      RF_DTS_BIG_CNF_EX* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(*confirm));
    }
    return Get(__func__, handleId, timeoutMs, confirm ? &confirm->cnf : nullptr);
}

QUOR_RESULT QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_r(int handleId, unsigned int timeoutMs,
                                                       const RF_DTS_512P_REQ* request) {
    return Start(__func__, handleId, timeoutMs, request, 0);
}

QUOR_RESULT QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V3_r(int handleId, unsigned int timeoutMs,
                                                          const RF_DTS_512P_REQ* request) {
    return Start(__func__, handleId, timeoutMs, request, 0);
}

QUOR_RESULT QUOR_Rf_GetFdtDL_Lpm_512p_r(int handleId, unsigned int timeoutMs,
                                        RF_DTS_512P_CNF* confirm) {
    return Get(__func__, handleId, timeoutMs, confirm);
}

QUOR_RESULT QUOR_Rf_GetFdtDL_Lpm_512p_V3_r(int handleId, unsigned int timeoutMs,
                                           RF_DTS_512P_CNF* confirm) {
    return Get(__func__, handleId, timeoutMs, confirm);
}

QUOR_RESULT QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r(int handleId, unsigned int timeoutMs,
                                                          const RF_DTS_512P_V5_REQ* request) {
    if (auto early = Begin(__func__, handleId, timeoutMs, request)) {
        return *early;
    }
    DtsPhoneRequest phoneRequest = RequestOf(*request);
    // A V5 step names the LNA mode of each path in its bytes 12 and 16; without one the gain
    // decides.
    for (std::size_t k = 0; k < phoneRequest.steps.size(); ++k) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&request->PathLossDSS[k]);
        for (int path = 0; path < 2; ++path) {
            std::uint32_t mode = 0;
            std::memcpy(&mode, bytes + 12 + 4 * path, sizeof mode);
            phoneRequest.steps[k].pathLnaState[path] =
                quorsim::gsm_rx_data::LnaStateOfMode(static_cast<int>(mode)).value_or(-1);
        }
    }
    phoneRequest.mainPath = (request->rx_path & kDtsRxPathMain) != 0;
    phoneRequest.diversityPath = (request->rx_path & kDtsRxPathDiversity) != 0;
    DtsSequenceState::Instance().SetPhoneRequest(handleId, std::move(phoneRequest));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_GetFdtDL_Lpm_512p_V5_r(int handleId, unsigned int timeoutMs,
                                           RF_DTS_512P_V5_CNF_WRAPPER* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(*confirm));
    }
    if (auto early = Begin(__func__, handleId, timeoutMs, confirm)) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const std::optional<DtsResults> results = DtsSequenceState::Instance().Query(bench, handleId);
    if (!results) {
        confirm->status = kDtsStatusRunning;
        return quorsim::kQuorOk;
    }
    const std::optional<DtsPhoneRequest> request = DtsSequenceState::Instance().Request(handleId);
    RF_DTS_512P_V5_CNF& peer = confirm->cnfPeer;
    for (std::size_t path = 0; path < kDtsRxPaths; ++path) {
        for (std::size_t k = 0; k < results->power[path].size() && k < kDts512ReqSteps; ++k) {
            peer.power[path][k] = results->power[path][k];
            peer.value[path][k] = results->lnaState[path][k];
        }
    }
    peer.ok = request->pathLoss && results->pathLossOk ? 1 : 0;
    FillAfc(*results, *request, peer.AfcResult, peer.DTSMInfo);
    confirm->status = kDtsStatusComplete;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
