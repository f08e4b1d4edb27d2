// The eLNA and RxD variants of the WCDMA Rx path-loss item on the simulated bench: the eLNA
// item's cell powers and gains per eLNA arrangement and its path limits, and the
// diversity-only runs that change only the diversity table through the instrument's RxD
// calls, each band on its own diversity port and cable loss.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "items/wcdma/wcdma_agc_elna_class.h"
#include "items/wcdma/wcdma_agc_rxd_class.h"
#include "items/wcdma/wcdma_agc_rxd_elna_class.h"
#include "items/wcdma/wcdma_rx_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using driver_testing::LinesWith;
using wcdma_rx_testing::TrueLoss;

constexpr uint32_t kByCommand = 0xD;

// Band 1 main path with an eLNA (type 2), band 2 diversity path with one (type 1), band 5
// without (type 0); one channel each.
struct BandCase {
    int number;
    uint16_t uarfcn;
};
constexpr BandCase kBands[] = {{1, 10700}, {2, 9700}, {5, 4400}};

std::string BandSections(bool withMain) {
    std::string ini;
    for (const BandCase& b : kBands) {
        const std::string n = std::to_string(b.number);
        const std::string u = std::to_string(b.uarfcn);
        if (withMain) {
            ini += "[WCDMA BAND" + n + " RX loss]\r\nTemperature Offset=0\r\nMax UARFCN=" + u +
                   "\r\nRX loss high mode=0\r\nRX loss mid mode=0\r\nRX loss low mode=0\r\n";
        }
        ini += "[WCDMA BAND" + n + " RXD loss]\r\nTemperature Offset=0\r\nMax UARFCN=" + u + "\r\n";
    }
    return ini;
}

class WcdmaAgcVariantTest : public wcdma_rx_testing::WcdmaRxItemTest {
  protected:
    void SetUp() override {
        WcdmaRxItemTest::SetUp();
        S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
        phone.bandSupport = phone.rxdBandSupport = 0x13;  // bands 1, 2 and 5
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kByCommand;
        phone.calibrationItems[kWcdmaCalItemRxGainLpmOffset] = 1;
        phone.calibrationItems[kWcdmaCalItemElnaAddition] = 0x1 | 1u << 2;
        phone.calibrationItems[kWcdmaCalItemElnaAdditionDiversityPath] = 0x1 | 1u << 3;
        m_phone = phone;
        UsePhone(phone);
        // Flat losses, compensated on every band's main and diversity port.
        quorsim::rf::SetTrueLoss(Id(), 2, 1, {{8000, 2.0}});
        quorsim::rf::SetTrueLoss(Id(), 3, 2, {{8000, 2.5}});
        for (int index : {0, 1, 4}) {
            ConfigureBandLoss(index, 1, 2.0);
            ConfigureBandLoss(index, 2, 2.5);
        }
        UseCfg(Cfg(""));
        UseIni(BandSections(true));
    }
    static std::string Cfg(const std::string& extra) {
        std::string cfg = "[WCDMA Common]\r\nWCDMA_BAND = 0x13\r\n[WCDMA RSSI/LNA table]\r\n" +
                          extra +
                          "WCDMA_HPM_H_DL_POWER = -80\r\nWCDMA_HPM_M_DL_POWER = -60\r\n"
                          "WCDMA_HPM_L_DL_POWER = -40\r\n";
        for (const BandCase& b : kBands) {
            const std::string n = std::to_string(b.number);
            cfg += "BAND" + n + "_MAX_RX_LOSS = 8\r\nBAND" + n + "_MIN_RX_LOSS = -8\r\n";
        }
        return cfg;
    }
    // The cell powers of the band's modes as FieldsOf shows them.
    std::vector<std::string> PowersSent(const char* function) {
        std::vector<std::string> powers;
        for (const std::string& fields : FieldsOf(function)) {
            powers.push_back(fields.substr(fields.find("power=") + 6));
        }
        return powers;
    }
    uint32_t LastCode() const { return g_statuses.empty() ? 0 : g_statuses.back().code; }
    std::string LastDetail() const { return g_statuses.empty() ? "" : g_statuses.back().detail; }

    S_WCDMA_UE_CAPABILITY m_phone{};
};

