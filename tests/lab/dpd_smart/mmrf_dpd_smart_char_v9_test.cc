// The DPD smart characterisation's configuration on the bench: the ET/DPD room's ninth-
// generation DPD phone (LTE, DPD parameter 6) with band 1 on CID 3 (a 20 MHz segment of one
// block that runs DPD and a 40 MHz segment of two that does not) and band 3 on CID 5 (20 MHz);
// its smart-characterisation set and get records carry the parts 0x1F. The verify rows give
// CID 3 verify index 12, CID 5 index 14 and a flagged CID 7 index 99; the phone's maximum Prf
// of verify index 12 at 20 MHz is 24 dBm. Every figure checked comes from that truth or from
// the CFG text.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lab/dpd_smart/dpd_smart_v9_fixture.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"
#include "lab/smart/smart_char_test_support.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/mmrf_power.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using dpd_smart::DpdTestBw;
using smart_char_testing::SmartCharPhoneTest;

using namespace dpd_smart_testing;

// The log line at `index` ends with `text` (a log line starts with its time).
bool LineEndsWith(size_t index, const std::string& text) {
    const std::vector<std::string>& lines = mmrf_testing::g_lines;
    return index < lines.size() && lines[index].size() >= text.size() &&
           lines[index].compare(lines[index].size() - text.size(), text.size(), text) == 0;
}
size_t LinesEndingWith(const std::string& text) {
    size_t count = 0;
    for (size_t i = 0; i < mmrf_testing::g_lines.size(); ++i) {
        count += LineEndsWith(i, text) ? 1 : 0;
    }
    return count;
}

// Each generation and RAT names itself as it is built and run: the ninth generation logs its
// build between two rules of 70 dashes, each its own start banner when its run begins, and the
// run's summary names the item "[MMRF DPD]".
TEST_F(DpdSmartCharV9Test, EachGenerationAndRatLogsItsBuildAndStartBanner) {
    struct Case {
        const char* name;
        bool v9;
        uint16_t rat;
        const char* banner;
    };
    for (const Case& c :
         {Case{"V9 LTE", true, 16,
               "-------------- MMRF LTE DPD SMART CHAR V9 start --------------"},
          Case{"V9 NR", true, 32, "-------------- MMRF NR DPD SMART CHAR V9 start --------------"},
          Case{"V8 LTE", false, 16,
               "-------------- MMRF LTE DPD SMART CHAR V8 start --------------"},
          Case{"V8 NR", false, 32,
               "-------------- MMRF NR DPD SMART CHAR V8 start --------------"}}) {
        SCOPED_TRACE(c.name);
        mmrf_testing::g_lines.clear();
        if (c.rat == 32) {
            UseNrBand78();  // the NR item reads the phone's NR generation as it is built
        }
        std::unique_ptr<ICalibrationInterface> item;
        if (c.v9) {
            item = std::make_unique<CMmrfDpdSmartCharV9>(Handle(), Id(), c.rat, DpdSearchFlags{});
        } else {
            item = std::make_unique<CMmrfDpdSmartCharV8>(Handle(), Id(), c.rat, DpdSearchFlags{});
        }
        const std::string rule(70, '-');
        size_t build = mmrf_testing::g_lines.size();
        for (size_t i = 0; i < mmrf_testing::g_lines.size(); ++i) {
            if (mmrf_testing::g_lines[i].find("This build DPD SmartChar 2.0 was compiled at ") !=
                std::string::npos) {
                build = i;
            }
        }
        if (c.v9) {
            ASSERT_LT(build, mmrf_testing::g_lines.size());
            EXPECT_TRUE(build > 0 && LineEndsWith(build - 1, " " + rule));
            EXPECT_TRUE(LineEndsWith(build + 1, " " + rule));
        } else {
            EXPECT_EQ(build, mmrf_testing::g_lines.size()) << "the eighth generation logs none";
        }
        // How far the run gets on this phone does not matter here: the banner opens it.
        try {
            item->RunCalibration(false);
        } catch (...) {
        }
        EXPECT_EQ(LinesEndingWith(c.banner), 1u);
        EXPECT_STREQ(item->GetDisplayName(), "[MMRF DPD]");
    }
}

