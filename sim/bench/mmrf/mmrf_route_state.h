/*
 * Declares the single store that pairs a phone's configured route profile with the log of its mode
 * commands, both guarded by one mutex.
 */
#pragma once
// The route profiles and mode states of the 32 simulated phones, behind quorsim/mmrf_routes.h.

#include <mutex>

#include "quorsim/control.h"
#include "quorsim/mmrf_routes.h"

namespace quorsim {

class MmrfRouteState {
  public:
    static MmrfRouteState& Instance();
    void Reset();
    mmrf_routes::RouteProfile Profile(int handle) const;
    void SetProfile(int handle, const mmrf_routes::RouteProfile& profile);
    mmrf_routes::ModeState Modes(int handle) const;
    void RecordToolUsage(int handle, std::uint16_t ratMask, std::uint16_t mode);
    void RecordMmrfStop(int handle, std::uint32_t ratMask);
    void RecordLteStop(int handle);
    void RecordTasSwitch(int handle, std::uint16_t ratMask, std::uint8_t state);

  private:
    MmrfRouteState() = default;
    // The range check comes before the arrays are indexed; a negative handle would otherwise read
    // ahead of them.
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    mutable std::mutex m_mutex;
    mmrf_routes::RouteProfile m_profiles[kHandleCount];
    mmrf_routes::ModeState m_modes[kHandleCount];
};

}  // namespace quorsim
