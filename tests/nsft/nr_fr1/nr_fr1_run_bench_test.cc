#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "items/base/driver_test_support.h"
#include "nr_fr1_bench_fixture.h"
#include "nsft/lte_nr/lte_nr_step_reports.h"
#include "nsft/nr_fr1/nr_fr1_command_generator.h"
#include "portable/platform_time.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_list.h"
#include "sim/nsft/nr_rx_hold_support.h"
#include "support/each_call_fails.h"
#include "support/request_prints.h"
#include "target/target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_rows;

constexpr int kCalIndex = 7;
constexpr int kMainPort = 5;
constexpr double kSensitivityTruthDbm = -95.0;
// The phone's RSSI report and the held losses are each rounded to 1/32 dB.
constexpr double kRounding = 2.0 / 32 + 1.0 / 256;

constexpr char kCommon[] =
    "[NR NSFT Common Settings]\n"
    "Enable Query Adjusted Tx Power Info From Target=0\n"
    "TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=10\n"
    "List Mode Trigger Mode=RX\n";
// An n1 RSSI case at two cells and its sensitivity step.
constexpr char kN1Case[] =
    "[NR NSFT Test Case_1]\nBAND Indicator=n1\nDownlink Bandwidth(MHz)=10\n"
    "Downlink Power (dBm)=-60,-70\nSNR Test Bit Map=1\n"
    "MAX Sensitivity Level (dBm)=-80\nMIN Sensitivity Level (dBm)=-110\n";

// The framework as a run flow constructs it, with its own command and report stages.
class RunFramework : public NrFr1NsftFramework {
  public:
    RunFramework(IItemHandle* handle, uint32_t id)
        : NrFr1NsftFramework(handle, id, ITEM_INDEX_NSFT, {false, true, false, false}) {}
    const CommonTestInfo& Info() const { return m_commonTestInfo; }
};

class NrFr1RunBenchTest : public nr_fr1_testing::NrFr1FrameworkBenchTest {
  protected:
    void SetUp() override {
        NrFr1FrameworkBenchTest::SetUp();
        g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    }
    // The n1 Rx route's truth, the phone's held losses (offsetDb off that truth), the
    // sensitivity truth and the link: trueLossDb on the main port, compensationDb configured.
    void Bench(double offsetDb, double trueLossDb, double compensationDb) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        rx_ = nr_fr1_testing::N1RxRouteTruth(kCalIndex);
        truth.mmrf.rx[{1, 60}] = rx_;  // NR, verify index 60
        quorsim::truth::Set(Id(), truth);
        quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kNr, 1, 0, kSensitivityTruthDbm);
        quorsim::rf::SetTrueLoss(Id(), kMainPort, 1, {{19000, trueLossDb}, {22000, trueLossDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, 1, 1, quorsim::ports::kEveryCarkit,
                                    {{19000, compensationDb}, {22000, compensationDb}});
        quorsim_test::HoldNrRxLosses(Id(), rx_, 60, {2110000, 2140000, 2170000}, offsetDb, 1,
                                     kCalIndex);
    }
    int Run(const std::string& cfg) {
        UseCfg(cfg);
        RunFramework framework(handle_, id_);
        g_rows.clear();
        const int result = framework.Run();
        status_ = framework.GetErrorStatus();
        windowMs_ = framework.Info().timingInfo.triggerByRxOpenRxWindowTime;
        return result;
    }

    // The TDD n41 beside n1 (Rx route 62 on the same car kits and ports), on the same link;
    // held tables only when `calibrated`. The phone's list bands come first (UseListBands),
    // then the n1 bench, then this.
    void BenchN41(bool calibrated, double lossDb) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::MmrfRxRouteTruth n41 = rx_;
        n41.band = 41;
        n41.calIndex = kCalIndex + 1;
        n41.lowKhz = 2496000;
        n41.highKhz = 2690000;
        truth.mmrf.rx[{1, 62}] = n41;  // NR, verify index 62
        quorsim::truth::Set(Id(), truth);
        quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kNr, 41, 0, kSensitivityTruthDbm);
        quorsim::rf::SetTrueLoss(Id(), kMainPort, 41, {{24000, lossDb}, {27000, lossDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, 41, 1, quorsim::ports::kEveryCarkit,
                                    {{24000, lossDb}, {27000, lossDb}});
        if (calibrated) {
            quorsim_test::HoldNrRxLosses(Id(), n41, 62, {2496000, 2593000, 2690000}, 0.0, 41,
                                         n41.calIndex);
        }
    }

    quorsim::MmrfRxRouteTruth rx_;
    CQuorErrorStatus status_;
    double windowMs_ = 0;
};

