// The Rx type-2 data unit's tables and its generation-6 evaluation: each SC path's steps and
// each GBG path's steps of every frequency give a path loss per antenna path (downlink power
// minus RSSI, computed wide), and the LPM rows the phone measures in HPM only are derived from
// the HPM/LPM difference of SC (2, 1), respectively GBG (4, iLNA0, iLNA1) of the same path.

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

constexpr const char* kClass = "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::";
constexpr double kLsb = 0.03125;
constexpr uint8_t kT2Paths = 2;       // MMTST_MAX_RX_T2_GBG_PATH_NUM
constexpr uint8_t kT2PowerModes = 2;  // MMTST_RX_PWR_MODE_NUM
constexpr uint8_t kGbgReferenceElna = 4;
constexpr const char* kPowerModeTitle[2] = {"[HPM]", "[LPM]"};

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

// The tables span the unit's frequency list, both power modes and both paths of a kind
// ("partialOnPath" for SC, "gbgPath" for GBG): a slot beyond them is logged and served by no
// value, which the getters turn into a null-data failure and the setters into an index
// failure naming `refused`.
bool SlotServed(uint32_t logHandle, const std::string& name, const char* pathName,
                size_t frequencies, uint8_t freqIdx, uint8_t powerMode, uint8_t path,
                const char** refused = nullptr) {
    const auto count = static_cast<int>(frequencies);
    const auto refuse = [&](const char* index) {
        if (refused != nullptr) {
            *refused = index;
        }
        return false;
    };
    if (freqIdx >= count) {
        LogError(logHandle, "%s() freqArrIdx = %d >= pathLoss.size() = %d, unexpected condition",
                 name.c_str(), freqIdx, count);
        return refuse("freqArrIdx");
    }
    if (powerMode >= kT2PowerModes) {
        LogError(logHandle,
                 "%s() pwrModeIdx = %d >= pathLoss[freqArrIdx:%d].size() = %d, unexpected "
                 "condition",
                 name.c_str(), powerMode, freqIdx, kT2PowerModes);
        return refuse("pwrModeIdx");
    }
    if (path >= kT2Paths) {
        if (std::string(pathName) == "gbgPath") {
            LogError(logHandle,
                     "%s() gbgPath = %d >= pathLoss[freqArrIdx:%d][pwrModeIdx:%d].size() = %d, "
                     "unexpected condition",
                     name.c_str(), path, freqIdx, powerMode, kT2Paths);
        } else {
            LogError(logHandle,
                     "%s() partialOnPath = %d >= pathLoss[freqArrIdx:%d][pwrModeIdx:%d].size() = "
                     "%d, unexpected condition",
                     name.c_str(), path, freqIdx, powerMode, kT2Paths);
        }
        return refuse(pathName);
    }
    return true;
}

}  // namespace

RxT2PathLossTable CRxT2CalibrationDataUnit::GetScPathLossTableCopy(uint8_t path) const {
    return m_pathLoss[path == 1 ? 1 : 0];
}

RxT2PathLossTable CRxT2CalibrationDataUnit::GetGbgPathLossTableCopy(uint8_t path) const {
    return m_pathLoss[path == 1 ? 1 : 0];
}

int16_t CRxT2CalibrationDataUnit::GetScPathLoss(const RxT2PathLossTable& table, uint8_t powerMode,
                                                uint8_t freqIdx, uint8_t t2Path, uint8_t eLna,
                                                uint8_t iLna) const {
    const std::string name = Qualified("GetScPathLoss");
    if (eLna >= kMmrfRxScElnas || iLna >= kMmrfRxIlnas) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("elnaIdx or ilnaIdx"),
                   "%s() elnaIdx = %d, ilnaIdx = %d is not allowed, failed", name.c_str(), eLna,
                   iLna);
    }
    const auto it = SlotServed(m_logHandle, name, "partialOnPath", m_freqKhzList.size(), freqIdx,
                               powerMode, t2Path)
                        ? table.sc.find({powerMode, freqIdx, t2Path, eLna, iLna})
                        : table.sc.end();
    if (it == table.sc.end()) {
        FailLogged(3000, ErrorDetailNullPointer("dataPtr"), "%s() GetScPathLossDataPtr() failed",
                   name.c_str());
    }
    return it->second;
}

