// The ET V5 PA-bias lab tuning's rules as values: the phone's band info and the route maps, the
// setting tables read from the CFG text, the manual choice, the candidates of each setting
// number, the programming request and the gain-compression bytes. Every expected figure is
// read off the CFG text or the band info written here.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lab/lte_lab/lte_et_bias_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace {

namespace eb = et_bias_v5;

using Cfg = std::map<std::pair<std::string, std::string>, std::string>;

eb::ConfigText TextOf(const Cfg& cfg) {
    return
        [&cfg](const std::string& section, const std::string& key) -> std::optional<std::string> {
            auto it = cfg.find({section, key});
            if (it == cfg.end()) {
                return std::nullopt;
            }
            return it->second;
        };
}

uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Two band groups: band 1 with FE route 10 (normal and CCA) serving comp routes 100 and 101,
// band 3 with FE route 11 (normal only) serving 102.
eb::BandInfo TwoGroups() {
    eb::BandInfo info(2);
    info[0].band = 1;
    info[0].entries.push_back({10, {100, 101}, 2, 2});
    info[1].band = 3;
    info[1].entries.push_back({11, {102}, 2, 0});
    return info;
}

// Setting count 5; route 10 has 3 normal and 3 CCA settings, route 11 has 5 normal ones.
Cfg FiveSettings() {
    Cfg cfg;
    const std::string s = eb::kSettingSection;
    cfg[{s, "ET_LTE_FE_Route_PA_Bias_Sweep_Setting_Serial_Number_MAX"}] = "5";
    cfg[{s, "ET_LTE_FE_Route10_PA_bias_ADDR"}] = "0X3C,0X3D,0X3E,0X3F,0X40";
    cfg[{s, "ET_LTE_FE_Route11_PA_bias_ADDR"}] = "0X10,0X11,0X12,0X13,0X14";
    for (int n = 1; n <= 3; ++n) {
        cfg[{s, "ET_LTE_FE_Route10_PA_bias_sweep_setting" + std::to_string(n)}] =
            "0X" + std::to_string(n) + "1,0X" + std::to_string(n) + "2,0X" + std::to_string(n) +
            "3,0X" + std::to_string(n) + "4,0X" + std::to_string(n) + "5";
        cfg[{s, "ET_LTE_FE_Route10_PA_bias_sweep_CCA_setting" + std::to_string(n)}] =
            "0XC" + std::to_string(n) + ",0,0,0,0XFF";
    }
    for (int n = 1; n <= 5; ++n) {
        cfg[{s, "ET_LTE_FE_Route11_PA_bias_sweep_setting" + std::to_string(n)}] =
            "0X7" + std::to_string(n);
    }
    return cfg;
}

eb::SettingTables TablesOf(const eb::BandInfo& info, const Cfg& cfg, uint32_t count,
                           bool* ccaInUse = nullptr) {
    eb::SettingTables tables;
    bool cca = false;
    auto refusal = eb::ReadSettingTables(info, TextOf(cfg), count, &tables, &cca);
    EXPECT_FALSE(refusal.has_value()) << (refusal ? refusal->message : "");
    if (ccaInUse != nullptr) {
        *ccaInUse = cca;
    }
    return tables;
}

