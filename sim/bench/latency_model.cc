#include "bench/latency_model.h"

namespace quorsim {
namespace {

struct KindCost {
    CallKind kind;
    std::uint32_t milliseconds;
};

constexpr KindCost kDefaultKindCosts[] = {
    {CallKind::kPhoneCommand, 15},     {CallKind::kNvram, 25},
    {CallKind::kMeasurement, 40},      {CallKind::kSwitch, 10},
    {CallKind::kInstrumentSetting, 5},
};

// Name parts that mark an instrument call as a measurement.
constexpr const char* kMeasurementMarks[] = {"Iteration", "FetchResult", "Measure", "Initiate"};

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

LatencyModel::LatencyModel() {
    Reset();
}

CallKind LatencyModel::KindOf(const std::string& function) {
    if (function.rfind("QUOR_", 0) == 0) {
        return Contains(function, "NVRAM") ? CallKind::kNvram : CallKind::kPhoneCommand;
    }
    if (Contains(function, "Switch")) {
        return CallKind::kSwitch;
    }
    for (const char* mark : kMeasurementMarks) {
        if (Contains(function, mark)) {
            return CallKind::kMeasurement;
        }
    }
    return CallKind::kInstrumentSetting;
}

void LatencyModel::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = false;
    defaultMs_.reset();
    for (const KindCost& cost : kDefaultKindCosts) {
        kindMs_[static_cast<std::size_t>(cost.kind)] = cost.milliseconds;
    }
    perFunction_.clear();
    elapsed_.fill(0);
    total_ = 0;
}

void LatencyModel::Enable(bool enabled) {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = enabled;
}

bool LatencyModel::Enabled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return enabled_;
}

void LatencyModel::SetDefaultMs(std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaultMs_ = milliseconds;
}

void LatencyModel::SetKindMs(CallKind kind, std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    kindMs_[static_cast<std::size_t>(kind)] = milliseconds;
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
    const std::uint32_t cost =
        found != perFunction_.end()
            ? found->second
            : defaultMs_.value_or(kindMs_[static_cast<std::size_t>(KindOf(function))]);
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
