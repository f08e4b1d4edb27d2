// The APT smart characterisation's configuration, tuning records, code words and tuning data
// on the bench: an LTE phone of the V9 queries with band 1 on CID 0 (Tx verify index 10, three
// front-end bandwidth blocks up to 20, 60 and 100 MHz) and band 41 on CID 26 (verify index 11,
// blocks up to 10 and 20 MHz). The ET room's PA of CID 0 has five registers per gear at fixed
// addresses (gear 7 only three), holding known words; what the item reads, writes and sends
// is checked against that truth and the CFG and INI texts.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "lab/apt_smart/apt_smart_test_support.h"
#include "lab/apt_smart/mmrf_apt_smart_char_v9.h"
#include "quorsim/etdpd.h"
#include "quorsim/mmrf_caldata.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using apt_smart::CandidateGroup;
using apt_smart::kGears;

constexpr uint32_t kSubBandsKhz[4] = {1922500, 1937500, 1952500, 1967500};
constexpr size_t kShortGear = 7;  // the PA's gear with three registers only

// The PA's register j of gear g, and the word it holds on power-up (gear 0 and 1: the ET
// LUTs' rows, holding the route's code word 0x20 and no tail words).
uint16_t Address(size_t g, size_t j) {
    if (g == kShortGear && j >= 3) {
        return 0;
    }
    return static_cast<uint16_t>(0x100 + 0x10 * g + j + 1);
}
uint16_t TruthWord(size_t g, size_t j) {
    if (g < 2) {
        return j == 0 ? 0x20 : 0;
    }
    return Address(g, j) == 0 ? 0 : static_cast<uint16_t>(0x40 + 4 * g + j);
}
// Candidate c's data word of pair j of gear g: candidate 1 keeps the phone's word on pairs 0
// and 2, every other word differs.
uint16_t CandidateWord(size_t g, uint16_t c, size_t j) {
    if (Address(g, j) == 0) {
        return 0;
    }
    if (c == 1 && (j == 0 || j == 2)) {
        return TruthWord(g, j);
    }
    return static_cast<uint16_t>(0x200 + 0x20 * c + 2 * g + j);
}
std::string CandidateText(size_t g, uint16_t c) {
    std::string text;
    char item[32];
    for (size_t j = 0; j < 5; ++j) {
        std::snprintf(item, sizeof item, "%s0x%X,0x%X", j ? "," : "", Address(g, j),
                      CandidateWord(g, c, j));
        text += item;
    }
    return text;
}

std::string Numbers(int count, const char* value) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + std::string(value);
    }
    return text;
}

std::string KpiSection(const std::string& setting) {
    std::string s = "[LTE APT Lab Tool RF KPI Meas Settings_" + setting + "]\n";
    s += "Retry_Count = 2\nTest_Average_Count = 3\nSpur_Test_FL_Scale = 0,1\n";
    s += "Spur_Test_FR_Scale = 0,1\n";
    for (const char* cbw : {"1M4", "3M", "5M", "10M", "15M", "20M"}) {
        s += std::string("Spur_Test_CBW_") + cbw + "_FL_offset = -10,-5\n";
        s += std::string("Spur_Test_CBW_") + cbw + "_FR_offset = 5,10\n";
    }
    s += "EVM Spec(%) = " + Numbers(10, "3.5") + "\n";
    s += "Current Spec(mA) = 500,510,520,530,540,550,560,570,580,590\n";
    return s;
}

std::string TestCase(int n, const std::string& setting, const char* band, const char* ulBw,
                     const char* ul100Khz) {
    std::string s =
        "[LTE APT Lab Tool RF KPI Meas NSFT Test Case_" + std::to_string(n) + "_" + setting + "]\n";
    s += std::string("BAND Indicator = ") + band + "\nDownlink Bandwidth(MHz) = " + ulBw + "\n";
    s += std::string("Uplink Bandwidth(MHz) = ") + ulBw + "\n";
    s += std::string("Uplink Frequency(100KHz) = ") + ul100Khz + "\n";
    s += "Uplink Power(dBm) = max,10\nRB Length = 12,12\nRB offset = 0,0\nMCS Mode = 16\n";
    s += "Tx Power Test Bit Map = 1,1\nCurrent Test Bit Map = 1,1\n";
    return s;
}

// Candidates 1 to 3 for gears 0 to 7; gear 0's VPA 1.2 V (candidate 2 inherits it by "0.9V"
// and candidate 3 by no key) and 1.5 V on candidate 3 of gear 1.
std::string TuningSection(const std::string& setting, const std::string& extra = "") {
    std::string s;
    s += "Pa Control Prf = 1.09375,1.0,2.0,3.5,4.0,5.0,6.0,7.0,0.0,0.0\n";
    for (uint16_t c = 1; c <= 3; ++c) {
        for (size_t g = 0; g < 8; ++g) {
            s += "PA_Bias_Search_Range_G" + std::to_string(g) + "_" + std::to_string(c) + " = " +
                 CandidateText(g, c) + "\n";
        }
    }
    s += "PA_Bias_Search_Range_Vpa_G0_1 = 1.2V\nPA_Bias_Search_Range_Vpa_G0_2 = 0.9V\n";
    s += "PA_Bias_Search_Range_Vpa_G1_3 = 1.5V\n";
    s += "Vpa_Search_Min = 0.6V,0.6V,0.7V,1.2V,1.6V,1.9V,2.1V,3.0V,0.0V,0.0V\n";
    s += "Vpa_Search_Max = 1.0V,1.0V,1.2V,1.6V,1.9V,2.1V,3.0V,4.2V,0.0V,0.0V\n";
    s += "PA_Bias_Search_Range_Vpa_G3_3 = 2.5V\n";
    // The extra lines replace the lines of their keys.
    std::string merged = "[LTE APT Lab Tool tuning data_" + setting + "]\n" + extra;
    size_t at = 0;
    while (at < s.size()) {
        const size_t end = s.find('\n', at);
        const std::string line = s.substr(at, end - at + 1);
        const std::string key = line.substr(0, line.find(" = ") + 3);
        if (extra.find(key) != 0 && extra.find("\n" + key) == std::string::npos) {
            merged += line;
        }
        at = end + 1;
    }
    return merged;
}

std::string Cfg(const std::string& tuningExtra = "", const std::string& more = "") {
    std::string s = "[LTE APT Lab Tool General Settings PA Bias Search]\n";
    s += "CID0_0 = SetA\nCID0_1 = SetB\nCID26_0 = SetC\nCID30_1 = SetD\n";
    s += "PA_Bias_Decision_Rule_Parameter = 1\nSyncFree = 1\n";
    s += "[LTE APT Lab Tool General Settings Vpa Search]\nCID0_1 = SetA\n";
    s += KpiSection("SetA") + KpiSection("SetB");
    s += TestCase(1, "SetA", "BAND1", "10", "19500") + TestCase(2, "SetA", "BAND1", "20", "19700");
    s += TestCase(3, "SetA", "BAND41", "10", "25000");
    s += TestCase(1, "SetB", "BAND1", "5", "19300");
    s += TuningSection("SetA", tuningExtra) + TuningSection("SetB", "256QAM usage = 0,0,0\n");
    return s + more;
}

