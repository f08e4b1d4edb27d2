// The V9 handler on a phone without the multi-TRx commands: Tx base, Rx base and Rx SX-offset
// data written per command in batches the request's arrays bound, the phone's records
// against the tables the test gave, and the read-back into fresh units (the SX-offset units'
// channels rebuilt from their band's base list). A failure of each command on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cal_data_handler_test_support.h"
#include "caldata/cal_data_capability_items.h"
#include "fhc/record_bytes.h"

namespace QUORCalibrationLibrary {
namespace caldata_testing {
namespace {

using fhc_testing::CodeOf;

constexpr const char* kSetTrx = "QUOR_MMRf_EN_SetTRxSetting_V9_r";
constexpr const char* kGetTrx = "QUOR_MMRf_EN_GetTRxSetting_V9_r";
constexpr uint16_t kBand = 3;
constexpr size_t kBaseFrequencies = 20;
constexpr uint32_t kLmhbVersion = 101;
constexpr uint32_t kCbVersion = 102;

// What FillRx gives a path, power mode, frequency row and NV index.
int16_t Seeded(int16_t seed, int path, int mode, int row, int nv) {
    return static_cast<int16_t>(seed + 100 * path + 40 * mode + 3 * row + nv);
}

class PerCommandTest : public CalDataHandlerTest {
  protected:
    void SetUp() override {
        CalDataHandlerTest::SetUp();
        ReportVersions(0, {});
    }

    // An SX-offset route of band 3; its channels come from the base unit on a read-back.
    CRxCalibrationUnit* SxRoute(uint32_t type, uint16_t unit, uint16_t calIndex, uint32_t sx) {
        CRxCalibrationUnit* route = RxRoute(unit, calIndex, 0);
        route->MutableRouteKey().type = type;
        route->MutableRouteKey().sxOrRfRouteList = {sx};
        return route;
    }
    static CRxT1CalibrationDataUnit& Rx(CCalBaseDataHandler& handler, size_t index) {
        return static_cast<CRxT1CalibrationDataUnit&>(*handler.Units()[index]);
    }
    static CTxCalibrationDataUnit& Tx(CCalBaseDataHandler& handler, size_t index) {
        return static_cast<CTxCalibrationDataUnit&>(*handler.Units()[index]);
    }
    // The path losses of NV indexes 0 to 2 on the first `rows` rows of a unit.
    static std::vector<int16_t> OffsetValues(const CRxT1CalibrationDataUnit& unit, uint8_t rows) {
        std::vector<int16_t> values;
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t row = 0; row < rows; ++row) {
                    for (uint8_t nv = 0; nv < 3; ++nv) {
                        const auto entry =
                            unit.GetScPathLossDataPtrV9(unit.m_pathLoss[path], mode, row, nv, -1);
                        values.push_back(entry ? entry->pathLoss : INT16_MIN);
                    }
                }
            }
        }
        return values;
    }
    static std::vector<unsigned long> Counts(const std::string& name) {
        std::vector<unsigned long> counts;
        for (const std::string& fields : FieldsOf(kSetTrx)) {
            counts.push_back(FieldValue(fields, name));
        }
        return counts;
    }
};

// Two LMHB units of one index share its group (slots 0 and 1, one entry); 21 CB indexes go
// out as 20 and 1. Read back into fresh units, every unit holds its slot's path losses and
// its channels from the base unit of its band; a channel position beyond that list names
// no channel.
TEST_F(PerCommandTest, SxOffsetUnitsShareTheirIndexGroupAndReadBackTheirChannels) {
    RxRoute(0, 5, kBaseFrequencies);
    SxRoute(CAL_DATA_RX_LMHB, 1, 5, 301);
    SxRoute(CAL_DATA_RX_LMHB, 2, 5, 302);
    SxRoute(CAL_DATA_RX_LMHB, 3, 6, 303);
    for (uint16_t c = 0; c < 21; ++c) {
        SxRoute(CAL_DATA_RX_CB, static_cast<uint16_t>(4 + c), static_cast<uint16_t>(30 + c),
                400u + c);
    }
    auto handler = MakeHandler(Routes());
    FillRx(&Rx(*handler, 0), 1000);
    const std::vector<std::vector<uint8_t>> positions = {{2}, {7}, {40}};
    for (size_t i = 0; i < 3; ++i) {
        Rx(*handler, 1 + i).m_subBandIdxList = positions[i];
        Rx(*handler, 1 + i).m_freqKhzList = {1};  // one channel row for FillRx
        FillRx(&Rx(*handler, 1 + i), static_cast<int16_t>(2000 + 500 * i));
    }
    for (size_t c = 0; c < 21; ++c) {
        CRxT1CalibrationDataUnit& cb = Rx(*handler, 4 + c);
        cb.m_subBandIdxList = {1, static_cast<uint8_t>(3 + c % 5)};
        cb.m_freqKhzList = {1, 2};
        FillRx(&cb, static_cast<int16_t>(-3000 + 50 * c));
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    EXPECT_EQ(Counts("rx"), (std::vector<unsigned long>{1, 0, 0, 0, 0}));
    EXPECT_EQ(Counts("lmhb"), (std::vector<unsigned long>{0, 2, 0, 0, 0}));
    EXPECT_EQ(Counts("cb"), (std::vector<unsigned long>{0, 0, 20, 1, 0}));
    EXPECT_EQ(Counts("op"), (std::vector<unsigned long>{0, 0, 0, 0, 1})) << "the marker last";

    const auto record = quorsim::mmrf_caldata::StoredRxRecord(0, 0, kLmhbVersion, 5);
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->size(), sizeof(MmtstRxPlSxOffsetLmhbGroupV9));
    MmtstRxPlSxOffsetLmhbGroupV9 group{};
    std::memcpy(&group, record->data(), sizeof group);
    EXPECT_EQ(group.band, kBand);
    EXPECT_EQ(group.slot[0].rfRoute, 301u);
    EXPECT_EQ(group.slot[1].rfRoute, 302u);
    EXPECT_EQ(group.slot[2].rfRoute, 0xFFFFFFFFu) << "the third slot stays free";
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(group.slot[s].frequencyIndex, positions[s][0]);
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                for (int nv = 0; nv < 3; ++nv) {
                    EXPECT_EQ(group.slot[s].pathLoss[path][mode][nv],
                              Seeded(static_cast<int16_t>(2000 + 500 * s), path, mode, 0, nv));
                }
            }
        }
    }
    const auto last = quorsim::mmrf_caldata::StoredRxRecord(0, 0, kCbVersion, 50);
    ASSERT_TRUE(last.has_value()) << "the 21st index went out in the second request";
    MmtstRxPlSxOffsetCbGroupV9 cbGroup{};
    std::memcpy(&cbGroup, last->data(), sizeof cbGroup);
    EXPECT_EQ(cbGroup.calIndex, 50);
    EXPECT_EQ(cbGroup.slot[0].rfRoute, 420u);
    EXPECT_EQ(cbGroup.slot[0].pathLoss[1][1][2][1], Seeded(-3000 + 50 * 20, 1, 1, 1, 2));

    auto fresh = MakeHandler(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxBase));
    std::vector<unsigned long> reads;
    for (const std::string& fields : FieldsOf(kGetTrx)) {
        reads.push_back(FieldValue(fields, "rx") + 100 * FieldValue(fields, "lmhb") +
                        1000 * FieldValue(fields, "cb"));
    }
    EXPECT_EQ(reads, (std::vector<unsigned long>{1, 300, 20000, 1000}))
        << "base, the three LMHB units, then the CB units as 20 and 1";
    const std::vector<uint32_t>& base = Rx(*fresh, 0).m_freqKhzList;
    ASSERT_EQ(base.size(), kBaseFrequencies);
    for (size_t f = 0; f < kBaseFrequencies; ++f) {
        EXPECT_EQ(base[f], 1805000 + 100 * f);
    }
    for (size_t i = 0; i < 2; ++i) {
        const CRxT1CalibrationDataUnit& lmhb = Rx(*fresh, 1 + i);
        EXPECT_TRUE(lmhb.m_isLoaded);
        EXPECT_EQ(lmhb.m_subBandIdxList, positions[i]);
        EXPECT_EQ(lmhb.m_freqKhzList, std::vector<uint32_t>{base[positions[i][0]]});
        EXPECT_EQ(OffsetValues(lmhb, 1), OffsetValues(Rx(*handler, 1 + i), 1));
    }
    EXPECT_TRUE(Rx(*fresh, 3).m_isLoaded);
    EXPECT_TRUE(Rx(*fresh, 3).m_freqKhzList.empty()) << "position 40 of a 20-frequency band";
    for (size_t c = 0; c < 21; ++c) {
        const CRxT1CalibrationDataUnit& cb = Rx(*fresh, 4 + c);
        EXPECT_TRUE(cb.m_isLoaded) << c;
        EXPECT_EQ(cb.m_freqKhzList, (std::vector<uint32_t>{base[1], base[3 + c % 5]})) << c;
        EXPECT_EQ(OffsetValues(cb, 2), OffsetValues(Rx(*handler, 4 + c), 2)) << c;
    }
}

