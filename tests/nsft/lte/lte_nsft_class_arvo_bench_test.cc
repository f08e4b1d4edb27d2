// The LTE NSFT base class run on an older (third-generation) bench phone with bands 1, 3 and
// 40 and the signal-path form of the arrangement: the Tx test in list mode and step by step,
// the Rx test on both paths and on each alone with its BER, and the Rx check. Every expected
// figure comes from the configuration text below and the bench's truth set here (the PA gain
// error per band, the true cable losses against their compensation, the noise, the phone's
// sensitivity and the path loss it holds), never from what the library read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "handle/handle_test_support.h"
#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "nsft/lte/lte_nsft_class.h"
#include "platform/instrument_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/lte_nsft_settings.h"
#include "quorsim/lte_rx.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"
#include "target/target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;

// The StartTest and StartCheck a test class supplies: the Tx test, then the Rx test; the Rx
// check's verdict as the item's 4000.
class ArvoNsftTest : public CLteNsftClass {
  public:
    using CLteNsftClass::CLteNsftClass;
    const char* GetClassName() const override { return "ArvoNsftTest"; }
    void StartTest() override {
        StartTxTest(0);
        StartRxTest();
    }
    void StartCheck() override {
        if (StartRxCheck()) {
            m_errorStatus.SetError(4000, "LTE NSFT Rx check");
            throw m_errorStatus;
        }
    }
};

using lte_nsft_bench::Cable;
using lte_nsft_bench::FlatTxRoute;
using lte_nsft_bench::kDiversityPort;
using lte_nsft_bench::kMainPort;
using lte_nsft_bench::kTxPort;
using lte_nsft_bench::Link;

struct BandRow {
    uint8_t index;  // the phone's band index (number - 1 on this generation)
    uint16_t band;
    bool fdd;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    uint16_t ul, dl;  // the test cases' channels, 100 kHz
    double gainErrorDb;
};
constexpr BandRow kBands[] = {
    {0, 1, true, 1920000, 1980000, 2110000, 2170000, 19500, 21400, 0.7},
    {2, 3, true, 1710000, 1785000, 1805000, 1880000, 17475, 18425, -1.3},
    {39, 40, false, 2300000, 2400000, 2300000, 2400000, 23500, 23500, 0.4},
};
constexpr int kBand3Cases = 14;
constexpr uint16_t kBand3UlStep = 20;  // 2 MHz between the band-3 cases' channels
// The Tx steps: whole dBm, 12 RBs at 10 MHz (no power reduction, below the 23 dBm limit).
constexpr double kTxPowersDbm[] = {20.0, 10.0, 0.0};
// The Rx steps of the step list.
constexpr double kRxPowersDbm[] = {-60.0, -75.0};

std::vector<std::string> g_rows;
void KeepRow(char* text) {
    g_rows.emplace_back(text);
}

constexpr int kTemperatureIndex = 3;  // 25 degrees

std::string CaseSection(int number, const BandRow& b, uint16_t ul) {
    std::ostringstream s;
    s << "[LTE NSFT Test Case_" << number << "]\n"
      << "BAND Indicator=BAND" << b.band << "\n"
      << "Uplink Frequency(100Khz)=" << ul << "\n"
      << "Downlink Frequency(100Khz)=" << (b.fdd ? ul + (b.dl - b.ul) : ul) << "\n"
      << "Uplink Power (dBm)=20,10,0\nRB Length=12,12,12\nRB offset=0,0,0\n"
      << "Downlink Power (dBm)=-60,-75\n";
    return s.str();
}

// The configuration: 10 MHz Tx and Rx measurement bandwidths, 14 cases on band 3, one on band
// 1 and one on band 40.
std::string Cfg(const std::string& common = "") {
    std::string text =
        "[LTE NSFT Common Settings]\n"
        "TX Measurement Bandwidth(MHz)=10\n"
        "RX Measurement Bandwidth(MHz)=10\n" +
        common;
    int number = 1;
    text += CaseSection(number++, kBands[0], kBands[0].ul);
    for (int i = 0; i < kBand3Cases; ++i) {
        text += CaseSection(number++, kBands[1],
                            static_cast<uint16_t>(kBands[1].ul + kBand3UlStep * (i - 7)));
    }
    text += CaseSection(number++, kBands[2], kBands[2].ul);
    return text;
}

class LteNsftClassArvoBenchTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(3);
        for (const BandRow& b : kBands) {
            PutU16(2u * b.index, b.band);
        }
        SetItem(kLteItemTxNsftSignalPath, 1);
        SetTruth();
        SetLink(link_);
        UseCfg(Cfg());
    }

    void SetTruth() { lte_nsft_bench::SetFlatTruth(Id(), kBands); }

    void SetLink(const Link& link) {
        link_ = link;
        lte_nsft_bench::SetLink(Id(), link, kBands);
    }

    // What the phone sends on a band for a request, and what the compensated instrument reads of
    // it: the PA's gain error, less what the cable loses beyond its compensation.
    double ExpectedTxDbm(const BandRow& b, double requestDbm) const {
        return requestDbm + b.gainErrorDb - (link_.tx.trueDb - link_.tx.compensatedDb);
    }
    // The level at a path's antenna: the Rx routes lose nothing, so the phone reports it.
    double ExpectedRxDbm(double cellDbm, int path) const {
        const Cable& c = path == 0 ? link_.main : link_.diversity;
        return cellDbm - (c.trueDb - c.compensatedDb);
    }

    const BandRow& BandOf(const LteNsftBaseTestCase& c) const {
        for (const BandRow& b : kBands) {
            if (b.band == c.bandNumber) {
                return b;
            }
        }
        ADD_FAILURE() << "band " << c.bandNumber;
        return kBands[0];
    }

    // Every Tx step of every executed case against the truth, within `toleranceDb`.
    void ExpectTxPowers(const CLteNsftClass& test, double toleranceDb) {
        const auto& results = test.TxResults(0);
        ASSERT_EQ(results.size(), test.ExecutedTestCases().size());
        ASSERT_EQ(results.size(), static_cast<size_t>(kBand3Cases + 2));
        for (size_t i = 0; i < results.size(); ++i) {
            const LteNsftBaseTestCase& c = test.ExecutedTestCases()[i];
            ASSERT_EQ(results[i].stepCount, 3u) << "case " << c.number;
            for (size_t s = 0; s < 3; ++s) {
                EXPECT_NEAR(results[i].powerDbm[s], ExpectedTxDbm(BandOf(c), kTxPowersDbm[s]),
                            toleranceDb)
                    << "case " << c.number << " step " << s;
            }
        }
    }

    // Both paths' RSSI and RSRP of every step against the level at the antennas.
    void ExpectRxReadings(const CLteNsftClass& test, double toleranceDb) {
        const double rsrpBelowRssi = 10.0 * std::log10(12.0 * 50);  // 50 RBs at 10 MHz
        for (size_t i = 0; i < test.TestCases().size(); ++i) {
            const auto& steps = test.RxResults()[i];
            ASSERT_GE(steps.size(), 2u);
            for (size_t s = 0; s < 2; ++s) {
                for (int path = 0; path < 2; ++path) {
                    const double level = ExpectedRxDbm(kRxPowersDbm[s], path);
                    ASSERT_TRUE(steps[s].rssi[path].has_value());
                    EXPECT_NEAR(*steps[s].rssi[path], level, toleranceDb)
                        << "case " << i << " step " << s << " path " << path;
                    EXPECT_NEAR(*steps[s].rsrp[path], level - rsrpBelowRssi, toleranceDb);
                }
            }
        }
    }

    std::unique_ptr<ArvoNsftTest> Parsed() {
        auto test = std::make_unique<ArvoNsftTest>(handle_, id_);
        test->ParseNsftConfig();
        return test;
    }

    // The whole test step and check; the status code it ends with (0 for a pass).
    int32_t RunTestAndCheck() {
        try {
            ArvoNsftTest test(handle_, id_);
            test.ParseNsftConfig();
            test.StartTest();
            test.StartCheck();
        } catch (const CQuorErrorStatus& e) {
            return e.GetCode();
        }
        return 0;
    }

    Link link_;
};

TEST_F(LteNsftClassArvoBenchTest, ListModeSendsOneArrangementWhosePowersAreTheTruth) {
    auto test = Parsed();
    ASSERT_EQ(test->PortGroups().size(), 1u);  // every band on Tx port 3
    test->StartTxTest(0);
    ExpectTxPowers(*test, 1.0 / 64);
    // Band 1, then band 3 in two parts (13 + 1), then band 40: one arrangement, one plan.
    EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsftWithSignalPath_r"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsft_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_LTE_NSFT_TxMeasure_FetchResult_r"), 1u);
    // FDD first, by band, then the TDD case.
    EXPECT_EQ(test->ExecutedTestCases().front().bandNumber, 1);
    EXPECT_EQ(test->ExecutedTestCases().back().bandNumber, 40);
}

// A case whose request option is neither a step list (0) nor a sweep (1) is named in an error
// line (its instrument entry goes in as a step list); the phone, handed the option as it is,
// refuses the arrangement and the run fails, never passes.
TEST_F(LteNsftClassArvoBenchTest, AnUnknownRequestOptionIsLoggedAndThePhonesRefusalFailsTheRun) {
    struct Editable final : ArvoNsftTest {
        using ArvoNsftTest::ArvoNsftTest;
        std::vector<LteNsftBaseTestCase>& Cases() { return m_testCases; }
    };
    target_testing::g_lines.clear();
    handle_->RegisterLogCallback(&target_testing::KeepLine);
    Editable test(handle_, id_);
    test.ParseNsftConfig();
    ASSERT_FALSE(test.Cases().empty());
    ASSERT_EQ(test.Cases()[0].requestOption, 0);
    test.Cases()[0].requestOption = 2;
    int32_t code = 0;
    try {
        test.StartTxTest(0);
    } catch (const CQuorErrorStatus& e) {
        code = e.GetCode();
    }
    handle_->RegisterLogCallback(nullptr);
    EXPECT_EQ(target_testing::LinesWith(
                  "QUORCalibrationLibrary::CLteNsftClass::ConvertTestcaseToInstTxFreqCmd : "
                  "testcase cRequestOpetions error(2). use default value:(0)."),
              1u);
    EXPECT_EQ(target_testing::LinesWith("testcase cRequestOpetions error"), 1u);
    EXPECT_EQ(code, 4001);
    EXPECT_TRUE(test.TxResults(0).empty());
}

TEST_F(LteNsftClassArvoBenchTest, APhoneWithoutSignalPathsGetsTheShortRequestWithTheSamePowers) {
    SetItem(kLteItemTxNsftSignalPath, 0);
    auto test = Parsed();
    test->StartTxTest(0);
    ExpectTxPowers(*test, 1.0 / 64);
    EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsft_r"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsftWithSignalPath_r"), 0u);
}

TEST_F(LteNsftClassArvoBenchTest, TraditionalModeMeasuresTheSamePowersStepByStep) {
    quorsim::LteNsftInstrumentSettings settings;
    settings.listMode = 0;
    quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
    auto test = Parsed();
    test->StartTxTest(0);
    ExpectTxPowers(*test, 1.0 / 64);
    EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), (kBand3Cases + 2) * 3u);
    EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsftWithSignalPath_r"), 0u);
}

// A lossy cable compensated for less than it loses reads low by the difference, in both
// modes; power noise of 0.05 dB stays within four sigma.
TEST_F(LteNsftClassArvoBenchTest,
       ALossyCompensatedCableReadsLowByWhatItLosesBeyondItsCompensation) {
    for (const uint8_t listMode : {1, 0}) {
        SCOPED_TRACE(listMode);
        TearDown();
        SetUp();
        SetLink({{4.5, 3.0}, {4.0, 2.5}, {1.5, 1.5}});
        quorsim::NoiseSigma noise;
        noise.powerDb = 0.05;
        quorsim::rf::SetNoise(noise);
        quorsim::LteNsftInstrumentSettings settings;
        settings.listMode = listMode;
        quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
        auto test = Parsed();
        test->StartTxTest(0);
        ExpectTxPowers(*test, 4 * 0.05);
        test->StartRxTest();
        ExpectRxReadings(*test, 0.01);
    }
}

