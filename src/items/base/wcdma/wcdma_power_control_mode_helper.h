#pragma once
// CWcdmaPowerControlModeHelper: the phone's WCDMA power-control mode 0 for the helper's
// lifetime, mode 1 again when it ends. A failed switch to 0 throws 4001; a failed switch back
// is a fatal log line only.

#include <cstdint>

namespace QUORCalibrationLibrary {

class CWcdmaPowerControlModeHelper {
  public:
    explicit CWcdmaPowerControlModeHelper(uint32_t handleId);
    ~CWcdmaPowerControlModeHelper();
    CWcdmaPowerControlModeHelper(const CWcdmaPowerControlModeHelper&) = delete;
    CWcdmaPowerControlModeHelper& operator=(const CWcdmaPowerControlModeHelper&) = delete;

  private:
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
