// The V9r2 ET smart characterisation's GC search on the bench: the rounds of one CID set in
// the sweep and the factory form, the decision and the phone's full GC answer, and the GC stage
// of the staged run with its band results. The PA of each route passes the E-UTRA ACLR while
// its GC code g lies near its optimum g* (the ACLR worsens by k (g - g*)^2) and draws a current
// that moves with the GC; every expected figure comes from that truth and the CFG text.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../handle/handle_test_support.h"
#include "../../items/lte/lte_item_test_support.h"
#include "../../support/each_call_fails.h"
#include "et_smart_v9r2_gc_bench.h"
#include "handle/library_handle.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "lab/smart/smart_char_test_support.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/sibling_calls.h"
#include "portable/text_conversion.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/dynamic.h"
#include "quorsim/et_v9.h"
#include "quorsim/etdpd.h"
#include "target/mmrf_etdpd_capability_items.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using namespace et_smart_v9r2_testing;
using lte_testing::LteItemTest;

constexpr uint16_t kLte = 16;
constexpr size_t kAdjustedTxPowerQueryItem = 87;

class MmrfEtSmartCharV9r2GcRoundsTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        UsePhone();
        // Stored codes of 0.75 dB: no optimum of the sweep's grid.
        UseStart(0.75);
        ASSERT_EQ(InitialiseSupply(), 0);
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    }
    // The instrument and the power supply that measures the current.
    int InitialiseSupply() {
        platform::VANTIX_OccupyHandler(Id());
        S_INSTRUMENT_START_RECORD record{};
        record.dutIndex = static_cast<uint32_t>(Id());
        record.cfgPath = L"/bench/dut.cfg";
        record.lteDeviceType = -1;
        record.nrDeviceType = -1;
        record.nrFr2DeviceType = -1;
        record.c2kDeviceType = -1;
        platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record);
        S_PSU_START_RECORD psu{L"/bench/lab.cfg", 1, nullptr, nullptr, nullptr};
        return platform::VANTIX_PSU_Common_Initialize_r(Id(), &psu, sizeof psu);
    }
    void UseStart(double startDb) { UseIni(GcIni(startDb)); }
    // The bench's phone with both routes' GC physics, as the handle reads it.
    void UsePhone() {
        UseGcBenchPhone(Id(), band1_, band3_);
        const quorsim::capability::CapabilityProfile words = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, words.lte.data(), sizeof Phone().lte.capability);
        std::memcpy(&Phone().mmrf, words.mmrf.data(), sizeof Phone().mmrf);
        Phone().mmrf.items[kAdjustedTxPowerQueryItem] = mmrf_testing::Capable(1);
        Phone().mmrf.items[kMmrfItemEtdpdScInitDeinit] = 1;
        Handle()->GetTargetHelpers().Clear();
    }
    void LossyLink(double trueDb, double compensatedDb) {
        smart_char_testing::UseLossyLink(Id(), {1, 3}, kTxPort, kRxPort, trueDb, compensatedDb);
    }
    int32_t Code(const std::function<void()>& step) {
        return smart_char_testing::ErrorCode(step, &detail_);
    }
    // The item configured from `cfg` at the GC stage's data commands.
    void Configure(const EtSmartV9r2Items& items, const std::string& cfg = Cfg()) {
        UseCfg(cfg);
        item_ = std::make_unique<CMmrfEtSmartCharV9r2>(Handle(), id_, kLte);
        item_->SetTuningItems(items);
        item_->SetPowerSupply(true);
        ASSERT_EQ(Code([&] {
                      item_->ParseCalibrationConfig();
                      item_->PopulateInitialValues();
                      item_->SetPatternData(etdpd::DpdV9Truth{}.patternVersion);
                  }),
                  0)
            << detail_;
        item_->SetStageDataInfo(item_->CurrentSetDataInfo(), {0x40 + 12, 0x0801});
    }
    // The GC search of band `band`'s CID sets.
    int32_t Tune(size_t band, bool* result) {
        from_ = etdpd::EtV9Exchanges(Id()).size();
        return Code([&] { *result = item_->RunEtTuning(1, band); });
    }
    // The tuning starts since the last search began.
    size_t Starts() {
        const std::vector<etdpd::EtV9Exchange> all = etdpd::EtV9Exchanges(Id());
        return static_cast<size_t>(
            std::count_if(all.begin() + static_cast<std::ptrdiff_t>(std::min(from_, all.size())),
                          all.end(), [](const etdpd::EtV9Exchange& e) { return e.kind == 'C'; }));
    }
    int SubBandOfBand1() { return NearestSubBand(Id(), 3, kBand1UlKhz); }
    // The sub-band the database gives the band's test case: the group of its only blank.
    int SubBand() const { return item_->GroupInfo().at(0).gcSubbandIdx; }
    int8_t StoredGc(size_t band, size_t block, int subBand, int lut) const {
        return static_cast<int8_t>(
            item_->TestBands().at(band).routes.at(0).bandwidths.at(0).etData[11].at(block).at(
                1000 + lut + 6 * subBand));
    }
    // The GC codes the round records hold, in order.
    std::vector<int> RecordCodes() const {
        std::vector<int> codes;
        for (const et_smart_v9r2::KpiResult& r : item_->KpiResults()) {
            codes.push_back(r.gcCode);
        }
        return codes;
    }

    GcTruth band1_{24, 0.045, 0.02};
    GcTruth band3_{24, 0.045, 0.02};
    std::unique_ptr<CMmrfEtSmartCharV9r2> item_;
    std::string detail_;
    size_t from_ = 0;
};

