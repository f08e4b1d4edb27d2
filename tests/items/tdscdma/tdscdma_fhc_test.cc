// The TD-SCDMA fast-hopping calibration on the bench: one sequence per NV band whose Rx half
// gives the path losses of the Rx gain item and whose Tx half the powers, maximum-power DAC (or
// offset) and sub-band compensation of the Tx power item, each against the phone's truth; the
// phone's command by its chips, the report section by the item flags, and the failures that
// end the run instead of writing values nobody measured.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/tdscdma/tdscdma_apc_dorvan_class.h"
#include "items/tdscdma/tdscdma_fhc_class.h"
#include "quorsim/tdscdma_fhc.h"
#include "tdscdma_agc_test_support.h"
#include "tdscdma_tx_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace tdscdma_testing;

constexpr const char* kPathLossLids[2] = {"NVRAM_EF_ZEB_TL1_PATHLOSS_BAND33_35_37_39_LID",
                                          "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND34_LID"};
// The sub-band holding the middle channel, and the points of the others.
constexpr int kMiddle = 1;
constexpr int kOthers[2] = {0, 2};
// The measured UARFCNs of the three sub-bands of NV bands 0 and 1.
constexpr uint16_t kPoints[2][3] = {{9327, 9450, 9573}, {10062, 10085, 10110}};
constexpr int kHighDac = 600;
constexpr int kMiddleDac = 700;
constexpr int kMaxDac = 690;

class TdscdmaFhcTest : public agc_testing::TdscdmaAgcTest {
  protected:
    void SetUp() override {
        TdscdmaAgcTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_AGC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_APC, 1);
        phone_.rfChipId = 1;
        phone_.basebandChipId = 4;
        DescribePhone();
        cfg_ += "[TDSCDMA TPC table]\n";
        UseBothIni();
    }

    // The Rx sections of the Rx gain tests and Tx sections with two PA modes.
    void UseBothIni(const std::string& txExtra = "") {
        std::string text;
        for (int band = 0; band < 2; ++band) {
            text += "[" + std::string(agc_testing::kSections[band]) +
                    "]\nSubband Max UARFCN=" + kSubbandMaxima[band] + ",0\n";
            text += "[" + std::string(kTpcSections[band]) +
                    "]\nVGA DAC, PA high mode=" + std::to_string(kHighDac) +
                    ",450\nPower, PA high mode=20.75,16\n" +
                    "VGA DAC, PA middle mode=" + std::to_string(kMiddleDac) + ",400\n" +
                    "Power, PA middle mode=" +
                    std::to_string(TxTruth(band, 1, kMiddleDac, kTxMid[band])) + "," +
                    std::to_string(TxTruth(band, 1, 400, kTxMid[band])) + "\n" +
                    "VGA DAC, PA low mode=700\nPower, PA low mode=3.9\nMax VGA DAC=" +
                    std::to_string(kMaxDac) + "\nSubband Max UARFCN=" + kSubbandMaxima[band] +
                    "\n" + txExtra;
        }
        UseIni(text);
    }

    double TxTruth(int band, int mode, double dac, uint16_t uarfcn) const {
        return TruthTxDbm(Id(), band, mode, dac, uarfcn);
    }

    template <typename Tx = CTdscdmaApcClass>
    std::unique_ptr<CTdscdmaFhcClass> RunFhc(const std::string& extraCfg = "") {
        UseCfg(cfg_ + extraCfg);
        rx_ = std::make_unique<CTdscdmaAgcClass>(handle_, id_, true);
        tx_ = std::make_unique<Tx>(handle_, id_, true);
        auto item = std::make_unique<CTdscdmaFhcClass>(handle_, id_, rx_.get(), tx_.get(), true);
        result_ = item->RunCalibration();
        return item;
    }

    int64_t TxField(int band, size_t offset) {
        return RecordField(kTxDacLids[band], offset, 2, true);
    }
    int64_t PathLoss(int band, int mode, int point) {
        // The three-mode layout: the sub-bands' maxima, then 15 losses per mode.
        return RecordField(kPathLossLids[band], 30 + 2 * (15 * mode + point), 2, true);
    }

    std::unique_ptr<CTdscdmaAgcClass> rx_;
    std::unique_ptr<CTdscdmaApcClass> tx_;
};

