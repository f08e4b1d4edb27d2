#include "target/call_failures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver_test_support.h"
#include "foundation/status/thrown_status.h"
#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::LinesWith;
using testing_support::Thrown;

class CProbeTest : public ITestInterface {
  public:
    using ITestInterface::ITestInterface;
    void StartCheck() override {}
    const char* GetClassName() const override { return "CProbeTest"; }
};

// An item whose phone failures read otherwise: the checked calls take its own failure.
class COwnFailureTest : public CProbeTest {
  public:
    using CProbeTest::CProbeTest;
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        m_errorStatus.SetError(4002, (std::string(command) + "/" + std::to_string(result)).c_str());
        throw m_errorStatus;
    }
};

// An item whose handler returns instead of throwing.
class CReturningFailureTest : public CProbeTest {
  public:
    using CProbeTest::CProbeTest;
    void PhoneCommandFailed(const char*, QUOR_RESULT) override {}
};

class CheckedCallsTest : public DriverTest {
  protected:
    void FailNext(const char* function, int result, const char* text = "busy") {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.result = result;
        spec.errorText = text;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
    }
};

TEST_F(CheckedCallsTest, SuccessReturnsTheAnswerAndLeavesTheStatusAlone) {
    CProbeTest item(handle_, id_);
    EXPECT_EQ(item.Calls().QUOR_Rf_Stop_Ex_r(Id(), 500), 0);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 999);
    EXPECT_EQ(Sent("QUOR_Rf_Stop_Ex_r"), 1u);
}

// The default phone failure: 4001 with the command, its code and the target's text, logged as
// an error; thrown, or only recorded by the recording form, which hands the answer back.
TEST_F(CheckedCallsTest, PhoneFailureIsTheCommandsDetail) {
    const std::string detail = "Command:QUOR_Rf_Stop_Ex_r, ReturnCode:7, Error String: busy";
    {
        CProbeTest item(handle_, id_);
        FailNext("QUOR_Rf_Stop_Ex_r", 7);
        const CQuorErrorStatus status = Thrown([&] { item.Calls().QUOR_Rf_Stop_Ex_r(Id(), 500); });
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_EQ(status.GetDetail(), detail);
        EXPECT_EQ(LinesWith(detail).size(), 1u);
    }
    {
        CProbeTest item(handle_, id_);
        FailNext("QUOR_Rf_Stop_Ex_r", 7);
        EXPECT_EQ(item.RecordingCalls().QUOR_Rf_Stop_Ex_r(Id(), 500), 7);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
        EXPECT_EQ(item.ErrorStatus().GetDetail(), detail);
        EXPECT_EQ(LinesWith(detail).size(), 2u);
    }
}

// A declaration may count another answer as success: this query answers non-zero when it
// succeeds, so its 0 is the failure.
TEST_F(CheckedCallsTest, DeclaredSuccessRuleDecides) {
    CProbeTest item(handle_, id_);
    RfMsCapabilityExCnf confirm{};
    EXPECT_NE(item.Calls().QUOR_Rf_QueryMSCapabilityEx_r(Id(), 500, &confirm), 0);
    FailNext("QUOR_Rf_QueryMSCapabilityEx_r", 0);
    const CQuorErrorStatus status =
        Thrown([&] { item.Calls().QUOR_Rf_QueryMSCapabilityEx_r(Id(), 500, &confirm); });
    EXPECT_EQ(status.GetCode(), 4001);
    EXPECT_NE(std::string(status.GetDetail()).find("QUOR_Rf_QueryMSCapabilityEx_r, ReturnCode:0"),
              std::string::npos);
}

