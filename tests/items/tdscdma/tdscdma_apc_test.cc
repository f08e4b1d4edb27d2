// The TD-SCDMA Tx power item for open-loop transceivers on the bench: per NV band the point
// powers, the maximum-power DAC, the PA-mode switching points and the sub-band compensation
// against the phone's PA truth, the records in the phone's NVRAM and the calibration-data file,
// and the check of the stored powers and compensations.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/tdscdma/tdscdma_apc_class.h"
#include "sim/sim_test_support.h"
#include "tdscdma_item_test_support.h"
#include "tdscdma_tx_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace tdscdma_testing;

class TdscdmaApcTest : public tdscdma_testing::TdscdmaItemTest {
  protected:
    void SetUp() override {
        TdscdmaItemTest::SetUp();
        cfg_ = "[TDSCDMA Common]\nTDSCDMA_BAND_CONFIG=0x01\n[TDSCDMA TPC table]\n";
        UseIniBands();
    }

    // Both NV bands with two high-mode points, one middle and one low point, about 32 DAC codes
    // a dB from 2 dBm at DAC 0 of the high mode.
    void UseIniBands(const std::string& high = "600,450", const std::string& extra = "") {
        std::string text;
        for (int band = 0; band < 2; ++band) {
            text += "[" + std::string(kTpcSections[band]) + "]\nVGA DAC, PA high mode=" + high +
                    "\nPower, PA high mode=20.75,16\nVGA DAC, PA middle mode=600\n"
                    "Power, PA middle mode=10.75\nVGA DAC, PA low mode=700\n"
                    "Power, PA low mode=3.9\nSubband power compensation, PA high mode=0.5,0.25\n"
                    "Subband Max UARFCN=" +
                    kSubbandMaxima[band] + "\n" + extra;
        }
        UseIni(text);
    }

    std::unique_ptr<CTdscdmaApcClass> Run(const std::string& extraCfg = "") {
        UseCfg(cfg_ + extraCfg);
        auto item = std::make_unique<CTdscdmaApcClass>(handle_, id_, true);
        result_ = item->RunCalibration();
        return item;
    }

    // The power the phone's PA puts out at a DAC, from its truth.
    double TruthDbm(int band, int paMode, int dac, uint16_t uarfcn) const {
        return quorsim_test::ExpectedChainTxDbm(quorsim::truth::Of(Id()), quorsim::SimRat::kTdscdma,
                                                band, paMode, dac, uarfcn / 5.0);
    }

    int64_t Field(int band, size_t offset, bool isSigned = false) {
        return RecordField(kTxDacLids[band], offset, 2, isSigned);
    }
    int Dac(int band, int mode, int point) {
        return static_cast<int>(Field(band, kDacAt + 2 * (4 * mode + point)));
    }
    int Power(int band, int mode, int point) {
        return static_cast<int>(Field(band, kPowerAt + 2 * (4 * mode + point), true));
    }

    // The rows of the run's report that judge a value.
    std::vector<std::string> ReportRows() {
        handle_->FlushReports(false);
        std::vector<std::string> rows;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            if (line.find("PASS") != std::string::npos || line.find("FAIL") != std::string::npos) {
                rows.push_back(line);
            }
        }
        return rows;
    }

    std::string cfg_;
    uint32_t result_ = 0;
};

