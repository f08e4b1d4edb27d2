#include "target/quor_mmrf_tas_verify_list_agent.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/ports/modem_common_capability.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kV7TimeoutMs = 5000;
constexpr unsigned int kAtcTimeoutMs = 10000;
constexpr size_t kLteList = 4;  // list 5
constexpr size_t kNrList = 5;   // list 6
constexpr const char* kAtcName =
    "QUORCalibrationLibrary::CQuorMMRfTasVerifyListAgent::GetTasVerifyListByATC";

// The handle's generation getters, as the generation mapping asks them.
class HandleGenerations : public IModemGenerationProvider {
  public:
    explicit HandleGenerations(IItemHandle& handle) : m_handle(handle) {}
    uint8_t GetModemGenerationByLteCapability() override {
        return m_handle.GetModemGenerationByLteCapability();
    }
    uint8_t GetModemGenerationByNrCapability() override {
        return m_handle.GetModemGenerationByNrCapability();
    }
    uint32_t GetHandleId() const override { return m_handle.GetHandleId(); }

  private:
    IItemHandle& m_handle;
};

[[noreturn]] void ThrowAtcFailure(uint32_t handleId, const char* detail, bool logStatus) {
    CQuorErrorStatus status(4001, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL, detail);
    if (logStatus) {
        LogError(handleId, "%s() %s", kAtcName, status.GetStatusText());
    }
    throw status;
}

}  // namespace

MMTST_TAS_VERIFY_LIST_T CQuorMMRfTasVerifyListAgent::GetTasVerifyList(
    uint32_t rat, const std::vector<uint16_t>* bands) {
    S_MMRF_UE_CAPABILITY capability{};
    m_handle.GetMmrfUeCapability(&capability);
    HandleGenerations generations(m_handle);
    const CModemCommonCapability modem(&generations, static_cast<uint8_t>(rat));
    if (modem.GetModemGenType() > MODEM_GEN_TYPE_DORN &&
        IsCapable(capability.items[kMmrfItemSupportAtcV2])) {
        GetTasVerifyListByATC(capability, &m_list, rat, bands);
    } else if (IsCapable(capability.items[kMmrfItemSupportQueryTasVerifyList])) {
        GetTasVerifyListV7(capability, &m_list, rat);
    }
    return m_list;
}

void CQuorMMRfTasVerifyListAgent::GetTasVerifyListV7(const S_MMRF_UE_CAPABILITY& capability,
                                                     MMTST_TAS_VERIFY_LIST_T* list, uint32_t rat) {
    if (IsCapable(capability.items[kMmrfItemSupportQueryTasVerifyList]) && m_queried == 0) {
        RunGetTasVerifyListCmd(list, rat);
        m_queried = 1;
    }
}

void CQuorMMRfTasVerifyListAgent::RunGetTasVerifyListCmd(MMTST_TAS_VERIFY_LIST_T* list,
                                                         uint32_t rat) {
    Log(m_handleId, "----RunGetTasVerifyListCmd----");
    const int handleId = static_cast<int>(m_handleId);
    MMTST_TAS_VERIFY_COUNT_T counts{};
    // The counts as they stand size the buffers; a failed count command leaves them 0.
    if (!AnsweredCalls().QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_cnt_r(handleId, kV7TimeoutMs, rat,
                                                                    &counts)) {
        counts = MMTST_TAS_VERIFY_COUNT_T{};
    }
    std::vector<uint8_t> buffers[kTasVerifyLists];
    MMTST_TAS_VERIFY_DATA_T data{};
    for (size_t i = 0; i < kTasVerifyLists; ++i) {
        buffers[i].assign(static_cast<size_t>(counts.counts[i]) * kTasVerifyEntrySize, 0);
        data.lists[i] = buffers[i].empty() ? nullptr : buffers[i].data();
    }
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_data_r(
        handleId, kV7TimeoutMs, rat, &data);
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_data_r(%d) %s", result,
                 TargetErrorText(result));
        return;
    }
    list->header = data.header;
    for (size_t i = 0; i < kTasVerifyLists; ++i) {
        list->counts[i] = static_cast<uint16_t>(counts.counts[i]);
        const size_t at = list->lists[i].size();
        list->lists[i].resize(at + counts.counts[i]);
        if (counts.counts[i] != 0) {
            std::memcpy(list->lists[i].data() + at, buffers[i].data(), buffers[i].size());
        }
    }
}

