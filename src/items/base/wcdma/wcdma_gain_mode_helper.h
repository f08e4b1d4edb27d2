#pragma once
// CWcdmaGainModeHelper: the phone's gain table replaced for calibration (mode 1) for the
// helper's lifetime, unless the RF chip (id 11) or the capability word (bit 12) skips the
// switch; mode 2 is sent when the helper ends in every case.

#include <cstdint>

#include "items/base/wcdma/wcdma_capability_summary.h"

namespace QUORCalibrationLibrary {

class CWcdmaGainModeHelper {
  public:
    CWcdmaGainModeHelper(uint32_t handleId, WcdmaCapabilitySummary capability, uint32_t rfChipId);
    ~CWcdmaGainModeHelper();
    CWcdmaGainModeHelper(const CWcdmaGainModeHelper&) = delete;
    CWcdmaGainModeHelper& operator=(const CWcdmaGainModeHelper&) = delete;

  private:
    uint32_t m_handleId;
    uint8_t m_result = 0;
    uint8_t m_mode = 1;
};

}  // namespace QUORCalibrationLibrary
