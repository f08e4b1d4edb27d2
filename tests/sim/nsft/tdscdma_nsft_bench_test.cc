// The TD-SCDMA non-signalling bench: the instrument measures the phone's maximum and minimum
// power through the Tx DAC record it holds, with quality from the chain's compression and the
// crystal; the phone reports RSCP through its receiver, counts bit errors from its sensitivity
// truth, and starts its test mode only on a carrier it hears. Expected values come from the
// truth, the case's cable loss and the formulas of quorsim/tdscdma_nsft.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bench/file/phone_record_file.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_power.h"
#include "quorsim/tdscdma_nsft.h"
#include "sim/nsft/tdscdma_nsft_fixture.h"

namespace quorsim_test {
namespace {

using namespace tdscdma_bench;

using namespace QUORCalibrationLibrary;
using quorsim::SimRat;

class TdscdmaNsftBenchTest : public TdscdmaNsftBench {};

TEST_F(TdscdmaNsftBenchTest, ACalibratedPhoneReachesItsTargetsAndAShiftedRecordShowsTheShift) {
    // The phone heats a little while it sends.
    constexpr double kThermalDb = 0.01;
    for (double shift : {0.0, 2.0}) {
        SCOPED_TRACE(shift);
        Calibrate(shift);
        ASSERT_EQ(Start(), 0);
        const TdscdmaNsftResult r = Measure();
        // The case compensates the 2 dB cable; the targets less the shift are record points.
        EXPECT_NEAR(r.maxPowerDbm, Output(0, TrueDac(0, kMaxDbm - shift)), kThermalDb);
        EXPECT_NEAR(r.minPowerDbm, Output(2, TrueDac(2, kMinDbm - shift)), kThermalDb);
        EXPECT_NEAR(r.maxPowerDbm, kMaxDbm - shift, 1.0 / 32 + kThermalDb);
        EXPECT_NEAR(r.minPowerDbm, kMinDbm - shift, 1.0 / 32 + kThermalDb);
        ASSERT_EQ(platform::ZEB_NSFT_Stop_r(0, 5000), 0);
    }
    // A case that states the cable 1 dB short reads 1 dB low.
    ASSERT_EQ(Start(-70.0, kCableDb - 1.0), 0);
    EXPECT_NEAR(Measure().maxPowerDbm, Output(0, TrueDac(0, kMaxDbm - 2.0)) - 1.0, 0.01);
}

// In its test mode the phone runs its crystal at the DAC of the crystal record it holds, not at
// the last DAC its radio was driven to; before the record is written it keeps the radio's.
TEST_F(TdscdmaNsftBenchTest, TheTestModeRunsTheCrystalAtTheHeldAfcRecord) {
    Calibrate();
    constexpr int kDriven = 5000;  // the AFC calibration's last step
    constexpr int kHeld = 4056;    // what it wrote
    const auto ppbAt = [](int dac) { return 300.0 + 2.5 * (dac - 4096); };
    ASSERT_EQ(platform::ZEB_CAL_afc_start_r(0, 3000, kUarfcn, kDriven, 0, 300, 0), 0);
    ASSERT_EQ(platform::ZEB_CAL_stop_r(0, 1000), 0);
    ASSERT_EQ(Start(), 0);
    EXPECT_NEAR(Measure().frequencyErrorHz, ppbAt(kDriven) * kCarrierMHz / 1000.0, 1e-6)
        << "no crystal record yet: the radio's DAC";
    ASSERT_EQ(platform::ZEB_NSFT_Stop_r(0, 5000), 0);

    WriteAfcRecord(kHeld);
    ASSERT_EQ(platform::ZEB_CAL_afc_start_r(0, 3000, kUarfcn, kDriven, 0, 300, 0), 0);
    ASSERT_EQ(platform::ZEB_CAL_stop_r(0, 1000), 0);
    ASSERT_EQ(Start(), 0);
    const TdscdmaNsftResult r = Measure();
    EXPECT_NEAR(r.frequencyErrorHz, ppbAt(kHeld) * kCarrierMHz / 1000.0, 1e-6);
    EXPECT_NEAR(r.lowPowerFrequencyErrorHz, ppbAt(kHeld) * kCarrierMHz / 1000.0, 1e-6);
}

// A phone whose VGA gives -18 dBm at DAC 0 in its low PA mode, calibrated as the production
// APC item does it (two points of the high mode, one of the low): the tester's minimum of
// -50 dBm lies below DAC 0, so the phone sends DAC 0 and the baseband takes the rest off on
// the VGA's slope. A baseband of too short a range leaves the phone above its minimum, and the
// on/off and power-control figures fail.
TEST_F(TdscdmaNsftBenchTest, TheBasebandCarriesThePhoneBelowDacZeroWithinItsRange) {
    quorsim::TxChainTruth& chain = truth_.tx[{SimRat::kTdscdma, kNvBand}];
    chain.p0Dbm = 2.0;
    chain.paModeGainDb[2] = -20.0;
    const double atDacZero = 2.0 - 20.0;
    struct Case {
        const char* name;
        double rangeDb;
        double minDbm;  // by the truth: the target, or DAC 0 less the whole range
        bool passes;
    };
    const Case cases[] = {
        {"the production range", 40.0, kMinDbm, true},
        {"just enough", 32.5, kMinDbm, true},
        {"a baseband of 5 dB", 5.0, atDacZero - 5.0, false},
        {"no baseband", 0.0, atDacZero, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        truth_.tdscdma.basebandRangeDb = c.rangeDb;
        quorsim::truth::Set(0, truth_);
        WriteTxDacRecord({{0, kMaxDbm}, {0, kMaxDbm - 12.0}, {2, -5.0}});
        ASSERT_EQ(Start(), 0);
        const TdscdmaNsftResult r = Measure();
        // Each point is within 1/64 dB of the truth: the line's DAC 0 is within a few hundredths.
        EXPECT_NEAR(r.minPowerDbm, c.minDbm, 0.05);
        EXPECT_NEAR(r.maxPowerDbm, kMaxDbm, 0.05);
        EXPECT_NEAR(r.offPowerDbm[0], r.minPowerDbm - 35.0, 1e-9);
        EXPECT_EQ(r.onOffPassed, c.passes ? 1 : 0);
        EXPECT_EQ(r.ilpcPassed, c.passes ? 1 : 0);
        ASSERT_EQ(platform::ZEB_NSFT_Stop_r(0, 5000), 0);
    }
}

// "<key> = <value>" of the record file's test section, as a number; NaN when absent.
double RecordValue(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("[TDSCDMA NSFT]");
    const std::size_t line = at == std::string::npos ? at : text.find("\n" + key + " = ", at);
    return line == std::string::npos ? std::nan("") : std::stod(text.substr(line + key.size() + 4));
}

// What the phone holds drifted 2 dB after its calibration: every test-mode transmission goes out
// 2 dB high, at the maximum and the minimum alike. The phone's record file holds what it truly
// sent at each, beside the tester's targets and the main path's sensitivity.
TEST_F(TdscdmaNsftBenchTest, AHeldTxShiftSendsTheTestModeHighAndTheRecordFileHoldsTheTruth) {
    constexpr double kThermalDb = 0.01;
    Calibrate();
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kTdscdma, kNvBand, 0, -107.25);
    EXPECT_EQ(quorsim::PhoneRecordText(0).find("[TDSCDMA NSFT]"), std::string::npos)
        << "nothing measured yet";
    for (double shift : {0.0, 2.0}) {
        SCOPED_TRACE(shift);
        quorsim::nsft::TxPowerTruth power = quorsim::nsft::TxPowerTruthOf(0);
        power.heldTxShiftDb = shift;
        quorsim::nsft::SetTxPowerTruth(0, power);
        ASSERT_EQ(Start(), 0);
        const TdscdmaNsftResult r = Measure();
        // The chain's 32 codes a dB: the shift is that many codes more, through the compression.
        const int codes = static_cast<int>(32 * shift);
        const double top = Output(0, TrueDac(0, kMaxDbm) + codes);
        const double bottom = Output(2, TrueDac(2, kMinDbm) + codes);
        EXPECT_GE(top - Output(0, TrueDac(0, kMaxDbm)), 0.9 * shift);
        EXPECT_NEAR(r.maxPowerDbm, top, kThermalDb);
        EXPECT_NEAR(r.minPowerDbm, bottom, kThermalDb);
        const std::string text = quorsim::PhoneRecordText(0);
        EXPECT_NEAR(RecordValue(text, "TrueMaxPower.10087"), top, kThermalDb);
        EXPECT_NEAR(RecordValue(text, "TrueMinPower.10087"), bottom, kThermalDb);
        EXPECT_EQ(RecordValue(text, "MaxTarget"), kMaxDbm);
        EXPECT_EQ(RecordValue(text, "MinTarget"), kMinDbm);
        EXPECT_EQ(RecordValue(text, "Sensitivity.10087"), -107.25);
        ASSERT_EQ(platform::ZEB_NSFT_Stop_r(0, 5000), 0);
    }
}

TEST_F(TdscdmaNsftBenchTest, TxQualityFollowsTheChainsCompressionAndTheCrystal) {
    Calibrate();
    for (double saturation : {30.0, 25.0}) {
        SCOPED_TRACE(saturation);
        truth_.tx[{SimRat::kTdscdma, kNvBand}].saturationDbm = saturation;
        quorsim::truth::Set(0, truth_);
        Calibrate();
        ASSERT_EQ(Start(), 0);
        const TdscdmaNsftResult r = Measure();
        const double p = Output(0, TrueDac(0, kMaxDbm));
        const double x6 = std::max(0.0, p - (saturation - 6.0));
        const double x8 = std::max(0.0, p - (saturation - 8.0));
        EXPECT_NEAR(r.evmPct, 3.5 + 0.5 * x6, 0.01);
        EXPECT_NEAR(r.pcdeDb, -30.0 + 0.5 * x6, 0.01);
        EXPECT_NEAR(r.lowPowerEvmPct, 3.5, 1e-9);
        EXPECT_NEAR(r.lowPowerPcdeDb, -30.0, 1e-9);
        EXPECT_NEAR(r.aclrDb[0], -38.0 + 0.8 * x8, 0.01);
        EXPECT_NEAR(r.aclrDb[3], -38.0 + 0.8 * x8 - 9.0, 0.01);
        const double sem0 = -20.0 + (p - (saturation - 5.0));
        EXPECT_NEAR(r.semLevelDb[0], sem0, 0.01);
        EXPECT_NEAR(r.semMarginDb[2], -13.0 - (sem0 - 6.0), 0.01);
        EXPECT_EQ(r.semPassed, -10.0 - sem0 >= 0.0 && -13.0 - (sem0 - 3.0) >= 0.0 ? 1 : 0);
        EXPECT_NEAR(r.occupiedBandwidthHz, 0.9 * 1.6e6, 1e-6);
        EXPECT_NEAR(r.frequencyErrorHz, 0.3 * kCarrierMHz, 1e-6) << "300 ppb at the centre DAC";
        EXPECT_EQ(r.ilpcPassed, 1);
        EXPECT_NEAR(r.offPowerDbm[1], r.minPowerDbm - 35.0, 1e-9);
        EXPECT_EQ(r.onOffPassed, 1);
        ASSERT_EQ(platform::ZEB_NSFT_Stop_r(0, 5000), 0);
    }
}

TEST_F(TdscdmaNsftBenchTest, NoiseScattersThePowerAroundTheModelAndTheBerCountAveragesIt) {
    quorsim::rf::SetNoise({0.1, 0.0, 1.0, 0.0});
    Calibrate();
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kTdscdma, kNvBand, 0, -108.0);
    ASSERT_EQ(Start(), 0);
    constexpr int kReads = 30;
    double power = 0.0, spread = 0.0;
    for (int i = 0; i < kReads; ++i) {
        const double p = Measure().maxPowerDbm;
        power += p / kReads;
        spread += std::fabs(p - Output(0, TrueDac(0, kMaxDbm))) / kReads;
    }
    EXPECT_NEAR(power, Output(0, TrueDac(0, kMaxDbm)), 4 * 0.1 / std::sqrt(kReads) + 0.01);
    EXPECT_GT(spread, 0.03);
    // A 1 dB level noise averaged over the step's 10000 bits leaves the BER within a few
    // percent of the model's 0.05 % at sensitivity.
    Downlink(-108.0, 10000);
    TdscdmaNsftResult result{};
    ASSERT_EQ(platform::VANTIX_TDSCDMA_MeasureLBerForNSFT(0, &result), 0);
    EXPECT_NEAR(result.testerBerPct, 0.05, 0.05 * 0.1);
}

TEST_F(TdscdmaNsftBenchTest, RscpAndBerFollowTheReceiverAndTheSensitivityTruth) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kTdscdma, kNvBand, 0, -108.0);
    ASSERT_EQ(Start(), 0);
    const quorsim::RxChainTruth chain = truth_.rx.at({SimRat::kTdscdma, kNvBand, 0});
    for (double cell : {-70.0, -85.0}) {
        SCOPED_TRACE(cell);
        Downlink(cell);
        short rscp = 0;
        ASSERT_EQ(platform::ZEB_NSFT_GetRscp_r(0, 5000, &rscp), 0);
        // No path-loss table held: the report carries the chain's loss and LNA error.
        EXPECT_NEAR(rscp / 4.0, cell - chain.lossDb + chain.lnaGainErrorDb[0], 0.125 + 1e-9);
    }
    for (double cell : {-112.0, -108.0, -104.0}) {
        SCOPED_TRACE(cell);
        const double m = cell + 108.0;
        EXPECT_NEAR(TesterBer(cell), std::min(50.0, 0.05 * std::pow(10.0, -m / 2.0)), 1e-9);
    }
    const double at = TesterBer(-107.0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kTdscdma, kNvBand, 0, -105.0);
    EXPECT_NEAR(TesterBer(-104.0), at, 1e-12) << "3 dB less sensitive: the same BER 3 dB higher";

    // The phone's counters: 2000 bits a query, errors by the same BER.
    Downlink(-101.0);
    unsigned int bits = 0, errors = 0;
    for (int query = 1; query <= 3; ++query) {
        ASSERT_EQ(platform::ZEB_NSFT_GetBitCount_r(0, 5000, &bits, &errors), 0);
        EXPECT_EQ(bits, 2000u * query);
    }
    // 4 dB above sensitivity: 0.0005 %, round(2000 x 0.000005) = 0 errors a query; 4 dB
    // below: 5 %, 100 a query.
    EXPECT_EQ(errors, 0u);
    Downlink(-109.0);
    ASSERT_EQ(platform::ZEB_NSFT_GetBitCount_r(0, 5000, &bits, &errors), 0);
    EXPECT_EQ(errors, 100u);
}

