#pragma once
// The legacy C2K NVRAM records of the common calibration and the temperature sensor: the
// temperature table, the Tx maximum power back-off, and the Rx and Tx temperature
// compensation of RF chip 3. Packed, little-endian, reserved bytes zero.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kC2kTemperaturePoints = 8;

// Record 17 (1 on RF chip 3, 33 for a second sensor): eight points of temperature and ADC.
struct C2kTemperatureTableRecord {
    struct Point {
        std::int8_t temperatureC;
        std::uint8_t reserved;
        std::uint16_t adc;
    } points[kC2kTemperaturePoints];
};
static_assert(sizeof(C2kTemperatureTableRecord) == 32, "the C2K temperature table is 32 bytes");

// Record 31 per band class: two temperatures with the Tx power back-off at each.
struct C2kTxBackoffRecord {
    struct Entry {
        std::int16_t temperatureC;
        std::uint8_t reserved[6];
        double backoffDb;
    } entries[2];
};
static_assert(sizeof(C2kTxBackoffRecord) == 32 &&
                  offsetof(C2kTxBackoffRecord::Entry, backoffDb) == 8,
              "the C2K back-off record is 32 bytes");

// Records 8 (main) and 10 (diversity) per band class on RF chip 3.
struct C2kRxTemperatureRecord {
    struct Entry {
        std::int8_t slope;
        std::uint8_t reserved[7];
        double offsetDb;
    } entries[kC2kTemperaturePoints];
};
static_assert(sizeof(C2kRxTemperatureRecord) == 128, "the C2K Rx compensation is 128 bytes");

// Record 4 per band class on RF chip 3: the offsets in PA high, middle and low mode.
struct C2kTxTemperatureRecord {
    struct Entry {
        std::int8_t slope;
        std::uint8_t reserved[7];
        double offsetDb[3];
    } entries[kC2kTemperaturePoints];
};
static_assert(sizeof(C2kTxTemperatureRecord) == 256, "the C2K Tx compensation is 256 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
