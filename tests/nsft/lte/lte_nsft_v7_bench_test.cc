// The LTE NSFT V7 test on the V5 bench (lte_nsft_v5_bench_fixture.h): the route switch times a
// phone that can take them holds after the configuration is read, compared with the CFG text,
// and what a phone without that ability is spared.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "handle/handle_test_support.h"
#include "nsft/lte/lte_nsft_v5_bench_fixture.h"
#include "nsft/lte/lte_nsft_v7_class.h"
#include "quorsim/capability.h"
#include "quorsim/lte_v7.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

constexpr size_t kDynamicRouteSwitchItem = 55;  // bit 0 of byte 288 of the LTE record
constexpr char kSwitchCall[] = "QUOR_ERf_SetListModeRouteSwitchTime_r";
constexpr char kRefusedLine[] =
    "FDD/ TDD route switch time fail. DUT doesn't support dynamic route switch time!";

class LteNsftV7BenchTest : public LteNsftV5BenchTest {
  protected:
    // The handle's copy of the capability and the phone's own answer alike.
    void OfferDynamicRouteSwitch() {
        SetItem(kDynamicRouteSwitchItem, Capable(0));
        quorsim::capability::SetLteCalibrationItem(Id(), kDynamicRouteSwitchItem, Capable(0));
    }
    std::string CfgWith(const std::string& keys) {
        std::string cfg = Cfg();
        const std::string section = "[LTE NSFT Common Settings]\n";
        cfg.insert(cfg.find(section) + section.size(), keys);
        return cfg;
    }
    int32_t RunV7(CLteNsftV7Class& test, std::string* text = nullptr) { return Run(test, text); }
};

