/*
 * Supplies the settings with which the shared sequence in CMmrfFuncCheck runs as the ET check; the
 * constructor only passes them on.
 */
#include "lab/func_check/mmrf_et_func_check_v8.h"

namespace QUORCalibrationLibrary {

// CMmrfFuncCheck formats %s with LTE or NR and %d with an FEBW index from 0 to 3.
const FuncCheckVariant CMmrfEtFuncCheckV8::kVariant = {
    "CMmrfEtFuncCheckV8",
    "%s ET Lab Tool General Settings",
    "BW%d_ETK_ROUTE",
    "%s ET Lab Tool RF KPI Meas NSFT Common Settings",
    3,
    7,
    5,
    true,
    {"-------------- MMRF LTE ET Functionality Check V8 start --------------",
     "-------------- MMRF NR ET Functionality Check V8 start --------------"},
    {"--------------- MMRF LTE ET Functionality Check V8 end ---------------",
     "--------------- MMRF NR ET Functionality Check V8 end ---------------"},
    5150,
    5151};

CMmrfEtFuncCheckV8::CMmrfEtFuncCheckV8(IItemHandle* owner, uint32_t handleId, uint16_t ratField)
    : CMmrfFuncCheck(owner, handleId, ratField, kVariant) {}

}  // namespace QUORCalibrationLibrary
