#pragma once
// CEdgeApcGemmixClass: the EDGE Tx power item of the Gemmix transceivers. In the uplink
// fast-hopping calibration it fits no DAC curve: the phone transmits every PCL once at its
// current DAC, and each DAC moves by the power error (32 steps per dB), within the DAC's
// range. It arranges no sub-band plan. Everything else is the EDGE Tx power item's.

#include <cstdint>

#include "items/gsm/edge_apc_class.h"

namespace QUORCalibrationLibrary {

class CEdgeApcGemmixClass : public CEdgeApcClass {
  public:
    CEdgeApcGemmixClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CEdgeApcGemmixClass() override;

    const char* GetClassName() const override { return "CEdgeApcGemmixClass"; }

    // One PCL sweep entry: step j sends PCL (the band's lowest PCL number + j) at C0.
    void ArrangeCalibrationPlan(GgeUtsPlan& plan) override;
    // Corrects every PCL's DAC from the first entry; an empty plan, or one with fewer results
    // than the band's PCLs, is refused with 3000.
    void EvaluateCalibrationResult(const GgeUtsPlan& plan) override;
    // The sub-band calibration of these transceivers is not a plan: the plan is left empty
    // (and its evaluation is the base's, which changes nothing).
    void ArrangeSubbandCalibrationPlan(GgeUtsPlan& plan, uint16_t maxSteps) override;
};

}  // namespace QUORCalibrationLibrary