void CQuorMMRfTasVerifyListAgent::AtcPass(uint32_t rat, uint32_t direction,
                                          const std::vector<MMTST_TRX_BAND_INFO_T>& bands,
                                          const std::vector<uint16_t>* filter, bool nonCaCidOnly,
                                          std::vector<MMTST_TAS_VERIFY_INFO_T>* target) {
    const bool tx = direction == 0;
    const int handleId = static_cast<int>(m_handleId);
    for (size_t i = 0; i < bands.size(); ++i) {
        const MMTST_TRX_BAND_INFO_T& band = bands[i];
        if (filter != nullptr &&
            std::find(filter->begin(), filter->end(), band.band) == filter->end()) {
            continue;
        }
        Log(m_handleId, tx ? "%s() Tx band[%d]=%u" : "%s() Rx band[%d]=%u", kAtcName,
            static_cast<int>(i), band.band);
        if (tx ? band.rxOnly != 0 : band.sul == 1) {
            continue;
        }
        const MMTST_ATC_INFO_REQ_T request{rat, band.band, 0, direction};
        MMTST_ATC_INFO_COUNT_T count{};
        if (!AnsweredCalls().QUOR_MMRf_QueryAtcInfo_DQ_cnt_r(handleId, kAtcTimeoutMs, &request,
                                                             &count)) {
            ThrowAtcFailure(m_handleId, "QUOR_MMRf_QueryAtcInfo_DQ_cnt_r failed!", !tx);
        }
        std::vector<MMTST_ATC_INFO_T> entries(count.count);
        MMTST_ATC_INFO_T* buffer = entries.empty() ? nullptr : entries.data();
        if (!AnsweredCalls().QUOR_MMRf_QueryAtcInfo_DQ_data_r(handleId, kAtcTimeoutMs, &request,
                                                              &buffer)) {
            if (tx) {
                LogError(m_handleId, "%s() QUOR_MMRf_QueryAtcInfo_DQ_data_r failed", kAtcName);
            }
            ThrowAtcFailure(m_handleId, "QUOR_MMRf_QueryAtcInfo_DQ_data_r failed!", !tx);
        }
        for (const MMTST_ATC_INFO_T& entry : entries) {
            if (nonCaCidOnly && entry.cid == 0) {
                continue;
            }
            MMTST_TAS_VERIFY_INFO_T built{};
            built.band = band.band;
            built.tasState[0] = entry.tasState[0];
            built.tasState[1] = entry.tasState[1];
            if (tx) {
                built.txVerifyIndex = entry.verifyIndex;
                built.txGroup[0] = 0xff;
                built.txGroup[1] = entry.antenna;
                built.txGroup[2] = entry.carkit;
                built.rxGroup1[2] = 0xff;
                built.rxGroup2[2] = 0xff;
            } else {
                built.rxVerifyIndex = entry.verifyIndex;
                built.txGroup[2] = 0xff;
                built.rxGroup1[0] = 0xff;
                built.rxGroup1[1] = entry.antenna;
                built.rxGroup1[2] = entry.carkit;
                built.rxGroup2[0] = 0xff;
                built.rxGroup2[1] = entry.antenna2;
                built.rxGroup2[2] = entry.carkit2;
            }
            target->push_back(built);
        }
    }
}

void CQuorMMRfTasVerifyListAgent::GetTasVerifyListByATC(const S_MMRF_UE_CAPABILITY&,
                                                        MMTST_TAS_VERIFY_LIST_T* list, uint32_t rat,
                                                        const std::vector<uint16_t>* bands) {
    Log(m_handleId, "%s()", kAtcName);
    bool nonCaCidOnly = true;
    if (TIniFile* cfg = m_handle.GetCfg()) {
        nonCaCidOnly =
            cfg->ReadBool(rat == 1 ? "NR TAS Common Settings" : "LTE TAS Common Settings",
                          "TAS_NSFT_non-CA_CID_test_only", true);
    }
    if (rat > 1) {
        LogError(m_handleId, "%s() fetch TAS info failed, wrong index(%d) of RAT", kAtcName,
                 static_cast<int>(rat));
        return;
    }
    std::vector<MMTST_TRX_BAND_INFO_T> bandInfo;
    if (!QueryDynamicMdConfig(m_handle, rat, 0, &bandInfo)) {
        bandInfo.clear();
    }
    std::vector<MMTST_TAS_VERIFY_INFO_T>& target = list->lists[rat == 0 ? kLteList : kNrList];
    target.clear();
    Log(m_handleId, "%s() bandInfo.size=%d", kAtcName, static_cast<int>(bandInfo.size()));
    AtcPass(rat, 0, bandInfo, bands, nonCaCidOnly, &target);
    AtcPass(rat, 2, bandInfo, bands, nonCaCidOnly, &target);
    m_queried = 1;
}

}  // namespace QUORCalibrationLibrary
