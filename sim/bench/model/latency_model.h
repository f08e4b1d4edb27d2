#pragma once
// Simulated call latency: a clock per handle that every call advances by its latency, so a
// run's duration on a real bench can be estimated without waiting for it. A call costs its
// own entry, else the default when one was set, else the cost of its kind.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "quorsim/control.h"

namespace quorsim {

class LatencyModel {
  public:
    LatencyModel();
    void Reset();
    void Enable(bool enabled);
    bool Enabled() const;
    void SetDefaultMs(std::uint32_t milliseconds);
    void SetKindMs(CallKind kind, std::uint32_t milliseconds);
    void SetMs(const std::string& function, std::uint32_t milliseconds);
    void Charge(const std::string& function, int handle);
    // The extra time of a call of this kind that averages `samples` samples.
    void ChargeSamples(int handle, CallKind kind, std::uint32_t samples);
    void SetSampleMs(std::uint32_t milliseconds);
    std::uint32_t KindMs(CallKind kind) const;
    std::uint64_t ElapsedMs(int handle) const;
    std::uint64_t TesterElapsedMs(int handle) const;
    std::uint64_t TotalElapsedMs() const;

    static CallKind KindOf(const std::string& function);
    // Whether a call of this kind keeps the instrument busy (every kind but the phone's).
    static bool IsTesterKind(CallKind kind);

  private:
    static constexpr std::size_t kKindCount = 5;
    void AddLocked(int handle, CallKind kind, std::uint64_t cost);

    mutable std::mutex m_mutex;
    bool m_enabled = false;
    std::optional<std::uint32_t> m_defaultMs;
    std::array<std::uint32_t, kKindCount> m_kindMs{};
    std::map<std::string, std::uint32_t> m_perFunction;
    std::uint32_t m_sampleMs = 0;
    std::array<std::uint64_t, kHandleCount> m_elapsed{};
    std::array<std::uint64_t, kHandleCount> m_testerElapsed{};
    std::uint64_t m_total = 0;
};

}  // namespace quorsim
