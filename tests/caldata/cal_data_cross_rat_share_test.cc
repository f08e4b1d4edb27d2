// LTE/NR sharing of Rx routes: the share check against the other RAT's sections of the
// initial-value file (equal frequency lists, offset routes only with their base route, the
// printed list and the shared-SX map), the refusal of a partial share on generation 6, the
// NR handler dropping its shared units, and the LTE cross-RAT write that leaves the phone's
// NR records holding the LTE values under the NR calibration indexes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cal_data_handler_test_support.h"
#include "caldata/cal_data_capability_items.h"
#include "fhc/calibration_unit.h"
#include "fhc/record_bytes.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {
namespace caldata_testing {
namespace {

using fhc_testing::CodeOf;

constexpr uint16_t kBand = 3;
constexpr size_t kFrequencies = 5;
constexpr uint32_t kCentralKhz = 1805200;  // the offset units' channel

class SharingView final : public ICalibrationDelegatorView {
  public:
    bool IsRxTriggerMode() const override { return false; }
    bool IsCalibrationBand(uint32_t, uint16_t band, uint32_t kind) const override {
        return kind == 0 && band == kBand;
    }
    bool IsTasTxCidBypassed(uint32_t, uint16_t) const override { return false; }
    bool IsTasRxCidBypassed(uint32_t, uint16_t) const override { return false; }
    bool IsCrossRatShareEnabled() const override { return true; }
};

class CrossRatShareTest : public CalDataHandlerTest {
  protected:
    void SetUp() override {
        CalDataHandlerTest::SetUp();
        ReportVersions(0, {});
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(6);
        Phone().mmrf.items[kMmrfItemSupportEnDataShared] = Capable(1);
        rxSources.rxCentralKhz = kCentralKhz;
    }

    // The phone's share table: LTE index -> NR index, on band 3.
    void Share(const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
        for (const auto& [lte, nr] : pairs) {
            Phone().shareRoutes.push_back(MMRfShareRouteRow{kBand, lte, nr, 1});
        }
    }
    std::unique_ptr<CCalibrationUnit> ShareTable(uint32_t rat) {
        auto unit = std::make_unique<CCalibrationUnit>(Handle(), 0, rat, 6);
        unit->SetDelegator(&view_);
        unit->SetErrorStatus(&status);
        unit->UpdateCrossRatShareTable(false);
        return unit;
    }
    CRxCalibrationUnit* OffsetRoute(uint16_t unit, uint16_t calIndex, uint32_t sx) {
        CRxCalibrationUnit* route = RxRoute(unit, calIndex, 0);
        route->MutableRouteKey().type = CAL_DATA_RX_LMHB;
        route->MutableRouteKey().sxOrRfRouteList = {sx};
        return route;
    }
    // The other RAT's DL list of an index in the initial-value file.
    static std::string Section(const char* form, uint16_t calIndex,
                               const std::vector<uint32_t>& list) {
        std::string text = std::string("[") + form + std::to_string(kBand) + " CID" +
                           std::to_string(calIndex) + " RX loss]\nDL Frequency(1KHz)=";
        for (size_t f = 0; f < list.size(); ++f) {
            text += (f == 0 ? "" : ",") + std::to_string(list[f]);
        }
        return text + "\n";
    }
    std::unique_ptr<TIniFile> File(const std::string& text) {
        const std::string path = folder_.File("initial.ini");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return std::make_unique<TIniFile>(path.c_str());
    }
    static std::vector<uint32_t> RouteList() {
        std::vector<uint32_t> list;
        for (uint32_t f = 0; f < kFrequencies; ++f) {
            list.push_back(1805000 + 100 * f);
        }
        return list;
    }
    static CRxT1CalibrationDataUnit& Rx(CCalBaseDataHandler& handler, size_t index) {
        return static_cast<CRxT1CalibrationDataUnit&>(*handler.Units()[index]);
    }
    // An offset unit on the base list's third channel, its path losses seeded.
    static void OffsetUnit(CCalBaseDataHandler& handler, size_t index, int16_t seed) {
        CRxT1CalibrationDataUnit& unit = Rx(handler, index);
        unit.m_subBandIdxList = {2};
        unit.m_freqKhzList = {kCentralKhz};
        FillRx(&unit, seed);
    }
    // The LMHB group the phone holds for a RAT's index.
    static MmtstRxPlSxOffsetLmhbGroupV9 StoredGroup(int rat, uint16_t calIndex) {
        const auto record = quorsim::mmrf_caldata::StoredRxRecord(0, rat, kLmhbVersion, calIndex);
        MmtstRxPlSxOffsetLmhbGroupV9 group{};
        EXPECT_TRUE(record.has_value());
        if (record) {
            EXPECT_EQ(record->size(), sizeof group);
            std::memcpy(&group, record->data(), std::min(record->size(), sizeof group));
        }
        return group;
    }
    // NR's own write of its offset units of index 50, one per SX index, each seeded apart; the
    // test's own routes stay as they were.
    void WriteNr(const std::vector<uint32_t>& sx, CCalibrationUnit* table) {
        std::vector<std::unique_ptr<CBasicCalibrationUnit>> nrRoutes;
        nrRoutes.swap(m_routes);
        for (size_t k = 0; k < sx.size(); ++k) {
            OffsetRoute(static_cast<uint16_t>(k), 50, sx[k]);
        }
        auto nr = std::make_unique<CCalDataHandlerV9>(Handle(), 0, 1);
        nr->SetErrorStatus(&status);
        nr->SetDataUnitSources(&txSources, &rxSources);
        EXPECT_TRUE(nr->InitialRouteList(Routes()));
        nr->SetCalibrationUnit(table);
        for (size_t k = 0; k < sx.size(); ++k) {
            OffsetUnit(*nr, k, static_cast<int16_t>(4000 + 100 * k));
        }
        EXPECT_TRUE(nr->WriteNvramData(kNvramRxBase)) << status.GetStatusText();
        nr.reset();
        m_routes.swap(nrRoutes);
    }

