#pragma once
// The checked form of every sibling call: the same name and arguments as the call in
// platform/sibling_calls.h, and the call's success rule from its declaration in the call lists
// applied to the answer. An answer that is not success goes to the caller's ICallFailure: a
// phone command (QuorCore, QuorApp) to PhoneCommandFailed with the command's name, an
// instrument call to InstrumentCallFailed. The checked call returns the answer only when it is
// success, so the code after it never sees a failed one. The recording form is for a sequence
// that ends a step by its result instead of throwing: a phone command that fails is recorded
// through PhoneCommandRecorded (the same detail, not thrown) and its answer returned for the
// caller to act on; instrument calls fail as in the throwing form.
//
// The forms sit beside the calls so that every layer above uses them: agents, the handle, the
// calibration-data handlers and the items. This layer owns only the failure interface; the
// status objects, the log and the instrument rule that fill it live above
// (target/call_failures.h). A step that judges the answer itself has the yes/no form
// (AnsweredCalls), the handed-back form (ReturnedCalls) and the bounded poll (PolledCalls),
// none of which needs a failure; a call site that treats a failure in a way none of them
// gives keeps the raw platform:: form and says why beside it.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/sibling_calls.h"

// The status tables above define them; a fallback only carries them to the failure.
enum E_RAT_INDEX_T : int32_t;
enum E_ITEM_INDEX_T : int32_t;

namespace QUORCalibrationLibrary {

// An instrument failure that the caller reports as `code` with the call's name for the RAT and
// item when the instrument library has no last error for it (and without releasing the
// instrument), instead of the instrument rule.
struct InstrumentFallback {
    E_RAT_INDEX_T rat;
    E_ITEM_INDEX_T item;
    int32_t code;
};

// What a failed sibling call does to its caller. An implementation fills the caller's status
// and throws it; one that returns anyway ends the call through FailureNotThrown.
class ICallFailure {
  public:
    virtual void PhoneCommandFailed(const char* command, QUOR_RESULT result) = 0;
    // Fills the status as PhoneCommandFailed does, without throwing.
    virtual void PhoneCommandRecorded(const char* command, QUOR_RESULT result) = 0;
    virtual void InstrumentCallFailed(const char* call, int32_t result) = 0;
    virtual void InstrumentCallFailed(const char* call, int32_t result,
                                      const InstrumentFallback& fallback) = 0;
    // Writes a step's own error line for the handle, before its failure is handled.
    virtual void FailureLine(uint32_t handleId, const char* line) = 0;
    // Ends a call whose failure handler returned: throws the caller's error naming the call
    // (3000), so the failed answer never reaches the next line.
    [[noreturn]] virtual void FailureNotThrown(const char* call) = 0;

  protected:
    ~ICallFailure() = default;
};

// The checked calls, bound to one failure (and, for instrument calls, to a fallback when the
// caller gives one).
class CheckedCalls {
  public:
    enum class PhoneFailure { kThrown, kRecorded };

    explicit CheckedCalls(ICallFailure& failure, PhoneFailure phoneFailure = PhoneFailure::kThrown)
        : m_failure(failure), m_phoneFailure(phoneFailure) {}
    CheckedCalls(ICallFailure& failure, const InstrumentFallback& fallback)
        : m_failure(failure), m_fallback(fallback), m_hasFallback(true) {}

    // The same calls with the step's own error line (formatted now), logged for the handle
    // before a failure is handled.
    CheckedCalls WithFailureLine(uint32_t handleId, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));
    // The same calls with the step's own action on a failed answer (a line with the answer's
    // code and text), run before the failure is handled.
    CheckedCalls WithFailureAction(std::function<void(int32_t answer)> action) const;
    // The same calls with their failures reported under `command` instead of the call's own
    // name: the call with the argument that tells it apart ("<call>(<field>)"), or the name
    // the step's failure has always carried. `command` must outlive the calls.
    CheckedCalls ReportedAs(const char* command) const;

#define QUORCAL_EACH_CALL(failed, ret, name, params, args, success) ret name params const;
#include "platform/each_sibling_call.inc"
#undef QUORCAL_EACH_CALL

