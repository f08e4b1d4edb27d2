#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/status/quor_status.h"
#include "handle/handle_test_support.h"
#include "nr_fr1_bench_fixture.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_afc.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_list.h"
#include "sim/nsft/nr_rx_hold_support.h"
#include "sim/sim_test_support.h"
#include "support/each_call_fails.h"
#include "support/shared_instrument_runs.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;

constexpr int kDuts = 3;
constexpr int kCalIndex = 7;
// Car kits 6 and 7 are the n1 Rx route's main and diversity antennas, ports 5 and 6.
constexpr int kMainPort = 5;
constexpr double kNoiseDb = 0.3;
// The phone's RSSI report and the held losses are each rounded to 1/32 dB; ten samples a
// report at kNoiseDb, four deviations of their mean.
constexpr double kRssiTolerance = 2.0 / 32 + 1.0 / 256 + 4 * kNoiseDb / 3.16;
// The sensitivity is one search on noisy levels: four deviations of one reading.
constexpr double kSensitivityTolerance = 1.0 / 32 + 4 * kNoiseDb;

constexpr char kCfg[] =
    "[NR NSFT Common Settings]\n"
    "Enable Query Adjusted Tx Power Info From Target=0\n"
    "TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=10\n"
    "List Mode Trigger Mode=RX\nNSFT Retry Count By Step=0\n"
    "[NR NSFT Test Case_1]\nBAND Indicator=n1\nDownlink Bandwidth(MHz)=10\n"
    "Downlink Power (dBm)=-60,-70\nSNR Test Bit Map=1\n"
    "MAX Sensitivity Level (dBm)=-80\nMIN Sensitivity Level (dBm)=-110\n";
constexpr double kCells[] = {-60.0, -70.0};
constexpr double kMaxSensitivityDbm = -80.0;

// Three phones on one instrument shared per command, each run on its own thread as on a
// line: one NR list set up and started for the three, each phone hearing it through its own
// cables and reporting through what it holds.
class NrFr1SharedRunBenchTest : public nr_fr1_testing::NrFr1FrameworkBenchTest {
  protected:
    void SetUp() override {
        NrFr1FrameworkBenchTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ids_[0] = Id();
        handles_[0] = handle_;
        for (int k = 1; k < kDuts; ++k) {
            ids_[k] = Id() + k;
            ASSERT_TRUE(HandleSlotForTests::Rebuild(static_cast<uint32_t>(ids_[k])));
            ASSERT_EQ(QUORCalibrationLibrary_Init(static_cast<uint32_t>(ids_[k])), 0);
            handles_[k] = QUORCalibrationLibrary_Handle_Array::Instance().Get(ids_[k]);
            ASSERT_NE(handles_[k], nullptr);
        }
        SetUpShared(5000);
    }
    void SetUpShared(uint32_t waitMs) {
        quorsim::instrument::SetMultiDutTestMode(3);
        quorsim::mmrf_afc::SetSharedCommandTimeoutMs(waitMs);
        quorsim::instrument::SetBarrierTimeoutMs(waitMs);
        quorsim::ports::SetPort(SimRat::kNr, 1, 4, 0, 3);
        quorsim::ports::SetPort(SimRat::kNr, 1, 6, 1, kMainPort);
        quorsim::ports::SetPort(SimRat::kNr, 1, 7, 1, kMainPort + 1);
        std::vector<uint32_t> sharing;
        for (int k = 0; k < kDuts; ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(quorsim_test::ConnectInstrument(ids_[k]), 0);
            quorsim::dynamic::UseElvaPhone(ids_[k]);
            quorsim::dynamic::UseElvaNrRoutes(ids_[k]);
            quorsim::capability::CarkitPhone carkits;
            carkits.routes[2] = {{50, 1, 4, 0}};
            carkits.routes[3] = {{60, 1, 6, 7}};
            quorsim::capability::Describe(ids_[k], carkits);
            handles_[k]->ResetTargetInfo();
            handles_[k]->RegisterReportCallback(&rows_[k], &testing_support::KeepSharedRunRow);
            rows_[k].clear();
            sharing.push_back(static_cast<uint32_t>(ids_[k]));
        }
        quorsim::ports::SetSharingHandles(sharing);
    }
    void TearDown() override {
        for (int k = 0; k < kDuts; ++k) {
            if (handles_[k] != nullptr) {
                handles_[k]->RegisterReportCallback(nullptr, nullptr);
            }
            if (k > 0 && handles_[k] != nullptr) {
                EXPECT_EQ(QUORCalibrationLibrary_DeInit(static_cast<uint32_t>(ids_[k])), 0);
            }
        }
        quorsim::instrument::SetMultiDutTestMode(0);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        NrFr1FrameworkBenchTest::TearDown();
    }

