#include "items/gsm/gsm_agc_ex_class.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kPathLossTimeoutMs = 10000;

bool Inside(uint32_t band, uint32_t entry) {
    return band < kGsmRxPathLossBands && entry < kGsmAgcEntryCount;
}

// The field of a mode in a six-byte entry; null for a mode without one.
int8_t* FieldOf(GsmRxPathLossEntry& entry, uint32_t mode) {
    switch (mode) {
        case kGsmLnaHigh:
            return &entry.high;
        case kGsmLnaMiddle:
            return &entry.middle;
        case kGsmLnaLow:
            return &entry.low;
        case kGsmLnaMiddleSawless:
            return &entry.middleSawless;
        default:
            return nullptr;
    }
}

}  // namespace

CGsmAgcExClass::CGsmAgcExClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CGsmAgcClass(owner, handleId, mostDerived) {}

CGsmAgcExClass::~CGsmAgcExClass() = default;

bool CGsmAgcExClass::HoldsLnaMode(uint32_t mode) const {
    return mode >= kGsmLnaHigh && mode <= kGsmLnaMiddleSawless;
}

uint16_t CGsmAgcExClass::GetMaxArfcn(uint32_t band, uint32_t entry) {
    return Inside(band, entry) ? m_pathLossEx.entry[band][entry].maxArfcn : kGsmAgcEndOfBand;
}

void CGsmAgcExClass::SetMaxArfcn(uint32_t band, uint32_t entry, uint16_t value) {
    if (Inside(band, entry)) {
        m_pathLossEx.entry[band][entry].maxArfcn = value;
    }
}

int8_t CGsmAgcExClass::GetPathLoss(uint32_t band, uint32_t mode, uint32_t entry) {
    const int8_t* field =
        Inside(band, entry) ? FieldOf(m_pathLossEx.entry[band][entry], mode) : nullptr;
    return field != nullptr ? *field : 0;
}

void CGsmAgcExClass::SetPathLoss(uint32_t band, uint32_t mode, uint32_t entry, int8_t value) {
    int8_t* field = Inside(band, entry) ? FieldOf(m_pathLossEx.entry[band][entry], mode) : nullptr;
    if (field != nullptr) {
        *field = value;
    }
}

void CGsmAgcExClass::PartialUpdateByBandCalibrated() {
    CopyBandsOutsideMask(m_pathLossEx, m_nvPathLossEx);
}

void CGsmAgcExClass::ReadNvramForPartialUpdate() {
    Log(Id(), "CGsmAgcExClass::ReadNvramForPartialUpdate()-->QUOR_Rf_GetRxPathLoss_r");
    GsmRxPathLossTableEx phone{};
    const QUOR_RESULT result =
        platform::QUOR_Rf_GetRxPathLoss_r(static_cast<int>(Id()), kPathLossTimeoutMs, &phone);
    if (result != 0) {
        FailCommand("QUOR_Rf_GetRxPathLoss_r", result);
    }
    m_nvPathLossEx = phone;
    PartialUpdateByBandCalibrated();
}

void CGsmAgcExClass::WriteNvram(uint8_t flag) {
    Log(Id(), "CGsmAgcExClass::WriteNvram()-->QUOR_Rf_SetRxPathLoss_r");
    RfSetRxPathLossReq request{};
    request.flag = flag;
    request.table = m_pathLossEx;
    const QUOR_RESULT result =
        platform::QUOR_Rf_SetRxPathLoss_r(static_cast<int>(Id()), kPathLossTimeoutMs, &request);
    if (result != 0) {
        FailCommand("QUOR_Rf_SetRxPathLoss_r", result);
    }
}

}  // namespace QUORCalibrationLibrary
