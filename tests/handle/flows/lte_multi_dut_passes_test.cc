// The multi-DUT passes of the LTE fast-hopping calibration (multi-DUT test mode 3), with a
// test item that records the AGC and APC flags it ran under and can fail or throw: the Tx
// pass inside its sync phase, the Rx pass after it, each ended by the wait for the other DUTs
// on every way out, and the two flags set back as they were before the passes.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "handle/flows/lte_calibration_flows.h"
#include "handle/flows/lte_flow_test_support.h"
#include "items/base/calibration_interface.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_flow_testing::LteFlowTest;

// What the test item does on its n-th run (0 Tx when both passes run).
enum class Outcome { kPass, kFail, kThrow };

class PassProbeItem : public ICalibrationInterface {
  public:
    PassProbeItem(IItemHandle* owner, uint32_t handleId, std::vector<std::string>* timeline,
                  std::vector<Outcome> outcomes)
        : ICalibrationInterface(owner, handleId),
          m_owner(owner),
          m_timeline(timeline),
          m_outcomes(std::move(outcomes)) {}

    uint32_t RunCalibration(bool useInstrument) override {
        const StartConfigImage& start = m_owner->GetStartConfig();
        m_timeline->push_back(std::string("run APC=") +
                              (start.Flag(START_FLAG_LTE_APC) ? "1" : "0") +
                              " AGC=" + (start.Flag(START_FLAG_LTE_AGC) ? "1" : "0") +
                              (useInstrument ? "" : " without instrument"));
        const Outcome outcome = m_runs < m_outcomes.size() ? m_outcomes[m_runs] : Outcome::kPass;
        ++m_runs;
        if (outcome == Outcome::kThrow) {
            throw std::runtime_error("probe");
        }
        return outcome == Outcome::kFail ? 1 : 0;
    }
    const char* GetClassName() const override { return "PassProbeItem"; }
    void StartCheck() override {}
    void StartCalibration() override {}
    void ParseCalibrationConfig() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}

  private:
    IItemHandle* m_owner;
    std::vector<std::string>* m_timeline;
    std::vector<Outcome> m_outcomes;
    size_t m_runs = 0;
};

class LteMultiDutPassesTest : public LteFlowTest {
  protected:
    // The sync calls of the handle, with the item's runs between them.
    std::vector<std::string> Timeline(std::vector<Outcome> outcomes, int32_t* result,
                                      int32_t* thrownCode, std::string* thrownDetail) {
        quorsim::journal::Clear();
        std::vector<std::string> runs;
        std::vector<size_t> runAt;
        PassProbeItem item(Handle(), id_, &runs, std::move(outcomes));
        *thrownCode = 0;
        *result = -1;
        // The journal position of each run marks where it goes in the timeline.
        class Marking : public ICalibrationInterface {
          public:
            Marking(IItemHandle* owner, uint32_t id, PassProbeItem* inner, std::vector<size_t>* at,
                    int handle)
                : ICalibrationInterface(owner, id), m_inner(inner), m_at(at), m_handle(handle) {}
            uint32_t RunCalibration(bool useInstrument) override {
                m_at->push_back(quorsim::journal::EntriesOf(m_handle).size());
                return m_inner->RunCalibration(useInstrument);
            }
            const char* GetClassName() const override { return "Marking"; }
            void StartCheck() override {}
            void StartCalibration() override {}
            void ParseCalibrationConfig() override {}
            void PopulateInitialValues() override {}
            void WriteCalibrationData() override {}

          private:
            PassProbeItem* m_inner;
            std::vector<size_t>* m_at;
            int m_handle;
        } marking(Handle(), id_, &item, &runAt, Id());
        try {
            *result = RunLteMultiDutPasses(H(), marking);
        } catch (const CQuorErrorStatus& status) {
            *thrownCode = status.GetCode();
            *thrownDetail = status.GetDetail();
        }
        std::vector<std::string> timeline;
        const std::vector<quorsim::JournalEntry> entries = quorsim::journal::EntriesOf(Id());
        size_t next = 0;
        for (size_t i = 0; i <= entries.size(); ++i) {
            while (next < runAt.size() && runAt[next] == i) {
                timeline.push_back(runs[next]);
                ++next;
            }
            if (i < entries.size()) {
                timeline.push_back(entries[i].function.substr(entries[i].function.find('_') + 1) +
                                   " " + entries[i].fields);
            }
        }
        return timeline;
    }
};

const std::vector<std::string> kTxPass = {"Common_EnterSyncPhase_r phase=4 group=1 option=0",
                                          "Common_SetSyncReady_r ready=0",
                                          "run APC=1 AGC=0",
                                          "Common_SetSyncReady_r ready=1",
                                          "Common_LeaveSyncPhase_r phase=4 group=1 option=0",
                                          "Common_WaitOtherDuts_r barrier=1"};
