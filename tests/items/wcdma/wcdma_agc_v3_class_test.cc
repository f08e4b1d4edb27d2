// The V3 WCDMA Rx path-loss item on the simulated bench: the blocks it finds per mode, segment
// and path against the phone's truth record (the calibration modes and their powers from the
// phone's calibration information, the segments and starting losses from the INI text), what
// the phone then holds and reports, the calibration-data file, the requests it writes, and the
// failures the bench, the phone's information or any one call cause.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/wcdma/wcdma_agc_v3_class.h"
#include "items/wcdma/wcdma_rx_generations_test_support.h"
#include "quorsim/wcdma_caldata.h"
#include "quorsim/wcdma_rx_v3.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using wcdma_rx_testing::Band1DownlinkMHz;
using wcdma_rx_testing::Band1Phone;
using wcdma_rx_testing::kChannels;
using wcdma_rx_testing::Numbers;
using wcdma_rx_testing::TrueLoss32;
using wcdma_rx_testing::WcdmaRxGenerationTest;

// The phone's band 1: four HPM points (gains 0 to 3), two LPM points (gains 3 and 4), their
// sequences the gain steps, at these downlink powers.
constexpr int kHpmPoints = 4;
constexpr int kLpmPoints = 2;
constexpr double kModeDbm[] = {-80.0, -70.0, -60.0, -50.0, -50.0, -45.0};
constexpr int kModeGain[] = {0, 1, 2, 3, 3, 4};
// The starting loss of every entry in the INI text: 2 dB.
constexpr int kStartLoss = 64;

const char kIni[] =
    "[WCDMA BAND1 RX loss]\r\nTemperature Offset=0.5,0,0,0,0,0,0,0\r\n"
    "Max UARFCN=10562,10700,10838\r\n"
    "RX loss HPM G1=2,2,2\r\nRX loss HPM G2=2,2,2\r\nRX loss HPM G3=2,2,2\r\n"
    "RX loss HPM G4=2,2,2\r\nRX loss HPM G5=2,2,2\r\nRX loss HPM G6=2,2,2\r\nRX loss HPM "
    "G7=2,2,2\r\n"
    "RX loss LPM G1=2,2,2\r\nRX loss LPM G2=2,2,2\r\nRX loss LPM G3=2,2,2\r\n"
    "RX loss LPM G4=2,2,2\r\nRX loss LPM G5=2,2,2\r\nRX loss LPM G6=2,2,2\r\nRX loss LPM "
    "G7=2,2,2\r\n"
    "[WCDMA BAND1 RXD loss]\r\nMax UARFCN=10562,10700,10838\r\n"
    "RX loss HPM G1=2,2,2\r\nRX loss HPM G2=2,2,2\r\nRX loss HPM G3=2,2,2\r\n"
    "RX loss HPM G4=2,2,2\r\nRX loss LPM G4=2,2,2\r\nRX loss LPM G5=2,2,2\r\n";

quorsim::wcdma_rx_v3::CalInfoEntry Band1Entry(int hpm = kHpmPoints, int lpm = kLpmPoints) {
    WcdmaCalInfoEntryV3 entry{};
    entry.band = 1;
    entry.hpmPoints = static_cast<uint8_t>(hpm);
    entry.lpmPoints = static_cast<uint8_t>(lpm);
    for (int i = 0; i < kHpmPoints + kLpmPoints; ++i) {
        entry.rxCalSequence[i] = static_cast<uint8_t>(kModeGain[i]);
        entry.downlinkPower[i] = static_cast<int16_t>(32 * kModeDbm[i]);
    }
    quorsim::wcdma_rx_v3::CalInfoEntry bytes{};
    std::memcpy(bytes.data(), &entry, sizeof entry);
    return bytes;
}

// The truth of a mode's loss: its power mode, gain and downlink power.
int TrueLoss(const quorsim::PhoneTruth& truth, int path, int mode, uint16_t uarfcn) {
    return TrueLoss32(truth, path, mode >= kHpmPoints ? 1 : 0, kModeGain[mode], kModeDbm[mode],
                      uarfcn);
}

