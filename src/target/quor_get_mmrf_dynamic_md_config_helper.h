#pragma once
// The dynamic modem configuration of the V8 and V9 multi-mode RF interfaces: variable-length
// lists the phone hands out by query id in two steps, the counts and then the data. The
// handle keeps one CQuorGetMMRfDynamicMdConfigHelper per RAT (LTE, NR) beside its target
// information; it asks each count once, fetches each list on its first request and keeps it
// under its query id. GetLteDynamicMdConfigList / GetNrDynamicMdConfigList create a RAT's
// helper for a generation code on first use and serve a list from it; a query id the loaded
// data does not hold throws kArbitraryDataMissing. Users ask through QueryLteDynamicMdConfig /
// QueryNrDynamicMdConfig, which also decide whether the phone has the query at all and answer
// false for a failed, unsupported or absent list: nothing thrown passes them.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "platform/quor_core_records.h"
#include "target/arbitrary_data_container.h"

namespace QUORCalibrationLibrary {

// MMRF capability items the dynamic queries and their users read.
inline constexpr size_t kMmrfItemSupportQueryTasVerifyList = 43;
inline constexpr size_t kMmrfItemSupportEnDynamicQueryCfgV8 = 65;
inline constexpr size_t kMmrfItemSupportEnDynamicQueryCfgV9 = 78;
inline constexpr size_t kMmrfItemSupportPdGearExtension = 85;
inline constexpr size_t kMmrfItemSupportAtcV2 = 88;
inline constexpr size_t kMmrfItemSupportExtraBandInfo = 109;

// The 6-byte records of the queries of Tx routes per band (9) and of Tx verify indexes (5):
// {band, route or verify index, unused}.
inline constexpr uint32_t kDynamicQueryTxVerifyList = 5;
inline constexpr uint32_t kDynamicQueryTxRoutePerBand = 9;
struct DynamicBandRouteRecord {
    uint16_t band;
    uint16_t route;
    uint16_t unused;
};
static_assert(sizeof(DynamicBandRouteRecord) == 6, "6-byte query records");

// Which query ids have a known count, and the counts.
struct DynamicQueryCountCache {
    uint32_t known[4] = {};
    uint32_t counts[kDynamicQueryMaxIds] = {};

