#include "items/base/co_tms_points.h"

#include <algorithm>
#include <cmath>

namespace QUORCalibrationLibrary {

namespace {

constexpr double kThermistorB = 4311.0;
constexpr double kReferenceK = 298.15;
constexpr double kZeroCelsiusK = 273.15;
constexpr double kAdcFullScale = 65536.0;

}  // namespace

CoTmsPhasePoints::CoTmsPhasePoints(bool cooling, uint16_t count, double step)
    : m_cooling(cooling), m_count(std::min(count, kCoTmsMaxPoints)), m_step(step) {}

bool CoTmsPhasePoints::Accepts(double temperature) const {
    if (Complete()) {
        return false;
    }
    if (m_collected == 0) {
        return true;
    }
    return m_cooling ? temperature + m_step <= m_previous : temperature >= m_previous + m_step;
}

bool CoTmsPhasePoints::Keep(double temperature, float ratio, float frequencyErrorPpm) {
    if (Complete()) {
        return false;
    }
    const uint16_t index =
        m_cooling ? static_cast<uint16_t>(m_count - 1 - m_collected) : m_collected;
    m_temperatures[index] = static_cast<float>(temperature);
    m_ratios[index] = ratio;
    m_errors[index] = frequencyErrorPpm;
    m_previous = temperature;
    ++m_collected;
    return true;
}

uint16_t CoTmsPhasePoints::FirstMeasuredIndex() const {
    return m_cooling && m_count > 0 ? static_cast<uint16_t>(m_count - 1) : 0;
}

uint16_t CoTmsPhasePoints::LastMeasuredIndex() const {
    return m_cooling || m_count == 0 ? 0 : static_cast<uint16_t>(m_count - 1);
}

std::optional<CoTmsThermistorReading> ConvertAuxAdcToDegree(uint32_t auxAdc) {
    const double r = auxAdc / kAdcFullScale;
    if (!(r > 0.0 && r < 1.0)) {
        return std::nullopt;
    }
    const double temperature =
        kThermistorB / (std::log(r / (1.0 - r)) + kThermistorB / kReferenceK) - kZeroCelsiusK;
    if (!std::isfinite(temperature)) {
        return std::nullopt;
    }
    return CoTmsThermistorReading{temperature, static_cast<float>(r)};
}

}  // namespace QUORCalibrationLibrary
