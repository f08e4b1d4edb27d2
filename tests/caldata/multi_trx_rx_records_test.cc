// The Rx records of the multi-TRx exchange byte by byte against their layouts: the TAS Rx
// record that the units of one calibration index share (band, frequencies, seven carkit
// entries a path of 34 bytes at 68 + 238 a + 34 s, 255 marking a free one), its read-back
// when a unit's carkit is missing, and the base frequencies a TAS record gives the LMHB
// groups of its band.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cal_data_handler_test_support.h"
#include "caldata/multi_trx_block_codec.h"
#include "fhc/record_bytes.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace caldata_testing {
namespace {

using fhc_testing::DifferingOffsets;
using fhc_testing::RecordBytes;

constexpr const char* kSet = "QUOR_MMRf_EN_SetMultiTRxCalData_r";
constexpr const char* kGet = "QUOR_MMRf_EN_GetMultiTRxCalData_r";
constexpr uint32_t kTasRxVersion = 103;
constexpr uint32_t kLmhbVersion = 101;
constexpr uint8_t kTasStep = 2;  // the attribute's first TAS step; the sources' NV index 2
constexpr size_t kTasRecordBytes = 544;
constexpr size_t kLmhbRecordBytes = 100;

class MultiTrxRxRecordsTest : public CalDataHandlerTest {
  protected:
    void SetUp() override {
        CalDataHandlerTest::SetUp();
        ReportVersions(0, {{1, 100}, {2, kLmhbVersion}, {5, kTasRxVersion}});
        rxSources.tasSteps = {TasRxStep{0, kTasStep}};
        rxSources.defaultCarkits[0] = 10;  // carkits no route of the test names
        rxSources.defaultCarkits[1] = 11;
    }
    static int16_t Value(size_t unit, uint8_t path, size_t f) {
        return static_cast<int16_t>(-7 * static_cast<int>(unit) + 100 * path + 3 * f - 300);
    }
    static void Fill(CTasRxCalibrationDataUnit* unit, size_t u) {
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t f = 0; f < unit->m_freqKhzList.size(); ++f) {
                CRxT1CalibrationDataUnit::SetScPathLossV9(
                    &unit->m_pathLoss[path], 0, f, ScGainStep{kTasStep, path, 0, kTasStep},
                    Value(u, path, f), unit->m_carkitList[path]);
            }
        }
    }
    // The HPM path losses a unit holds under its carkits at the TAS step, INT16_MIN for none.
    static std::vector<int16_t> Held(const CTasRxCalibrationDataUnit& unit) {
        std::vector<int16_t> values;
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t f = 0; f < 4; ++f) {
                const auto entry = unit.GetScPathLossDataPtrV9(unit.m_pathLoss[path], 0, f,
                                                               kTasStep, unit.m_carkitList[path]);
                values.push_back(entry ? entry->pathLoss : INT16_MIN);
            }
        }
        return values;
    }
    static std::vector<int16_t> Expected(size_t u) {
        std::vector<int16_t> values;
        for (uint8_t path = 0; path < 2; ++path) {
            for (size_t f = 0; f < 4; ++f) {
                values.push_back(Value(u, path, f));
            }
        }
        return values;
    }
    // The plain TAS Rx record of band 3 over the routes' four frequencies, every entry free.
    static RecordBytes TasRecord() {
        RecordBytes record(kTasRecordBytes);
        record.U16(0, 3);
        for (uint32_t f = 0; f < 4; ++f) {
            record.U32(4 + 4 * f, 1805000 + 100 * f);
        }
        for (size_t a = 0; a < 2; ++a) {
            for (size_t s = 0; s < 7; ++s) {
                record.U8(68 + 238 * a + 34 * s, 255);
            }
        }
        return record;
    }
    // Entry s of path a: the carkit and the unit's four values.
    static void PutEntry(RecordBytes* record, size_t a, size_t s, uint8_t carkit, size_t u) {
        const size_t at = 68 + 238 * a + 34 * s;
        record->U8(at, carkit);
        for (size_t f = 0; f < 4; ++f) {
            record->U16(at + 2 + 2 * f, Value(u, static_cast<uint8_t>(a), f));
        }
    }
    // The phone's LMHB group of band 3 for index 800 (band at 0, three 32-byte entries from 4:
    // channel position, then the RF route at +4): route 301 on channel position 2, the other
    // two entries free.
    static void StoreChannelTwoGroup() {
        RecordBytes group(kLmhbRecordBytes);
        group.U16(0, 3);
        group.U8(4, 2).U32(8, 301);
        group.U32(4 + 32 + 4, 0xFFFFFFFFu).U32(4 + 64 + 4, 0xFFFFFFFFu);
        quorsim::mmrf_caldata::SetStoredRxRecord(0, 0, kLmhbVersion, 800, group.Bytes(),
                                                 kLmhbRecordBytes);
    }
    // The phone holds, as if written before, one Tx unit record of a version for index
    // `calIndex` under the test route's bandwidth index and carkit: the 12-byte request header,
    // the 12-byte Tx unit header of one block, the record. The journal and lines start afresh.
    void StoreTxRecord(uint32_t version, uint16_t calIndex, const RecordBytes& record) {
        RecordBytes request(12);
        request.U32(0, 0).U16(4, 1);
        RecordBytes unit(12 + record.Bytes().size());
        unit.U32(0, version).U16(4, 1).U16(6, calIndex).U8(8, m_bwIdx);
        unit.U8(9, quorsim_test::kTxCarkit);
        for (size_t at = 0; at < record.Bytes().size(); ++at) {
            unit.U8(12 + at, record.Bytes()[at]);
        }
        MultiTrxCalDataHeader header{};
        std::memcpy(&header, request.Data(), sizeof header);
        MultiTrxCalDataConfirm confirm{};
        ASSERT_EQ(platform::QUOR_MMRf_EN_SetMultiTRxCalData_r(
                      0, 60000, &header, unit.Data(),
                      static_cast<unsigned int>(unit.Bytes().size()), &confirm),
                  0);
        ASSERT_EQ(confirm.txUnitCount, 1);
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
    }
    size_t LinesWith(const std::string& text) const {
        size_t count = 0;
        for (const std::string& line : mmrf_testing::g_lines) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

// Two TAS Rx units of index 700 (carkits 4/6 and 5/7) and one of index 701 go out as two
// records: the first unit of 700 starts its record, the second fills the next entries of the
// same record, and the phone holds both units' losses; read back, each unit gets its own.
TEST_F(MultiTrxRxRecordsTest, TheTasRxUnitsOfOneIndexShareOneRecord) {
    TasRoute(0, 700, {4, 6});
    TasRoute(1, 700, {5, 7});
    TasRoute(2, 701, {4, 6});
    auto handler = MakeHandler(Routes());
    for (size_t u = 0; u < 3; ++u) {
        Fill(&Tas(*handler, u), u);
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxTas));
    const std::vector<std::string> sets = FieldsOf(kSet);
    ASSERT_EQ(sets.size(), 2u) << "the records, then the marker";
    EXPECT_EQ(FieldValue(sets[0], "rx"), 2u);
    EXPECT_EQ(FieldValue(sets[0], "size"), 2 * (12 + kTasRecordBytes));

    RecordBytes shared = TasRecord();
    PutEntry(&shared, 0, 0, 4, 0);
    PutEntry(&shared, 1, 0, 6, 0);
    PutEntry(&shared, 0, 1, 5, 1);
    PutEntry(&shared, 1, 1, 7, 1);
    const auto held = quorsim::mmrf_caldata::StoredRxRecord(0, 0, kTasRxVersion, 700);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(DifferingOffsets(*held, shared.Bytes()), std::vector<size_t>{});
    RecordBytes own = TasRecord();
    PutEntry(&own, 0, 0, 4, 2);
    PutEntry(&own, 1, 0, 6, 2);
    const auto other = quorsim::mmrf_caldata::StoredRxRecord(0, 0, kTasRxVersion, 701);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(DifferingOffsets(*other, own.Bytes()), std::vector<size_t>{});

    auto fresh = MakeHandler(Routes());
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxTas));
    const std::vector<std::string> gets = FieldsOf(kGet);
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(FieldValue(gets[0], "rx"), 2u) << "one unit header per index";
    for (size_t u = 0; u < 3; ++u) {
        SCOPED_TRACE(u);
        EXPECT_TRUE(Tas(*fresh, u).m_isLoaded);
        EXPECT_EQ(Held(Tas(*fresh, u)), Expected(u));
        EXPECT_EQ(Tas(*fresh, u).m_freqKhzList, Tas(*handler, u).m_freqKhzList);
    }
}

