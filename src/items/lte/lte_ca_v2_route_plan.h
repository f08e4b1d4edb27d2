#pragma once
// The arithmetic of the route-list CA generation's route lists, apart from the phone and the
// instrument: the split of a band's routes into groups that fit the instrument's Rx steps,
// the batches in which route blocks go to the phone, and the gain-by-gain mode pairs that
// derive their low-power loss from the (5, 5) pair instead of the (4, 4) pair.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "items/lte/lte_agc_ca_plan_records.h"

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
// Walks the route types in list order (1 or 2 each): a request closes when it holds 65
// type-1 or 5 type-2 routes, when the route data added reaches 52,100 bytes, or at the end.
std::vector<LteRxTxBatch> BatchRoutesForRxTxSetting(const std::vector<uint8_t>& types);

// The (carrier, PCC mode, SCC mode) pairs whose derived low-power loss uses D55.
bool IsD55ModePair(uint8_t carrier, uint8_t pccMode, uint8_t sccMode);

// The 36 gain-by-gain mode pairs in the instrument's order.
struct LteCaV2ModePair {
    uint8_t first;
    uint8_t second;
};
extern const LteCaV2ModePair kLteCaV2GainByGainPairs[36];

}  // namespace QUORCalibrationLibrary
