// The GSM non-signalling step test's receive paths and links on the bench: the two-port pass
// and the combined one, the single-ended BER with its frame count, cables the instrument
// compensates or not, and the measurement noise. Expected figures come from the CFG text and
// the truth of gsm_nsft_bench_fixture.h.

#include <cmath>
#include <ostream>

#include "nsft/legacy/gsm/gsm_nsft_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

constexpr double kNoOffset[5] = {0, 0, 0, 0, 0};
constexpr double kCodeDb = 0.021;
// The Tx test's TCH (-85 dBm) as RXLEV at each path with a cable `shortDb` under-compensated.
int ExpectedRxLev(double pathLossDb, double shortDb = 0.0) {
    return static_cast<int>(std::lround(-85.0 - shortDb - pathLossDb + 110.0));
}
size_t TotalPcls() {
    size_t count = 0;
    for (int band = 1; band <= 4; ++band) {
        count += kPcls[band].size();
    }
    return count;
}

TEST_F(GsmNsftItemTest, TwoPortCalibrationReadsTheDiversityLevelsInASecondPassOfTheirOwn) {
    WithDiversityBands();
    handle_->StartConfig().SetFlag(START_FLAG_GGE_TWO_PORT_CAL, 1);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_BER, 0);
    UseCfg(NsftCfg());
    Calibrate(kNoOffset);
    EXPECT_EQ(MakeTest()->Run(), 0u);
    // The first pass listens on the main path alone, the second on the diversity path alone
    // and measures nothing at the instrument.
    EXPECT_EQ(Sent("VANTIX_GGE_NSFT_FetchTxResult_r"), TotalPcls());
    EXPECT_EQ(Sent("QUOR_Rf_NSFT_GetRxLevel_V5_r"), 2 * TotalPcls());
    for (int band = 1; band <= 4; ++band) {
        SCOPED_TRACE(kNames[band]);
        ASSERT_EQ(BandRows(band, "RxLevel").size(), kPcls[band].size());
        ASSERT_EQ(BandRows(band, "RxDLevel").size(), kPcls[band].size());
        for (const S_REPORT_ITEM_T& row : BandRows(band, "RxLevel")) {
            EXPECT_EQ(row.value, ExpectedRxLev(kMainRxLossDb));
        }
        for (const S_REPORT_ITEM_T& row : BandRows(band, "RxDLevel")) {
            EXPECT_EQ(row.value, ExpectedRxLev(kDiversityRxLossDb));
        }
    }
}

TEST_F(GsmNsftItemTest, CombinedPathsReadBothLevelsInOnePass) {
    WithDiversityBands();
    handle_->StartConfig().SetFlag(START_FLAG_GGE_TWO_PORT_CAL, 1);
    UseCfg(NsftCfg("[NSFT Common]\nCombine Main/Div Test=1\n"));
    Calibrate(kNoOffset);
    EXPECT_EQ(MakeTest()->Run(), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_NSFT_GetRxLevel_V5_r"), TotalPcls());
    for (int band = 1; band <= 4; ++band) {
        for (const S_REPORT_ITEM_T& row : BandRows(band, "RxDLevel")) {
            EXPECT_EQ(row.value, ExpectedRxLev(kDiversityRxLossDb));
        }
        EXPECT_EQ(BandRows(band, "RxDLevel").size(), kPcls[band].size());
    }
}

class GsmNsftSberTest : public GsmNsftItemTest {
  protected:
    void SetUp() override {
        GsmNsftItemTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_GMSK, 0);
        // The main path 1 dB over its sensitivity at the BER level, the diversity path deaf.
        for (int band = 1; band <= 4; ++band) {
            quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kGsm, band, 0, -101.0);
            quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kGsm, band, 1, -60.0);
        }
        UseCfg(NsftCfg("[NSFT BER]\nSBER=1\nTCH_CELL_POWER=-100\n"));
        Calibrate(kNoOffset);
    }
    // The receiver's BER at the margins of both paths combined.
    static double TrueBerPct() {
        const double margin = 10.0 * std::log10(std::pow(10.0, 0.1) + std::pow(10.0, -4.0));
        return 100.0 * std::min(0.5, 0.024 * std::pow(10.0, -margin / 2.0));
    }
};

