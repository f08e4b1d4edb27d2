#pragma once
// The seventh generation of the multi-mode RF DPD commands: the phone's DPD RF capability
// (its routes, their bandwidths and blocks), the partial command that hands it each
// bandwidth's initial values, the start of its own calibration and the read of its results.
// Byte-packed, little-endian; every request is zero-filled before it is filled. The RAT code
// is 16 for LTE and 32 for NR.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kMmrfDpdV7BwPerRoute = 4;
inline constexpr int kMmrfDpdV7CapabilityEntries = 100;
inline constexpr int kMmrfDpdV7_2CapabilityEntries = 500;
inline constexpr int kMmrfDpdV7PaLevels = 6;
inline constexpr int kMmrfDpdV7PartialBw = 40;
inline constexpr int kMmrfDpdV7PartialBlocks = 40;
inline constexpr int kMmrfDpdV7StartBw = 90;
inline constexpr int kMmrfDpdV7ResultBw = 17;
inline constexpr int kMmrfDpdV7ResultBlocks = 17;
inline constexpr int kMmrfDpdV7TrValues = 8;
inline constexpr int kMmrfDpdV7TrEdges = 3;
inline constexpr int kMmrfDpdV7NormSets = 8;

#pragma pack(push, 1)
// One band and component route: its bandwidths, each with its block count, boundary and
// whether the phone calibrates DPD there (non-zero).
struct MmrfDpdV7CapabilityEntry {
    uint16_t band;
    uint16_t compRoute;
    uint16_t bwCount;
    uint16_t blkNum[kMmrfDpdV7BwPerRoute];
    uint16_t reserved;
    uint32_t bwBoundaryKhz[kMmrfDpdV7BwPerRoute];
    uint32_t valid[kMmrfDpdV7BwPerRoute];
};
struct MmrfDpdV7Capability {
    uint16_t entryCount;
    uint16_t reserved;
    MmrfDpdV7CapabilityEntry entries[kMmrfDpdV7CapabilityEntries];
};
struct MmrfDpdV7_2Capability {
    uint16_t entryCount;
    uint16_t reserved;
    MmrfDpdV7CapabilityEntry entries[kMmrfDpdV7_2CapabilityEntries];
};

// A bandwidth of the partial command, and of the result confirm.
struct MmrfDpdV7BwEntry {
    uint8_t paSectionNumber;
    uint8_t reserved;
    uint16_t dpdModeThreshold;
    uint16_t band;
    uint16_t compRoute;
    uint16_t blkNum;
    uint16_t calDone;
    uint32_t bwBoundaryKhz;
};
struct MmrfDpdV7PartialBwReq {
    uint16_t rat;
    uint16_t reserved;
    uint16_t bwCount;
    uint16_t reserved2;
    MmrfDpdV7BwEntry entries[kMmrfDpdV7PartialBw];
};

// A PA level: the supply-level index (ten times the voltage), Prf and PA gain in 1/32 dB.
struct MmrfDpdV7PaLevel {
    uint8_t dc2dcLevel;
    uint8_t reserved;
    int16_t prf;
    int16_t paGain;
};
// The part of a block both partial forms carry.
struct MmrfDpdV7PlainBlock {
    MmrfDpdV7PaLevel levels[kMmrfDpdV7PaLevels];
    int16_t txCompPaGain[16];
    int16_t txCompPaGainPa0Temperature[8];
};
// A block with its TR values and TR edge values (element [k][e]: edge e's k-th value).
struct MmrfDpdV7Block {
    MmrfDpdV7PlainBlock head;
    int16_t trValue[kMmrfDpdV7TrValues];
    int16_t trEdge[kMmrfDpdV7TrEdges][2];
};
struct MmrfDpdV7PlainBlockReq {
    MmrfDpdV7PlainBlock blocks[kMmrfDpdV7PartialBlocks];
};
struct MmrfDpdV7BlockReq {
    MmrfDpdV7Block blocks[kMmrfDpdV7PartialBlocks];
};
struct MmrfDpdV7PartialCnf {
    uint8_t reserved[4];
    char statusMsg[32];
};

