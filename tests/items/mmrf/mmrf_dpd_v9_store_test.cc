// What the ninth-generation DPD item keeps between two transfers: the phone's answers filed per
// bandwidth, commands planned within the data area, and a command packed from the bandwidths
// it carries, so that a read with one part bitmap and a write with another send each
// bandwidth its own records.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpd_v9_store.h"

namespace QUORCalibrationLibrary {
namespace {

// Record sizes of parts 0 to 13.
constexpr uint32_t kSizes[14] = {12, 116,  126,  1904, 1540, 200, 110,
                                 4,  3844, 1156, 8,    200,  120, 1632};

uint8_t Byte(size_t bandwidth, unsigned part, size_t block, size_t j) {
    return static_cast<uint8_t>(bandwidth * 31 + part * 7 + block * 3 + j);
}

std::vector<DpdV9Bandwidth> FourBlockBandwidths(size_t count) {
    std::vector<DpdV9Bandwidth> bandwidths;
    for (size_t i = 0; i < count; ++i) {
        bandwidths.push_back({1, static_cast<uint16_t>(i), 4, 20000, 0});
    }
    return bandwidths;
}

// The phone's answer to a command: per part of the bitmap, the bandwidth infos or every
// block's record, part after part.
std::unique_ptr<MmrfDpdV9Payload> Answer(const std::vector<DpdV9Bandwidth>& bandwidths,
                                         const std::vector<size_t>& asked, uint32_t bitmap) {
    auto payload = std::make_unique<MmrfDpdV9Payload>();
    std::memset(payload.get(), 0, sizeof *payload);
    size_t at = 0;
    for (unsigned k = 0; k < 14; ++k) {
        if ((bitmap >> k & 1u) == 0) {
            continue;
        }
        payload->parts[k].offset = static_cast<uint32_t>(at);
        for (const size_t i : asked) {
            if (k == 0) {
                const DpdV9Bandwidth& b = bandwidths[i];
                const uint16_t info[4] = {b.band, b.compRoute, b.blkNum, 0};
                std::memcpy(payload->data + at, info, 8);
                std::memcpy(payload->data + at + 8, &b.bwBoundaryKhz, 4);
                at += 12;
                ++payload->parts[k].count;
                continue;
            }
            for (size_t block = 0; block < bandwidths[i].blkNum; ++block) {
                for (size_t j = 0; j < kSizes[k]; ++j) {
                    payload->data[at + j] = Byte(i, k, block, j);
                }
                at += kSizes[k];
                ++payload->parts[k].count;
            }
        }
    }
    return payload;
}

std::vector<std::vector<size_t>> Carried(const std::vector<DpdV9Command>& commands) {
    std::vector<std::vector<size_t>> carried;
    for (const DpdV9Command& command : commands) {
        carried.push_back(command.bandwidths);
    }
    return carried;
}

TEST(MmrfDpdV9Store, ReadWithOneBitmapAndWriteWithAnotherSendsEachBandwidthsRecords) {
    const std::vector<DpdV9Bandwidth> bandwidths = FourBlockBandwidths(3);
    const std::vector<bool> all(3, true);
    // Parts 0 and 5 to 9: 12 + 4 x 5,314 bytes a bandwidth, two to a command.
    const std::vector<DpdV9Command> reads = PlanDpdV9Commands(bandwidths, 0x3E1, all);
    ASSERT_EQ(Carried(reads), (std::vector<std::vector<size_t>>{{0, 1}, {2}}));
    EXPECT_FALSE(reads[0].last);
    EXPECT_TRUE(reads[1].last);
    std::vector<DpdV9Kept> kept(3);
    std::string fault;
    for (const DpdV9Command& command : reads) {
        const auto answer = Answer(bandwidths, command.bandwidths, 0x3E1);
        ASSERT_TRUE(KeepDpdV9Answer(bandwidths, command, 0x3E1, *answer, &kept, &fault)) << fault;
    }
    for (const DpdV9Kept& one : kept) {
        EXPECT_TRUE(one.hasData);
    }

    // Without part 9 the three fit one command: every bandwidth's own records go out.
    const std::vector<DpdV9Command> writes = PlanDpdV9Commands(bandwidths, 0x1E1, all);
    ASSERT_EQ(Carried(writes), (std::vector<std::vector<size_t>>{{0, 1, 2}}));
    auto sent = std::make_unique<MmrfDpdV9Payload>();
    ASSERT_TRUE(PackDpdV9Command(bandwidths, kept, writes[0], 0x1E1, sent.get(), &fault)) << fault;
    EXPECT_EQ(sent->parts[0].offset, 0u);
    EXPECT_EQ(sent->parts[0].count, 3u);
    EXPECT_EQ(sent->parts[9].count, 0u);
    EXPECT_EQ(sent->parts[5].offset, 36u);
    size_t mismatches = 0;
    for (unsigned k : {5u, 6u, 7u, 8u}) {
        EXPECT_EQ(sent->parts[k].count, 12u) << k;
        for (size_t i = 0; i < 3; ++i) {
            for (size_t block = 0; block < 4; ++block) {
                for (size_t j = 0; j < kSizes[k]; ++j) {
                    mismatches +=
                        sent->data[sent->parts[k].offset + (i * 4 + block) * kSizes[k] + j] !=
                        Byte(i, k, block, j);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0u);
    uint16_t route = 0;
    std::memcpy(&route, sent->data + 2 * 12 + 2, 2);
    EXPECT_EQ(route, 2u);

    // A write that needs a part the read did not bring fails instead of sending another
    // bandwidth's data or none.
    kept[1].parts[9].clear();
    EXPECT_FALSE(PackDpdV9Command(bandwidths, kept, reads[0], 0x3E1, sent.get(), &fault));
    EXPECT_NE(fault.find("DPD part 9 has no records for band 1 CID 1"), std::string::npos) << fault;
}

TEST(MmrfDpdV9Store, SkippedBandwidthsStillCountButEmptyCommandsAreNotMade) {
    const std::vector<DpdV9Bandwidth> bandwidths = FourBlockBandwidths(3);
    const std::vector<DpdV9Command> commands =
        PlanDpdV9Commands(bandwidths, 0x3E1, {false, false, true});
    ASSERT_EQ(Carried(commands), (std::vector<std::vector<size_t>>{{2}}));
    EXPECT_TRUE(commands[0].last);
    EXPECT_EQ(Carried(PlanDpdV9Commands(bandwidths, 0x3E1, {true, false, false})),
              (std::vector<std::vector<size_t>>{{0}}));
    EXPECT_TRUE(PlanDpdV9Commands(bandwidths, 0x3E1, {false, false, false}).empty());
}

TEST(MmrfDpdV9Store, AnswersOutsideTheAskAreRefusedAndNothingIsKept) {
    const std::vector<DpdV9Bandwidth> bandwidths = FourBlockBandwidths(2);
    const DpdV9Command command{{0, 1}, true};
    struct Case {
        const char* name;
        void (*spoil)(MmrfDpdV9Payload*);
        const char* text;
    };
    const Case cases[] = {
        {"a block short", [](MmrfDpdV9Payload* p) { p->parts[6].count = 7; }, "DPD part 6"},
        {"past the area", [](MmrfDpdV9Payload* p) { p->parts[8].offset = 61440 - 3844 * 4; },
         "DPD part 8"},
        {"another route", [](MmrfDpdV9Payload* p) { p->data[12 + 2] = 5; },
         "not the asked band 1 CID 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = Answer(bandwidths, command.bandwidths, 0x141);
        c.spoil(answer.get());
        std::vector<DpdV9Kept> kept(2);
        std::string fault;
        EXPECT_FALSE(KeepDpdV9Answer(bandwidths, command, 0x141, *answer, &kept, &fault));
        EXPECT_NE(fault.find(c.text), std::string::npos) << fault;
        EXPECT_FALSE(kept[0].hasData);
        EXPECT_TRUE(kept[0].parts[6].empty());
    }
}

MmrfDpdV8RouteInfo Route(uint16_t band, uint16_t cid, uint16_t count, std::vector<uint16_t> blocks,
                         std::vector<uint32_t> valid) {
    MmrfDpdV8RouteInfo route{};
    route.band = band;
    route.compRoute = cid;
    route.bwCount = count;
    for (size_t i = 0; i < 5; ++i) {
        route.blkNum[i] = i < blocks.size() ? blocks[i] : 1;
        route.bwBoundaryKhz[i] = static_cast<uint32_t>(20000 + 40000 * i);
        route.valid[i] = i < valid.size() ? valid[i] : 1;
    }
    return route;
}

TEST(MmrfDpdV9Store, BandwidthSelectionOfACalibrationAndOfTheTransfers) {
    const std::vector<MmrfDpdV8RouteInfo> routes = {
        Route(1, 0, 3, {1, 2, 4}, {1, 0, 1}),
        Route(7, 2, 7, {}, {}),  // a count past the record's five bandwidths
        Route(3, 1, 2, {2, 5}, {1, 1}),
    };
    const std::vector<uint16_t> user = {3, 1};
    const DpdV9Selection calibration = SelectDpdV9Bandwidths(
        routes, &user, [](uint16_t cid, uint32_t index) { return !(cid == 0 && index == 1); });
    ASSERT_EQ(calibration.bandwidths.size(), 2u);
    EXPECT_EQ(calibration.bandwidths[0].band, 1);
    EXPECT_EQ(calibration.bandwidths[0].bwBoundaryKhz, 20000u);
    EXPECT_EQ(calibration.bandwidths[1].band, 3);
    EXPECT_EQ(calibration.bandwidths[1].blkNum, 2);
    EXPECT_EQ(calibration.log,
              (std::vector<std::string>{
                  "CMmrfDpdV9Class:: Add BWInfo, band = 1, CID = 0, blk_num = 1, "
                  "bw_boundary_khz = 20000, bwIdxInCid = 0",
                  "DPD switch on = 0, Band: 1, BwIdx: 1, Cid: 0", "Is not user selection band: 7",
                  "CMmrfDpdV9Class:: Add BWInfo, band = 3, CID = 1, blk_num = 2, "
                  "bw_boundary_khz = 20000, bwIdxInCid = 0"}));
    EXPECT_EQ(calibration.refusal,
              "DPD route info band 3 CID 1 has 5 blocks in one bandwidth, at most 4");

    // The transfers take every valid bandwidth and leave out the one of five blocks.
    const DpdV9Selection all =
        SelectDpdV9Bandwidths(routes, nullptr, [](uint16_t, uint32_t) { return false; });
    EXPECT_TRUE(all.refusal.empty());
    ASSERT_EQ(all.bandwidths.size(), 2u + 5u + 1u);
    EXPECT_EQ(all.bandwidths[1].bwBoundaryKhz, 100000u);
    EXPECT_EQ(all.bandwidths[1].bwIdxInCid, 1u);  // counted among the valid ones only
    EXPECT_EQ(all.bandwidths[6].bwIdxInCid, 4u);
    EXPECT_EQ(all.log.back(),
              "DPD route info band 3 CID 1 has 5 blocks in one bandwidth, at most 4");
}

TEST(MmrfDpdV9Store, CalDataInfoTableKeepsTenEntriesOfFourteenParts) {
    std::vector<MmrfDpdV8CalDataInfo> records(12);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i] = {static_cast<uint32_t>(i), 0xFFFF0000u | static_cast<uint32_t>(0x40 + i), 0};
    }
    records[3].partBitmap = 0xFFFF;
    const std::vector<MmrfDpdV8CalDataInfo> table = DpdV9CalDataInfoTable(records);
    ASSERT_EQ(table.size(), 10u);
    EXPECT_EQ(table[3].partBitmap, 0x3FFFu);
    EXPECT_EQ(table[9].partBitmap, 0x49u);
    EXPECT_EQ(table[9].type, 9u);
    EXPECT_EQ(DpdV9CalDataInfoTable({records[0]})[5].partBitmap, 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
