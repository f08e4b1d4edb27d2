#pragma once
// CTdscdmaCapIdClass: the TD-SCDMA crystal CAP ID item. So far it takes a CAP ID calibrated
// on another RAT: into the TD-SCDMA section of the calibration-data file and the phone's
// TD-SCDMA CAP ID record, or the multi-mode AFC setting. The AFC values stay as they are.

#include <cstdint>

#include "items/base/mmrf_afc_interface.h"
#include "items/base/nvram_record_image.h"

namespace QUORCalibrationLibrary {

class CTdscdmaCapIdClass : public virtual IMmrfAfcInterface {
  public:
    CTdscdmaCapIdClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    virtual ~CTdscdmaCapIdClass();

    void WriteCalibrationDataByInput(int32_t capId);
    void WriteNvram();

    int32_t GetCapId() const { return m_capId; }
    CQuorErrorStatus& ErrorStatus() { return m_status; }

  private:
    IItemHandle* m_owner;
    uint32_t m_handleId;
    CQuorErrorStatus m_status;
    bool m_mmrfMode;
    int32_t m_capId = 0;
    NvramRecordImage m_capRecord;
};

}  // namespace QUORCalibrationLibrary
