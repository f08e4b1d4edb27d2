#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/lte_nr_capability_agents.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kV8TimeoutMs = 10000;
constexpr unsigned int kV9TimeoutMs = 15000;
constexpr uint32_t kV8FirstLoadLte = 0x0781FFFF;
constexpr uint32_t kV8FirstLoadNr = 0x07863FFF;
constexpr uint32_t kV8EtDpdIds = 0x00780000;  // ids 19 to 22
constexpr uint32_t kV9FirstLoad = 0x0FFFFFFF;

// LTE and NR capability items that add the ET/DPD ids to a V8 first load.
constexpr size_t kLteItemEtModuleSupport = 6;
constexpr size_t kLteItemDpdSupport = 14;
constexpr size_t kNrItemDpdSupportInfo = 5;
constexpr size_t kNrItemEtSupportInfo = 6;

constexpr const char* kConfigName =
    "QUORCalibrationLibrary::CMMRfDynamicMdConfigAgent::CQuorGetMMRfDynamicMdConfigHelper::"
    "GetEnDynamicConfig";
constexpr const char* kCountFailed =
    "CMMRfDynamicMdConfigAgent::CQuorGetMMRfDynamicMdConfigHelper() Get MMRf dynamic "
    "configuration count failed.";
constexpr const char* kDataFailed =
    "CMMRfDynamicMdConfigAgent::CQuorGetMMRfDynamicMdConfigHelper() Get MMRf dynamic "
    "configuration data failed.";

bool EtDpdId(size_t id) {
    return id >= 19 && id <= 22;
}

bool InBitmap(const uint32_t* words, size_t id) {
    return (words[id / 32] >> (id % 32) & 1u) != 0;
}

uint32_t ElementSize(uint8_t generation, size_t id) {
    if (generation == 6) {
        return id < kDynamicQueryV8Ids ? kDynamicQueryV8ElementSize[id] : 0;
    }
    return id < kDynamicQueryV9Ids ? kDynamicQueryV9ElementSize[id] : 0;
}

// Elements the tool allocates for a cached count: the V8 gain-mode ids hold one record.
uint32_t AllocatedElements(uint8_t generation, size_t id, uint32_t count) {
    if (generation == 6 && (id == 7 || id == 8)) {
        return std::min<uint32_t>(count, 1);
    }
    return count;
}

}  // namespace

std::string DynamicMdConfigHelperName(uint32_t rat) {
    return "dynamic-md-config-" + std::to_string(rat);
}

CQuorGetMMRfDynamicMdConfigHelper::CQuorGetMMRfDynamicMdConfigHelper(IItemHandle& handle,
                                                                     uint32_t rat,
                                                                     uint8_t generation)
    : m_handle(handle), m_handleId(handle.GetHandleId()), m_rat(rat), m_generation(generation) {}

bool CQuorGetMMRfDynamicMdConfigHelper::GetConfigById(uint32_t id, std::vector<uint8_t>* rows,
                                                      uint32_t* elementSize) {
    if (!IsLoaded(id) && !LoadConfig(id)) {
        return false;
    }
    *rows = GetValue<std::vector<uint8_t>>(id);  // throws for an id not stored
    *elementSize = ElementSize(m_generation, id);
    return true;
}

uint32_t CQuorGetMMRfDynamicMdConfigHelper::FirstLoadBitmapV8() const {
    // A V8 item is "version 5" (LTE) or "version 2" (NR) exactly: the word without its two
    // low bits.
    // The phone is asked again, by an agent of this load's own: a failed query throws 4001.
    uint32_t bitmap = m_rat == 0 ? kV8FirstLoadLte : kV8FirstLoadNr;
    uint32_t dpd = 0, et = 0, wanted = 0;
    if (m_rat == 0) {
        CQuorCalLibLteCapabilityAgent agent(m_handleId, m_handle);
        const S_LTE_UE_CAPABILITY_RECORD& lte = agent.GetLteUeCapability();
        dpd = lte.capability.calibrationItems[kLteItemDpdSupport];
        et = lte.capability.calibrationItems[kLteItemEtModuleSupport];
        wanted = 20;
    } else {
        CQuorCalLibNrCapabilityAgent agent(m_handleId, m_handle);
        const S_NR_UE_CAPABILITY_RECORD& nr = agent.GetNrUeCapability();
        dpd = nr.capability.calibrationItems[kNrItemDpdSupportInfo];
        et = nr.capability.calibrationItems[kNrItemEtSupportInfo];
        wanted = 8;
    }
    if (IsCapable(dpd) && (dpd & ~3u) == wanted) {
        bitmap |= (1u << 19) | (1u << 20);
    }
    if (IsCapable(et) && (et & ~3u) == wanted) {
        bitmap |= (1u << 21) | (1u << 22);
    }
    return bitmap;
}

