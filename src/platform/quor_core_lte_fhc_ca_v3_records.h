#pragma once
// The third carrier-aggregation generation's fast-hopping exchange with the phone
// (QUOR_ERf_FHC_CaModeV3_r, also the fifth generation's): one request for an iteration of up
// to 12 band headers, whose Rx type-1 entries, Rx type-2 entries and Tx entries follow each
// other band by band, and one confirm with the phone's Rx type-1 results, Rx type-2 results and
// Tx detector reports, each naming its band number at byte 2. A type-2 entry's byte 4 is its Rx
// path mask: 1 main, 2 diversity, 3 both. A Tx entry's byte 6 + c is its step count at Tx part
// c. Requested powers are dBm x 256, cell powers and RSSI 1/32 dB(m), frequencies 100 kHz.
// Little-endian, no padding.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_lte_fhc_ca_v2_records.h"
#include "platform/quor_core_lte_rx_ca_v3_records.h"
#include "platform/quor_core_lte_tx_route_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaV3TxEntries = 12;
inline constexpr size_t kLteCaV3Type1PlanRecords = 12;
inline constexpr size_t kLteCaV3Type2PlanRecords = 6;
inline constexpr size_t kLteCaV3BandHeaders = 12;
inline constexpr size_t kLteCaV3SingleSteps = 7;       // type-1 and partial-on steps per power mode
inline constexpr size_t kLteCaV3GainByGainSteps = 18;  // gain-by-gain steps per power mode

#pragma pack(push, 1)

// The band header: the Rx counts, the Tx entry count and the Tx sub-band count (its low byte
// the Tx frequency count).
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
    uint16_t band;           // band number
    uint8_t frequencyCount;  // the sub-blocks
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
    uint16_t band;           // band number
    uint8_t frequencyCount;  // the sub-blocks
    uint8_t reserved2;
    LteFhcCaV3Type2Values subband[kLtePathLossFrequencies][kLteCaV3Paths];
};
static_assert(sizeof(LteFhcCaV3Type2Result) == 6006, "a type-2 result is 6,006 bytes");

// A Tx step of the third generation: the second's entry with the route table, in its third
// form, moved to the end.
struct LteFhcCaV3TxStep {
    uint16_t route;
    uint16_t band;  // band number
    uint16_t pathKind;
    uint8_t pointCount[kLteCaV2TxSubbands];
    uint8_t paMode[kLteCaV2TxPoints];
    int16_t requestedPower[kLteCaV2TxPoints];  // dBm x 256
    uint16_t paGain[kLteCaV2TxPoints];
    LteTxRouteTableV3 table;
};
static_assert(sizeof(LteFhcCaV3TxStep) == 1646 && offsetof(LteFhcCaV3TxStep, table) == 86,
              "a V3 Tx step is 1,646 bytes");

struct LteFhcCaV3Request {
    uint8_t switchTime;
    uint8_t txToRxTime;
    uint16_t instrumentSetting;  // the instrument's FHC V3 setting, 0 unless the phone takes it
    uint8_t bandHeaderCount;
    uint8_t reserved;
    LteFhcCaV3RxHeader bandHeader[kLteCaV3BandHeaders];
    LteFhcCaV3Type1Record type1Entry[kLteCaV3Type1PlanRecords];
    LteFhcCaV3Type2Record type2Entry[kLteCaV3Type2PlanRecords];
    LteFhcCaV3TxStep txEntry[kLteCaV3TxEntries];
};
static_assert(sizeof(LteFhcCaV3Request) == 21774 && offsetof(LteFhcCaV3Request, bandHeader) == 6 &&
                  offsetof(LteFhcCaV3Request, type1Entry) == 102 &&
                  offsetof(LteFhcCaV3Request, type2Entry) == 1086 &&
                  offsetof(LteFhcCaV3Request, txEntry) == 2022,
              "the V3 FHC CA request is 21,774 bytes");

struct LteFhcCaV3Confirm {
    uint16_t type1Count;
    uint16_t type2Count;
    uint16_t txCount;
    LteFhcCaV3Type1Result type1[kLteCaV3Type1PlanRecords];
    LteFhcCaV3Type2Result type2[kLteCaV3Type2PlanRecords];
    LteFhcCaV2TxResult tx[kLteCaV3TxEntries];
};
static_assert(sizeof(LteFhcCaV3Confirm) == 50970 && offsetof(LteFhcCaV3Confirm, type2) == 10158 &&
                  offsetof(LteFhcCaV3Confirm, tx) == 46194,
              "the V3 FHC CA confirm is 50,970 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
