#pragma once
// MmrfAfcSettingCache: the phone's multi-mode RF AFC setting as the items of a run share it:
// the crystal's DAC (value 1) and four further values, read from the phone once and replaced
// by every successful write. The record form follows the phone's AFC version: version 1 (and
// 0) carries values 1 to 3, version 2 adds value 4, version 3 and above carry all five, both
// ways. Failed commands throw 4001 (RAT General, item MMRF AFC) and leave the cache as it was.

#include <cstdint>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

struct MmrfAfcSettingValues {
    uint16_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t value3 = 0;
    uint32_t value4 = 0;
    uint16_t value5 = 0;
};

class MmrfAfcSettingCache {
  public:
    explicit MmrfAfcSettingCache(IItemHandle& handle) : m_handle(handle) {}

    // Copies the cached values to the outputs that are not null; values the phone's version
    // does not carry stay 0.
    void Get(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
             uint16_t* value5);
    // Writes the phone, then hands value 1 to the handle's AFC DAC and keeps all five. Every
    // value is required: a null one throws 3000 before anything is sent.
    void Set(const uint16_t* value1, const uint32_t* value2, const uint32_t* value3,
             const uint32_t* value4, const uint16_t* value5);

    bool IsLoaded() const { return m_loaded != 0; }

  private:
    void Load();

    IItemHandle& m_handle;
    uint8_t m_loaded = 0;
    MmrfAfcSettingValues m_values;
};

}  // namespace QUORCalibrationLibrary
