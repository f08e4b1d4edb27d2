// CMmrfEtSmartCharV8: the phone's smart-characterisation database of a band (its blanks and
// their group records, the segments' candidate numbers) and the register data of its ETM and
// PA candidate sets, with the band's candidate file.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "foundation/common/file_helpers.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "lab/et_smart/et_smart_v8_candidate_registers.h"
#include "lab/et_smart/et_smart_v8_text.h"
#include "lab/et_smart/mmrf_et_smart_char_v8.h"
#include "lab/smart/smart_candidate_register.h"
#include "portable/shared_file.h"
#include "portable/text_conversion.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace et_smart_v8;

constexpr unsigned int kDbTimeoutMs = 10000;
constexpr const char kGroupSection[] = "[Group Information]";

int32_t PutColumns(const std::string& columns, char* text, size_t size) {
    if (text == nullptr || size == 0) {
        return -1;
    }
    if (columns.size() >= size) {
        text[0] = '\0';
        return -1;
    }
    std::memcpy(text, columns.c_str(), columns.size() + 1);
    return static_cast<int32_t>(columns.size());
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

int ScsKhz(uint32_t index) {
    return index < 5 ? 15 << index : 0;
}

}  // namespace

std::vector<Blank> CMmrfEtSmartCharV8::DiscoverBlanks(uint32_t bandIndex) {
    const uint32_t id = GetHandleId();
    BlankRules rules;
    rules.nr = m_ratSel != 0;
    rules.mpr = [this](const EtTestCase& testCase, uint16_t k, double power) {
        return CalculateMpr(testCase, k, power);
    };
    rules.waveform = [this](uint8_t mcs, uint32_t* waveform, uint32_t* modulation) {
        GetWaveformAndModulation(mcs, waveform, modulation);
    };
    rules.scsIndex = [this](const EtTestCase& testCase) {
        return static_cast<uint32_t>(ScsToIndex(testCase.base.ulScs));
    };
    BlankWalk walk = WalkBlanks(&m_bandTable[bandIndex], m_testCases, rules);
    for (size_t n = 0; n < walk.blanks.size(); ++n) {
        const EtV8ScBlankV2& e = walk.blanks[n].entry;
        Log(id, "%3d, %3d, %6d, %7d, %3d, %3d, %4.1f, %d", static_cast<int>(n), e.compRoute,
            static_cast<int>(e.bwKhz), static_cast<int>(e.freqKhz), ScsKhz(e.scsIndex), e.rbLength,
            e.prf / 32.0, walk.blanks[n].mcsMode);
    }
    if (walk.overflow) {
        const std::string line =
            Format("blank_input[] exceeds max size(%d)", static_cast<int>(walk.blanks.size()));
        FailLogged(3000, line, line);
    }
    return std::move(walk.blanks);
}

void CMmrfEtSmartCharV8::SendDbQuery(const std::vector<Blank>& blanks, bool etmQuery, bool paQuery,
                                     EtSmartCharQueryCnf* confirm, std::vector<EtV8ScGroup>* groups,
                                     std::vector<std::string>* errors) {
    const int id = static_cast<int>(GetHandleId());
    EtSmartCharQueryReq request{};
    request.ratSel = m_ratSel;
    request.blankQueryNum = static_cast<uint16_t>(blanks.size());
    request.etmQuery = etmQuery ? 1 : 0;
    request.paQuery = paQuery ? 1 : 0;
    request.gcQuery = 1;
    const auto refused = [&](const char* command, QUOR_RESULT result) {
        FailLogged(4001,
                   Format("%s(%d) %s", command, static_cast<int>(result), TargetErrorText(result)),
                   ErrorDetailCommand(command, static_cast<int>(result)));
    };
    // Every kind's messages, up to the 50 the answer holds.
    const auto keep = [&](const auto& etm, const auto& pa, const auto& gc) {
        const auto take = [&](const char* kind, int count, const auto& texts) {
            for (int k = 0; k < count && k < kEtSmartCharErrorTexts; ++k) {
                errors->push_back(Format("%s_err_msg[%d]: %s", kind, k, Text(texts[k]).c_str()));
            }
        };
        take("etm", confirm->etmErrCnt, etm);
        take("pa", confirm->paErrCnt, pa);
        take("gc", confirm->gcErrCnt, gc);
    };
    if (m_isDbV8_2) {
        auto input = std::make_unique<EtV8ScBlankV2[]>(kEtV8ScBlanks);
        auto answer = std::make_unique<EtV8ScQueryResultV2>();
        std::fill_n(input.get(), kEtV8ScBlanks, EtV8ScBlankV2{});
        *answer = EtV8ScQueryResultV2{};
        for (size_t n = 0; n < blanks.size(); ++n) {
            input[n] = blanks[n].entry;
        }
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_EnQueryEtSmartCharDb_V8_2_r(
            id, kDbTimeoutMs, &request, input.get(), confirm, answer.get());
        if (result != 0) {
            refused("QUOR_MMRf_EnQueryEtSmartCharDb_V8_2_r", result);
        }
        keep(answer->etmErrMsg, answer->paErrMsg, answer->gcErrMsg);
        groups->assign(answer->groups, answer->groups + blanks.size());
        return;
    }
    auto input = std::make_unique<EtV8ScBlank[]>(kEtV8ScBlanks);
    auto answer = std::make_unique<EtSmartCharQueryResult>();
    std::fill_n(input.get(), kEtV8ScBlanks, EtV8ScBlank{});
    *answer = EtSmartCharQueryResult{};
    for (size_t n = 0; n < blanks.size(); ++n) {
        input[n] = FirstFormBlank(blanks[n].entry);
    }
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_EnQueryEtSmartCharDb_V8_r(
        id, kDbTimeoutMs, &request, input.get(), confirm, answer.get());
    if (result != 0) {
        refused("QUOR_MMRf_EnQueryEtSmartCharDb_V8_r", result);
    }
    keep(answer->etmErrMsg, answer->paErrMsg, answer->gcErrMsg);
    groups->clear();
    for (size_t n = 0; n < blanks.size(); ++n) {
        groups->push_back(GroupOfFirstForm(answer->groups[n]));
    }
}

