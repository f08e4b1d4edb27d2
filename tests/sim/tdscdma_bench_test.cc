// The TD-SCDMA bench as a calibration item meets it, with no item in between: the VGA DAC
// searched through the cable loss, the found points written in the Tx DAC record so that a
// closed-loop transmission hits its target, received power against the generator, the link
// and the LNA mode, and the frequency error of the AFC carrier against the one crystal.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "quorsim/capability_records.h"
#include "sim/gsm_test_support.h"
#include "sim/wcdma_test_support.h"

namespace quorsim_test {
namespace {

using TdscdmaBenchTest = BenchTest;

constexpr int kNvBand = 1;                // 2010-2025 MHz
constexpr std::uint16_t kUarfcn = 10087;  // 2017.4 MHz
constexpr double kCarrierMHz = 2017.4;
constexpr int kTdTxPort = 8;
constexpr int kTdRxPort = 9;
constexpr const char* kTxDacLid = "NVRAM_EF_ZEB_TL1_TXDAC_BAND34_LID";

// The true loss is what the simulated cable takes; the configured loss is what the instrument
// corrects for. When the two are equal, the instrument refers its readings to the phone's antenna
// port. A true loss of 5 dB with 2 dB configured leaves an uncorrected 3 dB.
struct TdLink {
    double trueTxDb = 1.5;
    double configuredTxDb = 1.5;
    double trueRxDb = 2.0;
    double configuredRxDb = 2.0;
};

// Connects the instrument, then wires type 0 as Tx and type 1 as Rx, with port, losses and switch
// setting for each. An ASSERT that fails in here ends this helper but not the calling test, unless
// the caller wraps it in ASSERT_NO_FATAL_FAILURE. With changeBand false, no APC band is set up.
void WireTdDut(int handle, const TdLink& link = TdLink{}, bool changeBand = true) {
    namespace ports = quorsim::ports;
    ASSERT_EQ(ConnectInstrument(handle), 0);
    const std::pair<int, int> wiring[] = {{0, kTdTxPort}, {1, kTdRxPort}};
    for (const auto& [type, port] : wiring) {
        const bool tx = type == 0;
        ports::SetBandCarkit(SimRat::kTdscdma, kNvBand, type, 1);
        ports::SetPort(SimRat::kTdscdma, kNvBand, 1, type, port);
        // Has to be in place before VANTIX_TDSCDMA_ConfigCableLoss_r below, which is given a band
        // and a type but no loss value.
        ports::SetBandLoss(SimRat::kTdscdma, kNvBand, type, 1,
                           {{8000, tx ? link.configuredTxDb : link.configuredRxDb}});
        quorsim::rf::SetTrueLoss(handle, port, type, {{8000, tx ? link.trueTxDb : link.trueRxDb}});
        ASSERT_EQ(platform::VANTIX_TDSCDMA_SwitchRfPort_r(handle, type, port), 0);
        ASSERT_EQ(platform::VANTIX_TDSCDMA_ConfigCableLoss_r(handle, kNvBand, type), 0);
    }
    // The second value is the number of samples averaged in one APC fetch, ten here. A test that
    // needs another number sends the pre-setting again.
    const TdscdmaApcPreSetting apc{3000.0, 10};
    ASSERT_EQ(platform::VANTIX_TDSCDMA_APC_PreSetting_r(handle, &apc), 0);
    if (changeBand) {
        ASSERT_EQ(platform::VANTIX_TDSCDMA_APC_ChangeBand_r(handle, kNvBand), 0);
    }
}

// NaN stands for a failed fetch. It compares false with every number, so EXPECT_NEAR and EXPECT_LT
// fail on it without a separate check of the result code.
double FetchTdTxDbm(int handle, int expectedDbm = 20) {
    const TdscdmaApcMeasurement measurement{kUarfcn, expectedDbm};
    double power = kNaN;
    return platform::VANTIX_TDSCDMA_APC_FetchResult_r(handle, &measurement, &power) == 0 ? power
                                                                                         : kNaN;
}

// Starts an open-loop transmission at a fixed DAC and fetches its power. The transmission stays on
// air after the return, which the detector tests rely on when they read the detector next.
double PowerAtDac(int handle, int paMode, int dac) {
    if (platform::ZEB_CAL_apc_start_r(handle, 3000, kUarfcn, 0, static_cast<unsigned char>(paMode),
                                      static_cast<unsigned short>(dac), 2, 0) != 0) {
        return kNaN;
    }
    return FetchTdTxDbm(handle);
}

// The open-loop search of a Tx power item over the VGA DAC, about 32 codes a dB.
int SearchDac(int handle, int paMode, double wantedDbm) {
    // What the search leaves here is dropped: callers get the DAC and work out its power from the
    // phone's truth.
    double landed = 0.0;
    return SearchCode([handle, paMode](int dac) { return PowerAtDac(handle, paMode, dac); }, 600,
                      32.0, wantedDbm, &landed);
}

// The reference for Tx checks. It is computed from the phone's truth without the instrument or the
// cable, so comparing a fetched power with it also tests the loss compensation.
double ExpectedTdTxDbm(const quorsim::PhoneTruth& truth, int paMode, int dac,
                       double frequencyMHz = kCarrierMHz) {
    return ExpectedChainTxDbm(truth, SimRat::kTdscdma, kNvBand, paMode, dac, frequencyMHz);
}

// Composes `record` into a record image of `lid`'s length and writes it as record 1.
template <typename Record>
void WriteComposedRecord(int handle, const char* lid, const Record& record,
                         int (*compose)(int, const Record*, unsigned char*, unsigned int)) {
    unsigned int length = 0;
    // The length comes from the phone, so the LID must be declared in its profile; otherwise the
    // helper stops here and nothing is written.
    ASSERT_EQ(platform::QUOR_NVRAM_GetRecLen_r(handle, lid, &length), 0);
    std::vector<std::uint8_t> image(length, 0);
    ASSERT_EQ(compose(handle, &record, image.data(), length), 0);
    const NVRAM_LID_WRITE_REQ_T request{lid, 1, length, image.data()};
    NVRAM_LID_WRITE_CNF_T confirm{};
    ASSERT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(handle, 3000, &request, &confirm), 0);
    // Checked apart from the return code, since the phone can refuse a record although the call
    // went through.
    ASSERT_EQ(confirm.status, 0);
}

void WriteTxDacRecord(int handle, const TdscdmaTxDacRecord& record) {
    WriteComposedRecord(handle, kTxDacLid, record, &platform::QUOR_NVRAM_Compose_TD_A_TxDacData_r);
}

void WritePathLossRecord(int handle, const TdscdmaPathLossData& record) {
    WriteComposedRecord(handle, "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND34_LID", record,
                        &platform::QUOR_NVRAM_Compose_TD_A_PathLossData_r);
}

// A Tx DAC record whose high mode has the two points of the DACs found for 22 and 10 dBm.
TdscdmaTxDacRecord HighModePoints(int high, int low) {
    TdscdmaTxDacRecord record{};
    record.vgaDac[0][0] = static_cast<std::uint16_t>(high);
    // Powers are in 1/32 dBm, so 22 dBm is stored as 704 and 10 dBm as 320. The first index is the
    // PA mode and the second the point, the higher power first.
    record.power[0][0] = 22 * 32;
    record.vgaDac[0][1] = static_cast<std::uint16_t>(low);
    record.power[0][1] = 10 * 32;
    return record;
}

// Names a target power and leaves the DAC argument at 0, so the phone picks the DAC from its Tx
// DAC record. The target travels as a signed char, in whole dBm.
double ClosedLoopDbm(int handle, int paMode, int targetDbm) {
    if (platform::ZEB_CAL_apc_start_ex_r(handle, 2000, kUarfcn, 0,
                                         static_cast<unsigned char>(paMode), 0, 2, 0, 1,
                                         static_cast<signed char>(targetDbm)) != 0) {
        return kNaN;
    }
    return FetchTdTxDbm(handle, targetDbm);
}

// The APC fetch averages the samples the pre-setting asks for: its scatter falls as one over
// the square root of their number, around the truth, and the samples beyond the first take
// their time.
TEST_F(TdscdmaBenchTest, TheApcFetchAveragesTheSamplesThePreSettingAsksFor) {
    ASSERT_NO_FATAL_FAILURE(WireTdDut(0));
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.4;
    quorsim::rf::SetNoise(sigma);
    const int dac = 600;
    // One start serves the whole test: the transmission stays on while the fetch is repeated, so
    // the readings differ by measurement noise alone.
    ASSERT_EQ(platform::ZEB_CAL_apc_start_r(0, 3000, kUarfcn, 0, 0, dac, 2, 0), 0);
    const double truth = ExpectedTdTxDbm(quorsim::truth::Of(0), 0, dac);
    // Returns the sample standard deviation of 300 fetches and stores their mean through the
    // pointer. The pre-setting is sent again first, so the sample count can change while the phone
    // transmits.
    const auto spread = [&](std::uint32_t samples, double* mean) {
        const TdscdmaApcPreSetting apc{3000.0, samples};
        EXPECT_EQ(platform::VANTIX_TDSCDMA_APC_PreSetting_r(0, &apc), 0);
        std::vector<double> readings;
        for (int i = 0; i < 300; ++i) {
            readings.push_back(FetchTdTxDbm(0));
        }
        *mean = 0.0;
        for (const double r : readings) {
            *mean += r / static_cast<double>(readings.size());
        }
        double variance = 0.0;
        for (const double r : readings) {
            variance += (r - *mean) * (r - *mean) / static_cast<double>(readings.size() - 1);
        }
        return std::sqrt(variance);
    };
    double mean = 0.0;
    // With one sample the scatter is the set 0.4 dB. An estimate from 300 readings is itself
    // uncertain by about 0.4 / sqrt(600) = 0.016 dB, so 0.06 leaves more than three times that.
    EXPECT_NEAR(spread(1, &mean), sigma.powerDb, 0.06);
    EXPECT_NEAR(mean, truth, 0.1);
    // Sixteen samples divide the scatter by sqrt(16) = 4, which gives 0.1 dB.
    EXPECT_NEAR(spread(16, &mean), sigma.powerDb / 4.0, 0.03);
    EXPECT_NEAR(mean, truth, 0.03);

    quorsim::latency::Enable(true);
    quorsim::latency::SetSampleMs(3);
    const auto timeOf = [](std::uint32_t samples) {
        const TdscdmaApcPreSetting apc{3000.0, samples};
        EXPECT_EQ(platform::VANTIX_TDSCDMA_APC_PreSetting_r(0, &apc), 0);
        // Taken after the pre-setting, so the difference covers the fetch alone.
        const std::uint64_t before = quorsim::latency::ElapsedMs(0);
        EXPECT_FALSE(std::isnan(FetchTdTxDbm(0)));
        return quorsim::latency::ElapsedMs(0) - before;
    };
    // Subtracting the one-sample time cancels the fixed cost of a fetch and leaves 15 further
    // samples of 3 ms, 45 ms.
    EXPECT_EQ(timeOf(16) - timeOf(1), 15u * 3u);
}

struct TxLoopCase {
    const char* name;
    TdLink link;
    double noiseDb;
};

TEST_F(TdscdmaBenchTest, DacSearchThroughTheConfiguredLossLandsOnTheWantedPowerOfEachPhone) {
    const TxLoopCase cases[] = {
        {"short cable", {1.5, 1.5, 2.0, 2.0}, 0.0},
        {"lossy compensated cable", {8.5, 8.5, 2.0, 2.0}, 0.0},
        {"noise on", {1.5, 1.5, 2.0, 2.0}, 0.02},
    };
    for (const TxLoopCase& c : cases) {
        // The reset comes first in the loop, so noise, seeds, profile and wiring have to be set
        // again for each case.
        quorsim::ResetBench();
        quorsim::NoiseSigma sigma;
        sigma.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        // Different seeds give the two phones different truths. The check that their DACs differ
        // then shows that the search follows the phone and not a fixed curve.
        quorsim::truth::SetSeed(0, 41);
        quorsim::truth::SetSeed(1, 42);
        std::vector<int> found;
        for (int handle : {0, 1}) {
            ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(handle, "Tdscdma"));
            WireTdDut(handle, c.link);
            const int dac = SearchDac(handle, 0, 22.0);
            // One DAC code is about 0.03 dB, so 0.1 allows a few codes. With noise of 0.02 dB the
            // limit widens to 0.18 dB. The check uses the truth at the found DAC, not the reading
            // that ended the search.
            EXPECT_NEAR(ExpectedTdTxDbm(quorsim::truth::Of(handle), 0, dac), 22.0,
                        0.1 + 4.0 * c.noiseDb)
                << c.name << ", phone " << handle;
            found.push_back(dac);
        }
        EXPECT_NE(found[0], found[1]) << c.name;
    }
}