TEST(EtBiasV5Rules, BandInfoConfirmLayoutAndBoundedCounts) {
    const std::vector<uint8_t> bytes = eb::EncodeBandInfo(TwoGroups());
    ASSERT_EQ(bytes.size(), 2802u);
    EXPECT_EQ(U16(bytes, 0), 2);
    // Group 1 begins at 2 + 112; its first FE entry at +4; flags at +16 and +17.
    EXPECT_EQ(U16(bytes, 2 + 112), 3);
    EXPECT_EQ(U16(bytes, 2 + 112 + 2), 1);
    EXPECT_EQ(U16(bytes, 2 + 112 + 4), 11);
    EXPECT_EQ(U16(bytes, 2 + 112 + 4 + 2), 1);
    EXPECT_EQ(U16(bytes, 2 + 112 + 4 + 4), 102);
    EXPECT_EQ(bytes[2 + 112 + 4 + 16], 2);
    EXPECT_EQ(bytes[2 + 112 + 4 + 17], 0);
    EXPECT_EQ(U16(bytes, 2 + 4 + 4 + 2), 101);  // group 0, entry 0, comp route 1
    // A second FE entry of a group follows the first 18 bytes on; the group before is intact.
    eb::BandInfo longer = TwoGroups();
    longer[1].entries.push_back({12, {103, 104}, 2, 2});
    const std::vector<uint8_t> more = eb::EncodeBandInfo(longer);
    EXPECT_EQ(U16(more, 2 + 112 + 2), 2);
    EXPECT_EQ(U16(more, 2 + 112 + 4 + 18), 12);
    EXPECT_EQ(U16(more, 2 + 112 + 4 + 18 + 2), 2);
    EXPECT_EQ(U16(more, 2 + 112 + 4 + 18 + 4 + 2), 104);
    EXPECT_EQ(more[2 + 112 + 4 + 18 + 17], 2);
    EXPECT_EQ(std::vector<uint8_t>(more.begin(), more.begin() + 2 + 112),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2 + 112));

    const eb::BandInfo back = eb::DecodeBandInfo(bytes.data(), bytes.size());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].entries[0].compRoutes, (std::vector<uint16_t>{100, 101}));
    EXPECT_TRUE(back[0].entries[0].CcaSupported());
    EXPECT_FALSE(back[1].entries[0].CcaSupported());

    // Counts beyond the record's room are read as the room, never past it.
    std::vector<uint8_t> wild(2802, 0xFF);
    const eb::BandInfo bounded = eb::DecodeBandInfo(wild.data(), wild.size());
    ASSERT_EQ(bounded.size(), 25u);
    for (const eb::BandGroup& group : bounded) {
        ASSERT_EQ(group.entries.size(), 6u);
        EXPECT_EQ(group.entries[5].compRoutes.size(), 6u);
    }
    EXPECT_TRUE(eb::DecodeBandInfo(wild.data(), 100).empty());
}

TEST(EtBiasV5Rules, RouteMapsTakeTheCapabilityBandsAndTheFirstFeRoute) {
    eb::BandInfo info = TwoGroups();
    // FE route 12 also serves 100 (met later: 100 stays with 10); FE route 13 has no flag.
    info[1].entries.push_back({12, {100, 103}, 2, 0});
    info[1].entries.push_back({13, {104}, 0, 1});
    // The capability lists 100, 101 (band 1) and 102, 103 (band 3) normal, and 101 CCA only.
    auto normal = [](uint16_t c) -> std::optional<uint16_t> {
        if (c == 100 || c == 101)
            return uint16_t{1};
        if (c == 102 || c == 103)
            return uint16_t{3};
        return std::nullopt;
    };
    auto cca = [](uint16_t c) -> std::optional<uint16_t> {
        return c == 101 ? std::optional<uint16_t>(66) : std::nullopt;
    };
    const eb::RouteMaps maps = eb::BuildRouteMaps(info, normal, cca);

    ASSERT_EQ(maps.compRoutes.count(100), 1u);
    EXPECT_EQ(maps.compRoutes.at(100).feRoute, 10);
    EXPECT_TRUE(maps.compRoutes.at(100).normalSupported);
    EXPECT_TRUE(maps.compRoutes.at(100).ccaSupported);
    EXPECT_EQ(maps.compRoutes.at(102).feRoute, 11);
    EXPECT_FALSE(maps.compRoutes.at(102).ccaSupported);
    EXPECT_EQ(maps.compRoutes.count(104), 0u);
    EXPECT_EQ(maps.feRoutes.count(13), 0u);

    using L = std::vector<eb::CompRouteBand>;
    EXPECT_EQ(maps.feRoutes.at(10).normal, (L{{100, 1}, {101, 1}}));
    EXPECT_EQ(maps.feRoutes.at(10).cca, (L{{101, 66}}));
    EXPECT_EQ(maps.feRoutes.at(11).normal, (L{{102, 3}}));
    EXPECT_TRUE(maps.feRoutes.at(11).cca.empty());
    EXPECT_EQ(maps.feRoutes.at(12).normal, (L{{100, 1}, {103, 3}}));

    EXPECT_TRUE(eb::IsFeRouteModeSupported(info, 10, 2));
    EXPECT_FALSE(eb::IsFeRouteModeSupported(info, 11, 2));
    EXPECT_TRUE(eb::IsFeRouteModeSupported(info, 11, 0));
    EXPECT_FALSE(eb::IsFeRouteModeSupported(info, 13, 1));  // flag 1 is not the mode bit
    EXPECT_FALSE(eb::IsFeRouteModeSupported(info, 99, 0));
}