// The stored powers, the maximum-power DAC and the switching points match the PA's truth on a
// short cable, a lossy compensated one and with the instrument's noise; the phone's NVRAM
// and the file carry them.
TEST_F(TdscdmaApcTest, PowersMaximumDacAndSwitchingPointsMatchThePaTruth) {
    for (const TxLinkCase& c : kTxLinkCases) {
        SCOPED_TRACE(c.name);
        tdscdma_testing::UsePowerNoise(c.noiseDb);
        UseLink(c.link);
        auto item = Run();
        ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
        const double slack = 4.0 * c.noiseDb;
        for (int band = 0; band < 2; ++band) {
            SCOPED_TRACE(band);
            const uint16_t mid = kTxMid[band];
            // The second high point keeps its DAC and stores its measured power.
            EXPECT_EQ(Dac(band, 0, 1), 450);
            EXPECT_NEAR(Power(band, 0, 1), std::trunc(32.0 * TruthDbm(band, 0, 450, mid)),
                        1.0 + 32.0 * slack);
            // The DAC of the maximum power gives 23.5 dBm.
            EXPECT_NEAR(TruthDbm(band, 0, static_cast<int>(Field(band, kMaxPowerDacAt)), mid), 23.5,
                        0.1 + slack);
            EXPECT_EQ(Field(band, kMaxPowerAt, true), 752);
            // START1 12 and START2 24: high 12 dBm, middle 11 dBm, low -1 dBm, each within the
            // delta, with the power stored that was measured there.
            const double targets[3] = {12.0, 11.0, -1.0};
            for (int mode = 0; mode < 3; ++mode) {
                SCOPED_TRACE(mode);
                const double truth = TruthDbm(band, mode, Dac(band, mode, 0), mid);
                EXPECT_NEAR(truth, targets[mode], 0.5 + slack);
                EXPECT_NEAR(Power(band, mode, 0) / 32.0, truth, 1.0 / 32 + slack);
                EXPECT_EQ(Power(band, mode, 0), item->Record(band).power[mode][0]);
            }
            // Without sub-band calibration the INI's compensation stands.
            EXPECT_EQ(Field(band, kCompensationAt, true), 16);
            EXPECT_EQ(CalibrationData().ReadString(kTpcSections[band], "VGA DAC, PA high mode", ""),
                      std::to_string(Dac(band, 0, 0)) + ",450,0,0");
            EXPECT_EQ(CalibrationData().ReadString(kTpcSections[band], "Max VGA DAC", ""),
                      std::to_string(Field(band, kMaxPowerDacAt)));
            EXPECT_EQ(CalibrationData().ReadString(kTpcSections[band], "Max Power", ""),
                      "23.50000");
        }
    }
}

// Each mode's first measurement is logged as its own Power line; the high and middle
// switching points log the DAC with the measured and the stored power, the low one the DAC
// and the measured power only.
TEST_F(TdscdmaApcTest, EachMeasurementAndSwitchingPointLogsItsOwnLine) {
    auto item = Run();
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    for (const char* line : {"Power1: ", "Power2: ", "Power3: ", "Power4: ", "Power7: "}) {
        EXPECT_FALSE(driver_testing::LinesWith(line).empty()) << line;
    }
    for (const char* point : {"Power5(", "Power6("}) {
        const auto lines = driver_testing::LinesWith(point);
        ASSERT_FALSE(lines.empty()) << point;
        for (const std::string& line : lines) {
            EXPECT_NE(line.find(" (quantization)--> "), std::string::npos) << line;
        }
    }
    const auto low = driver_testing::LinesWith("Power8(");
    ASSERT_FALSE(low.empty());
    for (const std::string& line : low) {
        EXPECT_EQ(line.find("quantization"), std::string::npos) << line;
    }
    // Band 0's low switching point: its DAC, as the record holds it.
    EXPECT_FALSE(
        driver_testing::LinesWith("Power8(" + std::to_string(Dac(0, 2, 0)) + "): ").empty());
}

// A point's measurement outside its window is tried five times, a switching search that never
// lands inside its window makes its 30 adjustments, also those a step below one DAC code leaves
// where it was: with a window of 0.0001 dB, each NV band's three searches (high and middle at
// START1, low at START2) measure 31 times each, besides its four points, the maximum power and
// Power7; the first band's two high points, whose window from 40 dBm up they cannot reach,
// take five attempts each.
TEST_F(TdscdmaApcTest, MeasurementsAndSearchesRunTheirFullCounts) {
    driver_testing::g_lines.clear();
    auto item =
        Run("APC Delta (dB)=0.0001\n1850-1930MHz_MIN_POWER_H=40,40,40,40\n"
            "1850-1930MHz_MAX_POWER_H=45,45,45,45\n");
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "PA Power");
    EXPECT_EQ(driver_testing::LinesWith("CTdscdmaApcClass::TDA_TPC_Measure(): ").size(),
              2u * (4u + 1u + 1u + 3u * 31u));
    EXPECT_EQ(driver_testing::LinesWith("TX Power = (").size(),
              2u * (4u + 1u + 1u + 3u * 31u) + 2u * 4u);
    EXPECT_EQ(driver_testing::LinesWith("can not meet the goal [40.00, 45.00]").size(), 2u * 5u);
}

