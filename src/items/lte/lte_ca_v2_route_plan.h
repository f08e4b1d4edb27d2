#pragma once
// The arithmetic of the CA generations' route lists, apart from the phone and the instrument:
// the split of a band's routes into groups that fit the instrument's Rx steps, the batches in
// which route records go to the phone, and the route-list generation's gain-by-gain mode pairs
// that derive their low-power loss from the (5, 5) pair instead of the (4, 4) pair.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "items/lte/lte_agc_ca_plan_records.h"
#include "platform/quor_core_lte_rx_ca_v3_records.h"

namespace QUORCalibrationLibrary {

using LteCaV2RouteGroup = std::vector<LteFhcCaV2PlanRoute>;

// A route of a band as the grouping sees it.
struct LteCaV2GroupInput {
    uint16_t route = 0;
    uint8_t subbands = 0;
    uint8_t elnaType = 0;
};

// Type-1 routes add 9 steps a sub-band and never close a group themselves; a type-2 route adds
// 54 a sub-band with eLNA type 1 or 2 (two entries, one per carrier) and 27 otherwise (one
// entry for both carriers). A type-2 route that takes the running total past maxRxSteps
// closes the group before it and starts the next total at its own steps. No group is empty.
std::vector<LteCaV2RouteGroup> GroupRoutesByInstrumentLimit(
    uint16_t maxRxSteps, const std::vector<LteCaV2GroupInput>& type1,
    const std::vector<LteCaV2GroupInput>& type2);

// The routes of one phone request, as positions in the route list.
struct LteRxTxBatch {
    std::vector<size_t> type1;
    std::vector<size_t> type2;
};
// What one phone request holds: at most so many type-1 and type-2 routes, closing once the route
// data added reaches `closingBytes`.
struct LteRxTxBatchLimits {
    size_t type1Routes;
    size_t type2Routes;
    size_t type1Bytes;
    size_t type2Bytes;
    size_t closingBytes;
};
// The route-list generation's QUOR_ERf_SetRxTxSetting_r: 65 / 5 routes of 770 / 10,130 bytes,
// closing at 52,100 bytes; the third CA generation's QUOR_ERf_SetRxTxSettingV3_r: 57 / 3 of
// 890 / 13,490 bytes, closing at 51,200.
extern const LteRxTxBatchLimits kLteRxTxSettingBatch;
extern const LteRxTxBatchLimits kLteRxTxSettingV3Batch;
// Walks the route types in list order (1 or 2 each): a request closes when it holds its limit
// of type-1 or type-2 routes, when the route data added reaches the closing bytes, or at the
// end.
std::vector<LteRxTxBatch> BatchRoutesForRxTxSetting(
    const std::vector<uint8_t>& types, const LteRxTxBatchLimits& limits = kLteRxTxSettingBatch);

// A route entry of a group with the Rx steps it takes.
struct LteCaRouteEntrySteps {
    LteFhcCaV2PlanRoute entry;
    uint32_t steps = 0;
};
// The grouping of the later CA generations: entries in order, each adding its steps to the
// running total; an entry that takes the total past maxRxSteps, or that finds its group already
// holding maxType1 type-1 (maxType2 type-2) entries, closes the group before it and starts the
// next total at its own steps. No group is empty.
std::vector<LteCaV2RouteGroup> GroupRouteEntriesByInstrumentLimit(
    uint16_t maxRxSteps, const std::vector<LteCaRouteEntrySteps>& entries, size_t maxType1,
    size_t maxType2);

// The by-port grouping: each entry goes to the groups of the car kit that serves its path, and
// every car kit's entries group among themselves as GroupRouteEntriesByInstrumentLimit groups
// them. Only car kits 0 to 5 exist.
constexpr size_t kLteCaCarkits = 6;
struct LteCaCarkitRouteEntry {
    uint8_t carkit = 0;
    LteCaRouteEntrySteps steps;
};
using LteCaCarkitGroups = std::array<std::vector<LteCaV2RouteGroup>, kLteCaCarkits>;
// False, with no groups, when an entry names a car kit outside 0 to 5 (the car-kit map answers
// 255 for a route it cannot place); *badCarkit is that car kit.
bool GroupRouteEntriesByCarkit(uint16_t maxRxSteps,
                               const std::vector<LteCaCarkitRouteEntry>& entries, size_t maxType1,
                               size_t maxType2, LteCaCarkitGroups* groups, uint8_t* badCarkit);

// The (carrier, PCC mode, SCC mode) pairs whose derived low-power loss uses D55.
bool IsD55ModePair(uint8_t carrier, uint8_t pccMode, uint8_t sccMode);

}  // namespace QUORCalibrationLibrary