// The phone's record of index 700 holds the first unit's carkits and, on the main path,
// carkit 9 where the second unit's 5 would be: the second unit is left as it was and not
// loaded, with the warning; the first unit and the read go on.
TEST_F(MultiTrxRxRecordsTest, ACarkitMissingFromTheRecordLeavesOnlyItsUnitUnloaded) {
    TasRoute(0, 700, {4, 6});
    TasRoute(1, 700, {5, 7});
    RecordBytes record = TasRecord();
    PutEntry(&record, 0, 0, 4, 0);
    PutEntry(&record, 1, 0, 6, 0);
    PutEntry(&record, 0, 1, 9, 1);
    PutEntry(&record, 1, 1, 7, 1);
    quorsim::mmrf_caldata::SetStoredRxRecord(0, 0, kTasRxVersion, 700, record.Bytes(),
                                             kTasRecordBytes);
    auto fresh = MakeHandler(Routes());
    mmrf_testing::g_lines.clear();
    EXPECT_TRUE(fresh->ReadNvramData(kNvramRxTas)) << status.GetStatusText();
    EXPECT_TRUE(Tas(*fresh, 0).m_isLoaded);
    EXPECT_EQ(Held(Tas(*fresh, 0)), Expected(0));
    EXPECT_FALSE(Tas(*fresh, 1).m_isLoaded);
    EXPECT_TRUE(Tas(*fresh, 1).m_pathLoss[0].v9.empty());
    EXPECT_TRUE(Tas(*fresh, 1).m_pathLoss[1].v9.empty());
    EXPECT_EQ(LinesWith("warning: Cannot find carkit(5) from CID(700)_Ant(0) units!"), 1u);
}

