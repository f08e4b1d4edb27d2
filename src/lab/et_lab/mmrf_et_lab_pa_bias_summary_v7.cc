// The judging half of the ET lab PA-bias tuning: the optimum GC of every test case under the
// determine mode, the best voltage case of every code word, and the iteration's report rows.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "lab/et_lab/mmrf_et_lab_pa_bias_tuning_v7.h"

namespace QUORCalibrationLibrary {

// Judging reads the measured records and writes its verdicts back, so it has to run after an
// iteration's search and before InitialPaBiasResults() empties the maps. GenerateReport() calls it
// first for that reason. The casts only narrow small indexes to the worker's 16-bit parameters.
void CMmrfEtLabTuningPaBiasV7::DetermineOptResults() {
    Log(GetHandleId(), "CMmrfEtLabTuningPaBiasV7::DetermineOptResults()");
    ForEachSearchedPlace([&](uint32_t r, uint32_t s, uint32_t l, uint32_t b) {
        DeterminePaBiasOptResults(static_cast<uint16_t>(r), static_cast<uint16_t>(s),
                                  static_cast<uint16_t>(l), static_cast<uint16_t>(b));
    });
}

// Judges one place in two levels. Inside each record every test case gets its optimum GC from its
// trials, and those winners then compete across all voltage combinations, bandwidths and patterns
// for the code word's single entry in m_best.
void CMmrfEtLabTuningPaBiasV7::DeterminePaBiasOptResults(uint16_t r, uint16_t s, uint16_t l,
                                                         uint16_t b) {
    const uint32_t id = GetHandleId();
    const EtLabGCSetting& gc = Gc();
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    const int mode = static_cast<int8_t>(common.determineMode[m_ratSel]);
    Log(id,
        "----- CMmrfEtLabTuningPaBiasV7::DeterminePaBiasOptResults: routeIdx(%d), "
        "subbandIdx(%d), lutIdx(%d), febwIdx(%d)",
        r, s, l, b);
    const uint16_t count = m_paBiasProcessor->CodeWordCount(r, b);
    Log(id, "TotalPaBiasCw: %d", count);
    // The RB lookups below read the current LUT.
    const uint32_t searchedLut = m_curLutIdx;
    // m_curLutIdx is state shared with the delay search, so the value found here is kept in
    // searchedLut and put back once the code words are done.
    m_curLutIdx = l;
    for (uint16_t c = 0; c < count; ++c) {
        // Made anew for each code word, so a case competes only with cases measured at the same PA
        // bias.
        et_lab_pa_bias::BestPaBiasCase best;
        for (uint32_t x = 0; x < m_grids.vpaMax[l].size(); ++x) {
            for (uint32_t n = 0; n < m_grids.vpaMin[l].size(); ++n) {
                for (uint32_t a = 0; a < m_grids.vabMin.size(); ++a) {
                    // The key runs route, sub-band, FE-BW, LUT, while this method's parameters run
                    // route, sub-band, LUT, FE-BW. All key parts are uint32_t, so swapping b and l
                    // would compile and quietly find other records.
                    PaBiasSearchResult* record = Find(RecordKey{r, s, b, l, c, x, n, a});
                    // Find() does not insert, so voltage combinations that were not measured are
                    // passed over without growing the map.
                    if (record == nullptr || record->is_measured == 0) {
                        continue;
                    }
                    for (uint32_t w = 0; w < gc.gc_search_bw_count[b]; ++w) {
                        Log(id, "Run bwIdx: %d", static_cast<int>(w));
                        const uint32_t e = ConvertBwMhzToIndex(gc.gc_search_bw[b][w]);
                        // The frequency table is indexed by e modulo 6: an index of 8 reads row 2.
                        // AddReportRows() folds it the same way, and the two must agree or rows
                        // would be printed for other test cases than those judged.
                        const uint32_t f = m_sRouteInfoUse[r][b].freqTblKhz[e % 6][s];
                        Log(id, "Frequency: %d", static_cast<int>(f));
                        if (f == 0) {
                            continue;
                        }
                        for (uint32_t p = 0; p < gc.gc_search_pattern_count; ++p) {
                            // Numbers the test cases by bandwidth first, then pattern: with 3
                            // patterns, w = 2 and p = 1 give k = 7. The slots, opt_gc_test_case
                            // and opt_found are all indexed by this k, so the formula must match
                            // the one in AddReportRows().
                            const uint32_t k = gc.gc_search_pattern_count * w + p;
                            const uint8_t pattern = gc.gc_search_pattern[p];
                            const std::optional<et_lab_gc::GcRbSetting> rb =
                                GcRbSettingOf(e, pattern);
                            // This loop only logs; the trials that are judged are collected below
                            // it. A pattern without an RB setting is logged with group-delay index
                            // 0.
                            for (uint32_t t = 0; t < gc.trial_number; ++t) {
                                Log(id, "Run patternIdx: %d, grpdlyIdx: %d, testIdx: %d, gc: %f",
                                    pattern, rb ? static_cast<int>(rb->grpIdx) : 0,
                                    static_cast<int>(k),
                                    static_cast<double>(GcOfTrial(r, b, s, t)));
                            }
                            const std::vector<et_lab_gc::GcTrial> trials = et_lab_gc::SlotTrials(
                                record->slots, k, gc.trial_number,
                                [&](uint32_t t) { return GcOfTrial(r, b, s, t); });
                            // A test case never measured (no frequency) is not judged.
                            if (!et_lab_gc::AnyMeasured(trials)) {
                                // Leaving here keeps opt_found[k] false and offers no candidate,
                                // so an unmeasured test case can't become the best one.
                                continue;
                            }
                            // The settings reader refused any other mode.
                            const et_lab_gc::GcChoice choice =
                                et_lab_gc::ChooseTestCaseGc(mode, common.specACLR[m_ratSel], trials)
                                    .value_or(et_lab_gc::GcChoice{});
                            Log(id, "optGCTestCase = %f", choice.gc);
                            // A case without an optimum is logged but not dropped. It is still
                            // stored and offered with found = false, and that flag decides later
                            // whether anything gets marked in the report.
                            if (!choice.found) {
                                LogError(id, "Can't find opt GC in this Case");
                            }
                            // The current is checked in modes 2 and 3 only, and a current equal to
                            // the spec passes: with a spec of 300, 300 is accepted and 301 logs
                            // the error. The check only logs; the choice stays as it is.
                            if ((mode == 2 || mode == 3) &&
                                (!choice.found || common.specCurrent[m_ratSel] < choice.current)) {
                                LogError(id, "Current Result does not pass the spec of current(%d)",
                                         static_cast<int>(common.specCurrent[m_ratSel]));
                            }
                            record->opt_gc_test_case[k] = choice.gc;
                            record->opt_found[k] = choice.found;
                            et_lab_pa_bias::PaBiasCase candidate;
                            candidate.vpaMaxIdx = static_cast<uint16_t>(x);
                            candidate.vpaMinIdx = static_cast<uint16_t>(n);
                            candidate.vabMinIdx = static_cast<uint16_t>(a);
                            candidate.testIdx = static_cast<int32_t>(k);
                            candidate.optGc = choice.gc;
                            candidate.found = choice.found;
                            // The worst ACLR of the chosen trial goes along with the candidate as
                            // the figure to compare it by.
                            best.Offer(candidate, choice.aclrWorst);
                        }
                    }
                }
            }
        }
        // Best() is read even if no candidate was offered for this code word. The entry in m_best
        // is made all the same, and its found flag tells the two situations apart.
        const et_lab_pa_bias::PaBiasCase& chosen = best.Best();
        PaBiasBestCase& kept = m_best[BestKey{r, s, b, l, c}];
        kept.vpa_max_idx = chosen.vpaMaxIdx;
        kept.vpa_min_idx = chosen.vpaMinIdx;
        kept.vab_min_idx = chosen.vabMinIdx;
        kept.test_idx = chosen.testIdx;
        kept.opt_gc = chosen.optGc;
        // Both conditions are needed: a candidate must have been offered, and that candidate must
        // itself have found an optimum GC. Otherwise the stored indexes carry no meaning and must
        // not be used.
        kept.found = best.Has() && chosen.found;
        Log(id,
            "Best pa bias case for routeIdx(%d) subbandIdx(%d) febwIdx(%d) luxIdx(%d) "
            "biasIdx(%d) = vpaMaxIdx(%d) vpaMinIdx(%d) vabMinIdx(%d) testIdx(%d) optGC(%f)",
            r, s, b, l, c, kept.vpa_max_idx, kept.vpa_min_idx, kept.vab_min_idx, kept.test_idx,
            kept.opt_gc);
        Log(id, "======");
    }
    m_curLutIdx = searchedLut;
}

// The order is fixed: judge, write the column header, then write the rows, which read the
// verdicts. StartCalibration() clears the records right after this returns, so everything a report
// needs has to be written here.
void CMmrfEtLabTuningPaBiasV7::GenerateReport(uint16_t iteration) {
    Log(GetHandleId(), "CMmrfEtLabTuningPaBiasV7::GenerateReport() for iteration: %d", iteration);
    DetermineOptResults();
    char name[64];
    // A negative return means the formatting failed and the buffer can't be relied on. A name that
    // is merely too long is cut to 63 characters and used.
    if (std::snprintf(name, sizeof name, "[%s ET Pa Bias Summay Data Iteration %d]", RatName(),
                      iteration) < 0) {
        name[0] = '\0';
    }
    const std::string section = name;
    // The columns up to GrpDlyIdx and the empty one after it are filled by the format string in
    // AddReportRows(); those from Measure_Pwp on come from SlotMeasurementColumns(). A column
    // added here needs its value at the same position there.
    Owner().AddReportLine(
        section,
        "Band, Comp_Route, Lut, Subband, Subband_Freq, FE_BW, GC, GC_Cand, Target_Pwp, RF_Gain, "
        "PA_Bias, Opt_PA_Bias, VPA_Max, VPA_Min, VAB_Min, BW, Pattern, Delay, GrpDlyIdx, , "
        "Measure_Pwp, UTRA1_L, UTRA1_R, ACLR_L, ACLR_R, UTRA1_Worst, ACLR_Worst, PASS_UTRA1, "
        "PASS_ACLR, , L_Margin0, U_Margin0, L_Margin1, U_Margin1, L_Margin2, U_Margin2, "
        "L_Margin3, U_Margin3, PASS_SEM, , EVM_rms, PASS_EVM, , Current, PASS_Current");
    ForEachSearchedPlace([&](uint32_t r, uint32_t s, uint32_t l, uint32_t b) {
        AddReportRows(section, r, s, l, b);
    });
}

// Walks the records with the same loops and skips as the judging, but writes one row for each
// measured trial instead of one verdict for each test case.
void CMmrfEtLabTuningPaBiasV7::AddReportRows(const std::string& section, uint32_t r, uint32_t s,
                                             uint32_t l, uint32_t b) {
    const EtLabGCSetting& gc = Gc();
    const EtLabRouteInfo& route = m_sRouteInfoUse[r][b];
    const uint16_t count = m_paBiasProcessor->CodeWordCount(r, b);
    // The RB lookups below read the current LUT.
    const uint32_t searchedLut = m_curLutIdx;
    m_curLutIdx = l;
    for (uint32_t c = 0; c < count; ++c) {
        const std::array<uint32_t, 5> word = m_paBiasProcessor->CodeWord(r, b, c);
        // The subscript would insert a default entry for a missing key. Such an entry has found =
        // false, so it marks no row as the best case.
        const PaBiasBestCase& best = m_best[BestKey{r, s, b, l, c}];
        for (uint32_t x = 0; x < m_grids.vpaMax[l].size(); ++x) {
            for (uint32_t n = 0; n < m_grids.vpaMin[l].size(); ++n) {
                for (uint32_t a = 0; a < m_grids.vabMin.size(); ++a) {
                    const PaBiasSearchResult* record = Find(RecordKey{r, s, b, l, c, x, n, a});
                    if (record == nullptr || record->is_measured == 0) {
                        continue;
                    }
                    for (uint32_t w = 0; w < gc.gc_search_bw_count[b]; ++w) {
                        const uint32_t e = ConvertBwMhzToIndex(gc.gc_search_bw[b][w]);
                        const uint32_t f = route.freqTblKhz[e % 6][s];
                        if (f == 0) {
                            continue;
                        }
                        for (uint32_t p = 0; p < gc.gc_search_pattern_count; ++p) {
                            const uint32_t k = gc.gc_search_pattern_count * w + p;
                            const std::optional<et_lab_gc::GcRbSetting> rb =
                                GcRbSettingOf(e, gc.gc_search_pattern[p]);
                            // best.found is tested first because the default indexes are all 0 and
                            // would otherwise match the first voltage combination and test case.
                            const bool isBestCase =
                                best.found && best.vpa_max_idx == x && best.vpa_min_idx == n &&
                                best.vab_min_idx == a && best.test_idx == static_cast<int32_t>(k);
                            for (uint32_t t = 0; t < gc.trial_number; ++t) {
                                // Slots lie trial by trial with the fixed stride kMostTestCases,
                                // not the configured number of test cases: trial 2 of test case 3
                                // is slot 2 * kMostTestCases + 3.
                                const GCSearchSlot& slot =
                                    record->slots[t * et_lab_gc::kMostTestCases + k];
                                // Slots of a trial that never ran hold no reading.
                                if (slot.measured == 0) {
                                    continue;
                                }
                                const double value = GcOfTrial(r, b, s, t);
                                // The GCs are compared exactly, without a tolerance, since the
                                // judging took its trial GCs from the same GcOfTrial() and
                                // widening float to double loses nothing. opt_found[k] is needed
                                // because an unset optimum is 0.0, which could equal a real GC.
                                const bool cand =
                                    record->opt_found[k] && value == record->opt_gc_test_case[k];
                                // Every test case can have its own "O" rows, but "V" needs the
                                // best case of the whole code word as well.
                                const bool opt = isBestCase && value == best.opt_gc;
                                char line[512];
                                std::snprintf(
                                    line, sizeof line,
                                    "%d, %d, %d, %d, %d, %d, %f, %s, %f, %d, %x %x %x %x %x, %s, "
                                    "%f, %f, %f, %f, %d, %d, %d, , ",
                                    route.band, route.compRoute, static_cast<int>(l),
                                    static_cast<int>(s), static_cast<int>(f), static_cast<int>(b),
                                    value, cand ? "O" : "", slot.target_pwp,
                                    static_cast<int>(slot.rf_gain), word[0], word[1], word[2],
                                    word[3], word[4], opt ? "V" : "", m_grids.vpaMax[l][x],
                                    m_grids.vpaMin[l][n], m_grids.vabMin[a],
                                    static_cast<double>(gc.gc_search_bw[b][w]),
                                    gc.gc_search_pattern[p], slot.delay,
                                    rb ? static_cast<int>(rb->grpIdx) : 0);
                                Owner().AddReportLine(
                                    section, line + et_lab_gc::SlotMeasurementColumns(slot));
                            }
                        }
                    }
                    // The separator closes one bandwidth of one voltage combination. A bandwidth
                    // skipped for lack of a frequency gets none.
                    Owner().AddReportLine(section,
                                          "-----------------------------------------------");
                }
            }
        }
    }
    m_curLutIdx = searchedLut;
}

}  // namespace QUORCalibrationLibrary
