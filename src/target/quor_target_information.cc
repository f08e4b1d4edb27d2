#include "target/quor_target_information.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kC2kCapabilityTimeoutMs = 5000;
constexpr size_t kC2kRfChipIdWord = 4;

}  // namespace

CQuorTargetInformation::CQuorTargetInformation(IItemHandle& handle)
    : m_handle(handle),
      m_handleId(handle.GetHandleId()),
      m_platformSupport(handle.GetHandleId()),
      m_tasVerifyList(handle),
      m_afcSetting(handle) {}

bool CQuorTargetInformation::CapabilityQueriesAllowed() {
    S_PLATFORM_SUPPORT_INFO info;
    m_platformSupport.Get(&info);
    return info.flags[0] != 0;
}

void CQuorTargetInformation::GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info) {
    m_platformSupport.Get(info);
}

void CQuorTargetInformation::SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO& info) {
    m_platformSupport.Set(info);
}

void CQuorTargetInformation::GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) {
    if (m_ggeAgent == nullptr) {
        m_ggeAgent = std::make_unique<CQuorCalLibGgeCapabilityAgent>(m_handleId);
    }
    *capability = S_GGE_UE_CAPABILITY{};
    if (CapabilityQueriesAllowed()) {
        m_ggeAgent->GetGgeUeCapability(capability);
    }
}

void CQuorTargetInformation::GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) {
    if (m_ggeCalSeqAgent == nullptr) {
        m_ggeCalSeqAgent = std::make_unique<CQuorCalLibGgeCalSeqInfoAgent>(m_handleId);
    }
    *info = S_GGE_CAL_SEQ_INFO{};
    m_ggeCalSeqAgent->GetCalSeqInfo(info);
}

void CQuorTargetInformation::GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY* capability) {
    if (m_tdscdmaAgent == nullptr) {
        m_tdscdmaAgent = std::make_unique<CQuorCalLibTdscdmaCapabilityAgent>(m_handleId);
    }
    *capability = S_TDSCDMA_UE_CAPABILITY{};
    if (CapabilityQueriesAllowed()) {
        m_tdscdmaAgent->GetTdscdmaUeCapability(capability);
    }
}

void CQuorTargetInformation::GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) {
    if (m_wcdmaAgent == nullptr) {
        m_wcdmaAgent = std::make_unique<CQuorCalLibWcdmaCapabilityAgent>(m_handleId);
    }
    *capability = S_WCDMA_UE_CAPABILITY{};
    if (CapabilityQueriesAllowed()) {
        m_wcdmaAgent->GetWcdmaUeCapability(capability);
    }
}

void CQuorTargetInformation::GetC2kUeCapability(S_C2K_UE_CAPABILITY* capability) {
    if (CapabilityQueriesAllowed() && m_c2k.words[kC2kRfChipIdWord] == 0) {
        if (!AnsweredCalls().QUOR_C2K_QueryTargetCapability_r(
                static_cast<int>(m_handleId), kC2kCapabilityTimeoutMs, m_c2k.words)) {
            const CQuorErrorStatus status(4001, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE,
                                          RAT_INDEX_C2K,
                                          "QUOR_C2K_QueryTargetCapability_r failed!");
            LogError(m_handleId, "GetC2kUeCapability() Get C2k UE Capability failed.");
            throw status;
        }
    }
    *capability = m_c2k;
}

void CQuorTargetInformation::GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY* capability) {
    if (CapabilityQueriesAllowed() && (m_mmc2k.words[0] & 0xFFFFu) == 0) {
        if (!AnsweredCalls().QUOR_MMC2K_QueryTargetCapability_r(
                static_cast<int>(m_handleId), kC2kCapabilityTimeoutMs, m_mmc2k.words)) {
            m_mmc2k = S_MMC2K_UE_CAPABILITY{};
        }
    }
    *capability = m_mmc2k;
}

const S_LTE_UE_CAPABILITY_RECORD* CQuorTargetInformation::GetLteUeCapability() {
    if (m_lteAgent == nullptr) {
        m_lteAgent = std::make_unique<CQuorCalLibLteCapabilityAgent>(m_handleId, m_handle);
    }
    if (CapabilityQueriesAllowed()) {
        m_lteAgent->GetLteUeCapability();
    }
    return &m_lteAgent->Record();
}

void CQuorTargetInformation::GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) {
    if (m_nrAgent == nullptr) {
        m_nrAgent = std::make_unique<CQuorCalLibNrCapabilityAgent>(m_handleId, m_handle);
    }
    if (CapabilityQueriesAllowed()) {
        S_MMRF_UE_CAPABILITY mmrf;
        GetMmrfUeCapability(&mmrf);
        const uint32_t worldMode = mmrf.items[kMmrfItemRatmapSupportWm];
        if ((worldMode & 0x1u) != 0 && (worldMode & 0x100u) != 0) {
            m_nrAgent->GetNrUeCapability();
        }
    }
    *record = m_nrAgent->Record();
}

