// The LTE Rx test strategies with a recording owner: the mixed steps of each antenna set and
// their masks, a BLER-only step left out when the owner runs sync-free, the SNR step,
// pre-assigned lists growing the results (and refused past the bound), the factories, the
// mixed step's order of phone and instrument actions, and the Rx initialisation the bench's
// instrument receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_rx_strategies.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

class RecordingOwner : public ILteRxStrategyOwner {
  public:
    uint8_t DownlinkBandwidthCode() const override { return 3; }
    double DownlinkSyncPowerDbm() const override { return -50.0; }
    uint8_t InstrumentFlag() const override { return 1; }
    bool IsSyncedTo(const LteRxStrategyTestCase&, uint16_t) const override { return synced; }
    bool IsSyncFree() const override { return syncFree; }
    uint8_t ToneCount() const override { return tones; }
    bool IsToneResultReportSupported() const override { return false; }
    bool IsRxSfftSupported() const override { return false; }
    void CheckIfUserTerminate() override { calls.push_back("terminate?"); }
    void UpdateRxConfig(uint8_t bitmap, uint8_t p0, uint8_t p1, uint16_t route) override {
        calls.push_back("update " + std::to_string(bitmap) + " " + std::to_string(p0) +
                        std::to_string(p1) + " " + std::to_string(route));
    }
    void RxChangeCellPower(double dbm) override {
        calls.push_back("cell " + std::to_string(static_cast<int>(dbm)));
    }
    void DutRxTestCaseSyncTest(const LteRxStrategyTestCase&, uint16_t route) override {
        calls.push_back("sync " + std::to_string(route));
    }
    QUOR_RESULT ResetRxCounter(uint32_t timeoutMs) override {
        calls.push_back("reset " + std::to_string(timeoutMs));
        return resetResult;
    }
    void RunSberTest(const LteRxStrategyTestCase&, const LteNsftRxStep&,
                     LteRxStepResult&) override {
        calls.push_back("sber");
    }
    LteSensitivityReport ExecuteDutStartSens(const LteRxStrategyTestCase&, uint16_t, double,
                                             bool) override {
        calls.push_back("sens");
        LteSensitivityReport r;
        r.snrX32[0] = 320;
        r.snrX32[1] = 16;
        r.sensitivityDbm[0] = -98;
        r.sensitivityDbm[1] = -97;
        return r;
    }
    LteSensitivityReport ExecuteDutStartSens4Tone(const LteRxStrategyTestCase&, uint16_t,
                                                  bool) override {
        calls.push_back("sens4");
        return fourTone;
    }
    void DutStopNsftTestFlow() override { calls.push_back("stop"); }

    bool synced = false;
    bool syncFree = false;
    uint8_t tones = 1;
    QUOR_RESULT resetResult = 0;
    LteSensitivityReport fourTone;
    std::vector<std::string> calls;
};

// Counts per type and set: RSSI 1/1/1, BER 1/0/1, mixed 3/1/0; the three mixed steps of both
// paths check BLER only, nothing, and RSRP.
LteRxStrategyTestCase Case() {
    LteRxStrategyTestCase c;
    c.index = 7;
    c.steps.rssiBothCount = c.steps.rssiRxmCount = c.steps.rssiRxdCount = 1;
    c.steps.berBothCount = c.steps.berRxdCount = 1;
    c.steps.stepCount = 3;
    c.steps.bothRxmCount = 1;
    c.steps.berCheck = {true, false, false};
    c.steps.rsrpCheck = {false, false, true};
    c.dlFrequency = 21400;
    return c;
}

struct Step {
    uint32_t type, index, seq, mask;
};
std::vector<Step> Flat(const std::vector<LteNsftRxStep>& steps) {
    std::vector<Step> out;
    for (const LteNsftRxStep& s : steps) {
        out.push_back({s.rxTestType, s.powerStep, s.reportSeq, s.powerListKind});
    }
    return out;
}
void ExpectSteps(const std::vector<LteNsftRxStep>& got, const std::vector<Step>& want) {
    const std::vector<Step> flat = Flat(got);
    ASSERT_EQ(flat.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(flat[i].type, want[i].type);
        EXPECT_EQ(flat[i].index, want[i].index);
        EXPECT_EQ(flat[i].seq, want[i].seq);
        EXPECT_EQ(flat[i].mask, want[i].mask);
    }
}

TEST(LteRxStrategiesTest, MixedStepsRunPerAntennaSetAndSkipABlerOnlyStepSyncFree) {
    CQuorErrorStatus status;
    for (const bool syncFree : {false, true}) {
        SCOPED_TRACE(syncFree ? "sync-free" : "synced");
        RecordingOwner owner;
        owner.syncFree = syncFree;
        const auto mix = LteNsftRxTestStrategy::CreateRxTestStrategy(&owner, 1, 2, &status);
        ASSERT_TRUE(mix->IsMixStrategy());
        std::vector<LteNsftRxStep> steps;
        mix->GetPowerStep(Case(), steps, 10);
        std::vector<Step> want = {{0, 0, 10, 255}, {1, 0, 11, 255}};
        if (!syncFree) {
            want.push_back({2, 0, 12, 255});
        }
        uint32_t seq = syncFree ? 12 : 13;
        want.push_back({2, 2, seq++, 255});
        want.push_back({0, 0, seq++, 1});
        want.push_back({2, 0, seq++, 1});
        want.push_back({0, 0, seq++, 2});
        want.push_back({1, 0, seq++, 2});
        ExpectSteps(steps, want);
    }
}

