// The V7 WCDMA Rx path-loss item on the simulated bench: the blocks its stepped run finds per
// point, segment and path against the phone's truth record (the points and powers from the
// phone's V7 calibration information, the segments from the INI text), the gains it
// estimates, the V7 write and what the phone then reports; the failures the bench, the
// phone's information or any one call cause; and the calibration-data operations on the
// blocks the phone holds (read, export, import, write), an import of one band's sections
// leaving the other bands as the phone holds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/wcdma/wcdma_agc_v7_class.h"
#include "items/wcdma/wcdma_rx_generations_test_support.h"
#include "quorsim/wcdma_caldata.h"
#include "quorsim/wcdma_rx_v3.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using wcdma_rx_testing::Band1Phone;
using wcdma_rx_testing::kChannels;
using wcdma_rx_testing::Numbers;
using wcdma_rx_testing::TrueLoss32;
using wcdma_rx_testing::WcdmaRxGenerationTest;

// Band 1: eight HPM points (gains 0 to 7), four LPM points (gains 2, 3, 4, 7) and two TKM
// points (gains 4, 7). LPM 0, 1 and TKM 0, 1, 2, 3, 5 are estimated, TKM 6 is LPM 6, and LPM 5
// and 6 are not measured.
constexpr int kHpm = 8;
constexpr int kLpm = 4;
constexpr int kTkm = 2;
constexpr int kPoints = kHpm + kLpm + kTkm;
constexpr int kGain[kPoints] = {0, 1, 2, 3, 4, 5, 6, 7, 2, 3, 4, 7, 4, 7};
constexpr double kPointDbm[kPoints] = {-80, -76, -72, -68, -64, -60, -56,
                                       -52, -72, -68, -64, -52, -64, -52};

int PowerModeOf(int point) {
    return point < kHpm ? 0 : point < kHpm + kLpm ? 1 : 2;
}

const char kIni[] =
    "[WCDMA BAND1 RX loss]\r\nTemperature Offset=0.5,0,0,0,0,0,0,-1\r\n"
    "Max UARFCN=10562,10700,10838\r\nRX loss HPM G1=9,9,9\r\n"
    "[WCDMA BAND1 RXD loss]\r\nMax UARFCN=10562,10700,10838\r\n";

WcdmaCalInfoEntryV7 Band1Info() {
    WcdmaCalInfoEntryV7 entry{};
    entry.band = 1;
    entry.hpmPoints = kHpm;
    entry.lpmPoints = kLpm;
    entry.tkmPoints = kTkm;
    for (int i = 0; i < kPoints; ++i) {
        // The sequence names the gain step the phone's receiver takes.
        entry.rxCalSequence[i] = static_cast<uint8_t>(kGain[i]);
        entry.downlinkPower[i] = static_cast<int16_t>(32 * kPointDbm[i]);
        entry.gainIndex[i] = static_cast<uint8_t>(kGain[i]);
    }
    return entry;
}

quorsim::wcdma_rx_v3::CalInfoEntryV7 Bytes(const WcdmaCalInfoEntryV7& entry) {
    quorsim::wcdma_rx_v3::CalInfoEntryV7 bytes{};
    std::memcpy(bytes.data(), &entry, sizeof entry);
    return bytes;
}

std::vector<uint8_t> BytesOf(const WcdmaRxPathLossBlockV7& block) {
    const auto* data = reinterpret_cast<const uint8_t*>(&block);
    return std::vector<uint8_t>(data, data + sizeof block);
}

// A block of its own for a band and path: every loss tells band, path, mode, segment and gain.
WcdmaRxPathLossBlockV7 DistinctBlock(int band, int path, int base = 0) {
    WcdmaRxPathLossBlockV7 block{};
    block.band = static_cast<uint8_t>(band);
    block.path = static_cast<uint8_t>(path);
    for (int k = 0; k < 8; ++k) {
        block.temperatureOffset[k] = static_cast<int16_t>(base + band * 10 + k - 40);
    }
    for (int f = 0; f < 3; ++f) {
        block.segments[f].maxUarfcn = kChannels[f];
        for (int g = 0; g < 8; ++g) {
            const int value = base + band * 100 + path * 40 + f * 8 + g - 500;
            block.segments[f].hpm[g] = static_cast<int16_t>(value);
            block.segments[f].lpm[g] = static_cast<int16_t>(value + 3);
            block.segments[f].tkm[g] = static_cast<int16_t>(value - 5);
        }
    }
    return block;
}

