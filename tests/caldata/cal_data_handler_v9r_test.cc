// The V9r handler on a phone without the multi-TRx commands: Tx base (516-byte blocks with
// ten coupler losses and four PD gear rows) and Rx base data written per command in the
// batches its request bounds, the end-of-data marker's RAT and mode, the phone's records
// against the tables the test gave, the read-back into fresh units in batches the answer's
// room bounds, and each command failing on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cal_data_handler_test_support.h"
#include "caldata/cal_data_capability_items.h"
#include "fhc/record_bytes.h"

namespace QUORCalibrationLibrary {
namespace caldata_testing {
namespace {

using fhc_testing::CodeOf;

constexpr const char* kSetTrx = "QUOR_MMRf_EN_SetTRxSetting_MRx10_V9_r";
constexpr const char* kGetTrx = "QUOR_MMRf_EN_GetTRxSetting_MRx10_V9_r";

class V9rPerCommandTest : public CalDataHandlerTest {
  protected:
    void SetUp() override {
        CalDataHandlerTest::SetUp();
        ReportVersions(0, {});
        Phone().mmrf.items[kMmrfItemSupportPdGearExtension] = Capable(1);
    }

    static CTxCalibrationDataUnit& Tx(CCalBaseDataHandler& handler, size_t index) {
        return static_cast<CTxCalibrationDataUnit&>(*handler.Units()[index]);
    }
    static CRxT1CalibrationDataUnit& Rx(CCalBaseDataHandler& handler, size_t index) {
        return static_cast<CRxT1CalibrationDataUnit&>(*handler.Units()[index]);
    }
    // A PD-gear unit's tables: ten coupler losses, four detector rows and their temperature
    // offsets, each value telling unit, row and frequency apart.
    static void FillTxV9r(CTxCalibrationDataUnit* unit, const std::vector<uint32_t>& frequencies,
                          int16_t seed) {
        FillTx(unit, frequencies, seed);
        TxCalTableSet& set = unit->m_txCalTable[kTxSetInitial];
        set.m_couplerLoss.clear();
        for (int16_t c = 0; c < 10; ++c) {
            set.m_couplerLoss.push_back(static_cast<int16_t>(-seed - 3 * c));
        }
        set.m_cpl_sub_compensate_value.assign(4, std::vector<int16_t>(frequencies.size()));
        set.m_pd_temp_offset.assign(4, std::vector<int16_t>(8));
        for (size_t g = 0; g < 4; ++g) {
            for (size_t f = 0; f < frequencies.size(); ++f) {
                set.m_cpl_sub_compensate_value[g][f] =
                    static_cast<int16_t>(seed + 1000 * g + f % 500);
            }
            for (size_t t = 0; t < 8; ++t) {
                set.m_pd_temp_offset[g][t] = static_cast<int16_t>(seed * 2 + 10 * g + t);
            }
        }
        unit->PrepareResultSet();
    }
    static std::vector<uint32_t> Frequencies(size_t count) {
        std::vector<uint32_t> frequencies;
        for (uint32_t f = 0; f < count; ++f) {
            frequencies.push_back(1920000 + 10 * f);
        }
        return frequencies;
    }
    static std::vector<unsigned long> Counts(const char* function, const std::string& name) {
        std::vector<unsigned long> counts;
        for (const std::string& fields : FieldsOf(function)) {
            counts.push_back(FieldValue(fields, name));
        }
        return counts;
    }
};

// Tx units of 100 and 40 blocks go out in two requests (116 a request), 52 one-block Rx
// base units in one (53 a request), then the marker. The phone holds the 516-byte blocks as
// sent; read back, the Tx units come in two reads and the Rx units as 51 and 1 (the answer's
// room), and the fresh units hold the tables sent, the TPWO with them.
TEST_F(V9rPerCommandTest, BaseUnitsSplitAtTheV9rLimitsAndReadBackEqual) {
    Phone().mmrf.items[kMmrfItemCalDataTpwoSetGet] = Capable(1);
    TxRoute(0, 20, 100);
    TxRoute(1, 21, 40);
    for (uint16_t u = 0; u < 52; ++u) {
        RxRoute(static_cast<uint16_t>(2 + u), static_cast<uint16_t>(100 + u), 5);
    }
    auto handler = MakeHandler<CCalDataHandlerV9r>(Routes());
    const std::vector<float> tpwo = {-1.5f, 1.25f};
    for (size_t i = 0; i < 2; ++i) {
        FillTxV9r(&Tx(*handler, i), Frequencies((i == 0 ? 100u : 40u) * 16),
                  static_cast<int16_t>(7 + i));
        Tx(*handler, i).m_tpwoNew = tpwo[i];
    }
    for (size_t u = 0; u < 52; ++u) {
        FillRx(&Rx(*handler, 2 + u), static_cast<int16_t>(10 * u));
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));
    handler->WriteNvramTPWOData();
    EXPECT_EQ(Counts(kSetTrx, "tx"), (std::vector<unsigned long>{1, 1, 0, 0}));
    EXPECT_EQ(Counts(kSetTrx, "rx"), (std::vector<unsigned long>{0, 0, 52, 0}));
    EXPECT_EQ(Counts(kSetTrx, "op"), (std::vector<unsigned long>{0, 0, 0, 1})) << "marker last";
    EXPECT_EQ(FieldsOf("QUOR_MMRf_EN_SetTRxSetting_V9_r").size(), 0u);

