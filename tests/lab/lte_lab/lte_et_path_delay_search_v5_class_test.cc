// The ET V5 lab path-delay search on the simulated phone: the phone proposes its test points
// (frequencies per sub-band and bandwidth, test powers), and the ET/DPD room's PA model gives
// the worse ACLR -46 + 0.6 (offset - d*)^2 dBc, d* depending on the route, the sub-band the
// PUSCH's carrier 0 falls in and the RB case of its allocation. Every reported point must keep
// d* of the truth and the INI's initial delay plus d*, with and without the fast search, on a
// noisy bench and through a lossy compensated cable; a refused ET start, a broken fetch,
// refused settings and the failure of any one call end the run with a failure.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "lab/lte_lab/lte_et_path_delay_search_v5_class.h"
#include "lte_et_v5_lab_test_support.h"
#include "quorsim/etdpd.h"
#include "quorsim/lte_et.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;

constexpr const char* kDelayCall = "QUOR_MMRf_StartEtPathDelaySearch_V3_r";
constexpr const char* kPuschCall = "QUOR_ERf_TxPusch_V5_r";

// What the test's RB configurations are, by the lab's table: the total-bandwidth index, the RBs
// carrier 0 sends and how far carrier 0 sits below the centre (100 kHz).
struct RowFacts {
    int bandwidthIndex;
    int pccRbs;
    int pccBelowCentre;
};
const std::map<int, RowFacts> kRows = {
    {4, {3, 15, 0}}, {15, {5, 100, 0}}, {16, {6, 15, 21}}, {43, {9, 100, 99}}};

// The initial group delay the INI gives sub-band s at RB configuration r, and its GC bytes.
int InitialDelay(int s, int r) {
    return 10 * s + r - 20;
}

