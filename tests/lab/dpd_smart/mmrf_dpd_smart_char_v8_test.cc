// The eighth-generation DPD smart characterisation's configuration on the bench: the ET/DPD
// room's eighth-generation DPD phone (LTE, DPD parameter 5) with its three route records
// (band 1 CID 3: 20 and 60 MHz of four blocks and a 100 MHz segment without DPD; band 1 CID 5;
// band 3 CID 2), the verify rows of CIDs 3, 5 and 2, and its store of TPC wanted power offsets.
// The MPR cases are the 3GPP values written in the test.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "items/base/lte/lte_test_support.h"
#include "lab/dpd_smart/dpd_smart_v8_texts.h"
#include "lab/dpd_smart/dpd_smart_v9_fixture.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/candidate_register.h"
#include "quorsim/control.h"
#include "quorsim/dpd_smart.h"
#include "quorsim/dpd_v8.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_power.h"
#include "support/each_call_fails.h"
#include "support/journal_fields.h"
#include "target/mmrf_etdpd_capability_items.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;

constexpr int16_t kTpwoQ5 = 16;  // the phone's offset of CID 3 at 20 MHz: 0.5 dB

std::string TestCases(const std::string& band1 = "BAND1", const char* txBits = "1,1,1");

std::string Cfg(const std::string& general = "LTE_BAND = 1\nBW0_DPDK_ROUTE = 3\n",
                const std::string& more = "", const std::string& cases = TestCases()) {
    std::string s = "[LTE DPD Lab Tool General Settings]\n" + general;
    s += "[LTE DPD Lab Tool PA Bias Search Settings]\nStart Cal Timeout = 30\n";
    s += "[LTE DPD Lab Tool RF KPI Meas NSFT Common Settings]\nSpur_Test_FL_Scale = 0,1\n";
    s += "Spur_Test_FR_Scale = 0,1\n";
    for (const char* cbw : {"1M4", "3M", "5M", "10M", "15M", "20M"}) {
        s += std::string("Spur_Test_CBW_") + cbw + "_FL_offset = -10,-5\n";
        s += std::string("Spur_Test_CBW_") + cbw + "_FR_offset = 5,10\n";
    }
    for (const char* key : {"Power Tolerance(dB)", "EUTRA Spec(dBc)", "UTRA1 Spec(dBc)",
                            "UTRA2 Spec(dBc)", "SEM1 Margin Spec(dB)", "SEM2 Margin Spec(dB)",
                            "SEM3 Margin Spec(dB)", "SEM4 Margin Spec(dB)", "EVM Spec(%)",
                            "Current Spec(mA)", "Spur Spec(dBm)", "De-sense Spec(dB)"}) {
        s += std::string(key) + " = 1,2,3,4,5,6\n";
    }
    return s + more + cases;
}

// Band 1 at 1950 MHz (20 MHz, three steps: max, 10 dBm and max) and band 3 at 1747.5 MHz.
std::string TestCases(const std::string& band1, const char* txBits) {
    std::string s = "[LTE DPD Lab Tool RF KPI Meas NSFT Test Case_1]\nBAND Indicator = " + band1;
    s += "\nDownlink Bandwidth(MHz) = 20\nDownlink Frequency(100KHz) = 21400\n";
    s += "Uplink Frequency(100KHz) = 19500\nUplink Power with Max Power(dBm) = max,10,max\n";
    s += "RB Length = 12,12,100\nRB offset = 0,0,0\nMCS Mode = 16\n";
    s += std::string("Tx Power Test Bit Map = ") + txBits + "\nCurrent Test Bit Map = 1,1,1\n";
    s += "[LTE DPD Lab Tool RF KPI Meas NSFT Test Case_2]\nBAND Indicator = BAND3\n";
    s += "Downlink Bandwidth(MHz) = 10\nDownlink Frequency(100KHz) = 18425\n";
    s += "Uplink Frequency(100KHz) = 17475\nUplink Power with Max Power(dBm) = 20\n";
    s += "RB Length = 50\nRB offset = 0\nUplink MCS = 64\nACLR Test Bit Map = 1\n";
    s += "Current Test Bit Map = 1\n";
    return s;
}

class DpdSmartCharV8Test : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(6);
        Phone().mmrf.items[65] = mmrf_testing::Capable(1);  // the V8 dynamic queries
        Lte().calibrationItems[14] = mmrf_testing::Capable(5);
        Lte().calibrationItems[63] = 0x1C;  // query register, adjusted power, pattern
        etdpd::UseDpdV8Phone(Id(), etdpd::DrawDpdV8Truth(7));
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][1].clear();
        AddVerifyRow(&profile, 12, 1, 3, 0);
        AddVerifyRow(&profile, 13, 1, 5, 0);
        AddVerifyRow(&profile, 14, 3, 2, 0);
        quorsim::dynamic::SetProfile(Id(), profile);
        UseCfg(Cfg());
        quorsim::journal::Clear();
    }
    static void AddVerifyRow(quorsim::dynamic::DynamicProfile* profile, uint16_t verify,
                             uint16_t band, uint16_t cid, uint16_t kind) {
        MMTST_VERIFY_IDX_SX_INFO_V8_T row{};
        row.verifyIndex = verify;
        row.band = band;
        row.cid = cid;
        row.cidKind = kind;
        quorsim::dynamic::Append(&profile->lists[0][1], row);
    }
    // The phone holds the offset as if written before.
    void StoreTpwo(uint32_t bandwidthKhz, uint16_t cid, int16_t tpwo) {
        auto request = std::make_unique<MmrfTpwoRequest>();
        request->rat = 0;
        request->entryCount = 1;
        request->entries[0] = MmrfTpwoEntry{bandwidthKhz, cid, tpwo};
        ASSERT_EQ(platform::QUOR_MMRf_EN_SetTPWO_r(Id(), 10000, request.get()), 0);
        quorsim::journal::Clear();
    }
    void UseIniText(const std::string& text) {
        dpd_smart_testing::UseIniText(handle_, folder_, text);
    }
    CMmrfDpdSmartCharV8& Item(uint16_t rat = 16) {
        item_ = std::make_unique<CMmrfDpdSmartCharV8>(Handle(), Id(), rat);
        item_->SetLabRunSettings(labRun_);
        return *item_;
    }
    int32_t Code(const std::function<void()>& step) {
        try {
            step();
        } catch (const CQuorErrorStatus& e) {
            failure_ = e.GetStatusText();
            return e.GetCode();
        }
        return 0;
    }
    int32_t ParseCode() {
        return Code([&] { Item().ParseCalibrationConfig(); });
    }
    std::string failure_;
    std::unique_ptr<CMmrfDpdSmartCharV8> item_;
    // What the lab run hands the item: the bench's power supply (type 1, opened in the set-up),
    // no car-kit mode.
    LabRunSettings labRun_{0, 1};
};

TEST_F(DpdSmartCharV8Test, ConfiguredBandsAndRoutesWithThePhonesWantedPowerOffset) {
    Phone().mmrf.items[68] = 1;  // the phone keeps TPWO
    StoreTpwo(20000, 3, kTpwoQ5);
    ASSERT_EQ(ParseCode(), 0) << failure_;
    const CMmrfDpdSmartCharV8& item = *item_;
    // Only CID 3 of band 1 is listed for bandwidth index 0; its 60 MHz segment is index 1.
    ASSERT_EQ(item.TestBands().size(), 1u);
    EXPECT_EQ(item.TestBands()[0].band, 1);
    ASSERT_EQ(item.TestBands()[0].routes.size(), 1u);
    const dpd_smart::DpdTestRoute& route = item.TestBands()[0].routes[0];
    EXPECT_EQ(route.cid, 3);
    EXPECT_EQ(route.position, 0);
    ASSERT_EQ(route.bws.size(), 1u);
    EXPECT_EQ(route.bws[0].aggBwKhz, 20000u);
    EXPECT_EQ(route.bws[0].blkNum, 4);
    EXPECT_DOUBLE_EQ(route.bws[0].wantedPowerOffset, kTpwoQ5 / 32.0);
    EXPECT_FLOAT_EQ(route.bws[0].maxPrf, 23.0f);
    EXPECT_TRUE(item.IsQueryRegisterSet());
    EXPECT_TRUE(item.IsAdjustedTxPowerSupported());
    EXPECT_TRUE(item.SetPatternData());
    EXPECT_EQ(item.RfKpi().startCalTimeoutMs, 30000u);
    EXPECT_DOUBLE_EQ(item.RfKpi().desenseSpec[5], 6);
    const std::map<uint16_t, uint16_t> verify{{3, 12}, {5, 13}, {2, 14}};
    EXPECT_EQ(item.TxCalIdxToVerifyIdxMap(), verify);
    EXPECT_EQ(Sent("QUOR_MMRf_EN_GetTPWO_r"), 1u);
    // Case 1 serves CID 3's 20 MHz segment; case 2 is band 3's, which is not tested.
    ASSERT_EQ(route.bws[0].slots.size(), 1u);
    ASSERT_EQ(item.TestCases().size(), 1u);
    const SmartCharTestCase& tc = item.TestCases()[0];
    EXPECT_EQ(tc.ulFrequency[0], 19500u);
    EXPECT_DOUBLE_EQ(tc.ulBandwidth[0], 20.0);  // no uplink key: the downlink's
    EXPECT_EQ(tc.subCases[0].maxPowerFlag, 1);
    EXPECT_FLOAT_EQ(tc.subCases[0].ulPower[0], 23.0f);
    EXPECT_EQ(tc.subCases[1].maxPowerFlag, 0);
    EXPECT_FLOAT_EQ(tc.subCases[1].ulPower[0], 10.0f);
    EXPECT_EQ(tc.subCases[2].maxPowerFlag, 1);
    EXPECT_EQ(tc.subCases[2].enabled, 1);
    EXPECT_EQ(tc.subCases[3].enabled, 0);
    EXPECT_EQ(tc.subCases[1].mcsMode, 1);  // 16QAM
    EXPECT_EQ(tc.subCases[2].rbLength[0], 100);
}

TEST_F(DpdSmartCharV8Test, TestCaseRefusals) {
    struct Case {
        const char* what;
        std::string cases;
        const char* text;
    };
    const Case cases[] = {
        {"an NR band on LTE", TestCases("n1"),
         "BAND Indicator = n1 value invalid, should be like BAND Indicator = BAND1"},
        {"a step measuring only the current", TestCases("BAND1", "0,0,0"),
         "Band(1) has no RF KPI test case"},
    };
    for (const Case& c : cases) {
        UseCfg(Cfg("LTE_BAND = 1\nBW0_DPDK_ROUTE = 3\n", "", c.cases));
        EXPECT_EQ(ParseCode(), 1002) << c.what;
        EXPECT_NE(failure_.find(c.text), std::string::npos) << c.what << ": " << failure_;
    }
    std::string wide = TestCases();
    wide.replace(wide.find("RB Length = 12,12,100"), 21, "RB Length = 12,12,101");
    UseCfg(Cfg("LTE_BAND = 1\nBW0_DPDK_ROUTE = 3\n", "", wide));
    EXPECT_EQ(ParseCode(), 1002);
    EXPECT_NE(failure_.find("(RB Length) value invalid, should be 1 ~ 100"), std::string::npos)
        << failure_;
    // An MCS past any integer is refused like any other the modulations lack.
    std::string huge = TestCases();
    huge.replace(huge.find("MCS Mode = 16"), 13, "Uplink MCS = 16,1e300,16");
    UseCfg(Cfg("LTE_BAND = 1\nBW0_DPDK_ROUTE = 3\n", "", huge));
    EXPECT_EQ(ParseCode(), 1002);
    EXPECT_NE(failure_.find("is invalid, should be [4, 16, 64, 256]"), std::string::npos)
        << failure_;
    // Without "Uplink MCS" the message names the key the bad value came from.
    std::string mode = TestCases();
    mode.replace(mode.find("MCS Mode = 16"), 13, "MCS Mode = 32");
    UseCfg(Cfg("LTE_BAND = 1\nBW0_DPDK_ROUTE = 3\n", "", mode));
    EXPECT_EQ(ParseCode(), 1002);
    EXPECT_NE(failure_.find("cfg [LTE DPD Lab Tool RF KPI Meas NSFT Test Case_1] MCS Mode(32) is "
                            "invalid, should be [4, 16, 64, 256]"),
              std::string::npos)
        << failure_;
    std::string far = TestCases();
    far.replace(far.find("19500"), 5, "19900");
    UseCfg(Cfg("LTE_BAND = 1\nBW0_DPDK_ROUTE = 3\n", "", far));
    EXPECT_EQ(ParseCode(), 1002);
    EXPECT_NE(failure_.find("Uplink Frequency(100KHz)(19900) value invalid, should be (19200 ~ "
                            "19800)"),
              std::string::npos)
        << failure_;
}

// A current asked for without a power supply (type 0 or -1) is refused as the section is read.
TEST_F(DpdSmartCharV8Test, ACurrentWithoutAPowerSupplyIsRefused) {
    for (const int32_t psuType : {0, -1, 1}) {
        SCOPED_TRACE(psuType);
        labRun_.psuType = psuType;
        failure_.clear();
        const bool selected = psuType == 1;
        EXPECT_EQ(ParseCode(), selected ? 0 : 1002);
        EXPECT_EQ(failure_.find("cfg has set Current Test Bit Map = 1, but no power supply is "
                                "selected") != std::string::npos,
                  !selected)
            << failure_;
    }
}

// Each limit key of the common settings fills its own list, one value per LUT.
TEST_F(DpdSmartCharV8Test, EachLimitKeyFillsItsOwnList) {
    const char* keys[] = {"Power Tolerance(dB)",  "EUTRA Spec(dBc)",      "UTRA1 Spec(dBc)",
                          "UTRA2 Spec(dBc)",      "SEM1 Margin Spec(dB)", "SEM2 Margin Spec(dB)",
                          "SEM3 Margin Spec(dB)", "SEM4 Margin Spec(dB)", "EVM Spec(%)",
                          "Current Spec(mA)",     "Spur Spec(dBm)",       "De-sense Spec(dB)"};
    std::string cfg = Cfg();
    for (size_t i = 0; i < std::size(keys); ++i) {
        const std::string line = std::string(keys[i]) + " = 1,2,3,4,5,6\n";
        std::string values;
        for (int l = 0; l < 6; ++l) {
            values += (l == 0 ? "" : ",") + std::to_string(10 * (i + 1) + l);
        }
        cfg.replace(cfg.find(line), line.size(), std::string(keys[i]) + " = " + values + "\n");
    }
    UseCfg(cfg);
    ASSERT_EQ(ParseCode(), 0) << failure_;
    const dpd_smart::DpdRfKpiSettings& k = item_->RfKpi();
    const double* lists[] = {k.powerTolerance,   k.eutraSpec,        k.utra1Spec,
                             k.utra2Spec,        k.semMarginSpec[0], k.semMarginSpec[1],
                             k.semMarginSpec[2], k.semMarginSpec[3], k.evmSpec,
                             k.currentSpec,      k.spurSpec,         k.desenseSpec};
    for (size_t i = 0; i < std::size(keys); ++i) {
        for (int l = 0; l < 6; ++l) {
            EXPECT_DOUBLE_EQ(lists[i][l], 10.0 * (i + 1) + l) << keys[i] << " LUT " << l;
        }
    }
}

// Test cases are numbered 1 to 256 and two-carrier cases 1 to 32, the latter read only when
// the common settings enable them; sections beyond the last numbers are not read.
TEST_F(DpdSmartCharV8Test, CaseNumbersEndAtTheirLastSections) {
    std::string one = TestCases();
    one.erase(one.find("[LTE DPD Lab Tool RF KPI Meas NSFT Test Case_2]"));
    const auto numbered = [&](int n) {
        std::string s = one;
        const std::string from = "Test Case_1]";
        s.replace(s.find(from), from.size(), "Test Case_" + std::to_string(n) + "]");
        return s;
    };
    const auto cca = [](int n) {
        return "[LTE DPD Lab Tool RF KPI Meas NSFT CCA Test Case_" + std::to_string(n) +
               "]\nBAND Indicator = BAND1\nUplink Bandwidth PCC(MHz) = 10\n"
               "Uplink Bandwidth SCC(MHz) = 10\nUplink Frequency PCC(100KHz) = 19450\n"
               "Uplink Frequency SCC(100KHz) = 19550\nUplink Power PCC(dBm) = 10\n"
               "Uplink Power SCC(dBm) = 10\nRB Length PCC = 12\nRB Length SCC = 12\n"
               "RB offset = 0\nMCS Mode = 16\nTx Power Test Bit Map = 1\n"
               "Current Test Bit Map = 1\n";
    };
    const std::string cases = numbered(256) + numbered(257) + cca(32) + cca(33);
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        UseCfg(Cfg("LTE_BAND = 1\nBW0_DPDK_ROUTE = 3\n",
                   std::string("Enable 2UL CCA NSFT = ") + (enabled ? "1" : "0") + "\n", cases));
        ASSERT_EQ(ParseCode(), 0) << failure_;
        std::vector<std::pair<int, int>> read;  // {two carriers, number}
        for (const SmartCharTestCase& t : item_->TestCases()) {
            read.push_back({t.caFlag != 0 ? 1 : 0, t.testCaseIndex});
        }
        std::vector<std::pair<int, int>> expected{{0, 256}};
        if (enabled) {
            expected.push_back({1, 32});
        }
        EXPECT_EQ(read, expected);
    }
}

