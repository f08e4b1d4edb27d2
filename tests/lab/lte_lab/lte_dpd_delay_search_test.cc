// The LTE DPD path-delay searches on the bench: the phone holds a true TR per band, route,
// path, sub-band and value; the INI file starts with wrong ones. The settings the phone was
// given are compared with the INI text, the start time-out with the configured counts, and
// the values written back with the phone's truth; the failures (a value outside the window, a
// result for another route, every failed call, a bad configuration) leave the INI untouched.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "items/lte/lte_dpd_v2_class.h"
#include "items/lte/lte_linearisation_test_support.h"
#include "lab/lte_lab/dpd_delay_test_support.h"
#include "lab/lte_lab/lte_dpd_delay_search.h"
#include "quorsim/dpd_delay.h"
#include "quorsim/lte_dpd.h"

namespace QUORCalibrationLibrary {
namespace {

namespace dd = quorsim::dpd_delay;
using dpd_delay_testing::FieldsOn;
using dpd_delay_testing::LinesWith;

// A searched route: its band, route number, position in the band's list and path.
struct Route {
    uint16_t band;
    uint16_t route;
    uint32_t position;
    uint16_t path;
};

// The INI file's starting values of a route, deliberately not the phone's: TR 90 + s + k
// (outside the window), frequencies 100·band + 10·route + s.
int StartTr(const Route& r, int s, int k) {
    return 90 + s + k + r.route;
}
int Frequency(const Route& r, int s) {
    return 100 * r.band + 10 * r.route + s + r.path;
}

std::string IniOf(const std::vector<Route>& routes) {
    std::string ini;
    for (const Route& r : routes) {
        ini += "[" + CLteDpdV2Class::TpcSectionName(r.band, r.position, r.path) +
               "]\nTx compensation pa gain frequency(100KHz) = ";
        for (int s = 0; s < 15; ++s) {
            ini += (s ? "," : "") + std::to_string(Frequency(r, s));
        }
        ini += "\n[" + CLteDpdV2Class::DpdSectionName(r.band, r.position, r.path) + "]\n";
        for (int s = 0; s < 15; ++s) {
            ini += "Tr Val subband " + std::to_string(s) + " = ";
            for (int k = 0; k < 6; ++k) {
                ini += (k ? "," : "") + std::to_string(StartTr(r, s, k));
            }
            ini += "\n";
        }
    }
    return ini;
}

class LteDelaySearchTest : public lte_testing::LteLinearisationTest {
  protected:
    template <typename Item>
    uint32_t RunDelay() {
        Item item(Handle(), id_);
        const uint32_t result = item.RunCalibration(true);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    std::string IniPath() { return folder_.File("initial.ini"); }
    // The INI file as saved on disk.
    std::string Saved(const std::string& section, const std::string& key) {
        TIniFile file(IniPath().c_str());
        EXPECT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
        return file.ReadString(section.c_str(), key.c_str(), "<none>");
    }
    static std::string TruthText(int handle, const Route& r, int s) {
        std::string text;
        for (int k = 0; k < 6; ++k) {
            text += (k ? "," : "") + std::to_string(dd::TrueTr(handle, kDpdDelayRatLte, r.band,
                                                               r.route, r.path, s, k));
        }
        return text;
    }
    void ExpectWrittenTruth(const std::vector<Route>& routes) {
        for (const Route& r : routes) {
            const std::string section = CLteDpdV2Class::DpdSectionName(r.band, r.position, r.path);
            SCOPED_TRACE(section);
            for (int s = 0; s < 15; ++s) {
                EXPECT_EQ(Saved(section, "Tr Val subband " + std::to_string(s)),
                          TruthText(Id(), r, s))
                    << s;
            }
        }
    }
    // The setting records the phone holds, decoded from their bytes.
    std::vector<LteDpdDelayRouteSetting> Held() {
        std::vector<LteDpdDelayRouteSetting> records;
        for (const std::vector<uint8_t>& bytes : dd::HeldSettings(Id(), kDpdDelayRatLte)) {
            EXPECT_EQ(bytes.size(), 216u);
            LteDpdDelayRouteSetting record{};
            std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
            records.push_back(record);
        }
        return records;
    }
    std::vector<std::string> FieldsOf(const char* function) { return FieldsOn(Id(), function); }
};

// The second generation: bands 1 and 3, two Tx type-1 routes each; band 1's first route is in
// the second carrier-aggregation table too, so it has a filter path.
class LteDelayV2Test : public LteDelaySearchTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        dpd_delay_testing::ConnectInstrument(Id());
        SetGeneration(2);
        PutU16(576 + 0, 1);
        PutU16(576 + 2, 3);
        SetBandMap(kLteBandMapSupport, {0, 1});
        PutRow(704, 36, 1, {10, 11});
        PutRow(704 + 132, 36, 3, {20, 21});
        PutRow(19744, 36, 1, {10});
        UseCfg("[LTE DPD Delay Search]\nLTE_DPD_BAND = 1,3\n");
        UseIni(IniOf(kRoutes));
    }
    uint32_t Run() { return RunDelay<CLteDpdDelaySearchV2Class>(); }

