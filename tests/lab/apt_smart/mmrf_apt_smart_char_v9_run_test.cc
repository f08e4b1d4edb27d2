// The APT search run on the bench: an LTE phone of the V9 queries with band 1 on CID 0 (Tx
// verify index 0, one front-end block up to 20 MHz), whose PA in the ET room is known: the
// supply it needs v_req(gear, candidate), its quiescent current per PA-bias candidate and the
// registers of its two lowest gears. Two sub-cases (maximum power and 10 dBm) land on gear 0
// and gear 1. What the run chooses, writes to the INI file and leaves on the phone is checked
// against that truth and the CFG text; the band calibration is a recording double.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fhc/band1_route_table_support.h"
#include "handle/handle_test_support.h"
#include "items/mmrf/fhc/mmrf_fhc_ca_class.h"
#include "lab/apt_smart/apt_smart_test_support.h"
#include "lab/apt_smart/mmrf_apt_smart_char_v9.h"
#include "quorsim/control.h"
#include "quorsim/etdpd.h"
#include "quorsim/mmrf_truth.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;

constexpr uint32_t kSubBandsKhz[4] = {1922500, 1937500, 1952500, 1967500};
constexpr int kCandidates = 3;
constexpr int kGearsUsed = 2;  // gear 0: 20 dBm and up, gear 1 below
// The PA's truth per candidate 1..3 (index 0 unused): quiescent current and supply relief.
constexpr double kI0mA[kCandidates + 1] = {0, 100, 110, 90};
constexpr double kReliefV[kCandidates + 1] = {0, 0.0, 0.2, 0.4};
constexpr double kVreqBase = 2.975;   // gear 0 (LUT 0) without relief
constexpr double kVreqPerLut = -1.2;  // gear 1 needs 1.2 V less
constexpr double kGammaAPerV = 0.05;
// CFG: the E-UTRA limit and the candidates' supply level per gear (0.1 V).
constexpr double kEutraLimit = -40.0;
constexpr int g_cfgVpa[kGearsUsed][kCandidates + 1] = {{0, 30, 26, 29}, {0, 15, 14, 19}};
constexpr int kVpaMin[kGearsUsed] = {20, 10};
constexpr int kVpaMax[kGearsUsed] = {34, 20};

uint16_t Address(int gear, int j) {
    return static_cast<uint16_t>(0x100 + 0x10 * gear + j + 1);
}
uint16_t Word(int candidate, int j) {
    return static_cast<uint16_t>(j == 0 ? 0x30 + candidate : 0x40 + 0x10 * j + candidate);
}

// The truth's supply need and what a level passes: the E-UTRA reading (the right side, 0.5 dB
// above the left) is floor + 2 dB per dB of missing headroom, headroom 10 dB/V (v - v_req).
double Vreq(int gear, int candidate) {
    return kVreqBase + kVreqPerLut * gear - (candidate > 0 ? kReliefV[candidate] : 0.0);
}
bool Passes(int gear, int candidate, int level) {
    const double headroom = 10.0 * (level / 10.0 - Vreq(gear, candidate));
    const double right = -45.0 + 2.0 * std::max(0.0, -headroom) + 0.5;
    return right < kEutraLimit;
}
// The lowest passing level of a range (-1: none).
int LowestPassing(int gear, int candidate, int min, int max) {
    for (int v = min; v <= max; ++v) {
        if (Passes(gear, candidate, v)) {
            return v;
        }
    }
    return -1;
}
// Rule 0: the passing candidate with the lowest current at its level (the PA's output is the
// same for all candidates of a gear); rule 1: the lowest passing index.
int Winner(int gear, int rule) {
    int best = -1;
    double bestMa = 1e9;
    for (int c = 1; c <= kCandidates; ++c) {
        if (!Passes(gear, c, g_cfgVpa[gear][c])) {
            continue;
        }
        const double ma = kI0mA[c] + 1000.0 * kGammaAPerV * g_cfgVpa[gear][c] / 10.0;
        if (rule == 1) {
            return c;
        }
        if (ma < bestMa) {
            bestMa = ma;
            best = c;
        }
    }
    return best;
}

std::string Tens(const std::string& value) {
    std::string s;
    for (int i = 0; i < 10; ++i) {
        s += (i ? "," : "") + value;
    }
    return s;
}
std::string Level(int tenths) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%dV", tenths / 10, tenths % 10);
    return text;
}

std::string Cfg(int rule, int retries, const std::string& tuningExtra = "") {
    std::string s = "[LTE APT Lab Tool General Settings PA Bias Search]\nCID0_1 = SetA\n";
    s += "PA_Bias_Decision_Rule_Parameter = " + std::to_string(rule) + "\n";
    s += "[LTE APT Lab Tool General Settings Vpa Search]\nCID0_1 = SetA\n";
    s += "[LTE APT Lab Tool RF KPI Meas Settings_SetA]\n";
    s += "Retry_Count = " + std::to_string(retries) + "\nTest_Average_Count = 3\n";
    s += "Spur_Test_FL_Scale = 0,1\nSpur_Test_FR_Scale = 0,1\n";
    for (const char* cbw : {"1M4", "3M", "5M", "10M", "15M", "20M"}) {
        s += std::string("Spur_Test_CBW_") + cbw + "_FL_offset = -10,-5\n";
        s += std::string("Spur_Test_CBW_") + cbw + "_FR_offset = 5,10\n";
    }
    s += "Power Tolerance(dB) = " + Tens("10") + "\n";
    s += "EUTRA Spec(dBc) = " + Tens("-40") + "\nUTRA1 Spec(dBc) = " + Tens("-30") + "\n";
    s += "UTRA2 Spec(dBc) = " + Tens("-30") + "\nCurrent Spec(mA) = " + Tens("5000") + "\n";
    s += "[LTE APT Lab Tool RF KPI Meas NSFT Test Case_1_SetA]\nBAND Indicator = BAND1\n";
    s += "Downlink Bandwidth(MHz) = 10\nUplink Bandwidth(MHz) = 10\n";
    s += "Uplink Frequency(100KHz) = 19500\nUplink Power(dBm) = max,10\n";
    s += "RB Length = 12,12\nRB offset = 0,0\nMCS Mode = 16\n";
    s += "Tx Power Test Bit Map = 1,1\nACLR Test Bit Map = 1,1\nCurrent Test Bit Map = 1,1\n";
    s += "[LTE APT Lab Tool tuning data_SetA]\nPa section number = 2\n";
    s += "Pa Control Prf = 23,10,0,0,0,0,0,0,0,0\n";
    for (int c = 1; c <= kCandidates; ++c) {
        for (int g = 0; g < kGearsUsed; ++g) {
            std::string words;
            for (int j = 0; j < 5; ++j) {
                char pair[32];
                std::snprintf(pair, sizeof pair, "%s0x%X,0x%X", j ? "," : "", Address(g, j),
                              Word(c, j));
                words += pair;
            }
            const std::string key = std::to_string(g) + "_" + std::to_string(c);
            s += "PA_Bias_Search_Range_G" + key + " = " + words + "\n";
            s += "PA_Bias_Search_Range_Vpa_G" + key + " = " + Level(g_cfgVpa[g][c]) + "\n";
        }
    }
    s += "Vpa_Search_Min = " + Level(kVpaMin[0]) + "," + Level(kVpaMin[1]) + tuningExtra + "\n";
    s += "Vpa_Search_Max = " + Level(kVpaMax[0]) + "," + Level(kVpaMax[1]) + tuningExtra + "\n";
    s += "[LTE TPC table]\nBAND1_LTE_TPC_PA_HIGH_GAIN_MAX = 1300\n";
    return s;
}

// The TPC section of the purify flow, which sends the tuning data to the phone itself.
constexpr const char* kTpcSection = "LTE BAND1 CID0 BW0 TPC Tuning Data";
constexpr const char* kIniLevels = "0.9V,1.0V,1.1V,1.2V,1.3V,1.4V,1.5V,1.6V,1.7V,1.8V";
std::string Ini() {
    return std::string("[") + kTpcSection + "]\nPa control dc2dc level = " + kIniLevels +
           "\nPa control prf = 23,10,3,4,5,6,7,8,9,10\nPa mode map = 0,0,1,1,1,2,2,2,0,0\n"
           "Pa control pa gain = 20.5,18,16,14,12,10,8,6,4,2\n"
           "Tx compensation pa gain frequency(1KHz) = 1922500,1937500,1952500,1967500\n"
           "Pa mode prf_idx = 2,5,7\n";
}

// What the band calibration saw of the limits each time it ran.
struct FhcSeen {
    std::string bandHighMax;
    std::string cidHighMax;
};

class RecordingFhc : public IAptFhcStep {
  public:
    RecordingFhc(TIniFile* cfg, std::vector<FhcSeen>* seen, std::function<bool()> fails)
        : m_cfg(cfg), m_seen(seen), m_fails(std::move(fails)) {}
    void ParseCalibrationConfig() override {}
    void PopulateInitialValues() override {}
    void StartCalibration() override {
        FhcSeen s;
        s.bandHighMax = Read("BAND1_LTE_TPC_PA_HIGH_GAIN_MAX");
        s.cidHighMax = Read("BAND1_CID0_LTE_TPC_PA_HIGH_GAIN_MAX");
        m_seen->push_back(s);
        if (m_fails && m_fails()) {
            CQuorErrorStatus status;
            status.SetError(4000, "the band calibration failed");
            throw status;
        }
    }
    void StartCheck() override {}
    void WriteCalibrationData() override {}

  private:
    std::string Read(const char* key) {
        return m_cfg->KeyExists("LTE TPC table", key)
                   ? std::to_string(m_cfg->ReadInteger("LTE TPC table", key, 0))
                   : "absent";
    }
    TIniFile* m_cfg;
    std::vector<FhcSeen>* m_seen;
    std::function<bool()> m_fails;
};

class AptRunTest : public apt_smart_testing::AptSmartPhoneTest {
  protected:
    void SetUp() override {
        AptSmartPhoneTest::SetUp();
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][1].clear();
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        // The ET room reads a PUSCH's route as the PA's CID: the verify index is the CID's.
        row.verifyIndex = 0;
        row.band = 1;
        row.cid = 0;
        row.startFrequency = 1920000;
        row.endFrequency = 1980000;
        row.defaultPath = 1;
        quorsim::dynamic::Append(&profile.lists[0][1], row);
        profile.lists[0][4].clear();
        MMRfTestResult_QUERY_TX_HW_INFO_V9_T hw{};
        hw.verifyIndex = 0;
        hw.feBwBlockCount = 1;
        hw.feBwUpperBoundaryKhz[0] = 20000;
        quorsim::dynamic::Append(&profile.lists[0][4], hw);
        quorsim::dynamic::SetProfile(Id(), profile);

        etdpd::PhoneTruth truth = etdpd::Truth(Id());
        etdpd::RouteTruth route;
        route.band = 1;
        route.compRoute = 0;
        std::copy(std::begin(kSubBandsKhz), std::end(kSubBandsKhz), route.subBandKhz);
        for (int l = 0; l < kGearsUsed; ++l) {
            for (int j = 0; j < 5; ++j) {
                route.paRegisterAddr[l][j] = Address(l, j);
            }
        }
        for (int c = 1; c <= kCandidates; ++c) {
            etdpd::BiasCandidate& b = route.bias[c - 1];
            b.codeWord = Word(c, 0);
            for (int j = 1; j < 5; ++j) {
                b.tailWords[j - 1] = Word(c, j);
            }
            b.i0mA = kI0mA[c];
            b.reliefV = kReliefV[c];
        }
        route.vreqBase = kVreqBase;
        route.vreqPerLut = kVreqPerLut;
        route.vreqPerDb = 0.0;
        route.gammaAPerV = kGammaAPerV;
        truth.routes.push_back(route);
        etdpd::SetTruth(Id(), truth);
        // The tuning data goes to the phone with every change (the purify flow).
        Phone().mmrf.items[102] = 3;
        Phone().mmrf.items[87] = mmrf_testing::Capable(1);  // the adjusted Tx power query
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_TX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_RX, 2);
        UseIni(Ini());
        UseCfg(Cfg(0, 1));
        cal_ = folder_.WideFile("unit9.cal");
        S_START_CONFIG start{};
        start.calResultPath = cal_.c_str();
        handle_->StartConfig().Assign(start);
        quorsim::journal::Clear();
    }

    void TearDown() override {
        item_.reset();
        AptSmartPhoneTest::TearDown();
    }

    // Parses and runs the item; the code it fails with, 0 when it ends.
    int32_t Run(AptSearchFlags flags) {
        item_.reset();
        try {
            item_ = std::make_unique<CMmrfAptSmartCharV9>(Handle(), Id(), 0, flags);
            item_->SetLabRunSettings(labRun_);
            if (fhcStep_) {
                item_->UseFhcStep(fhcStep_);
            } else {
                item_->UseFhcStep([this](IItemHandle*, uint32_t, bool) {
                    return std::make_unique<RecordingFhc>(Handle()->GetCfg(), &fhc_, fhcFails_);
                });
            }
            item_->ParseCalibrationConfig();
            item_->StartCalibration();
        } catch (const CQuorErrorStatus& e) {
            failure_ = e.GetStatusText();
            return e.GetCode();
        } catch (...) {
            ADD_FAILURE() << "the item threw something other than its status";
            return -1;
        }
        return 0;
    }

    // The chosen candidate (stage 0) or level (stage 1) of the group of each gear.
    std::map<int, apt_smart::OptResult> ChosenByGear() const {
        std::map<int, apt_smart::OptResult> chosen;
        for (const auto& [sub, results] : item_->OptResults()) {
            (void)sub;
            for (const apt_smart::OptResult& o : results) {
                chosen[o.gearIdx] = o;
            }
        }
        return chosen;
    }

    std::vector<std::string> IniLevels() {
        const std::string text =
            handle_->GetIni()->ReadString(kTpcSection, "Pa control dc2dc level", "");
        std::vector<std::string> words;
        std::string word;
        for (char c : text + ",") {
            if (c == ',') {
                words.push_back(word);
                word.clear();
            } else if (c != ' ') {
                word += c;
            }
        }
        return words;
    }

    // The lines of a report section, up to the next section.
    std::vector<std::string> SectionLines(const std::string& name, const std::string& section) {
        std::vector<std::string> found;
        bool inside = false;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File(name)))) {
            if (!line.empty() && line[0] == '[') {
                inside = line == section;
            } else if (inside) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::vector<std::string> Lines(const std::string& name, const std::string& part) {
        std::vector<std::string> found;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File(name)))) {
            if (line.find(part) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    // The five words the phone's NVRAM holds for the blank of gear g (the sub-band of 1950 MHz).
    std::optional<std::array<uint16_t, 5>> HeldWords(int gear) const {
        return etdpd::NvramPaWords(Id(), etdpd::EtRat::kLte, 0, 2, gear);
    }

    void ExpectLimitsRestoredAfterEachCalibration() {
        ASSERT_FALSE(fhc_.empty());
        for (const FhcSeen& s : fhc_) {
            EXPECT_EQ(s.bandHighMax, "2000");  // relaxed for the other CIDs
            EXPECT_EQ(s.cidHighMax, "1300");   // the band's own value for the CID tested
        }
        TIniFile& cfg = *Handle()->GetCfg();
        EXPECT_EQ(cfg.ReadInteger("LTE TPC table", "BAND1_LTE_TPC_PA_HIGH_GAIN_MAX", 0), 1300);
        EXPECT_FALSE(cfg.KeyExists("LTE TPC table", "BAND1_CID0_LTE_TPC_PA_HIGH_GAIN_MAX"));
        EXPECT_FALSE(cfg.KeyExists("LTE TPC table", "BAND1_LTE_TPC_PA_HIGH_GAIN_MIN"));
    }

    void ExpectPaBiasStage(int rule) {
        const auto chosen = ChosenByGear();
        ASSERT_EQ(chosen.size(), 2u);
        std::vector<std::string> levels = IniLevels();
        ASSERT_EQ(levels.size(), 10u);
        for (int g = 0; g < kGearsUsed; ++g) {
            const int winner = Winner(g, rule);
            ASSERT_GT(winner, 0) << g;
            EXPECT_EQ(chosen.at(g).candidate, static_cast<uint32_t>(winner)) << "gear " << g;
            // The chosen candidate's level is the gear's INI level; its words are on the phone.
            EXPECT_EQ(levels[g], Level(g_cfgVpa[g][winner])) << "gear " << g;
            const auto held = HeldWords(g);
            ASSERT_TRUE(held.has_value());
            for (int j = 0; j < 5; ++j) {
                EXPECT_EQ((*held)[j], Word(winner, j)) << "gear " << g << " word " << j;
            }
        }
        EXPECT_EQ(levels[2], "1.1V");  // gears without a search keep theirs
        const std::string csv = "unit9_LTE_PABias_CID0_SetA.csv";
        EXPECT_EQ(Lines(csv, "band_1_route_0 PA bias optimal, PASS").size(), 1u);
        EXPECT_EQ(Lines(csv, "[LTE Opt Result]").size(), 1u);
        EXPECT_EQ(item_->PaBiasResult(), 1);
        ExpectLimitsRestoredAfterEachCalibration();
    }

    std::wstring cal_;
    std::vector<FhcSeen> fhc_;
    std::function<bool()> fhcFails_;
    // The band calibration the run builds in place of the recording one, when set.
    AptFhcFactory fhcStep_;
    std::unique_ptr<CMmrfAptSmartCharV9> item_;
    // What the lab run hands the item: the bench's power supply (type 1, opened in the set-up),
    // no car-kit mode.
    LabRunSettings labRun_{0, 1};
    std::string failure_;
};

// Step 1: rule 0 picks per group the passing candidate of the lowest average current.
TEST_F(AptRunTest, PaBiasSearchPicksTheLowestCurrentPerGroup) {
    ASSERT_EQ(Run({true, false}), 0) << failure_;
    ExpectPaBiasStage(0);
    // The winner's measurement row of gear 0, in the RF KPI section and again under the
    // chosen results: candidate, level, the gear's addresses and words, the gear.
    const int winner = Winner(0, 0);
    std::string row = std::to_string(winner) + "," + Level(g_cfgVpa[0][winner]);
    row.pop_back();  // "2.9V" is written "2.9"
    row += ",";
    char hex[16];
    for (int j = 0; j < 5; ++j) {
        std::snprintf(hex, sizeof hex, "0x%X,", Address(0, j));
        row += hex;
    }
    for (int j = 0; j < 5; ++j) {
        std::snprintf(hex, sizeof hex, "0x%X,", Word(winner, j));
        row += hex;
    }
    row += "0,";
    EXPECT_EQ(Lines("unit9_LTE_PABias_CID0_SetA.csv", row).size(), 2u) << row;
    // Candidate 1 fails at gear 1 and is no choice there; every candidate ran.
    EXPECT_FALSE(Passes(1, 1, g_cfgVpa[1][1]));
    EXPECT_EQ(mmrf_testing::LinesWith("Skip candidateIdx"), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("RunByCandidate() tuning data settingName:[SetA], "
                                      "candidateIdx: 3, maxCandidate: 3"),
              1u);
    // Each candidate is decided in one round: per group its pass mark, no level.
    std::vector<std::string> search;
    for (int c = 1; c <= kCandidates; ++c) {
        search.push_back("candidateIdx = " + std::to_string(c));
        search.push_back("0x00020000,,0x00020001,,");
        std::string marks;
        for (int g = 0; g < kGearsUsed; ++g) {
            marks += Passes(g, c, g_cfgVpa[g][c]) ? "NA,V," : "NA,X,";
        }
        search.push_back(marks);
    }
    EXPECT_EQ(SectionLines("unit9_LTE_PABias_CID0_SetA.csv", "[PABias Search Result]"), search);
    // The decision's table header stands on a line of its own, without time stamp or level.
    const std::string header =
        "Index, SubGroupIdx, GroupIdx, Candidate, VPA, Test Case, Pwr(dBm), EUTRA_WC_Margin(dBc), "
        "UTRA1_WC_Margin(dBc), UTRA2_WC_Margin(dBc), SEM_WC_Margin(dB), Spur_WC_Margin(dB), "
        "EVM_rms(%), Current(mA), P/F";
    size_t bare = 0;
    for (const std::string& line : mmrf_testing::g_lines) {
        bare += line == header || line == header + "\n" ? 1 : 0;
    }
    EXPECT_GE(bare, 1u);
    EXPECT_EQ(mmrf_testing::LinesWith(header), bare);
}

// A candidate whose code words cannot be set is noted, measured not at all and no choice; the
// search goes on with the next one.
TEST_F(AptRunTest, ACandidateWhoseCodeWordsCannotBeSetIsSkipped) {
    std::string cfg = Cfg(0, 1);
    char words[64];
    std::snprintf(words, sizeof words, "PA_Bias_Search_Range_G0_2 = 0x%X,0x%X", Address(0, 0),
                  Word(2, 0));
    const size_t at = cfg.find(words);
    ASSERT_NE(at, std::string::npos);
    cfg.replace(at, std::strlen(words), "PA_Bias_Search_Range_G0_2 = 0x999,0x1");
    UseCfg(cfg);
    ASSERT_EQ(Run({true, false}), 0) << failure_;
    EXPECT_EQ(mmrf_testing::LinesWith("Set PA Bias failed!"), 1u);
    EXPECT_EQ(SectionLines("unit9_LTE_PABias_CID0_SetA.csv", "[Set CW to Target Error]"),
              std::vector<std::string>{""});
    const std::vector<std::string> search =
        SectionLines("unit9_LTE_PABias_CID0_SetA.csv", "[PABias Search Result]");
    ASSERT_EQ(search.size(), 8u);
    EXPECT_EQ(search[3], "candidateIdx = 2");
    EXPECT_EQ(search[5], "candidateIdx = 3");  // candidate 2 has no round line
    const auto chosen = ChosenByGear();
    ASSERT_EQ(chosen.size(), 2u);
    for (const auto& [gear, o] : chosen) {
        EXPECT_NE(o.candidate, 2u) << "gear " << gear;
    }
}

// The measurement columns of a row: a reading is a number, a test not asked for "NA", a
// pass mark blank or "X"; the downlink frequency and the unmeasured de-sense as configured.
std::vector<std::string> MeasurementColumns(const std::string& row) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t comma = row.find(','); start <= row.size(); comma = row.find(',', start)) {
        std::string f = row.substr(start, comma == std::string::npos ? comma : comma - start);
        f.erase(0, f.find_first_not_of(' '));
        f.erase(f.find_last_not_of(' ') + 1);
        fields.push_back(f);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // Pwr(dBm) is the 37th of the 73 columns.
    if (fields.size() != 73u) {
        return {"columns: " + std::to_string(fields.size())};
    }
    std::vector<std::string> shape;
    for (size_t k = 36; k < fields.size(); ++k) {
        const std::string& f = fields[k];
        const bool number = !f.empty() && f != "NA" && f != "X" && f.find('.') != std::string::npos;
        shape.push_back(number && f != "0.000000" ? "n" : f);
    }
    return shape;
}

TEST_F(AptRunTest, EachRowShowsWhatItsSubCaseMeasured) {
    using V = std::vector<std::string>;
    const V aclrWide{"n", "n", "n", "n", "n", "n", "n", "n", "n"};
    const V aclrNarrow{"n", "n", "n", "n", "NA", "NA", "n", "n", "NA"};
    const V semWide{"n", "n", "n", "n", "n", "n", "n", "n", "n"};
    const V semNarrow{"n", "n", "n", "n", "n", "n", "NA", "NA", "n"};
    const V nine(9, "NA");
    const auto join = [](std::initializer_list<V> parts) {
        V all;
        for (const V& p : parts) {
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    };
    const auto marks = [](V m) {
        for (std::string& x : m) {
            x = x == "on" ? "" : x;
        }
        return m;
    };
    const struct {
        const char* name;
        const char* bandwidth;
        const char* bits;  // SEM, spur, EVM, de-sense
        V expected;        // the marks of tests that are on and pass are blank
    } cases[] = {
        {"power, ACLR and current at 10 MHz", "10", "",
         join({{"n"},
               aclrWide,
               nine,
               {"NA", "NA", "NA", "NA", "n", "21400"},
               V(5, "NA"),
               marks({"on", "on", "NA", "NA", "NA", "on", "NA"})})},
        {"every test at 10 MHz", "10",
         "SEM Test Bit Map = 1,1\nSpur Test Bit Map = 1,1\nEVM Test Bit Map = 1,1\n"
         "De-sense Test Bit Map = 1,1\n",
         join({{"n"},
               aclrWide,
               semWide,
               {"n", "n", "n", "n", "n", "21400"},
               V(5, "0.000000"),
               marks({"on", "on", "on", "on", "on", "on", "X"})})},
        {"ACLR and SEM at 5 MHz", "5", "SEM Test Bit Map = 1,1\n",
         join({{"n"},
               aclrWide,
               semWide,
               {"NA", "NA", "NA", "NA", "n", "21400"},
               V(5, "NA"),
               marks({"on", "on", "on", "NA", "NA", "on", "NA"})})},
        {"ACLR and SEM at 3 MHz", "3", "SEM Test Bit Map = 1,1\n",
         join({{"n"},
               aclrNarrow,
               semNarrow,
               {"NA", "NA", "NA", "NA", "n", "21400"},
               V(5, "NA"),
               marks({"on", "on", "on", "NA", "NA", "on", "NA"})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string cfg = Cfg(0, 1);
        const std::string bw = "Downlink Bandwidth(MHz) = 10\nUplink Bandwidth(MHz) = 10\n";
        const size_t at = cfg.find(bw);
        ASSERT_NE(at, std::string::npos);
        cfg.replace(at, bw.size(),
                    std::string("Downlink Bandwidth(MHz) = ") + c.bandwidth +
                        "\nUplink Bandwidth(MHz) = " + c.bandwidth +
                        "\nDownlink Frequency(100KHz) = 21400\n" + c.bits);
        UseCfg(cfg);
        std::remove(folder_.File("unit9_LTE_PABias_CID0_SetA.csv").c_str());
        ASSERT_EQ(Run({true, false}), 0) << failure_;
        const V rows = SectionLines("unit9_LTE_PABias_CID0_SetA.csv", "[LTE PABias RF KPI]");
        ASSERT_GE(rows.size(), 2u);
        // Whether the first row's candidate passes is the bench's: a test asked for is marked
        // blank or "X", one not asked for "NA".
        V shape = MeasurementColumns(rows[1]);
        V expected = c.expected;
        ASSERT_EQ(shape.size(), expected.size()) << (shape.empty() ? "" : shape[0]);
        for (size_t k = 30; k < 36; ++k) {
            if (expected[k].empty() && shape[k] == "X") {
                expected[k] = "X";
            }
        }
        EXPECT_EQ(shape, expected) << rows[1];
        TearDown();
        SetUp();
    }
}

TEST_F(AptRunTest, RuleOnePicksTheLowestPassingIndexAndStops) {
    UseCfg(Cfg(1, 1));
    ASSERT_EQ(Run({true, false}), 0) << failure_;
    ExpectPaBiasStage(1);
    // Candidate 1 fails a group, candidate 2 passes every group: candidate 3 is skipped.
    EXPECT_EQ(mmrf_testing::LinesWith("Skip candidateIdx = 3"), 1u);
}

// Step 2: the VPA search finds the lowest passing level of each gear on the code words the
// phone holds (its own: no candidate's relief).
TEST_F(AptRunTest, VpaSearchFindsTheLowestPassingLevel) {
    ASSERT_EQ(Run({false, true}), 0) << failure_;
    const auto chosen = ChosenByGear();
    ASSERT_EQ(chosen.size(), 2u);
    const std::vector<std::string> levels = IniLevels();
    ASSERT_EQ(levels.size(), 10u);
    for (int g = 0; g < kGearsUsed; ++g) {
        const int lowest = LowestPassing(g, 0, kVpaMin[g], kVpaMax[g]);
        ASSERT_GT(lowest, kVpaMin[g]);  // a real halving, not the first round
        EXPECT_EQ(chosen.at(g).vpa, lowest) << "gear " << g;
        EXPECT_EQ(levels[g], Level(lowest)) << "gear " << g;
    }
    EXPECT_EQ(Lines("unit9_LTE_VPA_CID0_SetA.csv", "band_1_route_0 VPA optimal, PASS").size(), 1u);
    EXPECT_EQ(item_->VpaResult(), 1);
    ExpectLimitsRestoredAfterEachCalibration();
}

// A search whose last round fails at the level below the lowest passing one steps the group
// back up to it: the round's line shows the failed level, a second line the one kept.
TEST_F(AptRunTest, ASearchEndingOnAFailureStepsBackToTheLastPassingLevel) {
    std::string cfg = Cfg(0, 1);
    const std::string from = "Vpa_Search_Min = 2.0V,1.0V";
    cfg.replace(cfg.find(from), from.size(), "Vpa_Search_Min = 2.2V,1.0V");
    const std::string to = "Vpa_Search_Max = 3.4V,2.0V";
    cfg.replace(cfg.find(to), to.size(), "Vpa_Search_Max = 3.0V,2.0V");
    UseCfg(cfg);
    // Gear 0 tries 2.2, 3.0, 2.6, 2.8 and last 2.7; gear 1 1.0, 2.0, 1.5, 1.7 and 1.6.
    ASSERT_EQ(LowestPassing(0, 0, 22, 30), 28);
    ASSERT_EQ(LowestPassing(1, 0, 10, 20), 16);
    ASSERT_EQ(Run({false, true}), 0) << failure_;
    EXPECT_EQ(SectionLines("unit9_LTE_VPA_CID0_SetA.csv", "[VPA Search Result]"),
              (std::vector<std::string>{"candidateIdx = 1", "0x00020000,,0x00020001,,",
                                        "2.2,X,1.0,X,", "3.0,V,2.0,V,", "2.6,X,1.5,X,",
                                        "2.8,V,1.7,V,", "2.7,X,1.6,V,", "2.8,V,1.6,V,"}));
    const std::vector<std::string> levels = IniLevels();
    ASSERT_EQ(levels.size(), 10u);
    EXPECT_EQ(levels[0], "2.8V");
    EXPECT_EQ(levels[1], "1.6V");
    EXPECT_EQ(item_->VpaResult(), 1);
}

// A one-level range that fails is tried twice and fails the group; a range whose minimum
// passes finishes in the first round. The failed gear keeps the INI's levels (revert).
TEST_F(AptRunTest, VpaEdgeRanges) {
    // Gear 0 from 3.0 V (passes at once), gear 1 only 1.2 V (below its need).
    std::string cfg = Cfg(0, 1);
    const auto replace = [&cfg](const std::string& from, const std::string& to) {
        cfg.replace(cfg.find(from), from.size(), to);
    };
    replace("Vpa_Search_Min = 2.0V,1.0V", "Vpa_Search_Min = 3.0V,1.2V");
    replace("Vpa_Search_Max = 3.4V,2.0V", "Vpa_Search_Max = 3.4V,1.2V");
    UseCfg(cfg);
    ASSERT_TRUE(Passes(0, 0, 30));
    ASSERT_FALSE(Passes(1, 0, 12));
    ASSERT_EQ(Run({false, true}), 0) << failure_;
    const auto chosen = ChosenByGear();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen.at(0).vpa, 30);
    EXPECT_EQ(chosen.at(1).candidate, apt_smart::kNoCandidate);
    EXPECT_EQ(item_->VpaResult(), 0);
    EXPECT_EQ(Lines("unit9_LTE_VPA_CID0_SetA.csv", "band_1_route_0 VPA optimal, FAIL").size(), 1u);
    const std::vector<std::string> levels = IniLevels();
    ASSERT_EQ(levels.size(), 10u);
    EXPECT_EQ(levels[0], "0.9V");
    EXPECT_EQ(levels[1], "1.0V");
    // Gear 1 ran twice at 1.2 V, gear 0 once at 3.0 V.
    EXPECT_EQ(mmrf_testing::LinesWith("m_currGearIdx= 1, m_currVpa = 1.2"), 2u);
    EXPECT_EQ(mmrf_testing::LinesWith("m_currGearIdx= 0, m_currVpa = 3.0"), 1u);
}

// Both stages: the VPA search runs on the candidates the PA-bias search left on the phone.
TEST_F(AptRunTest, BothStagesEndToEnd) {
    ASSERT_EQ(Run({true, true}), 0) << failure_;
    const std::vector<std::string> levels = IniLevels();
    ASSERT_EQ(levels.size(), 10u);
    for (int g = 0; g < kGearsUsed; ++g) {
        const int winner = Winner(g, 0);
        EXPECT_EQ(levels[g], Level(LowestPassing(g, winner, kVpaMin[g], kVpaMax[g])))
            << "gear " << g;
    }
    EXPECT_EQ(Lines("unit9_LTE_PABias_CID0_SetA.csv", "PA bias optimal, PASS").size(), 1u);
    EXPECT_EQ(Lines("unit9_LTE_VPA_CID0_SetA.csv", "VPA optimal, PASS").size(), 1u);
    EXPECT_FALSE(Lines("unit9_LTE_PABias_CID0_SetA.csv", "[LTE PABias Parameter]").empty());
    ExpectLimitsRestoredAfterEachCalibration();
}

// Noise on every reading and a lossy cable the instrument compensates a little short: the
// power reading misses 0.4 dB, the choices stay those of the truth.
TEST_F(AptRunTest, NoiseAndALossyCompensatedCable) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.aclrNoiseDb = 0.1;
    knobs.currentNoiseMa = 1.0;
    etdpd::SetKnobs(Id(), knobs);
    quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, 1, 0, 0);
    quorsim::rf::SetTrueLoss(Id(), 0, 0, {{17000, 5.0}, {22000, 5.0}});
    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, 1, 0, quorsim::ports::kEveryCarkit,
                                {{17000, 4.6}, {22000, 4.6}});
    ASSERT_EQ(Run({true, false}), 0) << failure_;
    ExpectPaBiasStage(0);
}

// The bench makes the database refuse: an invalid blank, PA errors, a gear past the ten.
TEST_F(AptRunTest, TheDatabaseRefusesIs4005) {
    const char* lines[] = {
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::QuerySmartCharDb: @blank(1) => test case "
        "is invalid reported by target, please check cfg file",
        "pa_err_cnt != 0 or vpa_err_cnt != 0",
        "should be 0 ~ 9",
    };
    for (int knob = 0; knob < 3; ++knob) {
        etdpd::Knobs knobs = etdpd::KnobsOf(Id());
        knobs.smartCharInvalidBlank = knob == 0 ? 1 : -1;
        knobs.smartCharPaErrors = knob == 1 ? 2 : 0;
        knobs.smartCharBadIndex = knob == 2 ? 4 : 0;
        etdpd::SetKnobs(Id(), knobs);
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(Run({true, false}), 4005) << knob;
        EXPECT_EQ(item_->PaBiasResult(), 255) << knob;
        EXPECT_EQ(mmrf_testing::LinesWith(lines[knob]), 1u) << knob;
    }
}

// A failed adjusted-power query is a failed command: the blanks would otherwise go to the
// database with 0 dB of MPR and power offset, and the search would judge candidates on them.
TEST_F(AptRunTest, AFailedAdjustedPowerQueryIs4001AndQueriesNoDatabase) {
    quorsim::failures::Inject({"QUOR_MMRf_QueryAdjustedTxPowerInfo_r", 1, 0, Id(), 9, "busy"});
    EXPECT_EQ(Run({true, false}), 4001);
    EXPECT_NE(failure_.find("the adjusted Tx power query failed"), std::string::npos) << failure_;
    EXPECT_GE(quorsim::journal::Count("QUOR_MMRf_QueryAdjustedTxPowerInfo_r", Id()), 1u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EnQuerySmartCharDb_V9_r", Id()), 0u);
    EXPECT_EQ(item_->PaBiasResult(), 255);
    quorsim::failures::Clear();
}

// A band calibration that fails on a candidate skips that candidate (the phone's own words go
// back); one that fails before the search is 3000.
TEST_F(AptRunTest, AFailedBandCalibration) {
    int calls = 0;
    // The calibrations: the set-up's, then one per candidate; the second candidate's fails.
    fhcFails_ = [&calls] { return ++calls == 3; };
    ASSERT_EQ(Run({true, false}), 0) << failure_;
    EXPECT_EQ(mmrf_testing::LinesWith("Set PA Bias failed!"), 1u);
    for (const auto& [gear, o] : ChosenByGear()) {
        EXPECT_NE(o.candidate, 2u) << gear;
    }
    fhcFails_ = [] { return true; };
    EXPECT_EQ(Run({true, false}), 3000);
    ExpectLimitsRestoredAfterEachCalibration();
}

// Each phone and instrument call of a run, failed on its own, ends the run with a failure
// (no retry of a measurement is configured, so none is hidden).
// A measurement that throws stops the test mode and is measured again while retries remain;
// once they are spent the stage ends with 3000.
TEST_F(AptRunTest, AFailedMeasurementIsRetriedUpToTheRetryCount) {
    struct Case {
        int retries;
        int32_t code;
        size_t retryLines;
        size_t errorLines;
    };
    const Case cases[] = {{1, 0, 1, 0}, {0, 3000, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retries);
        TearDown();
        SetUp();
        UseCfg(Cfg(0, c.retries));
        mmrf_testing::g_lines.clear();
        quorsim::FailureSpec spec;
        spec.function = "VANTIX_LTE_ET_TUNING_V7_FetchResult_r";
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        EXPECT_EQ(Run({true, false}), c.code) << failure_;
        quorsim::failures::Clear();
        // The first candidate's first blank, of "Test Case_1".
        EXPECT_EQ(mmrf_testing::LinesWith("RF KPI retry: 1, candidate: 1, blank: 0, test case: 1, "
                                          "subCase: 0"),
                  c.retryLines);
        EXPECT_EQ(mmrf_testing::LinesWith("RfKpiTest error!"), c.errorLines);
    }
}

TEST_F(AptRunTest, EachFailedCallFailsTheRun) {
    UseCfg(Cfg(0, 0));
    ASSERT_EQ(Run({true, true}), 0) << failure_;
    const auto calls = testing_support::DistinctJournalCalls(
        Id(), {"QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r",
               "QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"});
    ASSERT_GE(calls.size(), 8u);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
        UseCfg(Cfg(0, 0));
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_GT(Run({true, true}), 0) << call.function;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// ---- The band calibration on the phone ------------------------------------------------------

// How much more the PA gains at each candidate's bias (index 0 unused; the phone's own words are
// no candidate and gain nothing more): Tx tables calibrated at another bias send that much off.
constexpr double kBiasGainDb[kCandidates + 1] = {0, 0.0, 3.0, -3.5};
constexpr int kUlFrequency100Khz = 19525;  // the middle channel of the calibration
constexpr double kFreshPaGainDb = 20.0;    // what the initial tables say the PA gains

// How the search's recalibrations run after the set-up's: as they should, not at all, or
// without writing what they calibrated.
enum class Recalibration { kFull, kSkipped, kNotWritten };

// The multi-mode RF fast-hopping calibration itself, as the search runs it, or a faulty form
// of it (`mode`). As on a line whose initial values are the tables last written, each
// calibration starts from what the one before wrote: the sections it wrote go into the initial
// values.
class PhoneFhc : public IAptFhcStep {
  public:
    PhoneFhc(QUORCalibrationLibrary_HANDLE* handle, const std::string& resultPath, uint32_t id,
             bool nr, Recalibration mode)
        : m_handle(handle),
          m_resultPath(resultPath),
          m_driver(handle, id, nr ? 1 : 0),
          m_skipped(mode == Recalibration::kSkipped),
          m_written(mode == Recalibration::kFull) {}
    void ParseCalibrationConfig() override {
        Do([this] { m_driver.ParseCalibrationConfig(); });
    }
    void PopulateInitialValues() override {
        Do([this] { m_driver.PopulateInitialValues(); });
    }
    void StartCalibration() override {
        Do([this] { m_driver.StartCalibration(); });
    }
    void StartCheck() override {
        Do([this] { m_driver.StartCheck(); });
    }
    void WriteCalibrationData() override {
        if (!m_written) {
            return;
        }
        Do([this] {
            m_driver.WriteCalibrationData();
            KeepWrittenTables();
        });
    }

  private:
    static std::string Trimmed(const std::string& text) {
        const size_t first = text.find_first_not_of(' ');
        const size_t last = text.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }
    void KeepWrittenTables() {
        ASSERT_EQ(m_handle->GetCalibrationResult()->SaveFileA(m_resultPath.c_str()), 0);
        std::string text = testing_support::ReadFile(m_resultPath);
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
            text.erase(0, 3);  // the file's byte-order mark
        }
        std::string section;
        for (std::string line : testing_support::SplitLines(text)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            const size_t equals = line.find('=');
            if (!line.empty() && line[0] == '[' && line.back() == ']') {
                section = line.substr(1, line.size() - 2);
            } else if (!section.empty() && equals != std::string::npos) {
                m_handle->GetIni()->WriteString(section.c_str(),
                                                Trimmed(line.substr(0, equals)).c_str(),
                                                Trimmed(line.substr(equals + 1)).c_str());
            }
        }
    }
    void Do(const std::function<void()>& step) {
        if (!m_skipped) {
            step();
        }
    }
    QUORCalibrationLibrary_HANDLE* m_handle;
    std::string m_resultPath;
    CMmrfFhcCaClass m_driver;
    bool m_skipped;
    bool m_written;
};

// The APT search on a phone whose PA gains differently at each candidate's bias and whose band
// calibration is the real one: the Tx tables the set-up's calibration writes hold for the
// phone's own bias only, so a candidate is judged at the power asked for only when the
// calibration after its code words wrote new tables. The test case's uplink lies on the
// calibration's middle channel, its power tolerance is 2 dB (the check power lies 1 dB under
// the power asked for, by the sub-cases' MPR).
class AptRecalibrationTest : public AptRunTest {
  protected:
    void SetUp() override {
        AptRunTest::SetUp();
        calibrations_ = 0;
        recalibration_ = Recalibration::kFull;
        // The per-CID report is appended to: each run starts without the one before's.
        std::remove(folder_.File("unit9_LTE_PABias_CID0_SetA.csv").c_str());
        etdpd::PhoneTruth truth = etdpd::Truth(Id());
        for (etdpd::RouteTruth& route : truth.routes) {
            if (route.rat == etdpd::EtRat::kLte && route.band == 1 && route.compRoute == 0) {
                for (int c = 1; c <= kCandidates; ++c) {
                    route.bias[c - 1].gainDb = kBiasGainDb[c];
                }
            }
        }
        etdpd::SetTruth(Id(), truth);
        // The Tx route's one bandwidth, 10 MHz.
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][9].clear();
        MMTST_TX_INFO_V9_T bandwidths{};
        bandwidths.band = 1;
        bandwidths.verifyIndex = 0;
        bandwidths.count = 1;
        bandwidths.bandwidthKhz[0] = 10000;
        bandwidths.maxPower[0] = 23 * 32;
        quorsim::dynamic::Append(&profile.lists[0][9], bandwidths);
        profile.lists[0][8].clear();  // one Tx block of CID 0
        MMTST_CID_BLK_INFO_TX_BW_V9_T blocks{};
        blocks.index = 0;
        blocks.blocks[0] = 1;
        quorsim::dynamic::Append(&profile.lists[0][8], blocks);
        // A phone without the multi-TRx exchange: the calibration writes its tables per command.
        profile.lists[0][25].clear();
        quorsim::dynamic::SetProfile(Id(), profile);
        // The PA behind the Tx route (verify index 0, CID 0) as the calibration measures it.
        quorsim::PhoneTruth phone = quorsim::truth::Of(Id());
        quorsim::MmrfTxRouteTruth tx;
        tx.band = 1;
        tx.calIndex = 0;
        tx.lowKhz = 1920000;
        tx.highKhz = 1980000;
        tx.bandwidthsKhz = {10000};
        // Both PA levels the tuning data uses gain the same at the phone's own bias.
        tx.paGainDb[0] = 21.3;
        tx.paGainDb[1] = 21.3;
        tx.saturationDbm = 30.0;
        tx.couplerDb[0] = -20.5;
        tx.couplerDb[1] = -22.1;
        tx.couplerDb[2] = -23.4;
        phone.mmrf.tx[{0, 0}] = tx;
        quorsim::truth::Set(Id(), phone);
        // The calibration finds the Tx route among the phone's carkit routes (carkit 0).
        Phone().carkits.lteTx = {{0, 1, 0, 0}};
        // An LTE and NR modem, as the calibration asks its generation.
        Phone().mmrf.items[kMmrfItemRatmapSupportWm] = mmrf_testing::Capable(0x30);
        handle_->ResetTargetInfo();
        cfg_ = Cfg(0, 1);
        Replace(&cfg_, "Uplink Frequency(100KHz) = 19500",
                "Uplink Frequency(100KHz) = " + std::to_string(kUlFrequency100Khz));
        Replace(&cfg_, "Power Tolerance(dB) = " + Tens("10"), "Power Tolerance(dB) = " + Tens("2"));
        // The PA gains the drawn phone may have (18 to 22 dB) inside every gain limit.
        cfg_ += "BAND1_LTE_TPC_PA_HIGH_GAIN_MIN = 300\nBAND1_LTE_TPC_PA_MID_GAIN_MIN = 300\n";
        UseCfg(cfg_);
        ASSERT_NO_FATAL_FAILURE(WriteFreshTxTables());
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
        fhcStep_ = [this](IItemHandle*, uint32_t id, bool nr) {
            ++calibrations_;
            return std::make_unique<PhoneFhc>(
                handle_, folder_.File("written.ini"), id, nr,
                calibrations_ > 1 ? recalibration_ : Recalibration::kFull);
        };
    }

    static void Replace(std::string* text, const std::string& from, const std::string& to) {
        const size_t at = text->find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text->replace(at, from.size(), to);
    }

    // The APT INI with the fresh Tx tables of the route added: its eight channels from
    // 1922.5 MHz 7.5 MHz apart, ten PA levels at 23 - 2e dBm that gain the fresh 20 dB.
    void WriteFreshTxTables() {
        // The tuning data's two sections in PA modes 0 and 1.
        std::string ini = Ini();
        Replace(&ini, "Pa mode map = 0,0,1,1,1,2,2,2,0,0", "Pa mode map = 0,1,0,0,0,0,0,0,0,0");
        Replace(&ini, "Pa mode prf_idx = 2,5,7", "Pa mode number = 2\nPa mode prf_idx = 0,1");
        UseIni(ini);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 0);
        CMmrfFhcCaClass writer(Handle(), Id(), 0);
        try {
            writer.ParseCalibrationConfig();
        } catch (const CQuorErrorStatus& failure) {
            FAIL() << failure.GetStatusText() << smart_char_testing::LastLogLines(15);
        }
        size_t units = 0;
        for (const auto& unit : writer.Handler()->Units()) {
            if (auto* tx = dynamic_cast<CTxCalibrationDataUnit*>(unit.get())) {
                execution_testing::FillFreshTxUnit(tx, kFreshPaGainDb);
                // The two PA sections of the tuning data: 23 dBm in PA mode 0, 10 dBm in 1.
                TxCalTableSet& set = tx->m_txCalTable[kTxSetInitial];
                set.m_pa_section_used = 2;
                set.m_pa_mode_used = 2;
                set.m_pa_level_handle.resize(2);
                set.m_pa_level_handle[1].paMode = 1;
                set.m_pa_level_handle[1].prf = 10 * 32;
                set.m_pa_level_idx = {0, 1};
                set.m_couplerLoss.resize(2);
                for (auto* table : {&set.m_pa_sub_compensate_value, &set.m_cpl_sub_compensate_value,
                                    &set.m_pa_temp_offset, &set.m_pd_temp_offset}) {
                    table->resize(2);
                }
                tx->PrepareResultSet();
                ++units;
            }
        }
        ASSERT_EQ(units, 1u);
        const std::string path = folder_.File("initial.ini");
        ASSERT_TRUE(writer.Handler()->DumpCalibrationData(handle_->GetIni(), 0x1));
        ASSERT_EQ(handle_->GetIni()->SaveFileA(path.c_str()), 0);
        handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }

    // Per candidate the power the instrument read less the power asked for, of each measured
    // row of the PA-bias stage's RF KPI section.
    std::map<int, std::vector<double>> PowerErrorsByCandidate() {
        std::map<int, std::vector<double>> errors;
        const std::vector<std::string> lines = testing_support::SplitLines(
            testing_support::ReadFile(folder_.File("unit9_LTE_PABias_CID0_SetA.csv")));
        bool in = false;
        int asked = -1;
        int read = -1;
        for (const std::string& line : lines) {
            if (!line.empty() && line[0] == '[') {
                in = line == "[LTE PABias RF KPI]";
                continue;
            }
            const std::vector<std::string> fields = Fields(line);
            if (!in || fields.empty()) {
                continue;
            }
            if (fields[0] == "Candidate") {
                asked = Column(fields, "TxPower");
                read = Column(fields, "Pwr(dBm)");
                continue;
            }
            if (asked < 0 || read < 0 || static_cast<size_t>(read) >= fields.size()) {
                continue;
            }
            errors[std::stoi(fields[0])].push_back(std::stod(fields[read]) -
                                                   std::stod(fields[asked]));
        }
        return errors;
    }
    static std::vector<std::string> Fields(const std::string& line) {
        std::vector<std::string> fields;
        std::string field;
        for (const char c : line + ",") {
            if (c == ',') {
                fields.push_back(field);
                field.clear();
            } else if (c != ' ') {
                field += c;
            }
        }
        return line.empty() ? std::vector<std::string>{} : fields;
    }
    static int Column(const std::vector<std::string>& header, const std::string& name) {
        const auto at = std::find(header.begin(), header.end(), name);
        return at == header.end() ? -1 : static_cast<int>(at - header.begin());
    }

    std::string cfg_;
    int calibrations_ = 0;
    Recalibration recalibration_ = Recalibration::kFull;
};

// With a calibration after each candidate every candidate's sub-cases go out at the power asked
// for, and the choice per gear is the truth's (the lowest current of the candidates that pass).
// Left at the set-up's tables (no recalibration, or one that never writes what it calibrated),
// each candidate reads off by its own gain: the candidates whose gain moved fail the 2 dB
// tolerance and are no choice.
TEST_F(AptRecalibrationTest, ALaterCandidateIsJudgedOnTheTablesItsCalibrationWrote) {
    struct Case {
        const char* name;
        Recalibration recalibration;
    };
    for (const Case& c : {Case{"recalibrated", Recalibration::kFull},
                          Case{"recalibration skipped", Recalibration::kSkipped},
                          Case{"recalibration not written", Recalibration::kNotWritten}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        recalibration_ = c.recalibration;
        const bool stale = c.recalibration != Recalibration::kFull;
        ASSERT_EQ(Run({true, false}), 0) << failure_ << smart_char_testing::LastLogLines(40);
        // The set-up's calibration, one per candidate, and one more for the write-back when
        // a gear got a candidate.
        const auto chosen = ChosenByGear();
        bool anyChosen = false;
        for (const auto& [gear, o] : chosen) {
            anyChosen = anyChosen || o.candidate != apt_smart::kNoCandidate;
        }
        EXPECT_EQ(calibrations_, 1 + kCandidates + (anyChosen ? 1 : 0));
        const std::map<int, std::vector<double>> errors = PowerErrorsByCandidate();
        ASSERT_EQ(errors.size(), static_cast<size_t>(kCandidates));
        for (const auto& [candidate, rows] : errors) {
            ASSERT_FALSE(rows.empty()) << candidate;
            const double expected = stale ? kBiasGainDb[candidate] : 0.0;
            for (const double error : rows) {
                EXPECT_NEAR(error, expected, 0.2) << "candidate " << candidate;
            }
        }
        for (int g = 0; g < kGearsUsed; ++g) {
            // Recalibrated: the truth's winner. Stale: only the candidate whose gain did not
            // move can be chosen, and it is not the truth's winner.
            const int winner = Winner(g, 0);
            ASSERT_GT(winner, 1) << "the truth's winner of gear " << g << " gains more";
            ASSERT_EQ(chosen.count(g), 1u) << g;
            if (!stale) {
                EXPECT_EQ(chosen.at(g).candidate, static_cast<uint32_t>(winner)) << "gear " << g;
            } else {
                EXPECT_NE(chosen.at(g).candidate, static_cast<uint32_t>(winner)) << "gear " << g;
            }
        }
        if (!stale) {
            EXPECT_EQ(item_->PaBiasResult(), 1);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
