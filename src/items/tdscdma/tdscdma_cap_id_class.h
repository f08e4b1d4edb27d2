#pragma once
// CTdscdmaCapIdClass: the TD-SCDMA crystal CAP ID item. With the AFC DAC held at its initial
// value the phone transmits its AFC carrier at two CAP IDs; the CAP ID of zero frequency error
// is interpolated between them, checked against limits, written to the calibration-data file
// and the phone (the CAP ID field of its TD-SCDMA CAP record, the rest of the record kept, or
// value 3 of the multi-mode AFC setting) and pushed to every other RAT that shares the crystal.
//
// It owns an AFC item that writes the initial AFC values before the measurement; the run's AFC
// item reads the CAP ID from it for its own measurements. Through WriteCalibrationDataByInput
// another RAT writes its CAP ID into TD-SCDMA; that write is never pushed further.

#include <cstdint>
#include <memory>

#include "items/base/crystal_sharing.h"
#include "items/base/nvram_record_image.h"
#include "items/base/tdscdma/tdscdma_afc_interface.h"

namespace QUORCalibrationLibrary {

class CTdscdmaAfcClass;

class CTdscdmaCapIdClass : public ITdscdmaAfcInterface, public IMultiRatCapIdCalibrationInterface {
  public:
    CTdscdmaCapIdClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CTdscdmaCapIdClass() override;

    const char* GetClassName() const override { return "CTdscdmaCapIdClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    // The share rules are the TD-SCDMA crystal base's; the pushes are this item's.

    // Takes a CAP ID (its own or another RAT's): the calibration-data file and the phone; the
    // AFC values stay as they are.
    void WriteCalibrationDataByInput(int32_t capId);
    void WriteNvram();

    int32_t GetCapId() const { return m_capId; }
    void SetCapId(int32_t capId) { m_capId = capId; }
    CTdscdmaAfcClass& AfcItem() { return *m_afcItem; }

  private:
    // Pushes the result to the RATs that share the crystal, once it passed its check.
    void SyncToSharingRats();
    // The range check with its report rows; a CAP ID outside the limits is logged under
    // `qualifiedName` and thrown as 4000 "CapId".
    void CheckCapIdRange(double capId, const char* qualifiedName);
    bool CapIdWithinLimits(double capId) const;

    uint16_t m_uarfcn = 10087;
    uint16_t m_measureCount = 1;
    uint16_t m_capId1 = 100;
    uint16_t m_capId2 = 200;
    uint32_t m_minCapId = 0;
    uint32_t m_maxCapId = 255;
    double m_expectedPower = 13.0;
    double m_apcDac = 0.0;
    bool m_mmrfMode;
    int32_t m_capId = 0;
    NvramRecordImage m_record;
    std::unique_ptr<CTdscdmaAfcClass> m_afcItem;
};

}  // namespace QUORCalibrationLibrary