    static constexpr uint32_t kLmhbVersion = 101;
    SharingView view_;
};

// LTE index 5 has NR's list, index 6 a different one; the offset units of 5 go with their
// shared base route, the one of 6 stays unshared for its base, and the one of 8 (no base
// unit at all) is left out of the list. Their SX indexes land under NR index 50. The partial
// share fails 2002 on generation 6; with every listed route shared it passes.
TEST_F(CrossRatShareTest, SharedRoutesFollowFrequencyListsAndBaseRoutes) {
    Share({{5, 50}, {6, 60}, {8, 80}});
    RxRoute(0, 5, kFrequencies);
    RxRoute(1, 6, kFrequencies);
    OffsetRoute(2, 5, 301);
    OffsetRoute(3, 5, 302);
    OffsetRoute(4, 6, 303);
    OffsetRoute(5, 8, 304);
    auto handler = MakeHandler(Routes());
    ASSERT_EQ(handler->ModemGeneration(), 6);
    auto table = ShareTable(0);
    handler->SetCalibrationUnit(table.get());
    for (size_t u = 2; u < 6; ++u) {
        Rx(*handler, u).m_freqKhzList = {kCentralKhz};
    }
    std::vector<uint32_t> other = RouteList();
    other[4] += 1;
    const auto ini = File(Section("NR n", 50, RouteList()) + Section("NR n", 60, other) +
                          Section("NR n", 80, RouteList()));
    handler->SetInitialDataFile(ini.get());
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(CodeOf([&] { handler->CheckSharedState(); }), 2002);
    const std::vector<bool> shared = {true, false, true, true, false, false};
    for (size_t u = 0; u < shared.size(); ++u) {
        EXPECT_EQ(Rx(*handler, u).m_crossRatShared, shared[u]) << u;
        EXPECT_EQ(static_cast<CRxCalibrationUnit*>(Rx(*handler, u).m_pCalibrationUnit)->m_isShared,
                  shared[u] ? 1 : 0)
            << u;
    }
    EXPECT_EQ(table->SharedSx(false).at(50), (std::vector<uint32_t>{301, 302}));
    EXPECT_EQ(table->SharedSx(false).size(), 1u);
    EXPECT_TRUE(table->SharedSx(true).empty());
    EXPECT_EQ(mmrf_testing::LinesWith("Shared route count = 3/5"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("<Base route is not shared>"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("<Different frequency list between LTE/NR>"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("RF304"), 0u) << "no base unit: not listed";
    EXPECT_EQ(mmrf_testing::LinesWith("Cross rat partial share is not supported"), 1u);

    const auto same = File(Section("NR n", 50, RouteList()) + Section("NR n", 60, RouteList()));
    handler->SetInitialDataFile(same.get());
    handler->CheckSharedState();
    EXPECT_TRUE(Rx(*handler, 1).m_crossRatShared);
    EXPECT_TRUE(Rx(*handler, 4).m_crossRatShared) << "its base route is shared now";
    EXPECT_FALSE(Rx(*handler, 5).m_crossRatShared);
    EXPECT_EQ(table->SharedSx(false).at(60), (std::vector<uint32_t>{303}));
}

// On a phone that keeps its tuning data apart, NR's lists come from NR's Rx tuning records:
// index 50 holds LTE index 5's frequencies, index 60 one frequency more.
TEST_F(CrossRatShareTest, PurifiedTuningDataGiveTheOtherRatsLists) {
    Phone().mmrf.items[kMmrfItemCalDataPurifyRfTuningData] = Capable(1);
    Share({{5, 50}, {6, 60}});
    RxRoute(0, 5, kFrequencies);
    RxRoute(1, 6, kFrequencies);
    auto handler = MakeHandler(Routes());
    auto table = ShareTable(0);
    handler->SetCalibrationUnit(table.get());
    for (const uint16_t nr : {uint16_t{50}, uint16_t{60}}) {
        MmrfRxTuningRecord record{};
        record.band = kBand;
        const std::vector<uint32_t> list = RouteList();
        std::copy(list.begin(), list.end(), record.subbandFrequencyKhz);
        if (nr == 60) {
            record.subbandFrequencyKhz[kFrequencies] = 1806000;
        }
        std::vector<uint8_t> bytes(sizeof record);
        std::memcpy(bytes.data(), &record, sizeof record);
        quorsim::mmrf_caldata::SetTuningRecord(0, 1, 1, nr, bytes);
    }
    EXPECT_EQ(CodeOf([&] { handler->CheckSharedState(); }), 2002);
    EXPECT_TRUE(Rx(*handler, 0).m_crossRatShared);
    EXPECT_FALSE(Rx(*handler, 1).m_crossRatShared);
    // One Rx tuning get of NR's two indexes, within the tuning get's 10 s.
    const std::vector<std::string> gets = FieldsOf("QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(FieldValue(" " + gets[0], "timeout"), 10000u);
    EXPECT_EQ(FieldValue(gets[0], "rat"), 1u);
    EXPECT_EQ(FieldValue(gets[0], "trx"), 1u);
    EXPECT_EQ(FieldValue(gets[0], "cids"), 2u);

    // A refused get ends the check with the tuning get's own line and 4001.
    auto again = MakeHandler(Routes());
    again->SetCalibrationUnit(table.get());
    quorsim::failures::Inject(quorsim::FailureSpec{"QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r", 1, 1,
                                                   0, 7, "refused", 5011});
    EXPECT_EQ(CodeOf([&] { again->CheckSharedState(); }), 4001);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r () failed."), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r failed!"), 0u);
    EXPECT_FALSE(Rx(*again, 0).m_crossRatShared);
}

// The NR handler reads LTE's sections, marks its shared units and drops them; an empty share
// table changes nothing and prints no list.
TEST_F(CrossRatShareTest, TheNrHandlerDropsItsSharedUnits) {
    Share({{5, 50}});
    RxRoute(0, 50, kFrequencies);
    RxRoute(1, 51, kFrequencies);
    OffsetRoute(2, 50, 301);
    auto handler = std::make_unique<CCalDataHandlerV9>(Handle(), 0, 1);
    handler->SetErrorStatus(&status);
    handler->SetDataUnitSources(&txSources, &rxSources);
    ASSERT_TRUE(handler->InitialRouteList(Routes()));
    Rx(*handler, 2).m_freqKhzList = {kCentralKhz};
    auto table = ShareTable(1);
    handler->SetCalibrationUnit(table.get());
    const auto ini = File(Section("LTE BAND", 5, RouteList()));
    handler->SetInitialDataFile(ini.get());
    handler->CheckSharedState();
    EXPECT_TRUE(handler->HasCrossRatSharedUnit());
    EXPECT_EQ(table->SharedSx(false).at(50), (std::vector<uint32_t>{301}));
    handler->RemoveSharedUnit();
    ASSERT_EQ(handler->Units().size(), 1u);
    EXPECT_EQ(handler->Units()[0]->m_calIdx, 51);
    EXPECT_FALSE(handler->HasCrossRatSharedUnit());

    Phone().shareRoutes.clear();
    auto empty = ShareTable(1);
    auto plain = MakeHandler(Routes());
    plain->SetCalibrationUnit(empty.get());
    mmrf_testing::g_lines.clear();
    plain->CheckSharedState();
    EXPECT_FALSE(plain->HasCrossRatSharedUnit());
    EXPECT_EQ(mmrf_testing::LinesWith("[Cross Rat Share List]"), 0u);
}

// After its own write the LTE handler writes the shared route again with the cross-RAT flag:
// the phone's NR record of index 50 holds LTE index 5's blocks, NR has nothing of the
// unshared index 6, and the marker closes NR's data. An index the share map lacks fails 4005.
TEST_F(CrossRatShareTest, TheCrossRatWriteLeavesLteValuesInTheNrRecords) {
    Share({{5, 50}});
    RxRoute(0, 5, kFrequencies);
    RxRoute(1, 6, kFrequencies);
    auto handler = MakeHandler<CCalDataHandlerV9r>(Routes());
    auto table = ShareTable(0);
    handler->SetCalibrationUnit(table.get());
    FillRx(&Rx(*handler, 0), 500);
    FillRx(&Rx(*handler, 1), 900);
    const auto ini = File(Section("NR n", 50, RouteList()));
    handler->SetInitialDataFile(ini.get());
    handler->CheckSharedState();
    ASSERT_TRUE(handler->HasCrossRatSharedUnit());

    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    quorsim::journal::Clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase | kNvramCrossRat));
    std::vector<std::string> rats;
    for (const std::string& fields : FieldsOf("QUOR_MMRf_EN_SetTRxSetting_MRx10_V9_r")) {
        rats.push_back(std::to_string(FieldValue(fields, "rat")) + "/" +
                       std::to_string(FieldValue(fields, "rx")));
    }
    EXPECT_EQ(rats, (std::vector<std::string>{"1/1", "1/0"})) << "one shared unit, the marker";
    const auto lte = quorsim::mmrf_caldata::StoredRxRecord(0, 0, 100, 5);
    const auto nr = quorsim::mmrf_caldata::StoredRxRecord(0, 1, 100, 50);
    ASSERT_TRUE(lte.has_value());
    ASSERT_TRUE(nr.has_value());
    EXPECT_EQ(*nr, *lte);
    MmtstRxPlBsV9Block block{};
    std::memcpy(&block, nr->data(), sizeof block);
    EXPECT_EQ(block.slot[2].pair[0][3].lpm, 500 + 40 + 3 * 2 + 3) << "LTE's value, NR's index";
    EXPECT_FALSE(quorsim::mmrf_caldata::StoredRxRecord(0, 1, 100, 6).has_value());
    EXPECT_FALSE(quorsim::mmrf_caldata::StoredRxRecord(0, 1, 100, 5).has_value());

    Phone().shareRoutes.clear();
    auto stale = ShareTable(0);
    handler->SetCalibrationUnit(stale.get());
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramRxBase | kNvramCrossRat); }), 4005);
    EXPECT_STREQ(status.GetDetail(), "Failed to find cross share CID for LTE CID 5");
}

