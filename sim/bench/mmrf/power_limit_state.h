#pragma once
// The power-limit tables of the 32 simulated phones, behind quorsim/power_limits.h.

#include <map>
#include <mutex>
#include <vector>

#include "quorsim/control.h"
#include "quorsim/power_limits.h"

namespace quorsim {

class PowerLimitState {
  public:
    static PowerLimitState& Instance();
    void Reset();
    std::vector<power_limits::Entry> Table(int handle, std::uint16_t rat) const;
    void SetTable(int handle, std::uint16_t rat, const std::vector<power_limits::Entry>& entries);
    // A write by the library: replaces the table and counts it.
    void Write(int handle, std::uint16_t rat, const std::vector<power_limits::Entry>& entries);
    unsigned int Writes(int handle, std::uint16_t rat) const;

  private:
    PowerLimitState() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }
    struct Phone {
        std::map<std::uint16_t, std::vector<power_limits::Entry>> tables;
        std::map<std::uint16_t, unsigned int> writes;
    };
    mutable std::mutex m_mutex;
    Phone m_phones[kHandleCount];
};

}  // namespace quorsim
