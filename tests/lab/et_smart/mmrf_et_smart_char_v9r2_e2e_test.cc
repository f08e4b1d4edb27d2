// The V9r2 ET smart characterisation's GC search end to end on the bench, one CID set of CID 3
// (band 1) with three enabled power steps: the database query gives them their blanks, groups
// and the phone's adjusted powers; the RF KPI test judges each step against the PA's truth at
// the GC the PA runs; the search's rounds, driven in the order of the CID set's search (round
// start, the cell's GC on the PA, each open candidate's steps tested, the cells moved), end on
// the last GC the truth passes. And the staged run with both temperature switches on.
// Expected values come from the CFG and INI text and the bench's truth only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "lab/et_smart/et_smart_v9r2_gc_search.h"
#include "mmrf_et_smart_char_v9r2_bench_fixture.h"
#include "portable/operator_message.h"
#include "quorsim/nsft_power.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace et_smart_v9r2_bench;

// The set's three power steps at 15, 15 and 12 dBm over 12 of the 10 MHz channel's RBs in
// 16QAM: the first two are one blank. 1,950,000 kHz lies in CID 3's sub-band 2.
constexpr double kStepDbm[3] = {15.0, 15.0, 12.0};
constexpr uint32_t kUlKhz = 1950000;
// The phone's truth: 0.5 dB wanted-power offset on band 1, a 23 dBm class 3 maximum (Pcmax
// offset 0); 16QAM over no more than 12 of 50 RBs is 1 dB of MPR (3GPP).
constexpr double kWtpoDb = 0.5;
constexpr double kMprDb = 1.0;
// The PA's GC optimum in both LUTs: 18/16 dB, its ACLR 1/32 dB worse per squared code away,
// so that the worst E-UTRA side (0.5 dB above the floor of -45 dBc) meets the -40 dBc spec
// up to 12 codes away: every GC from 0.5 dB (8) to 1.75 dB (28) passes, 2.0 dB (32) fails.
constexpr int kSearchGStar = 18;
constexpr double kSearchDbPerCode2 = 1.0 / 32.0;
// The phone's stored LUT 1 GC of every sub-band: 1.0 dB, code 16.
constexpr double kStoredGcDb = 1.0;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The RF KPI CFG of CID 3's set with the three steps, SEM measured, and the sweep's settings of
// LUT 1 ("GC_Trial_Number" 4 from 0.5 dB by 0.5 dB).
std::string SearchCfg() {
    std::string cfg = KpiCfg(0, false);
    cfg = Replaced(cfg, "Uplink Power(dBm) = 20", "Uplink Power(dBm) = 15,15,12");
    cfg = Replaced(cfg, "RB Length = 12\nRB offset = 0", "RB Length = 12,12,12\nRB offset = 0,0,0");
    cfg = Replaced(cfg, "Spur Test Bit Map = 1\n", "Spur Test Bit Map = 1\nSEM Test Bit Map = 1\n");
    // Each step's switches.
    for (size_t at = cfg.find(" Test Bit Map = 1\n"); at != std::string::npos;
         at = cfg.find(" Test Bit Map = 1\n", at + 1)) {
        cfg.replace(at, 18, " Test Bit Map = 1,1,1\n");
    }
    cfg = Replaced(cfg, "GC_Trial_Number = 1\n",
                   "GC_Trial_Number = 4\nGC_VpaLUT1_Comp_Route_Default_Initial = 0.5\n"
                   "GC_VpaLUT1_Comp_Route_Default_Delta = 0.5\n");
    return cfg;
}

// The worst E-UTRA ACLR of the truth at GC code g.
double TrueWorstEutraAt(int g) {
    return kFloorDbc + 0.5 + kSearchDbPerCode2 * (g - kSearchGStar) * (g - kSearchGStar);
}

