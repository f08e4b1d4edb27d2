#pragma once
// CWcdmaFhcV5MultiPortClass: the V5 fast-hopping item for instruments on which the phone's
// main and diversity Rx paths sit on different ports: every band alone, in a main-port pass
// and, when its diversity path is checked, a diversity-port pass (as the V3 multi-port item,
// without the calibration start and done flags, keeping the V5 entry's diversity reports).

#include <cstdint>

#include "items/wcdma/wcdma_fhc_v5_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaFhcV5MultiPortClass : public CWcdmaFhcV5Class {
  public:
    CWcdmaFhcV5MultiPortClass(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                              IWcdmaApcInterface* tx, bool mostDerived);
    ~CWcdmaFhcV5MultiPortClass() override;

    const char* GetClassName() const override { return "CWcdmaFhcV5MultiPortClass"; }

    void ParseCalibrationConfig() override;
    void ExecuteCalibrationPlan() override;
};

}  // namespace QUORCalibrationLibrary
