#pragma once
// Records of the multi-mode RF power questions: the phone's adjusted Tx power per requested Tx
// step, and its maximum RF power (Prf) per Tx route and bandwidth.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// One requested Tx step: frequency, bandwidth, SCS and MCS in the caller's units; txPower in
// 1/256 dB.
struct AdjustedTxPowerRequest {
    uint32_t rat;
    uint16_t verifyIndex;
    uint16_t band;
    uint32_t frequency;
    uint32_t bandwidth;
    uint16_t rbStart;
    uint16_t rbLength;
    uint32_t scs;
    uint32_t mcs;
    int16_t txPower;
    uint16_t flags;
};
struct AdjustedTxPowerRequestEntry {
    AdjustedTxPowerRequest request;
    uint8_t reserved[4];
};
struct AdjustedTxPowerConfirmHeader {
    uint32_t count;
    uint8_t reserved[128];
};
// finalOffset and mpr in 1/256 dB, wantedPowerOffset in 1/32 dB, pcmaxOffset in 1/8 dB.
struct AdjustedTxPowerResultEntry {
    uint16_t verifyIndex;
    uint16_t errorIndex;
    int16_t finalOffset;
    int16_t mpr;
    int16_t wantedPowerOffset;
    int16_t pcmaxOffset;
};

// One route's maximum Prf (1/32 dB) per bandwidth boundary (kHz); four bandwidths, or five in
// the extended form.
struct MaxPrfRouteRecord {
    uint16_t band;
    uint16_t comp_route;
    uint16_t bw_num;
    uint16_t reserved;
    uint32_t bw_boundary_khz[4];
    uint16_t max_prf[4];
};
struct MaxPrfRouteExtendedRecord {
    uint16_t band;
    uint16_t comp_route;
    uint16_t bw_num;
    uint16_t reserved;
    uint32_t bw_boundary_khz[5];
    uint16_t max_prf[5];
    uint16_t reserved2;
};
template <size_t Records>
struct MaxPrfConfirmOf {
    uint16_t tx_comp_route_used;
    uint16_t reserved;
    MaxPrfRouteRecord records[Records];
};
using MaxPrfV7Confirm = MaxPrfConfirmOf<100>;
using MaxPrfV7_2Confirm = MaxPrfConfirmOf<300>;
struct MaxPrfDqCountRequest {
    uint32_t rat;
};
struct MaxPrfDqDataRequest {
    uint32_t rat;
    uint32_t count;
};
#pragma pack(pop)

static_assert(sizeof(AdjustedTxPowerRequest) == 32, "adjusted Tx power request");
static_assert(sizeof(AdjustedTxPowerRequestEntry) == 36, "adjusted Tx power request entry");
static_assert(sizeof(AdjustedTxPowerConfirmHeader) == 132, "adjusted Tx power confirm header");
static_assert(sizeof(AdjustedTxPowerResultEntry) == 12, "adjusted Tx power result");
static_assert(sizeof(MaxPrfRouteRecord) == 32, "maximum Prf record");
static_assert(offsetof(MaxPrfRouteRecord, max_prf) == 24, "maximum Prf values");
static_assert(sizeof(MaxPrfRouteExtendedRecord) == 40, "extended maximum Prf record");
static_assert(offsetof(MaxPrfRouteExtendedRecord, max_prf) == 28, "extended maximum Prf values");
static_assert(sizeof(MaxPrfV7Confirm) == 3204, "V7 maximum Prf confirm");
static_assert(sizeof(MaxPrfV7_2Confirm) == 9604, "V7_2 maximum Prf confirm");

}  // namespace QUORCalibrationLibrary
