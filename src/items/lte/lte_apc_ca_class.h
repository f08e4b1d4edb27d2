#pragma once
// CLteApcCaClass: the LTE Tx power item of the carrier-aggregation fast-hopping drivers. It is
// CLteApcClass in everything but how a band's Tx plan goes to the CA sweep and how the CA
// results come back: the sweep sends one sequence of 11 points, the first frequency step's,
// at every step of the band (lte_fhc_ca_tx_records.h), and the item evaluates the results as
// the single-carrier item does, from the single-carrier result fields it fills from them.
//
// A band whose steps hold more than the 11 points, or more steps than the CA fields hold (15),
// is refused with 3000 when it is arranged: the sweep could not measure what the evaluation
// would read.

#include <cstdint>

#include "items/lte/lte_apc_class.h"

namespace QUORCalibrationLibrary {

class CLteApcCaClass : public CLteApcClass {
  public:
    CLteApcCaClass(IItemHandle* owner, uint32_t handleId);
    ~CLteApcCaClass() override;

    const char* GetClassName() const override { return "CLteApcCaClass"; }

    using CLteApcClass::ArrangeCalibrationPlan;
    using CLteApcClass::EvaluateCalibrationResult;
    void ArrangeCalibrationPlan(LteFhcBandPlan& plan) override;
    // Skipped whole when the run calibrates the Rx gain alone.
    void EvaluateCalibrationResult(const LteFhcBandPlan& plan) override;
};

}  // namespace QUORCalibrationLibrary
