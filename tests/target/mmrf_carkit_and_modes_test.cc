#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mmrf_test_phone.h"
#include "target/mmrf_capability_agent.h"
#include "target/mmrf_carkit_mapping_handle_class.h"
#include "target/quor_cal_lib_target_mm_rf_stop_helper.h"
#include "target/world_mode_id_interface.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;
using mmrf_testing::LinesWith;

class MmrfCarkitTest : public mmrf_testing::MmrfPhoneTest {};

TEST_F(MmrfCarkitTest, WcdmaBandsSixAndNineteenShareBandFivesCarkits) {
    Phone().carkits.wcdma = {{5, 2, 3, 4}, {1, 7, 8, 9}};
    Phone().wcdma.bandSupport = (1u << 5) | (1u << 0);  // band 6, not band 19
    CMmrfCarkitMappingHandleClass mapping(Handle(), RAT_INDEX_WCDMA);
    uint8_t carkit = 0;
    EXPECT_TRUE(mapping.GetLegacyCarkit(6, 0, &carkit));
    EXPECT_EQ(carkit, 4);
    EXPECT_TRUE(mapping.GetLegacyCarkit(6, 2, &carkit));
    EXPECT_EQ(carkit, 3);
    EXPECT_FALSE(mapping.GetLegacyCarkit(19, 1, &carkit));
    EXPECT_EQ(carkit, kLegacyCarkitNotFound);
    EXPECT_EQ(LinesWith("[Use shared band5] WCDMA band:( 6) tx carkit:(4) rx carkit:(2)"), 1u);
}

// Each legacy RAT logs every band of its mapping under its own name.
TEST_F(MmrfCarkitTest, EachLegacyRatLogsItsBandsCarkitsUnderItsName) {
    const struct {
        E_RAT_INDEX_T rat;
        const char* line;
    } cases[] = {
        {RAT_INDEX_GSM, "GSM band:( 3) tx carkit:(4) rx carkit:(1) rxd carkit:(2)"},
        {RAT_INDEX_TDSCDMA, "TDSCDMA band:( 3) tx carkit:(4) rx carkit:(1) rxd carkit:(2)"},
        {RAT_INDEX_C2K, "C2K band:( 3) tx carkit:(4) rx carkit:(1) rxd carkit:(2)"},
        {RAT_INDEX_WCDMA, "WCDMA band:( 3) tx carkit:(4) rx carkit:(1) rxd carkit:(2)"},
    };
    Phone().carkits.gsm = {{3, 1, 2, 4}};
    Phone().carkits.tdscdma = {{3, 1, 2, 4}};
    Phone().carkits.c2k = {{3, 1, 2, 4}};
    Phone().carkits.wcdma = {{3, 1, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CMmrfCarkitMappingHandleClass mapping(Handle(), c.rat);
        uint8_t carkit = 0;
        EXPECT_TRUE(mapping.GetLegacyCarkit(3, 0, &carkit));
        EXPECT_EQ(carkit, 4);
        EXPECT_EQ(LinesWith(c.line), 1u);
    }
}

TEST_F(MmrfCarkitTest, LteLookupsByIndexAndByBandAndFront_End) {
    UseCormPhone();
    Phone().carkits.lteTx = {{10, 3, 1, 0}, {11, 1, 1, 0}, {12, 7, 2, 0}};
    Phone().carkits.lteRx = {{20, 3, 5, 6}};
    UseCfg("[Bypass Setting]\nBypassCarkitNumber=2,9\n");
    CMmrfCarkitMappingHandleClass mapping(Handle(), RAT_INDEX_LTE);
    EXPECT_EQ(mapping.GetTxCarkitByIndex(12), 2);
    EXPECT_EQ(mapping.GetTxCarkitByIndex(99), 0);  // an index the mapping lacks
    EXPECT_EQ(mapping.GetRxdCarkitByIndex(20), 6);
    EXPECT_EQ(mapping.GetRxmCarkitByBandAndFe(3, 20), 5);
    EXPECT_EQ(mapping.GetRxmCarkitByBandAndFe(7, 20), kCarkitNotFound);
    EXPECT_EQ(mapping.GetMappingTable(), (std::set<uint16_t>{2, 9}));  // 9 serves no path
    EXPECT_EQ(mapping.GetBypassedTxIndexes(), (std::set<uint16_t>{12}));
    // One carkit group, ordered by band.
    const auto& group = mapping.TxCarkitGroups().at(1);
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0].band, 1);
    EXPECT_EQ(group[1].band, 3);
    EXPECT_EQ(LinesWith("LTE band:( 7) tx routeIdx:(12) tx carkit:(2)"), 1u);
}

