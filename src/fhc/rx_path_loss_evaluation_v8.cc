// The generation-6 Rx type-1 evaluation: every measured gain step of every frequency gives a
// path loss per antenna path (downlink power minus RSSI) keyed by its (eLNA, iLNA), and the
// LPM rows of the combinations the phone only measures in HPM are derived from the HPM/LPM
// difference of the reference combination (2, 1). A path loss is computed wide and
// range-tested before it is narrowed, so that no difference wraps into an accepted value.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "fhc/calibration_data_unit.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kEvaluate =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::EvaluateCalibrationResult";
constexpr const char* kRssiLookup =
    "QUORCalibrationLibrary::CRxCalibrationDataUnit::GetScRssiValFromRpt";
constexpr const char* kSetScPathLoss =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::SetScPathLoss";

}  // namespace

int16_t CRxCalibrationDataUnit::GetScRssiValFromRpt(const RxScReport& report, size_t freqIdx,
                                                    size_t antPath, size_t powerModeIdx,
                                                    size_t stepIdx) const {
    const auto& groups = report.rssiGroups;
    if (freqIdx >= groups.size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("freqIdx"), "%s() freqIdx = %d >= %d, failed",
                   kRssiLookup, static_cast<int>(freqIdx), static_cast<int>(groups.size()));
    }
    const auto& paths = groups[freqIdx];
    if (antPath >= paths.size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("antPath"),
                   "%s() freqIdx = %d, antPath = %d >= %d, failed", kRssiLookup,
                   static_cast<int>(freqIdx), static_cast<int>(antPath),
                   static_cast<int>(paths.size()));
    }
    const auto& modes = paths[antPath];
    if (powerModeIdx >= modes.size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("powerModeIdx"),
                   "%s() freqIdx = %d, antPath = %d, powerModeIdx = %d >= %d, failed", kRssiLookup,
                   static_cast<int>(freqIdx), static_cast<int>(antPath),
                   static_cast<int>(powerModeIdx), static_cast<int>(modes.size()));
    }
    const std::vector<int16_t>& steps = modes[powerModeIdx];
    if (stepIdx >= steps.size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"),
                   "%s() freqIdx = %d, antPath = %d, powerModeIdx = %d, stepIdx %d >= %d, failed",
                   kRssiLookup, static_cast<int>(freqIdx), static_cast<int>(antPath),
                   static_cast<int>(powerModeIdx), static_cast<int>(stepIdx),
                   static_cast<int>(steps.size()));
    }
    return steps[stepIdx];
}

void CRxT1CalibrationDataUnit::SetScPathLoss(RxPathLossTable* table, uint8_t powerMode,
                                             uint8_t freqIdx, uint8_t eLna, uint8_t iLna,
                                             int16_t value) const {
    if (eLna >= kMmrfRxScElnas || iLna >= kMmrfRxIlnas) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("elnaIdx or ilnaIdx"),
                   "%s() elnaIdx = %d, ilnaIdx = %d is not allowed, failed", kSetScPathLoss, eLna,
                   iLna);
    }
    // Mends a slot outside the unit's tables being stored where no frequency or power mode
    // reads it: every caller stores positions of the unit's own list.
    const auto count = static_cast<int>(m_freqKhzList.size());
    if (freqIdx >= count) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("freqArrIdx"),
                   "%s() freqArrIdx = %d >= pathLoss.size() = %d, unexpected condition",
                   kSetScPathLoss, freqIdx, count);
    }
    if (powerMode >= kRxPowerModeCount) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("pwrModeIdx"),
                   "%s() pwrModeIdx = %d >= pathLoss[freqArrIdx:%d].size() = %d, unexpected "
                   "condition",
                   kSetScPathLoss, powerMode, freqIdx, static_cast<int>(kRxPowerModeCount));
    }
    table->sc[{powerMode, freqIdx, eLna, iLna}] = value;
    table->stored = true;
}

void CRxT1CalibrationDataUnit::EvaluateCalibrationResult(const RxScReport& report) {
    Log(m_logHandle, "%s() %s calUnit%d", kEvaluate, RatName(), m_unitIdx);
    Log(m_logHandle, "isBypassRxmCal = %d, isBypassRxdCal = %d", m_bypassRxmCal, m_bypassRxdCal);
    const ScEvaluationForm form{kEvaluate, "iLnaIdx or eLnaIdx", "iLnaIdx or eLnaIdx", -1};
    const std::string sxList = JoinToString(m_sxIdxList, ", ");
    const std::string carkits = JoinToString(m_carkitList, ", ");
    const bool derive = m_calDataType == CAL_DATA_RX_TYPE1 && !Sources().IsLpmDerivationOff();
    for (size_t i = 0; i < m_freqKhzList.size(); ++i) {
        const auto freqIdx = static_cast<uint8_t>(i);
        LogNoHeader(m_logHandle,
                    "[Evaluate %s RX Type1 calibration result calUnit%d, Band: %d, Cal Idx: %d, Sx "
                    "Idx: (%s), Fe Idx = %d, isAnchor = %d, Freq%d: %d, Carkit: (%s)]",
                    RatName(), m_unitIdx, m_band, m_calIdx, sxList.c_str(), m_feIdx,
                    IsRxOffsetCalData() ? 1 : 0, static_cast<int>(i), m_freqKhzList[i],
                    carkits.c_str());
        Log(m_logHandle,
            "Power Step, eLna, iLna, Frequency, DL Power,  RSSI_M,  RSSI_D, PathLoss_M, "
            "PathLoss_D");
        const ScStore store = [&](uint8_t path, uint8_t mode, const ScGainStep& gain,
                                  int16_t value) {
            SetScPathLoss(&m_pathLoss[path], mode, freqIdx, gain.b0, gain.b1, value);
        };
        EvaluateScFrequency(
            form, report, i, derive,
            [&](uint8_t path, uint8_t mode, uint8_t eLna, uint8_t iLna) {
                return FindPathLoss(m_pathLoss[path].sc,
                                    std::array<uint8_t, 4>{mode, freqIdx, eLna, iLna});
            },
            store);
        Log(m_logHandle, "%s", std::string(148, '-').c_str());
    }
}

}  // namespace QUORCalibrationLibrary