EtSmartV9r2Items Sweep() {
    EtSmartV9r2Items items;
    items.gcSearch = true;
    return items;
}

EtSmartV9r2Items Factory() {
    EtSmartV9r2Items items;
    items.factoryGcSearch = true;
    return items;
}

// The round's end: with a cell still searching the search goes on and says nothing of an end;
// once no cell searches, the state table and then the "finished!" line close it.
TEST_F(MmrfEtSmartCharV9r2GcRoundsTest, TheSearchEndsWithItsFinishedLine) {
    UsePhone();
    Configure(Sweep());
    const std::string finished =
        "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::IsSearchFinished() finished!";
    et_smart_v9r2::GcSearchTable& table = item_->GcSearchInfo();
    table = et_smart_v9r2::GcSearchTable{};
    table[3][1].state = 1;
    table[3][1].gcInit = table[3][1].gcNow = table[3][1].gcNext = 0.5;
    table[3][1].gcDelta = 0.5;
    table[3][1].gcMax = 2.5;
    table[3][1].candidates.resize(1);
    table[3][1].candidates[0].result = 2;
    mmrf_testing::g_lines.clear();
    EXPECT_FALSE(item_->IsSearchFinished());
    EXPECT_EQ(mmrf_testing::LinesWith("finished!"), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("[gcNext]"), 6u);
    table[3][1].state = 0;
    mmrf_testing::g_lines.clear();
    EXPECT_TRUE(item_->IsSearchFinished());
    ASSERT_FALSE(mmrf_testing::g_lines.empty());
    EXPECT_NE(mmrf_testing::g_lines.back().find(finished), std::string::npos)
        << mmrf_testing::g_lines.back();
    EXPECT_EQ(mmrf_testing::LinesWith(finished), 1u);
}

