// The GSM/EDGE non-signalling bench: the instrument measures the burst a phone sends from the
// ramp it holds, with quality from the chain's compression, the crystal at the phone's AFC
// record and the IQ truth; the phone reports the traffic channel through its receiver and
// stored path loss, its BER follows its sensitivity truth, and it synchronises only to a cell
// of its case on a wired port. Expected values come from the truth set here, the wanted
// powers of the configuration's default text and the formulas of quorsim/gsm_nsft.h.

#include <algorithm>

#include "sim/nsft/gsm_nsft_fixture.h"

namespace quorsim_test {
namespace {

// PCLs across the band: the lowest power, the middle and the two highest.
constexpr int kPcls[] = {19, 10, 6, 5};

double FetchPower(GgeNsftTxResult* result) {
    *result = GgeNsftTxResult{};
    EXPECT_EQ(platform::VANTIX_GGE_NSFT_FetchTxResult_r(0, result), 0);
    return result->powerDbm;
}

TEST_F(GsmNsftBenchTest, ACalibratedPhoneSendsEachWantedPowerAndAShiftedRampShowsTheShift) {
    Calibrate();
    bool first = true;
    GgeNsftTxResult result{};
    for (int pcl : kPcls) {
        SCOPED_TRACE(pcl);
        ASSERT_EQ(Sync(pcl, first), 0);
        first = false;
        // Codes 0.04 dB apart leave at most 0.02 dB; the 3 dB cable is compensated.
        EXPECT_NEAR(FetchPower(&result), kGsm900WantedDbm[19 - pcl], 0.021);
        EXPECT_DOUBLE_EQ(result.referencePowerDbm, result.powerDbm);
    }
    Calibrate(2.0);
    for (int pcl : kPcls) {
        SCOPED_TRACE(pcl);
        ASSERT_EQ(Sync(pcl, false), 0);
        EXPECT_NEAR(FetchPower(&result), kGsm900WantedDbm[19 - pcl] + 2.0, 0.021);
    }
    // The instrument compensates what the library configured, not the true loss: a cable 1 dB
    // lossier than configured reads 1 dB low.
    quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, kGsmTxCableDb + 1.0}});
    ASSERT_EQ(Sync(10, false), 0);
    EXPECT_NEAR(FetchPower(&result), kGsm900WantedDbm[9] + 2.0 - 1.0, 0.021);
}

TEST_F(GsmNsftBenchTest, GmskQualityAndSpectrumFollowTheChainsCompression) {
    Calibrate();
    // The same phone with a PA saturating at 31 dBm: the top PCLs come near or into
    // compression, and the highest fails power-versus-time.
    for (double saturation : {kGsmSaturationDbm, 31.0}) {
        SCOPED_TRACE(saturation);
        truth_.tx[{SimRat::kGsm, kGsm900}].saturationDbm = saturation;
        quorsim::truth::Set(0, truth_);
        bool first = true;
        for (int pcl : kPcls) {
            SCOPED_TRACE(pcl);
            ASSERT_EQ(Sync(pcl, first), 0);
            first = false;
            GgeNsftTxResult r{};
            const double measured = FetchPower(&r);
            const double p = TrueOutput(pcl);
            ASSERT_NEAR(measured, p, 1e-9);
            const double x6 = std::max(0.0, p - (saturation - 6.0));
            const double x8 = std::max(0.0, p - (saturation - 8.0));
            EXPECT_EQ(r.pvtFailed, p > saturation - 1.0 ? 1 : 0);
            EXPECT_NEAR(r.phaseErrorRmsDeg, 1.0 + 0.2 * x6, 1e-9);
            EXPECT_NEAR(r.phaseErrorPeakDeg, 4.0 * (1.0 + 0.2 * x6), 1e-9);
            // Relative modulation spectrum at -100k, 200k, 250k, 400k and 1800k.
            EXPECT_NEAR(r.modulationSpectrumDb[0], -2.5 + 0.8 * x8, 1e-9);
            EXPECT_NEAR(r.modulationSpectrumDb[3], -33.0 + 0.8 * x8, 1e-9);
            EXPECT_NEAR(r.modulationSpectrumDb[4], -36.0 + 0.8 * x8, 1e-9);
            EXPECT_NEAR(r.modulationSpectrumDb[7], -58.0 + 0.8 * x8, 1e-9);
            EXPECT_NEAR(r.modulationSpectrumDb[21], -63.0 + 0.8 * x8, 1e-9);
            // Switching transients in dBm at -400k, 600k, 1800k.
            EXPECT_NEAR(r.switchingSpectrumDbm[0], p - 55.0 + 0.8 * x8, 1e-9);
            EXPECT_NEAR(r.switchingSpectrumDbm[3], p - 58.0 + 0.8 * x8, 1e-9);
            EXPECT_NEAR(r.switchingSpectrumDbm[7], p - 64.0 + 0.8 * x8, 1e-9);
            // The crystal at the AFC record's DAC 4200: 300 + 2.5 x 104 ppb at 897.4 MHz.
            EXPECT_NEAR(r.frequencyErrorHz, (300.0 + 2.5 * (kAfcDac - 4096)) * 0.8974, 1e-6);
        }
    }
    // Deep compression is really reached: the case is not vacuous.
    EXPECT_GT(TrueOutput(5), 31.0 - 1.0);
}

