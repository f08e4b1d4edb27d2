#pragma once
// An open-addressing index from name hashes to the engine's records, for its section and key
// tables. Each slot holds 32 bits of the hash beside the record's address, so a probe reads a
// record only when those bits match; the caller's predicate then compares the names.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

class IniNameIndex {
  public:
    // The record for which `matches(record)` holds among those filed under `hash`, or null.
    template <class Match>
    void* Find(uint64_t hash, Match&& matches) const {
        if (m_slots.empty()) {
            return nullptr;
        }
        const uint32_t tag = Tag(hash);
        for (size_t i = tag & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.record == nullptr) {
                return nullptr;
            }
            if (slot.tag == tag && matches(slot.record)) {
                return slot.record;
            }
        }
    }

    // Starts fetching the slots of `hash` and the first record whose bits match, so that a
    // Find a little later does not wait for memory; changes nothing.
    void Prefetch(uint64_t hash) const {
        if (!m_slots.empty()) {
            __builtin_prefetch(&m_slots[Tag(hash) & m_mask]);
        }
    }
    void PrefetchRecord(uint64_t hash) const {
        if (m_slots.empty()) {
            return;
        }
        const uint32_t tag = Tag(hash);
        for (size_t i = tag & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.record == nullptr) {
                return;
            }
            if (slot.tag == tag) {
                __builtin_prefetch(slot.record);
                return;
            }
        }
    }

    // Files a record that is not in the index yet.
    void Insert(uint64_t hash, void* record);
    // Removes a record filed under `hash`; nothing happens when it is not there.
    void Erase(uint64_t hash, const void* record);
    void Clear();

  private:
    struct Slot {
        uint32_t tag;
        void* record;
    };

    static uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
    void Rehash(size_t capacity);

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};

}  // namespace QUORCalibrationLibrary
