#pragma once
// CTdscdmaAfcClass: the TD-SCDMA AFC item. So far it takes a crystal result calibrated on
// another RAT: the initial AFC DAC and the slope go into the TD-SCDMA section of the
// calibration-data file and the phone's TD-SCDMA layer 1 AFC record, or into the multi-mode
// AFC setting on phones that keep one for all RATs.

#include <cstdint>

#include "items/base/afc_slope.h"
#include "items/base/mmrf_afc_interface.h"
#include "items/base/nvram_record_image.h"

namespace QUORCalibrationLibrary {

class CTdscdmaAfcClass : public virtual IMmrfAfcInterface {
  public:
    CTdscdmaAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    virtual ~CTdscdmaAfcClass();

    void WriteCalibrationDataByInput(uint16_t initialDac, double slope);
    // Reads the AFC values from the INI object, or writes them into it; true when done.
    bool QUOR_TD_AFC_CAL_INI_Proc(TIniFile* ini, bool read);
    // Writes the AFC values to the phone; a failing command throws 4001.
    bool QUOR_TD_AFC_CAL_NV_Write();

    uint16_t GetInitialAfcDac() const { return m_initialDac; }
    double GetSlope() { return AfcSlopeOfInverse(&m_nvramSlope); }
    int32_t GetNvramSlope() const { return m_nvramSlope; }
    CQuorErrorStatus& ErrorStatus() { return m_status; }

  private:
    IItemHandle* m_owner;
    uint32_t m_handleId;
    CQuorErrorStatus m_status;
    bool m_mmrfMode;
    uint16_t m_initialDac = 0;
    int32_t m_nvramSlope = 0;
    NvramRecordImage m_record;
};

}  // namespace QUORCalibrationLibrary