int16_t CRxT2CalibrationDataUnit::GetGbgPathLoss(const RxT2PathLossTable& table, uint8_t powerMode,
                                                 uint8_t freqIdx, uint8_t t2Path, uint8_t eLna,
                                                 uint8_t iLna0, uint8_t iLna1) const {
    const std::string name = Qualified("GetGbgPathLoss");
    if (eLna >= kMmrfRxGbgElnas || iLna0 >= kMmrfRxIlnas || iLna1 >= kMmrfRxIlnas) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("elnaIdx or ilnaP0Idx or ilnaP1Idx"),
                   "%s() elnaIdx = %d, ilnaP0Idx = %d, ilnaP1Idx = %d is not allowed, failed",
                   name.c_str(), eLna, iLna0, iLna1);
    }
    const auto it =
        SlotServed(m_logHandle, name, "gbgPath", m_freqKhzList.size(), freqIdx, powerMode, t2Path)
            ? table.gbg.find({powerMode, freqIdx, t2Path, eLna, iLna0, iLna1})
            : table.gbg.end();
    if (it == table.gbg.end()) {
        FailLogged(3000, ErrorDetailNullPointer("dataPtr"), "%s() GetGbgPathLossDataPtr() failed",
                   name.c_str());
    }
    return it->second;
}

void CRxT2CalibrationDataUnit::SetScPathLoss(RxT2PathLossTable* table, uint8_t powerMode,
                                             uint8_t freqIdx, uint8_t t2Path, uint8_t eLna,
                                             uint8_t iLna, int16_t value) const {
    const std::string name = Qualified("SetScPathLoss");
    if (eLna >= kMmrfRxScElnas || iLna >= kMmrfRxIlnas) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("elnaIdx or ilnaIdx"),
                   "%s() elnaIdx = %d, ilnaIdx = %d is not allowed, failed", name.c_str(), eLna,
                   iLna);
    }
    // Mends a set outside the tables failing as if data were missing: it names the index.
    const char* refused = nullptr;
    if (!SlotServed(m_logHandle, name, "partialOnPath", m_freqKhzList.size(), freqIdx, powerMode,
                    t2Path, &refused)) {
        FailLogged(3000, ErrorDetailIndexOutOfRange(refused), "%s() GetScPathLossDataPtr() failed",
                   name.c_str());
    }
    table->sc[{powerMode, freqIdx, t2Path, eLna, iLna}] = value;
    table->stored = true;
}

void CRxT2CalibrationDataUnit::SetGbgPathLoss(RxT2PathLossTable* table, uint8_t powerMode,
                                              uint8_t freqIdx, uint8_t t2Path, uint8_t eLna,
                                              uint8_t iLna0, uint8_t iLna1, int16_t value) const {
    const std::string name = Qualified("SetGbgPathLoss");
    if (eLna >= kMmrfRxGbgElnas || iLna0 >= kMmrfRxIlnas || iLna1 >= kMmrfRxIlnas) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("elnaIdx or ilnaP0Idx or ilnaP1Idx"),
                   "%s() elnaIdx = %d, ilnaP0Idx = %d, ilnaP1Idx = %d is not allowed, failed",
                   name.c_str(), eLna, iLna0, iLna1);
    }
    const char* refused = nullptr;
    if (!SlotServed(m_logHandle, name, "gbgPath", m_freqKhzList.size(), freqIdx, powerMode,
                    t2Path, &refused)) {
        FailLogged(3000, ErrorDetailIndexOutOfRange(refused), "%s() GetGbgPathLossDataPtr() failed",
                   name.c_str());
    }
    table->gbg[{powerMode, freqIdx, t2Path, eLna, iLna0, iLna1}] = value;
    table->stored = true;
}

