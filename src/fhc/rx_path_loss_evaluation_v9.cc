// The generation-7 Rx type-1 evaluation: every measured gain step of a calibrated frequency
// gives a path loss per antenna path (downlink power minus RSSI), LPM rows the phone only
// measures in HPM are derived from the step-6 difference, and a skipped frequency takes the
// golden path loss plus the calibrated-minus-golden offset interpolated between its nearest
// calibrated neighbours. Path losses are computed wide and range-tested before they are
// stored, so nothing wraps into a 16-bit value.

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "fhc/calibration_data_unit.h"
#include "fhc/interpolation_references.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kEvaluate =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::EvaluateCalibrationResultV9";
constexpr const char* kInterpolate =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::CalcInterpolation";
constexpr uint8_t kNvIndexes = 9;  // a path with a higher NV index takes no part
constexpr double kLsb = 0.03125;
constexpr const char* kPowerModeTitle[2] = {"[HPM]", "[LPM]"};

}  // namespace

// The LPM rows of the HPM steps above step 6: the HPM path loss less the step-6 difference
// between HPM and LPM at the same frequency, one row per step naming both paths. The row
// carries the frequency fields of its table and its values in the table's width.
void CRxT1CalibrationDataUnit::DeriveLpmRows(uint8_t freqIdx, uint16_t attrIdx,
                                             const std::string& frequencyFields,
                                             const char* valueField) {
    const bool bypass[2] = {m_bypassRxmCal, m_bypassRxdCal};
    Log(m_logHandle, "[LPM Derived]");
    // Mends every unit with a bypassed path failing here: a bypassed path stores nothing, so it
    // holds no reference; its rows are logged from what it holds (0 for none).
    const auto held = [&](uint8_t path, uint8_t mode, uint8_t nvIdx) -> int32_t {
        if (!bypass[path]) {
            return GetScPathLossV9(m_pathLoss[path], mode, freqIdx, nvIdx);
        }
        const std::optional<ScPathLossEntryV9> entry =
            GetScPathLossDataPtrV9(m_pathLoss[path], mode, freqIdx, nvIdx, -1);
        return entry ? entry->pathLoss : 0;
    };
    int32_t reference[2][2] = {};  // H2, L2 per path
    for (uint8_t path = 0; path < 2; ++path) {
        const bool main = path == 0;
        const ScGainStep h6 =
            Sources().GetScGainByStep(false, 0, kRxLpmDerivationStep, attrIdx, main);
        const ScGainStep l6 =
            Sources().GetScGainByStep(false, 1, kRxLpmDerivationStep, attrIdx, main);
        reference[path][0] = held(path, 0, h6.nvIdx);
        reference[path][1] = held(path, 1, l6.nvIdx);
    }
    const uint32_t hpmSteps = Sources().GetScGainStepCount(false, 0, attrIdx);
    for (uint32_t k = kRxLpmDerivationStep + 1; k < hpmSteps; ++k) {
        ScGainStep gain[2];
        int32_t hpm[2] = {};
        int32_t derived[2] = {};
        for (uint8_t path = 0; path < 2; ++path) {
            gain[path] =
                Sources().GetScGainByStep(false, 0, static_cast<uint8_t>(k), attrIdx, path == 0);
            if (gain[path].nvIdx < kNvIndexes) {
                hpm[path] = held(path, 0, gain[path].nvIdx);
            }
            derived[path] = hpm[path] - (reference[path][0] - reference[path][1]);
        }
        std::string row = PrintedText("%10d,%8d,%7d,%7d,%8d,%8d,%7d,%7d,%8d,", static_cast<int>(k),
                                      gain[0].nvIdx, gain[0].b0, gain[0].b1, gain[0].b2,
                                      gain[1].nvIdx, gain[1].b0, gain[1].b1, gain[1].b2) +
                          frequencyFields;
        for (uint8_t path = 0; path < 2; ++path) {
            row += gain[path].nvIdx < kNvIndexes ? PrintedText(valueField, derived[path] * kLsb)
                                                 : std::string(",          -");
        }
        if (gain[0].nvIdx < kNvIndexes) {
            row += PrintedText(", PathLoss_M = H_M - (H2_M - L2_M) = %.3f - (%.3f - %.3f)",
                               hpm[0] * kLsb, reference[0][0] * kLsb, reference[0][1] * kLsb);
        }
        if (gain[1].nvIdx < kNvIndexes) {
            row += PrintedText(", PathLoss_D = H_D - (H2_D - L2_D) = %.3f - (%.3f - %.3f)",
                               hpm[1] * kLsb, reference[1][0] * kLsb, reference[1][1] * kLsb);
        }
        Log(m_logHandle, "%s", row.c_str());
        for (uint8_t path = 0; path < 2; ++path) {
            if (gain[path].nvIdx >= kNvIndexes || bypass[path]) {
                continue;
            }
            // Mends a derived loss wrapping in 16 bits into a plausible one: range-tested.
            SetScPathLossV9(&m_pathLoss[path], 1, freqIdx, gain[path],
                            StoredPathLoss(derived[path], path));
        }
    }
}

