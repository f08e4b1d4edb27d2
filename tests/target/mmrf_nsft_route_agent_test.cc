#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "dynamic_test_support.h"
#include "mmrf_test_phone.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "target/mmrf_basic_rf_cap_class.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {
namespace {

using U16s = std::vector<uint16_t>;

std::vector<std::pair<uint16_t, U16s>> Flat(const MmrfNsftRouteInfo& info) {
    std::vector<std::pair<uint16_t, U16s>> flat;
    for (const MmrfCompensationRouteEntry& entry : info) {
        flat.emplace_back(entry.band, entry.routes);
    }
    return flat;
}

// A V8 ("Dorn") LTE phone: Tx verify indexes 1 (band 1, FE 2) and 2 (band 3, FE 2); Rx 5
// (band 1, FE 3, type 1, pseudo Tx 1) and 7 (band 1, type 2); Tx 1 pairs with Rx 5 and 7.
class DornRouteAgentTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseDornPhone(Id());
        quorsim::capability::CarkitPhone carkits;
        carkits.routes[0] = {{2, 1, 4, 0}};  // LTE Tx: FE 2 of band 1 on carkit 4
        carkits.routes[1] = {{3, 1, 6, 7}};  // LTE Rx: FE 3 of band 1 on carkits 6 / 7
        quorsim::capability::Describe(Id(), carkits);
    }
};

TEST_F(DornRouteAgentTest, VerifyIndexesPerBandAndTheirBaseIndexes) {
    CMmrfNsftRouteAgent agent(&Handle(), RAT_INDEX_LTE);
    EXPECT_EQ(agent.GetModemGeneration(), MODEM_GEN_TYPE_DORN);
    MmrfNsftRouteInfo info{{99, {1}}};
    ASSERT_TRUE(agent.GetNsftRouteInfo(true, 3, &info));
    EXPECT_EQ(Flat(info), (std::vector<std::pair<uint16_t, U16s>>{{1, {1}}, {3, {2}}}));
    ASSERT_TRUE(agent.GetNsftRouteInfo(false, 0, &info));
    // The type-2 path 7 has a base index but no entry.
    EXPECT_EQ(Flat(info), (std::vector<std::pair<uint16_t, U16s>>{{1, {5}}}));
    uint16_t base = 0;
    EXPECT_TRUE(agent.GetRxBaseIndex(7, &base));
    EXPECT_EQ(base, 1);
    EXPECT_TRUE(agent.GetTxBaseIndex(2, &base));
    EXPECT_EQ(base, 1);
    EXPECT_FALSE(agent.GetTxBaseIndex(9, &base));
    EXPECT_EQ(target_testing::LinesWith(
                  "QUORCalibrationLibrary::CMmrfNsftRouteAgent::GetNsftRouteInfo Gen98, isTx 1"),
              1u);
    // Without a place for the answer nothing is read, and the caller hears it.
    EXPECT_FALSE(agent.GetNsftRouteInfo(true, 3, nullptr));
    EXPECT_FALSE(agent.GetNsftTxVerifyIndexInfo(nullptr));
    EXPECT_FALSE(agent.GetNsftRxVerifyIndexInfo(nullptr));
}

TEST_F(DornRouteAgentTest, TestPathAttributesStopAtTheFirstKeyThatCannotBeServed) {
    CMmrfNsftRouteAgent agent(&Handle(), RAT_INDEX_LTE);
    uint16_t band = 0;
    uint16_t frontEnd = 0;
    EXPECT_TRUE(agent.GetTxTestPathAttribute(1, {{0, &band}, {2, &frontEnd}}));
    EXPECT_EQ(band, 1);
    EXPECT_EQ(frontEnd, 2);
    uint32_t start = 0;
    EXPECT_TRUE(agent.GetTestPathAttribute(5, std::map<int32_t, uint32_t*>{{8, &start}}, true));
    EXPECT_EQ(start, 2110000u);

    band = 0;
    uint16_t beyond = 77;
    EXPECT_FALSE(agent.GetRxTestPathAttribute(5, {{0, &band}, {20, &beyond}}));
    EXPECT_EQ(band, 1);  // written before key 20 stopped the request
    EXPECT_EQ(beyond, 77);
    EXPECT_EQ(target_testing::LinesWith("QUORCalibrationLibrary::CMmrfNsftRouteAgent::"
                                        "GetRxTestPathAttribute [Fail Cause] Illegal RX base "
                                        "index:(0) or attribute:(20) caused get attribute fail"),
              1u);
    EXPECT_FALSE(agent.GetTxTestPathAttribute(9, {{0, &band}}));
    EXPECT_EQ(target_testing::LinesWith("QUORCalibrationLibrary::CMmrfNsftRouteAgent::"
                                        "GetTxTestPathAttribute [Fail Cause] Illegal TX test "
                                        "path:(9) caused get base index fail"),
              1u);
    EXPECT_FALSE(agent.GetRxTestPathAttribute(99, {{0, &band}}));
    EXPECT_EQ(target_testing::LinesWith("QUORCalibrationLibrary::CMmrfNsftRouteAgent::"
                                        "GetRxTestPathAttribute [Fail Cause] Illegal RX test "
                                        "path:(99) caused get base index fail"),
              1u);
}

