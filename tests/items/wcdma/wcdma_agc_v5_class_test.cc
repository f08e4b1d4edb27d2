// The V5 WCDMA Rx path-loss item on the simulated bench: the blocks it finds per point,
// segment and path against the phone's truth record (the points, their powers and per-path
// low-power gains from the phone's V5 calibration information, the segments and starting
// losses from the INI text), the low-power gains it estimates by each path's eLNA mode, what
// the phone then holds and reports, the one write per phase, and the failures the bench, the
// phone's information or any one call cause.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "items/wcdma/wcdma_agc_v5_class.h"
#include "items/wcdma/wcdma_rx_generations_test_support.h"
#include "quorsim/wcdma_rx_v3.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using driver_testing::LinesWith;
using wcdma_rx_testing::Band1Phone;
using wcdma_rx_testing::kChannels;
using wcdma_rx_testing::Numbers;
using wcdma_rx_testing::TrueLoss32;
using wcdma_rx_testing::WcdmaRxGenerationTest;

// The phone's band 1: seven HPM points (gains 0 to 6), then four LPM points that measure
// low-power gains 1, 4, 5, 6 on the main path (eLNA mode 0: gains 0, 2, 3 estimated) and
// 0, 3, 5, 6 on the diversity path (eLNA mode 2: gains 1, 2 estimated; gain 4 unmeasured).
constexpr int kHpmPoints = 7;
constexpr int kLpmPoints = 4;
constexpr int kModes = kHpmPoints + kLpmPoints;
constexpr double kModeDbm[kModes] = {-80.0, -75.0, -70.0, -65.0, -60.0, -55.0,
                                     -50.0, -70.0, -60.0, -55.0, -50.0};
constexpr int kRxmLpmGain[kLpmPoints] = {1, 4, 5, 6};
constexpr int kRxdLpmGain[kLpmPoints] = {0, 3, 5, 6};
// The starting loss of every entry in the INI text: 2 dB.
constexpr int kStartLoss = 64;

const char kIni[] =
    "[WCDMA BAND1 RX loss]\r\nTemperature Offset=0.25,0,0,0,0,0,0,0\r\n"
    "Max UARFCN=10562,10700,10838\r\n"
    "RX loss HPM G1=2,2,2\r\nRX loss HPM G7=2,2,2\r\nRX loss LPM G1=2,2,2\r\n"
    "RX loss LPM G5=2,2,2\r\n"
    "[WCDMA BAND1 RXD loss]\r\nMax UARFCN=10562,10700,10838\r\n"
    "RX loss HPM G1=2,2,2\r\nRX loss LPM G5=2,2,2\r\n";

WcdmaCalInfoEntryV5 Band1Info() {
    WcdmaCalInfoEntryV5 entry{};
    entry.band = 1;
    entry.rxmElnaMode = 0;
    entry.rxdElnaMode = 2;
    entry.hpmPoints = kHpmPoints;
    entry.lpmPoints = kLpmPoints;
    for (int i = 0; i < kModes; ++i) {
        // The sequence names the step the phone's receiver takes (an LPM point's main step).
        const bool lpm = i >= kHpmPoints;
        entry.rxCalSequence[i] = static_cast<uint8_t>(lpm ? kRxmLpmGain[i - kHpmPoints] : i);
        entry.downlinkPower[i] = static_cast<int16_t>(32 * kModeDbm[i]);
        if (lpm) {
            entry.rxmLpmGain[i] = static_cast<uint8_t>(kRxmLpmGain[i - kHpmPoints]);
            entry.rxdLpmGain[i] = static_cast<uint8_t>(kRxdLpmGain[i - kHpmPoints]);
        }
    }
    return entry;
}

quorsim::wcdma_rx_v3::CalInfoEntryV5 Bytes(const WcdmaCalInfoEntryV5& entry) {
    quorsim::wcdma_rx_v3::CalInfoEntryV5 bytes{};
    std::memcpy(bytes.data(), &entry, sizeof entry);
    return bytes;
}

