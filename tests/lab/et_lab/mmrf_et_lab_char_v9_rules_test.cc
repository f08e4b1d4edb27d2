// The gain-dispersion rows of the ET lab characterisation V9 without the phone: a record's
// 1/32 dB figures per sub-band, and 999 without a record or with one that holds no result.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/et_lab/mmrf_et_lab_char_v9_rules.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfEtLabCharV9Rules, GainDispersionRowsPerSubBand) {
    MmrfEtV9DispersionRecord record{};
    for (size_t s = 0; s < kEtV9DispersionSubBands; ++s) {
        record.dispersion1[s] = 16;
        record.dispersion2[s] = -8;
        record.peaking[s] = static_cast<int16_t>(32 + s);
    }
    record.valid = 1;
    const EtV9BwInfo info{1, 1, 2, 20000, 1, true};
    const std::vector<std::string> rows = EtLabGainDispersionRows(true, info, &record);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], "LTE, 1, 1, 1, 0, 0.500000, -0.250000, 1.000000");
    EXPECT_EQ(rows[7], "LTE, 1, 1, 1, 7, 0.500000, -0.250000, 1.218750");

    record.valid = 0;
    const EtV9BwInfo nr{78, 3, 1, 100000, 0, true};
    EXPECT_EQ(EtLabGainDispersionRows(false, nr, &record)[5], "NR, 78, 3, 0, 5, 999, 999, 999");
    EXPECT_EQ(EtLabGainDispersionRows(false, nr, nullptr)[0], "NR, 78, 3, 0, 0, 999, 999, 999");
    EXPECT_EQ(EtLabCharBandsRow(false).key, std::string("NR_BAND"));
    EXPECT_EQ(EtLabCharBandsRow(false).section, std::string("NR ET Lab Tool General Settings"));
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

// The first-block-only keys of kinds 11 (1,884 bytes) and 14 (1,276 bytes) stay in the
// segment's first record only: "Initial Pa control pa gain" (i16[6] at 160), "ET mode threshold"
// (u16 at 172), "Pa control prf" (i16[3] at 174), "Prf Number" (u8 at 180) and "Version" (u32 at
// 1,880 or 1,272). Every other byte is kept; other kinds are left alone.
TEST(MmrfEtLabCharV9Rules, FirstBlockOnlyKeysStayInTheSegmentsFirstRecord) {
    struct Case {
        unsigned kind;
        size_t bytes, version;
    };
    for (const Case& c : {Case{11, 1884, 1880}, Case{14, 1276, 1272}, Case{5, 1344, 0}}) {
        SCOPED_TRACE(c.kind);
        // A segment of one block, then a segment of three from record 1 on.
        std::vector<std::vector<uint8_t>> records(4, std::vector<uint8_t>(c.bytes, 0xAB));
        KeepFirstBlockOnlyKeys(c.kind, &records, 1, 3);
        const auto cleared = [&](size_t at) {
            return c.kind != 5 &&
                   ((at >= 160 && at < 181) || (at >= c.version && at < c.version + 4));
        };
        for (size_t r = 0; r < records.size(); ++r) {
            for (size_t at = 0; at < c.bytes; ++at) {
                const uint8_t want = r >= 2 && cleared(at) ? 0 : 0xAB;
                ASSERT_EQ(records[r][at], want) << "record " << r << " byte " << at;
            }
        }
    }
    // A segment said to hold more blocks than are stored clears only the stored ones.
    std::vector<std::vector<uint8_t>> two(2, std::vector<uint8_t>(1884, 0xAB));
    KeepFirstBlockOnlyKeys(11, &two, 0, 4);
    EXPECT_EQ(two[1][180], 0);
    EXPECT_EQ(two[1][181], 0xAB);
    EXPECT_EQ(two[0][180], 0xAB);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