// Through the multi-TRx exchange the cross-RAT write sends the shared base route under NR's
// RAT and index and closes NR's data.
TEST_F(CrossRatShareTest, TheMultiTrxCrossRatWriteTakesNrsIndexes) {
    // A generation-7 phone; the routes marked shared as the share check leaves them.
    Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(7);
    ReportVersions(0, {{0, 100}, {1, 100}, {2, 101}, {3, 102}});
    Share({{5, 50}});
    RxRoute(0, 5, kFrequencies);
    RxRoute(1, 6, kFrequencies);
    auto handler = MakeHandler(Routes());
    ASSERT_TRUE(handler->IsMultiTrxCalDataSupported());
    auto table = ShareTable(0);
    handler->SetCalibrationUnit(table.get());
    FillRx(&Rx(*handler, 0), 700);
    FillRx(&Rx(*handler, 1), 900);
    Rx(*handler, 0).m_crossRatShared = true;
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    quorsim::journal::Clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase | kNvramCrossRat));
    std::vector<std::string> sent;
    for (const std::string& fields : FieldsOf("QUOR_MMRf_EN_SetMultiTRxCalData_r")) {
        sent.push_back(std::to_string(FieldValue(fields, "rat")) + "/" +
                       std::to_string(FieldValue(fields, "rx")) + "/" +
                       std::to_string(FieldValue(fields, "op")));
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"1/1/0", "1/0/1"})) << "the shared unit, the marker";
    const auto lte = quorsim::mmrf_caldata::StoredRxRecord(0, 0, 100, 5);
    const auto nr = quorsim::mmrf_caldata::StoredRxRecord(0, 1, 100, 50);
    ASSERT_TRUE(lte.has_value());
    ASSERT_TRUE(nr.has_value());
    EXPECT_EQ(*nr, *lte);
    EXPECT_FALSE(quorsim::mmrf_caldata::StoredRxRecord(0, 1, 100, 5).has_value());
    EXPECT_FALSE(quorsim::mmrf_caldata::StoredRxRecord(0, 1, 100, 6).has_value());
}

