// The ET lab delay tuning item run on the bench: the phone's PA has its optimal ET delay at
// d0 = -7 + 2 LUT + (g mod 3) for group-delay case g, and its E-UTRA ACLR rises 0.02 dB per
// step squared away from it. The item's stored optima, its report rows and summary, the
// records it sends, and its failures are checked against that truth and the CFG text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../foundation/ports/captured_log.h"
#include "items/lte/lte_item_test_support.h"
#include "lab/et_lab/et_lab_test_support.h"
#include "lab/et_lab/mmrf_et_lab_tuning_delay_v7.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/et_v7.h"
#include "quorsim/etdpd.h"
#include "support/journal_fields.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using et_lab_testing::EtSection;
using et_lab_testing::Fields;
using lte_testing::LteItemTest;

constexpr uint16_t kLteBand = 1;
constexpr uint16_t kLteRoute = 1;
constexpr uint32_t kLteSubBands[4] = {1922500, 1937500, 1952500, 1967500};
constexpr uint16_t kNrBand = 78;
constexpr uint16_t kNrRoute = 2;
constexpr uint32_t kNrSubBands[4] = {3430000, 3450000, 3470000, 3490000};
constexpr double kFloorDbc = -45.0;
constexpr double kDbPerStep2 = 0.02;

// The optimum the bench's PA has for case g (the index over all front-end bandwidths).
int TrueDelay(int lut, int g) {
    return -7 + 2 * lut + g % 3;
}

// The phone's PA truth of a route: the delay optimum by LUT and RB case, with the RB case the
// delay command names for each of the PA's cases (100, 50 and 12 RBs).
etdpd::RouteTruth RouteOf(etdpd::EtRat rat, uint16_t band, uint16_t route,
                          const uint32_t (&subBands)[4], uint32_t boundary,
                          const uint16_t (&caseIds)[3]) {
    etdpd::RouteTruth truth;
    truth.rat = rat;
    truth.band = band;
    truth.compRoute = route;
    std::copy(std::begin(subBands), std::end(subBands), truth.subBandKhz);
    truth.rbCaseRbs[0] = 100;
    truth.rbCaseRbs[1] = 50;
    truth.rbCaseRbs[2] = 12;
    std::copy(std::begin(caseIds), std::end(caseIds), truth.delayCaseIds);
    truth.bwBoundaryKhz = boundary;
    truth.aclrFloorDbc = kFloorDbc;
    truth.dbPerDelay2 = kDbPerStep2;
    truth.vpaDefault = 4.5;
    return truth;
}

int32_t* g_stopFlag = nullptr;
int g_stopAfterSummaries = -1;

// Keeps the line as the fixture does, and raises the stop once the first case's summary ends.
void QUORCAL_CALL StopAfterFirstCase(const char* line) {
    mmrf_testing::KeepLine(line);
    if (g_stopFlag != nullptr && std::strstr(line, "*** Summary End ***") != nullptr &&
        --g_stopAfterSummaries == 0) {
        *g_stopFlag = QUORCalibrationLibrary_HANDLE::kStopValues[0];
    }
}

class EtLabDelayTest : public et_lab_testing::EtLabItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetUpEtLab(kLteBand, kNrBand);
        etdpd::EtV7Truth calibration;
        calibration.routes = {{etdpd::EtRat::kLte, kLteBand, kLteRoute, {{1, 20000, true}}},
                              {etdpd::EtRat::kNr, kNrBand, kNrRoute, {{1, 60000, true}}}};
        etdpd::SetEtV7Truth(Id(), calibration);
        pa_.routes = {
            RouteOf(etdpd::EtRat::kLte, kLteBand, kLteRoute, kLteSubBands, 20000, {0, 1, 3}),
            RouteOf(etdpd::EtRat::kNr, kNrBand, kNrRoute, kNrSubBands, 60000, {0, 8, 2})};
        // d0 = -7 + 2 LUT + (g mod 3): case 3 (12 RBs) is g 3, case 8 of FE-BW 1 (50 RBs) g 25.
        for (etdpd::RouteTruth& route : pa_.routes) {
            route.delayBase = -5;
            route.delayPerLut = 2;
            route.delayPerCase = -1;
        }
        etdpd::SetTruth(Id(), pa_);
        UseIni(EtSection("LTE BAND1 BW0 ET", 3, "4,6,8,10,0,0,0,0", "1,2,3,4,0,0,0,0") +
               EtSection("NR n78 BW0 ET", 8, "0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0") +
               EtSection("NR n78 BW1 ET", 8, "0,9,0,0,0,0,0,0", "0,0,0,0,0,0,0,0"));
    }

    // LUT1 runs the PA below 20 dBm, where the phone takes its second ET LUT.
    void UseLteCfg(const std::string& delay, const std::string& extra = "",
                   const std::string& general = "", const char* rbCases = "3") {
        UseCfg(
            "[LTE Common]\nLTE_BAND = 1\n[LTE ET]\nStart Cal Timeout = 5\n"
            "[General ET Parameter]\nLUT_index = 2\n" +
            general +
            "[LTE ET Lab Tuning TX power Settings]\nLTE_Target_Power_manual = 1\n"
            "LTE_ET_Tx_Power_BW_Partial_RB_LUT0 = 23,23,23\n"
            "LTE_ET_Tx_Power_BW_Partial_RB_LUT1 = 15,15,15\n"
            "[LTE ET Lab Tuning Delay Settings]\nLTE_ET_Manual_BW = 0\n"
            "LTE_ET_Manual_Rb_Case_Index = " +
            rbCases + "\n" + delay + extra);
    }
    static std::string Range(int start, int end) {
        std::string s = "LTE_ET_Group_Delay_Range_RBidx_Start = ";
        for (int i = 0; i < 8; ++i) {
            s += (i ? "," : "") + std::to_string(start);
        }
        s += "\nLTE_ET_Group_Delay_Range_RBidx_End = ";
        for (int i = 0; i < 8; ++i) {
            s += (i ? "," : "") + std::to_string(end);
        }
        return s + "\n";
    }

    uint32_t Run(uint16_t rat = CMmrfEtCalibrationV7::kRatLte) {
        item_ = std::make_unique<CMmrfEtLabTuningDelayV7>(Handle(), id_, rat);
        const uint32_t result = item_->RunCalibration(true);
        code_ = item_->ErrorStatus().GetCode();
        detail_ = item_->ErrorStatus().GetDetail();
        return result;
    }

    std::vector<std::string> ReportLines(const std::string& part) {
        handle_->FlushReports(false);
        std::vector<std::string> found;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            if (line.find(part) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
    // The search's own rows (label, delay, pass, four ACLRs and power, result) holding `part`.
    std::vector<std::string> SearchRows(const std::string& part) {
        std::vector<std::string> rows;
        for (const std::string& line : ReportLines(part)) {
            if (Fields(line).size() == 10) {
                rows.push_back(line);
            }
        }
        return rows;
    }
    // The summary rows (12 fields) holding `part`.
    std::vector<std::string> SummaryRows(const std::string& part) {
        std::vector<std::string> rows;
        for (const std::string& line : ReportLines(part)) {
            if (Fields(line).size() == 12) {
                rows.push_back(line);
            }
        }
        return rows;
    }
    std::vector<std::string> JournalledFields(const std::string& function) const {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
    std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            calls.push_back(entry.function);
        }
        return calls;
    }

    std::unique_ptr<CMmrfEtLabTuningDelayV7> item_;
    int32_t code_ = 0;
    std::string detail_;
};