    const auto stored = quorsim::mmrf_caldata::StoredTxV9rRecord(0, 0, 21, kBandwidthKhz);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), 40 * sizeof(MmtstTxTpcV9rBlock));
    MmtstTxTpcV9rBlock block{};
    std::memcpy(&block, stored->data() + 3 * sizeof block, sizeof block);
    EXPECT_EQ(block.band, quorsim_test::kMmrfBand);
    EXPECT_EQ(block.paSectionUsed, kSections.size());
    EXPECT_EQ(block.couplerLoss[9], -8 - 27);
    EXPECT_EQ(block.frequencyKhz[5], 1920000u + 10 * (3 * 16 + 5));
    EXPECT_EQ(block.gear[3].detector[5], 8 + 3000 + (3 * 16 + 5));
    EXPECT_EQ(block.gear[2].detectorTemperatureOffset[7], 16 + 20 + 7);
    EXPECT_EQ(block.mode[1].prfIndex, kReference[1]);
    EXPECT_EQ(quorsim::mmrf_caldata::StoredTpwo(0, 0, kBandwidthKhz, 20), -48);
    const auto rx = quorsim::mmrf_caldata::StoredRxRecord(0, 0, 100, 151);
    ASSERT_TRUE(rx.has_value()) << "the 52nd Rx unit went out with the others";

    auto fresh = MakeHandler<CCalDataHandlerV9r>(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase | kNvramRxBase));
    EXPECT_EQ(Counts(kGetTrx, "tx"), (std::vector<unsigned long>{1, 1, 0, 0}));
    EXPECT_EQ(Counts(kGetTrx, "rx"), (std::vector<unsigned long>{0, 0, 51, 1}));
    for (size_t i = 0; i < 2; ++i) {
        const TxCalTableSet& got = Tx(*fresh, i).m_txCalTable[kTxSetInitial];
        const TxCalTableSet& sent = Tx(*handler, i).m_txCalTable[kTxSetResult];
        EXPECT_TRUE(Tx(*fresh, i).m_isLoaded);
        EXPECT_EQ(Tx(*fresh, i).m_freqKhzList, Tx(*handler, i).m_freqKhzList);
        ExpectEqualSets(got, sent, Tx(*handler, i).m_freqKhzList.size());
        EXPECT_EQ(got.m_cpl_sub_compensate_value, sent.m_cpl_sub_compensate_value);
        EXPECT_EQ(got.m_pd_temp_offset, sent.m_pd_temp_offset);
        EXPECT_FLOAT_EQ(Tx(*fresh, i).m_tpwoStored, tpwo[i]);
    }
    for (size_t u = 0; u < 52; ++u) {
        const CRxT1CalibrationDataUnit& read = Rx(*fresh, 2 + u);
        EXPECT_TRUE(read.m_isLoaded) << u;
        for (uint8_t path = 0; path < 2; ++path) {
            for (const auto& [key, entry] : Rx(*handler, 2 + u).m_pathLoss[path].v9) {
                const auto found = read.m_pathLoss[path].v9.find(key);
                ASSERT_NE(found, read.m_pathLoss[path].v9.end()) << u;
                EXPECT_EQ(found->second.pathLoss, entry.pathLoss) << u;
            }
        }
    }
}

// The V9r form holds no SX-offset groups: a read of the LMHB or CB kind answers true at once,
// asks the phone nothing and leaves the offset unit as it was.
TEST_F(V9rPerCommandTest, AnOffsetKindReadAnswersTrueWithoutAsking) {
    for (const uint32_t type : {uint32_t{CAL_DATA_RX_LMHB}, uint32_t{CAL_DATA_RX_CB}}) {
        SCOPED_TRACE(type);
        m_routes.clear();
        CRxCalibrationUnit* route = RxRoute(0, 40, 0);
        route->MutableRouteKey().type = type;
        route->MutableRouteKey().sxOrRfRouteList = {401};
        auto handler = MakeHandler<CCalDataHandlerV9r>(Routes());
        Rx(*handler, 0).m_freqKhzList = {1805200};
        Rx(*handler, 0).m_isLoaded = true;
        quorsim::journal::Clear();
        EXPECT_TRUE(handler->ReadNvramRxCalData(type));
        EXPECT_TRUE(FieldsOf(kGetTrx).empty());
        EXPECT_TRUE(FieldsOf("QUOR_MMRf_EN_GetTRxSetting_V9_r").empty());
        EXPECT_TRUE(Rx(*handler, 0).m_isLoaded);
        EXPECT_EQ(Rx(*handler, 0).m_freqKhzList, std::vector<uint32_t>{1805200});
    }
}

// The request holds 116 Tx blocks and 53 Rx base blocks: Tx units of 60, 56 and 1 blocks go
// out as two and one, 54 one-block Rx units as 53 and 1. One block of the 56-block unit as
// the phone holds it, typed from the V9r layout: band at 0, room-temperature index 2, section
// count 3, mode count 4, ten 8-byte PA level handles from 6 (mode, DC-DC level, 256QAM usage,
// a reserved byte, Prf, PA gain), ten coupler losses at 86, the block's sixteen frequencies
// at 108, three 50-byte mode records from 172 (level index, a reserved byte, sixteen PA gain
// compensations, eight PA temperature offsets), four 48-byte PD gear records from 322
// (sixteen PD compensations, eight PD temperature offsets).
TEST_F(V9rPerCommandTest, ARequestTakesExactly116TxAnd53RxBlocksEachFieldAtItsOffset) {
    const std::vector<size_t> txBlocks = {60, 56, 1};
    for (size_t i = 0; i < txBlocks.size(); ++i) {
        TxRoute(static_cast<uint16_t>(i), static_cast<uint16_t>(20 + i), txBlocks[i]);
    }
    for (uint16_t u = 0; u < 54; ++u) {
        RxRoute(static_cast<uint16_t>(3 + u), static_cast<uint16_t>(100 + u), 5);
    }
    auto handler = MakeHandler<CCalDataHandlerV9r>(Routes());
    for (size_t i = 0; i < txBlocks.size(); ++i) {
        FillTxV9r(&Tx(*handler, i), Frequencies(txBlocks[i] * 16), static_cast<int16_t>(7 + i));
    }
    for (size_t u = 0; u < 54; ++u) {
        FillRx(&Rx(*handler, 3 + u), static_cast<int16_t>(10 * u));
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));
    EXPECT_EQ(Counts(kSetTrx, "tx"), (std::vector<unsigned long>{2, 1, 0, 0, 0}));
    EXPECT_EQ(Counts(kSetTrx, "rx"), (std::vector<unsigned long>{0, 0, 53, 1, 0}));

    const auto stored = quorsim::mmrf_caldata::StoredTxV9rRecord(0, 0, 21, kBandwidthKhz);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), 56u * 516u);
    constexpr size_t kBlock = 3;
    constexpr int kSeed = 8;
    fhc_testing::RecordBytes expected(516);
    expected.U16(0, quorsim_test::kMmrfBand).U8(2, 3).U8(3, kSections.size()).U8(4, 3);
    for (size_t e = 0; e < kSections.size(); ++e) {
        const size_t at = 6 + 8 * e;
        expected.U8(at, kSections[e].mode).U8(at + 1, 9).U8(at + 2, 1);
        expected.U16(at + 4, static_cast<int>(kSections[e].prfDbm * 32))
            .U16(at + 6, 25 * 32 + kSeed);
    }
    for (size_t c = 0; c < 10; ++c) {
        expected.U16(86 + 2 * c, -kSeed - 3 * static_cast<int>(c));
    }
    for (size_t k = 0; k < 16; ++k) {
        const size_t f = 16 * kBlock + k;
        expected.U32(108 + 4 * k, static_cast<uint32_t>(1920000 + 10 * f));
        // The fill's PA gain compensation: frequency f in mode f % 3 only.
        expected.U16(172 + 50 * (f % 3) + 2 + 2 * k, kSeed + static_cast<int>(f));
        for (size_t g = 0; g < 4; ++g) {
            expected.U16(322 + 48 * g + 2 * k,
                         kSeed + 1000 * static_cast<int>(g) + static_cast<int>(f));
        }
    }
    for (size_t m = 0; m < 3; ++m) {
        expected.U8(172 + 50 * m, kReference[m]);
        for (size_t t = 0; t < 8; ++t) {
            expected.U16(172 + 50 * m + 34 + 2 * t, kSeed);
        }
    }
    for (size_t g = 0; g < 4; ++g) {
        for (size_t t = 0; t < 8; ++t) {
            expected.U16(322 + 48 * g + 32 + 2 * t,
                         2 * kSeed + 10 * static_cast<int>(g) + static_cast<int>(t));
        }
    }
    const std::vector<uint8_t> block(stored->begin() + 516 * kBlock,
                                     stored->begin() + 516 * (kBlock + 1));
    EXPECT_EQ(fhc_testing::DifferingOffsets(block, expected.Bytes()), std::vector<size_t>{});
}

