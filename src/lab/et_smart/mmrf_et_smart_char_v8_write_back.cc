// The write-back of a tuning stage of the eighth-generation ET smart characterisation: the
// chosen ETM or PA-bias candidates of every sub-group go to the phone, whose answer (the
// registers each sub-group now holds) is reported line by line under the stage's parameter
// section with the RF KPI rows of the chosen candidates.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "lab/et_smart/et_smart_v8_report_line.h"
#include "lab/et_smart/et_smart_v8_text.h"
#include "lab/et_smart/mmrf_et_smart_char_v8.h"
#include "platform/quor_core_mmrf_et_smart_v8_results_records.h"

namespace QUORCalibrationLibrary {

using namespace et_smart_v8;
using et_tuning::EtLabOptResult;

namespace {

constexpr unsigned int kResultTimeoutMs = 10000;

bool Chosen(const std::vector<EtLabOptResult>& records) {
    return std::any_of(records.begin(), records.end(), [](const EtLabOptResult& r) {
        return r.optCandidate != et_tuning::kNoCandidate;
    });
}

}  // namespace

bool CMmrfEtSmartCharV8::SetEtmBiasTuningResult(uint32_t bandIndex) {
    return SetBiasTuningResult(bandIndex, kStageEtm);
}

bool CMmrfEtSmartCharV8::SetPaBiasTuningResult(uint32_t bandIndex) {
    return SetBiasTuningResult(bandIndex, kStagePaBias);
}

bool CMmrfEtSmartCharV8::SetBiasTuningResult(uint32_t bandIndex, uint32_t stage) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    const bool etm = stage == kStageEtm;
    const uint16_t band = m_bandTable.at(bandIndex).band;
    Log(id,
        etm ? "CMmrfEtSmartCharV8::SetEtmBiasTuningResult() band: %d"
            : "CMmrfEtSmartCharV8::SetPaBiasTuningResult() band: %d",
        band);
    EtBiasTuningResultReq request{};
    request.ratSel = m_ratSel;
    request.one = 1;
    std::vector<EtmUpdateEntry> etmUpdates;
    std::vector<EtV8PaUpdateEntry> paUpdates;
    std::string error;
    if (etm) {
        auto table = et_tuning::BuildEtmUpdateTable(m_optResults);
        etmUpdates = std::move(table.entries);
        error = table.error;
    } else {
        auto table = BuildPaBiasUpdateTable(m_optResults);
        paUpdates = std::move(table.entries);
        error = table.error;
    }
    if (!error.empty()) {
        FailLogged(3000, error, error);
    }
    const size_t rows = etm ? etmUpdates.size() : paUpdates.size();
    request.dataNum = static_cast<uint16_t>(rows);
    Log(id, etm ? "setReqLocal.etm_data_num = %d" : "setReqLocal.pa_data_num = %d",
        static_cast<int>(rows));
    const std::string section = Format("[%s %s Parameter]", m_ratName, StageName(stage));
    if (rows == 0) {
        LogError(id,
                 etm ? "%s band_%d ETM optimal not found" : "%s band_%d PA bias optimal not found",
                 m_ratName, band);
        Owner().AddReportLine(section,
                              etm ? "P/F, ETM SubGroup Idx, ETM Group Idx, ETM Candidate Idx"
                                  : "P/F, PA SubGroup Idx, PA Group Idx, PA Candidate Idx");
        for (const auto& [subGroup, records] : m_optResults) {
            for (const EtLabOptResult& r : records) {
                Owner().AddReportLine(section, Format("FAIL, 0x%X, 0x%X, -", subGroup, r.groupIdx));
            }
        }
        return false;
    }
    EtBiasTuningResultCnf confirm{};
    std::vector<EtV8EtmUpdateResult> etmResults;
    std::vector<EtV8PaUpdateResult> paResults;
    if (etm) {
        etmUpdates.resize(kEtmUpdateEntries);
        etmResults.assign(kEtmUpdateEntries, EtV8EtmUpdateResult{});
        Calls().QUOR_MMRf_SetEtmBiasTuningResult_V8_r(
            handle, kResultTimeoutMs, &request, etmUpdates.data(), &confirm, etmResults.data());
    } else {
        paUpdates.resize(kEtV8PaUpdateEntries);
        paResults.assign(kEtV8PaUpdateEntries, EtV8PaUpdateResult{});
        Calls().QUOR_MMRf_SetEtPaBiasTuningResult_V8_r(
            handle, kResultTimeoutMs, &request, paUpdates.data(), &confirm, paResults.data());
    }
    if (confirm.setStatus == 0) {
        const std::string line =
            Format(etm ? "QUOR_MMRf_SetEtmBiasTuningResult_V8_r() set_status=%d"
                       : "QUOR_MMRf_SetEtPaBiasTuningResult_V8_r() set_status=%d",
                   confirm.setStatus);
        FailLogged(4005, line, line);
    }
    Log(id, etm ? "setCnfLocal.etm_data_num = %d" : "setCnfLocal.pa_data_num = %d",
        confirm.dataNum);
    if (!etm) {
        Owner().AddReportLine(section,
                              "P/F, PA SubGroup Idx, PA Group Idx, PA Candidate Idx, PA Block Idx, "
                              "PA Data Idx, LUT, Addr0, Addr1, Addr2, Addr3, Addr4, CW0, CW1, CW2, "
                              "CW3, CW4");
    }
    bool pass = true;
    size_t row = 0;
    for (const auto& [subGroup, records] : m_optResults) {
        const bool chosen = Chosen(records);
        // A phone that answered fewer rows than it was sent leaves the later ones unknown.
        if (chosen && row >= confirm.dataNum) {
            const std::string line =
                Format(etm ? "etm_update_result_tbl[] exceeds setCnfLocal.etm_data_num(%d)"
                           : "pa_update_result_tbl[] exceeds setCnfLocal.pa_data_num(%d)",
                       confirm.dataNum);
            FailLogged(3000, line, line);
        }
        const size_t slots = etm ? kEtmUpdateCandidates : kEtV8PaUpdateCandidates;
        int k = 0;
        if (etm) {
            const EtV8EtmUpdateResult& R = etmResults[chosen ? row : 0];
            const EtmUpdateEntry& U = etmUpdates[chosen ? row : 0];
            const auto values = [&](size_t g) {
                return Format("0x%X, 0x%X, 0x%X, 0x%X, 0x%X", R.value[g][0], R.value[g][1],
                              R.value[g][2], R.value[g][3], R.value[g][4]);
            };
            Owner().AddReportLine(
                section,
                Format("P/F, ETM SubGroup Idx, ETM Group Idx, ETM Candidate Idx, ETM Block "
                       "Idx, ETM Data Idx, Gear Idx, ETM Addr 0x%X, ETM Addr 0x%X, ETM "
                       "Addr 0x%X, ETM Addr 0x%X, ETM Addr 0x%X",
                       R.addr[0], R.addr[1], R.addr[2], R.addr[3], R.addr[4]));
            for (size_t g = 0; g < slots; ++g) {
                if (g < records.size() && records[g].optCandidate != et_tuning::kNoCandidate) {
                    Owner().AddReportLine(
                        section, Format("PASS, 0x%X, 0x%X, %d, %d, %d, %d, %s", subGroup,
                                        U.groupIdx[k], U.candidateIdx[k], R.blockIdx, R.dataIdx,
                                        static_cast<int>(g), values(g).c_str()));
                    ++k;
                } else if (g < records.size()) {
                    Owner().AddReportLine(section, Format("FAIL, 0x%X, 0x%X, -, -, -, %d, %s",
                                                          subGroup, records[g].groupIdx,
                                                          static_cast<int>(g), values(g).c_str()));
                    pass = false;
                } else {
                    Owner().AddReportLine(section, Format(", , , , , , %d, %s", static_cast<int>(g),
                                                          values(g).c_str()));
                }
            }
        } else {
            const EtV8PaUpdateResult& R = paResults[chosen ? row : 0];
            const EtV8PaUpdateEntry& U = paUpdates[chosen ? row : 0];
            for (size_t g = 0; g < slots; ++g) {
                const auto words = [&](size_t l) {
                    return Format("0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X",
                                  R.addr[l][0], R.addr[l][1], R.addr[l][2], R.addr[l][3],
                                  R.addr[l][4], R.cw[l][0], R.cw[l][1], R.cw[l][2], R.cw[l][3],
                                  R.cw[l][4]);
                };
                if (g < records.size() && records[g].optCandidate != et_tuning::kNoCandidate) {
                    Owner().AddReportLine(
                        section, Format("PASS, 0x%X, 0x%X, %d, %d, %d, %d, %s", subGroup,
                                        U.groupIdx[k], U.candidateIdx[k], R.blockIdx, R.dataIdx,
                                        static_cast<int>(g), words(g).c_str()));
                    ++k;
                } else if (g < records.size()) {
                    Owner().AddReportLine(
                        section, Format("FAIL, 0x%X, 0x%X, -, -, -, %d, -, -, -, -, -, -, -, -, "
                                        "-, -",
                                        subGroup, records[g].groupIdx, static_cast<int>(g)));
                    pass = false;
                } else {
                    Owner().AddReportLine(section, Format(", , , , , , %d, %s", static_cast<int>(g),
                                                          words(g).c_str()));
                }
            }
        }
        if (chosen) {
            ++row;
        }
        Owner().AddReportLine(section, "");
    }
    WriteOptimalRfKpiResults(stage, section);
    return pass;
}

