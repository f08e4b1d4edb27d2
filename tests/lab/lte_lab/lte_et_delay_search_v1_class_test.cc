// The LTE ET delay search V1 run on the bench: the phone's ET check result names two band slots
// with two sub-bands each, its ACLR has its minimum at delta* per (band, sub-band, RB index),
// and the tester measures its Tx sequence through the link. Every expected figure comes from
// that truth, the link set here or the CFG text, never from what the item computed.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "items/base/lte/lte_test_support.h"
#include "lab/lte_lab/dpd_delay_test_support.h"
#include "lab/lte_lab/lte_et_delay_search_v1_class.h"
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
    {2, 3, true, 1710000, 1785000, 1805000, 1880000, -0.9},
};
// Sub-bands in the middle of their bands: every channel bandwidth fits there unmoved.
constexpr uint16_t kSubBands[2][2] = {{19400, 19600}, {17300, 17600}};
// The RB indexes swept (from RB index 3, 1-based: 5 MHz and wider, which both bands allow) and
// those the phone transmits 1 dB lower at 23 dBm (the full allocations and the wide partial
// ones).
constexpr int kFirstRb = 2;
constexpr bool kMpr[16] = {true,  true,  true, true,  true,  true, true,  true,
                           false, false, true, false, false, true, false, false};

class LteEtDelaySearchV1Test : public lte_testing::LtePhoneTest {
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
        for (int slot = 0; slot < 2; ++slot) {
            v1::SetEtSlot(Id(), slot, true, kBands[slot].band,
                          {kSubBands[slot][0], kSubBands[slot][1], 0, 0, 0, 0, 0, 0});
        }
        quorsim::journal::Clear();
    }

    // Both slots, RB indexes 3..16; `extra` adds keys to the sweep section, `gc` to the GC one.
    void UseSweepCfg(const std::string& extra, const std::string& gc = "") {
        UseCfg(
            "[LTE ET ACLR Sweep Settings]\nLTE_ET_Band_End_Index=2\n"
            "LTE_ET_Bandwidth_Start_Index=3\n" +
            extra + "[LTE GC Value Settings]\n" + gc);
    }

    int32_t Run(CLteEtDelaySearchV1Class& item) {
        return item.Run() == 0 ? 0 : item.ErrorStatus().GetCode();
    }

    int Truth(int b, int s, int r) const {
        return v1::EtTrueDelay(Id(), kBands[b].band, kSubBands[b][s], r);
    }

    void ExpectOptimaAtTruth(const CLteEtDelaySearchV1Class& item) {
        ASSERT_EQ(item.BandCount(), 2);
        for (int b = 0; b < 2; ++b) {
            for (int s = 0; s < 2; ++s) {
                for (int r = kFirstRb; r < 16; ++r) {
                    EXPECT_EQ(item.OptimalDelay(b, s, r), Truth(b, s, r))
                        << "band " << kBands[b].band << " sub-band " << s << " RB index " << r;
                    EXPECT_NEAR(item.BestAclr(b, s, r), -48.0, 0.25);
                }
            }
        }
    }
};