constexpr const char* kTpcSection = "LTE BAND1 CID0 BW0 TPC";
std::string Ini(const char* section = kTpcSection) {
    return std::string("[") + section +
           "]\nPa control dc2dc level = 0.9V,1.0V,1.1V,1.2V,1.3V,1.4V,1.5V,1.6V,1.7V,1.8V\n"
           "Pa control prf = 1.09375,2,3,4,5,6,7,8,9,10\nPa mode map = 0,0,1,1,1,2,2,2,0,0\n"
           "Pa control pa gain = 20.5,18,16,14,12,10,8,6,4,2\n"
           "Tx compensation pa gain frequency(1KHz) = 1922500,1937500,1952500,1967500\n"
           "Pa mode prf_idx = 2,5,7\n";
}

class AptSmartCharTest : public apt_smart_testing::AptSmartPhoneTest {
  protected:
    void SetUp() override {
        AptSmartPhoneTest::SetUp();
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][1].clear();
        AddVerifyRow(&profile, 10, 1, 0, 0, 1920000, 1980000);
        AddVerifyRow(&profile, 11, 41, 26, 0, 2496000, 2690000);
        AddVerifyRow(&profile, 12, 1, 5, 1, 1920000, 1980000);  // an RSE CID: not tested
        profile.lists[0][4].clear();
        AddHwRow(&profile, 10, {20000, 60000, 100000});
        AddHwRow(&profile, 11, {10000, 20000});
        quorsim::dynamic::SetProfile(Id(), profile);

        etdpd::PhoneTruth truth = etdpd::Truth(Id());
        etdpd::RouteTruth route;
        route.band = 1;
        route.compRoute = 0;
        std::copy(std::begin(kSubBandsKhz), std::end(kSubBandsKhz), route.subBandKhz);
        for (size_t g = 0; g < kGears; ++g) {
            for (size_t j = 0; j < 5; ++j) {
                if (g < 2) {
                    route.paRegisterAddr[g][j] = Address(g, j);
                } else {
                    route.upperLevelAddr[g - 2][j] = Address(g, j);
                    route.upperLevelWords[g - 2][j] = TruthWord(g, j);
                }
            }
        }
        truth.routes.push_back(route);
        etdpd::SetTruth(Id(), truth);
        UseIni(Ini());
        UseCfg(Cfg());
        quorsim::journal::Clear();
    }

    static void AddVerifyRow(quorsim::dynamic::DynamicProfile* profile, uint16_t verify,
                             uint16_t band, uint16_t cid, uint8_t kind, uint32_t start,
                             uint32_t end) {
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        row.verifyIndex = verify;
        row.band = band;
        row.cid = cid;
        row.cidKind = kind;
        row.startFrequency = start;
        row.endFrequency = end;
        row.defaultPath = 1;
        quorsim::dynamic::Append(&profile->lists[0][1], row);
    }
    static void AddHwRow(quorsim::dynamic::DynamicProfile* profile, uint16_t verify,
                         std::vector<uint32_t> boundaries) {
        MMRfTestResult_QUERY_TX_HW_INFO_V9_T row{};
        row.verifyIndex = verify;
        row.feBwBlockCount = static_cast<uint8_t>(boundaries.size());
        for (size_t i = 0; i < boundaries.size() && i < 5; ++i) {
            row.feBwUpperBoundaryKhz[i] = boundaries[i];
        }
        quorsim::dynamic::Append(&profile->lists[0][4], row);
    }

    void UsePurifyFlow() { Phone().mmrf.items[102] = 3; }

    CMmrfAptSmartCharV9& Item(AptSearchFlags flags = {true, true}) {
        item_ = std::make_unique<CMmrfAptSmartCharV9>(Handle(), Id(), 0, flags);
        item_->SetLabRunSettings(labRun_);
        return *item_;
    }
    // Runs a step; the failure's code (0 when it passed) is kept.
    int32_t Code(const std::function<void()>& step) {
        try {
            step();
        } catch (const CQuorErrorStatus& e) {
            failure_ = e.GetStatusText();
            return e.GetCode();
        }
        return 0;
    }
    std::string failure_;

    // The sub-band nearest the frequency, by the bench's sub-band centres.
    static uint8_t SubBandOf(uint32_t khz) {
        uint8_t best = 0;
        for (uint8_t s = 1; s < 4; ++s) {
            if (std::llabs(static_cast<long long>(kSubBandsKhz[s]) - khz) <
                std::llabs(static_cast<long long>(kSubBandsKhz[best]) - khz)) {
                best = s;
            }
        }
        return best;
    }

    // The candidate groups the database gives the sub-cases of the setting's linked test cases
    // (PA-bias index = the route, bandwidth 0, the sub-band of the test case's frequency): test
    // case 1 (1950 MHz) on gears 7 and 3, test case 2 (1970 MHz) on gears 7 and 0.
    void LinkGroups(CMmrfAptSmartCharV9& item) {
        item.CandidateGroups().clear();
        auto& links = item.Plan().at(0).routes.at(0).items.at(0).links;
        ASSERT_EQ(links.size(), 2u);
        const uint8_t gears[2][2] = {{7, 3}, {7, 0}};
        for (size_t l = 0; l < links.size(); ++l) {
            const SmartCharTestCase& t = item.TestCases()[links[l].testCaseIdx];
            for (size_t k = 0; k < links[l].candidateGroupIdx.size(); ++k) {
                CandidateGroup group;
                group.gearIdx = gears[l][k];
                group.paBiasIdx = 0;
                group.subBandIdx = SubBandOf(t.ulFrequency[0] * 100);
                group.groupIdx = (static_cast<uint32_t>(group.subBandIdx) << 16) | group.gearIdx;
                links[l].candidateGroupIdx[k] =
                    static_cast<uint16_t>(item.CandidateGroups().size());
                item.CandidateGroups().push_back(group);
            }
        }
    }

    // The setting's steps up to a candidate's download and the INI write-back.
    CMmrfAptSmartCharV9& Prepare(uint16_t cid = 0, const char* setting = "SetA") {
        CMmrfAptSmartCharV9& item = Item();
        item.ParseCalibrationConfig();
        item.ParseTestConfig(0, setting, cid);
        item.PopulateValues(0, setting);
        return item;
    }

    std::vector<std::string> Journalled(const std::string& function) const {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == function) {
                fields.push_back(e.fields);
            }
        }
        return fields;
    }

    std::unique_ptr<CMmrfAptSmartCharV9> item_;
    // What the lab run hands the item: the bench's power supply (type 1, opened in the set-up),
    // no car-kit mode.
    LabRunSettings labRun_{0, 1};
};

