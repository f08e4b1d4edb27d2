#pragma once
// CGsmCrystalAfcSweepClass: the GSM lab sweep that characterises the phone's crystal. For every
// CAP ID and AFC DAC of a configured grid the phone sends a normal burst on one ARFCN and the
// instrument measures its frequency error; the grid goes into the report, one row per outer
// value. Nothing is written to the phone's NVRAM or to the calibration-data file.
//
// Errors beyond +-100 kHz are followed by moving the instrument's expected offset, then its
// channel (crystal_sweep::Track); a point the instrument cannot follow reads "-". A step of 0
// is refused with 1002, so every sweep ends.

#include <cstdint>
#include <string>

#include "items/base/gsm/gsm_calibration_interface.h"
#include "lab/sweeps/crystal_sweep_rules.h"
#include "lab/sweeps/crystal_sweep_target.h"

namespace QUORCalibrationLibrary {

class CGsmCrystalAfcSweepClass : public IGsmCalibrationInterface {
  public:
    CGsmCrystalAfcSweepClass(IItemHandle* owner, uint32_t handleId,
                             bool constructVirtualBases = true);
    ~CGsmCrystalAfcSweepClass() override;

    const char* GetClassName() const override { return "CGsmCrystalAfcSweepClass"; }

    void StartCheck() override {}
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
    // The sweep neither reads nor restores the AFC DAC.
    int16_t GetAfcDac(uint32_t /*handleId*/) override { return 0; }

  protected:
    void CheckConfigValidation();
    int QueryMaxCapId();
    void PresettingInstrument();
    void SweepByFixedCapID();
    void SweepByFixedAfcDac();
    void SetCrystalCapId(int capId);
    void StartNbTx(uint16_t afcDac);
    void StopRf();
    // One grid point, tracked until accepted or given up: its "%12.4f," text or "-,".
    std::string MeasurePoint(int capId, int afcDac, double& offsetHz);
    void Preset(double offsetHz, int arfcn);
    [[noreturn]] void Fail(int32_t code);

    uint8_t m_band = 0;
    uint16_t m_arfcn = 0;
    uint16_t m_pcl = 0;
    uint8_t m_tsc = 0;
    crystal_sweep::SweepGrid m_grid;
    uint8_t m_sweepByFixedAfcDac = 0;
    int32_t m_burstType = 0;
};

}  // namespace QUORCalibrationLibrary