// With sub-band calibration on, each sub-band but the middle one is measured at its centre
// with the mode's DAC; its compensation is the PA's truth between the middle and there.
TEST_F(TdscdmaApcTest, SubbandCompensationFollowsThePaAcrossTheBand) {
    handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_APC_OPTION, 1);
    for (const TxLinkCase& c : kTxLinkCases) {
        SCOPED_TRACE(c.name);
        tdscdma_testing::UsePowerNoise(c.noiseDb);
        UseLink(c.link);
        quorsim::journal::Clear();
        auto item = Run();
        ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
        for (int band = 0; band < 2; ++band) {
            SCOPED_TRACE(band);
            for (int mode = 0; mode < 3; ++mode) {
                const int dac = Dac(band, mode, 0);
                const double central = Power(band, mode, 0) / 32.0;
                const int offsets[2] = {0, 2};
                for (int k = 0; k < 2; ++k) {
                    const int s = offsets[k];
                    const double expected =
                        32.0 * (central - TruthDbm(band, mode, dac, kSubbandUarfcn[band][k]));
                    EXPECT_NEAR(Field(band, kCompensationAt + 2 * (15 * mode + s), true), expected,
                                1.0 + 32.0 * 4.0 * c.noiseDb)
                        << "mode " << mode << " sub-band " << s;
                }
                // The middle sub-band keeps its value: the INI's is ignored, so 0.
                EXPECT_EQ(Field(band, kCompensationAt + 2 * (15 * mode + 1), true), 0);
            }
        }
        size_t atSubbands = 0;
        for (const std::string& fields : FieldsOf("ZEB_CAL_apc_start_r")) {
            for (const uint16_t u : {10062, 10110, 9327, 9573}) {
                atSubbands += fields.find("uarfcn=" + std::to_string(u) + " ") != std::string::npos;
            }
        }
        EXPECT_GE(atSubbands, 12u) << "two sub-bands, three modes, two bands";
    }
}

// A PA that saturates at 20 dBm cannot reach a point's lower limit of 22 dBm: the check fails
// 4000 "PA Power" with a FAIL row, after the records were written.
TEST_F(TdscdmaApcTest, SaturatingPaFailsThePowerCheck) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "TdscdmaBadPa"));
    phone_.bandSupport = 0x1F;
    DescribePhone();
    UseLink(Link{});
    UseIniBands("600,680");
    const std::string limits =
        "1850-1930MHz_MIN_POWER_H=-55,22,-55,-55\n2010-2025MHz_MIN_POWER_H=-55,22,-55,-55\n";
    auto item = Run(limits);
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "PA Power");
    EXPECT_LT(Power(0, 0, 1), 22 * 32) << "written before the check";
    bool failRow = false;
    for (const std::string& line : ReportRows()) {
        failRow = failRow || (line.rfind("PA high mode, 1, 680,", 0) == 0 &&
                              line.find("FAIL") != std::string::npos);
    }
    EXPECT_TRUE(failRow);

    // The same limits on the production PA pass.
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "Tdscdma"));
    DescribePhone();
    UseLink(Link{});
    item = Run(limits);
    EXPECT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
}

// A search against a saturated PA holds the DAC at the top of its 16-bit range instead of
// wrapping it round to a low DAC, and a DAC at the end of its range is a failed search.
TEST_F(TdscdmaApcTest, ASearchThatReachesTheTopOfTheDacRangeFailsAndWritesNothing) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "TdscdmaBadPa"));
    phone_.bandSupport = 0x1F;
    DescribePhone();
    UseLink(Link{});
    // START1 0: the high mode's switching target is 24 dBm, above what the PA gives.
    UseIniBands("65000,450", "START1=0\n");
    quorsim::journal::Clear();
    auto item = Run();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    const std::string detail = item->ErrorStatus().GetDetail();
    EXPECT_EQ(detail.rfind("Power5: DAC 65535 at its bound, power ", 0), 0u) << detail;
    EXPECT_NE(detail.find(" for 24.00"), std::string::npos) << detail;
    // The phone keeps the initial values the INI gave it: no searched DAC reaches it.
    EXPECT_EQ(Dac(0, 0, 0), 65000);
    EXPECT_EQ(Dac(1, 0, 0), 65000);
}

