#pragma once
// CWcdmaDcxoAfcClass: the WCDMA DCXO (crystal CAP ID) item of phones whose WCDMA modem has a
// DCXO. With the AFC DAC held at a configured value, the phone measures its own frequency
// error on the instrument's downlink while the item searches the crystal's load capacitance
// (the CAP ID) for the smallest error (wcdma_cap_id_search.h); the WCDMA AFC calibration of its
// base then runs with that CAP ID in force. The CAP ID is checked against the configured
// limits, written to the WCDMA crystal section of the calibration-data file and the phone's
// CAP ID record (its own UL1 record, else the GSM L1 record it shares, the record's other bytes
// kept as the phone holds them; or the multi-mode AFC setting) and, when it was calibrated
// here and the setting is not multi-mode, pushed into the CAP ID items of the RATs that share
// the crystal. Other RATs' CAP ID items build it to write a CAP ID of theirs into WCDMA.

#include <cstdint>

#include "items/base/crystal_sharing.h"
#include "items/base/nvram_record_image.h"
#include "items/wcdma/wcdma_afc_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaDcxoAfcClass : public CWcdmaAfcClass, public IMultiRatCapIdCalibrationInterface {
  public:
    CWcdmaDcxoAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaDcxoAfcClass() override;

    const char* GetClassName() const override { return "CWcdmaDcxoAfcClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    // The share rules are the WCDMA crystal's (CWcdmaAfcClass); the pushes are this item's.

    using CWcdmaAfcClass::WriteCalibrationDataByInput;
    // Takes a CAP ID (its own or another RAT's): the calibration-data file and the phone;
    // never shares it.
    void WriteCalibrationDataByInput(int32_t capId);
    void WriteNvram();

    int32_t GetCapId() const { return m_capId; }
    // Whether the run's search gave the CAP ID (a phone without a DCXO keeps its initial one).
    bool IsCapIdCalibrated() const { return m_capIdCalibrated; }

  private:
    void CapIdCalibration();
    void WCDMA_SetCAPID(uint32_t capId);

    int32_t m_capId = 0;
    bool m_capIdCalibrated = false;
    int32_t m_initialStepSize = 10;
    int32_t m_maxCalCapId = 255;
    int32_t m_minCalCapId = 0;
    uint16_t m_crystalAfcDac = 4500;
    NvramRecordImage m_capRecord;
};

}  // namespace QUORCalibrationLibrary