// The eLNA powers by default on an eLNA band, the configured plain ones elsewhere.
constexpr double kElnaDbm[4] = {-72.0, -54.0, -36.0, -54.0};
constexpr double kPlainDbm[4] = {-80.0, -60.0, -40.0, -60.0};

const double* PowersOfBand(int number) {
    return number == 5 ? kPlainDbm : kElnaDbm;
}

TEST_F(WcdmaAgcVariantTest, ElnaItemTakesTheElnaPowersOnEitherPathsElnaAndFindsTheTruth) {
    CWcdmaAgcELNAClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    EXPECT_EQ(item.GetELnaType(0), 2u);
    EXPECT_EQ(item.GetELnaType(1), 1u);
    EXPECT_EQ(item.GetELnaType(4), 0u);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (const BandCase& b : kBands) {
        SCOPED_TRACE(b.number);
        const double* power = PowersOfBand(b.number);
        for (int path = 0; path < 2; ++path) {
            const WcdmaRxPathLossBand& table = path == 0 ? item.MainBandRecord(b.number - 1)
                                                         : item.DiversityBandRecord(b.number - 1);
            const int middle = TrueLoss(truth, path, 1, power[1], b.uarfcn, b.number);
            for (int mode = 0; mode < 4; ++mode) {
                const int expected = TrueLoss(truth, path, mode, power[mode], b.uarfcn, b.number) -
                                     (mode == 3 ? middle : 0);
                EXPECT_EQ(table.entries[0].loss[mode], expected)
                    << "path " << path << " mode " << mode;
            }
        }
    }
    const std::vector<std::string> powers = PowersSent("VANTIX_WCDMA_AGC_ChangeCellPower_r");
    ASSERT_EQ(powers.size(), 12u);
    EXPECT_EQ(powers[0], "-72.000") << "band 1: the main path's eLNA";
    EXPECT_EQ(powers[4], "-72.000") << "band 2: the diversity path's eLNA sets both paths";
    EXPECT_EQ(powers[8], "-80.000") << "band 5: no eLNA";
    EXPECT_EQ(powers[11], "-60.000") << "the low-power mode takes the middle one";
    EXPECT_EQ(Sent("QUOR_3Grf_ELNA_Rssi_r"), 12u);
    EXPECT_EQ(Sent("QUOR_3Grf_Lpm_RxDRssi_r"), 0u);
}

TEST_F(WcdmaAgcVariantTest, ElnaGainsFollowTheBandsArrangementOnOtherChips) {
    m_phone.rfChipId = 17;
    UsePhone(m_phone);
    UseCfg(Cfg("WCDMA_HPM_H_PRX_GAIN_ELNA3 = 12\r\nWCDMA_HPM_H_DRX_GAIN_ELNA2 = 30\r\n"));
    CWcdmaAgcELNAClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    const std::vector<std::string> requests = FieldsOf("QUOR_3Grf_ELNA_Rssi_r");
    ASSERT_EQ(requests.size(), 12u);
    // High mode of each band: 4 x the configured or default (39 dB) gain of its arrangement.
    EXPECT_NE(requests[0].find("gain=48 rxd_lna=0 rxd_gain=156"), std::string::npos) << requests[0];
    EXPECT_NE(requests[4].find("gain=156 rxd_lna=0 rxd_gain=120"), std::string::npos)
        << requests[4];
    EXPECT_NE(requests[8].find("gain=156 rxd_lna=0 rxd_gain=156"), std::string::npos)
        << requests[8];
    EXPECT_NE(requests[3].find("lpm=1"), std::string::npos);
}

