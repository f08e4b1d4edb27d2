#pragma once
// Records of the multi-mode RF route commands: which Tx routes serve an Rx route, the NSFT
// route relation, the tool usage and the test stop of the multi-mode RF firmware.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// One Rx route and the Tx routes that serve it (204 bytes).
struct QUOR_TX_ROUTE_BY_RX_ENTRY {
    std::uint16_t rxRoute;
    std::uint16_t txRouteCount;
    std::uint16_t txRoutes[100];
};
// The fixed answer: a count, then room for Entries entries.
template <std::size_t Entries>
struct QUOR_TX_ROUTE_BY_RX_RECORD_OF {
    std::uint16_t count;
    QUOR_TX_ROUTE_BY_RX_ENTRY entries[Entries];
};
#pragma pack(pop)
using QUOR_TX_ROUTE_BY_RX_RECORD = QUOR_TX_ROUTE_BY_RX_RECORD_OF<100>;
using QUOR_TX_ROUTE_BY_RX_EX_RECORD = QUOR_TX_ROUTE_BY_RX_RECORD_OF<350>;
static_assert(sizeof(QUOR_TX_ROUTE_BY_RX_ENTRY) == 204, "Tx-route-by-Rx entry");
static_assert(sizeof(QUOR_TX_ROUTE_BY_RX_RECORD) == 20402, "Tx-route-by-Rx record");
static_assert(sizeof(QUOR_TX_ROUTE_BY_RX_EX_RECORD) == 71402, "extended Tx-route-by-Rx record");

// The dynamic Tx route list: the count, then the caller's array of that many pairs.
struct QUOR_TX_ROUTE_PAIR {
    std::uint16_t rxRoute;
    std::uint16_t txRoute;
};
struct QUOR_TX_ROUTE_LIST_DQ_COUNT {
    std::uint32_t count;
};
struct QUOR_TX_ROUTE_LIST_DQ_DATA {
    std::uint32_t count;  // entries the array has room for
    QUOR_TX_ROUTE_PAIR* pairs;
};
static_assert(sizeof(QUOR_TX_ROUTE_PAIR) == 4, "Tx route pair");

// The NSFT route relation of the Tx or Rx routes when some kinds of route are bypassed
// (bit 0 SX routes, bit 1 multi-on routes).
struct QUOR_NSFT_ROUTE_RELATION_REQ {
    std::uint32_t isNr;
    std::uint32_t isRx;
    std::uint32_t bypassRouteType;
};
struct QUOR_NSFT_ROUTE_ENTRY {
    std::uint16_t compensationRoute;
    std::uint16_t band;
    std::uint16_t feRoute;
    std::uint16_t sx;
    std::uint16_t parentCompensationRoute;
    std::uint8_t duplicate;  // non-zero: not tested
    std::uint8_t pad;
};
inline constexpr std::size_t kNsftRouteRelationCapacity = 300;
struct QUOR_NSFT_ROUTE_RELATION_CNF {
    std::uint16_t count;
    QUOR_NSFT_ROUTE_ENTRY entries[kNsftRouteRelationCapacity];
};
static_assert(sizeof(QUOR_NSFT_ROUTE_ENTRY) == 12, "NSFT route entry");

// The antenna-switching (TAS) state of a set of RATs, and their state configurations.
#pragma pack(push, 1)
struct QUOR_MMRF_FORCE_TAS_SWITCH_REQ {
    std::uint16_t ratMask;
    std::uint8_t tasState;
};
struct QUOR_MMRF_TAS_STATE_CFG_REQ {
    std::uint16_t ratMask;
};
inline constexpr std::size_t kTasStateCfgBands = 32;
struct MMRfTasStateCfgEntry {
    std::uint16_t band;
    std::uint16_t stateCount;
    std::uint16_t stateMask;
};
struct MMRfTasStateCfg {
    std::uint16_t reserved0;
    std::uint8_t tasVersion;
    std::uint8_t reserved1;
    std::uint16_t count;
    MMRfTasStateCfgEntry entries[kTasStateCfgBands];
};
struct MMRfUtasStateCfgEntry {
    std::uint16_t band;
    std::uint16_t reserved;
    std::uint8_t countA;
    std::uint8_t countB;
    std::uint16_t listA[64];
    std::uint16_t listB[64];
};
struct MMRfUtasStateCfg {
    std::uint16_t count;
    MMRfUtasStateCfgEntry entries[kTasStateCfgBands];
};
#pragma pack(pop)
static_assert(sizeof(QUOR_MMRF_FORCE_TAS_SWITCH_REQ) == 3, "force TAS switch request");
static_assert(sizeof(MMRfUtasStateCfgEntry) == 262, "UTAS state configuration entry");

// The calibration mode of a set of RATs (mask 0x30 LTE, 0x40 NR).
struct QUOR_MMRF_TOOL_USAGE_REQ {
    std::uint16_t ratMask;
    std::uint16_t mode;
};

}  // namespace QUORCalibrationLibrary
