// The round executor's instrument connections on the bench: which ports an antenna iteration
// switches for the round's carkits, the loss averaged over them, the Rx steps narrowed to one
// port per iteration, and the carkit counts a round must have.

#include "fhc/calibration_cmd_executor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "calibration_unit_test_support.h"
#include "foundation/ports/captured_log.h"
#include "quorsim/control.h"
#include "sim/sim_test_support.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::Failure;
using quorsim::SimRat;

constexpr uint16_t kBand = 1;
constexpr char kSwitch[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::SwitchPortAndConfigLoss";

// Carkit c of band 1 is wired to port 10 + c for every port type.
class CmdExecutorTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        ASSERT_EQ(quorsim_test::ConnectInstrument(Id()), 0);
        for (int carkit = 0; carkit < 14; ++carkit) {
            for (int type = 0; type < 3; ++type) {
                quorsim::ports::SetPort(SimRat::kLte, kBand, carkit, type, 10 + carkit);
            }
        }
        executor_ = std::make_unique<CCalibrationCmdExecutor>(Handle(), Handle().GetHandleId(), 0,
                                                              &status_);
        quorsim::journal::Clear();
    }
    FhcRoundContext Context(std::vector<uint8_t> tx, std::vector<uint8_t> rx) {
        FhcRoundContext context;
        context.txCarkits = std::move(tx);
        context.rxCarkits = std::move(rx);
        return context;
    }
    size_t Calls(const char* function) const { return quorsim::journal::Count(function, Id()); }

    CQuorErrorStatus status_;
    std::unique_ptr<CCalibrationCmdExecutor> executor_;
};

TEST_F(CmdExecutorTest, ValidCarkitsAreTheFirstSixteenThatAreNot254) {
    CarkitList list{};
    executor_->GetValidCarkitIndex({254, 1, 2}, &list);
    EXPECT_EQ(list.enableCarkitCount, 2);
    EXPECT_EQ(list.carkit[0], 1);
    EXPECT_EQ(list.carkit[1], 2);
    std::vector<uint8_t> many(18, 3);
    many[16] = 4;
    executor_->GetValidCarkitIndex(many, &list);
    EXPECT_EQ(list.enableCarkitCount, 16);
    RfPortList ports{};
    executor_->GetValidInstrumentRfPort(kBand, list, &ports);
    EXPECT_EQ(ports.enablePortCount, 16);
    EXPECT_EQ(ports.rfPort[15], 13);
}

// Sixteen carkits besides any number of 254 entries are averaged; a seventeenth is refused.
TEST_F(CmdExecutorTest, TheAveragedLossTakesSixteenCarkitsADirection) {
    std::vector<uint8_t> sixteen;
    for (uint8_t c = 0; c < 16; ++c) {
        sixteen.push_back(c % 14);
        sixteen.push_back(254);
    }
    executor_->ConfigAllCarkitAveLoss(Context(sixteen, {4, 254, 6}), kBand);
    ASSERT_EQ(Calls("VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r"), 1u);
    const auto applied = quorsim::ports::Applied(Id(), SimRat::kLte, 1);
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->averaged);
    EXPECT_EQ(applied->carkits, (std::vector<int>{4, 6}));
    sixteen.push_back(5);
    for (const bool tx : {true, false}) {
        const auto [code, detail] = Failure([&] {
            executor_->ConfigAllCarkitAveLoss(tx ? Context(sixteen, {4, 6}) : Context({2}, sixteen),
                                              kBand);
        });
        EXPECT_EQ(code, 3000);
        EXPECT_EQ(detail,
                  "QUORCalibrationLibrary::CCalibrationCmdExecutor::ConfigAllCarkitAveLoss");
    }
}

