// The APT and DPD PA-bias lab tunings on the simulated phone. The ET/DPD room's PA model gives
// the worse ACLR -44 + 3 |j - 1| + 1.2 x 10 max(0, V_req - VPA) dBc for bias candidate j (code
// words 0x10, 0x20, 0x30), V_req = 3.0 + 0.1 (P - 20) V at the PA's output P, the margins to the
// emission mask -8 + (ACLR + 44) / 2 dB and the supply current 0.1 + 0.04 VPA A. Band 1 has
// route 10 on its plain path and route 11 on its plain and CCA paths; the engineer lists route
// 10 path 0 and route 11 path 2. Every report line must show the truth at the point it names,
// judged against the configured limits; the phone's refusal of a setting, a broken fetch,
// refused settings and the failure of any one call end the run with a failure.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dpd_delay_test_support.h"
#include "items/lte/lte_et_test_support.h"
#include "lab/func_check/func_check_test_support.h"
#include "lab/lte_lab/lte_apt_lab_bias_tuning_v2_class.h"
#include "quorsim/etdpd.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using dpd_delay_testing::LinesWith;

constexpr size_t kPlainGroupsAt = 704;
constexpr size_t kCcaGroupsAt = 15124;
constexpr const char* kAptSection = "[LTE APT LAB BIAS TUNING]";
constexpr const char* kDpdSection = "[LTE DPD LAB BIAS TUNING]";

// The configuration's figures, as its text gives them.
constexpr int kLevel0Dbm = -10;
constexpr int kLevel7FullRbDbm = 23;
constexpr double kAclrLimit = -40.7;
constexpr double kSemLimit = 6.0;
constexpr double kCurrentLimit = 0.155;

class AptLabBiasTuningV2Test : public lte_testing::LteEtRouteTest {
  protected:
    void SetUp() override {
        LteEtRouteTest::SetUp();
        SetGeneration(2);
        PutU16(576 + 0, 1);
        SetBandMap(kLteBandMapSupport, {0});
        PutRow(kPlainGroupsAt, 36, 1, {10, 11});
        PutRow(kCcaGroupsAt, 36, 1, {11});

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
            r.aclrFloorDbc = -44.5;  // the worse (upper) side reads 0.5 dB above
            r.vreqBase = 3.0;
            r.vreqPerLut = 0.0;
            r.vreqPerDb = 0.1;
            r.alphaDbPerV = 10.0;
            r.m0Db = 0.0;
            r.clipDbPerDb = 1.2;
            r.semMarginDb = -8.0;
            r.gammaAPerV = 0.04;
            r.deltaAPerMw = 0.0;
            const uint32_t words[3] = {0x10, 0x20, 0x30};
            for (int j = 0; j < 3; ++j) {
                r.bias[j].codeWord = words[j];
                r.bias[j].i0mA = 100.0;
                r.bias[j].aclrPenaltyDb = 3.0 * std::abs(j - 1);
            }
            truth_.routes.push_back(r);
        }
        etdpd::SetTruth(Id(), truth_);
        etdpd::Knobs knobs;
        knobs.aclrNoiseDb = 0.02;
        knobs.currentNoiseMa = 1.0;
        etdpd::SetKnobs(Id(), knobs);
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