// A TAS record enters its frequencies as its band's base list: an LMHB group of band 3 read
// after it takes the TAS unit's third frequency for its sub-band index 2. The group (band at
// 0, three 32-byte entries from 4: sub-band index, RF route at +4, losses (path, power mode,
// NV index) at +8 + 2 (n + 3 (m + 2 p))) gives the unit the losses of its own route's entry;
// a unit whose route no entry holds is left unloaded, with the warning.
TEST_F(MultiTrxRxRecordsTest, ATasRecordGivesTheBaseFrequenciesOfItsBand) {
    TasRoute(0, 700, {4, 6});
    CRxCalibrationUnit* lmhb = RxRoute(1, 800, 0);
    lmhb->MutableRouteKey().type = CAL_DATA_RX_LMHB;
    lmhb->MutableRouteKey().sxOrRfRouteList = {301};
    RecordBytes tas = TasRecord();
    PutEntry(&tas, 0, 0, 4, 0);
    PutEntry(&tas, 1, 0, 6, 0);
    quorsim::mmrf_caldata::SetStoredRxRecord(0, 0, kTasRxVersion, 700, tas.Bytes(),
                                             kTasRecordBytes);
    RecordBytes group(kLmhbRecordBytes);
    group.U16(0, 3);
    group.U8(4, 1).U32(8, 300);  // another route's entry
    group.U8(4 + 32, 2).U32(4 + 32 + 4, 301);
    group.U32(4 + 64 + 4, 0xFFFFFFFFu);
    for (int p = 0; p < 2; ++p) {
        for (int m = 0; m < 2; ++m) {
            for (int n = 0; n < 3; ++n) {
                group.U16(4 + 8 + 2 * (n + 3 * (m + 2 * p)), 11);
                group.U16(4 + 32 + 8 + 2 * (n + 3 * (m + 2 * p)), 100 * p + 10 * m + n - 40);
            }
        }
    }
    quorsim::mmrf_caldata::SetStoredRxRecord(0, 0, kLmhbVersion, 800, group.Bytes(),
                                             kLmhbRecordBytes);
    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxTas)) << status.GetStatusText();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxBase)) << status.GetStatusText();
    const auto& unit = static_cast<const CRxT1CalibrationDataUnit&>(*fresh->Units()[1]);
    EXPECT_TRUE(unit.m_isLoaded);
    EXPECT_EQ(unit.m_freqKhzList, std::vector<uint32_t>{1805200});
    EXPECT_EQ(unit.m_subBandIdxList, std::vector<uint8_t>{2});
    for (uint8_t p = 0; p < 2; ++p) {
        for (uint8_t m = 0; m < 2; ++m) {
            for (uint8_t n = 0; n < 3; ++n) {
                const auto entry = unit.GetScPathLossDataPtrV9(unit.m_pathLoss[p], m, 0, n, -1);
                ASSERT_TRUE(entry.has_value()) << int{p} << int{m} << int{n};
                EXPECT_EQ(entry->pathLoss, 100 * p + 10 * m + n - 40);
            }
        }
    }

    // A unit whose route the group does not hold keeps its tables, unloaded, with the warning.
    CRxCalibrationUnit* stray = RxRoute(2, 800, 0);
    stray->MutableRouteKey().type = CAL_DATA_RX_LMHB;
    stray->MutableRouteKey().sxOrRfRouteList = {302};
    auto other = MakeHandler(std::vector<CBasicCalibrationUnit*>{stray});
    mmrf_testing::g_lines.clear();
    EXPECT_FALSE(other->ReadNvramData(kNvramRxBase));
    const auto& unread = static_cast<const CRxT1CalibrationDataUnit&>(*other->Units()[0]);
    EXPECT_FALSE(unread.m_isLoaded);
    EXPECT_TRUE(unread.m_pathLoss[0].v9.empty());
    EXPECT_EQ(LinesWith("DecomposeLmhbCalDataV9() warning: Cannot find rf_route(302) from "
                        "CID(800) units!"),
              1u);
}

// Two base records of band 3 (indexes 40 and 41, each a block of 1,112 bytes: band at 0,
// route at 4, frequencies at 8) are read before the band's LMHB group: the first one read
// gives the band its base list, and the group's channel position 2 is its third frequency.
TEST_F(MultiTrxRxRecordsTest, ABandReadTwiceKeepsTheFirstBaseList) {
    RxRoute(0, 40, 3);
    RxRoute(1, 41, 3);
    CRxCalibrationUnit* lmhb = RxRoute(2, 800, 0);
    lmhb->MutableRouteKey().type = CAL_DATA_RX_LMHB;
    lmhb->MutableRouteKey().sxOrRfRouteList = {301};
    const uint32_t firstList[] = {1805000, 1806000, 1807000};
    const uint32_t secondList[] = {1900000, 1910000, 1920000};
    for (const uint16_t cid : {40, 41}) {
        RecordBytes base(1112);
        base.U16(0, 3).U32(4, 200u + cid);
        for (size_t f = 0; f < 3; ++f) {
            base.U32(8 + 4 * f, cid == 40 ? firstList[f] : secondList[f]);
        }
        quorsim::mmrf_caldata::SetStoredRxRecord(0, 0, 100, cid, base.Bytes(), 1112);
    }
    StoreChannelTwoGroup();
    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxBase)) << status.GetStatusText();
    EXPECT_EQ(fresh->Units()[1]->m_freqKhzList,
              std::vector<uint32_t>(std::begin(secondList), std::end(secondList)));
    const auto& unit = static_cast<const CRxT1CalibrationDataUnit&>(*fresh->Units()[2]);
    EXPECT_TRUE(unit.m_isLoaded);
    EXPECT_EQ(unit.m_freqKhzList, std::vector<uint32_t>{1807000});
}

