// The multi-mode C2K receiver of the bench as an Rx gain item meets it, with no item in
// between: the RSSI a path reports follows the cell level, the true and configured link loss,
// the chain of the path in its forced power and LNA mode, and the loss the phone's Rx
// calibration record holds for the channel's sub-band.

#include <cstring>
#include <utility>

#include "platform/quor_core_c2k_nvram_records.h"
#include "quorsim/c2k_rx.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using quorsim::SimRat;
using namespace QUORCalibrationLibrary;

constexpr unsigned int kBandClass = 0;
constexpr int kRxPort = 2;
constexpr int kRxdPort = 3;

class C2kRxBench : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "C2kMultiMode"));
        ASSERT_EQ(ConnectInstrument(0), 0);
        // 4 dB lost on each Rx connection, 3 of them known to the instrument.
        quorsim::rf::SetTrueLoss(0, kRxPort, 1, {{8000, 4.0}});
        quorsim::rf::SetTrueLoss(0, kRxdPort, 2, {{8000, 4.0}});
        quorsim::ports::SetBandLoss(SimRat::kC2k, kBandClass, 1, 1, {{8000, 3.0}});
        quorsim::ports::SetBandLoss(SimRat::kC2k, kBandClass, 2, 1, {{8000, 3.0}});
        ASSERT_EQ(platform::VANTIX_C2K_SwitchRfPort_r(0, 1, kRxPort), 0);
        ASSERT_EQ(platform::VANTIX_C2K_ConfigCableLoss_r(0, kBandClass, 1), 0);
        ASSERT_EQ(platform::VANTIX_C2K_SwitchRfPort_r(0, 2, kRxdPort), 0);
        ASSERT_EQ(platform::VANTIX_C2K_ConfigCableLoss_r(0, kBandClass, 2), 0);
    }
    // The cell at a level on a channel, the receiver on it with a path forced into a mode.
    void Listen(uint8_t mask, uint16_t channel, double cellDbm, uint8_t powerMode, uint8_t lna) {
        const C2kAgcPreSetting cell{0, 0, cellDbm, -7.0, -16.0, -12.0, -15.6};
        ASSERT_EQ(platform::VANTIX_C2K_AGC_PreSetting_r(0, &cell), 0);
        ASSERT_EQ(platform::VANTIX_C2K_AGC_ChangeCellBand_r(0, kBandClass), 0);
        ASSERT_EQ(platform::VANTIX_C2K_AGC_RXD_ChangeChannel_r(0, channel), 0);
        const MmC2kRxControlRequest on{1, 1, mask, kBandClass, channel, 1};
        ASSERT_EQ(platform::QUOR_MMC2K_RxControl_r(0, 5000, &on), 0);
        const MmC2kRxAgcConfigRequest agc{1, mask, 1, powerMode, lna};
        ASSERT_EQ(platform::QUOR_MMC2K_RxAgcConfig_r(0, 5000, &agc), 0);
    }
    MmC2kRssiConfirm Rssi(uint8_t mask, int* result = nullptr) {
        const MmC2kRssiRequest request{1, mask, {0, 0}};
        MmC2kRssiConfirm confirm{};
        const int answer = platform::QUOR_MMC2K_Rssi_r(0, 5000, &request, &confirm);
        if (result != nullptr) {
            *result = answer;
        } else {
            EXPECT_EQ(answer, 0);
        }
        return confirm;
    }
    // The chain's raw level of the cell, from the truth record (the link's net 1 dB off).
    static double Expected(int path, int powerMode, int lna, double cellDbm, uint16_t channel) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        const double raw = ExpectedChainRxDbm(truth, SimRat::kC2k, kBandClass, path, lna,
                                              cellDbm - 1.0, 870.0 + 0.030 * channel);
        return raw + (powerMode == 1 ? truth.c2kRx.lowPowerOffsetDb[kBandClass][path] : 0.0);
    }
};

TEST_F(C2kRxBench, EachPathReportsTheCellThroughItsChainAndMode) {
    const struct {
        uint8_t mask;
        int path;
        uint8_t powerMode;
        uint8_t lna;
    } cases[] = {{1, 0, 0, 0}, {1, 0, 1, 3}, {2, 1, 0, 5}, {4, 2, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Listen(c.mask, 384, -65.0, c.powerMode, c.lna);
        const MmC2kRssiConfirm report = Rssi(c.mask);
        const double reported = c.path == 0 ? report.mainDbm : report.diversityDbm;
        EXPECT_NEAR(reported, Expected(c.path, c.powerMode, c.lna, -65.0, 384), 1e-9);
        // The cell 10 dB up moves the report with it.
        ASSERT_EQ(platform::VANTIX_C2K_AGC_ChangeCellPower_r(0, -55.0), 0);
        const MmC2kRssiConfirm louder = Rssi(c.mask);
        EXPECT_NEAR((c.path == 0 ? louder.mainDbm : louder.diversityDbm) - reported, 10.0, 0.01);
    }
}

TEST_F(C2kRxBench, TheStoredRecordShiftsTheReportOfItsSubbandAtTemperatureIndexFour) {
    MmC2kRxCalibrationData record{};
    const uint16_t channels[] = {300, 500, 700};
    for (int k = 0; k < 16; ++k) {
        record.channel[k] = k < 3 ? channels[k] : kMmC2kNoChannel;
    }
    record.loss[1][2][4][1] = -2.5;  // low power, LNA 2, sub-band 1 (301 .. 500)
    record.loss[1][2][3][1] = 7.0;   // another temperature index: not applied
    ASSERT_EQ(platform::QUOR_MMC2K_SetRxData_r(0, 5000, 1, kBandClass, 1, &record), 0);
    MmC2kRxCalibrationData back{};
    ASSERT_EQ(platform::QUOR_MMC2K_GetRxData_r(0, 5000, kBandClass, 1, &back), 0);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof back), 0);
    Listen(2, 450, -70.0, 1, 2);
    EXPECT_NEAR(Rssi(2).diversityDbm, Expected(1, 1, 2, -70.0, 450) + 2.5, 1e-9);
    // Past the listed sub-bands the phone applies nothing.
    Listen(2, 720, -70.0, 1, 2);
    EXPECT_NEAR(Rssi(2).diversityDbm, Expected(1, 1, 2, -70.0, 720), 1e-9);
}

