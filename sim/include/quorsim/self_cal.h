#pragma once
// What a simulated phone's RF self-calibration holds: per interface generation the items it
// calibrates (their size and key name), and the results it keeps for them. The results are
// the phone's own: drawn from its seed per generation, RAT map, stage and item when it
// calibrates (the phone starts with those of its production run), replaced only by what the
// library writes back. Each handle has its own; ResetBench restores the defaults.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorsim {
namespace self_cal {

enum class Generation { kV1, kV2, kV7 };

struct ItemLayout {
    std::uint16_t id = 0;  // V7: the item id; V1 and V2: unused (items go by index)
    std::uint16_t size = 0;
    std::string key;
};

struct SelfCalProfile {
    std::vector<ItemLayout> v1;
    std::vector<ItemLayout> v2;
    std::vector<ItemLayout> v7;
    std::uint16_t v1DebugFlag = 0;
    std::uint16_t debugMessages = 0;  // messages each debug query reports
    std::uint16_t v7Status = 1;       // the V7 start confirm's status
    bool v2StageSupported = true;
    // A faulty phone: reports this many V1 keys instead of one per result.
    std::optional<std::uint16_t> v1KeyCount;
};

// Three V7 items (ids 3, 7, 9 of 10, 40,000 and 2 bytes), two V1 results and three V2 items.
SelfCalProfile DefaultProfile();
void SetProfile(int handle, const SelfCalProfile& profile);
SelfCalProfile Profile(int handle);

// What the phone holds for an item: V1 and V2 by RAT map, stage (V1: 0) and index; V7 by id
// (ratMap and stage 0). Empty for an item the profile does not have.
std::vector<std::uint8_t> Stored(int handle, Generation generation, std::uint16_t ratMap,
                                 std::uint16_t stage, std::uint16_t item);

// The V7 data writes the phone took, in order: the item id and the notify word.
struct V7Write {
    std::uint16_t id;
    std::uint16_t notify;
};
std::vector<V7Write> V7Writes(int handle);
// The factory events the phone was told of: {kind, event}.
std::vector<std::pair<std::uint32_t, std::uint32_t>> FactoryEvents(int handle);
// The V1 write-backs the phone took: {RAT map, index}.
std::vector<std::pair<std::uint16_t, std::uint16_t>> V1Writes(int handle);

}  // namespace self_cal
}  // namespace quorsim