TEST_F(DpdSmartCharV9Test, PhoneConfigurationAndGeneralSettings) {
    CMmrfDpdSmartCharV9& item = Item();
    ASSERT_EQ(Code([&] { item.ParseCalibrationConfig(); }), 0) << failure_;
    ASSERT_EQ(item.RouteInfo().size(), 2u);
    EXPECT_EQ(item.RouteInfo()[0].compRoute, 3);
    EXPECT_EQ(item.RouteInfo()[1].band, 3);
    EXPECT_EQ(item.ScSetCmdInfo().partBitmap, 0x1Fu);
    EXPECT_EQ(item.ScGetCmdInfo().partBitmap, 0x1Fu);
    EXPECT_FALSE(item.IsV9r());
    EXPECT_FALSE(item.IsPurifyCalData());
    EXPECT_TRUE(item.SetPatternData());
    // The flagged record of CID 7 never enters the map.
    const std::map<uint16_t, uint16_t> verify{{3, 12}, {5, 14}};
    EXPECT_EQ(item.TxCalIdxToVerifyIdxMap(), verify);
    // Only CIDs whose key with index 1 is set count; then index 0 is read first. CID 7 lies
    // beyond the largest unflagged CID (5) and is never looked up.
    const std::map<uint16_t, std::vector<std::string>> pa{{3, {"SetA"}}};
    EXPECT_EQ(item.PaBiasTestMap(), pa);
    const std::map<uint16_t, std::vector<std::string>> vpa{{3, {"SetZ", "SetA"}}};
    EXPECT_EQ(item.VpaTestMap(), vpa);
    // Pause of the PA-bias section and SyncFree of the VPA section both hold.
    EXPECT_TRUE(item.PauseFlag());
    EXPECT_TRUE(item.SyncFreeFlag());
    EXPECT_EQ(item.PaBiasMaxLutConditionalPass(), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("band=1, comp_route=3, bw_segment=2"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("    agg_bw_khz=40000, blk_num=2, dpd_switch_on=0"), 1u);
}

// A case on an LTE TDD band (band 41) takes the common settings' TDD configuration; a case on
// an FDD band (band 1) carries none.
TEST_F(DpdSmartCharV9Test, OnlyTddCasesTakeTheTddConfiguration) {
    UseCfg(Cfg("", "", "TDD Config = 2\nTDD SF Config = 5\n"));
    ASSERT_EQ(PrepareCode(), 0) << failure_;
    ASSERT_EQ(item_->TestCases().size(), 3u);
    for (const SmartCharTestCase& t : item_->TestCases()) {
        SCOPED_TRACE(t.testCaseIndex);
        const bool tdd = t.band == 41;
        EXPECT_EQ(t.tddConfig, tdd ? 2 : 0);
        EXPECT_EQ(t.tddSpecialSubframe, tdd ? 5 : 0);
        // Each one-carrier section names itself so.
        EXPECT_EQ(mmrf_testing::LinesWith(
                      "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ParseTestCaseSection(), Test "
                      "Case: " +
                      std::to_string(t.testCaseIndex) + ", CCA: 0"),
                  1u);
    }
}

TEST_F(DpdSmartCharV9Test, TestTreeOfACidWithItsSettings) {
    ASSERT_EQ(PrepareCode(), 0) << failure_;
    const CMmrfDpdSmartCharV9& item = *item_;
    ASSERT_EQ(item.TestBands().size(), 1u);
    EXPECT_EQ(item.TestBands()[0].band, 1);
    ASSERT_EQ(item.TestBands()[0].routes.size(), 1u);
    EXPECT_EQ(item.TestBands()[0].routes[0].cid, 3);
    ASSERT_EQ(item.TestBands()[0].routes[0].bws.size(), 1u);
    const DpdTestBw& bw = item.TestBands()[0].routes[0].bws[0];
    EXPECT_EQ(bw.segment, 0);
    EXPECT_EQ(bw.prevAggBwKhz, 0u);
    EXPECT_EQ(bw.aggBwKhz, 20000u);
    EXPECT_EQ(bw.blkNum, 1);
    EXPECT_EQ(bw.maxCandidates, 3);
    EXPECT_FLOAT_EQ(bw.maxPrf, kMaxPrfQ5 / 32.0f);
    // Test cases 1 (10 MHz) and 2 (20 MHz) both fall in (0, 20000] kHz; case 3 is band 41's
    // and stays in the list untested.
    ASSERT_EQ(bw.slots.size(), 2u);
    EXPECT_EQ(item.TestCases()[bw.slots[0].testCaseIdx].testCaseIndex, 1);
    EXPECT_EQ(item.TestCases()[bw.slots[1].testCaseIdx].testCaseIndex, 2);
    EXPECT_EQ(bw.slots[0].paBlankIdx.size(), 2u);
    EXPECT_EQ(item.TestCases().size(), 3u);

    EXPECT_EQ(item.MaxLutIdx(), 6);
    for (int l = 0; l < 7; ++l) {
        EXPECT_EQ(item.PaControlPrf()[l], static_cast<uint16_t>(std::trunc(kPrf[l] * 32))) << l;
    }
    EXPECT_EQ(item.RfKpi().retryCount, 2);
    EXPECT_EQ(item.RfKpi().startCalTimeoutMs, 40000u);
    EXPECT_DOUBLE_EQ(item.RfKpi().currentSpec[6], 560);
    EXPECT_DOUBLE_EQ(item.RfKpi().desenseBerCriterion, 0.03);

    // Candidates 1 to 3; LUT 0's VPA 1.2 V inherited by "0.9V" and by a missing key.
    ASSERT_EQ(item.PaBiasSearchMap().size(), 3u);
    for (uint32_t c = 1; c <= 3; ++c) {
        const auto& entry = item.PaBiasSearchMap().at(c);
        EXPECT_EQ(entry.luts[0].vpa, 12) << c;
        EXPECT_EQ(entry.luts[2].address[1], 0x13);
        EXPECT_EQ(entry.luts[2].data[1], 0x40 + c);
        EXPECT_EQ(entry.luts[2].address[2], 0);
    }
    EXPECT_EQ(item.PaBiasSearchMap().at(1).luts[1].vpa, 9);
    EXPECT_EQ(item.PaBiasSearchMap().at(3).luts[1].vpa, 15);
    // The segment's VPA bounds and result offsets from the setting.
    const uint8_t min[7] = {6, 7, 12, 16, 19, 21, 30};
    const uint8_t max[7] = {10, 12, 16, 19, 21, 30, 42};
    const uint8_t offset[7] = {1, 0, 2, 0, 0, 0, 3};
    for (int l = 0; l < 7; ++l) {
        EXPECT_EQ(bw.vpaSearchMin[l], min[l]);
        EXPECT_EQ(bw.vpaSearchMax[l], max[l]);
        EXPECT_EQ(bw.vpaResultOffset[l], offset[l]);
    }
}

// A two-carrier case is read, and logged as one, only with "Enable 2UL CCA NSFT"; its
// section names it by its own number.
TEST_F(DpdSmartCharV9Test, ATwoCarrierCaseIsReadOnlyWhenEnabled) {
    std::string cca = "[LTE DPD Lab Tool RF KPI Meas NSFT CCA Test Case_1_SetA]\n";
    cca += "BAND Indicator = BAND1\nDownlink Bandwidth(MHz) = 10\n";
    cca += "Uplink Bandwidth PCC(MHz) = 10\nUplink Bandwidth SCC(MHz) = 5\n";
    cca += "Uplink Frequency PCC(100KHz) = 19500\nUplink Frequency SCC(100KHz) = 19575\n";
    cca += "Uplink Power PCC(dBm) = 10\nUplink Power SCC(dBm) = 7\n";
    cca += "RB Length PCC = 12\nRB Length SCC = 6\nRB offset = 0\nMCS Mode = 16\n";
    cca += "Tx Power Test Bit Map = 1\nCurrent Test Bit Map = 1\n";
    const std::string parsed =
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ParseTestCaseSection(), Test Case: 1, CCA: ";
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        UseCfg(Cfg("", cca, std::string("Enable 2UL CCA NSFT = ") + (enabled ? "1" : "0") + "\n"));
        mmrf_testing::g_lines.clear();
        ASSERT_EQ(PrepareCode(), 0) << failure_;
        EXPECT_EQ(mmrf_testing::LinesWith(parsed + "0"), 1u);
        EXPECT_EQ(mmrf_testing::LinesWith(parsed + "1"), enabled ? 1u : 0u);
        ASSERT_EQ(item_->TestCases().size(), enabled ? 4u : 3u);
        if (enabled) {
            const SmartCharTestCase& t = item_->TestCases().back();
            EXPECT_EQ(t.testCaseIndex, 1);
            EXPECT_NE(t.caFlag, 0);
            EXPECT_DOUBLE_EQ(t.ulBandwidth[1], 5.0);
            EXPECT_EQ(t.ulFrequency[1], 19575u);
        }
    }
}

