// Each relation of the physical model against the truth record: the Tx curve and its
// compression, tilt, ripple and temperature, the faults, the detector, the thermistor, the
// IQ figures, the seeded spread and the noise.

#include <algorithm>
#include <set>

#include "foundation/crystal/thermistor_table.h"
#include "sim/gsm_test_support.h"

namespace quorsim_test {
namespace {

using PhoneTruthTest = BenchTest;

// The GSM tests keep this one power level and vary the DAC code behind it, so a change in power
// comes from the code or the truth record, not from the level.
constexpr int kPcl = 8;

// A phone whose GSM900 Tx chain is given; the Tx port is lossless and uncompensated.
quorsim::PhoneTruth WithTxChain(const quorsim::TxChainTruth& chain) {
    WireGsmDut(0, 0.0, 0.0);
    // Of() fills a local copy, so an edit reaches the model only through Set(). The returned copy
    // serves callers that change more fields and set it again.
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.tx[{SimRat::kGsm, kGsm900}] = chain;
    quorsim::truth::Set(0, truth);
    return truth;
}

// A flat chain whose straight line is easy to work by hand: code 200 gives -10 + 200 * 0.05 = 0
// dBm, and code 800 lands on the 30 dBm saturation power. Tests switch on just the tilt, ripple or
// gain steps they need.
quorsim::TxChainTruth PlainChain() {
    quorsim::TxChainTruth chain;
    chain.centreMHz = 897.5;
    chain.p0Dbm = -10.0;
    chain.dbPerCode = 0.05;
    chain.saturationDbm = 30.0;
    chain.kneeDb = 1.0;
    chain.tiltDbPer100MHz = 0.0;
    chain.rippleDb = 0.0;
    // Stays non-zero because it has no effect at 25 degrees, the temperature at which the tests
    // start.
    chain.tempCoeffDbPerC = -0.02;
    return chain;
}

TEST_F(PhoneTruthTest, TxPowerFollowsTheCurveOfTheTruthRecord) {
    quorsim::TxChainTruth chain = PlainChain();
    chain.tiltDbPer100MHz = 2.0;
    chain.rippleDb = 0.2;
    chain.ripplePeriodMHz = 10.0;
    const quorsim::PhoneTruth truth = WithTxChain(chain);
    struct Case {
        int code;
        unsigned int arfcn;
    };
    // The straight line runs from -10 dBm at code 0 through 30 dBm at code 800 to 41.15 dBm at
    // code 1023, so the cases cover the linear part, the knee and deep saturation. ARFCN 1 and 124
    // are the band edges, where tilt counts.
    for (const Case& c : {Case{0, kC0}, Case{300, kC0}, Case{600, kC0}, Case{800, 1},
                          Case{800, 124}, Case{1023, 60}}) {
        EXPECT_NEAR(PowerAtDac(0, kPcl, c.code, c.arfcn),
                    ExpectedTxDbm(truth, kGsm900, c.code, UplinkMHz(c.arfcn)), 1e-9)
            << "code " << c.code << " ARFCN " << c.arfcn;
    }
}

TEST_F(PhoneTruthTest, TxCurveIsLinearBelowAndCompressesSmoothlyToSaturation) {
    WithTxChain(PlainChain());
    // Far below saturation one code is 0.05 dB.
    EXPECT_NEAR(PowerAtDac(0, kPcl, 300) - PowerAtDac(0, kPcl, 100), 10.0, 1e-3);
    // Near saturation each step gains less, and no code passes the saturation power.
    double previous = PowerAtDac(0, kPcl, 700);
    // Larger than any real step, so the first pass only has to show a positive gain and later
    // passes are compared with the step before.
    double previousGain = 1e9;
    for (int code = 750; code <= 1000; code += 50) {
        const double power = PowerAtDac(0, kPcl, code);
        const double gain = power - previous;
        EXPECT_GT(gain, 0.0) << code;
        EXPECT_LT(gain, previousGain) << code;
        EXPECT_LT(power, 30.0);
        previous = power;
        previousGain = gain;
    }
    // The last power belongs to code 1000, where the straight line would give 40 dBm. The curve
    // must have come within 1 dB of saturation by then, not levelled off early.
    EXPECT_GT(previous, 29.0);
}

TEST_F(PhoneTruthTest, TxTiltAndTemperatureMoveThePowerAsTheRecordSays) {
    quorsim::TxChainTruth chain = PlainChain();
    chain.tiltDbPer100MHz = 3.0;
    quorsim::PhoneTruth truth = WithTxChain(chain);
    // The two channels lie 24.6 MHz apart, so 3 dB per 100 MHz makes 0.738 dB. Code 400 gives
    // about 10 dBm, far enough below saturation that compression does not shrink the difference.
    EXPECT_NEAR(PowerAtDac(0, kPcl, 400, 124) - PowerAtDac(0, kPcl, 400, 1),
                3.0 * (UplinkMHz(124) - UplinkMHz(1)) / 100.0, 1e-9);
    const double at25 = PowerAtDac(0, kPcl, 400);
    // Warming from 25 to 65 degrees is 40 degrees at -0.02 dB each, a drop of 0.8 dB.
    truth.thermal.chamberC = 65.0;
    quorsim::truth::Set(0, truth);
    EXPECT_NEAR(PowerAtDac(0, kPcl, 400) - at25, -0.02 * 40.0, 1e-9);
}

// Puts four slots in one transmission, each differing from the first in a single field, so that
// subtracting the first slot's power isolates that field. The expected powers are 0, -8, 3 and
// -1.5 dBm, all low enough for the gains to add without visible compression.
TEST_F(PhoneTruthTest, PaModeGainIndexAndDigitalGainAddBelowSaturation) {
    quorsim::TxChainTruth chain = PlainChain();
    chain.dbPerGainIndex = 0.5;
    chain.paModeGainDb[1] = -8.0;
    WithTxChain(chain);
    quorsim::PhoneRfState state;
    state.rat = SimRat::kGsm;
    state.band = kGsm900;
    state.frequencyMHz = chain.centreMHz;
    state.transmitting = true;
    quorsim::TxCommand base;
    base.code = 200;  // 0 dBm, far below saturation
    quorsim::TxCommand mode = base;
    mode.paMode = 1;
    quorsim::TxCommand index = base;
    // Six index steps of 0.5 dB give the 3 dB checked below.
    index.gainIndex = 6;
    quorsim::TxCommand digital = base;
    digital.digitalGainDb = -1.5;
    state.slots = {base, mode, index, digital};
    quorsim::phone::SetRf(0, state);
    const std::vector<double> powers = *quorsim::rf::MeasuredSlotPowersDbm(0);
    // Has to be an ASSERT, because the lines below index up to powers[3].
    ASSERT_EQ(powers.size(), 4u);
    EXPECT_NEAR(powers[1] - powers[0], -8.0, 1e-6);
    EXPECT_NEAR(powers[2] - powers[0], 3.0, 1e-6);
    EXPECT_NEAR(powers[3] - powers[0], -1.5, 1e-6);
}

TEST_F(PhoneTruthTest, TxFaultsBreakTheCurveTheWayTheyAreNamed) {
    quorsim::PhoneTruth truth = WithTxChain(PlainChain());
    // This limit takes the place of the chain's own 30 dBm. The straight line crosses 22 dBm at
    // code 640, so the upper codes press well into it.
    truth.faults.paSaturationDbm = 22.0;
    quorsim::truth::Set(0, truth);
    double highest = -100.0;
    // 1023 is 33 * 31, so the sweep ends exactly on the top code.
    for (int code = 0; code <= 1023; code += 31) {
        highest = std::max(highest, PowerAtDac(0, kPcl, code));
    }
    EXPECT_LT(highest, 22.0) << "a weak PA never reaches the wanted 24 dBm";
    EXPECT_GT(highest, 21.0);

    // Clears the previous fault first, so that each block sees one fault alone on the same plain
    // chain.
    truth.faults = {};
    truth.faults.foldbackFromCode = 600;
    quorsim::truth::Set(0, truth);
    // Up to the fold the curve is the normal one, about 15 dBm at code 500 and 20 dBm at code 600.
    // Without the fault code 700 would give about 25 dBm.
    EXPECT_GT(PowerAtDac(0, kPcl, 600), PowerAtDac(0, kPcl, 500));
    EXPECT_LT(PowerAtDac(0, kPcl, 700), PowerAtDac(0, kPcl, 600))
        << "past the fold the curve falls";

    truth.faults = {};
    truth.faults.stuckTxDbm = 12.5;
    quorsim::truth::Set(0, truth);
    // The plain chain would give -5 dBm at code 100 and nearly 30 dBm at code 900; equal readings
    // show that the code no longer matters.
    EXPECT_DOUBLE_EQ(PowerAtDac(0, kPcl, 100), 12.5);
    EXPECT_DOUBLE_EQ(PowerAtDac(0, kPcl, 900), 12.5);
}

// Compares the signs of the frequency error at both ends of the AFC DAC. A negative product means
// the error passes through zero in between; a positive one means both ends lie on the same side.
TEST_F(PhoneTruthTest, CrystalOutOfRangeCannotBePulledToZero) {
    WireGsmDut(0, 0.0, 0.0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const double lowest = ExpectedErrorPpb(truth, 0, truth.crystal.defaultCapId);
    const double highest = ExpectedErrorPpb(truth, 8191, truth.crystal.defaultCapId);
    EXPECT_LT(lowest * highest, 0.0) << "a good crystal crosses zero within the DAC range";
    truth.faults.crystalOutOfRange = true;
    quorsim::truth::Set(0, truth);
    quorsim::PhoneRfState state;
    state.rat = SimRat::kGsm;
    state.band = kGsm900;
    // At 1000 MHz one ppb is one Hz, though only the sign counts here.
    state.frequencyMHz = 1000.0;
    state.transmitting = true;
    state.slots = {quorsim::TxCommand{}};
    state.afcDac = 0;
    quorsim::phone::SetRf(0, state);
    const double atLow = *quorsim::rf::MeasuredFrequencyErrorHz(0);
    state.afcDac = 8191;
    quorsim::phone::SetRf(0, state);
    EXPECT_GT(atLow * *quorsim::rf::MeasuredFrequencyErrorHz(0), 0.0);
}

TEST_F(PhoneTruthTest, LowPowerModeAddsTheClockOffset) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(2);
    truth.crystal.lowPowerOffsetPpb = 420.0;
    quorsim::truth::Set(2, truth);
    quorsim::PhoneRfState state;
    state.rat = SimRat::kGsm;
    state.frequencyMHz = 1000.0;  // Hz read as ppb
    state.transmitting = true;
    state.afcDac = 4500;
    quorsim::phone::SetRf(2, state);
    const double normal = *quorsim::rf::MeasuredFrequencyErrorHz(2);
    // Shows that the normal reading holds no low-power offset, so the difference taken below is
    // the offset alone.
    EXPECT_NEAR(normal, ExpectedErrorPpb(truth, 4500, truth.crystal.defaultCapId), 1e-9);
    state.lowPowerMode = true;
    quorsim::phone::SetRf(2, state);
    EXPECT_NEAR(*quorsim::rf::MeasuredFrequencyErrorHz(2) - normal, 420.0, 1e-9);
}

TEST_F(PhoneTruthTest, ThermistorAdcFollowsTheChamberThroughTheDivider) {
    // A null output pointer must be refused with code 3.
    ASSERT_EQ(platform::QUOR_Rf_GetTXPCTemperature_r(0, 1500, nullptr), 3);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    // Starts at the top of the 16-bit range so that the first reading can pass the strict
    // comparison. The chamber list must stay in rising order for the later ones.
    std::uint16_t previous = 0xFFFF;
    for (double chamber : {-20.0, 0.0, 25.0, 47.5, 80.0}) {
        truth.thermal.chamberC = chamber;
        quorsim::truth::Set(0, truth);
        unsigned short adc = 0;
        ASSERT_EQ(platform::QUOR_Rf_GetTXPCTemperature_r(0, 1500, &adc), 0);
        EXPECT_EQ(adc, quorsim::phone::ThermistorAdc(0));
        EXPECT_LT(adc, previous) << "the divider falls as the phone warms";
        previous = adc;
        // The library's table turns the reading back into the chamber temperature.
        const float ratio = static_cast<float>(
            (adc - truth.thermal.adcOffset) / (truth.thermal.adcGain * truth.thermal.adcFullScale));
        // The ratio above undoes the ADC's offset, gain and full scale before the table is used.
        // The 0.3 degree margin leaves room for a reading in whole ADC counts.
        EXPECT_NEAR(ConvertVoltageRatioToTemperature(ratio), chamber, 0.3) << chamber;
    }
}

TEST_F(PhoneTruthTest, DetectorReadsThePowerThroughItsLine) {
    quorsim::TxChainTruth chain = PlainChain();
    chain.pdAtZeroDbm = 250.0;
    chain.pdPerDb = 30.0;
    const quorsim::PhoneTruth truth = WithTxChain(chain);
    // Must come before the first burst, since the loop leaves a reading behind.
    EXPECT_FALSE(quorsim::phone::DetectorReading(0).has_value()) << "nothing on air";
    for (int code : {200, 500, 800}) {
        // The code is stored for the power level first, and the burst then transmits at that
        // level.
        ASSERT_EQ(SetRampDac(0, kPcl, code), 0);
        const RfMultiSlotTxExReq burst = BurstRequest(kC0, kPcl);
        ASSERT_EQ(platform::QUOR_Rf_MultiSlot_TX_Ex_r(0, 5000, &burst), 0);
        const double output = ExpectedTxDbm(truth, kGsm900, code, UplinkMHz(kC0));
        // Code 200 gives 0 dBm and reads 250; code 500 gives 15 dBm and reads 700. At code 800 the
        // reading follows the compressed output and stays below the 1150 of the straight line.
        EXPECT_EQ(quorsim::phone::DetectorReading(0), std::lround(250.0 + 30.0 * output)) << code;
    }
}

TEST_F(PhoneTruthTest, IqFiguresFollowTheOffsetsAndTrims) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    // The formulas below use these as two DC offsets, a gain imbalance in dB and a phase error in
    // degrees. They work out to about -33.2 dBc of carrier leakage and -30.8 dBc of image.
    truth.iq = {20.0, -10.0, 0.4, 2.0};
    quorsim::truth::Set(0, truth);
    EXPECT_FALSE(quorsim::rf::MeasuredIq(0).has_value()) << "nothing on air";
    quorsim::PhoneRfState state;
    state.rat = SimRat::kGsm;
    state.transmitting = true;
    quorsim::phone::SetRf(0, state);
    const quorsim::IqFigures raw = *quorsim::rf::MeasuredIq(0);
    EXPECT_NEAR(raw.carrierLeakageDbc, 20.0 * std::log10(std::hypot(20.0, -10.0) / 1024.0), 1e-9);
    const double g = std::pow(10.0, 0.4 / 20.0);
    const double p = 2.0 * 3.14159265358979323846 / 180.0;
    EXPECT_NEAR(
        raw.imageDbc,
        10.0 * std::log10((g * g - 2 * g * std::cos(p) + 1) / (g * g + 2 * g * std::cos(p) + 1)),
        1e-9);
    // Exact opposites of the truth, so nothing is left over. Both formulas would then take the
    // logarithm of zero, and the floor keeps the figures finite.
    quorsim::phone::SetIq(0, {-20.0, 10.0, -0.4, -2.0});
    const quorsim::IqFigures trimmed = *quorsim::rf::MeasuredIq(0);
    EXPECT_DOUBLE_EQ(trimmed.carrierLeakageDbc, -80.0) << "cancelled down to the floor";
    EXPECT_DOUBLE_EQ(trimmed.imageDbc, -80.0);
}

TEST_F(PhoneTruthTest, SeedsGiveEachPhoneItsOwnReproducibleSpread) {
    // A set drops duplicates, so a size equal to the handle count proves that no two phones share
    // a value.
    std::set<double> saturations;
    for (int handle = 0; handle < quorsim::kHandleCount; ++handle) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
        const double sat = truth.tx.at({SimRat::kGsm, kGsm900}).saturationDbm;
        EXPECT_NEAR(sat, 30.5, 0.7);
        EXPECT_NEAR(truth.tx.at({SimRat::kGsm, 3}).saturationDbm, 29.0, 0.7);
        EXPECT_NEAR(truth.crystal.ppbPerDacStep, 2.5, 0.2);
        EXPECT_NEAR(truth.crystal.offsetPpb, 0.0, 3000.0);
        saturations.insert(sat);
    }
    EXPECT_EQ(saturations.size(), static_cast<std::size_t>(quorsim::kHandleCount));