const std::vector<std::string> kRxPass = {"run APC=0 AGC=1", "Common_WaitOtherDuts_r barrier=1"};

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Both flags: the Tx pass, then the Rx pass; afterwards both flags are set again, so the
// linearisation steps that follow still see APC.
TEST_F(LteMultiDutPassesTest, TxPassThenRxPassAndBothFlagsComeBack) {
    Set(START_FLAG_LTE_AGC);
    Set(START_FLAG_LTE_APC);
    int32_t result = 0;
    int32_t code = 0;
    std::string detail;
    EXPECT_EQ(Timeline({}, &result, &code, &detail), Joined(kTxPass, kRxPass));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(FlagOf(START_FLAG_LTE_AGC));
    EXPECT_TRUE(FlagOf(START_FLAG_LTE_APC));
}

TEST_F(LteMultiDutPassesTest, EachFlagAloneRunsOnlyItsPass) {
    int32_t result = 0;
    int32_t code = 0;
    std::string detail;
    Set(START_FLAG_LTE_AGC);
    EXPECT_EQ(Timeline({}, &result, &code, &detail), kRxPass);
    EXPECT_TRUE(FlagOf(START_FLAG_LTE_AGC));
    EXPECT_FALSE(FlagOf(START_FLAG_LTE_APC));
    Set(START_FLAG_LTE_AGC, 0);
    Set(START_FLAG_LTE_APC);
    EXPECT_EQ(Timeline({}, &result, &code, &detail), kTxPass);
    EXPECT_FALSE(FlagOf(START_FLAG_LTE_AGC));
    EXPECT_TRUE(FlagOf(START_FLAG_LTE_APC));
}

// A failing or throwing pass still closes its sync calls and sets the flags back; a failure
// gives 1 and skips the Rx pass, anything thrown becomes 3000 naming the flow.
TEST_F(LteMultiDutPassesTest, AFailingOrThrowingPassClosesItsSyncCallsAndRestoresTheFlags) {
    struct Case {
        const char* what;
        std::vector<Outcome> outcomes;
        std::vector<std::string> timeline;
        int32_t result;
        int32_t code;
    };
    const Case cases[] = {
        {"Tx fails", {Outcome::kFail}, kTxPass, 1, 0},
        {"Tx throws", {Outcome::kThrow}, kTxPass, -1, 3000},
        {"Rx fails", {Outcome::kPass, Outcome::kFail}, Joined(kTxPass, kRxPass), 1, 0},
        {"Rx throws", {Outcome::kPass, Outcome::kThrow}, Joined(kTxPass, kRxPass), -1, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set(START_FLAG_LTE_AGC);
        Set(START_FLAG_LTE_APC);
        int32_t result = 0;
        int32_t code = 0;
        std::string detail;
        EXPECT_EQ(Timeline(c.outcomes, &result, &code, &detail), c.timeline);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(code, c.code);
        if (c.code != 0) {
            EXPECT_EQ(
                detail,
                "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteTrxCalibration");
        }
        EXPECT_TRUE(FlagOf(START_FLAG_LTE_AGC));
        EXPECT_TRUE(FlagOf(START_FLAG_LTE_APC));
    }
}

// The transceiver step of a Dorn or Elva phone in multi-DUT test mode 3 goes into the passes:
// the item of this bare phone fails its Tx pass (no routes shared with NR: 4005), which still
// closes its sync calls, ends the step with 1 before the Rx pass and sets both flags back.
TEST_F(LteMultiDutPassesTest, TheTransceiverStepOfTheNewestGenerationsRunsThePasses) {
    const std::set<std::string> sync = {
        "VANTIX_Common_EnterSyncPhase_r", "VANTIX_Common_SetSyncReady_r",
        "VANTIX_Common_LeaveSyncPhase_r", "VANTIX_Common_WaitOtherDuts_r"};
    for (const int generation : {6, 7}) {
        SCOPED_TRACE(generation);
        UseDornOrElvaTrxCalibration(static_cast<uint32_t>(generation));
        quorsim::instrument::SetMultiDutTestMode(3);
        quorsim::journal::Clear();
        EXPECT_EQ(RunLteTrxCalibration(H()), 1);
        EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CMmrfFhcCaClass"});
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (sync.count(entry.function) != 0) {
                calls.push_back(entry.function.substr(entry.function.find('_') + 1) + " " +
                                entry.fields);
            }
        }
        std::vector<std::string> txPass = kTxPass;
        txPass.erase(txPass.begin() + 2);  // the run, which the journal does not hold
        EXPECT_EQ(calls, txPass);
        EXPECT_EQ(mmrf_testing::LinesWith("[Multi DUTs mode - Tx]"), 1u);
        EXPECT_EQ(mmrf_testing::LinesWith("[Multi DUTs mode - Rx]"), 0u);
        EXPECT_TRUE(FlagOf(START_FLAG_LTE_AGC));
        EXPECT_TRUE(FlagOf(START_FLAG_LTE_APC));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