void* Mask(uintptr_t mask) {
    return reinterpret_cast<void*>(mask);
}
const char* FileMask(uintptr_t mask) {
    return reinterpret_cast<const char*>(mask);
}

class WcdmaAgcV7ClassTest : public WcdmaRxGenerationTest {
  protected:
    void SetUp() override {
        WcdmaRxGenerationTest::SetUp();
        UsePhone(Band1Phone());
        UseIni(kIni);
        quorsim::wcdma_rx_v3::SetCalInfoEntryV7(Id(), 1, Bytes(Band1Info()));
    }
    // The phone's report of a path of a cell now, after the V7 selection of the point.
    int PhoneReport(int path, int point, uint16_t uarfcn) {
        SetCell(kPointDbm[point], uarfcn);
        WcdmaGainSelectRequestV7 selection{};
        selection.antenna_path = 3;
        selection.power_mode = static_cast<uint8_t>(PowerModeOf(point));
        selection.rx_cal_sequency = static_cast<uint8_t>(kGain[point]);
        selection.rx_dl_power = static_cast<int16_t>(32 * kPointDbm[point]);
        WcdmaGainSelectConfirm gains{};
        EXPECT_EQ(platform::QUOR_3Grf_GainSelectFromPowerV7_r(Id(), 1000, &selection, &gains), 0);
        WcdmaRssiRequestV5 request{};
        request.v3.antenna = 3;
        request.v3.uarfcn = uarfcn;
        WcdmaRssiConfirmV3 confirm{};
        EXPECT_EQ(platform::QUOR_3Grf_GetRssiV5_r(Id(), 20000, &request, &confirm), 0);
        EXPECT_EQ(confirm.ok, 1);
        return path == 0 ? confirm.rxmRssi : confirm.rxdRssi;
    }
    // The phone of the calibration-data operations: bands 1, 2 and 5, diversity on 1 and 2,
    // holding a block of its own for each band and path.
    void UseThreeBandPhoneHoldingBlocks() {
        S_WCDMA_UE_CAPABILITY phone = Band1Phone();
        phone.bandSupport = 0x13;
        phone.rxdBandSupport = 0x3;
        UsePhone(phone);
        for (int band : {1, 2, 5}) {
            quorsim::wcdma_caldata::HoldRxBlock(Id(), band, 1, BytesOf(DistinctBlock(band, 1)));
            if (band != 5) {
                quorsim::wcdma_caldata::HoldRxBlock(Id(), band, 2, BytesOf(DistinctBlock(band, 2)));
            }
        }
    }
    std::vector<uint8_t> PhoneHolds(int band, int path) {
        return quorsim::wcdma_caldata::HeldRxBlock(Id(), band, path)
            .value_or(std::vector<uint8_t>{});
    }
};