// The Tx power fetch names its UARFCN: without a band set up the instrument measures there;
// a band set up must hold it.
TEST_F(TdscdmaBenchTest, TxFetchMeasuresAtItsUarfcnWithinTheBandSetUp) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "Tdscdma"));
    // The last argument skips the APC band change, so the first fetch below runs with no band set
    // up.
    WireTdDut(0, TdLink{}, false);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    EXPECT_NEAR(PowerAtDac(0, 0, 500), ExpectedTdTxDbm(truth, 0, 500), 1e-6);
    ASSERT_EQ(platform::VANTIX_TDSCDMA_APC_ChangeBand_r(0, 0), 0);
    EXPECT_TRUE(std::isnan(PowerAtDac(0, 0, 500))) << "a UARFCN of NV band 1 on band 0's set-up";
}

TEST_F(TdscdmaBenchTest, TxDacRecordInNvramClosesTheLoopOfAPlainTransmission) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "Tdscdma"));
    WireTdDut(0, {6.0, 6.0, 2.0, 2.0});
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    EXPECT_LT(ClosedLoopDbm(0, 0, 22), 10.0) << "without a record the phone sends DAC 0";

    // Both searches run open loop in PA mode 0, so the DACs they find do not depend on a stored
    // record.
    const int high = SearchDac(0, 0, 22.0);
    const int low = SearchDac(0, 0, 10.0);
    TdscdmaTxDacRecord record = HighModePoints(high, low);
    WriteTxDacRecord(0, record);

    EXPECT_NEAR(ClosedLoopDbm(0, 0, 22), 22.0, 0.1);
    EXPECT_NEAR(ClosedLoopDbm(0, 0, 10), 10.0, 0.1);
    // Between the points the phone interpolates the DAC.
    const int between = static_cast<int>(std::lround(low + (16.0 - 10.0) * (high - low) / 12.0));
    EXPECT_NEAR(ClosedLoopDbm(0, 0, 16), ExpectedTdTxDbm(truth, 0, between), 1e-6);
    EXPECT_LT(ClosedLoopDbm(0, 1, 16), 5.0) << "the middle mode has no points: DAC 0";

    // A sub-band compensation of 1 dB on the channel's sub-band takes the target down by it.
    record.subbandMaxUarfcn[0] = 10125;
    // Compensation is in 1/32 dB, so 32 is 1 dB, and the channel 10087 falls under the sub-band
    // limit of 10125. The target becomes 21 dBm: with points at 216 and 600 the DAC is 216 + 11 *
    // 384 / 12 = 568.
    record.subbandCompensation[0][0] = 32;
    WriteTxDacRecord(0, record);
    const int compensated =
        static_cast<int>(std::lround(low + (21.0 - 10.0) * (high - low) / 12.0));
    EXPECT_NEAR(ClosedLoopDbm(0, 0, 22), ExpectedTdTxDbm(truth, 0, compensated), 1e-6);

    ASSERT_EQ(platform::ZEB_CAL_stop_r(0, 1000), 0);
    EXPECT_TRUE(std::isnan(FetchTdTxDbm(0))) << "the stop ends the transmission";
}

