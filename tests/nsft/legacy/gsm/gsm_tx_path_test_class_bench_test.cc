// The GSM Tx path test on the bench: one normal burst per selected band on the phone's second
// (DT) transmit path, judged within +-delta of the GMSK wanted power lowered by the back-off.
// The phone's ramp is calibrated 0.2 dB above the CFG's default wanted powers; its second
// path loses what its truth says. Expected figures are the CFG's default wanted powers
// (32.2 dBm at PCL 5, level 14, of GSM900; 29.2 dBm at PCL 0, level 15, of DCS1800), the
// back-off and delta defaults (2 dB each), and that truth.

#include <memory>
#include <ostream>

#include "handle/flows/gge_item_registry.h"
#include "nsft/legacy/gsm/gsm_nsft_bench_fixture.h"
#include "nsft/legacy/gsm/gsm_tx_path_test_class.h"

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

constexpr double kCalibratedAboveDb = 0.2;
constexpr double kCodeDb = 0.021;  // the ramp's codes lie 0.04 dB apart
constexpr int kLevel[] = {0, 14, 14, 15, 15};
// The check on GSM900 and DCS1800 only (bits 3 and 4).
constexpr uint16_t kGsm900AndDcs = 0x01 | 1 << 3 | 1 << 4;
constexpr const char* kPathCfg =
    "[Frequency Bank]\nbank=0x1E\n"
    "[C0 for each Bank]\narfcn_C0_GSM850=190\narfcn_C0_GSM=62\narfcn_C0_DCS=698\n"
    "arfcn_C0_PCS=661\n";

class GsmPathTestTest : public GsmNsftItemTest {
  protected:
    void SetUp() override {
        GsmNsftItemTest::SetUp();
        // The AFC DAC the crystal calibration left with the handle.
        ASSERT_TRUE(handle_->SetAfcDac(kAfcDac));
        SetCapability(kGsm900AndDcs);
        const double above[5] = {kCalibratedAboveDb, kCalibratedAboveDb, kCalibratedAboveDb,
                                 kCalibratedAboveDb, kCalibratedAboveDb};
        Calibrate(above);
    }
    void SetCapability(uint16_t word) {
        g_gge.calibrationItems[kGgeItemDtCoexistenceInfo] = word;
        handle_->ResetTargetInfo();
    }
    void SetDtLoss(const double (&lossDb)[5]) {
        for (int band = 1; band <= 4; ++band) {
            truth_.tx[{quorsim::SimRat::kGsm, band}].dtPathLossDb = lossDb[band];
        }
        quorsim::truth::Set(Id(), truth_);
    }
    static double Wanted(int band) { return kWanted[band][static_cast<size_t>(kLevel[band])]; }
    uint32_t Run(const std::string& more = "") {
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
        return RunDriven(std::string(kPathCfg) + more, &test_);
    }
    // The phone and instrument calls of the path test itself.
    size_t PathCalls() const {
        size_t count = 0;
        for (const char* call :
             {"QUOR_Rf_SetDtPathFlag_r", "QUOR_Rf_SelectFrequencyBand1900_Ex_r",
              "QUOR_Rf_NB_TX_Ex_r", "VANTIX_GGE_APCDCOffset_PreSettings_r",
              "VANTIX_GGE_APCDCOffset_ChangeCellBand_r", "VANTIX_GGE_APCDCOffset_Iteration_r"}) {
            count += Sent(call);
        }
        return count;
    }
    std::unique_ptr<CGsmPathTestClass> test_;
};

struct PathCase {
    const char* name;
    double dcsDtLossDb;
    double cableTrueDb;
    double cableKnownDb;
    double sigmaDb;
    bool dcsPasses;
};
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}
class GsmPathWindowTest : public GsmPathTestTest, public ::testing::WithParamInterface<PathCase> {};