// The sweep runs one round per value of the CFG's grid (0.5 to 2.5 dB), the phone's PA at each
// round's codes; the decision takes the passing value of least current, whichever way the
// current moves with the GC, and the phone's full answer puts it into the GC table of block 0
// at the database's sub-band and LUT 1.
TEST_F(MmrfEtSmartCharV9r2GcRoundsTest, SweepTestsTheGridAndTheLeastCurrentPassWins) {
    for (const double currentAPerDb : {0.02, -0.02}) {
        SCOPED_TRACE(currentAPerDb);
        band1_.currentAPerDb = currentAPerDb;
        UsePhone();
        Configure(Sweep());
        bool result = false;
        ASSERT_EQ(Tune(0, &result), 0) << detail_;
        EXPECT_TRUE(result);
        // Five rounds, far from the cap of 101; the codes sent are round(g x 16).
        EXPECT_EQ(Starts(), kSweepCodes.size());
        EXPECT_EQ(RecordCodes(), kSweepCodes);
        const int optimum = TrueOptimum(band1_, kSweepCodes);
        ASSERT_GE(optimum, 0);
        for (size_t i = 0; i < kSweepCodes.size(); ++i) {
            EXPECT_EQ(item_->KpiResults()[i].pass, TruePass(band1_, kSweepCodes[i]) ? 1 : 0) << i;
        }
        EXPECT_EQ(StoredGc(0, 0, SubBand(), kLut), optimum);
        // The PA runs at the optimum afterwards.
        EXPECT_EQ(etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 3, SubBand(), kLut), optimum);
    }
}

// The factory form starts from the phone's stored 1.0 dB, jumps two steps after its first
// pass, climbs while it passes and, after the first failure (2.0 dB), steps back to the last
// pass: 1.0, 1.5, 1.75, 2.0. With the current falling with the GC the optimum is 1.75 dB. A
// pass whose margin lies within the 1 dB tolerance ends the cell at once.
TEST_F(MmrfEtSmartCharV9r2GcRoundsTest, FactoryFormClimbsFromTheStoredValueAndStepsBack) {
    band1_ = {22, 0.08, -0.02};
    UsePhone();
    UseStart(1.0);
    Configure(Factory());
    bool result = false;
    mmrf_testing::g_lines.clear();
    ASSERT_EQ(Tune(0, &result), 0) << detail_;
    EXPECT_TRUE(result);
    const std::vector<int> tried = {16, 24, 28, 32};
    EXPECT_EQ(RecordCodes(), tried);
    // Each round's verdict, its cell and the GC tried.
    const auto verdict = [&](const char* mark, const char* gc) {
        return std::string(mark) + " lutIdx = " + std::to_string(kLut) +
               ", subbandIdx = " + std::to_string(SubBand()) + ", gc = " + gc;
    };
    EXPECT_EQ(mmrf_testing::LinesWith(verdict("[Pass]", "1.000000")), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith(verdict("[Pass]", "1.750000")), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith(verdict("[Fail]", "2.000000")), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("[Marginal pass]"), 0u);
    for (const int g : {16, 24, 28}) {
        ASSERT_TRUE(TruePass(band1_, g)) << g;
    }
    ASSERT_FALSE(TruePass(band1_, 32));
    EXPECT_EQ(StoredGc(0, 0, SubBand(), kLut), TrueOptimum(band1_, tried));
    EXPECT_EQ(TrueOptimum(band1_, tried), 28);

    // g* 23: at the start (7 codes away) the margin is 0.58 dB, a marginal pass: one round.
    band1_ = {23, 0.08, -0.02};
    UsePhone();
    UseStart(1.0);
    Configure(Factory());
    mmrf_testing::g_lines.clear();
    ASSERT_EQ(Tune(0, &result), 0) << detail_;
    EXPECT_TRUE(result);
    EXPECT_EQ(Starts(), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith(verdict("[Marginal pass]", "1.000000")), 1u);
    ASSERT_EQ(item_->KpiResults().size(), 1u);
    EXPECT_EQ(item_->KpiResults()[0].marginal, 1);
    EXPECT_EQ(StoredGc(0, 0, SubBand(), kLut), 16);
}

