// The TD-SCDMA Tx power items for closed-loop transceivers on the bench: the first pass at the
// configured DACs, the second at target powers that the phone reaches through the Tx DAC
// record it holds, the maximum-power offset, the detector compensation and its record, the
// NVRAM-version-2 item's records sent by command, and the choice among the three items.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "items/base/absurd_readings_test_support.h"
#include "items/tdscdma/tdscdma_apc_dorvan_class.h"
#include "items/tdscdma/tdscdma_apc_v3_class.h"
#include "quorsim/tdscdma_tx.h"
#include "sim/sim_test_support.h"
#include "tdscdma_item_test_support.h"
#include "tdscdma_tx_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace tdscdma_testing;

constexpr const char* kPdLids[2] = {"NVRAM_EF_ZEB_TL1_TXCLPC_BAND33_35_37_39_LID",
                                    "NVRAM_EF_ZEB_TL1_TXCLPC_BAND34_LID"};
// Two points per PA mode, DAC first.
constexpr int kDacs[3][2] = {{700, 300}, {700, 400}, {900, 600}};

// Nvram_ver_Access_Con: version 1 with the access bit (detector calibration), version 2.
constexpr uint32_t kPdCalibration = 1u | (1u << 2);
constexpr uint32_t kNvramVersion2 = 2u << 2;

// A record value in 1/32 dB as the file writes it.
std::string TdscdmaDb5Text(int64_t raw) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", static_cast<double>(raw) / 32.0);
    return text;
}

class TdscdmaApcClosedLoopTest : public tdscdma_testing::TdscdmaItemTest {
  protected:
    void SetUp() override {
        TdscdmaItemTest::SetUp();
        cfg_ = "[TDSCDMA Common]\nTDSCDMA_BAND_CONFIG=0x01\n[TDSCDMA TPC table]\n";
        UseTruthIni();
    }

    double TruthDbm(int band, int paMode, double dac, uint16_t uarfcn) const {
        return TruthTxDbm(Id(), band, paMode, dac, uarfcn);
    }

    // Each mode's two points at the PA's true powers, so that the phone's closed loop runs on
    // a line through its truth.
    void UseTruthIni(const std::string& extra = "") {
        std::string text;
        for (int band = 0; band < 2; ++band) {
            text += "[" + std::string(kTpcSections[band]) + "]\n";
            const char* names[3] = {"PA high mode", "PA middle mode", "PA low mode"};
            for (int mode = 0; mode < 3; ++mode) {
                text += "VGA DAC, " + std::string(names[mode]) + "=" +
                        std::to_string(kDacs[mode][0]) + "," + std::to_string(kDacs[mode][1]) +
                        "\nPower, " + names[mode] + "=" +
                        std::to_string(TruthDbm(band, mode, kDacs[mode][0], kTxMid[band])) + "," +
                        std::to_string(TruthDbm(band, mode, kDacs[mode][1], kTxMid[band])) + "\n";
            }
            text += "Subband Max UARFCN=" + std::string(kSubbandMaxima[band]) + "\n" + extra;
        }
        ini_ = text;
        UseIni(text);
    }

    // The true output of the phone's closed loop at a target: the DAC on the line through the
    // mode's two points as the phone holds them (the first point's power as measured, which
    // the first pass stored, and the second from the INI, both x32 truncated), rounded.
    double ClosedLoopDbm(int band, int mode, double target, uint16_t uarfcn) const {
        const double p0 =
            std::trunc(32.0 * TruthDbm(band, mode, kDacs[mode][0], kTxMid[band])) / 32;
        const double p1 =
            std::trunc(32.0 * TruthDbm(band, mode, kDacs[mode][1], kTxMid[band])) / 32;
        return ClosedLoopTxDbm(Id(), band, mode, target, uarfcn, kDacs[mode][0], p0, kDacs[mode][1],
                               p1);
    }

    template <typename Item = CTdscdmaApcDorvanClass>
    std::unique_ptr<Item> Run(const std::string& extraCfg = "") {
        UseCfg(cfg_ + extraCfg);
        auto item = std::make_unique<Item>(handle_, id_, true);
        result_ = item->RunCalibration();
        return item;
    }

    void UsePhone(uint32_t nvramAccess, uint16_t rfChipId = 2) {
        phone_.rfChipId = rfChipId;
        phone_.calibrationItems[7] = nvramAccess;
        DescribePhone();
    }