    // Levels 0 (-10 dBm) and 7 (23 dBm full RB) of band 1: level 0 with three candidates
    // (0x10, 0x20, 0x30; register 1 0x1-0x3) and VPA 1.0 / 1.5 V, level 7 with two (0x10,
    // 0x20, written "10,20") and VPA 3.0 / 3.39 V, level 7 of the CCA paths with one (0x20);
    // RB cases 5 (20 MHz, one carrier) and 29 (two 20 MHz carriers, 20 dBm); sub-band 0 at
    // 19300, sub-band 1 switched on but without a centre.
    static std::string Cfg(const std::map<std::string, std::string>& more = {}) {
        std::map<std::string, std::map<std::string, std::string>> sections = {
            {"APT Bias tuning",
             {{"LTE_BAND", "1"},
              {"APT_Band1_Level_0_PA_Bias_reg0", "0x10,0x20,0x30,"},
              {"APT_Band1_Level_0_PA_Bias_reg1", "1,2,3"},
              {"APT_Band1_Level_7_PA_Bias_reg0", "10,20"},
              {"APT_Band1_CCA_Level_7_PA_Bias_reg0", "0x20"},
              {"APT_Power_level_index", "1,0,0,0,0,0,0,1"}}},
            {"APT VPA Tuning Value Settings",
             {{"VPA_Trial_Number", "2"},
              {"Band1_VPA_Initial", "1.0,0,0,0,0,0,0,3.0"},
              {"Band1_VPA_Delta", "0.5,0,0,0,0,0,0,0.39"}}},
            {"LTE APT PA bias Tuning ACLR Sweep Settings",
             {{"LTE_APT_Tx_Power_Level_0", std::to_string(kLevel0Dbm)},
              {"LTE_APT_Tx_Power_Level_7_Full_RB", std::to_string(kLevel7FullRbDbm)},
              {"LTE_APT_Tx_Power_Level_7_CCA_Full_RB", "20"},
              {"LTE_APT_Manual_Route", "10,11"},
              {"LTE_APT_Manual_Path", "0,2"},
              {"LTE_APT_Manual_Subband_Index", "1,1"},
              {"LTE_APT_Manual_Rb_Case_Index", "5,29"},
              {"LTE_APT_Enable_Test_CCA", "Y"}}},
            {"LTE APT Lab Tuning Determination Results Settings",
             {{"Just_Pass_Spec_Aclr", "-40.7"},
              {"Just_Pass_SEM_margin", "6.0"},
              {"Just_Pass_Spec_Current", "0.155"},
              {"LTE_APT_Enable_Measure_Current", "Y"}}},
            {"LTE PA Bias Tuning Fixed Parameters", {}},
        };
        for (const char* bw : {"1.4", "3", "5", "10", "15", "20", "25", "30", "40"}) {
            sections["LTE PA Bias Tuning Fixed Parameters"]
                    [std::string("BAND1_") + bw + "M_subband_center_freq"] = "19300,0";
        }
        for (const auto& [key, value] : more) {
            const size_t at = key.find('/');
            sections[key.substr(0, at)][key.substr(at + 1)] = value;
        }
        std::string cfg;
        for (const auto& [section, keys] : sections) {
            cfg += "[" + section + "]\n";
            for (const auto& [key, value] : keys) {
                cfg += key + " = " + value + "\n";
            }
        }
        return cfg;
    }
    // The same settings under the DPD variant's names.
    static std::string DpdCfg(std::string cfg) {
        for (const auto& [from, to] :
             std::vector<std::pair<std::string, std::string>>{{"APT", "DPD"}}) {
            for (size_t at = cfg.find(from); at != std::string::npos; at = cfg.find(from, at)) {
                cfg.replace(at, from.size(), to);
            }
        }
        return cfg;
    }
    template <typename Item = CLteAptLabBiasTuningV2Class>
    uint32_t Run(int32_t psuType = 1) {
        Item item(Handle(), Id());
        item.SetPowerSupplyType(psuType);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    // The lines of a report section in the last flush.
    std::vector<std::string> Section(const char* name) {
        handle_->FlushReports(false);
        std::string text = testing_support::ReadFile(folder_.File("run.csv"));
        const size_t last = text.rfind("[Report Generation Time");
        text = last == std::string::npos ? "" : text.substr(last);
        std::vector<std::string> lines;
        bool inside = false;
        for (const std::string& line : testing_support::SplitLines(text)) {
            if (!line.empty() && line[0] == '[') {
                inside = line == name;
                continue;
            }
            // The section also holds the item's start time and total: the header and the
            // point lines only.
            if (inside && (line.rfind("Band, ", 0) == 0 ||
                           std::isdigit(static_cast<unsigned char>(line[0])))) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The truth at a point: the candidate the phone runs, the supply it was given (0.1 V) and
    // the power its PA puts out.
    struct Truth {
        double aclr;
        double margin;
        double current;
    };
    Truth TruthAt(uint32_t codeWord, int vpaTenths, double paDbm) const {
        const etdpd::RouteTruth& t = truth_.routes[0];
        const etdpd::BiasCandidate* bias = nullptr;
        for (const etdpd::BiasCandidate& b : t.bias) {
            if (b.codeWord == codeWord) {
                bias = &b;
            }
        }
        const double vpa = vpaTenths / 10.0;
        const double vreq = t.vreqBase + t.vreqPerDb * (paDbm - 20.0);
        const double clip = std::max(0.0, -(t.alphaDbPerV * (vpa - vreq) + t.m0Db));
        const double eutra = t.aclrFloorDbc + t.clipDbPerDb * clip + bias->aclrPenaltyDb;
        return {eutra + 0.5, t.semMarginDb + (eutra - t.aclrFloorDbc) / 2.0,
                bias->i0mA / 1000.0 + t.gammaAPerV * vpa};
    }

    // One expected line: route, path, RB case, level, code word, register 1, VPA in 0.1 V.
    struct Point {
        int route, path, rbCase, level;
        uint32_t codeWord, reg1;
        int vpaTenths;
    };
    static std::vector<Point> ExpectedPoints() {
        return {
            {10, 0, 5, 0, 0x10, 0x1, 10}, {10, 0, 5, 0, 0x10, 0x1, 15},
            {10, 0, 5, 0, 0x20, 0x2, 10}, {10, 0, 5, 0, 0x20, 0x2, 15},
            {10, 0, 5, 0, 0x30, 0x3, 10}, {10, 0, 5, 0, 0x30, 0x3, 15},
            {10, 0, 5, 7, 0x10, 0, 30},   {10, 0, 5, 7, 0x10, 0, 33},
            {10, 0, 5, 7, 0x20, 0, 30},   {10, 0, 5, 7, 0x20, 0, 33},
            {11, 2, 29, 7, 0x20, 0, 30},  {11, 2, 29, 7, 0x20, 0, 33},
        };
    }
    void ExpectLinesShowTheTruth(const std::vector<std::string>& lines) {
        const std::vector<Point> points = ExpectedPoints();
        ASSERT_EQ(lines.size(), points.size() + 1) << "the header and one line per point";
        EXPECT_NE(lines[0].find("Pass ACLR ( < -40.700001)"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("Pass SEM ( < -6.000000)"), std::string::npos) << lines[0];
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& p = points[i];
            SCOPED_TRACE(lines[i + 1]);
            const std::vector<std::string> c = func_check_testing::Fields(lines[i + 1]);
            ASSERT_EQ(c.size(), 24u);
            const bool pair = p.path >= 2;
            // The PA's output: one carrier at the level's power, two 20 dBm carriers sharing it.
            const int dbm = p.level == 0 ? kLevel0Dbm : (pair ? 20 : kLevel7FullRbDbm);
            const Truth truth = TruthAt(p.codeWord, p.vpaTenths, dbm);
            EXPECT_EQ(c[0], "1");
            EXPECT_EQ(c[1], std::to_string(p.route));
            EXPECT_EQ(c[2], std::to_string(p.path));
            EXPECT_EQ(c[3], "19300");
            EXPECT_EQ(c[4], pair ? "20.0 + 20.0" : "20.0 + 0.0");
            EXPECT_EQ(c[5], std::to_string(p.rbCase));
            // Level 7 reports its full-RB power first, the CCA power second on a CCA path.
            EXPECT_EQ(c[6], pair ? "23 + 20" : std::to_string(dbm) + " + 0");
            char reg[16];
            std::snprintf(reg, sizeof reg, "0x%x", p.codeWord);
            EXPECT_EQ(c[7], reg);
            std::snprintf(reg, sizeof reg, "0x%x", p.reg1);
            EXPECT_EQ(c[8], reg);
            EXPECT_EQ(c[9], "0x0");
            EXPECT_EQ(c[10], std::to_string(p.vpaTenths));
            EXPECT_NEAR(std::stod(c[11]), truth.aclr, 0.1);
            EXPECT_EQ(c[12], truth.aclr < kAclrLimit ? "Y" : "N");
            for (int k = 13; k < 19; ++k) {
                EXPECT_NEAR(std::stod(c[k]), truth.margin, 0.1) << k;
            }
            if (pair) {
                EXPECT_NEAR(std::stod(c[19]), truth.margin, 0.1);
                EXPECT_NEAR(std::stod(c[20]), truth.margin, 0.1);
            } else {
                EXPECT_EQ(c[19], "-");
                EXPECT_EQ(c[20], "-");
            }
            EXPECT_EQ(c[21], 0.0 - truth.margin < kSemLimit ? "N" : "Y");
            EXPECT_NEAR(std::stod(c[22]), truth.current, 0.005);
            EXPECT_EQ(c[23], truth.current < kCurrentLimit ? "Y" : "N");
        }
    }

    etdpd::PhoneTruth truth_;
};

// Every point of the sweep, in the sweep's order, on a noisy bench and on a lossy compensated
// cable: the truth's ACLR, margins and current, judged against the limits; the supply sent in
// 0.1 V cut toward zero (3.39 V as 33), the negative level power as itself.
TEST_F(AptLabBiasTuningV2Test, EveryPointReportsTheTruthJudgedAgainstTheLimits) {
    OnANoisyAndALossyBench({0}, [this] {
        UseCfg(Cfg());
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        ExpectLinesShowTheTruth(Section(kAptSection));
        const std::vector<std::string> sent =
            dpd_delay_testing::FieldsOn(Id(), "QUOR_MMRf_SetAptPaSettingV2_r");
        ASSERT_EQ(sent.size(), ExpectedPoints().size());
        EXPECT_NE(sent[7].find("rat=16 route=10 kind=3 vpa=33 path=0 level=7 reg0=0x10"),
                  std::string::npos)
            << sent[7];
        EXPECT_NE(sent[11].find("route=11 kind=3 vpa=33 path=2 level=7 reg0=0x20"),
                  std::string::npos)
            << sent[11];
        EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on) << "every point stops its PUSCH";
        EXPECT_EQ(LinesWith("Bypass the route").size(), 0u);
        // Each point builds and sends one PUSCH request.
        EXPECT_EQ(LinesWith("CLteAptLabBiasTuningV2Class::GetPuschTxCmdParam()").size(),
                  ExpectedPoints().size());
        EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V2_r"), ExpectedPoints().size());
    });
}

// The points the sweep leaves out: route 11's plain path is not listed, its CCA path only
// with CCA testing on; a level switched off; current measurement off reads "-" and passes.
TEST_F(AptLabBiasTuningV2Test, UnlistedPathsCcaOffAndCurrentOffAreLeftOut) {
    UseCfg(Cfg({{"LTE APT PA bias Tuning ACLR Sweep Settings/LTE_APT_Enable_Test_CCA", "y"},
                {"LTE APT Lab Tuning Determination Results Settings/"
                 "LTE_APT_Enable_Measure_Current",
                 "N"},
                {"APT Bias tuning/APT_Power_level_index", "0,0,0,0,0,0,0,1"}}));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> lines = Section(kAptSection);
    ASSERT_EQ(lines.size(), 1u + 4u) << "level 7 of route 10 only";
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> c = func_check_testing::Fields(lines[i]);
        ASSERT_EQ(c.size(), 24u);
        EXPECT_EQ(c[1], "10");
        EXPECT_EQ(c[22], "-");
        EXPECT_EQ(c[23], "Y");
    }
    EXPECT_EQ(LinesWith("Bypass the route (11) path (2) because disable test CCA case.").size(),
              1u);
    EXPECT_EQ(Sent("VANTIX_PSU_MeasureCurrent_r"), 0u);
}

// The DPD variant runs the same sweep from its own sections and reports under its own
// section; each variant reads none of the other's keys.
TEST_F(AptLabBiasTuningV2Test, TheDpdVariantReadsOnlyItsOwnSettings) {
    UseCfg(DpdCfg(Cfg()));
    ASSERT_EQ(Run<CLteDpdLabBiasTuningV2Class>(), 0u) << code_ << " " << detail_;
    ExpectLinesShowTheTruth(Section(kDpdSection));
    EXPECT_TRUE(Section(kAptSection).empty());
    EXPECT_EQ(LinesWith("CLteDpdLabBiasTuningV2Class::ParseCalibrationConfig()").size(), 1u);
    EXPECT_FALSE(LinesWith("CLteAptLabBiasTuningV2Class::StartCalibration()").empty());

    for (const bool dpd : {true, false}) {
        SCOPED_TRACE(dpd ? "DPD item, APT settings" : "APT item, DPD settings");
        TearDown();
        SetUp();
        UseCfg(dpd ? Cfg() : DpdCfg(Cfg()));
        const uint32_t result = dpd ? Run<CLteDpdLabBiasTuningV2Class>() : Run();
        ASSERT_EQ(result, 0u) << code_ << " " << detail_;
        EXPECT_EQ(Section(dpd ? kDpdSection : kAptSection).size(), 1u) << "the header alone";
        EXPECT_EQ(Sent("QUOR_MMRf_SetAptPaSettingV2_r"), 0u);
    }
}

// The phone's refusal of a setting (each status it names, and the status of a route its PA
// does not have) fails the run with 4005 at once, and a broken fetch with the instrument's
// error; the phone is left silent.
TEST_F(AptLabBiasTuningV2Test, ARefusedSettingOrABrokenFetchFailsTheRun) {
    for (int status = 1; status <= 6; ++status) {
        SCOPED_TRACE(status);
        TearDown();
        SetUp();
        etdpd::Knobs knobs = etdpd::KnobsOf(Id());
        knobs.aptPaStatus = status;
        etdpd::SetKnobs(Id(), knobs);
        UseCfg(Cfg());
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4005);
        EXPECT_EQ(Sent("QUOR_MMRf_SetAptPaSettingV2_r"), 1u);
        EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V2_r"), 0u);
        EXPECT_EQ(Section(kAptSection).size(), 1u) << "no line of a point not measured";
    }
    {
        TearDown();
        SetUp();
        etdpd::PhoneTruth truth = truth_;
        truth.routes.erase(truth.routes.begin());  // the phone's PA has no route 10
        etdpd::SetTruth(Id(), truth);
        UseCfg(Cfg());
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4005);
        EXPECT_EQ(
            LinesWith("QUOR_MMRf_SetAptPaSettingV2_r with error SET_APT_FE_ROUTE_INVALID").size(),
            1u);
    }
    {
        TearDown();
        SetUp();
        etdpd::Knobs knobs = etdpd::KnobsOf(Id());
        knobs.fetchFails = true;
        etdpd::SetKnobs(Id(), knobs);
        UseCfg(Cfg());
        EXPECT_EQ(Run(), 1u);
        EXPECT_NE(code_, 0);
        EXPECT_EQ(Sent("VANTIX_LTE_ET_Tuning_FetchResult_r"), 1u) << "the first fetch ends it";
        EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on);
        EXPECT_EQ(Section(kAptSection).size(), 1u);
    }
}