class EtPathDelaySearchV5Test : public lte_et_v5_testing::EtV5LabTest {
  protected:
    void SetUp() override {
        EtV5LabTest::SetUp();
        etdpd::Knobs knobs;
        knobs.aclrNoiseDb = 0.02;
        etdpd::SetKnobs(Id(), knobs);
    }
    std::string IniSection(const std::string& name, int route) const override {
        return Section(name, route);
    }
    void Shape(etdpd::RouteTruth& r) const override {
        r.rbCaseRbs[0] = 15;
        r.rbCaseRbs[1] = 100;
        r.rbCaseRbs[2] = 25;
        r.delayBase = r.compRoute == 10 ? -2 : -1;
        r.delayPerSubBand = 1;
        r.delayPerCase = 2;
        r.aclrFloorDbc = -46.5;  // the worse (upper) side reads 0.5 dB above
        r.dbPerDelay2 = 0.6;
    }
    static std::string Section(const std::string& name, int route) {
        std::string text = "[" + name + "]\nRoute = " + std::to_string(route) + "\n";
        for (int s = 0; s < kLteEtSubbands; ++s) {
            const std::string n = std::to_string(s);
            text += "Subband" + n + "_GainComp_dB = " + n + ",-" + n + ",2\n";
            text += "Subband" + n + "_GroupDelay = ";
            for (int r = 0; r < 44; ++r) {
                text += (r ? "," : "") + std::to_string(InitialDelay(s, r));
            }
            text += "\n";
        }
        return text;
    }
    // Routes 10 (both paths) and 20, sub-bands 0, 3, 6 and 7, RB configurations 4 and 15 (one
    // carrier) and 16 and 43 (two); `sweep` replaces or adds keys of the sweep section.
    std::string Cfg(const std::map<std::string, std::string>& sweep = {}) const {
        std::map<std::string, std::string> keys = {
            {"LTE_ET_Sweep_Manual_Mode", "1"},
            {"LTE_ET_Manual_Route", "10,20,10"},
            {"LTE_ET_Manual_Path", "0,0,2"},
            {"LTE_ET_Manual_Subband_Index", "1,0,0,1,0,0,1,1"},
            {"LTE_ET_Manual_Rb_Case_Index", "4,15,16,43"},
            {"LTE_ET_Fast_Search_Offset_Step", "2"}};
        for (const auto& [key, value] : sweep) {
            keys[key] = value;
        }
        std::string cfg = "[LTE Common]\nLTE_BAND = 1,3\n[LTE ET Lab Tuning ACLR Sweep Settings]\n";
        for (const auto& [key, value] : keys) {
            cfg += key + " = " + value + "\n";
        }
        return cfg;
    }
    // One point: route 10's normal path, sub-band 0, RB configuration 15, offsets 0 and 1.
    static std::string SmallCfg() {
        return "[LTE Common]\nLTE_BAND = 1\n[LTE ET Lab Tuning ACLR Sweep Settings]\n"
               "LTE_ET_Sweep_Manual_Mode = 1\nLTE_ET_Manual_Route = 10\nLTE_ET_Manual_Path = 0\n"
               "LTE_ET_Manual_Subband_Index = 1\nLTE_ET_Manual_Rb_Case_Index = 15\n"
               "LTE_ET_Group_Delay_Range_Start = 0\nLTE_ET_Group_Delay_Range_End = 1\n";
    }
    uint32_t Run() { return RunItem<CLteEtPathDelaySearchV5Class>(); }
    std::vector<std::string> ReportLines() {
        return dpd_delay_testing::LastReportBandLines(*handle_, folder_.File("run.csv"));
    }
    // The truth's optimum offset at a point: the model's sub-band nearest carrier 0 (the lower
    // on a tie) and the RB case of carrier 0's RBs.
    int TrueOffset(int route, int rbConfig, int centre) const {
        const etdpd::RouteTruth& t = truth_.routes[route == 10 ? 0 : 1];
        const RowFacts& row = kRows.at(rbConfig);
        const long pccKhz = (centre - row.pccBelowCentre) * 100L;
        int sub = 0;
        for (int k = 1; k < etdpd::kSubBands; ++k) {
            if (std::labs(pccKhz - t.subBandKhz[k]) < std::labs(pccKhz - t.subBandKhz[sub])) {
                sub = k;
            }
        }
        int c = 0;
        for (int k = 0; k < etdpd::kRbCases; ++k) {
            if (t.rbCaseRbs[k] == row.pccRbs) {
                c = k;
                break;
            }
        }
        return t.delayBase + t.delayPerSubBand * sub + t.delayPerCase * c;
    }
};

TEST_F(EtPathDelaySearchV5Test, EveryPointKeepsTheTrueOffsetWithAndWithoutTheFastSearch) {
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast search" : "full search");
        OnANoisyAndALossyBench({0, 2}, [&] {
            UseCfg(Cfg({{"LTE_ET_Fast_Search_Flag", fast ? "1" : "0"}}));
            ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
            std::map<std::string, int> perRoute;
            for (const std::string& line : ReportLines()) {
                SCOPED_TRACE(line);
                int band, route, path, s, frequency, gc0, gc1, gc2, r, initial, measured, final;
                double aclr;
                ASSERT_EQ(std::sscanf(line.c_str(),
                                      "[Band%d Route%d Path%d Subband%d_%d GC0_%d GC1_%d GC2_%d "
                                      "RB%d], %d, %d, %d, %lf",
                                      &band, &route, &path, &s, &frequency, &gc0, &gc1, &gc2, &r,
                                      &initial, &measured, &final, &aclr),
                          13);
                ++perRoute[std::to_string(route) + "/" + std::to_string(path)];
                const int position = Position(static_cast<uint16_t>(band));
                ASSERT_GE(position, 0);
                EXPECT_EQ(frequency, info_.frequency[position][s][kRows.at(r).bandwidthIndex]);
                EXPECT_EQ(gc0, s);
                EXPECT_EQ(gc1, -s);
                EXPECT_EQ(gc2, 2);
                EXPECT_EQ(initial, InitialDelay(s, r));
                EXPECT_EQ(measured, TrueOffset(route, r, frequency));
                EXPECT_EQ(final, InitialDelay(s, r) + TrueOffset(route, r, frequency));
                EXPECT_NEAR(aclr, truth_.routes[route == 10 ? 0 : 1].aclrFloorDbc + 0.5, 0.2);
                EXPECT_EQ(path == 2, r >= 16) << "a CCA path is searched on its pairs only";
            }
            // Two RB configurations of the route's kind at four sub-bands.
            EXPECT_EQ(perRoute,
                      (std::map<std::string, int>{{"10/0", 8}, {"20/0", 8}, {"10/2", 8}}));
            // Full: 11 offsets a point; fast: 6 of the pre-search and 7 of the fine search.
            EXPECT_EQ(Sent(kDelayCall), 24u * (fast ? 13u : 11u));
            EXPECT_EQ(Sent(kPuschCall), Sent(kDelayCall));
            EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), Sent(kDelayCall));
            EXPECT_EQ(dpd_delay_testing::LinesWith("---- Pre-Search Start ----").size(),
                      fast ? 1u : 0u);
            EXPECT_EQ(dpd_delay_testing::LinesWith("---- Fine-Search Start ----").size(), 1u);
            EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on) << "the phone is left silent";
        });
    }
}

