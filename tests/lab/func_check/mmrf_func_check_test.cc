// The functionality checks run on the bench. The phone declares LTE band 1 route 0 (five
// sub-band frequencies in the 10 MHz column) and band 41 route 26, in two pages; its PA's
// E-UTRA ACLR sits at the truth's floor, and each LUT moves the readings per frequency as the
// test's KPI rows say. Decisions, rows and counts are checked against that truth and the CFG
// text.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "items/lte/lte_item_test_support.h"
#include "lab/func_check/func_check_bench_truth.h"
#include "lab/func_check/func_check_test_support.h"
#include "lab/func_check/mmrf_dpd_smart_char_v7.h"
#include "lab/func_check/mmrf_et_func_check_v8.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/etdpd.h"
#include "quorsim/func_check.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
namespace fc = quorsim::func_check;
using func_check_testing::Fields;

using func_check_testing::kB1;
using func_check_testing::kB41;
using func_check_testing::kEvmFloorPct;
using func_check_testing::kFloorDbc;
using func_check_testing::Route;
constexpr double kWantedOffsetDb = 0.5;  // the CFG's BAND1 and BAND41 wanted-power offsets
constexpr float kPowerDbm = 23.0f;

class FuncCheckTest : public func_check_testing::FuncCheckBenchTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetUpBench(quorsim::SimRat::kLte, "LTE");
        pa_.routes = {Route(1, 0, kB1), Route(41, 26, func_check_testing::kB41SubBands)};
        etdpd::SetTruth(Id(), pa_);
        truth_ = func_check_testing::TwoBandTruth();
        fc::SetTruth(Id(), truth_);
        UseCheckCfg();
    }

    // The general section: the two bands, both temperatures with the chamber, unless `extra`
    // names its own.
    static std::string General(const std::string& extra, const char* bands = "1,41") {
        std::string text = "[LTE ET Lab Tool General Settings]\nLTE_BAND = " + std::string(bands) +
                           "\nBW0_ETK_ROUTE = 0,26\n" + extra;
        if (extra.find("Temperature =") == std::string::npos) {
            text += "Temperature = 25,45\n";
        }
        if (extra.find("Temperature Chamber Enable") == std::string::npos) {
            text += "Temperature Chamber Enable = 1\n";
        }
        return text;
    }
    std::string Common(const std::string& extra, const char* section = "ET") const {
        return std::string("[LTE ") + section +
               " Lab Tool RF KPI Meas NSFT Common Settings]\n"
               "Spur_Test_FL_Scale = 1,2\nSpur_Test_FR_Scale = 1,2\n"
               "Spur_Test_CBW_1M4_FL_offset = -10,-5\nSpur_Test_CBW_1M4_FR_offset = 5,10\n"
               "Spur_Test_CBW_3M_FL_offset = -10,-5\nSpur_Test_CBW_3M_FR_offset = 5,10\n"
               "Spur_Test_CBW_5M_FL_offset = -10,-5\nSpur_Test_CBW_5M_FR_offset = 5,10\n"
               "Spur_Test_CBW_10M_FL_offset = -20,-10\nSpur_Test_CBW_10M_FR_offset = 10,20\n"
               "Spur_Test_CBW_15M_FL_offset = -10,-5\nSpur_Test_CBW_15M_FR_offset = 5,10\n"
               "Spur_Test_CBW_20M_FL_offset = -10,-5\nSpur_Test_CBW_20M_FR_offset = 5,10\n"
               "Power Tolerance(dB) = 9,9,1,1,1,1\nEVM Spec(%) = 9,9,8,8,8,8\n"
               "Current Spec(mA) = 9,9,2000,2000,2000,2000\nSpur Spec(dBm) = 0,0,-20,-20,-20,-20\n"
               "Worst_Noise_Margin_Spec(dB) = 3\nExtreme_Worst_Noise_Margin_Spec(dB) = 30\n"
               "Extreme_EVM_Spec(%) = 0.5\nWorst_Noise_Margin_Variation_Spec(dB) = 3\n"
               "EVM_Variation_Spec(%) = 2\nbypass_mean_worst_noise_margin_thr_otfc_default = 25\n"
               "mean_worst_noise_margin_thr_otfc_default = 1\nmean_evm_thr_otfc_default = -5\n" +
               (extra.find("Functionality_check_times_max") == std::string::npos
                    ? "Functionality_check_times_max = 10\n"
                    : "") +
               extra;
    }
    static std::string TestCase(int n, const char* band, const std::string& extra = "",
                                const char* mcs = "4") {
        return "[LTE DPD Functionality RF KPI Meas NSFT Test Case_" + std::to_string(n) +
               "]\nBAND Indicator = " + band + "\nUplink MCS = " + mcs +
               "\nLTE_Search_Pattern = 0\nUplink Power Sweep Start(dBm) = 23\n"
               "Uplink Power Sweep Stop(dBm) = 23\nTx Power Test Bit Map = 1\n"
               "ACLR Test Bit Map = 1\nEVM Test Bit Map = 1\nManual Mode = 1\n" +
               extra;
    }
    void UseCheckCfg(const std::string& general = "", const std::string& common = "",
                     const std::string& cases = "") {
        UseCfg(General(general) + Common(common) + TestCase(1, "BAND1") + TestCase(2, "BAND41") +
               cases +
               "[LTE TPC table]\nBAND1_TPC_WANTED_P_OFFSET = 0.5\n"
               "BAND41_TPC_WANTED_P_OFFSET = 0.5\n");
    }

    template <class Item = CMmrfEtFuncCheckV8>
    uint32_t Run() {
        return RunItem<Item>(0x10);
    }
};