TEST_F(LteNsftClassArvoBenchTest, BothPathReadingsAreTheLevelsAtTheAntennasAndTheCheckPasses) {
    auto test = Parsed();
    test->StartRxTest();
    ExpectRxReadings(*test, 0.01);
    for (size_t i = 0; i < test->TestCases().size(); ++i) {
        for (size_t s = 0; s < 2; ++s) {
            // Both paths far above sensitivity: no block fails.
            EXPECT_EQ(test->RxResults()[i][s].berPct[0], 0.0);
        }
    }
    EXPECT_FALSE(test->StartRxCheck());
    EXPECT_EQ(RunTestAndCheck(), 0);
}

// The Rx check's lines in the two report files: each case's header with its downlink in kHz,
// each step's downlink power under the path mode's label, and the main path's RSRP, RSRQ and
// RSSI of each step under the band and the downlink channel in the second file; the diversity
// path writes no such lines.
TEST_F(LteNsftClassArvoBenchTest, TheRxCheckWritesEachCasesStepsIntoBothReportFiles) {
    struct Mode {
        const char* cfg;
        std::vector<std::string> powerLabels;  // in the order of the checks
    };
    const Mode modes[] = {
        {"", {"Downlink Power(dBm), "}},
        {"Both RX Path Enabled=0\nSingle RX Main Path Enabled=1\nSingle RX DIV Path Enabled=1\n",
         {"Main Path Downlink Power(dBm), ", "Diversity PAth Downlink Power(dBm), "}},
    };
    // The files stay open for the handle: each mode's lines follow the previous mode's.
    handle_->OpenReportFiles(folder_.WideFile("rx.cal").c_str(), nullptr);
    size_t mainSeen = 0, secondSeen = 0;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.cfg);
        UseCfg(Cfg(mode.cfg));
        auto test = Parsed();
        test->StartRxTest();
        EXPECT_FALSE(test->StartRxCheck());
        handle_->FlushReports(false);
        std::vector<std::string> main =
            testing_support::SplitLines(testing_support::ReadFile(folder_.File("rx.csv")));
        std::vector<std::string> second = testing_support::SplitLines(
            testing_support::ReadFile(folder_.File("rx_Velmarion.csv")));
        main.erase(main.begin(), main.begin() + static_cast<std::ptrdiff_t>(mainSeen));
        second.erase(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(secondSeen));
        mainSeen += main.size();
        secondSeen += second.size();

        // The cases in their configuration order: band 1, band 3's fourteen, band 40.
        std::vector<std::pair<const BandRow*, uint16_t>> cases = {{&kBands[0], kBands[0].dl}};
        for (int i = 0; i < kBand3Cases; ++i) {
            cases.push_back(
                {&kBands[1], static_cast<uint16_t>(kBands[1].dl + kBand3UlStep * (i - 7))});
        }
        cases.push_back({&kBands[2], kBands[2].dl});
        std::vector<std::string> expected;  // the first file's lines of the check, in order
        for (size_t label = 0; label < mode.powerLabels.size(); ++label) {
            for (size_t i = 0; i < cases.size(); ++i) {
                expected.push_back("[RX Test Case " + std::to_string(i + 1) +
                                   "] Band: " + std::to_string(cases[i].first->band) + ",  MCS: ");
                expected.push_back(",  Downlink Frequency(KHz): " +
                                   std::to_string(cases[i].second * 100u));
                for (const double dbm : kRxPowersDbm) {
                    char text[64];
                    std::snprintf(text, sizeof text, "%.2f", dbm);
                    expected.push_back(mode.powerLabels[label] + text);
                }
            }
        }
        std::vector<std::string> seen;
        for (const std::string& line : main) {
            if (line.find("[RX Test Case ") != std::string::npos) {
                const size_t cut = line.find(",  Downlink Frequency(KHz): ");
                ASSERT_NE(cut, std::string::npos) << line;
                seen.push_back(line.substr(line.find("[RX Test Case "),
                                           line.find(",  MCS: ") + 8 - line.find("[RX ")));
                seen.push_back(line.substr(cut));
            } else if (line.find("Downlink Power(dBm), ") != std::string::npos) {
                seen.push_back(line);
            }
        }
        EXPECT_EQ(seen, expected);

        // The second file: three lines per step of each case, only for the main path.
        std::vector<std::string> readings;
        for (const std::string& line : second) {
            if (line.rfind("LTE_Band", 0) == 0) {
                readings.push_back(line);
            }
        }
        ASSERT_EQ(readings.size(), cases.size() * 2 * 3);
        const double rsrpBelowRssi = 10.0 * std::log10(12.0 * 50);
        for (size_t i = 0; i < cases.size(); ++i) {
            const std::string head = "LTE_Band" + std::to_string(cases[i].first->band) + "_DLCH" +
                                     std::to_string(cases[i].second) + "_Main_Path";
            for (size_t s = 0; s < 2; ++s) {
                const double level = ExpectedRxDbm(kRxPowersDbm[s], 0);
                const std::string names[3] = {
                    head + "-RSRP = ", head + "_RSRQ = ", head + "_RSSI = "};
                for (int v = 0; v < 3; ++v) {
                    const std::string& line = readings[(i * 2 + s) * 3 + v];
                    ASSERT_EQ(line.rfind(names[v], 0), 0u) << line;
                    const double value = std::stod(line.substr(names[v].size()));
                    if (v == 0) {
                        EXPECT_NEAR(value, level - rsrpBelowRssi, 0.01) << line;
                    } else if (v == 2) {
                        EXPECT_NEAR(value, level, 0.01) << line;
                    }
                }
            }
        }
    }
}

// Rx level noise of 0.3 dB averaged over the ten measurements of each report, then over the
// report's values: the readings stay within four sigma of a mean of ten.
TEST_F(LteNsftClassArvoBenchTest, NoisyRxLevelsAverageToTheTruth) {
    quorsim::NoiseSigma noise;
    noise.rxLevelDb = 0.3;
    noise.powerDb = 0.05;
    quorsim::rf::SetNoise(noise);
    auto test = Parsed();
    test->StartTxTest(0);
    ExpectTxPowers(*test, 4 * 0.05);
    test->StartRxTest();
    ExpectRxReadings(*test, 4 * 0.3 / std::sqrt(10.0));
    EXPECT_FALSE(test->StartRxCheck());
}

