// The WCDMA list-mode test on the bench: twelve cases of one port group in plans of the
// instrument's maximum, the sequence settings every plan carries, the step test's rows from
// the translated results (compared with a step run of the same cases and with the truth),
// the ILPC segments judged by their blocks' status, a phone that cannot synchronise, the
// diversity pass and PRACH test after the list, a lossy compensated cable, noise, a phone the
// bench makes fail, and every call failing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "nsft/legacy/wcdma/wcdma_list_mode_nsft_class.h"
#include "nsft/legacy/wcdma/wcdma_nsft_bench_fixture.h"
#include "quorsim/wcdma_list.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace wcdma_nsft_testing;

constexpr int kCases = 12;
// The list's cell powers of the LNA modes high, mid and low: the CFG's defaults.
constexpr double kListDbm[3] = {-30.0, -50.0, -70.0};

// Twelve band 1 cases on channels 20 UARFCN apart, cables stated 0.
std::string TwelveCaseCfg(const std::string& common = "") {
    std::string text =
        "[WCDMA Common]\r\nWCDMA_BAND = 0x81\r\n[WCDMA NSFT Common Settings]\r\n"
        "Min Power Average High (dBm) = -49\r\nRSSI Test = Y\r\n" +
        common;
    for (int n = 1; n <= kCases; ++n) {
        const int uplink = 9650 + 20 * (n - 1);
        text += "[WCDMA NSFT Test Case_" + std::to_string(n) +
                "]\r\nBand Indicator = 0\r\nDownlink Channel = " + std::to_string(uplink + 950) +
                "\r\nUplink Channel = " + std::to_string(uplink) +
                "\r\nCable Loss Input (dB) = 0\r\nCable Loss Output (dB) = 0\r\n"
                "ILPC Test Segments = EF\r\n";
    }
    return text;
}

class ListModeTest : public ItemRunTest<CWcdmaListModeNsftClass> {
  protected:
    void SetUp() override {
        ItemRunTest::SetUp();
        SetFlags({START_FLAG_WCDMA_NSFT_LIST_MODE});
    }
    uint32_t Run(const std::string& cfg = TwelveCaseCfg()) { return RunItem(cfg); }

    // What the truth gives every case of a good run: its maximum power, both ILPC segments
    // passing, no BER at the default level, the main RSSI at the list's cell powers.
    void ExpectTruthRows(double maxLowDb = 0.0, double tolDb = kThermalDb) {
        for (uint32_t n = 1; n <= kCases; ++n) {
            SCOPED_TRACE(n);
            const S_REPORT_ITEM_T max = Row("MaxPower", n);
            EXPECT_NEAR(max.value, TrueMaxDbm(kBand1) - maxLowDb, tolDb);
            EXPECT_NEAR(Row("MinPower", n).value, TrueMinDbm(kBand1) - maxLowDb, tolDb);
            EXPECT_EQ(Row("ILPC.E", n).result, 1);
            EXPECT_EQ(Row("ILPC.F", n).result, 1);
            EXPECT_EQ(Row("BER[-70]", n).value, 0.0);
            for (int m = 0; m < 3; ++m) {
                EXPECT_NEAR(Row("PRxRSSI[" + std::to_string(m) + "]", n).value,
                            kListDbm[m] + kMainRxGainDb, 0.25 + tolDb);
            }
        }
    }
};

