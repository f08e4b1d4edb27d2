#pragma once
// IMmrfSetCalModeInterface: tells the phone's multi-mode RF firmware which tool usage
// (calibration mode) to run for a set of RATs.

#include <cstdint>

#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {

class IMmrfSetCalModeInterface : public CMmrfBasicRfCapClass {
  public:
    explicit IMmrfSetCalModeInterface(IItemHandle* handle);
    ~IMmrfSetCalModeInterface() override;

    // Without tool-usage support only an error line; a failed command throws 4001.
    void SetMmrfToolUsage(uint16_t ratMask, uint16_t mode);
    // The LTE form (mask 0x30); a phone without the LTE bits gets a warning only.
    void SetMmrfLteToolUsage(uint16_t mode);

  private:
    CQuorErrorStatus m_errorStatus;
    CQuorInfoStatus m_infoStatus;
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