TEST_F(MmrfCarkitTest, EmptyBypassListWithSingleRxSupportBypassesCarkit254) {
    Phone().mmrf.items[kMmrfItemSupportEnSpecificRouteSingleRx] = Capable(0);
    UseCfg("[Bypass Setting]\nBypassCarkitNumber=\n");
    CMmrfCarkitMappingHandleClass mapping(Handle(), RAT_INDEX_NR);
    EXPECT_EQ(mapping.GetMappingTable(), (std::set<uint16_t>{kCarkitSpecificRouteSingleRx}));
    EXPECT_TRUE(mapping.IsMappingLoaded());
    Phone().mmrf.items[kMmrfItemSupportEnSpecificRouteSingleRx] = 0;
    EXPECT_FALSE(CMmrfCarkitMappingHandleClass(Handle(), RAT_INDEX_NR).IsMappingLoaded());
}

// A bypass list is read up to 32 numbers, LTE/NR and legacy alike; the single-Rx carkit 254
// comes on top of them.
TEST_F(MmrfCarkitTest, BypassListsHoldAtMost32CarkitsPlusTheSingleRxOne) {
    std::string list;
    std::set<uint16_t> first32;
    for (uint16_t carkit = 1; carkit <= 33; ++carkit) {
        list += std::to_string(carkit) + ",";
        if (carkit <= 32) {
            first32.insert(carkit);
        }
    }
    UseCfg("[Bypass Setting]\nBypassCarkitNumber=" + list + "\nBypassCarkitNumber_GSM=" + list +
           "\n");
    EXPECT_EQ(CMmrfCarkitMappingHandleClass(Handle(), RAT_INDEX_LTE).GetMappingTable(), first32);
    EXPECT_EQ(CMmrfCarkitMappingHandleClass(Handle(), RAT_INDEX_GSM).GetMappingTable(), first32);
    Phone().mmrf.items[kMmrfItemSupportEnSpecificRouteSingleRx] = Capable(0);
    std::set<uint16_t> withSingleRx = first32;
    withSingleRx.insert(kCarkitSpecificRouteSingleRx);
    EXPECT_EQ(CMmrfCarkitMappingHandleClass(Handle(), RAT_INDEX_NR).GetMappingTable(),
              withSingleRx);
}

// Each legacy RAT reads its own bypass key.
TEST_F(MmrfCarkitTest, LegacyRatsReadTheirOwnBypassKeys) {
    struct Case {
        uint32_t rat;
        const char* key;
    };
    const Case cases[] = {{RAT_INDEX_GSM, "BypassCarkitNumber_GSM"},
                          {RAT_INDEX_TDSCDMA, "BypassCarkitNumber_TDSCDMA"},
                          {RAT_INDEX_C2K, "BypassCarkitNumber_C2K"},
                          {RAT_INDEX_WCDMA, "BypassCarkitNumber_WCDMA"}};
    for (const Case& keyed : cases) {
        SCOPED_TRACE(keyed.key);
        UseCfg(std::string("[Bypass Setting]\n") + keyed.key + "=5,6\nBypassCarkitNumber=8\n");
        for (const Case& c : cases) {
            const std::set<uint16_t> expected =
                c.rat == keyed.rat ? std::set<uint16_t>{5, 6} : std::set<uint16_t>{};
            EXPECT_EQ(CMmrfCarkitMappingHandleClass(Handle(), c.rat).GetMappingTable(), expected)
                << c.key;
        }
    }
}

