/*
 * Holds the armed failures and decides, call by call, whether one fires. Add queues a spec, OnCall
 * counts and picks, and spent entries are dropped in the same locked step, so Pending counts only
 * those that can still fire.
 */
#include "bench/model/failure_injector.h"

#include <algorithm>

namespace quorsim {

void FailureInjector::Add(const FailureSpec& spec) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Armed armed;
    armed.spec = spec;
    if (armed.spec.nthCall == 0) {
        armed.spec.nthCall = 1;
    }
    m_armed.push_back(armed);
}

void FailureInjector::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_armed.clear();
}

std::size_t FailureInjector::Pending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_armed.size();
}

bool FailureInjector::Spent(const Armed& armed) {
    // A times of 0 means no limit: such a failure stays armed until Clear.
    return armed.spec.times != 0 && armed.fired >= armed.spec.times;
}

std::optional<InjectedFailure> FailureInjector::OnCall(const std::string& function, int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::optional<InjectedFailure> due;
    for (Armed& armed : m_armed) {
        if (armed.spec.function != function ||
            (armed.spec.handle != kAnyHandle && armed.spec.handle != handle)) {
            continue;
        }
        ++armed.seen;
        // Entries keep counting even when an earlier one has already fired. Two specs armed for
        // the first call, once each, therefore fire on the first and second calls, in the order
        // they were added.
        if (!due && armed.seen >= armed.spec.nthCall) {
            ++armed.fired;
            due = InjectedFailure{armed.spec.result, armed.spec.errorText, armed.spec.errorCode};
        }
    }
    m_armed.erase(std::remove_if(m_armed.begin(), m_armed.end(), Spent), m_armed.end());
    return due;
}

}  // namespace quorsim
