// The WCDMA bench as a calibration item meets it, with no item in between: a PA gain searched
// through the cable loss and then written to the phone, received power against the
// generator, the link, the LNA mode and the phone's path-loss table, the detector against the
// coupler loss, and the phone's downlink frequency error against the one crystal it shares
// with GSM.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "quorsim/wcdma_rx.h"
#include "sim/gsm_test_support.h"
#include "sim/wcdma_test_support.h"

namespace quorsim_test {
namespace {

using WcdmaBenchTest = BenchTest;

constexpr int kHighMode = 0;
// A level's prf and the TPC index that selects it add up to 24 throughout these tests, which is
// why they pass 24 - prf to TransmitDpch: prf 24 is index 0, prf 10 is index 14 and prf -5 is
// index 29.
constexpr int kPrf = 24;  // TPC index 0
constexpr double kWantedDbm = 24.0;

// The search of a Tx power item over the PA gain code: a higher code gives less power, about
// 32 codes a dB.
int SearchGain(int handle, double wantedDbm, double* landedDbm) {
    // The slope is negative because more code means less power: a reading 2 dB too high asks for
    // about 64 codes more. Each probe transmits and measures through PowerAtGain, so the search
    // steers by the reading, which already includes the configured cable loss, and not by the
    // phone's true output.
    return SearchCode([handle](int gain) { return PowerAtGain(handle, kHighMode, kPrf, gain); },
                      1000, -32.0, wantedDbm, landedDbm);
}

// The record that carries a level to the phone's NVRAM.
WcdmaTxCalibrationRequest TxRecordWith(const WcdmaPaOctLevelData& levels) {
    // Value-initialised, so every part of the record that is not set here stays zero. The tests
    // that need a sub-band compensation or a coupler loss copy it into this blank record
    // afterwards.
    WcdmaTxCalibrationRequest request{};
    request.capabilityLevel = 1;
    request.flag = 1;
    request.record.band = kBand1;
    request.record.levels = levels;
    return request;
}

struct TxLoopCase {
    const char* name;
    // The four numbers are the true Tx loss, the configured Tx loss, the true Rx loss and the
    // configured Rx loss. Equal pairs cancel out in a reading; a difference shows up in it dB for
    // dB.
    WcdmaLink link;
    double noiseDb;
};

// The search sees nothing but readings, while the check asks the phone's truth what the found gain
// really puts out. That way a wrong loss compensation cannot hide behind a reading that looks
// right.
TEST_F(WcdmaBenchTest, GainSearchThroughTheConfiguredLossLandsOnTheWantedPowerOfEachPhone) {
    const TxLoopCase cases[] = {
        {"short cable", {1.5, 1.5, 2.0, 2.0}, 0.0},
        {"lossy compensated cable", {9.0, 9.0, 2.0, 2.0}, 0.0},
        {"noise on", {1.5, 1.5, 2.0, 2.0}, 0.02},
    };
    for (const TxLoopCase& c : cases) {
        // The reset has to come before the noise, the seeds and the wiring, so that each case
        // builds these on a bench that holds nothing of the case before it.
        quorsim::ResetBench();
        quorsim::NoiseSigma sigma;
        sigma.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        // The two phones get different seeds and so different PA gains. The last check of the loop
        // rests on this: with equal phones the search would find the same code twice.
        quorsim::truth::SetSeed(0, 31);
        quorsim::truth::SetSeed(1, 32);
        std::vector<int> found;
        for (int handle : {0, 1}) {
            WireWcdmaDut(handle, c.link);
            double landed = 0.0;
            const int gain = SearchGain(handle, kWantedDbm, &landed);
            const quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
            // Without noise 0.1 dB is allowed, about three gain codes. With noise the allowance
            // grows by four sigma: 0.1 + 4 x 0.02 = 0.18 dB.
            const double tolerance = 0.1 + 4.0 * c.noiseDb;
            EXPECT_NEAR(ExpectedWcdmaTxDbm(truth, kHighMode, gain, kUplinkMidMHz), kWantedDbm,
                        tolerance)
                << c.name << ", phone " << handle;
            found.push_back(gain);
        }
        EXPECT_NE(found[0], found[1]) << c.name << ": each seeded phone needs its own gain";
    }
}

TEST_F(WcdmaBenchTest, AnUncompensatedLossLandsTheSearchOffByTheLoss) {
    WireWcdmaDut(0, {3.0, 2.0, 2.0, 2.0});  // the library believes in 1 dB less than there is
    double landed = 0.0;
    const int gain = SearchGain(0, kWantedDbm, &landed);
    // The reading is the output less the true 3 dB plus the configured 2 dB, so it is 1 dB low.
    // The search stops where the reading says 24 dBm, and there the phone really gives 25 dBm.
    EXPECT_NEAR(ExpectedWcdmaTxDbm(quorsim::truth::Of(0), kHighMode, gain, kUplinkMidMHz),
                kWantedDbm + 1.0, 0.1);
}

TEST_F(WcdmaBenchTest, GainWrittenInTheTxRecordDecidesThePlainTransmission) {
    WireWcdmaDut(0, {6.0, 6.0, 2.0, 2.0});
    double landed = 0.0;
    const int gain = SearchGain(0, kWantedDbm, &landed);

    // The run-time level is forgotten (a blank level at code 0 is far off the wanted power),
    // then the record carries the found gain.
    ASSERT_EQ(SetLevels(0, OneLevel(kHighMode, kPrf, 4000)), 0);
    // TransmitDpch answers 1 when the phone transmits, 0 when no level in force matches the TPC
    // index, and -1 when the command itself fails. The tests tell these three apart.
    ASSERT_EQ(TransmitDpch(0, kHighMode, 24 - kPrf), 1);
    EXPECT_LT(FetchTxDbm(0), kWantedDbm - 10.0);
    const WcdmaTxCalibrationRequest record = TxRecordWith(OneLevel(kHighMode, kPrf, gain));
    // No SetLevels call comes between this write and the next transmission, so the wanted power
    // measured there can come from nothing but the record.
    ASSERT_EQ(platform::QUOR_3Grf_Set_TX_CalibrationData_r(0, 5000, &record), 0);

    ASSERT_EQ(TransmitDpch(0, kHighMode, 24 - kPrf), 1);
    EXPECT_NEAR(FetchTxDbm(0), kWantedDbm, 0.1);
    // Index 5 asks for prf 19, and the record holds a single level at prf 24.
    EXPECT_EQ(TransmitDpch(0, kHighMode, 5), 0) << "no level of the record at TPC index 5";
    EXPECT_TRUE(std::isnan(FetchTxDbm(0))) << "and nothing on air";
}

TEST_F(WcdmaBenchTest, SubbandCompensationOfTheRecordRaisesThePowerOfItsChannels) {
    WireWcdmaDut(0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    WcdmaTxCalibrationRequest record = TxRecordWith(OneLevel(kHighMode, kPrf, 1000));
    // Two sub-bands of the high mode: up to 9700 short of the mid channel by 2 dB (64 codes,
    // taken off the gain code), the rest by none.
    const WcdmaTxSubbandEntry subbands[2] = {{9700, 64, 0}, {9888, 0, 0}};
    // The offset counts from the start of the record, not of the request around it, and both
    // sub-band entries are copied in one go. Anything placed in front of the record inside the
    // request leaves this copy correct.
    std::memcpy(reinterpret_cast<std::uint8_t*>(&record.record) + kWcdmaTxRecordPaSubbands,
                subbands, sizeof subbands);
    ASSERT_EQ(platform::QUOR_3Grf_Set_TX_CalibrationData_r(0, 5000, &record), 0);
    ASSERT_EQ(platform::VANTIX_WCDMA_APC_ChangeChannel_r(0, 9650), 0);
    // The last two arguments are the AFC DAC and the uplink UARFCN. Channel 9650 lies at 9650 / 5
    // = 1930.0 MHz and falls in the first sub-band. The instrument was moved to the same channel
    // just before, because it finds no transmission on a channel it is not set to.
    ASSERT_EQ(TransmitDpch(0, kHighMode, 0, 4096, 9650), 1);
    // The 64 codes come off the gain code: 1000 - 64 = 936, and the lower code gives about 2 dB
    // more power. The mid channel below takes the second entry with 0 and keeps 1000.
    EXPECT_NEAR(FetchTxDbm(0), ExpectedWcdmaTxDbm(truth, kHighMode, 936, 1930.0), 1e-9);
    ASSERT_EQ(platform::VANTIX_WCDMA_APC_ChangeChannel_r(0, kUplinkMid), 0);
    ASSERT_EQ(TransmitDpch(0, kHighMode, 0), 1);
    EXPECT_NEAR(FetchTxDbm(0), ExpectedWcdmaTxDbm(truth, kHighMode, 1000, kUplinkMidMHz), 1e-9);
}

TEST_F(WcdmaBenchTest, PaModesFollowTheirOwnGainAndTheMeasurementItsChannel) {
    WireWcdmaDut(0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    WcdmaPaOctLevelData levels{};
    levels.levelCount = 3;
    // The first number is the PA mode, the second the prf and the last the gain code. All three
    // levels share gain 1000, so a difference in measured power comes from the PA mode alone.
    levels.levels[0] = {0, 24, 0, 0, 0, 0, 0, 1000};
    levels.levels[1] = {1, 10, 0, 0, 0, 0, 0, 1000};
    levels.levels[2] = {2, -5, 0, 0, 0, 0, 0, 1000};
    ASSERT_EQ(SetLevels(0, levels), 0);
    for (int mode = 0; mode < 3; ++mode) {
        ASSERT_EQ(TransmitDpch(0, mode, 24 - levels.levels[mode].prf), 1) << mode;
        EXPECT_NEAR(FetchTxDbm(0), ExpectedWcdmaTxDbm(truth, mode, 1000, kUplinkMidMHz), 1e-9)
            << "PA mode " << mode;
    }
    // Set up for another channel, the instrument finds no transmission.
    ASSERT_EQ(platform::VANTIX_WCDMA_APC_ChangeChannel_r(0, 9800), 0);
    EXPECT_TRUE(std::isnan(FetchTxDbm(0)));
    // A fetch needs its initiate.
    ASSERT_EQ(platform::VANTIX_WCDMA_APC_ChangeChannel_r(0, kUplinkMid), 0);
    // The variable starts at 0.0 so that the NaN checked below proves that the failing fetch wrote
    // to it. The channel is right again and the phone still transmits; what this direct call lacks
    // is the initiate.
    double power = 0.0;
    EXPECT_NE(platform::VANTIX_WCDMA_APC_FetchResult(0, &power), 0);
    EXPECT_TRUE(std::isnan(power));
    // The stop ends the transmission.
    unsigned char stopConfirm[8] = {};
    // The instrument stays on the transmitted channel, so the NaN that follows is due to the stop
    // and not to a channel that does not match.
    ASSERT_EQ(platform::QUOR_3Grf_TestStop_r(0, 1000, stopConfirm, sizeof stopConfirm), 0);
    EXPECT_TRUE(std::isnan(FetchTxDbm(0)));
}

// The detector's report of the transmission at TPC index 0.
int DetectorReport(int handle) {
    const WcdmaPwrDtRequest request{0};
    WcdmaPwrDtConfirm confirm{};
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and do not
    // compile in a function that returns an int. After a failed call the caller therefore still
    // gets a number, with the test already marked as failed.
    EXPECT_EQ(platform::QUOR_3Grf_GetPwrDtMeasureResult_r(handle, 3000, &request, &confirm), 0);
    return confirm.report;
}

// The test derives the coupler loss from two readings of one transmission, compares it with the
// phone's truth, then writes it back and expects the detector to agree with the instrument.
TEST_F(WcdmaBenchTest, CouplerLossFoundFromTheDetectorIsTheTrueOneAndTheRecordAppliesIt) {
    WireWcdmaDut(0, {4.0, 4.0, 2.0, 2.0});
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const quorsim::WcdmaBandTruth own = truth.wcdma.bands.at(kBand1);
    const double centre = truth.tx.at({SimRat::kWcdma, kBand1}).centreMHz;
    // The detector's error over frequency is a sine around the band centre. It is zero at the
    // centre itself and adds to or takes from the detected level elsewhere, so the expected values
    // have to include it.
    const double ripple =
        own.detectorRippleDb * std::sin(2.0 * 3.14159265358979323846 * (kUplinkMidMHz - centre) /
                                        own.detectorRipplePeriodMHz);
    // PowerAtGain leaves the phone transmitting at gain 1100, and the detector report below reads
    // that same transmission. The configured loss equals the true one, so this reading is the
    // phone's output.
    const double output = PowerAtGain(0, kHighMode, kPrf, 1100);
    const int blank = DetectorReport(0);
    // The report counts in 1/32 dB. With no coupler loss held, the detector reads low by the whole
    // loss: an output of 20 dBm behind a 20 dB coupler, without ripple, would report 0.
    EXPECT_EQ(blank, std::lround(32.0 * (ExpectedWcdmaTxDbm(truth, kHighMode, 1100, kUplinkMidMHz) -
                                         own.couplerLossDb[0] + ripple)));
    // The coupler-loss rule of a Tx item: held loss + 8 x (measured - detected).
    const int couplerLoss = static_cast<int>(std::lround(8.0 * (output - blank / 32.0)));
    // The derived value absorbs the ripple at this frequency, so it is compared with the true loss
    // less the ripple. One unit, 1/8 dB, is left for the rounding.
    EXPECT_NEAR(couplerLoss, 8.0 * (own.couplerLossDb[0] - ripple), 1.0);

    WcdmaTxCalibrationRequest record = TxRecordWith(OneLevel(kHighMode, kPrf, 1100));
    const auto loss = static_cast<std::uint16_t>(couplerLoss);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&record.record) + kWcdmaTxRecordCouplerLoss, &loss,
                sizeof loss);
    ASSERT_EQ(platform::QUOR_3Grf_Set_TX_CalibrationData_r(0, 5000, &record), 0);
    ASSERT_EQ(TransmitDpch(0, kHighMode, 0), 1);
    // The allowance just covers the rounding: up to 1/16 dB from the coupler loss in eighths, and
    // up to 1/64 dB from each of the two detector reports, about 0.094 dB together.
    EXPECT_NEAR(DetectorReport(0) / 32.0, output, 0.1) << "the detector now reads the output";

    unsigned char stopConfirm[8] = {};
    ASSERT_EQ(platform::QUOR_3Grf_TestStop_r(0, 1000, stopConfirm, sizeof stopConfirm), 0);
    const WcdmaPwrDtRequest request{0};
    WcdmaPwrDtConfirm confirm{};
    EXPECT_NE(platform::QUOR_3Grf_GetPwrDtMeasureResult_r(0, 3000, &request, &confirm), 0)
        << "no transmission, no reading";
}

// The Tx DAC data of band 1 with a coupler loss for the high mode and a detector sub-band
// compensation below 9700.
WcdmaTxDacRecord DacDataWith(std::uint16_t couplerLoss, std::int16_t detectorCompensation) {
    WcdmaTxDacRecord data{};
    // The loss is held in eighths of a dB, so 160 stands for 20 dB.
    data.modes[kHighMode].vga[1] = couplerLoss;
    // The compensation is in counts of the detector report, 1/32 dB each, so 48 raises the report
    // by 1.5 dB. The entry holds up to channel 9700; the next one takes the channels above it,
    // with no compensation.
    data.detectorSubbands[0] = {9700, detectorCompensation, 0};
    data.detectorSubbands[1] = {9888, 0, 0};
    return data;
}

TEST_F(WcdmaBenchTest,
       TxDacDataInForceSetsTheCouplerLossAndDetectorCompensationAtRunTimeOrFromNvram) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "Wcdma"));
    WireWcdmaDut(0);
    // The truth is read after the profile and the wiring, since the expected reports must be those
    // of the phone as it stands when it transmits.
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const quorsim::WcdmaBandTruth own = truth.wcdma.bands.at(kBand1);
    const double centre = truth.tx.at({SimRat::kWcdma, kBand1}).centreMHz;
    const auto expectedReport = [&](double frequencyMHz, int couplerLoss, int compensation) {
        const double ripple =
            own.detectorRippleDb * std::sin(2.0 * 3.14159265358979323846 * (frequencyMHz - centre) /
                                            own.detectorRipplePeriodMHz);
        // The coupler loss is added in dB before the rounding, the compensation as whole report
        // counts after it. A loss of 160 adds 32 x 20 = 640 counts and a compensation of 48 adds
        // exactly 48.
        return std::lround(32.0 * (ExpectedWcdmaTxDbm(truth, kHighMode, 1100, frequencyMHz) -
                                   own.couplerLossDb[0] + couplerLoss / 8.0 + ripple)) +
               compensation;
    };
    // At run time.
    WcdmaTxDacRequest request{};
    request.band = kBand1;
    request.data = DacDataWith(160, 48);
    ASSERT_EQ(platform::QUOR_3Grf_SetTxDacData_B_r(0, 5000, &request), 0);
    ASSERT_EQ(SetLevels(0, OneLevel(kHighMode, kPrf, 1100)), 0);
    // The instrument is not moved to 9650 here, because the phone's own detector gives the
    // reading. The two channels lie on either side of 9700, so one report carries the 48 and the
    // other does not.
    ASSERT_EQ(TransmitDpch(0, kHighMode, 0, 4096, 9650), 1);
    EXPECT_EQ(DetectorReport(0), expectedReport(1930.0, 160, 48));
    ASSERT_EQ(TransmitDpch(0, kHighMode, 0), 1);
    EXPECT_EQ(DetectorReport(0), expectedReport(kUplinkMidMHz, 160, 0));

    // From the NVRAM records the library composes: the levels and the DAC data both apply.
    const WcdmaPaOctLevelData levels = OneLevel(kHighMode, kPrf, 1100);
    // These values differ from the run-time ones, 160 and 48, so a report that still used the
    // earlier data would fail the check at the end.
    const WcdmaTxDacRecord data = DacDataWith(120, -16);
    // An empty level set takes the run-time levels out of force. The transmission refused next
    // proves it, so the later one must take its level from NVRAM.
    ASSERT_EQ(SetLevels(0, WcdmaPaOctLevelData{}), 0);
    EXPECT_EQ(TransmitDpch(0, kHighMode, 0), 0) << "no level in force, nothing on air";
    for (const char* lid : {"NVRAM_EF_UL1_TXPAOCTLEV_BAND1_LID", "NVRAM_EF_UL1_TXDAC_BAND1_LID"}) {
        unsigned int length = 0;
        ASSERT_EQ(platform::QUOR_NVRAM_GetRecLen_r(0, lid, &length), 0);
        std::vector<unsigned char> image(length);
        // Each record has its own compose function and source table, so the LID decides which one
        // fills the image. A LID added to the loop without its own branch would be composed as DAC
        // data.
        if (std::string(lid).find("TXPAOCTLEV") != std::string::npos) {
            ASSERT_EQ(
                platform::QUOR_NVRAM_3G_Compose_txPaOctLevData_r(0, &levels, image.data(), length),
                0);
        } else {
            ASSERT_EQ(platform::QUOR_NVRAM_3G_Compose_txdacData_B_r(0, &data, image.data(), length),
                      0);
        }
        // The request points at the image and does not own it, so the image has to outlive the
        // write call. The return code and the status in the confirm are two separate results, and
        // both are checked.
        const NVRAM_LID_WRITE_REQ_T write{lid, 1, length, image.data()};
        NVRAM_LID_WRITE_CNF_T confirm{};
        ASSERT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(0, 3000, &write, &confirm), 0);
        ASSERT_EQ(confirm.status, 0);
    }
    // This time the instrument has to follow, because the power is fetched from it as well as from
    // the detector.
    ASSERT_EQ(platform::VANTIX_WCDMA_APC_ChangeChannel_r(0, 9650), 0);
    ASSERT_EQ(TransmitDpch(0, kHighMode, 0, 4096, 9650), 1);
    EXPECT_EQ(DetectorReport(0), expectedReport(1930.0, 120, -16));
    EXPECT_NEAR(FetchTxDbm(0), ExpectedWcdmaTxDbm(truth, kHighMode, 1100, 1930.0), 1e-9);
}