TEST_F(EtLabDelayTest, TheFullSearchFindsTheBenchOptimumOfEachLut) {
    UseLteCfg(Range(-20, 20));
    quorsim::journal::Clear();
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // Each delay is set with a 5,000 ms time-out.
    for (const std::string& fields :
         testing_support::FieldsOfCalls("QUOR_MMRf_SetEtDelayOffset_V7_r", Id())) {
        EXPECT_EQ(fields.rfind("timeout=5000 ", 0), 0u) << fields;
    }
    // Case 3 (12 of the 25 RBs of 5 MHz) is no full row.
    const std::vector<std::string> lines = log.TextsOf(Id());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "---- isFullRB = 0 ----"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "---- isFullRB = 1 ----"), lines.end());
    const EtLabDelayResult& result = item_->DelayResult(0, 1, 3);
    for (int lut = 0; lut < 2; ++lut) {
        ASSERT_TRUE(result.isValid[lut]);
        EXPECT_EQ(result.optimalDelay[lut], TrueDelay(lut, 3)) << lut;
        EXPECT_EQ(std::abs(result.subOptimalDelay[lut] - TrueDelay(lut, 3)), 1) << lut;
        // The worse side of the optimum: E-UTRA right is the left + 0.5 dB.
        EXPECT_NEAR(result.optimalAclr[lut], kFloorDbc + 0.5, 1e-4);
    }
    // 41 delays a LUT, each one PUSCH on the left allocation only (the default).
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetEtDelayOffset_V7_r", Id()), 82u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 82u);
    EXPECT_EQ(ReportLines("Pre-Search").size(), 0u);
    EXPECT_EQ(ReportLines("Fine-Search").size(), 1u);
    EXPECT_EQ(SearchRows("[Band1 Route1 Lut0 Subband1 FE_BW0 GrpIdx3], ").size(), 41u);
    // What the phone holds at the end is the last delay tried of each LUT.
    EXPECT_EQ(etdpd::HeldDelay(Id(), etdpd::EtRat::kLte, kLteRoute, 1, 0, 2), 20);
}

TEST_F(EtLabDelayTest, TheSummaryAddsTheIniDelayAndMarksALimitReached) {
    UseLteCfg(Range(-20, 20));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::vector<std::string> summary = SummaryRows("[Band1 Route1 Lut");
    ASSERT_EQ(summary.size(), 2u);
    const std::vector<std::string> lut0 = Fields(summary[0]);
    EXPECT_EQ(lut0[0], "[Band1 Route1 Lut0 Subband1 FE_BW0 GrpIdx3]");
    EXPECT_EQ(std::atoi(lut0[1].c_str()), -7);
    EXPECT_EQ(std::atoi(lut0[2].c_str()), 6);  // "LUT0_Groupdelay_case3" of sub-band 1
    EXPECT_EQ(std::atoi(lut0[3].c_str()), -1);
    EXPECT_EQ(lut0[11], "");
    const std::vector<std::string> lut1 = Fields(summary[1]);
    EXPECT_EQ(std::atoi(lut1[1].c_str()), -5);
    EXPECT_EQ(std::atoi(lut1[2].c_str()), 2);
    EXPECT_EQ(std::atoi(lut1[3].c_str()), -3);
    EXPECT_EQ(ReportLines(" , Optimal delay, Ini Delay, Final Optimal delay").size(), 2u);

    // The bench's best ACLR raised to the limit itself: no longer below it.
    EditTruth([](etdpd::RouteTruth& r) { r.aclrFloorDbc = -36.5; });
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    summary = SummaryRows("[Band1 Route1 Lut");
    ASSERT_EQ(summary.size(), 4u);
    EXPECT_EQ(Fields(summary[2])[11], "N");
    EXPECT_EQ(Fields(summary[3])[11], "N");
}

// "LUT_index" 1 searches LUT1 alone and writes only its summary block.
TEST_F(EtLabDelayTest, LutIndexOneSearchesAndSummarisesLutOneAlone) {
    UseCfg(
        "[LTE Common]\nLTE_BAND = 1\n[LTE ET]\nStart Cal Timeout = 5\n"
        "[General ET Parameter]\nLUT_index = 1\n"
        "[LTE ET Lab Tuning TX power Settings]\nLTE_Target_Power_manual = 1\n"
        "LTE_ET_Tx_Power_BW_Partial_RB_LUT0 = 23,23,23\n"
        "LTE_ET_Tx_Power_BW_Partial_RB_LUT1 = 15,15,15\n"
        "[LTE ET Lab Tuning Delay Settings]\nLTE_ET_Manual_BW = 0\n"
        "LTE_ET_Manual_Rb_Case_Index = 3\n" +
        Range(-1, 0));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_TRUE(item_->DelayResult(0, 1, 3).isValid[1]);
    EXPECT_FALSE(item_->DelayResult(0, 1, 3).isValid[0]);
    EXPECT_EQ(SummaryRows("[Band1 Route1 Lut1").size(), 1u);
    EXPECT_EQ(SummaryRows("[Band1 Route1 Lut0").size(), 0u);
    EXPECT_EQ(ReportLines(" , Optimal delay, Ini Delay").size(), 1u);
}

