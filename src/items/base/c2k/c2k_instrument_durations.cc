#include "items/base/c2k/c2k_instrument_durations.h"

#include "items/base/c2k/mmc2k_tx_config_rows.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

bool C2kInstrumentDurations::Read(uint32_t handleId, ConfigReader& reader) {
    namespace rows = mmc2k_tx_rows;
    for (uint32_t type = 0; type < kTypeCount; ++type) {
        // Handed back: the answer is a name; an empty one is the failure, which the caller reports.
        const char* name =
            ReturnedCalls().VANTIX_Common_GetInstrumentTypeName(static_cast<int>(handleId), type);
        if (name == nullptr || *name == '\0') {
            return false;
        }
        m_rxReadyUs[type] = static_cast<uint16_t>(reader.Integer(rows::kRxReadyDuration, name));
        m_stepMs[type] = reader.Real(rows::kStepDuration, name);
        m_retuneMs[type] = reader.Real(rows::kRetuneDuration, name);
    }
    return true;
}

void C2kInstrumentDurations::Set(uint32_t type, uint16_t rxReadyUs, double stepMs,
                                 double retuneMs) {
    m_rxReadyUs[type % kTypeCount] = rxReadyUs;
    m_stepMs[type % kTypeCount] = stepMs;
    m_retuneMs[type % kTypeCount] = retuneMs;
}

}  // namespace QUORCalibrationLibrary