struct RxCase {
    const char* name;
    WcdmaLink link;
    double cellDbm;
    int lnaMode;
};

TEST_F(WcdmaBenchTest, RssiFollowsTheGeneratorTheTrueLossTheModeAndTheHeldTable) {
    const RxCase cases[] = {
        {"high mode, weak cell", {1.5, 1.5, 2.0, 2.0}, -90.0, 0},
        {"middle mode", {1.5, 1.5, 2.0, 2.0}, -70.0, 1},
        {"low mode, lossy compensated cable", {1.5, 1.5, 8.0, 8.0}, -50.0, 2},
        {"uncompensated half of the loss", {1.5, 1.5, 6.0, 3.0}, -60.0, 1},
    };
    for (const RxCase& c : cases) {
        quorsim::ResetBench();
        WireWcdmaDut(0, c.link);
        SendWcdmaCell(0, c.cellDbm);
        const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        // The generator raises its level by the configured loss and the cable takes the true loss
        // away. For the last case that is -60 - 6 + 3 = -63 dBm at the antenna.
        const double antenna = c.cellDbm - c.link.trueRxDb + c.link.configuredRxDb;
        const long expected = std::lround(4.0 * ExpectedWcdmaRawDbm(truth, 0, c.lnaMode, antenna));
        // The fallback -9999 lies far from any expected report, so a measurement without a result
        // fails the comparison instead of dereferencing an empty optional.
        EXPECT_EQ(MainRssi(0, c.lnaMode).value_or(-9999), expected) << c.name;

        // A held table shifts the report by its entry for the sub-band and mode.
        WcdmaRxPathLossRequest table{};
        table.band = kBand1;
        table.path = 0;
        // Each entry holds up to its highest UARFCN, and the first one ends below the measured
        // channel. Its values 11 to 14 must not appear in the report; if they did, the wrong
        // sub-band was chosen.
        table.record.entries[0] = {10650, {11, 12, 13, 14}};  // a sub-band below the channel
        table.record.entries[1] = {10838, {-7, 5, 9, 3}};
        ASSERT_EQ(platform::QUOR_3Grf_SetRxPathLoss_r(0, 5000, &table), 0);
        // The entries are quarter dB like the report, so they add directly. Mode 0 expects 7
        // counts less, mode 1 expects 5 more and mode 2 expects 9 more.
        EXPECT_EQ(MainRssi(0, c.lnaMode).value_or(-9999),
                  expected + table.record.entries[1].loss[c.lnaMode])
            << c.name;
        // The start value 99 is no LNA mode, so a query that succeeds without writing its answer
        // would be noticed.
        unsigned char mode = 99;
        ASSERT_EQ(platform::QUOR_3Grf_QueryCurrentLnaMode_r(0, 1000, &mode), 0);
        EXPECT_EQ(mode, c.lnaMode) << c.name;
    }
}

