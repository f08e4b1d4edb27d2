#pragma once
// The Tx part of a V7 round, apart from the item that owns the settings: the DUT Tx entries
// each route and bandwidth of a band plan needs (one per 16 channels, at most four; the middle
// channel with the PA control steps in descending order, the others one power per PA mode; a
// dummy or Rx-only plan one entry with one power a channel), the first entry grown to the Rx
// part's frequency steps, and the instrument's Tx blocks per channel position.

#include <cstdint>
#include <functional>
#include <vector>

#include "items/mmrf/mmrf_fhc_v7_plan.h"
#include "items/mmrf/mmrf_tx_tpc_setting.h"

namespace QUORCalibrationLibrary {

// The power the Tx entry's extra channels carry for the Rx part (23 dBm).
inline constexpr int16_t kTxRxExtensionPower = 736;
// The kHz the instrument adds to the Tx frequencies.
inline constexpr uint32_t kTxFrequencyOffsetKhz = 90;

// The most DUT Tx entries a round's request holds; a Tx plan keeps below it. Mends a plan of
// up to 100 entries that overran the request's 71.
inline constexpr size_t kTxPlanDutEntries = kFhcV7TxEntries;

// A route and bandwidth to plan: its entry and the DUT Tx entries (blocks of 16 frequencies)
// it needs.
struct TxPlanCandidate {
    MmrfFhcV7TxRouteEntry entry;
    uint16_t blocks = 0;
};
// The candidates in order, cut into plans whose steps stay within `maxTxStep` and whose DUT
// entries fit the request: a candidate that would pass either closes the plan before it. A
// candidate too large on its own gets a plan of its own; no plan is empty.
std::vector<MmrfFhcV7TxPlan> SplitTxPlans(const std::vector<TxPlanCandidate>& candidates,
                                          uint32_t maxTxStep);

struct TxDutPlanSources {
    // The setting of a route and bandwidth index; null when there is none.
    std::function<const TxTpcSetting*(uint16_t route, uint8_t bandwidthIndex)> setting;
    // The band of a Tx route (0 when it is not listed).
    std::function<uint16_t(uint16_t route)> bandOfRoute;
};

// Fills the plan's DUT Tx entries; false when a route has no setting (`missingRoute` names it).
bool ArrangeTxDutEntries(calPlan& plan, const TxDutPlanSources& sources, uint16_t* missingRoute);
// Fills the plan's instrument block: band, Tx offset and the Tx blocks of every channel
// position the entries reach.
void ArrangeTxInstrumentBlocks(calPlan& plan);

}  // namespace QUORCalibrationLibrary
