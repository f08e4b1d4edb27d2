// What the V9 handler keeps beside the blocks: the TPWO record, the RF tuning data and the
// PC-max custom setting, against what the phone then holds and answers; the dispatch of the
// evaluation; and a failure of each phone call of a full write and read on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cal_data_handler_test_support.h"

namespace QUORCalibrationLibrary {
namespace caldata_testing {
namespace {

using fhc_testing::CodeOf;

constexpr uint32_t kTpwoItem = 68;
constexpr uint32_t kPcMaxItem = 101;
constexpr uint32_t kTuningItem = 102;

class CalDataSideDataTest : public CalDataHandlerTest {
  protected:
    CTxCalibrationDataUnit& TxUnit(CCalBaseDataHandler& handler, size_t index) {
        return static_cast<CTxCalibrationDataUnit&>(*handler.Units()[index]);
    }
};

// -1.5 dB travels as -48 and reads back as -1.5; the phone keeps it per bandwidth and index.
TEST_F(CalDataSideDataTest, TpwoGoesWithTheTxWriteInThirtySecondsAndReadsBack) {
    Phone().mmrf.items[kTpwoItem] = 1;
    TxRoute(0, m_txCalIndex);
    TxRoute(1, 51);
    auto handler = MakeHandler(Routes());
    FillTx(&TxUnit(*handler, 0), kFrequenciesKhz);
    FillTx(&TxUnit(*handler, 1), kFrequenciesKhz, 3);
    TxUnit(*handler, 0).m_tpwoNew = -1.5f;
    TxUnit(*handler, 1).m_tpwoNew = 1.26f;  // 40.32: 40 once truncated
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));
    EXPECT_EQ(quorsim::mmrf_caldata::StoredTpwo(0, 0, kBandwidthKhz, m_txCalIndex), -48);
    EXPECT_EQ(quorsim::mmrf_caldata::StoredTpwo(0, 0, kBandwidthKhz, 51), 40);
    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase));
    EXPECT_FLOAT_EQ(TxUnit(*fresh, 0).m_tpwoStored, -1.5f);
    EXPECT_FLOAT_EQ(TxUnit(*fresh, 1).m_tpwoStored, 1.25f);
    // The set waits 30 s, the get 60 s.
    for (const auto& [function, timeout] : std::vector<std::pair<const char*, unsigned long>>{
             {"QUOR_MMRf_EN_SetTPWO_r", 30000}, {"QUOR_MMRf_EN_GetTPWO_r", 60000}}) {
        const std::vector<std::string> calls = FieldsOf(function);
        EXPECT_FALSE(calls.empty()) << function;
        for (const std::string& fields : calls) {
            EXPECT_EQ(FieldValue(" " + fields, "timeout"), timeout) << function;
        }
    }

    // The EMI update leaves the TPWO record alone; a phone without TPWO is not asked.
    quorsim::journal::Clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramTxEmiOnly));
    Phone().mmrf.items[kTpwoItem] = 0;
    auto other = MakeHandler(Routes());
    ASSERT_TRUE(other->ReadNvramData(kNvramTxBase));
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_SetTPWO_r", 0), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_GetTPWO_r", 0), 0u);
}

// The phone keeps a TPWO per bandwidth and calibration index: two Tx units of one index and
// two bandwidths store and read back their own.
TEST_F(CalDataSideDataTest, TpwoIsKeptPerBandwidthAndIndex) {
    Phone().mmrf.items[kTpwoItem] = 1;
    TxRoute(0, 51);
    TxRoute(1, 51)->m_bw = kBandwidthKhz * 2;
    auto handler = MakeHandler(Routes());
    FillTx(&TxUnit(*handler, 0), kFrequenciesKhz);
    FillTx(&TxUnit(*handler, 1), kFrequenciesKhz, 3);
    TxUnit(*handler, 0).m_tpwoNew = -1.5f;
    TxUnit(*handler, 1).m_tpwoNew = 2.0f;
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));
    EXPECT_EQ(quorsim::mmrf_caldata::StoredTpwo(0, 0, kBandwidthKhz, 51), -48);
    EXPECT_EQ(quorsim::mmrf_caldata::StoredTpwo(0, 0, kBandwidthKhz * 2, 51), 64);
    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase));
    EXPECT_FLOAT_EQ(TxUnit(*fresh, 0).m_tpwoStored, -1.5f);
    EXPECT_FLOAT_EQ(TxUnit(*fresh, 1).m_tpwoStored, 2.0f);
}