TEST_F(C2kRxBench, ThePhoneAppliesTheRowOfTheTemperatureItsTadcTableGivesIt) {
    constexpr int8_t kRowC[8] = {-20, -5, 10, 25, 40, 55, 70, 85};
    MmC2kRxCalibrationData record{};
    for (int k = 0; k < 16; ++k) {
        record.channel[k] = k == 0 ? 500 : kMmC2kNoChannel;
    }
    for (int row = 0; row < 8; ++row) {
        record.temperatureC[row] = kRowC[row];
        record.loss[0][1][row][0] = 0.5 * row;  // high power, LNA 1: a loss of its own per row
    }
    ASSERT_EQ(platform::QUOR_MMC2K_SetRxData_r(0, 5000, 1, kBandClass, 0, &record), 0);
    const auto setChamber = [](double celsius) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.thermal.chamberC = celsius;
        quorsim::truth::Set(0, truth);
    };
    // The TADC table a temperature calibration writes from the phone's own sensor: right, and
    // with every point named 30 degrees warmer than the phone was when sampled.
    const auto writeTable = [&](int labelErrorC) {
        C2kTemperatureTableRecord table{};
        for (int row = 0; row < 8; ++row) {
            setChamber(kRowC[row]);
            table.points[row].temperatureC = static_cast<int8_t>(kRowC[row] + labelErrorC);
            table.points[row].adc = quorsim::phone::ThermistorAdc(0);
        }
        ASSERT_EQ(platform::QUOR_C2K_WriteNvram_r(
                      0, 5000, 0, 17, reinterpret_cast<const unsigned char*>(&table), sizeof table),
                  0);
    };
    const auto reported = [&](double celsius) {
        setChamber(celsius);
        Listen(1, 450, -70.0, 0, 1);
        return Rssi(1).mainDbm - Expected(0, 0, 1, -70.0, 450);
    };
    // Without a table the phone knows no temperature and applies row 4.
    EXPECT_NEAR(reported(55.0), -2.0, 1e-9);
    writeTable(0);
    for (const auto& [celsius, row] : {std::pair{25.0, 3}, std::pair{55.0, 5}, std::pair{0.0, 1},
                                       std::pair{-40.0, 0}, std::pair{36.0, 4}}) {
        EXPECT_NEAR(reported(celsius), -0.5 * row, 1e-9) << celsius;
    }
    // A table written wrong shows in the next reading: at 25 degrees the phone believes it is
    // at 55 and takes that row's loss.
    writeTable(30);
    EXPECT_NEAR(reported(25.0), -0.5 * 5, 1e-9);
}

TEST_F(C2kRxBench, APathThatIsMissingOrNotListeningIsRefused) {
    Listen(1, 384, -65.0, 0, 0);
    int result = 0;
    Rssi(2, &result);  // the receiver listens on the main path only
    EXPECT_NE(result, 0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.rx.at({SimRat::kC2k, kBandClass, 2}).present = false;
    quorsim::truth::Set(0, truth);
    Listen(4, 384, -65.0, 0, 0);
    Rssi(4, &result);
    EXPECT_NE(result, 0);
    const MmC2kRxControlRequest off{1, 0, 4, kBandClass, 384, 1};
    ASSERT_EQ(platform::QUOR_MMC2K_RxControl_r(0, 5000, &off), 0);
    EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(0));
}

TEST_F(C2kRxBench, TheLnaConfigurationAnswersTheBandClassesAsked) {
    MmC2kRxLnaConfigBlock block = quorsim::c2k_rx::LnaConfig(0, 1);
    block.points[1].hpmCount = 4;
    block.points[1].hpmPoint[3] = -77;
    quorsim::c2k_rx::SetLnaConfig(0, 1, block);
    const MmC2kRxLnaConfigRequest request{2, {1, 0, 0, 0, 0}};
    MmC2kRxLnaConfigConfirm confirm{};
    ASSERT_EQ(platform::QUOR_MMC2K_GetRxLnaConfig_r(0, 5000, &request, &confirm), 0);
    EXPECT_EQ(confirm.band[0].points[1].hpmCount, 4);
    EXPECT_EQ(confirm.band[0].points[1].hpmPoint[3], -77);
    EXPECT_EQ(confirm.band[1].points[1].hpmCount, 6);  // band class 0 as the profile has it
    const MmC2kRxLnaConfigRequest six{6, {0, 1, 0, 1, 0}};
    EXPECT_NE(platform::QUOR_MMC2K_GetRxLnaConfig_r(0, 5000, &six, &confirm), 0);
}

}  // namespace
}  // namespace quorsim_test
