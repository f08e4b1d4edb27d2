// The LTE receive calls on the bench: the instrument's LTE cell reaches each antenna path of the
// band's route through its link, the phone reports it less the route's true loss plus the path
// loss it stores, and keeps the blocks it is given.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "quorsim/lte_rx.h"
#include "sim_test_support.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::LteDlFrequencyRecord;
using QUORCalibrationLibrary::LtePathLossBlock;
using QUORCalibrationLibrary::LteRssiConfirm;
using QUORCalibrationLibrary::LteRssiRequest;
using QUORCalibrationLibrary::LteTemperatureInfo;

// The set-up's instrument calls take this index, while the phone's requests carry the band number
// 3; the two must change together.
constexpr int kBandIndex = 2;  // band 3
// Counted in 100 kHz: 18425 is 1842.5 MHz, which TruthLoss multiplies by 100 to get 1842500 kHz,
// inside the route's 1805000 to 1880000.
constexpr std::uint16_t kDl = 18425;

// Each test compares a phone report with a value worked out from the truth record: -60 dBm of cell
// power, less any cable loss left uncompensated, less the route's loss.
class LteRxBenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        // With no self-heating the chamber temperature alone sets the phone's, so repeated
        // measurements do not drift and the temperature tests can name exact values.
        truth.thermal.selfHeatingC = 0.0;
        quorsim::MmrfRxRouteTruth route;
        route.band = 3;
        route.lowKhz = 1805000;
        route.highKhz = 1880000;
        route.lossDb[0] = 1.1;
        route.lossDb[1] = 2.3;
        // Each mode gets its own step, 0.0 to 0.5 dB, so that the modes can be told apart by their
        // loss.
        for (int n = 0; n < 6; ++n) {
            route.gainStepDb[n] = 0.1 * n;
        }
        // TruthLoss and the warming test look the route up under this same key with at(), which
        // throws if the key is changed here alone.
        truth.mmrf.rx[{0, 4}] = route;
        quorsim::truth::Set(0, truth);
        // The main path's cable, 2 dB, compensated once configured; the diversity path's
        // 1.5 dB, known to the instrument library but not configured.
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBandIndex, 1, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kBandIndex, 1, 1, 2);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBandIndex, 1,
                                    quorsim::ports::kEveryCarkit, {{18000, 2.0}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBandIndex, 2,
                                    quorsim::ports::kEveryCarkit, {{18000, 1.5}});
        // The true losses equal the ones the library knows, so compensating the main cable cancels
        // it exactly and leaves -60 dBm, while the diversity path receives -60 - 1.5 = -61.5 dBm.
        quorsim::rf::SetTrueLoss(0, 2, 1, {{18000, 2.0}});
        quorsim::rf::SetTrueLoss(0, 0, 2, {{18000, 1.5}});
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 1, 2), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(0, kBandIndex, 1, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_LTE_AGC_PreSetting_r(0), 0);
        ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellBand_r(0, kBandIndex), 0);
        ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellPower_r(0, -60.0), 0);
        const LteDlFrequencyRecord frequency{kDl, 90};
        ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeDlFrequency_r(0, &frequency), 0);
    }

    // The expected gain chooses the LNA mode and is sent in 1/32 dB, so 35.0 becomes 1120. The
    // default temperature index 3 is the one the phone reports at 25 degrees. A failed call marks
    // the test as failed but still returns the confirm, so the caller's checks run on.
    static LteRssiConfirm Measure(double gainDb, std::uint8_t temperature = 3,
                                  std::uint16_t dl = kDl) {
        LteRssiRequest request{};
        request.duplexMode = 1;
        request.band = 3;
        request.measure = 1;
        request.dlFrequency = dl;
        request.temperatureIndex = temperature;
        request.mainExpectedGain = request.diversityExpectedGain =
            static_cast<std::int16_t>(gainDb * 32);
        LteRssiConfirm confirm{};
        EXPECT_EQ(platform::QUOR_ERf_Rssi_r(0, &request, 5000, &confirm), 0);
        return confirm;
    }
    // Path 0 is main and path 1 diversity. The truth is read at the time of the call, but the
    // frequency is fixed at kDl, and temperature drift has to be added by the caller.
    static double TruthLoss(int path, int mode) {
        return quorsim::mmrf_truth::RxLossDb(quorsim::truth::Of(0).mmrf.rx.at({0, 4}), path, 0,
                                             mode, kDl * 100u);
    }
};

TEST_F(LteRxBenchTest, EachPathReportsTheCellLessItsTrueLossInTheModeOfItsGain) {
    for (int mode = 0; mode < 6; ++mode) {
        SCOPED_TRACE(mode);
        // Asking for 3 dB above the nominal gain checks that the phone picks the mode by range and
        // not by an exact match.
        const LteRssiConfirm confirm = Measure(quorsim::lte_rx::kLnaNominalGainDb[mode] + 3.0);
        EXPECT_EQ(confirm.mainLnaMode, mode);
        EXPECT_EQ(confirm.diversityLnaMode, mode);
        // Main: the compensated cable; diversity: 1.5 dB of cable nobody compensated.
        EXPECT_EQ(confirm.mainRssi, std::lround(32 * (-60.0 - TruthLoss(0, mode))));
        EXPECT_EQ(confirm.diversityRssi, std::lround(32 * (-61.5 - TruthLoss(1, mode))));
    }
    double loss = 0.0;
    ASSERT_EQ(platform::VANTIX_LTE_GetRxCableLoss_r(0, 3, kDl, &loss), 0);
    EXPECT_DOUBLE_EQ(loss, 1.5);
}

