#include "run_options.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "item_flags.h"

namespace QUORCalibrationLibrary {
namespace host {
namespace {

std::vector<std::string> WithRequired(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--cfg", "a.cfg", "--log", "a.log", "--result", "a.ini"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(RunOptionsTest, ReadsPathsInBothForms) {
    const ParsedOptions parsed =
        ParseRunOptions({"--cfg=x.cfg", "--ini", "x.ini", "--golden=g.ini", "--log", "l.log",
                         "--result=r.ini", "--result-dir", "out", "--library=/opt/lib"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.cfgPath, "x.cfg");
    EXPECT_EQ(parsed.options.iniPath, "x.ini");
    EXPECT_EQ(parsed.options.goldenPath, "g.ini");
    EXPECT_EQ(parsed.options.logPath, "l.log");
    EXPECT_EQ(parsed.options.resultPath, "r.ini");
    EXPECT_EQ(parsed.options.resultDir, "out");
    EXPECT_EQ(parsed.options.libraryDir, "/opt/lib");
    EXPECT_EQ(parsed.options.dutCount, 1u);
}

TEST(RunOptionsTest, RejectsBadArgumentsWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"--log", "l", "--result", "r"}, "--cfg is required"},
        {{"--cfg", "c", "--result", "r"}, "--log is required"},
        {{"--cfg", "c", "--log", "l"}, "--result is required"},
        {WithRequired({"--bogus"}), "unknown option --bogus"},
        {WithRequired({"stray"}), "unexpected argument \"stray\""},
        {WithRequired({"--ini"}), "--ini needs a value"},
        {WithRequired({"--ini="}), "--ini needs a non-empty value"},
        {WithRequired({"--item", "LTE_AGX"}), "unknown item flag \"LTE_AGX\""},
        {WithRequired({"--item", "LTE_AGC=256"}), "not a decimal number from 0 to 255"},
        {WithRequired({"--item", "LTE_AGC=-1"}), "not a decimal number from 0 to 255"},
        {WithRequired({"--item", "LTE_AGC=0x1"}), "not a decimal number from 0 to 255"},
        {WithRequired({"--item", "LTE_AGC=1000000000000000000000"}), "not a decimal number"},
        {WithRequired({"--item", ","}), "at least one flag name"},
        {WithRequired({"--device-type", "LTX=3"}), "unknown RAT"},
        {WithRequired({"--device-type", "LTE=x"}), "not a decimal number from 0 to 4294967295"},
        {WithRequired({"--device-type", "4294967296"}), "not a decimal number"},
        {WithRequired({"--device-type", "LTE=0x3"}), "not a decimal number"},
        {WithRequired({"--duts", "0"}), "--duts needs a decimal number from 1 to 32"},
        {WithRequired({"--duts", "33"}), "--duts needs a decimal number from 1 to 32"},
        {WithRequired({"--duts", "2x"}), "--duts needs a decimal number from 1 to 32"},
        {WithRequired({"--duts", "0x10"}), "--duts needs a decimal number from 1 to 32"},
        {WithRequired({"--duts", "+3"}), "--duts needs a decimal number from 1 to 32"},
        {WithRequired({"--duts", "040"}), "--duts needs a decimal number from 1 to 32"},
        {WithRequired({"--echo-log=1"}), "--echo-log takes no value"},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = ParseRunOptions(c.args);
        EXPECT_FALSE(parsed.ok) << c.reason;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos)
            << "error \"" << parsed.error << "\" lacks \"" << c.reason << "\"";
    }
}

// Leading zeros never make a number octal.
TEST(RunOptionsTest, NumbersAreDecimalWhateverTheirLeadingZeros) {
    const ParsedOptions parsed = ParseRunOptions(WithRequired(
        {"--duts", "010", "--item", "LTE_AGC=08,LTE_APC=010", "--device-type", "LTE=007"}));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.dutCount, 10u);
    EXPECT_EQ(parsed.options.itemFlags.at(START_FLAG_LTE_AGC), 8);
    EXPECT_EQ(parsed.options.itemFlags.at(START_FLAG_LTE_APC), 10);
    EXPECT_EQ(parsed.options.deviceTypes.at("LTE"), 7u);
    EXPECT_EQ(ParseRunOptions(WithRequired({"--duts", "32"})).options.dutCount, 32u);
}

TEST(RunOptionsTest, HelpAndItemListNeedNoFiles) {
    EXPECT_TRUE(ParseRunOptions({"--help"}).options.help);
    EXPECT_TRUE(ParseRunOptions({"--list-items"}).options.listItems);
    const std::string list = ItemListText();
    EXPECT_NE(list.find("LTE_AGC                  0xAF  LTE AGC\n"), std::string::npos);
    EXPECT_NE(UsageText("quorcal_run").find("Usage: quorcal_run --cfg FILE"), std::string::npos);
}

TEST(RunOptionsTest, ItemsTakeNamesInAnyCaseListsAndValues) {
    const ParsedOptions parsed = ParseRunOptions(
        WithRequired({"--item", "lte_agc,LTE_APC", "--item=CO_TMS_SOLUTION=2", "--item",
                      "nr_nsft_tx", "--item", "LTE_APC=0", "--duts", "8"}));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.dutCount, 8u);
    // LTE APC was set and then cleared again: the last value given wins.
    const std::map<uint8_t, uint8_t> expected = {
        {START_FLAG_NR_NSFT_TX, 1},
        {START_FLAG_LTE_AGC, 1},
        {START_FLAG_LTE_APC, 0},
        {START_FLAG_CO_TMS_SOLUTION, 2},
    };
    EXPECT_EQ(parsed.options.itemFlags, expected);
}

TEST(RunOptionsTest, DeviceTypeForOneRatOverridesTheOneForAll) {
    const ParsedOptions parsed = ParseRunOptions(WithRequired(
        {"--device-type", "5", "--device-type", "lte=16909060", "--reset-instrument"}));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.options.resetInstrument);
    std::map<std::string, uint32_t> expected;
    for (const DeviceTypeField* f = DeviceTypeFieldsBegin(); f != DeviceTypeFieldsEnd(); ++f) {
        expected[f->rat] = 5;
    }
    expected["LTE"] = 0x01020304;
    EXPECT_EQ(parsed.options.deviceTypes, expected);
}

}  // namespace
}  // namespace host
}  // namespace QUORCalibrationLibrary
