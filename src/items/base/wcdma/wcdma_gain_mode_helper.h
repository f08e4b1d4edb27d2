#pragma once
// CWcdmaGainModeHelper: the phone's gain table replaced for calibration (mode 1) for the
// helper's lifetime, unless the RF chip (id 11) or the capability word (bit 12) skips the
// switch; mode 2 is sent when the helper ends in every case. The block that ends normally
// sends mode 2 with Restore(), where a refusal fails it with 4001 naming the command: a run
// must not pass with the calibration gain table left in the phone. A block ended by a failure
// sends it when the helper ends, where a refusal is only a fatal log line beside the failure
// already on its way.

#include <cstdint>

#include "items/base/wcdma/wcdma_capability_summary.h"

namespace QUORCalibrationLibrary {

class CWcdmaGainModeHelper {
  public:
    CWcdmaGainModeHelper(uint32_t handleId, WcdmaCapabilitySummary capability, uint32_t rfChipId);
    ~CWcdmaGainModeHelper();
    CWcdmaGainModeHelper(const CWcdmaGainModeHelper&) = delete;
    CWcdmaGainModeHelper& operator=(const CWcdmaGainModeHelper&) = delete;

    // Mode 2, once; a refusal throws 4001.
    void Restore();

  private:
    uint32_t m_handleId;
    uint8_t m_result = 0;
    uint8_t m_mode = 1;
    bool m_restored = false;
};

}  // namespace QUORCalibrationLibrary
