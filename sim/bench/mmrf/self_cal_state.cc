/*
 * Simulates the self-calibration data a phone stores: Calibrate draws pseudo-random bytes for the
 * items of one generation, Store lays given bytes over one item, and Stored reads the two back.
 * The phone's profile decides which items exist and how long each is. The Record functions keep
 * separate logs, which Store and Calibrate don't touch. One instance under one mutex holds all of
 * this, and the free functions in self_cal forward to it.
 */
#include "bench/mmrf/self_cal_state.h"

#include <cstring>

namespace quorsim {
namespace self_cal {

// The first number of an entry is its id, the second its size in bytes. V1 and V2 items are looked
// up by position, so their ids here equal their positions; V7 items are looked up by id, so gaps
// such as 3, 7, 9 are fine.
SelfCalProfile DefaultProfile() {
    SelfCalProfile profile;
    profile.v1 = {{0, 24, "RFSELF_DC_OFFSET"}, {1, 300, "RFSELF_IQ_IMBALANCE"}};
    profile.v2 = {{0, 40000, "RFSELF_TX_LO_LEAKAGE"},
                  {1, 30000, "RFSELF_RX_IQ_MISMATCH"},
                  {2, 10, "RFSELF_TEMPERATURE"}};
    profile.v7 = {
        {3, 10, "RFSELF_V7_TX_DC"}, {7, 40000, "RFSELF_V7_RX_DCOC"}, {9, 2, "RFSELF_V7_TADC"}};
    return profile;
}

}  // namespace self_cal

namespace {

// The SplitMix64 step. Arithmetic wraps modulo 2^64 and each stage can be inverted, so different
// inputs never give the same output, and the same input repeats its output on every run of the
// program.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

SelfCalState& SelfCalState::Instance() {
    static SelfCalState state;
    return state;
}

SelfCalState::SelfCalState() {
    Reset();
}

void SelfCalState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int h = 0; h < kHandleCount; ++h) {
        m_phones[h] = Phone{};
        m_phones[h].profile = self_cal::DefaultProfile();
        // The run counters live outside Phone, so replacing the Phone doesn't clear them. With the
        // counter back at 0, the next Calibrate is run 1 again.
        m_runs[h] = 0;
    }
}

self_cal::SelfCalProfile SelfCalState::Profile(int handle) const {
    if (!Valid(handle)) {
        return self_cal::DefaultProfile();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_phones[handle].profile;
}

void SelfCalState::SetProfile(int handle, const self_cal::SelfCalProfile& profile) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Phone& phone = m_phones[handle];
    phone.profile = profile;
    // Both maps hold bytes sized by the old profile; kept, they would make Stored return lengths
    // the new layout doesn't have. The logs and the run counter stay.
    phone.results.clear();
    phone.written.clear();
}

// The result refers into p, so p must outlive its use; for a phone's own profile that means
// keeping the mutex held.
const std::vector<self_cal::ItemLayout>& SelfCalState::Layout(const self_cal::SelfCalProfile& p,
                                                              self_cal::Generation generation) {
    switch (generation) {
        case self_cal::Generation::kV1:
            return p.v1;
        case self_cal::Generation::kV2:
            return p.v2;
        case self_cal::Generation::kV7:
            break;
    }
    return p.v7;
}

// For V1 and V2 the item is a position and the entry's id is not looked at; for V7 the first entry
// with that id wins. With the default profile, V2 item 2 is the 10-byte entry and item 3 gives
// nullptr, while V7 item 7 is the second entry.
const self_cal::ItemLayout* SelfCalState::Find(const self_cal::SelfCalProfile& p,
                                               self_cal::Generation generation,
                                               std::uint16_t item) {
    const std::vector<self_cal::ItemLayout>& layout = Layout(p, generation);
    if (generation != self_cal::Generation::kV7) {
        return item < layout.size() ? &layout[item] : nullptr;
    }
    for (const self_cal::ItemLayout& entry : layout) {
        if (entry.id == item) {
            return &entry;
        }
    }
    return nullptr;
}

// The bytes of one item's result: a production spread per phone, RAT map, stage, item and
// calibration run, so that each run of each phone gives its own results.
std::vector<std::uint8_t> SelfCalState::Draw(int handle, const Key& key, std::size_t size,
                                             std::uint32_t run) const {
    std::uint64_t state = Mix(truth::SeedOf(handle));
    // The shifts give each 16-bit field of the key its own place, so the fields can't cancel each
    // other: RAT map 1, stage 2 and item 3 contribute 0x100020003, with the generation above them
    // from bit 48.
    state = Mix(state ^ (static_cast<std::uint64_t>(std::get<0>(key)) << 48) ^
                (static_cast<std::uint64_t>(std::get<1>(key)) << 32) ^
                (static_cast<std::uint64_t>(std::get<2>(key)) << 16) ^ std::get<3>(key));
    // The key already fills the 64 bits, so the run goes in through a further mixing step.
    state = Mix(state ^ run);
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        state = Mix(state);
        bytes[i] = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

void SelfCalState::Calibrate(int handle, self_cal::Generation generation, std::uint16_t ratMap,
                             std::uint16_t stage) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Phone& phone = m_phones[handle];
    // Counted per phone across all generations and raised before use: V1 then V2 on a fresh phone
    // are runs 1 and 2. Run 0 is thus left to the fallback in Stored.
    const std::uint32_t run = ++m_runs[handle];
    const std::vector<self_cal::ItemLayout>& layout = Layout(phone.profile, generation);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const std::uint16_t item =
            generation == self_cal::Generation::kV7 ? layout[i].id : static_cast<std::uint16_t>(i);
        // V7 results are filed under RAT map 0 and stage 0 whatever the arguments were. Stored and
        // Store use their arguments as given, so a V7 caller must pass 0 for both to reach these
        // results.
        const Key key{static_cast<int>(generation),
                      generation == self_cal::Generation::kV7 ? std::uint16_t{0} : ratMap,
                      generation == self_cal::Generation::kV7 ? std::uint16_t{0} : stage, item};
        phone.results[key] = Draw(handle, key, layout[i].size, run);
        // Stored looks in written first, so an entry left here would hide the new result.
        phone.written.erase(key);
    }
}