TEST_F(EtPathDelaySearchV5Test, TheEtCalibrationRunsAsThePathDelayKindWithTheIniRecords) {
    UseCfg(SmallCfg());
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_NE(OnlyFields("QUOR_MMRf_StartEtCal_V5_r").find("entries=1 last=1 calType=4"),
              std::string::npos);
    const auto held = quorsim::lte_et::HeldV5Entry(Id(), 10, 0);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->groupDelay[3][7], InitialDelay(3, 7));
    EXPECT_FALSE(quorsim::lte_et::HeldV5Entry(Id(), 20, 0).has_value()) << "not a manual route";
    // The point's delay command names the point whole.
    const std::string delays = OnlyFields(kDelayCall);
    EXPECT_NE(
        delays.find("rat=48 band=1 route=10 path=0 frequency=" +
                    std::to_string(info_.frequency[Position(1)][0][5]) + " rbConfig=15 offset=0"),
        std::string::npos)
        << delays;
    EXPECT_NE(delays.find("offset=1|"), std::string::npos);
}

TEST_F(EtPathDelaySearchV5Test, CcaPathsAreLeftOutUnlessTheSwitchIsExactlyY) {
    UseCfg(Cfg({{"LTE_ET_Enable_Test_CCA", "y"}}));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> lines = ReportLines();
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Path2"), std::string::npos) << line;
    }
    EXPECT_EQ(lines.size(), 16u);
    EXPECT_EQ(dpd_delay_testing::LinesWith("Bypass the route (10) path (2) because disable test "
                                           "CCA case in CFG.")
                  .size(),
              1u);
}

// Band 7's route 30: the phone proposes no frequency for it (no Tx route of the band), so every
// point is skipped with its log line, in the search and in the report.
TEST_F(EtPathDelaySearchV5Test, APointThePhoneGivesNoFrequencyIsNeitherSearchedNorReported) {
    LteEtV5RfCapability capability{};
    capability.etBandCount = 2;
    capability.etBands[0] = {1, 1, {10}, {1}};
    capability.etBands[1] = {7, 1, {30}, {1}};
    quorsim::lte_et::SetV5Capability(Id(), capability);
    UseIni(Section("LTE BAND1 ET", 10) + Section("LTE BAND7 ET", 30));
    for (const uint8_t direction : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, 6, direction, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 6, 1, direction, 3 + direction);
    }
    UseCfg(Cfg({{"LTE_ET_Manual_Route", "10,30"}, {"LTE_ET_Manual_Path", "0,0"}}));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> lines = ReportLines();
    EXPECT_EQ(lines.size(), 8u) << "route 10's points only";
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Band7"), std::string::npos) << line;
    }
    // Two RB configurations at four sub-bands of band 7, each skipped once.
    EXPECT_EQ(
        dpd_delay_testing::LinesWith("Frquency is invalid. By pass this case: Band(7)").size(), 8u);
    EXPECT_EQ(OnlyFields(kDelayCall).find("band=7"), std::string::npos);
}