// A full sweep of -5..5 through noise of 0.05 dB: every configuration's optimum is delta*, the
// GC values are initial + (gcIndex - 1) x delta, and the MPR RB indexes transmit at 22 dBm.
TEST_F(LteEtDelaySearchV1Test, AFullSweepFindsEachConfigurationsTrueDelay) {
    lte_nsft_bench::SetPowerNoise(0.05);
    UseSweepCfg("",
                "LTE_GC_Index=3\nBand1_GC_Initial_LUT0=1,1.5,2,2.5,3,3.5,4,4.5\n"
                "Band1_GC_Delta_LUT0=0.5,0.25,0,0,0,0,0,-1\nBand3_GC_Initial_LUT0=7\n");
    CLteEtDelaySearchV1Class item(handle_, id_);
    ASSERT_EQ(Run(item), 0);
    ExpectOptimaAtTruth(item);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtPathDelaySearch_r"), 2u * 2 * 14 * 11);
    const double band1Gc[8] = {2.0, 2.0, 2.0, 2.5, 3.0, 3.5, 4.0, 2.5};
    for (int k = 0; k < 8; ++k) {
        EXPECT_DOUBLE_EQ(item.GcValue(0, k), band1Gc[k]) << k;
    }
    EXPECT_DOUBLE_EQ(item.GcValue(1, 0), 7.0);
    EXPECT_DOUBLE_EQ(item.GcValue(1, 1), 0.0);
    for (int b = 0; b < 2; ++b) {
        for (int r = kFirstRb; r < 16; ++r) {
            const double expected = (kMpr[r] ? 22.0 : 23.0) + kBands[b].gainErrorDb;
            EXPECT_NEAR(item.TxPowerResult(b, 0, r, 5), expected, 0.25) << "RB index " << r;
        }
    }
    // The start request: band, the sub-band's frequency, the RB index and the delay.
    const std::vector<std::string> starts =
        dpd_delay_testing::FieldsOn(Id(), "QUOR_MMRf_StartEtPathDelaySearch_r");
    ASSERT_FALSE(starts.empty());
    EXPECT_NE(starts[0].find("band=1 freq=19400 rb=2 delay=-5 path=0"), std::string::npos)
        << starts[0];
}

