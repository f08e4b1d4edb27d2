#pragma once
// The eighth-generation DPD records of the phone's dynamic modem configuration and of its
// data commands, little-endian and packed.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kDynamicQueryDpdV8RouteInfo = 19;
inline constexpr uint32_t kDynamicQueryDpdV8CalDataInfo = 20;
inline constexpr size_t kMmrfDpdV8BwPerRoute = 5;
// The data area of a SetDpd or GetDpd command.
inline constexpr uint32_t kMmrfDpdV8DataBytes = 61440;
inline constexpr size_t kMmrfDpdV8Parts = 5;

#pragma pack(push, 1)
// One band and component route (query 19).
struct MmrfDpdV8RouteInfo {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t bwCount;  // at most 5
    std::uint16_t blkNum[kMmrfDpdV8BwPerRoute];
    std::uint32_t bwBoundaryKhz[kMmrfDpdV8BwPerRoute];
    std::uint32_t valid[kMmrfDpdV8BwPerRoute];  // non-zero: DPD is calibrated there
};

// Which parts a data command carries (query 20): type 0 the set, type 1 the get.
struct MmrfDpdV8CalDataInfo {
    std::uint32_t type;
    std::uint32_t partBitmap;
    std::uint32_t info;  // only the low byte is passed on
};

// The bandwidth-information part.
struct MmrfDpdV8BwInfo {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t blkNum;
    std::uint16_t reserved;
    std::uint32_t bwBoundaryKhz;
};
#pragma pack(pop)

static_assert(sizeof(MmrfDpdV8RouteInfo) == 56, "the route record is 56 bytes");
static_assert(offsetof(MmrfDpdV8RouteInfo, bwBoundaryKhz) == 16, "boundaries at 16");
static_assert(offsetof(MmrfDpdV8RouteInfo, valid) == 36, "valid flags at 36");
static_assert(sizeof(MmrfDpdV8CalDataInfo) == 12, "the cal-data info record is 12 bytes");
static_assert(sizeof(MmrfDpdV8BwInfo) == 12, "the bandwidth info is 12 bytes");

#pragma pack(push, 1)
// The header of a SetDpd or GetDpd command.
struct MmrfDpdV8CmdReq {
    std::uint8_t last;  // 1 on the final command of a sequence
    std::uint8_t info;  // the low byte of the cal-data info word
    std::uint16_t rat;
    std::uint32_t partBitmap;
    std::uint32_t numOfBw;
};

// Where a part's records sit in the data area: a byte offset from the area's start (the
// phone's address made relative, so that nothing outside the area can be named) and a count.
struct MmrfDpdV8PartPair {
    std::uint32_t offset;
    std::uint32_t count;
};

// The data record of SetDpd and GetDpd: the area, then one pair per part in bit order.
struct MmrfDpdV8Payload {
    std::uint8_t data[kMmrfDpdV8DataBytes];
    MmrfDpdV8PartPair parts[kMmrfDpdV8Parts];
};

struct MmrfDpdV8SetCnf {
    std::uint32_t reserved;
    char statusMsg[32];
};

struct MmrfDpdV8StartReq {
    std::uint16_t rat;
    std::uint16_t numOfBw;
    std::uint16_t performanceCheck;
    std::uint16_t reserved0;
    std::uint32_t reserved1;
};

struct MmrfDpdV8StartCnf {
    std::uint32_t reserved;
    char statusMsg[32];
    std::uint16_t currBandNum;
    std::uint16_t currRoute;
    std::uint16_t currBlkNum;
    std::uint16_t currBwNum;
    std::int16_t paGain;
    std::uint8_t padding[2];
    std::uint32_t currSubbandIdx;
    std::uint32_t currGainIdx;
};

struct MmrfDpdV8GetCnf {
    std::uint32_t reserved;
    std::uint32_t partBitmap;  // the parts the data area carries
    char statusMsg[32];
    std::uint16_t numOfBw;
    std::uint8_t padding[2];
};

inline constexpr size_t kMmrfDpdV8PaLevels = 6;
inline constexpr size_t kMmrfDpdV8Dc2dcRows = 8;
inline constexpr size_t kMmrfDpdV8Edges = 3;
inline constexpr size_t kMmrfDpdV8TxCompFrequencies = 16;
inline constexpr size_t kMmrfDpdV8CheqCases = 12;
inline constexpr size_t kMmrfDpdV8CheqData0 = 31;

