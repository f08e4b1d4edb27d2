/*
 * Drives the run sequence of a connectivity item (parse, lock the instrument, test, release,
 * check) through a probe whose test and check steps are scripted. The probe notes each step as it
 * starts, while the handle collects what the run leaves behind: last status code, error status,
 * failure count and bypass flags. Tests queue their steps before calling Run(), then compare the
 * probe's notes, the handle's outcome and the simulated instrument's calls and lock holder.
 */
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver_test_support.h"
#include "items/base/wcn_interface.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::LinesWith;
using driver_testing::RunNext;
using driver_testing::Step;
using driver_testing::ThrowCode;

// A connectivity item of one RAT whose steps do what the test queues.
class CWcnProbe : public IWcnInterface {
  public:
    CWcnProbe(IItemHandle* owner, uint32_t id, E_RAT_INDEX_T rat) : IWcnInterface(owner, id) {
        m_displayName = "[WCN PROBE]";
        // This is the item's own RAT, which may differ from the RAT named by an error thrown into
        // it. The bypass cases depend on that difference.
        m_errorStatus.SetRatItemMode(rat, ITEM_INDEX_NSFT, MODE_INDEX_NONE);
        m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(10100);
        // A run that passes leaves this end code as the handle's last status record.
        m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(10101);
    }
    const char* GetClassName() const override { return "CWcnProbe"; }
    void ParseTestConfig() override { steps.push_back("parse"); }
    void StartTest() override {
        // The step is noted before the scripted action runs, so a step that throws still appears
        // in the list. With nothing queued the step simply passes.
        steps.push_back("test");
        RunNext(tests, m_errorStatus);
    }
    void StartCheck() override {
        steps.push_back("check");
        RunNext(checks, m_errorStatus);
    }

    std::deque<Step> tests, checks;
    std::vector<std::string> steps;
};

// An error that reaches the item from elsewhere (an agent, a helper) naming its own RAT.
Step ThrowOutsideError(int32_t code, E_RAT_INDEX_T rat) {
    // The code and RAT are captured by value because the step runs after this function has
    // returned. The item's status parameter is ignored: the error travels in a separate object, as
    // one from outside would.
    return [code, rat](CQuorErrorStatus&) {
        CQuorErrorStatus status;
        status.SetRatItemMode(rat, ITEM_INDEX_NSFT, MODE_INDEX_NONE);
        status.SetError(code, "outside");
        throw status;
    };
}

class WcnDriver : public DriverTest {
  protected:
    void UseBypass(int wifi, int bt, int gps) {
        UseCfg("[ShareLibrary Settings]\r\nby_pass_WIFI_NSFT_checking_failed = " +
               std::to_string(wifi) +
               "\r\nby_pass_BT_NSFT_checking_failed = " + std::to_string(bt) +
               "\r\nby_pass_GPS_NSFT_checking_failed = " + std::to_string(gps) + "\r\n");
    }
    std::vector<int> Flags() {
        const ConnectivityOutcome& outcome = handle_->GetConnectivityOutcome();
        // The order is WiFi, BT, GPS, the same as in the expected lists of the cases.
        return {outcome.wifiCheckBypassed, outcome.btCheckBypassed, outcome.gpsCheckBypassed};
    }
};

TEST_F(WcnDriver, PassHoldsTheInstrumentForTheTestOnly) {
    CWcnProbe item(handle_, id_, RAT_INDEX_WIFI);
    EXPECT_EQ(item.Run(), 0u);
    EXPECT_EQ(item.steps, (std::vector<std::string>{"parse", "test", "check"}));
    // One lock and one release enclose the test step; the sync phase is marked before the lock is
    // taken.
    EXPECT_EQ(InstrumentCalls(), (std::vector<std::string>{
                                     "VANTIX_Common_GetMultiDutTestMode_r",
                                     "VANTIX_Common_MarkSyncPhase_r phase=4 group=0 name=CWcnProbe",
                                     "VANTIX_Instrument_LOCK_r", "VANTIX_Instrument_UNLOCK_r"}));
    EXPECT_EQ(handle_->GetLastStatusRecord()->statusCode, 10101u);
    EXPECT_EQ(handle_->GetConnectivityOutcome().failed, 0u);
}

