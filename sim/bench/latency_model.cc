/*
 * Adds up the simulated time of named calls, in total and per handle, without waiting. Charge
 * picks a call's cost from the most specific setting there is, falling back to a kind that KindOf
 * derives from the name. Nothing is added until Enable(true), and Reset switches charging off
 * again as well as clearing the clocks and overrides.
 */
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

// Case-sensitive, and the order decides: the QUOR_ prefix wins over everything, then Switch over
// the measurement marks. QUOR_ReadNVRAM is kNvram, QUOR_Switch is kPhoneCommand, and SwitchMeasure
// is kSwitch.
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
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabled = false;
    // Emptied rather than set to 0, because a default of 0 would hide the kind costs in Charge.
    m_defaultMs.reset();
    for (const KindCost& cost : kDefaultKindCosts) {
        m_kindMs[static_cast<std::size_t>(cost.kind)] = cost.milliseconds;
    }
    m_perFunction.clear();
    m_elapsed.fill(0);
    m_total = 0;
}

void LatencyModel::Enable(bool enabled) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabled = enabled;
}

bool LatencyModel::Enabled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_enabled;
}

void LatencyModel::SetDefaultMs(std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaultMs = milliseconds;
}

void LatencyModel::SetKindMs(CallKind kind, std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_kindMs[static_cast<std::size_t>(kind)] = milliseconds;
}

void LatencyModel::SetMs(const std::string& function, std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_perFunction[function] = milliseconds;
}

void LatencyModel::Charge(const std::string& function, int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_enabled) {
        return;
    }
    // After a Reset, a call named Initiate costs 40 by kind, 7 once SetDefaultMs(7) is made, and
    // 100 once SetMs gives that name 100, whatever the order of the two setters.
    const auto found = m_perFunction.find(function);
    const std::uint32_t cost =
        found != m_perFunction.end()
            ? found->second
            : m_defaultMs.value_or(m_kindMs[static_cast<std::size_t>(KindOf(function))]);
    // A handle out of range still counts here, so the total can exceed the sum of the handles'
    // clocks.
    m_total += cost;
    if (handle >= 0 && handle < kHandleCount) {
        m_elapsed[static_cast<std::size_t>(handle)] += cost;
    }
}

std::uint64_t LatencyModel::ElapsedMs(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (handle < 0 || handle >= kHandleCount) {
        return 0;
    }
    return m_elapsed[static_cast<std::size_t>(handle)];
}

std::uint64_t LatencyModel::TotalElapsedMs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_total;
}

}  // namespace quorsim
