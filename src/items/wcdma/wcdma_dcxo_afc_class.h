#pragma once
// CWcdmaDcxoAfcClass: the WCDMA DCXO (crystal CAP ID) item, an AFC item that also calibrates
// the crystal's load capacitance. So far it takes a CAP ID calibrated on another RAT: into the
// WCDMA crystal section of the calibration-data file and the phone's CAP ID record (its own
// UL1 record, else the GSM L1 record it shares), or the multi-mode AFC setting.

#include <cstdint>

#include "items/base/nvram_record_image.h"
#include "items/wcdma/wcdma_afc_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaDcxoAfcClass : public CWcdmaAfcClass {
  public:
    CWcdmaDcxoAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaDcxoAfcClass() override;

    using CWcdmaAfcClass::WriteCalibrationDataByInput;
    void WriteCalibrationDataByInput(int32_t capId);
    void WriteNvram();

    int32_t GetCapId() const { return m_capId; }

  private:
    int32_t m_capId = 0;
    NvramRecordImage m_capRecord;
};

}  // namespace QUORCalibrationLibrary
