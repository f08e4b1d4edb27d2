// The ET lab PA-bias tuning run on the bench. The PA's E-UTRA ACLR (left) is
//   -45 + 0.02 (d - d*)^2 + 1.5/256 (code - 19)^2 + 3 max(0, 1.0 - VPA min) + 0.05 |b0 - 0x20| dBc
// at GC code `code` (1/16 dB), the right side 0.5 dB worse; the supply current
// 360 mA + 80 mA/V x VPA max - 20 mA/dB x GC + 2 mA x (b0 - 0x20). The CFG sweeps bias group 0
// over 0x18, 0x20, 0x28 (three code words), VPA max 3.0/3.4, VPA min 0.8/1.0 and VAB min 1.2,
// with four GC trials from 0.0 dB in steps of 0.5 dB.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../../foundation/ports/captured_log.h"
#include "lab/dpd_lab/lab_pa_bias_setting.h"
#include "lab/et_lab/et_lab_test_support.h"
#include "lab/et_lab/mmrf_et_lab_pa_bias_tuning_v7.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/et_v7.h"
#include "quorsim/etdpd.h"
#include "quorsim/pa_bias_tuning.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using et_lab_testing::Fields;

constexpr uint16_t kBand = 1;
constexpr uint16_t kRoute = 1;
constexpr uint32_t kSubBands[4] = {1922500, 1937500, 1952500, 1967500};
constexpr uint32_t kNrSubBands[4] = {3430000, 3450000, 3470000, 3490000};
using et_lab_testing::kDbPerCode2;
using et_lab_testing::kGcStarCode;
constexpr int kTrials = 4;
const uint32_t kBiasWords[3] = {0x18, 0x20, 0x28};

enum Column {
    kLut = 2,
    kSubband = 3,
    kGc = 6,
    kCand = 7,
    kPaBias = 10,
    kOpt = 11,
    kVpaMax = 12,
    kVpaMin = 13,
    kVabMin = 14,
    kPattern = 16,
    kAclrL = 23,
    kCurrent = 43,
    kColumns = 45
};

// The bench's left ACLR of a row at the delay optimum.
double TrueAclrLeft(double gc, double vpaMin, uint32_t b0) {
    const int code = static_cast<int>(std::lround(gc * 16.0));
    return -45.0 + kDbPerCode2 * (code - kGcStarCode) * (code - kGcStarCode) +
           3.0 * std::max(0.0, 1.0 - vpaMin) + 0.05 * std::abs(static_cast<int>(b0) - 0x20);
}