// Noise on the readings and a lossy cable the instrument compensates leave the search's
// verdicts and its optimum those of the truth. A compensation 1.5 dB short reads every power
// low past its 1 dB tolerance: no round passes, no group has an optimum, the search fails
// without asking the phone for its full GC table and the stored table stays.
TEST_F(MmrfEtSmartCharV9r2GcRoundsTest, NoiseALossyCableAndAShortCompensation) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.aclrNoiseDb = 0.3;
    knobs.currentNoiseMa = 1.0;
    etdpd::SetKnobs(Id(), knobs);
    LossyLink(6.0, 6.0);
    Configure(Sweep());
    bool result = false;
    ASSERT_EQ(Tune(0, &result), 0) << detail_;
    EXPECT_TRUE(result);
    for (size_t i = 0; i < kSweepCodes.size(); ++i) {
        EXPECT_EQ(item_->KpiResults().at(i).pass, TruePass(band1_, kSweepCodes[i]) ? 1 : 0) << i;
    }
    EXPECT_EQ(StoredGc(0, 0, SubBand(), kLut), TrueOptimum(band1_, kSweepCodes));

    knobs.aclrNoiseDb = 0.0;
    knobs.currentNoiseMa = 0.0;
    etdpd::SetKnobs(Id(), knobs);
    LossyLink(6.0, 4.5);
    Configure(Sweep());
    const int8_t before = StoredGc(0, 0, SubBandOfBand1(), kLut);
    quorsim::journal::Clear();
    ASSERT_EQ(Tune(0, &result), 0) << detail_;
    EXPECT_FALSE(result);
    EXPECT_EQ(Starts(), kSweepCodes.size());
    for (const et_smart_v9r2::KpiResult& r : item_->KpiResults()) {
        EXPECT_EQ(r.powerPass, 0);
        EXPECT_EQ(r.pass, 0);
    }
    EXPECT_FALSE(testing_support::CallsInclude(testing_support::JournalCalls(Id()),
                                               "QUOR_MMRf_GetEtFullGcOptResult_V8_r"));
    EXPECT_EQ(StoredGc(0, 0, SubBandOfBand1(), kLut), before);
}

// Each phone and instrument call of a search failed on its own ends it with a failure.
TEST_F(MmrfEtSmartCharV9r2GcRoundsTest, EachFailedCallEndsTheSearch) {
    Configure(Sweep());
    quorsim::journal::Clear();
    bool result = false;
    ASSERT_EQ(Tune(0, &result), 0) << detail_;
    const auto calls = testing_support::JournalCalls(Id());
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_EnQuerySmartCharDb_V9_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "VANTIX_PSU_MeasureCurrent_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        UsePhone();
        InitialiseSupply();
        Configure(Sweep());
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(Tune(0, &result), 0) << call.function;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// A band's CID sets all run: CID 3's first set sweeps far above the PA's optimum (5.0 and
// 5.5 dB) and finds nothing, the band's tuning fails, and its second set still finds and stores
// the truth's optimum. A user stop during the candidates ends the search with 6002.
TEST_F(MmrfEtSmartCharV9r2GcRoundsTest, EverySetRunsAfterAFailureAndAStopEndsTheSearch) {
    std::string cfg = Cfg();
    const std::string sets = "CID3_1 = SetA\n";
    cfg.replace(cfg.find(sets), sets.size(), "CID3_1 = SetC\nCID3_2 = SetA\n");
    cfg += CidSet("SetC", "BAND1", 19500, 21400,
                  "GC_Trial_Number = 1\nGC_VpaLUT1_Comp_Route_Default_Initial = 5.0\n"
                  "GC_VpaLUT1_Comp_Route_Default_Delta = 0.5\n");
    ASSERT_FALSE(TruePass(band1_, 80));
    ASSERT_FALSE(TruePass(band1_, 88));
    // The current falls with the GC: the optimum (2.0 dB) is not the stored start (0.75 dB).
    band1_.currentAPerDb = -0.02;
    UsePhone();
    Configure(Sweep(), cfg);
    bool result = true;
    ASSERT_EQ(Tune(0, &result), 0) << detail_;
    EXPECT_FALSE(result);
    EXPECT_EQ(Starts(), 2 + kSweepCodes.size());
    EXPECT_EQ(StoredGc(0, 0, SubBand(), kLut), TrueOptimum(band1_, kSweepCodes));

    Configure(Sweep());
    int32_t stop = QUORCalibrationLibrary_HANDLE::kStopValues[0];
    handle_->SetStopFlag(&stop);
    EXPECT_EQ(Tune(0, &result), 6002);
    handle_->SetStopFlag(nullptr);
    EXPECT_TRUE(item_->KpiResults().empty());
}

// A test case of a band without ET segments (band 3, when the CFG lists band 1 alone) has no
// maximum power and no group: the search never measures it, and band 1's case finds its optimum.
TEST_F(MmrfEtSmartCharV9r2GcRoundsTest, ACaseInNoEtSegmentIsNeverMeasured) {
    std::string cfg = Cfg();
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"LTE_BAND = 1,3\n", "LTE_BAND = 1\n"},
          {"CID5_1 = SetB\n", ""},
          {"[LTE ET Lab Tool RF KPI Meas NSFT Test Case_1_SetB]",
           "[LTE ET Lab Tool RF KPI Meas NSFT Test Case_2_SetA]"}}) {
        cfg.replace(cfg.find(from), from.size(), to);
    }
    band1_.currentAPerDb = -0.02;
    UsePhone();
    Configure(Sweep(), cfg);
    const auto& cases = item_->TestBands().at(0).routes.at(0).cidSets.at(0).testCases;
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_TRUE(cases[0].attached);
    EXPECT_FALSE(cases[1].attached);
    bool result = false;
    ASSERT_EQ(Tune(0, &result), 0) << detail_;
    EXPECT_TRUE(result);
    ASSERT_EQ(item_->KpiResults().size(), kSweepCodes.size());
    for (const et_smart_v9r2::KpiResult& r : item_->KpiResults()) {
        EXPECT_EQ(r.caseIdx, 0);
    }
    EXPECT_EQ(StoredGc(0, 0, SubBand(), kLut), TrueOptimum(band1_, kSweepCodes));
}

