#pragma once
// Which object serves a calibration-data item: one row per item id, each with the factory that
// builds the item's object from what the phone's capabilities say. A factory answers null when
// the phone has no such item and throws status code 4004 when the phone's capability rules the
// item out (4001 when the phone could not be asked); an id without a row has no object.

#include <cstdint>
#include <cstring>
#include <memory>

#include "handle_view/item_handle_view.h"
#include "items/base/calibration_interface.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The 32-bit word at a byte offset of a capability record; 0 past the record's end.
template <typename Record>
uint32_t CapabilityWordAt(const Record& record, size_t offset) {
    static_assert(sizeof(Record) >= 4);
    uint32_t word = 0;
    if (offset + sizeof word <= sizeof record) {
        std::memcpy(&word, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof word);
    }
    return word;
}

// The capability words the factories read, taken once per creation; the GSM/EDGE record only
// when a factory asks for it.
class CalDataCreation {
  public:
    CalDataCreation(IItemHandle* owner, uint32_t handleId);

    IItemHandle* Owner() const { return m_owner; }
    uint32_t HandleId() const { return m_handleId; }
    const S_MMRF_UE_CAPABILITY& Mmrf() const { return m_mmrf; }
    S_GGE_UE_CAPABILITY Gge() const;

    uint32_t afcNvram;
    uint32_t tempInfo;
    uint32_t selfCal;
    uint32_t selfCalV2;
    bool maxPaInput;
    // A phone with purified tuning data keeps calibration and tuning data apart: its
    // fast-hopping data are the split items (calibration, tuning) instead of the plain ones.
    bool purified;
    bool tasItems;

    // The self-calibration ratmap (either version) names the RAT bit.
    bool SelfCalFor(uint32_t ratBit) const;

  private:
    IItemHandle* m_owner;
    uint32_t m_handleId;
    S_MMRF_UE_CAPABILITY m_mmrf{};
};

using CalDataFactory = std::unique_ptr<ICalibrationInterface> (*)(const CalDataCreation&);

// The factory of an id; null for an id without a class of its own.
CalDataFactory CalDataFactoryOf(uint32_t id);

}  // namespace QUORCalibrationLibrary
