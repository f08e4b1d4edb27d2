#pragma once
// CEdgeApcZarvoClass: the EDGE Tx power item of the Zarvo transceivers. Their PA Vbias
// changes along the PCL range, and a DAC curve fitted across such a change is wrong: in the
// uplink fast-hopping calibration the item splits each band's PCL range into sections of one
// PA Vbias (and one side of the ITC PCL and of the minimum power), measures each section in
// its own plan entry and calculates each section's DACs from its own samples. Everything else
// is the EDGE Tx power item's.

#include <cstdint>
#include <vector>

#include "items/gsm/edge_apc_class.h"

namespace QUORCalibrationLibrary {

struct PaVbiasSection {
    uint8_t beyondItc;      // PCLs above the band's ITC PCL (lower power)
    PaVbiasEntry8 entry;    // the PA Vbias entry the section uses
    int16_t startPcl;       // the section's highest-power PCL
    int16_t endPcl;         // its last PCL
    uint8_t aboveMinPower;  // the PCLs reach the band's configured minimum power
};

class CEdgeApcZarvoClass : public CEdgeApcClass {
  public:
    CEdgeApcZarvoClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CEdgeApcZarvoClass() override;

    const char* GetClassName() const override { return "CEdgeApcZarvoClass"; }

    // The band's sections, split at lowestPcl (the lowest PCL above the minimum power); itc
    // receives the phone's ITC PCLs (high band, low band). False when the ITC query fails.
    bool BuildPaVbiasSections(uint32_t band, int16_t lowestPcl,
                              std::vector<PaVbiasSection>* sections, uint16_t itc[2]);
    // One plan entry per section; the evaluation takes entry i with section i and refuses a
    // plan whose entries do not match the sections.
    void ArrangeCalibrationPlan(GgeUtsPlan& plan) override;
    void EvaluateCalibrationResult(const GgeUtsPlan& plan) override;

    const std::vector<PaVbiasSection>& PaVbiasSections() const { return m_paVbiasSections; }

  private:
    std::vector<PaVbiasSection> m_paVbiasSections;
};

}  // namespace QUORCalibrationLibrary
