#pragma once
// The phone's NR FR2 DPD factory calibration: what it can hold (capability), the per-sub-band
// initial values it takes, the DPD waveform pattern in chunks, the start with its step records,
// and the per-sub-band data read back. Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kFr2DpdPaths = 2;
inline constexpr std::size_t kFr2DpdGains = 3;
inline constexpr std::size_t kFr2DpdRbs = 5;
inline constexpr std::size_t kFr2DpdTaps = 9;
inline constexpr std::size_t kFr2DpdInitRecords = 438;  // per set command of initial values
inline constexpr std::size_t kFr2DpdAllRecords = 72;    // per set command of all data
inline constexpr std::size_t kFr2DpdReadEntries = 77;   // per read command
inline constexpr std::size_t kFr2DpdSteps = 50;
inline constexpr std::size_t kFr2DpdPatternChunkBytes = 61440;

#pragma pack(push, 1)
struct Fr2DpdCapability {
    std::uint16_t reserved0;
    std::uint16_t maxSubBands;  // per section
    std::uint8_t heads;
    std::uint8_t antennas;  // per head
    std::uint8_t bandwidths;
    std::uint8_t paths;
    std::uint8_t gains;
    std::uint8_t rbs;
    std::uint8_t taps;
    std::uint8_t reserved11;
};

// The first 20 bytes of every per-sub-band record.
struct Fr2DpdRecordHead {
    std::uint8_t head;
    std::uint8_t bandwidth;
    std::uint8_t antenna;
    std::uint8_t reserved3;
    std::uint16_t subBand;  // within the section
    std::uint16_t reserved6;
    std::uint8_t calDone;
    std::uint8_t subBandCount;
    std::uint16_t band;
    std::uint32_t verno;
    std::uint32_t frequencyKhz;
};

struct Fr2DpdInitRecord {
    Fr2DpdRecordHead head;
    std::int16_t param[kFr2DpdPaths][kFr2DpdGains][kFr2DpdRbs];
    std::int16_t normAdj[kFr2DpdPaths][kFr2DpdGains][kFr2DpdRbs];
};

struct Fr2DpdSetHeader {
    std::uint8_t type;  // 0 initial values, 1 all data
    std::uint8_t last;  // 1 on the request with the last section
    std::uint16_t count;
};

struct Fr2DpdShortCnf {
    std::uint8_t status;  // non-zero: success
    char message[32];
};

struct Fr2DpdPatternReq {
    std::uint8_t chunkCount;
    std::uint8_t chunkIndex;
    std::uint16_t reserved;
    std::uint32_t chunkBytes;
    std::uint32_t totalBytes;
};

struct Fr2DpdStartReq {
    std::uint32_t calBitmap;
    std::uint32_t checkBitmap;
    std::uint16_t bandCount;
    std::uint16_t bands[16];
    std::uint16_t reserved;
};

struct Fr2DpdStepRecord {
    std::uint8_t reserved0[32];
    std::uint8_t headIdx, bankIdx, pathIdx, bwIdx, sbIdx, antCfgIdx, rbIdx, gainIdx, rfcIdx,
        phaseIdx, process;
    std::uint8_t reserved43;
    std::uint16_t band;
    std::uint16_t reserved46;
    std::uint32_t frequencyKhz;
};

struct Fr2DpdStartCnf {
    std::uint8_t calStatus;  // non-zero: success
    std::uint8_t reserved[3];
    Fr2DpdStepRecord steps[kFr2DpdSteps];
};

struct Fr2DpdReadEntry {
    std::uint8_t head;
    std::uint8_t bandwidth;
    std::uint8_t antenna;
    std::uint8_t reserved;
    std::uint16_t subBand;
};

struct Fr2DpdReadReq {
    std::uint16_t count;
    Fr2DpdReadEntry entries[kFr2DpdReadEntries];
};

struct Fr2DpdTap {
    std::uint32_t p, i, q;
};

struct Fr2DpdReadBlock {
    std::int16_t param[kFr2DpdRbs];
    std::int16_t norm[kFr2DpdRbs];
    Fr2DpdTap taps[kFr2DpdTaps];
};

struct Fr2DpdReadRecord {
    Fr2DpdRecordHead head;
    Fr2DpdReadBlock blocks[kFr2DpdPaths * kFr2DpdGains];  // by 3 path + gain
};

// All of a sub-band's data as read, with its "Norm adj", written back (set type 1).
struct Fr2DpdAllDataRecord {
    Fr2DpdReadRecord data;
    std::int16_t normAdj[kFr2DpdPaths][kFr2DpdGains][kFr2DpdRbs];
};

// The set command's records: initial values (type 0) or all data (type 1).
struct Fr2DpdSetBuffer {
    union {
        Fr2DpdInitRecord init[kFr2DpdInitRecords];
        Fr2DpdAllDataRecord all[kFr2DpdAllRecords];
    };
};

struct Fr2DpdReadBuffer {
    Fr2DpdReadRecord records[kFr2DpdReadEntries];
};
#pragma pack(pop)

static_assert(sizeof(Fr2DpdCapability) == 12, "the FR2 DPD capability is 12 bytes");
static_assert(sizeof(Fr2DpdRecordHead) == 20, "a record head is 20 bytes");
static_assert(sizeof(Fr2DpdInitRecord) == 140 && offsetof(Fr2DpdInitRecord, normAdj) == 80,
              "an initial-value record is 140 bytes, Norm adj at 80");
static_assert(sizeof(Fr2DpdAllDataRecord) == 848, "an all-data record is 848 bytes");
static_assert(sizeof(Fr2DpdSetBuffer) == 61320, "the set buffer is 61,320 bytes");
static_assert(sizeof(Fr2DpdShortCnf) == 33, "the short confirm is 33 bytes");
static_assert(sizeof(Fr2DpdPatternReq) == 12, "the pattern request is 12 bytes");
static_assert(sizeof(Fr2DpdStartReq) == 44, "the start request is 44 bytes");
static_assert(sizeof(Fr2DpdStepRecord) == 52 && offsetof(Fr2DpdStepRecord, band) == 44 &&
                  offsetof(Fr2DpdStepRecord, frequencyKhz) == 48,
              "a step record is 52 bytes");
static_assert(sizeof(Fr2DpdStartCnf) == 2604, "the start confirm is 2,604 bytes");
static_assert(sizeof(Fr2DpdReadReq) == 464, "the read request is 464 bytes");
static_assert(sizeof(Fr2DpdReadBlock) == 128, "a read block is 128 bytes");
static_assert(sizeof(Fr2DpdReadRecord) == 788, "a read record is 788 bytes");
static_assert(sizeof(Fr2DpdReadBuffer) == 60676, "the read buffer is 60,676 bytes");

}  // namespace QUORCalibrationLibrary
