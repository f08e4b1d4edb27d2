#pragma once
// CWcdmaAgcRXDElnaV2Class: the diversity-only run of the RxD check flow on a gain-step phone
// with an external LNA (two-port form): the eLNA gain-step item's powers, gains, measurement
// and diversity limits, through the instrument's diversity port and RxD calls; only the
// diversity losses of the measured modes change. A band without a diversity path is skipped.

#include <cstdint>

#include "items/wcdma/wcdma_agc_elna_v2_class.h"
#include "items/wcdma/wcdma_agc_rxd_part.h"

namespace QUORCalibrationLibrary {

class CWcdmaAgcRXDElnaV2Class : public WcdmaAgcRxdPart<CWcdmaAgcElnaV2Class> {
  public:
    CWcdmaAgcRXDElnaV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgcRXDElnaV2Class() override;

    const char* GetClassName() const override { return "CWcdmaAgcRXDElnaV2Class"; }

    void StartLnaCalibration(uint32_t band) override;

  protected:
    bool ReportsDiversity() const override { return true; }
    double RxdCellPower(uint32_t band, uint32_t calMode) override;
    const WcdmaAgcRxdLines& RxdLines() const override { return kWcdmaAgcRXDElnaV2Lines; }
};

}  // namespace QUORCalibrationLibrary
