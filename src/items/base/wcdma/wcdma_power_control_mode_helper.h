#pragma once
// CWcdmaPowerControlModeHelper: the phone's WCDMA power-control mode 0 for the helper's
// lifetime, mode 1 again when it ends. A failed switch to 0 throws 4001. The block that ends
// normally switches back with Restore(), where a refusal fails it with 4001 naming the
// command: a run must not pass with the phone left in mode 0. A block ended by a failure
// switches back when the helper ends, where a refusal is only a fatal log line beside the
// failure already on its way.

#include <cstdint>

namespace QUORCalibrationLibrary {

class CWcdmaPowerControlModeHelper {
  public:
    explicit CWcdmaPowerControlModeHelper(uint32_t handleId);
    ~CWcdmaPowerControlModeHelper();
    CWcdmaPowerControlModeHelper(const CWcdmaPowerControlModeHelper&) = delete;
    CWcdmaPowerControlModeHelper& operator=(const CWcdmaPowerControlModeHelper&) = delete;

    // Mode 1 again, once; a refusal throws 4001.
    void Restore();

  private:
    uint32_t m_handleId;
    bool m_restored = false;
};

}  // namespace QUORCalibrationLibrary
