// The staged ET lab tuning item on the bench. The phone's ET capability lists LTE band 1 route 1
// twice (a second, carrier-aggregation entry) with two segments (20,000 kHz of 2 blocks, 40,000
// kHz of 1 block) and band 3 route 4 with one; route 1 pairs with Rx route 101. Its PA model
// puts the group delay of sub-band s, ET LUT u and RB case k at gd = 10u + k - s. The band tree,
// the test cases, the ET data read from the INI file, the group-delay search and the per-band
// report files are checked against that truth and the CFG and INI texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "items/lte/lte_item_test_support.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"
#include "platform/sibling_calls.h"
#include "portable/operator_message.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/et_delay_tuning.h"
#include "quorsim/et_v7.h"
#include "quorsim/etdpd.h"
#include "quorsim/mmrf_power.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using lte_testing::LteItemTest;

constexpr uint32_t kBand1SubBands[4] = {1922500, 1937500, 1952500, 1967500};
constexpr uint32_t kBand3SubBands[4] = {1712500, 1727500, 1742500, 1757500};

int TrueGroupDelay(int s, int u, int k) {
    return 10 * u + k - s;
}

std::string Series(size_t count, const std::string& value) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + value;
    }
    return text;
}

// One ET section with every key of the data blocks and result records for `blocks` blocks;
// `changed` replaces keys (an empty value drops the key).
std::string EtSection(const std::string& name, size_t blocks,
                      const std::map<std::string, std::string>& changed = {}) {
    std::map<std::string, std::string> keys;
    const size_t per = 8 * blocks;
    keys["PA section number"] = "2";
    keys["Pa control prf"] = "1.99,-1.99";
    keys["Pa control pa gain"] = "1.5,-1.5";
    keys["Tx compensation pa gain pa 0 temperature"] = Series(8, "0.5");
    keys["Tx compensation pa gain"] = Series(16 * blocks, "0.25");
    keys["LUT0 Tx compensation pa gain"] = Series(16 * blocks, "0.25");
    keys["LUT1 Tx compensation pa gain"] = Series(16 * blocks, "-0.25");
    keys["Tr Value Edge0"] = Series(3 * blocks, "7");
    keys["Tr Value Edge1"] = Series(3 * blocks, "-7");
    keys["Tr Value"] = Series(per, "3");
    keys["Algorithm Parameter0"] = Series(per, "11");
    keys["Algorithm Parameter1"] = Series(per, "12");
    keys["vset_max"] = "3.46V";
    keys["etm_ldo_pavcc1"] = "3.0V,3.0V";
    keys["vpa_max"] = "4.5V,4.0V";
    keys["vpa_min"] = "1.0V,1.1V";
    keys["esc_vpa_mean_target"] = "3.0V,2.5V";
    keys["esc_vab_target"] = "2.0V,2.0V";
    keys["rg_la_zero_bw"] = Series(per, "1");
    for (int u = 0; u < 2; ++u) {
        const std::string lut = "LUT" + std::to_string(u);
        keys[lut + "_GainComp_dB"] = Series(per, "-0.99");
        for (int k = 0; k < 34; ++k) {
            keys[lut + "_Groupdelay_case" + std::to_string(k)] = Series(per, "0");
        }
        keys[lut + "_Txrf_gain_idx"] = Series(per, "40");
        for (int c = 0; c < 6; ++c) {
            keys[lut + "_Cbw" + std::to_string(c) + "_PathDelay"] = Series(per, "-3");
        }
        for (int e = 0; e < 16; ++e) {
            keys[lut + "_VinVpaLut_entry" + std::to_string(e)] = Series(per, "20");
        }
        keys[lut + "_Poutmax"] = Series(per, "736");
        for (int d = 0; d < 3; ++d) {
            for (int x = 0; x < 3; ++x) {
                keys[lut + "_DPD_LUT_Depth" + std::to_string(d) + " " + std::to_string(x)] =
                    Series(per, "5");
                for (int e = 0; e < 2; ++e) {
                    keys[lut + "_DPD_LUT_Edge" + std::to_string(e) + "_Depth" + std::to_string(d) +
                         " " + std::to_string(x)] = Series(3 * blocks, "6");
                }
            }
        }
    }
    for (const auto& [key, value] : changed) {
        keys[key] = value;
    }
    std::string text = "[" + name + "]\n";
    for (const auto& [key, value] : keys) {
        if (!value.empty()) {
            text += key + " = " + value + "\n";
        }
    }
    return text;
}

// The pairs of the RF KPI common section, each "1,1"; `spurFl` replaces the first.
std::string KpiCommon(const std::string& spurFl = "1,1") {
    std::string s = "[LTE ET Lab Tool RF KPI Meas NSFT Common Settings]\n";
    s += "Spur_Test_FL_Scale = " + spurFl + "\n";
    for (const char* key :
         {"Spur_Test_FR_Scale", "Power Tolerance(dB)", "EUTRA Spec(dBc)", "UTRA1 Spec(dBc)",
          "UTRA2 Spec(dBc)", "SEM1 Margin Spec(dB)", "SEM2 Margin Spec(dB)", "SEM3 Margin Spec(dB)",
          "SEM4 Margin Spec(dB)", "EVM Spec(%)", "Current Spec(mA)", "Spur Spec(dBm)",
          "De-sense Spec(dB)"}) {
        s += std::string(key) + " = 1,1\n";
    }
    for (const char* cbw : {"1M4", "3M", "5M", "10M", "15M", "20M"}) {
        s += std::string("Spur_Test_CBW_") + cbw + "_FL_offset = 1,1\n";
        s += std::string("Spur_Test_CBW_") + cbw + "_FR_offset = 1,1\n";
    }
    return s;
}

// A test case of two sub-cases ("max" and 20 dBm); `changed` replaces keys or adds them.
std::string TestCase(int n, const std::string& band, double mhz, int dl, int ul,
                     const std::map<std::string, std::string>& changed = {}) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", mhz);
    std::map<std::string, std::string> keys = {{"BAND Indicator", band},
                                               {"Downlink Bandwidth(MHz)", number},
                                               {"Downlink Frequency(100KHz)", std::to_string(dl)},
                                               {"Uplink Frequency(100KHz)", std::to_string(ul)},
                                               {"Uplink Power with Max Power(dBm)", "max,20"},
                                               {"RB Length", "12,12"},
                                               {"RB offset", "0,0"},
                                               {"MCS Mode", "4"},
                                               {"ACLR Test Bit Map", "1,1"}};
    for (const auto& [key, value] : changed) {
        keys[key] = value;
    }
    std::string text = "[LTE ET Lab Tool RF KPI Meas NSFT Test Case_" + std::to_string(n) + "]\n";
    for (const auto& [key, value] : keys) {
        text += key + " = " + value + "\n";
    }
    return text;
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string item;
    while (std::getline(in, item, ',')) {
        const size_t first = item.find_first_not_of(' ');
        out.push_back(first == std::string::npos ? "" : item.substr(first));
    }
    return out;
}

int g_statusCalls = 0;
std::string g_lastStatusText;
void QUORCAL_CALL KeepStatus(S_STATUS_RECORD record) {
    ++g_statusCalls;
    g_lastStatusText = record.statusText;
}

class EtLabTuningV7Test : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        CapabilityBytes()[260] = 0;
        etdpd::EtV7Truth calibration;
        const std::vector<etdpd::EtV7Bandwidth> band1 = {{2, 20000, true}, {1, 40000, true}};
        calibration.routes = {{etdpd::EtRat::kLte, 1, 1, band1},
                              {etdpd::EtRat::kLte, 1, 1, band1},
                              {etdpd::EtRat::kLte, 3, 4, {{1, 20000, true}}}};
        etdpd::SetEtV7Truth(Id(), calibration);
        pa_.routes = {Route(1, 1, kBand1SubBands), Route(3, 4, kBand3SubBands)};
        etdpd::SetTruth(Id(), pa_);
        etdpd::SetEtRoutePairs(Id(), {{1, 101}});
        UseIni(EtSection("LTE BAND1 BW0 ET", 2) + EtSection("LTE BAND1 BW1 ET", 1) +
               EtSection("LTE BAND1 CA0 BW0 ET", 2) + EtSection("LTE BAND1 CA0 BW1 ET", 1) +
               EtSection("LTE BAND3 BW0 ET", 1));
        UseLabCfg();
        // The per-band files go into the test's folder, named after "unit7.cal".
        cal_ = folder_.WideFile("unit7.cal");
        results_ = Utf8ToWide(folder_.Path());
        S_START_CONFIG start{};
        start.calResultPath = cal_.c_str();
        start.resultFolder = results_.c_str();
        handle_->StartConfig().Assign(start);
        run_.lteSwitches[0] = 1;  // initial group-delay search
    }
    void TearDown() override {
        handle_->RegisterSingleThreadStatusCallback(nullptr);
        LteItemTest::TearDown();
    }

    uint8_t* CapabilityBytes() { return reinterpret_cast<uint8_t*>(&Phone().lte.capability); }

    static etdpd::RouteTruth Route(uint16_t band, uint16_t route, const uint32_t (&subBands)[4]) {
        etdpd::RouteTruth truth;
        truth.rat = etdpd::EtRat::kLte;
        truth.band = band;
        truth.compRoute = route;
        std::copy(std::begin(subBands), std::end(subBands), truth.subBandKhz);
        truth.rbCaseRbs[0] = 100;
        truth.rbCaseRbs[1] = 50;
        truth.rbCaseRbs[2] = 12;
        truth.delayCaseIds[0] = 3;
        truth.delayCaseIds[1] = 8;
        truth.delayCaseIds[2] = 20;
        truth.delayBase = 0;
        truth.delayPerLut = 10;
        truth.delayPerSubBand = -1;
        truth.delayPerCase = 1;
        truth.aclrFloorDbc = -45.0;
        truth.dbPerDelay2 = 0.02;
        return truth;
    }

    void UseLabCfg(const std::string& extra = "") {
        UseCfg(
            "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1,3\nBW0_ETK_ROUTE = 1,4\n"
            "BW1_ETK_ROUTE = 1\n"
            "[LTE ET Lab Tool Initial Delay Settings]\nStart Cal Timeout = 5\n"
            "esc_vpa_mean_target_delta = 0.2V,-0.1V\n" +
            extra);
    }
    // The search switches on with the KPI settings and test cases 1, 2 and 5.
    void UseSearchCfg(const std::string& cases, const std::string& spurFl = "1,1") {
        UseLabCfg(KpiCommon(spurFl) + cases);
        run_.lteSwitches[2] = 1;  // ETM bias search
    }
    std::string ThreeCases() {
        return TestCase(1, "BAND1", 5, 21400, 19500) + TestCase(2, "BAND1", 10, 21400, 19500) +
               TestCase(5, "BAND3", 5, 18425, 17475);
    }

    // The LTE item (RAT field 16) unless another field is given.
    std::unique_ptr<CMmrfEtLabTuningV7> NewItem(uint16_t rat = 16) {
        auto item = std::make_unique<CMmrfEtLabTuningV7>(Handle(), id_, rat);
        item->SetRunSettings(run_);
        return item;
    }
    uint32_t Run() {
        item_ = NewItem();
        const uint32_t result = item_->RunCalibration(true);
        code_ = item_->ErrorStatus().GetCode();
        detail_ = item_->ErrorStatus().GetDetail();
        return result;
    }
    // The configuration read alone; the code it fails with, 0 when it passes.
    int32_t Parse(uint16_t rat = 16) {
        item_ = NewItem(rat);
        try {
            item_->ParseCalibrationConfig();
            item_->PopulateInitialValues();
        } catch (const CQuorErrorStatus& status) {
            detail_ = status.GetDetail();
            return status.GetCode();
        }
        return 0;
    }
    std::string Text(const std::string& name) {
        return testing_support::ReadFile(folder_.File(name));
    }
    std::vector<std::string> Lines(const std::string& name, const std::string& part) {
        std::vector<std::string> found;
        for (const std::string& line : testing_support::SplitLines(Text(name))) {
            if (line.find(part) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
    static std::string Logged() {
        std::string all;
        for (const std::string& line : mmrf_testing::g_lines) {
            all += line + "\n";
        }
        return all;
    }
    size_t Sent(const std::string& function) { return quorsim::journal::Count(function, Id()); }

    etdpd::PhoneTruth pa_;
    EtLabTuningRunSettings run_;
    std::unique_ptr<CMmrfEtLabTuningV7> item_;
    std::wstring cal_;
    std::wstring results_;
    int32_t code_ = 0;
    std::string detail_;
};

// ---- 1. configuration ----

TEST_F(EtLabTuningV7Test, TheBandTreeNumbersEachBandsEntriesAndLinksTestCasesByUplinkBandwidth) {
    UseSearchCfg(ThreeCases());
    ASSERT_EQ(Parse(), 0) << detail_;
    const std::vector<EtLabBandInfo>& tree = item_->BandInfo();
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].band, 1);
    ASSERT_EQ(tree[0].routes.size(), 2u);
    EXPECT_EQ(tree[0].routes[0].routeIdx, 0);
    EXPECT_EQ(tree[0].routes[1].routeIdx, 1);
    for (const EtLabBandRouteInfo& route : tree[0].routes) {
        EXPECT_EQ(route.compRoute, 1);
        ASSERT_EQ(route.bwInfos.size(), 2u);
        EXPECT_EQ(route.bwInfos[0].aggBwKhz, 20000u);
        EXPECT_EQ(route.bwInfos[0].blkNum, 2);
        EXPECT_EQ(route.bwInfos[1].prevAggBwKhz, 20000u);
        EXPECT_EQ(route.bwInfos[1].blkNum, 1);
        // Cases 1 (5 MHz) and 2 (10 MHz) fall into the 20,000 kHz segment of either route.
        ASSERT_EQ(route.bwInfos[0].kpiCaseRefs.size(), 2u);
        EXPECT_EQ(route.bwInfos[0].kpiCaseRefs[0].caseIndex, 0);
        EXPECT_EQ(route.bwInfos[0].kpiCaseRefs[1].caseIndex, 1);
        EXPECT_TRUE(route.bwInfos[1].kpiCaseRefs.empty());
        // No maximum power per route on this phone: 23 dBm.
        EXPECT_FLOAT_EQ(route.bwInfos[0].maxTxPower, 23.0F);
    }
    EXPECT_EQ(tree[1].band, 3);
    ASSERT_EQ(tree[1].routes.size(), 1u);
    EXPECT_EQ(tree[1].routes[0].compRoute, 4);
    ASSERT_EQ(tree[1].routes[0].bwInfos[0].kpiCaseRefs.size(), 1u);
    EXPECT_EQ(tree[1].routes[0].bwInfos[0].kpiCaseRefs[0].caseIndex, 2);

    const std::vector<EtLabKpiTestCase>& cases = item_->KpiTestCases();
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].testCaseNo, 1);
    EXPECT_EQ(cases[1].testCaseNo, 2);
    EXPECT_EQ(cases[2].testCaseNo, 5);
    // "max,20": two sub-cases, the first at 23 dBm; no uplink bandwidth key: the downlink's.
    EXPECT_FLOAT_EQ(cases[0].subCases[0].power[0], 23.0F);
    EXPECT_FLOAT_EQ(cases[0].subCases[1].power[0], 20.0F);
    EXPECT_EQ(cases[0].subCases[2].valid, 0);
    EXPECT_DOUBLE_EQ(cases[1].ulBw[0], 10.0);
    EXPECT_EQ(item_->EtRouteMap().at(1), 101);
}

