#include "items/lte/lte_tpc_table.h"

namespace QUORCalibrationLibrary {

size_t TpcLevelCount(const LteTpcRecord& record) {
    return record.levelCount < kLteTpcLevels ? record.levelCount : kLteTpcLevels;
}

int TpcLevelPrf(const LteTpcRecord& record, size_t level) {
    return level < kLteTpcLevels ? record.prf[level] / 10 : -1;
}

int FirstTpcLevelOfMode(const LteTpcRecord& record, uint8_t paMode) {
    const size_t count = TpcLevelCount(record);
    for (size_t level = 0; level < count; ++level) {
        if (record.paMode[level] == paMode) {
            return static_cast<int>(level);
        }
    }
    return static_cast<int>(count);
}

int LastTpcLevelOfMode(const LteTpcRecord& record, uint8_t paMode) {
    for (size_t level = TpcLevelCount(record); level-- > 0;) {
        if (record.paMode[level] == paMode) {
            return static_cast<int>(level);
        }
    }
    return -1;
}

bool IsTpcModeUsed(const LteTpcRecord& record, uint8_t paMode) {
    return FirstTpcLevelOfMode(record, paMode) < static_cast<int>(TpcLevelCount(record));
}

int MiddleTpcPrf(const LteTpcRecord& record, uint8_t paMode) {
    const int first = FirstTpcLevelOfMode(record, paMode);
    const int last = LastTpcLevelOfMode(record, paMode);
    if (last < 0) {
        return 0;
    }
    return (TpcLevelPrf(record, static_cast<size_t>(first)) +
            TpcLevelPrf(record, static_cast<size_t>(last))) /
           2;
}

size_t TpcSubbandCount(const LteTpcRecord& record) {
    size_t count = 0;
    while (count < kLteTpcSubbands && record.subbandFrequency[count] != 0) {
        ++count;
    }
    return count;
}

int MiddleTpcSubband(const LteTpcRecord& record, uint16_t middleFrequency) {
    const size_t count = TpcSubbandCount(record);
    for (size_t k = 0; k < count; ++k) {
        if (record.subbandFrequency[k] >= middleFrequency) {
            return static_cast<int>(k);
        }
    }
    return static_cast<int>(count) - 1;
}

}  // namespace QUORCalibrationLibrary
