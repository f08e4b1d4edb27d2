// The ET lab GC search run on the bench. The PA's E-UTRA ACLR (left) is
//   -45 + 0.02 (d - d*)^2 + 1.5/256 (code - 19)^2 dBc
// at GC code `code` (1/16 dB, so GC* = 19/16 dB), the right side 0.5 dB worse and UTRA1 4 dB
// below; EVM 2 % + evmPerCode max(0, code - 19); the supply current
// 360 mA + 80 mA/V x VPA - 20 mA/dB x GC; SEM margins -8 + (ACLR rise) / 2 dB. The specs are
// the defaults (ACLR -36, UTRA1 -39, EVM 6, SEM 3, current 800 mA). The trial GCs are the CFG's
// -1.0 + 0.5 t dB, t = 0..9.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../foundation/ports/captured_log.h"
#include "items/lte/lte_item_test_support.h"
#include "lab/et_lab/et_lab_test_support.h"
#include "lab/et_lab/mmrf_et_lab_gc_tuning_v7.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/et_v7.h"
#include "quorsim/etdpd.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using et_lab_testing::Fields;
using lte_testing::LteItemTest;

constexpr uint16_t kLteBand = 1;
constexpr uint16_t kLteRoute = 1;
constexpr uint32_t kLteSubBands[4] = {1922500, 1937500, 1952500, 1967500};
constexpr uint16_t kNrBand = 78;
constexpr uint16_t kNrRoute = 2;
constexpr uint32_t kNrSubBands[4] = {3430000, 3450000, 3470000, 3490000};
using et_lab_testing::kDbPerCode2;
using et_lab_testing::kGcStarCode;
constexpr int kTrials = 10;

double TrialGc(int t) {
    return -1.0 + 0.5 * t;
}
// The code the phone takes for a trial's GC: 1/16 dB in 8 bits.
int TrialCode(int t) {
    return static_cast<int>(std::lround(TrialGc(t) * 16.0)) & 0xFF;
}
// The bench's left E-UTRA ACLR at a trial's GC with the delay at its optimum.
double TrueAclrLeft(int t) {
    const int code = static_cast<int8_t>(TrialCode(t));
    return -45.0 + kDbPerCode2 * (code - kGcStarCode) * (code - kGcStarCode);
}

// The summary's columns.
enum Column {
    kBand = 0,
    kRoute = 1,
    kLut = 2,
    kSubband = 3,
    kFreq = 4,
    kGc = 6,
    kCand = 7,
    kOpt = 8,
    kVpaMax = 11,
    kVpaMin = 12,
    kVcc1 = 13,
    kPattern = 15,
    kDelay = 16,
    kAclrL = 22,
    kAclrR = 23,
    kPassAclr = 27,
    kPassSem = 37,
    kEvm = 39,
    kPassEvm = 40,
    kCurrent = 42,
    kColumns = 44
};

class EtLabGcTest : public et_lab_testing::EtLabItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetUpEtLab(kLteBand, kNrBand);
        SetUpGcBench({{etdpd::EtRat::kLte, {kLteBand, kLteRoute}},
                      {etdpd::EtRat::kNr, {kNrBand, kNrRoute}}});
        pa_.routes = {
            et_lab_testing::GcSearchRoute(etdpd::EtRat::kLte, kLteBand, kLteRoute, kLteSubBands),
            et_lab_testing::GcSearchRoute(etdpd::EtRat::kNr, kNrBand, kNrRoute, kNrSubBands)};
        et_lab_testing::UseLteFiveMhzDelayCases(&pa_.routes[0]);
        // NR at 20 MHz: group-delay cases 12 (pattern 0) and 16 (pattern 4), optimum 0.
        pa_.routes[1].delayCaseIds[0] = 12;
        pa_.routes[1].delayCaseIds[1] = 16;
        etdpd::SetTruth(Id(), pa_);
        const std::string zeros = "0,0,0,0,0,0,0,0";
        UseIni(et_lab_testing::EtSection("LTE BAND1 BW0 ET", 3, zeros, zeros) +
               et_lab_testing::EtSection("NR n78 BW0 ET", 3, zeros, zeros));
    }

    // The WP of one RAT: route, FE-BW 0, sub-band 1, LUT 0, 5 MHz (LTE) or 20 MHz (NR).
    void UseCfg(int mode, const std::string& extra = "", bool nr = false,
                const std::string& subbands = "1", int lutIndex = 0) {
        const std::string gc = nr ? "[NR ET Lab Tuning GC Settings]\nNR_GC_Trial_Number = 10\n"
                                    "NR_ET_Comp_Route2_BW0_Initial_GC = -1,-1,-1,-1\n"
                                    "NR_ET_Comp_Route2_BW0_Delta_GC = 0.5,0.5,0.5,0.5\n"
                                    "NR_ET_GC_Search_BW0 = 20\nNR_ET_GC_Search_Pattern = 0,4\n"
                                  : "LTE_GC_Trial_Number = 10\n"
                                    "LTE_ET_Comp_Route1_BW0_Initial_GC = -1,-1,-1,-1\n"
                                    "LTE_ET_Comp_Route1_BW0_Delta_GC = 0.5,0.5,0.5,0.5\n"
                                    "LTE_ET_GC_Search_BW0 = 5\nLTE_ET_GC_Search_Pattern = 0,1\n";
        const std::string m = std::to_string(mode);
        LteItemTest::UseCfg(
            "[LTE Common]\nLTE_BAND = 1\n[NR Common]\nNR_BAND = 78\n[LTE ET]\n"
            "Start Cal Timeout = 5\n[NR ET]\nStart Cal Timeout = 5\n"
            "[General ET Parameter]\nLUT_index = " +
            std::to_string(lutIndex) +
            "\nLTE_ET_Manual_Comp_Route = 1\n"
            "NR_ET_Manual_Comp_Route = 2\nLTE_ET_Manual_Subband_Index = " +
            subbands + "\nNR_ET_Manual_Subband_Index = " + subbands +
            "\n[LTE ET Lab Tuning TX power Settings]\nLTE_Target_Power_manual = 1\n"
            "LTE_ET_Tx_Power_BW_Full_RB_LUT0 = 23,23,23\n"
            "LTE_ET_Tx_Power_BW_Partial_RB_LUT0 = 23,23,23\n"
            "LTE_ET_Tx_Power_BW_Full_RB_LUT1 = 15,15,15\n"
            "LTE_ET_Tx_Power_BW_Partial_RB_LUT1 = 15,15,15\n"
            "[NR ET Lab Tuning TX power Settings]\nNR_Target_Power_manual = 1\n"
            "NR_ET_Tx_Power_Inner_RB_LUT0 = 23\nNR_ET_Tx_Power_Outer_RB_LUT0 = 23\n"
            "NR_ET_Tx_Power_Edge_RB_LUT0 = 23\n"
            "[LTE Lab Determination Results Settings]\nDetermine_Mode = " +
            m + "\n[NR Lab Determination Results Settings]\nDetermine_Mode = " + m +
            "\n[LTE ET Lab Tuning Delay Settings]\n"
            "LTE_ET_Group_Delay_Range_RBidx_Start = " +
            Series(rangeStart_) + "\nLTE_ET_Group_Delay_Range_RBidx_End = " + Series(rangeEnd_) +
            "\n"
            "[NR ET Lab Tuning Delay Settings]\nNR_ET_Fast_Search_Flag = 0\n"
            "NR_ET_Group_Delay_Range_RBidx_Start = -2,-2,-2,-2,-2,-2,-2,-2\n"
            "NR_ET_Group_Delay_Range_RBidx_End = 2,2,2,2,2,2,2,2\n" +
            // A key given twice reads as its first: the test's own settings come first.
            (nr ? "[NR ET Lab Tuning GC Settings]\n" : "[LTE ET Lab Tuning GC Settings]\n") +
            extra + gc);
    }
    static std::string Series(int value) {
        std::string text;
        for (int i = 0; i < 8; ++i) {
            text += (i > 0 ? "," : "") + std::to_string(value);
        }
        return text;
    }

    uint32_t Run(uint16_t rat = CMmrfEtCalibrationV7::kRatLte) {
        item_ = std::make_unique<CMmrfEtLabTuningGCV7>(Handle(), id_, rat);
        const uint32_t result = item_->RunCalibration(true);
        code_ = item_->ErrorStatus().GetCode();
        detail_ = item_->ErrorStatus().GetDetail();
        return result;
    }

    // The summary rows of the RAT's section (45 fields each).
    std::vector<std::vector<std::string>> SummaryRows() {
        handle_->FlushReports(false);
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            const std::vector<std::string> fields = Fields(line);
            if (fields.size() == kColumns && fields[0] != "Band") {
                rows.push_back(fields);
            }
        }
        return rows;
    }
    // The GC of the row marked "O" for each pattern, and of those marked "V".
    static std::vector<double> Marked(const std::vector<std::vector<std::string>>& rows,
                                      Column column, const char* pattern = nullptr) {
        std::vector<double> gcs;
        for (const auto& row : rows) {
            if (row[column] != "" && (pattern == nullptr || row[kPattern] == pattern)) {
                gcs.push_back(std::atof(row[kGc].c_str()));
            }
        }
        return gcs;
    }

    int rangeStart_ = -8, rangeEnd_ = -2;  // the LTE delay search range
    std::unique_ptr<CMmrfEtLabTuningGCV7> item_;
    int32_t code_ = 0;
    std::string detail_;
};

