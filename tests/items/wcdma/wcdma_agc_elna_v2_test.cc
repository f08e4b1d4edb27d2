// The eLNA forms of the gain-step (V2) path-loss item on the simulated bench: the eLNA cell
// powers and the gains of the band's eLNA arrangement, both paths against the phone's truth
// record with their own limits, the one-port reading of "RXD Two Port" in the wrapped steps
// (and its return afterwards, also after a throw), the diversity-only two-port form, and the
// failures the bench makes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "items/wcdma/wcdma_agc_elna_v2_class.h"
#include "items/wcdma/wcdma_agc_rxd_elna_v2_class.h"
#include "items/wcdma/wcdma_agc_v2_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using wcdma_v2_testing::StepLoss;
using wcdma_v2_testing::StepTrueLoss;

// Band 1 with an eLNA on its diversity path only (arrangement 1), band 5 without one; one
// channel each.
struct BandCase {
    int number;
    uint16_t uarfcn;
};
constexpr BandCase kBands[] = {{1, 10700}, {5, 4400}};

// The item's default cell powers by calibration mode: the eLNA ones on band 1, the plain ones
// on band 5; and the default gains of arrangement 1 (band 1) and 0 (band 5) per path.
constexpr double kElnaDbm[9] = {-32, -42, -48, -55, -62, -72, -54, -60, -66};
constexpr double kPlainDbm[9] = {-30, -36, -42, -50, -60, -72, -54, -60, -66};
constexpr double kType1Main[2][6] = {{12, 21, 27, 33, 42, 51}, {13, 19, 25, 31, 37, 43}};
constexpr double kType1Diversity[2][6] = {{6, 15, 21, 27, 33, 45}, {13, 19, 25, 31, 37, 43}};
constexpr int kModeStep[9] = {0, 1, 2, 3, 4, 5, 3, 4, 5};

std::string BandSections(const std::string& diversityExtra) {
    std::string ini;
    for (const BandCase& b : kBands) {
        const std::string n = std::to_string(b.number);
        const std::string u = std::to_string(b.uarfcn);
        ini += "[WCDMA BAND" + n + " RX loss]\r\nMax UARFCN=" + u + "\r\n[WCDMA BAND" + n +
               " RXD loss]\r\nMax UARFCN=" + u + "\r\n" + diversityExtra;
    }
    return ini;
}

class WcdmaAgcElnaV2Test : public wcdma_v2_testing::WcdmaAgcV2Test {
  protected:
    void SetUp() override {
        WcdmaAgcV2Test::SetUp();
        S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
        phone.bandSupport = phone.rxdBandSupport = 0x11;  // bands 1 and 5
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kAccessVersion3;
        phone.calibrationItems[kWcdmaCalItemElnaAdditionDiversityPath] = 0x1 | 1u << 2;
        UsePhone(phone);
        // The eLNA raises the nominal step gains of band 1's paths as the item's defaults
        // for its arrangement expect.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        std::memcpy(truth.wcdma.bands[1].stepNominalGainDb[0], kType1Main, sizeof kType1Main);
        std::memcpy(truth.wcdma.bands[1].stepNominalGainDb[1], kType1Diversity,
                    sizeof kType1Diversity);
        quorsim::truth::Set(Id(), truth);
        quorsim::rf::SetTrueLoss(Id(), 3, 2, {{8000, 2.5}});
        for (int index : {0, 4}) {
            ConfigureBandLoss(index, 1, 2.0);
            ConfigureBandLoss(index, 2, 2.5);
        }
        UseCfg(Cfg(""));
        UseIni(BandSections("RX loss LPM G2=0.75\r\nRX loss LPM G5=0.5\r\n"));
    }
    // The diversity limits narrower than the primary ones.
    static std::string Cfg(const std::string& extra) {
        std::string cfg =
            "[WCDMA Common]\r\nWCDMA_BAND = 0x11\r\n[WCDMA RSSI/LNA table]\r\n" + extra;
        for (const BandCase& b : kBands) {
            const std::string n = std::to_string(b.number);
            cfg += "BAND" + n + "_MAX_PRX_LOSS = 8\r\nBAND" + n + "_MIN_PRX_LOSS = -8\r\nBAND" + n +
                   "_MAX_DRX_LOSS = 7\r\nBAND" + n + "_MIN_DRX_LOSS = -7\r\n";
        }
        return cfg;
    }
    static const double* PowersOf(int band) { return band == 1 ? kElnaDbm : kPlainDbm; }
};

