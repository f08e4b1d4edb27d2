#pragma once
// CGgeFhcUtsEx512PClass: the uplink fast-hopping extension with runs of up to 512 steps. The
// packed run goes to the phone and to the tester as it stands, through their 512-step calls;
// arrangement, packing, collection, evaluation and check are the extension's.

#include <cstdint>
#include <memory>

#include "items/gsm/gge_fhc_uts_ex_class.h"

namespace QUORCalibrationLibrary {

class CGgeFhcUtsEx512PClass : public CGgeFhcUtsExClass {
  public:
    CGgeFhcUtsEx512PClass(IItemHandle* owner, uint32_t handleId, CGSMApcClass* gmskItem,
                          CEdgeApcClass* edgeItem, bool mostDerived);
    ~CGgeFhcUtsEx512PClass() override;

    const char* GetClassName() const override { return "CGgeFhcUtsEx512PClass"; }

    void ParseCalibrationConfig() override;
    void ExecuteCalibrationPlan(int32_t band, int32_t modulation) override;

  protected:
    // Level 1: 100 steps, level 2: 512, any other level 50.
    int32_t PhoneStepCap(uint32_t level) const override;

    std::unique_ptr<GgeUtsResultBuffer512> m_result512;
};

}  // namespace QUORCalibrationLibrary