// Generation 7 prints its per-command Tx unit line without the route's front end and SX
// list, which the generation-6 line carries.
TEST_F(CalDataSideDataTest, TheGenerationSevenTxUnitLineNamesNoRoute) {
    ReportVersions(0, {});
    CTxCalibrationUnit* tx = TxRoute(0, m_txCalIndex);
    tx->MutableRouteKey().feUnit = 4;
    tx->MutableRouteKey().sxOrRfRouteList = {5, 6};
    auto handler = MakeHandler(Routes());
    ASSERT_EQ(handler->ModemGeneration(), 7);
    FillTx(&TxUnit(*handler, 0), kFrequenciesKhz);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));
    EXPECT_EQ(mmrf_testing::LinesWith("TX Base Cal Data[unit0]: LTE bandNo = 1, calIdx = " +
                                      std::to_string(m_txCalIndex) + ", bwIdx = "),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("feIdx = 4"), 0u);
}

// A full TPWO request of 7,680 entries is a legal answer; a write of more than one request
// holds is refused before anything is sent.
TEST_F(CalDataSideDataTest, TpwoTakesAFullRequestAndRefusesMoreThanItHolds) {
    Phone().mmrf.items[kTpwoItem] = 1;
    for (uint16_t u = 0; u < 7681; ++u) {
        TxRoute(u, u);
    }
    auto handler = MakeHandler(Routes());
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramTPWOData(); }), 3000);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_SetTPWO_r", 0), 0u);
    ASSERT_TRUE(handler->ReadNvramTPWOData());
    const std::vector<std::string> gets = FieldsOf("QUOR_MMRf_EN_GetTPWO_r");
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(FieldValue(gets[0], "entries"), 7680u);
    EXPECT_EQ(FieldValue(gets[1], "entries"), 1u);
}

// Bit 0 of the tuning capability says the phone keeps its own tuning data (an Rx type-1 unit
// then reads no temperature offsets from the file); both bits give the tuning sections.
TEST_F(CalDataSideDataTest, TheTuningBitsGiveTheRxUnitsTheirTwoFlags) {
    const std::pair<uint32_t, std::pair<bool, bool>> cases[] = {
        {0, {false, false}}, {1, {true, false}}, {2, {false, false}}, {3, {true, true}}};
    for (const auto& [word, flags] : cases) {
        SCOPED_TRACE(word);
        TearDown();
        SetUp();
        m_routes.clear();
        Phone().mmrf.items[kTuningItem] = word;
        RxRoute(0, 900, 3);
        auto handler = MakeHandler(Routes());
        ASSERT_EQ(handler->Units().size(), 1u);
        EXPECT_EQ(handler->Units()[0]->m_keepsOwnTuningData, flags.first);
        EXPECT_EQ(handler->Units()[0]->m_useTuningData, flags.second);
    }
}

// 466 Tx units take two tuning writes (465 and 1); the phone holds each unit's record, and
// read into fresh units they give back the frequencies and PA settings; 100, 200, 0, 300 read
// as 100, 200.
TEST_F(CalDataSideDataTest, TuningDataGoesInRequestsOf465AndReadsBackIntoTheUnits) {
    Phone().mmrf.items[kTuningItem] = 3;
    for (uint16_t u = 0; u < 466; ++u) {
        TxRoute(u, static_cast<uint16_t>(u + 1));
    }
    RxRoute(466, 900, 3);
    auto handler = MakeHandler(Routes());
    for (size_t i = 0; i < 466; ++i) {
        FillTx(&TxUnit(*handler, i), {1920000u + static_cast<uint32_t>(i), 1950000u});
        EXPECT_TRUE(handler->Units()[i]->m_useTuningData);
    }
    handler->WriteNvramCalData(kNvramTxTuning | kNvramRxTuning);
    std::vector<std::string> sets = FieldsOf("QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r");
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(FieldValue(sets[0], "cids"), 465u);
    EXPECT_EQ(FieldValue(sets[1], "cids"), 1u);
    EXPECT_EQ(FieldValue(sets[2], "trx"), 1u);
    const auto record = quorsim::mmrf_caldata::TuningRecord(0, 0, 0, 466);
    ASSERT_TRUE(record);
    MmrfTxTuningRecord tx{};
    std::memcpy(&tx, record->data(), sizeof tx);
    EXPECT_EQ(tx.subbandFrequencyKhz[0], 1920465u);
    EXPECT_EQ(tx.prf[2], static_cast<int16_t>(12 * 32));
    EXPECT_EQ(tx.paLevelIndex[1], 2);
    // The phone reads the records by their byte layout, not by this library's structs.
    const auto u16At = [](const std::vector<uint8_t>& b, size_t at) {
        return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
    };
    const auto u32At = [&](const std::vector<uint8_t>& b, size_t at) {
        return static_cast<uint32_t>(u16At(b, at) | static_cast<uint32_t>(u16At(b, at + 2)) << 16);
    };
    const std::vector<uint8_t>& t = *record;
    ASSERT_EQ(t.size(), 128u);
    EXPECT_EQ(u16At(t, 0), quorsim_test::kMmrfBand);
    EXPECT_EQ((std::vector<uint8_t>{t[2], t[3], t[4]}), (std::vector<uint8_t>{3, 6, 3}))
        << "room-temperature index, PA sections, PA modes";
    EXPECT_EQ(u32At(t, 8), 1920465u);
    EXPECT_EQ(u32At(t, 12), 1950000u);
    EXPECT_EQ(u32At(t, 16), 0u);
    for (size_t h = 0; h < kSections.size(); ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(t[72 + h], kSections[h].mode);
        EXPECT_EQ(t[82 + h], 9) << "DC-DC level";
        EXPECT_EQ(t[92 + h], 1) << "256-QAM";
        EXPECT_EQ(static_cast<int16_t>(u16At(t, 102 + 2 * h)),
                  static_cast<int16_t>(kSections[h].prfDbm * 32));
    }
    EXPECT_EQ((std::vector<uint8_t>{t[122], t[123], t[124]}), kReference);
    const auto rxRecord = quorsim::mmrf_caldata::TuningRecord(0, 0, 1, 900);
    ASSERT_TRUE(rxRecord);
    EXPECT_EQ(u16At(*rxRecord, 0), 3u) << "band";
    EXPECT_EQ(u32At(*rxRecord, 4), 1100u) << "the base route, the first of the SX list";
    EXPECT_EQ(u32At(*rxRecord, 8), 1805000u);
    EXPECT_EQ(u32At(*rxRecord, 16), 1805200u);
    EXPECT_EQ(u32At(*rxRecord, 20), 0u);

    MmrfRxTuningRecord rx{};
    rx.baseRfRoute = 77;
    rx.subbandFrequencyKhz[0] = 100;
    rx.subbandFrequencyKhz[1] = 200;
    rx.subbandFrequencyKhz[3] = 300;
    std::vector<uint8_t> bytes(sizeof rx);
    std::memcpy(bytes.data(), &rx, sizeof rx);
    quorsim::mmrf_caldata::SetTuningRecord(0, 0, 1, 900, bytes);
    auto fresh = MakeHandler(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxTuning | kNvramRxTuning));
    const std::vector<std::string> gets = FieldsOf("QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r");
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(FieldValue(gets[0], "cids"), 466u);
    const CTxCalibrationDataUnit& last = TxUnit(*fresh, 465);
    EXPECT_EQ(last.m_freqKhzList, (std::vector<uint32_t>{1920465u, 1950000u}));
    EXPECT_EQ(last.m_txCalTable[kTxSetInitial].m_pa_level_handle[4].prf, 0);
    EXPECT_EQ(last.m_txCalTable[kTxSetInitial].m_pa_level_handle[2].prf, 12 * 32);
    // The table holds the sections and PA-mode levels the record names, no more, in both
    // forms: the blocks built from it carry exactly those.
    const TxCalTableSet& read = last.m_txCalTable[kTxSetInitial];
    ASSERT_EQ(read.m_pa_level_handle.size(), kSections.size());
    ASSERT_EQ(read.m_pa_level_handle_v9_dym_vcc.size(), kSections.size());
    for (size_t h = 0; h < kSections.size(); ++h) {
        SCOPED_TRACE(h);
        const auto prf = static_cast<int16_t>(kSections[h].prfDbm * 32);
        EXPECT_EQ(read.m_pa_level_handle[h].paMode, kSections[h].mode);
        EXPECT_EQ(read.m_pa_level_handle[h].prf, prf);
        EXPECT_EQ(read.m_pa_level_handle[h].dcdcLevel, 9);
        EXPECT_EQ(read.m_pa_level_handle[h].qam256Usage, 1);
        const TxPaLevelDymVcc& dym = read.m_pa_level_handle_v9_dym_vcc[h];
        EXPECT_EQ(dym.paMode, kSections[h].mode);
        EXPECT_EQ(dym.prf, prf);
        EXPECT_EQ((std::vector<int>{dym.dcdcLevel[0], dym.dcdcLevel[1]}), (std::vector<int>{9, 9}));
        EXPECT_EQ((std::vector<int>{dym.qam256Usage[0], dym.qam256Usage[1]}),
                  (std::vector<int>{1, 1}));
    }
    EXPECT_EQ(read.m_pa_level_idx, kReference);
    EXPECT_EQ(last.m_txCalTable[kTxSetInitial].m_temp_idx, 3);
    EXPECT_EQ(fresh->Units()[466]->m_freqKhzList, (std::vector<uint32_t>{100, 200}));
    EXPECT_EQ(fresh->Units()[466]->m_sxIdxList[0], 77u);
}

