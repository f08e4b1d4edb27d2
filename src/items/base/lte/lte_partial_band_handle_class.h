#pragma once
// ILtePartialBandHandleClass: the routes for which the phone covers only part of a band, as
// older LTE phones report them on request. Phones of LTE generation 6 and later report this
// elsewhere; for them the query is skipped and the lists stay empty.

#include <cstdint>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class ILtePartialBandHandleClass {
  public:
    explicit ILtePartialBandHandleClass(IItemHandle* owner) : m_owner(owner) {}

    // Appends the phone's entries (at most 64 per direction); false when the phone has no
    // partial-band information; a failed command throws 4001.
    bool GetPartialBandInfo(uint32_t handleId);
    // The first entry of the route, cleared and false when there is none.
    bool FindTxPartialBand(uint16_t route, QUOR_LTE_PARTIAL_BAND_ENTRY* entry) const;
    bool FindRxPartialBand(uint16_t route, QUOR_LTE_PARTIAL_BAND_ENTRY* entry) const;
    bool FindPartialBand(bool tx, uint16_t route, QUOR_LTE_PARTIAL_BAND_ENTRY* entry) const;

    const std::vector<QUOR_LTE_PARTIAL_BAND_ENTRY>& TxPartialBands() const {
        return m_txPartialBandList;
    }
    const std::vector<QUOR_LTE_PARTIAL_BAND_ENTRY>& RxPartialBands() const {
        return m_rxPartialBandList;
    }

  private:
    IItemHandle* m_owner;
    QUOR_LTE_PARTIAL_BAND_RECORD m_record{};
    std::vector<QUOR_LTE_PARTIAL_BAND_ENTRY> m_txPartialBandList;
    std::vector<QUOR_LTE_PARTIAL_BAND_ENTRY> m_rxPartialBandList;
};

}  // namespace QUORCalibrationLibrary
