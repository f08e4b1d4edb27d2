#pragma once
// QuorCore records of the phone's temperature readings: the auxiliary-ADC sum request and the
// TD-SCDMA RF temperature answer.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

// Sums `count` conversions of one auxiliary ADC channel.
struct BbAdcMeaSumReq {
    std::uint8_t channel;
    std::uint16_t count;
};

// The TD-SCDMA layer 1's RF temperature in tenths of a degree; ok 0 is a failed reading.
struct ZebRfTemperatureCnf {
    std::uint8_t ok;
    std::uint32_t value;
};

static_assert(offsetof(BbAdcMeaSumReq, count) == 2, "count at offset 2");
static_assert(sizeof(BbAdcMeaSumReq) == 4, "ADC sum request is 4 bytes");
static_assert(offsetof(ZebRfTemperatureCnf, value) == 4, "value at offset 4");
static_assert(sizeof(ZebRfTemperatureCnf) == 8, "RF temperature answer is 8 bytes");

}  // namespace QUORCalibrationLibrary