// Path losses and the open-loop item's powers, maximum-power DAC and sub-band compensation
// follow the truth, on a short cable, a lossy compensated one and with noise on.
TEST_F(TdscdmaFhcTest, LossesAndPowersFollowTheTruth) {
    handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_APC_OPTION, 1);
    for (const TxLinkCase& c : kTxLinkCases) {
        SCOPED_TRACE(c.name);
        quorsim::NoiseSigma sigma;
        sigma.powerDb = c.noiseDb;
        sigma.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        UseLink(c.link);
        auto item = RunFhc();
        ASSERT_EQ(result_, 0u) << rx_->ErrorStatus().GetDetail() << tx_->ErrorStatus().GetDetail()
                               << item->ErrorStatus().GetDetail();
        const double slack = 32.0 * 6.0 * c.noiseDb;
        for (int band = 0; band < 2; ++band) {
            SCOPED_TRACE(band);
            for (int mode = 0; mode < 3; ++mode) {
                for (int point = 0; point < 3; ++point) {
                    EXPECT_NEAR(PathLoss(band, mode, point),
                                ExpectedLoss(band, mode, point, c.link), 1.0 + slack / 4)
                        << "mode " << mode << " point " << point;
                }
            }
            const uint16_t q = kPoints[band][kMiddle];
            const double high = TxTruth(band, 0, kHighDac, q);
            const double middle = TxTruth(band, 1, kMiddleDac, q);
            EXPECT_NEAR(TxField(band, kPowerAt), std::trunc(32.0 * high), 1.0 + slack);
            EXPECT_NEAR(TxField(band, kPowerAt + 8), std::trunc(32.0 * middle), 1.0 + slack);
            EXPECT_NEAR(TxField(band, kMaxPowerDacAt),
                        std::trunc(752 - 32.0 * TxTruth(band, 0, kMaxDac, q) + kMaxDac),
                        1.0 + slack);
            for (const int p : kOthers) {
                const uint16_t u = kPoints[band][p];
                EXPECT_NEAR(TxField(band, kCompensationAt + 2 * p),
                            std::trunc(32.0 * (high - TxTruth(band, 0, kHighDac, u))), 1.0 + slack);
                EXPECT_NEAR(TxField(band, kCompensationAt + 2 * (15 + p)),
                            std::trunc(32.0 * (middle - TxTruth(band, 1, kMiddleDac, u))),
                            1.0 + slack);
            }
            EXPECT_EQ(TxField(band, kCompensationAt + 2 * kMiddle), 0) << "the middle sub-band";
        }
        EXPECT_EQ(std::string(item->GetDisplayName()), "[TDSCDMA FHC (TRX)]");
    }
}

