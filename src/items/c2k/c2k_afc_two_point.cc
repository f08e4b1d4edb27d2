/*
 * Finds the AFC slope and the DAC of zero frequency error from two measured points, and judges a
 * finished record against the limits. CalibrateC2kAfc works in double throughout and narrows to
 * the record's integers only after the range checks. It reaches phone and instrument solely
 * through the measurement interface. Failures set code 4000 in the caller's status and throw it.
 */
#include "items/c2k/c2k_afc_two_point.h"

#include <cmath>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

// The records store the slope as 4096 divided by it: a slope of 2.5 gives 1638.4, kept as 1638.
constexpr double kSlopeScale = 4096.0;
constexpr double kReferenceMHz = 900.0;
constexpr int kRefinementPasses = 5;
constexpr double kRefinedErrorHz = 30.0;
constexpr double kMaxDac = 65535.0;
constexpr double kMaxSlopeInverse = 32767.0;

// Fills the caller's status as well as throwing a copy of it, so both carry the same error.
[[noreturn]] void Fail(CQuorErrorStatus& status, const char* detail) {
    status.SetError(4000, detail);
    throw status;
}

// The DAC has to be set before the reading, which belongs to the DAC last set.
double MeasureAt(uint32_t handleId, uint16_t dac, IC2kAfcMeasurement& measurement) {
    measurement.SetAfcDac(dac);
    const double error = measurement.FrequencyErrorHz();
    Log(handleId, "AFC Config DAC Value is %u, Frequency Error is %f", dac, error);
    return error;
}

void CheckDacRange(uint32_t handleId, double dac, const C2kAfcSettings& s,
                   CQuorErrorStatus& status) {
    // Both limits are inclusive. They are 16-bit values, so a DAC that passes also fits uint16_t.
    if (dac < s.minInitDac || dac > s.maxInitDac) {
        LogError(handleId, "AFC Cal Fail: Init DAC Value=%.0f is out of range(%d ~ %d).", dac,
                 s.minInitDac, s.maxInitDac);
        Fail(status, "Init DAC Value");
    }
}

}  // namespace