// Step 1 of the configuration: the test lists, the phone's CIDs and the general flags.
// The item logs its build as it is built, between two rules of 70 dashes, and its run's
// summary names it "[MMRF APT]".
TEST_F(AptSmartCharTest, TheItemLogsItsBuildAndNamesItselfInTheSummary) {
    mmrf_testing::g_lines.clear();
    CMmrfAptSmartCharV9& item = Item();
    const std::vector<std::string>& lines = mmrf_testing::g_lines;
    const std::string rule(70, '-');
    const auto endsWith = [&](size_t i, const std::string& text) {
        return i < lines.size() && lines[i].size() >= text.size() &&
               lines[i].compare(lines[i].size() - text.size(), text.size(), text) == 0;
    };
    size_t build = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("This build APT SmartChar was compiled at ") != std::string::npos) {
            build = i;
        }
    }
    ASSERT_LT(build, lines.size());
    EXPECT_TRUE(build > 0 && endsWith(build - 1, " " + rule));
    EXPECT_TRUE(endsWith(build + 1, " " + rule));
    EXPECT_STREQ(item.GetDisplayName(), "[MMRF APT]");
}

// The item's band calibrations calibrate the Tx power only: its RAT's APC switch on, AGC and
// the TAS switches off; the other RAT's switches stay.
TEST_F(AptSmartCharTest, TheItemSwitchesItsRatsBandCalibrationToTheTxPowerOnly) {
    UseNrBand78();
    struct Switches {
        E_START_CONFIG_FLAG apc, agc, tasRx, tasTx;
    };
    const Switches lte{START_FLAG_LTE_APC, START_FLAG_LTE_AGC, START_FLAG_LTE_TAS_RX,
                       START_FLAG_LTE_TAS_TX};
    const Switches nr{START_FLAG_NR_APC, START_FLAG_NR_AGC, START_FLAG_NR_TAS_RX,
                      START_FLAG_NR_TAS_TX};
    for (uint8_t ratSel : {0, 1}) {
        SCOPED_TRACE(int(ratSel));
        for (const Switches& s : {lte, nr}) {
            handle_->StartConfig().SetFlag(s.apc, 0);
            handle_->StartConfig().SetFlag(s.agc, 1);
            handle_->StartConfig().SetFlag(s.tasRx, 1);
            handle_->StartConfig().SetFlag(s.tasTx, 1);
        }
        CMmrfAptSmartCharV9 item(Handle(), Id(), ratSel, AptSearchFlags{true, false});
        const StartConfigImage& start = handle_->StartConfig();
        const Switches& own = ratSel == 0 ? lte : nr;
        const Switches& other = ratSel == 0 ? nr : lte;
        EXPECT_EQ(start.Flag(own.apc), true);
        EXPECT_EQ(start.Flag(own.agc), false);
        EXPECT_EQ(start.Flag(own.tasRx), false);
        EXPECT_EQ(start.Flag(own.tasTx), false);
        EXPECT_EQ(start.Flag(other.apc), false);
        EXPECT_EQ(start.Flag(other.agc), true);
        EXPECT_EQ(start.Flag(other.tasRx), true);
        EXPECT_EQ(start.Flag(other.tasTx), true);
    }
}

// Each RAT's item opens its run with its own start banner.
TEST_F(AptSmartCharTest, EachRatOpensItsRunWithItsBanner) {
    UseNrBand78();
    // The per-CID report files go beside the calibration result, in the test's folder.
    const std::wstring cal = folder_.WideFile("banner.cal");
    S_START_CONFIG start{};
    start.calResultPath = cal.c_str();
    handle_->StartConfig().Assign(start);
    for (const auto& [ratSel, banner] :
         {std::pair<uint8_t, const char*>{0,
                                          "-------------- MMRF LTE APT SMART CHAR V9 start "
                                          "--------------"},
          std::pair<uint8_t, const char*>{1,
                                          "-------------- MMRF NR APT SMART CHAR V9 start "
                                          "--------------"}}) {
        SCOPED_TRACE(banner);
        mmrf_testing::g_lines.clear();
        CMmrfAptSmartCharV9 item(Handle(), Id(), ratSel, AptSearchFlags{true, false});
        item.SetLabRunSettings(labRun_);
        // How far the run gets on this phone does not matter here: the banner opens it.
        try {
            item.RunCalibration(false);
        } catch (...) {
        }
        size_t found = 0;
        for (const std::string& line : mmrf_testing::g_lines) {
            const std::string text = banner;
            found += line.size() >= text.size() &&
                             line.compare(line.size() - text.size(), text.size(), text) == 0
                         ? 1
                         : 0;
        }
        EXPECT_EQ(found, 1u);
    }
}

TEST_F(AptSmartCharTest, GeneralSettingsFollowTheCidsThePhoneHas) {
    CMmrfAptSmartCharV9& item = Item();
    ASSERT_EQ(Code([&] { item.ParseCalibrationConfig(); }), 0);
    // CID 0 has "CID0_1"; CID 26 lacks it; CID 30 is past the largest CID the phone has.
    ASSERT_EQ(item.PaBiasTestMap().size(), 1u);
    EXPECT_EQ(item.PaBiasTestMap().at(0), (std::vector<std::string>{"SetA", "SetB"}));
    ASSERT_EQ(item.VpaTestMap().size(), 1u);
    EXPECT_EQ(item.VpaTestMap().at(0), std::vector<std::string>{"SetA"});
    EXPECT_EQ(item.DecisionRule(), 1u);
    EXPECT_FALSE(item.IsPurifyFlow());
    // The RSE CID 5 is no calibration CID.
    EXPECT_EQ(item.CidToVerifyIdx(), (std::map<uint16_t, uint16_t>{{0, 10}, {26, 11}}));
    EXPECT_EQ(mmrf_testing::LinesWith("Max CID: 26"), 1u);

    // Without the PA-bias flag its list is not read, its other keys are.
    CMmrfAptSmartCharV9& vpaOnly = Item({false, true});
    ASSERT_EQ(Code([&] { vpaOnly.ParseCalibrationConfig(); }), 0);
    EXPECT_TRUE(vpaOnly.PaBiasTestMap().empty());
    EXPECT_EQ(mmrf_testing::LinesWith("m_syncFreeFlag: true"), 2u);

    UsePurifyFlow();
    CMmrfAptSmartCharV9& purify = Item();
    ASSERT_EQ(Code([&] { purify.ParseCalibrationConfig(); }), 0);
    EXPECT_TRUE(purify.IsPurifyFlow());
}

