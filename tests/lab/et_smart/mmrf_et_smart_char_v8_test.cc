// The eighth-generation ET smart characterisation item on the bench's ET phone: the band
// table it builds from the phone's ET route list and the CFG text, the TPC wanted power
// offsets the phone holds, the test cases attached to their segments, the ET calibration data
// read from the INI file and sent to the phone in transfer units, the start of the phone's ET
// calibration run and its refusals, and the failure of every call. Expected values come from
// the route truth, the CFG and INI texts written here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../items/lte/lte_item_test_support.h"
#include "../../items/mmrf/mmrf_et_v8_test_sections.h"
#include "lab/et_smart/mmrf_et_smart_char_v8.h"
#include "platform/quor_core_mmrf_caldata_tuning_records.h"
#include "platform/sibling_calls.h"
#include "portable/text_conversion.h"
#include "quorsim/candidate_register.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/et_v8.h"
#include "quorsim/et_v8_smart.h"
#include "quorsim/etdpd.h"
#include "target/mmrf_etdpd_capability_items.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using et_smart_v8::BWInfo;
using et_smart_v8::EtBandEntry;
using et_v8_testing::FullSection;
using lte_testing::LteItemTest;

// The segments of the phone's ET route list, in its order.
struct Seg {
    std::string section;
    uint16_t band;
    uint16_t route;
    uint32_t boundary;
    int blocks;
};
// Band 3 route 0 first; band 1: route 7 (configured for no segment), route 0 (5, 20 and 40 MHz
// of 1, 2 and 1 blocks, ET off at 40 MHz) and route 3 (10 and 20 MHz, only the 20 MHz one
// configured).
const std::vector<Seg> kKept = {
    {"LTE BAND3 CID0 BW0 ET", 3, 0, 20000, 1},
    {"LTE BAND1 CID0 BW0 ET", 1, 0, 5000, 1},
    {"LTE BAND1 CID0 BW1 ET", 1, 0, 20000, 2},
    {"LTE BAND1 CID3 BW1 ET", 1, 3, 20000, 1},
};

std::string Section(const std::string& name, const std::map<std::string, std::string>& keys) {
    std::string text = "[" + name + "]\n";
    for (const auto& [key, value] : keys) {
        text += key + " = " + value + "\n";
    }
    return text;
}

const char kGeneral[] =
    "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1,3\nBW0_ETK_ROUTE = 0\n"
    "BW1_ETK_ROUTE = 0,3\nPerformance check switch = 3\n"
    "[LTE ET Lab Tool ETM Bias Search Settings]\nStart Cal Timeout = 30\n"
    "Group_Delay_Range_RBidx_Step = 7,6\n"
    "[LTE ET Lab Tool GC Search Settings]\nGC_Trial_Number = 6\nStart Cal Timeout = 50\n"
    "GC_LUT0_Comp_Route_Default_Initial = 1.0\nGC_LUT0_Comp_Route_Default_Delta = 0.5\n"
    "GC_LUT0_Comp_Route_3_Initial = 1.5\n"
    "[LTE ET Lab Tool Initial Delay Settings]\nStart Cal Timeout = 40\n"
    "esc_vpa_mean_target_delta = 0.2V,0.1V,0V\nGroup_Delay_Range_RBidx_Step = 2,2,2\n";

std::string KpiCommon(bool withCbwOffsets = true) {
    std::string text =
        "[LTE ET Lab Tool RF KPI Meas NSFT Common Settings]\nRetry_Count = 2\n"
        "Spur_Test_FL_Scale = 1,2\nSpur_Test_FR_Scale = 3,4\n"
        "Power Tolerance(dB) = 1,1,1\nEUTRA Spec(dBc) = -30,-30,-30\n"
        "UTRA1 Spec(dBc) = -33,-33,-33\nUTRA2 Spec(dBc) = -36,-36,-36\n"
        "SEM1 Margin Spec(dB) = 0,0,0\nSEM2 Margin Spec(dB) = 0,0,0\n"
        "SEM3 Margin Spec(dB) = 0,0,0\nSEM4 Margin Spec(dB) = 0,0,0\n"
        "EVM Spec(%) = 5,5,5\nCurrent Spec(mA) = 600,600,600\nSpur Spec(dBm) = -36,-36,-36\n"
        "De-sense Spec(dB) = 3,3,3\n";
    for (const char* cbw : {"1M4", "3M", "5M", "10M", "15M", "20M"}) {
        if (!withCbwOffsets && std::string(cbw) == "15M") {
            continue;
        }
        text += std::string("Spur_Test_CBW_") + cbw + "_FL_offset = -1,-2\n";
        text += std::string("Spur_Test_CBW_") + cbw + "_FR_offset = 1,2\n";
    }
    return text;
}

const char kTestCase[] =
    "[LTE ET Lab Tool RF KPI Meas NSFT Test Case_1]\nBAND Indicator = BAND1\n"
    "Downlink Bandwidth(MHz) = 10\nDownlink Frequency(100KHz) = 21400\n"
    "Uplink Frequency(100KHz) = 19500\nUplink Power with Max Power(dBm) = max,10,15\n"
    "RB Length = 12,12,12\nRB offset = 0,38,0\nUplink MCS = 16,64,16\n"
    "Tx Power Test Bit Map = 1,1,0\nACLR Test Bit Map = 1,1,0\nCurrent Test Bit Map = 1,0,1\n"
    "De-sense Search Count = 4,5\nDe-sense Search DL Power Initial = -90,-95\n"
    "[LTE ET Lab Tool RF KPI Meas NSFT Test Case_5]\nBAND Indicator = BAND3\n"
    "Downlink Bandwidth(MHz) = 20\nDownlink Frequency(100KHz) = 18425\n"
    "Uplink Frequency(100KHz) = 17475\nUplink Power with Max Power(dBm) = 20\n"
    "RB Length = 50\nRB offset = 0\nMCS Mode = 4\nTx Power Test Bit Map = 1\n"
    "Current Test Bit Map = 1\n";

std::vector<std::string> g_statusTexts;
void QUORCAL_CALL KeepStatus(S_STATUS_RECORD record) {
    g_statusTexts.push_back(record.statusText);
}

class MmrfEtSmartCharV8Test : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        truth_ = etdpd::EtV8Truth();
        truth_.routes = {
            {etdpd::EtRat::kLte, 3, 0, {{1, 20000, true}}, {0.5}},
            {etdpd::EtRat::kLte, 1, 7, {{1, 20000, true}}, {0.5}},
            {etdpd::EtRat::kLte,
             1,
             0,
             {{1, 5000, true}, {2, 20000, true}, {1, 40000, false}},
             {0.25, -0.5}},
            {etdpd::EtRat::kLte, 1, 3, {{1, 10000, true}, {1, 20000, true}}, {0.75}},
        };
        truth_.wantsPattern = false;  // the pattern download is the staged run's
        UsePhone();
        UseCfg(std::string(kGeneral) + KpiCommon() + kTestCase);
        UseSections({});
        items_.etmBiasSearch = true;
        items_.powerSupply = true;
    }
    void UsePhone() {
        etdpd::UseEtV8Phone(Id(), truth_);
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        std::memcpy(&Phone().mmrf, profile.mmrf.data(), sizeof Phone().mmrf);
        // The ET word: register-set query, V8_2 database and pattern download.
        Phone().lte.capability.calibrationItems[62] = (1u << 2) | (1u << 4) | (1u << 5);
        Phone().mmrf.items[65] |= 1u;  // the phone keeps the TPC wanted power offsets
    }
    // The phone's stored TPC wanted power offsets (1/32 dB) of two of the kept segments.
    void StoreTpwo() {
        MmrfTpwoRequest request{};
        request.rat = 0;
        request.entryCount = 2;
        request.entries[0] = {20000, 0, 16};  // band 1 route 0 20 MHz: 0.5 dB
        request.entries[1] = {5000, 0, -8};   // band 1 route 0 5 MHz: -0.25 dB
        ASSERT_EQ(platform::QUOR_MMRf_EN_SetTPWO_r(Id(), 1000, &request), 0);
    }
    void UseSections(const std::map<std::string, std::map<std::string, std::string>>& over) {
        std::string ini;
        for (const Seg& seg : kKept) {
            std::map<std::string, std::string> keys;
            const auto it = over.find(seg.section);
            keys = FullSection(it != over.end() ? it->second : std::map<std::string, std::string>{},
                               seg.blocks);
            ini += Section(seg.section, keys);
        }
        UseIni(ini);
    }
    std::unique_ptr<CMmrfEtSmartCharV8> Item() {
        auto item =
            std::make_unique<CMmrfEtSmartCharV8>(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        item->SetTuningItems(items_);
        return item;
    }
    // Runs `step` on a fresh item; 0 when it passed, else the error code of the item or of its
    // construction (which reads the phone's dynamic configuration).
    int32_t Try(const std::function<void(CMmrfEtSmartCharV8&)>& step) {
        detail_.clear();
        try {
            auto item = Item();
            step(*item);
        } catch (const CQuorErrorStatus& status) {
            detail_ = status.GetDetail();
            return status.GetCode();
        }
        return 0;
    }
    // The whole road of these steps: configuration, initial data, then band 1's GC candidate
    // 2 of 6 (every segment takes part): its data, the candidate and the phone's run.
    static void Road(CMmrfEtSmartCharV8& item) {
        item.ParseCalibrationConfig();
        item.PopulateInitialValues();
        item.SetStage(et_smart_v8::kStageGc);
        item.StartEtTuning(et_smart_v8::kStageGc, 1, 2, 6);
    }
    // The phone commands of the handle in the order taken, of the three a candidate run sends.
    std::vector<std::string> RunOrder() {
        std::vector<std::string> order;
        for (const auto& call : quorsim::journal::EntriesOf(Id())) {
            if (call.function == "QUOR_MMRf_SetEt_V8_r" ||
                call.function == "QUOR_MMRf_SetEtCandidate_V8_r" ||
                call.function == "QUOR_MMRf_StartEtFacCal_V8_r") {
                order.push_back(call.function + " " + call.fields);
            }
        }
        return order;
    }
    const BWInfo& Bw(const CMmrfEtSmartCharV8& item, size_t band, size_t route, size_t bw) {
        return item.BandTable().at(band).routes.at(route).bws.at(bw);
    }

    etdpd::EtV8Truth truth_;
    EtSmartTuningItems items_;
    std::string detail_;
};

TEST_F(MmrfEtSmartCharV8Test, BuildsTheBandTableInThePhonesOrderWithOffsetsPowersAndCases) {
    StoreTpwo();
    auto item = Item();
    item->ParseCalibrationConfig();
    const auto& bands = item->BandTable();
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].band, 3);
    EXPECT_EQ(bands[1].band, 1);
    ASSERT_EQ(bands[1].routes.size(), 2u);
    EXPECT_EQ(bands[1].routes[0].compRoute, 0);
    EXPECT_EQ(bands[1].routes[0].routeIndex, 1);  // route 7 took index 0
    EXPECT_EQ(bands[1].routes[1].compRoute, 3);
    EXPECT_EQ(bands[1].routes[1].routeIndex, 2);
    ASSERT_EQ(bands[1].routes[0].bws.size(), 2u);  // ET is off at 40 MHz
    ASSERT_EQ(bands[1].routes[1].bws.size(), 1u);
    EXPECT_EQ(Bw(*item, 1, 1, 0).feBw, 1);
    EXPECT_EQ(Bw(*item, 1, 1, 0).lowerBwKhz, 10000u);
    // The offsets the phone holds by route and bandwidth, 16 and -8 in 1/32 dB (band 3's
    // route 0 at 20 MHz shares band 1's key); none held reads 0.
    EXPECT_DOUBLE_EQ(Bw(*item, 1, 0, 1).tpwo, 0.5);
    EXPECT_DOUBLE_EQ(Bw(*item, 1, 0, 0).tpwo, -0.25);
    EXPECT_DOUBLE_EQ(Bw(*item, 0, 0, 0).tpwo, 0.5);
    EXPECT_DOUBLE_EQ(Bw(*item, 1, 1, 0).tpwo, 0.0);
    EXPECT_EQ(mmrf_testing::LinesWith("BAND1_CID0_BW1_TPC_WANTED_P_OFFSET: 0.500000"), 1u);
    for (const EtBandEntry& band : bands) {
        for (const auto& route : band.routes) {
            for (const BWInfo& bw : route.bws) {
                EXPECT_FLOAT_EQ(bw.maxTxPower, 23.0f);  // no per-route maximum on this phone
            }
        }
    }
    EXPECT_TRUE(item->QueriesRegisterSet());
    EXPECT_TRUE(item->UsesDbV8_2());
    EXPECT_TRUE(item->SetsPatternData());
    EXPECT_EQ(item->PerformanceCheckSwitch(), 3u);

    // The 10 MHz case attaches to route 0's 20 MHz segment (5,000 < 10,000 <= 20,000) only:
    // route 3's segment starts at its unconfigured 10 MHz segment's boundary.
    // Sections 1 and 5 (numbers with a gap), in that order.
    ASSERT_EQ(item->TestCases().size(), 2u);
    EXPECT_EQ(item->TestCases()[1].number, 5);
    EXPECT_EQ(item->TestCases()[1].feBw, 0);
    ASSERT_EQ(Bw(*item, 0, 0, 0).testCases.size(), 1u);
    EXPECT_EQ(Bw(*item, 0, 0, 0).testCases[0].testCaseIndex, 1);
    ASSERT_EQ(Bw(*item, 1, 0, 1).testCases.size(), 1u);
    EXPECT_EQ(Bw(*item, 1, 0, 1).testCases[0].testCaseIndex, 0);
    EXPECT_TRUE(Bw(*item, 1, 0, 0).testCases.empty());
    EXPECT_TRUE(Bw(*item, 1, 1, 0).testCases.empty());
    const et_smart_v8::EtTestCase& testCase = item->TestCases()[0];
    EXPECT_EQ(testCase.feBw, 1);
    EXPECT_EQ(testCase.base.band, 1);
    const auto& subs = testCase.base.subCases;
    EXPECT_EQ(subs[0].enabled, 1);
    EXPECT_EQ(subs[0].maxPowerFlag, 1);
    EXPECT_FLOAT_EQ(subs[0].ulPower[0], 23.0f);
    EXPECT_EQ(subs[1].enabled, 1);
    EXPECT_EQ(subs[1].maxPowerFlag, 0);
    EXPECT_FLOAT_EQ(subs[1].ulPower[0], 10.0f);
    // Sub-case 2 asks only for the current: it is no RF KPI test.
    for (size_t k = 2; k < 8; ++k) {
        EXPECT_EQ(subs[k].enabled, 0) << k;
    }
    EXPECT_EQ(subs[0].desenseCount, 4);
    EXPECT_EQ(subs[1].desenseCount, 5);
    EXPECT_EQ(subs[2].desenseCount, 0);
    EXPECT_DOUBLE_EQ(subs[0].desenseInitialDlPower, -90.0);
    EXPECT_EQ(subs[0].mcsMode, 1);  // 16QAM
    EXPECT_EQ(subs[1].mcsMode, 2);  // 64QAM
    EXPECT_EQ(subs[1].rbOffset, 38);

    // The configuration's settings, as the CFG text gives them or by default.
    EXPECT_EQ(item->StageSettings()[0].startCalTimeoutMs, 30000u);
    EXPECT_EQ(item->StageSettings()[0].rbIdxStep[0], 7);
    EXPECT_EQ(item->StageSettings()[0].rbIdxStep[2], 0);  // the rest keep what they held
    EXPECT_EQ(item->StageSettings()[1].rbIdxStep[2], 3);  // the default list
    EXPECT_EQ(item->StageSettings()[1].startCalTimeoutMs, 360000u);
    EXPECT_EQ(item->GcTrialNumber(), 6);
    EXPECT_DOUBLE_EQ(bands[1].routes[0].gcInitial[0], 1.0);
    EXPECT_DOUBLE_EQ(bands[1].routes[1].gcInitial[0], 1.5);
    EXPECT_DOUBLE_EQ(bands[1].routes[1].gcDelta[0], 0.5);
    EXPECT_EQ(item->KpiSettings().retryCount, 2u);
    EXPECT_DOUBLE_EQ(item->KpiSpec().utra2[2], -36.0);
    EXPECT_EQ(item->GroupDelayTimeoutMs(), 40000u);
    EXPECT_EQ(item->VpaMeanTargetDelta()[0], 2);
    EXPECT_EQ(item->VpaMeanTargetDelta()[1], 1);
    EXPECT_EQ(item->InitialDelaySettings().rbIdxStep[2], 2);
    EXPECT_EQ(item->InitialDelaySettings().rbIdxStep[3], 0);  // missing values are 0
    EXPECT_EQ(item->InitialDelaySettings().fastSearchOffsetLowerBound, -2);
    EXPECT_EQ(item->FinalDelaySettings().rbIdxTrial[4], 100);
}

