// The legacy C2K list-mode test on the bench: the phone runs its plan on its own while the
// instrument runs its plan beside it, and the rows are those the step test writes on the same
// phone (the same truth, the same verdicts), plus the Tx power levels and the diversity FER the
// list measures; on a quiet bench, with noise and on a lossy cable the CFG compensates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "nsft/legacy/c2k/c2k_list_mode_nsft_class.h"
#include "nsft/legacy/c2k/c2k_nsft_class.h"
#include "nsft/legacy/c2k/c2k_nsft_test_support.h"
#include "quorsim/c2k_list.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace c2k_nsft_testing {
namespace {

// Both receivers, the RSSI levels and two Tx power levels (the list measures those).
constexpr const char kFullCommon[] =
    "RSSI Test=Y\nRSSI Level (dBm)=-80,-70,-60\nRSSI Delta=2,2,2\nDRX RSSI Test=Y\n"
    "TX Power Test=Y\nTX Power Level (dBm)=20,0\nTX Power Delta=1,1\n";

class C2kListModeTest : public C2kNsftTest {
  protected:
    void SetUp() override {
        C2kNsftTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 1);
        handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_TWO_PORT, 1);
    }
    uint32_t RunStep() {
        handle_->StartConfig().SetFlag(START_FLAG_C2K_NSFT_LIST_MODE, 0);
        CC2kNsftClass test(handle_, id_);
        return test.Run();
    }
    uint32_t RunList() {
        handle_->StartConfig().SetFlag(START_FLAG_C2K_NSFT_LIST_MODE, 1);
        CC2kListModeNsftClass test(handle_, id_);
        return test.Run();
    }
    std::vector<std::string> PhoneAndPlanCalls() const {
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "QUOR_C2K_SendCommand_r") {
                calls.push_back(e.function + " " + e.fields);
            } else if (e.function == "VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r" ||
                       e.function == "QUOR_C2K_NsftListModeStart_r" ||
                       e.function == "VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r") {
                calls.push_back(e.function);
            }
        }
        return calls;
    }
};

class C2kListModeCableTest : public C2kListModeTest, public ::testing::WithParamInterface<Cable> {};

TEST_P(C2kListModeCableTest, TheListWritesTheStepTestsRowsAndAddsTxPowerAndDiversityFer) {
    const Cable cable = GetParam();
    UseCable(cable);
    UseCfg(Cfg(kFullCommon));
    ASSERT_EQ(RunStep(), 0u) << LastErrorDetail();
    const auto step = RowsByItem();
    driver_testing::g_rows.clear();
    ASSERT_EQ(RunList(), 0u) << LastErrorDetail();
    const auto list = RowsByItem();

    // Every step row is in the list run, with the same verdict and (noise aside) value.
    const double tol = 0.003 + 6 * std::max(cable.powerNoiseDb, cable.rxNoiseDb);
    for (const auto& [item, rows] : step) {
        SCOPED_TRACE(item);
        ASSERT_EQ(list.count(item), 1u);
        ASSERT_EQ(list.at(item).size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(list.at(item)[i].value, rows[i].value, tol);
            EXPECT_EQ(list.at(item)[i].result, rows[i].result);
            EXPECT_EQ(list.at(item)[i].upperLimit, rows[i].upperLimit);
        }
    }
    std::set<std::string> added;
    for (const auto& [item, rows] : list) {
        if (step.count(item) == 0) {
            added.insert(item);
        }
    }
    EXPECT_EQ(added, (std::set<std::string>{"TxPower", "DRxFER"}));
    // The Tx levels are what the calibrated phone sends at each, the diversity FER the truth's.
    const auto& tx = list.at("TxPower");
    ASSERT_EQ(tx.size(), 4u);
    for (size_t i = 0; i < tx.size(); ++i) {
        const double level = i % 2 == 0 ? 20.0 : 0.0;
        EXPECT_NEAR(tx[i].value, Transmitted(level, kChannels[i / 2]),
                    0.02 + 4 * cable.powerNoiseDb);
        EXPECT_EQ(tx[i].result, 1);
    }
    for (const S_REPORT_ITEM_T& row : list.at("DRxFER")) {
        EXPECT_EQ(row.value, 0.0);
    }
    EXPECT_NEAR(list.at("MaxPower")[0].value, Transmitted(24.0), 0.02 + 4 * cable.powerNoiseDb);
}

