#pragma once
// CLteCrystalAfcSweepClass: the LTE lab sweep that characterises the phone's crystal with the
// LTE AFC single tone on one EARFCN. For every CAP ID and AFC DAC of a configured grid the
// phone sends the tone and the instrument measures its frequency error; each point is one
// report line with the error E in Hz (the tone's nominal offset from the carrier and the
// tracking offset removed) and in ppm of the uplink frequency. Nothing is written to the phone's
// NVRAM or to the calibration-data file.
//
// Errors beyond +-50 kHz are followed by moving the instrument's expected offset in steps of
// 50 kHz, up to 1 MHz (crystal_sweep::Track); a point the instrument cannot follow reads "-".
// A step of 0 is refused with 1002, so every sweep ends.

#include <cstdint>

#include "items/base/lte/lte_calibration_interface.h"
#include "lab/sweeps/crystal_sweep_rules.h"
#include "lab/sweeps/crystal_sweep_target.h"

namespace QUORCalibrationLibrary {

class CLteCrystalAfcSweepClass : public ILteCalibrationInterface {
  public:
    CLteCrystalAfcSweepClass(IItemHandle* owner, uint32_t handleId,
                             bool constructVirtualBases = true);
    ~CLteCrystalAfcSweepClass() override;

    const char* GetClassName() const override { return "CLteCrystalAfcSweepClass"; }

    void StartCheck() override {}
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
    // The sweep neither reads nor restores the AFC DAC.
    void GetAfcDac(uint32_t /*handleId*/) override {}

  protected:
    void CheckConfigValidation();
    int QueryMaxCapId();
    void SweepByFixedCapID();
    void SweepByFixedAfcDac();
    void StartAfcSingleToneTx(uint16_t afcDac, uint8_t capId);
    void StopRf();
    void Preset(double offsetHz);
    void MeasurePoint(int capId, int afcDac, double& offsetHz);
    [[noreturn]] void Fail(int32_t code);

    uint8_t m_sweepByFixedAfcDac = 0;
    uint8_t m_duplexMode = 0;
    uint8_t m_bandIndex = 0;
    uint16_t m_bandNumber = 0;
    uint16_t m_arfcn = 0;
    int16_t m_power = 0;
    crystal_sweep::SweepGrid m_grid;
    int16_t m_frequencyOffset = 0;
    // Of the sweep: the uplink carrier in 100 kHz and in MHz.
    uint16_t m_ulFrequency = 0;
    double m_ulMHz = 0.0;
};

}  // namespace QUORCalibrationLibrary
