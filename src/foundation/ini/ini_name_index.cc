#include "foundation/ini/ini_name_index.h"

namespace QUORCalibrationLibrary {

void IniNameIndex::Insert(uint64_t hash, void* record) {
    if ((count_ + 1) * 2 > slots_.size()) {
        Rehash(slots_.empty() ? 64 : slots_.size() * 2);
    }
    const uint32_t tag = Tag(hash);
    size_t i = tag & mask_;
    while (slots_[i].record != nullptr) {
        i = (i + 1) & mask_;
    }
    slots_[i] = Slot{tag, record};
    ++count_;
}

void IniNameIndex::Erase(uint64_t hash, const void* record) {
    if (slots_.empty()) {
        return;
    }
    size_t i = Tag(hash) & mask_;
    while (slots_[i].record != record) {
        if (slots_[i].record == nullptr) {
            return;
        }
        i = (i + 1) & mask_;
    }
    // Backward-shift deletion: pull up every later slot of the run that may live here.
    size_t j = i;
    for (;;) {
        j = (j + 1) & mask_;
        if (slots_[j].record == nullptr) {
            break;
        }
        const size_t home = slots_[j].tag & mask_;
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!stays) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = Slot{0, nullptr};
    --count_;
}

void IniNameIndex::Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    mask_ = 0;
    count_ = 0;
}

void IniNameIndex::Rehash(size_t capacity) {
    std::vector<Slot> old(capacity, Slot{0, nullptr});
    old.swap(slots_);
    mask_ = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.record != nullptr) {
            size_t i = slot.tag & mask_;
            while (slots_[i].record != nullptr) {
                i = (i + 1) & mask_;
            }
            slots_[i] = slot;
        }
    }
}

}  // namespace QUORCalibrationLibrary
