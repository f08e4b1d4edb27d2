#include <gtest/gtest.h>

#include "foundation/status/thrown_status.h"
#include "items/base/lte/lte_force_tas_switch_class.h"
#include "items/base/lte/lte_hpue_route_handle_class.h"
#include "items/base/lte/lte_partial_band_handle_class.h"
#include "items/base/lte/lte_tas_verify_list.h"
#include "items/base/lte/quor_cal_lib_target_c_lte_ubin_setup_interface.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "items/base/nr/nr_tas_verify_list.h"
#include "lte_test_support.h"
#include "quorsim/mmrf_routes.h"
#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::Capable;
using lte_testing::LtePhoneTest;
using mmrf_testing::LinesWith;
using testing_support::Thrown;

class LteRouteHandles : public LtePhoneTest {};

TEST_F(LteRouteHandles, PartialBandsNeedTheCapabilityAndKeepSixtyFourPerDirection) {
    ILtePartialBandHandleClass none(Handle());
    EXPECT_FALSE(none.GetPartialBandInfo(id_));
    EXPECT_EQ(Sent("QUOR_ERf_GetPartialBandInfo_r"), 0u);

    SetItem(kLteItemNsftPartialBand, Capable(1));
    EditModes([](quorsim::lte_nr_modes::ModeProfile& p) {
        p.partialTxCount = 300;  // above the record's room
        for (uint16_t i = 0; i < 64; ++i) {
            p.partialTx.push_back({3, static_cast<uint16_t>(i < 2 ? 8 : 100 + i), i, 500});
        }
        p.partialRxCount = 1;
        p.partialRx.push_back({7, 9, 10, 20});
    });
    ILtePartialBandHandleClass bands(Handle());
    ASSERT_TRUE(bands.GetPartialBandInfo(id_));
    EXPECT_EQ(bands.TxPartialBands().size(), 64u);
    EXPECT_EQ(bands.RxPartialBands().size(), 1u);
    QUOR_LTE_PARTIAL_BAND_ENTRY entry{};
    ASSERT_TRUE(bands.FindPartialBand(true, 8, &entry));
    EXPECT_EQ(entry.startFrequency, 0) << "the first entry of the route";
    EXPECT_FALSE(bands.FindRxPartialBand(8, &entry));
    EXPECT_EQ(entry.band, 0);

    quorsim::failures::Inject({"QUOR_ERf_GetPartialBandInfo_r", 1, 1, Id(), 6, "refused"});
    EXPECT_EQ(Thrown([&] { bands.GetPartialBandInfo(id_); }).GetCode(), 4001);
}

TEST_F(LteRouteHandles, NewerGenerationsSkipBothQueries) {
    SetGeneration(6);
    SetItem(kLteItemHpueRouteInfo, Capable(1));
    ILteHpueRouteHandleClass hpue(Handle());
    ILtePartialBandHandleClass partial(Handle());
    EXPECT_TRUE(hpue.GetHpueRouteInfo(id_));
    EXPECT_TRUE(partial.GetPartialBandInfo(id_));
    EXPECT_FALSE(hpue.IsHpueRoute(0));
    EXPECT_EQ(quorsim::journal::EntriesOf(Id()).size(), 0u);
}

TEST_F(LteRouteHandles, FixedHpueRecordTakesAtMostThirtyTwoAndAFailureThrowsMinusOne) {
    SetItem(kLteItemHpueRouteInfo, Capable(1));
    EditModes([](quorsim::lte_nr_modes::ModeProfile& p) {
        p.hpueRecordCount = 40;
        for (uint16_t i = 0; i < 32; ++i) {
            p.hpueRoutes.push_back({1, static_cast<uint16_t>(i + 10)});
        }
    });
    ILteHpueRouteHandleClass hpue(Handle());
    ASSERT_TRUE(hpue.GetHpueRouteInfo(id_));
    EXPECT_EQ(hpue.HpueRoutes().size(), 32u);
    EXPECT_TRUE(hpue.IsHpueRoute(41));
    EXPECT_FALSE(hpue.IsHpueRoute(42));
    ASSERT_TRUE(hpue.GetHpueRouteInfo(id_));
    EXPECT_EQ(hpue.HpueRoutes().size(), 32u) << "a second query replaces the first";

    quorsim::failures::Inject({"QUOR_ERf_GetHpueRouteInfo_r", 1, 1, Id(), 6, "refused"});
    try {
        hpue.GetHpueRouteInfo(id_);
        ADD_FAILURE() << "a failed record query throws";
    } catch (int thrown) {
        EXPECT_EQ(thrown, -1);
    }
}

