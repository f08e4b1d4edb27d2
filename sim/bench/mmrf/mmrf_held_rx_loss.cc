/*
 * Answers what Rx path loss the phone holds for a route at a DL frequency. A row written per
 * command takes precedence; failing that, the stored calibration blocks of the route's band are
 * merged by frequency and interpolated. The yes/no query looks at those stored blocks alone, so it
 * can be false while a per-command row still yields a loss.
 */
#include "bench/mmrf/mmrf_held_rx_loss.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "bench/mmrf/mmrf_caldata_store.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "quorsim/mmrf_fhc_v7.h"

namespace quorsim {

using QUORCalibrationLibrary::kRxBlockNvIndexes;
using QUORCalibrationLibrary::kRxBlockPaths;
using QUORCalibrationLibrary::kTxBlockFrequencies;
using QUORCalibrationLibrary::MmtstRxPlBsV9Block;
using QUORCalibrationLibrary::RxPathLossPair;

namespace {

constexpr std::uint32_t kRxBaseVersion = 100;

// Every block of the route's band the phone holds for its calibration index, in the order
// written.
std::vector<MmtstRxPlBsV9Block> HeldBlocks(int handle, int rat, const MmrfRxRouteTruth& route) {
    std::vector<MmtstRxPlBsV9Block> blocks;
    const auto unit =
        MmrfCalDataStore::Instance().RxUnit(handle, rat, kRxBaseVersion, route.calIndex);
    if (!unit) {
        return blocks;
    }
    // The bound admits whole blocks only, so a trailing partial block is ignored.
    for (std::size_t at = 0; at + sizeof(MmtstRxPlBsV9Block) <= unit->blocks.size();
         at += sizeof(MmtstRxPlBsV9Block)) {
        MmtstRxPlBsV9Block block{};
        // Copying into a local block avoids reading the byte buffer through a possibly misaligned
        // pointer.
        std::memcpy(&block, unit->blocks.data() + at, sizeof block);
        if (block.band == route.band) {
            blocks.push_back(block);
        }
    }
    return blocks;
}

}  // namespace

bool MmrfHoldsRxLoss(int handle, int rat, const MmrfRxRouteTruth& route) {
    return !HeldBlocks(handle, rat, route).empty();
}

int MmrfHeldRxLoss(int handle, int rat, const MmrfRxRouteTruth& route, std::uint32_t dlKhz,
                   int path, int powerMode, int nvIndex) {
    // Path and NV index subscript the pair array below, so they are bounded first; out of range
    // gives 0.
    if (path < 0 || path >= static_cast<int>(kRxBlockPaths) || nvIndex < 0 ||
        nvIndex >= static_cast<int>(kRxBlockNvIndexes)) {
        return 0;
    }
    // A generation-6 phone's own per-command write: type-1 rows by DL frequency, one slot per
    // calibrated NV index.
    if (const auto slot = mmrf_truth::StoredSlot(route, powerMode, nvIndex)) {
        if (const auto row = mmrf_fhc_v7::HeldRxLoss(handle, rat, 1, route.calIndex, dlKhz, path,
                                                     powerMode, *slot)) {
            return *row;
        }
    }
    // Every held frequency of the band, a later block's entry over an earlier one's.
    std::map<std::uint32_t, int> held;
    for (const MmtstRxPlBsV9Block& block : HeldBlocks(handle, rat, route)) {
        for (std::size_t f = 0; f < kTxBlockFrequencies; ++f) {
            // A zero frequency marks an entry that holds nothing; keeping it would add a false
            // point at 0 kHz.
            if (block.frequencyKhz[f] == 0) {
                continue;
            }
            const RxPathLossPair& pair = block.slot[f].pair[path][nvIndex];
            // Assignment, unlike insert, lets the later block win, which relies on HeldBlocks
            // keeping the written order.
            held[block.frequencyKhz[f]] = powerMode == 0 ? pair.hpm : pair.lpm;
        }
    }
    if (held.empty()) {
        // This 0 looks the same as a held loss of 0.
        return 0;
    }
    const auto above = held.lower_bound(dlKhz);
    // Past the highest held frequency its loss is used unchanged; below the lowest, likewise.
    if (above == held.end()) {
        return std::prev(above)->second;
    }
    if (above->first == dlKhz || above == held.begin()) {
        return above->second;
    }
    // Here below->first < dlKhz < above->first, so the unsigned differences cannot wrap or be
    // zero. With 40 held at 1000 kHz and 60 at 2000 kHz, 1250 kHz gives t = 0.25 and a loss of 45.
    const auto below = std::prev(above);
    const double t = static_cast<double>(dlKhz - below->first) /
                     static_cast<double>(above->first - below->first);
    return static_cast<int>(std::lround(below->second + t * (above->second - below->second)));
}

}  // namespace quorsim