void CRxT1CalibrationDataUnit::ForEachCalibratedFrequency(
    const std::vector<int8_t>& flags, bool tas,
    const std::function<void(size_t i, size_t r)>& evaluate) {
    const std::string route = JoinToString(m_sxIdxList, ", ");
    const std::string carkits = JoinToString(m_carkitList, ", ");
    LogInfo(m_logHandle,
            tas ? "   %s RX TAS result Band: %d, Cal Idx: %d, RF Route Idx: (%s), Fe Idx = %d, Fe "
                  "Lgp Idx = %d, Type = %s, Carkit: (%s)"
                : "   %s RX result Band: %d, Cal Idx: %d, RF Route Idx: (%s), Fe Idx = %d, Fe Lgp "
                  "Idx = %d, Type = %s, Carkit: (%s)",
            RatName(), m_band, m_calIdx, route.c_str(), m_feIdx, m_feLgpIdx,
            CalDataTypeName(m_calDataType), carkits.c_str());
    size_t r = 0;
    for (size_t i = 0; i < m_freqKhzList.size(); ++i) {
        LogNoHeader(m_logHandle,
                    tas ? "[Evaluate %s RX Type1 calibration result calUnit%d, Band: %d, Verify "
                          "Idx: %d, Cal Idx: %d, RF Route Idx: (%s), Fe Idx = %d, Fe Lgp Idx = %d, "
                          "type = %s, Freq%d: %d, carkit: (%s)]"
                        : "[Evaluate %s RX Type1 calibration result calUnit%d, Band: %d, Verify "
                          "Idx: %d, Cal Idx: %d, RF Route Idx: (%s), Fe Idx = %d, Fe Lgp Idx = %d, "
                          "type = %s, Freq%d: %d, Carkit: (%s)]",
                    RatName(), m_unitIdx, m_band, m_verifyIdx, m_calIdx, route.c_str(), m_feIdx,
                    m_feLgpIdx, CalDataTypeName(m_calDataType), static_cast<int>(i),
                    m_freqKhzList[i], carkits.c_str());
        // Mends a flag of 2 measured by the plan but skipped here, shifting every later
        // frequency onto its neighbour's report: any non-zero flag is calibrated.
        if (flags[i] == 0) {
            Log(m_logHandle, "This frequency is not calibrated.");
            continue;
        }
        evaluate(i, r);
        ++r;
    }
}

