// The GSM/EDGE item choices of the calibration run flows: the fast-hopping generations by the
// CFG value and the capability versions, the Rx gain and EDGE variants by the capability
// record, and the flags that open the calibration step.

#include "handle/flows/gge_item_choice.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

TEST(GgeItemChoice, DtsFhcClassFollowsTheCfgValueAndTheDtsVersion) {
    using C = GgeDtsFhcClass;
    struct Case {
        int useFhcV2;
        int version;
        bool enhanceRx;
        bool twoPort;
        C expected;
    };
    const Case cases[] = {
        {-1, 1, false, false, C::kDtsEx},
        {-1, 2, true, true, C::kDtsEx512PV5MultiPort},
        {-1, 2, true, false, C::kDtsEx512PV5},
        {-1, 2, false, true, C::kDtsEx512P},
        {-1, 3, true, true, C::kDts},
        {-1, 0, false, false, C::kDts},
        {1, 1, false, false, C::kDtsEx},
        {1, 5, true, true, C::kDtsEx},
        {1, 0, false, false, C::kDts},
        {2, 2, true, false, C::kDtsEx512PV5},
        {2, 3, false, false, C::kDtsEx512P},
        {2, 1, true, false, C::kDts},  // a lower version gives the plain class, not the Ex one
        {0, 2, true, true, C::kDts},
        {3, 2, true, true, C::kDts},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseDtsFhcClass(c.useFhcV2, c.version, c.enhanceRx, c.twoPort), c.expected)
            << "USE_FHCv2 " << c.useFhcV2 << ", version " << c.version;
    }
}

TEST(GgeItemChoice, UtsFhcClassFollowsTheCfgValueAndTheUtsVersion) {
    using C = GgeUtsFhcClass;
    const struct {
        int useFhcV2;
        int version;
        C expected;
    } cases[] = {
        {-1, 1, C::kUtsEx},    {-1, 2, C::kUtsEx512P}, {-1, 3, C::kUts},
        {-1, 0, C::kUts},      {1, 3, C::kUtsEx},      {1, 0, C::kUts},
        {2, 2, C::kUtsEx512P}, {2, 1, C::kUts},        {0, 2, C::kUts},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseUtsFhcClass(c.useFhcV2, c.version), c.expected)
            << "USE_FHCv2 " << c.useFhcV2 << ", version " << c.version;
    }
}

TEST(GgeItemChoice, CapabilityRecordGivesVersionsAndVariants) {
    S_GGE_UE_CAPABILITY record{};
    record.calibrationItems[kGgeItemDtsGainCmb] = 0x0B;  // valid, version 2
    record.calibrationItems[kGgeItemUtsBandCmb] = 0x06;  // version 1 but not valid
    record.calibrationItems[kGgeItemEnhanceRxCmdSupport] = 0x1;
    record.calibrationItems[kGgeItemNvramAccessInterface] = 0x7;
    record.calibrationItems[kGgeItemTxPcl] = 0x203;
    record.capability = 1u << 6;
    GgeFlowCapability capability = GgeFlowCapabilityOf(record);
    EXPECT_EQ(capability.dtsVersion, 2);
    EXPECT_EQ(capability.utsVersion, 0);
    EXPECT_TRUE(capability.calibration33Steps);
    EXPECT_EQ(ChooseDtsFhcClass(-1, capability.dtsVersion, capability.enhanceRx, true),
              GgeDtsFhcClass::kDtsEx512PV5MultiPort);
    EXPECT_EQ(ChooseRxGainClass(capability), GgeRxGainClass::kAgcV5);
    EXPECT_TRUE(ChooseWCoefV5(capability));
    EXPECT_EQ(ChooseEdgeTxClass(capability), GgeEdgeTxClass::kEdge8Pa);

    record.calibrationItems[kGgeItemEnhanceRxCmdSupport] = 0;
    record.calibrationItems[kGgeItemRxPathloss] = 0x3 | (0x20 << 2);
    record.calibrationItems[kGgeItemTxPcl] = 0x403;  // valid, but not the 8-PA code
    record.rfChipId = 0x200000;
    capability = GgeFlowCapabilityOf(record);
    EXPECT_EQ(ChooseRxGainClass(capability), GgeRxGainClass::kAgcV3);
    EXPECT_FALSE(ChooseWCoefV5(capability));
    EXPECT_EQ(ChooseEdgeTxClass(capability), GgeEdgeTxClass::kEdgeZarvo);

    record.calibrationItems[kGgeItemRxPathloss] = 0x3 | (0x10 << 2);
    record.rfChipId = 0x1000000E;
    capability = GgeFlowCapabilityOf(record);
    EXPECT_EQ(ChooseRxGainClass(capability), GgeRxGainClass::kAgcEx);
    EXPECT_EQ(ChooseEdgeTxClass(capability), GgeEdgeTxClass::kEdgeGemmix);

    record.calibrationItems[kGgeItemNvramAccessInterface] = 0x3;  // bit 2 missing
    record.rfChipId = 0x1234;
    capability = GgeFlowCapabilityOf(record);
    EXPECT_EQ(ChooseRxGainClass(capability), GgeRxGainClass::kAgc);
    EXPECT_EQ(ChooseEdgeTxClass(capability), GgeEdgeTxClass::kEdgeApc);
}

TEST(GgeItemChoice, CalibrationStepOpensOnTheCountedFlagsOnly) {
    StartConfigImage start;
    EXPECT_FALSE(AnyGgeCalibrationItemEnabled(start));
    for (E_START_CONFIG_FLAG alone : {START_FLAG_GGE_CAP_ID, START_FLAG_GGE_FHC,
                                      START_FLAG_GGE_TWO_PORT_CAL, START_FLAG_CO_TMS_SOLUTION}) {
        start.Clear();
        start.SetFlag(alone, 1);
        EXPECT_FALSE(AnyGgeCalibrationItemEnabled(start)) << "flag 0x" << std::hex << alone;
    }
    for (E_START_CONFIG_FLAG counted :
         {START_FLAG_GGE_TADC, START_FLAG_GGE_FBDAC, START_FLAG_GGE_AFC, START_FLAG_GGE_AGC,
          START_FLAG_EDGE_APC, START_FLAG_GSM_TX_IQ, START_FLAG_GGE_APC_OPTION,
          START_FLAG_GGE_AGC_W_COEFFICIENT, START_FLAG_GMSK_OPEN_LOOP_POWER,
          START_FLAG_GSM_APC_DC_OFFSET, START_FLAG_CO_TMS}) {
        start.Clear();
        start.SetFlag(counted, 1);
        EXPECT_TRUE(AnyGgeCalibrationItemEnabled(start)) << "flag 0x" << std::hex << counted;
    }
    start.Clear();
    start.SetFlag(START_FLAG_CO_TMS, 1);
    start.SetFlag(START_FLAG_CO_TMS_SOLUTION, 1);
    EXPECT_FALSE(AnyGgeCalibrationItemEnabled(start)) << "co-TMS with its solution";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
