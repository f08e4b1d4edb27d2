#pragma once
// Records of the multi-mode RF temperature-ADC commands: the RF chips' temperature samples and
// the TADC tables the phone holds (eight values per RF chip, room for eight chips).

#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kMmrfTadcRficRoom = 8;
inline constexpr int kMmrfTadcPointCount = 8;

struct MMRfRfTempReq {
    uint16_t value;
};

// Per RF chip, ten times its temperature ADC reading.
struct MMRfRfTempCnf {
    uint32_t sample[kMmrfTadcRficRoom];
};

// The reference temperatures in degrees Celsius and the TADC table, one row per RF chip.
struct MMRfTadcSetting {
    int16_t referenceC[kMmrfTadcPointCount];
    uint16_t table[kMmrfTadcRficRoom][kMmrfTadcPointCount];
};

// The TADC table the phone is to hold, one row per RF chip.
struct MMRfTadcTable {
    uint16_t table[kMmrfTadcRficRoom * kMmrfTadcPointCount];
};

static_assert(sizeof(MMRfTadcSetting) == 144, "MMRF TADC setting");
static_assert(sizeof(MMRfTadcTable) == 128, "MMRF TADC table");

}  // namespace QUORCalibrationLibrary
