// The one-gain-per-mode WCDMA Tx power item as the Tx part of the oldest fast-hopping item, on
// the bench: each PA mode's sweep and the middle mode's sweeps at the switching points give
// gains that meet the truth within a code (noise on, over a lossy compensated cable), a weak
// PA or a mode short of its target fails the run, a plan the request or the phone's fields
// cannot hold is refused before the sweep, and any one failing call ends the run.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/base/wcdma/wcdma_capability_interface.h"
#include "items/wcdma/wcdma_agc_class.h"
#include "items/wcdma/wcdma_apc_keltra_class.h"
#include "items/wcdma/wcdma_apc_test_support.h"
#include "items/wcdma/wcdma_fhc_class.h"

namespace QUORCalibrationLibrary {
namespace wcdma_apc_testing {
namespace {

constexpr uint32_t kByCommand = 0xD;
// Hysteresis pairs 4/8 and 20/24: the high mode at TPC 6, the low mode at 22, the middle mode
// at the configured 18.
constexpr int kTpc[3] = {6, 18, 22};
constexpr double kMid = 9750 / 5.0;

const char kRxCfg[] = "[WCDMA RSSI/LNA table]\nBAND1_MAX_RX_LOSS = 8\nBAND1_MIN_RX_LOSS = -8\n";
const char kRxIni[] =
    "[WCDMA BAND1 RX loss]\nTemperature Offset=0,0,0,0,0,0,0,0\n"
    "Max UARFCN=10562,10700,10838\n"
    "RX loss high mode=0\nRX loss mid mode=0\nRX loss low mode=0\n";

class WcdmaApcKeltraFhcTest : public WcdmaApcTest {
  protected:
    void SetUp() override {
        WcdmaApcTest::SetUp();
        quorsim::capability::WcdmaPhone phone = FiveBandPhone();
        phone.capability &= ~1u;  // one gain per PA mode, the general sweep
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kByCommand;
        phone.calibrationItems[kWcdmaCalItemRxGainLpmOffset] = 1;
        DescribePhone(phone);
        for (E_START_CONFIG_FLAG flag : {START_FLAG_WCDMA_AGC, START_FLAG_WCDMA_APC}) {
            handle_->StartConfig().SetFlag(flag, 1);
        }
        UseTexts("");
        driver_testing::g_statuses.clear();
    }
    // The CFG with the math mode and `extra` in "WCDMA FHC Factory Settings", and band 1's
    // sections with each mode's initial gain a dB weaker than the one that gives the middle
    // mode's target (the power every mode gives where the phone switches).
    void UseTexts(const std::string& extra, int mathMode = 1) {
        ApcCfg setup;
        setup.gainMax = 4000;
        setup.extra = std::string(kRxCfg) + "[WCDMA FHC Factory Settings]\nFHC_WCDMA_MATH_MODE=" +
                      std::to_string(mathMode) + "\n" + extra;
        UseSetup(setup);
        for (int mode = 0; mode < 3; ++mode) {
            initial_[mode] =
                static_cast<int>(std::lround(TrueGain(mode, Target(1, 1, 24 - kTpc[1])))) + 16;
        }
        std::string text = "[WCDMA BAND1 TPC]\nStart1=4\nEnd1=8\nStart2=20\nEnd2=24\n";
        const char* const names[] = {"PA high mode", "PA middle mode", "PA low mode"};
        for (int mode = 0; mode < 3; ++mode) {
            text += std::string("VGA DAC, ") + names[mode] + "=" + std::to_string(initial_[mode]) +
                    ", 0\n";
            text += std::string("Subband max uarfcn, ") + names[mode] + "=" + kBand1Subbands + "\n";
        }
        UseIni(text + "Power detector subband max uarfcn=" + kBand1Subbands + "\n" + kRxIni);
    }
    uint32_t RunFhc() {
        CWcdmaAgcClass rx(handle_, id_, true);
        keltra_ = std::make_unique<CWcdmaApcKeltraClass>(handle_, id_, true);
        fhc_ = std::make_unique<CWcdmaFhcClass>(handle_, id_, &rx, keltra_.get(), true);
        return fhc_->RunCalibration();
    }
    // The truth's output of a mode at a gain (1/16 dB, the model's codes are 1/32 dB).
    double ModeDbm(int mode, double gain, double mhz = kMid) {
        return quorsim_test::ExpectedChainTxDbm(quorsim::truth::Of(Id()), quorsim::SimRat::kWcdma,
                                                1, mode, 2.0 * gain, mhz);
    }
    // The gain at which the truth gives the power, by bisection on the falling output.
    double TrueGain(int mode, double dbm) {
        double low = 0.0;
        double high = 4000.0;
        for (int i = 0; i < 60; ++i) {
            const double gain = (low + high) / 2.0;
            (ModeDbm(mode, gain) > dbm ? low : high) = gain;
        }
        return (low + high) / 2.0;
    }
    int Gain(int mode) const { return keltra_->TxDac(0).modes[mode].vga[0]; }
    const driver_testing::DeliveredStatus LastError() const {
        return driver_testing::g_statuses.empty() ? driver_testing::DeliveredStatus{}
                                                  : driver_testing::g_statuses.back();
    }