TEST_F(FuncCheckTest, TheTwoPagePlanHoldsBothBandsAndTheirFrequencies) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto& plan = item_->BandPlan();
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].band, 1);
    ASSERT_EQ(plan[0].routes.size(), 1u);
    EXPECT_EQ(plan[0].routes[0].compRoute, 0);
    const auto& febw = plan[0].routes[0].febws.at(0);
    EXPECT_DOUBLE_EQ(febw.wantedPowerOffset, kWantedOffsetDb);
    ASSERT_EQ(febw.cbws.size(), 1u);
    EXPECT_DOUBLE_EQ(febw.cbws[0].bandwidthMhz, 10.0);
    EXPECT_EQ(febw.cbws[0].subbandFreqsKhz, std::vector<uint32_t>(std::begin(kB1), std::end(kB1)));
    EXPECT_EQ(plan[1].band, 41);
    EXPECT_EQ(plan[1].routes.at(0).compRoute, 26);
    EXPECT_EQ(fc::SeenBy(Id()).parameterRequests, 2);
    EXPECT_EQ(item_->Temperatures(), (std::vector<int16_t>{25, 45}));
    // The last of the three entries of each list is the one judged.
    EXPECT_DOUBLE_EQ(item_->Limits().powerTolerance, 1.0);
    EXPECT_DOUBLE_EQ(item_->Limits().evmSpec, 8.0);
}

// Of the phone's entries the plan keeps those of a configured band and route within LTE's
// 20 MHz boundary; a repeated entry is a second FEBW, never merged.
TEST_F(FuncCheckTest, ThePlanKeepsOnlyConfiguredEntriesAndNeverMergesFebws) {
    EditCheckTruth([](fc::FuncCheckTruth& t) {
        fc::ParameterEntry wide = t.entries[0];
        wide.bwBoundaryKhz = 60000;
        fc::ParameterEntry otherBand = t.entries[0];
        otherBand.band = 3;
        fc::ParameterEntry otherRoute = t.entries[0];
        otherRoute.compRoute = 5;
        fc::ParameterEntry again = t.entries[0];
        again.freqKhz[3].resize(2);
        t.entries.insert(t.entries.begin() + 1, {wide, otherBand, otherRoute, again});
    });
    UseCheckCfg("UnitTest = 0\n");
    item_ = std::make_unique<CMmrfEtFuncCheckV8>(Handle(), id_, 0x10);
    item_->ParseCalibrationConfig();
    const auto& plan = item_->BandPlan();
    ASSERT_EQ(plan.size(), 2u);
    ASSERT_EQ(plan[0].routes.size(), 1u);
    const auto& febws = plan[0].routes[0].febws;
    ASSERT_EQ(febws.size(), 2u);
    EXPECT_EQ(febws[0].cbws.at(0).subbandFreqsKhz.size(), 5u);
    EXPECT_EQ(febws[1].cbws.at(0).subbandFreqsKhz, (std::vector<uint32_t>{kB1[0], kB1[1]}));
    EXPECT_EQ(fc::SeenBy(Id()).parameterRequests, 6);  // one entry a page
}

TEST_F(FuncCheckTest, DecisionsFollowTheBenchLutsAndAnErrorMakesTheRowError) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    for (int t : {25, 45}) {
        EXPECT_EQ(Decisions(t),
                  (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "Error"}))
            << t;
        const std::vector<std::string> rows = DefaultRows(t);
        ASSERT_EQ(rows.size(), 2u) << t;
        EXPECT_EQ(rows[0], "1,0,0,10.0,Error,NA,NA");
        EXPECT_EQ(rows[1], "41,26,0,10.0,OTFC,NA,NA");
    }
    // The chamber was started with the lab start's configuration file, then driven to each
    // temperature in turn.
    EXPECT_EQ(fc::SeenBy(Id()).chamberCfgPath, LabCfgPath());
    EXPECT_EQ(fc::SeenBy(Id()).chamberTargets, (std::vector<float>{25.0f, 45.0f}));
}

