/*
 * Drives the simulated WiFi side of the bench and compares its readings with values computed from
 * the same truth. A Tx reading is the quantised packet power plus the truth's offset and the
 * stored compensation, less the true loss, plus the configured loss; reception passes through the
 * same pair of losses. Other tests cover the crystal series, registers, DNL and the knobs that
 * distort answers. The simulator keeps this state per handle, so order counts within a test: seed
 * or truth first, then losses, then the signal, then the measurement.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/wcn/wcn_test_support.h"

namespace quorsim_test {
namespace {

// Allows for floating-point rounding only. It holds because the fixture's bench has no noise;
// tests that call SetNoise use wider bounds.
constexpr double kExact = 1e-9;

// Channel and frequency are given separately because they act separately: the channel enters the
// ripple of the expected offset, while the frequency is what the instrument must be tuned to.
// Fields not set here keep the defaults of WifiTx.
wcn::WifiTx RvxTx(int type, int channel, int antenna, double frequencyMHz, double targetDbm) {
    wcn::WifiTx tx;
    tx.channelType = type;
    tx.channel = channel;
    tx.antenna = antenna;
    tx.frequencyMHz = frequencyMHz;
    tx.targetDbm = targetDbm;
    return tx;
}

TEST_F(WcnBenchTest, PhonesOfDifferentSeedsDrawDifferentConnectivityTruths) {
    quorsim::truth::SetSeed(0, 11);
    quorsim::truth::SetSeed(1, 12);
    // Taken by value, so the later SetSeed calls leave these two to compare against.
    const wcn::Truth first = wcn::TruthOf(0);
    const wcn::Truth second = wcn::TruthOf(1);
    EXPECT_NE(first.wifi.txOffsetDb[0][0], second.wifi.txOffsetDb[0][0]);
    EXPECT_NE(first.wifi.c0Ppm, second.wifi.c0Ppm);
    EXPECT_NE(first.bt.zeroStep, second.bt.zeroStep);
    EXPECT_NE(first.gps.noiseFigureDb, second.gps.noiseFigureDb);
    // The same seed gives the same phone, also when the phone was seen before the seed.
    EXPECT_NE(wcn::TruthOf(2).wifi.txOffsetDb[1][1], first.wifi.txOffsetDb[1][1]);
    quorsim::truth::SetSeed(2, 11);
    EXPECT_EQ(wcn::TruthOf(2).wifi.txOffsetDb[1][1], first.wifi.txOffsetDb[1][1]);
    // A truth set by hand stays through a new seed.
    wcn::Truth pinned = first;
    pinned.gps.clockDrift = 3.5;
    wcn::SetTruth(2, pinned);
    quorsim::truth::SetSeed(2, 12);
    EXPECT_EQ(wcn::TruthOf(2).gps.clockDrift, 3.5);
}

// The instrument reads the RVX phone's output through the link: true loss against the
// configured compensation, for each channel type and antenna.
TEST_F(WcnBenchTest, RvxTxPowerFollowsTheTruthThroughALossyCompensatedLink) {
    struct Case {
        int type;
        int channel;
        int antenna;
        double frequencyMHz;
        double targetDbm;
        double trueLossDb;
        double configuredLossDb;
    };
    const Case cases[] = {
        {0, 1, 0, 2412.0, 16.3, 0.0, 0.0},
        {0, 13, 1, 2472.0, 15.0, 2.5, 2.5},
        {1, 36, 0, 5180.0, 14.75, 3.1, 2.6},
        {2, 37, 1, 6135.0, 12.0, 4.0, 0.0},
    };
    for (int handle = 0; handle < 2; ++handle) {
        quorsim::truth::SetSeed(handle, 40 + handle);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "handle " << handle << " channel " << c.channel);
            // Channel types 0, 1 and 2 use groups 0, 2 and 4 here. The true loss belongs to a port
            // and the configured loss to a group and antenna, so SetPort must join the two before
            // the reading can show both.
            const int group = c.type * 2;
            wcn::SetPort(group, c.antenna, 0, 3 + c.antenna);
            quorsim::rf::SetTrueLoss(handle, 3 + c.antenna, 0, {{0, c.trueLossDb}});
            wcn::SetCableLoss(handle, group, c.antenna, 0, c.configuredLossDb);
            ASSERT_TRUE(wcn::ConfigureCableLoss(handle, group, c.antenna, 0));
            wcn::StartWifiTx(handle,
                             RvxTx(c.type, c.channel, c.antenna, c.frequencyMHz, c.targetDbm));
            const auto reading = wcn::MeasureWifi(handle, c.frequencyMHz, group, c.antenna, 1);
            ASSERT_TRUE(reading.has_value());
            const wcn::WifiTruth truth = wcn::TruthOf(handle).wifi;
            // The target is rounded down to half a dB: 14.75 gives floor(29.5) / 2 = 14.5. In that
            // case the true loss of 3.1 against a configured 2.6 also makes the reading 0.5 dB
            // low.
            const double expected = std::floor(2.0 * c.targetDbm) / 2.0 +
                                    ExpectedWifiOffsetDb(truth, c.type, c.channel, c.antenna) -
                                    c.trueLossDb + c.configuredLossDb;
            EXPECT_NEAR(reading->powerDbm, expected, kExact);
            EXPECT_NEAR(reading->frequencyErrorPpm, truth.c0Ppm, kExact);
            EXPECT_EQ(reading->evmDb, truth.evmDb);
            EXPECT_EQ(reading->semByte, truth.semByte);
        }
    }
}

TEST_F(WcnBenchTest, AWrittenCompensationMovesTheNextReadingByExactlyItsValue) {
    wcn::StartWifiTx(0, RvxTx(1, 100, 0, 5500.0, 13.0));
    const double before = wcn::MeasureWifi(0, 5500.0, 2, 0, 1)->powerDbm;
    // Compensations count in 1/256 dB, so -300 is about -1.17 dB and 512 is 2 dB. A new value
    // replaces the last one, hence the comparison with the first reading each time. The
    // transmission is not restarted: the store acts on the running signal.
    for (int compensation : {-300, 77, 512}) {
        wcn::StoreCompensation(0, 1, 100, 0, compensation);
        EXPECT_NEAR(wcn::MeasureWifi(0, 5500.0, 2, 0, 1)->powerDbm - before, compensation / 256.0,
                    kExact);
    }
    // Another antenna and another band keep their own store.
    wcn::StoreCompensation(0, 1, 100, 1, 999);
    wcn::StoreCompensation(0, 0, 100, 0, 999);
    EXPECT_NEAR(wcn::MeasureWifi(0, 5500.0, 2, 0, 1)->powerDbm - before, 512 / 256.0, kExact);
    wcn::ClearCompensations(0);
    EXPECT_NEAR(wcn::MeasureWifi(0, 5500.0, 2, 0, 1)->powerDbm, before, kExact);
}

TEST_F(WcnBenchTest, TheFirmwareInterpolatesBetweenStoredChannels) {
    wcn::StoreCompensation(0, 1, 36, 0, -256);
    wcn::StoreCompensation(0, 1, 64, 0, 256);
    struct Case {
        int channel;
        int expected;
    };
    // Between channels 36 and 64 the value is linear: channel 43 gives -256 + 512 * 7 / 28 = -128.
    // Outside them the nearest stored value holds, without extrapolation, so 20 takes that of 36
    // and 165 that of 64.
    for (const Case& c :
         {Case{36, -256}, Case{50, 0}, Case{43, -128}, Case{20, -256}, Case{165, 256}}) {
        EXPECT_EQ(wcn::InterpolatedCompensation(0, 1, c.channel, 0), c.expected)
            << "channel " << c.channel;
    }
    EXPECT_EQ(wcn::InterpolatedCompensation(0, 1, 50, 1), 0);  // nothing stored for that antenna
    // Only what the interpolation stored is applied.
    EXPECT_EQ(wcn::AppliedCompensation(0, 1, 43, 0), 0);
    // InterpolatedCompensation only computes; the commit stores the results for the channels
    // listed, and from then on AppliedCompensation returns them.
    wcn::CommitInterpolation(0, 1, {43, 165});
    EXPECT_EQ(wcn::AppliedCompensation(0, 1, 43, 0), -128);
    EXPECT_EQ(wcn::AppliedCompensation(0, 1, 165, 0), 256);
    EXPECT_EQ(wcn::AppliedCompensation(0, 1, 43, 1), 0);
}

// The older set's FEM byte: the byte FEM_true + 2e brings the output back to the packet power.
TEST_F(WcnBenchTest, OlderSetOutputFollowsTheFemByteAtOnce) {
    wcn::Truth truth = wcn::TruthOf(0);
    truth.wifi.commandSet = wcn::WifiCommandSet::kOlder;
    // Without ripple the expected output depends on the packet power, the offset and the FEM byte
    // alone.
    truth.wifi.rippleDb = 0.0;
    truth.wifi.txOffsetDb[0][0] = 1.5;
    truth.wifi.femTrue = {{29, 35}};
    truth.wifi.femNvInitial = {{32, 32}};
    wcn::SetTruth(0, truth);
    wcn::WifiTx tx = RvxTx(0, 6, 0, 2437.0, 0.0);
    // Given in half dB: 36 is 18 dBm. The older set takes its power from here, not from the target
    // of 0.0 passed above.
    tx.packetPowerHalfDb = 36;
    wcn::StartWifiTx(0, tx);
    // A FEM byte above the true one lowers the output by half a dB per count: 32 against 29 takes
    // away 1.5 dB.
    EXPECT_NEAR(*wcn::WifiOutputDbm(0), 18.0 - (32 - 29) / 2.0 + 1.5, kExact);
    ASSERT_TRUE(wcn::WriteFemNv(0, wcn::kFemNvAddress24G, 29 + 3));
    EXPECT_NEAR(*wcn::WifiOutputDbm(0), 18.0, kExact);
    EXPECT_EQ(wcn::ReadFemNv(0, wcn::kFemNvAddress24G), 32);
    EXPECT_EQ(wcn::ReadFemNv(0, wcn::kFemNvAddress5G), 32);
    // Refused are an address that holds no FEM byte and a value that does not fit in one, 256
    // being one too many.
    EXPECT_FALSE(wcn::WriteFemNv(0, 733, 1));
    EXPECT_FALSE(wcn::WriteFemNv(0, wcn::kFemNvAddress5G, 256));
}

TEST_F(WcnBenchTest, NothingIsMeasuredOffTheTransmittedFrequencyOrAfterTheStop) {
    wcn::StartWifiTx(0, RvxTx(0, 1, 0, 2412.0, 10.0));
    // Off frequency the result is an empty optional, not a low reading, so callers must test it
    // before use.
    EXPECT_FALSE(wcn::MeasureWifi(0, 2437.0, 0, 0, 1).has_value());
    wcn::StopWifiTx(0);
    EXPECT_FALSE(wcn::MeasureWifi(0, 2412.0, 0, 0, 1).has_value());
}

TEST_F(WcnBenchTest, TxMeasurementKnobs) {
    wcn::StartWifiTx(0, RvxTx(0, 1, 0, 2412.0, 10.0));
    const double clean = wcn::MeasureWifi(0, 2412.0, 0, 0, 1)->powerDbm;
    wcn::Knobs knobs;
    // The knob is a count of measurements: the first two read 5 dB high and the third is normal
    // again.
    knobs.wifiTxHighFirst = 2;
    wcn::SetKnobs(0, knobs);
    EXPECT_NEAR(wcn::MeasureWifi(0, 2412.0, 0, 0, 1)->powerDbm, clean + 5.0, kExact);
    EXPECT_NEAR(wcn::MeasureWifi(0, 2412.0, 0, 0, 1)->powerDbm, clean + 5.0, kExact);
    EXPECT_NEAR(wcn::MeasureWifi(0, 2412.0, 0, 0, 1)->powerDbm, clean, kExact);
    knobs = wcn::Knobs{};
    knobs.wifiMeasureNan = 1;
    knobs.wifiNoSignalMarker = 1;
    wcn::SetKnobs(0, knobs);
    EXPECT_TRUE(std::isnan(wcn::MeasureWifi(0, 2412.0, 0, 0, 1)->powerDbm));
    // Nothing is transmitted at 5180 MHz. With the marker knob the answer is a reading of -9999.0
    // instead of an empty optional, and it takes precedence over the NaN knob, which is still set.
    EXPECT_EQ(wcn::MeasureWifi(0, 5180.0, 0, 0, 1)->powerDbm, -9999.0);
}

TEST_F(WcnBenchTest, TxNoiseAveragesDownAroundTheTruth) {
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.5;
    quorsim::rf::SetNoise(sigma);
    wcn::StartWifiTx(0, RvxTx(0, 11, 1, 2462.0, 10.0));
    const double truth = 10.0 + ExpectedWifiOffsetDb(wcn::TruthOf(0).wifi, 0, 11, 1);
    double spread = 0.0;
    for (int i = 0; i < 20; ++i) {
        spread =
            std::max(spread, std::fabs(wcn::MeasureWifi(0, 2462.0, 0, 1, 1)->powerDbm - truth));
    }
    EXPECT_GT(spread, 0.05);  // single readings are noisy
    // The last argument is the number of averages. With 4000 of them a sigma of 0.5 dB shrinks to
    // about 0.008 dB, well inside the bound of 0.05.
    EXPECT_NEAR(wcn::MeasureWifi(0, 2462.0, 0, 1, 4000)->powerDbm, truth, 0.05);
}

// PER and RSSI follow the level at the antenna: generator level - true loss + configured loss.
TEST_F(WcnBenchTest, RxFramesAndRssiFollowTheLevelThroughTheLink) {
    quorsim::truth::SetSeed(0, 5);
    const wcn::WifiTruth truth = wcn::TruthOf(0).wifi;
    wcn::SetPort(0, 1, 1, 6);
    quorsim::rf::SetTrueLoss(0, 6, 1, {{0, 3.0}});
    wcn::SetCableLoss(0, 0, 1, 1, 2.0);
    ASSERT_TRUE(wcn::ConfigureCableLoss(0, 0, 1, 1));
    const double s = truth.sensitivityDbm[static_cast<int>(wcn::WifiRate::kMcs7)];
    struct Case {
        double levelAtPhone;
        int frames;
    };
    // All frames arrive down to the sensitivity s, then the count falls linearly to none at 5 dB
    // below it: 2.5 dB below leaves half, 4 dB below leaves a fifth.
    for (const Case& c : {Case{s + 1.0, 1000}, Case{s, 1000}, Case{s - 2.5, 500},
                          Case{s - 4.0, 200}, Case{s - 5.0, 0}, Case{s - 20.0, 0}}) {
        // Solves the link for the generator: 3.0 dB are lost and 2.0 dB are made up by the
        // configured loss, so it must play 1 dB above the wanted level.
        const double generator = c.levelAtPhone + 3.0 - 2.0;
        EXPECT_EQ(wcn::PlayWifiFrames(0, generator, 2412.0, 0, 1, wcn::WifiRate::kMcs7, 1000),
                  c.frames)
            << "level " << c.levelAtPhone;
        EXPECT_EQ(wcn::WifiRssiAtGenerator(0, generator, 2412.0, 0, 1),
                  std::lround(c.levelAtPhone + truth.rssiGainDb[1]));
    }
    // A slower rate hears further down.
    EXPECT_EQ(wcn::PlayWifiFrames(0, s + 1.0, 2412.0, 0, 1, wcn::WifiRate::k1M, 100), 100);
}

// The co-TMS series: the caller measures the tone at each heater step; the phone's own fit
// must find the crystal's C0/C1 truth.
TEST_F(WcnBenchTest, CoTmsFitFindsTheCrystalTruthFromNoisyToneReadings) {
    for (int handle = 0; handle < 2; ++handle) {
        SCOPED_TRACE(handle);
        quorsim::truth::SetSeed(handle, 70 + handle);
        quorsim::NoiseSigma sigma;
        sigma.frequencyHz = 20.0;  // 0.008 ppm at 2407 MHz
        quorsim::rf::SetNoise(sigma);
        wcn::OpenCoTms(handle, 12, 3.0);
        // The tone must be on before the loop, since MeasureTonePpm returns nothing without it.
        wcn::SetWifiTone(handle, true);
        wcn::CoTmsStep step;
        int samples = 0;
        do {
            const auto ppm = wcn::MeasureTonePpm(handle, 64);
            ASSERT_TRUE(ppm.has_value());
            // Takes the reading for the present temperature and then moves the heater on, so the
            // tone has to be measured afresh before each call. The first sample is at 25 degrees,
            // the twelfth at 25 + 3 * 11 = 58.
            step = wcn::CoTmsNext(handle, *ppm);
            // Ends the test if the phone keeps asking for samples, which would otherwise loop for
            // ever.
            ASSERT_LT(++samples, 20);
        } while (step.nextAction == 1);
        EXPECT_EQ(samples, 12);
        const auto fit = wcn::CloseCoTms(handle);
        ASSERT_TRUE(fit.has_value());
        const wcn::WifiTruth truth = wcn::TruthOf(handle).wifi;
        EXPECT_EQ(fit->status, 0);
        // Averaging 64 readings brings the noise of 0.008 ppm down to about 0.001 ppm per sample,
        // so 0.01 leaves ample room.
        EXPECT_NEAR(fit->c0Ppm, truth.c0Ppm, 0.01);
        EXPECT_NEAR(fit->c1PpmPerC, truth.c1PpmPerC, 0.01);
        ASSERT_EQ(fit->samples.size(), 12u);
        EXPECT_EQ(fit->samples[11].first, 25.0 + 3.0 * 11);
        EXPECT_EQ(wcn::HeaterTemperatureC(handle), 25.0);
    }
}

TEST_F(WcnBenchTest, CoTmsKnobs) {
    // Feeds errors of 0, 0.1, 0.2 and so on, and returns how often the phone asked for another
    // sample. The call that ends the series is not counted, and the series is left open for
    // CloseCoTms.
    auto run = [](int points) {
        wcn::OpenCoTms(0, points, 2.0);
        int samples = 0;
        while (wcn::CoTmsNext(0, 0.1 * samples).nextAction == 1 && samples < 30) {
            ++samples;
        }
        return samples;
    };
    wcn::Knobs knobs;
    knobs.coTmsEndless = 1;
    wcn::SetKnobs(0, knobs);
    EXPECT_EQ(run(4), 30);  // never stops asking; only the caller's bound ends it
    knobs = wcn::Knobs{};
    knobs.coTmsStatus = 7;
    knobs.coTmsZeroC0 = 1;
    wcn::SetKnobs(0, knobs);
    run(4);
    const auto fit = wcn::CloseCoTms(0);
    ASSERT_TRUE(fit.has_value());
    EXPECT_EQ(fit->status, 7);
    // The knob clears C0 alone; the slope is still the one fitted from the samples.
    EXPECT_EQ(fit->c0Ppm, 0.0);
    EXPECT_NEAR(fit->c1PpmPerC, 0.1 / 2.0, 1e-9);  // the fed errors rise 0.1 per 2 degrees
    knobs = wcn::Knobs{};
    knobs.coTmsNoConfirm = 1;
    wcn::SetKnobs(0, knobs);
    run(4);
    EXPECT_FALSE(wcn::CloseCoTms(0).has_value());
    EXPECT_FALSE(wcn::CloseCoTms(0).has_value());  // nor without a series
}

TEST_F(WcnBenchTest, CrystalTrimWordsMoveTheErrorByTheirSlopes) {
    const wcn::WifiTruth truth = wcn::TruthOf(0).wifi;
    EXPECT_NEAR(wcn::CrystalErrorPpm(0), truth.c0Ppm, kExact);
    // Raising a trim word lowers the error and lowering it raises the error, so 5 steps up
    // subtract and the 4 steps down further on add.
    wcn::SetCrystalTrim(0, truth.c1Factory + 5, truth.c2Factory);
    EXPECT_NEAR(wcn::CrystalErrorPpm(0), truth.c0Ppm - 5 * truth.c1PpmPerStep, kExact);
    wcn::SetCrystalTrim(0, truth.c1Factory, truth.c2Factory - 4);
    EXPECT_NEAR(wcn::CrystalErrorPpm(0), truth.c0Ppm + 4 * truth.c2PpmPerStep, kExact);
    // C0 is the error at 25 degrees, so 45 degrees adds 20 times the slope on top of the trim that
    // is still in place.
    wcn::SetHeaterTemperatureC(0, 45.0);
    EXPECT_NEAR(wcn::CrystalErrorPpm(0),
                truth.c0Ppm + 4 * truth.c2PpmPerStep + 20.0 * truth.c1PpmPerC, kExact);
    // The single-tone analyser sees nothing until the tone is on.
    EXPECT_FALSE(wcn::MeasureTonePpm(0, 1).has_value());
}

TEST_F(WcnBenchTest, RegisterWritesShowOnReReadAndEachPhoneHasItsOwnFile) {
    quorsim::truth::SetSeed(0, 1);
    quorsim::truth::SetSeed(1, 2);
    const std::uint32_t mac = wcn::MacRegister(0, 0x80020000);
    EXPECT_NE(mac, wcn::MacRegister(1, 0x80020000));
    EXPECT_NE(mac, wcn::MacRegister(0, 0x80020004));
    wcn::WriteMacRegister(0, 0x80020000, 0x12345678);
    EXPECT_EQ(wcn::MacRegister(0, 0x80020000), 0x12345678u);
    // The second argument selects a separate set of RF registers: the same address under 0 and 0xF
    // holds different values, and a write to one leaves the other alone.
    EXPECT_NE(wcn::RfRegister(0, 0, 0x10), wcn::RfRegister(0, 0xF, 0x10));
    wcn::WriteRfRegister(0, 0xF, 0x10, 0xABCD);
    EXPECT_EQ(wcn::RfRegister(0, 0xF, 0x10), 0xABCDu);
    EXPECT_NE(wcn::RfRegister(0, 0, 0x10), 0xABCDu);
    EXPECT_NE(wcn::EfuseWord(0, 2, 31, 3), wcn::EfuseWord(1, 2, 31, 3));
    // Group 3, one past the groups 0 to 2 that the eFuse tests select, reads as 0.
    EXPECT_EQ(wcn::EfuseWord(0, 3, 0, 0), 0u);
}

TEST_F(WcnBenchTest, DnlRecordsTheChannelsCalibratedBetweenStartAndEnd) {
    EXPECT_FALSE(wcn::CalibrateDnl(0, 7));
    wcn::StartDnl(0);
    for (int channel : {7, 192, 48}) {
        EXPECT_TRUE(wcn::CalibrateDnl(0, channel));
    }
    // The channels come back in the order of calibration, not sorted. Ending also closes the
    // session, so the next calibration is refused as it was before the start.
    EXPECT_EQ(wcn::EndDnl(0), (std::vector<int>{7, 192, 48}));
    EXPECT_FALSE(wcn::CalibrateDnl(0, 52));
}

// The generator's signal plays on: a receiver started after it hears it through the Rx link
// (true loss against the configured one) until the generator stops.
TEST_F(WcnBenchTest, AReceiverStartedAfterTheSignalHearsItUntilItStops) {
    quorsim::rf::SetTrueLoss(0, 1, 1, {{0, 6.0}});
    wcn::SetCableLoss(0, 0, 0, 1, 5.0);
    ASSERT_TRUE(wcn::ConfigureCableLoss(0, 0, 0, 1));
    wcn::PlayWifiSignalToReceiver(0, -55.0, 2437.0);
    wcn::StartWifiRx(0, 2437.0);
    // The level at the antenna is -55 - 6 + 5 = -56 dBm, to which the phone adds its RSSI gain.
    EXPECT_EQ(wcn::WifiReceiverRssi(0, 0),
              std::optional<int>(-55 - 6 + 5 + wcn::TruthOf(0).wifi.rssiGainDb[0]));
    wcn::StartWifiRx(0, 2412.0);  // elsewhere: nothing heard
    EXPECT_EQ(wcn::WifiReceiverRssi(0, 0), std::nullopt);
    wcn::StopWifiSignal(0);
    // Tuned back to the signal's frequency, so that silence now can only come from the stopped
    // generator and not from the tuning.
    wcn::StartWifiRx(0, 2437.0);
    EXPECT_EQ(wcn::WifiReceiverRssi(0, 0), std::nullopt);
}

}  // namespace
}  // namespace quorsim_test