// A phone answering its maximum Prf per route: each segment's maximum TX power is the one the
// phone's table gives for the Tx test path its route maps to (the phone's Tx route rows of CID
// kind 0: route 3 to the third path; route 0 is in none and takes path 0), at the first bandwidth
// boundary reaching the segment's upper boundary; never the 23 dBm of a phone without the query.
TEST_F(MmrfEtSmartCharV8Test, TheMaximumTxPowersAreThePhonesForTheRoutesTestPath) {
    Phone().mmrf.items[45] = 1;  // the maximum Prf per route
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    // The third Tx path (verify index 2) names calibration route 3 of band 1.
    MMTST_VERIFY_IDX_SX_INFO_V8_T path{2, 1, 2, 0, 0, 3, 1920000, 1980000, 1, 0, 0, 0, 0, 0};
    quorsim::dynamic::Append(&profile.lists[0][1], path);
    MMTST_TX_INFO_EXT_V8_T first{};
    first.verifyIndex = 1;
    first.count = 2;
    first.bandwidthKhz[0] = 5000;
    first.bandwidthKhz[1] = 20000;
    first.maxPower[0] = 624;  // 19.5 dBm
    first.maxPower[1] = 680;  // 21.25 dBm
    MMTST_TX_INFO_EXT_V8_T third{};
    third.verifyIndex = 2;
    third.count = 1;
    third.bandwidthKhz[0] = 40000;
    third.maxPower[0] = 776;  // 24.25 dBm
    profile.lists[0][13].clear();
    quorsim::dynamic::Append(&profile.lists[0][13], first);
    quorsim::dynamic::Append(&profile.lists[0][13], third);
    quorsim::dynamic::SetProfile(Id(), profile);
    auto item = Item();
    item->ParseCalibrationConfig();
    const struct {
        size_t band, route, bw;
        float maxTxPower;
    } cases[] = {
        {0, 0, 0, 21.25f},  // band 3 route 0, 20 MHz
        {1, 0, 0, 19.5f},   // band 1 route 0, 5 MHz
        {1, 0, 1, 21.25f},  // band 1 route 0, 20 MHz
        {1, 1, 0, 24.25f},  // band 1 route 3, 20 MHz, on its own path
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Bw(*item, c.band, c.route, c.bw).maxTxPower, c.maxTxPower)
            << c.band << " " << c.route << " " << c.bw;
    }
}

// The phone's refusal of its offsets' query fails the configuration 3000 with its line.
TEST_F(MmrfEtSmartCharV8Test, ARefusedOffsetQueryFailsTheConfiguration) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_EN_GetTPWO_r";
    spec.result = 7;
    quorsim::failures::Inject(spec);
    const int32_t code = Try([](CMmrfEtSmartCharV8& i) { i.ParseCalibrationConfig(); });
    quorsim::failures::Clear();
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_EN_GetTPWO_r(7) "), 1u);
}

TEST_F(MmrfEtSmartCharV8Test, GroupDelayStagesAloneReadNoKpiSettingsNorCases) {
    items_ = EtSmartTuningItems{};
    items_.initialDelaySearch = true;
    UseCfg(kGeneral);  // neither KPI settings nor test cases
    auto item = Item();
    item->ParseCalibrationConfig();
    EXPECT_TRUE(item->TestCases().empty());
    EXPECT_EQ(item->GroupDelayTimeoutMs(), 40000u);
}

TEST_F(MmrfEtSmartCharV8Test, RefusesConfigurationsItCannotRun) {
    const std::string kpi = KpiCommon();
    const std::string general = kGeneral;
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = general + kpi + kTestCase;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        const char* name;
        std::string cfg;
        const char* line;
    } cases[] = {
        {"no band", replaced("LTE_BAND = 1,3", "LTE_BAND ="), "No LTE band specified for test"},
        {"no route", replaced("BW0_ETK_ROUTE = 0\nBW1_ETK_ROUTE = 0,3", ""),
         "No any route specified for test in cfg"},
        {"no band of the phone", replaced("LTE_BAND = 1,3", "LTE_BAND = 41"),
         "No any band or route specified for test in cfg"},
        {"short spec list", replaced("EVM Spec(%) = 5,5,5", "EVM Spec(%) = 5,5"),
         "(EVM Spec(%)) value is invalid, need 3 items"},
        {"LTE spur offset missing", general + KpiCommon(false) + kTestCase,
         "(Spur_Test_CBW_15M_FL_offset) value is invalid, need 2 items"},
        {"RB beyond the bandwidth", replaced("RB offset = 0,38", "RB offset = 0,40"),
         "(RB offset + RB Length) value invalid, should be 1 ~ 50"},
        {"MCS order", replaced("Uplink MCS = 16,64", "Uplink MCS = 16,32"),
         "Uplink MCS(32) is invalid, should be [4, 16, 64, 256]"},
        {"band indicator", replaced("BAND Indicator = BAND1", "BAND Indicator = band1"),
         "value invalid, should be like BAND Indicator = BAND1"},
        {"power list", replaced("max,10,15", ""),
         "(Uplink Power with Max Power(dBm)) value is invalid, need 8 items"},
        {"short RB lengths", replaced("RB Length = 12,12,12", "RB Length = 12,12"),
         "(RB Length) value is invalid, need 3 items"},
        {"bandwidth", replaced("Downlink Bandwidth(MHz) = 10", "Downlink Bandwidth(MHz) = 7"),
         "Downlink Bandwidth(MHz)(7.000000) is invalid"},
        {"uplink frequency", replaced("19500", "18000"),
         "Uplink Frequency(100KHz)(18000) value invalid, should be (19200 ~ 19800)"},
        {"current only where no RF KPI is tested",
         replaced("Current Test Bit Map = 1,0,1", "Current Test Bit Map = 0,0,1"),
         "Band(1) PA bias search and GC search must enable [Current Test Bit Map]"},
        {"VPA delta list", replaced("0.2V,0.1V,0V", "0.2V,0.1V"),
         "(esc_vpa_mean_target_delta) value is invalid, need 3 items"},
    };
    items_.paBiasSearch = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mmrf_testing::g_lines.clear();
        UseCfg(c.cfg);
        EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) { item.ParseCalibrationConfig(); }), 1002);
        EXPECT_GE(mmrf_testing::LinesWith(c.line), 1u);
    }
}

TEST_F(MmrfEtSmartCharV8Test, RefusesGcTrialsBeyondTheCodesRange) {
    // Six trials from 1.0 dB by 0.5 dB end at 3.5 dB; from 5.5 dB they end at 8.0 dB, one
    // step past what a signed 1/16 dB code holds (it would reach the phone as -8 dB).
    items_.gcSearch = true;
    ASSERT_EQ(Try([](CMmrfEtSmartCharV8& item) { item.ParseCalibrationConfig(); }), 0) << detail_;
    std::string cfg = std::string(kGeneral) + KpiCommon() + kTestCase;
    const std::string from = "GC_LUT0_Comp_Route_Default_Initial = 1.0";
    cfg.replace(cfg.find(from), from.size(), "GC_LUT0_Comp_Route_Default_Initial = 5.5");
    UseCfg(cfg);
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) { item.ParseCalibrationConfig(); }), 1002);
    EXPECT_NE(detail_.find("Keyword:GC_LUT0_Comp_Route_Default_Initial"), std::string::npos)
        << detail_;
    // Route 3 has its own initial value 1.5 dB: it ends at 4.0 dB and passes; route 0 fails.
    EXPECT_EQ(mmrf_testing::LinesWith("GC of trial 5 (8.00000 dB) is outside"), 1u);
    // Without a GC stage the values are never sent, and nothing is refused.
    items_.gcSearch = false;
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) { item.ParseCalibrationConfig(); }), 0) << detail_;
}

// A sub-case's uplink power reaches the blank entries as its Prf code: the single-precision
// power x 32, truncated toward zero, in a signed 16-bit word. -1024.01 dBm still gives -32768;
// -1024.03125 dBm gives -32769, and 1023.999999 dBm is 1024 dBm in single precision, 32768: both
// are refused with the configuration, naming the key and the entry, as is 1e300.
TEST_F(MmrfEtSmartCharV8Test, APowerPastItsSixteenBitPrfCodeIsRefusedNamingTheKey) {
    const std::string kRefused =
        "Section:[LTE ET Lab Tool RF KPI Meas NSFT Test Case_1], Keyword:Uplink Power with Max "
        "Power(dBm), value:";
    const struct {
        std::string power;  // sub-case 1's uplink power
        bool kept;
    } cases[] = {
        {"1023.96875", true},   {"-1024", true},  {"1024", false},        {"-1024.01", true},
        {"-1024.03125", false}, {"1e300", false}, {"1023.999999", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        std::string cfg = std::string(kGeneral) + KpiCommon() + kTestCase;
        const std::string from = "max,10,15";
        cfg.replace(cfg.find(from), from.size(), "max," + c.power + ",15");
        UseCfg(cfg);
        auto item = Item();
        int32_t code = 0;
        detail_.clear();
        try {
            item->ParseCalibrationConfig();
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
            detail_ = status.GetDetail();
        }
        if (!c.kept) {
            EXPECT_EQ(code, 1002);
            EXPECT_EQ(detail_, kRefused + c.power);
            continue;
        }
        ASSERT_EQ(code, 0) << detail_;
        ASSERT_FALSE(item->TestCases().empty());
        EXPECT_FLOAT_EQ(item->TestCases()[0].base.subCases[1].ulPower[0],
                        static_cast<float>(std::stod(c.power)));
    }
}

TEST_F(MmrfEtSmartCharV8Test, ABandWithoutItsOwnCaseFailsTheCaseCheck) {
    // Only band 3 has a test case: band 1, second in the table, fails the check.
    UseCfg(std::string(kGeneral) + KpiCommon() +
           std::string(kTestCase).substr(
               std::string(kTestCase).find("[LTE ET Lab Tool RF KPI Meas NSFT Test Case_5]")));
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) { item.ParseCalibrationConfig(); }), 1002);
    EXPECT_GE(mmrf_testing::LinesWith("Band(1) has no RF KPI test case, please check cfg file"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("Band(3) has no RF KPI test case"), 0u);
}

// Before any RF KPI test the target power is 0 dBm: carrier 0 carries it, carrier 1 its own.
TEST_F(MmrfEtSmartCharV8Test, ThePuschAndTheMeasurementCarryTheSubCase) {
    auto item = Item();
    item->ParseCalibrationConfig();
    et_smart_v8::EtTestCase testCase = item->TestCases().at(0);
    SmartCharTestCase& t = testCase.base;
    t.ulBandwidth[0] = 10.0;
    t.subCases.at(1).evmBitMap = 1;
    EtLabLtePuschReq pusch;
    item->SetupLTEPuschTxCmd(testCase, 1, &pusch, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&pusch);
    uint16_t dl = 0;
    std::memcpy(&dl, bytes + 30, sizeof dl);
    EXPECT_EQ(pusch.carrierCount, 1);
    EXPECT_EQ(pusch.header, 4096);
    EXPECT_EQ(pusch.one, 1);
    EXPECT_EQ(bytes[29], 1);  // EVM
    EXPECT_EQ(dl, 21400);     // band 1: 190 MHz above the uplink
    EXPECT_EQ(pusch.carriers[0].band, 1);
    EXPECT_EQ(pusch.carriers[0].fdd, 1);
    EXPECT_EQ(pusch.carriers[0].ulFrequency100Khz, 19500);
    EXPECT_EQ(pusch.carriers[0].bandwidthIndex, 3);  // 10 MHz
    EXPECT_EQ(pusch.carriers[0].rbStart, 38);
    EXPECT_EQ(pusch.carriers[0].rbLength, 12);
    EXPECT_EQ(bytes[17], 2);  // 64QAM
    EXPECT_EQ(pusch.carriers[0].powerX256, 0);
    EXPECT_EQ(pusch.carriers[0].phonePower, 1);
    S_LTE_ET_TUNING_SETUP setup;
    item->SetupLteEtTuningMeasRequest(testCase, 1, &setup);
    EXPECT_EQ(setup.measurementFlags, 0x100 | 0x800);
    EXPECT_EQ(setup.fdd, 1);
    EXPECT_EQ(setup.carriers, 1);
    EXPECT_EQ(setup.noCa, 1);
    EXPECT_EQ(setup.caFlag, 0);
    EXPECT_EQ(setup.band, 1);
    EXPECT_EQ(setup.rbStart[0], 38);
    EXPECT_EQ(setup.rbLength[0], 12);
    EXPECT_EQ(setup.bandwidthIndex[0], 3u);
    EXPECT_EQ(setup.dlFrequency100Khz, 21400);
    EXPECT_EQ(setup.dlBandwidthIndexPlus1, 4);
    EXPECT_EQ(setup.mcsMode, 2);
    EXPECT_FLOAT_EQ(setup.expectedPower, 0.0F);

    // Two carriers: the second with its own frequency, bandwidth, length and power.
    et_smart_v8::EtTestCase two = testCase;
    two.base.caFlag = 1;
    two.base.ulFrequency[1] = 19600;
    two.base.ulBandwidth[1] = 5.0;
    two.base.bypassAmprFlag = 1;
    two.base.subCases.at(1).ulPower[1] = 17.5F;
    two.base.subCases.at(1).rbLength[1] = 25;
    item->SetupLTEPuschTxCmd(two, 1, &pusch, 0);
    EXPECT_EQ(pusch.carrierCount, 2);
    EXPECT_EQ(pusch.one, 0);
    EXPECT_EQ(pusch.carriers[0].phonePower, 0);
    EXPECT_EQ(pusch.carriers[1].carrierIndex, 1);
    EXPECT_EQ(pusch.carriers[1].ulFrequency100Khz, 19600);
    EXPECT_EQ(pusch.carriers[1].bandwidthIndex, 2);
    EXPECT_EQ(pusch.carriers[1].rbStart, 38);
    EXPECT_EQ(pusch.carriers[1].rbLength, 25);
    EXPECT_EQ(pusch.carriers[1].powerX256, 4480);
    EXPECT_EQ(bytes[6 + 26 + 11], 2);
    item->SetupLteEtTuningMeasRequest(two, 1, &setup);
    EXPECT_EQ(setup.carriers, 2);
    EXPECT_EQ(setup.noCa, 0);
    EXPECT_EQ(setup.caFlag, 1);
    EXPECT_EQ(setup.rbStart[1], 38);
    EXPECT_EQ(setup.rbLength[1], 25);
    EXPECT_EQ(setup.ulFrequency100Khz[1], 19600);
    EXPECT_EQ(setup.bandwidthIndex[1], 2u);

    // A TDD band listens on its uplink; the spur transmission goes without gaps or EVM.
    et_smart_v8::EtTestCase tdd = testCase;
    tdd.base.band = 41;
    tdd.base.ulFrequency[0] = 25930;
    item->SetupLTEPuschTxCmd(tdd, 1, &pusch, 0);
    std::memcpy(&dl, bytes + 30, sizeof dl);
    EXPECT_EQ(dl, 25930);
    EXPECT_EQ(pusch.carriers[0].fdd, 0);
    EXPECT_EQ(pusch.carriers[0].tddConfig, 3);
    EXPECT_EQ(pusch.carriers[0].tddSpecialSubframe, 7);
    item->SetupLTEPuschTxCmd(tdd, 1, &pusch, 1);
    EXPECT_EQ(pusch.carriers[0].fdd, 1);
    EXPECT_EQ(pusch.carriers[0].tddConfig, 0);
    EXPECT_EQ(bytes[29], 0);
    item->SetupLteEtTuningMeasRequest(tdd, 1, &setup);
    EXPECT_EQ(setup.fdd, 0);
    EXPECT_EQ(setup.tddConfig, 3);
    EXPECT_EQ(setup.tddSpecialSubframe, 7);
    EXPECT_EQ(setup.dlFrequency100Khz, 25930);

    // The NR PUSCH of a hand-made n78 case.
    CMmrfEtSmartCharV8 nr(Handle(), id_, CMmrfEtDpdCommonV8::kRatNr);
    et_smart_v8::EtTestCase nrCase;
    nrCase.base.band = 78;
    nrCase.base.ulFrequency[0] = 3450000;
    nrCase.base.ulBandwidth[0] = 20.0;
    nrCase.base.ulScs = 30;
    nrCase.base.slotFormat = 7;
    nrCase.base.bypassAmprFlag = 1;
    nrCase.base.subCases.resize(1);
    nrCase.base.subCases[0].rbOffset = 3;
    nrCase.base.subCases[0].rbLength[0] = 51;
    nrCase.base.subCases[0].mcsMode = 2;
    EtLabNrPuschReq nrPusch;
    nr.SetupNRPuschTxCmd(nrCase, 0, &nrPusch);
    const auto* nrBytes = reinterpret_cast<const uint8_t*>(&nrPusch);
    EXPECT_EQ(nrPusch.one0, 1);
    EXPECT_EQ(nrPusch.band, 78);
    EXPECT_EQ(nrBytes[6], 7);
    EXPECT_EQ(nrPusch.ulFrequencyKhz, 3450000u);
    EXPECT_EQ(nrPusch.bandwidthKhz, 20000u);
    EXPECT_EQ(nrPusch.rbStart, 3);
    EXPECT_EQ(nrPusch.rbLength, 51);
    EXPECT_EQ(nrPusch.scs, 1u);  // 30 kHz
    EXPECT_EQ(nrPusch.pattern, 2u);
    EXPECT_EQ(nrPusch.powerX256, 0);
    EXPECT_EQ(nrBytes[41], 1);
    EXPECT_EQ(nrPusch.one44, 1);
}

TEST_F(MmrfEtSmartCharV8Test, ACurrentTestWithoutPowerSupplyFailsUnlessUnitTest) {
    items_.powerSupply = false;
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) { item.ParseCalibrationConfig(); }), 1002);
    EXPECT_EQ(mmrf_testing::LinesWith("cfg [Current Test Bit Map=] is set but no power supply"),
              1u);
    std::string cfg = std::string(kGeneral) + KpiCommon() + kTestCase;
    cfg.insert(cfg.find("Performance check switch"), "UnitTest = 1\n");
    UseCfg(cfg);
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) { item.ParseCalibrationConfig(); }), 0);
    // A current switch of a sub-case that tests nothing else needs no supply.
    cfg = std::string(kGeneral) + KpiCommon() + kTestCase;
    cfg.replace(cfg.find("Current Test Bit Map = 1,0,1"), 28, "Current Test Bit Map = 0,0,1");
    cfg.replace(cfg.find("Current Test Bit Map = 1\n"), 25, "");
    UseCfg(cfg);
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) { item.ParseCalibrationConfig(); }), 0) << detail_;
}

