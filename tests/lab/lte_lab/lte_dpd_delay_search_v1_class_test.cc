// The LTE DPD path-delay search V1 run on the bench: the phone's check result holds TR values
// per slot, pass, sub-band and bandwidth, its ACLR has its minimum at t* (TR + 1 unless a test
// sets another), and the tester measures the phone's Tx sequence through the link. Every
// expected figure comes from that truth, the link set here or the CFG text, never from what the
// item computed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "items/base/lte/lte_test_support.h"
#include "lab/lte_lab/dpd_delay_test_support.h"
#include "lab/lte_lab/lte_dpd_delay_search_v1_class.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "quorsim/control.h"
#include "quorsim/lte_v1_delay.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_nsft_bench::Link;
namespace v1 = quorsim::lte_v1_delay;

struct BandRow {
    uint8_t index;
    uint16_t band;
    bool fdd;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    double gainErrorDb;
};
constexpr BandRow kBands[] = {
    {0, 1, true, 1920000, 1980000, 2110000, 2170000, 0.6},
    {27, 28, true, 703000, 748000, 758000, 803000, -0.8},
    {39, 40, false, 2300000, 2400000, 2300000, 2400000, 0.3},
};
constexpr int kSlotBand1 = 0, kSlotBand28 = 1, kSlotBand40 = 22;  // band 40 in filter mode
constexpr int k20Mhz = 5;
// The sub-band frequencies of 20 MHz channels (100 kHz) per slot and pass.
const std::map<std::pair<int, int>, std::vector<uint16_t>> kFrequencies = {
    {{kSlotBand1, 0}, {19300, 19400, 19500, 19600, 19700}},
    {{kSlotBand28, 0}, {7130, 7150, 7170, 7190, 7210}},
    {{kSlotBand28, 1}, {7290, 7310, 7330, 7350, 7370}},
    {{kSlotBand40, 0}, {23200, 23400, 23500, 23600, 23800}},
};

// The phone's TR value of a point: distinct per slot, pass, sub-band and bandwidth.
uint16_t PhoneTr(int slot, int pass, int u, int b) {
    return static_cast<uint16_t>(30 + slot % 10 + 4 * pass + 2 * u + b);
}

// The start request's delay field as the journal shows it: the delay in the high byte.
std::string DelayCode(int delay) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(delay * 256) & 0xFFFFu);
    return text;
}

class LteDpdDelaySearchV1Test : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(3);
        for (const BandRow& b : kBands) {
            PutU16(2u * b.index, b.band);
        }
        SetItem(19, 1);  // the signal-path Tx request
        lte_nsft_bench::SetFlatTruth(Id(), kBands);
        lte_nsft_bench::SetLink(Id(), Link{}, kBands);
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
        dpd_delay_testing::ConnectInstrument(Id());
        const std::pair<int, uint16_t> slots[] = {
            {kSlotBand1, 1}, {kSlotBand28, 28}, {kSlotBand40, 40}};
        for (const auto& [slot, band] : slots) {
            v1::SetDpdSlot(Id(), slot, true, band);
            for (int pass = 0; pass < 2; ++pass) {
                const auto found = kFrequencies.find({slot, pass});
                for (int u = 0; u < 5; ++u) {
                    for (int b = 0; b < 6; ++b) {
                        const uint16_t f = found != kFrequencies.end() && b == k20Mhz
                                               ? found->second[static_cast<size_t>(u)]
                                               : 0;
                        v1::SetDpdPoint(Id(), slot, pass, u, b, PhoneTr(slot, pass, u, b), f);
                    }
                }
            }
        }
        UseIni("");
        quorsim::journal::Clear();
    }

    void UseIni(const std::string& text) { mmrf_testing::UseIniText(handle_, folder_, text); }

    // The CFG: 3 repetitions, the phone's TR values, bands 1 and 28 normal and 40 in filter
    // mode; `extra` adds keys to the sweep section.
    void UseSweepCfg(const std::string& extra = "") {
        UseCfg(
            "[LTE DPD ACLR Sweep Settings]\nLTE_DPD_Test_Time=3\nLTE_DPD_Read_TrVal_From_INI=0\n"
            "LTE_DPD_Write_Results_To_INI=1\nLTE_DPD_Band=1,28\n"
            "LTE_DPD_FILTER_MODE_BAND=40\n" +
            extra);
    }

    int32_t Run(CLteDpdDelaySearchV1Class& item) {
        return item.Run() == 0 ? 0 : item.ErrorStatus().GetCode();
    }

    std::string IniValue(const std::string& section, const std::string& key) {
        return handle_->GetIni()->ReadString(section.c_str(), key.c_str(), "");
    }

    std::string ReportText() {
        handle_->FlushReports(false);
        return testing_support::ReadFile(folder_.File("run.csv"));
    }

    // Every swept point's average and each repetition's optimum are the point's t*.
    void ExpectOptimaAtTruth(const CLteDpdDelaySearchV1Class& item) {
        for (const auto& [slotPass, frequencies] : kFrequencies) {
            const auto [slot, pass] = slotPass;
            for (int u = 0; u < 5; ++u) {
                const int truth = v1::DpdTrueDelay(Id(), slot, pass, u, k20Mhz);
                EXPECT_EQ(item.AverageOptimalDelay(slot, u, k20Mhz, pass), truth)
                    << "slot " << slot << " pass " << pass << " sub-band " << u;
                for (int t = 0; t < 3; ++t) {
                    EXPECT_EQ(item.OptimalDelay(slot, u, k20Mhz, pass, t), truth);
                }
            }
        }
    }
};