// The closed-loop item's plan at target powers: the high first power and the maximum-power
// offset follow the truth of the phone's closed loop on the record it holds.
TEST_F(TdscdmaFhcTest, ClosedLoopPowersFollowTheTruth) {
    phone_.rfChipId = 2;
    DescribePhone();
    for (const TxLinkCase& c : kTxLinkCases) {
        SCOPED_TRACE(c.name);
        UsePowerNoise(c.noiseDb);
        UseLink(c.link);
        auto item = RunFhc<CTdscdmaApcDorvanClass>();
        ASSERT_EQ(result_, 0u) << tx_->ErrorStatus().GetDetail() << item->ErrorStatus().GetDetail();
        for (int band = 0; band < 2; ++band) {
            SCOPED_TRACE(band);
            const uint16_t q = kPoints[band][kMiddle];
            // The phone holds the INI's points: high 20.75 and 16 dBm, middle at its truth.
            auto line = [&](int mode, double target) {
                return mode == 0
                           ? ClosedLoopTxDbm(Id(), band, 0, target, q, kHighDac, 20.75, 450, 16.0)
                           : ClosedLoopTxDbm(
                                 Id(), band, 1, target, q, kMiddleDac,
                                 std::trunc(32.0 * TxTruth(band, 1, kMiddleDac, kTxMid[band])) / 32,
                                 400, std::trunc(32.0 * TxTruth(band, 1, 400, kTxMid[band])) / 32);
            };
            const double r0 = line(0, 24.0);
            const double step = line(0, 12.0) - line(1, 11.0) - 1.0;
            EXPECT_NEAR(TxField(band, kPowerAt), std::trunc(step * 32.0 + 664),
                        1.0 + 32.0 * 6.0 * c.noiseDb);
            EXPECT_NEAR(TxField(band, kMaxPowerAt), std::trunc(32.0 * (step + 24.0 - r0)),
                        1.0 + 32.0 * 6.0 * c.noiseDb);
        }
    }
    // Three PA modes send all five targets, the middle-to-low ones included.
    quorsim::journal::Clear();
    RunFhc<CTdscdmaApcDorvanClass>("TDSCDMA_APC_CAL_MODE_NUM=3\n");
    EXPECT_EQ(result_, 0u) << tx_->ErrorStatus().GetDetail();
    for (const std::string& fields : FieldsOf("ZEB_FHC_start_ex_r")) {
        EXPECT_NE(fields.find("txSteps=5"), std::string::npos) << fields;
    }
}

// With two PA modes the maximum-power line shows what the offset is made of: the wanted
// power less the high mode's maximum power, plus the high-to-middle switching step, plus the
// configured offset; the high and the middle powers are logged before it, in that order.
TEST_F(TdscdmaFhcTest, TwoPaModesLogTheMaximumPowerOffsetFromItsParts) {
    phone_.rfChipId = 2;
    DescribePhone();
    testing_support::CapturedLog log;
    auto item = RunFhc<CTdscdmaApcDorvanClass>();
    ASSERT_EQ(result_, 0u) << tx_->ErrorStatus().GetDetail() << item->ErrorStatus().GetDetail();
    std::vector<std::string> lines;
    for (const std::string& text : log.TextsOf(Id())) {
        if (text.find("Power, PA ") == 0 || text.find("Max Power Offest: ") == 0) {
            lines.push_back(text);
        }
    }
    ASSERT_EQ(lines.size(), 6u) << "three lines per band";
    for (int band = 0; band < 2; ++band) {
        SCOPED_TRACE(band);
        const uint16_t q = kPoints[band][kMiddle];
        const auto line = [&](int mode, double target) {
            return mode == 0
                       ? ClosedLoopTxDbm(Id(), band, 0, target, q, kHighDac, 20.75, 450, 16.0)
                       : ClosedLoopTxDbm(
                             Id(), band, 1, target, q, kMiddleDac,
                             std::trunc(32.0 * TxTruth(band, 1, kMiddleDac, kTxMid[band])) / 32,
                             400, std::trunc(32.0 * TxTruth(band, 1, 400, kTxMid[band])) / 32);
        };
        double high = 0.0;
        double middle = 0.0;
        ASSERT_EQ(std::sscanf(lines[3 * band].c_str(), "Power, PA high mode = %lf", &high), 1)
            << lines[3 * band];
        ASSERT_EQ(std::sscanf(lines[3 * band + 1].c_str(), "Power, PA mid mode = %lf", &middle), 1)
            << lines[3 * band + 1];
        double v[6] = {};
        ASSERT_EQ(std::sscanf(lines[3 * band + 2].c_str(),
                              "Max Power Offest: %lf = %lf - %lf + (%lf - %lf - 1.0) + %lf", &v[0],
                              &v[1], &v[2], &v[3], &v[4], &v[5]),
                  6)
            << lines[3 * band + 2];
        EXPECT_DOUBLE_EQ(v[1], 24.0) << "the wanted power";
        EXPECT_NEAR(v[2], line(0, 24.0), 0.02);
        EXPECT_NEAR(v[3], line(0, 12.0), 0.02);
        EXPECT_NEAR(v[4], line(1, 11.0), 0.02);
        EXPECT_DOUBLE_EQ(v[5], 0.0) << "no offset configured";
        EXPECT_DOUBLE_EQ(high, v[2]);
        EXPECT_DOUBLE_EQ(middle, v[4]);
        EXPECT_NEAR(v[0], v[1] - v[2] + (v[3] - v[4] - 1.0) + v[5], 1.0 / 32.0 + 1e-6);
        EXPECT_NEAR(v[0] * 32.0, static_cast<double>(TxField(band, kMaxPowerAt)), 1e-4)
            << "the offset the phone holds";
    }
}

