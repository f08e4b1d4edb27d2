// The older LTE ET lab calibration on the simulated phone: the ET/DPD room's PA model gives the
// worse ACLR -46 + 0.6 (delay - d*)^2 + 1.5 (GC - GC*)^2 dBc and a current falling 0.03 A per dB
// of GC. The phone reports two tuned routes (one of them a CCA path) and one it does not offer.
// Every swept record must keep the true delay, each determination mode its trial, the CCA cases
// their carrier placement; a manual route the phone does not report, a broken fetch, refused
// settings and the failure of any one call end the run with a failure.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "dpd_delay_test_support.h"
#include "items/lte/lte_et_test_support.h"
#include "lab/lte_lab/lte_et_lab_cal_v2_class.h"
#include "quorsim/etdpd.h"
#include "quorsim/lte_et.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using mmrf_testing::Capable;

constexpr size_t kPlainGroupsAt = 704;
constexpr size_t kCcaGroupsAt = 15124;
constexpr size_t kToolUsageItem = 9;
// The sub-band centres of band 1 (100 kHz) and the GC trials the configuration gives (dB).
constexpr uint16_t kCentres[2] = {19300, 19700};
constexpr double kTrialsDb[3] = {1.0, 1.5, 2.0};

class EtLabCalV2Test : public lte_testing::LteEtRouteTest {
  protected:
    void SetUp() override {
        LteEtRouteTest::SetUp();
        SetGeneration(2);
        Phone().mmrf.items[kToolUsageItem] = Capable(0x30);
        PutU16(576 + 0, 1);
        SetBandMap(kLteBandMapSupport, {0});
        // Band 1: route 10 on its plain path, route 11 on its plain and CCA paths.
        PutRow(kPlainGroupsAt, 36, 1, {10, 11});
        PutRow(kCcaGroupsAt, 36, 1, {11});
        UseIni(Section(0, 0, 10) + Section(1, 0, 11) + Section(1, 2, 11));

        truth_ = etdpd::PhoneTruth{};
        for (const uint16_t route : {10, 11}) {
            etdpd::RouteTruth r;
            r.rat = etdpd::EtRat::kLte;
            r.band = 1;
            r.compRoute = route;
            r.subBandKhz[0] = 1930000;
            r.subBandKhz[1] = 1970000;
            r.subBandKhz[2] = 2100000;
            r.subBandKhz[3] = 2200000;
            r.rbCaseRbs[0] = 100;
            r.rbCaseRbs[1] = 50;
            r.rbCaseRbs[2] = 25;
            r.delayBase = route == 10 ? -1 : 0;
            r.delayPerSubBand = 2;
            r.delayPerCase = 1;
            r.aclrFloorDbc = -46.5;  // the worse (upper) side reads 0.5 dB above
            r.dbPerDelay2 = 0.6;
            r.gcBase = 18;        // 1.125 dB
            r.gcPerSubBand = 12;  // sub-band 1: 1.875 dB
            r.dbPerGc2 = 1.5 / 256.0;
            r.defaultI0mA = 450.0;
            r.gammaAPerV = 0.0;
            r.deltaAPerMw = 0.0;
            r.currentAPerGcDb = -0.03;
            truth_.routes.push_back(r);
        }
        etdpd::SetTruth(Id(), truth_);
        etdpd::Knobs knobs;
        knobs.aclrNoiseDb = 0.02;
        etdpd::SetKnobs(Id(), knobs);

        // The phone's ET routes: check state first, then the band.
        table_ = MmrfEtPathDelayCheckResultV2{};
        const uint16_t entries[3][3] = {{10, 0, 1}, {11, 2, 1}, {12, 0, 0}};
        for (int p = 0; p < 3; ++p) {
            table_.route[p] = entries[p][0];
            table_.path[p] = entries[p][1];
            table_.band[p] = entries[p][2];
            table_.mode[p] = 1;
        }
        quorsim::lte_et::SetEtRouteTable(Id(), table_);
        // Band 1's Tx and main Rx reach ports 3 and 4 of carkit 1.
        for (const uint8_t direction : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, 0, direction, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, 0, 1, direction, 3 + direction);
        }
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
        dpd_delay_testing::ConnectInstrument(Id());
        S_PSU_START_RECORD psu{L"/bench/lab.cfg", 1, nullptr, nullptr, nullptr};
        ASSERT_EQ(platform::VANTIX_PSU_Common_Initialize_r(Id(), &psu, sizeof psu), 0);
        quorsim::journal::Clear();
    }
    static std::string Section(size_t k, uint32_t path, uint16_t route) {
        return "[" + LteEtSectionName(1, static_cast<uint32_t>(k), path) +
               "]\nRoute = " + std::to_string(route) + "\n";
    }
    // The configuration: 3 GC trials from 1.0 dB in 0.5 dB steps, fast search over -5..5 in
    // steps of 2 with fine offsets -3..3, band 1's two sub-bands at every bandwidth; `sweep`
    // replaces or adds keys of the sweep section.
    std::string Cfg(int mode, const std::map<std::string, std::string>& sweep = {}) const {
        std::map<std::string, std::string> keys = {{"LTE_ET_Fast_Search_Flag", "1"},
                                                   {"LTE_ET_Group_Delay_Range_Start", "-5"},
                                                   {"LTE_ET_Group_Delay_Range_End", "5"},
                                                   {"LTE_ET_Fast_Search_Offset_Step", "2"},
                                                   {"LTE_ET_Group_Delay_Offset_Lower_Bound", "-3"},
                                                   {"LTE_ET_Group_Delay_Offset_Upper_Bound", "3"}};
        for (const auto& [key, value] : sweep) {
            keys[key] = value;
        }
        std::string cfg =
            "[LTE ETM]\n"
            "[LTE ET Lab Tuning GC Value Settings]\nGC_Trial_Number = 3\n"
            "Band1_GC_Initial_LUT0 = 1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0\n"
            "Band1_GC_Delta_LUT0 = 0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5\n"
            "[LTE ET Lab Tuning ACLR Sweep Settings]\n";
        for (const auto& [key, value] : keys) {
            cfg += key + " = " + value + "\n";
        }
        cfg += "[LTE ET Lab Tuning Determination Results Settings]\nDetermine_GC_Mode = " +
               std::to_string(mode) +
               "\nJust_Pass_Spec_Aclr = -40.0\n"
               "[LTE ET Lab Tuning Fixed Parameters]\n";
        for (const char* bw : {"1.4", "3", "5", "10", "15", "20", "25", "30", "40"}) {
            cfg += std::string("BAND1_") + bw + "M_subband_center_freq = 19300,19700\n";
        }
        return cfg;
    }
    // A small sweep: route 10, RB case 5, sub-band 0, GC trials from `initialGc` dB in 0.5 dB
    // steps, delays 0 and 1, the determination mode `mode`.
    static std::string SmallCfg(const std::string& initialGc, int mode, int trials = 1,
                                const std::string& deltaGc = "0.5") {
        return "[LTE ETM]\n[LTE ET Lab Tuning GC Value Settings]\nGC_Trial_Number = " +
               std::to_string(trials) + "\nBand1_GC_Initial_LUT0 = " + initialGc +
               "\nBand1_GC_Delta_LUT0 = " + deltaGc +
               "\n"
               "[LTE ET Lab Tuning ACLR Sweep Settings]\nLTE_ET_Sweep_Manual_Mode = 1\n"
               "LTE_ET_Manual_Route = 10\nLTE_ET_Manual_Path = 0\n"
               "LTE_ET_Manual_Subband_Index = 1\nLTE_ET_Manual_Rb_Case_Index = 5\n"
               "LTE_ET_Group_Delay_Range_Start = 0\nLTE_ET_Group_Delay_Range_End = 1\n"
               "[LTE ET Lab Tuning Determination Results Settings]\nDetermine_GC_Mode = " +
               std::to_string(mode) +
               "\n[LTE ET Lab Tuning Fixed Parameters]\nBAND1_20M_subband_center_freq = 19300\n";
    }
    uint32_t Run(int32_t psuType = 1, bool extendedRoutes = false) {
        CLteEtLabCalV2Class item(Handle(), Id(), 4, extendedRoutes);
        item.SetPowerSupplyType(psuType);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    std::vector<std::string> ReportLines() {
        return dpd_delay_testing::LastReportBandLines(*handle_, folder_.File("run.csv"));
    }

    // The bench's truth for a test point of route `route` at lab sub-band `sb` (the model's
    // sub-band of the same number) with carrier 0 sending `rbs` RBs.
    const etdpd::RouteTruth& TruthOf(int route) const { return truth_.routes[route == 10 ? 0 : 1]; }
    int TrueDelay(int route, int sb, int rbs) const {
        const etdpd::RouteTruth& t = TruthOf(route);
        int c = 0;
        for (int k = 0; k < etdpd::kRbCases; ++k) {
            if (t.rbCaseRbs[k] == rbs) {
                c = k;
                break;
            }
        }
        return t.delayBase + t.delayPerSubBand * sb + t.delayPerCase * c;
    }
    double TrueGcDb(int route, int sb) const {
        const etdpd::RouteTruth& t = TruthOf(route);
        return (t.gcBase + t.gcPerSubBand * sb) / 16.0;
    }
    double TrueWorseAclr(int route, int sb, double gcDb) const {
        const double dg = gcDb - TrueGcDb(route, sb);
        return TruthOf(route).aclrFloorDbc + 0.5 + 1.5 * dg * dg;
    }
    double TrueCurrent(int route, double gcDb) const {
        return TruthOf(route).defaultI0mA / 1000.0 + TruthOf(route).currentAPerGcDb * gcDb;
    }

    etdpd::PhoneTruth truth_;
    MmrfEtPathDelayCheckResultV2 table_{};
};