class WcdmaAgcV3ClassTest : public WcdmaRxGenerationTest {
  protected:
    void SetUp() override {
        WcdmaRxGenerationTest::SetUp();
        UsePhone(Band1Phone());
        UseIni(kIni);
        quorsim::wcdma_rx_v3::SetCalInfoEntry(Id(), 1, Band1Entry());
    }
    WcdmaRxPathLossBlockV3 HeldBlock(int path) const {
        return WcdmaRxGenerationTest::HeldBlock<WcdmaRxPathLossBlockV3>(path);
    }
    // The phone's V3 report of a path (0 main, 1 diversity) of a cell now, in a gain step,
    // after a gain selection as the item makes it.
    int PhoneReport(int path, int gain, bool lpm, double cellDbm, uint16_t uarfcn) {
        SetCell(cellDbm, uarfcn);
        WcdmaGainSelectRequest selection{};
        selection.antenna_path = 3;
        selection.lpm_mode = lpm ? 1 : 0;
        selection.rx_cal_sequency = static_cast<uint8_t>(gain);
        selection.rx_dl_power = static_cast<int16_t>(32 * cellDbm);
        WcdmaGainSelectConfirm gains{};
        EXPECT_EQ(platform::QUOR_3Grf_GainSelectFromPowerV3_r(Id(), 1000, &selection, &gains), 0);
        WcdmaRssiRequestV3 request{};
        request.antenna = 3;
        request.lowPowerMode = lpm ? 1 : 0;
        request.uarfcn = uarfcn;
        WcdmaRssiConfirmV3 confirm{};
        EXPECT_EQ(platform::QUOR_3Grf_GetRssiV3_r(Id(), 20000, &request, &confirm), 0);
        EXPECT_EQ(confirm.ok, 1);
        return path == 0 ? confirm.rxmRssi : confirm.rxdRssi;
    }
};

TEST_F(WcdmaAgcV3ClassTest, FindsTheTruthOfEveryModeSegmentAndPathAndThePhoneHoldsIt) {
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    ForEachBenchCondition([&](double tolerance) {
        CWcdmaAgcV3Class item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
        for (int path = 0; path < 2; ++path) {
            SCOPED_TRACE(path == 0 ? "main" : "diversity");
            const WcdmaRxPathLossBlockV3 held = HeldBlock(path + 1);
            EXPECT_EQ(held.band, 1);
            EXPECT_EQ(held.path, path + 1);
            for (size_t f = 0; f < 3; ++f) {
                const uint16_t u = kChannels[f];
                EXPECT_EQ(held.segments[f].maxUarfcn, u);
                for (int mode = 0; mode < kHpmPoints + kLpmPoints; ++mode) {
                    const bool lpm = mode >= kHpmPoints;
                    const int gain = kModeGain[mode];
                    const int expected = TrueLoss(truth, path, mode, u);
                    const int16_t loss =
                        lpm ? held.segments[f].lpm[gain] : held.segments[f].hpm[gain];
                    EXPECT_NEAR(loss, expected, tolerance) << "mode " << mode << " UARFCN " << u;
                    // The phone now reports the cell as sent.
                    EXPECT_NEAR(PhoneReport(path, gain, lpm, kModeDbm[mode], u),
                                32.0 * kModeDbm[mode], 2.0 * tolerance)
                        << "mode " << mode << " UARFCN " << u;
                }
                // Unmeasured low-power gains keep the measured gain 3's distance from the
                // high-power mode: the truth of their own step in the low-power mode.
                for (int gain = 0; gain < 3; ++gain) {
                    EXPECT_NEAR(held.segments[f].lpm[gain],
                                TrueLoss32(truth, path, 1, gain, kModeDbm[gain], u),
                                3.0 * tolerance)
                        << "gain " << gain;
                }
                // Gains no mode measures keep the starting value.
                EXPECT_EQ(held.segments[f].hpm[5], path == 0 ? kStartLoss : 0);
            }
            EXPECT_EQ(held.segments[3].maxUarfcn, 0);
        }
        EXPECT_EQ(HeldBlock(1).temperatureOffset[0], 16);
        // The initial blocks, then the calibrated ones: one request each, counts 1 and 1.
        const std::vector<std::string> writes = FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV3_r");
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_NE(writes[0].find("flag=0 rxm=1 rxd=1 tx=0"), std::string::npos) << writes[0];
        EXPECT_NE(writes[1].find("flag=1 rxm=1 rxd=1 tx=0"), std::string::npos) << writes[1];

        // The calibration-data file holds the same losses in dB.
        const std::vector<double> g1 =
            Numbers(ResultValue("WCDMA BAND1 RX loss", "RX loss HPM G1"));
        ASSERT_EQ(g1.size(), 15u);
        for (size_t f = 0; f < 3; ++f) {
            EXPECT_NEAR(32.0 * g1[f], TrueLoss(truth, 0, 0, kChannels[f]), tolerance);
        }
        EXPECT_EQ(g1[3], 0.0);
        EXPECT_EQ(ResultValue("WCDMA BAND1 RXD loss", "Max UARFCN"),
                  "10562,10700,10838,0,0,0,0,0,0,0,0,0,0,0,0");
        EXPECT_EQ(Numbers(ResultValue("WCDMA BAND1 RX loss", "Temperature Offset")).at(0), 0.5);
    });
}

