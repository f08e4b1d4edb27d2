// The LTE NSFT generation-3 test on a bench phone whose band 1 has 17 Rx type-1 routes: two
// cases become six (route groups 0, 1 and 2 of each), every group case sits alone in its band
// slot, and every route is measured, in list mode and step by step, against the bench's truth
// (true cable losses against their compensation, noise); the phone hears each plan in the
// generation-3 layout; a presetting the instrument refuses, a phone that cannot sync and each
// call of a passing run failed on its own end the run failed.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "nsft/lte/lte_nsft_v2_list_bench_fixture.h"
#include "nsft/lte/lte_nsft_v3_class.h"
#include "quorsim/control.h"
#include "quorsim/lte_nsft_settings.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

class V3Test : public CLteNsftV3Class {
  public:
    using CLteNsftV3Class::CLteNsftV3Class;
    void StartCheck() override {}
};

struct BandRow {
    uint8_t index;
    uint16_t band;
    bool fdd;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    uint16_t ul, dl;
    double gainErrorDb;
};
const BandRow kBands[] = {
    {0, 1, true, 1920000, 1980000, 2110000, 2170000, 19500, 21400, 0.0},
};
constexpr uint16_t kFirstRxRoute = 201;
constexpr size_t kRxRoutes = 17;
constexpr double kRxPowersDbm[] = {-60.0, -75.0};

// The phone's generation-3 route rows: Tx type 1 25 rows of 516 bytes from 128 (routes from
// 100), Rx type 1 25 rows of 804 bytes from 13028 (routes from 68); count at 0, band at 2.
constexpr size_t kTxRows = 128, kTxRowSize = 516, kTxRoutesAt = 100;
constexpr size_t kRxRows = 13028, kRxRowSize = 804, kRxRoutesAt = 68;
constexpr size_t kRows = 25;

std::string Cfg(const char* txBandwidths = "10") {
    std::ostringstream s;
    s << "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=" << txBandwidths
      << "\n"
         "RX Measurement Bandwidth(MHz)=10\n";
    for (int n = 1; n <= 2; ++n) {
        const int ul = 19500 + 20 * (n - 1);
        s << "[LTE NSFT Test Case_" << n << "]\nBAND Indicator=BAND1\n"
          << "Uplink Frequency(100Khz)=" << ul << "\nDownlink Frequency(100Khz)=" << ul + 1900
          << "\nMCS Mode=4\nUplink Power (dBm)=20,10\nRB Length=12,12\nRB offset=0,0\n"
             "Downlink Power (dBm)=-60,-75\n";
    }
    return s.str();
}

using lte_nsft_bench::Link;

class LteNsftV3BenchTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(3);
        PutU16(0, 1);
        for (size_t row = 0; row < kRows; ++row) {
            PutU16(kTxRows + row * kTxRowSize + 2, 1);
            PutU16(kRxRows + row * kRxRowSize + 2, 1);
        }
        // The band's own rows come last, after the empty ones naming it.
        const size_t tx = kTxRows + (kRows - 1) * kTxRowSize;
        Area()[tx] = 1;
        PutU16(tx + kTxRoutesAt, 101);
        const size_t rx = kRxRows + (kRows - 1) * kRxRowSize;
        Area()[rx] = static_cast<uint8_t>(kRxRoutes);
        for (size_t i = 0; i < kRxRoutes; ++i) {
            PutU16(rx + kRxRoutesAt + 2 * i, static_cast<uint16_t>(kFirstRxRoute + i));
        }
        lte_nsft_bench::UseListInstrument(Id(), 1000, 100000);
        lte_nsft_bench::SetFlatTruth(Id(), kBands);
        SetLink(Link{});
        UseCfg(Cfg());
    }
    void SetLink(const Link& link) {
        link_ = link;
        lte_nsft_bench::SetLink(Id(), link, kBands);
    }
    void StepMode() {
        lte_nsft_bench::UseStepMode(Id());
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
    }
    int32_t Run(V3Test& test) {
        try {
            test.ParseNsftConfig();
            test.StartTest();
        } catch (const CQuorErrorStatus& e) {
            return e.GetCode();
        }
        return 0;
    }
    int32_t Run() {
        V3Test test(handle_, id_);
        return Run(test);
    }
    double ExpectedRxDbm(double cellDbm, int path) const {
        const lte_nsft_bench::Cable& c = path == 0 ? link_.main : link_.diversity;
        return cellDbm - (c.trueDb - c.compensatedDb);
    }
    // Cases 1 and 2, each with groups 0, 1, 2: routes 201-208, 209-216 and 217.
    void ExpectEveryRouteMeasured(const std::vector<LteNsftRxResult>& records, double toleranceDb) {
        ASSERT_EQ(records.size(), 6u);
        for (size_t i = 0; i < records.size(); ++i) {
            const LteNsftRxResult& rx = records[i];
            const size_t group = i % 3;
            SCOPED_TRACE("record " + std::to_string(i));
            EXPECT_EQ(+rx.testCaseIndex, i / 3 + 1);
            ASSERT_EQ(+rx.frequency.rxRouteCount, group < 2 ? 8u : 1u);
            for (size_t r = 0; r < rx.frequency.rxRouteCount; ++r) {
                const size_t route = 8 * group + r;
                const LteNsftTrxRouteBlock& block = rx.frequency.routes[r];
                EXPECT_EQ(+block.route, kFirstRxRoute + route);
                ASSERT_EQ(+block.stepCount, 2u);
                for (size_t s = 0; s < 2; ++s) {
                    for (int path = 0; path < 2; ++path) {
                        EXPECT_NEAR(block.steps[s].rssi[path] / 128.0,
                                    ExpectedRxDbm(kRxPowersDbm[s], path), toleranceDb)
                            << "route " << kFirstRxRoute + route << " step " << s << " path "
                            << path;
                    }
                    EXPECT_GT(+block.steps[s].crcOk, 0u);
                }
            }
        }
    }
    Link link_;
};

