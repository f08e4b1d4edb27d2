// The measuring half of the ET lab PA-bias tuning: one GC search of a code word and voltage
// combination, trial by trial through the phone's ET calibration, on the GC search steps the
// lab base shares with the GC item.

#include <vector>

#include "foundation/log/quor_log.h"
#include "lab/et_lab/mmrf_et_lab_pa_bias_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace {

// The number of channel bandwidth rows the frequency choice works with; it sizes the marks array
// and folds the bandwidth index.
constexpr int kCbwRows = 6;

}  // namespace

// Measures every trial of one code word c at one voltage combination (x, n, a). Trials form the
// outer loop because a new GC needs a new ET calibration of the phone, and all routes, LUTs,
// bandwidths and patterns inside are then measured on that one calibration.
void CMmrfEtLabTuningPaBiasV7::StartGCSearch(uint16_t c, uint16_t x, uint16_t n, uint16_t a,
                                             uint16_t iteration) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningPaBiasV7::StartGCSearch()");
    GcSettings settings{};
    settings.isGcSearch = 1;
    settings.isPaBiasSearch = 1;
    settings.paBiasIter = iteration;
    settings.paBiasIdx = c;
    settings.vpaMaxIdx = x;
    settings.vpaMinIdx = n;
    settings.vabMinIdx = a;
    const EtLabGCSetting& gc = Gc();
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    ETLabDelaySetting& delay = m_ETLabDelaySetting[m_ratSel];
    // Each delay search below covers one FE-BW and one group-delay index.
    delay.manualBWNum = 1;
    delay.manualRBCaseNum = 1;
    for (uint32_t t = 0; t < gc.trial_number; ++t) {
        Owner().CheckIfUserTerminate();
        Log(id, "Run biasIdx = %d, GC trial = %d", c, static_cast<int>(t));
        settings.gcIdx = static_cast<uint8_t>(t);
        // The initial flag is put back at the first trial of each call, so a new voltage
        // combination does not inherit the flag from the last one; later trials keep the value
        // they find.
        if (t == 0) {
            delay.fastSearchFlag = m_delayFastSearchInit;
        }
        // The GC must be set before the calibration starts, as the calibration below is what
        // applies it.
        SetTrialGc(gc, t, true);
        if (!StartEtCalibration() || !GetETAllData()) {
            Fail(3000, "Tool - Tool flow exception, please contact tool owner");
        }
        // The member flag makes this happen once, after the first successful calibration, and not
        // again in later trials or calls.
        if (!m_isLabTuningParameterReady) {
            GetEtLabTuningParameter();
            FilterEtLabTuningParameter();
            m_isLabTuningParameterReady = true;
        }
        for (uint32_t r = 0; r < common.manualCompRouteNum[m_ratSel]; ++r) {
            Log(id, "GC running: routeIdx = %d", static_cast<int>(r));
            settings.routeIdx = static_cast<uint8_t>(r);
            for (uint32_t l = 0; l < et_lab::kLuts; ++l) {
                if (!SearchesLut(l)) {
                    continue;
                }
                Log(id, "GC running lutIdx = %d", static_cast<int>(l));
                // The loops outside run to the larger LUT's grid. Past its own end a LUT only gets
                // its last voltage again, so measuring there would repeat an earlier case: with
                // two VPA maximum values, x = 2 is skipped.
                if (!m_grids.LutSearched(l, x, n)) {
                    Log(id,
                        "GC running lutIdx = %d, by pass vapMaxIdx(%d) size(%d), vpaMinIdx(%d) "
                        "size(%d)",
                        static_cast<int>(l), x, static_cast<int>(m_grids.vpaMax[l].size()), n,
                        static_cast<int>(m_grids.vpaMin[l].size()));
                    continue;
                }
                settings.lutIdx = static_cast<uint8_t>(l);
                m_curLutIdx = l;
                for (uint32_t b = 0; b < et_lab::kFrontEndBws; ++b) {
                    Log(id, "GC running febwIdx = %d", static_cast<int>(b));
                    // Declared here so that the marks are shared by all sub-bands and bandwidth
                    // entries of one front-end bandwidth and start cleared for the next.
                    bool special[kCbwRows] = {};
                    if (m_FEBWFlag[b] == 0) {
                        Log(id, "GC running by pass febwIdx = %d", static_cast<int>(b));
                        continue;
                    }
                    // The number of code words differs by route and front-end bandwidth, so c can
                    // be valid for one and past the end for another.
                    if (c >= m_paBiasProcessor->CodeWordCount(r, b)) {
                        Log(id, "Skip biasIdx(%d) for routeIdx(%d) febwIdx(%d)", c,
                            static_cast<int>(r), static_cast<int>(b));
                        continue;
                    }
                    GcTestCase tc{};
                    if (!GcTestCaseOn(t, r, l, b, &tc)) {
                        continue;
                    }
                    Log(id, "GC running band = %d", tc.band);
                    Log(id, "GC running route = %d", tc.compRoute);
                    for (uint32_t s = 0; s < et_lab::kSubBands; ++s) {
                        if (common.manualSubband[m_ratSel][s] == 0) {
                            continue;
                        }
                        Log(id, "GC running subbandIdx = %d", static_cast<int>(s));
                        settings.subbandIdx = static_cast<uint8_t>(s);
                        tc.subband = s;
                        uint8_t gain = 0;
                        // A failed lookup leaves the gain at 0 and the case is still measured.
                        tc.rfGain = GetETDataByRoute(tc.compRoute, b, s, l, &gain) ? gain : 0;
                        for (uint32_t w = 0; w < gc.gc_search_bw_count[b]; ++w) {
                            Log(id, "GC running bwCaseIdx = %d", static_cast<int>(w));
                            tc.bwEntry = w;
                            tc.bwIdx = ConvertBwMhzToIndex(gc.gc_search_bw[b][w]);
                            // The remainder maps the bandwidth index onto the six rows, so index 8
                            // uses row 2. A frequency of 0 means there is none to test at; the
                            // case is logged and its slots stay unmeasured.
                            tc.freqKhz = GcCaseFrequency(r, b, s, tc.bwIdx % kCbwRows, special);
                            if (tc.freqKhz == 0) {
                                LogInvalidGcCase(tc);
                                continue;
                            }
                            // Starts empty for each bandwidth entry and is shared by its patterns,
                            // so nothing noted at one bandwidth affects another.
                            std::vector<uint32_t> seen;
                            for (uint32_t p = 0; p < gc.gc_search_pattern_count; ++p) {
                                tc.patternEntry = p;
                                PaBiasSearchResult& record =
                                    Record(RecordKey{r, s, b, l, c, x, n, a});
                                // Patterns vary fastest: with three patterns, bandwidth entry 1
                                // and pattern entry 2 give case 5, which at trial 2 is slot 2 x 48
                                // + 5 = 101. Six bandwidths of eight patterns reach at most case
                                // 47, so a trial never runs into the next one's slots.
                                const uint32_t k = gc.gc_search_pattern_count * w + p;
                                MeasureGcTestCase(gc, tc, &settings, &seen,
                                                  &record.slots[t * et_lab_gc::kMostTestCases + k],
                                                  true);
                                // Set only after the measurement returns, so a record whose first
                                // case fails by an exception is not marked as measured.
                                record.is_measured = 1;
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