// A compensation route beyond the route flags' table ends the run with 3000 before any path
// of it is looked at.
TEST_F(AptLabBiasTuningV2Test, ARouteBeyondTheFlagTableEndsTheRunWith3000) {
    PutRow(kPlainGroupsAt, 36, 1, {300, 10});
    UseCfg(Cfg());
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000) << detail_;
    EXPECT_EQ(LinesWith("Index will exceed the range of array...").size(), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetAptPaSettingV2_r"), 0u);
}

// Settings the item cannot carry out are refused with 1002 before any phone command.
TEST_F(AptLabBiasTuningV2Test, SettingsTheItemCannotCarryOutAreRefused) {
    std::string tooMany;
    for (int k = 0; k < 51; ++k) {
        tooMany += (k ? "," : "") + std::to_string(k + 1);
    }
    struct Case {
        const char* what;
        std::map<std::string, std::string> keys;
        int32_t psu;
        const char* inDetail;
        const char* logLine = nullptr;
    };
    const std::vector<Case> cases = {
        {"register 1 with fewer values than register 0",
         {{"APT Bias tuning/APT_Band1_Level_0_PA_Bias_reg1", "1,2"}},
         1,
         "APT_Band1_Level_0_PA_Bias_reg1",
         "The number of APT_Band1_Level_0_PA_Bias_reg1 is different from reg0"},
        {"more than 50 candidates",
         {{"APT Bias tuning/APT_Band1_Level_0_PA_Bias_reg0", tooMany}},
         1,
         "APT_Band1_Level_0_PA_Bias_reg0"},
        {"a register value that is no hexadecimal number",
         {{"APT Bias tuning/APT_Band1_Level_7_PA_Bias_reg0", "0x10,zz"}},
         1,
         "APT_Band1_Level_7_PA_Bias_reg0"},
        {"three manual routes and two paths",
         {{"LTE APT PA bias Tuning ACLR Sweep Settings/LTE_APT_Manual_Route", "10,11,12"}},
         1,
         "LTE_APT_Manual_Path",
         "Count of route and path are inconsistent!"},
        {"more VPA trials than the table",
         {{"APT VPA Tuning Value Settings/VPA_Trial_Number", "51"}},
         1,
         "VPA_Trial_Number"},
        {"a supply beyond one byte of 0.1 V",
         {{"APT VPA Tuning Value Settings/Band1_VPA_Initial", "1.0,0,0,0,0,0,0,25.6"}},
         1,
         "Band1_VPA_Initial"},
        // Far past any supply, or past what a float or a whole number holds: the same refusal.
        {"a supply past any whole number of 0.1 V",
         {{"APT VPA Tuning Value Settings/Band1_VPA_Initial", "1.0,0,0,0,0,0,0,1e10"}},
         1,
         "Band1_VPA_Initial"},
        {"a supply past any float",
         {{"APT VPA Tuning Value Settings/Band1_VPA_Initial", "1.0,0,0,0,0,0,0,1e300"}},
         1,
         "Band1_VPA_Initial"},
        {"a trial step past any float",
         {{"APT VPA Tuning Value Settings/VPA_Trial_Number", "2"},
          {"APT VPA Tuning Value Settings/Band1_VPA_Delta", "-1e300,0,0,0,0,0,0,0"}},
         1,
         "Band1_VPA_Initial"},
        {"an RB case beyond the table",
         {{"LTE APT PA bias Tuning ACLR Sweep Settings/LTE_APT_Manual_Rb_Case_Index", "5,36"}},
         1,
         "LTE_APT_Manual_Rb_Case_Index"},
        {"current measurement without a power supply",
         {},
         0,
         "",
         "There is not any power supply for measuring current"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfg(Cfg(c.keys));
        EXPECT_EQ(Run(c.psu), 1u);
        EXPECT_EQ(code_, 1002) << detail_;
        EXPECT_NE(detail_.find(c.inDetail), std::string::npos) << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_SetAptPaSettingV2_r"), 0u);
        EXPECT_EQ(Sent("VANTIX_LTE_ET_PreSetting_r"), 0u);
        if (c.logLine != nullptr) {
            EXPECT_FALSE(LinesWith(c.logLine).empty());
        }
    }
}

// 25.5 V is the highest supply one byte of 0.1 V holds: a trial there is run, not refused.
TEST_F(AptLabBiasTuningV2Test, ATrialAtTheHighestSupplyOfItsByteIsRun) {
    UseCfg(Cfg({{"APT VPA Tuning Value Settings/Band1_VPA_Initial", "1.0,0,0,0,0,0,0,25.5"},
                {"APT VPA Tuning Value Settings/Band1_VPA_Delta", "0.5,0,0,0,0,0,0,0"}}));
    Run();
    EXPECT_NE(code_, 1002) << detail_;
    EXPECT_GT(Sent("QUOR_MMRf_SetAptPaSettingV2_r"), 0u);
}

// The point's SEM verdict as the instrument judges it (failed once any offset's margin is
// above the mask): on the fixture's bench every margin is below, and a route whose SEM margin
// truth is raised to +2 dB fails at each of its ten points while route 11 still passes.
TEST_F(AptLabBiasTuningV2Test, EachPointLogsTheInstrumentsSemVerdict) {
    struct Case {
        double route10SemMarginDb;
        size_t passLines, failLines;
    };
    for (const Case& c : {Case{-8.0, 12, 0}, Case{2.0, 2, 10}}) {
        SCOPED_TRACE(c.route10SemMarginDb);
        TearDown();
        SetUp();
        etdpd::PhoneTruth truth = truth_;
        truth.routes[0].semMarginDb = c.route10SemMarginDb;
        etdpd::SetTruth(Id(), truth);
        UseCfg(Cfg());
        Run();
        EXPECT_EQ(Section(kAptSection).size(), ExpectedPoints().size() + 1) << code_;
        EXPECT_EQ(LinesWith("Pass SEM spec: True").size(), c.passLines);
        EXPECT_EQ(LinesWith("Pass SEM spec: False").size(), c.failLines);
    }
}

// A PUSCH the phone refuses without a status code (an older target software) says so, not
// the cell/sync status list, and ends the run.
TEST_F(AptLabBiasTuningV2Test, ARefusedPuschWithoutAStatusAsksForANewerTargetSoftware) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_TxPusch_V2_r";
    quorsim::failures::Inject(spec);
    UseCfg(Cfg());
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V2_r"), 1u);
    EXPECT_EQ(LinesWith("Status Code = 0, please upgrade target sw version!").size(), 1u);
    EXPECT_EQ(LinesWith("Status Code => 1: CELL_NOT_EXIST").size(), 0u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "");
    // The phone is not left transmitting after the refusal.
    EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), 1u);
}