TEST_F(EtPathDelaySearchV5Test, SettingsTheSearchCannotWalkAreRefusedBeforeAnyPoint) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> keys;
    };
    const std::vector<Case> cases = {
        {"manual lists of different lengths", {{"LTE_ET_Manual_Path", "0,0"}}},
        {"a pre-search step of 0",
         {{"LTE_ET_Fast_Search_Flag", "1"}, {"LTE_ET_Fast_Search_Offset_Step", "0"}}},
        {"more than 255 offsets", {{"LTE_ET_Group_Delay_Range_End", "300"}}},
        {"an RB configuration beyond the table", {{"LTE_ET_Manual_Rb_Case_Index", "4,44"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfg(Cfg(c.keys));
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 1002) << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V5_r"), 0u);
    }
    // The lists need not agree while the manual mode is off.
    TearDown();
    SetUp();
    UseCfg(Cfg({{"LTE_ET_Sweep_Manual_Mode", "0"},
                {"LTE_ET_Manual_Route", "0,1"},
                {"LTE_ET_Manual_Path", "0"},
                {"LTE_ET_Group_Delay_Range_Start", "0"},
                {"LTE_ET_Group_Delay_Range_End", "0"}}));
    EXPECT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(dpd_delay_testing::LinesWith("Count of Route").size(), 0u);
}

TEST_F(EtPathDelaySearchV5Test, APreSearchOfOneOffsetCannotCentreTheFineSearch) {
    std::string cfg = SmallCfg() + "LTE_ET_Fast_Search_Flag = 1\n";
    cfg.replace(cfg.find("Range_End = 1"), 13, "Range_End = 0");
    UseCfg(cfg);
    EXPECT_EQ(Run(), 1u);
    EXPECT_NE(code_, 0);
    EXPECT_EQ(dpd_delay_testing::LinesWith("Number of delay candidates is less than 2.").size(),
              1u);
    EXPECT_TRUE(ReportLines().empty());
}

TEST_F(EtPathDelaySearchV5Test, ARefusedEtStartFailsTheSearchBeforeItMeasures) {
    quorsim::lte_et::Faults faults;
    faults.startStatusAt = 0;
    faults.startStatus = 5;
    quorsim::lte_et::SetFaults(Id(), faults);
    UseCfg(SmallCfg());
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_NE(detail_.find("QUOR_MMRf_StartEtCal_V5_r() failed"), std::string::npos) << detail_;
    EXPECT_EQ(Sent(kPuschCall), 0u) << "nothing is measured on a refused calibration";
    EXPECT_TRUE(ReportLines().empty());
}

TEST_F(EtPathDelaySearchV5Test, ABrokenFetchFailsTheRunAndLeavesThePhoneSilent) {
    UseCfg(Cfg());
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.fetchFails = true;
    etdpd::SetKnobs(Id(), knobs);
    EXPECT_EQ(Run(), 1u);
    EXPECT_NE(code_, 0);
    EXPECT_EQ(Sent("VANTIX_LTE_ET_FetchResult_r"), 1u) << "the first fetch ends the run";
    EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), 1u) << "the point begun is stopped";
    EXPECT_TRUE(ReportLines().empty()) << "no result of a failed run is reported";
    EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on);
}

TEST_F(EtPathDelaySearchV5Test, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    const auto prepare = [this] {
        UseCfg(SmallCfg());
        quorsim::journal::Clear();
    };
    prepare();
    ExpectEachCallFailsTheRun([this] { return Run(); }, [this] { return code_; }, 10, prepare,
                              {"VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