// The Rx evaluation lists each band's sub-band maxima and its measuring UARFCNs, six
// characters and a comma each; the older chips (1 to 3) say that their evaluation is the old
// one.
TEST_F(TdscdmaFhcTest, TheRxEvaluationListsTheBandsUarfcnsAndNamesTheOldChips) {
    for (const uint16_t chip : {2, 4}) {
        SCOPED_TRACE(chip);
        phone_.basebandChipId = chip;
        DescribePhone();
        testing_support::CapturedLog log;
        RunFhc();
        ASSERT_EQ(result_, 0u) << rx_->ErrorStatus().GetDetail();
        const std::vector<std::string> texts = log.TextsOf(Id());
        const auto count = [&](const std::string& line) {
            return std::count(texts.begin(), texts.end(), line);
        };
        EXPECT_EQ(count("Max UARFCN:   9400,  9500,  9700,"), 1);
        EXPECT_EQ(count("    UARFCN:   9327,  9450,  9573,"), 1);
        EXPECT_EQ(count("Max UARFCN:  10070, 10100, 10130,"), 1);
        EXPECT_EQ(count("    UARFCN:  10062, 10085, 10110,"), 1);
        EXPECT_EQ(count("ZEB old EvaluateAgcCalibrationResult"), chip == 2 ? 2 : 0)
            << "once per band on an old chip";
    }
}

// A newer chip's plan in the log: the Rx steps' LNA modes in descending pairs with their
// configured RF gain indices, and the first five Tx target powers (the closed-loop item's
// wanted power and its two switching targets, the rest unused).
TEST_F(TdscdmaFhcTest, ANewerChipsPlanIsLoggedStepByStep) {
    phone_.rfChipId = 2;
    DescribePhone();
    const std::string modes = "TDSCDMA_RSSI_CAL_MODE_NUM=3\n";
    ASSERT_NE(cfg_.find(modes), std::string::npos);
    cfg_.replace(cfg_.find(modes), modes.size(),
                 modes +
                     "TDSCDMA_RSSI_RF_GAIN_INDEX_HIGH_MODE=73\nTDSCDMA_RSSI_RF_GAIN_INDEX_MID_MODE="
                     "52\nTDSCDMA_RSSI_RF_GAIN_INDEX_LOW_MODE=21\n");
    testing_support::CapturedLog log;
    auto item = RunFhc<CTdscdmaApcDorvanClass>();
    ASSERT_EQ(result_, 0u) << tx_->ErrorStatus().GetDetail() << item->ErrorStatus().GetDetail();
    const std::vector<std::string> texts = log.TextsOf(Id());
    const auto count = [&](const std::string& line) {
        return std::count(texts.begin(), texts.end(), line);
    };
    EXPECT_EQ(count("agc_mode_list:  2, 2, 1, 1, 0, 0,"), 2) << "one per band";
    EXPECT_EQ(count("rf_gain:  21, 21, 52, 52, 73, 73,"), 2);
    EXPECT_EQ(count("pow_list:  24, 12, 11, 0, 0,"), 2);
}