TEST(EtBiasV5Rules, RegisterValuesFromHexTokens) {
    const struct {
        const char* text;
        std::array<uint32_t, 5> values;
    } cases[] = {
        {"0X1F,0X2,3", {31, 2, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0}},
        {"0X3C,0X3D,0X3E,0X3F,0X40,0X41", {0x3C, 0x3D, 0x3E, 0x3F, 0x40}},
        {"0X12345", {0x2345, 0, 0, 0, 0}},      // kept to 16 bits
        {"0X1ABCDEF99", {0xCDEF, 0, 0, 0, 0}},  // 9 characters taken: 0X1ABCDEF
        {" 0X3C , 0x10", {0x3C, 0x10, 0, 0, 0}},
        {"0X,,0XZZ,0XFFFF", {0, 0, 0, 0xFFFF, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(eb::ParseRegisterValues(c.text), c.values);
    }
}

TEST(EtBiasV5Rules, SettingTablesFromTheCfgText) {
    bool ccaInUse = false;
    const eb::SettingTables tables = TablesOf(TwoGroups(), FiveSettings(), 5, &ccaInUse);
    EXPECT_TRUE(ccaInUse);
    ASSERT_EQ(tables.size(), 2u);
    const eb::PaBiasSettingTable& r10 = tables.at(10);
    EXPECT_EQ(r10.band, 1);
    ASSERT_EQ(r10.normalSettings.size(), 3u);
    ASSERT_EQ(r10.ccaSettings.size(), 3u);
    EXPECT_EQ(r10.normalSettings[1], (eb::RegisterSetting{0x21, 0x22, 0x23, 0x24, 0x25}));
    EXPECT_EQ(r10.ccaSettings[2], (eb::RegisterSetting{0xC3, 0, 0, 0, 0xFF}));
    EXPECT_EQ(r10.addresses, (std::array<uint32_t, 5>{0x3C, 0x3D, 0x3E, 0x3F, 0x40}));
    // Defaults where the CFG holds no key.
    EXPECT_FLOAT_EQ(r10.normal.lut0.gc[7], 0.125f);
    EXPECT_FLOAT_EQ(r10.cca.lut2.gc[0], 1.25f);
    EXPECT_FLOAT_EQ(r10.normal.lut2.vpaMax, 3.4f);
    EXPECT_FLOAT_EQ(r10.cca.lut0.vpaMin, 1.6f);
    EXPECT_FLOAT_EQ(r10.cca.lut0.vabMin[4], 2.2f);
    const eb::PaBiasSettingTable& r11 = tables.at(11);
    EXPECT_EQ(r11.band, 3);
    ASSERT_EQ(r11.normalSettings.size(), 5u);
    EXPECT_EQ(r11.normalSettings[3], (eb::RegisterSetting{0x74, 0, 0, 0, 0}));
    EXPECT_TRUE(r11.ccaSettings.empty());

    // Only a normal-only phone: nothing is CCA.
    eb::BandInfo normalOnly(1);
    normalOnly[0].band = 3;
    normalOnly[0].entries.push_back({11, {102}, 2, 0});
    TablesOf(normalOnly, FiveSettings(), 5, &ccaInUse);
    EXPECT_FALSE(ccaInUse);
}

TEST(EtBiasV5Rules, SettingListsEndAtTheFirstGapAndTheCount) {
    Cfg cfg;
    const std::string s = eb::kSettingSection;
    for (int n : {1, 2, 4}) {
        cfg[{s, "ET_LTE_FE_Route11_PA_bias_sweep_setting" + std::to_string(n)}] = "0X01";
    }
    eb::BandInfo info(1);
    info[0].band = 3;
    info[0].entries.push_back({11, {102}, 2, 0});
    EXPECT_EQ(TablesOf(info, cfg, 4).at(11).normalSettings.size(), 2u);
    EXPECT_EQ(TablesOf(info, cfg, 1).at(11).normalSettings.size(), 1u);
    // A route without any setting gets no table; a count of 0 reads none.
    EXPECT_TRUE(TablesOf(info, cfg, 0).empty());
    EXPECT_TRUE(TablesOf(info, Cfg{}, 5).empty());
}

TEST(EtBiasV5Rules, ACcaOnlyRouteReadsItsRegisterAddresses) {
    Cfg cfg;
    const std::string s = eb::kSettingSection;
    cfg[{s, "ET_LTE_FE_Route20_PA_bias_ADDR"}] = "0X51,0X52,0X53,0X54,0X55";
    cfg[{s, "ET_LTE_FE_Route20_PA_bias_sweep_CCA_setting1"}] = "0X09";
    eb::BandInfo info(1);
    info[0].band = 41;
    info[0].entries.push_back({20, {200}, 0, 2});
    const eb::SettingTables tables = TablesOf(info, cfg, 3);
    ASSERT_EQ(tables.count(20), 1u);
    EXPECT_EQ(tables.at(20).addresses, (std::array<uint32_t, 5>{0x51, 0x52, 0x53, 0x54, 0x55}));

    std::vector<uint8_t> request;
    ASSERT_FALSE(eb::EncodePaBiasRequest({{20, 2}}, tables, 1, &request).has_value());
    EXPECT_EQ(U16(request, 2 + 66), 0x51);  // pair 0 addresses register 0x51, not 0
    EXPECT_EQ(U16(request, 2 + 68), 0x09);
}

TEST(EtBiasV5Rules, ValuesTheRecordsCannotHoldAreRefused) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {eb::kGcSection, "ET_LTE_FE_Route10_Fixed_LUT0_GC", "0,0,8.0"},
        {eb::kGcSection, "ET_LTE_FE_Route10_Fixed_LUT2_CCA_GC", "-8.0625"},
        {eb::kVoltageSection, "ET_LTE_FE_Route10_Fixed_LUT2_VPAMAX", "-1"},
        {eb::kVoltageSection, "ET_LTE_FE_Route10_Fixed_LUT0_VABMIN_CCA", "2.2,7000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Cfg cfg = FiveSettings();
        cfg[{c.section, c.key}] = c.value;
        eb::SettingTables tables;
        auto refusal = eb::ReadSettingTables(TwoGroups(), TextOf(cfg), 5, &tables, nullptr);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->code, 1002u);
        EXPECT_EQ(refusal->message, std::string("Section:[") + c.section + "], Keyword:" + c.key +
                                        ", value:" + c.value);
    }
    // The extremes of the byte are accepted.
    Cfg cfg = FiveSettings();
    cfg[{eb::kGcSection, "ET_LTE_FE_Route10_Fixed_LUT0_GC"}] = "7.9375,-8.0";
    EXPECT_FLOAT_EQ(TablesOf(TwoGroups(), cfg, 5).at(10).normal.lut0.gc[1], -8.0f);
}