// Per command, the shared TAS Rx unit of a cross-RAT write goes out under NR's RAT and index
// with LTE's record; an index the share map lacks fails 4005 before anything is sent.
TEST_F(CrossRatShareTest, TheTasRxCrossRatWriteTakesNrsIndexes) {
    Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(7);
    rxSources.tasSteps = {TasRxStep{0, 2}};
    rxSources.defaultCarkits[0] = 10;
    rxSources.defaultCarkits[1] = 11;
    Share({{5, 50}});
    for (const uint16_t calIndex : {uint16_t{5}, uint16_t{6}}) {
        CRxCalibrationUnit* route = RxRoute(calIndex, calIndex, 4);
        route->MutableRouteKey().type = CAL_DATA_TAS_RX;
        route->MutableRouteKey().carkits = {4, 6};
    }
    auto handler = MakeHandler(Routes());
    auto table = ShareTable(0);
    handler->SetCalibrationUnit(table.get());
    for (size_t u = 0; u < 2; ++u) {
        CRxT1CalibrationDataUnit& unit = Rx(*handler, u);
        for (uint8_t f = 0; f < 4; ++f) {
            CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[0], 0, f,
                                                      ScGainStep{2, 0, 0, 2},
                                                      static_cast<int16_t>(300 * u + f), 4);
        }
    }
    Rx(*handler, 0).m_crossRatShared = true;
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxTas));
    quorsim::journal::Clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxTas | kNvramCrossRat));
    std::vector<std::string> sent;
    for (const std::string& fields : FieldsOf("QUOR_MMRf_EN_SetTasSetting_V9_r")) {
        sent.push_back(std::to_string(FieldValue(fields, "rat")) + "/" +
                       std::to_string(FieldValue(fields, "rx")));
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"1/1"})) << "the shared unit alone";
    const auto lte = quorsim::mmrf_caldata::StoredTasRxRecord(0, 0, 5);
    const auto nr = quorsim::mmrf_caldata::StoredTasRxRecord(0, 1, 50);
    ASSERT_TRUE(lte.has_value());
    ASSERT_TRUE(nr.has_value());
    EXPECT_EQ(*nr, *lte);
    MmtstQuorRxCarkitCalData record{};
    std::memcpy(&record, nr->data(), sizeof record);
    EXPECT_EQ(record.entry[0][0].carkit, 4);
    EXPECT_EQ(record.entry[0][0].pathLoss[3], 3) << "LTE's value, NR's index";
    EXPECT_FALSE(quorsim::mmrf_caldata::StoredTasRxRecord(0, 1, 5).has_value());
    EXPECT_FALSE(quorsim::mmrf_caldata::StoredTasRxRecord(0, 1, 6).has_value());

    Phone().shareRoutes.clear();
    auto stale = ShareTable(0);
    handler->SetCalibrationUnit(stale.get());
    quorsim::journal::Clear();
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramRxTas | kNvramCrossRat); }), 4005);
    EXPECT_STREQ(status.GetDetail(), "Failed to find cross share CID for LTE CID 5");
    EXPECT_TRUE(FieldsOf("QUOR_MMRf_EN_SetTasSetting_V9_r").empty());
}