bool CQuorGetMMRfDynamicMdConfigHelper::LoadConfig(uint32_t id) {
    if (id >= kDynamicQueryMaxIds || (m_generation != 6 && m_generation != 7)) {
        return false;
    }
    uint32_t bitmap[4] = {};
    if (m_countCache != nullptr) {
        bitmap[id / 32] = 1u << (id % 32);
    } else {
        m_countCache = std::make_unique<DynamicQueryCountCache>();
        if (m_generation == 6) {
            bitmap[0] = FirstLoadBitmapV8();
        } else {
            bitmap[0] = kV9FirstLoad;
        }
    }
    return m_generation == 6 ? ExcuteGetDynamicConfigCmdV8(m_countCache.get(), bitmap)
                             : ExcuteGetDynamicConfigCmdV9(m_countCache.get(), bitmap);
}

void CQuorGetMMRfDynamicMdConfigHelper::Keep(const uint32_t bitmap[4], RowLists& lists) {
    for (size_t id = 0; id < 32; ++id) {
        if (!InBitmap(bitmap, id)) {
            continue;
        }
        if (m_generation == 6 &&
            ((id >= 14 && id <= 16 && m_rat != 0) || (id >= 17 && id <= 18 && m_rat != 1) ||
             id >= kDynamicQueryV8Ids)) {
            continue;
        }
        AddData(static_cast<uint32_t>(id), &lists[id]);
        m_loaded[id] = 1;
    }
}

bool CQuorGetMMRfDynamicMdConfigHelper::ExcuteGetDynamicConfigCmdV8(DynamicQueryCountCache* cache,
                                                                    const uint32_t bitmap[4]) {
    return Execute("QUORCalibrationLibrary::CMMRfDynamicMdConfigAgent::ExcuteGetDynamicConfigCmdV8",
                   bitmap,
                   [&](RowLists& lists) { return GetEnDynamicConfig(cache, bitmap[0], lists); });
}

bool CQuorGetMMRfDynamicMdConfigHelper::ExcuteGetDynamicConfigCmdV9(DynamicQueryCountCache* cache,
                                                                    const uint32_t bitmap[4]) {
    return Execute("QUORCalibrationLibrary::CMMRfDynamicMdConfigAgent::ExcuteGetDynamicConfigCmdV9",
                   bitmap,
                   [&](RowLists& lists) { return GetEnDynamicConfig(cache, bitmap, lists); });
}

bool CQuorGetMMRfDynamicMdConfigHelper::Execute(const char* name, const uint32_t bitmap[4],
                                                const std::function<bool(RowLists&)>& query) {
    Log(m_handleId, "%s() m_rat = %d", name, static_cast<int>(m_rat));
    RowLists lists;
    if (!query(lists)) {
        LogError(m_handleId,
                 "CMMRfDynamicMdConfigAgent::GetDynamicConfig() Get dynamic configuration failed.");
        return false;
    }
    Keep(bitmap, lists);
    return true;
}