// 481 Tx units: one tuning get carries 480 indexes, the second the last one, and the unit it
// names reads back its own record.
TEST_F(CalDataSideDataTest, TuningReadsAsk480IndexesAtATime) {
    Phone().mmrf.items[kTuningItem] = 3;
    for (uint16_t u = 0; u < 481; ++u) {
        TxRoute(u, static_cast<uint16_t>(u + 1));
    }
    auto handler = MakeHandler(Routes());
    for (size_t i = 0; i < 481; ++i) {
        FillTx(&TxUnit(*handler, i), {1920000u + static_cast<uint32_t>(i), 1950000u});
    }
    handler->WriteNvramCalData(kNvramTxTuning);
    auto fresh = MakeHandler(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxTuning));
    const std::vector<std::string> gets = FieldsOf("QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r");
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(FieldValue(gets[0], "cids"), 480u);
    EXPECT_EQ(FieldValue(gets[1], "cids"), 1u);
    EXPECT_EQ(TxUnit(*fresh, 479).m_freqKhzList, (std::vector<uint32_t>{1920479u, 1950000u}));
    EXPECT_EQ(TxUnit(*fresh, 480).m_freqKhzList, (std::vector<uint32_t>{1920480u, 1950000u}));
}

// On generation 7 the section test asks the Tx units for the Tx bits (calibration 0x1, tuning
// 0x100) and the Rx type-1 units for the Rx bits (0x2, tuning 0x200), each unit its own
// section of the part the mask names; a TAS bit asks the TAS units, which this handler has not.
TEST_F(CalDataSideDataTest, TheSectionTestAsksTheUnitsOfTheMasksKinds) {
    Phone().mmrf.items[kTuningItem] = 3;  // tuning sections of their own
    TxRoute(0, m_txCalIndex);
    RxRoute(1, 400, 3);
    auto handler = MakeHandler(Routes());
    const CTxCalibrationDataUnit& tx = TxUnit(*handler, 0);
    const auto& rx = static_cast<const CRxT1CalibrationDataUnit&>(*handler->Units()[1]);
    TIniFile ini(folder_.File("sections.ini").c_str());
    EXPECT_FALSE(handler->IsSectionExist(&ini, 0xFFFFFFFFu)) << "an empty file";
    ini.WriteString(tx.TuningSection().c_str(), "Pa section number", "6");
    ini.WriteString(rx.RxSection(0, false).c_str(), "Frequency", "1805000");
    struct Case {
        uint32_t mask;
        bool found;
    };
    for (const Case c : {Case{0x1, false}, Case{0x100, true}, Case{0x101, true}, Case{0x2, true},
                         Case{0x200, false}, Case{0x40, false}, Case{0x80, false}}) {
        EXPECT_EQ(handler->IsSectionExist(&ini, c.mask), c.found) << std::hex << c.mask;
    }
}

// A phone that claims more records than it was asked for: the records past the asked indexes
// belong to no unit (read as index 0 they would overwrite the unit of index 0).
TEST_F(CalDataSideDataTest, TuningRecordsBeyondTheAskedIndexesAreNotTaken) {
    TxRoute(0, 0);
    TxRoute(1, 5);
    auto handler = MakeHandler(Routes());
    FillTx(&TxUnit(*handler, 0), {1920000, 1930000});
    FillTx(&TxUnit(*handler, 1), {1940000});
    handler->WriteNvramCalData(kNvramTxTuning);
    quorsim::mmrf_caldata::SetTuningExtraRecords(0, 3);
    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxTuning));
    EXPECT_EQ(fresh->Units()[0]->m_freqKhzList, (std::vector<uint32_t>{1920000, 1930000}));
    EXPECT_EQ(fresh->Units()[1]->m_freqKhzList, (std::vector<uint32_t>{1940000}));
}

TEST_F(CalDataSideDataTest, ATuningRecordOfMoreThanSixteenFrequenciesIsRefusedBeforeSending) {
    TxRoute(0, 5);
    auto handler = MakeHandler(Routes());
    std::vector<uint32_t> frequencies(17, 1920000);
    FillTx(&TxUnit(*handler, 0), frequencies);
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramCalData(kNvramTxTuning); }), 3000);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r", 0), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("The number of tx frequencies = 17 exceeds 16, failed."), 1u);
    // The refusal names the record's fill, after the unit's line says which unit it is.
    const std::string detail = status.GetDetail();
    EXPECT_EQ(detail.substr(detail.rfind("::") + 2), "FillNvramTxTuningDataV9r");
    const auto& lines = mmrf_testing::g_lines;
    const auto at = [&](const std::string& part) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    };
    ASSERT_NE(at("TX Base Cal Data[unit0]"), lines.end());
    EXPECT_LT(at("TX Base Cal Data[unit0]"), at("The number of tx frequencies"));
}

// The Rx record holds sixteen frequencies as well; the seventeenth stops the write under the
// Rx fill's name with the Rx line, and nothing is sent.
TEST_F(CalDataSideDataTest, AnRxTuningRecordOfMoreThanSixteenFrequenciesIsRefusedBeforeSending) {
    RxRoute(0, 900, 3);
    auto handler = MakeHandler(Routes());
    handler->Units()[0]->m_freqKhzList = std::vector<uint32_t>(17, 1805000);
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramCalData(kNvramRxTuning); }), 3000);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r", 0), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("The number of rx frequencies = 17 exceeds 16, failed."), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("The number of tx frequencies"), 0u);
    const std::string detail = status.GetDetail();
    EXPECT_EQ(detail.substr(detail.rfind("::") + 2), "FillNvramRxTuningDataV9r");
}

// A refused tuning read logs its own line and fails 4001 with the command detail.
TEST_F(CalDataSideDataTest, ARefusedTuningReadFailsWithItsOwnLine) {
    Phone().mmrf.items[kTuningItem] = 3;
    TxRoute(0, 5);
    auto handler = MakeHandler(Routes());
    quorsim::failures::Inject(quorsim::FailureSpec{"QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r", 1, 1,
                                                   0, 7, "refused", 5011});
    EXPECT_EQ(CodeOf([&] { handler->ReadTxTunningDataFromDUT(); }), 4001);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r () failed."), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r failed!"), 0u);
    EXPECT_EQ(std::string(status.GetDetail())
                  .rfind("Command:QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r, ReturnCode:", 0),
              0u);
}

