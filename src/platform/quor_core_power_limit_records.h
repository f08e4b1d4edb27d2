#pragma once
// Records of the phone's maximum PA input power limits: per Tx route three limits in 1/32 dB,
// for high, normal and low temperature, asked and written per RAT (5 LTE, 6 NR).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct PowerLimitEntry {
    uint32_t route;
    int16_t highTemperature;
    int16_t normalTemperature;
    int16_t lowTemperature;
    uint16_t reserved;
};
struct PowerLimitCountReq {
    uint16_t rat;
};
struct PowerLimitTableReq {
    uint16_t rat;
    uint8_t reserved[2];
    uint32_t count;
};
// The phone reads or fills `count` entries at the caller's array.
struct PowerLimitTable {
    PowerLimitEntry* entries;
};
struct PowerLimitWriteCnf {
    uint8_t reserved[8];
};
// The transceiver power information of the phone's transmission in force, asked per RAT
// (5 LTE, 4 WCDMA, 6 NR); powers in 1/32 dB. The older form has no operating mode.
struct TpcInfoReq {
    uint16_t rat;
};
struct TpcInfoV2Cnf {
    uint8_t opMode;  // 0 invalid
    uint8_t temperatureIndex;
    int16_t temperatureC;
    int16_t targetPower;
    int16_t antennaOutputPower;
    int16_t transceiverOutputPower;
    int16_t maxTransceiverOutputPower;
};
struct TpcInfoCnf {
    uint8_t temperatureIndex;
    uint8_t reserved;
    int16_t temperatureC;
    int16_t targetPower;
    int16_t antennaOutputPower;
    int16_t transceiverOutputPower;
    int16_t maxTransceiverOutputPower;
};
#pragma pack(pop)

static_assert(sizeof(PowerLimitEntry) == 12);
static_assert(offsetof(PowerLimitEntry, normalTemperature) == 6);
static_assert(sizeof(PowerLimitTableReq) == 8);
static_assert(sizeof(TpcInfoV2Cnf) == 12 && offsetof(TpcInfoV2Cnf, transceiverOutputPower) == 8);
static_assert(sizeof(TpcInfoCnf) == 12 && offsetof(TpcInfoCnf, temperatureC) == 2);

}  // namespace QUORCalibrationLibrary