TEST_F(WcdmaAgcElnaV2Test, TakesTheElnaPowersAndArrangementGainsAndFindsBothPathsTruth) {
    quorsim::journal::Clear();
    CWcdmaAgcElnaV2Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (const BandCase& b : kBands) {
        SCOPED_TRACE(b.number);
        for (int path = 0; path < 2; ++path) {
            const WcdmaRxPathLossEntryV2& entry =
                path == 0 ? item.MainRecordV2(b.number - 1).entries[0]
                          : item.DiversityRecordV2(b.number - 1).entries[0];
            for (int mode = 0; mode < 9; ++mode) {
                const int pm = mode < 6 ? 0 : 1;
                EXPECT_EQ(StepLoss(entry, pm, kModeStep[mode]),
                          StepTrueLoss(truth, path, pm, kModeStep[mode], PowersOf(b.number)[mode],
                                       b.uarfcn, b.number))
                    << "path " << path << " mode " << mode;
            }
        }
    }
    // Band 1's first mode: the eLNA power, the main gain 12 dB and the diversity gain 6 dB of
    // arrangement 1, in quarter dB.
    const std::vector<std::string> powers = FieldsOf("VANTIX_WCDMA_AGC_ChangeCellPower_r");
    ASSERT_EQ(powers.size(), 18u);
    EXPECT_NE(powers[0].find("-32.000"), std::string::npos) << powers[0];
    EXPECT_NE(powers[9].find("-30.000"), std::string::npos) << powers[9];
    const std::vector<std::string> rssi = FieldsOf("QUOR_3Grf_ELNA_Rssi_r");
    ASSERT_EQ(rssi.size(), 18u);
    EXPECT_NE(rssi[0].find("lna=0 gain=48 rxd_lna=0 rxd_gain=24"), std::string::npos) << rssi[0];
    EXPECT_NE(rssi[6].find("gain=124 rxd_lna=3 rxd_gain=124"), std::string::npos) << rssi[6];
    EXPECT_NE(rssi[6].find("lpm=1"), std::string::npos) << rssi[6];
    EXPECT_EQ(Sent("QUOR_3Grf_Lpm_Rssi_r"), 0u);
}

TEST_F(WcdmaAgcElnaV2Test, EachPathIsHeldToItsOwnLimits) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    const quorsim::PhoneTruth healthy = truth;
    // Band 5's diversity path 7.6 dB down in every step: inside the primary limits of 8 dB,
    // beyond the diversity limits of 7 dB.
    for (double& error : truth.rx[{quorsim::SimRat::kWcdma, 5, 1}].lnaGainErrorDb) {
        error = -7.6;
    }
    truth.rx[{quorsim::SimRat::kWcdma, 5, 1}].lossDb = 0.0;
    truth.rx[{quorsim::SimRat::kWcdma, 5, 1}].lossSlopeDbPer100MHz = 0.0;
    truth.wcdma.bands[5].lpmGainOffsetDb[1] = 0.0;
    quorsim::truth::Set(Id(), truth);
    {
        CWcdmaAgcElnaV2Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastCode(), 4000u);
        EXPECT_EQ(LastDetail(), "path loss(HPM)");
        EXPECT_EQ(
            driver_testing::LinesWith("CWcdmaAgcElnaV2Class::CheckRxLoss_RXD(): Band: 5").size(),
            1u);
    }
    // The same loss on the main path passes its limits.
    quorsim::truth::Set(Id(), healthy);
    truth = healthy;
    for (double& error : truth.rx[{quorsim::SimRat::kWcdma, 5, 0}].lnaGainErrorDb) {
        error = -7.6;
    }
    truth.rx[{quorsim::SimRat::kWcdma, 5, 0}].lossDb = 0.0;
    truth.rx[{quorsim::SimRat::kWcdma, 5, 0}].lossSlopeDbPer100MHz = 0.0;
    truth.wcdma.bands[5].lpmGainOffsetDb[0] = 0.0;
    quorsim::truth::Set(Id(), truth);
    CWcdmaAgcElnaV2Class item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 0u) << LastDetail();
    EXPECT_NEAR(item.MainRecordV2(4).entries[0].hpmLoss[0], 4 * 7.6, 1);
}

