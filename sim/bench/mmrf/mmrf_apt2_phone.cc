// The calibration-data version 104 phone (quorsim/mmrf_caldata.h): its version list, its type
// map and the initial dynamic-VCC tables it holds, on the phone's one truth record.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/model/bench.h"
#include "bench/mmrf/mmrf_caldata_store.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {
namespace {

using QUORCalibrationLibrary::MMTST_TRX_CALDATA_VERSION_INFO_T;
using QUORCalibrationLibrary::MmtstTxTpcV9DymVccBlock;

constexpr std::uint32_t kDynamicVccVersion = 104;
constexpr std::uint8_t kRxBaseVersion = 100;
constexpr std::uint32_t kMultiTrxVersionList = 25;
constexpr std::size_t kChannels = 8;

// The fresh phone's tables of a route: what it transmits by without any.
MmtstTxTpcV9DymVccBlock InitialBlock(const MmrfTxRouteTruth& route) {
    MmtstTxTpcV9DymVccBlock block{};
    block.band = route.band;
    block.paSectionUsed = kMmrfPaEntries;
    block.paSectionUsed1 = kMmrfPaEntries;
    block.paModeUsed = kMmrfPaModes;
    // The gain is kept in steps of 1/32 dB: a nominal 10 dB becomes 320.
    const auto gain = static_cast<std::uint16_t>(std::lround(32 * route.nominalPaGainDb));
    for (int e = 0; e < kMmrfPaEntries; ++e) {
        auto& level = block.paLevel[e];
        // Integer division spreads the entries over the modes in rising order and stays below
        // kMmrfPaModes, since e is below kMmrfPaEntries.
        level.paMode = static_cast<std::uint8_t>(e * kMmrfPaModes / kMmrfPaEntries);
        level.qam256Usage[0] = level.qam256Usage[1] = static_cast<std::uint8_t>(e);
        // Entry 0 gets 32 * 23 = 736 and each further entry 64 less, so entry 1 gets 672.
        level.prf = static_cast<std::int16_t>(32 * (23 - 2 * e));
        level.paGain[0] = level.paGain[1] = gain;
    }
    for (std::size_t f = 0; f < kChannels; ++f) {
        // The eight channels run from lowKhz + 2500 to lowKhz + 55000 in steps of 7500.
        block.frequencyKhz[f] = route.lowKhz + 2500 + 7500 * static_cast<std::uint32_t>(f);
    }
    return block;
}

}  // namespace

namespace mmrf_caldata {

void UseApt2Phone(int handle, int rat) {
    // rat indexes profile.lists below, so other values leave the phone unchanged.
    if (rat < 0 || rat > 1) {
        return;
    }
    // Works on a copy: the new list takes effect at SetProfile, and the profile's other lists go
    // back as they were.
    dynamic::DynamicProfile profile = dynamic::Profile(handle);
    dynamic::Rows& versions = profile.lists[rat][kMultiTrxVersionList];
    // Emptied first, so a second call does not add the rows twice.
    versions.clear();
    dynamic::Append(&versions, MMTST_TRX_CALDATA_VERSION_INFO_T{
                                   0, static_cast<std::uint8_t>(kDynamicVccVersion), {}});
    dynamic::Append(&versions, MMTST_TRX_CALDATA_VERSION_INFO_T{1, kRxBaseVersion, {}});
    dynamic::SetProfile(handle, profile);
    dynamic::SetCalDataTypeMap(handle, static_cast<std::uint32_t>(rat), {{0, 10}, {1, 2}, {4, 11}});

    for (const auto& [key, route] : Bench::Instance().Rf().Truth(handle).mmrf.tx) {
        if (key.first != rat) {
            continue;
        }
        // The block depends on the route alone, so the route's bandwidths start with the same
        // bytes under different bandwidth indexes.
        const MmtstTxTpcV9DymVccBlock block = InitialBlock(route);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
        for (std::size_t b = 0; b < route.bandwidthsKhz.size(); ++b) {
            // The block size equals the size of the whole vector, so the stored unit counts one
            // block. The unit is filed under carkit 0.
            MmrfCalDataStore::Instance().SetTxUnit(
                handle, rat, kDynamicVccVersion, route.calIndex, static_cast<std::uint8_t>(b), 0,
                std::vector<std::uint8_t>(bytes, bytes + sizeof block), sizeof block);
        }
    }
}

std::optional<std::vector<std::uint8_t>> StoredTxApt2Record(int handle, int rat,
                                                            std::uint16_t calIndex,
                                                            std::uint8_t bandwidthIndex) {
    // TxUnit takes no carkit and returns the newest match, so a later write of this version for
    // another carkit takes the place of the initial table in this answer.
    const auto unit = MmrfCalDataStore::Instance().TxUnit(handle, rat, kDynamicVccVersion, calIndex,
                                                          bandwidthIndex);
    if (!unit) {
        return std::nullopt;
    }
    return unit->blocks;
}

}  // namespace mmrf_caldata
}  // namespace quorsim
