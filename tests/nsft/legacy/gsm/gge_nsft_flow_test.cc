// The GSM/EDGE NSFT step of the run: which test its start flags build, the tool usages around
// the step-mode tests, the list-mode flag running the list-mode test instead, and every
// phone and instrument call of a passing run failed on its own ending the run failed.

#include <algorithm>
#include <string>
#include <vector>

#include "handle/flows/gge_calibration_flows.h"
#include "nsft/legacy/gsm/gsm_nsft_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

constexpr double kNoOffset[5] = {0, 0, 0, 0, 0};
constexpr const char kUsageMark[] = "tool usage for GSM: ";

// The GSM target double that also notes each GSM tool usage among the log lines, so that a
// test sees it in order with the tests' banners.
class UsageNotingTarget : public gsm_testing::FakeGsmTarget {
  public:
    using FakeGsmTarget::FakeGsmTarget;
    bool SetMmrfToolUsage(uint32_t ratMask, int mode) override {
        if (ratMask == 1) {
            driver_testing::g_lines.push_back(kUsageMark + std::to_string(mode));
        }
        return true;
    }
};
std::unique_ptr<ITargetInformation> BuildUsageNotingTarget(IItemHandle& handle) {
    return std::make_unique<UsageNotingTarget>(handle);
}

class GgeNsftFlowTest : public GsmNsftItemTest {
  protected:
    void SetUp() override {
        GsmNsftItemTest::SetUp();
        gsmFactory_->Use(&BuildUsageNotingTarget);
        handle_->ResetTargetInfo();
        for (E_START_CONFIG_FLAG flag : {START_FLAG_GGE_NSFT_GMSK, START_FLAG_GGE_NSFT_BER}) {
            handle_->StartConfig().SetFlag(flag, 0);
        }
        UseCfg(NsftCfg());
        Calibrate(kNoOffset);
        driver_testing::g_lines.clear();
    }
    void Set(E_START_CONFIG_FLAG flag) { handle_->StartConfig().SetFlag(flag, 1); }
    // The tool usages sent and the GSM NSFT tests started, in order.
    static std::vector<std::string> Marks() {
        std::vector<std::string> marks;
        for (const std::string& line : driver_testing::g_lines) {
            if (line.rfind(kUsageMark, 0) == 0) {
                marks.push_back("usage " + line.substr(sizeof kUsageMark - 1));
            } else if (line.find("-------------- GSM NSFT start") != std::string::npos) {
                marks.emplace_back("GSM NSFT");
            } else if (line.find("-------------- EDGE NSFT start") != std::string::npos) {
                marks.emplace_back("EDGE NSFT");
            }
        }
        return marks;
    }
    // The code RunGgeNsft threw, 0 when it returned.
    int32_t RefusalOf() {
        try {
            RunGgeNsft(*handle_);
        } catch (const CQuorErrorStatus& status) {
            return status.GetCode();
        }
        return 0;
    }
};

TEST_F(GgeNsftFlowTest, TheFlagsChooseTheTestAndTheUsagesEncloseTheStepModeTests) {
    // Nothing asked: nothing runs, nothing reaches the phone.
    EXPECT_EQ(RunGgeNsft(*handle_), 0);
    EXPECT_TRUE(Marks().empty());
    Set(START_FLAG_GGE_NSFT_LIST_MODE);
    EXPECT_EQ(RunGgeNsft(*handle_), 0);
    EXPECT_TRUE(Marks().empty());
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_LIST_MODE, 0);
    // The BER flag alone runs the one GMSK test, between usages 5 and 6.
    Set(START_FLAG_GGE_NSFT_BER);
    EXPECT_EQ(RunGgeNsft(*handle_), 0);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"usage 5", "GSM NSFT", "usage 6"}));
    EXPECT_EQ(BandRows(2, "BER").size(), 1u);
    EXPECT_TRUE(BandRows(2, "PCL5-MaxPower").empty());
    // GMSK and EPSK: the GMSK test, then the EDGE one.
    driver_testing::g_lines.clear();
    CalibrateEpsk(kNoOffset);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_BER, 0);
    Set(START_FLAG_GGE_NSFT_GMSK);
    Set(START_FLAG_GGE_NSFT_EPSK);
    EXPECT_EQ(RunGgeNsft(*handle_), 0);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"usage 5", "GSM NSFT", "EDGE NSFT", "usage 6"}));
}

TEST_F(GgeNsftFlowTest, TheListModeFlagRunsTheListModeTestInsteadOfTheStepTests) {
    Set(START_FLAG_GGE_NSFT_GMSK);
    Set(START_FLAG_GGE_NSFT_LIST_MODE);
    UseCfg(NsftCfg("[NSFT List Mode Test Case 1]\nRTX BAND=GSM\nRTX ARFCN=62\nTX PCL=12\n"));
    EXPECT_EQ(RunGgeNsft(*handle_), 0);
    EXPECT_TRUE(Marks().empty());
    EXPECT_TRUE(std::any_of(driver_testing::g_lines.begin(), driver_testing::g_lines.end(),
                            [](const std::string& line) {
                                return line.find("GGE List mode NSFT start") != std::string::npos;
                            }));
    EXPECT_EQ(BandRows(2, "TxPower").size(), 1u);
}

TEST_F(GgeNsftFlowTest, AFailingGmskTestEndsTheStepBeforeTheEdgeTestAndTheClosingUsage) {
    const double offsets[5] = {0, 3.0, 0, 0, 0};
    Calibrate(offsets);
    Set(START_FLAG_GGE_NSFT_GMSK);
    Set(START_FLAG_GGE_NSFT_EPSK);
    EXPECT_EQ(RunGgeNsft(*handle_), 1);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"usage 5", "GSM NSFT"}));
    EXPECT_EQ(LastStatusCode(), 4000);
}

// A short passing run, GSM900 only: every call of it failed on its own fails the run.
TEST_F(GgeNsftFlowTest, EachCallOfAPassingRunFailedOnItsOwnEndsItFailed) {
    const std::string cfg = NsftCfg("[NSFT Common]\nNSFT_bank=0x04\n");
    Set(START_FLAG_GGE_NSFT_GMSK);
    Set(START_FLAG_GGE_NSFT_BER);
    ExpectEachCallFailsRun(
        [&]() -> int64_t {
            UseCfg(cfg);
            try {
                return RunGgeNsft(*handle_);
            } catch (const CQuorErrorStatus& status) {
                return status.GetCode();
            }
        },
        10);
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary
