// The ET V5 lab GC search on the simulated phone: each trial's GC goes into the route records
// of the phone's ET calibration (GC-search mode), whose PA then runs at that GC, and the ET/DPD
// room's PA model gives ACLR = floor + 0.05 (GC - GC*)^2 dB (GC in 1/16 dB), an EVM rising
// above GC*, a supply current falling with the GC and emission-mask margins following the
// ACLR. The phone picks the RF gain index 20 + round(2 GC). Every reported figure is checked
// against what the truth and the CFG text give: the RF gain index of every trial and the best
// GC of every point under each determination mode; a refused ET start, a broken fetch,
// refused settings and the failure of any one call end the run with a failure.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lab/lte_lab/lte_et_gc_search_v5_class.h"
#include "lte_et_v5_lab_test_support.h"
#include "quorsim/control.h"
#include "quorsim/etdpd.h"
#include "quorsim/lte_et.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using lte_et_v5_testing::Cells;

constexpr int kTrials = 4;
constexpr const char* kPuschCall = "QUOR_ERf_TxPusch_V5_r";
constexpr const char* kStopCall = "QUOR_ERf_StopTestMode_r";
constexpr const char* kFetchCall = "VANTIX_LTE_ET_GC_FetchResult_r";
constexpr const char* kGcSection = "[LTE ET GC Search]";
constexpr const char* kGainIndexSection = "[LTE ET RF Gain Index Search]";

// The RB configurations the bench proposes (kRouteTestRbConfig: LUT 0 and LUT 2 of each kind)
// by the lab's table: the total-bandwidth index and how far carrier 0 sits below the centre.
struct RowFacts {
    int bandwidthIndex;
    int pccBelowCentre;  // 100 kHz
};
const std::map<int, RowFacts> kRows = {{3, {2, 0}}, {15, {5, 0}}, {21, {6, 21}}, {43, {9, 99}}};

// The CFG's GC of trial 0 of sub-band s and the step of every sub-band (dB): the GC codes are
// -8 + s + 8 t (1/16 dB).
double InitialGc(int s) {
    return -0.5 + 0.0625 * s;
}
constexpr double kGcStep = 0.5;

struct Reading {
    double aclr;
    double current;
    double evm;
    double sem;
};

class EtGcSearchV5Test : public lte_et_v5_testing::EtV5LabTest {
  protected:
    void SetUp() override {
        EtV5LabTest::SetUp();
        etdpd::Knobs knobs;
        knobs.aclrNoiseDb = 0.01;
        knobs.evmNoisePct = 0.01;
        knobs.currentNoiseMa = 0.2;
        etdpd::SetKnobs(Id(), knobs);
        S_PSU_START_RECORD psu{L"/bench/lab.cfg", 1, nullptr, nullptr, nullptr};
        ASSERT_EQ(platform::VANTIX_PSU_Common_Initialize_r(Id(), &psu, sizeof psu), 0);
        quorsim::journal::Clear();
    }
    // The INI's GC bytes, which every trial replaces.
    std::string IniSection(const std::string& name, int route) const override {
        std::string text = "[" + name + "]\nRoute = " + std::to_string(route) + "\n";
        for (int s = 0; s < kLteEtSubbands; ++s) {
            text += "Subband" + std::to_string(s) + "_GainComp_dB = 1,1,1\n";
        }
        return text;
    }
    void Shape(etdpd::RouteTruth& r) const override {
        r.rbCaseRbs[0] = 25;
        r.rbCaseRbs[1] = 100;
        r.rbCaseRbs[2] = 15;
        r.aclrFloorDbc = -46.5;  // the worse (upper) side reads 0.5 dB above
        r.dbPerGc2 = 0.05;
        // No two trials of a point lie equally far from GC* (steps of 8 codes).
        r.gcBase = r.compRoute == 10 ? 0 : -3;
        r.gcPerSubBand = 3;
        r.gcPerLut = 5;
        r.evmFloorPct = 2.0;
        r.evmPerGcAbove = 0.25;
        r.currentAPerGcDb = -0.02;
        r.semMarginDb = -15.0;
    }
    // Routes 10 (both paths) and 20 at sub-bands 0, 2, 4 and 6, four trials of 0.5 dB; `extra`
    // adds CFG lines.
    static std::string Cfg(int mode, const std::string& extra = "", int trials = kTrials) {
        std::string gc;
        for (const char* band : {"Band1_", "Band3_", "Band1_CCA_"}) {
            gc += std::string(band) + "GC_Initial_LUT0 = ";
            for (int s = 0; s < kLteEtSubbands; ++s) {
                gc += (s ? "," : "") + std::to_string(InitialGc(s));
            }
            gc += "\n" + std::string(band) + "GC_Delta_LUT0 = 0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5\n";
        }
        return "[LTE Common]\nLTE_BAND = 1,3\n[LTE ET Lab Tuning ACLR Sweep Settings]\n"
               "LTE_ET_Sweep_Manual_Mode = 1\nLTE_ET_Manual_Route = 10,20,10\n"
               "LTE_ET_Manual_Path = 0,0,2\nLTE_ET_Manual_Subband_Index = 1,0,1,0,1,0,1,0\n"
               "[LTE ET Lab Tuning GC Value Settings]\nGC_Trial_Number = " +
               std::to_string(trials) + "\n" + gc +
               "[LTE ET Lab Tuning Determination Results Settings]\nDetermine_GC_Mode = " +
               std::to_string(mode) +
               "\nJust_Pass_Spec_Aclr = -44.0\nJust_Pass_Spec_SEM = -14.5\n"
               "Just_Pass_Spec_EVM = 3.4\n" +
               extra;
    }
    // One point: route 10's normal path at sub-band 0, one trial.
    static std::string SmallCfg(int mode, const std::string& gc = "0.5") {
        return "[LTE Common]\nLTE_BAND = 1\n[LTE ET Lab Tuning ACLR Sweep Settings]\n"
               "LTE_ET_Sweep_Manual_Mode = 1\nLTE_ET_Manual_Route = 10\nLTE_ET_Manual_Path = 0\n"
               "LTE_ET_Manual_Subband_Index = 1\n"
               "[LTE ET Lab Tuning GC Value Settings]\nGC_Trial_Number = 1\n"
               "Band1_GC_Initial_LUT0 = " +
               gc + "\n[LTE ET Lab Tuning Determination Results Settings]\nDetermine_GC_Mode = " +
               std::to_string(mode) + "\n";
    }
    uint32_t Run(int32_t psuType = 1) {
        report_.clear();
        CLteEtGcSearchV5Class item(Handle(), Id());
        item.SetPowerSupplyType(psuType);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    // The lines of a report section of the last run's report.
    std::vector<std::string> SectionLines(const std::string& section) {
        if (report_.empty()) {
            report_ = lte_et_v5_testing::LastRunReport(handle_, folder_);
        }
        std::vector<std::string> lines;
        std::string current;
        for (const std::string& line : testing_support::SplitLines(report_)) {
            if (line == kGcSection || line == kGainIndexSection) {
                current = line;
            } else if (line.rfind("[Report", 0) == 0 ||
                       (line.rfind("[", 0) == 0 && line.rfind("[Summary]", 0) != 0)) {
                current.clear();
            } else if (current == section && !line.empty() && line[0] != ',') {
                lines.push_back(line);
            }
        }
        return lines;
    }
    static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }

    // The truth of a point: route `route` (path `path`) at lab sub-band `s`, LUT `lut`, trial t.
    static int GcCode(int s, int t) {
        return static_cast<int>(
            std::trunc(16.0 * (t * kGcStep + static_cast<float>(InitialGc(s)))));
    }
    Reading TrueReading(int route, int path, int s, int lut, int t) const {
        const etdpd::RouteTruth& truth = TruthOf(route);
        const int kind = path == 2 ? 1 : 0;
        const int position = Position(route == 10 ? 1 : 3);
        const int r = quorsim::lte_et::kRouteTestRbConfig[kind][lut];
        const RowFacts& row = kRows.at(r);
        const long centre = info_.frequency[position][s][row.bandwidthIndex];
        const long pccKhz = (centre - row.pccBelowCentre) * 100L;
        int k = 0;
        for (int m = 1; m < etdpd::kSubBands; ++m) {
            if (std::labs(pccKhz - truth.subBandKhz[m]) < std::labs(pccKhz - truth.subBandKhz[k])) {
                k = m;
            }
        }
        // The PA runs the GC of the lab sub-band at its model sub-band (2k); the pair of a CCA
        // point, split from 20 or 18 dBm, drives the lower LUT, a single carrier at 23 or 21 dBm
        // the upper one.
        const int held = GcCode(2 * k, t);
        const int l = kind == 1 ? 1 : 0;
        const int star = truth.gcBase + truth.gcPerLut * l + truth.gcPerSubBand * k;
        const double d = held - star;
        Reading reading;
        const double eutra = truth.aclrFloorDbc + truth.dbPerGc2 * d * d;
        reading.aclr = eutra + 0.5;
        reading.current = truth.currentAPerGcDb * held / 16.0;  // up to the same offset
        reading.evm = truth.evmFloorPct + truth.evmPerGcAbove * std::max(0.0, d);
        reading.sem = truth.semMarginDb + (eutra - truth.aclrFloorDbc) / 2.0;
        return reading;
    }
    // The trial the truth makes best under `mode` with the CFG's limits; -1 for none.
    int TrueBest(int mode, int route, int path, int s, int lut) const {
        std::vector<Reading> r;
        for (int t = 0; t < kTrials; ++t) {
            r.push_back(TrueReading(route, path, s, lut, t));
        }
        int best = -1;
        for (int t = 0; t < kTrials; ++t) {
            const bool aclrPasses = r[t].aclr < -44.0;
            switch (mode) {
                case 0:
                    if (best < 0 || r[t].aclr < r[best].aclr)
                        best = t;
                    break;
                case 1:
                    if (aclrPasses && (best < 0 || r[t].aclr >= r[best].aclr))
                        best = t;
                    break;
                default:
                    if (aclrPasses && (mode == 2 || (r[t].sem <= -14.5 && r[t].evm < 3.4)) &&
                        (best < 0 || r[t].current < r[best].current))
                        best = t;
            }
        }
        return best;
    }

    std::string report_;  // the last run's report, read once
};

TEST_F(EtGcSearchV5Test, EveryModeChoosesTheGcTheTruthMakesBest) {
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        OnANoisyAndALossyBench({0, 2}, [&] {
            UseCfg(Cfg(mode));
            ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
            std::map<std::string, int> perRoute;
            std::set<int> chosenTrials;
            for (const std::string& line : SectionLines(kGcSection)) {
                if (line.rfind("[Summary]", 0) != 0) {
                    continue;
                }
                SCOPED_TRACE(line);
                int lut, band, route, path, s, f;
                ASSERT_EQ(
                    std::sscanf(line.c_str(), "[Summary] LUT%d Band%d Route%d Path%d Subband%d_%d",
                                &lut, &band, &route, &path, &s, &f),
                    6);
                ++perRoute[std::to_string(route) + "/" + std::to_string(path)];
                const std::vector<std::string> cells = Cells(line);
                ASSERT_EQ(cells.size(), 16u);
                const int best = TrueBest(mode, route, path, s, lut);
                ASSERT_TRUE(mode == 0 || best >= 0) << "the bench gives every point a choice";
                chosenTrials.insert(best);
                EXPECT_NEAR(std::stod(cells[1]), best * kGcStep + static_cast<float>(InitialGc(s)),
                            1e-6);
                EXPECT_NEAR(std::stod(cells[3]), TrueReading(route, path, s, lut, best).aclr, 0.1);
                EXPECT_EQ(cells[4], mode == 0 ? "-" : "Y");
                EXPECT_EQ(cells[2] == "-", mode < 2);
                EXPECT_EQ(cells[13], mode == 3 ? "Y" : "-");
                if (mode == 3) {
                    EXPECT_NEAR(std::stod(cells[14]), TrueReading(route, path, s, lut, best).evm,
                                0.05);
                    EXPECT_NEAR(std::stod(cells[5]), TrueReading(route, path, s, lut, best).sem,
                                0.1);
                    EXPECT_EQ(cells[11] == "-", path != 2) << "area 3 counts on CCA only";
                }
            }
            // Two LUTs at four sub-bands of each route.
            EXPECT_EQ(perRoute,
                      (std::map<std::string, int>{{"10/0", 8}, {"20/0", 8}, {"10/2", 8}}));
            EXPECT_GT(chosenTrials.size(), 1u) << "the truth's best differs between points";
            const size_t points = 24u * kTrials;
            EXPECT_EQ(Sent(kPuschCall), points * (mode == 3 ? 2u : 1u));
            EXPECT_EQ(Sent(kStopCall), points * (mode == 3 ? 2u : 1u));
            EXPECT_EQ(Sent(kFetchCall), points * (mode == 3 ? 3u : 1u));
            EXPECT_EQ(Sent("VANTIX_PSU_MeasureCurrent_r"), mode >= 2 ? points : 0u);
            EXPECT_EQ(Sent("VANTIX_LTE_ET_GC_TxSetting_r"), mode == 3 ? points : 0u);
            EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V5_r"), static_cast<size_t>(kTrials));
            EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on) << "the phone is left silent";
        });
    }
}

// The RF gain index the phone picks for each trial's GC is read back into the trial records:
// 20 + round(2 GC) of the GC the CFG gives the trial, for every sub-band, measured or not.
TEST_F(EtGcSearchV5Test, TheRfGainIndexOfEveryTrialIsThePhonesChoiceForItsGc) {
    UseCfg(Cfg(0));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> lines = SectionLines(kGainIndexSection);
    EXPECT_EQ(lines.size(), 3u * 2u * 8u * kTrials);
    std::map<int, int> trialsPerGc;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        int lut, band, route, path, s, f, index;
        double gcDb;
        ASSERT_EQ(std::sscanf(line.c_str(), "LUT%d Band%d Route%d Path%d Subband%d_%d GC_%lf, %d",
                              &lut, &band, &route, &path, &s, &f, &gcDb, &index),
                  8);
        const int t =
            static_cast<int>(std::lround((gcDb - static_cast<float>(InitialGc(s))) / kGcStep));
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kTrials);
        EXPECT_EQ(index, 20 + std::lround(2.0 * GcCode(s, t) / 16.0));
        ++trialsPerGc[t];
    }
    EXPECT_EQ(trialsPerGc.size(), static_cast<size_t>(kTrials));
    // The phone holds the last trial's GC bytes.
    const auto held = quorsim::lte_et::HeldV5Entry(Id(), 10, 2);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->gainCompDb[5][2], GcCode(5, kTrials - 1));
    EXPECT_NE(OnlyFields("QUOR_MMRf_StartEtCal_V5_r").find("entries=3 last=1 calType=3"),
              std::string::npos);
}

// The presetting asks for the SEM and EVM steps only in determination mode 3.
TEST_F(EtGcSearchV5Test, ThePresettingFlagsTheSemAndEvmStepsOfModeThree) {
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        UseCfg(SmallCfg(mode));
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        const std::string presetting = OnlyFields("VANTIX_LTE_ET_GC_PreSetting_r");
        EXPECT_EQ(presetting.rfind("band=1 ", 0), 0u) << presetting;
        EXPECT_NE(presetting.find(mode == 3 ? "semEvm=1|" : "semEvm=0|"), std::string::npos)
            << presetting;
    }
}

// The GC goes into the record in 1/16 dB truncated toward zero: -0.3 dB as -4, and trial 2 of
// 1.5 dB stepping -0.25 dB as 16.
TEST_F(EtGcSearchV5Test, TheGcCodeTruncatesTowardZero) {
    UseCfg(SmallCfg(0, "-0.3"));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    auto held = quorsim::lte_et::HeldV5Entry(Id(), 10, 0);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->gainCompDb[0][0], -4);
    EXPECT_EQ(held->gainCompDb[7][2], 0) << "the CFG's default for the other sub-bands";

    std::string cfg = SmallCfg(0, "1.5");
    cfg.replace(cfg.find("GC_Trial_Number = 1"), 19, "GC_Trial_Number = 3");
    cfg.replace(cfg.find("Band1_GC_Initial_LUT0 = 1.5"), 27,
                "Band1_GC_Initial_LUT0 = 1.5\nBand1_GC_Delta_LUT0 = -0.25");
    UseCfg(cfg);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    held = quorsim::lte_et::HeldV5Entry(Id(), 10, 0);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->gainCompDb[0][1], 16);
}

TEST_F(EtGcSearchV5Test, WithoutTrialsNothingIsCalibratedOrMeasuredAndTheReportStillRuns) {
    UseCfg(Cfg(1, "", 0));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V5_r"), 0u);
    EXPECT_EQ(Sent(kPuschCall), 0u);
    EXPECT_TRUE(SectionLines(kGainIndexSection).empty());
    const std::vector<std::string> lines = SectionLines(kGcSection);
    EXPECT_EQ(lines.size(), 24u) << "a summary per point";
    for (const std::string& line : lines) {
        EXPECT_NE(line.find(", -, -, -, NA, -,"), std::string::npos) << line;
    }
}

TEST_F(EtGcSearchV5Test, SettingsTheSearchCannotRunAreRefusedBeforeTheEtStart) {
    struct Case {
        const char* what;
        std::string cfg;
        int32_t psu;
    };
    const std::vector<Case> cases = {
        {"manual lists of different lengths", Replaced(Cfg(0), "Path = 0,0,2", "Path = 0,0"), 1},
        {"a trial GC beyond the byte (7.5 + 0.5 dB)",
         Replaced(Cfg(0), "Band3_GC_Initial_LUT0 = -0.500000", "Band3_GC_Initial_LUT0 = 7.5"), 1},
        {"a GC of 8 dB", SmallCfg(0, "8.0"), 1},
        {"a GC below -8 dB", SmallCfg(0, "-8.0625"), 1},
        {"more than 128 trials", Cfg(0, "", 129), 1},
        {"a negative trial count", Cfg(0, "", -1), 1},
        {"a determination mode beyond 3", Cfg(4), 1},
        {"the current measured without a power supply", Cfg(2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfg(c.cfg);
        EXPECT_EQ(Run(c.psu), 1u);
        EXPECT_EQ(code_, 1002) << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V5_r"), 0u);
    }
    EXPECT_EQ(
        dpd_delay_testing::LinesWith("There is no any power supply for measuring current.").size(),
        1u);
}

TEST_F(EtGcSearchV5Test, ARefusedEtStartFailsTheSearchBeforeItMeasures) {
    quorsim::lte_et::Faults faults;
    faults.startStatusAt = 0;
    faults.startStatus = 5;
    quorsim::lte_et::SetFaults(Id(), faults);
    UseCfg(SmallCfg(0));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_NE(detail_.find("QUOR_MMRf_StartEtCal_V5_r() failed"), std::string::npos) << detail_;
    EXPECT_EQ(Sent(kPuschCall), 0u) << "nothing is measured on a refused calibration";
    EXPECT_EQ(ToolUsageModes().back(), 0) << "tool usage is set back";
    EXPECT_TRUE(SectionLines(kGcSection).empty());
}

// The phone's proposed RB configuration indexes the lab's 44-row table only when it is a row.
TEST_F(EtGcSearchV5Test, AnRbConfigurationBeyondTheTableFailsBeforeThePointIsSent) {
    quorsim::lte_et::Faults faults;
    faults.rbConfigIndex = 44;
    quorsim::lte_et::SetFaults(Id(), faults);
    UseCfg(SmallCfg(0));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005) << detail_;
    EXPECT_EQ(Sent(kPuschCall), 0u);
    EXPECT_EQ(ToolUsageModes().back(), 0);
}

// A fetch answering -1 or 5 is a failed measurement, the instrument's error: its zeroed record
// would pass the EVM and current limits.
TEST_F(EtGcSearchV5Test, AFetchAnsweringAnyFailureFailsTheRunAndLeavesThePhoneSilent) {
    std::vector<int32_t> codes;
    for (const int32_t answer : {-1, 5}) {
        SCOPED_TRACE(answer);
        TearDown();
        SetUp();
        UseCfg(SmallCfg(3));
        quorsim::FailureSpec spec;
        spec.function = kFetchCall;
        spec.handle = Id();
        spec.nthCall = 2;
        spec.result = answer;
        quorsim::failures::Inject(spec);
        EXPECT_EQ(Run(), 1u);
        EXPECT_NE(code_, 0);
        codes.push_back(code_);
        EXPECT_EQ(Sent(kFetchCall), 2u) << "the failed fetch ends the run";
        EXPECT_EQ(Sent(kStopCall), 1u) << "the point begun is stopped";
        EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on);
        EXPECT_TRUE(SectionLines(kGcSection).empty()) << "no result of a failed run is reported";
    }
    // Both are the instrument's failure, neither the tool's 3000.
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0], codes[1]);
    EXPECT_NE(codes[0], 3000);
}

TEST_F(EtGcSearchV5Test, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    const auto prepare = [this] {
        UseCfg(SmallCfg(3));
        quorsim::journal::Clear();
    };
    prepare();
    ExpectEachCallFailsTheRun([this] { return Run(); }, [this] { return code_; }, 15, prepare,
                              {"VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"},
                              [this](const testing_support::JournalCall& call) {
                                  // A refused stop is the one failure that leaves it on.
                                  if (call.function != kStopCall) {
                                      EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on)
                                          << call.function;
                                  }
                              });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
