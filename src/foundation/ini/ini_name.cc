#include "foundation/ini/ini_name.h"

#include <cstring>

namespace QUORCalibrationLibrary {
namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

inline unsigned char FoldByte(unsigned char c) {
    return static_cast<unsigned char>(c - 'A') < 26u ? static_cast<unsigned char>(c | 0x20) : c;
}

// Lower-cases the ASCII capitals among eight bytes at once.
inline uint64_t FoldWord(uint64_t x) {
    const uint64_t low7 = x & ~kHighBits;
    const uint64_t atLeastA = low7 + 0x3F3F3F3F3F3F3F3Full;  // bit 7 set where byte >= 'A'
    const uint64_t aboveZ = low7 + 0x2525252525252525ull;    // bit 7 set where byte > 'Z'
    const uint64_t capitals = atLeastA & ~aboveZ & ~x & kHighBits;
    return x | (capitals >> 2);
}

inline uint64_t LoadWord(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline uint64_t LoadHalf(const char* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// All bytes of a name shorter than eight bytes in one word (overlapping loads, so no byte is
// read outside the name and no byte-wise copy stalls the load).
inline uint64_t ShortWord(const char* p, size_t n) {
    if (n >= 4) {
        return LoadHalf(p) | (LoadHalf(p + n - 4) << 32);
    }
    if (n == 0) {
        return 0;
    }
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (static_cast<uint64_t>(u[n / 2]) << 8) | (static_cast<uint64_t>(u[n - 1]) << 16);
}

inline uint64_t Mix(uint64_t h) {
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

}  // namespace

int CompareIniNames(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldByte(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldByte(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

bool IniNamesEqual(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) {
        return false;
    }
    const char* p = a.data();
    const char* q = b.data();
    if (n < 8) {
        return FoldWord(ShortWord(p, n)) == FoldWord(ShortWord(q, n));
    }
    // Whole words, then the last eight bytes (which may overlap the words already compared).
    for (size_t i = 0; i + 8 <= n; i += 8) {
        if (FoldWord(LoadWord(p + i)) != FoldWord(LoadWord(q + i))) {
            return false;
        }
    }
    return (n % 8) == 0 || FoldWord(LoadWord(p + n - 8)) == FoldWord(LoadWord(q + n - 8));
}

uint64_t HashIniName(std::string_view name) {
    const char* p = name.data();
    const size_t n = name.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xFF51AFD7ED558CCDull);
    if (n < 8) {
        return Mix((h ^ FoldWord(ShortWord(p, n))) * 0xBF58476D1CE4E5B9ull);
    }
    for (size_t i = 0; i + 8 <= n; i += 8) {
        h = (h ^ FoldWord(LoadWord(p + i))) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    if (n % 8 != 0) {
        h = (h ^ FoldWord(LoadWord(p + n - 8))) * 0xBF58476D1CE4E5B9ull;
    }
    return Mix(h);
}

}  // namespace QUORCalibrationLibrary
