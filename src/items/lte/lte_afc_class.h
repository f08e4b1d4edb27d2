#pragma once
// CLteAfcClass: the LTE AFC item. So far it takes a crystal result calibrated on another RAT:
// the initial AFC DAC and the slope go into the LTE section of the calibration-data file and
// the LTE RF's crystal setting (with the CAP ID the phone holds), or into the multi-mode AFC
// setting on phones that keep one for all RATs.

#include <cstdint>

#include "items/base/afc_slope.h"
#include "items/base/mmrf_afc_interface.h"

namespace QUORCalibrationLibrary {

class CLteAfcClass : public virtual IMmrfAfcInterface {
  public:
    CLteAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    virtual ~CLteAfcClass();

    void WriteCalibrationDataByInput(uint16_t initialDac, double slope);
    void WriteNvram();
    // The CAP ID the phone holds; 0 on phones without CAP ID calibration.
    uint32_t ReadCapIdFromNvram();

    uint16_t GetInitAfcDac() const { return m_initialDac; }
    void SetInitAfcDac(uint16_t dac) { m_initialDac = dac; }
    double GetSlope() { return AfcSlopeOfInverse(&m_slopeInv); }
    void SetSlope(double slope) { m_slopeInv = RoundedAfcSlopeInverse(slope); }
    int32_t GetSlopeInv() const { return m_slopeInv; }
    CQuorErrorStatus& ErrorStatus() { return m_status; }

  private:
    IItemHandle* m_owner;
    uint32_t m_handleId;
    CQuorErrorStatus m_status;
    bool m_mmrfMode;
    uint16_t m_initialDac = 0;
    int32_t m_slopeInv = 0;
};

}  // namespace QUORCalibrationLibrary
