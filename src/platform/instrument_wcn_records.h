#pragma once
// Records of the instrument's connectivity calls: the GPS signal set-up.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct S_GPS_SIGNAL_CONFIG_T {
    std::uint32_t rfPort;
    std::uint32_t reserved0;
    double powerDbm;              // -130.0 .. 0.0
    std::uint32_t mode;           // 1 CW, 2 CNR, 3 clock, 0 none
    std::uint32_t type;           // 1 L1, 2 L5
    std::uint32_t system;         // 1 GPS, 2 GLONASS, 3 BDS
    std::uint32_t satelliteId;
    double lossDb;                // the case's loss
    std::uint32_t floatingCnr;
    std::uint32_t reserved1;
};
static_assert(sizeof(S_GPS_SIGNAL_CONFIG_T) == 48, "S_GPS_SIGNAL_CONFIG_T is 48 bytes");
// Which instrument port serves a frequency group, antenna and direction (0 Tx, 1 Rx).
struct WifiRfPortRequest {
    std::uint32_t frequencyGroup;
    std::uint32_t antenna;
    std::uint32_t direction;
    std::uint8_t dbdcBand;
    std::uint8_t reserved[3];
};
static_assert(sizeof(WifiRfPortRequest) == 16, "WifiRfPortRequest is 16 bytes");

// The WiFi Tx measurement set-up; the fields not named here are the instrument library's.
struct WifiTxInstPara {
    std::uint32_t channelType;
    std::uint32_t testCondition;
    double expectedPowerDbm;
    double amplitudeMarginDb;
    std::uint32_t rfPort;
    std::uint32_t frequencyMHz;
    std::uint32_t preamble;
    std::uint32_t cbw;
    double lossDb;
    std::uint8_t reserved0[16];
    std::uint32_t channelEstimation;
    std::uint8_t reserved1[28];
};
static_assert(sizeof(WifiTxInstPara) == 96, "WifiTxInstPara is 96 bytes");
static_assert(offsetof(WifiTxInstPara, channelEstimation) == 64, "channel estimation at 64");

// One Tx measurement.
struct WifiTxMeasureResult {
    double outputPowerDbm;
    double evmDb;
    double frequencyErrorPpm;
    double loLeakageDb;
    std::uint8_t semResult;
    std::uint8_t reserved0[3];
    std::uint32_t semType;  // input
    std::uint8_t reserved1[12];
    std::uint32_t testCondition;  // input
    std::uint8_t reserved2[8];
};
static_assert(sizeof(WifiTxMeasureResult) == 64, "WifiTxMeasureResult is 64 bytes");
static_assert(offsetof(WifiTxMeasureResult, testCondition) == 52, "test condition at 52");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
