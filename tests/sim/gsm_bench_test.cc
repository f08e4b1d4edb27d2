// The bench as a calibration item meets it: ramp DACs searched through a cable loss, the
// found table written to NVRAM, Rx levels against the generator and the frequency error
// against the AFC DAC and the temperature.

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "sim/gsm_test_support.h"

namespace quorsim_test {
namespace {

using GsmBenchTest = BenchTest;

constexpr int kPcl = 8;
constexpr double kWantedDbm = 24.0;

// The APC search of a Tx power item, ten adjustments at most: a starting ratio of DAC steps
// per dB, corrected from the last two measurements.
int SearchDac(int handle, double wantedDbm) {
    int dac = 600;
    double ratio = 20.0;
    double previous = PowerAtDac(handle, kPcl, dac);
    for (int step = 0; step < 10 && std::fabs(wantedDbm - previous) >= 0.1; ++step) {
        const int change = static_cast<int>(std::lround((wantedDbm - previous) * ratio));
        dac += change == 0 ? (wantedDbm > previous ? 1 : -1) : change;
        const double power = PowerAtDac(handle, kPcl, dac);
        if (std::fabs(power - previous) > 0.05) {
            ratio = std::fabs(change / (power - previous));
        }
        previous = power;
    }
    return dac;
}

TEST_F(GsmBenchTest, SearchThroughTheConfiguredLossConvergesToTheTrueDacOfEachPhone) {
    quorsim::truth::SetSeed(0, 11);
    quorsim::truth::SetSeed(1, 12);
    std::vector<int> found;
    for (int handle : {0, 1}) {
        WireGsmDut(handle, 1.8, 1.8);
        const int dac = SearchDac(handle, kWantedDbm);
        const quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
        EXPECT_NEAR(ExpectedTxDbm(truth, kGsm900, dac, UplinkMHz(kC0)), kWantedDbm, 0.1) << handle;
        EXPECT_NEAR(dac, TrueDacFor(truth, kGsm900, kWantedDbm, UplinkMHz(kC0)), 3) << handle;
        found.push_back(dac);
    }
    EXPECT_NE(found[0], found[1]) << "the seeded spread gives each phone its own DAC";
}

TEST_F(GsmBenchTest, AWrongConfiguredLossLandsTheSearchOffByTheError) {
    WireGsmDut(0, 1.8, 2.8);  // the library believes in 1 dB more than the cable has
    const int dac = SearchDac(0, kWantedDbm);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    EXPECT_NEAR(ExpectedTxDbm(truth, kGsm900, dac, UplinkMHz(kC0)), kWantedDbm - 1.0, 0.1);
}

TEST_F(GsmBenchTest, RampTableWrittenToNvramDecidesThePlainTransmission) {
    WireGsmDut(0, 1.8, 1.8);
    EXPECT_LT(BurstPowerDbm(0, kPcl), 0.0) << "a blank ramp table transmits at DAC 0";
    const int dac = SearchDac(0, kWantedDbm);

    ASSERT_EQ(SetRampDac(0, kPcl, 0), 0);  // forget the search's level in the phone's memory
    std::vector<std::uint8_t> record(kRampRecordLength, 0);
    const int level = 19 - kPcl;
    record[4 + 2 * level] = static_cast<std::uint8_t>(dac & 0xFF);
    record[5 + 2 * level] = static_cast<std::uint8_t>(dac >> 8);
    const NVRAM_LID_WRITE_REQ_T request{kEpskRampLid, 1, kRampRecordLength, record.data()};
    NVRAM_LID_WRITE_CNF_T confirm{};
    ASSERT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(0, 3000, &request, &confirm), 0);
    ASSERT_EQ(confirm.status, 0);

