#pragma once
// The fourteen data parts of the ninth-generation DPD calibration, apart from the phone. Each
// part is one row of a table: its record size and the fields of its record, each field one
// INI key pattern with its place in the record (offset, the strides of the key's indices and
// of the listed values), its cell type and its scale (1/32 or 1/16 dB fields hold the value
// times 32 or 16). One reader fills the records of a bandwidth from its section and one writer
// gives the keys of returned records; neither knows a part by name. Records are kept as the
// phone's little-endian bytes, so what is read from the phone is sent back unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "items/mmrf/mmrf_dpd_v7_rules.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kDpdV9Parts = 14;
inline constexpr uint16_t kDpdV9MostRecordBlocks = 4;
inline constexpr uint32_t kDpdV9PartMask = 0x3FFF;
// The part carried unchanged: never read from nor written to a file.
inline constexpr unsigned kDpdV9ReservedPart = 10;

enum class DpdV9Cell : uint8_t { kU8, kI8, kU16, kI16, kU32 };

enum class DpdV9Form : uint8_t {
    kInteger,  // one value
    kList,     // values joined by ","
    kSupply,   // supply level texts ("0.9V"), held as level indices
    kBand,     // the bandwidth's band; no key
    kRoute,    // the bandwidth's comp_route; no key
    kVoltage,  // voltage texts ("3.4V"), held as tenths of a volt cut toward zero
};

enum class DpdV9Count : uint8_t {
    kOnce,                 // the same values in every block, written from the first block
    kPerBlock,             // each block's values, block after block
    kOnceWrittenPerBlock,  // read once for every block, written block after block
};

struct DpdV9Field {
    const char* key;  // up to two "%d" forms: the outer index, then the inner one
    DpdV9Form form;
    DpdV9Cell cell;
    uint16_t offset;
    uint16_t scale;  // 1, or 16 / 32 / 16384 for the 1/16, 1/32 and 1/16384 fields
    uint8_t outer;
    uint16_t outerStride;
    uint8_t inner;
    uint16_t innerStride;
    uint8_t values;  // per block; 1 for an integer
    uint16_t valueStride;
    DpdV9Count count;
    bool zeroDefault;  // a missing key reads as `values` zeros ("0.0V" for supply levels)
};

struct DpdV9PartRow {
    unsigned bit;
    uint16_t bytes;
    const char* record;
    const DpdV9Field* fields;
    size_t fieldCount;
};

// The row of part `bit` (0 to 13); part 0 is the 12-byte bandwidth info and has no fields.
const DpdV9PartRow& DpdV9Part(unsigned bit);

// One record per block of each part, per part in bit order; a store entry appends the records
// of several bandwidths to the same lists.
using DpdV9PartLists = std::array<std::vector<std::vector<uint8_t>>, kDpdV9Parts>;

// Bytes of a command's data for one bandwidth: 12 for part 0, each other part's size per block.
uint32_t DpdV9BandwidthBytes(uint32_t bitmap, uint16_t blkNum);

// Appends to `entry` the records of the parts of `bitmap` (1 to 13 but 10) of a bandwidth of
// `blkNum` blocks, one per block up to four, read from `section`. A value outside its field is
// refused through `status` (2002); a list of another count than the part needs returns false
// with `fault` (2002, the count line), the parts read before it staying appended; a supply
// text outside the level table throws 3000 ("0.0V" reads as level 0 only when `lenient`).
bool ReadDpdV9Parts(TIniFile* ini, CQuorErrorStatus& status, const char* section, uint32_t bitmap,
                    uint16_t band, uint16_t compRoute, uint16_t blkNum, bool lenient,
                    DpdV9PartLists* entry, DpdV7IniFault* fault);

// How a table's reader treats lists. This generation wants each list's exact count; other
// tables take the first values of a longer list and name the key's text in a count fault.
struct PartListRules {
    bool longerListsCut = false;
    bool faultNamesValue = false;
    // A 1/32 dB code of a signed 16-bit field may come as its unsigned print (2047.00000 for
    // the code of -1 dB, as older tuning files hold it) and reads as the same code.
    bool db32ReadsUnsigned = false;
    // A 1/32 dB code of an unsigned 16-bit field may be written negative and keeps its 16-bit
    // two's-complement pattern (-0.5 dB is the code 0xFFF0, as its unsigned print 2047.5 is).
    bool db32WordsTakeNegatives = false;
};

// Reads the fields of `part` from `section` into `blocks` (one record per block, each of the
// part's size): the shared reader behind every table of part rows. False, with `fault`, on a
// count fault; a value outside its field refused through `status` (2002).
bool ReadPartRecords(const DpdV9PartRow& part, TIniFile* ini, CQuorErrorStatus& status,
                     const char* section, uint16_t band, uint16_t compRoute, uint16_t blkNum,
                     bool lenient, const PartListRules& rules,
                     std::vector<std::vector<uint8_t>>* blocks, DpdV7IniFault* fault);

// Appends the keys of `part` written from `blocks` (a bandwidth's records, block after block).
// With `plainForms` a 1/32 dB code of a signed 16-bit field is printed from its unsigned
// value (the code of -1 dB as 2047.00000) and a supply level as its tenths of a volt, also
// past the level table (code 60 as "6.0V"), as the phone's own tools write them.
void AppendPartKeys(const DpdV9PartRow& part,
                    const std::vector<const std::vector<uint8_t>*>& blocks,
                    std::vector<std::pair<std::string, std::string>>* keys,
                    bool plainForms = false);

// The keys of one bandwidth's records, in the order written: "Calibration Idx" when
// `writeCalibrationIdx`, then the parts of `present` (1 to 13 but 10) from the records
// `firstBlock` onward of `lists`, `blkNum` blocks of them up to four.
std::vector<std::pair<std::string, std::string>> DpdV9SectionKeys(
    const DpdV9PartLists& lists, uint32_t present, size_t firstBlock, uint16_t blkNum,
    bool writeCalibrationIdx, uint16_t compRoute);

}  // namespace QUORCalibrationLibrary