// The V9r set request read at the offsets of its layout (119,948 bytes): rat at 0, op_mode at
// 4, the Rx base and Tx counts at 6 and 10, the Rx base entries from 16 (blocks, index), the
// Tx entries from 228 (blocks, route index, then the bandwidth u32), the Rx base blocks from
// 1,156 (1,112 bytes) and the Tx blocks from 60,092 (516 bytes).
TEST_F(V9rPerCommandTest, TheSetRequestHoldsEachFieldAtItsOffset) {
    TxRoute(0, 20, 2);
    RxRoute(1, 30, 5);
    auto handler = MakeHandler<CCalDataHandlerV9r>(Routes());
    FillTxV9r(&Tx(*handler, 0), Frequencies(32), 7);
    FillRx(&Rx(*handler, 1), 1000);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));
    const std::vector<std::vector<uint8_t>> requests =
        quorsim::mmrf_caldata::TrxWriteRequests(0, true);
    ASSERT_EQ(requests.size(), 3u) << "Tx, Rx base, then the marker";
    const auto u16 = fhc_testing::U16At;
    const auto u32 = fhc_testing::U32At;
    for (const std::vector<uint8_t>& r : requests) {
        ASSERT_EQ(r.size(), 119948u);
        EXPECT_EQ(u32(r, 0), 0u) << "LTE";
    }

    const std::vector<uint8_t>& tx = requests[0];
    EXPECT_EQ(tx[4], 0u) << "op_mode";
    EXPECT_EQ((std::vector<unsigned>{u16(tx, 6), u16(tx, 10)}), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(u16(tx, 228), 2u) << "total_blk_num";
    EXPECT_EQ(u16(tx, 230), 20u) << "route_idx";
    EXPECT_EQ(u32(tx, 232), kBandwidthKhz);
    EXPECT_EQ(u32(tx, 236), 0u) << "no second entry";
    // Both Tx blocks: band at 0, the first PA gain at 6 + 6, ten coupler losses at 86, the
    // block's sixteen frequencies at 108.
    for (size_t b = 0; b < 2; ++b) {
        const size_t at = 60092 + 516 * b;
        EXPECT_EQ(u16(tx, at), quorsim_test::kMmrfBand) << b;
        EXPECT_EQ(u16(tx, at + 12), 25u * 32u + 7u) << b;
        EXPECT_EQ(static_cast<int16_t>(u16(tx, at + 86 + 2 * 9)), -7 - 27) << b;
        EXPECT_EQ(u32(tx, at + 108), 1920000u + 10u * 16u * b) << b;
        EXPECT_EQ(u32(tx, at + 108 + 4 * 15), 1920000u + 10u * (16u * b + 15u)) << b;
    }
    EXPECT_EQ(std::vector<uint8_t>(tx.begin() + 60092, tx.begin() + 60092 + 2 * 516),
              quorsim::mmrf_caldata::StoredTxV9rRecord(0, 0, 20, kBandwidthKhz)
                  .value_or(std::vector<uint8_t>{}));

    const std::vector<uint8_t>& rx = requests[1];
    EXPECT_EQ((std::vector<unsigned>{u16(rx, 6), u16(rx, 10)}), (std::vector<unsigned>{1, 0}));
    EXPECT_EQ((std::vector<unsigned>{u16(rx, 16), u16(rx, 18)}), (std::vector<unsigned>{1, 30}));
    EXPECT_EQ(u32(rx, 20), 0u) << "no second entry";
    // The Rx base block: band at 0, RF route at 4, frequencies at 8, the {LPM, HPM} pair of
    // path p and NV index n of slot f at 72 + 64 f + 32 p + 4 n.
    constexpr size_t kRxBlock = 1156;
    EXPECT_EQ(u16(rx, kRxBlock), 3u);
    EXPECT_EQ(u32(rx, kRxBlock + 4), 230u);
    EXPECT_EQ(u32(rx, kRxBlock + 8 + 4 * 2), 1805200u);
    EXPECT_EQ(static_cast<int16_t>(u16(rx, kRxBlock + 72 + 64 * 4 + 32 + 4 * 6)),
              1000 + 100 + 40 + 3 * 4 + 6)
        << "path 1 LPM";
    EXPECT_EQ(static_cast<int16_t>(u16(rx, kRxBlock + 72 + 64 * 4 + 32 + 4 * 6 + 2)),
              1000 + 100 + 3 * 4 + 6)
        << "path 1 HPM";
    EXPECT_EQ(
        std::vector<uint8_t>(rx.begin() + kRxBlock, rx.begin() + kRxBlock + 1112),
        quorsim::mmrf_caldata::StoredRxRecord(0, 0, 100, 30).value_or(std::vector<uint8_t>{}));

    const std::vector<uint8_t>& marker = requests[2];
    EXPECT_TRUE(marker[4] == 1 || marker[4] == 3) << "op_mode " << int(marker[4]);
    EXPECT_EQ((std::vector<unsigned>{u16(marker, 6), u16(marker, 10)}),
              (std::vector<unsigned>{0, 0}));
}

