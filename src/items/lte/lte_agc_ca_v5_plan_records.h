#pragma once
// The band plan of the fifth carrier-aggregation generation: one record per route group of a
// band, owned by the CA V5 fast-hopping driver and shared by the generation's Rx gain item
// (the Rx route entries, the DUT plan records, the phone's Rx results and the Rx blocks of the
// instrument plan) and its Tx power item (the Tx routes, steps, results and blocks). The Rx DUT
// records and results keep the third generation's layouts (lte_agc_ca_v3_plan_records.h); the
// instrument's Rx entries carry the car kit that serves them and room for 12 type-1 and 6
// type-2 routes a sub-band. Offsets are fixed: the record is copied byte for byte into the
// phone and instrument exchanges. Little-endian, no padding; cell powers and RSSI 1/32 dB in
// the DUT part, dB in the instrument part.

#include <cstddef>
#include <cstdint>

#include "items/lte/lte_agc_ca_plan_records.h"
#include "items/lte/lte_agc_ca_v3_plan_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaV5PlanRoutes = 24;
inline constexpr size_t kLteCaV5Type1PlanRecords = 12;
inline constexpr size_t kLteCaV5Type2PlanRecords = 6;

#pragma pack(push, 1)

struct LteFhcCaV5BandPlan {
    uint8_t bandIndex;
    uint8_t driverByte;  // the instrument's duplex byte unless the band is a dummy's
    uint8_t rxOnly;      // the Tx plan runs as a dummy on the first Tx band (Rx header B)
    uint8_t planType;    // 0 normal, 1 dummy Tx, 2 dummy Rx
    uint8_t txCarkit;
    uint8_t rxCarkit;
    uint8_t dummyBand;  // the Tx plan uses the band index at byte 7 (Rx header B)
    uint8_t dummyBandIndex;
    uint8_t dummyDriverByte;  // the instrument's duplex byte of a dummy band
    uint8_t reserved;
    uint8_t rxRouteCount;
    uint8_t txRouteCount;
    LteFhcCaV2PlanRoute rxRoutes[kLteCaV5PlanRoutes];  // {route, type, path 0/1/2}
    LteFhcCaV5TxRoute txRoutes[kLteCaV2TxEntries];
    uint8_t txStepSubbandCount[kLteCaV3TxEntries];
    // Rx header A (used when neither plan selector is set), shared with the Tx fields.
    uint16_t band;  // band number
    uint8_t rxType1Count;
    uint8_t rxType2Count;
    uint8_t txStepCount;
    uint8_t rxSubbandCount;
    uint8_t subbandCount;  // the Tx sub-bands
    uint8_t reserved2;
    LteFhcCaV2BandHeader rxHeaderB;  // the Rx counts when a plan selector is set
    LteFhcCaV3TxStep txStep[kLteCaV3TxEntries];
    LteFhcCaV3Type1Record type1Record[kLteCaV5Type1PlanRecords];
    LteFhcCaV3Type2Record type2Record[kLteCaV5Type2PlanRecords];
    uint16_t txPointCount;
    uint16_t rxStepCount;
    uint16_t type1ResultCount;
    uint16_t type2ResultCount;
    uint16_t evaluationCount;  // the Tx results
    LteFhcCaV3Type1Result type1Result[kLteCaV5Type1PlanRecords];
    LteFhcCaV3Type2Result type2Result[kLteCaV5Type2PlanRecords];
    LteFhcCaV2TxResult txResult[kLteCaV3TxEntries];
    uint8_t reserved6[2];
    uint32_t instrumentBand;
    uint8_t instrumentDriverByte;
    uint8_t reserved7[3];
    uint32_t instrumentSubbandCount;  // the Tx sub-bands
    uint32_t rxInstrumentSubbandCount;
    LteFhcCaV5TxInstrumentSubband txInstrumentSubband[kLteCaV2TxSubbands];
    LteFhcCaV5RxInstrumentSubband rxInstrumentSubband[kLtePathLossFrequencies];
    uint8_t txInstrumentResult[kLteCaV2TxInstrumentResultBytes];
};
static_assert(offsetof(LteFhcCaV5BandPlan, rxRouteCount) == 10 &&
                  offsetof(LteFhcCaV5BandPlan, txRouteCount) == 11 &&
                  offsetof(LteFhcCaV5BandPlan, rxRoutes) == 12 &&
                  offsetof(LteFhcCaV5BandPlan, txRoutes) == 108 &&
                  offsetof(LteFhcCaV5BandPlan, txStepSubbandCount) == 172 &&
                  offsetof(LteFhcCaV5BandPlan, band) == 184 &&
                  offsetof(LteFhcCaV5BandPlan, rxType1Count) == 186 &&
                  offsetof(LteFhcCaV5BandPlan, txStepCount) == 188 &&
                  offsetof(LteFhcCaV5BandPlan, rxSubbandCount) == 189 &&
                  offsetof(LteFhcCaV5BandPlan, subbandCount) == 190 &&
                  offsetof(LteFhcCaV5BandPlan, rxHeaderB) == 192 &&
                  offsetof(LteFhcCaV5BandPlan, txStep) == 200 &&
                  offsetof(LteFhcCaV5BandPlan, type1Record) == 19952 &&
                  offsetof(LteFhcCaV5BandPlan, type2Record) == 20936 &&
                  offsetof(LteFhcCaV5BandPlan, txPointCount) == 21872 &&
                  offsetof(LteFhcCaV5BandPlan, rxStepCount) == 21874 &&
                  offsetof(LteFhcCaV5BandPlan, type1ResultCount) == 21876 &&
                  offsetof(LteFhcCaV5BandPlan, type2ResultCount) == 21878 &&
                  offsetof(LteFhcCaV5BandPlan, evaluationCount) == 21880 &&
                  offsetof(LteFhcCaV5BandPlan, type1Result) == 21882 &&
                  offsetof(LteFhcCaV5BandPlan, type2Result) == 32034 &&
                  offsetof(LteFhcCaV5BandPlan, txResult) == 68070 &&
                  offsetof(LteFhcCaV5BandPlan, instrumentBand) == 72848 &&
                  offsetof(LteFhcCaV5BandPlan, instrumentDriverByte) == 72852 &&
                  offsetof(LteFhcCaV5BandPlan, instrumentSubbandCount) == 72856 &&
                  offsetof(LteFhcCaV5BandPlan, rxInstrumentSubbandCount) == 72860 &&
                  offsetof(LteFhcCaV5BandPlan, txInstrumentSubband) == 72864 &&
                  offsetof(LteFhcCaV5BandPlan, rxInstrumentSubband) == 72848 + 28936 &&
                  offsetof(LteFhcCaV5BandPlan, txInstrumentResult) == 171024,
              "the V5 band plan's fields sit at their fixed offsets");
// The instrument part of the record is the instrument's V5 band plan and band result, byte
// for byte.
static_assert(offsetof(LteFhcCaV5BandPlan, txInstrumentResult) -
                          offsetof(LteFhcCaV5BandPlan, instrumentBand) ==
                      sizeof(LteFhcCaV5InstrumentBandPlan) &&
                  offsetof(LteFhcCaV5BandPlan, rxInstrumentSubband) -
                          offsetof(LteFhcCaV5BandPlan, instrumentBand) ==
                      offsetof(LteFhcCaV5InstrumentBandPlan, rxSubband) &&
                  sizeof(LteFhcCaV5BandPlan::txInstrumentResult) ==
                      sizeof(LteFhcCaV5InstrumentResult::band[0]),
              "the record's instrument part is the V5 band plan and band result");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