TEST_F(ListModeTest, TwelveCasesRunInPlansOfTheInstrumentsMaximumAndPassAgainstTheTruth) {
    for (const uint16_t maximum : {5, 0}) {
        SCOPED_TRACE(maximum);
        Fresh();
        quorsim::wcdma_list::SetMaxFrequencies(Id(), maximum);
        ASSERT_EQ(Run(), 0u) << Log();
        const std::vector<unsigned> sizes = {5, 5, 2};
        ASSERT_EQ(item_->DutPlans().size(), 3u);
        ASSERT_EQ(item_->TesterPlans().size(), 3u);
        std::vector<std::string> starts;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "QUOR_3Grf_NSFT_List_Mode_Start_r") {
                starts.push_back(e.fields);
            }
        }
        EXPECT_EQ(starts, (std::vector<std::string>{"timeout=15000 frequencies=5",
                                                    "timeout=15000 frequencies=5",
                                                    "timeout=9000 frequencies=2"}));
        int next = 0;
        for (size_t p = 0; p < 3; ++p) {
            const WcdmaListDutRequest& request = item_->DutPlans()[p]->request;
            const WcdmaListTesterPlan& plan = *item_->TesterPlans()[p];
            EXPECT_EQ(request.frequencyCount, sizes[p]);
            EXPECT_EQ(plan.frequencyCount, sizes[p]);
            // The instrument's sequence byte 20 reads 0: every plan sends 10.
            EXPECT_EQ(request.sequence[20], 10);
            EXPECT_EQ(plan.sequence[20], 10);
            for (size_t j = 0; j < sizes[p]; ++j, ++next) {
                EXPECT_EQ(request.uplinkUarfcn[j], 9650 + 20 * next);
                EXPECT_EQ(plan.downlinkUarfcn[j], 9650u + 20 * next + 950);
                EXPECT_EQ(request.testMask[j], 70);
            }
            EXPECT_EQ(plan.lnaModeDownlinkDbm[2], kListDbm[2]);
        }
        ExpectTruthRows();
        EXPECT_EQ(Sent("VANTIX_WCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r"), 3u);
    }
}

// The list's rows are the step test's: a step run of the same cases on a fresh bench gives
// every Tx and BER row the same value and verdict.
TEST_F(ListModeTest, EveryTxAndBerRowEqualsTheStepRunsOfTheSameCases) {
    ASSERT_EQ(Run(), 0u) << Log();
    const std::vector<S_REPORT_ITEM_T> list = driver_testing::g_rows;
    Fresh();
    SetFlags({START_FLAG_WCDMA_NSFT_TPC, START_FLAG_WCDMA_NSFT_BER});
    UseCfg(TwelveCaseCfg());
    CWcdmaNsftClass step(handle_, id_);
    ASSERT_EQ(step.Run(), 0u) << Log();
    size_t compared = 0;
    for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
        const std::string item = row.item;
        if (item.find("RSSI") != std::string::npos) {
            continue;  // the list measures RSSI at its own cell powers
        }
        SCOPED_TRACE(item + " of case " + std::to_string(row.testCase));
        int found = 0;
        for (const S_REPORT_ITEM_T& own : list) {
            if (item == own.item && own.testCase == row.testCase) {
                ++found;
                EXPECT_NEAR(own.value, row.value, 2 * kThermalDb);
                EXPECT_EQ(own.result, row.result);
                EXPECT_EQ(own.upperLimit, row.upperLimit);
            }
        }
        EXPECT_EQ(found, 1);
        ++compared;
    }
    EXPECT_GT(compared, static_cast<size_t>(kCases * 20));
}

// The list's own ILPC switch: the check is left out unless its value holds an "N"; the step
// test's switch, when on, leaves it out whatever the list's says.
TEST_F(ListModeTest, TheListsIlpcSwitchLeavesTheCheckOutUnlessItHoldsAnN) {
    struct Case {
        const char* keys;
        bool checked;
    };
    for (const Case& c : {Case{"", true}, Case{"List Mode Bypass ILPC Check = N\r\n", true},
                          Case{"List Mode Bypass ILPC Check = No\r\n", true},
                          Case{"List Mode Bypass ILPC Check = Y\r\n", false},
                          Case{"List Mode Bypass ILPC Check = \r\n", false}}) {
        SCOPED_TRACE(c.keys);
        Fresh();
        ASSERT_EQ(Run(TwelveCaseCfg() + "[WCDMA List Mode NSFT Common Settings]\r\n" + c.keys), 0u)
            << Log();
        EXPECT_EQ(Rows("ILPC.E", 1).size(), c.checked ? 1u : 0u);
    }
    Fresh();
    ASSERT_EQ(Run(TwelveCaseCfg("Bypass ILPC Check = Y\r\n") +
                  "[WCDMA List Mode NSFT Common Settings]\r\nList Mode Bypass ILPC Check = N\r\n"),
              0u);
    EXPECT_TRUE(Rows("ILPC.E", 1).empty());
}