constexpr char kN41Case[] =
    "[NR NSFT Test Case_0]\nBAND Indicator=n41\nDownlink Bandwidth(MHz)=10\n"
    "Downlink Power (dBm)=-65\n";

// The TDD case is read first; its results still come after the FDD case's.
TEST_F(NrFr1RunBenchTest, ResultsComeFddCaseFirstThenByRouteAndPowerStep) {
    UseListBands();
    Bench(0.0, 2.0, 2.0);
    BenchN41(true, 2.0);
    ASSERT_EQ(Run(std::string(kCommon) + kN41Case + kN1Case), 0) << status_.GetStatusText();
    const std::vector<S_REPORT_ITEM_T> rssi = driver_testing::RowsNamed("PRxRSSI");
    ASSERT_EQ(rssi.size(), 3u);
    const uint32_t bands[] = {1, 1, 41};
    const double cells[] = {-60.0, -70.0, -65.0};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(rssi[k].band, bands[k]) << k;
        EXPECT_NEAR(rssi[k].value, cells[k], kRounding) << k;
        // An Rx row carries its case's downlink frequency, negated.
        EXPECT_LT(rssi[k].frequency, 0.0) << k;
    }
}

// An Rx row names its bandwidth and its route's main and diversity car kits (verify index 60
// on car kits 6 and 7).
TEST_F(NrFr1RunBenchTest, AnRxRowNamesItsBandwidthAndCarkits) {
    Bench(0.0, 2.0, 2.0);
    ASSERT_EQ(Run(std::string(kCommon) + kN1Case), 0) << status_.GetStatusText();
    const std::vector<S_REPORT_ITEM_T> rssi = driver_testing::RowsNamed("PRxRSSI");
    ASSERT_EQ(rssi.size(), 2u);
    for (const S_REPORT_ITEM_T& row : rssi) {
        EXPECT_STREQ(row.carkit, "6&7");
        const std::string label = row.label;
        for (const char* word : {"_Carkit6&7_", "_BW10_"}) {
            EXPECT_NE(label.find(word), std::string::npos) << label << " " << word;
        }
    }
}

// What the bench makes fail: a band without held Rx tables, a trigger stage past the open
// window, held losses 4 dB off the truth (the RSSI outside its +-3 dB), and the same with the
// NR FR1 failures tolerated.
TEST_F(NrFr1RunBenchTest, TheBenchMakesTheRunFail) {
    Bench(0.0, 2.0, 2.0);
    ASSERT_EQ(Run(std::string(kCommon) + kN1Case), 0) << status_.GetStatusText();
    const auto window = static_cast<uint16_t>(windowMs_);
    ASSERT_GT(window, 2);
    const std::string noRetry = "NSFT Retry Count By Step=0\n";
    const std::string bypass = "[ShareLibrary Settings]\nby_pass_all_NSFT_checking_failed=0x20\n";
    const struct {
        const char* name;
        double offsetDb;
        bool n41;
        uint16_t triggerMs;  // detection plus stop; 0 the bench's default
        std::string more;
        int result;
        int32_t code;  // of a failed run
        const char* detail;
    } cases[] = {
        {"uncalibrated n41", 0.0, true, 0, "", 1, 4006, "Band 41 is not calibrated before testing"},
        {"trigger ends with the window", 0.0, false, window, "", 0, 0, nullptr},
        {"trigger a millisecond past the window", 0.0, false, static_cast<uint16_t>(window + 1), "",
         1, 4006, "fetch and stop time is longer than expected"},
        {"RSSI 4 dB high", 4.0, false, 0, "", 1, 4000, nullptr},
        {"RSSI 4 dB high, NR FR1 failures tolerated", 4.0, false, 0, bypass, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.n41) {
            UseListBands();
        }
        Bench(c.offsetDb, 2.0, 2.0);
        if (c.n41) {
            BenchN41(false, 2.0);
        }
        quorsim::NsftRxTriggerTiming timing;
        if (c.triggerMs != 0) {
            timing.fetchMs = static_cast<uint16_t>(c.triggerMs - 2);
            timing.stopMs = 2;
        }
        quorsim::nsft::SetRxTriggerTiming(Id(), timing);
        const std::string cfg = c.more + kCommon + noRetry + (c.n41 ? kN41Case : "") + kN1Case;
        target_testing::g_lines.clear();
        EXPECT_EQ(Run(cfg), c.result);
        if (c.result != 0) {
            EXPECT_EQ(status_.GetCode(), c.code) << status_.GetStatusText();
        }
        if (c.detail != nullptr) {
            EXPECT_STREQ(status_.GetDetail(), c.detail);
        }
        if (c.offsetDb != 0.0) {
            const std::vector<S_REPORT_ITEM_T> rssi = driver_testing::RowsNamed("PRxRSSI");
            ASSERT_EQ(rssi.size(), 2u);
            EXPECT_EQ(rssi[0].result, 0);
            EXPECT_EQ(rssi[1].result, 0);
            // Each failed step names its case, band, Rx path (band 1 on the bench), power step
            // and antennas: the sensitivity step comes first (step 0) and passed, the two
            // "Downlink Power (dBm)" steps follow with both antennas (mask 3).
            EXPECT_EQ(target_testing::LinesWith("Generate fail step"), 2u);
            const std::string head =
                "[CheckAndPrintReportRxStep] Generate fail step - Testcase:(1), Band:(1), Band: 1,";
            for (const std::string tail : {", PowerStepIndex:(1), AntennaMask:(3)",
                                           ", PowerStepIndex:(2), AntennaMask:(3)"}) {
                // Each line holds the head after its time stamp and ends with the tail.
                const auto named = [&](const std::string& line) {
                    return line.find(head) != std::string::npos && line.size() > tail.size() &&
                           line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
                };
                EXPECT_EQ(std::count_if(target_testing::g_lines.begin(),
                                        target_testing::g_lines.end(), named),
                          1)
                    << tail;
            }
        }
    }
}