TEST_F(MmrfEtSmartCharV8Test, ReadsEachSegmentsSectionBlockByBlock) {
    UseSections({{"LTE BAND1 CID0 BW1 ET",
                  {{"esc_vpa_mean_target", "1.25V,0.5V,2V"},
                   {"LUT0_GainComp_dB", "1.99,0,0,0,0,0,0,0,-1,0,0,0,0,0,0,0"},
                   {"LUT2_Detrough_dB", "-0.5,2047.5,0.5,-1024,0,0,0,0,0,0,0,0,0,0,0,0"},
                   {"Pa control prf", "23,-10.5,0"},
                   {"vpa_max", "1.0V,2.0V,9.9V"},
                   {"PA section number", "2"}}}});
    auto item = Item();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    const BWInfo& bw = Bw(*item, 1, 0, 1);
    ASSERT_EQ(bw.blkNum, 2);
    // One line per segment, naming its band, route, segment and blocks.
    EXPECT_EQ(mmrf_testing::LinesWith("CMmrfEtSmartCharV8::PopulateGroupDelayByBand() band: 1, "
                                      "comp_route: 0, routeIndex: 0, FE_BW: 1, blkNum: 2"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("CMmrfEtSmartCharV8::PopulateGroupDelayByBand() band: 3, "
                                      "comp_route: 0, routeIndex: 0, FE_BW: 0, blkNum: 1"),
              1u);
    // Band 1's three segments and band 3's one.
    EXPECT_EQ(mmrf_testing::LinesWith("CMmrfEtSmartCharV8::PopulateGroupDelayByBand()"), 4u);
    ASSERT_EQ(bw.data[0].size(), 1u);
    for (size_t k = 1; k < 6; ++k) {
        EXPECT_EQ(bw.data[k].size(), 2u) << k;
    }
    const auto& info = bw.data[1];
    for (size_t b = 0; b < 2; ++b) {
        EXPECT_EQ(info[b][72], 12);  // 1.25 V in 0.1 V, truncated
        EXPECT_EQ(info[b][73], 5);
        EXPECT_EQ(info[b][74], 20);
        uint32_t first = 0;
        std::memcpy(&first, &info[b][0], 4);
        EXPECT_EQ(first, 100u + 8 * b);  // "Algorithm Parameter0" values 8b to 8b + 7
    }
    EXPECT_EQ(static_cast<int8_t>(bw.data[2][0][1196]), 31);  // 1.99 dB x 16, truncated
    EXPECT_EQ(static_cast<int8_t>(bw.data[2][1][1196]), -16);
    // De-trough codes, 16 bits at 1220 + 2 (3 sub-band + LUT): -0.5 dB is the pattern of -16,
    // its unsigned print 2047.5 the same, 0.5 dB the code 16.
    const auto word = [](const std::vector<uint8_t>& record, size_t at) {
        return static_cast<unsigned>(record[at] | record[at + 1] << 8);
    };
    EXPECT_EQ(word(bw.data[2][0], 1220 + 2 * 2), 0xFFF0u);
    EXPECT_EQ(word(bw.data[2][0], 1220 + 2 * (3 + 2)), 0xFFF0u);
    EXPECT_EQ(word(bw.data[2][0], 1220 + 2 * (6 + 2)), 16u);
    EXPECT_EQ(word(bw.data[2][0], 1220 + 2 * (9 + 2)), 0x8000u);  // the lowest code, -1024 dB
    // The PA control pairs {prf, pa gain} x 32 at 0, 4, 8: a negative Prf keeps its sign.
    for (size_t b = 0; b < 2; ++b) {
        EXPECT_EQ(word(bw.data[4][b], 0), 736u);
        EXPECT_EQ(word(bw.data[4][b], 4), 0x10000u - 336u);
    }
    const auto& supply = bw.data[3];
    for (size_t b = 0; b < 2; ++b) {
        EXPECT_EQ(supply[b][0], 33);  // etm_ldo_pavcc1 3.3V
        EXPECT_EQ(supply[b][5], 10);
        EXPECT_EQ(supply[b][6], 20);
        EXPECT_EQ(supply[b][7], 0);  // 9.9V beyond the two PA sections
        EXPECT_EQ(supply[b][8], 5);  // vpa_min 0.5V,0.6V,0.7V
        EXPECT_EQ(supply[b][10], 7);
        EXPECT_EQ(supply[b][2], 1);  // etm_vcc1_set_tbl 1,2,3
        EXPECT_EQ(supply[b][4], 3);
    }
    EXPECT_EQ(item->CurrentCalData().partBitmap, 0x3Fu);
}

TEST_F(MmrfEtSmartCharV8Test, RefusesSectionValuesTheRecordsCannotHold) {
    const struct {
        const char* name;
        std::map<std::string, std::string> keys;
        const char* line;
    } cases[] = {
        {"VPA level within the PA sections",
         {{"vpa_max", "1.0V,2.0V,9.9V"}, {"PA section number", "3"}},
         "vpa_max value format is error (should be like 1.0V, can't be 1.0 or 1V) or not between "
         "0.1V ~ 5.2V"},
        {"PA VCC1 above 5.0 V", {{"etm_ldo_pavcc1", "5.1V,3.0V"}}, "not between 0.1V ~ 5.0V"},
        {"PA VCC1 without V", {{"etm_ldo_pavcc1", "3.0,3.0V"}}, "etm_ldo_pavcc1 value format"},
        {"short VPA list",
         {{"vpa_min", "0.5V,0.6V"}},
         "Number of vpa_min is not equal to 3 @ [LTE BAND1 CID0 BW1 ET]"},
        {"long VPA mean list",
         {{"esc_vpa_mean_target", "1.0V,1.0V,1.0V,1.0V"}},
         "Number of esc_vpa_mean_target is not equal to 3 @ [LTE BAND1 CID0 BW1 ET]"},
        {"long parameter list",
         {{"Algorithm Parameter1", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"}},
         "Number of Algorithm Parameter1 is not equal to 16 @ [LTE BAND1 CID0 BW1 ET]"},
        {"long gain compensation list",
         {{"LUT1_GainComp_dB", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"}},
         "Number of LUT1_GainComp_dB is not equal to 16 @ [LTE BAND1 CID0 BW1 ET]"},
        {"long Prf list",
         {{"Pa control prf", "1,2,3,4"}},
         "Number of Pa control prf is not equal to 3 @ [LTE BAND1 CID0 BW1 ET]"},
        {"long Pout list",
         {{"LUT0_Poutmax", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"}},
         "Number of LUT0_Poutmax is not equal to 16 @ [LTE BAND1 CID0 BW1 ET]"},
        {"de-trough beyond 16 bits",
         {{"LUT0_Detrough_dB", "-1024.5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"}},
         "LUT0_Detrough_dB"},
        {"table value not a number", {{"etm_vcc1_set_tbl", "1,2,x"}}, "etm_vcc1_set_tbl"},
        {"table value beyond a byte", {{"etm_vcc1_set_tbl", "1,2,300"}}, "etm_vcc1_set_tbl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mmrf_testing::g_lines.clear();
        UseSections({{"LTE BAND1 CID0 BW1 ET", c.keys}});
        EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                      item.ParseCalibrationConfig();
                      item.PopulateInitialValues();
                  }),
                  2002);
        EXPECT_GE(mmrf_testing::LinesWith(c.line), 1u);
    }
    UseIni(Section("LTE BAND3 CID0 BW0 ET", FullSection({}, 1)));
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
              }),
              2002);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "Ini's [LTE BAND1 CID0 BW0 ET] section doesn't exist, please check ini file"),
              1u);
}

TEST_F(MmrfEtSmartCharV8Test, SendsTheBandsDataTheCandidateAndStartsTheStagesRun) {
    UseSections({{"LTE BAND1 CID0 BW1 ET", {{"esc_vpa_mean_target", "1.25V,0.5V,2V"}}}});
    quorsim::journal::Clear();
    g_statusTexts.clear();
    handle_->RegisterSingleThreadStatusCallback(KeepStatus);
    ASSERT_EQ(Try(&Road), 0) << detail_;
    EXPECT_EQ(g_statusTexts,
              (std::vector<std::string>{"LTE band(1) start GC tuning(2/6), timeout(50 S)",
                                        "LTE band(1) set ET calibration result",
                                        "LTE band(1) start ET calibration(2/6), timeout(50 S)"}));
    // Band 1 (index 1) fits one unit: its three segments, the last-unit flag set; then the
    // candidate, then the run of the GC stage with its time-out.
    const std::vector<std::string> order = RunOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].rfind("QUOR_MMRf_SetEt_V8_r", 0), 0u);
    EXPECT_EQ(order[1], "QUOR_MMRf_SetEtCandidate_V8_r timeout=10000 rat=16 bitmap=0x29 bws=3");
    EXPECT_EQ(order[2], "QUOR_MMRf_StartEtFacCal_V8_r timeout=50000 rat=16 type=4 check=3 bws=3");
    const auto exchanges = etdpd::EtV8Exchanges(Id());
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].kind, 'S');
    EXPECT_EQ(exchanges[0].count, 3u);
    EXPECT_EQ(exchanges[0].last, 1u);
    EXPECT_EQ(exchanges[0].bytes, 3 * 12 + 4 * (80 + 1280 + 11 + 128 + 2088u));
    EXPECT_EQ(exchanges[1].kind, 'C');
    EXPECT_EQ(exchanges[1].timeoutMs, 50000u);
    EXPECT_EQ(mmrf_testing::LinesWith("m_testVec size = 3"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("Set GC status: OK"), 1u);
    // What the phone holds is what the INI gives, block by block.
    const auto held = etdpd::HeldEtV8(Id(), 1, 0, 20000);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(held->kinds[1].size(), 2u);
    for (size_t b = 0; b < 2; ++b) {
        EXPECT_EQ(held->kinds[1][b][72], 12);
        uint32_t first = 0;
        std::memcpy(&first, &held->kinds[1][b][32], 4);
        EXPECT_EQ(first, 4000000000u - 8 * b);  // "Algorithm Parameter1" of block b
    }
    ASSERT_TRUE(etdpd::HeldEtV8(Id(), 1, 3, 20000).has_value());
    EXPECT_FALSE(etdpd::HeldEtV8(Id(), 3, 0, 20000).has_value());  // another band
    // The candidate: the segments in band-table order and the GC codes of candidate 2 from
    // the CFG: route 0 1.0 + 0.5 x 2 = 2.0 dB, route 3 1.5 + 0.5 x 2 = 2.5 dB (1/16 dB).
    const auto candidate = etdpd::HeldEtV8Candidate(Id());
    ASSERT_TRUE(candidate.has_value());
    ASSERT_EQ(candidate->entries.size(), 3u);
    EXPECT_EQ(candidate->entries[0].bwBoundaryKhz, 5000u);
    EXPECT_EQ(candidate->entries[2].compRoute, 3);
    ASSERT_EQ(candidate->gcCodes.size(), 3u);
    for (size_t sb = 0; sb < 8; ++sb) {
        EXPECT_EQ(candidate->gcCodes[0][sb * 3], 32) << sb;
        EXPECT_EQ(candidate->gcCodes[2][sb * 3], 40) << sb;
    }
    ASSERT_EQ(candidate->rbSettings.size(), 1u);
    EXPECT_TRUE(candidate->etmCandidates.empty());
}

TEST_F(MmrfEtSmartCharV8Test, AnEtmCandidateNoSegmentHasIsSentWithoutARun) {
    // Before the candidate database is asked, no segment has ETM candidates: the candidate
    // command still goes out, with no entry, and nothing is sent or started.
    quorsim::journal::Clear();
    ASSERT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
                  item.SetStage(et_smart_v8::kStageEtm);
                  item.StartEtTuning(et_smart_v8::kStageEtm, 1, 1, 5);
                  EXPECT_TRUE(item.TuningBwEntries().empty());
                  EXPECT_EQ(item.GetEtCalDataCount(1), 0u);
              }),
              0)
        << detail_;
    EXPECT_EQ(RunOrder(),
              std::vector<std::string>{
                  "QUOR_MMRf_SetEtCandidate_V8_r timeout=10000 rat=16 bitmap=0x25 bws=0"});
    const auto candidate = etdpd::HeldEtV8Candidate(Id());
    ASSERT_TRUE(candidate.has_value());
    EXPECT_TRUE(candidate->entries.empty());
    ASSERT_EQ(candidate->rbSettings.size(), 1u);
    uint16_t steps[2] = {};
    std::memcpy(steps, candidate->rbSettings[0].data(), sizeof steps);
    EXPECT_EQ(steps[0], 7);  // the ETM stage's "Group_Delay_Range_RBidx_Step" = 7,6
    EXPECT_EQ(steps[1], 6);
}

TEST_F(MmrfEtSmartCharV8Test, ReadsThePhonesResultsOfTheRunsSegments) {
    // The phone's cal-data list also names the entry of the results it answers (type 5).
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    quorsim::dynamic::Append(&profile.lists[0][kDynamicQueryEtV8CalDataInfo],
                             MmrfEtV8CalDataInfo{5, truth_.getBitmap, truth_.getInfo});
    quorsim::dynamic::SetProfile(Id(), profile);
    const auto readBack = [this](CMmrfEtSmartCharV8& item) {
        Road(item);
        const std::vector<MmrfEtV8BwInfo> segments = item.TuningBwEntries();
        item.ClearEtResults();
        item.ReadEtResults(segments);
        EXPECT_EQ(item.GetEtCalDataCount(0), 3u);
        for (uint32_t k = 1; k < 6; ++k) {
            EXPECT_EQ(item.GetEtCalDataCount(k), 4u) << k;  // 1 + 2 + 1 blocks
        }
        // Route 0's 20 MHz segment: blocks 1 and 2 of the lists. The phone marks them
        // calibrated and moves the Tx compensation by its gain of the block (0.25 and
        // -0.5 dB, 1/32 dB codes) from what it was sent.
        const auto held = etdpd::HeldEtV8(Id(), 1, 0, 20000);
        ASSERT_TRUE(held.has_value());
        const int16_t moved[2] = {8, -16};
        for (size_t b = 0; b < 2; ++b) {
            const std::vector<uint8_t>& control = item.GetEtCalDataRecord(2, 1 + b);
            EXPECT_EQ(control[12], 1);
            int16_t sent = 0;
            int16_t got = 0;
            std::memcpy(&sent, held->kinds[4][b].data() + 12, 2);
            std::memcpy(&got, item.GetEtCalDataRecord(4, 1 + b).data() + 12, 2);
            EXPECT_EQ(got, sent + moved[b]) << b;
        }
    };
    ASSERT_EQ(Try(readBack), 0) << detail_;
    EXPECT_EQ(mmrf_testing::LinesWith("num_of_bw: 3, currPduSize:"), 2u);  // sent, then read
    // Each segment (1, 2 and 1 blocks) that joins the unit logs the count and size so far:
    // sent with parts 0 to 5 (12 + 3,587 bytes a block), read with parts 1 to 5 (3,587).
    for (const char* line :
         {"num_of_bw: 1, currPduSize: 3599", "num_of_bw: 2, currPduSize: 10785",
          "num_of_bw: 3, currPduSize: 14384", "num_of_bw: 1, currPduSize: 3587",
          "num_of_bw: 2, currPduSize: 10761", "num_of_bw: 3, currPduSize: 14348"}) {
        EXPECT_EQ(mmrf_testing::LinesWith(line), 1u) << line;
    }

    // A phone answering another count, or another status, fails the read.
    etdpd::EtV8Knobs knobs;
    knobs.getCountOffset = -1;
    etdpd::SetEtV8Knobs(Id(), knobs);
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Try(readBack), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("confirm of num_of_bw(2) doesn't match request "
                                      "num_of_bw(3)"),
              1u);
    knobs = etdpd::EtV8Knobs();
    knobs.getStatus = "ok";
    etdpd::SetEtV8Knobs(Id(), knobs);
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Try(readBack), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_GetEt_V8_r() with error. status_msg: ok"), 1u);
}

TEST_F(MmrfEtSmartCharV8Test, WritesTheGcAndDetroughOfEverySegmentAndSavesTheFile) {
    // Route 0's 20 MHz segment (two blocks) holds 1.99 dB of GC at LUT 0 subband 0 of block 0
    // (code 31: 1.9375 dB) and the largest de-trough code (2047.5 dB) at LUT 2 subband 7 of
    // block 1.
    const std::string gc = "1.99,-1,-0.5,0,0.5,1,1.5,2,-1.5,-1,-0.5,0,0.5,1,1.5,2";
    const std::string detrough = "1.03125,1,2,3,4,5,6,7,1.03125,1,2,3,4,5,6,2047.5";
    UseSections(
        {{"LTE BAND1 CID0 BW1 ET", {{"LUT0_GainComp_dB", gc}, {"LUT2_Detrough_dB", detrough}}}});
    ASSERT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
                  item.WriteGcAndDetrough(1);
              }),
              0)
        << detail_;
    TIniFile saved(folder_.File("initial.ini").c_str());
    ASSERT_EQ(saved.EnsureLoaded(), E_INI_FILE_OK);
    const auto read = [&](const char* section, const char* key) {
        return saved.ReadString(section, key, "");
    };
    const std::string block = "-1.50000,-1.00000,-0.50000,0.00000,0.50000,1.00000,1.50000,2.00000";
    EXPECT_EQ(read("LTE BAND1 CID0 BW1 ET", "LUT0_GainComp_dB"),
              "1.93750,-1.00000,-0.50000,0.00000,0.50000,1.00000,1.50000,2.00000," + block);
    EXPECT_EQ(read("LTE BAND1 CID0 BW1 ET", "LUT2_Detrough_dB"),
              "1.03125,1.00000,2.00000,3.00000,4.00000,5.00000,6.00000,7.00000,"
              "1.03125,1.00000,2.00000,3.00000,4.00000,5.00000,6.00000,2047.50000");
    // Every segment of the band is written, the one-block ones with their one block.
    EXPECT_EQ(read("LTE BAND1 CID0 BW0 ET", "LUT1_GainComp_dB"), block);
    EXPECT_EQ(read("LTE BAND1 CID3 BW1 ET", "LUT2_GainComp_dB"), block);
    EXPECT_EQ(mmrf_testing::LinesWith("Write GC and detrough: [LTE BAND1 CID3 BW1 ET]"), 1u);
    // Another band's section keeps its text.
    EXPECT_EQ(read("LTE BAND3 CID0 BW0 ET", "LUT0_GainComp_dB"), "-1.5,-1,-0.5,0,0.5,1,1.5,2");
}

