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
#include <vector>

#include "../../handle/handle_test_support.h"
#include "../../items/lte/lte_item_test_support.h"
#include "../../items/mmrf/mmrf_et_v9_test_sections.h"
#include "../../support/each_call_fails.h"
#include "foundation/portable/text_conversion.h"
#include "handle/library_handle.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/sibling_calls.h"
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
using et_v9_testing::CalSetting;
using et_v9_testing::SectionText;
using lte_testing::LteItemTest;

constexpr uint16_t kLte = 16;
constexpr size_t kAdjustedTxPowerQueryItem = 87;
constexpr double kFloorDbc = -45.0;
constexpr double kEutraSpecDbc = -40.0;
constexpr int kTxPort = 1;
constexpr int kRxPort = 2;
// The test cases transmit at 15 dBm: the database's LUT and the PA's are both LUT 1.
constexpr int kLut = 1;

// A route's GC physics: optimum g* (1/16 dB), ACLR dB per squared code away from it, and the
// current's change per dB of GC (A).
struct GcTruth {
    int gStar = 0;
    double dbPerCode2 = 0.0;
    double currentAPerDb = 0.0;
};

// Whether the PA passes the E-UTRA limit at code g: the worse (right) side is 0.5 dB above the
// left.
bool TruePass(const GcTruth& t, int g) {
    const double worst = kFloorDbc + 0.5 + t.dbPerCode2 * (g - t.gStar) * (g - t.gStar);
    return worst < kEutraSpecDbc;
}

// The code rule 0 must choose among `codes`: the passing one of lowest current; none: -1.
int TrueOptimum(const GcTruth& t, const std::vector<int>& codes) {
    int best = -1;
    for (const int g : codes) {
        if (!TruePass(t, g)) {
            continue;
        }
        if (best < 0 || (t.currentAPerDb > 0 ? g < best : g > best)) {
            best = g;
        }
    }
    return best;
}

std::string Limits() {
    std::string s = "Spur_Test_FL_Scale = 1,1\nSpur_Test_FR_Scale = 1,1\n";
    for (const char* cbw : {"1M4", "3M", "5M", "10M", "15M", "20M"}) {
        s += std::string("Spur_Test_CBW_") + cbw + "_FL_offset = 0,0\n";
        s += std::string("Spur_Test_CBW_") + cbw + "_FR_offset = 0,0\n";
    }
    const std::pair<const char*, const char*> limits[] = {
        {"Power Tolerance(dB)", "1"},  {"EUTRA Spec(dBc)", "-40"},    {"UTRA1 Spec(dBc)", "-40"},
        {"UTRA2 Spec(dBc)", "-40"},    {"SEM1 Margin Spec(dB)", "0"}, {"SEM2 Margin Spec(dB)", "0"},
        {"SEM3 Margin Spec(dB)", "0"}, {"SEM4 Margin Spec(dB)", "0"}, {"EVM Spec(%)", "5"},
        {"Current Spec(mA)", "5000"},  {"Spur Spec(dBm)", "0"},       {"De-sense Spec(dB)", "3"},
    };
    for (const auto& [key, value] : limits) {
        s += std::string(key) + " = ";
        for (int l = 0; l < 6; ++l) {
            s += std::string(l == 0 ? "" : ",") + value;
        }
        s += "\n";
    }
    return s;
}

std::string CidSet(const char* name, const char* band, int ulFreq, int dlFreq,
                   const std::string& search) {
    return std::string("[LTE ET Lab Tool GC Search Settings_") + name + "]\n" + search +
           "Start Cal Timeout = 40\n[LTE ET Lab Tool RF KPI Meas NSFT Common Settings_" + name +
           "]\nRetry_Count = 0\n" + Limits() + "[LTE ET Lab Tool RF KPI Meas NSFT Test Case_1_" +
           name + "]\nBAND Indicator = " + band +
           "\nDownlink Bandwidth(MHz) = 10\nUplink Bandwidth(MHz) = 10\n"
           "Uplink Frequency(100KHz) = " +
           std::to_string(ulFreq) + "\nDownlink Frequency(100KHz) = " + std::to_string(dlFreq) +
           "\nDownlink Power(dBm) = -70\nUplink Power(dBm) = 15\nRB Length = 12\nRB offset = 0\n"
           "MCS Mode = 16\nTx Power Test Bit Map = 1\nACLR Test Bit Map = 1\n"
           "EVM Test Bit Map = 1\nCurrent Test Bit Map = 1\n";
}