class MmrfEtSmartCharV9r2SearchBenchTest : public MmrfEtSmartCharV9r2KpiTest {
  protected:
    void SetUp() override {
        MmrfEtSmartCharV9r2KpiTest::SetUp();
        etdpd::PhoneTruth truth = etdpd::Truth(Id());
        for (etdpd::RouteTruth& route : truth.routes) {
            if (route.rat == etdpd::EtRat::kLte && route.compRoute == 3) {
                route.gcBase = kSearchGStar;
                route.dbPerGc2 = kSearchDbPerCode2;
                route_ = route;
            }
        }
        etdpd::SetTruth(Id(), truth);
        quorsim::nsft::TxPowerTruth power = quorsim::nsft::TxPowerTruthOf(Id());
        power.wantedPowerOffsetDb[{quorsim::SimRat::kLte, 1}] = kWtpoDb;
        quorsim::nsft::SetTxPowerTruth(Id(), power);
        UseStoredGc(kStoredGcDb);
    }
    // The stored LUT 1 GC of both blocks' eight sub-bands (dB).
    void UseStoredGc(double gcDb) {
        std::string gc;
        for (int i = 0; i < 16; ++i) {
            gc += (i == 0 ? "" : ",") + std::to_string(gcDb);
        }
        UseIni(et_v9_testing::SectionText(
                   kBand1, et_v9_testing::CalSetting({{"VpaLUT1_GainComp_dB", gc}}, 2)) +
               et_v9_testing::SectionText(kBand3, et_v9_testing::CalSetting({}, 1)));
    }
    // The item configured from `cfg` with its stored data, at the GC stage on CID 3's set, the
    // database queried and the instrument preset.
    void Query(const std::string& cfg, bool factory = false) {
        UseCfg(cfg);
        EtSmartV9r2Items items;
        items.gcSearch = !factory;
        items.factoryGcSearch = factory;
        ASSERT_EQ(Code([&] {
                      Item(items).ParseCalibrationConfig();
                      item_->PopulateInitialValues();
                  }),
                  0)
            << detail_;
        Phone().mmrf.items[kAdjustedTxPowerQueryItem] = mmrf_testing::Capable(1);
        // Three PRF indices: LUT 1 lies below the highest LUT of the bandwidth.
        std::vector<et_smart_v9r2::EtTestBand> bands = item_->TestBands();
        for (et_smart_v9r2::EtTestBw& bw : bands.at(0).routes.at(0).bandwidths) {
            bw.prfNumber = 3;
        }
        item_->SetTestBands(bands);
        ASSERT_EQ(Code([&] {
                      item_->SetStage(1);
                      // The GC stage's records: the phone's entries 11 and 12.
                      item_->SetStageDataInfo(item_->CurrentSetDataInfo(), {0x40 + 12, 0x0801});
                      item_->SetCurrentRoute(0, 0);
                      item_->SetCurrentSet(0);
                      item_->QuerySmartCharDb(0);
                      item_->LTEPresettingInstrument(3, 1, 0);
                  }),
                  0)
            << detail_ << LastLines();
    }
    const et_smart_v9r2::EtTestCase& Case0() const {
        return item_->TestBands()[0].routes[0].cidSets[0].testCases[0];
    }
    // Power step k's RF KPI test with the PA at GC code `gc` in the step's cell.
    bool TestStep(size_t k, int gc) {
        const uint16_t blank = Case0().blankIdx.at(k);
        const auto& p = item_->BlankPowerList().at(blank);
        const et_smart_v9r2::KpiBlank& b = item_->Blanks().at(blank);
        EXPECT_TRUE(etdpd::HoldGc(Id(), etdpd::EtRat::kLte, 3, b.subbandIdx, b.lutIdx, gc));
        item_->SetCurrentTest(0, static_cast<uint16_t>(k));
        item_->FillPowerStep(p.mprDb, p.wtpoDb, p.checkPowerDbm, p.puschTxPowerDbm);
        bool pass = false;
        EXPECT_EQ(Code([&] {
                      pass = item_->RfKpiTest(blank, true, false, static_cast<float>(kStepDbm[k]));
                  }),
                  0)
            << detail_ << LastLines();
        return pass;
    }
    // The truth's sub-band of the CFG's uplink frequency: the nearest sub-band centre.
    int TrueSubBand() const {
        int best = 0;
        for (int s = 1; s < etdpd::kSubBands; ++s) {
            if (std::llabs(static_cast<long long>(route_.subBandKhz[s]) - kUlKhz) <
                std::llabs(static_cast<long long>(route_.subBandKhz[best]) - kUlKhz)) {
                best = s;
            }
        }
        return best;
    }