TEST_F(MmrfCarkitTest, WcdmaBandNineteenSharesBandFivesCarkits) {
    Phone().carkits.wcdma = {{5, 2, 3, 4}};
    Phone().wcdma.bandSupport = (1u << 18) | (1u << 4);  // band 19 and band 5, not band 6
    CMmrfCarkitMappingHandleClass mapping(Handle(), RAT_INDEX_WCDMA);
    uint8_t carkit = 0;
    EXPECT_TRUE(mapping.GetLegacyCarkit(19, 1, &carkit));
    EXPECT_EQ(carkit, 2);
    EXPECT_FALSE(mapping.GetLegacyCarkit(6, 1, &carkit));
    EXPECT_FALSE(mapping.GetLegacyCarkit(20, 1, &carkit));
    EXPECT_EQ(LinesWith("[Use shared band5] WCDMA band:(19) tx carkit:(4) rx carkit:(2) rxd "
                        "carkit:(3)"),
              1u);
}

class MmrfWorldModeTest : public mmrf_testing::MmrfPhoneTest {};

TEST_F(MmrfWorldModeTest, MmrfWordOrGsmItemAnswersTheRatTests) {
    Phone().mmrf.items[kMmrfItemRatmapSupportWm] = 1u | (1u << 5);  // valid, WCDMA only
    const IWorldModeIdInterface mmrf(Handle());
    EXPECT_TRUE(mmrf.IsWorldModeIdValid());
    EXPECT_TRUE(mmrf.IsWcdmaWorldModeSupported());
    EXPECT_FALSE(mmrf.IsGsmWorldModeSupported());
    EXPECT_EQ(LinesWith("Not supported MMRF world mode ID"), 0u);

    Phone().mmrf.items[kMmrfItemRatmapSupportWm] = 0;
    Phone().gge.calibrationItems[kGgeItemWorldModeIdInfo] = 1u | (1u << 7) | (1u << 3);
    const IWorldModeIdInterface gsm(Handle());
    EXPECT_TRUE(gsm.IsWorldModeIdValid());
    EXPECT_TRUE(gsm.IsLteWorldModeSupported());
    EXPECT_TRUE(gsm.IsTdscdmaWorldModeSupported());
    EXPECT_FALSE(gsm.IsWcdmaWorldModeSupported());
    EXPECT_EQ(LinesWith("getting from 2G capability"), 1u);
    EXPECT_EQ(LinesWith("IWorldModeIdInterface: Not supported world mode ID"), 0u);

    Phone().gge.calibrationItems[kGgeItemWorldModeIdInfo] = 0;
    const IWorldModeIdInterface none(Handle());
    EXPECT_TRUE(none.IsGsmWorldModeSupported());
    EXPECT_FALSE(none.IsWorldModeIdValid());
    EXPECT_EQ(LinesWith("IWorldModeIdInterface: Not supported world mode ID"), 1u);
}

TEST_F(MmrfWorldModeTest, RfStopTakesTheModesCommandAndOnlyLogsAFailure) {
    CQUORCalLibTargetMmRfStopHelper(id_, 0x30, true).Stop();
    CQUORCalLibTargetMmRfStopHelper(id_, 0x30, false).Stop();
    const quorsim::mmrf_routes::ModeState modes = quorsim::mmrf_routes::Modes(Id());
    EXPECT_EQ(modes.mmrfStops, (std::vector<uint32_t>{0x30}));
    EXPECT_EQ(modes.lteStops, 1u);
    EXPECT_EQ(LinesWith("CQUORCalLibTargetLteRfStopHelper::QUOR_ERf_StopTestMode_r()"), 1u);

    quorsim::failures::Inject({"QUOR_MMRf_EN_TestStop_V7_r", 1, 1, Id(), 5, "stuck"});
    CQUORCalLibTargetMmRfStopHelper(id_, 0x40, true).Stop();
    EXPECT_EQ(LinesWith("RF Stop failed: (Possibly non-recoverable error occurred)"), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
