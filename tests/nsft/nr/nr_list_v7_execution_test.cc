// The order an NR list-mode plan runs in, against calls that record what they were asked: the
// phone failure held until the instrument's results are fetched, the list stopped whatever
// fails, the cable-loss offsets only where the instrument did not compensate, and the spans.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "nsft/nr/nr_list_v7_execution.h"

namespace QUORCalibrationLibrary {
namespace {

// Runs list-mode plans against a recorder that notes the name of each call in order and can make a
// named call throw. PlanOf builds the stages, RunPlan turns a thrown status into its code, and the
// tests compare the noted calls with kStage, the sequence of one good stage without offsets.
// FillCommands moves the stage counter on, so it has to come before the phone call and the saves,
// which depend on that counter.
struct Recorder : INrListStageCalls {
    std::vector<std::string> calls;
    std::vector<std::string> errors;
    std::vector<uint32_t> timeouts;
    std::set<std::string> failing;   // calls that throw 5000
    std::set<int> failingDutStages;  // stages whose phone call answers 7
    bool carkitMode = false;
    uint32_t clock = 1000;
    // The first fill raises it to 0, so it matches the index the plan passes on.
    int stage = -1;

    // The name is noted before the throw, so a failing call still appears in the list.
    void Call(const std::string& name) {
        calls.push_back(name);
        if (failing.count(name) != 0) {
            throw CQuorErrorStatus(5000, name.c_str());
        }
    }
    void Line(bool error, const std::string& text) override {
        if (error) {
            errors.push_back(text);
        }
    }
    // Each reading moves the clock on by 7 ms, so a span comes to 7 only if nothing else reads the
    // clock between its two ends.
    uint32_t NowMs() override { return clock += 7; }
    void CheckIfUserTerminate() override { Call("terminate?"); }
    void PresetInstrument() override { Call("preset"); }
    void StopInstrument() override { Call("stop"); }
    void FillCommands(const NrListPlanStage&, NrTrxNsftV7DutCommand& dut,
                      NrNsftTrxConfig& inst) override {
        ++stage;
        EXPECT_EQ(dut.bandCount, 0) << "a fresh record per stage";
        EXPECT_EQ(inst.bandNum, 0u);
        // Marks the records as used: if the next stage were handed the same ones, the two checks
        // above would fail.
        dut.bandCount = 1;
        inst.bandNum = 1;
        Call("fill");
    }
    void SwitchPorts(const NrListPlanStage&) override { Call("ports"); }
    void Initiate(const NrNsftTrxConfig&) override { Call("initiate"); }
    QUOR_RESULT StartDut(const NrTrxNsftV7DutCommand&, uint32_t timeoutMs,
                         NrTrxNsftV7DutResult&) override {
        timeouts.push_back(timeoutMs);
        Call("dut");
        // A phone failure is a returned result, unlike the thrown 5000 of the other calls; that is
        // why the run can go on to the fetch.
        return failingDutStages.count(stage) != 0 ? 7 : 0;
    }
    std::string DutErrorText(QUOR_RESULT result) override {
        return "phone error " + std::to_string(result);
    }
    void Fetch(const NrNsftTrxConfig&, NrListModeInstResult&) override { Call("fetch"); }
    // Noted like any other call, as the run asks twice per stage: before the Tx offsets and again
    // before the Rx offsets.
    bool IsCarkitMode() override {
        Call("carkit?");
        return carkitMode;
    }
    void AddTxOffsets(const NrListPlanStage&, NrListModeInstResult&) override {
        Call("tx offsets");
    }
    void SaveInstResult(const NrListPlanStage&, uint32_t index,
                        const NrListModeInstResult&) override {
        EXPECT_EQ(static_cast<int>(index), stage);
        Call("save inst");
    }
    void SaveDutResult(const NrListPlanStage&, uint32_t, const NrTrxNsftV7DutResult&) override {
        Call("save dut");
    }
    void AddRxOffsets(const NrListPlanStage&) override { Call("rx offsets"); }
};

NrListPlan PlanOf(std::vector<uint32_t> bandCounts) {
    NrListPlan plan;
    for (uint32_t count : bandCounts) {
        NrListPlanStage stage;
        stage.bandCount = count;
        // A band count of 0 also leaves the stage without steps, which is how a test asks for the
        // plan error.
        stage.steps.resize(count == 0 ? 0 : 1);
        plan.stages.push_back(stage);
    }
    return plan;
}

// The times come back through the reference, so the stages finished before a failure can still be
// checked.
int32_t RunPlan(const NrListPlan& plan, Recorder& r, std::vector<NrListModeStageTime>& times) {
    try {
        RunNrListPlan(plan, r, times);
    } catch (const CQuorErrorStatus& status) {
        return status.GetCode();
    }
    return 0;
}

// A stage of one band without car-kit mode, so no offset calls appear after either "carkit?".
const std::vector<std::string> kStage = {"terminate?", "fill",   "ports",   "initiate",
                                         "dut",        "fetch",  "carkit?", "save inst",
                                         "save dut",   "carkit?"};

TEST(NrListExecution, APlanWithoutStagesTouchesNothing) {
    Recorder r;
    std::vector<NrListModeStageTime> times;
    EXPECT_EQ(RunPlan(NrListPlan{}, r, times), 0);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_TRUE(times.empty());
}

TEST(NrListExecution, StagesRunInOrderBetweenPresetAndStop) {
    Recorder r;
    std::vector<NrListModeStageTime> times;
    EXPECT_EQ(RunPlan(PlanOf({1, 1}), r, times), 0);
    std::vector<std::string> expected{"preset"};
    expected.insert(expected.end(), kStage.begin(), kStage.end());
    expected.insert(expected.end(), kStage.begin(), kStage.end());
    expected.push_back("stop");
    EXPECT_EQ(r.calls, expected);
    ASSERT_EQ(times.size(), 2u);
    // Every span reads the clock twice, 7 ms apart.
    for (const NrListModeStageTime& t : times) {
        EXPECT_EQ(t.instPortConfigTimeMs, 7u);
        EXPECT_EQ(t.instCmdTimeMs, 7u);
        EXPECT_EQ(t.dutTimeMs, 7u);
        EXPECT_EQ(t.instFetchTimeMs, 7u);
    }
    EXPECT_TRUE(r.errors.empty());
}

TEST(NrListExecution, OffsetsOnlyWhereTheInstrumentDidNotCompensate) {
    struct Case {
        uint32_t bandCount;
        bool carkitMode;
        bool offsets;
        uint32_t timeoutMs;
    };
    // In these cases the offsets are added with more than one band or in car-kit mode. The phone's
    // timeout is 50000 ms per band: 8 bands give 400000.
    const Case cases[] = {
        {1, false, false, 50000},
        {2, false, true, 100000},
        {1, true, true, 50000},
        {8, true, true, 400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bandCount) + (c.carkitMode ? " car-kit" : ""));
        Recorder r;
        r.carkitMode = c.carkitMode;
        std::vector<NrListModeStageTime> times;
        ASSERT_EQ(RunPlan(PlanOf({c.bandCount}), r, times), 0);
        // Gives the position of the first such call, or the length of the list if there was none.
        const auto at = [&](const char* call) {
            return std::find(r.calls.begin(), r.calls.end(), call) - r.calls.begin();
        };
        EXPECT_EQ(r.timeouts, (std::vector<uint32_t>{c.timeoutMs}));
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "tx offsets"), c.offsets ? 1 : 0);
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "rx offsets"), c.offsets ? 1 : 0);
        if (c.offsets) {
            // Tx powers are corrected before they are saved; RSSIs once they are.
            EXPECT_LT(at("tx offsets"), at("save inst"));
            EXPECT_GT(at("rx offsets"), at("save dut"));
        }
    }
}