TEST_F(EtLabDelayTest, TheFastSearchNarrowsTheRangeAroundTheCoarseBest) {
    UseLteCfg(Range(-20, 20), "LTE_ET_Fast_Search_Flag = 1\n");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::vector<int> delays;
    for (const std::string& fields : JournalledFields("QUOR_MMRf_SetEtDelayOffset_V7_r")) {
        delays.push_back(std::atoi(fields.substr(fields.find("delay=") + 6).c_str()));
    }
    // Per LUT: the coarse -20..20 in tens, then -10..0 around the midpoint of -10 and 0.
    std::vector<int> expected;
    for (int lut = 0; lut < 2; ++lut) {
        for (int d = -20; d <= 20; d += 10) {
            expected.push_back(d);
        }
    }
    for (int lut = 0; lut < 2; ++lut) {
        for (int d = -10; d <= 0; ++d) {
            expected.push_back(d);
        }
    }
    EXPECT_EQ(delays, expected);
    const EtLabDelayResult& result = item_->DelayResult(0, 1, 3);
    EXPECT_EQ(result.optimalDelay[0], TrueDelay(0, 3));
    EXPECT_EQ(result.optimalDelay[1], TrueDelay(1, 3));
    const std::vector<std::string> pre = ReportLines("Pre-Search");
    const std::vector<std::string> fine = ReportLines("Fine-Search");
    ASSERT_EQ(pre.size(), 1u);
    ASSERT_EQ(fine.size(), 1u);
    const std::vector<std::string> all = ReportLines("Search,Delay");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].rfind("Pre-Search", 0), 0u);
    EXPECT_EQ(all[1].rfind("Fine-Search", 0), 0u);
}

TEST_F(EtLabDelayTest, BothAllocationsAreMeasuredAndTheWorseRightOneCounts) {
    UseLteCfg(Range(-9, -5), "LTE_Rb_Location = 2\n");
    EditTruth([](etdpd::RouteTruth& r) { r.upperAllocationDb = 0.5; });
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const EtLabDelayResult& result = item_->DelayResult(0, 1, 3);
    EXPECT_EQ(result.optimalDelay[0], -7);
    EXPECT_EQ(result.rbLocation[0], 1);
    // The right allocation (12 RBs from RB 13) is 0.5 dB worse: E-UTRA right there decides.
    EXPECT_NEAR(result.optimalAclr[0], kFloorDbc + 0.5 + 0.5, 1e-4);
    EXPECT_NEAR(result.aclrEutraLeft[0], kFloorDbc + 0.5, 1e-4);
    const std::vector<std::string> rows =
        SearchRows("[Band1 Route1 Lut0 Subband1 FE_BW0 GrpIdx3], -7,");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Fields(rows[0])[2], "0");
    EXPECT_EQ(Fields(rows[1])[2], "1");
    // Each row's last figure is the case's result so far: the left, then the worse of both.
    EXPECT_NEAR(std::atof(Fields(rows[0]).back().c_str()), kFloorDbc + 0.5, 1e-4);
    EXPECT_NEAR(std::atof(Fields(rows[1]).back().c_str()), kFloorDbc + 1.0, 1e-4);
}

// With both allocations measured the case's result is the worse of the two on either side: the
// left one's when the right allocation is the cleaner (the right-worse case is above).
TEST_F(EtLabDelayTest, BothAllocationsKeepTheLeftResultWhenItIsTheWorse) {
    UseLteCfg(Range(-9, -5), "LTE_Rb_Location = 2\n");
    EditTruth([](etdpd::RouteTruth& r) { r.upperAllocationDb = -0.5; });
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const EtLabDelayResult& result = item_->DelayResult(0, 1, 3);
    EXPECT_EQ(result.optimalDelay[0], -7);
    // Left: E-UTRA right of the left allocation, 0.5 dB above the floor; the right allocation
    // reads 0.5 dB lower on both sides.
    EXPECT_NEAR(result.optimalAclr[0], kFloorDbc + 0.5, 1e-4);
    const std::vector<std::string> rows =
        SearchRows("[Band1 Route1 Lut0 Subband1 FE_BW0 GrpIdx3], -7,");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Fields(rows[1])[2], "1");
    EXPECT_NEAR(std::atof(Fields(rows[1])[6].c_str()), kFloorDbc - 0.5 + 0.5, 1e-4);
    EXPECT_NEAR(std::atof(Fields(rows[1]).back().c_str()), kFloorDbc + 0.5, 1e-4);
}

TEST_F(EtLabDelayTest, ARightOnlyLocationOnAFullRowMeasuresTheFullAllocationOnce) {
    // Case 4: all 25 RBs of 5 MHz, the PA's 25-RB case.
    EditTruth([](etdpd::RouteTruth& r) {
        r.rbCaseRbs[1] = 25;
        r.delayCaseIds[1] = 4;
    });
    UseLteCfg(Range(-1, 0), "LTE_Rb_Location = 1\n", "", "4");
    quorsim::journal::Clear();
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> lines = log.TextsOf(Id());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "---- isFullRB = 1 ----"), lines.end());
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 4u);  // 2 delays, 2 LUTs
    const std::vector<std::string> rows = SearchRows("GrpIdx4], ");
    ASSERT_EQ(rows.size(), 4u);
    for (const std::string& row : rows) {
        EXPECT_EQ(Fields(row)[2], "0") << row;
    }
    EXPECT_EQ(etdpd::CurrentTransmission(Id()).rbs, 0);  // stopped after the last pass
}

TEST_F(EtLabDelayTest, TheNrItemAsksTheDownlinkAndFindsTheOptimumOnItsRoute) {
    UseCfg(
        "[NR Common]\nNR_BAND = 78\n[NR ET]\nStart Cal Timeout = 5\n"
        "[General ET Parameter]\nLUT_index = 0\nNR_ET_Manual_Comp_Route = 2\n"
        "[NR ET Lab Tuning TX power Settings]\nNR_Target_Power_manual = 1\n"
        "[NR ET Lab Tuning Delay Settings]\nNR_ET_Manual_BW = 1\nNR_ET_Manual_Rb_Case_Index = 8\n"
        "NR_ET_Fast_Search_Flag = 0\n"
        "NR_ET_Group_Delay_Range_RBidx_Start = -15,-15,-15,-15,-15,-15,-15,-15\n"
        "NR_ET_Group_Delay_Range_RBidx_End = 5,5,5,5,5,5,5,5\n");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(CMmrfEtCalibrationV7::kRatNr), 0u) << code_ << " " << detail_;
    const EtLabDelayResult& result = item_->DelayResult(0, 1, 25);
    ASSERT_TRUE(result.isValid[0]);
    EXPECT_FALSE(result.isValid[1]);
    EXPECT_EQ(result.optimalDelay[0], TrueDelay(0, 25));
    EXPECT_EQ(result.optimalDelay[0], -6);
    // One downlink question for the sub-band; n78 is TDD, so every step listens on the UL.
    EXPECT_EQ(quorsim::journal::Count("QUOR_NRf_GetPuschTxDLFreq_V7_r", Id()), 1u);
    const auto steps = JournalledFields("VANTIX_NR_ET_Tuning_TxStepInitiate_r");
    ASSERT_EQ(steps.size(), 21u);
    EXPECT_NE(steps[0].find("ulFrequency=3450000 dlFrequency=3450000"), std::string::npos);
    const std::vector<std::string> summary =
        SummaryRows("[Band78 Route2 Lut0 Subband1 FE_BW1 GrpIdx8]");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(std::atoi(Fields(summary[0])[1].c_str()), -6);
    EXPECT_EQ(std::atoi(Fields(summary[0])[2].c_str()), 9);  // sub-band 1 of "NR n78 BW1 ET"
    EXPECT_EQ(std::atoi(Fields(summary[0])[3].c_str()), 3);
}

// The start command names a bandwidth by its place in the route; the item admits it by the
// front-end bandwidth that place holds: n78's only segment is the 60 MHz one, so the 60 MHz
// switch admits it and the 20 MHz one does not. Band 79 takes the next front-end bandwidth's
// switch: its 20 MHz segment is admitted by the 60 MHz switch.
TEST_F(EtLabDelayTest, ABandwidthIsAdmittedByTheSwitchOfItsFrontEndBandwidth) {
    etdpd::EtV7Truth calibration = etdpd::EtV7TruthOf(Id());
    calibration.routes.push_back({etdpd::EtRat::kNr, 79, kNrRoute, {{1, 20000, true}}});
    etdpd::SetEtV7Truth(Id(), calibration);
    const struct {
        const char* manual;
        bool band78;
        bool band79;
    } cases[] = {{"0", false, false}, {"1", true, true}, {"0,1", true, true}, {"2", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manual);
        UseCfg(std::string("[NR Common]\nNR_BAND = 78,79\n[NR ET]\nStart Cal Timeout = 5\n"
                           "[General ET Parameter]\nLUT_index = 0\nNR_ET_Manual_Comp_Route = 2\n"
                           "[NR ET Lab Tuning Delay Settings]\nNR_ET_Manual_BW = ") +
               c.manual + "\nNR_ET_Manual_Rb_Case_Index = 8\n");
        testing_support::CapturedLog log;
        item_ =
            std::make_unique<CMmrfEtLabTuningDelayV7>(Handle(), id_, CMmrfEtCalibrationV7::kRatNr);
        item_->ParseCalibrationConfig();
        EXPECT_EQ(item_->IsCalTheBW(kNrBand, kNrRoute, 0), c.band78);
        EXPECT_EQ(item_->IsCalTheBW(79, kNrRoute, 0), c.band79);
        EXPECT_FALSE(item_->IsCalTheBW(79, kNrRoute, 1)) << "n79 has one segment";
        EXPECT_EQ(log.Count(0, "Delay IsCalTheBW compRoute: 2, bwIdx: 1"),
                  (c.band78 ? 1u : 0u) + (c.band79 ? 1u : 0u));
    }
}

// Band 79 names its ET sections one front-end bandwidth lower: its 60 MHz segment, switched on
// by the 100 MHz class's flag, starts from the delays of "NR n79 BW0 ET".
TEST_F(EtLabDelayTest, BandSeventyNineStartsFromTheSectionOneClassLower) {
    for (const int portType : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
        quorsim::ports::SetPort(quorsim::SimRat::kNr, 79, 0, portType,
                                portType == RF_PORT_TYPE_TX ? 1 : 2);
    }
    etdpd::EtV7Truth calibration;
    calibration.routes = {{etdpd::EtRat::kNr, 79, kNrRoute, {{1, 60000, true}}}};
    etdpd::SetEtV7Truth(Id(), calibration);
    constexpr uint32_t kN79SubBands[4] = {4450000, 4550000, 4650000, 4750000};
    pa_.routes = {RouteOf(etdpd::EtRat::kNr, 79, kNrRoute, kN79SubBands, 60000, {0, 8, 2})};
    pa_.routes[0].delayBase = -5;
    pa_.routes[0].delayPerLut = 2;
    pa_.routes[0].delayPerCase = -1;
    etdpd::SetTruth(Id(), pa_);
    UseIni(EtSection("NR n79 BW0 ET", 8, "0,7,0,0,0,0,0,0", "0,0,0,0,0,0,0,0") +
           EtSection("NR n79 BW1 ET", 8, "0,3,0,0,0,0,0,0", "0,0,0,0,0,0,0,0"));
    UseCfg(
        "[NR Common]\nNR_BAND = 79\n[NR ET]\nStart Cal Timeout = 5\n"
        "[General ET Parameter]\nLUT_index = 0\nNR_ET_Manual_Comp_Route = 2\n"
        "[NR ET Lab Tuning TX power Settings]\nNR_Target_Power_manual = 1\n"
        "[NR ET Lab Tuning Delay Settings]\nNR_ET_Manual_BW = 1\nNR_ET_Manual_Rb_Case_Index = 8\n"
        "NR_ET_Fast_Search_Flag = 0\n"
        "NR_ET_Group_Delay_Range_RBidx_Start = -15,-15,-15,-15,-15,-15,-15,-15\n"
        "NR_ET_Group_Delay_Range_RBidx_End = 5,5,5,5,5,5,5,5\n");
    ASSERT_EQ(Run(CMmrfEtCalibrationV7::kRatNr), 0u) << code_ << " " << detail_;
    const std::vector<std::string> summary =
        SummaryRows("[Band79 Route2 Lut0 Subband1 FE_BW1 GrpIdx8]");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(std::atoi(Fields(summary[0])[2].c_str()), 7);  // sub-band 1 of "NR n79 BW0 ET"
}

