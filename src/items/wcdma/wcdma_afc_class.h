#pragma once
// CWcdmaAfcClass: the WCDMA AFC item. So far it takes a crystal result calibrated on another
// RAT: the initial AFC DAC and the slope go into the WCDMA section of the calibration-data
// file and the phone's WCDMA AFC record (its own UL1 record, else the GSM L1 record it
// shares), or into the multi-mode AFC setting on phones that keep one for all RATs.

#include <cstdint>

#include "items/base/afc_slope.h"
#include "items/base/mmrf_afc_interface.h"
#include "items/base/nvram_record_image.h"

namespace QUORCalibrationLibrary {

class CWcdmaAfcClass : public virtual IMmrfAfcInterface {
  public:
    CWcdmaAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    virtual ~CWcdmaAfcClass();

    void WriteCalibrationDataByInput(uint16_t initialDac, double slope);
    void WriteNvram();

    uint16_t GetInitialAfcDac() const { return m_initialDac; }
    void SetInitialAfcDac(uint16_t dac) { m_initialDac = dac; }
    double GetAfcSlope() { return AfcSlopeOfInverse(&m_slopeInv); }
    void SetAfcSlope(double slope);
    int32_t GetSlopeInv() const { return m_slopeInv; }
    CQuorErrorStatus& ErrorStatus() { return m_status; }

  protected:
    // The phone keeps WCDMA crystal records of its own (bit 0 of the WCDMA AFC bitmap).
    bool HasOwnRecord() const { return m_ownRecord; }
    bool IsMmrfMode() const { return m_mmrfMode; }
    IItemHandle& Owner() const { return *m_owner; }
    uint32_t HandleId() const { return m_handleId; }
    CQuorErrorStatus m_status;

  private:
    // The record and its field names: the WCDMA L1 record on phones that have one.
    void WriteNvramByLid(const char* lid, const char* dacField, const char* slopeField);

    IItemHandle* m_owner;
    uint32_t m_handleId;
    bool m_mmrfMode;
    bool m_ownRecord;
    uint16_t m_initialDac = 0;
    int32_t m_slopeInv = 0;
    NvramRecordImage m_record;
};

}  // namespace QUORCalibrationLibrary