TEST_F(DornRouteAgentTest, SyncRouteAndPseudoTxRoutesComeFromThePairings) {
    CMmrfNsftRouteAgent agent(&Handle(), RAT_INDEX_LTE);
    uint16_t rx = 0;
    EXPECT_TRUE(agent.GetTxToRxSyncRoute(1, &rx));
    EXPECT_EQ(rx, 5);
    EXPECT_FALSE(agent.GetTxToRxSyncRoute(9, &rx));
    EXPECT_EQ(target_testing::LinesWith("QUORCalibrationLibrary::CMmrfNsftRouteAgent::"
                                        "GetTxToRxSyncRoute [Fail Cause] Illegal TX verify "
                                        "index:(9) caused get base index fail"),
              1u);
    std::map<uint16_t, uint16_t> routes;
    EXPECT_TRUE(agent.GetRxToTxPseudoTRxRoute(&routes));
    EXPECT_EQ(routes, (std::map<uint16_t, uint16_t>{{5, 1}}));
}

TEST_F(DornRouteAgentTest, RxPathWithoutPseudoTxIsLoggedUnlessItsBandIsRxOnly) {
    Edit([](quorsim::dynamic::DynamicProfile& p) { p.lists[0].erase(14); });
    {
        CMmrfNsftRouteAgent agent(&Handle(), RAT_INDEX_LTE);
        std::map<uint16_t, uint16_t> routes;
        EXPECT_TRUE(agent.GetRxToTxPseudoTRxRoute(&routes));
        EXPECT_TRUE(routes.empty());
        EXPECT_EQ(target_testing::LinesWith(
                      "GetRxToTxPseudoTRxRoute() Pseudo TX indexes empty, Band:(1), RX verify "
                      "index:(5)"),
                  1u);
    }
    target_testing::g_lines.clear();
    Edit([](quorsim::dynamic::DynamicProfile& p) {
        p.lists[0][0].clear();
        quorsim::dynamic::Append(&p.lists[0][0], MMTST_TRX_BAND_INFO_T{1, 1, 0});  // Rx only
    });
    handle_->ResetTargetInfo();  // the handle keeps the dynamic configuration it read
    CMmrfNsftRouteAgent agent(&Handle(), RAT_INDEX_LTE);
    std::map<uint16_t, uint16_t> routes;
    EXPECT_TRUE(agent.GetRxToTxPseudoTRxRoute(&routes));
    EXPECT_EQ(target_testing::LinesWith("Pseudo TX indexes empty"), 0u);
}

TEST_F(DornRouteAgentTest, WithoutRxTestPathsThePseudoTxRouteQueryFails) {
    Edit([](quorsim::dynamic::DynamicProfile& p) {
        p.lists[0].erase(2);  // no type-1 Rx path
        p.lists[0].erase(3);  // no type-2 Rx path
    });
    CMmrfNsftRouteAgent agent(&Handle(), RAT_INDEX_LTE);
    std::map<uint16_t, uint16_t> routes;
    EXPECT_FALSE(agent.GetRxToTxPseudoTRxRoute(&routes));
    EXPECT_TRUE(routes.empty());
    EXPECT_EQ(target_testing::LinesWith("QUORCalibrationLibrary::CMmrfNsftRouteAgent::"
                                        "GetRxToTxPseudoTRxRoute() [Fail Cause] Rx test unit "
                                        "count is empty cause get verify index fail"),
              1u);
}

