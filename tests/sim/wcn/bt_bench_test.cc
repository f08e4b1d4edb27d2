/*
 * Drives the simulated Bluetooth phone and analyser through the wcn model functions and compares
 * each reading with values worked out again from the phone's truth record. A measured transmission
 * needs the analyser to hold the phone's access code and the phone to be transmitting; if either
 * is missing, MeasureBt returns nothing. The power test also sets a port and its losses, while the
 * frequency tests leave the link alone. Receiver behaviour is checked without a transmission,
 * straight from the level given to BtReceive.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/wcn/wcn_test_support.h"

namespace quorsim_test {
namespace {

// Leaves room for floating-point rounding only; even the smallest compensation step, 0.25 dB, is
// far larger.
constexpr double kExact = 1e-9;
constexpr double kChannel39MHz = 2441.0;

// The instrument given the phone's address: the LAP is the address's lower three bytes.
void AimAtPhone(int handle) {
    // The address array holds its least significant byte first, while the text wants the most
    // significant first, hence the descending indices. Twelve digits and the terminator need 13 of
    // the 16 characters.
    const auto address = wcn::TruthOf(handle).bt.bdAddr;
    char text[16];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X%02X%02X", address[5], address[4],
                  address[3], address[2], address[1], address[0]);
    // A failed ASSERT leaves only this helper, not the calling test, which would then go on
    // without the access code.
    ASSERT_TRUE(wcn::SetBtAddressText(handle, text));
    wcn::SetBtAccessCodeLap(handle, address[0] | address[1] << 8 | address[2] << 16);
}

// The reading is the power at the antenna less the true loss of 1.8 dB plus the configured 1.5 dB,
// so it sits 0.3 dB low. A compensation byte counts quarter dB: -8 takes off 2 dB and 127 adds
// 31.75 dB.
TEST_F(WcnBenchTest, BtPowerFollowsTheCompensationByteThroughTheLink) {
    for (int handle = 0; handle < 2; ++handle) {
        SCOPED_TRACE(handle);
        quorsim::truth::SetSeed(handle, 90 + handle);
        AimAtPhone(handle);
        wcn::SetPort(3, 1, 0, 9);
        quorsim::rf::SetTrueLoss(handle, 9, 0, {{0, 1.8}});
        wcn::SetCableLoss(handle, 3, 1, 0, 1.5);
        ASSERT_TRUE(wcn::ConfigureCableLoss(handle, 3, 1, 0));
        const wcn::BtTruth truth = wcn::TruthOf(handle).bt;
        for (int compensation : {-8, 0, 5, 127}) {
            wcn::BtTx tx;
            tx.antenna = 1;
            tx.pcl = 8;
            tx.compensation = static_cast<std::int8_t>(compensation);
            wcn::StartBtTx(handle, tx);
            const auto reading = wcn::MeasureBt(handle, kChannel39MHz, 3, 1);
            ASSERT_TRUE(reading.has_value());
            EXPECT_NEAR(reading->powerDbm,
                        truth.pclDbm[8] + 0.25 * compensation + truth.antErrorDb[1] - 1.8 + 1.5,
                        kExact);
        }
        // BtOutputDbm gives the phone's own output, so no cable loss enters these expectations.
        // The EDR offset is added to the level's power, and the default antenna is 0.
        wcn::BtTx edr;
        edr.edr = true;
        edr.pcl = 9;
        wcn::StartBtTx(handle, edr);
        EXPECT_NEAR(*wcn::BtOutputDbm(handle), truth.pclDbm[9] + truth.edrOffsetDb + truth.antErrorDb[0],
                    kExact);
        // A negative pcl makes the phone use the dBm value instead of a level. The EDR offset is
        // then left out although edr is still true.
        edr.pcl = -1;
        edr.dbm = 6.5;
        wcn::StartBtTx(handle, edr);
        EXPECT_NEAR(*wcn::BtOutputDbm(handle), 6.5 + truth.antErrorDb[0], kExact);
    }
}

// The offset is linear in the crystal step and crosses zero at the truth's zeroStep. Drift and the
// two deviations must not move with the step.
TEST_F(WcnBenchTest, BtCrystalStepMovesTheFrequencyOffsetByTheSlope) {
    quorsim::truth::SetSeed(0, 3);
    AimAtPhone(0);
    wcn::StartBtTx(0, wcn::BtTx{});
    const wcn::BtTruth truth = wcn::TruthOf(0).bt;
    for (int step : {-20, 0, 7, 20}) {
        wcn::SetBtXoStep(0, step);
        const auto reading = wcn::MeasureBt(0, kChannel39MHz, 3, 0);
        ASSERT_TRUE(reading.has_value());
        EXPECT_NEAR(reading->icftKhz, truth.slopeKhzPerStep * (step - truth.zeroStep), kExact);
        EXPECT_EQ(reading->driftKhz, truth.driftKhz);
        EXPECT_EQ(reading->df1Khz, truth.df1Khz);
        EXPECT_EQ(reading->df2Khz, truth.df2Khz);
    }
    // Taking the difference of two neighbouring steps cancels zeroStep and leaves the bare slope.
    // The knob must then give the same size with the opposite sign.
    wcn::SetBtXoStep(0, 0);
    const double atZero = wcn::MeasureBt(0, kChannel39MHz, 3, 0)->icftKhz;
    wcn::SetBtXoStep(0, 1);
    EXPECT_NEAR(wcn::MeasureBt(0, kChannel39MHz, 3, 0)->icftKhz - atZero, truth.slopeKhzPerStep, kExact);
    wcn::Knobs knobs;
    knobs.btPositiveSlope = 1;
    wcn::SetKnobs(0, knobs);
    const double risingAtOne = wcn::MeasureBt(0, kChannel39MHz, 3, 0)->icftKhz;
    wcn::SetBtXoStep(0, 0);
    EXPECT_NEAR(risingAtOne - wcn::MeasureBt(0, kChannel39MHz, 3, 0)->icftKhz, -truth.slopeKhzPerStep, kExact);
}

TEST_F(WcnBenchTest, AWrongAccessCodeLeavesTheInstrumentWithoutADemodulatedSignal) {
    wcn::StartBtTx(0, wcn::BtTx{});
    EXPECT_FALSE(wcn::MeasureBt(0, kChannel39MHz, 3, 0).has_value());  // no address given yet
    AimAtPhone(0);
    EXPECT_TRUE(wcn::MeasureBt(0, kChannel39MHz, 3, 0).has_value());
    const auto address = wcn::TruthOf(0).bt.bdAddr;
    // One flipped bit in the lowest LAP byte is enough to lose the signal.
    wcn::SetBtAccessCodeLap(0, (address[0] ^ 0x01) | address[1] << 8 | address[2] << 16);
    EXPECT_FALSE(wcn::MeasureBt(0, kChannel39MHz, 3, 0).has_value());
    // The first text is too short; the second has twelve characters but ends in one that is not a
    // hex digit.
    EXPECT_FALSE(wcn::SetBtAddressText(0, "11:22:33"));
    EXPECT_FALSE(wcn::SetBtAddressText(0, "11223344556G"));
    wcn::StopBtTx(0);
    // The right access code is restored after the stop, so the missing reading can only come from
    // the ended transmission.
    AimAtPhone(0);
    EXPECT_FALSE(wcn::MeasureBt(0, kChannel39MHz, 3, 0).has_value());
}

TEST_F(WcnBenchTest, BtReceiverFollowsTheSensitivityCurve) {
    const double s = wcn::TruthOf(0).bt.sensitivityDbm;
    struct Case {
        double level;
        int packets;
        double ber;
    };
    // From S + 3 upwards everything arrives. Over the next 8 dB the loss grows linearly to 15 % of
    // the packets and BER to 1 %: S - 1 is 4 dB down, giving 925 packets and 0.005. Below S - 5
    // nothing is received and BER is 1.
    for (const Case& c : {Case{s + 10.0, 1000, 0.0}, Case{s + 3.0, 1000, 0.0},
                          Case{s - 1.0, 925, 0.005}, Case{s - 5.0, 850, 0.01},
                          Case{s - 5.5, 0, 1.0}}) {
        const wcn::BtRxResult result = wcn::BtReceive(0, c.level, 1000);
        EXPECT_EQ(result.packets, c.packets) << c.level - s;
        EXPECT_NEAR(result.ber, c.ber, 1e-12) << c.level - s;
        EXPECT_EQ(result.rssiDbm, c.level);
    }
}

TEST_F(WcnBenchTest, BtMeasurementKnobs) {
    AimAtPhone(0);
    wcn::StartBtTx(0, wcn::BtTx{});
    EXPECT_EQ(wcn::MeasureBt(0, kChannel39MHz, 3, 0)->modType, 0);
    wcn::Knobs knobs;
    knobs.btModType2 = 1;
    // Field 2 makes only the frequency offset NaN; the reading itself still arrives and its power
    // stays a number.
    knobs.btNanField = 2;
    wcn::SetKnobs(0, knobs);
    const auto reading = wcn::MeasureBt(0, kChannel39MHz, 3, 0);
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->modType, 2);
    EXPECT_TRUE(std::isnan(reading->icftKhz));
    EXPECT_FALSE(std::isnan(reading->powerDbm));
}

}  // namespace
}  // namespace quorsim_test