TEST_F(MmrfEtSmartCharV8Test, TheRunsDataRecordsAreThoseOfItsSegments) {
    ASSERT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
                  item.PrepareTuningBwList(1);
                  // The 10 MHz case sits on route 0's 20 MHz segment of two blocks only.
                  ASSERT_EQ(item.TuningBwList().size(), 1u);
                  EXPECT_EQ(item.TuningBwList()[0].routeIndex, 0u);
                  EXPECT_EQ(item.TuningBwList()[0].segmentIndex, 1u);
                  EXPECT_EQ(item.GetEtCalDataCount(0), 1u);
                  EXPECT_EQ(item.GetEtCalDataCount(2), 2u);
                  EXPECT_EQ(item.GetEtCalDataCount(6), 0u);
                  EXPECT_EQ(item.GetEtCalDataRecord(2, 1).size(), 1280u);
                  item.GetEtCalDataRecord(6, 0);
              }),
              3000);
    EXPECT_EQ(mmrf_testing::LinesWith("invalid ET cal data bitmap index(6)"), 1u);
}

TEST_F(MmrfEtSmartCharV8Test, SendsABandBeyondOneUnitInUnitsOfWholeSegments) {
    // Band 7: five routes of one four-block segment, 14,360 bytes each; four fill a unit.
    for (uint16_t r = 10; r < 15; ++r) {
        truth_.routes.push_back({etdpd::EtRat::kLte, 7, r, {{4, 20000, true}}, {0.0}});
    }
    UsePhone();
    std::string cfg = std::string(kGeneral) + KpiCommon() + kTestCase;
    cfg.replace(cfg.find("LTE_BAND = 1,3"), 14, "LTE_BAND = 1,3,7");
    cfg.replace(cfg.find("BW0_ETK_ROUTE = 0"), 17, "BW0_ETK_ROUTE = 0,10,11,12,13,14");
    UseCfg(cfg);
    std::string ini;
    for (const Seg& seg : kKept) {
        ini += Section(seg.section, FullSection({}, seg.blocks));
    }
    for (int r = 10; r < 15; ++r) {
        ini += Section("LTE BAND7 CID" + std::to_string(r) + " BW0 ET", FullSection({}, 4));
    }
    UseIni(ini);
    items_ = EtSmartTuningItems{};
    ASSERT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
                  ASSERT_EQ(item.BandTable().at(2).band, 7);
                  // The final group delay: every segment of the band takes part.
                  item.StartEtTuning(et_smart_v8::kStageFinalDelay, 2, 0, 1);
              }),
              0)
        << detail_;
    const auto exchanges = etdpd::EtV8Exchanges(Id());
    ASSERT_EQ(exchanges.size(), 3u);
    EXPECT_EQ(exchanges[2].kind, 'C');
    EXPECT_EQ(exchanges[0].count, 4u);
    EXPECT_EQ(exchanges[0].last, 0u);
    EXPECT_EQ(exchanges[0].bytes, 4 * 14360u);
    EXPECT_EQ(exchanges[1].count, 1u);
    EXPECT_EQ(exchanges[1].last, 1u);
    for (uint16_t r = 10; r < 15; ++r) {
        EXPECT_TRUE(etdpd::HeldEtV8(Id(), 7, r, 20000).has_value()) << r;
    }
}

TEST_F(MmrfEtSmartCharV8Test, SendsNothingForMissingRecordsOrAnotherBand) {
    // Without the initial values the selected types have no records: the unit is refused
    // before anything is sent, rather than sent with the places of an earlier one.
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.SelectCalData(0);
                  item.StartEtTuning(et_smart_v8::kStageGc, 1, 0, 6);
              }),
              4003);
    EXPECT_EQ(Sent("QUOR_MMRf_SetEt_V8_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtCandidate_V8_r"), 0u);
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
                  item.TransferEtCalibrationData(2);  // two bands only
              }),
              3000);
    EXPECT_EQ(Sent("QUOR_MMRf_SetEt_V8_r"), 0u);
}

TEST_F(MmrfEtSmartCharV8Test, APhoneRefusalOfTheDataTheCandidateOrTheStartFailsTheStep) {
    etdpd::EtV8Knobs knobs;
    knobs.setStatus = "ok";  // not "OK"
    etdpd::SetEtV8Knobs(Id(), knobs);
    EXPECT_EQ(Try(&Road), 4003);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_SetEt_V8_r() with error. status_msg: ok"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtFacCal_V8_r"), 0u);

    knobs = etdpd::EtV8Knobs();
    knobs.startStatus = "BW_NOT_SET";
    knobs.startErrNum = 75;
    etdpd::SetEtV8Knobs(Id(), knobs);
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Try(&Road), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "ET start command, status_msg: MMET_TEST_ET_CAL_BW_NOT_SET, err_num: 75"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("ET calibration log:"), 60u);

    // The candidate refused, or its command failing: no run starts.
    etdpd::SetEtV8Knobs(Id(), etdpd::EtV8Knobs());
    etdpd::EtV8SmartKnobs smart;
    smart.candidateStatus = "ok";
    etdpd::SetEtV8SmartKnobs(Id(), smart);
    mmrf_testing::g_lines.clear();
    quorsim::journal::Clear();
    const unsigned taken = etdpd::EtV8CandidatesTaken(Id());  // the 75-error run's
    EXPECT_EQ(Try(&Road), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("Set GC status: ok"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtFacCal_V8_r"), 0u);
    EXPECT_EQ(etdpd::EtV8CandidatesTaken(Id()), taken);

    etdpd::SetEtV8SmartKnobs(Id(), etdpd::EtV8SmartKnobs());
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_SetEtCandidate_V8_r";
    spec.result = -7;
    quorsim::failures::Inject(spec);
    mmrf_testing::g_lines.clear();
    quorsim::journal::Clear();
    EXPECT_EQ(Try(&Road), 4001);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_SetEtCandidate_V8_r(-7)"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtFacCal_V8_r"), 0u);
    quorsim::failures::Clear();

    // The calibration start refused: 4001, its line with a blank before the code.
    spec.function = "QUOR_MMRf_StartEtFacCal_V8_r";
    quorsim::failures::Inject(spec);
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Try(&Road), 4001);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_StartEtFacCal_V8_r (-7) "), 1u);
    quorsim::failures::Clear();
}

TEST_F(MmrfEtSmartCharV8Test, PresetsTheInstrumentAndSwitchesTheBandsPorts) {
    // Car kit 0 of each band: Tx on instrument port 1, Rx on port 2; band 1's Tx loss table
    // (100 kHz) is what the instrument must compensate once the ports are switched.
    for (const auto& [rat, band] :
         {std::pair{quorsim::SimRat::kLte, 1}, std::pair{quorsim::SimRat::kNr, 78}}) {
        quorsim::ports::SetPort(rat, band, 0, RF_PORT_TYPE_TX, 1);
        quorsim::ports::SetPort(rat, band, 0, RF_PORT_TYPE_RX, 2);
    }
    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, 1, 0, quorsim::ports::kEveryCarkit,
                                {{17000, 4.6}, {22000, 4.6}});
    quorsim::journal::Clear();
    ASSERT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.LTEPresettingInstrument(0, 1, 10, 1);
                  EXPECT_EQ(item.RxSyncRoute(), 0);
                  EXPECT_EQ(item.TxCarkit(), 0);
              }),
              0)
        << detail_;
    std::vector<std::string> presets;
    for (const auto& call : quorsim::journal::EntriesOf(Id())) {
        if (call.function == "VANTIX_LTE_ET_TUNING_V7_PreSetting_r") {
            presets.push_back(call.fields);
        }
    }
    // The band, the two-carrier flag; the bandwidth is not the LTE form's.
    EXPECT_EQ(presets, std::vector<std::string>{"band=1 bandwidth=0 cca=1 enable=1"});
    for (int direction : {0, 1}) {
        const auto applied = quorsim::ports::Applied(Id(), quorsim::SimRat::kLte, direction);
        ASSERT_TRUE(applied.has_value()) << direction;
        EXPECT_EQ(applied->band, 1);
        EXPECT_EQ(applied->carkits, std::vector<int>{0});
    }
    EXPECT_DOUBLE_EQ(quorsim::rf::ConfiguredLossDb(Id(), quorsim::SimRat::kLte, 0, 19500), 4.6);

    // The NR form: both directions, the bandwidths and "Test_Average_Count" (1 by default).
    auto nr = std::make_unique<CMmrfEtSmartCharV8>(Handle(), id_, CMmrfEtDpdCommonV8::kRatNr);
    quorsim::journal::Clear();
    nr->NRPresettingInstrument(0, 78, 100, 40);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_NR_ET_Tuning_PreSetting_r", Id()), 1u);
    for (const auto& call : quorsim::journal::EntriesOf(Id())) {
        if (call.function == "VANTIX_NR_ET_Tuning_PreSetting_r") {
            EXPECT_EQ(call.fields, "tx=1 rx=1 ulBw=100 dlBw=40 average=1");
        }
    }
    const auto nrTx = quorsim::ports::Applied(Id(), quorsim::SimRat::kNr, 0);
    ASSERT_TRUE(nrTx.has_value());
    EXPECT_EQ(nrTx->band, 78);
}

TEST_F(MmrfEtSmartCharV8Test, ConvertsUnitsAndComputesTheMpr) {
    auto item = Item();
    EXPECT_EQ(item->LteBandwidthToIndex(1.4), 0);
    EXPECT_EQ(item->LteBandwidthToIndex(20.0), 5);
    EXPECT_EQ(item->LteBandwidthToIndex(7.0), 2);
    EXPECT_EQ(mmrf_testing::LinesWith("LTE Invalid Bandwidth(MHz) (7.000000)"), 1u);
    EXPECT_EQ(item->NrBandwidthToIndex(100.0), 11);
    EXPECT_EQ(item->NrBandwidthToIndex(35.0), 0);
    EXPECT_EQ(item->GetModulationOrder(2), 64u);
    EXPECT_EQ(item->GetModulationOrder(7), 4u);
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& i) { i.ScsToIndex(45); }), 3000);

    et_smart_v8::EtTestCase lte;
    lte.base.ulBandwidth[0] = 10.0;
    lte.base.subCases.assign(8, SmartCharSubCase{});
    const struct {
        uint8_t mode;
        uint16_t rbs;
        double mpr;
    } lteCases[] = {{0, 12, 0.0}, {0, 13, 1.0}, {1, 12, 1.0}, {2, 13, 3.0}, {3, 1, 5.0}};
    for (const auto& c : lteCases) {
        lte.base.subCases[0].mcsMode = c.mode;
        lte.base.subCases[0].rbLength[0] = c.rbs;
        EXPECT_DOUBLE_EQ(item->CalculateMpr(lte, 0, 23.0), c.mpr) << int(c.mode) << " " << c.rbs;
    }

    uint32_t waveform = 9;
    uint32_t modulation = 9;
    item->GetWaveformAndModulation(3, &waveform, &modulation);
    EXPECT_EQ(waveform, 1u);
    EXPECT_EQ(modulation, 4u);  // LTE 256QAM
    item->GetWaveformAndModulation(5, &waveform, &modulation);
    EXPECT_EQ(modulation, 1u);

    auto nr = std::make_unique<CMmrfEtSmartCharV8>(Handle(), id_, CMmrfEtDpdCommonV8::kRatNr);
    const uint32_t nrTypes[10][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 2},
                                     {1, 3}, {0, 3}, {1, 4}, {0, 4}, {1, 1}};
    for (uint8_t mode = 0; mode < 10; ++mode) {
        nr->GetWaveformAndModulation(mode, &waveform, &modulation);
        EXPECT_EQ(waveform, nrTypes[mode][0]) << int(mode);
        EXPECT_EQ(modulation, nrTypes[mode][1]) << int(mode);
    }
    EXPECT_EQ(nr->GetModulationOrder(7), 7u);
    et_smart_v8::EtTestCase n78;
    n78.base.band = 78;
    n78.base.ulScs = 30;
    n78.base.ulBandwidth[0] = 100.0;
    n78.base.subCases.assign(8, SmartCharSubCase{});
    n78.base.subCases[0].mcsMode = 2;
    const struct {
        uint16_t length;
        uint16_t offset;
        double power;
        double mpr;
    } nrCases[] = {{50, 100, 26.0, 0.0}, {2, 0, 26.0, 3.5}, {2, 0, 23.0, 1.0}, {150, 0, 26.0, 1.0}};
    for (const auto& c : nrCases) {
        n78.base.subCases[0].rbLength[0] = c.length;
        n78.base.subCases[0].rbOffset = c.offset;
        EXPECT_DOUBLE_EQ(nr->CalculateMpr(n78, 0, c.power), c.mpr) << c.length << " " << c.offset;
    }
}

TEST_F(MmrfEtSmartCharV8Test, APhoneThatNeverAnswersItsRouteQueriesFailsTheConfiguration) {
    const auto never = [](const char* call) {
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.times = 0;
        quorsim::failures::Inject(spec);
    };
    // The ET route and cal-data lists.
    never("QUOR_MMRf_EN_Dynamic_Query_V8_DQ_cnt_r");
    never("QUOR_MMRf_EN_QueryEtDpd_V8_DQ_cnt_r");
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) { item.ParseCalibrationConfig(); }), 1002);
    EXPECT_EQ(mmrf_testing::LinesWith("Get ET route info failed"), 1u);
    // The Tx route list alone (the ET lists come with the ET query): 1002 without a line.
    quorsim::failures::Clear();
    mmrf_testing::g_lines.clear();
    never("QUOR_MMRf_EN_Dynamic_Query_V8_DQ_cnt_r");
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) { item.ParseCalibrationConfig(); }), 1002);
    EXPECT_EQ(detail_, "E_EN_QUERY_V8_TX_ROUTE_INFO");
    EXPECT_EQ(mmrf_testing::LinesWith("Get ET route info failed"), 0u);
    quorsim::failures::Clear();
}

TEST_F(MmrfEtSmartCharV8Test, EveryFailingCallFailsTheSteps) {
    ExpectEachCallFailsTheRun(
        [this] {
            StoreTpwo();
            return Try(&Road) == 0 ? 0u : 1u;
        },
        [this] { return detail_.empty() ? 0 : 1; }, 3, {},
        // A failed load of the dynamic configuration is loaded again by the next query that
        // needs it; a phone that never answers is the next test's.
        {"QUOR_MMRf_EN_SetTPWO_r", "QUOR_MMRf_EN_Dynamic_Query_V8_DQ_cnt_r",
         "QUOR_MMRf_EN_Dynamic_Query_V8_DQ_data_r", "QUOR_MMRf_EN_QueryEtDpd_V8_DQ_cnt_r",
         "QUOR_MMRf_EN_QueryEtDpd_V8_DQ_data_r"});
}

// ---- the smart-characterisation database ----

// Band 1's test case 1 (route 0's 20 MHz segment): "max" (the segment's 23.0 dBm) and 10 dBm,
// RB 12, MCS 16 and 64, with Tx measurements; its 15 dBm sub-case asks none and takes no
// blank: two conditions. Their LUT on the phone: 0 below 10 dBm, 1 up to 20, 2 above.
struct BlankTruth {
    int16_t prf;
    uint8_t lut;
};
const BlankTruth kBand1Blanks[] = {{23 * 32, 2}, {10 * 32, 1}};

TEST_F(MmrfEtSmartCharV8Test, QueriesTheDatabaseThenRunsTheEtmCandidateOnTheSegmentsWithMore) {
    quorsim::journal::Clear();
    ASSERT_EQ(Try([this](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
                  item.QuerySmartCharDb(1);
                  const auto& blanks = item.BlankList();
                  ASSERT_EQ(blanks.size(), 2u);
                  for (size_t n = 0; n < 2; ++n) {
                      const EtV8ScGroup& g = blanks[n];
                      EXPECT_EQ(g.etmCandidateNum, etdpd::kEtmCandidates) << n;
                      EXPECT_EQ(g.paCandidateNum, etdpd::kBiasCandidates) << n;
                      EXPECT_EQ(g.checkPower, kBand1Blanks[n].prf) << n;
                      EXPECT_EQ(g.lutIdx, kBand1Blanks[n].lut) << n;
                      EXPECT_EQ(g.etmGearIdx, kBand1Blanks[n].lut) << n;
                      EXPECT_EQ(g.gcSubbandIdx, static_cast<uint8_t>(n % 8)) << n;
                      EXPECT_EQ(g.etmGroupIdx, etdpd::EtV8Group(0, kBand1Blanks[n].lut)) << n;
                      EXPECT_EQ(g.etmValid, 1);
                      EXPECT_EQ(g.paValid, 0);  // no PA-bias search asked
                      EXPECT_EQ(g.gcValid, 1);
                  }
                  const auto& ref = Bw(item, 1, 0, 1).testCases.at(0);
                  EXPECT_EQ(ref.blankIndex[0], 0);
                  EXPECT_EQ(ref.blankIndex[1], 1);
                  // Only the segment with test cases has candidates.
                  EXPECT_EQ(Bw(item, 1, 0, 1).etmCandidates, etdpd::kEtmCandidates);
                  EXPECT_EQ(Bw(item, 1, 0, 1).paCandidates, etdpd::kBiasCandidates);
                  EXPECT_EQ(Bw(item, 1, 0, 0).etmCandidates, 0);
                  EXPECT_EQ(Bw(item, 1, 1, 0).etmCandidates, 0);
                  item.SetStage(et_smart_v8::kStageEtm);
                  item.StartEtTuning(et_smart_v8::kStageEtm, 1, 1, 5);
              }),
              0)
        << detail_;
    bool asked = false;
    for (const auto& call : quorsim::journal::EntriesOf(Id())) {
        if (call.function == "QUOR_MMRf_EnQueryEtSmartCharDb_V8_2_r") {
            EXPECT_EQ(call.fields, "timeout=10000 rat=0 blanks=2 flags=1/0/1");
            asked = true;
        }
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(mmrf_testing::LinesWith("==== BAND1 Blank Input blank_query_num = 2 ===="), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("@blank"), 0u);
    // Candidate 1 of 5: route 0's 20 MHz segment alone has more than one ETM candidate.
    const std::vector<std::string> order = RunOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].rfind("QUOR_MMRf_SetEt_V8_r", 0), 0u);
    EXPECT_EQ(order[1], "QUOR_MMRf_SetEtCandidate_V8_r timeout=10000 rat=16 bitmap=0x25 bws=1");
    EXPECT_EQ(order[2], "QUOR_MMRf_StartEtFacCal_V8_r timeout=30000 rat=16 type=2 check=3 bws=1");
    const auto candidate = etdpd::HeldEtV8Candidate(Id());
    ASSERT_TRUE(candidate.has_value());
    ASSERT_EQ(candidate->entries.size(), 1u);
    EXPECT_EQ(candidate->entries[0].compRoute, 0);
    EXPECT_EQ(candidate->entries[0].bwBoundaryKhz, 20000u);
    EXPECT_EQ(candidate->etmCandidates, std::vector<uint16_t>{1});
}