// The V9r form of the TAS Rx cross-RAT write goes out under the handler's other RAT, NR for an
// LTE handler, and NR's own read of the shared index finds LTE's values there.
TEST_F(CrossRatShareTest, TheV9rTasRxCrossRatWriteGoesToNr) {
    constexpr const char* kSetV9r = "QUOR_MMRf_EN_SetTasSetting_MRx10_V9_r";
    Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(7);
    Phone().mmrf.items[kMmrfItemSupportPdGearExtension] = Capable(1);
    rxSources.tasSteps = {TasRxStep{0, 2}};
    rxSources.defaultCarkits[0] = 10;
    rxSources.defaultCarkits[1] = 11;
    Share({{5, 50}});
    const auto tasRoute = [&](uint16_t calIndex) {
        CRxCalibrationUnit* route = RxRoute(0, calIndex, 4);
        route->MutableRouteKey().type = CAL_DATA_TAS_RX;
        route->MutableRouteKey().carkits = {4, 6};
    };
    tasRoute(5);
    auto lte = MakeHandler<CCalDataHandlerV9r>(Routes());
    auto table = ShareTable(0);
    lte->SetCalibrationUnit(table.get());
    for (uint8_t f = 0; f < 4; ++f) {
        CRxT1CalibrationDataUnit::SetScPathLossV9(&Rx(*lte, 0).m_pathLoss[0], 0, f,
                                                  ScGainStep{2, 0, 0, 2},
                                                  static_cast<int16_t>(-700 + f), 4);
    }
    Rx(*lte, 0).m_crossRatShared = true;
    quorsim::journal::Clear();
    ASSERT_TRUE(lte->WriteNvramData(kNvramRxTas | kNvramCrossRat)) << status.GetStatusText();
    std::vector<std::string> sent;
    for (const std::string& fields : FieldsOf(kSetV9r)) {
        sent.push_back(std::to_string(FieldValue(fields, "rat")) + "/" +
                       std::to_string(FieldValue(fields, "rx")));
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"1/1"})) << "NR, the shared unit";
    lte.reset();

    m_routes.clear();
    tasRoute(50);
    auto nr = std::make_unique<CCalDataHandlerV9r>(Handle(), 0, 1);
    nr->SetErrorStatus(&status);
    nr->SetDataUnitSources(&txSources, &rxSources);
    ASSERT_TRUE(nr->InitialRouteList(Routes()));
    ASSERT_TRUE(nr->ReadNvramData(kNvramRxTas)) << status.GetStatusText();
    ASSERT_TRUE(Rx(*nr, 0).m_isLoaded);
    for (uint8_t f = 0; f < 4; ++f) {
        const auto entry = Rx(*nr, 0).GetScPathLossDataPtrV9(Rx(*nr, 0).m_pathLoss[0], 0, f, 2, 4);
        ASSERT_TRUE(entry.has_value()) << int{f};
        EXPECT_EQ(entry->pathLoss, -700 + f) << "LTE's value under NR's index";
    }
}

// The LTE cross-RAT write of an offset group merges LTE's slot into NR's group as the phone
// holds it (NR's slot of another SX index kept; with no slot free and none of LTE's index the
// phone's group stays as it was), and NR's own write keeps the slot LTE provided. A failed
// read of NR's groups fails the write.
TEST_F(CrossRatShareTest, OffsetGroupsKeepTheSlotsOfBothRats) {
    const auto offsetUnit = &CrossRatShareTest::OffsetUnit;
    const auto nrGroup = [] { return StoredGroup(1, 50); };
    const auto writeNr = [&](const std::vector<uint32_t>& sx, CCalibrationUnit* table) {
        WriteNr(sx, table);
    };
    // LTE's write and cross-RAT write of base index 5 and its offset unit of SX 301.
    const auto writeLte = [&] {
        m_routes.clear();
        RxRoute(0, 5, kFrequencies);
        OffsetRoute(1, 5, 301);
        auto lte = MakeHandler(Routes());
        auto table = ShareTable(0);
        lte->SetCalibrationUnit(table.get());
        FillRx(&Rx(*lte, 0), 500);
        offsetUnit(*lte, 1, 2000);
        const auto ini = File(Section("NR n", 50, RouteList()));
        lte->SetInitialDataFile(ini.get());
        lte->CheckSharedState();
        EXPECT_TRUE(lte->WriteNvramData(kNvramRxBase));
        return lte->WriteNvramData(kNvramRxBase | kNvramCrossRat);
    };
    Share({{5, 50}});

    writeNr({301, 302}, nullptr);
    ASSERT_TRUE(writeLte());
    MmtstRxPlSxOffsetLmhbGroupV9 group = nrGroup();
    EXPECT_EQ(group.band, kBand);
    EXPECT_EQ(group.slot[0].rfRoute, 301u);
    EXPECT_EQ(group.slot[0].pathLoss[1][1][2], 2000 + 100 + 40 + 2) << "LTE's values";
    EXPECT_EQ(group.slot[1].rfRoute, 302u);
    EXPECT_EQ(group.slot[1].pathLoss[0][0][1], 4100 + 1) << "NR's own slot kept";
    EXPECT_EQ(quorsim::mmrf_caldata::StoredRxRecord(0, 1, 100, 50),
              quorsim::mmrf_caldata::StoredRxRecord(0, 0, 100, 5))
        << "the base route under NR's index";

    // NR's own write now keeps LTE's slot of the shared SX index.
    auto shared = std::make_unique<CCalibrationUnit>(Handle(), 0, 1, 6);
    shared->SetSharedSx({{50, {301}}}, {});
    writeNr({302}, shared.get());
    group = nrGroup();
    EXPECT_EQ(group.slot[0].rfRoute, 302u);
    EXPECT_EQ(group.slot[0].pathLoss[0][0][1], 4000 + 1);
    EXPECT_EQ(group.slot[1].rfRoute, 301u);
    EXPECT_EQ(group.slot[1].pathLoss[1][1][2], 2000 + 100 + 40 + 2);

    // No slot free and none of SX 301: the phone's group is written back as it held it.
    writeNr({302, 303, 304}, nullptr);
    const MmtstRxPlSxOffsetLmhbGroupV9 full = nrGroup();
    ASSERT_TRUE(writeLte());
    group = nrGroup();
    EXPECT_EQ(std::memcmp(&group, &full, sizeof group), 0);

    quorsim::failures::Inject(
        quorsim::FailureSpec{"QUOR_MMRf_EN_GetTRxSetting_V9_r", 1, 1, 0, 7, "refused", 5011});
    EXPECT_EQ(CodeOf([&] { writeLte(); }), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "QUORCalibrationLibrary::CCalDataHandlerV9::UpdateCrossRatNvramDataV9");
    quorsim::failures::Clear();
}

