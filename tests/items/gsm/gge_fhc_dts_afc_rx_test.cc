// The downlink fast-hopping item with crystal and Rx path-loss companions at once, on the
// bench: which of the phone's verdicts a retried round stands or falls by, and the detail it
// fails with. Without the low-power AFC item the GSM AFC item's steps share each round with
// the path-loss steps (plain commands); with it, the crystal has rounds of its own and the
// path-loss rounds run on the Ex commands.

#include <memory>
#include <string>
#include <vector>

#include "afc_test_support.h"
#include "crystal_test_support.h"
#include "gsm_agc_test_support.h"
#include "items/gsm/gge_fhc_dts_class.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_afc_remove32k_class.h"
#include "items/gsm/gsm_cap_id_class.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

// The phone's crystal: zero error at DAC 4400, 2.5 Hz a step at GSM900 ARFCN 65's downlink.
constexpr int kZeroDac = 4400;
constexpr double kHzPerStep = 2.5;
// Its low-power mode's offset: about 38 kHz, inside the low-power item's check.
constexpr double kLowPowerOffsetPpb = 40000.0;

enum class Fault { kNone, kCrystalOutOfReach, kDeadReceiver };

struct VerdictCase {
    const char* name;
    Fault fault;
    uint32_t code;       // 0: the run passes
    const char* detail;  // the failure's detail
    size_t mainStarts;   // the phone's starts of the sequence
    size_t retryStops;
};

class FhcDtsAfcAndRxTest : public AgcItemTest {
  protected:
    void SetUp() override {
        AgcItemTest::SetUp();
        UseTxPorts();
        // The crystal items' target keeps the multi-mode AFC setting they write.
        afc_testing::g_wcdmaAfcBitmap = 0;
        afc_testing::g_mmrfSetting = afc_testing::MmrfAfcSetting{};
        gsmFactory_.reset();
        gsmFactory_ =
            std::make_unique<ScopedTargetInformationFactory>(&afc_testing::BuildAfcTarget);
        handle_->ResetTargetInfo();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
        truth_ = quorsim::truth::Of(Id());
    }

    // A fresh run of GSM900 with three attempts a round, on the phone broken by `fault`.
    void Prepare(Fault fault) {
        quorsim::journal::Clear();
        g_statuses.clear();
        quorsim::truth::Set(Id(), truth_);
        afc_testing::DefineCrystalRecords(Id());
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[crystal_testing::kCapIdLid] = {8, 1};
        profile.nvramRecords[crystal_testing::kCloadLid] = {8, 1};
        quorsim::phone::SetProfile(Id(), profile);
        DefineRecords();
        UseResultFile();
        UseCfg(
            "[Frequency Bank]\nbank=0x04\n[GSM Common]\nretry=3\n"
            "[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n");
        // The CAP ID the crystal's zero refers to, and the band's stored Rx losses.
        UseIni("[Crystal AFC control]\ncap_id=" + std::to_string(truth_.crystal.defaultCapId) +
               "\n[GSM900 Sub band, RX loss]\nRX loss=3,3,3,3,3,3,3,3,3,3,3,3\n");
        mhz_ = afc_testing::UseCrystalOf(Id(), kZeroDac, kHzPerStep, kGsmBand900, 65);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.lowPowerOffsetPpb = kLowPowerOffsetPpb;
        if (fault == Fault::kCrystalOutOfReach) {
            // Its zero lies 10,000 steps beyond the DAC's range.
            truth.crystal.offsetPpb = 10000 * truth.crystal.ppbPerDacStep;
        } else if (fault == Fault::kDeadReceiver) {
            // GSM900's main receiver hears none of the path-loss steps; synchronisation and
            // the crystal's measurement do not need it.
            truth.rx.erase(
                std::make_tuple(quorsim::SimRat::kGsm, static_cast<int>(kGsmBand900), 0));
        }
        quorsim::truth::Set(Id(), truth);
        agc_ = std::make_unique<CGsmAgcClass>(handle_, id_, true);
        afc_ = std::make_unique<CGsmAfcClass>(handle_, id_, true);
    }