// Without a case: the presetting alone, no plan, no phone list, and a passing check.
TEST_F(ListModeTest, WithoutACaseOnlyThePresettingRuns) {
    ASSERT_EQ(Run("[WCDMA Common]\r\nWCDMA_BAND = 0x81\r\n"), 0u) << Log();
    EXPECT_TRUE(item_->DutPlans().empty());
    EXPECT_EQ(Sent("VANTIX_WCDMA_LIST_MODE_NSFT_PreSetting_r"), 1u);
    EXPECT_EQ(Sent("QUOR_3Grf_NSFT_List_Mode_Start_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r"), 0u);
}

TEST_F(ListModeTest, APhoneThatCannotSynchroniseFailsTheList) {
    quorsim::wcdma_list::SetFaults(Id(), {1});
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(Failure(), 4006u);
    EXPECT_EQ(driver_testing::LinesWith("Status is sync CS fail").size(), 1u) << Log();
    EXPECT_EQ(Sent("VANTIX_WCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r"), 0u);
}

// Two ports without a broadcast: the diversity pass after the list measures at the list's
// cell powers through its own (lossier, compensated) port, and the PRACH test runs; both keep
// their values over the list's results.
TEST_F(ListModeTest, TheDiversityPassAndPrachAfterTheListKeepTheirValues) {
    quorsim::rf::SetTrueLoss(Id(), kPorts[2], 2, {{8000, 5.0}});
    quorsim::ports::SetBandLoss(SimRat::kWcdma, 0, 2, kCarkit, {{8000, 5.0}});
    SetFlags(
        {START_FLAG_WCDMA_RXD_TWO_PORT, START_FLAG_WCDMA_RXD_CHECK, START_FLAG_WCDMA_NSFT_PRACH});
    ASSERT_EQ(Run(TwelveCaseCfg() + "[WCDMA Common]\r\nDisable RX Port Broadcast = 1\r\n"), 0u)
        << Log();
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaNsftClass::StartPrachTest()").size(), 1u);
    for (uint32_t n = 1; n <= kCases; ++n) {
        SCOPED_TRACE(n);
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(Row("DRxRSSI[" + std::to_string(m) + "]", n).value,
                        kListDbm[m] + kDiversityRxGainDb, 0.3);
        }
        // The preamble at int(-50 - (-73.3)) = 23 dBm through the PRF 24 level backed off 1 dB.
        EXPECT_NEAR(Row("BurstPowerError", n).value,
                    Output(kBand1, 0, TrueCode(kBand1, 0, 24.0), 1.0) - 23.0, kThermalDb);
    }
}

// Two ports on an instrument that broadcasts: every receive port of the plan opens in one
// record (main port 3, diversity port 4, both 4 dB and compensated: the bench compensates a
// broadcast's ports with the band's main table), and the phone's confirm carries the
// diversity rows. A failed port lookup fails the run before the plan.
TEST_F(ListModeTest, TheBroadcastOpensThePlansReceivePortsInOneRecord) {
    const auto prepare = [this] {
        SetFlags({START_FLAG_WCDMA_RXD_TWO_PORT, START_FLAG_WCDMA_RXD_CHECK});
        phone_.calibrationItems[9] = 4;  // the confirm's diversity RSSI is measured
        DescribePhone();
        // The instrument library resolves the carkit the phone has no mapping for (14).
        for (const int carkit : {kCarkit, 14}) {
            quorsim::ports::SetPort(SimRat::kWcdma, 0, carkit, 1, 3, Id());
            quorsim::ports::SetPort(SimRat::kWcdma, 0, carkit, 2, 4, Id());
        }
        quorsim::rf::SetTrueLoss(Id(), 3, 1, {{8000, 4.0}});
        quorsim::rf::SetTrueLoss(Id(), 4, 2, {{8000, 4.0}});
        for (const int type : {1, 2}) {
            quorsim::ports::SetBandLoss(SimRat::kWcdma, 0, type, kCarkit, {{8000, 4.0}});
        }
    };
    prepare();
    ASSERT_EQ(Run(), 0u) << Log();
    size_t switches = 0;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "VANTIX_WCDMA_SwitchMultiRxPorts_r") {
            ++switches;
            EXPECT_EQ(e.fields, "count=2 ports=3,4");
        }
    }
    EXPECT_EQ(switches, 3u) << "one per plan";
    for (uint32_t n = 1; n <= kCases; ++n) {
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(Row("DRxRSSI[" + std::to_string(m) + "]", n).value,
                        kListDbm[m] + kDiversityRxGainDb, 0.3);
        }
    }

    const size_t lookups = Sent("VANTIX_WCDMA_GetRfPort_r");
    Fresh();
    prepare();
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_WCDMA_GetRfPort_r";
    spec.handle = Id();
    spec.nthCall = static_cast<unsigned int>(lookups);  // the last plan's diversity port
    quorsim::failures::Inject(spec);
    EXPECT_EQ(Run(), 1u);
    EXPECT_NE(Failure(), 0u);
    EXPECT_EQ(Sent("VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r"), 2u);
}

