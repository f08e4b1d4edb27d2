// The DPD lab PA-bias tuning run on the bench, LTE band 1 route 3 at the 20 MHz boundary.
// The PA model's E-UTRA ACLR (left) is
//   -45 + 5 max(0, -10 (VCC - 3.1)) + penalty(code word) + 0.4 c^2 + 0.8 [RB start > 0] dBc
// with the penalty 6 dB for 0x10, 0.5 dB for 0x11 and 0 for 0x12, c the RB case of the
// allocation (0: 50 RBs, 1: 100 RBs, 2: one RB), the right side 0.5 dB worse and UTRA1 4 dB
// below. The CFG's limits are ACLR -40 and UTRA1 -43: a case qualifies only at VCC >= 3.2 V with
// a code word of 0x11 or above. The DPD calibration hands the PA its first block's levels as
// supply gears; power level 0 transmits at the INI's 23 dBm.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../foundation/ports/captured_log.h"
#include "items/lte/lte_item_test_support.h"
#include "lab/dpd_lab/mmrf_dpd_lab_tuning_pa_bias_v7.h"
#include "lab/et_lab/et_lab_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dpd_v7.h"
#include "quorsim/etdpd.h"
#include "quorsim/pa_bias_tuning.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using et_lab_testing::Fields;

constexpr uint16_t kBand = 1;
constexpr uint16_t kRoute = 3;
constexpr uint32_t kSubBands[5] = {1920000, 1935000, 1950000, 1965000, 1980000};
constexpr double kVcc[3] = {3.0, 3.2, 3.4};
constexpr uint32_t kWords[3] = {0x10, 0x11, 0x12};
constexpr double kPenaltyDb[3] = {6.0, 0.5, 0.0};
constexpr double kBw[2] = {10, 20};
constexpr int kPatterns[2] = {0, 4};

const char* const kLabCfg =
    "[LTE Common]\nLTE_BAND = 1\n"
    "[LTE DPD Route]\nBW0_DPDK_ROUTE = 3\n"
    "[General DPD Bias Parameter]\n"
    "Instrument_average = 4\n"
    "Power_level = 1,0,0,0,0,0\n"
    "DPD_Bias_Iteration = 1\n"
    "LTE_Manual_Comp_Route = 3\n"
    "LTE_Manual_Subband_Index = 0,1,2,3,4\n"
    "LTE_Search_BW0 = 10,20\n"
    "LTE_Search_pattern = 0,4\n"
    "[LTE Bias Determination Results Settings]\n"
    "Determine_Mode = 1\n"
    "LTE_Tuning_Spec_ACLR = -40\n"
    "LTE_Tuning_Spec_UTRA1 = -43\n"
    "[LTE DPD Bias Setting]\n"
    "LTE_Comp_Route3_BW0_PA_Bias_Start = 0x10,0x00,0x00,0x00,0x00\n"
    "LTE_Comp_Route3_BW0_PA_Bias_Stop = 0x12,0X00,0x00,0x00,0x00\n"
    "LTE_Comp_Route3_BW0_PA_Bias_Step = 1,0,0,0,0\n"
    "[LTE DPD Voltage Setting]\n"
    "LTE_VCC_Start = 3.0,3.0,3.0,3.0,3.0,3.0\n"
    "LTE_VCC_Tuning_Stop = 3.4,3.4,3.4,3.4,3.4,3.4\n"
    "LTE_VCC_Tuning_Step = 0.2,0.2,0.2,0.2,0.2,0.2\n";

std::string Series(int count, double value) {
    std::ostringstream text;
    for (int i = 0; i < count; ++i) {
        text << (i > 0 ? "," : "") << value;
    }
    return text.str();
}

