// The multi-mode C2K transmitter of the bench as a Tx power item meets it, with no item in
// between: the PA gain of a PA oct level searched through the link for a target power, the
// power detector reading the true coupler loss against the one sent, and the Tx calibration
// record the phone holds shifting both on its channel's sub-band.

#include <cmath>
#include <cstring>
#include <limits>

#include "quorsim/c2k_tx.h"
#include "sim/c2k_test_support.h"

namespace quorsim_test {
namespace {

using quorsim::SimRat;

constexpr unsigned int kBandClass = 0;
constexpr int kTxPort = 1;
// Stands for a reading that failed. A NaN fails every EXPECT_NEAR it enters, so a refused call
// can't pass for a power.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Tests follow one order: profile, link, Transmit, SendLevel, then Measured or Detector. Expected
// values come from the truth record through Output and DetectorRipple, so the phone's and
// instrument's answers are checked against an independent calculation.
class C2kTxBench : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "C2kMultiMode"));
        UseLink(1.0, 1.0);
    }
    // Takes the loss that is really there and the loss the instrument is told of separately. With
    // both equal they cancel, and Measured can be compared directly with the chain's output. Call
    // it again after a bench reset or a new profile.
    void UseLink(double trueDb, double configuredDb) {
        ASSERT_EQ(ConnectInstrument(0), 0);
        quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, trueDb}});
        quorsim::ports::SetBandLoss(SimRat::kC2k, kBandClass, 0, 1, {{8000, configuredDb}});
        ASSERT_EQ(platform::VANTIX_C2K_SwitchRfPort_r(0, 0, kTxPort), 0);
        ASSERT_EQ(platform::VANTIX_C2K_ConfigCableLoss_r(0, kBandClass, 0), 0);
        const C2kApcPreSetting apc{{3000.0, 616.7, 0.0}, 0};
        ASSERT_EQ(platform::VANTIX_C2K_APC_PreSetting_r(0, &apc), 0);
        ASSERT_EQ(platform::VANTIX_C2K_APC_ChangeBand_r(0, kBandClass), 0);
    }
    // The phone is set up first and the instrument follows to the same channel. If the phone
    // refuses, its result is returned and the instrument stays on its previous channel.
    int Transmit(bool on, uint8_t rfMode, uint16_t channel) {
        MmC2kTxControlRequest request{};
        request.rfMode = rfMode;
        request.on = on ? 1 : 0;
        request.signalType = rfMode == 0 ? 2 : 3;
        request.bandClass = kBandClass;
        request.channel = channel;
        const int result = platform::QUOR_MMC2K_TxControl_r(0, 5000, &request);
        return result != 0 ? result : platform::VANTIX_C2K_APC_ChangeChannel_r(0, channel);
    }
    // Returns the phone's raw result, because some tests expect a refusal. The RF mode has to
    // match the one last given to Transmit.
    int SendLevel(uint8_t rfMode, uint8_t level, uint8_t paMode, double powerDbm, double gainDb,
                  double couplerDb) {
        MmC2kTxAgcConfigRequest request{};
        request.rfMode = rfMode;
        request.fixed1 = 1;
        request.paOctLevel = level;
        request.paMode = paMode;
        request.requestedDbm = powerDbm;
        request.requestedDbmAgain = powerDbm;
        request.paGainDb = gainDb;
        request.couplerLossDb = couplerDb;
        return platform::QUOR_MMC2K_TxAgcConfig_r(0, 5000, &request);
    }
    // Fetches only after a successful initiate; a failure of either step gives NaN.
    static double Measured() {
        double power = kNaN;
        if (platform::VANTIX_C2K_APC_Initiate_r(0) != 0 ||
            platform::VANTIX_C2K_APC_FetchResult_r(0, &power) != 0) {
            return kNaN;
        }
        return power;
    }
    // NaN means the call itself failed. A silent transmitter is a successful call that reads 0.0,
    // so the two cases stay distinguishable.
    static double Detector() {
        MmC2kPowerDetectorConfirm confirm{};
        return platform::QUOR_MMC2K_GetPowerDetectorResult_r(0, 5000, &confirm) == 0 ? confirm.pdDbm
                                                                                     : kNaN;
    }
    // The output of the truth's power-target burst: W - G - compensation through the mode.
    static double Output(int paMode, double powerDbm, double gainDb, uint16_t channel,
                         double compensationDb = 0.0) {
        // The gain is subtracted, so a larger PA gain lowers the output: 10 dBm wanted, 9 dB gain
        // and 0.7 dB compensation drive the chain with a target of 0.3 dBm.
        return C2kOutputDbm(kBandClass, paMode, powerDbm - gainDb - compensationDb, channel);
    }
    static double DetectorRipple(uint16_t channel) {
        return C2kDetectorRippleDb(kBandClass, channel);
    }
};