int16_t CRxT2CalibrationDataUnit::GetGbgRssiValFromRpt(const RxType2Report& report, size_t freqIdx,
                                                       size_t antPath, size_t gbgPath,
                                                       size_t powerModeIdx, size_t stepIdx) const {
    const std::string name = Qualified("GetGbgRssiValFromRpt");
    const auto& groups = report.gbgRssi.rssiGroups;
    const auto i = [](size_t value) { return static_cast<int>(value); };
    if (freqIdx >= groups.size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("freqIdx"), "%s() freqIdx = %d >= %d, failed",
                   name.c_str(), i(freqIdx), i(groups.size()));
    }
    const auto& paths = groups[freqIdx];
    if (antPath >= paths.size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("antPath"),
                   "%s() freqIdx = %d, antPath = %d >= %d, failed", name.c_str(), i(freqIdx),
                   i(antPath), i(paths.size()));
    }
    if (gbgPath >= paths[antPath].size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("gbgPath"),
                   "%s() freqIdx = %d, antPath = %d, gbgPath = %d >= %d, failed", name.c_str(),
                   i(freqIdx), i(antPath), i(gbgPath), i(paths[antPath].size()));
    }
    const auto& modes = paths[antPath][gbgPath];
    if (powerModeIdx >= modes.size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("powerModeIdx"),
                   "%s() freqIdx = %d, antPath = %d, gbgPath = %d, powerModeIdx = %d >= %d, failed",
                   name.c_str(), i(freqIdx), i(antPath), i(gbgPath), i(powerModeIdx),
                   i(modes.size()));
    }
    if (stepIdx >= modes[powerModeIdx].size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"),
                   "%s() freqIdx = %d, antPath = %d, gbgPath = %d, powerModeIdx = %d, stepIdx %d "
                   ">= %d, failed",
                   name.c_str(), i(freqIdx), i(antPath), i(gbgPath), i(powerModeIdx), i(stepIdx),
                   i(modes[powerModeIdx].size()));
    }
    return modes[powerModeIdx][stepIdx];
}

void CRxT2CalibrationDataUnit::EvaluateCalibrationResult(const RxType2Report& report) {
    Log(m_logHandle, "%s() %s calUnit%d", Qualified("EvaluateCalibrationResult").c_str(), RatName(),
        m_unitIdx);
    EvaluateRxScRouteCalibrationResult(report);
    EvaluateRxType2GbgPathCalibrationResult(report);
}

void CRxT2CalibrationDataUnit::EvaluateRxScRouteCalibrationResult(const RxType2Report& report) {
    const std::string name = Qualified("EvaluateRxScRouteCalibrationResult");
    Log(m_logHandle, "CRxT2CalibrationDataUnit::EvaluateRxScRouteCalibrationResult () %s",
        RatName());
    Log(m_logHandle, "isBypassRxmCal = %d, isBypassRxdCal = %d", m_bypassRxmCal, m_bypassRxdCal);
    const std::string sxList = JoinToString(m_sxIdxList, ", ");
    const std::string carkits = JoinToString(m_carkitList, ", ");
    const bool derive = m_calDataType == CAL_DATA_RX_TYPE2 && !Sources().IsLpmDerivationOff();
    for (uint8_t p = 0; p < kT2Paths; ++p) {
        const RxScReport& sc = p == 0 ? report.scPath0Rssi : report.scPath1Rssi;
        const ScEvaluationForm form{name.c_str(), "ilnaIdx or elnaIdxW", "ilnaIdx or elnaIdx", p};
        for (size_t i = 0; i < m_freqKhzList.size(); ++i) {
            const auto freqIdx = static_cast<uint8_t>(i);
            LogNoHeader(m_logHandle,
                        "[Evaluate %s RX Type2 SC Path%d calibration result calUnit%d, Band: %d, "
                        "Cal Idx: %d, Sx Idx: (%s), Fe Idx = %d, isAnchor = %d, Freq%d: %d, "
                        "Carkit: (%s)]",
                        RatName(), p, m_unitIdx, m_band, m_calIdx, sxList.c_str(), m_feIdx,
                        IsRxOffsetCalData() ? 1 : 0, static_cast<int>(i), m_freqKhzList[i],
                        carkits.c_str());
            Log(m_logHandle,
                "Power Step, eLna, iLna, Frequency, Path, DL Power,  RSSI_M,  RSSI_D, "
                "PathLoss_M, PathLoss_D");
            const ScStore store = [&](uint8_t path, uint8_t mode, const ScGainStep& gain,
                                      int16_t value) {
                SetScPathLoss(&m_pathLoss[path], mode, freqIdx, p, gain.b0, gain.b1, value);
            };
            EvaluateScFrequency(
                form, sc, i, derive,
                [&](uint8_t path, uint8_t mode, uint8_t eLna, uint8_t iLna) {
                    return FindPathLoss(m_pathLoss[path].sc,
                                        std::array<uint8_t, 5>{mode, freqIdx, p, eLna, iLna});
                },
                store);
            Log(m_logHandle, "%s", std::string(148, '-').c_str());
        }
    }
}