TEST_F(EtLabGcTest, EveryTrialIsMeasuredAtTheCodeThePhoneReceived) {
    UseCfg(0);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::vector<std::string>> rows = SummaryRows();
    ASSERT_EQ(rows.size(), 2u * kTrials);  // two patterns, ten trials, one record
    for (size_t k = 0; k < rows.size(); ++k) {
        const auto& row = rows[k];
        const int t = static_cast<int>(k % kTrials);
        SCOPED_TRACE(k);
        EXPECT_EQ(row[kBand], "1");
        EXPECT_EQ(row[kRoute], "1");
        EXPECT_EQ(row[kLut], "0");
        EXPECT_EQ(row[kSubband], "1");
        EXPECT_EQ(std::atoi(row[kFreq].c_str()), static_cast<int>(kLteSubBands[1]));
        EXPECT_NEAR(std::atof(row[kGc].c_str()), TrialGc(t), 1e-6);
        // The ACLR the bench gives for the code -1.0 -> 240 ... 3.5 -> 56 at the found delay.
        EXPECT_NEAR(std::atof(row[kAclrL].c_str()), TrueAclrLeft(t), 1e-6);
        EXPECT_NEAR(std::atof(row[kAclrR].c_str()), TrueAclrLeft(t) + 0.5, 1e-6);
        EXPECT_EQ(std::atoi(row[kDelay].c_str()), -5);
        // The ET section's LUT 0 supplies.
        EXPECT_NEAR(std::atof(row[kVpaMax].c_str()), 4.5, 1e-9);
        EXPECT_NEAR(std::atof(row[kVpaMin].c_str()), 1.0, 1e-9);
        EXPECT_NEAR(std::atof(row[kVcc1].c_str()), 3.0, 1e-9);
        EXPECT_EQ(row[kPassSem], "Y");
    }
    EXPECT_EQ(etdpd::HeldGc(Id(), etdpd::EtRat::kLte, kLteRoute, 1, 0), TrialCode(9));
    // The first and last trial by their codes: 240 (-16, -1.0 dB) and 56 (3.5 dB).
    EXPECT_NEAR(std::atof(rows[0][kAclrL].c_str()), -45.0 + kDbPerCode2 * (-16 - 19) * (-16 - 19),
                1e-6);
    EXPECT_NEAR(std::atof(rows[9][kAclrL].c_str()), -45.0 + kDbPerCode2 * (56 - 19) * (56 - 19),
                1e-6);
    // One ET calibration start a trial; the delay searched once per group-delay case.
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_StartEtCalibration_V7_r", Id()),
              static_cast<size_t>(kTrials));
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetToolUsage_r", Id()), 1u);
}

// Each test case's LTE measurement asks for the downlink's readings (selector 2816) in
// determine mode 3 and above, and without them (256) below; the path-delay search's own steps
// always measure with 256. Two patterns and ten trials are twenty test cases.
TEST_F(EtLabGcTest, TheTestCasesMeasureWithTheSelectorOfTheDetermineMode) {
    for (int mode : {0, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        UseCfg(mode);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        size_t withDownlink = 0;
        size_t without = 0;
        for (const auto& call : quorsim::journal::EntriesOf(Id())) {
            if (call.function == "VANTIX_LTE_ET_TUNING_V7_Initiate_r") {
                withDownlink += call.fields.find("flags=0xb00 ") != std::string::npos ? 1 : 0;
                without += call.fields.find("flags=0x100 ") != std::string::npos ? 1 : 0;
            }
        }
        const size_t fetches =
            quorsim::journal::Count("VANTIX_LTE_ET_TUNING_V7_FetchResult_r", Id());
        EXPECT_EQ(withDownlink, mode >= 3 ? 2u * kTrials : 0u);
        EXPECT_EQ(withDownlink + without, fetches);
        EXPECT_GT(without, mode >= 3 ? 0u : 2u * kTrials);  // the delay search's steps
    }
}

// The ET start carries the ET section's VPA min (LUT 0 1.0 V) to the phone: on a PA whose
// supply floor must reach 1.2 V the bench reads every trial 3 dB/V x 0.2 V = 0.6 dB worse; the
// phone keeps its neutral PA bias (0x20), so the bias terms add nothing.
TEST_F(EtLabGcTest, TheStartsSupplyFloorReachesTheReadings) {
    EditTruth([](etdpd::RouteTruth& r) {
        r.vpaMinKneeV = 1.2;
        r.dbPerVBelowKnee = 3.0;
        r.aclrDbPerBiasStep = 0.05;
        r.currentMaPerBiasStep = 2.0;
    });
    UseCfg(2);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::vector<std::string>> rows = SummaryRows();
    ASSERT_EQ(rows.size(), 2u * kTrials);
    for (size_t k = 0; k < rows.size(); ++k) {
        const int t = static_cast<int>(k % kTrials);
        SCOPED_TRACE(k);
        EXPECT_NEAR(std::atof(rows[k][kAclrL].c_str()), TrueAclrLeft(t) + 0.6, 1e-6);
        EXPECT_NEAR(std::atof(rows[k][kCurrent].c_str()), 720.0 - 20.0 * TrialGc(t), 1e-6);
    }
}

struct ModeCase {
    int mode;
    double evmPerCode;  // the EVM knob: 0.125 % a code fails 3.5 dB (6.6 %) but not 3.0 dB
    double pick;        // the bench's optimum of both test cases, dB
};

class EtLabGcModeTest : public EtLabGcTest, public testing::WithParamInterface<ModeCase> {};

// Mode 0: the lowest ACLR, at 1.0 dB (code 16, 3 from GC*). Mode 1: every trial passes ACLR
// (-37.07 dB at 3.5 is the worst) and the one closest under the spec is 3.5 (margin 1.07 against
// 1.74 at -1.0). Modes 2 and 3: the lowest current is the highest GC; mode 4 the highest GC.
// With the EVM knob 3.5 dB fails EVM: modes 3 and 4 fall back to 3.0 while mode 2 keeps 3.5.
TEST_P(EtLabGcModeTest, TheOptimumIsTheBenchsUnderEachMode) {
    const ModeCase& c = GetParam();
    EditTruth([&](etdpd::RouteTruth& r) { r.evmPerGcAbove = c.evmPerCode; });
    UseCfg(c.mode);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::vector<std::string>> rows = SummaryRows();
    ASSERT_EQ(rows.size(), 2u * kTrials);
    for (const char* pattern : {"0", "1"}) {
        EXPECT_EQ(Marked(rows, kCand, pattern), std::vector<double>{c.pick}) << pattern;
    }
    EXPECT_EQ(Marked(rows, kOpt), (std::vector<double>{c.pick, c.pick}));
    const GCSearchResult* record = item_->Result(0, 0, 1, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_NEAR(record->opt_gc_final, c.pick, 1e-6);
    if (c.mode == 2 || c.mode == 3) {
        // 360 + 80 x 4.5 - 20 x GC mA.
        for (const auto& row : rows) {
            EXPECT_NEAR(std::atof(row[kCurrent].c_str()),
                        720.0 - 20.0 * std::atof(row[kGc].c_str()), 1e-6);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EtLabGcModeTest,
                         testing::Values(ModeCase{0, 0.5 / 16, 1.0}, ModeCase{1, 0.5 / 16, 3.5},
                                         ModeCase{2, 0.5 / 16, 3.5}, ModeCase{3, 0.5 / 16, 3.5},
                                         ModeCase{4, 0.5 / 16, 3.5}, ModeCase{2, 0.125, 3.5},
                                         ModeCase{3, 0.125, 3.0}, ModeCase{4, 0.125, 3.0}));

TEST_F(EtLabGcTest, TheNrSearchSendsTheBandAndFindsTheSameOptimum) {
    EditTruth([](etdpd::RouteTruth& r) { r.delayBase = 0; });
    UseCfg(4, "", true);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(CMmrfEtCalibrationV7::kRatNr), 0u) << code_ << " " << detail_;
    const std::vector<std::vector<std::string>> rows = SummaryRows();
    ASSERT_EQ(rows.size(), 2u * kTrials);
    for (const auto& row : rows) {
        EXPECT_EQ(row[kBand], "78");
        EXPECT_EQ(row[kRoute], "2");
        EXPECT_EQ(row[kPassSem], "Y");  // the NR SEM block's margins read
    }
    EXPECT_EQ(Marked(rows, kOpt), (std::vector<double>{3.5, 3.5}));
    // The phone takes a lab PUSCH only for a route of the band it names.
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_NRf_TxPusch_V7_r") {
            EXPECT_NE(entry.fields.find("lab"), std::string::npos) << entry.fields;
        }
    }
    EXPECT_EQ(quorsim::journal::Count("QUOR_NRf_TxPusch_V7_r", Id()) > 0, true);
}

TEST_F(EtLabGcTest, ASubBandThreeBorrowsTheOnlyFrequencyOfItsRow) {
    // The phone offers its route at one frequency only, under sub-band 0.
    EditTruth(
        [](etdpd::RouteTruth& r) { r.subBandKhz[1] = r.subBandKhz[2] = r.subBandKhz[3] = 0; });
    UseCfg(0, "", false, "0,3");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(item_->Result(0, 0, 0, 0), nullptr);  // sub-band 0 is not measured
    ASSERT_NE(item_->Result(0, 0, 3, 0), nullptr);
    EXPECT_EQ(item_->RouteInUse(0, 0).freqTblKhz[2][3], kLteSubBands[0]);
    EXPECT_EQ(item_->RouteInUse(0, 0).freqTblKhz[2][0], 0u);
    const std::vector<std::vector<std::string>> rows = SummaryRows();
    ASSERT_EQ(rows.size(), 2u * kTrials);
    for (const auto& row : rows) {
        EXPECT_EQ(row[kSubband], "3");
        EXPECT_EQ(std::atoi(row[kFreq].c_str()), static_cast<int>(kLteSubBands[0]));
    }
}

// "LUT_index" 0 searches LUT 0 only, 1 LUT 1 only (its PUSCH at the CFG's 15 dBm), any other
// value both.
TEST_F(EtLabGcTest, TheLutSelectionFiltersTheRecords) {
    const struct {
        int lutIndex;
        bool lut0, lut1;
    } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lutIndex);
        UseCfg(0, "", false, "1", c.lutIndex);
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(item_->Result(0, 0, 1, 0) != nullptr, c.lut0);
        EXPECT_EQ(item_->Result(1, 0, 1, 0) != nullptr, c.lut1);
        const GCSearchResult* lut1 = item_->Result(1, 0, 1, 0);
        if (lut1 != nullptr) {
            EXPECT_NEAR(lut1->slots[0].target_pwp, 15.0, 1e-9);
            EXPECT_NEAR(lut1->slots[0].tx_result[0], 15.0, 0.06);
        }
    }
}

