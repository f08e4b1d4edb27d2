#pragma once
// CWcdmaAgcRxDELNAClass: the diversity-only WCDMA Rx path-loss item on a phone with an
// external LNA: the RxD run over the eLNA item, with the eLNA-aware cell power.

#include "items/wcdma/wcdma_agc_elna_class.h"
#include "items/wcdma/wcdma_agc_rxd_part.h"

namespace QUORCalibrationLibrary {

class CWcdmaAgcRxDELNAClass : public WcdmaAgcRxdPart<CWcdmaAgcELNAClass> {
  public:
    CWcdmaAgcRxDELNAClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgcRxDELNAClass() override;
    const char* GetClassName() const override { return "CWcdmaAgcRxDELNAClass"; }

  protected:
    double RxdCellPower(uint32_t band, uint32_t lnaMode) override;
};

}  // namespace QUORCalibrationLibrary