// Each check row names the band and the segment's downlink channel, with its path's limits of
// the configuration: "BAND1_MAX_RX_LOSS = 8", "BAND1_MIN_RX_LOSS = -8" for the main path, the
// diversity path's own 9 and -9.
TEST_F(WcdmaAgcV3ClassTest, EachCheckRowNamesTheBandAndTheSegmentsDownlinkChannel) {
    UseCfg(std::string(kBand1Cfg) + "BAND1_MAX_DRX_LOSS = 9\r\nBAND1_MIN_DRX_LOSS = -9\r\n");
    driver_testing::g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    CWcdmaAgcV3Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
    handle_->RegisterReportCallback(nullptr, nullptr);
    ExpectRowPerSegment("AGC-Rx-MainPath-LNAHPM M1-Loss", 8.0, -8.0);
    ExpectRowPerSegment("AGC-Rx-DivPath-LNAHPM M6-Loss", 9.0, -9.0);
}

TEST_F(WcdmaAgcV3ClassTest, ABandWithoutADiversityPathWritesItsMainBlockAlone) {
    S_WCDMA_UE_CAPABILITY phone = Band1Phone();
    phone.rxdBandSupport = 0;
    UsePhone(phone);
    quorsim::journal::Clear();
    CWcdmaAgcV3Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
    // The diversity place of the request is empty; the phone takes the main block only.
    const std::vector<std::string> writes = FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV3_r");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NE(writes[1].find("flag=1 rxm=1 rxd=1"), std::string::npos) << writes[1];
    EXPECT_TRUE(quorsim::wcdma_caldata::HeldRxBlock(Id(), 1, 1).has_value());
    EXPECT_FALSE(quorsim::wcdma_caldata::HeldRxBlock(Id(), 1, 2).has_value());
    EXPECT_TRUE(ResultValue("WCDMA BAND1 RXD loss", "Max UARFCN").empty());
}

TEST_F(WcdmaAgcV3ClassTest, TheModesFollowThePhonesPointsNotTheirPowerMode) {
    quorsim::wcdma_rx_v3::SetCalInfoEntry(Id(), 1, Band1Entry(3, 2));
    CWcdmaAgcV3Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    ASSERT_EQ(item.GetTotalPointNum(0), 5u);
    const uint32_t expected[][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}};
    for (uint32_t mode = 0; mode < 5; ++mode) {
        uint32_t powerMode = 9;
        uint32_t gain = 9;
        item.GetPwrModInfoFromCalModeIdx(0, mode, &powerMode, &gain);
        EXPECT_EQ(powerMode, expected[mode][0]) << mode;
        EXPECT_EQ(gain, expected[mode][1]) << mode;
    }
    // Names follow the mode index.
    EXPECT_STREQ(item.GetCalModeString(3), "HPM M4");
    EXPECT_DOUBLE_EQ(item.GetCalModePower(0, 4), kModeDbm[4]);
    EXPECT_THROW(item.GetCalModePower(0, 5), CQuorErrorStatus);
    EXPECT_THROW(item.GetCalModeString(11), CQuorErrorStatus);
    EXPECT_THROW(item.GetTotalPointNum(19), CQuorErrorStatus);
}

