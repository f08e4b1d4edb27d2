#pragma once
// Simulated call latency: a clock per handle that every call advances by its latency, so a
// run's duration on a real bench can be estimated without waiting for it.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "quorsim/control.h"

namespace quorsim {

class LatencyModel {
  public:
    void Reset();
    void Enable(bool enabled);
    void SetDefaultMs(std::uint32_t milliseconds);
    void SetMs(const std::string& function, std::uint32_t milliseconds);
    void Charge(const std::string& function, int handle);
    std::uint64_t ElapsedMs(int handle) const;
    std::uint64_t TotalElapsedMs() const;

  private:
    mutable std::mutex mutex_;
    bool enabled_ = false;
    std::uint32_t defaultMs_ = 0;
    std::map<std::string, std::uint32_t> perFunction_;
    std::array<std::uint64_t, kHandleCount> elapsed_{};
    std::uint64_t total_ = 0;
};

}  // namespace quorsim
