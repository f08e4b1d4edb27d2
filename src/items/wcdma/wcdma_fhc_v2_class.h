#pragma once
// CWcdmaFhcV2Class: the WCDMA fast-hopping calibration of phones that take the sweep through
// the eLNA start: the band's eLNA request is built from the extended request the Tx and Rx
// items fill (the copy below), and the answer is polled as the base polls it. Everything
// else is the base's sweep. It is also the base of the V3 family, which does not copy.
//
// CWcdmaFhcV2MultiPortClass runs each band in two Rx-port passes, for instruments on which
// the phone's main and diversity Rx paths sit on their own ports: the diversity pass keeps
// only the diversity reports of the extended answer (one pass with the eLNA Rx item).

#include <cstdint>

#include "items/wcdma/wcdma_fhc_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaFhcV2Class : public CWcdmaFhcClass {
  public:
    CWcdmaFhcV2Class(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                     IWcdmaApcInterface* tx, bool mostDerived);
    ~CWcdmaFhcV2Class() override;

    const char* GetClassName() const override { return "CWcdmaFhcV2Class"; }

    // The first 716 bytes of the band's eLNA request from its extended request.
    virtual void CopyGeneralDutParameterToELNA(WcdmaFhcBandPlan& plan);

  protected:
    // The multi-port form arranges its plans as this item, under this item's name.
    void ArrangeCalibrationPlan() override;
    void ArrangeBandPlan(WcdmaFhcBandPlan& plan) override;
    void ExecuteDutFhcStartCmd(const WcdmaFhcBandPlan& plan) override;
};

class CWcdmaFhcV2MultiPortClass : public CWcdmaFhcV2Class {
  public:
    CWcdmaFhcV2MultiPortClass(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                              IWcdmaApcInterface* tx, bool mostDerived);
    ~CWcdmaFhcV2MultiPortClass() override;

    const char* GetClassName() const override { return "CWcdmaFhcV2MultiPortClass"; }

    void ExecuteCalibrationPlan() override;
};

}  // namespace QUORCalibrationLibrary