TEST_F(WcdmaAgcElnaV2Test, WithRxdTwoPortTheWrappedStepsRunAsOnOnePortAndTheFlagReturns) {
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_TWO_PORT, 1);
    CWcdmaAgcElnaV2Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    EXPECT_TRUE(item.IsRxdTwoPortEnabled()) << "the flag is set again afterwards";
    // The diversity table is read, checked, written and dumped as on one port, and its LPM G1
    // to G3 derived, but the measurement gives no diversity value: the measured steps keep
    // their initial values.
    const WcdmaRxPathLossEntryV2& diversity = item.DiversityRecordV2(0).entries[0];
    EXPECT_EQ(diversity.lpmLoss[4], 2);
    EXPECT_EQ(diversity.hpmLoss[0], 0);
    EXPECT_EQ(diversity.lpmLoss[1],
              diversity.hpmLoss[1] + diversity.lpmLoss[3] - diversity.hpmLoss[3]);
    const std::optional<WcdmaRxPathLossBandV2> held = quorsim::wcdma_rx::HeldV2Table(Id(), 1, 2);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->entries[0].lpmLoss[4], 2);
    EXPECT_EQ(ResultValue("WCDMA BAND1 RXD loss", "RX loss LPM G5").rfind("0.500,", 0), 0u);
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaAgcElnaV2Class::CheckRxLoss_RXD()").size(), 18u);
    EXPECT_EQ(driver_testing::LinesWith("div _ant").size(), 0u);

    // The scope gives the flag back when an exception ends it.
    try {
        const CWcdmaRxdTwoPortOffHelper oneBench(item);
        EXPECT_FALSE(item.IsRxdTwoPortEnabled());
        throw CQuorErrorStatus();
    } catch (const CQuorErrorStatus&) {
    }
    EXPECT_TRUE(item.IsRxdTwoPortEnabled());
}

TEST_F(WcdmaAgcElnaV2Test, TwoPortFormChangesOnlyTheDiversityTableThroughTheDiversityPort) {
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_TWO_PORT, 1);
    // Band 1's diversity port lossier than band 5's, each compensated.
    quorsim::rf::SetTrueLoss(Id(), 3, 2, {{8500, 1.0}, {9000, 1.0}, {21000, 6.0}, {22000, 6.0}});
    ConfigureBandLoss(0, 2, 6.0);
    ConfigureBandLoss(4, 2, 1.0);
    CWcdmaAgcRXDElnaV2Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    wcdma_rx_testing::ExpectRxdStepLines("CWcdmaAgcRXDElnaV2Class");
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (const BandCase& b : kBands) {
        SCOPED_TRACE(b.number);
        const WcdmaRxPathLossEntryV2& entry = item.DiversityRecordV2(b.number - 1).entries[0];
        for (int mode = 0; mode < 9; ++mode) {
            const int pm = mode < 6 ? 0 : 1;
            EXPECT_EQ(StepLoss(entry, pm, kModeStep[mode]),
                      StepTrueLoss(truth, 1, pm, kModeStep[mode], PowersOf(b.number)[mode],
                                   b.uarfcn, b.number))
                << "mode " << mode;
        }
        EXPECT_EQ(entry.lpmLoss[1], 3) << "LPM G2 keeps its initial value";
        EXPECT_FALSE(quorsim::wcdma_rx::HeldV2Table(Id(), b.number, 1).has_value())
            << "the main table is never written";
    }
    EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_ChangeCellPower_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_RXD_ChangeCellPower_r"), 18u);
    EXPECT_EQ(
        driver_testing::LinesWith("CWcdmaAgcRXDElnaV2Class::TesterChangeBand(): Band: 4").size(),
        1u);
}

TEST_F(WcdmaAgcElnaV2Test, TheBenchMakesBothFormsFail) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    const quorsim::PhoneTruth healthy = truth;
    // No main path on band 1: the measurement is refused.
    truth.rx[{quorsim::SimRat::kWcdma, 1, 0}].present = false;
    quorsim::truth::Set(Id(), truth);
    {
        CWcdmaAgcElnaV2Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastCode(), 4001u);
        EXPECT_EQ(LastDetail().rfind("QUOR_3Grf_ELNA_Rssi_r (0)", 0), 0u) << LastDetail();
    }
    // A diversity path 40 dB lossier than the byte holds.
    truth = healthy;
    truth.rx[{quorsim::SimRat::kWcdma, 1, 1}].lossDb += 40.0;
    quorsim::truth::Set(Id(), truth);
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_TWO_PORT, 1);
    CWcdmaAgcRXDElnaV2Class item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(LastCode(), 4000u);
    EXPECT_EQ(LastDetail(), "gain offset(RXD)");
    EXPECT_THROW(item.GetCalModeRxGainByPath(0, 9, 0), CQuorErrorStatus);
}

TEST_F(WcdmaAgcElnaV2Test, AnyOneCallOfEitherFormFailingEndsItWithAFailure) {
    {
        SCOPED_TRACE("eLNA V2");
        ExpectEveryCallFailing(
            [this] { return CWcdmaAgcElnaV2Class(handle_, id_, true).RunCalibration(); });
    }
    SCOPED_TRACE("two-port eLNA V2");
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_TWO_PORT, 1);
    ExpectEveryCallFailing(
        [this] { return CWcdmaAgcRXDElnaV2Class(handle_, id_, true).RunCalibration(); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