// The BER of a step is the fraction of blocks in error the phone counted: near its
// sensitivity, with f(m) = (3 - m) / 6 of the blocks in error at the margin m.
TEST_F(LteNsftClassArvoBenchTest, TheBerIsTheErrorFractionOfThePhonesBlocks) {
    const double sensitivity = -95.0;
    for (const BandRow& b : kBands) {
        quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, b.band, 0, sensitivity);
        quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, b.band, 1, sensitivity);
    }
    struct Row {
        const char* paths;
        double cellDbm;
        int errorsPerReport;  // round(50 f(m))
    };
    // Both paths: m = (cell - S) + 10 log10(2); one path: m = cell - S.
    const double both = 10.0 * std::log10(2.0);
    const Row rows[] = {
        {"", -97.0, static_cast<int>(std::lround(50 * (3 - (-2.0 + both)) / 6))},
        {"Both RX Path Enabled=0\nSingle RX Main Path Enabled=1\n", -96.0,
         static_cast<int>(std::lround(50 * (3 - (-1.0)) / 6))},
        {"Both RX Path Enabled=0\nSingle RX DIV Path Enabled=1\n", -93.5,
         static_cast<int>(std::lround(50 * (3 - 1.5) / 6))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.paths);
        std::string cfg = Cfg(row.paths);
        const std::string from = "Downlink Power (dBm)=-60,-75\n";
        const std::string to = "Downlink Power (dBm)=" + std::to_string(row.cellDbm) + "\n";
        for (size_t at = cfg.find(from); at != std::string::npos; at = cfg.find(from, at)) {
            cfg.replace(at, from.size(), to);
        }
        UseCfg(cfg);
        auto test = Parsed();
        test->StartRxTest();
        const int mode = test->Common().rxPaths.both ? 0 : test->Common().rxPaths.main ? 1 : 2;
        for (size_t i = 0; i < test->TestCases().size(); ++i) {
            const auto& ber = test->RxResults()[i][0].berPct[mode];
            ASSERT_TRUE(ber.has_value()) << i;
            EXPECT_NEAR(*ber, 100.0 * row.errorsPerReport / 50.0, 1e-9) << i;
        }
    }
}

// The phone holds a main-path loss 6 dB off for band 3: its RSSI reads 6 dB high, beyond the
// 5 dB the check allows, so the check fails on "PRxRSSI" (and the run with 4000).
TEST_F(LteNsftClassArvoBenchTest, AMainPathOffsetOfSixDbFailsPrxRssi) {
    // One held frequency per band-3 case's downlink, each 6 dB off in every LNA mode.
    LtePathLossBlock block{};
    for (int i = 0; i < kBand3Cases; ++i) {
        block.mainFrequency[i] = block.diversityFrequency[i] =
            static_cast<uint16_t>(kBands[1].dl + kBand3UlStep * (i - 7));
        for (auto& mode : block.mainLoss[kTemperatureIndex][i]) {
            mode = 6 * 32;
        }
    }
    quorsim::lte_rx::SetStoredPathLoss(Id(), 3, block);
    UseCfg(Cfg());
    auto test = Parsed();
    test->StartRxTest();
    g_rows.clear();
    test->ICommonInterface::Reports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
    test->ICommonInterface::Reports().SetUtReportCallback(&KeepRow);
    EXPECT_TRUE(test->StartRxCheck());
    std::map<std::string, int> failed;
    for (const std::string& row : g_rows) {
        if (row.find("FAIL") == std::string::npos) {
            continue;
        }
        for (const char* item : {"PRxRSSI", "PRxRSRP", "PRxRSRQ", "DRxRSSI", "DRxRSRP", "BER"}) {
            failed[item] += row.rfind(std::string(item) + " ", 0) == 0 ? 1 : 0;
        }
    }
    // Band 3's 14 cases, both steps: RSSI and RSRP read 6 dB high; nothing else fails.
    EXPECT_EQ(failed["PRxRSSI"], 2 * kBand3Cases);
    EXPECT_EQ(failed["PRxRSRP"], 2 * kBand3Cases);
    EXPECT_EQ(failed["DRxRSSI"], 0);
    EXPECT_EQ(failed["DRxRSRP"], 0);
    EXPECT_EQ(failed["BER"], 0);
    EXPECT_EQ(RunTestAndCheck(), 4000);
}

// Each report adds 50 blocks: ten rounds reach 500. "BER Test Blocks" = 500 is met at the
// tenth round; 501 is ten rounds short and fails 4012, as do counters that stop.
TEST_F(LteNsftClassArvoBenchTest, TenReportRoundsShortOfTheBerBlocksFail4012) {
    UseCfg(Cfg("BER Test Blocks=500\n"));
    EXPECT_EQ(RunTestAndCheck(), 0);
    UseCfg(Cfg("BER Test Blocks=501\n"));
    EXPECT_EQ(RunTestAndCheck(), 4012);
    UseCfg(Cfg());
    quorsim::NsftFaults faults;
    faults.mixRxCountsStuck = true;
    quorsim::nsft::SetFaults(Id(), faults);
    EXPECT_EQ(RunTestAndCheck(), 4012);
}

TEST_F(LteNsftClassArvoBenchTest, APartThePhoneCannotSyncToFails4001InBothModes) {
    for (const uint8_t listMode : {1, 0}) {
        SCOPED_TRACE(listMode);
        quorsim::LteNsftInstrumentSettings settings;
        settings.listMode = listMode;
        quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
        quorsim::NsftFaults faults;
        faults.txStartStatus = 2;
        quorsim::nsft::SetFaults(Id(), faults);
        ArvoNsftTest test(handle_, id_);
        test.ParseNsftConfig();
        try {
            test.StartTxTest(0);
            ADD_FAILURE() << "the Tx test passed";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 4001);
            EXPECT_NE(std::string(e.GetStatusText())
                          .find(listMode ? "QUOR_ERf_Start_TxNsftWithSignalPath_r"
                                         : "QUOR_ERf_StartTraditionalTxNSFT_r"),
                      std::string::npos)
                << e.GetStatusText();
        }
        quorsim::nsft::SetFaults(Id(), quorsim::NsftFaults{});
    }
}

