#pragma once
// CLteCapIdClass: the LTE crystal CAP ID item. So far it takes a CAP ID calibrated on another
// RAT: into the LTE crystal section of the calibration-data file and the LTE RF's crystal
// setting beside the AFC DAC and slope the phone holds, or the multi-mode AFC setting.

#include <cstdint>

#include "items/base/mmrf_afc_interface.h"

namespace QUORCalibrationLibrary {

class CLteCapIdClass : public virtual IMmrfAfcInterface {
  public:
    CLteCapIdClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    virtual ~CLteCapIdClass();

    void WriteCalibrationDataByInput(int32_t capId);
    // The AFC DAC and slope word the phone holds, which a CAP ID write sends back.
    void LTE_UpdateAfcData();
    void LTE_SetCAPID(int32_t capId);
    void WriteNvram();

    int32_t GetCapId() const { return m_capId; }
    CQuorErrorStatus& ErrorStatus() { return m_status; }

  private:
    [[noreturn]] void FailCommand(const char* command, QUOR_RESULT result);

    IItemHandle* m_owner;
    uint32_t m_handleId;
    CQuorErrorStatus m_status;
    bool m_mmrfMode;
    int32_t m_capId = 0;
    uint16_t m_afcDac = 0;
    uint32_t m_slopeWord = 0;
};

}  // namespace QUORCalibrationLibrary
