// The legacy C2K non-signalling bench: the instrument measures the traffic channel a phone
// sends at a target through the PA compensation it holds, with quality from the chain's
// compression, the crystal and the IQ truth; the phone counts frame errors from its
// sensitivity truth, reports RSSI through its receivers and held Rx gain tables, and brings up
// the traffic channel only on a forward link it hears. Expected values come from the truth set
// here, the case's cable losses and the formulas of quorsim/c2k_nsft.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/quor_core_c2k_rx_records.h"
#include "platform/quor_core_c2k_tx_records.h"
#include "quorsim/c2k_nsft.h"
#include "quorsim/nsft.h"
#include "sim/c2k_test_support.h"
#include "sim/nsft/c2k_nsft_fixture.h"

namespace quorsim_test {
namespace {

using namespace c2k_bench;

using namespace QUORCalibrationLibrary;
using quorsim::SimRat;

// Targets in each PA mode: 0 from 10 dBm, 1 from -10 dBm, 2 below.
struct Target {
    double dbm;
    int paMode;
};
constexpr Target kTargets[] = {{20.0, 0}, {12.0, 0}, {0.0, 1}, {-30.0, 2}};

class C2kNsftBenchTest : public C2kNsftBench {};

TEST_F(C2kNsftBenchTest, ACalibratedPhoneSendsEachTargetAndAShiftedRecordShowsTheShift) {
    CalibratePa();
    ASSERT_EQ(Start(), 0);
    // The phone heats as it sends: a reading moves by a few thousandths of a dB.
    constexpr double kThermalDb = 0.01;
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.dbm);
        // The case compensates the 3 dB cable; below compression a target lands on itself.
        EXPECT_NEAR(MaxPower(t.dbm).maxPowerDbm, t.dbm, 0.05);
        EXPECT_NEAR(MinPower(t.dbm), Expected(t.dbm, t.paMode), kThermalDb);
    }
    CalibratePa(2.0);
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.dbm);
        EXPECT_NEAR(MaxPower(t.dbm).maxPowerDbm, t.dbm - 2.0, 0.05);
    }
    // A case that states the Tx cable 1 dB short of its loss reads 1 dB low.
    ASSERT_EQ(Start(-70.0, kMainCableDb, kTxCableDb - 1.0), 0);
    EXPECT_NEAR(MaxPower(0.0).maxPowerDbm, Expected(0.0, 1, 2.0) - 1.0, kThermalDb);
}

TEST_F(C2kNsftBenchTest, MaxPowerQualityFollowsTheChainsCompressionTheCrystalAndTheIq) {
    CalibratePa();
    ASSERT_EQ(Start(), 0);
    const double saturation = truth_.tx.at({SimRat::kC2k, 0}).saturationDbm;
    for (double target : {saturation - 12.0, saturation - 4.0, saturation + 2.0}) {
        SCOPED_TRACE(target);
        const C2kNsftMaxPowerResult r = MaxPower(target);
        const double p = Expected(target, 0);
        ASSERT_NEAR(r.maxPowerDbm, p, 0.01);
        const double evm = 3.0 + 0.5 * std::max(0.0, p - (saturation - 6.0));
        // The output's thermal drift of a few thousandths of a dB moves the figures as little.
        EXPECT_NEAR(r.evmRmsPct, evm, 0.01);
        EXPECT_NEAR(r.rho, 1.0 / (1.0 + evm * evm / 1e4), 1e-6);
        const double adjacent = -58.0 + 0.8 * std::max(0.0, p - (saturation - 8.0));
        EXPECT_NEAR(r.lowerAdjacentDbc, adjacent, 0.01);
        EXPECT_NEAR(r.upperAlternateDbc, adjacent - 10.0, 0.01);
        EXPECT_EQ(r.spurFlag, adjacent <= -42.0 && adjacent - 10.0 <= -54.0 ? 1 : 0);
        // The crystal at the phone's DAC (no AFC record: the centre): 300 ppb, 0.3 us.
        EXPECT_NEAR(r.frequencyErrorHz, 0.3 * C2kUplinkMHz(kChannel), 1e-6);
        EXPECT_NEAR(r.timeErrorUs, 0.3, 1e-9);
        EXPECT_NEAR(r.iqOriginOffsetDb, -40.0, 1e-6);
    }
}

