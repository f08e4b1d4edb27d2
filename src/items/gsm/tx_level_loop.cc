#include "items/gsm/tx_level_loop.h"

#include <algorithm>
#include <cmath>

#include "items/gsm/dac_per_db_ratio.h"

namespace QUORCalibrationLibrary {

bool TxLevelLoop::Reached(double wanted, double reading) const {
    return wanted - m_limits.tolerance < reading && reading < wanted + m_limits.tolerance;
}

TxLevelStep TxLevelLoop::Next(uint32_t adjustment, double wanted, double reading, int32_t dac) {
    bool learnt = false;
    double ratio = 0.0;
    // The first two readings follow the configured ratio: a learnt one needs a change that
    // has moved the power.
    if (adjustment >= 2 &&
        (reading < m_limits.adaptBelowDbm ||
         std::fabs(m_previous - reading) > m_limits.tolerance) &&
        LearntDacPerDb(m_lastChange, m_previous, reading, &ratio)) {
        m_dacPerDb = std::clamp(BoundedDacPerDb(ratio, m_dacPerDb), m_limits.minDacPerDb,
                                m_limits.maxDacPerDb);
        learnt = true;
    }
    const double step = (wanted - reading) * m_dacPerDb;
    const auto change =
        static_cast<int32_t>(step > 0.0 ? std::floor(step + 1.0) : std::ceil(step - 1.0));
    const int32_t next = std::clamp(dac + change, 0, m_limits.maxDac);
    m_lastChange = next - dac;
    m_previous = reading;
    return {next, learnt};
}

}  // namespace QUORCalibrationLibrary