TEST_F(EtLabTuningV7Test, ThePhonesMaximumPowerPerRouteGivesTheSegmentsMaxTxPower) {
    Phone().mmrf.items[45] = 1;  // the maximum Prf per route
    quorsim::mmrf_power::PowerProfile power;
    quorsim::mmrf_power::MaxPrfRoute band1;
    band1.band = 1;
    band1.compRoute = 1;
    band1.bwNum = 2;
    band1.boundariesKhz = {20000, 40000, 0, 0, 0};
    band1.maxPrf = {736, 704, 0, 0, 0};  // 23 and 22 dBm
    quorsim::mmrf_power::MaxPrfRoute band3 = band1;
    band3.band = 3;
    band3.compRoute = 4;
    band3.maxPrf = {768, 768, 0, 0, 0};
    power.maxPrfRoutes = {band1, band3};
    quorsim::mmrf_power::SetProfile(Id(), power);
    ASSERT_EQ(Parse(), 0) << detail_;
    const EtLabBandRouteInfo& route = item_->BandInfo()[0].routes[0];
    EXPECT_FLOAT_EQ(route.bwInfos[0].maxTxPower, 23.0F);
    EXPECT_FLOAT_EQ(route.bwInfos[1].maxTxPower, 22.0F);
    EXPECT_FLOAT_EQ(item_->BandInfo()[1].routes[0].bwInfos[0].maxTxPower, 24.0F);
}

TEST_F(EtLabTuningV7Test, ConfigurationErrorsNameWhatIsWrong) {
    struct Case {
        std::string what;
        std::function<void()> setUp;
        int32_t code;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"no band", [&] { UseCfg("[LTE ET Lab Tool General Settings]\nBW0_ETK_ROUTE = 1\n"); },
         1002,
         "No LTE band specified for test in cfg [LTE ET Lab Tool General Settings] LTE_BAND ="},
        {"no route", [&] { UseCfg("[LTE ET Lab Tool General Settings]\nLTE_BAND = 1\n"); }, 1002,
         "No any route specified for test in cfg"},
        {"a band the phone lacks",
         [&] { UseCfg("[LTE ET Lab Tool General Settings]\nLTE_BAND = 7\nBW0_ETK_ROUTE = 1\n"); },
         1002, "No any band or route specified for test in cfg"},
        {"RB offset and length above the 5 MHz maximum",
         [&] {
             UseSearchCfg(ThreeCases() +
                          TestCase(7, "BAND1", 5, 21400, 19500, {{"RB offset", "20,20"}}));
         },
         1002, "(RB offset + RB Length) value invalid, should be 1 ~ 25"},
        {"a current bit without a power supply",
         [&] {
             UseSearchCfg(TestCase(1, "BAND1", 5, 21400, 19500, {{"Current Test Bit Map", "1"}}));
         },
         1002, "cfg [Current Test Bit Map=] is set but no power supply is selected"},
        {"one spur scale value", [&] { UseSearchCfg(ThreeCases(), "1"); }, 1002,
         "(Spur_Test_FL_Scale) value is invalid, need 2 items"},
        {"RB lengths fewer than the powers",
         [&] {
             UseSearchCfg(TestCase(1, "BAND1", 5, 21400, 19500, {{"RB Length", "50"}}));
         },
         1002, "(RB Length) value is invalid, need 2 items"},
        {"an uplink frequency outside band 1",
         [&] { UseSearchCfg(TestCase(1, "BAND1", 5, 21400, 18000)); }, 1002,
         "Uplink Frequency(100KHz)(18000) value invalid, should be (19200 ~ 19800)"},
        {"a band text without its BAND", [&] { UseSearchCfg(TestCase(1, "1", 5, 21400, 19500)); },
         1002, "(1) value invalid, should be like BAND Indicator = BAND1"},
        {"a band without test case", [&] { UseSearchCfg(TestCase(1, "BAND1", 5, 21400, 19500)); },
         1002, "Band(3) has no RF KPI test case"},
        {"an ESC correction of one value",
         [&] {
             UseCfg(
                 "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1\nBW0_ETK_ROUTE = 1\n"
                 "[LTE ET Lab Tool Initial Delay Settings]\nesc_vpa_mean_target_delta = 0.2V\n");
         },
         1002, "(esc_vpa_mean_target_delta) value is invalid, need 2 items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run_ = EtLabTuningRunSettings{};
        c.setUp();
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(Parse(), c.code);
        EXPECT_NE(Logged().find(c.logged), std::string::npos) << Logged();
    }
}

// The RF KPI retries are any unsigned count: a large one only repeats a failing attempt. A
// negative one would wrap into billions of retries and is refused.
TEST_F(EtLabTuningV7Test, AnyUnsignedRetryCountIsTaken) {
    for (const uint32_t retries : {0u, 101u, 100000u, 2147483647u}) {
        SCOPED_TRACE(retries);
        run_ = EtLabTuningRunSettings{};
        run_.lteSwitches[2] = 1;
        UseLabCfg(KpiCommon() + "Retry_Count = " + std::to_string(retries) + "\n" + ThreeCases());
        ASSERT_EQ(Parse(), 0) << detail_;
        EXPECT_EQ(item_->RetryCount(), retries);
    }
    run_ = EtLabTuningRunSettings{};
    run_.lteSwitches[2] = 1;
    UseLabCfg(KpiCommon() + "Retry_Count = -1\n" + ThreeCases());
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Parse(), 1002);
    EXPECT_NE(detail_.find("Keyword:Retry_Count, value:-1"), std::string::npos) << detail_;
}

// Integers land in fields of their own width: a value past the field would reach the run
// wrapped (a de-sense optimisation of 256 read as off), so it is refused; the field's own ends
// are taken.
TEST_F(EtLabTuningV7Test, IntegersPastTheirFieldAreRefusedNotWrapped) {
    struct Case {
        std::string general, kpi, gc, detail;
    };
    const Case refused[] = {
        {"Pause = 256\n", "", "", "Keyword:Pause, value:256"},
        {"UnitTest = -1\n", "", "", "Keyword:UnitTest, value:-1"},
        {"Performance check switch = 65536\n", "", "",
         "Keyword:Performance check switch, value:65536"},
        {"", "Test_Average_Count = 65536\n", "", "Keyword:Test_Average_Count, value:65536"},
        {"", "Spur_Test_Expected_Power = -32769\n", "",
         "Keyword:Spur_Test_Expected_Power, value:-32769"},
        {"", "De-sense_Test_Optimize = 256\n", "", "Keyword:De-sense_Test_Optimize, value:256"},
        {"", "", "GC_Trial_Number = 65536\n", "Keyword:GC_Trial_Number, value:65536"},
    };
    const auto use = [&](const Case& c) {
        run_ = EtLabTuningRunSettings{};
        run_.lteSwitches[2] = 1;
        UseCfg("[LTE ET Lab Tool General Settings]\nLTE_BAND = 1,3\nBW0_ETK_ROUTE = 1,4\n" +
               c.general + KpiCommon() + c.kpi + ThreeCases() +
               "[LTE ET Lab Tool GC Search Settings]\n" + c.gc);
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.detail);
        use(c);
        EXPECT_EQ(Parse(), 1002);
        EXPECT_NE(detail_.find(c.detail), std::string::npos) << detail_;
    }
    use({"Pause = 255\nUnitTest = 0\nPerformance check switch = 65535\n",
         "Test_Average_Count = 65535\nSpur_Test_Expected_Power = -32768\n"
         "De-sense_Test_Optimize = 255\n",
         "GC_Trial_Number = 65535\n", ""});
    EXPECT_EQ(Parse(), 0) << detail_;
}

// A segment takes the uplink bandwidths above the one before it up to its own: 20 MHz goes to
// the 20,000 kHz segment, not to the next one starting there. At 1.4 MHz six RBs fit from RB 0,
// not from RB 1.
TEST_F(EtLabTuningV7Test, ASegmentsBandwidthEndsAtItsOwnEdgeAndAnAllocationAtTheCarriers) {
    UseSearchCfg(ThreeCases() + TestCase(6, "BAND1", 20, 21400, 19500));
    ASSERT_EQ(Parse(), 0) << detail_;
    const EtLabBandRouteInfo& route = item_->BandInfo()[0].routes[0];
    ASSERT_EQ(route.bwInfos[0].kpiCaseRefs.size(), 3u);
    EXPECT_EQ(route.bwInfos[0].kpiCaseRefs[2].caseIndex, 3);  // sections 1, 2, 5, 6
    EXPECT_TRUE(route.bwInfos[1].kpiCaseRefs.empty());
    EXPECT_EQ(item_->KpiTestCases()[3].febw, 0);

    UseSearchCfg(ThreeCases() + TestCase(4, "BAND1", 1.4, 21400, 19500,
                                         {{"RB Length", "6,6"}, {"RB offset", "1,0"}}));
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Parse(), 1002);
    EXPECT_NE(Logged().find("(RB offset + RB Length) value invalid, should be 1 ~ 6"),
              std::string::npos)
        << Logged();
}

TEST_F(EtLabTuningV7Test, TestCasesForAnotherBandAreSkippedAndSubCasesWithoutTxKpiDropped) {
    UseSearchCfg(ThreeCases() + TestCase(3, "BAND7", 99, 0, 0) +  // not under tuning: never checked
                 TestCase(4, "BAND1", 1.4, 21400, 19500,
                          {{"RB Length", "6,6"},
                           {"ACLR Test Bit Map", "1,0"},
                           {"De-sense Test Bit Map", "0,1"}}));
    ASSERT_EQ(Parse(), 0) << detail_;
    const std::vector<EtLabKpiTestCase>& cases = item_->KpiTestCases();
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_EQ(cases[2].testCaseNo, 4);
    EXPECT_EQ(cases[2].subCases[0].valid, 1);
    EXPECT_EQ(cases[2].subCases[1].valid, 0);  // only the de-sense bit
    EXPECT_NE(Logged().find("Band(7) skip"), std::string::npos);
}

// Two-uplink sections are read only when "Enable 2UL CCA NSFT" is on, after the others: the
// sub-cases are as many as the SCC powers, each carrier with its own frequency, bandwidth,
// power and RB length, no downlink frequency; a PCC list shorter than the SCC one would leave a
// sub-case without its PCC power, a longer one powers never sent: both are refused.
TEST_F(EtLabTuningV7Test, TwoUplinkSectionsAreReadWhenEnabledWithTheSccCarriersSubCases) {
    const auto section = [](int n, const std::string& pcc = "20,18") {
        return "[LTE ET Lab Tool RF KPI Meas NSFT CCA Test Case_" + std::to_string(n) +
               "]\nBAND Indicator = BAND1\n"
               "Downlink Bandwidth(MHz) = 10\nUplink Frequency PCC(100KHz) = 19500\n"
               "Uplink Frequency SCC(100KHz) = 19600\nUplink Bandwidth PCC(MHz) = 10\n"
               "Uplink Bandwidth SCC(MHz) = 5\nUplink Power PCC(dBm) = " +
               pcc +
               "\n"
               "Uplink Power SCC(dBm) = 10,7\nRB Length PCC = 12,12,12\nRB Length SCC = 6,6\n"
               "RB offset = 0,0\nMCS Mode = 16\nACLR Test Bit Map = 1,1,1\n";
    };
    // Sections 1 to 32 exist (33, with a PCC power more, is never looked for).
    const std::string cca = section(1) + section(3) + section(32) + section(33, "20,18,16");
    // Not enabled: the section is never read.
    UseLabCfg(KpiCommon() + ThreeCases() + cca);
    run_.lteSwitches[2] = 1;
    ASSERT_EQ(Parse(), 0) << detail_;
    EXPECT_EQ(item_->KpiTestCases().size(), 3u);
    UseLabCfg(KpiCommon() + "Enable 2UL CCA NSFT = 1\n" + ThreeCases() + cca);
    ASSERT_EQ(Parse(), 0) << detail_;
    const std::vector<EtLabKpiTestCase>& cases = item_->KpiTestCases();
    ASSERT_EQ(cases.size(), 6u);
    EXPECT_EQ(cases[3].testCaseNo, 1);
    EXPECT_EQ(cases[5].testCaseNo, 32);
    const EtLabKpiTestCase& tc = cases[4];
    EXPECT_EQ(tc.cca, 1);
    EXPECT_EQ(tc.testCaseNo, 3);
    EXPECT_EQ(tc.dlFreq, 0u);
    EXPECT_EQ(tc.ulFreq[0], 19500u);
    EXPECT_EQ(tc.ulFreq[1], 19600u);
    EXPECT_DOUBLE_EQ(tc.ulBw[0], 10.0);
    EXPECT_DOUBLE_EQ(tc.ulBw[1], 5.0);
    const float pcc[2] = {20.0F, 18.0F};
    const float scc[2] = {10.0F, 7.0F};
    for (size_t j = 0; j < 2; ++j) {
        EXPECT_EQ(tc.subCases[j].valid, 1) << j;
        EXPECT_FLOAT_EQ(tc.subCases[j].power[0], pcc[j]) << j;
        EXPECT_FLOAT_EQ(tc.subCases[j].power[1], scc[j]) << j;
        EXPECT_EQ(tc.subCases[j].rbLength[0], 12) << j;
        EXPECT_EQ(tc.subCases[j].rbLength[1], 6) << j;
        EXPECT_EQ(tc.subCases[j].modulation, 1) << j;  // 16QAM
    }
    EXPECT_EQ(tc.subCases[2].valid, 0);
    // The PCC's 10 MHz links the case to band 1's 20 MHz segment of either route.
    for (const EtLabBandRouteInfo& route : item_->BandInfo()[0].routes) {
        ASSERT_EQ(route.bwInfos[0].kpiCaseRefs.size(), 5u);
        EXPECT_EQ(route.bwInfos[0].kpiCaseRefs[3].caseIndex, 4);
    }

    const std::string shortPcc = section(3, "20");
    UseLabCfg(KpiCommon() + "Enable 2UL CCA NSFT = 1\n" + ThreeCases() + shortPcc);
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Parse(), 1002);
    EXPECT_NE(Logged().find("Cfg's [LTE ET Lab Tool RF KPI Meas NSFT CCA Test Case_3] "
                            "(Uplink Power PCC(dBm)) value is invalid, need 2 items"),
              std::string::npos)
        << Logged();

    UseLabCfg(KpiCommon() + "Enable 2UL CCA NSFT = 1\n" + ThreeCases() + section(3, "20,18,16"));
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Parse(), 1002);
    EXPECT_NE(Logged().find("Cfg's [LTE ET Lab Tool RF KPI Meas NSFT CCA Test Case_3] "
                            "(Uplink Power SCC(dBm)) value is invalid, need 3 items"),
              std::string::npos)
        << Logged();
}