// 201 Tx calibration indexes: two queries (200 and 1); an index two units share is asked
// once; each unit keeps the second and third value the phone answers for its index.
TEST_F(CalDataSideDataTest, PcMaxIsAskedTwoHundredIndexesAtATime) {
    Phone().mmrf.items[kPcMaxItem] = 3;
    std::vector<uint16_t> cids = {1, 2, 7};
    for (uint16_t cid = 3; cid <= 201; ++cid) {
        cids.push_back(cid);
    }
    for (size_t u = 0; u < cids.size(); ++u) {
        TxRoute(static_cast<uint16_t>(u), cids[u]);
        quorsim::mmrf_caldata::SetPcMaxSetting(0, 0, cids[u],
                                               {99, static_cast<int16_t>(cids[u] % 50), -3});
    }
    auto handler = MakeHandler(Routes());
    ASSERT_TRUE(handler->GetPCMaxSetting());
    const std::vector<std::string> queries = FieldsOf("QUOR_MMRf_EN_GetPCMaxCustomSetting_r");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(FieldValue(queries[0], "cids"), 200u);
    EXPECT_EQ(FieldValue(queries[1], "cids"), 1u);
    for (const size_t u : {size_t{2}, size_t{7}, cids.size() - 1}) {
        EXPECT_EQ(TxUnit(*handler, u).m_pcMaxOffset,
                  (std::vector<std::vector<int8_t>>{{static_cast<int8_t>(cids[u] % 50), -3}}))
            << "unit " << u;
    }

    // An offset the unit cannot hold in its signed byte is refused, not narrowed.
    quorsim::mmrf_caldata::SetPcMaxSetting(0, 0, 3, {0, 300, 0});
    auto narrow = MakeHandler(Routes());
    EXPECT_EQ(CodeOf([&] { narrow->GetPCMaxSetting(); }), 3000);

    // Another format index is not this library's.
    Phone().mmrf.items[kPcMaxItem] = 3 | (1u << 2);
    auto other = MakeHandler(Routes());
    EXPECT_EQ(CodeOf([&] { other->GetPCMaxSetting(); }), 3000);
    EXPECT_STREQ(status.GetDetail(), "Unsupport");
}

// Each RAT reads its own format index from the PC-max item (LTE bits 2 to 9, NR bits 10 to
// 17): the other RAT's index is not its own, and a non-zero index of its own is refused with
// "Unsupport". A query names the handler's RAT and waits up to 60 s.
TEST_F(CalDataSideDataTest, EachRatReadsItsOwnPcMaxFormatIndex) {
    struct Case {
        uint32_t rat;
        uint32_t item;
        bool refused;
    };
    const Case cases[] = {
        {0, 3u | (1u << 10), false},
        {1, 3u | (1u << 2), false},
        {0, 3u | (1u << 2), true},
        {1, 3u | (1u << 10), true},
    };
    TxRoute(0, 51);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rat " << c.rat << " item 0x" << std::hex << c.item);
        Phone().mmrf.items[kPcMaxItem] = c.item;
        quorsim::mmrf_caldata::SetPcMaxSetting(0, static_cast<int>(c.rat), 51,
                                               {0, static_cast<int16_t>(5 + c.rat), -2});
        auto handler = std::make_unique<CCalDataHandlerV9>(Handle(), 0, c.rat);
        handler->SetErrorStatus(&status);
        handler->SetDataUnitSources(&txSources, &rxSources);
        ASSERT_TRUE(handler->InitialRouteList(Routes()));
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        if (c.refused) {
            EXPECT_EQ(CodeOf([&] { handler->GetPCMaxSetting(); }), 3000);
            EXPECT_STREQ(status.GetDetail(), "Unsupport");
            EXPECT_EQ(mmrf_testing::LinesWith(std::string("Unsupported format index 1 for ") +
                                              (c.rat == 1 ? "NR" : "LTE") +
                                              ". Tool support format index 0 in this version!"),
                      1u);
            EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_GetPCMaxCustomSetting_r", 0), 0u);
            continue;
        }
        ASSERT_TRUE(handler->GetPCMaxSetting());
        const std::vector<std::string> queries = FieldsOf("QUOR_MMRf_EN_GetPCMaxCustomSetting_r");
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_EQ(FieldValue(" " + queries[0], "timeout"), 60000u);
        EXPECT_EQ(FieldValue(queries[0], "rat"), c.rat);
        EXPECT_EQ(FieldValue(queries[0], "format"), 0u);
        EXPECT_EQ(TxUnit(*handler, 0).m_pcMaxOffset,
                  (std::vector<std::vector<int8_t>>{{static_cast<int8_t>(5 + c.rat), -2}}));
    }
}