    // In search order: band by band, route by route, path by path.
    const std::vector<Route> kRoutes = {
        {1, 10, 0, 0}, {1, 10, 0, 1}, {1, 11, 1, 0}, {3, 20, 0, 0}, {3, 21, 1, 0}};
};

TEST_F(LteDelayV2Test, ThePhoneGetsTheIniValuesAndTheFoundValuesReplaceThemInTheSavedFile) {
    OnANoisyAndALossyBench({0, 1}, [&] {
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        // The settings: one command with every route, each record the INI file's text.
        EXPECT_EQ(FieldsOf("QUOR_MMRf_SetDpdPathDelaySearchSettingV2_r"),
                  std::vector<std::string>{"timeout=100000 rat=48 count=5"});
        const std::vector<LteDpdDelayRouteSetting> held = Held();
        ASSERT_EQ(held.size(), kRoutes.size());
        for (size_t i = 0; i < kRoutes.size(); ++i) {
            const Route& r = kRoutes[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(held[i].band, r.band);
            EXPECT_EQ(held[i].route, r.route);
            EXPECT_EQ(held[i].path, r.path);
            for (int s = 0; s < 15; ++s) {
                EXPECT_EQ(held[i].frequency[s], Frequency(r, s));
                for (int k = 0; k < 6; ++k) {
                    EXPECT_EQ(held[i].trValue[s][k], StartTr(r, s, k));
                }
            }
        }
        // (5 routes + 2 bands + 1) units of 20 s at test time 1.
        EXPECT_EQ(FieldsOf("QUOR_MMRf_StartDpdPathDelaySearchV2_r"),
                  std::vector<std::string>{"timeout=160000 rat=48 testTime=1 bands=1,3"});
        EXPECT_EQ(LinesWith("Set timeout = 160(s)").size(), 1u);
        EXPECT_EQ(FieldsOf("QUOR_MMRf_GetDpdPathDelaySearchResultV2_r"),
                  std::vector<std::string>{"timeout=100000 rat=48 count=5"});
        ExpectWrittenTruth(kRoutes);
        EXPECT_NE(Saved("LTE BAND1 FILTER DPD", "Tr Val subband 14"), "<none>");
    });
}

TEST_F(LteDelayV2Test, AValueOutsideTheWindowFailsAfterEveryValueIsLoggedAndTheIniStays) {
    dd::SetTrueTr(Id(), kDpdDelayRatLte, 3, 21, 0, 7, 2, 80);
    dd::SetTrueTr(Id(), kDpdDelayRatLte, 1, 10, 1, 0, 0, 79);
    const std::string before = testing_support::ReadFile(IniPath());
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_EQ(LinesWith("CLteDpdDelaySearchV2Class::CheckDpdDelaySearchResult() Band(").size(),
              5u * 90u + 2u);
    const auto failed = LinesWith(" Check failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("Band(3) Route( 21) Path(0) TR[7][2]:( 80)"), std::string::npos);
    const auto warned = LinesWith(" Check warned");
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_NE(warned[0].find("Band(1) Route( 10) Path(1) TR[0][0]:( 79)"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFile(IniPath()), before);
}

TEST_F(LteDelayV2Test, AResultThatAnswersAnotherRouteOrNothingFailsBeforeAnyWrite) {
    for (const dd::ResultFault fault :
         {dd::ResultFault::kWrongRoute, dd::ResultFault::kMissingRecords}) {
        SCOPED_TRACE(static_cast<int>(fault));
        TearDown();
        SetUp();
        dd::SetResultFault(Id(), fault);
        const std::string before = testing_support::ReadFile(IniPath());
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4005);
        EXPECT_EQ(testing_support::ReadFile(IniPath()), before);
    }
}

TEST_F(LteDelayV2Test, EveryFailedCallFailsTheRunAndTheCommandsFailWithTheirOwnCodes) {
    // The sync mark and the unlock are the driver's; their refusal is no failure of the item.
    ExpectEachCallFailsTheRun([&] { return Run(); }, [&] { return code_; }, 3, {},
                              {"VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r"});
    const std::tuple<const char*, int32_t> commands[] = {
        {"QUOR_MMRf_SetDpdPathDelaySearchSettingV2_r", 4001},
        {"QUOR_MMRf_StartDpdPathDelaySearchV2_r", 4005},
        {"QUOR_MMRf_GetDpdPathDelaySearchResultV2_r", 4001}};
    for (const auto& [command, code] : commands) {
        SCOPED_TRACE(command);
        TearDown();
        SetUp();
        const std::string before = testing_support::ReadFile(IniPath());
        quorsim::failures::Inject({command, 1, 1, Id(), 7, "refused"});
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, code);
        EXPECT_EQ(LinesWith(std::string(command) + " (7) refused").size(), 1u);
        EXPECT_EQ(testing_support::ReadFile(IniPath()), before);
    }
}

TEST_F(LteDelayV2Test, TheWriteSwitchTheTestTimeAndTheBandListAreRead) {
    // Test time 3: units of 48 s; band 2 is not the phone's and adds no route but counts.
    UseCfg(
        "[LTE DPD Delay Search]\nLTE_DPD_BAND = 2,1\nLTE_DPD_Test_Time = 3\n"
        "LTE_DPD_Write_Results_To_INI = 0\n");
    const std::string before = testing_support::ReadFile(IniPath());
    ASSERT_EQ(Run(), 0u) << detail_;
    EXPECT_EQ(FieldsOf("QUOR_MMRf_StartDpdPathDelaySearchV2_r"),
              std::vector<std::string>{"timeout=288000 rat=48 testTime=3 bands=2,1"});
    EXPECT_EQ(FieldsOf("QUOR_MMRf_GetDpdPathDelaySearchResultV2_r"),
              std::vector<std::string>{"timeout=100000 rat=48 count=3"});
    EXPECT_EQ(LinesWith("User does not want to update ini file.").size(), 1u);
    EXPECT_EQ(testing_support::ReadFile(IniPath()), before);

    // A band number that does not fit the byte it travels in is refused, naming the key.
    UseCfg("[LTE DPD Delay Search]\nLTE_DPD_BAND = 1,259\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_NE(std::string(detail_).find("Section:[LTE DPD Delay Search], Keyword:LTE_DPD_BAND"),
              std::string::npos);
}

TEST_F(LteDelayV2Test, ARepeatedTryStartsFromTheConfigurationAgain) {
    // The first try's check fails; the second try finds the values within the window.
    UseCfg(
        "[LTE DPD Delay Search]\nLTE_DPD_BAND = 1,3\n"
        "[ShareLibrary Settings]\nCalibration Retry Count = 1\n");
    quorsim::failures::Inject({"QUOR_MMRf_GetDpdPathDelaySearchResultV2_r", 1, 1, Id(), 7, "x"});
    ASSERT_EQ(Run(), 0u) << detail_;
    const auto settings = FieldsOf("QUOR_MMRf_SetDpdPathDelaySearchSettingV2_r");
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[1], "timeout=100000 rat=48 count=5");
    EXPECT_EQ(FieldsOf("QUOR_MMRf_StartDpdPathDelaySearchV2_r").back(),
              "timeout=160000 rat=48 testTime=1 bands=1,3");
    ExpectWrittenTruth(kRoutes);
}

TEST_F(LteDelayV2Test, MoreRoutesThanOneSettingsCommandCarriesAreRefused) {
    // 40 routes on each of 6 bands: 240 routes, more than the 210 one command carries.
    for (uint16_t i = 0; i < 6; ++i) {
        PutU16(576 + 2 * i, static_cast<uint16_t>(i + 1));
        std::vector<uint16_t> routes;
        for (uint16_t r = 0; r < 40; ++r) {
            routes.push_back(static_cast<uint16_t>(10 + r));
        }
        PutRow(704 + 132 * i, 36, static_cast<uint16_t>(i + 1), routes);
    }
    std::memset(Area() + 19744, 0, 132);
    SetBandMap(kLteBandMapSupport, {0, 1, 2, 3, 4, 5});
    UseCfg("[LTE DPD Delay Search]\nLTE_DPD_BAND = 1,2,3,4,5,6\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPathDelaySearchSettingV2_r"), 0u);
}

