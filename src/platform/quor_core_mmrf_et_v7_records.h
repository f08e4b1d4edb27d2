#pragma once
// The seventh generation of the multi-mode RF ET commands: the phone's ET RF capability (its
// routes, their bandwidths and blocks) and the start of its own ET calibration, in request
// pairs of a local part (the bandwidth blocks) and a peer part (the data entries of the
// blocks, in one of four layouts). Byte-packed, little-endian; every request is zero-filled
// before it is filled. The RAT code is 16 for LTE and 32 for NR.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kMmrfEtV7BwPerRoute = 4;
inline constexpr int kMmrfEtV7CapabilityEntries = 100;
inline constexpr int kMmrfEtV7_2CapabilityEntries = 557;
inline constexpr int kMmrfEtV7StartBlocks = 44;
inline constexpr int kMmrfEtV7StartEntries = 44;
inline constexpr int kMmrfEtV7ErrorEntries = 60;

#pragma pack(push, 1)
// One band and component route: its bandwidths, each with its block count, boundary and
// whether the phone calibrates ET there (non-zero).
struct MmrfEtV7CapabilityEntry {
    uint16_t band;
    uint16_t compRoute;
    uint8_t reserved0[4];
    uint16_t bwCount;
    uint16_t blkNum[kMmrfEtV7BwPerRoute];
    uint16_t reserved1;
    uint32_t bwBoundaryKhz[kMmrfEtV7BwPerRoute];
    uint32_t calibrate[kMmrfEtV7BwPerRoute];
};
struct MmrfEtV7Capability {
    uint16_t entryCount;
    uint16_t reserved;
    MmrfEtV7CapabilityEntry entries[kMmrfEtV7CapabilityEntries];
};
struct MmrfEtV7_2Capability {
    uint16_t entryCount;
    uint16_t reserved;
    MmrfEtV7CapabilityEntry entries[kMmrfEtV7_2CapabilityEntries];
    uint8_t tail[40];  // past the entries: not read
};

// One bandwidth of a start request, with its starting parameters.
struct MmrfEtV7StartBlock {
    uint8_t paTempCompensateOptimized;
    uint8_t paSectionNumber;
    uint16_t etModeThreshold;
    uint16_t band;
    uint16_t compRoute;
    uint16_t blkNum;
    uint16_t etCalDoneFlag;
    uint32_t bwBoundaryKhz;
    uint16_t delayKTrial;
    uint16_t delayKStep;
    uint16_t delayKCbwBitmap;
    uint16_t algorithmControl;
    uint8_t etmLdoPavcc1[2];  // tenths of a volt, LUT 0 and 1
    uint8_t vpaMax[2];
    uint8_t vpaMin[2];
    uint8_t vsetMax;
    uint8_t vsetMin;
    uint8_t vabMax;
    uint8_t vabMin;
    uint16_t reserved;
};
struct MmrfEtV7StartLocal {
    uint16_t rat;
    uint16_t reserved;
    uint16_t blockCount;
    uint16_t last;  // 1 in the last request pair
    uint16_t performanceCheck;
    uint16_t calibrationType;
    MmrfEtV7StartBlock blocks[kMmrfEtV7StartBlocks];
};

// The peer part of each generation: 44 data entries of the generation's size, laid out as
// the item's start rules encode them.
template <size_t EntrySize>
struct MmrfEtV7Peer {
    uint8_t entries[kMmrfEtV7StartEntries][EntrySize];
};
using MmrfEtV7PeerV7 = MmrfEtV7Peer<1248>;
using MmrfEtV7PeerExt = MmrfEtV7Peer<1276>;
using MmrfEtV7PeerV7_2 = MmrfEtV7Peer<1292>;
using MmrfEtV7PeerV7_3 = MmrfEtV7Peer<1324>;

struct MmrfEtV7StartError {
    uint8_t subbandIdx;
    uint8_t blockIdx;
    uint8_t cbw;
    uint8_t edgeLoopIdx;
    uint8_t paLvLoopIdx;
    uint8_t rfGainLoopIdx;
    uint16_t band;
    uint16_t compRoute;
    uint16_t oaRoute;
    int16_t parameter[4];
    uint32_t aggBwKhz;
};
struct MmrfEtV7StartCnf {
    uint16_t ratIdx;
    uint8_t isEtCalPass;  // non-zero: passed
    uint8_t reserved0;
    char statusMsg[16];
    uint8_t errNum;  // valid error entries; the phone may count past the room
    uint8_t reserved1[3];
    MmrfEtV7StartError errors[kMmrfEtV7ErrorEntries];
};
#pragma pack(pop)

static_assert(sizeof(MmrfEtV7CapabilityEntry) == 52 &&
                  offsetof(MmrfEtV7CapabilityEntry, blkNum) == 10 &&
                  offsetof(MmrfEtV7CapabilityEntry, bwBoundaryKhz) == 20 &&
                  offsetof(MmrfEtV7CapabilityEntry, calibrate) == 36,
              "ET capability entry");
static_assert(sizeof(MmrfEtV7Capability) == 5204 && sizeof(MmrfEtV7_2Capability) == 29008,
              "ET capability records");
static_assert(sizeof(MmrfEtV7StartBlock) == 36 &&
                  offsetof(MmrfEtV7StartBlock, bwBoundaryKhz) == 12 &&
                  offsetof(MmrfEtV7StartBlock, etmLdoPavcc1) == 24 &&
                  offsetof(MmrfEtV7StartBlock, vabMin) == 33,
              "ET start block");
static_assert(sizeof(MmrfEtV7StartLocal) == 1596, "ET start request, local part");
static_assert(sizeof(MmrfEtV7PeerV7) == 54912 && sizeof(MmrfEtV7PeerExt) == 56144 &&
                  sizeof(MmrfEtV7PeerV7_2) == 56848 && sizeof(MmrfEtV7PeerV7_3) == 58256,
              "ET start request, peer parts");
static_assert(sizeof(MmrfEtV7StartError) == 24 && offsetof(MmrfEtV7StartCnf, errNum) == 20 &&
                  offsetof(MmrfEtV7StartCnf, errors) == 24 && sizeof(MmrfEtV7StartCnf) == 1464,
              "ET start confirm");

}  // namespace QUORCalibrationLibrary