class WcdmaAgcV5ClassTest : public WcdmaRxGenerationTest {
  protected:
    void SetUp() override {
        WcdmaRxGenerationTest::SetUp();
        UsePhone(Band1Phone());
        UseIni(kIni);
        quorsim::wcdma_rx_v3::SetCalInfoEntryV5(Id(), 1, Bytes(Band1Info()));
    }
    // The phone's V5 report of a path (0 main, 1 diversity) of a cell now, after the gain
    // selection the item makes for the mode.
    int PhoneReport(int path, int mode, uint16_t uarfcn) {
        const WcdmaCalInfoEntryV5 info = Band1Info();
        SetCell(kModeDbm[mode], uarfcn);
        WcdmaGainSelectRequest selection{};
        selection.antenna_path = 3;
        selection.lpm_mode = mode >= kHpmPoints ? 1 : 0;
        selection.rx_cal_sequency = info.rxCalSequence[mode];
        selection.rx_dl_power = info.downlinkPower[mode];
        WcdmaGainSelectConfirm gains{};
        EXPECT_EQ(platform::QUOR_3Grf_GainSelectFromPowerV5_r(Id(), 1000, &selection, &gains), 0);
        WcdmaRssiRequestV5 request{};
        request.v3.antenna = 3;
        request.v3.uarfcn = uarfcn;
        WcdmaRssiConfirmV3 confirm{};
        EXPECT_EQ(platform::QUOR_3Grf_GetRssiV5_r(Id(), 20000, &request, &confirm), 0);
        EXPECT_EQ(confirm.ok, 1);
        return path == 0 ? confirm.rxmRssi : confirm.rxdRssi;
    }
};

