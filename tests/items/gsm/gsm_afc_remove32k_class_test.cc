#include "items/gsm/gsm_afc_remove32k_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crystal_test_support.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/gsm/gsm_cap_id_class.h"

namespace QUORCalibrationLibrary {
namespace {

using crystal_testing::CrystalItemTest;
using crystal_testing::ErrorPpb;
using crystal_testing::kCloadLid;

using CapIdCompanion = crystal_testing::TestCapIdItem;

constexpr int kAfcDac = 4100;
constexpr double kUplinkMHz = 890.0 + 0.2 * 65;

class GsmCloadTest : public CrystalItemTest {
  protected:
    void SetUp() override {
        CrystalItemTest::SetUp();
        gsm_testing::g_afcDac = kAfcDac;
        crystal_.lowPowerOffsetPpb = 25000.0;
        ApplyCrystal();
    }
    uint32_t Run(const std::string& cfg = "") {
        UseCfg("[Crystal AFC Calibration]\n" + cfg);
        capId_ = std::make_unique<CapIdCompanion>(handle_, id_);
        capId_->SetSlope(slope_);
        capId_->Set_CapId(capIdNow_);
        item_ = std::make_unique<CGsmAfcRemove32kClass>(handle_, id_, nullptr, capId_.get());
        return item_->RunCalibration();
    }
    // The offset the phone's crystal truly has between the two measurements, at 900 MHz.
    double TrueCloadHz(bool onPmic) const {
        const int phoneCapId = quorsim::phone::CapId(Id());
        const double lpm = ErrorPpb(crystal_, onPmic ? kAfcDac : 0x1FFF, phoneCapId, true);
        const double fpm = ErrorPpb(crystal_, kAfcDac, phoneCapId);
        return (lpm - fpm) * kUplinkMHz / 1000.0 / kUplinkMHz * 900.0;
    }
    // The frequency offsets the instrument was given, as "offset=... enabled=...".
    std::vector<std::string> Offsets() {
        std::vector<std::string> offsets;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "VANTIX_GGE_CrystalAFC_SetFreqOffset_r") {
                offsets.push_back(entry.fields.substr(entry.fields.find("offset=")));
            }
        }
        return offsets;
    }

    double slope_ = 0.0;
    int32_t capIdNow_ = 20;
    std::unique_ptr<CapIdCompanion> capId_;
    std::unique_ptr<CGsmAfcRemove32kClass> item_;
};

// The low-power shift of the crystal is recovered to the hertz and reaches the phone and the
// result INI: with the crystal on the PMIC both bursts use the phone's AFC DAC (and the PMIC
// correction applies), otherwise the low-power burst uses the DAC the sleep clock runs at.
TEST_F(GsmCloadTest, RecoversTheLowPowerOffset) {
    struct Case {
        uint16_t pmicItem;
        double lowPowerPpb;
        int pmicN;
    };
    for (const Case c : {Case{0x0001, 25000.0, 0}, Case{0x0000, 3000.0, 0},
                         Case{0x0009, 25000.0, 2}, Case{0x8005, 60000.0, -1}}) {
        SCOPED_TRACE(c.pmicItem);
        gsm_testing::g_gge.calibrationItems[32] = c.pmicItem;
        handle_->ResetTargetInfo();
        crystal_.lowPowerOffsetPpb = c.lowPowerPpb;
        ApplyCrystal();
        ASSERT_EQ(Run(), 0u) << item_->ErrorStatus().GetDetail();
        const double f = TrueCloadHz((c.pmicItem & 1) != 0);
        const double expected = f + f * c.pmicN / 1e6 + c.pmicN * 900.0;
        EXPECT_NEAR(item_->GetCloadFreqOffset(), expected, 1.0);
        EXPECT_EQ(RecordWord(kCloadLid, 0), item_->GetCloadFreqOffset());
        EXPECT_EQ(
            handle_->GetCalibrationResult()->ReadInteger("DCXO low power mode data", "cload", -1),
            item_->GetCloadFreqOffset());
        EXPECT_FALSE(quorsim::phone::Rf(Id()).lowPowerMode);
        EXPECT_FALSE(quorsim::phone::Rf(Id()).transmitting);
    }
}

