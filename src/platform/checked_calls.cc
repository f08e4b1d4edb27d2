// The checked calls, generated from the call lists.

#include "platform/checked_calls.h"

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

// The success rule of a line that states none: a code is success when it is 0; a text or a
// measured value carries its own failure and passes on as it is.
template <typename Result>
bool AnswersZero(Result answer) {
    // bool counts as integral here, so a call that answers false passes this rule as a success
    // unless its entry in the call list states its own.
    if constexpr (std::is_integral_v<Result>) {
        return answer == 0;
    } else {
        static_cast<void>(answer);
        return true;
    }
}

// Runs a refusal action on an answer that failed by its call's rule; a text or a measured
// value is never a refusal.
template <typename Result>
void RunRefusal(const std::function<void(int32_t answer)>& onRefusal, Result answer, bool success) {
    if constexpr (std::is_integral_v<Result>) {
        // The test for an empty action matters: calling an empty std::function throws
        // std::bad_function_call.
        if (!success && onRefusal) {
            onRefusal(static_cast<int32_t>(answer));
        }
    } else {
        static_cast<void>(onRefusal);
        static_cast<void>(answer);
        static_cast<void>(success);
    }
}

}  // namespace

// The text is formatted now, not when a call fails, so the arguments need not outlive this call.
// The line is installed through WithFailureAction and so replaces an action set earlier.
CheckedCalls CheckedCalls::WithFailureLine(uint32_t handleId, const char* format, ...) const {
    std::string line;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it runs on a copy and leaves args fresh for
    // the writing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A format error (negative) or an empty text (0) leaves the line empty; the action is
    // installed all the same. A text of 6 characters gets a buffer of 7 for the terminator, and 6
    // are kept.
    if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        line.assign(text.data(), static_cast<size_t>(length));
    }
    va_end(args);
    // The action holds this address instead of the CheckedCalls object, which may be a temporary
    // in a chain. The failure object must outlive every copy that carries the action.
    ICallFailure* failure = &m_failure;
    return WithFailureAction(
        [failure, handleId, line](int32_t) { failure->FailureLine(handleId, line.c_str()); });
}

// Changes a copy and leaves the receiver as it was, so one base object can serve calls with
// different actions. A copy has one action; a second call replaces the first.
CheckedCalls CheckedCalls::WithFailureAction(std::function<void(int32_t answer)> action) const {
    CheckedCalls calls = *this;
    calls.m_failureAction = std::move(action);
    return calls;
}

// Only the pointer is kept, so the text must live as long as the returned copy and the copies made
// from it.
CheckedCalls CheckedCalls::ReportedAs(const char* command) const {
    CheckedCalls calls = *this;
    calls.m_reportedAs = command;
    return calls;
}

const char* CheckedCalls::Reported(const char* call) const {
    return m_reportedAs != nullptr ? m_reportedAs : call;
}

void CheckedCalls::RunFailureAction(int32_t answer) const {
    if (m_failureAction) {
        m_failureAction(answer);
    }
}

// The failure action runs before the failure is recorded or raised, since nothing after a throw
// would run. In kRecorded mode this returns and the caller receives the failed answer.
// FailureNotThrown is reached when PhoneCommandFailed returns, or at once for a result that is not
// integral.
template <typename Result>
void CheckedCalls::PhoneFailed(const char* command, Result result) const {
    if constexpr (std::is_integral_v<Result>) {
        RunFailureAction(static_cast<int32_t>(result));
        if (m_phoneFailure == PhoneFailure::kRecorded) {
            m_failure.PhoneCommandRecorded(Reported(command), static_cast<QUOR_RESULT>(result));
            return;
        }
        m_failure.PhoneCommandFailed(Reported(command), static_cast<QUOR_RESULT>(result));
    }
    m_failure.FailureNotThrown(Reported(command));
}

template <typename Result>
void CheckedCalls::InstrumentFailed(const char* call, Result result) const {
    if constexpr (std::is_integral_v<Result>) {
        RunFailureAction(static_cast<int32_t>(result));
        // A separate flag marks the fallback as present, so no value of m_fallback has to mean
        // "none".
        if (m_hasFallback) {
            m_failure.InstrumentCallFailed(Reported(call), static_cast<int32_t>(result),
                                           m_fallback);
        } else {
            m_failure.InstrumentCallFailed(Reported(call), static_cast<int32_t>(result));
        }
    }
    m_failure.FailureNotThrown(Reported(call));
}

// The included list expands this once per entry: `failed` selects PhoneFailed or InstrumentFailed,
// and `success` is an expression that may read `answer`. The platform:: qualifier reaches the free
// function; without it the member would call itself.
#define QUORCAL_EACH_CALL(failed, ret, name, params, args, success) \
    ret CheckedCalls::name params const {                           \
        const auto answer = platform::name args;                    \
        if (!(success)) {                                           \
            failed(#name, answer);                                  \
        }                                                           \
        return answer;                                              \
    }
#include "platform/each_sibling_call.inc"
#undef QUORCAL_EACH_CALL

// An integral answer is reduced to its success flag, so its code reaches only the refusal action;
// a text or measured value is handed back itself.
template <typename Result>
CallAnswer<Result> AnsweredCalls::Judged(Result answer, bool success) const {
    if constexpr (std::is_integral_v<Result>) {
        RunRefusal(m_onRefusal, answer, success);
        return success;
    } else {
        static_cast<void>(success);
        return answer;
    }
}

#define QUORCAL_EACH_CALL(failed, ret, name, params, args, success) \
    CallAnswer<ret> AnsweredCalls::name params const {              \
        const auto answer = platform::name args;                    \
        return Judged(answer, (success));                           \
    }
#include "platform/each_sibling_call.inc"
#undef QUORCAL_EACH_CALL

// Unlike AnsweredCalls, the raw answer goes back to the caller even after a refusal.
#define QUORCAL_EACH_CALL(failed, ret, name, params, args, success) \
    ret ReturnedCalls::name params const {                          \
        const auto answer = platform::name args;                    \
        RunRefusal(m_onRefusal, answer, (success));                 \
        return answer;                                              \
    }
#include "platform/each_sibling_call.inc"
#undef QUORCAL_EACH_CALL

// Repeats the call until m_done holds or m_limit calls are made, and keeps the last answer. With a
// limit of 3 and m_done true after the second call, two calls are made and done is true; if it
// never holds, the third answer returns with done unset. A limit of 0 makes no call.
template <typename Result, typename Call>
PollOutcome<Result> PolledCalls::Poll(const Call& call) const {
    PollOutcome<Result> outcome;
    for (uint32_t asked = 0; asked < m_limit; ++asked) {
        if (m_beforeEach) {
            m_beforeEach();
        }
        outcome.answer = call();
        // m_done is not given the answer and, unlike m_beforeEach, is called without a check that
        // it is set.
        if (m_done()) {
            outcome.done = true;
            break;
        }
    }
    return outcome;
}

// `failed` and `success` go unused: a refused answer neither ends the polling nor runs an action,
// and the caller judges the outcome. Capturing by reference is enough because Poll finishes before
// the parameters go out of scope.
#define QUORCAL_EACH_CALL(failed, ret, name, params, args, success) \
    PollOutcome<ret> PolledCalls::name params const {               \
        return Poll<ret>([&] { return platform::name args; });      \
    }
#include "platform/each_sibling_call.inc"
#undef QUORCAL_EACH_CALL

}  // namespace QUORCalibrationLibrary
