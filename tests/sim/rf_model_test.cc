/*
 * Checks the level arithmetic between phone and instrument in both directions, then the random
 * parts laid over it. Uplink power is the phone's power plus its transmit gain error less the
 * port's loss; a reported downlink level is the sent level less that loss plus the receive gain
 * error. Gain errors and noise both derive from the bench seed, so tests set the seed before they
 * sample and compare repeated runs for exact equality.
 */
#include <cmath>
#include <vector>

#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using RfModelTest = BenchTest;

// Builds a state that counts as on air; measured uplink power has no value unless transmitting is
// set.
quorsim::PhoneRfState Transmitting(double powerDbm, double frequencyMHz) {
    quorsim::PhoneRfState state;
    state.rat = quorsim::SimRat::kLte;
    state.band = 1;
    state.channel = 18300;
    state.frequencyMHz = frequencyMHz;
    state.txPowerDbm = powerDbm;
    state.transmitting = true;
    return state;
}

TEST_F(RfModelTest, InstrumentMeasuresWhatThePhoneTransmitsLessThePathLoss) {
    quorsim::rf::SetPortLoss(1, {0.5, 0.25});  // 0.5 dB + 0.25 dB per GHz
    // The second figure is the receive gain error. It is non-zero here to show that it stays out
    // of the uplink result.
    quorsim::rf::SetTraits(3, {0.7, -0.4});
    quorsim::phone::SetRf(3, Transmitting(23.0, 1950.0));

    const double loss = 0.5 + 0.25 * 1.95;
    EXPECT_DOUBLE_EQ(quorsim::rf::PathLossDb(1, 1950.0), loss);
    const auto measured = quorsim::rf::MeasuredUplinkPowerDbm(3, 1);
    ASSERT_TRUE(measured.has_value());
    // The loss at 1.95 GHz is 0.9875 dB, so the instrument reads 23.7 - 0.9875 = 22.7125 dBm.
    EXPECT_DOUBLE_EQ(*measured, 23.0 + 0.7 - loss);
    EXPECT_DOUBLE_EQ(*quorsim::rf::MeasuredUplinkPowerDbm(3, 2), 23.7) << "port 2 has no loss";

    quorsim::phone::SetRf(3, quorsim::PhoneRfState{});
    EXPECT_FALSE(quorsim::rf::MeasuredUplinkPowerDbm(3, 1).has_value()) << "nothing on air";
}

TEST_F(RfModelTest, PhoneReportsTheSentLevelLessPathLossPlusItsGainError) {
    quorsim::rf::SetPortLoss(2, {1.5, 0.0});
    quorsim::rf::SetTraits(0, {0.0, 0.8});
    // Works out to -60.7 dBm. The loss has no per-GHz part, so the frequency does not matter, and
    // the phone need not transmit to report a level.
    EXPECT_DOUBLE_EQ(quorsim::rf::ReportedDownlinkLevelDbm(0, 2, 2140.0, -60.0), -60.0 - 1.5 + 0.8);
}

TEST_F(RfModelTest, TraitsFollowTheSeedPerHandleWithinTheLimit) {
    quorsim::rf::SetSeed(1234);
    std::vector<quorsim::PhoneRfTraits> first;
    for (int handle = 0; handle < quorsim::kHandleCount; ++handle) {
        first.push_back(quorsim::rf::Traits(handle));
    }
    bool anyDiffers = false;
    for (int handle = 0; handle < quorsim::kHandleCount; ++handle) {
        const quorsim::PhoneRfTraits traits = first[static_cast<std::size_t>(handle)];
        EXPECT_LE(std::fabs(traits.txGainErrorDb), 1.0);
        EXPECT_LE(std::fabs(traits.rxGainErrorDb), 1.0);
        // One phone that differs from handle 0 is enough; chance matches between others are
        // allowed.
        anyDiffers = anyDiffers || traits.txGainErrorDb != first[0].txGainErrorDb;
    }
    EXPECT_TRUE(anyDiffers) << "phones differ from each other";

    // Asking in another order after a reset gives the same phones.
    quorsim::ResetBench();
    quorsim::rf::SetSeed(1234);
    // Runs backwards so that errors handed out in order of first request would land on the wrong
    // handles.
    for (int handle = quorsim::kHandleCount - 1; handle >= 0; --handle) {
        EXPECT_EQ(quorsim::rf::Traits(handle).txGainErrorDb,
                  first[static_cast<std::size_t>(handle)].txGainErrorDb);
    }
    quorsim::rf::SetSeed(1235);
    EXPECT_NE(quorsim::rf::Traits(0).txGainErrorDb, first[0].txGainErrorDb);

    quorsim::rf::SetGainErrorLimitDb(0.0);
    // Exactly zero, because a limit of zero leaves no spread.
    EXPECT_EQ(quorsim::rf::Traits(5).rxGainErrorDb, 0.0);
}

TEST_F(RfModelTest, NoiseIsReproducibleForASeedAndOffByDefault) {
    // With both gain errors at zero and no port loss, the reported level must equal the sent one
    // exactly.
    quorsim::rf::SetTraits(1, {0.0, 0.0});
    EXPECT_EQ(quorsim::rf::ReportedDownlinkLevelDbm(1, 1, 900.0, -70.0), -70.0);

    auto draw = [] {
        // Restarts the noise, so each call of draw() begins at the same point of the sequence.
        quorsim::rf::SetSeed(99);
        quorsim::rf::SetNoiseSigmaDb(0.5);
        std::vector<double> levels;
        for (int i = 0; i < 5; ++i) {
            levels.push_back(quorsim::rf::ReportedDownlinkLevelDbm(1, 1, 900.0, -70.0));
        }
        return levels;
    };
    const std::vector<double> first = draw();
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(draw(), first);

    // DUTs measure on their own threads in any interleaving: another phone's draws in between
    // change nothing of this one's.
    quorsim::rf::SetSeed(99);
    // Phone 2 must be on air, or its uplink measurement in the loop would have no value. The 0.5
    // dB sigma set by draw() is still in force.
    quorsim::phone::SetRf(2, Transmitting(10.0, 900.0));
    std::vector<double> interleaved;
    for (int i = 0; i < 5; ++i) {
        quorsim::rf::ReportedDownlinkLevelDbm(2, 1, 900.0, -70.0);
        // Phone 2 measures in both directions each round, so neither kind of draw may disturb
        // phone 1.
        ASSERT_TRUE(quorsim::rf::MeasuredUplinkPowerDbm(2, 1).has_value());
        interleaved.push_back(quorsim::rf::ReportedDownlinkLevelDbm(1, 1, 900.0, -70.0));
    }
    EXPECT_EQ(interleaved, first);
}

}  // namespace
}  // namespace quorsim_test