    int64_t Field(int band, size_t offset) {
        return RecordField(kTxDacLids[band], offset, 2, true);
    }

    // The detector's true reading low against the antenna at a UARFCN in a mode, 1/32 dB.
    double TruePdCompensation(int band, int mode, uint16_t uarfcn) const {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const quorsim::TdscdmaDetectorTruth detector = truth.tdscdma.detectors.at(band);
        const double centre = truth.tx.at({quorsim::SimRat::kTdscdma, band}).centreMHz;
        const double ripple =
            detector.detectorRippleDb *
            std::sin(2.0 * M_PI * (uarfcn / 5.0 - centre) / detector.detectorRipplePeriodMHz);
        return 32.0 * (detector.couplerErrorDb[mode] - ripple);
    }

    std::string cfg_;
    std::string ini_;
    uint32_t result_ = 0;
};

// Two PA stages (the stage word 0x0032 on NV bands 0 and 1): the high first power, the maximum-
// power offset and the detector compensation follow the PA and detector truth through the
// phone's closed loop, on every link; the NVRAM and the file carry them.
TEST_F(TdscdmaApcClosedLoopTest, TwoStagesFollowThePaAndDetectorTruth) {
    UsePhone(kPdCalibration);
    for (const TxLinkCase& c : kTxLinkCases) {
        SCOPED_TRACE(c.name);
        tdscdma_testing::UsePowerNoise(c.noiseDb);
        UseLink(c.link);
        quorsim::journal::Clear();
        auto item = Run();
        ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
        const double slack = 32.0 * 6.0 * c.noiseDb;
        for (int band = 0; band < 2; ++band) {
            SCOPED_TRACE(band);
            const uint16_t mid = kTxMid[band];
            const double pH = TruthDbm(band, 0, kDacs[0][0], mid);
            const double pMax = ClosedLoopDbm(band, 0, 24.0, mid);
            const double a = ClosedLoopDbm(band, 0, 12.0, mid);
            const double b = ClosedLoopDbm(band, 1, 11.0, mid);
            EXPECT_NEAR(Field(band, kPowerAt), std::trunc(32.0 * (a - b - 1.0 + pH)), 1.0 + slack);
            EXPECT_NEAR(Field(band, kMaxPowerAt), std::trunc(32.0 * (24.0 - pMax + a - b - 1.0)),
                        1.0 + slack);
            // The middle mode keeps the power of its first pass.
            EXPECT_NEAR(Field(band, kPowerAt + 8), std::trunc(32.0 * TruthDbm(band, 1, 700, mid)),
                        1.0 + slack);
            EXPECT_EQ(Field(band, kMaxPowerDacAt), 0) << "no UPA offset configured";
            const int64_t pd = RecordField(kPdLids[band], 0, 2, true);
            EXPECT_NEAR(pd, TruePdCompensation(band, 0, mid), 2.0 + slack);
            EXPECT_EQ(CalibrationData().ReadString(kTpcSections[band], "Max Power Offset (dB)", ""),
                      TdscdmaDb5Text(Field(band, kMaxPowerAt)));
            EXPECT_EQ(CalibrationData().ReadString(kTpcSections[band],
                                                   "PD power compensation (dB), Point 0", ""),
                      TdscdmaDb5Text(pd));
            EXPECT_EQ(CalibrationData().ReadString(kTpcSections[band], "Max VGA DAC", "none"),
                      "none");
        }
        // Two passes at two measurements each per band, the second at its targets.
        const std::vector<std::string> targets = FieldsOf("ZEB_CAL_apc_start_ex_r");
        ASSERT_EQ(targets.size(), 6u);
        EXPECT_NE(targets[0].find("paMode=0 target=24 "), std::string::npos) << targets[0];
        EXPECT_NE(targets[1].find("paMode=0 target=12 "), std::string::npos) << targets[1];
        EXPECT_NE(targets[2].find("paMode=1 target=11 "), std::string::npos) << targets[2];
    }
}