// NR's write of its offset groups checks their count against the table, which holds 20 CB
// indexes: 20 go out in one request, a 21st in the next, and each lands under NR.
TEST_F(PerCommandTest, AnNrWriteFillsTheCbTableToItsTwentyIndexes) {
    for (const uint16_t indexes : {uint16_t{20}, uint16_t{21}}) {
        SCOPED_TRACE(indexes);
        m_routes.clear();
        for (uint16_t c = 0; c < indexes; ++c) {
            SxRoute(CAL_DATA_RX_CB, c, static_cast<uint16_t>(30 + c), 400u + c);
        }
        auto nr = std::make_unique<CCalDataHandlerV9>(Handle(), 0, 1);
        nr->SetErrorStatus(&status);
        nr->SetDataUnitSources(&txSources, &rxSources);
        ASSERT_TRUE(nr->InitialRouteList(Routes()));
        for (uint16_t c = 0; c < indexes; ++c) {
            CRxT1CalibrationDataUnit& cb = Rx(*nr, c);
            cb.m_subBandIdxList = {1, 4};
            cb.m_freqKhzList = {1, 2};
            FillRx(&cb, static_cast<int16_t>(-3000 + 50 * c));
        }
        quorsim::journal::Clear();
        ASSERT_TRUE(nr->WriteNvramData(kNvramRxBase)) << status.GetStatusText();
        EXPECT_EQ(Counts("cb"), indexes == 20 ? (std::vector<unsigned long>{20, 0})
                                              : (std::vector<unsigned long>{20, 1, 0}));
        for (const std::string& fields : FieldsOf(kSetTrx)) {
            EXPECT_EQ(FieldValue(fields, "rat"), 1u) << fields;
            EXPECT_EQ(FieldValue(" " + fields, "timeout"), 60000u) << fields;
        }
        for (uint16_t c = 0; c < indexes; ++c) {
            EXPECT_TRUE(quorsim::mmrf_caldata::StoredRxRecord(0, 1, kCbVersion, 30 + c).has_value())
                << "index " << 30 + c;
        }
    }
}

// A phone whose read answer claims more SX-offset entries than were asked: an entry beyond
// those asked names no unit (the units asked are read, the read fails); more entries than the
// answer has room for (573 LMHB, 20 CB groups) are refused before any entry is read, and the
// unit asked stays unloaded.
TEST_F(PerCommandTest, AnAnswerClaimingMoreOffsetEntriesThanAskedFailsTheRead) {
    RxRoute(0, 5, kBaseFrequencies);
    SxRoute(CAL_DATA_RX_LMHB, 1, 5, 301);
    SxRoute(CAL_DATA_RX_CB, 2, 6, 401);
    auto handler = MakeHandler(Routes());
    FillRx(&Rx(*handler, 0), 1000);
    Rx(*handler, 1).m_subBandIdxList = {2};
    Rx(*handler, 1).m_freqKhzList = {1};
    FillRx(&Rx(*handler, 1), 2000);
    Rx(*handler, 2).m_subBandIdxList = {1, 3};
    Rx(*handler, 2).m_freqKhzList = {1, 2};
    FillRx(&Rx(*handler, 2), -3000);
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    const std::string lmhb =
        "QUORCalibrationLibrary::CCalDataHandlerV9::ParseGetRxLMHBCalDataV9() ";
    const std::string cb = "QUORCalibrationLibrary::CCalDataHandlerV9::ParseGetRxCBCalDataV9() ";
    const std::string unknown = "failed: Tx data unit not found!";
    struct Case {
        uint16_t extra;
        std::string lines[2];  // the LMHB read's and the CB read's
        bool loaded[2];
    };
    const Case cases[] = {
        {1, {lmhb + unknown, cb + unknown}, {true, true}},
        {20, {lmhb + unknown, cb + "21 entries, the answer holds 20"}, {true, false}},
        {573,
         {lmhb + "574 entries, the answer holds 573", cb + "574 entries, the answer holds 20"},
         {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        quorsim::mmrf_caldata::SetTrxReadExtraEntries(0, c.extra);
        auto fresh = MakeHandler(Routes());
        mmrf_testing::g_lines.clear();
        EXPECT_FALSE(fresh->ReadNvramData(kNvramRxBase));
        EXPECT_TRUE(Rx(*fresh, 0).m_isLoaded) << "the base unit's answer holds what was asked";
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(Rx(*fresh, 1 + k).m_isLoaded, c.loaded[k]) << k;
            EXPECT_EQ(mmrf_testing::LinesWith(c.lines[k]), 1u) << c.lines[k];
        }
    }
    quorsim::mmrf_caldata::SetTrxReadExtraEntries(0, 0);
    EXPECT_TRUE(MakeHandler(Routes())->ReadNvramData(kNvramRxBase));
}

// A group answer is the index's one group whatever block count its entry gives: counted as 2
// blocks the LMHB and CB groups are read into their units; counted as 0 (the phone holds
// nothing) each unit stays unread and the read fails with the line naming it.
TEST_F(PerCommandTest, AGroupAnswerIsReadWhateverItsEntryCounts) {
    RxRoute(0, 5, kBaseFrequencies);
    SxRoute(CAL_DATA_RX_LMHB, 1, 5, 301);
    SxRoute(CAL_DATA_RX_CB, 2, 6, 401);
    auto handler = MakeHandler(Routes());
    FillRx(&Rx(*handler, 0), 1000);
    Rx(*handler, 1).m_subBandIdxList = {2};
    Rx(*handler, 1).m_freqKhzList = {1};
    FillRx(&Rx(*handler, 1), 2000);
    Rx(*handler, 2).m_subBandIdxList = {1, 3};
    Rx(*handler, 2).m_freqKhzList = {1, 2};
    FillRx(&Rx(*handler, 2), -3000);
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    struct Case {
        int count;
        bool read;
    };
    for (const Case& c : {Case{2, true}, Case{0, false}}) {
        SCOPED_TRACE(c.count);
        quorsim::mmrf_caldata::SetTrxReadGroupBlockCount(0, c.count);
        auto fresh = MakeHandler(Routes());
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(fresh->ReadNvramData(kNvramRxBase), c.read);
        EXPECT_TRUE(Rx(*fresh, 0).m_isLoaded);
        EXPECT_EQ(Rx(*fresh, 1).m_isLoaded, c.read);
        EXPECT_EQ(Rx(*fresh, 2).m_isLoaded, c.read);
        if (c.read) {
            EXPECT_EQ(Rx(*fresh, 1).m_subBandIdxList, std::vector<uint8_t>{2});
            EXPECT_EQ(Rx(*fresh, 2).m_subBandIdxList, (std::vector<uint8_t>{1, 3}));
        } else {
            EXPECT_EQ(mmrf_testing::LinesWith("ParseGetRxLMHBCalDataV9() cid 5: the phone holds "
                                              "no data"),
                      1u);
            EXPECT_EQ(mmrf_testing::LinesWith("ParseGetRxCBCalDataV9() cid 6: the phone holds "
                                              "no data"),
                      1u);
        }
    }
    quorsim::mmrf_caldata::SetTrxReadGroupBlockCount(0, -1);
}

// The CB group of an index with two CB units, byte by byte from its layout: band at 0, the
// calibration index at 2, three 56-byte slots from 4, each two frequency positions, two
// reserved bytes, the RF route (all bits set in a free slot), then the main and the diversity
// path losses from 8 and 32 as [power mode][LNA NV index 0 to 2][frequency].
TEST_F(PerCommandTest, TheCbGroupHoldsEachFieldAtItsOffset) {
    SxRoute(CAL_DATA_RX_CB, 0, 30, 401);
    SxRoute(CAL_DATA_RX_CB, 1, 30, 402);
    auto handler = MakeHandler(Routes());
    const std::vector<std::vector<uint8_t>> positions = {{1, 4}, {6, 2}};
    for (size_t u = 0; u < 2; ++u) {
        Rx(*handler, u).m_subBandIdxList = positions[u];
        Rx(*handler, u).m_freqKhzList = {1, 2};
        FillRx(&Rx(*handler, u), static_cast<int16_t>(-3000 + 700 * u));
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    const auto held = quorsim::mmrf_caldata::StoredRxRecord(0, 0, kCbVersion, 30);
    ASSERT_TRUE(held.has_value());
    fhc_testing::RecordBytes expected(172);
    expected.U16(0, kBand).U16(2, 30);
    for (size_t slot = 0; slot < 3; ++slot) {
        const size_t at = 4 + 56 * slot;
        if (slot == 2) {
            expected.U32(at + 4, 0xFFFFFFFFu);
            continue;
        }
        expected.U8(at, positions[slot][0]).U8(at + 1, positions[slot][1]);
        expected.U32(at + 4, 401u + static_cast<uint32_t>(slot));
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                for (int nv = 0; nv < 3; ++nv) {
                    for (int f = 0; f < 2; ++f) {
                        expected.U16(
                            at + 8 + 24 * path + 12 * mode + 4 * nv + 2 * f,
                            Seeded(static_cast<int16_t>(-3000 + 700 * slot), path, mode, f, nv));
                    }
                }
            }
        }
    }
    EXPECT_EQ(fhc_testing::DifferingOffsets(*held, expected.Bytes()), std::vector<size_t>{});
}

// The set request as the phone takes it, read at the offsets of its layout (178,012 bytes):
// rat at 0, op_mode at 4, the counts of Rx base, LMHB, CB and Tx entries at 6, 10, 14 and 18;
// the entries from 24 (Rx base: blocks, index), 228 (LMHB), 2,520 (CB) and 2,600 (Tx: bandwidth
// u32, blocks, route index); the Rx base blocks from 3,608 (1,112 bytes), the LMHB groups from
// 60,320 (100 bytes), the CB groups from 117,620 (172 bytes) and the Tx blocks from 121,060
// (452 bytes).
TEST_F(PerCommandTest, TheSetRequestHoldsEachFieldAtItsOffset) {
    TxRoute(0, 20, 1);
    RxRoute(1, 30, 5);
    SxRoute(CAL_DATA_RX_LMHB, 2, 40, 401);
    SxRoute(CAL_DATA_RX_CB, 3, 41, 402);
    auto handler = MakeHandler(Routes());
    std::vector<uint32_t> frequencies;
    for (uint32_t f = 0; f < 16; ++f) {
        frequencies.push_back(1920000 + 10 * f);
    }
    FillTx(&Tx(*handler, 0), frequencies, 7);
    FillRx(&Rx(*handler, 1), 1000);
    Rx(*handler, 2).m_subBandIdxList = {2};
    Rx(*handler, 2).m_freqKhzList = {1};
    FillRx(&Rx(*handler, 2), 2000);
    Rx(*handler, 3).m_subBandIdxList = {3, 9};
    Rx(*handler, 3).m_freqKhzList = {1, 2};
    FillRx(&Rx(*handler, 3), 3000);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));
    const std::vector<std::vector<uint8_t>> requests =
        quorsim::mmrf_caldata::TrxWriteRequests(0, false);
    ASSERT_EQ(requests.size(), 5u) << "Tx, Rx base, LMHB, CB, then the marker";
    const auto u16 = fhc_testing::U16At;
    const auto u32 = fhc_testing::U32At;
    for (const std::vector<uint8_t>& r : requests) {
        ASSERT_EQ(r.size(), 178012u);
        EXPECT_EQ(u32(r, 0), 0u) << "LTE";
    }

    const std::vector<uint8_t>& tx = requests[0];
    EXPECT_EQ(tx[4], 0u) << "op_mode";
    EXPECT_EQ((std::vector<unsigned>{u16(tx, 6), u16(tx, 10), u16(tx, 14), u16(tx, 18)}),
              (std::vector<unsigned>{0, 0, 0, 1}));
    EXPECT_EQ(u32(tx, 2600), kBandwidthKhz);
    EXPECT_EQ(u16(tx, 2604), 1u) << "total_blk_num";
    EXPECT_EQ(u16(tx, 2606), 20u) << "route_idx";
    EXPECT_EQ(u32(tx, 2608), 0u) << "no second entry";
    // The Tx block: band at 0, its first PA gain at 6 + 6, its sixteen frequencies at 92.
    EXPECT_EQ(u16(tx, 121060), quorsim_test::kMmrfBand);
    EXPECT_EQ(u16(tx, 121060 + 12), 25u * 32u + 7u);
    for (size_t f = 0; f < 16; ++f) {
        EXPECT_EQ(u32(tx, 121060 + 92 + 4 * f), frequencies[f]) << f;
    }

    // One request of each Rx kind, each with its own count.
    const std::vector<uint8_t>& rx = requests[1];
    const std::vector<uint8_t>& lmhb = requests[2];
    const std::vector<uint8_t>& cb = requests[3];
    for (size_t k = 0; k < 3; ++k) {
        const std::vector<uint8_t>& r = requests[1 + k];
        std::vector<unsigned> counts = {0, 0, 0, 0};
        counts[k] = 1;
        EXPECT_EQ((std::vector<unsigned>{u16(r, 6), u16(r, 10), u16(r, 14), u16(r, 18)}), counts)
            << k;
    }
    EXPECT_EQ((std::vector<unsigned>{u16(rx, 24), u16(rx, 26)}), (std::vector<unsigned>{1, 30}));
    EXPECT_EQ((std::vector<unsigned>{u16(lmhb, 228), u16(lmhb, 230)}),
              (std::vector<unsigned>{1, 40}));
    EXPECT_EQ((std::vector<unsigned>{u16(cb, 2520), u16(cb, 2522)}),
              (std::vector<unsigned>{1, 41}));
    // The Rx base block: band at 0, RF route at 4, frequencies at 8, the {LPM, HPM} pair of
    // path p and NV index n of slot f at 72 + 64 f + 32 p + 4 n.
    constexpr size_t kRxBlock = 3608;
    EXPECT_EQ(u16(rx, kRxBlock), kBand);
    EXPECT_EQ(u32(rx, kRxBlock + 4), 230u);
    EXPECT_EQ(u32(rx, kRxBlock + 8 + 4 * 2), 1805200u);
    EXPECT_EQ(static_cast<int16_t>(u16(rx, kRxBlock + 72 + 64 * 4 + 32 + 4 * 6)),
              Seeded(1000, 1, 1, 4, 6));
    EXPECT_EQ(static_cast<int16_t>(u16(rx, kRxBlock + 72 + 64 * 4 + 32 + 4 * 6 + 2)),
              Seeded(1000, 1, 0, 4, 6));
    // The LMHB group: band at 0, three 32-byte slots from 4 with the SX index at 4 of each; the
    // CB group: band at 0, calibration index at 2, three 56-byte slots from 4.
    EXPECT_EQ(u16(lmhb, 60320), kBand);
    EXPECT_EQ(lmhb[60320 + 4], 2u) << "the slot's first sub-band position";
    EXPECT_EQ(u32(lmhb, 60320 + 4 + 4), 401u);
    EXPECT_EQ(u32(lmhb, 60320 + 36 + 4), 0xFFFFFFFFu);
    EXPECT_EQ(u32(lmhb, 60320 + 68 + 4), 0xFFFFFFFFu);
    EXPECT_EQ((std::vector<unsigned>{u16(cb, 117620), u16(cb, 117622)}),
              (std::vector<unsigned>{kBand, 41}));
    EXPECT_EQ((std::vector<unsigned>{cb[117620 + 4], cb[117620 + 5]}),
              (std::vector<unsigned>{3, 9}));
    EXPECT_EQ(u32(cb, 117620 + 4 + 4), 402u);
    EXPECT_EQ(u32(cb, 117620 + 60 + 4), 0xFFFFFFFFu);
    EXPECT_EQ(u32(cb, 117620 + 116 + 4), 0xFFFFFFFFu);
    // The bytes at each place are those the phone kept as the unit's record.
    const auto held = [](uint32_t version, uint16_t calIndex) {
        return quorsim::mmrf_caldata::StoredRxRecord(0, 0, version, calIndex)
            .value_or(std::vector<uint8_t>{});
    };
    EXPECT_EQ(std::vector<uint8_t>(rx.begin() + kRxBlock, rx.begin() + kRxBlock + 1112),
              held(100, 30));
    EXPECT_EQ(std::vector<uint8_t>(lmhb.begin() + 60320, lmhb.begin() + 60420),
              held(kLmhbVersion, 40));
    EXPECT_EQ(std::vector<uint8_t>(cb.begin() + 117620, cb.begin() + 117792), held(kCbVersion, 41));

    const std::vector<uint8_t>& marker = requests[4];
    EXPECT_TRUE(marker[4] == 1 || marker[4] == 3) << "op_mode " << int(marker[4]);
    EXPECT_EQ(
        (std::vector<unsigned>{u16(marker, 6), u16(marker, 10), u16(marker, 14), u16(marker, 18)}),
        (std::vector<unsigned>{0, 0, 0, 0}));
}

// The read requests as the phone takes them, whole (3,592 bytes, zero but for what the
// layout lists): rat at 0, the Rx base, LMHB, CB and Tx entry counts at 4, 5, 6 and 7; the
// entries { u8 block count, u8 reserved, u16 calibration index } of the Rx base from 8, the
// LMHB from 212 and the CB from 2,504; the Tx entries { u8 block count, u8 reserved, u16
// calibration index, u32 aggregate bandwidth kHz } from 2,584.
TEST_F(PerCommandTest, TheReadRequestsHoldEachEntryAtItsOffset) {
    TxRoute(0, 20, 1);
    RxRoute(1, 30, 20);  // 20 frequencies: two blocks of sixteen
    RxRoute(2, 31, 5);
    SxRoute(CAL_DATA_RX_LMHB, 3, 40, 401);
    SxRoute(CAL_DATA_RX_CB, 4, 41, 402);
    auto handler = MakeHandler(Routes());
    FillTx(&Tx(*handler, 0), kFrequenciesKhz, 7);
    FillRx(&Rx(*handler, 1), 1000);
    FillRx(&Rx(*handler, 2), 1500);
    Rx(*handler, 3).m_subBandIdxList = {2};
    Rx(*handler, 3).m_freqKhzList = {1};
    FillRx(&Rx(*handler, 3), 2000);
    Rx(*handler, 4).m_subBandIdxList = {3, 9};
    Rx(*handler, 4).m_freqKhzList = {1, 2};
    FillRx(&Rx(*handler, 4), 3000);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));

    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase | kNvramRxBase));
    const std::vector<std::vector<uint8_t>> requests =
        quorsim::mmrf_caldata::RequestsAsSent(0, kGetTrx);
    fhc_testing::RecordBytes tx(3592);
    tx.U8(7, 1).U8(2584, 1).U16(2586, 20).U32(2588, kBandwidthKhz);
    fhc_testing::RecordBytes rx(3592);
    rx.U8(4, 2).U8(8, 2).U16(10, 30).U8(12, 1).U16(14, 31);
    fhc_testing::RecordBytes lmhb(3592);
    lmhb.U8(5, 1).U8(212, 1).U16(214, 40);
    fhc_testing::RecordBytes cb(3592);
    cb.U8(6, 1).U8(2504, 1).U16(2506, 41);
    std::vector<std::vector<uint8_t>> expected = {tx.Bytes(), rx.Bytes(), lmhb.Bytes(), cb.Bytes()};
    ASSERT_EQ(requests.size(), expected.size());
    for (const std::vector<uint8_t>& request : requests) {
        ASSERT_EQ(request.size(), 3592u);
        // Each kind goes in a request of its own; find it by the count it sets.
        size_t kind = 0;
        while (kind < 4 && request[4 + (kind + 3) % 4] == 0) {
            ++kind;
        }
        ASSERT_LT(kind, 4u) << "a request asking nothing";
        EXPECT_EQ(fhc_testing::DifferingOffsets(request, expected[kind]), std::vector<size_t>{})
            << "request of kind " << kind;
        expected[kind].clear();
    }
    for (const std::vector<uint8_t>& left : expected) {
        EXPECT_TRUE(left.empty()) << "a kind asked twice or not at all";
    }
}

// 574 LMHB indexes: the write takes 573 groups a request (the array), the read 255 entries a
// request (its one-byte count), so the phone answers 255, 255 and 64; every fresh unit holds
// its slot's path losses and its channel from the base unit.
TEST_F(PerCommandTest, LmhbIndexesGoOut573AtATimeAndComeBack255AtATime) {
    constexpr uint16_t kIndexes = 574;
    RxRoute(0, 5, kBaseFrequencies);
    for (uint16_t i = 0; i < kIndexes; ++i) {
        SxRoute(CAL_DATA_RX_LMHB, static_cast<uint16_t>(1 + i), static_cast<uint16_t>(1000 + i),
                300u + i);
    }
    auto handler = MakeHandler(Routes());
    FillRx(&Rx(*handler, 0), 1000);
    for (size_t i = 0; i < kIndexes; ++i) {
        CRxT1CalibrationDataUnit& lmhb = Rx(*handler, 1 + i);
        lmhb.m_subBandIdxList = {static_cast<uint8_t>(i % kBaseFrequencies)};
        lmhb.m_freqKhzList = {1};
        FillRx(&lmhb, static_cast<int16_t>(-2000 + 7 * i));
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    EXPECT_EQ(Counts("rx"), (std::vector<unsigned long>{1, 0, 0, 0}));
    EXPECT_EQ(Counts("lmhb"), (std::vector<unsigned long>{0, 573, 1, 0}));
    EXPECT_EQ(Counts("op").back(), 1u) << "the marker last";
    EXPECT_EQ(mmrf_testing::LinesWith("totalCidCount(573) > maxAllowedRxLmhbBlkCount(573)"), 1u);

    auto fresh = MakeHandler(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxBase));
    std::vector<unsigned long> reads;
    for (const std::string& fields : FieldsOf(kGetTrx)) {
        reads.push_back(FieldValue(fields, "lmhb"));
    }
    EXPECT_EQ(reads, (std::vector<unsigned long>{0, 255, 255, 64}));
    const std::vector<uint32_t>& base = Rx(*fresh, 0).m_freqKhzList;
    ASSERT_EQ(base.size(), kBaseFrequencies);
    for (size_t i = 0; i < kIndexes; ++i) {
        SCOPED_TRACE(i);
        const CRxT1CalibrationDataUnit& lmhb = Rx(*fresh, 1 + i);
        ASSERT_TRUE(lmhb.m_isLoaded);
        EXPECT_EQ(lmhb.m_freqKhzList, std::vector<uint32_t>{base[i % kBaseFrequencies]});
        EXPECT_EQ(OffsetValues(lmhb, 1), OffsetValues(Rx(*handler, 1 + i), 1));
    }
}

// A fourth SX-offset unit of one index has no slot left: the write fails rather than
// overwrite another unit's slot.
TEST_F(PerCommandTest, AFourthSxOffsetUnitOfOneIndexFails) {
    for (uint16_t u = 0; u < 4; ++u) {
        SxRoute(CAL_DATA_RX_LMHB, u, 5, 300u + u);
    }
    auto handler = MakeHandler(Routes());
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramRxBase); }), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "QUORCalibrationLibrary::CCalDataHandlerV9::FillNvramCmdRxLmhbData");
    EXPECT_EQ(FieldsOf(kSetTrx).size(), 0u);
}

// Tx units of 100 and 40 blocks go out in two writes (118 a request) and come back in two
// reads (126 a request), with their TPWO; 52 one-block Rx base units go out and come back as
// 51 and 1. The fresh units hold the tables sent.
TEST_F(PerCommandTest, BaseUnitsSplitAtTheRequestLimitsAndReadBackEqual) {
    Phone().mmrf.items[kMmrfItemCalDataTpwoSetGet] = Capable(1);
    TxRoute(0, 20, 100);
    TxRoute(1, 21, 40);
    for (uint16_t u = 0; u < 52; ++u) {
        RxRoute(static_cast<uint16_t>(2 + u), static_cast<uint16_t>(100 + u), 5);
    }
    auto handler = MakeHandler(Routes());
    const std::vector<float> tpwo = {-1.5f, 1.25f};
    for (size_t i = 0; i < 2; ++i) {
        std::vector<uint32_t> frequencies;
        for (uint32_t f = 0; f < (i == 0 ? 100u : 40u) * 16; ++f) {
            frequencies.push_back(1920000 + 10 * f);
        }
        FillTx(&Tx(*handler, i), frequencies, static_cast<int16_t>(7 + i));
        Tx(*handler, i).m_tpwoNew = tpwo[i];
    }
    for (size_t u = 0; u < 52; ++u) {
        FillRx(&Rx(*handler, 2 + u), static_cast<int16_t>(10 * u));
    }
    mmrf_testing::g_lines.clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));
    // The 52nd Rx unit waits for the next request: the stop line, then its own lines.
    std::vector<std::string> rxLines;
    for (const std::string& line : mmrf_testing::g_lines) {
        for (const char* text :
             {"RX Base Cal Data[unit52]", "RX Base Cal Data[unit53]", "data_info.rx_base[50]",
              "rx_base_blk_data[50]", "Buffer left is not enough, blkArrIdxToFill(51)"}) {
            if (line.find(text) != std::string::npos) {
                rxLines.push_back(line.substr(line.find(text)));
            }
        }
    }
    EXPECT_EQ(rxLines,
              (std::vector<std::string>{
                  "RX Base Cal Data[unit52]: LTE bandNo = 3, calIdx = 150, feIdx = 0, sxIdx = "
                  "(350), freqCount = 5, blkCount = 1",
                  "data_info.rx_base[50].total_blk_num = 1, m_calIdx = 150", "rx_base_blk_data[50]",
                  "Buffer left is not enough, blkArrIdxToFill(51) + blkCount(1) > "
                  "maxAllowedRxBlkCount(51), stop filling data.",
                  "RX Base Cal Data[unit53]: LTE bandNo = 3, calIdx = 151, feIdx = 0, sxIdx = "
                  "(351), freqCount = 5, blkCount = 1"}));
    handler->WriteNvramTPWOData();
    EXPECT_EQ(Counts("tx"), (std::vector<unsigned long>{1, 1, 0, 0, 0}));
    EXPECT_EQ(Counts("rx"), (std::vector<unsigned long>{0, 0, 51, 1, 0}));
    EXPECT_EQ(quorsim::mmrf_caldata::StoredTpwo(0, 0, kBandwidthKhz, 20), -48);
    for (uint16_t u = 0; u < 52; ++u) {
        const auto record = quorsim::mmrf_caldata::StoredRxRecord(0, 0, 100, 100 + u);
        ASSERT_TRUE(record.has_value()) << u;
        MmtstRxPlBsV9Block block{};
        std::memcpy(&block, record->data(), sizeof block);
        EXPECT_EQ(block.slot[4].pair[1][6].hpm, Seeded(static_cast<int16_t>(10 * u), 1, 0, 4, 6));
        EXPECT_EQ(block.frequencyKhz[2], 1805200u);
    }

    auto fresh = MakeHandler(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase | kNvramRxBase));
    std::vector<unsigned long> txEntries;
    std::vector<unsigned long> rxEntries;
    for (const std::string& fields : FieldsOf(kGetTrx)) {
        txEntries.push_back(FieldValue(fields, "tx"));
        rxEntries.push_back(FieldValue(fields, "rx"));
    }
    EXPECT_EQ(txEntries, (std::vector<unsigned long>{1, 1, 0, 0}));
    EXPECT_EQ(rxEntries, (std::vector<unsigned long>{0, 0, 51, 1}))
        << "no SX-offset units: their reads send nothing";
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(Tx(*fresh, i).m_isLoaded);
        EXPECT_EQ(Tx(*fresh, i).m_freqKhzList, Tx(*handler, i).m_freqKhzList);
        ExpectEqualSets(Tx(*fresh, i).m_txCalTable[kTxSetInitial],
                        Tx(*handler, i).m_txCalTable[kTxSetResult],
                        Tx(*handler, i).m_freqKhzList.size());
        EXPECT_FLOAT_EQ(Tx(*fresh, i).m_tpwoStored, tpwo[i]);
    }
    for (size_t u = 0; u < 52; ++u) {
        const CRxT1CalibrationDataUnit& read = Rx(*fresh, 2 + u);
        EXPECT_TRUE(read.m_isLoaded);
        EXPECT_EQ(read.m_freqKhzList, Rx(*handler, 2 + u).m_freqKhzList);
        for (uint8_t path = 0; path < 2; ++path) {
            for (const auto& [key, entry] : Rx(*handler, 2 + u).m_pathLoss[path].v9) {
                const auto found = read.m_pathLoss[path].v9.find(key);
                ASSERT_NE(found, read.m_pathLoss[path].v9.end());
                EXPECT_EQ(found->second.pathLoss, entry.pathLoss);
            }
        }
    }
}

// A write takes exactly 118 Tx blocks, a read 126: Tx units of 60, 58, 1, 7 and 1 blocks go
// out as two and three units and come back as four and one.
TEST_F(PerCommandTest, TxUnitsFillAWriteTo118BlocksAndAReadTo126) {
    const std::vector<size_t> blocks = {60, 58, 1, 7, 1};
    for (size_t i = 0; i < blocks.size(); ++i) {
        TxRoute(static_cast<uint16_t>(i), static_cast<uint16_t>(20 + i), blocks[i]);
    }
    auto handler = MakeHandler(Routes());
    for (size_t i = 0; i < blocks.size(); ++i) {
        std::vector<uint32_t> frequencies;
        for (uint32_t f = 0; f < blocks[i] * 16; ++f) {
            frequencies.push_back(1920000 + 10 * f);
        }
        FillTx(&Tx(*handler, i), frequencies, static_cast<int16_t>(7 + i));
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));
    EXPECT_EQ(Counts("tx"), (std::vector<unsigned long>{2, 3, 0}));

    auto fresh = MakeHandler(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase));
    std::vector<unsigned long> reads;
    for (const std::string& fields : FieldsOf(kGetTrx)) {
        reads.push_back(FieldValue(fields, "tx"));
    }
    EXPECT_EQ(reads, (std::vector<unsigned long>{4, 1}));
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_TRUE(Tx(*fresh, i).m_isLoaded) << i;
        EXPECT_EQ(Tx(*fresh, i).m_freqKhzList, Tx(*handler, i).m_freqKhzList) << i;
    }
}

