// The 8-level PA item as the EPSK companion of the uplink fast-hopping item: one burst per PA
// control level at C0, and each level's PA gain from its measured power in one pass, which on
// the bench's PA control-level model lands on 32 times the level's true gain.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "edge_apc_8pa_test_support.h"
#include "gsm_apc_test_support.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "items/gsm/gsm_apc_class.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

class EightLevelPaUtsTest : public EightLevelPaTest {
  protected:
    void SetUp() override {
        EightLevelPaTest::SetUp();
        for (int band = 1; band <= 4; ++band) {
            // A PA that stays linear over the levels' powers.
            truth_.tx[{quorsim::SimRat::kGsm, band}].saturationDbm = 45.0;
        }
        quorsim::truth::Set(Id(), truth_);
        g_gge.calibrationItems[kGgeItemTxSetGetCmdSupport] = 1;
        handle_->ResetTargetInfo();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
    }
    // The TX PCL table: no EPSK power compensation, gain limits admitting every level.
    static std::string Table() {
        std::string text = "APC Delta=0.03\n" + WideGainLimits();
        for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
            text += std::string("FHC_UTS_") + band + "_EPSK_POWER_COMPENSATE=0\n";
        }
        return text;
    }
    CGgeFhcUtsClass* MakeUts() {
        pa_ = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
        uts_ = std::make_unique<CGgeFhcUtsClass>(handle_, id_, nullptr, pa_.get(), true);
        return uts_.get();
    }

    std::unique_ptr<CEDGEApc8PaClass> pa_;
    std::unique_ptr<CGgeFhcUtsClass> uts_;
};

TEST_F(EightLevelPaUtsTest, OnePassSetsEveryLevelsPaGainToItsTrueGain) {
    UseEdgeCfg("0x0C", Table());
    UseEdgeIni();
    quorsim::journal::Clear();
    CGgeFhcUtsClass* item = MakeUts();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

    const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
    EpskPaOctLevelTable onPhone{};
    std::memcpy(&onPhone, phone.table386 + 2, sizeof onPhone);
    for (uint32_t band = 2; band <= 3; ++band) {
        ASSERT_EQ(pa_->OctLevelCount(band), 3);
        for (int level = 0; level < 3; ++level) {
            const uint16_t gain = pa_->OctLevelTable().level[band - 1][level].paGain;
            EXPECT_NEAR(gain, 32.0 * TrueGainDb(static_cast<int>(band), level), 1.0)
                << "band " << band << " level " << level;
            // The TX data record of the write carried the new gains to the phone.
            EXPECT_EQ(onPhone.level[band - 1][level].paGain, gain) << band << " " << level;
        }
        // With the fast-hopping calibration on the evaluation sends no run-time table.
        EXPECT_TRUE(RuntimeGains(static_cast<int>(band)).empty()) << band;
    }
    // One plan per calibrated band, each one burst per level.
    EXPECT_EQ(quorsim::journal::Count("QUOR_Rf_StartFdtUL_r", Id()), 2u);
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