TEST_F(DpdSmartCharV8Test, WithoutThePhonesOffsetsTheCfgGivesThem) {
    // Bandwidth index 3 alone is a valid route list; band 1's CID 5 has no fourth segment.
    UseCfg(Cfg("LTE_BAND = 1,3\nBW0_DPDK_ROUTE = 2,3\nBW1_DPDK_ROUTE = 5\n",
               "[LTE TPC table]\nBAND1_CID5_BW1_TPC_WANTED_P_OFFSET = 1.25\n"));
    ASSERT_EQ(ParseCode(), 0) << failure_;
    const auto& bands = item_->TestBands();
    // Bands follow the route table: band 1 (CID 3 on segment 0, CID 5 on segment 1), then
    // band 3 (CID 2).
    ASSERT_EQ(bands.size(), 2u);
    ASSERT_EQ(bands[0].routes.size(), 2u);
    EXPECT_EQ(bands[0].routes[1].cid, 5);
    EXPECT_EQ(bands[0].routes[1].position, 1);
    EXPECT_EQ(bands[0].routes[1].bws[0].segment, 1);
    EXPECT_EQ(bands[0].routes[1].bws[0].prevAggBwKhz, 20000u);
    EXPECT_DOUBLE_EQ(bands[0].routes[1].bws[0].wantedPowerOffset, 1.25);
    EXPECT_DOUBLE_EQ(bands[0].routes[0].bws[0].wantedPowerOffset, 0.0);
    EXPECT_EQ(bands[1].band, 3);
    ASSERT_EQ(bands[1].routes[0].bws[0].slots.size(), 1u);
    EXPECT_EQ(
        item_->TestCases()[bands[1].routes[0].bws[0].slots[0].testCaseIdx].subCases[0].mcsMode,
        2);  // 64QAM
    EXPECT_EQ(Sent("QUOR_MMRf_EN_GetTPWO_r"), 0u);

    UseCfg(Cfg("LTE_BAND = 1\nBW3_DPDK_ROUTE = 3\n"));
    EXPECT_EQ(ParseCode(), 0) << failure_;
    EXPECT_TRUE(item_->TestBands().empty());
}

// The CFG's offset reaches the blanks x 32, truncated toward zero, in a signed 16-bit word: one
// past it is refused naming the key before it could be sent as another offset.
TEST_F(DpdSmartCharV8Test, ACfgOffsetPastItsSixteenBitWordIsRefusedNamingTheKey) {
    const struct {
        const char* offset;
        bool kept;
    } cases[] = {{"1023.96875", true},
                 {"-1024.03", true},
                 {"1024", false},
                 {"-1024.03125", false},
                 {"1e300", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        UseCfg(Cfg("LTE_BAND = 1,3\nBW0_DPDK_ROUTE = 2,3\nBW1_DPDK_ROUTE = 5\n",
                   std::string("[LTE TPC table]\nBAND1_CID5_BW1_TPC_WANTED_P_OFFSET = ") +
                       c.offset + "\n"));
        std::string detail;
        int32_t code = 0;
        try {
            Item().ParseCalibrationConfig();
        } catch (const CQuorErrorStatus& e) {
            code = e.GetCode();
            detail = e.GetDetail();
        }
        if (c.kept) {
            ASSERT_EQ(code, 0) << detail;
            EXPECT_DOUBLE_EQ(item_->TestBands()[0].routes[1].bws[0].wantedPowerOffset,
                             std::stod(c.offset));
            continue;
        }
        EXPECT_EQ(code, 1002);
        EXPECT_EQ(detail, std::string("Section:[LTE TPC table], "
                                      "Keyword:BAND1_CID5_BW1_TPC_WANTED_P_OFFSET, value:") +
                              c.offset);
    }
}

TEST_F(DpdSmartCharV8Test, GeneralSettingRefusals) {
    UseCfg(Cfg("BW0_DPDK_ROUTE = 3\n"));
    EXPECT_EQ(ParseCode(), 1002);
    EXPECT_NE(failure_.find("No LTE band specified for test in cfg [LTE DPD Lab Tool General "
                            "Settings] LTE_BAND ="),
              std::string::npos)
        << failure_;
    UseCfg(Cfg("LTE_BAND = 1\n"));
    EXPECT_EQ(ParseCode(), 1002);
    EXPECT_NE(failure_.find("No any route specified for test in cfg [LTE DPD Lab Tool General "
                            "Settings] BW%d_DPDK_ROUTE ="),
              std::string::npos);
    UseCfg(Cfg("LTE_BAND = 1\nBW0_DPDK_ROUTE = 3.5\n"));
    EXPECT_EQ(ParseCode(), 1002);
}

TEST_F(DpdSmartCharV8Test, ACidWithoutATxPathIs4004) {
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    profile.lists[0][1].clear();
    AddVerifyRow(&profile, 12, 1, 3, 1);  // flagged: no TX path
    quorsim::dynamic::SetProfile(Id(), profile);
    EXPECT_EQ(ParseCode(), 4004);
    EXPECT_NE(failure_.find("CID(3) has no TX verify index"), std::string::npos);
}

TEST_F(DpdSmartCharV8Test, EachFailedCallFailsTheConfiguration) {
    Phone().mmrf.items[68] = 1;
    StoreTpwo(20000, 3, kTpwoQ5);
    ASSERT_EQ(ParseCode(), 0) << failure_;
    const auto calls = testing_support::JournalCalls(Id(), {});
    ASSERT_GE(calls.size(), 3u);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
        Phone().mmrf.items[68] = 1;
        StoreTpwo(20000, 3, kTpwoQ5);
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(ParseCode(), 0) << call.function;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

TEST_F(DpdSmartCharV8Test, VpaBoundsOfABandwidthFromTheIni) {
    const std::string section = "LTE BAND1 CID3 BW0 DPD";
    const auto use = [&](const std::string& min, const std::string& max) {
        UseIniText("[" + section + "]\nVpa_Search_Min = " + min + "\nVpa_Search_Max = " + max +
                   "\n");
    };
    CMmrfDpdSmartCharV8& item = Item();
    uint8_t min[6] = {};
    uint8_t max[6] = {};
    use("0.6V,0.7V,1.2V,1.6V,1.9V,2.1V", "1.0V,1.2V,1.6V,1.9V,2.1V,3.0V");
    ASSERT_EQ(Code([&] { item.InitVpaSearchInfo(section, min, max); }), 0) << failure_;
    const uint8_t wantMin[6] = {6, 7, 12, 16, 19, 21};
    const uint8_t wantMax[6] = {10, 12, 16, 19, 21, 30};
    for (int l = 0; l < 6; ++l) {
        EXPECT_EQ(min[l], wantMin[l]);
        EXPECT_EQ(max[l], wantMax[l]);
    }
    struct Case {
        const char* min;
        const char* max;
        const char* text;
    };
    for (const Case& c :
         {Case{"0.6V,0.7V", "1.0V,1.2V,1.6V,1.9V,2.1V,3.0V",
               "Number of Vpa_Search_Min is not equal to 6"},
          Case{"0.6V,0.7V,1.2V,1.6V,1.9V,2.1V,2.2V", "1.0V,1.2V,1.6V,1.9V,2.1V,3.0V",
               "Number of Vpa_Search_Min is not equal to 6"},
          Case{"0.6V,0.7V,1.2V,1.6V,1.9V,2.1V", "1.0V,1.2V,1.6V,1.9V,2.1V,3.0",
               "Vpa_Search_Max value format is error"},
          // Equal bounds leave nothing to search: V8 refuses them.
          Case{"0.6V,0.7V,1.2V,1.6V,1.9V,3.0V", "1.0V,1.2V,1.6V,1.9V,2.1V,3.0V",
               "Vpa_Search_Max values should be > Vpa_Search_Min values"}}) {
        use(c.min, c.max);
        EXPECT_EQ(Code([&] { item.InitVpaSearchInfo(section, min, max); }), 2002) << c.text;
        EXPECT_NE(failure_.find(c.text), std::string::npos) << failure_;
    }
}

TEST_F(DpdSmartCharV8Test, LteMprOfTheAllocation) {
    // 3GPP TS 36.101 Table 6.2.3-1: QPSK 1 dB, 16QAM 1 / 2 dB, 64QAM 2 / 3 dB, 256QAM 5 dB, the
    // larger value above 5, 4, 8, 12, 16, 18 RBs of 1.4 to 20 MHz.
    struct Case {
        double mhz;
        uint8_t modulation;
        uint16_t rbs;
        double mpr;
    };
    CMmrfDpdSmartCharV8& item = Item();
    for (const Case& c :
         {Case{10, 2, 12, 2.0}, Case{10, 2, 13, 3.0}, Case{1.4, 0, 5, 0.0}, Case{1.4, 0, 6, 1.0},
          Case{20, 1, 18, 1.0}, Case{20, 1, 19, 2.0}, Case{3, 3, 1, 5.0}, Case{15, 9, 50, 0.0}}) {
        EXPECT_DOUBLE_EQ(item.LTECalculateMpr(c.modulation, item.LteBandwidthToIndex(c.mhz), c.rbs),
                         c.mpr)
            << c.mhz << " MHz, " << c.rbs << " RBs";
    }
    EXPECT_DOUBLE_EQ(item.LTECalculateMpr(1, 6, 100), 0.0);
    EXPECT_EQ(mmrf_testing::LinesWith("LTECalculateMpr() invalid parameter: cbwIdx(6)"), 1u);
    EXPECT_EQ(item.LteBandwidthToIndex(7.0), 2);
    EXPECT_EQ(item.GetModulationOrder(3), 256);
    EXPECT_EQ(item.GetModulationOrder(7), 4);
}

TEST_F(DpdSmartCharV8Test, NrMprOfTheAllocation) {
    // 3GPP TS 38.101-1: 30 kHz at 100 MHz has 273 RBs; L = 100 from RB 50 is inner
    // (RB_Start,Low 50, RB_Start,High 123), two RBs at the edge are edge, 100 RBs from 0 outer.
    struct Case {
        uint8_t modulation;
        uint16_t rbs;
        uint16_t start;
        uint8_t powerClass;
        double mpr;
    };
    CMmrfDpdSmartCharV8& item = Item(32);
    const uint8_t scs = item.ScsToIndex(30);
    const uint8_t bw = item.NrBandwidthToIndex(100);
    for (const Case& c : {Case{2, 100, 50, 3, 0.0}, Case{2, 2, 0, 3, 1.0}, Case{2, 2, 0, 2, 3.5},
                          Case{2, 100, 0, 3, 1.0}, Case{0, 100, 50, 3, 0.2},
                          Case{1, 100, 0, 2, 3.0}, Case{7, 1, 0, 3, 6.5}, Case{4, 2, 0, 3, 2.0}}) {
        EXPECT_DOUBLE_EQ(item.NRCalculateMpr(c.modulation, scs, bw, c.rbs, c.start, c.powerClass),
                         c.mpr)
            << int(c.modulation) << " " << c.rbs << " from " << c.start;
    }
    EXPECT_DOUBLE_EQ(item.NRCalculateMpr(9, scs, bw, 1, 0, 3), 0.0);
    EXPECT_EQ(mmrf_testing::LinesWith("NRCalculateMpr() invalid parameter: mcsMode(9), scsIdx(1)"),
              1u);
    // 45.7 MHz is cut to 45, no NR bandwidth.
    EXPECT_EQ(item.NrBandwidthToIndex(45.7), 0);
    EXPECT_EQ(mmrf_testing::LinesWith("NR Invalid Bandwidth(MHz) (45.7"), 1u);
    EXPECT_EQ(Code([&] { item.ScsToIndex(45); }), 3000);
    EXPECT_EQ(item.GetModulationOrder(7), 7);

    // Band 78 above 23 dBm takes power class 2; at 23 dBm power class 3.
    SmartCharTestCase nr;
    nr.band = 78;
    nr.ulScs = 30;
    nr.ulBandwidth[0] = 100;
    SmartCharSubCase step;
    step.mcsMode = 2;
    step.rbLength[0] = 2;
    step.rbOffset = 0;
    nr.subCases.push_back(step);
    EXPECT_DOUBLE_EQ(item.GetMpr(nr, 0, 26.0), 3.5);
    EXPECT_DOUBLE_EQ(item.GetMpr(nr, 0, 23.0), 1.0);
}

TEST(DpdSmartRules, V8PuschAndCheckPower) {
    // LUT 2, Prf 23, MPR 1, WTPO 0.5, no maximum-power flag: PUSCH 21.5, check 22.0.
    const dpd_smart::V8Powers below = dpd_smart::V8PuschAndCheckPower(23, 1, 0.5, false, 2);
    EXPECT_DOUBLE_EQ(below.pusch, 21.5);
    EXPECT_DOUBLE_EQ(below.check, 22.0);
    // The maximum-power flag keeps the Prf; LUT 5 checks Prf - MPR + WTPO.
    const dpd_smart::V8Powers top = dpd_smart::V8PuschAndCheckPower(23, 1, 0.5, false, 5);
    EXPECT_DOUBLE_EQ(top.pusch, 23.0);
    EXPECT_DOUBLE_EQ(top.check, 22.5);
    EXPECT_DOUBLE_EQ(dpd_smart::V8PuschAndCheckPower(23, 1, 0.5, true, 1).pusch, 23.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

using dpd_smart_testing::V8DpdSection;

class DpdSmartCharV8DataTest : public DpdSmartCharV8Test {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(6);
        Phone().mmrf.items[65] = mmrf_testing::Capable(1);
        Lte().calibrationItems[14] = mmrf_testing::Capable(5);
        Lte().calibrationItems[63] = 0x1C;
        etdpd::DpdV8Truth truth = etdpd::DrawDpdV8Truth(7);
        truth.scSetInfo = 0x24;
        truth.scSetBitmap = 0x0F;  // the type-3 block is asked for but never built
        etdpd::UseDpdV8Phone(Id(), truth);
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][1].clear();
        AddVerifyRow(&profile, 12, 1, 3, 0);
        AddVerifyRow(&profile, 13, 1, 5, 0);
        AddVerifyRow(&profile, 14, 3, 2, 0);
        quorsim::dynamic::SetProfile(Id(), profile);
        UseCfg(Cfg());
        UseIniText(V8DpdSection());
        quorsim::journal::Clear();
    }
};

TEST_F(DpdSmartCharV8DataTest, TheSegmentsBlocksReachThePhoneOnce) {
    ASSERT_EQ(ParseCode(), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->PopulateInitialValues(); }), 0) << failure_;
    const dpd_smart::DpdTestBw& bw = item_->TestBands()[0].routes[0].bws[0];
    EXPECT_EQ(bw.vpaSearchMin[2], 9);
    EXPECT_EQ(bw.vpaSearchMax[5], 30);
    ASSERT_EQ(Code([&] { item_->SetDpdData(0); }), 0) << failure_;
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpd_V8_r"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("num_of_bw = 1, currPduSize = " +
                                      std::to_string(12 + 4 * (124 + 204 + 3192))),
              1u);
    const std::optional<etdpd::DpdV8Parts> held =
        etdpd::HeldDpdV8(Id(), etdpd::EtRat::kLte, 1, 3, 20000);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(held->control.size(), 4u);
    ASSERT_EQ(held->paGain.size(), 4u);
    EXPECT_TRUE(held->lut.empty());
    const MmrfDpdV8Control& c = held->control[2];
    EXPECT_EQ(c.version, 8u);
    EXPECT_EQ(c.control, 2u);
    EXPECT_EQ(c.compRoute, 3);
    EXPECT_EQ(c.calDone, 1);
    EXPECT_EQ(c.paSectionNumber, 6);
    EXPECT_EQ(c.dpdCbwIndex, 3);
    EXPECT_EQ(c.dpdModeThreshold, 7);
    EXPECT_EQ(c.paControlPrf[3], 400);  // 12.5 dB in 1/32 dB
    EXPECT_EQ(c.dc2dcLevel[4][1], 15);  // "1.5V"
    EXPECT_EQ(c.txCompPa0Temperature[2], 39);
    EXPECT_EQ(c.algorithmParameter[0], 16 - 3);  // block 2 takes values 16 to 23
    EXPECT_EQ(c.algorithmParameterEdge[1][0], 10 + 7);
    EXPECT_EQ(c.algorithmParameterEdge[2][1], -8);
    const MmrfDpdV8PaGain& g = held->paGain[1];
    EXPECT_EQ(static_cast<int16_t>(g.paGain[1]), -16);
    // Value 16 + 5 of LUT 4: 4 - 0.25 x 5 + 1 dB in 1/32 dB.
    EXPECT_EQ(g.txComp[5][4], static_cast<int16_t>((4 - 1.25 + 1) * 32));
}

// The two V8 block layouts byte by byte, each value taken from the section's text: the PA
// section block (124 bytes) of block 2 and the PA gain block (204 bytes) of block 1.
TEST_F(DpdSmartCharV8DataTest, TheBlocksCarryTheirFieldsAtTheirOffsets) {
    ASSERT_EQ(ParseCode(), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->PopulateInitialValues(); }), 0) << failure_;
    const dpd_smart::DpdTestBw& bw = item_->TestBands()[0].routes[0].bws[0];
    ASSERT_EQ(bw.blocks[1].size(), 4u);
    ASSERT_EQ(bw.blocks[2].size(), 4u);
    EXPECT_TRUE(bw.blocks[3].empty());
    const auto i16 = [](const std::vector<uint8_t>& b, size_t at) {
        return static_cast<int>(static_cast<int16_t>(b[at] | b[at + 1] << 8));
    };
    const auto u32 = [](const std::vector<uint8_t>& b, size_t at) {
        return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<uint32_t>(b[at + 3]) << 24);
    };
    const std::vector<uint8_t>& c = bw.blocks[1][2];
    ASSERT_EQ(c.size(), 124u);
    EXPECT_EQ(u32(c, 0), 8u);   // Version
    EXPECT_EQ(u32(c, 4), 2u);   // Control
    EXPECT_EQ(i16(c, 8), 1);    // band
    EXPECT_EQ(i16(c, 10), 3);   // CID
    EXPECT_EQ(i16(c, 12), 1);   // Cal done
    EXPECT_EQ(c[14], 6);        // PA section number
    EXPECT_EQ(c[15], 3);        // DPD CBW Index
    EXPECT_EQ(i16(c, 16), 7);   // DPD mode threshold
    EXPECT_EQ(i16(c, 18), 13);  // algorithm values 16 to 23 of the list (i - 3)
    EXPECT_EQ(i16(c, 32), 20);
    // Edge e, value k at 34 + 2 x (2k + e): block 2 takes values 6 to 8 of each edge list.
    const int edges[3][2] = {{16, -6}, {17, -7}, {18, -8}};
    for (size_t k = 0; k < 3; ++k) {
        for (size_t e = 0; e < 2; ++e) {
            EXPECT_EQ(i16(c, 34 + 2 * (2 * k + e)), edges[k][e]) << k << " " << e;
        }
    }
    const int prf[6] = {48, 160, 320, 400, 512, 640};  // 1.5 .. 20 dB in 1/32 dB
    for (size_t l = 0; l < 6; ++l) {
        EXPECT_EQ(i16(c, 46 + 2 * l), prf[l]) << l;
    }
    // Supply level of sub-band j, LUT s at 58 + 6j + s: "1.<s + j>V", at most 1.9 V.
    for (size_t j = 0; j < 8; ++j) {
        for (size_t s = 0; s < 6; ++s) {
            EXPECT_EQ(c[58 + 6 * j + s], 10 + std::min<size_t>(s + j, 9)) << j << " " << s;
        }
    }
    const int temperature[8] = {16, -16, 39, 0, 0, 0, 0, 64};  // 1.23 dB truncates to 39
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(i16(c, 106 + 2 * k), temperature[k]) << k;
    }
    EXPECT_EQ(c[122], 0);
    EXPECT_EQ(c[123], 0);

    const std::vector<uint8_t>& g = bw.blocks[2][1];
    ASSERT_EQ(g.size(), 204u);
    const int gain[6] = {39, -16, 64, 96, 128, 160};
    for (size_t l = 0; l < 6; ++l) {
        EXPECT_EQ(i16(g, 2 * l), gain[l]) << l;
    }
    // Value k of LUT s at 12 + 2 x (6k + s); block 1 holds values 16 to 31 of
    // "Tx compensation pa gain Num<s>", each s - 0.25 k + 1 dB.
    for (size_t k = 0; k < 16; ++k) {
        for (size_t s = 0; s < 6; ++s) {
            const double db = static_cast<double>(s) - 0.25 * static_cast<double>(k) + 1.0;
            EXPECT_EQ(i16(g, 12 + 2 * (6 * k + s)), static_cast<int>(db * 32)) << k << " " << s;
        }
    }
}