TEST_F(WcdmaAgcV7ClassTest, FindsAndEstimatesTheTruthOfEveryPowerModeAndThePhoneHoldsIt) {
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    ForEachBenchCondition([&](double tolerance) {
        // A phone that holds nothing yet: the V7 run sends no starting values.
        quorsim::wcdma_caldata::HoldRxBlock(Id(), 1, 1, {});
        quorsim::wcdma_caldata::HoldRxBlock(Id(), 1, 2, {});

        CWcdmaAgcV7Class item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
        for (int path = 0; path < 2; ++path) {
            SCOPED_TRACE(path == 0 ? "main" : "diversity");
            const auto held = HeldBlock<WcdmaRxPathLossBlockV7>(path + 1);
            EXPECT_EQ(std::memcmp(&held, &item.BlockV7(0, path + 1), sizeof held), 0);
            for (size_t f = 0; f < 3; ++f) {
                const uint16_t u = kChannels[f];
                const auto& s = held.segments[f];
                const int16_t* modes[3] = {s.hpm, s.lpm, s.tkm};
                for (int point = 0; point < kPoints; ++point) {
                    const int pm = PowerModeOf(point);
                    EXPECT_NEAR(modes[pm][kGain[point]],
                                TrueLoss32(truth, path, pm, kGain[point], kPointDbm[point], u),
                                tolerance)
                        << "point " << point << " UARFCN " << u;
                    EXPECT_NEAR(PhoneReport(path, point, u), 32.0 * kPointDbm[point],
                                2.0 * tolerance)
                        << "point " << point;
                }
                // The estimates are their own step's truth; HPM gain g was measured at the
                // power of point g.
                for (int g : {0, 1}) {
                    EXPECT_NEAR(s.lpm[g], TrueLoss32(truth, path, 1, g, kPointDbm[g], u),
                                3.0 * tolerance)
                        << "LPM " << g;
                }
                for (int g : {0, 1, 2, 3, 5}) {
                    EXPECT_NEAR(s.tkm[g], TrueLoss32(truth, path, 2, g, kPointDbm[g], u),
                                3.0 * tolerance)
                        << "TKM " << g;
                }
                EXPECT_EQ(s.tkm[6], s.lpm[6]);
                EXPECT_EQ(s.lpm[5], 0);
            }
        }
        // The main block kept the INI's segments and offsets but not its losses.
        EXPECT_EQ(HeldBlock<WcdmaRxPathLossBlockV7>(1).temperatureOffset[0], 16);
        EXPECT_EQ(HeldBlock<WcdmaRxPathLossBlockV7>(1).temperatureOffset[7], -32);
        // Only the calibrated blocks are written, in one V7 request.
        const std::vector<std::string> writes = FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV7_r");
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_NE(writes[0].find("flag=1 rxm=1 rxd=1 tx=0"), std::string::npos) << writes[0];
        const std::vector<double> tkm5 =
            Numbers(ResultValue("WCDMA BAND1 RX loss", "RX loss TKM G5"));
        ASSERT_EQ(tkm5.size(), 15u);
        EXPECT_NEAR(32.0 * tkm5[2], TrueLoss32(truth, 0, 2, 4, kPointDbm[12], kChannels[2]),
                    tolerance);
    });
}

// The check's rows, one per gain and power mode of each segment, name the band and the
// segment's downlink channel, against the configuration's limits.
TEST_F(WcdmaAgcV7ClassTest, EachCheckRowNamesTheBandAndTheSegmentsDownlinkChannel) {
    driver_testing::g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    CWcdmaAgcV7Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
    handle_->RegisterReportCallback(nullptr, nullptr);
    ExpectRowPerSegment("AGC-Rx-MainPath-LNA(0)-HPM-Loss", 8.0, -8.0);
    ExpectRowPerSegment("AGC-Rx-DivPath-LNA(7)-TKM-Loss", 8.0, -8.0);
}

TEST_F(WcdmaAgcV7ClassTest, PointsMapToPowerModesAndGainsWithinTheirBounds) {
    CWcdmaAgcV7Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    ASSERT_EQ(item.GetTotalPointNum(0), 14u);
    EXPECT_STREQ(item.GetCalModeString(0, 7), "HPM M8");
    EXPECT_STREQ(item.GetCalModeString(0, 11), "LPM M8");
    EXPECT_STREQ(item.GetCalModeString(0, 13), "TKM M8");
    EXPECT_EQ(item.GetRxCalPwrMode(0, 12), 2u);
    EXPECT_DOUBLE_EQ(item.GetCalModePower(0, 13), kPointDbm[13]);
    EXPECT_THROW(item.GetCalModePower(0, 14), CQuorErrorStatus);
    EXPECT_THROW(item.GetRxCalPwrMode(0, 14), CQuorErrorStatus);
    EXPECT_THROW(item.BlockLoss(0, 1, 0, 0, 8), CQuorErrorStatus);
    EXPECT_THROW(item.SetBlockLoss(0, 1, 3, 0, 0, 0), CQuorErrorStatus);
    // Points beyond what the entry, the plan and the blocks hold are refused.
    const std::function<void(WcdmaCalInfoEntryV7&)> faults[] = {
        [](WcdmaCalInfoEntryV7& e) { e.hpmPoints = 9; },
        [](WcdmaCalInfoEntryV7& e) { e.tkmPoints = 3; },
        [](WcdmaCalInfoEntryV7& e) { e.lpmPoints = 5; },  // 15 in all
        [](WcdmaCalInfoEntryV7& e) { e.gainIndex[kHpm] = 8; },
    };
    for (const auto& fault : faults) {
        WcdmaCalInfoEntryV7 info = Band1Info();
        fault(info);
        quorsim::wcdma_rx_v3::SetCalInfoEntryV7(Id(), 1, Bytes(info));
        g_statuses.clear();
        CWcdmaAgcV7Class bounded(handle_, id_, true);
        EXPECT_EQ(bounded.RunCalibration(), 1u);
        EXPECT_EQ(LastError().code, 4005u);
    }
}

