#pragma once
// The LTE non-signalling test commands of the phone: the traditional Tx test's request (the
// phone syncs to the tester's downlink and transmits the step), the mixed Rx test's request
// and its report (levels per path and the block counts since the last counter reset).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct LteTraditionalTxNsftRequest {
    uint8_t band;
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t tddConfig;
    uint8_t tddSpecialSubframeConfig;
    uint16_t ulFrequency;  // 100 kHz
    uint16_t cellId;
    int16_t afcDac;
    uint8_t ulBandwidth;  // bandwidth index
    uint8_t rbOffset;
    uint8_t rbLength;
    uint8_t mcs;
    int16_t txPower;  // 1/256 dBm
    uint8_t reserved16;
    uint8_t txPowerMode;
    uint8_t reserved18[9];
    uint8_t enableCsr;
    uint16_t dlFrequency;  // 100 kHz
};
#pragma pack(pop)
static_assert(sizeof(LteTraditionalTxNsftRequest) == 30 &&
                  offsetof(LteTraditionalTxNsftRequest, afcDac) == 8 &&
                  offsetof(LteTraditionalTxNsftRequest, txPower) == 14 &&
                  offsetof(LteTraditionalTxNsftRequest, txPowerMode) == 17 &&
                  offsetof(LteTraditionalTxNsftRequest, enableCsr) == 27 &&
                  offsetof(LteTraditionalTxNsftRequest, dlFrequency) == 28,
              "the traditional Tx NSFT request is 30 bytes");

// The status the traditional Tx test answers beside its result.
inline constexpr uint32_t kLteNsftStatusCellNotExist = 1;
inline constexpr uint32_t kLteNsftStatusDlSyncError = 2;
inline constexpr uint32_t kLteNsftStatusMibDecodeError = 3;

#pragma pack(push, 1)
struct LteMixRxRequest {
    uint8_t mode;
    uint8_t measurementCount;
    uint8_t measurementBandwidth;  // bandwidth index
    uint8_t reserved3;
    int16_t afcDac;
    uint16_t dlFrequency;  // 100 kHz
    uint8_t band;
    uint8_t duplexMode;
    uint8_t tddConfig;
    uint8_t tddSpecialSubframeConfig;
    uint8_t bandwidth;
    uint8_t rxPath0Enable;
    uint8_t rxPath1Enable;
    uint8_t reserved15;
    uint16_t ulFrequency;
    int16_t txPowerValue;
    uint8_t vrbStart;
    uint8_t vrbLength;
    uint8_t mcsMode;
    uint8_t reserved23;
};
#pragma pack(pop)
static_assert(sizeof(LteMixRxRequest) == 24 && offsetof(LteMixRxRequest, afcDac) == 4 &&
                  offsetof(LteMixRxRequest, band) == 8 &&
                  offsetof(LteMixRxRequest, rxPath0Enable) == 13 &&
                  offsetof(LteMixRxRequest, ulFrequency) == 16 &&
                  offsetof(LteMixRxRequest, mcsMode) == 22,
              "the mixed Rx request is 24 bytes");

inline constexpr std::size_t kLteMixRxValues = 10;

#pragma pack(push, 1)
struct LteMixRxReport {
    uint8_t count;  // values per array, at most kLteMixRxValues
    uint8_t reserved1;
    int16_t rssi[2][kLteMixRxValues];  // main, diversity; 1/128 dBm
    int16_t rsrp[2][kLteMixRxValues];  // 1/128 dBm
    int16_t rsrq[2][kLteMixRxValues];  // 1/128 dB
    uint16_t reserved122;
    uint32_t goodCount;
    uint32_t errorCount;
};
#pragma pack(pop)
static_assert(sizeof(LteMixRxReport) == 132 && offsetof(LteMixRxReport, rssi) == 2 &&
                  offsetof(LteMixRxReport, rsrp) == 42 && offsetof(LteMixRxReport, rsrq) == 82 &&
                  offsetof(LteMixRxReport, goodCount) == 124 &&
                  offsetof(LteMixRxReport, errorCount) == 128,
              "the mixed Rx report is 132 bytes");

}  // namespace QUORCalibrationLibrary