// The phone's start and result commands by its baseband chip, NVRAM version and LNA levels.
TEST_F(TdscdmaFhcTest, CommandsFollowTheChips) {
    struct Case {
        uint16_t baseband;
        uint32_t access;
        uint16_t capability;
        const char* start;
        const char* result;
    };
    const uint16_t ext8 = 1u << 9;
    const Case cases[] = {
        {2, 9, 0x13, "ZEB_FHC_start_r", "ZEB_FHC_get_result_r"},
        {4, 5, 0x13 | ext8, "ZEB_FHC_start_ex3_r", "ZEB_FHC_get_result_ex2_r"},
        {4, 5, 0x13, "ZEB_FHC_start_ex2_r", "ZEB_FHC_get_result_ex2_r"},
        {4, 9, 0x13 | ext8, "ZEB_FHC_start_ex_r", "ZEB_FHC_get_result_ex_r"},
        {5, 0, 0x13, "ZEB_FHC_start_ex_r", "ZEB_FHC_get_result_ex_r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        phone_.basebandChipId = c.baseband;
        phone_.calibrationItems[7] = c.access;
        phone_.capability = c.capability;
        DescribePhone();
        quorsim::journal::Clear();
        auto item = RunFhc();
        EXPECT_EQ(result_, 0u) << rx_->ErrorStatus().GetDetail();
        EXPECT_EQ(quorsim::tdscdma_fhc::StartCommand(Id()), c.start);
        EXPECT_EQ(Sent(c.result), 2u) << "one per band";
    }
    // A failing start logs the line of the newer form the NVRAM access and the 8-level bit
    // choose, also on an older chip, before it fails 4001.
    const struct {
        Case phone;
        const char* line;
    } failures[] = {
        {cases[0], "CTdscdmaFhcClass::ZEB_FHC_start_ex_r() failed"},
        {{2, 5, 0x13 | ext8, "ZEB_FHC_start_r", ""},
         "CTdscdmaFhcClass::ZEB_FHC_start_ex3_r() failed"},
        {cases[2], "CTdscdmaFhcClass::ZEB_FHC_start_ex2_r() failed"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.line);
        phone_.basebandChipId = f.phone.baseband;
        phone_.calibrationItems[7] = f.phone.access;
        phone_.capability = f.phone.capability;
        DescribePhone();
        quorsim::failures::Clear();
        Fail(f.phone.start);
        driver_testing::g_lines.clear();
        auto item = RunFhc();
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
        EXPECT_EQ(driver_testing::LinesWith(f.line).size(), 1u);
        EXPECT_EQ(driver_testing::LinesWith("() failed").size(), 1u);
    }
    quorsim::failures::Clear();
}

// The report section follows the item flags.
TEST_F(TdscdmaFhcTest, ReportSectionFollowsTheFlags) {
    struct Case {
        bool agc;
        bool apc;
        const char* section;
    };
    for (const Case& c :
         {Case{true, false, "[TDSCDMA FHC (RX)]"}, Case{false, true, "[TDSCDMA FHC (TX)]"},
          Case{true, true, "[TDSCDMA FHC (TRX)]"}}) {
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_AGC, c.agc);
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_APC, c.apc);
        CTdscdmaAgcClass rx(handle_, id_, true);
        CTdscdmaApcClass tx(handle_, id_, true);
        CTdscdmaFhcClass item(handle_, id_, &rx, &tx, true);
        EXPECT_STREQ(item.GetDisplayName(), c.section);
    }
}

// A sequence that never completes fails 4001 after 50 polls, with no result fetched and
// nothing written; a settings query the instrument refuses fails 5011 before anything is sent.
TEST_F(TdscdmaFhcTest, IncompleteSequencesAndUnknownSettingsFailTheRun) {
    quorsim::tdscdma_fhc::SetNeverDone(Id(), true);
    quorsim::journal::Clear();
    auto item = RunFhc();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "Command:ZEB_FHC_check_r, ReturnCode:0");
    EXPECT_GE(Sent("ZEB_FHC_check_r"), 50u);
    EXPECT_EQ(Sent("ZEB_FHC_get_result_ex_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_TDSCDMA_FHC_FetchResult_r"), 0u);
    EXPECT_EQ(CalibrationData().ReadString(kTpcSections[0], "Max VGA DAC", "none"), "none");

    quorsim::tdscdma_fhc::SetNeverDone(Id(), false);
    quorsim::failures::Clear();
    Fail("VANTIX_TDSCDMA_GET_SpecificSettings_r");
    quorsim::journal::Clear();
    item = RunFhc();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 5011);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "VANTIX_TDSCDMA_GET_SpecificSettings_r");
    EXPECT_EQ(Sent("ZEB_FHC_start_ex_r"), 0u);
}

