#pragma once
// The fifth carrier-aggregation generation's fast-hopping instruction set of the instrument
// (VANTIX_LTE_FHC_CA_V5_StartIteration_r, VANTIX_LTE_FHC_CA_V5_FetchResult_r,
// VANTIX_LTE_FHC_CA_V5_GetStepLimit_r): a 16-byte header with the timing, what the iteration
// enables and two port words the driver sets with all bits on, then up to 15 band plans in
// merge order. A band plan holds its Tx parts (one per Tx frequency; a Tx step's byte 112 its
// duration) and its Rx parts (one per Rx frequency; byte 2 the Rx setting in use, byte 4 the
// alternative one; 12 type-1 steps with the duration at byte 4, 6 type-2 steps with the time
// components at bytes 4 and 5 and the item counts A and B at bytes 6 and 7). Every step begins
// with the car kit that serves it. The phone's command and the result area are the third
// generation's.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_lte_fhc_ca_v3_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaV5BandPlans = 15;
inline constexpr size_t kLteCaV5InstrumentType1 = 12;
inline constexpr size_t kLteCaV5InstrumentType2 = 6;
inline constexpr size_t kLteCaV5InstrumentSteps = 14;      // a type-1 or partial-on entry's cells
inline constexpr size_t kLteCaV5InstrumentGbgGroups = 18;  // runs of equal gain-by-gain power
inline constexpr size_t kLteCaV5InstrumentLpmGbgCells = 7;

#pragma pack(push, 1)

// The instrument's view of a Tx step at one sub-band, with the car kit that serves it.
struct LteFhcCaV5TxInstrumentEntry {
    uint32_t carkit;
    uint16_t ulFrequency;
    int16_t singleToneOffset;
    double expectedPowerDbm[kLteCaV2TxPoints];
    uint8_t pointCount;
    uint8_t reserved[7];
};
struct LteFhcCaV5TxInstrumentSubband {
    uint8_t entryCount;
    uint8_t reserved[7];
    LteFhcCaV5TxInstrumentEntry entry[kLteCaV2TxEntries];
};
static_assert(sizeof(LteFhcCaV5TxInstrumentEntry) == 120 &&
                  offsetof(LteFhcCaV5TxInstrumentEntry, expectedPowerDbm) == 8 &&
                  offsetof(LteFhcCaV5TxInstrumentEntry, pointCount) == 112 &&
                  sizeof(LteFhcCaV5TxInstrumentSubband) == 1928,
              "a V5 Tx instrument sub-band is 1,928 bytes");

struct LteFhcCaV5Type1InstrumentEntry {
    uint32_t carkit;
    uint8_t count;                                 // steps
    uint8_t flag[19];                              // step valid
    double cellPowerDbm[kLteCaV5InstrumentSteps];  // normal-mode steps, then LPM steps
};
struct LteFhcCaV5Type2InstrumentEntry {
    uint32_t carkit;
    uint8_t countA;  // partial on, PCC
    uint8_t countB;  // partial on, SCC
    uint8_t countC;  // runs of equal normal-mode gain-by-gain powers
    uint8_t countD;  // LPM gain by gain
    uint8_t flagA[16];
    double listA[kLteCaV5InstrumentSteps];
    uint8_t flagB[16];
    double listB[kLteCaV5InstrumentSteps];
    uint8_t repeatC[24];  // steps of each run
    double listC[kLteCaV5InstrumentGbgGroups];
    uint8_t flagD[8];
    double listD[kLteCaV5InstrumentLpmGbgCells];
};
static_assert(sizeof(LteFhcCaV5Type1InstrumentEntry) == 136 &&
                  offsetof(LteFhcCaV5Type1InstrumentEntry, count) == 4 &&
                  offsetof(LteFhcCaV5Type1InstrumentEntry, cellPowerDbm) == 24 &&
                  sizeof(LteFhcCaV5Type2InstrumentEntry) == 496 &&
                  offsetof(LteFhcCaV5Type2InstrumentEntry, countA) == 4 &&
                  offsetof(LteFhcCaV5Type2InstrumentEntry, countD) == 7 &&
                  offsetof(LteFhcCaV5Type2InstrumentEntry, repeatC) == 264 &&
                  offsetof(LteFhcCaV5Type2InstrumentEntry, flagD) == 432,
              "the V5 instrument Rx entries are 136 and 496 bytes");
