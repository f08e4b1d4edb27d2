#pragma once
// CQuorTargetInformation: the target layer's answers for one handle, behind the handle's
// capability getters. It keeps the platform-support flags (all 1 until a run start says
// otherwise) and the agents and caches of the records, each asked for on first use.
// Flag 0 gates every record but the GSM/EDGE calibration sequence: while it is clear the
// getters hand out zero records and nothing is sent to the phone.
//
// Each record has its agent, created on first use; the two C2K records are cached here. The
// TAS verify lists have an agent of their own; until a handle has it they read as empty.

#include <cstdint>
#include <memory>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "handle_view/target_information.h"
#include "target/gge_capability_agents.h"
#include "target/lte_nr_capability_agents.h"
#include "target/mmrf_afc_setting_cache.h"
#include "target/mmrf_capability_agent.h"
#include "target/mmrf_multi_cpl_route_info_agent.h"
#include "target/quor_cal_lib_afc_dac_agent.h"
#include "target/quor_carkit_map_agent.h"
#include "target/quor_mmrf_tas_verify_list_agent.h"
#include "target/quor_mmrf_tool_usage_agent.h"
#include "target/quor_share_route_agent.h"
#include "target/tdscdma_wcdma_capability_agents.h"

namespace QUORCalibrationLibrary {

// CQuorPlatformSupportAgent: the three platform-support flags of a handle.
class CQuorPlatformSupportAgent {
  public:
    explicit CQuorPlatformSupportAgent(uint32_t handleId) : m_handleId(handleId) {}
    void Get(S_PLATFORM_SUPPORT_INFO* info) const { *info = m_info; }
    void Set(const S_PLATFORM_SUPPORT_INFO& info) { m_info = info; }
    uint32_t GetHandleId() const { return m_handleId; }

  private:
    uint32_t m_handleId;
    S_PLATFORM_SUPPORT_INFO m_info{{1, 1, 1}};
};

class CQuorTargetInformation : public ITargetInformation {
  public:
    explicit CQuorTargetInformation(IItemHandle& handle);

    void GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info) override;
    void SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO& info) override;
    void GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) override;
    void GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) override;
    void GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY* capability) override;
    void GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) override;
    // Asks while the cached RF chip id is 0; a failed query throws 4001 (RAT C2K).
    void GetC2kUeCapability(S_C2K_UE_CAPABILITY* capability) override;
    // Asks while the cached RF chip id is 0; a failed query leaves the record zero silently.
    void GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY* capability) override;
    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() override;
    void GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) override;
    void GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) override;
    void GetCarkitMapInfo(CarkitMapRecord* record) override;
    MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t rat,
                                             const std::vector<uint16_t>* bands) override;
    bool IsLabTuningSupported() override;
    void GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                           uint16_t* value5) override;
    void SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2, const uint32_t* value3,
                           const uint32_t* value4, const uint16_t* value5) override;
    int16_t GetAfcDac() override;
    bool SetAfcDac(uint32_t dac) override;
    bool SetMmrfToolUsage(uint32_t ratMask, int mode) override;
    // Needs bits 0 and 1 of support_en_multi_cpl_cal, and bit 2 for LTE or bit 3 for NR.
    bool GetMultiCplRouteInfo(uint32_t rat, std::vector<MMRfMultiCplRouteEntry>* routes) override;
    // Needs bit 0 of support_en_data_shared.
    void GetShareRouteTable(std::vector<MMRfShareRouteRow>* table, uint8_t refresh) override;
    bool QueryShareRouteTable(std::vector<MMRfShareRouteRow>* table, uint8_t refresh) override;

  private:
    bool CapabilityQueriesAllowed();

    IItemHandle& m_handle;
    uint32_t m_handleId;
    CQuorPlatformSupportAgent m_platformSupport;
    std::unique_ptr<CQuorCalLibMMRfCapabilityAgent> m_mmrfAgent;
    std::unique_ptr<CQuorCalLibGgeCapabilityAgent> m_ggeAgent;
    std::unique_ptr<CQuorCalLibGgeCalSeqInfoAgent> m_ggeCalSeqAgent;
    std::unique_ptr<CQuorCalLibTdscdmaCapabilityAgent> m_tdscdmaAgent;
    std::unique_ptr<CQuorCalLibWcdmaCapabilityAgent> m_wcdmaAgent;
    S_C2K_UE_CAPABILITY m_c2k{};
    S_MMC2K_UE_CAPABILITY m_mmc2k{};
    std::unique_ptr<CQuorCalLibLteCapabilityAgent> m_lteAgent;
    std::unique_ptr<CQuorCalLibNrCapabilityAgent> m_nrAgent;
    CQuorMMRfTasVerifyListAgent m_tasVerifyList;
    MmrfAfcSettingCache m_afcSetting;
    std::unique_ptr<CQuorCalLibAfcDacAgent> m_afcDacAgent;
    std::unique_ptr<CQuorMmrfToolUsageAgent> m_toolUsageAgent;
    std::unique_ptr<CMMRfMultiCplRouteInfoAgent> m_multiCplAgents[2];
    std::unique_ptr<CQuorCarkitMapAgent> m_carkitAgent;
    std::unique_ptr<CQuorShareRouteAgent> m_shareRouteAgent;
};

// The factory the library registers at start.
std::unique_ptr<ITargetInformation> BuildQuorTargetInformation(IItemHandle& handle);

}  // namespace QUORCalibrationLibrary