void CMmrfEtSmartCharV8::QuerySmartCharDb(uint32_t bandIndex) {
    const uint32_t id = GetHandleId();
    if (bandIndex >= m_bandTable.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("bandIndex"));
    }
    EtBandEntry& band = m_bandTable[bandIndex];
    Log(id, "CMmrfEtSmartCharV8::QuerySmartCharDb() band: %d", band.band);
    m_blankList.clear();
    Log(id, "blank, comp_route, BW(KHz), Freq(KHz), SCS(KHz), rb_length, Prf, MCS");
    const std::vector<Blank> blanks = DiscoverBlanks(bandIndex);

    const bool etmQuery = m_tuningItems.etmBiasSearch || m_tuningItems.otherEtmBiasSearch;
    const bool paQuery = m_tuningItems.paBiasSearch || m_tuningItems.otherPaBiasSearch;
    Log(id, "==== %s%d Blank Input blank_query_num = %d ====", m_bandPrefix, band.band,
        static_cast<int>(blanks.size()));
    Owner().NotifyStatusText(
        Format("%s band(%d) query smart char DB", m_ratName, band.band).c_str());
    EtSmartCharQueryCnf confirm{};
    std::vector<EtV8ScGroup> groups;
    std::vector<std::string> errors;
    SendDbQuery(blanks, etmQuery, paQuery, &confirm, &groups, &errors);
    Log(id, "etm_err_cnt = %d, pa_err_cnt = %d, gc_err_cnt = %d", confirm.etmErrCnt,
        confirm.paErrCnt, confirm.gcErrCnt);
    for (const std::string& error : errors) {
        Log(id, "%s", error.c_str());
    }
    if (confirm.etmErrCnt != 0 || confirm.paErrCnt != 0 || confirm.gcErrCnt != 0) {
        const std::string line = "etm_err_cnt != 0 or pa_err_cnt != 0 or gc_err_cnt != 0";
        FailLogged(4005, line, line);
    }

    const bool gcCheck = m_tuningItems.preGcSearch || m_tuningItems.gcSearch ||
                         m_tuningItems.otherPreGcSearch || m_tuningItems.otherGcSearch;
    Log(id, "==== %s%d Group Information ====", m_bandPrefix, band.band);
    const std::string header =
        "blank, comp_route, BW(KHz), Freq(KHz), SCS(KHz), rb_length, Prf, MPR, WTPO, "
        "check_power, etm_group_idx, etm_sub_group_idx, etm_valid, etm_candidate_num, "
        "pa_group_idx, pa_sub_group_idx, pa_valid, pa_candidate_num, gc_group_idx, "
        "gc_sub_group_idx, gc_valid, lut_idx, gc_subband_idx, gc_blk_idx, etm_gear_idx";
    Log(id, "%s", header.c_str());
    Owner().AddReportLine(kGroupSection, header);
    for (size_t n = 0; n < blanks.size(); ++n) {
        const EtV8ScBlankV2& e = blanks[n].entry;
        const EtV8ScGroup& g = groups[n];
        m_blankList.push_back(g);
        const std::string line = Format(
            "%3d, %3d, %6d, %7d, %3d, %3d, %4.1f, %3.1f, %3.1f, %4.1f, 0x%08X, 0x%08X, %d, %3d, "
            "0x%08X, 0x%08X, %d, %3d, 0x%08X, 0x%08X, %d, %d, %2d, %d, %d",
            static_cast<int>(n), e.compRoute, static_cast<int>(e.bwKhz),
            static_cast<int>(e.freqKhz), ScsKhz(e.scsIndex), e.rbLength, e.prf / 32.0, e.mpr / 32.0,
            e.wtpo / 32.0, g.checkPower / 32.0, g.etmGroupIdx, g.etmSubGroupIdx, g.etmValid,
            g.etmCandidateNum, g.paGroupIdx, g.paSubGroupIdx, g.paValid, g.paCandidateNum,
            g.gcGroupIdx, g.gcSubGroupIdx, g.gcValid, g.lutIdx, g.gcSubbandIdx, g.gcBlkIdx,
            g.etmGearIdx);
        Log(id, "%s", line.c_str());
        Owner().AddReportLine(kGroupSection, line);
        const GroupFault fault = CheckGroup(g, etmQuery, paQuery, gcCheck);
        if (fault == GroupFault::kInvalid) {
            const std::string invalid = Format(
                "@blank(%d) => test case is invalid reported by target, please check cfg file",
                static_cast<int>(n));
            if (m_isDbV8_2 && g.checkPower == 0) {
                LogError(id, "%s", invalid.c_str());
                FailLogged(4005,
                           Format("@blank(%d) => the prf(%.1f) will be in APT mode",
                                  static_cast<int>(n), e.prf / 32.0),
                           invalid);
            }
            FailLogged(4005, invalid, invalid);
        }
        if (fault == GroupFault::kIndexRange) {
            const std::string invalid = Format(
                "@blank(%d) => lut_idx(%d) or gc_subband_idx(%d) or gc_blk_idx(%d) value is "
                "invalid",
                static_cast<int>(n), g.lutIdx, g.gcSubbandIdx, g.gcBlkIdx);
            FailLogged(4005, invalid, invalid);
        }
        TakeCandidateNumbers(blanks[n], g, &band);
    }
    Log(id, "==== %s%d Candidate Information ====", m_bandPrefix, band.band);
    Log(id, "comp_route, agg_bw_khz, etm_candidate_num, pa_candidate_num");
    for (const EtRouteEntry& route : band.routes) {
        for (const BWInfo& bw : route.bws) {
            Log(id, "%3d, %6d, %3d, %3d", route.compRoute, static_cast<int>(bw.aggBwKhz),
                bw.etmCandidates, bw.paCandidates);
        }
    }
}

