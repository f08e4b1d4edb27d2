// The LTE non-signalling bench: the instrument measures the step a phone transmits by the TPC
// record it holds, with Tx quality from the route's compression, the crystal and the IQ truth;
// the phone reports the downlink through its Rx route and stored path loss, counts block
// errors from its sensitivity truth, and synchronises only to a downlink of its case on a
// wired port. Expected values come from the truth set here and the formulas of quorsim/nsft.h.

#include <string>

#include "bench/file/phone_record_file.h"
#include "quorsim/nsft_power.h"
#include "sim/nsft/lte_nsft_fixture.h"

namespace quorsim_test {
namespace {

TEST_F(LteNsftBenchTest, ACalibratedPhoneTransmitsEachTestPowerAndAShiftedTableShowsTheShift) {
    const LteTpcRecord calibrated = CalibratedRecord();
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &calibrated, 5000), 0);
    for (double power : kTestPowersDbm) {
        SCOPED_TRACE(power);
        // A gain stored to 1/32 dB leaves at most 1/64 dB; the 3 dB cable is compensated.
        EXPECT_NEAR(MeasureStep(power).powerDbm, power, 1.0 / 64 + 1e-9);
    }
    const LteTpcRecord shifted = CalibratedRecord(2.0);
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &shifted, 5000), 0);
    for (double power : kTestPowersDbm) {
        SCOPED_TRACE(power);
        EXPECT_NEAR(MeasureStep(power).powerDbm, power - 2.0, 1.0 / 64 + 1e-9);
    }
}

// "<key> = <value>" of the record text's LTE test section, as a number; NaN when absent.
double LteNsftRecordValue(const std::string& key) {
    const std::string text = quorsim::PhoneRecordText(0);
    const size_t at = text.find("[LTE NSFT]");
    const size_t line = at == std::string::npos ? at : text.find("\n" + key + " = ", at);
    return line == std::string::npos ? NAN : std::stod(text.substr(line + key.size() + 4));
}

// Tables that drifted after a sound calibration send every step that much high, and the record
// file keeps what the phone truly sent of each step and what each path heard of each cell with
// its sensitivity there, a receiver made worse included.
TEST_F(LteNsftBenchTest, HeldTablesThatDriftedSendHighAndTheRecordKeepsTheTruth) {
    const LteTpcRecord calibrated = CalibratedRecord();
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &calibrated, 5000), 0);
    quorsim::nsft::TxPowerTruth drift = quorsim::nsft::TxPowerTruthOf(0);
    drift.heldTxShiftDb = 2.0;
    quorsim::nsft::SetTxPowerTruth(0, drift);
    for (double power : kTestPowersDbm) {
        SCOPED_TRACE(power);
        EXPECT_NEAR(MeasureStep(power).powerDbm, power + 2.0, 1.0 / 64 + 1e-9);
        const std::string key = "TruePower.3.1747500." + std::to_string(std::lround(1000 * power));
        EXPECT_NEAR(LteNsftRecordValue(key), power + 2.0, 1.0 / 64 + 1e-3);
    }

    const LtePathLossBlock loss = CalibratedPathLoss();
    ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &loss, 5000), 0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, -97.0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 1, -96.0);
    quorsim::nsft::SetSensitivityWorseDb(0, SimRat::kLte, 6.0);
    Downlink(-62.0);
    ASSERT_EQ(StartRx(true, true), 0);
    Report();
    // The plain mixed Rx test names no route. The diversity cable is not compensated.
    EXPECT_NEAR(LteNsftRecordValue("RxLevel.0.-62000.0"), -62.0, 1e-3);
    EXPECT_NEAR(LteNsftRecordValue("RxLevel.0.-62000.1"), -62.0 - kDiversityCableDb, 1e-3);
    EXPECT_NEAR(LteNsftRecordValue("Sensitivity.0.-62000.0"), -91.0, 1e-3);
    EXPECT_NEAR(LteNsftRecordValue("Sensitivity.0.-62000.1"), -90.0, 1e-3);
    // A later session of the same cell on the diversity path alone (as a TAS test measures each
    // path through its own car kit) keeps what the main path heard.
    ASSERT_EQ(StartRx(false, true), 0);
    Report();
    EXPECT_NEAR(LteNsftRecordValue("RxLevel.0.-62000.0"), -62.0, 1e-3);
    EXPECT_NEAR(LteNsftRecordValue("Sensitivity.0.-62000.0"), -91.0, 1e-3);
    EXPECT_NEAR(LteNsftRecordValue("RxLevel.0.-62000.1"), -62.0 - kDiversityCableDb, 1e-3);
}

