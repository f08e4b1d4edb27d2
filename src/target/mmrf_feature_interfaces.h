#pragma once
// The DPD, CIM3 and ET interface roots of the multi-mode RF items: each holds the copy of the
// phone's multi-mode RF capability block, taken when the item is built, for the items that
// derive from it. They add no operation of their own.

#include "handle_view/item_handle_view.h"
#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {

class IMmrfDpdInterface : public CMmrfBasicRfCapClass {
  public:
    explicit IMmrfDpdInterface(IItemHandle* handle);
    ~IMmrfDpdInterface() override;
};

class IMmrfCim3Interface : public CMmrfBasicRfCapClass {
  public:
    explicit IMmrfCim3Interface(IItemHandle* handle);
    ~IMmrfCim3Interface() override;
};

class IMmrfEtInterface : public CMmrfBasicRfCapClass {
  public:
    explicit IMmrfEtInterface(IItemHandle* handle);
    ~IMmrfEtInterface() override;
};

}  // namespace QUORCalibrationLibrary
