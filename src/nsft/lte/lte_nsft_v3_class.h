#pragma once
// CLteNsftV3Class: generation 3 of the LTE list-mode non-signalling test. The V2 plans, sent to
// the phone in the generation-3 layout; the mixed Rx test and the instrument's presetting in
// their generation-3 forms; route flags from the phone's generation-3 route groups; and a band
// with more Rx type-1 routes than one plan entry holds gets one extra test case per further
// block of eight, each alone in its band slot, so that every route is measured.

#include <cstdint>

#include "nsft/lte/lte_nsft_v2_class.h"
#include "nsft/lte/lte_nsft_v3_generation.h"
#include "platform/quor_core_lte_nsft_trx_records.h"

namespace QUORCalibrationLibrary {

extern template class LteNsftV3Generation<CLteNsftV2Class>;

class CLteNsftV3Class : public LteNsftV3Generation<CLteNsftV2Class> {
  public:
    CLteNsftV3Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                    bool constructVirtualBases = true);

    const char* GetClassName() const override { return "CLteNsftV3Class"; }

    // The route tables first (the extra test cases need the Rx route counts), then the base's
    // settings and test cases and the V2 keys; any failure there is 3000.
    void ParseNsftConfig() override;
    void ArrangeExtraTestcase(LteNsftBaseTestCase& testCase) override;
    bool IsPlanClosedAfterTestCase(uint8_t routeGroup, uint8_t& bandSlot,
                                   uint8_t& frequencyCount) override;

    // The reserved byte of the generation-3 plan: none here, later generations fill it.
    void FillV3CmdReservedParam(LteNsftPlanDutRequestV3& request) override;

  protected:
    int32_t TxRouteTableFailureCode() const override { return 4005; }
};

}  // namespace QUORCalibrationLibrary
