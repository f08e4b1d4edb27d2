#pragma once
// CTdscdmaAfcClass: the TD-SCDMA AFC item. With the instrument sending the downlink, the phone
// transmits its AFC carrier at two AFC DACs; the instrument's frequency errors give the DAC of
// zero error (the initial AFC DAC) and the crystal's slope, kept as 4096 / slope in 16 bits.
// Both are checked against limits, written to the calibration-data file and the phone (its
// TD-SCDMA AFC record, or the multi-mode AFC setting) and pushed to every other RAT that shares
// the crystal. The measurements run at the CAP ID of the run's CAP ID item, or CAP ID 0 (the
// phone keeps its own) without one.
//
// The short constructor gives the form through which another RAT writes its crystal result
// into TD-SCDMA (WriteCalibrationDataByInput), which never pushes it further.

#include <cstdint>

#include "items/base/crystal_sharing.h"
#include "items/base/nvram_record_image.h"
#include "items/base/tdscdma/tdscdma_afc_interface.h"

namespace QUORCalibrationLibrary {

class CTdscdmaCapIdClass;

class CTdscdmaAfcClass : public ITdscdmaAfcInterface, public IMultiRatAfcCalibrationInterface {
  public:
    // The run flow's and the CAP ID item's form; `capIdItem` (not owned) may be null.
    CTdscdmaAfcClass(IItemHandle* owner, uint32_t handleId, CTdscdmaCapIdClass* capIdItem,
                     bool constructVirtualBases);
    // The sync-target form: no report section, no CAP ID item.
    CTdscdmaAfcClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CTdscdmaAfcClass() override;

    const char* GetClassName() const override { return "CTdscdmaAfcClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    // The share rules are the TD-SCDMA crystal base's; the pushes are this item's.

    // Takes a result (its own or another RAT's): stores it, writes the calibration-data file
    // and the phone; never pushes it on. A failed write throws the item's status.
    void WriteCalibrationDataByInput(uint16_t initialDac, double slope);
    // Reads the AFC values from the INI object, or writes them into it; true when done.
    bool QUOR_TD_AFC_CAL_INI_Proc(TIniFile* ini, bool read);
    // Writes the AFC values to the phone and runs it at the initial DAC; false when a command
    // failed (reported to the handle, the detail in the item's status).
    bool QUOR_TD_AFC_CAL_NV_Write();
    // The slope and DAC checks, both reported; false when either failed (status 4000).
    bool CheckAfcResult();

    uint16_t GetInitialAfcDac() override { return m_initialDac; }
    void SetInitialAfcDac(uint16_t dac) { m_initialDac = dac; }
    // 4096 / NVRAM slope; an NVRAM slope of 0 becomes 1 first.
    double GetSlope();
    // The NVRAM slope becomes 4096 / slope rounded half away from zero; 0 when that does not
    // fit its 16 bits.
    void SetSlope(double slope);
    uint16_t GetNvramSlope() const { return m_nvramSlope; }
    bool IsMmrfAfcMode() const { return m_mmrfMode; }

  private:
    // Pushes the result to the RATs that share the crystal, once it passed its check.
    void SyncToSharingRats();
    void MeasureAt(uint16_t dac, uint32_t index, double* sum);

    CTdscdmaCapIdClass* m_capIdItem;
    bool m_mmrfMode;
    double m_downlinkPower = -60.0;
    uint16_t m_uarfcn = 10087;
    uint16_t m_measureCount = 1;
    uint16_t m_dac1 = 3800;
    uint16_t m_dac2 = 5000;
    uint16_t m_maxInitDac = 7000;
    uint16_t m_minInitDac = 2000;
    double m_maxSlope = 4.0;
    double m_minSlope = 1.0;
    double m_expectedPower = 23.0;
    double m_apcDac = 0.0;
    uint16_t m_initialDac = 0;
    uint16_t m_nvramSlope = 0;
    NvramRecordImage m_record;
};

}  // namespace QUORCalibrationLibrary
