#pragma once
// CLteApcHrmClass: the carrier-aggregation Tx power item of the phone's HRM path. It
// calibrates a second TPC record per band for that path, with the bands the phone supports in
// HRM, its own sections ("LTE BAND%d HRM TPC") and its own phone command. The per-band limits
// and powers are read for the HRM bands.

#include "items/lte/lte_apc_ca_path_class.h"

namespace QUORCalibrationLibrary {

class CLteApcHrmClass : public CLteApcCaPathClass {
  public:
    CLteApcHrmClass(IItemHandle* owner, uint32_t handleId);
};

}  // namespace QUORCalibrationLibrary