    // Saved before the change so that the same phone can be brought back; the comparison is exact
    // because the truth is derived again from the seed.
    const std::uint64_t seed = quorsim::truth::SeedOf(5);
    const quorsim::PhoneTruth before = quorsim::truth::Of(5);
    quorsim::truth::SetSeed(5, 999);
    EXPECT_NE(quorsim::truth::Of(5).crystal.offsetPpb, before.crystal.offsetPpb);
    quorsim::truth::SetSeed(5, seed);
    EXPECT_EQ(quorsim::truth::Of(5).crystal.offsetPpb, before.crystal.offsetPpb);
    quorsim::rf::SetSeed(77);
    EXPECT_NE(quorsim::truth::Of(5).crystal.offsetPpb, before.crystal.offsetPpb);
    // After the bench-wide reseed the phone's truth is still what its own new seed yields.
    EXPECT_EQ(quorsim::truth::Of(5).crystal.offsetPpb,
              quorsim::truth::Seeded(quorsim::truth::SeedOf(5)).crystal.offsetPpb);
}

TEST_F(PhoneTruthTest, NoiseIsOffByDefaultAndReproduciblePerHandle) {
    WireGsmDut(0, 1.0, 1.0);
    EXPECT_EQ(PowerAtDac(0, kPcl, 500), PowerAtDac(0, kPcl, 500));
    auto draws = [] {
        // Reseeding restarts the phone's noise sequence, which is why a second call can repeat the
        // first exactly.
        quorsim::truth::SetSeed(0, 31);
        quorsim::rf::SetNoise({0.3, 0.0, 0.3, 0.0});
        std::vector<double> powers;
        for (int i = 0; i < 4; ++i) {
            powers.push_back(PowerAtDac(0, kPcl, 500));
        }
        return powers;
    };
    const std::vector<double> first = draws();
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(draws(), first);
    // Another DUT's draws in between change nothing of this one's.
    quorsim::truth::SetSeed(0, 31);
    std::vector<double> interleaved;
    for (int i = 0; i < 4; ++i) {
        // Draws noise for handle 1 before each reading of handle 0. With one shared sequence,
        // handle 0's values would shift.
        quorsim::rf::ReportedLevelDbm(1, SimRat::kGsm, kGsm900, 0, 1, 900.0);
        interleaved.push_back(PowerAtDac(0, kPcl, 500));
    }
    EXPECT_EQ(interleaved, first);
}

}  // namespace
}  // namespace quorsim_test