// Noise of 0.05 dB on every reading: each point's optimum and average are t*, band 28 is swept
// in both passes, only 20 MHz is swept (the default ranges), seven delays per point each started
// with the delay in the high byte, and the write-back puts the third sub-band's values into
// every key of the slot's section.
TEST_F(LteDpdDelaySearchV1Test, FindsTheTrueOptimumOfEveryPointAndWritesItBack) {
    lte_nsft_bench::SetPowerNoise(0.05);
    UseSweepCfg();
    CLteDpdDelaySearchV1Class item(handle_, id_);
    ASSERT_EQ(Run(item), 0);
    ExpectOptimaAtTruth(item);
    EXPECT_FALSE(item.AnyWarning());
    // 4 (slot, pass) x 5 sub-bands x 7 delays, each measured 3 times.
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPathDelaySearch_r"), 4u * 5 * 7);
    EXPECT_EQ(Sent("VANTIX_LTE_NSFT_TxMeasure_FetchResult_r"), 4u * 5 * 7 * 3);
    const std::vector<std::string> starts =
        dpd_delay_testing::FieldsOn(Id(), "QUOR_MMRf_StartDpdPathDelaySearch_r");
    ASSERT_FALSE(starts.empty());
    const int firstDelay = PhoneTr(kSlotBand1, 0, 0, k20Mhz) - 3;
    EXPECT_NE(starts[0].find("band=1 freq=19300 bw=5 delay=" + DelayCode(firstDelay) + " path=0"),
              std::string::npos)
        << starts[0];
    // Band 40 in a filter slot is measured on signal path 2.
    EXPECT_NE(starts.back().find("band=40 freq=23800 bw=5"), std::string::npos);
    EXPECT_NE(starts.back().find("path=2"), std::string::npos) << starts.back();

    const struct {
        const char* section;
        int slot;
        int passes;
    } written[] = {{"LTE BAND1 DPD PA", kSlotBand1, 1},
                   {"LTE BAND28 DPD PA", kSlotBand28, 2},
                   {"LTE BAND40 DPD PA FILTER MODE", kSlotBand40, 1}};
    for (const auto& w : written) {
        for (int pass = 0; pass < w.passes; ++pass) {
            std::string expected;
            for (int b = 0; b < 6; ++b) {
                const int value = b == k20Mhz ? v1::DpdTrueDelay(Id(), w.slot, pass, 2, b)
                                              : PhoneTr(w.slot, pass, 2, b);
                expected += (b == 0 ? "" : ",") + std::to_string(value);
            }
            for (int u = 0; u < 5; ++u) {
                const std::string key =
                    "Tr Val path " + std::to_string(pass) + " subband " + std::to_string(u);
                EXPECT_EQ(IniValue(w.section, key), expected) << w.section << " " << key;
            }
        }
    }
    EXPECT_EQ(IniValue("LTE BAND1 DPD PA", "Tr Val path 1 subband 0"), "");
    const std::string report = ReportText();
    EXPECT_EQ(report.find("[WARNING REPORT]"), std::string::npos);
    EXPECT_NE(report.find("[SUMMARY REPORT]"), std::string::npos);
    EXPECT_NE(report.find("Band28B"), std::string::npos);
    EXPECT_NE(report.find("Band40_Filter"), std::string::npos);
    EXPECT_NE(report.find("[RAW DATA]"), std::string::npos);
    // The summary rows of 20 MHz: band 1 and band 28's first pass "BW = 20.0, ...", its second
    // pass "BW20.0, ..." under "Band28B", each with the optimum of the five sub-bands.
    const auto optima = [&](int slot, int pass) {
        std::string text;
        for (int u = 0; u < 5; ++u) {
            text += ", " + std::to_string(v1::DpdTrueDelay(Id(), slot, pass, u, k20Mhz));
        }
        return text;
    };
    EXPECT_NE(report.find("Band1\n,Subband 1,Subband 2,Subband 3,Subband 4,Subband 5\nBW = 20.0" +
                          optima(kSlotBand1, 0) + "\n--------------------------\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Band28B\n,Subband 1,Subband 2,Subband 3,Subband 4,Subband 5\nBW20.0" +
                          optima(kSlotBand28, 1) + "\n--------------------------\n"),
              std::string::npos);
    // The raw block of band 1 at 20 MHz: its title, the sub-band heading and the seven delays
    // around each sub-band's TR value.
    std::string tr = "TR Value";
    for (int u = 0; u < 5; ++u) {
        const int centre = PhoneTr(kSlotBand1, 0, u, k20Mhz);
        for (int d = -3; d <= 3; ++d) {
            tr += ", " + std::to_string(centre + d);
        }
        if (u < 4) {
            tr += ", ";
        }
    }
    EXPECT_NE(report.find("========================================================\nBand1, BW = "
                          "20.0, ACLR\n,,,, Subband 1,,,,,,,, Subband 2,,,,,,,, Subband 3,,,,,,,, "
                          "Subband 4,,,,,,,, Subband 5,,,\n" +
                          tr + "\nTest\n1, "),
              std::string::npos)
        << tr;
    EXPECT_NE(report.find("Band1, BW = 20.0, TxPwr\n"), std::string::npos);
}

