// NR FR1 list-mode runs started by the phone's own Tx, and in BIFT, on the bench: the phone
// holds Tx tables whose gains leave a route error against its truth, the instrument measures
// each power step through the link, and the phone measures itself in BIFT. Expected values
// come from the configuration text (targets, deltas) and the truth set here.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "items/base/driver_test_support.h"
#include "nr_fr1_bench_fixture.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "sim/nsft/nr_rx_hold_support.h"
#include "support/each_call_fails.h"
#include "support/journal_fields.h"
#include "support/request_prints.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_rows;

constexpr int kTxPort = 3;
constexpr int kMainPort = 5;
constexpr int kRxCalIndex = 7;
// The case's two power steps.
constexpr double kTargets[] = {20.0, 10.0};
// The phone takes a power to 1/32 dB and the instrument reads to 1/64 dB.
constexpr double kRounding = 1.0 / 32 + 1.0 / 64;
// A PA whose compression lies far above the test powers, and the crystal's error.
constexpr double kFarSaturationDbm = 40.0;
constexpr double kCrystalPpb = 50.0;

constexpr char kCommon[] =
    "[NR NSFT Common Settings]\n"
    "Enable Query Adjusted Tx Power Info From Target=0\n"
    "TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=10\n"
    "NSFT Retry Count By Step=0\n";
// An n1 case at 20 and 10 dBm (every check on by default), each power step's Tx power against
// the default +-2 dB.
constexpr char kTxCase[] =
    "[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
    "Uplink Power (dBm)=20,10\nTx Power Test Bit Map=1,1\n";

class TxRunFramework : public NrFr1NsftFramework {
  public:
    TxRunFramework(IItemHandle* handle, uint32_t id)
        : NrFr1NsftFramework(handle, id, ITEM_INDEX_NSFT, {true, false, false, false}) {}
};

class NrFr1TxRunBenchTest : public nr_fr1_testing::NrFr1FrameworkBenchTest {
  protected:
    void SetUp() override {
        NrFr1FrameworkBenchTest::SetUp();
        g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    }
    void TearDown() override {
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        NrFr1FrameworkBenchTest::TearDown();
    }

