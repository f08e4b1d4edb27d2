#pragma once
// Records of the capability, carrier-aggregation, route, carkit and AFC setting commands of
// QuorCore. Pure-data records are packed to the byte layout the phone sends; the holders of
// caller-allocated arrays are native structs with real pointers.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

// GSM/EDGE capability words: the capability word and the band support word.
struct RfMsCapabilityEx2Cnf {
    std::uint32_t capability;
    std::uint32_t bandSupport;
};

// GSM/EDGE capability items: a bitmap of 13 capability items and 57 calibration items.
struct RfMsCapabilityEx3Cnf {
    std::uint8_t reserved[8];
    std::uint16_t capabilityItems;
    std::uint16_t calibrationItems[57];
    std::uint8_t tail[4];
};

// GSM/EDGE calibration sequence: four band records of 162 bytes.
struct RfCalInfoV5Cnf {
    std::uint8_t bytes[648];
};

// TD-SCDMA RF capability: nine calibration items after a 12-byte header.
struct ZebRfCapabilityCnf {
    std::uint8_t reserved[12];
    std::uint32_t calibrationItems[9];
};

// WCDMA RF capability: two capability items and 22 calibration items after an 8-byte header.
struct Wcdma3gRfCapabilityCnf {
    std::uint8_t reserved[8];
    std::uint32_t capabilityItems[2];
    std::uint32_t calibrationItems[22];
};

// The LTE carrier-aggregation configuration area of generations 1 to 4.
struct LteCaConfigArea {
    std::uint8_t bytes[60984];
};

// The older generation-3 layout, converted into the area by the library.
struct LteCaConfigV3Older {
    std::uint8_t bytes[13312];
};

// One entry of the two 12-byte CA lists of the V7 configuration.
struct MmrfCaComboEntry {
    std::uint16_t first;
    std::uint16_t second;
    std::uint32_t third;
    std::uint32_t fourth;
};

// Entry sizes of the V7 configuration lists; their contents pass through unread here.
inline constexpr std::size_t kMmrfCaBandEntryBytes = 4;
inline constexpr std::size_t kMmrfCaTxRouteBytes = 24;
inline constexpr std::size_t kMmrfCaRxType1RouteBytes = 4;
inline constexpr std::size_t kMmrfCaRxType2RouteBytes = 10;
inline constexpr std::size_t kMmrfCaBlockBytes = 610;
inline constexpr std::size_t kMmrfCaSyncRouteBytes = 6;
inline constexpr std::size_t kMmrfCaExtendedTxRouteBytes = 28;
inline constexpr std::size_t kMmrfCaExtendedBlockBytes = 1108;
inline constexpr std::size_t kMmrfCaMaxBands = 25;
inline constexpr std::size_t kMmrfCaMaxComboEntries = 14;

// One fixed V7 CA configuration record; the normal record has room for 100 routes and 99
// sync routes, the extended one for 300 of each.
template <std::size_t kRoutes, std::size_t kSyncRoutes, std::size_t kTail>
struct MmrfCaConfigV7Record {
    static constexpr std::size_t kRouteRoom = kRoutes;
    static constexpr std::size_t kSyncRouteRoom = kSyncRoutes;

    std::uint32_t bandCount;
    std::uint8_t bands[kMmrfCaMaxBands][kMmrfCaBandEntryBytes];
    std::uint16_t list1Count;
    std::uint16_t list1First[kMmrfCaMaxComboEntries];
    std::uint16_t list1Second[kMmrfCaMaxComboEntries];
    std::uint8_t pad1[2];
    std::uint32_t list1Third[kMmrfCaMaxComboEntries];
    std::uint32_t list1Fourth[kMmrfCaMaxComboEntries];
    std::uint16_t list2Count;
    std::uint16_t list2First[kMmrfCaMaxComboEntries];
    std::uint16_t list2Second[kMmrfCaMaxComboEntries];
    std::uint8_t pad2[2];
    std::uint32_t list2Third[kMmrfCaMaxComboEntries];
    std::uint32_t list2Fourth[kMmrfCaMaxComboEntries];
    std::uint16_t txRouteCount;
    std::uint16_t rxType1RouteCount;
    std::uint16_t rxType2RouteCount;
    std::uint8_t pad3[2];
    std::uint8_t txRoutes[kRoutes][kMmrfCaTxRouteBytes];
    std::uint8_t rxType1Routes[kRoutes][kMmrfCaRxType1RouteBytes];
    std::uint8_t rxType2Routes[kRoutes][kMmrfCaRxType2RouteBytes];
    std::uint8_t blocks[2][kMmrfCaBlockBytes];
    std::uint16_t syncRouteCount;
    std::uint8_t syncRoutes[kSyncRoutes][kMmrfCaSyncRouteBytes];
    std::uint8_t tail[kTail];
};
using MmrfCaConfigV7 = MmrfCaConfigV7Record<100, 99, 4>;
using MmrfCaConfigV7Extended = MmrfCaConfigV7Record<300, 300, 2>;