TEST_F(DpdSmartCharV8DataTest, RefusedSectionsAndConfirms) {
    UseIniText("[LTE BAND1 CID3 BW1 DPD]\nVersion = 1\n");
    ASSERT_EQ(ParseCode(), 0) << failure_;
    EXPECT_EQ(Code([&] { item_->PopulateInitialValues(); }), 2002);
    EXPECT_EQ(mmrf_testing::LinesWith("DPD section: LTE BAND1 CID3 BW0 DPD doesn't exist"), 1u);
    // The first of two equal keys holds: five PRF values are too few.
    UseIniText(V8DpdSection("Pa control prf = 1,2,3,4,5\n"));
    EXPECT_EQ(Code([&] { item_->PopulateInitialValues(); }), 2002);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "Number of Pa control prf is not equal to 6 @ [LTE BAND1 CID3 BW0 DPD]"),
              1u);
    UseIniText(V8DpdSection());
    ASSERT_EQ(Code([&] { item_->PopulateInitialValues(); }), 0) << failure_;
    etdpd::DpdV8Knobs knobs;
    knobs.setStatus = "Ok";
    etdpd::SetDpdV8Knobs(Id(), knobs);
    EXPECT_EQ(Code([&] { item_->SetDpdData(0); }), 4001);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_SetDpd_V8_r with error. status_msg: Ok"), 1u);
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "");
    EXPECT_FALSE(etdpd::HeldDpdV8(Id(), etdpd::EtRat::kLte, 1, 3, 20000).has_value());
}

// The band's supply levels go back into each bandwidth's DPD section, all six LUTs, and the
// INI is saved; the keys of the INI's other sections are kept.
TEST_F(DpdSmartCharV8DataTest, TheBandsSupplyLevelsGoBackIntoTheIni) {
    ASSERT_EQ(ParseCode(), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->PopulateInitialValues(); }), 0) << failure_;
    // The INI in memory loses its levels; the blocks still hold the CFG's.
    TIniFile& ini = *handle_->GetIni();
    for (int l = 0; l < 6; ++l) {
        ini.WriteString("LTE BAND1 CID3 BW0 DPD",
                        ("Pa control dc2dc level Num" + std::to_string(l)).c_str(), "0.1V");
    }
    bool saved = false;
    ASSERT_EQ(Code([&] { saved = item_->WriteVpaToIni(0); }), 0) << failure_;
    EXPECT_TRUE(saved);
    TIniFile file(folder_.File("initial.ini").c_str());
    ASSERT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
    // "Num<l>" of V8DpdSection: level j is 1.(l + j) V, up to 1.9 V.
    EXPECT_EQ(file.ReadString("LTE BAND1 CID3 BW0 DPD", "Pa control dc2dc level Num0", ""),
              "1.0V,1.1V,1.2V,1.3V,1.4V,1.5V,1.6V,1.7V");
    EXPECT_EQ(file.ReadString("LTE BAND1 CID3 BW0 DPD", "Pa control dc2dc level Num5", ""),
              "1.5V,1.6V,1.7V,1.8V,1.9V,1.9V,1.9V,1.9V");
    EXPECT_EQ(file.ReadInteger("LTE BAND1 CID3 BW0 DPD", "Version", 0), 8);
    EXPECT_GE(mmrf_testing::LinesWith("Write VPA: [LTE BAND1 CID3 BW0 DPD]"), 1u);
    // A save that cannot write the file is the caller's to fail.
    std::remove(folder_.File("initial.ini").c_str());
    ASSERT_EQ(mkdir(folder_.File("initial.ini").c_str(), 0700), 0);
    EXPECT_FALSE(item_->WriteVpaToIni(0));
}

// The database of the eighth generation: the ET room's LTE band 1 PA serves CID 3 (LUT 0 from
// 20 dBm up, else LUT 1; six bias candidates).
class DpdSmartCharV8DbTest : public DpdSmartCharV8DataTest {
  protected:
    void SetUp() override {
        DpdSmartCharV8DataTest::SetUp();
        etdpd::PhoneTruth truth = etdpd::Truth(Id());
        for (etdpd::RouteTruth& route : truth.routes) {
            if (route.rat == etdpd::EtRat::kLte && route.band == 1) {
                route.compRoute = 3;
            }
        }
        etdpd::SetTruth(Id(), truth);
    }
    int32_t QueryCode() {
        return Code([&] {
            Item().ParseCalibrationConfig();
            item_->PopulateInitialValues();
            item_->QuerySmartCharDb(0);
        });
    }
    // The same phone, needing no calibration waveform before a start (the waveform's load is
    // the run's, not the start's); its verify rows stay.
    void PhoneWithoutPattern() {
        const quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        etdpd::DpdV8Truth truth = etdpd::DpdV8TruthOf(Id());
        truth.wantsPattern = false;
        etdpd::UseDpdV8Phone(Id(), truth);
        quorsim::dynamic::SetProfile(Id(), profile);
    }
};

TEST_F(DpdSmartCharV8DbTest, BothQueryFormsGroupTheBlanksAndListTheCandidates) {
    for (const bool adjusted : {true, false}) {
        SCOPED_TRACE(adjusted);
        Lte().calibrationItems[63] = adjusted ? 0x1C : 0x14;
        quorsim::journal::Clear();
        ASSERT_EQ(QueryCode(), 0) << failure_;
        EXPECT_EQ(Sent("QUOR_MMRf_EnQueryDpdSmartCharDb_V8_2_r"), adjusted ? 1u : 0u);
        EXPECT_EQ(Sent("QUOR_MMRf_EnQueryDpdSmartCharDb_r"), adjusted ? 0u : 1u);
        // Case 1: max (23 dBm, 12 RBs), 10 dBm and max at 100 RBs: three blanks.
        const auto& groups = item_->DpdScGroupInfo();
        ASSERT_EQ(groups.size(), 3u);
        const uint8_t luts[3] = {0, 1, 0};
        for (size_t b = 0; b < 3; ++b) {
            EXPECT_EQ(groups[b].lutIdx, luts[b]) << b;
            EXPECT_EQ(groups[b].paBiasCandidateNum, etdpd::kBiasCandidates);
            EXPECT_EQ(groups[b].paBiasValid, 1);
            EXPECT_EQ(groups[b].vpaGroupIdx & 0xFF, luts[b]);
            EXPECT_EQ(groups[b].checkPower != 0, adjusted) << b;
        }
        const dpd_smart::DpdTestBw& bw = item_->TestBands()[0].routes[0].bws[0];
        EXPECT_EQ(bw.maxCandidates, etdpd::kBiasCandidates);
        ASSERT_GE(bw.slots[0].blankIdx.size(), 3u);
        EXPECT_EQ(
            std::vector<uint16_t>(bw.slots[0].blankIdx.begin(), bw.slots[0].blankIdx.begin() + 3),
            (std::vector<uint16_t>{0, 1, 2}));
        // One key, four zeros and four copies of the first block's dc2dc table ("1.(l+j)V").
        ASSERT_EQ(item_->BwInfoPdu().size(), 1u);
        EXPECT_EQ(item_->BwInfoPdu()[0].blkNum, 4);
        EXPECT_EQ(item_->DpdPaCandidatePdu(), (std::vector<uint16_t>(4, 0)));
        ASSERT_EQ(item_->DpdVpaCandidatePdu().size(), 4u);
        for (const dpd_smart::DpdVpaCandidateV8& vpa : item_->DpdVpaCandidatePdu()) {
            for (int j = 0; j < 8; ++j) {
                for (int l = 0; l < 6; ++l) {
                    EXPECT_EQ(vpa.dc2dc[j][l], 10 + (l + j < 10 ? l + j : 9));
                }
            }
        }
    }
}

// A tuning round's candidate data: the candidate in every block of the segment (four blocks,
// six candidates from the database), each group's VPA of the round (round 1 the INI's
// Vpa_Search_Min of its LUT, round 2 its maximum) at its sub-band and LUT in every block's VPA
// table, the other levels the INI's.
TEST_F(DpdSmartCharV8DbTest, ARoundsCandidateAndVpasFillTheCandidateData) {
    ASSERT_EQ(QueryCode(), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->FillSearchMap(0, 0); }), 0) << failure_;
    const dpd_smart::DpdSearchItem item = item_->SearchMap().Groups().begin()->second.items[0];
    const uint8_t sb = item.subBand;
    const auto vpaAt = [](const dpd_smart::DpdCandidatePdu& pdu, size_t block, size_t subBand,
                          size_t lut) {
        return pdu.payload[pdu.vpas.offset + 48 * block + 6 * subBand + lut];
    };
    dpd_smart::DpdCandidatePdu pdu;
    uint16_t entries = 0;
    item_->SetRound(1);
    ASSERT_EQ(Code([&] { entries = item_->SetTuningInput(0, 2, 0, &pdu); }), 0) << failure_;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(pdu.content, 7u);
    ASSERT_EQ(pdu.candidates.count, 4u);
    ASSERT_EQ(pdu.vpas.count, 4u);
    for (size_t b = 0; b < 4; ++b) {
        uint16_t candidate = 0;
        std::memcpy(&candidate, pdu.payload.data() + pdu.candidates.offset + 2 * b, 2);
        EXPECT_EQ(candidate, 2);
        EXPECT_EQ(vpaAt(pdu, b, sb, 0), 8);  // LUT 0: 0.8V
        EXPECT_EQ(vpaAt(pdu, b, sb, 1), 8);  // LUT 1: 0.8V
        // Num2 of the INI at this sub-band: 1.(2 + sb) V.
        EXPECT_EQ(vpaAt(pdu, b, sb, 2), 10 + (2 + sb < 10 ? 2 + sb : 9));
    }
    EXPECT_EQ(mmrf_testing::LinesWith("currBlkIdx: 0, route[0]: 3, BW[0]: 20000, lutIdx: 0"), 2u);
    item_->SetRound(2);
    ASSERT_EQ(Code([&] { item_->SetTuningInput(0, 2, 0, &pdu); }), 0) << failure_;
    EXPECT_EQ(vpaAt(pdu, 3, sb, 0), 12);
    EXPECT_EQ(vpaAt(pdu, 3, sb, 1), 13);
    // Candidate 6 is past the segment's six (counted from 0): the table keeps candidate 2 and
    // the excluded groups get no VPA.
    item_->SetRound(1);
    ASSERT_EQ(Code([&] { item_->SetTuningInput(0, 6, 0, &pdu); }), 0) << failure_;
    uint16_t kept = 0;
    std::memcpy(&kept, pdu.payload.data() + pdu.candidates.offset, 2);
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(vpaAt(pdu, 0, sb, 0), 12);
    // The VPA stage sends no candidate table.
    ASSERT_EQ(Code([&] { item_->FillSearchMap(0, 1); }), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->SetTuningInput(0, 0, 1, &pdu); }), 0) << failure_;
    EXPECT_EQ(pdu.content, 5u);
    EXPECT_EQ(pdu.candidates.count, 0u);
    EXPECT_EQ(vpaAt(pdu, 0, sb, 0), 8);
}

// The stage's groups are the database's: the bench groups a blank by the route's sub-band
// nearest its frequency and its LUT (LUT 0 from 20 dBm, else 1); each group's bounds are the
// INI's Vpa_Search_Min/Max of its LUT (0.8/1.2 V and 0.8/1.3 V).
TEST_F(DpdSmartCharV8DbTest, TheSearchMapGroupsTheStepsByTheDatabasesGroups) {
    uint32_t subBand = 0;
    for (const etdpd::RouteTruth& r : etdpd::Truth(Id()).routes) {
        if (r.rat == etdpd::EtRat::kLte && r.compRoute == 3) {
            for (uint32_t s = 0; s < etdpd::kSubBands; ++s) {
                if (std::llabs(static_cast<long long>(r.subBandKhz[s]) - 1950000) <
                    std::llabs(static_cast<long long>(r.subBandKhz[subBand]) - 1950000)) {
                    subBand = s;
                }
            }
        }
    }
    for (const int stage : {0, 1}) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(QueryCode(), 0) << failure_;
        ASSERT_EQ(Code([&] { item_->FillSearchMap(0, stage); }), 0) << failure_;
        const auto& groups = item_->SearchMap().Groups();
        ASSERT_EQ(groups.size(), 2u);
        // Case 1: max (LUT 0), 10 dBm (LUT 1) and max again (LUT 0).
        const dpd_smart::DpdSearchGroup& lut0 = groups.at(subBand << 16 | 0);
        ASSERT_EQ(lut0.items.size(), 2u);
        EXPECT_EQ(lut0.items[0].step, 0);
        EXPECT_EQ(lut0.items[1].step, 2);
        EXPECT_EQ(lut0.items[1].subBand, subBand);
        EXPECT_EQ(lut0.vpaMin, 8);
        EXPECT_EQ(lut0.vpaMax, 12);
        const dpd_smart::DpdSearchGroup& lut1 = groups.at(subBand << 16 | 1);
        ASSERT_EQ(lut1.items.size(), 1u);
        EXPECT_EQ(lut1.items[0].step, 1);
        EXPECT_EQ(lut1.vpaMax, 13);
        EXPECT_EQ(lut1.subGroupIdx, 1u);
        // Without the bypass flag the PA-bias stage bisects the VPA as well.
        EXPECT_TRUE(item_->SearchMap().Variant().BisectsVpa());
    }
    EXPECT_EQ(Code([&] { item_->FillSearchMap(0, 2); }), 3000);
}

TEST_F(DpdSmartCharV8DbTest, TheDatabasesFaultsFailTheQuery) {
    etdpd::Knobs knobs;
    knobs.smartCharInvalidBlank = 1;
    knobs.smartCharAptBlank = 1;
    etdpd::SetKnobs(Id(), knobs);
    EXPECT_EQ(QueryCode(), 4005);
    // The failing blank's group line is written before the error.
    EXPECT_EQ(mmrf_testing::LinesWith("  1,   3,  20000, 1950000,  15,  12, 10.0,  1, "), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("@blank(1) => the prf(10.0) will be in APT mode"), 1u);
    // The lines are logged; the status carries the code alone.
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "");
    knobs = etdpd::Knobs{};
    knobs.smartCharBadIndex = 1;
    etdpd::SetKnobs(Id(), knobs);
    EXPECT_EQ(QueryCode(), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("@blank(0) => lut_idx(6) or vpa_subband_idx"), 1u);
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "");
    knobs = etdpd::Knobs{};
    knobs.smartCharVpaErrors = 2;
    etdpd::SetKnobs(Id(), knobs);
    EXPECT_EQ(QueryCode(), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("vpa_err_msg[1]: VPA_DB_ERROR 1"), 1u);
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "");
}

// The phone's candidate register, read after the band's database query into the result
// folder's candidate file. Every figure is the bench truth's: the route's PA register
// addresses and its bias candidates' words.
class DpdSmartCharV8CandidateTest : public DpdSmartCharV8DbTest {
  protected:
    void SetUp() override {
        DpdSmartCharV8DbTest::SetUp();
        results_ = Utf8ToWide(folder_.Path());
        S_START_CONFIG start{};
        start.resultFolder = results_.c_str();
        handle_->StartConfig().Assign(start);
        for (const etdpd::RouteTruth& r : etdpd::Truth(Id()).routes) {
            if (r.rat == etdpd::EtRat::kLte && r.compRoute == 3) {
                route_ = r;
            }
        }
        ASSERT_EQ(route_.band, 1);
        subBands_ = 0;
        while (subBands_ < etdpd::kSubBands && route_.subBandKhz[subBands_] != 0) {
            ++subBands_;
        }
        ASSERT_GT(subBands_, 1);
    }
    int32_t QueryCode() {
        return Code([&] {
            Item().ParseCalibrationConfig();
            item_->PopulateInitialValues();
            item_->QuerySmartCharDb(0);
            item_->QueryCandidateDb(0);
        });
    }
    std::string Csv() const {
        std::FILE* file = std::fopen(folder_.File("DPD_PA_candidate_LTE_band_1.csv").c_str(), "rb");
        if (file == nullptr) {
            return "<none>";
        }
        std::string text;
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.append(buffer, n);
        }
        std::fclose(file);
        return text;
    }
    // The truth's registers of a level (the ET LUTs, then the levels above them).
    const uint16_t* Addresses(int lut) const {
        return lut < etdpd::kLuts ? route_.paRegisterAddr[lut]
                                  : route_.upperLevelAddr[lut - etdpd::kLuts];
    }
    std::array<uint16_t, 5> Words(int candidate, int lut) const {
        if (lut >= etdpd::kLuts) {
            const uint16_t* w = route_.upperLevelWords[lut - etdpd::kLuts];
            return {w[0], w[1], w[2], w[3], w[4]};
        }
        const etdpd::BiasCandidate& c = route_.bias[candidate];
        return {static_cast<uint16_t>(c.codeWord), c.tailWords[0], c.tailWords[1], c.tailWords[2],
                c.tailWords[3]};
    }
    static std::string Hex5(const uint16_t* v) {
        char text[128];
        std::snprintf(text, sizeof text, "0x%X, 0x%X, 0x%X, 0x%X, 0x%X", v[0], v[1], v[2], v[3],
                      v[4]);
        return text;
    }
    // The KPI text of a candidate on a LUT from the truth: five registers, then five words.
    std::string KpiWords(int candidate, int lut) const {
        std::string text;
        for (int k = 0; k < 5; ++k) {
            char one[16];
            std::snprintf(one, sizeof one, "0x%X,", Addresses(lut)[k]);
            text += one;
        }
        for (uint16_t v : Words(candidate, lut)) {
            char one[16];
            std::snprintf(one, sizeof one, "0x%X,", v);
            text += one;
        }
        return text;
    }
    std::wstring results_;
    etdpd::RouteTruth route_;
    int subBands_ = 0;
};