    std::vector<S_REPORT_ITEM_T> RowsOf(int k, const std::string& item) const {
        return testing_support::SharedRunRowsNamed(rows_[k], item);
    }

    // What one phone meets: its main Rx cable's true loss and the loss the instrument
    // compensates for it, the offset of its held path losses against its route's truth, and
    // its main path's sensitivity.
    struct Dut {
        double trueLossDb;
        double compensationDb;
        double offsetDb;
        double sensitivityDbm;
    };
    void Prepare(const Dut (&duts)[kDuts]) {
        for (int k = 0; k < kDuts; ++k) {
            const int id = ids_[k];
            quorsim::PhoneTruth truth = quorsim::truth::Of(id);
            // Each phone's own route: its paths lose more or less than the others'.
            routes_[k] = nr_fr1_testing::N1RxRouteTruth(kCalIndex);
            routes_[k].lossDb[0] += 0.4 * k;
            routes_[k].lossDb[1] -= 0.3 * k;
            truth.mmrf.rx[{1, 60}] = routes_[k];
            quorsim::truth::Set(id, truth);
            quorsim::nsft::SetSensitivityDbm(id, SimRat::kNr, 1, 0, duts[k].sensitivityDbm);
            for (int path = 0; path < 2; ++path) {
                quorsim::rf::SetTrueLoss(
                    id, kMainPort + path, 1 + path,
                    {{19000, duts[k].trueLossDb}, {22000, duts[k].trueLossDb}});
            }
            quorsim::ports::SetBandLoss(
                SimRat::kNr, 1, 1, quorsim::ports::kEveryCarkit,
                {{19000, duts[k].compensationDb}, {22000, duts[k].compensationDb}}, id);
            quorsim_test::HoldNrRxLosses(id, routes_[k], 60, {2110000, 2140000, 2170000},
                                         duts[k].offsetDb, 1, kCalIndex);
            UseCfgOn(k, kCfg);
        }
    }
    void UseCfgOn(int k, const std::string& text) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // A parameterised test's name holds a '/'.
        std::string name = test->name();
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string path = ::testing::TempDir() + "nr_fr1_shared_" + name + "_" +
                                 std::to_string(::getpid()) + "_" + std::to_string(k) + ".cfg";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handles_[k]->SetCfg(std::make_unique<TIniFile>(path.c_str()));
    }

    // The three runs at once; each phone's result and status.
    void RunAll() {
        outcomes_.RunAll([this](int k) {
            return std::make_unique<NrFr1NsftFramework>(handles_[k], static_cast<uint32_t>(ids_[k]),
                                                        ITEM_INDEX_NSFT,
                                                        NrFr1RunFlags{false, true, false, false});
        });
    }

    int ids_[kDuts] = {};
    QUORCalibrationLibrary_HANDLE* handles_[kDuts] = {};
    quorsim::MmrfRxRouteTruth routes_[kDuts];
    std::vector<S_REPORT_ITEM_T> rows_[kDuts];
    testing_support::SharedRunOutcomes<kDuts> outcomes_;
};

