#pragma once
// The instrument's GSM/EDGE specific settings per DUT, behind quorsim/control.h.

#include <mutex>
#include <optional>

#include "quorsim/control.h"

namespace quorsim {

using instrument::DtsLimits;
using instrument::UtsLimits;

class GgeSpecificSettings {
  public:
    static GgeSpecificSettings& Instance();
    void Reset();
    bool RxBroadcastSupported(int handle) const;
    void SetRxBroadcastSupported(int handle, bool supported);
    // The downlink sequence limits: steps per round and the bands-per-round code.
    DtsLimits Dts(int handle) const;
    void SetDts(int handle, const DtsLimits& limits);
    UtsLimits Uts(int handle) const;
    void SetUts(int handle, const UtsLimits& limits);
    std::optional<double> BchDbm(int handle) const;
    void SetBchDbm(int handle, std::optional<double> dbm);

  private:
    GgeSpecificSettings() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    mutable std::mutex m_mutex;
    bool m_rxBroadcast[kHandleCount] = {};
    DtsLimits m_dts[kHandleCount] = {};
    UtsLimits m_uts[kHandleCount] = {};
    std::optional<double> m_bchDbm[kHandleCount] = {};
};

}  // namespace quorsim