TEST_F(EtLabGcTest, SettingsTheSearchCannotRunAreRefusedWith1002) {
    const struct {
        const char* extra;
        const char* key;
    } cases[] = {
        {"LTE_GC_Trial_Number = 17\n", "LTE_GC_Trial_Number"},
        // 7.5 + 0.5 reaches 8 dB, which the code would wrap to -8 dB.
        {"LTE_ET_Comp_Route1_BW0_Initial_GC = 7.5\nLTE_ET_Comp_Route1_BW0_Delta_GC = 0.5\n",
         "LTE_ET_Comp_Route1_BW0_Initial_GC"},
        {"LTE_ET_GC_Search_Pattern = 5\n", "LTE_ET_GC_Search_Pattern"},
        {"LTE_ET_GC_Search_BW0 = 7\n", "LTE_ET_GC_Search_BW0"},
        {"", "Determine_Mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        UseCfg(*c.extra == '\0' ? 5 : 0, c.extra);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 1002);
        EXPECT_NE(detail_.find(std::string("Keyword:") + c.key), std::string::npos) << detail_;
    }
}

TEST_F(EtLabGcTest, ANoisyBenchStillFindsTheOptimum) {
    UseCfg(0, "", false, "1");
    SetKnobs([](etdpd::Knobs& k) { k.aclrNoiseDb = 0.02; });
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // Beside 1.0 dB the next trials cost 0.05 dB (1.5) and 0.15 dB (0.5) more: far above the
    // noise.
    EXPECT_EQ(Marked(SummaryRows(), kOpt), (std::vector<double>{1.0, 1.0}));
}

TEST_F(EtLabGcTest, ALossyCompensatedCableReadsThePowerTrue) {
    UseCfg(0);
    const std::vector<quorsim::LossPoint> loss{{18000, 12.0}, {21000, 12.0}};
    quorsim::ports::SetPort(quorsim::SimRat::kLte, kLteBand, 0, RF_PORT_TYPE_TX, 3);
    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kLteBand, 0, quorsim::ports::kEveryCarkit,
                                loss);
    quorsim::rf::SetTrueLoss(Id(), 3, 0, loss);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::vector<std::string>> rows = SummaryRows();
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        EXPECT_NEAR(std::atof(row[19].c_str()), 23.0, 0.06);  // Measure_Pwp: the CFG's power
    }
    EXPECT_EQ(Marked(rows, kOpt), (std::vector<double>{1.0, 1.0}));
}

// Readings that are no number pass nothing: no trial is acceptable, so no case is marked.
TEST_F(EtLabGcTest, ReadingsThatAreNoNumberChooseNothing) {
    UseCfg(1);
    SetKnobs([](etdpd::Knobs& k) { k.nanReading = true; });
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::vector<std::string>> rows = SummaryRows();
    ASSERT_EQ(rows.size(), 2u * kTrials);
    for (const auto& row : rows) {
        EXPECT_EQ(row[kPassAclr], "");
        EXPECT_EQ(row[kPassEvm], "");
        EXPECT_EQ(row[kCand], "");
        EXPECT_EQ(row[kOpt], "");
    }
    const GCSearchResult* record = item_->Result(0, 0, 1, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->opt_final_found);
}

// In a current mode a test case without an acceptable trial also counts as drawing more than
// the current limit: each of the two test cases logs both errors.
TEST_F(EtLabGcTest, ACurrentModeTestCaseWithoutAnAcceptableTrialLogsBothErrors) {
    UseCfg(2);
    SetKnobs([](etdpd::Knobs& k) { k.nanReading = true; });
    mmrf_testing::g_lines.clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(mmrf_testing::LinesWith("Can't Find Opt. GC in this Case"), 2u);
    EXPECT_EQ(mmrf_testing::LinesWith("Current Result does not pass the spec of current("), 2u);
}

TEST_F(EtLabGcTest, AFailedFetchStopsTheTransmissionAndEndsWith5002) {
    UseCfg(0);
    SetKnobs([](etdpd::Knobs& k) { k.fetchFails = true; });
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 5002);
    const auto calls = testing_support::JournalCalls(Id(), {});
    const auto fetch = std::find_if(calls.begin(), calls.end(), [](const auto& call) {
        return call.function == "VANTIX_LTE_ET_TUNING_V7_FetchResult_r";
    });
    ASSERT_NE(fetch, calls.end());
    ASSERT_NE(fetch + 1, calls.end());
    EXPECT_EQ((fetch + 1)->function, "QUOR_ERf_StopTestMode_r");
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetToolUsage_r", Id()), 0u);
}

// A fetch answering another failure than -1 holds no measurement either: the transmission is
// stopped and the run ends with the instrument's error, not with a result read from zeros
// (the first fetch is the delay search's).
TEST_F(EtLabGcTest, AFetchFailingOtherwiseStopsTheTransmissionAndFailsTheRun) {
    UseCfg(0);
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_ET_TUNING_V7_FetchResult_r";
    spec.handle = Id();
    spec.result = 5;
    quorsim::failures::Inject(spec);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u) << code_ << " " << detail_;
    EXPECT_NE(code_, 0);
    EXPECT_NE(code_, 5002);
    const auto calls = testing_support::JournalCalls(Id(), {});
    const auto fetch = std::find_if(calls.begin(), calls.end(), [](const auto& call) {
        return call.function == "VANTIX_LTE_ET_TUNING_V7_FetchResult_r";
    });
    ASSERT_NE(fetch, calls.end());
    ASSERT_NE(fetch + 1, calls.end());
    EXPECT_EQ((fetch + 1)->function, "QUOR_ERf_StopTestMode_r");
}

TEST_F(EtLabGcTest, ASearchBandwidthOfTheOtherRatOnlySearchesNothing) {
    UseCfg(0,
           "[NR ET Lab Tuning GC Settings]\nNR_ET_GC_Search_BW0 = 20\n"
           "[LTE ET Lab Tuning GC Settings]\nLTE_ET_GC_Search_BW0 = \n");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    for (uint32_t f = 0; f < 3; ++f) {
        EXPECT_FALSE(item_->FeBwSearched(f));
    }
    EXPECT_TRUE(SummaryRows().empty());
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_ET_TUNING_V7_FetchResult_r", Id()), 0u);
}

// A search bandwidth list of the item's own RAT flags its front-end bandwidth and says so;
// the other RAT's list flags nothing.
TEST_F(EtLabGcTest, OnlyTheItemsOwnRatsSearchBandwidthsAreFlaggedAndLogged) {
    const struct {
        uint16_t ratField;
        bool nr;
        const char* line;
        const char* other;
    } cases[] = {{CMmrfEtCalibrationV7::kRatLte, false, "LTE GC: set m_FEBWFlag[0] = true",
                  "NR GC: set m_FEBWFlag["},
                 {CMmrfEtCalibrationV7::kRatNr, true, "NR GC: set m_FEBWFlag[0] = true",
                  "LTE GC: set m_FEBWFlag["}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        UseCfg(0,
               "[NR ET Lab Tuning GC Settings]\nNR_ET_GC_Search_BW0 = 20\n"
               "[LTE ET Lab Tuning GC Settings]\nLTE_ET_GC_Search_BW0 = 5\n",
               c.nr);
        testing_support::CapturedLog log;
        item_ = std::make_unique<CMmrfEtLabTuningGCV7>(Handle(), id_, c.ratField);
        item_->ParseCalibrationConfig();
        EXPECT_EQ(log.Count(0, c.line), 1u);
        EXPECT_EQ(log.Count(0, c.other), 0u);
        EXPECT_TRUE(item_->FeBwSearched(0));
        EXPECT_FALSE(item_->FeBwSearched(1));
    }
}

// Band 79 takes the flag of the next front-end bandwidth: its 20 MHz segment is searched when
// the 60 MHz bandwidth is, and band 78's is not.
TEST_F(EtLabGcTest, BandSeventyNineIsAdmittedByTheNextFrontEndBandwidth) {
    etdpd::EtV7Truth calibration = etdpd::EtV7TruthOf(Id());
    calibration.routes.push_back({etdpd::EtRat::kNr, 79, kNrRoute, {{1, 20000, true}}});
    etdpd::SetEtV7Truth(Id(), calibration);
    const struct {
        const char* searched;
        bool band78;
        bool band79;
    } cases[] = {{"NR_ET_GC_Search_BW0 = 20\nNR_ET_GC_Search_BW1 = \n", true, false},
                 {"NR_ET_GC_Search_BW0 = \nNR_ET_GC_Search_BW1 = 50\n", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.searched);
        UseCfg(0, c.searched, true);
        testing_support::CapturedLog log;
        item_ = std::make_unique<CMmrfEtLabTuningGCV7>(Handle(), id_, CMmrfEtCalibrationV7::kRatNr);
        item_->ParseCalibrationConfig();
        EXPECT_EQ(item_->IsCalTheBW(kNrBand, kNrRoute, 0), c.band78);
        EXPECT_EQ(item_->IsCalTheBW(79, kNrRoute, 0), c.band79);
        EXPECT_EQ(log.Count(0, "GC IsCalTheBW compRoute: 2, bwIdx: 1"), c.band79 ? 1u : 0u);
    }
}

// A pattern list longer than the RAT holds keeps its first entries: five for LTE, eight for NR;
// the values beyond them are not read (an LTE 5 there is no refusal).
TEST_F(EtLabGcTest, APatternListKeepsTheFirstFiveForLteAndEightForNr) {
    UseCfg(0,
           "[NR ET Lab Tuning GC Settings]\nNR_ET_GC_Search_Pattern = 7,6,5,4,3,2,1,0,9\n"
           "[LTE ET Lab Tuning GC Settings]\nLTE_ET_GC_Search_Pattern = 0,1,2,3,4,5\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const EtLabGCSetting& lte = item_->GcSetting(0);
    ASSERT_EQ(lte.gc_search_pattern_count, 5);
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(lte.gc_search_pattern[p], p);
    }
    const EtLabGCSetting& nr = item_->GcSetting(1);
    ASSERT_EQ(nr.gc_search_pattern_count, 8);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(nr.gc_search_pattern[p], 7 - p);
    }
}

TEST_F(EtLabGcTest, NoTrialsMeasureNothingButStillSetTheToolUsage) {
    UseCfg(0, "LTE_GC_Trial_Number = 0\n");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_StartEtCalibration_V7_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetToolUsage_r", Id()), 1u);
    EXPECT_TRUE(SummaryRows().empty());
}

TEST_F(EtLabGcTest, ARatFieldThatIsNeitherIsRefused) {
    try {
        CMmrfEtLabTuningGCV7 item(Handle(), id_, 48);
        FAIL() << "constructed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
}

// An injected failure of any one of the item's calls fails the run.
TEST_F(EtLabGcTest, EveryFailedCallFailsTheRun) {
    rangeStart_ = rangeEnd_ = -5;
    ExpectEveryFailedCallFailsTheRun(
        [&] { UseCfg(0, "LTE_GC_Trial_Number = 2\nLTE_ET_GC_Search_Pattern = 0\n"); },
        [&] { return Run(); }, code_);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
