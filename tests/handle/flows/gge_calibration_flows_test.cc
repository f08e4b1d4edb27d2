// The GSM/EDGE calibration steps on a handle of the simulated bench: which items the flags and
// the capability records build and in which order, what ends a step, what a failing item does
// to the step's result, the tool-usage blocks around the items and the targets the crystal
// step refuses.

#include "handle/flows/gge_calibration_flows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "handle/flows/gge_flow_test_support.h"
#include "handle/flows/gge_item_choice.h"
#include "handle/flows/run_chain.h"
#include "items/gsm/edge_apc_test_support.h"
#include "items/gsm/gsm_agc_test_support.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

using flow_testing::ItemsStarted;

using driver_testing::g_lines;
using gsm_testing::g_gge;
using gsm_testing::g_mmrf;

// The tool usages the flows sent, and the LTE and NR generation words the target answers.
std::vector<int> g_toolUsages;
uint32_t g_lteGenerationWord = 0;
uint32_t g_nrGenerationWord = 0;

class FlowTarget : public gsm_testing::FakeGsmTarget {
  public:
    explicit FlowTarget(IItemHandle& handle)
        : FakeGsmTarget(handle), m_lte(std::make_unique<S_LTE_UE_CAPABILITY_RECORD>()) {}
    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() override {
        m_lte->capability.calibrationItems[kLteItemGenerationVersion] = g_lteGenerationWord;
        return m_lte.get();
    }
    void GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) override {
        record->capability.calibrationItems[kNrItemGenerationVersion] = g_nrGenerationWord;
    }
    bool SetMmrfToolUsage(uint32_t ratMask, int mode) override {
        EXPECT_EQ(ratMask, 1u);
        g_toolUsages.push_back(mode);
        return true;
    }

  private:
    std::unique_ptr<S_LTE_UE_CAPABILITY_RECORD> m_lte;
};

std::unique_ptr<ITargetInformation> BuildFlowTarget(IItemHandle& handle) {
    return std::make_unique<FlowTarget>(handle);
}

constexpr char kRunCfg[] =
    "[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n"
    "[Frequency Bank]\nbank=0x6\n";

class GgeFlowTest : public AgcItemTest {
  protected:
    void SetUp() override {
        AgcItemTest::SetUp();
        g_toolUsages.clear();
        g_lteGenerationWord = 0;
        g_nrGenerationWord = 0;
        // The fake GSM target gives way to one that also answers tool usage and generations.
        gsmFactory_.reset();
        gsmFactory_ = std::make_unique<ScopedTargetInformationFactory>(&BuildFlowTarget);
        handle_->ResetTargetInfo();
        handle_->StartConfig().Assign(S_START_CONFIG{});
        DefineRecords();
        UseCfg(kRunCfg);
        UseIni("[Initial Values]\nVersion = 1\n");
        UseResultFile();
    }
    void Set(E_START_CONFIG_FLAG flag, uint8_t value = 1) {
        handle_->StartConfig().SetFlag(flag, value);
    }
    void Capability(const std::function<void()>& change) {
        change();
        handle_->ResetTargetInfo();
    }
    QUORCalibrationLibrary_HANDLE& H() { return *handle_; }
};

TEST_F(GgeFlowTest, FlagsThatOpenNoGsmCalibrationItemLeaveTheStepsIdle) {
    const std::vector<std::vector<E_START_CONFIG_FLAG>> idle = {
        {},
        {START_FLAG_GGE_CAP_ID},
        {START_FLAG_GGE_FHC},
        {START_FLAG_GGE_TWO_PORT_CAL},
        {START_FLAG_GGE_FHC, START_FLAG_GGE_TWO_PORT_CAL},
    };
    for (const auto& flags : idle) {
        handle_->StartConfig().Assign(S_START_CONFIG{});
        for (E_START_CONFIG_FLAG flag : flags) {
            Set(flag);
        }
        EXPECT_EQ(RunGgeCalibration(H()), 0);
    }
    EXPECT_TRUE(ItemsStarted().empty());
    EXPECT_TRUE(g_toolUsages.empty());
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());

    // The crystal step needs CAP ID or AFC; the TRX offset alone does nothing.
    handle_->StartConfig().Assign(S_START_CONFIG{});
    Set(START_FLAG_GGE_TRX_OFFSET);
    EXPECT_EQ(RunGgeAfc(H()), 0);
    EXPECT_TRUE(ItemsStarted().empty());
    EXPECT_TRUE(g_toolUsages.empty());
}