// How an iteration connects the round: the Tx port (never in Rx-trigger mode), then the Rx
// ports of the iteration's own carkit, of every sharing DUT, or both of this DUT's.
TEST_F(CmdExecutorTest, AnIterationSwitchesThePortsOfItsWay) {
    // Rx-trigger mode switches no Tx port, even without Tx carkits.
    FhcRoundContext trigger = Context({}, {});
    trigger.isRxTriggerMode = 1;
    executor_->SwitchPortAndConfigLoss(trigger, 0, kBand, true);
    EXPECT_EQ(Calls("VANTIX_LTE_SwitchRfPort_r"), 0u);

    // A separate diversity iteration switches its own carkit; 254 switches nothing.
    FhcRoundContext separate = Context({2}, {3, 254});
    separate.isSeparateRXD = 1;
    executor_->SwitchPortAndConfigLoss(separate, 0, kBand, false);
    EXPECT_EQ(quorsim::ports::LastSwitch(Id(), SimRat::kLte)->port, 13);
    executor_->SwitchPortAndConfigLoss(separate, 1, kBand, false);
    EXPECT_EQ(Calls("VANTIX_LTE_SwitchRfPort_r"), 3u);  // Tx twice, Rx once

    // Both Rx ports of the DUT at once, or the sharing DUTs' without the bypassed carkit.
    executor_->SwitchPortAndConfigLoss(Context({2}, {4, 6}), 0, kBand, true);
    EXPECT_EQ(quorsim::ports::LastMultiRxSwitch(Id(), SimRat::kLte), (std::vector<int>{14, 16}));
    EXPECT_EQ(Calls("VANTIX_LTE_ConfigMultiRxCableLoss_r"), 1u);
    FhcRoundContext shared = Context({2}, {2, 3});
    shared.m_isMultiDutMode = 1;
    shared.bypassedCarkits = {3};
    executor_->SwitchPortAndConfigLoss(shared, 0, kBand, false);
    EXPECT_EQ(quorsim::ports::LastMultiRxSwitch(Id(), SimRat::kLte), (std::vector<int>{12}));

    // What no iteration can switch.
    const std::vector<std::pair<FhcRoundContext, uint32_t>> refused = {{Context({}, {4, 6}), 0},
                                                                       {Context({254}, {4, 6}), 0},
                                                                       {Context({2}, {5}), 0},
                                                                       {Context({2}, {4, 6}), 2}};
    for (const auto& [context, iteration] : refused) {
        const auto [code, detail] =
            Failure([&] { executor_->SwitchPortAndConfigLoss(context, iteration, kBand, false); });
        EXPECT_EQ(code, 3000);
        EXPECT_EQ(detail, kSwitch);
    }
}

