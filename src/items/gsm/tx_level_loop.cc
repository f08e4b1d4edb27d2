#include "items/gsm/tx_level_loop.h"

#include <algorithm>
#include <cmath>

#include "items/gsm/dac_per_db_ratio.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr double kMaxDacChange = 65536.0;
}  // namespace

bool TxLevelLoop::Reached(double wanted, double reading) const {
    if (m_form.inclusiveTolerance) {
        return std::fabs(reading - wanted) <= m_limits.tolerance;
    }
    return wanted - m_limits.tolerance < reading && reading < wanted + m_limits.tolerance;
}

bool TxLevelLoop::Learn(double reading) {
    // A learnt ratio needs a change that has moved the power (the last one sent is change
    // m_changes - 1); the first changes follow the configured ratio.
    if (m_changes <= m_form.firstTeachingChange) {
        return false;
    }
    if (!(reading < m_limits.adaptBelowDbm ||
          std::fabs(m_previous - reading) > m_limits.tolerance)) {
        return false;
    }
    const double change = m_form.learnFromStep ? m_lastStep : static_cast<double>(m_lastChange);
    double ratio = 0.0;
    if (!LearntDacPerDb(change, m_previous, reading, &ratio)) {
        return false;
    }
    m_dacPerDb =
        std::clamp(BoundedDacPerDb(ratio, m_dacPerDb), m_limits.minDacPerDb, m_limits.maxDacPerDb);
    return true;
}

int32_t TxLevelLoop::Step(double wanted, double reading, int32_t dac) {
    const double error = wanted - reading;
    const double step = error * m_dacPerDb;
    // A ratio of 0 (a configured one, or one not yet learnt) gives no step: the DAC still
    // moves by one code, toward the wanted power rather than always down.
    const bool up = step > 0.0 || (step == 0.0 && error > 0.0);
    // A wanted power no PA reaches (1e10 dBm) gives a step no int holds: no DAC moves
    // further than its 16-bit field in one step.
    const double bounded = std::clamp(step, -kMaxDacChange, kMaxDacChange);
    const auto change =
        static_cast<int32_t>(up ? std::floor(bounded + 1.0) : std::ceil(bounded - 1.0));
    const int32_t next =
        m_form.clampDac ? std::clamp(dac + change, 0, m_limits.maxDac) : dac + change;
    m_lastStep = step;
    m_lastChange = next - dac;
    m_previous = reading;
    ++m_changes;
    return next;
}

TxLevelStep TxLevelLoop::Next(double wanted, double reading, int32_t dac) {
    const bool learnt = Learn(reading);
    return {Step(wanted, reading, dac), learnt};
}

}  // namespace QUORCalibrationLibrary