// The search an item makes, with no item: the PA gain (1/32 dB) whose output lands on the
// target through each link, and what the detector reads there.
TEST_F(C2kTxBench, APaGainSearchThroughTheLinkLandsOnTheTargetAndTheDetectorReadsTheCoupler) {
    const struct {
        const char* name;
        double trueDb;
        double configuredDb;
        double noiseDb;
    } links[] = {{"quiet", 1.0, 1.0, 0.0},
                 {"lossy compensated cable", 7.5, 7.5, 0.0},
                 {"noise on", 1.0, 1.0, 0.03}};
    constexpr double kTargetDbm = 20.0;
    constexpr double kSentCouplerDb = 2.5;
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        // Each link starts from a reset bench, so the profile and link made in SetUp have to be
        // applied again before transmitting.
        quorsim::ResetBench();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "C2kMultiMode"));
        quorsim::NoiseSigma sigma;
        sigma.powerDb = link.noiseDb;
        quorsim::rf::SetNoise(sigma);
        UseLink(link.trueDb, link.configuredDb);
        ASSERT_EQ(Transmit(true, 0, 384), 0);
        double landed = 0.0;
        // Codes are 1/32 dB and the search starts at 320, a gain of 10 dB. The slope is negative
        // because gain lowers output: a reading 1 dB above the target calls for about 32 codes
        // more.
        const int gain = SearchCode(
            [&](int code) {
                return SendLevel(0, 6, 0, kTargetDbm, code / 32.0, kSentCouplerDb) == 0 ? Measured()
                                                                                        : kNaN;
            },
            10 * 32, -32.0, kTargetDbm, &landed);
        // Judged on the truth's output at the found gain, not on a noisy reading. The tolerance is
        // 0.06 dB, nearly two code steps, on the quiet links and 0.18 dB with 0.03 dB of noise.
        EXPECT_NEAR(Output(0, kTargetDbm, gain / 32.0, 384), kTargetDbm, 0.06 + 4 * link.noiseDb);
        const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        // Neither cable loss nor link noise enters this sum, so the tight tolerance holds for all
        // three links. If the true coupler loss were the 2.5 dB sent, only the ripple would
        // separate detector and output.
        EXPECT_NEAR(Detector(),
                    Output(0, kTargetDbm, gain / 32.0, 384) +
                        truth.c2kTx.couplerLossDb[kBandClass][0] - kSentCouplerDb +
                        DetectorRipple(384),
                    1e-9);
    }
}