    bool IsKnown(size_t id) const { return (known[id / 32] >> (id % 32) & 1u) != 0; }
    void Store(size_t id, uint32_t count) {
        known[id / 32] |= 1u << (id % 32);
        counts[id] = count;
    }
};

// Each list is kept as the phone's rows (std::vector<uint8_t>) under its query id.
class CQuorGetMMRfDynamicMdConfigHelper : public ArbitraryDataContainer,
                                          public TargetHelperStore::Helper {
  public:
    // generation: 6 (V8) or 7 (V9).
    CQuorGetMMRfDynamicMdConfigHelper(IItemHandle& handle, uint32_t rat, uint8_t generation);

    bool IsLoaded(uint32_t id) const { return id < kDynamicQueryMaxIds && m_loaded[id] != 0; }
    // The id's next request asks the phone again.
    void ResetQuery(uint32_t id) {
        if (id < kDynamicQueryMaxIds) {
            m_loaded[id] = 0;
        }
    }
    bool LoadConfig(uint32_t id);
    // The rows of the id and their element size, loaded from the phone when the id is not
    // loaded yet. False when that load fails (the outputs stay as they were, the id not
    // loaded); an id the loaded data does not hold throws kArbitraryDataMissing.
    bool GetConfigById(uint32_t id, std::vector<uint8_t>* rows, uint32_t* elementSize);
    uint8_t Generation() const { return m_generation; }

  private:
    using RowLists = std::vector<uint8_t>[kDynamicQueryMaxIds];

    bool ExcuteGetDynamicConfigCmdV8(DynamicQueryCountCache* cache, const uint32_t bitmap[4]);
    bool ExcuteGetDynamicConfigCmdV9(DynamicQueryCountCache* cache, const uint32_t bitmap[4]);
    bool GetEnDynamicConfig(DynamicQueryCountCache* cache, uint32_t bitmap, RowLists& lists);
    bool GetEnDynamicConfig(DynamicQueryCountCache* cache, const uint32_t bitmap[4],
                            RowLists& lists);
    bool RunV8Pair(DynamicQueryCountCache* cache, uint32_t bitmap, bool etDpd, RowLists& lists);
    uint32_t FirstLoadBitmapV8() const;
    // Runs one query into fresh lists and keeps the asked ids' lists.
    bool Execute(const char* name, const uint32_t bitmap[4],
                 const std::function<bool(RowLists&)>& query);
    void Keep(const uint32_t bitmap[4], RowLists& lists);

    IItemHandle& m_handle;
    uint32_t m_handleId;
    uint32_t m_rat;
    uint8_t m_generation;
    uint8_t m_loaded[kDynamicQueryMaxIds] = {};
    std::unique_ptr<DynamicQueryCountCache> m_countCache;
};

// Per-RAT interface generation (RAT 0 LTE 1-7, RAT 1 NR 1-3) to the common one; false for
// another RAT.
// The name under which the handle keeps a RAT's query helper.
std::string DynamicMdConfigHelperName(uint32_t rat);

bool MapDynamicConfigGeneration(uint32_t rat, uint8_t& generation);

// The list of a query id for RAT 0 (LTE) or 1 (NR) as the phone's rows, from the RAT's helper
// of the handle; the first call of a RAT creates it for `generation` (the RAT's own code, mapped
// by MapDynamicConfigGeneration), later calls use it as it is. Throws as GetConfigById.
bool GetDynamicMdConfigListRows(IItemHandle& handle, uint32_t rat, uint32_t id,
                                std::vector<uint8_t>* rows, uint32_t* elementSize,
                                uint8_t generation);

// The gate: the list of a query id for RAT 0 (LTE) or 1 (NR) as the phone's rows.
bool QueryDynamicMdConfigRows(IItemHandle& handle, uint32_t rat, uint32_t id,
                              std::vector<uint8_t>* rows, uint32_t* elementSize);

// Rows of `elementSize` bytes as records; false when the record type has another size.
template <typename T>
bool RowsAsRecords(const std::vector<uint8_t>& rows, uint32_t elementSize, std::vector<T>* out) {
    if (elementSize != sizeof(T)) {
        return false;
    }
    out->assign(rows.size() / sizeof(T), T{});
    if (!out->empty()) {
        std::memcpy(out->data(), rows.data(), out->size() * sizeof(T));
    }
    return true;
}

// The calibration-data type map of a RAT (query 26): the data types of the Tx base, Rx base
// and TAS Tx units, 0 for a key the phone does not list.
inline constexpr uint32_t kDynamicQueryCalDataTypeMap = 26;
struct CalDataTypeMap {
    uint32_t txBaseType = 0;
    uint32_t rxBaseType = 0;
    uint32_t tasTxType = 0;
};
// False when the query failed or the phone does not offer it.
bool QueryCalDataTypeMap(IItemHandle& handle, uint32_t rat, CalDataTypeMap* map);

// The list as records of T; false also when T has another size than the id's records.
template <typename T>
bool GetDynamicMdConfigList(IItemHandle& handle, uint32_t rat, uint32_t id, std::vector<T>* out,
                            uint8_t generation) {
    std::vector<uint8_t> rows;
    uint32_t elementSize = 0;
    return GetDynamicMdConfigListRows(handle, rat, id, &rows, &elementSize, generation) &&
           RowsAsRecords(rows, elementSize, out);
}
template <typename T>
bool GetLteDynamicMdConfigList(IItemHandle& handle, uint32_t id, std::vector<T>* out,
                               uint8_t generation) {
    return GetDynamicMdConfigList(handle, 0, id, out, generation);
}
template <typename T>
bool GetNrDynamicMdConfigList(IItemHandle& handle, uint32_t id, std::vector<T>* out,
                              uint8_t generation) {
    return GetDynamicMdConfigList(handle, 1, id, out, generation);
}

template <typename T>
bool QueryDynamicMdConfig(IItemHandle& handle, uint32_t rat, uint32_t id, std::vector<T>* out) {
    std::vector<uint8_t> rows;
    uint32_t elementSize = 0;
    return QueryDynamicMdConfigRows(handle, rat, id, &rows, &elementSize) &&
           RowsAsRecords(rows, elementSize, out);
}
// The RAT's (0 LTE, 1 NR) kept list of a query id is dropped, its helper made when there is
// none: the next query of the id asks the phone again. False when the RAT's generation does
// not offer the dynamic queries.
bool ResetDynamicMdConfigQuery(IItemHandle& handle, uint32_t rat, uint32_t id);
inline bool ResetLteDynamicMdConfigQuery(IItemHandle& handle, uint32_t id) {
    return ResetDynamicMdConfigQuery(handle, 0, id);
}
inline bool ResetNrDynamicMdConfigQuery(IItemHandle& handle, uint32_t id) {
    return ResetDynamicMdConfigQuery(handle, 1, id);
}

template <typename T>
bool QueryLteDynamicMdConfig(IItemHandle& handle, uint32_t id, std::vector<T>* out) {
    return QueryDynamicMdConfig(handle, 0, id, out);
}
template <typename T>
bool QueryNrDynamicMdConfig(IItemHandle& handle, uint32_t id, std::vector<T>* out) {
    return QueryDynamicMdConfig(handle, 1, id, out);
}

}  // namespace QUORCalibrationLibrary
