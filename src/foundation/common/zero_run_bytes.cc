#include "foundation/common/zero_run_bytes.h"

#include <algorithm>
#include <cstring>

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kHeader = 2 * sizeof(uint32_t);
// The image is read in words of this many bytes: a segment starts and ends on a word, so a
// run of zeros that covers a whole word (as long as a segment's header) ends a segment.
constexpr size_t kWord = sizeof(uint64_t);
// The most a segment's two words count, so that no image wraps them.
constexpr size_t kMaxCount = UINT32_MAX;

// Whether the word at `at` (the last one may be shorter) holds only zeros.
bool ZeroWord(const uint8_t* bytes, size_t at, size_t size) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + at, std::min(kWord, size - at));
    return word == 0;
}

void PutWord(std::vector<uint8_t>& out, size_t value) {
    const auto word = static_cast<uint32_t>(value);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&word);
    out.insert(out.end(), bytes, bytes + sizeof word);
}

uint32_t GetWord(const uint8_t* at) {
    uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

}  // namespace

ZeroRunBytes ZeroRunBytes::Pack(const void* data, size_t size) {
    ZeroRunBytes packed;
    packed.m_size = size;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Counted first, so that the image is held in one block of its own size.
    size_t held = 0;
    for (int pass = 0; pass < 2; ++pass) {
        size_t at = 0;
        while (at < size) {
            size_t start = at;
            while (start < size && ZeroWord(bytes, start, size)) {
                start += kWord;
            }
            if (start >= size) {
                break;
            }
            while (start - at > kMaxCount) {
                if (pass == 0) {
                    held += kHeader;
                } else {
                    PutWord(packed.m_segments, kMaxCount);
                    PutWord(packed.m_segments, 0);
                }
                at += kMaxCount;
            }
            size_t end = start;
            while (end < size && end - start < kMaxCount && !ZeroWord(bytes, end, size)) {
                end += kWord;
            }
            end = std::min({end, size, start + kMaxCount});
            if (pass == 0) {
                held += kHeader + (end - start);
            } else {
                PutWord(packed.m_segments, start - at);
                PutWord(packed.m_segments, end - start);
                packed.m_segments.insert(packed.m_segments.end(), bytes + start, bytes + end);
            }
            at = end;
        }
        if (pass == 0) {
            packed.m_segments.reserve(held);
        }
    }
    return packed;
}

bool ZeroRunBytes::Unpack(void* into, size_t size) const {
    if (size != m_size) {
        return false;
    }
    if (size == 0) {
        return true;
    }
    auto* out = static_cast<uint8_t*>(into);
    size_t at = 0;
    const uint8_t* segment = m_segments.data();
    const uint8_t* end = segment + m_segments.size();
    while (segment < end) {
        const uint32_t zeros = GetWord(segment);
        const uint32_t length = GetWord(segment + sizeof(uint32_t));
        std::memset(out + at, 0, zeros);
        std::memcpy(out + at + zeros, segment + kHeader, length);
        at += zeros + length;
        segment += kHeader + length;
    }
    std::memset(out + at, 0, size - at);
    return true;
}

}  // namespace QUORCalibrationLibrary