// Links the item cannot calibrate through: one 50 dB stronger than its compensation drives
// every search to DAC 0, and absurd readings (no number, infinities, a loss beyond any
// arithmetic, a fold-back into a 1e12 dB gain) cannot be used at all. Each fails the run
// naming what failed, and the phone keeps the INI's initial DACs.
TEST_F(TdscdmaApcTest, ALinkItCannotCalibrateThroughFailsTheRunAndWritesNothing) {
    const struct {
        double trueTxDb;
        int32_t code;
        const char* detail;  // what the detail starts with
    } kLinks[] = {
        {-50.0, 4000, ""},
        {NAN, 5011, "Call:VANTIX_TDSCDMA_APC_FetchResult_r, Reading:"},
        {INFINITY, 5011, "Call:VANTIX_TDSCDMA_APC_FetchResult_r, Reading:"},
        {-INFINITY, 5011, "Call:VANTIX_TDSCDMA_APC_FetchResult_r, Reading:"},
        {1e301, 5011, "Call:VANTIX_TDSCDMA_APC_FetchResult_r, Reading:-1e+301"},
        {-1e12, 5011, "Call:VANTIX_TDSCDMA_APC_FetchResult_r, Reading:1e+12"},
    };
    for (const auto& link : kLinks) {
        SCOPED_TRACE(link.trueTxDb);
        Link lossy;
        lossy.trueTxDb = link.trueTxDb;
        UseLink(lossy);
        UseIniBands();
        auto item = Run();
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), link.code);
        const std::string detail = item->ErrorStatus().GetDetail();
        EXPECT_EQ(detail.rfind(link.detail, 0), 0u) << detail;
        if (link.code == 4000) {
            EXPECT_NE(detail.find("DAC 0 at its bound"), std::string::npos) << detail;
        }
        EXPECT_EQ(Dac(0, 0, 0), 600);
        EXPECT_EQ(Dac(0, 0, 1), 450);
    }
}

// The INI of initial values as the phone receives it before the measurement: powers times 32
// truncated, defaults of the keys left out, and the compensations ignored with sub-band
// calibration on; a band without its section fails 2000 before anything is sent.
TEST_F(TdscdmaApcTest, InitialValuesReachThePhoneAsTheIniGivesThem) {
    UseIni(std::string("[") + kTpcSections[0] + "]\nSTART1=12\n[" + kTpcSections[1] +
           "]\nVGA DAC, PA high mode=3000,2000,1000,500\nPower, PA high mode=23.5,20,10,0\n"
           "Subband power compensation, PA high mode=-0.04,1\nMax Power=22.0\n");
    struct Case {
        bool subbandCalibration;
        int16_t compensation[2];
    };
    for (const Case& c : {Case{false, {-1, 32}}, Case{true, {0, 0}}}) {
        SCOPED_TRACE(c.subbandCalibration);
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_APC_OPTION, c.subbandCalibration);
        UseCfg(cfg_);
        CTdscdmaApcClass item(handle_, id_, true);
        item.ParseCalibrationConfig();
        item.PopulateInitialValues();
        const int powers[4] = {752, 640, 320, 0};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Power(1, 0, i), powers[i]);
        }
        EXPECT_EQ(Field(1, kCompensationAt, true), c.compensation[0]);
        EXPECT_EQ(Field(1, kCompensationAt + 2, true), c.compensation[1]);
        EXPECT_EQ(Field(1, kStart2At), 24);
        EXPECT_EQ(Field(1, kMaxPowerDacAt), 3190);
        EXPECT_EQ(Field(1, kMaxPowerAt, true), 704);
        EXPECT_EQ(Field(0, kMaxPowerDacAt), 3190) << "a section of one key reads the defaults";
    }

    UseIni(std::string("[") + kTpcSections[1] + "]\nVGA DAC, PA high mode=600\n");
    quorsim::journal::Clear();
    auto item = Run();
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "Section:[TDSCDMA 1850-1930MHz TPC]");
    EXPECT_EQ(Sent("ZEB_CAL_apc_start_r"), 0u);
}

// A power exactly on its limit passes, a sub-band compensation past its limit fails the band
// with "Freq Comp", and a PA mode whose first DAC is 0 adds no rows.
TEST_F(TdscdmaApcTest, CheckJudgesStoredValuesAgainstTheirLimits) {
    UseCfg(cfg_ + "2010-2025MHz_MAX_POWER_M=10.5,24,24,24\n");
    CTdscdmaApcClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    for (int band = 0; band < 2; ++band) {
        TdscdmaTxDacRecord& record = item.Record(band);
        record.vgaDac[1][0] = 600;
        record.power[1][0] = 336;  // 10.5 dB
        record.subbandMaxUarfcn[0] = 10070;
        record.subbandCompensation[1][0] = 96;  // 3 dB
    }
    EXPECT_TRUE(item.TDA_TPC_Check());
    item.Record(1).subbandCompensation[1][0] = 97;
    EXPECT_FALSE(item.TDA_TPC_Check());
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "Freq Comp");
    std::vector<std::string> rows;
    for (const std::string& line : ReportRows()) {
        if (line.rfind("PA ", 0) == 0 || line.rfind("10070,", 0) == 0) {
            rows.push_back(line);
        }
    }
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], "PA middle mode, 0, 600, 10.50000, 24.00, -55.00, PASS");
    EXPECT_EQ(rows[2], "PA middle mode, 0, 600, 10.50000, 10.50, -55.00, PASS");
    EXPECT_EQ(rows.back(), "10070, 3.03125, 3.00000, -3.00000, FAIL");
    EXPECT_TRUE(driver_testing::LinesWith("High PA mode").empty());
}