// An instrument failure follows the instrument rule (its last error); with a fallback and no
// last error it is the fallback's code with the call's name for the RAT and item.
TEST_F(CheckedCallsTest, InstrumentFailureTakesTheLastErrorOrTheFallback) {
    CProbeTest item(handle_, id_);
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_GGE_AGC_ChangeChannel_r";
    spec.handle = Id();
    spec.errorCode = 5203;
    spec.errorText = "port 7 open";
    quorsim::failures::Inject(spec);
    CQuorErrorStatus status =
        Thrown([&] { item.Calls().VANTIX_GGE_AGC_ChangeChannel_r(Id(), 62); });
    EXPECT_EQ(status.GetCode(), 5203);

    quorsim::failures::Inject(spec);
    spec.function = "VANTIX_Common_GetLastError_r";
    quorsim::failures::Inject(spec);
    status = Thrown([&] {
        item.Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011}).VANTIX_GGE_AGC_ChangeChannel_r(Id(), 62);
    });
    EXPECT_EQ(status.GetCode(), 5011);
    EXPECT_STREQ(status.GetDetail(), "VANTIX_GGE_AGC_ChangeChannel_r");
    EXPECT_EQ(status.GetRat(), RAT_INDEX_GSM);
}

// The step's own line or action comes before the failure's detail, and only when the call
// fails.
TEST_F(CheckedCallsTest, FailureLineAndActionComeBeforeTheFailure) {
    CProbeTest item(handle_, id_);
    const CheckedCalls calls = item.Calls().WithFailureLine(id_, "Target < band %d", 3);
    calls.QUOR_Rf_Stop_Ex_r(Id(), 500);
    EXPECT_TRUE(LinesWith("Target < band 3").empty());
    FailNext("QUOR_Rf_Stop_Ex_r", 9);
    Thrown([&] { calls.QUOR_Rf_Stop_Ex_r(Id(), 500); });
    const std::vector<std::string> lines = LinesWith("Target < band 3");
    ASSERT_EQ(lines.size(), 1u);
    size_t own = driver_testing::g_lines.size();
    size_t detail = own;
    for (size_t i = 0; i < driver_testing::g_lines.size(); ++i) {
        if (driver_testing::g_lines[i].find("Target < band 3") != std::string::npos) {
            own = i;
        }
        if (driver_testing::g_lines[i].find("ReturnCode:9") != std::string::npos) {
            detail = i;
        }
    }
    EXPECT_LT(own, detail);

    // An action gets the failed answer itself.
    int32_t seen = 0;
    FailNext("QUOR_Rf_Stop_Ex_r", 11);
    Thrown([&] {
        item.Calls()
            .WithFailureAction([&](int32_t answer) { seen = answer; })
            .QUOR_Rf_Stop_Ex_r(Id(), 500);
    });
    EXPECT_EQ(seen, 11);
}

// A step may report its failure under another name than the call's: the call with the field it
// wrote, or the name the step's failure has always carried. The phone and instrument forms both
// take it.
TEST_F(CheckedCallsTest, ReportedAsNamesTheFailure) {
    const char* name = "QUOR_NVRAM_SetRecFieldValue_r(temperature)";
    {
        CProbeTest item(handle_, id_);
        FailNext("QUOR_Rf_Stop_Ex_r", 7);
        const CQuorErrorStatus status =
            Thrown([&] { item.Calls().ReportedAs(name).QUOR_Rf_Stop_Ex_r(Id(), 500); });
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_EQ(std::string(status.GetDetail()),
                  std::string("Command:") + name + ", ReturnCode:7, Error String: busy");
    }
    {
        CProbeTest item(handle_, id_);
        FailNext("QUOR_Rf_Stop_Ex_r", 8);
        EXPECT_EQ(item.RecordingCalls().ReportedAs("QUOR_Rf_Stop").QUOR_Rf_Stop_Ex_r(Id(), 500), 8);
        EXPECT_EQ(std::string(item.ErrorStatus().GetDetail()),
                  "Command:QUOR_Rf_Stop, ReturnCode:8, Error String: busy");
    }
    {
        CProbeTest item(handle_, id_);
        quorsim::FailureSpec spec;
        spec.function = "VANTIX_GGE_AGC_ChangeChannel_r";
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        spec.function = "VANTIX_Common_GetLastError_r";
        quorsim::failures::Inject(spec);
        const CQuorErrorStatus status = Thrown([&] {
            item.Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5009})
                .ReportedAs("AGC channel")
                .VANTIX_GGE_AGC_ChangeChannel_r(Id(), 62);
        });
        EXPECT_EQ(status.GetCode(), 5009);
        EXPECT_STREQ(status.GetDetail(), "AGC channel");
    }
}

