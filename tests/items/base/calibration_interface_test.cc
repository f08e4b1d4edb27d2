#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver_test_support.h"
#include "items/base/calibration_interface.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::g_statuses;
using driver_testing::LinesWith;

constexpr auto kLteNsftCheckFailed = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2823);

// A calibration item whose steps record themselves; its calibration throws what the test
// queues, one entry per attempt.
class CDriverProbeItem : public ICalibrationInterface {
  public:
    enum class Failure { kNone, kStatusCode, kErrorStatus, kStandard };

    CDriverProbeItem(IItemHandle* owner, uint32_t id, const char* className = "CDriverProbeItem",
                     InstrumentLockScope scope = InstrumentLockScope::kWholeItem)
        : ICalibrationInterface(owner, id), m_className(className), m_scope(scope) {
        m_displayName = "[DRIVER PROBE]";
        m_startBanner = "------ DRIVER PROBE start ------";
        m_endBanner = "------ DRIVER PROBE end ------";
    }
    const char* GetClassName() const override { return m_className; }
    InstrumentLockScope GetInstrumentLockScope() const override { return m_scope; }

    void ParseCalibrationConfig() override { steps.push_back("parse"); }
    void PopulateInitialValues() override { steps.push_back("initial"); }
    void StartCalibration() override {
        steps.push_back(quorsim::instrument::LockHolder() == static_cast<int>(m_handleId)
                            ? "calibrate(locked)"
                            : "calibrate");
        const Failure failure = failures.empty() ? Failure::kNone : failures.front();
        if (!failures.empty()) {
            failures.pop_front();
        }
        switch (failure) {
            case Failure::kStatusCode:
                throw kLteNsftCheckFailed;
            case Failure::kErrorStatus:
                m_errorStatus.SetError(4000, "probe out of limits");
                throw m_errorStatus;
            case Failure::kStandard:
                throw std::runtime_error("probe broke");
            case Failure::kNone:
                break;
        }
    }
    void StartRetry() override { steps.push_back("retry"); }
    void StartCheck() override { steps.push_back("check"); }
    void WriteCalibrationData() override {
        steps.push_back("write");
        if (writeFails) {
            throw kLteNsftCheckFailed;
        }
    }
    void PostCalibration() override { steps.push_back("post"); }

    std::vector<std::string> steps;
    std::deque<Failure> failures;
    bool writeFails = false;

  private:
    const char* m_className;
    InstrumentLockScope m_scope;
};

using Failure = CDriverProbeItem::Failure;

class CalibrationDriver : public DriverTest {};

TEST_F(CalibrationDriver, RetriesAStatusCodeAndPassesOnTheSecondAttempt) {
    UseCfg("[ShareLibrary Settings]\r\nCalibration Retry Count = 1\r\n");
    CDriverProbeItem item(handle_, id_);
    item.failures = {Failure::kStatusCode};

    EXPECT_EQ(item.RunCalibration(true), 0u);
    EXPECT_EQ(item.GetResultCode(), 0u);
    EXPECT_EQ(item.steps,
              (std::vector<std::string>{"parse", "initial", "calibrate(locked)", "parse", "initial",
                                        "calibrate(locked)", "retry", "check", "write", "post"}));
    EXPECT_EQ(LinesWith("Got error code:[2823], Total retry count[2], Retry index[0]").size(), 1u);
    EXPECT_EQ(LinesWith("Total(ICalibrationInterface) try count[2]").size(), 1u);
    EXPECT_EQ(LinesWith("ICalibrationInterface::RunCalibration: start run Class<CDriverProbeItem>")
                  .size(),
              1u);

    // One lock and one release per attempt, each attempt marked with the class name.
    const std::vector<std::string> calls = InstrumentCalls();
    const std::vector<std::string> attempt = {
        "VANTIX_Common_MarkSyncPhase_r phase=4 group=0 name=CDriverProbeItem",
        "VANTIX_Instrument_LOCK_r", "VANTIX_Instrument_UNLOCK_r"};
    std::vector<std::string> expected = {"VANTIX_Common_GetMultiDutTestMode_r"};
    expected.insert(expected.end(), attempt.begin(), attempt.end());
    expected.insert(expected.end(), attempt.begin(), attempt.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);

    ASSERT_EQ(g_statuses.size(), 2u);
    EXPECT_EQ(g_statuses[0].code, 1u);
    EXPECT_EQ(g_statuses[0].kind, 1u);
    EXPECT_EQ(g_statuses[0].item, "General Calibration");
    EXPECT_EQ(g_statuses[1].code, 2u);

    // The summary lines of the item, each cut to its label column.
    std::vector<std::string> labels;
    for (const std::string& line : Summary()) {
        if (line.rfind("[", 0) != 0) {
            labels.push_back(line.substr(0, 30));
        }
    }
    auto label = [](const std::string& text) { return text + std::string(30 - text.size(), ' '); };
    EXPECT_EQ(labels,
              (std::vector<std::string>{
                  "=========================[DRIV", label("Item"), label("Parse Config"),
                  label("Read Initial Files"), label("Calibration Procedure"),
                  label("Parse Config"), label("Read Initial Files"),
                  label("Calibration Procedure"), label("Retry Procedure"), label("Check Result"),
                  label("Write NVRam & Output"), "=========================[DRIV"}));
    EXPECT_EQ(LinesWith("    Total: ").size(), 0u) << "the total goes to the report, not the log";
}