// Bursts the instrument reads as no number, an infinity or a value beyond any crystal fail the
// item naming the fetch before their difference becomes the 32-bit offset (before: a NaN
// reached that cast); the phone's record keeps the initial value written before the bursts,
// the result INI gains no offset, and the phone leaves low-power mode.
TEST_F(GsmCloadTest, AbsurdFrequencyErrorsFailNamingTheFetchAndWriteNoOffset) {
    UseIni("[Crystal AFC control]\ncap_id=20\n[DCXO low power mode data]\ncload=1234\n");
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        UseAbsurdCoClock(absurd.value);
        EXPECT_EQ(Run(), 1u);
        ExpectAbsurdFrequencyErrorFailure(item_->ErrorStatus(),
                                          "VANTIX_GGE_CrystalAFC_Iteration_r");
        EXPECT_EQ(RecordWord(kCloadLid, 0), 1234);
        EXPECT_EQ(
            handle_->GetCalibrationResult()->ReadInteger("DCXO low power mode data", "cload", -1),
            -1);
        EXPECT_FALSE(quorsim::phone::Rf(Id()).lowPowerMode);
        EXPECT_FALSE(quorsim::phone::Rf(Id()).transmitting);
    }
}

// Outside its limits the offset fails the check with "Cload"; the limits are inclusive.
TEST_F(GsmCloadTest, OffsetOutsideTheLimitsFails) {
    gsm_testing::g_gge.calibrationItems[32] = 0x0001;
    handle_->ResetTargetInfo();
    crystal_.lowPowerOffsetPpb = 15000.0;  // 13500 Hz at 900 MHz
    ApplyCrystal();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "Cload");

    const int measured = static_cast<int>(TrueCloadHz(true));
    EXPECT_EQ(Run("[LPM Calibration]\nDCXO_LPM_CLOAD_FREQ_MIN=" + std::to_string(measured) +
                  "\nDCXO_LPM_CLOAD_FREQ_MAX=" + std::to_string(measured) + "\n"),
              0u)
        << item_->ErrorStatus().GetDetail();
}

// The instrument expects the low-power carrier shifted by the CAP ID slope times the steps to
// the largest CAP ID, at most 99 kHz, and is set back to nominal at the end.
TEST_F(GsmCloadTest, InstrumentExpectsTheShiftedCarrier) {
    struct Case {
        double slope;
        int32_t capId;
        const char* offset;
    };
    for (const Case c :
         {Case{200.0, 13, "offset=0.010000 enabled=1"}, Case{200.0, 0, "offset=0.012600 enabled=1"},
          Case{5000.0, 13, "offset=0.099000 enabled=1"}}) {
        slope_ = c.slope;
        capIdNow_ = c.capId;
        quorsim::journal::Clear();
        Run();
        EXPECT_EQ(Offsets(), (std::vector<std::string>{c.offset, "offset=0.000000 enabled=0"}));
    }
}

// A failing command keeps its own error (not a generic one), and the instrument's offset is
// reset on the way out; without the CAP ID companion the measurement cannot start.
TEST_F(GsmCloadTest, FailuresKeepTheirErrorAndResetTheInstrument) {
    slope_ = 200.0;
    Fail("QUOR_Rf_NB_TX_Ex_r");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 4001);
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "Command:QUOR_Rf_NB_TX_Ex_r, ReturnCode:1");
    ASSERT_FALSE(Offsets().empty());
    EXPECT_EQ(Offsets().back(), "offset=0.000000 enabled=0");
    EXPECT_FALSE(quorsim::phone::Rf(Id()).lowPowerMode);

    quorsim::journal::Clear();
    Fail("VANTIX_GGE_CrystalAFC_Iteration_r", 2);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 5011);
    EXPECT_EQ(Offsets().back(), "offset=0.000000 enabled=0");

    UseCfg("");
    quorsim::journal::Clear();
    CGsmAfcRemove32kClass alone(handle_, id_, nullptr, nullptr);
    EXPECT_EQ(alone.RunCalibration(), 1u);
    EXPECT_EQ(alone.ErrorStatus().GetCode(), 3000);
    EXPECT_EQ(Sent("QUOR_Rf_NB_TX_Ex_r"), 0u);
}