TEST_F(MmrfEtSmartCharV8Test, TheFirstDatabaseFormAnswersTheSameGroupsWithoutCheckPower) {
    // Without the V8_2 bit of the ET word the item asks the first form.
    Phone().lte.capability.calibrationItems[62] = (1u << 2) | (1u << 5);
    quorsim::journal::Clear();
    ASSERT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
                  ASSERT_FALSE(item.UsesDbV8_2());
                  item.QuerySmartCharDb(1);
                  ASSERT_EQ(item.BlankList().size(), 2u);
                  for (size_t n = 0; n < 2; ++n) {
                      EXPECT_EQ(item.BlankList()[n].lutIdx, kBand1Blanks[n].lut);
                      EXPECT_EQ(item.BlankList()[n].checkPower, 0);
                      EXPECT_EQ(item.BlankList()[n].etmGearIdx, 0);
                  }
                  EXPECT_EQ(item.BandTable()[1].routes[0].bws[1].etmCandidates,
                            etdpd::kEtmCandidates);
              }),
              0)
        << detail_;
    size_t firstForm = 0;
    for (const auto& call : quorsim::journal::EntriesOf(Id())) {
        firstForm += call.function == "QUOR_MMRf_EnQueryEtSmartCharDb_V8_r" ? 1 : 0;
        EXPECT_NE(call.function, "QUOR_MMRf_EnQueryEtSmartCharDb_V8_2_r");
    }
    EXPECT_EQ(firstForm, 1u);
}

TEST_F(MmrfEtSmartCharV8Test, TheDatabasesRefusalsFailTheQuery) {
    struct Row {
        const char* what;
        std::function<void(etdpd::Knobs&)> knob;
        const char* line;
    };
    const std::vector<Row> rows = {
        {"error messages", [](etdpd::Knobs& k) { k.smartCharEtmErrors = 2; },
         "etm_err_msg[1]: ETM_DB_ERROR 1"},
        {"GC error", [](etdpd::Knobs& k) { k.smartCharGcErrors = 1; },
         "etm_err_cnt != 0 or pa_err_cnt != 0 or gc_err_cnt != 0"},
        {"invalid blank", [](etdpd::Knobs& k) { k.smartCharInvalidBlank = 1; },
         "@blank(1) => test case is invalid reported by target, please check cfg file"},
        {"invalid APT blank",
         [](etdpd::Knobs& k) {
             k.smartCharInvalidBlank = 1;
             k.smartCharAptBlank = 1;
         },
         "@blank(1) => the prf(10.0) will be in APT mode"},
        {"LUT", [](etdpd::Knobs& k) { k.smartCharBadIndex = 1; },
         "@blank(0) => lut_idx(3) or gc_subband_idx(0) or gc_blk_idx(0) value is invalid"},
        {"sub-band", [](etdpd::Knobs& k) { k.smartCharBadIndex = 2; },
         "@blank(0) => lut_idx(2) or gc_subband_idx(8) or gc_blk_idx(0) value is invalid"},
        {"block", [](etdpd::Knobs& k) { k.smartCharBadIndex = 3; },
         "@blank(0) => lut_idx(2) or gc_subband_idx(0) or gc_blk_idx(4) value is invalid"},
    };
    for (const Row& row : rows) {
        etdpd::Knobs knobs;
        row.knob(knobs);
        etdpd::SetKnobs(Id(), knobs);
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                      item.ParseCalibrationConfig();
                      item.PopulateInitialValues();
                      item.QuerySmartCharDb(1);
                  }),
                  4005)
            << row.what;
        EXPECT_EQ(mmrf_testing::LinesWith(row.line), 1u) << row.what;
    }
}

// The register columns of the report lines from the phone's rule: route 3's ETM gear 1 and
// route 0's PA LUT 1; a candidate past its set, or a group the phone has none of, prints NA.
void CheckRegisterColumns(const CMmrfEtSmartCharV8& item) {
    const auto columns = [](const std::vector<unsigned>& values) {
        std::string text;
        for (unsigned v : values) {
            char one[16];
            std::snprintf(one, sizeof one, "0x%X,", v);
            text += one;
        }
        return text;
    };
    std::vector<unsigned> etm;
    std::vector<unsigned> pa;
    for (int k = 0; k < 5; ++k) {
        etm.push_back(etdpd::EtV8EtmRegister(3, k));
        pa.push_back(etdpd::EtV8PaRegister(0, 1, k));
    }
    for (int k = 0; k < 5; ++k) {
        etm.push_back(etdpd::EtV8EtmWord(1, 2, k));
        pa.push_back(etdpd::EtV8PaWord(0, 5, 1, k));
    }
    char text[256];
    ASSERT_GT(item.FormatEtmCandidateRegisters(etdpd::EtV8Group(3, 1), 2, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), columns(etm));
    // The PA group names its LUT in bits 8 to 15 (LUT 1 here), its data index in bits 16 to 23.
    ASSERT_GT(item.FormatPaCandidateRegisters(etdpd::EtV8Group(0, 1u << 8), 5, text, sizeof text),
              0);
    EXPECT_EQ(std::string(text), columns(pa));
    const std::string na = "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,";
    item.FormatEtmCandidateRegisters(etdpd::EtV8Group(3, 1), etdpd::kEtmCandidates, text,
                                     sizeof text);
    EXPECT_EQ(std::string(text), na);
    item.FormatEtmCandidateRegisters(etdpd::EtV8Group(9, 0), 0, text, sizeof text);
    EXPECT_EQ(std::string(text), na);
    item.FormatPaCandidateRegisters(etdpd::EtV8Group(0, 3u << 8), 0, text, sizeof text);  // LUT 3
    EXPECT_EQ(std::string(text), na);
    // A 1 in the low byte names no LUT: the group's LUT 0 is printed.
    std::vector<unsigned> lut0;
    for (int k = 0; k < 5; ++k) {
        lut0.push_back(etdpd::EtV8PaRegister(0, 0, k));
    }
    for (int k = 0; k < 5; ++k) {
        lut0.push_back(etdpd::EtV8PaWord(0, 5, 0, k));
    }
    ASSERT_GT(item.FormatPaCandidateRegisters(etdpd::EtV8Group(0, 1), 5, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), columns(lut0));
    EXPECT_EQ(item.FormatEtmCandidateRegisters(etdpd::EtV8Group(3, 1), 2, text, 20), -1);
    EXPECT_EQ(std::string(text), "");
    // The setting pair of a blank: its ETM, PA or GC group and sub-group.
    uint32_t first = 1;
    uint32_t second = 1;
    item.GetStageSettingPair(et_smart_v8::kStageEtm, 0, &first, &second);
    EXPECT_EQ(first, etdpd::EtV8Group(0, kBand1Blanks[0].lut));
    EXPECT_EQ(second, uint32_t{kBand1Blanks[0].lut});
    item.GetStageSettingPair(et_smart_v8::kStagePaBias, 1, &first, &second);
    EXPECT_EQ(first, etdpd::EtV8Group(0, 0));
    EXPECT_EQ(second, uint32_t{kBand1Blanks[1].lut});
    item.GetStageSettingPair(et_smart_v8::kStageInitialDelay, 0, &first, &second);
    EXPECT_EQ(first + second, 0u);
    item.GetStageSettingPair(et_smart_v8::kStageGc, 2, &first, &second);
    EXPECT_EQ(first + second, 0u);
}

TEST_F(MmrfEtSmartCharV8Test, WritesTheCandidateSetsAndRegistersOfTheBandsRoutes) {
    items_.paBiasSearch = true;
    const std::wstring folder = Utf8ToWide(folder_.Path());
    S_START_CONFIG start{};
    start.resultFolder = folder.c_str();
    handle_->StartConfig().Assign(start);
    ASSERT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
                  item.QuerySmartCharDb(1);
                  item.QueryCandidateDb(1);
                  // Band 1's routes 0 and 3: three ETM gears each, one PA set each.
                  EXPECT_EQ(item.EtmResultCount(), 6);
                  EXPECT_EQ(item.PaResultCount(), 2);
                  CheckRegisterColumns(item);
              }),
              0)
        << detail_;
    std::ifstream in(folder_.File("ETM_PA_candidate_LTE_band_1.csv"));
    ASSERT_TRUE(in.good());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // The expected file, from the phone's routes and its register rule.
    std::vector<std::string> want = {"etm_block_idx, etm_gear_idx, etm_candidate_num"};
    for (int route : {0, 3}) {
        for (int gear = 0; gear < 3; ++gear) {
            want.push_back(std::to_string(route) + ", " + std::to_string(gear) + ", " +
                           std::to_string(etdpd::kEtmCandidates));
        }
    }
    want.push_back("");
    want.push_back("pa_block_idx, pa_data_idx, pa_candidate_num");
    for (int route : {0, 3}) {
        want.push_back(std::to_string(route) + ", 0, " + std::to_string(etdpd::kBiasCandidates));
    }
    want.push_back("");
    const auto hex = [](unsigned v) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", v);
        return std::string(text);
    };
    const auto row = [&](const std::string& head, const std::vector<unsigned>& values) {
        std::string line = head;
        for (size_t i = 0; i < values.size(); ++i) {
            line += (i == 0 ? "" : ", ") + hex(values[i]);
        }
        return line;
    };
    for (uint16_t route : {0, 3}) {
        for (uint16_t gear = 0; gear < 3; ++gear) {
            want.push_back("etm_block_idx: " + std::to_string(route) +
                           ", etm_gear_idx: " + std::to_string(gear) +
                           ", etm_candidate_idx, etm_addr[0], etm_addr[1], etm_addr[2], "
                           "etm_addr[3], etm_addr[4]");
            std::vector<unsigned> addr;
            for (int k = 0; k < 5; ++k) {
                addr.push_back(etdpd::EtV8EtmRegister(route, k));
            }
            want.push_back(row(",,, ", addr));
            want.push_back(",,, etm_cw[0], etm_cw[1], etm_cw[2], etm_cw[3], etm_cw[4]");
            for (int c = 0; c < etdpd::kEtmCandidates; ++c) {
                std::vector<unsigned> words;
                for (int k = 0; k < 5; ++k) {
                    words.push_back(etdpd::EtV8EtmWord(gear, c, k));
                }
                want.push_back(row(",, " + std::to_string(c) + ", ", words));
            }
            want.push_back("");
        }
    }
    for (uint16_t route : {0, 3}) {
        want.push_back("pa_block_idx: " + std::to_string(route) +
                       ", pa_data_idx: 0, pa_candidate_idx, lutIdx, pa_addr[0], pa_addr[1], "
                       "pa_addr[2], pa_addr[3], pa_addr[4]");
        for (int l = 0; l < 3; ++l) {
            std::vector<unsigned> addr;
            for (int k = 0; k < 5; ++k) {
                addr.push_back(etdpd::EtV8PaRegister(route, l, k));
            }
            want.push_back(row(",,, " + std::to_string(l) + ", ", addr));
        }
        want.push_back(",,,, pa_cw[0], pa_cw[1], pa_cw[2], pa_cw[3], pa_cw[4]");
        for (int c = 0; c < etdpd::kBiasCandidates; ++c) {
            for (int l = 0; l < 3; ++l) {
                std::vector<unsigned> words;
                for (int k = 0; k < 5; ++k) {
                    words.push_back(etdpd::EtV8PaWord(0, c, l, k));
                }
                want.push_back(
                    row(",, " + std::to_string(c) + ", " + std::to_string(l) + ", ", words));
            }
        }
        want.push_back("");
    }
    EXPECT_EQ(lines, want);
}

TEST_F(MmrfEtSmartCharV8Test, CandidateRegistersBeyondTheTablesAreRefusedOrCut) {
    const std::wstring folder = Utf8ToWide(folder_.Path());
    S_START_CONFIG start{};
    start.resultFolder = folder.c_str();
    handle_->StartConfig().Assign(start);
    const auto query = [](CMmrfEtSmartCharV8& item) {
        item.ParseCalibrationConfig();
        item.PopulateInitialValues();
        item.QueryCandidateDb(1);
    };
    etdpd::CandidateRegisterKnobs past;
    past.indexPastTable = true;
    etdpd::SetCandidateRegisterKnobs(Id(), past);
    EXPECT_EQ(Try(query), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("etm_block_idx: 0, etm_gear_idx: 0 ==> start_idx(4000), "
                                      "end_idx(4002) exceed size(4000)"),
              1u);
    // More set results than the buffer holds: the count is cut to its 420.
    etdpd::CandidateRegisterKnobs many;
    many.resultCount = 421;
    etdpd::SetCandidateRegisterKnobs(Id(), many);
    EXPECT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
                  item.QueryCandidateDb(1);
                  EXPECT_EQ(item.EtmResultCount(), 420);
              }),
              0)
        << detail_;
    EXPECT_EQ(mmrf_testing::LinesWith("ETM result count(421) exceeds 420"), 1u);
    // No folder to write the file into.
    S_START_CONFIG nowhere{};
    const std::wstring missing = Utf8ToWide(folder_.File("absent/deeper"));
    nowhere.resultFolder = missing.c_str();
    handle_->StartConfig().Assign(nowhere);
    etdpd::SetCandidateRegisterKnobs(Id(), {});
    EXPECT_EQ(Try(query), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("Create ETM_PA_candidate file failed"), 1u);
}

TEST_F(MmrfEtSmartCharV8Test, TheQueryFlagsFollowBothRatsTheResultQueriesOnlyItsOwn) {
    // Only the NR item's ETM bias and PA bias searches are on.
    items_.etmBiasSearch = false;
    items_.gcSearch = true;
    items_.otherEtmBiasSearch = true;
    items_.otherPaBiasSearch = true;
    const std::wstring folder = Utf8ToWide(folder_.Path());
    S_START_CONFIG start{};
    start.resultFolder = folder.c_str();
    handle_->StartConfig().Assign(start);
    quorsim::journal::Clear();
    ASSERT_EQ(Try([](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
                  item.QuerySmartCharDb(1);
                  item.QueryCandidateDb(1);
                  EXPECT_EQ(item.EtmResultCount(), 0);
                  EXPECT_EQ(item.EtmResults(), nullptr);
                  EXPECT_EQ(item.PaResults(), nullptr);
              }),
              0)
        << detail_;
    std::vector<std::string> asked;
    for (const auto& call : quorsim::journal::EntriesOf(Id())) {
        if (call.function.find("SmartCharDb") != std::string::npos ||
            call.function.find("EtCandidate") != std::string::npos) {
            asked.push_back(call.function + " " + call.fields);
        }
    }
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "QUOR_MMRf_EnQueryEtSmartCharDb_V8_2_r timeout=10000 rat=0 blanks=2 "
                         "flags=1/1/1",
                         "QUOR_MMRf_QueryEtCandidateSet_V8_r timeout=10000 lte=2 nr=0"}));
}

TEST_F(MmrfEtSmartCharV8Test, EveryFailingCallOfTheDatabaseRoadFailsIt) {
    items_.paBiasSearch = true;
    ExpectEachCallFailsTheRun(
        [this] {
            StoreTpwo();
            const std::wstring folder = Utf8ToWide(folder_.Path());
            S_START_CONFIG start{};
            start.resultFolder = folder.c_str();
            handle_->StartConfig().Assign(start);
            return Try([](CMmrfEtSmartCharV8& item) {
                       item.ParseCalibrationConfig();
                       item.PopulateInitialValues();
                       item.QuerySmartCharDb(1);
                       item.QueryCandidateDb(1);
                       item.SetStage(et_smart_v8::kStageEtm);
                       item.StartEtTuning(et_smart_v8::kStageEtm, 1, 1, 3);
                   }) == 0
                       ? 0u
                       : 1u;
        },
        [this] { return detail_.empty() ? 0 : 1; }, 3, {},
        {"QUOR_MMRf_EN_SetTPWO_r", "QUOR_MMRf_EN_Dynamic_Query_V8_DQ_cnt_r",
         "QUOR_MMRf_EN_Dynamic_Query_V8_DQ_data_r", "QUOR_MMRf_EN_QueryEtDpd_V8_DQ_cnt_r",
         "QUOR_MMRf_EN_QueryEtDpd_V8_DQ_data_r"});
}

// ---- the staged run ----