    int initial_[3] = {};
    std::unique_ptr<CWcdmaApcKeltraClass> keltra_;
    std::unique_ptr<CWcdmaFhcClass> fhc_;
};

TEST_F(WcdmaApcKeltraFhcTest, TheSweepsGiveTheTrueGainsOfEachModeAndTheCouplerLoss) {
    struct Condition {
        const char* name;
        double noiseDb;
        double cableDb;
        int mathMode;
    };
    const Condition conditions[] = {{"spline fit", 0.0, 0.0, 1},
                                    {"noise on", 0.02, 0.0, 1},
                                    {"lossy compensated cable", 0.0, 7.5, 1},
                                    {"straight lines between the points", 0.0, 0.0, 0}};
    for (const Condition& c : conditions) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseTexts("", c.mathMode);
        UseLossyCable(c.cableDb, 0);
        quorsim::NoiseSigma sigma;
        sigma.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        ASSERT_EQ(RunFhc(), 0u) << LastError().detail;
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_NoWaitResult_r", Id()), 1u);
        // The middle mode meets its target at TPC 18; the high and low modes give what the
        // middle mode now gives where the phone switches to them.
        const double target = Target(1, 1, 24 - kTpc[1]);
        EXPECT_NEAR(Gain(1), TrueGain(1, target), 1.0);
        const double atSwitch = ModeDbm(1, Gain(1));
        EXPECT_NEAR(Gain(0), TrueGain(0, atSwitch), 1.0);
        EXPECT_NEAR(Gain(2), TrueGain(2, atSwitch), 1.0);
        // The middle mode's detector reading at the mid channel, kept as mode 0's.
        const double expected = 8.0 * (BandTruth(1).couplerLossDb[1] - DetectorRipple(1, kMid) -
                                       CfgReal("BAND1_TPC_WANTED_P_OFFSET", 0.0));
        EXPECT_NEAR(keltra_->TxDac(0).modes[0].vga[1], expected, 1.0 + 64.0 * c.noiseDb);
        const auto dac = NvramRecord<WcdmaTxDacRecord>("NVRAM_EF_UL1_TXDAC_BAND1_LID");
        EXPECT_EQ(dac.modes[1].vga[0], Gain(1)) << "the new gains reach the phone";
        // Each mode's result line names its mode, its gain and the fit.
        for (const auto& [mode, name] :
             {std::pair<int, const char*>{0, "High"}, {1, "Middle"}, {2, "Low"}}) {
            const std::string tail = " --> PA Gain(" + std::to_string(Gain(mode)) +
                                     ") (math mode:" + std::to_string(c.mathMode) + ")";
            size_t found = 0;
            for (const std::string& line : driver_testing::LinesWith(
                     std::string("[Result] ") + name + " mode target power(")) {
                found += line.find(tail) != std::string::npos;
            }
            EXPECT_EQ(found, 1u) << name;
        }
    }
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
}

// The value check of the band: each mode's PA gain, the high mode's coupler loss only, and for
// each mode every one of the seven sub-bands from the first, the detector's only with the
// middle mode.
TEST_F(WcdmaApcKeltraFhcTest, TheValueCheckTakesEachModeTheHighModesCouplerLossAndEverySubband) {
    ASSERT_EQ(RunFhc(), 0u) << LastError().detail;
    const auto count = [](const std::string& text) {
        return driver_testing::LinesWith(text).size();
    };
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(count("CWcdmaApcClass::CheckPaGainDac(): Band: 1, PA mode: " +
                        std::to_string(mode) + ", PA Gain DAC: " + std::to_string(Gain(mode))),
                  1u)
            << mode;
    }
    EXPECT_EQ(count("CWcdmaApcClass::CheckCouplerLossDac(): Band: 1, DAC: " +
                    std::to_string(keltra_->TxDac(0).modes[0].vga[1])),
              1u);
    EXPECT_EQ(count("CWcdmaApcClass::CheckCouplerLossDac(): Band: 1,"), 1u);
    EXPECT_EQ(count("CWcdmaApcClass::CheckPaGainSubbandCompensation(): Band: 1,"), 3u * 7u);
    EXPECT_EQ(count("CWcdmaApcClass::CheckDetectorSubbabndCompensation(): Band: 1,"), 7u);
}

TEST_F(WcdmaApcKeltraFhcTest, ThePlanSweepsEachModeAroundItsGainAndTheMiddleModeAtTheSwitches) {
    ASSERT_EQ(RunFhc(), 0u) << LastError().detail;
    const WcdmaFhcGeneralRequest request = fhc_->Plan().at(0).GeneralRequest();
    // Defaults: 4 points from 40 codes below to 40 above (step 26.67, +0.5 truncated).
    const int offsets[4] = {-40, -13, 13, 40};
    struct Sweep {
        int mode;
        int tpc;
        int gain;
    };
    const Sweep sweeps[5] = {{0, kTpc[0], initial_[0]},
                             {1, kTpc[0], initial_[1]},
                             {1, kTpc[1], initial_[1]},
                             {1, kTpc[2], initial_[1]},
                             {2, kTpc[2], initial_[2]}};
    ASSERT_EQ(request.powerSteps, 20);
    for (int w = 0; w < 5; ++w) {
        for (int k = 0; k < 4; ++k) {
            const int s = 4 * w + k;
            EXPECT_EQ(request.paMode[s], sweeps[w].mode) << s;
            EXPECT_EQ(request.tpcIndex[s], sweeps[w].tpc) << s;
            EXPECT_EQ(request.paGain[s], sweeps[w].gain + offsets[k]) << s;
        }
    }
    EXPECT_EQ(request.detectorStep, 8) << "the first step of the middle mode's own sweep";
    EXPECT_EQ(request.frequencySteps, 7);
    // The instrument expects the wanted power a whole dB lower for every started 16 codes
    // above the mode's gain, higher below.
    const WcdmaFhcTesterPlan tester = fhc_->Plan().at(0).TesterPlan();
    const double wanted = CfgListValue("BAND1_CH_MID_PA_MID_WANTED_P", kTpc[1]);
    EXPECT_DOUBLE_EQ(tester.txExpectedDbm[8], wanted + 3.0);
    EXPECT_DOUBLE_EQ(tester.txExpectedDbm[9], wanted + 1.0);
    EXPECT_DOUBLE_EQ(tester.txExpectedDbm[10], wanted - 1.0);
    EXPECT_DOUBLE_EQ(tester.txExpectedDbm[11], wanted - 3.0);
}

TEST_F(WcdmaApcKeltraFhcTest, TheSubbandSwitchCompensatesEachModesOutputAndTheDetectorsRipple) {
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_APC_OPTION, 1);
    ASSERT_EQ(RunFhc(), 0u) << LastError().detail;
    const int uarfcns[] = {9620, 9660, 9700, 9750, 9800, 9850, 9888};
    // The bench's band tilts and ripples: the lowest channel needs compensating.
    ASSERT_NE(std::trunc(-32.0 *
                         (ModeDbm(1, initial_[1] - 40, 9620 / 5.0) - ModeDbm(1, initial_[1] - 40))),
              0.0);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(uarfcns[k]);
        const double mhz = uarfcns[k] / 5.0;
        for (int mode = 0; mode < 3; ++mode) {
            // Each mode against its first sweep point (40 codes below its initial gain).
            const double gain = initial_[mode] - 40;
            const double change = ModeDbm(mode, gain, mhz) - ModeDbm(mode, gain);
            EXPECT_NEAR(keltra_->GetPaSubbandCompensationByFrequency(0, mode, k),
                        std::trunc(-32.0 * change), 1.0)
                << "mode " << mode;
        }
        const double ripple = DetectorRipple(1, mhz) - DetectorRipple(1, kMid);
        EXPECT_NEAR(keltra_->GetCouplerSubbandCompensationByFrequency(0, k),
                    std::trunc(-32.0 * ripple), 1.0);
    }
}

