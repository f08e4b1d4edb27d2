// The generation-6 Rx type-1 evaluation: every measured gain step of every frequency gives a
// path loss per antenna path (downlink power minus RSSI) keyed by its (eLNA, iLNA), and the
// LPM rows of the combinations the phone only measures in HPM are derived from the HPM/LPM
// difference of the reference combination (2, 1). A path loss is computed wide and
// range-tested before it is narrowed, so that no difference wraps into an accepted value.

#include <cstdint>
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
constexpr double kLsb = 0.03125;
constexpr uint8_t kScElnas = 9;
constexpr uint8_t kScIlnas = 3;
// The combination whose HPM/LPM difference every derived LPM row takes.
constexpr uint8_t kReferenceElna = 2;
constexpr uint8_t kReferenceIlna = 1;
// Generation 6 has one Rx attribute.
constexpr uint16_t kAttribute = 0;
constexpr const char* kPowerModeTitle[2] = {"[HPM]", "[LPM]"};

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
    if (eLna >= kScElnas || iLna >= kScIlnas) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("elnaIdx or ilnaIdx"),
                   "%s() elnaIdx = %d, ilnaIdx = %d is not allowed, failed", kSetScPathLoss, eLna,
                   iLna);
    }
    table->sc[{powerMode, freqIdx, eLna, iLna}] = value;
}