TEST_F(DpdSmartCharV8CandidateTest, TheBandsFileListsTheSetsAndEveryCandidatesWords) {
    ASSERT_EQ(QueryCode(), 0) << failure_;
    EXPECT_EQ(Sent("QUOR_MMRf_QueryEtCandidateSet_V8_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_QueryEtCandidateResult_V8_r"), 1u);
    // One ETM set of route 3 with the phone's three ETM candidates; one PA set per sub-band.
    std::string expected = "etm_block_idx, etm_gear_idx, etm_candidate_num\n0, 3, 3\n\n";
    expected += "pa_block_idx, pa_data_idx, pa_candidate_num\n";
    for (int s = 0; s < subBands_; ++s) {
        expected += "0, " + std::to_string(s) + ", 6\n";
    }
    expected += "\n";
    for (int s = 0; s < subBands_; ++s) {
        expected += "pa_block_idx: 0, pa_data_idx: " + std::to_string(s) +
                    ", pa_candidate_idx, lutIdx, pa_addr[0], pa_addr[1], pa_addr[2], pa_addr[3], "
                    "pa_addr[4]\n";
        for (int l = 0; l < 6; ++l) {
            expected += ",,, " + std::to_string(l) + ", " + Hex5(Addresses(l)) + "\n";
        }
        expected += ",,,, pa_cw[0], pa_cw[1], pa_cw[2], pa_cw[3], pa_cw[4]\n";
        for (int c = 0; c < etdpd::kBiasCandidates; ++c) {
            for (int l = 0; l < 6; ++l) {
                expected += ",, " + std::to_string(c) + ", " + std::to_string(l) + ", " +
                            Hex5(Words(c, l).data()) + "\n";
            }
        }
        expected += "\n";
    }
    EXPECT_EQ(Csv(), expected);
    EXPECT_EQ(item_->PaCandidateSetNum(), subBands_);

    // The KPI text of a blank's group: the database's group names the set (block, data).
    const DpdScGroupInfoV8& group = item_->DpdScGroupInfo()[1];
    char text[1024];
    ASSERT_GT(item_->GetCandidateCWString(group.paBiasGroupIdx, 2, group.lutIdx, text, sizeof text),
              0);
    EXPECT_EQ(std::string(text), KpiWords(2, group.lutIdx));
    // A data index the phone has no set of, a LUT past the table, a candidate past the set.
    const std::string na = "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,";
    const struct {
        uint32_t group;
        uint32_t candidate;
        uint8_t lut;
    } absent[] = {{0x00070000u, 0, 0},
                  {group.paBiasGroupIdx, 0, 6},
                  {group.paBiasGroupIdx, etdpd::kBiasCandidates, 0}};
    for (const auto& a : absent) {
        item_->GetCandidateCWString(a.group, a.candidate, a.lut, text, sizeof text);
        EXPECT_EQ(std::string(text), na) << a.group << " " << a.candidate;
    }
    // A text too small for the line is left empty.
    char small[8];
    item_->GetCandidateCWString(group.paBiasGroupIdx, 2, group.lutIdx, small, sizeof small);
    EXPECT_EQ(std::string(small), "");
}

// The KPI line of a record of blank 1 (case 1's 10 dBm step, LUT 1 on the bench): the truth's
// words of the candidate, the group words unpadded, a power step or blank past the item's a
// failure that adds nothing.
TEST_F(DpdSmartCharV8CandidateTest, AKpiResultLeavesItsLineInTheReport) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    ASSERT_EQ(QueryCode(), 0) << failure_;
    const DpdScGroupInfoV8& group = item_->DpdScGroupInfo()[1];
    ASSERT_EQ(group.lutIdx, 1);
    const SmartCharTestCase* testCase = nullptr;
    for (const SmartCharTestCase& tc : item_->TestCases()) {
        if (tc.testCaseIndex == 1)
            testCase = &tc;
    }
    ASSERT_NE(testCase, nullptr);
    dpd_smart::DpdRfKpiResult r;
    r.candidate = 2;
    r.vpa = 12;
    r.groupIdx = group.paBiasGroupIdx;
    r.subGroupIdx = 1;
    r.blankIdx = 1;
    r.lutIdx = 1;
    r.compRoute = 3;
    r.pwrPass = 1;
    const char* const section = "[LTE PA Bias RF KPI]";
    ASSERT_EQ(Code([&] { item_->OutputKpiTestResult(0, section, 1, *testCase, r); }), 0)
        << failure_;
    for (const auto& [step, blank] : {std::pair<int, int>{9, 1}, std::pair<int, int>{1, 99}}) {
        dpd_smart::DpdRfKpiResult bad = r;
        bad.blankIdx = static_cast<uint16_t>(blank);
        EXPECT_EQ(Code([&] {
                      item_->OutputKpiTestResult(0, section, static_cast<uint16_t>(step), *testCase,
                                                 bad);
                  }),
                  3000);
    }
    handle_->FlushReports(false);
    std::vector<std::string> rows;
    for (const std::string& line :
         testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
        if (line.rfind("2,1.2,", 0) == 0)
            rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 1u);
    char keys[64];
    std::snprintf(keys, sizeof keys, "1,0x%X,0x1,1,1,3,0, 1,", group.paBiasGroupIdx);
    EXPECT_EQ(rows[0].rfind("2,1.2," + KpiWords(2, 1) + keys, 0), 0u) << rows[0];
}

TEST_F(DpdSmartCharV8CandidateTest, ABandWithoutPaSetsKeepsThePreviousWords) {
    ASSERT_EQ(QueryCode(), 0) << failure_;
    const uint32_t group = item_->DpdScGroupInfo()[0].paBiasGroupIdx;
    char before[1024];
    item_->GetCandidateCWString(group, 1, 0, before, sizeof before);
    ASSERT_NE(std::string(before).substr(0, 2), "NA");
    etdpd::SetCandidateRegisterKnobs(Id(), {true, false});
    quorsim::journal::Clear();
    ASSERT_EQ(Code([&] { item_->QueryCandidateDb(0); }), 0) << failure_;
    EXPECT_EQ(Csv(),
              "etm_block_idx, etm_gear_idx, etm_candidate_num\n0, 3, 3\n\n"
              "pa_block_idx, pa_data_idx, pa_candidate_num\n\n");
    EXPECT_EQ(Sent("QUOR_MMRf_QueryEtCandidateResult_V8_r"), 0u);
    char after[1024];
    item_->GetCandidateCWString(group, 1, 0, after, sizeof after);
    EXPECT_EQ(std::string(after), before);
}

TEST_F(DpdSmartCharV8CandidateTest, IndexesPastTheTableAndAnUnopenableFileFail) {
    etdpd::SetCandidateRegisterKnobs(Id(), {false, true});
    EXPECT_EQ(QueryCode(), 4005);
    EXPECT_EQ(
        mmrf_testing::LinesWith("pa_block_idx: 0, pa_data_idx: 0 ==> start_idx(200), end_idx("),
        1u);
    // The file keeps the first set's header lines and no candidate line.
    const std::string csv = Csv();
    EXPECT_NE(csv.find(",,,, pa_cw[0], pa_cw[1], pa_cw[2], pa_cw[3], pa_cw[4]\n"),
              std::string::npos);
    EXPECT_EQ(csv.find(",, 0, 0, "), std::string::npos);

    etdpd::SetCandidateRegisterKnobs(Id(), {});
    const std::wstring missing = results_ + L"/no such folder";
    S_START_CONFIG start{};
    start.resultFolder = missing.c_str();
    handle_->StartConfig().Assign(start);
    quorsim::journal::Clear();
    EXPECT_EQ(QueryCode(), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("Create DPD_PA_candidate file failed"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_QueryEtCandidateResult_V8_r"), 0u);
}

// The calibration starts on the database's bandwidths once the phone holds the band's DPD
// data; before it the phone refuses, naming the first bandwidth, and the item fails 4005.
TEST_F(DpdSmartCharV8DbTest, TheCalibrationStartsOnceThePhoneHoldsTheBandsData) {
    PhoneWithoutPattern();
    const auto start = [this](bool withData) {
        return Code([&] {
            Item().ParseCalibrationConfig();
            item_->PopulateInitialValues();
            if (withData)
                item_->SetDpdData(0);
            item_->QuerySmartCharDb(0);
            item_->StartDpdCalibration();
        });
    };
    EXPECT_EQ(start(false), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("Start DPD with error. status_msg: BW_NOT_SET, "
                                      "curr_band_num: 1, curr_route: 3"),
              1u);
    ASSERT_EQ(start(true), 0) << failure_;
    // The refused start came first; the last start names as many bandwidths as were set.
    unsigned setBandwidths = 0, startedBandwidths = 0;
    for (const etdpd::DpdV8Exchange& e : etdpd::DpdV8Exchanges(Id())) {
        if (e.kind == 'C')
            startedBandwidths = e.bandwidths;
        if (e.kind == 'S')
            setBandwidths += e.bandwidths;
    }
    EXPECT_GT(startedBandwidths, 0u);
    EXPECT_EQ(startedBandwidths, setBandwidths);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r is OK (1)"), 1u);
}

TEST_F(DpdSmartCharV8DbTest, EachFailedCallFailsTheExchanges) {
    const auto run = [this]() -> int32_t {
        PhoneWithoutPattern();
        return Code([&] {
            Item().ParseCalibrationConfig();
            item_->PopulateInitialValues();
            item_->SetDpdData(0);
            item_->QuerySmartCharDb(0);
            item_->QueryCandidateDb(0);
            item_->StartDpdCalibration();
        });
    };
    ASSERT_EQ(run(), 0) << failure_;
    const auto calls = testing_support::JournalCalls(Id(), {});
    for (const char* wanted :
         {"QUOR_MMRf_SetDpd_V8_r", "QUOR_MMRf_EnQueryDpdSmartCharDb_V8_2_r",
          "QUOR_MMRf_QueryEtCandidateSet_V8_r", "QUOR_MMRf_QueryEtCandidateResult_V8_r",
          "QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r"}) {
        EXPECT_TRUE(testing_support::CallsInclude(calls, wanted)) << wanted;
    }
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

// A candidate's round on the phone: the candidate data the phone holds is the round's (four
// blocks at candidate 2, the group's Vpa_Search_Min at its sub-band), then the calibration
// starts; a refused status fails 4005 before any start, a refused command 4001.
TEST_F(DpdSmartCharV8DbTest, ACandidatesRoundReachesThePhoneBeforeItsStart) {
    PhoneWithoutPattern();
    const auto round = [this](uint16_t candidate) {
        return Code([&] {
            Item().ParseCalibrationConfig();
            item_->PopulateInitialValues();
            item_->SetDpdData(0);
            item_->QuerySmartCharDb(0);
            item_->FillSearchMap(0, 0);
            item_->SetRound(1);
            item_->StartDpdTuning(0, 0, candidate, 6);
        });
    };
    ASSERT_EQ(round(2), 0) << failure_;
    const etdpd::DpdSmartCandidate held = etdpd::HeldDpdCandidate(Id());
    EXPECT_EQ(held.content, 7u);
    ASSERT_EQ(held.bandwidths.size(), 1u);
    EXPECT_EQ(held.bandwidths[0].compRoute, 3);
    ASSERT_EQ(held.candidates.size(), 4u);
    EXPECT_EQ(held.candidates[3], 2);
    ASSERT_EQ(held.vpas.size(), 4u);
    const uint8_t sb = item_->SearchMap().Groups().begin()->second.items[0].subBand;
    EXPECT_EQ(held.vpas[2][6 * sb + 0], 8);  // LUT 0's 0.8V
    EXPECT_EQ(mmrf_testing::LinesWith("Set PA Bias status: OK"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r is OK (1)"), 1u);
    const auto entries = quorsim::journal::EntriesOf(Id());
    const auto at = [&](const char* f) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const quorsim::JournalEntry& e) { return e.function == f; }) -
               entries.begin();
    };
    EXPECT_LT(at("QUOR_MMRf_SetDpdCandidate_V8_r"), at("QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r"));

    quorsim::FailureSpec refused;
    refused.function = "QUOR_MMRf_SetDpdCandidate_V8_r";
    refused.handle = Id();
    refused.result = 7;
    refused.errorText = "PHONE BUSY";
    quorsim::journal::Clear();
    quorsim::failures::Inject(refused);
    EXPECT_EQ(round(2), 4001);
    quorsim::failures::Clear();
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_SetDpdCandidate_V8_r(7) PHONE BUSY"), 1u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r", Id()), 0u);
    // The calibration start of the same round, refused, names its code after a blank.
    refused.function = "QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r";
    quorsim::failures::Inject(refused);
    EXPECT_EQ(round(2), 4001);
    quorsim::failures::Clear();
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r (7) PHONE BUSY"), 1u);
}

// The PA-bias stage's result on the phone of the candidate tests: the decisions of band 1's two
// groups (LUT 0 and LUT 1 at the sub-band of 1950 MHz) and a group that found no candidate.
class DpdSmartCharV8PaBiasResultTest : public DpdSmartCharV8CandidateTest {
  protected:
    int32_t Prepare(bool queryCandidates = true) {
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
        return Code([&] {
            Item().ParseCalibrationConfig();
            item_->PopulateInitialValues();
            item_->QuerySmartCharDb(0);
            if (queryCandidates) {
                item_->QueryCandidateDb(0);
            }
            item_->FillSearchMap(0, 0);
        });
    }
    uint32_t GroupOfLut(uint8_t lut) const {
        for (const auto& [groupIdx, group] : item_->SearchMap().Groups()) {
            if ((groupIdx & 0xFF) == lut) {
                return groupIdx;
            }
        }
        ADD_FAILURE() << "no group of LUT " << static_cast<int>(lut);
        return 0;
    }
    static dpd_smart::DpdOptResult Decision(uint32_t groupIdx, uint32_t candidate, uint8_t lut,
                                            uint8_t vpa) {
        dpd_smart::DpdOptResult o;
        o.groupIdx = groupIdx;
        o.candidate = candidate;
        o.routeKey[2] = lut;
        o.vpa = vpa;
        return o;
    }
    // One sub-group: LUT 0 at candidate 2 and 1.1 V, LUT 1 at candidate 4 and 0.9 V, and a
    // group on LUT 2 that found none.
    void DecideOneSubGroup() {
        lut0_ = GroupOfLut(0);
        lut1_ = GroupOfLut(1);
        item_->SetOptResultMap({{0u,
                                 {Decision(lut0_, 2, 0, 11), Decision(lut1_, 4, 1, 9),
                                  Decision(kFailedGroup, dpd_smart::kNoCandidate, 2, 0)}}});
    }
    std::vector<std::string> ReportLines(const std::string& section) {
        std::vector<std::string> lines =
            dpd_smart_testing::ReportSection(handle_, folder_, section);
        lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
        return lines;
    }
    std::string PassLine(uint32_t groupIdx, int candidate, const char* vpa, int lut) const {
        char head[128];
        std::snprintf(head, sizeof head, "PASS, 0x0, 0x%X, %d, %s, %d, 0, %u, ", groupIdx,
                      candidate, vpa, lut, (groupIdx >> 16) & 0xFF);
        return head + Hex5(Addresses(lut)) + ", " + Hex5(Words(candidate, lut).data());
    }
    std::string SavedLevels(int lut) const {
        TIniFile file(folder_.File("initial.ini").c_str());
        if (file.EnsureLoaded() != E_INI_FILE_OK) {
            return "<unreadable>";
        }
        return file.ReadString("LTE BAND1 CID3 BW0 DPD",
                               ("Pa control dc2dc level Num" + std::to_string(lut)).c_str(), "");
    }
    static constexpr uint32_t kFailedGroup = 0x00070002u;
    uint32_t lut0_ = 0;
    uint32_t lut1_ = 0;
};

// A request body as its layout gives it: zero everywhere but the fields written.
struct WireBody {
    explicit WireBody(size_t size) : bytes(size, 0) {}
    void Put16(size_t at, uint16_t v) {
        bytes[at] = static_cast<uint8_t>(v);
        bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void Put32(size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            bytes[at + k] = static_cast<uint8_t>(v >> (8 * k));
        }
    }
    std::vector<uint8_t> bytes;
};

