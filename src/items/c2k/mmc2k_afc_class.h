#pragma once
// CMMC2kAfcClass: the C2K AFC item of phones with the multi-mode C2K command set. So far it
// takes a crystal result calibrated on another RAT: the initial AFC DAC and the slope go into
// the phone's C2K AFC data (with the CAP ID the phone holds) and the C2K section of the
// calibration-data file, or into the multi-mode AFC setting on phones that keep one.

#include <cstdint>

#include "items/base/mmrf_afc_interface.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CMMC2kAfcClass : public virtual IMmrfAfcInterface {
  public:
    CMMC2kAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    virtual ~CMMC2kAfcClass();

    void WriteCalibrationDataByInput(uint16_t initialDac, double slope);
    void WriteNvram();

    uint16_t GetInitDac() const { return m_afcData.initDac; }
    // 4096 / slope inverse; an inverse of 0 becomes 1 in the record first.
    double GetSlope();
    // The slope inverse rounded half away from zero, as a signed 16-bit value.
    void SetSlope(double slope);
    const MmC2kAfcData& AfcData() const { return m_afcData; }
    CQuorErrorStatus& ErrorStatus() { return m_status; }

  protected:
    IItemHandle& Owner() const { return *m_owner; }
    uint32_t HandleId() const { return m_handleId; }
    bool IsMmrfMode() const { return m_mmrfMode; }
    void SetAfcData(const MmC2kAfcData& data) { m_afcData = data; }

  private:
    IItemHandle* m_owner;
    uint32_t m_handleId;
    CQuorErrorStatus m_status;
    bool m_mmrfMode;
    MmC2kAfcData m_afcData{};
};

}  // namespace QUORCalibrationLibrary