TEST_F(GgeFlowTest, TheRxGainClassFollowsTheCapabilityOnTheTraditionalPath) {
    struct Case {
        const char* what;
        uint16_t nvramAccess;
        uint16_t rxPathloss;
        uint16_t enhanceRx;
        const char* expected;
    };
    const Case cases[] = {
        {"oldest phones", 0x0, 0x0, 0x0, "CGsmAgcClass"},
        {"newer NVRAM access only", 0x7, 0x0, 0x0, "CGsmAgcExClass"},
        {"path-loss version 0x20", 0x7, (0x20 << 2) | 0x3, 0x0, "CGsmAgcV3Class"},
        {"path-loss version without the valid bits", 0x7, 0x20 << 2, 0x0, "CGsmAgcExClass"},
        {"path-loss version without newer NVRAM access", 0x3, (0x40 << 2) | 0x3, 0x0,
         "CGsmAgcClass"},
        {"enhanced Rx commands", 0x7, (0x20 << 2) | 0x3, 0x1, "CGsmAgcV5Class"},
        {"enhanced Rx commands without newer NVRAM access", 0x3, 0x0, 0x1, "CGsmAgcClass"},
    };
    Set(START_FLAG_GGE_AGC);
    for (const Case& c : cases) {
        g_lines.clear();
        Capability([&] {
            g_gge.calibrationItems[kGgeItemNvramAccessInterface] = c.nvramAccess;
            g_gge.calibrationItems[kGgeItemRxPathloss] = c.rxPathloss;
            g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = c.enhanceRx;
        });
        RunGgeTradCal(H());
        EXPECT_EQ(ItemsStarted(), std::vector<std::string>{c.expected}) << c.what;
    }
}

TEST_F(GgeFlowTest, RxGainAndWCoefficientRunInOrderInsideOneToolUsageBlock) {
    Set(START_FLAG_GGE_AGC);
    Set(START_FLAG_GGE_AGC_W_COEFFICIENT);

    // Without w_coef bit 0 the W-coefficient item is not built.
    ASSERT_EQ(RunGgeTrxCalibration(H()), 0) << LastStatus().item;
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CGsmAgcClass"});
    // The traditional block, then the closing block of the Tx IQ and path tests.
    EXPECT_EQ(g_toolUsages, (std::vector<int>{7, 8, 7, 8}));

    g_lines.clear();
    g_toolUsages.clear();
    Capability([] {
        g_gge.calibrationItems[kGgeItemWCoef] = 0x1;
        g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = 0x1;
    });
    RunGgeTradCal(H());
    const std::vector<std::string> started = ItemsStarted();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], "CGsmAgcClass");
    EXPECT_EQ(started[1], "CGsmAgcWCoefV5Class");
    EXPECT_EQ(g_toolUsages.front(), 7);
}

TEST_F(GgeFlowTest, TheCombinedAndOpenLoopTxFlagsTakeThePlaceOfThePlainTxItems) {
    struct Case {
        std::vector<E_START_CONFIG_FLAG> flags;
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {{START_FLAG_GSM_APC}, {"CGSMApcClass"}},
        {{START_FLAG_EDGE_APC}, {"CEdgeApcClass"}},
        {{START_FLAG_GSM_APC, START_FLAG_EDGE_APC, START_FLAG_GGE_COMBINED_TX_POWER},
         {"CGsmApcAd6546Class"}},
        {{START_FLAG_GSM_APC, START_FLAG_GMSK_OPEN_LOOP_POWER}, {"CGSMApcOGPCClass"}},
        {{START_FLAG_EDGE_APC, START_FLAG_EDGE_OPEN_LOOP_POWER}, {"CEdgeApcOGPCClass"}},
        // The open-loop flag alone builds no EDGE Tx power item.
        {{START_FLAG_EDGE_OPEN_LOOP_POWER}, {}},
        // The fast-hopping path runs its Tx items inside the uplink item only.
        {{START_FLAG_GSM_APC, START_FLAG_GGE_FHC}, {"CGgeFhcUtsClass"}},
    };
    for (const Case& c : cases) {
        g_lines.clear();
        handle_->StartConfig().Assign(S_START_CONFIG{});
        for (E_START_CONFIG_FLAG flag : c.flags) {
            Set(flag);
        }
        RunGgeTrxCalibration(H());
        EXPECT_EQ(ItemsStarted(), c.started) << c.flags.size();
    }
}

