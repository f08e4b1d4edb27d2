// The LTE calibration step on the simulated bench with the built items: a legacy LTE phone
// (no generation or CA capability) whose band 3 has one Rx route and one Tx route of known
// truth, reached through lossy cables that the library compensates, calibrated by the
// traditional Rx gain and Tx power items inside the chain's LTE step. Every expected figure
// comes from the routes' truth records: the path losses 32 x the true loss, the PA gain codes
// 32 x the true gain at the middle frequency, the coupler losses 32 x the true coupler loss.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "handle/flows/lte_calibration_flows.h"
#include "handle/flows/lte_flow_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_truth.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_flow_testing::Capable;

constexpr uint8_t kBand3Index = 2;
constexpr uint16_t kBand3Middle = 17475;  // uplink centre, 100 kHz
constexpr uint16_t kRxFrequencies[3] = {18100, 18425, 18750};
constexpr size_t kItemFrequencyBasedTpc = 3;
constexpr size_t kItemTemperatureInfo = 5;
constexpr size_t kMmrfItemToolUsage = 9;
constexpr uint8_t kPhoneTemperatureRow = 3;  // the phone's sub-range at 25 degrees
constexpr double kCableLossDb = 2.5;

class LteCalibrationBenchTest : public lte_flow_testing::LteFlowTest {
  protected:
    void SetUp() override {
        LteFlowTest::SetUp();
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        SetBandMap(kLteBandMapSupport, {kBand3Index});
        SetLteItem(kItemFrequencyBasedTpc, 1);
        SetLteItem(kItemTemperatureInfo, 1);
        SetMmrf(kMmrfItemToolUsage, Capable(kLteRatMap));
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.mmrf.rx[{0, 7}] = RxRoute();
        truth.mmrf.tx[{0, 103}] = TxRoute(30.0);
        quorsim::truth::Set(Id(), truth);
        for (int type : {RF_PORT_TYPE_RX, RF_PORT_TYPE_TX}) {
            const int port = type == RF_PORT_TYPE_RX ? 2 : 3;
            const int direction = type == RF_PORT_TYPE_RX ? 1 : 0;
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBand3Index, type, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand3Index, 1, type, port);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, direction,
                                        quorsim::ports::kEveryCarkit,
                                        {{17000, kCableLossDb}, {20000, kCableLossDb}});
            quorsim::rf::SetTrueLoss(Id(), port, direction,
                                     {{17000, kCableLossDb}, {20000, kCableLossDb}});
        }
        // The path test is not built: the CFG leaves it out.
        UseCfg(
            "[LTE Common]\nLTE_BAND=3\nCO_EXISTANCE_TEST_MODE=1\n[LTE RSSI/LNA table]\n"
            "[LTE TPC table]\n");
        UseIni(InitialValues());
        Set(START_FLAG_LTE_AGC);
        Set(START_FLAG_LTE_APC);
        Set(START_FLAG_LTE_APC_OPTION);
    }
    static quorsim::MmrfRxRouteTruth RxRoute() {
        quorsim::MmrfRxRouteTruth route;
        route.band = 3;
        route.lowKhz = 1805000;
        route.highKhz = 1880000;
        route.lossDb[0] = 1.2;
        route.lossDb[1] = 1.9;
        route.lossSlopeDbPerMHz = 0.01;
        route.rippleDb = 0.2;
        const double gainErrors[6] = {0.5, 0.3, -0.2, 0.1, -0.4, 0.25};
        for (int m = 0; m < 6; ++m) {
            route.gainStepDb[m] = gainErrors[m];
        }
        route.lpmDeltaDb[0] = route.lpmDeltaDb[1] = 0.0;
        return route;
    }
    static quorsim::MmrfTxRouteTruth TxRoute(double saturationDbm) {
        quorsim::MmrfTxRouteTruth route;
        route.band = 3;
        route.lowKhz = 1710000;
        route.highKhz = 1785000;
        const double gains[8] = {23.4, 22.7, 21.9, 19.6, 19.0, 17.5, 16.8, 16.2};
        for (int level = 0; level < 8; ++level) {
            route.paGainDb[level] = gains[level];
        }
        route.gainSlopeDbPerMHz = 0.012;
        route.rippleDb = 0.15;
        route.ripplePeriodMHz = 50.0;
        route.saturationDbm = saturationDbm;
        route.couplerDb[0] = 1.0;
        route.couplerDb[1] = 1.7;
        route.couplerDb[2] = -1.2;
        route.couplerSlopeDbPerMHz = 0.006;
        return route;
    }
    static std::string InitialValues() {
        std::string text = "[LTE BAND3 RX loss]\nDL Frequency=18100,18425,18750\n";
        for (int m = 0; m < 6; ++m) {
            text += "Temperature 3 RX loss mode" + std::to_string(m) + "=0.5,0.5,0.5\n";
        }
        text += "[LTE BAND3 RXD loss]\nDL Frequency=18100,18425,18750\n";
        for (int m = 0; m < 6; ++m) {
            text += "Temperature 3 RX loss mode" + std::to_string(m) + "=0.25,0.25,0.25\n";
        }
        text +=
            "[LTE BAND3 TPC]\nPa control level=8\nPa control pa mode=H,H,H,M,M,M,L,L\n"
            "Pa control prf=23,20,17,14,11,8,5,2\nPa control pa gain=18,18,18,15,15,13,12,12\n"
            "Tx compensation pa gain frequency(100KHz)=17120,17300,17475,17650,17830\n";
        return text;
    }
    double TrueLoss(int path, int mode, uint16_t dlFrequency) {
        return 32.0 * quorsim::mmrf_truth::RxLossDb(quorsim::truth::Of(Id()).mmrf.rx.at({0, 7}),
                                                    path, 0, mode, dlFrequency * 100u);
    }
    double TrueCode(int level) {
        return 32.0 * quorsim::mmrf_truth::TxGainDb(quorsim::truth::Of(Id()).mmrf.tx.at({0, 103}),
                                                    level, 0, kBand3Middle * 100u);
    }
    double TrueCoupler(int mode) {
        return 32.0 * quorsim::mmrf_truth::CouplerDb(quorsim::truth::Of(Id()).mmrf.tx.at({0, 103}),
                                                     mode, kBand3Middle * 100u);
    }
    void ExpectPhoneAtTruth(double tolerance) {
        const auto rx = quorsim::lte_rx::StoredPathLoss(Id(), 3);
        ASSERT_TRUE(rx.has_value());
        for (size_t f = 0; f < 3; ++f) {
            for (int m = 0; m < 6; ++m) {
                SCOPED_TRACE(testing::Message() << "Rx f " << f << " mode " << m);
                EXPECT_NEAR(rx->mainLoss[kPhoneTemperatureRow][f][m],
                            TrueLoss(0, m, kRxFrequencies[f]), tolerance);
                EXPECT_NEAR(rx->diversityLoss[kPhoneTemperatureRow][f][m],
                            TrueLoss(1, m, kRxFrequencies[f]), tolerance);
            }
        }
        const auto tx = quorsim::lte_tx::StoredTpcRecord(Id(), 3);
        ASSERT_TRUE(tx.has_value());
        for (int level = 0; level < 8; ++level) {
            EXPECT_NEAR(tx->record.paGain[level], TrueCode(level), tolerance) << "level " << level;
        }
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_NEAR(tx->record.couplerLoss[mode], TrueCoupler(mode), tolerance)
                << "PA mode " << mode;
        }
    }
};