TEST_F(TdscdmaNsftBenchTest, TheTestModeStartsOnlyOnACarrierThePhoneHears) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kTdscdma, kNvBand, 0, -108.0);
    struct Case {
        const char* what;
        double downlinkDbm;
        std::uint16_t caseUarfcn;
        int rxPort;
        bool starts;
    };
    for (const Case& c : {Case{"its carrier", -70.0, kUarfcn, kRxPort, true},
                          Case{"2 dB below sensitivity", -110.0, kUarfcn, kRxPort, true},
                          Case{"4 dB below sensitivity", -112.0, kUarfcn, kRxPort, false},
                          Case{"another carrier", -70.0, 10112, kRxPort, false},
                          Case{"an unwired port", -70.0, kUarfcn, 3, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(platform::VANTIX_TDSCDMA_SwitchRfPort_r(0, 1, static_cast<unsigned>(c.rxPort)),
                  0);
        EXPECT_EQ(Start(c.downlinkDbm, kCableDb, c.caseUarfcn) == 0, c.starts);
        ASSERT_EQ(platform::ZEB_NSFT_Stop_r(0, 5000), 0);
    }
    // Out of the test mode nothing is measured: NaN, and no RSCP or counts.
    const TdscdmaNsftTxInput input{-49.0, 24.0};
    TdscdmaNsftResult result{};
    EXPECT_NE(platform::VANTIX_TDSCDMA_MeasureTPCForNSFT(0, &input, &result), 0);
    EXPECT_TRUE(std::isnan(result.maxPowerDbm));
    EXPECT_TRUE(std::isnan(result.evmPct));
    short rscp = 7;
    EXPECT_NE(platform::ZEB_NSFT_GetRscp_r(0, 5000, &rscp), 0);
    EXPECT_EQ(rscp, 0);
}

TEST_F(TdscdmaNsftBenchTest, EachKnobAndInjectedFailureFailsItsCallWithNoPlausibleValue) {
    ASSERT_EQ(Start(), 0);
    quorsim::tdscdma_nsft::SetFaults(0, {true, false});
    unsigned int bits = 9, errors = 9;
    ASSERT_EQ(platform::ZEB_NSFT_GetBitCount_r(0, 5000, &bits, &errors), 0);
    EXPECT_EQ(bits, 0u);
    quorsim::tdscdma_nsft::SetFaults(0, {false, true});
    ASSERT_EQ(platform::ZEB_NSFT_GetBitCount_r(0, 5000, &bits, &errors), 0);
    ASSERT_EQ(platform::ZEB_NSFT_GetBitCount_r(0, 5000, &bits, &errors), 0);
    EXPECT_EQ(bits, 2000u) << "stuck counters keep the first query's count";
    quorsim::tdscdma_nsft::SetFaults(0, {});

    quorsim::failures::Inject({"VANTIX_TDSCDMA_MeasureTPCForNSFT", 1, 1, 0, -1, "tpc", 5011});
    const TdscdmaNsftTxInput input{-49.0, 24.0};
    TdscdmaNsftResult result{};
    EXPECT_NE(platform::VANTIX_TDSCDMA_MeasureTPCForNSFT(0, &input, &result), 0);
    EXPECT_TRUE(std::isnan(result.minPowerDbm));
    quorsim::failures::Inject({"VANTIX_TDSCDMA_MeasureLBerForNSFT", 1, 1, 0, -1, "ber", 5011});
    EXPECT_NE(platform::VANTIX_TDSCDMA_MeasureLBerForNSFT(0, &result), 0);
    EXPECT_TRUE(std::isnan(result.testerBerPct));
    quorsim::failures::Inject({"ZEB_NSFT_GetRscp_r", 1, 1, 0, 7, "", 0});
    short rscp = 7;
    EXPECT_NE(platform::ZEB_NSFT_GetRscp_r(0, 5000, &rscp), 0);
    EXPECT_EQ(rscp, 0);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

// The Tx measurement and the tester's BER answer into one record, each into its own part: the
// Tx figures in the first 392 bytes, the phone's BER (the caller's) at 392 and the tester's at
// 400. Each call rewrites only its part, measured or failed, so a BER step after the Tx step
// keeps its figures and a failed Tx step does not wipe the BER the caller stored.
TEST_F(TdscdmaNsftBenchTest, TheTxAndBerCallsEachAnswerOnlyTheirPartOfTheSharedRecord) {
    constexpr std::size_t kBerPart = offsetof(TdscdmaNsftResult, phoneBerPct);
    constexpr double kCallersPhoneBer = 1.25;
    constexpr double kStaleTesterBer = 7.5;
    // A 3.5 dB cable on both ports, compensated by the case; 0.1 dB power noise.
    constexpr double kLossyDb = 3.5;
    constexpr double kSigmaDb = 0.1;
    quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, kLossyDb}});
    quorsim::rf::SetTrueLoss(0, kRxPort, 1, {{8000, kLossyDb}});
    quorsim::rf::SetNoise({kSigmaDb, 0.0, 0.0, 0.0});
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kTdscdma, kNvBand, 0, -108.0);
    Calibrate();
    ASSERT_EQ(Start(-70.0, kLossyDb), 0);

    TdscdmaNsftResult record{};
    std::memset(&record, 0x5A, sizeof record);
    record.phoneBerPct = kCallersPhoneBer;
    record.testerBerPct = kStaleTesterBer;
    const TdscdmaNsftTxInput input{-49.0, 24.0};
    ASSERT_EQ(platform::VANTIX_TDSCDMA_MeasureTPCForNSFT(0, &input, &record), 0);
    EXPECT_NEAR(record.maxPowerDbm, Output(0, TrueDac(0, kMaxDbm)), 4 * kSigmaDb + 0.01);
    EXPECT_NEAR(record.minPowerDbm, Output(2, TrueDac(2, kMinDbm)), 4 * kSigmaDb + 0.01);
    EXPECT_EQ(record.phoneBerPct, kCallersPhoneBer);
    EXPECT_EQ(record.testerBerPct, kStaleTesterBer);

    // 2 dB below sensitivity at the antenna: 0.05 % x 10 = 0.5 %.
    Downlink(-110.0);
    const TdscdmaNsftResult afterTx = record;
    ASSERT_EQ(platform::VANTIX_TDSCDMA_MeasureLBerForNSFT(0, &record), 0);
    EXPECT_NEAR(record.testerBerPct, 0.5, 1e-9);
    EXPECT_EQ(record.phoneBerPct, kCallersPhoneBer);
    EXPECT_EQ(std::memcmp(&record, &afterTx, kBerPart), 0) << "the Tx figures stay";

    // Out of the test mode both fail: each part reads nothing, the other part stays.
    ASSERT_EQ(platform::ZEB_NSFT_Stop_r(0, 5000), 0);
    const TdscdmaNsftResult beforeFailures = record;
    EXPECT_NE(platform::VANTIX_TDSCDMA_MeasureTPCForNSFT(0, &input, &record), 0);
    for (double figure : {record.maxPowerDbm, record.minPowerDbm, record.evmPct,
                          record.frequencyErrorHz, record.aclrDb[0], record.semLevelDb[0]}) {
        EXPECT_TRUE(std::isnan(figure));
    }
    EXPECT_EQ(record.semPassed, 0);
    EXPECT_EQ(record.ilpcPassed, 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const unsigned char*>(&record) + kBerPart,
                          reinterpret_cast<const unsigned char*>(&beforeFailures) + kBerPart,
                          sizeof record - kBerPart),
              0)
        << "both BER figures stay";
    const TdscdmaNsftResult afterTxFailure = record;
    EXPECT_NE(platform::VANTIX_TDSCDMA_MeasureLBerForNSFT(0, &record), 0);
    EXPECT_TRUE(std::isnan(record.testerBerPct));
    EXPECT_EQ(record.phoneBerPct, kCallersPhoneBer);
    EXPECT_EQ(std::memcmp(&record, &afterTxFailure, kBerPart), 0);
}

}  // namespace
}  // namespace quorsim_test
