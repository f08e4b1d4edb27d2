// The NR V7 phone's route relations, which its list-mode test plans by: each band's Rx route is
// triggered by that band's Tx route, and each Tx route synchronises on that band's Rx route.
// What the phone answers is judged against its truth's routes, band by band.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "platform/quor_core_capability_records.h"
#include "platform/quor_core_mmrf_route_records.h"
#include "quorsim/mmrf_truth.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

namespace Q = QUORCalibrationLibrary;
using NrV7RoutePairsTest = BenchTest;

constexpr int kNrRat = 1;

// The truth's NR routes by band: {Tx route, Rx route}.
std::map<std::uint16_t, std::pair<std::uint16_t, std::uint16_t>> RoutesByBand(int handle) {
    const quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
    std::map<std::uint16_t, std::pair<std::uint16_t, std::uint16_t>> bands;
    for (const auto& [key, route] : truth.mmrf.tx) {
        if (key.first == kNrRat) {
            bands[route.band].first = key.second;
        }
    }
    for (const auto& [key, route] : truth.mmrf.rx) {
        if (key.first == kNrRat) {
            bands[route.band].second = key.second;
        }
    }
    return bands;
}

TEST_F(NrV7RoutePairsTest, EachBandsRxRouteIsTriggeredAndSynchronisedByItsOwnTxRoute) {
    for (int handle : {0, 5}) {
        SCOPED_TRACE(handle);
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(handle, "NrV7"));
        const auto bands = RoutesByBand(handle);
        ASSERT_EQ(bands.size(), 3u) << "bands n1, n3 and n7";

        auto byRx = std::make_unique<Q::QUOR_TX_ROUTE_BY_RX_RECORD>();
        ASSERT_EQ(platform::QUOR_NRf_GetTxRouteByRx_V7_r(handle, 5000, byRx.get()), 0);
        ASSERT_EQ(byRx->count, bands.size());
        std::map<std::uint16_t, std::uint16_t> triggerOf;
        for (std::uint16_t i = 0; i < byRx->count; ++i) {
            const Q::QUOR_TX_ROUTE_BY_RX_ENTRY& entry = byRx->entries[i];
            ASSERT_EQ(entry.txRouteCount, 1) << "Rx route " << entry.rxRoute;
            triggerOf[entry.rxRoute] = entry.txRoutes[0];
        }

        auto ca = std::make_unique<Q::MmrfCaConfigV7>();
        const unsigned int rat = kNrRat;
        ASSERT_EQ(platform::QUOR_ERf_GetRfCaConfigV7_r(handle, 5000, &rat, ca.get()), 0);
        ASSERT_EQ(ca->syncRouteCount, bands.size());
        std::map<std::uint16_t, std::pair<std::uint16_t, std::uint16_t>> syncOf;  // Tx: band, Rx
        for (std::uint16_t i = 0; i < ca->syncRouteCount; ++i) {
            std::uint16_t entry[3];
            std::memcpy(entry, ca->syncRoutes[i], sizeof entry);
            syncOf[entry[1]] = {entry[0], entry[2]};
        }

        for (const auto& [band, routes] : bands) {
            SCOPED_TRACE(band);
            const auto [tx, rx] = routes;
            ASSERT_EQ(triggerOf.count(rx), 1u);
            EXPECT_EQ(triggerOf[rx], tx);
            ASSERT_EQ(syncOf.count(tx), 1u);
            EXPECT_EQ(syncOf[tx], std::make_pair(band, rx));
        }
    }
}

}  // namespace
}  // namespace quorsim_test
