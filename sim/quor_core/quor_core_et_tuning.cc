// QuorCore stand-in: the staged ET tuning starts, which set the supply, the delays and the
// candidate (ETM, PA bias, GC) of the routes they name, the smart-characterisation database
// query that proposes those candidates, and the mixed receive test of the
// de-sense search (quorsim/etdpd.h).

#include <cstring>

#include "bench/etdpd/desense_receiver.h"
#include "bench/etdpd/et_bias_result_store.h"
#include "bench/etdpd/et_full_gc.h"
#include "bench/etdpd/et_tuning_start.h"
#include "bench/etdpd/smart_char_db.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/tas_link.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
namespace etdpd = quorsim::etdpd;

namespace {

// The part every start shares: the log line, the phone's readiness and the buffers.
std::optional<QUOR_RESULT> BeginTuningStart(const char* function, int handle,
                                            unsigned int timeoutMs, std::uint16_t bwNum,
                                            int candidate, const void* request,
                                            const EtTuningBlockInfo* blocks,
                                            EtTuningStartCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" entries=%u candidate=%d", bwNum, candidate);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handle, fields, PhoneNeed::kReady)) {
        return early;
    }
    if (request == nullptr || confirm == nullptr || bwNum > kEtTuningBwInfos ||
        (bwNum != 0 && blocks == nullptr)) {
        return quorsim::kQuorInvalidArgument;
    }
    return std::nullopt;
}

QUOR_RESULT StartCandidate(const char* function, int handle, unsigned int timeoutMs,
                           etdpd::TuningStage stage, const EtTuningStartReq* request,
                           const EtTuningBlockInfo* blocks, EtTuningStartCnf* confirm) {
    const std::uint16_t bwNum = request != nullptr ? request->bwNum : 0;
    const int candidate = request != nullptr ? request->candidateIdx : -1;
    if (auto early = BeginTuningStart(function, handle, timeoutMs, bwNum, candidate, request,
                                      blocks, confirm)) {
        return *early;
    }
    etdpd::TuningStart start;
    start.stage = stage;
    start.ratSel = request->ratSel;
    start.bwNum = request->bwNum;
    start.bwInfo = request->bwInfo;
    start.blocks = blocks;
    start.candidate = request->candidateIdx;
    etdpd::ApplyTuningStart(handle, start, confirm);
    return quorsim::kQuorOk;
}

// The part both result stores share: the log line, the phone's readiness and the buffers.
template <typename Entry, typename Result, typename Store>
QUOR_RESULT StoreTuningResult(const char* function, int handle, unsigned int timeoutMs,
                              const EtBiasTuningResultReq* request, const Entry* updates,
                              EtBiasTuningResultCnf* confirm, Result* results, int capacity,
                              Store store) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (results != nullptr) {
        std::memset(results, 0, sizeof(Result) * static_cast<std::size_t>(capacity));
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u entries=%u", request->ratSel, request->dataNum);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handle, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || updates == nullptr || confirm == nullptr || results == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    store(handle, *request, updates, confirm, results);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_StartEtmBiasTuning_r(int handleId, unsigned int timeoutMs,
                                           const EtTuningStartReq* request,
                                           const EtTuningBlockInfo* blocks,
                                           EtTuningStartCnf* confirm) {
    return StartCandidate(__func__, handleId, timeoutMs, etdpd::TuningStage::kEtm, request, blocks,
                          confirm);
}

QUOR_RESULT QUOR_MMRf_StartEtPaBiasTuning_r(int handleId, unsigned int timeoutMs,
                                            const EtTuningStartReq* request,
                                            const EtTuningBlockInfo* blocks,
                                            EtTuningStartCnf* confirm) {
    return StartCandidate(__func__, handleId, timeoutMs, etdpd::TuningStage::kPaBias, request,
                          blocks, confirm);
}

