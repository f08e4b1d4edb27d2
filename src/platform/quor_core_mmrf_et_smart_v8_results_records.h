#pragma once
// What the phone answers to the eighth-generation ET smart characterisation's write-backs: per
// update row (the rows of platform/quor_core_mmrf_et_v8_smart_tuning_records.h and the staged
// ET lab tuning's ETM rows) the block and data place of the sub-group and the register words it
// now holds, and per GC sub-group the full GC table of a route, bandwidth and ET LUT.
// Little-endian and packed; row i of a result table answers row i of its update table.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_mmrf_et_v8_smart_tuning_records.h"

namespace QUORCalibrationLibrary {

inline constexpr int kEtV8EtmGears = 16;
inline constexpr int kEtV8EtmRegisters = 5;
inline constexpr int kEtV8GcBlocks = 3;  // the GC codes read as [block][sub-band]

#pragma pack(push, 1)
// The ETM register words of a sub-group: the five addresses and their values per gear.
struct EtV8EtmUpdateResult {
    std::uint16_t blockIdx;
    std::uint16_t dataIdx;
    std::uint16_t addr[kEtV8EtmRegisters];
    std::uint16_t value[kEtV8EtmGears][kEtV8EtmRegisters];
};

// The PA-bias register words of a sub-group per ET LUT: five addresses and five code words.
struct EtV8PaUpdateResult {
    std::uint16_t blockIdx;
    std::uint16_t dataIdx;
    std::uint16_t addr[kEtV8PaUpdateCandidates][kPaRegisters];
    std::uint16_t cw[kEtV8PaUpdateCandidates][kPaRegisters];
};

// The GC and de-trough code of each sub-band of a block.
struct EtV8GcSubbandCodes {
    std::int8_t gc[kEtCalSubBands];          // 1/16 dB
    std::uint16_t detrough[kEtCalSubBands];  // 1/32 dB
};

// The full GC table of a route, aggregated bandwidth and ET LUT. The 24 code bytes are read
// either as one block's GC and de-trough codes per sub-band or as the GC codes of three blocks.
struct EtV8GcUpdateResult {
    std::uint16_t compRoute;
    std::uint16_t band;
    std::uint32_t aggBwKhz;
    std::uint16_t lutIdx;
    std::uint16_t blkNum;
    union {
        EtV8GcSubbandCodes codes;
        std::int8_t gcByBlock[kEtV8GcBlocks][kEtCalSubBands];  // 1/16 dB
    };
};
#pragma pack(pop)

static_assert(sizeof(EtV8EtmUpdateResult) == 174 && offsetof(EtV8EtmUpdateResult, value) == 14,
              "a V8 ETM result row is 174 bytes, gear values at 14");
static_assert(sizeof(EtV8PaUpdateResult) == 64 && offsetof(EtV8PaUpdateResult, cw) == 34,
              "a V8 PA-bias result row is 64 bytes, code words at 34");
static_assert(sizeof(EtV8GcUpdateResult) == 36 && offsetof(EtV8GcUpdateResult, codes) == 12 &&
                  offsetof(EtV8GcSubbandCodes, detrough) == 8,
              "a V8 GC result entry is 36 bytes, codes at 12, de-troughs at 20");
static_assert(sizeof(EtmUpdateEntry) * kEtmUpdateEntries == 30000 &&
                  sizeof(EtV8EtmUpdateResult) * kEtmUpdateEntries == 52200,
              "the ETM tables are 30,000 and 52,200 bytes");
static_assert(sizeof(EtV8PaUpdateEntry) * kEtV8PaUpdateEntries == 10000 &&
                  sizeof(EtV8PaUpdateResult) * kEtV8PaUpdateEntries == 32000,
              "the PA-bias tables are 10,000 and 32,000 bytes");
static_assert(sizeof(EtV8GcUpdateEntry) * kEtV8GcUpdateEntries == 15000 &&
                  sizeof(EtV8GcUpdateResult) * kEtV8GcUpdateEntries == 9000,
              "the GC tables are 15,000 and 9,000 bytes");

}  // namespace QUORCalibrationLibrary