// Each band reports into "<result folder>/<cal stem>_LTE_band_<band>.csv" and, with two bands,
// logs into its own "..._band_<band>.log": band 1's files hold band 1 only, at each temperature.
TEST_F(FuncCheckTest, EachBandHasItsOwnReportAndLogFile) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    handle_->FlushReports(false);
    handle_->FlushLog();
    const struct {
        const char* csv;
        const char* log;
        const char* row;    // the start of the band's Decision rows
        const char* other;  // the other band's
        const char* kpi;    // a progress text of the band
        const char* entry;  // the band's FEBW entry, by its positions in the plan
    } bands[] = {
        {"run_LTE_band_1.csv", "run_LTE_band_1.log", "1,0,0,10.0,", "41,26,",
         "LTE RF KPI Band: 1, Route: 0, CBW: 10.0",
         "CMmrfEtFuncCheckV8::CheckByCbwSubband() bandIdx: 0, routeIdx: 0, bwIdx: 0"},
        {"run_LTE_band_41.csv", "run_LTE_band_41.log", "41,26,0,10.0,", "1,0,",
         "LTE RF KPI Band: 41, Route: 26, CBW: 10.0",
         "CMmrfEtFuncCheckV8::CheckByCbwSubband() bandIdx: 1, routeIdx: 0, bwIdx: 0"},
    };
    for (const auto& b : bands) {
        SCOPED_TRACE(b.csv);
        const std::string csv = FileText(b.csv);
        for (int t : {25, 45}) {
            const std::string section =
                "[Functionality Decision Temperature " + std::to_string(t) + "]";
            const size_t at = csv.find(section);
            ASSERT_NE(at, std::string::npos) << t;
            EXPECT_NE(csv.find(std::string("\n") + b.row, at), std::string::npos) << t;
        }
        EXPECT_EQ(csv.find(std::string("\n") + b.other), std::string::npos);
        const std::string log = FileText(b.log);
        EXPECT_NE(log.find("Test Temperature[0]: 25"), std::string::npos);
        EXPECT_NE(log.find("Test Temperature[1]: 45"), std::string::npos);
        EXPECT_NE(log.find(b.kpi), std::string::npos);
        EXPECT_NE(log.find(b.entry), std::string::npos);
    }
    EXPECT_EQ(FileText("run_LTE_band_1.log").find("RF KPI Band: 41"), std::string::npos);
    // The run's own report keeps no band's rows.
    EXPECT_EQ(FileText("run.csv").find("[Functionality Decision"), std::string::npos);
}

// With one band the log file is never switched; a band file that cannot be opened is 3000.
TEST_F(FuncCheckTest, OneBandKeepsTheLogAndAnUnopenableBandFileIs3000) {
    UseCfg(General("Temperature = 25\n", "1") + Common("") + TestCase(1, "BAND1") +
           "[LTE TPC table]\nBAND1_TPC_WANTED_P_OFFSET = 0.5\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    handle_->FlushReports(false);
    EXPECT_NE(FileText("run_LTE_band_1.csv").find("[Functionality Decision Temperature 25]"),
              std::string::npos);
    EXPECT_EQ(FileText("run_LTE_band_1.log"), "");

    const std::wstring missing = results_ + L"/no such folder";
    S_START_CONFIG start{};
    start.calResultPath = cal_.c_str();
    start.resultFolder = missing.c_str();
    handle_->StartConfig().Assign(start);
    EXPECT_NE(Run(), 0u);
    EXPECT_EQ(code_, 3000);
}

TEST_F(FuncCheckTest, WithoutThePowerErrorTheDefaultRangeWidensToF1ToF4) {
    EditCheckTruth([](fc::FuncCheckTruth& t) { t.kpi[4].defaultLut.powerErrorDb = 0.0; });
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Decisions(25),
              (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "OTFC"}));
    EXPECT_EQ(DefaultRows(25).at(0),
              "1,0,0,10.0,Default," + std::to_string(kB1[1]) + "," + std::to_string(kB1[4]));
}