// Three stages: the low first power follows the middle-to-low switching powers.
TEST_F(TdscdmaApcClosedLoopTest, ThreeStagesSetTheLowPowerFromTheSwitchingStep) {
    UsePhone(0);
    quorsim::tdscdma_tx::SetPaStageWord(Id(), 0x0033);
    auto item = Run();
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    for (int band = 0; band < 2; ++band) {
        SCOPED_TRACE(band);
        const uint16_t mid = kTxMid[band];
        const double c = ClosedLoopDbm(band, 1, 0.0, mid);
        const double d = ClosedLoopDbm(band, 2, -1.0, mid);
        const double pL = TruthDbm(band, 2, kDacs[2][0], mid);
        EXPECT_NEAR(Field(band, kPowerAt + 16), std::trunc(32.0 * (c - d - 1.0 + pL)), 1.0);
    }
    EXPECT_EQ(Sent("QUOR_NVRAM_Compose_TD_A_TxPdData_r"), 0u) << "no detector calibration";
    EXPECT_FALSE(quorsim::tdscdma_tx::PdRecord(Id(), 0).has_value());
}

// With sub-band calibration on, each stage's sub-bands are measured at its target; the high
// stage's compensation follows the PA across the band and its detector compensation the
// detector truth there.
TEST_F(TdscdmaApcClosedLoopTest, SubbandCompensationAtTheStageTargets) {
    UsePhone(kPdCalibration);
    handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_APC_OPTION, 1);
    for (const TxLinkCase& c : kTxLinkCases) {
        SCOPED_TRACE(c.name);
        tdscdma_testing::UsePowerNoise(c.noiseDb);
        UseLink(c.link);
        auto item = Run();
        ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
        const double slack = 32.0 * 6.0 * c.noiseDb;
        for (int band = 0; band < 2; ++band) {
            SCOPED_TRACE(band);
            const int subbands[2] = {0, 2};
            for (int k = 0; k < 2; ++k) {
                const uint16_t u = kSubbandUarfcn[band][k];
                const double central = ClosedLoopDbm(band, 0, 12.0, kTxMid[band]);
                const double there = ClosedLoopDbm(band, 0, 12.0, u);
                EXPECT_NEAR(Field(band, kCompensationAt + 2 * subbands[k]),
                            std::trunc(32.0 * (central - there)), 1.0 + slack);
                EXPECT_NEAR(RecordField(kPdLids[band], 6 + 2 * subbands[k], 2, true),
                            TruePdCompensation(band, 0, u), 2.0 + slack);
            }
            EXPECT_EQ(Field(band, kCompensationAt + 2), 0) << "the middle sub-band";
        }
    }
}

// A PA that saturates at 20 dBm lowers the high first power below a limit of 22 dBm: the check
// fails 4000 "PA Power" after the records were written; the production PA passes the same.
TEST_F(TdscdmaApcClosedLoopTest, SaturatingPaFailsThePowerCheck) {
    const std::string limits =
        "1850-1930MHz_MIN_POWER_H=22,-55,-55,-55\n2010-2025MHz_MIN_POWER_H=22,-55,-55,-55\n";
    auto item = Run(limits);
    EXPECT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "TdscdmaBadPa"));
    phone_.bandSupport = 0x1F;
    DescribePhone();
    UseLink(Link{});
    item = Run(limits);
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "PA Power");
    EXPECT_LT(Field(0, kPowerAt), 22 * 32) << "written before the check";
}

// A stage count the item cannot calibrate fails 4004 instead of passing with nothing measured.
TEST_F(TdscdmaApcClosedLoopTest, StageCountOutsideOneToThreeFails) {
    for (const uint16_t word : {0x0030, 0x0034}) {
        SCOPED_TRACE(word);
        quorsim::tdscdma_tx::SetPaStageWord(Id(), word);
        quorsim::journal::Clear();
        auto item = Run();
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4004);
        EXPECT_EQ(Sent("VANTIX_TDSCDMA_APC_FetchResult_r"), 0u);
    }
    // The high nibble belongs to NV band 4 alone.
    quorsim::tdscdma_tx::SetPaStageWord(Id(), 0x0F02);
    auto item = Run();
    EXPECT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    // The word 0x0032: two stages on NV bands 0 to 3, three on NV band 4.
    quorsim::tdscdma_tx::SetPaStageWord(Id(), 0x0032);
    CTdscdmaApcDorvanClass direct(handle_, id_, true);
    for (const uint32_t band : {0u, 3u}) {
        EXPECT_EQ(direct.GetPaStage(band), 2u) << "NV band " << band;
    }
    EXPECT_EQ(direct.GetPaStage(4), 3u);
}

