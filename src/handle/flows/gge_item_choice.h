#pragma once
// Which GSM/EDGE items a calibration run builds: the fast-hopping downlink (DTS) and uplink
// (UTS) generations, the Rx gain and W-coefficient generations and the EDGE Tx power variant,
// decided from the CFG value "USE_FHCv2" and the target's GSM/EDGE capability record; and
// whether the start record enables any GSM/EDGE calibration item at all.

#include <cstddef>
#include <cstdint>

#include "handle/start_config.h"
#include "handle/target_information.h"

namespace QUORCalibrationLibrary {

enum class GgeDtsFhcClass {
    kDts,                  // CGgeFhcDtsClass
    kDtsEx,                // CGgeFhcDtsExClass
    kDtsEx512P,            // CGgeFhcDtsEx512PClass
    kDtsEx512PV5,          // CGgeFhcDtsEx512PV5Class
    kDtsEx512PV5MultiPort  // CGgeFhcDtsEx512PV5MultiPortClass
};

enum class GgeUtsFhcClass {
    kUts,       // CGgeFhcUtsClass
    kUtsEx,     // CGgeFhcUtsExClass
    kUtsEx512P  // CGgeFhcUtsEx512PClass
};

enum class GgeRxGainClass {
    kAgc,    // CGsmAgcClass
    kAgcEx,  // CGsmAgcExClass
    kAgcV3,  // CGsmAgcV3Class
    kAgcV5   // CGsmAgcV5Class
};

enum class GgeEdgeTxClass {
    kEdgeApc,     // CEdgeApcClass
    kEdge8Pa,     // CEDGEApc8PaClass
    kEdgeGemmix,  // CEdgeApcGemmixClass
    kEdgeZarvo    // CEdgeApcZarvoClass
};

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

// useFhcV2: the CFG value, -1 when the key is absent.
GgeDtsFhcClass ChooseDtsFhcClass(int useFhcV2, int dtsVersion, bool enhanceRx, bool twoPort);
GgeUtsFhcClass ChooseUtsFhcClass(int useFhcV2, int utsVersion);
GgeRxGainClass ChooseRxGainClass(const GgeFlowCapability& capability);
// True for CGsmAgcWCoefV5Class, false for CGsmAgcWCoefClass.
bool ChooseWCoefV5(const GgeFlowCapability& capability);
// The EDGE Tx power item of the fast-hopping path (by the 8-PA item, then the RF chip).
GgeEdgeTxClass ChooseEdgeTxClass(const GgeFlowCapability& capability);

// Any GSM/EDGE calibration flag set: TADC, FBDAC to TXIQ, the option and AGC W-coefficient
// flags to the DC offset, or co-TMS without its solution. CAP ID, FHC and two-port alone do
// not count.
bool AnyGgeCalibrationItemEnabled(const StartConfigImage& start);

}  // namespace QUORCalibrationLibrary