// One request entry for the sub-group's two chosen groups; the phone answers the code words of
// each group's candidate on its LUT, holds the choices, and the chosen supply levels reach the
// band's section of the INI on all eight sub-bands of their LUTs.
TEST_F(DpdSmartCharV8PaBiasResultTest, TheChosenCandidatesWordsComeBackFromThePhone) {
    ASSERT_EQ(Prepare(), 0) << failure_;
    DecideOneSubGroup();
    quorsim::journal::Clear();
    bool result = true;
    ASSERT_EQ(Code([&] { result = item_->SetPaBiasTuningResult(0); }), 0) << failure_;
    EXPECT_FALSE(result);  // the LUT 2 group found no candidate
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaBiasResult_V8_r"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("setReqLocal.pa_data_num = 1"), 1u);
    // 10,000 ms, LTE, the flag byte 1, one entry.
    EXPECT_EQ(testing_support::FieldsOfCalls("QUOR_MMRf_SetDpdPaBiasResult_V8_r", Id()),
              (std::vector<std::string>{"timeout=10000 rat=0 flag=1 entries=1"}));
    // 450 entries of 40 bytes: entry 0 holds two groups (candidates at 2, a zero pair at 14,
    // group indexes at 16), every other byte of the body is 0.
    WireBody pa(18000);
    pa.Put16(0, 2);
    pa.Put16(2, 2);
    pa.Put16(4, 4);
    pa.Put32(16, lut0_);
    pa.Put32(20, lut1_);
    EXPECT_EQ(etdpd::HeardDpdPaResultBody(Id()), pa.bytes);
    const std::vector<etdpd::DpdSmartPaChoice> held = etdpd::HeldDpdPaChoices(Id());
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].dataIdx, (lut0_ >> 16) & 0xFF);
    EXPECT_EQ(held[0].lut, 0);
    EXPECT_EQ(held[0].candidate, 2);
    EXPECT_EQ(held[1].lut, 1);
    EXPECT_EQ(held[1].candidate, 4);

    const std::vector<std::string> lines = ReportLines("[LTE PA Bias Parameter]");
    // The optimum report's KPI header follows (the test's decisions hold no kept results, so
    // no KPI lines; the empty lines are not counted here).
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0],
              "P/F, PA SubGroup Idx, PA Group Idx, PA Candidate Idx, VPA, LUT, PA Block Idx, "
              "PA Data Idx, Addr0, Addr1, Addr2, Addr3, Addr4, CW0, CW1, CW2, CW3, CW4");
    EXPECT_EQ(lines[1], PassLine(lut0_, 2, "1.1V", 0));
    EXPECT_EQ(lines[2], PassLine(lut1_, 4, "0.9V", 1));
    EXPECT_EQ(lines[3], "FAIL, 0x0, 0x70002, -, -, 2, -, -, -, -, -, -, -, -, -, -, -, -");
    EXPECT_EQ(lines[4].rfind("Candidate, VPA, Addr[0], ", 0), 0u) << lines[4];

    EXPECT_EQ(SavedLevels(0), "1.1V,1.1V,1.1V,1.1V,1.1V,1.1V,1.1V,1.1V");
    EXPECT_EQ(SavedLevels(1), "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V");
    // "Num2" of the INI text: level j is 1.(2 + j) V, up to 1.9 V.
    EXPECT_EQ(SavedLevels(2), "1.2V,1.3V,1.4V,1.5V,1.6V,1.7V,1.8V,1.9V");
}

// With the joint VPA search bypassed the VPA column says "NA" and the levels stay the INI's.
TEST_F(DpdSmartCharV8PaBiasResultTest, ABypassedVpaSearchKeepsTheLevels) {
    UseCfg(Cfg("LTE_BAND = 1\nBW0_DPDK_ROUTE = 3\nBypass_Vpa_Joint_Search = 1\n"));
    ASSERT_EQ(Prepare(), 0) << failure_;
    ASSERT_TRUE(item_->BypassVpaJointSearch());
    DecideOneSubGroup();
    ASSERT_EQ(Code([&] { item_->SetPaBiasTuningResult(0); }), 0) << failure_;
    const std::vector<std::string> lines = ReportLines("[LTE PA Bias Parameter]");
    ASSERT_EQ(lines.size(), 5u);  // with the optimum report's header
    EXPECT_EQ(lines[1], PassLine(lut0_, 2, "NA", 0));
    EXPECT_EQ(lines[2], PassLine(lut1_, 4, "NA", 1));
    EXPECT_EQ(SavedLevels(0), "1.0V,1.1V,1.2V,1.3V,1.4V,1.5V,1.6V,1.7V");
    EXPECT_EQ(SavedLevels(1), "1.1V,1.2V,1.3V,1.4V,1.5V,1.6V,1.7V,1.8V");
}

// Nothing chosen sends nothing; the bench's refusals and a lost save fail the step.
TEST_F(DpdSmartCharV8PaBiasResultTest, RefusalsOfThePhoneAndTheIniFailTheStep) {
    ASSERT_EQ(Prepare(), 0) << failure_;
    item_->SetOptResultMap({{0u, {Decision(GroupOfLut(0), dpd_smart::kNoCandidate, 0, 0)}},
                            {1u, {Decision(GroupOfLut(1), dpd_smart::kNoCandidate, 1, 0)}}});
    quorsim::journal::Clear();
    bool result = true;
    ASSERT_EQ(Code([&] { result = item_->SetPaBiasTuningResult(0); }), 0) << failure_;
    EXPECT_FALSE(result);
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaBiasResult_V8_r"), 0u);
    // The header, the two FAIL lines, and the optimum report's empty line and header alone.
    // The header, the two FAIL lines and the optimum report's KPI header alone.
    EXPECT_EQ(ReportLines("[LTE PA Bias Parameter]").size(), 4u);

    struct Case {
        const char* what;
        etdpd::DpdSmartKnobs knobs;
        bool queryCandidates;
        int32_t code;
        bool held;  // the phone took the choices before its short answer
    };
    etdpd::DpdSmartKnobs refused;
    refused.resultSetStatus = 0;
    etdpd::DpdSmartKnobs shortRows;
    shortRows.rowsShort = 1;
    const Case cases[] = {{"set status 0", refused, true, 4005, false},
                          {"a row not answered", shortRows, true, 3000, true},
                          {"no candidate sets listed", {}, false, 4001, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_EQ(Prepare(c.queryCandidates), 0) << failure_;
        etdpd::SetDpdSmartKnobs(Id(), c.knobs);
        DecideOneSubGroup();
        EXPECT_EQ(Code([&] { item_->SetPaBiasTuningResult(0); }), c.code);
        EXPECT_EQ(etdpd::HeldDpdPaChoices(Id()).empty(), !c.held);
        EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_SetDpdPaBiasResult_V8_r() set_status=0"),
                  c.knobs.resultSetStatus == 0 ? 1u : 0u);
    }

    TearDown();
    SetUp();
    ASSERT_EQ(Prepare(), 0) << failure_;
    DecideOneSubGroup();
    std::remove(folder_.File("initial.ini").c_str());
    ASSERT_EQ(mkdir(folder_.File("initial.ini").c_str(), 0700), 0);
    EXPECT_EQ(Code([&] { item_->SetPaBiasTuningResult(0); }), 3002);
}

// The VPA stage's result on the same phone: its DPD data set, the band's VPA groups searched
// and a VPA round's candidate data taken, so the phone answers from the bandwidths it ran.
class DpdSmartCharV8VpaResultTest : public DpdSmartCharV8PaBiasResultTest {
  protected:
    int32_t PrepareVpa() {
        PhoneWithoutPattern();
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
        const int32_t code = Code([&] {
            Item().ParseCalibrationConfig();
            item_->PopulateInitialValues();
            item_->SetDpdData(0);
            item_->QuerySmartCharDb(0);
            item_->FillSearchMap(0, 1);
            item_->SetRound(1);
            item_->StartDpdTuning(1, 0, 0, 1);
        });
        for (const etdpd::DpdV8Route& r : etdpd::DpdV8TruthOf(Id()).routes) {
            if (r.rat == etdpd::EtRat::kLte && r.band == 1 && r.compRoute == 3) {
                segment_ = r.bandwidths.at(0);
            }
        }
        return code;
    }
    static dpd_smart::DpdOptResult Found(uint32_t groupIdx, const dpd_smart::DpdSearchGroup& g,
                                         uint32_t candidate, uint8_t vpa) {
        dpd_smart::DpdOptResult o;
        o.groupIdx = groupIdx;
        o.candidate = candidate;
        o.routeKey[0] = g.items[0].route;
        o.routeKey[1] = g.items[0].bw;
        o.routeKey[2] = g.items[0].lut;
        o.routeKey[3] = g.items[0].subBand;
        o.vpa = vpa;
        return o;
    }
    // LUT 0's group found 0.9 V, LUT 1's 1.1 V (or no candidate when `lut1Fails`).
    void DecideVpas(bool lut1Fails = false) {
        const auto& groups = item_->SearchMap().Groups();
        lut0_ = GroupOfLut(0);
        lut1_ = GroupOfLut(1);
        sb_ = groups.at(lut0_).items[0].subBand;
        dpd_smart::DpdOptMap map;
        map[groups.at(lut0_).subGroupIdx].push_back(Found(lut0_, groups.at(lut0_), 0, 9));
        map[groups.at(lut1_).subGroupIdx].push_back(
            Found(lut1_, groups.at(lut1_), lut1Fails ? dpd_smart::kNoCandidate : 0, 11));
        item_->SetOptResultMap(map);
    }
    // The INI text's levels of the LUT ("1.(l + j)V" up to 1.9 V) with `level` at the sub-band.
    std::string Levels(int lut, const char* level) const {
        std::string text;
        for (int j = 0; j < 8; ++j) {
            text += j ? "," : "";
            text += j == sb_ ? std::string(level)
                             : "1." + std::to_string(lut + j < 10 ? lut + j : 9) + "V";
        }
        return text;
    }
    std::optional<etdpd::DpdV8Parts> Held() const {
        return etdpd::HeldDpdV8(Id(), etdpd::EtRat::kLte, 1, 3, segment_.boundaryKhz);
    }
    etdpd::DpdV8Bandwidth segment_;
    int sb_ = 0;
};

// Two sub-groups complete: one request of two entries; the phone echoes each group's VPA at its
// sub-band and its own levels elsewhere, holds the echoed levels in the DPD data it runs, and
// the levels reach the band's INI section.
TEST_F(DpdSmartCharV8VpaResultTest, TheFoundLevelsComeBackPerSubBand) {
    ASSERT_EQ(PrepareVpa(), 0) << failure_;
    DecideVpas();
    quorsim::journal::Clear();
    bool result = false;
    ASSERT_EQ(Code([&] { result = item_->SetVpaTuningResult(0); }), 0) << failure_;
    EXPECT_TRUE(result);
    EXPECT_EQ(Sent("QUOR_MMRf_GetDpdFullVpaResult_V8_r"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("setReqLocal.vpa_data_num = 2"), 1u);
    EXPECT_EQ(testing_support::FieldsOfCalls("QUOR_MMRf_GetDpdFullVpaResult_V8_r", Id()),
              (std::vector<std::string>{"timeout=10000 rat=0 entries=2"}));
    // 350 entries of 164 bytes, one group each: the VPA in 0.1 V at 2, the group index at 36;
    // every other byte of the body is 0.
    WireBody vpa(57400);
    vpa.Put16(0, 1);
    vpa.bytes[2] = 9;
    vpa.Put32(36, lut0_);
    vpa.Put16(164, 1);
    vpa.bytes[166] = 11;
    vpa.Put32(200, lut1_);
    EXPECT_EQ(etdpd::HeardDpdVpaResultBody(Id()), vpa.bytes);
    char logged[128];
    std::snprintf(logged, sizeof logged, "GroupIdx=0x%X, VPA=0.9", lut0_);
    EXPECT_EQ(mmrf_testing::LinesWith(logged), 1u);

    const std::optional<etdpd::DpdV8Parts> held = Held();
    ASSERT_TRUE(held.has_value());
    ASSERT_FALSE(held->control.empty());
    EXPECT_EQ(held->control[0].dc2dcLevel[sb_][0], 9);
    EXPECT_EQ(held->control[0].dc2dcLevel[sb_][1], 11);
    EXPECT_EQ(held->control[0].dc2dcLevel[(sb_ + 1) % 8][0], 10 + (sb_ + 1) % 8);

    const std::vector<std::string> lines = ReportLines("[LTE VPA Parameter]");
    // The header, eight positions per sub-group, then the optima's KPI header (the test decided
    // without measuring: no KPI lines).
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[17].rfind("Candidate, VPA, ", 0), 0u) << lines[17];
    EXPECT_EQ(lines[0],
              "P/F, VPA SubGroup Idx, VPA Group Idx, Comp Route, FE_BW, LUT, Block "
              "Num, VPA");
    const auto line = [&](int lut, int j, const std::string& level) {
        const std::string tail = ", " + std::to_string(segment_.boundaryKhz) + ", " +
                                 std::to_string(lut) + ", " + std::to_string(segment_.blkNum) +
                                 ", " + level;
        if (j != sb_) {
            return " , , , 3" + tail;
        }
        char head[64];
        std::snprintf(head, sizeof head, "PASS, 0x%X, 0x%X, 3", lut == 0 ? 0 : 1,
                      lut == 0 ? lut0_ : lut1_);
        return head + tail;
    };
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(lines[1 + j], line(0, j, j == sb_ ? "0.9V" : "1." + std::to_string(j) + "V"));
        EXPECT_EQ(
            lines[9 + j],
            line(1, j, j == sb_ ? "1.1V" : "1." + std::to_string(j + 1 < 10 ? j + 1 : 9) + "V"));
    }
    EXPECT_EQ(SavedLevels(0), Levels(0, "0.9V"));
    EXPECT_EQ(SavedLevels(1), Levels(1, "1.1V"));
    EXPECT_EQ(SavedLevels(2),
              Levels(2, sb_ + 2 < 10 ? ("1." + std::to_string(sb_ + 2) + "V").c_str() : "1.9V"));
}

// The eighth generation's levels run over six LUTs, 0 to 5: a group of the highest LUT that found
// 1.3 V is sent, answered on LUT 5, held by the phone at its sub-band of LUT 5 and saved in the
// band's "Pa control dc2dc level Num5" key, the lower LUTs' levels untouched.
TEST_F(DpdSmartCharV8VpaResultTest, TheHighestLutsLevelsComeBackToo) {
    ASSERT_EQ(PrepareVpa(), 0) << failure_;
    const auto& groups = item_->SearchMap().Groups();
    lut0_ = GroupOfLut(0);
    sb_ = groups.at(lut0_).items[0].subBand;
    const uint32_t lut5 = (static_cast<uint32_t>(sb_) << 16) | 5u;
    dpd_smart::DpdOptResult o = Found(lut5, groups.at(lut0_), 0, 13);
    o.routeKey[2] = 5;
    dpd_smart::DpdOptMap map;
    map[0x5].push_back(o);
    item_->SetOptResultMap(map);
    bool result = false;
    ASSERT_EQ(Code([&] { result = item_->SetVpaTuningResult(0); }), 0) << failure_;
    EXPECT_TRUE(result);
    EXPECT_EQ(mmrf_testing::LinesWith("setReqLocal.vpa_data_num = 1"), 1u);
    const std::optional<etdpd::DpdV8Parts> held = Held();
    ASSERT_TRUE(held.has_value());
    ASSERT_FALSE(held->control.empty());
    EXPECT_EQ(held->control[0].dc2dcLevel[sb_][5], 13);
    char pass[96];
    std::snprintf(pass, sizeof pass, "PASS, 0x5, 0x%X, 3, %u, 5, %u, 1.3V", lut5,
                  segment_.boundaryKhz, segment_.blkNum);
    const std::vector<std::string> lines = ReportLines("[LTE VPA Parameter]");
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(pass)), lines.end());
    EXPECT_EQ(SavedLevels(5), Levels(5, "1.3V"));
    EXPECT_EQ(SavedLevels(0), Levels(0, ("1." + std::to_string(sb_) + "V").c_str()));
}

// A sub-group whose group found nothing is reported, not sent, and fails the step's result; the
// bench's refusals and a lost save fail it with their codes.
TEST_F(DpdSmartCharV8VpaResultTest, RefusalsOfThePhoneAndTheIniFailTheStep) {
    ASSERT_EQ(PrepareVpa(), 0) << failure_;
    DecideVpas(true);
    bool result = true;
    ASSERT_EQ(Code([&] { result = item_->SetVpaTuningResult(0); }), 0) << failure_;
    EXPECT_FALSE(result);
    EXPECT_EQ(mmrf_testing::LinesWith("setReqLocal.vpa_data_num = 1"), 1u);
    char failed[96];
    std::snprintf(failed, sizeof failed, "FAIL, 0x1, 0x%X, 3, %u, 1, %u, 1.1V", lut1_,
                  segment_.boundaryKhz, segment_.blkNum);
    const std::vector<std::string> lines = ReportLines("[LTE VPA Parameter]");
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(failed)), lines.end());
    EXPECT_EQ(Held()->control[0].dc2dcLevel[sb_][1], 10 + (1 + sb_ < 10 ? 1 + sb_ : 9));

    struct Case {
        const char* what;
        etdpd::DpdSmartKnobs knobs;
        int32_t code;
    };
    etdpd::DpdSmartKnobs refused;
    refused.resultSetStatus = 0;
    etdpd::DpdSmartKnobs shortRows;
    shortRows.rowsShort = 1;
    etdpd::DpdSmartKnobs otherRoute;
    otherRoute.routeShift = 2;
    const Case cases[] = {{"set status 0", refused, 4005},
                          {"a sub-group not answered", shortRows, 4005},
                          {"an answer of another route", otherRoute, 4005}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_EQ(PrepareVpa(), 0) << failure_;
        etdpd::SetDpdSmartKnobs(Id(), c.knobs);
        DecideVpas();
        EXPECT_EQ(Code([&] { item_->SetVpaTuningResult(0); }), c.code);
        EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_GetDpdFullVpaResult_V8_r() set_status=0"),
                  c.knobs.resultSetStatus == 0 ? 1u : 0u);
    }

    TearDown();
    SetUp();
    ASSERT_EQ(PrepareVpa(), 0) << failure_;
    DecideVpas();
    quorsim::FailureSpec down;
    down.function = "QUOR_MMRf_GetDpdFullVpaResult_V8_r";
    down.handle = Id();
    quorsim::failures::Inject(down);
    EXPECT_EQ(Code([&] { item_->SetVpaTuningResult(0); }), 4001);
    quorsim::failures::Clear();
    std::remove(folder_.File("initial.ini").c_str());
    ASSERT_EQ(mkdir(folder_.File("initial.ini").c_str(), 0700), 0);
    EXPECT_EQ(Code([&] { item_->SetVpaTuningResult(0); }), 3002);
}

