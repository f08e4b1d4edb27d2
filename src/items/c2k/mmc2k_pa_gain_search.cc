#include "items/c2k/mmc2k_pa_gain_search.h"

#include <cmath>

namespace QUORCalibrationLibrary {
namespace {

// Beyond these the value is no power a phone or instrument gives; it stays far outside every
// limit instead of overflowing.
constexpr double kWidest = 32.0e6;

int32_t Truncated(double thirtySeconds) {
    return static_cast<int32_t>(std::trunc(std::fmax(-kWidest, std::fmin(kWidest, thirtySeconds))));
}

int32_t ThirtySeconds(double valueDb) {
    return Truncated(32.0 * valueDb);
}

// Half away from zero, then toward zero: the rounding of the interpolated candidate.
double HalfAway(double value) {
    return value >= 0.0 ? value + 0.5 : value - 0.5;
}

}  // namespace

bool MmC2kPowerTrackingTerminated(double targetDbm, double toleranceDb, double measuredDbm) {
    const double tolerance = std::fabs(toleranceDb);
    return targetDbm - tolerance <= measuredDbm && measuredDbm <= targetDbm + tolerance;
}

MmC2kPaGainSearch::MmC2kPaGainSearch(int32_t startGain, int32_t maximumGain, double targetDbm,
                                     double toleranceDb)
    : m_gain(startGain), m_maximum(maximumGain), m_target(targetDbm), m_tolerance(toleranceDb) {}

int32_t MmC2kPaGainSearch::Moved(int32_t from, double missDb) {
    return Truncated(from + 32.0 * missDb);
}

MmC2kPaGainSearch::Step MmC2kPaGainSearch::Next(double measuredDbm) {
    Step step;
    const double miss = measuredDbm - m_target;
    if (MmC2kPowerTrackingTerminated(m_target, m_tolerance, measuredDbm)) {
        step.outcome = Outcome::kDone;
        step.gain = Moved(m_gain, miss);
        step.candidate = step.gain;
        return step;
    }
    const double previousMiss = m_previousMeasured - m_target;
    int32_t candidate = 0;
    if (m_steps == 0) {
        candidate = Moved(m_gain, miss);
    } else if (miss * previousMiss >= 0.0) {
        candidate = Moved(m_previousCandidate, miss);
    } else {
        const double slope =
            static_cast<double>(m_previousGain - m_gain) / (m_previousMeasured - measuredDbm);
        const double offset = HalfAway(m_gain - slope * measuredDbm);
        candidate = Truncated(HalfAway(slope * m_target + offset));
    }
    ++m_steps;
    m_previousCandidate = candidate;
    step.candidate = candidate;
    if (candidate == m_gain) {
        step.outcome = Outcome::kPingPong;
        step.gain = m_gain;
        return step;
    }
    m_previousGain = m_gain;
    m_previousMeasured = measuredDbm;
    m_gain = candidate;
    if (candidate > m_maximum) {
        m_gain = m_maximum;
        step.aboveMaximum = true;
    } else if (candidate < 0) {
        m_gain = 0;
        step.belowZero = true;
    }
    step.gain = m_gain;
    return step;
}

int32_t MmC2kEvaluatedCouplerLoss(int32_t initialLoss, int32_t pdReport, double measuredDbm,
                                  double offsetDb) {
    return Truncated(initialLoss + pdReport - 32.0 * (measuredDbm - offsetDb));
}

int32_t MmC2kPdReport(double readingDbm) {
    return ThirtySeconds(readingDbm);
}

}  // namespace QUORCalibrationLibrary