TEST(EtBiasV5Rules, ManualPairsAreCheckedAgainstThePhone) {
    const eb::BandInfo info = TwoGroups();
    eb::ManualChoice choice;

    auto r = eb::ChooseManualPairs({12, 15}, {0}, info, &choice);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->code, 1002u);
    EXPECT_EQ(r->message, "The count of route (2) and path (1) for manual mode are inconsistent");

    r = eb::ChooseManualPairs({10, 10}, {0, 1}, info, &choice);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->message,
              "No support the path type(1) in the [LTE_ET_Bias_Manual_Path].Tool "
              "only support path0 and path2");

    r = eb::ChooseManualPairs({11, 12}, {2, 0}, info, &choice);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->message, "It is manual mode. But tool cannot get the route and path info.");
    EXPECT_EQ(choice.skipped,
              (std::vector<std::string>{
                  "It is manual mode: Skip FeRoute(11), path(2), due to target not supportting.",
                  "It is manual mode: Skip FeRoute(12), path(0), due to target not supportting."}));
    EXPECT_TRUE(eb::ChooseManualPairs({}, {}, info, &choice).has_value());

    ASSERT_FALSE(eb::ChooseManualPairs({11, 11, 10}, {0, 2, 2}, info, &choice).has_value());
    EXPECT_EQ(choice.feRoutes, (std::vector<uint16_t>{11, 10}));
    EXPECT_EQ(choice.paths, (std::vector<uint8_t>{0, 2}));
    EXPECT_TRUE(choice.ccaInUse);
    EXPECT_EQ(choice.accepted, "route11 (path0) route10 (path2) ");
    EXPECT_EQ(choice.skipped.size(), 1u);

    ASSERT_FALSE(eb::ChooseManualPairs({11}, {0}, info, &choice).has_value());
    EXPECT_FALSE(choice.ccaInUse);
}