TEST_F(GgeFlowTest, TheEdgeTxItemOfTheTraditionalPathFollowsTheCapability) {
    struct Case {
        uint16_t txPcl;
        uint16_t gainRfCal;
        std::string first;
    };
    const Case cases[] = {
        {0x0, 0x0, "CEdgeApcClass"},
        {0x203, 0x0, "CEDGEApc8PaClass"},
        // Bits 0 and 1 must both be set for the 8-level PA word to count.
        {0x201, 0x0, "CEdgeApcClass"},
        {0x0, 0x3, "CEDGEApcTessilClass"},
        {0x203, 0x3, "CEDGEApcTessilClass"},
    };
    Set(START_FLAG_EDGE_APC);
    for (const Case& c : cases) {
        g_lines.clear();
        Capability([&] {
            g_gge.calibrationItems[kGgeItemTxPcl] = c.txPcl;
            g_gge.calibrationItems[kGgeItemGainRfCal] = c.gainRfCal;
        });
        RunGgeTrxCalibration(H());
        const std::vector<std::string> started = ItemsStarted();
        ASSERT_FALSE(started.empty()) << c.txPcl << " " << c.gainRfCal;
        EXPECT_EQ(started.front(), c.first) << c.txPcl << " " << c.gainRfCal;
        if (c.first != "CEdgeApcClass") {
            for (const std::string& item : started) {
                EXPECT_NE(item, "CEdgeApcClass") << "the plain EDGE item runs beside " << c.first;
            }
        }
    }
}

TEST_F(GgeFlowTest, TheFastHoppingPathRunsTheDownlinkItemOfTheCapabilitysGeneration) {
    struct Case {
        uint16_t dtsGainCmb;
        const char* useFhcV2;
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {0x0, "", {"CGgeFhcDtsClass"}},
        {(1 << 2) | 0x3, "", {"CGgeFhcDtsExClass"}},
        {(1 << 2) | 0x3, "[TX PCL table]\nUSE_FHCv2=0\n", {"CGgeFhcDtsClass"}},
        {(2 << 2) | 0x3, "[TX PCL table]\nUSE_FHCv2=1\n", {"CGgeFhcDtsExClass"}},
        {(2 << 2) | 0x3, "", {"CGgeFhcDtsEx512PClass"}},
        {(2 << 2) | 0x3, "[TX PCL table]\nUSE_FHCv2=2\n", {"CGgeFhcDtsEx512PClass"}},
    };
    Set(START_FLAG_GGE_FHC);
    Set(START_FLAG_GGE_AGC);
    UseTxPorts();
    for (const Case& c : cases) {
        g_lines.clear();
        UseCfg(std::string(kRunCfg) + c.useFhcV2);
        Capability([&] { g_gge.calibrationItems[kGgeItemDtsGainCmb] = c.dtsGainCmb; });
        RunGgeTrxCalibration(H());
        EXPECT_EQ(ItemsStarted(), c.started) << c.dtsGainCmb << " " << c.useFhcV2;
    }
    // The enhanced Rx commands select the V5 forms, the two-port switch the multi-port one.
    UseCfg(kRunCfg);
    for (const bool twoPort : {false, true}) {
        g_lines.clear();
        Set(START_FLAG_GGE_TWO_PORT_CAL, twoPort ? 1 : 0);
        Capability([&] {
            g_gge.calibrationItems[kGgeItemDtsGainCmb] = (2 << 2) | 0x3;
            g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = 0x1;
        });
        RunGgeTrxCalibration(H());
        const std::vector<std::string> started = ItemsStarted();
        ASSERT_FALSE(started.empty()) << twoPort;
        EXPECT_EQ(started.front(),
                  twoPort ? "CGgeFhcDtsEx512PV5MultiPortClass" : "CGgeFhcDtsEx512PV5Class");
    }
}