// ---- 3. ET data ----

TEST_F(EtLabTuningV7Test, PopulateReadsEachSegmentsSectionWithItsConversions) {
    CapabilityBytes()[260] = 0x81;  // the V7_3 result form
    UseIni(EtSection("LTE BAND1 BW0 ET", 2) + EtSection("LTE BAND1 BW1 ET", 1) +
           EtSection("LTE BAND1 CA0 BW0 ET", 2, {{"vset_max", "3.3V"}}) +
           EtSection("LTE BAND1 CA0 BW1 ET", 1) + EtSection("LTE BAND3 BW0 ET", 1));
    ASSERT_EQ(Parse(), 0) << detail_;
    EXPECT_TRUE(item_->SupportsSetResultV7_3());
    const EtLabBwInfo& bw = item_->BandInfo()[0].routes[0].bwInfos[0];
    ASSERT_EQ(bw.blocks.size(), 2u);
    for (const EtCalDataBlock& block : bw.blocks) {
        EXPECT_EQ(block.paControlPrf[0], 63);
        EXPECT_EQ(block.paControlPrf[1], -63);
        EXPECT_EQ(block.vsetMax, 34);          // 3.46 V
        EXPECT_EQ(block.vsetMin, 5);           // default 0.5 V
        EXPECT_EQ(block.gainComp[3][1], -15);  // -0.99 dB
        EXPECT_EQ(block.detrough[7][1], 288);  // default 9 dB
        EXPECT_EQ(block.escVpaMeanTarget[0], 30);
        EXPECT_EQ(block.trValueEdge[2][1], -7);
    }
    // The CA entry reads "LTE BAND1 CA0 BW0 ET".
    EXPECT_EQ(item_->BandInfo()[0].routes[1].bwInfos[0].blocks[0].vsetMax, 33);
    ASSERT_EQ(bw.results.size(), 2u);
    ASSERT_EQ(bw.extResults.size(), 2u);
    EXPECT_EQ(bw.results[1].paControl[1].paGain, -48);
    EXPECT_EQ(bw.results[1].txCompPaGain[0], 0);  // the V7_3 form carries them per LUT
    EXPECT_EQ(bw.extResults[1].lutTxCompPaGain[15][1], -8);
    EXPECT_EQ(bw.results[0].dpdLutDepth[7][1][2][2], 5u);
    EXPECT_EQ(bw.results[1].edgePoints[2].trValueEdge[1], -7);
    EXPECT_EQ(bw.etCalDoneFlag, 1u);
}

TEST_F(EtLabTuningV7Test, AMissingOrShortKeyFailsWith2002NamingTheCountItNeeds) {
    struct Case {
        std::map<std::string, std::string> changed;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {{{"LUT1_GainComp_dB", ""}}, "(LUT1_GainComp_dB) value is invalid, need 16 items"},
        {{{"Tr Value", Series(15, "3")}}, "(Tr Value) value is invalid, need 16 items"},
        {{{"vpa_max", "4.5V"}}, "(vpa_max) value is invalid, need 2 items"},
        {{{"LUT0_DPD_LUT_Depth0 0", Series(17, "5")}},
         "(LUT0_DPD_LUT_Depth0 0) value is invalid, need 16 items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        UseIni(EtSection("LTE BAND1 BW0 ET", 2, c.changed) + EtSection("LTE BAND1 BW1 ET", 1) +
               EtSection("LTE BAND1 CA0 BW0 ET", 2) + EtSection("LTE BAND1 CA0 BW1 ET", 1) +
               EtSection("LTE BAND3 BW0 ET", 1));
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(Parse(), 2002);
        EXPECT_NE(Logged().find(c.logged), std::string::npos) << Logged();
    }
    UseIni(EtSection("LTE BAND1 BW0 ET", 2));
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Parse(), 2002);
    EXPECT_NE(Logged().find("Ini's [LTE BAND1 BW1 ET] section doesn't exist"), std::string::npos);
}

// The block lists hold four blocks and every search sends one at least: a segment the phone
// gives five blocks, or none, is refused before its section is read.
TEST_F(EtLabTuningV7Test, ASegmentOfNoneOrMoreThanFourBlocksIsRefused) {
    for (const uint16_t blocks : {uint16_t{5}, uint16_t{0}}) {
        SCOPED_TRACE(blocks);
        etdpd::EtV7Truth calibration;
        calibration.routes = {{etdpd::EtRat::kLte, 1, 1, {{blocks, 20000, true}}},
                              {etdpd::EtRat::kLte, 3, 4, {{1, 20000, true}}}};
        etdpd::SetEtV7Truth(Id(), calibration);
        UseIni(EtSection("LTE BAND1 BW0 ET", 4) + EtSection("LTE BAND3 BW0 ET", 1));
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(Parse(), 2002);
        EXPECT_NE(Logged().find("Ini's [LTE BAND1 BW0 ET] block count(" + std::to_string(blocks) +
                                ") is invalid, should be 1 ~ 4"),
                  std::string::npos)
            << Logged();
    }
}

// Gain compensation is cut toward zero after x 16 into a signed byte, de-trough after x 32
// into a signed word: every value whose cut product the field holds is taken, up to its very
// edge, and the first one past it is refused rather than stored wrapped.
TEST_F(EtLabTuningV7Test, ScaledBlockValuesAreTakenUpToTheEdgeOfTheirField) {
    const auto use = [&](const std::string& gc, const std::string& detrough) {
        UseIni(EtSection("LTE BAND1 BW0 ET", 2,
                         {{"LUT0_GainComp_dB", gc + "," + Series(14, "0")},
                          {"LUT0_Detrough_dB", detrough + "," + Series(14, "0")}}) +
               EtSection("LTE BAND1 BW1 ET", 1) + EtSection("LTE BAND1 CA0 BW0 ET", 2) +
               EtSection("LTE BAND1 CA0 BW1 ET", 1) + EtSection("LTE BAND3 BW0 ET", 1));
    };
    use("7.99,-8.06", "1023.99,-1024.03");
    ASSERT_EQ(Parse(), 0) << detail_;
    const EtCalDataBlock& block = item_->BandInfo()[0].routes[0].bwInfos[0].blocks.at(0);
    EXPECT_EQ(block.gainComp[0][0], 127);     // 127.84 cut
    EXPECT_EQ(block.gainComp[1][0], -128);    // -128.96 cut
    EXPECT_EQ(block.detrough[0][0], 32767);   // 32767.68 cut
    EXPECT_EQ(block.detrough[1][0], -32768);  // -32768.96 cut

    const struct {
        const char *gc, *detrough, *keyword;
    } refused[] = {{"8,0", "0,0", "Keyword:LUT0_GainComp_dB"},
                   {"0,-8.0625", "0,0", "Keyword:LUT0_GainComp_dB"},
                   {"0,0", "1024,0", "Keyword:LUT0_Detrough_dB"},
                   {"0,0", "0,-1024.03125", "Keyword:LUT0_Detrough_dB"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.gc) + " / " + c.detrough);
        use(c.gc, c.detrough);
        EXPECT_EQ(Parse(), 2002);
        EXPECT_NE(detail_.find(c.keyword), std::string::npos) << detail_;
    }
}

// Lists longer than the blocks need are read whole and only their first 8 x blocks values
// used (two blocks: value 8 j + s to block j, sub-band s); only the DPD depth keys need their
// count exactly, which the short-key table above shows.
TEST_F(EtLabTuningV7Test, ALongerListIsAcceptedAndOnlyItsFirstValuesAreUsed) {
    std::string numbered;
    for (int i = 0; i < 20; ++i) {
        numbered += (i > 0 ? "," : "") + std::to_string(100 + i);
    }
    UseIni(EtSection("LTE BAND1 BW0 ET", 2,
                     {{"Tr Value", numbered}, {"Algorithm Parameter0", numbered}}) +
           EtSection("LTE BAND1 BW1 ET", 1) + EtSection("LTE BAND1 CA0 BW0 ET", 2) +
           EtSection("LTE BAND1 CA0 BW1 ET", 1) + EtSection("LTE BAND3 BW0 ET", 1));
    ASSERT_EQ(Parse(), 0) << detail_;
    const EtLabBwInfo& bw = item_->BandInfo()[0].routes[0].bwInfos[0];
    ASSERT_EQ(bw.blocks.size(), 2u);
    ASSERT_EQ(bw.results.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        for (int s = 0; s < 8; ++s) {
            SCOPED_TRACE(8 * j + s);
            EXPECT_EQ(bw.blocks[j].trValue[s], 100 + 8 * j + s);
            EXPECT_EQ(bw.blocks[j].algorithmParameter0[s], 100u + 8 * j + s);
            EXPECT_EQ(bw.results[j].trValue[s], 100 + 8 * j + s);
            EXPECT_EQ(bw.results[j].algorithmParameter0[s], 100u + 8 * j + s);
        }
    }
}

// ---- 4. the initial group-delay search ----

TEST_F(EtLabTuningV7Test, TheInitialSearchSendsTheBlocksAndKeepsThePhonesGroupDelays) {
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<etdpd::EtDelayTuningStartSeen> starts = etdpd::EtDelayTuningStarts(Id());
    ASSERT_EQ(starts.size(), 3u);  // band 1 routes 0 and 1, band 3
    EtDelayTuningStartReq request;
    std::memcpy(&request, starts[0].request.data(), sizeof request);
    EXPECT_EQ(request.isFinal, 0u);
    ASSERT_EQ(request.bwNum, 2);
    EXPECT_EQ(request.bwInfo[0].startOffset, 0);
    EXPECT_EQ(request.bwInfo[0].blockNum, 2);
    EXPECT_EQ(request.bwInfo[1].startOffset, 2);
    EXPECT_EQ(request.bwInfo[1].aggBwKhz, 40000u);
    EXPECT_EQ(request.search.initial.rbIdxStep[0], 5);
    EXPECT_EQ(request.search.initial.rbIdxStart[7], -100);
    ASSERT_EQ(starts[0].blocks.size(), 3u);
    for (const std::vector<uint8_t>& slot : starts[0].blocks) {
        EtCalDataBlock sent;
        std::memcpy(&sent, slot.data(), sizeof sent);
        EXPECT_EQ(sent.escVpaMeanTarget[0], 32);  // 3.0 V + 0.2 V
        EXPECT_EQ(sent.escVpaMeanTarget[1], 24);  // 2.5 V - 0.1 V
    }
    // The blocks keep the phone's table; the stored targets are not moved.
    const EtLabBwInfo& bw = item_->BandInfo()[0].routes[0].bwInfos[0];
    for (int s = 0; s < 8; ++s) {
        for (int u = 0; u < 2; ++u) {
            for (int k = 0; k < 34; ++k) {
                ASSERT_EQ(bw.blocks[1].groupDelay[s][u][k], TrueGroupDelay(s, u, k));
            }
        }
    }
    EXPECT_EQ(bw.blocks[0].escVpaMeanTarget[0], 30);
    // The INI lists: 16 values for the 2-block segment, 8 for the other, per block then
    // sub-band.
    std::string expected16;
    std::string expected8;
    for (int j = 0; j < 2; ++j) {
        for (int s = 0; s < 8; ++s) {
            expected16 += (expected16.empty() ? "" : ",") + std::to_string(TrueGroupDelay(s, 1, 5));
            if (j == 0) {
                expected8 +=
                    (expected8.empty() ? "" : ",") + std::to_string(TrueGroupDelay(s, 1, 5));
            }
        }
    }
    TIniFile& ini = *handle_->GetIni();
    EXPECT_EQ(ini.ReadString("LTE BAND1 BW0 ET", "LUT1_Groupdelay_case5", ""), expected16);
    EXPECT_EQ(ini.ReadString("LTE BAND1 BW1 ET", "LUT1_Groupdelay_case5", ""), expected8);
    EXPECT_EQ(ini.ReadString("LTE BAND1 CA0 BW1 ET", "LUT1_Groupdelay_case5", ""), expected8);
    // The file saved holds them too.
    EXPECT_NE(Text("initial.ini").find("LUT1_Groupdelay_case5 = " + expected16), std::string::npos);
}

// The report is fetched pack by pack until the phone's pack count; a count of 0 or 1 is one
// fetch. Three searches run: two routes of band 1, one of band 3.
TEST_F(EtLabTuningV7Test, TheReportIsFetchedOncePerPackAndAtLeastOnce) {
    for (const auto& [packs, fetches] : {std::pair{0, 3u}, std::pair{1, 3u}, std::pair{3, 9u}}) {
        SCOPED_TRACE(packs);
        etdpd::EtDelayTuningKnobs knobs;
        knobs.totalPacks = packs;
        etdpd::SetEtDelayTuningKnobs(Id(), knobs);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_GetEtDelayTuningRpt_r"), fetches);
    }
}

