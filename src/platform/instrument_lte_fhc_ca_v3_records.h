#pragma once
// The third carrier-aggregation generation's fast-hopping instruction set of the instrument
// (VANTIX_LTE_FHC_CA_V3_StartIteration_r, VANTIX_LTE_FHC_CA_V3_FetchResult_r,
// VANTIX_LTE_FHC_CA_V3_GetStepLimit_r): a header with the timing and what the iteration
// enables, then up to 15 band plans in merge order, each with its Tx parts (one per Tx
// frequency; a Tx step's byte 112 its duration) and Rx parts (one per Rx frequency; byte 2 the
// Rx setting in use, byte 4 the alternative one; a type-1 step's byte 0 its duration, a type-2
// step's bytes 0 and 1 its time components and its item counts A and B at bytes 2 and 3). The
// result holds one band result per band plan position, as the second generation's.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_lte_fhc_ca_v2_records.h"
#include "platform/quor_core_lte_fhc_ca_v3_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaV3BandPlans = 15;
inline constexpr size_t kLteCaV3InstrumentType1 = 8;
inline constexpr size_t kLteCaV3InstrumentType2 = 4;
inline constexpr size_t kLteCaV3LpmGainByGainCells = 4;

#pragma pack(push, 1)

struct LteFhcCaV3Type1SubRecord {
    uint8_t count;
    uint8_t flag[15];
    double cellPowerDbm[14];
};
struct LteFhcCaV3Type2SubRecord {
    uint8_t countA;  // partial on, PCC
    uint8_t countB;  // partial on, SCC
    uint8_t countC;  // runs of equal HPM gain-by-gain powers
    uint8_t countD;  // LPM gain by gain
    uint8_t flagA[20];
    double listA[14];
    uint8_t flagB[16];
    double listB[14];
    uint8_t repeatC[24];
    double listC[18];
    uint8_t flagD[8];
    double listD[kLteCaV3LpmGainByGainCells];
};
static_assert(sizeof(LteFhcCaV3Type1SubRecord) == 128 && sizeof(LteFhcCaV3Type2SubRecord) == 472,
              "the V3 instrument sub-records are 128 and 472 bytes");
struct LteFhcCaV3InstrumentSubband {
    uint16_t dlFrequency;
    uint16_t frequencyOffset;
    uint16_t secondOffset;
    uint8_t type1Count;
    uint8_t type2Count;
    LteFhcCaV3Type1SubRecord type1[kLteCaV3InstrumentType1];
    LteFhcCaV3Type2SubRecord type2[kLteCaV3InstrumentType2];
};
static_assert(sizeof(LteFhcCaV3InstrumentSubband) == 2920,
              "a V3 instrument sub-band record is 2,920 bytes");

struct LteFhcCaV3InstrumentBandPlan {
    uint32_t band;  // band number
    uint8_t driverByte;
    uint8_t reserved[3];
    uint32_t txSubbandCount;  // the Tx parts
    uint32_t subbandCount;    // the Rx parts
    LteFhcCaV2TxInstrumentSubband txSubband[kLteCaV2TxSubbands];
    LteFhcCaV3InstrumentSubband rxSubband[kLtePathLossFrequencies];
};
static_assert(sizeof(LteFhcCaV3InstrumentBandPlan) == 72736 &&
                  offsetof(LteFhcCaV3InstrumentBandPlan, txSubband) == 16 &&
                  offsetof(LteFhcCaV3InstrumentBandPlan, rxSubband) == 28936,
              "a V3 instrument band plan is 72,736 bytes");

struct LteFhcCaV3InstrumentPlan {
    uint8_t txToRxTime;
    uint8_t switchTime;
    uint8_t txStepWidth;
    uint8_t bandCount;  // band plans
    uint8_t txEnabled;
    uint8_t rxEnabled;
    uint8_t rxOnly;     // of the last band merged
    uint8_t diversity;  // 1: the Rx parts are measured on the diversity port
    LteFhcCaV3InstrumentBandPlan band[kLteCaV3BandPlans];
};
static_assert(sizeof(LteFhcCaV3InstrumentPlan) == 1091048, "the V3 plan is 1,091,048 bytes");

// Per band plan position: {u32 word 0; u32 word 1; u32 part count; u32; 15 part results of
// {u8 step count; 7 bytes; 16 step results of 112 bytes}}.
using LteFhcCaV3InstrumentResult = LteFhcCaV2InstrumentResult;
inline constexpr size_t kLteCaV3ResultPartCountAt = 8;
inline constexpr size_t kLteCaV3ResultPartsAt = 16;
inline constexpr size_t kLteCaV3ResultPartBytes = 1800;
inline constexpr size_t kLteCaV3ResultStepBytes = 112;
inline constexpr size_t kLteCaV3ResultSteps = 16;

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