    // The n1 Tx route's truth: every PA entry `routeErrorDb` above the gain the phone's tables
    // hold, so each step leaves the phone that much above its target; the Rx route the phone
    // synchronises on, with its held losses; the Tx link: `trueLossDb` on the Tx port and
    // `compensationDb` configured.
    void Bench(double routeErrorDb, double trueLossDb, double compensationDb, bool txTables = true,
               double saturationDbm = kFarSaturationDbm) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        truth.crystal.offsetPpb = kCrystalPpb;
        truth.crystal.ppbPerDacStep = 0.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        quorsim::MmrfTxRouteTruth tx;
        tx.band = 1;
        tx.calIndex = 3;
        tx.lowKhz = 1920000;
        tx.highKhz = 1980000;
        tx.bandwidthsKhz = {10000};
        for (double& gain : tx.paGainDb) {
            gain = tx.nominalPaGainDb + routeErrorDb;
        }
        tx.gainDbPerC = 0.0;
        tx.apt2Table1GainDb = 0.0;
        tx.saturationDbm = saturationDbm;
        truth.mmrf.tx[{1, 50}] = tx;  // NR, verify index 50
        const quorsim::MmrfRxRouteTruth rx = nr_fr1_testing::N1RxRouteTruth(kRxCalIndex);
        truth.mmrf.rx[{1, 60}] = rx;
        quorsim::truth::Set(Id(), truth);
        // The phone holds nominal-gain tables for every Tx route of its truth.
        if (txTables) {
            quorsim::mmrf_caldata::UseApt2Phone(Id(), 1);
        }
        handle_->ResetTargetInfo();
        quorsim_test::HoldNrRxLosses(Id(), rx, 60, {2110000, 2140000, 2170000}, 0.0, 1,
                                     kRxCalIndex);
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, {{19000, trueLossDb}, {22000, trueLossDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, 1, 0, quorsim::ports::kEveryCarkit,
                                    {{19000, compensationDb}, {22000, compensationDb}});
        quorsim::rf::SetTrueLoss(Id(), kMainPort, 1, {{19000, 2.0}, {22000, 2.0}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, 1, 1, quorsim::ports::kEveryCarkit,
                                    {{19000, 2.0}, {22000, 2.0}});
    }
    int Run(const std::string& cfg) {
        UseCfg(cfg);
        TxRunFramework framework(handle_, id_);
        g_rows.clear();
        const int result = framework.Run();
        status_ = framework.GetErrorStatus();
        return result;
    }

    CQuorErrorStatus status_;
};

// Started by the phone's Tx: each power step reads its target plus the route error, through
// the link's true loss less what the instrument compensates; power noise averages within four
// deviations of one reading.
TEST_F(NrFr1TxRunBenchTest, TxTriggerRunReadsTargetPlusRouteErrorThroughTheLink) {
    const struct {
        const char* name;
        double routeErrorDb, trueLossDb, compensationDb, noiseDb;
        int passes;  // 1 each row passes
    } cases[] = {
        {"exact link", 0.4, 2.0, 2.0, 0.0, 1},
        {"lossy compensated link", -0.6, 4.5, 4.5, 0.0, 1},
        {"noise on a lossy compensated link", 0.4, 4.5, 4.5, 0.2, 1},
        {"link 1 dB under-compensated", 0.4, 5.5, 4.5, 0.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench(c.routeErrorDb, c.trueLossDb, c.compensationDb);
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        ASSERT_EQ(Run(std::string(kCommon) + kTxCase), 0) << status_.GetStatusText();
        const std::vector<S_REPORT_ITEM_T> power = driver_testing::RowsNamed("TxPower");
        ASSERT_EQ(power.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(power[k].value,
                        kTargets[k] + c.routeErrorDb - (c.trueLossDb - c.compensationDb),
                        kRounding + 4 * c.noiseDb)
                << k;
            EXPECT_EQ(power[k].result, c.passes) << k;
            // A Tx row carries its case's uplink frequency, positive.
            EXPECT_GT(power[k].frequency, 0.0) << k;
        }
        EXPECT_TRUE(driver_testing::RowsNamed("TxPowerBift").empty());
    }
}

// A Tx row names its case's first bandwidth, its step's RBs (the full 273 from 0) and its route's
// Tx car kit (verify index 50 on car kit 4).
TEST_F(NrFr1TxRunBenchTest, ATxRowNamesItsBandwidthRbsAndCarkit) {
    Bench(0.4, 2.0, 2.0);
    ASSERT_EQ(Run(std::string(kCommon) + kTxCase), 0) << status_.GetStatusText();
    const std::vector<S_REPORT_ITEM_T> power = driver_testing::RowsNamed("TxPower");
    ASSERT_EQ(power.size(), 2u);
    for (const S_REPORT_ITEM_T& row : power) {
        EXPECT_STREQ(row.carkit, "4");
        const std::string label = row.label;
        for (const char* word : {"_Carkit4_", "_BW10_", "_RB273@0_"}) {
            EXPECT_NE(label.find(word), std::string::npos) << label << " " << word;
        }
    }
}

// In BIFT the phone measures its own output at the antenna: the route error shows, the cable
// does not. With the instrument too, "TxPower" reads the same output through the link.
TEST_F(NrFr1TxRunBenchTest, BiftRunReportsThePhonesOwnPower) {
    constexpr double kRouteError = 0.7;
    constexpr double kTrueLoss = 4.0, kCompensation = 2.0;
    for (const bool withInstrument : {false, true}) {
        SCOPED_TRACE(withInstrument ? "with the instrument" : "the phone alone");
        Bench(kRouteError, kTrueLoss, kCompensation);
        const std::string more =
            std::string("Enable BIFT=1\n") + (withInstrument ? "BIFT with instrument=1\n" : "");
        ASSERT_EQ(Run(std::string(kCommon) + more + kTxCase), 0) << status_.GetStatusText();
        const std::vector<S_REPORT_ITEM_T> bift = driver_testing::RowsNamed("TxPowerBift");
        const std::vector<S_REPORT_ITEM_T> instrument = driver_testing::RowsNamed("TxPower");
        ASSERT_EQ(bift.size(), 2u);
        ASSERT_EQ(instrument.size(), withInstrument ? 2u : 0u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(bift[k].value, kTargets[k] + kRouteError, kRounding) << k;
            EXPECT_EQ(bift[k].result, 1) << k;
            if (withInstrument) {
                EXPECT_NEAR(instrument[k].value,
                            kTargets[k] + kRouteError - (kTrueLoss - kCompensation), kRounding)
                    << k;
            }
        }
    }
}

// What the bench makes fail: a route error beyond the 2 dB delta fails both rows and the run
// with 4000, tolerated by the NR FR1 bypass bit; the phone without Tx tables on the band
// answers "not calibrated".
// The log lines that hold `head` (after their time stamp) and end with `tail`.
size_t FailStepLines(const std::string& head, const std::string& tail) {
    size_t n = 0;
    for (const std::string& line : target_testing::g_lines) {
        n += line.find(head) != std::string::npos && line.size() >= tail.size() &&
                     line.compare(line.size() - tail.size(), tail.size(), tail) == 0
                 ? 1
                 : 0;
    }
    return n;
}

TEST_F(NrFr1TxRunBenchTest, TheBenchMakesTheTxRunFail) {
    const std::string bypass = "[ShareLibrary Settings]\nby_pass_all_NSFT_checking_failed=0x20\n";
    const struct {
        const char* name;
        double routeErrorDb;
        std::string more;
        bool bift;
        int result;
        int32_t code;  // of a failed run
        const char* row;
    } cases[] = {
        {"+3 dB route error", 3.0, "", false, 1, 4000, "TxPower"},
        {"+3 dB route error, NR FR1 failures tolerated", 3.0, bypass, false, 0, 0, "TxPower"},
        {"+3 dB route error in BIFT", 3.0, "", true, 1, 4000, "TxPowerBift"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench(c.routeErrorDb, 2.0, 2.0);
        const std::string cfg =
            c.more + kCommon + (c.bift ? "Enable BIFT=1\n" : "") + std::string(kTxCase);
        target_testing::g_lines.clear();
        EXPECT_EQ(Run(cfg), c.result);
        // Each failed step names its case, band, Tx path (band 1 on the bench) and power step.
        EXPECT_EQ(target_testing::LinesWith("Generate fail step"), 2u);
        // The Tx pass failed and says so; the Rx pass, with nothing to judge, did not.
        EXPECT_EQ(target_testing::LinesWith("Check And Print Report Tx -- Check Failed"), 1u);
        EXPECT_EQ(target_testing::LinesWith("Check And Print Report Rx -- Check Failed"), 0u);
        for (const char* step : {"0", "1"}) {
            EXPECT_EQ(FailStepLines("[CheckAndPrintReportTxStep] Generate fail step - "
                                    "Testcase:(0), Band:(1), Band: 1,",
                                    std::string(", PowerStepIndex:(") + step + ")"),
                      1u)
                << step;
        }
        if (c.result != 0) {
            EXPECT_EQ(status_.GetCode(), c.code) << status_.GetStatusText();
        }
        const std::vector<S_REPORT_ITEM_T> power = driver_testing::RowsNamed(c.row);
        ASSERT_EQ(power.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(power[k].value, kTargets[k] + c.routeErrorDb, kRounding) << k;
            EXPECT_EQ(power[k].result, 0) << k;
        }
    }
}

TEST_F(NrFr1TxRunBenchTest, APhoneWithoutTxTablesFailsNotCalibrated) {
    Bench(0.0, 2.0, 2.0, false);
    EXPECT_EQ(Run(std::string(kCommon) + kTxCase), 1);
    EXPECT_EQ(status_.GetCode(), 4006);
    EXPECT_STREQ(status_.GetDetail(), "Band 1 is not calibrated before testing");
}

// Each phone and instrument call of a passing Tx-triggered run, failed on its own, ends it
// failed.
TEST_F(NrFr1TxRunBenchTest, EachCallOfTheTxRunFailedOnItsOwnFailsIt) {
    const std::string cfg = std::string(kCommon) + kTxCase;
    Bench(0.0, 3.0, 3.0);
    ExpectEachCallOfTheRunFails(
        [&] {
            const int result = Run(cfg);
            return std::make_pair(result, status_.GetCode());
        },
        {"VANTIX_NR_NSFT_ListMode_PreSetting_r", "VANTIX_NRFR1_SFFT_List_Config_r",
         "VANTIX_NRFR1_SFFT_List_Start_r", "QUOR_NRf_Sfft_List_Mode_Start_V8_r",
         "VANTIX_NRFR1_SFFT_List_FetchResult_r", "VANTIX_NR_NSFT_ListMode_Stop_r"});
}

// The quality the bench's PA gives at an output P with saturation s and x(b) = max(0, P - (s -
// b)): EVM 2.5 % + 0.5 x(6), magnitude error 2 % + 0.35 x(6), phase error 1 degree + 0.2 x(6),
// E-UTRA ACLR -38 + 0.8 x(8) dB (UTRA1 3 dB and UTRA2 9 dB below),
// SEM peak of region a -20 + P - (s - 5) - 3 (a - 1) dBm; the frequency error is the
// crystal's.
struct PaQuality {
    double evmPct, magnitudePct, phaseDeg, eutraDb, semPeakDbm[4];
    PaQuality(double outputDbm, double saturationDbm) {
        const auto x = [&](double b) { return std::max(0.0, outputDbm - (saturationDbm - b)); };
        evmPct = 2.5 + 0.5 * x(6);
        magnitudePct = 2.0 + 0.35 * x(6);
        phaseDeg = 1.0 + 0.2 * x(6);
        eutraDb = -38.0 + 0.8 * x(8);
        for (int a = 0; a < 4; ++a) {
            semPeakDbm[a] = -20.0 + outputDbm - (saturationDbm - 5.0) - 3.0 * a;
        }
    }
};

// The rows of one power step, by name.
std::vector<S_REPORT_ITEM_T> StepRows(size_t step) {
    std::vector<S_REPORT_ITEM_T> rows;
    size_t seen = 0;
    for (const S_REPORT_ITEM_T& row : g_rows) {
        seen += std::string(row.item) == "TxPower" ? 1 : 0;
        if (seen == step + 1) {
            rows.push_back(row);
        }
    }
    return rows;
}
const S_REPORT_ITEM_T* Row(const std::vector<S_REPORT_ITEM_T>& rows, const std::string& item) {
    for (const S_REPORT_ITEM_T& row : rows) {
        if (item == row.item) {
            return &row;
        }
    }
    return nullptr;
}

// Modulation, ACLR and SEM rows of each power step are the bench's quality at the phone's
// output, with power noise on a lossy compensated link; the limits are the NR defaults.
TEST_F(NrFr1TxRunBenchTest, ModulationAclrAndSemRowsAreTheBenchsQuality) {
    constexpr double kNoiseDb = 0.1;
    constexpr double kRouteError = 0.4;
    Bench(kRouteError, 4.5, 4.5);
    quorsim::NoiseSigma noise;
    noise.powerDb = kNoiseDb;
    quorsim::rf::SetNoise(noise);
    ASSERT_EQ(Run(std::string(kCommon) + kTxCase +
                  "Gain Error Test Bit Map=1,1\nPhase Error Test Bit Map=1,1\n"),
              0)
        << status_.GetStatusText();
    const double tolerance = kRounding + 4 * kNoiseDb;
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(kTargets[k]);
        const std::vector<S_REPORT_ITEM_T> rows = StepRows(k);
        const PaQuality q(kTargets[k] + kRouteError, kFarSaturationDbm);
        const struct {
            const char* item;
            double value, tolerance;
        } want[] = {
            {"EVM-RMS", q.evmPct, 1e-6},
            {"FrequencyError", kCrystalPpb / 1000.0, 1e-3},
            {"MagnitudeError", q.magnitudePct, 1e-6},
            {"PhaseError", q.phaseDeg, 1e-6},
            {"ACLRLowerEUtra", q.eutraDb, 4 * kNoiseDb},
            {"ACLRUpperEUtra", q.eutraDb, 4 * kNoiseDb},
            {"ACLRLowerUtra1", q.eutraDb - 3.0, 4 * kNoiseDb},
            {"ACLRUpperUtra2", q.eutraDb - 9.0, 4 * kNoiseDb},
            {"SEMLowerPeakPower1", q.semPeakDbm[0], tolerance},
            {"SEMUpperPeakPower2", q.semPeakDbm[1], tolerance},
            {"SEMLowerPeakPower4", q.semPeakDbm[3], tolerance},
            {"SEMUpperPeakPower4", q.semPeakDbm[3], tolerance},
        };
        for (const auto& w : want) {
            const S_REPORT_ITEM_T* row = Row(rows, w.item);
            ASSERT_NE(row, nullptr) << w.item;
            EXPECT_NEAR(row->value, w.value, w.tolerance) << w.item;
            EXPECT_EQ(row->result, 1) << w.item;
        }
        // NR judges the frequency error after the phase error.
        std::vector<std::string> order;
        for (const S_REPORT_ITEM_T& row : rows) {
            order.push_back(row.item);
        }
        const auto at = [&](const char* item) {
            return std::find(order.begin(), order.end(), item) - order.begin();
        };
        EXPECT_LT(at("PhaseError"), at("FrequencyError"));
        EXPECT_LT(at("FrequencyError"), at("ACLRLowerEUtra"));
    }
}

// A PA saturating at 24 dBm: at 20 dBm its upper E-UTRA ACLR (-38 + 0.8 x 4.4 = -34.5 dB)
// passes the -30 dB lower-side default but not NR's -35 dB upper-side one, and its first SEM
// region (-18.6 dBm) fails a -25 dBm limit of the configuration; the 10 dB lower step passes
// both; the run fails 4000.
TEST_F(NrFr1TxRunBenchTest, ASaturatingPaFailsNrAclrAndSem) {
    constexpr double kSaturation = 24.0;
    Bench(0.0, 2.0, 2.0, true, kSaturation);
    EXPECT_EQ(Run(std::string(kCommon) + "MAX 5MHz SEM Area1=-25\n" + kTxCase), 1);
    EXPECT_EQ(status_.GetCode(), 4000);
    const std::vector<S_REPORT_ITEM_T> high = StepRows(0);
    const std::vector<S_REPORT_ITEM_T> low = StepRows(1);
    const double output = quorsim::mmrf_truth::CompressedTxDbm(
        [&] {
            quorsim::MmrfTxRouteTruth pa;
            pa.saturationDbm = kSaturation;
            return pa;
        }(),
        kTargets[0]);
    const PaQuality q(output, kSaturation);
    const struct {
        const std::vector<S_REPORT_ITEM_T>* rows;
        const char* item;
        double value;
        int result;
    } want[] = {
        {&high, "ACLRLowerEUtra", q.eutraDb, 1},
        {&high, "ACLRUpperEUtra", q.eutraDb, 0},
        {&high, "SEMLowerPeakPower1", q.semPeakDbm[0], 0},
        {&low, "ACLRUpperEUtra", -38.0, 1},
        {&low, "SEMLowerPeakPower1", PaQuality(kTargets[1], kSaturation).semPeakDbm[0], 1},
    };
    for (const auto& w : want) {
        const S_REPORT_ITEM_T* row = Row(*w.rows, w.item);
        ASSERT_NE(row, nullptr) << w.item;
        EXPECT_NEAR(row->value, w.value, kRounding) << w.item;
        EXPECT_EQ(row->result, w.result) << w.item;
    }
}

// Whether a text is one JSON value of objects, arrays, strings and numbers: every bracket
// closes the one it opened, outside strings.
bool WellFormed(const std::string& text) {
    std::string open;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            inString = c != '"' || text[i - 1] == '\\';
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            open.push_back(c == '{' ? '}' : ']');
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back() != c) {
                return false;
            }
            open.pop_back();
        }
    }
    return open.empty() && !inString;
}