TEST_F(EtLabTuningV7Test, TheReportShowsEachDelayTriedWithItsAclrAndTheOptimum) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::string band1 = "unit7_LTE_band_1.csv";
    EXPECT_EQ(Lines(band1, "[LTE ET Initial Group Delay Search]").size(), 1u);
    EXPECT_EQ(Lines(band1, ", Delay, RBLocation, ACLR_Result").size(), 1u);
    // Block 1, sub-band 2 (index 10), RB case 8 of LUT 1: gd = 10 + 8 - 2 = 16.
    const std::vector<std::string> rows =
        Lines(band1, "[Band1 Route1 Lut1 Subband10 FE_BW0 GrpIdx8], ");
    ASSERT_EQ(rows.size(), 2u * 14u);  // both routes, 7 delays on each RB location
    bool sawOptimum = false;
    for (const std::string& row : rows) {
        const std::vector<std::string> f = SplitFields(row);
        ASSERT_EQ(f.size(), 4u);
        const int delta = std::atoi(f[1].c_str()) - 16;
        const double expected = -45.0 + 0.02 * delta * delta + 0.5 * std::atoi(f[2].c_str());
        EXPECT_NEAR(std::atof(f[3].c_str()), expected, 1e-3) << row;
        sawOptimum = sawOptimum || delta == 0;
    }
    EXPECT_TRUE(sawOptimum);
    const std::vector<std::string> optimal = Lines(band1, "[Optimal delay], ");
    ASSERT_FALSE(optimal.empty());
    EXPECT_EQ(optimal.size(), 2u * (3u * 4u * 3u) * 2u);  // routes x points x LUTs
    // The band-3 file has its own search.
    EXPECT_EQ(Lines("unit7_LTE_band_3.csv", "[Band3 Route4 Lut0 Subband0 FE_BW0 GrpIdx3], ").size(),
              14u);
}

TEST_F(EtLabTuningV7Test, AFailedSearchWritesNothingAndFailsTheRunWith3000) {
    etdpd::EtDelayTuningKnobs knobs;
    knobs.calStatus = 0;
    etdpd::SetEtDelayTuningKnobs(Id(), knobs);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtDelayTuning_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtDelayTuningResult_r"), 0u);
    EXPECT_EQ(handle_->GetIni()->ReadString("LTE BAND1 BW0 ET", "LUT1_Groupdelay_case5", ""),
              Series(16, "0"));
    EXPECT_NE(Logged().find("cal_status != 1"), std::string::npos);
}

TEST_F(EtLabTuningV7Test, TheFinalSearchSendsTheSearchedDelaysAndItsOwnRanges) {
    run_.lteSwitches[5] = 1;
    UseLabCfg("[LTE ET Lab Tool Final Delay Settings]\nGroup_Delay_Range_RBidx_Trial = 7,6\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<etdpd::EtDelayTuningStartSeen> starts = etdpd::EtDelayTuningStarts(Id());
    ASSERT_EQ(starts.size(), 6u);
    // Band 1: the initial search of both routes, then their final search.
    EtDelayTuningStartReq final;
    std::memcpy(&final, starts[2].request.data(), sizeof final);
    EXPECT_EQ(final.isFinal, 1u);
    EXPECT_EQ(final.search.final.rbIdxTrial[0], 7);
    EXPECT_EQ(final.search.final.rbIdxTrial[1], 6);
    EXPECT_EQ(final.search.final.rbIdxTrial[2], 0);  // a shorter list sets its first entries
    EtCalDataBlock sent;
    std::memcpy(&sent, starts[2].blocks[0].data(), sizeof sent);
    EXPECT_EQ(sent.escVpaMeanTarget[0], 30);  // no correction in the final search
    EXPECT_EQ(sent.groupDelay[2][1][8], TrueGroupDelay(2, 1, 8));
    EXPECT_EQ(Lines("unit7_LTE_band_1.csv", "[LTE ET Final Group Delay Search]").size(), 1u);
}

TEST_F(EtLabTuningV7Test, ARouteRangeReplacesTheDefaultForThatRouteOnly) {
    UseLabCfg("Group_Delay_Range_Comp_Route_4_RBidx_Start = -20,-30\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<etdpd::EtDelayTuningStartSeen> starts = etdpd::EtDelayTuningStarts(Id());
    ASSERT_EQ(starts.size(), 3u);
    EtDelayTuningStartReq route1;
    EtDelayTuningStartReq route4;
    std::memcpy(&route1, starts[0].request.data(), sizeof route1);
    std::memcpy(&route4, starts[2].request.data(), sizeof route4);
    EXPECT_EQ(route1.search.initial.rbIdxStart[0], -100);
    EXPECT_EQ(route4.search.initial.rbIdxStart[0], -20);
    EXPECT_EQ(route4.search.initial.rbIdxStart[1], -30);
    EXPECT_EQ(route4.search.initial.rbIdxStart[2], -100);  // the default's entry
    EXPECT_EQ(route4.search.initial.rbIdxEnd[0], 100);
}

TEST_F(EtLabTuningV7Test, NoiseOnTheAclrLeavesThePhonesDelaysAndMovesOnlyTheReportedAclr) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.aclrNoiseDb = 0.3;
    etdpd::SetKnobs(Id(), knobs);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(item_->BandInfo()[1].routes[0].bwInfos[0].blocks[0].groupDelay[3][0][20],
              TrueGroupDelay(3, 0, 20));
    double spread = 0.0;
    const std::vector<std::string> rows = Lines("unit7_LTE_band_3.csv", "[Band3 Route4 Lut0 ");
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows) {
        const std::vector<std::string> f = SplitFields(row);
        const std::string label = f[0];
        const int k = std::atoi(label.substr(label.find("GrpIdx") + 6).c_str());
        const int s = std::atoi(label.substr(label.find("Subband") + 7).c_str());
        const int delta = std::atoi(f[1].c_str()) - TrueGroupDelay(s, 0, k);
        const double truth = -45.0 + 0.02 * delta * delta + 0.5 * std::atoi(f[2].c_str());
        const double error = std::atof(f[3].c_str()) - truth;
        EXPECT_LT(std::fabs(error), 1.5) << row;  // five sigma
        spread = std::max(spread, std::fabs(error));
    }
    EXPECT_GT(spread, 0.01);  // the noise shows
}

TEST_F(EtLabTuningV7Test, ALossyCompensatedCableIsNotInThePhonesOwnSearch) {
    UseCompensatedTxCable(1, 6.0);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const EtLabBwInfo& bw = item_->BandInfo()[0].routes[0].bwInfos[1];
    EXPECT_EQ(bw.blocks[0].groupDelay[7][1][33], TrueGroupDelay(7, 1, 33));
    for (const std::string& row :
         Lines("unit7_LTE_band_1.csv", "[Band1 Route1 Lut0 Subband0 FE_BW0 GrpIdx3], ")) {
        const std::vector<std::string> f = SplitFields(row);
        if (std::atoi(f[1].c_str()) == TrueGroupDelay(0, 0, 3) && f[2] == "0") {
            EXPECT_NEAR(std::atof(f[3].c_str()), -45.0, 1e-3);
        }
    }
}

// ---- 5. files and switches ----

TEST_F(EtLabTuningV7Test, EachBandWritesItsOwnFileAndEarlierSectionsStayInTheRegularReport) {
    // A section an earlier item of the run buffered goes to the regular report, not band 1's.
    handle_->AddReportLine("[LTE ET Delay Search Summay Data]", "earlier item");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Lines("run.csv", "earlier item").size(), 1u);
    EXPECT_TRUE(Lines("unit7_LTE_band_1.csv", "earlier item").empty());
    EXPECT_FALSE(Lines("unit7_LTE_band_1.csv", "[Band1 Route1 ").empty());
    EXPECT_TRUE(Lines("unit7_LTE_band_1.csv", "[Band3 ").empty());
    EXPECT_FALSE(Lines("unit7_LTE_band_3.csv", "[Band3 Route4 ").empty());
    // No stage ran to a verdict, and no search switch asked for the candidates or the spurs.
    EXPECT_TRUE(Lines("unit7_LTE_band_1.csv", "optimal, ").empty());
    EXPECT_EQ(Sent("QUOR_MMRf_EnQueryEtSmartCharDb_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_EN_ET_Tuning_TxSpurConfig_r"), 0u);
    EXPECT_EQ(handle_->GetReportFile(), nullptr);  // closed after the last band
}

TEST_F(EtLabTuningV7Test, TheNrSwitchDoesNotRunTheLteItemsStage) {
    run_ = EtLabTuningRunSettings{};
    run_.nrSwitches[0] = 1;
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtDelayTuning_r"), 0u);
}

TEST_F(EtLabTuningV7Test, TheOperatorSeesTheSearchStartOnTheStatusCallback) {
    g_statusCalls = 0;
    handle_->RegisterSingleThreadStatusCallback(KeepStatus);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_GE(g_statusCalls, 3);
    EXPECT_EQ(g_lastStatusText,
              "LTE band(3) comp_route(4) start ET initial group delay tuning, timeout(5 S)");
}

// ---- answers the phone should not give ----

TEST_F(EtLabTuningV7Test, AnswersBeyondTheRecordsFailWith4005) {
    etdpd::EtDelayTuningKnobs knobs;
    knobs.blockNumDelta = 4;  // 6 blocks for a segment of 2
    etdpd::SetEtDelayTuningKnobs(Id(), knobs);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005);
    // Nothing of that answer was kept.
    EXPECT_EQ(item_->BandInfo()[0].routes[0].bwInfos[0].blocks[0].groupDelay[0][1][0], 0);

    etdpd::EtV7Truth many;
    for (int r = 0; r < 499; ++r) {
        many.routes.push_back({etdpd::EtRat::kLte, 1, 1, {{1, 20000, true}}});
    }
    etdpd::SetEtV7Truth(Id(), many);
    EXPECT_EQ(Parse(), 4005);
}

TEST_F(EtLabTuningV7Test, TheResultWriteBackNeedsThePhonesPass) {
    ASSERT_EQ(Parse(), 0) << detail_;
    auto header = std::make_unique<EtCalResultHeader>();
    auto payload = std::make_unique<EtCalResultV72Payload>();
    std::memset(header.get(), 0, sizeof *header);
    std::memset(payload.get(), 0, sizeof *payload);
    header->rat = 16;
    header->bwNum = 1;
    header->bwInfo[0].band = 1;
    header->bwInfo[0].compRoute = 1;
    header->bwInfo[0].blkNum = 1;
    header->bwInfo[0].aggBwKhz = 20000;
    item_->SendEtCalibrationResult(header.get(), payload.get(), nullptr);
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtCalibrationResult_V7_2_r"), 1u);
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.etResultSetPass = 0;
    etdpd::SetKnobs(Id(), knobs);
    try {
        item_->SendEtCalibrationResult(header.get(), payload.get(), nullptr);
        ADD_FAILURE() << "a refused write-back passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
    }
    EXPECT_NE(Logged().find("is_et_set_pass != 1"), std::string::npos);
}

TEST_F(EtLabTuningV7Test, EveryFailedCallFailsTheRun) {
    run_.lteSwitches[5] = 1;
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto calls = testing_support::DistinctJournalCalls(
        Id(), {"VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r"});
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_GetEtDelayTuningRpt_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        EtLabTuningRunSettings run = run_;
        TearDown();
        SetUp();
        run_ = run;
    };
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        EXPECT_EQ(Run(), 1u);
        EXPECT_NE(code_, 0);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// ---- the PUSCH and instrument set-up of a sub-case ----

EtLabKpiTestCase LteCase(uint16_t band, uint32_t ul100Khz, double mhz, float power) {
    EtLabKpiTestCase tc{};
    tc.band = band;
    tc.ulFreq[0] = ul100Khz;
    tc.ulBw[0] = mhz;
    tc.dlBw = mhz;
    tc.subCases[0].valid = 1;
    tc.subCases[0].power[0] = power;
    tc.subCases[0].rbOffset = 3;
    tc.subCases[0].rbLength[0] = 12;
    tc.subCases[0].modulation = 1;
    tc.subCases[0].evmTest = 1;
    tc.subCases[0].aclrTest = 1;
    return tc;
}

TEST_F(EtLabTuningV7Test, TheLtePuschAndSetUpCarryTheSubCase) {
    ASSERT_EQ(Parse(), 0) << detail_;
    item_->SetCurrentCompRoute(1);
    const EtLabKpiTestCase fdd = LteCase(1, 19500, 10, -10.7F);
    EtLabLtePuschReq pusch;
    item_->SetupLTEPuschTxCmd(&fdd, 0, &pusch, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&pusch);
    EXPECT_EQ(pusch.carrierCount, 1);
    EXPECT_EQ(pusch.header, 4096);
    EXPECT_EQ(pusch.one, 1);
    EXPECT_EQ(bytes[29], 1);  // EVM
    uint16_t dl = 0;
    std::memcpy(&dl, bytes + 30, sizeof dl);
    EXPECT_EQ(dl, 21400);  // band 1: 190 MHz above the uplink
    EXPECT_EQ(pusch.carriers[0].fdd, 1);
    EXPECT_EQ(pusch.carriers[0].ulFrequency100Khz, 19500);
    EXPECT_EQ(pusch.carriers[0].bandwidthIndex, 3);  // 10 MHz
    EXPECT_EQ(pusch.carriers[0].rbStart, 3);
    EXPECT_EQ(pusch.carriers[0].rbLength, 12);
    EXPECT_EQ(bytes[17], 1);  // 16QAM
    EXPECT_EQ(pusch.carriers[0].powerX256, -2739);
    EXPECT_EQ(pusch.carriers[0].phonePower, 1);
    EXPECT_EQ(pusch.carriers[0].compRoute, 1);

    S_LTE_ET_TUNING_SETUP setup;
    item_->LTESetupInsCmd(&fdd, 0, &setup);
    EXPECT_EQ(setup.measurementFlags, 0x100 | 0x800);
    EXPECT_EQ(setup.fdd, 1);
    EXPECT_EQ(setup.carriers, 1);
    EXPECT_EQ(setup.noCa, 1);
    EXPECT_EQ(setup.dlFrequency100Khz, 21400);
    EXPECT_EQ(setup.bandwidthIndex[0], 3u);
    EXPECT_EQ(setup.dlBandwidthIndexPlus1, 4);
    EXPECT_FLOAT_EQ(setup.expectedPower, -10.7F);

    // A TDD band listens on its uplink; a spur restart sends it as FDD.
    const EtLabKpiTestCase tdd = LteCase(41, 25930, 20, 20.0F);
    item_->SetupLTEPuschTxCmd(&tdd, 0, &pusch, 0);
    EXPECT_EQ(pusch.carriers[0].fdd, 0);
    EXPECT_EQ(pusch.carriers[0].tddConfig, 3);
    EXPECT_EQ(pusch.carriers[0].tddSpecialSubframe, 7);
    std::memcpy(&dl, bytes + 30, sizeof dl);
    EXPECT_EQ(dl, 25930);
    item_->SetupLTEPuschTxCmd(&tdd, 0, &pusch, 1);
    EXPECT_EQ(pusch.carriers[0].fdd, 1);
    EXPECT_EQ(bytes[29], 0);  // no EVM on the spur transmission
    item_->LTESetupInsCmd(&tdd, 0, &setup);
    EXPECT_EQ(setup.fdd, 0);
    EXPECT_EQ(setup.tddConfig, 3);
    EXPECT_EQ(setup.dlFrequency100Khz, 25930);

    // A two-carrier case sends both carriers.
    EtLabKpiTestCase cca = LteCase(1, 19500, 10, 20.0F);
    cca.cca = 1;
    cca.ulFreq[1] = 19600;
    cca.ulBw[1] = 5;
    cca.subCases[0].power[1] = 17.5F;
    cca.subCases[0].rbLength[1] = 25;
    item_->SetupLTEPuschTxCmd(&cca, 0, &pusch, 0);
    EXPECT_EQ(pusch.carrierCount, 2);
    EXPECT_EQ(pusch.one, 0);
    EXPECT_EQ(pusch.carriers[1].carrierIndex, 1);
    EXPECT_EQ(pusch.carriers[1].ulFrequency100Khz, 19600);
    EXPECT_EQ(pusch.carriers[1].bandwidthIndex, 2);
    EXPECT_EQ(pusch.carriers[1].powerX256, 4480);
    EXPECT_EQ(pusch.carriers[1].rbStart, 3);
}

