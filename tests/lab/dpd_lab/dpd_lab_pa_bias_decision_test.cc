// The DPD lab PA-bias sweep's frequency rules and its decision, without the bench.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lab/dpd_lab/dpd_lab_pa_bias_decision.h"

namespace QUORCalibrationLibrary {
namespace {

using dpd_lab::ConvertPaBiasFreq;
using dpd_lab::FitIntoBand;

TEST(DpdLabPaBiasDecision, TestFrequenciesGoOnTheNrRasterAboveThreeGigahertz) {
    const struct {
        uint32_t in, out;
    } cases[] = {
        {3500010, 3500010},    // already a multiple of 3
        {3500020, 3500010},    // two 5 kHz steps down
        {3500015, 3500010},    // one 5 kHz step down
        {2500020, 2500020},    // below 3 GHz: unchanged
        {3000000, 3000000},    // the boundary itself is not above 3 GHz
        {28000010, 27999990},  // 20 kHz steps above 24.25 GHz
        {24250000, 24249990},  // the upper end of the 5 kHz range: 5 kHz steps
        {100000001, 100000001},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertPaBiasFreq(c.in), c.out) << c.in;
    }
}

TEST(DpdLabPaBiasDecision, ASubBandAtTheBandEdgeMovesInsideForTheChannel) {
    // n78: uplink 3300 to 3800 MHz.
    const double low = 3300000.0, high = 3800000.0;
    EXPECT_EQ(FitIntoBand(3799000, 20, low, high), 3790000u);
    EXPECT_EQ(FitIntoBand(3300500, 100, low, high), 3350000u);
    EXPECT_EQ(FitIntoBand(3550000, 100, low, high), 3550000u);
    // 1.4 MHz counts as 1 MHz when moving: 500 kHz from the edge.
    EXPECT_EQ(FitIntoBand(1980000, 1.4, 1920000.0, 1980000.0), 1979500u);
    EXPECT_EQ(FitIntoBand(1920000, 1.4, 1920000.0, 1980000.0), 1920500u);
    // A frequency just inside for the half bandwidth stays.
    EXPECT_EQ(FitIntoBand(1970000, 20, 1920000.0, 1980000.0), 1970000u);
    // The fitted n78 frequency then goes onto the 3 kHz raster.
    EXPECT_EQ(ConvertPaBiasFreq(FitIntoBand(3799000, 20, low, high)), 3789990u);
}

TEST(DpdLabPaBiasDecision, TheDetermineModeSaysWhichReadingsMustPass) {
    const dpd_lab::CaseVerdict none{};
    const dpd_lab::CaseVerdict aclrUtra{true, true, false, false};
    const dpd_lab::CaseVerdict all{true, true, true, true};
    const dpd_lab::CaseVerdict noUtra{true, false, true, true};
    const struct {
        int8_t mode;
        bool none, aclrUtra, all, noUtra;
    } cases[] = {
        {0, true, true, true, true},      {1, false, true, true, false},
        {2, false, true, true, false},    {3, false, false, true, false},
        {4, false, false, true, false},   {5, false, false, false, false},
        {-1, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dpd_lab::Qualifies(c.mode, none), c.none) << +c.mode;
        EXPECT_EQ(dpd_lab::Qualifies(c.mode, aclrUtra), c.aclrUtra) << +c.mode;
        EXPECT_EQ(dpd_lab::Qualifies(c.mode, all), c.all) << +c.mode;
        EXPECT_EQ(dpd_lab::Qualifies(c.mode, noUtra), c.noUtra) << +c.mode;
    }
}

TEST(DpdLabPaBiasDecision, TheLastQualifyingCaseWithANegativeAclrIsChosen) {
    dpd_lab::OptChooser chooser;
    EXPECT_EQ(chooser.Choice(), (dpd_lab::OptChoice{0, 0})) << "nothing seen yet";
    chooser.See(0, 0, 0, 0, false, -40.0);
    EXPECT_EQ(chooser.Choice(), dpd_lab::kNoOptChoice);
    chooser.See(0, 0, 1, 1, true, -41.0);
    EXPECT_EQ(chooser.Choice(), (dpd_lab::OptChoice{0, 1}));
    chooser.See(1, 1, 0, 2, true, 0.5);  // qualifies, but a positive ACLR is never chosen
    EXPECT_EQ(chooser.Choice(), (dpd_lab::OptChoice{0, 1}));
    chooser.See(2, 1, 1, 3, false, -50.0);
    EXPECT_EQ(chooser.Choice(), (dpd_lab::OptChoice{0, 1}));
    chooser.See(2, 0, 1, 1, true, -42.0);
    EXPECT_EQ(chooser.Choice(), (dpd_lab::OptChoice{2, 1}));

    dpd_lab::OptChooser first;
    first.See(0, 0, 0, 0, true, -30.0);
    EXPECT_EQ(first.Choice(), (dpd_lab::OptChoice{0, 0}));
    // The first case is taken when it qualifies, whatever its ACLR.
    dpd_lab::OptChooser positive;
    positive.See(0, 0, 0, 0, true, 3.0);
    EXPECT_EQ(positive.Choice(), (dpd_lab::OptChoice{0, 0}));
    positive.See(0, 1, 0, 2, false, -3.0);
    EXPECT_EQ(positive.Choice(), (dpd_lab::OptChoice{0, 0}));
}

TEST(DpdLabPaBiasDecision, Dc2dcLevelsAreSixVoltTokens) {
    const auto levels = dpd_lab::ParseDc2dcLevels("3.4V,3.4V, 3.0V,2.5V,1.0V,0.9V");
    ASSERT_TRUE(levels.has_value());
    EXPECT_EQ(*levels, (std::vector<double>{3.4, 3.4, 3.0, 2.5, 1.0, 0.9}));
    for (const char* bad : {"3.4V,3.4V,3.0V,2.5V,1.0V", "3.4V,3.4V,3.0V,2.5V,1.0V,0.9V,0.9V",
                            "3.4V,3.4V,,2.5V,1.0V,0.9V", "3.4V,xV,3.0V,2.5V,1.0V,0.9V", ""}) {
        EXPECT_FALSE(dpd_lab::ParseDc2dcLevels(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