// The command and report stages' lines each show at their own level: written when the run's
// "Log Level" is at or below it, hidden above it. Information (2): each phone and instrument
// action, the report query, each failed step queued for a retry, the verdicts "All Pass" and
// "Check Fail Bypassed"; errors (5): the phone action that failed, the verdict "Check Fail". What
// fails is the bench's: held losses 4 dB off the truth (the RSSI outside its +-3 dB), a band
// without held Rx tables; the link loses 3 dB and is compensated for 2.5.
TEST_F(NrFr1RunBenchTest, StageLinesShowAtTheirOwnLogLevel) {
    const std::string bypass = "[ShareLibrary Settings]\nby_pass_all_NSFT_checking_failed=0x20\n";
    struct Line {
        const char* text;
        int level;
    };
    struct Case {
        const char* name;
        double offsetDb;
        bool n41;
        std::string more;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"the bench's truth",
         0.0,
         false,
         "",
         {{"[DUT  - Start List Mode - Command Index: 0]", 2},
          {"[INST - Config List Mode - Command Index: 0]", 2},
          {"Query Rx result from DUT, after ", 2},
          {"Check And Print Report -- All Pass", 2}}},
        {"RSSI 4 dB high",
         4.0,
         false,
         "",
         {{"[CheckAndPrintReportRxStep] Generate fail step - Testcase:(1), Band:(1), ", 2},
          {"Check And Print Report Rx -- Check Failed", 5},
          {"Check And Print Report -- Check Fail", 5}}},
        {"RSSI 4 dB high, NR FR1 failures tolerated",
         4.0,
         false,
         bypass,
         {{"Check And Print Report -- Check Fail Bypassed", 2}}},
        {"uncalibrated n41", 0.0, true, "", {{"Dut action failed, action type:(", 5}}},
    };
    for (const Case& c : cases) {
        for (const int level : {2, 3, 5, 6}) {
            SCOPED_TRACE(std::string(c.name) + ", Log Level " + std::to_string(level));
            if (c.n41) {
                UseListBands();
            }
            Bench(c.offsetDb, 3.0, 2.5);
            if (c.n41) {
                BenchN41(false, 2.0);
            }
            target_testing::g_lines.clear();
            Run(c.more + kCommon + "NSFT Retry Count By Step=0\nLog Level=" +
                std::to_string(level) + "\n" + (c.n41 ? kN41Case : "") + kN1Case);
            for (const Line& line : c.lines) {
                const size_t shown = target_testing::LinesWith(line.text);
                if (level <= line.level) {
                    EXPECT_GE(shown, 1u) << line.text;
                } else {
                    EXPECT_EQ(shown, 0u) << line.text;
                }
            }
        }
    }
}