TEST_F(CalibrationDriver, AttemptCountFollowsRetryAndSpecialSetting) {
    struct Case {
        const char* cfg;
        size_t attempts;
    };
    const Case cases[] = {
        {"[Instrument Address Setting]\r\nSpecial Setting = 1\r\n", 3},
        {"[ShareLibrary Settings]\r\nCalibration Retry Count = 1\r\n"
         "[Instrument Address Setting]\r\nSpecial Setting = 1\r\n",
         2},
        {"[ShareLibrary Settings]\r\nCalibration Retry Count = 0\r\n", 1},
        // A negative count runs the item once instead of writing untested data.
        {"[ShareLibrary Settings]\r\nCalibration Retry Count = -3\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg);
        TearDown();
        SetUp();
        UseCfg(c.cfg);
        CDriverProbeItem item(handle_, id_);
        item.failures.assign(5, Failure::kErrorStatus);
        EXPECT_EQ(item.RunCalibration(true), 1u);
        EXPECT_EQ(std::count(item.steps.begin(), item.steps.end(), "calibrate(locked)"),
                  static_cast<long>(c.attempts));
        EXPECT_EQ(std::count(item.steps.begin(), item.steps.end(), "write"), 0);
        EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), c.attempts);
        EXPECT_EQ(LinesWith("Total retry count[").size(), c.attempts == 1 ? 0u : c.attempts);
        ASSERT_FALSE(g_statuses.empty());
        EXPECT_EQ(g_statuses.back().code, 4000u);
    }
}

TEST_F(CalibrationDriver, RefusedLockIsAFailedAttemptThatStillReleases) {
    UseCfg("[ShareLibrary Settings]\r\nCalibration Retry Count = 1\r\n");
    quorsim::failures::Inject({"VANTIX_Instrument_LOCK_r", 1, 1, Id(), 6, "busy", 5011});
    CDriverProbeItem item(handle_, id_);

    EXPECT_EQ(item.RunCalibration(true), 0u);
    EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 2u);
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 2u);
    EXPECT_EQ(std::count(item.steps.begin(), item.steps.end(), "calibrate(locked)"), 1);
    EXPECT_EQ(LinesWith("Total retry count[2], Retry index[0]").size(), 1u);
}

TEST_F(CalibrationDriver, LockTimedOutBehindAnotherDutSaysSoInTheDutsOwnLog) {
    // DUT 9 holds the tester; this DUT gives up after the bench's lock time-out.
    constexpr int kHolder = 9;
    ASSERT_EQ(platform::VANTIX_OccupyHandler(kHolder), 0);
    S_INSTRUMENT_START_RECORD record{};
    ASSERT_EQ(platform::VANTIX_Common_Initialize_r(kHolder, &record, sizeof record), 0);
    ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(kHolder), 0);
    quorsim::instrument::SetLockTimeoutMs(20);
    CDriverProbeItem item(handle_, id_);

    EXPECT_EQ(item.RunCalibration(true), 1u);
    EXPECT_EQ(item.steps, (std::vector<std::string>{"parse", "initial"}));
    ASSERT_FALSE(g_statuses.empty());
    EXPECT_EQ(g_statuses.back().code, 5001u);
    const std::vector<std::string> lines =
        LinesWith("VANTIX_Instrument_LOCK_r failed (6): the instrument lock was not taken:");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("after waiting 20 ms; held by handle 9"), std::string::npos)
        << lines[0];
    platform::VANTIX_Instrument_UNLOCK_r(kHolder);
}