// The UPA offset and the detector's initial values of the INI reach the phone before the
// measurement; the file's offsets are written back in dB.
TEST_F(TdscdmaApcClosedLoopTest, InitialValuesReachThePhone) {
    UsePhone(kPdCalibration);
    UseTruthIni(
        "UPA Max Power Offset (dB)=1.5\nPD power compensation (dB), Point 1=-0.5\n"
        "PD Subband power compensation (dB)=0.25,0.125\n");
    UseCfg(cfg_);
    CTdscdmaApcDorvanClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    for (int band = 0; band < 2; ++band) {
        EXPECT_EQ(Field(band, kMaxPowerDacAt), 48);
        EXPECT_EQ(Field(band, kMaxPowerAt), 0);
        EXPECT_EQ(RecordField(kPdLids[band], 2, 2, true), -16);
        EXPECT_EQ(RecordField(kPdLids[band], 6, 2, true), 8);
        EXPECT_EQ(RecordField(kPdLids[band], 8, 2, true), 4);
    }
    item.WriteCalibrationData();
    EXPECT_EQ(CalibrationData().ReadString(kTpcSections[1], "UPA Max Power Offset (dB)", ""),
              "1.50000");
}

// A Tx link whose loss makes a closed-loop transmission's power absurd (no number, infinite,
// beyond any transmitter): the measurement fails with 5011 naming the fetch, before a detector
// compensation or a maximum-power offset is computed from it.
TEST_F(TdscdmaApcClosedLoopTest, AnAbsurdClosedLoopPowerFailsNamingTheFetch) {
    UsePhone(kPdCalibration);
    UseCfg(cfg_);
    CTdscdmaApcDorvanClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    // The port and instrument set up for NV band 0, as the item's passes set them up.
    item.SwitchAndConfigTxPort(0);
    const TdscdmaApcPreSetting setting{5000.0, 1};
    ASSERT_EQ(platform::VANTIX_TDSCDMA_APC_PreSetting_r(Id(), &setting), 0);
    ASSERT_EQ(platform::VANTIX_TDSCDMA_APC_ChangeBand_r(Id(), 0), 0);
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::rf::SetTrueLoss(Id(), kTxPort, RF_PORT_TYPE_TX, {{8000, absurd.value}});
        int16_t report = 0;
        try {
            item.MeasureExpectedTxPower(kTxMid[0], 24, 0, &report);
            ADD_FAILURE() << "the power was no measurement";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 5011);
            const std::string reading =
                reading_testing::LossReadingStart("VANTIX_TDSCDMA_APC_FetchResult_r", absurd);
            const std::string detail = status.GetDetail();
            EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        }
    }
    // The transmission was stopped on the way out.
    EXPECT_EQ(Sent("ZEB_CAL_stop_r"), Sent("ZEB_CAL_apc_start_ex_r"));
}

// A failing phone or instrument call ends the item with a failure, never a pass; a detector
// record that was not written fails the item too, after every band was tried.
// A coupler the bench makes no number gives a detected level that is none: the phone's
// detector has nothing to report, so the command fails (4001 naming it) rather than the
// report wrapping into a plausible 16-bit value; no detector compensation reaches the phone.
TEST_F(TdscdmaApcClosedLoopTest, ADetectorLevelThatIsNoNumberFailsTheCommand) {
    UsePhone(kPdCalibration);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (double& error : truth.tdscdma.detectors.at(0).couplerErrorDb) {
        error = std::numeric_limits<double>::quiet_NaN();
    }
    quorsim::truth::Set(Id(), truth);
    const int64_t pdBefore = RecordField(kPdLids[0], 0, 2, true);
    auto item = Run();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    const std::string detail = item->ErrorStatus().GetDetail();
    EXPECT_NE(detail.find("ZEB_CAL_get_pdmeasurement_r"), std::string::npos) << detail;
    EXPECT_EQ(RecordField(kPdLids[0], 0, 2, true), pdBefore);
    EXPECT_FALSE(
        CalibrationData().KeyExists(kTpcSections[0], "PD power compensation (dB), Point 0"));
}