TEST(EtBiasV5Rules, SubbandIndicesAndDetermineMode) {
    EXPECT_EQ(eb::SubbandSwitches({1, 3, 9}),
              (std::array<bool, 8>{false, true, false, true, false, false, false, false}));
    EXPECT_EQ(eb::SubbandSwitches({0, 1, 2, 3, 4, 5, 6, 7}),
              (std::array<bool, 8>{true, true, true, true, true, true, true, true}));
    EXPECT_EQ(eb::SubbandSwitches({-1}), (std::array<bool, 8>{}));

    const struct {
        int mode;
        bool psu;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {-10, true, "Determine mode(-10) is not defined.(Tool supports the mode0~mode3)."},
        {4, true, "Determine mode(4) is not defined.(Tool supports the mode0~mode3)."},
        {2, false,
         "Determine mode(2) : please select the correct power supply for this determine mode."},
        {3, false,
         "Determine mode(3) : please select the correct power supply for this determine mode."},
        {0, false, nullptr},
        {1, false, nullptr},
        {3, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto r = eb::CheckDetermineMode(c.mode, c.psu);
        if (c.message == nullptr) {
            EXPECT_FALSE(r.has_value());
        } else {
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(r->code, 1002u);
            EXPECT_EQ(r->message, c.message);
        }
    }
}

TEST(EtBiasV5Rules, CandidatesOfEachSettingNumber) {
    const eb::BandInfo info = TwoGroups();
    const eb::SettingTables tables = TablesOf(info, FiveSettings(), 5);
    using C = std::vector<eb::Candidate>;
    const C both{{10, 0}, {10, 2}, {11, 0}};
    const C expected[] = {both, both, both, C{{11, 0}}, C{{11, 0}}, C{}};
    for (uint32_t n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        C candidates;
        ASSERT_FALSE(eb::BuildCandidates(info, tables, nullptr, n, &candidates).has_value());
        EXPECT_EQ(candidates, expected[n - 1]);
    }

    // Manual mode keeps the configured order.
    eb::ManualChoice manual;
    ASSERT_FALSE(eb::ChooseManualPairs({11, 10}, {0, 2}, info, &manual).has_value());
    C candidates;
    ASSERT_FALSE(eb::BuildCandidates(info, tables, &manual, 2, &candidates).has_value());
    EXPECT_EQ(candidates, (C{{11, 0}, {10, 2}}));
    ASSERT_FALSE(eb::BuildCandidates(info, tables, &manual, 4, &candidates).has_value());
    EXPECT_EQ(candidates, (C{{11, 0}}));

    // A route listed in two band groups is a candidate once.
    eb::BandInfo twice = info;
    twice[1].entries.push_back({10, {101}, 2, 0});
    ASSERT_FALSE(eb::BuildCandidates(twice, tables, nullptr, 1, &candidates).has_value());
    EXPECT_EQ(candidates, both);
}

TEST(EtBiasV5Rules, ACandidateWithoutItsSettingsIsRefused) {
    eb::BandInfo info = TwoGroups();
    Cfg cfg = FiveSettings();
    // Route 11 now flagged for CCA too, with no CCA setting in the CFG.
    info[1].entries[0].ccaFlags = 2;
    eb::SettingTables tables = TablesOf(info, cfg, 5);
    std::vector<eb::Candidate> candidates;
    auto r = eb::BuildCandidates(info, tables, nullptr, 1, &candidates);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->code, 1002u);
    EXPECT_EQ(r->message,
              "FE route(11)-CCA Mode,  it cannot find the PA bias setting table in "
              "the [LTE ET PA Bias Settings]");

    // A flagged route with no table at all.
    info = TwoGroups();
    info[1].entries.push_back({14, {104}, 2, 0});
    tables = TablesOf(info, cfg, 5);
    r = eb::BuildCandidates(info, tables, nullptr, 1, &candidates);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(
        r->message,
        "FE route(14) cannot find the PA bias setting table in the [LTE ET PA Bias Settings]");

    // Normal mode of a route with CCA settings only.
    cfg = Cfg{};
    cfg[{eb::kSettingSection, "ET_LTE_FE_Route10_PA_bias_sweep_CCA_setting1"}] = "0X01";
    info = TwoGroups();
    info.pop_back();
    tables = TablesOf(info, cfg, 5);
    r = eb::BuildCandidates(info, tables, nullptr, 1, &candidates);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->message,
              "FE route(10)-Normal Mode,  it cannot find the PA bias setting table in "
              "the [LTE ET PA Bias Settings]");
}