TEST_F(LteNsftBenchTest, TxQualityRisesAsTheOutputNearsCompression) {
    const LteTpcRecord calibrated = CalibratedRecord();
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &calibrated, 5000), 0);
    struct Case {
        double power;
        int mcs;
        double evm0;
    };
    // Knees 6 and 8 dB below the 26 dBm saturation: EVM from 20 dBm, ACLR from 18 dBm.
    for (const Case& c : {Case{5.0, 0, 2.5}, Case{15.0, 15, 3.0}, Case{23.0, 0, 2.5},
                          Case{23.0, 25, 3.5}, Case{25.5, 0, 2.5}}) {
        SCOPED_TRACE(c.power);
        SCOPED_TRACE(c.mcs);
        const LteNsftTxFetch fetch = MeasureStep(c.power, c.mcs);
        const double p = fetch.powerDbm;
        ASSERT_NEAR(p, c.power, 0.02);
        const double evmExcess = std::max(0.0, p - 20.0);
        EXPECT_NEAR(fetch.modulation.evmPct, c.evm0 + 0.5 * evmExcess, 0.02);
        EXPECT_NEAR(fetch.modulation.magnitudeErrorPct, 2.0 + 0.35 * evmExcess, 0.02);
        EXPECT_NEAR(fetch.modulation.phaseErrorDeg, 1.0 + 0.2 * evmExcess, 0.02);
        const double aclr = -38.0 + 0.8 * std::max(0.0, p - 18.0);
        EXPECT_NEAR(fetch.aclr.aclrDb[0], aclr, 0.02);
        EXPECT_NEAR(fetch.aclr.aclrDb[1], aclr, 0.02);
        EXPECT_NEAR(fetch.aclr.aclrDb[3], aclr - 3.0, 0.02);
        EXPECT_NEAR(fetch.aclr.aclrDb[5], aclr - 9.0, 0.02);
        // SEM referred to 5 dB below saturation, 3 dB less an area; limits -10, -13, -13, -25.
        const double sem = -20.0 + (p - 21.0);
        EXPECT_NEAR(fetch.sem.lowerPeakDbm[0], sem, 0.02);
        EXPECT_NEAR(fetch.sem.upperPeakDbm[2], sem - 6.0, 0.02);
        EXPECT_NEAR(fetch.sem.lowerDeltaDb[0], sem + 10.0, 0.02);
        EXPECT_NEAR(fetch.sem.upperDeltaDb[3], sem - 9.0 + 25.0, 0.02);
        EXPECT_EQ(fetch.sem.failed, sem - 9.0 + 25.0 > 0.0 ? 1 : 0);
        // A 0.4 dB ripple of 20 MHz period over 10 MHz: 0.4 dB, within every limit.
        EXPECT_NEAR(fetch.flatness.rippleDb[0], 0.4, 1e-9);
        EXPECT_EQ(fetch.flatness.failed[0], 0);
        // 300 + 2.5 * 40 ppb at the request's AFC DAC 4136; the truth's -40 dBc leakage.
        EXPECT_NEAR(fetch.modulation.frequencyErrorPpm, 0.4, 1e-6);
        EXPECT_NEAR(fetch.modulation.iqOffsetDb, -40.0, 1e-6);
    }
}