TEST_F(FuncCheckTest, RowsCarryTheBenchReadingsAgainstTheCfgLimits) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // f0, OTFC: E-UTRA at floor - 3 dB (left) and 0.5 dB more on the right.
    const auto otfc = KpiRows(25, kB1[0], "OTFC");
    ASSERT_EQ(otfc.size(), 1u);
    const std::vector<std::string>& r = otfc[0];
    EXPECT_NEAR(std::atof(r[8].c_str()), kPowerDbm, 1e-4);                    // configured
    EXPECT_NEAR(std::atof(r[9].c_str()), kPowerDbm + kWantedOffsetDb, 1e-4);  // expected "(0.0)"
    EXPECT_NE(r[9].find("(0.0)"), std::string::npos);
    EXPECT_NEAR(std::atof(r[14].c_str()), kPowerDbm, 1e-6);  // measured
    EXPECT_NEAR(std::atof(r[15].c_str()), kFloorDbc - 3.0, 1e-6);
    EXPECT_NEAR(std::atof(r[16].c_str()), kFloorDbc - 3.0 + 0.5, 1e-6);
    // E-UTRA worst-case margin: -30 dBc - (floor - 3 + 0.5).
    EXPECT_NEAR(std::atof(r[21].c_str()), -30.0 - (kFloorDbc - 2.5), 1e-6);
    EXPECT_NEAR(std::atof(r[36].c_str()), kEvmFloorPct, 1e-6);
    // The mean worst margin is the E-UTRA one; the gain over Default is the LUT's 3 dB.
    EXPECT_NEAR(std::atof(r[44].c_str()), -30.0 - (kFloorDbc - 2.5), 1e-6);
    EXPECT_NEAR(std::atof(r[51].c_str()), 3.0, 1e-6);
    // f4, Default: the 2 dB power error fails the power check.
    const auto error = KpiRows(25, kB1[4], "Default");
    ASSERT_EQ(error.size(), 1u);
    EXPECT_NEAR(std::atof(error[0][14].c_str()), kPowerDbm + 2.0, 1e-6);
    EXPECT_EQ(error[0][38], "X");
}