// The sweep of the CFG: LUT 1 from 0.5 dB by 0.5 dB, "GC_Trial_Number" 4.
const std::vector<int> kSweepCodes = {8, 16, 24, 32, 40};
const char kSweep[] =
    "GC_Trial_Number = 4\nGC_VpaLUT1_Comp_Route_Default_Initial = 0.5\n"
    "GC_VpaLUT1_Comp_Route_Default_Delta = 0.5\n";

// Band 1 CID 3 with set SetA, band 3 CID 5 with set SetB, both of the sweep; the factory
// tuning's settings (1 dB ACLR tolerance, 0.25 dB steps up to 3 dB, a second round 2 steps on).
std::string Cfg(const std::string& extraGeneral = "") {
    return std::string(
               "[Lab Tool Common Settings]\nRead_Initial_Tuning_Data_from_Device = 0\n"
               "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1,3\nBW0_ETK_ROUTE = 3,5\n"
               "Performance check switch = 1\n") +
           extraGeneral +
           "[LTE ET Lab Tool General Settings GC search]\ngc_decision_rule_parameter = 0\n"
           "CID3_1 = SetA\nCID5_1 = SetB\n" +
           CidSet("SetA", "BAND1", 19500, 21400, kSweep) +
           CidSet("SetB", "BAND3", 17350, 18300, kSweep) +
           "[ET Factory Tuning General Settings]\nACLR_Tolerance(dB) = 1\nGC_Step = 0.25\n"
           "GC_Limit = 0,3\nInitial_GC_Offset = 0\n2nd_Round_GC_Offset = 2\n";
}

const char kBand1[] = "LTE BAND1 CID3 BW0 ET Tuning Data";
const char kBand3[] = "LTE BAND3 CID5 BW0 ET Tuning Data";

// The stored GC of every sub-band and LUT (both blocks) at `startDb`.
std::map<std::string, std::string> StartAt(double startDb, int blocks) {
    std::map<std::string, std::string> over;
    for (int lut = 0; lut < 6; ++lut) {
        std::string values;
        for (int i = 0; i < 8 * blocks; ++i) {
            values += (i > 0 ? "," : "") + std::to_string(startDb);
        }
        over[et_v9_testing::Key("VpaLUT%d_GainComp_dB", lut)] = values;
    }
    return over;
}