// The initial-value read asks the PC-max setting first, whose refusal fails it with 4001; a
// file without a unit's section fails the calibration's read.
TEST_F(CalDataSideDataTest, TheInitialReadNeedsPcMaxAndEveryUnitsValues) {
    Phone().mmrf.items[kPcMaxItem] = 3;
    TxRoute(0, m_txCalIndex);
    quorsim::failures::Inject(
        quorsim::FailureSpec{"QUOR_MMRf_EN_GetPCMaxCustomSetting_r", 1, 1, 0, 7, "refused", 5011});
    auto handler = MakeHandler(Routes());
    EXPECT_EQ(CodeOf([&] { handler->ReadInitialDataFromFile(nullptr, 1); }), 4001);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_GetPCMaxCustomSetting_r", 0), 1u);
    TIniFile empty;
    EXPECT_EQ(CodeOf([&] { handler->ReadInitialDataFromFile(&empty, 1); }), 3000);
    EXPECT_STREQ(status.GetDetail(), "Read INI data failed.");
    EXPECT_FALSE(handler->Units()[0]->m_isLoaded);
}

// The lookups the plan and its translator use: a unit's initial Tx record and Rx temperature
// offsets, the units of a route list, the TAS Rx carkit count by version or capability.
TEST_F(CalDataSideDataTest, LookupsAnswerTheUnitsOfTheirRoutes) {
    ReportVersions(0, {{0, 100}, {1, 100}, {5, 103}});
    TxRoute(0, m_txCalIndex);
    RxRoute(1, 400, 3);
    auto handler = MakeHandler(Routes());
    FillTx(&TxUnit(*handler, 0), kFrequenciesKhz, 6);
    static_cast<CRxT1CalibrationDataUnit&>(*handler->Units()[1]).m_temperatureOffsets = {1, -2, 3};
    TxCalTableSet set;
    ASSERT_TRUE(handler->GetTpcSettingIniOringinalData(CAL_DATA_TX, m_txCalIndex, 0, &set));
    EXPECT_EQ(set.m_couplerLoss, (std::vector<int16_t>{-6, -6, -6}));
    EXPECT_FALSE(handler->GetTpcSettingIniOringinalData(CAL_DATA_TX, m_txCalIndex, 1, &set));
    std::vector<int16_t> offsets;
    ASSERT_TRUE(handler->GetRxTemperatureComp(CAL_DATA_RX_TYPE1, 400, 1, &offsets));
    EXPECT_EQ(offsets, (std::vector<int16_t>{1, -2, 3}));
    std::vector<uint32_t> frequencies = {9};
    EXPECT_FALSE(handler->GetFrequencyList(CAL_DATA_RX_TYPE1, 401, 1, &frequencies));
    EXPECT_TRUE(frequencies.empty());
    EXPECT_EQ(handler->GetCalDataUnitList(Routes()).size(), 2u);
    CTxCalibrationUnit stray;
    stray.MutableRouteKey().calIndex = 999;
    EXPECT_EQ(CodeOf([&] { handler->GetCalDataUnitList({&stray}); }), 3000);
    EXPECT_EQ(handler->GetRxTasSupportCarkitNum(), 7);
}

// Through the exchange the V9r TAS Rx record (version 104) gives two carkit entries a path; a
// version of no TAS Rx record is refused. (The phone's version list is asked once a handle.)
TEST_F(CalDataSideDataTest, TheV9rTasRxRecordVersionGivesTwoCarkits) {
    ReportVersions(0, {{0, 100}, {5, 104}});
    TxRoute(0, m_txCalIndex);
    EXPECT_EQ(MakeHandler(Routes())->GetRxTasSupportCarkitNum(), 2);
}

TEST_F(CalDataSideDataTest, ATasRxVersionOfNoRecordIsRefused) {
    ReportVersions(0, {{0, 100}, {5, 100}});
    TxRoute(0, m_txCalIndex);
    auto handler = MakeHandler(Routes());
    EXPECT_EQ(CodeOf([&] { handler->GetRxTasSupportCarkitNum(); }), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("calDataVer(100) for RX_TAS is not supported yet."), 1u);
}

TEST_F(CalDataSideDataTest, WithoutTheExchangeTheTasDimensionGivesTheCarkitCount) {
    ReportVersions(0, {});
    TxRoute(0, m_txCalIndex);
    EXPECT_EQ(MakeHandler(Routes())->GetRxTasSupportCarkitNum(), 7);
    Phone().mmrf.items[90] = Capable(4);
    EXPECT_EQ(MakeHandler(Routes())->GetRxTasSupportCarkitNum(), 4);
}