TEST_F(DornRouteAgentTest, CarkitByBandAndFrontEndOfTheTestPath) {
    CMmrfNsftRouteAgent routes(&Handle(), RAT_INDEX_LTE);
    CMmrfCarkitMappingAgent carkits(&Handle(), RAT_INDEX_LTE);
    // Without the route agent the band and front end are unknown.
    EXPECT_EQ(carkits.GetCarkit(1, 0), kCarkitNotFound);
    carkits.SetNsftRouteAgent(&routes);
    struct Case {
        uint32_t testPath;
        uint32_t pathType;
        uint8_t carkit;
    };
    const Case cases[] = {
        {1, 0, 4},                // band 1, FE 2
        {2, 0, kCarkitNotFound},  // band 3, FE 2: the mapping lacks it
        {5, 1, 6},
        {5, 2, 7},
        {9, 0, kCarkitNotFound},  // no such test path
    };
    for (const Case& c : cases) {
        EXPECT_EQ(carkits.GetCarkit(c.testPath, c.pathType), c.carkit)
            << c.testPath << "/" << c.pathType;
    }
    EXPECT_EQ(target_testing::LinesWith(
                  "QUORCalibrationLibrary::CMmrfCarkitMappingAgent::GetCarkit() error(0)"),
              2u);
}

using mmrf_testing::Capable;

class CormRouteAgentTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}};
        Phone().lteTables.txRoutes = {MmrfTxRouteRecord{3, 12, 1, 0, {}},
                                      MmrfTxRouteRecord{1, 10, 1, 0, {}}};
        Phone().mmrf.items[kMmrfItemSupportEnQueryNsftRouteRel] = Capable(0);
    }
    void SetRelation(const std::vector<quorsim::mmrf_routes::NsftRoute>& tx) {
        quorsim::mmrf_routes::RouteProfile profile;
        profile.nsftTx = tx;
        quorsim::mmrf_routes::SetProfile(Id(), profile);
    }
};

TEST_F(CormRouteAgentTest, BypassTypeZeroUsesTheCompensationRouteList) {
    SetRelation({{4, 1, 2, 0, 0, false}});
    CMmrfNsftRouteAgent agent(Handle(), RAT_INDEX_LTE);
    MmrfNsftRouteInfo info;
    ASSERT_TRUE(agent.GetNsftRouteInfo(true, 0, &info));
    ASSERT_EQ(info.size(), kMmrfBandPositions);
    EXPECT_EQ(info[0].band, 1);
    EXPECT_EQ(info[0].routes, (U16s{10}));
    EXPECT_EQ(info[1].routes, (U16s{12}));
    EXPECT_EQ(Sent("QUOR_MMRf_QueryNsftRouteRelation_r"), 0u);
}

TEST_F(CormRouteAgentTest, RelationSkipsDuplicatesAndAnEmptyAnswerFails) {
    SetRelation({{4, 3, 2, 0, 0, false},
                 {5, 3, 2, 1, 4, true},
                 {6, 1, 1, 0, 0, false},
                 {7, 3, 1, 0, 0, false}});
    CMmrfNsftRouteAgent agent(Handle(), RAT_INDEX_LTE);
    MmrfNsftRouteInfo info;
    ASSERT_TRUE(agent.GetNsftRouteInfo(true, 1, &info));
    EXPECT_EQ(Flat(info), (std::vector<std::pair<uint16_t, U16s>>{{3, {4, 7}}, {1, {6}}}));

    SetRelation({{5, 3, 2, 1, 4, true}});  // all duplicates: nothing to test
    ASSERT_TRUE(agent.GetNsftRouteInfo(true, 1, &info));
    EXPECT_TRUE(info.empty());
    SetRelation({});
    EXPECT_FALSE(agent.GetNsftRouteInfo(true, 1, &info));
}

TEST_F(CormRouteAgentTest, SyncRouteFromTheTablesAndCarkitByRouteIndex) {
    Phone().lteTables.txRxSyncRoutes = {{1, 10, 40}};
    Phone().carkits.lteTx = {{10, 1, 3, 0}};
    CMmrfNsftRouteAgent agent(Handle(), RAT_INDEX_LTE);
    uint16_t rx = 0;
    EXPECT_TRUE(agent.GetTxToRxSyncRoute(10, &rx));
    EXPECT_EQ(rx, 40);
    EXPECT_FALSE(agent.GetTxToRxSyncRoute(12, &rx));
    CMmrfCarkitMappingAgent carkits(Handle(), RAT_INDEX_LTE);
    EXPECT_EQ(carkits.GetCarkit(10, 0), 3);
    EXPECT_EQ(carkits.GetCarkit(11, 0), 0);  // a route index the mapping does not list
}

TEST(NsftRouteAgentWithoutHandle, HasNoGenerationAndAnswersFalse) {
    CMmrfNsftRouteAgent agent(nullptr, RAT_INDEX_NR);
    EXPECT_EQ(agent.GetModemGeneration(), -1);
    MmrfNsftRouteInfo info;
    EXPECT_FALSE(agent.GetNsftRouteInfo(true, 0, &info));
    std::map<uint16_t, uint16_t> routes;
    EXPECT_FALSE(agent.GetRxToTxPseudoTRxRoute(&routes));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
