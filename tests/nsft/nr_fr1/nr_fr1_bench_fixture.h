#pragma once
// The NR FR1 list-mode framework on the V9-interface bench phone with its NR routes, with the
// command and report stages as recorders: every action the framework hands over succeeds, and
// the commands stages 1 to 4 built are kept for the test.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/nr_fr1/nr_fr1_nsft_framework.h"
#include "nsft/nr_fr1/nr_fr1_steps.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_power.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_power.h"
#include "support/each_call_fails.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_adjusted_tx_power_agent.h"

namespace QUORCalibrationLibrary {
namespace nr_fr1_testing {

// The execution stages as a recorder: every action the framework hands over succeeds, and the
// commands stages 1 to 4 built are kept for the test.
class RecordingCommands : public CommandGenerator {
  public:
    RecordingCommands(uint32_t id, TestFrameworkLogger* logger, ListModeCommands* seen)
        : CommandGenerator(id, logger), m_seen(seen) {}
    int ExecuteAction(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                      ListModeCommands& commands, const TestAction&) override {
        *m_seen = commands;
        return 0;
    }
    int ExecutePostAction(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&) override {
        return 0;
    }
    int ExecuteDutAction(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                         ListModeCommands&, const TestAction&) override {
        return 0;
    }
    int ExecuteInstAction(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                          ListModeCommands&, const TestAction&) override {
        return 0;
    }
    int ExecuteSwitchAction(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                            ListModeCommands&, const TestAction&) override {
        return 0;
    }

  private:
    ListModeCommands* m_seen;
};

class NoReports : public ReportGenerator {
  public:
    using ReportGenerator::ReportGenerator;
    int CheckAndPrintReport(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                            FailedStepList&) override {
        return 0;
    }
    bool IsRxReportAction(uint32_t) override { return false; }
    const void* GetRxStepReport(const ListModeStepInfo&) override { return nullptr; }
    int CheckAndPrintReportRxStep(CommonTestInfo&, TestSettings&, const TestcaseHead*, const void*,
                                  FailedStepList&) override {
        return 0;
    }
    bool IsTxReportAction(uint32_t) override { return false; }
    const void* GetTxStepReport(const ListModeStepInfo&) override { return nullptr; }
    int CheckAndPrintReportTxStep(CommonTestInfo&, TestSettings&, const TestcaseHead*, const void*,
                                  FailedStepList&) override {
        return 0;
    }
};

class RecordingFramework : public NrFr1NsftFramework {
  public:
    RecordingFramework(IItemHandle* handle, uint32_t id, const NrFr1RunFlags& flags)
        : NrFr1NsftFramework(handle, id, ITEM_INDEX_NSFT, flags) {}
    ListModeCommands commands;
    CMmrfAdjustedTxPowerAgent& AdjustedPower() { return *m_testSettings.adjustedTxPowerAgent; }
    CommonTestInfo& Info() { return m_commonTestInfo; }
    TestSettings& Settings() { return m_testSettings; }
    const TxTestcases& Tx() const { return m_txTestcases; }
    const RxTestcases& Rx() const { return m_rxTestcases; }

    // The run's result and error code; a status thrown out of a stage counts as a failure.
    struct Outcome {
        int result = 1;
        int32_t code = 0;
        std::string detail;
    };
    Outcome RunCaught() {
        Outcome outcome;
        try {
            outcome.result = Run();
            outcome.code = GetErrorStatus().GetCode();
            outcome.detail = GetErrorStatus().GetDetail();
        } catch (const CQuorErrorStatus& e) {
            outcome.code = e.GetCode();
            outcome.detail = e.GetDetail();
        }
        return outcome;
    }