class EtLabPaBiasTest : public et_lab_testing::EtLabItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetUpEtLab(kBand, 78);
        SetUpGcBench({{etdpd::EtRat::kLte, {kBand, kRoute}}, {etdpd::EtRat::kNr, {78, 2}}});
        pa_.routes = {et_lab_testing::GcSearchRoute(etdpd::EtRat::kLte, kBand, kRoute, kSubBands),
                      et_lab_testing::GcSearchRoute(etdpd::EtRat::kNr, 78, 2, kNrSubBands)};
        for (etdpd::RouteTruth& truth : pa_.routes) {
            // Supply need 2.18 V at 23 dBm: both VPA max values leave headroom. A VPA min
            // below 1.0 V costs 3 dB/V, a bias step from 0x20 0.05 dB and 2 mA.
            truth.vreqBase = 2.0;
            truth.vpaMinKneeV = 1.0;
            truth.dbPerVBelowKnee = 3.0;
            truth.aclrDbPerBiasStep = 0.05;
            truth.currentMaPerBiasStep = 2.0;
        }
        et_lab_testing::UseLteFiveMhzDelayCases(&pa_.routes[0]);
        // NR at 20 MHz: group-delay cases 12 (pattern 0) and 16 (pattern 4), optimum 0.
        pa_.routes[1].delayCaseIds[0] = 12;
        pa_.routes[1].delayCaseIds[1] = 16;
        etdpd::SetTruth(Id(), pa_);
        const std::string zeros = "0,0,0,0,0,0,0,0";
        UseIni(et_lab_testing::EtSection("LTE BAND1 BW0 ET", 3, zeros, zeros) +
               et_lab_testing::EtSection("NR n78 BW0 ET", 3, zeros, zeros));
    }

    // The CFG of the WP; `extra` goes first into the voltage section, `gcExtra` into the GC
    // section, `general` into the general section (a key given twice reads as its first).
    void UseCfg(int mode, const std::string& general = "", const std::string& voltage = "",
                const std::string& gcExtra = "", const std::string& bias = "") {
        const std::string m = std::to_string(mode);
        LteItemTest::UseCfg(
            "[LTE Common]\nLTE_BAND = 1\n[LTE ET]\nStart Cal Timeout = 5\n"
            "[General ET Bias Parameter]\n" +
            general +
            "LUT_index = 0\nET_Bias_Iteration = 1\nLTE_ET_Manual_Comp_Route = 1\n"
            "NR_ET_Manual_Comp_Route = 2\nLTE_ET_Manual_Subband_Index = 1\n"
            "NR_ET_Manual_Subband_Index = 1\n"
            "[LTE ET Bias Tuning TX power Settings]\nLTE_Target_Power_manual = 1\n"
            "LTE_ET_Tx_Power_BW_Full_RB_LUT0 = 23,23,23\n"
            "LTE_ET_Tx_Power_BW_Partial_RB_LUT0 = 23,23,23\n"
            "LTE_ET_Tx_Power_BW_Full_RB_LUT1 = 15,15,15\n"
            "LTE_ET_Tx_Power_BW_Partial_RB_LUT1 = 15,15,15\n"
            "[LTE Bias Determination Results Settings]\nDetermine_Mode = " +
            m +
            "\n[LTE ET Bias Tuning Delay Settings]\n"
            "LTE_ET_Group_Delay_Range_RBidx_Start = -8,-8,-8,-8,-8,-8,-8,-8\n"
            "LTE_ET_Group_Delay_Range_RBidx_End = -2,-2,-2,-2,-2,-2,-2,-2\n"
            "[LTE ET Bias Tuning GC Settings]\n" +
            gcExtra +
            "LTE_GC_Trial_Number = 4\nLTE_ET_Comp_Route1_BW0_Initial_GC = 0,0,0,0\n"
            "LTE_ET_Comp_Route1_BW0_Delta_GC = 0.5,0.5,0.5,0.5\n"
            "LTE_ET_GC_Search_BW0 = 5\nLTE_ET_GC_Search_Pattern = 0,1\n"
            "[LTE ET Bias Setting]\n" +
            bias +
            "LTE_Comp_Route1_BW0_PA_Bias_Start = 0x18,0x00,0x00,0x00,0x00\n"
            "LTE_Comp_Route1_BW0_PA_Bias_Stop = 0x28,0x00,0x00,0x00,0x00\n"
            "LTE_Comp_Route1_BW0_PA_Bias_Step = 8,0,0,0,0\n"
            "[LTE ET Voltage Setting]\n" +
            voltage +
            "LTE_VPA_Max_Initial = 3.0,3.0\nLTE_VPA_Max_Tuning_step = 0.4,0.4\n"
            "LTE_VPA_Max_Count = 2,2\nLTE_VPA_Min_Initial = 0.8,0.8\n"
            "LTE_VPA_Min_Tuning_step = 0.2,0.2\nLTE_VPA_Min_Count = 2,2\n"
            "LTE_VAB_Min_Initial = 1.2\nLTE_VAB_Min_Count = 1\n"
            // The usual sections say otherwise: the item must not read them.
            "[General ET Parameter]\nLTE_ET_Manual_Subband_Index = 2\n"
            "[LTE ET Lab Tuning GC Settings]\nLTE_GC_Trial_Number = 9\n");
    }

    // The NR CFG of the WP with its GC trials, search bandwidth and patterns, last code word
    // and VPA min grid.
    struct NrChoice {
        std::string trials, searchBw, patterns, biasStop, vpaMinInitial, vpaMinCount;
    };
    void UseNrCfg(const NrChoice& c) {
        LteItemTest::UseCfg(
            "[NR Common]\nNR_BAND = 78\n[NR ET]\nStart Cal Timeout = 5\n"
            "[General ET Bias Parameter]\nLUT_index = 0\nET_Bias_Iteration = 1\n"
            "LTE_ET_Manual_Comp_Route = 1\nNR_ET_Manual_Comp_Route = 2\n"
            "LTE_ET_Manual_Subband_Index = 1\nNR_ET_Manual_Subband_Index = 1\n"
            "[NR ET Bias Tuning TX power Settings]\nNR_Target_Power_manual = 1\n"
            "NR_ET_Tx_Power_Inner_RB_LUT0 = 23\nNR_ET_Tx_Power_Outer_RB_LUT0 = 23\n"
            "NR_ET_Tx_Power_Edge_RB_LUT0 = 23\n"
            "[NR Bias Determination Results Settings]\nDetermine_Mode = 0\n"
            "[NR ET Bias Tuning Delay Settings]\nNR_ET_Fast_Search_Flag = 0\n"
            "NR_ET_Group_Delay_Range_RBidx_Start = -2,-2,-2,-2,-2,-2,-2,-2\n"
            "NR_ET_Group_Delay_Range_RBidx_End = 2,2,2,2,2,2,2,2\n"
            "[NR ET Bias Tuning GC Settings]\nNR_GC_Trial_Number = " +
            c.trials +
            "\nNR_ET_Comp_Route2_BW0_Initial_GC = 0,0,0,0\n"
            "NR_ET_Comp_Route2_BW0_Delta_GC = 0.5,0.5,0.5,0.5\n"
            "NR_ET_GC_Search_BW0 = " +
            c.searchBw + "\nNR_ET_GC_Search_Pattern = " + c.patterns +
            "\n[NR ET Bias Setting]\nNR_Comp_Route2_BW0_PA_Bias_Start = 0x18,0x00,0x00,0x00,0x00\n"
            "NR_Comp_Route2_BW0_PA_Bias_Stop = " +
            c.biasStop +
            ",0x00,0x00,0x00,0x00\n"
            "NR_Comp_Route2_BW0_PA_Bias_Step = 8,0,0,0,0\n"
            "[NR ET Voltage Setting]\nNR_VPA_Max_Initial = 3.0,3.0\nNR_VPA_Max_Tuning_step = 0,0\n"
            "NR_VPA_Max_Count = 1,1\nNR_VPA_Min_Initial = " +
            c.vpaMinInitial + "\nNR_VPA_Min_Tuning_step = 0.2,0.2\nNR_VPA_Min_Count = " +
            c.vpaMinCount + "\nNR_VAB_Min_Initial = 1.2\nNR_VAB_Min_Count = 1\n");
    }

    uint32_t Run(uint16_t rat = CMmrfEtCalibrationV7::kRatLte) {
        item_ = std::make_unique<CMmrfEtLabTuningPaBiasV7>(Handle(), id_, rat,
                                                           &MakeEtLabPaBiasCodeWords);
        const uint32_t result = item_->RunCalibration(true);
        code_ = item_->ErrorStatus().GetCode();
        detail_ = item_->ErrorStatus().GetDetail();
        return result;
    }

    // The rows of a report section (45 fields each) and the section names seen.
    std::vector<std::vector<std::string>> Rows(std::vector<std::string>* sections = nullptr) {
        handle_->FlushReports(false);
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            if (sections != nullptr && !line.empty() && line[0] == '[') {
                sections->push_back(line);
            }
            const std::vector<std::string> fields = Fields(line);
            if (fields.size() == kColumns && fields[0] != "Band") {
                rows.push_back(fields);
            }
        }
        return rows;
    }

    std::unique_ptr<CMmrfEtLabTuningPaBiasV7> item_;
    int32_t code_ = 0;
    std::string detail_;
};