class MmrfEtSmartCharV9r2GcRoundsTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        UsePhone();
        UseStart(1.0);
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
    void UseStart(double startDb) {
        UseIni(SectionText(kBand1, CalSetting(StartAt(startDb, 2), 2)) +
               SectionText(kBand3, CalSetting(StartAt(startDb, 1), 1)));
    }
    // The PA model's LTE routes as CIDs 3 (band 1) and 5 (band 3), with no delay or supply
    // effects and the GC physics of `truth` on CID 3 and `band3` on CID 5.
    void UsePhone() {
        etdpd::PhoneTruth pa = etdpd::Truth(Id());
        uint16_t cid = 3;
        for (etdpd::RouteTruth& route : pa.routes) {
            if (route.rat == etdpd::EtRat::kLte) {
                route.compRoute = cid;
                cid = 5;
            }
        }
        etdpd::SetTruth(Id(), pa);
        etdpd::EtV9Truth truth = etdpd::DefaultEtV9Truth(Id());
        truth.wantsPattern = false;
        truth.routes = {{etdpd::EtRat::kLte, 1, 3, {{2, 20000, true}}, {0.25, -0.5}},
                        {etdpd::EtRat::kLte, 3, 5, {{1, 20000, true}}, {0.75}}};
        truth.access = {{11, 0x0801}, {12, 0x0801}, {17, 0x7001}, {18, 0x7001}};
        etdpd::UseEtV9Phone(Id(), truth);
        // The TX verify rows: the phone names each CID's path by the CID's own number.
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][1].clear();
        for (const auto& [verify, band, cid, start, end] :
             {std::array<uint32_t, 5>{3, 1, 3, 1920000, 1980000}, {5, 3, 5, 1710000, 1785000}}) {
            MMTST_VERIFY_IDX_INFO_V9_T row{};
            row.verifyIndex = static_cast<uint16_t>(verify);
            row.band = static_cast<uint16_t>(band);
            row.cid = static_cast<uint16_t>(cid);
            row.startFrequency = start;
            row.endFrequency = end;
            row.defaultPath = 1;
            quorsim::dynamic::Append(&profile.lists[0][1], row);
        }
        quorsim::dynamic::SetProfile(Id(), profile);
        const quorsim::capability::CapabilityProfile words = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, words.lte.data(), sizeof Phone().lte.capability);
        std::memcpy(&Phone().mmrf, words.mmrf.data(), sizeof Phone().mmrf);
        Phone().mmrf.items[kAdjustedTxPowerQueryItem] = mmrf_testing::Capable(1);
        Phone().mmrf.items[kMmrfItemEtdpdScInitDeinit] = 1;
        Handle()->GetTargetHelpers().Clear();
        for (const uint16_t band : {1, 3}) {
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_TX, kTxPort);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_RX, kRxPort);
        }
        SetGc(3, band1_);
        SetGc(5, band3_);
    }
    void SetGc(uint16_t cid, const GcTruth& gc) {
        etdpd::PhoneTruth truth = etdpd::Truth(Id());
        for (etdpd::RouteTruth& route : truth.routes) {
            if (route.rat != etdpd::EtRat::kLte || route.compRoute != cid) {
                continue;
            }
            route.delayBase = route.delayPerLut = route.delayPerSubBand = route.delayPerCase = 0;
            route.gcBase = gc.gStar;
            route.gcPerLut = route.gcPerSubBand = 0;
            route.dbPerGc2 = gc.dbPerCode2;
            route.currentAPerGcDb = gc.currentAPerDb;
            route.aclrFloorDbc = kFloorDbc;
            route.vreqBase = route.vreqPerLut = route.vreqPerDb = 0.0;
            route.evmPerGcAbove = 0.0;
            route.dbPerVBelowKnee = 0.0;
            route.aclrDbPerBiasStep = 0.0;
            route.currentMaPerBiasStep = 0.0;
            route.upperAllocationDb = 0.0;
            for (double& p : route.etmPenaltyDb) {
                p = 0.0;
            }
            for (etdpd::BiasCandidate& b : route.bias) {
                b.aclrPenaltyDb = 0.0;
                b.reliefV = 0.0;
            }
        }
        etdpd::SetTruth(Id(), truth);
    }
    void LossyLink(double trueDb, double compensatedDb) {
        for (const uint16_t band : {1, 3}) {
            for (int direction : {0, 1}) {
                quorsim::rf::SetTrueLoss(Id(), direction == 0 ? kTxPort : kRxPort, direction,
                                         {{17000, trueDb}, {23000, trueDb}});
                quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band, direction,
                                            quorsim::ports::kEveryCarkit,
                                            {{17000, compensatedDb}, {23000, compensatedDb}});
            }
        }
    }
    int32_t Code(const std::function<void()>& step) {
        try {
            step();
        } catch (const CQuorErrorStatus& status) {
            detail_ = status.GetDetail();
            return status.GetCode();
        }
        return 0;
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
    Configure(Factory());
    bool result = false;
    ASSERT_EQ(Tune(0, &result), 0) << detail_;
    EXPECT_TRUE(result);
    const std::vector<int> tried = {16, 24, 28, 32};
    EXPECT_EQ(RecordCodes(), tried);
    for (const int g : {16, 24, 28}) {
        ASSERT_TRUE(TruePass(band1_, g)) << g;
    }
    ASSERT_FALSE(TruePass(band1_, 32));
    EXPECT_EQ(StoredGc(0, 0, SubBand(), kLut), TrueOptimum(band1_, tried));
    EXPECT_EQ(TrueOptimum(band1_, tried), 28);

    // g* 23: at the start (7 codes away) the margin is 0.58 dB, a marginal pass: one round.
    band1_ = {23, 0.08, -0.02};
    UsePhone();
    Configure(Factory());
    ASSERT_EQ(Tune(0, &result), 0) << detail_;
    EXPECT_TRUE(result);
    EXPECT_EQ(Starts(), 1u);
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
    const int8_t before = StoredGc(0, 0, 2, kLut);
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
    EXPECT_EQ(StoredGc(0, 0, 2, kLut), before);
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
    const int s = SubBand();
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