// Multi-coupler calibration routes.
struct MMRfMultiCplRouteEntry {
    std::uint16_t calibrationIndex;
    std::uint16_t band;
    std::uint8_t attributes[3];
    std::uint8_t spare;
};
inline constexpr std::size_t kMultiCplRouteRoom = 7680;
struct MMRfMultiCplRouteCnf {
    std::uint16_t count;
    MMRfMultiCplRouteEntry entries[kMultiCplRouteRoom];
};

// A route that LTE and NR share.
struct MMRfShareRouteRow {
    std::uint16_t band;
    std::uint16_t lteRxType1Route;
    std::uint16_t nrRxType1Route;
    std::uint16_t nrIndex;
};

// Carkit entries: legacy RATs {band, Rx, RxD, Tx carkit}; LTE and NR {route, band, carkits}.
struct MMRfCarkitLegacyEntry {
    std::uint8_t band;
    std::uint8_t rxCarkit;
    std::uint8_t rxdCarkit;
    std::uint8_t txCarkit;
};
struct MMRfCarkitRouteEntry {
    std::uint16_t route;
    std::uint16_t band;
    std::uint8_t carkit1;
    std::uint8_t carkit2;
};

struct MMRfCarkitMapReq {
    std::uint8_t kind;
    std::uint8_t reserved[3];
};

// The legacy carkit answer, with the room of each list.
struct MMRfCarkitMapLegacyCnf {
    std::uint8_t flag;
    std::uint8_t pad0[3];
    std::uint8_t block[552];
    std::uint8_t gsmCount;
    MMRfCarkitLegacyEntry gsm[5];
    std::uint8_t tdscdmaCount;
    MMRfCarkitLegacyEntry tdscdma[6];
    std::uint8_t c2kCount;
    MMRfCarkitLegacyEntry c2k[22];
    std::uint8_t wcdmaCount;
    MMRfCarkitLegacyEntry wcdma[19];
    std::uint8_t lteTxCount;
    std::uint8_t pad1;
    MMRfCarkitRouteEntry lteTx[300];
    std::uint8_t lteRxCount;
    std::uint8_t pad2;
    MMRfCarkitRouteEntry lteRx[300];
};

// The V7 carkit exchange: eight list counts, in the order GSM, TD-SCDMA, C2K, WCDMA, LTE Tx,
// LTE Rx, NR Tx, NR Rx.
inline constexpr std::size_t kCarkitMapLists = 8;
struct MMRfCarkitMapV7CountReq {
    std::uint8_t kind;
    std::uint8_t scope;
    std::uint8_t reserved[2];
};
struct MMRfCarkitMapV7CountCnf {
    std::uint32_t count[kCarkitMapLists];
};
struct MMRfCarkitMapV7DataReq {
    std::uint8_t kind;
    std::uint8_t scope;
    std::uint8_t reserved[2];
    std::uint32_t count[kCarkitMapLists];
};

// AFC setting records by version.
struct MMRfAfcSettingV1 {
    std::uint16_t value1;
    std::uint16_t pad;
    std::uint32_t value2;
    std::uint32_t value3;
};
struct MMRfAfcSettingV2 {
    std::uint16_t value1;
    std::uint16_t pad;
    std::uint32_t value2;
    std::uint32_t value3;
    std::uint32_t value4;
};
struct MMRfAfcSettingV3 {
    std::uint16_t value1;
    std::uint16_t value5;
    std::uint32_t value2;
    std::uint32_t value3;
    std::uint32_t value4;
};

#pragma pack(pop)

// The caller's arrays of the dynamic V7 CA configuration, sized by the twelve counts: bands,
// the two 12-byte lists, Tx routes, Rx type-1 and type-2 routes, the two 610-byte blocks,
// sync routes, extended Tx routes and the two 1,108-byte blocks.
inline constexpr std::size_t kMmrfCaDynamicArrays = 12;
struct MmrfCaConfigV7DqCounts {
    std::uint32_t count[kMmrfCaDynamicArrays];
};
struct MmrfCaConfigV7DqData {
    std::uint32_t count[kMmrfCaDynamicArrays];
    std::uint8_t* arrays[kMmrfCaDynamicArrays];
};

// The caller's buffers of the V7 carkit data: the flag byte, the 552-byte block and the eight
// lists, each with room for its count.
struct MMRfCarkitMapV7Data {
    std::uint8_t* flag;
    std::uint8_t* block;
    MMRfCarkitLegacyEntry* legacy[4];
    MMRfCarkitRouteEntry* routes[4];
};

