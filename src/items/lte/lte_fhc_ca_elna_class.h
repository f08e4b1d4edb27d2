#pragma once
// CLteFhcCaELnaClass: the first CA generation's fast-hopping driver for a phone with an external
// LNA on one side of the receiver. A one-side external-LNA band gets two records, swept one
// after the other with the phone's Rx antenna on RXM (QUOR_ERf_SetRxAntenna_r 0) and then on RXD
// (1), both with their Tx steps; before the evaluation the RXD halves of the second record's Rx
// results move into the first, which the items then evaluate alone. Other bands are swept once
// with both paths and no antenna command.

#include <cstdint>

#include "items/lte/lte_fhc_ca_class.h"

namespace QUORCalibrationLibrary {

class CLteFhcCaELnaClass : public CLteFhcCaClass {
  public:
    CLteFhcCaELnaClass(IItemHandle* owner, uint32_t handleId, CLteAgcCaClass* agc,
                       CLteApcCaClass* apc);

    const char* GetClassName() const override { return "CLteFhcCaELnaClass"; }

    void ArrangeCalibrationPlan() override;
    void EvaluateCalibrationResult() override;

  protected:
    uint32_t RoundsOfBand(uint8_t bandIndex) override;
    void SetRxAntPathType(uint32_t antType) override;

  private:
    // The RXD halves of the next record's Rx results into the current record's.
    void RecollectRXdResultFromNextRound(LteFhcBandPlan& current, const LteFhcBandPlan& next);
};

}  // namespace QUORCalibrationLibrary