// The reduced TAS Rx record (version 1) carries no band or frequencies: a write of the TAS
// Rx units in it fails 3000 naming the fill and the record type, and sends nothing.
// The LMHB, CB and TAS Rx records hold one block of a unit: a unit of 17 frequencies, two
// blocks, fails the write before anything is sent.
TEST_F(MultiTrxRxRecordsTest, AnSxOffsetOrTasUnitOfTwoBlocksIsRefused) {
    struct Case {
        uint32_t type;
        uint32_t option;
        const char* line;
    };
    const Case cases[] = {{CAL_DATA_RX_LMHB, kNvramRxBase, "More than 1 blk for RX LMHB unit"},
                          {CAL_DATA_RX_CB, kNvramRxBase, "More than 1 blk for RX CB unit"},
                          {CAL_DATA_TAS_RX, kNvramRxTas, "More than 1 blk for RX TAS unit"}};
    ReportVersions(0, {{1, 100}, {2, kLmhbVersion}, {3, 102}, {5, kTasRxVersion}});
    handle_->ResetTargetInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CRxCalibrationUnit* route = RxRoute(0, 800, 17);
        route->MutableRouteKey().type = c.type;
        if (c.type == CAL_DATA_TAS_RX) {
            route->MutableRouteKey().carkits = {4, 6};
        }
        auto handler = MakeHandler(std::vector<CBasicCalibrationUnit*>{route});
        mmrf_testing::g_lines.clear();
        quorsim::journal::Clear();
        status = CQuorErrorStatus();
        EXPECT_THROW(handler->WriteNvramData(c.option), CQuorErrorStatus);
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(),
                     "QUORCalibrationLibrary::CCalDataInterfaceV9::FillNvramCmdMultiCalData");
        EXPECT_EQ(LinesWith(c.line), 1u);
        EXPECT_TRUE(FieldsOf(kSet).empty());
    }
}

TEST_F(MultiTrxRxRecordsTest, TheReducedTasRxRecordIsNotWritten) {
    ReportVersions(0, {{1, 100}, {2, kLmhbVersion}, {5, 1}});
    handle_->ResetTargetInfo();
    TasRoute(0, 700, {4, 6});
    auto handler = MakeHandler(Routes());
    Fill(&Tas(*handler, 0), 0);
    mmrf_testing::g_lines.clear();
    EXPECT_THROW(handler->WriteNvramData(kNvramRxTas), CQuorErrorStatus);
    EXPECT_EQ(status.GetCode(), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "QUORCalibrationLibrary::CCalDataInterfaceV9::FillMultiRxTasCalDataV9");
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CCalDataInterfaceV9::FillMultiRxTasCalDataV9() "
                        "Unsupported type to fill RxTas CalData: "
                        "MMTST_QUOR_RX_CARKIT_CALDATA_WEXA1_T"),
              1u);
    EXPECT_TRUE(FieldsOf(kSet).empty());
}

// A Tx record of the band gives no base frequencies: read before the band's LMHB group, with
// no Rx base record of the band, the LMHB unit's channel position names no channel.
TEST_F(MultiTrxRxRecordsTest, ATxRecordGivesNoBaseFrequencies) {
    ReportVersions(0, {{0, 100}, {1, 100}, {2, kLmhbVersion}, {5, kTasRxVersion}});
    handle_->ResetTargetInfo();
    CTxCalibrationUnit* tx = TxRoute(0, 20);
    tx->MutableRouteKey().band = 3;
    CRxCalibrationUnit* lmhb = RxRoute(1, 800, 0);
    lmhb->MutableRouteKey().type = CAL_DATA_RX_LMHB;
    lmhb->MutableRouteKey().sxOrRfRouteList = {301};
    {
        auto writer = MakeHandler(std::vector<CBasicCalibrationUnit*>{tx});
        FillTx(static_cast<CTxCalibrationDataUnit*>(writer->Units()[0].get()),
               {1920000, 1930000, 1940000, 1950000}, 5);
        ASSERT_TRUE(writer->WriteNvramData(kNvramTxBase)) << status.GetStatusText();
    }
    StoreChannelTwoGroup();
    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase | kNvramRxBase)) << status.GetStatusText();
    EXPECT_TRUE(fresh->Units()[0]->m_isLoaded);
    const auto& unit = static_cast<const CRxT1CalibrationDataUnit&>(*fresh->Units()[1]);
    EXPECT_TRUE(unit.m_isLoaded);
    EXPECT_EQ(unit.m_subBandIdxList, std::vector<uint8_t>{2});
    EXPECT_TRUE(unit.m_freqKhzList.empty());
}

