#include "items/multirat/self_cal_groups.h"

#include <gtest/gtest.h>

#include <vector>

namespace QUORCalibrationLibrary {
namespace {

std::vector<std::pair<int, int>> Groups(const std::vector<uint16_t>& sizes) {
    std::vector<std::pair<int, int>> out;
    for (const SelfCalGroup& g : GroupSelfCalItems(sizes.data(), sizes.size())) {
        out.emplace_back(g.first, g.count);
    }
    return out;
}

// A group stays below 61,440 bytes and at 16 items; an item of the whole area or more is
// read alone.
TEST(SelfCalGroupsTest, GroupsStayBelowTheBlockAndSixteenItems) {
    struct Case {
        std::vector<uint16_t> sizes;
        std::vector<std::pair<int, int>> groups;
    };
    const Case cases[] = {
        {{40000, 30000, 10}, {{0, 1}, {1, 2}}},
        {{30000, 30000, 10}, {{0, 3}}},
        {std::vector<uint16_t>(20, 100), {{0, 16}, {16, 4}}},
        {{61440, 5}, {{0, 1}, {1, 1}}},
        {{65535, 65535}, {{0, 1}, {1, 1}}},
        {{30720, 30720}, {{0, 1}, {1, 1}}},  // the sum must stay below the area, not reach it
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Groups(c.sizes), c.groups) << c.sizes.size();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