TEST_F(FuncCheckTest, CurrentAndSpurComeFromThePaAndItsLeakage) {
    UseCfg(General("Temperature = 25\nTemperature Chamber Enable = 0\n") + Common("") +
           TestCase(1, "BAND1", "Current Test Bit Map = 1\nSpur Test Bit Map = 1\n") +
           TestCase(2, "BAND41") +
           "[LTE TPC table]\nBAND1_TPC_WANTED_P_OFFSET = 0.5\nBAND41_TPC_WANTED_P_OFFSET = 0.5\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto rows = KpiRows(25, kB1[0], "OTFC");
    ASSERT_EQ(rows.size(), 1u);
    const etdpd::RouteTruth& pa = pa_.routes[0];
    // The supply draws the PA's quiescent current, its supply term and its output term.
    const double currentMa =
        pa.defaultI0mA + 1000.0 * (pa.gammaAPerV * pa.vpaDefault +
                                   pa.deltaAPerMw * std::pow(10.0, kPowerDbm / 10.0));
    EXPECT_NEAR(std::atof(rows[0][37].c_str()), currentMa, 1e-3);
    // The leakage 10 MHz away from the carrier, 0.5 dB a MHz below the adjacent channel's.
    EXPECT_NEAR(std::atof(rows[0][33].c_str()), kPowerDbm + kFloorDbc - 5.0, 1e-6);
    EXPECT_NEAR(std::atof(rows[0][34].c_str()), kPowerDbm + kFloorDbc + 0.5 - 5.0, 1e-6);
    EXPECT_NEAR(std::atof(rows[0][35].c_str()), -20.0 - (kPowerDbm + kFloorDbc + 0.5 - 5.0), 1e-6);
    EXPECT_EQ(rows[0][41], "");  // spur passes
    EXPECT_EQ(rows[0][43], "");  // current passes
}

// Without manual mode the expected power is the FEBW's maximum less the MPR of the allocation
// (TS 36.101: QPSK over 50 RBs of 10 MHz, 1 dB) plus the wanted-power offset; the SEM levels
// are judged against the 10 MHz mask (segment 4 at -25 dBm the tightest).
TEST_F(FuncCheckTest, MprAndTheSemMaskOfTheAllocation) {
    UseCfg(General("Temperature = 25\nTemperature Chamber Enable = 0\n") + Common("") +
           TestCase(1, "BAND1", "SEM Test Bit Map = 1\n") + TestCase(2, "BAND41") +
           "[LTE TPC table]\nBAND1_TPC_WANTED_P_OFFSET = 0.5\nBAND41_TPC_WANTED_P_OFFSET = 0.5\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto rows = KpiRows(25, kB1[0], "Default");
    ASSERT_EQ(rows.size(), 1u);
    // SEM level: 53 dB below the carrier at the PA's own SEM margin of -8 dB.
    const double semLevel = kPowerDbm - 53.0 - 8.0;
    EXPECT_NEAR(std::atof(rows[0][24].c_str()), semLevel, 1e-6);
    EXPECT_NEAR(std::atof(rows[0][31].c_str()), semLevel, 1e-6);
    EXPECT_NEAR(std::atof(rows[0][32].c_str()), -25.0 - semLevel, 1e-6);
    EXPECT_EQ(rows[0][40], "");  // SEM passes
}

TEST_F(FuncCheckTest, WithoutManualModeTheMprLowersTheExpectedPower) {
    std::string case1 = TestCase(1, "BAND1");
    case1.replace(case1.find("Manual Mode = 1"), 15, "Manual Mode = 0");
    UseCfg(General("Temperature = 25\nTemperature Chamber Enable = 0\n") + Common("") + case1 +
           TestCase(2, "BAND41") +
           "[LTE TPC table]\nBAND1_TPC_WANTED_P_OFFSET = 0.5\nBAND41_TPC_WANTED_P_OFFSET = 0.5\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto rows = KpiRows(25, kB1[0], "OTFC");
    ASSERT_EQ(rows.size(), 1u);
    // 23 dBm without a per-route maximum: min(23, 23 - 1) + 0.5.
    EXPECT_NEAR(std::atof(rows[0][9].c_str()), 22.5, 1e-5);
    EXPECT_NE(rows[0][9].find("(1.0)"), std::string::npos) << rows[0][9];
    EXPECT_EQ(rows[0][12], "50");
}

// A test case without the power check leaves its power flag unset, so each of its frequencies
// is decided "Error" (a failure reported, never a pass).
TEST_F(FuncCheckTest, ATestCaseWithoutThePowerCheckDecidesError) {
    std::string case1 = TestCase(1, "BAND1");
    case1.replace(case1.find("Tx Power Test Bit Map = 1"), 25, "Tx Power Test Bit Map = 0");
    UseCfg(General("Temperature = 25\nTemperature Chamber Enable = 0\n") + Common("") + case1 +
           TestCase(2, "BAND41") +
           "[LTE TPC table]\nBAND1_TPC_WANTED_P_OFFSET = 0.5\nBAND41_TPC_WANTED_P_OFFSET = 0.5\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Decisions(25), std::vector<std::string>(5, "Error"));
    EXPECT_EQ(Decisions(25, 41), (std::vector<std::string>{"OTFC", "OTFC"}));
}

// A chamber that never reaches its target holds the run, a reading a second, until the
// operator stops it: here after 8,000 readings.
TEST_F(FuncCheckTest, AStuckChamberHoldsTheRunUntilTheOperatorStopsIt) {
    UseCheckCfg("Temperature = 45\n");
    EditCheckTruth([](fc::FuncCheckTruth& t) { t.chamberStuck = true; });
    int32_t stop = 0;
    handle_->SetStopFlag(&stop);
    size_t waits = 0;
    wait_ = [&](uint32_t ms) {
        EXPECT_EQ(ms, 1000u);
        if (++waits == 8000) {
            stop = 9876;  // one of the stop values the caller writes
        }
    };
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(code_, 6002);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_TempChamber_GetTemperature_r", Id()), 8001u);
    EXPECT_EQ(fc::SeenBy(Id()).kpiFetches, 0);
}

// The wait for a temperature ends at the 60th reading within a degree of the target. The
// bench's chamber moves by its lag times the distance left at each reading: from 25 to 45 at a
// lag of 0.5 it reads 35, 40, 42.5 and 43.75 before it comes within the degree.
TEST_F(FuncCheckTest, TheChamberWaitEndsAtTheSixtiethReadingWithinADegree) {
    const struct {
        float lag;
        size_t reads;
    } cases[] = {{1.0f, 60u}, {0.5f, 64u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lag);
        TearDown();
        SetUp();
        UseCheckCfg("Temperature = 45\n");
        EditCheckTruth([&c](fc::FuncCheckTruth& t) { t.chamberLag = c.lag; });
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(quorsim::journal::Count("VANTIX_TempChamber_GetTemperature_r", Id()), c.reads);
        EXPECT_EQ(fc::SeenBy(Id()).chamberTargets, std::vector<float>{45.0f});
    }
}

TEST_F(FuncCheckTest, TheEtAndDpdChecksSelectTheirOwnLutModes) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::vector<uint32_t> modes = fc::SeenBy(Id()).lutModes;
    // 2 temperatures x (5 + 2 frequencies) x OTFC then Default.
    ASSERT_EQ(modes.size(), 28u);
    EXPECT_EQ(modes[0], 7u);
    EXPECT_EQ(modes[1], 5u);

    TearDown();
    SetUp();
    UseCfg("[LTE DPD Lab Tool General Settings]\nLTE_BAND = 1,41\nBW0_DPDK_ROUTE = 0,26\n" +
           Common("", "DPD") + TestCase(1, "BAND1") + TestCase(2, "BAND41") +
           "[LTE TPC table]\nBAND1_TPC_WANTED_P_OFFSET = 0.5\nBAND41_TPC_WANTED_P_OFFSET = 0.5\n");
    ASSERT_EQ(Run<CMmrfDpdSmartCharV7>(), 0u) << code_ << " " << detail_;
    modes = fc::SeenBy(Id()).lutModes;
    ASSERT_EQ(modes.size(), 14u);
    EXPECT_EQ(modes[0], 3u);
    EXPECT_EQ(modes[1], 1u);
    // The DPD lists hold six entries; the sixth is judged.
    EXPECT_DOUBLE_EQ(item_->Limits().powerTolerance, 1.0);
    EXPECT_EQ(Decisions(25),
              (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "Error"}));
}

TEST_F(FuncCheckTest, OneWaveformCheckPerKeyAndAMissingOneFails) {
    // A third test case of band 1 with the same downlink bandwidth and SCS adds no key.
    UseCheckCfg("", "", TestCase(3, "BAND1"));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // Key band << 16 | (5 MHz index 2 + 1) << 8 | SCS index 0.
    EXPECT_EQ(fc::SeenBy(Id()).waveformKeys,
              (std::vector<uint32_t>{1u << 16 | 3u << 8, 41u << 16 | 3u << 8}));

    EditCheckTruth([](fc::FuncCheckTruth& t) {
        t.allWaveforms = false;
        t.waveforms = {{0, 1, 3, 0}};  // band 41's is missing
    });
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 5001);
    EXPECT_EQ(fc::SeenBy(Id()).lutModes.size(), 28u);  // none added: nothing ran
}

TEST_F(FuncCheckTest, UnitTestTakesTheBuiltInPlanWithoutAskingThePhone) {
    UseCheckCfg("UnitTest = 1\nTemperature Chamber Enable = 0\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto& plan = item_->BandPlan();
    ASSERT_EQ(plan.size(), 2u);
    const auto& cbw = plan[0].routes.at(0).febws.at(0).cbws.at(0);
    EXPECT_DOUBLE_EQ(cbw.bandwidthMhz, 5.0);
    EXPECT_EQ(cbw.subbandFreqsKhz, (std::vector<uint32_t>{1920000, 1950000, 1980000}));
    EXPECT_EQ(plan[1].routes.at(0).compRoute, 26);
    const fc::Seen seen = fc::SeenBy(Id());
    EXPECT_EQ(seen.parameterRequests, 0);
    EXPECT_TRUE(seen.lutModes.empty());  // both LUT runs without the phone's selection
    EXPECT_TRUE(seen.chamberTargets.empty());
    EXPECT_EQ(Decisions(25).size(), 3u);
}

TEST_F(FuncCheckTest, NoisyReadingsKeepTheDecisions) {
    SetKnobs([](etdpd::Knobs& k) {
        k.aclrNoiseDb = 0.2;
        k.evmNoisePct = 0.1;
    });
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Decisions(25),
              (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "Error"}));
    // Ten repeats of noise: the power varies, but within a small multiple of its sigma.
    const auto rows = KpiRows(25, kB1[0], "OTFC");
    ASSERT_EQ(rows.size(), 1u);
    const double variation = std::atof(rows[0][46].c_str());
    EXPECT_GT(variation, 0.0);
    EXPECT_LT(variation, 2.0);
    EXPECT_NEAR(std::atof(rows[0][14].c_str()), kPowerDbm, 0.3);
}

