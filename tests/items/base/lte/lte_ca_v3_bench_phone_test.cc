// The bench's generation-3 LTE phone ("LteCaV3") through the library's own target information:
// its CA configuration, in the older layout the library converts and in the extended one it
// takes as sent, gives each band of the phone's truth an index, and the route lists of its
// truth per band; the configured bands it lacks are left out. Expected bands and routes are
// those of the phone's truth record.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "items/base/lte/lte_test_support.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_truth.h"
#include "target/lte_nr_capability_agents.h"
#include "target/target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr size_t kLteItemCaConfigTableExtendRoute = 50;
constexpr uint32_t kTxType1 = 0;
constexpr uint32_t kRxType1 = 1;

class LteCaV3BenchPhone : public target_testing::TargetLayerTest,
                          public testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        TargetLayerTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "LteCaV3"));
        // The profile names its extended layout; without that word the phone is read in the
        // older one.
        quorsim::capability::SetLteCalibrationItem(
            Id(), kLteItemCaConfigTableExtendRoute,
            GetParam() ? quorsim::capability::Capable(0) : 0u);
    }
    // The truth's LTE routes of one direction: band number -> verify indices.
    template <typename Routes>
    static std::map<uint16_t, std::set<uint16_t>> RoutesByBand(const Routes& routes) {
        std::map<uint16_t, std::set<uint16_t>> bands;
        for (const auto& [key, route] : routes) {
            if (key.first == 0) {
                bands[route.band].insert(key.second);
            }
        }
        return bands;
    }
    static void ExpectTable(const lte_testing::ProbeLteItem& item,
                            const LteCompensationRouteTable& table,
                            const std::map<uint16_t, std::set<uint16_t>>& truth) {
        for (const auto& [band, routes] : truth) {
            SCOPED_TRACE(testing::Message() << "band " << band);
            const uint8_t index = item.GetBandIndexByNumber(band);
            ASSERT_LT(index, kLteBandIndexLimit);
            const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = table[index];
            EXPECT_EQ(entry.band, band);
            ASSERT_EQ(entry.routeCount, routes.size());
            EXPECT_EQ(std::set<uint16_t>(entry.routes, entry.routes + entry.routeCount), routes);
        }
    }
    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }

    testing_support::TemporaryFolder folder_;
};

TEST_P(LteCaV3BenchPhone, TheCaConfigurationIndexesTheTruthsBandsAndListsItsRoutes) {
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    const auto txRoutes = RoutesByBand(truth.mmrf.tx);
    const auto rxRoutes = RoutesByBand(truth.mmrf.rx);
    ASSERT_GE(txRoutes.size(), 2u);
    ASSERT_EQ(txRoutes.size(), rxRoutes.size());

    EXPECT_EQ(GetLteGeneration(handle_->GetLteUeCapability()->capability), 3u);
    lte_testing::ProbeLteItem item(handle_, id_);
    std::set<uint8_t> indices;
    for (const auto& [band, routes] : txRoutes) {
        const uint8_t index = item.GetBandIndexByNumber(band);
        ASSERT_LT(index, kLteBandIndexLimit) << "band " << band;
        EXPECT_EQ(item.GetBandNumberByIndex(index), band);
        indices.insert(index);
    }
    EXPECT_EQ(indices.size(), txRoutes.size()) << "every band its own index";
    EXPECT_NE(item.GetBandIndexByNumber(3), 2) << "band 3 is not at index band - 1";
    EXPECT_EQ(item.GetBandIndexByNumber(5), kLteBandIndexInvalid);

    LteCompensationRouteTable tx{};
    ASSERT_TRUE(item.GetCompensationRouteListV3(id_, &kTxType1, &tx));
    ExpectTable(item, tx, txRoutes);
    LteCompensationRouteTable rx{};
    ASSERT_TRUE(item.GetCompensationRouteListV3(id_, &kRxType1, &rx));
    ExpectTable(item, rx, rxRoutes);

    EXPECT_EQ(Sent("QUOR_ERf_GetCaConfigTableV3Ex_r"), GetParam() ? 1u : 0u);
    EXPECT_EQ(Sent("QUOR_ERf_GetCaConfigTableV3_r"), GetParam() ? 0u : 1u);
}

// The bands the items calibrate are the configured ones, by the phone's index, in index order;
// a configured band the phone does not list stops the translation with 3000 for "ucBandIndex".
TEST_P(LteCaV3BenchPhone, ConfiguredBandsTakeThePhonesIndicesAndABandItLacksFails) {
    const auto txRoutes = RoutesByBand(quorsim::truth::Of(Id()).mmrf.tx);
    std::string configured;
    std::vector<uint8_t> expected;
    lte_testing::ProbeLteItem reference(handle_, id_);
    for (auto band = txRoutes.rbegin(); band != txRoutes.rend(); ++band) {
        configured += (configured.empty() ? "" : ",") + std::to_string(band->first);
        expected.push_back(reference.GetBandIndexByNumber(band->first));
    }
    std::sort(expected.begin(), expected.end());
    UseCfg("[LTE Common]\nLTE_BAND=" + configured + "\n");
    lte_testing::ProbeLteItem item(handle_, id_);
    item.ParseLteCalibrationBandConfig();
    EXPECT_EQ(item.CalibrationBands(), expected);

    UseCfg("[LTE Common]\nLTE_BAND=" + configured + ",5\n");
    lte_testing::ProbeLteItem lacking(handle_, id_);
    int32_t code = 0;
    std::string detail;
    try {
        lacking.ParseLteCalibrationBandConfig();
    } catch (const CQuorErrorStatus& status) {
        code = status.GetCode();
        detail = status.GetDetail();
    }
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "Index out of range:ucBandIndex");
}

INSTANTIATE_TEST_SUITE_P(OlderAndExtendedLayouts, LteCaV3BenchPhone, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Extended") : std::string("Older");
                         });

}  // namespace
}  // namespace QUORCalibrationLibrary