TEST_F(LteRouteHandles, DynamicHpueListOfTwoHundredFiftyFiveRoutes) {
    SetItem(kLteItemHpueRouteInfo, Capable(1));
    Phone().mmrf.items[kMmrfItemSupportEnDynamicQueryCfg] = Capable(1);
    EditModes([](quorsim::lte_nr_modes::ModeProfile& p) {
        for (uint16_t i = 0; i < 255; ++i) {
            p.hpueRoutes.push_back({0, static_cast<uint16_t>(1000 + i)});
        }
    });
    ILteHpueRouteHandleClass hpue(Handle());
    ASSERT_TRUE(hpue.GetHpueRouteInfo(id_));
    ASSERT_TRUE(hpue.GetHpueRouteInfo(id_));
    EXPECT_EQ(hpue.HpueRoutes().size(), 255u);
    EXPECT_TRUE(hpue.IsHpueRoute(1254)) << "the last entry is reached";

    quorsim::failures::Inject({"QUOR_ERf_GetHpueRouteInfo_DQ_data_r", 1, 1, Id(), 6, "refused"});
    EXPECT_FALSE(hpue.GetHpueRouteInfo(id_));
    EXPECT_TRUE(hpue.HpueRoutes().empty()) << "a failed data command delivers nothing";

    EditModes([](quorsim::lte_nr_modes::ModeProfile& p) { p.hpueRoutes.clear(); });
    EXPECT_TRUE(hpue.GetHpueRouteInfo(id_));
    EXPECT_TRUE(hpue.HpueRoutes().empty());
}

TEST_F(LteRouteHandles, ScopedHelpersUndoTheirStepAlsoDuringAnException) {
    SetItem(kLteItemUbinModeSetup, Capable(1));
    CQUORCalLibTargetCLteUbinSetupHelper inUbin(Handle(), id_);
    try {
        CQUORCalLibTargetLteRfStopHelper stop(id_);
        CLteForceTasSwitchClass tas(id_);
        EXPECT_TRUE(tas.ForceTasSwitch(2, 1));
        EXPECT_EQ(Modes().forcedTasRat, 0x30);
        CQUORCalLibTargetCLteUbinSwitchModeHelper outside(Handle(), id_);
        EXPECT_FALSE(Modes().ubin);
        throw 7;
    } catch (int) {
    }
    const auto modes = Modes();
    EXPECT_TRUE(modes.ubin) << "the switch-mode helper re-entered UBIN mode";
    EXPECT_EQ(modes.forcedTasRat, 0);
    ASSERT_EQ(modes.forceTasRequests.size(), 2u);
    EXPECT_EQ(modes.forceTasRequests[0],
              (std::array<uint8_t, 8>{0x30, 0x00, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(modes.forceTasRequests[1],
              (std::array<uint8_t, 8>{0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(quorsim::mmrf_routes::Modes(Id()).lteStops, 1u);

    quorsim::failures::Inject({"QUOR_ERf_StopTestMode_r", 1, 1, Id(), 6, "refused"});
    quorsim::failures::Inject({"QUOR_MMRf_ForceTasState_V7_r", 1, 1, Id(), 6, "refused"});
    { CQUORCalLibTargetLteRfStopHelper stop(id_); }
    EXPECT_EQ(LinesWith("RF Stop failed: (Possibly non-recoverable error occurred)"), 1u);
    CLteForceTasSwitchClass tas(id_);
    EXPECT_FALSE(tas.ForceTasSwitch(1, 1));
    EXPECT_EQ(LinesWith("CLteForceTasSwitchClass::ForceTasState() QUOR_MMRf_ForceTasState_V7_r(6)"),
              1u);
    // The forced switch and the release that follows it each log their line.
    EXPECT_EQ(LinesWith("CLteForceTasSwitchClass::ForceTasSwitch() TxTasState:(1), RxTasState:(1)"),
              1u);
    EXPECT_EQ(LinesWith("CLteForceTasSwitchClass::ResetTasState()"), 1u);
}

TEST_F(LteRouteHandles, TasVerifyListsCopyTheirRatsList) {
    Phone().tasVerify.lists[4] = {MMTST_TAS_VERIFY_INFO_T{3, 1, 2, {0, 1}, {}, {}, {}, 0}};
    Phone().tasVerify.lists[5] = {MMTST_TAS_VERIFY_INFO_T{78, 4, 5, {1, 0}, {}, {}, {}, 0},
                                  MMTST_TAS_VERIFY_INFO_T{41, 6, 7, {1, 1}, {}, {}, {}, 0}};
    const CLteTasVerifyList lte(Handle(), nullptr);
    const CNrTasVerifyList nr(Handle(), nullptr);
    ASSERT_EQ(lte.Entries().size(), 1u);
    EXPECT_EQ(lte.Entries()[0].band, 3);
    ASSERT_EQ(nr.Entries().size(), 2u);
    EXPECT_EQ(nr.Entries()[1].band, 41);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