TEST_F(WcdmaBenchTest, OnePassOfThePathLossRuleFindsTheTruthAndTheWrittenTableCancelsIt) {
    WireWcdmaDut(0, {1.5, 1.5, 5.0, 5.0});
    const double cell = -60.0;
    SendWcdmaCell(0, cell);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    // The cell power in the report's unit: 4 x -60 = -240 quarter dB. The RSSI and the table
    // entries below use the same unit, so no further scaling is needed.
    const int q = static_cast<int>(4.0 * cell);
    WcdmaRxPathLossRequest table{};
    table.band = kBand1;
    table.path = 0;
    table.record.entries[0].maxUarfcn = 10838;
    // One pass on the blank table: old + cell power - RSSI, the low-power mode's loss taken
    // relative to the middle mode's new one.
    int newLoss[4] = {};
    for (int mode = 0; mode < 3; ++mode) {
        // The leading 0 is the old table value, as nothing has been written yet. If the phone
        // reports -250 for the cell at -240, the new loss is 10.
        newLoss[mode] = 0 + q - *MainRssi(0, mode);
        EXPECT_EQ(newLoss[mode], q - std::lround(4.0 * ExpectedWcdmaRawDbm(truth, 0, mode, cell)))
            << mode;
    }
    // The phone adds the middle mode's entry to this one in the low-power mode, so only the
    // difference is stored. With a report of -250 and a middle-mode loss of 7, the entry is 10 - 7
    // = 3. Mode 1 must therefore be computed first.
    newLoss[3] = q - *MainRssi(0, 3) - newLoss[1];
    for (int mode = 0; mode < 4; ++mode) {
        table.record.entries[0].loss[mode] = static_cast<std::int8_t>(newLoss[mode]);
    }
    ASSERT_EQ(platform::QUOR_3Grf_SetRxPathLoss_r(0, 5000, &table), 0);
    for (int mode = 0; mode < 4; ++mode) {
        // One count, a quarter of a dB, is left for rounding in the report.
        EXPECT_NEAR(*MainRssi(0, mode), q, 1) << "mode " << mode << " reports the cell";
    }
}

