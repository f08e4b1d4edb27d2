#pragma once
// The LTE RF's carrier-aggregation receive records: the route block of the first CA generation
// (one per phone route, written with QUOR_ERf_SetPathLossSettingEx_r), the route block of the
// route-list generation and the batch request that carries those blocks to the phone
// (QUOR_ERf_SetRxTxSetting_r), which also carries the Tx route tables of that generation. Losses
// are signed 1/32 dB, frequencies 100 kHz (0 ends a list).

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_lte_rx_records.h"
#include "platform/quor_core_lte_tx_route_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaLnaModes = 7;      // modes 0..5 and LNA mode B (6)
inline constexpr size_t kLteNccaModes = 6;       // PCC and SCC modes of an NCCA route
inline constexpr size_t kLteCaCarriers = 2;      // 0 PCC, 1 SCC
inline constexpr size_t kLteCaRoutes = 128;      // route numbers of the first CA generation
inline constexpr size_t kLteCaV2Routes = 576;    // route numbers of the route-list generation
inline constexpr size_t kLteCaV2PowerModes = 2;  // 0 HPM, 1 LPM

#pragma pack(push, 1)

// A CA type-1 route: one loss per frequency and LNA mode, mode 6 relative to mode 3.
struct LteCaType1Tables {
    int16_t mainLoss[kLtePathLossFrequencies][kLteCaLnaModes];
    int16_t diversityLoss[kLtePathLossFrequencies][kLteCaLnaModes];
    int16_t temperatureOffset[kLtePathLossTemperatures];
    uint8_t reserved[3900];
};

// A CA type-2 (NCCA) route: one loss per frequency, carrier, PCC mode and SCC mode.
using LteNccaTable = int16_t[kLtePathLossFrequencies][kLteCaCarriers][kLteNccaModes][kLteNccaModes];
struct LteCaType2Tables {
    LteNccaTable mainLoss;
    LteNccaTable diversityLoss;
    int16_t temperatureOffset[kLtePathLossTemperatures];
};
static_assert(sizeof(LteCaType1Tables) == sizeof(LteCaType2Tables),
              "both CA route forms fill the same block");

struct CaRouteBlock {
    uint8_t band;   // band number
    uint8_t route;  // phone route
    uint16_t dlFrequency[kLtePathLossFrequencies];
    union {
        LteCaType1Tables type1;
        LteCaType2Tables type2;
    };
};
static_assert(sizeof(CaRouteBlock) == 4368 && offsetof(CaRouteBlock, type1) == 32 &&
                  offsetof(CaRouteBlock, type1.diversityLoss) == 242 &&
                  offsetof(CaRouteBlock, type1.temperatureOffset) == 452 &&
                  offsetof(CaRouteBlock, type2.diversityLoss) == 2192 &&
                  offsetof(CaRouteBlock, type2.temperatureOffset) == 4352,
              "the CA route block is 4,368 bytes");

// Route-list generation. Type 1: [frequency][HPM, LPM][mode]. Type 2: the partial-on table
// (one carrier active) [frequency][HPM, LPM][carrier][mode] and the gain-by-gain table (both
// carriers active) [frequency][HPM, LPM][carrier][PCC mode][SCC mode].
using LteCaV2Type1Table = int16_t[kLtePathLossFrequencies][kLteCaV2PowerModes][kLteNccaModes];
using LteCaV2PartialOnTable =
    int16_t[kLtePathLossFrequencies][kLteCaV2PowerModes][kLteCaCarriers][kLteNccaModes];
using LteCaV2GainByGainTable = int16_t[kLtePathLossFrequencies][kLteCaV2PowerModes][kLteCaCarriers]
                                      [kLteNccaModes][kLteNccaModes];

struct LteCaV2Type1Route {
    LteCaV2Type1Table mainLoss;
    LteCaV2Type1Table diversityLoss;
    int16_t temperatureOffset[kLtePathLossTemperatures];
};
struct LteCaV2Type2Route {
    LteCaV2PartialOnTable mainPartialOn;
    LteCaV2PartialOnTable diversityPartialOn;
    LteCaV2GainByGainTable mainGainByGain;
    LteCaV2GainByGainTable diversityGainByGain;
    int16_t temperatureOffset[kLtePathLossTemperatures];
};

struct LteCaV2RouteBlock {
    uint16_t band;
    uint16_t route;
    uint16_t dlFrequency[kLtePathLossFrequencies];
    union {
        LteCaV2Type1Route type1;
        LteCaV2Type2Route type2;
    };
};
inline constexpr size_t kLteCaV2Type1BlockBytes = 770;  // what the phone receives of a type-1 route
static_assert(sizeof(LteCaV2RouteBlock) == 10130 && offsetof(LteCaV2RouteBlock, type1) == 34 &&
                  offsetof(LteCaV2RouteBlock, type1.temperatureOffset) == 754 &&
                  offsetof(LteCaV2RouteBlock, type2.mainGainByGain) == 1474 &&
                  offsetof(LteCaV2RouteBlock, type2.temperatureOffset) == 10114,
              "the route-list generation's route block is 10,130 bytes");

// One batch of route blocks: the routes' numbers and their blocks, type-1 blocks cut to their
// first 770 bytes.
inline constexpr size_t kLteRxTxType1Routes = 65;
inline constexpr size_t kLteRxTxType2Routes = 5;
struct LteRxTxSettingRequest {
    uint16_t type1Count;
    uint16_t type2Count;
    uint16_t txCount;  // Tx route tables, at most 32
    uint16_t type1Route[kLteRxTxType1Routes];
    uint16_t type2Route[kLteRxTxType2Routes];
    uint16_t txRoute[kLteRxTxTxTables];
    uint8_t type1Block[kLteRxTxType1Routes][kLteCaV2Type1BlockBytes];
    LteCaV2RouteBlock type2Block[kLteRxTxType2Routes];
    LteTxRouteTable txTable[kLteRxTxTxTables];
};
static_assert(sizeof(LteRxTxSettingRequest) == 151342 &&
                  offsetof(LteRxTxSettingRequest, type1Route) == 6 &&
                  offsetof(LteRxTxSettingRequest, type2Route) == 136 &&
                  offsetof(LteRxTxSettingRequest, type1Block) == 210 &&
                  offsetof(LteRxTxSettingRequest, type2Block) == 50260 &&
                  offsetof(LteRxTxSettingRequest, txRoute) == 146 &&
                  offsetof(LteRxTxSettingRequest, txTable) == 100910,
              "the Rx/Tx setting request is 151,342 bytes");

struct LteRxTxSettingConfirm {
    uint32_t status;
    uint32_t l1CommandStatus;
    uint8_t reserved[416];
};
static_assert(sizeof(LteRxTxSettingConfirm) == 424, "the Rx/Tx setting confirm is 424 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