INSTANTIATE_TEST_SUITE_P(Cables, C2kListModeCableTest, ::testing::ValuesIn(kCables), NameOfParam());

// The diversity plan runs after a repeated pre-setting, between the command that moves the
// phone's frame counter to the diversity receiver and the one that moves it back; its frames
// are counted on that receiver (here 1.5 dB above its sensitivity: 25 of 100 bad).
TEST_F(C2kListModeTest, TheDiversityPlanCountsOnTheDiversityReceiverBetweenTheTwoCommands) {
    quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kC2k, 0, 1, -104.0 - 1.5);
    UseCfg(Cfg("DRX RSSI Test=Y\n"));
    quorsim::journal::Clear();
    EXPECT_EQ(RunList(), 1u);
    EXPECT_EQ(LastErrorCode(), 4000u);
    EXPECT_EQ(
        PhoneAndPlanCalls(),
        (std::vector<std::string>{
            "VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r",
            "VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r", "QUOR_C2K_NsftListModeStart_r",
            "VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r",
            "VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r",
            "QUOR_C2K_SendCommand_r command=1405 length=1 value=2", "QUOR_C2K_NsftListModeStart_r",
            "QUOR_C2K_SendCommand_r command=1405 length=1 value=0"}));
    const auto rows = RowsByItem();
    ASSERT_EQ(rows.at("DRxFER").size(), 2u);
    for (const S_REPORT_ITEM_T& row : rows.at("DRxFER")) {
        EXPECT_NEAR(row.value, 100.0 * (3.0 - 1.5) / 6.0, 5e-4);
        EXPECT_EQ(row.result, 0);
    }
    for (const S_REPORT_ITEM_T& row : rows.at("FER")) {
        EXPECT_EQ(row.result, 1) << "the main receiver is far above its sensitivity";
    }
}

// A diversity plan that fails on the phone still moves the frame counter back to the main
// receiver and leaves test mode before the failure ends the run.
TEST_F(C2kListModeTest, AFailedDiversityPlanLeavesTheCounterOnTheMainReceiver) {
    UseCfg(Cfg("DRX RSSI Test=Y\n"));
    quorsim::journal::Clear();
    quorsim::FailureSpec spec;
    spec.function = "QUOR_C2K_NsftListModeGetFer_r";
    spec.handle = Id();
    spec.nthCall = 2;  // the diversity plan's counts
    spec.times = 1;
    quorsim::failures::Inject(spec);
    EXPECT_EQ(RunList(), 1u);
    EXPECT_EQ(LastErrorCode(), 4001u);
    const std::vector<std::string> calls = PhoneAndPlanCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.back(), "QUOR_C2K_SendCommand_r command=1405 length=1 value=0");
    EXPECT_EQ(Sent("QUOR_C2K_NsftExitTestMode_r"), 2u) << "after each plan";
}

// The plans: the step lengths and the wait for the frame counts, with the 200-frame cap
// written back; no case, no plan.
TEST_F(C2kListModeTest, ThePlansStepLengthsAndWaitFollowTheFramesAndLevels) {
    UseCfg(Cfg("FER Test Frames=100\n", "", 2) +
           "[C2K NSFT Test Case_3]\nBand Class=0\nTest Channel=500\nFER Test Frames=500\n");
    CC2kListModeNsftClass test(handle_, id_);
    test.ParseNsftConfig();
    test.ConstructDutTestPlan();
    ASSERT_EQ(test.GetNumberOfTestPlans(), 1u) << "DRX RSSI Test is off";
    // 100, 103 and (500 capped to 200) 203 frames, 20 ms each.
    EXPECT_EQ(test.PlanDurationMs(0), 20u * (100 + 103 + 203));
    EXPECT_EQ(test.CaseConfig(2).ferFrames, 200u);

    // Two Tx levels (2 x 2 + 4 = 8 frames of Tx segments), two RSSI levels (3 frames each per
    // step), and a diversity plan of 150 frames a step, which waits for its own steps.
    UseCfg(
        Cfg("FER Test Frames=5\nTX Power Test=Y\nTX Power Level (dBm)=20,0\nRSSI "
            "Test=Y\nRSSI Level (dBm)=-80,-70\nDRX RSSI Test=Y\nDRX FER Test Frames=150\n"));
    CC2kListModeNsftClass both(handle_, id_);
    both.ParseNsftConfig();
    both.ConstructDutTestPlan();
    ASSERT_EQ(both.GetNumberOfTestPlans(), 2u);
    EXPECT_EQ(both.PlanDurationMs(0), 20u * ((8 + 6) + (11 + 6)));
    EXPECT_EQ(both.PlanDurationMs(1), 20u * ((150 + 6) + (153 + 6)));

    UseCfg("[C2K Common]\nC2K_BAND=0x01\n[C2K NSFT Common Settings]\nDRX RSSI Test=Y\n");
    CC2kListModeNsftClass empty(handle_, id_);
    empty.ParseNsftConfig();
    empty.ConstructDutTestPlan();
    EXPECT_EQ(empty.GetNumberOfTestPlans(), 0u) << "no diversity plan without a main step";
    quorsim::journal::Clear();
    EXPECT_EQ(RunList(), 0u);
    EXPECT_EQ(Sent("QUOR_C2K_NsftListModeStart_r"), 0u);
    EXPECT_TRUE(driver_testing::g_rows.empty());
}