// A path-loss record composed and written to the phone's NVRAM as an item writes it.
void WriteComposedRecord(int handle, const std::string& lid, const void* table,
                         unsigned int tableSize, bool rows) {
    unsigned int length = 0;
    // An ASSERT in this helper leaves the helper and not the test that called it. The test is
    // marked as failed but carries on, so checks that follow a failed write may fail as a
    // consequence.
    ASSERT_EQ(platform::QUOR_NVRAM_GetRecLen_r(handle, lid.c_str(), &length), 0);
    ASSERT_EQ(length, tableSize);
    std::vector<std::uint8_t> image(length, 0);
    // The table arrives as an untyped pointer, and this flag alone picks its type: true for the
    // eight temperature rows, false for a single band record. The size check above catches a table
    // that does not match the LID's record length.
    if (rows) {
        ASSERT_EQ(platform::QUOR_NVRAM_3G_Compose_pathlossData_r(
                      handle, static_cast<const WcdmaRxPathLossRows*>(table), image.data(), length),
                  0);
    } else {
        ASSERT_EQ(platform::QUOR_NVRAM_3G_Compose_pathlossRxdData_r(
                      handle, static_cast<const WcdmaRxPathLossBand*>(table), image.data(), length),
                  0);
    }
    const NVRAM_LID_WRITE_REQ_T request{lid.c_str(), 1, length, image.data()};
    NVRAM_LID_WRITE_CNF_T confirm{};
    ASSERT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(handle, 3000, &request, &confirm), 0);
    ASSERT_EQ(confirm.status, 0);
}

