#include "bench/failure_injector.h"

#include <algorithm>

namespace quorsim {

void FailureInjector::Add(const FailureSpec& spec) {
    std::lock_guard<std::mutex> lock(mutex_);
    Armed armed;
    armed.spec = spec;
    if (armed.spec.nthCall == 0) {
        armed.spec.nthCall = 1;
    }
    armed_.push_back(armed);
}

void FailureInjector::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_.clear();
}

std::size_t FailureInjector::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return armed_.size();
}

bool FailureInjector::Spent(const Armed& armed) {
    return armed.spec.times != 0 && armed.fired >= armed.spec.times;
}

std::optional<InjectedFailure> FailureInjector::OnCall(const std::string& function, int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<InjectedFailure> due;
    for (Armed& armed : armed_) {
        if (armed.spec.function != function ||
            (armed.spec.handle != kAnyHandle && armed.spec.handle != handle)) {
            continue;
        }
        ++armed.seen;
        if (!due && armed.seen >= armed.spec.nthCall) {
            ++armed.fired;
            due = InjectedFailure{armed.spec.result, armed.spec.errorText, armed.spec.errorCode};
        }
    }
    armed_.erase(std::remove_if(armed_.begin(), armed_.end(), Spent), armed_.end());
    return due;
}

}  // namespace quorsim