// Through the multi-TRx exchange the offset units of one index share one LMHB record (one slot
// each) and come back into fresh units equal, their channel rebuilt from the base list. The
// LTE cross-RAT write merges its slots into NR's record as the phone holds it (LTE's slot of an
// SX index NR holds in place, the other in NR's free slot, NR's own slot kept), NR's own write
// keeps the slot LTE provided, and a failed read of NR's records fails the write with 3000.
TEST_F(CrossRatShareTest, MultiTrxOffsetRecordsRoundTripAndMergeWithNrs) {
    Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(7);
    ReportVersions(0, {{0, 100}, {1, 100}, {2, 101}, {3, 102}});
    Share({{5, 50}});
    auto table = ShareTable(0);
    table->SetSharedSx({{50, {302, 301}}}, {});

    WriteNr({302, 303}, nullptr);
    const MmtstRxPlSxOffsetLmhbGroupV9 nrBefore = StoredGroup(1, 50);
    ASSERT_EQ(nrBefore.slot[0].rfRoute, 302u);
    ASSERT_EQ(nrBefore.slot[2].rfRoute, kSxOffsetFreeSlot);

    m_routes.clear();
    RxRoute(0, 5, kFrequencies);
    OffsetRoute(1, 5, 301);
    OffsetRoute(2, 5, 302);
    auto lte = MakeHandler(Routes());
    ASSERT_TRUE(lte->IsMultiTrxCalDataSupported());
    lte->SetCalibrationUnit(table.get());
    FillRx(&Rx(*lte, 0), 500);
    OffsetUnit(*lte, 1, 2000);
    OffsetUnit(*lte, 2, 3000);
    quorsim::journal::Clear();
    ASSERT_TRUE(lte->WriteNvramData(kNvramRxBase)) << status.GetStatusText();
    std::vector<unsigned long> records;
    for (const std::string& fields : FieldsOf("QUOR_MMRf_EN_SetMultiTRxCalData_r")) {
        records.push_back(FieldValue(fields, "rx"));
    }
    EXPECT_EQ(records, (std::vector<unsigned long>{1, 1, 0})) << "base, one LMHB record, marker";
    const MmtstRxPlSxOffsetLmhbGroupV9 lteGroup = StoredGroup(0, 5);
    EXPECT_EQ(lteGroup.band, kBand);
    EXPECT_EQ(lteGroup.slot[0].rfRoute, 301u);
    EXPECT_EQ(lteGroup.slot[0].pathLoss[1][1][2], 2000 + 100 + 40 + 2);
    EXPECT_EQ(lteGroup.slot[1].rfRoute, 302u);
    EXPECT_EQ(lteGroup.slot[1].pathLoss[0][0][1], 3000 + 1);
    EXPECT_EQ(lteGroup.slot[2].rfRoute, kSxOffsetFreeSlot);

    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxBase));
    for (size_t u = 1; u <= 2; ++u) {
        SCOPED_TRACE(u);
        ASSERT_TRUE(Rx(*fresh, u).m_isLoaded);
        EXPECT_EQ(Rx(*fresh, u).m_freqKhzList, std::vector<uint32_t>{kCentralKhz});
        MmtstRxPlSxOffsetLmhbSlotV9 got{};
        MmtstRxPlSxOffsetLmhbSlotV9 sent{};
        Rx(*fresh, u).ComposeLmhbCalDataV9(&got);
        Rx(*lte, u).ComposeLmhbCalDataV9(&sent);
        EXPECT_EQ(std::memcmp(&got, &sent, sizeof got), 0);
    }

    for (size_t u = 0; u < 3; ++u) {
        Rx(*lte, u).m_crossRatShared = true;
    }
    ASSERT_TRUE(lte->WriteNvramData(kNvramRxBase | kNvramCrossRat)) << status.GetStatusText();
    MmtstRxPlSxOffsetLmhbGroupV9 merged = StoredGroup(1, 50);
    EXPECT_EQ(std::memcmp(&merged.slot[0], &lteGroup.slot[1], sizeof merged.slot[0]), 0)
        << "LTE's SX 302 in NR's slot of it";
    EXPECT_EQ(std::memcmp(&merged.slot[1], &nrBefore.slot[1], sizeof merged.slot[1]), 0)
        << "NR's own SX 303 kept";
    EXPECT_EQ(std::memcmp(&merged.slot[2], &lteGroup.slot[0], sizeof merged.slot[2]), 0)
        << "LTE's SX 301 in NR's free slot";

    // NR's own write of SX 303 keeps LTE's slot of the shared SX 301 and drops 302.
    auto nrTable = std::make_unique<CCalibrationUnit>(Handle(), 0, 1, 7);
    nrTable->SetSharedSx({{50, {301}}}, {});
    WriteNr({303}, nrTable.get());
    merged = StoredGroup(1, 50);
    EXPECT_EQ(merged.slot[0].rfRoute, 303u);
    EXPECT_EQ(merged.slot[0].pathLoss[0][0][1], 4000 + 1);
    EXPECT_EQ(std::memcmp(&merged.slot[1], &lteGroup.slot[0], sizeof merged.slot[1]), 0);
    EXPECT_EQ(merged.slot[2].rfRoute, kSxOffsetFreeSlot);

    quorsim::failures::Inject(
        quorsim::FailureSpec{"QUOR_MMRf_EN_GetMultiTRxCalData_r", 1, 1, 0, 7, "refused", 5011});
    quorsim::journal::Clear();
    EXPECT_EQ(CodeOf([&] { lte->WriteNvramData(kNvramRxBase | kNvramCrossRat); }), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "QUORCalibrationLibrary::CCalDataHandlerV9::UpdateCrossRatNvramMultiCalData");
    EXPECT_EQ(FieldsOf("QUOR_MMRf_EN_SetMultiTRxCalData_r").size(), 1u)
        << "the base record only, no offset record and no marker";
    quorsim::failures::Clear();
}