// The command debug log of a Tx-triggered run: one JSON text, an entry per list sent to the
// instrument with its steps and per phone command with the header and the request read back;
// the powers in both are the configured targets.
TEST_F(NrFr1TxRunBenchTest, TheDebugLogHoldsEachPhoneCommandWithItsRequest) {
    const std::string path =
        ::testing::TempDir() + "nr_fr1_debug_" + std::to_string(::getpid()) + ".json";
    std::remove(path.c_str());
    Bench(0.0, 2.0, 2.0);
    ASSERT_EQ(Run(std::string(kCommon) + "Debug Log Path=" + path + "\n" + kTxCase), 0)
        << status_.GetStatusText();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string log;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        log.append(chunk, n);
    }
    std::fclose(file);
    std::remove(path.c_str());
    EXPECT_TRUE(WellFormed(log)) << log;
    EXPECT_EQ(log.rfind("{\"cmds\":[", 0), 0u) << log;
    const std::string end = "{\"PrintEnd\":1}]}";
    ASSERT_GE(log.size(), end.size());
    EXPECT_EQ(log.substr(log.size() - end.size()), end);
    const std::string entry =
        "{\"funcName\":\"QUOR_NRf_Sfft_List_Mode_Start_V8_r\",\"localBuf\":"
        "{\"NL1TSTCmd_Sfft_List_ReqParam\":{\"op_mode\":0,";
    EXPECT_NE(log.find(entry), std::string::npos) << log;
    // 20 and 10 dBm in 1/256 dB, the first on the start, the second on the update.
    EXPECT_NE(log.find("\"txPowerValue\":5120"), std::string::npos);
    EXPECT_NE(log.find("\"txPowerValue\":2560"), std::string::npos);
    // The instrument's list before it: triggered by the phone's Tx, the two power steps as a
    // Tx start and a Tx step at the configured powers.
    const size_t list = log.find(
        "{\"funcName\":\"VANTIX_NRFR1_SFFT_List_Config_r\",\"localBuf\":"
        "{\"S_VANTIX_SFFT_LIST_CMD\":{\"isBift\":0,");
    ASSERT_NE(list, std::string::npos) << log;
    EXPECT_LT(list, log.find(entry));
    const size_t start = log.find("\"stepType\":\"E_INST_LIST_MODE_STEP_TYPE_TX_START (8)\"", list);
    const size_t step = log.find("\"stepType\":\"E_INST_LIST_MODE_STEP_TYPE_SFFT_TX (3)\"", list);
    ASSERT_NE(start, std::string::npos) << log;
    ASSERT_NE(step, std::string::npos) << log;
    EXPECT_NE(log.find("\"txPower\":20,", start), std::string::npos);
    EXPECT_NE(log.find("\"txPower\":10,", step), std::string::npos);
    EXPECT_NE(log.find("\"peerBuf\":\"NONE\"", list), std::string::npos);
    // The instrument's other calls with what each was sent: the 2-byte presetting (no Rx
    // trigger), the start, the fetch of the two Tx steps' results and the sync-free stop.
    for (const char* sent :
         {"{\"funcName\":\"VANTIX_NR_NSFT_ListMode_PreSetting_r\",\"localBuf\":"
          "{\"_strcutSize\":2,\"ucBandWidth\":0,\"triggerMode\":0},\"peerBuf\":\"NONE\"}",
          "{\"funcName\":\"VANTIX_NRFR1_SFFT_List_Start_r\",\"localBuf\":"
          "{\"enableTriggerByRx\":0,\"isBift\":0},\"peerBuf\":\"NONE\"}",
          "{\"funcName\":\"VANTIX_NRFR1_SFFT_List_FetchResult_r\",\"localBuf\":"
          "{\"S_VANTIX_NRFR1_SFFT_LIST_RESULT\":{\"stepCount\":2}},\"peerBuf\":\"NONE\"}",
          "{\"funcName\":\"VANTIX_NR_NSFT_ListMode_Stop_r\",\"localBuf\":"
          "{\"isSyncFree\":1},\"peerBuf\":\"NONE\"}"}) {
        EXPECT_NE(log.find(sent), std::string::npos) << sent << "\n" << log;
    }
    EXPECT_EQ(testing_support::FieldsOfCalls("VANTIX_NR_NSFT_ListMode_Stop_r", Id()),
              (std::vector<std::string>{"isSyncFree=1"}));
}