// The third generation: 7 bands of 30 routes, every route plain and filter: 420 routes.
class LteDelayV3Test : public LteDelaySearchTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        dpd_delay_testing::ConnectInstrument(Id());
        SetGeneration(3);
        // Route numbers are the phone's own: band i + 1 has routes 10 + 30 i to 39 + 30 i.
        for (uint16_t i = 0; i < 7; ++i) {
            std::vector<uint16_t> routes;
            for (uint16_t r = 0; r < 30; ++r) {
                routes.push_back(static_cast<uint16_t>(10 + 30 * i + r));
            }
            PutU16(2 * i, static_cast<uint16_t>(i + 1));
            PutRow(128 + 516 * i, 100, static_cast<uint16_t>(i + 1), routes);
            PutRow(41728 + 132 * i, 36, static_cast<uint16_t>(i + 1), routes);
        }
        SetBandMap(kLteBandMapSupport, {0, 1, 2, 3, 4, 5, 6});
        UseCfg(
            "[LTE DPD Delay Search]\nLTE_DPD_Delay_Band = 1,2,3,4,5,6,7,66\n"
            "LTE_DPD_Delay_Test_Time = 2\nLTE_DPD_Delay_CA_Bandwidth = 3,4,5\n");
    }
    uint32_t Run() { return RunDelay<CLteDpdDelaySearchV3Class>(); }
};

