// The end of a CID set's GC search in the V9r2 ET smart characterisation: the optimum per GC
// group from the set's RF KPI records, and the phone's full GC table of those optima stored
// into the band's ET data, from which the GC stage writes it to the phone and the INI files.

#include <cstring>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace et_smart_v9r2;

// Highest stage number DetermineResult() accepts. The file with the search rounds declares the
// same limit and GC stage number for itself, so a change has to be made in both.
constexpr uint32_t kMostStage = 4;
constexpr uint32_t kGcStage = 1;

}  // namespace

// Call it once the set's KPI records are complete and before GetGcSearchResult(), which takes its
// optima from m_gcDecision.
void CMmrfEtSmartCharV9r2::DetermineResult(uint32_t stage) {
    Run("DetermineResult", [&] {
        const uint32_t id = GetHandleId();
        if (stage > kMostStage) {
            FailLogged(3000,
                       EtText("Invalid parameter: stage(%d), should be 0 ~ %d",
                              static_cast<int>(stage), static_cast<int>(kMostStage)),
                       "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::DetermineResult");
        }
        // The band serves just the log line here, so an index out of range prints 0 instead of
        // failing.
        const uint16_t band =
            m_currBandIdx < m_testBands.size() ? m_testBands[m_currBandIdx].band : 0;
        Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::DetermineResult() band: %d, %s",
            band, m_currStageName.c_str());
        // Cleared before the stage is looked at, so a stage that chooses no optima leaves an empty
        // decision and not that of an earlier set.
        m_gcDecision = GcDecision{};
        if (stage != kGcStage) {
            return;  // only the GC stage chooses optima
        }
        // The rows of the decision refer to m_kpiResults by position, so that list must stay
        // unchanged until WriteGcSearchResultReport() has read it.
        m_gcDecision = DecideGc(m_gcDecisionRule, m_kpiResults, CurrentCidSet().testCases);
        for (const std::string& line : m_gcDecision.lines) {
            Log(id, "%s", line.c_str());
        }
    });
}

