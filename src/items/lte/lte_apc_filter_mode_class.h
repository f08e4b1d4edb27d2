#pragma once
// CLteApcFilterModeClass: the carrier-aggregation Tx power item of the phone's filter-mode
// path. It calibrates a second TPC record per band for that path, with the bands the phone
// supports in filter mode, its own sections ("LTE BAND%d FILTER MODE TPC"), its own phone
// command and its own wanted power offset ("BAND%d_FILTER_PATH_TPC_WANTED_P_OFFSET", which
// replaces the band's). The per-band limits and powers are read for the filter-mode bands.

#include "items/lte/lte_apc_ca_path_class.h"

namespace QUORCalibrationLibrary {

class CLteApcFilterModeClass : public CLteApcCaPathClass {
  public:
    CLteApcFilterModeClass(IItemHandle* owner, uint32_t handleId);
};

}  // namespace QUORCalibrationLibrary