TEST(LteRxStrategiesTest, TheSnrStrategyHasOneStepWhenTheCaseAsksForIt) {
    CQuorErrorStatus status;
    RecordingOwner owner;
    const auto snr = LteNsftRxTestStrategy::CreateRxTestStrategy(&owner, 1, 3, &status);
    LteRxStrategyTestCase c = Case();
    EXPECT_FALSE(snr->CheckTestcaseExistRxStep(c));
    c.snrEnabled = true;
    EXPECT_TRUE(snr->CheckTestcaseExistRxStep(c));
    std::vector<LteNsftRxStep> steps;
    snr->GetPowerStep(c, steps, 4);
    ExpectSteps(steps, {{3, 0, 4, 3}});
    // The last report number the mixed strategy accepts is the SNR step's last one too.
    steps.clear();
    snr->GetPowerStep(c, steps, kLteRxMaxReportSeq - 1);
    ExpectSteps(steps, {{3, 0, kLteRxMaxReportSeq - 1, 3}});
    steps.clear();
    try {
        snr->GetPowerStep(c, steps, kLteRxMaxReportSeq);
        ADD_FAILURE() << "accepted";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
    }
    EXPECT_TRUE(steps.empty());
}

TEST(LteRxStrategiesTest, TheListModeStrategyRunsEveryPathInTypeOrderWithinItsTables) {
    CQuorErrorStatus status;
    RecordingOwner owner;
    const auto list = LteNsftRxTestStrategy::CreateListModeRxTestStrategy(&owner, 1, 2, &status);
    LteRxStrategyTestCase c = Case();
    c.steps.rssiBothCount = 9;  // more than a table holds
    std::vector<LteNsftRxStep> steps;
    list->GetPowerStep(c, steps, 0);
    ASSERT_EQ(steps.size(), 5u + 1u + 3u);
    EXPECT_EQ(steps[4].powerStep, 4u);
    EXPECT_EQ(steps[5].rxTestType, 1u);
    EXPECT_EQ(steps[8].rxTestType, 2u);
    for (const LteNsftRxStep& s : steps) {
        EXPECT_EQ(s.powerListKind, 255u);
    }
}

TEST(LteRxStrategiesTest, FactoriesRefuseTypesTheyDoNotServeWith3000) {
    const struct {
        bool listMode;
        uint32_t type;
    } cases[] = {{false, 0}, {false, 4}, {true, 3}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.listMode ? " list" : " step"));
        CQuorErrorStatus status;
        RecordingOwner owner;
        try {
            if (c.listMode) {
                LteNsftRxTestStrategy::CreateListModeRxTestStrategy(&owner, 1, c.type, &status);
            } else {
                LteNsftRxTestStrategy::CreateRxTestStrategy(&owner, 1, c.type, &status);
            }
            ADD_FAILURE() << "created";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 3000);
        }
    }
}

TEST(LteRxStrategiesTest, PreAssignedStepsGrowTheResultsAndAReportSeqPastTheBoundFails) {
    CQuorErrorStatus status;
    RecordingOwner owner;
    const auto mix = LteNsftRxTestStrategy::CreateRxTestStrategy(&owner, 1, 2, &status);
    LteRxStrategyTestCase c = Case();
    // Route 5: the mixed strategy takes types 0-2 and leaves the SNR step.
    c.preassigned[5] = {{0, 1, 0, 1}, {3, 0, 9, 3}, {2, 0, 5, 255}};
    std::vector<LteNsftRxStep> steps;
    std::vector<LteRxStepResult> results;
    LteRxStepContext context{5, &steps, &results};
    mix->GetPowerStep(c, context);
    ExpectSteps(steps, {{0, 1, 0, 1}, {2, 0, 5, 255}});
    EXPECT_EQ(results.size(), 6u);
    // Another route generates its steps after the records already there.
    context.route = 6;
    steps.clear();
    mix->GetPowerStep(c, context);
    EXPECT_EQ(steps.front().reportSeq, 6u);
    EXPECT_EQ(results.size(), 6u + steps.size());

    for (const uint32_t seq : {kLteRxMaxReportSeq, 0xFFFFFFFFu}) {
        c.preassigned[5] = {{0, 0, seq, 1}};
        context.route = 5;
        try {
            mix->GetPowerStep(c, context);
            ADD_FAILURE() << "accepted " << seq;
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 3000);
        }
    }
    std::vector<LteNsftRxStep> generated;
    EXPECT_THROW(mix->GetPowerStep(c, generated, kLteRxMaxReportSeq - 1), CQuorErrorStatus);
}

