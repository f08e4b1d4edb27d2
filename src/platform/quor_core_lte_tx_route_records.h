#pragma once
// The LTE RF's Tx route tables of the carrier-aggregation generations: one TPC table per route
// and Tx path kind (0 normal, 1 filter, 2 CCA, 3 filter + CCA) instead of one per band. The
// second generation's table (1,576 bytes) carries VM0 and VM1 per level; the third's (1,560
// bytes) is the same table without them. Gains and losses 1/32 dB, PRFs 0.1 dBm, frequencies
// 100 kHz (0 ends the sub-band list). Little-endian, no padding.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_lte_tx_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteTxRouteSubbands = 15;
inline constexpr size_t kLteTxPathKinds = 4;

#pragma pack(push, 1)

struct LteTxRouteHead {
    uint16_t band;  // band number
    uint16_t route;
    uint8_t pathFlags;  // 1 filter, 2 CCA, 3 both
    uint8_t reserved;
};

struct LteTxRoutePaControl {
    uint8_t levelCount;        // at most 8
    uint8_t temperatureIndex;  // 0-based
    int16_t hysteresis[4];     // start, end, start, end
    uint8_t paMode[kLteTpcLevels];
    int16_t prf[kLteTpcLevels];
    uint16_t paGain[kLteTpcLevels];
    uint8_t dc2dcLevel[kLteTpcLevels];
    uint16_t vbiasDac[kLteTpcLevels];
};

using LteTxRouteSubbandTable = int16_t[kLteTpcPaModes][kLteTpcTemperatures][kLteTxRouteSubbands];

struct LteTxRouteCompensation {
    uint16_t pgaG12aPaGain;
    uint16_t pgaG12bPaGain;
    uint16_t subbandFrequency[kLteTxRouteSubbands];
    LteTxRouteSubbandTable paCompensation;
    int16_t couplerLoss[kLteTpcPaModes];
    LteTxRouteSubbandTable detectorCompensation;
};

struct LteTxRouteTable {
    LteTxRouteHead head;
    LteTxRoutePaControl paControl;
    uint8_t vm0[kLteTpcLevels];
    uint8_t vm1[kLteTpcLevels];
    LteTxRouteCompensation compensation;
};
static_assert(sizeof(LteTxRouteTable) == 1576 && offsetof(LteTxRouteTable, paControl) == 6 &&
                  offsetof(LteTxRouteTable, paControl.prf) == 24 &&
                  offsetof(LteTxRouteTable, paControl.vbiasDac) == 64 &&
                  offsetof(LteTxRouteTable, vm0) == 80 &&
                  offsetof(LteTxRouteTable, compensation) == 96 &&
                  offsetof(LteTxRouteTable, compensation.subbandFrequency) == 100 &&
                  offsetof(LteTxRouteTable, compensation.couplerLoss) == 850 &&
                  offsetof(LteTxRouteTable, compensation.detectorCompensation) == 856,
              "the second generation's Tx route table is 1,576 bytes");

struct LteTxRouteTableV3 {
    LteTxRouteHead head;
    LteTxRoutePaControl paControl;
    LteTxRouteCompensation compensation;
};
static_assert(sizeof(LteTxRouteTableV3) == 1560 &&
                  offsetof(LteTxRouteTableV3, compensation) == 80 &&
                  offsetof(LteTxRouteTableV3, compensation.subbandFrequency) == 84 &&
                  offsetof(LteTxRouteTableV3, compensation.couplerLoss) == 834 &&
                  offsetof(LteTxRouteTableV3, compensation.detectorCompensation) == 840,
              "the third generation's Tx route table is 1,560 bytes");

// The low/high-temperature DC-DC levels of one route and path kind (QUOR_ERf_SetHLTempDc2dc_r).
struct LteHlTempDc2dcRecord {
    uint16_t band;  // band number
    uint8_t highTemperatureLevel[kLteTpcLevels];
    uint8_t lowTemperatureLevel[kLteTpcLevels];
    uint8_t reserved;       // 0
    uint8_t notNormalPath;  // 1 for the path kinds 1 to 3
    uint32_t route;
};
static_assert(sizeof(LteHlTempDc2dcRecord) == 24, "a DC-DC record is 24 bytes");

inline constexpr size_t kLteHlTempDc2dcRecords = 500;
struct LteHlTempDc2dcHeader {
    uint8_t version;  // 1
    uint32_t count;
};
static_assert(sizeof(LteHlTempDc2dcHeader) == 5, "the DC-DC request header is 5 bytes");
struct LteHlTempDc2dcConfirm {
    uint8_t bytes[6000];
};

// The reset of a band's NSFT Tx power offset.
struct LteNsftTxPowerOffsetRequest {
    uint16_t band;    // band number
    uint16_t offset;  // 0
    uint8_t reset;    // 1
};
static_assert(sizeof(LteNsftTxPowerOffsetRequest) == 5,
              "the NSFT Tx power offset request is 5 bytes");

// Up to 32 Tx route tables travel with one route-record request.
inline constexpr size_t kLteRxTxTxTables = 32;

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
