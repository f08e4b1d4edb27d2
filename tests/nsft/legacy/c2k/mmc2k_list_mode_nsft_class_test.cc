// The multi-mode C2K list test on the bench's multi-mode phone, band class 0 served by the
// instrument's Tx port 1 and band class 1 by port 4: the plans run per port and then per port
// on the diversity receiver, and the rows are those the step test writes on the same phone.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "handle/flows/c2k_calibration_flows.h"
#include "items/c2k/mmc2k_item_test_support.h"
#include "nsft/legacy/c2k/c2k_nsft_test_support.h"
#include "nsft/legacy/c2k/mmc2k_list_mode_nsft_class.h"
#include "nsft/legacy/c2k/mmc2k_nsft_class.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace mmc2k_testing {
inline void PrintTo(const Link& link, std::ostream* os) {
    *os << link.name;
}
}  // namespace mmc2k_testing

namespace {

using c2k_nsft_testing::ExpectEachCallFailsTheRun;
using c2k_nsft_testing::LastErrorCode;
using c2k_nsft_testing::LastErrorDetail;
using c2k_nsft_testing::NameOfParam;
using c2k_nsft_testing::RowsByItem;
using mmc2k_testing::Link;

constexpr Link kLinks[] = {{"quiet bench", 0.0, 0.0, 0.0},
                           {"noise on", 0.0, 0.0, 0.05},
                           {"lossy compensated cable", 6.5, 6.5, 0.0}};
constexpr size_t kListModeWord = 6;
constexpr int kSecondPortBase = 4;  // band class 1: Tx 4, Rx 5, RxD 6

// Case 1 and 3 on band class 1 (port 4), case 2 on band class 0 (port 1).
constexpr const char kTwoPortCases[] =
    "[C2K NSFT Test Case_1]\nBand Class=1\nTest Channel=600\n"
    "[C2K NSFT Test Case_2]\nBand Class=0\nTest Channel=384\n"
    "[C2K NSFT Test Case_3]\nBand Class=1\nTest Channel=25\n";

class MmC2kListTest : public mmc2k_testing::MmC2kItemTest {
  protected:
    void SetUp() override {
        MmC2kItemTest::SetUp();
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        c2k_nsft_testing::UsePlainC2kTruth(Id());
        for (int band : {0, 1}) {
            for (int path : {0, 1}) {
                quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kC2k, band, path, -110.0);
            }
        }
        // The phone names carkit 1 for every path of band classes 0 and 1.
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        const auto carkit = static_cast<uint8_t>(mmc2k_testing::kCarkit);
        profile.carkitLists[2] = {0, carkit, carkit, carkit, 1, carkit, carkit, carkit};
        quorsim::capability::SetProfile(Id(), profile);
        constexpr size_t kCarkitMapItem = 27;  // the phone reports its carkit map
        quorsim::capability::SetMmrfItem(Id(), kCarkitMapItem, 1);
        UseCapabilityWord(kListModeWord, 1);
        for (E_START_CONFIG_FLAG flag : {START_FLAG_C2K_NSFT_TPC, START_FLAG_C2K_NSFT_FER,
                                         START_FLAG_C2K_RXD_CHECK, START_FLAG_C2K_RXD_TWO_PORT}) {
            handle_->StartConfig().SetFlag(flag, 1);
        }
        UseSecondPort(mmc2k_testing::kQuiet);
    }
    // Band class 1 on its own ports, through a cable like the first band's.
    void UseSecondPort(const Link& link) {
        for (int type : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX, RF_PORT_TYPE_RXD}) {
            quorsim::ports::SetPort(quorsim::SimRat::kC2k, 1, mmc2k_testing::kCarkit, type,
                                    kSecondPortBase + type);
            quorsim::rf::SetTrueLoss(Id(), kSecondPortBase + type, type, {{8000, link.trueDb}});
        }
    }
    void UseBoth(const Link& link) {
        UseLink(link);
        UseSecondPort(link);
    }
    uint32_t RunStep() {
        handle_->StartConfig().SetFlag(START_FLAG_C2K_NSFT_LIST_MODE, 0);
        CMMC2kNsftClass test(handle_, id_);
        return test.Run();
    }
    uint32_t RunList() {
        handle_->StartConfig().SetFlag(START_FLAG_C2K_NSFT_LIST_MODE, 1);
        CMMC2kListModeNsftClass test(handle_, id_);
        return test.Run();
    }
    static std::string Cfg(const std::string& common, const std::string& cases) {
        // Without a Tx record the phone saturates above the default window: the CFG's takes it.
        return "[C2K Common]\nC2K_BAND=0x03\n[C2K NSFT Common Settings]\n"
               "Max Power Average High (dBm)=30\n" +
               common + cases;
    }
    // The phone's list commands and antenna switches, and the instrument's Tx port switches.
    std::vector<std::string> PlanCalls() const {
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "QUOR_MMC2K_SetRxAntennaMode_r") {
                calls.push_back("antenna " + e.fields.substr(e.fields.find("mode=") + 5));
            } else if (e.function == "QUOR_MMC2K_NsftListMode_r") {
                calls.push_back("plan " + e.fields.substr(e.fields.find("steps=") + 6));
            }
        }
        return calls;
    }
    size_t Count(const char* function) const { return quorsim::journal::Count(function, Id()); }
    // What the phone sends without a Tx record for a power on a band class 0 channel.
    double SentOnBandClass0(double powerDbm, uint16_t channel) const {
        quorsim::TxCommand command;
        command.paMode = powerDbm >= 10.0 ? 0 : powerDbm >= -10.0 ? 1 : 2;
        command.paLevel = command.paMode;
        command.targetDbm = powerDbm;
        return quorsim::rf::AntennaTxDbm(Id(), quorsim::SimRat::kC2k, 0, command,
                                         825.0 + 0.030 * channel);
    }
};