TEST_F(WcdmaAgcVariantTest, ElnaItemChecksEachPathAgainstItsOwnLimitsAndItsMeasurement) {
    struct Case {
        const char* name;
        std::string cfg;
        std::function<void(int)> fault;
        uint32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"primary limits", "BAND1_MAX_PRX_LOSS = -20\r\n", [](int) {}, 4000,
         "path loss(HIGH Mode)"},
        {"diversity limits", "BAND2_MAX_DRX_LOSS = -20\r\n", [](int) {}, 4000,
         "path loss(HIGH Mode)"},
        {"diversity limits of the low-power mode",
         "BAND5_MIN_DRX_LOSS = 9\r\nBAND5_MAX_DRX_LOSS = 10\r\n", [](int) {}, 4000,
         "path loss(HIGH Mode)"},
        {"a refused measurement", "",
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             truth.rx[{quorsim::SimRat::kWcdma, 1, 0}].present = false;
             quorsim::truth::Set(handle, truth);
         },
         4001, "QUOR_3Grf_ELNA_Rssi_r () m_sBothRSSIResult.ok = 0"},
        {"a failed measurement", "",
         [](int handle) {
             quorsim::FailureSpec spec;
             spec.function = "QUOR_3Grf_ELNA_Rssi_r";
             spec.handle = handle;
             spec.result = 7;
             quorsim::failures::Inject(spec);
         },
         4001, "QUOR_3Grf_ELNA_Rssi_r (7) "},
    };
    const quorsim::PhoneTruth healthy = quorsim::truth::Of(Id());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::truth::Set(Id(), healthy);
        quorsim::failures::Clear();
        UseCfg(Cfg(c.cfg));
        c.fault(Id());
        g_statuses.clear();
        CWcdmaAgcELNAClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(LastDetail().rfind(c.detail, 0), 0u) << LastDetail();
    }
}