TEST_F(DpdSmartCharV9Test, CandidateCountEndsAtTheFirstGap) {
    std::string ranges;
    for (int c : {1, 2, 3, 4, 5, 7}) {
        ranges += CandidateLine(c == 4 ? 3 : 0, c);
    }
    UseCfg(Cfg(ranges + "PA_Bias_Search_Range_Vpa_Lut0_1 = 1.0V\n"));
    CMmrfDpdSmartCharV9& item = Item();
    ASSERT_EQ(Code([&] {
                  item.ParseCalibrationConfig();
                  item.ParseTestConfig("SetA", 3, 3, item.RouteInfo());
              }),
              0)
        << failure_;
    EXPECT_EQ(item.GetMaxCandidateNum("SetA"), 5);
}

TEST_F(DpdSmartCharV9Test, ConfigurationRefusals) {
    struct Case {
        const char* what;
        std::string tuning;
        std::string common;
        const char* text;
    };
    const Case cases[] = {
        {"six Prf values for seven LUTs", "Pa control prf = 1,2,3,4,5,6\n", "",
         "Cfg's number of Pa control prf is not equal to 7"},
        {"eight LUTs", "PA section number = 8\n", "", "is more than max lut 7"},
        {"no LUT at all", "PA section number = 0\n", "", "Keyword:PA section number"},
        {"a negative Prf", "Pa control prf = -1,2,3,4,5,6,7\n", "", "Keyword:Pa control prf"},
        {"nine words", "PA_Bias_Search_Range_Lut0_1 = 1,2,3,4,5,6,7,8,9\n", "",
         "(PA_Bias_Search_Range_Lut0_1) value is invalid, need 10 items"},
        {"a code word of ten characters",
         "PA_Bias_Search_Range_Lut0_1 = 0x10,1,0x11,0x0000000002,0,0,0,0,0,0\n", "",
         "Section:[LTE DPD Lab Tool tuning data_SetA], Keyword:PA_Bias_Search_Range_Lut0_1, "
         "value:0x0000000002"},
        {"a repeated address", "PA_Bias_Search_Range_Lut0_1 = 0x10,1,0x10,2,0,0,0,0,0,0\n", "",
         "Duplicate CW adress, please check Cfg's [PA_Bias_Search_Range_Lut0_1]"},
        {"two decimals", "PA_Bias_Search_Range_Vpa_Lut0_1 = 0.90V\n", "",
         "PA_Bias_Search_Range_Vpa_Lut0_1 value format is error"},
        {"a short VPA list", "Vpa_Search_Min = 0.6V,0.7V\n", "",
         "Number of Vpa_Search_Min is less than Pa Section Num(7)"},
        {"a zero minimum", "Vpa_Search_Min = 0.0V,0.7V,1.2V,1.6V,1.9V,2.1V,3.0V\n", "",
         "[LTE DPD Lab Tool tuning data_SetA] Vpa_Search_Min value format is error"},
        {"a minimum above the maximum", "Vpa_Search_Min = 1.1V,0.7V,1.2V,1.6V,1.9V,2.1V,3.0V\n", "",
         "Vpa_Search_Max values should be > Vpa_Search_Min values"},
        {"a VPA result past 5.2 V", "Vpa_Search_Max = 1.0V,1.2V,1.6V,1.9V,2.1V,3.0V,5.0V\n", "",
         "Keyword:Vpa_Result_Offset, value:0.3V"},
        {"a short limit list", "", "EVM Spec(%) = 1,2\n",
         "(EVM Spec(%)) value is invalid, need 7 items"},
    };
    for (const Case& c : cases) {
        UseCfg(Cfg(c.tuning, "", c.common));
        EXPECT_EQ(PrepareCode(), 1002) << c.what;
        EXPECT_NE(failure_.find(c.text), std::string::npos) << c.what << ": " << failure_;
    }
}

