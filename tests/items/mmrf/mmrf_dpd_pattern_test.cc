// The waveform patterns the library carries: their lengths against the totals the pattern
// tables state, the sample word format, and the chunk walk with its last flag.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "items/mmrf/mmrf_dpd_pattern.h"

namespace QUORCalibrationLibrary {
namespace {

std::vector<DpdPatternId> EveryPattern() {
    std::vector<DpdPatternId> ids;
    for (uint32_t version = 0; version <= kDpdPatternV9Versions; ++version) {
        for (int column = 0; column < 4; ++column) {
            DpdPatternId id;
            id.generation = version == 0 ? kDpdPatternV8Generation : kDpdPatternV9Generation;
            id.version = version;
            id.lte = column < 2;
            id.characterisation = column % 2 == 1;
            ids.push_back(id);
        }
    }
    return ids;
}

TEST(DpdPatternTest, ThePatternsAddUpToTheStatedTotalAndLongestWalk) {
    uint64_t total = 0;
    size_t mostChunks = 0;
    for (const DpdPatternId& id : EveryPattern()) {
        const uint32_t bytes = DpdPatternBytes(id);
        EXPECT_EQ(bytes % 4, 0u);
        EXPECT_NE(DpdPatternVersionName(id), nullptr);
        total += bytes;
        mostChunks = std::max(mostChunks, DpdPatternChunks(bytes).size());
    }
    EXPECT_EQ(total, 38657472u);
    EXPECT_EQ(mostChunks, 63u);
    DpdPatternId v8;
    EXPECT_STREQ(DpdPatternVersionName(v8), "CL23871236");
    EXPECT_EQ(DpdPatternBytes(v8), 148176u);
    v8.lte = false;
    v8.characterisation = true;
    EXPECT_EQ(DpdPatternBytes(v8), 1119552u);
    DpdPatternId v9;
    v9.generation = kDpdPatternV9Generation;
    v9.version = 9;
    v9.lte = false;
    EXPECT_STREQ(DpdPatternVersionName(v9), "Elva_V3_CL20240201");
    EXPECT_EQ(DpdPatternBytes(v9), 2658936u);
    for (uint32_t version : {0u, 10u}) {
        v9.version = version;
        EXPECT_EQ(DpdPatternBytes(v9), 0u);
        EXPECT_EQ(DpdPatternVersionName(v9), nullptr);
    }
}

TEST(DpdPatternTest, EveryVersionHasItsNameAndItsFourLengths) {
    struct Row {
        uint32_t version;
        const char* name;
        uint32_t lteCal, lteChar, nrCal, nrChar;
    };
    // Version 0 stands for the single V8 pattern.
    const Row rows[] = {
        {0, "CL23871236", 148176, 576240, 279888, 1119552},
        {1, "Elva_V0_CL20220519", 148176, 856128, 246960, 1399440},
        {2, "ElvaR_V0_CL20230119", 205800, 386904, 189336, 353976},
        {3, "Elva_V1_CL20230316", 230496, 938448, 329280, 1481760},
        {4, "ElvaR_V1_CL20230727", 304584, 485688, 255192, 419832},
        {5, "ElvaR_V2_CL20230915", 864360, 1045464, 814968, 979608},
        {6, "ElvaR_V3_CL20231031", 963144, 1045464, 963144, 979608},
        {7, "Elva_V2_CL20231114", 568008, 1275960, 666792, 1819272},
        {8, "ElvaR_V4_CL20231219", 963144, 1045464, 963144, 1045464},
        {9, "Elva_V3_CL20240201", 2560152, 3268104, 2658936, 3811416},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.version);
        const uint32_t lengths[4] = {r.lteCal, r.lteChar, r.nrCal, r.nrChar};
        for (int column = 0; column < 4; ++column) {
            DpdPatternId id;
            id.generation = r.version == 0 ? kDpdPatternV8Generation : kDpdPatternV9Generation;
            id.version = r.version;
            id.lte = column < 2;
            id.characterisation = column % 2 == 1;
            EXPECT_STREQ(DpdPatternVersionName(id), r.name);
            EXPECT_EQ(DpdPatternBytes(id), lengths[column]) << column;
        }
    }
    // Versions 6 and 8 send one calibration waveform for both RATs; version 5 has two.
    for (const uint32_t version : {5u, 6u, 8u}) {
        SCOPED_TRACE(version);
        DpdPatternId lte;
        lte.generation = kDpdPatternV9Generation;
        lte.version = version;
        DpdPatternId nr = lte;
        nr.lte = false;
        std::vector<uint8_t> a(4096), b(4096);
        FillDpdPattern(lte, 61440, 4096, a.data());
        FillDpdPattern(nr, 61440, 4096, b.data());
        EXPECT_EQ(a == b, version != 5u);
    }
}

TEST(DpdPatternTest, WordsHoldTwoTwelveBitSamplesAndAChunkIsThePatternsOwnSlice) {
    DpdPatternId id;
    const uint32_t bytes = DpdPatternBytes(id);
    std::vector<uint8_t> whole(bytes);
    FillDpdPattern(id, 0, bytes, whole.data());
    size_t nonZero = 0;
    for (size_t at = 0; at < whole.size(); at += 4) {
        EXPECT_EQ(whole[at + 3], 0u) << at;
        nonZero += whole[at] != 0 || whole[at + 1] != 0 || whole[at + 2] != 0;
    }
    EXPECT_GT(nonZero, whole.size() / 8);  // samples, not a blank
    // A later chunk filled on its own is the same slice.
    std::vector<uint8_t> chunk(25296);
    FillDpdPattern(id, 122880, 25296, chunk.data());
    EXPECT_EQ(std::memcmp(chunk.data(), whole.data() + 122880, chunk.size()), 0);
    // Another RAT's waveform differs.
    DpdPatternId nr = id;
    nr.lte = false;
    std::vector<uint8_t> other(64);
    FillDpdPattern(nr, 0, 64, other.data());
    EXPECT_NE(std::memcmp(other.data(), whole.data(), 64), 0);
}

TEST(DpdPatternTest, TheChunkThatEmptiesThePatternIsLastEvenWhenFull) {
    struct Case {
        uint32_t total;
        std::vector<std::vector<uint32_t>> chunks;  // {offset, bytes, last}
    };
    const Case cases[] = {
        {148176, {{0, 61440, 0}, {61440, 61440, 0}, {122880, 25296, 1}}},
        {122880, {{0, 61440, 0}, {61440, 61440, 1}}},
        {4, {{0, 4, 1}}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        std::vector<std::vector<uint32_t>> chunks;
        for (const DpdPatternChunk& chunk : DpdPatternChunks(c.total)) {
            chunks.push_back({chunk.offset, chunk.bytes, chunk.last ? 1u : 0u});
        }
        EXPECT_EQ(chunks, c.chunks);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
