#pragma once
// An item written the way every item is written: against the item-facing view only.

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

class CSampleRxGainItem {
  public:
    static constexpr InstrumentLockScope kInstrumentLock = InstrumentLockScope::kPerCommand;

    explicit CSampleRxGainItem(IItemHandle& handle) : m_handle(handle) {}

    // 0 without the LTE AGC flag; else the configured step count, reported and logged.
    int32_t Run() {
        Log(m_handle.GetHandleId(), "%s()", "CSampleRxGainItem::Run");
        m_handle.CheckIfUserTerminate();
        if (!m_handle.GetStartConfig().LTE_AGC()) {
            return 0;
        }
        const bool lockWholeItem = m_handle.CheckInstrumentStateForItem(kInstrumentLock);
        const int32_t steps = m_handle.GetCfg()->ReadInteger("Sample Rx Gain", "Steps", -1);
        m_handle.ReportLine("[Sample Rx Gain]", "Steps,%d,Lock,%d", steps, lockWholeItem ? 1 : 0);
        m_handle.ReportStatusCode(E_QUORCalibrationLibrary_STATUS_TERMINATED_BY_USER);
        return steps;
    }

  private:
    IItemHandle& m_handle;
};

}  // namespace QUORCalibrationLibrary
