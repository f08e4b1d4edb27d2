#pragma once
// The instrument's LTE AFC set-ups: where it looks for the phone's single tone, and for the
// phone's own sweep of CAP IDs (the FHC AFC) with the number of steps the sweep holds.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

// The crystal sweep's preset carries its offset signed (its i16 bits in the field) and
// measurement kLteAfcAgainstExpected: the error then reads against the expected frequency,
// the carrier moved by the offset; with any other measurement it reads against the carrier.
inline constexpr uint8_t kLteAfcAgainstExpected = 1;

struct LteAfcPreset {
    uint16_t ulFrequency;      // 100 kHz
    uint16_t frequencyOffset;  // kHz from the carrier where the tone is expected
    uint8_t reserved[4];
    double ulPowerDbm;
    uint8_t measurement;  // 5
    uint8_t reserved2[7];
};
static_assert(sizeof(LteAfcPreset) == 24 && offsetof(LteAfcPreset, ulPowerDbm) == 8 &&
                  offsetof(LteAfcPreset, measurement) == 16,
              "the LTE AFC preset is 24 bytes");

struct LteAfcFhcPreset {
    uint16_t ulFrequency;      // 100 kHz
    uint16_t frequencyOffset;  // kHz from the carrier where the tone is expected
    uint8_t reserved[4];
    double ulPowerDbm;
    uint8_t capIdCount;  // the sweep's steps
    uint8_t reserved2[7];
};
static_assert(sizeof(LteAfcFhcPreset) == 24 && offsetof(LteAfcFhcPreset, ulPowerDbm) == 8 &&
                  offsetof(LteAfcFhcPreset, capIdCount) == 16,
              "the LTE FHC AFC preset is 24 bytes");

}  // namespace QUORCalibrationLibrary