// The band's DPD section (one block) and its calibration frequency.
std::string DpdIni(const char* dc2dc = "3.3V,3.1V,2.5V,2.0V,1.5V,1.0V") {
    return std::string("[LTE BAND1 BW0 DPD]\nPA section number = 2\nDPD mode threshold = 7\n") +
           "Pa control dc2dc level = " + dc2dc + "\nPa control prf = 23,18,13,8,3,-2\n" +
           "Pa control pa gain = 20,18.5,15,12,8,2\n" +
           "Tx compensation pa gain pa 0 temperature = " + Series(8, 0) + "\n" +
           "Tx compensation pa gain = " + Series(16, 0) + "\nTr Value = " + Series(8, 0) +
           "\nTr Value Edge0 = 1,2,3\nTr Value Edge1 = -1,-2,-3\n" +
           "[LTE BAND1 BW0 TPC]\nTx compensation pa gain frequency(1KHz) = 1950000\n";
}

// The bench's left E-UTRA ACLR of a case, from the truth above.
double TrueAclrLeft(int cw, double vcc, int bwCase, int patternIdx) {
    const double clip = std::max(0.0, -10.0 * (vcc - 3.1));
    const int rbCase = kPatterns[patternIdx] == 4 ? 2 : bwCase;
    return -45.0 + 5.0 * clip + kPenaltyDb[cw] + 0.4 * rbCase * rbCase +
           (kPatterns[patternIdx] == 4 ? 0.8 : 0.0);
}
// The worse side against the CFG's limits.
bool TrueAclrPass(int cw, double vcc, int bwCase, int patternIdx) {
    return TrueAclrLeft(cw, vcc, bwCase, patternIdx) + 0.5 < -40.0;
}
bool TrueUtraPass(int cw, double vcc, int bwCase, int patternIdx) {
    return TrueAclrLeft(cw, vcc, bwCase, patternIdx) + 0.5 - 4.0 < -43.0;
}

// The summary's columns.
enum Column {
    kBandCol = 0,
    kRouteCol = 1,
    kPowerLevel = 2,
    kSubband = 3,
    kFreq = 4,
    kFeBw = 5,
    kTarget = 6,
    kPaBias = 7,
    kOpt = 8,
    kVccCol = 9,
    kBwCol = 10,
    kPattern = 11,
    kMeasured = 14,
    kAclrL = 17,
    kAclrR = 18,
    kAclrWorst = 20,
    kPassUtra = 21,
    kPassAclr = 22,
    kPassSem = 32,
    kPassEvm = 35,
    kCurrent = 37,
    kPassCurrent = 38,
};