TEST_F(EtLabTuningV7Test, SyncFreeSendsNoEvmFlag) {
    UseCfg(
        "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1,3\nBW0_ETK_ROUTE = 1,4\n"
        "SyncFree = 1\n");
    ASSERT_EQ(Parse(), 0) << detail_;
    const EtLabKpiTestCase fdd = LteCase(1, 19500, 10, 20.0F);
    EtLabLtePuschReq pusch;
    item_->SetupLTEPuschTxCmd(&fdd, 0, &pusch, 0);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&pusch)[29], 0);
}

TEST_F(EtLabTuningV7Test, BandwidthAndScsIndicesLogWhatTheyCannotName) {
    ASSERT_EQ(Parse(), 0) << detail_;
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(item_->GetLteBandwidthIndex(1.4000005), 0);
    EXPECT_EQ(item_->GetLteBandwidthIndex(1.5), 2);
    EXPECT_EQ(item_->GetNrBandwidthIndex(99.9), 0);
    EXPECT_EQ(item_->GetNrBandwidthIndex(100.7), 11);
    EXPECT_NE(Logged().find("LTE Invalid Bandwidth(MHz) (1.500000)"), std::string::npos);
    EXPECT_NE(Logged().find("NR Invalid Bandwidth(MHz) (99.900000)"), std::string::npos);
    // Parameters the MPR tables lack give 0 dB and say which; those they hold say nothing.
    EXPECT_DOUBLE_EQ(item_->LTECalculateMpr(0, 6, 100), 0.0);
    EXPECT_DOUBLE_EQ(item_->LTECalculateMpr(0, 3, 13), 1.0);
    EXPECT_DOUBLE_EQ(item_->NRCalculateMpr(9, 1, 11, 100, 50, 3), 0.0);
    EXPECT_DOUBLE_EQ(item_->NRCalculateMpr(1, 3, 11, 100, 50, 3), 0.0);
    EXPECT_DOUBLE_EQ(item_->NRCalculateMpr(1, 1, 12, 100, 50, 3), 0.0);
    EXPECT_DOUBLE_EQ(item_->NRCalculateMpr(1, 1, 11, 100, 50, 3), 1.5);
    EXPECT_EQ(mmrf_testing::LinesWith("LTECalculateMpr() invalid parameter: cbwIdx(6)"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("LTECalculateMpr() invalid parameter"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "NRCalculateMpr() invalid parameter: mcsMode(9), scsIdx(1), cbwIdx(11)"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "NRCalculateMpr() invalid parameter: mcsMode(1), scsIdx(3), cbwIdx(11)"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "NRCalculateMpr() invalid parameter: mcsMode(1), scsIdx(1), cbwIdx(12)"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("NRCalculateMpr() invalid parameter"), 3u);
    try {
        item_->GetScsIndex(45);
        ADD_FAILURE() << "45 kHz named an SCS";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
}

// ---- the ET calibration data written back to the phone ----

// Band 1 route 1 with six segments of 4, 4, 4, 4, 4 and 3 blocks over two capability entries.
class EtLabTuningV7WriteBackTest : public EtLabTuningV7Test {
  protected:
    void SetUp() override {
        EtLabTuningV7Test::SetUp();
        etdpd::EtV7Truth calibration;
        calibration.routes = {
            {etdpd::EtRat::kLte,
             1,
             1,
             {{4, 10000, true}, {4, 20000, true}, {4, 30000, true}, {4, 40000, true}}},
            {etdpd::EtRat::kLte, 1, 1, {{4, 50000, true}, {3, 60000, true}}}};
        etdpd::SetEtV7Truth(Id(), calibration);
        UseCfg(
            "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1\nBW0_ETK_ROUTE = 1\n"
            "BW1_ETK_ROUTE = 1\nBW2_ETK_ROUTE = 1\nBW3_ETK_ROUTE = 1\n");
        std::string ini;
        for (int d = 0; d < 4; ++d) {
            ini += EtSection("LTE BAND1 BW" + std::to_string(d) + " ET", 4);
        }
        ini += EtSection("LTE BAND1 CA0 BW0 ET", 4) +
               EtSection("LTE BAND1 CA0 BW1 ET", 3, {{"vpa_max", "3.9V,3.3V"}});
        UseIni(ini);
    }
    std::vector<uint8_t> Held(uint32_t aggBwKhz) {
        return etdpd::HeldEtCalResult(Id(), 16, 1, 1, aggBwKhz).value_or(std::vector<uint8_t>{});
    }
};

TEST_F(EtLabTuningV7WriteBackTest, WholeEntriesGoInRequestsOfAtMost22Blocks) {
    ASSERT_EQ(Parse(), 0) << detail_;
    quorsim::journal::Clear();
    item_->SetEtCalibrationResult(0);
    // 4 + 4 + 4 + 4 + 4 = 20 blocks, then the entry of 3 would pass 22.
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtCalibrationResult_V7_2_r"), 2u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtCalibrationResult_V7_3_r"), 0u);
    const std::vector<uint8_t> first = Held(10000);
    ASSERT_EQ(first.size(), 36u + 4u * 2700u);
    EtCalResultBwInfo entry;
    std::memcpy(&entry, first.data(), sizeof entry);
    EXPECT_EQ(entry.blkNum, 4);
    EXPECT_EQ(entry.vpaMax[0], 45);  // "vpa_max = 4.5V,4.0V"
    EXPECT_EQ(entry.vsetMax, 34);    // 3.46 V
    EXPECT_EQ(entry.paSectionNumber, 2);
    EtCalResultBlock record;
    std::memcpy(&record, first.data() + 36 + 3 * 2700, sizeof record);
    EXPECT_EQ(record.gainComp[5][1], -15);    // -0.99 dB
    EXPECT_EQ(record.txCompPaGain[15], 8);    // 0.25 dB
    EXPECT_EQ(record.paControl[1].prf, -63);  // -1.99 dB
    EXPECT_EQ(record.vinVpaLut[7][1][15], 20);
    const std::vector<uint8_t> last = Held(60000);
    ASSERT_EQ(last.size(), 36u + 3u * 2700u);
    std::memcpy(&entry, last.data(), sizeof entry);
    EXPECT_EQ(entry.vpaMax[1], 33);
    // The phone's PA runs the supply of the first entry it took for its route last.
    EXPECT_NEAR(etdpd::HeldVpa(Id(), etdpd::EtRat::kLte, 1, 0).value_or(0.0), 3.9, 1e-9);
}

TEST_F(EtLabTuningV7WriteBackTest, TheV7_3FormCarriesThePerLutCompensationsInPlace) {
    CapabilityBytes()[260] = 0x81;
    ASSERT_EQ(Parse(), 0) << detail_;
    quorsim::journal::Clear();
    item_->SetEtCalibrationResult(0);
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtCalibrationResult_V7_3_r"), 2u);
    const std::vector<uint8_t> held = Held(20000);
    ASSERT_EQ(held.size(), 36u + 4u * 2732u);
    const uint8_t* record = held.data() + 36 + 2732;  // block 1
    int16_t lut0 = 0;
    int16_t lut1 = 0;
    int16_t temperature = 0;
    std::memcpy(&lut0, record + 2636 + 4 * 15, sizeof lut0);
    std::memcpy(&lut1, record + 2636 + 4 * 15 + 2, sizeof lut1);
    std::memcpy(&temperature, record + 2700, sizeof temperature);
    EXPECT_EQ(lut0, 8);          // "LUT0 Tx compensation pa gain" 0.25 dB
    EXPECT_EQ(lut1, -8);         // "LUT1 Tx compensation pa gain" -0.25 dB
    EXPECT_EQ(temperature, 16);  // "Tx compensation pa gain pa 0 temperature" 0.5 dB
    // The Tx RF gain index of sub-band 0, LUT 0 follows the temperature compensations.
    EXPECT_EQ(record[2700 + 16], 40);
}

// ---- the candidate query ----

TEST_F(EtLabTuningV7Test, EachDistinctTestPointIsOneBlankWithThePhonesGroups) {
    UseSearchCfg(ThreeCases());
    ASSERT_EQ(Parse(), 0) << detail_;
    item_->QuerySmartCharDb(0);
    // Band 1: cases 1 (5 MHz) and 2 (10 MHz) of two powers each on route 1; its second entry
    // (the same route) has the same points and makes no blank of its own.
    const std::vector<EtLabGroupInfo>& groups = item_->GroupInfos();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].lutIdx, 0);        // 23 dBm
    EXPECT_EQ(groups[1].lutIdx, 0);        // 20 dBm
    EXPECT_EQ(groups[0].gcSubbandIdx, 2);  // 1,950 MHz: nearest centre 1,952.5 MHz
    const auto& cases = item_->KpiCasesByBw();
    ASSERT_EQ(cases.size(), 1u);
    ASSERT_EQ(cases.count(0u), 1u);
    const std::vector<EtLabKpiCase>& points = cases.at(0u);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].point.freqKhz, 1950000u);
    EXPECT_EQ(points[0].point.bwKhz, 5000u);
    EXPECT_EQ(points[0].point.power, 736);  // 23 dBm in 1/32 dB
    EXPECT_EQ(points[1].point.power, 640);
    EXPECT_EQ(points[2].point.bwKhz, 10000u);
    EXPECT_EQ(points[3].point.scsKhz, 15);
    const EtLabBandInfo& band = item_->BandInfo()[0];
    EXPECT_EQ(band.routes[1].bwInfos[0].kpiCaseRefs[1].blankIdx[1], 3);
    EXPECT_EQ(band.routes[0].bwInfos[0].etmCandidateNum, 3);
    EXPECT_EQ(band.routes[0].bwInfos[0].paCandidateNum, 6);
    EXPECT_EQ(band.routes[1].bwInfos[0].etmCandidateNum, 0);
    handle_->FlushReports(false);
    EXPECT_EQ(Lines("run.csv", "[Group Information]").size(), 1u);
    EXPECT_EQ(Lines("run.csv", "   5000, 1950000,  15,  12, 23.0, ").size(), 1u);
}

// LTE test points ignore the uplink SCS: a case differing from another only there makes no
// blank of its own.
TEST_F(EtLabTuningV7Test, AnLteTestPointIgnoresTheUplinkScs) {
    UseSearchCfg(ThreeCases() + TestCase(3, "BAND1", 5, 21400, 19500, {{"Uplink SCS(KHz)", "30"}}));
    ASSERT_EQ(Parse(), 0) << detail_;
    item_->QuerySmartCharDb(0);
    EXPECT_EQ(item_->GroupInfos().size(), 4u);
    const EtLabBwInfo& bw = item_->BandInfo()[0].routes[0].bwInfos[0];
    ASSERT_EQ(bw.kpiCaseRefs.size(), 3u);
    EXPECT_EQ(bw.kpiCaseRefs[2].caseIndex, 2);  // section 3
    EXPECT_EQ(bw.kpiCaseRefs[2].blankIdx[0], bw.kpiCaseRefs[0].blankIdx[0]);
    EXPECT_EQ(bw.kpiCaseRefs[2].blankIdx[1], bw.kpiCaseRefs[0].blankIdx[1]);
}

TEST_F(EtLabTuningV7Test, TheQueryRefusesErrorsInvalidBlanksAndIndicesBeyondTheTables) {
    struct Case {
        std::string what;
        std::function<void(etdpd::Knobs&)> knob;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"an ETM error", [](etdpd::Knobs& k) { k.smartCharEtmErrors = 1; },
         "etm_err_cnt != 0 or pa_err_cnt != 0 or gc_err_cnt != 0"},
        {"a blank invalid for the ETM search", [](etdpd::Knobs& k) { k.smartCharInvalidBlank = 2; },
         "Test case is invalid reported by target"},
        {"LUT 2", [](etdpd::Knobs& k) { k.smartCharBadIndex = 1; }, "lut_idx(2) or gc_subband_idx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseSearchCfg(ThreeCases());
        etdpd::Knobs knobs{};
        c.knob(knobs);
        etdpd::SetKnobs(Id(), knobs);
        ASSERT_EQ(Parse(), 0) << detail_;
        mmrf_testing::g_lines.clear();
        try {
            item_->QuerySmartCharDb(0);
            ADD_FAILURE() << "the query passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4005);
        }
        EXPECT_NE(Logged().find(c.logged), std::string::npos);
    }
}