TEST(EtBiasV5Rules, MoreCandidatesThanTheListHoldsAreRefused) {
    eb::BandInfo info(1);
    Cfg cfg;
    for (uint16_t route = 1; route <= 101; ++route) {
        if (info.back().entries.size() == 6) {
            info.emplace_back();
        }
        info.back().entries.push_back({route, {route}, 2, 0});
        cfg[{eb::kSettingSection,
             "ET_LTE_FE_Route" + std::to_string(route) + "_PA_bias_sweep_setting1"}] = "0X01";
    }
    const eb::SettingTables tables = TablesOf(info, cfg, 1);
    std::vector<eb::Candidate> candidates;
    auto r = eb::BuildCandidates(info, tables, nullptr, 1, &candidates);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->code, 3000u);

    info.back().entries.pop_back();  // 100 fit
    ASSERT_FALSE(eb::BuildCandidates(info, tables, nullptr, 1, &candidates).has_value());
    EXPECT_EQ(candidates.size(), 100u);
}

TEST(EtBiasV5Rules, ProgrammingRequestOfASetting) {
    Cfg cfg = FiveSettings();
    cfg[{eb::kVoltageSection, "ET_LTE_FE_Route10_Fixed_LUT0_VPAMAX_CCA"}] = "3.7";
    cfg[{eb::kVoltageSection, "ET_LTE_FE_Route10_Fixed_LUT2_VPAMAX_CCA"}] = "3.1";
    cfg[{eb::kVoltageSection, "ET_LTE_FE_Route10_Fixed_LUT2_VPAMIN_CCA"}] = "0.94";
    cfg[{eb::kVoltageSection, "ET_LTE_FE_Route10_Fixed_LUT2_VABMIN_CCA"}] = "1.25,2.44";
    const eb::SettingTables tables = TablesOf(TwoGroups(), cfg, 5);
    const std::vector<eb::Candidate> candidates{{10, 0}, {10, 2}, {11, 0}};
    std::vector<uint8_t> rq;
    ASSERT_FALSE(eb::EncodePaBiasRequest(candidates, tables, 2, &rq).has_value());
    ASSERT_EQ(rq.size(), 53002u);
    EXPECT_EQ(U16(rq, 0), 3);

    // Entry 0: route 10 normal, the defaults 2.2 / 3.4 / 1.6 V on every LUT.
    size_t e = 2;
    EXPECT_EQ(U16(rq, e), 10);
    EXPECT_EQ(U16(rq, e + 2), 0);
    EXPECT_EQ(U16(rq, e + 4), 15);
    for (int s = 0; s < 8; ++s) {
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(U16(rq, e + 6 + 6 * s + 2 * l), 22);
        }
    }
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(U16(rq, e + 54 + 2 * l), 34);
        EXPECT_EQ(U16(rq, e + 60 + 2 * l), 16);
    }
    const uint16_t addr10[] = {0x3C, 0x3D, 0x3E, 0x3F, 0x40};
    const uint16_t setting2[] = {0x21, 0x22, 0x23, 0x24, 0x25};
    for (int p = 0; p < 10; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(U16(rq, e + 66 + 4 * p), addr10[p % 5]);
        EXPECT_EQ(U16(rq, e + 68 + 4 * p), setting2[p % 5]);
    }

    // Entry 1: route 10 CCA with its CCA voltages (LUTs 0 and 1 from LUT0, LUT 2 its own).
    e = 2 + 106;
    EXPECT_EQ(U16(rq, e), 10);
    EXPECT_EQ(U16(rq, e + 2), 2);
    EXPECT_EQ(U16(rq, e + 54), 37);
    EXPECT_EQ(U16(rq, e + 56), 37);
    EXPECT_EQ(U16(rq, e + 58), 31);
    EXPECT_EQ(U16(rq, e + 60), 16);
    EXPECT_EQ(U16(rq, e + 64), 9);              // trunc(9.4 + 0.5)
    EXPECT_EQ(U16(rq, e + 6 + 2 * 2), 13);      // subband 0, LUT 2: trunc(12.5 + 0.5)
    EXPECT_EQ(U16(rq, e + 6 + 6 + 2 * 2), 24);  // subband 1, LUT 2: trunc(24.4 + 0.5)
    EXPECT_EQ(U16(rq, e + 6 + 12 + 2 * 2), 0);  // the list is shorter: 0
    EXPECT_EQ(U16(rq, e + 6 + 6 + 2 * 1), 22);
    EXPECT_EQ(U16(rq, e + 68), 0xC2);
    EXPECT_EQ(U16(rq, e + 68 + 4 * 4), 0xFF);
    EXPECT_EQ(U16(rq, e + 68 + 4 * 9), 0xFF);

    // Entry 2: route 11 with its own addresses; nothing after the last entry.
    e = 2 + 2 * 106;
    EXPECT_EQ(U16(rq, e), 11);
    EXPECT_EQ(U16(rq, e + 66 + 4 * 7), 0x12);
    EXPECT_EQ(U16(rq, e + 68 + 4 * 5), 0x72);
    for (size_t i = 2 + 3 * 106; i < rq.size(); ++i) {
        ASSERT_EQ(rq[i], 0) << i;
    }

    // A candidate without a table, or beyond its list, is refused.
    EXPECT_EQ(eb::EncodePaBiasRequest({{99, 0}}, tables, 1, &rq)->code, 1002u);
    EXPECT_EQ(eb::EncodePaBiasRequest({{10, 0}}, tables, 4, &rq)->code, 1002u);
}