// The option word shapes the requests: an EMI-only write carries op_mode 2 and a dummy
// route's unit, closed by marker 3; a normal write leaves the dummy unit out; the cross-RAT
// marker closes the other RAT's records.
TEST_F(V9rPerCommandTest, OptionWordSetsModesDummyRoutesAndTheMarkersRat) {
    TxRoute(0, 20);
    TxRoute(1, 21)->m_isDummy = 1;
    struct Case {
        uint32_t option;
        std::vector<unsigned long> tx;
        std::vector<unsigned long> op;
        unsigned long markerRat;
    };
    const Case cases[] = {
        {kNvramTxBase, {1, 0}, {0, 1}, 0},
        {kNvramTxBase | kNvramTxEmiOnly, {2, 0}, {2, 3}, 0},
        {kNvramTxBase | kNvramCrossRat, {1, 0}, {0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        auto handler = MakeHandler<CCalDataHandlerV9r>(Routes());
        for (size_t i = 0; i < 2; ++i) {
            FillTxV9r(&Tx(*handler, i), kFrequenciesKhz, static_cast<int16_t>(3 + i));
        }
        quorsim::journal::Clear();
        handler->ResetReadWriteNvramDoneFlag();
        handler->WriteNvramCalData(c.option);
        EXPECT_EQ(Counts(kSetTrx, "tx"), c.tx);
        EXPECT_EQ(Counts(kSetTrx, "op"), c.op);
        EXPECT_EQ(Counts(kSetTrx, "rat").back(), c.markerRat);
        EXPECT_TRUE(handler->IsAllReadWriteNvramDone()) << "the dummy unit is marked either way";
    }
}

// Each set command failing on its own fails the write with 4001 and sends nothing after it;
// a status of 0 fails 3000 after both status texts; each read failing answers false and
// leaves the unit it did not reach unloaded. A phone with purified tuning data is refused
// before anything is sent.
TEST_F(V9rPerCommandTest, EachFailingCommandFailsItsWriteOrRead) {
    TxRoute(0, m_txCalIndex);
    RxRoute(1, 5, 5);
    const auto build = [&] {
        auto handler = MakeHandler<CCalDataHandlerV9r>(Routes());
        FillTxV9r(&Tx(*handler, 0), kFrequenciesKhz, 5);
        FillRx(&Rx(*handler, 1), 0);
        return handler;
    };
    for (unsigned int nth = 1; nth <= 3; ++nth) {  // Tx, Rx base, the marker
        SCOPED_TRACE(nth);
        auto handler = build();
        quorsim::journal::Clear();
        quorsim::failures::Inject(quorsim::FailureSpec{kSetTrx, nth, 1, 0, 7, "refused", 5011});
        EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramTxBase | kNvramRxBase); }), 4001);
        EXPECT_NE(std::string(status.GetDetail()).find(kSetTrx), std::string::npos);
        EXPECT_EQ(FieldsOf(kSetTrx).size(), nth) << "nothing after the failed command";
        quorsim::failures::Clear();
    }

    quorsim::mmrf_caldata::SetTrxWriteStatusRefused(0, true);
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(CodeOf([&] { build()->WriteNvramData(kNvramTxBase); }), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "QUORCalibrationLibrary::CCalDataHandlerV9r::ExecuteSetTrxCalDataCmdV9r");
    const auto logged = [&](const std::string& part) {
        return std::any_of(
            mmrf_testing::g_lines.begin(), mmrf_testing::g_lines.end(),
            [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(logged("QUOR_MMRf_EN_SetTRxSetting_MRx10_V9_r failed! status = 0"));
    EXPECT_TRUE(logged("rx_status_code: L1 refused"));
    EXPECT_TRUE(logged("tx_status_code: L1 refused"));
    quorsim::mmrf_caldata::SetTrxWriteStatusRefused(0, false);

    Phone().mmrf.items[kMmrfItemCalDataPurifyRfTuningData] = Capable(1);
    EXPECT_EQ(CodeOf([&] { build()->WriteNvramData(kNvramTxBase); }), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "QUORCalibrationLibrary::CCalDataHandlerV9r::WriteNvramDataFlowV9");
    Phone().mmrf.items[kMmrfItemCalDataPurifyRfTuningData] = 0;

    ASSERT_TRUE(build()->WriteNvramData(kNvramTxBase | kNvramRxBase));
    for (unsigned int nth = 1; nth <= 2; ++nth) {  // the Tx read, then the Rx read
        SCOPED_TRACE(nth);
        auto fresh = MakeHandler<CCalDataHandlerV9r>(Routes());
        quorsim::failures::Inject(quorsim::FailureSpec{kGetTrx, nth, 1, 0, 7, "refused", 5011});
        EXPECT_FALSE(fresh->ReadNvramData(kNvramTxBase | kNvramRxBase));
        EXPECT_EQ(fresh->Units()[0]->m_isLoaded, nth != 1);
        EXPECT_EQ(fresh->Units()[1]->m_isLoaded, nth != 2);
        quorsim::failures::Clear();
    }
    EXPECT_TRUE(
        MakeHandler<CCalDataHandlerV9r>(Routes())->ReadNvramData(kNvramTxBase | kNvramRxBase));
}

// A set longer than the V9r block's room (eleven coupler losses) goes in as far as the block
// holds it, the first ten; a block whose PA section count runs past its ten entries reads back
// its ten, the count kept as the phone gave it.
TEST_F(V9rPerCommandTest, TablesBeyondTheBlockAreCutGoingOutAndACountBeyondItReadsTheBlock) {
    TxRoute(0, 20);
    auto handler = MakeHandler<CCalDataHandlerV9r>(Routes());
    CTxCalibrationDataUnit& tx = Tx(*handler, 0);
    FillTxV9r(&tx, kFrequenciesKhz, 4);
    tx.m_txCalTable[kTxSetResult].m_couplerLoss = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11};
    const std::vector<MmtstTxTpcV9rBlock> cut = tx.ComposeBaseCalDataListV9r(kTxSetResult);
    ASSERT_EQ(cut.size(), 1u);
    // Coupler losses 0..9 at offsets 86..105, the reserved two bytes at 106 stay 0.
    const auto* bytes = reinterpret_cast<const uint8_t*>(cut.data());
    for (int k = 0; k < 10; ++k) {
        int16_t loss = 0;
        std::memcpy(&loss, bytes + 86 + 2 * k, sizeof loss);
        EXPECT_EQ(loss, -1 - k) << k;
    }
    EXPECT_EQ(bytes[106], 0);
    EXPECT_EQ(bytes[107], 0);
    std::vector<MmtstTxTpcV9rBlock> blocks = tx.ComposeBaseCalDataListV9r(kTxSetInitial);
    ASSERT_EQ(blocks.size(), 1u);
    blocks[0].paSectionUsed = 11;
    EXPECT_EQ(CodeOf([&] { tx.DecomposeCalDataV9r(blocks.data(), 1); }), 0);
    EXPECT_EQ(tx.m_txCalTable[kTxSetInitial].m_pa_section_used, 11);
    EXPECT_EQ(tx.m_txCalTable[kTxSetInitial].m_pa_level_handle.size(), 10u);
}

// 377 TAS Tx units go out as 375 and 2 PD-extension records after the base data's marker
// (none here), and a dummy route's unit not at all; the phone holds each record as its unit
// composed it from the test's tables, and fresh units read back in the same batches hold the
// tables sent. A refused write fails 3000 (not 4001) and sends nothing more; a refused read
// answers false and leaves the units of its batch unloaded.
TEST_F(V9rPerCommandTest, TasTxRecordsSplitAt375AndReadBackEqual) {
    constexpr uint16_t kUnits = 377;
    constexpr const char* kSetTas = "QUOR_MMRf_EN_SetTasSetting_MRx10_V9_r";
    constexpr const char* kGetTas = "QUOR_MMRf_EN_GetTasSetting_MRx10_V9_r";
    for (uint16_t u = 0; u <= kUnits; ++u) {
        CTxCalibrationUnit* route = TxRoute(u, static_cast<uint16_t>(500 + u));
        route->MutableRouteKey().type = CAL_DATA_TAS_TX;
        route->m_isDummy = u == kUnits ? 1 : 0;
    }
    const auto seed = [](size_t u) { return static_cast<int16_t>(1 + u % 50); };
    auto handler = MakeHandler<CCalDataHandlerV9r>(Routes());
    for (size_t u = 0; u <= kUnits; ++u) {
        FillTxV9r(&Tx(*handler, u), kFrequenciesKhz, seed(u));
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxTas));
    EXPECT_EQ(Counts(kSetTas, "tx"), (std::vector<unsigned long>{375, 2}));
    EXPECT_TRUE(FieldsOf(kSetTrx).empty()) << "no base data, no marker";
    for (const size_t u : {size_t{0}, size_t{374}, size_t{375}, size_t{376}}) {
        const auto record = quorsim::mmrf_caldata::StoredTasTxV9rRecord(
            0, 0, static_cast<uint16_t>(500 + u), m_bwIdx, quorsim_test::kTxCarkit);
        ASSERT_TRUE(record.has_value()) << u;
        ASSERT_EQ(record->size(), sizeof(MmtstEnTxSrsLossCompensationCarkitParamPdExt1));
        MmtstEnTxSrsLossCompensationCarkitParamPdExt1 stored{};
        std::memcpy(&stored, record->data(), record->size());
        EXPECT_EQ(stored.band, quorsim_test::kMmrfBand);
        EXPECT_EQ(stored.calibrated, 1);
        for (size_t s = 0; s < kSections.size(); ++s) {
            EXPECT_EQ(stored.paGain[s], 25 * 32 + seed(u)) << u << " section " << s;
        }
        for (int16_t c = 0; c < 10; ++c) {
            EXPECT_EQ(stored.couplerLoss[c], -seed(u) - 3 * c) << u << " coupler " << c;
        }
        EXPECT_EQ(stored.paSubband[1][4], seed(u) + 4) << u;
    }
    EXPECT_FALSE(quorsim::mmrf_caldata::StoredTasTxV9rRecord(0, 0, 500 + kUnits, m_bwIdx,
                                                             quorsim_test::kTxCarkit)
                     .has_value())
        << "the dummy route's record";
    EXPECT_FALSE(
        quorsim::mmrf_caldata::StoredTasTxRecord(0, 0, 500, m_bwIdx, quorsim_test::kTxCarkit)
            .has_value())
        << "the V9 form holds nothing";

    auto fresh = MakeHandler<CCalDataHandlerV9r>(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxTas));
    EXPECT_EQ(Counts(kGetTas, "tx"), (std::vector<unsigned long>{375, 2}));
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
    quorsim::failures::Inject(quorsim::FailureSpec{kSetTas, 1, 1, 0, 7, "refused", 5011});
    EXPECT_EQ(
        CodeOf([&] { MakeHandler<CCalDataHandlerV9r>(Routes())->WriteNvramData(kNvramTxTas); }),
        3000);
    EXPECT_NE(std::string(status.GetDetail()).find(kSetTas), std::string::npos);
    EXPECT_EQ(FieldsOf(kSetTas).size(), 1u) << "nothing after the refused write";
    quorsim::failures::Clear();
    quorsim::failures::Inject(quorsim::FailureSpec{kGetTas, 2, 1, 0, 7, "refused", 5011});
    auto refused = MakeHandler<CCalDataHandlerV9r>(Routes());
    EXPECT_FALSE(refused->ReadNvramData(kNvramTxTas));
    EXPECT_TRUE(Tx(*refused, 0).m_isLoaded) << "the first batch came back";
    EXPECT_FALSE(Tx(*refused, kUnits - 1).m_isLoaded) << "the second did not";
    quorsim::failures::Clear();
}

