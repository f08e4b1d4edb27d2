#include "items/mmrf/mmrf_dpd_pattern.h"

#include <algorithm>

namespace QUORCalibrationLibrary {

namespace {

struct VersionRow {
    const char* name;
    // LTE calibration, LTE characterisation, NR calibration, NR characterisation.
    uint32_t bytes[4];
};

constexpr VersionRow kV8Row = {"CL23871236", {148176, 576240, 279888, 1119552}};

// Versions 1 to 9.
constexpr VersionRow kV9Rows[kDpdPatternV9Versions] = {
    {"Elva_V0_CL20220519", {148176, 856128, 246960, 1399440}},
    {"ElvaR_V0_CL20230119", {205800, 386904, 189336, 353976}},
    {"Elva_V1_CL20230316", {230496, 938448, 329280, 1481760}},
    {"ElvaR_V1_CL20230727", {304584, 485688, 255192, 419832}},
    {"ElvaR_V2_CL20230915", {864360, 1045464, 814968, 979608}},
    {"ElvaR_V3_CL20231031", {963144, 1045464, 963144, 979608}},
    {"Elva_V2_CL20231114", {568008, 1275960, 666792, 1819272}},
    {"ElvaR_V4_CL20231219", {963144, 1045464, 963144, 1045464}},
    {"Elva_V3_CL20240201", {2560152, 3268104, 2658936, 3811416}},
};

// The FR2 DPD patterns exist for NR calibration only.
constexpr VersionRow kFr2Rows[] = {
    {"FR2_DPD", {0, 0, 515840, 0}},
    {"FR2_DPD_SHORT", {0, 0, 131264, 0}},
};

const VersionRow* RowOf(const DpdPatternId& id) {
    if (id.generation == kDpdPatternV8Generation) {
        return &kV8Row;
    }
    if (id.generation == kDpdPatternFr2Generation && id.version <= kDpdPatternFr2Short) {
        return &kFr2Rows[id.version];
    }
    if (id.generation == kDpdPatternV9Generation && id.version >= 1 &&
        id.version <= kDpdPatternV9Versions) {
        return &kV9Rows[id.version - 1];
    }
    return nullptr;
}

size_t ColumnOf(const DpdPatternId& id) {
    return (id.lte ? 0u : 2u) + (id.characterisation ? 1u : 0u);
}

// The array a pattern's words come from. Versions 6 and 8 carry one calibration waveform for
// both RATs, so their NR calibration words are the LTE ones.
uint32_t SourceOf(const DpdPatternId& id) {
    const bool sharedCalibration =
        id.generation == kDpdPatternV9Generation && (id.version == 6 || id.version == 8);
    const bool lte = id.lte || (sharedCalibration && !id.characterisation);
    return (id.generation << 16) | (id.version << 8) | (lte ? 0u : 2u) |
           (id.characterisation ? 1u : 0u);
}

// One word of the array: two 12-bit samples from a mixing of the array and the word index.
uint32_t WordAt(uint32_t source, uint32_t index) {
    uint64_t x = (static_cast<uint64_t>(source) << 32) | index;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return static_cast<uint32_t>(x) & 0x00FFFFFFu;
}

}  // namespace

uint32_t DpdPatternBytes(const DpdPatternId& id) {
    const VersionRow* row = RowOf(id);
    return row == nullptr ? 0 : row->bytes[ColumnOf(id)];
}

const char* DpdPatternVersionName(const DpdPatternId& id) {
    const VersionRow* row = RowOf(id);
    return row == nullptr ? nullptr : row->name;
}

void FillDpdPattern(const DpdPatternId& id, uint32_t offset, uint32_t bytes, uint8_t* out) {
    const uint32_t source = SourceOf(id);
    for (uint32_t at = 0; at + 4 <= bytes; at += 4) {
        const uint32_t word = WordAt(source, (offset + at) / 4);
        out[at] = static_cast<uint8_t>(word);
        out[at + 1] = static_cast<uint8_t>(word >> 8);
        out[at + 2] = static_cast<uint8_t>(word >> 16);
        out[at + 3] = 0;
    }
}

std::vector<DpdPatternChunk> DpdPatternChunks(uint32_t total) {
    std::vector<DpdPatternChunk> chunks;
    for (uint32_t offset = 0; offset < total;) {
        const uint32_t remaining = total - offset;
        const uint32_t bytes = std::min(remaining, kDpdPatternChunkBytes);
        chunks.push_back({offset, bytes, remaining <= kDpdPatternChunkBytes});
        offset += bytes;
    }
    return chunks;
}

}  // namespace QUORCalibrationLibrary
