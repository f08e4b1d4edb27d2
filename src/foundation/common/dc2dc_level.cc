#include "foundation/common/dc2dc_level.h"

#include <cstdlib>
#include <cstring>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

const char* const Dc2dcLevelTable[kDc2dcLevelCount] = {
    "0.0V", "0.1V", "0.2V", "0.3V", "0.4V", "0.5V", "0.6V", "0.7V", "0.8V", "0.9V", "1.0V", "1.1V",
    "1.2V", "1.3V", "1.4V", "1.5V", "1.6V", "1.7V", "1.8V", "1.9V", "2.0V", "2.1V", "2.2V", "2.3V",
    "2.4V", "2.5V", "2.6V", "2.7V", "2.8V", "2.9V", "3.0V", "3.1V", "3.2V", "3.3V", "3.4V", "3.5V",
    "3.6V", "3.7V", "3.8V", "3.9V", "4.0V", "4.1V", "4.2V", "4.3V", "4.4V", "4.5V", "4.6V", "4.7V",
    "4.8V", "4.9V", "5.0V", "5.1V", "5.2V", "5.3V", "5.4V", "5.5V", "5.6V", "5.7V", "5.8V", "5.9V",
    "6.0V", "6.1V", "6.2V", "6.3V", "6.4V", "6.5V", "6.6V", "6.7V", "6.8V", "6.9V", "7.0V", "7.1V",
    "7.2V", "7.3V", "7.4V", "7.5V", "7.6V", "7.7V", "7.8V", "7.9V"};

namespace {

uint32_t SearchStart(uint32_t options) {
    return (options & kDc2dcAllowZeroOption) != 0 ? 0 : 1;
}

// The exact entry within the searched range, or kDc2dcLevelCount.
uint32_t FindExact(const char* text, uint32_t options) {
    for (uint32_t i = SearchStart(options); i <= kDc2dcLastSearchedIndex; ++i) {
        if (std::strcmp(Dc2dcLevelTable[i], text) == 0) {
            return i;
        }
    }
    return kDc2dcLevelCount;
}

}  // namespace

uint32_t PackDc2dcLevelOptions(bool allowZero, bool flag2, uint32_t level) {
    return (allowZero ? 1u : 0u) | (flag2 ? 2u : 0u) | (level << 22);
}

uint32_t GetDc2dcLevelValueByOptions(const char* text, uint32_t options) {
    const uint32_t index = text != nullptr ? FindExact(text, options) : kDc2dcLevelCount;
    if (index == kDc2dcLevelCount) {
        throw CQuorErrorStatus(3000, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                               "Get dc2dc level value by options failed (not found).");
    }
    return index;
}

uint32_t GetDc2dcLevelIndex(const char* text, uint32_t options) {
    const uint32_t start = SearchStart(options);
    if (text == nullptr) {
        return start;
    }
    const uint32_t exact = FindExact(text, options);
    if (exact != kDc2dcLevelCount) {
        return exact;
    }
    if (std::strchr(text, 'V') == nullptr) {
        return start;
    }
    const auto wanted = static_cast<float>(std::atof(text));
    for (uint32_t i = start; i <= kDc2dcLastSearchedIndex; ++i) {
        if (!(static_cast<float>(std::atof(Dc2dcLevelTable[i])) < wanted)) {
            return i;
        }
    }
    return kDc2dcLastSearchedIndex;
}

const char* GetDc2dcLevelString(uint8_t index, uint8_t count) {
    const uint32_t limit = count < kDc2dcLevelCount ? count : kDc2dcLevelCount;
    return index < limit ? Dc2dcLevelTable[index] : Dc2dcLevelTable[0];
}

}  // namespace QUORCalibrationLibrary