TEST_F(AptSmartCharTest, AnEnabledStageWithoutEntriesIs1002) {
    UseCfg("[LTE APT Lab Tool General Settings PA Bias Search]\nCID0_0 = SetA\n");
    CMmrfAptSmartCharV9& item = Item({true, false});
    EXPECT_EQ(Code([&] { item.ParseCalibrationConfig(); }), 1002);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "No any general settings specified for test in cfg [LTE APT Lab Tool General "
                  "Settings PA Bias Search]"),
              1u);
    CMmrfAptSmartCharV9& vpa = Item({false, true});
    EXPECT_EQ(Code([&] { vpa.ParseCalibrationConfig(); }), 1002);
}

// Steps 2 and 3: the phone's blocks make the search items; test cases link by bandwidth.
TEST_F(AptSmartCharTest, TestCasesLinkToTheBlockOfTheirBandwidth) {
    CMmrfAptSmartCharV9& item = Item();
    item.ParseCalibrationConfig();
    ASSERT_EQ(Code([&] { item.ParseTestConfig(0, "SetA", 0); }), 0) << failure_;
    ASSERT_EQ(item.Plan().size(), 1u);
    EXPECT_EQ(item.Plan()[0].band, 1);
    ASSERT_EQ(item.Plan()[0].routes.size(), 1u);
    const auto& items = item.Plan()[0].routes[0].items;
    ASSERT_EQ(items.size(), 3u);
    const uint32_t lower[3] = {0, 20000, 60000};
    const uint32_t upper[3] = {20000, 60000, 100000};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].verifyIdx, 10);
        EXPECT_EQ(items[i].feBwIdx, i);
        EXPECT_EQ(items[i].blockCount, 3);
        EXPECT_EQ(items[i].lowerBwKhz, lower[i]);
        EXPECT_EQ(items[i].upperBwKhz, upper[i]);
        EXPECT_EQ(items[i].maxCandidateNum, 3);
    }
    EXPECT_EQ(item.MaxCandidateNum(), 3);
    // 10 MHz and 20 MHz (the block's upper boundary) both sit in block 0; the band 41 case is
    // kept, linked to nothing.
    ASSERT_EQ(item.TestCases().size(), 3u);
    ASSERT_EQ(items[0].links.size(), 2u);
    EXPECT_EQ(items[0].links[0].testCaseIdx, 0);
    EXPECT_EQ(items[0].links[1].testCaseIdx, 1);
    EXPECT_EQ(items[0].links[0].candidateGroupIdx.size(), 2u);
    EXPECT_TRUE(items[1].links.empty());
    EXPECT_EQ(item.TestCases()[2].band, 41);

    // CID 26's blocks end at 10 and 20 MHz: its 10 MHz case sits in block 0, and band 41's
    // TDD case takes the RF KPI TDD configurations.
    ASSERT_EQ(Code([&] { item.ParseTestConfig(1, "SetA", 26); }), 0);
    EXPECT_EQ(item.MaxCandidateNum(), 1);
    const auto& band41 = item.Plan().at(0).routes.at(0).items;
    ASSERT_EQ(band41.size(), 2u);
    EXPECT_EQ(band41[0].links.size(), 1u);
    EXPECT_EQ(band41[1].lowerBwKhz, 10000u);
    EXPECT_EQ(item.TestCases()[2].tddConfig, 3);
    EXPECT_EQ(item.RfKpi().retryCount, 2u);
    EXPECT_EQ(item.RfKpi().testAverageCount, 3);
    EXPECT_DOUBLE_EQ(item.RfKpi().currentSpec[7], 570.0);
    EXPECT_DOUBLE_EQ(item.RfKpi().spurFlOffset[5][0], -10.0);

    EXPECT_EQ(Code([&] { item.ParseTestConfig(0, "SetA", 5); }), 1002);
    EXPECT_EQ(mmrf_testing::LinesWith("CID(5) invalid, please check cfg file"), 1u);
    EXPECT_EQ(Code([&] { item.ParseTestConfig(2, "SetA", 0); }), 3000);
}

// Step 3 and the candidates: gears 0 to 7 in use, code words and VPAs as the CFG gives them.
TEST_F(AptSmartCharTest, TuningParametersAndCandidates) {
    CMmrfAptSmartCharV9& item = Item();
    ASSERT_EQ(Code([&] {
                  item.ParseCalibrationConfig();
                  item.ParseTestConfig(0, "SetA", 0);
                  item.PopulateValues(0, "SetA");
              }),
              0);
    EXPECT_EQ(item.MaxGearIdx(), 7);
    EXPECT_EQ(item.PaSectionUsed(), 8);
    const uint16_t prf[kGears] = {35, 32, 64, 112, 128, 160, 192, 224, 0, 0};
    for (size_t g = 0; g < kGears; ++g) {
        EXPECT_EQ(item.TuningPrf()[g], prf[g]) << g;
    }
    ASSERT_EQ(item.PaBiasSearchMap().size(), 3u);  // the phone's words come with the blanks
    for (uint16_t c = 1; c <= 3; ++c) {
        for (size_t g = 0; g < kGears; ++g) {
            const auto& words = item.PaBiasSearchMap().at(c).gears[g];
            for (size_t j = 0; j < 5; ++j) {
                EXPECT_EQ(words.address[j], g < 8 ? Address(g, j) : 0) << c << g << j;
                EXPECT_EQ(words.data[j], g < 8 ? CandidateWord(g, c, j) : 0) << c << g << j;
            }
        }
    }
    EXPECT_EQ(item.PaBiasSearchMap().at(1).gears[0].vpa, 12);
    EXPECT_EQ(item.PaBiasSearchMap().at(2).gears[0].vpa, 12);  // "0.9V" inherits
    EXPECT_EQ(item.PaBiasSearchMap().at(3).gears[0].vpa, 12);  // no key inherits
    EXPECT_EQ(item.PaBiasSearchMap().at(1).gears[1].vpa, 9);   // candidate 1: 0.9 V
    EXPECT_EQ(item.PaBiasSearchMap().at(3).gears[1].vpa, 15);
    const auto& search = item.Plan()[0].routes[0].items[0];
    const uint8_t vpaMin[kGears] = {6, 6, 7, 12, 16, 19, 21, 30, 0, 0};
    const uint8_t vpaMax[kGears] = {10, 10, 12, 16, 19, 21, 30, 42, 0, 0};
    for (size_t g = 0; g < kGears; ++g) {
        EXPECT_EQ(search.vpaMin[g], vpaMin[g]) << g;
        EXPECT_EQ(search.vpaMax[g], vpaMax[g]) << g;
    }
    // The INI's TPC record, as the INI text gives it; gears 8 and 9 lie above its 8 sections.
    ASSERT_EQ(search.working.size(), 1u);
    const apt_smart::TpcTuningRecord& record = search.saved.at(0);
    const uint8_t levels[kGears] = {9, 10, 11, 12, 13, 14, 15, 16, 0, 0};
    for (size_t g = 0; g < kGears; ++g) {
        EXPECT_EQ(record.gears[g].dc2dcLevel, levels[g]) << g;
    }
    EXPECT_EQ(record.gears[0].prf, 35);
    EXPECT_EQ(record.gears[0].paGain, 656);
    EXPECT_EQ(record.gears[5].paMode, 2);
    EXPECT_EQ(record.paGainFrequencyKhz[3], 1967500u);
    EXPECT_EQ(record.paModes[2].prfIdx, 7);
    EXPECT_EQ(record.band, 1);

    // A second setting gets its own gear range: "256QAM usage" 0,0,0 then unset gears (0)
    // keep gear 9 in range, capped at 8 sections; VPA ranges only to that.
    ASSERT_EQ(Code([&] {
                  item.ParseTestConfig(0, "SetB", 0);
                  item.PopulateValues(0, "SetB");
              }),
              0);
    EXPECT_EQ(item.MaxGearIdx(), 7);
}