TEST_F(GgeFlowTest, TheFastHoppingPathRunsTheUplinkItemOfTheCapabilitysGeneration) {
    struct Case {
        uint16_t utsBandCmb;
        uint16_t gainRfCal;
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {0x0, 0x0, {"CGgeFhcUtsClass"}},
        {(1 << 2) | 0x3, 0x0, {"CGgeFhcUtsExClass"}},
        {(2 << 2) | 0x3, 0x0, {"CGgeFhcUtsEx512PClass"}},
        // Bits 0 and 1 must both be set for the version to count.
        {(2 << 2) | 0x1, 0x0, {"CGgeFhcUtsClass"}},
        // The gain-RF steps run in an extension item of their own before the Tx power items;
        // with this bare configuration it fails, and the flow ends with its result.
        {0x0, 0x3, {"CGgeFhcUtsExClass"}},
    };
    Set(START_FLAG_GGE_FHC);
    Set(START_FLAG_EDGE_APC);
    for (const Case& c : cases) {
        g_lines.clear();
        Capability([&] {
            g_gge.calibrationItems[kGgeItemUtsBandCmb] = c.utsBandCmb;
            g_gge.calibrationItems[kGgeItemGainRfCal] = c.gainRfCal;
        });
        const int32_t result = RunGgeTrxCalibration(H());
        if (c.gainRfCal != 0) {
            EXPECT_NE(result, 0);
        }
        std::vector<std::string> uplink;
        for (const std::string& item : ItemsStarted()) {
            if (item.rfind("CGgeFhcUts", 0) == 0) {
                uplink.push_back(item);
            }
        }
        EXPECT_EQ(uplink, c.started) << c.utsBandCmb << " " << c.gainRfCal;
    }
}

// A gain-RF run that passes hands on to the Tx power items; one that fails ends the flow.
TEST_F(GgeFlowTest, APassingGainRfRunIsFollowedByTheUplinkItemOfTheTxPowerItems) {
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.gainRfBbPower = {0, -256};
    profile.gainRfPaGain = 12 * 32;
    profile.nvramRecords["NVRAM_EF_L1_GAINRF_LID"].length = 700;
    edge_testing::DefineEpskRecords(&profile);
    quorsim::phone::SetProfile(Id(), profile);
    UseTxPorts();
    std::string ini = "[Initial Values]\nVersion = 1\n[PA Vbias]\n";
    std::string limits = "[TX PCL table]\n";
    for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
        ini += std::string(band) + " band Vbias PCL=5,7,9\n" + band + " band Vbias=1,2,3\n";
        limits += std::string(band) + "_EPSK_GAIN_RF_MAX (dB)=40,40\n" + band +
                  "_EPSK_GAIN_RF_MIN (dB)=-40,-40\n";
    }
    UseIni(ini);
    UseCfg(std::string(kRunCfg) + limits);
    Set(START_FLAG_GGE_FHC);
    Set(START_FLAG_EDGE_APC);
    Capability([] { g_gge.calibrationItems[kGgeItemGainRfCal] = (12u << 2) | 0x3; });
    for (const bool sequenceFails : {false, true}) {
        g_lines.clear();
        quorsim::failures::Clear();
        if (sequenceFails) {
            FailNext("QUOR_Rf_StartFdtUL_r");
        }
        RunGgeTrxCalibration(H());
        std::vector<std::string> uplink;
        for (const std::string& item : ItemsStarted()) {
            if (item.rfind("CGgeFhcUts", 0) == 0) {
                uplink.push_back(item);
            }
        }
        const std::vector<std::string> expected =
            sequenceFails ? std::vector<std::string>{"CGgeFhcUtsExClass"}
                          : std::vector<std::string>{"CGgeFhcUtsExClass", "CGgeFhcUtsClass"};
        EXPECT_EQ(uplink, expected) << sequenceFails;
        if (!sequenceFails) {
            // The passing run wrote the phone's gain-RF record, both steps counted.
            const auto record = quorsim::phone::NvramRecord(Id(), "NVRAM_EF_L1_GAINRF_LID");
            ASSERT_TRUE(record.has_value());
            ASSERT_FALSE(record->empty());
            EXPECT_EQ((*record)[0], 2);
        }
    }
    quorsim::failures::Clear();
}