// Step 4: every code word and voltage combination is searched at the voltages the CFG's grids
// give, the phone's readings follow what it holds, and each code word's best case sits at VPA
// min 1.0 V (0.8 V clips the troughs: 0.6 dB worse) with one "V" each; the bias is reset.
TEST_F(EtLabPaBiasTest, EveryCodeWordsBestCaseIsAtTheFullSupplyFloor) {
    UseCfg(0);
    quorsim::journal::Clear();
    const unsigned resets = etdpd::PaBiasTuningResets(Id());
    std::vector<std::string> sections;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::vector<std::string>> rows = Rows(&sections);
    // 3 code words x 2 VPA max x 2 VPA min x 2 patterns x 4 trials, one sub-band.
    ASSERT_EQ(rows.size(), 3u * 2 * 2 * 2 * kTrials);
    EXPECT_NE(
        std::find(sections.begin(), sections.end(), "[LTE ET Pa Bias Summay Data Iteration 0]"),
        sections.end());
    std::map<std::string, int> marks;  // "V" per code word
    std::set<std::tuple<double, double, double>> supplies;
    for (const auto& row : rows) {
        SCOPED_TRACE(row[kPaBias] + " " + row[kVpaMax] + " " + row[kVpaMin] + " " + row[kGc]);
        EXPECT_EQ(row[kSubband], "1");
        EXPECT_EQ(row[kLut], "0");
        const double gc = std::atof(row[kGc].c_str());
        const double vpaMax = std::atof(row[kVpaMax].c_str());
        const double vpaMin = std::atof(row[kVpaMin].c_str());
        supplies.insert({vpaMax, vpaMin, std::atof(row[kVabMin].c_str())});
        const uint32_t b0 = std::strtoul(row[kPaBias].c_str(), nullptr, 16);
        EXPECT_NEAR(std::atof(row[kAclrL].c_str()), TrueAclrLeft(gc, vpaMin, b0), 1e-6);
        if (row[kOpt] == "V") {
            ++marks[row[kPaBias]];
            EXPECT_NEAR(vpaMin, 1.0, 1e-9);
            // Mode 0: the lowest ACLR, at GC 1.0 dB (code 16, three from the optimum 19).
            EXPECT_NEAR(gc, 1.0, 1e-9);
        }
        if (row[kCand] == "O") {
            EXPECT_NEAR(gc, 1.0, 1e-9);
        }
    }
    EXPECT_EQ(supplies, (std::set<std::tuple<double, double, double>>{
                            {3.0, 0.8, 1.2}, {3.0, 1.0, 1.2}, {3.4, 0.8, 1.2}, {3.4, 1.0, 1.2}}));
    ASSERT_EQ(marks.size(), 3u);
    for (const uint32_t word : kBiasWords) {
        char text[32];
        std::snprintf(text, sizeof text, "%x 0 0 0 0", word);
        EXPECT_EQ(marks[text], 1) << text;
    }
    // The last combination's start carried tenths 34 and 10 (LUT 0 and 1 alike) and VAB 12.
    const std::optional<etdpd::EtV7Held> held =
        etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, kBand, kRoute, 20000);
    ASSERT_TRUE(held.has_value());
    const auto* block = reinterpret_cast<const MmrfEtV7StartBlock*>(held->block.data());
    EXPECT_EQ(block->vpaMax[0], 34);
    EXPECT_EQ(block->vpaMax[1], 34);
    EXPECT_EQ(block->vpaMin[0], 10);
    EXPECT_EQ(block->vpaMin[1], 10);
    EXPECT_EQ(block->vabMin, 12);
    EXPECT_EQ(etdpd::PaBiasTuningResets(Id()), resets + 1);
    // One ET calibration a trial of every combination; the tool usage once.
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_StartEtCalibration_V7_r", Id()),
              static_cast<size_t>(3 * 4 * kTrials));
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetToolUsage_r", Id()), 1u);
}