TEST_F(GsmNsftSberTest, ThePhonesCountOf89FramesIsTheChannelsBer) {
    EXPECT_EQ(MakeTest()->Run(), 0u);
    // Each band asks the phone for 89 frames; 20 frames a poll: 20, 40, 60, 80, then the last 9.
    const std::vector<std::string> configs = Fields("QUOR_Rf_NSFT_ConfigSBER_r");
    ASSERT_EQ(configs.size(), 4u);
    for (const std::string& config : configs) {
        ASSERT_NE(config.find("frames="), std::string::npos) << config;
        EXPECT_EQ(config.substr(config.find("frames=")), "frames=89");
    }
    EXPECT_EQ(Sent("QUOR_Rf_NSFT_GetSBER_r"), 4u * 5u);
    EXPECT_EQ(Sent("VANTIX_GGE_NSFT_FetchBerResult_r"), 0u);
    for (int band = 1; band <= 4; ++band) {
        const std::vector<S_REPORT_ITEM_T> rows = BandRows(band, "BER");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NEAR(rows[0].value, TrueBerPct(), 2e-3);
        EXPECT_GT(rows[0].value, 0.5);  // a real figure, not an unmeasured zero
        EXPECT_EQ(rows[0].result, 1);
    }
    EXPECT_EQ(driver_testing::LinesWith("Single-End BER :").size(), 4u);
}

TEST_F(GsmNsftSberTest, ACountThatStallsFailsTheTestInsteadOfPassingAnUnmeasuredBer) {
    quorsim::GsmNsftFaults faults;
    faults.sberStallFrames = 60;
    quorsim::gsm_nsft::SetFaults(Id(), faults);
    EXPECT_EQ(MakeTest()->Run(), 1u);
    EXPECT_EQ(LastStatusCode(), 4012);
    EXPECT_EQ(Sent("QUOR_Rf_NSFT_GetSBER_r"), 100u);
    EXPECT_TRUE(BandRows(1, "BER").empty());
}

// The Tx rows read what reaches the instrument: the phone's output less the true loss plus the
// compensation; the Rx levels the generator's level the same way.
struct CableCase {
    const char* name;
    double trueDb;
    double knownDb;
    bool passes;
};
void PrintTo(const CableCase& c, std::ostream* os) {
    *os << c.name;
}
class GsmNsftCableTest : public GsmNsftItemTest, public ::testing::WithParamInterface<CableCase> {};

TEST_P(GsmNsftCableTest, TheRowsShowTheLinksUncompensatedLoss) {
    const CableCase& c = GetParam();
    WireCables(c.trueDb, c.knownDb);
    UseCfg(NsftCfg());
    Calibrate(kNoOffset);
    EXPECT_EQ(MakeTest()->Run(), c.passes ? 0u : 1u);
    const double shortDb = c.trueDb - c.knownDb;
    for (int band = 1; band <= 4; ++band) {
        SCOPED_TRACE(kNames[band]);
        for (int pcl : kPcls[band]) {
            const std::vector<S_REPORT_ITEM_T> rows =
                BandRows(band, "PCL" + std::to_string(pcl) + "-MaxPower");
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_NEAR(rows[0].value, kWanted[band][PclIndex(band, pcl)] - shortDb, kCodeDb);
        }
        for (const S_REPORT_ITEM_T& row : BandRows(band, "RxLevel")) {
            EXPECT_EQ(row.value, ExpectedRxLev(kMainRxLossDb, shortDb));
        }
    }
    if (!c.passes) {
        EXPECT_EQ(LastStatusCode(), 4000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, GsmNsftCableTest,
    ::testing::Values(CableCase{"lossy_compensated", 7.0, 7.0, true},
                      // 1.5 dB short: every power row leaves its +-1 dB window.
                      CableCase{"under_compensated", 8.5, 7.0, false}),
    [](const ::testing::TestParamInfo<CableCase>& info) { return info.param.name; });

TEST_F(GsmNsftItemTest, NoisyMeasurementsScatterAroundTheTruthAndStillPass) {
    quorsim::rf::SetNoise({0.1, 5.0, 0.2, 0.05});
    WireCables(4.0, 4.0);
    UseCfg(NsftCfg());
    Calibrate(kNoOffset);
    EXPECT_EQ(MakeTest()->Run(), 0u);
    double spread = 0.0;
    for (int band = 1; band <= 4; ++band) {
        for (int pcl : kPcls[band]) {
            const S_REPORT_ITEM_T row =
                BandRows(band, "PCL" + std::to_string(pcl) + "-MaxPower")[0];
            const double error = row.value - kWanted[band][PclIndex(band, pcl)];
            EXPECT_LT(std::fabs(error), 4 * 0.1 + kCodeDb);
            spread = std::max(spread, std::fabs(error));
        }
        for (const S_REPORT_ITEM_T& row :
             BandRows(band, "PCL" + std::to_string(kPcls[band][0]) + "-FreqErr")) {
            EXPECT_NEAR(row.value, kCrystalPpb * UplinkMHz(band, kTch[band]) / 1000.0, 4 * 5.0);
        }
    }
    // The noise is on: not every reading sits on its quantised truth.
    EXPECT_GT(spread, kCodeDb);
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary
