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

// The results of the phone's ET calibration and its calibration log. A result request names
// up to 40 bandwidths; its confirm carries each bandwidth's block back and the data hold one
// entry per data block, in request order, in the form of the start generation. The all-data
// fetch asks the same command for the phone's whole ET data of up to 22 blocks, in entries of
// 2,668 bytes. The log is fetched per bandwidth, up to four blocks.
inline constexpr int kMmrfEtV7ResultBw = 40;
inline constexpr int kMmrfEtV7ResultEntries = 40;
inline constexpr int kMmrfEtV7AllDataEntries = 22;
inline constexpr int kMmrfEtV7LogBlocks = 4;

#pragma pack(push, 1)
struct MmrfEtV7ResultBwEntry {
    uint16_t band;
    uint16_t compRoute;
    uint32_t bwBoundaryKhz;
};
struct MmrfEtV7ResultReq {
    uint8_t isGetAll;  // 1: the all-data form
    uint8_t reserved0;
    uint16_t ratIdx;
    uint16_t bwCount;
    uint16_t reserved1;
    MmrfEtV7ResultBwEntry bws[kMmrfEtV7ResultBw];
};
struct MmrfEtV7ResultCnf {
    uint8_t isGetAll;
    uint8_t getStatus;  // non-zero: the results are there
    char statusMsg[16];
    uint16_t ratIdx;
    MmrfEtV7StartBlock blocks[kMmrfEtV7ResultBw];
};
struct MmrfEtV7EdgeGroup {
    uint32_t dpdLutEdge[2][2][3][3];  // [edge][L][depth][n]
    int16_t trValueEdge[2];
};
// What every result form begins with, per data block (k the value, L the LUT).
struct MmrfEtV7ResultHead {
    int8_t pathDelay[8][2][6];  // [k][L][cbw]
    uint8_t vinVpaLut[8][2][16];
    int16_t poutMax[8][2];
    uint32_t dpdLut[8][2][3][3];  // [k][L][depth][n]
    int16_t trValue[8];
    MmrfEtV7EdgeGroup edge[3];
    uint16_t paControl[2][2];  // [L] {prf, pa gain}
};
// The item's own form, which is also the V7_3 wire form.
struct MmrfEtV7ResultEntry {
    MmrfEtV7ResultHead head;
    int16_t txCompensation[16][2];
    int16_t temperatureCompensation[8];
    uint8_t txRfGainIndex[8][2];
};
struct MmrfEtV7ResultEntryV7 {
    MmrfEtV7ResultHead head;
    int16_t txCompensation[16];
    int16_t temperatureCompensation[8];
};
struct MmrfEtV7ResultEntryV7_2 {
    MmrfEtV7ResultEntryV7 v7;
    uint8_t txRfGainIndex[8][2];
};
template <typename Entry>
struct MmrfEtV7Results {
    Entry entries[kMmrfEtV7ResultEntries];
};
using MmrfEtV7ResultsV7 = MmrfEtV7Results<MmrfEtV7ResultEntryV7>;
using MmrfEtV7ResultsV7_2 = MmrfEtV7Results<MmrfEtV7ResultEntryV7_2>;
using MmrfEtV7ResultsV7_3 = MmrfEtV7Results<MmrfEtV7ResultEntry>;

// One block of the all-data answer, which fills the V7 result buffer; the item reads only the
// gain-compensation pairs.
struct MmrfEtV7AllDataEntry {
    uint8_t head[1112];
    uint8_t gainCompensation[8][2];  // [k][L]
    uint8_t tail[1540];
};