TEST_F(LteNsftBenchTest, TheFetchMeasuresOnlyWhatTheMapsAskAndOnlyAStepOnAir) {
    const LteNsftTxMeasureConfig setup = Setup(10.0);
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_ConfigTxMeasure_r(0, &setup), 0);
    LteNsftTxFetch fetch{};
    // The phone has not transmitted the step: no signal, nothing that could pass for a figure.
    EXPECT_NE(platform::VANTIX_LTE_NSFT_FetchTxResult_r(0, &setup, &fetch), 0);
    EXPECT_TRUE(std::isnan(fetch.powerDbm));
    EXPECT_TRUE(std::isnan(fetch.modulation.evmPct));

    ASSERT_EQ(Step(10.0), std::make_pair(0, 0u));
    LteNsftTxMeasureConfig powerOnly = setup;
    powerOnly.evmMap = powerOnly.aclrMap = powerOnly.semMap = powerOnly.flatnessMap = 0;
    powerOnly.gainErrorMap = powerOnly.phaseErrorMap = 0;
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_FetchTxResult_r(0, &powerOnly, &fetch), 0);
    EXPECT_NEAR(fetch.powerDbm, 10.0 + TrueGain(0) - tx_.nominalPaGainDb, 1e-9)
        << "without a TPC record the phone sends by its nominal gain";
    EXPECT_TRUE(std::isnan(fetch.modulation.evmPct));
    EXPECT_TRUE(std::isnan(fetch.aclr.aclrDb[0]));
    EXPECT_TRUE(std::isnan(fetch.sem.lowerPeakDbm[0]));

    // Another uplink than the set-up's is refused; after the Tx test ends nothing is set up.
    LteNsftTxMeasureConfig elsewhere = setup;
    elsewhere.ulFrequency = kUl + 100;
    EXPECT_NE(platform::VANTIX_LTE_NSFT_FetchTxResult_r(0, &elsewhere, &fetch), 0);
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_StartTxTest_r(0), 0);
    EXPECT_NE(platform::VANTIX_LTE_NSFT_FetchTxResult_r(0, &setup, &fetch), 0);
}

TEST_F(LteNsftBenchTest, TxNoiseScattersEachFigureAroundTheModel) {
    quorsim::rf::SetNoise({0.1, 5.0, 0.0, 0.05});
    const LteTpcRecord calibrated = CalibratedRecord();
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &calibrated, 5000), 0);
    constexpr int kReads = 40;
    double power = 0.0, powerSpread = 0.0, evm = 0.0, ppm = 0.0, ppmSpread = 0.0;
    for (int i = 0; i < kReads; ++i) {
        const LteNsftTxFetch fetch = MeasureStep(15.0);
        power += fetch.powerDbm / kReads;
        powerSpread += std::fabs(fetch.powerDbm - 15.0) / kReads;
        evm += fetch.modulation.evmPct / kReads;
        ppm += fetch.modulation.frequencyErrorPpm / kReads;
        ppmSpread += std::fabs(fetch.modulation.frequencyErrorPpm - 0.4) / kReads;
    }
    // Means within four standard errors; a spread that shows the noise is there.
    EXPECT_NEAR(power, 15.0, 4 * 0.1 / std::sqrt(kReads) + 1.0 / 64);
    EXPECT_GT(powerSpread, 0.03);
    EXPECT_NEAR(evm, 2.5, 4 * 0.05 / std::sqrt(kReads));
    // 5 Hz at 1747.5 MHz is 0.0029 ppm.
    EXPECT_NEAR(ppm, 0.4, 4 * (5.0 / 1747.5) / std::sqrt(kReads));
    EXPECT_GT(ppmSpread, 0.0005);
}

TEST_F(LteNsftBenchTest, RxReportsTheCellThroughTheLinkTheRouteAndTheStoredLoss) {
    const LtePathLossBlock calibrated = CalibratedPathLoss();
    ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &calibrated, 5000), 0);
    for (double cell : {-85.0, -62.0, -40.0}) {
        SCOPED_TRACE(cell);
        Downlink(cell);
        ASSERT_EQ(StartRx(true, true), 0);
        const LteMixRxReport report = Report();
        ASSERT_EQ(report.count, 10);
        // The main cable is compensated; the diversity cable's 1.5 dB is not. A calibrated
        // phone reports the antenna level whatever LNA mode it takes (1/32 dB steps).
        const double main = Mean(report.rssi[0], 10);
        const double diversity = Mean(report.rssi[1], 10);
        EXPECT_NEAR(main, cell, 1.0 / 32);
        EXPECT_NEAR(diversity, cell - kDiversityCableDb, 1.0 / 32);
        // 50 RBs: RSRP 10 log10(600) below RSSI, RSRQ -10 log10(12).
        EXPECT_NEAR(Mean(report.rsrp[0], 10), main - 10 * std::log10(600.0), 1.0 / 64);
        EXPECT_NEAR(Mean(report.rsrq[1], 10), -10 * std::log10(12.0), 1.0 / 64);
    }
    // A stored loss 2 dB high reports 2 dB high.
    const LtePathLossBlock shifted = CalibratedPathLoss(2.0);
    ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &shifted, 5000), 0);
    Downlink(-62.0);
    ASSERT_EQ(StartRx(true, false), 0);
    const LteMixRxReport report = Report();
    EXPECT_NEAR(Mean(report.rssi[0], 10), -60.0, 1.0 / 32);
    EXPECT_EQ(report.rssi[1][0], 0) << "a path not enabled reports nothing";
}

