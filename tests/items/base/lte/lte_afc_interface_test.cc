#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/status/thrown_status.h"
#include "items/base/lte/lte_afc_interface.h"
#include "lte_test_support.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::Capable;
using lte_testing::LtePhoneTest;
using mmrf_testing::LinesWith;
using testing_support::Thrown;

// An LTE crystal item: it builds the shared multi-mode base itself, as every item must.
class LteAfcItem : public ILteAfcInterface {
  public:
    LteAfcItem(IItemHandle* owner, uint32_t id)
        : IMmrfCalibrationInterface(owner, 0), ILteAfcInterface(owner, id) {}
    void StartCheck() override {}
    const char* GetClassName() const override { return "LteAfcItem"; }
    void StartCalibration() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
};

class LteAfcInterfaceTest : public LtePhoneTest {};

TEST_F(LteAfcInterfaceTest, ConfigurationKeysAndTheirFallbacks) {
    struct Case {
        const char* name;
        std::function<void()> phone;
        const char* section;
        uint32_t bandIndex;
        double power;
        uint16_t frequency;
        uint16_t offset;
    };
    const std::function<void()> plain = [] {};
    const std::vector<Case> cases = {
        {"nothing configured: band 5, 24 dBm, band 5's uplink centre", plain, "", 4, 24.0, 8365, 0},
        {"the downlink key is the fallback of the uplink key", plain,
         "LTE_AFC_BAND=BAND41\nLTE_AFC_DL_FREQUENCY=8815\n", 40, 24.0, 8815, 0},
        {"the uplink key wins over the downlink key", plain,
         "LTE_AFC_BAND=BAND41\nLTE_AFC_P_UL=23.5\nLTE_AFC_DL_FREQUENCY=8815\n"
         "LTE_AFC_UL_FREQUENCY=25350\nFREQUENCY_OFFSET=12\n",
         40, 23.5, 25350, 12},
        {"a power the 16-bit tone field holds, however strong", plain, "LTE_AFC_P_UL=-120.5\n", 4,
         -120.5, 8365, 0},
        {"the number is the leading digits after the prefix", plain, "LTE_AFC_BAND=BAND12ab\n", 11,
         24.0, 8365, 0},
        {"four characters give band 0, which no phone has", plain, "LTE_AFC_BAND=BAND\n", 255, 24.0,
         8365, 0},
        {"a band missing from the phone's table gives 255",
         [this] {
             SetGeneration(3);
             PutU16(0, 1);
             PutU16(2, 41);
         },
         "LTE_AFC_BAND=BAND7\n", 255, 24.0, 8365, 0},
        {"the phone's own index from its band table",
         [this] {
             SetGeneration(3);
             PutU16(0, 1);
             PutU16(2, 41);
         },
         "LTE_AFC_BAND=BAND41\n", 1, 24.0, 8365, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.phone();
        UseCfg(std::string("[LTE AFC table]\n") + c.section);
        LteAfcItem item(Handle(), id_);
        EXPECT_EQ(item.GetAfcBandIndex(), 0u) << "zero before parsing";
        item.ParseCalibrationConfig();
        EXPECT_EQ(item.GetAfcBandIndex(), c.bandIndex);
        EXPECT_DOUBLE_EQ(item.GetAfcUplinkPower(), c.power);
        EXPECT_EQ(item.GetAfcFrequency(), c.frequency);
        EXPECT_EQ(item.GetAfcFrequencyOffset(), c.offset);
    }
}

// A band text shorter than its "BAND" prefix has no number part: the step fails with 3000 and
// its own "failed." line. A band number past 16 bits names no band: 1002 naming the section,
// key and value. Either way the keys after the band stay unread.
TEST_F(LteAfcInterfaceTest, ABandTextWithoutAUsableNumberFailsTheStep) {
    static const char kName[] = "QUORCalibrationLibrary::ILteAfcInterface::ParseCalibrationConfig";
    struct Case {
        const char* text;
        int32_t code;
        std::string detail;
        size_t failedLines;
    };
    const std::string refused = "Section:[LTE AFC table], Keyword:LTE_AFC_BAND, value:";
    const Case cases[] = {
        {"B5", 3000, kName, 1},
        {"BAN", 3000, kName, 1},
        {"BAND65536", 1002, refused + "BAND65536", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        UseCfg(std::string("[LTE AFC table]\nLTE_AFC_BAND=") + c.text + "\nLTE_AFC_P_UL=20\n");
        LteAfcItem item(Handle(), id_);
        const CQuorErrorStatus status = Thrown([&] { item.ParseCalibrationConfig(); });
        EXPECT_EQ(status.GetCode(), c.code);
        EXPECT_EQ(status.GetDetail(), c.detail);
        EXPECT_EQ(LinesWith(std::string(kName) + "() failed."), c.failedLines);
        EXPECT_DOUBLE_EQ(item.GetAfcUplinkPower(), 0.0) << "the keys after the band stay unread";
    }
}

// The tone's power travels in 1/256 dB in 16 signed bits: a power past them is refused.
TEST_F(LteAfcInterfaceTest, ATonePowerPastItsSixteenBitFieldIsRefused) {
    for (const char* power : {"128", "-128.1"}) {
        SCOPED_TRACE(power);
        UseCfg(std::string("[LTE AFC table]\nLTE_AFC_P_UL=") + power + "\n");
        LteAfcItem item(Handle(), id_);
        const CQuorErrorStatus status = Thrown([&] { item.ParseCalibrationConfig(); });
        EXPECT_EQ(status.GetCode(), 1002);
        EXPECT_EQ(std::string(status.GetDetail()),
                  std::string("Section:[LTE AFC table], Keyword:LTE_AFC_P_UL, value:") + power);
    }
    UseCfg("[LTE AFC table]\nLTE_AFC_P_UL=127.99\n");
    LteAfcItem item(Handle(), id_);
    item.ParseCalibrationConfig();
    EXPECT_DOUBLE_EQ(item.GetAfcUplinkPower(), 127.99);
}

TEST_F(LteAfcInterfaceTest, TheItemReachesTheMultiModeAfcPart) {
    Phone().mmrf.items[kMmrfItemRatmapCalResultShareAfc] = 0x1 | 0x4 | 0x20;
    Phone().mmrf.items[kMmrfItemSupport32kLess] = Capable(6);
    UseCfg("[LTE AFC table]\n");
    LteAfcItem item(Handle(), id_);
    EXPECT_TRUE(item.IsAfcCapabilityValid());
    EXPECT_TRUE(item.IsLteAfcShared());
    EXPECT_TRUE(item.IsGsmAfcShared());
    EXPECT_FALSE(item.IsWcdmaAfcShared());
    EXPECT_EQ(item.Get32kLessValue(), 6u);
    item.SetTargetAfcSetting(4000, 3000, 7, 8, 9);
    uint16_t dac = 0;
    uint32_t slope = 0;
    item.GetTargetAfcDacAndSlope(&dac, &slope);
    EXPECT_EQ(dac, 4000);
    EXPECT_EQ(slope, 3000u);
    item.ParseCalibrationConfig();
    EXPECT_EQ(item.GetAfcFrequency(), 8365) << "the LTE part works alongside";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