// The lab bench of the ET lab items: report files, the instrument, ports 1 and 2 of band 1
// and n78, the phone's capability.
class DpdLabPaBiasTest : public et_lab_testing::EtLabItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetUpEtLab(kBand, 78);

        etdpd::DpdV7Truth dpd;
        dpd.routes = {{etdpd::EtRat::kLte, kBand, kRoute, {{1, 20000, true}}, {0.0}}};
        etdpd::SetDpdV7Truth(Id(), dpd);

        etdpd::RouteTruth route;
        route.rat = etdpd::EtRat::kLte;
        route.band = kBand;
        route.compRoute = kRoute;
        const uint32_t centres[4] = {1930000, 1945000, 1960000, 1975000};
        std::copy(std::begin(centres), std::end(centres), route.subBandKhz);
        route.bwBoundaryKhz = 20000;
        route.rbCaseRbs[0] = 50;
        route.rbCaseRbs[1] = 100;
        route.rbCaseRbs[2] = 1;
        route.delayPerCase = 1;
        route.dbPerDelay2 = 0.4;
        route.upperAllocationDb = 0.8;
        route.aclrFloorDbc = -45.0;
        route.dbPerGc2 = 0.0;
        route.vreqBase = 3.1;
        route.vreqPerLut = 0.0;
        route.vreqPerDb = 0.0;
        route.alphaDbPerV = 10.0;
        route.m0Db = 0.0;
        route.clipDbPerDb = 5.0;
        for (int k = 0; k < 3; ++k) {
            route.bias[k].codeWord = kWords[k];
            route.bias[k].i0mA = 150.0;
            route.bias[k].aclrPenaltyDb = kPenaltyDb[k];
        }
        pa_.routes = {route};
        etdpd::SetTruth(Id(), pa_);

        std::vector<uint32_t> freqs(std::begin(kSubBands), std::end(kSubBands));
        etdpd::SetPaBiasTuningFrequencies(Id(), etdpd::EtRat::kLte,
                                          {{kBand, kRoute, 20000, freqs}});
        UseCfg(kLabCfg);
        UseIni(DpdIni());
    }

    uint32_t Run() {
        item_ = std::make_unique<CMmrfDpdLabTuningPaBiasV7>(Handle(), id_, 16);
        const uint32_t result = item_->RunCalibration(true);
        code_ = item_->ErrorStatus().GetCode();
        detail_ = item_->ErrorStatus().GetDetail();
        return result;
    }
    // The report's lines of one section's rows (the header and separators left out).
    std::vector<std::vector<std::string>> SummaryRows(int iteration = 0) {
        handle_->FlushReports(false);
        const std::string name =
            "[LTE DPD Pa Bias Summay Data Iteration " + std::to_string(iteration) + "]";
        std::vector<std::vector<std::string>> rows;
        bool inside = false;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            if (!line.empty() && line[0] == '[') {
                inside = line.find(name) != std::string::npos;
                continue;
            }
            const std::vector<std::string> fields = Fields(line);
            if (inside && fields.size() == 39 && fields[0] != "Band") {
                rows.push_back(fields);
            }
        }
        return rows;
    }
    std::string Cfg(const std::string& key, const std::string& line) const {
        std::string cfg = kLabCfg;
        const size_t at = cfg.find(key + " = ");
        const size_t end = cfg.find('\n', at);
        return cfg.replace(at, end - at, line);
    }

    std::unique_ptr<CMmrfDpdLabTuningPaBiasV7> item_;
    int32_t code_ = 0;
    std::string detail_;
};

int CodeWordIndex(const std::string& paBias) {
    const unsigned long word = std::strtoul(paBias.c_str(), nullptr, 16);
    for (int k = 0; k < 3; ++k) {
        if (word == kWords[k]) {
            return k;
        }
    }
    return -1;
}
int VccIndex(const std::string& text) {
    for (int v = 0; v < 3; ++v) {
        if (std::fabs(std::atof(text.c_str()) - kVcc[v]) < 1e-6) {
            return v;
        }
    }
    return -1;
}