// A lossy cable: compensated in full the last step reads the power the phone sent (20 dBm, below
// its full-allocation limit, plus its PA's gain error); compensated for 1.5 dB less than it
// loses, 1.5 dB low. The ACLR is a ratio, so the optima stay at t* either way.
// Without the second band-28 pass, band 28 is "Band28A" in every part and nothing of "Band28B"
// is reported.
TEST_F(LteDpdDelaySearchV1Test, WithoutTheSecondBand28PassNothingOfBand28BIsReported) {
    UseSweepCfg("LTE_DPD_Test_Time=1\nLTE_DPD_Enable_Band28B=0\n");
    CLteDpdDelaySearchV1Class item(handle_, id_);
    ASSERT_EQ(Run(item), 0);
    const std::string report = ReportText();
    EXPECT_NE(report.find("Band28A\n,Subband 1"), std::string::npos) << report;
    EXPECT_NE(report.find("Band28A, BW = 20.0, ACLR"), std::string::npos) << report;
    EXPECT_EQ(report.find("Band28B"), std::string::npos) << report;
}

TEST_F(LteDpdDelaySearchV1Test, ALossyCompensatedCableLeavesTheOptimaAtTheTruth) {
    const Link links[] = {{{6.0, 6.0}, {2.5, 2.5}, {1.5, 1.5}},
                          {{4.5, 3.0}, {2.5, 2.5}, {1.5, 1.5}}};
    UseSweepCfg("LTE_DPD_Test_Time=1\nLTE_DPD_Tx_Power=20.0\n");
    for (const Link& link : links) {
        SCOPED_TRACE(link.tx.trueDb);
        lte_nsft_bench::SetLink(Id(), link, kBands);
        CLteDpdDelaySearchV1Class item(handle_, id_);
        ASSERT_EQ(Run(item), 0);
        for (const BandRow& b : {kBands[0], kBands[1]}) {
            const int slot = b.band == 1 ? kSlotBand1 : kSlotBand28;
            const double expected = 20.0 + b.gainErrorDb - (link.tx.trueDb - link.tx.compensatedDb);
            for (int u = 0; u < 5; ++u) {
                EXPECT_EQ(item.AverageOptimalDelay(slot, u, k20Mhz, 0),
                          v1::DpdTrueDelay(Id(), slot, 0, u, k20Mhz));
                for (int j = 0; j < 7; ++j) {
                    EXPECT_NEAR(item.TxPower(slot, u, k20Mhz, 0, 0, j), expected, 1.0 / 64)
                        << "band " << b.band << " sub-band " << u << " slot " << j;
                }
            }
        }
    }
}

