#include "platform/checked_calls.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/status/status_tables.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int kHandle = 3;

// A failure that knows nothing but the interface: it writes down what it was told, in order,
// and throws only when asked to.
class RecordingFailure final : public ICallFailure {
  public:
    explicit RecordingFailure(bool throws) : m_throws(throws) {}

    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        Note("phone " + std::string(command) + " " + std::to_string(result));
        if (m_throws) {
            throw std::runtime_error(command);
        }
    }
    void PhoneCommandRecorded(const char* command, QUOR_RESULT result) override {
        Note("recorded " + std::string(command) + " " + std::to_string(result));
    }
    void InstrumentCallFailed(const char* call, int32_t result) override {
        Note("instrument " + std::string(call) + " " + std::to_string(result));
        if (m_throws) {
            throw std::runtime_error(call);
        }
    }
    void InstrumentCallFailed(const char* call, int32_t result,
                              const InstrumentFallback& fallback) override {
        Note("instrument " + std::string(call) + " " + std::to_string(result) + " fallback " +
             std::to_string(fallback.code));
        if (m_throws) {
            throw std::runtime_error(call);
        }
    }
    void FailureLine(uint32_t handleId, const char* line) override {
        Note("line " + std::to_string(handleId) + " " + line);
    }
    [[noreturn]] void FailureNotThrown(const char* call) override {
        Note("not thrown " + std::string(call));
        throw std::logic_error(call);
    }

    std::vector<std::string> notes;

  private:
    void Note(std::string note) { notes.push_back(std::move(note)); }
    bool m_throws;
};

class PlatformCheckedCallsTest : public ::testing::Test {
  protected:
    void SetUp() override { quorsim::failures::Clear(); }
    void TearDown() override { quorsim::failures::Clear(); }

    static void FailNext(const char* function, int result) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.result = result;
        spec.errorText = "busy";
        spec.handle = kHandle;
        quorsim::failures::Inject(spec);
    }
};

// The forms need only the failure interface: the step's own line comes first, then the failure
// with the call's name (or the name the step reports it under) and the answer.
TEST_F(PlatformCheckedCallsTest, AFailedAnswerReachesTheFailureWithItsNameAndLine) {
    RecordingFailure failure(true);
    FailNext("QUOR_Rf_Stop_Ex_r", 7);
    EXPECT_THROW(CheckedCalls(failure)
                     .WithFailureLine(kHandle, "stop of band %d refused", 4)
                     .QUOR_Rf_Stop_Ex_r(kHandle, 500),
                 std::runtime_error);
    EXPECT_EQ(failure.notes, (std::vector<std::string>{"line 3 stop of band 4 refused",
                                                       "phone QUOR_Rf_Stop_Ex_r 7"}));

    failure.notes.clear();
    FailNext("VANTIX_Common_Reset_r", -3);
    EXPECT_THROW(CheckedCalls(failure, InstrumentFallback{RAT_INDEX_GSM, ITEM_INDEX_AFC, 5021})
                     .ReportedAs("VANTIX_Common_Reset_r(after sweep)")
                     .VANTIX_Common_Reset_r(kHandle),
                 std::runtime_error);
    EXPECT_EQ(failure.notes,
              (std::vector<std::string>{
                  "instrument VANTIX_Common_Reset_r(after sweep) -3 fallback 5021"}));
}

// A handler that returns never lets the failed answer through; the recording form hands it
// back instead, and only for phone commands.
TEST_F(PlatformCheckedCallsTest, AReturningHandlerEndsTheCallUnlessTheFailureIsRecorded) {
    RecordingFailure failure(false);
    FailNext("QUOR_Rf_Stop_Ex_r", 9);
    EXPECT_THROW(CheckedCalls(failure).QUOR_Rf_Stop_Ex_r(kHandle, 500), std::logic_error);
    EXPECT_EQ(failure.notes, (std::vector<std::string>{"phone QUOR_Rf_Stop_Ex_r 9",
                                                       "not thrown QUOR_Rf_Stop_Ex_r"}));

    failure.notes.clear();
    FailNext("QUOR_Rf_Stop_Ex_r", 9);
    EXPECT_EQ(CheckedCalls(failure, CheckedCalls::PhoneFailure::kRecorded)
                  .QUOR_Rf_Stop_Ex_r(kHandle, 500),
              9);
    EXPECT_EQ(failure.notes, (std::vector<std::string>{"recorded QUOR_Rf_Stop_Ex_r 9"}));

    failure.notes.clear();
    FailNext("VANTIX_Common_Reset_r", -4);
    EXPECT_THROW(
        CheckedCalls(failure, CheckedCalls::PhoneFailure::kRecorded).VANTIX_Common_Reset_r(kHandle),
        std::logic_error);
    EXPECT_EQ(failure.notes, (std::vector<std::string>{"instrument VANTIX_Common_Reset_r -4",
                                                       "not thrown VANTIX_Common_Reset_r"}));
}

// The forms without a failure: the yes/no form answers false and the handed-back form the
// code, each running its refusal action with the code once.
TEST_F(PlatformCheckedCallsTest, FormsWithoutAFailureJudgeOrHandBackTheAnswer) {
    std::vector<int32_t> refused;
    const auto note = [&refused](int32_t answer) { refused.push_back(answer); };

    FailNext("QUOR_Rf_Stop_Ex_r", 5);
    EXPECT_FALSE(AnsweredCalls(note).QUOR_Rf_Stop_Ex_r(kHandle, 500));
    FailNext("QUOR_Rf_Stop_Ex_r", 6);
    EXPECT_EQ(ReturnedCalls(note).QUOR_Rf_Stop_Ex_r(kHandle, 500), 6);
    EXPECT_EQ(refused, (std::vector<int32_t>{5, 6}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
