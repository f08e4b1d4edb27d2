#pragma once
// CLteFhcHrmClass: the CA fast-hopping driver of the phone's HRM Tx path, a Tx-only sweep per
// HRM band with the HRM Tx power item (lte_fhc_path_driver.h); QUOR_ERf_SetHrmFlag_r before
// every sweep's phone command.

#include <cstdint>

#include "items/lte/lte_apc_hrm_class.h"
#include "items/lte/lte_fhc_ca_class.h"
#include "items/lte/lte_fhc_ca_multi_port_cal_class.h"
#include "items/lte/lte_fhc_path_driver.h"

namespace QUORCalibrationLibrary {

class CLteFhcHrmClass : public LteFhcPathDriver<CLteFhcCaClass> {
  public:
    CLteFhcHrmClass(IItemHandle* owner, uint32_t handleId, CLteApcHrmClass* item);
};

// The same on the multi-port driver's port groups.
class CLteFhcHrmMultiPortClass : public LteFhcPathDriver<CLteFhcCaMultiPortCalClass> {
  public:
    CLteFhcHrmMultiPortClass(IItemHandle* owner, uint32_t handleId, CLteApcHrmClass* item);
};

}  // namespace QUORCalibrationLibrary
