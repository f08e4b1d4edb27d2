#include "foundation/ini/ini_name_index.h"

namespace QUORCalibrationLibrary {

void IniNameIndex::Insert(uint64_t hash, void* record) {
    // At most three quarters full: a key's slots then cost 21 to 43 bytes (at half, 32 to 64),
    // and a result file's thousands of keys stay indexed all run long.
    if ((m_count + 1) * 4 > m_slots.size() * 3) {
        Rehash(m_slots.empty() ? 64 : m_slots.size() * 2);
    }
    const uint32_t tag = Tag(hash);
    size_t i = tag & m_mask;
    while (m_slots[i].record != nullptr) {
        i = (i + 1) & m_mask;
    }
    m_slots[i] = Slot{tag, record};
    ++m_count;
}

void IniNameIndex::Erase(uint64_t hash, const void* record) {
    if (m_slots.empty()) {
        return;
    }
    size_t i = Tag(hash) & m_mask;
    while (m_slots[i].record != record) {
        if (m_slots[i].record == nullptr) {
            return;
        }
        i = (i + 1) & m_mask;
    }
    // Backward-shift deletion: pull up every later slot of the run that may live here.
    size_t j = i;
    for (;;) {
        j = (j + 1) & m_mask;
        if (m_slots[j].record == nullptr) {
            break;
        }
        const size_t home = m_slots[j].tag & m_mask;
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!stays) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = Slot{0, nullptr};
    --m_count;
}

void IniNameIndex::Clear() {
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_mask = 0;
    m_count = 0;
}

void IniNameIndex::Rehash(size_t capacity) {
    std::vector<Slot> old(capacity, Slot{0, nullptr});
    old.swap(m_slots);
    m_mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.record != nullptr) {
            size_t i = slot.tag & m_mask;
            while (m_slots[i].record != nullptr) {
                i = (i + 1) & m_mask;
            }
            m_slots[i] = slot;
        }
    }
}

}  // namespace QUORCalibrationLibrary
