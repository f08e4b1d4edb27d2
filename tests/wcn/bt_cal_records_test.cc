// The calibration's NVRAM records as values: the compensation bytes of each generation and
// antenna, what a compensation changes in the live command and in the record written back,
// the cleaning, and the byte layout of the write requests. Every expected byte is laid out
// here from the record and the case.

#include "wcn/bt_cal_records.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

NvramBytes Counting(std::size_t length) {
    NvramBytes bytes(length);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

TEST(BtCalRecords, LayoutsAreTheFixedSizesThePhoneExchanges) {
    EXPECT_EQ(offsetof(S_BT_NVRAM_RECORD_V1_T, length), 64u);
    EXPECT_EQ(offsetof(S_BT_NVRAM_RECORD_V2_T, length), 512u);
    EXPECT_EQ(offsetof(S_BT_NVRAM_WRITE_REQ_V1_T, data), 4u);
    EXPECT_EQ(offsetof(S_BT_NVRAM_WRITE_REQ_V1_T, length), 68u);
    EXPECT_EQ(offsetof(S_BT_NVRAM_WRITE_REQ_V2_T, length), 516u);
}

TEST(BtCalRecords, ReadLengthMustBeNonZeroAndWithinTheGeneration) {
    EXPECT_FALSE(ReadLengthUsable(BtNvramGeneration::V1, 0));
    EXPECT_TRUE(ReadLengthUsable(BtNvramGeneration::V1, 64));
    EXPECT_FALSE(ReadLengthUsable(BtNvramGeneration::V1, 65));
    EXPECT_TRUE(ReadLengthUsable(BtNvramGeneration::V2, 512));
    EXPECT_FALSE(ReadLengthUsable(BtNvramGeneration::V2, 513));
    EXPECT_FALSE(ReadLengthUsable(BtNvramGeneration::V2, 0));
}

TEST(BtCalRecords, CompensationSpanByGenerationAntennaLevelAndSkip) {
    struct Row {
        BtNvramGeneration generation;
        int antenna, level, skip;
        std::uint32_t first, count;
    };
    const Row rows[] = {
        {BtNvramGeneration::V1, 0, 9, 0, 25, 1},
        {BtNvramGeneration::V1, 1, 8, 1, 29, 2},  // bytes 29 and 30
        {BtNvramGeneration::V1, 2, 9, 2, 28, 3},
        {BtNvramGeneration::V2, 0, 7, 0, 27, 1},
        {BtNvramGeneration::V2, 2, 9, 1, 28, 2},
        {BtNvramGeneration::V2, 1, 9, 1, 182, 2},  // bytes 182 and 183
        // A skip that reaches below level 7 is dropped, so no other antenna's byte moves.
        {BtNvramGeneration::V2, 0, 8, 2, 26, 1},
        {BtNvramGeneration::V1, 0, 7, 1, 27, 1},
        {BtNvramGeneration::V2, 1, 9, 5, 182, 1},
    };
    for (const Row& r : rows) {
        const CompensationSpan span = SpanOf(r.generation, r.antenna, r.level, r.skip);
        EXPECT_EQ(span.first, r.first) << r.antenna << " " << r.level << " " << r.skip;
        EXPECT_EQ(span.count, r.count) << r.antenna << " " << r.level << " " << r.skip;
    }
}

TEST(BtCalRecords, ShortRecordCannotHoldTheAntennasBytes) {
    EXPECT_FALSE(RecordHoldsCompensation(BtNvramGeneration::V2, 1, 150));
    EXPECT_FALSE(RecordHoldsCompensation(BtNvramGeneration::V2, 1, 184));
    EXPECT_TRUE(RecordHoldsCompensation(BtNvramGeneration::V2, 1, 185));
    EXPECT_TRUE(RecordHoldsCompensation(BtNvramGeneration::V2, 0, 150));
    EXPECT_FALSE(RecordHoldsCompensation(BtNvramGeneration::V1, 1, 30));
    EXPECT_TRUE(RecordHoldsCompensation(BtNvramGeneration::V1, 1, 31));
}

TEST(BtCalRecords, V1CompensationRaisesTheSpanInCommandAndRecord) {
    const NvramBytes asRead = Counting(40);  // record byte k holds k + 1
    const AppliedCompensation applied =
        ApplyCompensation(BtNvramGeneration::V1, asRead, SpanOf(BtNvramGeneration::V1, 1, 8, 1), 3);
    EXPECT_EQ(applied.command.opcode, 0xFC2D);
    EXPECT_EQ(applied.command.length, 255);
    EXPECT_EQ(applied.command.parameters[0], 0);
    for (int p = 1; p <= 254; ++p) {
        const int k = p - 1;
        const int expected = k >= 40 ? 0 : (k == 29 || k == 30) ? k + 1 + 3 : k + 1;
        EXPECT_EQ(applied.command.parameters[p], expected) << "parameter " << p;
    }
    ASSERT_EQ(applied.record.size(), 40u);
    EXPECT_EQ(applied.record[29], 33);
    EXPECT_EQ(applied.record[30], 34);
    EXPECT_EQ(applied.record[28], 29);
    EXPECT_EQ(applied.record[31], 32);
}

TEST(BtCalRecords, CompensationWrapsModulo256) {
    NvramBytes asRead(64, 0x01);
    asRead[26] = 0x00;
    const AppliedCompensation down = ApplyCompensation(
        BtNvramGeneration::V1, asRead, SpanOf(BtNvramGeneration::V1, 0, 9, 1), 0xFE);
    EXPECT_EQ(down.record[25], 0xFF);  // 1 + (-2)
    EXPECT_EQ(down.record[26], 0xFE);  // 0 + (-2)
    EXPECT_EQ(down.record[27], 0x01);
}

TEST(BtCalRecords, V2CommandCarriesOnly254BytesButTheRecordKeepsAll) {
    const NvramBytes asRead = Counting(300);
    const AppliedCompensation applied =
        ApplyCompensation(BtNvramGeneration::V2, asRead, SpanOf(BtNvramGeneration::V2, 1, 9, 1), 5);
    EXPECT_EQ(applied.command.parameters[254], asRead[253]);
    EXPECT_EQ(applied.command.parameters[255], 0);
    ASSERT_EQ(applied.record.size(), 300u);
    EXPECT_EQ(applied.record[182], static_cast<std::uint8_t>(asRead[182] + 5));
    EXPECT_EQ(applied.record[183], static_cast<std::uint8_t>(asRead[183] + 5));
    EXPECT_EQ(applied.record[184], asRead[184]);
    EXPECT_EQ(applied.record[299], asRead[299]);
}

TEST(BtCalRecords, CleaningClearsEveryCompensationByteOfTheGeneration) {
    const NvramBytes asRead(300, 0x5A);
    const NvramBytes v2 = CleanedCompensation(BtNvramGeneration::V2, asRead);
    const NvramBytes v1 = CleanedCompensation(BtNvramGeneration::V1, NvramBytes(64, 0x5A));
    for (std::size_t i = 0; i < v2.size(); ++i) {
        const bool cleared = (i >= 25 && i <= 30) || (i >= 182 && i <= 184);
        EXPECT_EQ(v2[i], cleared ? 0 : 0x5A) << i;
    }
    for (std::size_t i = 0; i < v1.size(); ++i) {
        EXPECT_EQ(v1[i], (i >= 25 && i <= 30) ? 0 : 0x5A) << i;
    }
}

TEST(BtCalRecords, XoTrimRecordAndWriteRequests) {
    const NvramBytes xo{0x85, 0x80, 0x12, 0x34};
    const auto trim = ReadXoTrim(xo);
    ASSERT_TRUE(trim);
    EXPECT_EQ(trim->origin, 5);
    EXPECT_EQ(trim->trimByte, 0x80);
    EXPECT_FALSE(ReadXoTrim(NvramBytes{0x85}));

    const S_BT_NVRAM_WRITE_REQ_V2_T v2 = WriteRequestV2(kNvramXoTrim, WithTrimByte(xo, 0x87));
    EXPECT_EQ(v2.field, 3u);
    EXPECT_EQ(v2.length, 4u);
    EXPECT_EQ(v2.data[0], 0x85);
    EXPECT_EQ(v2.data[1], 0x87);
    EXPECT_EQ(v2.data[3], 0x34);
    EXPECT_EQ(v2.data[4], 0);

    const S_BT_NVRAM_WRITE_REQ_V1_T v1 = WriteRequestV1(Counting(40));
    EXPECT_EQ(v1.field, 2u);
    EXPECT_EQ(v1.length, 40u);
    EXPECT_EQ(v1.data[39], 40);
    EXPECT_EQ(v1.data[40], 0);
    EXPECT_EQ(WriteRequestV1(Counting(80)).length, 64u);  // never past the data
}

TEST(BtCalRecords, TextListsEveryByte) {
    EXPECT_EQ(NvramText("BT_NVRAM_Original_XO_Trim:", {0x85, 0x0A, 0xFF}),
              "BT_NVRAM_Original_XO_Trim:, 85, 0A, FF");
    EXPECT_EQ(NvramText("T:", {}), "T:");
}

}  // namespace
}  // namespace bt
}  // namespace QUORCalibrationLibrary