// An RB case the RAT's table gives no allocation has nothing to send: NR's 35 MHz case (12 of
// FE-BW 1) is left out of the search with its line, so no delay is set and nothing measured.
TEST_F(EtLabDelayTest, AnRbCaseWithoutAllocationIsLeftOutWithItsLine) {
    pa_.routes[1].delayCaseIds[2] = 12;  // the phone holds a delay case for it
    etdpd::SetTruth(Id(), pa_);
    UseCfg(
        "[NR Common]\nNR_BAND = 78\n[NR ET]\nStart Cal Timeout = 5\n"
        "[General ET Parameter]\nLUT_index = 0\nNR_ET_Manual_Comp_Route = 2\n"
        "[NR ET Lab Tuning TX power Settings]\nNR_Target_Power_manual = 1\n"
        "[NR ET Lab Tuning Delay Settings]\nNR_ET_Manual_BW = 1\nNR_ET_Manual_Rb_Case_Index = 12\n"
        "NR_ET_Fast_Search_Flag = 0\n"
        "NR_ET_Group_Delay_Range_RBidx_Start = -1,-1,-1,-1,-1,-1,-1,-1\n"
        "NR_ET_Group_Delay_Range_RBidx_End = 0,0,0,0,0,0,0,0\n");
    quorsim::journal::Clear();
    mmrf_testing::g_lines.clear();
    Run(CMmrfEtCalibrationV7::kRatNr);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetEtDelayOffset_V7_r", Id()), 0u)
        << code_ << " " << detail_;
    EXPECT_EQ(JournalledFields("VANTIX_NR_ET_Tuning_TxStepInitiate_r").size(), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("RB case 12 of FE-BW 1 has no allocation: skipped"), 1u);
}

// Each RAT's determination limits and delay search settings come from its own keys; absent
// keys give the defaults of each RAT (they differ for the RB cases, the ranges and the
// pre-search flag).
TEST_F(EtLabDelayTest, EachRatsLimitsAndDelaySettingsComeFromItsOwnKeys) {
    struct Expected {
        double spec[5];  // ACLR, EVM, SEM, current, UTRA1
        int rbCase;
        int rangeStart, rangeEnd;
        int fast, step, lower, upper, location;
    };
    const struct {
        const char* name;
        std::string cfg;
        Expected lte, nr;
    } cases[] = {
        {"defaults",
         "[LTE Common]\nLTE_BAND = 1\n",
         {{-36, 6, 3, 800, -39}, 3, -1, -1, 0, 10, -5, 5, 0},
         {{-36, 6, 3, 800, -39}, 0, -100, 100, 1, 10, -5, 5, 0}},
        {"given",
         "[LTE Common]\nLTE_BAND = 1\n"
         "[LTE Lab Determination Results Settings]\nLTE_Tuning_Spec_ACLR = -31\n"
         "LTE_Tuning_Spec_EVM = 2.5\nLTE_Tuning_Spec_SEM = 1.5\nLTE_Tuning_Spec_Current = 650\n"
         "LTE_Tuning_Spec_UTRA1 = -33\n"
         "[NR Lab Determination Results Settings]\nNR_Tuning_Spec_ACLR = -32\n"
         "NR_Tuning_Spec_EVM = 3.5\nNR_Tuning_Spec_SEM = 2.5\nNR_Tuning_Spec_Current = 700\n"
         "NR_Tuning_Spec_UTRA1 = -34\n"
         "[LTE ET Lab Tuning Delay Settings]\nLTE_ET_Manual_BW = 0\n"
         "LTE_ET_Manual_Rb_Case_Index = 4,5\n"
         "LTE_ET_Group_Delay_Range_RBidx_Start = -7,-7,-7,-7,-7,-7,-7,-7\n"
         "LTE_ET_Group_Delay_Range_RBidx_End = 6,6,6,6,6,6,6,6\nLTE_ET_Fast_Search_Flag = 1\n"
         "LTE_ET_Fast_Search_Offset_Step = 4\nLTE_ET_Group_Delay_Offset_Lower_Bound = -3\n"
         "LTE_ET_Group_Delay_Offset_Upper_Bound = 2\nLTE_Rb_Location = 2\n"
         "[NR ET Lab Tuning Delay Settings]\nNR_ET_Manual_BW = 1\n"
         "NR_ET_Manual_Rb_Case_Index = 7,8\n"
         "NR_ET_Group_Delay_Range_RBidx_Start = -9,-9,-9,-9,-9,-9,-9,-9\n"
         "NR_ET_Group_Delay_Range_RBidx_End = 8,8,8,8,8,8,8,8\nNR_ET_Fast_Search_Flag = 0\n"
         "NR_ET_Fast_Search_Offset_Step = 6\nNR_ET_Group_Delay_Offset_Lower_Bound = -4\n"
         "NR_ET_Group_Delay_Offset_Upper_Bound = 3\nNR_Rb_Location = 1\n",
         {{-31, 2.5, 1.5, 650, -33}, 4, -7, 6, 1, 4, -3, 2, 2},
         {{-32, 3.5, 2.5, 700, -34}, 7, -9, 8, 0, 6, -4, 3, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseCfg(c.cfg);
        testing_support::CapturedLog log;
        item_ =
            std::make_unique<CMmrfEtLabTuningDelayV7>(Handle(), id_, CMmrfEtCalibrationV7::kRatLte);
        item_->ParseCalibrationConfig();
        const std::vector<std::string> lines = log.TextsOf(Id());
        const auto logged = [&](const std::string& text) {
            return std::find(lines.begin(), lines.end(), text) != lines.end();
        };
        const ETLabCommonSetting& common = item_->CommonSetting();
        for (int r = 0; r < 2; ++r) {
            SCOPED_TRACE(r);
            const Expected& e = r == 0 ? c.lte : c.nr;
            const double specs[5] = {common.specACLR[r], common.specEVM[r], common.specSEM[r],
                                     common.specCurrent[r], common.specUTRA1[r]};
            for (int k = 0; k < 5; ++k) {
                EXPECT_DOUBLE_EQ(specs[k], e.spec[k]) << k;
            }
            const ETLabDelaySetting& d = item_->DelaySetting(static_cast<uint8_t>(r));
            EXPECT_EQ(d.manualRBCase[0], e.rbCase);
            EXPECT_EQ(d.groupDelayRangeRBidxStart[7], e.rangeStart);
            EXPECT_EQ(d.groupDelayRangeRBidxEnd[0], e.rangeEnd);
            EXPECT_EQ(d.fastSearchFlag, e.fast);
            EXPECT_EQ(d.fastSearchOffsetStep, e.step);
            EXPECT_EQ(d.groupDelayOffsetLowerBound, e.lower);
            EXPECT_EQ(d.groupDelayOffsetUpperBound, e.upper);
            EXPECT_EQ(d.DelayRBLocation, e.location);
            const std::string at = "m_ETLabDelaySetting[" + std::to_string(r) + "]";
            EXPECT_TRUE(logged(at + ".manualRBCase[0] = " + std::to_string(e.rbCase)));
            EXPECT_TRUE(logged(at + ".DelayRBLocation = " + std::to_string(e.location)));
        }
    }
    // The NR manual bandwidth list flags nothing for an LTE item.
    EXPECT_EQ(item_->DelaySetting(1).manualBW[0], 1);
    EXPECT_FALSE(item_->IsCalTheBW(kLteBand, kLteRoute, 1));
}

// The summaries log a RAT's current limit as a 32-bit whole number: the ends of that range are
// read, a limit past them is refused naming its key.
TEST_F(EtLabDelayTest, ACurrentLimitPastAWholeNumberIsRefusedNamingItsKey) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
        bool kept;
    } cases[] = {
        {"LTE Lab Determination Results Settings", "LTE_Tuning_Spec_Current", "2147483647", true},
        {"NR Lab Determination Results Settings", "NR_Tuning_Spec_Current", "-2147483648", true},
        {"LTE Lab Determination Results Settings", "LTE_Tuning_Spec_Current", "-1e300", false},
        {"NR Lab Determination Results Settings", "NR_Tuning_Spec_Current", "2147483648", false},
        {"LTE Lab Determination Results Settings", "LTE_Tuning_Spec_Current", "-2147483649", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        UseCfg(std::string("[LTE Common]\nLTE_BAND = 1\n[") + c.section + "]\n" + c.key + " = " +
               c.value + "\n");
        item_ =
            std::make_unique<CMmrfEtLabTuningDelayV7>(Handle(), id_, CMmrfEtCalibrationV7::kRatLte);
        int32_t code = 0;
        std::string detail;
        try {
            item_->ParseCalibrationConfig();
        } catch (const CQuorErrorStatus& error) {
            code = error.GetCode();
            detail = error.GetDetail();
        }
        if (c.kept) {
            ASSERT_EQ(code, 0) << detail;
            const int r = std::string(c.key).rfind("NR", 0) == 0 ? 1 : 0;
            EXPECT_DOUBLE_EQ(item_->CommonSetting().specCurrent[r], std::stod(c.value));
            continue;
        }
        EXPECT_EQ(code, 1002);
        EXPECT_EQ(detail, std::string("Section:[") + c.section + "], Keyword:" + c.key +
                              ", value:" + c.value);
    }
}

// Without the settings' powers the route's INI section gives the LUT's "Pa control prf"; a
// route without a section is refused with 1002 naming the RAT, band, FE-BW and route.
TEST_F(EtLabDelayTest, TheIniPowersNeedTheRoutesSection) {
    const struct {
        uint16_t ratField;
        std::string cfg;
        uint16_t band, route, missingRoute;
        uint32_t grpIdx;  // a row of the FE-BW the phone's route has
        const char* missing;
    } cases[] = {{CMmrfEtCalibrationV7::kRatLte,
                  "[LTE Common]\nLTE_BAND = 1\n[LTE ET Lab Tuning TX power Settings]\n"
                  "LTE_Target_Power_manual = 0\n",
                  kLteBand, kLteRoute, 9, 3, "Missing INI section for LTE Band1 BW0 for route9"},
                 {CMmrfEtCalibrationV7::kRatNr,
                  "[NR Common]\nNR_BAND = 78\n[NR ET Lab Tuning TX power Settings]\n"
                  "NR_Target_Power_manual = 0\n",
                  kNrBand, kNrRoute, 7, 25, "Missing INI section for NR Band78 BW1 for route7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        UseCfg(c.cfg);
        item_ = std::make_unique<CMmrfEtLabTuningDelayV7>(Handle(), id_, c.ratField);
        item_->ParseCalibrationConfig();
        ASSERT_TRUE(item_->InitStartCommandParameter());
        double pcc = 0.0;
        double scc = 0.0;
        // "Pa control prf = 23,15": LUT1 takes the second.
        try {
            item_->GetEtLabTargetPower(1, c.grpIdx, c.band, c.route, &pcc, &scc);
        } catch (const CQuorErrorStatus& e) {
            FAIL() << e.GetCode() << " " << e.GetDetail();
        }
        EXPECT_DOUBLE_EQ(pcc, 15.0);
        testing_support::CapturedLog log;
        try {
            item_->GetEtLabTargetPower(0, c.grpIdx, c.band, c.missingRoute, &pcc, &scc);
            ADD_FAILURE() << "a route without a section gave a power";
        } catch (const CQuorErrorStatus& error) {
            EXPECT_EQ(error.GetCode(), 1002);
            EXPECT_STREQ(error.GetDetail(), c.missing);
        }
        const std::vector<std::string> lines = log.TextsOf(Id());
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.missing), lines.end());
    }
}

