#pragma once
// CLteNsftV3MultiPortClass: generation 3 of the multi-port LTE list-mode test. The port groups,
// the diversity plans and the per-path BER of the V2 multi-port test, with the phone's and the
// instrument's steps in their generation-3 forms. It adds no test case: a band's routes after
// the eighth are not measured, as in V2.

#include <cstdint>

#include "nsft/lte/lte_nsft_v2_multiport_class.h"
#include "nsft/lte/lte_nsft_v3_generation.h"

namespace QUORCalibrationLibrary {

extern template class LteNsftV3Generation<CLteNsftV2MultiPortClass>;

class CLteNsftV3MultiPortClass : public LteNsftV3Generation<CLteNsftV2MultiPortClass> {
  public:
    CLteNsftV3MultiPortClass(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                             bool constructVirtualBases = true);

    const char* GetClassName() const override { return "CLteNsftV3MultiPortClass"; }

    // Both route tables; anything but a status becomes 3000. Read after the test cases.
    void ParseTrxCaInfo() override;

  protected:
    int32_t TxRouteTableFailureCode() const override { return 3000; }
};

}  // namespace QUORCalibrationLibrary