// A refused test-mode stop logs the phone's answer and ends the run with 4001 without detail.
TEST_F(AptLabBiasTuningV2Test, ARefusedTestModeStopEndsTheRunWith4001) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_StopTestMode_r";
    spec.result = 9;
    quorsim::failures::Inject(spec);
    UseCfg(Cfg());
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "");
    EXPECT_EQ(LinesWith("QUOR_ERf_StopTestMode_r,QuorResult = 9").size(), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V2_r"), 1u);
}

// Both directions of the band's cable loss are configured when the instrument is set up: in
// carkit mode the carkit's loss (the receive side is not skipped when the carkit has one), out
// of it the band's loss with option 0 (the legacy band call carries no second option).
TEST_F(AptLabBiasTuningV2Test, BothDirectionsOfTheCableLossAreConfigured) {
    struct Case {
        bool carkitMode;
        const char* call;
        const char* tx;
        const char* rx;
    };
    const Case cases[] = {
        {true, "VANTIX_Common_ConfigCableLossByCarkit_r", "carkit=1 direction=0",
         "carkit=1 direction=1"},
        {false, "VANTIX_LTE_ConfigCableLoss_r", "band=0 direction=0 option1=0",
         "band=0 direction=1 option1=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carkitMode);
        TearDown();
        SetUp();
        quorsim::ports::SetCarkitMode(c.carkitMode);
        quorsim::ports::SetCarkitHasLoss(1, true);
        UseCfg(Cfg());
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        const std::vector<std::string> loss = dpd_delay_testing::FieldsOn(Id(), c.call);
        const auto count = [&](const std::string& part) {
            size_t n = 0;
            for (const std::string& f : loss) {
                n += f.find(part) != std::string::npos ? 1 : 0;
            }
            return n;
        };
        EXPECT_GE(count(c.tx), 1u);
        EXPECT_GE(count(c.rx), 1u);
    }
}

// A small sweep (route 10, level 0, one candidate, one trial) with every call failed on its
// own at its own occurrence.
TEST_F(AptLabBiasTuningV2Test, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    const auto prepare = [this] {
        UseCfg(Cfg({{"APT Bias tuning/APT_Band1_Level_0_PA_Bias_reg0", "0x20"},
                    {"APT Bias tuning/APT_Band1_Level_0_PA_Bias_reg1", "2"},
                    {"APT Bias tuning/APT_Power_level_index", "1"},
                    {"APT VPA Tuning Value Settings/VPA_Trial_Number", "1"},
                    {"LTE APT PA bias Tuning ACLR Sweep Settings/LTE_APT_Manual_Route", "10"},
                    {"LTE APT PA bias Tuning ACLR Sweep Settings/LTE_APT_Manual_Path", "0"}}));
        quorsim::journal::Clear();
    };
    prepare();
    ExpectEachCallFailsTheRun([this] { return Run(); }, [this] { return code_; }, 8, prepare,
                              {"VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