TEST_F(EtLabDelayTest, TheRecordsCarryTheCarriersPowersAndDuplexAsSent) {
    UseLteCfg(Range(-1, -1));
    item_ = std::make_unique<CMmrfEtLabTuningDelayV7>(Handle(), id_, CMmrfEtCalibrationV7::kRatLte);
    item_->ParseCalibrationConfig();
    // Case 29 (35 MHz = 20 + 15 MHz), left half: 25 RBs of the primary, none of the secondary.
    const uint32_t f = 19000;
    double pcc = 0.0;
    double scc = 0.0;
    item_->GetEtLabTargetPower(0, 29, kLteBand, kLteRoute, &pcc, &scc);
    EXPECT_NEAR(pcc, 23.0 - 2.4304, 1e-9);  // LUT0 partial power of the CFG, FE-BW 1
    EXPECT_NEAR(scc, 23.0 - 3.6798, 1e-9);
    EtLabLtePuschReq pusch;
    item_->SetupLTEPuschTxCmd(&pusch, kLteBand, kLteRoute, true, 29, f, et_lab::PowerX256(pcc),
                              et_lab::PowerX256(scc));
    uint8_t bytes[84];
    std::memcpy(bytes, &pusch, sizeof bytes);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 4096);
    EXPECT_EQ(bytes[4], 1);
    const auto u16 = [&](int at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(u16(6 + 4), f - 73);
    EXPECT_EQ(u16(32 + 4), f + 98);
    EXPECT_EQ(bytes[6 + 8], 5);
    EXPECT_EQ(bytes[32 + 8], 4);
    EXPECT_EQ(bytes[6 + 9], 0);
    EXPECT_EQ(bytes[6 + 10], 25);
    EXPECT_EQ(bytes[32 + 10], 0);
    EXPECT_EQ(static_cast<int16_t>(u16(6 + 12)),
              static_cast<int16_t>(std::trunc((23.0 - 2.4304) * 256)));
    EXPECT_EQ(static_cast<int16_t>(u16(32 + 12)),
              static_cast<int16_t>(std::trunc((23.0 - 3.6798) * 256)));
    EXPECT_EQ(u16(32 + 6), 1);  // carrier index
    EXPECT_EQ(u16(6 + 18), kLteRoute);
    // The right half of the same case: the primary gets none, the secondary 25 RBs at 50.
    item_->SetupLTEPuschTxCmd(&pusch, kLteBand, kLteRoute, false, 29, f, 0, 0);
    EXPECT_EQ(pusch.carriers[0].rbLength, 0);
    EXPECT_EQ(pusch.carriers[1].rbLength, 25);
    EXPECT_EQ(pusch.carriers[1].rbStart, 50);

    // Band 41 runs TDD: 0, 3 and 7 in the request, the downlink on the uplink.
    item_->SetupLTEPuschTxCmd(&pusch, 41, kLteRoute, true, 3, 25930, 0, 0);
    EXPECT_EQ(pusch.carriers[0].fdd, 0);
    EXPECT_EQ(pusch.carriers[0].tddConfig, 3);
    EXPECT_EQ(pusch.carriers[0].tddSpecialSubframe, 7);
    S_LTE_ET_TUNING_SETUP setup;
    item_->LTESetupInsCmd(41, true, 3, 25930, 20.0, 0, &setup);
    EXPECT_EQ(setup.fdd, 0);
    EXPECT_EQ(setup.dlFrequency100Khz, 25930);
    EXPECT_EQ(setup.tddConfig, 3);
    EXPECT_EQ(setup.tddSpecialSubframe, 7);
    EXPECT_EQ(setup.measurementFlags, 256);
    // Band 29 has no downlink offset: an FDD step on it is refused as a setting.
    EXPECT_THROW(item_->LTESetupInsCmd(29, true, 3, 7200, 20.0, 0, &setup), CQuorErrorStatus);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 1002);

    // A negative power is a negative word in both PUSCH forms.
    item_->SetupLTEPuschTxCmd(&pusch, kLteBand, kLteRoute, true, 3, f, et_lab::PowerX256(-10.7), 0);
    std::memcpy(bytes, &pusch, sizeof bytes);
    EXPECT_EQ(static_cast<int16_t>(u16(6 + 12)), -2739);
    EtLabNrPuschReq nr;
    item_->SetupNRPuschTxCmd(78, 60, kNrRoute, 0, 11, -10.7, 3450000, 12, 0, &nr);
    int16_t word = 0;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&nr) + 32, 2);
    EXPECT_EQ(word, -2739);
    EXPECT_EQ(nr.scs, 1u);  // 60 MHz runs 30 kHz
    EXPECT_EQ(nr.bandwidthKhz, 60000u);
}