void CRxT2CalibrationDataUnit::EvaluateRxType2GbgPathCalibrationResult(
    const RxType2Report& report) {
    const std::string name = Qualified("EvaluateRxType2GbgPathCalibrationResult");
    Log(m_logHandle, "CRxT2CalibrationDataUnit::EvaluateRxT2GbgPathCalibrationResult () %s",
        RatName());
    Log(m_logHandle, "isBypassRxmCal = %d, isBypassRxdCal = %d", m_bypassRxmCal, m_bypassRxdCal);
    const bool offset = IsRxOffsetCalData();
    const bool bypass[2] = {m_bypassRxmCal, m_bypassRxdCal};
    const std::string sxList = JoinToString(m_sxIdxList, ", ");
    const std::string carkits = JoinToString(m_carkitList, ", ");
    const bool derive = m_calDataType == CAL_DATA_RX_TYPE2 && !Sources().IsLpmDerivationOff();
    const auto checkGain = [&](const GbgGainStep& gain, const char* line, int step) {
        if (gain.eLna >= kMmrfRxGbgElnas || gain.i0Lna >= kMmrfRxIlnas ||
            gain.i1Lna >= kMmrfRxIlnas) {
            FailLogged(3000, ErrorDetailIndexOutOfRange("iLnaRx0Idx or iLnaRx1Idx or eLnaIdx"),
                       line, name.c_str(), step, gain.eLna, gain.i0Lna, gain.i1Lna);
        }
    };
    const char* gainLine[2] = {
        "%s() m_pCalibrationUnit->GetGbgGainByStep() failed, rxHpmStepIndex = %d, eLnaIdx = %d, "
        "iLnaRx0Idx = %d, iLnaRx1Idx = %d",
        "%s() m_pCalibrationUnit->GetGbgGainByStep() failed, rxLpmStepIndex = %d, eLnaIdx = %d, "
        "iLnaRx0Idx = %d, iLnaRx1Idx = %d"};
    for (size_t i = 0; i < m_freqKhzList.size(); ++i) {
        const auto freqIdx = static_cast<uint8_t>(i);
        LogNoHeader(m_logHandle,
                    "[Evaluate %s RX Type2 GBG calibration result calUnit%d, Band: %d, Cal Idx: "
                    "%d, Sx Idx: (%s), Fe Idx = %d, isAnchor = %d, Freq%d: %d, Carkit: (%s)]",
                    RatName(), m_unitIdx, m_band, m_calIdx, sxList.c_str(), m_feIdx, offset ? 1 : 0,
                    static_cast<int>(i), m_freqKhzList[i], carkits.c_str());
        Log(m_logHandle,
            "Power Step, eLna, iLna0, iLna1, Frequency, Path, DL Power,  RSSI_M,  RSSI_D, "
            "PathLoss_M, PathLoss_D");
        for (uint8_t mode = 0; mode < 2; ++mode) {
            Log(m_logHandle, "%10s", kPowerModeTitle[mode]);
            const uint32_t steps = Sources().GetGbgGainStepCount(offset, mode);
            for (uint8_t g = 0; g < kT2Paths; ++g) {
                Log(m_logHandle, "         @ Path %d", g);
                for (uint32_t s = 0; s < steps; ++s) {
                    const auto step = static_cast<uint8_t>(s);
                    const int32_t dl = Sources().GetGbgDlPowerByStep(offset, mode, step);
                    const int32_t rssi[2] = {GetGbgRssiValFromRpt(report, i, 0, g, mode, s),
                                             GetGbgRssiValFromRpt(report, i, 1, g, mode, s)};
                    const GbgGainStep gain = Sources().GetGbgGainByStep(offset, mode, step);
                    checkGain(gain, gainLine[mode], step);
                    Log(m_logHandle, "%10d,%5d,%6d,%6d,%10d,   P%d,%9.3f,%8.3f,%8.3f,%11.3f,%11.3f",
                        step, gain.eLna, gain.i0Lna, gain.i1Lna, m_freqKhzList[i], g, dl * kLsb,
                        rssi[0] * kLsb, rssi[1] * kLsb, (dl - rssi[0]) * kLsb,
                        (dl - rssi[1]) * kLsb);
                    for (uint8_t path = 0; path < 2; ++path) {
                        if (!bypass[path]) {
                            SetGbgPathLoss(&m_pathLoss[path], mode, freqIdx, g, gain.eLna,
                                           gain.i0Lna, gain.i1Lna,
                                           MeasuredPathLoss(dl, rssi[path], path));
                        }
                    }
                }
            }
        }
        if (derive) {
            Log(m_logHandle, "[LPM Derived]");
            const uint32_t derived = Sources().GetGbgLpmCalcStepCount();
            for (uint8_t g = 0; g < kT2Paths; ++g) {
                Log(m_logHandle, "         @ Path %d", g);
                for (uint32_t k = 0; k < derived; ++k) {
                    const GbgGainStep gain =
                        Sources().GetGbgLpmCalcGainByStep(static_cast<uint8_t>(k));
                    checkGain(gain,
                              "%s() m_pCalibrationUnit->GetGbgLpmCalcGainByStep() failed, "
                              "rxLpmStepIndex = %d, eLnaIdx = %d, iLnaRx0Idx = %d, iLnaRx1Idx = "
                              "%d",
                              static_cast<int>(k));
                    const auto held = [&](uint8_t path, uint8_t mode, uint8_t eLna) {
                        if (!bypass[path]) {
                            return static_cast<int32_t>(GetGbgPathLoss(
                                m_pathLoss[path], mode, freqIdx, g, eLna, gain.i0Lna, gain.i1Lna));
                        }
                        const auto it = m_pathLoss[path].gbg.find(
                            {mode, freqIdx, g, eLna, gain.i0Lna, gain.i1Lna});
                        return it == m_pathLoss[path].gbg.end() ? 0
                                                                : static_cast<int32_t>(it->second);
                    };
                    int32_t high[2];
                    int32_t refHigh[2];
                    int32_t refLow[2];
                    int32_t value[2];
                    for (uint8_t path = 0; path < 2; ++path) {
                        refHigh[path] = held(path, 0, kGbgReferenceElna);
                        refLow[path] = held(path, 1, kGbgReferenceElna);
                        high[path] = held(path, 0, gain.eLna);
                        value[path] = high[path] - (refHigh[path] - refLow[path]);
                    }
                    Log(m_logHandle,
                        "%10d,%5d,%6d,%6d,%10d,   P%d,%9s,%8s,%8s,%11.3f,%11.3f, PathLoss_M = H_M "
                        "- (H4_M - L4_M) = %.3f - (%.3f - %.3f), PathLoss_D = H_D - (H4_D - "
                        "L4_D) = %.3f - (%.3f - %.3f)",
                        static_cast<int>(k), gain.eLna, gain.i0Lna, gain.i1Lna, m_freqKhzList[i], g,
                        "*", "*", "*", value[0] * kLsb, value[1] * kLsb, high[0] * kLsb,
                        refHigh[0] * kLsb, refLow[0] * kLsb, high[1] * kLsb, refHigh[1] * kLsb,
                        refLow[1] * kLsb);
                    for (uint8_t path = 0; path < 2; ++path) {
                        if (!bypass[path]) {
                            SetGbgPathLoss(&m_pathLoss[path], 1, freqIdx, g, gain.eLna, gain.i0Lna,
                                           gain.i1Lna, StoredPathLoss(value[path], path));
                        }
                    }
                }
            }
        }
        Log(m_logHandle, "%s", std::string(148, '-').c_str());
    }
}

}  // namespace QUORCalibrationLibrary