// The estimation's log lines as the tester's log shows them, read off the log target.
class RecordedLines : public ILogTarget {
  public:
    int LogFormatted(int, const char* fmt, va_list args) override {
        Record(fmt, args);
        return 0;
    }
    void LogWithFlags(int, bool, const char* fmt, va_list args) override { Record(fmt, args); }
    std::vector<std::string> lines;

  private:
    void Record(const char* fmt, va_list args) {
        char text[512];
        std::vsnprintf(text, sizeof text, fmt, args);
        lines.emplace_back(text);
    }
};

RecordedLines g_lines;

TEST_F(WcdmaAgcV7ClassTest, TheEstimationLogsItsHeaderAndOneRowPerEstimatedGain) {
    CWcdmaAgcV7Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    // Main path: H[0] 30, H[2] 40, L[2] 100 give L[0] 90 (a distance of 60, 1.875 dB).
    item.SetBlockLoss(0, 1, 0, 0, 0, 30);
    item.SetBlockLoss(0, 1, 0, 0, 2, 40);
    item.SetBlockLoss(0, 1, 1, 0, 2, 100);
    g_lines.lines.clear();
    const LogTargetResolver previous =
        SetLogTargetResolver([](uint32_t) -> ILogTarget* { return &g_lines; });
    item.EvaluateUnmeasuredLpmAndTkm(0, 0, 10562);
    SetLogTargetResolver(previous);
    EXPECT_EQ(item.BlockLoss(0, 1, 1, 0, 0), 90);
    const std::string header =
        "        UARFCN,    Mode_M,    Mode_D, RefLoss_M, RefLoss_D, RefLoss_M, RefLoss_D,   "
        "Delta_M,   Delta_D,  Result_M,  Result_D";
    EXPECT_EQ(std::count(g_lines.lines.begin(), g_lines.lines.end(), header), 2);
    const std::string row =
        "         10562,      LPM0,         *,     0.938,         *,        30,         *,     "
        "1.875,         *,        90,         *";
    EXPECT_EQ(std::count(g_lines.lines.begin(), g_lines.lines.end(), row), 1);
}

TEST_F(WcdmaAgcV7ClassTest, TheBenchMakesTheRunFailWithTheStepsOwnError) {
    const std::vector<wcdma_rx_testing::BenchFault> cases = {
        {"a main path 10 dB lossier than the limits allow",
         [](int handle) { wcdma_rx_testing::AddBand1RxLoss(handle, 0, 10.0); }, 4000,
         "HPM path loss"},
        {"a main path whose TKM mode is 12 dB weaker",
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             truth.wcdma.bands[1].tkmGainOffsetDb[0] -= 12.0;
             quorsim::truth::Set(handle, truth);
         },
         4000, "TKM path loss"},
        {"a phone without its diversity path",
         [](int handle) { wcdma_rx_testing::DropDiversityPath(handle); }, 4001,
         "QUOR_3Grf_GetRssiV5_r (0) (0) "},
        {"a refused write", wcdma_rx_testing::Refused("QUOR_3Grf_SetRxTxCalibrationDataV7_r", 7),
         4001, "QUOR_3Grf_SetRxTxCalibrationDataV7_r(7) "},
    };
    ExpectBenchFaults(
        cases, [this] { return CWcdmaAgcV7Class(handle_, id_, true).RunCalibration(); },
        [this] { EXPECT_FALSE(quorsim::wcdma_caldata::HeldRxBlock(Id(), 1, 1).has_value()); });
}

