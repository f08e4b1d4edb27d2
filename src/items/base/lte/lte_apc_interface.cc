#include "items/base/lte/lte_apc_interface.h"

#include <string>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

void ILteApcInterface::ParseUpLinkCentralChannel() {
    try {
        TIniFile* cfg = Cfg();
        for (const uint8_t index : m_calibrationBandList) {
            const std::string key =
                "LTE_BAND" + std::to_string(GetBandNumberByIndex(index)) + "_CENTRAL_FREQ";
            const int fallback = static_cast<int>(GetBandCenterFrequency(index, false));
            const int value =
                cfg != nullptr ? cfg->ReadInteger("LTE Common", key.c_str(), fallback) : fallback;
            if (index < kLteBandIndexLimit) {
                m_upLinkCentralFrequency[index] = static_cast<uint16_t>(value);
            }
        }
    } catch (...) {
        LogError(ItemHandleId(), "ParseUpLinkCentralChannel() failed");
        throw;
    }
}

}  // namespace QUORCalibrationLibrary
