// The EDGE Tx path test on the bench: one 8PSK burst per selected band on the phone's second
// (DT) transmit path, judged within +-delta of the EDGE wanted power lowered by the back-off.
// The phone's second path loses what its truth says; the expected figures are that truth
// through the link and the CFG's default wanted powers (26.5 dBm at PCL 5 of GSM850/GSM900,
// 25.5 dBm at PCL 0 of DCS1800/PCS1900).

#include <cmath>
#include <ostream>

#include "nsft/legacy/gsm/edge_path_test_class.h"
#include "nsft/legacy/gsm/gsm_nsft_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

constexpr int kRampCode = 800;
constexpr double kWantedDbm[] = {0, 26.5, 26.5, 25.5, 25.5};
constexpr int kSampledPcl[] = {0, 5, 5, 0, 0};
constexpr const char* kPathCfg =
    "[Frequency Bank]\nbank=0x1E\n"
    "[C0 for each Bank]\narfcn_C0_GSM850=190\narfcn_C0_GSM=62\narfcn_C0_DCS=698\n"
    "arfcn_C0_PCS=661\n";

class EdgePathTestTest : public GsmNsftItemTest {
  protected:
    void SetUp() override {
        GsmNsftItemTest::SetUp();
        // The phone supports the check on every band.
        g_gge.calibrationItems[kGgeItemDtCoexistenceInfo] = 0x01 | 0x0F << 2;
        handle_->ResetTargetInfo();
        // Far below saturation the first path sends each band's wanted power at the ramp code.
        for (int band = 1; band <= 4; ++band) {
            quorsim::TxChainTruth& tx = truth_.tx[{quorsim::SimRat::kGsm, band}];
            tx.saturationDbm = 60.0;
            tx.p0Dbm = kWantedDbm[band] - 32.0;  // 800 codes of 0.04 dB
        }
        quorsim::truth::Set(Id(), truth_);
        for (int band = 1; band <= 4; ++band) {
            const RfEpskSetRampApcLevelReq request{
                static_cast<uint32_t>(band), static_cast<uint32_t>(kSampledPcl[band]), kRampCode};
            ASSERT_EQ(platform::QUOR_Rf_EPSK_SetRampApcLevel_r(Id(), 1000, &request), 0);
        }
    }
    void SetDtLoss(double lossDb) {
        for (int band = 1; band <= 4; ++band) {
            truth_.tx[{quorsim::SimRat::kGsm, band}].dtPathLossDb = lossDb;
        }
        quorsim::truth::Set(Id(), truth_);
    }
    // The band's true output on the second path.
    double SecondPathDbm(int band) {
        quorsim::TxCommand burst;
        burst.code = kRampCode;
        burst.epsk = true;
        burst.dtPath = true;
        return quorsim::rf::AntennaTxDbm(Id(), quorsim::SimRat::kGsm, band, burst,
                                         UplinkMHz(band, kTch[band]));
    }
    uint32_t Run(const std::string& more = "") {
        return RunDriven(std::string(kPathCfg) + more, &test_);
    }
    std::unique_ptr<CEdgePathTestClass> test_;
};

struct PathCase {
    const char* name;
    double dtLossDb;
    double trueDb;
    double knownDb;
    double sigmaDb;
    bool passes;
};
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}
class EdgePathWindowTest : public EdgePathTestTest,
                           public ::testing::WithParamInterface<PathCase> {};

