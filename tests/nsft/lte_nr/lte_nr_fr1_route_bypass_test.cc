/*
 * Checks the part of LteNrFr1SettingLoader that removes Tx test paths from the route table, reads
 * the bypassed carkits, resolves band numbers and hands routes to test cases. Start() builds one
 * of two bench phones and fills settings_; a test then writes configuration text with UseCfg(),
 * calls the loader and looks at the return value, the changed settings and the captured log lines.
 * The bits Start() puts in testPathAttributeSupport decide which removal rule runs. The loader
 * shortens the route table in place and the captured lines are global, so a loop restores the
 * table and clears the lines where a pass depends on them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lte_nr_bench_settings.h"
#include "nsft/lte_nr/lte_nr_fr1_setting_loader.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/dynamic.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::LinesWith;
using U16s = std::vector<uint16_t>;

// The loader's own readers play no part in the route half.
class RouteLoader : public LteNrFr1SettingLoader {
  public:
    using LteNrFr1SettingLoader::LteNrFr1SettingLoader;
    // These overrides report 0 and leave their reference arguments unwritten, so nothing a test
    // sees in a test case or a setting can have come from them.
    int LoadSetting(const uint8_t*, TestSettings&, TIniFile*, CommonTestInfo&, TxTestcases&,
                    RxTestcases&) override {
        return 0;
    }
    int ParseTestcaseTxBand(TIniFile*, const char*, TxTestcase&, TestSettings&) override {
        return 0;
    }
    uint32_t ParseTestcaseTxStepMeasurementSetting(TestSettings&, TIniFile*, const char*, int&,
                                                   std::vector<uint8_t>&, std::vector<uint16_t>&,
                                                   std::vector<uint16_t>&) override {
        return 0;
    }
    int ParseTestcaseRxBand(TIniFile*, const char*, RxTestcase&, TestSettings&) override {
        return 0;
    }
    uint32_t ParseTestcaseFrequency(TestSettings&, TIniFile*, const char*, uint16_t, uint32_t&,
                                    uint32_t&) override {
        return 0;
    }
};

// A bench phone whose band 1 has three Tx test paths besides the seeded ones. The rows added
// are the bench's truth for the attributes the rules read.
class RouteBypassTest : public target_testing::DynamicPhoneTest {
  protected:
    // Has to run first in a test, because logger_ and loader_ are null until it has built them.
    // With elva true the phone describes its paths by front end and layout group, otherwise by
    // front end and default-path flag.
    void Start(bool elva) {
        if (elva) {
            quorsim::dynamic::UseElvaPhone(Id());
            // Verify index 10 is seeded: band 1, FE 2, layout group 1.
            Edit([](quorsim::dynamic::DynamicProfile& p) {
                for (const auto& [vi, fe, group] :
                     {std::tuple<uint16_t, uint16_t, uint16_t>{14, 2, 2}, {15, 3, 1}}) {
                    MMTST_VERIFY_IDX_INFO_V9_T row{};
                    row.verifyIndex = vi;
                    row.band = 1;
                    row.fe = fe;
                    row.feLayoutGroup = group;
                    // Gives each added row its own route value, 0x20E for verify index 14 and
                    // 0x20F for 15, so the two rows never share one.
                    row.rfRoute = 0x200u + vi;
                    row.startFrequency = 1920000;
                    row.endFrequency = 1980000;
                    quorsim::dynamic::Append(&p.lists[0][1], row);
                }
            });
            settings_.txRouteTable = {{1, {10, 14, 15}}, {3, {11}}};
            // Bit 5 alone leads ParseAndBypassRoute to the layout group rule. Path 14 shares its
            // front end with the seeded path 10 but not its group, and 15 shares the group but not
            // the front end, so each half of a match can be tested separately.
            settings_.testPathAttributeSupport = 1u << 5;
        } else {
            quorsim::dynamic::UseDornPhone(Id());
            // Verify indexes 1 (band 1, FE 2) and 2 (band 3, FE 2) are seeded default paths.
            Edit([](quorsim::dynamic::DynamicProfile& p) {
                for (const auto& [vi, fe] : {std::pair<uint16_t, uint16_t>{3, 4}, {4, 2}}) {
                    // The braces zero every field that is not set below, so a row holds no
                    // indeterminate values.
                    MMTST_VERIFY_IDX_SX_INFO_V8_T row{};
                    row.verifyIndex = vi;
                    row.band = 1;
                    row.fe = fe;
                    row.sx = 1;
                    row.startFrequency = 1920000;
                    row.endFrequency = 1980000;
                    // Marks the added paths as non-default, which leaves the seeded path 1 as the
                    // one band 1 path that survives the default-only setting.
                    row.defaultPath = 0;
                    quorsim::dynamic::Append(&p.lists[0][1], row);
                }
            });
            settings_.txRouteTable = {{1, {1, 3, 4}}, {3, {2}}};
            // Bit 3 leads to the Sx rule even though bit 5 is set as well; the tests that use this
            // branch expect the Sx rule's lines.
            settings_.testPathAttributeSupport = (1u << 3) | (1u << 5);
        }
        // The phone's rows must be complete by now: the target information is reset here, and the
        // bench settings below are built from the same handle.
        handle_->ResetTargetInfo();
        logger_ = std::make_unique<TestFrameworkLogger>(id_, handle_);
        // Level 0 lets both the level 2 and the level 5 lines through; tests about log levels
        // raise it themselves afterwards.
        logger_->SetMinimumLevel(0);
        lte_nr_testing::BuildBenchSettings(Handle(), RAT_INDEX_LTE, *logger_, settings_);
        loader_ = std::make_unique<RouteLoader>(id_, logger_.get());
    }
    // Call it before each parse that needs new text. The tests fetch GetCfg() again for every
    // loader call, so no configuration pointer is kept across a change.
    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }
    // Returns a copy of the first entry's paths for the band. A band whose paths were all removed
    // and a band without an entry both give an empty list, so callers cannot tell the two apart.
    U16s Paths(uint16_t band) const {
        for (const RouteTableEntry& e : settings_.txRouteTable) {
            if (e.band == band)
                return e.testPaths;
        }
        return {};
    }

    // Declared before loader_, which holds on to its raw pointer at construction. Members are
    // destroyed in reverse order, so the loader goes before the logger it was given.
    std::unique_ptr<TestFrameworkLogger> logger_;
    TestSettings settings_;
    std::unique_ptr<RouteLoader> loader_;
    testing_support::TemporaryFolder folder_;
};

// Band 1 starts with paths 1, 3 and 4 on front ends 2, 4 and 2, and band 3 with path 2 on front
// end 2. Bypassing front end 4 on band 1 therefore takes out path 3 and leaves 1 and 4, while 2,4
// empties the band. An Rx key has no effect on this Tx reading, and a band without a rule gets no
// line.
TEST_F(RouteBypassTest, SxRuleRemovesListedFrontEndsOrEveryPathButTheDefault) {
    struct Case {
        const char* cfg;
        U16s band1;
        U16s band3;
        std::vector<const char*> lines;  // each band's line, in the order of the route table
    };
    const Case cases[] = {
        {"[LTE NSFT Common Settings]\nLTE_TX_BYPASS_FE_BAND1=4\n",
         {1, 4},
         {2},
         {"[Tx] Test Default SX Only:(0), Band:(1), Bypass FE:(4)"}},
        {"[LTE NSFT Common Settings]\nLTE_TX_BYPASS_FE_BAND1=2,4\n",
         {},
         {2},
         {"[Tx] Test Default SX Only:(0), Band:(1), Bypass FE:(2,4)"}},
        {"[LTE NSFT Common Settings]\nLTE_TX_TEST_DEFAULT_SX_ONLY=1\n",
         {1},
         {2},
         {"[Tx] Test Default SX Only:(1), Band:(1), Bypass FE:()",
          "[Tx] Test Default SX Only:(1), Band:(3), Bypass FE:()"}},
        {"[LTE NSFT Common Settings]\nLTE_TX_BYPASS_FE_BAND3=2\nLTE_RX_BYPASS_FE_BAND1=4\n",
         {1, 3, 4},
         {},
         {"[Tx] Test Default SX Only:(0), Band:(3), Bypass FE:(2)"}},
        {"[LTE NSFT Common Settings]\nx=1\n", {1, 3, 4}, {2}, {}},
    };
    Start(false);
    // The bypass removes paths from the table itself, so every case has to start from this copy;
    // otherwise the case that empties band 1 would leave nothing for the next one.
    const std::vector<RouteTableEntry> seeded = settings_.txRouteTable;
    for (const Case& c : cases) {
        settings_.txRouteTable = seeded;
        UseCfg(c.cfg);
        target_testing::g_lines.clear();
        ASSERT_EQ(loader_->ParseAndBypassRoute(Handle().GetCfg(), 0, true, settings_), 0u) << c.cfg;
        EXPECT_EQ(Paths(1), c.band1) << c.cfg;
        EXPECT_EQ(Paths(3), c.band3) << c.cfg;
        // Counting the lines with the common prefix as well as each expected line catches a line
        // written for a band that has no rule.
        EXPECT_EQ(LinesWith("Test Default SX Only:("), c.lines.size()) << c.cfg;
        for (const char* line : c.lines) {
            EXPECT_EQ(LinesWith(line), 1u) << line;
        }
    }

    // A path the phone does not know fails the bypass with its cause.
    settings_.txRouteTable = {{1, {1, 9}}};
    // Verify index 9 has no row on this phone, so its front end cannot be looked up. That is an
    // error with return value 1, not a path that is quietly kept or dropped.
    UseCfg("[LTE NSFT Common Settings]\nLTE_TX_BYPASS_FE_BAND1=4\n");
    EXPECT_EQ(loader_->ParseAndBypassRoute(Handle().GetCfg(), 0, true, settings_), 1u);
    EXPECT_EQ(settings_.nsftErrorStatus->GetCode(), 4005);
    EXPECT_STREQ(settings_.nsftErrorStatus->GetDetail(), "Get Tx test path attribute failed");

    // With no attribute bit set there is no rule to apply, and the refusal replaces the earlier
    // code 4005 in the same status object with 3000.
    settings_.testPathAttributeSupport = 0;
    EXPECT_EQ(loader_->ParseAndBypassRoute(Handle().GetCfg(), 0, true, settings_), 1u);
    EXPECT_EQ(settings_.nsftErrorStatus->GetCode(), 3000);
    EXPECT_STREQ(settings_.nsftErrorStatus->GetDetail(), "No way to bypass test path");
}

TEST_F(RouteBypassTest, LayoutGroupRuleMatchesFrontEndAndGroup) {
    struct Case {
        const char* value;
        U16s band1;
    };
    // A value is a comma-separated list of a front end with an optional group, joined by a dash or
    // a dot; a space after the comma is accepted. For "2.2, 3" the first item removes path 14
    // (front end 2, group 2) and the second removes 15 (front end 3), which leaves 10.
    const Case cases[] = {
        {"2-1", {14, 15}},      // FE 2 in group 1: the seeded path only
        {"2", {15}},            // FE 2 in any group
        {"2.2, 3", {10}},       // FE 2 in group 2, FE 3 in any group
        {"7-1", {10, 14, 15}},  // no such FE
        {"", {10, 14, 15}},
    };
    Start(true);
    const std::vector<RouteTableEntry> seeded = settings_.txRouteTable;
    for (const Case& c : cases) {
        settings_.txRouteTable = seeded;
        UseCfg(std::string("[LTE NSFT Common Settings]\nLTE_TX_BYPASS_FE_BAND1=") + c.value + "\n");
        ASSERT_EQ(loader_->ParseAndBypassRoute(Handle().GetCfg(), 0, true, settings_), 0u)
            << c.value;
        EXPECT_EQ(Paths(1), c.band1) << c.value;
        // The key names band 1, so band 3 keeps its path whatever the value is.
        EXPECT_EQ(Paths(3), U16s{11}) << c.value;
    }
}

TEST_F(RouteBypassTest, BypassedCarkitsBandsAndAttachedRoutes) {
    Start(false);
    struct Case {
        const char* cfg;
        uint8_t single;
        std::vector<uint8_t> carkits;
    };
    // The second column is the bypassCarkit254 flag, which appends 254 after the numbers read,
    // even when there are none. 300 does not fit the uint8_t list and is left out, not wrapped to
    // 44. Of fifteen numbers the first fourteen remain.
    const Case cases[] = {
        {"[Bypass Setting]\nBypassCarkitNumber=5\n", 0, {5}},
        {"[Bypass Setting]\nBypassCarkitNumber=5, 3, 300\n", 1, {5, 3, 254}},
        {"[Bypass Setting]\nBypassCarkitNumber=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n",
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"[Bypass Setting]\nBypassCarkitNumber=\n", 1, {254}},
    };
    for (const Case& c : cases) {
        UseCfg(c.cfg);
        CommonTestInfo info;
        // A leftover entry that must be gone afterwards: the reading replaces the list and does
        // not add to it.
        info.bypassedCarkits = {77};
        settings_.bypassCarkit254 = c.single;
        loader_->ParseBypassCarkit(Handle().GetCfg(), info, settings_);
        EXPECT_EQ(info.bypassedCarkits, c.carkits) << c.cfg;
    }
    // The line reports the numbers as they were read, so 300 is still counted and shown although
    // the resulting list does not hold it.
    EXPECT_EQ(LinesWith("[ParseBypassCarkit] Count:(3), Bypass Carkits:(5, 3, 300)"), 1u);
    EXPECT_EQ(LinesWith("[ParseBypassCarkit] Count:(0), Bypass Carkits:()"), 1u);

    // The band index is the position in this list and not the band's rank: 3 is at 0, 1 at 1 and
    // 41 at 2.
    settings_.supportedBands = {3, 1, 41};
    TxTestcases tx(2);
    tx[0].bandNo = 1;
    tx[1].bandNo = 41;
    RxTestcases rx(1);
    rx[0].bandNo = 3;
    EXPECT_EQ(loader_->ValidateTestcaseBand(settings_, tx, rx), 0u);
    EXPECT_EQ(tx[0].bandIndex, 1);
    EXPECT_EQ(tx[1].bandIndex, 2);
    EXPECT_EQ(rx[0].bandIndex, 0);
    rx[0].bandNo = 79;
    EXPECT_EQ(loader_->ValidateTestcaseBand(settings_, tx, rx), 1u);
    EXPECT_EQ(settings_.nsftErrorStatus->GetCode(), 4005);
    EXPECT_STREQ(settings_.nsftErrorStatus->GetDetail(), "Band 79 not support");

    // Routes are matched by band number, not by position, and when band 1 appears twice its first
    // entry wins.
    loader_->SetTestcaseTxRoute(tx, {{41, {7}}, {1, {1, 3}}, {1, {9}}});
    EXPECT_EQ(tx[0].testTxRouteVec, (U16s{1, 3})) << "the first entry of the band";
    EXPECT_EQ(tx[1].testTxRouteVec, U16s{7});
    loader_->SetTestcaseRxRoute(rx, {{1, {5}}});
    EXPECT_TRUE(rx[0].testRxRouteVec.empty()) << "band 79 has no entry";
}

// The loader's failure lines are errors of level 5: written when the framework's "Log Level"
// lets level 5 through, hidden when it is raised to 6.
TEST_F(RouteBypassTest, FailureLinesAreWrittenAtLevelFiveAndHiddenAboveIt) {
    const char* const sxFailure = "[BypassTestPathWithSx] ";
    const char* const noWay = "[ParseAndBypassRoute] ";
    const char* const bandFailure = "[ValidateTestcaseBand] ";
    Start(false);
    for (const int32_t level : {5, 6}) {
        SCOPED_TRACE(level);
        logger_->SetMinimumLevel(level);
        // At level 5 each failure must leave one line with its tag and one with its cause; at 6
        // both counts drop to zero while the return values stay the same.
        const size_t expected = level == 5 ? 1u : 0u;
        target_testing::g_lines.clear();

        settings_.testPathAttributeSupport = 1u << 3;
        // Path 1 is known and 9 is not, so the failure comes from the lookup of 9. The table is
        // set again in each pass.
        settings_.txRouteTable = {{1, {1, 9}}};
        UseCfg("[LTE NSFT Common Settings]\nLTE_TX_BYPASS_FE_BAND1=4\n");
        EXPECT_EQ(loader_->ParseAndBypassRoute(Handle().GetCfg(), 0, true, settings_), 1u);
        EXPECT_EQ(LinesWith(sxFailure), expected);
        EXPECT_EQ(LinesWith("Get Tx test path attribute failed"), expected);

        settings_.testPathAttributeSupport = 0;
        EXPECT_EQ(loader_->ParseAndBypassRoute(Handle().GetCfg(), 0, true, settings_), 1u);
        EXPECT_EQ(LinesWith(noWay), expected);
        EXPECT_EQ(LinesWith("No way to bypass test path"), expected);

        // Band 41 is absent from the supported bands, and the empty Rx list adds no band of its
        // own, so the Tx case alone causes the refusal.
        settings_.supportedBands = {3, 1};
        TxTestcases tx(1);
        tx[0].bandNo = 41;
        RxTestcases rx;
        EXPECT_EQ(loader_->ValidateTestcaseBand(settings_, tx, rx), 1u);
        EXPECT_EQ(LinesWith(bandFailure), expected);
        EXPECT_EQ(LinesWith("Band 41 not support"), expected);
    }
}

// What the route half read and removed is information (level 2): written at the default "Log
// Level" 2, hidden at 3.
TEST_F(RouteBypassTest, ReadingLinesAreInformationLines) {
    Start(false);
    const std::vector<RouteTableEntry> seeded = settings_.txRouteTable;
    for (const int32_t level : {2, 3}) {
        SCOPED_TRACE(level);
        logger_->SetMinimumLevel(level);
        target_testing::g_lines.clear();
        // The first pass removed path 3 from band 1, so the second pass needs the full table again
        // to do the same work at the higher level.
        settings_.txRouteTable = seeded;
        UseCfg(
            "[Bypass Setting]\nBypassCarkitNumber=5\n"
            "[LTE NSFT Common Settings]\nLTE_TX_BYPASS_FE_BAND1=4\n");
        CommonTestInfo info;
        loader_->ParseBypassCarkit(Handle().GetCfg(), info, settings_);
        ASSERT_EQ(loader_->ParseAndBypassRoute(Handle().GetCfg(), 0, true, settings_), 0u);
        const size_t expected = level == 2 ? 1u : 0u;
        EXPECT_EQ(LinesWith("[ParseBypassCarkit] Count:(1), Bypass Carkits:(5)"), expected);
        EXPECT_EQ(LinesWith("[Tx] Test Default SX Only:(0), Band:(1), Bypass FE:(4)"), expected);
    }
}

// The counterpart of the Sx failure check for the phone with layout groups. Path 10 is on front
// end 2 and would pass the bypass of 3, so the unknown path 9 is what ends the reading.
TEST_F(RouteBypassTest, TheLayoutGroupFailureLineIsWrittenAtLevelFiveAndHiddenAboveIt) {
    Start(true);
    for (const int32_t level : {5, 6}) {
        SCOPED_TRACE(level);
        logger_->SetMinimumLevel(level);
        target_testing::g_lines.clear();
        settings_.txRouteTable = {{1, {10, 9}}};
        UseCfg("[LTE NSFT Common Settings]\nLTE_TX_BYPASS_FE_BAND1=3\n");
        EXPECT_EQ(loader_->ParseAndBypassRoute(Handle().GetCfg(), 0, true, settings_), 1u);
        EXPECT_EQ(LinesWith("QUORCalibrationLibrary::LteNrFr1SettingLoader::"
                            "BypassTestPathWithLayoutGroup() "),
                  level == 5 ? 1u : 0u);
        EXPECT_EQ(LinesWith("Get Tx test path attribute failed"), level == 5 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