TEST(WcdmaListRxPorts, TheRecordCountsEveryPortAndPutsTheMainOneFirst) {
    struct Case {
        std::vector<WcdmaListRxPorts> frequencies;
        std::vector<int> record;  // count, then the ports
    };
    const std::optional<uint8_t> none;
    std::vector<WcdmaListRxPorts> many;
    for (uint8_t p = 1; p <= 10; ++p) {
        many.push_back({none, p});
    }
    for (const Case& c : {Case{{{3, 4}, {5, 4}}, {3, 5, 3, 4}}, Case{{{2, 3}}, {2, 2, 3}},
                          Case{{{none, 6}}, {1, 0, 6}}, Case{many, {8, 0, 1, 2, 3, 4, 5, 6, 7}}}) {
        const RfPortList record = WcdmaListRxPortRecord(c.frequencies);
        std::vector<int> got = {record.enablePortCount};
        for (size_t n = 0; n + 1 < c.record.size(); ++n) {
            got.push_back(record.rfPort[n]);
        }
        EXPECT_EQ(got, c.record);
    }
}

// On an instrument that broadcasts, the phone's list confirm is the diversity RSSI's only
// source: a phone whose capability says the confirm carries it gets its DRxRSSI rows judged at
// what its diversity path heard; on one whose capability does not, the rows the run never
// measured are not judged (a warning names each case), rather than failed as 0 dBm.
TEST_F(ListModeTest, ADiversityRssiTheConfirmDoesNotCarryIsNotJudged) {
    for (const bool carried : {true, false}) {
        SCOPED_TRACE(carried ? "carried" : "not carried");
        Fresh();
        SetFlags({START_FLAG_WCDMA_NSFT_LIST_MODE, START_FLAG_WCDMA_RXD_TWO_PORT,
                  START_FLAG_WCDMA_RXD_CHECK});
        // The capability's value 1 (from bit 2), capable.
        phone_.calibrationItems[9] = carried ? (1u << 2 | 1u) : 0u;
        DescribePhone();
        for (const int carkit : {kCarkit, 14}) {
            quorsim::ports::SetPort(SimRat::kWcdma, 0, carkit, 1, 3, Id());
            quorsim::ports::SetPort(SimRat::kWcdma, 0, carkit, 2, 4, Id());
        }
        quorsim::rf::SetTrueLoss(Id(), 3, 1, {{8000, 4.0}});
        quorsim::rf::SetTrueLoss(Id(), 4, 2, {{8000, 4.0}});
        for (const int type : {1, 2}) {
            quorsim::ports::SetBandLoss(SimRat::kWcdma, 0, type, kCarkit, {{8000, 4.0}});
        }
        ASSERT_EQ(Run(), 0u) << Log();
        for (uint32_t n = 1; n <= kCases; ++n) {
            for (int m = 0; m < 3; ++m) {
                const std::string item = "DRxRSSI[" + std::to_string(m) + "]";
                if (carried) {
                    EXPECT_NEAR(Row(item, n).value, kListDbm[m] + kDiversityRxGainDb, 0.3);
                } else {
                    EXPECT_TRUE(Rows(item, n).empty()) << item << " of case " << n;
                }
                EXPECT_NEAR(Row("PRxRSSI[" + std::to_string(m) + "]", n).value,
                            kListDbm[m] + kMainRxGainDb, 0.3);
            }
        }
        EXPECT_EQ(driver_testing::LinesWith("the diversity RSSI was not measured").size(),
                  carried ? 0u : static_cast<size_t>(kCases));
        EXPECT_EQ(
            driver_testing::LinesWith("StartRssiCheck_12: the diversity RSSI was not measured")
                .size(),
            carried ? 0u : 1u);
    }
}

