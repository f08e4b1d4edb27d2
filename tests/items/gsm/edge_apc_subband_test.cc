// The EDGE sub-band weighting on the bench's PA model with a frequency tilt: the Q14 weights
// the item finds must bring every sub-band within the flatness range of the power at C0.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "edge_apc_test_support.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

constexpr uint32_t kDcs = 3;
constexpr int kCheckPcl = 8;
constexpr int kCheckLevel = 15 - kCheckPcl;
constexpr double kFlatness = 0.3;

class EdgeSubbandTest : public EdgeApcTest {
  protected:
    void SetUp() override {
        EdgeApcTest::SetUp();
        // 4 dB per 100 MHz: the outer DCS1800 sub-bands lie more than 1 dB from C0.
        truth_.tx[{quorsim::SimRat::kGsm, int(kDcs)}].tiltDbPer100MHz = 4.0;
        quorsim::truth::Set(Id(), truth_);
    }
    void UseSubbandFiles(const std::string& more = "") {
        handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);  // the second phase
        UseEdgeCfg("0x08", "DCS1800_SUBBAND_FLATNESS_CHECK_PCL=8\n" + more);
        UseEdgeIni("[EPSK DCS1800 level, ramp]\nSubband max arfcn=600,680,720,800,885,-1\n");
        LoadInitialTablesIntoPhone();
    }
};

TEST_F(EdgeSubbandTest, WeightsBringEverySubbandWithinTheFlatnessRangeOfC0) {
    UseSubbandFiles();
    auto item = MakeEdgeItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

    const EpskRampTable& table = item->RampTable(kDcs);
    const uint16_t dac = table.powerLevel[kCheckLevel];
    // DCS1800's C0 (the CFG's) lies inside sub-band 2.
    const double reference = ModelOutputDbm(kDcs, dac, CfgC0(kDcs));
    int moved = 0;
    for (uint32_t s = 0; s < 5; ++s) {
        const EpskSubband& sub = table.subband[s];
        const double weight = static_cast<uint16_t>(sub.lowWeight) / 16384.0;
        if (s == 2) {
            EXPECT_EQ(sub.lowWeight, 16384) << "the sub-band of C0 keeps its weight";
            EXPECT_EQ(sub.highWeight, 16384);
            continue;
        }
        EXPECT_EQ(sub.highWeight, 16384) << "the check PCL lies below the mid level's power";
        uint16_t arfcn = 0;
        ASSERT_TRUE(item->GetSubbandCenterArfcn(kDcs, s, &arfcn));
        // The phone scales the DAC by the weight it holds.
        const double weighted = std::trunc(dac * weight);
        EXPECT_NEAR(ModelOutputDbm(kDcs, weighted, arfcn), reference, kFlatness + 1e-9)
            << "sub-band " << s << " weight " << weight;
        moved += sub.lowWeight != 16384 ? 1 : 0;
    }
    EXPECT_EQ(moved, 4) << "the tilt needs a weight in every other sub-band";
    EXPECT_EQ(ReportLinesWith("   DCS1800,         high,").size(), 4u) << "one row a sub-band";
}

TEST_F(EdgeSubbandTest, ASubbandThatCannotReachItsRangeFailsWithMeasurePower) {
    UseSubbandFiles("Recursive Times=1\n");
    auto item = MakeEdgeItem();
    EXPECT_NE(item->RunCalibration(), 0u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find("measure power"),
              std::string::npos)
        << item->ErrorStatus().GetStatusText();
}

TEST_F(EdgeSubbandTest, WeightsAreStoredInQ14WithoutWrapping) {
    UseSubbandFiles();
    auto item = PreparedEdgeItem();
    struct Case {
        double weight;
        int16_t stored;
    } const cases[] = {{1.2, 19660},
                       {1.0, 16384},
                       {2.5, static_cast<int16_t>(40960)},
                       {5.0, static_cast<int16_t>(65535)},
                       {-0.5, 0}};
    for (const Case& c : cases) {
        item->SetSubbandWeighting(kDcs, 1, kCheckPcl, c.weight);
        EXPECT_EQ(item->RampTable(kDcs).subband[1].lowWeight, c.stored) << c.weight;
        EXPECT_EQ(item->RampTable(kDcs).subband[1].highWeight, 16384)
            << "a PCL at or below the mid level sets the low weight only";
        double back = 0.0;
        item->GetSubbandWeighting(kDcs, 1, kCheckPcl, &back);
        EXPECT_NEAR(back, static_cast<uint16_t>(c.stored) / 16384.0, 1e-12);
    }
    try {
        item->SetSubbandWeighting(-1, 0, 0, 1.0);
        ADD_FAILURE() << "a negative band was accepted";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