// Every offset index one multi-TRx cross-RAT write shares is read from NR's records (within the
// read's 60 s) and merged: index 50's group keeps NR's own slot beside LTE's, index 70, which NR
// never held, takes LTE's group as it is.
TEST_F(CrossRatShareTest, EveryIndexOfAMultiTrxCrossRatWriteIsMergedWithNrs) {
    Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(7);
    ReportVersions(0, {{0, 100}, {1, 100}, {2, 101}, {3, 102}});
    Share({{5, 50}, {7, 70}});
    auto table = ShareTable(0);
    table->SetSharedSx({{50, {301}}, {70, {305}}}, {});
    WriteNr({302}, nullptr);

    m_routes.clear();
    RxRoute(0, 5, kFrequencies);
    RxRoute(1, 7, kFrequencies);
    OffsetRoute(2, 5, 301);
    OffsetRoute(3, 7, 305);
    auto lte = MakeHandler(Routes());
    ASSERT_TRUE(lte->IsMultiTrxCalDataSupported());
    lte->SetCalibrationUnit(table.get());
    FillRx(&Rx(*lte, 0), 500);
    FillRx(&Rx(*lte, 1), 600);
    OffsetUnit(*lte, 2, 2000);
    OffsetUnit(*lte, 3, 3000);
    for (size_t u = 0; u < 4; ++u) {
        Rx(*lte, u).m_crossRatShared = true;
    }
    quorsim::journal::Clear();
    ASSERT_TRUE(lte->WriteNvramData(kNvramRxBase | kNvramCrossRat)) << status.GetStatusText();
    const std::vector<std::string> gets = FieldsOf("QUOR_MMRf_EN_GetMultiTRxCalData_r");
    ASSERT_FALSE(gets.empty());
    for (const std::string& fields : gets) {
        EXPECT_EQ(FieldValue(" " + fields, "timeout"), 60000u) << fields;
    }
    const auto slotOf = [](const MmtstRxPlSxOffsetLmhbGroupV9& group, uint32_t sx) {
        for (const auto& slot : group.slot) {
            if (slot.rfRoute == sx) {
                return &slot - group.slot;
            }
        }
        return std::ptrdiff_t{-1};
    };
    const MmtstRxPlSxOffsetLmhbGroupV9 shared = StoredGroup(1, 50);
    const std::ptrdiff_t own = slotOf(shared, 302);
    const std::ptrdiff_t lteSlot = slotOf(shared, 301);
    ASSERT_GE(own, 0) << "NR's own SX 302 kept";
    ASSERT_GE(lteSlot, 0) << "LTE's SX 301 merged in";
    EXPECT_EQ(shared.slot[own].pathLoss[0][0][1], 4000 + 1);
    EXPECT_EQ(shared.slot[lteSlot].pathLoss[1][1][2], 2000 + 100 + 40 + 2);
    const MmtstRxPlSxOffsetLmhbGroupV9 taken = StoredGroup(1, 70);
    EXPECT_EQ(taken.band, kBand);
    EXPECT_EQ(taken.slot[0].rfRoute, 305u);
    EXPECT_EQ(taken.slot[0].pathLoss[1][1][2], 3000 + 100 + 40 + 2);
    EXPECT_EQ(taken.slot[1].rfRoute, kSxOffsetFreeSlot);
}