// A PA mode count the plan has no steps for (0, or above the three PA modes) fails the plan
// 3000 naming the count before the phone starts a sequence.
TEST_F(TdscdmaFhcTest, APaModeCountWithoutAPlanFailsThePlan) {
    for (const char* count : {"0", "4", "255"}) {
        SCOPED_TRACE(count);
        quorsim::journal::Clear();
        auto item = RunFhc(std::string("TDSCDMA_APC_CAL_MODE_NUM=") + count + "\n");
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                     "apcCalibrationInterface->m_ucTDA_APC_CAL_MODE_NUM");
        EXPECT_EQ(Sent("ZEB_FHC_start_ex_r"), 0u);
    }
}

// A receiver that answers its invalid marker fails 4000 "RSSI"; a band whose sub-bands end
// below its middle channel fails 2002 instead of reading values past the measured points.
TEST_F(TdscdmaFhcTest, TheBenchMakesTheEvaluationFail) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.faults.tdscdmaRxInvalid = true;
    quorsim::truth::Set(Id(), truth);
    // Also on a phone measuring RSCP, whose P-CCPCH level must not turn the marker into a level.
    for (const bool rscp : {false, true}) {
        SCOPED_TRACE(rscp);
        phone_.capability = static_cast<uint16_t>(rscp ? 0x13 | (1u << 6) : 0x13);
        DescribePhone();
        quorsim::instrument::SetTdscdmaPccpchCalDb(Id(), rscp ? -10 : 0);
        RunFhc();
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(rx_->ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(rx_->ErrorStatus().GetDetail(), "RSSI");
    }
    truth.faults.tdscdmaRxInvalid = false;
    quorsim::truth::Set(Id(), truth);

    std::string text;
    for (int band = 0; band < 2; ++band) {
        text += "[" + std::string(agc_testing::kSections[band]) +
                "]\nSubband Max UARFCN=" + (band == 0 ? "9300,9400" : "10060,10070") + "\n[" +
                kTpcSections[band] + "]\nVGA DAC, PA high mode=600\n";
    }
    UseIni(text);
    auto item = RunFhc();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2002);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "Subband Max UARFCN");
}

// Three PA modes: the low mode's power is what its step measured at the DAC the record keeps
// (the truth there), on a short cable, a lossy compensated one and with noise on.
TEST_F(TdscdmaFhcTest, TheLowModeHoldsThePowerMeasuredAtItsDac) {
    for (const TxLinkCase& c : kTxLinkCases) {
        SCOPED_TRACE(c.name);
        quorsim::NoiseSigma sigma;
        sigma.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        UseLink(c.link);
        auto item = RunFhc("TDSCDMA_APC_CAL_MODE_NUM=3\n");
        ASSERT_EQ(result_, 0u) << tx_->ErrorStatus().GetDetail() << item->ErrorStatus().GetDetail();
        const double slack = 32.0 * 6.0 * c.noiseDb;
        for (int band = 0; band < 2; ++band) {
            SCOPED_TRACE(band);
            const uint16_t q = kPoints[band][kMiddle];
            EXPECT_NEAR(TxField(band, kPowerAt + 16), std::trunc(32.0 * TxTruth(band, 2, 700, q)),
                        1.0 + slack);
        }
    }
}