TEST_F(EtLabTuningV7Test, The1025thDistinctTestPointFailsBeforeTheQuery) {
    std::string sections;
    int point = 0;
    for (int n = 1; n <= 129; ++n) {
        std::string powers;
        for (int j = 0; j < 8; ++j, ++point) {
            char p[16];
            std::snprintf(p, sizeof p, "%.2f", -40.0 + point * 0.05);
            powers += (j > 0 ? "," : "") + std::string(p);
        }
        sections += TestCase(n, "BAND1", 5, 21400, 19500,
                             {{"Uplink Power with Max Power(dBm)", powers},
                              {"RB Length", Series(8, "12")},
                              {"RB offset", Series(8, "0")},
                              {"ACLR Test Bit Map", Series(8, "1")}});
    }
    UseSearchCfg(sections + TestCase(200, "BAND3", 5, 18425, 17475));
    ASSERT_EQ(Parse(), 0) << detail_;
    quorsim::journal::Clear();
    try {
        item_->QuerySmartCharDb(0);
        ADD_FAILURE() << "1,032 points were queried";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
    EXPECT_EQ(Sent("QUOR_MMRf_EnQueryEtSmartCharDb_r"), 0u);
    EXPECT_NE(Logged().find("blank_input[] exceeds max size(1024)"), std::string::npos);
}

// ---- the candidate starts ----

// An entry takes part in candidate c only when it has more than c candidates: the first
// route's segment (three) in candidates 0 and 2, the second route's (none of its own: its
// blanks are the first's) in neither.
TEST_F(EtLabTuningV7Test, AnEntryTakesPartOnlyInCandidatesBelowItsCount) {
    UseSearchCfg(ThreeCases());
    ASSERT_EQ(Parse(), 0) << detail_;
    item_->QuerySmartCharDb(0);
    const EtLabBandInfo& band = item_->BandInfo()[0];
    ASSERT_EQ(band.routes[0].bwInfos[0].etmCandidateNum, 3);
    ASSERT_EQ(band.routes[1].bwInfos[0].etmCandidateNum, 0);
    ASSERT_FALSE(band.routes[1].bwInfos[0].kpiCaseRefs.empty());
    for (const uint16_t c : {uint16_t{0}, uint16_t{2}}) {
        SCOPED_TRACE(c);
        item_->StartEtmBiasTuning(0, c, 3);
        ASSERT_EQ(item_->BwAssociations().size(), 1u);
        EXPECT_EQ(item_->BwAssociations()[0].routePos, 0u);
    }
}

TEST_F(EtLabTuningV7Test, AnEtmStartSendsTheEntriesWithMoreCandidatesAndThePhoneHoldsIt) {
    UseSearchCfg(ThreeCases());
    ASSERT_EQ(Parse(), 0) << detail_;
    item_->QuerySmartCharDb(0);
    item_->StartEtmBiasTuning(0, 1, 3);
    // Only the entry whose blanks carry candidates: the first route's 20,000 kHz segment.
    ASSERT_EQ(item_->BwAssociations().size(), 1u);
    EXPECT_EQ(item_->BwAssociations()[0].routePos, 0u);
    EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kLte, 1), 1);
    EXPECT_NEAR(etdpd::HeldVpa(Id(), etdpd::EtRat::kLte, 1, 0).value_or(0.0), 4.5, 1e-9);
    item_->StartPaBiasTuning(0, 4, 6);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(Id(), etdpd::EtRat::kLte, 1),
              etdpd::Truth(Id()).routes[0].bias[4].codeWord);

    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.etmCalStatus = 0;
    etdpd::SetKnobs(Id(), knobs);
    mmrf_testing::g_lines.clear();
    try {
        item_->StartEtmBiasTuning(0, 2, 3);
        ADD_FAILURE() << "a failed start passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4005);
    }
    EXPECT_NE(Logged().find("cal_status == 0"), std::string::npos);
    EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kLte, 1), 1);  // nothing applied
}

TEST_F(EtLabTuningV7Test, AGcTrialSendsItsRoundedCodesAndKeepsThePhonesDetrough) {
    UseSearchCfg(ThreeCases() +
                 "[LTE ET Lab Tool GC Search Settings]\nGC_LUT0_Comp_Route_Default_Initial = -1.0\n"
                 "GC_LUT1_Comp_Route_Default_Initial = 0.0\n"
                 "GC_LUT0_Comp_Route_Default_Delta = 0.25\n"
                 "GC_LUT1_Comp_Route_Default_Delta = -0.03125\n");
    ASSERT_EQ(Parse(), 0) << detail_;
    item_->QuerySmartCharDb(0);
    item_->StartGcTuning(0, 3, 8);
    // Every entry with test cases takes part in a GC trial: both entries of route 1.
    const std::vector<EtLabBwAssociation>& entries = item_->BwAssociations();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].gcCode[0], -4);  // (-1 + 3 x 0.25) x 16
    EXPECT_EQ(entries[0].gcCode[1], -2);  // 3 x -0.03125 x 16 = -1.5
    EXPECT_EQ(etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 1, 2, 0), -4);
    EXPECT_EQ(etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 1, 3, 1), -2);
    // The phone's answer per block: 288 + 32 b + 4 s + 2 u + 2 g[u] (1/32 dB).
    EXPECT_EQ(entries[0].gcDetrough[1].detrough[2][1], 288 + 32 + 8 + 2 - 4);
    EXPECT_EQ(entries[1].gcDetrough[0].detrough[0][0], 288 - 8);
    item_->StartGcTuning(0, 1, 8);
    EXPECT_EQ(item_->BwAssociations()[0].gcCode[0], -12);
    EXPECT_EQ(item_->BwAssociations()[0].gcCode[1], -1);  // -0.5 rounds away from zero
}

// A GC trial goes to the phone as one signed byte of 1/16 dB: the trials a route's start and
// step reach must all fit it, or the phone would get another GC (8 dB as -8 dB). A step the
// trials never take is no refusal.
TEST_F(EtLabTuningV7Test, GcTrialsThatWouldLeaveTheByteAreRefused) {
    const struct {
        const char* keys;
        int32_t code;
        const char* detail;
    } cases[] = {
        {"GC_Trial_Number = 3\nGC_LUT0_Comp_Route_Default_Initial = 7.0\n"
         "GC_LUT0_Comp_Route_Default_Delta = 0.5\n",
         1002, "Keyword:GC_LUT0_Comp_Route_Default_Delta, value:0.5"},
        {"GC_Trial_Number = 2\nGC_LUT0_Comp_Route_Default_Initial = 7.0\n"
         "GC_LUT0_Comp_Route_Default_Delta = 0.5\n",
         0, ""},
        {"GC_Trial_Number = 3\nGC_LUT1_Comp_Route_Default_Initial = -7.0\n"
         "GC_LUT1_Comp_Route_1_Delta = -0.53125\n",
         1002, "Keyword:GC_LUT1_Comp_Route_1_Delta, value:-0.53125"},
        {"GC_Trial_Number = 1\nGC_LUT0_Comp_Route_Default_Delta = -9\n", 0, ""},
        {"GC_Trial_Number = 1\nGC_LUT0_Comp_Route_Default_Initial = 7.96875\n", 1002,
         "Keyword:GC_LUT0_Comp_Route_Default_Initial, value:7.96875"},
        {"GC_Trial_Number = 0\nGC_LUT0_Comp_Route_Default_Initial = 20\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        UseSearchCfg(ThreeCases() + "[LTE ET Lab Tool GC Search Settings]\n" + c.keys);
        EXPECT_EQ(Parse(), c.code) << detail_;
        EXPECT_NE(detail_.find(c.detail), std::string::npos) << detail_;
    }
}

// ---- the NR item ----

constexpr uint32_t kN78SubBands[4] = {3430000, 3450000, 3470000, 3490000};

// NR n78 route 2 with one 20,000 kHz segment of one block.
class EtLabTuningV7NrTest : public EtLabTuningV7Test {
  protected:
    void SetUp() override {
        EtLabTuningV7Test::SetUp();
        etdpd::EtV7Truth calibration;
        calibration.routes = {{etdpd::EtRat::kNr, 78, 2, {{1, 20000, true}}}};
        etdpd::SetEtV7Truth(Id(), calibration);
        etdpd::RouteTruth n78 = Route(78, 2, kN78SubBands);
        n78.rat = etdpd::EtRat::kNr;
        pa_.routes = {n78};
        etdpd::SetTruth(Id(), pa_);
        UseIni(EtSection("NR n78 BW0 ET", 1));
        run_ = EtLabTuningRunSettings{};
        run_.nrSwitches[0] = 1;
    }
    void UseNrCfg(const std::string& extra = "") {
        UseCfg("[NR ET Lab Tool General Settings]\nNR_BAND = 78\nBW0_ETK_ROUTE = 2\n" + extra);
    }
    static std::string NrCase(const std::map<std::string, std::string>& changed = {}) {
        std::map<std::string, std::string> keys = {{"BAND Indicator", "n78"},
                                                   {"Downlink Bandwidth(MHz)", "20"},
                                                   {"Uplink Bandwidth(MHz)", "20"},
                                                   {"Downlink Frequency(KHz)", "3450000"},
                                                   {"Uplink Frequency(KHz)", "3450000"},
                                                   {"Uplink SCS(KHz)", "30"},
                                                   {"Uplink Power with Max Power(dBm)", "23"},
                                                   {"RB Length", "51"},
                                                   {"RB offset", "0"},
                                                   {"Uplink MCS", "2"},
                                                   {"Slot Format", "7"},
                                                   {"ACLR Test Bit Map", "1"}};
        for (const auto& [key, value] : changed) {
            keys[key] = value;
        }
        std::string text = "[NR ET Lab Tool RF KPI Meas NSFT Test Case_1]\n";
        for (const auto& [key, value] : keys) {
            if (!value.empty()) {
                text += key + " = " + value + "\n";
            }
        }
        std::string common = KpiCommon();
        common.replace(1, 3, "NR");
        return common + text;
    }
};

TEST_F(EtLabTuningV7NrTest, TheNrItemSearchesItsRouteAndWritesTheNrSections) {
    UseNrCfg();
    item_ = NewItem(32);
    ASSERT_EQ(item_->RunCalibration(true), 0u) << item_->ErrorStatus().GetDetail();
    const std::vector<etdpd::EtDelayTuningStartSeen> starts = etdpd::EtDelayTuningStarts(Id());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].ratSel, 1u);
    const std::string expected = [] {
        std::string v;
        for (int s = 0; s < 8; ++s) {
            v += (s > 0 ? "," : "") + std::to_string(TrueGroupDelay(s, 0, 12));
        }
        return v;
    }();
    EXPECT_EQ(handle_->GetIni()->ReadString("NR n78 BW0 ET", "LUT0_Groupdelay_case12", ""),
              expected);
    EXPECT_EQ(Lines("unit7_NR_band_78.csv", "[NR ET Initial Group Delay Search]").size(), 1u);
    EXPECT_FALSE(
        Lines("unit7_NR_band_78.csv", "[Band78 Route2 Lut1 Subband3 FE_BW0 GrpIdx8], ").empty());
}

TEST_F(EtLabTuningV7NrTest, TheNrEtmSearchMeasuresTheNrPuschAndChoosesTheTruthsCandidate) {
    pa_.routes[0].etmPenaltyDb[0] = 2.0;
    pa_.routes[0].etmPenaltyDb[1] = 0.0;
    pa_.routes[0].etmPenaltyDb[2] = 2.0;
    pa_.routes[0].dbPerGc2 = 0.0;  // the INI's GC, which the result store sets, costs nothing
    etdpd::SetTruth(Id(), pa_);
    quorsim::ports::SetPort(quorsim::SimRat::kNr, 78, 0, RF_PORT_TYPE_TX, 1);
    quorsim::ports::SetPort(quorsim::SimRat::kNr, 78, 0, RF_PORT_TYPE_RX, 2);
    run_.nrSwitches[2] = 1;
    UseNrCfg(NrCase());
    item_ = NewItem(32);
    ASSERT_EQ(item_->RunCalibration(true), 0u) << item_->ErrorStatus().GetDetail();
    EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kNr, 2), 1);
    EXPECT_EQ(Lines("unit7_NR_band_78.csv", "band_78 ETM bias optimal, PASS").size(), 1u);
    ASSERT_EQ(item_->KpiResults().size(), static_cast<size_t>(etdpd::kEtmCandidates));
    for (const et_tuning::EtLabKpiResult& row : item_->KpiResults()) {
        // E-UTRA right = the floor, the candidate's penalty and the 0.5 dB of the right side
        // (the initial search left the delays at their optimum).
        EXPECT_NEAR(row.aclr[1],
                    pa_.routes[0].aclrFloorDbc + pa_.routes[0].etmPenaltyDb[row.candidateIdx] + 0.5,
                    1e-9)
            << row.candidateIdx;
    }
}

std::vector<std::string> g_boxes;
void KeepBox(const std::string& text, const std::string& caption) {
    g_boxes.push_back(caption + ":" + text);
}

// With "Pause" the operator confirms a box before and one after each NR PUSCH of the RF KPI
// test; without it none is shown.
TEST_F(EtLabTuningV7NrTest, PausesAskTheOperatorAroundEachNrPusch) {
    const OperatorMessageSink previous = SetOperatorMessageSink(&KeepBox);
    quorsim::ports::SetPort(quorsim::SimRat::kNr, 78, 0, RF_PORT_TYPE_TX, 1);
    quorsim::ports::SetPort(quorsim::SimRat::kNr, 78, 0, RF_PORT_TYPE_RX, 2);
    run_.nrSwitches[2] = 1;
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause);
        g_boxes.clear();
        UseNrCfg((pause ? "Pause = 1\n" : "") + NrCase());
        item_ = NewItem(32);
        ASSERT_EQ(item_->RunCalibration(true), 0u) << item_->ErrorStatus().GetDetail();
        const size_t tests = item_->KpiResults().size();
        ASSERT_GT(tests, 0u);
        ASSERT_EQ(g_boxes.size(), pause ? 2 * tests : 0u);
        for (size_t i = 0; i < g_boxes.size(); ++i) {
            EXPECT_EQ(g_boxes[i], i % 2 == 0 ? "Test:Pause before NR PUSCH TX"
                                             : "Test:Pause after NR PUSCH TX");
        }
    }
    SetOperatorMessageSink(previous);
}