// The bench makes three points suspicious: t* on the window's edge (TR + 3), t* = 59 with TR 57
// (whose window skips delay 60), and t* far outside the window, where the best ACLR in it is
// -42 + 0.8 * 16 = -29.2 dBc, above the criterion. Each marks its band in the warning report.
TEST_F(LteDpdDelaySearchV1Test, TheBenchsSuspiciousOptimaAreWarned) {
    UseSweepCfg("LTE_DPD_Test_Time=1\n");
    v1::SetDpdTrueDelay(Id(), kSlotBand1, 0, 1, k20Mhz, PhoneTr(kSlotBand1, 0, 1, k20Mhz) + 3);
    v1::SetDpdPoint(Id(), kSlotBand28, 1, 4, k20Mhz, 57, 7370);
    v1::SetDpdTrueDelay(Id(), kSlotBand28, 1, 4, k20Mhz, 59);
    v1::SetDpdTrueDelay(Id(), kSlotBand40, 0, 0, k20Mhz, PhoneTr(kSlotBand40, 0, 0, k20Mhz) + 7);
    CLteDpdDelaySearchV1Class item(handle_, id_);
    ASSERT_EQ(Run(item), 0);
    EXPECT_TRUE(item.AnyWarning());
    EXPECT_EQ(item.AverageOptimalDelay(kSlotBand28, 4, k20Mhz, 1), 59);
    const lte_v1_lab::DpdWarnings w1 = item.SlotWarnings(kSlotBand1);
    EXPECT_TRUE(w1.boundary);
    EXPECT_FALSE(w1.delay59);
    EXPECT_FALSE(w1.aclr);
    EXPECT_TRUE(item.SlotWarnings(kSlotBand28).delay59);
    EXPECT_FALSE(item.SlotWarnings(kSlotBand28).boundary);
    EXPECT_TRUE(item.SlotWarnings(kSlotBand40).aclr);
    EXPECT_TRUE(item.SlotWarnings(kSlotBand40).boundary);
    const std::string report = ReportText();
    EXPECT_NE(report.find("[WARNING REPORT]"), std::string::npos);
    EXPECT_NE(report.find("Band1 : -Delay Check Fail"), std::string::npos);
    EXPECT_NE(report.find("Band28A : -Delay59 Check Fail"), std::string::npos);
    EXPECT_NE(report.find("Band28B : -Delay59 Check Fail"), std::string::npos);
    EXPECT_NE(report.find("Band40_Filter : -Delay Check Fail-ACLR Check Fail"), std::string::npos);
}

// Read from the INI file (the default), a file without the sections gives every swept point
// the TR values 41, 42, 44, 49, 55, 55: the 20 MHz windows centre on 55 whatever the phone
// reported, and the optimum is the truth's best delay inside 52..58.
TEST_F(LteDpdDelaySearchV1Test, TheIniFilesTrValuesReplaceThePhones) {
    UseCfg("[LTE DPD ACLR Sweep Settings]\nLTE_DPD_Band=1\nLTE_DPD_Band_End_Index=1\n");
    CLteDpdDelaySearchV1Class item(handle_, id_);
    ASSERT_EQ(Run(item), 0);
    const std::vector<std::string> starts =
        dpd_delay_testing::FieldsOn(Id(), "QUOR_MMRf_StartDpdPathDelaySearch_r");
    ASSERT_EQ(starts.size(), 5u * 7);
    EXPECT_NE(starts[0].find("delay=" + DelayCode(52)), std::string::npos) << starts[0];
    for (int u = 0; u < 5; ++u) {
        const int truth = v1::DpdTrueDelay(Id(), kSlotBand1, 0, u, k20Mhz);
        const int best = std::clamp(truth, 52, 58);
        EXPECT_EQ(item.AverageOptimalDelay(kSlotBand1, u, k20Mhz, 0), best) << u;
    }
    EXPECT_EQ(item.CheckResult().trValue[kSlotBand1][0][0][0], 41);
    // Nothing is written back unless asked.
    EXPECT_EQ(IniValue("LTE BAND1 DPD PA", "Tr Val path 0 subband 0"), "");
}

