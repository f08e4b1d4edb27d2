// The generation-7 TAS Rx evaluation: the unit walks its attribute's TAS steps instead of the
// power modes, reads step k of each calibrated frequency's report at power-mode index 0, and
// stores every path loss under HPM keyed by the path's carkit (the main path by the first
// carkit of the unit, the diversity path by the second). A skipped frequency takes the golden
// path loss plus the calibrated-minus-golden offset of its references, for the paths whose
// carkit the unit calibrates at all.

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "fhc/interpolation_references.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kEvaluate =
    "QUORCalibrationLibrary::CTasRxCalibrationDataUnit::EvaluateCalibrationResultV9";
constexpr const char* kInterpolate =
    "QUORCalibrationLibrary::CTasRxCalibrationDataUnit::CalcInterpolation";
constexpr const char* kNoGolden = "No TAS golden data in INI file.";
constexpr uint8_t kNvIndexes = 9;  // a path with a higher NV index takes no part
constexpr double kLsb = 0.03125;
// Per path the line of a path left out; it names the verify index's default carkit.
constexpr const char* kAvoidLine[2] = {"%s() Avoid to cal Rxm default or dummy carkit %d",
                                       "%s() Avoid to cal Rxd default or dummy carkit %d"};

}  // namespace

void CTasRxCalibrationDataUnit::EvaluateCalibrationResultV9(const RxScReport& report) {
    Log(m_logHandle, "%s() %s calUnit%d", kEvaluate, RatName(), m_unitIdx);
    const bool bypass[2] = {m_bypassRxmCal, m_bypassRxdCal};
    const uint16_t attrIdx = AttributeIndex(kEvaluate);
    const std::vector<TasRxStep> steps = Sources().GetTasRxStepList(attrIdx);
    ForEachCalibratedFrequency(FrequencyFlags(), true, [&](size_t i, size_t r) {
        Log(m_logHandle, "calIdx = %d, attrIdx = %d.", m_calIdx, attrIdx);
        Log(m_logHandle,
            "Power Step, nvIdx_M, mLna_M, iLna_M, aeLna_M, nvIdx_D, mLna_D, iLna_D, "
            "aeLna_D, Frequency, DL Power,  RSSI_M,  RSSI_D, PathLoss_M, PathLoss_D");
        for (size_t k = 0; k < steps.size(); ++k) {
            const TasRxStep& step = steps[k];
            const int32_t dl =
                Sources().GetScDlPowerByStep(false, step.rxPowerMode, step.step, m_calIdx, attrIdx);
            // Step k of the report's first power mode holds list position k, whatever power
            // mode the list entry names.
            const int32_t rssi[2] = {GetScRssiValFromRpt(report, r, 0, 0, k),
                                     GetScRssiValFromRpt(report, r, 1, 0, k)};
            ScGainStep gain[2];
            for (uint8_t path = 0; path < 2; ++path) {
                gain[path] = Sources().GetScGainByStep(false, step.rxPowerMode, step.step, attrIdx,
                                                       path == 0);
            }
            Log(m_logHandle,
                "%10d,%8d,%7d,%7d,%8d,%8d,%7d,%7d,%8d,%10d,%9.3f,%8.3f,%8.3f,%11.3f,%11.3f",
                static_cast<int>(k), gain[0].nvIdx, gain[0].b0, gain[0].b1, gain[0].b2,
                gain[1].nvIdx, gain[1].b0, gain[1].b1, gain[1].b2, m_freqKhzList[i], dl * kLsb,
                rssi[0] * kLsb, rssi[1] * kLsb, (dl - rssi[0]) * kLsb, (dl - rssi[1]) * kLsb);
            for (uint8_t path = 0; path < 2; ++path) {
                if (bypass[path] || gain[path].nvIdx >= kNvIndexes) {
                    continue;
                }
                SetScPathLossV9(&m_pathLoss[path], 0, static_cast<uint8_t>(i), gain[path],
                                MeasuredPathLoss(dl, rssi[path], path),
                                PathCarkit(path, kEvaluate));
            }
        }
    });
}

