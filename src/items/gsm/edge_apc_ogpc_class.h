#pragma once
// CEdgeApcOGPCClass: the EDGE Tx power item that calibrates each band from one measured sweep.
// The phone transmits every EPSK PCL of the band once with the DACs it starts from; the new
// DAC of every PCL is read off the measured DAC-versus-power curve at the wanted power plus
// its correction, by linear or natural cubic-spline interpolation. The second phase is that
// of the EDGE Tx power item.

#include <cstdint>

#include "items/gsm/edge_apc_class.h"

namespace QUORCalibrationLibrary {

class CEdgeApcOGPCClass : public CEdgeApcClass {
  public:
    CEdgeApcOGPCClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CEdgeApcOGPCClass() override;

    const char* GetClassName() const override { return "CEdgeApcOGPCClass"; }

    void StartCalibration() override;
    void ParseCalibrationConfig() override;

    // The new DACs of one band from its sweep: measured powers, wanted powers and corrections,
    // each one value per PCL index. Throws the item's status (3000) when the band is unknown
    // or an interpolation fails; the PCL indices already evaluated keep their new DACs.
    // Returns false when a PCL needed a DAC outside the 10-bit range: its DAC is then held at
    // the range's end, where the PA cannot give the wanted power.
    bool EvaluateCalibrationOGPCResult(int32_t band, uint16_t arfcn, const double* measured,
                                       const double* wanted, const double* correction);

    uint8_t MathMode(uint32_t band) const { return m_mathMode[band]; }

  private:
    // Loads the band's new DACs into the phone's EPSK ramp table, so that the second phase and
    // the power check transmit what was calibrated.
    void LoadBandDacsIntoPhone(uint32_t band);

    // 0: linear interpolation; any other value: the cubic spline.
    uint8_t m_mathMode[kGsmBandCount] = {};
};

}  // namespace QUORCalibrationLibrary