TEST_F(DpdLabPaBiasTest, TheSweepMeasuresEveryCaseAndMarksTheLastQualifyingOne) {
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // One PA-bias setting per code word, a DPD calibration per code word and supply, and the
    // phone's own bias back at the end.
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetPaBias_V7_r", Id()), 3u);
    EXPECT_EQ(etdpd::PaBiasTuningResets(Id()), 1u);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(Id(), etdpd::EtRat::kLte, kRoute),
              etdpd::kDefaultBiasCodeWord);
    size_t starts = 0;
    for (const auto& exchange : etdpd::DpdV7Exchanges(Id())) {
        starts += exchange.first == 'S' ? 1 : 0;
    }
    EXPECT_EQ(starts, 9u);
    // The last calibration ran power level 0 at 3.4 V and the others at the INI's levels.
    const auto held = etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, kBand, kRoute, 20000);
    ASSERT_TRUE(held.has_value());
    const int levels[6] = {34, 31, 25, 20, 15, 10};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(+held->blocks[0].head.levels[n].dc2dcLevel, levels[n]) << n;
    }

    const auto rows = SummaryRows();
    ASSERT_EQ(rows.size(), 180u);
    size_t marks = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(i);
        // The order: sub-band, code word, VCC, bandwidth, pattern.
        const int k = static_cast<int>(i % 2);
        const int c = static_cast<int>(i / 2 % 2);
        const int v = static_cast<int>(i / 4 % 3);
        const int cw = static_cast<int>(i / 12 % 3);
        const int s = static_cast<int>(i / 36);
        EXPECT_EQ(row[kBandCol], "1");
        EXPECT_EQ(row[kRouteCol], "3");
        EXPECT_EQ(row[kPowerLevel], "1");
        EXPECT_EQ(row[kSubband], std::to_string(s));
        EXPECT_EQ(row[kFreq], std::to_string(kSubBands[s]));
        EXPECT_EQ(row[kFeBw], "0");
        EXPECT_NEAR(std::atof(row[kTarget].c_str()), 23.0, 1e-6);
        EXPECT_EQ(CodeWordIndex(row[kPaBias]), cw) << row[kPaBias];
        EXPECT_EQ(row[kPaBias].substr(row[kPaBias].find(' ')), " 0 0 0 0");
        EXPECT_EQ(VccIndex(row[kVccCol]), v);
        EXPECT_NEAR(std::atof(row[kBwCol].c_str()), kBw[c], 1e-6);
        EXPECT_EQ(row[kPattern], std::to_string(kPatterns[k]));
        EXPECT_NEAR(std::atof(row[kMeasured].c_str()), 23.0, 0.05);
        const double left = TrueAclrLeft(cw, kVcc[v], c, k);
        EXPECT_NEAR(std::atof(row[kAclrL].c_str()), left, 0.05);
        EXPECT_NEAR(std::atof(row[kAclrR].c_str()), left + 0.5, 0.05);
        EXPECT_EQ(row[kPassAclr], TrueAclrPass(cw, kVcc[v], c, k) ? "Y" : "");
        EXPECT_EQ(row[kPassUtra], TrueUtraPass(cw, kVcc[v], c, k) ? "Y" : "");
        // The last qualifying case of the code word: 3.4 V, 20 MHz, pattern 4; none for 0x10.
        const bool marked = cw > 0 && v == 2 && c == 1 && k == 1;
        EXPECT_EQ(row[kOpt], marked ? "V" : "");
        marks += row[kOpt] == "V" ? 1 : 0;
    }
    EXPECT_EQ(marks, 10u);
}

// Power level 1 sweeps two supplies (3.0 and 3.2 V) where level 0 sweeps three: at the third
// supply level 1 stays at its last, 3.2 V, and the levels not in use take the INI's.
TEST_F(DpdLabPaBiasTest, ALevelWithFewerSuppliesKeepsItsLastWhileTheOthersSweepOn) {
    std::string cfg = Cfg("Power_level", "Power_level = 1,1,0,0,0,0");
    const std::string stops = "LTE_VCC_Tuning_Stop = 3.4,3.4,3.4,3.4,3.4,3.4";
    cfg.replace(cfg.find(stops), stops.size(), "LTE_VCC_Tuning_Stop = 3.4,3.2,3.4,3.4,3.4,3.4");
    UseCfg(cfg);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto held = etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, kBand, kRoute, 20000);
    ASSERT_TRUE(held.has_value());
    const int levels[6] = {34, 32, 25, 20, 15, 10};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(+held->blocks[0].head.levels[n].dc2dcLevel, levels[n]) << n;
    }
}

TEST_F(DpdLabPaBiasTest, ACodeWordWhoseFirstCaseFailsAndNoOtherPassesChoosesNothing) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // The run's table was rebuilt after its one iteration; run the decision on a sweep again.
    item_->RunPaBias(0);
    item_->DetermineOptResults();
    for (uint32_t s = 0; s < 5; ++s) {
        const PaBiasOptResult* none = item_->Opt(0, s, 0, 0, 0);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(*none, dpd_lab::kNoOptChoice) << s;
        for (uint32_t cw = 1; cw < 3; ++cw) {
            EXPECT_EQ(*item_->Opt(0, s, 0, 0, cw), (PaBiasOptResult{2, 3})) << s << " " << cw;
        }
    }
    EXPECT_EQ(item_->Opt(0, 5, 0, 0, 0)->testIdx, 0u) << "a sub-band not tested keeps (0, 0)";
}