TEST_F(LteNsftV3BenchTest, SeventeenRxRoutesGiveTwoExtraCasesEachAloneInItsBandSlot) {
    V3Test test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    const std::vector<LteNsftBaseTestCase>& cases = test.TestCases();
    ASSERT_EQ(cases.size(), 6u);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].number, i / 3 + 1) << i;
        EXPECT_EQ(+cases[i].rxRouteGroup, i % 3) << i;
    }
    // One plan: six band slots of one entry each, none shared.
    ASSERT_NE(test.LastPlan(), nullptr);
    const LteNsftPlanDutRequest& request = test.LastPlan()->Request();
    ASSERT_EQ(request.bandSlotCount, 6);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(request.slots[k].frequencyCount, 1) << "slot " << k;
    }
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_Start_TrxNsftV3_r", Id()), 1u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_Start_TrxNsft_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r", Id()), 1u);
    ExpectEveryRouteMeasured(test.RxV2Results(), 0.02);
}

TEST_F(LteNsftV3BenchTest, EveryRouteIsTheBenchsTruthInListAndStepMode) {
    struct Case {
        const char* what;
        bool step;
        Link link;
        double noiseDb;
        double toleranceDb;
    };
    const Case cases[] = {
        {"list, noise", false, Link{}, 0.05, 0.1},
        {"list, lossy compensated cable", false, {{4.5, 3.0}, {4.0, 2.5}, {1.5, 1.0}}, 0.0, 0.02},
        {"step, noise", true, Link{}, 0.05, 0.1},
        {"step, lossy compensated cable", true, {{4.5, 3.0}, {4.0, 2.5}, {1.5, 1.0}}, 0.0, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.step) {
            StepMode();
        }
        SetLink(c.link);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        V3Test test(handle_, id_);
        ASSERT_EQ(Run(test), 0);
        // The step road lays its records out as a list plan would.
        ExpectEveryRouteMeasured(test.RxV2Results(), c.toleranceDb);
        if (c.step) {
            EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V3_r", Id()),
                      kRxRoutes * 2);
            EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V2_r", Id()), 0u);
        }
    }
}

// Each step-mode record joins the results with a line per route and step, and that step's
// readings of both paths after it: cases 1 and 2, each of band 1's seventeen routes, two steps,
// each reading the truth (lossy compensated cable, noise).
TEST_F(LteNsftV3BenchTest, AStepModeRecordLogsEachRoutesStepsAsItJoinsTheResults) {
    StepMode();
    SetLink({{4.5, 3.0}, {4.0, 2.5}, {1.5, 1.0}});
    lte_nsft_bench::SetPowerNoise(0.05);
    V3Test test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    lte_nsft_bench::SetPowerNoise(0.0);
    const std::vector<std::string>& lines = mmrf_testing::g_lines;
    size_t seen = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        unsigned int band = 0, dl = 0, route = 0, step = 0;
        char tail = 0;
        const size_t at = lines[i].find(" Band:(");
        if (at == std::string::npos ||
            std::sscanf(lines[i].c_str() + at + 1,
                        "Band:(%u), Freq:(%u), RX Route:(%u), RX Step Index:(%u)%c", &band, &dl,
                        &route, &step, &tail) != 4) {
            continue;
        }
        SCOPED_TRACE(lines[i]);
        const size_t c = seen / (kRxRoutes * 2);  // the case, 0 or 1
        EXPECT_EQ(band, 1u);
        EXPECT_EQ(dl, 21400u + 20u * c);
        EXPECT_EQ(route, kFirstRxRoute + seen / 2 % kRxRoutes);
        EXPECT_EQ(step, seen % 2);
        ++seen;
        double rsrp[2], rsrq[2], rssi[2];
        unsigned int blocks = 0;
        const size_t next = lines[i + 1].find(" RSRP: ");
        ASSERT_NE(next, std::string::npos) << lines[i + 1];
        ASSERT_EQ(std::sscanf(lines[i + 1].c_str() + next + 1,
                              "RSRP: %lf, %lf  RSRQ: %lf, %lf  RSSI: %lf, %lf BER receivd: %u",
                              &rsrp[0], &rsrp[1], &rsrq[0], &rsrq[1], &rssi[0], &rssi[1], &blocks),
                  7)
            << lines[i + 1];
        for (int path = 0; path < 2; ++path) {
            EXPECT_NEAR(rssi[path], ExpectedRxDbm(kRxPowersDbm[step % 2], path), 0.1);
        }
        EXPECT_GE(blocks, 250u);
    }
    EXPECT_EQ(seen, 2 * kRxRoutes * 2);
}