// An LMHB or CB group answer is one record (100 or 172 bytes) after its unit header whatever
// block count the header gives: a group of index 800 answered with a count of 2, then the
// group of index 801, both read into their units; a count of 0 leaves its unit unread (the
// phone holds nothing for it) and fails the read, the next group still read. A group holds
// the band at 0 (CB: the index at 2) and three slots from 4 (LMHB 32 bytes: channel position,
// route at +4; CB 56 bytes: two channel positions, route at +4).
TEST_F(MultiTrxRxRecordsTest, AnSxOffsetAnswerIsOneRecordWhateverItsBlockCount) {
    struct Kind {
        uint32_t type;
        uint32_t version;
        size_t recordBytes;
        size_t slotBytes;
    };
    struct Case {
        const char* name;
        size_t blocks;  // the phone's count: 0, 1 or 2 for the one record
        bool read;
    };
    const Case cases[] = {{"count 1", 1, true}, {"count 2", 2, true}, {"count 0", 0, false}};
    ReportVersions(0, {{1, 100}, {2, kLmhbVersion}, {3, 102}, {5, kTasRxVersion}});
    handle_->ResetTargetInfo();
    for (const Kind& k : {Kind{CAL_DATA_RX_LMHB, kLmhbVersion, kLmhbRecordBytes, 32},
                          Kind{CAL_DATA_RX_CB, 102, 172, 56}}) {
        const bool cb = k.type == CAL_DATA_RX_CB;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(cb ? "CB " : "LMHB ") + c.name);
            std::vector<CBasicCalibrationUnit*> routes;
            for (const uint16_t cid : {800, 801}) {
                CRxCalibrationUnit* unit = RxRoute(static_cast<uint16_t>(cid - 800), cid, 0);
                unit->MutableRouteKey().type = k.type;
                unit->MutableRouteKey().sxOrRfRouteList = {301};
                routes.push_back(unit);
                const uint8_t position = cid == 800 ? 1 : 2;
                RecordBytes group(k.recordBytes);
                group.U16(0, 3);
                if (cb) {
                    group.U16(2, cid);
                    group.U8(5, static_cast<uint8_t>(position + 1));
                }
                group.U8(4, position).U32(8, 301);
                group.U32(4 + k.slotBytes + 4, 0xFFFFFFFFu);
                group.U32(4 + 2 * k.slotBytes + 4, 0xFFFFFFFFu);
                // The phone counts the one record as `blocks` blocks of its size.
                const size_t counted = cid == 801 || c.blocks == 1 ? k.recordBytes
                                       : c.blocks == 0             ? 2 * k.recordBytes
                                                                   : k.recordBytes / c.blocks;
                quorsim::mmrf_caldata::SetStoredRxRecord(0, 0, k.version, cid, group.Bytes(),
                                                         counted);
            }
            auto fresh = MakeHandler(routes);
            EXPECT_EQ(fresh->ReadNvramData(kNvramRxBase), c.read) << status.GetStatusText();
            const auto& first = static_cast<const CRxT1CalibrationDataUnit&>(*fresh->Units()[0]);
            EXPECT_EQ(first.m_isLoaded, c.read);
            const auto positions = [&](uint8_t p) {
                return cb ? std::vector<uint8_t>{p, static_cast<uint8_t>(p + 1)}
                          : std::vector<uint8_t>{p};
            };
            if (c.read) {
                EXPECT_EQ(first.m_subBandIdxList, positions(1));
            }
            const auto& second = static_cast<const CRxT1CalibrationDataUnit&>(*fresh->Units()[1]);
            EXPECT_TRUE(second.m_isLoaded);
            EXPECT_EQ(second.m_subBandIdxList, positions(2));
        }
    }
}

// The reduced base record (version 0, 1,028 bytes: band at 0, no frequencies) gives its band
// no base list either: read before the band's LMHB group, the group's channel position 2
// names no channel although the base unit keeps its route's three frequencies.
TEST_F(MultiTrxRxRecordsTest, AReducedBaseRecordGivesNoBaseFrequencies) {
    ReportVersions(0, {{1, 0}, {2, kLmhbVersion}, {5, kTasRxVersion}});
    handle_->ResetTargetInfo();
    RxRoute(0, 40, 3);
    CRxCalibrationUnit* lmhb = RxRoute(1, 800, 0);
    lmhb->MutableRouteKey().type = CAL_DATA_RX_LMHB;
    lmhb->MutableRouteKey().sxOrRfRouteList = {301};
    RecordBytes base(1028);
    base.U16(0, 3);
    quorsim::mmrf_caldata::SetStoredRxRecord(0, 0, 0, 40, base.Bytes(), 1028);
    StoreChannelTwoGroup();
    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxBase)) << status.GetStatusText();
    EXPECT_TRUE(fresh->Units()[0]->m_isLoaded);
    EXPECT_EQ(fresh->Units()[0]->m_freqKhzList, (std::vector<uint32_t>{1805000, 1805100, 1805200}));
    const auto& unit = static_cast<const CRxT1CalibrationDataUnit&>(*fresh->Units()[1]);
    EXPECT_TRUE(unit.m_isLoaded);
    EXPECT_EQ(unit.m_subBandIdxList, std::vector<uint8_t>{2});
    EXPECT_TRUE(unit.m_freqKhzList.empty());
}