// Stored bytes win over the last run's result, and an item outside the profile gives an empty
// vector. The fallback draw isn't saved, but it depends only on phone, key and size, so repeated
// reads agree.
std::vector<std::uint8_t> SelfCalState::Stored(int handle, self_cal::Generation generation,
                                               std::uint16_t ratMap, std::uint16_t stage,
                                               std::uint16_t item) const {
    if (!Valid(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone& phone = m_phones[handle];
    const self_cal::ItemLayout* layout = Find(phone.profile, generation, item);
    if (layout == nullptr) {
        return {};
    }
    const Key key{static_cast<int>(generation), ratMap, stage, item};
    if (auto written = phone.written.find(key); written != phone.written.end()) {
        return written->second;
    }
    if (auto result = phone.results.find(key); result != phone.results.end()) {
        return result->second;
    }
    // Before any run here: the results of the phone's production run.
    return Draw(handle, key, layout->size, 0);
}

// Accepts only the exact size from the profile: default V1 item 0 takes 24 bytes, and 23 or 25
// return false with nothing changed. The calibration result stays underneath, hidden until the
// next Calibrate replaces it and drops these bytes.
bool SelfCalState::Store(int handle, self_cal::Generation generation, std::uint16_t ratMap,
                         std::uint16_t stage, std::uint16_t item, const std::uint8_t* data,
                         std::size_t size) {
    if (!Valid(handle) || data == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Phone& phone = m_phones[handle];
    const self_cal::ItemLayout* layout = Find(phone.profile, generation, item);
    if (layout == nullptr || layout->size != size) {
        return false;
    }
    phone.written[Key{static_cast<int>(generation), ratMap, stage, item}].assign(data, data + size);
    return true;
}

// Appends in call order, duplicates included, without checking the id against the profile. Like
// the other two logs, this one grows until Reset.
void SelfCalState::RecordV7Write(int handle, std::uint16_t id, std::uint16_t notify) {
    if (Valid(handle)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_phones[handle].v7Writes.push_back({id, notify});
    }
}

void SelfCalState::RecordV1Write(int handle, std::uint16_t ratMap, std::uint16_t index) {
    if (Valid(handle)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_phones[handle].v1Writes.emplace_back(ratMap, index);
    }
}

void SelfCalState::RecordFactoryEvent(int handle, std::uint32_t kind, std::uint32_t event) {
    if (Valid(handle)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_phones[handle].events.emplace_back(kind, event);
    }
}

// Returns a copy made under the lock, so the caller can walk it while other threads append.
std::vector<self_cal::V7Write> SelfCalState::V7Writes(int handle) const {
    if (!Valid(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_phones[handle].v7Writes;
}

std::vector<std::pair<std::uint16_t, std::uint16_t>> SelfCalState::V1Writes(int handle) const {
    if (!Valid(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_phones[handle].v1Writes;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> SelfCalState::FactoryEvents(int handle) const {
    if (!Valid(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_phones[handle].events;
}

namespace self_cal {

void SetProfile(int handle, const SelfCalProfile& profile) {
    SelfCalState::Instance().SetProfile(handle, profile);
}
SelfCalProfile Profile(int handle) {
    return SelfCalState::Instance().Profile(handle);
}
std::vector<std::uint8_t> Stored(int handle, Generation generation, std::uint16_t ratMap,
                                 std::uint16_t stage, std::uint16_t item) {
    return SelfCalState::Instance().Stored(handle, generation, ratMap, stage, item);
}
std::vector<V7Write> V7Writes(int handle) {
    return SelfCalState::Instance().V7Writes(handle);
}
std::vector<std::pair<std::uint32_t, std::uint32_t>> FactoryEvents(int handle) {
    return SelfCalState::Instance().FactoryEvents(handle);
}
// Each pair is the RAT map, then the index; both have the same type, so swapping them would still
// compile.
std::vector<std::pair<std::uint16_t, std::uint16_t>> V1Writes(int handle) {
    return SelfCalState::Instance().V1Writes(handle);
}

}  // namespace self_cal
}  // namespace quorsim