// A route NR takes from the LTE calibration is dumped twice: its own sections, then NR's
// under the shared index, each with its line; a route flagged shared without a shared index
// fails 4005.
TEST_F(CrossRatShareTest, SharedRoutesAlsoDumpTheirNrSections) {
    Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(7);
    rxSources.sharedCids[{0, 5}] = 50;
    RxRoute(0, 5, kFrequencies);
    RxRoute(1, 6, kFrequencies);
    OffsetRoute(2, 5, 301);
    auto handler = MakeHandler(Routes());
    FillRx(&Rx(*handler, 0), 500);
    FillRx(&Rx(*handler, 1), 600);
    OffsetUnit(*handler, 2, 2000);
    Rx(*handler, 0).m_crossRatShared = true;
    Rx(*handler, 2).m_crossRatShared = true;
    const auto file = File("");
    mmrf_testing::g_lines.clear();
    ASSERT_TRUE(handler->DumpCalibrationData(file.get(), kNvramRxBase)) << status.GetStatusText();
    EXPECT_TRUE(file->SectionExists("LTE BAND3 CID5 RX loss"));
    EXPECT_TRUE(file->SectionExists("NR n3 CID50 RX loss"));
    EXPECT_FALSE(file->SectionExists("NR n3 CID60 RX loss"));
    EXPECT_EQ(mmrf_testing::LinesWith("LTE RX_Type1, done"), 2u);
    EXPECT_EQ(mmrf_testing::LinesWith("NR RX_Type1(Shared), done"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("NR RX_LMHB(Shared), done"), 1u);

    Rx(*handler, 1).m_crossRatShared = true;
    EXPECT_EQ(CodeOf([&] { handler->DumpCalibrationData(file.get(), kNvramRxBase); }), 4005);
}

// The cross-RAT rewrite walks the unit records of an exchange by their headers (version at 0,
// block count at 4, calibration index at 6; a V9 Tx block of 452 bytes, an Rx base block of
// 1,112): each Rx index becomes NR's, and a record the counts name past the buffer's end fails
// 3000 before anything outside it is read: a last header one byte short, and a second Tx unit
// whose block ends one byte past the end with an Rx unit counted after it.
class ExposedCrossRatRewrite final : public CCalDataHandlerV9 {
  public:
    using CCalDataHandlerV9::CCalDataHandlerV9;
    using CCalDataInterfaceV9::GenCrossRatNvramMultiCalData;
};

TEST_F(CrossRatShareTest, TheCrossRatRewriteStaysInsideItsBuffer) {
    Share({{5, 50}, {6, 60}});
    auto table = ShareTable(0);
    const auto header = [](size_t at, fhc_testing::RecordBytes* bytes, uint16_t calIndex) {
        bytes->U32(at, 100).U16(at + 4, 1).U16(at + 6, calIndex);
    };
    struct Case {
        const char* what;
        uint16_t tx;
        uint16_t rx;
        size_t bytes;
        std::vector<std::pair<size_t, uint16_t>> headers;    // offset, calibration index
        std::vector<std::pair<size_t, unsigned>> rewritten;  // offset of an index, the index after
    };
    const std::vector<Case> cases = {
        {"two Rx records, the second ending at the end",
         0,
         2,
         2 * (12 + 1112),
         {{0, 5}, {12 + 1112, 6}},
         {{6, 50}, {12 + 1112 + 6, 60}}},
        {"a Tx record, then an Rx record ending at the end",
         1,
         1,
         12 + 452 + 12 + 1112,
         {{0, 7}, {12 + 452, 6}},
         {{6, 7}, {12 + 452 + 6, 60}}},
        {"the second Rx header one byte short", 0, 2, 12 + 1112 + 11, {{0, 5}}, {}},
        {"the second Tx block one byte short, an Rx record counted after it",
         2,
         1,
         2 * (12 + 452) - 1,
         {{0, 7}, {12 + 452, 8}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto handler = std::make_unique<ExposedCrossRatRewrite>(Handle(), 0, 0);
        handler->SetErrorStatus(&status);
        handler->SetCalibrationUnit(table.get());
        fhc_testing::RecordBytes bytes(c.bytes);
        for (const auto& [at, calIndex] : c.headers) {
            header(at, &bytes, calIndex);
        }
        std::vector<uint8_t> buffer = bytes.Bytes();
        MultiTrxCalDataHeader request{};
        request.txUnitCount = c.tx;
        request.rxUnitCount = c.rx;
        if (c.rewritten.empty()) {
            EXPECT_EQ(CodeOf([&] { handler->GenCrossRatNvramMultiCalData(&request, &buffer); }),
                      3000);
            EXPECT_STREQ(status.GetDetail(),
                         "QUORCalibrationLibrary::CCalDataHandlerV9::GenCrossRatNvramMultiCalData");
            continue;
        }
        handler->GenCrossRatNvramMultiCalData(&request, &buffer);
        EXPECT_EQ(request.rat, 1u);
        ASSERT_EQ(buffer.size(), c.bytes);
        for (const auto& [at, calIndex] : c.rewritten) {
            EXPECT_EQ(fhc_testing::U16At(buffer, at), calIndex) << at;
        }
    }

    // A last record of no blocks is its header alone: one ending exactly at the buffer's end
    // lies inside it, and its index is rewritten like the others.
    auto handler = std::make_unique<ExposedCrossRatRewrite>(Handle(), 0, 0);
    handler->SetErrorStatus(&status);
    handler->SetCalibrationUnit(table.get());
    fhc_testing::RecordBytes bytes(12 + 1112 + 12);
    header(0, &bytes, 5);
    bytes.U32(12 + 1112, 100).U16(12 + 1112 + 4, 0).U16(12 + 1112 + 6, 6);
    std::vector<uint8_t> buffer = bytes.Bytes();
    MultiTrxCalDataHeader request{};
    request.rxUnitCount = 2;
    EXPECT_EQ(CodeOf([&] { handler->GenCrossRatNvramMultiCalData(&request, &buffer); }), 0);
    EXPECT_EQ(fhc_testing::U16At(buffer, 6), 50u);
    EXPECT_EQ(fhc_testing::U16At(buffer, 12 + 1112 + 6), 60u);
}

}  // namespace
}  // namespace caldata_testing
}  // namespace QUORCalibrationLibrary