// The run's RF KPI test case on band 1 at the segment's maximum power (the database's check
// power), power, ACLR and the supply current judged.
const char kRunTestCase[] =
    "[LTE ET Lab Tool RF KPI Meas NSFT Test Case_1]\nBAND Indicator = BAND1\n"
    "Downlink Bandwidth(MHz) = 10\nDownlink Frequency(100KHz) = 21400\n"
    "Uplink Frequency(100KHz) = 19500\nUplink Power with Max Power(dBm) = max\n"
    "RB Length = 12\nRB offset = 0\nUplink MCS = 16\n"
    "Tx Power Test Bit Map = 1\nACLR Test Bit Map = 1\nCurrent Test Bit Map = 1\n";

// The log lines holding both texts.
size_t LinesWithBoth(const std::string& a, const std::string& b) {
    size_t count = 0;
    for (const std::string& line : mmrf_testing::g_lines) {
        count += line.find(a) != std::string::npos && line.find(b) != std::string::npos ? 1 : 0;
    }
    return count;
}

// The non-empty lines of a report section, up to the next section.
size_t SectionRows(const std::string& file, const std::string& section) {
    std::istringstream in(file);
    std::string line;
    bool inside = false;
    size_t rows = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            inside = line == section;
        } else if (inside && !line.empty()) {
            ++rows;
        }
    }
    return rows;
}

// ETM penalties (dB on the E-UTRA ACLR) of the bench's PA per ETM candidate: candidate 1 is
// best.
constexpr double kEtmPenalty[etdpd::kEtmCandidates] = {2.0, 0.0, 1.0};
class EtSmartV8RunTest : public MmrfEtSmartCharV8Test {
  protected:
    void SetUp() override {
        MmrfEtSmartCharV8Test::SetUp();
        // The phone holds its own copy of the LTE characterisation waveform (576,240 bytes),
        // which the run downloads first.
        etdpd::ExpectWaveform(Id(), 8, 0, CMmrfEtDpdCommonV8::kRatLte, 1, 576240);
        // The phone's ET cal-data table of a staged run: after its two entries, one entry per
        // stage (the databases' 0, the delays' 4 and 9, the tunings' 6 to 8), each the data
        // the phone takes.
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        auto& rows = profile.lists[0][kDynamicQueryEtV8CalDataInfo];
        for (uint32_t entry = 2; entry < 10; ++entry) {
            quorsim::dynamic::Append(&rows,
                                     MmrfEtV8CalDataInfo{0, truth_.setBitmap, truth_.setInfo});
        }
        quorsim::dynamic::SetProfile(Id(), profile);
        cal_ = folder_.WideFile("unit8.cal");
        results_ = Utf8ToWide(folder_.Path());
        S_START_CONFIG start{};
        start.calResultPath = cal_.c_str();
        start.resultFolder = results_.c_str();
        handle_->StartConfig().Assign(start);
        // The PA behind the phone's Tx test path 0 (its Tx route list maps no ET route to
        // another path) on band 1: the ACLR floor -45 dBc and the ETM candidates' penalties.
        etdpd::PhoneTruth pa;
        etdpd::RouteTruth route;
        route.rat = etdpd::EtRat::kLte;
        route.band = 1;
        route.compRoute = 0;
        std::copy(std::begin(kEtmPenalty), std::end(kEtmPenalty), route.etmPenaltyDb);
        // 150 mA quiescent, 200 mA at the 4.0 V supply, 1 mA per mW: 550 mA at 23 dBm.
        route.deltaAPerMw = 0.001;
        pa.routes.push_back(route);
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_PSU_START_RECORD psu{};
        psu.psuDeviceType = 1;
        ASSERT_EQ(platform::VANTIX_PSU_Common_Initialize_r(Id(), &psu, sizeof psu), 0);
        etdpd::SetTruth(Id(), pa);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_TX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_RX, 2);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, 1, 0, quorsim::ports::kEveryCarkit,
                                    {{17000, 1.0}, {22000, 1.0}});
        quorsim::rf::SetTrueLoss(Id(), 1, 0, {{17000, 1.0}, {22000, 1.0}});
        // Band 1 alone: the bench's PA truth knows its routes by number, not by band.
        // The GC trials of LUT 2 (the blank's): 1.0 dB and 0.5 dB steps, codes 16, 24, ..., 56.
        general_ = kGeneral;
        general_.replace(general_.find("LTE_BAND = 1,3"), 14, "LTE_BAND = 1");
        general_.replace(general_.find("GC_Trial_Number = 6\n"), 20,
                         "GC_Trial_Number = 6\nGC_LUT2_Comp_Route_Default_Initial = 1.0\n"
                         "GC_LUT2_Comp_Route_Default_Delta = 0.5\n");
        UseCfg(general_ + KpiCommon() + kRunTestCase);
    }
    void TearDown() override {
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        MmrfEtSmartCharV8Test::TearDown();
    }
    int32_t RunAll() {
        StoreTpwo();
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        return Try([](CMmrfEtSmartCharV8& item) {
            item.ParseCalibrationConfig();
            item.PopulateInitialValues();
            item.StartCalibration();
        });
    }
    std::string BandFile(int band) {
        std::ifstream in(folder_.File("unit8_LTE_band_" + std::to_string(band) + ".csv"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t Sent(const char* function) const { return quorsim::journal::Count(function, Id()); }
    // Power and ACLR noise on the instrument and a lossy compensated cable: true 1.3 dB against
    // the configured 1.0 dB.
    void UseNoiseAndLossyCable() {
        quorsim::NoiseSigma noise;
        noise.powerDb = 0.1;
        quorsim::rf::SetNoise(noise);
        quorsim::rf::SetTrueLoss(Id(), 1, 0, {{17000, 1.3}, {22000, 1.3}});
        etdpd::Knobs knobs;
        knobs.aclrNoiseDb = 0.05;
        etdpd::SetKnobs(Id(), knobs);
    }

    // The bench's receiver: -100 dBm sensitivity with the uplink quiet, losing 4 dB at the
    // 23 dBm test power.
    etdpd::DesenseTruth UseReceiverLosing4Db() {
        etdpd::DesenseTruth rx;
        rx.refSensDbm = -100.0;
        rx.desenseDb = 4.0;
        rx.ulQuietDbm = 0.0;
        rx.ulTestDbm = 23.0;
        rx.waterfallDb = 1.0;
        etdpd::SetDesenseTruth(Id(), rx);
        return rx;
    }
    // One de-sense search in 1 dB steps from `initial` dBm, no retry, no waits; a fresh file.
    void UseDesenseSearch(const std::string& general, const char* initial, int count) {
        std::string kpi = KpiCommon();
        kpi.replace(kpi.find("Retry_Count = 2\n"), 16,
                    "Retry_Count = 0\nDe-sense_Test_Delay = 0\nDe-sense_Test_Report_Period = 0\n");
        UseCfg(general + kpi + kRunTestCase +
               "De-sense Test Bit Map = 1\nDe-sense Search DL Power Initial = " + initial +
               "\nDe-sense Search DL Power Step = 1\nDe-sense Search Count = " +
               std::to_string(count) + "\n");
        std::remove(folder_.File("unit8_LTE_band_1.csv").c_str());
    }

    std::wstring cal_;
    std::wstring results_;
    std::string general_;
};

// The ETM stage measures every candidate on the bench and the decision takes the candidate
// whose worst ACLR margin is largest, with noise on the instrument and a lossy compensated
// cable (true 1.3 dB against a configured 1.0 dB) as without.
TEST_F(EtSmartV8RunTest, TheEtmStageMeasuresEveryCandidateAndChoosesTheWidestAclrMargin) {
    UseNoiseAndLossyCable();
    RunAll();
    // The phone's ETM candidates, each one run and one measurement of the one sub-case.
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtCandidate_V8_r"), size_t{etdpd::kEtmCandidates});
    EXPECT_EQ(Sent("VANTIX_LTE_ET_TUNING_V7_FetchResult_r"), size_t{etdpd::kEtmCandidates});
    // The power reads the segment's 23.0 dBm within the tolerance through the lossy cable,
    // and the margins keep the truth's order: the lowest penalty is chosen.
    EXPECT_EQ(mmrf_testing::LinesWith("[OPT][PASS]"), 1u);
    EXPECT_EQ(LinesWithBoth("[OPT][PASS]", "CandidateIdx=1,"), 1u);
    const std::string file = BandFile(1);
    EXPECT_NE(file.find("[LTE ETM RF KPI]"), std::string::npos);
    EXPECT_NE(file.find("Candidate, Addr[0], Addr[1], Addr[2], Addr[3], Addr[4], CW[0]"),
              std::string::npos);
    // The chosen candidate goes to the phone, which runs it and answers its gear's registers
    // (the database's gear 2, block 0 = comp_route 0); the run ends the characterisation.
    EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kLte, 0), 1);
    std::string registers;
    for (int k = 0; k < 5; ++k) {
        char word[16];
        std::snprintf(word, sizeof word, ", 0x%X", etdpd::EtV8EtmWord(2, 1, k));
        registers += word;
    }
    EXPECT_NE(file.find("[LTE ETM Parameter]"), std::string::npos);
    EXPECT_NE(file.find("PASS, 0x2, 0x2, 1, 0, 0, 0" + registers), std::string::npos) << file;
    EXPECT_NE(file.find("band_1 ETM bias optimal, PASS"), std::string::npos);
    EXPECT_EQ(Sent("QUOR_MMRf_EtSmartCharEnd_V8_r"), 1u);
    EXPECT_FALSE(etdpd::HeldEtV8Candidate(Id()).has_value());
}

// The stage's parameter section ends with the chosen candidate's RF KPI lines under their own
// column titles, an empty line after the slot.
TEST_F(EtSmartV8RunTest, TheParameterSectionEndsWithTheChosenCandidatesKpiLines) {
    RunAll();
    std::istringstream in(BandFile(1));
    std::string line;
    bool inside = false;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            inside = line == "[LTE ETM Parameter]";
            continue;
        }
        if (inside) {
            lines.push_back(line);
        }
    }
    const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("Candidate, Addr[0], Addr[1], Addr[2], Addr[3], Addr[4], CW[0]", 0) == 0;
    });
    ASSERT_NE(header, lines.end());
    // The chosen candidate 1's one sub-case, then the slot's empty line.
    ASSERT_EQ(lines.end() - header, 3) << line;
    EXPECT_EQ(header[1].rfind("1,0x", 0), 0u) << header[1];
    EXPECT_EQ(header[2], "");
}

// Every candidate failing its ACLR (the bench's ETM penalties beyond the CFG's limit) leaves the
// slot without an optimum: nothing is written back and the band reports its ETM search failed.
TEST_F(EtSmartV8RunTest, CandidatesThatAllFailTheirAclrGiveNoOptimum) {
    etdpd::PhoneTruth pa = etdpd::Truth(Id());
    std::fill(std::begin(pa.routes[0].etmPenaltyDb), std::end(pa.routes[0].etmPenaltyDb), 16.0);
    etdpd::SetTruth(Id(), pa);
    EXPECT_EQ(RunAll(), 0) << detail_;  // a failing ETM search ends its band, not the run
    EXPECT_EQ(Sent("VANTIX_LTE_ET_TUNING_V7_FetchResult_r"), size_t{etdpd::kEtmCandidates});
    EXPECT_EQ(mmrf_testing::LinesWith("[OPT][FAIL]"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("[OPT][PASS]"), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("LTE band_1 ETM optimal not found"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtmBiasTuningResult_V8_r"), 0u);
    // Nothing stored: the phone still runs the last candidate it was tried with.
    EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kLte, 0), etdpd::kEtmCandidates - 1);
    const std::string file = BandFile(1);
    EXPECT_NE(file.find("FAIL, 0x2, 0x2, -"), std::string::npos);
    EXPECT_NE(file.find("band_1 ETM bias optimal, FAIL"), std::string::npos);
}

// The PA-bias stage takes the candidate whose supply current is lowest while every KPI
// passes: the bench's bias candidates draw 480 + 15 |c - 1| mA of quiescent current.
TEST_F(EtSmartV8RunTest, ThePaBiasStageChoosesTheLowestCurrentThatPasses) {
    etdpd::PhoneTruth pa = etdpd::Truth(Id());
    for (int c = 0; c < etdpd::kBiasCandidates; ++c) {
        pa.routes[0].bias[c].codeWord = 0x40u + static_cast<uint32_t>(c);
        pa.routes[0].bias[c].i0mA = 480.0 + 15.0 * std::abs(c - 1) - 400.0;
    }
    etdpd::SetTruth(Id(), pa);
    items_.etmBiasSearch = false;
    items_.paBiasSearch = true;
    RunAll();
    EXPECT_EQ(Sent("VANTIX_LTE_ET_TUNING_V7_FetchResult_r"), size_t{etdpd::kBiasCandidates});
    EXPECT_EQ(Sent("VANTIX_PSU_MeasureCurrent_r"), size_t{etdpd::kBiasCandidates});
    EXPECT_EQ(LinesWithBoth("[OPT][PASS]", "CandidateIdx=1,"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("MinAvgCurrent="), 1u);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(Id(), etdpd::EtRat::kLte, 0), 0x41u);
    EXPECT_NE(BandFile(1).find("band_1 PA bias optimal, PASS"), std::string::npos);
    EXPECT_NE(BandFile(1).find("[LTE PA Bias RF KPI]"), std::string::npos);
}

// The GC stage on the bench: a GC away from the PA's optimum (2.0 dB, code 32) costs ACLR
// (0.25 dB per code squared), so only trial 2 passes and is chosen; with "GC_Iteration_Count"
// 2 every trial is measured twice and the pairs are averaged into one record each. The choice
// goes to the phone and its full GC answer into the INI file of initial values.
TEST_F(EtSmartV8RunTest, TheGcStageChoosesThePassingTrialAndAveragesItsRepetitions) {
    etdpd::PhoneTruth pa = etdpd::Truth(Id());
    pa.routes[0].gcBase = 32;
    pa.routes[0].dbPerGc2 = 0.25;
    pa.routes[0].currentAPerGcDb = -0.012;
    etdpd::SetTruth(Id(), pa);
    items_.etmBiasSearch = false;
    items_.gcSearch = true;
    for (int iterations : {1, 2}) {
        std::string kpi = KpiCommon();
        kpi.replace(kpi.find("Retry_Count = 2\n"), 16,
                    "Retry_Count = 2\nGC_Iteration_Count = " + std::to_string(iterations) + "\n");
        UseCfg(general_ + kpi + kRunTestCase);
        std::remove(folder_.File("unit8_LTE_band_1.csv").c_str());  // the file is appended to
        RunAll();
        EXPECT_EQ(Sent("VANTIX_LTE_ET_TUNING_V7_FetchResult_r"), 6u * iterations) << iterations;
        EXPECT_EQ(LinesWithBoth("[OPT][PASS]", "CandidateIdx=2,"), 1u) << iterations;
        // The trials' rows (after the column header), and one averaged row per trial.
        const std::string file = BandFile(1);
        EXPECT_EQ(SectionRows(file, "[LTE GC RF KPI]"), 1u + 6u * iterations) << iterations;
        EXPECT_EQ(SectionRows(file, "[LTE GC RF KPI Average]"), 6u) << iterations;
        EXPECT_NE(file.find("band_1 GC optimal, PASS"), std::string::npos) << iterations;
    }
    // The chosen GC (trial 2: 1.0 + 2 x 0.5 = 2.0 dB) goes to the phone, whose full GC answer
    // names the first segment its GC run calibrated (route 0's 5 MHz segment) and holds the
    // code for the slot's sub-band 0 and LUT 2: the report line and that segment's INI value.
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtFullGcOptResult_V8_r"), 1u);
    TIniFile saved(folder_.File("initial.ini").c_str());
    ASSERT_EQ(saved.EnsureLoaded(), E_INI_FILE_OK);
    const std::string lut2 = saved.ReadString("LTE BAND1 CID0 BW0 ET", "LUT2_GainComp_dB", "");
    EXPECT_EQ(lut2.substr(0, 8), "2.00000,") << lut2;
    EXPECT_NE(BandFile(1).find("PASS, 0x2, 0x2, 0, 1, 2, 0, 0, 2.000000, "), std::string::npos);
}

// "tx_iteration_count" repeats a GC trial's transmission without a fetch, sampling the supply
// each time ("Current_Measure_Count" samples a measurement); other stages transmit once.
TEST_F(EtSmartV8RunTest, TheGcStageRepeatsItsTransmissionForTheCurrentOnly) {
    etdpd::PhoneTruth pa = etdpd::Truth(Id());
    pa.routes[0].gcBase = 32;
    pa.routes[0].dbPerGc2 = 0.25;
    etdpd::SetTruth(Id(), pa);
    const struct {
        bool gc;
        int samples;
        size_t initiatesPerFetch;
        size_t samplesPerFetch;
    } cases[] = {{false, 1, 1, 1}, {true, 1, 3, 3}, {true, 2, 3, 6}};
    for (const auto& c : cases) {
        items_.etmBiasSearch = !c.gc;
        items_.gcSearch = c.gc;
        std::string kpi = KpiCommon();
        kpi.replace(kpi.find("Retry_Count = 2\n"), 16,
                    "Retry_Count = 2\ntx_iteration_count = 3\nCurrent_Measure_Count = " +
                        std::to_string(c.samples) + "\n");
        UseCfg(general_ + kpi + kRunTestCase);
        std::remove(folder_.File("unit8_LTE_band_1.csv").c_str());
        RunAll();
        const size_t fetches = Sent("VANTIX_LTE_ET_TUNING_V7_FetchResult_r");
        ASSERT_GT(fetches, 0u) << c.gc;
        EXPECT_EQ(Sent("VANTIX_LTE_ET_TUNING_V7_Initiate_r"), c.initiatesPerFetch * fetches)
            << c.gc << " " << c.samples;
        EXPECT_EQ(Sent("VANTIX_PSU_MeasureCurrent_r"), c.samplesPerFetch * fetches)
            << c.gc << " " << c.samples;
    }
}

// A SEM test's verdict reaches each candidate's report row: the bench's emissions pass every
// segment's limit with a margin spec of -100 dB and fail it with +100 dB (the row's third
// verdict of seven: power, ACLR, SEM, spur, EVM, current, de-sense).
TEST_F(EtSmartV8RunTest, EachCandidatesRowCarriesItsSemVerdict) {
    for (const char* spec : {"-100", "100"}) {
        std::string kpi = KpiCommon();
        const std::string from = "SEM1 Margin Spec(dB) = 0,0,0";
        kpi.replace(kpi.find(from), from.size(),
                    std::string("SEM1 Margin Spec(dB) = ") + spec + "," + spec + "," + spec);
        UseCfg(general_ + kpi + kRunTestCase + "SEM Test Bit Map = 1\n");
        std::remove(folder_.File("unit8_LTE_band_1.csv").c_str());
        RunAll();
        std::istringstream in(BandFile(1));
        std::string line;
        bool inside = false;
        size_t rows = 0;
        // A passed test is marked with a blank, a failed one with "X".
        const std::string expected = spec[0] == '-' ? "" : "X";
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '[') {
                inside = line == "[LTE ETM RF KPI]";
                continue;
            }
            if (!inside || line.find("Candidate") != std::string::npos || line.empty()) {
                continue;
            }
            std::vector<std::string> fields;
            std::stringstream parts(line);
            std::string field;
            while (std::getline(parts, field, ',')) {
                const size_t text = field.find_first_not_of(' ');
                fields.push_back(text == std::string::npos ? "" : field.substr(text));
            }
            ASSERT_GE(fields.size(), 7u) << line;
            EXPECT_EQ(fields[fields.size() - 7], "") << line;  // power
            EXPECT_EQ(fields[fields.size() - 5], expected) << spec << " " << line;
            ++rows;
        }
        EXPECT_EQ(rows, size_t{etdpd::kEtmCandidates}) << spec;
    }
}