TEST_F(FuncCheckTest, ALossyCompensatedCableReadsThePhonesPower) {
    for (int band : {1, 41}) {
        quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_TX, 3);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band, 0, quorsim::ports::kEveryCarkit,
                                    {{8000, 6.0}, {30000, 6.0}});
    }
    quorsim::rf::SetTrueLoss(Id(), 3, 0, {{8000, 6.0}, {30000, 6.0}});
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Decisions(25),
              (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "Error"}));
    EXPECT_NEAR(std::atof(KpiRows(25, kB1[0], "OTFC").at(0)[14].c_str()), kPowerDbm, 1e-3);

    // Uncompensated, the 6 dB loss shows as a power error at every frequency.
    for (int band : {1, 41}) {
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band, 0, quorsim::ports::kEveryCarkit,
                                    {{8000, 0.0}, {30000, 0.0}});
    }
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> both = Decisions(25);  // the first run's rows, then these
    ASSERT_EQ(both.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(both.begin() + 5, both.end()),
              (std::vector<std::string>(5, "Error")));
}

// A car-kit phone on a car-kit bench: the phone's carkit map wires LTE Tx routes 0 (band 1)
// and 26 (band 41) through car kit 3, which the instrument has at port 4 behind a cable of
// 6 dB that it compensates per car kit. Car kit 0's port 1 loses 6 dB and has no loss known.
TEST_F(FuncCheckTest, ACarkitPhoneIsMeasuredOnItsCarkitsPorts) {
    Phone().carkits.lteTx = {{0, 1, 3, 0}, {26, 41, 3, 0}};
    quorsim::ports::SetCarkitMode(true);
    for (int band : {1, 41}) {
        quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 3, RF_PORT_TYPE_TX, 4);
    }
    quorsim::ports::SetCarkitHasLoss(3, true);
    quorsim::ports::SetCarkitLoss(0, 3, {{8000, 6.0}, {30000, 6.0}});
    quorsim::rf::SetTrueLoss(Id(), 4, 0, {{8000, 6.0}, {30000, 6.0}});
    quorsim::rf::SetTrueLoss(Id(), 1, 0, {{8000, 6.0}, {30000, 6.0}});

    // Without the lab run's car-kit byte the same bench measures on car kit 0's port, whose
    // loss shows as a power error at every frequency.
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Decisions(25), (std::vector<std::string>(5, "Error")));
    EXPECT_EQ(quorsim::rf::CurrentPort(Id(), quorsim::SimRat::kLte, 0), 1);

    // With it, on car kit 3's port and its compensated loss.
    labRun_.carkitMode = 1;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> both = Decisions(25);  // the first run's rows, then these
    ASSERT_EQ(both.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(both.begin() + 5, both.end()),
              (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "Error"}));
    EXPECT_NEAR(std::atof(KpiRows(25, kB1[0], "OTFC").at(1)[14].c_str()), kPowerDbm, 1e-3);
    EXPECT_EQ(quorsim::rf::CurrentPort(Id(), quorsim::SimRat::kLte, 0), 4);
    const std::optional<quorsim::ports::AppliedLoss> tx =
        quorsim::ports::Applied(Id(), quorsim::SimRat::kNone, 0);
    ASSERT_TRUE(tx.has_value());
    EXPECT_EQ(tx->carkits, std::vector<int>{3});
}