// Where a TD-SCDMA phone's temperature row falls: with no table, with a sound one and with one
// written 30 degrees off, the chamber standing where the case says.
const std::initializer_list<TemperatureRowCase> kTdTemperatureRowCases = {
    {"no table: the row nearest its temperature", std::nullopt, 33.0, 3},
    {"sound table, warm", 0.0, 64.0, 7},
    {"sound table, cold", 0.0, -8.0, 0},
    {"between rows", 0.0, 24.0, 2},
    {"written 30 degrees warm", 30.0, 55.0, 2},
    {"written 30 degrees cold", -30.0, 5.0, 3},
};

// The phone runs a closed-loop target less its Tx DAC record's compensation at its temperature
// row, which it takes through the temperature-ADC table it holds: a table written 30 degrees
// off applies another row's compensation. Without a table it applies the row nearest its own
// temperature. The chain's gain drifts with the real temperature all the same.
TEST_F(TdscdmaBenchTest, TheTemperatureRowOfTheWrittenTableChoosesTheTxCompensation) {
    // The stock phone declares its temperature-ADC record.
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "Tdscdma"));
    constexpr const char kTadcLid[] = "NVRAM_EF_ZEB_TL1_TEMP_DAC_LID";
    WireTdDut(0, {6.0, 6.0, 2.0, 2.0});
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    // Without self-heating the phone stays at the chamber's temperature, so the row depends on the
    // case and not on how long the phone has transmitted.
    truth.thermal.selfHeatingC = 0.0;
    PutChamber(0, &truth, 25.0);

    // The points are found at 25 degrees. Later cases reuse these DACs at other temperatures,
    // where the same DAC gives another power.
    const int high = SearchDac(0, 0, 22.0);
    const int low = SearchDac(0, 0, 10.0);
    TdscdmaTxDacRecord record = HighModePoints(high, low);
    for (int row = 0; row < 8; ++row) {
        // In 1/32 dB, so row 7 holds 112, which is 3.5 dB. The rows all differ, so the power sent
        // tells which one was applied.
        record.temperatureCompensation[0][row] = static_cast<std::int16_t>(16 * row);  // row / 2 dB
    }
    WriteTxDacRecord(0, record);

    ForEachTemperatureRowCase(
        0, &truth, kTadcLid, 24, kTdTemperatureRowCases, [&](const TemperatureRowCase& c) {
            // For row 3 the target falls from 16 to 14.5 dBm; with points at 216 and 600 that
            // gives DAC 216 + 4.5 * 384 / 12 = 360.
            const double wanted = 16.0 - 0.5 * c.expected;
            const int dac =
                static_cast<int>(std::lround(low + (wanted - 10.0) * (high - low) / 12.0));
            // The truth is read again in each case because the gain follows the chamber; the value
            // expected at 25 degrees would be off by the drift.
            EXPECT_NEAR(ClosedLoopDbm(0, 0, 16), ExpectedTdTxDbm(quorsim::truth::Of(0), 0, dac),
                        1e-6);
        });
}

