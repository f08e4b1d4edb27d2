#pragma once
// Simulated call latency: a clock per handle that every call advances by its latency, so a
// run's duration on a real bench can be estimated without waiting for it. A call costs its
// own entry, else the default when one was set, else the cost of its kind; a lookup a library
// answers from its own tables costs nothing without an entry of its own. The library's own
// waits advance the clock of the DUT that waits. The one tester is a resource on that
// timeline: a DUT that takes its lock starts holding it no earlier than the previous holder
// let it go, so the latest clock is the run's makespan and the sum of the holding times the
// least time one tester needs for the run.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
    // A wait of the library on the handle's thread.
    void ChargeWait(int handle, std::uint32_t milliseconds);
    // How long the handle, asking for the tester's lock now, waits on the simulated timeline
    // for the previous holder to let it go.
    std::uint64_t TesterWaitMs(int handle) const;
    // The lock granted: the handle's clock moves on to when the tester became free.
    void GrantTester(int handle);
    // The handle gave up its request after waiting the time-out.
    void GiveUpTester(int handle, std::uint32_t timeoutMs);
    // DUTs that leave a barrier together: each clock moves on to the latest of them.
    void AlignClocks(const std::vector<int>& handles);
    // The lock released: the tester is free from the handle's clock on.
    void ReleaseTester(int handle);
    std::uint64_t ElapsedMs(int handle) const;
    // How long the handle held the tester's lock, on the simulated timeline.
    std::uint64_t TesterHeldMs(int handle) const;
    // The latest clock of any handle: when the last DUT would finish on a real line.
    std::uint64_t MakespanMs() const;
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
    std::array<std::uint64_t, kHandleCount> m_testerHeld{};
    std::array<std::uint64_t, kHandleCount> m_heldSince{};
    std::uint64_t m_testerFreeAt = 0;
    std::uint64_t m_total = 0;
};

}  // namespace quorsim