TEST_F(DpdLabPaBiasTest, NoiseAndALossyCompensatedCableLeaveTheChoiceWhereTheTruthPutsIt) {
    SetKnobs([](etdpd::Knobs& k) { k.aclrNoiseDb = 0.2; });
    const std::vector<quorsim::LossPoint> loss{{18000, 12.0}, {21000, 12.0}};
    quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand, 0, RF_PORT_TYPE_TX, 3);
    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand, 0, quorsim::ports::kEveryCarkit,
                                loss);
    quorsim::rf::SetTrueLoss(Id(), 3, 0, loss);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto rows = SummaryRows();
    ASSERT_EQ(rows.size(), 180u);
    size_t marks = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const int k = static_cast<int>(i % 2);
        const int c = static_cast<int>(i / 2 % 2);
        const int v = static_cast<int>(i / 4 % 3);
        const int cw = static_cast<int>(i / 12 % 3);
        EXPECT_NEAR(std::atof(row[kMeasured].c_str()), 23.0, 1.0) << i;
        EXPECT_NEAR(std::atof(row[kAclrL].c_str()), TrueAclrLeft(cw, kVcc[v], c, k), 1.0) << i;
        EXPECT_EQ(row[kPassAclr], TrueAclrPass(cw, kVcc[v], c, k) ? "Y" : "") << i;
        EXPECT_EQ(row[kOpt], cw > 0 && v == 2 && c == 1 && k == 1 ? "V" : "") << i;
        marks += row[kOpt] == "V" ? 1 : 0;
    }
    EXPECT_EQ(marks, 10u);
}

TEST_F(DpdLabPaBiasTest, DetermineModeFiveChoosesNothingAndTwoIterationsWriteTwoSections) {
    UseCfg(Cfg("Determine_Mode", "Determine_Mode = 5") + "");
    std::string cfg = Cfg("Determine_Mode", "Determine_Mode = 5");
    cfg.replace(cfg.find("DPD_Bias_Iteration = 1"), 22, "DPD_Bias_Iteration = 2");
    cfg.replace(cfg.find("LTE_Manual_Subband_Index = 0,1,2,3,4"), 36,
                "LTE_Manual_Subband_Index = 2");
    UseCfg(cfg);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(etdpd::PaBiasTuningResets(Id()), 2u);
    for (int iteration = 0; iteration < 2; ++iteration) {
        const auto rows = SummaryRows(iteration);
        ASSERT_EQ(rows.size(), 36u) << iteration;
        for (const auto& row : rows) {
            EXPECT_EQ(row[kSubband], "2");
            EXPECT_EQ(row[kOpt], "");
        }
    }
    EXPECT_TRUE(SummaryRows(2).empty());
}