// Case 17 is the first aggregated one (25 MHz = 20 + 5 MHz), case 16 the last single 20 MHz
// carrier: the request, the instrument step and the presetting change form between them.
TEST_F(EtLabDelayTest, TheFirstAggregatedCaseSendsTwoCarriers) {
    UseLteCfg(Range(-1, -1));
    item_ = std::make_unique<CMmrfEtLabTuningDelayV7>(Handle(), id_, CMmrfEtCalibrationV7::kRatLte);
    item_->ParseCalibrationConfig();
    const uint32_t f = 19000;
    EtLabLtePuschReq pusch;
    item_->SetupLTEPuschTxCmd(&pusch, kLteBand, kLteRoute, true, 16, f, 0, 0);
    EXPECT_EQ(pusch.carrierCount, 1);
    EXPECT_EQ(pusch.carriers[0].ulFrequency100Khz, f);
    EXPECT_EQ(pusch.carriers[0].bandwidthIndex, 5);
    EXPECT_EQ(pusch.carriers[0].rbLength, 100);
    item_->SetupLTEPuschTxCmd(&pusch, kLteBand, kLteRoute, true, 17, f, 0, 0);
    EXPECT_EQ(pusch.carrierCount, 2);
    // s = 50, h = (50 - 8 + 200) / 2 = 121: the primary at f - 21, the secondary at f + 96.
    EXPECT_EQ(pusch.carriers[0].ulFrequency100Khz, f - 21);
    EXPECT_EQ(pusch.carriers[1].ulFrequency100Khz, f + 96);
    EXPECT_EQ(pusch.carriers[0].bandwidthIndex, 5);
    EXPECT_EQ(pusch.carriers[1].bandwidthIndex, 2);
    EXPECT_EQ(pusch.carriers[0].rbLength, 12);
    EXPECT_EQ(pusch.carriers[1].rbLength, 0);
    S_LTE_ET_TUNING_SETUP setup;
    item_->LTESetupInsCmd(kLteBand, true, 16, f, 20.0, 0, &setup);
    EXPECT_EQ(setup.carriers, 1);
    item_->LTESetupInsCmd(kLteBand, true, 17, f, 20.0, 0, &setup);
    EXPECT_EQ(setup.carriers, 2);
}

TEST_F(EtLabDelayTest, ANoisyBenchStillFindsTheOptimumWithinAStep) {
    UseLteCfg(Range(-20, 20), "", "Instrument_average = 16\n");
    SetKnobs([](etdpd::Knobs& k) { k.aclrNoiseDb = 0.05; });
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const EtLabDelayResult& result = item_->DelayResult(0, 1, 3);
    // Averaged over 16 the noise is 0.0125 dB; a step off the optimum costs 0.02 dB, two 0.08.
    for (int lut = 0; lut < 2; ++lut) {
        EXPECT_LE(std::abs(result.optimalDelay[lut] - TrueDelay(lut, 3)), 1) << lut;
    }
}

TEST_F(EtLabDelayTest, ALossyCompensatedCableMovesNoDelayAndThePowerReadsTrue) {
    UseLteCfg(Range(-10, -4));
    // 12 dB between the phone and Tx port 3, which the band's loss table compensates.
    const std::vector<quorsim::LossPoint> loss{{18000, 12.0}, {21000, 12.0}};
    quorsim::ports::SetPort(quorsim::SimRat::kLte, kLteBand, 0, RF_PORT_TYPE_TX, 3);
    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kLteBand, 0, quorsim::ports::kEveryCarkit,
                                loss);
    quorsim::rf::SetTrueLoss(Id(), 3, 0, loss);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const EtLabDelayResult& result = item_->DelayResult(0, 1, 3);
    EXPECT_EQ(result.optimalDelay[0], TrueDelay(0, 3));
    EXPECT_EQ(result.optimalDelay[1], TrueDelay(1, 3));
    // The PUSCH power of the CFG, read through the compensated loss.
    EXPECT_NEAR(result.optimalTxPower[0], 23.0, 0.05);
    EXPECT_NEAR(result.optimalTxPower[1], 15.0, 0.05);
    // The same cable left uncompensated: the power reads the loss short, the delays stay.
    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kLteBand, 0, quorsim::ports::kEveryCarkit,
                                {{18000, 0.0}, {21000, 0.0}});
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const EtLabDelayResult& lossy = item_->DelayResult(0, 1, 3);
    EXPECT_EQ(lossy.optimalDelay[0], TrueDelay(0, 3));
    EXPECT_NEAR(lossy.optimalTxPower[0], 23.0 - 12.0, 0.05);
}

