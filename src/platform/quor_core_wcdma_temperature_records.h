#pragma once
// Records of the WCDMA temperature commands: the WCDMA layer 1's RF temperature reading, the
// sum of the thermistor ADC over the samples asked for. Byte-packed, little-endian, as the
// phone exchanges them.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

struct WcdmaRfTemperatureConfirm {
    uint8_t status;
    uint8_t reserved[3];
    uint32_t sum;
};
static_assert(sizeof(WcdmaRfTemperatureConfirm) == 8, "RF temperature confirm");
static_assert(offsetof(WcdmaRfTemperatureConfirm, sum) == 4, "sum at 4");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
