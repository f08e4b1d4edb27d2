// QuorCore stand-in: the V9r2 ET smart characterisation's group-delay tuning report
// (bench/etdpd/et_v9r2_delay_report.h), its candidate data and its smart-characterisation mode
// (bench/etdpd/et_v9r2_smart_phone.h).

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/etdpd/et_v9r2_delay_report.h"
#include "bench/etdpd/et_v9r2_smart_phone.h"
#include "bench/etdpd/etdpd_state.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
namespace etdpd = quorsim::etdpd;

extern "C" {

QUOR_RESULT QUOR_MMRf_GetEtDelayTuningRpt_V9R_r(int handleId, unsigned int timeoutMs,
                                                const EtDelayTuningRptReq* request,
                                                EtDelayTuningRptCnf* confirm,
                                                EtV9r2DelayRptBuffer* report) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (report != nullptr) {
        std::memset(report, 0, sizeof *report);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u pack=%u", request->ratSel, request->packIdx);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || report == nullptr ||
        !etdpd::AnswerEtV9r2DelayReport(handleId, request->ratSel, request->packIdx, confirm,
                                        report)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetEtCandidate_V9R_r(int handleId, unsigned int timeoutMs,
                                           const EtV9r2CandidateReq* request,
                                           const EtV9r2CandidateBlock* block,
                                           MmrfEtV9SetCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u bitmap=0x%X cids=%u", request->rat,
                                  request->candidateBitmap, request->tuningCidNum);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || block == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    bool taken = false;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        const std::string& status = phone.etV9.knobs.candidateStatus;
        if (status == "OK") {
            taken = etdpd::TakeEtV9r2Candidate(&phone.etV9r2Smart, *request, *block);
        }
        const std::string text = taken || status != "OK" ? status : std::string("BAD_LIST");
        std::memcpy(confirm->statusMsg, text.data(),
                    std::min(text.size(), sizeof confirm->statusMsg - 1));
        etdpd::EtV9Exchange exchange;
        exchange.kind = 'K';
        exchange.count = request->tuningCidNum;
        exchange.bitmap = request->candidateBitmap;
        exchange.timeoutMs = timeoutMs;
        phone.etV9Exchanges.push_back(exchange);
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EtSCInitDeinit_V8_r(int handleId, unsigned int timeoutMs,
                                          const EtScInitDeinitReq* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u deinit=%u", request->ratSel, request->deinit);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->ratSel > 1 || request->deinit > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        phone.etV9r2Smart.modeOn[request->ratSel] = request->deinit == 0;
        etdpd::EtV9Exchange exchange;
        exchange.kind = 'M';
        exchange.bitmap = request->ratSel;
        exchange.type = request->deinit;
        exchange.timeoutMs = timeoutMs;
        phone.etV9Exchanges.push_back(exchange);
    });
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
