// The judging half of the ET lab GC search: the optimum GC of every test case and record under
// the determine mode, and one report row per measured trial.

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "lab/et_lab/et_lab_tables.h"
#include "lab/et_lab/mmrf_et_lab_gc_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace et_lab_gc {

std::vector<GcTrial> SlotTrials(const GCSearchSlot* slots, uint32_t testCase, uint32_t trials,
                                const std::function<double(uint32_t)>& gcOfTrial) {
    std::vector<GcTrial> out;
    for (uint32_t t = 0; t < trials; ++t) {
        const GCSearchSlot& slot = slots[t * kMostTestCases + testCase];
        out.push_back({gcOfTrial(t), slot.measured != 0, slot.aclr_worst, slot.pass_aclr != 0,
                       slot.pass_utra1 != 0, slot.pass_sem != 0, slot.pass_evm != 0, slot.current});
    }
    return out;
}

bool AnyMeasured(const std::vector<GcTrial>& trials) {
    for (const GcTrial& t : trials) {
        if (t.measured) {
            return true;
        }
    }
    return false;
}

std::string SlotMeasurementColumns(const GCSearchSlot& slot) {
    char line[640];
    std::snprintf(
        line, sizeof line,
        "%f, %f, %f, %f, %f, %f, %f, %s, %s, , %f, %f, %f, %f, %f, %f, %f, %f, %s, , %f, "
        "%s, , %f, %s",
        slot.tx_result[0], slot.tx_result[3], slot.tx_result[4], slot.tx_result[1],
        slot.tx_result[2], slot.utra1_worst, slot.aclr_worst, et_lab::PassMark(slot.pass_utra1),
        et_lab::PassMark(slot.pass_aclr), et_lab::SemBlockValue(slot.sem_result, 72),
        et_lab::SemBlockValue(slot.sem_result, 104), et_lab::SemBlockValue(slot.sem_result, 80),
        et_lab::SemBlockValue(slot.sem_result, 112), et_lab::SemBlockValue(slot.sem_result, 88),
        et_lab::SemBlockValue(slot.sem_result, 120), et_lab::SemBlockValue(slot.sem_result, 96),
        et_lab::SemBlockValue(slot.sem_result, 128), et_lab::PassMark(slot.pass_sem), slot.evm_rms,
        et_lab::PassMark(slot.pass_evm), slot.current, et_lab::PassMark(slot.pass_current));
    return line;
}

}  // namespace et_lab_gc

void CMmrfEtLabTuningGCV7::DetermineOptGCResults() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningGCV7::DetermineOptGCResults()");
    const EtLabGCSetting& gc = *m_ETLabGCSetting[m_ratSel];
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    const int mode = static_cast<int8_t>(common.determineMode[m_ratSel]);
    Log(id, "Rat%d GC determine mode = %d", m_ratIndex, mode);
    ForEachMeasuredRecord([&](uint32_t l, uint32_t i, uint32_t s, uint32_t f) {
        GCSearchResult& record = Record(l, i, s, f);
        std::vector<et_lab_gc::GcChoice> choices;
        for (uint32_t e = 0; e < gc.gc_search_bw_count[f]; ++e) {
            for (uint32_t p = 0; p < gc.gc_search_pattern_count; ++p) {
                const uint32_t x = gc.gc_search_pattern_count * e + p;
                const std::vector<et_lab_gc::GcTrial> trials =
                    et_lab_gc::SlotTrials(record.slots, x, gc.trial_number,
                                          [&](uint32_t t) { return GcOfTrial(i, f, s, t); });
                // A test case never measured (no frequency) is not judged.
                if (!et_lab_gc::AnyMeasured(trials)) {
                    continue;
                }
                Log(id, "route: %d, subbandIdx: %d, lutIdx: %d, febwIdx: %d, bwIdx: %d",
                    m_sRouteInfoUse[i][f].compRoute, static_cast<int>(s), static_cast<int>(l),
                    static_cast<int>(f), static_cast<int>(e));
                // The settings reader refused any other mode.
                const et_lab_gc::GcChoice choice =
                    et_lab_gc::ChooseTestCaseGc(mode, common.specACLR[m_ratSel], trials)
                        .value_or(et_lab_gc::GcChoice{});
                Log(id, "optGCTestCase = %f", choice.gc);
                if (!choice.found) {
                    LogError(id, "Can't Find Opt. GC in this Case");
                }
                // A test case without an acceptable trial counts as drawing 9999.
                const double current = choice.found ? choice.current : 9999.0;
                if ((mode == 2 || mode == 3) && common.specCurrent[m_ratSel] < current) {
                    LogError(id, "Current Result does not pass the spec of current(%d)",
                             static_cast<int>(common.specCurrent[m_ratSel]));
                }
                record.opt_gc_test_case[x] = choice.gc;
                record.opt_found[x] = choice.found;
                choices.push_back(choice);
            }
        }
        record.opt_gc_final = et_lab_gc::RecordOptimumGc(choices);
        // The rows of the optimum are marked only when it is a GC some test case chose: the -1
        // of a test case without an acceptable trial is no GC of a row.
        record.opt_final_found = false;
        for (const et_lab_gc::GcChoice& c : choices) {
            record.opt_final_found =
                record.opt_final_found || (c.found && c.gc == record.opt_gc_final);
        }
        Log(id, "optGCFinal = %f", record.opt_gc_final);
        Log(id, "======");
    });
}