// Each refusal logs its own line naming the step and what it found; a 254 diversity carkit
// switches nothing and says so.
TEST_F(CmdExecutorTest, EachRefusedConnectionLogsItsLine) {
    struct Case {
        FhcRoundContext context;
        uint32_t iteration;
        const char* line;
    };
    const std::vector<Case> cases = {
        {Context({}, {4, 6}), 0,
         "SwitchPortAndConfigLoss() txCarkit is empty, failed to switch TX port"},
        {Context({254}, {4, 6}), 0,
         "SwitchPortAndConfigLoss() txCarkit is 254, failed to switch TX port"},
        {Context({2}, {5}), 0,
         "SwitchPortAndConfigLoss() rxCarkit count = 1, antIterIdx = 0, failed"},
        {Context({2}, {4, 6}), 2,
         "SwitchPortAndConfigLoss() rxCarkit count = 2, antIterIdx = 2, failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        target_testing::g_lines.clear();
        EXPECT_EQ(Failure([&] {
                      executor_->SwitchPortAndConfigLoss(c.context, c.iteration, kBand, false);
                  }).first,
                  3000);
        EXPECT_EQ(target_testing::LinesWith(c.line), 1u);
    }
    FhcRoundContext separate = Context({2}, {3, 254});
    separate.isSeparateRXD = 1;
    target_testing::g_lines.clear();
    executor_->SwitchPortAndConfigLoss(separate, 1, kBand, false);
    EXPECT_EQ(target_testing::LinesWith("No switch RX port."), 1u);
    EXPECT_EQ(target_testing::LinesWith("[Instrument configure RX port end]"), 1u);
    std::vector<uint8_t> seventeen;
    for (uint8_t c = 0; c < 17; ++c) {
        seventeen.push_back(c % 14);
    }
    for (const bool tx : {true, false}) {
        SCOPED_TRACE(tx);
        target_testing::g_lines.clear();
        Failure([&] {
            executor_->ConfigAllCarkitAveLoss(
                tx ? Context(seventeen, {4}) : Context({2}, seventeen), kBand);
        });
        EXPECT_EQ(target_testing::LinesWith(
                      tx ? "ConfigAllCarkitAveLoss() txMultipleCarkit.enableCarkitCount = 16 >= "
                           "16, not supported."
                         : "ConfigAllCarkitAveLoss() rxMultipleCarkit.enableCarkitCount = 16 >= "
                           "16, not supported."),
                  1u);
    }
}

// In Rx-trigger mode the averaged loss is applied once per DUT the instrument lists, always
// through this DUT's handler, naming every other DUT; the list is read only as far as its room.
TEST_F(CmdExecutorTest, RxTriggerLossIsAppliedOncePerSharingDut) {
    FhcRoundContext trigger = Context({2}, {4, 6});
    trigger.isRxTriggerMode = 1;
    struct Case {
        size_t duts;
        size_t applied;
    };
    for (const Case& c : {Case{3, 3}, Case{33, 32}}) {
        SCOPED_TRACE(c.duts);
        std::vector<uint32_t> handles;
        for (size_t i = 0; i < c.duts; ++i) {
            handles.push_back(Id() + static_cast<uint32_t>(i));
        }
        quorsim::ports::SetSharingHandles(handles);
        quorsim::journal::Clear();
        target_testing::g_lines.clear();
        executor_->ConfigAllCarkitAveLoss(trigger, kBand);
        EXPECT_EQ(Calls("VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r"), c.applied);
        EXPECT_EQ(target_testing::LinesWith("Config cable loss for quorHandle:"), c.applied);
        EXPECT_EQ(target_testing::LinesWith("Not the quorHandle of current log. Please refer to "
                                            "the log of quorHandle:"),
                  c.applied - 1);
        if (c.duts == 3) {
            EXPECT_EQ(target_testing::LinesWith("Please refer to the log of quorHandle:" +
                                                std::to_string(Id() + 1)),
                      1u);
        }
    }
    quorsim::ports::SetSharingHandles({static_cast<uint32_t>(Id())});  // this DUT alone
}
// In switch-port mode each iteration narrows every Rx step to one port, in place: the second
// iteration starts from the first iteration's steps.
TEST_F(CmdExecutorTest, SeparatePortsNarrowTheRxStepsInPlace) {
    std::vector<FhcInstrumentStep> steps(2);
    steps[0].tx.type = kFhcStepTx;
    steps[0].tx.port = 9;
    steps[1].rx.type = kFhcStepRx;
    steps[1].rx.portCount = 2;
    steps[1].rx.port[0] = 14;
    steps[1].rx.port[1] = 16;
    FhcInstruction instruction{0, 1, {}, 2, steps.data()};
    executor_->SeparatePortV8(0, &instruction);
    EXPECT_EQ(steps[1].rx.portCount, 1);
    EXPECT_EQ(steps[1].rx.port[0], 14);
    executor_->SeparatePortV8(1, &instruction);
    EXPECT_EQ(steps[1].rx.port[0], 16);
    EXPECT_EQ(steps[0].tx.port, 9);
    const auto [code, detail] = Failure([&] { executor_->SeparatePortV8(8, &instruction); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "Index out of range:antIterIdx");
}

// Outside switch-port mode a round has one Tx carkit and no or two Rx carkits; nothing is
// switched or sent otherwise.
TEST_F(CmdExecutorTest, ARoundOfOtherCarkitCountsIsRefusedBeforeAnything) {
    auto request = std::make_unique<MmrfFhcV8StartRequest>();
    auto confirm = std::make_unique<MmrfFhcV8StartConfirm>();
    FhcInstruction instruction{0, 0, {}, 0, nullptr};
    std::vector<FhcResultItem> results;
    for (const FhcRoundContext& context : {Context({2, 3}, {4, 6}), Context({2}, {4})}) {
        const auto [code, detail] = Failure([&] {
            executor_->StartExecution(context, *request, &instruction, confirm.get(), &results);
        });
        EXPECT_EQ(code, 3000);
        EXPECT_EQ(detail, "QUORCalibrationLibrary::CCalibrationCmdExecutor::StartExecution");
    }
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
}

// A V9 request is sized as the phone receives it: 16 bytes a verification entry, the blocks
// its entries count, 48 bytes a Tx element. One that passes the phone's 61,440-byte buffer is
// refused before the phone is asked, its whole size named, under the DUT command's name; one
// that fills the buffer exactly is sent.
TEST_F(CmdExecutorTest, AV9RequestPastThePhonesBufferIsRefusedBeforeItIsSent) {
    struct Case {
        uint16_t verifyEntries;
        uint32_t txElements;
        int bytes;  // 0: fits
    };
    const Case cases[] = {
        {1, 1280, 61456},  // 16 + 1280 x 48: 16 bytes over
        {1, 1300, 62416},  // 16 + 1300 x 48: the size named is the whole request's
        {3, 1279, 0},      // 48 + 1279 x 48 = 61440: fills the buffer, not past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.txElements);
        auto request = std::make_unique<MmrfFhcV9StartRequest>();
        request->verifyCount = c.verifyEntries;
        for (uint16_t v = 0; v < c.verifyEntries; ++v) {
            request->verify[v].trxType = 0;
            request->verify[v].band = kBand;
        }
        request->elementCount = c.txElements;
        request->txElementCount = c.txElements;
        for (uint32_t k = 0; k < c.txElements; ++k) {
            request->order[k].rawIndex = static_cast<uint16_t>(k);
        }
        auto confirm = std::make_unique<MmrfFhcV9StartConfirm>();
        FhcInstruction instruction{0, 0, {}, 0, nullptr};
        std::vector<FhcResultItem> results;
        quorsim::journal::Clear();
        testing_support::CapturedLog log;
        const auto [code, detail] = Failure([&] {
            executor_->StartExecution(Context({2}, {}), *request, &instruction, confirm.get(),
                                      &results);
        });
        const char kSent[] = "QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r";
        const std::string sizeLine =
            "QUORCalibrationLibrary::CCalibrationCmdExecutor::GenerateDutCommand() failed. Data "
            "size (" +
            std::to_string(c.bytes) + " bytes) is larger than MAX_PEER_BUF_SIZE 61440 bytes";
        if (c.bytes == 0) {
            EXPECT_EQ(Calls(kSent), 1u);
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "GenerateDutCommand() failed."), 0u);
            continue;
        }
        EXPECT_EQ(code, 3000);
        EXPECT_EQ(detail, "QUORCalibrationLibrary::CCalibrationCmdExecutor::SendDutFhcCmdV9");
        EXPECT_EQ(Calls(kSent), 0u);
        const std::vector<std::string> lines = log.TextsOf(Handle().GetHandleId());
        const auto size = std::find(lines.begin(), lines.end(), sizeLine);
        const auto failed = std::find(lines.begin(), lines.end(), "GenerateDutCommand() failed.");
        ASSERT_NE(size, lines.end());
        ASSERT_NE(failed, lines.end());
        EXPECT_LT(size, failed);
    }
}