// The GC index is any int whose index - 1 is one too: the LUT value follows it to either end.
TEST_F(LteEtDelaySearchV1Test, TheGcIndexTakesAnyIntWhoseStepCountIsOne) {
    const auto use = [&](const std::string& index) {
        UseCfg(
            "[LTE ET ACLR Sweep Settings]\nLTE_ET_Bandwidth_Start_Index=16\n"
            "LTE_ET_Group_Delay_Offset_Start=0\nLTE_ET_Group_Delay_Offset_End=0\n"
            "[LTE GC Value Settings]\nLTE_GC_Index=" +
            index + "\nBand1_GC_Initial_LUT0=1\nBand1_GC_Delta_LUT0=0.5\n");
    };
    const struct {
        const char* index;
        double gc;
    } cases[] = {{"2147483647", 1.0 + 2147483646.0 * 0.5},
                 {"-2147483647", 1.0 - 2147483648.0 * 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        use(c.index);
        CLteEtDelaySearchV1Class item(handle_, id_);
        ASSERT_EQ(Run(item), 0);
        EXPECT_DOUBLE_EQ(item.GcValue(0, 0), c.gc);
    }
    use("-2147483648");
    CLteEtDelaySearchV1Class item(handle_, id_);
    EXPECT_EQ(Run(item), 1002);
    EXPECT_NE(
        std::string(item.ErrorStatus().GetDetail()).find("Keyword:LTE_GC_Index, value:-2147483648"),
        std::string::npos)
        << item.ErrorStatus().GetDetail();
}

// The fast search over -10..10 in steps of 5: phase 1 measures the five coarse delays, phase 2
// the neighbourhood of the best, and the optimum is still delta*.
TEST_F(LteEtDelaySearchV1Test, AFastSweepFindsTheTrueDelayWithFewerPoints) {
    lte_nsft_bench::SetPowerNoise(0.05);
    UseSweepCfg(
        "LTE_ET_Group_Delay_Offset_Start=-10\nLTE_ET_Group_Delay_Offset_End=10\n"
        "LTE_ET_Fast_Search_Flag=1\nLTE_ET_Offset_Search_Step=5\n");
    CLteEtDelaySearchV1Class item(handle_, id_);
    ASSERT_EQ(Run(item), 0);
    ExpectOptimaAtTruth(item);
    // Five coarse points and at most eight more per configuration, never the full 21.
    const size_t configurations = 2u * 2 * 14;
    EXPECT_LE(Sent("QUOR_MMRf_StartEtPathDelaySearch_r"), configurations * 13);
    EXPECT_GE(Sent("QUOR_MMRf_StartEtPathDelaySearch_r"), configurations * 9);
    EXPECT_GE(dpd_delay_testing::LinesWith("is done at phase 1").size(), configurations);
}

// A second run with window 2 around the first run's delays (each one above delta*): the sweep
// measures c - 2 .. c + 2 inside the first run's -5..5 and reports delta*.
TEST_F(LteEtDelaySearchV1Test, ASecondRunSearchesAroundTheFirstRunsDelays) {
    std::string gc = "LTE_GC_First_Run_Done=1\n";
    for (int b = 0; b < 2; ++b) {
        std::string sequence;
        for (int s = 0; s < 2; ++s) {
            for (int r = kFirstRb; r < 16; ++r) {
                sequence += (sequence.empty() ? "" : ",") + std::to_string(Truth(b, s, r) + 1);
            }
        }
        gc += "Delay_Sequence_Band" + std::to_string(b) + "=" + sequence + "\n";
    }
    UseSweepCfg("LTE_ET_GrpDelay_Range=2\n", gc);
    CLteEtDelaySearchV1Class item(handle_, id_);
    ASSERT_EQ(Run(item), 0);
    ExpectOptimaAtTruth(item);
    EXPECT_LE(Sent("QUOR_MMRf_StartEtPathDelaySearch_r"), 2u * 2 * 14 * 5);
}

// A lossy cable: compensated in full the powers are the phone's, compensated for 1.5 dB less
// than it loses they read 1.5 dB low; the ACLR optima stay at delta*.
TEST_F(LteEtDelaySearchV1Test, ALossyCompensatedCableLeavesTheOptimaAtTheTruth) {
    UseSweepCfg("LTE_ET_Bandwidth_Start_Index=6\nLTE_ET_Bandwidth_End_Index=6\n");
    for (const Link& link :
         {Link{{6.0, 6.0}, {2.5, 2.5}, {1.5, 1.5}}, Link{{4.5, 3.0}, {2.5, 2.5}, {1.5, 1.5}}}) {
        SCOPED_TRACE(link.tx.trueDb);
        lte_nsft_bench::SetLink(Id(), link, kBands);
        CLteEtDelaySearchV1Class item(handle_, id_);
        ASSERT_EQ(Run(item), 0);
        for (int b = 0; b < 2; ++b) {
            for (int s = 0; s < 2; ++s) {
                EXPECT_EQ(item.OptimalDelay(b, s, 5), Truth(b, s, 5));
                for (int j = 0; j < 11; ++j) {
                    EXPECT_NEAR(
                        item.TxPowerResult(b, s, 5, j),
                        22.0 + kBands[b].gainErrorDb - (link.tx.trueDb - link.tx.compensatedDb),
                        1.0 / 64);
                }
            }
        }
    }
}

// Two-step mode on sub-bands where every bandwidth fits: each earlier RB index is skipped since
// its successor fits too, the band's widest full allocation (20 MHz for bands 1 and 3) is
// measured, and every later index is skipped; the run ends without an error.
TEST_F(LteEtDelaySearchV1Test, TwoStepModeMeasuresTheWidestFullAllocationOnly) {
    UseSweepCfg("", "LTE_GC_Two_Step_Search=1\n");
    CLteEtDelaySearchV1Class item(handle_, id_);
    ASSERT_EQ(Run(item), 0);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtPathDelaySearch_r"), 2u * 2 * 11);
    for (int b = 0; b < 2; ++b) {
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(item.OptimalDelay(b, s, 5), Truth(b, s, 5));
            EXPECT_DOUBLE_EQ(item.TxPowerResult(b, s, 4, 5), 0.0);
            EXPECT_DOUBLE_EQ(item.TxPowerResult(b, s, 6, 5), 0.0);
        }
    }
}

