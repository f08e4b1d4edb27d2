#pragma once
// The phone's mixed Rx test of the route-aware form: its start request (a route and the
// paths to measure on the downlink given) and its report (per-sample levels of both paths in
// 1/128 dB, RSSI per resource block, and the CRC counters since the last reset).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kLteMixRxCaV2Samples = 40;

#pragma pack(push, 1)
struct LteMixRxCaV2Request {
    uint8_t one;
    uint8_t reserved1;
    uint8_t mode;
    uint8_t measurementCount;
    uint8_t measurementBandwidth;  // bandwidth code
    uint8_t reserved5;
    uint16_t dlFrequency;  // 100 kHz
    uint8_t band;
    uint8_t duplexMode;  // 1 FDD
    uint8_t tddConfig;
    uint8_t tddSpecialSubframeConfig;
    uint8_t bandwidth;  // bandwidth code
    uint8_t rxPath0Enable;
    uint8_t rxPath1Enable;
    uint8_t rxRoute;
    uint16_t routePathSelect;
    uint8_t reserved18[96];
};

struct LteMixRxCaV2Report {
    uint8_t count;  // samples per series, at most kLteMixRxCaV2Samples
    uint8_t reserved1;
    int16_t rsrp[2][kLteMixRxCaV2Samples];  // main, diversity
    int16_t rsrq[2][kLteMixRxCaV2Samples];
    int16_t rssi[2][kLteMixRxCaV2Samples];  // per resource block
    uint8_t reserved482[2];
    uint32_t crcOk;
    uint8_t reserved488[12];
    uint32_t crcNg;
    uint8_t reserved504[12];
};
#pragma pack(pop)
static_assert(sizeof(LteMixRxCaV2Request) == 114 &&
                  offsetof(LteMixRxCaV2Request, dlFrequency) == 6 &&
                  offsetof(LteMixRxCaV2Request, bandwidth) == 12 &&
                  offsetof(LteMixRxCaV2Request, rxRoute) == 15 &&
                  offsetof(LteMixRxCaV2Request, routePathSelect) == 16,
              "the route-aware mixed Rx request is 114 bytes");
static_assert(sizeof(LteMixRxCaV2Report) == 516 && offsetof(LteMixRxCaV2Report, rsrp) == 2 &&
                  offsetof(LteMixRxCaV2Report, crcOk) == 484 &&
                  offsetof(LteMixRxCaV2Report, crcNg) == 500,
              "the route-aware mixed Rx report is 516 bytes");

// Generation 3 of the request: the same fields, two bytes shorter.
#pragma pack(push, 1)
struct LteMixRxCaV3Request {
    uint8_t one;
    uint8_t reserved1;
    uint8_t mode;
    uint8_t measurementCount;
    uint8_t measurementBandwidth;
    uint8_t reserved5;
    uint16_t dlFrequency;
    uint8_t band;
    uint8_t duplexMode;
    uint8_t tddConfig;
    uint8_t tddSpecialSubframeConfig;
    uint8_t bandwidth;
    uint8_t rxPath0Enable;
    uint8_t rxPath1Enable;
    uint8_t rxRoute;
    uint16_t routePathSelect;
    uint8_t reserved18[94];
};
#pragma pack(pop)
static_assert(sizeof(LteMixRxCaV3Request) == 112 && offsetof(LteMixRxCaV3Request, rxRoute) == 15 &&
                  offsetof(LteMixRxCaV3Request, routePathSelect) == 16,
              "the generation-3 mixed Rx request is 112 bytes");

}  // namespace QUORCalibrationLibrary
