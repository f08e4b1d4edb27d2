#include "items/gsm/gsm_agc_ex_class.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kPathLossTimeoutMs = 10000;

}  // namespace

CGsmAgcExClass::CGsmAgcExClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CGsmAgcClass(owner, handleId, mostDerived) {}

CGsmAgcExClass::~CGsmAgcExClass() = default;

bool CGsmAgcExClass::HoldsLnaMode(uint32_t mode) const {
    return RxPathLossTable<GsmRxPathLossTableEx>::HasField(mode);
}

uint16_t CGsmAgcExClass::GetMaxArfcn(uint32_t band, uint32_t entry) {
    return m_pathLossEx.MaxArfcn(band, entry);
}

void CGsmAgcExClass::SetMaxArfcn(uint32_t band, uint32_t entry, uint16_t value) {
    m_pathLossEx.SetMaxArfcn(band, entry, value);
}

int8_t CGsmAgcExClass::GetPathLoss(uint32_t band, uint32_t mode, uint32_t entry) {
    return m_pathLossEx.Loss(band, mode, entry);
}

void CGsmAgcExClass::SetPathLoss(uint32_t band, uint32_t mode, uint32_t entry, int8_t value) {
    m_pathLossEx.SetLoss(band, mode, entry, value);
}

void CGsmAgcExClass::PartialUpdateByBandCalibrated() {
    CopyBandsOutsideMask(m_pathLossEx.table, m_nvPathLossEx);
}

void CGsmAgcExClass::ReadNvramForPartialUpdate() {
    Log(Id(), "CGsmAgcExClass::ReadNvramForPartialUpdate()-->QUOR_Rf_GetRxPathLoss_r");
    GsmRxPathLossTableEx phone{};
    Calls().QUOR_Rf_GetRxPathLoss_r(static_cast<int>(Id()), kPathLossTimeoutMs, &phone);
    m_nvPathLossEx = phone;
    PartialUpdateByBandCalibrated();
}

void CGsmAgcExClass::WriteNvram(uint8_t flag) {
    Log(Id(), "CGsmAgcExClass::WriteNvram()-->QUOR_Rf_SetRxPathLoss_r");
    RfSetRxPathLossReq request{};
    request.flag = flag;
    request.table = m_pathLossEx.table;
    Calls().QUOR_Rf_SetRxPathLoss_r(static_cast<int>(Id()), kPathLossTimeoutMs, &request);
}

}  // namespace QUORCalibrationLibrary