TEST_F(GgeFlowTest, TheDcOffsetItemRunsAfterTheRxItemsAndAheadOfTheTxItemsOnBothPaths) {
    struct Case {
        const char* what;
        bool fhc;
        bool dcOffsetFails;
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {"traditional, passing",
         false,
         false,
         {"CGsmAgcClass", "CGSMApcDcOffsetClass", "CGSMApcClass"}},
        {"traditional, failing", false, true, {"CGsmAgcClass", "CGSMApcDcOffsetClass"}},
        {"fast hopping, passing",
         true,
         false,
         // The tail's path test of the GMSK Tx power item after it.
         {"CGgeFhcDtsClass", "CGSMApcDcOffsetClass", "CGgeFhcUtsClass", "CGsmPathTestClass"}},
        {"fast hopping, failing", true, true, {"CGgeFhcDtsClass", "CGSMApcDcOffsetClass"}},
    };
    // The phone's GMSK ramp records and the bands' Tx ports, which the DC offset item needs.
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    for (uint32_t band = 1; band <= 4; ++band) {
        profile.nvramRecords[kGsmRampTableRecord[band]].length = sizeof(GsmRampTable);
    }
    quorsim::phone::SetProfile(Id(), profile);
    DefineRecords();
    UseTxPorts();
    for (const Case& c : cases) {
        g_lines.clear();
        g_toolUsages.clear();
        quorsim::failures::Clear();
        handle_->StartConfig().Assign(S_START_CONFIG{});
        Set(START_FLAG_GGE_AGC);
        Set(START_FLAG_GSM_APC_DC_OFFSET);
        Set(START_FLAG_GSM_APC);
        Set(START_FLAG_GGE_FHC, c.fhc ? 1 : 0);
        if (c.dcOffsetFails) {
            FailNext("VANTIX_GGE_APCDCOffset_PreSettings_r", 100);
        }
        // Only the order and the gate are looked at here: whether the Tx items pass on this
        // handle's phone does not matter.
        const int32_t result = RunGgeTrxCalibration(H());
        EXPECT_EQ(ItemsStarted(), c.started) << c.what;
        if (c.dcOffsetFails) {
            EXPECT_NE(result, 0) << c.what;
            EXPECT_EQ(std::count(g_toolUsages.begin(), g_toolUsages.end(), 8), 0) << c.what;
        }
    }
    // The DC offset flag alone opens the traditional path's block.
    g_lines.clear();
    quorsim::failures::Clear();
    handle_->StartConfig().Assign(S_START_CONFIG{});
    Set(START_FLAG_GSM_APC_DC_OFFSET);
    RunGgeTradCal(H());
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CGSMApcDcOffsetClass"});
}

TEST_F(GgeFlowTest, AFailingDownlinkItemIsFollowedByTheRssiDetectionWhoseResultIsIgnored) {
    struct Case {
        const char* what;
        uint16_t enhanceRx;
        bool crystalStep;
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {"Rx step", 0x0, false, {"CGgeFhcDtsClass", "CGsmAgcRssiDetectClass"}},
        {"Rx step, enhanced Rx commands",
         0x1,
         false,
         {"CGgeFhcDtsClass", "CGsmAgcRssiDetectV5Class"}},
        {"crystal step", 0x0, true, {"CGgeFhcDtsClass", "CGsmAgcRssiDetectClass"}},
    };
    Set(START_FLAG_GGE_FHC);
    for (const Case& c : cases) {
        g_lines.clear();
        g_toolUsages.clear();
        quorsim::failures::Clear();
        Set(START_FLAG_GGE_AGC, c.crystalStep ? 0 : 1);
        Set(START_FLAG_GGE_AFC, c.crystalStep ? 1 : 0);
        Capability([&] { g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = c.enhanceRx; });
        // Every downlink query fails: the sequence fails, and so do the RSSI item's own
        // commands, which must not change the flow's result.
        FailNext("QUOR_Rf_GetFdtDL_r", 1000);
        FailNext("QUOR_Rf_Pm_V5_r", 1000);
        FailNext("QUOR_Rf_PmEx_r", 1000);
        const int32_t result = c.crystalStep ? RunGgeAfc(H()) : RunGgeTrxCalibration(H());
        EXPECT_EQ(ItemsStarted(), c.started) << c.what;
        // The RSSI item passes even when its own commands fail: a flow that took its result
        // would report the failing sequence as passed.
        EXPECT_NE(result, 0) << c.what;
    }

    // A passing downlink item runs no RSSI detection.
    g_lines.clear();
    quorsim::failures::Clear();
    Set(START_FLAG_GGE_AFC, 0);
    Set(START_FLAG_GGE_AGC);
    Capability([] { g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = 0; });
    UseTxPorts();
    const int32_t passed = RunGgeTrxCalibration(H());
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CGgeFhcDtsClass"});
    EXPECT_EQ(passed, 0) << LastStatus().item;
}

TEST_F(GgeFlowTest, AFailingRxGainItemEndsTheFlowWithoutClosingItsBlock) {
    Set(START_FLAG_GGE_AGC);
    Set(START_FLAG_GGE_AGC_W_COEFFICIENT);
    Set(START_FLAG_GSM_TX_IQ);
    Capability([] { g_gge.calibrationItems[kGgeItemWCoef] = 0x1; });
    FailNext("VANTIX_GGE_AGC_PreSettings_r", 100);

    const int32_t result = RunGgeTrxCalibration(H());
    EXPECT_NE(result, 0);
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CGsmAgcClass"});
    EXPECT_EQ(g_toolUsages, std::vector<int>{7});
    ASSERT_FALSE(g_statuses.empty());
    EXPECT_NE(g_statuses.back().code, 0u);

    // The whole step keeps that result rather than reporting the run as passed.
    g_lines.clear();
    g_toolUsages.clear();
    EXPECT_EQ(RunGgeCalibration(H()), result);
}

// With the phone's self-calibration for GSM and an Rx gain or Tx power item, the pre
// self-calibration runs before the calibration and the post one after it; a failing
// calibration does not keep the post one from running, but its result is the step's.
// support_RfSelf_cal_v7 of the multi-mode RF capability.
constexpr size_t kSelfCalV7Item = 28;

TEST_F(GgeFlowTest, TheSelfCalibrationsFrameTheCalibrationByTheCapability) {
    struct Case {
        const char* what;
        uint32_t pre;
        uint32_t preV2;
        uint32_t post;
        std::vector<std::string> items;
    };
    const uint32_t gsm = quorsim::capability::Capable(0x1);
    const uint32_t wcdmaOnly = quorsim::capability::Capable(0x8);
    const Case cases[] = {
        {"both", gsm, 0, gsm, {"CRfSelfCalClass", "CGsmAgcClass", "CRfSelfCalClass"}},
        {"pre by the second ratmap", 0, gsm, 0, {"CRfSelfCalClass", "CGsmAgcClass"}},
        {"post only", 0, 0, gsm, {"CGsmAgcClass", "CRfSelfCalClass"}},
        {"another RAT's", wcdmaOnly, wcdmaOnly, wcdmaOnly, {"CGsmAgcClass"}},
    };
    Set(START_FLAG_GGE_AGC);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_lines.clear();
        Capability([&c] {
            g_mmrf = S_MMRF_UE_CAPABILITY{};
            g_mmrf.items[kMmrfItemRatmapSupportRfSelfCal] = c.pre;
            g_mmrf.items[kMmrfItemRatmapSupportRfSelfCalV2] = c.preV2;
            g_mmrf.items[kMmrfItemRatmapSupportRfPostSelfCal] = c.post;
            // The item's generation where the RAT's own ratmaps name none.
            g_mmrf.items[kSelfCalV7Item] = 0x1;
        });
        quorsim::journal::Clear();
        ASSERT_EQ(RunGgeCalibration(H()), 0) << LastStatus().item;
        EXPECT_EQ(ItemsStarted(), c.items);
    }
    // The phone without a GSM generation of its own calibrates the post stage.
    EXPECT_TRUE(JournalledFields("QUOR_MMRf_StartSelfCal_V7_r").empty());
    Capability([] {
        g_mmrf = S_MMRF_UE_CAPABILITY{};
        g_mmrf.items[kMmrfItemRatmapSupportRfPostSelfCal] = quorsim::capability::Capable(0x1);
        g_mmrf.items[kSelfCalV7Item] = 0x1;
    });
    quorsim::journal::Clear();
    ASSERT_EQ(RunGgeCalibration(H()), 0) << LastStatus().item;
    const std::vector<std::string> starts = JournalledFields("QUOR_MMRf_StartSelfCal_V7_r");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].find("stage=1"), std::string::npos) << starts[0];

    // A failing Rx gain item: the post self-calibration still runs; the step fails with the
    // item's result.
    Capability([gsm] { g_mmrf.items[kMmrfItemRatmapSupportRfPostSelfCal] = gsm; });
    g_lines.clear();
    FailNext("VANTIX_GGE_AGC_PreSettings_r", 100);
    EXPECT_NE(RunGgeCalibration(H()), 0);
    EXPECT_EQ(ItemsStarted(), (std::vector<std::string>{"CGsmAgcClass", "CRfSelfCalClass"}));
}

TEST_F(GgeFlowTest, AFailingPreSelfCalibrationEndsTheStep) {
    Set(START_FLAG_GSM_APC);
    const uint32_t gsm = quorsim::capability::Capable(0x1);
    Capability([gsm] {
        g_mmrf.items[kMmrfItemRatmapSupportRfSelfCal] = gsm;
        g_mmrf.items[kMmrfItemRatmapSupportRfPostSelfCal] = gsm;
    });
    FailNext("QUOR_MMRf_StartSelfCal_r", 1);
    EXPECT_EQ(RunGgeCalibration(H()), 1);
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CRfSelfCalClass"});
    EXPECT_EQ(LastStatus().code, 4001u);
}

// The tasks need their own flags and the stage's capability, not the items.
TEST_F(GgeFlowTest, TheSelfCalibrationTasksRunByTheirFlags) {
    const uint32_t gsm = quorsim::capability::Capable(0x1);
    Capability([gsm] {
        g_mmrf.items[kMmrfItemRatmapSupportRfSelfCal] = gsm;
        g_mmrf.items[kMmrfItemRatmapSupportRfPostSelfCal] = gsm;
    });
    EXPECT_EQ(RunGgePreSelfCalibrationTask(H()), 0);
    EXPECT_EQ(RunGgePostSelfCalibrationTask(H()), 0);
    EXPECT_TRUE(ItemsStarted().empty());
    Set(START_FLAG_GSM_PRE_SELF_CAL);
    ASSERT_EQ(RunGgePreSelfCalibrationTask(H()), 0) << LastStatus().item;
    EXPECT_EQ(ItemsStarted().size(), 1u);
    Set(START_FLAG_GSM_POST_SELF_CAL);
    Capability([] { g_mmrf.items[kMmrfItemRatmapSupportRfPostSelfCal] = 0; });
    EXPECT_EQ(RunGgePostSelfCalibrationTask(H()), 0);
    EXPECT_EQ(ItemsStarted().size(), 1u) << "no post stage on this phone";
}

struct Refusal {
    const char* what;
    std::function<void()> target;
    bool fhc;
    const char* detail;
};

TEST_F(GgeFlowTest, TheCrystalStepRefusesTargetsTheGsmSideCannotServe) {
    const uint32_t afcVersion3 = quorsim::capability::Capable(3);
    const Refusal refusals[] = {
        {"LTE generation 7 without the capable bit", [] { g_lteGenerationWord = 0x1C; }, false,
         "GSM AFC is not supported."},
        {"NR generation 3", [] { g_nrGenerationWord = quorsim::capability::Capable(3); }, true,
         "GSM AFC is not supported."},
        {"cload only on the LTE side",
         [] { g_mmrf.items[kMmrfItemSupport32kLess] = quorsim::capability::Capable(0); }, false,
         "GSM CLoad is not supported."},
        {"AFC version 4",
         [] { g_mmrf.items[kMmrfItemSupportMmrfAfcNvram] = quorsim::capability::Capable(4); }, true,
         "AFC version 4 is not supported"},
        {"AAC on the traditional path",
         [afcVersion3] { g_mmrf.items[kMmrfItemSupportMmrfAfcNvram] = afcVersion3; }, false,
         "AAC cal is not supported."},
        {"AAC without set and get of the multi-mode AFC data",
         [] { g_mmrf.items[kMmrfItemSupportMmrfAfcNvram] = 3u << 2; }, true,
         "MMRF set_get nvram is not supported."},
    };
    for (const Refusal& refusal : refusals) {
        g_lines.clear();
        g_statuses.clear();
        g_lteGenerationWord = 0;
        g_nrGenerationWord = 0;
        g_mmrf = S_MMRF_UE_CAPABILITY{};
        Capability(refusal.target);
        handle_->StartConfig().Assign(S_START_CONFIG{});
        Set(START_FLAG_GGE_AFC);
        Set(START_FLAG_GGE_FHC, refusal.fhc ? 1 : 0);

        EXPECT_EQ(RunGgeAfc(H()), 1) << refusal.what;
        ASSERT_EQ(g_statuses.size(), 1u) << refusal.what;
        EXPECT_EQ(g_statuses[0].code, 4004u) << refusal.what;
        EXPECT_EQ(g_statuses[0].item, "GSM AFC") << refusal.what;
        EXPECT_TRUE(ItemsStarted().empty()) << refusal.what;
        EXPECT_TRUE(g_toolUsages.empty()) << refusal.what;
    }
    // Each refusal left its line with its detail in the run summary, in order.
    std::vector<std::string> expected;
    for (const Refusal& refusal : refusals) {
        expected.push_back(std::string("Error report: GSM AFC: DUT - Capability not supported(") +
                           refusal.detail + ")");
    }
    std::vector<std::string> errorLines;
    for (const std::string& line : Summary()) {
        if (line.find("Error report: GSM AFC: DUT - Capability not supported(") == 0) {
            errorLines.push_back(line);
        }
    }
    EXPECT_EQ(errorLines, expected);
}

TEST_F(GgeFlowTest, TheGenerationRefusalComesBeforeTheSupportValuesAreLogged) {
    g_lteGenerationWord = 0x1C;
    Set(START_FLAG_GGE_CAP_ID);
    EXPECT_EQ(RunGgeAfc(H()), 1);
    EXPECT_EQ(LinesWith("GSM AFC is not supported for Elva").size(), 1u);
    EXPECT_TRUE(LinesWith("m_gsmSupportCloadCal").empty());

    // A generation just below the limit passes the test and logs the values.
    g_lines.clear();
    g_lteGenerationWord = 0x1B;
    Capability(
        [] { g_mmrf.items[kMmrfItemSupportMmrfAfcNvram] = quorsim::capability::Capable(2); });
    Set(START_FLAG_GGE_FHC);
    RunGgeAfc(H());
    EXPECT_EQ(LinesWith("m_gsmSupportCloadCal: 0, m_lteSupportCloadCal: 0, m_mmrfSupportSetGet: 1, "
                        "m_mmrfAfcVersion: 2")
                  .size(),
              1u);
}

TEST_F(GgeFlowTest, TheDefaultChainRunsTheAfcStepBeforeTheGsmCalibration) {
    size_t count = 0;
    const RunChainStep* steps = DefaultRunChainSteps(&count);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        names.emplace_back(steps[i].name);
    }
    const auto at = [&names](const char* name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    const auto afc = at("QUORCalibrationLibrary_HANDLE::RunAfcCalibration");
    ASSERT_LT(afc, static_cast<std::ptrdiff_t>(names.size()));
    EXPECT_EQ(at("QUORCalibrationLibrary_HANDLE::RunLteNrCoTmsCalibration"), afc + 1);
    EXPECT_EQ(at("QUORCalibrationLibrary_HANDLE::RunGgeCalibration"), afc + 2);
    EXPECT_EQ(at("QUORCalibrationLibrary_HANDLE::RunGgeNsft"), afc + 3);

    // A refused crystal step ends the chain before any calibration item.
    g_lteGenerationWord = 0x1C;
    Set(START_FLAG_GGE_AFC);
    Set(START_FLAG_GGE_AGC);
    EXPECT_EQ(RunDefaultCalibrationChain(H()), 1);
    EXPECT_TRUE(ItemsStarted().empty());
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
