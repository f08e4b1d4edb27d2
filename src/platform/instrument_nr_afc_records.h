#pragma once
// The instrument's NR AFC set-up: where it looks for the phone's single tone.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

struct EnAfcPreset {
    uint32_t ulFrequencyKhz;
    uint16_t frequencyOffset;  // kHz the instrument searches around the tone
    uint8_t reserved[2];
    double ulPowerDbm;
    uint8_t measurement;  // 5
    uint8_t reserved2[7];
};
static_assert(sizeof(EnAfcPreset) == 24 && offsetof(EnAfcPreset, ulPowerDbm) == 8 &&
                  offsetof(EnAfcPreset, measurement) == 16,
              "the NR AFC preset is 24 bytes");

}  // namespace QUORCalibrationLibrary