// Every phase mark of a V9 round names the round's RAT: code 2 for LTE, 3 for NR, phase 15.
TEST_F(CmdExecutorTest, AV9RoundsPhaseMarksNameItsRat) {
    for (const auto& [ratIdx, fields] :
         {std::pair<uint32_t, std::string>{0, "group=2 phase=15 option=0"},
          std::pair<uint32_t, std::string>{1, "group=3 phase=15 option=0"}}) {
        SCOPED_TRACE(ratIdx);
        CCalibrationCmdExecutor executor(Handle(), Handle().GetHandleId(), ratIdx, &status_);
        auto request = std::make_unique<MmrfFhcV9StartRequest>();
        request->verifyCount = 1;
        request->verify[0].band = kBand;
        auto confirm = std::make_unique<MmrfFhcV9StartConfirm>();
        FhcInstruction instruction{0, 0, {}, 0, nullptr};
        std::vector<FhcResultItem> results;
        quorsim::journal::Clear();
        // The round may fail later on: the marks before are what is looked at.
        Failure([&] {
            executor.StartExecution(Context({2}, {}), *request, &instruction, confirm.get(),
                                    &results);
        });
        size_t marks = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "VANTIX_Common_SetSyncPhase_r") {
                ++marks;
                EXPECT_EQ(entry.fields, fields);
            }
        }
        EXPECT_GE(marks, 1u);
    }
}

// A refused Rx-trigger command's detail gets the round's band and Rx carkits, cut to its first
// 200 characters when the list makes it longer (here two carkits and 40 unused entries).
TEST_F(CmdExecutorTest, ARefusedRxTriggerDetailIsCutToTwoHundredCharacters) {
    FhcRoundContext context = Context({}, {4, 6});
    context.isRxTriggerMode = 1;
    context.rxCarkits.insert(context.rxCarkits.end(), 40, 254);
    auto request = std::make_unique<MmrfFhcV9StartRequest>();
    request->verifyCount = 1;
    request->verify[0].trxType = kFhcRxBase;
    request->verify[0].band = kBand;
    request->elementCount = 1;
    request->rxElementCount = 1;
    request->order[0].isRx = 1;
    request->rxElement[0].trxType = kFhcRxBase;
    auto confirm = std::make_unique<MmrfFhcV9StartConfirm>();
    FhcInstruction instruction{0, 1, {}, 0, nullptr};  // switch-port mode: any carkit count
    std::vector<FhcResultItem> results;
    quorsim::FailureSpec refusal;
    refusal.function = "QUOR_MMRf_EN_RX_TRIGGER_FHC_r";
    refusal.handle = Id();
    refusal.result = 7;
    quorsim::failures::Inject(refusal);
    const auto [code, detail] = Failure([&] {
        executor_->StartExecution(context, *request, &instruction, confirm.get(), &results);
    });
    std::string full =
        "Command:QUOR_MMRf_EN_RX_TRIGGER_FHC_r, ReturnCode:7, band: 1, RX carkits 4, 6";
    for (int i = 0; i < 40; ++i) {
        full += ", 254";
    }
    ASSERT_GT(full.size(), 200u);
    EXPECT_EQ(code, 4001);
    EXPECT_EQ(detail, full.substr(0, 200));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
