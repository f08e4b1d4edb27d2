#pragma once
// CGgeFhcDtsEx512PV5MultiPortClass: the V5 downlink fast-hopping item for set-ups that cable
// the phone's main and diversity Rx paths to the tester separately. A tester that broadcasts
// the downlink to both ports runs the Rx rounds once with both paths measured; otherwise the
// rounds run twice, once per path, with the tester switched to that path's port. A pass
// leaves out the bands whose path it cannot measure (no diversity on the band, or the path's
// car kit bypassed): their steps are passed over and their results stay zero, while every
// other band's results keep their own positions of the all-bands confirm.

#include <cstdint>

#include "items/gsm/gge_fhc_dts_ex512p_v5_class.h"

namespace QUORCalibrationLibrary {

class CGgeFhcDtsEx512PV5MultiPortClass : public CGgeFhcDtsEx512PV5Class {
  public:
    CGgeFhcDtsEx512PV5MultiPortClass(IItemHandle* owner, uint32_t handleId,
                                     CGsmCapIdClass* capIdItem,
                                     CGsmAfcRemove32kClass* remove32kItem, CGsmAfcClass* afcItem,
                                     CGsmAgcClass* agcItem, CGsmAgcWCoefClass* wCoefItem,
                                     bool mostDerived);
    ~CGgeFhcDtsEx512PV5MultiPortClass() override;

    const char* GetClassName() const override { return "CGgeFhcDtsEx512PV5MultiPortClass"; }

    void StartAgcCalibration() override;

    // Pass 0 is the main path (or both paths with broadcast), pass 1 the diversity path.
    void ReArrangeCalibrationPlan_r(uint32_t* band, uint32_t groupEnd, uint32_t* column,
                                    uint32_t* listIndex, uint32_t* requestIndex, uint32_t pass);
    void CopyCalibrationPlanForExecution_r(uint32_t eqStart, uint32_t phoneStart, uint32_t count,
                                           uint32_t* listIndex, uint32_t* requestIndex,
                                           uint32_t pass);
    using CGgeFhcDtsEx512PV5Class::CollectEvaluateCalibrationResult;
    void CollectEvaluateCalibrationResult(uint32_t* resultIndex, uint32_t pass);
    uint32_t GetRxPassCount();
    void SelectRxPath(bool broadcast, uint32_t band, uint32_t pass);

    uint32_t GetPassCount() const { return m_passes; }
    uint32_t GetMainResultCount() const { return m_mainResultCount; }

  private:
    // The pass measures the band's path: the band is enabled, and its path exists on the
    // phone and goes through a car kit that is not bypassed.
    bool PassMeasures(uint32_t band, uint32_t pass);
    // Advances both indexes past all-bands entries of bands the pass leaves out.
    void SkipUnmeasured(uint32_t pass, uint32_t* listIndex, uint32_t* requestIndex);
    uint32_t AllBandsSteps() const;

    bool m_broadcast = false;
    uint32_t m_passes = 0;
    uint32_t m_mainResultCount = 0;
};

}  // namespace QUORCalibrationLibrary
