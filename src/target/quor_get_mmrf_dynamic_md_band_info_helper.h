#pragma once
// Per band, its duplex mode and supported subcarrier-spacing/bandwidth combinations (query
// ids 0 to 2), loaded once per RAT through their own two-step query and kept beside the
// handle's target information. A failed load is not repeated; its lists stay absent and the
// requests answer false. A request for an id the loaded lists do not hold (3 and above)
// throws kArbitraryDataMissing.

#include <cstdint>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "target/arbitrary_data_container.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

class CQuorGetMMRfDynamicMdBandInfoHelper : public ArbitraryDataContainer,
                                            public TargetHelperStore::Helper {
  public:
    CQuorGetMMRfDynamicMdBandInfoHelper(uint32_t handleId, uint32_t rat)
        : m_handleId(handleId), m_rat(rat) {}

    // True while the lists are loaded: the first call loads them, a later one after a failed
    // load answers false without a command.
    bool EnsureBandInfo();
    // The rows of the id and their element size; false when the lists are not loaded (the
    // outputs stay as they were). An id not loaded throws kArbitraryDataMissing.
    bool GetBandInfoById(uint32_t id, std::vector<uint8_t>* rows, uint32_t* elementSize);

  private:
    bool ExcuteGetDynamicQueryCmd();
    bool GetEnDynamicBandInfo(uint32_t bitmap, std::vector<uint8_t> lists[kBandInfoIds]);

    uint32_t m_handleId;
    uint32_t m_rat;
    std::unique_ptr<DynamicQueryCountCache> m_countCache;
    bool m_loaded = false;
};

// The band-information list of an id for RAT 0 (LTE) or 1 (NR) as the phone's rows.
bool QueryDynamicMdBandInfoRows(IItemHandle& handle, uint32_t rat, uint32_t id,
                                std::vector<uint8_t>* rows, uint32_t* elementSize);

// Releases the four query helpers the handle keeps (configuration and band information, LTE
// and NR), so that the next questions reach the phone again.
void ResetDynamicQueryCaches(IItemHandle& handle);

template <typename T>
bool QueryDynamicMdBandInfo(IItemHandle& handle, uint32_t rat, uint32_t id, std::vector<T>* out) {
    std::vector<uint8_t> rows;
    uint32_t size = 0;
    return QueryDynamicMdBandInfoRows(handle, rat, id, &rows, &size) &&
           RowsAsRecords(rows, size, out);
}
template <typename T>
bool QueryLteDynamicMdBandInfo(IItemHandle& handle, uint32_t id, std::vector<T>* out) {
    return QueryDynamicMdBandInfo(handle, 0, id, out);
}
template <typename T>
bool QueryNrDynamicMdBandInfo(IItemHandle& handle, uint32_t id, std::vector<T>* out) {
    return QueryDynamicMdBandInfo(handle, 1, id, out);
}

}  // namespace QUORCalibrationLibrary
