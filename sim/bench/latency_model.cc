#include "bench/latency_model.h"

namespace quorsim {

void LatencyModel::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = false;
    defaultMs_ = 0;
    perFunction_.clear();
    elapsed_.fill(0);
    total_ = 0;
}

void LatencyModel::Enable(bool enabled) {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = enabled;
}

void LatencyModel::SetDefaultMs(std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaultMs_ = milliseconds;
}

void LatencyModel::SetMs(const std::string& function, std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    perFunction_[function] = milliseconds;
}

void LatencyModel::Charge(const std::string& function, int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!enabled_) {
        return;
    }
    const auto found = perFunction_.find(function);
    const std::uint32_t cost = found != perFunction_.end() ? found->second : defaultMs_;
    total_ += cost;
    if (handle >= 0 && handle < kHandleCount) {
        elapsed_[static_cast<std::size_t>(handle)] += cost;
    }
}

std::uint64_t LatencyModel::ElapsedMs(int handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (handle < 0 || handle >= kHandleCount) {
        return 0;
    }
    return elapsed_[static_cast<std::size_t>(handle)];
}

std::uint64_t LatencyModel::TotalElapsedMs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return total_;
}

}  // namespace quorsim