// The NR item reads its own RAT's sections and finds the same best cases at 20 MHz.
TEST_F(EtLabPaBiasTest, TheNrItemFindsTheSameBestCases) {
    UseNrCfg({"4", "20", "0,4", "0x20", "0.8,0.8", "2,2"});
    EditTruth([](etdpd::RouteTruth& r) { r.delayBase = 0; });
    std::vector<std::string> sections;
    ASSERT_EQ(Run(CMmrfEtCalibrationV7::kRatNr), 0u) << code_ << " " << detail_;
    const std::vector<std::vector<std::string>> rows = Rows(&sections);
    // 2 code words x 2 VPA min x 2 patterns x 4 trials.
    ASSERT_EQ(rows.size(), 2u * 2 * 2 * kTrials);
    EXPECT_NE(
        std::find(sections.begin(), sections.end(), "[NR ET Pa Bias Summay Data Iteration 0]"),
        sections.end());
    int marks = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row[kPaBias] + " " + row[kVpaMin] + " " + row[kGc]);
        EXPECT_EQ(row[0], "78");
        const double gc = std::atof(row[kGc].c_str());
        const double vpaMin = std::atof(row[kVpaMin].c_str());
        const uint32_t b0 = std::strtoul(row[kPaBias].c_str(), nullptr, 16);
        EXPECT_NEAR(std::atof(row[kAclrL].c_str()), TrueAclrLeft(gc, vpaMin, b0), 1e-6);
        if (row[kOpt] == "V") {
            ++marks;
            EXPECT_NEAR(vpaMin, 1.0, 1e-9);
            EXPECT_NEAR(gc, 1.0, 1e-9);
        }
    }
    EXPECT_EQ(marks, 2);
}

// A later pattern at group-delay index 0 counts as searched: at 25 MHz pattern 4 is index 5,
// pattern 0 index 0, so the second test case is measured without a delay search of its own.
TEST_F(EtLabPaBiasTest, ALaterPatternAtIndexZeroIsNotSearchedAgain) {
    UseNrCfg({"1", "25", "4,0", "0x18", "1.0,1.0", "1,1"});
    // The route knows both cases: 128 RBs at index 5 and 2 RBs at index 0.
    EditTruth([](etdpd::RouteTruth& r) {
        r.delayCaseIds[0] = 5;
        r.rbCaseRbs[0] = 128;
        r.delayCaseIds[1] = 0;
        r.rbCaseRbs[1] = 2;
    });
    testing_support::CapturedLog log;
    quorsim::journal::Clear();
    ASSERT_EQ(Run(CMmrfEtCalibrationV7::kRatNr), 0u) << code_ << " " << detail_;
    const std::vector<std::string> lines = log.TextsOf(Id());
    std::vector<std::string> indices;
    for (const std::string& line : lines) {
        if (line.rfind("grpdlyIdx = ", 0) == 0 || line.rfind("SKIP this round", 0) == 0) {
            indices.push_back(line);
        }
    }
    const std::vector<std::string> expected = {"grpdlyIdx = 5 , grpdlyIdxAll = 5",
                                               "grpdlyIdx = 0 , grpdlyIdxAll = 0",
                                               "SKIP this round for GrpdlyIdx0"};
    EXPECT_EQ(indices, expected);
}