// Returns true if a GC was chosen throughout, there was something to send and each phone answer
// could be stored. The result is declared outside the lambda, so the early return inside still
// delivers its false.
bool CMmrfEtSmartCharV9r2::GetGcSearchResult(size_t bandIdx) {
    bool result = true;
    Run("GetGcSearchResult", [&] {
        const uint32_t id = GetHandleId();
        Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GetGcSearchResult() band: %d",
            static_cast<int>(bandIdx));
        if (bandIdx >= m_testBands.size()) {
            Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GetGcSearchResult");
        }
        EtTestBand& band = m_testBands[bandIdx];
        et_tuning::EtLabGcUpdateOf<EtV8GcUpdateEntry> update = BuildGcRequest(m_gcDecision);
        if (!update.error.empty()) {
            // A full table, or a sub-group of more groups than an entry holds.
            const int32_t code = update.error.rfind("gc_update_tbl", 0) == 0 ? 3000 : 4005;
            FailLogged(code, update.error,
                       "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GetGcSearchResult");
        }
        for (const uint32_t invalid : update.invalidResultIdx) {
            LogError(id, "resultIdx(%d) invalid", static_cast<int>(invalid));
        }
        // An incomplete choice makes the final result false but does not stop the work: the
        // entries that were found are still sent and stored.
        result = update.allChosen;
        EtGcFullOptReq request{};
        request.ratSel = m_ratSel;
        // Must be read before the table is resized below, after which its size no longer tells how
        // many entries are real.
        request.gcDataNum = static_cast<uint16_t>(update.entries.size());
        Log(id, "setReqLocal.gc_data_num = %d", request.gcDataNum);
        const std::string section = EtText("[%s GC Parameter]", m_ratName);
        Owner().AddReportLine(section,
                              "P/F, GC SubGroup Idx, GC Group Idx, CID, FE_BW, LUT, Blk Idx, "
                              "Subband Idx, GC,");
        const auto report = [&](const std::vector<std::string>& lines) {
            for (const std::string& line : lines) {
                Owner().AddReportLine(section, line);
                m_report->WriteReport(line, kSmartCharTestResultReport);
            }
        };
        // With nothing to ask, the phone is not called: the rows are reported without an answer,
        // the band's data stays as it was, and the KPI records are not added to the report.
        if (update.entries.empty()) {
            LogError(id, "%s band_%d GC optimal not found", m_ratName, band.band);
            for (const auto& [subGroup, groups] : m_gcDecision.opt) {
                report(
                    GcResultRows(subGroup, groups, m_gcDecision.rows, m_groupInfo, nullptr, false));
            }
            result = false;
            return;
        }
        const size_t sent = update.entries.size();
        // Both tables are brought to full size because the command gets bare pointers. With 3
        // optima, gcDataNum and sent stay 3 while the remaining entries are zero.
        update.entries.resize(kEtV8GcUpdateEntries);
        std::vector<EtV8GcUpdateResult> answers(kEtV8GcUpdateEntries);
        EtGcFullOptCnf confirm{};
        Calls().QUOR_MMRf_GetEtFullGcOptResult_V8_r(static_cast<int>(id), kCommandTimeoutMs,
                                                    &request, update.entries.data(), &confirm,
                                                    answers.data());
        // Zero means failure here. It is tested before any answer is read, so a refused request
        // changes nothing in the band.
        if (confirm.setStatus == 0) {
            FailLogged(
                4001,
                EtText("QUOR_MMRf_GetEtFullGcOptResult_V8_r() set_status=%d", confirm.setStatus),
                "QUOR_MMRf_GetEtFullGcOptResult_V8_r");
        }
        Log(id, "setCnfLocal.gc_data_num = %d", confirm.gcDataNum);
        size_t n = 0;
        size_t j = 0;
        for (const auto& [subGroup, groups] : m_gcDecision.opt) {
            // Two counters run here: j moves on with each sub-group, n just with the complete
            // ones, because incomplete ones were not sent. With flags true, false, true, answers 0
            // and 1 go to the first and third sub-group. This needs the flags to be in the order
            // of m_gcDecision.opt.
            if (j < update.complete.size() && update.complete[j++]) {
                // Guards against a phone that returns fewer answers than were sent, and against
                // reading the padding past them. Answers handled before the stop are already
                // stored in the band.
                if (n >= confirm.gcDataNum || n >= sent) {
                    FailLogged(4005,
                               EtText("num(%d) >= setCnfLocal.gc_data_num(%d)", static_cast<int>(n),
                                      confirm.gcDataNum),
                               "QUOR_MMRf_GetEtFullGcOptResult_V8_r");
                }
                const EtV8GcUpdateResult& a = answers[n];
                Log(id,
                    "gc_update_result_tbl[%d] band=%d, comp_route=%d, agg_bw_khz=%d, "
                    "blk_num=%d, lut_idx=%d",
                    static_cast<int>(n), a.band, a.compRoute, static_cast<int>(a.aggBwKhz),
                    a.blkNum, a.lutIdx);
                std::vector<std::string> lines;
                // Writes into the band itself through the pointer. A refused answer makes the
                // result false, yet the remaining sub-groups are still handled.
                if (!StoreGcAnswer(a, m_currGetDataInfo.bitmap, &band, &lines)) {
                    result = false;
                }
                for (const std::string& line : lines) {
                    LogError(id, "%s", line.c_str());
                }
                report(GcResultRows(subGroup, groups, m_gcDecision.rows, m_groupInfo, &a, true));
                ++n;
            } else {
                report(
                    GcResultRows(subGroup, groups, m_gcDecision.rows, m_groupInfo, nullptr, true));
            }
            Owner().AddReportLine(section, "");
        }
        WriteGcSearchResultReport(kGcStage, section);
    });
    return result;
}

void CMmrfEtSmartCharV9r2::WriteGcSearchResultReport(uint32_t stage, const std::string& section) {
    if (stage != kGcStage) {
        Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::WriteGcSearchResultReport");
    }
    Owner().AddReportLine(section, kGcSearchRecordHeader);
    for (const auto& [subGroup, groups] : m_gcDecision.opt) {
        (void)subGroup;
        for (const et_tuning::EtLabOptResult& g : groups) {
            // A group without an optimum has no result range to follow, so it is left out along
            // with its separating line.
            if (g.optCandidate == et_tuning::kNoCandidate) {
                continue;
            }
            // The range includes its last row and is cut at the end of the table: first 4 and last
            // 6 give rows 4, 5 and 6, but with 6 rows in all just 4 and 5.
            for (uint32_t i = g.optResultIdxFirst;
                 i <= g.optResultIdxLast && i < m_gcDecision.rows.size(); ++i) {
                // The range counts decision rows, not records; the row's index leads to the KPI
                // record.
                const size_t record = m_gcDecision.rows[i].index;
                if (record >= m_kpiResults.size()) {
                    continue;
                }
                const std::string line = RecordLine(m_kpiResults[record]);
                Owner().AddReportLine(section, line);
                m_report->WriteReport(line, kSmartCharExtremeCaseReport);
            }
            Owner().AddReportLine(section, "");
        }
    }
    Owner().AddReportLine(section, "");
}

}  // namespace QUORCalibrationLibrary