// With the DT path on, each band sends its calibrated wanted power less the path's loss:
// 2 dB of loss lands 0.2 dB above the lowered target; 5 dB on DCS1800 lands 2.8 dB below it.
TEST_P(GsmPathWindowTest, TheSecondPathIsJudgedAgainstTheLoweredWantedPower) {
    const PathCase& c = GetParam();
    SetDtLoss({0.0, 2.0, 2.0, c.dcsDtLossDb, 2.0});
    WireCables(c.cableTrueDb, c.cableKnownDb);
    quorsim::rf::SetNoise({c.sigmaDb, 0.0, 0.0, 0.0});
    EXPECT_EQ(Run(), c.dcsPasses ? 0u : 1u);
    const double loss[5] = {0.0, 0.0, 2.0, c.dcsDtLossDb, 0.0};
    for (int band : {2, 3}) {
        SCOPED_TRACE(kNames[band]);
        EXPECT_DOUBLE_EQ(test_->TargetDbm(band), Wanted(band) - 2.0);
        EXPECT_NEAR(test_->Sample(band), Wanted(band) + kCalibratedAboveDb - loss[band],
                    kCodeDb + 4.0 * c.sigmaDb);
    }
    // The bank selects all four bands; the capability leaves GSM850 and PCS1900 unsampled.
    EXPECT_EQ(test_->Sample(1), -50.0);
    EXPECT_EQ(test_->Sample(4), -50.0);
    EXPECT_EQ(JournalledFields("QUOR_Rf_NB_TX_Ex_r"),
              (std::vector<std::string>{"timeout=5000 arfcn=62 pcl=5 afcDac=3980",
                                        "timeout=5000 arfcn=698 pcl=0 afcDac=3980"}));
    EXPECT_EQ(JournalledFields("QUOR_Rf_SelectFrequencyBand1900_Ex_r"),
              (std::vector<std::string>{"timeout=5000 select1900=0", "timeout=5000 select1900=0"}));
    EXPECT_FALSE(quorsim::gsm_nsft::DtPathFlag(Id())) << "back on the first path";
    EXPECT_EQ(driver_testing::LinesWith("CGsmPathTestClass::CheckTxPath() [PASS]").size(),
              c.dcsPasses ? 2u : 1u);
    EXPECT_EQ(driver_testing::LinesWith("CGsmPathTestClass::CheckTxPath() [FAIL]").size(),
              c.dcsPasses ? 0u : 1u);
    if (!c.dcsPasses) {
        EXPECT_EQ(LastStatusCode(), 4000);
        EXPECT_EQ(driver_testing::LinesWith("Min: 25.200 Max: 29.200").size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, GsmPathWindowTest,
    ::testing::Values(PathCase{"dt_path_on", 2.0, 0.0, 0.0, 0.0, true},
                      PathCase{"noisy", 2.0, 3.0, 3.0, 0.1, true},
                      PathCase{"lossy_compensated", 2.0, 6.0, 6.0, 0.0, true},
                      PathCase{"dcs_dt_loss_5_db", 5.0, 0.0, 0.0, 0.0, false},
                      // The window's lower end: 3.8 dB of loss is 2 dB below the target.
                      PathCase{"lower_end", 3.8, 0.0, 0.0, 0.0, true}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// A phone without the check, the user's skip switch: no phone or tester command, a pass. Only
// the value 1 skips; a text that is no number is refused as every switch of the CFG is.
TEST_F(GsmPathTestTest, ABypassedCheckSendsNothingAndPasses) {
    SetDtLoss({0.0, 10.0, 10.0, 10.0, 10.0});  // would fail every band
    SetCapability(kGsm900AndDcs & ~0x01);
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(PathCalls(), 0u);
    EXPECT_TRUE(driver_testing::LinesWith("User skip check").empty());

    SetCapability(kGsm900AndDcs);
    EXPECT_EQ(Run("[GSM Path Test]\nSKIP_GSM_DT_PATH_CHECK=1\n"), 0u);
    EXPECT_EQ(PathCalls(), 0u);
    EXPECT_EQ(
        driver_testing::LinesWith("CGsmPathTestClass::IsCheckBypassed(): User skip check").size(),
        4u);

    EXPECT_EQ(Run("[GSM Path Test]\nSKIP_GSM_DT_PATH_CHECK=2\n"), 1u);
    EXPECT_EQ(LastStatusCode(), 4000);
    EXPECT_EQ(Sent("QUOR_Rf_NB_TX_Ex_r"), 2u);
    EXPECT_EQ(Run("[GSM Path Test]\nSKIP_GSM_DT_PATH_CHECK=true\n"), 1u);
    EXPECT_EQ(LastStatusCode(), 1002);
    EXPECT_EQ(PathCalls(), 0u);
}

// The configured settings: a band's own PCL moves its level and target, PCS1900 selects the
// 1900 range, and a PCL that is no level of its band refuses the configuration.
TEST_F(GsmPathTestTest, TheConfiguredPclsAndBands) {
    SetCapability(0x01 | 1 << 3 | 1 << 5);  // GSM900 and PCS1900
    SetDtLoss({0.0, 2.0, 2.0, 2.0, 2.0});
    EXPECT_EQ(Run("[GSM Path Test]\nGSM_DT_PATH_CHECK_GSM900_PCL=12\n"
                  "GSM_DT_PATH_CHECK_PCS1900_PCL=8\nGSM_DT_PATH_BACK_OFF (dB)=1.5\n"),
              0u);
    EXPECT_DOUBLE_EQ(test_->TargetDbm(2), kWanted[2][19 - 12] - 1.5);
    EXPECT_DOUBLE_EQ(test_->TargetDbm(4), kWanted[4][15 - 8] - 1.5);
    EXPECT_NEAR(test_->Sample(4), kWanted[4][15 - 8] + kCalibratedAboveDb - 2.0, kCodeDb);
    EXPECT_EQ(JournalledFields("QUOR_Rf_SelectFrequencyBand1900_Ex_r"),
              (std::vector<std::string>{"timeout=5000 select1900=0", "timeout=5000 select1900=1"}));

    // PCL 19 is GSM900's lowest level (index 0), still a level of the band.
    EXPECT_EQ(Run("[GSM Path Test]\nGSM_DT_PATH_CHECK_GSM900_PCL=19\n"), 0u);
    EXPECT_DOUBLE_EQ(test_->TargetDbm(2), kWanted[2][0] - 2.0);

    EXPECT_EQ(Run("[GSM Path Test]\nGSM_DT_PATH_CHECK_GSM900_PCL=3\n"), 1u);
    EXPECT_EQ(LastStatusCode(), 1002);
    EXPECT_EQ(driver_testing::g_statuses.back().detail,
              "Section:[GSM Path Test], Keyword:GSM_DT_PATH_CHECK_GSM900_PCL, value:3");
    EXPECT_EQ(PathCalls(), 0u);
}

// The GMSK Tx power flag's row builds and runs this test.
TEST_F(GsmPathTestTest, TheGmskTxPowerFlagsRowRunsIt) {
    SetDtLoss({0.0, 2.0, 5.0, 2.0, 2.0});
    UseCfg(kPathCfg);
    StartConfigImage start;
    start.SetFlag(START_FLAG_GSM_APC, 1);
    const GgeChoiceFacts facts{start, GgeFlowCapability{}, -1};
    const GgeRunRow* row = ChooseItemRow(GgeEdgePathTestRows(), start, facts);
    ASSERT_NE(row, nullptr);
    quorsim::journal::Clear();
    EXPECT_EQ(RunnerOf(row->make)(*handle_), 1);
    EXPECT_EQ(Sent("QUOR_Rf_NB_TX_Ex_r"), 2u);
    EXPECT_EQ(LastStatusCode(), 4000) << "GSM900 through 5 dB";
}

// Every call of a passing run failed on its own fails it and leaves the phone on its first
// path. Not failed: the queries whose refusal is an answer and the driver's and the RF stop's
// calls after the verdict, whose failures they log.
TEST_F(GsmPathTestTest, EachCallOfAPassingRunFailedOnItsOwnEndsItFailed) {
    SetDtLoss({0.0, 2.0, 2.0, 2.0, 2.0});
    UseCfg(kPathCfg);
    ExpectEachCallFailsRun(
        [&] {
            test_ = std::make_unique<CGsmPathTestClass>(handle_, id_, true);
            return static_cast<int64_t>(test_->RunCalibration());
        },
        10,
        [&](const testing_support::JournalCall& call) {
            // Each band sets the flag and then clears it: only a refused clearing leaves it set.
            const bool clearingRefused =
                call.function == "QUOR_Rf_SetDtPathFlag_r" && call.nth % 2 == 0;
            EXPECT_EQ(quorsim::gsm_nsft::DtPathFlag(Id()), clearingRefused);
        },
        // The GMSK item's configuration asks whether the phone keeps two DC offsets; a
        // refusal reads as no.
        {"QUOR_Rf_QueryIfTwoApcDCOffsetSupport_r"});
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary
