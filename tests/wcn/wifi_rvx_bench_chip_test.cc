// The RVX step test's chip rules on the bench's RVX chip: a version-6 chip of the newer
// architecture with antenna swap, whose band table puts 6 GHz on band 1 only. The capability
// record and the band table are read from the phone through its calls; what the rules make of
// them is compared with the chip's truth.

#include <gtest/gtest.h>

#include <string>

#include "items/base/driver_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/wcn.h"
#include "wcn/wifi_rvx_rules.h"

namespace QUORCalibrationLibrary {
namespace {

namespace wcn = quorsim::wcn;
constexpr unsigned int kTimeout = 5000;

class WifiRvxBenchChip : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.chipVersion = 6;
        truth.wifi.features = 0x5;  // antenna swap and the newer architecture
        truth.wifi.bandwidthMask = {{0x07, 0x0F, 0x00}};
        truth.wifi.supportBand = {{0x3, 0x6, 0x0, 0x0}};
        wcn::SetTruth(Id(), truth);
        ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_OpenAdapter_r(Id(), 15000), 0);
    }
};

TEST_F(WifiRvxBenchChip, SixGhzOnBandZeroIsRefusedAndBandOneServesIt) {
    WifiChipCapability capability{};
    ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_GetChipCapability_r(Id(), kTimeout, &capability), 0);
    const wifi::RvxChipFacts chip = wifi::DeriveRvxChip(capability);
    EXPECT_EQ(chip.version, 6u);
    EXPECT_EQ(chip.antSwap, 1u);
    EXPECT_EQ(chip.architecture, 4u);
    EXPECT_TRUE(chip.dbdcEnable);
    ASSERT_TRUE(chip.BandTableChip());

    wifi::RvxBandTable table{};
    for (uint32_t band = 0; band < wifi::kRvxBandCount; ++band) {
        unsigned int support = 0;
        ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_GetBandModeV2_r(Id(), kTimeout, band, &support), 0);
        table[band] = wifi::RvxBandRow(band, support, chip.bandBandwidth);
    }
    EXPECT_EQ(table[0].supportBW, 0x07u);
    EXPECT_EQ(table[1].supportBW, 0x0Fu);

    struct Row {
        int32_t band, channelType, dbw;
        const char* detail;
    };
    const Row rows[] = {
        {0, 2, 0, "Invalid channel type"},  // 6 GHz lives on band 1 only
        {1, 2, 2, ""},
        {1, 2, 5, ""},                   // 160 MHz: bit 3 of band 1's 0x0F
        {0, 1, 5, "Invalid bandwidth"},  // band 0 stops at 80 MHz
        {0, 0, 0, ""},
        {1, 0, 0, "Invalid channel type"},
        {2, 1, 0, "Invalid channel type"},  // band 2 offers nothing
    };
    for (const Row& r : rows) {
        const wifi::RvxCaseBand out =
            wifi::CheckRvxCaseBand(chip, table, r.band, r.channelType, r.dbw);
        EXPECT_EQ(out.detail, r.detail) << "band " << r.band << " type " << r.channelType;
        EXPECT_EQ(out.passed, std::string(r.detail).empty());
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