class MmC2kListLinkTest : public MmC2kListTest, public ::testing::WithParamInterface<Link> {};

// Four plans: main on port 1 (one case), main on port 4 (two), then the diversity plans in the
// same order; each diversity plan runs between the antenna switches. The rows are the step
// test's, plus the diversity FER the list measures.
TEST_P(MmC2kListLinkTest, PlansRunPerPortMainFirstAndTheRowsAreTheStepTests) {
    UseBoth(GetParam());
    UseCfg(Cfg("DRX RSSI Test=Y\n", kTwoPortCases));
    ASSERT_EQ(RunStep(), 0u) << LastErrorDetail();
    const auto step = RowsByItem();
    driver_testing::g_rows.clear();
    quorsim::journal::Clear();
    ASSERT_EQ(RunList(), 0u) << LastErrorDetail();
    const auto list = RowsByItem();
    EXPECT_EQ(PlanCalls(),
              (std::vector<std::string>{"plan 1", "plan 2", "antenna 2", "plan 1", "antenna 0",
                                        "antenna 2", "plan 2", "antenna 0"}));
    EXPECT_EQ(Count("QUOR_MMC2K_NsftEnterTestMode_r"), 4u);
    EXPECT_EQ(Count("QUOR_MMC2K_NsftExitTestMode_r"), 4u);

    const double tol = 0.003 + 6 * GetParam().rxNoiseDb;
    ASSERT_FALSE(step.empty());
    for (const auto& [item, rows] : step) {
        SCOPED_TRACE(item);
        ASSERT_EQ(list.count(item), 1u);
        ASSERT_EQ(list.at(item).size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(list.at(item)[i].value, rows[i].value, tol);
            EXPECT_EQ(list.at(item)[i].result, rows[i].result);
            EXPECT_EQ(list.at(item)[i].upperLimit, rows[i].upperLimit);
            EXPECT_EQ(list.at(item)[i].lowerLimit, rows[i].lowerLimit);
        }
    }
    // Case 2 (band class 0, channel 384) sends what the truth sends at the CFG's 24 dBm.
    ASSERT_EQ(list.at("MaxPower").size(), 3u);
    EXPECT_NEAR(list.at("MaxPower")[1].value, SentOnBandClass0(24.0, 384), 0.02);
    ASSERT_EQ(list.count("DRxFER"), 1u);
    ASSERT_EQ(list.at("DRxFER").size(), 3u);
    for (const S_REPORT_ITEM_T& row : list.at("DRxFER")) {
        EXPECT_EQ(row.value, 0.0) << "the diversity receiver 6 dB above its sensitivity";
    }
    ASSERT_EQ(list.at("FER").size(), 3u);
    EXPECT_TRUE(driver_testing::FailedRows("").empty());
}

INSTANTIATE_TEST_SUITE_P(Links, MmC2kListLinkTest, ::testing::ValuesIn(kLinks), NameOfParam());