    etdpd::RouteTruth route_;
};

// Three enabled steps, two blanks of one group: sub-band 2, LUT 1 (the PA's LUT below
// 20 dBm), bandwidth 0; the phone's MPR, WTPO and Pcmax offset give each blank its PUSCH and
// check powers; the stored code of the cell is 16, the search's start.
TEST_F(MmrfEtSmartCharV9r2SearchBenchTest, ThreeStepsGiveTwoBlanksOfOneGroupWithThePhonesPowers) {
    Query(SearchCfg());
    ASSERT_EQ(TrueSubBand(), 2);
    EXPECT_EQ(Case0().blankIdx, (std::vector<uint16_t>{0, 0, 1}));
    ASSERT_EQ(item_->Blanks().size(), 2u);
    ASSERT_EQ(item_->GroupInfo().size(), 2u);
    ASSERT_EQ(item_->BlankPowerList().size(), 2u);
    const double prf[2] = {kStepDbm[0], kStepDbm[2]};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const SmartCharDbV9Group& g = item_->GroupInfo()[i];
        EXPECT_EQ(g.gcValid, 1);
        EXPECT_EQ(g.calIdx, 3);
        EXPECT_EQ(g.gcSubbandIdx, 2);
        EXPECT_EQ(g.gcLutIdx, 1);
        EXPECT_EQ(g.gcBwIdx, 0);
        EXPECT_EQ(g.gcBlkIdx, 0);
        EXPECT_EQ(item_->Blanks()[i].subbandIdx, 2);
        EXPECT_EQ(item_->Blanks()[i].lutIdx, 1);
        const auto& p = item_->BlankPowerList()[i];
        EXPECT_DOUBLE_EQ(p.mprDb, kMprDb);
        EXPECT_DOUBLE_EQ(p.wtpoDb, kWtpoDb);
        EXPECT_DOUBLE_EQ(p.pcmaxOffsetDb, 0.0);
        EXPECT_DOUBLE_EQ(p.puschTxPowerDbm, prf[i] - kMprDb - kWtpoDb);
        EXPECT_DOUBLE_EQ(p.checkPowerDbm, prf[i] - kMprDb);
    }
    // Every enabled step carries its blank's powers.
    for (size_t k = 0; k < 3; ++k) {
        const double prfK = kStepDbm[k];
        EXPECT_DOUBLE_EQ(Case0().record.subCases[k].checkPower, prfK - kMprDb) << k;
    }
    // The stored data's type 11 GC code of the cell, and the search's start.
    const std::vector<uint8_t>& stored = Bw(0).etData[11].at(0);
    EXPECT_EQ(static_cast<int8_t>(stored.at(1000 + 1 + 6 * 2)), 16);
    ASSERT_EQ(Code([&] { item_->ResetGcSearchInfo(); }), 0) << detail_;
    EXPECT_DOUBLE_EQ(item_->GcSearchInfo()[2][1].gcInit, kStoredGcDb);
}

// "Pause = 1" of the general settings holds the operator before and after every PUSCH of
// the RF KPI test.
std::vector<std::string> g_boxes;
void KeepBox(const std::string& text, const std::string& caption) {
    g_boxes.push_back(caption + ":" + text);
}