void CRxT1CalibrationDataUnit::ForEachInterpolationTarget(
    const std::vector<int8_t>& flags, const char* method, bool tas,
    const std::function<void(size_t n, const InterpolationTarget& target,
                             const std::string& columns)>& interpolate) {
    InterpolationReferences references(flags);
    const std::string columns = InterpolationColumnHeader(references.InitialB());
    const std::string route = JoinToString(m_sxIdxList, ", ");
    const std::string carkits = JoinToString(m_carkitList, ", ");
    for (size_t n = 0; n < m_freqKhzList.size(); ++n) {
        if (flags[n] != 0) {
            continue;
        }
        const InterpolationTarget target = references.Target(n, m_freqKhzList);
        switch (target.refusal) {
            case InterpolationTarget::Refusal::kAtListEnd:
                FailLogged(3000, method, "%s() failed. Cannot do interpolation at freq%d", method,
                           static_cast<int>(n));
            case InterpolationTarget::Refusal::kNoReferences:
                FailLogged(3000, method,
                           "%s() failed. Cannot do interpolation with ref freq%d and freq%d",
                           method, static_cast<int>(target.a), static_cast<int>(target.b));
            case InterpolationTarget::Refusal::kSameFrequency:
                FailLogged(3000, method,
                           "%s() failed. Cannot do interpolation with the same freq %d", method,
                           static_cast<int>(target.fA));
            case InterpolationTarget::Refusal::kNone:
                break;
        }
        LogNoHeader(m_logHandle,
                    tas ? "[Interpolate %s RX TAS calibration result calUnit%d, Band: %d, Verify "
                          "Idx: %d, Cal Idx: %d, RF Route Idx: (%s), Fe Idx = %d, Fe Lgp Idx = %d, "
                          "type = %s, Freq%d: %d, Carkit: (%s)]"
                        : "[Interpolate %s RX Type1 calibration result calUnit%d, Band: %d, Verify "
                          "Idx: %d, Cal Idx: %d, RF Route Idx: (%s), Fe Idx = %d, Fe Lgp Idx = %d, "
                          "type = %s, Freq%d: %d, Carkit: (%s)]",
                    RatName(), m_unitIdx, m_band, m_verifyIdx, m_calIdx, route.c_str(), m_feIdx,
                    m_feLgpIdx, CalDataTypeName(m_calDataType), static_cast<int>(n), target.fN,
                    carkits.c_str());
        interpolate(n, target, columns);
        Log(m_logHandle, "%s", std::string(148, '-').c_str());
    }
}

void CRxT1CalibrationDataUnit::EvaluateCalibrationResultV9(const RxScReport& report) {
    Log(m_logHandle, "%s() %s calUnit%d", kEvaluate, RatName(), m_unitIdx);
    Log(m_logHandle, "isBypassRxmCal = %d, isBypassRxdCal = %d", m_bypassRxmCal, m_bypassRxdCal);
    const bool anchor = IsRxOffsetCalData();
    const bool bypass[2] = {m_bypassRxmCal, m_bypassRxdCal};
    ForEachCalibratedFrequency(FrequencyFlags(), false, [&](size_t i, size_t r) {
        const uint16_t attrIdx = AttributeIndex(kEvaluate);
        Log(m_logHandle, "calIdx = %d, attrIdx = %d.", m_calIdx, attrIdx);
        Log(m_logHandle,
            "Power Step, nvIdx_M, mLna_M, iLna_M, aeLna_M, nvIdx_D, mLna_D, iLna_D, "
            "aeLna_D, Frequency, DL Power,  RSSI_M,  RSSI_D, PathLoss_M, PathLoss_D");
        const auto freqIdx = static_cast<uint8_t>(i);
        for (uint8_t mode = 0; mode < 2; ++mode) {
            Log(m_logHandle, "%10s", kPowerModeTitle[mode]);
            const uint32_t steps = Sources().GetScGainStepCount(anchor, mode, attrIdx);
            for (uint32_t s = 0; s < steps; ++s) {
                const auto step = static_cast<uint8_t>(s);
                const int32_t dl =
                    Sources().GetScDlPowerByStep(anchor, mode, step, m_calIdx, attrIdx);
                ScGainStep gain[2];
                int32_t rssi[2] = {};
                for (uint8_t path = 0; path < 2; ++path) {
                    gain[path] = Sources().GetScGainByStep(anchor, mode, step, attrIdx, path == 0);
                    if (r >= report.rssiGroups.size() ||
                        s >= report.rssiGroups[r][path][mode].size()) {
                        FailLogged(3000, ErrorDetailIndexOutOfRange("rssi"),
                                   "%s() no RSSI of report frequency %d, path %d, power mode %d, "
                                   "step %d",
                                   kEvaluate, static_cast<int>(r), path, mode, step);
                    }
                    rssi[path] = report.rssiGroups[r][path][mode][s];
                }
                const bool listed[2] = {gain[0].nvIdx < kNvIndexes, gain[1].nvIdx < kNvIndexes};
                std::string row =
                    PrintedText("%10d,%8d,%7d,%7d,%8d,%8d,%7d,%7d,%8d,%10d,%9.3f", step,
                                gain[0].nvIdx, gain[0].b0, gain[0].b1, gain[0].b2, gain[1].nvIdx,
                                gain[1].b0, gain[1].b1, gain[1].b2, m_freqKhzList[i], dl * kLsb);
                for (uint8_t path = 0; path < 2; ++path) {
                    row += listed[path] ? PrintedText(",%8.3f", rssi[path] * kLsb)
                                        : std::string(",       -");
                }
                for (uint8_t path = 0; path < 2; ++path) {
                    row += listed[path] ? PrintedText(",%11.3f", (dl - rssi[path]) * kLsb)
                                        : std::string(",          -");
                }
                Log(m_logHandle, "%s", row.c_str());
                for (uint8_t path = 0; path < 2; ++path) {
                    if (bypass[path] || !listed[path]) {
                        continue;
                    }
                    // A saturated reading is no level: refused as the generation-6 forms do.
                    SetScPathLossV9(&m_pathLoss[path], mode, freqIdx, gain[path],
                                    MeasuredPathLoss(dl, rssi[path], path));
                }
            }
        }
        if (!anchor && !Sources().IsLpmDerivationOff()) {
            DeriveLpmRows(freqIdx, attrIdx,
                          PrintedText("%10d,%9s,%8s,%8s", m_freqKhzList[i], "*", "*", "*"),
                          ",%11.3f");
        }
        Log(m_logHandle, "%s", std::string(148, '-').c_str());
    });
}

