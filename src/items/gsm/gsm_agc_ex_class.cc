#include "items/gsm/gsm_agc_ex_class.h"

#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

void GsmAgcExRecord::Get(const CheckedCalls& calls, int handleId, unsigned int timeoutMs,
                         Table* confirm) {
    calls.QUOR_Rf_GetRxPathLoss_r(handleId, timeoutMs, confirm);
}

void GsmAgcExRecord::Set(const CheckedCalls& calls, int handleId, unsigned int timeoutMs,
                         const Request* request) {
    calls.QUOR_Rf_SetRxPathLoss_r(handleId, timeoutMs, request);
}

CGsmAgcExClass::CGsmAgcExClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : GsmAgcRecordFamily(owner, handleId, mostDerived) {}

CGsmAgcExClass::~CGsmAgcExClass() = default;

}  // namespace QUORCalibrationLibrary