// Mode 2 judges by the supply current: 360 + 80 x VPA max - 20 x GC + 2 x (b0 - 0x20) mA, so
// every test case picks its highest passing GC; the best case is still the lowest ACLR.
TEST_F(EtLabPaBiasTest, TheCurrentFollowsTheHeldSupplyAndBias) {
    UseCfg(2);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::vector<std::string>> rows = Rows();
    ASSERT_EQ(rows.size(), 3u * 2 * 2 * 2 * kTrials);
    int marks = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row[kPaBias] + " " + row[kVpaMax] + " " + row[kGc]);
        const double gc = std::atof(row[kGc].c_str());
        const double vpaMax = std::atof(row[kVpaMax].c_str());
        const int b0 = static_cast<int>(std::strtoul(row[kPaBias].c_str(), nullptr, 16));
        EXPECT_NEAR(std::atof(row[kCurrent].c_str()),
                    360.0 + 80.0 * vpaMax - 20.0 * gc + 2.0 * (b0 - 0x20), 1e-6);
        if (row[kCand] == "O") {
            EXPECT_NEAR(gc, 1.5, 1e-9);
        }
        marks += row[kOpt] == "V" ? 1 : 0;
    }
    EXPECT_EQ(marks, 3);
}

TEST_F(EtLabPaBiasTest, ANoisyBenchStillFindsTheBestCases) {
    UseCfg(0);
    SetKnobs([](etdpd::Knobs& k) { k.aclrNoiseDb = 0.02; });
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // The supply floor costs 0.6 dB, the next GC trial 0.05 dB: far above the noise.
    int marks = 0;
    for (const auto& row : Rows()) {
        if (row[kOpt] == "V") {
            ++marks;
            EXPECT_NEAR(std::atof(row[kVpaMin].c_str()), 1.0, 1e-9);
            EXPECT_NEAR(std::atof(row[kGc].c_str()), 1.0, 1e-9);
        }
    }
    EXPECT_EQ(marks, 3);
}

TEST_F(EtLabPaBiasTest, ALossyCompensatedCableReadsThePowerTrue) {
    UseCfg(0);
    const std::vector<quorsim::LossPoint> loss{{18000, 12.0}, {21000, 12.0}};
    quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand, 0, RF_PORT_TYPE_TX, 3);
    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand, 0, quorsim::ports::kEveryCarkit,
                                loss);
    quorsim::rf::SetTrueLoss(Id(), 3, 0, loss);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::vector<std::string>> rows = Rows();
    ASSERT_FALSE(rows.empty());
    int marks = 0;
    for (const auto& row : rows) {
        EXPECT_NEAR(std::atof(row[20].c_str()), 23.0, 0.06);  // Measure_Pwp: the CFG's power
        marks += row[kOpt] == "V" ? 1 : 0;
    }
    EXPECT_EQ(marks, 3);
}

// VPA max counts 3 and 1 with both LUTs searched: three VPA max steps; LUT 1 (15 dBm) runs only
// at its single value, which the phone keeps in the start for the steps beyond it.
TEST_F(EtLabPaBiasTest, ALutWithAShorterGridSitsOutTheStepsBeyondIt) {
    UseCfg(0, "LUT_index = 2\n", "LTE_VPA_Max_Count = 3,1\nLTE_VPA_Min_Count = 1,1\n", "",
           "LTE_Comp_Route1_BW0_PA_Bias_Stop = 0x18,0x00,0x00,0x00,0x00\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::multiset<std::pair<std::string, std::string>> seen;  // (LUT, VPA max) per row
    for (const auto& row : Rows()) {
        seen.insert({row[kLut], row[kVpaMax]});
    }
    const size_t perCase = 2u * kTrials;  // two patterns
    EXPECT_EQ(seen.count({"0", "3.000000"}), perCase);
    EXPECT_EQ(seen.count({"0", "3.400000"}), perCase);
    EXPECT_EQ(seen.count({"0", "3.800000"}), perCase);
    EXPECT_EQ(seen.count({"1", "3.000000"}), perCase);
    EXPECT_EQ(seen.size(), 4 * perCase);
    const std::optional<etdpd::EtV7Held> held =
        etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, kBand, kRoute, 20000);
    ASSERT_TRUE(held.has_value());
    const auto* block = reinterpret_cast<const MmrfEtV7StartBlock*>(held->block.data());
    EXPECT_EQ(block->vpaMax[0], 38);
    EXPECT_EQ(block->vpaMax[1], 30);
}