TEST_F(WcdmaAgcV5ClassTest, FindsAndEstimatesTheTruthOfEveryPathAndThePhoneHoldsIt) {
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    ForEachBenchCondition([&](double tolerance) {
        CWcdmaAgcV5Class item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
        for (int path = 0; path < 2; ++path) {
            SCOPED_TRACE(path == 0 ? "main" : "diversity");
            const int* lpmGains = path == 0 ? kRxmLpmGain : kRxdLpmGain;
            const auto held = HeldBlock<WcdmaRxPathLossBlockV3>(path + 1);
            EXPECT_EQ(held.path, path + 1);
            for (size_t f = 0; f < 3; ++f) {
                const uint16_t u = kChannels[f];
                EXPECT_EQ(held.segments[f].maxUarfcn, u);
                for (int g = 0; g < kHpmPoints; ++g) {
                    EXPECT_NEAR(held.segments[f].hpm[g],
                                TrueLoss32(truth, path, 0, g, kModeDbm[g], u), tolerance)
                        << "HPM " << g << " UARFCN " << u;
                }
                for (int p = 0; p < kLpmPoints; ++p) {
                    const int g = lpmGains[p];
                    EXPECT_NEAR(held.segments[f].lpm[g],
                                TrueLoss32(truth, path, 1, g, kModeDbm[kHpmPoints + p], u),
                                tolerance)
                        << "LPM " << g << " UARFCN " << u;
                    // The phone now reports the cell as sent.
                    EXPECT_NEAR(PhoneReport(path, kHpmPoints + p, u),
                                32.0 * kModeDbm[kHpmPoints + p], 2.0 * tolerance);
                }
                // The estimated gains are their own step's truth in the low-power mode.
                const std::vector<int> estimated =
                    path == 0 ? std::vector<int>{0, 2, 3} : std::vector<int>{1, 2};
                for (int g : estimated) {
                    EXPECT_NEAR(held.segments[f].lpm[g],
                                TrueLoss32(truth, path, 1, g, kModeDbm[g], u), 3.0 * tolerance)
                        << "estimated LPM " << g << " UARFCN " << u;
                }
            }
        }
        // The diversity path's low-power gain 4: neither measured nor estimated.
        EXPECT_EQ(HeldBlock<WcdmaRxPathLossBlockV3>(2).segments[0].lpm[4], kStartLoss);
        EXPECT_EQ(HeldBlock<WcdmaRxPathLossBlockV3>(1).temperatureOffset[0], 8);
        // The initial blocks, then the calibrated ones: one V5 request each.
        const std::vector<std::string> writes = FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV5_r");
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_NE(writes[0].find("flag=0 rxm=1 rxd=1 tx=0"), std::string::npos) << writes[0];
        EXPECT_NE(writes[1].find("flag=1 rxm=1 rxd=1 tx=0"), std::string::npos) << writes[1];
        EXPECT_TRUE(FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV3_r").empty());
        // The calibration-data file holds the same losses in dB.
        const std::vector<double> g5 =
            Numbers(ResultValue("WCDMA BAND1 RXD loss", "RX loss LPM G4"));
        ASSERT_EQ(g5.size(), 15u);
        EXPECT_NEAR(32.0 * g5[1],
                    TrueLoss32(truth, 1, 1, 3, kModeDbm[kHpmPoints + 1], kChannels[1]), tolerance);
    });
}

// The steps the item shares with the V3 item log in the V5 item's own name: its initial
// values (each section read, each block composed), the band's calibration, then the write.
TEST_F(WcdmaAgcV5ClassTest, TheSharedStepsLogInTheV5ItemsName) {
    CWcdmaAgcV5Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
    wcdma_rx_testing::ExpectLinesInOrder(
        {"CWcdmaAgcV5Class::PopulateInitialValues()",
         "CWcdmaAgcV5Class::ParsePathLossDataInitialValuesBySection() WCDMA BAND1 RX loss",
         "CWcdmaAgcV5Class::ComposeAgcRxmNvramDataByBand() Band(1)",
         "CWcdmaAgcV5Class::ParsePathLossDataInitialValuesBySection() WCDMA BAND1 RXD loss",
         "CWcdmaAgcV5Class::ComposeAgcRxdNvramDataByBand() Band(1)",
         "CWcdmaAgcV5Class::StartLnaCalibration(): Band(1)",
         "CWcdmaAgcV5Class::StartLnaCalibration(): RxD Cal: Y",
         "CWcdmaAgcV5Class::WriteCalibrationData()",
         "CWcdmaAgcV5Class::DumpPathLossDataCalibrationDataBySection() WCDMA BAND1 RX loss",
         "CWcdmaAgcV5Class::ComposeAgcRxmNvramDataByBand() Band(1)",
         "CWcdmaAgcV5Class::DumpPathLossDataCalibrationDataBySection() WCDMA BAND1 RXD loss",
         "CWcdmaAgcV5Class::ComposeAgcRxdNvramDataByBand() Band(1)"});
    for (const char* step : {"::PopulateInitialValues", "::WriteCalibrationData", "::StartLna",
                             "::ParsePathLoss", "::DumpPathLoss", "::ComposeAgc"}) {
        EXPECT_TRUE(LinesWith(std::string("CWcdmaAgcV3Class") + step).empty()) << step;
    }
}

TEST_F(WcdmaAgcV5ClassTest, EachElnaModeEstimatesItsOwnGainsFromItsOwnReferences) {
    struct Case {
        uint8_t elnaMode;
        uint8_t gainTable;
        std::vector<int> estimated;  // the gains that change, the others keep their values
    };
    const Case cases[] = {
        {0, 0, {0, 2, 3}}, {1, 0, {1, 2}}, {1, 1, {0, 2}}, {2, 0, {1, 2}},
        {3, 0, {0, 2}},    {4, 0, {0, 2}}, {5, 0, {1, 2}}, {7, 0, {0, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.elnaMode) + "/" + std::to_string(c.gainTable));
        WcdmaCalInfoEntryV5 info = Band1Info();
        info.rxmElnaMode = c.elnaMode;
        info.rxmGainTable = c.gainTable;
        quorsim::wcdma_rx_v3::SetCalInfoEntryV5(Id(), 1, Bytes(info));
        CWcdmaAgcV5Class item(handle_, id_, true);
        item.ParseCalibrationConfig();
        // H[g] = 40 - 8g, L[g] = H[g] + 56 + 4g: each reference gives its own distance.
        for (uint32_t g = 0; g < kWcdmaV3Gains; ++g) {
            const int high = 40 - 8 * static_cast<int>(g);
            item.SetBlockLoss(0, 1, 0, 0, g, high);
            item.SetBlockLoss(0, 1, 1, 0, g, high + 56 + 4 * static_cast<int>(g));
        }
        // The rule's reference for each estimated gain.
        const auto reference = [&](int target) {
            if (c.elnaMode == 1) {
                return target == 2 ? 3 : target == 0 ? 1 : 0;
            }
            if (c.elnaMode == 2 || c.elnaMode == 5) {
                return target == 1 ? 0 : 3;
            }
            if (c.elnaMode == 3 || c.elnaMode == 4) {
                return 1;
            }
            return target == 3 ? 4 : 1;
        };
        item.EvaluateUnmeasuredLpmByElnaMode(0, 0, 10562);
        for (int g = 0; g < static_cast<int>(kWcdmaV3Gains); ++g) {
            const bool changed =
                std::find(c.estimated.begin(), c.estimated.end(), g) != c.estimated.end();
            const int expected = 40 - 8 * g + 56 + 4 * (changed ? reference(g) : g);
            EXPECT_EQ(item.BlockLoss(0, 1, 1, 0, g), expected) << "LPM " << g;
        }
    }
    // The worked case of the default rule: H[0] 40, H[1] 32, L[1] 96 give L[0] 104.
    CWcdmaAgcV5Class item(handle_, id_, true);
    quorsim::wcdma_rx_v3::SetCalInfoEntryV5(Id(), 1, Bytes(Band1Info()));
    item.ParseCalibrationConfig();
    item.SetBlockLoss(0, 1, 0, 0, 0, 40);
    item.SetBlockLoss(0, 1, 0, 0, 1, 32);
    item.SetBlockLoss(0, 1, 1, 0, 1, 96);
    item.EvaluateUnmeasuredLpmByElnaMode(0, 0, 10562);
    EXPECT_EQ(item.BlockLoss(0, 1, 1, 0, 0), 104);
}

// Each mode reports both paths' segments with their UARFCNs, old losses and RSSIs; an
// estimate's row gives the rule, the gain, the high-power loss and the delta in dB with three
// decimals, raw values and "*" for the other path; a point whose loss leaves the table names
// the operation that formed it.
TEST_F(WcdmaAgcV5ClassTest, ReportLinesEstimateRowsAndTheOutOfRangeLineReadAsWritten) {
    const size_t reportedBefore = MainReport().size();
    {
        CWcdmaAgcV5Class item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
    }
    const std::vector<std::string> all = MainReport();
    const auto count = [&](const std::string& start) {
        return std::count_if(all.begin() + static_cast<long>(reportedBefore), all.end(),
                             [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(count("UARFCN, 10562, 10700, 10838, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,"), 2 * kModes)
        << "the main path's line and the diversity path's";
    EXPECT_EQ(count("RxD Orignal Gain Offset, "), kModes);
    EXPECT_EQ(count("RxD RSSI Measurement, "), kModes);

    // The worked case of the default rule: H[0] 40, H[1] 32, L[1] 96 give L[0] 104.
    CWcdmaAgcV5Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.SetBlockLoss(0, 1, 0, 0, 0, 40);
    item.SetBlockLoss(0, 1, 0, 0, 1, 32);
    item.SetBlockLoss(0, 1, 1, 0, 1, 96);
    const std::string header =
        "        UARFCN,  eLnaMode,    Mode_M,    Mode_D, RefLoss_M, RefLoss_D, RefLoss_M, "
        "RefLoss_D,   Delta_M,   Delta_D,  Result_M,  Result_D";
    const size_t headersBefore = LinesWith(header).size();
    item.EvaluateUnmeasuredLpmByElnaMode(0, 0, 10562);
    EXPECT_EQ(LinesWith(header).size(), headersBefore + 1);
    EXPECT_EQ(LinesWith("         10562,         0,      LPM0,         *,     1.250,         *, "
                        "       40,         *,     2.000,         *,       104,         *")
                  .size(),
              1u);

    wcdma_rx_testing::AddBand1RxLoss(Id(), 0, 40.0);
    CWcdmaAgcV5Class deaf(handle_, id_, true);
    EXPECT_EQ(deaf.RunCalibration(), 1u);
    EXPECT_EQ(LastError().detail, "gain offset");
    const std::vector<std::string> lines =
        LinesWith("CWcdmaAgcV5Class::CalculateTradLnaModeRxmRssi(): UARFCN:(10562), Dl power(-");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(".00), Rxm Gain Offset("), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("), MIN_WCDMA_LOSS:(-1024), MAX_WCDMA_LOSS:(1023)"), std::string::npos)
        << lines[0];
}

TEST_F(WcdmaAgcV5ClassTest, ModesAreNamedPerPathByTheGainTheyMeasure) {
    WcdmaCalInfoEntryV5 info = Band1Info();
    info.hpmPoints = 5;
    info.lpmPoints = 3;
    const uint8_t rxm[] = {3, 4, 4};
    const uint8_t rxd[] = {0, 1, 2};
    for (int p = 0; p < 3; ++p) {
        info.rxmLpmGain[5 + p] = rxm[p];
        info.rxdLpmGain[5 + p] = rxd[p];
    }
    quorsim::wcdma_rx_v3::SetCalInfoEntryV5(Id(), 1, Bytes(info));
    CWcdmaAgcV5Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    ASSERT_EQ(item.GetTotalPointNum(0), 8u);
    const char* const main[] = {"HPM M1", "HPM M2", "HPM M3", "HPM M4",
                                "HPM M5", "LPM M4", "LPM M5", "LPM M5"};
    for (uint32_t mode = 0; mode < 8; ++mode) {
        EXPECT_STREQ(item.GetCalModeStringByPath(0, mode, 1), main[mode]) << mode;
    }
    EXPECT_STREQ(item.GetCalModeStringByPath(0, 7, 2), "LPM M3");
    EXPECT_DOUBLE_EQ(item.GetCalModePower(0, 7), kModeDbm[7]);
    EXPECT_THROW(item.GetCalModePower(0, 8), CQuorErrorStatus);
    EXPECT_THROW(item.GetCalModeStringByPath(0, 8, 1), CQuorErrorStatus);
}

TEST_F(WcdmaAgcV5ClassTest, ThePhonesInformationIsBoundedAndItsAbsenceIs4005) {
    const std::function<void(WcdmaCalInfoEntryV5&)> faults[] = {
        [](WcdmaCalInfoEntryV5& e) { e.hpmPoints = 8; },
        [](WcdmaCalInfoEntryV5& e) { e.lpmPoints = 8; },
        [](WcdmaCalInfoEntryV5& e) { e.rxdLpmGain[kHpmPoints] = 7; },
    };
    for (const auto& fault : faults) {
        WcdmaCalInfoEntryV5 info = Band1Info();
        fault(info);
        quorsim::wcdma_rx_v3::SetCalInfoEntryV5(Id(), 1, Bytes(info));
        g_statuses.clear();
        CWcdmaAgcV5Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastError().code, 4005u);
    }
    // An entry naming a band nobody asked for is passed over: band 1 has no points.
    WcdmaCalInfoEntryV5 stray = Band1Info();
    stray.band = 25;
    quorsim::wcdma_rx_v3::SetCalInfoEntryV5(Id(), 1, Bytes(stray));
    CWcdmaAgcV5Class skipping(handle_, id_, true);
    skipping.ParseCalibrationConfig();
    EXPECT_EQ(skipping.GetTotalPointNum(0), 0u);
    quorsim::FailureSpec spec;
    spec.function = "QUOR_3Grf_GetCalInfoV5_r";
    spec.result = 9;
    quorsim::failures::Inject(spec);
    g_statuses.clear();
    CWcdmaAgcV5Class item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(LastError().code, 4005u);
    EXPECT_EQ(LastError().detail, "QueryWcdmaCalInfoV5 failed");
}

TEST_F(WcdmaAgcV5ClassTest, TheBenchMakesTheRunFailWithTheStepsOwnError) {
    const std::vector<wcdma_rx_testing::BenchFault> cases = {
        {"a main path 10 dB lossier than the limits allow",
         [](int handle) { wcdma_rx_testing::AddBand1RxLoss(handle, 0, 10.0); }, 4000,
         "HPM path loss"},
        {"a diversity path whose low-power mode is 12 dB weaker",
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             truth.wcdma.bands[1].lpmGainOffsetDb[1] -= 12.0;
             quorsim::truth::Set(handle, truth);
         },
         4000, "LPM path loss"},
        {"a main path so deaf the loss leaves the block's range",
         [](int handle) { wcdma_rx_testing::AddBand1RxLoss(handle, 0, 40.0); }, 4000,
         "gain offset"},
        {"a phone without its diversity path",
         [](int handle) { wcdma_rx_testing::DropDiversityPath(handle); }, 4001,
         "QUOR_3Grf_GetRssiV5_r (0) (0) "},
        {"a refused measurement", wcdma_rx_testing::Refused("QUOR_3Grf_GetRssiV5_r", 9), 4001,
         "QUOR_3Grf_GetRssiV5_r (9) (0) "},
        {"a refused write", wcdma_rx_testing::Refused("QUOR_3Grf_SetRxTxCalibrationDataV5_r", 7),
         4001, "QUOR_3Grf_SetRxTxCalibrationDataV5_r(7) "},
    };
    ExpectBenchFaults(
        cases, [this] { return CWcdmaAgcV5Class(handle_, id_, true).RunCalibration(); },
        [this] {
            // Nothing calibrated reaches the phone.
            for (const std::string& write : FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV5_r")) {
                EXPECT_EQ(write.find("flag=1"), std::string::npos) << write;
            }
        });
}

TEST_F(WcdmaAgcV5ClassTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    ExpectEveryCallFailing(
        [this] { return CWcdmaAgcV5Class(handle_, id_, true).RunCalibration(); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