static_assert(sizeof(RfMsCapabilityEx2Cnf) == 8, "GSM/EDGE Ex2 answer");
static_assert(sizeof(RfMsCapabilityEx3Cnf) == 128, "GSM/EDGE items answer");
static_assert(sizeof(RfCalInfoV5Cnf) == 648, "GSM/EDGE calibration sequence");
static_assert(sizeof(ZebRfCapabilityCnf) == 48, "TD-SCDMA RF capability");
static_assert(sizeof(Wcdma3gRfCapabilityCnf) == 104, "WCDMA RF capability");
static_assert(sizeof(LteCaConfigArea) == 60984, "LTE CA configuration area");
static_assert(sizeof(LteCaConfigV3Older) == 13312, "older generation-3 CA layout");
static_assert(sizeof(MmrfCaComboEntry) == 12, "12-byte CA list entry");
static_assert(sizeof(MmrfCaConfigV7) == 6076, "fixed V7 CA record");
static_assert(sizeof(MmrfCaConfigV7Extended) == 14880, "extended fixed V7 CA record");
static_assert(offsetof(MmrfCaConfigV7, list1Count) == 104, "first CA list count");
static_assert(offsetof(MmrfCaConfigV7, list1Second) == 134, "first CA list, second field");
static_assert(offsetof(MmrfCaConfigV7, list1Third) == 164, "first CA list, third field");
static_assert(offsetof(MmrfCaConfigV7, list1Fourth) == 220, "first CA list, fourth field");
static_assert(offsetof(MmrfCaConfigV7, list2Count) == 276, "second CA list count");
static_assert(offsetof(MmrfCaConfigV7, list2Third) == 336, "second CA list, third field");
static_assert(offsetof(MmrfCaConfigV7, list2Fourth) == 392, "second CA list, fourth field");
static_assert(offsetof(MmrfCaConfigV7, txRouteCount) == 448, "Tx route count");
static_assert(offsetof(MmrfCaConfigV7, rxType2RouteCount) == 452, "Rx type-2 route count");
static_assert(offsetof(MmrfCaConfigV7, txRoutes) == 456, "Tx routes");
static_assert(offsetof(MmrfCaConfigV7, rxType1Routes) == 2856, "Rx type-1 routes");
static_assert(offsetof(MmrfCaConfigV7, rxType2Routes) == 3256, "Rx type-2 routes");
static_assert(offsetof(MmrfCaConfigV7, blocks) == 4256, "610-byte blocks");
static_assert(offsetof(MmrfCaConfigV7, syncRouteCount) == 5476, "sync route count");
static_assert(offsetof(MmrfCaConfigV7, syncRoutes) == 5478, "sync routes");
static_assert(offsetof(MmrfCaConfigV7Extended, rxType1Routes) == 7656, "extended Rx type-1");
static_assert(offsetof(MmrfCaConfigV7Extended, rxType2Routes) == 8856, "extended Rx type-2");
static_assert(offsetof(MmrfCaConfigV7Extended, blocks) == 11856, "extended blocks");
static_assert(offsetof(MmrfCaConfigV7Extended, syncRouteCount) == 13076, "extended sync count");
static_assert(offsetof(MmrfCaConfigV7Extended, syncRoutes) == 13078, "extended sync routes");
static_assert(sizeof(MMRfMultiCplRouteEntry) == 8, "multi-coupler route entry");
static_assert(sizeof(MMRfMultiCplRouteCnf) == 61442, "multi-coupler route record");
static_assert(sizeof(MMRfShareRouteRow) == 8, "share-route row");
static_assert(sizeof(MMRfCarkitLegacyEntry) == 4, "legacy carkit entry");
static_assert(sizeof(MMRfCarkitRouteEntry) == 6, "route carkit entry");
static_assert(sizeof(MMRfCarkitMapLegacyCnf) == 4372, "legacy carkit answer");
static_assert(offsetof(MMRfCarkitMapLegacyCnf, gsmCount) == 556, "GSM carkit count");
static_assert(offsetof(MMRfCarkitMapLegacyCnf, tdscdmaCount) == 577, "TD-SCDMA carkit count");
static_assert(offsetof(MMRfCarkitMapLegacyCnf, c2kCount) == 602, "C2K carkit count");
static_assert(offsetof(MMRfCarkitMapLegacyCnf, wcdmaCount) == 691, "WCDMA carkit count");
static_assert(offsetof(MMRfCarkitMapLegacyCnf, lteTxCount) == 768, "LTE Tx carkit count");
static_assert(offsetof(MMRfCarkitMapLegacyCnf, lteTx) == 770, "LTE Tx carkits");
static_assert(offsetof(MMRfCarkitMapLegacyCnf, lteRxCount) == 2570, "LTE Rx carkit count");
static_assert(offsetof(MMRfCarkitMapLegacyCnf, lteRx) == 2572, "LTE Rx carkits");
static_assert(sizeof(MMRfCarkitMapV7DataReq) == 36, "V7 carkit data request");
static_assert(sizeof(MMRfAfcSettingV1) == 12, "AFC setting V1");
static_assert(sizeof(MMRfAfcSettingV2) == 16, "AFC setting V2");
static_assert(sizeof(MMRfAfcSettingV3) == 16, "AFC setting V3");

}  // namespace QUORCalibrationLibrary
