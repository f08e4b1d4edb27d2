#pragma once
// The LTE RF's Rx path-loss records of the third carrier-aggregation generation and the batch
// request that carries them (and the Tx route tables of the same generation) to the phone
// (QUOR_ERf_SetRxTxSettingV3_r). A type-1 route has one loss per sub-band, path, LNA mode 0..6
// and power mode; a type-2 route a partial-on table (one carrier active) and a gain-by-gain
// table (both carriers, per mode pair) per sub-band and path. Losses are signed 1/32 dB, power
// modes in the order {LPM, HPM}, frequencies 100 kHz (the first 0 ends a list).

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_lte_rx_records.h"
#include "platform/quor_core_lte_tx_route_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaV3LnaModes = 7;
inline constexpr size_t kLteCaV3Paths = 2;     // 0 main, 1 diversity
inline constexpr size_t kLteCaV3Srx = 2;       // 0 PCC, 1 SCC
inline constexpr size_t kLteCaV3Lpm = 0;       // power-mode index of the low power mode
inline constexpr size_t kLteCaV3Hpm = 1;       // and of the high power mode
inline constexpr size_t kLteCaV3Routes = 110;  // route numbers with a record

#pragma pack(push, 1)

using LteCaV3Type1Loss = int16_t[kLtePathLossFrequencies][kLteCaV3Paths][kLteCaV3LnaModes][2];
struct LteCaV3Type1Record {
    uint16_t band;
    uint16_t route;
    uint16_t dlFrequency[kLtePathLossFrequencies];
    LteCaV3Type1Loss loss;
    int16_t temperatureOffset[kLtePathLossTemperatures];
};
static_assert(sizeof(LteCaV3Type1Record) == 890 && offsetof(LteCaV3Type1Record, loss) == 34 &&
                  offsetof(LteCaV3Type1Record, temperatureOffset) == 874,
              "a type-1 route record is 890 bytes");

struct LteCaV3Type2Path {
    int16_t partialOn[kLteCaV3Srx][kLteCaV3LnaModes][2];
    int16_t gainByGain[kLteCaV3Srx][kLteCaV3LnaModes][kLteCaV3LnaModes][2];
};
static_assert(sizeof(LteCaV3Type2Path) == 448, "a type-2 path block is 448 bytes");
struct LteCaV3Type2Record {
    uint16_t band;
    uint16_t route;
    uint16_t dlFrequency[kLtePathLossFrequencies];
    LteCaV3Type2Path path[kLtePathLossFrequencies][kLteCaV3Paths];
    int16_t temperatureOffset[kLtePathLossTemperatures];
};
static_assert(sizeof(LteCaV3Type2Record) == 13490 &&
                  offsetof(LteCaV3Type2Record, temperatureOffset) == 13474,
              "a type-2 route record is 13,490 bytes");

// A route's record in the layout of its type; both share band, route and frequencies.
union LteCaV3RouteRecord {
    LteCaV3Type1Record type1;
    LteCaV3Type2Record type2;
};
static_assert(sizeof(LteCaV3RouteRecord) == 13490, "a route record takes 13,490 bytes");

inline constexpr size_t kLteRxTxV3Type1Routes = 57;
inline constexpr size_t kLteRxTxV3Type2Routes = 3;
inline constexpr size_t kLteRxTxV3TxTables = 32;
struct LteRxTxSettingV3Request {
    uint16_t type1Count;
    uint16_t type2Count;
    uint16_t txCount;
    uint16_t type1Route[kLteRxTxV3Type1Routes];
    uint16_t type2Route[kLteRxTxV3Type2Routes];
    uint16_t txRoute[kLteRxTxV3TxTables];
    LteCaV3Type1Record type1[kLteRxTxV3Type1Routes];
    LteCaV3Type2Record type2[kLteRxTxV3Type2Routes];
    LteTxRouteTableV3 tx[kLteRxTxV3TxTables];
};
static_assert(sizeof(LteRxTxSettingV3Request) == 141310 &&
                  offsetof(LteRxTxSettingV3Request, type1) == 190 &&
                  offsetof(LteRxTxSettingV3Request, type2) == 50920 &&
                  offsetof(LteRxTxSettingV3Request, tx) == 91390,
              "the V3 Rx/Tx setting request is 141,310 bytes");

struct LteRxTxSettingV3Confirm {
    uint32_t status;
    uint32_t l1CommandStatus;
    uint8_t reserved[376];
};
static_assert(sizeof(LteRxTxSettingV3Confirm) == 384, "the V3 Rx/Tx setting confirm is 384 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