TEST_F(EtLabTuningV7NrTest, NrTestCasesReadTheirOwnKeysAndChecks) {
    run_.nrSwitches[2] = 1;  // ETM bias: the test cases are read
    UseNrCfg(NrCase());
    ASSERT_EQ(Parse(32), 0) << detail_;
    ASSERT_EQ(item_->KpiTestCases().size(), 1u);
    const EtLabKpiTestCase& tc = item_->KpiTestCases()[0];
    EXPECT_EQ(tc.band, 78);
    EXPECT_EQ(tc.ulFreq[0], 3450000u);
    EXPECT_EQ(tc.slotFormat, 7);
    EXPECT_EQ(tc.subCases[0].modulation, 2);
    EXPECT_EQ(item_->BandInfo()[0].routes[0].bwInfos[0].kpiCaseRefs.size(), 1u);
    struct Case {
        std::map<std::string, std::string> changed;
        int32_t code;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {{{"Uplink Bandwidth(MHz)", ""}}, 1002, "Uplink Bandwidth(MHz)(0.000000) is invalid"},
        {{{"Uplink Bandwidth(MHz)", "100"},
          {"Downlink Bandwidth(MHz)", "100"},
          {"Uplink SCS(KHz)", "15"}},
         1002,
         "Uplink Bandwidth(MHz)(100) Uplink SCS(KHz)(15) value invalid"},
        {{{"Uplink MCS", "9"}}, 1002, "Uplink MCS(9) is invalid, should be [0 - 8]"},
        {{{"Slot Format", "46"}}, 1002, "Slot Format(46) is invalid, should be [0 - 45]"},
        {{{"BAND Indicator", "78"}}, 1002, "value invalid, should be like BAND Indicator = n1"},
        {{{"Uplink Frequency(KHz)", "1950000"}},
         1002,
         "Uplink Frequency(KHz)(1950000) value invalid"},
        {{{"Uplink SCS(KHz)", "45"}}, 3000, "Invalid SCS(KHz) (45)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        UseNrCfg(NrCase(c.changed));
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(Parse(32), c.code);
        EXPECT_NE(Logged().find(c.logged), std::string::npos) << Logged();
    }
}

TEST_F(EtLabTuningV7NrTest, TheNrPuschAndSetUpCarryTheSubCase) {
    run_.nrSwitches[2] = 1;
    UseNrCfg(NrCase({{"Uplink Power with Max Power(dBm)", "-10.7"}}));
    ASSERT_EQ(Parse(32), 0) << detail_;
    item_->SetCurrentCompRoute(2);
    const EtLabKpiTestCase& tc = item_->KpiTestCases()[0];
    EtLabNrPuschReq pusch;
    item_->SetupNRPuschTxCmd(&tc, 0, &pusch);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&pusch);
    EXPECT_EQ(pusch.one0, 1);
    EXPECT_EQ(pusch.band, 78);
    EXPECT_EQ(bytes[6], 7);  // slot format
    EXPECT_EQ(pusch.ulFrequencyKhz, 3450000u);
    EXPECT_EQ(pusch.bandwidthKhz, 20000u);
    EXPECT_EQ(pusch.rbLength, 51);
    EXPECT_EQ(pusch.scs, 1u);  // 30 kHz
    EXPECT_EQ(pusch.pattern, 2u);
    EXPECT_EQ(pusch.powerX256, -2739);
    EXPECT_EQ(pusch.compRoute, 2);
    EXPECT_EQ(pusch.one44, 1);
    S_NR_ET_TUNING_SETUP setup;
    item_->NRSetupInsCmd(&tc, 0, &setup);
    EXPECT_EQ(setup.aclr, 1);
    EXPECT_EQ(setup.evm, 0);
    EXPECT_EQ(setup.band, 78);
    EXPECT_EQ(setup.fdd, 0);  // n78 is TDD
    EXPECT_EQ(setup.bandwidthMhz, 20);
    EXPECT_EQ(setup.rbLength, 51);
    EXPECT_EQ(setup.slotFormat, 7);
    EXPECT_FLOAT_EQ(setup.dlPower, -70.0F);     // the test case's default
    EXPECT_EQ(setup.dlFrequencyKhz, 3450000u);  // TDD: the phone answers the uplink
}

// ---- the search stages ----

namespace search {

// The test point: band 1 at 1,950,000 kHz (sub-band 2 of the route), 5 MHz, sub-cases at 20 dBm
// (ET LUT 0) and 15 dBm (LUT 1).
constexpr int kSubBand = 2;
constexpr uint32_t kGroupOf[2] = {(kSubBand << 16) | 0, (kSubBand << 16) | 1};
// The phone's PA-bias candidates: candidate b draws 120 + 30 b mA at rest.
double RestMa(int b) {
    return 120.0 + 30.0 * b;
}
// The GC settings of the CFG: initial and step per LUT (dB).
constexpr double kGcInitial[2] = {-1.0, 0.0};
constexpr double kGcDelta[2] = {0.25, -0.03125};

}  // namespace search

class EtLabTuningV7SearchTest : public EtLabTuningV7Test {
  protected:
    void SetUp() override {
        EtLabTuningV7Test::SetUp();
        etdpd::EtV7Truth calibration;
        calibration.routes = {{etdpd::EtRat::kLte, 1, 1, {{2, 20000, true}}}};
        etdpd::SetEtV7Truth(Id(), calibration);
        etdpd::RouteTruth band1 = Route(1, 1, kBand1SubBands);
        // The ACLR reads the floor, the ETM candidate's penalty and nothing of delay or GC:
        // ETM candidate 1 is the best, by 2 dB.
        band1.dbPerDelay2 = 0.0;
        band1.dbPerGc2 = 0.0;
        band1.etmPenaltyDb[0] = 2.0;
        band1.etmPenaltyDb[1] = 0.0;
        band1.etmPenaltyDb[2] = 2.0;
        for (int b = 0; b < etdpd::kBiasCandidates; ++b) {
            band1.bias[b].codeWord = 0x10u + 8u * static_cast<uint32_t>(b);
            band1.bias[b].i0mA = search::RestMa(b);
            band1.bias[b].reliefV = 0.0;
        }
        for (int u = 0; u < etdpd::kLuts; ++u) {
            for (int k = 0; k < etdpd::kPaRegisters; ++k) {
                band1.paRegisterAddr[u][k] = static_cast<uint16_t>(0x100 + 0x10 * u + k);
            }
        }
        pa_.routes = {band1};
        etdpd::SetTruth(Id(), pa_);
        S_PSU_START_RECORD psu{};
        psu.psuDeviceType = 1;
        ASSERT_EQ(platform::VANTIX_PSU_Common_Initialize_r(Id(), &psu, sizeof psu), 0);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_TX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_RX, 2);
        UseIni(EtSection("LTE BAND1 BW0 ET", 2));
        run_ = EtLabTuningRunSettings{};
        run_.psuType = 1;
    }

    // `eutra` is the E-UTRA limit pair; LUT 1's -43.5 dBc passes only ETM candidate 1.
    void UseStages(const std::vector<int>& switches, const std::string& eutra = "1,-43.5",
                   const std::string& caseKeys = "", const std::string& common = "",
                   const std::string& desenseSpec = "1,1", const std::string& spurSpec = "1,1") {
        for (int s : switches) {
            run_.lteSwitches[s] = 1;
        }
        std::string kpi = KpiCommon();
        const auto set = [&kpi](const std::string& key, const std::string& value) {
            const size_t at = kpi.find(key + " = 1,1\n");
            ASSERT_NE(at, std::string::npos) << key;
            kpi.replace(at, key.size() + 7, key + " = " + value + "\n");
        };
        set("EUTRA Spec(dBc)", eutra);
        set("Current Spec(mA)", "2000,2000");
        set("Power Tolerance(dB)", "0.5,0.5");
        set("De-sense Spec(dB)", desenseSpec);
        set("Spur Spec(dBm)", spurSpec);
        kpi += "Test_Average_Count = 10\n" + common;
        std::map<std::string, std::string> keys = {{"Uplink Power with Max Power(dBm)", "20,15"},
                                                   {"Current Test Bit Map", "1,1"}};
        std::stringstream extra(caseKeys);
        std::string line;
        while (std::getline(extra, line)) {
            const size_t eq = line.find(" = ");
            if (eq != std::string::npos) {
                keys[line.substr(0, eq)] = line.substr(eq + 3);
            }
        }
        UseCfg(
            "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1\nBW0_ETK_ROUTE = 1\n" + general_ +
            "[LTE ET Lab Tool Initial Delay Settings]\nStart Cal Timeout = 5\n"
            "esc_vpa_mean_target_delta = 0.2V,-0.1V\n"
            "[LTE ET Lab Tool GC Search Settings]\nGC_Trial_Number = 4\n"
            "GC_LUT0_Comp_Route_Default_Initial = -1.0\nGC_LUT0_Comp_Route_Default_Delta = 0.25\n"
            "GC_LUT1_Comp_Route_Default_Initial = 0.0\n"
            "GC_LUT1_Comp_Route_Default_Delta = -0.03125\n" +
            kpi + TestCase(1, "BAND1", 5, 21400, 19500, keys));
    }
    std::vector<std::string> Band1(const std::string& part) {
        return Lines("unit7_LTE_band_1.csv", part);
    }
    // Lines added to the general settings by the next UseStages.
    std::string general_;
    // The de-sense search of the ETM stage: 20 steps of 1 dB down from -90 dBm per pass.
    static std::string DesenseKeys() {
        return "De-sense Test Bit Map = 1,0\nDe-sense Search DL Power Initial = -90,-90\n"
               "De-sense Search DL Power Step = 1,1\nDe-sense Search Count = 20,20\n";
    }
    // The GC code of a trial and LUT, from the CFG's figures.
    static int TrialCode(int trial, int lut) {
        return static_cast<int>(
            std::round((trial * search::kGcDelta[lut] + search::kGcInitial[lut]) * 16.0));
    }
};

TEST_F(EtLabTuningV7SearchTest, AFailingPreGcCheckRunsTheWholeSearchAndEachStageChoosesByTheTruth) {
    UseStages({1, 2, 3, 4, 5});
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // Pre-GC: LUT 1's group passes no trial under ETM candidate 0, so its sub-group is not sent
    // and the check fails; the full search follows.
    EXPECT_EQ(Band1("band_1 pre GC optimal, FAIL").size(), 1u);
    EXPECT_EQ(Band1("band_1 ETM bias optimal, PASS").size(), 1u);
    EXPECT_EQ(Band1("band_1 PA bias optimal, PASS").size(), 1u);
    EXPECT_EQ(Band1("band_1 GC optimal, PASS").size(), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtmBiasTuning_r"), static_cast<size_t>(etdpd::kEtmCandidates));
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtPaBiasTuning_r"), static_cast<size_t>(etdpd::kBiasCandidates));
    // Four GC trials in each of the two GC runs, and a full GC answer after each.
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtGcTuning_r"), 8u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtFullGcOptResult_r"), 2u);
    // The pre-GC check sends only LUT 0's complete sub-group; the GC search both.
    std::vector<std::string> fullGc;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "QUOR_MMRf_GetEtFullGcOptResult_r") {
            fullGc.push_back(e.fields);
        }
    }
    ASSERT_EQ(fullGc.size(), 2u);
    EXPECT_NE(fullGc[0].find("entries=1"), std::string::npos) << fullGc[0];
    EXPECT_NE(fullGc[1].find("entries=2"), std::string::npos) << fullGc[1];

    // ETM: candidate 1 for both sub-groups (LUT 0 and 1), each with its 16 gear rows.
    EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kLte, 1), 1);
    size_t passRows = 0;
    for (const std::string& row : Band1("PASS, 0x")) {
        const std::vector<std::string> f = SplitFields(row);
        // The ETM rows name their registers in hexadecimal where the GC rows have a sub-band.
        if (f.size() == 10 && f[3] == "1" && f[7].rfind("0x", 0) == 0) {
            ++passRows;
        }
    }
    EXPECT_EQ(passRows, 2u);
    EXPECT_EQ(Band1(", , , , , , ").size(), 2u * 15u);
    // PA bias: the candidate of the lowest rest current, 0, one row per sub-group with the
    // phone's registers of the row's LUT and the candidate's code word.
    EXPECT_EQ(etdpd::HeldBiasCodeWord(Id(), etdpd::EtRat::kLte, 1), pa_.routes[0].bias[0].codeWord);
    std::set<int> paLuts;
    for (const std::string& row : Band1("PASS, 0x")) {
        const std::vector<std::string> f = SplitFields(row);
        if (f.size() != 17) {
            continue;
        }
        const int lut = std::atoi(f[6].c_str());
        paLuts.insert(lut);
        EXPECT_EQ(f[2], "0x" + std::to_string(search::kSubBand) + "000" + std::to_string(lut));
        EXPECT_EQ(f[3], "0");  // the candidate
        EXPECT_EQ(std::strtoul(f[7].c_str(), nullptr, 16), pa_.routes[0].paRegisterAddr[lut][0]);
        EXPECT_EQ(std::strtoul(f[12].c_str(), nullptr, 16), pa_.routes[0].bias[0].codeWord);
    }
    EXPECT_EQ(paLuts, (std::set<int>{0, 1}));
    // The GC parameter rows of block 0, sub-band 2 of LUT 0, in the pre-GC check and the
    // search: the first trial's GC and its de-trough as the phone answered them.
    EXPECT_EQ(Band1("PASS, 0x0, 0x20000, 1, 0, 0, 0, 2, -1.000000, 8.250000").size(), 2u);
    for (const auto& [subGroup, records] : item_->OptResults()) {
        ASSERT_EQ(records.size(), 1u);
        // The last stage is GC: equal currents on every trial keep the first one.
        EXPECT_EQ(records[0].optCandidate, 0u);
        EXPECT_EQ(records[0].groupIdx, search::kGroupOf[subGroup]);
    }
    // GC: the phone's full answer is stored into block 0, sub-band 2 of each LUT: the first
    // trial's codes, and its de-trough of the GC start.
    const EtCalDataBlock& block = item_->BandInfo()[0].routes[0].bwInfos[0].blocks[0];
    for (int u = 0; u < 2; ++u) {
        EXPECT_EQ(block.gainComp[search::kSubBand][u], TrialCode(0, u)) << u;
        EXPECT_EQ(block.detrough[search::kSubBand][u],
                  288 + 4 * search::kSubBand + 2 * u + 2 * TrialCode(0, u))
            << u;
    }
    TIniFile& ini = *handle_->GetIni();
    const std::vector<std::string> gc =
        SplitFields(ini.ReadString("LTE BAND1 BW0 ET", "LUT0_GainComp_dB", ""));
    ASSERT_EQ(gc.size(), 16u);  // two blocks of eight sub-bands
    EXPECT_EQ(gc[search::kSubBand], "-1.00000");
    const std::vector<std::string> detrough =
        SplitFields(ini.ReadString("LTE BAND1 BW0 ET", "LUT0_Detrough_dB", ""));
    ASSERT_EQ(detrough.size(), 16u);
    EXPECT_EQ(detrough[search::kSubBand], "8.25000");  // (288 + 8 - 32) / 32
    // The final search sends the blocks as tuned; the phone holds the GC it was sent.
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtDelayTuning_r"), 1u);
    const std::vector<etdpd::EtDelayTuningStartSeen> starts = etdpd::EtDelayTuningStarts(Id());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].isFinal, 1u);
    ASSERT_FALSE(starts[0].blocks.empty());
    EtCalDataBlock sent;
    ASSERT_EQ(starts[0].blocks[0].size(), sizeof sent);
    std::memcpy(&sent, starts[0].blocks[0].data(), sizeof sent);
    for (int u = 0; u < 2; ++u) {
        EXPECT_EQ(sent.gainComp[search::kSubBand][u], TrialCode(0, u)) << u;
    }
    EXPECT_EQ(etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 1, search::kSubBand, 0), TrialCode(0, 0));
    EXPECT_FALSE(Band1("[LTE GC RF KPI]").empty());
}