// A test case that measures the current needs the power supply the lab run selected (type
// neither 0 nor -1): without one the configuration is refused before any command; with one
// the current is read at every point.
TEST_F(FuncCheckTest, ACurrentTestWithoutAPowerSupplyIsRefused) {
    UseCfg(General("Temperature = 25\nTemperature Chamber Enable = 0\n") + Common("") +
           TestCase(1, "BAND1", "Current Test Bit Map = 1\n") + TestCase(2, "BAND41") +
           "[LTE TPC table]\nBAND1_TPC_WANTED_P_OFFSET = 0.5\nBAND41_TPC_WANTED_P_OFFSET = 0.5\n");
    for (const int32_t psuType : {0, -1, 1}) {
        SCOPED_TRACE(psuType);
        quorsim::journal::Clear();
        labRun_.psuType = psuType;
        const bool selected = psuType == 1;
        if (!selected) {
            EXPECT_EQ(Run(), 1u);
            EXPECT_EQ(code_, 1002u);
            EXPECT_EQ(detail_,
                      "cfg [LTE DPD Functionality RF KPI Meas NSFT Test Case_1] Current Test Bit "
                      "Map = 1, but no PSU is selected");
            EXPECT_EQ(quorsim::journal::Count("VANTIX_PSU_MeasureCurrent_r", Id()), 0u);
            continue;
        }
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(quorsim::journal::Count("VANTIX_PSU_MeasureCurrent_r", Id()), 10u);
        const auto rows = KpiRows(25, kB1[0], "OTFC");
        ASSERT_FALSE(rows.empty());
        EXPECT_GT(std::atof(rows.back()[37].c_str()), 0.0);
        EXPECT_EQ(rows.back()[43], "");
        const std::vector<std::string> decisions = Decisions(25);
        ASSERT_GE(decisions.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(decisions.end() - 5, decisions.end()),
                  (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "Error"}));
    }
}

TEST_F(FuncCheckTest, AFetchThatFailsOnceIsRetriedIntoOneResult) {
    UseCheckCfg("Temperature = 25\nTemperature Chamber Enable = 0\n", "Retry_Count = 1\n");
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_DPD_KPI_V7_FetchResult_r";
    spec.handle = Id();
    spec.result = -1;
    quorsim::failures::Inject(spec);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(KpiRows(25, kB1[0], "OTFC").size(), 1u);
    EXPECT_EQ(Decisions(25).size(), 5u);
    // Without a retry the same failure ends the run with the flow's code and its cause kept.
    UseCheckCfg("Temperature = 25\nTemperature Chamber Enable = 0\n");
    quorsim::failures::Inject(spec);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_NE(detail_.find("5002"), std::string::npos) << detail_;
}

// The retries are any unsigned count: a large one only repeats a failing attempt, and a run
// whose fetch fails once still measures once.
TEST_F(FuncCheckTest, AnyUnsignedRetryCountIsTaken) {
    for (const char* retries : {"Retry_Count = 5000\n", "Retry_Count = 2147483647\n"}) {
        UseCheckCfg("Temperature = 25\nTemperature Chamber Enable = 0\n", retries);
        quorsim::FailureSpec spec;
        spec.function = "VANTIX_LTE_DPD_KPI_V7_FetchResult_r";
        spec.handle = Id();
        spec.result = -1;
        quorsim::failures::Inject(spec);
        const size_t before = KpiRows(25, kB1[0], "OTFC").size();
        ASSERT_EQ(Run(), 0u) << retries << code_ << " " << detail_;
        EXPECT_EQ(KpiRows(25, kB1[0], "OTFC").size() - before, 1u) << retries;
    }
}

TEST_F(FuncCheckTest, NoMeasurementIsAFetchFailure) {
    UseCheckCfg("Temperature = 25\nTemperature Chamber Enable = 0\n");
    EditCheckTruth([](fc::FuncCheckTruth& t) { t.fetchCountOverride = 0; });
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_NE(detail_.find("5002"), std::string::npos) << detail_;
}