// A refused Tx start, in list mode and in step mode, names the sync status the phone gave,
// also when that is 0.
TEST_F(LteNsftClassArvoBenchTest, ARefusedTxStartNamesTheSyncStatus) {
    const struct {
        uint8_t listMode;
        const char* command;
    } modes[] = {{1, "QUOR_ERf_Start_TxNsftWithSignalPath_r"},
                 {0, "QUOR_ERf_StartTraditionalTxNSFT_r"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.command);
        quorsim::LteNsftInstrumentSettings settings;
        settings.listMode = mode.listMode;
        for (const bool noDownlink : {true, false}) {
            SCOPED_TRACE(noDownlink);
            quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
            quorsim::NsftFaults faults;
            if (noDownlink) {
                faults.txStartStatus = 2;
            } else {
                quorsim::failures::Inject({mode.command, 1, 1, Id(), 7, "refused"});
            }
            quorsim::nsft::SetFaults(Id(), faults);
            ArvoNsftTest test(handle_, id_);
            test.ParseNsftConfig();
            try {
                test.StartTxTest(0);
                ADD_FAILURE() << "the Tx test passed";
            } catch (const CQuorErrorStatus& e) {
                EXPECT_EQ(e.GetCode(), 4001);
                const std::string expected = std::string("Command:") + mode.command +
                                             (noDownlink ? ", ReturnCode:2" : ", ReturnCode:0");
                EXPECT_NE(std::string(e.GetStatusText()).find(expected), std::string::npos)
                    << e.GetStatusText();
            }
            quorsim::failures::Clear();
            quorsim::nsft::SetFaults(Id(), quorsim::NsftFaults{});
        }
    }
}

TEST_F(LteNsftClassArvoBenchTest, AFailedSettingsQueryFailsTheRun) {
    quorsim::failures::Inject({"VANTIX_LTE_GET_SpecificSettings_r", 1, 1, Id(), -1, "refused"});
    ArvoNsftTest test(handle_, id_);
    EXPECT_THROW(test.ParseNsftConfig(), CQuorErrorStatus);
    quorsim::failures::Clear();
    EXPECT_EQ(RunTestAndCheck(), 0);
}

// A tester that cannot mix modulations within a band refuses a part of two MCS before any
// command is sent; one that can runs it.
TEST_F(LteNsftClassArvoBenchTest, TwoMcsInOnePartFail3000UnlessTheTesterMixesThem) {
    std::string cfg = Cfg();
    const std::string second = "[LTE NSFT Test Case_3]\n";
    cfg.insert(cfg.find(second) + second.size(), "MCS Mode=16\n");
    UseCfg(cfg);
    try {
        Parsed()->StartTxTest(0);
        ADD_FAILURE() << "mixed MCS passed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
        EXPECT_NE(std::string(e.GetStatusText()).find("ucMcsMode"), std::string::npos);
    }
    EXPECT_EQ(Sent("VANTIX_LTE_NSFT_TxMeasure_Config_r"), 0u);
    EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsftWithSignalPath_r"), 0u);
    quorsim::LteNsftInstrumentSettings settings;
    settings.mixedMcs = 1;
    quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
    auto test = Parsed();
    test->StartTxTest(0);
    EXPECT_EQ(test->TxResults(0).size(), static_cast<size_t>(kBand3Cases + 2));
}

// The SAW-path pass of the coexistence mode: the phone is told the path, only the bands of the
// SAW band mask get entries and results (paired case by case), and the first pass's results
// stay for its own check.
TEST_F(LteNsftClassArvoBenchTest, TheSawPathPassTestsOnlyTheMaskedBandsAndKeepsTheFirstPass) {
    SetBandMap(kLteBandMapSawPath, {kBands[1].index});
    auto test = Parsed();
    test->StartTxTest(0);
    ASSERT_EQ(test->TxResults(0).size(), static_cast<size_t>(kBand3Cases + 2));
    test->StartTxTest(1);
    EXPECT_EQ(Sent("QUOR_ERf_SetPathFlag_r"), 1u);
    EXPECT_EQ(test->TxResults(0).size(), static_cast<size_t>(kBand3Cases + 2));
    const auto& saw = test->TxResults(1);
    ASSERT_EQ(saw.size(), static_cast<size_t>(kBand3Cases));
    ASSERT_EQ(test->ExecutedTestCases().size(), saw.size());
    for (size_t i = 0; i < saw.size(); ++i) {
        EXPECT_EQ(test->ExecutedTestCases()[i].bandNumber, 3);
        EXPECT_NEAR(saw[i].powerDbm[0], ExpectedTxDbm(kBands[1], kTxPowersDbm[0]), 1.0 / 64);
    }
}

// Reports without values leave a step's levels unread: the check fails them rather than
// passing an earlier try's or zero readings.
TEST_F(LteNsftClassArvoBenchTest, ReportsWithoutValuesLeaveTheLevelsUnreadAndTheCheckFails) {
    quorsim::NsftFaults faults;
    faults.mixRxReportEmpty = true;
    quorsim::nsft::SetFaults(Id(), faults);
    auto test = Parsed();
    test->StartRxTest();
    for (const auto& steps : test->RxResults()) {
        EXPECT_FALSE(steps[0].rssi[0].has_value());
        EXPECT_EQ(steps[0].berPct[0], 0.0);  // the blocks still count
    }
    EXPECT_TRUE(test->StartRxCheck());
}

// The run as the driver makes it: configuration once, the test step, the check; a pass gives
// 0, a phone that cannot sync gives 1 with its 4001 on the item.
TEST_F(LteNsftClassArvoBenchTest, TheDriverRunsTheSlotsAndReportsTheFailure) {
    // The driver holds the instrument for the try: the DUT's connection comes first.
    S_INSTRUMENT_START_RECORD record{};
    ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
    ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
    {
        ArvoNsftTest test(handle_, id_);
        EXPECT_EQ(test.Run(), 0u);
        EXPECT_EQ(test.TxResults(0).size(), static_cast<size_t>(kBand3Cases + 2));
    }
    quorsim::NsftFaults faults;
    faults.txStartStatus = 2;
    quorsim::nsft::SetFaults(Id(), faults);
    ArvoNsftTest test(handle_, id_);
    EXPECT_EQ(test.Run(), 1u);
    EXPECT_EQ(test.ICommonInterface::ErrorStatus().GetCode(), 4001);
}

