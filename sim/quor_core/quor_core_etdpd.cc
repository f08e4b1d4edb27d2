// QuorCore stand-in: the ET lab-tuning settings of the PA and its supply (quorsim/etdpd.h). A
// setting changes what the route holds, so the next reading of that route moves with it.

#include <algorithm>
#include <cstring>

#include "bench/etdpd/dpd_pattern_phone.h"
#include "bench/etdpd/et_cal_result_store.h"
#include "bench/etdpd/et_lab_phone.h"
#include "bench/etdpd/et_v9_phone.h"
#include "bench/etdpd/et_v9_store.h"
#include "bench/etdpd/etdpd_state.h"
#include "bench/etdpd/pa_cw_store.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
namespace etdpd = quorsim::etdpd;

namespace {

QUOR_RESULT SetEtCalResult(const char* function, int handleId, unsigned int timeoutMs,
                           const EtCalResultHeader* header, const std::uint8_t* records,
                           std::size_t recordBytes, EtCalResultCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (header != nullptr) {
        fields += quorsim::Format(" rat=%u entries=%u", header->rat, header->bwNum);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (header == nullptr || records == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const etdpd::EtCalResultAnswer answer =
        etdpd::StoreEtCalResult(handleId, *header, records, recordBytes);
    confirm->isEtSetPass = answer.pass;
    confirm->bwNum = answer.stored;
    quorsim::CopyToField(confirm->bwStatus, sizeof confirm->bwStatus, answer.status.c_str());
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_SetEtDelayOffset_V7_r(int handleId, unsigned int timeoutMs,
                                            const MmrfEtDelayOffsetReq* request,
                                            MmrfEtDelayOffsetCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" band=%u route=%u lut=%u rbCase=%u delay=%d subband=%u", request->band,
                            request->compRoute, request->etLut, request->rbCaseIdx,
                            request->delayOffset, request->subbandFreqKhz);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    bool taken = false;
    int passByte = 0;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        passByte = phone.knobs.delayPassByte;
        const int index =
            etdpd::RouteIndexOf(phone.truth, etdpd::RatOfField(request->rat), request->compRoute);
        if (index < 0 || passByte != 1) {
            return;
        }
        const auto& truth = phone.truth.routes[static_cast<std::size_t>(index)];
        const int subBand = etdpd::SubBandOfExact(truth, request->subbandFreqKhz);
        const int rbCase = etdpd::DelayCaseOf(truth, request->rbCaseIdx);
        if (truth.band != request->band || subBand < 0 || request->etLut >= etdpd::kLuts ||
            rbCase < 0) {
            return;
        }
        // A group-delay case covers every allocation the PA knows under its index.
        for (int c = rbCase; c < etdpd::kRbCases; ++c) {
            if (truth.delayCaseIds[c] == request->rbCaseIdx) {
                phone.held[static_cast<std::size_t>(index)].delay[subBand][request->etLut][c] =
                    request->delayOffset;
            }
        }
        taken = true;
    });
    // A delay the phone cannot place is refused by the pass byte, as the phone does.
    confirm->isStartEtPathDelaySearchPass = static_cast<std::uint8_t>(taken ? passByte : 0);
    return quorsim::kQuorOk;
}

// The lab routes come in parts of 75 records: the first request answers part 0, a request
// after a part that was not the last answers the next.
QUOR_RESULT QUOR_MMRf_GetEtLabTuningParameter_V7_r(int handleId, unsigned int timeoutMs,
                                                   unsigned short rat, EtLabRouteCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    const std::string fields = quorsim::Format("timeout=%u rat=%u", timeoutMs, rat);
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    int part = 0;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) { part = phone.labRoutePart; });
    if (!etdpd::FillEtLabRoutes(handleId, rat, part, confirm)) {
        return quorsim::kQuorInvalidArgument;
    }
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        phone.labRoutePart = confirm->isLastPart == 1 ? 0 : part + 1;
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetPaBias_V7_r(int handleId, unsigned int timeoutMs,
                                     const MmrfPaBiasSetReq* request, const MmrfPaBiasPeer* peer,
                                     MmrfPaBiasCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u entries=%u", request->ratIdx, request->totalBwNum);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || peer == nullptr || confirm == nullptr ||
        request->totalBwNum > kMmrfPaBiasPeerEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    bool taken = true;
    int passByte = 0;
    // The PA-bias callers name the RAT by its select or by its field.
    const std::optional<etdpd::EtRat> rat = request->ratIdx >= 16
                                                ? etdpd::RatOfField(request->ratIdx)
                                                : etdpd::RatOfSelect(request->ratIdx);
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        passByte = phone.knobs.paBiasPassByte;
        if (passByte != 1) {
            return;
        }
        // Every entry must name a route the phone has before any is applied.
        for (unsigned int k = 0; k < request->totalBwNum; ++k) {
            taken =
                taken && etdpd::RouteIndexOf(phone.truth, rat, peer->biasInfo[k].compRoute) >= 0;
        }
        for (unsigned int k = 0; taken && k < request->totalBwNum; ++k) {
            const MmrfPaBiasInfo& entry = peer->biasInfo[k];
            const int index = etdpd::RouteIndexOf(phone.truth, rat, entry.compRoute);
            phone.held[static_cast<std::size_t>(index)].HoldCodeWord(entry.biasCw[0]);
        }
    });
    confirm->isSetPaBiasPass = static_cast<std::uint8_t>(taken ? passByte : 0);
    quorsim::CopyToField(confirm->text, sizeof confirm->text,
                         confirm->isSetPaBiasPass == 1 ? "OK" : "FAIL");
    confirm->ratIdx = request->ratIdx;
    return quorsim::kQuorOk;
}