// With noise on: phone 0 on an exactly compensated link, phone 1 behind a lossy cable the
// instrument compensates, phone 2 on a cable under-compensated by 1 dB (its RSSI reads 1 dB
// low, its sensitivity 1 dB high). A phone whose own truth is out of limits fails alone (4000).
TEST_F(NrFr1SharedRunBenchTest, EachPhoneHearsTheSharedListThroughItsOwnTruth) {
    const struct {
        const char* name;
        Dut duts[kDuts];
        int failing;  // -1: every phone passes
        const char* failingItem;
    } cases[] = {
        {"every phone within its limits",
         {{2.0, 2.0, 0.0, -95.0}, {6.0, 6.0, 0.5, -98.0}, {3.0, 2.0, -0.4, -92.0}},
         -1,
         ""},
        {"phone 1's sensitivity above its limit",
         {{2.0, 2.0, 0.0, -95.0}, {6.0, 6.0, 0.5, -76.0}, {3.0, 2.0, -0.4, -92.0}},
         1,
         "PRxSensitivity"},
        {"phone 2's held losses 4 dB off",
         {{2.0, 2.0, 0.0, -95.0}, {6.0, 6.0, 0.5, -98.0}, {3.0, 2.0, 4.0, -92.0}},
         2,
         "PRxRSSI"},
    };
    quorsim::NoiseSigma noise;
    noise.rxLevelDb = kNoiseDb;
    quorsim::rf::SetNoise(noise);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& rows : rows_) {
            rows.clear();
        }
        quorsim::journal::Clear();
        Prepare(c.duts);
        RunAll();
        for (int k = 0; k < kDuts; ++k) {
            SCOPED_TRACE(k);
            const Dut& dut = c.duts[k];
            if (k == c.failing) {
                EXPECT_NE(outcomes_.results[k], 0);
                EXPECT_EQ(outcomes_.statuses[k].GetCode(), 4000)
                    << outcomes_.statuses[k].GetStatusText();
                const std::vector<S_REPORT_ITEM_T> failing = RowsOf(k, c.failingItem);
                ASSERT_FALSE(failing.empty());
                EXPECT_TRUE(
                    std::any_of(failing.begin(), failing.end(),
                                [](const S_REPORT_ITEM_T& row) { return row.result == 0; }));
            } else {
                EXPECT_EQ(outcomes_.results[k], 0) << outcomes_.statuses[k].GetStatusText();
            }
            // The instrument compensates this phone's cables with its own averaged loss of
            // the command's Rx car kits, on its own handle, with the list's option 0, whichever
            // phone set it.
            const auto applied = quorsim::ports::Applied(ids_[k], SimRat::kNr, 1);
            ASSERT_TRUE(applied.has_value());
            EXPECT_TRUE(applied->averaged);
            EXPECT_EQ(applied->band, 1);
            EXPECT_EQ(applied->carkits, (std::vector<int>{6, 7}));
            EXPECT_EQ(applied->options, (std::vector<unsigned int>{0}));
            // Both antennas' cables lose alike and the held losses of both paths are off
            // alike, so each path hears each cell the same through the link.
            for (const char* item : {"PRxRSSI", "DRxRSSI"}) {
                SCOPED_TRACE(item);
                const std::vector<S_REPORT_ITEM_T> rssi = RowsOf(k, item);
                ASSERT_EQ(rssi.size(), 2u);
                for (size_t s = 0; s < 2; ++s) {
                    EXPECT_NEAR(rssi[s].value,
                                kCells[s] - dut.trueLossDb + dut.compensationDb + dut.offsetDb,
                                kRssiTolerance)
                        << s;
                }
            }
            const std::vector<S_REPORT_ITEM_T> sens = RowsOf(k, "PRxSensitivity");
            ASSERT_EQ(sens.size(), 1u);
            EXPECT_NEAR(sens[0].value, dut.sensitivityDbm + dut.trueLossDb - dut.compensationDb,
                        kSensitivityTolerance);
            EXPECT_EQ(sens[0].result, sens[0].value <= kMaxSensitivityDbm ? 1 : 0);
        }
        // One list per command for the three, set up and started once, while every phone
        // arms its sequencer for it.
        const size_t lists = quorsim::journal::Count("VANTIX_NRFR1_SFFT_List_Config_r");
        EXPECT_GE(lists, 1u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_NRFR1_SFFT_List_Start_r"), lists);
        EXPECT_EQ(quorsim::journal::Count("QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r"),
                  kDuts * lists);
    }
}