TEST_F(CalibrationDriver, SharedModesMarkTheSyncPhaseWithoutLocking) {
    struct Case {
        uint32_t mode;
        InstrumentLockScope scope;
        bool locks;
    };
    for (const Case& c : {Case{2, InstrumentLockScope::kWholeItem, false},
                          Case{3, InstrumentLockScope::kPerCommand, false},
                          Case{3, InstrumentLockScope::kWholeItem, true},
                          Case{0, InstrumentLockScope::kPerCommand, true}}) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        quorsim::instrument::SetMultiDutTestMode(c.mode);
        CDriverProbeItem item(handle_, id_, "CMmAfcClass", c.scope);
        EXPECT_EQ(item.RunCalibration(true), 0u);
        EXPECT_EQ(Sent("VANTIX_Common_MarkSyncPhase_r"), 1u);
        EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), c.locks ? 1u : 0u);
        EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), c.locks ? 1u : 0u);
        EXPECT_EQ(InstrumentCalls()[1],
                  "VANTIX_Common_MarkSyncPhase_r phase=4 group=0 name=CMmAfcClass");
    }
}

TEST_F(CalibrationDriver, WithoutTheInstrumentNothingIsMarkedOrLocked) {
    CDriverProbeItem item(handle_, id_);
    EXPECT_EQ(item.RunCalibration(false), 0u);
    EXPECT_EQ(Sent("VANTIX_Common_MarkSyncPhase_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 0u);
}

// What each kind of failure is reported as, and whether the held lock is given back.
TEST_F(CalibrationDriver, EveryFailureIsReportedAndNothingEscapes) {
    struct Case {
        const char* name;
        Failure failure;
        bool writeFails;
        uint32_t reported;
        const char* summary;
    };
    const Case cases[] = {
        {"error status", Failure::kErrorStatus, false, 4000,
         "Error report: General Calibration: DUT - RF performance check failed(probe out of "
         "limits)"},
        {"status code", Failure::kStatusCode, false, 2823, "Error report: "},
        {"standard exception", Failure::kStandard, false, 30, "Error report: "},
        {"write fails", Failure::kNone, true, 2823, "Error report: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CDriverProbeItem item(handle_, id_);
        item.failures = {c.failure};
        item.writeFails = c.writeFails;
        EXPECT_EQ(item.RunCalibration(true), 1u);
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
        if (c.reported == 4000) {
            ASSERT_FALSE(g_statuses.empty());
            EXPECT_EQ(g_statuses.back().code, c.reported);
        } else {
            EXPECT_EQ(handle_->GetLastStatusRecord()->statusCode, c.reported);
        }
        bool found = false;
        for (const std::string& line : Summary()) {
            found = found || line.find(c.summary) == 0;
        }
        EXPECT_TRUE(found) << c.summary;
        EXPECT_EQ(std::count(item.steps.begin(), item.steps.end(), "post"), 0);
        EXPECT_EQ(LinesWith("ICalibrationInterface::RunCalibration() probe broke").size(),
                  c.failure == Failure::kStandard ? 1u : 0u);
    }
}

TEST_F(CalibrationDriver, BypassedCheckWritesNoCheckLine) {
    UseCfg("[ShareLibrary Settings]\r\nby_pass_all_FHC_NSFT_checking_flow = 4\r\n");
    CDriverProbeItem item(handle_, id_);
    EXPECT_EQ(item.RunCalibration(true), 0u);
    EXPECT_EQ(std::count(item.steps.begin(), item.steps.end(), "check"), 0);
    EXPECT_EQ(LinesWith("Skip ICommonInterface::StartCheckWithTimeSpan due to bypassChecking(0x4)")
                  .size(),
              1u);
    for (const std::string& line : Summary()) {
        EXPECT_NE(line.rfind("Check Result", 0), 0u) << line;
    }
}

TEST_F(CalibrationDriver, RunCheckParsesOnly) {
    CDriverProbeItem item(handle_, id_);
    EXPECT_EQ(item.RunCheck(), 0u);
    EXPECT_EQ(item.steps, std::vector<std::string>{"parse"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