// Each phone and instrument call of a passing run, failed on its own, ends the run failed.
TEST_F(NrFr1RunBenchTest, EachCallOfTheRunFailedOnItsOwnFailsIt) {
    const std::string cfg = std::string(kCommon) + "NSFT Retry Count By Step=0\n" + kN1Case;
    Bench(0.0, 3.0, 2.0);
    ExpectEachCallOfTheRunFails(
        [&] {
            const int result = Run(cfg);
            return std::make_pair(result, status_.GetCode());
        },
        {"VANTIX_NR_NSFT_ListMode_PreSetting_r", "VANTIX_NRFR1_SFFT_List_Config_r",
         "QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r", "VANTIX_NRFR1_SFFT_List_Start_r",
         "QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r", "VANTIX_NR_NSFT_ListMode_Stop_r"});
}

// Started by the downlink on a lossy compensated cable: each cell is heard at its power less
// the true loss plus what the instrument compensates, moved by the held losses' offset, and
// the sensitivity is the phone's truth referred to the instrument through the same link.
TEST_F(NrFr1RunBenchTest, RxTriggerRunReportsTheBenchsLevelsThroughTheLink) {
    const struct {
        const char* name;
        double offsetDb, trueLossDb, compensationDb, noiseDb, tolerance, sensTolerance;
    } cases[] = {
        {"exact link", 0.0, 2.0, 2.0, 0.0, kRounding, 1.0 / 32},
        {"lossy compensated link, held offset", 1.0, 3.0, 2.0, 0.0, kRounding, 1.0 / 32},
        // Ten samples a report at 0.5 dB: within 0.7 dB, over four deviations of the mean;
        // the sensitivity is one search on noisy levels: four deviations of one reading.
        {"noise", 0.5, 3.0, 2.0, 0.5, 0.7, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench(c.offsetDb, c.trueLossDb, c.compensationDb);
        quorsim::NoiseSigma noise;
        noise.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        ASSERT_EQ(Run(std::string(kCommon) + kN1Case), 0) << status_.GetStatusText();
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        // NR announces the report query in its own words, not in the LTE framework's.
        EXPECT_GE(target_testing::LinesWith("[DUT  - Get List Mode DUT Report- Command Index: "),
                  1u);
        EXPECT_EQ(target_testing::LinesWith("Get List Mode DUT Report- - "), 0u);
        const std::vector<S_REPORT_ITEM_T> rssi = driver_testing::RowsNamed("PRxRSSI");
        ASSERT_EQ(rssi.size(), 2u);
        const double cells[] = {-60.0, -70.0};
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(rssi[k].value, cells[k] - c.trueLossDb + c.compensationDb + c.offsetDb,
                        c.tolerance)
                << k;
            EXPECT_EQ(rssi[k].result, 1) << k;
        }
        const std::vector<S_REPORT_ITEM_T> sens = driver_testing::RowsNamed("PRxSensitivity");
        ASSERT_EQ(sens.size(), 1u);
        EXPECT_NEAR(sens[0].value, kSensitivityTruthDbm + c.trueLossDb - c.compensationDb,
                    c.sensTolerance);
    }
}

// A DUT alone on its instrument under the downlink trigger compensates each command's cables
// once, on its own handle, averaged over the command's Rx car kits with the list's option 0: it
// asks the instrument for no sharing DUTs and names none. Its readings are its own link's, on a
// lossy cable 1 dB under-compensated, with noise.
TEST_F(NrFr1RunBenchTest, ADutAloneUnderRxTriggerSetsItsCableLossOncePerCommand) {
    Bench(0.0, 3.0, 2.0);
    quorsim::NoiseSigma noise;
    noise.rxLevelDb = 0.3;
    quorsim::rf::SetNoise(noise);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(std::string(kCommon) + kN1Case), 0) << status_.GetStatusText();
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
    const size_t set = target_testing::LinesWith("Set Cable Loss");
    EXPECT_GE(set, 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_NR_ConfigMultiCarkitAvgCableLoss_r", Id()), set);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_NR_ConfigMultiCarkitAvgCableLoss_r"), set);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_Common_GetMultiDutsContext_r"), 0u);
    EXPECT_EQ(target_testing::LinesWith("Config cable loss for quorHandle:"), 0u);
    EXPECT_EQ(target_testing::LinesWith("Not the quorHandle of current log."), 0u);
    const auto applied = quorsim::ports::Applied(Id(), quorsim::SimRat::kNr, 1);
    ASSERT_TRUE(applied.has_value());
    EXPECT_TRUE(applied->averaged);
    EXPECT_EQ(applied->band, 1);
    EXPECT_EQ(applied->carkits, (std::vector<int>{6, 7}));
    EXPECT_EQ(applied->options, (std::vector<unsigned int>{0}));
    const std::vector<S_REPORT_ITEM_T> rssi = driver_testing::RowsNamed("PRxRSSI");
    ASSERT_EQ(rssi.size(), 2u);
    const double cells[] = {-60.0, -70.0};
    for (size_t k = 0; k < 2; ++k) {
        // Ten samples a report: four deviations of their mean.
        EXPECT_NEAR(rssi[k].value, cells[k] - 3.0 + 2.0, kRounding + 4 * 0.3 / 3.16) << k;
    }
}