// A two-port test measures each path alone, main then diversity, each case's mixed Rx session
// opened once per path, and asks no cable-loss offset for its readings.
TEST_F(LteNsftClassArvoBenchTest, ATwoPortTestMeasuresEachPathAloneWithoutTheOffset) {
    SetLink({{3.0, 3.0}, {4.0, 2.5}, {2.0, 1.5}});
    ArvoNsftTest test(handle_, id_, true);
    test.ParseNsftConfig();
    EXPECT_FALSE(test.Common().rxPaths.both);
    test.StartRxTest();
    EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_r"), 2 * test.TestCases().size());
    EXPECT_EQ(Sent("VANTIX_LTE_GetCableLossOffset_r"), 0u);
    for (const auto& steps : test.RxResults()) {
        for (size_t s = 0; s < 2; ++s) {
            ASSERT_TRUE(steps[s].rssi[0] && steps[s].rssi[1]);
            EXPECT_NEAR(*steps[s].rssi[0], ExpectedRxDbm(kRxPowersDbm[s], 0), 0.01);
            EXPECT_NEAR(*steps[s].rssi[1], ExpectedRxDbm(kRxPowersDbm[s], 1), 0.01);
            EXPECT_EQ(steps[s].berPct[1], 0.0);
            EXPECT_EQ(steps[s].berPct[2], 0.0);
            EXPECT_FALSE(steps[s].berPct[0].has_value());
        }
    }
    // 1.5 dB low on main and 0.5 dB on diversity: within the RSSI and RSRP ranges.
    EXPECT_FALSE(test.StartRxCheck());
}

// Bands on different Tx ports make one group each, in the order of their first case: band 40
// on port 5 runs its own arrangement after bands 1 and 3.
TEST_F(LteNsftClassArvoBenchTest, EachTxPortGroupsItsBandsAndRunsItsOwnArrangement) {
    quorsim::ports::SetPort(SimRat::kLte, kBands[2].index, 1, 0, 5);
    quorsim::rf::SetTrueLoss(Id(), 5, 0, {{17000, link_.tx.trueDb}});
    auto test = Parsed();
    ASSERT_EQ(test->PortGroups().size(), 2u);
    EXPECT_EQ(test->PortGroups()[0].port, static_cast<uint32_t>(kTxPort));
    EXPECT_EQ(test->PortGroups()[1].port, 5u);
    EXPECT_EQ(test->PortGroups()[1].bandIndexes, (std::vector<uint8_t>{kBands[2].index}));
    test->StartTxTest(0);
    EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsftWithSignalPath_r"), 2u);
    ExpectTxPowers(*test, 1.0 / 64);
}

// Whatever goes wrong while the configuration is read, the run sees a status: one thrown as a
// status passes on, anything else becomes 3000 naming the reader.
TEST_F(LteNsftClassArvoBenchTest, AFailureThatIsNoStatusWhileParsingBecomes3000) {
    struct Throwing final : ArvoNsftTest {
        using ArvoNsftTest::ArvoNsftTest;
        void ArrangeExtraTestcase(LteNsftBaseTestCase&) override {
            throw std::runtime_error("not a status");
        }
    };
    Throwing test(handle_, id_);
    try {
        test.ParseNsftConfig();
        ADD_FAILURE() << "parsed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
        EXPECT_NE(std::string(e.GetStatusText()).find("CLteNsftClass::ParseNsftConfig"),
                  std::string::npos);
    }
    UseCfg(Cfg("[LTE NSFT Test Case_2]\nBAND Indicator=BAND7\n"));
    ArvoNsftTest unknownBand(handle_, id_);
    try {
        unknownBand.ParseNsftConfig();
        ADD_FAILURE() << "parsed band 7";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 1002);
    }
}

// An Rx sweep is judged on every point it stored, each at its own level from the start toward
// the end: eight points of -60 to -67 dBm on band 3.
TEST_F(LteNsftClassArvoBenchTest, EveryPointOfAnRxSweepIsMeasuredAndJudged) {
    UseCfg(
        "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
        "RX Measurement Bandwidth(MHz)=10\n"
        "[LTE NSFT Test Case_1]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
        "Downlink Frequency(100Khz)=18425\nTRX Power Measurement Operation=1\n"
        "Start Downlink Power (dBm)=-60\nEnd Downlink Power (dBm)=-68\n"
        "Step Downlink Power (dBm)=1\n");
    auto test = Parsed();
    test->StartRxTest();
    const auto& steps = test->RxResults().at(0);
    ASSERT_EQ(steps.size(), 8u);
    for (size_t s = 0; s < steps.size(); ++s) {
        ASSERT_TRUE(steps[s].rssi[0].has_value());
        EXPECT_NEAR(*steps[s].rssi[0], -60.0 - static_cast<double>(s), 0.01) << s;
    }
    g_rows.clear();
    test->ICommonInterface::Reports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
    test->ICommonInterface::Reports().SetUtReportCallback(&KeepRow);
    EXPECT_FALSE(test->StartRxCheck());
    const auto judged = std::count_if(g_rows.begin(), g_rows.end(), [](const std::string& row) {
        return row.rfind("PRxRSSI ", 0) == 0 && row.find("PASS") != std::string::npos;
    });
    EXPECT_EQ(judged, 8);
}

// The temperature log asked for around the measurements, with no sensor item to sample it:
// the Tx test fails 3000 before the arrangement goes out rather than skipping the log.
TEST_F(LteNsftClassArvoBenchTest, AnAskedTemperatureLogWithoutASensorFailsBeforeTheArrangement) {
    UseCfg("[tweaks]\nLTE Temperature Log=1\n" + Cfg());
    auto test = Parsed();
    try {
        test->StartTxTest(0);
        ADD_FAILURE() << "the Tx test passed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
    }
    EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsftWithSignalPath_r"), 0u);
}

