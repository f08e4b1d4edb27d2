// The DPD smart characterisation's rules without a phone: the segments a route record gives,
// the test case attachment and its bound, the command records and the VPA texts; and the row
// table's defaults.

#include "lab/dpd_smart/dpd_smart_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "lab/dpd_smart/dpd_smart_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace dpd_smart;

MmrfDpdV8RouteInfo Route(uint16_t band, uint16_t cid, std::initializer_list<uint32_t> khz,
                         uint16_t claimed = 0) {
    MmrfDpdV8RouteInfo r{};
    r.band = band;
    r.compRoute = cid;
    size_t j = 0;
    for (uint32_t k : khz) {
        r.bwBoundaryKhz[j] = k;
        r.blkNum[j] = static_cast<uint16_t>(j + 1);
        r.valid[j] = 1;
        ++j;
    }
    r.bwCount = claimed != 0 ? claimed : static_cast<uint16_t>(j);
    return r;
}

TEST(DpdSmartRules, SegmentsStopAtTheFifthAndKeepThePreviousEdge) {
    MmrfDpdV8RouteInfo r = Route(1, 3, {10000, 20000, 40000, 60000, 100000}, 7);
    r.valid[1] = 0;
    const std::vector<DpdTestBw> bws = SegmentsOf(r, 4, [](size_t) { return true; });
    ASSERT_EQ(bws.size(), 4u);
    EXPECT_EQ(bws[0].prevAggBwKhz, 0u);
    // The segment without DPD is left out, but its edge bounds the next one.
    EXPECT_EQ(bws[1].segment, 2);
    EXPECT_EQ(bws[1].prevAggBwKhz, 20000u);
    EXPECT_EQ(bws[3].aggBwKhz, 100000u);
    EXPECT_EQ(bws[3].maxCandidates, 4);
}

TEST(DpdSmartRules, ACaseAttachesToTheSegmentOfItsBandwidth) {
    std::optional<DpdTestBand> band =
        BandOfCid({Route(3, 5, {}), Route(1, 3, {10000, 20000})}, 3, 1);
    ASSERT_TRUE(band.has_value());
    EXPECT_EQ(band->band, 1);
    std::optional<Attachment> full;
    EXPECT_EQ(Attach(&*band, 0, 20.0, 2, &full).at(0).bw, 1u);
    EXPECT_EQ(Attach(&*band, 1, 10.0, 2, &full).at(0).bw, 0u);
    EXPECT_TRUE(Attach(&*band, 2, 25.0, 2, &full).empty());
    EXPECT_FALSE(full.has_value());
    EXPECT_FALSE(BandOfCid({Route(1, 3, {20000})}, 4, 1).has_value());
}

TEST(DpdSmartRules, ASegmentTakesAt256Cases) {
    DpdTestBand band = *BandOfCid({Route(1, 3, {20000})}, 3, 1);
    std::optional<Attachment> full;
    for (uint16_t i = 0; i < kMostSlots; ++i) {
        ASSERT_EQ(Attach(&band, i, 10.0, 1, &full).size(), 1u);
    }
    EXPECT_TRUE(Attach(&band, 256, 10.0, 1, &full).empty());
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(band.routes[0].bws[0].slots.size(), kMostSlots);
}

TEST(DpdSmartRules, CommandRecordsAndTheV9rForm) {
    DpdScCmdInfos infos;
    PickScCmdInfos({{4, 0x1F, 1}, {5, 0x3, 2}, {4, 0x1E1, 3}, {6, 0xFF, 4}}, &infos);
    EXPECT_EQ(infos.set.partBitmap, 0x1E1u);  // the later type-4 record
    EXPECT_EQ(infos.set.info, 3u);
    EXPECT_EQ(infos.get.partBitmap, 0x3u);
    EXPECT_TRUE(IsV9r(infos.set));
    DpdScCmdInfos none;
    PickScCmdInfos({{0, 0x1E0, 0}}, &none);
    EXPECT_FALSE(IsV9r(none.set));
}

// The start request's 12 bytes: u16 RAT code, u16 bandwidth entries, u16 the low half of the
// performance check, u16 0, u32 1.
TEST(DpdSmartRules, TheStartRequestBytes) {
    const MmrfDpdV8StartReq request = DpdStartRequest(32, 3, 0x12345);
    uint8_t bytes[12];
    ASSERT_EQ(sizeof request, sizeof bytes);
    std::memcpy(bytes, &request, sizeof bytes);
    const uint8_t expected[12] = {32, 0, 3, 0, 0x45, 0x23, 0, 0, 1, 0, 0, 0};
    for (size_t i = 0; i < sizeof bytes; ++i) {
        EXPECT_EQ(bytes[i], expected[i]) << i;
    }
}

