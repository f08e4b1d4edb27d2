#pragma once
// The instrument's GSM/EDGE specific settings per DUT, behind quorsim/control.h.

#include <mutex>

#include "quorsim/control.h"

namespace quorsim {

class GgeSpecificSettings {
  public:
    static GgeSpecificSettings& Instance();
    void Reset();
    bool RxBroadcastSupported(int handle) const;
    void SetRxBroadcastSupported(int handle, bool supported);

  private:
    GgeSpecificSettings() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    mutable std::mutex m_mutex;
    bool m_rxBroadcast[kHandleCount] = {};
};

}  // namespace quorsim