TEST_F(WcdmaAgcV7ClassTest, ABypassedCarkitKeepsTheLossesOfTheIniFile) {
    // Band 1 goes by carkit 14 on every path, and the CFG bypasses carkit 14.
    wcdma_testing::g_wcdmaCarkits = std::vector<S_CARKIT_MAP_LEGACY_ENTRY>{{1, 14, 14, 14}};
    UseCfg(std::string(kBand1Cfg) + "[Bypass Setting]\r\nBypassCarkitNumber_WCDMA = 14\r\n");
    UseIni(
        "[WCDMA BAND1 RX loss]\r\nMax UARFCN=10562,10700,10838\r\nRX loss HPM G1=2,2,2\r\n"
        "RX loss TKM G8=-1.5,0,0\r\n"
        "[WCDMA BAND1 RXD loss]\r\nMax UARFCN=10562,10700,10838\r\nRX loss LPM G3=1,1,1\r\n");
    CWcdmaAgcV7Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
    // The file's losses are read, and no measurement or estimate replaces them.
    const auto main = HeldBlock<WcdmaRxPathLossBlockV7>(1);
    const auto diversity = HeldBlock<WcdmaRxPathLossBlockV7>(2);
    EXPECT_EQ(main.segments[0].hpm[0], 64);
    EXPECT_EQ(main.segments[0].hpm[1], 0);
    EXPECT_EQ(main.segments[0].tkm[7], -48);
    EXPECT_EQ(main.segments[0].lpm[0], 0);
    EXPECT_EQ(diversity.segments[2].lpm[2], 32);
    EXPECT_EQ(diversity.segments[2].hpm[0], 0);
}

TEST_F(WcdmaAgcV7ClassTest, StartingValuesMustExistAndFitTheirFields) {
    const struct {
        const char* text;
        uint32_t code;
        const char* detail;
    } cases[] = {
        {"[WCDMA BAND1 RX loss]\r\nTemperature Offset=40\r\nMax UARFCN=10700\r\n"
         "[WCDMA BAND1 RXD loss]\r\nMax UARFCN=10700\r\n",
         2002, "Section:[WCDMA BAND1 RX loss], Keyword:Temperature Offset, value:40"},
        {"[WCDMA BAND1 RX loss]\r\nMax UARFCN=10700\r\n", 2000, "WCDMA BAND1 RXD loss"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        UseIni(c.text);
        g_statuses.clear();
        quorsim::journal::Clear();
        CWcdmaAgcV7Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastError().code, c.code);
        EXPECT_NE(LastError().detail.find(c.detail), std::string::npos) << LastError().detail;
        EXPECT_TRUE(FieldsOf("QUOR_3Grf_GetRssiV5_r").empty());
    }
}

TEST_F(WcdmaAgcV7ClassTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    ExpectEveryCallFailing(
        [this] { return CWcdmaAgcV7Class(handle_, id_, true).RunCalibration(); });
}