// Each write and read command failing on its own: a write fails 4001 naming the command and
// sends no marker after it; a read answers false and the unit it did not reach stays
// unloaded.
TEST_F(PerCommandTest, EachFailingCommandFailsItsWriteOrRead) {
    Phone().mmrf.items[kMmrfItemCalDataTpwoSetGet] = Capable(1);
    TxRoute(0, m_txCalIndex);
    RxRoute(1, 5, 5);
    SxRoute(CAL_DATA_RX_LMHB, 2, 5, 301);
    const auto build = [&] {
        auto handler = MakeHandler(Routes());
        FillTx(&Tx(*handler, 0), kFrequenciesKhz);
        FillRx(&Rx(*handler, 1), 0);
        Rx(*handler, 2).m_subBandIdxList = {1};
        Rx(*handler, 2).m_freqKhzList = {1};
        FillRx(&Rx(*handler, 2), 50);
        return handler;
    };
    // Tx, Rx base, LMHB, the marker.
    for (unsigned int nth = 1; nth <= 4; ++nth) {
        SCOPED_TRACE(nth);
        auto handler = build();
        quorsim::journal::Clear();
        quorsim::failures::Inject(quorsim::FailureSpec{kSetTrx, nth, 1, 0, 7, "refused", 5011});
        EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramTxBase | kNvramRxBase); }), 4001);
        EXPECT_NE(std::string(status.GetDetail()).find(kSetTrx), std::string::npos);
        EXPECT_EQ(FieldsOf(kSetTrx).size(), nth) << "nothing after the failed command";
        quorsim::failures::Clear();
    }
    auto handler = build();
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));
    handler->WriteNvramTPWOData();
    struct Case {
        const char* function;
        unsigned int nth;
        size_t unloaded;  // the unit the failed read leaves unloaded
    };
    const Case cases[] = {
        {kGetTrx, 1, 0}, {kGetTrx, 2, 1}, {kGetTrx, 3, 2}, {"QUOR_MMRf_EN_GetTPWO_r", 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.nth));
        auto fresh = MakeHandler(Routes());
        quorsim::failures::Inject(
            quorsim::FailureSpec{c.function, c.nth, 1, 0, 7, "refused", 5011});
        EXPECT_FALSE(fresh->ReadNvramData(kNvramTxBase | kNvramRxBase));
        for (size_t u = 0; u < 3; ++u) {
            EXPECT_EQ(fresh->Units()[u]->m_isLoaded, u != c.unloaded) << "unit " << u;
        }
        quorsim::failures::Clear();
    }
    // Result 11 with a zeroed confirm is the command's own failure, not the L1's.
    mmrf_testing::g_lines.clear();
    quorsim::failures::Inject(quorsim::FailureSpec{kGetTrx, 1, 1, 0, 11, "busy", 5011});
    EXPECT_FALSE(MakeHandler(Routes())->ReadNvramData(kNvramTxBase));
    quorsim::failures::Clear();
    const auto logged = [&](const std::string& part) {
        return std::any_of(
            mmrf_testing::g_lines.begin(), mmrf_testing::g_lines.end(),
            [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(logged("QUOR_MMRf_EN_GetTRxSetting_V9_r failed quorResult = 11"));
    EXPECT_FALSE(logged("L1 status code"));
    // Any other refusal leaves the confirm's status byte 0: the L1 line names it.
    mmrf_testing::g_lines.clear();
    quorsim::failures::Inject(quorsim::FailureSpec{kGetTrx, 1, 1, 0, 7, "refused", 5011});
    EXPECT_FALSE(MakeHandler(Routes())->ReadNvramData(kNvramTxBase));
    quorsim::failures::Clear();
    EXPECT_TRUE(logged("QUOR_MMRf_EN_GetTRxSetting_V9_r failed, L1 status code:0, tx status:"));
    EXPECT_FALSE(logged("failed quorResult"));

    auto fresh = MakeHandler(Routes());
    EXPECT_TRUE(fresh->ReadNvramData(kNvramTxBase | kNvramRxBase));
}

// 470 TAS Tx units go out as 468 and 2 records and come back in the same batches; a dummy
// route's unit is neither written nor read. A failed write command fails 4001, a failed read
// answers false.
TEST_F(PerCommandTest, TasTxRecordsSplitAt468AndReadBackEqual) {
    constexpr uint16_t kUnits = 470;
    constexpr const char* kSetTas = "QUOR_MMRf_EN_SetTasSetting_V9_r";
    constexpr const char* kGetTas = "QUOR_MMRf_EN_GetTasSetting_V9_r";
    for (uint16_t u = 0; u <= kUnits; ++u) {
        CTxCalibrationUnit* route = TxRoute(u, static_cast<uint16_t>(500 + u));
        route->MutableRouteKey().type = CAL_DATA_TAS_TX;
        route->m_isDummy = u == kUnits ? 1 : 0;
    }
    const auto seed = [](size_t u) { return static_cast<int16_t>(1 + u % 50); };
    auto handler = MakeHandler(Routes());
    for (size_t u = 0; u <= kUnits; ++u) {
        FillTx(&Tx(*handler, u), kFrequenciesKhz, seed(u));
    }
    const auto logged = [](const std::string& text) {
        return std::count_if(
            mmrf_testing::g_lines.begin(), mmrf_testing::g_lines.end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    mmrf_testing::g_lines.clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxTas));
    EXPECT_EQ(logged("Buffer left is not enough, txCarkitCalDataToFill(468) > "
                     "MMTST_MAX_TX_TAS_RAW_DATA_NUM_V9(468), stop filling data."),
              1)
        << "the first request stops at its room";
    std::vector<unsigned long> written;
    for (const std::string& fields : FieldsOf(kSetTas)) {
        written.push_back(FieldValue(fields, "tx"));
    }
    EXPECT_EQ(written, (std::vector<unsigned long>{468, 2}));
    EXPECT_EQ(FieldsOf(kSetTrx).size(), 0u) << "no base data, no marker";
    for (const size_t u : {size_t{0}, size_t{467}, size_t{468}, size_t{469}}) {
        const auto record = quorsim::mmrf_caldata::StoredTasTxRecord(
            0, 0, static_cast<uint16_t>(500 + u), m_bwIdx, quorsim_test::kTxCarkit);
        ASSERT_TRUE(record.has_value()) << u;
        ASSERT_EQ(record->size(), kTasV9TxRecordBytes);
        MmtstEnTxSrsLossCompensationCarkitParam stored{};
        std::memcpy(&stored, record->data(), record->size());
        EXPECT_EQ(stored.band, quorsim_test::kMmrfBand);
        EXPECT_EQ(stored.calibrated, 1);
        for (size_t s = 0; s < kSections.size(); ++s) {
            EXPECT_EQ(stored.paGain[s], 25 * 32 + seed(u)) << u << " section " << s;
        }
        for (size_t m = 0; m < 3; ++m) {
            EXPECT_EQ(stored.couplerLoss[m], -seed(u)) << u;
        }
        EXPECT_EQ(stored.paSubband[1][4], seed(u) + 4) << u;
    }
    EXPECT_FALSE(quorsim::mmrf_caldata::StoredTasTxRecord(0, 0, 500 + kUnits, m_bwIdx,
                                                          quorsim_test::kTxCarkit)
                     .has_value())
        << "the dummy route's record";

    auto fresh = MakeHandler(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxTas));
    std::vector<unsigned long> read;
    for (const std::string& fields : FieldsOf(kGetTas)) {
        read.push_back(FieldValue(fields, "tx"));
    }
    EXPECT_EQ(read, (std::vector<unsigned long>{468, 2}));
    for (size_t u = 0; u < kUnits; ++u) {
        const TxCalTableSet& got = Tx(*fresh, u).m_txCalTable[kTxSetInitial];
        const TxCalTableSet& sent = Tx(*handler, u).m_txCalTable[kTxSetResult];
        ASSERT_TRUE(Tx(*fresh, u).m_isLoaded) << u;
        for (size_t s = 0; s < kSections.size(); ++s) {
            EXPECT_EQ(got.m_pa_level_handle[s].paGain, sent.m_pa_level_handle[s].paGain) << u;
        }
        EXPECT_EQ(got.m_couplerLoss, sent.m_couplerLoss) << u;
        for (size_t m = 0; m < 3; ++m) {
            for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
                EXPECT_EQ(got.m_pa_sub_compensate_value[m][f], sent.m_pa_sub_compensate_value[m][f])
                    << u << " " << m << " " << f;
            }
        }
    }
    EXPECT_FALSE(Tx(*fresh, kUnits).m_isLoaded) << "the dummy route is not read";

    quorsim::journal::Clear();
    quorsim::failures::Inject(quorsim::FailureSpec{kSetTas, 2, 1, 0, 7, "refused", 5011});
    EXPECT_EQ(CodeOf([&] { MakeHandler(Routes())->WriteNvramData(kNvramTxTas); }), 4001);
    EXPECT_NE(std::string(status.GetDetail()).find(kSetTas), std::string::npos);
    quorsim::failures::Clear();
    quorsim::failures::Inject(quorsim::FailureSpec{kGetTas, 2, 1, 0, 7, "refused", 5011});
    auto refused = MakeHandler(Routes());
    mmrf_testing::g_lines.clear();
    EXPECT_FALSE(refused->ReadNvramData(kNvramTxTas));
    EXPECT_EQ(logged("QUOR_MMRf_EN_GetTasSetting_V9_r failed quorResult = 7 : "), 1);
    EXPECT_TRUE(Tx(*refused, 0).m_isLoaded) << "the first batch came back";
    EXPECT_FALSE(Tx(*refused, kUnits - 1).m_isLoaded) << "the second did not";
    quorsim::failures::Clear();
}

// TAS Rx routes of band 3: the units of one calibration index share its record.
class PerCommandTasRxTest : public PerCommandTest {
  protected:
    static constexpr const char* kSetTas = "QUOR_MMRf_EN_SetTasSetting_V9_r";
    static constexpr const char* kGetTas = "QUOR_MMRf_EN_GetTasSetting_V9_r";
    static constexpr uint8_t kTasStep = 2;  // the attribute's first TAS step

    void SetUp() override {
        PerCommandTest::SetUp();
        rxSources.tasSteps = {TasRxStep{0, kTasStep}};
        rxSources.defaultCarkits[0] = 10;  // carkits no route of the test names
        rxSources.defaultCarkits[1] = 11;
    }
    static int16_t Value(size_t unit, uint8_t path, size_t f) {
        return static_cast<int16_t>(7 * unit + 100 * path + 3 * f - 50);
    }
    // The gain step the test's sources give a path for the TAS step.
    static ScGainStep Gain(uint8_t path) { return ScGainStep{kTasStep, path, 0, kTasStep}; }
    static void Fill(CTasRxCalibrationDataUnit* unit, size_t u) {
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t f = 0; f < unit->m_freqKhzList.size(); ++f) {
                CRxT1CalibrationDataUnit::SetScPathLossV9(&unit->m_pathLoss[path], 0, f, Gain(path),
                                                          Value(u, path, f),
                                                          unit->m_carkitList[path]);
            }
        }
    }
    // The HPM path losses a unit holds under its carkits at the TAS gain step.
    static std::vector<int16_t> Held(const CTasRxCalibrationDataUnit& unit, size_t frequencies) {
        std::vector<int16_t> values;
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t f = 0; f < frequencies; ++f) {
                const auto entry = unit.GetScPathLossDataPtrV9(unit.m_pathLoss[path], 0, f,
                                                               kTasStep, unit.m_carkitList[path]);
                values.push_back(entry ? entry->pathLoss : INT16_MIN);
            }
        }
        return values;
    }
    static std::vector<int16_t> Expected(size_t u, size_t frequencies) {
        std::vector<int16_t> values;
        for (uint8_t path = 0; path < 2; ++path) {
            for (size_t f = 0; f < frequencies; ++f) {
                values.push_back(Value(u, path, f));
            }
        }
        return values;
    }
    static std::vector<unsigned long> RxCounts(const char* function) {
        std::vector<unsigned long> counts;
        for (const std::string& fields : FieldsOf(function)) {
            counts.push_back(FieldValue(fields, "rx"));
        }
        return counts;
    }
};