struct LteFhcCaV5RxInstrumentSubband {
    uint16_t dlFrequency;
    uint16_t frequencyOffset;  // the Rx setting in use
    uint16_t secondOffset;     // the alternative Rx setting
    uint8_t type1Count;
    uint8_t type2Count;
    LteFhcCaV5Type1InstrumentEntry type1[kLteCaV5InstrumentType1];
    LteFhcCaV5Type2InstrumentEntry type2[kLteCaV5InstrumentType2];
};
static_assert(sizeof(LteFhcCaV5RxInstrumentSubband) == 4616 &&
                  offsetof(LteFhcCaV5RxInstrumentSubband, type1) == 8 &&
                  offsetof(LteFhcCaV5RxInstrumentSubband, type2) == 1640,
              "a V5 instrument Rx sub-band is 4,616 bytes");

struct LteFhcCaV5InstrumentBandPlan {
    uint32_t band;  // band number
    uint8_t driverByte;
    uint8_t reserved[3];
    uint32_t txSubbandCount;  // the Tx parts
    uint32_t subbandCount;    // the Rx parts
    LteFhcCaV5TxInstrumentSubband txSubband[kLteCaV2TxSubbands];
    LteFhcCaV5RxInstrumentSubband rxSubband[kLtePathLossFrequencies];
};
static_assert(sizeof(LteFhcCaV5InstrumentBandPlan) == 98176 &&
                  offsetof(LteFhcCaV5InstrumentBandPlan, txSubbandCount) == 8 &&
                  offsetof(LteFhcCaV5InstrumentBandPlan, txSubband) == 16 &&
                  offsetof(LteFhcCaV5InstrumentBandPlan, rxSubband) == 28936,
              "a V5 instrument band plan is 98,176 bytes");

// The two port words the driver sets with all bits on before it switches the ports (the Rx
// word at byte 8, the Tx word at byte 12).
inline constexpr uint32_t kLteCaV5AllPorts = 0xFFFFFFFFu;

struct LteFhcCaV5InstrumentPlan {
    uint8_t txToRxTime;
    uint8_t switchTime;
    uint8_t txStepWidth;
    uint8_t bandCount;  // band plans
    uint8_t txEnabled;
    uint8_t rxEnabled;
    uint8_t specialBand;  // the last band merged is downlink-only or borrows its dummy step
    uint8_t reserved;
    uint32_t rxPorts;
    uint32_t txPorts;
    LteFhcCaV5InstrumentBandPlan band[kLteCaV5BandPlans];
};
static_assert(sizeof(LteFhcCaV5InstrumentPlan) == 1472656 &&
                  offsetof(LteFhcCaV5InstrumentPlan, specialBand) == 6 &&
                  offsetof(LteFhcCaV5InstrumentPlan, rxPorts) == 8 &&
                  offsetof(LteFhcCaV5InstrumentPlan, txPorts) == 12 &&
                  offsetof(LteFhcCaV5InstrumentPlan, band) == 16,
              "the V5 plan is 1,472,656 bytes");

// One band result per band plan position, as the third generation's; a Tx step's measured
// power of point p at index p of the step's result (MeasuredV5TxPowerOffset).
using LteFhcCaV5InstrumentResult = LteFhcCaV3InstrumentResult;
static_assert(sizeof(LteFhcCaV5InstrumentResult) == 432256, "the V5 result is 432,256 bytes");

// The measured powers of the fifth generation in a band result: per sub-band s and step j one
// power a point, point p at index p, from byte 24 + 1,800 s + 112 j.
inline constexpr size_t MeasuredV5TxPowerOffset(size_t subband, size_t step, size_t point) {
    return 24 + 1800 * subband + 112 * step + 8 * point;
}

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