// The RBs carrier 0 sends in an RB case (the case table).
int PccRbs(int rbCase) {
    static const int kRbs[36] = {6,  15, 25, 50, 75,  100, 75,  50,  25,  15, 50, 25,
                                 15, 25, 15, 15, 100, 100, 75,  50,  25,  15, 75, 75,
                                 75, 75, 50, 25, 15,  100, 100, 100, 100, 75, 50, 25};
    return kRbs[rbCase];
}

// The trial each mode must give (mode 1 at -40 dB, mode 2 the lowest current), from the truth.
int ExpectedTrial(int mode, const std::vector<double>& aclr, const std::vector<double>& current,
                  const std::vector<double>& gcDb, double gcStar) {
    int best = -1;
    for (int g = 0; g < 3; ++g) {
        if (mode == 0) {
            if (best < 0 || std::fabs(gcDb[g] - gcStar) < std::fabs(gcDb[best] - gcStar)) {
                best = g;
            }
        } else if (aclr[g] < -40.0) {
            if (best < 0 || (mode == 1 ? aclr[g] > aclr[best] : current[g] < current[best])) {
                best = g;
            }
        }
    }
    return best;
}

TEST_F(EtLabCalV2Test, EverySweptRecordKeepsTheTrueDelayAndEachModeItsGcTrial) {
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        OnANoisyAndALossyBench({0}, [&] {
            UseCfg(Cfg(mode));
            ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
            int points = 0;
            int summaries = 0;
            for (const std::string& line : ReportLines()) {
                EXPECT_EQ(line.find("Route12"), std::string::npos) << "state 0 is not tuned";
                int band, route, path, sb, centre, rb, delay;
                double gc, aclr, volt, amp, bestGc;
                char pass[4] = {};
                if (std::sscanf(line.c_str(),
                                "[Band%d Route%d Path%d Subband%d_%d RB%d GC_%lf], %d, %lf, %lf, "
                                "%lf",
                                &band, &route, &path, &sb, &centre, &rb, &gc, &delay, &aclr, &volt,
                                &amp) == 11) {
                    ++points;
                    SCOPED_TRACE(line);
                    EXPECT_EQ(centre, kCentres[sb]);
                    EXPECT_EQ(delay, TrueDelay(route, sb, PccRbs(rb)));
                    EXPECT_NEAR(aclr, TrueWorseAclr(route, sb, gc), 0.25);
                    if (mode == 2) {
                        EXPECT_NEAR(amp, TrueCurrent(route, gc), 1e-6);
                    } else {
                        EXPECT_EQ(amp, 0.0) << "currents are read in mode 2 only";
                    }
                    continue;
                }
                ASSERT_EQ(std::sscanf(line.c_str(), "[Band%d Route%d Path%d Subband%d_%d]", &band,
                                      &route, &path, &sb, &centre),
                          5)
                    << line;
                ++summaries;
                SCOPED_TRACE(line);
                if (sb >= 2) {
                    // An unswept sub-band chooses no trial and has none failing: its line names
                    // trial 0 with its zero record and its GC value.
                    EXPECT_NE(line.find("], 0, 0.000000, 0.000000, 0.000000, 1.000000, N"),
                              std::string::npos)
                        << "an unswept sub-band passes nothing";
                    continue;
                }
                ASSERT_EQ(std::sscanf(line.c_str(),
                                      "[Band%d Route%d Path%d Subband%d_%d], %d, %lf, %lf, %lf, "
                                      "%lf, %3s",
                                      &band, &route, &path, &sb, &centre, &delay, &aclr, &volt,
                                      &amp, &bestGc, pass),
                          11);
                const int chosenCase = path < 2 ? 5 : 29;  // the defaults
                EXPECT_EQ(delay, TrueDelay(route, sb, PccRbs(chosenCase)));
                std::vector<double> aclrs, currents, gcs(kTrialsDb, kTrialsDb + 3);
                for (double g : gcs) {
                    aclrs.push_back(TrueWorseAclr(route, sb, g));
                    currents.push_back(TrueCurrent(route, g));
                }
                const int expected = ExpectedTrial(mode, aclrs, currents, gcs, TrueGcDb(route, sb));
                ASSERT_GE(expected, 0);
                EXPECT_DOUBLE_EQ(bestGc, kTrialsDb[expected]);
                EXPECT_STREQ(pass, "Y");
            }
            // Route 10: 16 one-carrier cases, route 11's CCA path: 20 two-carrier cases; two
            // sub-bands and three trials each. A summary per route and sub-band.
            EXPECT_EQ(points, (16 + 20) * 2 * 3);
            EXPECT_EQ(summaries, 2 * 8);
        });
    }
}