// The level the phone's receiver sees in a mode for a level at its antenna, before any
// path-loss table of its own.
double ExpectedTdRxLevel(const quorsim::PhoneTruth& truth, double antennaDbm, int mode) {
    return ExpectedChainRxDbm(truth, SimRat::kTdscdma, kNvBand, 0, mode, antennaDbm, kCarrierMHz);
}

// Sets band, cell level and channel path loss on handle 0. Callers wire the bench first, since
// WireTdDut connects the instrument and configures the Rx port and its loss.
void SetTdCell(double cellDbm) {
    ASSERT_EQ(platform::VANTIX_TDSCDMA_AGC_ChangeSetting_r(0, kNvBand), 0);
    ASSERT_EQ(platform::VANTIX_TDSCDMA_AGC_EndSetting_r(0, cellDbm), 0);
    ASSERT_EQ(platform::VANTIX_TDSCDMA_AGC_RxPathLoss_Setting_r(0, kUarfcn), 0);
}

// Returns the level in 1/8 dBm, read without gain tracking. A failed call gives -1024, which is
// -128 dBm in eighths and also the marker that a deaf receiver reports.
short TdRssiEighths(int mode) {
    short rssi = 0;
    unsigned short power = 0;
    unsigned char gain = 0;
    if (platform::ZEB_CAL_agc_ex_r(0, 3000, kUarfcn, 0, static_cast<unsigned char>(mode), 40, 0,
                                   &rssi, &power, &gain) != 0) {
        return -1024;
    }
    return rssi;
}

// How far the detector reads below the output on the carrier in a PA mode, dB.
double TdDetectorErrorDb(const quorsim::PhoneTruth& truth, int paMode) {
    // The error is the coupler's value for the PA mode less a ripple that is a sine of the
    // carrier's distance from the band centre. A carrier at the centre has no ripple. Looking up a
    // band without detector truth throws.
    const quorsim::TdscdmaDetectorTruth detector = truth.tdscdma.detectors.at(kNvBand);
    const double centre = truth.tx.at({SimRat::kTdscdma, kNvBand}).centreMHz;
    return detector.couplerErrorDb[paMode] -
           detector.detectorRippleDb *
               std::sin(2.0 * 3.14159265358979323846 * (kCarrierMHz - centre) /
                        detector.detectorRipplePeriodMHz);
}

// A failed call becomes -32768. In the detector's unit of 1/32 dBm that is -1024 dBm, far from
// what a transmission can read.
short TdDetector(int handle) {
    short report = 0;
    return platform::ZEB_CAL_get_pdmeasurement_r(handle, 2000, &report) == 0 ? report : -32768;
}

struct DetectorCase {
    const char* name;
    TdLink link;
    double noiseDb;
    int paMode;
    int dac;
};

TEST_F(TdscdmaBenchTest, DetectorReadsTheTransmissionOnAirThroughTheCouplerTruth) {
    const DetectorCase cases[] = {
        {"high mode", {1.5, 1.5, 2.0, 2.0}, 0.0, 0, 500},
        {"middle mode, lossy compensated cable", {8.5, 8.5, 2.0, 2.0}, 0.0, 1, 600},
        {"low mode, noise on", {1.5, 1.5, 2.0, 2.0}, 0.02, 2, 700},
    };
    for (const DetectorCase& c : cases) {
        quorsim::ResetBench();
        quorsim::NoiseSigma sigma;
        sigma.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        WireTdDut(0, c.link);
        const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        // Must come before PowerAtDac: the reset has left nothing transmitting, and PowerAtDac
        // leaves its transmission on.
        EXPECT_EQ(TdDetector(0), -32768) << c.name << ": nothing on air";
        const double measured = PowerAtDac(0, c.paMode, c.dac);
        const int report = TdDetector(0);
        const double output = ExpectedTdTxDbm(truth, c.paMode, c.dac);
        // The report is in 1/32 dBm, cut towards zero: an output of 20 dBm with an error of 0.5 dB
        // reads 624. The margin is one count plus four sigma, as 4 * 32 = 128; noise of 0.02 dB
        // adds 2.56 counts.
        EXPECT_NEAR(report, std::trunc(32.0 * (output - TdDetectorErrorDb(truth, c.paMode))),
                    1.0 + 128.0 * c.noiseDb)
            << c.name;
        // A detector compensation found from the instrument's reading is the coupler's error,
        // whatever the cable.
        EXPECT_NEAR((std::trunc(32.0 * measured) - report) / 32.0,
                    TdDetectorErrorDb(truth, c.paMode), 0.07 + 8.0 * c.noiseDb)
            << c.name;
    }

    quorsim::FailureSpec spec;
    spec.function = "ZEB_CAL_get_pdmeasurement_r";
    spec.result = 6;
    quorsim::failures::Inject(spec);
    // Starts at 99 so that the 0 checked below shows that the failing call clears its output.
    short report = 99;
    EXPECT_EQ(platform::ZEB_CAL_get_pdmeasurement_r(0, 2000, &report), 6);
    EXPECT_EQ(report, 0);
    ASSERT_EQ(platform::ZEB_CAL_stop_r(0, 1000), 0);
    EXPECT_EQ(TdDetector(0), -32768) << "the stop ends the transmission";
}

