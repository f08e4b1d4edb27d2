#pragma once
// Records of the phone's RF self-calibration in its three interface generations: the start
// requests and confirms, the phone's debug messages, the result blocks and their key names,
// the write-back of results, and the factory-event notice.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

// ---- First generation: results per RAT by index ----
struct SelfCalStartReq {
    uint16_t ratBitmap;
    uint16_t mode;  // always 1
};
struct SelfCalStartCnf {
    uint16_t reserved;
    uint16_t resultCount;
    uint16_t debugFlag;
};
struct SelfCalRatReq {
    uint16_t ratBitmap;
};
inline constexpr size_t kSelfCalV1DebugMessages = 128;
inline constexpr size_t kSelfCalDebugMessageLength = 64;
struct SelfCalDebugInfoCnf {
    uint16_t reserved;
    uint16_t count;
    char messages[kSelfCalV1DebugMessages][kSelfCalDebugMessageLength];
};
struct SelfCalDataReq {
    uint16_t ratBitmap;
    uint16_t index;
};
inline constexpr size_t kSelfCalV1DataBytes = 16384;
// A result as the phone gives it and takes it back.
struct SelfCalResultBlock {
    uint16_t word0;
    uint16_t word1;
    uint16_t length;
    uint8_t data[kSelfCalV1DataBytes];
};
inline constexpr size_t kSelfCalV1Keys = 64;
inline constexpr size_t kSelfCalKeyLength = 64;
struct SelfCalStringKeys {
    uint16_t reserved;
    uint16_t count;
    char keys[kSelfCalV1Keys][kSelfCalKeyLength];
};

// ---- Second generation: per RAT and stage, items read in groups ----
struct SelfCalStartV2Req {
    uint16_t ratBitmap;
    uint16_t stage;
    uint16_t mode;  // always 1
};
inline constexpr size_t kSelfCalV2Items = 256;
struct SelfCalStartV2Cnf {
    uint8_t reserved0[4];
    uint16_t stageSupported;
    uint16_t itemCount;
    uint8_t reserved1[512];
    uint16_t itemSizes[kSelfCalV2Items];
};
struct SelfCalStageReq {
    uint16_t ratBitmap;
    uint16_t stage;
};
inline constexpr size_t kSelfCalV2DebugMessages = 256;
struct SelfCalDebugInfoV2Cnf {
    uint8_t reserved[6];
    uint16_t count;
    char messages[kSelfCalV2DebugMessages][kSelfCalDebugMessageLength];
};
inline constexpr size_t kSelfCalGroupItems = 16;
inline constexpr size_t kSelfCalGroupDataBytes = 61440;
struct SelfCalDataV2Req {
    uint16_t ratBitmap;
    uint16_t stage;
    uint16_t itemCount;
    uint16_t itemIndex[kSelfCalGroupItems];
};
struct SelfCalGroupBlock {
    uint8_t reserved[6];
    uint16_t itemCount;
    uint16_t keyIndex[kSelfCalGroupItems];
    uint16_t length[kSelfCalGroupItems];
    uint16_t offset[kSelfCalGroupItems];
    uint8_t data[kSelfCalGroupDataBytes];
};
struct SelfCalStringKeysV2 {
    uint8_t reserved[8];
    char keys[kSelfCalV2Items][kSelfCalKeyLength];
};

// ---- Seventh generation: one list of items over all RATs, by id ----
struct SelfCalStartV7Req {
    uint16_t stage;
};
struct SelfCalStartV7Cnf {
    uint16_t reserved;
    uint16_t status;  // 1: success
};
inline constexpr size_t kSelfCalV7DebugMessages = 256;
inline constexpr size_t kSelfCalV7DebugMessageLength = 128;
struct SelfCalDebugInfoV7Cnf {
    uint16_t count;
    char messages[kSelfCalV7DebugMessages][kSelfCalV7DebugMessageLength];
};
struct SelfCalItemEntry {
    uint16_t id;
    uint16_t size;
    char key[kSelfCalKeyLength];
};
inline constexpr size_t kSelfCalV7Entries = 960;
struct SelfCalItemList {
    uint16_t count;
    SelfCalItemEntry entries[kSelfCalV7Entries];
};
struct SelfCalItemReq {
    uint16_t id;
};
inline constexpr size_t kSelfCalV7BlockDataBytes = 61442;
struct SelfCalItemBlock {
    uint16_t id;
    uint16_t length;
    uint8_t data[kSelfCalV7BlockDataBytes];
};
// The write of one item: its data, then whether the phone is to note the factory event.
inline constexpr size_t kSelfCalV7WriteDataBytes = 61440;
struct SelfCalItemWriteReq {
    uint16_t id;
    uint16_t size;
    uint8_t data[kSelfCalV7WriteDataBytes];
    uint16_t notify;
};
struct FactoryEventReq {
    uint32_t kind;
    uint32_t event;
};

#pragma pack(pop)

static_assert(sizeof(SelfCalStartCnf) == 6);
static_assert(sizeof(SelfCalDebugInfoCnf) == 8196);
static_assert(sizeof(SelfCalResultBlock) == 16390);
static_assert(sizeof(SelfCalStringKeys) == 4100);
static_assert(sizeof(SelfCalStartV2Cnf) == 1032);
static_assert(offsetof(SelfCalStartV2Cnf, stageSupported) == 4);
static_assert(offsetof(SelfCalStartV2Cnf, itemSizes) == 520);
static_assert(sizeof(SelfCalDebugInfoV2Cnf) == 16392);
static_assert(offsetof(SelfCalDebugInfoV2Cnf, messages) == 8);
static_assert(sizeof(SelfCalDataV2Req) == 38);
static_assert(sizeof(SelfCalGroupBlock) == 61544);
static_assert(offsetof(SelfCalGroupBlock, keyIndex) == 8);
static_assert(offsetof(SelfCalGroupBlock, length) == 40);
static_assert(offsetof(SelfCalGroupBlock, offset) == 72);
static_assert(offsetof(SelfCalGroupBlock, data) == 104);
static_assert(sizeof(SelfCalStringKeysV2) == 16392);
static_assert(sizeof(SelfCalStartV7Cnf) == 4);
static_assert(sizeof(SelfCalDebugInfoV7Cnf) == 32770);
static_assert(sizeof(SelfCalItemEntry) == 68);
static_assert(sizeof(SelfCalItemList) == 65282);
static_assert(sizeof(SelfCalItemBlock) == 61446);
static_assert(sizeof(SelfCalItemWriteReq) == 61446);
static_assert(offsetof(SelfCalItemWriteReq, notify) == 61444);
static_assert(sizeof(FactoryEventReq) == 8);

}  // namespace QUORCalibrationLibrary
