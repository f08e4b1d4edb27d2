#pragma once
// The Elva bench phone the route, check and retry tests run on: its TX test paths are
// band 3 routes 11 (FE 1, layout group 1) and 12 (FE 4, group 2) and band 41 route 20 (FE 4,
// group 2), each with RF route 0x300 + route and its uplink range in kHz. Its RX paths are
// the seeded ones (route 20 band 1, route 21 band 3: CAL CID 201, FE 1, layout group 0, RF
// route 0x115), and TX 11 pairs with RX 21.

#include <cstdint>

#include "platform/quor_core_dynamic_records.h"
#include "quorsim/dynamic.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_testing {

inline constexpr uint8_t k10Mhz = 3;
inline constexpr uint8_t k20Mhz = 5;
inline constexpr int32_t kLteRat = 6;

struct PathRow {
    uint16_t route, band, fe, group;
    uint32_t startKhz, endKhz;
};
inline constexpr PathRow kTxPaths[] = {
    {11, 3, 1, 1, 1710000, 1785000},
    {12, 3, 4, 2, 1710000, 1785000},
    {20, 41, 4, 2, 2496000, 2690000},
};

// Over a profile the Elva phone seeded: band 41 added, the TX paths replaced by the rows above.
inline void SeedTxPaths(quorsim::dynamic::DynamicProfile& profile) {
    quorsim::dynamic::Append(&profile.lists[0][0], MMTST_TRX_BAND_INFO_T{41, 0, 0});
    quorsim::dynamic::Rows& paths = profile.lists[0][1];
    paths.clear();
    for (const PathRow& p : kTxPaths) {
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        row.verifyIndex = p.route;
        row.band = p.band;
        row.fe = p.fe;
        row.feLayoutGroup = p.group;
        row.rfRoute = 0x300u + p.route;
        row.startFrequency = p.startKhz;
        row.endFrequency = p.endKhz;
        row.defaultPath = 1;
        quorsim::dynamic::Append(&paths, row);
    }
}

}  // namespace lte_nsft_testing
}  // namespace QUORCalibrationLibrary