// The diversity plans fill the results from the first record again, each case taking its own
// receiver's counts: band class 1's diversity receiver 1.5 dB above its sensitivity loses 25 of
// 100 frames, band class 0's none, and the run fails on band class 1's two cases only.
TEST_F(MmC2kListTest, DiversityResultsRestartAtTheFirstRecordAndReachTheirOwnCases) {
    quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kC2k, 1, 1, -104.0 - 1.5);
    UseCfg(Cfg("DRX RSSI Test=Y\n", kTwoPortCases));
    EXPECT_EQ(RunList(), 1u);
    EXPECT_EQ(LastErrorCode(), 4000u);
    const auto rows = RowsByItem();
    ASSERT_EQ(rows.count("DRxFER"), 1u);
    const auto& drx = rows.at("DRxFER");
    ASSERT_EQ(drx.size(), 3u);
    const double expected[] = {25.0, 0.0, 25.0};  // cases 1, 2, 3
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(drx[i].value, expected[i], 5e-4) << "case " << i + 1;
        EXPECT_EQ(drx[i].result, expected[i] == 0.0 ? 1 : 0);
    }
    for (const S_REPORT_ITEM_T& row : rows.at("FER")) {
        EXPECT_EQ(row.value, 0.0) << "the main receivers are far above their sensitivity";
    }
}

// Without the two-port Rx item all cases form one group; a plan still holds one band class,
// so band class 1's case is measured through its own port and lossy cable (compensated), as
// the step test measures it.
TEST_F(MmC2kListTest, AGroupOfTwoBandsRunsAPlanPerBandThroughEachBandsCable) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_TWO_PORT, 0);
    const Link lossy{"lossy", 6.5, 6.5, 0.0};
    UseSecondPort(lossy);
    for (int direction : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX, RF_PORT_TYPE_RXD}) {
        quorsim::ports::SetBandLoss(quorsim::SimRat::kC2k, 1, direction, mmc2k_testing::kCarkit,
                                    {{8000, lossy.configuredDb}});
    }
    UseCfg(Cfg("", kTwoPortCases));
    ASSERT_EQ(RunStep(), 0u) << LastErrorDetail();
    const auto step = RowsByItem();
    driver_testing::g_rows.clear();
    quorsim::journal::Clear();
    ASSERT_EQ(RunList(), 0u) << LastErrorDetail();
    const auto list = RowsByItem();
    // Cases 1 (band class 1), 2 (band class 0), 3 (band class 1): three plans of one step.
    EXPECT_EQ(PlanCalls(), (std::vector<std::string>{"plan 1", "plan 1", "plan 1"}));
    for (const char* item : {"MaxPower", "MinPower", "FER"}) {
        SCOPED_TRACE(item);
        ASSERT_EQ(list.at(item).size(), 3u);
        ASSERT_EQ(step.at(item).size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(list.at(item)[i].value, step.at(item)[i].value, 0.003);
        }
    }
    EXPECT_NEAR(list.at("MaxPower")[1].value, SentOnBandClass0(24.0, 384), 0.02);
}

// An expected-power pair given as one number leaves the expected minimum at the peak minimum
// read before it (-45 dBm by default): the phone is asked for that power in its minimum-power
// segment.
TEST_F(MmC2kListTest, AnExpectedPowerWithoutItsMinimumTakesThePeakMinimum) {
    UseCfg(Cfg("Min Power Average High (dBm)=0\n",
               "[C2K NSFT Test Case_1]\nBand Class=0\nTest Channel=384\n"
               "[C2K List Mode NSFT Common Settings]\nList Mode Max/Min Expected Power=24\n"));
    RunList();
    const auto rows = RowsByItem();
    ASSERT_EQ(rows.count("MinPower"), 1u);
    ASSERT_EQ(rows.at("MinPower").size(), 1u);
    EXPECT_NEAR(rows.at("MinPower")[0].value, SentOnBandClass0(-45.0, 384), 0.02);
}