TEST_F(WcdmaBenchTest, PathLossRecordsInNvramApplyTheRowOfThePhonesTemperature) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "Wcdma"));
    WireWcdmaDut(0, {1.5, 1.5, 4.0, 4.0});
    SendWcdmaCell(0, -70.0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const long plain = std::lround(4.0 * ExpectedWcdmaRawDbm(truth, 0, 1, -70.0));
    WcdmaRxPathLossRows rows{};
    for (int row = 0; row < 8; ++row) {
        // Row r adds 10 x r + 1 in the middle mode, so the report reveals which row was used. Row
        // 0 adds 1 and not 0, which tells it apart from a record that was not applied; row 7 adds
        // 71 and still fits the signed byte.
        rows.rows[row][0] = {10838, {0, static_cast<std::int8_t>(10 * row + 1), 0, 0}};
    }
    WriteComposedRecord(0, "NVRAM_EF_UL1_PATHLOSS_BAND1_LID", &rows, sizeof rows, true);
    struct Case {
        double chamberC;
        int index;  // floor((T + 10) / 10) within 0 to 7
    };
    // At 25 degrees 35 / 10 gives 3 and at 45 degrees 55 / 10 gives 5. At -30 the formula gives -2
    // and is held at 0; at 90 it gives 10 and is held at 7.
    for (const Case c : {Case{25.0, 3}, Case{45.0, 5}, Case{-30.0, 0}, Case{90.0, 7}}) {
        truth.thermal.chamberC = c.chamberC;
        quorsim::truth::Set(0, truth);
        WcdmaTemperatureInfoConfirm info{};
        ASSERT_EQ(platform::QUOR_3Grf_GetTemperatureInfo_r(0, 1500, &info), 0);
        EXPECT_EQ(info.temperatureIndex, c.index) << c.chamberC;
        // The expected value is computed anew for each temperature from the truth just set, so a
        // chain that changes with temperature is followed and only the row's entry is left to
        // tell.
        EXPECT_EQ(MainRssi(0, 1).value_or(-9999),
                  std::lround(4.0 * ExpectedWcdmaRawDbm(truth, 0, 1, -70.0)) + 10 * c.index + 1)
            << c.chamberC;
    }
    EXPECT_NE(plain, 0);

    // The diversity record: one band record for every temperature.
    WcdmaRxPathLossBand diversity{};
    diversity.entries[0] = {10838, {0, -9, 0, 0}};
    WriteComposedRecord(0, "NVRAM_EF_UL1_PATHLOSS2_BAND1_LID", &diversity, sizeof diversity, false);
    const WcdmaRssiRequest request = RssiRequest(1);
    WcdmaRxDRssiConfirm confirm{};
    ASSERT_EQ(platform::QUOR_3Grf_RxDRssi_r(0, 20000, &request, &confirm), 0);
    // The phone is still at the 90 degrees of the last case, yet the diversity path takes the
    // plain -9: its record has no rows to choose from.
    EXPECT_EQ(confirm.diversityRssi,
              std::lround(4.0 * ExpectedWcdmaRawDbm(truth, 1, 1, -70.0)) - 9);
}

// A phone holding a temperature-ADC table knows its temperature only through it: it takes the
// row whose written ADC lies nearest its own sensor reading. A table the calibration wrote
// 30 degrees warm sends a phone at 55 degrees to the 25-degree row; the chain's loss drifts
// with the phone's real temperature all the same.
TEST_F(WcdmaBenchTest, AWrittenTemperatureTableChoosesTheRowAndOneWrittenOffShowsInTheReading) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "Wcdma"));
    WireWcdmaDut(0, {1.5, 1.5, 4.0, 4.0});
    SendWcdmaCell(0, -70.0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    // This changes the local copy alone. It reaches the phone with the next truth::Set, which
    // happens inside sampledTable.
    truth.rx.at({SimRat::kWcdma, kBand1, 0}).lossDbPerC = 0.05;
    WcdmaRxPathLossRows rows{};
    for (int row = 0; row < 8; ++row) {
        rows.rows[row][0] = {10838, {0, static_cast<std::int8_t>(10 * row + 1), 0, 0}};
    }
    WriteComposedRecord(0, "NVRAM_EF_UL1_PATHLOSS_BAND1_LID", &rows, sizeof rows, true);
    // Row r stands for r * 10 - 5 degrees (its index is floor((T + 10) / 10)).
    const auto sampledTable = [&](double errorC) {
        // Eight rows of two bytes, low byte first, fill the first 16 bytes; the rest stays zero.
        std::vector<std::uint8_t> bytes(32, 0);
        for (int row = 0; row < 8; ++row) {
            // Each row is sampled by really setting the phone to that temperature and reading its
            // sensor. This changes both the shared truth copy and the phone, which are left at the
            // last row's temperature.
            truth.thermal.chamberC = row * 10.0 - 5.0 + errorC;
            quorsim::truth::Set(0, truth);
            const std::uint16_t adc = quorsim::phone::ThermistorAdc(0);
            bytes[2 * row] = static_cast<std::uint8_t>(adc & 0xFF);
            bytes[2 * row + 1] = static_cast<std::uint8_t>(adc >> 8);
        }
        return bytes;
    };
    struct Case {
        const char* name;
        double errorC;  // how far off the calibration sampled its rows
        double chamberC;
        int row;
    };
    // Sound rows stand for -5, 5, and so on to 65 degrees, so 31 degrees lies nearer to 35, row 4,
    // than to 25. Sampled 30 degrees warm, row 3 holds the sensor value of 55 degrees; sampled 30
    // degrees cold, row 4 holds that of 5 degrees.
    for (const Case& c :
         {Case{"sound table, warm", 0.0, 55.0, 6}, Case{"sound table, cold", 0.0, -4.0, 0},
          Case{"between rows", 0.0, 31.0, 4}, Case{"30 degrees warm", 30.0, 55.0, 3},
          Case{"30 degrees cold", -30.0, 5.0, 4}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(0, "NVRAM_EF_UL1_TEMP_DAC_LID", 1,
                                                   sampledTable(c.errorC)));
        // This has to follow the building of the table, which left the phone at the temperature of
        // its last row.
        truth.thermal.chamberC = c.chamberC;
        quorsim::truth::Set(0, truth);
        WcdmaTemperatureInfoConfirm info{};
        ASSERT_EQ(platform::QUOR_3Grf_GetTemperatureInfo_r(0, 1500, &info), 0);
        EXPECT_EQ(info.temperatureIndex, c.row);
        // The drift follows the real temperature and the entry follows the chosen row. At 55
        // degrees the table written 30 degrees warm adds 31 where the sound one adds 61, an error
        // of 30 counts or 7.5 dB.
        EXPECT_EQ(MainRssi(0, 1).value_or(-9999),
                  std::lround(4.0 * ExpectedWcdmaRawDbm(truth, 0, 1, -70.0)) + 10 * c.row + 1);
    }
}

