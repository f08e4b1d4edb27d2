#pragma once
// The facts the GSM/EDGE item rows of the run flows decide on: the target's GSM/EDGE capability
// record reduced to what the rows ask, the fast-hopping generation of the CFG value
// "USE_FHCv2" and a capability version.

#include <cstddef>
#include <cstdint>

#include "handle_view/start_config.h"
#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {

// The capability facts the choices rest on.
struct GgeFlowCapability {
    int dtsVersion = 0;               // dts_gain_cmb version when valid, else 0
    int utsVersion = 0;               // uts_band_cmb version when valid, else 0
    bool enhanceRx = false;           // enhance_rx_cmd_support bit 0
    bool newerRxGain = false;         // nvram_access_interface bits 0, 1 and 2
    bool rxGainV3 = false;            // rx_pathloss valid with version bit 0x20 or 0x40
    bool wCoef = false;               // w_coef bit 0
    bool eightPa = false;             // tx_pcl valid with (word AND 0xFE00) = 0x200
    bool gainRf = false;              // gain_rf_cal valid
    bool remove32k = false;           // remove_32k_xo bits 0 and 1
    bool calibration33Steps = false;  // capability bit 6
    bool edgeRx = false;              // capability bit 2
    bool edge8PskTx = false;          // capability bit 3
    bool edgeTxUnsupported = false;   // capability item ps_unsupport_edge_tx (bit 12)
    uint32_t rfChipId = 0;
};

GgeFlowCapability GgeFlowCapabilityOf(const S_GGE_UE_CAPABILITY& record);

// The fast-hopping generation (0 plain, 1 Ex, 2 512-point) that the CFG value "USE_FHCv2"
// (-1 when the key is absent) and the target's DTS or UTS version call for: without the key
// the version itself when it is 1 or 2; with 1 or 2 that generation when the version reaches
// it; otherwise the plain one.
int FhcGeneration(int useFhcV2, int version);

}  // namespace QUORCalibrationLibrary
