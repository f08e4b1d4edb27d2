/*
 * Supplies the settings with which the shared sequence in CMmrfFuncCheck runs as the DPD check;
 * the constructor only passes them on.
 */
#include "lab/func_check/mmrf_dpd_smart_char_v7.h"

namespace QUORCalibrationLibrary {

// The initialisers are positional, so their order must stay that of the fields of
// FuncCheckVariant.
const FuncCheckVariant CMmrfDpdSmartCharV7::kVariant = {
    "CMmrfDpdSmartCharV7",
    "%s DPD Lab Tool General Settings",
    "BW%d_DPDK_ROUTE",
    "%s DPD Lab Tool RF KPI Meas NSFT Common Settings",
    6,
    3,
    1,
    false,
    {"-------------- MMRF LTE DPD SMART CHAR V7 start --------------",
     "-------------- MMRF NR DPD SMART CHAR V7 start --------------"},
    {"--------------- MMRF LTE DPD SMART CHAR V7 end ---------------",
     "--------------- MMRF NR DPD SMART CHAR V7 end ---------------"},
    5100,
    5101};

CMmrfDpdSmartCharV7::CMmrfDpdSmartCharV7(IItemHandle* owner, uint32_t handleId, uint16_t ratField)
    : CMmrfFuncCheck(owner, handleId, ratField, kVariant) {}

}  // namespace QUORCalibrationLibrary