// Mode 3 also judges EVM and SEM and reads the supply current: the PA draws
// I0 + 50 mA/V x VCC (150 mA at this bias), reported in mA against the CFG's 305 mA limit.
TEST_F(DpdLabPaBiasTest, ModeThreeReadsTheCurrentInMilliamperes) {
    S_PSU_START_RECORD psu{};
    psu.psuDeviceType = 1;
    ASSERT_EQ(platform::VANTIX_PSU_Common_Initialize_r(Id(), &psu, sizeof psu), 0);
    EditTruth([](etdpd::RouteTruth& r) {
        r.gammaAPerV = 0.050;
        r.deltaAPerMw = 0.0;
    });
    std::string cfg = Cfg("Determine_Mode", "Determine_Mode = 3\nLTE_Tuning_Spec_Current = 305");
    cfg.replace(cfg.find("LTE_Manual_Subband_Index = 0,1,2,3,4"), 36,
                "LTE_Manual_Subband_Index = 2");
    UseCfg(cfg);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto rows = SummaryRows();
    ASSERT_EQ(rows.size(), 36u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const int k = static_cast<int>(i % 2);
        const int c = static_cast<int>(i / 2 % 2);
        const int v = static_cast<int>(i / 4 % 3);
        const int cw = static_cast<int>(i / 12 % 3);
        const double mA = 150.0 + 50.0 * kVcc[v];
        EXPECT_NEAR(std::atof(row[kCurrent].c_str()), mA, 0.01) << i;
        EXPECT_EQ(row[kPassCurrent], mA < 305.0 ? "Y" : "") << i;
        // EVM 2 % plus 0.5 % per clipped dB, inside 6 %; the SEM margins -8 + (ACLR rise) / 2
        // dB must stay 3 dB below 0.
        EXPECT_EQ(row[kPassEvm], "Y") << i;
        const double margin = -8.0 + (TrueAclrLeft(cw, kVcc[v], c, k) + 45.0) / 2.0;
        EXPECT_NEAR(std::atof(row[kPassSem - 8].c_str()), margin, 1e-6) << i;  // L_Margin0
        EXPECT_EQ(row[kPassSem], -margin >= 3.0 ? "Y" : "") << i;
        // The current takes no part in the choice.
        EXPECT_EQ(row[kOpt], cw > 0 && v == 2 && c == 1 && k == 1 ? "V" : "") << i;
    }
}

TEST_F(DpdLabPaBiasTest, ASubBandThePhoneGaveNoFrequencyIsNeverMeasured) {
    etdpd::SetPaBiasTuningFrequencies(
        Id(), etdpd::EtRat::kLte,
        {{kBand, kRoute, 20000, {1920000, 0, 1950000, 1965000, 1980000}}});
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto rows = SummaryRows();
    EXPECT_EQ(rows.size(), 144u);
    for (const auto& row : rows) {
        EXPECT_NE(row[kSubband], "1");
    }
}

TEST_F(DpdLabPaBiasTest, AFailedFetchStopsTheTransmissionResetsTheBiasAndEndsWith5002) {
    SetKnobs([](etdpd::Knobs& k) { k.fetchFails = true; });
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 5002);
    EXPECT_GE(quorsim::journal::Count("QUOR_ERf_StopTestMode_r", Id()), 1u);
    EXPECT_EQ(etdpd::PaBiasTuningResets(Id()), 1u);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(Id(), etdpd::EtRat::kLte, kRoute),
              etdpd::kDefaultBiasCodeWord);
}

TEST_F(DpdLabPaBiasTest, APaBiasThePhoneRefusesEndsTheRunWith4005) {
    SetKnobs([](etdpd::Knobs& k) { k.paBiasPassByte = 0; });
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005);
    EXPECT_TRUE(SummaryRows().empty());
}

