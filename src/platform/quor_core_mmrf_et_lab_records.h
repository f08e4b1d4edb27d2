#pragma once
// The ET lab-tuning commands a phone takes while the tester searches its PA and supply: the
// envelope delay of one (route, LUT, RB case, sub-band) and the PA-bias code words of each
// route and front-end bandwidth. Byte-packed, little-endian; every request is zero-filled
// before it is filled.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kMmrfPaBiasWords = 5;
inline constexpr int kMmrfPaBiasPeerEntries = 1000;

#pragma pack(push, 1)
struct MmrfEtDelayOffsetReq {
    std::uint16_t rat;
    std::uint8_t reserved0[2];
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t etLut;
    std::uint16_t rbCaseIdx;  // the group-delay index inside the front-end bandwidth
    std::int16_t delayOffset;
    std::uint8_t reserved1[2];
    std::uint32_t bwBoundaryKhz;
    std::uint32_t subbandFreqKhz;
};

struct MmrfEtDelayOffsetCnf {
    std::uint8_t isStartEtPathDelaySearchPass;  // 1 when the delay is taken
    std::uint8_t reserved[19];
};

struct MmrfPaBiasInfo {
    std::uint16_t compRoute;
    std::uint16_t opMode;
    std::uint16_t gainIdx;  // 0xFFFF: every gain
    std::uint8_t reserved[2];
    std::uint32_t subBandKhz;  // 0xFFFFFFFF: every sub-band
    std::uint32_t bwBoundaryKhz;
    std::uint32_t biasCw[kMmrfPaBiasWords];  // group 0 first
};

struct MmrfPaBiasSetReq {
    std::uint8_t ratIdx;
    std::uint8_t reserved;
    std::uint16_t totalBwNum;  // entries of the peer buffer
};

struct MmrfPaBiasPeer {
    MmrfPaBiasInfo biasInfo[kMmrfPaBiasPeerEntries];
};

struct MmrfPaBiasCnf {
    std::uint8_t isSetPaBiasPass;
    char text[16];
    std::uint8_t ratIdx;
};
#pragma pack(pop)

static_assert(sizeof(MmrfEtDelayOffsetReq) == 24, "the delay request is 24 bytes");
static_assert(offsetof(MmrfEtDelayOffsetReq, band) == 4, "band at 4");
static_assert(offsetof(MmrfEtDelayOffsetReq, compRoute) == 6, "route at 6");
static_assert(offsetof(MmrfEtDelayOffsetReq, etLut) == 8, "LUT at 8");
static_assert(offsetof(MmrfEtDelayOffsetReq, rbCaseIdx) == 10, "RB case at 10");
static_assert(offsetof(MmrfEtDelayOffsetReq, delayOffset) == 12, "delay at 12");
static_assert(offsetof(MmrfEtDelayOffsetReq, bwBoundaryKhz) == 16, "boundary at 16");
static_assert(offsetof(MmrfEtDelayOffsetReq, subbandFreqKhz) == 20, "sub-band at 20");
static_assert(sizeof(MmrfEtDelayOffsetCnf) == 20, "the delay confirm is 20 bytes");
static_assert(sizeof(MmrfPaBiasInfo) == 36, "a PA-bias entry is 36 bytes");
static_assert(offsetof(MmrfPaBiasInfo, subBandKhz) == 8, "sub-band at 8");
static_assert(offsetof(MmrfPaBiasInfo, bwBoundaryKhz) == 12, "boundary at 12");
static_assert(offsetof(MmrfPaBiasInfo, biasCw) == 16, "code words at 16");
static_assert(sizeof(MmrfPaBiasSetReq) == 4, "the PA-bias request is 4 bytes");
static_assert(offsetof(MmrfPaBiasSetReq, totalBwNum) == 2, "count at 2");
static_assert(sizeof(MmrfPaBiasPeer) == 36000, "the PA-bias peer buffer is 36,000 bytes");
static_assert(sizeof(MmrfPaBiasCnf) == 18, "the PA-bias confirm is 18 bytes");
static_assert(offsetof(MmrfPaBiasCnf, ratIdx) == 17, "RAT at 17");

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The DPD/ET waveform pattern, streamed to the phone in chunks, and the ET factory
// calibration start that needs it.
inline constexpr unsigned int kMmrfDpdPatternChunkBytes = 61440;
inline constexpr int kMmrfEtFacCalErrorEntries = 60;

#pragma pack(push, 1)
struct MmrfDpdPatternV8Req {
    std::uint32_t bytes;  // in this chunk, 1 to 61,440
    std::uint16_t rat;    // 16 LTE, 32 NR
    std::uint8_t reserved[2];
    std::uint32_t patternSet;  // 0 calibration, else characterisation
};

struct MmrfDpdPatternCnf {
    std::uint8_t setStatus;  // 1: chunk accepted
    char text[32];
};

struct MmrfEtFacCalV9Req {
    std::uint16_t rat;
    std::uint16_t reserved;
    std::uint32_t etCalType;  // 11 with log, 0 without
    std::uint16_t segments;
    std::uint16_t performanceCheck;
};

struct MmrfEtBwEntryV9 {
    std::uint16_t band;
    std::uint16_t cid;
    std::uint16_t blkNum;
    std::uint16_t reserved;
    std::uint32_t bwBoundaryKhz;
};

struct MmrfEtFacCalErrorEntry {
    std::uint8_t subbandIdx, blockIdx, cbw, edgeLoopIdx, paLvLoopIdx, rfGainLoopIdx;
    std::uint16_t band, compRoute, oaRoute;
    std::int16_t parameter[4];
    std::uint32_t aggBwKhz;
};

struct MmrfEtFacCalV9Cnf {
    std::uint16_t ratIdx;
    std::uint8_t status;  // 1 success
    std::uint8_t reserved0;
    char statusMsg[16];
    std::uint8_t errNum;
    std::uint8_t reserved1[3];
    MmrfEtFacCalErrorEntry errors[kMmrfEtFacCalErrorEntries];
};
#pragma pack(pop)

static_assert(sizeof(MmrfDpdPatternV8Req) == 12, "the pattern request is 12 bytes");
static_assert(offsetof(MmrfDpdPatternV8Req, patternSet) == 8, "set at 8");
static_assert(sizeof(MmrfDpdPatternCnf) == 33, "the pattern confirm is 33 bytes");
static_assert(sizeof(MmrfEtFacCalV9Req) == 12, "the start request is 12 bytes");
static_assert(offsetof(MmrfEtFacCalV9Req, segments) == 8, "segments at 8");
static_assert(sizeof(MmrfEtBwEntryV9) == 12, "a bandwidth entry is 12 bytes");
static_assert(sizeof(MmrfEtFacCalErrorEntry) == 24, "an error entry is 24 bytes");
static_assert(offsetof(MmrfEtFacCalErrorEntry, band) == 6, "band at 6");
static_assert(offsetof(MmrfEtFacCalErrorEntry, aggBwKhz) == 20, "bandwidth at 20");
static_assert(sizeof(MmrfEtFacCalV9Cnf) == 1464, "the start confirm is 1,464 bytes");
static_assert(offsetof(MmrfEtFacCalV9Cnf, errNum) == 20, "error count at 20");
static_assert(offsetof(MmrfEtFacCalV9Cnf, errors) == 24, "errors at 24");

}  // namespace QUORCalibrationLibrary