// The yes/no form answers by the declared rule and leaves every failure to its caller: nothing
// is thrown, recorded or logged but the refusal action's own line, which sees the code.
TEST_F(CheckedCallsTest, AnsweredCallsAnswerByTheDeclaredRule) {
    CProbeTest item(handle_, id_);
    std::vector<int32_t> refused;
    const AnsweredCalls answers([&](int32_t answer) { refused.push_back(answer); });
    EXPECT_TRUE(answers.QUOR_Rf_Stop_Ex_r(Id(), 500));
    FailNext("QUOR_Rf_Stop_Ex_r", 7);
    EXPECT_FALSE(answers.QUOR_Rf_Stop_Ex_r(Id(), 500));

    // This query succeeds on a non-zero answer, so its 0 is the refusal.
    RfMsCapabilityExCnf confirm{};
    EXPECT_TRUE(answers.QUOR_Rf_QueryMSCapabilityEx_r(Id(), 500, &confirm));
    FailNext("QUOR_Rf_QueryMSCapabilityEx_r", 0);
    EXPECT_FALSE(answers.QUOR_Rf_QueryMSCapabilityEx_r(Id(), 500, &confirm));

    EXPECT_TRUE(answers.VANTIX_Instrument_LOCK_r(Id()));
    EXPECT_TRUE(answers.VANTIX_Instrument_UNLOCK_r(Id()));
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_Instrument_LOCK_r";
    spec.handle = Id();
    spec.result = -3;
    quorsim::failures::Inject(spec);
    EXPECT_FALSE(answers.VANTIX_Instrument_LOCK_r(Id()));

    EXPECT_EQ(refused, (std::vector<int32_t>{7, 0, -3}));
    EXPECT_EQ(item.ErrorStatus().GetCode(), 999);
    EXPECT_TRUE(LinesWith("ReturnCode").empty());
}

// The handed-back form returns whatever the call answered; only a refusal by the declared
// rule runs the refusal action, and nothing is thrown, recorded or logged.
TEST_F(CheckedCallsTest, ReturnedCallsHandTheAnswerBack) {
    CProbeTest item(handle_, id_);
    std::vector<int32_t> refused;
    const ReturnedCalls calls([&](int32_t answer) { refused.push_back(answer); });
    EXPECT_EQ(calls.QUOR_Rf_Stop_Ex_r(Id(), 500), 0);
    FailNext("QUOR_Rf_Stop_Ex_r", 7);
    EXPECT_EQ(calls.QUOR_Rf_Stop_Ex_r(Id(), 500), 7);

    // Success here is a non-zero answer, which comes back as it is; its 0 is the refusal.
    RfMsCapabilityExCnf confirm{};
    const QUOR_RESULT capability = calls.QUOR_Rf_QueryMSCapabilityEx_r(Id(), 500, &confirm);
    EXPECT_NE(capability, 0);
    FailNext("QUOR_Rf_QueryMSCapabilityEx_r", 0);
    EXPECT_EQ(calls.QUOR_Rf_QueryMSCapabilityEx_r(Id(), 500, &confirm), 0);

    EXPECT_EQ(refused, (std::vector<int32_t>{7, 0}));
    EXPECT_EQ(ReturnedCalls().QUOR_Rf_Stop_Ex_r(Id(), 500), 0);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 999);
    EXPECT_TRUE(LinesWith("ReturnCode").empty());
}