TEST_F(TdscdmaApcClosedLoopTest, InjectedFailuresFailTheItem) {
    UsePhone(kPdCalibration);
    const tdscdma_testing::InjectedFailure cases[] = {
        {"VANTIX_TDSCDMA_APC_PreSetting_r", 1, 0},
        {"ZEB_CAL_get_pastage_r", 1, 4001},
        {"ZEB_CAL_get_pastage_r", 3, 4001},
        {"VANTIX_TDSCDMA_APC_ChangeBand_r", 1, 0},
        {"VANTIX_TDSCDMA_APC_ChangeBand_r", 3, 0},
        {"ZEB_CAL_apc_start_r", 1, 4001},
        {"ZEB_CAL_apc_start_ex_r", 1, 4001},
        {"ZEB_CAL_apc_start_ex_r", 4, 4001},
        {"VANTIX_TDSCDMA_APC_FetchResult_r", 1, 0},
        {"VANTIX_TDSCDMA_APC_FetchResult_r", 6, 0},
        {"ZEB_CAL_get_pdmeasurement_r", 1, 4001},
        {"ZEB_CAL_get_pdmeasurement_r", 2, 4001},
        {"ZEB_CAL_stop_r", 2, 4001},
        {"ZEB_CAL_stop_r", 6, 4001},
        {"QUOR_NVRAM_Compose_TD_A_TxPdData_r", 1, 4001},
        {"QUOR_NVRAM_Compose_TD_A_TxPdData_r", 4, 4001},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 5, 4001},
        {"ZEB_CAL_tl1_reset_r", 2, 0},
        {"VANTIX_TDSCDMA_SwitchRfPort_r", 1, 0},
    };
    tdscdma_testing::ExpectEachFailureFailsTheItem(cases, Id(), [&] {
        auto item = Run();
        return std::make_pair(result_, item->ErrorStatus().GetCode());
    });
}

// The NVRAM-version-2 item: its records reach the phone by the Tx write command with their
// offsets, the phone's closed loop runs on them, and a write the phone did not store fails
// 4001 although the command answered.
TEST_F(TdscdmaApcClosedLoopTest, NvramVersion2SendsItsRecordsByCommand) {
    UsePhone(kNvramVersion2);
    UseTruthIni("Wanted Power Offset=0.5\n");
    for (const TxLinkCase& c : kTxLinkCases) {
        SCOPED_TRACE(c.name);
        tdscdma_testing::UsePowerNoise(c.noiseDb);
        UseLink(c.link);
        quorsim::journal::Clear();
        auto item = Run<CTdscdmaApcV3Class>();
        ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
        EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
        for (const std::string& fields : FieldsOf("ZEB_Quor_NVRAM_TX_Write_r")) {
            EXPECT_NE(fields.find("version=2 tag=0xABC9"), std::string::npos) << fields;
        }
        for (int band = 0; band < 2; ++band) {
            SCOPED_TRACE(band);
            const auto held = quorsim::tdscdma_tx::TxDacRecord(Id(), band);
            ASSERT_TRUE(held.has_value());
            const uint16_t mid = kTxMid[band];
            const double a = ClosedLoopDbm(band, 0, 12.0, mid);
            const double b = ClosedLoopDbm(band, 1, 11.0, mid);
            const double pH = TruthDbm(band, 0, kDacs[0][0], mid);
            EXPECT_NEAR(held->power[0][0], std::trunc(32.0 * (a - b - 1.0 + pH)),
                        1.0 + 32.0 * 6.0 * c.noiseDb);
            const auto offsets = quorsim::tdscdma_tx::Offsets(Id(), band);
            ASSERT_TRUE(offsets.has_value());
            EXPECT_EQ(offsets->wantedPowerOffset, 16);
            EXPECT_EQ(offsets->paMiddlePowerOffset, 0);
            EXPECT_EQ(CalibrationData().ReadString(kTpcSections[band], "Wanted Power Offset", ""),
                      "0.50000");
            EXPECT_EQ(
                CalibrationData().ReadString(kTpcSections[band], "PA Middle Power Offset", ""),
                "0.00000");
        }
    }

    quorsim::tdscdma_tx::SetTxWriteResultCode(Id(), 0);
    auto item = Run<CTdscdmaApcV3Class>();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                 "ZEB_Quor_NVRAM_TX_Write_r with error. result_code: 0");
    quorsim::tdscdma_tx::SetTxWriteResultCode(Id(), 30);
    quorsim::failures::Clear();
    Fail("ZEB_Quor_NVRAM_TX_Write_r", 3);
    item = Run<CTdscdmaApcV3Class>();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