// 110 units over 109 calibration indexes go out as 108 and 1 records, the two units of index
// 700 (carkits 4/6 and 5/7) in one record, and come back in the same batches into fresh units
// that hold the tables sent.
TEST_F(PerCommandTasRxTest, UnitsShareTheirIndexRecordSplitAt108AndReadBackEqual) {
    constexpr uint16_t kUnits = 110;
    TasRoute(0, 700, {4, 6});
    TasRoute(1, 700, {5, 7});
    for (uint16_t u = 2; u < kUnits; ++u) {
        TasRoute(u, static_cast<uint16_t>(699 + u), {4, 6});
    }
    auto handler = MakeHandler(Routes());
    ASSERT_EQ(handler->Units().size(), kUnits);
    EXPECT_EQ(Tas(*handler, 0).m_carkitSupportNum, 7) << "the plain record's entries";
    for (size_t u = 0; u < kUnits; ++u) {
        Fill(&Tas(*handler, u), u);
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxTas));
    EXPECT_EQ(RxCounts(kSetTas), (std::vector<unsigned long>{108, 1}));

    const auto stored = quorsim::mmrf_caldata::StoredTasRxRecord(0, 0, 700);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), sizeof(MmtstQuorRxCarkitCalData));
    MmtstQuorRxCarkitCalData record{};
    std::memcpy(&record, stored->data(), sizeof record);
    EXPECT_EQ(record.band, kBand);
    for (size_t f = 0; f < kRxCarkitFrequencies; ++f) {
        EXPECT_EQ(record.dlFrequencyKhz[f], f < 4 ? 1805000 + 100 * f : 0) << f;
    }
    const uint8_t carkits[2][3] = {{4, 5, kRxCarkitFreeSlot}, {6, 7, kRxCarkitFreeSlot}};
    for (uint8_t path = 0; path < 2; ++path) {
        for (size_t e = 0; e < 3; ++e) {
            EXPECT_EQ(record.entry[path][e].carkit, carkits[path][e]) << int{path} << " " << e;
        }
        for (size_t u = 0; u < 2; ++u) {
            for (size_t f = 0; f < kRxCarkitFrequencies; ++f) {
                EXPECT_EQ(record.entry[path][u].pathLoss[f], f < 4 ? Value(u, path, f) : 0)
                    << "unit " << u << " path " << int{path} << " f " << f;
            }
        }
    }
    EXPECT_TRUE(quorsim::mmrf_caldata::StoredTasRxRecord(0, 0, 699 + kUnits - 1).has_value())
        << "the second batch's index";

    auto fresh = MakeHandler(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxTas));
    EXPECT_EQ(RxCounts(kGetTas), (std::vector<unsigned long>{108, 1}));
    for (size_t u = 0; u < kUnits; ++u) {
        const CTasRxCalibrationDataUnit& read = Tas(*fresh, u);
        EXPECT_TRUE(read.m_isLoaded) << u;
        EXPECT_EQ(read.m_freqKhzList, Tas(*handler, u).m_freqKhzList) << u;
        EXPECT_EQ(Held(read, 4), Expected(u, 4)) << u;
    }
}

// A partial update's TAS Rx read takes only the TAS units of the indexes it asked: an Rx
// type-1 route of the same calibration index, still without blocks (its data come from its
// own read), is neither parsed as a TAS record nor counted as loaded.
TEST_F(PerCommandTasRxTest, ATasRxReadLeavesAnotherKindOfItsIndexAlone) {
    TasRoute(0, 700, {4, 6});
    auto writer = MakeHandler(Routes());
    Fill(&Tas(*writer, 0), 0);
    ASSERT_TRUE(writer->WriteNvramData(kNvramRxTas));
    RxRoute(1, 700, 0);
    auto reader = std::make_unique<CCalDataHandlerV9>(Handle(), 0, 0);
    reader->SetErrorStatus(&status);
    reader->SetDataUnitSources(&txSources, &rxSources);
    reader->SetPartialUpdate(true);
    ASSERT_TRUE(reader->InitialRouteList(Routes()));
    ASSERT_EQ(reader->Units().size(), 2u);
    ASSERT_TRUE(reader->ReadNvramData(kNvramRxTas));
    EXPECT_TRUE(Tas(*reader, 0).m_isLoaded);
    EXPECT_EQ(Held(Tas(*reader, 0), 4), Expected(0, 4));
    const CBaseCalibrationDataUnit& other = *reader->Units()[1];
    EXPECT_EQ(other.m_calDataType, CAL_DATA_RX_TYPE1);
    EXPECT_FALSE(other.m_isLoaded);
    EXPECT_TRUE(other.m_freqKhzList.empty());
}

// The TAS requests as the phone takes them, header and info arrays (the set request's first
// 2,312 bytes, the whole get request): rat at 0, the Tx and Rx counts (u16) at 4 and 6, the
// Tx info { u8 Tx carkit, u8 bandwidth index, u16 calibration index } from 8 and the Rx info
// { u16 band, u16 calibration index } from 1,880; the Tx records start at 2,312.
TEST_F(PerCommandTasRxTest, TheSetAndGetRequestsHoldTheirInfoAtItsOffsets) {
    for (uint16_t u = 0; u < 2; ++u) {
        CTxCalibrationUnit* route = TxRoute(u, static_cast<uint16_t>(500 + u));
        route->MutableRouteKey().type = CAL_DATA_TAS_TX;
    }
    TasRoute(2, 700, {4, 6});
    TasRoute(3, 700, {5, 7});
    TasRoute(4, 703, {4, 6});
    auto handler = MakeHandler(Routes());
    for (size_t u = 0; u < 2; ++u) {
        FillTx(&Tx(*handler, u), kFrequenciesKhz, static_cast<int16_t>(3 + u));
    }
    for (size_t u = 2; u < 5; ++u) {
        Fill(&Tas(*handler, u), u);
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxTas | kNvramRxTas));
    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxTas | kNvramRxTas));

    fhc_testing::RecordBytes txInfo(2312);
    txInfo.U16(4, 2);
    for (size_t u = 0; u < 2; ++u) {
        txInfo.U8(8 + 4 * u, quorsim_test::kTxCarkit)
            .U8(9 + 4 * u, m_bwIdx)
            .U16(10 + 4 * u, static_cast<int>(500 + u));
    }
    fhc_testing::RecordBytes rxInfo(2312);
    rxInfo.U16(6, 2).U16(1880, kBand).U16(1882, 700).U16(1884, kBand).U16(1886, 703);
    const std::vector<uint8_t>* expected[] = {&txInfo.Bytes(), &rxInfo.Bytes()};
    const auto kindOf = [](const std::vector<uint8_t>& request) {
        return fhc_testing::U16At(request, 4) != 0 ? 0 : 1;
    };

    const auto sets = quorsim::mmrf_caldata::RequestsAsSent(0, kSetTas);
    ASSERT_EQ(sets.size(), 2u) << "the Tx and the Rx records";
    for (const std::vector<uint8_t>& set : sets) {
        ASSERT_EQ(set.size(), 120032u);
        EXPECT_EQ(
            fhc_testing::DifferingOffsets(std::vector<uint8_t>(set.begin(), set.begin() + 2312),
                                          *expected[kindOf(set)]),
            std::vector<size_t>{});
    }
    // The first Tx record (band first) and the first Rx record at their places.
    const std::vector<uint8_t>& txSet = sets[kindOf(sets[0]) == 0 ? 0 : 1];
    const std::vector<uint8_t>& rxSet = sets[kindOf(sets[0]) == 0 ? 1 : 0];
    EXPECT_EQ(fhc_testing::U16At(txSet, 2312), quorsim_test::kMmrfBand);
    EXPECT_EQ(std::vector<uint8_t>(txSet.begin() + 2312 + 126, txSet.begin() + 2312 + 252),
              quorsim::mmrf_caldata::StoredTasTxRecord(0, 0, 501, m_bwIdx, quorsim_test::kTxCarkit)
                  .value_or(std::vector<uint8_t>{}))
        << "the second Tx record 126 bytes on";
    EXPECT_EQ(std::vector<uint8_t>(rxSet.begin() + 61280 + 544, rxSet.begin() + 61280 + 1088),
              quorsim::mmrf_caldata::StoredTasRxRecord(0, 0, 703).value_or(std::vector<uint8_t>{}))
        << "the second Rx record at 61,280 + 544";

    const auto gets = quorsim::mmrf_caldata::RequestsAsSent(0, kGetTas);
    ASSERT_EQ(gets.size(), 2u);
    for (const std::vector<uint8_t>& get : gets) {
        ASSERT_EQ(get.size(), 2312u);
        EXPECT_EQ(fhc_testing::DifferingOffsets(get, *expected[kindOf(get)]),
                  std::vector<size_t>{});
    }
}

