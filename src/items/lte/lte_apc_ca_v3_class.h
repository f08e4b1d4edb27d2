#pragma once
// CLteApcCaV3Class: the LTE Tx power item of the third carrier-aggregation generation. Its
// calibration is CLteApcCaV2Class's; it adds the adapter between the third generation's band
// plan (lte_agc_ca_plan_records.h) and the second's, on which the plan and the evaluation run,
// the route tables in their third form with the third generation's route-record command, and
// the third generation's route lists (routes below 50). A band plan holds 12 Tx steps, so a
// band's pairs go to the instrument in batches of at most 12.

#include <cstdint>

#include "items/lte/lte_agc_ca_v3_plan_records.h"
#include "items/lte/lte_apc_ca_v2_class.h"

namespace QUORCalibrationLibrary {

class CLteApcCaV3Class : public CLteApcCaV2Class {
  public:
    CLteApcCaV3Class(IItemHandle* owner, uint32_t handleId);
    ~CLteApcCaV3Class() override;

    const char* GetClassName() const override { return "CLteApcCaV3Class"; }

    void ParseCalibrationConfig() override;

    using CLteApcCaV2Class::ArrangeCalibrationPlan;
    using CLteApcCaV2Class::EvaluateCalibrationResult;
    void ArrangeCalibrationPlan(LteFhcCaV3BandPlan& plan);
    void EvaluateCalibrationResult(const LteFhcCaV3BandPlan& plan);

  protected:
    void PreInitCaRouteInformation() override;
    void WriteNvramData(int updateToNvram) override;

    // The Tx part between the third generation's steps (route tables in the third form) and
    // the second generation's entries on which the plan and the evaluation run; results with
    // more sub-bands than a result holds are refused with 4005.
    static void CopyEntriesToSteps(const LteFhcCaV2BandPlan& work,
                                   LteFhcCaV3TxStep (&steps)[kLteCaV3TxEntries]);
    static void CopyStepsToEntries(const LteFhcCaV3TxStep (&steps)[kLteCaV3TxEntries],
                                   LteFhcCaV2BandPlan& work);
    void CopyResults(const LteFhcCaV2TxResult (&results)[kLteCaV3TxEntries], uint16_t count,
                     LteFhcCaV2BandPlan& work);
};

}  // namespace QUORCalibrationLibrary
