#include "fhc/basic_arrangement_unit.h"

#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

[[noreturn]] void RaiseNull(CQuorErrorStatus* status, const char* what) {
    CQuorErrorStatus own;
    CQuorErrorStatus& target = status != nullptr ? *status : own;
    target.SetError(3000, ErrorDetailNullPointer(what).c_str());
    throw CQuorErrorStatus(target);
}

}  // namespace

const char* RxPathTypeName(uint32_t pathType) {
    static const char* const kNames[] = {"RX_T1_SC", "RX_T2_P0", "RX_T2_P1", "RX_T2_GBG"};
    return pathType < 4 ? kNames[pathType] : "Unknown";
}

CBasicArrangementUnit::~CBasicArrangementUnit() = default;
CRxArrangementUnit::~CRxArrangementUnit() = default;
CTxArrangementUnit::~CTxArrangementUnit() = default;

const std::vector<uint32_t>& CBasicArrangementUnit::CalUnitFrequencies() const {
    if (m_pCalUnit == nullptr) {
        RaiseNull(m_pStatus, "m_pCalUnit");
    }
    return m_pCalUnit->RouteKey().frequencies;
}

void CBasicArrangementUnit::GetCalUnitKeyList(std::vector<uint32_t>* list) const {
    *list = CalUnitFrequencies();
}

void CBasicArrangementUnit::SetAssignedList(const std::vector<uint32_t>& list) {
    assignedFreqList = list;
    isAssigned = true;
}

void CRxArrangementUnit::GetCalUnitKeyList(std::vector<uint32_t>* list) const {
    *list = isAssigned ? assignedFreqList : CalUnitFrequencies();
}

void CTxArrangementUnit::GetCalUnitKeyList(std::vector<uint32_t>* list) const {
    *list = isDummyArrgmtTx || isAssigned ? assignedFreqList : CalUnitFrequencies();
}

void CTxArrangementUnit::GetPrfList(std::vector<std::vector<int16_t>>* list) const {
    if (isDummyArrgmtTx || isAssigned) {
        *list = assignedPrfList;
        return;
    }
    const auto* tx = dynamic_cast<const CTxCalibrationUnit*>(m_pCalUnit);
    if (tx == nullptr) {
        RaiseNull(m_pStatus, "txCalUnit");
    }
    *list = tx->m_prfByFreq;
}

}  // namespace QUORCalibrationLibrary