TEST_F(LteDelayV3Test, FourHundredTwentyRoutesGoInChunksOf210AndComeBackIn260And160) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(FieldsOf("QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r"),
              (std::vector<std::string>{"timeout=100000 rat=48 count=210",
                                        "timeout=100000 rat=48 count=210"}));
    EXPECT_EQ(LinesWith("Error: route_num (0) < 0").size(), 1u);
    // Test time 2: 600 s, whatever the number of routes.
    EXPECT_EQ(FieldsOf("QUOR_MMRf_StartDpdPathDelaySearchV3_r"),
              std::vector<std::string>{"timeout=600000 rat=48 testTime=2 bands=1,2,3,4,5,6,7 "
                                       "ca=3,4,5,0,0,0,0,0,0,0"});
    EXPECT_EQ(FieldsOf("QUOR_MMRf_GetDpdPathDelaySearchResultV3_r"),
              (std::vector<std::string>{"timeout=100000 rat=48 count=260",
                                        "timeout=100000 rat=48 count=160"}));
    const std::vector<LteDpdDelayRouteSetting> held = Held();
    ASSERT_EQ(held.size(), 420u);
    // 60 elements a band: the 210th is band 4's fifteenth route, filter path.
    EXPECT_EQ(held[209].band, 4);
    EXPECT_EQ(held[209].route, 114);
    EXPECT_EQ(held[209].path, 1);
    // Every route's values are the phone's, written in its band's sections.
    ExpectWrittenTruth({{1, 10, 0, 0}, {1, 10, 0, 1}, {4, 114, 14, 1}, {7, 219, 29, 0}});
}