TEST_F(C2kNsftBenchTest, NoiseScattersPowerAndEvmAroundTheModel) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.0, 0.05});
    CalibratePa();
    ASSERT_EQ(Start(), 0);
    constexpr int kReads = 40;
    double power = 0.0, spread = 0.0, evm = 0.0;
    for (int i = 0; i < kReads; ++i) {
        const C2kNsftMaxPowerResult r = MaxPower(0.0);
        power += r.maxPowerDbm / kReads;
        spread += std::fabs(r.maxPowerDbm - Expected(0.0, 1)) / kReads;
        evm += r.evmRmsPct / kReads;
    }
    EXPECT_NEAR(power, Expected(0.0, 1), 4 * 0.1 / std::sqrt(kReads) + 0.01);
    EXPECT_GT(spread, 0.03);
    EXPECT_NEAR(evm, 3.0, 4 * 0.05 / std::sqrt(kReads));
}

TEST_F(C2kNsftBenchTest, FrameErrorsFollowTheSensitivityTruthAndMoveWithIt) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kC2k, 0, 0, -106.0);
    ASSERT_EQ(Start(), 0);
    // The case compensates the 2 dB main cable: the cell power is the level at the antenna.
    struct Case {
        double cellDbm;
        unsigned int bad;
    };
    for (const Case& c :
         {Case{-100.0, 0}, Case{-103.0, 0}, Case{-106.0, 50}, Case{-107.5, 75}, Case{-108.5, 92}}) {
        SCOPED_TRACE(c.cellDbm);
        EXPECT_EQ(Fer(c.cellDbm), std::make_pair(c.bad, 100u));
    }
    const auto at = Fer(-107.0, 200);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kC2k, 0, 0, -103.0);
    EXPECT_EQ(Fer(-104.0, 200), at) << "3 dB less sensitive: the same FER 3 dB higher";
    EXPECT_EQ(Fer(-105.5, 200).first, 183u);
}

TEST_F(C2kNsftBenchTest, RssiGoesThroughTheCaseTheReceiversAndTheHeldRxGainTables) {
    CalibrateRx();
    ASSERT_EQ(Start(-60.0), 0);
    for (double cell : {-60.0, -75.0}) {
        SCOPED_TRACE(cell);
        ASSERT_EQ(platform::VANTIX_C2K_NSFT_ChangeCellPower_r(0, cell), 0);
        C2kNsftRssiReport report{};
        ASSERT_EQ(platform::QUOR_C2K_NsftRssi_r(0, 5000, kBandClass, kChannel, &report), 0);
        EXPECT_EQ(report.valid, 1);
        EXPECT_NEAR(report.mainDbm, cell, 1e-3);
        // The case compensates the main cable's 2 dB, the diversity cable loses 2.5.
        EXPECT_NEAR(report.diversityDbm, cell + kMainCableDb - kDiversityCableDb, 1e-3);
    }
    CalibrateRx(2.0);
    C2kNsftRssiReport report{};
    ASSERT_EQ(platform::QUOR_C2K_NsftRssi_r(0, 5000, kBandClass, kChannel, &report), 0);
    EXPECT_NEAR(report.mainDbm, -75.0 + 2.0, 1e-3);
}

