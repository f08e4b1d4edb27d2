#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "driver_test_support.h"
#include "items/base/nsft_interface.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::g_statuses;
using driver_testing::LinesWith;

using Step = std::function<void(CQuorErrorStatus& status)>;

// A test whose steps do what the test queues for each attempt.
class CNsftProbe : public INsftInterface {
  public:
    CNsftProbe(IItemHandle* owner, uint32_t id) : INsftInterface(owner, id) {
        m_displayName = "[NSFT PROBE]";
    }
    const char* GetClassName() const override { return "CNsftProbe"; }
    void ParseNsftConfig() override { ++parses; }
    void StartTest() override { Next(tests); }
    void StartRetry() override { Next(retries); }
    void StartCheck() override { Next(checks); }

    std::deque<Step> tests, retries, checks;
    int parses = 0;

  private:
    void Next(std::deque<Step>& steps) {
        if (steps.empty()) {
            return;
        }
        const Step step = steps.front();
        steps.pop_front();
        if (step) {
            step(m_errorStatus);
        }
    }
};

Step ThrowCode(uint32_t code) {
    return [code](CQuorErrorStatus&) {
        throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(code);
    };
}
Step ThrowError(int32_t code, E_RAT_INDEX_T rat) {
    return [code, rat](CQuorErrorStatus& status) {
        status.SetRatItemMode(rat, ITEM_INDEX_NSFT, MODE_INDEX_NONE);
        status.SetError(code, "probe");
        throw status;
    };
}
// The test records an error of its own without throwing.
Step RecordError(int32_t code) {
    return [code](CQuorErrorStatus& status) { status.SetError(code, "recorded"); };
}

class NsftDriver : public DriverTest {};

TEST_F(NsftDriver, MaskedRatFailuresPass) {
    struct Case {
        const char* name;
        const char* mask;
        Step check;
        uint32_t result;
        const char* bypassLine;
    };
    const Case cases[] = {
        {"LTE code under 0x10", "0x10", ThrowCode(2823), 0,
         "Bypass Check failed (bypassNsftCheckMask: 16, error code: 2823)"},
        {"LTE 4000 under 0x10", "0x10", ThrowError(4000, RAT_INDEX_LTE), 0,
         "Bypass Check failed (bypassNsftCheckMask: 16, ratIndex: 6)"},
        {"NR 4000 under 0x10", "0x10", ThrowError(4000, RAT_INDEX_NR), 1, nullptr},
        {"LTE code without mask", "0x0", ThrowCode(2823), 1, nullptr},
        {"NR code under 0x20", "20", ThrowCode(7102), 0,
         "Bypass Check failed (bypassNsftCheckMask: 32, error code: 7102)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCfg(std::string("[ShareLibrary Settings]\r\nby_pass_all_NSFT_checking_failed = ") +
               c.mask + "\r\n");
        CNsftProbe test(handle_, id_);
        test.checks = {c.check};
        EXPECT_EQ(test.Run(), c.result);
        EXPECT_EQ(Sent("VANTIX_Common_WaitOtherDuts_r"), 1u);
        EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 1u);
        EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 1u);
        if (c.bypassLine != nullptr) {
            EXPECT_EQ(LinesWith(c.bypassLine).size(), 1u);
        }
    }
}

TEST_F(NsftDriver, EveryAttemptEndsAtTheBarrier) {
    UseCfg("[ShareLibrary Settings]\r\nNSFT Retry Count = 2\r\n");
    CNsftProbe test(handle_, id_);
    test.checks = {ThrowError(4000, RAT_INDEX_LTE), ThrowError(4000, RAT_INDEX_LTE),
                   ThrowError(4000, RAT_INDEX_LTE)};
    EXPECT_EQ(test.Run(), 1u);
    EXPECT_EQ(test.parses, 1);
    EXPECT_EQ(Sent("VANTIX_Common_WaitOtherDuts_r"), 3u);
    EXPECT_EQ(Sent("VANTIX_Common_MarkSyncPhase_r"), 3u);
    EXPECT_EQ(LinesWith("Error happaned, Total retry count[3]").size(), 3u);
    ASSERT_EQ(g_statuses.size(), 2u) << "Start and the one error";
    EXPECT_EQ(g_statuses.back().code, 4000u);
}

