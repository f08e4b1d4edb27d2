#include <gtest/gtest.h>

#include "../../target/mmrf_test_phone.h"
#include "items/base/mmrf_calibration_interface.h"
#include "items/base/mmrf_set_cal_mode_interface.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;
using mmrf_testing::LinesWith;

class MmrfItemBasesTest : public mmrf_testing::MmrfPhoneTest {};

TEST_F(MmrfItemBasesTest, RouteLookupsPreferTypeOneAndFindTheSyncRoute) {
    UseCormPhone();
    Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}};
    Phone().lteTables.rxType1Routes = {{1, 40}, {3, 41}};
    Phone().lteTables.rxType2Routes = {{3, 40, {0, 0, 0}}, {3, 42, {0, 0, 0}}};
    Phone().lteTables.txRxSyncRoutes = {{1, 10, 40}, {3, 11, 41}};
    IMmrfCalibrationInterface calibration(Handle());
    EXPECT_EQ(calibration.GetRxBandByRxRoute(40), 1);
    EXPECT_EQ(calibration.GetRxBandByRxRoute(42), 3);
    EXPECT_EQ(calibration.GetRxBandByRxRoute(77), 0);
    EXPECT_EQ(LinesWith("GetRxBandByRxType2Route() Band:3, RX route:42"), 2u);
    uint16_t rx = 0;
    EXPECT_TRUE(calibration.GetTxToRxSyncRoute(11, &rx));
    EXPECT_EQ(rx, 41);
    EXPECT_FALSE(calibration.GetTxToRxSyncRoute(12, &rx));
    calibration.CalibrationRoutes().insert(10);
    EXPECT_TRUE(calibration.HasRoute(10));
    EXPECT_FALSE(calibration.HasRoute(11));
}

TEST_F(MmrfItemBasesTest, ToolUsageNeedsTheValidBitAndForLteTheLteBits) {
    IMmrfSetCalModeInterface unsupported(Handle());
    EXPECT_NO_THROW(unsupported.SetMmrfToolUsage(0x30, 5));
    EXPECT_EQ(LinesWith("SetMmrfToolUsage() function not supported"), 1u);

    Phone().mmrf.items[kMmrfItemRatmapSupportToolUsage] =
        Capable(1u << 3);  // WCDMA only (word bit 5)
    IMmrfSetCalModeInterface noLte(Handle());
    noLte.SetMmrfLteToolUsage(5);
    EXPECT_EQ(LinesWith("SetMmrfLteToolUsage() not suppport LTE"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetToolUsage_r"), 0u);

    Phone().mmrf.items[kMmrfItemRatmapSupportToolUsage] = Capable(0x30);
    IMmrfSetCalModeInterface lte(Handle());
    lte.SetMmrfLteToolUsage(2);
    EXPECT_EQ(quorsim::mmrf_routes::Modes(Id()).toolUsages,
              (std::vector<std::pair<uint16_t, uint16_t>>{{0x30, 2}}));

    quorsim::failures::Inject({"QUOR_MMRf_SetToolUsage_r", 1, 1, Id(), 6, "refused"});
    try {
        lte.SetMmrfLteToolUsage(3);
        ADD_FAILURE() << "a failed command must throw";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_EQ(status.GetRat(), RAT_INDEX_GENERAL);
        EXPECT_STREQ(status.GetItemText(), "General ET");
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