// At the detail level each unit of the started command is printed, then its record's fields as
// sent: the n1 case's two power steps (20 and 10 dBm) on Tx route 50, synchronised on the n1
// Rx route 60 (both its car kits in use), the second an update on the same route.
TEST_F(NrFr1TxRunBenchTest, TheDetailLevelPrintsEachRequestUnitAndItsRecord) {
    using namespace request_prints;
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    Bench(0.0, 2.0, 2.0);
    driver_testing::g_lines.clear();
    ASSERT_EQ(Run(std::string(kCommon) + "Log Level=1\n" + kTxCase), 0) << status_.GetStatusText();
    const std::vector<std::vector<RequestUnit>> commands =
        RequestPrints(driver_testing::g_lines, false);
    ASSERT_EQ(commands.size(), 1u);
    const std::vector<RequestUnit>& units = commands[0];
    ExpectPackedUnits(units, kNrRecordBytes);
    ASSERT_EQ(units.size(), 3u);
    // The start: the case's 10 MHz at n1's 15 kHz spacing is 52 RBs, the full allocation is
    // held to them, and each step sends the default MCS 1.
    EXPECT_EQ(units[0].type, 3u);
    ASSERT_EQ(units[0].record.size(), 5u);
    EXPECT_EQ(units[0].record[0], "          [TX Step] OpMode: 2");
    unsigned ul = 0, dl = 0;
    EXPECT_EQ(std::sscanf(units[0].record[1].c_str(),
                          "          [TX Step] Band: 1,  UlFreq: %u,  UlBw: 52,  Scs: 0", &ul),
              1)
        << units[0].record[1];
    EXPECT_EQ(units[0].record[2],
              "          [TX Step] Route: 50,  TxPower: 5120,  Mcs: 1,  RbStart: 0,  RbLength: 52");
    EXPECT_EQ(units[0].record[3],
              "          [TX Step] TddSlotCfg: 1,  FreqShift: 0,  Network: 0,  "
              "CloseLoopDisable: 0,  BypassAmpr: 0");
    EXPECT_EQ(std::sscanf(units[0].record[4].c_str(),
                          "          [TX Step] SyncRoute: 60,  SyncBand: 1,  SyncFreq: %u,  "
                          "SyncRxMask: 3",
                          &dl),
              1)
        << units[0].record[4];
    // An n1 uplink, synchronised on its downlink 190 MHz above.
    EXPECT_GE(ul, 1920000u);
    EXPECT_LE(ul, 1980000u);
    EXPECT_EQ(dl, ul + 190000u);
    EXPECT_EQ(units[1].type, 89u);
    EXPECT_EQ(units[1].record,
              (std::vector<std::string>{"          [TX Updt] OpMode: 0,  ChangeBitmap: 30",
                                        "          [TX Updt] MCS(16): 1,  TddSlotCfg(8): 1,  "
                                        "RbStart(4): 0,  RbLength(4): 52,  TxPower(2): 2560,  "
                                        "Route(1): 50"}));
    EXPECT_EQ(units[2].type, 1u);
    EXPECT_TRUE(units[2].record.empty());

    // Below the detail level nothing of it is printed.
    driver_testing::g_lines.clear();
    ASSERT_EQ(Run(std::string(kCommon) + kTxCase), 0) << status_.GetStatusText();
    EXPECT_TRUE(driver_testing::LinesWith("[Req PDU Unit]").empty());
    EXPECT_TRUE(driver_testing::LinesWith("[TX Step]").empty());
}