TEST_F(NsftDriver, RecordedErrorIsNotOverwrittenByALaterOne) {
    CNsftProbe test(handle_, id_);
    test.tests = {RecordError(4005)};
    test.checks = {ThrowError(4000, RAT_INDEX_LTE)};
    EXPECT_EQ(test.Run(), 1u);
    EXPECT_EQ(LinesWith("Do not overwrite last exception: DUT - Invalid info(recorded)").size(),
              1u);
    EXPECT_EQ(g_statuses.back().code, 4005u);
}

TEST_F(NsftDriver, RetryErrorFailsTheAttemptUnlessItsRatIsMasked) {
    for (const char* mask : {"0x0", "0x10"}) {
        SCOPED_TRACE(mask);
        TearDown();
        SetUp();
        UseCfg(std::string("[ShareLibrary Settings]\r\nby_pass_all_NSFT_checking_failed = ") +
               mask + "\r\n");
        CNsftProbe test(handle_, id_);
        test.retries = {ThrowError(4000, RAT_INDEX_LTE)};
        EXPECT_EQ(test.Run(), std::string(mask) == "0x10" ? 0u : 1u);
    }
}

// An attempt is judged on its own: neither the previous attempt's result code nor its error
// decides it.
TEST_F(NsftDriver, LaterAttemptDoesNotFailWithTheEarlierAttemptsState) {
    struct Case {
        const char* name;
        std::deque<Step> tests, retries, checks;
    };
    const Case cases[] = {
        {"stale result code", {nullptr, ThrowCode(2823)}, {ThrowCode(965)}, {}},
        {"stale error status",
         {RecordError(4001), nullptr},
         {},
         {ThrowError(4000, RAT_INDEX_LTE), ThrowError(4000, RAT_INDEX_LTE)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCfg(
            "[ShareLibrary Settings]\r\nNSFT Retry Count = 1\r\n"
            "by_pass_all_NSFT_checking_failed = 0x10\r\n");
        CNsftProbe test(handle_, id_);
        test.tests = c.tests;
        test.retries = c.retries;
        test.checks = c.checks;
        EXPECT_EQ(test.Run(), 0u);
        EXPECT_EQ(LinesWith("Error happaned").size(), 1u);
        EXPECT_EQ(Sent("VANTIX_Common_WaitOtherDuts_r"), 2u);
    }
}

TEST_F(NsftDriver, NegativeRetryCountStillTests) {
    UseCfg("[ShareLibrary Settings]\r\nNSFT Retry Count = -1\r\n");
    CNsftProbe test(handle_, id_);
    test.checks = {ThrowError(4000, RAT_INDEX_LTE)};
    EXPECT_EQ(test.Run(), 1u);
    EXPECT_EQ(Sent("VANTIX_Common_MarkSyncPhase_r"), 1u);
}

TEST_F(NsftDriver, RefusedLockIsRetriedAndReleased) {
    UseCfg("[ShareLibrary Settings]\r\nNSFT Retry Count = 1\r\n");
    quorsim::failures::Inject({"VANTIX_Instrument_LOCK_r", 1, 1, Id(), 6, "busy", 5011});
    CNsftProbe test(handle_, id_);
    EXPECT_EQ(test.Run(), 0u);
    EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 2u);
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 2u);
    EXPECT_EQ(Sent("VANTIX_Common_WaitOtherDuts_r"), 2u);
}

TEST_F(NsftDriver, BypassCarkitsGainTheSingleRxCarkit) {
    UseCfg("[Bypass Setting]\r\nBypassCarkitNumber = 1,3\r\n");
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportEnSpecificRouteSingleRx, 1);
    CNsftProbe test(handle_, id_);
    std::vector<uint8_t> carkits = {9};
    test.ParseBypassSetting(&carkits);
    EXPECT_EQ(carkits, (std::vector<uint8_t>{1, 3, 254}));
    EXPECT_EQ(LinesWith("Bypass Setting: count: 2, BypassCarkitNumber: 1,3").size(), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
