#pragma once
// The Rx fields of the third carrier-aggregation generation's band plan (one record per route
// group of a band, owned by the CA V3 fast-hopping driver and shared with the generation's Tx
// power item): the route entries the driver hands over, the item's DUT plan records (route,
// frequencies, temperature offsets and the cell powers of each step), the phone's results and
// the instrument plan (per sub-band the cell powers of every route). Offsets are fixed: the
// record is copied byte for byte into the phone and instrument exchanges. Little-endian, no
// padding; cell powers and RSSI 1/32 dB in the DUT part, dB in the instrument part.

#include <cstddef>
#include <cstdint>

#include "items/lte/lte_agc_ca_plan_records.h"
#include "platform/quor_core_lte_rx_ca_v3_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaV3PlanRoutes = 40;
inline constexpr size_t kLteCaV3Type1PlanRecords = 12;
inline constexpr size_t kLteCaV3Type2PlanRecords = 6;
inline constexpr size_t kLteCaV3InstrumentType1 = 8;
inline constexpr size_t kLteCaV3InstrumentType2 = 4;
inline constexpr size_t kLteCaV3SingleSteps = 7;       // type-1 and partial-on steps per power mode
inline constexpr size_t kLteCaV3GainByGainSteps = 18;  // gain-by-gain steps per power mode
inline constexpr size_t kLteCaV3LpmGainByGainCells = 4;

#pragma pack(push, 1)

// The band header the Rx and Tx items share: the Rx counts, the Tx entry count and the Tx
// sub-band count.
using LteFhcCaV3RxHeader = LteFhcCaV2BandHeader;

struct LteFhcCaV3Type1Record {
    uint16_t route;
    uint16_t band;
    uint16_t pathMask;  // bit 0 main, bit 1 diversity
    uint16_t dlFrequency[kLtePathLossFrequencies];
    int16_t temperatureOffset[kLtePathLossTemperatures];
    uint8_t hpmSteps;
    uint8_t lpmSteps;
    int16_t hpmCellPower[kLteCaV3SingleSteps];
    int16_t lpmCellPower[kLteCaV3SingleSteps];
};
static_assert(sizeof(LteFhcCaV3Type1Record) == 82, "a type-1 Rx plan record is 82 bytes");

struct LteFhcCaV3Type2Record {
    uint16_t route;
    uint16_t band;
    uint16_t pathMask;
    uint16_t dlFrequency[kLtePathLossFrequencies];
    int16_t temperatureOffset[kLtePathLossTemperatures];
    uint8_t partialOnHpmSteps;
    uint8_t partialOnLpmSteps;
    int16_t partialOnHpmCellPower[kLteCaV3SingleSteps];
    int16_t partialOnLpmCellPower[kLteCaV3SingleSteps];
    uint8_t gainByGainHpmSteps;
    uint8_t gainByGainLpmSteps;
    int16_t gainByGainHpmCellPower[kLteCaV3GainByGainSteps];
    int16_t gainByGainLpmCellPower[kLteCaV3GainByGainSteps];
};
static_assert(sizeof(LteFhcCaV3Type2Record) == 156, "a type-2 Rx plan record is 156 bytes");

// Per sub-band and path: HPM steps 0..6, then LPM steps 0..6, each in step order.
struct LteFhcCaV3Type1Subband {
    int16_t main[14];
    int16_t diversity[14];
};
struct LteFhcCaV3Type1Result {
    uint16_t route;
    uint16_t reserved;
    uint8_t frequencyCount;
    uint8_t reserved2;
    LteFhcCaV3Type1Subband subband[kLtePathLossFrequencies];
};
static_assert(sizeof(LteFhcCaV3Type1Result) == 846, "a type-1 result is 846 bytes");

