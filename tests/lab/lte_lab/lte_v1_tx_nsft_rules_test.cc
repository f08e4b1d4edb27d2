// The V1 lab Tx test's values: the RB indexes, the bandwidths a band allows, the sub-band edge
// moves (against the 3GPP uplink edges: the lowest uplink plus half the channel, the highest
// minus half) and the request and plan bytes of one sweep point at the records' fixed offsets.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "lab/lte_lab/lte_v1_tx_nsft_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_v1_lab {
namespace {

// Samples one or two rows per bandwidth rather than walking the whole table. Each column name
// appears next to the bandwidth index and RB count it stands for, and two indexes may share a
// name: 8 and 9 are both BW20P3, with 18 and 15 RBs. Index 16 yields no row at all.
TEST(LteV1TxNsftRules, RbIndexesNameTheirBandwidthRbCountAndPowerReduction) {
    struct Row {
        uint8_t index;
        const char* column;
        uint8_t bandwidth, rbs;
        bool mpr;
    };
    const Row rows[] = {{0, "BW1.4F", 0, 6, true},   {5, "BW20F", 5, 100, true},
                        {7, "BW20P2", 5, 50, true},  {8, "BW20P3", 5, 18, false},
                        {9, "BW20P3", 5, 15, false}, {11, "BW15P2", 4, 16, false},
                        {13, "BW10P1", 3, 25, true}, {15, "BW5P1", 2, 8, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const auto row = RbIndexOf(r.index);
        // Stops the test here on an empty answer, since the lines below dereference it.
        ASSERT_TRUE(row.has_value());
        EXPECT_STREQ(row->column, r.column);
        EXPECT_EQ(row->bandwidth, r.bandwidth);
        EXPECT_EQ(row->rbCount, r.rbs);
        EXPECT_EQ(row->mpr, r.mpr);
    }
    EXPECT_FALSE(RbIndexOf(16).has_value());
}

// Values outside the tables get a default instead of an error: the RB counts 12 and 0 read as
// index 2, like 25 RBs, and the orders 4 and 32 both give code 0. A caller can't tell an unknown
// value from a genuine one by the result.
TEST(LteV1TxNsftRules, RbCountsAndModulationOrdersConvert) {
    const uint16_t counts[] = {6, 15, 25, 50, 75, 100, 12, 0};
    const uint8_t bandwidths[] = {0, 1, 2, 3, 4, 5, 2, 2};
    for (size_t i = 0; i < std::size(counts); ++i) {
        EXPECT_EQ(ConvertRbCountToBandwidthIndex(counts[i]), bandwidths[i]) << counts[i];
    }
    EXPECT_EQ(ConvertModulationToCode(16), 1);
    EXPECT_EQ(ConvertModulationToCode(64), 2);
    EXPECT_EQ(ConvertModulationToCode(256), 3);
    EXPECT_EQ(ConvertModulationToCode(4), 0);
    EXPECT_EQ(ConvertModulationToCode(32), 0);
}

// The channel bandwidths of every band 1..44 as the 3GPP table lists them (bit b: bandwidth
// index b, 1.4 MHz = bit 0 ... 20 MHz = bit 5); bands above 44 allow none.
TEST(LteV1TxNsftRules, BandwidthSupportFollowsTheBandsChannelTable) {
    // Masks shared by several bands, read from bit 0 upwards: 0x3C sets bits 2 to 5, so 5, 10, 15
    // and 20 MHz. Rows without a named mask follow the same reading, such as 0x1F for band 26,
    // which lacks only 20 MHz.
    constexpr uint8_t k5To20 = 0x3C, kAll = 0x3F, k14To10 = 0x0F, k5And10 = 0x0C, k5To15 = 0x1C;
    const uint8_t bands[44] = {k5To20,  kAll,   kAll,    kAll,    k14To10, k5And10, k5To20, k14To10,
                               k5To20,  k5To20, k5And10, k14To10, k5And10, k5And10, 0,      0,
                               k5And10, k5To15, k5To15,  k5To20,  k5To15,  k5To20,  kAll,   k5And10,
                               kAll,    0x1F,   k14To10, 0x3E,    0x0E,    k5And10, 0x07,   k5To20,
                               k5To20,  k5To15, kAll,    kAll,    k5To20,  k5To20,  k5To20, k5To20,
                               k5To20,  k5To20, k5To20,  0x3E};
    // Runs two bands past the table on purpose. The test n <= 44 comes first in the condition
    // below, so bands[n - 1] is not read for 45 and 46.
    for (uint16_t n = 1; n <= 46; ++n) {
        for (uint8_t bw = 0; bw < 6; ++bw) {
            // The function takes a zero-based band index, hence n - 1. A band above 44 still gets
            // an answer, false, while a bandwidth index of 6 gets no answer at all.
            const auto answer = IsBandwidthSupported(static_cast<uint16_t>(n - 1), bw);
            ASSERT_TRUE(answer.has_value());
            const bool allowed = n <= 44 && ((bands[n - 1] >> bw) & 1) != 0;
            EXPECT_EQ(*answer, allowed) << "band " << n << " bandwidth " << int(bw);
        }
    }
    EXPECT_FALSE(IsBandwidthSupported(0, 6).has_value());
}

// The 3GPP uplink edges (100 kHz) of bands whose sub-band edges move: at each bandwidth of the
// band's mask the 5 MHz edges L and H become low + half the channel and high - half; at the
// others (and at 5 MHz) they stay.
TEST(LteV1TxNsftRules, EdgeSubBandsMoveSoThatTheChannelFitsTheBand) {
    // One band's uplink range and its expected behaviour per bandwidth. Band 1 has 0x38, bits 3 to
    // 5, so its edges move at 10, 15 and 20 MHz and stay at the three smaller ones. No bit is set
    // in both masks.
    struct Band {
        uint16_t band, low, high;
        uint8_t moves;      // bit b: bandwidth index b moves
        uint8_t noFit = 0;  // bit b: no channel of bandwidth index b fits at either edge
    };
    const Band bands[] = {
        {1, 19200, 19800, 0x38},        {2, 18500, 19100, 0x3B},        {3, 17100, 17850, 0x3B},
        {4, 17100, 17550, 0x3B},        {5, 8240, 8490, 0x0B},          {7, 25000, 25700, 0x38},
        {8, 8800, 9150, 0x0B},          {12, 6990, 7160, 0x0B},         {28, 7030, 7480, 0x3A},
        {38, 25700, 26200, 0x18, 0x20}, {39, 18800, 19200, 0x08, 0x30}, {40, 23000, 24000, 0x38},
        {41, 24960, 26900, 0x38}};
    const uint16_t halfWidth[6] = {7, 15, 25, 50, 75, 100};  // half the channel, 100 kHz
    for (const Band& b : bands) {
        const uint8_t index = static_cast<uint8_t>(b.band - 1);
        // The outermost 5 MHz channels are centred 2.5 MHz inside the band, 25 units of 100 kHz.
        // For band 1 that gives L = 19225 and H = 19775.
        const uint16_t l = static_cast<uint16_t>(b.low + 25),
                       h = static_cast<uint16_t>(b.high - 25);
        for (uint8_t bw = 0; bw < 6; ++bw) {
            SCOPED_TRACE(testing::Message() << "band " << b.band << " bandwidth " << int(bw));
            const bool moves = ((b.moves >> bw) & 1) != 0;
            const bool noFit = ((b.noFit >> bw) & 1) != 0;
            // Zero stands for an edge without a usable frequency and is looked at before a move.
            // For band 1 at 20 MHz, L goes from 19225 to 19200 + 100 = 19300; for band 38 at the
            // same bandwidth the result is 0.
            EXPECT_EQ(AdjustSubbandFrequency(l, index, bw), noFit   ? 0
                                                            : moves ? b.low + halfWidth[bw]
                                                                    : l);
            EXPECT_EQ(AdjustSubbandFrequency(h, index, bw), noFit   ? 0
                                                            : moves ? b.high - halfWidth[bw]
                                                                    : h);
            // An inner sub-band stays.
            EXPECT_EQ(AdjustSubbandFrequency(static_cast<uint16_t>(l + 100), index, bw), l + 100);
        }
    }
}

// Bands whose sub-bands need separate figures. The result depends on the starting sub-band as well
// as the bandwidth: band 20 starts at 8320, so at 15 MHz its lowest centre 8345 gives 0, while the
// next one, 8380, moves to 8320 + 75 = 8395. At 20 MHz both give 0, and 8415 moves to 8420.
TEST(LteV1TxNsftRules, EdgesWhereNoChannelFitsGiveZero) {
    struct Row {
        uint16_t band;
        uint8_t bandwidth;
        uint16_t from, to;
    };
    const Row rows[] = {
        {13, 3, 7795, 0},      {13, 3, 7820, 0},      {17, 3, 7065, 0},      {17, 3, 7135, 0},
        {17, 3, 7100, 7100},   {6, 3, 8325, 0},       {6, 3, 8340, 0},       {6, 3, 8360, 0},
        {6, 3, 8375, 0},       {6, 0, 8325, 8307},    {6, 0, 8375, 8393},    {6, 1, 8375, 8385},
        {19, 3, 8325, 0},      {19, 3, 8425, 0},      {19, 4, 8325, 0},      {19, 4, 8350, 0},
        {19, 4, 8400, 0},      {19, 4, 8425, 0},      {20, 3, 8345, 8370},   {20, 3, 8595, 8570},
        {20, 4, 8345, 0},      {20, 4, 8380, 8395},   {20, 4, 8560, 8545},   {20, 4, 8595, 0},
        {20, 5, 8345, 0},      {20, 5, 8380, 0},      {20, 5, 8560, 0},      {20, 5, 8595, 0},
        {20, 5, 8415, 8420},   {20, 5, 8525, 8520},   {26, 0, 8165, 8147},   {26, 0, 8465, 8483},
        {26, 1, 8165, 8155},   {26, 1, 8465, 8475},   {26, 3, 8165, 0},      {26, 3, 8465, 0},
        {26, 4, 8165, 0},      {26, 4, 8190, 8215},   {26, 4, 8440, 8415},   {26, 4, 8465, 0},
        {38, 5, 25725, 0},     {38, 5, 26175, 0},     {39, 4, 18825, 0},     {39, 4, 19175, 0},
        {39, 5, 18825, 0},     {39, 5, 18875, 18900}, {39, 5, 19125, 19100}, {39, 5, 19175, 0},
        {42, 5, 34225, 34225},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(AdjustSubbandFrequency(r.from, static_cast<uint8_t>(r.band - 1), r.bandwidth),
                  r.to)
            << "band " << r.band << " bandwidth " << int(r.bandwidth) << " from " << r.from;
    }
}

// Reads a field by byte offset, so the tests pin the layout itself and not just the member names.
// The copy through memcpy works at any alignment. The offset isn't checked against the record's
// size; the caller must stay inside it.
template <typename T>
T At(const void* record, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

// The request alone runs past 5,500 bytes, so both records live on the heap. make_unique
// value-initialises them, the state that the rejection test compares with.
struct Packed {
    std::unique_ptr<LteNsftArrangement> request = std::make_unique<LteNsftArrangement>();
    std::unique_ptr<LteNsftTxPlan> plan = std::make_unique<LteNsftTxPlan>();
};

// Band 3 (index 2), FDD, two steps at -10.3 and 23.0 dBm with the sweep's RB counts, on the
// filter path, 16QAM; RB index 13 (10 MHz, 25 RBs).
LteEtTxTestRecord Band3Record() {
    // The single power argument fills both steps with 23.0 dBm; step 0 is then overwritten so that
    // the two steps can be told apart. The band is passed as index 2 and comes out as number 3 in
    // the request.
    LteEtTxTestRecord r = MakeTxTestRecord(4, 2, true, 17475, 2, 23.0f, 3, 18425);
    r.powerDbm[0] = -10.3f;
    r.rbCount[0] = 25;
    r.rbCount[1] = 25;
    r.stepValue[1] = 12;
    r.signalPath = 2;
    r.modulation = ConvertModulationToCode(16);
    return r;
}

// Per-step arrays have eight slots, of which the first stepCount are filled and the rest stay
// zero. With three steps, slots 0 to 2 hold values and slots 3 to 7 are clear.
TEST(LteV1TxNsftRules, ATestRecordHoldsItsStepsAtTheirFixedOffsets) {
    const LteEtTxTestRecord r = MakeTxTestRecord(7, 39, false, 23500, 3, 20.5f, 3, 23500);
    EXPECT_EQ(At<uint8_t>(&r, 0), 7);
    EXPECT_EQ(At<uint8_t>(&r, 2), 0);  // TDD
    EXPECT_EQ(At<uint8_t>(&r, 3), 39);
    for (size_t k = 0; k < 8; ++k) {
        const uint8_t on = k < 3 ? 1 : 0;
        // Start offsets of the byte arrays that begin at 1 for a used step. The array at 24 starts
        // at 0 even for used steps, and the one at 81 starts at 0xFF.
        for (size_t array : {8, 16, 32, 40, 48, 56, 64}) {
            EXPECT_EQ(At<uint8_t>(&r, array + k), on) << array << " " << k;
        }
        EXPECT_EQ(At<uint8_t>(&r, 24 + k), 0);
        EXPECT_EQ(At<uint8_t>(&r, 81 + k), k < 3 ? 0xFF : 0);
        // Floats lie four bytes apart, so step 2 is at 92 + 8 = 100 and the eight slots end at
        // 124, where the next field begins.
        EXPECT_EQ(At<float>(&r, 92 + 4 * k), k < 3 ? 20.5f : 0.0f);
    }
    EXPECT_EQ(At<uint8_t>(&r, 72), 3);
    EXPECT_EQ(At<uint16_t>(&r, 124), 23500);
    EXPECT_EQ(At<uint8_t>(&r, 128), 3);
    EXPECT_EQ(At<uint16_t>(&r, 130), 23500);
}

TEST(LteV1TxNsftRules, APointFillsListZeroItemZeroOfTheRequestAndThePlan) {
    TxStepWidths widths;
    // Different values for the two duplex modes show which one lands in which byte. Both are
    // written, although this point is FDD.
    widths.fdd[3] = 9;
    widths.tdd[3] = 11;
    Packed p;
    const LteEtTxTestRecord r = Band3Record();
    ASSERT_EQ(BuildTxStepList(r, 13, widths, {1, 18425}, *p.request, *p.plan), PackResult::kPacked);
    const LteNsftArrangement& q = *p.request;
    EXPECT_EQ(At<uint8_t>(&q, 1), 0);  // FDD band: the FDD list is list 0
    EXPECT_EQ(At<uint8_t>(&q, 2), 0);
    EXPECT_EQ(At<uint8_t>(&q, 3), 0xFF);
    EXPECT_EQ(At<uint8_t>(&q, 4), 0xFF);
    EXPECT_EQ(At<uint8_t>(&q, 14), 9);
    EXPECT_EQ(At<uint8_t>(&q, 15), 11);
    EXPECT_EQ(At<uint8_t>(&q, 16), 1);
    EXPECT_EQ(At<uint8_t>(&q, 18), 3);  // band number
    EXPECT_EQ(At<uint8_t>(&q, 19), 1);
    EXPECT_EQ(At<uint16_t>(&q, 20), 18425);
    // List 0 starts at byte 18 with four bytes of its own (band number, a count byte and the
    // 16-bit frequency), so its first item is at 22.
    const size_t item = 22;
    EXPECT_EQ(At<uint16_t>(&q, item), 17475);
    EXPECT_EQ(At<uint8_t>(&q, item + 2), 3);  // 10 MHz
    EXPECT_EQ(At<uint8_t>(&q, item + 3), 1);  // 16QAM
    EXPECT_EQ(At<uint8_t>(&q, item + 4), 0);
    EXPECT_EQ(At<uint8_t>(&q, item + 6), 2);
    EXPECT_EQ(At<int16_t>(&q, item + 8), -2636);  // -10.3 x 256 = -2636.8, toward zero
    EXPECT_EQ(At<int16_t>(&q, item + 10), 23 * 256);
    // Inside an item the eight 16-bit powers take bytes 8 to 23, the step values 24 to 31 and the
    // RB counts 32 to 39. The extra 1 picks the second step.
    EXPECT_EQ(At<uint8_t>(&q, item + 24 + 1), 12);
    EXPECT_EQ(At<uint8_t>(&q, item + 32), 25);
    EXPECT_EQ(At<uint8_t>(&q, item + 33), 25);
    EXPECT_EQ(At<uint8_t>(&q, item + 40), 2);  // filter path
    EXPECT_EQ(At<uint16_t>(&q, 5518), 0);
    EXPECT_EQ(At<uint16_t>(&q, 5520), 4096);

    const LteNsftTxPlan& c = *p.plan;
    EXPECT_EQ(At<uint8_t>(&c, 7), 1);
    EXPECT_EQ(At<uint8_t>(&c, 28), 1);  // FDD
    EXPECT_EQ(At<uint8_t>(&c, 29), 3);  // the band the phone transmits on
    EXPECT_EQ(At<uint8_t>(&c, 30), 1);
    EXPECT_EQ(At<uint16_t>(&c, 32), 18425);
    // The item is the record's bytes 8..127, its last byte the modulation code.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const unsigned char*>(&c) + 36,
                          reinterpret_cast<const unsigned char*>(&r) + 8, 119),
              0);
    // The comparison above stops one byte short, at 119, so the item's last byte is checked by
    // itself. It is the code for 16QAM.
    EXPECT_EQ(At<uint8_t>(&c, 36 + 119), 1);
}

TEST(LteV1TxNsftRules, TheOlderRequestDropsEachItemsSignalPath) {
    Packed p;
    LteEtTxTestRecord r = Band3Record();
    ASSERT_EQ(BuildTxStepList(r, 13, {}, {1, 18425}, *p.request, *p.plan), PackResult::kPacked);
    Packed tdd;
    // The same FDD record is packed with a leading 0 in the braced argument. The list then moves
    // from the FDD slot at byte 1 to the TDD slot at byte 3, so that argument decides the duplex
    // mode here, not the record.
    ASSERT_EQ(BuildTxStepList(r, 13, {}, {0, 18425}, *tdd.request, *tdd.plan), PackResult::kPacked);
    EXPECT_EQ(At<uint8_t>(tdd.request.get(), 1), 0xFF);
    EXPECT_EQ(At<uint8_t>(tdd.request.get(), 3), 0);
    EXPECT_EQ(At<uint8_t>(tdd.plan.get(), 28), 0);
    // A second list as a longer arrangement would hold it.
    p.request->parts[1] = p.request->parts[0];
    // A frequency of its own makes the second list distinguishable, so converting list 0 twice
    // would fail the check below.
    p.request->parts[1].entries[0].entry.ulFrequency = 17500;
    auto older = std::make_unique<LteNsftTxRequest>();
    ConvertToOlderTxNsftRequest(*p.request, *older);
    // The 18 header bytes ahead of the lists are the same in both layouts; the differences begin
    // with the lists.
    EXPECT_EQ(std::memcmp(older.get(), p.request.get(), 18), 0);
    for (size_t g = 0; g < 2; ++g) {
        // Lists in the older layout are 524 bytes apart: the items checked here start at 22 and
        // 546.
        const size_t list = 18 + 524 * g, item = list + 4;
        EXPECT_EQ(At<uint8_t>(older.get(), list), 3);
        EXPECT_EQ(At<uint16_t>(older.get(), item), g == 0 ? 17475 : 17500);
        EXPECT_EQ(At<int16_t>(older.get(), item + 8), -2636);
        EXPECT_EQ(At<uint8_t>(older.get(), item + 33), 25);
        // The next item starts 40 bytes on: no signal path between.
        EXPECT_EQ(At<uint8_t>(older.get(), item + 40), 0);
    }
    // Shorter items pull the trailing fields forward: the 4096 found at 5520 in the newer request
    // is at 5260 here.
    EXPECT_EQ(At<uint16_t>(older.get(), 5260), 4096);
}

// Every row breaks a single rule and expects that rule's own result. Checks must be finished
// before the first write, or a caller would be left with a half-filled request.
TEST(LteV1TxNsftRules, ARecordThatCannotBePackedLeavesTheRecordsUntouched) {
    LteEtTxTestRecord tooMany = Band3Record();
    // One more than the eight slots a record has per array.
    tooMany.stepCount = 9;
    LteEtTxTestRecord tooLoud = Band3Record();
    // Only the second step is out of range. Step 0 is valid, so code that converted and stored
    // step by step would leave its -2636 behind and fail the comparison with a zero request.
    tooLoud.powerDbm[1] = 200.0f;  // 51,200 / 256: past the 16-bit field
    struct Row {
        LteEtTxTestRecord record;
        uint8_t rbIndex;
        PackResult result;
    };
    const Row rows[] = {{Band3Record(), 16, PackResult::kBadRbIndex},
                        {tooMany, 13, PackResult::kBadStepCount},
                        {tooLoud, 13, PackResult::kPowerOutOfRange}};
    for (const Row& row : rows) {
        Packed p;
        EXPECT_EQ(BuildTxStepList(row.record, row.rbIndex, {}, {1, 18425}, *p.request, *p.plan),
                  row.result);
        const LteNsftArrangement zero{};
        EXPECT_EQ(std::memcmp(p.request.get(), &zero, sizeof zero), 0);
        EXPECT_EQ(p.plan->partCount, 0);
    }
}

}  // namespace
}  // namespace lte_v1_lab
}  // namespace QUORCalibrationLibrary