// At the detail level the downlink-triggered command prints each unit and its record's fields:
// the trigger with the downlink, offset, signal type and wait as set, on the n1 case's Rx route
// 60 (both car kits) and its 10 MHz; the window; the RSSI steps on that downlink.
TEST_F(NrFr1RunBenchTest, TheDetailLevelPrintsEachRequestUnitAndItsRecord) {
    using namespace request_prints;
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    Bench(0.0, 2.0, 2.0);
    driver_testing::g_lines.clear();
    ASSERT_EQ(Run(std::string(kCommon) +
                  "Log Level=1\nDownlink Sync Power (dBm)=-55\nRx Trigger Power Offset (dB)=6\n"
                  "Trigger By Rx Signal Type=3\n"
                  "SFFT List Mode Timing Info Sub Action Trigger By Rx Timeout=4000\n" +
                  kN1Case + "SFFT RX Downlink Sensitivity Power (dBm)=-90\n"),
              0)
        << status_.GetStatusText();
    // The command's summary: an Rx-triggered NR list of one command, its two RSSI steps and its
    // sensitivity step on case 1 (n1 at 10 MHz, the bandwidth as it stands), no Tx block.
    const auto summary = [](const std::string& text) {
        return std::count_if(driver_testing::g_lines.begin(), driver_testing::g_lines.end(),
                             [&](const std::string& line) {
                                 return line.size() >= text.size() &&
                                        line.compare(line.size() - text.size(), text.size(),
                                                     text) == 0;
                             });
    };
    for (const char* line :
         {"] NR Rx Trigger SFFT LM(1/1) :", "]    Number of Rx Steps: 3", "]       Test Case: 1",
          "]       Band: 1", "]       Bandwidth: 10", "]       Power: -60, -70, -90"}) {
        EXPECT_EQ(summary(line), 1) << line;
    }
    EXPECT_EQ(std::count_if(driver_testing::g_lines.begin(), driver_testing::g_lines.end(),
                            [](const std::string& line) {
                                return line.find("Number of Tx Steps") != std::string::npos;
                            }),
              0);
    const std::vector<std::vector<RequestUnit>> commands =
        RequestPrints(driver_testing::g_lines, false);
    ASSERT_EQ(commands.size(), 1u);
    const std::vector<RequestUnit>& units = commands[0];
    ExpectPackedUnits(units, kNrRecordBytes);
    ASSERT_GE(units.size(), 3u);
    EXPECT_EQ(units[0].type, 33038u);
    ASSERT_EQ(units[0].record.size(), 3u);
    EXPECT_EQ(units[0].record[0],
              "          [Trigger By Rx] Rat: 1,  DlPower: -1760,  TriggerPowerOffset: 192,  "
              "TriggerAntMask: 3");
    unsigned dl = 0;
    EXPECT_EQ(std::sscanf(units[0].record[1].c_str(),
                          "          [Trigger By Rx] Band: 1,  VerifyIdx: 60,  DlFreqKhz: %u,  "
                          "BwKhz: 10000",
                          &dl),
              1)
        << units[0].record[1];
    EXPECT_GE(dl, 2110000u);  // an n1 downlink
    EXPECT_LE(dl, 2170000u);
    EXPECT_EQ(units[0].record[2],
              "          [Trigger By Rx] SignalType: 3,  TimeoutMs: 4000,  Stage: 1");
    EXPECT_EQ(units[1].record, std::vector<std::string>{"          [Open Rx Window] Bitmap: 256"});
    // The two cells' RSSI steps: 10 MHz at n1's 15 kHz spacing is 52 RBs, the default ten
    // measurements, no pseudo Tx.
    const std::string freq = std::to_string(dl);
    const std::vector<std::string> rssi = {
        "          [RX Rssi] OpMode: 3",
        "          [RX Rssi] Band: 1,  Freq: " + freq + ",  DlBw: 52,  Scs: 0",
        "          [RX Rssi] Route: 60,  PowerMode: 0,  MeasureCount: 10,  TddSlotCfg: 0",
        "          [RX Rssi] EnableTx: 0,  TxRoute: 0,  TxPower: 0,  TxMcs: 0,  TxRbStart: 0,  "
        "TxRbLength: 0"};
    size_t rssiUnits = 0, searches = 0;
    for (const RequestUnit& unit : units) {
        if (unit.type == 92) {
            ++rssiUnits;
            EXPECT_EQ(unit.record, rssi);
        } else if (unit.type == 43) {
            ++searches;
            ASSERT_EQ(unit.record.size(), 3u);
            EXPECT_EQ(unit.record[0], "          [RX Sens] Band: 1,  Freq: " + freq +
                                          ",  Route: 60,  AntMask: 3,  DlPower: -2880");
            EXPECT_NE(unit.record[1].find(",  DlBw: 52"), std::string::npos) << unit.record[1];
            EXPECT_EQ(unit.record[2],
                      "          [RX Sens] Scs: 0,  DebugMsg: 0,  Network: 0,  "
                      "CloseLoopDisable: 0,  BypassAmpr: 0");
        } else if (unit.type == 1) {
            EXPECT_TRUE(unit.record.empty());
        }
    }
    EXPECT_EQ(rssiUnits, 2u);
    EXPECT_EQ(searches, 1u);
}

