#pragma once
// The phone's NR FR2 RF self-calibration: its profile entries (what it needs written before it
// calibrates), its result items, and the descriptors that move the data of many entries in one
// data block (at most 61,440 bytes, 64 descriptors a command). Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kFr2Entries = 500;  // the 64,000-byte entry tables
inline constexpr std::size_t kFr2Descriptors = 64;
inline constexpr std::size_t kFr2DataBlockBytes = 61440;

#pragma pack(push, 1)
struct Fr2ProfileEntry {
    std::uint8_t header[4];  // passed back to the phone unchanged
    std::uint16_t length;
    char section[58];
    char key[64];
};

struct Fr2SelfCalItem {
    std::uint16_t word0;  // passed back to the phone unchanged
    std::uint16_t id1;
    std::uint16_t id2;
    std::uint16_t length;
    char name[120];
};

struct Fr2ProfileDescriptor {
    std::uint8_t header[4];
    std::uint16_t length;
    std::uint16_t offset;  // of the entry's data in the data block
};

struct Fr2ItemDescriptor {
    std::uint16_t word0;
    std::uint16_t id1;
    std::uint16_t id2;
    std::uint16_t length;
};

struct Fr2PlacedItemDescriptor {
    Fr2ItemDescriptor item;
    std::uint16_t offset;
};

// The profile write's request; its confirm has the same layout.
struct Fr2ProfileWriteReq {
    std::uint16_t count;
    Fr2ProfileDescriptor entries[kFr2Descriptors];
};

struct Fr2SelfCalDataReq {
    std::uint16_t count;
    Fr2ItemDescriptor items[kFr2Descriptors];
};

// The data read's confirm, and the request of the data write.
struct Fr2SelfCalPlacedList {
    std::uint16_t count;
    Fr2PlacedItemDescriptor items[kFr2Descriptors];
};

struct Fr2SelfCalSetCnf {
    std::uint16_t count;
    std::uint8_t reserved[512];
};

struct Fr2SelfCalStartCnf {
    std::uint32_t status;  // 0: calibrated
    char message[256];
};

struct Fr2DebugMessage {
    char text[128];
};
#pragma pack(pop)

static_assert(sizeof(Fr2ProfileEntry) == 128 && offsetof(Fr2ProfileEntry, key) == 64,
              "a profile entry is 128 bytes, key at 64");
static_assert(sizeof(Fr2SelfCalItem) == 128 && offsetof(Fr2SelfCalItem, name) == 8,
              "a self-calibration item is 128 bytes, name at 8");
static_assert(sizeof(Fr2ProfileWriteReq) == 514, "the profile write request is 514 bytes");
static_assert(sizeof(Fr2SelfCalDataReq) == 514, "the data read request is 514 bytes");
static_assert(sizeof(Fr2SelfCalPlacedList) == 642, "the placed item list is 642 bytes");
static_assert(sizeof(Fr2SelfCalSetCnf) == 514, "the data write confirm is 514 bytes");
static_assert(sizeof(Fr2SelfCalStartCnf) == 260, "the start confirm is 260 bytes");

}  // namespace QUORCalibrationLibrary
