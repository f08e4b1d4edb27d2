// The LTE ET PA-bias lab tuning on the simulated phone. The ET/DPD room's PA model reads the
// worse ACLR -46 + 0.6 (d - d*)^2 + 1.5 (GC - GC*)^2 + 1.2 max(0, -10 (VPA max - 3.0)) + P(b)
// dBc, with d* = 2, GC* = 1.0 dB and P(b) 3 dB for the PA-bias code word 0x20, 0 for 0x21 (the
// best setting is the second); the SEM margins move with the ACLR and the current is
// 0.3 + 0.05 VPA max A. One route is tuned with two PA-bias settings, two coarse and two fine
// GC trials and two VPA max trials, the coarse delay flag set: the report must hold exactly the
// fine points of the coarse point that passes, every figure from the truth.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dpd_delay_test_support.h"
#include "items/lte/lte_et_test_support.h"
#include "lab/lte_lab/lte_et_lab_bias_tuning_v2_class.h"
#include "quorsim/etdpd.h"
#include "quorsim/lte_et.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;

constexpr size_t kPlainGroupsAt = 704;
constexpr int kTrueDelay = 2;
constexpr double kTrueGcDb = 1.0;

class EtLabBiasTuningV2Test : public lte_testing::LteEtRouteTest {
  protected:
    void SetUp() override {
        LteEtRouteTest::SetUp();
        SetGeneration(2);
        PutU16(576 + 0, 1);
        SetBandMap(kLteBandMapSupport, {0});
        PutRow(kPlainGroupsAt, 36, 1, {10, 11});
        UseIni(Section(0, 10) + Section(1, 11));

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
            r.delayBase = kTrueDelay;
            r.aclrFloorDbc = -46.5;  // the worse (upper) side reads 0.5 dB above
            r.dbPerDelay2 = 0.6;
            r.gcBase = 16;
            r.dbPerGc2 = 1.5 / 256.0;
            r.vreqBase = 3.0;
            r.vreqPerLut = 0.0;
            r.vreqPerDb = 0.0;
            r.alphaDbPerV = 10.0;
            r.clipDbPerDb = 1.2;
            r.bias[0] = {0x20, 300.0, 0.0, {}, 3.0};
            r.bias[1] = {0x21, 300.0, 0.0, {}, 0.0};
            r.gammaAPerV = 0.05;
            r.deltaAPerMw = 0.0;
            r.semMarginDb = -8.0;
            truth_.routes.push_back(r);
        }
        etdpd::SetTruth(Id(), truth_);
        etdpd::Knobs knobs;
        knobs.aclrNoiseDb = 0.02;
        etdpd::SetKnobs(Id(), knobs);

