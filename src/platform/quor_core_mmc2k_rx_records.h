#pragma once
// Records of the multi-mode C2K receiver: the receiver switch, the forced power and LNA mode,
// the received-power request and its two-path answer, the phone's own LNA configuration per
// band class, the Rx calibration record the phone applies per band class and path, and the
// instrument's C2K Rx cell set-up. Packed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr unsigned int kMmC2kRxPathCount = 3;       // main, diversity, second
inline constexpr unsigned int kMmC2kPowerModeCount = 2;    // high, low
inline constexpr unsigned int kMmC2kLnaModeCount = 8;      // per power mode
inline constexpr unsigned int kMmC2kTemperatureCount = 8;  // temperature indexes
inline constexpr unsigned int kMmC2kSubbandCount = 16;
inline constexpr std::uint16_t kMmC2kNoChannel = 65535;  // a sub-band without channel
inline constexpr unsigned int kMmC2kLnaConfigBands = 5;  // band classes per LNA query

#pragma pack(push, 1)

struct MmC2kRxControlRequest {
    std::uint8_t one;  // 1
    std::uint8_t on;
    std::uint8_t pathMask;  // 1 main, 2 diversity, 4 second
    std::uint8_t bandClass;
    std::uint16_t channel;
    std::uint16_t fixed1;  // 1
};
static_assert(sizeof(MmC2kRxControlRequest) == 8, "the multi-mode C2K Rx control request");

struct MmC2kRxAgcConfigRequest {
    std::uint8_t one;  // 1
    std::uint8_t pathMask;
    std::uint8_t fixed1;     // 1
    std::uint8_t powerMode;  // 0 high, 1 low
    std::uint8_t lnaMode;
};
static_assert(sizeof(MmC2kRxAgcConfigRequest) == 5, "the multi-mode C2K Rx AGC request");

struct MmC2kRssiRequest {
    std::uint8_t one;  // 1
    std::uint8_t pathMask;
    std::uint8_t zero[2];
};
static_assert(sizeof(MmC2kRssiRequest) == 4, "the multi-mode C2K RSSI request");

// The main path's RSSI, and that of the diversity path the request named.
struct MmC2kRssiConfirm {
    double mainDbm;
    double diversityDbm;
};
static_assert(sizeof(MmC2kRssiConfirm) == 16, "the multi-mode C2K RSSI confirm");

struct MmC2kRxLnaConfigRequest {
    std::uint8_t bandCount;  // at most kMmC2kLnaConfigBands
    std::uint8_t bandClass[kMmC2kLnaConfigBands];
};
static_assert(sizeof(MmC2kRxLnaConfigRequest) == 6, "the multi-mode C2K LNA config request");

// The LNA modes of one path: their count and calibration point (dBm) per power mode.
struct MmC2kRxLnaPoints {
    std::uint8_t hpmCount;
    std::uint8_t reserved0;
    std::int16_t hpmPoint[kMmC2kLnaModeCount];
    std::uint8_t lpmCount;
    std::uint8_t reserved1;
    std::int16_t lpmPoint[kMmC2kLnaModeCount];
};
static_assert(sizeof(MmC2kRxLnaPoints) == 36, "the LNA points of a path");

struct MmC2kRxPointRange {
    std::int16_t min;
    std::int16_t max;
};

// The allowed interval (dBm) of every point of one path.
struct MmC2kRxLnaRanges {
    MmC2kRxPointRange hpm[kMmC2kLnaModeCount];
    MmC2kRxPointRange lpm[kMmC2kLnaModeCount];
};
static_assert(sizeof(MmC2kRxLnaRanges) == 64, "the LNA point ranges of a path");

struct MmC2kRxLnaConfigBlock {
    MmC2kRxLnaPoints points[kMmC2kRxPathCount];
    MmC2kRxLnaRanges ranges[kMmC2kRxPathCount];
};
static_assert(sizeof(MmC2kRxLnaConfigBlock) == 300 &&
                  offsetof(MmC2kRxLnaConfigBlock, ranges) == 108,
              "the LNA configuration of a band class");

struct MmC2kRxLnaConfigConfirm {
    MmC2kRxLnaConfigBlock band[kMmC2kLnaConfigBands];  // in request order
};
static_assert(sizeof(MmC2kRxLnaConfigConfirm) == 1500, "the multi-mode C2K LNA config confirm");

// The Rx calibration record of one band class and path: the temperature (degrees C) of each
// temperature index, the channel of each sub-band (its highest channel; kMmC2kNoChannel after
// the used ones) and the loss (dB) [power mode][LNA mode][temperature index][sub-band].
struct MmC2kRxCalibrationData {
    std::int8_t temperatureC[kMmC2kTemperatureCount];
    std::uint16_t channel[kMmC2kSubbandCount];
    double loss[kMmC2kPowerModeCount][kMmC2kLnaModeCount][kMmC2kTemperatureCount]
               [kMmC2kSubbandCount];
};
static_assert(sizeof(MmC2kRxCalibrationData) == 16424 &&
                  offsetof(MmC2kRxCalibrationData, loss) == 40,
              "the multi-mode C2K Rx calibration record");

// The instrument's C2K Rx cell: its power and the levels of its pilot, sync, paging and
// fundamental channels.
struct C2kAgcPreSetting {
    std::uint32_t zero;
    std::uint32_t reserved;
    double cellPowerDbm;
    double pichDb;
    double syncDb;
    double pchDb;
    double fchDb;
};
static_assert(sizeof(C2kAgcPreSetting) == 48, "the instrument's C2K Rx cell set-up");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