TEST_F(C2kNsftBenchTest, TheTrafficChannelComesUpOnlyOnAForwardLinkThePhoneHears) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kC2k, 0, 0, -106.0);
    struct Case {
        const char* what;
        double cellDbm;
        unsigned int bandClass;
        unsigned int channel;
        int rxPort;
        bool up;
    };
    for (const Case& c : {Case{"its case", -70.0, 0, kChannel, kRxPort, true},
                          Case{"2 dB below sensitivity", -108.0, 0, kChannel, kRxPort, true},
                          Case{"4 dB below sensitivity", -110.0, 0, kChannel, kRxPort, false},
                          Case{"band class 1", -70.0, 1, 600, kRxPort, false},
                          Case{"another channel", -70.0, 0, 500, kRxPort, false},
                          Case{"an unwired port", -70.0, 0, kChannel, 6, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(platform::VANTIX_C2K_SwitchRfPort_r(0, 1, static_cast<unsigned>(c.rxPort)), 0);
        EXPECT_EQ(Start(c.cellDbm, kMainCableDb, kTxCableDb, c.bandClass, c.channel) == 0, c.up);
        ASSERT_EQ(platform::QUOR_C2K_NsftExitTestMode_r(0, 5000), 0);
    }
    // Out of test mode nothing comes up, nothing is sent, and a fetch reads NaN.
    ASSERT_EQ(platform::VANTIX_C2K_SwitchRfPort_r(0, 1, kRxPort), 0);
    EXPECT_NE(platform::QUOR_C2K_NsftPowerUp_r(0, 5000, kBandClass, kChannel, 10, 3, 5, 1), 0);
    EXPECT_NE(platform::QUOR_C2K_NsftTxTrafficChannel_r(0, 5000, 3, 0, 10.0), 0);
    const C2kNsftPowerSetting setting{0, 1, 1, {}, 10.0};
    ASSERT_EQ(platform::VANTIX_C2K_NSFT_TxPower_Initiate_r(0, &setting), 0);
    C2kNsftMaxPowerResult result{};
    EXPECT_NE(platform::VANTIX_C2K_NSFT_MaxPower_FetchResult_r(0, &result), 0);
    EXPECT_TRUE(std::isnan(result.maxPowerDbm));
    EXPECT_TRUE(std::isnan(result.rho));
}

TEST_F(C2kNsftBenchTest, EachKnobAndInjectedFailureFailsItsCallWithNoPlausibleValue) {
    quorsim::c2k_nsft::SetFaults(0, {true, true});
    ASSERT_EQ(Start(), 0);
    C2kNsftRssiReport report{};
    ASSERT_EQ(platform::QUOR_C2K_NsftRssi_r(0, 5000, kBandClass, kChannel, &report), 0);
    EXPECT_EQ(report.valid, 0);
    EXPECT_EQ(Fer(-70.0), std::make_pair(0u, 0u));
    quorsim::c2k_nsft::SetFaults(0, {});

    quorsim::failures::Inject({"QUOR_C2K_NsftGetFer_r", 1, 1, 0, 7, "", 0});
    unsigned int bad = 5, total = 5;
    EXPECT_NE(platform::QUOR_C2K_NsftGetFer_r(0, 5000, &bad, &total), 0);
    EXPECT_EQ(total, 0u);
    quorsim::failures::Inject(
        {"VANTIX_C2K_NSFT_MaxPower_FetchResult_r", 1, 1, 0, -1, "fetch", 5011});
    ASSERT_EQ(platform::QUOR_C2K_NsftTxTrafficChannel_r(0, 5000, 3, 0, 10.0), 0);
    const C2kNsftPowerSetting setting{0, 1, 1, {}, 10.0};
    ASSERT_EQ(platform::VANTIX_C2K_NSFT_TxPower_Initiate_r(0, &setting), 0);
    C2kNsftMaxPowerResult result{};
    EXPECT_NE(platform::VANTIX_C2K_NSFT_MaxPower_FetchResult_r(0, &result), 0);
    EXPECT_TRUE(std::isnan(result.maxPowerDbm));
    // A minimum-power fetch of a maximum-power set-up measures nothing.
    double power = 0.0;
    EXPECT_NE(platform::VANTIX_C2K_NSFT_MinPower_FetchResult_r(0, &power), 0);
    EXPECT_TRUE(std::isnan(power));
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

}  // namespace
}  // namespace quorsim_test