TEST_F(LteCalibrationBenchTest, RxGainThenTxPowerLandOnTheTruthThroughCompensatedCables) {
    ASSERT_EQ(RunLteCalibration(H()), 0)
        << (driver_testing::g_statuses.empty() ? "" : driver_testing::g_statuses.back().detail);
    EXPECT_EQ(ItemsStarted(), (std::vector<std::string>{"CLteAgcClass", "CLteApcClass"}));
    ExpectPhoneAtTruth(1.0);
}

TEST_F(LteCalibrationBenchTest, WithNoiseTheFiguresStayWithinTheReadingsScatter) {
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.01;
    noise.rxLevelDb = 0.01;
    quorsim::rf::SetNoise(noise);
    ASSERT_EQ(RunLteCalibration(H()), 0);
    ExpectPhoneAtTruth(2.0);
}

// A PA that gives out at 20 dBm cannot reach band 3's top levels: the step fails with the Tx
// power item's status, and the Rx gain item before it still calibrated the phone.
TEST_F(LteCalibrationBenchTest, AWeakPaFailsTheStepWithTheTxItemsStatus) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx[{0, 103}] = TxRoute(20.0);
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(RunLteCalibration(H()), 1);
    EXPECT_EQ(ItemsStarted(), (std::vector<std::string>{"CLteAgcClass", "CLteApcClass"}));
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    const driver_testing::DeliveredStatus& last = driver_testing::g_statuses.back();
    EXPECT_EQ(last.code, 3000u);
    EXPECT_NE(last.detail.find("CLteApcClass::StartPaControlLevelCalibrationByIndex"),
              std::string::npos)
        << last.detail;
    EXPECT_TRUE(quorsim::lte_rx::StoredPathLoss(Id(), 3).has_value());
}

// Each phone command and instrument call of a good run, failed on its own (its first call),
// fails the step (never 0).
TEST_F(LteCalibrationBenchTest, EachFailedCallFailsTheStep) {
    quorsim::journal::Clear();
    ASSERT_EQ(RunLteCalibration(H()), 0);
    // Cleanup and queries whose refusal is an answer: the stop after a sweep, the carkit
    // look-ups, the tool usage (a marker) and the closing wait.
    const std::set<std::string> answers = {
        "QUOR_ERf_StopTestMode_r",  "VANTIX_Common_IsCarkitMode_r",  "VANTIX_LTE_GetRfCarkit_r",
        "QUOR_MMRf_SetToolUsage_r", "VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r"};
    const std::vector<std::string> calls = lte_flow_testing::CalledFunctions(Id(), answers);
    ASSERT_GT(calls.size(), 15u);
    lte_flow_testing::ExpectEachFirstCallFailsTheRun(
        Id(), calls,
        [this] {
            TearDown();
            SetUp();
        },
        [this] { return RunLteCalibration(H()); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
