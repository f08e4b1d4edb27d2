#pragma once
// The staged ET tuning's group-delay search on the phone: the start with the search ranges and
// the ET calibration-data blocks of one route, the table of the group delays the phone found
// per block, sub-band, ET LUT and RB case, and the search report in packs (the delays tried
// with the phone's raw ACLR). Also where the route pairs sit in the V7_2 ET capability answer.
// Byte-packed, little-endian; every request is zero-filled before it is filled.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {

inline constexpr int kEtDelayTuningBwInfos = 48;
inline constexpr int kEtDelayTuningBlockSlots = 48;
inline constexpr std::size_t kEtCalDataBlockBytes = 1280;
inline constexpr int kEtDelayTuningRptInfos = 672;
inline constexpr int kEtDelayTuningRptEntries = 12000;

// The V7_2 ET capability answer (29,008 bytes) holds its band/route entries before the
// route-pair table: at most 498 of 52 bytes, then the pair count and up to 500 pairs.
inline constexpr std::size_t kEtCapabilityMostEntries = 498;
inline constexpr std::size_t kEtCapabilityPairCountOffset = 25940;
inline constexpr std::size_t kEtCapabilityPairOffset = 25944;
inline constexpr std::size_t kEtCapabilityMostPairs = 500;

#pragma pack(push, 1)
// One route pair of the capability: the Tx compensation route and the Rx route it pairs with.
struct EtCapabilityRoutePair {
    std::uint16_t route;
    std::uint16_t pairedRoute;
    std::uint16_t reserved;
};

struct EtDelayTuningStartReq {
    std::uint32_t ratSel;  // 0 LTE, 1 NR
    std::uint16_t bwNum;
    std::uint16_t performanceCheck;
    std::uint32_t isFinal;  // 1 for the final search
    union {
        struct {
            std::uint8_t fastSearchFlag;
            std::uint8_t reserved0;
            std::int16_t fastSearchLowerBound;
            std::int16_t fastSearchUpperBound;
            std::uint16_t rbIdxStep[8];
            std::int16_t rbIdxStart[8];
            std::int16_t rbIdxEnd[8];
            std::uint8_t reserved1[2];
        } initial;
        struct {
            std::uint16_t rbIdxStep[8];
            std::uint16_t rbIdxTrial[8];
            std::uint8_t reserved[24];
        } final;
    } search;
    EtDelayTuningBwInfo bwInfo[kEtDelayTuningBwInfos];
};

// The blocks sent with the start: one 1,280-byte ET calibration-data block per slot.
struct EtDelayTuningBlockBuffer {
    std::uint8_t slots[kEtDelayTuningBlockSlots][kEtCalDataBlockBytes];
};

// The request and the confirm of the result fetch share one layout; the confirm states each
// entry's block count and first block in the result table.
struct EtDelayTuningResultReq {
    std::uint32_t ratSel;
    std::uint16_t bwNum;
    std::uint8_t reserved[2];
    EtDelayTuningBwInfo bwInfo[kEtDelayTuningBwInfos];
};
using EtDelayTuningResultCnf = EtDelayTuningResultReq;

// The group delay found per [block][sub-band][ET LUT][RB case].
struct EtDelayTuningResultTable {
    std::int16_t delay[kEtDelayTuningBlockSlots][kEtCalSubBands][kEtCalLuts][kEtCalRbCases];
};

struct EtDelayTuningRptReq {
    std::uint32_t ratSel;
    std::uint16_t packIdx;
    std::uint8_t reserved[2];
};

struct EtDelayTuningRptCnf {
    std::uint8_t reserved[4];
    std::uint16_t totalNumOfPack;
    std::uint16_t packIdx;
    std::uint16_t infoNum;
    std::uint16_t rptNum;
};

// One searched (sub-band, RB case) of a bandwidth entry: where its report entries start and
// how many there are per ET LUT and RB location ([LUT][location]).
struct EtDelayTuningRptInfo {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint32_t aggBwKhz;
    std::uint16_t subbandIdx;  // 8 x block + sub-band
    std::uint16_t rbCase;
    std::uint16_t tblStart;
    std::uint8_t tblOffset[kEtCalLuts][2];
    std::uint8_t reserved[2];
};

struct EtDelayTuningRptEntry {
    std::int16_t delay;
    std::uint16_t aclr;  // the phone's raw linear ACLR ratio
};

struct EtDelayTuningRptBuffer {
    EtDelayTuningRptInfo info[kEtDelayTuningRptInfos];
    EtDelayTuningRptEntry entries[kEtDelayTuningRptEntries];
};
#pragma pack(pop)

static_assert(sizeof(EtCapabilityRoutePair) == 6, "a route pair is 6 bytes");
static_assert(kEtCapabilityPairOffset + kEtCapabilityMostPairs * 6 <= 29008,
              "the pairs end inside the capability answer");
static_assert(4 + kEtCapabilityMostEntries * 52 <= kEtCapabilityPairCountOffset,
              "the entries end before the pair count");
static_assert(sizeof(EtDelayTuningStartReq) == 644, "the delay-tuning start is 644 bytes");
static_assert(offsetof(EtDelayTuningStartReq, search) == 12, "search parameters at 12");
static_assert(offsetof(EtDelayTuningStartReq, bwInfo) == 68, "descriptors at 68");
static_assert(sizeof(EtDelayTuningBlockBuffer) == 61440, "the block buffer is 61,440 bytes");
static_assert(sizeof(EtDelayTuningResultReq) == 584, "the result request is 584 bytes");
static_assert(sizeof(EtDelayTuningResultTable) == 52224, "the result table is 52,224 bytes");
static_assert(sizeof(EtDelayTuningRptReq) == 8, "the report request is 8 bytes");
static_assert(sizeof(EtDelayTuningRptCnf) == 12, "the report confirm is 12 bytes");
static_assert(sizeof(EtDelayTuningRptInfo) == 20, "a report info is 20 bytes");
static_assert(offsetof(EtDelayTuningRptInfo, tblOffset) == 14, "counts at 14");
static_assert(sizeof(EtDelayTuningRptBuffer) == 61440, "the report buffer is 61,440 bytes");
static_assert(offsetof(EtDelayTuningRptBuffer, entries) == 13440, "entries at 13,440");

}  // namespace QUORCalibrationLibrary