TEST_F(WcdmaAgcV7ClassTest, ReadExportImportAndWriteGiveThePhoneBackWhatItHeld) {
    UseThreeBandPhoneHoldingBlocks();
    TIniFile file(WriteFile("caldata.ini", "").c_str());
    {
        CWcdmaAgcV7Class reader(handle_, id_, true);
        quorsim::journal::Clear();
        ASSERT_EQ(reader.ReadFromTarget(Mask(0xC)), 0) << LastError().detail;
        // One request a path, listing every band the phone supports.
        const std::vector<std::string> reads = FieldsOf("QUOR_3Grf_GetRxTxCalibrationDataV7_r");
        ASSERT_EQ(reads.size(), 2u);
        EXPECT_NE(reads[0].find("rxm=3 rxd=0"), std::string::npos) << reads[0];
        EXPECT_NE(reads[1].find("rxm=0 rxd=3"), std::string::npos) << reads[1];
        ASSERT_EQ(reader.ExportToFile(&file, FileMask(0xC)), 0);
    }
    EXPECT_NE(file.ReadString("WCDMA BAND5 RX loss", "RF Chip ID", "-"), "-");
    EXPECT_FALSE(file.SectionExists("WCDMA BAND5 RXD loss"));
    EXPECT_NEAR(Numbers(file.ReadString("WCDMA BAND2 RXD loss", "RX loss TKM G3", ""))[1] * 32.0,
                DistinctBlock(2, 2).segments[1].tkm[2], 1e-9);
    // The phone loses its blocks; a new item imports the file and writes it back.
    for (int band : {1, 2, 5}) {
        quorsim::wcdma_caldata::HoldRxBlock(Id(), band, 1, BytesOf(DistinctBlock(band, 1, 7)));
    }
    CWcdmaAgcV7Class writer(handle_, id_, true);
    ASSERT_EQ(writer.ImportFromFile(&file, FileMask(0xC)), 0);
    quorsim::journal::Clear();
    ASSERT_EQ(writer.WriteToTarget(Mask(0xC)), 0);
    EXPECT_EQ(FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV7_r").size(), 1u);
    for (int band : {1, 2, 5}) {
        SCOPED_TRACE(band);
        EXPECT_EQ(PhoneHolds(band, 1), BytesOf(DistinctBlock(band, 1)));
        if (band != 5) {
            EXPECT_EQ(PhoneHolds(band, 2), BytesOf(DistinctBlock(band, 2)));
        }
    }
}

TEST_F(WcdmaAgcV7ClassTest, AnImportOfOneBandsSectionsLeavesTheOtherBandsAsThePhoneHoldsThem) {
    UseThreeBandPhoneHoldingBlocks();
    // Band 1's sections only, with losses of their own.
    TIniFile file(WriteFile("caldata.ini",
                            "[WCDMA BAND1 RX loss]\r\nMax UARFCN=10562,10700\r\n"
                            "RX loss TKM G8=1.5,-2.25\r\nTemperature Offset=0.5\r\n"
                            "[WCDMA BAND1 RXD loss]\r\nMax UARFCN=10562\r\nRX loss HPM G1=3\r\n")
                      .c_str());
    CWcdmaAgcV7Class item(handle_, id_, true);
    ASSERT_EQ(item.ImportFromFile(&file, FileMask(0xC)), 0);
    ASSERT_EQ(item.WriteToTarget(Mask(0xC)), 0);
    const auto main = HeldBlock<WcdmaRxPathLossBlockV7>(1);
    EXPECT_EQ(main.segments[1].maxUarfcn, 10700);
    EXPECT_EQ(main.segments[0].tkm[7], 48);
    EXPECT_EQ(main.segments[1].tkm[7], -72);
    EXPECT_EQ(main.segments[0].hpm[0], 0);
    EXPECT_EQ(main.temperatureOffset[0], 16);
    EXPECT_EQ(HeldBlock<WcdmaRxPathLossBlockV7>(2).segments[0].hpm[0], 96);
    for (int band : {2, 5}) {
        SCOPED_TRACE(band);
        EXPECT_EQ(PhoneHolds(band, 1), BytesOf(DistinctBlock(band, 1)));
    }
    EXPECT_EQ(PhoneHolds(2, 2), BytesOf(DistinctBlock(2, 2)));
    // A mask of the main path only imports and writes the main path.
    quorsim::wcdma_caldata::HoldRxBlock(Id(), 1, 2, BytesOf(DistinctBlock(1, 2)));
    CWcdmaAgcV7Class mainOnly(handle_, id_, true);
    ASSERT_EQ(mainOnly.ImportFromFile(&file, FileMask(0x4)), 0);
    ASSERT_EQ(mainOnly.WriteToTarget(Mask(0x4)), 0);
    EXPECT_EQ(PhoneHolds(1, 2), BytesOf(DistinctBlock(1, 2)));
}

TEST_F(WcdmaAgcV7ClassTest, TheOperationsFailWhereTheyHaveNothingToWorkOn) {
    UseThreeBandPhoneHoldingBlocks();
    CWcdmaAgcV7Class item(handle_, id_, true);
    // A file without the first phone band's sections, and no file at all.
    TIniFile other(WriteFile("other.ini", "[WCDMA BAND2 RX loss]\r\nMax UARFCN=9800\r\n").c_str());
    EXPECT_FALSE(item.IsSectionExist(&other, FileMask(0xC)));
    EXPECT_EQ(item.ImportFromFile(&other, FileMask(0xC)), 1);
    EXPECT_FALSE(item.IsSectionExist(nullptr, FileMask(0xC)));
    // Nothing read or imported: writing and exporting fail, nothing is sent.
    quorsim::journal::Clear();
    EXPECT_THROW(item.WriteToTarget(Mask(0xC)), CQuorErrorStatus);
    EXPECT_THROW(item.ExportToFile(&other, FileMask(0xC)), CQuorErrorStatus);
    EXPECT_THROW(item.ExportToFile(nullptr, FileMask(0xC)), CQuorErrorStatus);
    EXPECT_TRUE(FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV7_r").empty());
    // A refused read answers 1 with the command's failure.
    quorsim::FailureSpec spec;
    spec.function = "QUOR_3Grf_GetRxTxCalibrationDataV7_r";
    spec.result = 9;
    quorsim::failures::Inject(spec);
    g_statuses.clear();
    EXPECT_EQ(item.ReadFromTarget(Mask(0x4)), 1);
    quorsim::failures::Clear();
    EXPECT_THROW(item.WriteToTarget(Mask(0x4)), CQuorErrorStatus);
    // A refused write of what was read throws the command's failure.
    ASSERT_EQ(item.ReadFromTarget(Mask(0x4)), 0);
    spec.function = "QUOR_3Grf_SetRxTxCalibrationDataV7_r";
    quorsim::failures::Inject(spec);
    try {
        item.WriteToTarget(Mask(0x4));
        ADD_FAILURE() << "no throw";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
    }
    quorsim::failures::Clear();
    // A faulty phone answering band 1 with a block that names band 19, not asked for: passed
    // over, so nothing arrived to write.
    WcdmaRxPathLossBlockV7 stray = DistinctBlock(1, 1);
    stray.band = 19;
    quorsim::wcdma_caldata::HoldRxBlock(Id(), 1, 1, BytesOf(stray));
    for (int band : {2, 5}) {
        quorsim::wcdma_caldata::HoldRxBlock(Id(), band, 1, {});
    }
    CWcdmaAgcV7Class strayReader(handle_, id_, true);
    ASSERT_EQ(strayReader.ReadFromTarget(Mask(0x4)), 0);
    EXPECT_EQ(strayReader.BlockV7(18, 1).band, 0);
    EXPECT_THROW(strayReader.WriteToTarget(Mask(0x4)), CQuorErrorStatus);
    // The names of the two items.
    const char* name = nullptr;
    const char* category = nullptr;
    const char* description = nullptr;
    uint32_t kind = 4;
    EXPECT_EQ(item.GetCalDataItemInfo(&name, &category, &description, &kind), 0);
    EXPECT_STREQ(name, "RX Path Loss");
    EXPECT_STREQ(category, "WCDMA");
    kind = 8;
    EXPECT_EQ(item.GetCalDataItemInfo(&name, &category, &description, &kind), 0);
    EXPECT_STREQ(description, "RX Diversity Path Loss");
    // A phone without a WCDMA band has no section in any file.
    S_WCDMA_UE_CAPABILITY none = Band1Phone();
    none.bandSupport = 0;
    UsePhone(none);
    CWcdmaAgcV7Class bandless(handle_, id_, true);
    TIniFile band1(WriteFile("band1.ini", "[WCDMA BAND1 RX loss]\r\nMax UARFCN=10700\r\n").c_str());
    EXPECT_FALSE(bandless.IsSectionExist(&band1, FileMask(0xC)));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