TEST_F(WcdmaAgcV3ClassTest, ThePhonesInformationIsBoundedBeforeItIndexesAnything) {
    // Points beyond the entry's places are refused.
    for (const auto& counts : {std::array<int, 2>{8, 0}, std::array<int, 2>{4, 5}}) {
        SCOPED_TRACE(counts[0] * 10 + counts[1]);
        g_statuses.clear();
        quorsim::wcdma_rx_v3::SetCalInfoEntry(Id(), 1, Band1Entry(counts[0], counts[1]));
        CWcdmaAgcV3Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastError().code, 4005u);
    }
    // An entry naming a band nobody asked for is passed over: band 1 then has no modes and the
    // run measures nothing, but still writes its blocks.
    quorsim::wcdma_rx_v3::CalInfoEntry stray = Band1Entry();
    stray[0] = 25;
    quorsim::wcdma_rx_v3::SetCalInfoEntry(Id(), 1, stray);
    quorsim::journal::Clear();
    CWcdmaAgcV3Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
    EXPECT_EQ(item.GetTotalPointNum(0), 0u);
    EXPECT_TRUE(FieldsOf("QUOR_3Grf_GetRssiV3_r").empty());
    EXPECT_EQ(FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV3_r").size(), 2u);
}

TEST_F(WcdmaAgcV3ClassTest, TheBenchMakesTheRunFailWithTheStepsOwnError) {
    const std::vector<wcdma_rx_testing::BenchFault> cases = {
        {"a main path 10 dB lossier than the limits allow",
         [](int handle) { wcdma_rx_testing::AddBand1RxLoss(handle, 0, 10.0); }, 4000,
         "path loss(HPM)"},
        {"a diversity path with a low-power gain error beyond the limits",
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             truth.rx[{quorsim::SimRat::kWcdma, 1, 1}].lnaGainErrorDb[4] -= 12.0;
             quorsim::truth::Set(handle, truth);
         },
         4000, "path loss(LPM)"},
        {"a main path so deaf the loss leaves the block's range",
         [](int handle) { wcdma_rx_testing::AddBand1RxLoss(handle, 0, 40.0); }, 4000,
         "gain offset"},
        {"a phone without its diversity path",
         [](int handle) { wcdma_rx_testing::DropDiversityPath(handle); }, 4001,
         "QUOR_3Grf_GetRssiV3_r() fail, sRssiCnf.ok != true"},
        {"a refused measurement", wcdma_rx_testing::Refused("QUOR_3Grf_GetRssiV3_r", 9), 4001,
         "Command:QUOR_3Grf_GetRssiV3_r, ReturnCode:9, Error String: "},
    };
    ExpectBenchFaults(
        cases, [this] { return CWcdmaAgcV3Class(handle_, id_, true).RunCalibration(); },
        [this] {
            const std::vector<std::string> writes =
                FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV3_r");
            ASSERT_EQ(writes.size(), 1u) << "only the initial blocks reach the phone";
            EXPECT_NE(writes[0].find("flag=0"), std::string::npos);
        });
}

TEST_F(WcdmaAgcV3ClassTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    ExpectEveryCallFailing(
        [this] { return CWcdmaAgcV3Class(handle_, id_, true).RunCalibration(); });
}