// A key's TR values are its number tokens in order: an empty entry or a word only separates
// them, and the bandwidths past the last token keep the phone's values.
TEST_F(LteDpdDelaySearchV1Test, AnIniKeysNumberTokensReplaceThePhonesTrValuesInOrder) {
    UseCfg("[LTE DPD ACLR Sweep Settings]\nLTE_DPD_Band=1\nLTE_DPD_Band_End_Index=1\n");
    UseIni("[LTE BAND1 DPD PA]\nTr Val path 0 subband 1 = 50,,53 x\n");
    CLteDpdDelaySearchV1Class item(handle_, id_);
    ASSERT_EQ(Run(item), 0);
    const auto& tr = item.CheckResult().trValue[kSlotBand1][0][1];
    EXPECT_EQ(tr[0], 50);
    EXPECT_EQ(tr[1], 53);
    for (int b = 2; b < 6; ++b) {
        EXPECT_EQ(tr[b], PhoneTr(kSlotBand1, 0, 1, b)) << b;
    }
    // A sub-band without its key takes the default list.
    const uint16_t defaults[6] = {41, 42, 44, 49, 55, 55};
    for (int b = 0; b < 6; ++b) {
        EXPECT_EQ(item.CheckResult().trValue[kSlotBand1][0][0][b], defaults[b]) << b;
    }
}

// A phone that starts its Tx sequence only on the third try: two retry lines and a stop after
// each failed try, and the sweep measures normally.
TEST_F(LteDpdDelaySearchV1Test, ATxStartThatFailsTwiceIsRetried) {
    UseSweepCfg("LTE_DPD_Test_Time=1\nLTE_DPD_Band_End_Index=1\n");
    size_t cleanStops = 0;
    {
        CLteDpdDelaySearchV1Class clean(handle_, id_);
        ASSERT_EQ(Run(clean), 0);
        cleanStops = Sent("QUOR_ERf_StopTestMode_r");
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
    }
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_Start_TxNsftWithSignalPath_r";
    spec.times = 2;
    quorsim::failures::Inject(spec);
    CLteDpdDelaySearchV1Class item(handle_, id_);
    ASSERT_EQ(Run(item), 0);
    EXPECT_EQ(dpd_delay_testing::LinesWith("Retry <QUOR_ERf_Start_TxNsftWithSignalPath_r>").size(),
              2u);
    // One stop more per failed try than the clean run sent.
    EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), cleanStops + 2);
    EXPECT_EQ(item.AverageOptimalDelay(kSlotBand1, 0, k20Mhz, 0),
              v1::DpdTrueDelay(Id(), kSlotBand1, 0, 0, k20Mhz));
}

// A fetch the tester answers with -1 is logged as a failed measurement and ends the run with
// the instrument's error, the test mode stopped and no TR value written back: its zeroed
// record is no reading.
TEST_F(LteDpdDelaySearchV1Test, AFetchAnsweredMinusOneIsLoggedAndEndsTheRun) {
    UseSweepCfg("LTE_DPD_Test_Time=1\nLTE_DPD_Band_End_Index=1\nLTE_DPD_Write_Results_To_INI=1\n");
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_NSFT_TxMeasure_FetchResult_r";
    spec.nthCall = 2;
    spec.result = -1;
    quorsim::failures::Inject(spec);
    CLteDpdDelaySearchV1Class item(handle_, id_);
    EXPECT_NE(Run(item), 0);
    EXPECT_EQ(quorsim::failures::Pending(), 0u) << "the failure was met";
    EXPECT_EQ(dpd_delay_testing::LinesWith("[MEASUREMENT FAIL!!!!!]").size(), 1u);
    EXPECT_EQ(Sent("VANTIX_LTE_NSFT_TxMeasure_FetchResult_r"), 2u) << "nothing measured after it";
    EXPECT_EQ(IniValue("LTE BAND1 DPD PA", "Tr Val path 0 subband 0"), "");
}

// A slot in the swept range whose DPD calibration was not done stops the whole item with 4005,
// though band 1 before it is calibrated, and the tool usage is set back to 4.
TEST_F(LteDpdDelaySearchV1Test, AnUncalibratedSlotStopsTheSearch) {
    UseSweepCfg();
    v1::SetDpdSlot(Id(), kSlotBand28, false, 28);
    CLteDpdDelaySearchV1Class item(handle_, id_);
    EXPECT_EQ(Run(item), 4005);
    EXPECT_EQ(
        dpd_delay_testing::LinesWith("Please Execute Band 28 DPD Cal before DPD Delay Searching.")
            .size(),
        1u);
    const std::vector<std::string> usage =
        dpd_delay_testing::FieldsOn(Id(), "QUOR_MMRf_SetToolUsage_r");
    ASSERT_EQ(usage.size(), 2u);
    EXPECT_NE(usage[1].find("mode=4"), std::string::npos) << usage[1];
}