// Two measured bandwidths: every record of each is kept, in bandwidth then case order, and
// each holds its own route block.
TEST_F(LteNsftV3BenchTest, EachMeasuredBandwidthKeepsEveryRouteGroupsRecord) {
    UseCfg(Cfg("10,20"));
    V3Test test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    const std::vector<LteNsftRxResult>& all = test.RxV2Results();
    ASSERT_EQ(all.size(), 12u);
    const uint8_t codes[] = {3, 5};  // 10 and 20 MHz
    for (size_t b = 0; b < 2; ++b) {
        SCOPED_TRACE("bandwidth " + std::to_string(codes[b]));
        const std::vector<LteNsftRxResult> half(all.begin() + 6 * b, all.begin() + 6 * (b + 1));
        for (const LteNsftRxResult& rx : half) {
            EXPECT_EQ(+rx.txBandwidth, codes[b]);
        }
        ExpectEveryRouteMeasured(half, 0.02);
    }
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r", Id()), 2u);
}

// Route 217, the third route group's only one, hears 8 dB low at 20 MHz alone: with two
// bandwidths every record is judged, and exactly that route's rows at the second one fail.
TEST_F(LteNsftV3BenchTest, ABadRouteAtTheSecondBandwidthFailsOnlyItsRows) {
    namespace run = lte_nsft_v2_bench::run;
    std::string text = Cfg("10,20");
    text.insert(text.find("[LTE NSFT Test Case_1]"), run::kLimits);
    UseCfg(text);
    lte_nsft_bench::SetSteadyCrystal(Id());
    quorsim::nsft::SetLteRxRouteOffsetDb(Id(), 217, -8.0, 5);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
    CLteNsftV3Class test(handle_, id_);
    EXPECT_EQ(run::RunAndCheck(test), 4000);
    // Two bandwidths, two cases, 17 routes, two steps.
    EXPECT_EQ(run::Rows("PRxRSSI"), 2u * 2 * 17 * 2);
    // Cases 1 and 2 at 20 MHz, two steps, RSRP and RSSI of both paths.
    EXPECT_EQ(run::Rows("", true), 2u * 2 * 4);
    EXPECT_EQ(run::Rows("", true, "_Route217_"), 2u * 2 * 4);
}

TEST_F(LteNsftV3BenchTest, TheBenchFailsTheRun) {
    {
        SCOPED_TRACE("the instrument refuses the presetting");
        quorsim::FailureSpec spec;
        spec.function = "VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r";
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        EXPECT_EQ(Run(), 5009);
        quorsim::failures::Clear();
    }
    {
        SCOPED_TRACE("the phone cannot decode the cell");
        TearDown();
        SetUp();
        quorsim::NsftFaults faults;
        faults.txStartStatus = 15;
        quorsim::nsft::SetFaults(Id(), faults);
        V3Test test(handle_, id_);
        EXPECT_EQ(Run(test), 4006);
        EXPECT_TRUE(test.RxV2Results().empty());
    }
}

TEST_F(LteNsftV3BenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    for (bool step : {false, true}) {
        SCOPED_TRACE(step ? "step mode" : "list mode");
        const auto prepare = [this, step] {
            TearDown();
            SetUp();
            if (step) {
                StepMode();
            }
        };
        prepare();
        ASSERT_EQ(Run(), 0);
        const std::vector<testing_support::JournalCall> calls =
            testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
        ASSERT_FALSE(calls.empty());
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = prepare;
        const std::map<std::string, int32_t> codes = {
            {"QUOR_ERf_Start_TrxNsftV3_r", 4006},
            {"VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r", 5009},
            {"QUOR_ERf_StartMixRx_CaMode_V3_r", 4009},
            {"QUOR_ERf_GetMixRxReport_CaMode_V3_r", 4011},
        };
        sweep.expectFailed = testing_support::ExpectCodes(codes, [this] { return Run(); });
        testing_support::ExpectEachCallFails(calls, sweep);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