  protected:
    bool CreateExecutionStages() override {
        m_commandGenerator =
            std::make_unique<RecordingCommands>(m_handleId, m_logger.get(), &commands);
        m_reportGenerator =
            std::make_unique<NoReports>(m_handleId, m_logger.get(), m_reportManager.get());
        return true;
    }
};

// The V9-interface phone with its NR routes: n1, Tx verify index 50 (1920 to 1980 MHz).
class NrFr1FrameworkBenchTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        quorsim::dynamic::UseElvaNrRoutes(Id());
        target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
        // Tx verify index 50 on car kit 4 (port 3); Rx 60 on 6 and 7 (ports 5 and 6).
        quorsim::capability::CarkitPhone carkits;
        carkits.routes[2] = {{50, 1, 4, 0}};
        carkits.routes[3] = {{60, 1, 6, 7}};
        quorsim::capability::Describe(Id(), carkits);
        quorsim::ports::SetPort(quorsim::SimRat::kNr, 1, 4, 0, 3);
        quorsim::ports::SetPort(quorsim::SimRat::kNr, 1, 6, 1, 5);
        quorsim::ports::SetPort(quorsim::SimRat::kNr, 1, 7, 1, 6);
        handle_->ResetTargetInfo();
    }
    void TearDown() override {
        target_testing::g_nrGenerationWord = 0;
        DynamicPhoneTest::TearDown();
    }
    // Beside n1: n3 (Tx 51, Rx 61), n41 TDD (Tx 52, Rx 62) and the downlink-only n75 (Rx 63,
    // no Tx partner), each Tx route on car kit 4, each Rx route on 6 and 7.
    void UseListBands() {
        namespace d = quorsim::dynamic;
        Edit([](d::DynamicProfile& profile) {
            auto& n = profile.lists[1];
            auto verify = [](uint16_t vi, uint16_t band, uint16_t cid, uint32_t start,
                             uint32_t end) {
                MMTST_VERIFY_IDX_INFO_V9_T row{};
                row.verifyIndex = vi, row.band = band, row.fe = static_cast<uint16_t>(vi % 4);
                row.feLayoutGroup = static_cast<uint16_t>(band % 3);
                row.rfRoute = 0x100u + vi, row.cid = cid;
                row.startFrequency = start, row.endFrequency = end, row.defaultPath = 1;
                return row;
            };
            const struct {
                uint16_t band, tx, rx;
                uint32_t ulLow, ulHigh, dlLow, dlHigh;
            } bands[] = {{3, 51, 61, 1710000, 1785000, 1805000, 1880000},
                         {41, 52, 62, 2496000, 2690000, 2496000, 2690000}};
            for (const auto& b : bands) {
                d::Append(&n[0], MMTST_TRX_BAND_INFO_T{b.band, 0, 0});
                d::Append(&n[1], verify(b.tx, b.band, static_cast<uint16_t>(b.tx * 10), b.ulLow,
                                        b.ulHigh));
                d::Append(&n[2], verify(b.rx, b.band, static_cast<uint16_t>(b.rx * 10), b.dlLow,
                                        b.dlHigh));
                MMTST_TX_INFO_V9_T power{};
                power.band = b.band, power.verifyIndex = b.tx, power.count = 1;
                power.bandwidthKhz[0] = 100000, power.maxPower[0] = 736;
                d::Append(&n[9], power);
                d::Append(&n[5], MMTST_TX_RX_VERIFY_INFO_V9_T{b.band, b.tx, b.rx});
                d::Append(&n[6], MMTST_RX_TX_VERIFY_INFO_V9_T{b.band, b.rx, b.tx});
            }
            d::Append(&n[0], MMTST_TRX_BAND_INFO_T{75, 1, 0});
            d::Append(&n[2], verify(63, 75, 630, 1432000, 1517000));
        });
        quorsim::capability::CarkitPhone carkits;
        carkits.routes[2] = {{50, 1, 4, 0}, {51, 3, 4, 0}, {52, 41, 4, 0}};
        carkits.routes[3] = {{60, 1, 6, 7}, {61, 3, 6, 7}, {62, 41, 6, 7}, {63, 75, 6, 7}};
        quorsim::capability::Describe(Id(), carkits);
        for (const int band : {3, 41, 75}) {
            quorsim::ports::SetPort(quorsim::SimRat::kNr, band, 4, 0, 3);
            quorsim::ports::SetPort(quorsim::SimRat::kNr, band, 6, 1, 5);
            quorsim::ports::SetPort(quorsim::SimRat::kNr, band, 7, 1, 6);
        }
        handle_->ResetTargetInfo();
    }
    // Runs once on a cleared journal (it must pass and make each call named in `made`), then
    // fails each phone and instrument call of that run on its own: `run` must then end failed.
    // `run` answers the run's result and its status code. The first dynamic query asks every
    // id at once and, refused, is asked again id by id, so it is not one of them.
    void ExpectEachCallOfTheRunFails(const std::function<std::pair<int, int32_t>()>& run,
                                     const std::vector<const char*>& made) {
        quorsim::journal::Clear();
        const auto passing = run();
        ASSERT_EQ(passing.first, 0) << passing.second;
        auto calls = testing_support::JournalCalls(Id(), {});
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [](const testing_support::JournalCall& call) {
                                       return call.function ==
                                                  "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r" &&
                                              call.nth == 1;
                                   }),
                    calls.end());
        for (const char* call : made) {
            EXPECT_TRUE(testing_support::CallsInclude(calls, call)) << call;
        }
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        // What the phone told a run before is asked again.
        sweep.reset = [&] { handle_->ResetTargetInfo(); };
        sweep.expectFailed = [&](const testing_support::JournalCall&) {
            try {
                const auto failed = run();
                EXPECT_NE(failed.first, 0);
                EXPECT_NE(failed.second, 0);
            } catch (const CQuorErrorStatus& thrown) {
                EXPECT_NE(thrown.GetCode(), 0);
            }
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }
    void UseCfg(const std::string& text) {
        // One file per test and process: tests run side by side, also from other trees.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = ::testing::TempDir() + "nr_fr1_" + test->test_suite_name() + "_" +
                                 test->name() + "_" + std::to_string(::getpid()) + ".cfg";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handle_->SetCfg(std::make_unique<TIniFile>(path.c_str()));
    }
};

// The truth of the phone's n1 Rx route (verify index 60): 2110 to 2170 MHz, path losses of
// 0.9 and 1.6 dB.
inline quorsim::MmrfRxRouteTruth N1RxRouteTruth(uint16_t calIndex) {
    quorsim::MmrfRxRouteTruth rx;
    rx.band = 1;
    rx.calIndex = calIndex;
    rx.lowKhz = 2110000;
    rx.highKhz = 2170000;
    rx.lossDb[0] = 0.9;
    rx.lossDb[1] = 1.6;
    rx.saturationDbm = 0.0;
    return rx;
}

inline std::vector<uint32_t> ActionsOf(const ListModeCommand& command) {
    std::vector<uint32_t> actions;
    for (const ListModeStepInfo& entry : command.listModeStepInfoVec) {
        actions.push_back(entry.actionType);
    }
    return actions;
}

}  // namespace nr_fr1_testing
}  // namespace QUORCalibrationLibrary