TEST_F(LteNsftV7BenchTest, ACapablePhoneHoldsTheConfiguredSwitchTimesAndTheRunPasses) {
    const struct {
        const char* what;
        const char* keys;
        uint8_t fdd, tdd;
    } cases[] = {
        {"no keys", "", 10, 10},
        {"both keys",
         "List Mode FDD Route Switch Time (ms)=4\n"
         "List Mode TDD Route Switch Time (ms)=12\n",
         4, 12},
        {"the byte's ends",
         "List Mode FDD Route Switch Time (ms)=0\n"
         "List Mode TDD Route Switch Time (ms)=255\n",
         0, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        OfferDynamicRouteSwitch();
        UseCfg(CfgWith(c.keys));
        CLteNsftV7Class test(handle_, id_);
        ASSERT_EQ(RunV7(test), 0);
        EXPECT_EQ(quorsim::journal::Count(kSwitchCall, Id()), 1u);
        const auto held = quorsim::lte_v7::RouteSwitchTimesMs(Id());
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ((*held)[0], c.fdd);
        EXPECT_EQ((*held)[1], c.tdd);
        EXPECT_EQ(LinesWith(kRefusedLine), 0u);
        // The V5 run itself goes on unchanged: its figures are the bench's.
        ExpectFiguresAreTheTruth(test, 0.02);
    }
}

TEST_F(LteNsftV7BenchTest, APhoneWithoutTheAbilityGetsNoCommandAndKeysOnlyWarn) {
    const struct {
        const char* what;
        const char* keys;
        size_t warnings;
    } cases[] = {
        {"no keys", "", 0},
        {"an empty key", "List Mode FDD Route Switch Time (ms)=\n", 0},
        {"a TDD time of 5", "List Mode TDD Route Switch Time (ms)=5\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfg(CfgWith(c.keys));
        CLteNsftV7Class test(handle_, id_);
        ASSERT_EQ(RunV7(test), 0);
        EXPECT_EQ(quorsim::journal::Count(kSwitchCall, Id()), 0u);
        EXPECT_FALSE(quorsim::lte_v7::RouteSwitchTimesMs(Id()).has_value());
        EXPECT_EQ(test.FddRouteSwitchTimeMs(), 10);
        EXPECT_EQ(test.TddRouteSwitchTimeMs(), 10);
        EXPECT_EQ(LinesWith(kRefusedLine), c.warnings);
    }
}

// The failures: a phone that refuses the times (its capability record and its own answer
// disagree), the command failed on the bench, and a time that does not fit its byte.
TEST_F(LteNsftV7BenchTest, ARefusedOrUnfitSwitchTimeFailsBeforeAnythingIsMeasured) {
    {
        SCOPED_TRACE("the phone refuses");
        SetItem(kDynamicRouteSwitchItem, Capable(0));
        CLteNsftV7Class test(handle_, id_);
        std::string text;
        EXPECT_EQ(RunV7(test, &text), 4001);
        EXPECT_NE(text.find("Command:QUOR_ERf_SetListModeRouteSwitchTime_r"), std::string::npos)
            << text;
        EXPECT_EQ(LinesWith("Set DUT Route Switch Time Fail("), 1u);
    }
    {
        SCOPED_TRACE("the command fails");
        TearDown();
        SetUp();
        OfferDynamicRouteSwitch();
        quorsim::FailureSpec spec;
        spec.function = kSwitchCall;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        CLteNsftV7Class test(handle_, id_);
        EXPECT_EQ(RunV7(test), 4001);
    }
    {
        SCOPED_TRACE("256 ms");
        TearDown();
        SetUp();
        OfferDynamicRouteSwitch();
        UseCfg(CfgWith("List Mode FDD Route Switch Time (ms)=256\n"));
        CLteNsftV7Class test(handle_, id_);
        std::string text;
        EXPECT_EQ(RunV7(test, &text), 1002);
        EXPECT_NE(text.find("Keyword:List Mode FDD Route Switch Time (ms)"), std::string::npos)
            << text;
        EXPECT_EQ(quorsim::journal::Count(kSwitchCall, Id()), 0u);
    }
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 0u);
}

// The Rx list check writes each judged case as one plain report line of resource-block counts
// (10 MHz: 50 blocks) and logs the Tx and Rx counts; band 1's twelve Rx routes make two records
// of case 1 (eight routes, then four). The downlink-only band 29 is judged by the step-mode
// check, in its own form.
TEST_F(LteNsftV7BenchTest, TheRxListCheckWritesEachCaseAsOneLineOfBlockCounts) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    CLteNsftV7Class test(handle_, id_);
    ASSERT_EQ(RunAndCheck(test), 0);
    handle_->FlushReports(false);
    const std::vector<std::string> report =
        testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")));
    const auto inReport = [&](const std::string& text) {
        return std::count_if(report.begin(), report.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    const struct {
        const char* report;
        const char* log;
        long records;
    } cases[] = {
        {"[RX Test Case 1], Band, 1, Downlink Frequency(100KHz), 21400, Bandwidth(RB), 50",
         "[RX Test Case 1], Band, 1, Downlink Frequency(100KHz), 21400, TX Bandwidth(RB), 50, RX "
         "Bandwidth(RB), 50",
         2},
        {"[RX Test Case 2], Band, 3, Downlink Frequency(100KHz), 18425, Bandwidth(RB), 50",
         "[RX Test Case 2], Band, 3, Downlink Frequency(100KHz), 18425, TX Bandwidth(RB), 50, RX "
         "Bandwidth(RB), 50",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        EXPECT_EQ(inReport(c.report), c.records);
        EXPECT_EQ(static_cast<long>(LinesWith(c.log)), c.records);
    }
    EXPECT_EQ(inReport("[RX Test Case 1] Band: 1,"), 0);
    EXPECT_EQ(inReport("[RX Test Case 2] Band: 3,"), 0);
    EXPECT_EQ(LinesWith("TX Bandwidth(MHz)"), 0u);
    EXPECT_EQ(inReport("[RX Test Case 3] Band: 29,  Downlink Frequency(KHz): 722500,  "
                       "Bandwidth(MHz): 10"),
              1);
}

// A list record that does not belong to its case fails the Rx list check under this class.
TEST_F(LteNsftV7BenchTest, AMismatchedRxRecordFailsUnderThisClass) {
    CLteNsftV7Class test(handle_, id_);
    ASSERT_EQ(RunAndCheck(test, false), 0);
    ASSERT_FALSE(test.RxV2Results().empty());
    test.RxV2Results()[0].testCaseIndex = 7;
    std::string text;
    try {
        test.StartCheck();
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
        text = e.GetStatusText();
    }
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(LinesWith("sLteRxResult.ucTestCaseIndex:( 7) != sLteTestCmd.ucTestCaseIndex:( 1)"),
              1u);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CLteNsftV7Class::"
                        "StartRxListModeCheckByTxBandWidth() " +
                        text),
              1u);
}

// Each plan's scheduling byte carries the AMPR switch: on unless the CFG turns it off; the V5
// test leaves the byte at 0.
TEST_F(LteNsftV7BenchTest, EachPlanCarriesTheAmprSwitchInItsSchedulingByte) {
    const struct {
        const char* what;
        const char* keys;
        bool v7;
        const char* field;
        int logged;
    } cases[] = {
        {"V7 by default", "", true, "reserved=1", 1},
        {"V7 with the switch off", "LTE_NSFT_TEST_MPR_MODE=0\n", true, "reserved=0", 0},
        {"V5", "", false, "reserved=0", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfg(CfgWith(c.keys));
        int32_t code = 0;
        if (c.v7) {
            CLteNsftV7Class test(handle_, id_);
            code = RunV7(test);
        } else {
            CLteNsftV5Class test(handle_, id_);
            code = Run(test);
        }
        ASSERT_EQ(code, 0);
        size_t plans = 0;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "QUOR_ERf_Start_TrxNsftV3_r") {
                ++plans;
                EXPECT_NE(e.fields.find(c.field), std::string::npos) << e.fields;
            }
        }
        EXPECT_GT(plans, 0u);
        if (c.logged >= 0) {
            EXPECT_EQ(
                LinesWith("QUORCalibrationLibrary::CLteNsftV7Class::FillV3CmdReservedParam()"),
                plans);
            EXPECT_EQ(LinesWith("v3_cmd.schdlSetting.reserved = " + std::to_string(c.logged) +
                                " (If Corm, amprEnbl)"),
                      plans);
        } else {
            EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CLteNsftV3Class::FillV3CmdReservedParam() "
                                "do nothing"),
                      plans);
        }
    }
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