// The eighth generation's own PUSCH records at their byte offsets: LTE band 40 (TDD) with its
// frame fields, FDD ones for the spur restart, the EVM sync byte only on the measuring
// transmission, the downlink at the uplink frequency; NR with the slot format, the bandwidth
// in kHz and the sync switch.
TEST_F(DpdSmartCharV8Test, ThePuschRecordsOfATestCase) {
    SmartCharTestCase t;
    t.band = 40;
    t.ulFrequency[0] = 23500;
    t.ulBandwidth[0] = 20.0;
    SmartCharSubCase step;
    step.rbOffset = 3;
    step.rbLength[0] = 50;
    step.mcsMode = 2;
    step.evmBitMap = 1;
    t.subCases.push_back(step);
    dpd_smart::DpdTestPosition at;
    at.verifyIdx = 12;
    Item().SetTestPosition(at);
    const auto u16 = [](const uint8_t* b, int at) {
        return static_cast<int>(b[at] | b[at + 1] << 8);
    };
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        EtLabLtePuschReq lte;
        item_->SetupLTEPuschTxCmd(t, 0, &lte, restart);
        const auto* b = reinterpret_cast<const uint8_t*>(&lte);
        EXPECT_EQ(b[0], 1);
        EXPECT_EQ(u16(b, 2), 0x1000);
        EXPECT_EQ(b[4], 1);
        const uint8_t* c = b + 6;
        EXPECT_EQ(c[0], 40);
        EXPECT_EQ(c[1], restart ? 1 : 0);
        EXPECT_EQ(c[2], restart ? 0 : 3);
        EXPECT_EQ(c[3], restart ? 0 : 7);
        EXPECT_EQ(u16(c, 4), 23500);
        EXPECT_EQ(c[8], 5);  // 20 MHz
        EXPECT_EQ(c[9], 3);
        EXPECT_EQ(c[0xa], 50);
        EXPECT_EQ(c[0xb], 2);
        EXPECT_EQ(c[0x10], 1);
        EXPECT_EQ(u16(c, 0x12), 12);
        EXPECT_EQ(c[0x17], restart ? 0 : 1);
        EXPECT_EQ(u16(c, 0x18), 23500);
        EXPECT_EQ(c[26], 0);  // no second carrier
    }
    CMmrfDpdSmartCharV8& nr = Item(32);
    nr.SetTestPosition(at);
    t.band = 78;
    t.ulFrequency[0] = 3500000;
    t.ulBandwidth[0] = 100.0;
    t.ulScs = 30;
    t.slotFormat = 2;
    EtLabNrPuschReq request;
    nr.SetupNRPuschTxCmd(t, 0, &request);
    const auto* b = reinterpret_cast<const uint8_t*>(&request);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(u16(b, 4), 78);
    EXPECT_EQ(b[6], 2);
    uint32_t word = 0;
    std::memcpy(&word, b + 8, 4);
    EXPECT_EQ(word, 3500000u);
    std::memcpy(&word, b + 0x10, 4);
    EXPECT_EQ(word, 100000u);
    EXPECT_EQ(u16(b, 0x14), 3);
    EXPECT_EQ(u16(b, 0x16), 50);
    std::memcpy(&word, b + 0x18, 4);
    EXPECT_EQ(word, 1u);  // 30 kHz
    std::memcpy(&word, b + 0x1c, 4);
    EXPECT_EQ(word, 2u);
    EXPECT_EQ(u16(b, 0x2a), 12);
    EXPECT_EQ(b[0x2c], 1);
}

// The measurement set-ups of a step, and the second carrier of a two-carrier PUSCH: band 1
// listens 190 MHz above its uplink, a TDD band on its uplink.
TEST_F(DpdSmartCharV8Test, TheMeasurementSetupsOfATestCase) {
    SmartCharTestCase t;
    t.band = 1;
    t.ulFrequency[0] = 19500;
    t.ulFrequency[1] = 19600;
    t.ulBandwidth[0] = 10.0;
    t.ulBandwidth[1] = 5.0;
    t.dlBandwidth = 20.0;
    SmartCharSubCase step;
    step.rbOffset = 4;
    step.rbLength[0] = 12;
    step.rbLength[1] = 25;
    step.mcsMode = 1;
    step.ulPower[1] = 17.5F;
    step.semBitMap = 1;
    step.desenseBitMap = 1;
    t.subCases.push_back(step);
    dpd_smart::DpdTestPosition at;
    at.verifyIdx = 12;
    Item().SetTestPosition(at);

    S_LTE_ET_TUNING_SETUP setup;
    item_->SetupLteInsCmd(t, 0, &setup);
    EXPECT_EQ(setup.measurementFlags, 0x200 | 0x800);
    EXPECT_EQ(setup.fdd, 1);
    EXPECT_EQ(setup.tddConfig, 0);
    EXPECT_EQ(setup.carriers, 1);
    EXPECT_EQ(setup.noCa, 1);
    EXPECT_EQ(setup.caFlag, 0);
    EXPECT_EQ(setup.band, 1);
    EXPECT_EQ(setup.ulFrequency100Khz[0], 19500);
    EXPECT_EQ(setup.bandwidthIndex[0], 3u);  // 10 MHz
    EXPECT_EQ(setup.rbStart[0], 4);
    EXPECT_EQ(setup.rbLength[0], 12);
    EXPECT_EQ(setup.rbLength[1], 0);
    EXPECT_EQ(setup.dlFrequency100Khz, 21400);
    EXPECT_EQ(setup.dlBandwidthIndexPlus1, 6);  // 20 MHz
    EXPECT_EQ(setup.mcsMode, 1);
    EXPECT_FLOAT_EQ(setup.expectedPower, 0.0F);

    t.caFlag = 1;
    item_->SetupLteInsCmd(t, 0, &setup);
    EXPECT_EQ(setup.carriers, 2);
    EXPECT_EQ(setup.noCa, 0);
    EXPECT_EQ(setup.caFlag, 1);
    EXPECT_EQ(setup.rbStart[1], 4);
    EXPECT_EQ(setup.rbLength[1], 25);
    EXPECT_EQ(setup.ulFrequency100Khz[1], 19600);
    EXPECT_EQ(setup.bandwidthIndex[1], 2u);  // 5 MHz
    EtLabLtePuschReq lte;
    item_->SetupLTEPuschTxCmd(t, 0, &lte, false);
    EXPECT_EQ(lte.carrierCount, 2);
    EXPECT_EQ(lte.one, 0);
    EXPECT_EQ(lte.carriers[0].phonePower, 1);
    EXPECT_EQ(lte.carriers[1].band, 1);
    EXPECT_EQ(lte.carriers[1].fdd, 1);
    EXPECT_EQ(lte.carriers[1].carrierIndex, 1);
    EXPECT_EQ(lte.carriers[1].ulFrequency100Khz, 19600);
    EXPECT_EQ(lte.carriers[1].bandwidthIndex, 2);
    EXPECT_EQ(lte.carriers[1].rbStart, 4);
    EXPECT_EQ(lte.carriers[1].rbLength, 25);
    EXPECT_EQ(lte.carriers[1].powerX256, 4480);  // 17.5 dBm
    EXPECT_EQ(lte.carriers[1].phonePower, 1);
    EXPECT_EQ(lte.carriers[1].compRoute, 12);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&lte)[6 + 26 + 11], 1);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&lte)[29], 0);  // no EVM asked

    t.caFlag = 0;
    t.band = 40;
    t.ulFrequency[0] = 23500;
    item_->SetupLteInsCmd(t, 0, &setup);
    EXPECT_EQ(setup.fdd, 0);
    EXPECT_EQ(setup.tddConfig, 3);
    EXPECT_EQ(setup.tddSpecialSubframe, 7);
    EXPECT_EQ(setup.dlFrequency100Khz, 23500);

    CMmrfDpdSmartCharV8& nr = Item(32);
    nr.SetTestPosition(at);
    t.band = 78;
    t.ulFrequency[0] = 3500000;
    t.ulBandwidth[0] = 100.0;
    t.ulScs = 30;
    t.slotFormat = 2;
    t.dlPower = -60.0;
    t.subCases[0].txPowerBitMap = 1;
    t.subCases[0].aclrBitMap = 1;
    t.subCases[0].semBitMap = 0;
    t.subCases[0].evmBitMap = 1;
    S_NR_ET_TUNING_SETUP nrSetup;
    nr.SetupNrInsCmd(t, 0, &nrSetup);
    EXPECT_EQ(nrSetup.txPower, 1);
    EXPECT_EQ(nrSetup.aclr, 1);
    EXPECT_EQ(nrSetup.sem, 0);
    EXPECT_EQ(nrSetup.evm, 1);
    EXPECT_EQ(nrSetup.band, 78);
    EXPECT_EQ(nrSetup.ulFrequencyKhz, 3500000u);
    EXPECT_EQ(nrSetup.dlFrequencyKhz, 3500000u);  // TDD: the downlink is the uplink
    EXPECT_FLOAT_EQ(nrSetup.dlPower, -60.0F);
    EXPECT_EQ(nrSetup.fdd, 0);
    EXPECT_EQ(nrSetup.scs, 1);  // 30 kHz
    EXPECT_EQ(nrSetup.mcs, 1);
    EXPECT_EQ(nrSetup.bandwidthMhz, 100);
    EXPECT_EQ(nrSetup.rbOffset, 4);
    EXPECT_EQ(nrSetup.rbLength, 12);
    EXPECT_EQ(nrSetup.slotFormat, 2);
    EXPECT_FLOAT_EQ(nrSetup.expectedPower, 0.0F);
    EtLabNrPuschReq pusch;
    nr.SetupNRPuschTxCmd(t, 0, &pusch);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&pusch)[41], 0);  // the phone's own back-off
}

// ---- the RF KPI test ----

// The eighth generation's RF KPI test on the bench: one 10 dBm step of a 10 MHz channel at
// 12 RBs (16QAM: the 3GPP MPR of 1 dB) on CID 3, which the phone names by verify index 3.
// The PA of the route needs V_req = 1.0 V (its ACLR clips by 10 dB per dB of headroom below
// it); the receiver's sensitivity is -100 dBm at the uplink off and 2 dB worse at 10 dBm.
constexpr double kV8Vreq = 1.0;
constexpr double kV8Alpha = 10.0;
constexpr double kV8Clip = 10.0;
constexpr double kV8AclrFloor = -45.0;
constexpr double kV8EutraSpec = -42.0;
constexpr double kV8I0mA = 120.0;
constexpr double kV8GammaAPerV = 0.05;
constexpr double kV8DeltaAPerMw = 0.002;
constexpr double kV8StepDbm = 10.0;
constexpr double kV8Mpr = 1.0;   // 16QAM, 12 RBs of 10 MHz: not above the 12-RB threshold
constexpr double kV8Wtpo = 0.5;  // the segment's wanted power offset the run sets
constexpr double kV8Pusch = kV8StepDbm - kV8Mpr - kV8Wtpo;
constexpr double kV8Check = kV8Pusch + kV8Wtpo;
constexpr uint16_t kV8Verify = 3;

using dpd_smart_testing::V8KpiCfg;

class DpdSmartCharV8KpiTest : public DpdSmartCharV8DbTest {
  protected:
    void SetUp() override {
        DpdSmartCharV8DbTest::SetUp();
        Lte().calibrationItems[63] = 0x14;  // the check power is the item's own
        dpd_smart_testing::SupplyLimitedPa pa;
        pa.vreq = kV8Vreq;
        pa.alphaDbPerV = kV8Alpha;
        pa.clipDbPerDb = kV8Clip;
        pa.aclrFloorDbc = kV8AclrFloor;
        pa.i0mA = kV8I0mA;
        pa.gammaAPerV = kV8GammaAPerV;
        pa.deltaAPerMw = kV8DeltaAPerMw;
        dpd_smart_testing::UseSupplyLimitedPa(Id(), 1, 3, pa);
        dpd_smart_testing::UseReceiverTruth(Id(), -100.0, 2.0, kV8StepDbm);
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][1].clear();
        AddVerifyRow(&profile, kV8Verify, 1, 3, 0);
        AddVerifyRow(&profile, 13, 1, 5, 0);
        AddVerifyRow(&profile, 14, 3, 2, 0);
        quorsim::dynamic::SetProfile(Id(), profile);
        quorsim::mmrf_power::PowerProfile power = quorsim::mmrf_power::Profile(Id());
        power.offsetsByVerifyIndex[kV8Verify] = {0, 0, 0, 0};
        quorsim::mmrf_power::SetProfile(Id(), power);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_TX, kTxPort);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_RX, kRxPort);
        smart_char_testing::OpenInstrumentAndSupply(Id());
        UseCfg(V8KpiCfg(0));
        quorsim::journal::Clear();
    }

    // The configuration and database steps, the position of the step on CID 3, the
    // instrument's presetting and the VPA the PA runs at; throws what a step throws.
    void Steps(uint8_t vpa) {
        Item().ParseCalibrationConfig();
        item_->PopulateInitialValues();
        item_->QuerySmartCharDb(0);
        const dpd_smart::DpdTestBw& bw = item_->TestBands().at(0).routes.at(0).bws.at(0);
        blank_ = bw.slots.at(0).blankIdx.at(0);
        dpd_smart::DpdTestPosition at;
        at.compRoute = 3;
        at.verifyIdx = kV8Verify;
        at.vpa = vpa;
        at.round = 1;
        at.band = 1;
        at.wtpoDb = kV8Wtpo;
        item_->SetTestPosition(at);
        item_->LTEPresettingInstrument(kV8Verify, 1, 10, 0);
        if (!etdpd::HoldVpa(Id(), etdpd::EtRat::kLte, 3, vpa / 10.0)) {
            throw CQuorErrorStatus(3000, "no route 3");
        }
    }
    void Ready(uint8_t vpa) {
        ASSERT_EQ(Code([&] { Steps(vpa); }), 0) << failure_;
    }
    int32_t Test(bool* pass, int stage = 0, bool tx = true, bool rx = false,
                 uint16_t candidate = 1) {
        return Code(
            [&] { *pass = item_->RfKpiTest(stage, 0, 0, candidate, blank_, tx, rx, 23.0f); });
    }
    // The truth's worst E-UTRA ACLR (right side, 0.5 dB above the left) at a VPA.
    static double TrueWorstEutra(double vpa) {
        return kV8AclrFloor + 0.5 + kV8Clip * std::fmax(0.0, -kV8Alpha * (vpa - kV8Vreq));
    }
    static double TrueCurrentMa(double vpa, double dbm) {
        return kV8I0mA + 1000.0 * (kV8GammaAPerV * vpa + kV8DeltaAPerMw * std::pow(10.0, dbm / 10));
    }
    void LossyLink(double trueDb, double compensatedDb) {
        smart_char_testing::UseLossyLink(Id(), {1}, kTxPort, kRxPort, trueDb, compensatedDb);
    }
    std::vector<std::string> ReportLines(const char* section) {
        return dpd_smart_testing::ReportSection(handle_, folder_, section);
    }
    bool LastTransmissionStopped() const { return smart_char_testing::LastPuschStopped(Id()); }

    static constexpr int kTxPort = 1;
    static constexpr int kRxPort = 2;
    uint16_t blank_ = 0;
};

// 1.0 V meets the truth's V_req and passes ACLR; 0.9 V starves the PA and fails it. The PUSCH
// goes out at the step's power less the MPR and the offset, and is checked against it plus
// the offset; the current is the truth's at that output. With the Tx test the record is kept
// and its line reported under the stage's section.
TEST_F(DpdSmartCharV8KpiTest, TheAclrPassesFromTheVpaThePaNeeds) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    for (uint8_t vpa : {10, 9}) {
        Ready(vpa);
        bool pass = false;
        ASSERT_EQ(Test(&pass), 0) << failure_;
        ASSERT_EQ(item_->KpiResults().size(), 1u);
        const dpd_smart::DpdRfKpiResult& r = item_->KpiResults()[0];
        const bool enough = vpa / 10.0 >= kV8Vreq;
        EXPECT_EQ(pass, enough) << int(vpa);
        EXPECT_EQ(r.aclrPass, enough ? 1 : 0) << int(vpa);
        EXPECT_EQ(r.pwrPass, 1);
        EXPECT_EQ(r.currentPass, 1);
        EXPECT_EQ(r.vpa, vpa);
        EXPECT_EQ(r.lutIdx, item_->DpdScGroupInfo()[blank_].lutIdx);
        EXPECT_NEAR(r.mpr, kV8Mpr, 1e-6);
        EXPECT_NEAR(r.puschTxPower, kV8Pusch, 1e-6);
        EXPECT_NEAR(r.checkPower, kV8Check, 1e-6);
        EXPECT_NEAR(r.pwr, kV8Pusch, 0.25);
        EXPECT_NEAR(std::fmax(r.aclr[0], r.aclr[1]), TrueWorstEutra(vpa / 10.0), 0.05);
        EXPECT_NEAR(r.eutraMargin, kV8EutraSpec - TrueWorstEutra(vpa / 10.0), 0.05);
        EXPECT_NEAR(r.current, TrueCurrentMa(vpa / 10.0, kV8Pusch), 0.5);
    }
    const std::vector<std::string> rows = ReportLines("[LTE PA Bias RF KPI]");
    ASSERT_EQ(rows.size(), 2u);
    // The marks: power, ACLR, SEM (off), spur (off), EVM (off), current, de-sense (Rx off).
    EXPECT_NE(rows[0].find(" , ,NA,NA,NA, ,"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find(" ,X,NA,NA,NA, ,"), std::string::npos) << rows[1];
}

// Noise on the readings and a lossy cable the instrument compensates: the verdicts stay the
// truth's.
TEST_F(DpdSmartCharV8KpiTest, NoiseAndALossyCompensatedCable) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.aclrNoiseDb = 0.3;
    knobs.currentNoiseMa = 2.0;
    etdpd::SetKnobs(Id(), knobs);
    LossyLink(6.0, 6.0);
    for (uint8_t vpa : {10, 9}) {
        Ready(vpa);
        bool pass = false;
        ASSERT_EQ(Test(&pass), 0) << failure_;
        const dpd_smart::DpdRfKpiResult& r = item_->KpiResults().at(0);
        EXPECT_EQ(pass, vpa == 10) << int(vpa);
        EXPECT_NEAR(r.pwr, kV8Pusch, 0.6);
        EXPECT_NEAR(r.eutraMargin, kV8EutraSpec - TrueWorstEutra(vpa / 10.0), 1.0);
        EXPECT_NEAR(r.current, TrueCurrentMa(vpa / 10.0, kV8Pusch), 8.0);
    }
}