// A reference found at the search's first level counts: the receiver losing 4 dB at the test
// power (-100 dBm quiet, -96 dBm at 23 dBm) searched from -94 dBm down in 1 dB steps crosses
// the criterion after -94 with the uplink at Pmax and after -98 with it quiet: TxD 4 dB, above
// the 3 dB spec ("X").
TEST_F(EtSmartV8RunTest, AReferenceAtTheFirstLevelOfTheSearchIsFound) {
    const etdpd::DesenseTruth rx = UseReceiverLosing4Db();
    ASSERT_LE(etdpd::DesenseBer(rx, -94.0, 23.0), 0.03);
    ASSERT_GT(etdpd::DesenseBer(rx, -95.0, 23.0), 0.03);
    ASSERT_LE(etdpd::DesenseBer(rx, -98.0, 0.0), 0.03);
    ASSERT_GT(etdpd::DesenseBer(rx, -99.0, 0.0), 0.03);
    UseDesenseSearch(general_, "-94", 8);
    RunAll();
    EXPECT_EQ(mmrf_testing::LinesWith("optimal REF_SENSE not found"), 0u);
    const std::string file = BandFile(1);
    EXPECT_NE(file.find(", V, 4.000000, X"), std::string::npos) << file;
}

// With the de-sense optimisation (the default) the candidates are judged on their
// transmitters, then only the chosen slot's receiver is searched, the uplink quiet and at the
// test power: the bench's receiver losing 1.5 dB keeps the ETM choice (3 dB spec); losing
// 4 dB every ranked candidate is tried and fails, and the slot has no optimum.
TEST_F(EtSmartV8RunTest, TheDesenseOptimisationSearchesTheChosenSlotsReceiver) {
    for (double desenseDb : {1.5, 4.0}) {
        etdpd::DesenseTruth rx;
        rx.refSensDbm = -100.0;
        rx.desenseDb = desenseDb;
        rx.ulQuietDbm = 0.0;
        rx.ulTestDbm = 23.0;
        rx.waterfallDb = 1.0;
        etdpd::SetDesenseTruth(Id(), rx);
        std::string kpi = KpiCommon();
        kpi.replace(kpi.find("Retry_Count = 2\n"), 16,
                    "Retry_Count = 0\nDe-sense_Test_Delay = 0\nDe-sense_Test_Report_Period = 0\n");
        UseCfg(general_ + kpi + kRunTestCase +
               "De-sense Test Bit Map = 1\nDe-sense Search DL Power Initial = -90\n"
               "De-sense Search DL Power Step = 1\nDe-sense Search Count = 10\n");
        std::remove(folder_.File("unit8_LTE_band_1.csv").c_str());
        RunAll();
        // The reference levels of the bench's waterfall on the search's grid (-90, -91, ...):
        // the last level at or below the BER criterion 0.03 before one above it.
        double ref[2] = {0.0, 0.0};
        for (int p = 0; p < 2; ++p) {
            for (int j = 0; j + 1 < 10; ++j) {
                const double ul = p == 0 ? 0.0 : 23.0;
                if (etdpd::DesenseBer(rx, -90.0 - j, ul) <= 0.03 &&
                    etdpd::DesenseBer(rx, -91.0 - j, ul) > 0.03) {
                    ref[p] = -90.0 - j;
                    break;
                }
            }
        }
        const double txd = ref[1] - ref[0];
        const bool passes = txd < 3.0;
        char expected[64];
        std::snprintf(expected, sizeof expected, ", V, %f, %s", txd, passes ? "" : "X");
        const std::string file = BandFile(1);
        EXPECT_NE(file.find(expected), std::string::npos) << desenseDb << " " << expected;
        // One search (two passes) for the kept candidate, else one per ranked candidate.
        EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), passes ? 2u : 2u * etdpd::kEtmCandidates)
            << desenseDb;
        EXPECT_EQ(mmrf_testing::LinesWith("==== RX desense optimize search ===="), 1u);
        EXPECT_EQ(file.find("RX De-sense FAIL") == std::string::npos, passes) << desenseDb;
        // Kept: candidate 1 stored. Failing: the ranked candidates were tried in the order of
        // their margins (penalties 0, 1, 2 dB: candidates 1, 2, 0), the last left running.
        EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kLte, 0), passes ? 1 : 0) << desenseDb;
        EXPECT_EQ(file.find("band_1 ETM bias optimal, PASS") != std::string::npos, passes)
            << desenseDb;
    }
}

// A de-sense search whose 0 dBm pass finds no reference (the bench's receiver at -100 dBm,
// below the search's eight levels -90 ... -97) sets the search's one error flag: without
// "UnitTest" the search ends after that pass and the test fails 3000 (no retry left); with
// it the Pmax pass is still swept and reported, but no reference is searched in it, so no
// row carries "V" although its levels cross the BER criterion (at -94 against -95, the
// receiver losing 4 dB at the 23 dBm test power).
TEST_F(EtSmartV8RunTest, AFailedDesensePassLeavesTheNextPassWithoutReference) {
    const etdpd::DesenseTruth rx = UseReceiverLosing4Db();
    // The bench's truth on the search's grid: pass 0 never crosses, pass 1 crosses at -94.
    for (int j = 0; j < 8; ++j) {
        ASSERT_LE(etdpd::DesenseBer(rx, -90.0 - j, 0.0), 0.03) << j;
    }
    ASSERT_LE(etdpd::DesenseBer(rx, -94.0, 23.0), 0.03);
    ASSERT_GT(etdpd::DesenseBer(rx, -95.0, 23.0), 0.03);
    const struct {
        bool unitTest;
        int32_t code;
        size_t mixRxStarts;
        size_t reportRows;
    } cases[] = {{false, 3000, 1, 8}, {true, 0, 2, 8}};
    for (const auto& c : cases) {
        std::string general = general_;
        if (c.unitTest) {
            general.replace(general.find("LTE_BAND = 1\n"), 13, "LTE_BAND = 1\nUnitTest = 1\n");
        }
        UseDesenseSearch(general, "-90", 8);
        EXPECT_EQ(RunAll(), c.code) << c.unitTest << " " << detail_;
        EXPECT_EQ(mmrf_testing::LinesWith("0dBm optimal REF_SENSE not found, please check "
                                          "[De-sense Search DL Power Initial] value and retry"),
                  1u)
            << c.unitTest;
        EXPECT_EQ(mmrf_testing::LinesWith("Pmax optimal REF_SENSE not found"), 0u) << c.unitTest;
        EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), c.mixRxStarts) << c.unitTest;
        // The section's rows: every step of pass 0 measured without reference; pass 1 measured
        // (unit-test mode) or never started.
        std::istringstream in(BandFile(1));
        std::string line;
        bool inside = false;
        size_t rows = 0;
        size_t marked = 0;
        size_t pmaxMeasured = 0;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '[') {
                inside = line == "[LTE ETM De-sense]";
            } else if (inside && line.find("-9") != std::string::npos) {
                ++rows;
                marked += line.find(", V") != std::string::npos ? 1 : 0;
                pmaxMeasured += line.find(", -, -, -, -") == std::string::npos ? 1 : 0;
            }
        }
        EXPECT_EQ(rows, c.reportRows) << c.unitTest;
        EXPECT_EQ(marked, 0u) << c.unitTest;
        EXPECT_EQ(pmaxMeasured, c.unitTest ? 8u : 0u) << c.unitTest;
    }
}

// Each candidate's spurs are fetched beside the 1950 MHz carrier in the windows of the CFG's
// bandwidth offsets (-1,-2 and 1,2 MHz), with the eighth generation's zero sweep time.
TEST_F(EtSmartV8RunTest, TheSpursAreFetchedInTheWindowsOfTheCarriersBandwidth) {
    UseCfg(general_ + KpiCommon() + kRunTestCase + "Spur Test Bit Map = 1\n");
    RunAll();
    std::vector<std::string> fetches;
    for (const auto& call : quorsim::journal::EntriesOf(Id())) {
        if (call.function == "VANTIX_EN_ET_Tuning_TxSpurFetch_r") {
            fetches.push_back(call.fields);
        }
    }
    EXPECT_EQ(fetches, std::vector<std::string>(etdpd::kEtmCandidates,
                                                "rat=0 band=1 fl=1949000/1948000 "
                                                "fr=1951000/1952000 sweep=0"));
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "SPUR FL_start=1949000, FL_stop=1948000, FR_start=1951000, FR_stop=1952000"),
              size_t{etdpd::kEtmCandidates});
}

// A spur fetch answering any failure, -1 or another code, is the fetch failure 5002: the test
// mode is stopped, the attempt retried and the candidate measured again, never judged on the
// zeroed spur record.
TEST_F(EtSmartV8RunTest, ASpurFetchAnsweringAnyFailureStopsTheTestModeAndIsRetried) {
    for (const int32_t answer : {-1, -3, 7}) {
        SCOPED_TRACE(answer);
        UseCfg(general_ + KpiCommon() + kRunTestCase + "Spur Test Bit Map = 1\n");
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        quorsim::FailureSpec spec;
        spec.function = "VANTIX_EN_ET_Tuning_TxSpurFetch_r";
        spec.result = answer;
        spec.times = 1;
        quorsim::failures::Inject(spec);
        EXPECT_EQ(RunAll(), 0) << detail_;
        quorsim::failures::Clear();
        EXPECT_EQ(mmrf_testing::LinesWith("VANTIX_EN_ET_Tuning_TxSpurFetch_r() fail"), 1u);
        EXPECT_EQ(mmrf_testing::LinesWith("RF KPI retry: 1,"), 1u);
        EXPECT_EQ(Sent("VANTIX_EN_ET_Tuning_TxSpurFetch_r"), etdpd::kEtmCandidates + 1u);
        const auto& calls = quorsim::journal::EntriesOf(Id());
        size_t first = 0;
        while (first < calls.size() &&
               calls[first].function != "VANTIX_EN_ET_Tuning_TxSpurFetch_r") {
            ++first;
        }
        ASSERT_LT(first + 1, calls.size());
        EXPECT_EQ(calls[first + 1].function, "QUOR_ERf_StopTestMode_r");
    }
}

// A failing fetch is retried: once, and the candidate is measured on the next attempt; every
// time, and after "Retry_Count" (2) retries the run ends with 3000, never judging a zeroed
// record as a reading.
TEST_F(EtSmartV8RunTest, AFailingFetchIsRetriedUpToTheRetryCount) {
    const struct {
        unsigned times;  // 0: every call
        size_t retries;
        size_t fetches;
        size_t decisions;
    } cases[] = {{1, 1, etdpd::kEtmCandidates + 1u, 1}, {0, 2, 3, 0}};
    for (const auto& c : cases) {
        quorsim::FailureSpec spec;
        spec.function = "VANTIX_LTE_ET_TUNING_V7_FetchResult_r";
        spec.result = -1;
        spec.times = c.times;
        quorsim::failures::Inject(spec);
        const int32_t code = RunAll();
        quorsim::failures::Clear();
        if (c.times == 0) {
            EXPECT_EQ(code, 3000);
        }
        EXPECT_EQ(mmrf_testing::LinesWith("RF KPI retry: "), c.retries) << c.times;
        if (c.times == 0) {
            // The last attempt's failure is replaced by the tool error with no detail.
            EXPECT_EQ(detail_, "") << c.times;
            EXPECT_EQ(mmrf_testing::LinesWith("RF KPI test failed"), 0u);
        }
        EXPECT_EQ(Sent("VANTIX_LTE_ET_TUNING_V7_FetchResult_r"), c.fetches) << c.times;
        EXPECT_EQ(LinesWithBoth("[OPT][PASS]", "CandidateIdx=1,"), c.decisions) << c.times;
        EXPECT_NE(BandFile(1).find("[LTE Opt Result]"), std::string::npos) << c.times;
    }
}