TEST(DpdSmartRules, VpaTexts) {
    EXPECT_EQ(VpaLevel("1.2V"), 12);
    EXPECT_EQ(VpaLevel("5.2V"), 52);
    for (const char* bad : {"0.90V", "1.2", "1V", "0.0V", "5.3V", ""}) {
        EXPECT_FALSE(VpaLevel(bad).has_value()) << bad;
    }
    EXPECT_EQ(VpaOffsetLevel("0.0v"), 0);
    EXPECT_EQ(VpaOffsetLevel("0.3V"), 3);
    EXPECT_FALSE(VpaOffsetLevel("0.0").has_value());
    EXPECT_EQ(PrfQ5(23.99), 767);
    EXPECT_EQ(PrfQ5(0.0), 0);
    EXPECT_FALSE(PrfQ5(-0.5).has_value());
    EXPECT_FALSE(PrfQ5(2048.0).has_value());
}

TEST(DpdSmartConfigRows, EveryDefaultLiesInsideItsRow) {
    for (const ConfigRow* row : dpd_smart_rows::kNumberRows) {
        SCOPED_TRACE(row->key);
        double value = 0.0;
        ASSERT_TRUE(ParseConfigReal(row->defaultText, &value)) << row->defaultText;
        if (row->kind == ConfigKind::kInteger || row->kind == ConfigKind::kReal) {
            EXPECT_GE(value, row->min);
            EXPECT_LE(value, row->max);
        }
    }
}

// A request's blocks lie type after type in the order 0, 1, 2, 3, 4, 5, 7; a type whose bit is
// clear or whose list is empty keeps the descriptor 0, 0 and takes no room.
TEST(DpdSmartDataRules, OnlyTheSelectedTypesWithBlocksAreLaidOneAfterAnother) {
    DpdPartialCmdBlocks pending;
    pending[0].push_back(std::vector<uint8_t>(12, 0xA1));
    pending[1].push_back(std::vector<uint8_t>(116, 0x11));
    pending[3].push_back(std::vector<uint8_t>(1904, 0x33));
    pending[4].push_back(std::vector<uint8_t>(1540, 0x44));  // bit 4 is not asked for
    auto payload = std::make_unique<MmrfDpdV9Payload>();
    ASSERT_TRUE(LayBlocks(pending, 0x0F, payload.get()));
    const uint32_t expected[5][2] = {{0, 1}, {12, 1}, {0, 0}, {128, 1}, {0, 0}};
    for (size_t t = 0; t < 5; ++t) {
        EXPECT_EQ(payload->parts[t].offset, expected[t][0]) << t;
        EXPECT_EQ(payload->parts[t].count, expected[t][1]) << t;
    }
    EXPECT_EQ(payload->data[11], 0xA1);
    EXPECT_EQ(payload->data[12], 0x11);
    EXPECT_EQ(payload->data[127], 0x11);
    EXPECT_EQ(payload->data[128], 0x33);
    EXPECT_EQ(payload->data[128 + 1903], 0x33);
    EXPECT_EQ(payload->data[128 + 1904], 0);
}

// A bandwidth's bytes from the block sizes 12, 116, 126, 1904, 1540, 200, (110), 4 of types 0 to
// 7: a set request counts the types it sends, a get answer also the type-6 blocks.
TEST(DpdSmartDataRules, ABandwidthsBytesInASetRequestAndInAGetAnswer) {
    struct Case {
        uint32_t bitmap;
        uint16_t blocks;
        uint32_t set;
        uint32_t get;
    };
    const Case cases[] = {
        {0x1F, 4, 12 + 4 * (116 + 126 + 1904 + 1540), 12 + 4 * (116 + 126 + 1904 + 1540)},
        {0xE1, 4, 12 + 4 * (200 + 4), 12 + 4 * (200 + 110 + 4)},
        {0x40, 2, 0, 2 * 110},
        {0x01, 0, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmap);
        EXPECT_EQ(BandwidthBytes(c.bitmap, c.blocks), c.set);
        EXPECT_EQ(GetBandwidthBytes(c.bitmap, c.blocks), c.get);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