TEST_F(LteDelayV3Test, TheDefaultsSearchBandOneForFiveMinutesAndATestTimeOfZeroIsRefused) {
    UseCfg("[LTE DPD Delay Search]\n");
    ASSERT_EQ(Run(), 0u) << detail_;
    EXPECT_EQ(FieldsOf("QUOR_MMRf_StartDpdPathDelaySearchV3_r"),
              std::vector<std::string>{"timeout=300000 rat=48 testTime=1 bands=1 "
                                       "ca=1,1,1,1,1,1,1,1,1,1"});
    EXPECT_EQ(LinesWith("Set timeout = 300(s)").size(), 1u);
    // Band 1's 30 routes, plain and filter.
    EXPECT_EQ(FieldsOf("QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r"),
              std::vector<std::string>{"timeout=100000 rat=48 count=60"});

    UseCfg("[LTE DPD Delay Search]\nLTE_DPD_Delay_Test_Time = 0\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_NE(std::string(detail_).find("Keyword:LTE_DPD_Delay_Test_Time, value:0"),
              std::string::npos);
}

// A route in both carrier-aggregation tables takes its CCA filter path whatever its number:
// routes 49 and 60 alike are searched on paths 0 to 3.
TEST_F(LteDelayV3Test, ARouteInBothCaTablesTakesItsCcaFilterPathAtAnyNumber) {
    for (const auto& [route, paths] :
         {std::pair<uint16_t, std::vector<int>>{49, {0, 1, 2, 3}}, {60, {0, 1, 2, 3}}}) {
        SCOPED_TRACE(route);
        std::memset(Area() + 128, 0, 7 * 516);
        std::memset(Area() + 41728, 0, 7 * 132);
        std::memset(Area() + 38428, 0, 7 * 132);
        PutRow(128, 100, 1, {route});
        PutRow(41728, 36, 1, {route});
        PutRow(38428, 36, 1, {route});
        UseCfg("[LTE DPD Delay Search]\nLTE_DPD_Delay_Band = 1\n");
        ASSERT_EQ(Run(), 0u) << detail_;
        std::vector<int> held;
        for (const LteDpdDelayRouteSetting& record : Held()) {
            EXPECT_EQ(record.route, route);
            held.push_back(record.path);
        }
        EXPECT_EQ(held, paths);
        ExpectWrittenTruth({{1, route, 0, static_cast<uint16_t>(paths.back())}});
    }
}

// Without any route the settings and the results each run their one pass on a count of 0:
// no settings and no result request, the count line from each, the start all the same, and a
// check of nothing passes.
TEST_F(LteDelayV3Test, WithoutARouteOnlyTheStartIsSent) {
    std::memset(Area() + 128, 0, 7 * 516);
    std::memset(Area() + 41728, 0, 7 * 132);
    std::memset(Area() + 38428, 0, 7 * 132);
    UseCfg("[LTE DPD Delay Search]\nLTE_DPD_Delay_Band = 1\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPathDelaySearchV3_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetDpdPathDelaySearchResultV3_r"), 0u);
    EXPECT_EQ(LinesWith("Error: route_num (0) < 0").size(), 2u);
    EXPECT_TRUE(Held().empty());
}

TEST_F(LteDelayV3Test, AFailedChunkStopsTheStepAfterTheEarlierChunks) {
    quorsim::failures::Inject({"QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r", 2, 1, Id(), 9, "no"});
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r"), 2u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPathDelaySearchV3_r"), 0u);
    TearDown();
    SetUp();
    quorsim::failures::Inject({"QUOR_MMRf_GetDpdPathDelaySearchResultV3_r", 2, 1, Id(), 9, "no"});
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    TearDown();
    SetUp();
    quorsim::failures::Inject({"QUOR_MMRf_StartDpdPathDelaySearchV3_r", 1, 1, Id(), 9, "no"});
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005);
    EXPECT_EQ(LinesWith("QUOR_MMRf_StartDpdPathDelaySearchV3_r (9) no").size(), 1u);
}