void CRxT1CalibrationDataUnit::EvaluateCalibrationResult(const RxScReport& report) {
    Log(m_logHandle, "%s() %s calUnit%d", kEvaluate, RatName(), m_unitIdx);
    Log(m_logHandle, "isBypassRxmCal = %d, isBypassRxdCal = %d", m_bypassRxmCal, m_bypassRxdCal);
    const bool offset = IsRxOffsetCalData();
    const bool bypass[2] = {m_bypassRxmCal, m_bypassRxdCal};
    const std::string sxList = JoinToString(m_sxIdxList, ", ");
    const std::string carkits = JoinToString(m_carkitList, ", ");
    const bool derive = m_calDataType == CAL_DATA_RX_TYPE1 && !Sources().IsLpmDerivationOff();
    const auto checkGain = [&](const ScGainStep& gain, const char* line, int step) {
        if (gain.b0 >= kScElnas || gain.b1 >= kScIlnas) {
            FailLogged(3000, ErrorDetailIndexOutOfRange("iLnaIdx or eLnaIdx"), line, kEvaluate,
                       step, gain.b0, gain.b1);
        }
    };
    for (size_t i = 0; i < m_freqKhzList.size(); ++i) {
        const auto freqIdx = static_cast<uint8_t>(i);
        LogNoHeader(m_logHandle,
                    "[Evaluate %s RX Type1 calibration result calUnit%d, Band: %d, Cal Idx: %d, Sx "
                    "Idx: (%s), Fe Idx = %d, isAnchor = %d, Freq%d: %d, Carkit: (%s)]",
                    RatName(), m_unitIdx, m_band, m_calIdx, sxList.c_str(), m_feIdx, offset ? 1 : 0,
                    static_cast<int>(i), m_freqKhzList[i], carkits.c_str());
        Log(m_logHandle,
            "Power Step, eLna, iLna, Frequency, DL Power,  RSSI_M,  RSSI_D, PathLoss_M, "
            "PathLoss_D");
        for (uint8_t mode = 0; mode < 2; ++mode) {
            Log(m_logHandle, "%10s", kPowerModeTitle[mode]);
            const uint32_t steps = Sources().GetScGainStepCount(offset, mode, kAttribute);
            for (uint32_t s = 0; s < steps; ++s) {
                const auto step = static_cast<uint8_t>(s);
                const int32_t dl =
                    Sources().GetScDlPowerByStep(offset, mode, step, m_calIdx, kAttribute);
                const int32_t rssi[2] = {GetScRssiValFromRpt(report, i, 0, mode, s),
                                         GetScRssiValFromRpt(report, i, 1, mode, s)};
                const int32_t loss[2] = {dl - rssi[0], dl - rssi[1]};
                const ScGainStep gain =
                    Sources().GetScGainByStep(offset, mode, step, kAttribute, true);
                checkGain(gain,
                          "%s() m_pCalibrationUnit->GetScGainByStep() failed, step = %d, "
                          "eLnaIdx = %d, iLnaIdx = %d,",
                          step);
                Log(m_logHandle, "%10d,%5d,%5d,%10d,%9.3f,%8.3f,%8.3f,%11.3f,%11.3f", step, gain.b0,
                    gain.b1, m_freqKhzList[i], dl * kLsb, rssi[0] * kLsb, rssi[1] * kLsb,
                    loss[0] * kLsb, loss[1] * kLsb);
                for (uint8_t path = 0; path < 2; ++path) {
                    if (!bypass[path]) {
                        SetScPathLoss(&m_pathLoss[path], mode, freqIdx, gain.b0, gain.b1,
                                      MeasuredPathLoss(dl, rssi[path], path));
                    }
                }
            }
        }
        if (derive) {
            // A bypassed path stores nothing, so it may hold no reference: its rows are logged
            // from what it holds (0 for none) rather than failing the unit's other path.
            const auto held = [&](uint8_t path, uint8_t mode, uint8_t eLna, uint8_t iLna) {
                if (!bypass[path]) {
                    return static_cast<int32_t>(
                        GetScPathLoss(m_pathLoss[path], mode, freqIdx, eLna, iLna));
                }
                const auto it = m_pathLoss[path].sc.find({mode, freqIdx, eLna, iLna});
                return it == m_pathLoss[path].sc.end() ? 0 : static_cast<int32_t>(it->second);
            };
            int32_t refHigh[2];
            int32_t refLow[2];
            for (uint8_t path = 0; path < 2; ++path) {
                refHigh[path] = held(path, 0, kReferenceElna, kReferenceIlna);
                refLow[path] = held(path, 1, kReferenceElna, kReferenceIlna);
            }
            Log(m_logHandle, "[LPM Derived]");
            const uint32_t derived = Sources().GetScLpmCalcStepCount(kAttribute);
            for (uint32_t k = 0; k < derived; ++k) {
                const ScGainStep gain =
                    Sources().GetScLpmCalcGainByStep(static_cast<uint8_t>(k), kAttribute);
                checkGain(gain,
                          "%s() m_pCalibrationUnit->GetScLpmCalcGainByStep() failed, "
                          "rxLpmStepIndex = %d, eLnaIdx = %d, iLnaIdx = %d,",
                          static_cast<int>(k));
                int32_t high[2];
                int32_t value[2];
                for (uint8_t path = 0; path < 2; ++path) {
                    high[path] = held(path, 0, gain.b0, gain.b1);
                    value[path] = high[path] - (refHigh[path] - refLow[path]);
                }
                const auto dB = [](int32_t v) { return v * kLsb; };
                Log(m_logHandle,
                    "%10d,%5d,%5d,%10d,%9s,%8s,%8s,%11.3f,%11.3f, PathLoss_M = H_M - (H2_M - "
                    "L2_M) = %.3f - (%.3f - %.3f), PathLoss_D = H_D - (H2_D - L2_D) = %.3f - "
                    "(%.3f - %.3f)",
                    static_cast<int>(k), gain.b0, gain.b1, m_freqKhzList[i], "*", "*", "*",
                    dB(value[0]), dB(value[1]), dB(high[0]), dB(refHigh[0]), dB(refLow[0]),
                    dB(high[1]), dB(refHigh[1]), dB(refLow[1]));
                for (uint8_t path = 0; path < 2; ++path) {
                    if (!bypass[path]) {
                        SetScPathLoss(&m_pathLoss[path], 1, freqIdx, gain.b0, gain.b1,
                                      StoredPathLoss(value[path], path));
                    }
                }
            }
        }
        Log(m_logHandle, "%s", std::string(148, '-').c_str());
    }
}

}  // namespace QUORCalibrationLibrary