TEST_F(DpdLabPaBiasTest, ADc2dcListWithoutSixLevelsIs2002) {
    UseIni(DpdIni("3.3V,3.1V,2.5V,2.0V,1.5V"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2002);
    EXPECT_NE(detail_.find("Pa control dc2dc level"), std::string::npos) << detail_;
}

// The route's own section gives its six levels; a route the phone has no DPD section for is
// refused with 1002 naming the RAT, the front-end bandwidth and the route.
TEST_F(DpdLabPaBiasTest, ARouteWithoutItsDpdSectionIs1002NamingTheRatBandwidthAndRoute) {
    item_ = std::make_unique<CMmrfDpdLabTuningPaBiasV7>(Handle(), id_, 16);
    item_->ParseCalibrationConfig();
    double levels[kPaBiasPowerLevels] = {};
    item_->GetDc2dcLevel(levels, kRoute, 0);
    EXPECT_GT(levels[0], 0.0);
    testing_support::CapturedLog log;
    try {
        item_->GetDc2dcLevel(levels, 9, 2);
        ADD_FAILURE() << "a route without a section gave levels";
    } catch (const CQuorErrorStatus& error) {
        EXPECT_EQ(error.GetCode(), 1002);
        EXPECT_STREQ(error.GetDetail(), "Missing INI section for LTE BW2 DPD for route9");
    }
    EXPECT_EQ(log.Count(3, "Missing INI section for LTE BW2 DPD for route9"), 1u);
}

TEST_F(DpdLabPaBiasTest, OnlyTheConfiguredRoutesAndFrontEndBandwidthsAreCalibrated) {
    item_ = std::make_unique<CMmrfDpdLabTuningPaBiasV7>(Handle(), id_, 16);
    item_->ParseCalibrationConfig();
    EXPECT_TRUE(item_->IsCalTheBW(3, 0));
    EXPECT_FALSE(item_->IsCalTheBW(3, 1)) << "no bandwidth case at the 60 MHz boundary";
    EXPECT_FALSE(item_->IsCalTheBW(4, 0));
    EXPECT_FALSE(item_->IsCalTheBW(3, 3));
    EXPECT_EQ(item_->ConvertPaBiasFreq(3500020, 3500020), 3500010u);
    EXPECT_EQ(item_->ConvertPaBiasFreq(28000010, 28000010), 27999990u);
}

TEST_F(DpdLabPaBiasTest, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    std::string cfg = Cfg("LTE_Manual_Subband_Index", "LTE_Manual_Subband_Index = 2");
    cfg.replace(cfg.find("LTE_Search_BW0 = 10,20"), 22, "LTE_Search_BW0 = 10");
    cfg.replace(cfg.find("LTE_Search_pattern = 0,4"), 24, "LTE_Search_pattern = 0");
    cfg.replace(cfg.find("0x12,0X00"), 4, "0x10");
    cfg.replace(cfg.find("LTE_VCC_Tuning_Stop = 3.4"), 25, "LTE_VCC_Tuning_Stop = 3.0");
    const auto prepare = [&] { UseCfg(cfg); };
    prepare();
    ExpectEachCallFailsTheRun([&] { return Run(); }, [&] { return code_; }, 8, prepare,
                              {"VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r",
                               // the reset's refusal is only logged
                               "QUOR_MMRf_PaBiasTuningReset_V7_r"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

// NR n78 (uplink 3300 to 3800 MHz) route 2: sub-band frequencies at both band edges and one
// off the 3 kHz raster, measured at 20 MHz.
class DpdLabPaBiasNrTest : public DpdLabPaBiasTest {
  protected:
    void SetUp() override {
        DpdLabPaBiasTest::SetUp();
        etdpd::DpdV7Truth dpd;
        dpd.routes = {{etdpd::EtRat::kNr, 78, 2, {{1, 20000, true}}, {0.0}}};
        etdpd::SetDpdV7Truth(Id(), dpd);
        pa_.routes[0].rat = etdpd::EtRat::kNr;
        pa_.routes[0].band = 78;
        pa_.routes[0].compRoute = 2;
        const uint32_t centres[4] = {3350000, 3450000, 3550000, 3750000};
        std::copy(std::begin(centres), std::end(centres), pa_.routes[0].subBandKhz);
        etdpd::SetTruth(Id(), pa_);
        etdpd::SetPaBiasTuningFrequencies(Id(), etdpd::EtRat::kNr,
                                          {{78, 2, 20000, {3300000, 3450010, 3799000}}});
        std::string cfg = kLabCfg;
        for (const char* from : {"LTE_", "LTE "}) {
            for (size_t at = cfg.find(from); at != std::string::npos; at = cfg.find(from, at)) {
                cfg.replace(at, 4, std::string(from)[3] == '_' ? "NR_" : "NR ");
            }
        }
        cfg.replace(cfg.find("NR_BAND = 1"), 11, "NR_BAND = 78");
        for (size_t at = cfg.find("Route3"); at != std::string::npos; at = cfg.find("Route3")) {
            cfg.replace(at, 6, "Route2");
        }
        cfg.replace(cfg.find("NR_Manual_Comp_Route = 3"), 24, "NR_Manual_Comp_Route = 2");
        cfg.replace(cfg.find("BW0_DPDK_ROUTE = 3"), 18, "BW0_DPDK_ROUTE = 2");
        cfg.replace(cfg.find("NR_Manual_Subband_Index = 0,1,2,3,4"), 35,
                    "NR_Manual_Subband_Index = 0,1,2");
        cfg.replace(cfg.find("NR_Search_BW0 = 10,20"), 21, "NR_Search_BW0 = 20");
        cfg.replace(cfg.find("NR_Search_pattern = 0,4"), 23, "NR_Search_pattern = 0");
        UseCfg(cfg);
        std::string ini = DpdIni();
        ini.replace(ini.find("LTE BAND1 BW0 DPD"), 17, "NR n78 BW0 DPD");
        ini.replace(ini.find("LTE BAND1 BW0 TPC"), 17, "NR n78 BW0 TPC");
        ini.replace(ini.find("= 1950000"), 9, "= 3550000");
        UseIni(ini);
    }
};

TEST_F(DpdLabPaBiasNrTest, EdgeSubBandsAreMeasuredInsideTheBandOnTheRaster) {
    quorsim::journal::Clear();
    item_ = std::make_unique<CMmrfDpdLabTuningPaBiasV7>(Handle(), id_, 32);
    ASSERT_EQ(item_->RunCalibration(true), 0u)
        << item_->ErrorStatus().GetCode() << " " << item_->ErrorStatus().GetDetail();
    // 3300 MHz moves up half of 20 MHz to 3310000 and down onto the raster; 3450010 kHz only
    // onto the raster; 3799000 kHz down to 3790000 and onto the raster.
    std::set<uint32_t> measured;
    for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "VANTIX_NR_ET_Tuning_TxStepInitiate_r") {
            const size_t at = entry.fields.find("ulFrequency=");
            measured.insert(static_cast<uint32_t>(std::stoul(entry.fields.substr(at + 12))));
        }
    }
    EXPECT_EQ(measured, (std::set<uint32_t>{3309990, 3450000, 3789990}));
    // The conversion's line names the phone's frequency as it came, before the fitting.
    for (const char* line : {"convert paBiasFreq from 3300000(khz) to 3309990(khz)",
                             "convert paBiasFreq from 3450010(khz) to 3450000(khz)",
                             "convert paBiasFreq from 3799000(khz) to 3789990(khz)"}) {
        EXPECT_GT(mmrf_testing::LinesWith(line), 0u) << line;
    }
    handle_->FlushReports(false);
    const std::string csv = testing_support::ReadFile(folder_.File("run.csv"));
    EXPECT_NE(csv.find("[NR DPD Pa Bias Summay Data Iteration 0]"), std::string::npos);
    // Three code words, three supplies, three sub-bands, one bandwidth and pattern; the
    // summary names the phone's frequencies as they were before fitting.
    size_t rows = 0;
    for (const std::string& line : testing_support::SplitLines(csv)) {
        if (line.rfind("78, 2, 1, ", 0) == 0) {
            ++rows;
            const std::vector<std::string> fields = Fields(line);
            EXPECT_TRUE(fields[kFreq] == "3300000" || fields[kFreq] == "3450010" ||
                        fields[kFreq] == "3799000")
                << line;
            EXPECT_NEAR(std::atof(fields[kMeasured].c_str()), 23.0, 0.05) << line;
        }
    }
    EXPECT_EQ(rows, 27u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