// Back-off 2 dB and delta 2 dB around 26.5 dBm: 22.5 to 26.5 dBm pass, the ends included.
TEST_P(EdgePathWindowTest, TheSecondPathPassesWithinTheLoweredWantedPowerPlusMinusDelta) {
    const PathCase& c = GetParam();
    SetDtLoss(c.dtLossDb);
    WireCables(c.trueDb, c.knownDb);
    quorsim::rf::SetNoise({c.sigmaDb, 0.0, 0.0, 0.0});
    EXPECT_EQ(Run(), c.passes ? 0u : 1u);
    for (int band = 1; band <= 4; ++band) {
        SCOPED_TRACE(kNames[band]);
        EXPECT_DOUBLE_EQ(test_->TargetDbm(band), kWantedDbm[band] - 2.0);
        EXPECT_NEAR(test_->Sample(band), SecondPathDbm(band) - c.trueDb + c.knownDb,
                    4.0 * c.sigmaDb + 1e-9);
    }
    EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 4u);
    // The phone is back on its first path for whatever runs next.
    EXPECT_FALSE(quorsim::gsm_nsft::DtPathFlag(Id()));
    if (!c.passes) {
        EXPECT_EQ(LastStatusCode(), 4000);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EdgePathWindowTest,
                         ::testing::Values(PathCase{"upper_end", 0.0, 0.0, 0.0, 0.0, true},
                                           PathCase{"lower_end", 4.0, 0.0, 0.0, 0.0, true},
                                           PathCase{"below", 4.25, 0.0, 0.0, 0.0, false},
                                           PathCase{"above", -0.25, 0.0, 0.0, 0.0, false},
                                           PathCase{"lossy_compensated", 2.0, 6.0, 6.0, 0.0, true},
                                           PathCase{"noisy", 2.0, 3.0, 3.0, 0.1, true}),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             return info.param.name;
                         });

TEST_F(EdgePathTestTest, TheExpectedSecondPathPowersAreExactlyTheWindowEnds) {
    SetDtLoss(4.0);
    EXPECT_EQ(SecondPathDbm(1), 22.5);
    SetDtLoss(0.0);
    EXPECT_EQ(SecondPathDbm(2), 26.5);
}

TEST_F(EdgePathTestTest, APclOutsideItsBandFailsThatBandAloneAndTheOthersAreStillJudged) {
    SetDtLoss(2.0);
    EXPECT_EQ(Run("[GSM Path Test]\nGSM_DT_PATH_CHECK_GSM850_PCL=20\n"), 1u);
    EXPECT_EQ(LastStatusCode(), 4000);
    EXPECT_EQ(driver_testing::LinesWith("m_sPCLIndex[1] is out of range").size(), 1u);
    // The later bands keep their own index and back-off, and pass.
    for (int band = 2; band <= 4; ++band) {
        EXPECT_DOUBLE_EQ(test_->TargetDbm(band), kWantedDbm[band] - 2.0) << band;
    }
    EXPECT_EQ(driver_testing::LinesWith("[PASS] Check:").size(), 3u);
}

TEST_F(EdgePathTestTest, ACapabilityWithoutTheCheckOrTheSkipSwitchSendsNothingAndPasses) {
    SetDtLoss(10.0);  // would fail every band
    EXPECT_EQ(Run("[GSM Path Test]\nSKIP_GSM_DT_PATH_CHECK=1\n"), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 0u);
    EXPECT_FALSE(driver_testing::LinesWith("User skip check").empty());
    g_gge.calibrationItems[kGgeItemDtCoexistenceInfo] = 0x0F << 2;
    handle_->ResetTargetInfo();
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 0u);
}

TEST_F(EdgePathTestTest, AFailedBurstLeavesThePhoneOnItsFirstPath) {
    FailNext("QUOR_Rf_MultiSlot_TX_Ex_r", 1);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastStatusCode(), 4001);
    EXPECT_FALSE(quorsim::gsm_nsft::DtPathFlag(Id()));
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

// Every call of a passing path test failed on its own fails it, and leaves the phone on its
// first path. Not failed: the queries whose refusal is an answer and the driver's and the RF
// stop's calls after the verdict, whose failures they log.
TEST_F(EdgePathTestTest, EachCallOfAPassingRunFailedOnItsOwnEndsItFailed) {
    SetDtLoss(2.0);
    ExpectEachCallFailsRun([&] { return static_cast<int64_t>(Run()); }, 20,
                           [&](const testing_support::JournalCall& call) {
                               // Each band sets the flag and then clears it: only a refused
                               // clearing leaves it set.
                               const bool clearingRefused =
                                   call.function == "QUOR_Rf_SetDtPathFlag_r" && call.nth % 2 == 0;
                               EXPECT_EQ(quorsim::gsm_nsft::DtPathFlag(Id()), clearingRefused);
                           });
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary
