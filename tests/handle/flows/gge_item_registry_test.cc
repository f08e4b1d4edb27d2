// The GSM/EDGE item rows of the run flows: which class each slot's rows choose for the start
// flags, the CFG value "USE_FHCv2" and the capability facts, that a slot stays empty without
// its flag, and that every row that builds an item builds the class it names, holding the
// instrument as the row says.

#include "handle/flows/gge_item_registry.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "items/gsm/edge_apc_class.h"
#include "items/gsm/gge_fhc_dts_class.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_afc_remove32k_class.h"
#include "items/gsm/gsm_agc_test_support.h"
#include "items/gsm/gsm_agc_v3_class.h"
#include "items/gsm/gsm_agc_w_coef_class.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_apc_dc_offset_class.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "items/gsm/gsm_txiq_class.h"

namespace QUORCalibrationLibrary {
namespace {

template <typename Row>
std::string Chosen(const ItemRows<Row>& rows, const GgeChoiceFacts& facts) {
    const Row* row = ChooseItemRow(rows, facts.start, facts);
    return row == nullptr ? "" : row->itemClass;
}

StartConfigImage StartWith(std::initializer_list<E_START_CONFIG_FLAG> flags) {
    StartConfigImage start;
    for (E_START_CONFIG_FLAG flag : flags) {
        start.SetFlag(flag, 1);
    }
    return start;
}

TEST(GgeItemRows, DownlinkClassFollowsTheCfgValueTheDtsVersionAndTheTwoPortFlag) {
    struct Case {
        int useFhcV2;
        int version;
        bool enhanceRx;
        bool twoPort;
        const char* expected;
    };
    const Case cases[] = {
        {-1, 1, false, false, "CGgeFhcDtsExClass"},
        {-1, 2, true, true, "CGgeFhcDtsEx512PV5MultiPortClass"},
        {-1, 2, true, false, "CGgeFhcDtsEx512PV5Class"},
        {-1, 2, false, true, "CGgeFhcDtsEx512PClass"},
        {-1, 3, true, true, "CGgeFhcDtsClass"},
        {-1, 0, false, false, "CGgeFhcDtsClass"},
        {1, 1, false, false, "CGgeFhcDtsExClass"},
        {1, 5, true, true, "CGgeFhcDtsExClass"},
        {1, 0, false, false, "CGgeFhcDtsClass"},
        {2, 2, true, false, "CGgeFhcDtsEx512PV5Class"},
        {2, 3, false, false, "CGgeFhcDtsEx512PClass"},
        {2, 1, true, false, "CGgeFhcDtsClass"},  // a lower version gives the plain class
        {0, 2, true, true, "CGgeFhcDtsClass"},
        {3, 2, true, true, "CGgeFhcDtsClass"},
    };
    for (const Case& c : cases) {
        const StartConfigImage start =
            c.twoPort ? StartWith({START_FLAG_GGE_TWO_PORT_CAL}) : StartWith({});
        GgeFlowCapability capability;
        capability.dtsVersion = c.version;
        capability.enhanceRx = c.enhanceRx;
        EXPECT_EQ(Chosen(GgeDtsRows(), {start, capability, c.useFhcV2}), c.expected)
            << "USE_FHCv2 " << c.useFhcV2 << ", version " << c.version;
    }
}

TEST(GgeItemRows, UplinkClassFollowsTheCfgValueAndTheUtsVersion) {
    const struct {
        int useFhcV2;
        int version;
        const char* expected;
    } cases[] = {
        {-1, 1, "CGgeFhcUtsExClass"},    {-1, 2, "CGgeFhcUtsEx512PClass"},
        {-1, 3, "CGgeFhcUtsClass"},      {-1, 0, "CGgeFhcUtsClass"},
        {1, 3, "CGgeFhcUtsExClass"},     {1, 0, "CGgeFhcUtsClass"},
        {2, 2, "CGgeFhcUtsEx512PClass"}, {2, 1, "CGgeFhcUtsClass"},
        {0, 2, "CGgeFhcUtsClass"},
    };
    const StartConfigImage start;
    for (const auto& c : cases) {
        GgeFlowCapability capability;
        capability.utsVersion = c.version;
        // The downlink version does not count for the uplink item.
        capability.dtsVersion = 1;
        EXPECT_EQ(Chosen(GgeUtsRows(), {start, capability, c.useFhcV2}), c.expected)
            << "USE_FHCv2 " << c.useFhcV2 << ", version " << c.version;
    }
}

TEST(GgeItemRows, RxGainAndWCoefficientClassesFollowTheCapabilityBehindTheirFlags) {
    struct Case {
        bool newerRxGain;
        bool rxGainV3;
        bool enhanceRx;
        bool wCoef;
        const char* rxGain;
        const char* wCoefClass;
    };
    const Case cases[] = {
        {false, false, false, false, "CGsmAgcClass", ""},
        {false, true, true, true, "CGsmAgcClass", "CGsmAgcWCoefV5Class"},
        {true, false, false, true, "CGsmAgcExClass", "CGsmAgcWCoefClass"},
        {true, true, false, false, "CGsmAgcV3Class", ""},
        {true, true, true, false, "CGsmAgcV5Class", ""},
        {true, false, true, true, "CGsmAgcV5Class", "CGsmAgcWCoefV5Class"},
    };
    const StartConfigImage both = StartWith({START_FLAG_GGE_AGC, START_FLAG_GGE_AGC_W_COEFFICIENT});
    const StartConfigImage none;
    for (const Case& c : cases) {
        GgeFlowCapability capability;
        capability.newerRxGain = c.newerRxGain;
        capability.rxGainV3 = c.rxGainV3;
        capability.enhanceRx = c.enhanceRx;
        capability.wCoef = c.wCoef;
        EXPECT_EQ(Chosen(GgeRxGainRows(), {both, capability, -1}), c.rxGain) << c.rxGain;
        EXPECT_EQ(Chosen(GgeWCoefRows(), {both, capability, -1}), c.wCoefClass) << c.rxGain;
        EXPECT_EQ(Chosen(GgeRxGainRows(), {none, capability, -1}), "") << "AGC flag clear";
        EXPECT_EQ(Chosen(GgeWCoefRows(), {none, capability, -1}), "") << "W flag clear";
    }
}

TEST(GgeItemRows, TxPowerClassesFollowTheFlagsAndTheCapabilityOnEachPath) {
    struct Case {
        const char* what;
        StartConfigImage start;
        uint16_t txPcl;  // 0x203: the 8-level PA word
        bool gainRf;
        uint32_t rfChipId;
        int utsVersion;
        const char* tradGmsk;
        const char* tradEdge;
        const char* combined;
        const char* fhcGmsk;
        const char* fhcEdge;
        const char* gainRfUplink;
    };
    const Case cases[] = {
        {"plain", StartWith({START_FLAG_GSM_APC, START_FLAG_EDGE_APC}), 0, false, 0, 0,
         "CGSMApcClass", "CEdgeApcClass", "", "CGSMApcClass", "CEdgeApcClass", ""},
        {"uplink version 1", StartWith({START_FLAG_GSM_APC}), 0, false, 0, 1, "CGSMApcClass", "",
         "", "CGSMApcExClass", "", ""},
        {"open-loop flags",
         StartWith({START_FLAG_GSM_APC, START_FLAG_EDGE_APC, START_FLAG_GMSK_OPEN_LOOP_POWER,
                    START_FLAG_EDGE_OPEN_LOOP_POWER}),
         0, false, 0, 0, "CGSMApcOGPCClass", "CEdgeApcOGPCClass", "", "CGSMApcClass",
         "CEdgeApcClass", ""},
        {"open-loop flags alone",
         StartWith({START_FLAG_GMSK_OPEN_LOOP_POWER, START_FLAG_EDGE_OPEN_LOOP_POWER}), 0, false, 0,
         0, "", "", "", "", "", ""},
        {"combined", StartWith({START_FLAG_GSM_APC, START_FLAG_GGE_COMBINED_TX_POWER}), 0, false, 0,
         0, "CGSMApcClass", "", "CGsmApcAd6546Class", "CGSMApcClass", "", ""},
        {"8-level PA over the open-loop flag",
         StartWith({START_FLAG_EDGE_APC, START_FLAG_EDGE_OPEN_LOOP_POWER}), 0x203, false, 0x200000,
         0, "", "CEDGEApc8PaClass", "", "", "CEDGEApc8PaClass", ""},
        {"gain-RF phone", StartWith({START_FLAG_EDGE_APC}), 0x203, true, 0, 0, "",
         "CEDGEApcTessilClass", "", "", "CEDGEApc8PaClass", "CGgeFhcUtsExClass"},
        {"gain-RF phone without EDGE APC", StartWith({START_FLAG_GSM_APC}), 0, true, 0, 0,
         "CGSMApcClass", "", "", "CGSMApcClass", "", ""},
        {"Gemmix chip D", StartWith({START_FLAG_EDGE_APC}), 0, false, 0x1000000D, 0, "",
         "CEdgeApcClass", "", "", "CEdgeApcGemmixClass", ""},
        {"Gemmix chip E", StartWith({START_FLAG_EDGE_APC}), 0, false, 0x1000000E, 0, "",
         "CEdgeApcClass", "", "", "CEdgeApcGemmixClass", ""},
        {"Zarvo chip 0x20000", StartWith({START_FLAG_EDGE_APC}), 0, false, 0x20000, 0, "",
         "CEdgeApcClass", "", "", "CEdgeApcZarvoClass", ""},
        {"Zarvo chip 0x2000000", StartWith({START_FLAG_EDGE_APC}), 0, false, 0x2000000, 0, "",
         "CEdgeApcClass", "", "", "CEdgeApcZarvoClass", ""},
        {"Zarvo chip 0x10000000", StartWith({START_FLAG_EDGE_APC}), 0, false, 0x10000000, 0, "",
         "CEdgeApcClass", "", "", "CEdgeApcZarvoClass", ""},
        {"another chip", StartWith({START_FLAG_EDGE_APC}), 0, false, 0x1000000F, 0, "",
         "CEdgeApcClass", "", "", "CEdgeApcClass", ""},
    };
    for (const Case& c : cases) {
        S_GGE_UE_CAPABILITY record{};
        record.calibrationItems[kGgeItemTxPcl] = c.txPcl;
        record.calibrationItems[kGgeItemGainRfCal] = c.gainRf ? 0x3 : 0x0;
        record.rfChipId = c.rfChipId;
        GgeFlowCapability capability = GgeFlowCapabilityOf(record);
        capability.utsVersion = c.utsVersion;
        const GgeChoiceFacts facts{c.start, capability, -1};
        EXPECT_EQ(Chosen(GgeTradGmskTxRows(), facts), c.tradGmsk) << c.what;
        EXPECT_EQ(Chosen(GgeTradEdgeTxRows(), facts), c.tradEdge) << c.what;
        EXPECT_EQ(Chosen(GgeCombinedTxRows(), facts), c.combined) << c.what;
        EXPECT_EQ(Chosen(GgeFhcGmskTxRows(), facts), c.fhcGmsk) << c.what;
        EXPECT_EQ(Chosen(GgeFhcEdgeTxRows(), facts), c.fhcEdge) << c.what;
        EXPECT_EQ(Chosen(GgeGainRfUplinkRows(), facts), c.gainRfUplink) << c.what;
    }
}

TEST(GgeItemRows, DiagnosticCrystalAndSingleItemSlots) {
    GgeFlowCapability plain;
    GgeFlowCapability enhanced;
    enhanced.enhanceRx = true;
    enhanced.calibration33Steps = true;
    const StartConfigImage none;
    const StartConfigImage all =
        StartWith({START_FLAG_GGE_AFC, START_FLAG_GSM_APC_DC_OFFSET, START_FLAG_GSM_TX_IQ});
    // The diagnostic item needs no flag: the flow runs it after a failing sequence.
    EXPECT_EQ(Chosen(GgeRssiDetectRows(), {none, plain, -1}), "CGsmAgcRssiDetectClass");
    EXPECT_EQ(Chosen(GgeRssiDetectRows(), {none, enhanced, -1}), "CGsmAgcRssiDetectV5Class");
    EXPECT_EQ(Chosen(GgeTradAfcRows(), {all, plain, -1}), "CGsmAfcClass");
    EXPECT_EQ(Chosen(GgeTradAfcRows(), {all, enhanced, -1}), "CGsmAfcKvrsoc1Class");
    EXPECT_EQ(Chosen(GgeDcOffsetRows(), {all, plain, -1}), "CGSMApcDcOffsetClass");
    EXPECT_EQ(Chosen(GgeTxIqRows(), {all, plain, -1}), "CGsmTXIQClass");
    for (const GgeFlowCapability& capability : {plain, enhanced}) {
        EXPECT_EQ(Chosen(GgeTradAfcRows(), {none, capability, -1}), "");
        EXPECT_EQ(Chosen(GgeDcOffsetRows(), {none, capability, -1}), "");
        EXPECT_EQ(Chosen(GgeTxIqRows(), {none, capability, -1}), "");
    }
}

// The tail's tests: the GMSK path test whenever the GMSK Tx power item is selected, the EDGE
// one only in its place; the EDGE Tx test after an Rx or GMSK item, on a phone with EDGE Rx and
// 8PSK Tx that does not refuse it, and never when the EDGE Tx power item itself ran.
TEST(GgeItemRows, TheTailsPathAndEdgeTxTestsFollowTheFlagsAndTheCapability) {
    GgeFlowCapability edge;
    edge.edgeRx = true;
    edge.edge8PskTx = true;
    const StartConfigImage none;
    const StartConfigImage gmsk = StartWith({START_FLAG_GSM_APC});
    const StartConfigImage edgeApc = StartWith({START_FLAG_EDGE_APC});
    const StartConfigImage both = StartWith({START_FLAG_GSM_APC, START_FLAG_EDGE_APC});
    EXPECT_EQ(Chosen(GgeEdgePathTestRows(), {none, edge, -1}), "");
    EXPECT_EQ(Chosen(GgeEdgePathTestRows(), {gmsk, edge, -1}), "CGsmPathTestClass");
    EXPECT_EQ(Chosen(GgeEdgePathTestRows(), {edgeApc, edge, -1}), "CEdgePathTestClass");
    EXPECT_EQ(Chosen(GgeEdgePathTestRows(), {both, edge, -1}), "CGsmPathTestClass");

    struct Case {
        const char* what;
        StartConfigImage start;
        bool edgeRx;
        bool edge8PskTx;
        bool unsupported;
        const char* chosen;
    };
    const Case cases[] = {
        {"Rx gain", StartWith({START_FLAG_GGE_AGC}), true, true, false, "CEdgeTxTestClass"},
        {"W-coefficient", StartWith({START_FLAG_GGE_AGC_W_COEFFICIENT}), true, true, false,
         "CEdgeTxTestClass"},
        {"GMSK Tx", gmsk, true, true, false, "CEdgeTxTestClass"},
        {"no Rx or GMSK item", StartWith({START_FLAG_GSM_TX_IQ}), true, true, false, ""},
        {"EDGE Tx power ran", both, true, true, false, ""},
        {"no EDGE Rx", gmsk, false, true, false, ""},
        {"no 8PSK Tx", gmsk, true, false, false, ""},
        {"EDGE Tx refused", gmsk, true, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GgeFlowCapability capability;
        capability.edgeRx = c.edgeRx;
        capability.edge8PskTx = c.edge8PskTx;
        capability.edgeTxUnsupported = c.unsupported;
        EXPECT_EQ(Chosen(GgeEdgeTxTestRows(), {c.start, capability, -1}), c.chosen);
    }
}

// The rows' factories on a handle of the simulated bench.
class GgeItemRowFactoryTest : public agc_testing::AgcItemTest {
  protected:
    void SetUp() override {
        AgcItemTest::SetUp();
        DefineRecords();
        UseCfg("[Frequency Bank]\nbank=0x6\n");
        UseIni("[Initial Values]\nVersion = 1\n");
        UseResultFile();
    }

    // Every row of the table builds an item of the class it names, whose lock scope is the
    // row's.
    template <typename Row, typename... Args>
    void ExpectRowsBuildTheirClass(const ItemRows<Row>& rows, Args... args) {
        for (const Row& row : rows) {
            EXPECT_EQ(row.rat, RAT_INDEX_GSM) << row.itemClass;
            const auto item = BuilderOf(row.make)(*handle_, "test", args...);
            ASSERT_NE(item, nullptr) << row.itemClass;
            EXPECT_STREQ(item->GetClassName(), row.itemClass);
            EXPECT_EQ(item->GetInstrumentLockScope(), row.lockScope) << row.itemClass;
        }
    }
};

TEST_F(GgeItemRowFactoryTest, EveryBuildingRowBuildsTheClassItNames) {
    ExpectRowsBuildTheirClass(GgeRxGainRows());
    ExpectRowsBuildTheirClass(GgeWCoefRows());
    ExpectRowsBuildTheirClass(GgeDcOffsetRows());
    ExpectRowsBuildTheirClass(GgeTxIqRows());
    ExpectRowsBuildTheirClass(GgeRssiDetectRows());
    ExpectRowsBuildTheirClass(GgeFhcGmskTxRows());
    ExpectRowsBuildTheirClass(GgeFhcEdgeTxRows());
    ExpectRowsBuildTheirClass(
        GgeDtsRows(), static_cast<CGsmCapIdClass*>(nullptr),
        static_cast<CGsmAfcRemove32kClass*>(nullptr), static_cast<CGsmAfcClass*>(nullptr),
        static_cast<CGsmAgcClass*>(nullptr), static_cast<CGsmAgcWCoefClass*>(nullptr));
    ExpectRowsBuildTheirClass(GgeUtsRows(), static_cast<CGSMApcClass*>(nullptr),
                              static_cast<CEdgeApcClass*>(nullptr));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