struct MmrfDpdV7StartEntry {
    uint16_t band;
    uint16_t compRoute;
    uint16_t blkNum;
    int16_t tpcWantedPowerOffset;  // 1/32 dB
    uint32_t bwBoundaryKhz;
    uint32_t dpdCalFrequencyKhz;
};
struct MmrfDpdV7StartReq {
    uint16_t rat;
    uint16_t reserved;
    uint8_t last;
    uint8_t reserved2;
    uint16_t bwCount;
    MmrfDpdV7StartEntry entries[kMmrfDpdV7StartBw];
};
struct MmrfDpdV7StartExtReq {
    MmrfDpdV7StartReq request;
    uint16_t performanceCheck;
};
struct MmrfDpdV7StartCnf {
    uint8_t reserved[4];
    char statusMsg[32];
    uint16_t currBandNum;
    uint16_t currRoute;
    uint16_t currBlkNum;
    uint16_t currBwNum;
    int16_t paGain;
    uint16_t reserved2;
    uint32_t currSubbandIdx;
    uint32_t currGainIdx;
};

struct MmrfDpdV7ResultAsk {
    uint16_t band;
    uint16_t compRoute;
    uint32_t bwBoundaryKhz;
};
struct MmrfDpdV7ResultReq {
    uint16_t rat;
    uint16_t reserved;
    uint16_t bwCount;
    uint16_t reserved2;
    MmrfDpdV7ResultAsk asks[kMmrfDpdV7ResultBw];
};
// An edge row of a result block: the norms and LUT gains of both edges, then their TR values.
struct MmrfDpdV7ResultEdgeRow {
    int16_t norm[2][kMmrfDpdV7PaLevels];
    uint32_t lutGain[2][kMmrfDpdV7PaLevels][3][3];
    int16_t trEdge[2];
};
struct MmrfDpdV7ResultBlock {
    MmrfDpdV7PlainBlock head;
    int16_t norm[kMmrfDpdV7NormSets][kMmrfDpdV7PaLevels];
    uint32_t lutGain[kMmrfDpdV7NormSets][kMmrfDpdV7PaLevels][3][3];
    int16_t trValue[kMmrfDpdV7TrValues];
    MmrfDpdV7ResultEdgeRow edge[kMmrfDpdV7TrEdges];
};
struct MmrfDpdV7ResultCnf {
    uint8_t reserved[4];
    char statusMsg[32];
    uint16_t bwCount;
    uint16_t reserved2;
    MmrfDpdV7BwEntry bandwidths[kMmrfDpdV7ResultBw];
    MmrfDpdV7ResultBlock blocks[kMmrfDpdV7ResultBlocks];
};
#pragma pack(pop)

static_assert(sizeof(MmrfDpdV7CapabilityEntry) == 48 && sizeof(MmrfDpdV7Capability) == 4804 &&
                  sizeof(MmrfDpdV7_2Capability) == 24004,
              "DPD V7 capability records");
static_assert(sizeof(MmrfDpdV7BwEntry) == 16 && sizeof(MmrfDpdV7PartialBwReq) == 648 &&
                  sizeof(MmrfDpdV7PlainBlock) == 84 && sizeof(MmrfDpdV7Block) == 112 &&
                  sizeof(MmrfDpdV7PlainBlockReq) == 3360 && sizeof(MmrfDpdV7BlockReq) == 4480 &&
                  sizeof(MmrfDpdV7PartialCnf) == 36,
              "DPD V7 partial command records");
static_assert(sizeof(MmrfDpdV7StartEntry) == 16 && sizeof(MmrfDpdV7StartReq) == 1448 &&
                  sizeof(MmrfDpdV7StartExtReq) == 1450 && sizeof(MmrfDpdV7StartCnf) == 56,
              "DPD V7 start records");
static_assert(offsetof(MmrfDpdV7ResultBlock, trValue) == 1908 &&
                  offsetof(MmrfDpdV7ResultBlock, edge) == 1924 &&
                  sizeof(MmrfDpdV7ResultEdgeRow) == 460 && sizeof(MmrfDpdV7ResultBlock) == 3304 &&
                  sizeof(MmrfDpdV7ResultReq) == 144 &&
                  offsetof(MmrfDpdV7ResultCnf, blocks) == 312 &&
                  sizeof(MmrfDpdV7ResultCnf) == 56480,
              "DPD V7 result records");

}  // namespace QUORCalibrationLibrary