        MmrfEtPathDelayCheckResultV2 table{};
        const uint16_t entries[3][3] = {{10, 0, 1}, {11, 0, 1}, {12, 0, 0}};
        for (int p = 0; p < 3; ++p) {
            table.route[p] = entries[p][0];
            table.path[p] = entries[p][1];
            table.band[p] = entries[p][2];
            table.mode[p] = 1;
        }
        quorsim::lte_et::SetEtRouteTable(Id(), table);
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
    static std::string Section(size_t k, uint16_t route) {
        return "[" + LteEtSectionName(1, static_cast<uint32_t>(k), 0) +
               "]\nRoute = " + std::to_string(route) + "\n";
    }
    static std::string Eight(const char* value) {
        std::string text;
        for (int i = 0; i < 8; ++i) {
            text += (i ? "," : "") + std::string(value);
        }
        return text;
    }
    // Route 10 path 0, band 1, RB case 5 (100 RBs) on sub-band 0 (19300); PA-bias settings
    // 0x20/0x5 and 0x21/0x6; coarse GC 1.0 and 3.0 dB, fine GC 1.0 and 1.5 dB; VPA max 4.0 and
    // 2.5 V, VPA min 1.0 V, VAB min 2.2 V; coarse delays -2..6 by 2 (flag set), fine 0..4 by
    // 1; ACLR limit -44 dB, current limit 2 A. `changes` replaces or adds keys (section, key).
    std::string Cfg(
        const std::map<std::pair<std::string, std::string>, std::string>& changes = {}) const {
        std::map<std::pair<std::string, std::string>, std::string> keys = {
            {{"ET Bias tuning", "LTE_BAND"}, "1"},
            {{"ET Bias tuning", "ET_Band1_23dBm_PA_Bias_reg0"}, "0x20,0x21"},
            {{"ET Bias tuning", "ET_Band1_23dBm_PA_Bias_reg1"}, "5,6"},
            {{"LTE ET Bias Tuning GC Value Settings", "GC0_Trial_Number_Coarse"}, "2"},
            {{"LTE ET Bias Tuning GC Value Settings", "GC0_Trial_Number_Fine"}, "2"},
            {{"LTE ET Bias Tuning GC Value Settings", "GC1_Trial_Number_Fine"}, "2"},
            {{"LTE ET Bias Tuning GC Value Settings", "Band1_GC0_Initial_LUT0_Coarse"},
             Eight("1.0")},
            {{"LTE ET Bias Tuning GC Value Settings", "Band1_GC0_Delta_LUT0_Coarse"}, Eight("2.0")},
            {{"LTE ET Bias Tuning GC Value Settings", "Band1_GC0_Initial_LUT0_Fine"}, Eight("1.0")},
            {{"LTE ET Bias Tuning GC Value Settings", "Band1_GC0_Delta_LUT0_Fine"}, Eight("0.5")},
            {{"LTE ET Bias Tuning VPA Value Settings", "VPAMAX_Trial_Number_Fine"}, "2"},
            {{"LTE ET Bias Tuning VPA Value Settings", "VPAMIN_Trial_Number_Fine"}, "1"},
            {{"LTE ET Bias Tuning VPA Value Settings", "VABMIN_Trial_Number_Fine"}, "1"},
            {{"LTE ET Bias Tuning VPA Value Settings", "VPAMAX_Upper_Limit"}, "5.0"},
            {{"LTE ET Bias Tuning VPA Value Settings", "VPAMAX_Lower_Limit"}, "2.0"},
            {{"LTE ET Bias Tuning VPA Value Settings", "VPAMIN_Upper_Limit"}, "2.0"},
            {{"LTE ET Bias Tuning VPA Value Settings", "VPAMIN_Lower_Limit"}, "0.5"},
            {{"LTE ET Bias Tuning VPA Value Settings", "VABMIN_Upper_Limit"}, "3.0"},
            {{"LTE ET Bias Tuning VPA Value Settings", "VABMIN_Lower_Limit"}, "1.0"},
            {{"LTE ET Bias Tuning VPA Value Settings", "Band1_VPAMAX_Initial_Fine"}, Eight("4.0")},
            {{"LTE ET Bias Tuning VPA Value Settings", "Band1_VPAMAX_Delta_Fine"}, Eight("-1.5")},
            {{"LTE ET Bias Tuning VPA Value Settings", "Band1_VPAMIN_Initial_Fine"}, Eight("1.0")},
            {{"LTE ET Bias Tuning VPA Value Settings", "Band1_VABMIN_Initial_Fine"}, Eight("2.2")},
            {{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Group_Delay_Flag_Coarse"}, "1"},
            {{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Group_Delay_Range_Start_Coarse"},
             "-2"},
            {{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Group_Delay_Range_End_Coarse"},
             "6"},
            {{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Search_Offset_Step_Coarse"},
             "2"},
            {{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Group_Delay_Range_End_Fine"},
             "4"},
            {{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Search_Offset_Step_Fine"}, "1"},
            {{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Manual_Route"}, "10"},
            {{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Manual_Path"}, "0"},
            {{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Manual_Subband_Index"},
             "1,0,0,0,0,0,0,0"},
            {{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Manual_Rb_Case_Index"}, "5"},
            {{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Enable_Test_CCA"}, "N"},
            {{"LTE PA Bias Tuning Fixed Parameters", "BAND1_20M_subband_center_freq"}, "19300"},
            {{"LTE ET Lab Tuning Determination Results Settings", "Just_Pass_Spec_Aclr"}, "-44.0"},
            {{"LTE ET Lab Tuning Determination Results Settings", "Just_Pass_Spec_Current"}, "2.0"},
        };
        for (const auto& [key, value] : changes) {
            keys[key] = value;
        }
        std::map<std::string, std::string> sections;
        for (const auto& [key, value] : keys) {
            sections[key.first] += key.second + " = " + value + "\n";
        }
        std::string cfg = "[LTE ETM]\n";
        for (const auto& [section, text] : sections) {
            cfg += "[" + section + "]\n" + text;
        }
        return cfg;
    }
    uint32_t Run(int32_t psuType = 1) {
        CLteEtLabBiasTuningClass item(Handle(), Id(), 4, false);
        item.SetPowerSupplyType(psuType);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    // The report's lines of the section, its header first.
    std::vector<std::vector<std::string>> ReportRows() {
        handle_->FlushReports(false);
        std::string text = testing_support::ReadFile(folder_.File("run.csv"));
        const size_t last = text.rfind("[Report Generation Time");
        text = last == std::string::npos ? "" : text.substr(last);
        std::vector<std::vector<std::string>> rows;
        bool inSection = false;
        for (const std::string& line : testing_support::SplitLines(text)) {
            if (line.rfind("[", 0) == 0) {
                inSection = line.rfind("[ET Lab Bias Tuning]", 0) == 0;
                continue;
            }
            if (!inSection || line.empty()) {
                continue;
            }
            std::vector<std::string> fields;
            size_t from = 0;
            for (size_t at; (at = line.find(", ", from)) != std::string::npos; from = at + 2) {
                fields.push_back(line.substr(from, at - from));
            }
            fields.push_back(line.substr(from));
            rows.push_back(fields);
        }
        return rows;
    }

    // The truth's worse ACLR at the best delay of a point.
    static double TrueWorseAclr(double gcDb, double vpaMax, double biasPenalty) {
        const double dg = gcDb - kTrueGcDb;
        return -46.0 + 1.5 * dg * dg + 1.2 * std::max(0.0, -10.0 * (vpaMax - 3.0)) + biasPenalty;
    }

    etdpd::PhoneTruth truth_;
};

TEST_F(EtLabBiasTuningV2Test, OnlyThePassingCoarsePointIsRefinedAndEveryFigureIsTheBenchs) {
    OnANoisyAndALossyBench({0}, [&] {
        UseCfg(Cfg());
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        const auto rows = ReportRows();
        ASSERT_EQ(rows.size(), 5u) << "the header and 2 fine GC x 2 VPA max lines";
        EXPECT_EQ(rows[0][17], "Pass ACLR ( < -44.000000)");
        EXPECT_EQ(rows[0][26], "Pass SEM ( < 10.000000)");
        EXPECT_EQ(rows[0][28], "Pass Current ( < 2.000000)");
        const double gcs[2] = {1.0, 1.5};
        const double vpas[2] = {4.0, 2.5};
        for (size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string>& f = rows[i];
            ASSERT_EQ(f.size(), 29u);
            const double gc = gcs[(i - 1) / 2];
            const double vpa = vpas[(i - 1) % 2];
            SCOPED_TRACE("GC " + std::to_string(gc) + " VPA " + std::to_string(vpa));
            EXPECT_EQ(
                f[0] + "|" + f[1] + "|" + f[2] + "|" + f[3] + "|" + f[4] + "|" + f[5] + "|" + f[6],
                "1|10|0|19300|20.0 + 0.0|5|17 + 0");
            // The refined point is the one of the best PA-bias setting, 0x21 with register 1 6.
            EXPECT_EQ(f[7] + "|" + f[8] + "|" + f[9], "0x21|0x6|0x0");
            EXPECT_DOUBLE_EQ(std::stod(f[10]), gc * 16.0);
            EXPECT_EQ(std::stoi(f[12]), 2200);
            EXPECT_EQ(std::stoi(f[13]), static_cast<int>(vpa * 1000.0));
            EXPECT_EQ(std::stoi(f[14]), 1000);
            EXPECT_EQ(std::stoi(f[15]), kTrueDelay);
            const double aclr = TrueWorseAclr(gc, vpa, 0.0);
            EXPECT_NEAR(std::stod(f[16]), aclr, 0.25);
            EXPECT_EQ(f[17], aclr < -44.0 ? "Y" : "N");
            // Margins: -8 + (E-UTRA - floor) / 2, E-UTRA the lower side of the worse.
            for (int m = 18; m < 24; ++m) {
                EXPECT_NEAR(std::stod(f[static_cast<size_t>(m)]), -8.0 + (aclr - 0.5 + 46.5) / 2.0,
                            0.25)
                    << m;
            }
            EXPECT_EQ(f[24], "-") << "one carrier has no offset 3";
            EXPECT_EQ(f[25], "-");
            EXPECT_EQ(f[26], "Y");
            EXPECT_NEAR(std::stod(f[27]), 0.3 + 0.05 * vpa, 1e-3);
            EXPECT_EQ(f[28], "Y");
        }
        // The phone got both PA-bias settings as configured, then the supply of every point.
        std::vector<std::string> biases;
        size_t supplies = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function != "QUOR_MMRf_SetEtPaParameter_r") {
                continue;
            }
            if (entry.fields.find("selector=1 ") != std::string::npos) {
                biases.push_back(entry.fields.substr(entry.fields.find("reg0=")).substr(0, 22));
            } else if (entry.fields.find("selector=14 ") != std::string::npos) {
                ++supplies;
            }
        }
        EXPECT_EQ(biases,
                  (std::vector<std::string>{"reg0=0x20 reg1=0x5 reg", "reg0=0x21 reg1=0x6 reg"}));
        EXPECT_EQ(supplies, 4u + 4u) << "the initial supply per coarse point, one per fine point";
    });
}

TEST_F(EtLabBiasTuningV2Test, TheCoarseFlagReusesTheFirstSearchAndFailedPointsSeedTheFineTable) {
    UseCfg(Cfg());
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // One coarse search (PA bias 0, GC 0), four fine ones (the fine flag is clear).
    EXPECT_EQ(dpd_delay_testing::LinesWith("SearchTheBestDelay() Coarse tune").size(), 1u);
    EXPECT_EQ(dpd_delay_testing::LinesWith("SearchTheBestDelay() Fine tune").size(), 4u);
    EXPECT_EQ(
        dpd_delay_testing::LinesWith("Assign the best delay for non CA coarse tune. [5][0]: 2")
            .size(),
        1u);
    EXPECT_EQ(dpd_delay_testing::LinesWith("Assign the best delay for non CA fine tune. [").size(),
              4u);
    EXPECT_EQ(dpd_delay_testing::LinesWith(
                  "Bypass search the best delay of coarse tune non CA route. Use the delay 2 at "
                  "[5][0]")
                  .size(),
              3u);
    EXPECT_EQ(
        dpd_delay_testing::LinesWith("Set default delay for non CA fine tune. [5][0]: 2").size(),
        1u)
        << "only the first failed coarse point seeds the fine table with the flag set";
    // Each search builds its PUSCH request once, each judged point once more.
    const size_t judged =
        dpd_delay_testing::LinesWith("MeasureTheBestDelayPerformenace() Delay").size();
    EXPECT_GT(judged, 0u);
    EXPECT_EQ(dpd_delay_testing::LinesWith("CLteEtLabBiasTuningClass::GetPuschTxCmdParam()").size(),
              1u + 4u + judged);
    // 9 coarse delays and 5 fine ones per search.
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtPathDelaySearch_V2_r"), 5u + 4u * 5u + 4u + 4u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V2_r"), 4u + 4u) << "a start per coarse and fine point";
    // Without the flag every coarse point searches.
    UseCfg(Cfg(
        {{{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Group_Delay_Flag_Coarse"}, "0"}}));
    quorsim::journal::Clear();
    const size_t before = dpd_delay_testing::LinesWith("SearchTheBestDelay() Coarse tune").size();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(dpd_delay_testing::LinesWith("SearchTheBestDelay() Coarse tune").size() - before, 4u);
}

// A supply table of no trials holds zero volts: the restore before each coarse point sends
// 0 mV for it, and a passing coarse point refines nothing.
TEST_F(EtLabBiasTuningV2Test, ASupplyTableOfNoTrialsRestoresZeroAndRefinesNothing) {
    UseCfg(Cfg({{{"LTE ET Bias Tuning VPA Value Settings", "VABMIN_Trial_Number_Fine"}, "0"}}));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_GT(dpd_delay_testing::LinesWith(
                  "Restore subband index 0 initial VPA Max: 4000, VPA Min: 1000, VAB Min: 0")
                  .size(),
              0u);
    EXPECT_EQ(ReportRows().size(), 1u) << "the header alone";
}

TEST_F(EtLabBiasTuningV2Test, SettingsTheItemCannotRunAreRefusedBeforeAnyCommand) {
    using Key = std::pair<std::string, std::string>;
    const std::string sweep = "LTE ET PA bias Tuning ACLR Sweep Settings";
    const std::string vpa = "LTE ET Bias Tuning VPA Value Settings";
    struct Case {
        const char* what;
        std::map<Key, std::string> changes;
        int32_t psu;
        const char* line = nullptr;  // the line logged, when the case has one
    };
    const std::vector<Case> cases = {
        {"a coarse step of 0 never ends", {{{sweep, "LTE_ET_Search_Offset_Step_Coarse"}, "0"}}, 1},
        {"a fine step below 0", {{{sweep, "LTE_ET_Search_Offset_Step_Fine"}, "-1"}}, 1},
        {"more than 255 delays", {{{sweep, "LTE_ET_Group_Delay_Range_End_Fine"}, "300"}}, 1},
        {"a VPA max trial below its range",
         {{{vpa, "Band1_VPAMAX_Delta_Fine"}, Eight("-2.5")}},
         1,
         "VPA max (1.500000) is over range. VPA max should be in range (2.000000 - 5.000000)."},
        {"a VPA min trial above its range",
         {{{vpa, "Band1_VPAMIN_Initial_Fine"}, Eight("2.5")}},
         1,
         "VPA min (2.500000) is over range. VPA min should be in range (0.500000 - 2.000000)."},
        {"a VAB min trial below its range",
         {{{vpa, "Band1_VABMIN_Initial_Fine"}, Eight("0.9")}},
         1,
         "VAB min (0.900000) is over range. VAB min should be in range (1.000000 - 3.000000)."},
        {"register 1 with fewer values",
         {{{"ET Bias tuning", "ET_Band1_23dBm_PA_Bias_reg1"}, "5"}},
         1},
        {"routes and paths of different counts", {{{sweep, "LTE_ET_Manual_Path"}, "0,0"}}, 1},
        {"current measurement without a power supply", {}, 0},
        {"a negative power", {{{sweep, "LTE_ET_Tx_Power_Full_RB"}, "-1"}}, 1},
        {"a power past the phone's word", {{{sweep, "LTE_ET_Tx_Power_CCA_Full_RB"}, "128"}}, 1},
        {"a coarse GC past its word",
         {{{"LTE ET Bias Tuning GC Value Settings", "Band1_GC0_Initial_LUT0_Coarse"},
           Eight("2048")}},
         1},
        {"a fine GC step running past its word",
         {{{"LTE ET Bias Tuning GC Value Settings", "Band1_GC0_Delta_LUT0_Fine"}, Eight("2047")}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfg(Cfg(c.changes));
        EXPECT_EQ(Run(c.psu), 1u);
        EXPECT_EQ(code_, 1002) << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_GetEtPathDelayCheckResult_V2_r"), 0u);
        EXPECT_EQ(Sent("QUOR_MMRf_SetEtPaParameter_r"), 0u);
        if (c.line != nullptr) {
            EXPECT_EQ(dpd_delay_testing::LinesWith(c.line).size(), 1u);
        }
    }
    // The fields' own ends are taken: 127 dBm, and GC trials of -2048.06 and 2047.99 dB (cut
    // toward zero, -32768 and 32767 sixteenths).
    TearDown();
    SetUp();
    UseCfg(Cfg({{{sweep, "LTE_ET_Tx_Power_Partial_RB"}, "127"},
                {{"LTE ET Bias Tuning GC Value Settings", "Band1_GC0_Initial_LUT0_Coarse"},
                 Eight("-2048.06")},
                {{"LTE ET Bias Tuning GC Value Settings", "Band1_GC0_Delta_LUT0_Coarse"},
                 Eight("4096.05")}}));
    Run();
    EXPECT_NE(code_, 1002) << detail_;
    EXPECT_GT(Sent("QUOR_MMRf_GetEtPathDelayCheckResult_V2_r"), 0u);
}

// The phone reports route 10 on path 1 as well, and the ET records hold only its path 0.
TEST_F(EtLabBiasTuningV2Test, ARouteWithoutItsEtRecordIsRefusedBeforeAnyEtStart) {
    MmrfEtPathDelayCheckResultV2 table{};
    table.route[0] = 10;
    table.path[0] = 1;
    table.band[0] = 1;
    table.mode[0] = 1;
    quorsim::lte_et::SetEtRouteTable(Id(), table);
    UseCfg(Cfg({{{"LTE ET PA bias Tuning ACLR Sweep Settings", "LTE_ET_Manual_Path"}, "1"}}));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000) << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V2_r"), 0u) << "no calibration of band 0, route 0";
}

TEST_F(EtLabBiasTuningV2Test, ABrokenFetchFailsTheRunAndLeavesThePhoneSilent) {
    UseCfg(Cfg());
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.fetchFails = true;
    etdpd::SetKnobs(Id(), knobs);
    EXPECT_EQ(Run(), 1u);
    EXPECT_NE(code_, 0);
    EXPECT_EQ(ReportRows().size(), 1u) << "the header alone";
    EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on);
}

TEST_F(EtLabBiasTuningV2Test, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    const std::string gc = "LTE ET Bias Tuning GC Value Settings";
    const std::string vpa = "LTE ET Bias Tuning VPA Value Settings";
    const std::string sweep = "LTE ET PA bias Tuning ACLR Sweep Settings";
    const auto prepare = [&] {
        UseCfg(Cfg({{{"ET Bias tuning", "ET_Band1_23dBm_PA_Bias_reg0"}, "0x21"},
                    {{"ET Bias tuning", "ET_Band1_23dBm_PA_Bias_reg1"}, "6"},
                    {{gc, "GC0_Trial_Number_Coarse"}, "1"},
                    {{gc, "GC0_Trial_Number_Fine"}, "1"},
                    {{vpa, "VPAMAX_Trial_Number_Fine"}, "1"},
                    {{sweep, "LTE_ET_Group_Delay_Range_Start_Coarse"}, "2"},
                    {{sweep, "LTE_ET_Group_Delay_Range_End_Coarse"}, "2"},
                    {{sweep, "LTE_ET_Group_Delay_Range_Start_Fine"}, "2"},
                    {{sweep, "LTE_ET_Group_Delay_Range_End_Fine"}, "2"}}));
        quorsim::journal::Clear();
    };
    prepare();
    ExpectEachCallFailsTheRun([this] { return Run(); }, [this] { return code_; }, 15, prepare,
                              {"VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"});
}

// A refused PA parameter (the bias, the supply of a point or its restore) ends the item at once
// as an unexpected exception: no error record of its own, no retry, status 30.
TEST_F(EtLabBiasTuningV2Test, ARefusedPaParameterEndsTheItemAsAnUnexpectedException) {
    UseCfg(Cfg());
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const size_t sent = Sent("QUOR_MMRf_SetEtPaParameter_r");
    ASSERT_GE(sent, 3u);
    for (const unsigned int nth : {1u, 2u, static_cast<unsigned int>(sent)}) {
        SCOPED_TRACE(nth);
        TearDown();
        SetUp();
        UseCfg(Cfg({{{"ShareLibrary Settings", "Calibration Retry Count"}, "2"}}));
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        quorsim::FailureSpec spec;
        spec.function = "QUOR_MMRf_SetEtPaParameter_r";
        spec.nthCall = nth;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 999) << "no error record of its own: " << detail_;
        EXPECT_EQ(handle_->GetLastStatusRecord()->statusCode, 30u);
        EXPECT_EQ(dpd_delay_testing::LinesWith("Not handled exceptions!").size(), 1u);
        EXPECT_EQ(Sent("QUOR_MMRf_SetEtPaParameter_r"), nth) << "nothing sent after it";
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
