#include "target/quor_get_mmrf_dynamic_md_band_info_helper.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kBandInfoTimeoutMs = 10000;
constexpr uint32_t kBandInfoBitmap = 7;

std::string BandInfoHelperName(uint32_t rat) {
    return "dynamic-band-info-" + std::to_string(rat);
}

}  // namespace

bool CQuorGetMMRfDynamicMdBandInfoHelper::EnsureBandInfo() {
    if (m_countCache != nullptr) {
        return m_loaded;
    }
    m_countCache = std::make_unique<DynamicQueryCountCache>();
    m_loaded = ExcuteGetDynamicQueryCmd();
    return m_loaded;
}

bool CQuorGetMMRfDynamicMdBandInfoHelper::GetBandInfoById(uint32_t id, std::vector<uint8_t>* rows,
                                                          uint32_t* elementSize) {
    // Mends an id the loaded lists lack escaping as a bare data-access code: no such list.
    if (!EnsureBandInfo() || id >= kBandInfoIds || !HasKey(id)) {
        return false;
    }
    *rows = GetValue<std::vector<uint8_t>>(id);
    *elementSize = kBandInfoElementSize[id];
    return true;
}

bool CQuorGetMMRfDynamicMdBandInfoHelper::ExcuteGetDynamicQueryCmd() {
    Log(m_handleId, "%s() m_rat = %d",
        "QUORCalibrationLibrary::CMMRfDynamicMdBandInfoAgent::ExcuteGetDynamicQueryCmd",
        static_cast<int>(m_rat));
    std::vector<uint8_t> lists[kBandInfoIds];
    if (!GetEnDynamicBandInfo(kBandInfoBitmap, lists)) {
        LogError(m_handleId,
                 "CMMRfDynamicMdBandInfoAgent::GetEnDynamicBandInfo() Get dynamic band info "
                 "failed.");
        return false;
    }
    for (uint32_t id = 0; id < kBandInfoIds; ++id) {
        AddData(id, &lists[id]);
    }
    return true;
}

bool CQuorGetMMRfDynamicMdBandInfoHelper::GetEnDynamicBandInfo(
    uint32_t bitmap, std::vector<uint8_t> lists[kBandInfoIds]) {
    Log(m_handleId, "%s() rat = %d, queryBitmap = %x (hex)",
        "QUORCalibrationLibrary::CMMRfDynamicMdBandInfoAgent::CQuorGetMMRfDynamicMdBandInfoHelper:"
        ":GetEnDynamicBandInfo",
        static_cast<int>(m_rat), bitmap);
    const int handleId = static_cast<int>(m_handleId);
    const MMTST_BAND_INFO_REQ_T request{m_rat, bitmap, {0, 0, 0}};
    try {
        auto counts = std::make_unique<MMTST_BAND_INFO_COUNT_T>();
        if (!AnsweredCalls().QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r(
                handleId, kBandInfoTimeoutMs, &request, counts.get())) {
            LogError(m_handleId,
                     "CMMRfDynamicMdBandInfoAgent::CQuorGetMMRfDynamicMdBandInfoHelper() Get MMRf "
                     "dynamic band info count failed.");
            return false;
        }
        MMTST_BAND_INFO_DATA_T data{};
        for (size_t id = 0; id < kBandInfoIds; ++id) {
            m_countCache->Store(id, counts->counts[id]);
            lists[id].assign(static_cast<size_t>(counts->counts[id]) * kBandInfoElementSize[id], 0);
            data.arrays[id] = lists[id].empty() ? nullptr : lists[id].data();
        }
        if (!AnsweredCalls().QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r(
                handleId, kBandInfoTimeoutMs, &request, &data)) {
            LogError(m_handleId,
                     "CMMRfDynamicMdBandInfoAgent::CQuorGetMMRfDynamicMdBandInfoHelper() Get MMRf "
                     "dynamic band info data failed.");
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool QueryDynamicMdBandInfoRows(IItemHandle& handle, uint32_t rat, uint32_t id,
                                std::vector<uint8_t>* rows, uint32_t* elementSize) {
    S_MMRF_UE_CAPABILITY mmrf{};
    handle.GetMmrfUeCapability(&mmrf);
    const uint32_t word = mmrf.items[kMmrfItemSupportExtraBandInfo];
    if (rat > 1 || !IsCapable(word) || (CapabilityValue(word) & 0xFFu) == 0) {
        return false;
    }
    const std::string name = BandInfoHelperName(rat);
    TargetHelperStore& store = handle.GetTargetHelpers();
    auto* helper = store.Find<CQuorGetMMRfDynamicMdBandInfoHelper>(name);
    if (helper == nullptr) {
        helper = &store.Keep(
            name, std::make_unique<CQuorGetMMRfDynamicMdBandInfoHelper>(handle.GetHandleId(), rat));
    }
    return helper->GetBandInfoById(id, rows, elementSize);
}

void ResetDynamicQueryCaches(IItemHandle& handle) {
    TargetHelperStore& store = handle.GetTargetHelpers();
    for (const uint32_t rat : {0u, 1u}) {
        store.Drop(DynamicMdConfigHelperName(rat));
        store.Drop(BandInfoHelperName(rat));
    }
}

}  // namespace QUORCalibrationLibrary
