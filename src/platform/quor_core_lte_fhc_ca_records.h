#pragma once
// The first carrier-aggregation generation's fast-hopping exchange with the phone
// (QUOR_ERf_FHC_CaMode_r): one request for one band, its Tx block (a Tx frequency per step, the
// same 11 points at every step) and its Rx fields (three Rx paths and the CA group, each an
// array A and an array B, a step where both are non-zero, and the band's Rx tail with the path
// mask and the repeat count), and one confirm with the Rx results per Rx configuration, the CA
// Rx results and the Tx results, each naming its band number at byte 1. Requested powers are
// dBm x 256, RSSI and detector reports 1/32 dB(m), frequencies 100 kHz.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_lte_rx_ca_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteFhcCaTxPoints = 11;
inline constexpr size_t kLteFhcCaFrequencies = 15;
inline constexpr size_t kLteFhcCaTxBlocks = 21;
inline constexpr size_t kLteFhcCaRxPaths = 3;
inline constexpr size_t kLteFhcCaGroupEntries = 72;  // [carrier][PCC mode][SCC mode]
inline constexpr size_t kLteFhcCaRxResults = 48;
inline constexpr size_t kLteFhcCaGroupResults = 8;
inline constexpr size_t kLteFhcCaTxResults = 21;
inline constexpr uint8_t kLteFhcCaGroupBit = 0x08;  // bit 3 of the path mask

#pragma pack(push, 1)

struct LteFhcCaTxBlock {
    uint8_t band;
    uint8_t frequencyCount;
    uint16_t ulFrequency[kLteFhcCaFrequencies];
    uint8_t paMode[kLteFhcCaTxPoints];
    uint8_t reserved;
    int16_t requestedPower[kLteFhcCaTxPoints];  // dBm x 256
    uint16_t paGain[kLteFhcCaTxPoints];
};
static_assert(sizeof(LteFhcCaTxBlock) == 88, "a CA Tx block is 88 bytes");

// An Rx path: entry i belongs to LNA mode i.
struct LteFhcCaRxPath {
    int16_t a[kLteCaLnaModes];
    int16_t b[kLteCaLnaModes];
};
struct LteFhcCaRxGroup {
    int16_t a[kLteCaCarriers][kLteNccaModes][kLteNccaModes];
    int16_t b[kLteCaCarriers][kLteNccaModes][kLteNccaModes];
};
struct LteFhcCaRxTail {
    uint8_t band;
    uint8_t pathMask;     // bits 0-2 the Rx paths, bit 3 the CA group
    uint8_t repeatCount;  // the frequencies the steps run at
    uint8_t reserved;
    uint16_t dlFrequency[kLteFhcCaFrequencies];
};
static_assert(sizeof(LteFhcCaRxPath) == 28 && sizeof(LteFhcCaRxGroup) == 288 &&
                  sizeof(LteFhcCaRxTail) == 34,
              "the CA Rx fields are 28, 288 and 34 bytes");

struct LteFhcCaRequest {
    uint8_t fddToTddSwitchTime;
    uint8_t fddTxToRxSwitchTime;
    uint8_t tddTxToRxSwitchTime;
    uint8_t frequencySwitchTime;
    uint8_t bandSwitchTime;
    uint8_t txStepWidth;
    uint8_t bandCount;
    uint8_t txStepsPerFrequency;
    LteFhcCaTxBlock tx[kLteFhcCaTxBlocks];
    uint8_t rxBandCount;
    uint8_t reserved;
    LteFhcCaRxPath rxPath[kLteFhcCaRxPaths];
    LteFhcCaRxGroup caGroup;
    LteFhcCaRxTail rxTail[kLteFhcCaTxBlocks];
};
static_assert(sizeof(LteFhcCaRequest) == 2944 && offsetof(LteFhcCaRequest, rxBandCount) == 1856 &&
                  offsetof(LteFhcCaRequest, rxPath) == 1858 &&
                  offsetof(LteFhcCaRequest, caGroup) == 1942 &&
                  offsetof(LteFhcCaRequest, rxTail) == 2230,
              "the CA fast-hopping request is 2,944 bytes");

// An Rx result of one Rx configuration: per frequency the 7 RXM and the 7 RXD values.
struct LteFhcCaType1Frequency {
    uint16_t dlFrequency;
    int16_t mainRssi[kLteCaLnaModes];
    int16_t diversityRssi[kLteCaLnaModes];
};
struct LteFhcCaType1Result {
    uint8_t route;  // the Rx configuration id
    uint8_t band;   // band number
    uint8_t frequencyCount;
    uint8_t reserved;
    LteFhcCaType1Frequency frequency[kLtePathLossFrequencies];
};
static_assert(sizeof(LteFhcCaType1Result) == 454, "a CA Rx result is 454 bytes");

// The CA group's result: per frequency the 72 RXM and the 72 RXD values.
struct LteFhcCaNccaFrequency {
    uint16_t dlFrequency;
    int16_t mainRssi[kLteCaCarriers][kLteNccaModes][kLteNccaModes];
    int16_t diversityRssi[kLteCaCarriers][kLteNccaModes][kLteNccaModes];
};
struct LteFhcCaNccaResult {
    uint8_t route;
    uint8_t band;  // band number
    uint8_t frequencyCount;
    uint8_t reserved;
    LteFhcCaNccaFrequency frequency[kLtePathLossFrequencies];
};
static_assert(sizeof(LteFhcCaNccaResult) == 4354, "a CA group result is 4,354 bytes");

struct LteFhcCaTxResultStep {
    uint16_t ulFrequency;
    int16_t report[kLteFhcCaTxPoints];
};
struct LteFhcCaTxResult {
    uint8_t reserved;
    uint8_t band;  // band number
    uint8_t stepCount;
    uint8_t reserved2;
    LteFhcCaTxResultStep step[kLteFhcCaFrequencies];
};
static_assert(sizeof(LteFhcCaTxResultStep) == 24 && sizeof(LteFhcCaTxResult) == 364,
              "a CA Tx result is 364 bytes");

struct LteFhcCaConfirm {
    uint8_t rxCount;
    uint8_t caRxCount;
    uint8_t txCount;
    uint8_t reserved;
    LteFhcCaType1Result rx[kLteFhcCaRxResults];
    LteFhcCaNccaResult caRx[kLteFhcCaGroupResults];
    LteFhcCaTxResult tx[kLteFhcCaTxResults];
};
static_assert(sizeof(LteFhcCaConfirm) == 64272 && offsetof(LteFhcCaConfirm, caRx) == 21796 &&
                  offsetof(LteFhcCaConfirm, tx) == 56628,
              "the CA fast-hopping confirm is 64,272 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