// The TAS Tx records are never rewritten for the other RAT: with the cross-RAT flag they still
// go out under LTE's RAT and index (this handler has no share table a rewrite could use).
TEST_F(V9rPerCommandTest, TasTxRecordsStayTheirRatsUnderTheCrossRatFlag) {
    constexpr const char* kSetTas = "QUOR_MMRf_EN_SetTasSetting_MRx10_V9_r";
    TxRoute(0, 500)->MutableRouteKey().type = CAL_DATA_TAS_TX;
    auto handler = MakeHandler<CCalDataHandlerV9r>(Routes());
    FillTxV9r(&Tx(*handler, 0), kFrequenciesKhz, 4);
    handler->ResetReadWriteNvramDoneFlag();
    handler->WriteNvramCalData(kNvramTxTas | kNvramCrossRat);
    EXPECT_EQ(Counts(kSetTas, "tx"), std::vector<unsigned long>{1});
    EXPECT_EQ(Counts(kSetTas, "rat"), std::vector<unsigned long>{0});
    EXPECT_TRUE(
        quorsim::mmrf_caldata::StoredTasTxV9rRecord(0, 0, 500, m_bwIdx, quorsim_test::kTxCarkit)
            .has_value());
    EXPECT_FALSE(
        quorsim::mmrf_caldata::StoredTasTxV9rRecord(0, 1, 500, m_bwIdx, quorsim_test::kTxCarkit)
            .has_value());
}

}  // namespace
}  // namespace caldata_testing
}  // namespace QUORCalibrationLibrary