// Four-tone searches on a lossy compensated link with noise, on a phone whose crystal runs
// 50 ppb fast: the sensitivity is the truth referred to the instrument through the link, and a
// phone reporting per tone (Rx SFFT version 3) gives each tone's error as 0.05 ppm; one that
// does not (version 2) gives no tone rows. A sensitivity truth above the limit fails the run.
TEST_F(NrFr1RunBenchTest, FourToneSearchesReportTheTruthAndTheCrystalPerTone) {
    const struct {
        const char* name;
        uint32_t version;
        double sensitivityDbm;
        int result;
    } cases[] = {
        {"per-tone reports", 3, kSensitivityTruthDbm, 0},
        {"no per-tone reports", 2, kSensitivityTruthDbm, 0},
        {"sensitivity above the limit", 3, -76.0, 1},
    };
    constexpr double kTrueLossDb = 3.0, kCompensationDb = 2.0, kNoiseDb = 0.3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target_testing::g_nrRxSfftVersionWord = quorsim::capability::Capable(c.version);
        // The bench phone announces the same version in its own capability record.
        quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
        std::vector<uint8_t> record(4 * 21, 0);
        const uint32_t word = quorsim::capability::Capable(c.version);
        std::memcpy(record.data() + 4 * 20, &word, sizeof word);
        capability.records["QUOR_NRf_GetRfCapability_r"] = record;
        quorsim::capability::SetProfile(Id(), capability);
        handle_->ResetTargetInfo();
        Bench(0.0, kTrueLossDb, kCompensationDb);
        quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kNr, 1, 0, c.sensitivityDbm);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.offsetPpb = 50.0;
        truth.crystal.ppbPerDacStep = 0.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        quorsim::truth::Set(Id(), truth);
        quorsim::NoiseSigma noise;
        noise.rxLevelDb = kNoiseDb;
        quorsim::rf::SetNoise(noise);
        const int result = Run(std::string(kCommon) + "Sensitivity Tone Count=4\n" +
                               "NSFT Retry Count By Step=0\n" + kN1Case);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        EXPECT_EQ(result, c.result) << status_.GetStatusText();
        if (c.result != 0) {
            EXPECT_EQ(status_.GetCode(), 4000);
        }
        EXPECT_GE(quorsim::journal::Count("QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r"), 1u);
        const std::vector<S_REPORT_ITEM_T> sens = driver_testing::RowsNamed("PRxSensitivity");
        ASSERT_EQ(sens.size(), 1u);
        // Four tones' SNRs averaged, each one reading of the level noise.
        EXPECT_NEAR(sens[0].value, c.sensitivityDbm + kTrueLossDb - kCompensationDb,
                    1.0 / 32 + 4 * kNoiseDb / 2);
        EXPECT_EQ(sens[0].result, c.result == 0 ? 1 : 0);
        for (int tone = 1; tone <= 4; ++tone) {
            const std::vector<S_REPORT_ITEM_T> error =
                driver_testing::RowsNamed("PRxSensitivityFrequencyError" + std::to_string(tone));
            if (c.version < 3) {
                EXPECT_TRUE(error.empty()) << tone;
                continue;
            }
            ASSERT_EQ(error.size(), 1u) << tone;
            // The tones lie within a few MHz of a 2.1 GHz carrier: 50 ppb to 0.1 %.
            EXPECT_NEAR(error[0].value, 0.05, 0.05 * 1e-3 + 1e-4) << tone;
        }
    }
    target_testing::g_nrRxSfftVersionWord = 0;
}