// Settings the sweep cannot hold are refused with 1002 naming the key.
TEST_F(LteEtDelaySearchV1Test, SettingsOutsideTheArraysAreRefused) {
    const std::pair<const char*, const char*> rows[] = {
        {"LTE_ET_SubBand_Start_Index=3\nLTE_ET_SubBand_End_Index=2",
         "Keyword:LTE_ET_SubBand_Start_Index, value:3"},
        {"LTE_ET_Group_Delay_Offset_Start=-60\nLTE_ET_Group_Delay_Offset_End=60",
         "Keyword:LTE_ET_Group_Delay_Offset_End, value:60"},
        {"LTE_ET_Fast_Search_Flag=1\nLTE_ET_Offset_Search_Step=0",
         "Keyword:LTE_ET_Offset_Search_Step, value:0"},
        {"LTE_ET_Band_Start_Index=0", "Keyword:LTE_ET_Band_Start_Index, value:0"},
    };
    for (const auto& [keys, detail] : rows) {
        SCOPED_TRACE(keys);
        UseCfg(std::string("[LTE ET ACLR Sweep Settings]\n") + keys + "\n");
        quorsim::journal::Clear();
        CLteEtDelaySearchV1Class item(handle_, id_);
        EXPECT_EQ(Run(item), 1002);
        EXPECT_NE(std::string(item.ErrorStatus().GetDetail()).find(detail), std::string::npos)
            << item.ErrorStatus().GetDetail();
        EXPECT_EQ(Sent("QUOR_MMRf_StartEtPathDelaySearch_r"), 0u);
    }
}

TEST_F(LteEtDelaySearchV1Test, TheStepPowerIsTakenToTheEdgeOfItsWord) {
    dpd_delay_testing::ExpectStepPowerTakenToTheEdgeOfItsWord(
        "LTE_ET_Tx_Power", [this](const std::string& power) {
            UseSweepCfg(std::string("LTE_ET_SubBand_End_Index=1\nLTE_ET_Bandwidth_End_Index=3\n"
                                    "LTE_ET_Group_Delay_Offset_Start=-1\nLTE_ET_Tx_Power=") +
                        power + "\n");
            quorsim::journal::Clear();
            CLteEtDelaySearchV1Class item(handle_, id_);
            dpd_delay_testing::StepPowerRun r;
            r.code = Run(item);
            r.detail = item.ErrorStatus().GetDetail();
            r.starts = Sent("QUOR_MMRf_StartEtPathDelaySearch_r");
            return r;
        });
}

// A check result without a band to sweep is a configuration failure.
TEST_F(LteEtDelaySearchV1Test, NoBandToSweepIsRefused) {
    v1::SetEtSlot(Id(), 0, false, 0, {});
    v1::SetEtSlot(Id(), 1, false, 0, {});
    UseSweepCfg("");
    CLteEtDelaySearchV1Class item(handle_, id_);
    EXPECT_EQ(Run(item), 1002);
}

// Every phone and instrument call of a run failed on its own ends it with a failure: the check
// result with 1002, the ET start with 4001, the tester's preset with 5001; never a pass.
TEST_F(LteEtDelaySearchV1Test, EachCallOfARunFailedOnItsOwnFailsTheRun) {
    UseSweepCfg(
        "LTE_ET_Band_End_Index=1\nLTE_ET_SubBand_End_Index=1\n"
        "LTE_ET_Bandwidth_Start_Index=6\nLTE_ET_Bandwidth_End_Index=6\n"
        "LTE_ET_Group_Delay_Offset_Start=-1\n");
    {
        CLteEtDelaySearchV1Class good(handle_, id_);
        ASSERT_EQ(Run(good), 0);
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.times = 0;
    sweep.reset = [&] { quorsim::journal::Clear(); };
    sweep.expectFailed =
        testing_support::ExpectCodes({{"QUOR_MMRf_GetEtPathDelayCheckResult_r", 1002},
                                      {"QUOR_MMRf_StartEtPathDelaySearch_r", 4001},
                                      {"VANTIX_LTE_NSFT_PreSetting_r", 5001}},
                                     [&] {
                                         CLteEtDelaySearchV1Class item(handle_, id_);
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
