// The candidate run of a stage over a band written out here: which segments take part, the
// lists sent for the candidate, and their places in the candidate block.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "lab/et_smart/et_smart_v8_candidate_block.h"
#include "lab/et_smart/et_smart_v8_candidate_registers.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {
namespace {

// A segment of `blocks` blocks with `etm`/`pa` candidates and one record per block of every
// type, each record's first byte telling its segment (`tag`) and block.
BWInfo Segment(uint16_t feBw, uint16_t blocks, uint32_t boundary, uint16_t etm, uint16_t pa,
               uint8_t tag) {
    static constexpr size_t kBytes[6] = {12, 80, 1280, 11, 128, 2088};
    BWInfo bw;
    bw.feBw = feBw;
    bw.blkNum = blocks;
    bw.aggBwKhz = boundary;
    bw.etmCandidates = etm;
    bw.paCandidates = pa;
    bw.data[0].push_back(std::vector<uint8_t>(kBytes[0], tag));
    for (size_t k = 1; k < 6; ++k) {
        for (uint16_t b = 0; b < blocks; ++b) {
            std::vector<uint8_t> record(kBytes[k], 0);
            record[0] = static_cast<uint8_t>(tag + b);
            bw.data[k].push_back(record);
        }
    }
    return bw;
}

// Band 1: route 0 of three segments (ETM candidates 5, 1, 2; PA 3, 0, 1), route 3 of one (ETM
// 0, PA 2).
EtBandEntry Band() {
    EtBandEntry band;
    band.band = 1;
    EtRouteEntry r0;
    r0.compRoute = 0;
    r0.bws = {Segment(0, 1, 5000, 5, 3, 0x10), Segment(1, 2, 20000, 1, 0, 0x20),
              Segment(2, 1, 40000, 2, 1, 0x30)};
    r0.gcInitial = {1.0, 0.5, -0.03125};
    r0.gcDelta = {0.5, 0.25, 0.0};
    EtRouteEntry r3;
    r3.compRoute = 3;
    r3.bws = {Segment(1, 1, 20000, 0, 2, 0x40)};
    r3.gcInitial = {1.5, 1.5, 1.5};
    r3.gcDelta = {0.125, 0.125, 0.125};
    band.routes = {r0, r3};
    return band;
}

CandidateSettings Settings() {
    CandidateSettings s;
    for (uint16_t k = 0; k < 3; ++k) {
        for (uint16_t j = 0; j < 5; ++j) {
            s.stageRb[k].rbIdxStep[j] = static_cast<uint16_t>(10 * (k + 1) + j);
            s.stageRb[k].rbIdxTrial[j] = static_cast<uint16_t>(100 * (k + 1) + j);
        }
    }
    s.finalDelay.rbIdxStep[0] = 9;
    s.finalDelay.rbIdxTrial[4] = 99;
    s.initialDelay.fastSearchFlag = 1;
    s.initialDelay.fastSearchOffsetLowerBound = -7;
    s.vpaMeanTargetDelta = {2, 1, 0};
    return s;
}

template <typename T>
T At(const MmrfEtV8CandidateBlock& block, uint32_t offset) {
    T value{};
    std::memcpy(&value, block.data + offset, sizeof value);
    return value;
}

TEST(EtSmartV8CandidateBlock, TheEtmStageSendsTheSegmentsWithMoreCandidatesThanTheIndex) {
    const EtBandEntry band = Band();
    const CandidateRun run = PlanCandidateRun(0, 1, band, 1, Settings());
    EXPECT_EQ(run.bitmap, 0x25u);
    // Route 0's 5 MHz (5 candidates) and 40 MHz (2) segments; 20 MHz (1) and route 3 (0) not.
    ASSERT_EQ(run.bwEntries.size(), 2u);
    EXPECT_EQ(run.bwCount, 2u);
    EXPECT_EQ(run.bwEntries[0].bwBoundaryKhz, 5000u);
    EXPECT_EQ(run.bwEntries[1].bwBoundaryKhz, 40000u);
    EXPECT_EQ(run.bwEntries[1].band, 1);
    EXPECT_EQ(run.bwEntries[1].blkNum, 1);
    EXPECT_EQ(run.etmCandidates, (std::vector<uint16_t>{1, 1}));
    EXPECT_TRUE(run.paCandidates.empty());
    ASSERT_EQ(run.tuningBw.size(), 2u);
    EXPECT_EQ(run.tuningBw[1].routeIndex, 0u);
    EXPECT_EQ(run.tuningBw[1].segmentIndex, 2u);
    EXPECT_EQ(run.etData[0].size(), 2u);
    EXPECT_EQ(run.etData[2].size(), 2u);
    EXPECT_EQ(run.etData[2][1][0], 0x30);
    ASSERT_EQ(run.rbSettings.size(), 1u);
    EXPECT_EQ(run.rbSettings[0].rbIdxStep[0], 10);  // the ETM stage's

    auto block = std::make_unique<MmrfEtV8CandidateBlock>();
    std::string fault;
    ASSERT_TRUE(PackCandidateBlock(run, block.get(), &fault)) << fault;
    EXPECT_EQ(block->lists[0].offset, 0u);
    EXPECT_EQ(block->lists[0].count, 2u);
    EXPECT_EQ(At<uint32_t>(*block, 12 + 8), 40000u);
    EXPECT_EQ(block->lists[2].offset, 24u);
    EXPECT_EQ(block->lists[2].count, 2u);
    EXPECT_EQ(At<uint16_t>(*block, 26), 1);
    EXPECT_EQ(block->lists[5].offset, 28u);
    EXPECT_EQ(block->lists[5].count, 1u);
    EXPECT_EQ(At<uint16_t>(*block, 28 + 10), 100);  // trial of segment 0
    for (size_t k : {1, 3, 4, 6}) {
        EXPECT_EQ(block->lists[k].offset, 0u) << k;
        EXPECT_EQ(block->lists[k].count, 0u) << k;
    }
}

TEST(EtSmartV8CandidateBlock, EachStageSendsItsOwnLists) {
    const EtBandEntry band = Band();
    const struct {
        uint32_t stage;
        uint16_t candidate;
        uint32_t bitmap;
        size_t segments;
        uint32_t bwCount;
    } cases[] = {
        {1, 1, 0x23, 2, 2},                      // PA candidates 3 and 2 exceed 1; 0 and 1 do not
        {1, 2, 0x23, 1, 1}, {2, 3, 0x29, 4, 4},  // every segment, whatever its counts
        {3, 0, 0x10, 4, 0}, {4, 0, 0x20, 4, 0},
        {0, 5, 0x25, 0, 0},  // no segment has more than five
    };
    for (const auto& c : cases) {
        const CandidateRun run = PlanCandidateRun(c.stage, 1, band, c.candidate, Settings());
        EXPECT_EQ(run.bitmap, c.bitmap) << c.stage;
        EXPECT_EQ(run.tuningBw.size(), c.segments) << c.stage;
        EXPECT_EQ(run.bwCount, c.bwCount) << c.stage;
        auto block = std::make_unique<MmrfEtV8CandidateBlock>();
        std::string fault;
        ASSERT_TRUE(PackCandidateBlock(run, block.get(), &fault));
        for (uint32_t k = 0; k < kMmrfEtV8CandidateLists; ++k) {
            if ((c.bitmap & (1u << k)) == 0) {
                EXPECT_EQ(block->lists[k].count, 0u) << c.stage << " list " << k;
            }
        }
    }
    // The PA-bias stage's candidate list and RB settings.
    const CandidateRun pa = PlanCandidateRun(1, 1, band, 1, Settings());
    EXPECT_EQ(pa.paCandidates, (std::vector<uint16_t>{1, 1}));
    EXPECT_EQ(pa.tuningBw.at(1).routeIndex, 1u);
    EXPECT_EQ(pa.rbSettings.at(0).rbIdxStep[0], 20);
    // The final group delay sends its own RB settings alone.
    const CandidateRun final = PlanCandidateRun(4, 1, band, 0, Settings());
    ASSERT_EQ(final.rbSettings.size(), 1u);
    EXPECT_EQ(final.rbSettings[0].rbIdxStep[0], 9);
    EXPECT_EQ(final.rbSettings[0].rbIdxTrial[4], 99);
    EXPECT_TRUE(final.initialDelay.empty());
}

TEST(EtSmartV8CandidateBlock, TheGcStageSendsTheCandidatesCodesAndTheSegmentsDetrough) {
    EtBandEntry band = Band();
    // De-trough of route 0's 20 MHz segment, block 1, subband 7, LUT 2: 0xFFF0 (-0.5 dB).
    const uint16_t detrough = 0xFFF0;
    std::memcpy(band.routes[0].bws[1].data[2][1].data() + 1220 + 2 * (7 * 3 + 2), &detrough, 2);
    // Block 0, subband 0, LUT 1: 0x0010 (0.5 dB); the first record is copied too.
    const uint16_t first = 0x0010;
    std::memcpy(band.routes[0].bws[1].data[2][0].data() + 1220 + 2 * 1, &first, 2);
    const CandidateRun run = PlanCandidateRun(2, 1, band, 3, Settings());
    ASSERT_EQ(run.gcCodes.size(), 4u);
    // Route 0: 1.0 + 0.5 x 3 = 2.5 dB -> 40; 0.5 + 0.25 x 3 = 1.25 -> 20; -0.03125 -> -0.5
    // rounds away from zero to -1. Route 3: 1.5 + 0.375 = 1.875 -> 30.
    const int8_t route0[3] = {40, 20, -1};
    for (size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(run.tuningBw[0].gcCode[j], route0[j]) << j;
        for (size_t sb = 0; sb < 8; ++sb) {
            EXPECT_EQ(run.gcCodes[2][sb * 3 + j], route0[j]) << sb << " " << j;
        }
        EXPECT_EQ(run.gcCodes[3][5 * 3 + j], 30);
    }
    EXPECT_EQ(run.tuningBw[1].detrough[1][7][2], 0xFFF0);
    EXPECT_EQ(run.tuningBw[1].detrough[0][7][2], 0);
    EXPECT_EQ(run.tuningBw[1].detrough[0][0][1], 0x0010);
    EXPECT_EQ(run.tuningBw[1].detrough[2][7][2], 0);  // a two-block segment

    auto block = std::make_unique<MmrfEtV8CandidateBlock>();
    std::string fault;
    ASSERT_TRUE(PackCandidateBlock(run, block.get(), &fault));
    EXPECT_EQ(block->lists[3].offset, 4 * 12u);
    EXPECT_EQ(block->lists[3].count, 4u);
    EXPECT_EQ(At<int8_t>(*block, 48 + 2), -1);
    EXPECT_EQ(block->lists[5].offset, 48 + 4 * 24u);
}

// A segment of five blocks: the record keeps the de-trough of its first four only.
TEST(EtSmartV8CandidateBlock, TheGcStageKeepsTheDetroughOfFourBlocksAtMost) {
    EtBandEntry band;
    band.band = 1;
    EtRouteEntry route;
    route.compRoute = 2;
    route.bws = {Segment(0, 5, 5000, 1, 1, 0x50)};
    route.gcInitial = {1.0, 1.0, 1.0};
    route.gcDelta = {0.0, 0.0, 0.0};
    band.routes = {route};
    for (uint16_t b = 0; b < 5; ++b) {
        const uint16_t code = static_cast<uint16_t>(0x100 + b);
        std::memcpy(band.routes[0].bws[0].data[2][b].data() + 1220, &code, 2);
    }
    const CandidateRun run = PlanCandidateRun(2, 1, band, 0, Settings());
    ASSERT_EQ(run.tuningBw.size(), 1u);
    for (size_t b = 0; b < 4; ++b) {
        EXPECT_EQ(run.tuningBw[0].detrough[b][0][0], 0x100 + b) << b;
    }
}

TEST(EtSmartV8CandidateBlock, TheInitialDelayRaisesTheVpaTargetsOfTheSentCopiesOnly) {
    EtBandEntry band = Band();
    for (auto& record : band.routes[0].bws[1].data[1]) {
        record[72] = 12;
        record[73] = 5;
        record[74] = 20;
    }
    const CandidateRun run = PlanCandidateRun(3, 1, band, 0, Settings());
    // Type-1 records: route 0's segments of 1, 2 and 1 blocks, then route 3's.
    ASSERT_EQ(run.etData[1].size(), 5u);
    for (size_t e : {1, 2}) {
        EXPECT_EQ(run.etData[1][e][72], 14);
        EXPECT_EQ(run.etData[1][e][73], 6);
        EXPECT_EQ(run.etData[1][e][74], 20);
    }
    EXPECT_EQ(run.etData[1][4][72], 2);
    EXPECT_EQ(band.routes[0].bws[1].data[1][0][72], 12);
    ASSERT_EQ(run.initialDelay.size(), 1u);
    EXPECT_TRUE(run.rbSettings.empty());
    auto block = std::make_unique<MmrfEtV8CandidateBlock>();
    std::string fault;
    ASSERT_TRUE(PackCandidateBlock(run, block.get(), &fault));
    EXPECT_EQ(block->lists[4].offset, 0u);
    EXPECT_EQ(block->lists[4].count, 1u);
    EXPECT_EQ(At<int16_t>(*block, 2), -7);
}

TEST(EtSmartV8CandidateBlock, ListsBeyondTheDataAreaAreRefusedNotCut) {
    EtBandEntry band;
    band.band = 1;
    EtRouteEntry route;
    route.bws.assign(1710, Segment(0, 0, 5000, 1, 1, 0));  // 1,710 x (12 + 24) > 61,440
    band.routes = {route};
    const CandidateRun run = PlanCandidateRun(2, 1, band, 0, Settings());
    auto block = std::make_unique<MmrfEtV8CandidateBlock>();
    std::memset(block.get(), 0x5A, sizeof *block);
    std::string fault;
    EXPECT_FALSE(PackCandidateBlock(run, block.get(), &fault));
    EXPECT_NE(fault.find("exceed 61440"), std::string::npos) << fault;
    EXPECT_EQ(block->lists[0].count, 0u);
    EXPECT_EQ(block->data[0], 0);
    // The same segments in the ETM stage fit: 1,710 x (12 + 2) + 20 bytes.
    const CandidateRun etm = PlanCandidateRun(0, 1, band, 0, Settings());
    EXPECT_TRUE(PackCandidateBlock(etm, block.get(), &fault));
}

TEST(EtSmartV8CandidateBlock, TheTuningListHoldsTheSegmentsWithTestCases) {
    EtBandEntry band = Band();
    band.routes[0].bws[1].testCases.push_back({});
    band.routes[1].bws[0].testCases.push_back({});
    const CandidateRun run = PlanTuningBwList(band);
    ASSERT_EQ(run.tuningBw.size(), 2u);
    EXPECT_EQ(run.tuningBw[0].segmentIndex, 1u);
    EXPECT_EQ(run.tuningBw[1].routeIndex, 1u);
    EXPECT_EQ(run.etData[1].size(), 3u);  // 2 + 1 blocks
    EXPECT_TRUE(run.bwEntries.empty());
    EXPECT_EQ(run.bitmap, 0u);
}

// The register columns of a result: the first of the answered headers whose block and gear
// (ETM) or block and data index (PA, LUT in bits 8 to 15) are the group's; headers past the
// answered count are not looked at.
TEST(EtSmartV8CandidateBlock, TheRegisterColumnsComeFromTheFirstMatchingAnsweredHeader) {
    auto results = std::make_unique<CandidateResultCnfBody>();
    std::memset(results.get(), 0, sizeof *results);
    EtmCandidateResultCnfBody& etm = results->etm;
    for (int h = 0; h < 2; ++h) {  // two headers of block 1, gear 2
        etm.sets[h].blockIdx = 1;
        etm.sets[h].gearIdx = 2;
        etm.sets[h].startIdx = static_cast<uint16_t>(4 * h);
        etm.sets[h].endIdx = static_cast<uint16_t>(4 * h + 3);
        for (int k = 0; k < 5; ++k) {
            etm.sets[h].addr[k] = static_cast<uint16_t>(0x10 * (h + 1) + k);
        }
    }
    for (int row = 0; row < 8; ++row) {
        for (int k = 0; k < 5; ++k) {
            etm.candidates[row].cw[k] = static_cast<uint16_t>(0x100 * row + k);
        }
    }
    EXPECT_EQ(EtmCandidateRegisters(*results, 2, (1u << 24) | 2, 1),
              "0x10,0x11,0x12,0x13,0x14,0x100,0x101,0x102,0x103,0x104,");

    std::memset(results.get(), 0, sizeof *results);
    EtPaCandidateResultCnfBody& pa = results->etPa;
    const uint16_t data[2] = {1, 3};  // the second header lies past an answered count of 1
    for (int h = 0; h < 2; ++h) {
        pa.sets[h].blockIdx = 2;
        pa.sets[h].dataIdx = data[h];
        pa.sets[h].startIdx = 0;
        pa.sets[h].endIdx = 3;
        for (int k = 0; k < 5; ++k) {
            pa.sets[h].addr[1][k] = static_cast<uint16_t>(0x40 + k);
        }
    }
    for (int k = 0; k < 5; ++k) {
        pa.candidates[2].cw[1][k] = static_cast<uint16_t>(0x200 + k);
    }
    const uint32_t group = (2u << 24) | (1u << 16) | (1u << 8);  // block 2, data 1, LUT 1
    EXPECT_EQ(PaCandidateRegisters(*results, 1, group, 2),
              "0x40,0x41,0x42,0x43,0x44,0x200,0x201,0x202,0x203,0x204,");
    EXPECT_EQ(PaCandidateRegisters(*results, 1, (2u << 24) | (3u << 16) | (1u << 8), 2),
              kNoCandidateRegisters);
}

}  // namespace
}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