// The retry count is any 32-bit number: a large one only repeats a failing attempt, one
// below 1 runs a single attempt.
TEST_F(DpdSmartCharV9Test, AnyRetryCountIsAccepted) {
    for (const char* retries : {"Retry_Count = 100000\n", "Retry_Count = -1\n"}) {
        UseCfg(Cfg("", "", retries));
        EXPECT_EQ(PrepareCode(), 0) << retries << failure_;
    }
}

// A short de-sense limit list is only warned about: the LUTs it names take its values, the
// others none.
TEST_F(DpdSmartCharV9Test, AShortDesenseLimitListIsWarnedAndKeepsItsValues) {
    UseCfg(Cfg("", "", "De-sense Spec(dB) = 1.5,2.5\n"));
    ASSERT_EQ(PrepareCode(), 0) << failure_;
    EXPECT_EQ(mmrf_testing::LinesWith("Cfg's [LTE DPD Lab Tool RF KPI Meas NSFT Common "
                                      "Settings_SetA] (De-sense Spec(dB)) value is invalid, "
                                      "need 7 items"),
              1u);
    const double expected[7] = {1.5, 2.5, 0, 0, 0, 0, 0};
    for (int l = 0; l < 7; ++l) {
        EXPECT_DOUBLE_EQ(item_->RfKpi().desenseSpec[l], expected[l]) << l;
    }
}