TEST_F(ListModeTest, ALossyCableCompensatedReadsTheTruthAndAnUncompensatedOneFails) {
    struct Case {
        const char* what;
        Link link;
        double readsLowDb;
    };
    for (const Case& c : {Case{"6 dB compensated by the port", {7.5, 7.5, 2.0, 2.0}, 0.0},
                          Case{"6 dB nobody states", {7.5, 1.5, 2.0, 2.0}, 6.0}}) {
        SCOPED_TRACE(c.what);
        Fresh();
        UseLink(c.link);
        const uint32_t result = Run();
        for (uint32_t n = 1; n <= kCases; ++n) {
            const S_REPORT_ITEM_T max = Row("MaxPower", n);
            EXPECT_NEAR(max.value, TrueMaxDbm(kBand1) - c.readsLowDb, 0.05);
            EXPECT_EQ(max.result, c.readsLowDb == 0.0 ? 1 : 0);
        }
        EXPECT_EQ(result, c.readsLowDb == 0.0 ? 0u : 1u);
        if (c.readsLowDb != 0.0) {
            EXPECT_EQ(LastCode(), 4000u);
        }
    }
}

TEST_F(ListModeTest, NoiseScattersTheFiguresAroundTheTruth) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.2, 0.0});
    ASSERT_EQ(Run(), 0u) << Log();
    ExpectTruthRows(0.0, 0.6);
}

// A miscalibrated top PA level sends 26 dBm: every case's maximum power fails, every other
// row is still written, then the check fails.
TEST_F(ListModeTest, APhoneSendingTooMuchFailsItsMaximumPowerRows) {
    Calibrate(kBand1, 26.0);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastCode(), 4000u);
    for (uint32_t n = 1; n <= kCases; ++n) {
        const S_REPORT_ITEM_T max = Row("MaxPower", n);
        EXPECT_NEAR(max.value, Output(kBand1, 0, TrueCode(kBand1, 0, 26.0)), kThermalDb);
        EXPECT_GT(max.value, max.upperLimit);
        EXPECT_EQ(max.result, 0);
        EXPECT_EQ(Rows("ILPC.F", n).size(), 1u);
    }
}

// With the diversity pass and the PRACH test after the list, so that their calls are swept
// too.
TEST_F(ListModeTest, EachCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    const auto flags = [this] {
        SetFlags({START_FLAG_WCDMA_NSFT_LIST_MODE, START_FLAG_WCDMA_RXD_TWO_PORT,
                  START_FLAG_WCDMA_RXD_CHECK, START_FLAG_WCDMA_NSFT_PRACH});
    };
    flags();
    ExpectEachCallFailsTheRun(
        [this] {
            return Run(TwelveCaseCfg() + "[WCDMA Common]\r\nDisable RX Port Broadcast = 1\r\n");
        },
        flags);
}