TEST(NrListExecution, APhoneFailureFailsAfterTheFetchAndStopsTheList) {
    Recorder r;
    // Stage 1 is the second of three, so the run must keep the first stage's results and never
    // begin the third.
    r.failingDutStages = {1};
    std::vector<NrListModeStageTime> times;
    try {
        RunNrListPlan(PlanOf({1, 1, 1}), r, times);
        ADD_FAILURE() << "passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4006);
        // No detail: the failure lines name the call and its result.
        EXPECT_STREQ(status.GetDetail(), "");
    }
    std::vector<std::string> expected{"preset"};
    expected.insert(expected.end(), kStage.begin(), kStage.end());
    expected.insert(expected.end(), kStage.begin(), kStage.begin() + 6);  // up to the fetch
    expected.push_back("stop");
    EXPECT_EQ(r.calls, expected);
    EXPECT_EQ(times.size(), 1u) << "the failed stage records no time";
    const std::string line =
        "Stage(1) : QUOR_NRf_Start_TrxNsftV7_r fail quorResult = 7 : phone "
        "error 7";
    // The phone's error is logged twice, when it happens and again when the run finally fails on
    // it after the fetch.
    EXPECT_EQ(
        r.errors,
        (std::vector<std::string>{
            line, "Postpone stopping the list mode flow until the instrument result is fetched",
            line}));
}

TEST(NrListExecution, AnyFailingCallEndsTheRunWithItsErrorAndStopsTheList) {
    for (const char* call : {"terminate?", "fill", "ports", "initiate", "dut", "fetch", "carkit?",
                             "tx offsets", "save inst", "save dut", "rx offsets"}) {
        SCOPED_TRACE(call);
        Recorder r;
        r.failing = {call};
        std::vector<NrListModeStageTime> times;
        // Two bands per stage, because with one band and no car-kit mode the offset calls would
        // not be made and could not fail.
        EXPECT_EQ(RunPlan(PlanOf({2, 2}), r, times), 5000);
        EXPECT_EQ(r.calls.back(), "stop");
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "terminate?"), 1) << "no second stage";
    }
    // A stop that fails as well leaves the first failure reported.
    Recorder r;
    // Both calls throw 5000, so only the detail tells which failure was reported.
    r.failing = {"initiate", "stop"};
    std::vector<NrListModeStageTime> times;
    try {
        RunNrListPlan(PlanOf({1}), r, times);
        ADD_FAILURE() << "passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_STREQ(status.GetDetail(), "initiate");
    }
}

TEST(NrListExecution, AStageWithoutStepsIsAPlanError) {
    Recorder r;
    std::vector<NrListModeStageTime> times;
    try {
        RunNrListPlan(PlanOf({1, 0}), r, times);
        ADD_FAILURE() << "passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "Plan arrangement error");
    }
    EXPECT_EQ(r.errors, (std::vector<std::string>{"Stage(1) : Stage has no step"}));
    EXPECT_EQ(r.calls.back(), "stop");
    // The good first stage keeps its time; the empty one adds none.
    EXPECT_EQ(times.size(), 1u);
}

TEST(NrListExecution, SpansWrapAtMidnight) {
    EXPECT_EQ(NrListElapsedMs(1000, 1250), 250u);
    // 86400000 - 86399000 = 1000 ms up to midnight, and 1000 ms after it.
    EXPECT_EQ(NrListElapsedMs(86399000, 1000), 2000u);
    // Equal readings are no time at all, not a whole day.
    EXPECT_EQ(NrListElapsedMs(5, 5), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
