#pragma once
// The RF self-calibration of the 32 simulated phones, behind quorsim/self_cal.h: the item
// layout each phone has and the results it holds, keyed by generation, RAT map, stage and
// item.

#include <map>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include "quorsim/control.h"
#include "quorsim/self_cal.h"

namespace quorsim {

class SelfCalState {
  public:
    static SelfCalState& Instance();
    void Reset();
    self_cal::SelfCalProfile Profile(int handle) const;
    void SetProfile(int handle, const self_cal::SelfCalProfile& profile);

    // The phone's calibration run: every item of the generation gets new results, drawn
    // from the phone's seed (V7 ignores the RAT map).
    void Calibrate(int handle, self_cal::Generation generation, std::uint16_t ratMap,
                   std::uint16_t stage);
    std::vector<std::uint8_t> Stored(int handle, self_cal::Generation generation,
                                     std::uint16_t ratMap, std::uint16_t stage,
                                     std::uint16_t item) const;
    // Replaces what the phone holds; false for an item the layout lacks or a size that
    // differs from it.
    bool Store(int handle, self_cal::Generation generation, std::uint16_t ratMap,
               std::uint16_t stage, std::uint16_t item, const std::uint8_t* data, std::size_t size);

    void RecordV7Write(int handle, std::uint16_t id, std::uint16_t notify);
    void RecordV1Write(int handle, std::uint16_t ratMap, std::uint16_t index);
    void RecordFactoryEvent(int handle, std::uint32_t kind, std::uint32_t event);
    std::vector<self_cal::V7Write> V7Writes(int handle) const;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> V1Writes(int handle) const;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> FactoryEvents(int handle) const;

  private:
    SelfCalState();
    using Key = std::tuple<int, std::uint16_t, std::uint16_t, std::uint16_t>;
    struct Phone {
        self_cal::SelfCalProfile profile;
        std::map<Key, std::vector<std::uint8_t>> results;  // what the phone calibrated last
        std::map<Key, std::vector<std::uint8_t>> written;  // what the library wrote back
        std::vector<self_cal::V7Write> v7Writes;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> v1Writes;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> events;
    };
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }
    static const std::vector<self_cal::ItemLayout>& Layout(const self_cal::SelfCalProfile& p,
                                                           self_cal::Generation generation);
    static const self_cal::ItemLayout* Find(const self_cal::SelfCalProfile& p,
                                            self_cal::Generation generation, std::uint16_t item);
    std::vector<std::uint8_t> Draw(int handle, const Key& key, std::size_t size,
                                   std::uint32_t run) const;

    mutable std::mutex m_mutex;
    Phone m_phones[kHandleCount];
    std::uint32_t m_runs[kHandleCount] = {};
};

}  // namespace quorsim
