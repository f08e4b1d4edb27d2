#pragma once
// Copying the short pieces a log line is made of (a literal between two conversions, a
// number, a tag) without a call into the C library for each: two overlapping loads and
// stores cover any length from 4 to 16 bytes. Reads and writes stay inside both ranges.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace QUORCalibrationLibrary {

inline void CopyShort(char* to, const char* from, size_t length) {
    if (length >= 8) {
        if (length > 16) {
            std::memcpy(to, from, length);
            return;
        }
        uint64_t head;
        uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + length - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + length - 8, &tail, 8);
        return;
    }
    if (length >= 4) {
        uint32_t head;
        uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + length - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + length - 4, &tail, 4);
        return;
    }
    for (size_t i = 0; i < length; ++i) {
        to[i] = from[i];
    }
}

}  // namespace QUORCalibrationLibrary