TEST_F(EtLabCalV2Test, TwoCarrierCasesArePlacedAroundTheSubbandCentre) {
    UseCfg(Cfg(0, {{"LTE_ET_Sweep_Manual_Mode", "1"},
                   {"LTE_ET_Manual_Route", "11"},
                   {"LTE_ET_Manual_Path", "2"},
                   {"LTE_ET_Manual_Subband_Index", "1,0"},
                   {"LTE_ET_Manual_Rb_Case_Index", "16,22,29"}}));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::string pusch = OnlyFields("QUOR_ERf_TxPusch_V2_r");
    const std::string setups = OnlyFields("VANTIX_LTE_ET_Initiate_r");
    // Each transmission is given 10 s.
    EXPECT_NE(pusch.find("timeout=10000 "), std::string::npos) << pusch.substr(0, 200);
    // Around 19300: 20 + 5 MHz at 11.7 MHz spacing, 15 + 15 at 15, 20 + 20 at 19.8.
    for (const auto& [pcc, scc] :
         {std::pair<int, int>{19279, 19396}, {19225, 19375}, {19201, 19399}}) {
        SCOPED_TRACE(pcc);
        EXPECT_NE(pusch.find("ulFrequency=" + std::to_string(pcc)), std::string::npos);
        EXPECT_NE(pusch.find("scc=" + std::to_string(scc)), std::string::npos);
        EXPECT_NE(
            setups.find("carriers=2 band=1 ul=" + std::to_string(pcc) + "," + std::to_string(scc)),
            std::string::npos);
    }
    EXPECT_EQ(pusch.find("ulFrequency=197"), std::string::npos) << "sub-band 1 is not enabled";
    // The delay under test names the sub-band's centre, not a carrier, and goes as its signed
    // word (the range starts at -5).
    const std::string delays = OnlyFields("QUOR_MMRf_StartEtPathDelaySearch_V2_r");
    for (const int rbCase : {16, 22, 29}) {
        EXPECT_NE(delays.find("band=1 route=11 path=2 rat=48 frequency=19300 rb=" +
                              std::to_string(rbCase) + " delay=-5"),
                  std::string::npos)
            << rbCase << " " << delays.substr(0, 300);
    }
    // The downlink of band 1 lies 190 MHz above carrier 0.
    EXPECT_NE(setups.find("dl=21179"), std::string::npos);
    EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on) << "the phone is left silent";
}

