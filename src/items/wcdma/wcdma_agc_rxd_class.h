#pragma once
// CWcdmaAgcRxDClass: the diversity-only WCDMA Rx path-loss item of the RxD check flow; the
// cell power of a mode is the plain item's.

#include "items/wcdma/wcdma_agc_class.h"
#include "items/wcdma/wcdma_agc_rxd_part.h"

namespace QUORCalibrationLibrary {

class CWcdmaAgcRxDClass : public WcdmaAgcRxdPart<CWcdmaAgcClass> {
  public:
    CWcdmaAgcRxDClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgcRxDClass() override;
    const char* GetClassName() const override { return "CWcdmaAgcRxDClass"; }

  protected:
    double RxdCellPower(uint32_t band, uint32_t lnaMode) override;
};

}  // namespace QUORCalibrationLibrary
