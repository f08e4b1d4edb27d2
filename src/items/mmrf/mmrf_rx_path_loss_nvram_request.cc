/*
 * Turns per-route Rx path-loss records into the phone's Tx/Rx setting requests and can convert a
 * finished request to the V7 layout. Each record is cut into blocks of 16 frequencies.
 * PackRxPathLossRequests first fills requests with type-1 routes and then spreads type-2 blocks
 * over further requests, so the result has to be sent in list order for the last-request flags to
 * fall at the right place. RepackTrxSettingToV7 works on one packed request at a time and shares
 * no state with the packing.
 */
#include "items/mmrf/mmrf_rx_path_loss_nvram_request.h"

#include <algorithm>
#include <cstring>

namespace QUORCalibrationLibrary {

namespace {

// Rounds up to whole blocks: 17 frequencies give (17 + 15) / 16 = 2 blocks, 16 give 1, and a
// record whose first frequency is 0 gives none.
size_t BlocksOf(const RxRoutePathLossRecord& record) {
    return std::min<size_t>(
        (record.FrequencyCount() + kMmrfRxBlockFrequencies - 1) / kMmrfRxBlockFrequencies, 4);
}

// Serves both block types, which differ in the number of loss pairs per antenna. Band and
// temperature offsets are repeated in each block of the route, while frequencies and losses come
// from the block's own window: block 2 takes record positions 32 to 47.
template <typename Block, size_t Pairs>
Block BlockOf(const RxRoutePathLossRecord& record, size_t block,
              const MmrfRxLossPair (&loss)[kRxRouteFrequencies][2][Pairs]) {
    // Value-initialised so that positions the loop does not reach stay 0.
    Block out{};
    out.band = record.band;
    for (size_t k = 0; k < kMmrfRxBlockFrequencies; ++k) {
        const size_t f = block * kMmrfRxBlockFrequencies + k;
        // Keeps a block index past the record's 64 positions from reading beyond its arrays.
        if (f >= kRxRouteFrequencies) {
            break;
        }
        out.dlFrequencyKhz[k] = record.dlFrequencyKhz[f];
        std::memcpy(out.loss[k], loss[f], sizeof out.loss[k]);
    }
    std::memcpy(out.temperatureOffset, record.temperatureOffset, sizeof out.temperatureOffset);
    return out;
}

// A request's type-2 route entry of a route.
MmrfRxType2TableEntry* Type2EntryFor(MmrfTrxSettingV8Request& request, uint16_t route) {
    auto* table = reinterpret_cast<MmrfRxType2TableEntry*>(request.rxType2Table);
    for (size_t i = 0; i < request.rxType2Count; ++i) {
        if (table[i].route == route) {
            return &table[i];
        }
    }
    // The route has no entry yet, so the next one is taken. Its fields are still 0 from the
    // request's memset, and the caller fills in the route. Two blocks a request mean at most two
    // entries are added.
    return &table[request.rxType2Count++];
}

}  // namespace

MmrfRxType1BlockV8 RxType1BlockOf(const RxRoutePathLossRecord& record, size_t block) {
    return BlockOf<MmrfRxType1BlockV8>(record, block, record.type1);
}

MmrfRxType2BlockV8 RxType2BlockOf(const RxRoutePathLossRecord& record, size_t block) {
    return BlockOf<MmrfRxType2BlockV8>(record, block, record.type2);
}

std::vector<std::unique_ptr<MmrfTrxSettingV8Request>> PackRxPathLossRequests(
    uint32_t rat, const std::vector<RxPathLossNvramRoute>& routes, std::vector<size_t>* next) {
    std::vector<std::unique_ptr<MmrfTrxSettingV8Request>> requests;
    // Type-1 routes, whole. The last flag goes with the last route sent: mends a skipped last
    // twin, taken by a request that sends nothing, leaving the phone without any last flag.
    size_t lastType1 = routes.size();
    // Finds the last type-1 route that is really sent. With routes 0 and 1 sent and 2 skipped,
    // this gives 1. If there is none it stays at routes.size(), which no request then looks at.
    for (size_t i = 0; i < routes.size(); ++i) {
        lastType1 = routes[i].rxType == 1 && !routes[i].skipped ? i : lastType1;
    }
    for (size_t i = 0; i < routes.size();) {
        auto request = std::make_unique<MmrfTrxSettingV8Request>();
        std::memset(request.get(), 0, sizeof *request);
        auto* table = reinterpret_cast<MmrfRxType1TableEntry*>(request->rxType1Table);
        size_t blocks = 0;
        // Room is tested before a route starts, not for its blocks, so a route once begun is
        // written whole and may pass the limit by its remaining blocks.
        while (blocks * sizeof(MmrfRxType1BlockV8) < kTrxSettingNewType1RouteBytes &&
               i < routes.size()) {
            const RxPathLossNvramRoute& entry = routes[i++];
            // The index has already moved on, so type-2 and skipped routes are consumed here and
            // count towards the position reported through `next`.
            if (entry.rxType != 1 || entry.skipped) {
                continue;
            }
            const size_t n = BlocksOf(*entry.record);
            for (size_t b = 0; b < n; ++b) {
                const MmrfRxType1BlockV8 block = RxType1BlockOf(*entry.record, b);
                std::memcpy(request->rxType1Blocks + (blocks++) * sizeof block, &block,
                            sizeof block);
            }
            // Blocks carry no route number. The entry's block count is what ties them to a route,
            // so entries and blocks must be appended in the same order.
            table[request->rxType1Count].route = entry.record->route;
            table[request->rxType1Count].blockCount = static_cast<uint16_t>(n);
            ++request->rxType1Count;
        }
        // A pass that met nothing but type-2 or skipped routes is dropped here and leaves neither
        // a request nor a `next` value.
        if (request->rxType1Count != 0) {
            request->rat = rat;
            // i is one past the last route consumed, so the flag is set once lastType1 has been
            // taken, even when skipped routes follow it.
            request->opMode = lastType1 < i ? 1 : 0;
            requests.push_back(std::move(request));
            if (next != nullptr) {
                next->push_back(i);
            }
        }
    }
    // Type-2 routes, two blocks a request; a route may continue in the next one.
    struct Type2Block {
        const RxRoutePathLossRecord* record;
        size_t index;
        size_t count;
        size_t entry;  // the route's place in `routes`
    };
    // Flattens the type-2 routes into one queue of blocks, so a request boundary can fall inside a
    // route. A record without frequencies adds nothing to the queue.
    std::vector<Type2Block> pending;
    for (size_t r = 0; r < routes.size(); ++r) {
        if (routes[r].rxType == 2) {
            const size_t n = BlocksOf(*routes[r].record);
            for (size_t b = 0; b < n; ++b) {
                pending.push_back({routes[r].record, b, n, r});
            }
        }
    }
    for (size_t taken = 0; taken < pending.size();) {
        auto request = std::make_unique<MmrfTrxSettingV8Request>();
        std::memset(request.get(), 0, sizeof *request);
        for (size_t slot = 0; slot < kTrxSettingType2Blocks && taken < pending.size();
             ++slot, ++taken) {
            const Type2Block& block = pending[taken];
            MmrfRxType2TableEntry* entry = Type2EntryFor(*request, block.record->route);
            entry->route = block.record->route;
            entry->blockCount = static_cast<uint16_t>(block.count);
            // For example, a three-block route A followed by a one-block route B gives a first
            // request with A's indexes 0 and 1, and a second with A's index 2 and B's index 0. A's
            // entry says blockCount 3 in both, while blocksPresent is 2 and then 1.
            entry->blockIndex[entry->blocksPresent++] = static_cast<uint16_t>(block.index);
            const MmrfRxType2BlockV8 image = RxType2BlockOf(*block.record, block.index);
            std::memcpy(request->rxType2Blocks + slot * sizeof image, &image, sizeof image);
        }
        request->rat = rat;
        request->opMode = taken >= pending.size() ? 1 : 0;
        requests.push_back(std::move(request));
        if (next != nullptr) {
            // At least one block was taken in this pass, so taken - 1 is valid. A route split over
            // two requests reports the same value for both.
            next->push_back(pending[taken - 1].entry + 1);
        }
    }
    return requests;
}

// Overwrites the whole of *out. All block positions are converted, used or not, since empty ones
// are zero and stay zero. Tables and Tx parts are copied with the V8 field sizes, so the V7 fields
// must be at least as large.
void RepackTrxSettingToV7(const MmrfTrxSettingV8Request& request, MmrfTrxSettingV7Request* out) {
    std::memset(out, 0, sizeof *out);
    out->rat = request.rat;
    out->lastRequest = request.opMode != 0 ? 1 : 0;
    out->rxType1Count = request.rxType1Count;
    out->rxType2Count = request.rxType2Count;
    out->txCount = request.txCount;
    std::memcpy(out->rxType1Table, request.rxType1Table, sizeof request.rxType1Table);
    std::memcpy(out->rxType2Table, request.rxType2Table, sizeof request.rxType2Table);
    std::memcpy(out->tx, request.tx, sizeof request.tx);
    std::memcpy(out->txBlock, request.txBlock, sizeof request.txBlock);
    constexpr size_t kType1Blocks = sizeof request.rxType1Blocks / sizeof(MmrfRxType1BlockV8);
    for (size_t b = 0; b < kType1Blocks; ++b) {
        MmrfRxType1BlockV8 from;
        std::memcpy(&from, request.rxType1Blocks + b * sizeof from, sizeof from);
        MmrfRxType1BlockV7 to{};
        to.band = from.band;
        std::memcpy(to.dlFrequencyKhz, from.dlFrequencyKhz, sizeof to.dlFrequencyKhz);
        for (size_t k = 0; k < kMmrfRxBlockFrequencies; ++k) {
            for (size_t a = 0; a < 2; ++a) {
                // Slots are the innermost index, so taking the leading ones for each frequency and
                // antenna drops the last gain slots.
                std::copy_n(from.loss[k][a], kMmrfRxType1SlotsV7, to.loss[k][a]);
            }
        }
        std::memcpy(to.temperatureOffset, from.temperatureOffset, sizeof to.temperatureOffset);
        // V7 blocks are packed by their own smaller size, so block b starts at a different byte
        // offset than in the V8 request.
        std::memcpy(out->rxType1Blocks + b * sizeof to, &to, sizeof to);
    }
    for (size_t b = 0; b < kTrxSettingType2Blocks; ++b) {
        auto from = std::make_unique<MmrfRxType2BlockV8>();
        std::memcpy(from.get(), request.rxType2Blocks + b * sizeof *from, sizeof *from);
        auto to = std::make_unique<MmrfRxType2BlockV7>();
        std::memset(to.get(), 0, sizeof *to);
        to->band = from->band;
        std::memcpy(to->dlFrequencyKhz, from->dlFrequencyKhz, sizeof to->dlFrequencyKhz);
        for (size_t k = 0; k < kMmrfRxBlockFrequencies; ++k) {
            for (size_t a = 0; a < 2; ++a) {
                const MmrfRxLossPair* pairs = from->loss[k][a];
                MmrfRxLossPair* into = to->loss[k][a];
                // The two partial-on paths are copied separately: each loses its last slots, so
                // path 1 moves up to directly follow the shortened path 0.
                std::copy_n(pairs + PartialOnPair(0, 0), kMmrfRxType1SlotsV7, into);
                std::copy_n(pairs + PartialOnPair(1, 0), kMmrfRxType1SlotsV7,
                            into + kMmrfRxType1SlotsV7);
                // The eLNA is the outermost GBG index, so copying just the leading pairs leaves
                // out the highest eLNA and keeps the order of the others.
                std::copy_n(pairs + kMmrfRxPartialOnPairs, kMmrfRxGbgPairsV7,
                            into + kMmrfRxPartialOnPairsV7);
            }
        }
        std::memcpy(to->temperatureOffset, from->temperatureOffset, sizeof to->temperatureOffset);
        std::memcpy(out->rxType2Blocks + b * sizeof *to, to.get(), sizeof *to);
    }
}

}  // namespace QUORCalibrationLibrary