void CMmrfEtSmartCharV8::WriteOptimalRfKpiResults(uint32_t stage, const std::string& section) {
    Owner().AddReportLine(section, RfKpiHeader(stage));
    for (const auto& [subGroup, records] : m_optResults) {
        (void)subGroup;
        for (const EtLabOptResult& r : records) {
            if (r.optCandidate == et_tuning::kNoCandidate) {
                continue;
            }
            for (uint32_t i = r.optResultIdxFirst;
                 i <= r.optResultIdxLast && i < m_rfKpiResults.size(); ++i) {
                const et_tuning::EtLabKpiResult& row = m_rfKpiResults[i];
                if (row.caseIdx < m_testCases.size()) {
                    WriteRfKpiReportLine(stage, section, row.subCaseIdx, m_testCases[row.caseIdx],
                                         row);
                }
            }
            Owner().AddReportLine(section, "");
        }
    }
}

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

bool CMmrfEtSmartCharV8::SetGcTuningResult(uint32_t bandIndex) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    EtBandEntry& band = m_bandTable.at(bandIndex);
    Log(id, "CMmrfEtSmartCharV8::SetGcTuningResult() band: %d", band.band);
    et_tuning::EtLabGcUpdateOf<EtV8GcUpdateEntry> update =
        BuildGcUpdate(m_optResults, m_rfKpiResults);
    if (!update.error.empty()) {
        FailLogged(3000, update.error, update.error);
    }
    for (const uint32_t invalid : update.invalidResultIdx) {
        LogError(id, "resultIdx(%d) invalid", static_cast<int>(invalid));
    }
    bool pass = update.allChosen;
    EtGcFullOptReq request{};
    request.ratSel = m_ratSel;
    request.gcDataNum = static_cast<uint16_t>(update.entries.size());
    Log(id, "setReqLocal.gc_data_num = %d", request.gcDataNum);
    const std::string section = Format("[%s %s Parameter]", m_ratName, StageName(kStageGc));
    Owner().AddReportLine(section,
                          "P/F, GC SubGroup Idx, GC Group Idx, Comp Route, FE_BW, LUT, "
                          "Blk Idx, Subband Idx, GC, Detrough");
    // The measured values of a sub-group's slots, from the result of each one's optimum.
    const auto measuredLines = [&](uint32_t subGroup, const std::vector<EtLabOptResult>& records) {
        for (const EtLabOptResult& r : records) {
            if (r.optResultIdxLast >= m_rfKpiResults.size()) {
                Owner().AddReportLine(
                    section, Format("FAIL, 0x%X, 0x%X, -, -, -, -, -, -, -", subGroup, r.groupIdx));
                continue;
            }
            const et_tuning::EtLabKpiResult& row = m_rfKpiResults[r.optResultIdxLast];
            const EtV8ScGroup g =
                row.blankIdx < m_blankList.size() ? m_blankList[row.blankIdx] : EtV8ScGroup{};
            const int feBw = row.caseIdx < m_testCases.size() ? m_testCases[row.caseIdx].feBw : 0;
            const std::string head =
                Format("%s, 0x%X, 0x%X, %d, %d, %d, %d, %d",
                       r.optCandidate != et_tuning::kNoCandidate ? "PASS" : "FAIL", subGroup,
                       r.groupIdx, row.compRoute, feBw, g.lutIdx, g.gcBlkIdx, g.gcSubbandIdx);
            Owner().AddReportLine(section, r.optCandidate != et_tuning::kNoCandidate
                                               ? head + Format(", %f, %f", row.gcCode * 0.0625,
                                                               row.detroughCode * 0.03125)
                                               : head + ", -, -");
        }
    };
    if (update.entries.empty()) {
        LogError(id, "%s band_%d GC optimal not found", m_ratName, band.band);
        for (const auto& [subGroup, records] : m_optResults) {
            measuredLines(subGroup, records);
        }
        return false;
    }
    const size_t rows = update.entries.size();
    update.entries.resize(kEtV8GcUpdateEntries);
    std::vector<EtV8GcUpdateResult> results(kEtV8GcUpdateEntries, EtV8GcUpdateResult{});
    EtGcFullOptCnf confirm{};
    Calls().QUOR_MMRf_GetEtFullGcOptResult_V8_r(handle, kResultTimeoutMs, &request,
                                                update.entries.data(), &confirm, results.data());
    if (confirm.setStatus == 0) {
        const std::string line =
            Format("QUOR_MMRf_GetEtFullGcOptResult_V8_r() set_status=%d", confirm.setStatus);
        FailLogged(4005, line, line);
    }
    Log(id, "setCnfLocal.gc_data_num = %d", confirm.gcDataNum);
    constexpr size_t kGcAt = 1196;
    constexpr size_t kDetroughAt = 1220;
    size_t num = 0;
    size_t subGroupIndex = 0;
    for (const auto& [subGroup, records] : m_optResults) {
        const bool sent = subGroupIndex < update.complete.size() && update.complete[subGroupIndex];
        ++subGroupIndex;
        if (!sent) {
            measuredLines(subGroup, records);
            Owner().AddReportLine(section, "");
            continue;
        }
        if (num >= confirm.gcDataNum || num >= rows) {
            const std::string line = Format("num(%d) >= setCnfLocal.gc_data_num(%d)",
                                            static_cast<int>(num), confirm.gcDataNum);
            FailLogged(3000, line, line);
        }
        const EtV8GcUpdateResult& e = results[num++];
        Log(id,
            "gc_update_result_tbl[%d] band=%d, comp_route=%d, agg_bw_khz=%d, blk_num=%d, "
            "lut_idx=%d",
            static_cast<int>(num - 1), e.band, e.compRoute, static_cast<int>(e.aggBwKhz), e.blkNum,
            e.lutIdx);
        bool valid = true;
        if (e.band != band.band) {
            LogError(id, "band(%d) is invalid", e.band);
            valid = false;
        }
        // A LUT past the three columns would write into the next sub-band's codes.
        if (e.lutIdx >= kLuts) {
            LogError(id, "lut_idx(%d) is invalid", e.lutIdx);
            valid = false;
        }
        BWInfo* segment = nullptr;
        for (EtRouteEntry& route : band.routes) {
            for (BWInfo& bw : route.bws) {
                if (route.compRoute == e.compRoute && bw.aggBwKhz == e.aggBwKhz) {
                    segment = &bw;
                }
            }
        }
        if (segment == nullptr) {
            LogError(id, "comp_route(%d) or agg_bw_khz(%u) is invalid", e.compRoute, e.aggBwKhz);
            valid = false;
        } else if (segment->blkNum != e.blkNum) {
            LogError(id, "blk_num(%d) is invalid", e.blkNum);
            valid = false;
        }
        if (segment != nullptr && e.lutIdx < kLuts && !segment->data[2].empty()) {
            std::vector<uint8_t>& block = segment->data[2].front();
            for (size_t sb = 0; sb < 8 && block.size() >= kDetroughAt + 48; ++sb) {
                std::memcpy(block.data() + kGcAt + sb * kLuts + e.lutIdx, &e.codes.gc[sb], 1);
                std::memcpy(block.data() + kDetroughAt + 2 * (sb * kLuts + e.lutIdx),
                            &e.codes.detrough[sb], 2);
            }
        }
        if (!valid) {
            LogError(id, "this result is invalid");
            pass = false;
        }
        const int blocks = std::min<int>(e.blkNum, kMostBlocks);
        for (int b = 0; b < blocks; ++b) {
            for (int s = 0; s < 8; ++s) {
                const EtLabOptResult* slot = nullptr;
                int feBw = 0;
                for (const EtLabOptResult& r : records) {
                    if (r.optResultIdxLast >= m_rfKpiResults.size()) {
                        continue;
                    }
                    const et_tuning::EtLabKpiResult& row = m_rfKpiResults[r.optResultIdxLast];
                    if (row.caseIdx < m_testCases.size()) {
                        feBw = m_testCases[row.caseIdx].feBw;
                    }
                    if (row.blankIdx < m_blankList.size() &&
                        m_blankList[row.blankIdx].gcBlkIdx == b &&
                        m_blankList[row.blankIdx].gcSubbandIdx == s) {
                        slot = &r;
                        break;
                    }
                }
                const std::string values =
                    Format("%d, %d, %d, %d, %d, %f, %f", e.compRoute, feBw, e.lutIdx, b, s,
                           e.codes.gc[s] * 0.0625, e.codes.detrough[s] * 0.03125);
                if (slot != nullptr) {
                    Owner().AddReportLine(
                        section,
                        Format("%s, 0x%X, 0x%X, %s",
                               slot->optCandidate != et_tuning::kNoCandidate ? "PASS" : "FAIL",
                               subGroup, slot->groupIdx, values.c_str()));
                } else {
                    Owner().AddReportLine(section, ", , , " + values);
                }
            }
        }
        Owner().AddReportLine(section, "");
    }
    WriteOptimalRfKpiResults(kStageGc, section);
    WriteGcAndDetrough(bandIndex);
    return pass;
}

}  // namespace QUORCalibrationLibrary