TEST(EtBiasV5Rules, GainCompressionBytesTruncateTowardZero) {
    Cfg cfg = FiveSettings();
    cfg[{eb::kGcSection, "ET_LTE_FE_Route10_Fixed_LUT0_GC"}] = "0.125,-0.1,1.25,-7.99,7.9375";
    cfg[{eb::kGcSection, "ET_LTE_FE_Route10_Fixed_LUT2_GC"}] = "0.5";
    cfg[{eb::kGcSection, "ET_LTE_FE_Route10_Fixed_LUT2_CCA_GC"}] = "-2";
    const eb::SettingTables tables = TablesOf(TwoGroups(), cfg, 5);
    const auto normal = eb::GainCompBytes(tables.at(10), 0);
    const int lut0[] = {2, -1, 20, -127, 127, 0, 0, 0};
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(normal[3 * s], lut0[s]);
        EXPECT_EQ(normal[3 * s + 1], lut0[s]);
    }
    EXPECT_EQ(normal[2], 8);
    EXPECT_EQ(normal[5], 0);
    const auto cca = eb::GainCompBytes(tables.at(10), 2);
    EXPECT_EQ(cca[0], 20);  // the CCA default 1.25 dB
    EXPECT_EQ(cca[22], 20);
    EXPECT_EQ(cca[2], -32);
    EXPECT_EQ(cca[5], 0);
}

TEST(EtBiasV5Rules, EtKChunksOf74WithTheLastFlag) {
    using Ch = std::vector<std::tuple<size_t, size_t, bool>>;
    auto plan = [](size_t n) {
        Ch out;
        for (const eb::Chunk& c : eb::PlanChunks(n)) {
            out.emplace_back(c.first, c.count, c.last);
        }
        return out;
    };
    EXPECT_EQ(plan(75), (Ch{{0, 74, false}, {74, 1, true}}));
    EXPECT_EQ(plan(74), (Ch{{0, 74, true}}));
    EXPECT_EQ(plan(3), (Ch{{0, 3, true}}));
    EXPECT_EQ(plan(149), (Ch{{0, 74, false}, {74, 74, false}, {148, 1, true}}));
    EXPECT_TRUE(plan(0).empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