TEST_F(WcdmaApcKeltraFhcTest, AWeakPaOrAModeShortOfItsTargetFailsTheRun) {
    const std::vector<std::pair<const char*, std::function<void(quorsim::PhoneTruth&)>>> faults = {
        {"PA saturating below the targets",
         [](quorsim::PhoneTruth& truth) { truth.faults.paSaturationDbm = 0.0; }},
        {"PA 40 dB short",
         [](quorsim::PhoneTruth& truth) {
             truth.tx[{quorsim::SimRat::kWcdma, 1}].p0Dbm -= 40.0;
         }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        fault(truth);
        quorsim::truth::Set(Id(), truth);
        EXPECT_EQ(RunFhc(), 1u);
        // The fit reaches past the sweep for a power it never measured: the gain that
        // comes out lies outside the mode's limits, and the check refuses it.
        EXPECT_EQ(LastError().code, 4000u) << LastError().detail;
        EXPECT_EQ(LastError().detail, "Pa Gain Dac");
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_NoWaitResult_r", Id()), 1u);
    }
    // Measured with noise, the saturated sweep's powers no longer fall with the gain: no fit.
    TearDown();
    SetUp();
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.faults.paSaturationDbm = -10.0;
    quorsim::truth::Set(Id(), truth);
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.05;
    quorsim::rf::SetNoise(sigma);
    EXPECT_EQ(RunFhc(), 1u);
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
    EXPECT_EQ(LastError().code, 4000u);
    EXPECT_EQ(LastError().detail, "PA gain sweep of PA mode (1) has no fit");
}

// A middle-mode sweep of one point is swept, at the gain less the down range, at each of its
// three TPC indexes; one point gives no fit.
TEST_F(WcdmaApcKeltraFhcTest, ASweepOfOnePointMeasuresItsBottomAndHasNoFit) {
    UseTexts("BAND1_PA_MID_FHC_WCDMA_TPC_PA_GAIN_NUM=1\n");
    EXPECT_EQ(RunFhc(), 1u);
    EXPECT_EQ(LastError().code, 4000u) << LastError().detail;
    EXPECT_EQ(LastError().detail, "PA gain sweep of PA mode (1) has no fit");
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_NoWaitResult_r", Id()), 1u);
    const WcdmaFhcGeneralRequest request = fhc_->Plan().at(0).GeneralRequest();
    // High sweep (4), middle at the first switch (1), middle (1), middle at the second (1),
    // low (4).
    ASSERT_EQ(request.powerSteps, 11);
    for (const int s : {4, 5, 6}) {
        EXPECT_EQ(request.paGain[s], initial_[1] - 40) << s;
    }
}

TEST_F(WcdmaApcKeltraFhcTest, APlanTheRequestOrThePhoneCannotHoldIsRefusedBeforeTheSweep) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        uint32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"the middle mode alone", [&] { UseTexts("[WCDMA TPC table]\nWCDMA_PA_MODE_CAL_NUM=1\n"); },
         1002, "Section:[WCDMA TPC table], Keyword:WCDMA_PA_MODE_CAL_NUM, value:1"},
        {"more points than a sweep holds",
         [&] { UseTexts("BAND1_PA_LOW_FHC_WCDMA_TPC_PA_GAIN_NUM=41\n"); }, 1002, nullptr},
        {"more steps than the request holds",
         [&] { UseTexts("BAND1_PA_MID_FHC_WCDMA_TPC_PA_GAIN_NUM=12\n"); }, 3000,
         "Index out of range:power step"},
        {"more steps than the instrument's plan holds",
         [&] { UseTexts("BAND1_PA_MID_FHC_WCDMA_TPC_PA_GAIN_NUM=5\n"); }, 3000,
         "Index out of range:tester step"},
        {"a negative instrument type",
         [&] {
             for (size_t b = 0; b < 4; ++b) {
                 handle_->StartConfig().SetByte(static_cast<size_t>(StartDeviceType::kWcdma) + b,
                                                0xFF);
             }
         },
         3000, "Index out of range:i_device_type_wcdma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setUp();
        quorsim::journal::Clear();
        EXPECT_EQ(RunFhc(), 1u);
        EXPECT_EQ(LastError().code, c.code) << LastError().detail;
        if (c.detail != nullptr) {
            EXPECT_EQ(LastError().detail, c.detail);
        }
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_NoWaitResult_r", Id()), 0u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), 0u);
    }
    // Band 11 and above would fill the next band's PA mode fields: refused before anything
    // is asked of the phone or the instrument.
    TearDown();
    SetUp();
    CWcdmaApcKeltraClass keltra(handle_, id_, true);
    keltra.ParseWcdmaCalibrationConfig(id_, handle_->GetCfg());
    keltra.ParseCalibrationConfig();
    quorsim::journal::Clear();
    for (const uint32_t band : {10u, 18u}) {
        WcdmaFhcBandPlan plan(band, WcdmaFhcPlanLayout::kBase);
        try {
            keltra.ArrangeDutCalibrationPlan(plan, 7);
            ADD_FAILURE() << "band index " << band << " arranged";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_STREQ(status.GetDetail(), "Index out of range:band");
        }
    }
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
}

TEST_F(WcdmaApcKeltraFhcTest, AnyOneFailingCallEndsTheRunWithAFailure) {
    const std::vector<std::string> calls = {
        "VANTIX_WCDMA_FHC_PreSetting_r",     "VANTIX_Common_GetInstrumentTypeName",
        "VANTIX_WCDMA_FHC_StartIteration_r", "QUOR_3Grf_FHC_NoWaitResult_r",
        "QUOR_3Grf_QueryFHCResult_r",        "VANTIX_WCDMA_FHC_FetchResult_r",
        "VANTIX_WCDMA_SwitchRfPort_r",       "VANTIX_WCDMA_ConfigCableLoss_r",
        "QUOR_3Grf_SetRxPathLoss_r",         "QUOR_3Grf_SetPowerControlMode_r",
        "QUOR_3Grf_SetRxAntenna_r",          "QUOR_NVRAM_3G_Compose_txdacData_B_r",
        "QUOR_NVRAM_4Bytes_LID_Write_Ex_r"};
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        TearDown();
        SetUp();
        FailEveryCall(call);
        EXPECT_EQ(RunFhc(), 1u);
        EXPECT_NE(LastError().code, 0u);
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace wcdma_apc_testing
}  // namespace QUORCalibrationLibrary