// The control part, one per block; values in dB are held in 1/32 dB.
struct MmrfDpdV8Control {
    std::uint32_t version;
    std::uint32_t control;
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t calDone;
    std::uint8_t paSectionNumber;
    std::uint8_t dpdCbwIndex;
    std::uint16_t dpdModeThreshold;
    std::int16_t algorithmParameter[8];
    std::int16_t algorithmParameterEdge[kMmrfDpdV8Edges][2];  // [k][edge]
    std::uint16_t paControlPrf[kMmrfDpdV8PaLevels];
    std::uint8_t dc2dcLevel[kMmrfDpdV8Dc2dcRows][kMmrfDpdV8PaLevels];  // [j][column]
    std::int16_t txCompPa0Temperature[8];
    std::uint8_t padding[2];
};

// The PA gain part, one per block.
struct MmrfDpdV8PaGain {
    std::uint16_t paGain[kMmrfDpdV8PaLevels];
    std::int16_t txComp[kMmrfDpdV8TxCompFrequencies][kMmrfDpdV8PaLevels];  // [f][column]
};

// The DPD look-up-table part, one per block; only the phone fills it.
struct MmrfDpdV8Lut {
    std::uint32_t gain[8][kMmrfDpdV8PaLevels][3][3];                       // [j][n][d][c]
    std::uint32_t gainEdge[kMmrfDpdV8Edges][2][kMmrfDpdV8PaLevels][3][3];  // [k][e][n][d][c]
    std::int16_t norm[8][kMmrfDpdV8PaLevels];                              // [j][n]
    std::int16_t normEdge[kMmrfDpdV8Edges][2][kMmrfDpdV8PaLevels];         // [k][e][n]
};

// The channel-equaliser part, one per block.
struct MmrfDpdV8Cheq {
    std::uint16_t calControl;
    std::uint16_t calDone;
    struct Case {
        std::uint32_t data0[kMmrfDpdV8CheqData0];
        std::uint16_t data1;
        std::int16_t data2;
    } cases[kMmrfDpdV8CheqCases];
};
#pragma pack(pop)

// The start command's bandwidth list: the entries and their count.
struct MmrfDpdV8BwList {
    const MmrfDpdV8BwInfo* entries;
    std::uint32_t count;
};

static_assert(sizeof(MmrfDpdV8CmdReq) == 12, "the data command header is 12 bytes");
static_assert(sizeof(MmrfDpdV8Payload) == 61480, "the data record is 61,480 bytes");
static_assert(sizeof(MmrfDpdV8SetCnf) == 36, "the SetDpd confirm is 36 bytes");
static_assert(sizeof(MmrfDpdV8StartReq) == 12, "the start request is 12 bytes");
static_assert(sizeof(MmrfDpdV8StartCnf) == 56, "the start confirm is 56 bytes");
static_assert(sizeof(MmrfDpdV8GetCnf) == 44, "the GetDpd confirm is 44 bytes");
static_assert(sizeof(MmrfDpdV8Control) == 124, "the control part is 124 bytes");
static_assert(offsetof(MmrfDpdV8Control, algorithmParameterEdge) == 34, "edges at 34");
static_assert(offsetof(MmrfDpdV8Control, dc2dcLevel) == 58, "dc2dc levels at 58");
static_assert(offsetof(MmrfDpdV8Control, txCompPa0Temperature) == 106, "temperature at 106");
static_assert(sizeof(MmrfDpdV8PaGain) == 204, "the PA gain part is 204 bytes");
static_assert(sizeof(MmrfDpdV8Lut) == 3192, "the DPD LUT part is 3,192 bytes");
static_assert(offsetof(MmrfDpdV8Lut, gainEdge) == 1728, "edge gains at 1,728");
static_assert(offsetof(MmrfDpdV8Lut, norm) == 3024, "norms at 3,024");
static_assert(offsetof(MmrfDpdV8Lut, normEdge) == 3120, "edge norms at 3,120");
static_assert(sizeof(MmrfDpdV8Cheq) == 1540, "the CHEQ part is 1,540 bytes");
static_assert(offsetof(MmrfDpdV8Cheq, cases[1]) == 132, "cases of 128 bytes from 4");

}  // namespace QUORCalibrationLibrary
