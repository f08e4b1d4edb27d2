/*
 * Feeds test case sections of a cfg to the utility's parser and checks the parsed case or the
 * error. A map of keys is turned into section text and set as the cfg, a utility is built for LTE
 * or NR, and its parse fills the fixture's test case. Most tests start from a valid LTE or NR case
 * and change one key or a few, so a refusal can be traced to that change. A malformed value has to
 * end in code 1002 with a log line, and in one test a detail text, that names the key.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "lab/smart/mmrf_smart_char_util.h"
#include "smart_char_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using smart_char_testing::SmartCharPhoneTest;

using Keys = std::map<std::string, std::string>;

// A band 1 test case of three powers; the sub-case at -20 dBm asks only the current.
Keys LteCase() {
    // The comma lists run in parallel: entry i of each belongs to sub-case i, so they need as many
    // entries as there are powers. 10 MHz holds 50 RBs, which the second sub-case fills
    // completely.
    return {{"BAND Indicator", "BAND1"},
            {"Downlink Bandwidth(MHz)", "10"},
            {"Uplink Frequency(100KHz)", "19500"},
            {"Uplink Power(dBm)", "max,10,-20"},
            {"RB Length", "12,50,12"},
            {"RB offset", "0,0,3"},
            {"MCS Mode", "16"},
            {"Tx Power Test Bit Map", "1,1,0"},
            {"EVM Test Bit Map", "0,1,0"},
            {"Current Test Bit Map", "0,1,1"}};
}

// 273 RBs is the maximum for 100 MHz at 30 kHz, so this case already sits on the limit that the RB
// tests below step over.
Keys NrCase() {
    return {{"BAND Indicator", "n78"},
            {"Downlink Bandwidth(MHz)", "100"},
            {"Uplink Bandwidth(MHz)", "100"},
            {"Uplink SCS(KHz)", "30"},
            {"Uplink Frequency(1KHz)", "3500000"},
            {"Uplink Power(dBm)", "20"},
            {"RB Length", "273"},
            {"Uplink MCS", "1"},
            {"ACLR Test Bit Map", "1"}};
}

// The map writes its keys in sorted order, not in the order listed above.
std::string Section(const Keys& keys) {
    std::string text = "[Test Case 1]\n";
    for (const auto& [key, value] : keys) {
        // The marker leaves a key out altogether, which is not the same as a key with an empty
        // value.
        if (value != "<absent>") {
            text += key + "=" + value + "\n";
        }
    }
    return text;
}

class SmartCharTestCaseTest : public SmartCharPhoneTest {
  protected:
    // The parse of the keys, the error's code (0 when it passed) kept.
    int32_t Parse(const Keys& keys, bool lte = true, bool ca = false, bool powerSupply = true) {
        UseCfg(Section(keys));
        // Several tests parse more than once; without the reset, a field left from the parse
        // before could satisfy a check.
        testCase_ = SmartCharTestCase{};
        try {
            if (lte) {
                CMmrfSmartCharUtil util(*Handle(), Id(), 0, kSmartCharOpApt);
                util.SetPowerSupplySelected(powerSupply);
                util.ParseTestCaseFromFile("Test Case 1", 4, ca, &testCase_);
            } else {
                // The phone gets its NR band before the utility is built, because construction is
                // what queries the phone.
                UseNrBand78();
                CMmrfSmartCharUtil util(*Handle(), Id(), 1, kSmartCharOpApt);
                util.SetPowerSupplySelected(powerSupply);
                util.ParseTestCaseFromFile("Test Case 1", 4, ca, &testCase_);
            }
        } catch (const CQuorErrorStatus& e) {
            // Just this error type becomes a code; any other exception escapes and fails the test.
            return e.GetCode();
        }
        return 0;
    }
    // Takes the map by value, so the caller's case keeps its keys; the named key is replaced, or
    // added if it is new.
    static Keys With(Keys keys, const std::string& key, const std::string& value) {
        keys[key] = value;
        return keys;
    }
    SmartCharTestCase testCase_;
};

TEST_F(SmartCharTestCaseTest, LteCaseOfThreePowers) {
    ASSERT_EQ(Parse(LteCase()), 0);
    const SmartCharTestCase& t = testCase_;
    // The 4 is the index passed to the parse, not the 1 in the section's name.
    EXPECT_EQ(t.testCaseIndex, 4);
    EXPECT_EQ(t.band, 1);
    EXPECT_EQ(t.ulFrequency[0], 19500u);
    EXPECT_DOUBLE_EQ(t.ulBandwidth[0], 10.0);  // the downlink's, no uplink key
    // The section has no key for this or for the TDD configuration, so these are the parser's
    // defaults.
    EXPECT_DOUBLE_EQ(t.dlPower, -70.0);
    EXPECT_EQ(t.ulScs, 15);
    EXPECT_EQ(t.tddConfig, 0);
    ASSERT_EQ(t.subCases.size(), 3u);
    EXPECT_EQ(t.subCaseWords.size(), 3u);
    EXPECT_EQ(t.subCases[0].maxPowerFlag, 1);
    // "max" sets the flag and also stores a power, 23 dBm for this LTE band.
    EXPECT_FLOAT_EQ(t.subCases[0].ulPower[0], 23.0f);
    EXPECT_EQ(t.subCases[1].maxPowerFlag, 0);
    EXPECT_FLOAT_EQ(t.subCases[1].ulPower[0], 10.0f);
    EXPECT_FLOAT_EQ(t.subCases[2].ulPower[0], -20.0f);
    EXPECT_EQ(t.subCases[0].enabled, 1);
    EXPECT_EQ(t.subCases[1].enabled, 1);
    EXPECT_EQ(t.subCases[2].enabled, 0);  // the current alone keeps no sub-case
    EXPECT_EQ(t.subCases[1].rbLength[0], 50);
    EXPECT_EQ(t.subCases[2].rbOffset, 3);
    // The single MCS Mode of 16 becomes modulation index 1.
    EXPECT_EQ(t.subCases[1].mcsMode, 1);
    EXPECT_EQ(t.subCases[1].evmBitMap, 1);
    EXPECT_EQ(t.subCases[1].currentBitMap, 1);

    // The kHz key wins over the 100 kHz one; 999 is "max"; a TDD band gets its configurations.
    Keys keys = With(LteCase(), "Uplink Frequency(1KHz)", "1950050");
    keys["Uplink Power(dBm)"] = "999,5,1";
    ASSERT_EQ(Parse(keys), 0);
    // 1950050 kHz is 19500.5 in units of 100 kHz and is cut to 19500.
    EXPECT_EQ(testCase_.ulFrequency[0], 19500u);
    EXPECT_EQ(testCase_.subCases[0].maxPowerFlag, 1);
    keys = With(LteCase(), "BAND Indicator", "BAND41");
    keys["Uplink Frequency(100KHz)"] = "25000";
    keys["Uplink MCS"] = "0,2,3";
    ASSERT_EQ(Parse(keys), 0);
    EXPECT_EQ(testCase_.tddConfig, 3);
    EXPECT_EQ(testCase_.tddSpecialSubframe, 7);
    // MCS Mode 16 is still among the keys and would give 1; the Uplink MCS list wins and gives its
    // second entry.
    EXPECT_EQ(testCase_.subCases[1].mcsMode, 2);
}

TEST_F(SmartCharTestCaseTest, NrCaseAndItsRbLimits) {
    ASSERT_EQ(Parse(NrCase(), false), 0);
    EXPECT_EQ(testCase_.band, 78);
    EXPECT_EQ(testCase_.ulFrequency[0], 3500000u);
    // No Slot Format key is given, so 1 is the default.
    EXPECT_EQ(testCase_.slotFormat, 1);
    EXPECT_EQ(testCase_.subCases.at(0).rbLength[0], 273);
    // 1 + 273 = 274 is one RB past the carrier; a length of 0 is refused as well.
    EXPECT_NE(Parse(With(NrCase(), "RB offset", "1"), false), 0);
    EXPECT_NE(Parse(With(NrCase(), "RB Length", "0"), false), 0);
    // 60 MHz has no RB maximum at 15 kHz, so the pair is refused although each value is valid by
    // itself.
    Keys sixty = With(NrCase(), "Uplink SCS(KHz)", "15");
    sixty["Uplink Bandwidth(MHz)"] = "60";
    EXPECT_EQ(Parse(sixty, false), 1002);
    EXPECT_EQ(
        mmrf_testing::LinesWith("Uplink Bandwidth(MHz)(60) Uplink SCS(KHz)(15) value invalid"), 1u);
}

// Every malformed value ends the parse with 1002 and its own line.
TEST_F(SmartCharTestCaseTest, InvalidValuesFail1002) {
    // The last field is a piece of the log line expected, not the whole line.
    struct Case {
        const char* name;
        Keys keys;
        bool lte;
        const char* line;
    };
    // Eleven powers against lists of three: the power key is the one that must be named, not a
    // list that is now too short.
    Keys eleven = With(LteCase(), "Uplink Power(dBm)", "1,2,3,4,5,6,7,8,9,10,11");
    // Some rows sit just past a limit: 256 in a bitmap of one byte, MCS 9 after 8, slot format 46
    // after 45, 1981 MHz in a band that ends at 1980, and RB offset 1 + 50 = 51 of 50. A fraction
    // such as 1.5 spoils its list as a missing entry does.
    const Case cases[] = {
        {"no prefix", With(LteCase(), "BAND Indicator", "B7"), true,
         "should be like BAND Indicator = BAND1"},
        {"bare prefix", With(LteCase(), "BAND Indicator", "BAND"), true, "value invalid"},
        {"no digits", With(LteCase(), "BAND Indicator", "BANDx"), true, "value invalid"},
        {"NR bare number", With(NrCase(), "BAND Indicator", "78"), false, "= n1"},
        {"eleven powers", eleven, true, "(Uplink Power(dBm)) value is invalid"},
        {"no power", With(LteCase(), "Uplink Power(dBm)", "<absent>"), true,
         "(Uplink Power(dBm)) value is invalid"},
        {"short RB list", With(LteCase(), "RB Length", "12,12"), true,
         "(RB Length) value is invalid, need 3 items"},
        {"no MCS", With(LteCase(), "MCS Mode", "<absent>"), true, "should be [4, 16, 64, 256]"},
        {"LTE MCS 4", With(LteCase(), "Uplink MCS", "0,4,0"), true, "should be [0 - 3]"},
        {"RB length not whole", With(LteCase(), "RB Length", "12,1.5,12"), true,
         "(RB Length) value is invalid, need 3 items"},
        {"bitmap past a byte", With(LteCase(), "Spur Test Bit Map", "0,256,0"), true,
         "(Spur Test Bit Map) value is invalid"},
        {"NR MCS 9", With(NrCase(), "Uplink MCS", "9"), false, "should be [0 - 8]"},
        {"slot format 46", With(NrCase(), "Slot Format", "46"), false, "should be [0 - 45]"},
        {"LTE bandwidth 2", With(LteCase(), "Downlink Bandwidth(MHz)", "2"), true, "is invalid"},
        {"outside the band", With(LteCase(), "Uplink Frequency(100KHz)", "19810"), true,
         "should be (1920000 ~ 1980000)"},
        {"RB past the maximum", With(LteCase(), "RB offset", "0,1,0"), true,
         "(RB offset + RB Length) value invalid, should be 1 ~ 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several rows expect the same text, so a line left from an earlier row would hide a
        // missing one.
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(Parse(c.keys, c.lte), 1002);
        EXPECT_GE(mmrf_testing::LinesWith(c.line), 1u);
    }
}

// A sub-case's power goes to the phone's blanks as its Prf code, the single-precision power x 32
// truncated toward zero in a signed 16-bit word: a power past it is refused naming the key and the
// entry; "max" (any entry whose whole part is 999) and the word's last values are kept.
TEST_F(SmartCharTestCaseTest, APowerPastItsPrfCodeIsRefusedNamingTheEntry) {
    // The word ends at 32767 and -32768. 1023.96875 x 32 = 32767 and -1024.03 x 32 = -32768.96,
    // cut to -32768, still fit; 1024 x 32 = 32768 and -1024.03125 x 32 = -32769 do not.
    // 1023.999999 is refused because single precision rounds it to 1024. 999.5 has the whole part
    // 999 and so means "max".
    const struct {
        const char* powers;
        const char* refused;  // the entry named, null when kept
    } cases[] = {
        {"1023.96875,-1024.03,999.5", nullptr}, {"10,1024,-20", "1024"},
        {"10,-1024.03125,-20", "-1024.03125"},  {"1e300,10,-20", "1e300"},
        {"10,20,1023.999999", "1023.999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.powers);
        UseCfg(Section(With(LteCase(), "Uplink Power(dBm)", c.powers)));
        testCase_ = SmartCharTestCase{};
        // Built here and not through Parse, which hands back the code but drops the detail text.
        CMmrfSmartCharUtil util(*Handle(), Id(), 0, kSmartCharOpApt);
        util.SetPowerSupplySelected(true);
        int32_t code = 0;
        std::string detail;
        try {
            util.ParseTestCaseFromFile("Test Case 1", 4, false, &testCase_);
        } catch (const CQuorErrorStatus& e) {
            code = e.GetCode();
            detail = e.GetDetail();
        }
        if (c.refused == nullptr) {
            ASSERT_EQ(code, 0) << detail;
            ASSERT_EQ(testCase_.subCases.size(), 3u);
            EXPECT_FLOAT_EQ(testCase_.subCases[0].ulPower[0], 1023.96875f);
            EXPECT_FLOAT_EQ(testCase_.subCases[1].ulPower[0], -1024.03f);
            EXPECT_EQ(testCase_.subCases[2].maxPowerFlag, 1);
            continue;
        }
        EXPECT_EQ(code, 1002);
        // The detail quotes the refused entry alone, as written in the cfg: "1e300" is not
        // reformatted.
        EXPECT_EQ(detail, std::string("Section:[Test Case 1], Keyword:Uplink Power(dBm), value:") +
                              c.refused);
    }
}

// Without a power supply each enabled sub-case that asks for the current is warned about, once;
// the sub-case that asks only the current is off and not warned about; the parse passes.
TEST_F(SmartCharTestCaseTest, ACurrentWithoutAPowerSupplyIsWarnedAboutPerSubCase) {
    const char* warning = "cfg [Current Test Bit Map=] is set but no power supply is selected";
    struct Case {
        const char* current;
        bool powerSupply;
        size_t warnings;
    };
    // The base case asks for power in sub-cases 1 and 2 and for nothing but the current in
    // sub-case 3. So "0,1,1" warns once, for sub-case 2, "1,1,1" twice, and "0,0,1" not at all,
    // its one bit being in the sub-case that is off.
    for (const Case& c : {Case{"0,1,1", false, 1}, Case{"1,1,1", false, 2}, Case{"1,1,1", true, 0},
                          Case{"0,0,1", false, 0}}) {
        SCOPED_TRACE(std::string(c.current) + (c.powerSupply ? " with" : " without"));
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(
            Parse(With(LteCase(), "Current Test Bit Map", c.current), true, false, c.powerSupply),
            0);
        EXPECT_EQ(mmrf_testing::LinesWith(warning), c.warnings);
        // The same count with the prefix shows that no line carries this text without being marked
        // as a warning.
        EXPECT_EQ(mmrf_testing::LinesWith(std::string("[Warning] ") + warning), c.warnings);
    }
}

// The band's edges are inside it.
TEST_F(SmartCharTestCaseTest, BandEdgesAreInside) {
    // The centre frequency is what is compared: a 10 MHz carrier at 1980 MHz reaches beyond the
    // band's end and still passes.
    EXPECT_EQ(Parse(With(LteCase(), "Uplink Frequency(100KHz)", "19800")), 0);
    EXPECT_EQ(Parse(With(LteCase(), "Uplink Frequency(100KHz)", "19200")), 0);
    EXPECT_EQ(Parse(With(LteCase(), "Uplink Frequency(100KHz)", "19199")), 1002);
    // A band the phone did not describe is not range-tested.
    Keys band3 = With(LteCase(), "BAND Indicator", "BAND3");
    // 10 MHz is far from any band 3 uplink, but there is no range from the phone to hold it
    // against.
    band3["Uplink Frequency(100KHz)"] = "100";
    EXPECT_EQ(Parse(band3), 0);
}

// Two carriers: the SCC list must give every PCC sub-case its power.
TEST_F(SmartCharTestCaseTest, TwoCarriers) {
    // The PCC keys fill index 0 of each pair and the SCC keys index 1; the MCS mode and the
    // bitmaps are given once for both carriers.
    Keys ca = {{"BAND Indicator", "BAND1"},
               {"Uplink Bandwidth PCC(MHz)", "10"},
               {"Uplink Bandwidth SCC(MHz)", "5"},
               {"Uplink Frequency PCC(1KHz)", "1950000"},
               {"Uplink Frequency SCC(1KHz)", "1960000"},
               {"Uplink Power PCC(dBm)", "20,10"},
               {"Uplink Power SCC(dBm)", "17,7"},
               {"RB Length PCC", "50,12"},
               {"RB Length SCC", "25,6"},
               {"MCS Mode", "64"},
               {"Tx Power Test Bit Map", "1,1"}};
    ASSERT_EQ(Parse(ca, true, true), 0);
    EXPECT_EQ(testCase_.ulFrequency[1], 19600u);
    EXPECT_DOUBLE_EQ(testCase_.ulBandwidth[1], 5.0);
    EXPECT_FLOAT_EQ(testCase_.subCases[1].ulPower[1], 7.0f);
    EXPECT_EQ(testCase_.subCases[0].rbLength[1], 25);
    EXPECT_EQ(Parse(With(ca, "Uplink Power SCC(dBm)", "17"), true, true), 1002);
    // One power too many is refused just like one too few, so the SCC list has to match the PCC
    // list exactly.
    EXPECT_EQ(Parse(With(ca, "Uplink Power SCC(dBm)", "17,7,3"), true, true), 1002);
    // The second carrier is held to its own bandwidth: 5 MHz has 25 RBs, so 26 fails although the
    // first carrier would allow it.
    EXPECT_EQ(Parse(With(ca, "RB Length SCC", "26,6"), true, true), 1002);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
