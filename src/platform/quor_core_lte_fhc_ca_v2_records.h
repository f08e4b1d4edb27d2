#pragma once
// The route-list carrier-aggregation generation's fast-hopping exchange with the phone
// (QUOR_ERf_FHC_CaModeV2_r): one request for an iteration of up to 16 band headers, whose Tx
// entries, Rx type-1 entries and Rx type-2 entries follow each other band by band, and one
// confirm with the phone's Rx type-1 results, Rx type-2 results and Tx detector reports, each
// naming its band number at byte 2. A type-2 entry's byte 4 is its pairing kind: 1 the first
// of a pair, 2 the second, 3 a single entry. Requested powers are dBm x 256, RSSI and detector
// reports 1/32 dB(m), frequencies 100 kHz. Little-endian, no padding.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_lte_rx_ca_records.h"
#include "platform/quor_core_lte_rx_records.h"
#include "platform/quor_core_lte_tx_route_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaV2Type1Records = 16;
inline constexpr size_t kLteCaV2Type2Records = 8;
inline constexpr size_t kLteCaV2TxEntries = 16;  // Tx entries of a band plan
inline constexpr size_t kLteCaV2TxPoints = 13;   // power points of a Tx entry
inline constexpr size_t kLteCaV2TxSubbands = 15;
inline constexpr size_t kLteCaV2BandHeaders = 16;
inline constexpr size_t kLteCaV2HeaderBlockBytes = 36;

#pragma pack(push, 1)

struct LteFhcCaV2Type1Record {
    uint16_t route;
    uint16_t band;
    uint16_t dlFrequency[kLtePathLossFrequencies];
    int16_t temperatureOffset[kLtePathLossTemperatures];
};
struct LteFhcCaV2Type2Record {
    uint16_t route;
    uint16_t band;
    uint8_t carrierMask;  // bit 0 PCC, bit 1 SCC
    uint8_t reserved;
    uint16_t dlFrequency[kLtePathLossFrequencies];
    int16_t temperatureOffset[kLtePathLossTemperatures];
};
static_assert(sizeof(LteFhcCaV2Type1Record) == 50 && sizeof(LteFhcCaV2Type2Record) == 52,
              "the V2 DUT records are 50 and 52 bytes");

// Per frequency: HPM modes 0..5, then LPM modes 3, 4, 5.
struct LteFhcCaV2Type1Frequency {
    int16_t main[9];
    int16_t diversity[9];
};
struct LteFhcCaV2Type1Result {
    uint16_t route;
    uint16_t band;  // band number
    uint8_t frequencyCount;
    uint8_t reserved2;
    LteFhcCaV2Type1Frequency frequency[kLtePathLossFrequencies];
};
// Per frequency: partial on [carrier][HPM 0..5, LPM 3..5], LPM gain by gain [carrier][LPM
// 3..5], HPM gain by gain [carrier][PCC mode][SCC mode].
struct LteFhcCaV2Type2Values {
    int16_t partialOn[kLteCaCarriers][9];
    int16_t lpmGainByGain[kLteCaCarriers][3];
    int16_t hpmGainByGain[kLteCaCarriers][kLteNccaModes][kLteNccaModes];
};
static_assert(sizeof(LteFhcCaV2Type2Values) == 192, "96 values per path");
struct LteFhcCaV2Type2Frequency {
    LteFhcCaV2Type2Values main;
    LteFhcCaV2Type2Values diversity;
};
struct LteFhcCaV2Type2Result {
    uint16_t route;
    uint16_t band;           // band number
    uint8_t frequencyCount;  // the sub-blocks
    uint8_t reserved2;
    LteFhcCaV2Type2Frequency frequency[kLtePathLossFrequencies];
};

// One route and path kind of a band: its route table and the points it sends at each sub-band.
struct LteFhcCaV2TxEntry {
    uint16_t route;
    uint16_t band;  // band number
    uint16_t pathKind;
    LteTxRouteTable table;
    uint8_t pointCount[kLteCaV2TxSubbands];
    uint8_t paMode[kLteCaV2TxPoints];
    int16_t requestedPower[kLteCaV2TxPoints];  // dBm x 256
    uint16_t paGain[kLteCaV2TxPoints];
};
static_assert(sizeof(LteFhcCaV2TxEntry) == 1662 &&
                  offsetof(LteFhcCaV2TxEntry, pointCount) == 1582 &&
                  offsetof(LteFhcCaV2TxEntry, paMode) == 1597 &&
                  offsetof(LteFhcCaV2TxEntry, requestedPower) == 1610 &&
                  offsetof(LteFhcCaV2TxEntry, paGain) == 1636,
              "a V2 Tx entry is 1,662 bytes");

// The phone's detector reports of a Tx entry: per sub-band one report per point.
struct LteFhcCaV2TxResult {
    uint16_t route;
    uint16_t band;  // band number
    uint16_t pathKind;
    uint8_t subbandCount;
    uint8_t reserved;
    int16_t report[kLteCaV2TxSubbands][kLteCaV2TxPoints];
};
static_assert(sizeof(LteFhcCaV2TxResult) == 398, "a V2 Tx result is 398 bytes");

// The band header of a phone request; the Rx item fills its Rx counts, the Tx item its Tx
// entry count and its sub-band count.
struct LteFhcCaV2BandHeader {
    uint16_t band;  // band number
    uint8_t type1Count;
    uint8_t type2Count;
    uint8_t txEntryCount;
    uint8_t subbandCount;  // the Rx sub-bands
    uint16_t txSubbandCount;
};
using LteFhcCaV2RxHeader = LteFhcCaV2BandHeader;

struct LteFhcCaV2Request {
    uint8_t switchTime;
    uint8_t txToRxTime;
    uint8_t headerBlock[2][kLteCaV2HeaderBlockBytes];
    uint8_t bandHeaderCount;
    uint8_t reserved;
    LteFhcCaV2BandHeader bandHeader[kLteCaV2BandHeaders];
    LteFhcCaV2Type1Record type1Entry[kLteCaV2Type1Records];
    LteFhcCaV2Type2Record type2Entry[kLteCaV2Type2Records];
    LteFhcCaV2TxEntry txEntry[kLteCaV2TxEntries];
};
static_assert(sizeof(LteFhcCaV2Request) == 28012 && offsetof(LteFhcCaV2Request, bandHeader) == 76 &&
                  offsetof(LteFhcCaV2Request, type1Entry) == 204 &&
                  offsetof(LteFhcCaV2Request, type2Entry) == 1004 &&
                  offsetof(LteFhcCaV2Request, txEntry) == 1420,
              "the V2 FHC CA request is 28,012 bytes");

struct LteFhcCaV2Confirm {
    uint16_t type1Count;
    uint16_t type2Count;
    uint16_t txCount;
    LteFhcCaV2Type1Result type1[kLteCaV2Type1Records];
    LteFhcCaV2Type2Result type2[kLteCaV2Type2Records];
    LteFhcCaV2TxResult tx[kLteCaV2TxEntries];
};
static_assert(sizeof(LteFhcCaV2Type1Result) == 546 && sizeof(LteFhcCaV2Type2Result) == 5766 &&
                  sizeof(LteFhcCaV2Confirm) == 61238 &&
                  offsetof(LteFhcCaV2Confirm, type2) == 8742 &&
                  offsetof(LteFhcCaV2Confirm, tx) == 54870,
              "the V2 FHC CA confirm is 61,238 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
