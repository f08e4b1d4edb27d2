// The bench's LTE phone of the first CA generation ("LteCa") through the library's own target
// information: the capability query serves it (generation 3 named without its capable bit) as
// a phone of the first CA generation, and the CA Rx gain item binds each band's CA slots to
// the Rx routes of the phone's truth (band 3's fourth the NCCA one), named by the
// combinations its CA configuration gives them. Expected bands and routes are those of the phone's
// truth record.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "items/lte/lte_agc_ca_class.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_truth.h"
#include "target/lte_nr_capability_agents.h"
#include "target/mmrf_test_phone.h"
#include "target/target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr size_t kLteItemGenerationVersion = 22;

class LteCaBenchPhone : public target_testing::TargetLayerTest {
  protected:
    void SetUp() override {
        TargetLayerTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "LteCa"));
        mmrf_testing::UseCfgText(handle_, folder_, "[LTE Common]\nLTE_BAND=1,3,7\n");
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
    }
    testing_support::TemporaryFolder folder_;
};

TEST_F(LteCaBenchPhone, EachBandsCaSlotsAreTheRxRoutesOfItsTruth) {
    const S_LTE_UE_CAPABILITY& capability = handle_->GetLteUeCapability()->capability;
    EXPECT_FALSE(IsCapable(capability.calibrationItems[kLteItemGenerationVersion]));
    EXPECT_EQ(GetLteGeneration(capability), 1u);

    // The truth's LTE Rx routes per band number, in route order.
    std::map<uint16_t, std::vector<uint8_t>> routes;
    for (const auto& [key, route] : quorsim::truth::Of(Id()).mmrf.rx) {
        if (key.first == 0) {
            routes[route.band].push_back(static_cast<uint8_t>(key.second));
        }
    }
    ASSERT_EQ(routes.size(), 3u);
    ASSERT_EQ(routes[3].size(), 4u) << "band 3 has two CA routes and an NCCA route";

    CLteAgcCaClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    const std::map<uint16_t, std::vector<std::string>> usages = {
        {1, {"Single band 1"}},
        {3, {"Single band 3", "CA_3A_7A", "CA_3A_1A", "CA_3A_7A, CA_3A_1A"}},
        {7, {"Single band 7"}}};
    for (const auto& [band, list] : routes) {
        SCOPED_TRACE(testing::Message() << "band " << band);
        const uint8_t index = item.GetBandIndexByNumber(band);
        ASSERT_EQ(index, band - 1) << "the first CA generation indexes bands by number - 1";
        for (uint8_t slot = 0; slot < item.SlotCount(); ++slot) {
            const CLteAgcCaClass::CaRouteElement& element = item.Element(index, slot);
            if (slot >= list.size()) {
                EXPECT_FALSE(element.valid) << "slot " << static_cast<int>(slot);
                continue;
            }
            ASSERT_TRUE(element.valid) << "slot " << static_cast<int>(slot);
            EXPECT_EQ(element.band, band);
            EXPECT_EQ(element.route, list[slot]);
            EXPECT_EQ(element.caType, slot == 3 ? 2 : 1) << "the fourth slot is the NCCA one";
            EXPECT_EQ(element.usage, usages.at(band)[slot]);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