// The translation of one frequency without the bench: counts above 32,767 read unsigned, no
// bit counted fails, RSSI by the generation's unit, the segment status 0 passing.
TEST(WcdmaListTranslation, CountsRssiAndSegmentStatus) {
    auto confirm = std::make_unique<WcdmaListDutConfirm>();
    std::memset(confirm.get(), 0, sizeof *confirm);
    auto record = std::make_unique<WcdmaNsftResultRecord>();
    struct Case {
        uint16_t bits, errors;
        double berPct;
    };
    for (const Case& c : {Case{20000, 1000, 5.0}, Case{40000, 20000, 50.0}, Case{0, 0, 100.0}}) {
        confirm->bits[3].value = static_cast<int16_t>(c.bits);
        confirm->errorBits[3].value = static_cast<int16_t>(c.errors);
        confirm->mainRssi[3][1] = -300;
        confirm->diversityRssi[3][1] = -300;
        std::memset(record.get(), 0, sizeof *record);
        TranslateWcdmaListDutFrequency(*confirm, 3, 4.0, false, record.get());
        EXPECT_DOUBLE_EQ(record->berPct, c.berPct) << c.bits;
        EXPECT_DOUBLE_EQ(record->mainRssiDbm[1], -75.0);
        EXPECT_DOUBLE_EQ(record->diversityRssiDbm[1], 0.0);
        TranslateWcdmaListDutFrequency(*confirm, 3, 32.0, true, record.get());
        EXPECT_DOUBLE_EQ(record->diversityRssiDbm[1], -9.375);
    }

    auto area = std::make_unique<WcdmaListResultArea>();
    std::memset(area.get(), 0, sizeof *area);
    for (const uint8_t status : {0, 1}) {
        for (size_t k = 0; k < 2; ++k) {
            size_t offset = 0;
            ASSERT_TRUE(WcdmaListIlpcOffset(2, k, &offset));
            WcdmaListIlpcSegment segment{};
            segment.status = status;
            segment.stepCount = 250;  // more than the block holds
            segment.stepPowerDbm[199] = -7.0;
            std::memcpy(area->ilpc + offset, &segment, sizeof segment);
        }
        TranslateWcdmaListTesterFrequency(*area, 2, record.get());
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(record->ilpc[k].passed, status == 0 ? 1 : 0);
            EXPECT_EQ(record->ilpc[k].powerCount, 200u);
            EXPECT_EQ(record->ilpc[k].powerDbm[199], -7.0);
        }
    }
}

