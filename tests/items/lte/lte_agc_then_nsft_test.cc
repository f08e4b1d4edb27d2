// A phone whose Rx path loss the LTE Rx item calibrated on the bench, then tested on it: the
// non-signalling mixed Rx test reports the instrument's cell through the path-loss tables the
// calibration wrote, so a calibrated phone reports the cell at its antenna in every LNA mode,
// and one whose stored loss is raised 2 dB afterwards reports 2 dB high. Expected values come
// from the cell power the test sets and the compensated cable of the fixture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "lte_agc_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::kBand3Frequencies;
using lte_testing::kBand3Index;

class LteAgcThenNsftTest : public lte_testing::LteAgcTest {
  protected:
    void Calibrate() {
        auto item = MakeItem();
        ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    }
    // The test item's Rx set-up: the band's port and cable loss, the downlink at the cell
    // power, the phone's mixed Rx on the main path; the mean RSSI of one report (dBm).
    double ReportedDbm(uint16_t dlFrequency, double cellDbm) {
        EXPECT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(Id(), RF_PORT_TYPE_RX, 2), 0);
        EXPECT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(Id(), kBand3Index, 1, 0, 1), 0);
        const LteNsftInitiateBerRequest ber{3, 1, 3, 0, dlFrequency, 0, 0};
        EXPECT_EQ(platform::VANTIX_LTE_NSFT_InitiateBER_r(Id(), &ber), 0);
        EXPECT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(Id(), cellDbm), 0);
        LteMixRxRequest request{};
        request.measurementCount = 10;
        request.measurementBandwidth = request.bandwidth = 3;
        request.afcDac = 4096;
        request.dlFrequency = dlFrequency;
        request.band = 3;
        request.duplexMode = 1;
        request.rxPath0Enable = 1;
        EXPECT_EQ(platform::QUOR_ERf_StartMixRx_r(Id(), &request, 5000), 0);
        LteMixRxReport report{};
        EXPECT_EQ(platform::QUOR_ERf_GetMixRxReport_r(Id(), 5000, &report), 0);
        EXPECT_EQ(report.count, 10);
        double sum = 0.0;
        for (int v = 0; v < 10; ++v) {
            sum += report.rssi[0][v] / 128.0;
        }
        return sum / 10;
    }
};

// Cells that put the phone in different LNA modes, at the middle and an edge DL frequency.
constexpr double kCellsDbm[] = {-88.0, -71.0, -52.0, -35.0};
// A stored loss within a code of the truth, and a report of whole 1/32 dB.
constexpr double kAllowedDb = 2.0 / 32;

TEST_F(LteAgcThenNsftTest, ACalibratedPhoneReportsTheCellAtItsAntennaInEveryLnaMode) {
    Calibrate();
    for (uint16_t dl : {kBand3Frequencies[1], kBand3Frequencies[0]}) {
        for (double cell : kCellsDbm) {
            SCOPED_TRACE("DL " + std::to_string(dl) + " cell " + std::to_string(cell));
            EXPECT_NEAR(ReportedDbm(dl, cell), cell, kAllowedDb);
        }
    }
}

TEST_F(LteAgcThenNsftTest, AStoredLossRaisedAfterCalibrationReportsTheRise) {
    Calibrate();
    LtePathLossBlock raised = PhoneBlock();
    for (auto& temperature : raised.mainLoss) {
        for (auto& frequency : temperature) {
            for (int16_t& loss : frequency) {
                loss = static_cast<int16_t>(loss + 64);
            }
        }
    }
    ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(Id(), 3, &raised, 5000), 0);
    for (double cell : kCellsDbm) {
        SCOPED_TRACE(cell);
        EXPECT_NEAR(ReportedDbm(kBand3Frequencies[1], cell), cell + 2.0, kAllowedDb);
    }
}

TEST_F(LteAgcThenNsftTest, WithoutCalibrationThePhoneReportsThroughItsRouteAlone) {
    // The phone holds no path loss: it reports the cell less its route's true loss in the LNA
    // mode the level puts it in, min(5, max(0, ceil((level + 75) / 10))).
    for (double cell : kCellsDbm) {
        SCOPED_TRACE(cell);
        const int mode = std::min(5, std::max(0, static_cast<int>(std::ceil((cell + 75) / 10))));
        EXPECT_NEAR(ReportedDbm(kBand3Frequencies[1], cell),
                    cell - TruthLoss(0, mode, kBand3Frequencies[1]) / 32, 1.0 / 32);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