void CMmrfEtLabTuningGCV7::WriteCalibrationData() {
    Log(GetHandleId(), "CMmrfEtLabTuningGCV7::WriteCalibrationData()");
    DetermineOptGCResults();
    char name[64];
    std::snprintf(name, sizeof name, "[%s ET GC Search Summay Data]", RatName());
    const std::string section = name;
    Owner().AddReportLine(
        section,
        "Band, Comp_Route, Lut, Subband, Subband_Freq, FE_BW, GC, GC_Cand, GC_Opt, Target_Pwp, "
        "RF_Gain, VPA_Max, VPA_Min, VCC1,  BW, Pattern,  Delay, GrpDlyIdx, , Measure_Pwp, "
        "UTRA1_L, UTRA1_R, ACLR_L, ACLR_R, UTRA1_Worst, ACLR_Worst, PASS_UTRA1, PASS_ACLR, , "
        "L_Margin0, U_Margin0, L_Margin1, U_Margin1, L_Margin2, U_Margin2, L_Margin3, "
        "U_Margin3, PASS_SEM, , EVM_rms, PASS_EVM, , Current, PASS_Current");
    ForEachMeasuredRecord([&](uint32_t l, uint32_t i, uint32_t s, uint32_t f) {
        AddSummaryRows(section, l, i, s, f);
        Owner().AddReportLine(section, "-----------------------------------------------");
    });
}

void CMmrfEtLabTuningGCV7::ForEachMeasuredRecord(
    const std::function<void(uint32_t lut, uint32_t routeIdx, uint32_t subband, uint32_t febw)>&
        visit) const {
    ForEachSearchedPlace([&](uint32_t i, uint32_t s, uint32_t l, uint32_t f) {
        const GCSearchResult* record = Result(l, i, s, f);
        if (record != nullptr && record->is_measured != 0) {
            visit(l, i, s, f);
        }
    });
}

void CMmrfEtLabTuningGCV7::AddSummaryRows(const std::string& section, uint32_t l, uint32_t i,
                                          uint32_t s, uint32_t f) {
    const EtLabGCSetting& gc = *m_ETLabGCSetting[m_ratSel];
    const GCSearchResult& record = *Result(l, i, s, f);
    const EtLabRouteInfo& route = m_sRouteInfoUse[i][f];
    for (uint32_t e = 0; e < gc.gc_search_bw_count[f]; ++e) {
        const uint32_t b = ConvertBwMhzToIndex(gc.gc_search_bw[f][e]);
        const uint32_t freq = route.freqTblKhz[b % 6][s];
        if (freq == 0) {
            continue;
        }
        for (uint32_t p = 0; p < gc.gc_search_pattern_count; ++p) {
            const uint32_t x = gc.gc_search_pattern_count * e + p;
            uint32_t g = 0;
            uint16_t length = 0, start = 0, sccLength = 0, sccStart = 0;
            GetGCSearchRBSetting(b, gc.gc_search_pattern[p], &g, &length, &start, &sccLength,
                                 &sccStart);
            for (uint32_t t = 0; t < gc.trial_number; ++t) {
                const GCSearchSlot& slot = record.slots[t * et_lab_gc::kMostTestCases + x];
                // Slots of a trial that never ran hold no reading.
                if (slot.measured == 0) {
                    continue;
                }
                const double value = GcOfTrial(i, f, s, t);
                const bool cand = record.opt_found[x] && value == record.opt_gc_test_case[x];
                const bool opt = record.opt_final_found && value == record.opt_gc_final;
                char line[512];
                std::snprintf(line, sizeof line,
                              "%d, %d, %d, %d, %d, %d, %f, %s, %s, %f, %d, %f, %f, %f, %f, %d, %d, "
                              "%d, , ",
                              route.band, route.compRoute, static_cast<int>(l), static_cast<int>(s),
                              static_cast<int>(freq), static_cast<int>(f), value, cand ? "O" : "",
                              opt ? "V" : "", slot.target_pwp, static_cast<int>(slot.rf_gain),
                              slot.vpa_max, slot.vpa_min, slot.vcc1,
                              static_cast<double>(gc.gc_search_bw[f][e]), gc.gc_search_pattern[p],
                              slot.delay, static_cast<int>(g));
                Owner().AddReportLine(section, line + et_lab_gc::SlotMeasurementColumns(slot));
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
