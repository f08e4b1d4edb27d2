// The legacy C2K bench as a calibration item meets it, with no item in between: the PA gain
// searched through the cable loss for the wanted power, and the frequency error of the tone
// against the DAC and CAP ID of the one crystal, each changed only where marked valid.

#include <vector>

#include "sim/wcdma_test_support.h"

namespace quorsim_test {
namespace {

using C2kBenchTest = BenchTest;

constexpr unsigned int kBandClass = 0;
// The channel goes to the phone and kCarrierMHz into the expected values, so the two change
// together: 825 + 0.030 * 384 = 836.52.
constexpr unsigned int kChannel = 384;  // 836.52 MHz
constexpr double kCarrierMHz = 836.52;
constexpr int kC2kTxPort = 10;
constexpr double kWantedDbm = 23.0;

// Leaves the phone transmitting CDMA on kChannel, so a test that wants a tone or silence switches
// that off itself. The true loss acts on the signal and the configured loss is what the instrument
// adds back, so equal values cancel out of a reading. A failed ASSERT leaves only this helper; the
// calling test runs on.
void WireC2kDut(int handle, double trueTxDb, double configuredTxDb) {
    namespace ports = quorsim::ports;
    ASSERT_EQ(ConnectInstrument(handle), 0);
    ports::SetBandCarkit(SimRat::kC2k, kBandClass, 0, 1);
    ports::SetPort(SimRat::kC2k, kBandClass, 1, 0, kC2kTxPort);
    // The port and loss tables are filled before the instrument calls below that select the port
    // and configure the cable loss.
    ports::SetBandLoss(SimRat::kC2k, kBandClass, 0, 1, {{8000, configuredTxDb}});
    quorsim::rf::SetTrueLoss(handle, kC2kTxPort, 0, {{8000, trueTxDb}});
    ASSERT_EQ(platform::VANTIX_C2K_SwitchRfPort_r(handle, 0, kC2kTxPort), 0);
    ASSERT_EQ(platform::VANTIX_C2K_ConfigCableLoss_r(handle, kBandClass, 0), 0);
    const C2kApcPreSetting apc{{3000.0, 616.7, 0.0}, 0};
    ASSERT_EQ(platform::VANTIX_C2K_APC_PreSetting_r(handle, &apc), 0);
    ASSERT_EQ(platform::VANTIX_C2K_APC_ChangeBand_r(handle, kBandClass), 0);
    ASSERT_EQ(platform::QUOR_C2K_TransmitterCtrl_r(handle, 5000, 1, 1, kBandClass, kChannel), 0);
    ASSERT_EQ(platform::QUOR_C2K_TxCdma_r(handle, 5000, 1, 1), 0);
}

// The output for a PA gain sent in 1/32 dB: the Tx AGC set-up, the measurement.
double PowerAtGain(int handle, int paMode, int gainCode) {
    // The wanted power stays fixed while the gain varies, so a higher code means less output: code
    // 640 is 20 dB and asks for 23 - 20 = 3 dBm ahead of the PA.
    C2kTxAgcConfigRequest request{};
    request.one = 1;
    request.controlMode = 2;
    request.paMode = static_cast<std::uint8_t>(paMode);
    request.wantedDbm = kWantedDbm;
    // Dividing by a double keeps the fraction of a dB: code 321 is 10.03125 dB.
    request.paGainDb = gainCode / 32.0;
    request.couplerLossDb = 25.0;
    double power = kNaN;
    // The || chain stops at the first call that fails, so a result is fetched only after a set-up
    // and a measurement that both succeeded. A failure comes back as NaN, which no EXPECT_NEAR
    // accepts.
    if (platform::QUOR_C2K_TxAgcConfig_r(handle, 5000, &request) != 0 ||
        platform::VANTIX_C2K_APC_Initiate_r(handle) != 0 ||
        platform::VANTIX_C2K_APC_FetchResult_r(handle, &power) != 0) {
        return kNaN;
    }
    return power;
}

// The output of the control header's power-target burst: W - G through the mode's true gain.
double ExpectedC2kTxDbm(const quorsim::PhoneTruth& truth, int paMode, double sentGainDb) {
    const quorsim::TxChainTruth chain = truth.tx.at({SimRat::kC2k, kBandClass});
    // The fault can only lower the limit: a fault value above the chain's own saturation changes
    // nothing.
    const double sat = truth.faults.paSaturationDbm
                           ? std::min(chain.saturationDbm, *truth.faults.paSaturationDbm)
                           : chain.saturationDbm;
    // If the true gain equals the gain sent, this is the wanted power; otherwise it is off by the
    // difference between the two. The gain search removes that difference.
    const double linear = kWantedDbm - sentGainDb + chain.paLevelGainDb[paMode];
    // A soft limit. Far below saturation it returns the linear value, far above it approaches sat,
    // and with linear equal to sat it gives sat less about 0.69 kneeDb (ln 2).
    const double compressed =
        sat - chain.kneeDb * std::log1p(std::exp((sat - linear) / chain.kneeDb));
    const double offset = kCarrierMHz - chain.centreMHz;
    const double temperature = truth.thermal.chamberC + truth.thermal.selfHeatingC;
    // Tilt, ripple and temperature are added after the compression, so the output can lie a little
    // above the saturation level. Tilt and ripple vanish at the chain's centre frequency, the
    // temperature term at 25 degrees.
    return compressed + chain.tiltDbPer100MHz * offset / 100.0 +
           chain.rippleDb *
               std::sin(2.0 * 3.14159265358979323846 * offset / chain.ripplePeriodMHz) +
           chain.tempCoeffDbPerC * (temperature - 25.0);
}

// trueTxDb is what the cable really loses and configuredTxDb what the instrument is told; noiseDb
// is the sigma of the power noise and also widens the test's tolerance.
struct TxLoopCase {
    const char* name;
    double trueTxDb;
    double configuredTxDb;
    double noiseDb;
};

TEST_F(C2kBenchTest, PaGainSearchThroughTheConfiguredLossLandsOnTheWantedPowerOfEachPhone) {
    const TxLoopCase cases[] = {
        {"short cable", 1.0, 1.0, 0.0},
        {"lossy compensated cable", 7.5, 7.5, 0.0},
        {"noise on", 1.0, 1.0, 0.02},
    };
    for (const TxLoopCase& c : cases) {
        quorsim::ResetBench();
        quorsim::NoiseSigma sigma;
        sigma.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        // The two phones get different seeds, on which the comparison of their gains at the end of
        // the loop depends.
        quorsim::truth::SetSeed(0, 51);
        quorsim::truth::SetSeed(1, 52);
        std::vector<int> found;
        for (int handle : {0, 1}) {
            WireC2kDut(handle, c.trueTxDb, c.configuredTxDb);
            double landed = 0.0;
            // The search starts at 20 dB (code 640). The slope is -32 because one dB is 32 codes
            // and the power falls as the code rises.
            const int gain = SearchCode([handle](int code) { return PowerAtGain(handle, 0, code); },
                                        20 * 32, -32.0, kWantedDbm, &landed);
            // The gain found is judged by the model's output, which is free of noise, not by the
            // reading the search ended on. One code is only 0.03 dB, well inside the 0.1 dB; a
            // sigma of 0.02 widens the limit to 0.18 dB.
            EXPECT_NEAR(ExpectedC2kTxDbm(quorsim::truth::Of(handle), 0, gain / 32.0), kWantedDbm,
                        0.1 + 4.0 * c.noiseDb)
                << c.name << ", phone " << handle;
            found.push_back(gain);
        }
        // Different gains show that each search met its own phone's PA and not a shared or nominal
        // one.
        EXPECT_NE(found[0], found[1]) << c.name;
    }
}

TEST_F(C2kBenchTest, TheTransmissionNeedsTheTransmitterWithCdmaOrTheTone) {
    WireC2kDut(0, 1.0, 1.0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    // Code 320 is the 10 dB given to the model. The tight limit holds because no noise is set and
    // the true and configured losses are equal.
    EXPECT_NEAR(PowerAtGain(0, 1, 320), ExpectedC2kTxDbm(truth, 1, 10.0), 1e-9) << "middle mode";
    ASSERT_EQ(platform::QUOR_C2K_TxCdma_r(0, 5000, 0, 1), 0);
    EXPECT_TRUE(std::isnan(PowerAtGain(0, 1, 320))) << "neither CDMA nor the tone";
    int tone = 0;
    ASSERT_EQ(platform::QUOR_C2K_TxTone_r(0, 5000, 1, &tone), 0);
    EXPECT_FALSE(std::isnan(PowerAtGain(0, 1, 320)));
    // The tone is still requested here, so the missing output comes from the transmitter alone.
    ASSERT_EQ(platform::QUOR_C2K_TransmitterCtrl_r(0, 5000, 0, 1, kBandClass, kChannel), 0);
    EXPECT_TRUE(std::isnan(PowerAtGain(0, 1, 320))) << "the transmitter is off";
    // Channel numbers of band class 0 jump from 799 to 991, so 900 names no carrier.
    EXPECT_NE(platform::QUOR_C2K_TransmitterCtrl_r(0, 5000, 1, 1, kBandClass, 900), 0)
        << "a channel outside band class 0";
}

// A failed fetch becomes NaN, so a test can ask for the failure with isnan and cannot take it for
// an error of 0 Hz.
double ToneErrorHz(int handle) {
    double error = kNaN;
    return platform::VANTIX_C2K_AFC_FetchResult_r(handle, &error) == 0 ? error : kNaN;
}

// Both values are sent whatever their flags say, so callers pass 0 beside a cleared flag to show
// that it is ignored. The return code is handed back unasserted because one test expects a
// refusal. Values must fit 16 bits, or the casts wrap them.
int SetAfc(int handle, bool capValid, int capId, bool dacValid, int dac) {
    C2kAfcConfigExRequest request{};
    request.one = 1;
    request.calibration = 1;
    request.capIdValid = capValid ? 1 : 0;
    request.capId = static_cast<std::uint16_t>(capId);
    request.dacValid = dacValid ? 1 : 0;
    request.dac = static_cast<std::uint16_t>(dac);
    return platform::QUOR_C2K_AfcConfigEx_r(handle, 5000, &request);
}

TEST_F(C2kBenchTest, ToneErrorFollowsTheSharedCrystalWhereTheRequestMarksItValid) {
    WireC2kDut(0, 1.0, 1.0);
    // CDMA goes off first, so that the tone alone keeps the phone on air.
    ASSERT_EQ(platform::QUOR_C2K_TxCdma_r(0, 5000, 0, 1), 0);
    int tone = 10000;
    ASSERT_EQ(platform::QUOR_C2K_TxTone_r(0, 5000, 1, &tone), 0);
    EXPECT_TRUE(std::isnan(ToneErrorHz(0))) << "no AFC set-up";
    // The 10000 Hz here matches the tone sent, so the offset cancels and only the crystal's error
    // is left.
    const C2kAfcPreSetting setting{kBandClass, kChannel, 10.0, 10000, {}};
    ASSERT_EQ(platform::VANTIX_C2K_AFC_PreSetting_r(0, &setting, sizeof setting), 0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const int capId = truth.crystal.defaultCapId;
    const int centre = truth.crystal.centreDac;
    // ppb times MHz over 1000 gives Hz: 100 ppb at 836.52 MHz is 83.652 Hz.
    EXPECT_NEAR(ToneErrorHz(0), ExpectedErrorPpb(truth, centre, capId) * kCarrierMHz / 1000.0,
                1e-6);
    for (int dac : {3000, 5000}) {
        ASSERT_EQ(SetAfc(0, false, 0, true, dac), 0);
        EXPECT_NEAR(ToneErrorHz(0), ExpectedErrorPpb(truth, dac, capId) * kCarrierMHz / 1000.0,
                    1e-6)
            << "DAC " << dac << ", the CAP ID not marked valid stays";
    }
    ASSERT_EQ(SetAfc(0, true, capId + 3, false, 0), 0);
    // 5000 is the DAC of the loop's last turn; the 0 sent beside the cleared flag must not replace
    // it.
    EXPECT_NEAR(ToneErrorHz(0), ExpectedErrorPpb(truth, 5000, capId + 3) * kCarrierMHz / 1000.0,
                1e-6)
        << "the DAC not marked valid stays";
    EXPECT_EQ(quorsim::phone::CapId(0), capId + 3) << "one CAP ID for every RAT";
    // The short form of chip id 3 phones.
    ASSERT_EQ(platform::QUOR_C2K_AfcConfig_r(0, 5000, 1, 1, 1, capId - 2, 1, 4000), 0);
    EXPECT_NEAR(ToneErrorHz(0), ExpectedErrorPpb(truth, 4000, capId - 2) * kCarrierMHz / 1000.0,
                1e-6);
    // The refused request must also leave the crystal alone: the next reading still expects capId
    // - 2 and DAC 4000.
    EXPECT_NE(SetAfc(0, true, truth.crystal.maxCapId + 1, false, 0), 0);

    // A tone away from the offset the instrument looks at reads off by the difference.
    tone = 10250;
    ASSERT_EQ(platform::QUOR_C2K_TxTone_r(0, 5000, 1, &tone), 0);
    EXPECT_NEAR(ToneErrorHz(0),
                ExpectedErrorPpb(truth, 4000, capId - 2) * kCarrierMHz / 1000.0 + 250.0, 1e-6);
}

// The multi-mode commands drive the same radio and crystal; the AFC record a phone holds (legacy
// NVRAM or multi-mode AFC data) sets the crystal until an AFC command does.
TEST_F(C2kBenchTest, MultiModeCommandsAndTheHeldAfcRecordReachTheOneCrystal) {
    WireC2kDut(0, 1.0, 1.0);
    // The legacy transmitter goes off, so that what is measured next comes from the multi-mode
    // command.
    ASSERT_EQ(platform::QUOR_C2K_TransmitterCtrl_r(0, 5000, 0, 1, kBandClass, kChannel), 0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const C2kAfcPreSetting setting{kBandClass, kChannel, 0.0, 300, {}};
    ASSERT_EQ(platform::VANTIX_C2K_AFC_PreSetting_r(0, &setting, sizeof setting), 0);
    MmC2kTxControlRequest on{};
    on.rfMode = 1;
    on.on = 1;
    on.bandClass = kBandClass;
    on.channel = kChannel;
    // Equal to the offset in the AFC setting, so it cancels out of the reading.
    on.frequencyOffsetHz = 300;
    ASSERT_EQ(platform::QUOR_MMC2K_TxControl_r(0, 5000, &on), 0);
    const int capId = truth.crystal.defaultCapId;
    EXPECT_NEAR(ToneErrorHz(0),
                ExpectedErrorPpb(truth, truth.crystal.centreDac, capId) * kCarrierMHz / 1000.0,
                1e-6);
    MmC2kAfcConfigRequest afc{1, 1, static_cast<std::uint16_t>(capId + 2), 0, 1, 3500};
    ASSERT_EQ(platform::QUOR_MMC2K_AfcConfig_r(0, 5000, &afc), 0);
    EXPECT_NEAR(ToneErrorHz(0), ExpectedErrorPpb(truth, 3500, capId + 2) * kCarrierMHz / 1000.0,
                1e-6);
    MmC2kTxControlRequest off = on;
    off.on = 0;
    ASSERT_EQ(platform::QUOR_MMC2K_TxControl_r(0, 5000, &off), 0);
    EXPECT_TRUE(std::isnan(ToneErrorHz(0))) << "nothing on air";

    // A fresh phone runs at the DAC and CAP ID of the AFC record it holds.
    quorsim::ResetBench();
    // The truth read before the reset is put back, so truth and capId stay valid for the
    // expectations below.
    quorsim::truth::Set(0, truth);
    WireC2kDut(0, 1.0, 1.0);
    ASSERT_EQ(platform::VANTIX_C2K_AFC_PreSetting_r(0, &setting, sizeof setting), 0);
    ASSERT_EQ(platform::QUOR_C2K_TxCdma_r(0, 5000, 0, 1), 0);
    int tone = 300;
    ASSERT_EQ(platform::QUOR_C2K_TxTone_r(0, 5000, 1, &tone), 0);
    // No AFC command has been sent since the reset, so the record decides the crystal's state. Its
    // values differ from the defaults and from those used above, so a stale state would show.
    const C2kAfcNvramRecord record{4300, 1820, static_cast<std::uint32_t>(capId - 4)};
    ASSERT_EQ(platform::QUOR_C2K_WriteNvram_r(
                  0, 5000, 0, 16, reinterpret_cast<const unsigned char*>(&record), sizeof record),
              0);
    EXPECT_NEAR(ToneErrorHz(0), ExpectedErrorPpb(truth, 4300, capId - 4) * kCarrierMHz / 1000.0,
                1e-6);
    C2kAfcNvramRecord back{};
    ASSERT_EQ(platform::QUOR_C2K_ReadNvram_r(0, 5000, 0, 16,
                                             reinterpret_cast<unsigned char*>(&back), sizeof back),
              0);
    EXPECT_EQ(back.initDac, 4300);
    // The length must match the record's; a shorter read is refused, not cut off.
    EXPECT_NE(
        platform::QUOR_C2K_ReadNvram_r(0, 5000, 0, 16, reinterpret_cast<unsigned char*>(&back), 4),
        0)
        << "a read of another length";
    // The later write wins: 4100 and capId + 1 replace the 4300 and capId - 4 of the legacy
    // record.
    const MmC2kAfcData data{4100, 1820, static_cast<std::uint16_t>(capId + 1)};
    ASSERT_EQ(platform::QUOR_MMC2K_SetAfcData_r(0, 5000, 1, &data), 0);
    EXPECT_NEAR(ToneErrorHz(0), ExpectedErrorPpb(truth, 4100, capId + 1) * kCarrierMHz / 1000.0,
                1e-6);
}

// One crystal for every RAT: a CAP ID the WCDMA command puts in force moves the C2K tone, and
// one the C2K AFC command puts in force moves WCDMA's downlink measurement.
TEST_F(C2kBenchTest, ACapIdWrittenForOneRatMovesTheCarriersOfTheOthers) {
    WireC2kDut(0, 1.0, 1.0);
    ASSERT_EQ(platform::QUOR_C2K_TxCdma_r(0, 5000, 0, 1), 0);
    int tone = 10000;
    ASSERT_EQ(platform::QUOR_C2K_TxTone_r(0, 5000, 1, &tone), 0);
    const C2kAfcPreSetting setting{kBandClass, kChannel, 10.0, 10000, {}};
    ASSERT_EQ(platform::VANTIX_C2K_AFC_PreSetting_r(0, &setting, sizeof setting), 0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const int capId = truth.crystal.defaultCapId;
    // Pins the DAC and leaves the CAP ID alone, so the WCDMA command below is the only thing that
    // moves the CAP ID.
    ASSERT_EQ(SetAfc(0, false, 0, true, 4200), 0);
    ASSERT_EQ(platform::QUOR_3Grf_SetCapId_r(0, 5000, capId + 5), 0);
    EXPECT_NEAR(ToneErrorHz(0), ExpectedErrorPpb(truth, 4200, capId + 5) * kCarrierMHz / 1000.0,
                1e-6);

    ASSERT_EQ(SetAfc(0, true, capId - 3, false, 0), 0);
    SendAfcDownlink(0);
    // The DAC here is the 4096 handed to the measurement, not the 4200 of the C2K command; only
    // the CAP ID carries over. The sign is negative because a phone whose crystal runs high sees
    // the downlink low. A missing measurement turns into -1.
    EXPECT_EQ(PhoneAfcHz(0, 4096).value_or(-1),
              std::lround(-ExpectedErrorPpb(truth, 4096, capId - 3) * kDownlinkMidMHz / 1000.0));
}

TEST_F(C2kBenchTest, FaultModelsShowAgainstTheTruth) {
    WireC2kDut(0, 1.0, 1.0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.faults.paSaturationDbm = 20.0;
    // truth is a local copy, so a fault takes effect only once it is set back.
    quorsim::truth::Set(0, truth);
    double landed = 0.0;
    const int gain = SearchCode([](int code) { return PowerAtGain(0, 0, code); }, 20 * 32, -32.0,
                                kWantedDbm, &landed);
    EXPECT_LT(landed, 20.1) << "a weak PA never reaches the wanted power";
    // Though the search misses its target, the reading must still agree with the model at the gain
    // where it stopped.
    EXPECT_NEAR(landed, ExpectedC2kTxDbm(truth, 0, gain / 32.0), 1e-4);

    const C2kAfcPreSetting setting{kBandClass, kChannel, 10.0, 0, {}};
    ASSERT_EQ(platform::VANTIX_C2K_AFC_PreSetting_r(0, &setting, sizeof setting), 0);
    truth.faults.crystalOutOfRange = true;
    quorsim::truth::Set(0, truth);
    // Measuring the two ends is enough as long as the error moves one way with the DAC: equal
    // signs then leave no zero between them.
    ASSERT_EQ(SetAfc(0, false, 0, true, 0), 0);
    const double bottom = ToneErrorHz(0);
    ASSERT_EQ(SetAfc(0, false, 0, true, 8191), 0);
    const double top = ToneErrorHz(0);
    EXPECT_EQ(bottom > 0, top > 0) << "no DAC pulls the crystal to zero";

    quorsim::FailureSpec spec;
    spec.function = "QUOR_C2K_TxAgcConfig_r";
    spec.result = 4;
    quorsim::failures::Inject(spec);
    EXPECT_TRUE(std::isnan(PowerAtGain(0, 0, 640)));
    // Only the function name changes; the spec keeps result 4, which ToneErrorHz turns into NaN
    // like any other nonzero code.
    spec.function = "VANTIX_C2K_AFC_FetchResult_r";
    quorsim::failures::Inject(spec);
    EXPECT_TRUE(std::isnan(ToneErrorHz(0)));
}

TEST_F(C2kBenchTest, TheLegacyProfilesDescribeThePhoneAndItsPa) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "C2kLegacy"));
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(1, "C2kLegacyBadPa"));
    for (int handle : {0, 1}) {
        SCOPED_TRACE(handle);
        unsigned int words[6] = {};
        ASSERT_EQ(platform::QUOR_C2K_QueryTargetCapability_r(handle, 5000, words), 0);
        // One bit for each band class: bits 0 and 1 make 0x3.
        EXPECT_EQ(words[0], 0x3u) << "band classes 0 and 1";
        EXPECT_EQ(words[4], 5u) << "RF chip id";
        int multiMode = -1;
        // Starts at -1 so that a call that writes nothing cannot pass for the expected 0.
        ASSERT_EQ(platform::QUOR_MMC2K_IsMultiModeTarget_r(handle, &multiMode), 0);
        EXPECT_EQ(multiMode, 0);
        EXPECT_EQ(platform::VANTIX_C2K_GetRfPort_r(handle, kBandClass, 0, 14), 1);
        // The saturation fault is the one thing expected to differ between the two profiles:
        // absent on phone 0, present on phone 1.
        EXPECT_EQ(quorsim::truth::Of(handle).faults.paSaturationDbm.has_value(), handle == 1);
    }
}

}  // namespace
}  // namespace quorsim_test
