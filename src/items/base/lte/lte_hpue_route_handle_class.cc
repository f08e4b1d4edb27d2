#include "items/base/lte/lte_hpue_route_handle_class.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/lte_band_records.h"
#include "target/mmrf_basic_rf_cap_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

bool ILteHpueRouteHandleClass::QueryDynamic(uint32_t handleId, const char* name) {
    const int id = static_cast<int>(handleId);
    unsigned char count = 0;
    // Handed back (count and data): a refused query is logged under the caller's name and answered
    // by result. A refused count sizes no buffer: the phone's data could overrun one sized by it.
    const QUOR_RESULT countResult =
        ReturnedCalls().QUOR_ERf_GetHpueRouteInfo_DQ_cnt_r(id, 5000, &count);
    if (countResult != 0) {
        LogError(handleId, "%s(%d) %s", name, countResult, TargetErrorText(countResult));
        return false;
    }
    std::vector<QUOR_LTE_HPUE_ROUTE_ENTRY> buffer(count);
    QUOR_LTE_HPUE_ROUTE_ENTRY* data = buffer.data();
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_GetHpueRouteInfo_DQ_data_r(id, 5000, &data);
    if (result != 0) {
        LogError(handleId, "%s(%d) %s", name, result, TargetErrorText(result));
        return false;
    }
    m_hpueRouteList->insert(m_hpueRouteList->end(), buffer.begin(), buffer.end());
    return true;
}

bool ILteHpueRouteHandleClass::GetHpueRouteInfo(uint32_t handleId) {
    static constexpr char kName[] =
        "QUORCalibrationLibrary::ILteHpueRouteHandleClass::GetHpueRouteInfo";
    // A query replaces what an earlier one delivered.
    m_hpueRouteList->clear();
    if (m_owner->GetModemGenerationByLteCapability() >= 6) {
        Log(handleId, "%s() Generation newer than V8 return", kName);
        return true;
    }
    Log(handleId, "%s()", kName);
    S_MMRF_UE_CAPABILITY mmrf{};
    m_owner->GetMmrfUeCapability(&mmrf);
    if (IsCapable(mmrf.items[kMmrfItemSupportEnDynamicQueryCfg])) {
        return QueryDynamic(handleId, kName);
    }
    if (!IsCapable(
            m_owner->GetLteUeCapability()->capability.calibrationItems[kLteItemHpueRouteInfo])) {
        return false;
    }
    // Handed back: the entries the phone answered are kept before a refusal is judged.
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_ERf_GetHpueRouteInfo_r(static_cast<int>(handleId), 5000, &m_record);
    const size_t count = std::min<size_t>(m_record.count, kLteHpueRecordEntries);
    for (size_t i = 0; i < count; ++i) {
        m_hpueRouteList->push_back({m_record.values[i], m_record.routes[i]});
    }
    if (result != 0) {
        LogError(handleId, "QUOR_ERf_GetHpueRouteInfo_r (%d) %s", result, TargetErrorText(result));
        throw -1;
    }
    return true;
}

bool ILteHpueRouteHandleClass::IsHpueRoute(uint16_t route) const {
    if (!IsCapable(
            m_owner->GetLteUeCapability()->capability.calibrationItems[kLteItemHpueRouteInfo])) {
        return false;
    }
    return std::any_of(m_hpueRouteList->begin(), m_hpueRouteList->end(),
                       [route](const QUOR_LTE_HPUE_ROUTE_ENTRY& e) { return e.route == route; });
}

}  // namespace QUORCalibrationLibrary
