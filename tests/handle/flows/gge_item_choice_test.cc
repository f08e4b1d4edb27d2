// The facts of the GSM/EDGE item choices: the fast-hopping generation of the CFG value and a
// capability version, the capability record's versions and variant bits, and the flags that
// open the calibration step.

#include "handle/flows/gge_item_choice.h"
#include "handle_view/gge_item_selection.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

TEST(GgeItemChoice, FhcGenerationFollowsTheCfgValueAndTheVersion) {
    const struct {
        int useFhcV2;
        int version;
        int generation;
    } cases[] = {
        {-1, 0, 0}, {-1, 1, 1}, {-1, 2, 2}, {-1, 3, 0},  // without the key: versions 1 and 2
        {1, 0, 0},  {1, 1, 1},  {1, 5, 1},               // 1: the Ex generation from version 1
        {2, 1, 0},  {2, 2, 2},  {2, 3, 2},               // 2: never the Ex one for version 1
        {0, 2, 0},  {3, 2, 0},  {-2, 1, 0},              // any other value: the plain one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FhcGeneration(c.useFhcV2, c.version), c.generation)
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
    record.calibrationItems[kGgeItemGainRfCal] = 0x1;  // not valid
    record.calibrationItems[kGgeItemRemove32kXo] = 0x3;
    record.capability = 1u << 6 | 1u << 3;
    record.capabilityItems = 1u << 12;
    record.rfChipId = 0x200000;
    GgeFlowCapability capability = GgeFlowCapabilityOf(record);
    EXPECT_EQ(capability.dtsVersion, 2);
    EXPECT_EQ(capability.utsVersion, 0);
    EXPECT_TRUE(capability.enhanceRx);
    EXPECT_TRUE(capability.newerRxGain);
    EXPECT_FALSE(capability.rxGainV3);
    EXPECT_TRUE(capability.eightPa);
    EXPECT_FALSE(capability.gainRf);
    EXPECT_TRUE(capability.remove32k);
    EXPECT_TRUE(capability.calibration33Steps);
    EXPECT_FALSE(capability.edgeRx);
    EXPECT_TRUE(capability.edge8PskTx);
    EXPECT_TRUE(capability.edgeTxUnsupported);
    EXPECT_EQ(capability.rfChipId, 0x200000u);

    record.calibrationItems[kGgeItemEnhanceRxCmdSupport] = 0;
    record.calibrationItems[kGgeItemRxPathloss] = 0x3 | (0x20 << 2);
    record.calibrationItems[kGgeItemTxPcl] = 0x403;  // valid, but not the 8-PA code
    capability = GgeFlowCapabilityOf(record);
    EXPECT_TRUE(capability.rxGainV3);
    EXPECT_FALSE(capability.enhanceRx);
    EXPECT_FALSE(capability.eightPa);

    record.calibrationItems[kGgeItemRxPathloss] = 0x3 | (0x10 << 2);  // neither 0x20 nor 0x40
    record.calibrationItems[kGgeItemNvramAccessInterface] = 0x3;      // bit 2 missing
    capability = GgeFlowCapabilityOf(record);
    EXPECT_FALSE(capability.rxGainV3);
    EXPECT_FALSE(capability.newerRxGain);
}

TEST(GgeItemChoice, CalibrationStepOpensOnTheCountedFlagsOnly) {
    StartConfigImage start;
    EXPECT_FALSE(GgeCalibrationSelectedIn(start));
    for (E_START_CONFIG_FLAG alone : {START_FLAG_GGE_CAP_ID, START_FLAG_GGE_FHC,
                                      START_FLAG_GGE_TWO_PORT_CAL, START_FLAG_CO_TMS_SOLUTION}) {
        start.Clear();
        start.SetFlag(alone, 1);
        EXPECT_FALSE(GgeCalibrationSelectedIn(start)) << "flag 0x" << std::hex << alone;
    }
    for (E_START_CONFIG_FLAG counted :
         {START_FLAG_GGE_TADC, START_FLAG_GGE_FBDAC, START_FLAG_GGE_AFC, START_FLAG_GGE_AGC,
          START_FLAG_EDGE_APC, START_FLAG_GSM_TX_IQ, START_FLAG_GGE_APC_OPTION,
          START_FLAG_GGE_AGC_W_COEFFICIENT, START_FLAG_GMSK_OPEN_LOOP_POWER,
          START_FLAG_GSM_APC_DC_OFFSET, START_FLAG_CO_TMS}) {
        start.Clear();
        start.SetFlag(counted, 1);
        EXPECT_TRUE(GgeCalibrationSelectedIn(start)) << "flag 0x" << std::hex << counted;
    }
    start.Clear();
    start.SetFlag(START_FLAG_CO_TMS, 1);
    start.SetFlag(START_FLAG_CO_TMS_SOLUTION, 1);
    EXPECT_FALSE(GgeCalibrationSelectedIn(start)) << "co-TMS with its solution";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