// A LUT may search one VPA level: equal minimum and maximum are accepted; a minimum one step
// above its maximum is not.
TEST_F(DpdSmartCharV9Test, EqualVpaSearchBoundsAreAccepted) {
    UseCfg(Cfg("Vpa_Search_Min = 1.0V,1.2V,1.6V,1.9V,2.1V,3.0V,4.2V\n"));
    EXPECT_EQ(PrepareCode(), 0) << failure_;
    UseCfg(Cfg("Vpa_Search_Min = 1.0V,1.2V,1.6V,1.9V,2.1V,3.0V,4.3V\n"));
    EXPECT_EQ(PrepareCode(), 1002);
    EXPECT_NE(failure_.find("Vpa_Search_Max values should be > Vpa_Search_Min values @ [LTE DPD "
                            "Lab Tool tuning data_SetA]"),
              std::string::npos)
        << failure_;
}

TEST_F(DpdSmartCharV9Test, ACidOutsideTheRouteTableIs1002) {
    EXPECT_EQ(PrepareCode("SetA", 4), 1002);
    EXPECT_NE(failure_.find("CID(4) invalid, please check cfg file"), std::string::npos);
}

TEST_F(DpdSmartCharV9Test, ACidWithoutATxPathIs4004) {
    // CID 7 runs DPD on a route, but its verify record is flagged: it has no TX path.
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    MmrfDpdV8RouteInfo cid7{};
    cid7.band = 1;
    cid7.compRoute = 7;
    cid7.bwCount = 1;
    cid7.blkNum[0] = 1;
    cid7.bwBoundaryKhz[0] = 20000;
    cid7.valid[0] = 1;
    quorsim::dynamic::Append(&profile.lists[0][11], cid7);
    quorsim::dynamic::SetProfile(Id(), profile);
    EXPECT_EQ(PrepareCode("SetA", 7), 4004);
    EXPECT_NE(failure_.find("CID(7) has no TX verify index"), std::string::npos) << failure_;
}

TEST_F(DpdSmartCharV9Test, ABandWithNothingToMeasureIs1002) {
    // Both steps of the band's cases measure only the current: nothing is left to test.
    std::string cfg = Cfg();
    const std::string from = "Tx Power Test Bit Map = 1,1";
    for (size_t at; (at = cfg.find(from)) != std::string::npos;) {
        cfg.replace(at, from.size(), "Tx Power Test Bit Map = 0,0");
    }
    UseCfg(cfg);
    EXPECT_EQ(PrepareCode(), 1002);
    EXPECT_NE(failure_.find("Band(1) has no RF KPI test case"), std::string::npos) << failure_;
}

TEST_F(DpdSmartCharV9Test, APhoneWithoutTxPathsHasNoCidToLookUp) {
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    profile.lists[0][1].clear();
    AddVerifyRow(&profile, 99, 1, 7, 1, 1920000, 1980000);
    quorsim::dynamic::SetProfile(Id(), profile);
    EXPECT_EQ(Code([&] { Item().ParseCalibrationConfig(); }), 1002);
    EXPECT_NE(failure_.find("No any general settings specified"), std::string::npos);
}

