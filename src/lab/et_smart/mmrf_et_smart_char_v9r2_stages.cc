// The staged run of the V9r2 ET smart characterisation: band by band the initial group-delay
// search, the GC search (its stage body in the tuning file), the final group-delay search and
// the VPA LUT temperature compensation, each with its stage report, and the phone's
// smart-characterisation mode around the searches and around the temperature run. Every way out of
// a stage finishes the band's report, closes the search files and switches the mode off, so a
// failure never leaves the phone in its characterisation mode.

#include <functional>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_dpd_v9_rules.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "target/mmrf_etdpd_capability_items.h"

namespace QUORCalibrationLibrary {

namespace {

// The waveform pattern sets: characterisation for the searches, calibration for the
// temperature run.
constexpr uint32_t kCalibrationPatternSet = 0;
constexpr uint32_t kCharacterisationPatternSet = 1;
// The multi-mode RF word of support_query_dpd_download_pattern_ver.
constexpr size_t kMmrfPatternVersionItem = kMmrfItemDpdDownloadPatternVersion;

}  // namespace

void CMmrfEtSmartCharV9r2::BeginStage(uint32_t stage, size_t bandIdx) {
    m_currBandIdx = bandIdx;
    m_bandGcResult = kUndecided;
    SetStage(stage);
    const bool temperature = stage >= 3;
    m_currSetDataInfo = DataInfo(temperature ? kTempCompSet : kSmartCharSet);
    m_currGetDataInfo = DataInfo(temperature ? kTempCompGet : kSmartCharGet);
    if (stage == 0) {
        m_currCalTimeout = m_groupDelay.initialCalTimeout;
    } else if (stage == 2) {
        m_currCalTimeout = m_groupDelay.finalCalTimeout;
    } else if (temperature) {
        m_currCalTimeout = m_vpaLutTempCompTimeout;
    }
}

void CMmrfEtSmartCharV9r2::DownloadPattern(uint32_t set) {
    if (!m_setPatternData) {
        return;
    }
    S_MMRF_UE_CAPABILITY mmrf{};
    Owner().GetMmrfUeCapability(&mmrf);
    SetPatternData(DpdV9PatternVersion(mmrf.items[kMmrfPatternVersionItem]), set);
}

void CMmrfEtSmartCharV9r2::RunBandStage(uint32_t stage, const std::function<bool(size_t)>& skip,
                                        const std::function<void(size_t)>& body) {
    bool reportOpen = false;
    try {
        for (size_t b = 0; b < m_testBands.size(); ++b) {
            if (skip(b)) {
                continue;
            }
            OpenStageReportFile(stage, static_cast<uint32_t>(b));
            reportOpen = true;
            body(b);
            reportOpen = false;
            WriteGcOptimalResult();
        }
    } catch (...) {
        if (reportOpen) {
            WriteGcOptimalResult();
        }
        CloseSmartCharReports();
        throw;
    }
    CloseSmartCharReports();
}

void CMmrfEtSmartCharV9r2::RunDelayStage(bool initial) {
    const uint32_t id = GetHandleId();
    const uint32_t stage = initial ? 0 : 2;
    CreateGroupDelaySearchReport(initial);
    const auto skip = [&](size_t b) {
        Owner().CheckIfUserTerminate();
        if (!initial && m_testBands[b].gcSearchResult == 0) {
            Log(id, "Skip %s%d final group delay search", m_bandPrefix, m_testBands[b].band);
            return true;
        }
        return false;
    };
    RunBandStage(stage, skip, [&](size_t b) {
        const int band = m_testBands[b].band;
        Log(id,
            initial ? "==== %s%d Initial group delay search ===="
                    : "==== %s%d Final group delay search ====",
            m_bandPrefix, band);
        BeginStage(stage, b);
        if (!GroupDelaySearch(b, initial)) {
            FailLogged(3000, EtText("%s band(%d) group delay search failed", m_ratName, band),
                       "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::StartCalibration");
        }
    });
}

void CMmrfEtSmartCharV9r2::RunTemperatureStage() {
    const uint32_t id = GetHandleId();
    // One run covers one temperature: the high one when both are asked for.
    const bool high = m_tuningItems.vpaLutTempCompHt;
    for (size_t b = 0; b < m_testBands.size(); ++b) {
        Owner().CheckIfUserTerminate();
        Log(id, "==== %s%d VPA LUT temperature compensation ====", m_bandPrefix,
            m_testBands[b].band);
        BeginStage(high ? 3 : 4, b);
        Log(id, high ? "==== High temperature ====" : "==== Low temperature ====");
        if (!VpaLutTempComp(b)) {
            FailLogged(3000,
                       EtText("%s band(%d) VPA LUT temperature compensation failed", m_ratName,
                              m_testBands[b].band),
                       "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::StartCalibration");
        }
    }
}

void CMmrfEtSmartCharV9r2::StartCalibration() {
    Run("StartCalibration", [&] {
        Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::StartCalibration()");
        if (AnySearch()) {
            EtSmartCharInit();
            try {
                DownloadPattern(kCharacterisationPatternSet);
                if (m_tuningItems.initialGroupDelaySearch) {
                    RunDelayStage(true);
                }
                if (m_tuningItems.gcSearch || m_tuningItems.factoryGcSearch) {
                    RunGcStage();
                }
                if (m_tuningItems.finalGroupDelaySearch) {
                    RunDelayStage(false);
                }
            } catch (...) {
                EtSmartCharDeinit();
                throw;
            }
            EtSmartCharDeinit();
        }
        if (TempCompOn()) {
            EtSmartCharInit();
            try {
                DownloadPattern(kCalibrationPatternSet);
                RunTemperatureStage();
            } catch (...) {
                EtSmartCharDeinit();
                throw;
            }
            EtSmartCharDeinit();
        }
    });
}

}  // namespace QUORCalibrationLibrary
