#pragma once
// Copying the short pieces a log line is made of (a literal between two conversions, a
// number, a tag) without a call into the C library for each: two overlapping loads and
// stores cover any length from 4 to 16 bytes. Reads and writes stay inside both ranges.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace QUORCalibrationLibrary {

// Copies `length` bytes, sizeof(Word) <= length <= 2 * sizeof(Word), as the first and the last
// word of the range.
template <class Word>
inline void CopyFirstAndLastWord(char* to, const char* from, size_t length) {
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + length - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + length - sizeof tail, &tail, sizeof tail);
}

inline void CopyShort(char* to, const char* from, size_t length) {
    if (length > 16) {
        std::memcpy(to, from, length);
    } else if (length >= 8) {
        CopyFirstAndLastWord<uint64_t>(to, from, length);
    } else if (length >= 4) {
        CopyFirstAndLastWord<uint32_t>(to, from, length);
    } else {
        for (size_t i = 0; i < length; ++i) {
            to[i] = from[i];
        }
    }
}

}  // namespace QUORCalibrationLibrary