TEST_F(MmrfEtSmartCharV9r2SearchBenchTest, APauseSwitchHoldsTheOperatorAroundEachPusch) {
    for (const bool pause : {false, true}) {
        SCOPED_TRACE(pause);
        Query(pause ? Replaced(SearchCfg(), "Performance check switch = 1\n",
                               "Performance check switch = 1\nPause = 1\n")
                    : SearchCfg());
        g_boxes.clear();
        const OperatorMessageSink previous = SetOperatorMessageSink(&KeepBox);
        TestStep(0, 16);
        SetOperatorMessageSink(previous);
        ASSERT_FALSE(quorsim::journal::EntriesOf(Id()).empty());
        EXPECT_EQ(std::count(g_boxes.begin(), g_boxes.end(), "Test:Pause before LTE PUSCH TX") > 0,
                  pause);
        EXPECT_EQ(std::count(g_boxes.begin(), g_boxes.end(), "Test:Pause after LTE PUSCH TX") > 0,
                  pause);
    }
}

// Each step passes while the PA's GC is at most 1.75 dB and fails at 2.0 and 2.5 dB: the power
// within "Power Tolerance(dB)" of the check power,
// the ACLR and SEM margins the truth's, the record and its "[LTE GC RF KPI]" line per test. On
// a lossy compensated cable with noise the verdicts stay the truth's.
TEST_F(MmrfEtSmartCharV9r2SearchBenchTest, EachStepPassesWhileTheGcIsAtMostItsLimit) {
    for (const bool noisy : {false, true}) {
        SCOPED_TRACE(noisy);
        if (noisy) {
            etdpd::Knobs knobs = etdpd::KnobsOf(Id());
            knobs.aclrNoiseDb = 0.3;
            etdpd::SetKnobs(Id(), knobs);
            LossyLink(6.0, 6.0);
        }
        // With noise the instrument averages nine readings.
        Query(noisy ? Replaced(SearchCfg(), "Retry_Count = 0\n",
                               "Retry_Count = 0\nTest_Average_Count = 9\n")
                    : SearchCfg());
        const size_t before = ReportLines("[LTE GC RF KPI]").size();
        const int codes[] = {8, 16, 24, 28, 32, 40};
        size_t tests = 0;
        double semAtStar = 0.0;
        for (const int gc : codes) {
            for (size_t k = 0; k < 3; ++k) {
                SCOPED_TRACE(testing::Message() << "gc " << gc << " step " << k);
                const bool passes = gc / 16.0 <= 1.75;
                const bool pass = TestStep(k, gc);
                ++tests;
                ASSERT_EQ(item_->KpiResults().size(), tests);
                const et_smart_v9r2::KpiResult& r = item_->KpiResults().back();
                EXPECT_EQ(pass, passes);
                EXPECT_EQ(r.aclrPass, passes ? 1 : 0);
                EXPECT_EQ(r.powerPass, 1);
                EXPECT_EQ(r.subCaseIdx, k);
                EXPECT_EQ(r.cid, 3);
                EXPECT_FLOAT_EQ(r.checkPower, static_cast<float>(kStepDbm[k] - kMprDb));
                EXPECT_FLOAT_EQ(r.puschTxPower, static_cast<float>(kStepDbm[k] - kMprDb - kWtpoDb));
                // Within the CFG's 1 dB of the check power.
                EXPECT_LT(std::fabs(r.txPower - (kStepDbm[k] - kMprDb)), 1.0);
                EXPECT_NEAR(r.eutraMargin, -40.0 - TrueWorstEutraAt(gc), noisy ? 1.0 : 0.05);
                // The mask margin moves by half the ACLR's change (noise off).
                if (!noisy && gc == kSearchGStar + 6 && k == 0) {
                    semAtStar = r.semMargin;
                }
                if (!noisy && gc == kSearchGStar + 14 && k == 0) {
                    EXPECT_NEAR(semAtStar - r.semMargin,
                                (TrueWorstEutraAt(gc) - TrueWorstEutraAt(kSearchGStar + 6)) / 2.0,
                                0.05);
                }
            }
        }
        const std::vector<std::string> rows = ReportLines("[LTE GC RF KPI]");
        ASSERT_EQ(rows.size(), before + tests);
        for (size_t i = 0; i < tests; ++i) {
            const std::string& row = rows[before + i];
            // CID 3, band 1, set 1, candidate 0; power passes, the ACLR with the GC.
            EXPECT_EQ(row.rfind("3, 1, 1, 0,", 0), 0u) << row;
            const bool passes = codes[i / 3] <= 28;
            EXPECT_NE(row.find(passes ? "pass, , , ," : "fail, ,X,"), std::string::npos) << row;
        }
    }
}