struct RxCase {
    const char* name;
    TdLink link;
    double cellDbm;
    int mode;
};

TEST_F(TdscdmaBenchTest, RssiFollowsTheGeneratorTheTrueLossAndTheMode) {
    const RxCase cases[] = {
        {"high mode", {1.5, 1.5, 2.0, 2.0}, -85.0, 0},
        {"middle mode, lossy compensated cable", {1.5, 1.5, 9.0, 9.0}, -65.0, 1},
        {"low mode, uncompensated loss", {1.5, 1.5, 5.0, 2.0}, -45.0, 2},
    };
    for (const RxCase& c : cases) {
        quorsim::ResetBench();
        WireTdDut(0, c.link);
        SetTdCell(c.cellDbm);
        // The instrument raises its output by the configured loss and the cable takes the true
        // one. In the uncompensated case a cell of -45 dBm arrives at -45 - 5 + 2 = -48 dBm.
        const double antenna = c.cellDbm - c.link.trueRxDb + c.link.configuredRxDb;
        const double level = ExpectedTdRxLevel(quorsim::truth::Of(0), antenna, c.mode);
        short rssi = 0;
        unsigned short power = 0;
        unsigned char gain = 0;
        // The 1 after the requested gain of 40 turns on tracking, so the gain comes back as the
        // AGC set it: a level of -80 dBm gives -30 + 80 = 50. The second call passes 0 and gets
        // its 40 back.
        ASSERT_EQ(
            platform::ZEB_CAL_agc_ex_r(0, 3000, kUarfcn, 0, static_cast<unsigned char>(c.mode), 40,
                                       1, &rssi, &power, &gain),
            0);
        // This call reports in 1/8 dBm, while ZEB_CAL_agc_r below reports whole dBm in a signed
        // char.
        EXPECT_EQ(rssi, std::lround(8.0 * level)) << c.name;
        EXPECT_EQ(gain, std::lround(-30.0 - level)) << c.name << ": the AGC's gain";
        signed char coarse = 0;
        ASSERT_EQ(platform::ZEB_CAL_agc_r(0, 3000, kUarfcn, 0, static_cast<unsigned char>(c.mode),
                                          40, 0, &coarse, &power, &gain),
                  0);
        EXPECT_EQ(coarse, std::lround(level)) << c.name;
        EXPECT_EQ(gain, 40) << c.name << ": without tracking the gain asked for";
    }
}

struct PathLossCase {
    const char* name;
    TdLink link;
    double noiseDb;
    int mode;
};

TEST_F(TdscdmaBenchTest, WrittenPathLossTableMakesTheReportFollowTheAntennaLevel) {
    const PathLossCase cases[] = {
        {"high mode", {1.5, 1.5, 2.0, 2.0}, 0.0, 0},
        {"low mode, lossy compensated cable", {1.5, 1.5, 9.0, 9.0}, 0.0, 2},
        {"middle mode, noise on", {1.5, 1.5, 2.0, 2.0}, 0.02, 1},
    };
    for (const PathLossCase& c : cases) {
        quorsim::ResetBench();
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        WireTdDut(0, c.link);
        const double cellDbm = -70.0;
        SetTdCell(cellDbm);
        const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        const double antenna = cellDbm - c.link.trueRxDb + c.link.configuredRxDb;
        // The phone's own loss in the mode, as a calibration would find it, in 1/8 dB.
        const auto trueLoss = static_cast<std::int16_t>(
            std::lround(8.0 * (antenna - ExpectedTdRxLevel(truth, antenna, c.mode))));
        // Half of a 1/8 dB step for rounding plus four sigma of noise: 0.0625 + 4 * 0.02 = 0.1425
        // dB in the noisy case.
        const double tolerance = 0.0625 + 4.0 * c.noiseDb;
        EXPECT_NEAR(TdRssiEighths(c.mode) / 8.0, ExpectedTdRxLevel(truth, antenna, c.mode),
                    tolerance)
            << c.name << ": without a table the raw level";

        TdscdmaPathLossWriteRequest table{};
        table.band = kNvBand;
        table.nvramVersion = 1;
        table.subbandMaxUarfcn[0] = 10060;  // below the channel
        table.subbandMaxUarfcn[1] = 10100;  // holds it
        // The 400 here, 50 dB, and the 240 in the next mode, 30 dB, are decoys: a lookup that
        // takes the wrong sub-band or mode misses the expected level by far.
        table.loss[c.mode][0] = 400;
        table.loss[c.mode][1] = trueLoss;
        table.loss[(c.mode + 1) % 3][1] = 240;
        TdscdmaPathLossWriteConfirm confirm{};
        ASSERT_EQ(platform::ZEB_Quor_NVRAM_Pathloss_Write_r(0, 3000, &table, &confirm), 0);
        EXPECT_EQ(confirm.band, kNvBand);
        EXPECT_EQ(confirm.resultCode, 30);
        EXPECT_NEAR(TdRssiEighths(c.mode) / 8.0, antenna, tolerance)
            << c.name << ": the table takes the phone's own loss out";
        EXPECT_NEAR(TdRssiEighths(c.mode) / 8.0,
                    ExpectedTdRxLevel(truth, antenna, c.mode) + trueLoss / 8.0, tolerance)
            << c.name;

        // Past every listed sub-band nothing is applied.
        table.subbandMaxUarfcn[1] = 10080;
        // The listed limits, 10060 and 10080, now both lie below channel 10087. The report going
        // back to the raw level also shows that a new write replaces the stored table.
        ASSERT_EQ(platform::ZEB_Quor_NVRAM_Pathloss_Write_r(0, 3000, &table, &confirm), 0);
        EXPECT_NEAR(TdRssiEighths(c.mode) / 8.0, ExpectedTdRxLevel(truth, antenna, c.mode),
                    tolerance)
            << c.name;
    }
}

