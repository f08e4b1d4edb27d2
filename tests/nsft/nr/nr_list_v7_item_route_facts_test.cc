// The route facts the NR list-mode item gives its rules, asked on the bench's Elva and Dorn
// phones: the ranges, sync routes and car kits are those the phone's test-path rows hold.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "nsft/nr/nr_list_v7_route_facts.h"
#include "nsft/nr/nr_nsft_delegator.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kNrAgentRat = 7;

class NrListRouteFactsTest : public target_testing::DynamicPhoneTest {
  protected:
    void TearDown() override {
        target_testing::g_nrGenerationWord = 0;
        DynamicPhoneTest::TearDown();
    }
    // The item's collaborators as it hands them to the facts.
    struct Item {
        explicit Item(NrListRouteFactsTest& t, bool withRouteAgent = true)
            : routes(t.handle_, kNrAgentRat),
              delegator(t.handle_, t.id_),
              carkits(t.handle_, kNrAgentRat),
              capability(t.handle_, 1),
              facts(delegator, carkits, capability, bypassed, rxToTx) {
            delegator.SetErrorStatus(&status);
            delegator.SetNsftRouteAgent(&routes);
            if (withRouteAgent) {
                carkits.SetNsftRouteAgent(&routes);
            }
        }
        CQuorErrorStatus status;
        CMmrfNsftRouteAgent routes;
        CNrNsftDelegatorClass delegator;
        CMmrfCarkitMappingAgent carkits;
        CMmrfRfV7CapClass capability;
        std::vector<uint8_t> bypassed;
        std::map<uint16_t, uint16_t> rxToTx;
        NrListRouteFacts facts;
    };
};

TEST_F(NrListRouteFactsTest, ARouteSupportsTheFrequenciesOfItsRangeOnly) {
    // Elva's n1: Tx path 50 covers 1,920 to 1,980 MHz, Rx path 60 2,110 to 2,170 MHz.
    quorsim::dynamic::UseElvaPhone(Id());
    quorsim::dynamic::UseElvaNrRoutes(Id());
    target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
    handle_->ResetTargetInfo();
    Item item(*this);
    struct Case {
        uint32_t khz;
        uint16_t route;
        bool downlink, supported;
    };
    const Case cases[] = {
        {1920000, 50, false, true},  {1980000, 50, false, true},  {1950000, 50, false, true},
        {1919999, 50, false, false}, {1980001, 50, false, false}, {2140000, 60, true, true},
        {2170001, 60, true, false},  {2109999, 60, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(item.facts.SupportsFrequency(c.khz, c.route, c.downlink), c.supported)
            << c.khz << " route " << c.route;
    }
    uint16_t rx = 0;
    ASSERT_TRUE(item.facts.GetTxToRxSyncRoute(50, rx));
    EXPECT_EQ(rx, 60);
    EXPECT_EQ(item.facts.PathString(50, false), "TX Route:(50)");
}

TEST_F(NrListRouteFactsTest, TriggersBypassesAndMissingCarkits) {
    quorsim::dynamic::UseDornPhone(Id());
    target_testing::UseNrGeneration(Id(), 2);
    handle_->ResetTargetInfo();
    // Without a route agent a Dorn phone's mapping knows no car kit of any path.
    Item item(*this, false);
    item.rxToTx = {{60, 50}};
    item.bypassed = {3, 254};
    int8_t carkit = 7;
    EXPECT_FALSE(item.facts.GetCarkit(50, NrListPort::kTx, carkit));
    EXPECT_FALSE(item.facts.GetCarkit(60, NrListPort::kRxd, carkit));
    EXPECT_EQ(carkit, 7) << "left as it was";
    uint16_t tx = 0;
    ASSERT_TRUE(item.facts.FindTxTriggerRoute(60, tx));
    EXPECT_EQ(tx, 50);
    EXPECT_FALSE(item.facts.FindTxTriggerRoute(61, tx));
    EXPECT_TRUE(item.facts.IsCarkitBypassed(3));
    EXPECT_TRUE(item.facts.IsCarkitBypassed(static_cast<int8_t>(-2)));  // 254
    EXPECT_FALSE(item.facts.IsCarkitBypassed(4));
    EXPECT_FALSE(item.facts.IsCarkitBypassed(kNrListNoCarkit));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