// One V8 count/data pair: the general one (ids other than 19 to 22) or the ET/DPD one.
bool CQuorGetMMRfDynamicMdConfigHelper::RunV8Pair(DynamicQueryCountCache* cache, uint32_t bitmap,
                                                  bool etDpd, RowLists& lists) {
    const uint32_t mask = etDpd ? (bitmap & kV8EtDpdIds) : (bitmap & ~kV8EtDpdIds);
    const int handleId = static_cast<int>(m_handleId);
    bool unknown = false;
    for (size_t id = 0; id < kDynamicQueryV8Ids; ++id) {
        unknown = unknown || (InBitmap(&mask, id) && !cache->IsKnown(id));
    }
    if (unknown) {
        MMTST_DQ_V8_COUNT_T counts{};
        const MMTST_DQ_V8_REQ_T request{m_rat, bitmap, {0, 0, 0}};
        const QUOR_RESULT result = etDpd ? ReturnedCalls().QUOR_MMRf_EN_QueryEtDpd_V8_DQ_cnt_r(
                                               handleId, kV8TimeoutMs, m_rat, &counts)
                                         : ReturnedCalls().QUOR_MMRf_EN_Dynamic_Query_V8_DQ_cnt_r(
                                               handleId, kV8TimeoutMs, &request, &counts);
        if (result != 0) {
            LogError(m_handleId, "%s", kCountFailed);
            return false;
        }
        for (size_t id = 0; id < kDynamicQueryV8Ids; ++id) {
            if (EtDpdId(id) == etDpd) {
                cache->Store(id, counts.counts[id]);
            }
        }
    }
    if (mask == 0) {
        return true;
    }
    std::vector<uint8_t> arrays[kDynamicQueryV8Ids];
    MMTST_DQ_V8_DATA_T data{};
    for (size_t id = 0; id < kDynamicQueryV8Ids; ++id) {
        const uint32_t elements = AllocatedElements(6, id, cache->counts[id]);
        if (EtDpdId(id) == etDpd && elements != 0) {
            arrays[id].assign(static_cast<size_t>(elements) * kDynamicQueryV8ElementSize[id], 0);
            data.arrays[id] = arrays[id].data();
        }
    }
    const MMTST_DQ_V8_REQ_T request{m_rat, bitmap, {0, 0, 0}};
    const QUOR_RESULT result = etDpd ? ReturnedCalls().QUOR_MMRf_EN_QueryEtDpd_V8_DQ_data_r(
                                           handleId, kV8TimeoutMs, m_rat, &data)
                                     : ReturnedCalls().QUOR_MMRf_EN_Dynamic_Query_V8_DQ_data_r(
                                           handleId, kV8TimeoutMs, &request, &data);
    if (result != 0) {
        LogError(m_handleId, "%s", kDataFailed);
        return false;
    }
    for (size_t id = 0; id < kDynamicQueryV8Ids; ++id) {
        if (EtDpdId(id) == etDpd) {
            lists[id] = std::move(arrays[id]);
        }
    }
    return true;
}

bool CQuorGetMMRfDynamicMdConfigHelper::GetEnDynamicConfig(DynamicQueryCountCache* cache,
                                                           uint32_t bitmap, RowLists& lists) {
    Log(m_handleId, "%s() rat = %d, queryBitmap = %x (hex)", kConfigName, static_cast<int>(m_rat),
        bitmap);
    try {
        return RunV8Pair(cache, bitmap, false, lists) && RunV8Pair(cache, bitmap, true, lists);
    } catch (...) {
        return false;
    }
}