    EXPECT_NEAR(BurstPowerDbm(0, kPcl), kWantedDbm, 0.1);
    EXPECT_LT(BurstPowerDbm(0, kPcl + 4), 0.0) << "other PCLs keep their blank levels";
}

// One received-power measurement on the main path: the RSSI in dBm, NaN when not ok.
double MeasureRssi(int handle, double expectedDbm, unsigned int arfcn = kC0) {
    RfPmExReq request{};
    request.arfcn = static_cast<std::uint16_t>(arfcn);
    request.sampleCount = 5;
    request.gain = static_cast<std::int16_t>((-35.0 - expectedDbm) * 8);
    request.frameCount = 4;
    RfPmExCnf confirm{};
    if (platform::QUOR_Rf_PmEx_r(handle, 3000, &request, &confirm) != 0 || confirm.ok != 1) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return confirm.rssi / 8.0;
}

void SendCell(int handle, double levelDbm, unsigned int arfcn = kC0) {
    ASSERT_EQ(platform::VANTIX_GGE_AGC_PreSettings_r(handle, levelDbm), 0);
    ASSERT_EQ(platform::VANTIX_GGE_AGC_ChangeCellBand_r(handle, kGsm900), 0);
    ASSERT_EQ(platform::VANTIX_GGE_AGC_ChangeChannel_r(handle, arfcn), 0);
}

double ExpectedRssi(const quorsim::PhoneTruth& truth, double antennaDbm, int lnaState,
                    double offsetDb = 0.0) {
    const quorsim::RxChainTruth rx = truth.rx.at({SimRat::kGsm, kGsm900, 0});
    const double f = DownlinkMHz(kC0);
    const double atReceiver =
        antennaDbm - rx.lossDb - rx.lossSlopeDbPer100MHz * (f - rx.centreMHz) / 100.0;
    const double level = 10.0 * std::log10(std::pow(10.0, atReceiver / 10.0) +
                                           std::pow(10.0, rx.noiseFloorDbm / 10.0));
    const double raw = std::min(level, rx.saturationDbm) + rx.lnaGainErrorDb[lnaState] + offsetDb;
    return std::round(raw / rx.reportStepDb) * rx.reportStepDb;
}

TEST_F(GsmBenchTest, RxLevelFollowsTheGeneratorTheTrueLossAndTheLnaGain) {
    WireGsmDut(0, 1.8, 1.8, 2.0);  // Rx cable: 2 dB, compensated
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    constexpr int kHigh = 0;
    constexpr int kMiddle = 1;
    constexpr int kLow = 3;

    EXPECT_DOUBLE_EQ(MeasureRssi(0, -60.0), ExpectedRssi(truth, -200.0, kMiddle))
        << "without a cell the phone reads its noise floor";
    SendCell(0, -60.0);
    EXPECT_DOUBLE_EQ(MeasureRssi(0, -60.0), ExpectedRssi(truth, -60.0, kMiddle));
    SendCell(0, -70.0);
    EXPECT_DOUBLE_EQ(MeasureRssi(0, -70.0), ExpectedRssi(truth, -70.0, kMiddle));
    SendCell(0, -95.0);
    EXPECT_DOUBLE_EQ(MeasureRssi(0, -95.0), ExpectedRssi(truth, -95.0, kHigh));
    SendCell(0, -30.0);
    EXPECT_DOUBLE_EQ(MeasureRssi(0, -30.0), ExpectedRssi(truth, -30.0, kLow));
    EXPECT_DOUBLE_EQ(MeasureRssi(0, -60.0, kC0 + 10), ExpectedRssi(truth, -200.0, kMiddle))
        << "the cell is on another channel";
    ASSERT_EQ(platform::VANTIX_Common_Reset_r(0), 0);
    EXPECT_FALSE(quorsim::instrument::Generator(0).on);
    EXPECT_DOUBLE_EQ(MeasureRssi(0, -30.0), ExpectedRssi(truth, -200.0, kLow))
        << "a reset instrument sends nothing";

    // The cable has 1.5 dB more than the table the instrument compensates by.
    quorsim::rf::SetTrueLoss(0, kRxPort, 1, {{8000, 3.5}});
    SendCell(0, -60.0);
    EXPECT_DOUBLE_EQ(MeasureRssi(0, -60.0), ExpectedRssi(truth, -61.5, kMiddle));

    // The phone applies the path-loss table it holds.
    RfSetRxPathLossReq table{};
    table.table.entry[kGsm900][0] = {124, 0, -20, 0, 0};  // middle LNA: -2.5 dB up to ARFCN 124
    ASSERT_EQ(platform::QUOR_Rf_SetRxPathLoss_r(0, 10000, &table), 0);
    EXPECT_DOUBLE_EQ(MeasureRssi(0, -60.0), ExpectedRssi(truth, -61.5, kMiddle, -2.5));
    GsmRxPathLossTableEx readBack{};
    ASSERT_EQ(platform::QUOR_Rf_GetRxPathLoss_r(0, 1000, &readBack), 0);
    EXPECT_EQ(std::memcmp(&readBack, &table.table, sizeof(readBack)), 0);
}

TEST_F(GsmBenchTest, DiversityPathHearsTheGeneratorUnlessItIsMissing) {
    WireGsmDut(0, 1.8, 1.8);
    SendCell(0, -60.0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const quorsim::RxChainTruth diversity = truth.rx.at({SimRat::kGsm, kGsm900, 1});
    // No diversity port switched: the signal takes port 0, which is lossless and uncompensated.
    const auto level =
        quorsim::rf::ReportedLevelDbm(0, SimRat::kGsm, kGsm900, 1, 1, DownlinkMHz(kC0));
    ASSERT_TRUE(level.has_value());
    const double f = DownlinkMHz(kC0);
    EXPECT_NEAR(*level,
                -60.0 - diversity.lossDb -
                    diversity.lossSlopeDbPer100MHz * (f - diversity.centreMHz) / 100.0 +
                    diversity.lnaGainErrorDb[1],
                0.07);
    truth.faults.noDiversityPath = true;
    quorsim::truth::Set(0, truth);
    EXPECT_FALSE(quorsim::rf::ReportedLevelDbm(0, SimRat::kGsm, kGsm900, 1, 1, f).has_value());
    EXPECT_TRUE(quorsim::rf::ReportedLevelDbm(0, SimRat::kGsm, kGsm900, 0, 1, f).has_value());
}

TEST_F(GsmBenchTest, FrequencyErrorFollowsTheAfcDacTheCapIdAndTheTemperature) {
    WireGsmDut(0, 1.8, 1.8);
    SetUpCrystalMeasurement(0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const double f = UplinkMHz(kC0);
    const int capId = truth.crystal.defaultCapId;
    for (int dac : {0, 2000, 4096, 5000, 8191}) {
        EXPECT_NEAR(TxFrequencyErrorHz(0, dac), ExpectedErrorPpb(truth, dac, capId) * f / 1000.0,
                    1e-6)
            << "DAC " << dac;
    }
    const double slopeHz = (TxFrequencyErrorHz(0, 4196) - TxFrequencyErrorHz(0, 4096)) / 100.0;
    EXPECT_NEAR(slopeHz, truth.crystal.ppbPerDacStep * f / 1000.0, 0.01);
    EXPECT_GT(slopeHz, 2.0);
    EXPECT_LT(slopeHz, 2.7);

    const double at25 = TxFrequencyErrorHz(0, 4096);
    truth.thermal.chamberC = 55.0;
    quorsim::truth::Set(0, truth);
    const quorsim::CrystalTruth& c = truth.crystal;
    const double shiftPpb =
        c.tempC3PpbPerC3 * 27000.0 + c.tempC2PpbPerC2 * 900.0 + c.tempC1PpbPerC * 30.0;
    EXPECT_NEAR(TxFrequencyErrorHz(0, 4096) - at25, shiftPpb * f / 1000.0, 1e-6);
    EXPECT_GT(std::fabs(shiftPpb), 100.0) << "30 degrees move the crystal noticeably";

    // A CAP ID written to the phone's crystal record moves the crystal.
    std::vector<std::uint8_t> image(8, 0);
    const std::uint32_t written = static_cast<std::uint32_t>(capId + 3);
    ASSERT_EQ(platform::QUOR_NVRAM_SetRecFieldValue_r(0, "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID",
                                                      "cap_id", image.data(), 8, &written, 4),
              0);
    const NVRAM_LID_WRITE_REQ_T request{"NVRAM_EF_L1_CRYSTAL_CAPDATA_LID", 1, 8, image.data()};
    NVRAM_LID_WRITE_CNF_T confirm{};
    ASSERT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(0, 3000, &request, &confirm), 0);
    EXPECT_EQ(quorsim::phone::CapId(0), capId + 3);
    EXPECT_NEAR(TxFrequencyErrorHz(0, 4096), ExpectedErrorPpb(truth, 4096, capId + 3) * f / 1000.0,
                1e-6);
}

TEST_F(GsmBenchTest, PhoneMeasuresTheDownlinkErrorOnlyWithACell) {
    WireGsmDut(0, 1.8, 1.8);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    RfAfcExReq request{kC0, 3000, static_cast<std::int16_t>((-35.0 + 60.0) * 8), 20};
    RfAfcExCnf confirm{};
    ASSERT_EQ(platform::QUOR_Rf_AFC_Ex_r(0, 3000, &request, &confirm), 0);
    EXPECT_EQ(confirm.fcbOkNumber, 0);
    EXPECT_EQ(confirm.ok, 0);

    SendCell(0, -60.0);
    ASSERT_EQ(platform::QUOR_Rf_AFC_Ex_r(0, 3000, &request, &confirm), 0);
    EXPECT_EQ(confirm.fcbOkNumber, 20);
    EXPECT_EQ(confirm.ok, 1);
    // The downlink appears shifted against the phone's crystal the other way.
    EXPECT_EQ(confirm.frequencyErrorHz,
              std::lround(-ExpectedErrorPpb(truth, 3000, truth.crystal.defaultCapId) *
                          DownlinkMHz(kC0) / 1000.0));
    EXPECT_NE(confirm.frequencyErrorHz, 0);
}

// The phone's search window decides which errors it reports at all: 40 kHz unless the truth
// widens it; a window wider than the report's 32 bits holds the report at the field's end.
TEST_F(GsmBenchTest, TheSearchWindowDecidesWhichDownlinkErrorsTheAfcReports) {
    WireGsmDut(0, 1.8, 1.8);
    SendCell(0, -60.0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const int capId = truth.crystal.defaultCapId;
    auto reportAt = [&](int dac) {
        quorsim::truth::Set(0, truth);
        RfAfcExReq request{kC0, static_cast<std::int16_t>(dac),
                           static_cast<std::int16_t>((-35.0 + 60.0) * 8), 20};
        RfAfcExCnf confirm{};
        EXPECT_EQ(platform::QUOR_Rf_AFC_Ex_r(0, 3000, &request, &confirm), 0);
        return confirm;
    };
    auto errorHzAt = [&](int dac) {
        return -ExpectedErrorPpb(truth, dac, capId) * DownlinkMHz(kC0) / 1000.0;
    };
    truth.crystal.ppbPerDacStep = 1.0e6;  // a megahertz or so a DAC step
    const int dac = 4200;
    ASSERT_GT(std::fabs(errorHzAt(dac)), 40000.0);
    ASSERT_LT(std::fabs(errorHzAt(dac)), 2147483647.0);
    EXPECT_EQ(reportAt(dac).ok, 0) << "outside the usual window: no burst";

    truth.faults.fcbSearchWindowHz = std::fabs(errorHzAt(dac)) - 1.0;
    EXPECT_EQ(reportAt(dac).fcbOkNumber, 0) << "just outside a wider window";
    truth.faults.fcbSearchWindowHz = std::fabs(errorHzAt(dac)) + 1.0;
    const RfAfcExCnf wide = reportAt(dac);
    EXPECT_EQ(wide.ok, 1);
    EXPECT_EQ(wide.fcbOkNumber, 20);
    EXPECT_EQ(wide.frequencyErrorHz, std::lround(errorHzAt(dac)));

    // Past the 32-bit field at both ends of the DAC.
    truth.faults.fcbSearchWindowHz = 1e12;
    ASSERT_LT(errorHzAt(8191), -2147483648.0);
    ASSERT_GT(errorHzAt(0), 2147483647.0);
    EXPECT_EQ(reportAt(8191).frequencyErrorHz, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(reportAt(0).frequencyErrorHz, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(reportAt(0).ok, 1);
}

TEST_F(GsmBenchTest, MeasurementInLockModeNeedsTheLock) {
    WireGsmDut(0, 1.8, 1.8);
    ASSERT_EQ(SetRampDac(0, kPcl, 500), 0);
    const RfMultiSlotTxExReq burst = BurstRequest(kC0, kPcl);
    ASSERT_EQ(platform::QUOR_Rf_MultiSlot_TX_Ex_r(0, 5000, &burst), 0);
    quorsim::instrument::SetMultiDutTestMode(2);
    double measured = 0.0;
    EXPECT_NE(platform::VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(0, kC0, 24.0, kPcl, &measured), 0);
    EXPECT_TRUE(std::isnan(measured));
    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 0);
    EXPECT_STREQ(record.message, "The shared instrument is locked by another DUT");

    ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(0), 0);
    EXPECT_EQ(platform::VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(0, kC0, 24.0, kPcl, &measured), 0);
    EXPECT_FALSE(std::isnan(measured));
}

TEST_F(GsmBenchTest, MeasurementFollowsThePortTheDutSwitchedTo) {
    WireGsmDut(0, 1.8, 1.8);
    EXPECT_DOUBLE_EQ(quorsim::rf::ConfiguredLossDb(0, SimRat::kGsm, 0, 8974), 1.8);
    EXPECT_EQ(quorsim::rf::CurrentPort(0, SimRat::kGsm, 0), kTxPort);
    const double through = PowerAtDac(0, kPcl, 500);
    quorsim::rf::SetTrueLoss(0, 9, 0, {{8000, 6.0}});
    ASSERT_EQ(platform::VANTIX_GGE_SwitchRfPort_r(0, 0, 9), 0);  // compensation stays 1.8 dB
    EXPECT_NEAR(PowerAtDac(0, kPcl, 500), through + 1.8 - 6.0, 1e-9);
}

TEST_F(GsmBenchTest, FailedCommandsAndMeasurementsLeaveNothingUsable) {
    WireGsmDut(0, 1.8, 1.8);
    SendCell(0, -60.0);
    quorsim::FailureSpec failure;
    failure.function = "QUOR_Rf_PmEx_r";
    failure.result = 1;
    quorsim::failures::Inject(failure);
    RfPmExReq request{kC0, 5, 0, 200, 4};
    RfPmExCnf confirm{};
    confirm.rssi = 1234;
    confirm.ok = 1;
    EXPECT_EQ(platform::QUOR_Rf_PmEx_r(0, 3000, &request, &confirm), 1);
    EXPECT_EQ(confirm.ok, 0);
    EXPECT_EQ(confirm.rssi, 0);

    ASSERT_EQ(SetRampDac(0, kPcl, 500), 0);
    const RfMultiSlotTxExReq burst = BurstRequest(kC0, kPcl);
    ASSERT_EQ(platform::QUOR_Rf_MultiSlot_TX_Ex_r(0, 5000, &burst), 0);
    failure.function = "VANTIX_GGE_EDGE_APCDCOffset_Iteration_r";
    quorsim::failures::Inject(failure);
    double measured = 0.0;
    EXPECT_EQ(platform::VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(0, kC0, 24.0, kPcl, &measured), 1);
    EXPECT_TRUE(std::isnan(measured));

    // A phone that stopped transmitting gives the instrument nothing to measure.
    ASSERT_EQ(platform::QUOR_Rf_Stop_Ex_r(0, 1000), 0);
    EXPECT_NE(platform::VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(0, kC0, 24.0, kPcl, &measured), 0);
    EXPECT_TRUE(std::isnan(measured));
}

// A received-power reading is the mean of the samples its request asks for: its noise falls
// as one over the square root of their number.
TEST_F(GsmBenchTest, RxReadingsAverageTheSamplesTheRequestAsksFor) {
    WireGsmDut(0, 1.8, 1.8);
    SendCell(0, -60.0);
    quorsim::NoiseSigma sigma;
    sigma.rxLevelDb = 1.0;
    quorsim::rf::SetNoise(sigma);
    const auto deviation = [](std::uint8_t samples, std::uint16_t frames) {
        std::vector<double> readings;
        for (int i = 0; i < 400; ++i) {
            RfPmExReq request{kC0, samples, 0, 200, frames};
            RfPmExCnf confirm{};
            EXPECT_EQ(platform::QUOR_Rf_PmEx_r(0, 3000, &request, &confirm), 0);
            readings.push_back(confirm.rssi / 8.0);
        }
        double mean = 0.0;
        for (double r : readings) {
            mean += r / readings.size();
        }
        double variance = 0.0;
        for (double r : readings) {
            variance += (r - mean) * (r - mean) / (readings.size() - 1);
        }
        return std::sqrt(variance);
    };
    EXPECT_NEAR(deviation(1, 1), sigma.rxLevelDb, 0.15);
    // 64 samples: 1/8 of the deviation, with the report's 1/8 dB step on top.
    EXPECT_NEAR(deviation(8, 8), sigma.rxLevelDb / 8.0, 0.05);

    // And they take their time: 63 samples beyond the first, on the phone, not the tester.
    quorsim::latency::Enable(true);
    quorsim::latency::SetSampleMs(4);
    const auto timeOf = [](std::uint8_t samples, std::uint16_t frames) {
        const std::uint64_t before = quorsim::latency::ElapsedMs(0);
        const std::uint64_t testerBefore = quorsim::latency::TesterElapsedMs(0);
        RfPmExReq request{kC0, samples, 0, 200, frames};
        RfPmExCnf confirm{};
        EXPECT_EQ(platform::QUOR_Rf_PmEx_r(0, 3000, &request, &confirm), 0);
        EXPECT_EQ(quorsim::latency::TesterElapsedMs(0), testerBefore);
        return quorsim::latency::ElapsedMs(0) - before;
    };
    EXPECT_EQ(timeOf(8, 8) - timeOf(1, 1), 63u * 4u);
}

// A failed NVRAM read or write says so in its status, and a failed read leaves nothing in
// the caller's buffer that could pass for a record.
TEST_F(GsmBenchTest, FailedNvramAccessGivesTheFailureStatusAndNoRecord) {
    WireGsmDut(0, 1.8, 1.8);
    for (const char* function :
         {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", "QUOR_NVRAM_4Bytes_LID_Write_Ex_r"}) {
        quorsim::FailureSpec failure;
        failure.function = function;
        quorsim::failures::Inject(failure);
    }
    std::vector<std::uint8_t> buffer(8, 0);
    NVRAM_LID_READ_REQ_T read{"NVRAM_EF_L1_CRYSTAL_CAPDATA_LID", 1};
    NVRAM_LID_READ_CNF_T readConfirm{};
    readConfirm.length = static_cast<std::uint32_t>(buffer.size());
    readConfirm.buffer = buffer.data();
    EXPECT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Read_Ex_r(0, 5000, &read, &readConfirm), 1);
    EXPECT_NE(readConfirm.status, 0);
    EXPECT_EQ(readConfirm.length, 0u);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(8, 0xFF));

    const std::vector<std::uint8_t> record(8, 3);
    NVRAM_LID_WRITE_REQ_T write{"NVRAM_EF_L1_CRYSTAL_CAPDATA_LID", 1, 8, record.data()};
    NVRAM_LID_WRITE_CNF_T writeConfirm{};
    EXPECT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(0, 5000, &write, &writeConfirm), 1);
    EXPECT_NE(writeConfirm.status, 0);
    EXPECT_NE(quorsim::phone::NvramRecord(0, "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID"), record);
}

// A failed temperature read answers no ADC value (0 is one a cold thermistor could give).
TEST_F(GsmBenchTest, AFailedTemperatureReadAnswersNoAdcValue) {
    WireGsmDut(0, 1.8, 1.8);
    quorsim::FailureSpec failure;
    failure.function = "QUOR_Rf_GetTXPCTemperature_r";
    quorsim::failures::Inject(failure);
    unsigned short adc = 0;
    EXPECT_EQ(platform::QUOR_Rf_GetTXPCTemperature_r(0, 1000, &adc), 1);
    EXPECT_EQ(adc, 0xFFFF);
    ASSERT_EQ(platform::QUOR_Rf_GetTXPCTemperature_r(0, 1000, &adc), 0);
    EXPECT_EQ(adc, quorsim::phone::ThermistorAdc(0));
}

TEST_F(GsmBenchTest, GmskPclSweepFollowsTheRampRecordInNvram) {
    WireGsmDut(0, 1.8, 1.8);
    quorsim::PhoneProfile profile = quorsim::phone::Profile(0);
    profile.nvramRecords["NVRAM_EF_L1_RAMPTABLE_GSM900_LID"] = {kRampRecordLength, 1};
    quorsim::phone::SetProfile(0, profile);
    // Levels 0 (PCL 19) to 14 (PCL 5), 40 codes apart.
    std::vector<std::uint8_t> record(kRampRecordLength, 0);
    for (int level = 0; level < 15; ++level) {
        const int code = 300 + 40 * level;
        record[4 + 2 * level] = static_cast<std::uint8_t>(code & 0xFF);
        record[5 + 2 * level] = static_cast<std::uint8_t>(code >> 8);
    }
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(0, "NVRAM_EF_L1_RAMPTABLE_GSM900_LID", 1, record));
    ASSERT_EQ(platform::VANTIX_GGE_APCDCOffset_PreSettings_r(0, 5), 0);
    ASSERT_EQ(platform::VANTIX_GGE_APCDCOffset_ChangeCellBand_r(0, kGsm900), 0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    for (int pcl = 5; pcl <= 19; ++pcl) {
        RfNbTxExReq burst{};
        burst.arfcn = kC0;
        burst.pcl = static_cast<std::int16_t>(pcl);
        burst.frames = -99;
        burst.afcDac = 4096;
        burst.burst = 4;
        ASSERT_EQ(platform::QUOR_Rf_NB_TX_Ex_r(0, 3000, &burst), 0);
        double measured = 0.0;
        ASSERT_EQ(platform::VANTIX_GGE_APCDCOffset_Iteration_r(0, kC0, 20.0, pcl, &measured), 0);
        EXPECT_NEAR(measured, ExpectedTxDbm(truth, kGsm900, 300 + 40 * (19 - pcl), UplinkMHz(kC0)),
                    1e-9)
            << "PCL " << pcl;
    }
    double measured = 0.0;
    EXPECT_NE(platform::VANTIX_GGE_APCDCOffset_Iteration_r(0, kC0 + 1, 20.0, 5, &measured), 0)
        << "nothing on air at another channel";
    EXPECT_TRUE(std::isnan(measured));
}

TEST_F(GsmBenchTest, DetectorByPclReadsTheOutputOfThePclsCode) {
    WireGsmDut(0, 0.0, 0.0);
    ASSERT_EQ(SetRampDac(0, kPcl, 640), 0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const quorsim::TxChainTruth chain = truth.tx.at({SimRat::kGsm, kGsm900});
    const RfTxpcDetectorByPclReq request{kGsm900, 0, kPcl};
    RfTxpcDetectorByPclCnf confirm{};
    ASSERT_EQ(platform::QUOR_Rf_GetTXPCDetectorValueByPCLEPSK_r(0, 1000, &request, &confirm), 0);
    const double output = ExpectedTxDbm(truth, kGsm900, 640, UplinkMHz(36));
    EXPECT_EQ(confirm.pdValue, std::lround(chain.pdAtZeroDbm + chain.pdPerDb * output));
    const RfTxpcDetectorByPclReq outside{kGsm900, 0, 2};
    EXPECT_EQ(platform::QUOR_Rf_GetTXPCDetectorValueByPCLEPSK_r(0, 1000, &outside, &confirm), 3);
    EXPECT_EQ(confirm.pdValue, -1) << "a refused read answers no detector value (0 is one)";
}

TEST_F(GsmBenchTest, LowPowerModeShiftsTheCrystalByItsClockOffset) {
    WireGsmDut(0, 0.0, 0.0);
    SetUpCrystalMeasurement(0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const double full = TxFrequencyErrorHz(0, 4096);
    ASSERT_EQ(platform::QUOR_Rf_SetLowPowerMode_r(0, 500, 0), 0);
    EXPECT_NEAR(TxFrequencyErrorHz(0, 4096) - full,
                truth.crystal.lowPowerOffsetPpb * UplinkMHz(kC0) / 1000.0, 1e-6);
    ASSERT_EQ(platform::QUOR_Rf_SetLowPowerMode_r(0, 500, 1), 0);
    EXPECT_DOUBLE_EQ(TxFrequencyErrorHz(0, 4096), full);
}

}  // namespace
}  // namespace quorsim_test