TEST_F(GsmNsftBenchTest, EdgeStepsReadTheEpskRampAndThe8PskFigures) {
    Calibrate(0.0, true);
    bool first = true;
    for (int pcl : kPcls) {
        SCOPED_TRACE(pcl);
        ASSERT_EQ(Sync(pcl, first, true), 0);
        first = false;
        EdgeNsftStepResult r{};
        ASSERT_EQ(platform::VANTIX_GGE_NSFT_EDGE_FetchTxResult_r(0, &r), 0);
        const double p = TrueOutput(pcl);
        EXPECT_NEAR(r.powerDbm, kGsm900WantedDbm[19 - pcl], 0.021);
        const double rms = 3.5 + 0.5 * std::max(0.0, p - (kGsmSaturationDbm - 6.0));
        EXPECT_NEAR(r.evmRmsPct, rms, 1e-9);
        EXPECT_NEAR(r.evm95Pct, std::sqrt(std::log(20.0)) * rms, 1e-9);
        EXPECT_NEAR(r.evmPeakPct, 3.0 * rms, 1e-9);
        EXPECT_NEAR(r.magnitudeErrorRmsPct, rms / std::sqrt(2.0), 1e-9);
        EXPECT_NEAR(r.phaseErrorRmsDeg, 0.40514 * rms, 1e-9);
        EXPECT_NEAR(r.originOffsetDb, -40.0, 1e-6);
        EXPECT_EQ(r.pvtFlag, 0);
        EXPECT_DOUBLE_EQ(r.referencePowerDbm, r.powerDbm);
    }
    // A GMSK fetch of an EDGE case, and the other way round, measures nothing.
    GgeNsftTxResult gmsk{};
    EXPECT_NE(platform::VANTIX_GGE_NSFT_FetchTxResult_r(0, &gmsk), 0);
    EXPECT_TRUE(std::isnan(gmsk.powerDbm));
}

TEST_F(GsmNsftBenchTest, NoiseScattersThePowerAndPhaseAroundTheModel) {
    quorsim::rf::SetNoise({0.1, 8.0, 0.0, 0.05});
    Calibrate();
    ASSERT_EQ(Sync(10, true), 0);
    constexpr int kReads = 40;
    double power = 0.0, spread = 0.0, phase = 0.0, hz = 0.0;
    for (int i = 0; i < kReads; ++i) {
        GgeNsftTxResult r{};
        const double p = FetchPower(&r);
        power += p / kReads;
        spread += std::fabs(p - TrueOutput(10)) / kReads;
        phase += r.phaseErrorRmsDeg / kReads;
        hz += r.frequencyErrorHz / kReads;
    }
    EXPECT_NEAR(power, TrueOutput(10), 4 * 0.1 / std::sqrt(kReads));
    EXPECT_GT(spread, 0.03);
    EXPECT_NEAR(phase, 1.0, 4 * 0.05 / std::sqrt(kReads));
    EXPECT_NEAR(hz, (300.0 + 2.5 * (kAfcDac - 4096)) * 0.8974, 4 * 8.0 / std::sqrt(kReads));
}

