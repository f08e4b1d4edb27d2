#pragma once
// How the second generation's self-calibration items are read: in groups of consecutive
// items that one data block carries. A group takes the next item only while the sum of its
// sizes stays below the block's data area and it holds fewer than 16 items; an item as large
// as the area or larger is a group of its own (the phone then refuses or cuts it).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

struct SelfCalGroup {
    uint16_t first = 0;
    uint16_t count = 0;
};

inline constexpr uint32_t kSelfCalGroupLimitBytes = 61440;
inline constexpr uint16_t kSelfCalGroupMaxItems = 16;

std::vector<SelfCalGroup> GroupSelfCalItems(const uint16_t* sizes, size_t count);

}  // namespace QUORCalibrationLibrary
