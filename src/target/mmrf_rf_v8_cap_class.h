#pragma once
// CMmrfRfV8CapClass: the capability question the V8 NR FR2 tests add.

#include <cstdint>

#include "handle_view/item_handle_view.h"
#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {

class CMmrfRfV8CapClass : public CMmrfBasicRfCapClass {
  public:
    explicit CMmrfRfV8CapClass(IItemHandle* handle);
    ~CMmrfRfV8CapClass() override;

    // The NR record's fr2_tx_beam_index_conversion_support, whatever the RAT.
    bool IsFr2TxBeamIndexConversionSupported() const;

  private:
    IItemHandle* m_handle;
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