// A failing GC search ends the run with its band's file complete. The candidate count is the
// CFG's GC trial number.
TEST_F(EtSmartV8RunTest, AFailingGcSearchEndsTheRunAtItsBand) {
    // The PA's GC optimum far above every trial (code 100, 1 dB per code squared): all fail.
    etdpd::PhoneTruth pa = etdpd::Truth(Id());
    pa.routes[0].gcBase = 100;
    pa.routes[0].dbPerGc2 = 1.0;
    etdpd::SetTruth(Id(), pa);
    items_.etmBiasSearch = false;
    items_.gcSearch = true;
    EXPECT_EQ(RunAll(), 3000) << detail_;
    EXPECT_EQ(mmrf_testing::LinesWith("maxCandidate = 6"), 1u);  // "GC_Trial_Number = 6"
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtCandidate_V8_r"), 6u);
    EXPECT_EQ(detail_, "");  // the write-back's line says why
    const std::string file = BandFile(1);
    EXPECT_NE(file.find("Candidate, GC, lutIdx, GroupIdx"), std::string::npos);
    EXPECT_NE(file.find("band_1 GC optimal, FAIL"), std::string::npos);
    EXPECT_EQ(mmrf_testing::LinesWith("LTE band_1 GC optimal not found"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtFullGcOptResult_V8_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_EtSmartCharEnd_V8_r"), 1u);
}

// The phone asking for the init/de-init pair gets it around the run; a phone refusing a
// candidate's run ends the run with the phone's failure, the band's file closed without a stage
// result it did not reach and the characterisation ended.
TEST_F(EtSmartV8RunTest, StepsThatCannotRunOrThePhoneRefusesFailTheRun) {
    Phone().mmrf.items[kMmrfItemEtdpdScInitDeinit] |= 1u;  // the init/de-init pair is wanted
    EXPECT_EQ(RunAll(), 0) << detail_;
    std::vector<std::string> pair;
    for (const auto& call : quorsim::journal::EntriesOf(Id())) {
        if (call.function == "QUOR_MMRf_EtSCInitDeinit_V8_r" ||
            call.function == "QUOR_MMRf_EtSmartCharEnd_V8_r") {
            pair.push_back(call.function);
        }
    }
    EXPECT_EQ(pair, (std::vector<std::string>{"QUOR_MMRf_EtSCInitDeinit_V8_r",
                                              "QUOR_MMRf_EtSCInitDeinit_V8_r",
                                              "QUOR_MMRf_EtSmartCharEnd_V8_r"}));
    Phone().mmrf.items[kMmrfItemEtdpdScInitDeinit] &= ~1u;
    std::remove(folder_.File("unit8_LTE_band_1.csv").c_str());

    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_SetEtCandidate_V8_r";
    spec.result = -7;
    quorsim::failures::Inject(spec);
    EXPECT_EQ(RunAll(), 4001);
    quorsim::failures::Clear();
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_SetEtCandidate_V8_r(-7)"), 1u);
    const std::string file = BandFile(1);
    EXPECT_NE(file.find("[LTE ETM RF KPI]"), std::string::npos);
    EXPECT_EQ(file.find("optimal"), std::string::npos);
    EXPECT_EQ(Sent("QUOR_MMRf_EtSmartCharEnd_V8_r"), 1u);  // ended on the failure's way out
}

// The PA's delay optimum on the bench: d*(s, l, c) = 10 + 2 l + s - c.
int DelayOptimum(int subBand, int lut, int rbCase) {
    return 10 + 2 * lut + subBand - rbCase;
}

// The phone's ET/DPD state with that delay law on route 0, and its cal-data list naming the
// entry of the results it answers (type 5), which the delay search reads back.
void UseDelayPhone(int id, const etdpd::EtV8Truth& truth, int base, int perLut, int perSubBand,
                   int perCase) {
    etdpd::PhoneTruth pa = etdpd::Truth(id);
    pa.routes[0].delayBase = base;
    pa.routes[0].delayPerLut = perLut;
    pa.routes[0].delayPerSubBand = perSubBand;
    pa.routes[0].delayPerCase = perCase;
    etdpd::SetTruth(id, pa);
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(id);
    quorsim::dynamic::Append(&profile.lists[0][kDynamicQueryEtV8CalDataInfo],
                             MmrfEtV8CalDataInfo{5, truth.getBitmap, truth.getInfo});
    quorsim::dynamic::SetProfile(id, profile);
}

// The INI keys of band 1 route 0's segments (BW0 of one block, BW1 of two) hold the PA's delay
// optimum of every sub-band for the LUTs and the RB cases given.
void ExpectDelayOptimum(TIniFile& saved, std::initializer_list<int> cases) {
    for (const auto& [section, blocks] : std::vector<std::pair<std::string, int>>{
             {"LTE BAND1 CID0 BW0 ET", 1}, {"LTE BAND1 CID0 BW1 ET", 2}}) {
        for (int l = 0; l < 3; ++l) {
            for (int c : cases) {
                std::string expected;
                for (int g = 0; g < blocks; ++g) {
                    for (int v = 0; v < 8; ++v) {
                        expected +=
                            (expected.empty() ? "" : ",") + std::to_string(DelayOptimum(v, l, c));
                    }
                }
                char key[32];
                std::snprintf(key, sizeof key, "LUT%d_Groupdelay_case%02d", l, c);
                EXPECT_EQ(saved.ReadString(section.c_str(), key, ""), expected)
                    << section << " " << key;
            }
        }
    }
}

// The initial and final group-delay searches around the ETM stage, with noise on the instrument
// and a lossy compensated cable: the phone's delay tables (the PA's optimum) go into each
// segment's section of the INI file of initial values (band 1: BW0 of one block, BW1 of two) and
// its sweep of d* - 2 .. d* + 2 into the report lines, the optimum after each LUT.
TEST_F(EtSmartV8RunTest, TheGroupDelaySearchesWriteThePhonesOptimumAndReportItsSweep) {
    UseDelayPhone(Id(), truth_, 10, 2, 1, -1);
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.1;
    quorsim::rf::SetNoise(noise);
    quorsim::rf::SetTrueLoss(Id(), 1, 0, {{17000, 1.3}, {22000, 1.3}});
    items_.initialDelaySearch = true;
    items_.finalDelaySearch = true;
    EXPECT_EQ(RunAll(), 0) << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtDelayTuningRpt_V8_r"), 2u);  // one pack per search
    TIniFile saved(folder_.File("initial.ini").c_str());
    ASSERT_EQ(saved.EnsureLoaded(), E_INI_FILE_OK);
    ExpectDelayOptimum(saved, {0, 5, 23});
    const std::string file = BandFile(1);
    const auto count = [&file](const std::string& head) {
        size_t n = 0;
        for (size_t at = file.find(head); at != std::string::npos; at = file.find(head, at + 1)) {
            n += at == 0 || file[at - 1] == '\n' ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(count("[LTE ET Initial Group Delay Search]\n"), 1u);
    EXPECT_EQ(count("[LTE ET Final Group Delay Search]\n"), 1u);
    // Per search 3 blocks x 8 sub-bands x 24 cases, each 3 LUTs of 5 tried delays and an optimum.
    EXPECT_EQ(count("[Band1 Route0 Lut"), 2u * 3u * 8u * 24u * 3u * 5u);
    EXPECT_EQ(count("[Optimal delay], "), 2u * 3u * 8u * 24u * 3u);
    // d* = 7 where 2 l + s - c = -3: 8 (s, c) pairs per LUT and block.
    EXPECT_EQ(count("[Optimal delay], 7\n"), 2u * 3u * 3u * 8u);
    // Block 1 (BW1's first) sub-band 0, case 5, LUT 1: d* = 7 at 40 dB, its neighbours lower.
    EXPECT_NE(file.find("[Band1 Route0 Lut1 Subband8 FE_BW1 GrpIdx5], 7, 0, -40.000000\n"
                        "[Band1 Route0 Lut1 Subband8 FE_BW1 GrpIdx5], 8, 0, -38.99"),
              std::string::npos);
    EXPECT_NE(file.find("[Band1 Route0 Lut1 Subband8 FE_BW1 GrpIdx5], 9, 0, -35.99"),
              std::string::npos);
    EXPECT_NE(file.find("band_1 ETM bias optimal, PASS"), std::string::npos);
}

// A second PA route (comp_route 3, its own delay law) adds its segment's block: 4 blocks of
// 8 x 24 infos are more than one pack holds (672), so the report comes in packs 0 and 1, and
// each route's section holds its own PA's optimum.
TEST_F(EtSmartV8RunTest, AReportBeyondOnePackIsReadPackByPack) {
    UseDelayPhone(Id(), truth_, 10, 2, 1, -1);
    etdpd::PhoneTruth pa = etdpd::Truth(Id());
    etdpd::RouteTruth second = pa.routes[0];
    second.compRoute = 3;
    second.delayBase = -4;
    second.delayPerLut = 0;
    second.delayPerSubBand = 0;
    second.delayPerCase = 1;
    pa.routes.push_back(second);
    etdpd::SetTruth(Id(), pa);
    items_.etmBiasSearch = false;
    items_.initialDelaySearch = true;
    EXPECT_EQ(RunAll(), 0) << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtDelayTuningRpt_V8_r"), 2u);
    EXPECT_EQ(mmrf_testing::LinesWith("Report total_num_of_pack=2, pack_idx=1, info_num=96"), 1u);
    const std::string file = BandFile(1);
    size_t sweeps = 0;
    for (size_t at = file.find("\n[Band1 Route"); at != std::string::npos;
         at = file.find("\n[Band1 Route", at + 1)) {
        ++sweeps;
    }
    EXPECT_EQ(sweeps, 4u * 8u * 24u * 3u * 5u);
    // comp_route 3, sub-band 24 (its block), case 6: d* = -4 + 6 = 2 in every LUT.
    EXPECT_NE(file.find("[Band1 Route3 Lut2 Subband24 FE_BW1 GrpIdx6], 2, 0, -40.000000"),
              std::string::npos);
    TIniFile saved(folder_.File("initial.ini").c_str());
    ASSERT_EQ(saved.EnsureLoaded(), E_INI_FILE_OK);
    EXPECT_EQ(saved.ReadString("LTE BAND1 CID3 BW1 ET", "LUT1_Groupdelay_case06", ""),
              "2,2,2,2,2,2,2,2");
    EXPECT_EQ(saved.ReadString("LTE BAND1 CID0 BW0 ET", "LUT1_Groupdelay_case06", ""),
              "6,7,8,9,10,11,12,13");  // 10 + 2 + s - 6
}

// The initial search keeps the phone's tables in the band table as well; a final search after
// the PA's delay moved rewrites the INI file but leaves the band table with the initial result.
TEST_F(EtSmartV8RunTest, OnlyTheInitialSearchKeepsItsTablesInTheBandTable) {
    UseDelayPhone(Id(), truth_, 10, 0, 0, 0);
    items_.etmBiasSearch = false;
    items_.initialDelaySearch = true;
    items_.finalDelaySearch = true;
    StoreTpwo();
    const auto delayAt = [](const CMmrfEtSmartCharV8& item, size_t block) {
        int16_t d = 0;
        const auto& blocks = item.BandTable()[0].routes[0].bws[1].data[2];
        std::memcpy(&d, blocks.at(block).data() + 44 + 2 * (3 * 24 + 5),
                    sizeof d);  // s 1, LUT 0, case 5
        return d;
    };
    ASSERT_EQ(Try([&](CMmrfEtSmartCharV8& item) {
                  item.ParseCalibrationConfig();
                  item.PopulateInitialValues();
                  item.SetStage(et_smart_v8::kStageInitialDelay);
                  item.GroupDelaySearch(0, 1);
                  EXPECT_EQ(delayAt(item, 1), 10);
                  UseDelayPhone(Id(), truth_, 20, 0, 0, 0);
                  item.SetStage(et_smart_v8::kStageFinalDelay);
                  item.GroupDelaySearch(0, 0);
                  EXPECT_EQ(delayAt(item, 1), 10);
              }),
              0)
        << detail_;
    TIniFile saved(folder_.File("initial.ini").c_str());
    ASSERT_EQ(saved.EnsureLoaded(), E_INI_FILE_OK);
    EXPECT_EQ(saved.ReadString("LTE BAND1 CID0 BW1 ET", "LUT0_Groupdelay_case05", ""),
              "20,20,20,20,20,20,20,20,20,20,20,20,20,20,20,20");
}

// The delay report the phone refuses (4001) or answers past its own table ends the run after
// the delay tables are already in the INI file of initial values.
TEST_F(EtSmartV8RunTest, ARefusedDelayReportFailsTheRunAfterTheTablesAreWritten) {
    UseDelayPhone(Id(), truth_, 10, 0, 0, 0);
    items_.etmBiasSearch = false;
    items_.initialDelaySearch = true;
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_GetEtDelayTuningRpt_V8_r";
    spec.result = -9;
    quorsim::failures::Inject(spec);
    EXPECT_EQ(RunAll(), 4001) << detail_;
    quorsim::failures::Clear();
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_GetEtDelayTuningRpt_V8_r(-9)"), 1u);
    TIniFile saved(folder_.File("initial.ini").c_str());
    ASSERT_EQ(saved.EnsureLoaded(), E_INI_FILE_OK);
    EXPECT_EQ(saved.ReadString("LTE BAND1 CID0 BW0 ET", "LUT0_Groupdelay_case00", ""),
              "10,10,10,10,10,10,10,10");
    EXPECT_EQ(Sent("QUOR_MMRf_EnQueryEtSmartCharDb_V8_2_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_EtSmartCharEnd_V8_r"), 1u);
}

// The whole staged run on band 1 in one calibration: the initial delay search, the ETM, PA-bias
// and GC stages, then the final delay search, with noise on the instrument and a lossy
// compensated cable (true 1.3 dB against a configured 1.0 dB). The PA's truth: ETM candidate 1
// has the lowest ACLR penalty, bias candidate c draws 480 + 15 |c - 1| mA, the GC optimum is
// code 32 (the CFG's trial 2: 1.0 + 2 x 0.5 dB) and its delay optimum d*(s, l, c) above.
class EtSmartV8WholeRunTest : public EtSmartV8RunTest {
  protected:
    void SetUp() override {
        EtSmartV8RunTest::SetUp();
        UseDelayPhone(Id(), truth_, 10, 2, 1, -1);
        etdpd::PhoneTruth pa = etdpd::Truth(Id());
        for (int c = 0; c < etdpd::kBiasCandidates; ++c) {
            pa.routes[0].bias[c].codeWord = 0x40u + static_cast<uint32_t>(c);
            pa.routes[0].bias[c].i0mA = 480.0 + 15.0 * std::abs(c - 1) - 400.0;
        }
        pa.routes[0].gcBase = 32;
        pa.routes[0].dbPerGc2 = 0.25;
        pa.routes[0].currentAPerGcDb = -0.012;
        // Until its GC stage the phone runs code 30: near enough to the optimum for the ETM and
        // PA-bias stages to pass, not the optimum itself.
        pa.routes[0].gcDefault = 30;
        etdpd::SetTruth(Id(), pa);
        UseNoiseAndLossyCable();
        items_.etmBiasSearch = true;
        items_.paBiasSearch = true;
        items_.gcSearch = true;
        items_.initialDelaySearch = true;
        items_.finalDelaySearch = true;
    }
    // The section's line that starts with the text.
    static bool HasLine(const std::string& file, const std::string& start) {
        return file.rfind(start, 0) == 0 || file.find("\n" + start) != std::string::npos;
    }
};

TEST_F(EtSmartV8WholeRunTest, OneCalibrationRunsEveryStageAndWritesItsChoicesBack) {
    EXPECT_EQ(RunAll(), 0) << detail_;
    // The ETM stage tries every candidate and keeps the truth's best one; the PA-bias stage the
    // lowest current (candidate 1); the GC stage the one passing trial (2).
    EXPECT_EQ(LinesWithBoth("[OPT][PASS]", "CandidateIdx=1,"), 2u);
    EXPECT_EQ(LinesWithBoth("[OPT][PASS]", "CandidateIdx=2,"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("[OPT][PASS]"), 3u);
    EXPECT_EQ(mmrf_testing::LinesWith("MaxMargin="), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("MinAvgCurrent="), 2u);  // PA bias and GC choose by current
    // One candidate per ETM, bias and GC trial, and one for each delay search.
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtCandidate_V8_r"),
              size_t{etdpd::kEtmCandidates} + size_t{etdpd::kBiasCandidates} + 6u + 2u);
    // The update tables reached the phone: it holds the ETM candidate and the bias code word.
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtmBiasTuningResult_V8_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtPaBiasTuningResult_V8_r"), 1u);
    EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kLte, 0), 1);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(Id(), etdpd::EtRat::kLte, 0), 0x41u);
    // The GC write-back: the phone's full GC answer, 2.0 dB in LUT 2 of the first segment.
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtFullGcOptResult_V8_r"), 1u);
    TIniFile saved(folder_.File("initial.ini").c_str());
    ASSERT_EQ(saved.EnsureLoaded(), E_INI_FILE_OK);
    const std::string lut2 = saved.ReadString("LTE BAND1 CID0 BW0 ET", "LUT2_GainComp_dB", "");
    EXPECT_EQ(lut2.substr(0, 8), "2.00000,") << lut2;
    // Both delay searches ran; the INI keys hold the PA's optimum in every segment and LUT.
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtDelayTuningRpt_V8_r"), 2u);
    ExpectDelayOptimum(saved, {0, 11, 23});
    // The band file holds every stage's sections and the three PASS results.
    const std::string file = BandFile(1);
    for (const char* section :
         {"[LTE ET Initial Group Delay Search]", "[LTE ETM RF KPI]", "[LTE ETM Parameter]",
          "[LTE PA Bias RF KPI]", "[LTE PA Bias Parameter]", "[LTE GC RF KPI]",
          "[LTE GC RF KPI Average]", "[LTE ET Final Group Delay Search]", "[LTE Opt Result]"}) {
        EXPECT_TRUE(HasLine(file, section)) << section;
    }
    for (const char* result : {"band_1 ETM bias optimal, PASS", "band_1 PA bias optimal, PASS",
                               "band_1 GC optimal, PASS"}) {
        EXPECT_TRUE(HasLine(file, result)) << result;
    }
    EXPECT_EQ(file.find("optimal, FAIL"), std::string::npos);
    EXPECT_NE(file.find("PASS, 0x2, 0x2, 0, 1, 2, 0, 0, 2.000000, "), std::string::npos);
    EXPECT_EQ(Sent("QUOR_MMRf_EtSmartCharEnd_V8_r"), 1u);
}

// A pre-GC search that finds its optimum ends the band: no ETM, PA-bias, GC or final delay
// search follows, and the summary holds the pre-GC line alone.
TEST_F(EtSmartV8WholeRunTest, APassingPreGcSearchEndsTheBand) {
    items_.preGcSearch = true;
    EXPECT_EQ(RunAll(), 0) << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtCandidate_V8_r"), 6u + 1u);  // the GC trials, the initial delay
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtmBiasTuningResult_V8_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetEtPaBiasTuningResult_V8_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtDelayTuningRpt_V8_r"), 1u);  // the initial search only
    const std::string file = BandFile(1);
    EXPECT_TRUE(HasLine(file, "band_1 pre GC optimal, PASS")) << file;
    EXPECT_EQ(file.find("ETM bias optimal"), std::string::npos);
    EXPECT_EQ(file.find("[LTE ETM RF KPI]"), std::string::npos);
    EXPECT_EQ(file.find("band_1 GC optimal"), std::string::npos);
    EXPECT_EQ(Sent("QUOR_MMRf_EtSmartCharEnd_V8_r"), 1u);
}

// The same run with the PA's GC optimum far above every trial: the earlier stages still pass
// and are written back, GC fails, the band's file is complete, the characterisation is ended and
// the run fails with 3000 before its final delay search.
TEST_F(EtSmartV8WholeRunTest, EveryGcTrialFailingEndsTheRunWithTheBandFileComplete) {
    etdpd::PhoneTruth pa = etdpd::Truth(Id());
    pa.routes[0].gcBase = 100;
    pa.routes[0].dbPerGc2 = 1.0;
    pa.routes[0].gcDefault = 100;  // the ETM and PA-bias stages still at the optimum
    etdpd::SetTruth(Id(), pa);
    EXPECT_EQ(RunAll(), 3000) << detail_;
    EXPECT_EQ(detail_, "");
    EXPECT_EQ(mmrf_testing::LinesWith("LTE band_1 GC optimal not found"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtFullGcOptResult_V8_r"), 0u);
    // No GC written back: the INI file of initial values keeps its own value.
    TIniFile saved(folder_.File("initial.ini").c_str());
    ASSERT_EQ(saved.EnsureLoaded(), E_INI_FILE_OK);
    const std::string lut2 = saved.ReadString("LTE BAND1 CID0 BW0 ET", "LUT2_GainComp_dB", "");
    EXPECT_FALSE(lut2.empty());
    EXPECT_NE(lut2.substr(0, 8), "2.00000,") << lut2;
    EXPECT_EQ(etdpd::HeldEtm(Id(), etdpd::EtRat::kLte, 0), 1);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(Id(), etdpd::EtRat::kLte, 0), 0x41u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtDelayTuningRpt_V8_r"), 1u);  // the initial search only
    const std::string file = BandFile(1);
    for (const char* section : {"[LTE ET Initial Group Delay Search]", "[LTE ETM Parameter]",
                                "[LTE PA Bias Parameter]", "[LTE GC RF KPI]", "[LTE Opt Result]"}) {
        EXPECT_TRUE(HasLine(file, section)) << section;
    }
    for (const char* result : {"band_1 ETM bias optimal, PASS", "band_1 PA bias optimal, PASS",
                               "band_1 GC optimal, FAIL"}) {
        EXPECT_TRUE(HasLine(file, result)) << result;
    }
    EXPECT_EQ(Sent("QUOR_MMRf_EtSmartCharEnd_V8_r"), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
