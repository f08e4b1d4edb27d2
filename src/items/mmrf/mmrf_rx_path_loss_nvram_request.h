#pragma once
// The V7 Rx path losses in the phone's Tx/Rx setting requests, apart from the item: every
// route takes one block per 16 of its DL frequencies (at most four). Type-1 routes go first,
// whole, a request starting a route while its type-1 blocks take fewer than 53,936 bytes (so
// it never holds more than 43); then type-2 routes, two blocks a request: a route whose blocks
// do not fit continues in the next request under the same table entry form (its block count,
// the blocks this request holds and their indexes). The last-request flag marks the request
// that carries the last type-1 (and the last type-2) block. Requests are built in the V8
// layout; phones without the gain-mode extension take them repacked into the V7 layout, which
// lacks gain slots 8 and 9 and GBG eLNA 7.

#include <cstdint>
#include <memory>
#include <vector>

#include "items/mmrf/mmrf_rx_path_loss_record.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kTrxSettingNewType1RouteBytes = 53936;
inline constexpr size_t kTrxSettingType2Blocks = 2;

struct RxPathLossNvramRoute {
    const RxRoutePathLossRecord* record = nullptr;
    uint8_t rxType = 1;
    // A type-1 route another item writes (an NR twin of an LTE route): taken in its turn, not
    // sent.
    bool skipped = false;
};

// Block `block` (frequencies 16 block .. 16 block + 15) of a route's record.
MmrfRxType1BlockV8 RxType1BlockOf(const RxRoutePathLossRecord& record, size_t block);
MmrfRxType2BlockV8 RxType2BlockOf(const RxRoutePathLossRecord& record, size_t block);

// With `next`, each request's entry after the last one it took (the index in `routes`; for a
// type-2 request, the entry after the route of its last block).
std::vector<std::unique_ptr<MmrfTrxSettingV8Request>> PackRxPathLossRequests(
    uint32_t rat, const std::vector<RxPathLossNvramRoute>& routes,
    std::vector<size_t>* next = nullptr);

void RepackTrxSettingToV7(const MmrfTrxSettingV8Request& request, MmrfTrxSettingV7Request* out);

}  // namespace QUORCalibrationLibrary
