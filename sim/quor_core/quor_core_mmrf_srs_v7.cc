// QuorCore stand-in: the SRS Tx compensation exchange of the V7 LTE and NR phones
// (quorsim/mmrf_srs_v7.h): the SRS route information, a round's SRS transmissions and the
// NVRAM write of the compensation records.

#include <cstring>
#include <string>
#include <vector>

#include "bench/mmrf/mmrf_srs_v7_exchange.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

QUOR_RESULT AnswerSrsRoutes(const char* function, int handleId, unsigned int timeoutMs,
                            uint32_t rat, MmrfSrsTxCalInfoConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u rat=%u", timeoutMs, rat),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::AnswerSrsTxCalInfo(Bench::Instance(), handleId, rat, confirm);
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r(int handleId, unsigned int timeoutMs, uint32_t rat,
                                               MmrfSrsTxCalInfoConfirm* confirm) {
    return AnswerSrsRoutes(__func__, handleId, timeoutMs, rat, confirm);
}

// The V8 phone lists its SRS routes in the same record.
QUOR_RESULT QUOR_MMRf_EnQuerySrsTxCalInfo_V8_r(int handleId, unsigned int timeoutMs, uint32_t rat,
                                               MmrfSrsTxCalInfoConfirm* confirm) {
    return AnswerSrsRoutes(__func__, handleId, timeoutMs, rat, confirm);
}

QUOR_RESULT QUOR_MMRf_EnSrsTxCal_V7_r(int handleId, unsigned int timeoutMs,
                                      const MmrfSrsTxCalRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u entries=%u", request->rat,
                                  static_cast<unsigned int>(request->entryCount));
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::RunSrsV7Request(Bench::Instance(), handleId, *request);
}

QUOR_RESULT QUOR_MMRf_EnSetSrsTxCal_V7_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                                const MmrfSetSrsTxCalHead* head,
                                                const SrsTxCompRecord* records) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (head != nullptr) {
        fields += quorsim::Format(" rat=%u records=%u", head->rat,
                                  static_cast<unsigned int>(head->recordCount));
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (head == nullptr || head->rat > 1 || head->recordCount > kSrsV7Routes ||
        (head->recordCount > 0 && records == nullptr)) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::MmrfSrsV7State::Instance().Hold(
        handleId, head->rat, std::vector<SrsTxCompRecord>(records, records + head->recordCount));
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