void CQuorTargetInformation::GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) {
    if (m_mmrfAgent == nullptr) {
        m_mmrfAgent = std::make_unique<CQuorCalLibMMRfCapabilityAgent>(m_handleId);
    }
    *capability = S_MMRF_UE_CAPABILITY{};
    if (!CapabilityQueriesAllowed()) {
        return;
    }
    *capability = m_mmrfAgent->Get();
}

void CQuorTargetInformation::GetCarkitMapInfo(CarkitMapRecord* record) {
    S_MMRF_UE_CAPABILITY mmrf;
    GetMmrfUeCapability(&mmrf);
    if (m_carkitAgent == nullptr) {
        m_carkitAgent = std::make_unique<CQuorCarkitMapAgent>(m_handleId);
    }
    CarkitMapRecord local;
    m_carkitAgent->GetCarkitMapInfo(mmrf, &local);
    *record = std::move(local);
}

MMTST_TAS_VERIFY_LIST_T CQuorTargetInformation::GetTasVerifyList(
    uint32_t rat, const std::vector<uint16_t>* bands) {
    return m_tasVerifyList.GetTasVerifyList(rat, bands);
}

bool CQuorTargetInformation::IsLabTuningSupported() {
    return QueryLabTuningSupport(m_handleId);
}

void CQuorTargetInformation::GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3,
                                               uint32_t* value4, uint16_t* value5) {
    m_afcSetting.Get(value1, value2, value3, value4, value5);
}

void CQuorTargetInformation::SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2,
                                               const uint32_t* value3, const uint32_t* value4,
                                               const uint16_t* value5) {
    m_afcSetting.Set(value1, value2, value3, value4, value5);
}

int16_t CQuorTargetInformation::GetAfcDac() {
    if (m_afcDacAgent == nullptr) {
        m_afcDacAgent = std::make_unique<CQuorCalLibAfcDacAgent>(m_handle);
    }
    return m_afcDacAgent->GetAfcDac();
}

bool CQuorTargetInformation::SetAfcDac(uint32_t dac) {
    if (m_afcDacAgent == nullptr) {
        m_afcDacAgent = std::make_unique<CQuorCalLibAfcDacAgent>(m_handle);
    }
    m_afcDacAgent->SetAfcDac(static_cast<uint16_t>(dac));
    return true;
}

bool CQuorTargetInformation::SetMmrfToolUsage(uint32_t ratMask, int mode) {
    if (m_toolUsageAgent == nullptr) {
        m_toolUsageAgent = std::make_unique<CQuorMmrfToolUsageAgent>(m_handle);
    }
    return m_toolUsageAgent->SetMmrfToolUsage(ratMask, mode);
}

bool CQuorTargetInformation::GetMultiCplRouteInfo(uint32_t rat,
                                                  std::vector<MMRfMultiCplRouteEntry>* routes) {
    if (rat > 1) {
        return false;
    }
    S_MMRF_UE_CAPABILITY mmrf;
    GetMmrfUeCapability(&mmrf);
    const uint32_t word = mmrf.items[kMmrfItemSupportEnMultiCplCal];
    const uint32_t ratBit = rat == 0 ? 0x4u : 0x8u;
    if ((word & 0x1u) == 0 || (word & 0x2u) == 0 || (word & ratBit) == 0) {
        return false;
    }
    if (m_multiCplAgents[rat] == nullptr) {
        m_multiCplAgents[rat] = std::make_unique<CMMRfMultiCplRouteInfoAgent>(m_handleId, rat);
    }
    return m_multiCplAgents[rat]->GetMultiCplRouteInfo(routes);
}

void CQuorTargetInformation::GetShareRouteTable(std::vector<MMRfShareRouteRow>* table,
                                                uint8_t refresh) {
    QueryShareRouteTable(table, refresh);
}

bool CQuorTargetInformation::QueryShareRouteTable(std::vector<MMRfShareRouteRow>* table,
                                                  uint8_t refresh) {
    S_MMRF_UE_CAPABILITY mmrf;
    GetMmrfUeCapability(&mmrf);
    if (m_shareRouteAgent == nullptr) {
        m_shareRouteAgent = std::make_unique<CQuorShareRouteAgent>(m_handleId);
    }
    table->clear();
    if (!IsCapable(mmrf.items[kMmrfItemSupportEnDataShared])) {
        return true;
    }
    return m_shareRouteAgent->GetShareRouteTable(m_handle.GetModemGenerationByCapability(),
                                                 refresh != 0, table);
}

std::unique_ptr<ITargetInformation> BuildQuorTargetInformation(IItemHandle& handle) {
    return std::make_unique<CQuorTargetInformation>(handle);
}

}  // namespace QUORCalibrationLibrary