void CMmrfEtSmartCharV8::QueryCandidateDb(uint32_t bandIndex) {
    const uint32_t id = GetHandleId();
    if (bandIndex >= m_bandTable.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("bandIndex"));
    }
    const EtBandEntry& band = m_bandTable[bandIndex];
    Log(id, "%s band: %d", "QUORCalibrationLibrary::CMmrfEtSmartCharV8::QueryCandidateDb",
        band.band);
    // The request holds 500 routes of a RAT; a band's routes past them are not asked.
    std::vector<uint16_t> routes;
    for (const EtRouteEntry& route : band.routes) {
        if (routes.size() < static_cast<size_t>(kCandidateSetCids)) {
            routes.push_back(route.compRoute);
        }
    }
    const std::optional<DpdEtCandidateSetReq> request =
        smart_char::CandidateSetRequest(m_ratSel, routes);
    smart_char::CandidateSets sets;
    sets.body = std::make_unique<DpdEtCandidateSetBody>();
    *sets.body = DpdEtCandidateSetBody{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_QueryEtCandidateSet_V8_r(
        static_cast<int>(id), kDbTimeoutMs, &*request, &sets.counts, sets.body.get());
    if (result != 0) {
        const char* command = "QUOR_MMRf_QueryEtCandidateSet_V8_r";
        FailLogged(4001,
                   Format("%s(%d) %s", command, static_cast<int>(result), TargetErrorText(result)),
                   ErrorDetailCommand(command, static_cast<int>(result)));
    }

    const wchar_t* folder = Owner().GetStartConfig().Path(StartConfigImage::kResultFolder);
    std::wstring path = folder != nullptr ? folder : L"";
    path += PathSeparatorChar();
    path += Utf8ToWide(Format(
        m_ratSel == 0 ? "ETM_PA_candidate_LTE_band_%d.csv" : "ETM_PA_candidate_NR_band_%d.csv",
        band.band));
    std::unique_ptr<std::FILE, FileCloser> file;
    if (path.size() < kMaxPathLength) {
        file.reset(OpenSharedFile(WideToUtf8(path).c_str(), "wt"));
    }
    if (!file) {
        const std::string line = "Create ETM_PA_candidate file failed";
        FailLogged(3000, line, line);
    }
    std::FILE* out = file.get();
    Log(id, "etm_set_num: %d, pa_set_num: %d", sets.counts.etmSetNum, sets.counts.paSetNum);
    Log(id, "etm_block_idx, etm_gear_idx, etm_candidate_num");
    std::fprintf(out, "etm_block_idx, etm_gear_idx, etm_candidate_num\n");
    for (size_t i = 0; i < sets.EtmCount(); ++i) {
        const DpdEtmCandidateSet& set = sets.body->etm[i];
        Log(id, "%13d, %12d, %17d", set.etmBlockIdx, set.etmGearIdx, set.etmCandidateNum);
        std::fprintf(out, "%d, %d, %d\n", set.etmBlockIdx, set.etmGearIdx, set.etmCandidateNum);
    }
    std::fprintf(out, "\n");
    Log(id, "pa_block_idx, pa_data_idx, pa_candidate_num");
    std::fprintf(out, "pa_block_idx, pa_data_idx, pa_candidate_num\n");
    for (size_t i = 0; i < sets.PaCount(); ++i) {
        const DpdPaCandidateSet& set = sets.body->pa[i];
        Log(id, "%12d, %11d, %16d", set.paBlockIdx, set.paDataIdx, set.paCandidateNum);
        std::fprintf(out, "%d, %d, %d\n", set.paBlockIdx, set.paDataIdx, set.paCandidateNum);
    }
    std::fprintf(out, "\n");
    if (sets.counts.etmSetNum != 0 && m_tuningItems.etmBiasSearch) {
        QueryCandidateResults(true, sets, out);
    }
    if (sets.counts.paSetNum != 0 && m_tuningItems.paBiasSearch) {
        QueryCandidateResults(false, sets, out);
    }
}