// A step whose four maps are 0 is not measured: no cell power for it, no reports, and its
// readings stay unread; the other step of the case runs as before.
TEST_F(LteNsftClassArvoBenchTest, AStepWithoutAnyMapSendsNothingAndKeepsNoReadings) {
    std::string cfg = Cfg();
    const std::string first = "[LTE NSFT Test Case_1]\n";
    cfg.insert(cfg.find(first) + first.size(),
               "BER Test Bit Map=1,0\nRSRP Test Bit Map=1,0\nRSRQ Test Bit Map=1,0\n"
               "RSSI Test Bit Map=1,0\n");
    UseCfg(cfg);
    auto test = Parsed();
    test->StartRxTest();
    const size_t cases = test->TestCases().size();
    // Per case the sync power and each measured step's level; per measured step one reset.
    EXPECT_EQ(Sent("QUOR_ERf_ResetCounter_r"), 2 * cases - 1);
    EXPECT_EQ(Sent("VANTIX_LTE_NSFT_ChangeCellPower_r"), cases + 2 * cases - 1);
    const auto& band1 = test->RxResults().at(0);  // sorted first
    EXPECT_TRUE(band1[0].rssi[0].has_value());
    EXPECT_FALSE(band1[1].rssi[0].has_value());
    EXPECT_FALSE(band1[1].berPct[0].has_value());
}

// A diversity port the instrument does not define stops the both-path test with 3000 before
// the phone's session starts.
TEST_F(LteNsftClassArvoBenchTest, AnUndefinedDiversityPortFails3000) {
    quorsim::ports::SetPort(SimRat::kLte, kBands[0].index, 1, 2, 0);
    auto test = Parsed();
    try {
        test->StartRxTest();
        ADD_FAILURE() << "the Rx test passed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
    }
    EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_r"), 0u);
}

// An FDD band whose duplex distance the traditional test does not know is refused with 1002
// before the tester is told a sync downlink at 0.
TEST_F(LteNsftClassArvoBenchTest, AnFddBandWithoutADuplexDistanceIsRefusedWith1002) {
    PutU16(2u * 14, 15);
    for (int direction = 0; direction < 2; ++direction) {
        quorsim::ports::SetBandCarkit(SimRat::kLte, 14, direction, 1);
        quorsim::ports::SetPort(SimRat::kLte, 14, 1, direction,
                                direction == 0 ? kTxPort : kMainPort);
    }
    quorsim::LteNsftInstrumentSettings settings;
    settings.listMode = 0;
    quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
    UseCfg(
        "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
        "[LTE NSFT Test Case_1]\nBAND Indicator=BAND15\nUplink Frequency(100Khz)=19100\n"
        "Downlink Frequency(100Khz)=21100\nUplink Power (dBm)=10\n");
    try {
        Parsed()->StartTxTest(0);
        ADD_FAILURE() << "band 15 ran";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 1002) << e.GetStatusText();
        EXPECT_NE(std::string(e.GetStatusText()).find("BAND Indicator"), std::string::npos);
    }
    EXPECT_EQ(Sent("VANTIX_LTE_NSFT_ConfigTxMeasure_r"), 0u);
    EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), 0u);
}

// What the configuration cannot be: a value outside its row fails 1002 naming the key, and a
// band whose Tx port the instrument does not define fails 3000 while the groups are built.
TEST_F(LteNsftClassArvoBenchTest, AValueOutsideItsRowFails1002AndAnUndefinedTxPort3000) {
    UseCfg(Cfg("BER Test Blocks=0\n"));
    try {
        Parsed();
        ADD_FAILURE() << "parsed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 1002);
        EXPECT_NE(std::string(e.GetStatusText()).find("BER Test Blocks"), std::string::npos);
    }
    UseCfg(Cfg());
    quorsim::ports::SetPort(SimRat::kLte, kBands[2].index, 1, 0, 0);
    try {
        Parsed();
        ADD_FAILURE() << "parsed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
    }
}

// Each path alone: the main path's held loss 6 dB off fails its own check while the diversity
// path passes, and the answer is failed.
TEST_F(LteNsftClassArvoBenchTest, OnePathFailingAloneFailsTheCheckOfSinglePaths) {
    LtePathLossBlock block{};
    for (int i = 0; i < kBand3Cases; ++i) {
        block.mainFrequency[i] = block.diversityFrequency[i] =
            static_cast<uint16_t>(kBands[1].dl + kBand3UlStep * (i - 7));
        for (auto& mode : block.mainLoss[kTemperatureIndex][i]) {
            mode = 6 * 32;
        }
    }
    quorsim::lte_rx::SetStoredPathLoss(Id(), 3, block);
    UseCfg(
        Cfg("Both RX Path Enabled=0\nSingle RX Main Path Enabled=1\n"
            "Single RX DIV Path Enabled=1\n"));
    auto test = Parsed();
    test->StartRxTest();
    g_rows.clear();
    test->ICommonInterface::Reports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
    test->ICommonInterface::Reports().SetUtReportCallback(&KeepRow);
    EXPECT_TRUE(test->StartRxCheck());
    const auto failedRssi = [](const char* item) {
        return std::count_if(g_rows.begin(), g_rows.end(), [item](const std::string& row) {
            return row.rfind(std::string(item) + " ", 0) == 0 &&
                   row.find("FAIL") != std::string::npos;
        });
    };
    EXPECT_EQ(failedRssi("PRxRSSI"), 2 * kBand3Cases);
    EXPECT_EQ(failedRssi("DRxRSSI"), 0);
}

// A later generation's list mode is its own class: this one groups nothing and sends nothing.
TEST_F(LteNsftClassArvoBenchTest, ANewerGenerationHasNoPortGroupsAndSendsNoArrangement) {
    SetGeneration(4);
    // The fourth generation's band table: one band per four bytes.
    PutU16(0, 1);
    PutU16(4, 3);
    PutU16(8, 40);
    auto test = Parsed();
    EXPECT_TRUE(test->PortGroups().empty());
    test->StartTxTest(0);
    EXPECT_TRUE(test->TxResults(0).empty());
    EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsftWithSignalPath_r"), 0u);
}