// The pauses of a run, counted; at the one named the bench is put right.
int g_pauses = 0;
int g_fixAtPause = 0;
std::function<void()> g_fix;
void CountingPause(uint32_t milliseconds) {
    if (++g_pauses == g_fixAtPause && g_fix) {
        g_fix();
    }
    SetPauseHandler(nullptr);
    PauseMilliseconds(milliseconds);
    SetPauseHandler(&CountingPause);
}

// A step failing only in the first try is retried to a pass: the held losses are 5 dB off for
// the first arm (on a lossy compensated link, 3 dB true and 2 configured) and right from the
// retry's arm on (the third pause: arm, report wait, the retry's arm). When the fix never comes the
// retry fails too and so does the run.
TEST_F(NrFr1RunBenchTest, AStepFailingOnlyInTheFirstTryIsRetriedToAPass) {
    const std::string cfg = std::string(kCommon) + "NSFT Retry Count By Step=1\n" + kN1Case;
    const struct {
        const char* name;
        bool fixed;
        int result;
    } cases[] = {{"fixed for the retry", true, 0}, {"never fixed", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench(5.0, 3.0, 2.0);
        quorsim::journal::Clear();
        g_pauses = 0;
        g_fixAtPause = 3;
        g_fix = [&] {
            if (c.fixed) {
                Bench(0.0, 3.0, 2.0);
            }
        };
        const PauseHandler previous = SetPauseHandler(&CountingPause);
        const int result = Run(cfg);
        SetPauseHandler(previous);
        g_fix = nullptr;
        EXPECT_EQ(result, c.result) << status_.GetStatusText();
        if (c.result != 0) {
            EXPECT_EQ(status_.GetCode(), 4000);
        }
        const auto calls = testing_support::JournalCalls(Id(), {});
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const testing_support::JournalCall& call) {
                                    return call.function ==
                                           "QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r";
                                }),
                  2)
            << "the first try and the retry";
        // Each cell's row: its power - 3 dB true loss + 2 dB compensation, plus the held
        // losses' offset of the try it comes from.
        const std::vector<S_REPORT_ITEM_T> rssi = driver_testing::RowsNamed("PRxRSSI");
        ASSERT_EQ(rssi.size(), 2u);
        const double cells[] = {-60.0, -70.0};
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(rssi[k].value, cells[k] - 3.0 + 2.0 + (c.fixed ? 0.0 : 5.0), kRounding)
                << k;
            EXPECT_EQ(rssi[k].result, c.fixed ? 1 : 0) << k;
        }
    }
}

