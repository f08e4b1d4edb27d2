#include <gtest/gtest.h>

#include "foundation/status/thrown_status.h"
#include "items/base/lte/lte_utility_class.h"
#include "lte_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::LtePhoneTest;
using mmrf_testing::LinesWith;
using testing_support::Thrown;

TEST(LteUtilityConversions, TablesAndTheirDefaults) {
    const CLteUtilityClass utility(0, nullptr);
    struct RbCase {
        uint16_t rb;
        uint8_t enumValue;
        double mhz;
    };
    for (const RbCase& c :
         {RbCase{6, 0, 1.4}, RbCase{15, 1, 3.0}, RbCase{25, 2, 5.0}, RbCase{50, 3, 10.0},
          RbCase{75, 4, 15.0}, RbCase{100, 5, 20.0}, RbCase{24, 2, 5.0}}) {
        SCOPED_TRACE(c.rb);
        EXPECT_EQ(utility.ConvertBandwidthRB2Enum(c.rb), c.enumValue);
        EXPECT_DOUBLE_EQ(utility.ConvertBandwidthRB2Mhz(c.rb), c.mhz);
    }
    EXPECT_EQ(utility.ConvertMcs2Enum(16), 1);
    EXPECT_EQ(utility.ConvertMcs2Enum(256), 3);
    EXPECT_EQ(utility.ConvertMcs2Enum(4), 0);
    EXPECT_EQ(CLteUtilityClass::ConvertBandwidthMhz2RB(1.4f), 6);
    EXPECT_EQ(CLteUtilityClass::ConvertBandwidthMhz2RB(20.0f), 100);
    EXPECT_EQ(CLteUtilityClass::ConvertBandwidthMhz2RB(1.5f), 25);
    EXPECT_EQ(CLteUtilityClass::ConvertBandwidthEnum2RB(0), 6);
    EXPECT_EQ(CLteUtilityClass::ConvertBandwidthEnum2RB(7), 25);
    EXPECT_EQ(ConvertLteBandwidthEnumToRb(0), 6u);
    EXPECT_EQ(ConvertLteBandwidthEnumToRb(7), 6u);
    EXPECT_EQ(ConvertLteBandwidthEnumToRb(5), 100u);
    EXPECT_DOUBLE_EQ(CLteUtilityClass::ConvertBandwidthEnum2Mhz(0), 1.4);
    EXPECT_DOUBLE_EQ(CLteUtilityClass::ConvertBandwidthEnum2Mhz(9), 5.0);
    EXPECT_EQ(ConvertLteModulationToString(2), "64QAM");
    EXPECT_EQ(ConvertLteModulationToString(4), "");
}

class LteUtility : public LtePhoneTest {};

TEST_F(LteUtility, RemedyLineForAnInvalidRbCount) {
    const CLteUtilityClass utility(id_, Handle());
    utility.ConvertBandwidthRB2Enum(24);
    EXPECT_EQ(LinesWith("[Remedy] Bandwidth RB:(24) not valid, use default enum:(2)"), 1u);
}

TEST_F(LteUtility, DuplexFromTheTableOrTheExtraBands) {
    const CLteUtilityClass utility(id_, Handle());
    EXPECT_FALSE(utility.GetDuplexModeFromBand(40, false, {}));
    EXPECT_TRUE(utility.GetDuplexModeFromBand(66, false, {}));
    EXPECT_TRUE(utility.GetDuplexModeFromBand(250, true, {{250, 2, 0}}));
    EXPECT_TRUE(utility.GetDuplexModeFromBand(250, true, {{250, 0, 0}}));
    EXPECT_FALSE(utility.GetDuplexModeFromBand(250, true, {{251, 2, 0}, {250, 1, 0}}));
    EXPECT_EQ(Thrown([&] {
                  utility.GetDuplexModeFromBand(250, true, {{250, 5, 0}});
              }).GetCode(),
              4005);
    const CQuorErrorStatus missing = Thrown([&] { utility.GetDuplexModeFromBand(250, false, {}); });
    EXPECT_EQ(missing.GetCode(), 4004);
    EXPECT_EQ(missing.GetRat(), RAT_INDEX_LTE);
    // Without the phone's band information the one-argument form fails the same way.
    EXPECT_EQ(Thrown([&] { utility.GetDuplexModeFromBand(250); }).GetCode(), 4004);
}

TEST_F(LteUtility, BandIndexAndBandListPerGeneration) {
    const CLteUtilityClass utility(id_, Handle());
    EXPECT_EQ(Thrown([&] { utility.GetBandIndexFromBand(1); }).GetCode(), 3000) << "not capable";
    EXPECT_EQ(LinesWith("since capability generation is not capable"), 1u);
    SetGeneration(4);
    EXPECT_EQ(Thrown([&] { utility.GetBandIndexFromBand(1); }).GetCode(), 3000);
    EXPECT_EQ(LinesWith("since generation:(4) is not supported"), 1u);

    SetGeneration(5);
    Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}};
    EXPECT_EQ(utility.GetBandIndexFromBand(3), 1);
    const CQuorErrorStatus absent = Thrown([&] { utility.GetBandIndexFromBand(7); });
    EXPECT_NE(std::string(absent.GetStatusText()).find("GetBandIndexFromBand"), std::string::npos);
    std::vector<MmrfBandRecord> bands;
    utility.GetBandInfo(&bands);
    EXPECT_EQ(bands.size(), 2u);

    UseElvaBands({20, 28});
    EXPECT_EQ(utility.GetBandIndexFromBand(28), 1);
    utility.GetBandInfo(&bands);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].band, 20);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