namespace {

// Both generations' chunk commands; `last` is -1 for the eighth's request, which has no flag.
QUOR_RESULT SetDpdPatternChunk(const char* command, int handleId, unsigned int timeoutMs,
                               std::uint32_t bytes, std::uint16_t rat, std::uint32_t set, int last,
                               const unsigned char* chunk, MmrfDpdPatternCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields =
        quorsim::Format("timeout=%u bytes=%u rat=%u set=%u", timeoutMs, bytes, rat, set);
    if (last >= 0) {
        fields += quorsim::Format(" last=%d", last);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(command, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (chunk == nullptr || confirm == nullptr || bytes == 0 || bytes > kMmrfDpdPatternChunkBytes) {
        return quorsim::kQuorInvalidArgument;
    }
    etdpd::TakePatternChunk(handleId, bytes, rat, set, last, chunk, confirm);
    return quorsim::kQuorOk;
}

}  // namespace

QUOR_RESULT QUOR_MMRf_SetDpdPattern_V8_r(int handleId, unsigned int timeoutMs,
                                         const MmrfDpdPatternV8Req* request,
                                         const unsigned char* chunk, MmrfDpdPatternCnf* confirm) {
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return SetDpdPatternChunk(__func__, handleId, timeoutMs, request->bytes, request->rat,
                              request->patternSet, -1, chunk, confirm);
}

QUOR_RESULT QUOR_MMRf_SetDpdPattern_V9_r(int handleId, unsigned int timeoutMs,
                                         const MmrfDpdPatternV9Req* request,
                                         const unsigned char* chunk, MmrfDpdPatternCnf* confirm) {
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return SetDpdPatternChunk(__func__, handleId, timeoutMs, request->bytes, request->rat,
                              request->patternSet, request->last, chunk, confirm);
}

QUOR_RESULT QUOR_MMRf_StartEtFacCal_V9_r(int handleId, unsigned int timeoutMs,
                                         const MmrfEtFacCalV9Req* request,
                                         const MmrfEtBwEntryV9* bandwidths,
                                         MmrfEtFacCalV9Cnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u type=%u segments=%u control=%u", request->rat,
                                  request->etCalType, request->segments, request->performanceCheck);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr ||
        (request->segments != 0 && bandwidths == nullptr)) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->ratIdx = request->rat;
    const char* text = "SUCCESS";
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        const auto held = [&](std::uint32_t set) {
            const auto pattern = phone.patterns.find({request->rat, set});
            return pattern != phone.patterns.end() && pattern->second.held;
        };
        // The smart characterisation's searches (initial delay, GC, final delay) run on the
        // characterisation waveform as well; every other calibration on the calibration one.
        const std::uint32_t type = request->etCalType;
        const bool search = type == 1 || type == 4 || type == 5;
        if (!held(0) && !(search && held(1))) {
            text = "PATTERN_MISSING";
            return;
        }
        for (unsigned int k = 0; k < request->segments; ++k) {
            const MmrfEtBwEntryV9& entry = bandwidths[k];
            const int index =
                etdpd::RouteIndexOf(phone.truth, etdpd::RatOfField(request->rat), entry.cid);
            if (index < 0 ||
                phone.truth.routes[static_cast<std::size_t>(index)].band != entry.band) {
                text = "ROUTE_MISSING";
                if (confirm->errNum < kMmrfEtFacCalErrorEntries) {
                    MmrfEtFacCalErrorEntry& error = confirm->errors[confirm->errNum++];
                    error.band = entry.band;
                    error.compRoute = entry.cid;
                    error.aggBwKhz = entry.bwBoundaryKhz;
                }
            }
        }
    });
    confirm->status = std::strcmp(text, "SUCCESS") == 0 ? 1 : 0;
    quorsim::CopyToField(confirm->statusMsg, sizeof confirm->statusMsg, text);
    // The calibration ran: its results show in what the store reads back.
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        etdpd::FinishEtV9Start(phone, *request, bandwidths, confirm, timeoutMs);
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetEtCalibrationResult_V7_2_r(int handleId, unsigned int timeoutMs,
                                                    const EtCalResultHeader* header,
                                                    const EtCalResultV72Payload* payload,
                                                    EtCalResultCnf* confirm) {
    return SetEtCalResult(__func__, handleId, timeoutMs, header,
                          payload != nullptr ? payload->records[0] : nullptr, kEtCalResultV72Bytes,
                          confirm);
}

