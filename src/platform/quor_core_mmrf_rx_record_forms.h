#pragma once
// The Rx records beside the V9 base block. The reduced (WEXA1) base block: per slot the V9
// block's pairs, without RF route, frequencies or temperature offsets. The TAS Rx records: per
// antenna path (main, then diversity) carkit entries of 34 bytes (carkit id, 255 for a free entry;
// a reserved byte; one path loss a frequency, 1/32 dB), shared by the TAS Rx units of one
// calibration index. The plain and V9r forms start with the band and the first 16 frequencies
// (kHz); the reduced (WEXA1) form has no header.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_caldata_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kRxCarkitFrequencies = 16;
inline constexpr std::size_t kRxCarkitSlots = 7;     // plain form, per path
inline constexpr std::size_t kRxCarkitSlotsV9r = 2;  // V9r and reduced forms, per path
inline constexpr uint8_t kRxCarkitFreeSlot = 255;

#pragma pack(push, 1)
struct MmtstRxCarkitEntry {
    uint8_t carkit;
    uint8_t reserved;
    int16_t pathLoss[kRxCarkitFrequencies];
};
static_assert(sizeof(MmtstRxCarkitEntry) == 34, "carkit entry is 34 bytes");

struct MmtstQuorRxCarkitCalData {
    uint16_t band;
    uint16_t reserved;
    uint32_t dlFrequencyKhz[kRxCarkitFrequencies];
    MmtstRxCarkitEntry entry[2][kRxCarkitSlots];
};
static_assert(sizeof(MmtstQuorRxCarkitCalData) == 544, "TAS Rx record is 544 bytes");
static_assert(offsetof(MmtstQuorRxCarkitCalData, entry[1]) == 68 + 238, "diversity at 306");

struct MmtstQuorRxCarkitCalDataV9r {
    uint16_t band;
    uint16_t reserved;
    uint32_t dlFrequencyKhz[kRxCarkitFrequencies];
    MmtstRxCarkitEntry entry[2][kRxCarkitSlotsV9r];
};
static_assert(sizeof(MmtstQuorRxCarkitCalDataV9r) == 204, "V9r TAS Rx record is 204 bytes");
static_assert(offsetof(MmtstQuorRxCarkitCalDataV9r, entry[1]) == 68 + 68, "diversity at 136");

struct MmtstQuorRxCarkitCalDataWexa1 {
    MmtstRxCarkitEntry entry[2][kRxCarkitSlotsV9r];
};
static_assert(sizeof(MmtstQuorRxCarkitCalDataWexa1) == 136, "reduced TAS Rx record is 136 bytes");
struct MmtstRxPlBsWexa1Block {
    uint16_t band;
    RxBlockSlot slot[kTxBlockFrequencies];
    uint8_t reserved[2];
};
static_assert(sizeof(MmtstRxPlBsWexa1Block) == 1028, "WEXA1 Rx base block is 1,028 bytes");
static_assert(offsetof(MmtstRxPlBsWexa1Block, slot) == 2, "slots at 2");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