// The poll asks until the awaited state holds, running its step before every asking, and
// keeps the last answer; a refused answer on the way does not end it, and a state that never
// comes ends it at its limit.
TEST_F(CheckedCallsTest, PolledCallsAskUntilDoneOrTheLimitAndKeepTheLastAnswer) {
    struct Case {
        const char* what;
        uint32_t doneAt;  // the asking after which the state holds; 0: never
        uint32_t failAt;  // the asking the phone refuses; 0: none
        bool done;
        uint32_t asked;
        QUOR_RESULT answer;
    };
    const Case cases[] = {
        {"done at once", 1, 0, true, 1, 0},
        {"done on the third, which is refused", 3, 3, true, 3, 9},
        {"a refusal on the way does not end it", 3, 1, true, 3, 0},
        {"never done: the limit, the last answer refused", 0, 5, false, 5, 9},
        {"never done: the limit", 0, 0, false, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t sentBefore = Sent("QUOR_Rf_Stop_Ex_r");
        uint32_t steps = 0;
        const PolledCalls poll(
            5,
            [&] {
                ++steps;
                if (steps == c.failAt) {
                    FailNext("QUOR_Rf_Stop_Ex_r", 9);
                }
            },
            [&] { return steps == c.doneAt; });
        const PollOutcome<QUOR_RESULT> outcome = poll.QUOR_Rf_Stop_Ex_r(Id(), 500);
        EXPECT_EQ(outcome.done, c.done);
        EXPECT_EQ(outcome.answer, c.answer);
        EXPECT_EQ(steps, c.asked);
        EXPECT_EQ(Sent("QUOR_Rf_Stop_Ex_r") - sentBefore, c.asked);
    }
    EXPECT_TRUE(LinesWith("ReturnCode").empty());

    // A step that throws (a stop) ends the poll before the next asking.
    const size_t sentBefore = Sent("QUOR_Rf_Stop_Ex_r");
    uint32_t steps = 0;
    const PolledCalls stopped(
        5,
        [&] {
            if (++steps == 2) {
                throw CQuorErrorStatus();
            }
        },
        [] { return false; });
    Thrown([&] { stopped.QUOR_Rf_Stop_Ex_r(Id(), 500); });
    EXPECT_EQ(Sent("QUOR_Rf_Stop_Ex_r") - sentBefore, 1u);
}

TEST_F(CheckedCallsTest, ItemsAndOtherObjectsChooseTheirFailure) {
    {
        COwnFailureTest item(handle_, id_);
        FailNext("QUOR_Rf_Stop_Ex_r", 5);
        const CQuorErrorStatus status = Thrown([&] { item.Calls().QUOR_Rf_Stop_Ex_r(Id(), 500); });
        EXPECT_EQ(status.GetCode(), 4002);
        EXPECT_STREQ(status.GetDetail(), "QUOR_Rf_Stop_Ex_r/5");
    }
    {
        CQuorErrorStatus own;
        StatusCallFailure failure(id_, own);
        FailNext("QUOR_Rf_Stop_Ex_r", 5);
        const CQuorErrorStatus status =
            Thrown([&] { CheckedCalls(failure).QUOR_Rf_Stop_Ex_r(Id(), 500); });
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_EQ(own.GetCode(), 4001);
    }
    {
        // The code-only failure: the command and its code, no target text and no log line.
        CQuorErrorStatus own;
        CodeOnlyCallFailure failure(id_, own);
        FailNext("QUOR_Rf_Stop_Ex_r", 6);
        const CQuorErrorStatus status =
            Thrown([&] { CheckedCalls(failure).QUOR_Rf_Stop_Ex_r(Id(), 500); });
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_STREQ(status.GetDetail(), "Command:QUOR_Rf_Stop_Ex_r, ReturnCode:6");
        EXPECT_STREQ(own.GetDetail(), status.GetDetail());
        EXPECT_TRUE(LinesWith("ReturnCode:6").empty());
    }
    {
        // A handler that returns never lets the failed answer through.
        CReturningFailureTest item(handle_, id_);
        FailNext("QUOR_Rf_Stop_Ex_r", 5);
        const CQuorErrorStatus status = Thrown([&] { item.Calls().QUOR_Rf_Stop_Ex_r(Id(), 500); });
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "QUOR_Rf_Stop_Ex_r");
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