// A PA that gives out 2 dB below the maximum power (23.5 dBm): no landing power is judged; each
// band's maximum-power DAC moves by what its step lacked, and the sub-band compensation of both
// bands follows, as on a sound PA.
TEST_F(TdscdmaFhcTest, APaThatGivesOutBelowTheMaximumPowerKeepsTheEvaluatedDac) {
    constexpr double kMaxPowerDbm = 752 / 32.0;
    handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_APC_OPTION, 1);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.faults.paSaturationDbm = kMaxPowerDbm - 2.0;
    quorsim::truth::Set(Id(), truth);
    auto item = RunFhc();
    EXPECT_EQ(result_, 0u) << tx_->ErrorStatus().GetDetail() << item->ErrorStatus().GetDetail();
    EXPECT_TRUE(driver_testing::LinesWith("Tx levels failed").empty());
    EXPECT_TRUE(driver_testing::LinesWith("aiming at").empty());
    EXPECT_EQ(driver_testing::LinesWith("(START) Subband Compensation").size(), 2u);
    for (int band = 0; band < 2; ++band) {
        SCOPED_TRACE(band);
        const uint16_t q = kPoints[band][kMiddle];
        const double measured = TxTruth(band, 0, kMaxDac, q);
        EXPECT_LT(measured, kMaxPowerDbm - 1.0) << "the truth's PA gives out";
        EXPECT_NEAR(TxField(band, kMaxPowerDacAt), std::trunc(752 - 32.0 * measured + kMaxDac),
                    1.0);
        for (const int p : kOthers) {
            const uint16_t u = kPoints[band][p];
            EXPECT_NEAR(
                TxField(band, kCompensationAt + 2 * p),
                std::trunc(32.0 * (TxTruth(band, 0, kHighDac, q) - TxTruth(band, 0, kHighDac, u))),
                1.0);
        }
    }
}

// A Tx link whose loss makes every power of the sequence absurd (no number, infinite, beyond
// any transmitter): the fetch's readings fail the run with 5011 naming the call, and the phone
// keeps the INI's Tx records.
TEST_F(TdscdmaFhcTest, AbsurdTxPowersFailTheRunNamingTheFetch) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::rf::SetTrueLoss(Id(), kTxPort, RF_PORT_TYPE_TX, {{8000, absurd.value}});
        auto item = RunFhc();
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 5011);
        const std::string reading =
            reading_testing::LossReadingStart("VANTIX_TDSCDMA_FHC_FetchResult_r", absurd);
        const std::string detail = item->ErrorStatus().GetDetail();
        EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        for (int band = 0; band < 2; ++band) {
            EXPECT_EQ(TxField(band, kMaxPowerDacAt), kMaxDac) << "the INI's, not a calibrated one";
            EXPECT_EQ(TxField(band, kPowerAt), std::trunc(32.0 * 20.75));
        }
    }
}

// A failing phone or instrument call ends the run with a failure, never a pass.
TEST_F(TdscdmaFhcTest, InjectedFailuresFailTheRun) {
    const InjectedFailure cases[] = {
        {"VANTIX_TDSCDMA_FHC_PreSetting_r", 1, 0},
        {"VANTIX_TDSCDMA_FHC_SetIteration_r", 1, 0},
        {"VANTIX_TDSCDMA_FHC_SetIteration_r", 2, 0},
        {"ZEB_FHC_start_ex_r", 1, 4001},
        {"ZEB_FHC_start_ex_r", 2, 4001},
        {"ZEB_FHC_check_r", 1, 4001},
        {"ZEB_FHC_check_r", 4, 4001},
        {"ZEB_FHC_get_result_ex_r", 1, 4001},
        {"ZEB_FHC_get_result_ex_r", 2, 4001},
        {"VANTIX_TDSCDMA_FHC_FetchResult_r", 1, 0},
        {"VANTIX_TDSCDMA_FHC_FetchResult_r", 2, 0},
        {"VANTIX_TDSCDMA_GET_SpecificSettings_r", 1, 5011},
        {"VANTIX_TDSCDMA_SwitchRfPort_r", 2, 0},
        {"ZEB_CAL_tl1_reset_r", 2, 0},
    };
    ExpectEachFailureFailsTheItem(cases, Id(), [&] {
        auto item = RunFhc();
        return std::make_pair(result_, item->ErrorStatus().GetCode());
    });
    // The sub-items' own records and commands fail the run as well.
    const InjectedFailure subItems[] = {
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 1, 0},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 6, 0},
        {"QUOR_NVRAM_Compose_TD_A_TxDacData_r", 2, 0},
    };
    ExpectEachFailureFailsTheItem(subItems, Id(), [&] {
        auto item = RunFhc();
        return std::make_pair(result_, rx_->ErrorStatus().GetCode() + tx_->ErrorStatus().GetCode() +
                                           item->ErrorStatus().GetCode());
    });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
