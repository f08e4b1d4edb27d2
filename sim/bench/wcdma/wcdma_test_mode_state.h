#pragma once
// The per-phone WCDMA test-mode answers behind quorsim/wcdma_test_mode.h.

#include <atomic>

#include "quorsim/control.h"

namespace quorsim {

class WcdmaTestModeState {
  public:
    static WcdmaTestModeState& Instance();
    void Reset();
    void SetReportedCount(int handle, int count);
    // Negative when the phone reports the requested count.
    int ReportedCount(int handle) const;

  private:
    WcdmaTestModeState();
    std::atomic<int> m_reportedCount[kHandleCount];
};

}  // namespace quorsim
