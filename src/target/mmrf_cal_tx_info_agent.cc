#include "target/mmrf_cal_tx_info_agent.h"

#include "foundation/log/quor_log.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kMrxCalInfoQuery = 23;
constexpr const char* kQueryName = "QUORCalibrationLibrary::CMMRfCalTxInfoAgent::GetMdTxCalInfoV9";

}  // namespace

void CMMRfCalTxInfoAgent::QueryOnce() {
    if (m_queried == 0) {
        if (m_generationCode == 7) {
            GetMdTxCalInfoV9();
        }
        m_queried = 1;
    }
}

void CMMRfCalTxInfoAgent::GetMdTxCalInfoV9() {
    Log(m_handleId, "%s() m_rat = %d", kQueryName, static_cast<int>(m_rat));
    std::vector<MMTST_MRX_CAL_INFO_T> records;
    if (!QueryDynamicMdConfig(m_handle, m_rat == 0 ? 0 : 1, kMrxCalInfoQuery, &records)) {
        LogError(m_handleId, "%s: Get rat:%d MdConfig failed", kQueryName, static_cast<int>(m_rat));
    }
    if (records.empty()) {
        return;
    }
    for (const MMTST_MRX_CAL_ENTRY_T& entry : records.front().entries) {
        if ((entry.flags & 0x1u) != 0) {
            m_first.push_back(entry.value);
        }
        if ((entry.flags & 0x2u) != 0) {
            m_second.push_back(entry.value);
        }
    }
}

bool CMMRfCalTxInfoAgent::GetTxPdExtensionPrf(std::vector<uint16_t>* first,
                                              std::vector<uint16_t>* second) {
    S_MMRF_UE_CAPABILITY capability{};
    m_handle.GetMmrfUeCapability(&capability);
    const uint32_t word = capability.items[kMmrfItemSupportPdGearExtension];
    if (!IsCapable(word)) {
        return false;
    }
    QueryOnce();
    const size_t firstCount = (word >> 2) & 0xFFu;
    const size_t secondCount = (word >> 10) & 0xFFu;
    if (m_first.size() == firstCount && m_second.size() == secondCount) {
        *first = m_first;
        *second = m_second;
        return true;
    }
    LogError(m_handleId,
             "%s: mismatch pd cal number while DynamicQuery size (%d, %d) is not equal to "
             "capability size (%d, %d)",
             "QUORCalibrationLibrary::CMMRfCalTxInfoAgent::GetTxPdExtensionPrf",
             static_cast<int>(m_first.size()), static_cast<int>(m_second.size()),
             static_cast<int>(firstCount), static_cast<int>(secondCount));
    return false;
}

}  // namespace QUORCalibrationLibrary