// A step no grid value reaches is never sent and is taken, however large.
TEST_F(EtLabPaBiasTest, AStepNoGridValueReachesIsTaken) {
    UseCfg(0, "",
           "LTE_VPA_Max_Tuning_step = 30,-40\nLTE_VPA_Max_Count = 1,1\n"
           "LTE_VPA_Min_Tuning_step = -26,26\nLTE_VPA_Min_Count = 1,1\n"
           "LTE_VAB_Min_Tuning_step = 100\n",
           "", "LTE_Comp_Route1_BW0_PA_Bias_Stop = 0x18,0x00,0x00,0x00,0x00\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::optional<etdpd::EtV7Held> held =
        etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, kBand, kRoute, 20000);
    ASSERT_TRUE(held.has_value());
    const auto* block = reinterpret_cast<const MmrfEtV7StartBlock*>(held->block.data());
    EXPECT_EQ(block->vpaMax[0], 30);
    EXPECT_EQ(block->vpaMin[0], 8);
}

// A LUT without a grid leaves the start's own supplies (the ET section's 4.5 V and 1.1 V of
// LUT 1) as they are, while LUT 0 steps its grid; its initial values, never sent, may be any.
TEST_F(EtLabPaBiasTest, ALutWithoutAGridKeepsTheStartsSupplies) {
    UseCfg(0, "",
           "LTE_VPA_Max_Count = 2,0\nLTE_VPA_Min_Count = 2,0\n"
           "LTE_VPA_Max_Initial = 3.0,30\nLTE_VPA_Min_Initial = 0.8,-2\n",
           "", "LTE_Comp_Route1_BW0_PA_Bias_Stop = 0x18,0x00,0x00,0x00,0x00\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Rows().size(), 2u * 2 * 2 * kTrials);
    const std::optional<etdpd::EtV7Held> held =
        etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, kBand, kRoute, 20000);
    ASSERT_TRUE(held.has_value());
    const auto* block = reinterpret_cast<const MmrfEtV7StartBlock*>(held->block.data());
    EXPECT_EQ(block->vpaMax[0], 34);
    EXPECT_EQ(block->vpaMin[0], 10);
    EXPECT_EQ(block->vpaMax[1], 45);
    EXPECT_EQ(block->vpaMin[1], 11);
}

// No iteration: no search and no section, the tool usage all the same. Two iterations: two
// sections, each with only its own iteration's rows.
TEST_F(EtLabPaBiasTest, EachIterationReportsItsOwnSearch) {
    for (const int iterations : {0, 2}) {
        SCOPED_TRACE(iterations);
        TearDown();
        SetUp();
        UseCfg(0, "ET_Bias_Iteration = " + std::to_string(iterations) + "\n", "", "",
               "LTE_Comp_Route1_BW0_PA_Bias_Stop = 0x18,0x00,0x00,0x00,0x00\n");
        quorsim::journal::Clear();
        std::vector<std::string> sections;
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        const std::vector<std::vector<std::string>> rows = Rows(&sections);
        EXPECT_EQ(rows.size(), static_cast<size_t>(iterations) * 2 * 2 * 2 * kTrials);
        std::vector<std::string> expected;
        for (int i = 0; i < iterations; ++i) {
            expected.push_back("[LTE ET Pa Bias Summay Data Iteration " + std::to_string(i) + "]");
        }
        std::vector<std::string> ours;
        for (const std::string& name : sections) {
            if (name.find("Pa Bias Summay") != std::string::npos) {
                ours.push_back(name);
            }
        }
        EXPECT_EQ(ours, expected);
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetPaBias_V7_r", Id()),
                  static_cast<size_t>(iterations));
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetToolUsage_r", Id()), 1u);
    }
}