// Settings the arrays cannot hold are refused with 1002 naming the key.
TEST_F(LteDpdDelaySearchV1Test, SettingsOutsideTheArraysAreRefused) {
    const std::pair<const char*, const char*> rows[] = {
        {"LTE_DPD_Test_Time=0", "Keyword:LTE_DPD_Test_Time, value:0"},
        {"LTE_DPD_Test_Time=21", "Keyword:LTE_DPD_Test_Time, value:21"},
        {"LTE_DPD_Delay_Range_by_Bandwidth=-1,-1,-1,-1,-1,4",
         "Keyword:LTE_DPD_Delay_Range_by_Bandwidth"},
        {"LTE_DPD_TX_Step=0", "Keyword:LTE_DPD_TX_Step, value:0"},
        {"LTE_DPD_Band_Start_Index=0", "Keyword:LTE_DPD_Band_Start_Index, value:0"},
    };
    for (const auto& [key, detail] : rows) {
        SCOPED_TRACE(key);
        UseCfg(std::string("[LTE DPD ACLR Sweep Settings]\n") + key + "\n");
        quorsim::journal::Clear();
        CLteDpdDelaySearchV1Class item(handle_, id_);
        EXPECT_EQ(Run(item), 1002);
        EXPECT_NE(std::string(item.ErrorStatus().GetDetail()).find(detail), std::string::npos)
            << item.ErrorStatus().GetDetail();
        EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPathDelaySearch_r"), 0u);
    }
}

TEST_F(LteDpdDelaySearchV1Test, TheStepPowerIsTakenToTheEdgeOfItsWord) {
    dpd_delay_testing::ExpectStepPowerTakenToTheEdgeOfItsWord(
        "LTE_DPD_Tx_Power", [this](const std::string& power) {
            UseSweepCfg(std::string("LTE_DPD_Test_Time=1\nLTE_DPD_Band_End_Index=1\n"
                                    "LTE_DPD_SubBand_End_Index=1\nLTE_DPD_Tx_Power=") +
                        power + "\n");
            quorsim::journal::Clear();
            CLteDpdDelaySearchV1Class item(handle_, id_);
            dpd_delay_testing::StepPowerRun r;
            r.code = Run(item);
            r.detail = item.ErrorStatus().GetDetail();
            r.starts = Sent("QUOR_MMRf_StartDpdPathDelaySearch_r");
            return r;
        });
}

// Every phone and instrument call of a run failed on its own ends it with a failure: the check
// result with 1002, the tool usage with 4001, a start of the search with 4005, the tester's
// preset with 5001; never a pass.
TEST_F(LteDpdDelaySearchV1Test, EachCallOfARunFailedOnItsOwnFailsTheRun) {
    UseSweepCfg("LTE_DPD_Test_Time=1\nLTE_DPD_Band_End_Index=1\nLTE_DPD_SubBand_End_Index=1\n");
    {
        CLteDpdDelaySearchV1Class good(handle_, id_);
        ASSERT_EQ(Run(good), 0);
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.times = 0;
    sweep.reset = [&] { quorsim::journal::Clear(); };
    sweep.expectFailed =
        testing_support::ExpectCodes({{"QUOR_MMRf_GetDpdPathDelayCheckResult_r", 1002},
                                      {"QUOR_MMRf_StartDpdPathDelaySearch_r", 4005},
                                      {"VANTIX_LTE_NSFT_PreSetting_r", 5001}},
                                     [&] {
                                         CLteDpdDelaySearchV1Class item(handle_, id_);
                                         return Run(item);
                                     });
    // The driver's barrier, sync mark and unlock and the stop of the test mode after each
    // measurement are cleanup whose failure is only logged.
    testing_support::ExpectEachCallFails(
        testing_support::DistinctJournalCalls(
            Id(), {"VANTIX_Common_WaitOtherDuts_r", "VANTIX_Common_MarkSyncPhase_r",
                   "VANTIX_Instrument_UNLOCK_r", "QUOR_ERf_StopTestMode_r"}),
        sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