TEST_F(GsmNsftBenchTest, RxLevelsGoThroughTheLinkTheReceiverAndTheStoredPathLoss) {
    Calibrate();
    // What a calibration that measured the main path stores: its loss less each LNA state's
    // gain error (only the high state has one), in 1/8 dB.
    const auto store = [](double shiftDb) {
        RfSetRxPathLossV3Req request{};
        request.flag = 1;
        auto& entry = request.table.entry[kGsm900][0];
        entry.maxArfcn = 124;
        const auto eighths = [](double db) {
            return static_cast<std::int8_t>(std::lround(8 * db));
        };
        entry.high = eighths(kMainRxLossDb - kHighLnaErrorDb + shiftDb);
        entry.middle = entry.middleSawless = entry.low = eighths(kMainRxLossDb + shiftDb);
        entry.elnaHighSensitivity = entry.elnaBypassLowMaxpin = eighths(kMainRxLossDb + shiftDb);
        ASSERT_EQ(platform::QUOR_Rf_SetRxPathLossV3_r(0, 1000, &request), 0);
    };
    store(0.0);
    struct Case {
        double tchDbm;
        std::uint32_t rxPath;
    };
    for (const Case& c : {Case{-85.0, 3}, Case{-70.0, 3}, Case{-90.0, 1}, Case{-90.0, 2}}) {
        SCOPED_TRACE(c.tchDbm);
        SCOPED_TRACE(c.rxPath);
        ASSERT_EQ(Sync(10, true, false, -85.0, c.tchDbm, c.rxPath), 0);
        ASSERT_EQ(platform::QUOR_Rf_NSFT_StartRxLevel_r(0, 3000), 0);
        GsmNsftRxLevel level{};
        ASSERT_EQ(platform::QUOR_Rf_NSFT_GetRxLevel_V5_r(0, 5000, &level), 0);
        // Main: compensated cable, calibrated loss: the TCH level itself. Diversity: its
        // uncompensated cable and, with no stored table, its own loss.
        EXPECT_EQ(level.main, (c.rxPath & 1) ? std::lround(c.tchDbm + 110.0) : 0);
        EXPECT_EQ(level.diversity, (c.rxPath & 2) ? std::lround(c.tchDbm - kGsmDiversityCableDb -
                                                                kDiversityRxLossDb + 110.0)
                                                  : 0);
    }
    // A stored loss 2 dB high reports 2 dB high.
    store(2.0);
    ASSERT_EQ(Sync(10, false, false, -85.0, -85.0, 1), 0);
    ASSERT_EQ(platform::QUOR_Rf_NSFT_StartRxLevel_r(0, 3000), 0);
    GsmNsftRxLevel level{};
    ASSERT_EQ(platform::QUOR_Rf_NSFT_GetRxLevel_r(0, 5000, &level), 0);
    EXPECT_EQ(level.main, 27);
}