// The low-power step follows the AFC step on its carrier, once per request; the phone's
// offset is taken only from a sequence that measured it, and a failed one fails.
TEST_F(GsmCloadTest, FastHoppingStepAndResult) {
    UseCfg(
        "[Downlink power]\nP_DL=-60.5\n[LPM Calibration]\nLPM_SB=30\n[AFC Calibration]\n"
        "AFC_BAND=DCS\n");
    CGsmAfcRemove32kClass item(handle_, id_, nullptr, nullptr);
    item.ParseGsmCalibrationConfig(id_, handle_->GetCfg());
    item.ParseCalibrationConfig();
    DtsEqList plan{};
    plan.freq_mhz[1] = 1805.2;
    RF_DTS_REQ_EX request{};
    uint32_t steps = 2;
    item.ArrangeCalibrationPlan(3, &plan, &request, &steps, 40);  // no AFC step: nothing
    EXPECT_EQ(steps, 2u);
    EXPECT_EQ(request.lpm_sync_burst_count, 0u);

    request.req.afc_cal = 1;
    item.ArrangeCalibrationPlan(3, &plan, &request, &steps, 40);
    EXPECT_EQ(steps, 3u);
    EXPECT_EQ(plan.type[2], kDtsStepFineSync);
    EXPECT_EQ(plan.frame_cnt[2], 30u);
    EXPECT_EQ(plan.freq_mhz[2], 1805.2);
    EXPECT_EQ(plan.power_dbm[2], -60.5);
    EXPECT_EQ(plan.band[2], 3);
    EXPECT_EQ(request.req.AfcDSS.dl_power, -484);
    EXPECT_EQ(request.lpm_sync_burst_count, 30u);
    item.ArrangeCalibrationPlan(3, &plan, &request, &steps, 40);  // already arranged
    EXPECT_EQ(steps, 3u);

    RF_DTS_CNF_EX confirm{};
    confirm.cload_freq_offset = 31234;
    confirm.lpm_ok = 1;
    RF_DTS_REQ_EX noAfc{};
    item.EvaluateCalibrationResult(&noAfc, &confirm);
    EXPECT_EQ(item.GetCloadFreqOffset(), 0);
    item.EvaluateCalibrationResult(&request, &confirm);
    EXPECT_EQ(item.GetCloadFreqOffset(), 31234);
    confirm.lpm_ok = 0;
    try {
        item.EvaluateCalibrationResult(&request, &confirm);
        ADD_FAILURE() << "a failed low-power measurement passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_STREQ(status.GetDetail(), "Command:RF_DTS_CNF, ReturnCode:0");
    }
}

// From version 2 of the multi-mode AFC setting the offset is its value 4 and the other values
// stay; no NVRAM record is written.
TEST_F(GsmCloadTest, MultiModeAfcSettingTakesTheOffset) {
    gsm_testing::g_mmrf.items[kMmrfItemSupportMmrfAfcNvram] = quorsim::capability::Capable(2);
    gsm_testing::g_gge.calibrationItems[32] = 0x0001;
    handle_->ResetTargetInfo();
    quorsim::capability::DescribeAfcSetting(Id(), 2, {4100, 1638, 20, 0, 0});
    ASSERT_EQ(Run(), 0u) << item_->ErrorStatus().GetDetail();
    EXPECT_NEAR(item_->GetCloadFreqOffset(), TrueCloadHz(true), 1.0);
    const auto setting = quorsim::capability::Profile(Id()).afcSetting;
    EXPECT_EQ(setting[3], static_cast<uint32_t>(item_->GetCloadFreqOffset()));
    EXPECT_EQ(setting[0], 4100u);
    EXPECT_EQ(setting[1], 1638u);
    EXPECT_EQ(setting[2], 20u);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