bool CQuorGetMMRfDynamicMdConfigHelper::GetEnDynamicConfig(DynamicQueryCountCache* cache,
                                                           const uint32_t bitmap[4],
                                                           RowLists& lists) {
    Log(m_handleId, "%s() rat = %d, queryBitmap(hex) = %8x, %8x, %8x, %8x", kConfigName,
        static_cast<int>(m_rat), bitmap[0], bitmap[1], bitmap[2], bitmap[3]);
    const int handleId = static_cast<int>(m_handleId);
    try {
        MMTST_DQ_V9_REQ_T need{m_rat, {}};
        bool needed = false;
        for (size_t w = 0; w < 4; ++w) {
            need.queryBitmap[w] = bitmap[w] & ~cache->known[w];
            needed = needed || need.queryBitmap[w] != 0;
        }
        if (needed) {
            auto counts = std::make_unique<MMTST_DQ_V9_COUNT_T>();
            if (!AnsweredCalls().QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r(handleId, kV9TimeoutMs,
                                                                        &need, counts.get())) {
                LogError(m_handleId, "%s", kCountFailed);
                return false;
            }
            for (size_t id = 0; id < kDynamicQueryMaxIds; ++id) {
                if (InBitmap(need.queryBitmap, id)) {
                    cache->Store(id, counts->counts[id]);
                }
            }
        }
        // Arrays only for the asked ids of the defined range.
        std::vector<uint8_t> arrays[kDynamicQueryV9Ids];
        auto data = std::make_unique<MMTST_DQ_V9_DATA_T>();
        for (size_t id = 0; id < kDynamicQueryV9Ids; ++id) {
            if (InBitmap(bitmap, id) && cache->counts[id] != 0) {
                arrays[id].assign(
                    static_cast<size_t>(cache->counts[id]) * kDynamicQueryV9ElementSize[id], 0);
                data->arrays[id] = arrays[id].data();
            }
        }
        const MMTST_DQ_V9_REQ_T request{m_rat, {bitmap[0], bitmap[1], bitmap[2], bitmap[3]}};
        if (!AnsweredCalls().QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r(handleId, kV9TimeoutMs,
                                                                     &request, data.get())) {
            LogError(m_handleId, "%s", kDataFailed);
            return false;
        }
        for (size_t id = 0; id < kDynamicQueryMaxIds; ++id) {
            if (data->counts[id] > cache->counts[id]) {
                LogError(m_handleId, "The return count for bit%d(%d) is larger than expexted(%d).",
                         static_cast<int>(id), static_cast<int>(data->counts[id]),
                         static_cast<int>(cache->counts[id]));
                return false;
            }
        }
        // Only the asked, allocated ids, at most what was allocated.
        for (size_t id = 0; id < kDynamicQueryV9Ids; ++id) {
            if (data->arrays[id] == nullptr) {
                continue;
            }
            const size_t elements = std::min(data->counts[id], cache->counts[id]);
            arrays[id].resize(elements * kDynamicQueryV9ElementSize[id]);
            lists[id] = std::move(arrays[id]);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool MapDynamicConfigGeneration(uint32_t rat, uint8_t& generation) {
    switch (rat) {
        case 0:
            generation = generation <= 7 ? generation : 0;
            return true;
        case 1:
            generation = (generation >= 1 && generation <= 3) ? generation + 4 : 0;
            return true;
        default:
            return false;
    }
}

namespace {

// The RAT's generation when it offers the dynamic queries; 0 when it does not.
uint8_t DynamicQueryGeneration(IItemHandle& handle, uint32_t rat) {
    if (rat > 1) {
        return 0;
    }
    const uint8_t generation = rat == 0 ? handle.GetModemGenerationByLteCapability()
                                        : handle.GetModemGenerationByNrCapability();
    const uint8_t v8 = rat == 0 ? 6 : 2;
    const uint8_t v9 = rat == 0 ? 7 : 3;
    if (generation != v8 && generation != v9) {
        return 0;
    }
    S_MMRF_UE_CAPABILITY mmrf{};
    handle.GetMmrfUeCapability(&mmrf);
    const size_t item = generation == v8 ? kMmrfItemSupportEnDynamicQueryCfgV8
                                         : kMmrfItemSupportEnDynamicQueryCfgV9;
    return IsCapable(mmrf.items[item]) ? generation : 0;
}

CQuorGetMMRfDynamicMdConfigHelper& DynamicQueryHelper(IItemHandle& handle, uint32_t rat,
                                                      uint8_t generation) {
    TargetHelperStore& store = handle.GetTargetHelpers();
    auto* helper = store.Find<CQuorGetMMRfDynamicMdConfigHelper>(DynamicMdConfigHelperName(rat));
    if (helper == nullptr) {
        MapDynamicConfigGeneration(rat, generation);
        helper = &store.Keep(
            DynamicMdConfigHelperName(rat),
            std::make_unique<CQuorGetMMRfDynamicMdConfigHelper>(handle, rat, generation));
    }
    return *helper;
}

}  // namespace

bool ResetDynamicMdConfigQuery(IItemHandle& handle, uint32_t rat, uint32_t id) {
    const uint8_t generation = DynamicQueryGeneration(handle, rat);
    if (generation == 0) {
        return false;
    }
    DynamicQueryHelper(handle, rat, generation).ResetQuery(id);
    return true;
}

bool QueryDynamicMdConfigRows(IItemHandle& handle, uint32_t rat, uint32_t id,
                              std::vector<uint8_t>* rows, uint32_t* elementSize) {
    const uint8_t generation = DynamicQueryGeneration(handle, rat);
    if (generation == 0) {
        return false;
    }
    // An id the phone's generation does not list (NR id 14 of V8, an id past the first 32)
    // is stored by no load: its callers take that as no list.
    try {
        return GetDynamicMdConfigListRows(handle, rat, id, rows, elementSize, generation);
    } catch (int) {
        return false;
    }
}

bool GetDynamicMdConfigListRows(IItemHandle& handle, uint32_t rat, uint32_t id,
                                std::vector<uint8_t>* rows, uint32_t* elementSize,
                                uint8_t generation) {
    if (rat > 1) {
        return false;
    }
    return DynamicQueryHelper(handle, rat, generation).GetConfigById(id, rows, elementSize);
}

bool QueryCalDataTypeMap(IItemHandle& handle, uint32_t rat, CalDataTypeMap* map) {
    std::vector<MMTST_CALDATA_TYPE_MAP_T> pairs;
    if (!QueryDynamicMdConfig(handle, rat, kDynamicQueryCalDataTypeMap, &pairs)) {
        return false;
    }
    *map = CalDataTypeMap{};
    for (const MMTST_CALDATA_TYPE_MAP_T& pair : pairs) {
        switch (pair.key) {
            case 0:
                map->txBaseType = pair.value;
                break;
            case 1:
                map->rxBaseType = pair.value;
                break;
            case 4:
                map->tasTxType = pair.value;
                break;
            default:
                break;  // keys the calibration does not use
        }
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
