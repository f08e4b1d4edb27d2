/*
 * Checks how receive gain steps, split-band records, calibration index lists and downlink power
 * offsets turn into names, maps, text lines and table values. The cases sit at the edges of each
 * table or window, so a limit moved by one fails here. Split-band data takes two steps: raw bytes
 * are first decoded into records, which are then merged into a map keyed by calibration index. The
 * tests share no state; SplitRecord builds the byte images for both split-band tests.
 */
#include "fhc/rx_attribute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

TEST(GainNames, GearNamesJoinTheThreeLnaNamesAndMarkUnknownIndexes) {
    struct Case {
        ScGainStep step;
        const char* gear;
    };
    // The first number picks the G part, the second the g part and the third the leading gain
    // text. A third value of 8 adds no prefix, so {2, 1, 8, 0} gives "G2+g1", while 7 and 4 lie
    // past the G and g names and give the Err texts.
    for (const Case& c : {Case{{2, 1, 1, 0}, "HG(18)+G2+g1"}, Case{{7, 4, 8, 0}, "GErr+gErr"},
                          Case{{2, 1, 8, 0}, "G2+g1"}, Case{{0, 0, 0, 0}, "BP(-6)+G0+g0"},
                          Case{{6, 3, 2, 0}, "BP(-6)+G6+g3"}, Case{{3, 2, 7, 0}, "HG(13)+G3+g2"},
                          Case{{1, 0, 4, 0}, "BP(-4.5)+G1+g0"}}) {
        EXPECT_EQ(GearName(c.step), c.gear);
    }
}

TEST(GainNames, GenerationSixTablesRefuseIndexesBeyondThem) {
    std::string e;
    std::string i;
    std::string i1;
    ASSERT_TRUE(ScGainNameV8(8, 3, &e, &i));
    EXPECT_EQ(e + "/" + i, "5HL/HL");
    EXPECT_FALSE(ScGainNameV8(9, 0, &e, &i));
    EXPECT_FALSE(ScGainNameV8(0, 4, &e, &i));
    ASSERT_TRUE(GbgGainNameV8(7, 0, 3, &e, &i, &i1));
    EXPECT_EQ(e + "/" + i + "/" + i1, "5HL/0/HL");
    EXPECT_FALSE(GbgGainNameV8(8, 0, 0, &e, &i, &i1));
    EXPECT_FALSE(GbgGainNameV8(0, 0, 4, &e, &i, &i1));
}

// Lays out band, cid and count as 16-bit values at bytes 0, 2 and 4, then 8-byte pairs from byte
// 8. The count is independent of the pairs passed, so a test can make them disagree; the pairs
// must fit in kSplitBandRecordSize.
std::vector<uint8_t> SplitRecord(uint16_t band, uint16_t cid, int16_t count,
                                 std::vector<std::array<uint32_t, 2>> subbands) {
    std::vector<uint8_t> bytes(kSplitBandRecordSize, 0);
    std::memcpy(bytes.data(), &band, 2);
    std::memcpy(bytes.data() + 2, &cid, 2);
    std::memcpy(bytes.data() + 4, &count, 2);
    for (size_t k = 0; k < subbands.size(); ++k) {
        std::memcpy(bytes.data() + 8 + 8 * k, subbands[k].data(), 8);
    }
    return bytes;
}

TEST(SplitBands, RecordsMapTheirCalibrationIndexToTheCountedSubbands) {
    // The count of 2 hides the third pair, {9, 9}, from the decoded result.
    std::vector<uint8_t> rows =
        SplitRecord(3, 7, 2, {{1805000, 1842000}, {1842000, 1880000}, {9, 9}});
    const std::vector<uint8_t> empty = SplitRecord(1, 8, 0, {{5, 6}});
    const std::vector<uint8_t> later = SplitRecord(3, 9, 1, {{1, 2}});
    rows.insert(rows.end(), empty.begin(), empty.end());
    rows.insert(rows.end(), later.begin(), later.end());
    std::vector<SplitBandRecord> records;
    ASSERT_TRUE(DecodeSplitBandRecords(rows, &records));
    SplitBandMap map;
    // Preloaded so the merge must replace the entry for 9; appending would leave {7, 7} in front.
    map[9] = {{7, 7}};
    AddSplitBands(records, &map);
    EXPECT_EQ(map[7], (std::vector<std::vector<uint32_t>>{{1805000, 1842000}, {1842000, 1880000}}));
    // Checked before map[8] is read, because operator[] would itself create the empty entry.
    ASSERT_EQ(map.count(8), 1u);
    EXPECT_TRUE(map[8].empty());
    EXPECT_EQ(map[9], (std::vector<std::vector<uint32_t>>{{1, 2}}));
}

TEST(SplitBands, ACountTheRecordHasNoRoomForOrAPartRecordIsRefused) {
    std::vector<SplitBandRecord> records;
    for (const int16_t count : {int16_t{11}, int16_t{-1}}) {
        EXPECT_FALSE(DecodeSplitBandRecords(SplitRecord(3, 7, count, {}), &records)) << count;
    }
    // Ten pairs is the largest count accepted; dropping one byte then leaves a partial record.
    std::vector<uint8_t> ten = SplitRecord(3, 7, 10, {});
    EXPECT_TRUE(DecodeSplitBandRecords(ten, &records));
    ten.pop_back();
    EXPECT_FALSE(DecodeSplitBandRecords(ten, &records));
}

TEST(CidLines, ThirtyCidsToALine) {
    std::vector<uint16_t> cids;
    for (uint16_t c = 1; c <= 31; ++c) {
        cids.push_back(c);
    }
    const std::vector<std::string> lines = CidLines(cids);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 8), "1, 2, 3,");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 6), "29, 30");
    EXPECT_EQ(lines[1], "31");
    EXPECT_TRUE(CidLines({}).empty());
}

TEST(DlPowerOffsets, DecibelsTruncateTowardZeroInThirtySecondsAndStayInTheWindow) {
    struct Case {
        double db;
        int32_t offset;
    };
    // Offsets are the decibels times 32 with the fraction cut: 0.02 gives 0.64 and so 0, -0.04
    // gives -1.28 and so -1.
    for (const Case& c : {Case{0.5, 16}, Case{0.02, 0}, Case{-0.04, -1}, Case{-0.5, -16},
                          Case{1023.96875, 32767}}) {
        EXPECT_EQ(DlPowerOffset(c.db), c.offset) << c.db;
    }
    // The upper limit comes first and both ends are inclusive: -1616 + 16 = -1600 passes, one more
    // fails. In the last case 32000 + 32767 = 64767, which would wrap to -769 in 16 bits and
    // wrongly pass.
    const RxDlPowerBound bound{-1600, -2400};  // -50 .. -75 dBm
    int16_t shifted = 0;
    EXPECT_TRUE(ShiftDlPower(-1616, 16, bound, &shifted));
    EXPECT_EQ(shifted, -1600);
    EXPECT_FALSE(ShiftDlPower(-1616, 17, bound, &shifted));
    EXPECT_TRUE(ShiftDlPower(-2384, -16, bound, &shifted));
    EXPECT_EQ(shifted, -2400);
    EXPECT_FALSE(ShiftDlPower(-2384, -17, bound, &shifted));
    // Computed in 32 bits: an offset that would wrap the 16-bit table is out of the window.
    EXPECT_FALSE(ShiftDlPower(32000, 32767, {32767, -32768}, &shifted));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