TEST_F(GsmNsftBenchTest, BerFollowsTheSensitivityTruthAndMovesWithIt) {
    Calibrate();
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kGsm, kGsm900, 0, -104.0);
    ASSERT_EQ(Sync(10, true, false, -85.0, -95.0, 1), 0);
    // The margin at the antenna: the TCH less nothing (the main cable is compensated).
    for (double tch : {-110.0, -104.0, -102.0, -98.0}) {
        SCOPED_TRACE(tch);
        const double margin = tch - (-104.0);
        const double expected = 100.0 * std::min(0.5, 0.024 * std::pow(10.0, -margin / 2.0));
        EXPECT_NEAR(Ber(tch), expected, 1e-9);
    }
    const double at100 = Ber(-100.0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kGsm, kGsm900, 0, -101.0);
    EXPECT_NEAR(Ber(-97.0), at100, 1e-12) << "3 dB less sensitive: the same BER 3 dB higher";
    EXPECT_GT(Ber(-100.0), 4 * at100);

    // Both paths at the same margin decode 3 dB better: the diversity cable is 1.5 dB lossier.
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kGsm, kGsm900, 0, -104.0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kGsm, kGsm900, 1, -104.0 - kGsmDiversityCableDb);
    ASSERT_EQ(Sync(10, false, false, -85.0, -100.0, 3), 0);
    EXPECT_NEAR(Ber(-100.0), 100.0 * 0.024 * std::pow(10.0, -(4.0 + 10 * std::log10(2.0)) / 2.0),
                1e-9);
    ASSERT_EQ(Sync(10, false, false, -85.0, -100.0, 1), 0);

    // RXQUAL classes what the phone decodes: 0.24 % at sensitivity + 2 dB is class 1.
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kGsm, kGsm900, 0, -104.0);
    Ber(-102.0);
    unsigned char quality = 0xEE;
    ASSERT_EQ(platform::QUOR_Rf_NSFT_GetRxQual_r(0, 5000, 24, &quality), 0);
    EXPECT_EQ(quality, 1);
    Ber(-110.0);  // 50 %
    ASSERT_EQ(platform::QUOR_Rf_NSFT_GetRxQual_r(0, 5000, 500, &quality), 0);
    EXPECT_EQ(quality, 7);
}

TEST_F(GsmNsftBenchTest, SingleEndedBerCountsUpToTheConfiguredFramesUnlessItStalls) {
    Calibrate();
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kGsm, kGsm900, 0, -104.0);
    ASSERT_EQ(Sync(10, true, false, -85.0, -100.0, 1), 0);
    const double ber = 100.0 * 0.024 * std::pow(10.0, -4.0 / 2.0);
    ASSERT_EQ(platform::QUOR_Rf_NSFT_ConfigSBER_r(0, 5000, 89), 0);
    GsmNsftSberConfirm confirm{};
    std::uint32_t lastFrames = 0;
    int polls = 0;
    while (confirm.frames < 89 && polls < 20) {
        ASSERT_EQ(platform::QUOR_Rf_NSFT_GetSBER_r(0, 5000, &confirm), 0);
        EXPECT_GT(confirm.frames, lastFrames);
        lastFrames = confirm.frames;
        ++polls;
    }
    EXPECT_EQ(confirm.frames, 89u);
    EXPECT_EQ(polls, 5);  // 20 frames a poll
    EXPECT_NEAR(static_cast<double>(confirm.errors) / confirm.frames / 1000.0, ber, 1e-3);

    quorsim::GsmNsftFaults faults;
    faults.sberStallFrames = 60;
    quorsim::gsm_nsft::SetFaults(0, faults);
    ASSERT_EQ(platform::QUOR_Rf_NSFT_ConfigSBER_r(0, 5000, 89), 0);
    for (int poll = 0; poll < 10; ++poll) {
        ASSERT_EQ(platform::QUOR_Rf_NSFT_GetSBER_r(0, 5000, &confirm), 0);
    }
    EXPECT_EQ(confirm.frames, 60u) << "a stalled counter never reaches the target";
}