// Each phone and instrument call of a passing run, failed on its own, ends the run failed.
TEST_F(LteNsftClassArvoBenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    for (const uint8_t listMode : {1, 0}) {
        SCOPED_TRACE(listMode);
        const auto prepare = [this, listMode] {
            TearDown();
            SetUp();
            quorsim::LteNsftInstrumentSettings settings;
            settings.listMode = listMode;
            quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
        };
        prepare();
        ASSERT_EQ(RunTestAndCheck(), 0);
        // The stops after a measured case and at a scope's end are only logged: the figures
        // are taken by then.
        const std::vector<testing_support::JournalCall> calls =
            testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
        ASSERT_FALSE(calls.empty());
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = prepare;
        // The steps whose failure the run names by their own code.
        const std::map<std::string, int32_t> codes = {
            {"VANTIX_LTE_NSFT_PreSetting_r", 5009},
            {"VANTIX_LTE_NSFT_TxFreqStepPreSetting_r", 5009},
            {"VANTIX_LTE_NSFT_InitiateBER_r", 5009},
            {"QUOR_ERf_Start_TxNsftWithSignalPath_r", 4001},
            {"QUOR_ERf_StartTraditionalTxNSFT_r", 4001},
            {"QUOR_ERf_GetAfcSetting_r", 4001},
            {"QUOR_ERf_StartMixRx_r", 4001},
            {"QUOR_ERf_ResetCounter_r", 4001},
            {"QUOR_ERf_GetMixRxReport_r", 4001},
        };
        sweep.expectFailed =
            testing_support::ExpectCodes(codes, [this] { return RunTestAndCheck(); });
        testing_support::ExpectEachCallFails(calls, sweep);
    }
}

// A phone of eleven FDD bands (1 to 11, band number = index + 1) and the downlink-only band 29:
// one case a band fills the ten parts of an arrangement, the eleventh band's case opens the
// next, and the downlink-only case is passed over in both modes.
class LteNsftClassElevenBandsTest : public lte_testing::LtePhoneTest {
  protected:
    struct Row {
        uint16_t band;
        uint32_t ulLowKhz, ulHighKhz;
        uint16_t ul;
        double gainErrorDb;
    };
    static constexpr Row kRows[] = {
        {1, 1920000, 1980000, 19500, 0.5},  {2, 1850000, 1910000, 18800, -0.4},
        {3, 1710000, 1785000, 17475, 1.1},  {4, 1710000, 1755000, 17325, -1.2},
        {5, 824000, 849000, 8365, 0.3},     {6, 830000, 840000, 8350, -0.8},
        {7, 2500000, 2570000, 25350, 0.9},  {8, 880000, 915000, 8975, -0.2},
        {9, 1749900, 1784900, 17674, 0.6},  {10, 1710000, 1770000, 17400, -0.6},
        {11, 1427900, 1447900, 14379, 1.4},
    };
    static constexpr uint16_t kRxOnlyBand = 29;
    static constexpr double kCableDb = 2.0;

    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(3);
        SetItem(kLteItemTxNsftSignalPath, 1);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        truth.mmrf.tx.clear();
        std::string cfg =
            "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
            "RX Measurement Bandwidth(MHz)=10\n";
        int number = 1;
        for (const Row& r : kRows) {
            PutU16(2u * (r.band - 1u), r.band);
            truth.mmrf.tx[{0, 100 + r.band}] = FlatTxRoute(r);
            cfg += "[LTE NSFT Test Case_" + std::to_string(number++) + "]\nBAND Indicator=BAND" +
                   std::to_string(r.band) + "\nUplink Frequency(100Khz)=" + std::to_string(r.ul) +
                   "\nUplink Power (dBm)=15\nRB Length=12\n";
        }
        PutU16(2u * (kRxOnlyBand - 1u), kRxOnlyBand);
        cfg += "[LTE NSFT Test Case_" + std::to_string(number) +
               "]\nBAND Indicator=BAND29\nUplink Frequency(100Khz)=7225\n"
               "Downlink Frequency(100Khz)=7225\nUplink Power (dBm)=15\nRB Length=12\n";
        quorsim::truth::Set(Id(), truth);
        for (int index = 0; index < kRxOnlyBand; ++index) {
            for (int direction = 0; direction < 2; ++direction) {
                quorsim::ports::SetBandCarkit(SimRat::kLte, index, direction, 1);
                quorsim::ports::SetPort(SimRat::kLte, index, 1, direction, direction == 0 ? 3 : 2);
                quorsim::ports::SetBandLoss(SimRat::kLte, index, direction,
                                            quorsim::ports::kEveryCarkit, {{8000, kCableDb}});
            }
        }
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{8000, kCableDb}});
        quorsim::rf::SetTrueLoss(Id(), 2, 1, {{8000, kCableDb}});
        UseCfg(cfg);
    }
};

TEST_F(LteNsftClassElevenBandsTest,
       TheEleventhBandOpensASecondArrangementAndTheRxOnlyBandIsPassedOver) {
    for (const uint8_t listMode : {1, 0}) {
        SCOPED_TRACE(listMode);
        quorsim::journal::Clear();
        quorsim::LteNsftInstrumentSettings settings;
        settings.listMode = listMode;
        quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
        ArvoNsftTest test(handle_, id_);
        test.ParseNsftConfig();
        test.StartTxTest(0);
        EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsftWithSignalPath_r"), listMode ? 2u : 0u);
        EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), listMode ? 0u : 11u);
        const auto& results = test.TxResults(0);
        ASSERT_EQ(results.size(), std::size(kRows));
        ASSERT_EQ(test.ExecutedTestCases().size(), std::size(kRows));
        for (size_t i = 0; i < results.size(); ++i) {
            const Row& r = kRows[i];
            EXPECT_EQ(test.ExecutedTestCases()[i].bandNumber, r.band);
            EXPECT_NEAR(results[i].powerDbm[0], 15.0 + r.gainErrorDb, 1.0 / 64) << r.band;
        }
        const bool logged = std::any_of(
            mmrf_testing::g_lines.begin(), mmrf_testing::g_lines.end(), [](const std::string& l) {
                return l.find("Bypass test case 12 due to Band 29 is Rx only!") !=
                       std::string::npos;
            });
        EXPECT_TRUE(logged);
        mmrf_testing::g_lines.clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