TEST_F(DpdSmartCharV9Test, GeneralSettingRefusals) {
    UseCfg("[LTE DPD Lab Tool General Settings PA Bias Search]\nCID3_0 = SetA\n");
    EXPECT_EQ(Code([&] { Item().ParseCalibrationConfig(); }), 1002);
    EXPECT_NE(failure_.find("No any general settings specified for test in cfg [LTE DPD Lab "
                            "Tool General Settings PA Bias Search]"),
              std::string::npos);
    // Without the stage's flag the section is not read.
    EXPECT_EQ(Code([&] { Item({false, false}).ParseCalibrationConfig(); }), 0);
    EXPECT_EQ(Code([&] { Item().ParseDpdGeneralSetting(2, nullptr); }), 3000);
    EXPECT_NE(failure_.find("Invalid parameter: stage(2), should be 0 ~ 1"), std::string::npos);
}

class DpdSmartCharV9FormTest : public DpdSmartCharV9Test {
  protected:
    void SetUp() override {}
    void Start(uint32_t setBitmap, uint32_t purify) {
        setBitmap_ = setBitmap;
        DpdSmartCharV9Test::SetUp();
        Phone().mmrf.items[102] = purify;
    }
};

TEST_F(DpdSmartCharV9FormTest, TheDataFormAndThePurifySupportMustAgree) {
    struct Case {
        uint32_t bitmap;
        uint32_t purify;
        int32_t code;
    };
    for (const Case& c : {Case{0x1E1, 0, 4004}, Case{0x1F, 1, 4004}, Case{0x1E1, 1, 0}}) {
        Start(c.bitmap, c.purify);
        CMmrfDpdSmartCharV9& item = Item();
        EXPECT_EQ(Code([&] { item.ParseCalibrationConfig(); }), c.code) << std::hex << c.bitmap;
        TearDown();
    }
    SetUp();
}

TEST_F(DpdSmartCharV9FormTest, APurifiedV9rPhoneCountsItsPrfAndTakesSixLuts) {
    Start(0x1E1, 1);
    UseCfg(
        Cfg("Prf Number = 6\nPa control prf = 1,2,3,4,5,6\n"
            "Vpa_Search_Min = 0.6V,0.7V,1.2V,1.6V,1.9V,2.1V\n"
            "Vpa_Search_Max = 1.0V,1.2V,1.6V,1.9V,2.1V,3.0V\nVpa_Result_Offset = 0.0V\n"));
    EXPECT_EQ(PrepareCode(), 1002);
    EXPECT_NE(failure_.find("Number of Vpa_Result_Offset is less than Pa Section Num(6)"),
              std::string::npos)
        << failure_;
    UseCfg(
        Cfg("Prf Number = 6\nPa control prf = 1,2,3,4,5,6\n"
            "Vpa_Search_Min = 0.6V,0.7V,1.2V,1.6V,1.9V,2.1V\n"
            "Vpa_Search_Max = 1.0V,1.2V,1.6V,1.9V,2.1V,3.0V\n"
            "Vpa_Result_Offset = 0.0V,0.0V,0.0V,0.0V,0.0V,0.0V\n"));
    ASSERT_EQ(PrepareCode(), 0) << failure_;
    EXPECT_TRUE(item_->IsV9r());
    EXPECT_EQ(item_->MaxLutIdx(), 5);
    UseCfg(Cfg("Prf Number = 7\n"));
    EXPECT_EQ(PrepareCode(), 1002);
    EXPECT_NE(failure_.find("Cfg's number of Prf Number(7) is more than max lut 6"),
              std::string::npos);
}

TEST_F(DpdSmartCharV9Test, EachFailedCallFailsTheConfiguration) {
    const auto run = [this]() -> int32_t { return PrepareCode(); };
    ASSERT_EQ(run(), 0) << failure_;
    // The band information is the utility's to do without (it falls back on the band numbers).
    const auto calls =
        testing_support::JournalCalls(Id(), {"QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r",
                                             "QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"});
    ASSERT_GE(calls.size(), 2u);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(run(), 0) << call.function;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