// A four-tone search with per-tone reports on both paths: each path's sensitivity, SNR and RSSI
// come off the cable loss the instrument library knows of that path's own car kit (main 8,
// diversity 9, told apart here: 1.5 and 4.0 dB at n1's 2140 MHz), and the tones' frequency
// errors stay as the phone gave them. The figures are the phone's as the confirm check read
// them.
TEST_F(NrFr1RunBenchTest, EachPathsSearchFiguresComeOffItsOwnCarKitsLoss) {
    constexpr double kMainLossDb = 1.5, kDiversityLossDb = 4.0;
    for (const int direction : {1, 2}) {
        quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, 1, direction, 8,
                                    {{19000, kMainLossDb}, {22000, kMainLossDb}}, Id());
        quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, 1, direction, 9,
                                    {{19000, kDiversityLossDb}, {22000, kDiversityLossDb}}, Id());
    }
    RxTestcase n1;
    n1.bandNo = 1;
    n1.dlFrequency = 2140000;
    n1.frequency = 2140000;
    ListModeCommand command;
    ListModeStepInfo step;
    step.rat = kStepRatNrFr1;
    step.actionType = DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
    step.testcase = &n1;
    step.fr1Param.rxmCarkit = 8;
    step.fr1Param.rxdCarkit = 9;
    step.fr1Param.dlFrequency = 2140000;
    step.fr1Param.antennaMask = 3;
    command.listModeStepInfoVec.push_back(step);
    NrFr1ConfirmResult confirm;
    NrFr1RxReading reading;
    reading.stepIndex = 0;
    reading.sensitivity = true;
    reading.toneReports = true;
    const double rssi[] = {-72.0, -73.5}, sensitivity[] = {-96.0, -94.0}, snr[] = {9.0, 8.0};
    for (int path = 0; path < 2; ++path) {
        reading.rssiDb[path] = rssi[path];
        reading.sensitivityDbm[path] = sensitivity[path];
        reading.snrDb[path] = snr[path];
    }
    for (int k = 0; k < 8; ++k) {
        reading.toneFrequencyErrorHz[k] = 100.0 * (k + 1);
    }
    confirm.readings.push_back(reading);
    TestFrameworkLogger logger(6, nullptr);
    LteNrStepReports reports;
    NrFr1TestInfo nr;
    NrFr1ResultWalk walk;
    NrFr1CommandGenerator generator(Id(), &logger, &reports, &nr, &walk);
    CQuorErrorStatus status;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    settings.rfPortHandle = std::make_unique<CRfPortHandleClass>(Id(), RAT_INDEX_NR, &status);
    ASSERT_TRUE(generator.SaveDutReadings(settings, command, confirm))
        << settings.nsftErrorStatus->GetStatusText() << " / " << status.GetStatusText();
    const RxStepReport* report = reports.FindRx(step);
    ASSERT_NE(report, nullptr);
    // A sensitivity record's figures are levels sent: each comes off its path's loss.
    EXPECT_NEAR(report->prxSensitivity, -96.0 - kMainLossDb, 1e-9);
    EXPECT_NEAR(report->prxSnr, 9.0 - kMainLossDb, 1e-9);
    EXPECT_NEAR(report->prxRssi, -72.0 - kMainLossDb, 1e-9);
    EXPECT_NEAR(report->drxSensitivity, -94.0 - kDiversityLossDb, 1e-9);
    EXPECT_NEAR(report->drxSnr, 8.0 - kDiversityLossDb, 1e-9);
    EXPECT_NEAR(report->drxRssi, -73.5 - kDiversityLossDb, 1e-9);
    for (int k = 0; k < 8; ++k) {
        EXPECT_DOUBLE_EQ(report->toneFrequencyError[k], 100.0 * (k + 1)) << k;
    }

    // An RSSI step's levels are heard: each path's loss adds to its own.
    ListModeStepInfo rssiStep = step;
    rssiStep.actionType = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
    rssiStep.powerStepIndex = 1;  // its own report: the look-up does not tell test types apart
    command.listModeStepInfoVec.push_back(rssiStep);
    NrFr1ConfirmResult heard;
    NrFr1RxReading level;
    level.stepIndex = 1;
    level.rssiDb[0] = -60.0;
    level.rssiDb[1] = -61.0;
    heard.readings.push_back(level);
    ASSERT_TRUE(generator.SaveDutReadings(settings, command, heard))
        << settings.nsftErrorStatus->GetStatusText();
    const RxStepReport* rssiReport = reports.FindRx(rssiStep);
    ASSERT_NE(rssiReport, nullptr);
    EXPECT_NEAR(rssiReport->prxRssi, -60.0 + kMainLossDb, 1e-9);
    EXPECT_NEAR(rssiReport->drxRssi, -61.0 + kDiversityLossDb, 1e-9);

    // A reading of a step without its test case has no report to go to: the save fails.
    command.listModeStepInfoVec[1].testcase = nullptr;
    EXPECT_FALSE(generator.SaveDutReadings(settings, command, heard));
    EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 3000);
    EXPECT_STREQ(settings.nsftErrorStatus->GetDetail(), "NULL pointer:stepReport");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