TEST_F(WcnDriver, ModeTwoMarksTheSyncPhaseWithoutLocking) {
    quorsim::instrument::SetMultiDutTestMode(2);
    CWcnProbe item(handle_, id_, RAT_INDEX_BT);
    // The check is made to fail so that the release on the failure path is covered as well: in
    // mode 2 that one must not be sent either.
    item.checks = {ThrowCode(10108)};
    EXPECT_EQ(item.Run(), 1u);
    EXPECT_EQ(Sent("VANTIX_Common_MarkSyncPhase_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 0u);
}

// Which check-bypassed flag a failure sets: by the status code, or - for a failed check
// (4000) - by the failing item's own RAT, and only where the CFG value is exactly 1.
TEST_F(WcnDriver, FailureMarksTheBypassOfItsOwnRatOnly) {
    struct Case {
        const char* name;
        int wifi, bt, gps;
        E_RAT_INDEX_T itemRat;
        Step check;
        std::vector<int> flags;
        const char* bypassLine;
    };
    // For code 4000 the thrown RAT does not count. A BT item receiving an error that names WiFi,
    // with both bypasses on, gives {0, 1, 0}, and a GPS item receiving a GENERAL one gives {0, 0,
    // 1}. Code 4001 sets no flag even with all three bypasses on.
    const Case cases[] = {
        {"WiFi code, WiFi bypass",
         1,
         0,
         0,
         RAT_INDEX_WIFI,
         ThrowCode(10153),
         {1, 0, 0},
         "Bypass WIFI Check failed (error code: 10153)"},
        {"WiFi code, setting 2", 2, 0, 0, RAT_INDEX_WIFI, ThrowCode(10153), {0, 0, 0}, nullptr},
        {"BT code, only WiFi bypass", 1, 0, 0, RAT_INDEX_BT, ThrowCode(10109), {0, 0, 0}, nullptr},
        {"GPS code, all bypasses",
         1,
         1,
         1,
         RAT_INDEX_GPS,
         ThrowCode(10195),
         {0, 0, 1},
         "Bypass GPS Check failed (error code: 10195)"},
        {"GPS item check, all bypasses",
         1,
         1,
         1,
         RAT_INDEX_GPS,
         ThrowOutsideError(4000, RAT_INDEX_GENERAL),
         {0, 0, 1},
         "Bypass GPS Check failed (error code: 4000)"},
        {"BT item check, WiFi and BT bypass",
         1,
         1,
         0,
         RAT_INDEX_BT,
         ThrowOutsideError(4000, RAT_INDEX_WIFI),
         {0, 1, 0},
         "Bypass BT Check failed (error code: 4000)"},
        {"WiFi item check, only GPS bypass",
         0,
         0,
         1,
         RAT_INDEX_WIFI,
         ThrowOutsideError(4000, RAT_INDEX_WIFI),
         {0, 0, 0},
         nullptr},
        {"GPS item, other error",
         1,
         1,
         1,
         RAT_INDEX_GPS,
         ThrowOutsideError(4001, RAT_INDEX_GPS),
         {0, 0, 0},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is restarted by hand for each case, because the exact counts of log lines
        // and releases below would otherwise include earlier cases. The configuration and the
        // probe must follow SetUp(), as they belong to the new fixture state.
        TearDown();
        SetUp();
        UseBypass(c.wifi, c.bt, c.gps);
        // The connectivity run flow clears the outcome before its items run.
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        CWcnProbe item(handle_, id_, c.itemRat);
        item.checks = {c.check};
        EXPECT_EQ(item.Run(), 1u);
        EXPECT_EQ(Flags(), c.flags);
        // Counting the common prefix also catches a bypass line for a second RAT, which the search
        // for the exact text would miss.
        EXPECT_EQ(LinesWith("Bypass ").size(), c.bypassLine != nullptr ? 1u : 0u);
        if (c.bypassLine != nullptr) {
            EXPECT_EQ(LinesWith(c.bypassLine).size(), 1u);
        }
        const ConnectivityOutcome& outcome = handle_->GetConnectivityOutcome();
        EXPECT_EQ(outcome.failed, 1u);
        EXPECT_EQ(
            LinesWith("QUORCalibrationLibrary::IWcnInterface::Run(): Got error code:[").size(), 1u);
        // The check ran after the release; the failure releases once more, harmlessly.
        EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 2u);
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    }
}

// A status code is reported here and kept as the last code; an error status is left at the
// handle for the run flow to report; anything else becomes error 3000 there.
TEST_F(WcnDriver, FailuresLeaveTheirOutcomeAtTheHandle) {
    {
        CWcnProbe item(handle_, id_, RAT_INDEX_WIFI);
        // Failing in the test step means the instrument is still locked at that moment and the
        // check never starts.
        item.tests = {ThrowCode(10154)};
        EXPECT_EQ(item.Run(), 1u);
        EXPECT_EQ(item.steps, (std::vector<std::string>{"parse", "test"}));
        EXPECT_EQ(handle_->GetLastStatusRecord()->statusCode, 10154u);
        EXPECT_EQ(handle_->GetConnectivityOutcome().lastStatusCode, 10154u);
    }
    {
        CWcnProbe item(handle_, id_, RAT_INDEX_GPS);
        item.tests = {ThrowOutsideError(4005, RAT_INDEX_GPS)};
        EXPECT_EQ(item.Run(), 1u);
        EXPECT_EQ(handle_->GetConnectivityOutcome().errorStatus.GetCode(), 4005);
        // The item takes over the thrown status as its own, so the item and the handle report the
        // same code.
        EXPECT_EQ(item.ErrorStatus().GetCode(), 4005);
    }
    {
        CWcnProbe item(handle_, id_, RAT_INDEX_BT);
        item.tests = {[](CQuorErrorStatus&) { throw std::runtime_error("broken"); }};
        EXPECT_EQ(item.Run(), 1u);
        const CQuorErrorStatus& status = handle_->GetConnectivityOutcome().errorStatus;
        EXPECT_EQ(status.GetCode(), 3000);
        // The detail names the function that caught the exception; the exception's own text,
        // "broken", does not appear there.
        EXPECT_STREQ(status.GetDetail(), "QUORCalibrationLibrary::IWcnInterface::Run");
    }
    // All three failures struck while the lock was held, so a free instrument here shows that each
    // kind of exception leads to a release.
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
}

TEST_F(WcnDriver, RefusedLockFailsTheItemAndStillReleases) {
    quorsim::failures::Inject({"VANTIX_Instrument_LOCK_r", 1, 1, Id(), 6, "busy", 5011});
    CWcnProbe item(handle_, id_, RAT_INDEX_WIFI);
    EXPECT_EQ(item.Run(), 1u);
    // The configuration is parsed before the lock is requested, and the test step does not start
    // without it.
    EXPECT_EQ(item.steps, (std::vector<std::string>{"parse"}));
    const CQuorErrorStatus& status = handle_->GetConnectivityOutcome().errorStatus;
    EXPECT_EQ(status.GetCode(), 5001);
    EXPECT_STREQ(status.GetDetail(), "VANTIX_Instrument_LOCK_r");
    // Only the failure path releases here. A failing check gives two releases, because the regular
    // one after the test step has already been sent by then.
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