TEST_F(C2kTxBench, TheHeldRecordShiftsOutputAndDetectorOnItsSubbandAtTemperatureIndexFour) {
    MmC2kTxCalibrationData record{};
    const uint16_t channels[] = {300, 500, 799};
    for (int k = 0; k < 16; ++k) {
        // Listed channels are the upper ends of the sub-bands, so channel 450 falls in index 1.
        // Unused entries take the no-channel mark instead of staying 0.
        record.channel[k] = k < 3 ? channels[k] : kMmC2kNoChannel;
    }
    record.paGainCompensationDb[3][4][1] = 0.7;  // level 3, sub-band 1 (301 .. 500)
    record.paGainCompensationDb[3][2][1] = 5.0;  // another temperature index: not applied
    // Indexed by PA mode, where the gain compensation above is indexed by PA oct level;
    // temperature and sub-band follow in both.
    record.detectorCompensationDb[1][4][1] = 0.4;
    ASSERT_EQ(platform::QUOR_MMC2K_SetTxData_r(0, 5000, 1, kBandClass, 0, &record), 0);
    MmC2kTxCalibrationData back{};
    ASSERT_EQ(platform::QUOR_MMC2K_GetTxData_r(0, 5000, kBandClass, 0, &back), 0);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof back), 0);
    EXPECT_EQ(quorsim::c2k_tx::WriteMode(0, kBandClass, 0), 1u);
    // The record was written for RF mode 0 only, so RF mode 1 has no write mode to report.
    EXPECT_FALSE(quorsim::c2k_tx::WriteMode(0, kBandClass, 1).has_value());

    const double coupler = quorsim::truth::Of(0).c2kTx.couplerLossDb[kBandClass][1];
    ASSERT_EQ(Transmit(true, 0, 450), 0);
    ASSERT_EQ(SendLevel(0, 3, 1, 10.0, 9.0, 3.0), 0);
    EXPECT_NEAR(Measured(), Output(1, 10.0, 9.0, 450, 0.7), 1e-9);
    // The record acts twice here: 0.7 dB lowers the output the detector sees, and 0.4 dB comes off
    // the detector's own reading.
    EXPECT_NEAR(Detector(),
                Output(1, 10.0, 9.0, 450, 0.7) + coupler - 3.0 + DetectorRipple(450) - 0.4, 1e-9);
    // Another level of the same mode has no compensation there.
    ASSERT_EQ(SendLevel(0, 2, 1, 10.0, 9.0, 3.0), 0);
    EXPECT_NEAR(Measured(), Output(1, 10.0, 9.0, 450), 1e-9);
    // Past the listed sub-bands nothing applies; the EVDO record is another one.
    ASSERT_EQ(Transmit(true, 1, 450), 0);
    ASSERT_EQ(SendLevel(1, 3, 1, 10.0, 9.0, 3.0), 0);
    // Channel, level and PA mode are those that lost 0.7 dB before; only the RF mode differs,
    // which shows that the record of mode 0 stays with mode 0.
    EXPECT_NEAR(Measured(), Output(1, 10.0, 9.0, 450), 1e-9);
    EXPECT_NE(SendLevel(0, 3, 1, 10.0, 9.0, 3.0), 0) << "a set-up of another RF mode";

    MmC2kPaBiasData bias{};
    bias.word[1] = 3300;
    bias.word[16] = 700;
    ASSERT_EQ(platform::QUOR_MMC2K_SetPaBias_r(0, 5000, 1, kBandClass, 1, &bias), 0);
    MmC2kPaBiasData biasBack{};
    ASSERT_EQ(platform::QUOR_MMC2K_GetPaBias_r(0, 5000, kBandClass, 1, &biasBack), 0);
    EXPECT_EQ(std::memcmp(&biasBack, &bias, sizeof bias), 0);
}

TEST_F(C2kTxBench, NothingOnAirReadsNothingAndPlacesThePhoneLacksAreRefused) {
    ASSERT_EQ(Transmit(true, 0, 384), 0);
    ASSERT_EQ(SendLevel(0, 7, 0, 20.0, 20.0, 3.0), 0);
    // Proves the set-up gives a reading, so the NaN after switching off comes from the silence.
    EXPECT_FALSE(std::isnan(Measured()));
    ASSERT_EQ(Transmit(false, 0, 384), 0);
    EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(0));
    EXPECT_TRUE(std::isnan(Measured()));
    EXPECT_EQ(Detector(), 0.0) << "the detector of a silent transmitter";

    MmC2kTxCalibrationData record{};
    // Each of these three calls has one argument out of range and the others valid, so a refusal
    // points to that argument.
    EXPECT_NE(platform::QUOR_MMC2K_SetTxData_r(0, 5000, 0, 2, 0, &record), 0) << "band class 2";
    EXPECT_NE(platform::QUOR_MMC2K_SetTxData_r(0, 5000, 0, 0, 2, &record), 0) << "RF mode 2";
    EXPECT_NE(platform::QUOR_MMC2K_SetTxData_r(0, 5000, 2, 0, 0, &record), 0) << "write mode 2";
    MmC2kPaBiasData bias{};
    EXPECT_NE(platform::QUOR_MMC2K_SetPaBias_r(0, 5000, 0, 0, 0, &bias), 0);
}

TEST_F(C2kTxBench, TheBadPaPhoneNeverReachesAHighTarget) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "C2kMultiModeBadPa"));
    UseLink(1.0, 1.0);
    ASSERT_EQ(Transmit(true, 0, 384), 0);
    double landed = 0.0;
    const int gain = SearchCode(
        [&](int code) {
            return SendLevel(0, 7, 0, 24.0, code / 32.0, 3.0) == 0 ? Measured() : kNaN;
        },
        10 * 32, -32.0, 24.0, &landed);
    // The target is 24 dBm, so the search ends at least 3.9 dB short of it.
    EXPECT_LT(landed, 20.1);
    // The power reported must belong to the gain returned, even when the target was not reached.
    EXPECT_NEAR(landed, Output(0, 24.0, gain / 32.0, 384), 1e-9);
}

}  // namespace
}  // namespace quorsim_test