// Plan lengths: three 100-frame steps last 100, 103, 103 frames of 20 ms, and each RSSI level
// adds 3 frames a step; the phone's wait is that plus 5 s.
TEST_F(MmC2kListTest, PlanDurationFollowsFramesAndRssiLevelsAndSetsThePhonesWait) {
    const std::string cases =
        "[C2K NSFT Test Case_1]\nBand Class=0\nTest Channel=384\n"
        "[C2K NSFT Test Case_2]\nBand Class=0\nTest Channel=500\n"
        "[C2K NSFT Test Case_3]\nBand Class=0\nTest Channel=600\n";
    struct Case {
        const char* common;
        uint32_t durationMs;
    };
    const Case table[] = {
        {"FER Test Frames=100\n", 6120},
        {"FER Test Frames=100\nRSSI Test=Y\nRSSI Level (dBm)=-90,-80,-70,-60\n"
         "RSSI Delta=200,200,200,200\n",
         6840},
        // 5 frames run at the floor of 10 (no Tx levels): 10, 13, 13.
        {"FER Test Frames=5\n", 20 * 36},
        // 500 frames are capped at 200.
        {"FER Test Frames=500\n", 20 * 606},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.common);
        UseCfg(Cfg(c.common, cases));
        CMMC2kListModeNsftClass test(handle_, id_);
        test.ParseNsftConfig();
        test.ConstructDutTestPlan();
        ASSERT_EQ(test.GetNumberOfTestPlans(), 1u) << "one port, DRX RSSI Test off";
        EXPECT_EQ(test.PlanDurationMs(0), c.durationMs);
        quorsim::journal::Clear();
        EXPECT_EQ(RunList(), 0u) << LastErrorDetail();
        const auto entries = quorsim::journal::EntriesOf(Id());
        bool seen = false;
        for (const quorsim::JournalEntry& e : entries) {
            if (e.function == "QUOR_MMC2K_NsftListMode_r") {
                EXPECT_NE(e.fields.find("timeout=" + std::to_string(c.durationMs + 5000)),
                          std::string::npos)
                    << e.fields;
                seen = true;
            }
        }
        EXPECT_TRUE(seen);
    }
}

// A phone without list support is refused before the instrument is touched; a phone that
// fails a diversity plan goes back to its main antenna and leaves test mode.
TEST_F(MmC2kListTest, RefusalsAndFailedPlansLeaveThePhoneOnItsMainAntenna) {
    UseCfg(Cfg("DRX RSSI Test=Y\n", kTwoPortCases));
    UseCapabilityWord(kListModeWord, 0);
    quorsim::journal::Clear();
    EXPECT_EQ(RunList(), 1u);
    EXPECT_EQ(LastErrorCode(), 4004u);
    EXPECT_NE(LastErrorDetail().find("doesn't support NSFT list mode"), std::string::npos);
    EXPECT_EQ(Count("VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r"), 0u);

    UseCapabilityWord(kListModeWord, 1);
    quorsim::journal::Clear();
    Fail("QUOR_MMC2K_NsftListMode_r", 3);  // the first diversity plan
    EXPECT_EQ(RunList(), 1u);
    EXPECT_EQ(LastErrorCode(), 4006u);
    EXPECT_NE(LastErrorDetail().find("QUOR_MMC2K_NsftListMode_r"), std::string::npos);
    const std::vector<std::string> calls = PlanCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "antenna 0");
    EXPECT_EQ(Count("QUOR_MMC2K_NsftExitTestMode_r"), 3u) << "after each plan that entered";
}

// The run's NSFT step builds the list test when the list item is on.
TEST_F(MmC2kListTest, TheRunsNsftStepRunsTheListTest) {
    UseCfg(Cfg("", kTwoPortCases));
    handle_->StartConfig().SetFlag(START_FLAG_C2K_NSFT_LIST_MODE, 1);
    quorsim::journal::Clear();
    EXPECT_EQ(RunC2kNsft(*handle_), 0) << LastErrorCode() << " " << LastErrorDetail();
    EXPECT_EQ(Count("QUOR_MMC2K_NsftListMode_r"), 2u);
    EXPECT_EQ(Count("QUOR_MMC2K_NsftPowerUp_r"), 0u);
    EXPECT_EQ(RowsByItem().at("MaxPower").size(), 3u);
}

// Each phone and instrument call of a passing list run, failed on its own, ends it failed.
TEST_F(MmC2kListTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    UseCfg(Cfg("DRX RSSI Test=Y\n", kTwoPortCases));
    // The carkit map is the target's, asked once per target: the sweep covers the test's calls.
    ASSERT_EQ(RunList(), 0u) << LastErrorDetail();
    ExpectEachCallFailsTheRun(Id(), [&] { return RunList(); },
                              {"QUOR_GetErrorString", "VANTIX_C2K_GetRfPort_r"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