    // The phone's RF stopped between two attempts of a round.
    size_t RetryStops() {
        size_t count = 0;
        for (const std::string& fields : FieldsOf("QUOR_Rf_Stop_Ex_r")) {
            count += fields.find("timeout=1000") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Runs the item: the sequences started with the form's command (none with the other's),
    // the stops between attempts, and the crystal and path losses of the truth or the failure.
    void RunAndExpect(CGgeFhcDtsClass& item, const VerdictCase& c, bool ex) {
        EXPECT_EQ(item.RunCalibration(), c.code == 0 ? 0u : 1u) << LastStatus().detail;
        const char* plain = "QUOR_Rf_StartFdtDLNotWaitResult_r";
        const char* exStart = "QUOR_Rf_StartFdtDLNotWaitResult_Ex_r";
        EXPECT_EQ(Sent(ex ? exStart : plain), c.mainStarts);
        EXPECT_EQ(Sent(ex ? plain : exStart), 0u);
        EXPECT_EQ(RetryStops(), c.retryStops);
        if (c.code == 0) {
            EXPECT_NEAR(afc_->GetInitDac(), kZeroDac, 1);
            EXPECT_NEAR(afc_->GetMeasuredSlope(), kHzPerStep, 0.025);
            ExpectTrueHighModeOffsets();
        } else {
            EXPECT_EQ(LastStatus().code, c.code);
            EXPECT_EQ(LastStatus().detail, c.detail);
        }
    }

    void ExpectTrueHighModeOffsets() {
        const std::vector<uint16_t> arfcns = DefaultArfcns(kGsmBand900);
        for (uint32_t i = 0; i < arfcns.size(); ++i) {
            EXPECT_NEAR(agc_->GetPathLoss(kGsmBand900, kGsmLnaHigh, i),
                        TrueOffset(kGsmBand900, arfcns[i], kGsmLnaHigh), 1.0)
                << "ARFCN " << arfcns[i];
        }
    }

    quorsim::PhoneTruth truth_;
    double mhz_ = 0.0;  // the crystal's carrier
    std::unique_ptr<CGsmAgcClass> agc_;
    std::unique_ptr<CGsmAfcClass> afc_;
};

// The AFC item's steps and the path-loss steps in one round: the crystal's verdict decides
// the attempt. A phone that finds the crystal is not asked again, even when it heard none of
// the path-loss steps; the path-loss item then fails the run on its own verdict.
TEST_F(FhcDtsAfcAndRxTest, ARoundWithAfcAndPathLossStepsStandsOrFallsByTheAfcVerdict) {
    const VerdictCase cases[] = {
        {"both verdicts one", Fault::kNone, 0, "", 2, 0},
        {"the crystal out of reach", Fault::kCrystalOutOfReach, 4001,
         "QUOR_Rf_GetFdtDL_r() m_target_dts_50p_cnf.AfcResult.ok != 1!", 3, 3},
        {"the receiver deaf", Fault::kDeadReceiver, 4001,
         "RX Path Loss Calibration failed (PLResult.ok == false)", 1, 0},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.fault);
        CGgeFhcDtsClass item(handle_, id_, nullptr, nullptr, afc_.get(), agc_.get(), nullptr, true);
        RunAndExpect(item, c, false);
    }
}

// With the low-power AFC item the crystal has its own round and the path-loss rounds carry no
// AFC step: those are judged by the path-loss verdict, each on the Ex commands, and fail with
// the Ex form's detail.
TEST_F(FhcDtsAfcAndRxTest, WithTheLowPowerItemThePathLossRoundsAreJudgedByTheirOwnVerdict) {
    const VerdictCase cases[] = {
        // the crystal's round, the High round, the Middle and Low round
        {"both verdicts one", Fault::kNone, 0, "", 3, 0},
        {"the crystal out of reach", Fault::kCrystalOutOfReach, 4001,
         "QUOR_Rf_GetFdtDL_Ex_r() m_target_dts_50p_cnf.AfcResult.ok != 1!", 3, 3},
        {"the receiver deaf", Fault::kDeadReceiver, 4001,
         "QUOR_Rf_GetFdtDL_Ex_r() m_target_dts_50p_cnf.PLResult.ok != 1!", 1 + 3, 3},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.fault);
        CGsmCapIdClass capId(handle_, id_, true);
        CGsmAfcRemove32kClass lowPower(handle_, id_, afc_.get(), &capId, true);
        CGgeFhcDtsClass item(handle_, id_, &capId, &lowPower, afc_.get(), agc_.get(), nullptr,
                             true);
        RunAndExpect(item, c, true);
        if (c.code == 0) {
            EXPECT_NEAR(lowPower.GetCloadFreqOffset(), kLowPowerOffsetPpb * mhz_ / 1000.0, 2.0);
        }
    }
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