// The V9 base block composer's lines as a log reader sees them: the block line, one line per
// frequency position and NV index, a line for each entry the unit lacks (its value 0 in the
// block), then the block's dump (frequencies and temperature offsets each followed by ", ",
// four loss lines of eight NV indexes each); and the block the phone holds, byte by byte.
TEST_F(MultiTrxRxRecordsTest, TheV9BaseBlockGoesOutAsItsLayoutWithItsLookupAndDumpLines) {
    RxRoute(0, 40, 2);
    auto handler = MakeHandler(Routes());
    auto& unit = static_cast<CRxT1CalibrationDataUnit&>(*handler->Units()[0]);
    FillRx(&unit, 20);
    ASSERT_EQ(unit.m_pathLoss[1].v9.erase({1, 1, 3, 0xFF}), 1u);
    mmrf_testing::g_lines.clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase)) << status.GetStatusText();
    const std::string compose =
        "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::ComposeBaseCalDataByBlkV9() ";
    const std::string print =
        "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::PrintRxBaseCalDataBlk() ";
    EXPECT_EQ(LinesWith(compose + "RX Base Block[0], freqArrStartIdx[0]"), 1u);
    EXPECT_EQ(LinesWith(compose + " currentIdx[1], lnaNvIdx[7] "), 1u);
    EXPECT_EQ(LinesWith(compose + " currentIdx[2], lnaNvIdx[0] "), 0u) << "past the frequencies";
    EXPECT_EQ(
        LinesWith(compose + "data pointer is NULL, m_divPathLoss, MMTST_RX_LPM, currentIdx = 1, "
                            "lnaNvIdx = 3 "),
        1u);
    EXPECT_EQ(LinesWith("data pointer is NULL"), 1u);
    EXPECT_EQ(LinesWith(print + "RX Base Block[0], Band[3], RF Route[240]"), 1u);
    EXPECT_EQ(LinesWith(print + "Freq. list:{1805000, 1805100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                "0, 0, 0, }"),
              1u);
    EXPECT_EQ(LinesWith(print + "Temp. list:{0, 0, 0, 0, 0, 0, 0, 0, }"), 1u);
    // Main path, HPM: seed 20 + 3 f + n at positions 0 and 1.
    std::string main = print;
    for (int n = 0; n < 8; ++n) {
        main += "Main RX Loss HPM:{" + std::to_string(20 + n) + ", " + std::to_string(23 + n) +
                ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} ";
    }
    EXPECT_EQ(LinesWith(main), 1u);
    // Diversity path, LPM: 20 + 100 + 40 + 3 f + n, the missing entry of position 1 a 0.
    std::string diversity = print;
    for (int n = 0; n < 8; ++n) {
        diversity += "Div. RX Loss LPM:{" + std::to_string(160 + n) + ", " +
                     (n == 3 ? std::string("0") : std::to_string(163 + n)) +
                     ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} ";
    }
    EXPECT_EQ(LinesWith(diversity), 1u);

    // The block the phone holds (1,112 bytes): band at 0, the first SX route at 4, the
    // frequencies at 8, the {LPM, HPM} pair of slot f, path p and NV index n at
    // 72 + 64 f + 32 p + 4 n, the temperature offsets at 1096 (none here).
    RecordBytes expected(1112);
    expected.U16(0, 3).U32(4, 240).U32(8, 1805000).U32(12, 1805100);
    for (size_t f = 0; f < 2; ++f) {
        for (size_t p = 0; p < 2; ++p) {
            for (size_t n = 0; n < 8; ++n) {
                const int hpm = static_cast<int>(20 + 100 * p + 3 * f + n);
                const size_t at = 72 + 64 * f + 32 * p + 4 * n;
                expected.U16(at, f == 1 && p == 1 && n == 3 ? 0 : hpm + 40).U16(at + 2, hpm);
            }
        }
    }
    const auto held = quorsim::mmrf_caldata::StoredRxRecord(0, 0, 100, 40);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(DifferingOffsets(*held, expected.Bytes()), std::vector<size_t>{});
}

// Each entry the unit lacks names its path, power mode, frequency position and NV index; its
// value goes out as 0.
TEST_F(MultiTrxRxRecordsTest, EachMissingBaseEntryNamesItsPathAndPowerMode) {
    RxRoute(0, 40, 2);
    auto handler = MakeHandler(Routes());
    auto& unit = static_cast<CRxT1CalibrationDataUnit&>(*handler->Units()[0]);
    FillRx(&unit, 20);
    struct Missing {
        uint8_t path;
        uint8_t mode;
        uint8_t position;
        uint8_t nv;
        const char* line;
    };
    const Missing missing[] = {
        {0, 0, 0, 2, "m_mainPathLoss, MMTST_RX_HPM, currentIdx = 0, lnaNvIdx = 2 "},
        {0, 1, 1, 5, "m_mainPathLoss, MMTST_RX_LPM, currentIdx = 1, lnaNvIdx = 5 "},
        {1, 0, 1, 7, "m_divPathLoss, MMTST_RX_HPM, currentIdx = 1, lnaNvIdx = 7 "},
        {1, 1, 0, 0, "m_divPathLoss, MMTST_RX_LPM, currentIdx = 0, lnaNvIdx = 0 "},
    };
    for (const Missing& m : missing) {
        ASSERT_EQ(unit.m_pathLoss[m.path].v9.erase({m.mode, m.position, m.nv, 0xFF}), 1u);
    }
    mmrf_testing::g_lines.clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase)) << status.GetStatusText();
    for (const Missing& m : missing) {
        EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CRxT1CalibrationDataUnit::"
                            "ComposeBaseCalDataByBlkV9() data pointer is NULL, " +
                            std::string(m.line)),
                  1u)
            << m.line;
    }
    EXPECT_EQ(LinesWith("data pointer is NULL"), 4u);
    // The {LPM, HPM} pair of position f, path p and NV index n sits at 72 + 64 f + 32 p + 4 n.
    const auto held = quorsim::mmrf_caldata::StoredRxRecord(0, 0, 100, 40);
    ASSERT_TRUE(held.has_value());
    for (const Missing& m : missing) {
        const size_t at = 72 + 64 * m.position + 32 * m.path + 4 * m.nv + (m.mode == 0 ? 2 : 0);
        EXPECT_EQ((*held)[at] | (*held)[at + 1] << 8, 0) << m.line;
    }
}

