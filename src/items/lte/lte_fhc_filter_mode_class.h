#pragma once
// CLteFhcFilterModeClass: the CA fast-hopping driver of the phone's filter-mode Tx path, a
// Tx-only sweep per filter-mode band with the filter-mode Tx power item
// (lte_fhc_path_driver.h); QUOR_ERf_SetPathFlag_r before every sweep's phone command.

#include <cstdint>

#include "items/lte/lte_apc_filter_mode_class.h"
#include "items/lte/lte_fhc_ca_class.h"
#include "items/lte/lte_fhc_ca_multi_port_cal_class.h"
#include "items/lte/lte_fhc_path_driver.h"

namespace QUORCalibrationLibrary {

class CLteFhcFilterModeClass : public LteFhcPathDriver<CLteFhcCaClass> {
  public:
    CLteFhcFilterModeClass(IItemHandle* owner, uint32_t handleId, CLteApcFilterModeClass* item);
};

// The same on the multi-port driver's port groups.
class CLteFhcFilterModeMultiPortClass : public LteFhcPathDriver<CLteFhcCaMultiPortCalClass> {
  public:
    CLteFhcFilterModeMultiPortClass(IItemHandle* owner, uint32_t handleId,
                                    CLteApcFilterModeClass* item);
};

}  // namespace QUORCalibrationLibrary