// The staged run's GC stage over both bands: band 1 finds its optimum (its stage file reads
// PASS, the GC table and the INI tuning section hold it) and runs its final delay search; band 3,
// whose PA passes nowhere on the grid, reads FAIL and skips it.
class MmrfEtSmartCharV9r2GcStageTest : public MmrfEtSmartCharV9r2GcRoundsTest {
  protected:
    void SetUp() override {
        band3_ = {100, 0.045, 0.02};
        MmrfEtSmartCharV9r2GcRoundsTest::SetUp();
        cal_ = Utf8ToWide(folder_.Path() + "/unit1.cal");
        results_ = Utf8ToWide(folder_.Path());
        S_START_CONFIG start{};
        start.calResultPath = cal_.c_str();
        start.resultFolder = results_.c_str();
        handle_->StartConfig().Assign(start);
    }
    int32_t Start() {
        EtSmartV9r2Items items = Sweep();
        items.finalGroupDelaySearch = true;
        Configure(items, Cfg("[LTE ET Lab Tool General Settings Final Delay]\n"));
        mmrf_testing::g_lines.clear();
        from_ = etdpd::EtV9Exchanges(Id()).size();
        return Code([&] { item_->StartCalibration(); });
    }
    std::string StageFile(int band) const {
        return testing_support::ReadFile(folder_.Path() + "/unit1_LTE_band_" +
                                         std::to_string(band) + "_gc_search.csv");
    }
    std::vector<uint32_t> CalTypes() {
        std::vector<uint32_t> types;
        const std::vector<etdpd::EtV9Exchange> all = etdpd::EtV9Exchanges(Id());
        for (size_t i = std::min(from_, all.size()); i < all.size(); ++i) {
            if (all[i].kind == 'C') {
                types.push_back(all[i].type);
            }
        }
        return types;
    }
    static std::string ErrorLines() {
        std::string text;
        const auto& lines = mmrf_testing::g_lines;
        for (size_t i = lines.size() > 60 ? lines.size() - 60 : 0; i < lines.size(); ++i) {
            text += "\n" + lines[i];
        }
        return text;
    }
    std::wstring cal_;
    std::wstring results_;
};