// The fifth generation: routes from the phone's DPD RF capability.
class LteDelayV5Test : public LteDelaySearchTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        dpd_delay_testing::ConnectInstrument(Id());
        SetGeneration(3);
        PutU16(0, 1);
        PutU16(2, 3);
        SetBandMap(kLteBandMapSupport, {0, 1});
        LteDpdV5RfCapability capability{};
        capability.mainGroupCount = 2;
        capability.mainGroups[0] = Group(1, {{10, 1}, {11, 0}});
        capability.mainGroups[1] = Group(3, {{20, 1}});
        capability.ccaGroupCount = 1;
        capability.ccaGroups[0] = Group(1, {{10, 1}});
        quorsim::lte_dpd::SetV5Capability(Id(), capability);
        // A write switch of 0 is not read by this generation.
        UseCfg(
            "[LTE DPD Delay Search]\nLTE_DPD_Delay_Band = 1,3\n"
            "LTE_DPD_Delay_Write_Results_To_INI = 0\n");
    }
    static LteDpdV5RouteGroup Group(uint16_t band,
                                    std::vector<std::pair<uint16_t, uint16_t>> routes) {
        LteDpdV5RouteGroup group{};
        group.band = band;
        group.routeCount = static_cast<uint16_t>(routes.size());
        for (size_t j = 0; j < routes.size(); ++j) {
            group.routes[j] = routes[j].first;
            group.calibrate[j] = routes[j].second;
        }
        return group;
    }
    uint32_t Run() { return RunDelay<CLteDpdDelaySearchV5Class>(); }
};

TEST_F(LteDelayV5Test, EnabledRoutesAreSearchedOnPathsZeroAndTwoAndAlwaysWritten) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::vector<std::tuple<int, int, int>> held;
    for (const LteDpdDelayRouteSetting& record : Held()) {
        held.emplace_back(record.band, record.route, record.path);
    }
    EXPECT_EQ(held, (std::vector<std::tuple<int, int, int>>{{1, 10, 0}, {1, 10, 2}, {3, 20, 0}}));
    ExpectWrittenTruth({{1, 10, 0, 0}, {1, 10, 0, 2}, {3, 20, 0, 0}});
    EXPECT_NE(Saved("LTE BAND1 CCA DPD", "Tr Val subband 0"), "<none>");
    EXPECT_EQ(Saved("LTE BAND1 Route CA0 DPD", "Tr Val subband 0"), "<none>");
}

TEST_F(LteDelayV5Test, ACapabilityTheItemCannotPlaceFailsTheConfigurationStep) {
    // A band the phone's band table does not list.
    LteDpdV5RfCapability capability{};
    capability.mainGroupCount = 1;
    capability.mainGroups[0] = Group(7, {{10, 1}});
    quorsim::lte_dpd::SetV5Capability(Id(), capability);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_EQ(LinesWith("CLteDpdDelaySearchV5Class::TranslateRouteInfo() failed, Band (7)").size(),
              1u);
    EXPECT_EQ(LinesWith("Translate route info failed.").size(), 1u);
    // A route number beyond the route table.
    capability.mainGroups[0] = Group(1, {{300, 1}});
    quorsim::lte_dpd::SetV5Capability(Id(), capability);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    // The capability read itself.
    quorsim::failures::Inject({"QUOR_ERf_GetDpdRfCapability_V5_r", 1, 1, Id(), 5, "gone"});
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_EQ(LinesWith("Get ET RF capability by QUOR_ERf_GetDpdRfCapability_V5_r failed.").size(),
              1u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r"), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace lte_testing {
// The linearisation items' shared suite is not for these items: they measure nothing.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LteLinearisationGenerations);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