TEST_F(CalDataSideDataTest, TheEvaluationRefusesATypeOrAUnitItDoesNotHave) {
    TxRoute(0, m_txCalIndex);
    RxRoute(1, 300, 4)->MutableRouteKey().type = CAL_DATA_RX_TYPE1_ANCHOR;
    auto handler = MakeHandler(Routes());
    CCalibrationPlan plan(Handle(), 0, 0);
    EXPECT_TRUE(handler->EvaluateCalibrationResult(plan));
    RouteReportV9 report;
    report.type = CAL_DATA_RX_TYPE1_ANCHOR;
    report.unitIndex = 1;
    report.calIndex = 300;
    plan.routeReportsV9 = {report};
    EXPECT_EQ(CodeOf([&] { handler->EvaluateCalibrationResult(plan); }), 3000);
    // The V9 and V9r handlers evaluate under the interface's name.
    const std::string name =
        "QUORCalibrationLibrary::CCalDataInterfaceV9::EvaluateCalibrationResult";
    EXPECT_EQ(mmrf_testing::LinesWith(name + "() LTE, routeRptIdx = 0, routeRpt.type = 3"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith(name + "() LTE, routeRpt.type = 3, unexpected condition"),
              1u);
    EXPECT_STREQ(status.GetDetail(), name.c_str());
    EXPECT_EQ(mmrf_testing::LinesWith("CCalDataHandlerV9::EvaluateCalibrationResult"), 0u);
    report.unitIndex = 0;
    report.type = CAL_DATA_TX;
    report.calIndex = 999;
    plan.routeReportsV9 = {report};
    EXPECT_EQ(CodeOf([&] { handler->EvaluateCalibrationResult(plan); }), 3000);
    EXPECT_STREQ(status.GetDetail(), "NULL pointer:pBasicCalDataUnit");
}

// Each phone call of a preload, a write of the Tx and Rx data with TPWO and tuning, and the
// read of them back, failed on its own: the flow ends with a failure, never a pass.
TEST_F(CalDataSideDataTest, EachPhoneCallFailedOnItsOwnEndsTheFlowWithAFailure) {
    struct Case {
        const char* function;
        unsigned int nth;
    };
    const Case cases[] = {{"QUOR_MMRf_EN_GetPCMaxCustomSetting_r", 1},
                          {"QUOR_MMRf_EN_SetMultiTRxCalData_r", 1},
                          {"QUOR_MMRf_EN_SetMultiTRxCalData_r", 2},
                          {"QUOR_MMRf_EN_SetMultiTRxCalData_r", 3},
                          {"QUOR_MMRf_EN_SetTPWO_r", 1},
                          {"QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r", 1},
                          {"QUOR_MMRf_EN_GetMultiTRxCalData_r", 1},
                          {"QUOR_MMRf_EN_GetMultiTRxCalData_r", 2},
                          {"QUOR_MMRf_EN_GetTPWO_r", 1},
                          {"QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r", 1}};
    Phone().mmrf.items[kTpwoItem] = 1;
    Phone().mmrf.items[kPcMaxItem] = 3;
    Phone().mmrf.items[kTuningItem] = 1;
    TxRoute(0, m_txCalIndex);
    RxRoute(1, 400, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.nth));
        quorsim::failures::Clear();
        quorsim::failures::Inject(
            quorsim::FailureSpec{c.function, c.nth, 1, 0, 7, "refused", 5011});
        status = CQuorErrorStatus();
        auto handler = MakeHandler(Routes());
        FillTx(&TxUnit(*handler, 0), kFrequenciesKhz);
        FillRx(static_cast<CRxT1CalibrationDataUnit*>(handler->Units()[1].get()), 9);
        bool passed = false;
        try {
            passed =
                handler->GetPCMaxSetting() &&
                handler->WriteNvramData(kNvramTxBase | kNvramRxBase | kNvramTxTuning) &&
                MakeHandler(Routes())->ReadNvramData(kNvramTxBase | kNvramRxBase | kNvramTxTuning);
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_NE(thrown.GetCode(), 0);
        }
        EXPECT_FALSE(passed);
        EXPECT_EQ(quorsim::failures::Pending(), 0u) << "the failure fired";
    }
}

}  // namespace
}  // namespace caldata_testing
}  // namespace QUORCalibrationLibrary