// A phone naming the V9r TAS Rx record (version 104, 204 bytes): band at 0, the unit's four
// frequencies from 4, then two 34-byte carkit entries of the main path from 68 and two of the
// diversity path from 136 (carkit, a reserved byte, sixteen path losses). Two units of one
// index fill both entries of each path; read back, each unit gets its own losses.
TEST_F(MultiTrxRxRecordsTest, TheV9rTasRxRecordHoldsEachFieldAtItsOffsetAndComesBack) {
    ReportVersions(0, {{5, 104}});
    handle_->ResetTargetInfo();
    TasRoute(0, 700, {4, 6});
    TasRoute(1, 700, {5, 7});
    auto handler = MakeHandler(Routes());
    for (size_t u = 0; u < 2; ++u) {
        Fill(&Tas(*handler, u), u);
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxTas));
    RecordBytes expected(204);
    expected.U16(0, 3);
    for (uint32_t f = 0; f < 4; ++f) {
        expected.U32(4 + 4 * f, 1805000 + 100 * f);
    }
    const uint8_t carkits[2][2] = {{4, 6}, {5, 7}};
    for (size_t u = 0; u < 2; ++u) {
        for (size_t a = 0; a < 2; ++a) {
            const size_t at = 68 + 68 * a + 34 * u;
            expected.U8(at, carkits[u][a]);
            for (size_t f = 0; f < 4; ++f) {
                expected.U16(at + 2 + 2 * f, Value(u, static_cast<uint8_t>(a), f));
            }
        }
    }
    const auto held = quorsim::mmrf_caldata::StoredRxRecord(0, 0, 104, 700);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(DifferingOffsets(*held, expected.Bytes()), std::vector<size_t>{});

    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxTas));
    for (size_t u = 0; u < 2; ++u) {
        SCOPED_TRACE(u);
        EXPECT_TRUE(Tas(*fresh, u).m_isLoaded);
        EXPECT_EQ(Held(Tas(*fresh, u)), Expected(u));
    }
}

// The record codec takes only the records of a unit's own kind: an SX-offset unit composes no
// base block, a TAS Rx unit composes its record in the TAS versions only (the V9r one of 204
// bytes), a TAS Tx record is one record of a TAS unit (two, or a plain unit, are refused).
TEST_F(MultiTrxRxRecordsTest, TheCodecRefusesRecordsOfAnotherKindOrCount) {
    TasRoute(0, 700, {4, 6});
    auto handler = MakeHandler(Routes());
    std::vector<uint8_t> record;
    EXPECT_TRUE(ComposeRxBlocks(Tas(*handler, 0), 104, &record));
    EXPECT_EQ(record.size(), 204u);
    std::vector<uint8_t> none;
    EXPECT_FALSE(ComposeRxBlocks(Tas(*handler, 0), 100, &none));
    EXPECT_TRUE(none.empty());

    CRxT1CalibrationDataUnit lmhb(0, &rxSources);
    lmhb.m_calDataType = CAL_DATA_RX_LMHB;
    lmhb.m_freqKhzList = {1805000};
    std::vector<uint8_t> out;
    EXPECT_FALSE(ComposeRxBlocks(lmhb, 100, &out));
    EXPECT_TRUE(out.empty());

    CTasTxCalibrationDataUnit tas(0, &txSources, 0);
    CTxCalibrationDataUnit plain(0, &txSources);
    const std::vector<uint8_t> records(2 * 156, 0);
    EXPECT_FALSE(ParseTxBlocks(tas, 103, records.data(), 2));
    EXPECT_FALSE(ParseTxBlocks(plain, 103, records.data(), 1));
    EXPECT_TRUE(ParseTxBlocks(tas, 103, records.data(), 1));
}

// A base unit whose type the phone names with the version of another Rx record (101, the LMHB
// group; 103, the TAS record) is refused with that version named, nothing of it sent. The
// handle reads the phone's versions again for each case.
TEST_F(MultiTrxRxRecordsTest, ABaseUnitAtAnotherRecordsVersionIsRefused) {
    for (const uint8_t version : {uint8_t{101}, uint8_t{103}}) {
        SCOPED_TRACE(int{version});
        m_routes.clear();
        ReportVersions(0, {{1, version}});
        handle_->ResetTargetInfo();
        RxRoute(0, 40, 2);
        auto handler = MakeHandler(Routes());
        FillRx(static_cast<CRxT1CalibrationDataUnit*>(handler->Units()[0].get()), 20);
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(fhc_testing::CodeOf([&] { handler->WriteNvramData(kNvramRxBase); }), 3000);
        for (const std::string& fields : FieldsOf(kSet)) {
            EXPECT_EQ(FieldValue(fields, "rx"), 0u) << fields;
        }
        EXPECT_EQ(LinesWith("() Unsupported Rx multi caldata ver: " + std::to_string(version)), 1u);
    }
}

// A plain Tx unit at the version of a TAS Tx record (103) has no record to go out in: the
// write fails 3000 naming the Tx family and the version, nothing of it sent. The exchange's
// operations log and fail under the interface's name, whichever generation runs them.
TEST_F(MultiTrxRxRecordsTest, ATxUnitAtATasRecordsVersionIsRefusedAsTx) {
    ReportVersions(0, {{0, 103}});
    handle_->ResetTargetInfo();
    CTxCalibrationUnit* tx = TxRoute(0, 20);
    tx->MutableRouteKey().band = 3;
    auto handler = MakeHandler(Routes());
    FillTx(static_cast<CTxCalibrationDataUnit*>(handler->Units()[0].get()), {1920000, 1930000}, 5);
    quorsim::journal::Clear();
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(fhc_testing::CodeOf([&] { handler->WriteNvramData(kNvramTxBase); }), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "QUORCalibrationLibrary::CCalDataInterfaceV9::FillNvramCmdMultiCalData");
    for (const std::string& fields : FieldsOf(kSet)) {
        EXPECT_EQ(FieldValue(fields, "tx"), 0u) << fields;
    }

    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CCalDataInterfaceV9::FillNvramCmdMultiCalData() "
                        "Unsupported Tx multi caldata ver: 103"),
              1u);
}

