#pragma once
// The legacy C2K NVRAM identity record (record type 12, band class 0): the MEID and the ESN
// as NUL-terminated texts. Packed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kC2kMeidDigits = 14;
inline constexpr std::size_t kC2kEsnDigits = 8;

struct C2kIdentityRecord {
    std::uint32_t zero;  // 0 in every write
    char meid[kC2kMeidDigits + 3];
    char esn[kC2kEsnDigits + 1];
    std::uint8_t reserved[2];
};
static_assert(sizeof(C2kIdentityRecord) == 32 && offsetof(C2kIdentityRecord, meid) == 4 &&
                  offsetof(C2kIdentityRecord, esn) == 21,
              "the C2K identity record is 32 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
