#pragma once
// ITdscdmaAfcInterface: the base of the TD-SCDMA crystal items, with the multi-mode RF AFC
// part; a most-derived item builds the virtual multi-mode RF calibration base. Evaluate turns
// the frequency errors measured at two AFC DACs into the initial DAC (where the error is
// zero) and the slope the phone stores.

#include <cstdint>

#include "items/base/mmrf_afc_interface.h"
#include "items/base/tdscdma/tdscdma_calibration_interface.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct TdscdmaAfcEvaluateInput {
    uint16_t uarfcn;
    uint16_t afc1;
    uint16_t afc2;
    double f1;  // frequency error at afc1
    double f2;  // frequency error at afc2
};
#pragma pack(pop)

class ITdscdmaAfcInterface : public ITdscdmaCalibrationInterface, public IMmrfAfcInterface {
  public:
    ITdscdmaAfcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~ITdscdmaAfcInterface() override;
    // The item's own statuses and id, not those of the multi-mode RF part.
    using ICommonInterface::ErrorStatus;
    using ICommonInterface::GetHandleId;
    using ICommonInterface::InfoStatus;

    virtual uint16_t GetInitialAfcDac() { return m_initialAfcDac; }
    virtual uint16_t GetAfcSlope() { return m_afcSlope; }
    // False with error 3000 in the item's status (not thrown) when the two points cannot
    // give a line: equal errors, equal DACs or UARFCN 0; the stored values then stay.
    bool Evaluate(TdscdmaAfcEvaluateInput input);

  private:
    uint16_t m_initialAfcDac = 0;
    uint16_t m_afcSlope = 0;
};

}  // namespace QUORCalibrationLibrary