std::vector<std::string> g_statusTexts;
bool g_statusThrows = false;
void QUORCAL_CALL OnStatus(S_STATUS_RECORD status) {
    g_statusTexts.emplace_back(status.statusText);
    if (g_statusThrows) {
        throw 1;
    }
}

// A progress text reaches the caller's status callback when it fits in 255 characters, else
// an empty one does; a callback that throws is logged and does not end the item.
TEST_F(AptSmartCharTest, AProgressTextReachesTheStatusCallback) {
    CMmrfAptSmartCharV9& item = Prepare();
    ASSERT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(Id(), &OnStatus), 0);
    g_statusTexts.clear();
    const std::string fits(255, 'a');
    for (const std::string& text : {std::string("LTE band(1) calibration"), fits, fits + "a"}) {
        item.ReportInfo(text);
    }
    EXPECT_EQ(g_statusTexts, (std::vector<std::string>{"LTE band(1) calibration", fits, ""}));
    g_statusThrows = true;
    EXPECT_NO_THROW(item.ReportInfo("LTE band(1) query smart char DB"));
    g_statusThrows = false;
    EXPECT_EQ(mmrf_testing::LinesWith("Error in User's QUORCalibrationLibrary_STATUS_CallBack!"),
              1u);
    EXPECT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(Id(), nullptr), 0);
}

TEST_F(AptSmartCharTest, GearRangeIsTheSettingsOwn) {
    UseCfg(Cfg("256QAM usage = 0,0,0,1,1,1,1,1,1,1\n"));
    CMmrfAptSmartCharV9& item = Prepare();
    EXPECT_EQ(item.MaxGearIdx(), 2);
    EXPECT_EQ(item.PaBiasSearchMap().at(1).gears[3].address[0], 0);  // gear 3 not read
    // SetB reads its own range again.
    item.ParseTestConfig(0, "SetB", 0);
    item.PopulateValues(0, "SetB");
    EXPECT_EQ(item.MaxGearIdx(), 7);
    // One gear less when two sections fewer are used.
    UseCfg(Cfg("Pa section number = 3\n"));
    EXPECT_EQ(Prepare().MaxGearIdx(), 2);
}