// The power is checked against the check power with the CFG's tolerance, strictly: the
// cable compensated short reads the power low by the shortfall. 0.5 dB from the PUSCH's
// offset plus 0.5 dB short is 1.0 dB: fails a tolerance of 1.0; 0.49 dB short passes.
TEST_F(DpdSmartCharV8KpiTest, APowerErrorOfTheToleranceFails) {
    for (const auto& [shortDb, passes] :
         {std::pair<double, bool>{0.5, false}, std::pair<double, bool>{0.49, true}}) {
        LossyLink(6.0, 6.0 - shortDb);
        Ready(10);
        bool pass = !passes;
        ASSERT_EQ(Test(&pass), 0) << failure_;
        const dpd_smart::DpdRfKpiResult& r = item_->KpiResults().at(0);
        EXPECT_EQ(r.pwrPass, passes ? 1 : 0) << shortDb;
        EXPECT_EQ(pass, passes) << shortDb;
        EXPECT_EQ(r.aclrPass, 1) << shortDb;
    }
}

// The de-sense search (Rx only: nothing stored): -98 dBm at the uplink off, -96 dBm at the
// test power; 2 dB is below the spec of 3. A lossy compensated Rx cable moves nothing.
TEST_F(DpdSmartCharV8KpiTest, TheDesenseSearchFindsTheReceiversSensitivity) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    LossyLink(5.0, 5.0);
    Ready(10);
    bool pass = false;
    ASSERT_EQ(Code([&] { pass = item_->RfKpiTest(1, 0, 0, 2, blank_, false, true, 10.0f); }), 0)
        << failure_;
    EXPECT_TRUE(pass);
    EXPECT_TRUE(item_->KpiResults().empty());
    const std::vector<std::string> lines = ReportLines("[LTE VPA De-sense]");
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[3].rfind("2, 1, 1, 3, 0, 16, 21400, -98.000000", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(", V"), std::string::npos) << lines[3];
    EXPECT_NE(lines[1].find("-96.000000"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(", V, 2.000000, "), std::string::npos) << lines[1];
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_V3_InitiateBER_r", Id()), 1u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V5_r", Id()), 2u);
}

// An instrument failure ends the attempt: "Retry_Count" measures again, each retry with its
// line; past them the test is 3000. Every attempt leaves the test mode stopped.
TEST_F(DpdSmartCharV8KpiTest, AFailedAttemptIsRetried) {
    struct Case {
        int retries;
        unsigned failing;
        int result;  // -1: no signal; any other refusal is the instrument's
        int32_t code;
        size_t retryLines;
    };
    for (const Case& c : {Case{1, 1, -1, 0, 1}, Case{0, 1, -1, 3000, 0}, Case{2, 3, -1, 3000, 2},
                          Case{1, 1, 1, 0, 1}}) {
        SCOPED_TRACE(c.result);
        UseCfg(V8KpiCfg(c.retries));
        Ready(10);
        quorsim::FailureSpec spec;
        spec.function = "VANTIX_LTE_ET_TUNING_V7_FetchResult_r";
        spec.times = c.failing;
        spec.handle = Id();
        spec.result = c.result;
        quorsim::failures::Inject(spec);
        bool pass = false;
        EXPECT_EQ(Test(&pass), c.code) << c.retries;
        quorsim::failures::Clear();
        EXPECT_EQ(mmrf_testing::LinesWith("RF KPI retry: "), c.retryLines) << c.retries;
        // Past the retries the 3000 comes without a line of its own.
        EXPECT_EQ(mmrf_testing::LinesWith("RfKpiTest error!"), 0u) << c.retries;
        if (c.result == -1) {
            EXPECT_EQ(mmrf_testing::LinesWith("VANTIX_LTE_ET_TUNING_V7_FetchResult_r() fail"),
                      static_cast<size_t>(c.failing));
        }
        EXPECT_EQ(item_->KpiResults().size(), c.code == 0 ? 1u : 0u);
        if (c.code == 0) {
            EXPECT_TRUE(pass);
        }
        EXPECT_TRUE(LastTransmissionStopped()) << c.retries;
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
    }
}

// An operator stop during the de-sense search ends the test with 6002 at once, whatever the
// retry count: nothing is measured again and the phone's test mode is stopped.
TEST_F(DpdSmartCharV8KpiTest, AnOperatorStopIsNotRetried) {
    UseCfg(V8KpiCfg(2));
    Ready(10);
    quorsim::journal::Clear();
    int32_t stop = 0x9876;
    handle_->SetStopFlag(&stop);
    EXPECT_EQ(Code([&] { item_->RfKpiTest(0, 0, 0, 1, blank_, false, true, 10.0f); }), 6002);
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(mmrf_testing::LinesWith("RF KPI retry: "), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V5_r", Id()), 1u);
    EXPECT_TRUE(LastTransmissionStopped());
}

// A stage above 1 or a blank LUT past 5 are refused before anything is sent.
TEST_F(DpdSmartCharV8KpiTest, AStageOrLutOutOfRangeIsRefused) {
    Ready(10);
    quorsim::journal::Clear();
    bool pass = true;
    EXPECT_EQ(Test(&pass, 2), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("Invalid parameter: stage(2), should be 0 ~ 1"), 1u);
    EXPECT_EQ(Code([&] { item_->RfKpiTest(0, 0, 0, 1, 999, true, false, 23.0f); }), 3000);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
}

// Every phone and instrument call of the test, failed on its own without a retry, fails it.
TEST_F(DpdSmartCharV8KpiTest, EachFailedCallFailsTheTest) {
    const auto run = [this]() -> int32_t {
        return Code([&] {
            Steps(10);
            if (!item_->RfKpiTest(0, 0, 0, 1, blank_, true, false, 10.0f) ||
                !item_->RfKpiTest(0, 0, 0, 1, blank_, false, true, 10.0f)) {
                throw CQuorErrorStatus(3000, "failed a limit");
            }
        });
    };
    ASSERT_EQ(run(), 0) << failure_;
    const auto calls =
        testing_support::JournalCalls(Id(), {"QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r",
                                             "QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"});
    for (const char* wanted :
         {"VANTIX_LTE_ET_TUNING_V7_PreSetting_r", "VANTIX_LTE_ET_TUNING_V7_Initiate_r",
          "QUOR_ERf_TxPusch_V5_r", "VANTIX_LTE_ET_TUNING_V7_FetchResult_r",
          "VANTIX_PSU_MeasureCurrent_r", "VANTIX_LTE_NSFT_V3_InitiateBER_r",
          "VANTIX_LTE_NSFT_ChangeCellPower_r", "QUOR_ERf_StartMixRx_CaMode_V5_r",
          "QUOR_ERf_ResetCounter_r", "QUOR_ERf_GetMixRxReport_CaMode_V5_r",
          "QUOR_ERf_StopTestMode_r"}) {
        EXPECT_TRUE(testing_support::CallsInclude(calls, wanted)) << wanted;
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(run(), 0) << call.function << " " << call.nth;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The spurs are measured on the step's one transmission (an FDD band needs no restart), in
// the CFG's windows beside the 1950 MHz carrier: 10 to 5 MHz below, 5 to 10 MHz above.
TEST_F(DpdSmartCharV8KpiTest, TheSpursAreMeasuredOnTheSameTransmission) {
    std::string cfg = V8KpiCfg(0);
    const std::string bit = "ACLR Test Bit Map = 1\n";
    cfg.replace(cfg.find(bit), bit.size(), bit + "Spur Test Bit Map = 1\n");
    UseCfg(cfg);
    Ready(10);
    quorsim::journal::Clear();
    bool pass = false;
    ASSERT_EQ(Test(&pass), 0) << failure_;
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_EN_ET_Tuning_TxSpurFetch_r", Id()), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "SPUR FL_start=1940000, FL_stop=1945000, FR_start=1955000, FR_stop=1960000"),
              1u);
    // The eighth generation's fetch carries no sweep time.
    for (const auto& call : quorsim::journal::EntriesOf(Id())) {
        if (call.function == "VANTIX_EN_ET_Tuning_TxSpurFetch_r") {
            EXPECT_EQ(call.fields, "rat=0 band=1 fl=1940000/1945000 fr=1955000/1960000 sweep=0");
        }
    }
    EXPECT_TRUE(LastTransmissionStopped());
}

// A two-carrier case sweeps spurs from both carriers' width: PCC 10 + SCC 5 MHz at 1950 MHz,
// scales 0,1 on each side: FL from 1950 - 15 - 5 - 5 to 1950 - 5 - 5 MHz, FR from 1950 + 15 +
// 5 + 5 to 1950 + 30 + 5 + 5 MHz. A scale that would put a window below 0 kHz starts it at 0.
TEST_F(DpdSmartCharV8KpiTest, ATwoCarrierCaseSweepsSpursFromBothCarriers) {
    // The band's one-carrier case stays; the two-carrier case is the same channel with a 5 MHz
    // secondary carrier above it.
    const auto cca = [](const char* flScale) {
        std::string cfg = V8KpiCfg(0);
        const std::string scale = "Spur_Test_FL_Scale = 0,1\n";
        cfg.replace(cfg.find(scale), scale.size(),
                    std::string("Spur_Test_FL_Scale = ") + flScale + "\nEnable 2UL CCA NSFT = 1\n");
        cfg += "[LTE DPD Lab Tool RF KPI Meas NSFT CCA Test Case_1]\nBAND Indicator = BAND1\n";
        cfg += "Downlink Bandwidth(MHz) = 10\n";
        cfg += "Uplink Bandwidth PCC(MHz) = 10\nUplink Bandwidth SCC(MHz) = 5\n";
        cfg += "Uplink Frequency PCC(100KHz) = 19500\nUplink Frequency SCC(100KHz) = 19575\n";
        cfg += "Downlink Power(dBm) = -70\n";
        cfg += "Uplink Power PCC(dBm) = 10\nUplink Power SCC(dBm) = 7\n";
        cfg += "RB Length PCC = 12\nRB Length SCC = 6\nRB offset = 0\nMCS Mode = 16\n";
        cfg += "Tx Power Test Bit Map = 1\nACLR Test Bit Map = 1\nSpur Test Bit Map = 1\n";
        return cfg;
    };
    const struct {
        const char* flScale;
        const char* line;
    } cases[] = {
        {"0,1", "SPUR FL_start=1925000, FL_stop=1940000, FR_start=1975000, FR_stop=1990000"},
        {"-200,1", "SPUR FL_start=0, FL_stop=1940000, FR_start=1975000, FR_stop=1990000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flScale);
        UseCfg(cca(c.flScale));
        Ready(10);
        const std::vector<SmartCharTestCase>& cases = item_->TestCases();
        const auto two = std::find_if(cases.begin(), cases.end(),
                                      [](const SmartCharTestCase& t) { return t.caFlag != 0; });
        ASSERT_NE(two, cases.end());
        const uint16_t caseIdx = static_cast<uint16_t>(two - cases.begin());
        ASSERT_EQ(Code([&] { item_->LTEPresettingInstrument(kV8Verify, 1, 10, 1); }), 0);
        quorsim::journal::Clear();
        ASSERT_EQ(Code([&] { item_->RfKpiTest(0, caseIdx, 0, 1, blank_, true, false, 23.0f); }), 0)
            << failure_;
        EXPECT_EQ(quorsim::journal::Count("VANTIX_EN_ET_Tuning_TxSpurFetch_r", Id()), 1u);
        EXPECT_EQ(mmrf_testing::LinesWith(c.line), 1u);
        EXPECT_TRUE(LastTransmissionStopped());
    }
}

// ---- the stage's decision and the optimum report ----

// Three candidates of the step's group, measured at 1.3, 1.1 and 1.2 V (above the truth's
// V_req: all pass). The truth's current grows by 50 mA per volt, so the candidate at 1.1 V
// draws the least.
class DpdSmartCharV8DecisionTest : public DpdSmartCharV8KpiTest {
  protected:
    void Measure() {
        Ready(13);
        ASSERT_EQ(Code([&] { item_->FillSearchMap(0, 0); }), 0) << failure_;
        item_->InitDpdTestResultMap();
        const uint8_t vpas[3] = {13, 11, 12};
        for (uint16_t c = 1; c <= 3; ++c) {
            dpd_smart::DpdTestPosition at = item_->TestPosition();
            at.vpa = vpas[c - 1];
            item_->SetTestPosition(at);
            ASSERT_TRUE(etdpd::HoldVpa(Id(), etdpd::EtRat::kLte, 3, at.vpa / 10.0));
            bool pass = false;
            ASSERT_EQ(Test(&pass, 0, true, false, c), 0) << failure_;
            ASSERT_TRUE(pass) << c;
        }
        group_ = item_->KpiResults().at(0).groupIdx;
        subGroup_ = item_->KpiResults().at(0).subGroupIdx;
        ASSERT_TRUE(item_->KeepGroupResults(group_, item_->KpiResults()));
        EXPECT_FALSE(item_->KeepGroupResults(0xFFFFFFFFu, item_->KpiResults()));
    }
    const dpd_smart::DpdOptResult& Only() const {
        const dpd_smart::DpdOptMap& map = item_->OptResultMap();
        EXPECT_EQ(map.size(), 1u);
        EXPECT_EQ(map.begin()->first, subGroup_);
        EXPECT_EQ(map.begin()->second.size(), 1u);
        return map.begin()->second.at(0);
    }
    uint32_t group_ = 0;
    uint32_t subGroup_ = 0;
};

// The PA-bias stage takes the lowest average current of the truth: the candidate at 1.1 V,
// its one result (position 1), its VPA; the lines print the group words unpadded.
TEST_F(DpdSmartCharV8DecisionTest, ThePaBiasStageTakesTheLowestCurrent) {
    Measure();
    mmrf_testing::g_lines.clear();
    ASSERT_EQ(Code([&] { item_->DetermineResult(0); }), 0) << failure_;
    const dpd_smart::DpdOptResult& o = Only();
    EXPECT_EQ(o.candidate, 2u);
    EXPECT_EQ(o.groupIdx, group_);
    EXPECT_EQ(o.optResultStartIdx, 1u);
    EXPECT_EQ(o.optResultEndIdx, 1u);
    EXPECT_EQ(o.vpa, 11);
    EXPECT_EQ(o.isConditionalPass, 0);
    EXPECT_EQ(mmrf_testing::LinesWith("CMmrfDpdSmartCharV8::DetermineResult() band: 1, PA Bias"),
              1u);
    char line[160];
    std::snprintf(line, sizeof line,
                  "[OPT][PASS] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=2, VPA=1.1, "
                  "OptResultIdx=1:1, MinAvgCurrent=",
                  subGroup_, group_);
    EXPECT_EQ(mmrf_testing::LinesWith(line), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("[O] SubGroupIdx=0x"), 3u);
    // The minimum is the truth's current at 1.1 V.
    const auto& kept = item_->DpdTestResultMap().at(group_).results;
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_NEAR(kept[o.optResultStartIdx].current, TrueCurrentMa(1.1, kV8Pusch), 0.5);
}

// The result lines of a decision number the stage's results from 0 in the order they were
// measured: candidates 1, 2, 3 at 1.3, 1.1 and 1.2 V of test case 1 are 0, 1 and 2. A new
// stage starts again from 0 after its reset: candidate 2 measured once more is result 0.
TEST_F(DpdSmartCharV8DecisionTest, EachStageNumbersItsResultsFromZero) {
    const auto decisionLines = [] {
        std::vector<std::string> out;
        for (const std::string& line : mmrf_testing::g_lines) {
            if (line.rfind("[", 0) != 0 && line.find(", 0x") != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    };
    Measure();
    mmrf_testing::g_lines.clear();
    ASSERT_EQ(Code([&] { item_->DetermineResult(0); }), 0) << failure_;
    char words[48];
    std::snprintf(words, sizeof words, "0x%X, 0x%X, ", subGroup_, group_);
    std::vector<std::string> lines = decisionLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind(std::string("0, ") + words + "1, 1.3, 1, ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(std::string("1, ") + words + "2, 1.1, 1, ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind(std::string("2, ") + words + "3, 1.2, 1, ", 0), 0u) << lines[2];

    item_->ResetSearchResult();
    item_->InitDpdTestResultMap();
    EXPECT_TRUE(item_->KpiResults().empty());
    dpd_smart::DpdTestPosition at = item_->TestPosition();
    at.vpa = 11;
    item_->SetTestPosition(at);
    ASSERT_TRUE(etdpd::HoldVpa(Id(), etdpd::EtRat::kLte, 3, 1.1));
    bool pass = false;
    ASSERT_EQ(Test(&pass, 0, true, false, 2), 0) << failure_;
    ASSERT_TRUE(pass);
    ASSERT_TRUE(item_->KeepGroupResults(group_, item_->KpiResults()));
    mmrf_testing::g_lines.clear();
    ASSERT_EQ(Code([&] { item_->DetermineResult(0); }), 0) << failure_;
    lines = decisionLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(std::string("0, ") + words + "2, 1.1, 1, ", 0), 0u) << lines[0];
}

// The VPA stage keeps the group's last VPA, candidate 0 and every result; a stage above 1 is
// refused and leaves the map as it was.
TEST_F(DpdSmartCharV8DecisionTest, TheVpaStageKeepsTheLastVpa) {
    Measure();
    mmrf_testing::g_lines.clear();
    ASSERT_EQ(Code([&] { item_->DetermineResult(1); }), 0) << failure_;
    const dpd_smart::DpdOptResult o = Only();
    EXPECT_EQ(o.candidate, 0u);
    EXPECT_EQ(o.optResultStartIdx, 0u);
    EXPECT_EQ(o.optResultEndIdx, 2u);
    EXPECT_EQ(o.vpa, 12);
    char line[128];
    std::snprintf(line, sizeof line, "[OPT][PASS] SubGroupIdx=0x%X, GroupIdx=0x%X, VPA=1.2",
                  subGroup_, group_);
    EXPECT_EQ(mmrf_testing::LinesWith(line), 1u);
    EXPECT_EQ(Code([&] { item_->DetermineResult(2); }), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("Invalid parameter: stage(2), should be 0 ~ 1"), 1u);
    EXPECT_EQ(Only().vpa, 12);
}

// With a chosen candidate the optimum report repeats its KPI line, then an empty line; a group
// without results has no optimum (FAIL) and the report holds only the empty line and the
// header.
TEST_F(DpdSmartCharV8DecisionTest, TheOptimumReportRepeatsTheChosenLines) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    Measure();
    ASSERT_EQ(Code([&] { item_->DetermineResult(0); }), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->OutputOptResult(0, "[LTE PA Bias Parameter]"); }), 0) << failure_;
    const std::vector<std::string> lines = ReportLines("[LTE PA Bias Parameter]");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1].rfind("Candidate, VPA, ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("2,1.1,", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "");
    // The KPI section holds all three; the optimum line is the chosen one's.
    const std::vector<std::string> kpi = ReportLines("[LTE PA Bias RF KPI]");
    ASSERT_EQ(kpi.size(), 3u);
    EXPECT_EQ(kpi[1], lines[2]);

    // A group the search kept no results of fails.
    Ready(13);
    ASSERT_EQ(Code([&] { item_->FillSearchMap(0, 0); }), 0) << failure_;
    item_->InitDpdTestResultMap();
    mmrf_testing::g_lines.clear();
    ASSERT_EQ(Code([&] { item_->DetermineResult(0); }), 0) << failure_;
    ASSERT_EQ(item_->OptResultMap().size(), 1u);
    EXPECT_EQ(item_->OptResultMap().begin()->second.at(0).candidate, dpd_smart::kNoCandidate);
    EXPECT_EQ(mmrf_testing::LinesWith("[OPT][FAIL]"), 1u);
    ASSERT_EQ(Code([&] { item_->OutputOptResult(0, "[LTE VPA Parameter]"); }), 0) << failure_;
    const std::vector<std::string> empty = ReportLines("[LTE VPA Parameter]");
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[0], "");
    EXPECT_EQ(empty[1].rfind("Candidate, VPA, ", 0), 0u);
}

