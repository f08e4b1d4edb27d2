#include "bench/wcdma/wcdma_test_mode_state.h"

#include "quorsim/wcdma_test_mode.h"

namespace quorsim {

WcdmaTestModeState& WcdmaTestModeState::Instance() {
    static WcdmaTestModeState state;
    return state;
}

WcdmaTestModeState::WcdmaTestModeState() {
    Reset();
}

void WcdmaTestModeState::Reset() {
    for (std::atomic<int>& count : m_reportedCount) {
        count = -1;
    }
}

void WcdmaTestModeState::SetReportedCount(int handle, int count) {
    if (handle >= 0 && handle < kHandleCount) {
        m_reportedCount[handle] = count;
    }
}

int WcdmaTestModeState::ReportedCount(int handle) const {
    return handle >= 0 && handle < kHandleCount ? m_reportedCount[handle].load() : -1;
}

namespace wcdma_test_mode {

void SetReportedCalInfoCount(int handle, int count) {
    WcdmaTestModeState::Instance().SetReportedCount(handle, count);
}

int ReportedCalInfoCount(int handle) {
    return WcdmaTestModeState::Instance().ReportedCount(handle);
}

}  // namespace wcdma_test_mode
}  // namespace quorsim