TEST_F(GsmNsftBenchTest, ThePhoneSyncsOnlyToItsCaseOnAWiredPortAboveSensitivity) {
    Calibrate();
    struct Case {
        const char* what;
        GgeNsftTestConfig config;
        int port;  // the main Rx port switched
        bool syncs;
    };
    const Case cases[] = {
        {"its case", TestCase(10), kRxPort, true},
        {"BCH 2 dB below sensitivity", TestCase(10, -110.0, -110.0), kRxPort, true},
        {"DCS1800 cell", TestCase(10, -85.0, -85.0, 3, 600), kRxPort, false},
        {"another channel", TestCase(10, -85.0, -85.0, kGsm900, 62), kRxPort, false},
        {"a port not wired to the phone", TestCase(10), 6, false},
        {"BCH 4 dB below sensitivity", TestCase(10, -112.0, -112.0), kRxPort, false},
    };
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kGsm, kGsm900, 0, -108.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(platform::VANTIX_GGE_NSFT_PreSetting_r(0, &c.config), 0);
        ASSERT_EQ(platform::VANTIX_GGE_SwitchRfPort_r(0, 1, static_cast<unsigned>(c.port)), 0);
        const GsmNsftRequestV5 request = Request(10);
        EXPECT_EQ(platform::QUOR_Rf_NSFT_Start_V5_r(0, 5000, &request) == 0, c.syncs);
    }
    // A phone that never synchronised sends nothing: the fetch fails and leaves NaN.
    quorsim::ResetBench();
    SetUp();
    const GgeNsftTestConfig other = TestCase(10, -85.0, -85.0, 3, 600);
    ASSERT_EQ(platform::VANTIX_GGE_NSFT_PreSetting_r(0, &other), 0);
    const GsmNsftRequestV5 request = Request(10);
    ASSERT_NE(platform::QUOR_Rf_NSFT_Start_V5_r(0, 5000, &request), 0);
    GgeNsftTxResult result{};
    EXPECT_NE(platform::VANTIX_GGE_NSFT_FetchTxResult_r(0, &result), 0);
    EXPECT_TRUE(std::isnan(result.powerDbm));
    EXPECT_TRUE(std::isnan(result.modulationSpectrumDb[0]));
    // A change before any start is refused.
    EXPECT_NE(platform::QUOR_Rf_NSFT_ChangeSettings_V5_r(0, 5000, &request), 0);
}

TEST_F(GsmNsftBenchTest, EachKnobAndInjectedFailureFailsItsCallWithNoPlausibleValue) {
    Calibrate();
    ASSERT_EQ(Sync(10, true), 0);
    quorsim::GsmNsftFaults faults;
    faults.rxLevelEmpty = true;
    quorsim::gsm_nsft::SetFaults(0, faults);
    ASSERT_EQ(platform::QUOR_Rf_NSFT_StartRxLevel_r(0, 3000), 0);
    GsmNsftRxLevel level{7, 7};
    ASSERT_EQ(platform::QUOR_Rf_NSFT_GetRxLevel_V5_r(0, 5000, &level), 0);
    EXPECT_EQ(level.main, 0);
    EXPECT_EQ(level.diversity, 0);
    quorsim::gsm_nsft::SetFaults(0, {});

    // Each call failing by the bench's injection: the phone's outputs stay empty and the
    // instrument's NaN, with a last-error record.
    quorsim::failures::Inject({"QUOR_Rf_NSFT_GetRxLevel_V5_r", 1, 1, 0, 7, "", 0});
    level = {7, 7};
    EXPECT_NE(platform::QUOR_Rf_NSFT_GetRxLevel_V5_r(0, 5000, &level), 0);
    EXPECT_EQ(level.main, 0);
    quorsim::failures::Inject({"QUOR_Rf_NSFT_GetSBER_r", 1, 1, 0, 7, "", 0});
    ASSERT_EQ(platform::QUOR_Rf_NSFT_ConfigSBER_r(0, 5000, 89), 0);
    GsmNsftSberConfirm confirm{5, 5};
    EXPECT_NE(platform::QUOR_Rf_NSFT_GetSBER_r(0, 5000, &confirm), 0);
    EXPECT_EQ(confirm.frames, 0u);
    quorsim::failures::Inject({"VANTIX_GGE_NSFT_FetchTxResult_r", 1, 1, 0, -1, "fetch", 5011});
    GgeNsftTxResult tx{};
    EXPECT_NE(platform::VANTIX_GGE_NSFT_FetchTxResult_r(0, &tx), 0);
    EXPECT_TRUE(std::isnan(tx.powerDbm));
    EXPECT_TRUE(std::isnan(tx.referencePowerDbm));
    quorsim::failures::Inject({"VANTIX_GGE_NSFT_FetchBerResult_r", 1, 1, 0, -1, "ber", 5011});
    GgeNsftBerResult ber{};
    EXPECT_NE(platform::VANTIX_GGE_NSFT_FetchBerResult_r(0, &ber), 0);
    EXPECT_TRUE(std::isnan(ber.berPct));
    quorsim::failures::Inject({"QUOR_Rf_NSFT_ChangeSettings_V5_r", 1, 1, 0, 7, "", 0});
    EXPECT_NE(Sync(6, false), 0);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

}  // namespace
}  // namespace quorsim_test