TEST_F(FuncCheckTest, APhoneThatNeverEndsItsPagesFails) {
    EditCheckTruth([](fc::FuncCheckTruth& t) { t.neverLast = true; });
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_EQ(fc::SeenBy(Id()).parameterRequests, 100);
}

TEST_F(FuncCheckTest, ConfigurationRefusals) {
    struct Case {
        std::string general, common, cases;
        const char* why;
    };
    const Case table[] = {
        {"", "Instr Delay Meas Time(ms) = 13\n", "", "delay not 10N + 0/1/2"},
        {"", "Instr Meas Interval Time(ms) = 15\n", "", "interval not 10N"},
        {"", "Retry_Count = -1\n", "", "a negative retry count (billions, wrapped)"},
        {"", "", "[LTE DPD Functionality RF KPI Meas NSFT Test Case_3]\nBAND Indicator = BANDx\n",
         "no digits after the prefix"},
        {"", "", TestCase(3, "BAND1", "", "32"), "no modulation order"},
        {"", "", TestCase(3, "BAND1", "Uplink Power Sweep Step(dBm) = 0\n"), "a zero step"},
    };
    for (const Case& c : table) {
        UseCheckCfg(c.general, c.common, c.cases);
        EXPECT_EQ(Run(), 1u) << c.why;
        EXPECT_EQ(code_, 1002) << c.why;
    }
    UseCfg(General("") + Common("") + TestCase(1, "BAND1"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);  // band 41 has no test case
    // A delay of 12 passes; 900 repeats are cut to 500.
    UseCheckCfg("UnitTest = 1\n",
                "Instr Delay Meas Time(ms) = 12\n"
                "Functionality_check_times_max = 900\n");
    item_ = std::make_unique<CMmrfEtFuncCheckV8>(Handle(), id_, 0x10);
    item_->ParseCalibrationConfig();
    EXPECT_EQ(item_->CheckTimesMax(), 500);
}

// A seventh-generation phone names its routes by Tx verify index: the check sends the index
// its query maps each comp route to (the PA's routes here carry those numbers), and a comp
// route the phone does not map is refused rather than tested on another route.
TEST_F(FuncCheckTest, GenerationSevenSendsTheTxVerifyIndexOfEachCompRoute) {
    // The phone's lists are read once per handle: each case sets up a fresh one.
    const auto useGenerationSeven = [&](bool mapBoth) {
        UseElvaBands({1, 41});
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][1].clear();
        quorsim::dynamic::Append(&profile.lists[0][1], func_check_testing::TxVerifyRecord(7, 0));
        if (mapBoth) {
            quorsim::dynamic::Append(&profile.lists[0][1],
                                     func_check_testing::TxVerifyRecord(9, 26));
        }
        quorsim::dynamic::SetProfile(Id(), profile);
        pa_.routes[0].compRoute = 7;
        pa_.routes[1].compRoute = 9;
        etdpd::SetTruth(Id(), pa_);
        UseCfg(General("Temperature = 25\nTemperature Chamber Enable = 0\n") + Common("") +
               TestCase(1, "BAND1") + TestCase(2, "BAND41") +
               "[LTE TPC table]\nBAND1_CID0_BW0_TPC_WANTED_P_OFFSET = 0.5\n"
               "BAND41_CID26_BW0_TPC_WANTED_P_OFFSET = 0.5\n");
    };
    useGenerationSeven(true);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Decisions(25),
              (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "Error"}));
    EXPECT_DOUBLE_EQ(item_->BandPlan()[0].routes[0].febws[0].wantedPowerOffset, kWantedOffsetDb);

    TearDown();
    SetUp();
    useGenerationSeven(false);  // comp route 26 not mapped
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005);
}

// A failed chamber read counts as no reading, and a refused stop after
// a failure is only logged: neither is the run's failure.
TEST_F(FuncCheckTest, EveryFailedCallFailsTheRun) {
    const auto reset = [&] {
        TearDown();
        SetUp();
        EditCheckTruth([](fc::FuncCheckTruth& t) {
            t.entries.pop_back();
            t.entries[0].freqKhz[3].resize(1);
            t.chamberLag = 1.0f;
        });
        // The current and spur measurements are in the run, so their failures are swept too.
        UseCfg(General("Temperature = 25\n", "1") + Common("") +
               TestCase(1, "BAND1", "Current Test Bit Map = 1\nSpur Test Bit Map = 1\n"));
    };
    ExpectEachCallFailsTheRun(
        reset, [&] { return Run(); },
        {"VANTIX_PSU_MeasureCurrent_r", "VANTIX_EN_ET_Tuning_TxSpurFetch_r",
         "QUOR_MMRf_CheckDpdFunctionality_r", "VANTIX_LTE_DPD_KPI_V7_FetchResult_r"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