// A phone told to send P dBm sends P plus its wanted-power offset: asked for the PUSCH power
// Prf - MPR - WTPO it puts out the check power Prf - MPR, read the same through a lossy
// compensated cable.
TEST_F(MmrfEtSmartCharV9r2SearchBenchTest, ThePhoneAddsItsWtpoToThePuschPower) {
    for (const bool lossy : {false, true}) {
        SCOPED_TRACE(lossy);
        if (lossy) {
            LossyLink(6.0, 6.0);
        }
        Query(SearchCfg());
        for (size_t k = 0; k < 3; ++k) {
            TestStep(k, kSearchGStar);
            EXPECT_NEAR(item_->KpiResults().back().txPower, kStepDbm[k] - kMprDb, 0.05) << k;
        }
    }
}

// What a search of the set's cell tested, round by round.
struct Rounds {
    std::vector<double> tested;  // dB
    int count = 0;
};

class MmrfEtSmartCharV9r2SearchRoundsTest : public MmrfEtSmartCharV9r2SearchBenchTest {
  protected:
    // The rounds of CID 3's set as its search runs them, up to its 101: each round's start, the
    // searching cell's GC on the PA, each open candidate's step tested (a factory search stops
    // the round's candidates at a failure), then the cells moved. The set's sweep settings and
    // the stored GC come from the CFG and INI.
    Rounds Search() {
        Rounds rounds;
        EXPECT_EQ(Code([&] { item_->ResetGcSearchInfo(); }), 0) << detail_;
        std::vector<et_smart_v9r2::GcCandidatePlace> places;
        for (size_t k = 0; k < Case0().blankIdx.size(); ++k) {
            const et_smart_v9r2::KpiBlank& b = item_->Blanks().at(Case0().blankIdx[k]);
            places.push_back({b.subbandIdx, b.lutIdx, 0, static_cast<uint32_t>(k)});
        }
        const et_smart_v9r2::GcSearchCidSet& set = item_->TestBands()[0].routes[0].cidSets[0];
        et_smart_v9r2::GcSweepSettings sweep;
        sweep.trialNumber = static_cast<uint16_t>(set.gcTrialNumber);
        sweep.initial = set.gcInitial;
        sweep.delta = set.gcDelta;
        EXPECT_EQ(Code([&] { item_->InitGcSearchInfo(places, sweep); }), 0) << detail_;
        const bool factory = item_->IsGcFactoryTuning();
        for (int round = 0; round < 101; ++round) {
            item_->SetCurrentRound(round);
            item_->StartGcRound();
            rounds.count = round + 1;
            et_smart_v9r2::GcSearchInfo& cell = item_->GcSearchInfo()[2][1];
            if (cell.state == 1) {
                rounds.tested.push_back(cell.gcNow);
                const int code = et_smart_v9r2::GcCodeOf(cell.gcNow);
                for (et_smart_v9r2::GcSearchCandidate& c : cell.candidates) {
                    if (c.result == et_smart_v9r2::kGcPass ||
                        c.result == et_smart_v9r2::kGcMarginalPass) {
                        continue;
                    }
                    const bool pass = TestStep(c.subCaseIdx, code);
                    c.result = !pass               ? et_smart_v9r2::kGcFail
                               : item_->Marginal() ? et_smart_v9r2::kGcMarginalPass
                                                   : et_smart_v9r2::kGcPass;
                    if (factory && !pass) {
                        break;
                    }
                }
            }
            if (item_->IsSearchFinished()) {
                break;
            }
        }
        return rounds;
    }
};

