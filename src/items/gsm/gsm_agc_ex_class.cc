/*
 * Defines the constructor and destructor; the constructor passes its arguments straight to the
 * GsmAgcRecordFamily base.
 */
#include "items/gsm/gsm_agc_ex_class.h"

namespace QUORCalibrationLibrary {

CGsmAgcExClass::CGsmAgcExClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : GsmAgcRecordFamily(owner, handleId, mostDerived) {}

CGsmAgcExClass::~CGsmAgcExClass() = default;

}  // namespace QUORCalibrationLibrary
