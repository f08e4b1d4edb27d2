// What the generation-6 evaluations of the type-1 unit and of the type-2 unit's SC paths
// share: the measured SC steps of one frequency and power mode (downlink power less each
// path's RSSI, computed wide), and the LPM rows derived from the HPM/LPM difference of the
// reference combination (2, 1). The units keep their own tables; they read and store through
// the callbacks. Type-2 rows name their SC path.

#include <string>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kLsb = 0.03125;
constexpr uint8_t kReferenceElna = 2;
constexpr uint8_t kReferenceIlna = 1;

}  // namespace

void CRxCalibrationDataUnit::CheckScGain(const ScEvaluationForm& form, const ScGainStep& gain,
                                         bool derived, int step) const {
    if (gain.b0 < kMmrfRxScElnas && gain.b1 < kMmrfRxIlnas) {
        return;
    }
    if (derived) {
        FailLogged(3000, ErrorDetailIndexOutOfRange(form.derivedGainDetail),
                   "%s() m_pCalibrationUnit->GetScLpmCalcGainByStep() failed, rxLpmStepIndex = "
                   "%d, eLnaIdx = %d, iLnaIdx = %d,",
                   form.method, step, gain.b0, gain.b1);
    }
    FailLogged(3000, ErrorDetailIndexOutOfRange(form.gainDetail),
               "%s() m_pCalibrationUnit->GetScGainByStep() failed, eLnaIdx = %d, iLnaIdx = %d,",
               form.method, gain.b0, gain.b1);
}

void CRxCalibrationDataUnit::EvaluateScSteps(const ScEvaluationForm& form, const RxScReport& report,
                                             size_t freqIdx, uint8_t mode,
                                             const ScStore& store) const {
    const bool offset = IsRxOffsetCalData();
    const bool bypass[2] = {m_bypassRxmCal, m_bypassRxdCal};
    const uint32_t steps = Sources().GetScGainStepCount(offset, mode, 0);
    for (uint32_t s = 0; s < steps; ++s) {
        const auto step = static_cast<uint8_t>(s);
        const int32_t dl = Sources().GetScDlPowerByStep(offset, mode, step, m_calIdx, 0);
        const int32_t rssi[2] = {GetScRssiValFromRpt(report, freqIdx, 0, mode, s),
                                 GetScRssiValFromRpt(report, freqIdx, 1, mode, s)};
        const ScGainStep gain = Sources().GetScGainByStep(offset, mode, step, 0, true);
        CheckScGain(form, gain, false, step);
        const uint32_t frequency = m_freqKhzList[freqIdx];
        if (form.t2Path < 0) {
            Log(m_logHandle, "%10d,%5d,%5d,%10d,%9.3f,%8.3f,%8.3f,%11.3f,%11.3f", step, gain.b0,
                gain.b1, frequency, dl * kLsb, rssi[0] * kLsb, rssi[1] * kLsb,
                (dl - rssi[0]) * kLsb, (dl - rssi[1]) * kLsb);
        } else {
            Log(m_logHandle, "%10d,%5d,%5d,%10d,   P%d,%9.3f,%8.3f,%8.3f,%11.3f,%11.3f", step,
                gain.b0, gain.b1, frequency, form.t2Path, dl * kLsb, rssi[0] * kLsb, rssi[1] * kLsb,
                (dl - rssi[0]) * kLsb, (dl - rssi[1]) * kLsb);
        }
        for (uint8_t path = 0; path < 2; ++path) {
            if (!bypass[path]) {
                store(path, mode, gain, MeasuredPathLoss(dl, rssi[path], path));
            }
        }
    }
}

void CRxCalibrationDataUnit::DeriveScLpmRows(const ScEvaluationForm& form, size_t freqIdx,
                                             const ScFind& find, const ScStore& store) const {
    const bool bypass[2] = {m_bypassRxmCal, m_bypassRxdCal};
    // Mends every unit with a bypassed path failing here: a bypassed path stores nothing, so it
    // holds no reference; its rows are logged from what it holds (0 for none).
    const auto held = [&](uint8_t path, uint8_t mode, uint8_t eLna, uint8_t iLna) -> int32_t {
        const std::optional<int16_t> value = find(path, mode, eLna, iLna);
        if (!value && !bypass[path]) {
            FailLogged(3000, ErrorDetailNullPointer("dataPtr"),
                       "%s() GetScPathLossDataPtr() failed, power mode %d, freqIdx = %d, eLna = "
                       "%d, iLna = %d",
                       form.method, mode, static_cast<int>(freqIdx), eLna, iLna);
        }
        return value ? *value : 0;
    };
    int32_t refHigh[2];
    int32_t refLow[2];
    for (uint8_t path = 0; path < 2; ++path) {
        refHigh[path] = held(path, 0, kReferenceElna, kReferenceIlna);
        refLow[path] = held(path, 1, kReferenceElna, kReferenceIlna);
    }
    Log(m_logHandle, "[LPM Derived]");
    const uint32_t derived = Sources().GetScLpmCalcStepCount(0);
    for (uint32_t k = 0; k < derived; ++k) {
        const ScGainStep gain = Sources().GetScLpmCalcGainByStep(static_cast<uint8_t>(k), 0);
        CheckScGain(form, gain, true, static_cast<int>(k));
        int32_t high[2];
        int32_t value[2];
        for (uint8_t path = 0; path < 2; ++path) {
            high[path] = held(path, 0, gain.b0, gain.b1);
            value[path] = high[path] - (refHigh[path] - refLow[path]);
        }
        const std::string path = form.t2Path < 0 ? "" : "   P" + std::to_string(form.t2Path) + ",";
        Log(m_logHandle,
            "%10d,%5d,%5d,%10d,%s%9s,%8s,%8s,%11.3f,%11.3f, PathLoss_M = H_M - (H2_M - L2_M) = "
            "%.3f - (%.3f - %.3f), PathLoss_D = H_D - (H2_D - L2_D) = %.3f - (%.3f - %.3f)",
            static_cast<int>(k), gain.b0, gain.b1, m_freqKhzList[freqIdx], path.c_str(), "*", "*",
            "*", value[0] * kLsb, value[1] * kLsb, high[0] * kLsb, refHigh[0] * kLsb,
            refLow[0] * kLsb, high[1] * kLsb, refHigh[1] * kLsb, refLow[1] * kLsb);
        for (uint8_t p = 0; p < 2; ++p) {
            if (!bypass[p]) {
                // Mends a derived loss wrapping in 16 bits into a plausible one: range-tested.
                store(p, 1, gain, StoredPathLoss(value[p], p));
            }
        }
    }
}

void CRxCalibrationDataUnit::EvaluateScFrequency(const ScEvaluationForm& form,
                                                 const RxScReport& report, size_t freqIdx,
                                                 bool derive, const ScFind& find,
                                                 const ScStore& store) const {
    static constexpr const char* kPowerModeTitle[2] = {"[HPM]", "[LPM]"};
    for (uint8_t mode = 0; mode < 2; ++mode) {
        Log(m_logHandle, "%10s", kPowerModeTitle[mode]);
        EvaluateScSteps(form, report, freqIdx, mode, store);
    }
    if (derive) {
        DeriveScLpmRows(form, freqIdx, find, store);
    }
}

}  // namespace QUORCalibrationLibrary