TEST_F(LteNsftBenchTest, BlockErrorsFollowTheSensitivityCurveAndMoveWithItsTruth) {
    constexpr double kSensitivity = -97.0;
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, kSensitivity);
    struct Case {
        double marginDb;
        std::uint32_t errorsPerReport;  // of 50 blocks: 50 (3 - m) / 6, clamped
    };
    const Case cases[] = {{6.0, 0},   {3.0, 0},   {1.5, 13}, {0.0, 25},
                          {-1.5, 38}, {-3.0, 50}, {-8.0, 50}};
    for (double moved : {0.0, 3.0}) {
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, kSensitivity + moved);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.marginDb);
            SCOPED_TRACE(moved);
            // Sync at a strong cell, then the step's power, as a BER step does.
            Downlink(-60.0);
            ASSERT_EQ(StartRx(true, false), 0);
            ASSERT_EQ(
                platform::VANTIX_LTE_NSFT_ChangeCellPower_r(0, kSensitivity + moved + c.marginDb),
                0);
            ASSERT_EQ(platform::QUOR_ERf_ResetCounter_r(0, 5000), 0);
            LteMixRxReport report{};
            for (int read = 0; read < 5; ++read) {
                report = Report();
            }
            EXPECT_EQ(report.goodCount + report.errorCount, 250u);
            EXPECT_EQ(report.errorCount, 5 * c.errorsPerReport);
        }
    }
}

TEST_F(LteNsftBenchTest, RxNoiseIsAveragedOverTheMeasurementCountTheRequestAsks) {
    quorsim::rf::SetNoise({0.0, 0.0, 1.0, 0.0});
    const LtePathLossBlock calibrated = CalibratedPathLoss();
    ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &calibrated, 5000), 0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, -97.0);
    // At margin 0 each report's errors are 25 moved by 50/6 per dB of averaged noise.
    const auto spread = [&](int count) {
        Downlink(-60.0);
        EXPECT_EQ(StartRx(true, false, 3, count), 0);
        EXPECT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(0, -97.0), 0);
        double sum = 0.0;
        double meanRssi = 0.0;
        std::uint32_t last = 0;
        constexpr int kReports = 30;
        for (int r = 0; r < kReports; ++r) {
            const LteMixRxReport report = Report();
            sum += std::fabs(static_cast<double>(report.errorCount - last) - 25.0) / kReports;
            last = report.errorCount;
            meanRssi += Mean(report.rssi[0], report.count) / kReports;
        }
        // The reported level scatters around the truth by the same noise.
        EXPECT_NEAR(meanRssi, -97.0, 4.0 / std::sqrt(kReports * std::min(count, 10)));
        return sum;
    };
    const double single = spread(1);
    const double averaged = spread(200);
    // One sample: about 50/6 * 0.8 blocks; 200 samples: 14 times less.
    EXPECT_GT(single, 3.0);
    EXPECT_LT(averaged, 1.5);
}

TEST_F(LteNsftBenchTest, DiversityAndBandwidthShiftTheCurveAsTheReceiverWould) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, -97.0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 1, -97.0 - kDiversityCableDb);
    Downlink(-60.0);
    // Both paths at margin 0 combine to 3 dB: no errors; the main path alone: half.
    ASSERT_EQ(StartRx(true, true), 0);
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(0, -97.0), 0);
    EXPECT_EQ(Report().errorCount, 0u);
    ASSERT_EQ(StartRx(true, false), 0);
    EXPECT_EQ(Report().errorCount, 25u);
    // 100 RBs need 10 log10(2) dB more: at -94 dBm the margin is about 0.
    Downlink(-60.0, kBand, kDl, 5);
    ASSERT_EQ(StartRx(true, false, 5), 0);
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(0, -97.0 + 10 * std::log10(2.0)), 0);
    EXPECT_EQ(Report().errorCount, 25u);
}