  private:
    template <typename Result>
    void PhoneFailed(const char* command, Result result) const;
    template <typename Result>
    void InstrumentFailed(const char* call, Result result) const;
    void RunFailureAction(int32_t answer) const;
    const char* Reported(const char* call) const;

    ICallFailure& m_failure;
    PhoneFailure m_phoneFailure = PhoneFailure::kThrown;
    InstrumentFallback m_fallback{};
    bool m_hasFallback = false;
    std::function<void(int32_t answer)> m_failureAction;
    const char* m_reportedAs = nullptr;
};

// What the yes/no form answers: for a call that answers a code, whether it is success by the
// call's rule; a text or a measured value has no rule and passes on as it is.
template <typename Result>
using CallAnswer = std::conditional_t<std::is_integral_v<Result>, bool, Result>;

// The yes/no form of every call: the same name and arguments, answering whether the call
// succeeded by the rule of its declaration. A refusal is not the caller's failure: it runs the
// refusal action when one is given (a line with the answer's code) and answers false. It is
// for a query whose refusal is its answer (a record, field or function the phone does not
// have), a read whose refusal keeps the defaults, and a lock, stop, release, reset or mark
// whose refusal the caller only logs or turns into its own failure.
class AnsweredCalls {
  public:
    AnsweredCalls() = default;
    explicit AnsweredCalls(std::function<void(int32_t answer)> onRefusal)
        : m_onRefusal(std::move(onRefusal)) {}

#define QUORCAL_EACH_CALL(failed, ret, name, params, args, success) \
    CallAnswer<ret> name params const;
#include "platform/each_sibling_call.inc"
#undef QUORCAL_EACH_CALL

  private:
    template <typename Result>
    CallAnswer<Result> Judged(Result answer, bool success) const;

    std::function<void(int32_t answer)> m_onRefusal;
};

// The handed-back form of every call: the same name and arguments, answering what the call
// answered. It is for a step whose status goes back to its caller, which judges it: a read or
// write the caller reports by its result, an attempt that a retry follows, a composed record
// whose image fails through its own status. A refusal by the rule of the call's declaration
// runs the refusal action first when one is given (the step's own line with the code).
class ReturnedCalls {
  public:
    ReturnedCalls() = default;
    explicit ReturnedCalls(std::function<void(int32_t answer)> onRefusal)
        : m_onRefusal(std::move(onRefusal)) {}

#define QUORCAL_EACH_CALL(failed, ret, name, params, args, success) ret name params const;
#include "platform/each_sibling_call.inc"
#undef QUORCAL_EACH_CALL

  private:
    std::function<void(int32_t answer)> m_onRefusal;
};

// What a bounded poll ended with: whether the awaited state came, and the last answer.
template <typename Result>
struct PollOutcome {
    bool done = false;
    Result answer{};
};

// The bounded poll of every call: the same name and arguments, the call asked at most `limit`
// times, `beforeEach` run ahead of every asking (the pause between polls, a stop check), until
// `done` holds after an answer. A refused answer does not end the poll: the caller judges the
// outcome after it, whether the state came first and then the last answer, so a sequence that
// never ends is told apart from a query that failed.
class PolledCalls {
  public:
    PolledCalls(uint32_t limit, std::function<void()> beforeEach, std::function<bool()> done)
        : m_limit(limit), m_beforeEach(std::move(beforeEach)), m_done(std::move(done)) {}

#define QUORCAL_EACH_CALL(failed, ret, name, params, args, success) \
    PollOutcome<ret> name params const;
#include "platform/each_sibling_call.inc"
#undef QUORCAL_EACH_CALL

  private:
    template <typename Result, typename Call>
    PollOutcome<Result> Poll(const Call& call) const;

    uint32_t m_limit;
    std::function<void()> m_beforeEach;
    std::function<bool()> m_done;
};

}  // namespace QUORCalibrationLibrary