TEST_F(TdscdmaBenchTest, PathLossWriteRefusedOrFailedLeavesTheStoredTable) {
    WireTdDut(0);
    SetTdCell(-70.0);
    TdscdmaPathLossWriteRequest table{};
    table.band = kNvBand;
    table.subbandMaxUarfcn[0] = 10100;
    table.loss[0][0] = 80;
    TdscdmaPathLossWriteConfirm confirm{};
    ASSERT_EQ(platform::ZEB_Quor_NVRAM_Pathloss_Write_r(0, 3000, &table, &confirm), 0);
    // The baseline already contains the 10 dB of the accepted table, 80 eighths.
    const short stored = TdRssiEighths(0);

    TdscdmaPathLossWriteRequest other = table;
    // A loss of 160 instead of 80 would move the report by 80 counts, so a refused write that took
    // effect could not go unnoticed.
    other.loss[0][0] = 160;
    other.band = 5;
    EXPECT_NE(platform::ZEB_Quor_NVRAM_Pathloss_Write_r(0, 3000, &other, &confirm), 0)
        << "no NV band 5";
    other.band = kNvBand;
    quorsim::FailureSpec spec;
    spec.function = "ZEB_Quor_NVRAM_Pathloss_Write_r";
    spec.result = 6;
    // The injected result meets the next call of this function and is then used up: the write for
    // band 0 further down succeeds without clearing it.
    quorsim::failures::Inject(spec);
    EXPECT_EQ(platform::ZEB_Quor_NVRAM_Pathloss_Write_r(0, 3000, &other, &confirm), 6);
    EXPECT_EQ(confirm.resultCode, 0);
    EXPECT_EQ(TdRssiEighths(0), stored);
    // Another band's table leaves this band's reports alone.
    other.band = 0;
    ASSERT_EQ(platform::ZEB_Quor_NVRAM_Pathloss_Write_r(0, 3000, &other, &confirm), 0);
    EXPECT_EQ(TdRssiEighths(0), stored);
}

// Starts the AFC carrier and fetches its frequency error in Hz, NaN if either call fails. A CAP ID
// of 0 keeps the one in force; another value puts itself in force and stays there after the call.
double TdFrequencyErrorHz(int handle, int afcDac, int capId) {
    if (platform::ZEB_CAL_afc_start_r(handle, 3000, kUarfcn, static_cast<unsigned short>(afcDac), 0,
                                      600, static_cast<unsigned short>(capId)) != 0) {
        return kNaN;
    }
    double error = kNaN;
    return platform::VANTIX_TDSCDMA_AFC_FetchResult_r(handle, &error) == 0 ? error : kNaN;
}