void CMmrfEtSmartCharV8::QueryCandidateResults(bool etm, const smart_char::CandidateSets& sets,
                                               std::FILE* out) {
    const uint32_t id = GetHandleId();
    std::unique_ptr<CandidateResultCnfBody>& buffer = etm ? m_etmResults : m_paResults;
    if (!buffer) {
        buffer = std::make_unique<CandidateResultCnfBody>();
    }
    std::fill(std::begin(buffer->bytes), std::end(buffer->bytes), uint8_t{0});
    auto ranges = std::make_unique<DpdCandidateResultReqBody>();
    DpdCandidateResultHeader header{};
    if (etm) {
        smart_char::CandidateRanges(sets.body->etm, sets.EtmCount(), &header, ranges.get());
    } else {
        smart_char::CandidateRanges(sets.body->pa, sets.PaCount(), &header, ranges.get(),
                                    kCandidateResultEtPaType);
    }
    DpdCandidateResultCnfHeader confirm{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_QueryEtCandidateResult_V8_r(
        static_cast<int>(id), kDbTimeoutMs, &header, ranges.get(), &confirm, buffer.get());
    if (result != 0) {
        const char* command = "QUOR_MMRf_QueryEtCandidateResult_V8_r";
        FailLogged(4001,
                   Format("%s(%d) %s", command, static_cast<int>(result), TargetErrorText(result)),
                   ErrorDetailCommand(command, static_cast<int>(result)));
    }
    // The answer's count may pass the set results the buffer holds; reading past them would
    // take candidate records (or bytes past the buffer) for set results.
    const size_t most = etm ? kEtmCandidateSets : kPaCandidateRanges;
    uint16_t count = header.rangeNum;
    if (count > most) {
        LogError(id, "%s result count(%d) exceeds %d", etm ? "ETM" : "PA", count,
                 static_cast<int>(most));
        count = static_cast<uint16_t>(most);
    }
    (etm ? m_etmResultCount : m_paResultCount) = count;
    const size_t rows = etm ? kEtmCandidateRecords : kEtPaCandidateRecords;
    for (size_t h = 0; h < count; ++h) {
        uint16_t start = 0;
        uint16_t end = 0;
        uint16_t block = 0;
        uint16_t index = 0;
        if (etm) {
            const EtmCandidateSetResult& r = buffer->etm.sets[h];
            std::fprintf(out,
                         "etm_block_idx: %d, etm_gear_idx: %d, etm_candidate_idx, etm_addr[0], "
                         "etm_addr[1], etm_addr[2], etm_addr[3], etm_addr[4]\n",
                         r.blockIdx, r.gearIdx);
            std::fprintf(out, ",,, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X\n", r.addr[0], r.addr[1], r.addr[2],
                         r.addr[3], r.addr[4]);
            std::fprintf(out, ",,, etm_cw[0], etm_cw[1], etm_cw[2], etm_cw[3], etm_cw[4]\n");
            start = r.startIdx;
            end = r.endIdx;
            block = r.blockIdx;
            index = r.gearIdx;
        } else {
            const EtPaCandidateSetResult& r = buffer->etPa.sets[h];
            std::fprintf(out,
                         "pa_block_idx: %d, pa_data_idx: %d, pa_candidate_idx, lutIdx, "
                         "pa_addr[0], pa_addr[1], pa_addr[2], pa_addr[3], pa_addr[4]\n",
                         r.blockIdx, r.dataIdx);
            for (int l = 0; l < kEtPaCandidateLuts; ++l) {
                std::fprintf(out, ",,, %d, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X\n", l, r.addr[l][0],
                             r.addr[l][1], r.addr[l][2], r.addr[l][3], r.addr[l][4]);
            }
            std::fprintf(out, ",,,, pa_cw[0], pa_cw[1], pa_cw[2], pa_cw[3], pa_cw[4]\n");
            start = r.startIdx;
            end = r.endIdx;
            block = r.blockIdx;
            index = r.dataIdx;
        }
        if (start >= rows || end >= rows) {
            const std::string line =
                Format(etm ? "etm_block_idx: %d, etm_gear_idx: %d ==> start_idx(%d), end_idx(%d) "
                             "exceed size(%d)"
                           : "pa_block_idx: %d, pa_data_idx: %d ==> start_idx(%d), end_idx(%d) "
                             "exceed size(%d)",
                       block, index, start, end, static_cast<int>(rows));
            FailLogged(4005, line, line);
        }
        for (size_t i = start; i <= end; ++i) {
            if (etm) {
                const EtmCandidateResult& w = buffer->etm.candidates[i];
                std::fprintf(out, ",, %d, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X\n", w.candidateIdx, w.cw[0],
                             w.cw[1], w.cw[2], w.cw[3], w.cw[4]);
                continue;
            }
            const EtPaCandidateResult& w = buffer->etPa.candidates[i];
            for (int l = 0; l < kEtPaCandidateLuts; ++l) {
                std::fprintf(out, ",, %d, %d, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X\n", w.candidateIdx, l,
                             w.cw[l][0], w.cw[l][1], w.cw[l][2], w.cw[l][3], w.cw[l][4]);
            }
        }
        std::fprintf(out, "\n");
    }
}

void CMmrfEtSmartCharV8::GetStageSettingPair(uint32_t stage, uint16_t blank, uint32_t* first,
                                             uint32_t* second) const {
    *first = 0;
    *second = 0;
    if (blank >= m_blankList.size()) {
        return;
    }
    const EtV8ScGroup& g = m_blankList[blank];
    if (stage == kStageEtm) {
        *first = g.etmGroupIdx;
        *second = g.etmSubGroupIdx;
    } else if (stage == kStagePaBias) {
        *first = g.paGroupIdx;
        *second = g.paSubGroupIdx;
    } else if (stage == kStageGc) {
        *first = g.gcGroupIdx;
        *second = g.gcSubGroupIdx;
    }
}

int32_t CMmrfEtSmartCharV8::FormatEtmCandidateRegisters(uint32_t groupIdx, uint32_t candidate,
                                                        char* text, size_t size) const {
    return PutColumns(
        m_etmResults ? EtmCandidateRegisters(*m_etmResults, m_etmResultCount, groupIdx, candidate)
                     : kNoCandidateRegisters,
        text, size);
}

int32_t CMmrfEtSmartCharV8::FormatPaCandidateRegisters(uint32_t groupIdx, uint32_t candidate,
                                                       char* text, size_t size) const {
    return PutColumns(m_paResults
                          ? PaCandidateRegisters(*m_paResults, m_paResultCount, groupIdx, candidate)
                          : kNoCandidateRegisters,
                      text, size);
}

}  // namespace QUORCalibrationLibrary