TEST_F(EtLabDelayTest, AFailedFetchStopsTheTransmissionAndEndsWith5002) {
    UseLteCfg(Range(-2, 2));
    SetKnobs([](etdpd::Knobs& k) { k.fetchFails = true; });
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 5002);
    const std::vector<std::string> calls = Calls();
    const auto fetch =
        std::find(calls.begin(), calls.end(), "VANTIX_LTE_ET_TUNING_V7_FetchResult_r");
    ASSERT_NE(fetch, calls.end());
    ASSERT_NE(fetch + 1, calls.end());
    EXPECT_EQ(*(fetch + 1), "QUOR_ERf_StopTestMode_r");
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetToolUsage_r", Id()), 0u);
}

TEST_F(EtLabDelayTest, ADelayThePhoneDoesNotTakeEndsWith4001) {
    UseLteCfg(Range(-2, 2));
    SetKnobs([](etdpd::Knobs& k) { k.delayPassByte = 0; });
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_NE(detail_.find("cnf.is_start_et_path_delay_search_pass != 1"), std::string::npos)
        << detail_;
    const std::vector<std::string> lines = log.TextsOf(Id());
    for (const char* text : {"cnf.is_start_et_path_delay_search_pass 0",
                             "cnf.is_start_et_path_delay_search_pass != 1"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), text), lines.end()) << text;
    }
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
}

TEST_F(EtLabDelayTest, APreSearchOfOneDelayAndAnInvertedRangeAreRefusedWith1002) {
    UseLteCfg(Range(-1, -1), "LTE_ET_Fast_Search_Flag = 1\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    // Without fast search one delay is a whole search: it is the optimum and the sub-optimum.
    UseLteCfg(Range(-1, -1));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(item_->DelayResult(0, 1, 3).optimalDelay[0], -1);
    EXPECT_EQ(item_->DelayResult(0, 1, 3).subOptimalDelay[0], -1);
    // Start above end: nothing could be measured, so nothing is stored as a result.
    UseLteCfg(Range(3, -3));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetEtDelayOffset_V7_r", Id()), 0u);
}

TEST_F(EtLabDelayTest, AStopBeforeTheSecondCaseEndsWith6002) {
    UseLteCfg(Range(-8, -6), "", "", "3,5");
    int32_t stop = 0;
    g_stopFlag = &stop;
    g_stopAfterSummaries = 2;  // both LUTs of the first case
    handle_->SetStopFlag(&stop);
    handle_->RegisterLogCallback(&StopAfterFirstCase);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    g_stopFlag = nullptr;
    EXPECT_EQ(code_, 6002);
    // Case 3 was measured (three delays, two LUTs); case 5 never.
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetEtDelayOffset_V7_r", Id()), 6u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_ET_TUNING_V7_PreSetting_r", Id()), 1u);
}

TEST_F(EtLabDelayTest, ASuccessfulRunEndsWithTheLabToolUsage) {
    UseLteCfg(Range(-1, -1));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto usage = JournalledFields("QUOR_MMRf_SetToolUsage_r");
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_NE(usage[0].find("rat=0x10 mode=9"), std::string::npos) << usage[0];
    // After the last transmission of the run.
    const std::vector<std::string> calls = Calls();
    const auto usageAt = std::find(calls.begin(), calls.end(), "QUOR_MMRf_SetToolUsage_r");
    const auto lastStop = std::find(calls.rbegin(), calls.rend(), "QUOR_ERf_StopTestMode_r");
    ASSERT_NE(lastStop, calls.rend());
    EXPECT_GT(usageAt - calls.begin(), calls.rend() - lastStop - 1);
}

TEST_F(EtLabDelayTest, ARouteThePhoneLacksAndASubBandWithoutFrequencyAreSkipped) {
    // Route 5 has no record of the phone (band 0); sub-band 7 has no frequency (0).
    UseLteCfg(Range(-1, 0), "",
              "LTE_ET_Manual_Comp_Route = 1,5\nLTE_ET_Manual_Subband_Index = 1,7\n");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // Two delays of two LUTs on route 1, sub-band 1 only.
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_SetEtDelayOffset_V7_r", Id()), 4u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_ET_TUNING_V7_PreSetting_r", Id()), 1u);
    EXPECT_EQ(item_->RouteInUse(1, 0).band, 0);
    EXPECT_FALSE(item_->DelayResult(0, 7, 3).isValid[0]);
}

// A phone with more routes than two confirms hold (75 each): the item asks twice and no more,
// even though the second part says more follow, and keeps the 150 records it got.
TEST_F(EtLabDelayTest, TheRouteReadStopsAfterTheSecondPart) {
    for (uint16_t r = 0; r < 160; ++r) {
        pa_.routes.push_back(RouteOf(etdpd::EtRat::kLte, kLteBand, static_cast<uint16_t>(200 + r),
                                     kLteSubBands, 20000, {0, 1, 3}));
    }
    etdpd::SetTruth(Id(), pa_);
    UseLteCfg(Range(-1, 0));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_GetEtLabTuningParameter_V7_r", Id()), 2u);
    ASSERT_EQ(item_->RoutesOffered().size(), 150u);
    EXPECT_EQ(item_->RoutesOffered()[0].compRoute, kLteRoute);
    EXPECT_EQ(item_->RoutesOffered()[149].compRoute, 200 + 148);
}

TEST_F(EtLabDelayTest, ARatFieldThatIsNeitherIsRefused) {
    try {
        CMmrfEtLabTuningDelayV7 item(Handle(), id_, 48);
        FAIL() << "constructed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
}

// The driver's own sync-phase mark and its unlock after the item are not the item's calls: a
// refused mark is only logged, and the unlock comes after the result is in.
TEST_F(EtLabDelayTest, EveryFailedCallFailsTheRun) {
    ExpectEveryFailedCallFailsTheRun([&] { UseLteCfg(Range(-1, 0)); }, [&] { return Run(); },
                                     code_);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