TEST_F(TdscdmaBenchTest, AfcCarrierFollowsTheSharedCrystalsDacAndCapId) {
    WireTdDut(0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const int capId = truth.crystal.defaultCapId;
    EXPECT_TRUE(std::isnan(TdFrequencyErrorHz(0, 4096, 0))) << "no AFC set-up";
    const TdscdmaAfcPreSetting setting{-60.0, 10, 3, kUarfcn};
    ASSERT_EQ(platform::VANTIX_TDSCDMA_AFC_PreSetting_r(0, &setting), 0);
    for (int dac : {3000, 4096, 5200}) {
        // Parts per billion times MHz, divided by 1000, gives Hz: 100 ppb at 2017.4 MHz is 201.74
        // Hz.
        EXPECT_NEAR(TdFrequencyErrorHz(0, dac, 0),
                    ExpectedErrorPpb(truth, dac, capId) * kCarrierMHz / 1000.0, 1e-6)
            << "DAC " << dac << " at the CAP ID in force";
    }
    EXPECT_NEAR(TdFrequencyErrorHz(0, 4096, capId + 6),
                ExpectedErrorPpb(truth, 4096, capId + 6) * kCarrierMHz / 1000.0, 1e-6);
    EXPECT_EQ(quorsim::phone::CapId(0), capId + 6) << "in force for every RAT";

    // One crystal: WCDMA's phone sees the CAP ID TD-SCDMA put in force.
    WireWcdmaDut(0);
    SendAfcDownlink(0);
    // The phone measures the downlink against its own crystal, so a crystal that runs high sees
    // the carrier low; hence the minus sign. No CAP ID is passed here: the value left by the
    // TD-SCDMA call has to apply.
    EXPECT_EQ(PhoneAfcHz(0, 4096).value_or(-1),
              std::lround(-ExpectedErrorPpb(truth, 4096, capId + 6) * kDownlinkMidMHz / 1000.0));
}

TEST_F(TdscdmaBenchTest, FaultModelsShowAgainstTheTruth) {
    const std::string path = ::testing::TempDir() + "tdscdma_profiles.ini";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path) << "[Phone 0]\nProfile = TdscdmaBadPa\n";
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(path, &error)) << error;
    WireTdDut(0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    ASSERT_TRUE(truth.faults.paSaturationDbm.has_value());
    // The bad PA can't reach 22 dBm, so the search can't land on its target; the checks below use
    // whichever DAC it returns.
    const int dac = SearchDac(0, 0, 22.0);
    EXPECT_LT(PowerAtDac(0, 0, dac), 20.1) << "the bad PA tops out at 20 dBm";
    EXPECT_NEAR(PowerAtDac(0, 0, dac), ExpectedTdTxDbm(truth, 0, dac), 1e-4);
    EXPECT_NEAR(TdDetector(0),
                std::trunc(32.0 * (ExpectedTdTxDbm(truth, 0, dac) - TdDetectorErrorDb(truth, 0))),
                1.0)
        << "the detector sees the compressed output";

    const TdscdmaAfcPreSetting setting{-60.0, 10, 3, kUarfcn};
    ASSERT_EQ(platform::VANTIX_TDSCDMA_AFC_PreSetting_r(0, &setting), 0);
    truth.faults.crystalOutOfRange = true;
    // `truth` is a local copy, so the changed fault takes effect only once it is set back.
    quorsim::truth::Set(0, truth);
    const double bottom = TdFrequencyErrorHz(0, 0, 0);
    const double top = TdFrequencyErrorHz(0, 8191, 0);
    // DAC 0 and DAC 8191 err to the same side, so the error doesn't cross zero between the two
    // ends.
    EXPECT_EQ(bottom > 0, top > 0) << "no DAC pulls the crystal to zero";

    quorsim::FailureSpec spec;
    spec.function = "ZEB_CAL_apc_start_r";
    spec.result = 6;
    quorsim::failures::Inject(spec);
    EXPECT_TRUE(std::isnan(PowerAtDac(0, 0, 700)));
    // Only the function name changes; the spec keeps its result of 6 for the next injection.
    spec.function = "ZEB_CAL_agc_ex_r";
    quorsim::failures::Inject(spec);
    short rssi = 77;
    unsigned short power = 0;
    unsigned char gain = 0;
    EXPECT_EQ(platform::ZEB_CAL_agc_ex_r(0, 3000, kUarfcn, 0, 0, 40, 1, &rssi, &power, &gain), 6);
    EXPECT_EQ(rssi, 0);
    EXPECT_NE(platform::ZEB_CAL_agc_ex_r(0, 3000, 100, 0, 0, 40, 1, &rssi, &power, &gain), 0)
        << "a UARFCN outside every band";
}

TEST_F(TdscdmaBenchTest, TheTdscdmaProfileDescribesItsBandsRecordsAndPorts) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(3, "Tdscdma"));
    unsigned short capability = 0;
    unsigned short bands = 0;
    ASSERT_EQ(platform::ZEB_CAL_get_capability_r(3, 1000, &capability, &bands), 0);
    // Five bits set, for five supported bands.
    EXPECT_EQ(bands, 0x1F);
    EXPECT_EQ(platform::VANTIX_TDSCDMA_GetRfPort_r(3, kNvBand, 1, 14), 2);
    for (const char* lid : {"NVRAM_EF_ZEB_TL1_CAP_DATA_LID", "NVRAM_EF_ZEB_TL1_TXDAC_BAND40_LID"}) {
        EXPECT_TRUE(quorsim::phone::NvramRecord(3, lid).has_value()) << lid;
    }
}

// The phone's report carries the temperature loss its path-loss record holds for the row its
// temperature falls in, the row taken through the temperature-ADC table it holds: a table
// written 30 degrees off applies another row's loss in the next reading. On a lossy compensated
// cable, quiet and with noise.
TEST_F(TdscdmaBenchTest, TheTemperatureRowOfTheWrittenTableChoosesTheRxTemperatureLoss) {
    constexpr const char kTadcLid[] = "NVRAM_EF_ZEB_TL1_TEMP_DAC_LID";
    constexpr int kMode = 1;
    constexpr std::int16_t kSubbandLossEighths = 20;  // 2.5 dB
    // Row r's loss: (12 r - 30) / 8 dB, each row its own.
    const auto rowLossDb = [](int row) { return (12.0 * row - 30.0) / 8.0; };
    const struct {
        const char* name;
        double noiseDb;
    } runs[] = {{"quiet", 0.0}, {"noise on", 0.03}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        quorsim::ResetBench();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "Tdscdma"));
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = run.noiseDb;
        quorsim::rf::SetNoise(sigma);
        const TdLink link{1.5, 1.5, 7.5, 7.5};
        WireTdDut(0, link);
        const double cellDbm = -70.0;
        SetTdCell(cellDbm);
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        // Self-heating is off so that the chamber's temperature alone decides the row.
        truth.thermal.selfHeatingC = 0.0;

        TdscdmaPathLossData record{};
        // Channel 10087 lies under this first limit, so the loss at index 0 is the one that
        // applies.
        record.threeModes.subbandMaxUarfcn[0] = 10121;
        record.threeModes.loss[kMode][0] = kSubbandLossEighths;
        for (int row = 0; row < 8; ++row) {
            // The losses are signed but the field is unsigned: row 0's -30 is stored as 65506 and
            // must be read back as a 16-bit signed value. In dB the rows run from -3.75 to 6.75.
            record.threeModes.temperatureLoss[kMode][row] =
                static_cast<std::uint16_t>(static_cast<std::int16_t>(12 * row - 30));
        }
        WritePathLossRecord(0, record);

        const double antenna = cellDbm - link.trueRxDb + link.configuredRxDb;
        // Half a reporting step plus four sigma, 0.1825 dB with noise on. The 1e-9 absorbs
        // floating-point error when the level falls exactly on a half step.
        const double tolerance = 0.0625 + 1e-9 + 4.0 * run.noiseDb;
        ForEachTemperatureRowCase(
            0, &truth, kTadcLid, 24, kTdTemperatureRowCases, [&](const TemperatureRowCase& c) {
                // Taken from the current truth, as the receiver's gain moves with the chamber too.
                // In row 2 the report should then be raw + 2.5 - 0.75 dB.
                const double raw = ExpectedTdRxLevel(quorsim::truth::Of(0), antenna, kMode);
                EXPECT_NEAR(TdRssiEighths(kMode) / 8.0,
                            raw + kSubbandLossEighths / 8.0 + rowLossDb(c.expected), tolerance);
            });
    }
}