TEST_F(EtLabTuningV7SearchTest, APassingPreGcCheckEndsTheBand) {
    UseStages({1, 2, 3, 4, 5}, "1,1");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Band1("band_1 pre GC optimal, PASS").size(), 1u);
    EXPECT_TRUE(Band1("ETM bias optimal").empty());
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtmBiasTuning_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtDelayTuning_r"), 0u);
}

// In car-kit mode the presetting takes the Tx car kit of comp route 1 and the Rx car kit of
// route 101, the Rx route the phone's ET route pairs give it: the instrument measures on car
// kit 3's Tx port and generates on car kit 4's Rx port. Without it both are car kit 0's.
TEST_F(EtLabTuningV7SearchTest, InCarkitModeThePortsFollowTheRoutesCarkits) {
    etdpd::SetEtRoutePairs(Id(), {{1, 101}});
    Phone().carkits.lteTx = {{1, 1, 3, 0}};
    Phone().carkits.lteRx = {{101, 1, 4, 0}};
    quorsim::ports::SetCarkitMode(true);
    quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 3, RF_PORT_TYPE_TX, 5);
    quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 4, RF_PORT_TYPE_RX, 6);
    UseStages({1, 2, 3, 4, 5}, "1,1");
    for (const uint8_t carkitMode : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(static_cast<int>(carkitMode));
        item_ = NewItem();
        item_->SetLabRunSettings({carkitMode, 1});
        ASSERT_EQ(item_->RunCalibration(true), 0u) << item_->ErrorStatus().GetDetail();
        EXPECT_EQ(quorsim::rf::CurrentPort(Id(), quorsim::SimRat::kLte, 0), carkitMode ? 5 : 1);
        EXPECT_EQ(quorsim::rf::CurrentPort(Id(), quorsim::SimRat::kLte, 1), carkitMode ? 6 : 2);
    }
}

TEST_F(EtLabTuningV7SearchTest, TheDesenseSearchKeepsTheOptimumOnlyWithinItsSpec) {
    const std::string desense = DesenseKeys();
    etdpd::DesenseTruth truth;
    truth.refSensDbm = -97.0;
    truth.desenseDb = 2.0;
    truth.ulQuietDbm = 0.0;
    truth.ulTestDbm = 20.0;
    truth.waterfallDb = 0.5;
    // The REF_SENSE level of an uplink: the last 1 dB step down from -90 dBm whose BER is within
    // the criterion (0.03) while the next one's is not.
    const auto refSense = [&truth](double ulDbm) {
        double p = -90.0;
        while (etdpd::DesenseBer(truth, p - 1.0, ulDbm) <= 0.03) {
            p -= 1.0;
        }
        return p;
    };
    const double expected = refSense(20.0) - refSense(0.0);
    ASSERT_DOUBLE_EQ(expected, 2.0);
    for (const char* spec : {"3,3", "1,1"}) {
        SCOPED_TRACE(spec);
        TearDown();
        SetUp();
        etdpd::SetDesenseTruth(Id(), truth);
        UseStages({2}, "1,-43.5", desense, "", spec);
        const bool within = std::string(spec) == "3,3";
        Run();
        const auto& opt = item_->OptResults();
        ASSERT_EQ(opt.count(0), 1u) << code_ << " " << detail_;
        EXPECT_EQ(opt.at(0)[0].optCandidate, within ? 1u : et_tuning::kNoCandidate);
        EXPECT_EQ(Band1("RX De-sense FAIL").size(), within ? 0u : 1u);
        EXPECT_EQ(Band1(within ? "band_1 ETM bias optimal, PASS" : "band_1 ETM bias optimal, FAIL")
                      .size(),
                  1u);
        size_t marked = 0;
        for (const std::string& row : Band1(", V, ")) {
            const std::vector<std::string> f = SplitFields(row);
            if (f.size() < 14 || f[12] != "V") {
                continue;  // the uplink-quiet pass's REF_SENSE step
            }
            EXPECT_NEAR(std::atof(f[13].c_str()), expected, 1e-9) << row;
            ++marked;
        }
        EXPECT_GT(marked, 0u);
    }
}

// The operator's box of a de-sense pass, with the phone call that came just before it.
struct MixRxBox {
    std::string text;
    std::string lastCall;
};
std::vector<MixRxBox> g_mixRxBoxes;
int g_mixRxHandle = 0;
void KeepMixRxBox(const std::string& text, const std::string& caption) {
    const std::vector<quorsim::JournalEntry> calls = quorsim::journal::EntriesOf(g_mixRxHandle);
    g_mixRxBoxes.push_back({caption + ":" + text, calls.empty() ? "" : calls.back().function});
}

// With "Pause" the operator confirms one box after each started mixed receive test, before its
// first step; a pass whose start fails shows none, and without "Pause" no box is shown.
TEST_F(EtLabTuningV7SearchTest, APauseAsksTheOperatorAfterEachStartedMixedReceiveTest) {
    const OperatorMessageSink previous = SetOperatorMessageSink(&KeepMixRxBox);
    g_mixRxHandle = Id();
    struct Case {
        const char* name;
        bool pause;
        bool startFails;
    };
    for (const Case& c : {Case{"pause", true, false}, Case{"no pause", false, false},
                          Case{"start fails", true, true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        g_mixRxHandle = Id();
        g_mixRxBoxes.clear();
        general_ = c.pause ? "Pause = 1\n" : "";
        UseStages({2}, "1,-43.5", DesenseKeys(), "", "3,3");
        if (c.startFails) {
            quorsim::failures::Inject(
                {"QUOR_ERf_StartMixRx_CaMode_V5_r", 1, 0, Id(), 1, "mixed Rx refused"});
        }
        quorsim::journal::Clear();
        Run();
        quorsim::failures::Clear();
        const size_t starts = Sent("QUOR_ERf_StartMixRx_CaMode_V5_r");
        ASSERT_GT(starts, 0u);
        if (!c.pause || c.startFails) {
            EXPECT_TRUE(g_mixRxBoxes.empty());
            continue;
        }
        // Two passes (uplink quiet and at test power) per de-sense test.
        EXPECT_EQ(starts % 2, 0u);
        ASSERT_EQ(g_mixRxBoxes.size(), starts);
        for (const MixRxBox& box : g_mixRxBoxes) {
            EXPECT_EQ(box.text, "Test:Pause after start MIX RX");
            EXPECT_EQ(box.lastCall, "QUOR_ERf_StartMixRx_CaMode_V5_r");
        }
    }
    general_.clear();
    SetOperatorMessageSink(previous);
}

// A fetch answering -1, or any other failure (its record holds no measurement), fails the
// attempt: retried as "Retry_Count" allows, then 3000.
TEST_F(EtLabTuningV7SearchTest, AFailedFetchIsRetriedAsTheRetryCountAllows) {
    for (const auto& [retries, answer] :
         {std::pair{1, -1}, std::pair{0, -1}, std::pair{1, 5}, std::pair{0, 5}}) {
        SCOPED_TRACE(std::to_string(retries) + " retries, answer " + std::to_string(answer));
        TearDown();
        SetUp();
        UseStages({2}, "1,-43.5", "", "Retry_Count = " + std::to_string(retries) + "\n");
        quorsim::FailureSpec fail;
        fail.function = "VANTIX_LTE_ET_TUNING_V7_FetchResult_r";
        fail.handle = Id();
        fail.result = answer;
        quorsim::failures::Inject(fail);
        if (retries == 1) {
            EXPECT_EQ(Run(), 0u) << code_ << " " << detail_;
            EXPECT_NE(Logged().find("RF KPI retry: 1, candidate: 0"), std::string::npos);
            EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kLte, 1), 1);
        } else {
            EXPECT_EQ(Run(), 1u);
            EXPECT_EQ(code_, 3000);
        }
    }
}

// The operator's stop comes while the de-sense search of the first marked group runs: the
// status text of that group's first sub-case is the one after every Tx run's texts (eight
// sub-cases of each ETM candidate).
int g_kpiTexts = 0;
int g_stopAfterTexts = 0;
int32_t g_stopFlag = 0;
void QUORCAL_CALL StopDuringDesense(S_STATUS_RECORD record) {
    if (std::strstr(record.statusText, "RF KPI") != nullptr && ++g_kpiTexts > g_stopAfterTexts) {
        g_stopFlag = 0x9876;
    }
}

TEST_F(EtLabTuningV7SearchTest, AStopInsideAnRfKpiTestEndsTheRunAndIsNotRetried) {
    UseStages({2}, "1,-43.5", DesenseKeys(), "Retry_Count = 3\n", "3,3");
    g_kpiTexts = 0;
    g_stopAfterTexts = etdpd::kEtmCandidates * kEtLabSubCases;
    g_stopFlag = 0;
    handle_->SetStopFlag(&g_stopFlag);
    handle_->RegisterSingleThreadStatusCallback(StopDuringDesense);
    EXPECT_EQ(Run(), 1u);
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(code_, 6002);
    EXPECT_EQ(g_kpiTexts, g_stopAfterTexts + 1);
    // The stop came inside the de-sense search: the mixed receive test had started.
    EXPECT_GT(Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), 0u);
    EXPECT_EQ(Logged().find("RF KPI retry"), std::string::npos);
}

TEST_F(EtLabTuningV7SearchTest, AGcSearchWithoutAnOptimumEveryGroupFailsTheRunWith3000) {
    // ETM candidate 0 stays held, under which LUT 1's group passes no trial.
    UseStages({4});
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_NE(Logged().find("band_1 GC search failed"), std::string::npos);
}

TEST_F(EtLabTuningV7SearchTest, AStageWhoseCandidatesAllFailAGroupFailsAndEndsTheBand) {
    // No ETM candidate reaches -46 dBc on LUT 1.
    UseStages({2, 3}, "1,-46");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Band1("band_1 ETM bias optimal, FAIL").size(), 1u);
    EXPECT_TRUE(Band1("PA bias optimal").empty());
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtPaBiasTuning_r"), 0u);
    // LUT 0's sub-group still goes to the phone; LUT 1's shows as FAIL.
    EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kLte, 1), 1);
    EXPECT_EQ(Band1("FAIL, 0x1, 0x1, -, -, -").size(), 1u);
}

// The phone's confirm counts one entry fewer than the table it answered (two sub-groups, one
// counted): the second sub-group's rows are written as answered, then the stage fails with 4005
// and the KPI rows of the optimum are not written.
TEST_F(EtLabTuningV7SearchTest, AShortEtmResultTableFailsAfterTheSubGroupsRows) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.resultTableShort = true;
    etdpd::SetKnobs(Id(), knobs);
    UseStages({2});
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005);
    EXPECT_NE(Logged().find("etm_update_result_tbl[] exceeds setCnfLocal.etm_data_num(1)"),
              std::string::npos)
        << Logged();
    // ETM candidate 1 is the one the truth lets pass on LUT 1 (see UseStages).
    // What the failed band buffered goes into its file.
    handle_->FlushReports(false);
    EXPECT_EQ(Band1("PASS, 0x0, 0x1, 1, ").size(), 1u);
    EXPECT_EQ(Band1("PASS, 0x1, 0x1, 1, ").size(), 1u);
    // The header of the measured table only; the optimum's table is not written.
    EXPECT_EQ(Band1("Candidate, GroupIdx, SubGroupIdx, Test Case").size(), 1u);
}

TEST_F(EtLabTuningV7SearchTest, NoiseOnTheReadingsLeavesEveryChoice) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.aclrNoiseDb = 0.3;
    knobs.currentNoiseMa = 3.0;
    etdpd::SetKnobs(Id(), knobs);
    UseStages({2, 3});
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kLte, 1), 1);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(Id(), etdpd::EtRat::kLte, 1), pa_.routes[0].bias[0].codeWord);
    // The currents read are the model's within the noise, and they differ.
    std::set<double> currents;
    for (const et_tuning::EtLabKpiResult& row : item_->KpiResults()) {
        currents.insert(row.current);
    }
    EXPECT_GT(currents.size(), 1u);
}

TEST_F(EtLabTuningV7SearchTest, ALossyCompensatedCableKeepsThePowerWithinItsTolerance) {
    quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_TX, 3);
    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, 1, 0, quorsim::ports::kEveryCarkit,
                                {{8000, 6.0}, {30000, 6.0}});
    quorsim::rf::SetTrueLoss(Id(), 3, 0, {{8000, 6.0}, {30000, 6.0}});
    UseStages({2}, "1,-43.5", "Tx Power Test Bit Map = 1,1\nSpur Test Bit Map = 1,1\n", "", "1,1",
              "-20,-20");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ASSERT_FALSE(item_->KpiResults().empty());
    for (const et_tuning::EtLabKpiResult& row : item_->KpiResults()) {
        // 20 and 15 dBm as the CFG asks, below the 23 dBm maximum less any MPR.
        const double asked = item_->KpiTestCases()[0].subCases[row.subCaseIdx].power[0];
        EXPECT_NEAR(row.txPower, asked, 1e-9);
        EXPECT_EQ(row.powerPass, 1);
        // The spur windows start 1 MHz from the carrier (the CFG's offsets): the PA's leakage
        // there (its E-UTRA ACLR under the candidate, 0.5 dB lower a MHz beyond the channel),
        // at the carrier's level the cable's loss does not change once compensated.
        const double leakage = asked + pa_.routes[0].aclrFloorDbc +
                               pa_.routes[0].etmPenaltyDb[row.candidateIdx] - 0.5 * 1.0;
        EXPECT_NEAR(row.spurLeft, leakage, 1e-9);
        EXPECT_NEAR(row.spurRight, leakage + 0.5, 1e-9);
        EXPECT_EQ(row.spurPass, 1);
    }
    EXPECT_EQ(Sent("VANTIX_EN_ET_Tuning_TxSpurConfig_r"), 1u);
    EXPECT_EQ(Band1("band_1 ETM bias optimal, PASS").size(), 1u);
}

TEST_F(EtLabTuningV7SearchTest, EveryFailedCallOfTheSearchFailsTheRun) {
    UseStages({1, 2, 3, 4, 5});
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto calls = testing_support::DistinctJournalCalls(
        Id(), {"VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r"});
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_GetEtFullGcOptResult_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        TearDown();
        SetUp();
        UseStages({1, 2, 3, 4, 5});
    };
    // An instrument fetch fails with -1; its other answers are readings.
    sweep.resultOf = [](const testing_support::JournalCall& call) {
        return call.function.find("Fetch") != std::string::npos ? -1 : 1;
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_EQ(Run(), 1u) << call.function << " " << call.nth;
        EXPECT_NE(code_, 0);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