// The sweep of "GC_Trial_Number" 4 from 0.5 dB by 0.5 dB: 0.5, 1.0 and 1.5 dB pass on the
// PA, 2.0 and 2.5 dB fail; the cell ends passed at 1.5 dB after five rounds, also with noise
// (averaged over nine readings) on a lossy compensated cable. A PA whose optimum lies at
// 3.75 dB passes none of them: the cell ends failed, without a best GC.
TEST_F(MmrfEtSmartCharV9r2SearchRoundsTest, TheSweepEndsOnTheLastGcThePaPasses) {
    Query(SearchCfg());
    Rounds rounds = Search();
    EXPECT_EQ(rounds.tested, (std::vector<double>{0.5, 1.0, 1.5, 2.0, 2.5}));
    EXPECT_EQ(rounds.count, 5);
    et_smart_v9r2::GcSearchInfo cell = item_->GcSearchInfo()[2][1];
    EXPECT_EQ(cell.result, static_cast<uint32_t>(et_smart_v9r2::kGcPass));
    EXPECT_DOUBLE_EQ(cell.gcBest, 1.5);
    EXPECT_EQ(cell.candidates.size(), 3u);
    // The phone's other cells were not searched and keep their stored GC.
    EXPECT_EQ(item_->GcSearchInfo()[3][1].state, 0u);
    EXPECT_DOUBLE_EQ(item_->GcSearchInfo()[3][1].gcNext, kStoredGcDb);

    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.aclrNoiseDb = 0.3;
    etdpd::SetKnobs(Id(), knobs);
    LossyLink(6.0, 6.0);
    Query(Replaced(SearchCfg(), "Retry_Count = 0\n", "Retry_Count = 0\nTest_Average_Count = 9\n"));
    rounds = Search();
    EXPECT_EQ(rounds.tested, (std::vector<double>{0.5, 1.0, 1.5, 2.0, 2.5}));
    EXPECT_EQ(item_->GcSearchInfo()[2][1].result, static_cast<uint32_t>(et_smart_v9r2::kGcPass));
    EXPECT_DOUBLE_EQ(item_->GcSearchInfo()[2][1].gcBest, 1.5);

    etdpd::PhoneTruth truth = etdpd::Truth(Id());
    for (etdpd::RouteTruth& route : truth.routes) {
        if (route.rat == etdpd::EtRat::kLte && route.compRoute == 3) {
            route.gcBase = 60;
        }
    }
    etdpd::SetTruth(Id(), truth);
    ASSERT_LT(-40.0 - (kFloorDbc + 0.5 + kSearchDbPerCode2 * 20 * 20), 0.0);
    Query(SearchCfg());
    rounds = Search();
    EXPECT_EQ(rounds.tested, (std::vector<double>{0.5, 1.0, 1.5, 2.0, 2.5}));
    cell = item_->GcSearchInfo()[2][1];
    EXPECT_EQ(cell.result, static_cast<uint32_t>(et_smart_v9r2::kGcFail));
    EXPECT_FALSE(cell.bestFound);
}

// The factory form from the stored 1.0 dB ("GC_Step" 0.25, "2nd_Round_GC_Offset" 2): 1.0,
// 1.5 and 1.75 dB pass, 2.0 dB fails, the step down to 1.75 dB has passed: result 2 at
// 1.75 dB. Stored at 29/16 dB the PA passes by 0.72 dB, within the 1 dB "ACLR_Tolerance(dB)":
// a marginal pass ends the cell in its first round with result 3.
TEST_F(MmrfEtSmartCharV9r2SearchRoundsTest,
       TheFactoryFormStepsBackToItsBestOrStopsAtAMarginalPass) {
    Query(SearchCfg(), true);
    ASSERT_TRUE(item_->IsGcFactoryTuning());
    Rounds rounds = Search();
    EXPECT_EQ(rounds.tested, (std::vector<double>{1.0, 1.5, 1.75, 2.0}));
    et_smart_v9r2::GcSearchInfo cell = item_->GcSearchInfo()[2][1];
    EXPECT_EQ(cell.result, static_cast<uint32_t>(et_smart_v9r2::kGcPass));
    EXPECT_DOUBLE_EQ(cell.gcBest, 1.75);

    UseStoredGc(29.0 / 16.0);
    Query(SearchCfg(), true);
    ASSERT_GT(-40.0 - TrueWorstEutraAt(29), 0.0);
    ASSERT_LT(-40.0 - TrueWorstEutraAt(29), 1.0);
    rounds = Search();
    EXPECT_EQ(rounds.tested, (std::vector<double>{29.0 / 16.0}));
    EXPECT_EQ(rounds.count, 1);
    cell = item_->GcSearchInfo()[2][1];
    EXPECT_EQ(cell.result, static_cast<uint32_t>(et_smart_v9r2::kGcMarginalPass));
}

