#pragma once
// The instrument's LTE AFC set-up: where it looks for the phone's single tone.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

struct LteAfcPreset {
    uint16_t ulFrequency;      // 100 kHz
    uint16_t frequencyOffset;  // 100 kHz
    uint8_t reserved[4];
    double ulPowerDbm;
    uint8_t measurement;  // 5
    uint8_t reserved2[7];
};
static_assert(sizeof(LteAfcPreset) == 24 && offsetof(LteAfcPreset, ulPowerDbm) == 8 &&
                  offsetof(LteAfcPreset, measurement) == 16,
              "the LTE AFC preset is 24 bytes");

}  // namespace QUORCalibrationLibrary
