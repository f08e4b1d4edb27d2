// The stage results' exchanges: the rules' entries into the phone's tables and back.

#include "lab/dpd_smart/dpd_result_exchange.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/dpd_smart_settings.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

namespace {

constexpr unsigned int kResultTimeoutMs = 10000;

static_assert(kVpaResultEntries == kDpdV8VpaUpdateEntries &&
                  kVpaResultGroups == kDpdV8VpaUpdateGroups,
              "the rules' VPA table is the phone's");
static_assert(kPaBiasResultEntries == kDpdV8PaUpdateEntries &&
                  kPaBiasResultGroups == kDpdV8PaUpdateGroups &&
                  kPaBiasResultLuts == kDpdV8PaLuts && kPaBiasResultWords == kDpdV8PaRegisters,
              "the rules' PA-bias table is the phone's");

}  // namespace

void ExchangeVpaResult(CheckedCalls calls, uint32_t handleId, uint32_t ratSel,
                       const DpdVpaRequest& request, const DpdFail& fail,
                       std::vector<DpdVpaAnswerEntry>* answers, uint16_t* answered) {
    answers->clear();
    *answered = 0;
    if (request.entries.empty()) {
        return;
    }
    EtGcFullOptReq header{};
    header.ratSel = ratSel;
    header.gcDataNum = static_cast<uint16_t>(request.entries.size());
    auto updates = std::make_unique<DpdV8VpaUpdateInput[]>(kDpdV8VpaUpdateEntries);
    auto results = std::make_unique<DpdV8VpaUpdateOutput[]>(kDpdV8VpaUpdateEntries);
    std::memset(updates.get(), 0, sizeof(DpdV8VpaUpdateInput) * kDpdV8VpaUpdateEntries);
    std::memset(results.get(), 0, sizeof(DpdV8VpaUpdateOutput) * kDpdV8VpaUpdateEntries);
    for (size_t n = 0; n < request.entries.size(); ++n) {
        const DpdVpaRequestEntry& in = request.entries[n];
        updates[n].validCnt = in.validCnt;
        std::copy(std::begin(in.vpa), std::end(in.vpa), updates[n].vpa);
        std::copy(std::begin(in.groupIdx), std::end(in.groupIdx), updates[n].groupIdx);
    }
    EtGcFullOptCnf confirm{};
    calls.QUOR_MMRf_GetDpdFullVpaResult_V8_r(static_cast<int>(handleId), kResultTimeoutMs, &header,
                                             updates.get(), &confirm, results.get());
    if (confirm.setStatus == 0) {
        fail(4005, Format("QUOR_MMRf_GetDpdFullVpaResult_V8_r() set_status=%d", 0));
    }
    *answered = confirm.gcDataNum;
    const size_t kept = std::min<size_t>(confirm.gcDataNum, kDpdV8VpaUpdateEntries);
    for (size_t n = 0; n < kept; ++n) {
        const DpdV8VpaUpdateOutput& o = results[n];
        DpdVpaAnswerEntry a;
        a.compRoute = o.compRoute;
        a.aggBwKhz = o.aggBwKhz;
        a.lutIdx = o.lutIdx;
        a.blkNum = o.blkNum;
        std::copy(std::begin(o.vpa), std::end(o.vpa), a.vpa);
        answers->push_back(a);
    }
}

DpdVpaOutcome SendAndReadVpaResult(CheckedCalls calls, uint32_t handleId, uint32_t ratSel,
                                   const DpdVpaResultRule& rule, const DpdOptMap& opt,
                                   const DpdVpaRequest& request, const uint16_t (&prfQ5)[kLuts],
                                   const DpdSegmentOf& segmentOf, const DpdFail& fail,
                                   const std::function<void(const std::string&)>& reportLine) {
    std::vector<DpdVpaAnswerEntry> answers;
    uint16_t answered = 0;
    ExchangeVpaResult(calls, handleId, ratSel, request, fail, &answers, &answered);
    if (!request.entries.empty()) {
        Log(handleId, "setCnfLocal.vpa_data_num = %d", answered);
    }
    DpdVpaOutcome outcome;
    const auto failure =
        ReadVpaAnswer(rule, opt, request, answers, answered, prfQ5, segmentOf, &outcome);
    for (const std::string& line : outcome.logs) {
        Log(handleId, "%s", line.c_str());
    }
    reportLine(outcome.header);
    for (const std::string& line : outcome.lines) {
        reportLine(line);
    }
    if (failure) {
        fail(failure->code, failure->text);
    }
    return outcome;
}

void ExchangePaBiasResult(CheckedCalls calls, uint32_t handleId, uint32_t ratSel,
                          const DpdPaBiasRequest& request, const DpdFail& fail,
                          std::vector<DpdPaBiasAnswerEntry>* answers, uint16_t* answered) {
    answers->clear();
    *answered = 0;
    if (request.entries.empty()) {
        return;
    }
    EtBiasTuningResultReq header{};
    header.ratSel = ratSel;
    header.one = 1;
    header.dataNum = static_cast<uint16_t>(request.entries.size());
    auto updates = std::make_unique<DpdV8PaUpdateInput[]>(kDpdV8PaUpdateEntries);
    auto results = std::make_unique<DpdV8PaUpdateOutput[]>(kDpdV8PaUpdateEntries);
    std::memset(updates.get(), 0, sizeof(DpdV8PaUpdateInput) * kDpdV8PaUpdateEntries);
    std::memset(results.get(), 0, sizeof(DpdV8PaUpdateOutput) * kDpdV8PaUpdateEntries);
    for (size_t n = 0; n < request.entries.size(); ++n) {
        const DpdPaBiasRequestEntry& in = request.entries[n];
        updates[n].validCnt = in.validCnt;
        std::copy(std::begin(in.candidate), std::end(in.candidate), updates[n].candidateIdx);
        std::copy(std::begin(in.groupIdx), std::end(in.groupIdx), updates[n].groupIdx);
    }
    EtBiasTuningResultCnf confirm{};
    calls.QUOR_MMRf_SetDpdPaBiasResult_V8_r(static_cast<int>(handleId), kResultTimeoutMs, &header,
                                            updates.get(), &confirm, results.get());
    if (confirm.setStatus == 0) {
        fail(4005, Format("QUOR_MMRf_SetDpdPaBiasResult_V8_r() set_status=%d", 0));
    }
    *answered = confirm.dataNum;
    const size_t kept = std::min<size_t>(confirm.dataNum, kDpdV8PaUpdateEntries);
    for (size_t n = 0; n < kept; ++n) {
        const DpdV8PaUpdateOutput& o = results[n];
        DpdPaBiasAnswerEntry a;
        a.paBlockIdx = o.blockIdx;
        a.paDataIdx = o.dataIdx;
        std::memcpy(a.address, o.addr, sizeof a.address);
        std::memcpy(a.codeWord, o.cw, sizeof a.codeWord);
        answers->push_back(a);
    }
}

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