// A refused write fails the write; a refused read, or a record without a unit's carkits,
// answers false and leaves the units it did not take unloaded; a unit of more frequencies
// than the record holds is refused before anything is sent.
TEST_F(PerCommandTasRxTest, RefusedCallsAndUnfittingUnitsFail) {
    for (uint16_t u = 0; u < 109; ++u) {
        TasRoute(u, static_cast<uint16_t>(700 + u), {4, 6});
    }
    auto handler = MakeHandler(Routes());
    for (size_t u = 0; u < 109; ++u) {
        Fill(&Tas(*handler, u), u);
    }
    quorsim::failures::Inject(quorsim::FailureSpec{kSetTas, 2, 1, 0, 7, "refused", 5011});
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramRxTas); }), 4001);
    EXPECT_NE(std::string(status.GetDetail()).find(kSetTas), std::string::npos);
    EXPECT_FALSE(quorsim::mmrf_caldata::StoredTasRxRecord(0, 0, 808).has_value())
        << "the refused batch";
    quorsim::failures::Clear();
    auto all = MakeHandler(Routes());
    for (size_t u = 0; u < 109; ++u) {
        Fill(&Tas(*all, u), u);
    }
    ASSERT_TRUE(all->WriteNvramData(kNvramRxTas));

    quorsim::failures::Inject(quorsim::FailureSpec{kGetTas, 2, 1, 0, 7, "refused", 5011});
    auto refused = MakeHandler(Routes());
    EXPECT_FALSE(refused->ReadNvramData(kNvramRxTas));
    EXPECT_TRUE(Tas(*refused, 0).m_isLoaded) << "the first batch came back";
    EXPECT_FALSE(Tas(*refused, 108).m_isLoaded) << "the second did not";
    quorsim::failures::Clear();

    // Unit 5 now names carkits the phone's record of its index does not hold.
    m_routes[5]->MutableRouteKey().carkits = {8, 9};
    auto moved = MakeHandler(Routes());
    EXPECT_FALSE(moved->ReadNvramData(kNvramRxTas));
    EXPECT_FALSE(Tas(*moved, 5).m_isLoaded);
    EXPECT_TRUE(Tas(*moved, 5).m_pathLoss[0].v9.empty()) << "its tables stay as they were";
    EXPECT_TRUE(Tas(*moved, 4).m_isLoaded);
    EXPECT_EQ(Held(Tas(*moved, 6), 4), Expected(6, 4));
    m_routes[5]->MutableRouteKey().carkits = {4, 6};

    TasRoute(109, 900, {4, 6}, kRxCarkitFrequencies + 1);
    quorsim::journal::Clear();
    EXPECT_EQ(CodeOf([&] { MakeHandler(Routes())->WriteNvramData(kNvramRxTas); }), 3000);
    EXPECT_TRUE(FieldsOf(kSetTas).empty()) << "the batch holding it is not sent";
}

// On the V9r form 288 units over 287 calibration indexes go out as 286 and 1 records of two
// carkit entries a path, the two units of index 700 in one, and come back equal; a refused
// write fails 3000, a refused read answers false.
TEST_F(PerCommandTasRxTest, V9rRecordsSplitAt286AndReadBackEqual) {
    constexpr const char* kSetV9r = "QUOR_MMRf_EN_SetTasSetting_MRx10_V9_r";
    constexpr const char* kGetV9r = "QUOR_MMRf_EN_GetTasSetting_MRx10_V9_r";
    constexpr uint16_t kUnits = 288;
    Phone().mmrf.items[kMmrfItemSupportPdGearExtension] = Capable(1);
    TasRoute(0, 700, {4, 6});
    TasRoute(1, 700, {5, 7});
    for (uint16_t u = 2; u < kUnits; ++u) {
        TasRoute(u, static_cast<uint16_t>(699 + u), {4, 6});
    }
    auto handler = MakeHandler<CCalDataHandlerV9r>(Routes());
    for (size_t u = 0; u < kUnits; ++u) {
        Fill(&Tas(*handler, u), u);
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxTas));
    EXPECT_EQ(RxCounts(kSetV9r), (std::vector<unsigned long>{286, 1}));
    EXPECT_TRUE(FieldsOf(kSetTas).empty()) << "no V9 record";

    auto fresh = MakeHandler<CCalDataHandlerV9r>(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxTas));
    EXPECT_EQ(RxCounts(kGetV9r), (std::vector<unsigned long>{286, 1}));
    for (size_t u = 0; u < kUnits; ++u) {
        EXPECT_TRUE(Tas(*fresh, u).m_isLoaded) << u;
        EXPECT_EQ(Held(Tas(*fresh, u), 4), Expected(u, 4)) << u;
    }

    quorsim::failures::Inject(quorsim::FailureSpec{kSetV9r, 1, 1, 0, 7, "refused", 5011});
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramRxTas); }), 3000);
    EXPECT_NE(std::string(status.GetDetail()).find(kSetV9r), std::string::npos);
    quorsim::failures::Clear();
    quorsim::failures::Inject(quorsim::FailureSpec{kGetV9r, 1, 1, 0, 7, "refused", 5011});
    auto refused = MakeHandler<CCalDataHandlerV9r>(Routes());
    EXPECT_FALSE(refused->ReadNvramData(kNvramRxTas));
    EXPECT_FALSE(Tas(*refused, 0).m_isLoaded);
    quorsim::failures::Clear();
}

// The per-command write announces each family it writes, in its order: the option word names
// the families, and the last-data marker follows the base data only.
TEST_F(PerCommandTasRxTest, TheWriteFlowAnnouncesEachChosenFamilyInOrder) {
    struct Case {
        uint32_t option;
        uint32_t route;  // the one route the write has data for
        std::vector<std::string> banners;
    };
    const Case cases[] = {
        {kNvramRxBase,
         CAL_DATA_RX_TYPE1,
         {"----- Start to set LTE RX base calibration data -----",
          "----- Start to set LTE RX SxOffset LMHB calibration data -----",
          "----- Start to set LTE RX SxOffset CB calibration data -----",
          "----- Start to set LTE NVRAM last_cal_data -----"}},
        {kNvramTxBase,
         CAL_DATA_TX,
         {"----- Start to set LTE TX base calibration data -----",
          "----- Start to set LTE NVRAM last_cal_data -----"}},
        {kNvramTxTas | kNvramRxTas,
         CAL_DATA_TAS_RX,
         {"----- Start to set LTE TX TAS calibration data -----",
          "----- Start to set LTE RX TAS calibration data -----"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("option 0x" + std::to_string(c.option));
        m_routes.clear();
        if (c.route == CAL_DATA_TX) {
            TxRoute(0, 20, 1);
        } else if (c.route == CAL_DATA_RX_TYPE1) {
            RxRoute(0, 5, 4);
        } else {
            TasRoute(0, 700, {4, 6});
        }
        auto handler = MakeHandler(Routes());
        if (c.route == CAL_DATA_TX) {
            std::vector<uint32_t> frequencies;
            for (uint32_t f = 0; f < 16; ++f) {
                frequencies.push_back(1920000 + 10 * f);
            }
            FillTx(&Tx(*handler, 0), frequencies, 7);
        } else if (c.route == CAL_DATA_RX_TYPE1) {
            FillRx(&Rx(*handler, 0), 1000);
        } else {
            Fill(&Tas(*handler, 0), 0);
        }
        mmrf_testing::g_lines.clear();
        try {
            EXPECT_TRUE(handler->WriteNvramData(c.option));
        } catch (const CQuorErrorStatus& e) {
            ADD_FAILURE() << e.GetCode() << " " << e.GetStatusText();
        }
        std::vector<std::string> banners;
        for (const std::string& line : mmrf_testing::g_lines) {
            const size_t at = line.find("----- Start to set");
            if (at != std::string::npos) {
                banners.push_back(line.substr(at));
            }
        }
        EXPECT_EQ(banners, c.banners);
    }
}

}  // namespace
}  // namespace caldata_testing
}  // namespace QUORCalibrationLibrary
