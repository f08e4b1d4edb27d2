/*
 * Fetches the phone's partial-band record and answers route lookups from one list per direction.
 * GetPartialBandInfo first decides whether the phone is asked at all, then copies the filled
 * entries of the record into the lists. The finders search only those lists, so they find nothing
 * until a fetch has succeeded.
 */
#include "items/base/lte/lte_partial_band_handle_class.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/lte_band_records.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

// A linear search that resets the output first, so a miss leaves a default entry instead of the
// caller's old data. Of two entries with the same route the earlier wins.
bool FindByRoute(const std::vector<QUOR_LTE_PARTIAL_BAND_ENTRY>& list, uint16_t route,
                 QUOR_LTE_PARTIAL_BAND_ENTRY* entry) {
    *entry = QUOR_LTE_PARTIAL_BAND_ENTRY{};
    for (const QUOR_LTE_PARTIAL_BAND_ENTRY& candidate : list) {
        if (candidate.route == route) {
            *entry = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ILtePartialBandHandleClass::GetPartialBandInfo(uint32_t handleId) {
    static constexpr char kName[] =
        "QUORCalibrationLibrary::ILtePartialBandHandleClass::GetPartialBandInfo";
    // True here means there is nothing to ask, not that entries exist: the lists stay as they
    // were.
    if (m_owner->GetModemGenerationByLteCapability() >= 6) {
        Log(handleId, "%s() Generation newer than V8. return", kName);
        return true;
    }
    Log(handleId, "%s()", kName);
    if (!IsCapable(
            m_owner->GetLteUeCapability()->capability.calibrationItems[kLteItemNsftPartialBand])) {
        return false;
    }
    // Handed back: the failure is a status of the LTE RAT, thrown without the item's status.
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_ERf_GetPartialBandInfo_r(static_cast<int>(handleId), 5000, &m_record);
    // Checked before the lists are touched, so a failed command leaves earlier entries as they
    // were.
    if (result != 0) {
        LogError(handleId, "QUOR_ERf_GetPartialBandInfo_r (%d) %s", result,
                 TargetErrorText(result));
        throw CQuorErrorStatus(4001, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_LTE,
                               ErrorDetailCommandErrorString("QUOR_ERf_GetPartialBandInfo_r",
                                                             result, TargetErrorText(result))
                                   .c_str());
    }
    // The counts come from the phone and are capped at the array size: a reported 70 copies 64
    // entries, a 0 copies none.
    const size_t rx = std::min<size_t>(m_record.rxCount, kLtePartialBandEntries);
    const size_t tx = std::min<size_t>(m_record.txCount, kLtePartialBandEntries);
    // A repeated call adds its entries behind the older ones, which the lookups meet first.
    m_rxPartialBandList.insert(m_rxPartialBandList.end(), m_record.rx, m_record.rx + rx);
    m_txPartialBandList.insert(m_txPartialBandList.end(), m_record.tx, m_record.tx + tx);
    return true;
}

bool ILtePartialBandHandleClass::FindTxPartialBand(uint16_t route,
                                                   QUOR_LTE_PARTIAL_BAND_ENTRY* entry) const {
    return FindByRoute(m_txPartialBandList, route, entry);
}

bool ILtePartialBandHandleClass::FindRxPartialBand(uint16_t route,
                                                   QUOR_LTE_PARTIAL_BAND_ENTRY* entry) const {
    return FindByRoute(m_rxPartialBandList, route, entry);
}

bool ILtePartialBandHandleClass::FindPartialBand(bool tx, uint16_t route,
                                                 QUOR_LTE_PARTIAL_BAND_ENTRY* entry) const {
    return tx ? FindTxPartialBand(route, entry) : FindRxPartialBand(route, entry);
}

}  // namespace QUORCalibrationLibrary
