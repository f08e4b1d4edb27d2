#pragma once
// The instrument's LTE Tx power measurement of a single tone: its pre-setting and the uplink
// frequency it measures at.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

struct LteApcPreSetting {
    uint8_t mode;  // 5
    uint8_t reserved;
    uint8_t reserved2[2];
    uint32_t triggerDelay;
};
static_assert(sizeof(LteApcPreSetting) == 8 && offsetof(LteApcPreSetting, triggerDelay) == 4,
              "the LTE APC pre-setting is 8 bytes");

struct LteApcUlFrequency {
    uint16_t ulFrequency;  // 100 kHz
    int16_t toneOffset;    // the single tone's offset as the item keeps it
};
static_assert(sizeof(LteApcUlFrequency) == 4, "the LTE APC uplink frequency is 4 bytes");

}  // namespace QUORCalibrationLibrary