// The phone is given the plan's length and 5 s more to count its frames: three cases of 100
// frames without Tx levels or RSSI run 100, 103 and 103 frames of 20 ms.
TEST_F(C2kListModeTest, ThePhoneIsGivenThePlansLengthAndFiveSecondsToCount) {
    UseCfg(Cfg("FER Test Frames=100\n", "", 2) +
           "[C2K NSFT Test Case_3]\nBand Class=0\nTest Channel=500\n");
    quorsim::journal::Clear();
    EXPECT_EQ(RunList(), 0u) << LastErrorDetail();
    std::vector<std::string> waits;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "QUOR_C2K_NsftListModeGetFer_r") {
            waits.push_back(e.fields);
        }
    }
    ASSERT_EQ(waits.size(), 1u) << "DRX RSSI Test is off: one plan";
    EXPECT_NE(waits[0].find("timeout=11120"), std::string::npos) << waits[0];
}

// What the bench makes go wrong: a phone that reports fewer steps than its plan ran, an
// instrument that reports fewer, a phone that counts no frames, an RSSI report without levels.
TEST_F(C2kListModeTest, CountsThatAreNotThePlansAndLostFramesFailTheRun) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        uint32_t code;
    };
    const Case cases[] = {
        {"the phone names a step fewer",
         [&] {
             quorsim::c2k_nsft::SetFaults(Id(), {false, false, 1});
         },
         4001},
        {"the instrument names a step fewer",
         [&] { quorsim::c2k_list::SetInstrumentFaults(Id(), {1}); }, 5004},
        {"no frames counted",
         [&] {
             quorsim::c2k_nsft::SetFaults(Id(), {false, true, 0});
         },
         4000},
        {"no RSSI levels",
         [&] {
             quorsim::c2k_nsft::SetFaults(Id(), {true, false, 0});
         },
         4011},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quorsim::c2k_nsft::SetFaults(Id(), {});
        quorsim::c2k_list::SetInstrumentFaults(Id(), {});
        c.arrange();
        driver_testing::g_statuses.clear();
        driver_testing::g_rows.clear();
        UseCfg(Cfg("RSSI Test=Y\nRSSI Level (dBm)=-80,-70\n"));
        EXPECT_EQ(RunList(), 1u);
        EXPECT_EQ(LastErrorCode(), c.code);
        const auto rows = RowsByItem();
        if (c.code == 4000) {
            // A step without frames reads 100 % and fails its row.
            ASSERT_EQ(rows.count("FER"), 1u);
            EXPECT_EQ(rows.at("FER")[0].value, 100.0);
            EXPECT_EQ(rows.at("FER")[0].result, 0);
        } else {
            EXPECT_TRUE(rows.empty()) << "nothing judged of a list whose counts failed";
        }
    }
}

// Each phone and instrument call of a passing list run, failed on its own, ends it failed.
TEST_F(C2kListModeTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    UseCfg(Cfg(kFullCommon, "", 1));
    quorsim::journal::Clear();
    ASSERT_EQ(RunList(), 0u);
    ASSERT_TRUE(testing_support::CallsInclude(testing_support::JournalCalls(Id()),
                                              "QUOR_C2K_SendCommand_r"));
    ExpectEachCallFailsTheRun(Id(), [&] { return RunList(); });
}

}  // namespace
}  // namespace c2k_nsft_testing
}  // namespace QUORCalibrationLibrary