QUOR_RESULT QUOR_MMRf_SetEtCalibrationResult_V7_3_r(int handleId, unsigned int timeoutMs,
                                                    const EtCalResultHeader* header,
                                                    const EtCalResultV73Payload* payload,
                                                    EtCalResultCnf* confirm) {
    return SetEtCalResult(__func__, handleId, timeoutMs, header,
                          payload != nullptr ? payload->records[0] : nullptr, kEtCalResultV73Bytes,
                          confirm);
}

QUOR_RESULT QUOR_MMRf_SetEt_V9_r(int handleId, unsigned int timeoutMs, const MmrfEtV9Req* request,
                                 const MmrfEtV9Pdu* pdu, MmrfEtV9SetCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u bitmap=0x%x bw=%u last=%u", request->rat,
                                  request->bitmap, request->numOfBw, request->lastPdu);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || pdu == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::CopyToField(confirm->statusMsg, sizeof confirm->statusMsg,
                         etdpd::StoreEtPdu(handleId, *request, *pdu));
    etdpd::UpdatePhone(handleId,
                       [&](etdpd::EtDpdPhone& phone) { etdpd::NoteEtV9Set(phone, *request); });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEt_V9_r(int handleId, unsigned int timeoutMs, const MmrfEtV9Req* request,
                                 const MmrfEtBwEntryV9* bwInfos, MmrfEtV9GetCnf* confirm,
                                 MmrfEtV9Pdu* pdu) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (pdu != nullptr) {
        std::memset(pdu, 0, sizeof *pdu);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u bitmap=0x%x bw=%u", request->rat, request->bitmap,
                                  request->numOfBw);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // No PDU holds more segment entries than its data area.
    if (request == nullptr || confirm == nullptr || pdu == nullptr ||
        request->numOfBw > kEtV9PduDataBytes / kEtV9RecordBytes[0] ||
        (request->numOfBw != 0 && bwInfos == nullptr)) {
        return quorsim::kQuorInvalidArgument;
    }
    std::uint16_t answered = 0;
    quorsim::CopyToField(confirm->statusMsg, sizeof confirm->statusMsg,
                         etdpd::ReadEtPdu(handleId, *request, bwInfos, pdu, &answered));
    confirm->numOfBw = answered;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        etdpd::FinishEtV9Read(phone, *request, confirm);
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EnGetPaBiasCw_V9_r(int handleId, unsigned int timeoutMs,
                                         const PaCwGetReq* request, const PaCwBlank* blanks,
                                         PaCwGetCnfHeader* header, PaCwGetCnfEntry* entries) {
    // The answer is the record's whole table, whatever the request asks.
    quorsim::ClearOutputs(header);
    if (entries != nullptr) {
        std::memset(entries, 0, sizeof *entries * kPaCwGetBlanks);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u blanks=%u", request->rat, request->blankCount);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || blanks == nullptr || header == nullptr || entries == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return etdpd::ReadPaCodeWords(handleId, *request, blanks, entries);
}

QUOR_RESULT QUOR_MMRf_EnSetPaBiasCw_V9_r(int handleId, unsigned int timeoutMs,
                                         const PaCwSetReq* request, const PaCwInfo* table,
                                         PaCwSetCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u blanks=%u nvram=%u", request->rat, request->blankCount,
                                  request->writeNvram);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || table == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return etdpd::WritePaCodeWords(handleId, *request, table, confirm);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