C2kAfcResult CalibrateC2kAfc(uint32_t handleId, const C2kAfcSettings& s, double uplinkMHz,
                             const C2kAfcFailureTexts& texts, IC2kAfcMeasurement& measurement,
                             CQuorErrorStatus& status) {
    const double e1 = MeasureAt(handleId, s.dac1, measurement);
    const double e2 = MeasureAt(handleId, s.dac2, measurement);
    // Written as a negated comparison so that a NaN reading fails as well. A difference equal to
    // the minimum is also refused.
    if (!(std::fabs(e1 - e2) > s.minFrequencyDifferenceHz)) {
        LogError(handleId, "%s", texts.errorsTooNear);
        Fail(status, "Frequency error");
    }
    // Scales errors measured at the uplink carrier to 900 MHz, so that the slope does not depend
    // on the channel.
    const double k = kReferenceMHz / uplinkMHz;
    // At 900 MHz (k = 1), errors of -1000 Hz at DAC 4000 and 1500 Hz at DAC 5000 give 2500 / 1000
    // = 2.5 Hz per step. Swapping the points flips both signs and gives the same slope.
    const double slope =
        (e2 - e1) / (static_cast<double>(s.dac2) - static_cast<double>(s.dac1)) * k;
    const double inverse = std::trunc(kSlopeScale / slope);
    // A slope whose inverse the records cannot hold is out of range whatever the limits say.
    if (slope < s.minSlope || slope > s.maxSlope || !(inverse >= 1.0) ||
        inverse > kMaxSlopeInverse) {
        LogError(handleId, "AFC Cal Fail: Slope=%.2f is out of range(%.2f ~ %.2f).", slope,
                 s.minSlope, s.maxSlope);
        Fail(status, texts.slopeDetail);
    }
    // Follows the line to zero error. In the example above, 4000 + 1000 / 2.5 = 4400.
    const double initial = std::trunc(s.dac1 - e1 * k / slope);
    if (initial < 0.0) {
        LogError(handleId,
                 "AFC Cal Fail: Init DAC Value is less than 0. Ref AFC Config DAC Value Low and "
                 "High may be far away from actual.");
        Fail(status, "Init DAC Value");
    }
    double calibrated = initial;
    // Type 0 accepts the computed DAC without measuring it again and leaves the phone set to it.
    // The range check comes first because it makes the cast valid.
    if (s.calibrationType == 0) {
        CheckDacRange(handleId, calibrated, s, status);
        measurement.SetAfcDac(static_cast<uint16_t>(calibrated));
    } else {
        bool approached = false;
        double d = initial;
        for (int pass = 0; pass < kRefinementPasses && !approached; ++pass) {
            // No 16-bit limit admits such a value, so this check always throws, and the cast below
            // never sees a DAC too large for it.
            if (d > kMaxDac) {
                CheckDacRange(handleId, d, s, status);
            }
            const double e = MeasureAt(handleId, static_cast<uint16_t>(d), measurement);
            // The fraction is dropped before comparing: 30.9 Hz is accepted, 31 Hz is not.
            if (std::trunc(std::fabs(e)) <= kRefinedErrorHz) {
                calibrated = d;
                approached = true;
                break;
            }
            // Corrects with the slope already found instead of measuring a new one: 100 Hz left at
            // DAC 4400 with slope 2.5 leads to 4360.
            d = std::trunc(d - e * k / slope);
            if (d < 0.0) {
                LogError(handleId, "AFC Cal Fail: Adjust target DAC value is less than 0.");
                Fail(status, "Adjust target DAC");
            }
        }
        if (!approached) {
            LogError(handleId, "AFC Cal Fail: Can not approach target mid frequency.");
            Fail(status, "Iteration can not approach target mid frequency");
        }
        // The configured limits apply to the DAC that converged, not to the ones tried on the way.
        CheckDacRange(handleId, calibrated, s, status);
    }
    C2kAfcResult result;
    result.calibratedDac = static_cast<uint16_t>(calibrated);
    result.slopeInverse = static_cast<int16_t>(inverse);
    result.slope = slope;
    Log(handleId, "AFC Cal Pass: Init DAC Value=%u, Slope Inv=%d.", result.calibratedDac,
        result.slopeInverse);
    return result;
}

void CheckC2kAfcRecord(uint32_t handleId, int16_t slopeInverse, uint16_t initDac,
                       const C2kAfcSettings& s, ReportManager& reports, CQuorErrorStatus& status) {
    // Rebuilds the slope from the stored inverse, so it can differ a little from the measured one:
    // 1638 gives about 2.5006 where 2.5 was measured. An inverse of zero or less gives 0 without
    // dividing.
    const double slope = slopeInverse > 0 ? kSlopeScale / slopeInverse : 0.0;
    reports.ResetProperties();
    reports.SetProperty(0, "C2K");
    // An inverse that is not positive fails before CheckAndReport is called, so no slope row is
    // reported for it.
    const bool slopeOk = slopeInverse > 0 &&
                         reports.CheckAndReport("C2K-AFC-Slop", "", slope, s.maxSlope, s.minSlope);
    if (!slopeOk) {
        LogError(handleId,
                 "(FAIL): AFC slope check: slope = %lf, min AFC slope = %lf, max AFC slope = %lf",
                 slope, s.minSlope, s.maxSlope);
        Fail(status, "AFC slope");
    }
    Log(handleId, "(PASS): AFC slope check: slope = %lf, min AFC slope = %lf, max AFC slope = %lf",
        slope, s.minSlope, s.maxSlope);
    // Reached only with a good slope; a failing one has already thrown, and the initial DAC is
    // then not reported.
    if (!reports.CheckAndReport("C2K-AFC-InitDAC", "", initDac, s.maxInitDac, s.minInitDac)) {
        LogError(handleId,
                 "(FAIL): AFC initial DAC value check: Init DAC = %d, min AFC DAC = %d, max AFC "
                 "DAC = %d",
                 initDac, s.minInitDac, s.maxInitDac);
        Fail(status, "AFC initial DAC");
    }
    Log(handleId,
        "(PASS): AFC initial DAC value check: Init DAC = %d, min AFC DAC = %d, max AFC DAC = %d",
        initDac, s.minInitDac, s.maxInitDac);
}

}  // namespace QUORCalibrationLibrary