// The search's own log: each trial's GC codes with the GC they come from (0.5 dB steps from
// 0 dB: codes in 1/16 dB), each test case's index with its FE-BW and its group-delay index in
// the FE-BW and overall (5 MHz patterns 0 and 1: indices 4 and 3, FE-BW 0 adds nothing), and
// in later trials the fast search seeded with the delay found (the bench's optimum, -5); the
// judging logs each trial of each test case with its pattern, index and GC.
TEST_F(EtLabPaBiasTest, TheSearchLogsEachTrialsGcAndEachCasesIndices) {
    UseCfg(0, "", "LTE_VPA_Max_Count = 1,1\nLTE_VPA_Min_Count = 1,1\n", "",
           "LTE_Comp_Route1_BW0_PA_Bias_Stop = 0x18,0x00,0x00,0x00,0x00\n");
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> lines = log.TextsOf(Id());
    const auto has = [&lines](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    for (const char* text :
         {"Prepare subbandGc[0] = 0; float_gc = 0.000000",
          "Prepare subbandGc[0] = 8; float_gc = 0.500000",
          "Prepare subbandGc[3] = 24; float_gc = 1.500000", "testIdx = 0, febwIdx = 0",
          "testIdx = 1, febwIdx = 0", "grpdlyIdx = 4 , grpdlyIdxAll = 4",
          "grpdlyIdx = 3 , grpdlyIdxAll = 3", "Set m_ETLabDelaySetting[0].DelayFastSearch to true",
          "suboptimalDly = -5", "Run patternIdx: 0, grpdlyIdx: 4, testIdx: 0, gc: 0.000000",
          "Run patternIdx: 1, grpdlyIdx: 3, testIdx: 1, gc: 1.500000"}) {
        EXPECT_TRUE(has(text)) << text;
    }
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind("SetGC subbandNum", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("subbandGc[", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("TestIdx = ", 0), std::string::npos) << line;
    }
    const auto fast =
        std::find(lines.begin(), lines.end(), "Set m_ETLabDelaySetting[0].DelayFastSearch to true");
    ASSERT_NE(fast, lines.end());
    ASSERT_NE(fast + 1, lines.end());
    EXPECT_EQ(*(fast + 1), "suboptimalDly = -5");
}

// The bias settings are read route by route: each route's line (RAT select, its index in the
// manual list, its number) comes right before the first value read for it.
TEST_F(EtLabPaBiasTest, EachRoutesBiasKeysFollowTheLineNamingTheRoute) {
    const struct {
        const char* rat;
        uint16_t ratField;
        const char* routeLine;
    } cases[] = {
        {"LTE", CMmrfEtCalibrationV7::kRatLte, "m_ratSel(0) routeIdx(0) manualCompRoute(1)"},
        {"NR", CMmrfEtCalibrationV7::kRatNr, "m_ratSel(1) routeIdx(0) manualCompRoute(2)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rat);
        if (c.ratField == CMmrfEtCalibrationV7::kRatLte) {
            UseCfg(0);
        } else {
            UseNrCfg({"2", "20", "0", "0x18", "1.0,1.0", "1,1"});
        }
        testing_support::CapturedLog log;
        item_ = std::make_unique<CMmrfEtLabTuningPaBiasV7>(Handle(), id_, c.ratField,
                                                           &MakeEtLabPaBiasCodeWords);
        item_->ParseCalibrationConfig();
        const std::vector<std::string> lines = log.TextsOf(Id());
        const auto route = std::find(lines.begin(), lines.end(), c.routeLine);
        ASSERT_NE(route, lines.end());
        ASSERT_NE(route + 1, lines.end());
        EXPECT_EQ(*(route + 1), "paBiasSetting.paBiasStart[routeIdx:0][febwIdx:0][biasIdx:0] = 18");
        // One route is configured, so one route is read: no line names a second.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("m_ratSel(", 0) == 0; }),
                  1);
    }
}

// The code words the maker builds: a full table of 100 manual routes is read to its last
// route (here route 1 again, the CFG's 0x18 to 0x28 by 8 on the first bias), and a code word
// index past a pair's count gives five zeros.
TEST_F(EtLabPaBiasTest, AFullRouteTableIsReadToItsLastRouteAndPastACountIsZero) {
    UseCfg(0);
    std::array<uint16_t, kLabPaBiasRoutes> routes{};
    for (size_t r = 0; r < routes.size(); ++r) {
        routes[r] = static_cast<uint16_t>(200 + r);  // routes without keys: all codes 0
    }
    routes.front() = 1;
    routes.back() = 1;
    CQuorErrorStatus status;
    LabPaBiasRequest request;
    request.handle = Handle();
    request.handleId = id_;
    request.status = &status;
    request.ratName = "LTE";
    request.routeCount = kLabPaBiasRoutes;
    request.routes = routes.data();
    std::unique_ptr<ILabPaBiasCodeWords> words;
    ASSERT_NO_THROW(words = MakeEtLabPaBiasCodeWords(request)());
    using Word = std::array<uint32_t, 5>;
    for (uint32_t route : {0u, static_cast<uint32_t>(kLabPaBiasRoutes - 1)}) {
        SCOPED_TRACE(route);
        ASSERT_EQ(words->CodeWordCount(route, 0), 3u);
        EXPECT_EQ(words->CodeWord(route, 0, 0), (Word{0x18, 0, 0, 0, 0}));
        EXPECT_EQ(words->CodeWord(route, 0, 2), (Word{0x28, 0, 0, 0, 0}));
        EXPECT_EQ(words->CodeWord(route, 0, 3), (Word{0, 0, 0, 0, 0}));
    }
}

// The bias settings are read before the voltage settings; the code words are made after both,
// then the voltage grids.
TEST_F(EtLabPaBiasTest, TheBiasSettingIsReadBeforeTheVoltagesAndTheCodeWordsAfterBoth) {
    UseCfg(0);
    testing_support::CapturedLog log;
    item_ = std::make_unique<CMmrfEtLabTuningPaBiasV7>(Handle(), id_, CMmrfEtCalibrationV7::kRatLte,
                                                       &MakeEtLabPaBiasCodeWords);
    item_->ParseCalibrationConfig();
    const std::vector<std::string> lines = log.TextsOf(Id());
    const auto at = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    const std::vector<std::string> order = {
        "Rat16 determine mode = 0",
        "m_ratSel(0) routeIdx(0) manualCompRoute(1)",
        "paBiasSetting.paBiasStep[routeIdx:0][febwIdx:2][biasIdx:4] = 0",
        "Parse m_etVoltageSetting.vpaMaxCount[0] = 2",
        "Parse m_etVoltageSetting.vabMinCount = 1",
        "CMmrfLabPaBiasProcessorV7::CalculatePaBiasCodeWord()",
        "CMmrfEtLabTuningPaBiasV7::CalculateEtVoltage()",
        "CMmrfEtLabTuningPaBiasV7::InitialPaBiasResults()"};
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        ASSERT_LT(at(order[i]), static_cast<std::ptrdiff_t>(lines.size()));
        if (i > 0) {
            EXPECT_LT(at(order[i - 1]), at(order[i]));
        }
    }
}

