// The ET V5 PA-bias lab tuning's determination and report as values: which settings each
// determination mode chooses from records written here, the key order of the results store,
// and the lines of both report sections. Expected choices and texts follow from the records
// and limits written in each case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/lte_lab/lte_et_bias_v5_results.h"

namespace QUORCalibrationLibrary {
namespace {

namespace eb = et_bias_v5;

eb::BiasTestRecord Rec(uint32_t subband, double aclr, double current = 0.0, double evm = 0.0,
                       double sem = -20.0) {
    eb::BiasTestRecord r;
    r.subband = subband;
    r.aclr = aclr;
    r.current = current;
    r.evm = evm;
    r.semLower.fill(sem);
    r.semUpper.fill(sem);
    r.frequency = {19500, 0};
    r.powerDbm = {23.0f, 0.0f};
    r.bandwidthMhz = {5.0f, 0.0f};
    return r;
}

// One comp route (30 on band 1) whose settings hold the records given, in setting order.
eb::ResultStore OneRoute(const std::vector<std::vector<eb::BiasTestRecord>>& settings,
                         uint8_t mode = eb::kNormalPath) {
    eb::ResultStore store;
    auto& route = eb::CompRouteOf(store[eb::KeyOf(10, mode, 0)], 30);
    route.band = 1;
    for (size_t i = 0; i < settings.size(); ++i) {
        route.settings.push_back({static_cast<uint32_t>(i + 1), settings[i]});
    }
    return store;
}

std::vector<uint32_t> Chosen(const eb::BestStore& best, uint8_t mode = eb::kNormalPath) {
    std::vector<uint32_t> settings;
    const auto found = best.find(eb::KeyOf(10, mode, 0));
    if (found != best.end()) {
        for (const eb::BiasBestItem& item : found->second) {
            settings.push_back(item.settingIndex + 1);
        }
    }
    return settings;
}

eb::Limits Limits() {
    eb::Limits l;
    l.aclr = -40.0;
    l.sem = -10.0;
    l.evm = 3.0;
    l.current = 0.6;
    return l;
}

TEST(EtBiasV5Determination, ChoosesPerModeWithTiesAndLimitsStrict) {
    struct Case {
        const char* what;
        int mode;
        std::vector<std::vector<eb::BiasTestRecord>> settings;
        std::vector<uint32_t> chosen;
    };
    const std::vector<Case> cases = {
        {"mode 0 lowest worst ACLR", 0, {{Rec(0, -45.0), Rec(1, -38.2)}, {Rec(0, -41.5)}}, {2}},
        {"mode 0 equal worst values tie",
         0,
         {{Rec(0, -41.5)}, {Rec(0, -44), Rec(2, -41.5)}},
         {1, 2}},
        {"mode 1 nearest the limit", 1, {{Rec(0, -42.0)}, {Rec(0, -45.0)}}, {1}},
        {"mode 1 one sub-band over the limit drops it",
         1,
         {{Rec(0, -42.0), Rec(1, -39.9)}, {Rec(0, -45.0)}},
         {2}},
        {"mode 1 ACLR equal to the limit fails", 1, {{Rec(0, -40.0)}, {Rec(0, -41.0)}}, {2}},
        {"mode 2 lowest current", 2, {{Rec(0, -45, 0.61)}, {Rec(0, -45, 0.58)}}, {2}},
        {"mode 2 ACLR failing keeps a low current out",
         2,
         {{Rec(0, -45, 0.59)}, {Rec(0, -45, 0.30), Rec(1, -39.0, 0.30)}},
         {1}},
        {"mode 2 current equal to the limit fails",
         2,
         {{Rec(0, -45, 0.6)}, {Rec(0, -45, 0.59)}},
         {2}},
        {"mode 2 current equal to the limit fails alone",
         2,
         {{Rec(0, -45, 0.6)}, {Rec(0, -45, 0.65)}},
         {}},
        {"mode 2 ACLR equal to the limit fails despite the lower current",
         2,
         {{Rec(0, -40.0, 0.30)}, {Rec(0, -41.0, 0.50)}},
         {2}},
        {"mode 3 SEM equal to the limit passes",
         3,
         {{Rec(0, -45, 0.40, 2.0, -10.0)}, {Rec(0, -45, 0.50, 2.0, -20.0)}},
         {1}},
        {"mode 3 EVM equal to the limit fails",
         3,
         {{Rec(0, -45, 0.40, 3.0)}, {Rec(0, -45, 0.50, 2.0)}},
         {2}},
        {"mode 3 SEM over the limit fails",
         3,
         {{Rec(0, -45, 0.40, 2.0, -9.9)}, {Rec(0, -45, 0.50, 2.0)}},
         {2}},
        {"no qualifying setting", 1, {{Rec(0, -30.0)}}, {}},
        {"a setting without records is never chosen", 0, {{}, {Rec(0, -41.0)}}, {2}},
        {"an unknown mode chooses nothing", 4, {{Rec(0, -45.0)}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Chosen(eb::Determine(OneRoute(c.settings), c.mode, Limits())), c.chosen);
    }
}

TEST(EtBiasV5Determination, AreaThreeCountsOnlyForCca) {
    eb::BiasTestRecord overOnArea3 = Rec(0, -45, 0.40, 2.0);
    overOnArea3.semUpper[3] = 0.0;
    const std::vector<std::vector<eb::BiasTestRecord>> settings = {{overOnArea3},
                                                                   {Rec(0, -45, 0.50, 2.0)}};
    EXPECT_EQ(Chosen(eb::Determine(OneRoute(settings), 3, Limits())), std::vector<uint32_t>{1});
    EXPECT_EQ(Chosen(eb::Determine(OneRoute(settings, eb::kCcaPath), 3, Limits()), eb::kCcaPath),
              std::vector<uint32_t>{2});
}

TEST(EtBiasV5Determination, AComprouteWithoutChoiceLeavesTheOthersChoices) {
    eb::ResultStore store;
    auto& list = store[eb::KeyOf(10, eb::kNormalPath, 0)];
    for (const uint16_t route : {30, 31, 32}) {
        eb::CompRouteOf(list, route).band = 1;
    }
    list[0].settings = {{1, {Rec(0, -42.0)}}, {2, {Rec(0, -44.0)}}};
    list[1].settings = {{1, {Rec(0, -30.0)}}, {2, {Rec(0, -31.0)}}};  // never under -40
    list[2].settings = {{1, {Rec(0, -47.0)}}, {2, {Rec(0, -42.0)}}};
    const eb::BestStore best = eb::Determine(store, 1, Limits());
    const auto& items = best.at(eb::KeyOf(10, eb::kNormalPath, 0));
    ASSERT_EQ(items.size(), 2u);  // margin 2 on comp route 30 setting 1 and on 32 setting 2
    EXPECT_EQ(items[0].compRouteIndex, 0u);
    EXPECT_EQ(items[0].settingIndex, 0u);
    EXPECT_EQ(items[1].compRouteIndex, 2u);
    EXPECT_EQ(items[1].settingIndex, 1u);
    EXPECT_DOUBLE_EQ(items[0].aclrMetric, 2.0);
}

TEST(EtBiasV5Store, KeysOrderByLutModeThenRouteAndNeverCollide) {
    eb::ResultStore store;
    store[eb::KeyOf(256, eb::kNormalPath, 0)];
    store[eb::KeyOf(0, eb::kCcaPath, 0)];
    store[eb::KeyOf(5, eb::kNormalPath, 2)];
    store[eb::KeyOf(7, eb::kNormalPath, 0)];
    ASSERT_EQ(store.size(), 4u);
    std::vector<std::tuple<int, int, int>> order;
    for (const auto& [key, routes] : store) {
        order.emplace_back(key.lut, key.cca, key.feRoute);
    }
    const std::vector<std::tuple<int, int, int>> expected = {
        {0, 0, 7}, {0, 0, 256}, {0, 1, 0}, {2, 0, 5}};
    EXPECT_EQ(order, expected);
    auto& list = store[eb::KeyOf(7, eb::kNormalPath, 0)];
    eb::CompRouteOf(list, 40).band = 3;
    eb::CompRouteOf(list, 41);
    EXPECT_EQ(&eb::CompRouteOf(list, 40), &list[0]);
    EXPECT_EQ(list[0].band, 3);
    EXPECT_EQ(list.size(), 2u);
}

// FE route 10 with three normal settings and two CCA ones, with values the lines show.
eb::SettingTables Tables() {
    eb::PaBiasSettingTable t;
    t.feRoute = 10;
    t.band = 1;
    t.normal.lut0.vpaMax = 3.4f;
    t.normal.lut0.vpaMin = 1.6f;
    t.normal.lut0.vabMin.fill(2.2f);
    t.normal.lut0.gc.fill(0.125f);
    t.normal.lut2.vpaMax = 3.1f;
    t.normal.lut2.gc.fill(0.5f);
    t.cca.lut0.vpaMax = 3.7f;
    t.cca.lut0.gc.fill(1.25f);
    t.normalSettings = {{0x11, 0x12, 0x13, 0x14, 0x15},
                        {0x21, 0x22, 0x23, 0x24, 0x25},
                        {0x31, 0x32, 0x33, 0x34, 0x35}};
    t.ccaSettings = {{0xA1, 0, 0, 0, 0}, {0xB1, 0, 0, 0, 0}};
    return {{10, t}};
}

std::vector<std::string> Section(const std::vector<eb::ReportLine>& lines, bool summary) {
    std::vector<std::string> out;
    for (const eb::ReportLine& line : lines) {
        if (line.summary == summary) {
            out.push_back(line.text);
        }
    }
    return out;
}

TEST(EtBiasV5Report, MarksTheFirstRecordOfASettingAndCopiesTheBestToTheSummary) {
    eb::ResultStore store =
        OneRoute({{Rec(0, -41.0), Rec(3, -43.0)}, {Rec(1, -44.0)}, {}}, eb::kNormalPath);
    const eb::BestStore best = eb::Determine(store, 0, Limits());
    std::vector<eb::ReportLine> lines;
    ASSERT_FALSE(eb::ReportLines(store, best, Tables(), 0, Limits(), &lines));
    const std::vector<std::string> all = Section(lines, false);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].rfind(",10, LUT0, Path0, 1, 30, Setting1, 0, (19500 0), (23.000000 "
                           "0.000000), (5.000000 0.000000), 0x11, 0x12, 0x13, 0x14, 0x15, "
                           "3.400000, 1.600000, 2.200000, 0.125000, ",
                           0),
              0u)
        << all[0];
    EXPECT_NE(all[0].find("-41.000000, -,-, -, -, -, -, -, -, -,-, -, -,-, -"), std::string::npos)
        << all[0];
    EXPECT_NE(all[1].find(", 30, -, 3, "), std::string::npos) << all[1];
    EXPECT_NE(all[2].find(", Setting2, 1, "), std::string::npos) << all[2];
    EXPECT_NE(all[2].find("0x21, 0x22"), std::string::npos);
    EXPECT_EQ(all[3], ", 10, LUT0, Path0 , 1, 30, No subband info support");
    // Setting 2 (worst -44) is the best: its one line is in the summary as well.
    EXPECT_EQ(Section(lines, true), std::vector<std::string>{all[2]});
}

TEST(EtBiasV5Report, LineFormsOfModesTwoAndThree) {
    eb::BiasTestRecord r = Rec(2, -45.0, 0.55, 2.5, -12.0);
    r.semLower[3] = -11.0;
    for (const uint8_t mode : {eb::kNormalPath, eb::kCcaPath}) {
        eb::ResultStore store = OneRoute({{r}, {r}, {r}}, mode);
        if (mode == eb::kCcaPath) {
            store.begin()->second[0].settings.pop_back();
        }
        std::vector<eb::ReportLine> lines;
        ASSERT_FALSE(eb::ReportLines(store, {}, Tables(), 3, Limits(), &lines));
        const std::string line = Section(lines, false).at(0);
        if (mode == eb::kNormalPath) {
            EXPECT_NE(line.find(", Y, -12.000000, -12.000000, -12.000000, -12.000000, -12.000000, "
                                "-12.000000, -, -, Y, 2.500000, Y, 0.550000, Y"),
                      std::string::npos)
                << line;
        } else {
            EXPECT_NE(line.find("Path2"), std::string::npos);
            EXPECT_NE(line.find("0xA1, 0x0"), std::string::npos) << line;
            EXPECT_NE(line.find("-12.000000, -11.000000, -12.000000, Y, 2.500000"),
                      std::string::npos)
                << line;
        }
        EXPECT_EQ(Section(lines, true),
                  std::vector<std::string>{"No Result, 10, LUT0, Path" +
                                           std::to_string(static_cast<int>(mode))});
    }
    eb::ResultStore store = OneRoute({{r}, {r}, {r}});
    std::vector<eb::ReportLine> lines;
    ASSERT_FALSE(eb::ReportLines(store, {}, Tables(), 2, Limits(), &lines));
    EXPECT_NE(Section(lines, false).at(0).find(", Y,-, -, -, -, -, -, -, -,-, -, -,0.550000, Y"),
              std::string::npos);
    // Mode 1 judges the ACLR alone: its line ends as mode 0's does, after the ACLR verdict.
    lines.clear();
    ASSERT_FALSE(eb::ReportLines(store, {}, Tables(), 1, Limits(), &lines));
    const std::string modeOne = Section(lines, false).at(0);
    EXPECT_NE(modeOne.find("-45.000000, Y,-, -, -, -, -, -, -, -,-, -, -,-, -"), std::string::npos)
        << modeOne;
}

TEST(EtBiasV5Report, FaultsStopTheLinesThere) {
    const eb::BiasTestRecord r = Rec(0, -45.0);
    struct Case {
        const char* what;
        eb::ResultStore store;
        int mode;
        const char* message;
    };
    eb::ResultStore both = OneRoute({{r}, {r}, {r}});
    eb::BiasResultKey bothKey = eb::KeyOf(10, eb::kNormalPath, 2);
    bothKey.cca = 1;
    both[bothKey] = both.begin()->second;
    eb::ResultStore noTable;
    noTable[eb::KeyOf(11, eb::kNormalPath, 0)];
    eb::ResultStore pastSubbands = OneRoute({{r}, {Rec(8, -45.0)}, {r}});
    const std::vector<Case> cases = {
        {"a retry's extra setting", OneRoute({{r}, {r}, {r}, {r}}), 0,
         "Unexpected problem: the count of pa setting in result is not matching that in the CFG"},
        {"both modes in one key", both, 0,
         "Unexpected problem: Both support CA and Normal in the same feRoute result node(Result "
         "node should be by different mode/path )."},
        {"an FE route without its table", noTable, 0,
         "FE route(11) cannot find the PA bias setting table"},
        {"a sub-band index past 7", pastSubbands, 0,
         "Unexpected problem: Index will exceed the array"},
        {"an unknown mode", OneRoute({{r}, {r}, {r}}), 5, "Not support this determine mode(5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<eb::ReportLine> lines;
        const auto refused = eb::ReportLines(c.store, {}, Tables(), c.mode, Limits(), &lines);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code, 3000u);
        EXPECT_EQ(refused->message, c.message);
    }
    // The lines before the fault stay.
    std::vector<eb::ReportLine> lines;
    ASSERT_TRUE(eb::ReportLines(pastSubbands, {}, Tables(), 0, Limits(), &lines));
    EXPECT_EQ(Section(lines, false).size(), 1u);
}

TEST(EtBiasV5Report, HeaderCarriesTheFourLimits) {
    const std::string header = eb::ReportHeader(Limits());
    EXPECT_EQ(header.rfind(", FE Route, LUT, Path, Band, Comp Route, Setting, SubbandIdx,", 0), 0u);
    EXPECT_NE(header.find("ACLR,  Pass ACLR( < -40.000000), Lower Margin 0"), std::string::npos);
    EXPECT_NE(header.find("Pass SEM( < -10.000000), RMS, Pass EVM( < 3.000000), Current, Pass "
                          "Current( < 0.600000)"),
              std::string::npos);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
