#pragma once
// What the plan tells the round executor about one fast-hopping round besides its records:
// the carkits its Tx and Rx units use (254 is no carkit), the carkits the configuration
// bypasses, whether the diversity path is measured in an antenna iteration of its own, and the
// Rx-trigger settings.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

inline constexpr uint8_t kNoRoundCarkit = 254;

struct FhcRoundContext {
    uint8_t isSeparateRXD = 0;
    std::vector<uint8_t> txCarkits;
    std::vector<uint8_t> rxCarkits;
    std::vector<uint8_t> bypassedCarkits;
    uint8_t isRxTriggerMode = 0;
    uint8_t m_isMultiDutMode = 0;
    uint32_t m_signalTime = 0;  // ms
    uint16_t m_triggerPowerOffset = 0;
    uint32_t m_triggerPowerLevel = 0;
};

}  // namespace QUORCalibrationLibrary