void CRxT1CalibrationDataUnit::CalcInterpolation() {
    Log(m_logHandle, "%s() %s calUnit%d", kInterpolate, RatName(), m_unitIdx);
    const bool bypass[2] = {m_bypassRxmCal, m_bypassRxdCal};
    ForEachInterpolationTarget(
        FrequencyFlags(), kInterpolate, false,
        [&](size_t n, const InterpolationTarget& target, const std::string& columns) {
            const auto [a, b, fA, fB, fN, refusal] = target;
            // Signed distances: a list out of order interpolates along its own frequencies.
            const auto span = static_cast<float>(static_cast<double>(fB) - fA);
            const auto along = static_cast<float>(static_cast<double>(fN) - fA);
            const uint16_t attrIdx = AttributeIndex(kInterpolate);
            Log(m_logHandle, "calIdx = %d, attrIdx = %d.", m_calIdx, attrIdx);
            Log(m_logHandle, "%s", columns.c_str());
            const auto at = [](size_t index) { return static_cast<uint8_t>(index); };
            for (uint8_t mode = 0; mode < 2; ++mode) {
                Log(m_logHandle, "%10s", kPowerModeTitle[mode]);
                const uint32_t steps = Sources().GetScGainStepCount(false, mode, attrIdx);
                for (uint32_t s = 0; s < steps; ++s) {
                    ScGainStep gain[2];
                    InterpolatedPath paths[2];
                    for (uint8_t path = 0; path < 2; ++path) {
                        gain[path] = Sources().GetScGainByStep(false, mode, static_cast<uint8_t>(s),
                                                               attrIdx, path == 0);
                        if (gain[path].nvIdx >= kNvIndexes) {
                            continue;
                        }
                        const RxPathLossTable& golden = m_goldenPathLoss[path];
                        const RxPathLossTable& table = m_pathLoss[path];
                        const uint8_t nv = gain[path].nvIdx;
                        const auto dB = [](int16_t v) { return static_cast<float>(v * kLsb); };
                        paths[path] = InterpolatePath(dB(GetScPathLossV9(golden, mode, at(a), nv)),
                                                      dB(GetScPathLossV9(golden, mode, at(b), nv)),
                                                      dB(GetScPathLossV9(golden, mode, at(n), nv)),
                                                      dB(GetScPathLossV9(table, mode, at(a), nv)),
                                                      dB(GetScPathLossV9(table, mode, at(b), nv)),
                                                      span, along);
                    }
                    Log(m_logHandle, "%s",
                        InterpolationRow(static_cast<int>(s), gain, fN, fA, fB, paths).c_str());
                    for (uint8_t path = 0; path < 2; ++path) {
                        if (bypass[path] || !paths[path].listed) {
                            continue;
                        }
                        SetScPathLossV9(&m_pathLoss[path], mode, at(n), gain[path],
                                        StoredPathLoss(paths[path].stored, path));
                    }
                }
            }
            if (!IsRxOffsetCalData() && !Sources().IsLpmDerivationOff()) {
                DeriveLpmRows(at(n), attrIdx, PrintedText("%10d,%9d,%9d", fN, fA, fB), ",%18.3f");
            }
        });
}

}  // namespace QUORCalibrationLibrary