class LteRxStrategiesBenchTest : public lte_testing::LtePhoneTest {};

TEST_F(LteRxStrategiesBenchTest, AMixedStepSyncsSetsItsCellPowerResetsAndCounts) {
    CQuorErrorStatus status;
    RecordingOwner owner;
    const auto mix = LteNsftRxTestStrategy::CreateRxTestStrategy(&owner, id_, 2, &status);
    const LteRxStrategyTestCase c = Case();
    mix->DutRxSyncStep(c, 201, 3);
    owner.synced = true;
    mix->DutRxSyncStep(c, 201, 2);
    LteRxStepResult result;
    mix->StartStepRxTest(c, {2, 0, 0, 255}, 201, -85.0, result);
    const std::vector<std::string> want = {
        "cell -50", "sync 201", "update 3 01 201", "terminate?", "cell -85", "reset 5000", "sber"};
    EXPECT_EQ(owner.calls, want);
    // The instrument was told each sync phase in order.
    std::vector<std::string> phases;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "VANTIX_Common_SetSyncPhase_r") {
            phases.push_back(e.fields);
        }
    }
    // Group 2: phases 10 and 11 around the sync's cell power, 12 and 13 around the step's.
    EXPECT_EQ(phases,
              (std::vector<std::string>{"group=2 phase=10 option=0", "group=2 phase=11 option=0",
                                        "group=2 phase=12 option=0", "group=2 phase=13 option=0"}));
    owner.resetResult = 1;
    try {
        mix->StartStepRxTest(c, {2, 0, 0, 255}, 201, -85.0, result);
        ADD_FAILURE() << "passed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4010);
    }
}

TEST_F(LteRxStrategiesBenchTest, TheRxInitialisationTellsTheInstrumentTheSnrForm) {
    const struct {
        uint32_t type;
        uint8_t tones;
        const char* dl;
        const char* tone;
        const char* snr;
    } cases[] = {{2, 1, "21400", "0", "0"}, {3, 1, "21406", "1", "1"}, {3, 4, "21400", "0", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.tones));
        CQuorErrorStatus status;
        RecordingOwner owner;
        owner.tones = c.tones;
        const auto strategy =
            LteNsftRxTestStrategy::CreateRxTestStrategy(&owner, id_, c.type, &status);
        strategy->InstInit(Case());
        const auto entries = quorsim::journal::EntriesOf(Id());
        ASSERT_FALSE(entries.empty());
        const std::string& f = entries.back().fields;
        EXPECT_NE(f.find(std::string("dl=") + c.dl + " "), std::string::npos) << f;
        EXPECT_NE(f.find(std::string("tone=") + c.tone + " "), std::string::npos) << f;
        EXPECT_NE(f.find(std::string("snr=") + c.snr), std::string::npos) << f;
    }
    // A refused initialisation fails the step.
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_NSFT_V3_InitiateBER_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    CQuorErrorStatus status;
    RecordingOwner owner;
    const auto mix = LteNsftRxTestStrategy::CreateRxTestStrategy(&owner, id_, 2, &status);
    EXPECT_THROW(mix->InstInit(Case()), CQuorErrorStatus);
    quorsim::failures::Clear();
}

// With four tones the SNR step logs each path's four tone SNRs in tone order (the report in
// 1/32 dB), then both sensitivities, and keeps them as measured.
TEST_F(LteRxStrategiesBenchTest, TheFourToneSensitivityLineShowsEachPathsTonesInOrder) {
    CQuorErrorStatus status;
    RecordingOwner owner;
    owner.tones = 4;
    for (int t = 0; t < 4; ++t) {
        owner.fourTone.toneSnrX32[0][t] = static_cast<int16_t>(32 * (11 + t));
        owner.fourTone.toneSnrX32[1][t] = static_cast<int16_t>(32 * (21 + t));
    }
    owner.fourTone.sensitivityDbm[0] = -98;
    owner.fourTone.sensitivityDbm[1] = -97;
    const auto snr = LteNsftRxTestStrategy::CreateRxTestStrategy(&owner, id_, 3, &status);
    LteRxStepResult result;
    mmrf_testing::g_lines.clear();
    snr->StartStepRxTest(Case(), {3, 0, 0, 3}, 201, -90.0, result);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "Sensitivity Test Frequency: 2140(MHz), Route: 201, TX power: -90 => "
                  "SNR[0](dB) = 11/12/13/14, SNR[1](dB) = 21/22/23/24,SEN[0] = -98(dBm), "
                  "SEN[1] = -97(dBm)"),
              1u);
    EXPECT_TRUE(result.measured);
    EXPECT_DOUBLE_EQ(result.toneSnrDb[0][0], 11.0);
    EXPECT_DOUBLE_EQ(result.toneSnrDb[1][3], 24.0);
    EXPECT_DOUBLE_EQ(result.sensitivityDbm[1], -97.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
