#pragma once
// The route-list carrier-aggregation generation's fast-hopping instruction set of the
// instrument (VANTIX_LTE_FHC_CA_V2_StartIteration_r, VANTIX_LTE_FHC_CA_V2_FetchResult_r): a
// header with the timing and what the iteration enables, then up to 16 band plans in merge
// order, each with its Tx parts and Rx parts per sub-band; the result holds one band result per
// band plan, in band plan order.
//
// Rx part: byte 2 the alternative Rx setting, byte 4 the setting in use. A type-1 step's byte 0
// is its duration (its cell powers). A type-2 step's time components are its partial-on and
// LPM gain-by-gain counts (bytes 0, 1, 3); its items are the distinct HPM gain-by-gain powers
// (count at byte 2), each held for its duration (bytes 176 on); consecutive equal items are one
// level the cell holds.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_lte_fhc_ca_v2_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaV2BandPlans = 16;
inline constexpr size_t kLteCaV2GainByGainItems = 18;

// The 36 gain-by-gain mode pairs (PCC mode, SCC mode) in the instrument's order: by the higher
// mode, the phone's order of its gain-by-gain steps.
struct LteCaV2ModePair {
    uint8_t first;
    uint8_t second;
};
inline constexpr LteCaV2ModePair kLteCaV2GainByGainPairs[36] = {
    {0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {3, 0}, {3, 1}, {3, 2},
    {3, 3}, {2, 3}, {1, 3}, {0, 3}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {1, 4},
    {0, 4}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {4, 5}, {3, 5}, {2, 5}, {1, 5}, {0, 5},
};

#pragma pack(push, 1)

struct LteFhcCaV2Type1SubRecord {
    uint8_t count;
    uint8_t flag[15];
    double cellPowerDbm[12];
};
struct LteFhcCaV2Type2SubRecord {
    uint8_t countA;  // partial on, PCC
    uint8_t countB;  // partial on, SCC
    uint8_t countC;  // distinct HPM gain-by-gain powers
    uint8_t countD;  // LPM gain by gain
    uint8_t flagA[12];
    double listA[9];
    uint8_t flagB[16];
    double listB[9];
    uint8_t repeatC[24];
    double listC[18];
    uint8_t flagD[8];
    double listD[3];
};
static_assert(sizeof(LteFhcCaV2Type1SubRecord) == 112 && sizeof(LteFhcCaV2Type2SubRecord) == 376,
              "the V2 instrument sub-records are 112 and 376 bytes");
struct LteFhcCaV2InstrumentSubband {
    uint16_t dlFrequency;
    uint16_t frequencyOffset;
    uint16_t secondOffset;
    uint8_t type1Count;
    uint8_t type2Count;
    LteFhcCaV2Type1SubRecord type1[kLteCaV2Type1Records];
    LteFhcCaV2Type2SubRecord type2[kLteCaV2Type2Records];
};
static_assert(sizeof(LteFhcCaV2InstrumentSubband) == 4808,
              "a V2 instrument sub-band record is 4,808 bytes");

// The instrument's view of a Tx entry at one sub-band.
struct LteFhcCaV2TxInstrumentEntry {
    uint16_t ulFrequency;
    int16_t singleToneOffset;
    uint8_t reserved[4];
    double expectedPowerDbm[kLteCaV2TxPoints];
    uint8_t pointCount;
    uint8_t reserved2[7];
};
struct LteFhcCaV2TxInstrumentSubband {
    uint8_t entryCount;
    uint8_t reserved[7];
    LteFhcCaV2TxInstrumentEntry entry[kLteCaV2TxEntries];
};
static_assert(sizeof(LteFhcCaV2TxInstrumentEntry) == 120 &&
                  offsetof(LteFhcCaV2TxInstrumentEntry, pointCount) == 112 &&
                  sizeof(LteFhcCaV2TxInstrumentSubband) == 1928,
              "a V2 Tx instrument sub-band is 1,928 bytes");

// The instrument's Tx results: per sub-band k and entry e the powers of the points, point p at
// index p + 1, from byte 24 + 1,800 k + 112 e of the region (the last sub-band's tail lies past
// the record's end and is not kept).
inline constexpr size_t kLteCaV2TxInstrumentResultBytes = 27016;
inline constexpr size_t kLteCaV2TxMeasuredSlots = 14;
inline constexpr size_t MeasuredTxPowerOffset(size_t subband, size_t entry, size_t point) {
    return 24 + 1800 * subband + 112 * entry + 8 * (point + 1);
}

struct LteFhcCaV2InstrumentBandPlan {
    uint32_t band;        // band number
    uint32_t driverByte;  // the duplex mode
    uint32_t txSubbandCount;
    uint32_t subbandCount;  // the Rx parts
    LteFhcCaV2TxInstrumentSubband txSubband[kLteCaV2TxSubbands];
    LteFhcCaV2InstrumentSubband rxSubband[kLtePathLossFrequencies];
};
static_assert(sizeof(LteFhcCaV2InstrumentBandPlan) == 101056 &&
                  offsetof(LteFhcCaV2InstrumentBandPlan, rxSubband) == 28936,
              "a V2 instrument band plan is 101,056 bytes");

struct LteFhcCaV2InstrumentPlan {
    uint8_t txToRxTime;
    uint8_t switchTime;
    uint8_t txStepWidth;
    uint8_t bandCount;  // band plans
    uint8_t txEnabled;
    uint8_t rxEnabled;
    uint8_t rxOnly;     // of the last band merged
    uint8_t diversity;  // 1: the Rx parts are measured on the diversity port
    LteFhcCaV2InstrumentBandPlan band[kLteCaV2BandPlans];
};
static_assert(sizeof(LteFhcCaV2InstrumentPlan) == 1616904, "the V2 plan is 1,616,904 bytes");

struct LteFhcCaV2InstrumentBandResult {
    uint8_t bytes[kLteCaV2TxInstrumentResultBytes];
};
struct LteFhcCaV2InstrumentResult {
    LteFhcCaV2InstrumentBandResult band[kLteCaV2BandPlans];
};
static_assert(sizeof(LteFhcCaV2InstrumentResult) == 432256, "the V2 result is 432,256 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
