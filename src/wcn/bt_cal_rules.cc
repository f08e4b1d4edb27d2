#include "wcn/bt_cal_rules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "handle_view/log_time.h"

namespace QUORCalibrationLibrary {
namespace bt {

namespace {

constexpr double kStepDb = 0.25;

struct EfemLevelRow {
    int lowDbm;
    int highDbm;
    int level;
};
constexpr EfemLevelRow kEfemLevels[] = {{16, 20, 9}, {11, 15, 8}, {6, 10, 7}};

struct VsaRow {
    int level;
    int brDbm;
    int edrDbm;
};
constexpr VsaRow kVsaLevels[] = {{7, 20, 17}, {8, 25, 22}, {9, 30, 27}};

}  // namespace

int LevelOfEfemPower(int efemPowerDbm, int configuredLevel) {
    for (const EfemLevelRow& row : kEfemLevels) {
        if (efemPowerDbm >= row.lowDbm && efemPowerDbm <= row.highDbm)
            return row.level;
    }
    return configuredLevel;
}

int CalibrationVsaLevel(bool dbmFirmware, int modulation, int finalLevel, int efemPowerDbm) {
    if (dbmFirmware) {
        return efemPowerDbm + 10;
    }
    for (const VsaRow& row : kVsaLevels) {
        if (row.level == finalLevel)
            return modulation == 1 ? row.edrDbm : row.brDbm;
    }
    return 0;
}

int PowerOffsetSteps(double deltaDb) {
    const double steps = deltaDb / kStepDb;
    const double rounded = deltaDb > 0 ? std::ceil(steps) : std::floor(steps);
    if (!std::isfinite(rounded) || std::fabs(rounded) > INT_MAX / 2) {
        return 0;
    }
    return static_cast<int>(rounded);
}

std::optional<int> AddCompensation(int compensation, int offsetSteps) {
    const long sum = static_cast<long>(compensation) + offsetSteps;
    if (sum < -128 || sum > 127) {
        return std::nullopt;
    }
    return static_cast<int>(sum);
}

PowerCycleVerdict JudgePowerCycle(double deltaDb, double minDb, double maxDb) {
    if (deltaDb >= minDb && deltaDb <= maxDb) {
        return PowerCycleVerdict::Pass;
    }
    if (!(std::fabs(deltaDb) <= kPowerDeltaRangeDb)) {
        return PowerCycleVerdict::OutOfRange;
    }
    return PowerCycleVerdict::Again;
}

PowerCalibrationChannel::PowerCalibrationChannel(const PowerCalibrationLimits& limits)
    : m_limits(limits) {}

void PowerCalibrationChannel::Measured(double powerDbm) {
    if (m_end != PowerCalibrationEnd::Running) {
        return;
    }
    m_delta = m_limits.targetDbm - powerDbm;
    m_offset = PowerOffsetSteps(m_delta);
    const std::optional<int> next = AddCompensation(m_accumulated, m_offset);
    if (next) {
        m_accumulated = *next;
    }
    switch (JudgePowerCycle(m_delta, m_limits.minDb, m_limits.maxDb)) {
        case PowerCycleVerdict::Pass:
            m_end = PowerCalibrationEnd::Passed;
            return;
        case PowerCycleVerdict::OutOfRange:
            m_end = PowerCalibrationEnd::OutOfRange;
            return;
        case PowerCycleVerdict::Again:
            break;
    }
    if (!next) {
        m_end = PowerCalibrationEnd::Overflow;
        return;
    }
    // Cycles 0 to retry + 1; a retry below -1 still measures once.
    if (m_cycle >= m_limits.retry + 1) {
        m_end = PowerCalibrationEnd::Exhausted;
        return;
    }
    ++m_cycle;
    m_inUse = m_accumulated;
}

bool TrimStepEncodable(int step) {
    return step >= -kTrimStepLimit && step <= kTrimStepLimit;
}

std::uint8_t TrimByteOfStep(int step) {
    const unsigned magnitude = static_cast<unsigned>(std::abs(step));
    return static_cast<std::uint8_t>((magnitude + (step >= 0 ? 0x80u : 0xC0u)) & 0xFFu);
}

IcftVerdict JudgeIcft(double icftKhz, double minKhz, double maxKhz) {
    if (icftKhz >= minKhz && icftKhz <= maxKhz) {
        return IcftVerdict::Pass;
    }
    if (!(std::fabs(icftKhz) <= kIcftRangeKhz)) {
        return IcftVerdict::OutOfRange;
    }
    return IcftVerdict::Outside;
}

std::optional<TrimFit> FitTrim(double icftPlusKhz, double icftMinusKhz, double origin) {
    TrimFit fit;
    fit.a = (icftPlusKhz - icftMinusKhz) / (2.0 * kFitStep);
    if (!std::isfinite(fit.a) || fit.a == 0.0) {
        return std::nullopt;
    }
    fit.b = icftPlusKhz - fit.a * (origin + kFitStep);
    fit.x = -fit.b / fit.a;
    if (!std::isfinite(fit.x) || std::fabs(fit.x) > 1e6) {
        return std::nullopt;
    }
    return fit;
}

int FittedStep(const TrimFit& fit, int origin) {
    return static_cast<int>(RoundHalfAwayFromZero(fit.x)) - origin;
}

int RefinedStep(int step, double icftKhz, double slope) {
    const int towardZero = icftKhz > 0 ? 1 : -1;
    return slope > 0 ? step - towardZero : step + towardZero;
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