// Without a GC stage no band has a GC result: every band runs its final delay search.
TEST_F(MmrfEtSmartCharV9r2GcStageTest, WithoutAGcStageEveryBandRunsItsFinalDelay) {
    EtSmartV9r2Items items;
    items.finalGroupDelaySearch = true;
    Configure(items, Cfg("[LTE ET Lab Tool General Settings Final Delay]\n"));
    mmrf_testing::g_lines.clear();
    from_ = etdpd::EtV9Exchanges(Id()).size();
    ASSERT_EQ(Code([&] { item_->StartCalibration(); }), 0) << detail_ << ErrorLines();
    EXPECT_EQ(mmrf_testing::LinesWith("Skip BAND"), 0u);
    EXPECT_EQ(CalTypes(), (std::vector<uint32_t>{5, 5}));
}

TEST_F(MmrfEtSmartCharV9r2GcStageTest, PassingBandIsStoredAndFailingBandSkipsItsFinalDelay) {
    ASSERT_EQ(Start(), 0) << detail_ << ErrorLines();
    EXPECT_EQ(item_->TestBands()[0].gcSearchResult, 1);
    EXPECT_EQ(item_->TestBands()[1].gcSearchResult, 0);
    EXPECT_NE(StageFile(1).find("GC optimal result, PASS"), std::string::npos);
    EXPECT_NE(StageFile(3).find("GC optimal result, FAIL"), std::string::npos);
    EXPECT_EQ(mmrf_testing::LinesWith("Skip BAND3 final group delay search"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("Skip BAND1"), 0u);
    // Five GC rounds per band, then band 1's final delay search alone.
    std::vector<uint32_t> want(2 * kSweepCodes.size(), 4);
    want.push_back(5);
    EXPECT_EQ(CalTypes(), want);
    // The GC table and the INI tuning section of band 1 hold the truth's optimum on both
    // blocks' sub-band of the group (block 0); the mode is off again.
    const int optimum = TrueOptimum(band1_, kSweepCodes);
    ASSERT_NE(optimum, 12);
    // The last query was band 3's: band 1's group lies where the database puts its blank.
    const int s = NearestSubBand(Id(), 3, kBand1UlKhz);
    EXPECT_EQ(StoredGc(0, 0, s, kLut), optimum);
    const std::string values = handle_->GetIni()->ReadString(kBand1, "VpaLUT1_GainComp_dB", "");
    std::vector<double> numbers;
    for (size_t at = 0; at <= values.size();) {
        const size_t comma = std::min(values.find(',', at), values.size());
        numbers.push_back(std::stod(values.substr(at, comma - at)));
        at = comma + 1;
    }
    ASSERT_EQ(numbers.size(), 16u) << values;
    EXPECT_DOUBLE_EQ(numbers[static_cast<size_t>(s)], optimum / 16.0) << values;
    EXPECT_FALSE(etdpd::EtScModeOn(Id(), 0));
}

// The phone refusing its full GC table (set_status 0) ends the run with 4001: the band's stage
// file is finished, the search files closed and the mode switched off.
TEST_F(MmrfEtSmartCharV9r2GcStageTest, ARefusedFullGcTableEndsTheRunCleanly) {
    etdpd::EtV9Knobs knobs = etdpd::EtV9TruthOf(Id()).knobs;
    knobs.fullGcRefused = true;
    etdpd::SetEtV9Knobs(Id(), knobs);
    EXPECT_EQ(Start(), 4001);
    EXPECT_FALSE(StageFile(1).empty());
    EXPECT_FALSE(item_->SearchReportOpen(kSmartCharTestRecordReport));
    EXPECT_FALSE(etdpd::EtScModeOn(Id(), 0));
    EXPECT_EQ(CalTypes(), std::vector<uint32_t>(kSweepCodes.size(), 4));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
