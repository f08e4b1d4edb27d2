// The measuring half of the ET lab GC search: per trial the GC codes go into the phone's ET
// calibration start, the phone calibrates, and every test case is delay-searched, transmitted
// and measured into its slot.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "lab/et_lab/mmrf_et_lab_gc_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint16_t kLabToolUsage = 9;
constexpr int kCbwRows = 6;

}  // namespace

void CMmrfEtLabTuningGCV7::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningGCV7::StartCalibration()");
    Owner().CheckIfUserTerminate();
    const EtLabGCSetting& gc = *m_ETLabGCSetting[m_ratSel];
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    ETLabDelaySetting& delay = m_ETLabDelaySetting[m_ratSel];
    delay.manualBWNum = 1;
    delay.manualRBCaseNum = 1;
    GcSettings settings{};
    settings.isGcSearch = 1;
    if (!InitStartCommandParameter()) {
        Fail(3000, "Tool - Tool flow exception, please contact tool owner");
    }
    m_etResultByte = 0;
    for (uint32_t t = 0; t < gc.trial_number; ++t) {
        Owner().CheckIfUserTerminate();
        settings.gcIdx = static_cast<uint8_t>(t);
        SetTrialGc(gc, t, false);
        if (!StartEtCalibration() || !GetETAllData()) {
            Fail(3000, "Tool - Tool flow exception, please contact tool owner");
        }
        if (t == 0) {
            GetEtLabTuningParameter();
            FilterEtLabTuningParameter();
        }
        for (uint32_t i = 0; i < common.manualCompRouteNum[m_ratSel]; ++i) {
            for (uint32_t l = 0; l < et_lab::kLuts; ++l) {
                if (!SearchesLut(l)) {
                    continue;
                }
                for (uint32_t f = 0; f < et_lab::kFrontEndBws; ++f) {
                    if (m_FEBWFlag[f] == 0) {
                        continue;
                    }
                    Owner().CheckIfUserTerminate();
                    m_curLutIdx = l;
                    settings.routeIdx = static_cast<uint8_t>(i);
                    settings.lutIdx = static_cast<uint8_t>(l);
                    bool special[kCbwRows] = {};
                    TestCase tc{};
                    if (!GcTestCaseOn(t, i, l, f, &tc)) {
                        continue;
                    }
                    GetEtVoltageSetting(l, f, tc.band, tc.compRoute, &tc.vpaMax, &tc.vpaMin,
                                        &tc.vcc1);
                    for (uint32_t s = 0; s < et_lab::kSubBands; ++s) {
                        if (common.manualSubband[m_ratSel][s] == 0) {
                            continue;
                        }
                        settings.subbandIdx = static_cast<uint8_t>(s);
                        tc.subband = s;
                        uint8_t byte = 0;
                        if (GetETDataByRoute(tc.compRoute, f, s, l, &byte)) {
                            m_etResultByte = byte;
                        }
                        tc.rfGain = m_etResultByte;
                        for (uint32_t e = 0; e < gc.gc_search_bw_count[f]; ++e) {
                            tc.bwEntry = e;
                            tc.bwIdx = ConvertBwMhzToIndex(gc.gc_search_bw[f][e]);
                            const uint32_t c = tc.bwIdx % kCbwRows;
                            tc.freqKhz = GcCaseFrequency(i, f, s, c, special);
                            if (tc.freqKhz == 0) {
                                LogInvalidGcCase(tc);
                                continue;
                            }
                            std::vector<uint32_t> seen;
                            for (uint32_t p = 0; p < gc.gc_search_pattern_count; ++p) {
                                tc.patternEntry = p;
                                MeasureTestCase(tc, &settings, &seen);
                            }
                        }
                    }
                }
            }
        }
    }
    SetMmrfToolUsage(m_ratIndex, kLabToolUsage);
}

void CMmrfEtLabTuningGCV7::MeasureTestCase(const TestCase& tc, GcSettings* settings,
                                           std::vector<uint32_t>* seen) {
    const EtLabGCSetting& gc = *m_ETLabGCSetting[m_ratSel];
    GCSearchResult& record = Record(tc.lut, tc.routeIdx, tc.subband, tc.febw);
    const uint32_t x = gc.gc_search_pattern_count * tc.bwEntry + tc.patternEntry;
    GCSearchSlot& slot = record.slots[tc.trial * et_lab_gc::kMostTestCases + x];
    MeasureGcTestCase(gc, tc, settings, seen, &slot, false);
    record.is_measured = 1;
    slot.vpa_max = tc.vpaMax;
    slot.vpa_min = tc.vpaMin;
    slot.vcc1 = tc.vcc1;
}

}  // namespace QUORCalibrationLibrary
