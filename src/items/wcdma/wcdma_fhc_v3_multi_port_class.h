#pragma once
// CWcdmaFhcV3MultiPortClass: the V3 fast-hopping item for instruments on which the phone's
// main and diversity Rx paths sit on different ports. Every band runs alone (whatever the
// combined-band setting) in a pass on the main port and, when its diversity path is checked,
// a second pass on the diversity port, from which the band keeps the diversity reports and
// the instrument's plan and result.

#include <cstdint>

#include "items/wcdma/wcdma_fhc_v3_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaFhcV3MultiPortClass : public CWcdmaFhcV3Class {
  public:
    CWcdmaFhcV3MultiPortClass(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                              IWcdmaApcInterface* tx, bool mostDerived);
    ~CWcdmaFhcV3MultiPortClass() override;

    const char* GetClassName() const override { return "CWcdmaFhcV3MultiPortClass"; }

    void ExecuteCalibrationPlan() override;
};

}  // namespace QUORCalibrationLibrary