// A diversity loss at or past the table's bounds (-1024, 1023) is logged with its band, segment
// and mode, shown as a row of its own (the gain counted from 1, the raw value against the
// bounds, on the band and the segment's downlink channel) and fails 4000 "Path loss"; one
// inside is stored without a row.
TEST_F(WcdmaAgcV3ClassTest, ADiversityLossPastTheTablesBoundsIsLoggedAndRefused) {
    const struct {
        uint32_t powerMode;
        uint32_t gain;
        int32_t loss;
        const char* line;
        const char* row;
    } cases[] = {
        {kWcdmaPowerModeLpm, 3, 1023,
         "CWcdmaAgcV3Class::SetPathLoss_RxD() Band(1) freq_idx(2) LNA mode(LPM G3) path loss "
         "over/under flow, 1023 <= -1024 or >= 1023",
         "LNA(LPM)G4-DRxLossDAC"},
        {kWcdmaPowerModeHpm, 0, -1024,
         "CWcdmaAgcV3Class::SetPathLoss_RxD() Band(1) freq_idx(2) LNA mode(HPM G0) path loss "
         "over/under flow, -1024 <= -1024 or >= 1023",
         "LNA(HPM)G1-DRxLossDAC"},
        // Judged before the indexes: a gain past the table still fails on its value.
        {kWcdmaPowerModeHpm, 7, 5000,
         "CWcdmaAgcV3Class::SetPathLoss_RxD() Band(1) freq_idx(2) LNA mode(HPM G7) path loss "
         "over/under flow, 5000 <= -1024 or >= 1023",
         "LNA(HPM)G8-DRxLossDAC"},
    };
    CWcdmaAgcV3Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.ParseInitialValues();
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        driver_testing::g_rows.clear();
        testing_support::CapturedLog log;
        try {
            item.SetBlockLoss(0, kWcdmaRxdPath, c.powerMode, 2, c.gain, c.loss);
            ADD_FAILURE() << "a loss past the bounds was stored";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4000);
            EXPECT_STREQ(status.GetDetail(), "Path loss");
        }
        const std::vector<std::string> texts = log.TextsOf(id_);
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.line), texts.end());
        ASSERT_EQ(driver_testing::g_rows.size(), 1u);
        const S_REPORT_ITEM_T& row = driver_testing::g_rows[0];
        EXPECT_STREQ(row.item, c.row);
        EXPECT_STREQ(row.rat, "WCDMA");
        EXPECT_EQ(row.band, 1u);
        EXPECT_EQ(row.channel, -10838) << "segment 2's downlink channel";
        EXPECT_STREQ(row.unit, "dB");
        EXPECT_EQ(row.value, c.loss);
        EXPECT_EQ(row.upperLimit, 1023.0);
        EXPECT_EQ(row.lowerLimit, -1024.0);
    }
    driver_testing::g_rows.clear();
    item.SetBlockLoss(0, kWcdmaRxdPath, kWcdmaPowerModeLpm, 2, 3, 1022);
    EXPECT_EQ(item.BlockLoss(0, kWcdmaRxdPath, kWcdmaPowerModeLpm, 2, 3), 1022);
    // The main path is judged on its value too, without a row, and logs its path.
    {
        testing_support::CapturedLog log;
        try {
            item.SetBlockLoss(0, kWcdmaRxmPath, kWcdmaPowerModeLpm, 2, 3, 1023);
            ADD_FAILURE() << "a main-path loss past the bounds was stored";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4000);
            EXPECT_STREQ(status.GetDetail(), "Path loss");
        }
        const std::vector<std::string> texts = log.TextsOf(id_);
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            "CWcdmaAgcV3Class::SetPathLoss() Band(1) path(1) freq_idx(2) LNA "
                            "mode(LPM G3) path loss over/under flow, 1023 <= -1024 or >= 1023"),
                  texts.end());
    }
    EXPECT_TRUE(driver_testing::g_rows.empty());
    handle_->RegisterReportCallback(nullptr, nullptr);
    // A segment past the fifteen or a gain past the seven fails 3000 on either path.
    for (const uint32_t path : {kWcdmaRxmPath, kWcdmaRxdPath}) {
        for (const auto& at : {std::array<uint32_t, 2>{15, 0}, std::array<uint32_t, 2>{2, 7}}) {
            try {
                item.SetBlockLoss(0, path, kWcdmaPowerModeHpm, at[0], at[1], 0);
                ADD_FAILURE() << "segment " << at[0] << " gain " << at[1] << " was stored";
            } catch (const CQuorErrorStatus& status) {
                EXPECT_EQ(status.GetCode(), 3000);
                EXPECT_STREQ(status.GetDetail(), "Index out of range:freq_idx or gain_idx");
            }
        }
    }
}

TEST_F(WcdmaAgcV3ClassTest, StartingValuesThatTheirFieldsCannotHoldAreRefused) {
    const struct {
        const char* text;
        const char* detail;
    } cases[] = {
        {"[WCDMA BAND1 RX loss]\r\nTemperature Offset=4.5\r\nMax UARFCN=10700\r\n",
         "Section:[WCDMA BAND1 RX loss], Keyword:Temperature Offset, value:4.5"},
        {"[WCDMA BAND1 RX loss]\r\nMax UARFCN=10700\r\nRX loss LPM G7=0,40\r\n",
         "Section:[WCDMA BAND1 RX loss], Keyword:RX loss LPM G7, value:0,40"},
        {"[WCDMA BAND1 RX loss]\r\nMax UARFCN=70000\r\n",
         "Section:[WCDMA BAND1 RX loss], Keyword:Max UARFCN, value:70000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        UseIni(c.text);
        g_statuses.clear();
        quorsim::journal::Clear();
        CWcdmaAgcV3Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastError().code, 2002u);
        EXPECT_EQ(LastError().detail.rfind(c.detail, 0), 0u) << LastError().detail;
        EXPECT_TRUE(FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV3_r").empty());
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