struct MmrfEtV7LogBlockReq {
    uint16_t band;
    uint16_t compRoute;
    uint16_t blockIdx;
    uint8_t reserved[6];
    uint32_t bwBoundaryKhz;
};
struct MmrfEtV7LogReq {
    uint16_t ratIdx;
    uint16_t reserved0;
    uint16_t totalBlkNum;
    uint16_t reserved1;
    MmrfEtV7LogBlockReq blocks[kMmrfEtV7LogBlocks];
};
struct MmrfEtV7LogBlockCnf {
    uint16_t band;
    uint16_t compRoute;
    uint16_t reserved;
    uint16_t paGainCount;
    uint16_t delayCount;
    uint16_t dpdLutCount;
    uint32_t bwBoundaryKhz;
};
struct MmrfEtV7LogCnf {
    uint16_t ratIdx;
    uint16_t reserved0;
    char status[32];  // "SUCCESS"
    uint16_t totalBlkNum;
    uint16_t reserved1;
    MmrfEtV7LogBlockCnf blocks[kMmrfEtV7LogBlocks];
};
struct MmrfEtV7LogVpaItem {
    uint8_t vpaLut[16];
    uint32_t waterfall[88];
    uint32_t frequency;  // 0: empty
};
struct MmrfEtV7LogPaGainItem {
    int8_t temperature;
    uint8_t reserved0;
    int16_t paGainResult;
    int16_t temperatureGainCompensation;
    uint16_t reserved1;
    uint32_t frequency;  // 0: empty
};
struct MmrfEtV7LogPaEntry {
    int16_t targetPower;
    uint16_t reserved;
    MmrfEtV7LogVpaItem vpa[8];
    MmrfEtV7LogPaGainItem paGain[16];
};
struct MmrfEtV7LogDelayRow {
    int8_t delayDelta[7];
    uint8_t reserved0;
    uint16_t aclr[7];
    uint16_t reserved1;
    uint32_t mse[7];
    uint32_t frequency;
};
struct MmrfEtV7LogDelayGroup {
    uint8_t rowCount;
    uint8_t reserved;
    uint16_t cbwTenths;
    MmrfEtV7LogDelayRow rows[8];
};
struct MmrfEtV7LogDelayEntry {
    uint8_t groupCount;
    uint8_t reserved;
    int16_t targetPower;
    MmrfEtV7LogDelayGroup groups[6];
};
struct MmrfEtV7LogLutItem {
    uint8_t am[48];
    int8_t pm[48];
    uint32_t mse;
    uint32_t frequency;
};
struct MmrfEtV7LogDpdEntry {
    int16_t targetPower;
    uint16_t reserved0;
    uint8_t lutCount;
    uint8_t reserved1[3];
    MmrfEtV7LogLutItem luts[8];
    uint8_t edgeCount;
    uint8_t reserved2[3];
    MmrfEtV7LogLutItem edges[6];
};
struct MmrfEtV7LogBlock {
    MmrfEtV7LogPaEntry pa[2];
    MmrfEtV7LogDelayEntry delay[2];
    MmrfEtV7LogDpdEntry dpd[2];
};
struct MmrfEtV7LogBuffer {
    MmrfEtV7LogBlock blocks[kMmrfEtV7LogBlocks];
};
#pragma pack(pop)

static_assert(sizeof(MmrfEtV7ResultReq) == 328 && sizeof(MmrfEtV7ResultCnf) == 1460 &&
                  offsetof(MmrfEtV7ResultCnf, blocks) == 20,
              "ET result request and confirm");
static_assert(sizeof(MmrfEtV7EdgeGroup) == 148 && offsetof(MmrfEtV7ResultHead, vinVpaLut) == 96 &&
                  offsetof(MmrfEtV7ResultHead, poutMax) == 352 &&
                  offsetof(MmrfEtV7ResultHead, dpdLut) == 384 &&
                  offsetof(MmrfEtV7ResultHead, trValue) == 960 &&
                  offsetof(MmrfEtV7ResultHead, edge) == 976 &&
                  offsetof(MmrfEtV7ResultHead, paControl) == 1420 &&
                  sizeof(MmrfEtV7ResultHead) == 1428,
              "ET result head");
static_assert(sizeof(MmrfEtV7ResultEntry) == 1524 &&
                  offsetof(MmrfEtV7ResultEntry, temperatureCompensation) == 1492 &&
                  sizeof(MmrfEtV7ResultEntryV7) == 1476 &&
                  offsetof(MmrfEtV7ResultEntryV7, temperatureCompensation) == 1460 &&
                  sizeof(MmrfEtV7ResultEntryV7_2) == 1492,
              "ET result entries");
static_assert(sizeof(MmrfEtV7ResultsV7) == 59040 && sizeof(MmrfEtV7ResultsV7_2) == 59680,
              "ET result buffers");
static_assert(sizeof(MmrfEtV7AllDataEntry) == 2668 &&
                  kMmrfEtV7AllDataEntries * sizeof(MmrfEtV7AllDataEntry) <=
                      sizeof(MmrfEtV7ResultsV7),
              "ET all-data entries fit the result buffer");
static_assert(sizeof(MmrfEtV7LogReq) == 72 && sizeof(MmrfEtV7LogCnf) == 104 &&
                  offsetof(MmrfEtV7LogCnf, totalBlkNum) == 36,
              "ET log request and confirm");
static_assert(sizeof(MmrfEtV7LogPaEntry) == 3172 && sizeof(MmrfEtV7LogDelayEntry) == 2716 &&
                  sizeof(MmrfEtV7LogDpdEntry) == 1468 &&
                  offsetof(MmrfEtV7LogBlock, delay) == 6344 &&
                  offsetof(MmrfEtV7LogBlock, dpd) == 11776 && sizeof(MmrfEtV7LogBuffer) == 58848,
              "ET log buffer");

}  // namespace QUORCalibrationLibrary