// The limits and the switching window are taken as the file gives them: a minimum above 40 dBm
// fails the check as any other, and a switching window of 12 dB is taken, not refused.
TEST_F(TdscdmaApcTest, LimitsAndTheWindowAreReadAsWritten) {
    UseCfg(cfg_ + "1850-1930MHz_MIN_POWER_M=41,-55,-55,-55\n");
    CTdscdmaApcClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    TdscdmaTxDacRecord& record = item.Record(0);
    record.vgaDac[1][0] = 600;
    record.power[1][0] = 40 * 32;
    EXPECT_FALSE(item.TDA_TPC_Check());
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "PA Power");
    record.power[1][0] = 41 * 32;
    UseCfg(cfg_ +
           "1850-1930MHz_MAX_POWER_M=41,24,24,24\n1850-1930MHz_MIN_POWER_M=41,-55,-55,-55\n");
    item.ParseCalibrationConfig();
    EXPECT_TRUE(item.TDA_TPC_Check());

    UseIniBands("600,450");
    quorsim::journal::Clear();
    auto run = Run("APC Delta (dB)=12\n");
    EXPECT_EQ(result_, 0u) << run->ErrorStatus().GetDetail();
}

// The lower limits hold as the upper ones do: a power on its minimum (-55 dBm by default) and a
// sub-band compensation on its minimum (-3 dB) pass, a 32nd of a dB below either fails.
TEST_F(TdscdmaApcTest, ValuesOnTheirLowerLimitsPass) {
    UseCfg(cfg_);
    CTdscdmaApcClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    TdscdmaTxDacRecord& record = item.Record(0);
    record.vgaDac[2][0] = 700;
    record.power[2][0] = -55 * 32;
    record.subbandMaxUarfcn[0] = 10070;
    record.subbandCompensation[2][0] = -3 * 32;
    EXPECT_TRUE(item.TDA_TPC_Check());
    record.subbandCompensation[2][0] = -3 * 32 - 1;
    EXPECT_FALSE(item.TDA_TPC_Check());
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "Freq Comp");
    record.subbandCompensation[2][0] = -3 * 32;
    record.power[2][0] = -55 * 32 - 1;
    EXPECT_FALSE(item.TDA_TPC_Check());
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "PA Power");
}

// A failing check names itself in one error line with the status text, whether the check is
// called by itself (as the fast-hopping item calls it) or through the item's own check step;
// a passing check logs none.
TEST_F(TdscdmaApcTest, AFailingCheckLogsItsOwnErrorLineOnce) {
    const std::string line = "QUORCalibrationLibrary::CTdscdmaApcClass::TDA_TPC_Check() ";
    UseCfg(cfg_);
    CTdscdmaApcClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    TdscdmaTxDacRecord& record = item.Record(0);
    record.vgaDac[0][0] = 600;
    record.power[0][0] = 24 * 32;  // on the default maximum of 24 dBm
    {
        testing_support::CapturedLog log;
        EXPECT_TRUE(item.TDA_TPC_Check());
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, line), 0u);
    }
    record.power[0][0] = 24 * 32 + 1;
    {
        testing_support::CapturedLog log;
        EXPECT_FALSE(item.TDA_TPC_Check());
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, line), 1u);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, line + item.ErrorStatus().GetStatusText()), 1u);
    }
    {
        testing_support::CapturedLog log;
        EXPECT_THROW(item.StartCheck(), CQuorErrorStatus);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(item.ErrorStatus().GetDetail(), "PA Power");
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, line), 1u) << "once, not again by the check step";
    }
}