// With no GC trial the sweep never runs, but a fast search's pre-search still does (with trial
// 0's values, one ET calibration), and no point is reported.
TEST_F(EtLabCalV2Test, NoGcTrialStillRunsThePreSearchAndReportsNoPoint) {
    std::string cfg = Cfg(0);
    const std::string three = "GC_Trial_Number = 3";
    cfg.replace(cfg.find(three), three.size(), "GC_Trial_Number = 0");
    UseCfg(cfg);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(dpd_delay_testing::LinesWith("---- PreSearch Start ----").size(), 1u);
    EXPECT_EQ(dpd_delay_testing::LinesWith("---- PreSearch End ----").size(), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V2_r"), 1u);
    EXPECT_GT(dpd_delay_testing::LinesWith("GC Index: 0, Route: 10,").size(), 0u);
    // Every summary names trial 0's zero record and GC 0.0, none chosen.
    const std::vector<std::string> lines = ReportLines();
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(" GC_"), std::string::npos) << line;
        EXPECT_NE(line.find("], 0, 0.000000, 0.000000, 0.000000, 0.000000, N"),
                  std::string::npos)
            << line;
    }
}

// Only the text "Y" tunes the CCA paths; a manual route list longer than its path list is
// refused before the phone is asked for its routes.
TEST_F(EtLabCalV2Test, OnlyAnUpperCaseYTunesTheCcaPathsAndManualListsMustPair) {
    for (const auto& [text, tuned] :
         {std::pair<const char*, bool>{"Y", true}, {"y", false}, {"1", false}, {"Yes", false}}) {
        SCOPED_TRACE(text);
        TearDown();
        SetUp();
        UseCfg(Cfg(0, {{"LTE_ET_Sweep_Manual_Mode", "1"},
                       {"LTE_ET_Manual_Route", "11"},
                       {"LTE_ET_Manual_Path", "2"},
                       {"LTE_ET_Manual_Subband_Index", "1,0"},
                       {"LTE_ET_Manual_Rb_Case_Index", "16"},
                       {"LTE_ET_Enable_Test_CCA", text}}));
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V2_r") > 0, tuned);
    }
    TearDown();
    SetUp();
    UseCfg(Cfg(0, {{"LTE_ET_Sweep_Manual_Mode", "1"},
                   {"LTE_ET_Manual_Route", "10,11"},
                   {"LTE_ET_Manual_Path", "0"}}));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_EQ(dpd_delay_testing::LinesWith("Count of Route, Band, Path are inconsistent!").size(),
              1u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtPathDelayCheckResult_V2_r"), 0u);
}

TEST_F(EtLabCalV2Test, AManualRouteThePhoneDoesNotReportFails3000) {
    UseCfg(Cfg(0, {{"LTE_ET_Sweep_Manual_Mode", "1"},
                   {"LTE_ET_Manual_Route", "10,13"},
                   {"LTE_ET_Manual_Path", "0,0"}}));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_EQ(dpd_delay_testing::LinesWith("Can not find Route 13 Path 0 from target").size(), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V2_r"), 0u) << "nothing is measured";
}

TEST_F(EtLabCalV2Test, ABrokenFetchFailsTheRunAndLeavesThePhoneSilent) {
    UseCfg(Cfg(0));
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.fetchFails = true;
    etdpd::SetKnobs(Id(), knobs);
    EXPECT_EQ(Run(), 1u);
    EXPECT_NE(code_, 0);
    EXPECT_EQ(Sent("VANTIX_LTE_ET_FetchResult_r"), 1u) << "the first fetch ends the run";
    EXPECT_TRUE(ReportLines().empty()) << "no result of a failed run is reported";
    EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on);
}

TEST_F(EtLabCalV2Test, SettingsTheItemCannotSweepAreRefusedBeforeAnyCommand) {
    struct Case {
        const char* what;
        std::string cfg;
        int32_t psu;
    };
    const std::vector<Case> cases = {
        {"a pre-search step of 0 never ends", Cfg(0, {{"LTE_ET_Fast_Search_Offset_Step", "0"}}), 1},
        {"more than 64 pre-search delays",
         Cfg(0, {{"LTE_ET_Group_Delay_Range_End", "200"}, {"LTE_ET_Fast_Search_Offset_Step", "1"}}),
         1},
        {"fine offsets running downward", Cfg(0, {{"LTE_ET_Group_Delay_Offset_Upper_Bound", "-4"}}),
         1},
        {"a range ending below its start", Cfg(0, {{"LTE_ET_Group_Delay_Range_End", "-6"}}), 1},
        {"mode 2 without a power supply", Cfg(2), 0},
        {"an evaluated one-carrier case of the CCA range", Cfg(0) + "Band1_Rb_Case_Chosen = 20\n",
         1},
        {"a GC trial beyond the table",
         "[LTE ET Lab Tuning GC Value Settings]\nGC_Trial_Number = 129\n", 1},
        {"a power below its byte", Cfg(0, {{"LTE_ET_Tx_Power_Full_RB", "-1"}}), 1},
        {"a power past the phone's word", Cfg(0, {{"LTE_ET_Tx_Power_CCA_Partial_RB", "128"}}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfg(c.cfg);
        EXPECT_EQ(Run(c.psu), 1u);
        EXPECT_EQ(code_, 1002) << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_GetEtPathDelayCheckResult_V2_r"), 0u);
    }
    // The ends of the powers' field are taken.
    UseCfg(Cfg(0, {{"LTE_ET_Tx_Power_Full_RB", "0"}, {"LTE_ET_Tx_Power_CCA_Partial_RB", "127"}}));
    Run();
    EXPECT_NE(code_, 1002) << detail_;
    EXPECT_GT(Sent("QUOR_MMRf_GetEtPathDelayCheckResult_V2_r"), 0u);
}

// Each GC trial reaches the phone's ET records in 1/16 dB, cut toward zero, through the ET
// calibration of its base; the extended route table is asked for when the item is built so.
TEST_F(EtLabCalV2Test, GcTrialsReachThePhonesEtRecordsAndTheExtendedTableIsAsked) {
    for (const auto& [initial, trials, lastGc] :
         {std::tuple<const char*, int, int16_t>{"1.0", 3, 32}, {"-0.9", 1, -14}}) {
        SCOPED_TRACE(initial);
        TearDown();
        SetUp();
        UseCfg(SmallCfg(initial, 0, trials));
        ASSERT_EQ(Run(1, true), 0u) << code_ << " " << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V2_r"), static_cast<size_t>(trials));
        // The lab's route query (word 48) goes to the extended form; the base's ET
        // calibration reads its own table (word 16) as before.
        EXPECT_EQ(OnlyFields("QUOR_MMRf_GetEtPathDelayCheckResultEx_V2_r"),
                  "timeout=20000 rat=0x30|");
        EXPECT_EQ(OnlyFields("QUOR_MMRf_GetEtPathDelayCheckResult_V2_r").find("rat=0x30"),
                  std::string::npos);
        const auto held = quorsim::lte_et::HeldV2Entry(Id(), 10, 0);
        ASSERT_TRUE(held.has_value());
        // The last trial's value: 1.0 + 2 x 0.5 = 2.0 dB; -0.9 dB is -14.4 sixteenths.
        EXPECT_EQ(static_cast<int16_t>(held->gainComp0[0]), lastGc);
        EXPECT_EQ(etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 10, 0, 1), lastGc);
    }
}

// A series of trials can run past the record's signed 16-bit word of 1/16 dB (cut toward
// zero: above -2048.0625 and below 2048 dB): such a first value or step is refused, naming it,
// before anything is sent; a series ending on the word's last value is swept.
TEST_F(EtLabCalV2Test, AGcSeriesRunningPastItsSixteenBitWordIsRefusedNamingTheStep) {
    struct Case {
        const char* initial;
        const char* delta;
        int trials;
        int16_t lastGc;  // 0: refused
        const char* key = "Band1_GC_Delta_LUT0";
    };
    const Case cases[] = {
        {"2000", "47.9375", 2, 32767},
        {"-2000", "-48", 2, -32768},
        {"2000", "48", 2, 0},
        {"-2000", "-48.0625", 2, 0},
        {"0", "20", 128, 0},
        {"1e-300", "2000", 3, 0},
        {"2047.99", "0", 1, 32767},
        {"-2048.06", "0", 1, -32768},
        {"3000", "-100", 2, 0, "Band1_GC_Initial_LUT0"},
        {"-2048.0625", "0", 1, 0, "Band1_GC_Initial_LUT0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.initial) + " + t x " + c.delta);
        TearDown();
        SetUp();
        UseCfg(SmallCfg(c.initial, 0, c.trials, c.delta));
        const uint32_t result = Run();
        if (c.lastGc == 0) {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(code_, 1002);
            EXPECT_EQ(detail_,
                      std::string("Section:[LTE ET Lab Tuning GC Value Settings], "
                                  "Keyword:") +
                          c.key + ", value:" +
                          (std::string(c.key).find("Initial") != std::string::npos ? c.initial
                                                                                   : c.delta));
            EXPECT_EQ(Sent("QUOR_MMRf_GetEtPathDelayCheckResult_V2_r"), 0u);
            EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V2_r"), 0u);
            continue;
        }
        EXPECT_NE(code_, 1002) << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V2_r"), static_cast<size_t>(c.trials));
        const auto held = quorsim::lte_et::HeldV2Entry(Id(), 10, 0);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(static_cast<int16_t>(held->gainComp0[0]), c.lastGc);
    }
}

// A small sweep (route 10, RB case 5, sub-band 0, one trial, delays 0 and 1, mode 2) with
// every call failed on its own at its own occurrence.
TEST_F(EtLabCalV2Test, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    const auto prepare = [this] {
        UseCfg(SmallCfg("1.0", 2));
        quorsim::journal::Clear();
    };
    prepare();
    ExpectEachCallFailsTheRun([this] { return Run(); }, [this] { return code_; }, 15, prepare,
                              {"VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
