/*
 * Turns one route's Tx report into new calibration values by plain arithmetic, reading the setting
 * and the report and writing nothing but the caller's result. The middle-channel pass recomputes
 * PA gains and coupler losses and can stop early with an outcome; the sub-band pass expresses the
 * other frequencies relative to the middle one and reports no failure. Both find a PA mode's
 * middle-channel reading through MiddlePosition.
 */
#include "items/mmrf/mmrf_apc_v7_evaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUORCalibrationLibrary {

namespace {

// A computed dB value as a stored 1/32 dB one, truncated toward zero and held to the field.
template <typename Stored>
Stored ToStored(double value) {
    const double steps = std::trunc(value * 32.0);
    const double low = static_cast<double>(std::numeric_limits<Stored>::min());
    const double high = static_cast<double>(std::numeric_limits<Stored>::max());
    // Clamping comes before the cast because converting an out-of-range double to an integer is
    // undefined. For example, -0.05 dB gives -1.6 steps and is stored as -1.
    return static_cast<Stored>(std::clamp(steps, low, high));
}

double InDb(double stored) {
    return stored * 0.03125;
}

// The transmit position at the middle channel of the step a PA mode uses; the steps go out
// in descending order.
size_t MiddlePosition(const TxTpcSetting& setting, size_t mode) {
    const size_t n = UsedPaSteps(setting);
    // With 8 used steps, step 7 sits at position 0 and step 2 at position 5. The mode's step must
    // be below n, or the unsigned subtraction wraps.
    return n == 0 ? 0 : n - 1 - PrfStepOf(setting, mode);
}

}  // namespace

TxEvaluationOutcome EvaluateTxMiddleChannel(const TxTpcSetting& setting,
                                            const MmrfFhcV7TxReport& report, double backoffDb,
                                            double differenceMin, double differenceMax,
                                            TxMiddleChannelResult* result) {
    const size_t m = std::min<size_t>(setting.middleChannelIndex, kFhcV7ReportChannels - 1);
    const size_t n = UsedPaSteps(setting);
    // Positions map to steps through n, so a differing count would pair powers with the wrong
    // steps. Here failedStep carries the reported count and failedValue the expected one.
    if (report.usedPowerSteps[m] != n) {
        result->failedStep = static_cast<int>(report.usedPowerSteps[m]);
        result->failedValue = static_cast<double>(n);
        return TxEvaluationOutcome::kUsedStepsDiffer;
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t k = n - 1 - i;
        const size_t j = i;
        const double current = InDb(setting.paStep[k].paGain);
        const double prf = InDb(setting.paStep[k].prf);
        const double measured = report.measuredPower[m][j];
        result->paGain[k] = ToStored<uint16_t>(current - (prf + backoffDb - measured));
        const double difference = measured - prf;
        // The gain is stored before this test, so a failure leaves a partly filled result with no
        // coupler losses; use it only on kDone.
        if (difference < differenceMin || difference > differenceMax) {
            result->failedStep = static_cast<int>(k);
            result->failedValue = difference;
            return TxEvaluationOutcome::kPowerDifference;
        }
    }
    for (size_t u = 0; u < UsedPaModes(setting); ++u) {
        const size_t j = MiddlePosition(setting, u);
        const double current = InDb(setting.couplerLoss[u]);
        const double detector = InDb(report.pdReport[m][j]);
        const double measured = report.measuredPower[m][j];
        result->couplerLoss[u] = ToStored<int16_t>(detector + backoffDb - measured + current);
    }
    return TxEvaluationOutcome::kDone;
}

void EvaluateTxSubband(const TxTpcSetting& setting, const MmrfFhcV7TxReport& report,
                       double backoffDb, TxSubbandResult* result) {
    const size_t m = std::min<size_t>(setting.middleChannelIndex, kFhcV7ReportChannels - 1);
    // The first zero frequency ends the list, even if later entries are filled.
    for (size_t f = 0; f < kTxTpcFrequencies && setting.ulFrequencyKhz[f] != 0; ++f) {
        if (f == m || f >= kFhcV7ReportChannels) {
            continue;
        }
        result->evaluated[f] = true;
        for (size_t u = 0; u < UsedPaModes(setting); ++u) {
            const size_t j = MiddlePosition(setting, u);
            // Sub-band readings are indexed by PA mode, middle-channel ones by step position.
            const double measuredHere = report.measuredPower[f][u];
            const double measuredMiddle = report.measuredPower[m][j];
            const double initial = setting.paMode[u].subbandPaGain[f];
            result->paGain[u][f] =
                ToStored<int16_t>(InDb(initial) + (measuredHere - measuredMiddle));
            // The backoff enters both offsets and cancels in the difference.
            const double middleOffset = InDb(report.pdReport[m][j]) + backoffDb - measuredMiddle;
            result->couplerLoss[u][f] = ToStored<int16_t>(InDb(report.pdReport[f][u]) + backoffDb -
                                                          measuredHere - middleOffset);
        }
    }
}

}  // namespace QUORCalibrationLibrary