// With the temperature trace on, every power measurement ends with a temperature sample; with
// it off none is taken; a sample that cannot be taken fails the item.
TEST_F(TdscdmaApcTest, TemperatureTraceSamplesAfterEveryMeasurement) {
    // The phone reads its RF temperature through the auxiliary ADC.
    phone_.calibrationItems[0] = 1u | (1u << 2);
    DescribePhone();
    // Only 1 turns it on; any other number leaves it off.
    for (const int trace : {1, 0, 257, -1}) {
        SCOPED_TRACE(trace);
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        auto item = Run("TEMPERATURE_TRACE=" + std::to_string(trace) + "\n");
        ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
        const size_t measurements = Sent("VANTIX_TDSCDMA_APC_FetchResult_r");
        EXPECT_GT(measurements, 10u);
        EXPECT_EQ(driver_testing::LinesWith("SampleTemperaTure").size(),
                  trace == 1 ? measurements : 0u);
    }
    // A phone that names no temperature source cannot be traced: the item fails.
    phone_.calibrationItems[0] = 0;
    DescribePhone();
    auto item = Run("TEMPERATURE_TRACE=1\n");
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4004);
}

// A setting outside what its field holds fails 2002 by section, key and value before anything
// is sent: nothing is narrowed into the phone's 16-bit fields.
TEST_F(TdscdmaApcTest, SettingsOutsideTheirRangeFailByName) {
    struct Case {
        const char* cfg;
        const char* ini;
        const char* detailStart;
    };
    const Case cases[] = {
        {"TDSCDMA_APC_CAL_MODE_NUM=256\n", "",
         "Section:[TDSCDMA TPC table], Keyword:TDSCDMA_APC_CAL_MODE_NUM, value:256"},
        {"", "Max VGA DAC=70000\n",
         "Section:[TDSCDMA 1850-1930MHz TPC], Keyword:Max VGA DAC, value:70000"},
        {"", "Max Power=1024\n",
         "Section:[TDSCDMA 1850-1930MHz TPC], Keyword:Max Power, value:1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detailStart);
        UseIniBands("600,450", c.ini);
        quorsim::journal::Clear();
        auto item = Run(c.cfg);
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.cfg[0] != '\0' ? 1002 : 2002);
        EXPECT_EQ(std::string(item->ErrorStatus().GetDetail()).rfind(c.detailStart, 0), 0u)
            << item->ErrorStatus().GetDetail();
        EXPECT_EQ(Sent("ZEB_CAL_apc_start_r"), 0u);
    }
}

// Only the NV bands in both the CFG's band mask and the phone's band support are read, measured,
// written and checked: band D in the mask but not on the phone needs no INI section.
TEST_F(TdscdmaApcTest, OnlyBandsOfTheMaskThePhoneSupportsTakePart) {
    phone_.bandSupport = 0x01;
    DescribePhone();
    cfg_ = "[TDSCDMA Common]\nTDSCDMA_BAND_CONFIG=0x09\n[TDSCDMA TPC table]\n";
    quorsim::journal::Clear();
    auto item = Run();
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    for (const std::string& fields : FieldsOf("QUOR_NVRAM_4Bytes_LID_Write_Ex_r")) {
        EXPECT_EQ(fields.find("BAND38"), std::string::npos) << fields;
    }
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 4u) << "NV bands 0 and 1, before and after";
    EXPECT_EQ(CalibrationData().ReadString("TDSCDMA 2570-2620MHz TPC", "Max VGA DAC", "none"),
              "none");
}

// A failing phone or instrument call ends the item with a failure, never a pass.
TEST_F(TdscdmaApcTest, InjectedFailuresFailTheItem) {
    const tdscdma_testing::InjectedFailure cases[] = {
        {"ZEB_CAL_apc_start_r", 1, 4001},
        {"ZEB_CAL_apc_start_r", 9, 4001},
        {"ZEB_CAL_stop_r", 3, 4001},
        {"VANTIX_TDSCDMA_APC_PreSetting_r", 1, 0},
        {"VANTIX_TDSCDMA_APC_FetchResult_r", 1, 0},
        {"VANTIX_TDSCDMA_APC_FetchResult_r", 7, 0},
        {"QUOR_NVRAM_GetRecLen_r", 1, 4001},
        {"QUOR_NVRAM_Compose_TD_A_TxDacData_r", 3, 4001},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 2, 4001},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 4, 4001},
        {"ZEB_CAL_tl1_reset_r", 2, 0},
        {"ZEB_CAL_tl1_reset_r", 3, 0},
        {"VANTIX_TDSCDMA_SwitchRfPort_r", 1, 0},
        {"VANTIX_TDSCDMA_ConfigCableLoss_r", 2, 0},
    };
    tdscdma_testing::ExpectEachFailureFailsTheItem(cases, Id(), [&] {
        auto item = Run();
        return std::make_pair(result_, item->ErrorStatus().GetCode());
    });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
