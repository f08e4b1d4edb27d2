#pragma once
// A calibration step that can fail. What the step holds (a tool usage, a heater, a tone, a
// buffer borrowed from the plan) is given back by one `StepGuard` on every way out: on the
// step's own way out `Release()` gives it back and a failure there is the step's failure;
// when the step leaves by an exception the guard's destructor gives it back and a failure of
// that is only logged, so the failure that ended the step is the one reported.
//
// `RunLoggedStep` is the one place a step's failure is logged under the qualified name of
// the operation it belongs to ("<name>() <status text>") before it goes on to the item's
// status; the failure itself leaves unchanged.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

class StepGuard {
  public:
    // `failedRelease` is the line logged when the release fails on the way out.
    StepGuard(uint32_t handleId, std::string failedRelease, std::function<void()> release)
        : m_handleId(handleId),
          m_failedRelease(std::move(failedRelease)),
          m_release(std::move(release)) {}
    ~StepGuard() {
        if (!m_armed) {
            return;
        }
        try {
            m_release();
        } catch (...) {
            LogError(m_handleId, "%s", m_failedRelease.c_str());
        }
    }
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;

    // Gives it back now; a failure here is the step's.
    void Release() {
        m_armed = false;
        m_release();
    }
    // The step keeps what it holds: nothing is given back.
    void Dismiss() { m_armed = false; }

  private:
    uint32_t m_handleId;
    std::string m_failedRelease;
    std::function<void()> m_release;
    bool m_armed = true;
};

// Runs `step` and returns what it returns; a status it throws is logged under
// `qualifiedName` and thrown on unchanged.
template <typename Step>
decltype(auto) RunLoggedStep(uint32_t handleId, const char* qualifiedName, Step&& step) {
    try {
        return std::forward<Step>(step)();
    } catch (const CQuorErrorStatus& status) {
        LogError(handleId, "%s() %s", qualifiedName, status.GetStatusText());
        throw;
    }
}

// As `RunLoggedStep`, and anything else the step throws is logged as "<name>() failed." and
// leaves as error 3000 in `status` naming the operation (`RunLoggingAsFailed`), here for a step
// that returns a value.
template <typename Step>
auto RunGuardedStep(uint32_t handleId, const char* qualifiedName, CQuorErrorStatus& status,
                    Step&& step) {
    using Result = std::invoke_result_t<Step>;
    if constexpr (std::is_void_v<Result>) {
        RunLoggingAsFailed(handleId, qualifiedName, status, std::forward<Step>(step));
    } else {
        std::optional<Result> result;
        RunLoggingAsFailed(handleId, qualifiedName, status, [&] { result.emplace(step()); });
        return std::move(*result);
    }
}

}  // namespace QUORCalibrationLibrary