TEST_F(LteNsftBenchTest, SyncNeedsTheCasesBandFrequencyAndAWiredPortAboveSensitivity) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, -97.0);
    const LteTpcRecord calibrated = CalibratedRecord();
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &calibrated, 5000), 0);
    struct Case {
        const char* what;
        int band;
        std::uint16_t dl;
        int rxPort;
        double syncDbm;
        unsigned int status;
    };
    const Case cases[] = {
        {"the case's downlink", kBand, kDl, 2, -60.0, 0},
        {"another band", 1, kDl, 2, -60.0, 1},
        {"another frequency", kBand, kDl + 50, 2, -60.0, 1},
        {"a port not wired to the phone", kBand, kDl, 6, -60.0, 1},
        {"more than 3 dB below sensitivity", kBand, kDl, 2, -100.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 1, static_cast<unsigned>(c.rxPort)), 0);
        const LteNsftTxMeasureConfig setup = Setup(10.0, c.band, c.dl, c.syncDbm);
        ASSERT_EQ(platform::VANTIX_LTE_NSFT_ConfigTxMeasure_r(0, &setup), 0);
        const auto [result, status] = Step(10.0);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(result == 0, c.status == 0);
        Downlink(c.syncDbm, c.band, c.dl);
        EXPECT_EQ(StartRx(true, false) == 0, c.status == 0);
    }
}

TEST_F(LteNsftBenchTest, EachFaultKnobFailsItsCallHonestly) {
    Downlink(-60.0);
    // The mixed Rx report's knobs.
    quorsim::NsftFaults faults;
    faults.mixRxReportEmpty = true;
    quorsim::nsft::SetFaults(0, faults);
    ASSERT_EQ(StartRx(true, true), 0);
    LteMixRxReport report = Report();
    EXPECT_EQ(report.count, 0);
    EXPECT_EQ(report.rssi[0][0], 0);
    EXPECT_EQ(report.goodCount, 50u) << "the blocks still count";

    faults = {};
    faults.mixRxCountsStuck = true;
    quorsim::nsft::SetFaults(0, faults);
    ASSERT_EQ(StartRx(true, true), 0);
    Report();
    report = Report();
    EXPECT_EQ(report.goodCount + report.errorCount, 0u);
    EXPECT_EQ(report.count, 10);

    faults = {};
    faults.mixRxPathsSwapped = true;
    quorsim::nsft::SetFaults(0, faults);
    const LtePathLossBlock calibrated = CalibratedPathLoss();
    ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &calibrated, 5000), 0);
    ASSERT_EQ(StartRx(true, true), 0);
    report = Report();
    EXPECT_NEAR(Mean(report.rssi[0], 10), -60.0 - kDiversityCableDb, 1.0 / 32);
    EXPECT_NEAR(Mean(report.rssi[1], 10), -60.0, 1.0 / 32);

    // The Tx test's forced status fails the step, and nothing goes on air.
    for (unsigned int forced : {1u, 2u, 3u}) {
        faults = {};
        faults.txStartStatus = forced;
        quorsim::nsft::SetFaults(0, faults);
        const LteNsftTxMeasureConfig setup = Setup(10.0);
        ASSERT_EQ(platform::VANTIX_LTE_NSFT_ConfigTxMeasure_r(0, &setup), 0);
        const auto [result, status] = Step(10.0);
        EXPECT_NE(result, 0);
        EXPECT_EQ(status, forced);
        LteNsftTxFetch fetch{};
        EXPECT_NE(platform::VANTIX_LTE_NSFT_FetchTxResult_r(0, &setup, &fetch), 0);
        EXPECT_TRUE(std::isnan(fetch.powerDbm));
    }

    // An instrument failure leaves its last-error record and no figure.
    quorsim::nsft::SetFaults(0, {});
    const LteNsftTxMeasureConfig setup = Setup(10.0);
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_ConfigTxMeasure_r(0, &setup), 0);
    ASSERT_EQ(Step(10.0).first, 0);
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_NSFT_FetchTxResult_r";
    spec.result = 5;
    spec.errorCode = 5013;
    quorsim::failures::Inject(spec);
    LteNsftTxFetch fetch{};
    EXPECT_EQ(platform::VANTIX_LTE_NSFT_FetchTxResult_r(0, &setup, &fetch), 5);
    EXPECT_TRUE(std::isnan(fetch.powerDbm));
    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 0);
    EXPECT_EQ(record.code, 5013u);
    // A report before any Rx test, a reset without one: refused.
    quorsim::ResetBench();
    LteMixRxReport none{};
    EXPECT_NE(platform::QUOR_ERf_GetMixRxReport_r(0, 5000, &none), 0);
    EXPECT_NE(platform::QUOR_ERf_ResetCounter_r(0, 5000), 0);
    EXPECT_NE(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(0, -60.0), 0);
}

}  // namespace
}  // namespace quorsim_test