TEST_F(LteRxBenchTest, TheStoredBlockOfTheRequestsTemperatureAndFrequencyCorrectsTheReport) {
    LtePathLossBlock block{};
    block.mainFrequency[0] = 18100;
    block.mainFrequency[1] = kDl;
    block.diversityFrequency[0] = 18100;
    block.diversityFrequency[1] = kDl;
    // The indices are temperature, frequency entry and LNA mode. Entry 1 is kDl, and a gain of 35
    // dB selects mode 2. Values are in 1/32 dB and are added to the report: 40 raises it by 1.25
    // dB, -64 lowers it by 2 dB.
    block.mainLoss[3][1][2] = 40;
    block.mainLoss[5][1][2] = -64;
    block.diversityLoss[3][1][2] = 12;
    ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, 3, &block, 5000), 0);
    const long main = std::lround(32 * (-60.0 - TruthLoss(0, 2)));
    EXPECT_EQ(Measure(35.0).mainRssi, main + 40);
    EXPECT_EQ(Measure(35.0).diversityRssi, std::lround(32 * (-61.5 - TruthLoss(1, 2))) + 12);
    EXPECT_EQ(Measure(35.0, 5).mainRssi, main - 64);
    EXPECT_EQ(Measure(35.0, 6).mainRssi, main) << "an empty table adds nothing";
    LtePathLossBlock read{};
    ASSERT_EQ(platform::QUOR_ERf_GetPathLossSetting_r(0, 3, 5000, &read), 0);
    EXPECT_EQ(std::memcmp(&read, &block, sizeof block), 0);
}

TEST_F(LteRxBenchTest, WithoutTheCellWhereThePhoneListensItHearsItsFloor) {
    // 1875.0 MHz still lies within the route's range, so the floor comes from the cell being
    // elsewhere and not from a lack of route.
    const LteDlFrequencyRecord other{18750, 90};
    ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeDlFrequency_r(0, &other), 0);
    // In report units the floor is 32 * -120 = -3840, with no route or cable loss taken off.
    const auto floor = static_cast<std::int16_t>(std::lround(32 * -120.0));
    EXPECT_EQ(Measure(35.0).mainRssi, floor);
    EXPECT_EQ(Measure(35.0).diversityRssi, floor);
    // A band the phone has no route for is refused.
    LteRssiRequest request{};
    // The request is built by hand because Measure fixes the band at 3 and expects success.
    request.band = 7;
    request.dlFrequency = 26550;
    LteRssiConfirm confirm{};
    EXPECT_NE(platform::QUOR_ERf_Rssi_r(0, &request, 5000, &confirm), 0);
}

TEST_F(LteRxBenchTest, NoiseScattersTheReportAroundTheTruth) {
    quorsim::rf::SetNoise({0.0, 0.0, 0.1, 0.0});
    double spread = 0.0;
    for (int i = 0; i < 8; ++i) {
        const double deviation = Measure(25.0).mainRssi / 32.0 - (-60.0 - TruthLoss(0, 3));
        EXPECT_LT(std::fabs(deviation), 0.5);
        // Absolute values are summed so that deviations of opposite sign cannot cancel out.
        spread += std::fabs(deviation);
    }
    EXPECT_GT(spread, 0.1);
}

TEST_F(LteRxBenchTest, TheFrontEndLosesMoreAsThePhoneWarms) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.rx.at({0, 4}).lossDbPerC = 0.02;
    quorsim::truth::Set(0, truth);
    for (const double celsius : {-10.0, 25.0, 60.0}) {
        SCOPED_TRACE(celsius);
        // The truth here is a local copy, so every change needs another Set before the phone sees
        // it.
        truth.thermal.chamberC = celsius;
        quorsim::truth::Set(0, truth);
        const LteRssiConfirm confirm = Measure(35.0);
        // TruthLoss leaves this term out. Drift counts from 25 degrees: at 60 it is 0.02 * 35 =
        // 0.7 dB more loss, at -10 it is 0.7 dB less, and at 25 it is zero.
        const double drift = 0.02 * (celsius - 25.0);
        EXPECT_EQ(confirm.mainRssi, std::lround(32 * (-60.0 - TruthLoss(0, 2) - drift)));
        EXPECT_EQ(confirm.diversityRssi, std::lround(32 * (-61.5 - TruthLoss(1, 2) - drift)));
    }
}

TEST_F(LteRxBenchTest, TemperatureSubRangeStoreFaultAndCellOrder) {
    for (const auto& [celsius, index] :
         {std::pair{25.0, 3}, std::pair{-30.0, 0}, std::pair{41.0, 4}}) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.thermal.chamberC = celsius;
        quorsim::truth::Set(0, truth);
        LteTemperatureInfo info{};
        ASSERT_EQ(platform::QUOR_ERf_GetTemperatureInfo_r(0, 5000, &info), 0);
        EXPECT_EQ(info.temperatureIndex, index) << celsius;
    }
    // A store that refuses writes keeps what it held.
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.faults.storeRefusesWrites = true;
    quorsim::truth::Set(0, truth);
    LtePathLossBlock block{};
    block.mainFrequency[0] = kDl;
    EXPECT_NE(platform::QUOR_ERf_SetPathLossSetting_r(0, 3, &block, 5000), 0);
    // Nothing was stored before the refused write, so keeping the old content means the store is
    // still empty.
    EXPECT_FALSE(quorsim::lte_rx::StoredPathLoss(0, 3).has_value());
    // The cell needs its set-up first.
    quorsim::ResetBench();
    // The same call succeeded in SetUp after the pre-setting; the reset has dropped that state, so
    // this check has to stay last.
    EXPECT_NE(platform::VANTIX_LTE_AGC_ChangeCellPower_r(0, -60.0), 0);
}

}  // namespace
}  // namespace quorsim_test