struct LteFhcCaV3Type2Values {
    int16_t partialOnHpm[kLteCaV3Srx][kLteCaV3SingleSteps];
    int16_t partialOnLpm[kLteCaV3Srx][kLteCaV3SingleSteps];
    int16_t gainByGainHpm[kLteCaV3Srx][kLteCaV3GainByGainSteps];
    int16_t gainByGainLpm[kLteCaV3Srx][kLteCaV3GainByGainSteps];
};
static_assert(sizeof(LteFhcCaV3Type2Values) == 200, "100 values per path");
struct LteFhcCaV3Type2Result {
    uint16_t route;
    uint16_t reserved;
    uint8_t frequencyCount;
    uint8_t reserved2;
    LteFhcCaV3Type2Values subband[kLtePathLossFrequencies][kLteCaV3Paths];
};
static_assert(sizeof(LteFhcCaV3Type2Result) == 6006, "a type-2 result is 6,006 bytes");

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

struct LteFhcCaV3BandPlan {
    uint8_t bandIndex;
    uint8_t driverByte;        // copied into the instrument plan
    uint8_t rxHeaderSelector;  // 0 the first header, else the second
    uint8_t reserved;
    uint8_t routeCount;
    uint8_t reserved2;
    LteFhcCaV2PlanRoute routes[kLteCaV3PlanRoutes];  // {route, type, path 0/1/2}
    uint8_t txEntrySubbandCount[kLteCaV3TxEntries];
    LteFhcCaV3RxHeader rxHeader[2];
    LteFhcCaV3TxStep txStep[kLteCaV3TxEntries];
    LteFhcCaV3Type1Record type1Record[kLteCaV3Type1PlanRecords];
    LteFhcCaV3Type2Record type2Record[kLteCaV3Type2PlanRecords];
    uint16_t txPointCount;
    uint16_t rxStepCount;
    uint16_t type1ResultCount;
    uint16_t type2ResultCount;
    uint16_t txResultCount;
    LteFhcCaV3Type1Result type1Result[kLteCaV3Type1PlanRecords];
    LteFhcCaV3Type2Result type2Result[kLteCaV3Type2PlanRecords];
    LteFhcCaV2TxResult txResult[kLteCaV3TxEntries];
    uint32_t instrumentBand;
    uint8_t instrumentDriverByte;
    uint8_t reserved3[3];
    uint32_t instrumentTxSubbandCount;
    uint32_t instrumentSubbandCount;
    LteFhcCaV2TxInstrumentSubband txInstrumentSubband[kLteCaV2TxSubbands];
    LteFhcCaV3InstrumentSubband instrumentSubband[kLtePathLossFrequencies];
    uint8_t txInstrumentResult[kLteCaV2TxInstrumentResultBytes];
};
static_assert(offsetof(LteFhcCaV3BandPlan, txEntrySubbandCount) == 166 &&
                  offsetof(LteFhcCaV3BandPlan, rxHeader) == 178 &&
                  offsetof(LteFhcCaV3BandPlan, txStep) == 194 &&
                  offsetof(LteFhcCaV3BandPlan, txPointCount) == 21866 &&
                  offsetof(LteFhcCaV3BandPlan, txResultCount) == 21874 &&
                  offsetof(LteFhcCaV3BandPlan, txResult) == 68064 &&
                  offsetof(LteFhcCaV3BandPlan, txInstrumentSubband) == 72856 &&
                  offsetof(LteFhcCaV3BandPlan, txInstrumentResult) == 145576 &&
                  offsetof(LteFhcCaV3BandPlan, type1Record) == 19946 &&
                  offsetof(LteFhcCaV3BandPlan, type2Record) == 20930 &&
                  offsetof(LteFhcCaV3BandPlan, rxStepCount) == 21868 &&
                  offsetof(LteFhcCaV3BandPlan, type1Result) == 21876 &&
                  offsetof(LteFhcCaV3BandPlan, type2Result) == 32028 &&
                  offsetof(LteFhcCaV3BandPlan, instrumentBand) == 72840 &&
                  offsetof(LteFhcCaV3BandPlan, instrumentDriverByte) == 72844 &&
                  offsetof(LteFhcCaV3BandPlan, instrumentTxSubbandCount) == 72848 &&
                  offsetof(LteFhcCaV3BandPlan, instrumentSubbandCount) == 72852 &&
                  offsetof(LteFhcCaV3BandPlan, instrumentSubband) == 101776 &&
                  sizeof(LteFhcCaV3BandPlan) == 172592,
              "the V3 band plan's fields sit at their fixed offsets");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