void CTasRxCalibrationDataUnit::CalcInterpolation() {
    Log(m_logHandle, "%s() %s calUnit%d", kInterpolate, RatName(), m_unitIdx);
    const bool bypass[2] = {m_bypassRxmCal, m_bypassRxdCal};
    // A path on the verify index's default carkit or on the dummy one is not calibrated here.
    bool active[2] = {true, true};
    uint8_t carkit[2] = {0, 0};
    for (uint8_t path = 0; path < 2; ++path) {
        carkit[path] = PathCarkit(path, kInterpolate);
        if (SkippedCarkit(path, carkit[path], kInterpolate) != nullptr) {
            Log(m_logHandle, kAvoidLine[path], kInterpolate,
                *Sources().GetDefaultCarkit(path == 1, m_verifyIdx));
            active[path] = false;
        }
    }
    const uint16_t attrIdx = AttributeIndex(kInterpolate);
    const std::vector<TasRxStep> steps = Sources().GetTasRxStepList(attrIdx);
    ForEachInterpolationTarget(
        FrequencyFlags(), kInterpolate, true,
        [&](size_t n, const InterpolationTarget& target, const std::string& columns) {
            // Signed distances: a list out of order interpolates along its own frequencies.
            const double span = static_cast<double>(target.fB) - target.fA;
            const double along = static_cast<double>(target.fN) - target.fA;
            Log(m_logHandle, "calIdx = %d, attrIdx = %d.", m_calIdx, attrIdx);
            Log(m_logHandle, "%s", columns.c_str());
            for (size_t k = 0; k < steps.size(); ++k) {
                ScGainStep gain[2];
                InterpolatedPath paths[2];
                for (uint8_t path = 0; path < 2; ++path) {
                    gain[path] = Sources().GetScGainByStep(false, steps[k].rxPowerMode,
                                                           steps[k].step, attrIdx, path == 0);
                    if (gain[path].nvIdx >= kNvIndexes) {
                        continue;
                    }
                    if (!active[path]) {
                        // An inactive path is printed from zero inputs, nothing stored.
                        paths[path] = InterpolatedPath{};
                        paths[path].listed = true;
                        continue;
                    }
                    // The file holds no TAS golden data when a reference or the target lacks
                    // the carkit's value.
                    const auto read = [&](const RxPathLossTable& table, size_t position) {
                        const std::optional<ScPathLossEntryV9> entry =
                            GetScPathLossDataPtrV9(table, 0, static_cast<uint8_t>(position),
                                                   gain[path].nvIdx, carkit[path]);
                        if (!entry) {
                            FailLogged(2002, kNoGolden, "%s() %s", kInterpolate, kNoGolden);
                        }
                        return static_cast<float>(entry->pathLoss * kLsb);
                    };
                    const RxPathLossTable& golden = m_goldenPathLoss[path];
                    paths[path] = InterpolatePath(read(golden, target.a), read(golden, target.b),
                                                  read(golden, n), read(m_pathLoss[path], target.a),
                                                  read(m_pathLoss[path], target.b), span, along);
                }
                Log(m_logHandle, "%s",
                    InterpolationRow(static_cast<int>(k), gain, target.fN, target.fA, target.fB,
                                     paths)
                        .c_str());
                for (uint8_t path = 0; path < 2; ++path) {
                    if (!active[path] || bypass[path] || gain[path].nvIdx >= kNvIndexes) {
                        continue;
                    }
                    SetScPathLossV9(&m_pathLoss[path], 0, static_cast<uint8_t>(n), gain[path],
                                    StoredPathLoss(paths[path].stored, path), carkit[path]);
                }
            }
        });
}

}  // namespace QUORCalibrationLibrary
