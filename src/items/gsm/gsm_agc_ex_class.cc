#include "items/gsm/gsm_agc_ex_class.h"

#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

QUOR_RESULT GsmAgcExRecord::Get(int handleId, unsigned int timeoutMs, Table* confirm) {
    return platform::QUOR_Rf_GetRxPathLoss_r(handleId, timeoutMs, confirm);
}

QUOR_RESULT GsmAgcExRecord::Set(int handleId, unsigned int timeoutMs, const Request* request) {
    return platform::QUOR_Rf_SetRxPathLoss_r(handleId, timeoutMs, request);
}

CGsmAgcExClass::CGsmAgcExClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : GsmAgcRecordFamily(owner, handleId, mostDerived) {}

CGsmAgcExClass::~CGsmAgcExClass() = default;

}  // namespace QUORCalibrationLibrary