TEST_F(WcdmaBenchTest, DiversityReportsItsOwnPathUnlessThePhoneLacksIt) {
    WireWcdmaDut(0, {1.5, 1.5, 3.0, 3.0});
    SendWcdmaCell(0, -65.0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    WcdmaRxPathLossRequest table{};
    table.band = kBand1;
    table.path = 2;
    // All modes hold the same 6 and only the diversity path gets a table, so the main RSSI below
    // must stay without any shift.
    table.record.entries[0] = {10838, {6, 6, 6, 6}};
    ASSERT_EQ(platform::QUOR_3Grf_SetRxPathLoss_r(0, 5000, &table), 0);
    const WcdmaRssiRequest request = RssiRequest(1);
    WcdmaRxDRssiConfirm confirm{};
    ASSERT_EQ(platform::QUOR_3Grf_RxDRssi_r(0, 20000, &request, &confirm), 0);
    ASSERT_EQ(confirm.ok, 1);
    EXPECT_EQ(confirm.mainRssi, std::lround(4.0 * ExpectedWcdmaRawDbm(truth, 0, 1, -65.0)));
    EXPECT_EQ(confirm.diversityRssi,
              std::lround(4.0 * ExpectedWcdmaRawDbm(truth, 1, 1, -65.0)) + 6);
    EXPECT_NE(confirm.mainRssi, confirm.diversityRssi);

    truth.faults.noDiversityPath = true;
    quorsim::truth::Set(0, truth);
    // The confirm still holds the values of the good measurement, so the zeros checked next show
    // that this call overwrote them.
    ASSERT_EQ(platform::QUOR_3Grf_RxDRssi_r(0, 20000, &request, &confirm), 0);
    EXPECT_EQ(confirm.ok, 0);
    EXPECT_EQ(confirm.mainRssi, 0);
    EXPECT_TRUE(MainRssi(0, 1).has_value()) << "the main path still hears";
}

TEST_F(WcdmaBenchTest, LowPowerAndExternalLnaFormsReadTheSameChainsAsThePlainOne) {
    WireWcdmaDut(0, {1.5, 1.5, 3.0, 3.0});
    SendWcdmaCell(0, -62.0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const long main = std::lround(4.0 * ExpectedWcdmaRawDbm(truth, 0, 3, -62.0));
    const long diversity = std::lround(4.0 * ExpectedWcdmaRawDbm(truth, 1, 3, -62.0));
    WcdmaLpmRssiRequest lpm{RssiRequest(3), 1, 0};
    WcdmaRxDRssiConfirm both{};
    ASSERT_EQ(platform::QUOR_3Grf_Lpm_RxDRssi_r(0, 20000, &lpm, &both), 0);
    EXPECT_EQ(both.ok, 1);
    EXPECT_EQ(both.mainRssi, main);
    EXPECT_EQ(both.diversityRssi, diversity);

    WcdmaElnaRssiRequest elna{};
    elna.valid = 1;
    elna.uarfcn = kDownlinkMid;
    elna.mainLnaMode = elna.diversityLnaMode = 3;
    WcdmaElnaRssiConfirm confirm{};
    ASSERT_EQ(platform::QUOR_3Grf_ELNA_Rssi_r(0, 20000, &elna, &confirm), 0);
    EXPECT_EQ(confirm.ok, 1);
    EXPECT_EQ(confirm.mainRssi, main);
    EXPECT_EQ(confirm.diversityRssi, diversity);
    // Without a diversity path the measurement holds the main path alone.
    truth.faults.noDiversityPath = true;
    quorsim::truth::Set(0, truth);
    ASSERT_EQ(platform::QUOR_3Grf_ELNA_Rssi_r(0, 20000, &elna, &confirm), 0);
    EXPECT_EQ(confirm.ok, 1);
    EXPECT_EQ(confirm.diversityRssi, 0);
    ASSERT_EQ(platform::QUOR_3Grf_Lpm_RxDRssi_r(0, 20000, &lpm, &both), 0);
    // The two forms differ when the diversity path is missing: the external-LNA form still
    // succeeds with a diversity RSSI of 0, while the low-power form reports the whole measurement
    // as not ok.
    EXPECT_EQ(both.ok, 0);

    ASSERT_EQ(platform::QUOR_3Grf_SetRxAntenna_r(0, 3000, 3), 0);
    EXPECT_EQ(quorsim::wcdma_rx::RxAntenna(0), 3);
    EXPECT_NE(platform::QUOR_3Grf_SetRxAntenna_r(0, 3000, 4), 0);
}

TEST_F(WcdmaBenchTest, AFaultyPhoneAnswersAnotherLnaModeOrTemperatureRow) {
    WireWcdmaDut(0);
    SendWcdmaCell(0, -60.0);
    // The query reports the LNA mode of the latest measurement, so one has to run before there is
    // a mode 1 to read back.
    ASSERT_TRUE(MainRssi(0, 1).has_value());
    unsigned char mode = 9;
    ASSERT_EQ(platform::QUOR_3Grf_QueryCurrentLnaMode_r(0, 1000, &mode), 0);
    EXPECT_EQ(mode, 1);
    // The arguments are the phone, the path and the mode it shall answer. Path 0 is the main one;
    // the diversity query below still gives the mode that its own path has.
    quorsim::wcdma_rx::SetLnaModeAnswer(0, 0, 2);
    ASSERT_EQ(platform::QUOR_3Grf_QueryCurrentLnaMode_r(0, 1000, &mode), 0);
    EXPECT_EQ(mode, 2);
    ASSERT_EQ(platform::QUOR_3Grf_QueryCurrentRxDLnaMode_r(0, 1000, &mode), 0);
    EXPECT_EQ(mode, 0) << "the other path answers as it is";
    // Index 9 lies outside the 0 to 7 that the temperature formula can give, so it can only be the
    // answer set here.
    quorsim::wcdma_rx::SetTemperatureIndexAnswer(0, 9);
    WcdmaTemperatureInfoConfirm info{};
    ASSERT_EQ(platform::QUOR_3Grf_GetTemperatureInfo_r(0, 1500, &info), 0);
    EXPECT_EQ(info.temperatureIndex, 9);
    quorsim::ResetBench();
    WireWcdmaDut(0);
    ASSERT_EQ(platform::QUOR_3Grf_GetTemperatureInfo_r(0, 1500, &info), 0);
    EXPECT_EQ(info.temperatureIndex, 3) << "the bench's reset restores the phone";
}

TEST_F(WcdmaBenchTest, RssiWithoutACellReadsTheNoiseFloor) {
    WireWcdmaDut(0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const double floor = truth.rx.at({SimRat::kWcdma, kBand1, 0}).noiseFloorDbm;
    // The noise passes through the same chain as a cell would, so the gain error of LNA mode 0
    // moves the reading too.
    EXPECT_NEAR(*MainRssi(0, 0) / 4.0,
                floor + truth.rx.at({SimRat::kWcdma, kBand1, 0}).lnaGainErrorDb[0], 0.3);
    SendWcdmaCell(0, -60.0, 10600);  // a cell on another channel
    EXPECT_NEAR(*MainRssi(0, 0) / 4.0,
                floor + truth.rx.at({SimRat::kWcdma, kBand1, 0}).lnaGainErrorDb[0], 0.3);
}

// The phone's downlink frequency error at an AFC DAC; nothing without a lock.
TEST_F(WcdmaBenchTest, PhoneFrequencyErrorFollowsTheSharedCrystalsDacAndCapId) {
    WireWcdmaDut(0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const int capId = truth.crystal.defaultCapId;
    EXPECT_FALSE(PhoneAfcHz(0, 4096)) << "no downlink, no lock";
    SendAfcDownlink(0);
    for (int dac : {3000, 4096, 5000}) {
        // The phone sees the downlink from its own crystal: one that runs high makes the carrier
        // look low, hence the minus sign. Parts per billion times MHz over 1000 gives Hz, so 100
        // ppb at 2000 MHz is 200 Hz.
        EXPECT_EQ(PhoneAfcHz(0, dac).value_or(-1),
                  std::lround(-ExpectedErrorPpb(truth, dac, capId) * kDownlinkMidMHz / 1000.0))
            << "DAC " << dac;
    }
    // The slope an AFC item derives (Hz per DAC step at the carrier) is the crystal's.
    const double slope = (*PhoneAfcHz(0, 3000) - *PhoneAfcHz(0, 5000)) / 2000.0;
    EXPECT_NEAR(slope, truth.crystal.ppbPerDacStep * kDownlinkMidMHz / 1000.0, 0.01);

    // A CAP ID set through WCDMA moves the crystal that GSM measures too.
    ASSERT_EQ(platform::QUOR_3Grf_SetCapId_r(0, 5000, capId + 5), 0);
    EXPECT_EQ(PhoneAfcHz(0, 4096).value_or(-1),
              std::lround(-ExpectedErrorPpb(truth, 4096, capId + 5) * kDownlinkMidMHz / 1000.0));
    EXPECT_EQ(quorsim::phone::CapId(0), capId + 5);
    // A CAP ID above the crystal's maximum is refused, and the check below shows that the refused
    // value does not replace the one in force.
    EXPECT_NE(platform::QUOR_3Grf_SetCapId_r(0, 5000, truth.crystal.maxCapId + 1), 0);
    EXPECT_EQ(quorsim::phone::CapId(0), capId + 5);
}

TEST_F(WcdmaBenchTest, OneCrystalServesGsmAndWcdmaCarriers) {
    WireWcdmaDut(0);
    WireGsmDut(0, 1.8, 1.8);
    SendAfcDownlink(0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const int capId = truth.crystal.defaultCapId;

    // A CAP ID written to GSM's crystal record moves WCDMA's downlink measurement.
    std::vector<std::uint8_t> image(8, 0);
    const std::uint32_t written = static_cast<std::uint32_t>(capId - 4);
    // This sets the field in the local image; the phone changes with the LID write that follows.
    // The CAP IDs used here, 4 below the default and later 2 above it, differ so that each route
    // shows its own effect.
    ASSERT_EQ(platform::QUOR_NVRAM_SetRecFieldValue_r(0, "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID",
                                                      "cap_id", image.data(), 8, &written, 4),
              0);
    const NVRAM_LID_WRITE_REQ_T request{"NVRAM_EF_L1_CRYSTAL_CAPDATA_LID", 1, 8, image.data()};
    NVRAM_LID_WRITE_CNF_T confirm{};
    ASSERT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(0, 3000, &request, &confirm), 0);
    EXPECT_EQ(PhoneAfcHz(0, 4096).value_or(-1),
              std::lround(-ExpectedErrorPpb(truth, 4096, capId - 4) * kDownlinkMidMHz / 1000.0));

    // A CAP ID set through WCDMA moves what the instrument measures of a GSM burst, and a
    // WCDMA transmission carries the same crystal at its own carrier.
    ASSERT_EQ(platform::QUOR_3Grf_SetCapId_r(0, 5000, capId + 2), 0);
    SetUpCrystalMeasurement(0);
    // The sign is positive here, unlike in the phone's downlink readings, because the instrument
    // measures the carrier that the crystal itself generates.
    EXPECT_NEAR(TxFrequencyErrorHz(0, 4096),
                ExpectedErrorPpb(truth, 4096, capId + 2) * UplinkMHz(kC0) / 1000.0, 1e-6);
    ASSERT_EQ(SetLevels(0, OneLevel(kHighMode, kPrf, 1000)), 0);
    ASSERT_EQ(TransmitDpch(0, kHighMode, 0, 3500), 1);
    // With no measurement the fallback is NaN, which compares as near to nothing, so the check
    // fails instead of accepting a default number.
    EXPECT_NEAR(quorsim::rf::MeasuredFrequencyErrorHz(0).value_or(kNaN),
                ExpectedErrorPpb(truth, 3500, capId + 2) * kUplinkMidMHz / 1000.0, 1e-6);
}

TEST_F(WcdmaBenchTest, FaultModelsShowAgainstTheTruth) {
    WireWcdmaDut(0);
    SendAfcDownlink(0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);

    // A weak PA tops out below the wanted power, whatever the gain.
    truth.faults.paSaturationDbm = 20.0;
    quorsim::truth::Set(0, truth);
    double landed = 0.0;
    const int gain = SearchGain(0, kWantedDbm, &landed);
    EXPECT_LT(landed, 20.1);
    // The expected power is computed from the changed truth, saturation included, so the search
    // must report what the weak PA really gives at the gain it ended on.
    EXPECT_NEAR(landed, ExpectedWcdmaTxDbm(truth, kHighMode, gain, kUplinkMidMHz), 1e-4);

    // A crystal beyond the DAC's pull: the phone finds no lock on the downlink.
    ASSERT_TRUE(PhoneAfcHz(0, 4096).has_value());
    truth.faults.crystalOutOfRange = true;
    quorsim::truth::Set(0, truth);
    EXPECT_FALSE(PhoneAfcHz(0, 4096).has_value());
    // Nowhere in the DAC's range does the error cross zero.
    const std::optional<int> bottom = PhoneAfcHz(0, 0);
    const std::optional<int> top = PhoneAfcHz(0, 8191);
    // The check passes when either end of the range finds no lock, or when both ends have the
    // error on the same side of zero. It fails only if both lock with opposite signs, since a zero
    // crossing would then lie between them.
    EXPECT_FALSE(bottom && top && (*bottom > 0) != (*top > 0));

    // A failing command leaves its confirm unusable.
    quorsim::FailureSpec spec;
    spec.function = "QUOR_3Grf_TxDpch_r";
    spec.result = 9;
    quorsim::failures::Inject(spec);
    EXPECT_EQ(TransmitDpch(0, kHighMode, 0), -1);
    spec.function = "QUOR_3Grf_Rssi_r";
    quorsim::failures::Inject(spec);
    const WcdmaRssiRequest rssi = RssiRequest(0);
    WcdmaRssiConfirm confirm{};
    // A nonzero start value shows that the failing command clears the flag. A caller that looked
    // at the confirm alone would then see no valid measurement.
    confirm.ok = 7;
    EXPECT_EQ(platform::QUOR_3Grf_Rssi_r(0, 10000, &rssi, &confirm), 9);
    EXPECT_EQ(confirm.ok, 0);
    spec.function = "VANTIX_WCDMA_APC_FetchResult";
    quorsim::failures::Inject(spec);
    // The transmission command works again here, so the NaN that follows comes from the failure
    // injected into the fetch.
    ASSERT_EQ(TransmitDpch(0, kHighMode, 0), 1);
    EXPECT_TRUE(std::isnan(FetchTxDbm(0)));
}

TEST_F(WcdmaBenchTest, RequestsOutsideTheBandsOrRecordsAreRefused) {
    WireWcdmaDut(0);
    WcdmaRxPathLossRequest table{};
    table.band = 3;  // a band the phones do not have
    EXPECT_NE(platform::QUOR_3Grf_SetRxPathLoss_r(0, 5000, &table), 0);
    table.band = kBand1;
    table.path = 1;  // paths are 0 (main) and 2 (diversity)
    EXPECT_NE(platform::QUOR_3Grf_SetRxPathLoss_r(0, 5000, &table), 0);
    WcdmaPaOctLevelData levels = OneLevel(kHighMode, kPrf, 1000);
    // The level itself is valid; the count alone makes the set unacceptable.
    levels.levelCount = 9;
    EXPECT_NE(SetLevels(0, levels), 0);
    EXPECT_EQ(TransmitDpch(0, kHighMode, 0, 4096, 10700), -1) << "a downlink UARFCN";
    EXPECT_FALSE(MainRssi(0, 4).has_value()) << "LNA modes are 0 to 3";
    EXPECT_NE(platform::VANTIX_WCDMA_APC_ChangeChannel_r(0, 4183), 0) << "band 5's channel";
}

TEST_F(WcdmaBenchTest, MeasurementInLockModeNeedsTheLock) {
    WireWcdmaDut(0);
    ASSERT_EQ(SetLevels(0, OneLevel(kHighMode, kPrf, 1000)), 0);
    ASSERT_EQ(TransmitDpch(0, kHighMode, 0), 1);
    // The transmission started before this mode was set and goes on unchanged, so the lock is the
    // only thing that differs between the two fetches.
    quorsim::instrument::SetMultiDutTestMode(2);
    EXPECT_TRUE(std::isnan(FetchTxDbm(0)));
    ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(0), 0);
    EXPECT_FALSE(std::isnan(FetchTxDbm(0)));
    ASSERT_EQ(platform::VANTIX_Instrument_UNLOCK_r(0), 0);
}

TEST_F(WcdmaBenchTest, GainSelectionFollowsThePhonesOwnReceiveChains) {
    quorsim::truth::SetSeed(0, 61);
    quorsim::truth::SetSeed(1, 62);
    struct Case {
        double powerDbm;
        int mode;          // high below -70 dBm, middle below -45 dBm, else low
        double nominalDb;  // 24, 12, 6 dB
    };
    for (int handle : {0, 1}) {
        WireWcdmaDut(handle);
        SendWcdmaCell(handle, -60.0);
        quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
        for (const Case c : {Case{-85.0, 0, 24.0}, Case{-60.0, 1, 12.0}, Case{-30.0, 2, 6.0}}) {
            WcdmaGainSelectRequest request{};
            // The power goes out in 1/32 dB: -85 dBm is -2720. It is this requested power and not
            // the cell's -60 dBm that decides the gain mode, so one cell serves all three cases.
            request.rx_dl_power = static_cast<std::int16_t>(c.powerDbm * 32);
            WcdmaGainSelectConfirm confirm{};
            ASSERT_EQ(platform::QUOR_3Grf_GainSelectFromPowerV5_r(handle, 1000, &request, &confirm),
                      0);
            for (int path = 0; path < 2; ++path) {
                const double raw = ExpectedWcdmaRawDbm(truth, path, c.mode, c.powerDbm);
                const auto rf = path == 0 ? confirm.rx_rf_gain : confirm.rxd_rf_gain;
                const auto digital = path == 0 ? confirm.rx_digital_gain : confirm.rxd_digital_gain;
                EXPECT_EQ(rf, 32.0 * c.nominalDb) << c.powerDbm << " path " << path;
                // The digital gain makes up what is missing to -20 after the nominal RF gain. With
                // a raw level of -60 in the middle mode that is -20 + 60 - 12 = 28 dB, or 896. The
                // raw level holds each chain's own errors, so the two paths get different values.
                EXPECT_EQ(digital, std::lround(32.0 * (-20.0 - raw - c.nominalDb)))
                    << c.powerDbm << " path " << path;
            }
        }
        truth.faults.noDiversityPath = true;
        quorsim::truth::Set(handle, truth);
        WcdmaGainSelectRequest request{};
        request.rx_dl_power = -60 * 32;
        WcdmaGainSelectConfirm confirm{};
        ASSERT_EQ(platform::QUOR_3Grf_GainSelectFromPowerV3_r(handle, 1000, &request, &confirm), 0);
        EXPECT_EQ(confirm.rxd_rf_gain, 0);
        EXPECT_EQ(confirm.rxd_digital_gain, 0);
        EXPECT_NE(confirm.rx_digital_gain, 0);
    }
}

TEST_F(WcdmaBenchTest, TheWcdmaProfilesOfTheBenchFileGiveAWholePhone) {
    const std::string path = ::testing::TempDir() + "wcdma_profiles.ini";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded. The profile under [Bench] serves phone 0, while phone 1 gets its own.
    std::ofstream(path) << "[Bench]\nSeed = 4\nProfile = Wcdma\n[Phone 1]\nProfile = WcdmaBadPa\n";
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(path, &error)) << error;
    for (int handle : {0, 1}) {
        SCOPED_TRACE(handle);
        unsigned int words[5] = {};
        ASSERT_EQ(platform::QUOR_3Grf_QueryUeCapability_r(handle, 1000, words), 0);
        // Bit n stands for band n + 1: 0x9B has bits 0, 1, 3, 4 and 7 set.
        EXPECT_EQ(words[1], 0x9Bu) << "bands 1, 2, 4, 5 and 8";
        EXPECT_EQ(words[2], 0x9Bu) << "with diversity";
        EXPECT_NE(words[0] & (1u << 6), 0u);
        EXPECT_EQ(platform::VANTIX_WCDMA_GetRfPort_r(handle, kBand1Index, 2, 14), 3);
        EXPECT_TRUE(quorsim::phone::NvramRecord(handle, "NVRAM_EF_UL1_AFCCAP_LID").has_value());

        // The profile's ports carry the calibration; a lossy compensated cable on them.
        ASSERT_EQ(ConnectInstrument(handle), 0);
        // The first loss is what the library compensates, the second what the bench's cable really
        // takes. Both are 7 dB and cancel, so a power that falls short can only be due to the
        // phone.
        quorsim::ports::SetBandLoss(SimRat::kWcdma, kBand1Index, 0, 1, {{8000, 7.0}});
        quorsim::rf::SetTrueLoss(handle, 1, 0, {{8000, 7.0}});
        ASSERT_EQ(platform::VANTIX_WCDMA_SwitchRfPort_r(handle, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_WCDMA_ConfigCableLoss_r(handle, kBand1Index, 0), 0);
        const WcdmaApcPreSettingEx apc{{5000.0, 616.7, 25.0}, 0};
        ASSERT_EQ(platform::VANTIX_WCDMA_APC_PreSetting_Ex_r(handle, &apc), 0);
        ASSERT_EQ(platform::VANTIX_WCDMA_APC_ChangeBand_r(handle, kBand1Index), 0);
        double landed = 0.0;
        SearchGain(handle, kWantedDbm, &landed);
        if (handle == 0) {
            EXPECT_NEAR(landed, kWantedDbm, 0.1);
        } else {
            EXPECT_LT(landed, 20.1) << "the bad PA never reaches the wanted power";
        }
    }
}

}  // namespace
}  // namespace quorsim_test