// The phone's capability word says how many LNA modes it has: a written path-loss record is
// read in that layout, and so is the eight-mode write command's table.
TEST_F(TdscdmaBenchTest, PathLossRecordLoadsTheLayoutOfThePhonesModeCount) {
    struct Case {
        const char* name;
        std::uint16_t capability;
        int mode;
        double appliedDb;
    };
    // The words share 0x13; adding 0x100 gives four LNA modes and 0x200 gives eight. Each case
    // reads the last mode of its layout.
    const Case cases[] = {
        {"three modes", 0x13, 2, 10.0},
        {"four modes", 0x13 | 0x100, 3, 20.0},
        {"eight modes", 0x13 | 0x200, 7, 30.0},
    };
    for (const Case& c : cases) {
        quorsim::ResetBench();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "Tdscdma"));
        quorsim::capability::TdscdmaPhone phone;
        phone.bandSupport = 0x1F;
        phone.capability = c.capability;
        quorsim::capability::Describe(0, phone);
        WireTdDut(0);
        SetTdCell(-70.0);
        // Read before the record is written, so that the later difference leaves the table's loss
        // alone, without the receiver's own.
        const short raw = TdRssiEighths(c.mode);
        TdscdmaPathLossData record{};
        record.threeModes.subbandMaxUarfcn[0] = 10121;
        // Each layout gets its own loss in its last mode, 80, 160 or 240 eighths for 10, 20 or 30
        // dB, so a record read in the wrong layout gives the wrong difference.
        record.threeModes.loss[2][0] = 80;
        record.fourModes.subbandMaxUarfcn[0] = 10121;
        record.fourModes.loss[3][0] = 160;
        record.eightModes.subbandMaxUarfcn[0] = 10121;
        record.eightModes.loss[7][0] = 240;
        WritePathLossRecord(0, record);
        EXPECT_EQ(TdRssiEighths(c.mode) - raw, 8.0 * c.appliedDb) << c.name;
    }
    TdscdmaPathLoss8LevelWriteRequest eight{};
    eight.band = kNvBand;
    eight.nvramVersion = 2;
    eight.subbandMaxUarfcn[0] = 10121;
    eight.loss[7][0] = 8;
    TdscdmaPathLossWriteConfirm confirm{};
    // The phone is still the eight-mode one of the last case, with the record's 240 eighths
    // applied. The command's 8 replaces them, so the report drops by 232.
    const short withRecord = TdRssiEighths(7);
    ASSERT_EQ(platform::ZEB_Quor_NVRAM_Pathloss_8level_Write_r(0, 3000, &eight, &confirm), 0);
    EXPECT_EQ(TdRssiEighths(7) - withRecord, 8 - 240) << "the command's 1 dB replaces the 30";
    EXPECT_NE(TdRssiEighths(8), 0) << "no ninth mode";
}

// A phone measuring RSCP reports the downlink's P-CCPCH level on top, which the instrument's
// settings name; a deaf receiver answers its invalid marker in either unit; the support query
// answers from the phone's function list.
TEST_F(TdscdmaBenchTest, RscpInvalidMarkerAndSupportQuery) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "Tdscdma"));
    WireTdDut(0);
    SetTdCell(-70.0);
    EXPECT_EQ(platform::ZEB_CAL_QueryAPISupported_r(0, 3000, "ZEB_CAL_agc_ex_r"), 0);
    EXPECT_NE(platform::ZEB_CAL_QueryAPISupported_r(0, 3000, "ZEB_CAL_unknown_r"), 0);
    const short plain = TdRssiEighths(0);
    quorsim::capability::TdscdmaPhone phone;
    phone.bandSupport = 0x1F;
    // Adding 0x40 makes the phone report RSCP. `plain` was read before this, so the two readings
    // differ by the P-CCPCH level alone.
    phone.capability = 0x13 | 0x40;
    quorsim::capability::Describe(0, phone);
    quorsim::instrument::SetTdscdmaPccpchCalDb(0, -10);
    TdscdmaSpecificSettings settings{};
    ASSERT_EQ(platform::VANTIX_TDSCDMA_GET_SpecificSettings_r(0, &settings), 0);
    EXPECT_EQ(settings.pccpchCalDb, -10);
    // The level of -10 dB is -80 in the report's 1/8 dB.
    EXPECT_EQ(TdRssiEighths(0), plain - 80);

    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.faults.tdscdmaRxInvalid = true;
    quorsim::truth::Set(0, truth);
    EXPECT_EQ(TdRssiEighths(0), -1024);
    signed char coarse = 0;
    unsigned short power = 0;
    unsigned char gain = 0;
    // The call still returns 0 with a deaf receiver: the marker in the data, -128 in whole dBm, is
    // what tells that the reading is invalid.
    ASSERT_EQ(platform::ZEB_CAL_agc_r(0, 3000, kUarfcn, 0, 0, 40, 0, &coarse, &power, &gain), 0);
    EXPECT_EQ(coarse, -128);
}

}  // namespace
}  // namespace quorsim_test
