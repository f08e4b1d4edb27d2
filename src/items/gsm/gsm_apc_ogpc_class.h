#pragma once
// CGSMApcOGPCClass: the GMSK Tx power item that calibrates each band from one measured sweep.
// The phone transmits a short list of PCLs once with the ramp tables it starts from; the DAC
// of every level is read off the measured curve from power to total drive (level DAC plus
// the APC DC offset the level stands on) at the level's wanted power plus its correction.
// Writing, the power check and the output are those of the GMSK Tx power item.

#include <cstdint>

#include "items/gsm/gsm_apc_class.h"

namespace QUORCalibrationLibrary {

class CGSMApcOGPCClass : public CGSMApcClass {
  public:
    CGSMApcOGPCClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGSMApcOGPCClass() override;

    const char* GetClassName() const override { return "CGSMApcOGPCClass"; }

    void StartCalibration() override;
    void ParseCalibrationConfig() override;

    // Transmits the band's sweep list, last entry first, and measures each PCL into
    // measured[list position]. False with the item's error status set (never throws for a
    // refused phone command or a PCL the band does not have).
    bool CustomizedPCLSweep(int16_t frames, uint32_t band, double* measured);
    // Every level's DAC of the band from its sweep. Throws the item's status (3000) for an
    // unknown band or a curve that cannot be read. Returns false when a level needed a drive
    // beyond the 10-bit range: its DAC is held at the range's end.
    bool EvaluateCalibrationOGPCResult(int32_t band, uint16_t arfcn, const double* measured,
                                       const double* wanted, const double* correction);

    uint8_t MathMode(uint32_t band) const { return m_mathMode[band]; }
    int16_t SweepCount(uint32_t band) const { return m_sweepCount[band]; }
    int16_t SweepPcl(uint32_t band, uint32_t position) const { return m_sweepPcl[band][position]; }

  private:
    // The level of a sweep PCL; false with error 1002 for a PCL the band does not have.
    bool LevelOfSweepPcl(uint32_t band, int16_t pcl, uint16_t* level);

    // 0: linear interpolation; any other value: the cubic spline.
    uint8_t m_mathMode[kGsmBandCount] = {};
    // The sweep list in order of rising power; -1 beyond its count.
    int16_t m_sweepPcl[kGsmBandCount][kGsmLevelCount] = {};
    int16_t m_sweepCount[kGsmBandCount] = {};
};

}  // namespace QUORCalibrationLibrary