TEST_F(WcdmaAgcVariantTest, RxdItemChangesOnlyTheDiversityTableEachBandOnItsOwnPortLoss) {
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_TWO_PORT, 1);
    // The diversity port loses 7 dB in band 2 and 3 dB in band 1, each band compensated.
    quorsim::rf::SetTrueLoss(
        Id(), 3, 2,
        {{8500, 1.0}, {8900, 1.0}, {19000, 7.0}, {20000, 7.0}, {21000, 3.0}, {22000, 3.0}});
    ConfigureBandLoss(0, 2, 3.0);
    ConfigureBandLoss(1, 2, 7.0);
    ConfigureBandLoss(4, 2, 1.0);
    const size_t reportedBefore = MainReport().size();
    CWcdmaAgcRxDClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    wcdma_rx_testing::ExpectRxdStepLines("CWcdmaAgcRxDClass");
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    // The plain item's powers: the calibration gain table's -70, -50, -30, -50 dBm.
    const double power[4] = {-70.0, -50.0, -30.0, -50.0};
    for (const BandCase& b : kBands) {
        SCOPED_TRACE(b.number);
        const int middle = TrueLoss(truth, 1, 1, power[1], b.uarfcn, b.number);
        for (int mode = 0; mode < 4; ++mode) {
            const int expected = TrueLoss(truth, 1, mode, power[mode], b.uarfcn, b.number) -
                                 (mode == 3 ? middle : 0);
            EXPECT_EQ(item.DiversityBandRecord(b.number - 1).entries[0].loss[mode], expected)
                << "mode " << mode;
            EXPECT_EQ(item.MainBandRecord(b.number - 1).entries[0].loss[mode], 0)
                << "the main table is not measured into";
        }
        EXPECT_NEAR(PhoneReport(1, 0, power[0], b.uarfcn, b.number - 1), std::trunc(4.0 * power[0]),
                    1)
            << "the phone's diversity path reports the cell";
    }
    for (const std::string& fields : FieldsOf("QUOR_3Grf_SetRxPathLoss_r")) {
        EXPECT_NE(fields.find("path=2"), std::string::npos)
            << "only the diversity path: " << fields;
    }
    EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_ChangeCellPower_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_RXD_ChangeCellPower_r"), 12u);
    EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_RXD_PreSetting_r"), 1u);
    EXPECT_EQ(LinesWith("CWcdmaAgcRxDClass::StartLnaCalibration(): Band: 2").size(), 1u);
    // Each mode reports the diversity losses it started from and the RSSI, on lines of their own.
    const std::vector<std::string> all = MainReport();
    const std::vector<std::string> report(all.begin() + static_cast<long>(reportedBefore),
                                          all.end());
    const auto count = [&](const std::string& start) {
        return std::count_if(report.begin(), report.end(),
                             [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(count("RxD Orignal Gain Offset, 0, 0, 0, "), 12);
    EXPECT_EQ(count("RxD RSSI Measurement, "), 12);
    EXPECT_EQ(count("[AGC Band ("), 3 + 19) << "the calibrated bands, then every band's check";
}

TEST_F(WcdmaAgcVariantTest, RxdItemWithoutTheRxdCheckStepsThroughAndChangesNothing) {
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, 0);
    CWcdmaAgcRxDClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    for (const BandCase& b : kBands) {
        for (int mode = 0; mode < 4; ++mode) {
            EXPECT_EQ(item.DiversityBandRecord(b.number - 1).entries[0].loss[mode], 0);
        }
    }
    EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_RXD_ChangeChannel_r"), 12u);
    EXPECT_EQ(Sent("QUOR_3Grf_Lpm_Rssi_r"), 12u) << "the phone still measures, on its main path";
    EXPECT_EQ(Sent("QUOR_3Grf_Lpm_RxDRssi_r"), 0u);
}

// Diversity bands whose channel lists are empty have nothing to measure: the run passes without
// a diversity RSSI.
TEST_F(WcdmaAgcVariantTest, RxdBandsWithoutChannelsMeasureNothingAndPass) {
    std::string ini;
    for (const BandCase& b : kBands) {
        const std::string n = std::to_string(b.number);
        ini += "[WCDMA BAND" + n + " RX loss]\r\nTemperature Offset=0\r\nMax UARFCN=0\r\n" +
               "RX loss high mode=0\r\nRX loss mid mode=0\r\nRX loss low mode=0\r\n" +
               "[WCDMA BAND" + n + " RXD loss]\r\nTemperature Offset=0\r\nMax UARFCN=0\r\n";
    }
    UseIni(ini);
    CWcdmaAgcRxDClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    EXPECT_EQ(Sent("QUOR_3Grf_Lpm_RxDRssi_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_RXD_ChangeChannel_r"), 0u);
}

TEST_F(WcdmaAgcVariantTest, AnyOneCallOfTheElnaAndRxdRunsFailingEndsThemWithAFailure) {
    {
        SCOPED_TRACE("eLNA");
        ExpectEveryCallFailing(
            [this] { return CWcdmaAgcELNAClass(handle_, id_, true).RunCalibration(); });
    }
    SCOPED_TRACE("RxD with eLNA");
    ExpectEveryCallFailing(
        [this] { return CWcdmaAgcRxDELNAClass(handle_, id_, true).RunCalibration(); });
}

TEST_F(WcdmaAgcVariantTest, RxdFailuresEndTheRunAndTheElnaFormNamesItself) {
    // A diversity path 40 dB lossier than the byte can hold.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    const quorsim::PhoneTruth healthy = truth;
    truth.rx[{quorsim::SimRat::kWcdma, 1, 1}].lossDb += 40.0;
    quorsim::truth::Set(Id(), truth);
    {
        CWcdmaAgcRxDClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastCode(), 4000u);
        EXPECT_EQ(LastDetail(), "gain offset(RXD)");
    }
    quorsim::truth::Set(Id(), healthy);
    for (const char* call :
         {"VANTIX_WCDMA_AGC_RXD_PreSetting_r", "VANTIX_WCDMA_AGC_RXD_ChangeCellBand_r",
          "VANTIX_WCDMA_AGC_RXD_ChangeChannel_r", "VANTIX_WCDMA_AGC_RXD_ChangeCellPower_r",
          "QUOR_3Grf_ELNA_Rssi_r", "QUOR_3Grf_QueryCurrentRxDLnaMode_r",
          "QUOR_3Grf_SetRxPathLoss_r"}) {
        SCOPED_TRACE(call);
        g_statuses.clear();
        driver_testing::g_lines.clear();
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.times = 0;
        quorsim::failures::Inject(spec);
        CWcdmaAgcRxDELNAClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_NE(LastCode(), 0u);
        quorsim::failures::Clear();
        if (std::string(call) == "VANTIX_WCDMA_AGC_RXD_ChangeCellBand_r") {
            EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CWcdmaAgcRxDELNAClass::TesterChangeBand()")
                          .size(),
                      1u);
        }
    }
    // The eLNA form takes the eLNA powers where the plain one takes the gain table's.
    quorsim::journal::Clear();
    CWcdmaAgcRxDELNAClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    const std::vector<std::string> powers = PowersSent("VANTIX_WCDMA_AGC_RXD_ChangeCellPower_r");
    ASSERT_EQ(powers.size(), 12u);
    EXPECT_EQ(powers[0], "-72.000");
    EXPECT_EQ(powers[8], "-80.000");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