QUOR_RESULT QUOR_MMRf_StartEtGcTuning_r(int handleId, unsigned int timeoutMs,
                                        const EtGcTuningStartReq* request,
                                        const EtTuningBlockInfo* blocks, EtTuningStartCnf* confirm,
                                        EtGcTuningCnf* answer) {
    if (answer != nullptr) {
        std::memset(answer, 0, sizeof *answer);
    }
    const std::uint16_t bwNum = request != nullptr ? request->bwNum : 0;
    if (auto early =
            BeginTuningStart(__func__, handleId, timeoutMs, bwNum, -1, request, blocks, confirm)) {
        return *early;
    }
    if (answer == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    etdpd::TuningStart start;
    start.stage = etdpd::TuningStage::kGc;
    start.ratSel = request->ratSel;
    start.bwNum = request->bwNum;
    start.bwInfo = request->bwInfo;
    start.blocks = blocks;
    start.gcLut = request->gcLut;
    if (etdpd::ApplyTuningStart(handleId, start, confirm) == 1) {
        etdpd::FillGcAnswer(handleId, start, answer);
        etdpd::NoteGcStart(handleId, start);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetEtmBiasTuningResult_r(int handleId, unsigned int timeoutMs,
                                               const EtBiasTuningResultReq* request,
                                               const EtmUpdateEntry* updates,
                                               EtBiasTuningResultCnf* confirm,
                                               EtmUpdateResult* results) {
    return StoreTuningResult(__func__, handleId, timeoutMs, request, updates, confirm, results,
                             kEtmUpdateEntries, etdpd::StoreEtmResult);
}

QUOR_RESULT QUOR_MMRf_SetEtPaBiasTuningResult_r(int handleId, unsigned int timeoutMs,
                                                const EtBiasTuningResultReq* request,
                                                const PaUpdateEntry* updates,
                                                EtBiasTuningResultCnf* confirm,
                                                PaUpdateResult* results) {
    return StoreTuningResult(__func__, handleId, timeoutMs, request, updates, confirm, results,
                             kPaUpdateEntries, etdpd::StorePaResult);
}

QUOR_RESULT QUOR_ERf_StartMixRx_CaMode_V5_r(int handleId, unsigned int timeoutMs,
                                            const LteMixRxCaV5Request* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u dl=%u ul=%u power=%d route=%u count=%u", request->band,
                                  request->dlFrequency, request->ulFrequency, request->ulPowerX256,
                                  request->compRoute, request->measCount);
        // The whole record as the phone received it, for a caller that checks its layout.
        const auto* bytes = reinterpret_cast<const unsigned char*>(request);
        fields += " bytes=";
        for (std::size_t i = 0; i < sizeof *request; ++i) {
            fields += quorsim::Format("%02x", bytes[i]);
        }
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (quorsim::IsTasLteMixRx(*request)) {
        return quorsim::StartTasLteMixRx(bench, handleId, *request);
    }
    quorsim::EndTasLteMixRx(handleId);
    return etdpd::StartDesenseRx(bench, handleId, *request);
}

QUOR_RESULT QUOR_ERf_GetMixRxReport_CaMode_V5_r(int handleId, unsigned int timeoutMs,
                                                LteMixRxCaV5Report* report) {
    Bench& bench = Bench::Instance();
    if (report != nullptr) {
        std::memset(report, 0, sizeof *report);
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (report != nullptr && quorsim::TasLteMixRxReport(bench, handleId, report)) {
        return quorsim::kQuorOk;
    }
    if (report == nullptr || !etdpd::DesenseReport(bench, handleId, report)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

// Both forms of the database query: zeroed answers, the phone must be ready, at most `most`
// blanks and the blanks themselves when any are counted.
template <typename Req, typename Blank, typename Cnf, typename Result, typename Answer>
QUOR_RESULT QueryDatabase(const char* call, int handleId, unsigned int timeoutMs,
                          const std::string& flags, const Req* request, const Blank* blanks,
                          Cnf* confirm, Result* result, int most, Answer answer) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    if (auto early = quorsim::Bench::Instance().BeginTargetCommand(
            call, handleId, quorsim::Format("timeout=%u", timeoutMs) + flags,
            quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || result == nullptr ||
        request->blankQueryNum > most || (request->blankQueryNum != 0 && blanks == nullptr)) {
        return quorsim::kQuorInvalidArgument;
    }
    answer(handleId, *request, blanks, confirm, result);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_EnQueryEtSmartCharDb_r(int handleId, unsigned int timeoutMs,
                                             const EtSmartCharQueryReq* request,
                                             const EtSmartCharBlankInput* blanks,
                                             EtSmartCharQueryCnf* confirm,
                                             EtSmartCharQueryResult* result) {
    std::string flags;
    if (request != nullptr) {
        flags = quorsim::Format(" rat=%u blanks=%u flags=%u/%u/%u", request->ratSel,
                                request->blankQueryNum, request->etmQuery, request->paQuery,
                                request->gcQuery);
    }
    return QueryDatabase(__func__, handleId, timeoutMs, flags, request, blanks, confirm, result,
                         kEtSmartCharBlanks, quorsim::etdpd::AnswerSmartCharQuery);
}

QUOR_RESULT QUOR_MMRf_EnQuerySmartCharDb_V9_r(int handleId, unsigned int timeoutMs,
                                              const SmartCharDbV9Req* request,
                                              const SmartCharDbV9Blank* blanks,
                                              SmartCharDbV9Cnf* confirm,
                                              SmartCharDbV9Result* result) {
    std::string flags;
    if (request != nullptr) {
        flags = quorsim::Format(" rat=%u kind=%u blanks=%u flags=%u/%u/%u", request->ratSel,
                                request->searchKind, request->blankQueryNum, request->paQuery,
                                request->vpaQuery, request->gcQuery);
    }
    return QueryDatabase(__func__, handleId, timeoutMs, flags, request, blanks, confirm, result,
                         kSmartCharDbV9Blanks, quorsim::etdpd::AnswerSmartCharDbV9);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
