// The Rx part of the V7 fast-hopping plan of a band: its arrangement into the band's V7
// request entry, and the evaluation of the band's sweep point by point and path by path.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/wcdma/wcdma_agc_v7_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kPowerModeLabels[kWcdmaV7PowerModes] = {"HPM", "LPM", "TKM"};

// The result column of a point: the h-th HPM point in column h, the q-th LPM point in 8 + q,
// the t-th TKM point in 13 + t.
size_t ResultColumn(uint32_t powerMode, uint32_t ordinal) {
    if (powerMode == kWcdmaPowerModeHpm) {
        return ordinal;
    }
    return (powerMode == kWcdmaPowerModeLpm ? kWcdmaFhcV7LpmColumn : kWcdmaFhcV7TkmColumn) +
           ordinal;
}

}  // namespace

void CWcdmaAgcV7Class::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                                 uint32_t powerSteps) {
    const uint32_t band = plan.BandIndex();
    const std::string operation = Qualified("ArrangeDutCalibrationPlan");
    RequireRxPlanFits(plan, WcdmaFhcPlanLayout::kV7, frequencySteps, powerSteps,
                      kWcdmaFhcV7PowerSteps);
    const WcdmaCalInfoEntryV7& info = CalInfoV7(band);
    const uint32_t total = GetTotalPointNum(band);
    const bool rxd =
        IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled();
    // The diversity report of a second TKM point on the fifteenth channel lies past the
    // answer's entry: such a band cannot be measured whole.
    if (rxd && frequencySteps == kWcdmaFhcFrequencySteps && info.tkmPoints > 1) {
        LogError(m_handleId,
                 "%s: Band(%u) a second TKM point on frequency step 15 reports past the answer",
                 operation.c_str(), band + 1);
        Fail(operation.c_str(), 3000, ErrorDetailIndexOutOfRange("freq_idx"));
    }
    WcdmaFhcV7RequestEntry entry = plan.V7Request();
    entry.band = static_cast<uint8_t>(band + 1);
    entry.hpmPoints = info.hpmPoints;
    entry.lpmPoints = info.lpmPoints;
    entry.tkmPoints = info.tkmPoints;
    ArrangeRxFrequencySteps(band, entry, frequencySteps);
    for (uint32_t i = 0; i < std::max(total, powerSteps); ++i) {
        // A step past the points repeats point 0, as a measurement the item does not read.
        const uint32_t mode = i < total ? i : 0;
        entry.rxPowerMode[i] = total == 0 ? 0 : static_cast<uint8_t>(GetRxCalPwrMode(band, mode));
        entry.rxCalSequence[i] = info.rxCalSequence[mode];
        entry.downlinkPower[i] =
            total == 0 ? 0 : static_cast<int16_t>(std::trunc(GetCalModePower(band, mode) * 32.0));
    }
    const WcdmaRxPathLossBlockV7& rxm = BlockV7(band, kWcdmaRxmPath);
    std::copy(std::begin(rxm.temperatureOffset), std::end(rxm.temperatureOffset),
              std::begin(entry.rxmTemperatureOffset));
    if (rxd) {
        const WcdmaRxPathLossBlockV7& div = BlockV7(band, kWcdmaRxdPath);
        std::copy(std::begin(div.temperatureOffset), std::end(div.temperatureOffset),
                  std::begin(entry.rxdTemperatureOffset));
    }
    plan.SetV7Request(entry);
}

void CWcdmaAgcV7Class::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    if (!StartsEvaluation(plan, WcdmaFhcPlanLayout::kV7)) {
        return;
    }
    const uint32_t band = plan.BandIndex();
    const std::string operation = Qualified("EvaluateCalibrationResult");
    const WcdmaFhcV7RequestEntry entry = plan.V7Request();
    const WcdmaFhcV7ResultEntry result = plan.V7Result();
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    bool rxd = false;
    const uint32_t segments = OpenEvaluation(band, entry.frequencySteps, &rxd);
    // A path whose carkit is bypassed keeps the losses the file gave: its reports are none.
    const bool evaluated[2] = {!IsCarkitBypassed(band + 1, 1),
                               rxd && !IsCarkitBypassed(band + 1, 2)};
    const uint32_t total = std::min<uint32_t>(GetTotalPointNum(band), kWcdmaFhcV7PowerSteps);
    for (uint32_t f = 0; f < segments; ++f) {
        LogEvaluationHeader();
        const uint16_t uarfcn = GetRxFreqStepUarfcn(plan, f);
        // An LPM or TKM gain that an earlier point of its mode measured is not measured again.
        bool taken[kWcdmaV7PowerModes][kWcdmaV7Gains] = {};
        uint32_t ordinal[kWcdmaV7PowerModes] = {};
        for (uint32_t mode = 0; mode < total; ++mode) {
            const uint32_t powerMode = GetRxCalPwrMode(band, mode);
            const uint32_t gain = GetRxCalGain(band, mode);
            const size_t column = ResultColumn(powerMode, ordinal[powerMode]++);
            if (powerMode != kWcdmaPowerModeHpm && taken[powerMode][gain]) {
                continue;
            }
            taken[powerMode][gain] = true;
            const double power = tester.rxDownlinkDbm[mode];
            EvaluationCell cells[2];
            const auto evaluate = [&](uint32_t path, size_t index) {
                if (!evaluated[path == kWcdmaRxdPath ? 1 : 0] || index >= std::size(result.rx)) {
                    return;
                }
                EvaluatePoint(operation, band, path, powerMode, f, gain, power, result.rx[index],
                              path == kWcdmaRxdPath ? "gain offset(RXD)" : "gain offset",
                              std::string(kPowerModeLabels[powerMode]) + std::to_string(gain),
                              cells[path == kWcdmaRxdPath ? 1 : 0]);
            };
            evaluate(kWcdmaRxmPath, f * kWcdmaFhcV5RxColumns + column);
            evaluate(kWcdmaRxdPath, (kWcdmaFhcFrequencySteps + f) * kWcdmaFhcV5RxColumns + column);
            LogEvaluationRow(static_cast<int>(f * entry.powerSteps + mode), uarfcn, power, cells);
        }
        EvaluateUnmeasuredLpmAndTkm(band, f, uarfcn);
    }
}

}  // namespace QUORCalibrationLibrary