// The instrument's 80-byte settings record S as the list takes it: CTFC S 2-5, DPCCH S 16,
// DPDCH S 17, the two tester doubles S 48 and 56, the most frequencies S 64, and the 30 bytes of
// sequence settings from S 18-47 with their gaps (5, 17, 21, 22-23, 26-27) left zero.
TEST(WcdmaListSequence, TheSettingsRecordGivesEachFieldFromItsByte) {
    unsigned char record[80];
    for (size_t i = 0; i < sizeof record; ++i) {
        record[i] = static_cast<unsigned char>(i + 1);  // byte i holds i + 1
    }
    const double first = 12.5;
    const double second = -3.25;
    std::memcpy(record + 48, &first, sizeof first);
    std::memcpy(record + 56, &second, sizeof second);
    const WcdmaListSpecificSettings s = ReadWcdmaListSpecificSettings(record);
    EXPECT_EQ(std::vector<int>(s.ctfc, s.ctfc + 4), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(s.dpcchPower, 17);
    EXPECT_EQ(s.dpdchPower, 18);
    EXPECT_EQ(s.testerValue[0], 12.5);
    EXPECT_EQ(s.testerValue[1], -3.25);
    EXPECT_EQ(s.maxFrequencies, 65 | (66 << 8));
    // Sequence byte b from S byte 18 + b (so it holds 19 + b), the gaps zero.
    for (size_t b = 0; b < kWcdmaListSequenceBytes; ++b) {
        const bool gap = b == 5 || b == 17 || (b >= 21 && b <= 23) || b == 26 || b == 27;
        EXPECT_EQ(s.sequence[b], gap ? 0 : 19 + b) << "sequence byte " << b;
    }
}

// The phone's list request (360 bytes) at the offsets it is read at: 0 AFC valid, 2 AFC DAC,
// 4 loop-back, 5 frame shift, 6 RMC, 7-10 CTFC, 11 bit pattern, 12 the 50 downlink UARFCNs,
// 112 PSC, 114 OVSF, 116 the 50 uplink UARFCNs, 216 TFCI, 220 SC code, 224 IQ valid, 225-226
// powers, 227 count, 228 the 50 test masks, 328 the 30 sequence bytes, 358-359 zero.
TEST(WcdmaListRecords, TheDutRequestLiesAtItsOffsets) {
    WcdmaListDutRequest r{};
    ASSERT_EQ(sizeof r, 360u);
    r.afcDacValid = 1;
    r.afcDac = 4464;
    r.loopbackType = 2;
    r.frameShift = 3;
    r.rmcType = 4;
    r.ctfc[0] = 5;
    r.ctfc[3] = 6;
    r.bitPattern = 7;
    r.downlinkUarfcn[0] = 10700;
    r.downlinkUarfcn[49] = 10838;
    r.downlinkPsc = 9;
    r.downlinkOvsf = 11;
    r.uplinkUarfcn[0] = 9750;
    r.uplinkUarfcn[49] = 9888;
    r.uplinkTfci = 0x1234;
    r.uplinkScramblingCode = 0x01020304;
    r.iqPowerValid = 1;
    r.dpcchPower = 12;
    r.dpdchPower = 13;
    r.frequencyCount = 2;
    r.testMask[0] = 70;
    r.testMask[49] = 71;
    r.sequence[0] = 14;
    r.sequence[29] = 15;
    unsigned char b[360];
    std::memcpy(b, &r, sizeof b);
    const auto u16 = [&](size_t at) { return b[at] | (b[at + 1] << 8); };
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(u16(2), 4464);
    EXPECT_EQ(std::vector<int>(b + 4, b + 12), (std::vector<int>{2, 3, 4, 5, 0, 0, 6, 7}));
    EXPECT_EQ(u16(12), 10700);
    EXPECT_EQ(u16(12 + 98), 10838);
    EXPECT_EQ(u16(112), 9);
    EXPECT_EQ(u16(114), 11);
    EXPECT_EQ(u16(116), 9750);
    EXPECT_EQ(u16(116 + 98), 9888);
    EXPECT_EQ(u16(216), 0x1234);
    EXPECT_EQ(std::vector<int>(b + 218, b + 228),
              (std::vector<int>{0, 0, 4, 3, 2, 1, 1, 12, 13, 2}));
    EXPECT_EQ(u16(228), 70);
    EXPECT_EQ(u16(228 + 98), 71);
    EXPECT_EQ(b[328], 14);
    EXPECT_EQ(b[357], 15);
    EXPECT_EQ(u16(358), 0);
}

// The phone's list confirm (1,008 bytes): 0 sync status, the bit and error-bit counts of
// frequency j at 2 + 4j and 202 + 4j, the main and diversity RSSIs of frequency j and LNA mode m
// at 402 + 6j + 2m and 702 + 6j + 2m.
TEST(WcdmaListRecords, TheDutConfirmIsReadAtItsOffsets) {
    ASSERT_EQ(sizeof(WcdmaListDutConfirm), 1008u);
    unsigned char b[1008] = {};
    const auto put16 = [&](size_t at, int v) {
        b[at] = static_cast<unsigned char>(v & 0xFF);
        b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    };
    b[0] = 2;
    put16(2 + 4 * 0, 10000);
    put16(2 + 4 * 49, 9999);
    put16(202 + 4 * 0, 7);
    put16(202 + 4 * 49, 8);
    put16(402 + 6 * 0 + 2 * 0, -1000);
    put16(402 + 6 * 3 + 2 * 2, -1234);
    put16(402 + 6 * 49 + 2 * 2, -1500);
    put16(702 + 6 * 0 + 2 * 1, -2000);
    put16(702 + 6 * 49 + 2 * 2, -2500);
    WcdmaListDutConfirm c{};
    std::memcpy(&c, b, sizeof c);
    EXPECT_EQ(c.syncStatus, 2);
    EXPECT_EQ(c.bits[0].value, 10000);
    EXPECT_EQ(c.bits[49].value, 9999);
    EXPECT_EQ(c.errorBits[0].value, 7);
    EXPECT_EQ(c.errorBits[49].value, 8);
    EXPECT_EQ(c.mainRssi[0][0], -1000);
    EXPECT_EQ(c.mainRssi[3][2], -1234);
    EXPECT_EQ(c.mainRssi[49][2], -1500);
    EXPECT_EQ(c.diversityRssi[0][1], -2000);
    EXPECT_EQ(c.diversityRssi[49][2], -2500);
    // The count slots' upper halves and the slots between them read nothing.
    EXPECT_EQ(c.bits[1].value, 0);
    EXPECT_EQ(c.mainRssi[0][1], 0);
}

// The tester's plan (1,832 bytes): uplink and downlink UARFCNs (u32[50]) at 0 and 200, the
// input and output cable losses (f64[50]) at 400 and 800, the cell search power at 1200, the two
// tester doubles at 1208 and 1216, the LNA modes' downlink powers at 1224, the BER levels at
// 1248, the band indices at 1648, the count at 1698, 1699 zero, the test masks at 1700, the
// sequence at 1800 and 1830-1831 zero.
TEST(WcdmaListRecords, TheTesterPlanLiesAtItsOffsets) {
    WcdmaListTesterPlan p{};
    ASSERT_EQ(sizeof p, 1832u);
    p.uplinkUarfcn[0] = 9612;
    p.uplinkUarfcn[49] = 9888;
    p.downlinkUarfcn[0] = 10562;
    p.downlinkUarfcn[49] = 10838;
    p.inputCableLossDb[0] = 1.5;
    p.inputCableLossDb[49] = 1.75;
    p.outputCableLossDb[0] = 2.5;
    p.outputCableLossDb[49] = 2.75;
    p.cellSearchDbm = -50.0;
    p.testerValue[0] = 3.0;
    p.testerValue[1] = 4.0;
    p.lnaModeDownlinkDbm[0] = -72.0;
    p.lnaModeDownlinkDbm[2] = -36.0;
    p.berLevelDbm[0] = -106.7;
    p.berLevelDbm[49] = -100.0;
    p.bandIndex[0] = 0;
    p.bandIndex[49] = 7;
    p.frequencyCount = 50;
    p.testMask[0] = 70;
    p.testMask[49] = 71;
    p.sequence[0] = 14;
    p.sequence[29] = 15;
    unsigned char b[1832];
    std::memcpy(b, &p, sizeof b);
    const auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) |
               static_cast<uint32_t>(b[at + 3]) << 24;
    };
    const auto f64 = [&](size_t at) {
        double v;
        std::memcpy(&v, b + at, sizeof v);
        return v;
    };
    EXPECT_EQ(u32(0), 9612u);
    EXPECT_EQ(u32(196), 9888u);
    EXPECT_EQ(u32(200), 10562u);
    EXPECT_EQ(u32(396), 10838u);
    EXPECT_EQ(f64(400), 1.5);
    EXPECT_EQ(f64(400 + 8 * 49), 1.75);
    EXPECT_EQ(f64(800), 2.5);
    EXPECT_EQ(f64(800 + 8 * 49), 2.75);
    EXPECT_EQ(f64(1200), -50.0);
    EXPECT_EQ(f64(1208), 3.0);
    EXPECT_EQ(f64(1216), 4.0);
    EXPECT_EQ(f64(1224), -72.0);
    EXPECT_EQ(f64(1240), -36.0);
    EXPECT_EQ(f64(1248), -106.7);
    EXPECT_EQ(f64(1248 + 8 * 49), -100.0);
    EXPECT_EQ(b[1648 + 49], 7);
    EXPECT_EQ(b[1698], 50);
    EXPECT_EQ(b[1699], 0);
    EXPECT_EQ(b[1700] | (b[1701] << 8), 70);
    EXPECT_EQ(b[1798] | (b[1799] << 8), 71);
    EXPECT_EQ(b[1800], 14);
    EXPECT_EQ(b[1829], 15);
    EXPECT_EQ(b[1830] | b[1831], 0);
}

TEST(WcdmaListSequence, ZerosBecomeTheDefaultsAndTheReservedWordsClear) {
    uint8_t sequence[kWcdmaListSequenceBytes];
    std::memset(sequence, 0xAB, sizeof sequence);
    sequence[20] = 0;
    sequence[24] = sequence[25] = 0;
    NormalizeWcdmaListSequence(sequence);
    EXPECT_EQ(sequence[20], 10);
    EXPECT_EQ(sequence[24] | (sequence[25] << 8), 2);
    EXPECT_EQ(sequence[22] | sequence[23] | sequence[26] | sequence[27], 0);
    EXPECT_EQ(sequence[21], 0xAB);
    sequence[20] = 7;
    NormalizeWcdmaListSequence(sequence);
    EXPECT_EQ(sequence[20], 7) << "a value the instrument gives is kept";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