// A phone that keeps a TAS Tx record (version 103, 156 bytes) where a plain Tx unit of the
// same index, bandwidth and carkit reads at the version the phone names for the Tx type: the
// answered record has no plain-unit form, so the parse fails and the read fails 3000 with the
// command detail of result 0 and ", parse cal data failed."; the unit keeps its tables and is
// not counted loaded.
TEST_F(MultiTrxRxRecordsTest, ATxUnitAnsweredWithATasRecordFailsTheRead) {
    ReportVersions(0, {{0, 103}});
    handle_->ResetTargetInfo();
    TxRoute(0, 20)->MutableRouteKey().band = 3;
    auto handler = MakeHandler(Routes());
    auto& unit = static_cast<CTxCalibrationDataUnit&>(*handler->Units()[0]);
    FillTx(&unit, {1920000, 1930000}, 5);
    const TxCalTableSet before = unit.m_txCalTable[kTxSetInitial];
    RecordBytes tas(156);
    for (size_t at = 0; at < 156; ++at) {
        tas.U8(at, static_cast<unsigned>(at * 7 + 1));
    }
    ASSERT_NO_FATAL_FAILURE(StoreTxRecord(103, 20, tas));

    EXPECT_FALSE(handler->ReadNvramData(kNvramTxBase));
    EXPECT_EQ(status.GetCode(), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "Command:QUOR_MMRf_EN_GetMultiTRxCalData_r, ReturnCode:0, parse cal data failed.");
    const std::vector<std::string> gets = FieldsOf(kGet);
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(FieldValue(gets[0], "tx"), 1u) << gets[0];
    EXPECT_EQ(LinesWith("ParseGetMultiCalDataV9() Unsupported Tx multi caldata ver: 103"), 1u);
    EXPECT_FALSE(unit.m_isLoaded);
    ExpectEqualSets(unit.m_txCalTable[kTxSetInitial], before, 2);
    EXPECT_EQ(unit.m_freqKhzList, (std::vector<uint32_t>{1920000, 1930000}));
}

// A V9r Tx block (version 101, 516 bytes) holds at most ten PA level handles and three PA
// modes: a block the phone answers with ten and three reads back into the unit; one that
// counts eleven sections or four modes reads the ten handles and three modes the block has,
// its counts kept as the phone gave them.
TEST_F(MultiTrxRxRecordsTest, AV9rTxBlockCountingBeyondItsRoomReadsWhatTheBlockHolds) {
    struct Case {
        unsigned sections;
        unsigned modes;
        bool reads;
    };
    const Case cases[] = {{10, 3, true}, {11, 3, true}, {10, 4, true}};
    ReportVersions(0, {{0, 101}});
    handle_->ResetTargetInfo();
    for (uint16_t i = 0; i < 3; ++i) {
        const Case c = cases[i];
        SCOPED_TRACE(testing::Message() << c.sections << " sections, " << c.modes << " modes");
        // Each case its own index: the phone keeps the records of the others apart.
        const uint16_t calIndex = static_cast<uint16_t>(20 + i);
        m_routes.clear();
        TxRoute(0, calIndex)->MutableRouteKey().band = 3;
        auto handler = MakeHandler(Routes());
        auto& unit = static_cast<CTxCalibrationDataUnit&>(*handler->Units()[0]);
        FillTx(&unit, {1920000, 1930000}, 5);
        const TxCalTableSet before = unit.m_txCalTable[kTxSetInitial];
        RecordBytes block(516);
        block.U16(0, 3).U8(2, 4).U8(3, c.sections).U8(4, c.modes);
        for (size_t s = 0; s < 10; ++s) {
            block.U8(6 + 8 * s, static_cast<unsigned>(s % 3)).U16(6 + 8 * s + 6, 700 + 10 * s);
        }
        block.U32(108, 1920000).U32(112, 1930000);
        ASSERT_NO_FATAL_FAILURE(StoreTxRecord(101, calIndex, block));
        status = CQuorErrorStatus();

        EXPECT_EQ(handler->ReadNvramData(kNvramTxBase), c.reads) << status.GetStatusText();
        EXPECT_EQ(FieldsOf(kGet).size(), 1u);
        EXPECT_EQ(unit.m_isLoaded, c.reads);
        const TxCalTableSet& read = unit.m_txCalTable[kTxSetInitial];
        if (c.reads) {
            ASSERT_EQ(read.m_pa_level_handle.size(), 10u);
            EXPECT_EQ(read.m_pa_level_handle[9].paGain, 790);
            EXPECT_EQ(read.m_pa_level_handle[9].paMode, 0);
            EXPECT_EQ(read.m_pa_section_used, c.sections);
            EXPECT_EQ(read.m_pa_mode_used, c.modes);
            EXPECT_EQ(read.m_pa_level_idx.size(), 3u);
            continue;
        }
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(
            status.GetDetail(),
            "Command:QUOR_MMRf_EN_GetMultiTRxCalData_r, ReturnCode:0, parse cal data failed.");
        ExpectEqualSets(read, before, 2);
    }
}

}  // namespace
}  // namespace caldata_testing
}  // namespace QUORCalibrationLibrary