// Step 6 and the configuration's refusals.
TEST_F(AptSmartCharTest, InvalidTuningDataIs1002) {
    struct Case {
        const char* name;
        std::string extra;
        const char* line;
    };
    const Case cases[] = {
        {"duplicate address", "PA_Bias_Search_Range_G2_2 = 0x10,0x1,0x10,0x2,0,0,0,0,0,0\n",
         "Duplicate CW adress, please check Cfg's [PA_Bias_Search_Range_G2_2] value and retry"},
        {"nine items", "PA_Bias_Search_Range_G4_1 = 0x10,0x1,0x11,0x2,0,0,0,0,0\n",
         "(PA_Bias_Search_Range_G4_1) value is invalid, need 10 items"},
        {"a word too long", "PA_Bias_Search_Range_G4_1 = 0x00000010,1,0x11,0x2,0,0,0,0,0,0\n",
         "(PA_Bias_Search_Range_G4_1) value is invalid, need 10 items"},
        {"candidate VPA", "PA_Bias_Search_Range_Vpa_G3_1 = 1.0\n",
         "PA_Bias_Search_Range_Vpa_G3_1 value format is error"},
        {"no sections", "Pa section number = 0\n", "Keyword:Pa section number"},
        {"eleven sections", "Pa section number = 11\n", "Keyword:Pa section number"},
        {"minimum above maximum",
         "Vpa_Search_Min = 0.6V,0.6V,0.7V,1.7V,1.6V,1.9V,2.1V,3.0V,0.0V,0.0V\n",
         "Vpa_Search_Max (16) values should be > Vpa_Search_Min (17) values"},
        {"short Prf", "Pa Control Prf = 1,1,1\n", "Number of Pa Control Prf is not equal to 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCfg(Cfg(c.extra));
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(Code([&] { Prepare(); }), 1002);
        EXPECT_GE(mmrf_testing::LinesWith(c.line), 1u);
    }
    // Equal minimum and maximum are a range of one level.
    UseCfg(Cfg("Vpa_Search_Min = 0.6V,0.6V,0.7V,1.6V,1.6V,1.9V,2.1V,3.0V,0.0V,0.0V\n"));
    EXPECT_EQ(Code([&] { Prepare(); }), 0);
    // Equal data words under two addresses are no duplicate.
    UseCfg(Cfg("PA_Bias_Search_Range_G2_2 = 0x10,0x1,0x11,0x1,0,0,0,0,0,0\n"));
    EXPECT_EQ(Code([&] { Prepare(); }), 0);
}

TEST_F(AptSmartCharTest, BlocksPastTheRecordAre4005) {
    // A block count past the five boundaries of the record.
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    MMRfTestResult_QUERY_TX_HW_INFO_V9_T row{};
    std::memcpy(&row, profile.lists[0][4].data(), sizeof row);
    row.feBwBlockCount = 6;
    std::memcpy(profile.lists[0][4].data(), &row, sizeof row);
    quorsim::dynamic::SetProfile(Id(), profile);
    CMmrfAptSmartCharV9& item = Item();
    item.ParseCalibrationConfig();
    EXPECT_EQ(Code([&] { item.ParseTestConfig(0, "SetA", 0); }), 4005);
}

TEST_F(AptSmartCharTest, ABadLevelInTheTpcSectionIs1002) {
    UseIni(std::string("[") + kTpcSection + "]\nPa control dc2dc level = 0.9V,1V\n");
    EXPECT_EQ(Code([&] { Prepare(); }), 1002);
    EXPECT_EQ(mmrf_testing::LinesWith("[LTE BAND1 CID0 BW0 TPC] Pa control dc2dc level value "
                                      "format is error"),
              1u);
    // A loss past the 16-bit field of 1/32 dB is refused as the INI's.
    UseIni(Ini() + "Tx compensation pa gain pa 1 = 2000\n");
    EXPECT_EQ(Code([&] { Prepare(); }), 2002);
}

// Step 4: the PA blanks the sub-cases use, read from the phone and written back.
TEST_F(AptSmartCharTest, CodeWordsReadAndWrittenPerBlank) {
    CMmrfAptSmartCharV9& item = Prepare();
    LinkGroups(item);
    ASSERT_EQ(Code([&] { item.GetPaBiasCwInfo(); }), 0);
    // Two sub-cases per test case share a blank: two blanks for four sub-cases.
    EXPECT_EQ(Journalled("QUOR_MMRf_EnGetPaBiasCw_V9_r"),
              std::vector<std::string>{"timeout=10000 rat=0 blanks=2"});
    ASSERT_EQ(item.PaBlankCount(), 2u);
    const uint8_t subBands[2] = {SubBandOf(1950000), SubBandOf(1970000)};
    for (size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(item.PaBlank(p).blank.paBiasIdx, 0);
        EXPECT_EQ(item.PaBlank(p).blank.bwIdx, 0);
        EXPECT_EQ(item.PaBlank(p).blank.subBandIdx, subBands[p]);
        for (size_t g = 0; g < kGears; ++g) {
            for (size_t j = 0; j < 5; ++j) {
                EXPECT_EQ(item.PaBlank(p).slots[g][j].address, Address(g, j)) << g << j;
                EXPECT_EQ(item.PaBlank(p).slots[g][j].data, TruthWord(g, j)) << g << j;
            }
        }
    }
    const auto& links = item.Plan()[0].routes[0].items[0].links;
    EXPECT_EQ(links[0].paBlankIdx, (std::vector<uint16_t>{0, 0}));
    EXPECT_EQ(links[1].paBlankIdx, (std::vector<uint16_t>{1, 1}));
    // Candidate 0 holds the phone's words.
    EXPECT_EQ(item.PaBiasSearchMap().at(0).gears[4].data[1], TruthWord(4, 1));

    ASSERT_TRUE(item.SetPaBiasCwInfo(1, false));
    // Blank 0 takes gears 7 and 3, blank 1 gears 7 and 0; a flag only where the data changes.
    const std::vector<size_t> gearsOf[2] = {{7, 3}, {7, 0}};
    for (size_t p = 0; p < 2; ++p) {
        for (size_t g = 0; g < kGears; ++g) {
            const bool merged = std::count(gearsOf[p].begin(), gearsOf[p].end(), g) != 0;
            for (size_t j = 0; j < 5; ++j) {
                const uint16_t expected = merged ? CandidateWord(g, 1, j) : TruthWord(g, j);
                EXPECT_EQ(item.PaBlank(p).slots[g][j].data, expected) << p << g << j;
                EXPECT_EQ(item.PaBlank(p).slots[g][j].update, expected != TruthWord(g, j) ? 1 : 0)
                    << p << g << j;
            }
            // The phone holds the candidate's words where they were written.
            const auto nvram =
                etdpd::NvramPaWords(Id(), etdpd::EtRat::kLte, 0, subBands[p], static_cast<int>(g));
            if (merged && g >= 2) {
                ASSERT_TRUE(nvram.has_value()) << p << g;
                for (size_t j = 0; j < 5; ++j) {
                    EXPECT_EQ((*nvram)[j], CandidateWord(g, 1, j)) << p << g << j;
                }
            }
        }
    }
    EXPECT_EQ(Journalled("QUOR_MMRf_EnSetPaBiasCw_V9_r"),
              std::vector<std::string>{"timeout=10000 rat=0 blanks=2 nvram=1"});

    // Read again, the phone answers what it now holds; the same candidate again changes
    // nothing and flags nothing.
    ASSERT_EQ(Code([&] { item.GetPaBiasCwInfo(); }), 0);
    EXPECT_EQ(item.PaBlank(0).slots[3][1].data, CandidateWord(3, 1, 1));
    EXPECT_EQ(item.PaBlank(1).slots[3][1].data, TruthWord(3, 1));
    ASSERT_TRUE(item.SetPaBiasCwInfo(1, false));
    for (size_t p = 0; p < 2; ++p) {
        for (size_t g = 2; g < kGears; ++g) {
            for (size_t j = 0; j < 5; ++j) {
                EXPECT_EQ(item.PaBlank(p).slots[g][j].update, 0) << p << g << j;
            }
        }
    }
    // The final candidates per gear: gear 3 takes candidate 2, every other gear none.
    std::fill(std::begin(item.FinalCandidate()), std::end(item.FinalCandidate()),
              apt_smart::kNoCandidate);
    item.FinalCandidate()[3] = 2;
    ASSERT_TRUE(item.SetPaBiasCwInfo(0, true));
    EXPECT_EQ(item.PaBlank(0).slots[3][4].data, CandidateWord(3, 2, 4));
    EXPECT_EQ(item.PaBlank(0).slots[7][0].data, CandidateWord(7, 1, 0));  // unchanged
    char text[128];
    EXPECT_GT(item.GetCandidateCWString(0x00020003, 2, 3, text, sizeof text), 0);
    char expected[128];
    std::snprintf(expected, sizeof expected, "0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,",
                  Address(3, 0), Address(3, 1), Address(3, 2), Address(3, 3), Address(3, 4),
                  CandidateWord(3, 2, 0), CandidateWord(3, 2, 1), CandidateWord(3, 2, 2),
                  CandidateWord(3, 2, 3), CandidateWord(3, 2, 4));
    EXPECT_STREQ(text, expected);
    item.GetCandidateCWString(0, 9, 3, text, sizeof text);
    EXPECT_STREQ(text, "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,");
}

// The set table holds 182 blanks: the 183rd distinct one is refused before the phone is asked.
TEST_F(AptSmartCharTest, TheBlankTableHolds182) {
    CMmrfAptSmartCharV9& item = Prepare();
    auto& links = item.Plan()[0].routes[0].items[0].links;
    const apt_smart::TestCaseLink first = links.at(0);  // two sub-cases
    links.assign(92, first);
    item.CandidateGroups().clear();
    for (size_t l = 0; l < links.size(); ++l) {
        for (size_t k = 0; k < 2; ++k) {
            CandidateGroup group;
            group.paBiasIdx = static_cast<uint16_t>(l);
            group.subBandIdx = static_cast<uint8_t>(k);
            links[l].candidateGroupIdx[k] = static_cast<uint16_t>(item.CandidateGroups().size());
            item.CandidateGroups().push_back(group);
        }
    }
    quorsim::journal::Clear();
    EXPECT_EQ(Code([&] { item.GetPaBiasCwInfo(); }), 1002);  // 184 distinct blanks
    EXPECT_EQ(mmrf_testing::LinesWith("paBlank[] exceeds max size(182)"), 1u);
    EXPECT_TRUE(Journalled("QUOR_MMRf_EnGetPaBiasCw_V9_r").empty());
    // 182 of them are taken: the phone is asked (and refuses the blanks it lacks).
    links.resize(91);
    EXPECT_EQ(Code([&] { item.GetPaBiasCwInfo(); }), 4001);
    EXPECT_EQ(Journalled("QUOR_MMRf_EnGetPaBiasCw_V9_r"),
              std::vector<std::string>{"timeout=10000 rat=0 blanks=182"});
}

TEST_F(AptSmartCharTest, APhoneWithoutVerifyRowsHasNoCidToTest) {
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    MMTST_VERIFY_IDX_INFO_V9_T row{};
    std::memcpy(&row, profile.lists[0][1].data(), sizeof row);
    row.cidKind = 1;  // the only calibration CID becomes an RSE one
    profile.lists[0][1].resize(sizeof row);
    std::memcpy(profile.lists[0][1].data(), &row, sizeof row);
    quorsim::dynamic::SetProfile(Id(), profile);
    CMmrfAptSmartCharV9& item = Item();
    EXPECT_EQ(Code([&] { item.ParseCalibrationConfig(); }), 1002);
    EXPECT_TRUE(item.CidToVerifyIdx().empty());
    EXPECT_EQ(mmrf_testing::LinesWith("Max CID: 0"), 1u);
}

// Step 6: an address the phone's blank lacks refuses the candidate before anything is sent.
TEST_F(AptSmartCharTest, AnAddressNotInTheBlankRefusesTheCandidate) {
    // Candidate 2 of gear 3 names 0x999 in its third pair.
    std::string words;
    for (size_t j = 0; j < 5; ++j) {
        char item[32];
        std::snprintf(item, sizeof item, "%s0x%X,0x%X", j ? "," : "",
                      j == 2 ? 0x999 : Address(3, j), CandidateWord(3, 2, j));
        words += item;
    }
    UseCfg(Cfg("PA_Bias_Search_Range_G3_2 = " + words + "\n"));
    CMmrfAptSmartCharV9& item = Prepare();
    LinkGroups(item);
    item.GetPaBiasCwInfo();
    quorsim::journal::Clear();
    EXPECT_FALSE(item.SetPaBiasCwInfo(2, false));
    EXPECT_EQ(mmrf_testing::LinesWith("CW adress = 2457 invalid, please check Cfg's "
                                      "[PA_Bias_Search_Range_G3_2] value and retry"),
              1u);
    EXPECT_TRUE(Journalled("QUOR_MMRf_EnSetPaBiasCw_V9_r").empty());
    // Gear 7's two empty pairs meet its two empty slots; one empty pair does not.
    UseCfg(Cfg("PA_Bias_Search_Range_G7_1 = 0x171,1,0x172,2,0,0,0,0,0,0\n"));
    CMmrfAptSmartCharV9& other = Prepare();
    LinkGroups(other);
    other.GetPaBiasCwInfo();
    EXPECT_FALSE(other.SetPaBiasCwInfo(1, false));
    EXPECT_EQ(mmrf_testing::LinesWith("skipCount: 3; reqSkipCount: 4"), 1u);
}

TEST_F(AptSmartCharTest, PhoneRefusalsOfTheCodeWords) {
    CMmrfAptSmartCharV9& item = Prepare();
    LinkGroups(item);
    item.GetPaBiasCwInfo();
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.paCwSetErrorType = 3;
    etdpd::SetKnobs(Id(), knobs);
    EXPECT_EQ(Code([&] { item.SetPaBiasCwInfo(1, false); }), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("set_bias_error_report[0].error_type: 3"), 1u);
    // A blank the phone does not have: the read is refused.
    item.CandidateGroups()[0].paBiasIdx = 9;
    EXPECT_EQ(Code([&] { item.GetPaBiasCwInfo(); }), 4001);
}

TEST_F(AptSmartCharTest, ARefusedCodeWordCommandLogsItsResultAndFails4001) {
    for (const char* command : {"QUOR_MMRf_EnGetPaBiasCw_V9_r", "QUOR_MMRf_EnSetPaBiasCw_V9_r"}) {
        SCOPED_TRACE(command);
        TearDown();
        SetUp();
        CMmrfAptSmartCharV9& item = Prepare();
        LinkGroups(item);
        quorsim::failures::Inject({command, 1, 1, Id(), 7, "refused", 5011});
        mmrf_testing::g_lines.clear();
        const int32_t code = Code([&] {
            item.GetPaBiasCwInfo();
            item.SetPaBiasCwInfo(1, false);
        });
        EXPECT_EQ(code, 4001);
        EXPECT_EQ(mmrf_testing::LinesWith(std::string(command) + "(7) "), 1u);
    }
}

// Step 5: the INI write-back of the working records, the revert, and the V9r tuning data.
TEST_F(AptSmartCharTest, TuningDataToTheIniAndThePhone) {
    UsePurifyFlow();
    UseIni(Ini("LTE BAND1 CID0 BW0 TPC Tuning Data"));
    CMmrfAptSmartCharV9& item = Prepare();
    item.UpdateTuningDataFromCfg();
    ASSERT_EQ(Code([&] { item.SetTpcData(0); }), 0);
    TIniFile& ini = *handle_->GetIni();
    const char* section = "LTE BAND1 CID0 BW0 TPC Tuning Data";
    // The levels as the INI had them (8 sections: gears 8 and 9 none), the Prf of the CFG.
    EXPECT_EQ(ini.ReadString(section, "Pa control dc2dc level", ""),
              "0.9V,1.0V,1.1V,1.2V,1.3V,1.4V,1.5V,1.6V,0.0V,0.0V");
    EXPECT_EQ(ini.ReadString(section, "Pa control prf", ""),
              "1.09375,1.00000,2.00000,3.50000,4.00000,5.00000,6.00000,7.00000,0.00000,0.00000");
    EXPECT_EQ(ini.ReadString(section, "256QAM usage", ""), "0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(ini.ReadInteger(section, "Pa section number", 0), 8);
    // The texts are logged as they grow, gear by gear.
    EXPECT_EQ(mmrf_testing::LinesWith("gearIdx: 0, VPA: 0.9V,"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("gearIdx: 2, VPA: 0.9V,1.0V,1.1V,"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "gearIdx: 9, VPA: 0.9V,1.0V,1.1V,1.2V,1.3V,1.4V,1.5V,1.6V,0.0V,0.0V,"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("gearIdx: 0, prf: 1.09375,"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("gearIdx: 1, prf: 1.09375,1.00000,"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("gearIdx: 9, prf: 1.09375,1.00000,2.00000,3.50000,4.00000,"
                                      "5.00000,6.00000,7.00000,0.00000,0.00000,"),
              1u);
    // The phone holds CID 0's entry as the INI and CFG give it.
    const auto record = quorsim::mmrf_caldata::TuningRecord(Id(), 0, 0, 0);
    ASSERT_TRUE(record.has_value());
    MmrfTxTuningRecord held{};
    std::memcpy(&held, record->data(), sizeof held);
    EXPECT_EQ(held.band, 1);
    EXPECT_EQ(held.paSectionUsed, 8);
    EXPECT_EQ(held.dcdcLevel[0], 9);
    EXPECT_EQ(held.dcdcLevel[7], 16);
    EXPECT_EQ(held.prf[0], 35);
    EXPECT_EQ(held.prf[3], 112);
    EXPECT_EQ(held.paModeIndex[5], 2);
    EXPECT_EQ(held.subbandFrequencyKhz[2], 1952500u);
    EXPECT_EQ(held.paLevelIndex[1], 5);

    // A candidate's VPA goes into the working records; the revert brings the INI's back.
    item.SetSearchRound(1);
    apt_smart::VpaSearchGroup group;
    group.entries.push_back({0, 0, 3, 2, 0, 1});
    item.VpaSearchMap()[0x00020003] = group;
    item.UpdateTuningVpa(0, 3);
    EXPECT_EQ(item.Plan()[0].routes[0].items[0].working[0].gears[3].dc2dcLevel, 25);
    item.UpdateTuningVpa(0, 1);  // by priority, candidate 1 applies to every group
    item.VpaSearchMap()[0x00020003].lastRoundPass = 1;
    item.UpdateTuningVpa(0, 2);
    EXPECT_EQ(item.VpaSearchMap()[0x00020003].state, apt_smart::kExcluded);
    ASSERT_EQ(Code([&] { item.SetTpcData(1); }), 0);
    EXPECT_EQ(ini.ReadString(section, "Pa control prf", ""),
              "1.09375,2.00000,3.00000,4.00000,5.00000,6.00000,7.00000,8.00000,9.00000,10.00000");
    EXPECT_EQ(ini.ReadString(section, "Pa control dc2dc level", ""),
              "0.9V,1.0V,1.1V,1.2V,1.3V,1.4V,1.5V,1.6V,0.0V,0.0V");
    EXPECT_EQ(Code([&] { item.SetTpcData(2); }), 3000);
    // The band calibration reads the setting's band from the CFG's common section.
    EXPECT_EQ(item.UpdateCfgCommonBand(), E_INI_FILE_OK);
    EXPECT_EQ(handle_->GetCfg()->ReadInteger("LTE Common", "LTE_BAND", 0), 1);
    EXPECT_EQ(handle_->GetCfg()->ReadString("LTE Common", "LTE_DOMAIN_MODE", ""), "FDD");
    // NR's common section names n77's central frequency in its place.
    UseNrBand78();
    CMmrfAptSmartCharV9 nr(Handle(), Id(), 1, AptSearchFlags{true, false});
    EXPECT_EQ(nr.UpdateCfgCommonBand(), E_INI_FILE_OK);
    EXPECT_EQ(handle_->GetCfg()->ReadString("NR Common", "NR_n77_CENTRAL_FREQ(1KHz)", ""),
              "3600000");
    EXPECT_EQ(handle_->GetCfg()->ReadString("NR Common", "LTE_DOMAIN_MODE", "none"), "none");
}

TEST_F(AptSmartCharTest, StageOneRoundsSetTheGroupsVpa) {
    CMmrfAptSmartCharV9& item = Item();
    item.ParseCalibrationConfig();
    item.ParseTestConfig(1, "SetA", 0);
    item.PopulateValues(1, "SetA");
    apt_smart::VpaSearchGroup group;
    group.vpaMin = 10;
    group.vpaMax = 30;
    group.entries.push_back({0, 0, 4, 1, 0, 0});
    item.VpaSearchMap()[4] = group;
    const uint8_t expected[3] = {10, 30, 20};
    for (uint32_t round = 1; round <= 3; ++round) {
        item.SetSearchRound(round);
        item.UpdateTuningVpa(1, 1);
        EXPECT_EQ(item.Plan()[0].routes[0].items[0].working[0].gears[4].dc2dcLevel,
                  expected[round - 1])
            << round;
    }
}

// Step 5: 466 CIDs of tuning data go in two commands, 465 and 1; the phone holds all of them.
TEST_F(AptSmartCharTest, TuningDataInChunksOf465) {
    CMmrfAptSmartCharV9& item = Item();
    for (uint16_t cid = 0; cid < 466; ++cid) {
        MmrfTxTuningRecord entry{};
        entry.band = 1;
        entry.dcdcLevel[0] = static_cast<uint8_t>(cid % 50 + 1);
        item.TuningDataMap()[cid] = entry;
    }
    ASSERT_EQ(Code([&] { item.DownloadTuningDataToFlashV9r(); }), 0);
    EXPECT_EQ(Journalled("QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r"),
              (std::vector<std::string>{"timeout=10000 rat=0 trx=0 cids=465",
                                        "timeout=10000 rat=0 trx=0 cids=1"}));
    for (uint16_t cid : {0, 464, 465}) {
        const auto record = quorsim::mmrf_caldata::TuningRecord(Id(), 0, 0, cid);
        ASSERT_TRUE(record.has_value()) << cid;
        EXPECT_EQ((*record)[82], cid % 50 + 1) << cid;  // the DC-DC level of gear 0
    }
    // A refused chunk is 4003; the chunk before it stays on the phone.
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r";
    spec.handle = Id();
    spec.nthCall = 2;
    quorsim::failures::Inject(spec);
    EXPECT_EQ(Code([&] { item.DownloadTuningDataToFlashV9r(); }), 4003);
    quorsim::failures::Clear();
}

// Without a stage flag of its RAT the run asks the phone and the instrument nothing.
TEST_F(AptSmartCharTest, NoStageFlagRunsNothing) {
    CMmrfAptSmartCharV9& item = Item({false, false});
    ASSERT_EQ(Code([&] { item.ParseCalibrationConfig(); }), 0);
    quorsim::journal::Clear();
    EXPECT_EQ(Code([&] { item.StartCalibration(); }), 0);
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
    EXPECT_EQ(item.PaBiasResult(), 255);
    EXPECT_EQ(item.VpaResult(), 255);
}

// Every phone command of the configuration, code-word and tuning-data steps, failed on its own,
// ends them with a failure. The band information is a query whose refusal is an answer: the
// utility then takes the duplex mode from the band number.
TEST_F(AptSmartCharTest, EachFailedCallFailsTheSteps) {
    const auto run = [this]() -> int32_t {
        try {
            UsePurifyFlow();
            CMmrfAptSmartCharV9& item = Prepare();
            LinkGroups(item);
            item.GetPaBiasCwInfo();
            if (!item.SetPaBiasCwInfo(1, false)) {
                return -1;
            }
            item.UpdateTuningDataFromCfg();
            item.SetTpcData(0);
        } catch (const CQuorErrorStatus& e) {
            return e.GetCode();
        }
        return 0;
    };
    quorsim::journal::Clear();
    ASSERT_EQ(run(), 0);
    const auto calls =
        testing_support::JournalCalls(Id(), {"QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r",
                                             "QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"});
    ASSERT_GE(calls.size(), 4u);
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
