#pragma once
// The phone's side of the DPD/ET functionality check: the characterisation parameters it
// declares (every band, comp route and bandwidth boundary with its sub-band frequencies per
// channel bandwidth, paged), and the selection of the look-up table its transmitter runs (the
// table calibrated on the fly or the default one). Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kDpdSmartCharParamEntries = 75;  // entries one piece can carry
inline constexpr int kDpdSmartCharCbwColumns = 6;
inline constexpr int kDpdSmartCharFreqsPerColumn = 32;

#pragma pack(push, 1)
struct DpdSmartCharParamReq {
    std::uint16_t rat;  // 0x10 LTE, 0x20 NR
};

struct DpdSmartCharParamCnfHeader {
    std::uint8_t status;     // 0: the phone refused the request
    std::uint8_t isLastCmd;  // non-zero on the last piece
    char statusText[18];
    std::uint16_t totalBwNum;  // entries in this piece
};

// One declared bandwidth: its uplink sub-band frequencies (kHz) per channel-bandwidth column;
// a column ends at its first 0.
struct DpdSmartCharParamEntry {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint32_t bwBoundaryKhz;
    std::uint32_t freqKhz[kDpdSmartCharCbwColumns][kDpdSmartCharFreqsPerColumn];
};

// The LUT the phone's transmitter runs from now on: modes 7 (OTFC) and 5 (default) of the ET
// check, 3 and 1 of the DPD check.
struct DpdFunctionalityCheckReq {
    std::uint32_t rat;  // 0 LTE, 1 NR
    std::uint32_t mode;
};
#pragma pack(pop)

static_assert(sizeof(DpdSmartCharParamReq) == 2, "the parameter request is 2 bytes");
static_assert(sizeof(DpdSmartCharParamCnfHeader) == 22, "the parameter header is 22 bytes");
static_assert(offsetof(DpdSmartCharParamCnfHeader, totalBwNum) == 20, "entry count at 20");
static_assert(sizeof(DpdSmartCharParamEntry) == 776, "a parameter entry is 776 bytes");
static_assert(offsetof(DpdSmartCharParamEntry, freqKhz) == 8, "frequencies at 8");
static_assert(sizeof(DpdFunctionalityCheckReq) == 8, "the LUT selection is 8 bytes");

}  // namespace QUORCalibrationLibrary