// Both temperature switches on, both bands: only the high-temperature stage runs, calibration
// type 7 with the temperature command's time-out once per band, on the phone's entries 17 and
// 18, inside the smart-characterisation mode switched on before the first band and off after
// the last. Each phone call of that run failed on its own ends it with a failure and the mode
// off.
TEST_F(MmrfEtSmartCharV9r2StagedRunTest, BothTemperaturesRunOnlyTheHighStageInsideItsOwnMode) {
    using et_smart_v9r2_testing::TempCalSection;
    using et_smart_v9r2_testing::TempOffsetSetting;
    const std::string ini = SectionText(kBand1, TempOffsetSetting(2)) +
                            SectionText(kBand3, TempOffsetSetting(1)) +
                            SectionText("LTE BAND1 CID3 BW0 ET", TempCalSection(2)) +
                            SectionText("LTE BAND3 CID5 BW0 ET", TempCalSection(1));
    UseIni(ini);
    EtSmartV9r2Items temp;
    temp.vpaLutTempCompHt = true;
    temp.vpaLutTempCompLt = true;
    gc_ = temp;
    Configure();
    ASSERT_EQ(item_->TestBands().size(), 2u);
    ASSERT_EQ(Start(), 0) << detail_;
    EXPECT_EQ(CalTypes(), (std::vector<uint32_t>{7, 7}));
    EXPECT_EQ(CalTimeouts(), (std::vector<uint32_t>{100000, 100000}));
    EXPECT_EQ(mmrf_testing::LinesWith("==== High temperature ===="), 2u);
    EXPECT_EQ(mmrf_testing::LinesWith("==== Low temperature ===="), 0u);
    EXPECT_EQ(item_->CurrentStageName(), "VPA LUT Temperature Compensation (HT)");
    // The mode: on (0) first, off (1) last, once each, the starts in between.
    const std::vector<etdpd::EtV9Exchange> run = RunExchanges();
    ASSERT_GE(run.size(), 4u);
    EXPECT_EQ(run.front().kind, 'M');
    EXPECT_EQ(run.front().type, 0u);
    EXPECT_EQ(run.back().kind, 'M');
    EXPECT_EQ(run.back().type, 1u);
    const std::string kinds = RunKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'M'), 2) << kinds;
    EXPECT_EQ(kinds.find('K'), std::string::npos) << kinds;
    // Every record the run read back is of the phone's entry 18.
    for (const etdpd::EtV9Exchange& e : run) {
        if (e.kind == 'G') {
            EXPECT_EQ(e.bitmap, 0x7001u);
        }
    }
    EXPECT_FALSE(etdpd::EtScModeOn(Id(), 0));
    EXPECT_FALSE(StageFile(1, "initial_group_delay"));
    EXPECT_FALSE(StageFile(1, "final_group_delay"));

    // Switching the mode off (the second mode call) only logs its failure.
    std::vector<testing_support::JournalCall> calls;
    for (const testing_support::JournalCall& call : testing_support::JournalCalls(Id())) {
        if (call.function != "QUOR_MMRf_EtSCInitDeinit_V8_r" || call.nth % 2 == 1) {
            calls.push_back(call);
        }
    }
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_StartEtFacCal_V9_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        UsePhone(WpPhone(Id()));
        Phone().mmrf.items[kMmrfItemEtdpdScInitDeinit] = 1;
        UseIni(ini);
        gc_ = temp;
        Configure();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(Start(), 0) << call.function;
        EXPECT_FALSE(etdpd::EtScModeOn(Id(), 0)) << call.function;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