// The decision is what the PA-bias result step sends: the phone holds the candidate of the
// lowest current, and the parameter section repeats its KPI line after its PASS line.
TEST_F(DpdSmartCharV8DecisionTest, TheDecisionReachesThePhone) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    Measure();
    ASSERT_EQ(Code([&] { item_->QueryCandidateDb(0); }), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->DetermineResult(0); }), 0) << failure_;
    bool result = false;
    ASSERT_EQ(Code([&] { result = item_->SetPaBiasTuningResult(0); }), 0) << failure_;
    EXPECT_TRUE(result);
    const std::vector<etdpd::DpdSmartPaChoice> held = etdpd::HeldDpdPaChoices(Id());
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].candidate, 2);
    EXPECT_EQ(held[0].lut, item_->DpdScGroupInfo()[blank_].lutIdx);
    const std::vector<std::string> lines = ReportLines("[LTE PA Bias Parameter]");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].rfind("PASS, ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[4].rfind("2,1.1,", 0), 0u) << lines[4];
    // The measurement's line; its code words were read from the phone's register after it.
    const std::string measured = ReportLines("[LTE PA Bias RF KPI]").at(1);
    const auto tail = [](const std::string& line) { return line.substr(line.find(",1,0x")); };
    EXPECT_EQ(tail(lines[4]), tail(measured));
    EXPECT_EQ(lines[5], "");
}

// ---- the run ----

// The whole run through StartCalibration on the RF KPI bench: band 1 of CID 3, its one 10 dBm
// step (LUT 1, Vpa_Search_Min 0.8 V of the INI text), the database's six candidates. Each
// round's candidate biases the PA; the truth gives candidate c its own quiescent current, the
// lowest at candidate 1. The PA runs the supply it is held at (the candidate data's levels do
// not reach the bench's PA): at the V_req of 1.0 V it passes every round, at 0.9 V none.
constexpr double kV8CandidateI0mA[etdpd::kBiasCandidates] = {140, 120, 130, 150, 135, 145};
constexpr int kV8LowestCurrentCandidate = 1;

using dpd_smart_testing::RunStatus;

class DpdSmartCharV8RunTest : public DpdSmartCharV8KpiTest {
  protected:
    static std::string LastLog() {
        std::string text;
        const size_t n = mmrf_testing::g_lines.size();
        for (size_t i = n > 25 ? n - 25 : 0; i < n; ++i) {
            text += "\n" + mmrf_testing::g_lines[i];
        }
        return text;
    }
    void SetUp() override {
        DpdSmartCharV8KpiTest::SetUp();
        PhoneWithoutPattern();
        // The run loads the phone's LTE characterisation waveform first.
        etdpd::ExpectWaveform(Id(), 8, 0, 16, 1, 576240);
        Phone().mmrf.items[kMmrfItemEtdpdScInitDeinit] = mmrf_testing::Capable(1);
        // The case is transmit only: with the uplink on, the bench's cell has no LTE downlink
        // for a de-sense search.
        std::string cfg = V8KpiCfg(0);
        const std::string desense = "De-sense Test Bit Map = 1\n";
        cfg.erase(cfg.find(desense), desense.size());
        UseCfg(cfg);
        etdpd::PhoneTruth truth = etdpd::Truth(Id());
        for (etdpd::RouteTruth& route : truth.routes) {
            if (route.rat == etdpd::EtRat::kLte && route.compRoute == 3) {
                for (int c = 0; c < etdpd::kBiasCandidates; ++c) {
                    route.bias[c].i0mA = kV8CandidateI0mA[c];
                }
                route_ = route;
            }
        }
        etdpd::SetTruth(Id(), truth);
        results_ = Utf8ToWide(folder_.Path());
        cal_ = folder_.WideFile("unit8.cal");
        UseStart();
        RunStatus::Clear();
        handle_->RegisterSingleThreadStatusCallback(&dpd_smart_testing::RunStatus::OnStatus);
    }
    void TearDown() override {
        handle_->RegisterSingleThreadStatusCallback(nullptr);
        handle_->SetStopFlag(nullptr);
        DpdSmartCharV8KpiTest::TearDown();
    }
    void UseStart() {
        S_START_CONFIG start{};
        start.resultFolder = results_.c_str();
        start.calResultPath = cal_.c_str();
        handle_->StartConfig().Assign(start);
    }
    // Parses and runs the item with the PA held at `vpa`; the code it fails with, 0 when it
    // ends.
    int32_t Run(double vpa, DpdSearchFlags flags = {true, true}) {
        etdpd::HoldVpa(Id(), etdpd::EtRat::kLte, 3, vpa);
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        return Code([&] {
            item_ = std::make_unique<CMmrfDpdSmartCharV8>(Handle(), Id(), 16, flags);
            item_->SetLabRunSettings(labRun_);
            item_->ParseCalibrationConfig();
            item_->PopulateInitialValues();
            item_->StartCalibration();
        });
    }
    std::vector<std::string> FileLines(const std::string& name, const std::string& part) {
        return dpd_smart_testing::FileLinesWith(folder_.File(name), part);
    }
    // The sub-band of the route's truth nearest the case's 1950 MHz.
    int SubBandOfCase() const {
        int subBand = 0;
        for (int s = 0; s < etdpd::kSubBands; ++s) {
            if (route_.subBandKhz[s] != 0 &&
                std::llabs(static_cast<long long>(route_.subBandKhz[s]) - 1950000) <
                    std::llabs(static_cast<long long>(route_.subBandKhz[subBand]) - 1950000)) {
                subBand = s;
            }
        }
        return subBand;
    }
    std::string SavedLevels(int lut) const {
        TIniFile file(folder_.File("initial.ini").c_str());
        if (file.EnsureLoaded() != E_INI_FILE_OK) {
            return "<unreadable>";
        }
        return file.ReadString("LTE BAND1 CID3 BW0 DPD",
                               ("Pa control dc2dc level Num" + std::to_string(lut)).c_str(), "");
    }
    size_t Switches(const char* deinit) const {
        return dpd_smart_testing::ModeSwitches(Id(), deinit);
    }

    static constexpr const char* kBandFile = "unit8_LTE_band_1.csv";
    etdpd::RouteTruth route_;
    std::wstring results_;
    std::wstring cal_;
};

// Both stages pass when the PA has the supply it needs, clean and with noise on the readings
// over a lossy cable the instrument compensates: the PA-bias optimum is the truth's
// lowest-current candidate, its choice reaches the phone, the VPA stage's level comes back per
// sub-band into the INI, and the band's file next to the calibration result holds the stages'
// sections and verdicts. The candidate register's dump is written beside it.
TEST_F(DpdSmartCharV8RunTest, BothStagesPassIntoTheBandsFile) {
    for (const bool noisy : {false, true}) {
        SCOPED_TRACE(noisy);
        TearDown();
        SetUp();
        std::remove(folder_.File(kBandFile).c_str());
        if (noisy) {
            etdpd::Knobs knobs = etdpd::KnobsOf(Id());
            knobs.aclrNoiseDb = 0.3;
            knobs.currentNoiseMa = 2.0;
            etdpd::SetKnobs(Id(), knobs);
            LossyLink(6.0, 6.0);
        }
        ASSERT_EQ(Run(kV8Vreq), 0) << failure_;
        EXPECT_EQ(item_->PaBiasTuningResult(), 1);
        EXPECT_EQ(item_->VpaTuningResult(), 1);
        const std::vector<etdpd::DpdSmartPaChoice> held = etdpd::HeldDpdPaChoices(Id());
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].lut, 1);
        EXPECT_EQ(held[0].candidate, kV8LowestCurrentCandidate);
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetDpdPaBiasResult_V8_r", Id()), 1u);
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_GetDpdFullVpaResult_V8_r", Id()), 1u);
        // The operator sees each measurement with the eighth generation's stage name.
        const auto shown = [](const std::string& start) {
            return std::count_if(
                RunStatus::texts.begin(), RunStatus::texts.end(),
                [&](const std::string& text) { return text.rfind(start, 0) == 0; });
        };
        EXPECT_GE(shown("LTE PA Bias RF KPI Band: 1, Candidate: 0/6, Comp Route: 3, Test Case: "),
                  1);
        EXPECT_GE(shown("LTE VPA RF KPI Band: 1, Candidate: "), 1);
        // The VPA stage runs the chosen candidate: its one result draws that candidate's
        // quiescent current with the held supply at the PUSCH's output (the step less its MPR;
        // the segment has no wanted power offset).
        ASSERT_EQ(item_->KpiResults().size(), 1u);
        const double puschMw = std::pow(10.0, (kV8StepDbm - kV8Mpr) / 10.0);
        EXPECT_NEAR(item_->KpiResults()[0].current,
                    kV8CandidateI0mA[kV8LowestCurrentCandidate] +
                        1000.0 * (kV8GammaAPerV * kV8Vreq + kV8DeltaAPerMw * puschMw),
                    noisy ? 8.0 : 0.5);
        // Every candidate of the stage ran: six candidate rounds, then one of the VPA stage.
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetDpdCandidate_V8_r", Id()),
                  static_cast<size_t>(etdpd::kBiasCandidates) + 1);
        // LUT 1's Vpa_Search_Min (0.8 V) passes at once; the phone answers the INI text's
        // levels at the other sub-bands.
        const int sb = SubBandOfCase();
        std::string levels;
        for (int j = 0; j < 8; ++j) {
            levels += j ? "," : "";
            levels += j == sb ? "0.8V" : "1." + std::to_string(1 + j < 10 ? 1 + j : 9) + "V";
        }
        EXPECT_EQ(SavedLevels(1), levels);
        for (const char* part :
             {"[PA Bias Search Result]", "[VPA Search Result]", "[LTE PA Bias RF KPI]",
              "[LTE VPA RF KPI]", "[LTE PA Bias Parameter]", "[LTE VPA Parameter]",
              "[LTE Opt Result]", "band_1 PA bias optimal, PASS", "band_1 VPA optimal, PASS"}) {
            EXPECT_EQ(FileLines(kBandFile, part).size(), 1u) << part;
        }
        EXPECT_EQ(FileLines(kBandFile, "candidateIdx = ").size(),
                  static_cast<size_t>(etdpd::kBiasCandidates) + 1);
        EXPECT_EQ(FileLines("DPD_PA_candidate_LTE_band_1.csv",
                            "etm_block_idx, etm_gear_idx, etm_candidate_num")
                      .size(),
                  1u);
        EXPECT_EQ(Switches("0"), 1u);
        EXPECT_EQ(Switches("1"), 1u);
        EXPECT_FALSE(etdpd::DpdScModeOn(Id(), etdpd::EtRat::kLte));
    }
}

// A starved PA (0.9 V held, 1.0 V needed) fails every candidate: the PA-bias stage fails, the
// VPA stage of the band is skipped and the band's file says so; nothing goes to the phone.
TEST_F(DpdSmartCharV8RunTest, AStarvedPaFailsTheBandWithoutItsVpaStage) {
    ASSERT_EQ(Run(kV8Vreq - 0.1), 0) << failure_ << LastLog();
    EXPECT_EQ(item_->PaBiasTuningResult(), 0);
    EXPECT_EQ(item_->VpaTuningResult(), 0xFF);
    EXPECT_EQ(FileLines(kBandFile, "band_1 PA bias optimal, FAIL").size(), 1u);
    EXPECT_TRUE(FileLines(kBandFile, "VPA optimal").empty());
    EXPECT_TRUE(FileLines(kBandFile, "[VPA Search Result]").empty());
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetDpdPaBiasResult_V8_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_GetDpdFullVpaResult_V8_r", Id()), 0u);
}

// An operator stop while a candidate is measured ends the run with 6002; the band's file is
// still written and the mode goes off, also when the phone then refuses the switch-off.
TEST_F(DpdSmartCharV8RunTest, AStopMidCandidateSwitchesTheModeOff) {
    RunStatus::stop = handle_;
    RunStatus::stopAt = "Candidate: 2/6";
    EXPECT_EQ(Run(kV8Vreq), 6002);
    EXPECT_TRUE(
        std::none_of(RunStatus::texts.begin(), RunStatus::texts.end(),
                     [](const std::string& t) { return t.find("Candidate: 3/6") != t.npos; }));
    EXPECT_EQ(Switches("0"), 1u);
    EXPECT_EQ(Switches("1"), 1u);
    EXPECT_FALSE(etdpd::DpdScModeOn(Id(), etdpd::EtRat::kLte));
    EXPECT_EQ(FileLines(kBandFile, "[PA Bias Search Result]").size(), 1u);

    handle_->SetStopFlag(nullptr);
    RunStatus::texts.clear();
    quorsim::FailureSpec off;
    off.function = "QUOR_MMRf_DpdSCInitDeinit_V8_r";
    off.nthCall = 2;
    off.handle = Id();
    quorsim::failures::Inject(off);
    EXPECT_EQ(Run(kV8Vreq), 6002);
    quorsim::failures::Clear();
    EXPECT_EQ(mmrf_testing::LinesWith("[Warning] QUOR_MMRf_DpdSCInitDeinit_V8_r(1)"), 1u);
    EXPECT_EQ(Switches("1"), 1u);
}

// The mode switch refused: switching on fails the run before any band; switching off at the end
// of a run that passed is only warned about, and the run passes.
TEST_F(DpdSmartCharV8RunTest, ARefusedModeSwitchOnFailsTheRunAndOffIsWarned) {
    quorsim::FailureSpec on;
    on.function = "QUOR_MMRf_DpdSCInitDeinit_V8_r";
    on.handle = Id();
    quorsim::failures::Inject(on);
    EXPECT_EQ(Run(kV8Vreq), 4001);
    quorsim::failures::Clear();
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetDpd_V8_r", Id()), 0u);

    quorsim::FailureSpec off = on;
    off.nthCall = 2;
    quorsim::failures::Inject(off);
    EXPECT_EQ(Run(kV8Vreq, {true, false}), 0) << failure_;
    quorsim::failures::Clear();
    EXPECT_EQ(mmrf_testing::LinesWith("[Warning] QUOR_MMRf_DpdSCInitDeinit_V8_r(1)"), 1u);
    EXPECT_EQ(FileLines(kBandFile, "band_1 PA bias optimal, PASS").size(), 1u);
}

// A band file that cannot be opened fails the run with 3000 before the band's data is set.
TEST_F(DpdSmartCharV8RunTest, ABandFileThatCannotBeOpenedFails) {
    results_ = Utf8ToWide(folder_.File("missing"));
    UseStart();
    EXPECT_EQ(Run(kV8Vreq), 3000);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetDpd_V8_r", Id()), 0u);
    EXPECT_EQ(Switches("1"), 1u);
}

// Any phone or instrument call of the run that fails on its own fails the run.
TEST_F(DpdSmartCharV8RunTest, EachFailedCallFailsTheRun) {
    const auto run = [this]() -> int32_t { return Run(kV8Vreq); };
    ASSERT_EQ(run(), 0) << failure_;
    const auto calls = testing_support::DistinctJournalCalls(
        Id(), {"QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r",
               "QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"});
    for (const char* wanted :
         {"QUOR_MMRf_DpdSCInitDeinit_V8_r", "QUOR_MMRf_SetDpd_V8_r",
          "QUOR_MMRf_SetDpdCandidate_V8_r", "QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r",
          "QUOR_MMRf_SetDpdPaBiasResult_V8_r", "QUOR_MMRf_GetDpdFullVpaResult_V8_r",
          "VANTIX_EN_ET_Tuning_TxSpurConfig_r", "QUOR_MMRf_SetDpdPattern_V8_r",
          "VANTIX_LTE_ET_TUNING_V7_FetchResult_r"}) {
        EXPECT_TRUE(testing_support::CallsInclude(calls, wanted)) << wanted;
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    // The instrument's tuning fetch refuses with -1 (no signal found).
    sweep.resultOf = [](const testing_support::JournalCall& call) {
        return call.function == "VANTIX_LTE_ET_TUNING_V7_FetchResult_r" ? -1 : 1;
    };
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(run(), 0) << call.function << " " << call.nth;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
