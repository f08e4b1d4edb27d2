#include "items/multirat/self_cal_groups.h"

namespace QUORCalibrationLibrary {

std::vector<SelfCalGroup> GroupSelfCalItems(const uint16_t* sizes, size_t count) {
    std::vector<SelfCalGroup> groups;
    if (sizes == nullptr) {
        return groups;
    }
    size_t next = 0;
    while (next < count) {
        SelfCalGroup group;
        group.first = static_cast<uint16_t>(next);
        uint32_t sum = sizes[next];
        group.count = 1;
        ++next;
        while (next < count && group.count < kSelfCalGroupMaxItems &&
               sum + sizes[next] < kSelfCalGroupLimitBytes) {
            sum += sizes[next];
            ++group.count;
            ++next;
        }
        groups.push_back(group);
    }
    return groups;
}

}  // namespace QUORCalibrationLibrary