// The phone's confirm of each fetch is a detail line (level 1): "Log Level=1" shows one per
// BIFT step, the default level none.
TEST_F(NrFr1TxRunBenchTest, TheFetchConfirmLinesAreDetailLines) {
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    Bench(0.0, 2.0, 2.0);
    for (const bool detail : {true, false}) {
        SCOPED_TRACE(detail);
        driver_testing::g_lines.clear();
        ASSERT_EQ(Run(std::string(kCommon) + "Enable BIFT=1\n" + (detail ? "Log Level=1\n" : "") +
                      kTxCase),
                  0)
            << status_.GetStatusText();
        EXPECT_EQ(driver_testing::LinesWith("          [Tx Ftch] BiftCnfValidBitmap: ").size(),
                  detail ? 2u : 0u);
    }
}

// Each instrument action of the run is announced with its command index before it runs (the
// action list's own lines, "[Action n] ...", are not the announcements), and none is logged
// as failed.
TEST_F(NrFr1TxRunBenchTest, EachInstrumentActionIsAnnouncedWithItsCommand) {
    Bench(0.4, 4.5, 4.5);
    target_testing::g_lines.clear();
    ASSERT_EQ(Run(std::string(kCommon) + kTxCase), 0) << status_.GetStatusText();
    const auto announced = [](const std::string& text) {
        size_t count = 0;
        for (const std::string& line : target_testing::g_lines) {
            count +=
                line.find(text) != std::string::npos && line.find("[Action ") == std::string::npos;
        }
        return count;
    };
    for (const char* text :
         {"[INST - Pre Setting - Command Index: 0]", "[INST - Set Port & Loss - Command Index: 0]",
          "[INST - Config List Mode - Command Index: 0]",
          "[INST - Start List Mode - Command Index: 0]",
          "[INST - Fetch Tx Result - Command Index: 0]"}) {
        EXPECT_EQ(announced(text), 1u) << text;
    }
    // A run whose every action passed logs no action as failed.
    EXPECT_EQ(target_testing::LinesWith("Dut action failed"), 0u);
    EXPECT_EQ(target_testing::LinesWith("Instrument action failed"), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
