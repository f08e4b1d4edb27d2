#pragma once
// The DPD data of the smart characterisation that needs no phone: the key of a bandwidth, the
// blocks of each type the phone's bitmap asks for (their layouts are the ninth-generation DPD
// parts', one table for both items), how many bytes a bandwidth takes in a request, how the
// pending blocks lie in the request's data area, and the value checks of the INI readers (the
// supply-level lists and the fixed-point fields).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/quor_core_mmrf_dpd_v9_records.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

// Block types 0 to 8; types 6 and 8 are never built.
inline constexpr size_t kBlockTypes = 9;
// The types a request carries, in the order they lie in its data area.
inline constexpr unsigned kSentTypes[] = {0, 1, 2, 3, 4, 5, 7};
// A bandwidth holds at most this many blocks per type; a larger count still sets how many
// values the per-block keys need.
inline constexpr uint16_t kMostBlocks = 4;
inline constexpr size_t kSubBands = 8;

// One list per block type, each with at most one block per DPD block of the bandwidth.
using DpdPartialCmdBlocks = std::array<std::vector<std::vector<uint8_t>>, kBlockTypes>;

// A bandwidth of the test tree: the phone's 12-byte form and the segment it names.
struct DpdBwKey {
    uint16_t band = 0;
    uint16_t cid = 0;
    uint16_t blkNum = 0;
    uint32_t aggBwKhz = 0;
    uint32_t segment = 0;
    MmrfDpdV8BwInfo PhoneForm() const;
    std::vector<uint8_t> PhoneBytes() const;
};

// The initial VPA of one DPD block (V8): the dc2dc level per sub-band and LUT, in 0.1 V.
struct DpdVpaCandidateV8 {
    uint8_t dc2dc[kSubBands][6] = {};
};

// Record size of a block type.
uint32_t BlockBytes(unsigned type);
// Bytes of one bandwidth in a request: the key when bit 0 is set, plus per sent type of the
// bitmap the block count times the type's size.
uint32_t BandwidthBytes(uint32_t bitmap, uint16_t blkNum);
// Bytes of one bandwidth in a get answer: as above, with the type-6 blocks the phone returns
// (never built or sent) counted too.
uint32_t GetBandwidthBytes(uint32_t bitmap, uint16_t blkNum);

// One bandwidth of a set series: its blocks and its bytes in a request.
struct SeriesBandwidth {
    const DpdPartialCmdBlocks* blocks;
    uint32_t bytes;
};
// Packs the bandwidths, in order, into requests of at most the data area: a request is sent
// (`send` with its pending blocks of the types in `typeMask`, its bandwidth count and whether
// it is the last) only when the next bandwidth no longer fits, and the last one at the end;
// nothing is sent without bandwidths. `added` is told the count and size after each one.
void PackSetSeries(const std::vector<SeriesBandwidth>& bandwidths, uint32_t typeMask,
                   const std::function<void(uint32_t numOfBw, uint32_t bytes)>& added,
                   const std::function<void(const DpdPartialCmdBlocks& pending, uint32_t numOfBw,
                                            bool last)>& send);

// Lays the pending blocks of the sent types of `bitmap` into the data area, type after type,
// each type's pair giving the offset of its first block and the count. False when they would
// not fit (nothing is sent then).
bool LayBlocks(const DpdPartialCmdBlocks& pending, uint32_t bitmap, MmrfDpdV9Payload* payload);
// The same for the eighth generation's data area (types 0 to 3).
bool LayBlocksV8(const DpdPartialCmdBlocks& pending, uint32_t bitmap, MmrfDpdV8Payload* payload);
// The eighth generation's block sizes of types 0 to 3 (type 3 is never built).
inline constexpr uint32_t kV8BlockBytes[] = {12, 124, 204, 3192};

// The blocks of each type a returned data area carries, read through its pairs: every pair of
// the bitmap must lie inside the area. False otherwise.
bool ReadLaidBlocks(const MmrfDpdV9Payload& payload, uint32_t bitmap, DpdPartialCmdBlocks* out);

// The eight supply levels of a dc2dc key: the tokens (letters, digits, '.', '+', '-'), each
// an exact level text "0.1V" to "5.2V". A token longer than nine characters names no level.
enum class Dc2dcRead { kOk, kTooFew, kBadToken };
Dc2dcRead ReadDc2dcLevels(const std::string& text, uint8_t (&levels)[kSubBands]);

// Fixed-point fields: the value times the scale, cut toward zero, when it fits the field.
std::optional<int16_t> ToI16Scaled(double value, double scale);
std::optional<int8_t> ToI8Scaled(double value, double scale);

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