// Each instrument call of a passing shared run (counted over every phone) and each of phone
// 1's own calls, failed on its own, ends the run of the phone that met it with a failure
// status, never a pass. The calls are shared out over the shards, every shard-th call to each.
class NrFr1SharedSweepBenchTest : public NrFr1SharedRunBenchTest,
                                  public ::testing::WithParamInterface<size_t> {
  public:
    static constexpr size_t kShards = 4;
};

INSTANTIATE_TEST_SUITE_P(Shards, NrFr1SharedSweepBenchTest,
                         testing_support::SweepShards(NrFr1SharedSweepBenchTest::kShards));

TEST_P(NrFr1SharedSweepBenchTest, AnyFailedCallEndsTheRunOfThePhoneThatMadeIt) {
    const Dut duts[kDuts] = {
        {2.0, 2.0, 0.0, -95.0}, {6.0, 6.0, 0.5, -98.0}, {3.0, 2.0, -0.4, -92.0}};
    Prepare(duts);
    quorsim::journal::Clear();
    RunAll();
    for (int k = 0; k < kDuts; ++k) {
        ASSERT_EQ(outcomes_.results[k], 0) << k << ": " << outcomes_.statuses[k].GetStatusText();
    }
    struct Failed {
        testing_support::JournalCall call;
        int handle;  // quorsim::kAnyHandle: an instrument call counted over every phone
    };
    std::vector<Failed> sweep;
    std::map<std::string, unsigned int> shared;
    for (const quorsim::JournalEntry& entry : quorsim::journal::Entries()) {
        if (entry.function.rfind("VANTIX_", 0) == 0) {
            sweep.push_back({{entry.function, ++shared[entry.function]}, quorsim::kAnyHandle});
        }
    }
    for (const testing_support::JournalCall& call : testing_support::JournalCalls(ids_[1], {})) {
        if (call.function.rfind("VANTIX_", 0) != 0 &&
            !(call.function == "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r" && call.nth == 1)) {
            sweep.push_back({call, ids_[1]});
        }
    }
    for (const char* call :
         {"VANTIX_NRFR1_SFFT_List_Config_r", "VANTIX_NRFR1_SFFT_List_Start_r",
          "VANTIX_NR_ConfigMultiCarkitAvgCableLoss_r", "QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r",
          "QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r"}) {
        EXPECT_TRUE(std::any_of(sweep.begin(), sweep.end(), [&](const Failed& f) {
            return f.call.function == call;
        })) << call;
    }
    for (size_t i = GetParam(); i < sweep.size(); i += kShards) {
        const Failed& failed = sweep[i];
        SCOPED_TRACE(failed.call.function + " #" + std::to_string(failed.call.nth));
        quorsim::ResetBench();
        SetUpShared(1000);
        Prepare(duts);
        quorsim::journal::Clear();
        const int met =
            testing_support::FailOnceInSharedRun(failed.call, failed.handle, [&] { RunAll(); });
        const auto k = std::find(std::begin(ids_), std::end(ids_), met) - std::begin(ids_);
        ASSERT_LT(k, kDuts) << "met by handle " << met;
        EXPECT_NE(outcomes_.results[k], 0);
        EXPECT_NE(outcomes_.statuses[k].GetCode(), 0);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