// No GC trial: the code words are still stepped, but nothing is calibrated or measured.
TEST_F(EtLabPaBiasTest, NoGcTrialCalibratesAndMeasuresNothing) {
    UseCfg(0, "", "", "LTE_GC_Trial_Number = 0\n", "");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_StartEtCalibration_V7_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_ET_TUNING_V7_FetchResult_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetToolUsage_r", Id()), 1u);
}

// Without a code word every iteration only resets the bias and reports a header.
TEST_F(EtLabPaBiasTest, NoCodeWordOnlyResetsTheBias) {
    UseCfg(0, "", "", "",
           "LTE_Comp_Route1_BW0_PA_Bias_Start = 0x00,0x00,0x00,0x00,0x00\n"
           "LTE_Comp_Route1_BW0_PA_Bias_Stop = 0x00,0x00,0x00,0x00,0x00\n");
    quorsim::journal::Clear();
    const unsigned resets = etdpd::PaBiasTuningResets(Id());
    std::vector<std::string> sections;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_TRUE(Rows(&sections).empty());
    EXPECT_NE(
        std::find(sections.begin(), sections.end(), "[LTE ET Pa Bias Summay Data Iteration 0]"),
        sections.end());
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_StartEtCalibration_V7_r", Id()), 0u);
    EXPECT_EQ(etdpd::PaBiasTuningResets(Id()), resets + 1);
}

TEST_F(EtLabPaBiasTest, SettingsTheSearchCannotRunAreRefusedWith1002) {
    struct Case {
        std::string voltage, gc, bias;
        const char* key;
    };
    const Case cases[] = {
        {"", "LTE_GC_Trial_Number = 17\n", "", "LTE_GC_Trial_Number"},
        {"", "", "LTE_Comp_Route1_BW0_PA_Bias_Start = 0x1FF,0x00,0x00,0x00,0x00\n",
         "LTE_Comp_Route1_BW0_PA_Bias_Start"},
        {"LTE_VPA_Max_Initial = 25.0,3.0\nLTE_VPA_Max_Tuning_step = 1.0,0.4\n", "", "",
         "LTE_VPA_Max_Initial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TearDown();
        SetUp();
        UseCfg(0, "", c.voltage, c.gc, c.bias);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 1002);
        EXPECT_NE(detail_.find(std::string("Keyword:") + c.key), std::string::npos) << detail_;
    }
}

// A failed fetch ends the run with 5002 after stopping the transmission, and the phone is not
// left at a lab code word.
TEST_F(EtLabPaBiasTest, AFailedFetchStillResetsTheBias) {
    UseCfg(0);
    SetKnobs([](etdpd::Knobs& k) { k.fetchFails = true; });
    const unsigned resets = etdpd::PaBiasTuningResets(Id());
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 5002);
    EXPECT_EQ(etdpd::PaBiasTuningResets(Id()), resets + 1);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(Id(), etdpd::EtRat::kLte, kRoute).value_or(0x20), 0x20u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetToolUsage_r", Id()), 0u);
}

// An injected failure of any one of the item's calls fails the run.
TEST_F(EtLabPaBiasTest, EveryFailedCallFailsTheRun) {
    ExpectEveryFailedCallFailsTheRun(
        [&] {
            UseCfg(0, "", "LTE_VPA_Max_Count = 1,1\nLTE_VPA_Min_Count = 1,1\n",
                   "LTE_GC_Trial_Number = 2\nLTE_ET_GC_Search_Pattern = 0\n",
                   "LTE_Comp_Route1_BW0_PA_Bias_Stop = 0x18,0x00,0x00,0x00,0x00\n");
        },
        [&] { return Run(); }, code_);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
