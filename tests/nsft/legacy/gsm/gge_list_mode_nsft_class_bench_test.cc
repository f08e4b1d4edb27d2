// The GSM/GPRS/EDGE list-mode test on the bench: port groups turned into plans that the phone
// and the instrument run on their own, the phone's Rx levels and bit errors per case, the
// instrument's step records per case and PCL, judged with the step tests' limits. Expected
// figures come from the CFG text, the truth of gsm_nsft_bench_fixture.h and the Rx formulas of
// quorsim/gsm_nsft.h; the step test on the same bench gives the rows the list rows must equal.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "nsft/legacy/gsm/edge_nsft_class.h"
#include "nsft/legacy/gsm/gge_list_mode_nsft_class.h"
#include "nsft/legacy/gsm/gsm_nsft_bench_fixture.h"
#include "quorsim/gsm_list.h"
#include "quorsim/gsm_nsft.h"

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

constexpr double kNoOffset[5] = {0, 0, 0, 0, 0};
constexpr double kCodeDb = 0.021;  // the ramp's quantisation: codes 0.04 dB apart
constexpr int kHighBandTxPort = 7;
constexpr int kRxLevelDbm = -85;
constexpr int kCaseDownlinkDbm = -100;
// A report value keeps three decimals.
constexpr double kReportedDigits = 0.0005;

struct ListCase {
    const char* band;
    int arfcn;
    std::string pcls;
    std::string more;  // further keys of the section, each with its newline
};

std::string ListCfg(const std::vector<ListCase>& cases, const std::string& common) {
    std::string text = NsftCfg() + "[NSFT List Mode Common Settings]\n" + common;
    for (size_t i = 0; i < cases.size(); ++i) {
        text += "[NSFT List Mode Test Case " + std::to_string(i + 1) + "]\n";
        text += std::string("RTX BAND=") + cases[i].band + "\n";
        text += "RTX ARFCN=" + std::to_string(cases[i].arfcn) + "\n";
        text += "TX PCL=" + cases[i].pcls + "\n";
        text += "RX Power (dBm)=" + std::to_string(kCaseDownlinkDbm) + "\n" + cases[i].more;
    }
    return text;
}

// Two GSM900 and two DCS1800 cases; the DCS band's Tx port differs, so two port groups.
std::vector<ListCase> FourCases() {
    return {{"GSM", kTch[2], "19,12,5", ""},
            {"GSM", 1, "12", ""},
            {"DCS", kTch[3], "15,8,0", ""},
            {"DCS", 512, "8", ""}};
}

// The bench's BER of a case: the margin m of its downlink at the antenna over the
// sensitivity, 100 min(0.5, 0.024 10^(-m/2)) %.
double BenchBerPct(double downlinkDbm) {
    const double margin = downlinkDbm - kSensitivityDbm;
    return 100.0 * std::min(0.5, 0.024 * std::pow(10.0, -margin / 2.0));
}

class GgeListModeTest : public GsmNsftItemTest {
  protected:
    void SetUp() override {
        GsmNsftItemTest::SetUp();
        WithDiversityBands();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_TWO_PORT_CAL, 1);
        SplitTxPorts(0.0);
    }
    // DCS1800 and PCS1900 transmit through an instrument port of their own.
    void SplitTxPorts(double trueDb) {
        for (int index : {2, 3}) {
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, index, kTxCarkit, 0, kHighBandTxPort);
        }
        quorsim::rf::SetTrueLoss(Id(), kHighBandTxPort, 0, {{8000, trueDb}, {19000, trueDb}});
    }
    std::unique_ptr<CGgeListModeNsftClass> MakeList() {
        return std::make_unique<CGgeListModeNsftClass>(handle_, id_, true);
    }
    // The rows of one test case (numbered from 1) named `item`, in report order.
    static std::vector<S_REPORT_ITEM_T> CaseRows(uint32_t testCase, const std::string& item) {
        std::vector<S_REPORT_ITEM_T> rows;
        for (const S_REPORT_ITEM_T& row : g_rows) {
            if (row.testCase == testCase && item == row.item) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    static void ExpectSameRow(const S_REPORT_ITEM_T& list, const S_REPORT_ITEM_T& step) {
        EXPECT_NEAR(list.value, step.value, 1e-9) << list.item << " / " << step.item;
        EXPECT_EQ(list.lowerLimit, step.lowerLimit) << list.item;
        EXPECT_EQ(list.upperLimit, step.upperLimit) << list.item;
        EXPECT_EQ(list.result, step.result) << list.item;
    }
    // A list row against the step test's row as the report file shows it (three decimals; a
    // limit the row has none of reads "NAN").
    static void ExpectSameReportedRow(const S_REPORT_ITEM_T& list, const S_REPORT_ITEM_T& step) {
        const auto shown = [](double v) {
            char text[64];
            std::snprintf(text, sizeof text, "%.3f", v);
            return std::string(text);
        };
        EXPECT_EQ(shown(list.value), shown(step.value)) << list.item << " / " << step.item;
        if (!std::isnan(step.lowerLimit)) {
            EXPECT_EQ(shown(list.lowerLimit), shown(step.lowerLimit)) << list.item;
        }
        EXPECT_EQ(shown(list.upperLimit), shown(step.upperLimit)) << list.item;
        EXPECT_EQ(list.result, step.result) << list.item;
    }
    // Every row of the step test for one band and PCL, by its name without "PCL<n>-".
    static std::map<std::string, S_REPORT_ITEM_T> StepRows(int band, int pcl) {
        std::map<std::string, S_REPORT_ITEM_T> rows;
        const std::string prefix = "PCL" + std::to_string(pcl) + "-";
        for (const S_REPORT_ITEM_T& row : BandRows(band, prefix)) {
            rows[std::string(row.item).substr(prefix.size())] = row;
        }
        return rows;
    }
    // The list case's figures against the truth: each PCL's power the wanted one, the Rx levels
    // at "RX Level (dBm)" through each path's loss, the BER at the case's own downlink.
    void ExpectCaseFigures(uint32_t testCase, int band, const std::vector<int>& pcls,
                           double powerToleranceDb = kCodeDb) {
        SCOPED_TRACE(::testing::Message() << "test case " << testCase);
        const std::vector<S_REPORT_ITEM_T> power = CaseRows(testCase, "TxPower");
        ASSERT_EQ(power.size(), pcls.size());
        for (size_t k = 0; k < pcls.size(); ++k) {
            EXPECT_NEAR(power[k].value, kWanted[band][PclIndex(band, pcls[k])], powerToleranceDb);
            EXPECT_EQ(power[k].band, static_cast<uint32_t>(kReportNumbers[band]));
        }
        const std::vector<S_REPORT_ITEM_T> main = CaseRows(testCase, "PRxLevel");
        ASSERT_EQ(main.size(), 1u);
        EXPECT_EQ(main[0].value, std::lround(kRxLevelDbm - kMainRxLossDb + 110));
        EXPECT_EQ(main[0].lowerLimit, kRxLevelDbm + 110 - 4);
        EXPECT_EQ(main[0].upperLimit, kRxLevelDbm + 110 + 4);
        const std::vector<S_REPORT_ITEM_T> diversity = CaseRows(testCase, "DRxLevel");
        ASSERT_EQ(diversity.size(), 1u);
        EXPECT_EQ(diversity[0].value, std::lround(kRxLevelDbm - kDiversityRxLossDb + 110));
        const std::vector<S_REPORT_ITEM_T> ber = CaseRows(testCase, "BER");
        ASSERT_EQ(ber.size(), 1u);
        // The phone counts whole errors over the case's 22 bursts.
        EXPECT_NEAR(ber[0].value, BenchBerPct(kCaseDownlinkDbm),
                    0.5 / 22.0 / 1000.0 + kReportedDigits);
        EXPECT_EQ(ber[0].upperLimit, 2.0);
    }
};

// Two port groups, BER on without repeat counts and "USE RX LEVEL" on: the main plans of both
// groups, then their diversity plans; every case's figures are the bench's, the last case of
// each plan included, and the rows equal the step test's.
TEST_F(GgeListModeTest, TwoPortGroupsWithRxLevelEntriesGiveTheStepTestsRows) {
    Calibrate(kNoOffset);
    UseCfg(NsftCfg());
    ASSERT_EQ(MakeTest()->Run(), 0u);
    const std::vector<S_REPORT_ITEM_T> stepRows = g_rows;

    g_rows.clear();
    UseCfg(ListCfg(FourCases(), "USE RX LEVEL=1\n"));
    auto list = MakeList();
    ASSERT_EQ(list->Run(), 0u) << ::testing::PrintToString(FailedRowNames());

    ASSERT_EQ(list->GetNumberOfTestPlans(), 4u);
    ASSERT_EQ(list->MainPlanCount(), 2u);
    const std::vector<uint32_t> expectedCases[] = {{0, 1}, {2, 3}, {0, 1}, {2, 3}};
    for (uint32_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(list->PlanShape(p).cases, expectedCases[p]);
        const GsmListDutPlan& dut = list->DutPlan(p);
        ASSERT_EQ(dut.entryCount, 6);  // sync, trigger, two cases and their Rx-level entries
        EXPECT_EQ(dut.entry[4].downlinkDbm, kRxLevelDbm);
        EXPECT_EQ(dut.entry[2].downlinkDbm, kCaseDownlinkDbm);
    }
    // 22 BER bursts shared: 7/7/8 over three PCLs, 22 on one.
    const GsmListEntry& first = list->DutPlan(0).entry[2];
    EXPECT_EQ(std::vector<int>(first.repeatCount, first.repeatCount + 3),
              (std::vector<int>{7, 7, 8}));
    EXPECT_EQ(list->DutPlan(0).entry[3].repeatCount[0], 22);

    EXPECT_TRUE(FailedRowNames().empty());
    ExpectCaseFigures(1, 2, {19, 12, 5});
    ExpectCaseFigures(2, 2, {12});
    ExpectCaseFigures(3, 3, {15, 8, 0});
    ExpectCaseFigures(4, 3, {8});

    // The step test measured the same channels at the same PCLs.
    const std::vector<S_REPORT_ITEM_T> listRows = g_rows;
    g_rows = stepRows;
    for (const auto& [testCase, band] : {std::pair<uint32_t, int>{1, 2}, {3, 3}}) {
        g_rows = listRows;
        const std::vector<S_REPORT_ITEM_T> power = CaseRows(testCase, "TxPower");
        const std::vector<S_REPORT_ITEM_T> freq = CaseRows(testCase, "AvgFreqErr");
        const std::vector<S_REPORT_ITEM_T> rms = CaseRows(testCase, "AvgPhaseErr");
        const std::vector<S_REPORT_ITEM_T> level = CaseRows(testCase, "PRxLevel");
        g_rows = stepRows;
        ASSERT_EQ(power.size(), 3u);
        ASSERT_EQ(freq.size(), 3u);
        ASSERT_EQ(rms.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(::testing::Message() << "band " << band << " PCL " << kPcls[band][k]);
            std::map<std::string, S_REPORT_ITEM_T> step = StepRows(band, kPcls[band][k]);
            ExpectSameRow(power[k], step["MaxPower"]);
            ExpectSameRow(freq[k], step["FreqErr"]);
            ExpectSameRow(rms[k], step["AvgPeakPhaseErr"]);
        }
        ExpectSameRow(level[0], BandRows(band, "RxLevel").at(0));
    }
}

// The rows of one test case named `item` whose modulation is `modulation`.
std::vector<S_REPORT_ITEM_T> ModulationRows(const std::vector<S_REPORT_ITEM_T>& rows,
                                            uint32_t testCase, const std::string& item,
                                            const std::string& modulation) {
    std::vector<S_REPORT_ITEM_T> found;
    for (const S_REPORT_ITEM_T& row : rows) {
        if (row.testCase == testCase && item == row.item && modulation == row.modulation) {
            found.push_back(row);
        }
    }
    return found;
}

// GMSK and EPSK both on: each group gives a GMSK plan, then an EPSK one, and the Rx-level
// entries are left out (each case's level is judged at its own downlink). The EPSK rows equal
// the EDGE step test's.
TEST_F(GgeListModeTest, GmskAndEpskGiveTwoPlansPerGroupWithoutRxLevelEntries) {
    Calibrate(kNoOffset);
    CalibrateEpsk(kNoOffset);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_EPSK, 1);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_GMSK, 0);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_BER, 0);
    UseCfg(EdgeCfg());
    ASSERT_EQ(std::make_unique<CEdgeNsftClass>(handle_, id_, true)->Run(), 0u);
    // The EDGE step test reports into the report file only.
    handle_->FlushReports(false);
    const std::vector<S_REPORT_ITEM_T> stepRows = ReportFileRows("[EDGE NSFT");

    g_rows.clear();
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_GMSK, 1);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_BER, 1);
    UseCfg(ListCfg(FourCases(), "USE RX LEVEL=1\n"));
    auto list = MakeList();
    ASSERT_EQ(list->Run(), 0u) << ::testing::PrintToString(FailedRowNames());
    ASSERT_EQ(list->GetNumberOfTestPlans(), 6u);
    ASSERT_EQ(list->MainPlanCount(), 4u);
    const uint8_t modulations[] = {0, 0, 1, 1, 0, 0};
    for (uint32_t p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(list->PlanShape(p).modulation, modulations[p]);
        EXPECT_EQ(list->DutPlan(p).entryCount, 4);
        EXPECT_EQ(list->DutPlan(p).entry[3].modulation, modulations[p]);
    }
    const std::vector<S_REPORT_ITEM_T> level = CaseRows(1, "PRxLevel");
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0].value, std::lround(kCaseDownlinkDbm - kMainRxLossDb + 110));
    EXPECT_EQ(level[0].lowerLimit, kCaseDownlinkDbm + 110 - 4);

    const std::vector<S_REPORT_ITEM_T> listRows = g_rows;
    for (const auto& [testCase, band] : {std::pair<uint32_t, int>{1, 2}, {3, 3}}) {
        const auto power = ModulationRows(listRows, testCase, "TxPower", "EPSK");
        const auto evm = ModulationRows(listRows, testCase, "EVM-RMS", "EPSK");
        const auto origin = ModulationRows(listRows, testCase, "OrigOffset", "EPSK");
        EXPECT_EQ(ModulationRows(listRows, testCase, "TxPower", "GMSK").size(), 3u);
        ASSERT_EQ(power.size(), 3u);
        ASSERT_EQ(evm.size(), 3u);
        ASSERT_EQ(origin.size(), 3u);
        g_rows = stepRows;
        for (size_t k = 0; k < 3; ++k) {
            const int pcl = kPcls[band][k];
            SCOPED_TRACE(::testing::Message() << "band " << band << " PCL " << pcl);
            EXPECT_NEAR(power[k].value, kEpskWanted[band][PclIndex(band, pcl)], kCodeDb);
            std::map<std::string, S_REPORT_ITEM_T> step = StepRows(band, pcl);
            ExpectSameReportedRow(power[k], step["MaxPower"]);
            ExpectSameReportedRow(evm[k], step["EVM-RMS"]);
            ExpectSameReportedRow(origin[k], step["OrigOffset"]);
            EXPECT_NEAR(origin[k].value, kOriginOffsetDb, 1e-6);
        }
    }
}

// A phone without the V5 commands runs the plain list command, waits for every entry of the
// plan (each case twice with its Rx-level entry: 2 x (10 s + 22 bursts of 20 ms) per case)
// and reports no diversity level to judge.
TEST_F(GgeListModeTest, APhoneWithoutTheV5CommandsRunsThePlainFormWithoutDiversityRows) {
    g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = 0;
    handle_->ResetTargetInfo();
    handle_->StartConfig().SetFlag(START_FLAG_GGE_TWO_PORT_CAL, 0);
    Calibrate(kNoOffset);
    UseCfg(ListCfg({{"GSM", kTch[2], "19,12,5", ""}, {"GSM", 1, "12", ""}}, "USE RX LEVEL=1\n"));
    EXPECT_EQ(MakeList()->Run(), 0u) << ::testing::PrintToString(FailedRowNames());
    EXPECT_EQ(Fields("QUOR_Rf_List_Mode_NSFT_Start_r"),
              std::vector<std::string>{"timeout=41760 entries=6"});
    EXPECT_TRUE(Fields("QUOR_Rf_List_Mode_NSFT_Start_V5_r").empty());
    EXPECT_TRUE(Fields("VANTIX_GGE_LIST_MODE_NSFT_RxD_Setting_r").empty());
    for (uint32_t testCase : {1u, 2u}) {
        SCOPED_TRACE(testCase);
        ASSERT_EQ(CaseRows(testCase, "PRxLevel").size(), 1u);
        EXPECT_EQ(CaseRows(testCase, "PRxLevel")[0].value,
                  std::lround(kRxLevelDbm - kMainRxLossDb + 110));
        EXPECT_TRUE(CaseRows(testCase, "DRxLevel").empty());
    }
    // Each checked step logs its band, channel and level.
    EXPECT_EQ(driver_testing::LinesWith(", Arfcn : 62, PCL : 19").size(), 1u);
    for (const std::string& line : driver_testing::LinesWith(", Arfcn : 62, PCL : ")) {
        EXPECT_NE(line.find("GMSK Check Band : "), std::string::npos) << line;
    }

    // A refused plain start names its command and its result.
    quorsim::FailureSpec spec;
    spec.function = "QUOR_Rf_List_Mode_NSFT_Start_r";
    spec.handle = Id();
    spec.result = 7;
    quorsim::failures::Inject(spec);
    UseCfg(ListCfg({{"GSM", kTch[2], "19,12,5", ""}, {"GSM", 1, "12", ""}}, "USE RX LEVEL=1\n"));
    EXPECT_NE(MakeList()->Run(), 0u);
    quorsim::failures::Clear();
    EXPECT_EQ(
        driver_testing::LinesWith("QUOR_Rf_List_Mode_NSFT_Start_r fail quorResult = 7").size(), 1u);
}

// Only GSM900 declares its diversity receiver: one diversity plan, for the GSM900 group; the
// DCS cases have no diversity row, the GSM900 ones theirs from the diversity pass.
TEST_F(GgeListModeTest, ABandWithoutADiversityReceiverHasNoDiversityPlan) {
    g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = 0x01 | 1 << (2 + 1);
    handle_->ResetTargetInfo();
    Calibrate(kNoOffset);
    UseCfg(ListCfg(FourCases(), "USE RX LEVEL=1\n"));
    auto list = MakeList();
    EXPECT_EQ(list->Run(), 0u) << ::testing::PrintToString(FailedRowNames());
    ASSERT_EQ(list->GetNumberOfTestPlans(), 3u);
    EXPECT_EQ(list->PlanShape(2).cases, (std::vector<uint32_t>{0, 1}));
    for (uint32_t testCase : {1u, 2u}) {
        ASSERT_EQ(CaseRows(testCase, "DRxLevel").size(), 1u);
        EXPECT_EQ(CaseRows(testCase, "DRxLevel")[0].value,
                  std::lround(kRxLevelDbm - kDiversityRxLossDb + 110));
    }
    for (uint32_t testCase : {3u, 4u}) {
        EXPECT_TRUE(CaseRows(testCase, "DRxLevel").empty());
        EXPECT_EQ(CaseRows(testCase, "PRxLevel").size(), 1u);
    }
}

// One port pair for all cases (no two-port calibration), but the cable loses 3 dB more at
// DCS1800 than at GSM900 and the instrument knows it per band: the DCS case gets a plan of its
// own, whose ports and loss are DCS1800's, so its power and level are the truth's.
TEST_F(GgeListModeTest, ACaseOfAnotherBandIsMeasuredThroughItsOwnBandsLoss) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_TWO_PORT_CAL, 0);
    g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = 0;
    handle_->ResetTargetInfo();
    const std::vector<quorsim::LossPoint> lossByBand = {{9200, 0.0}, {17000, 3.0}};
    const int carkits[] = {kTxCarkit, kMainCarkit};
    const int ports[] = {kTxPort, kMainPort};
    for (int type = 0; type < 2; ++type) {
        for (int index = 0; index < 4; ++index) {
            const double known = index >= 2 ? 3.0 : 0.0;
            quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, index, type, carkits[type],
                                        {{8000, known}, {19000, known}});
        }
        quorsim::rf::SetTrueLoss(Id(), ports[type], type, lossByBand);
    }
    quorsim::rf::SetTrueLoss(Id(), kHighBandTxPort, 0, lossByBand);
    Calibrate(kNoOffset);
    UseCfg(ListCfg({{"GSM", kTch[2], "12", ""}, {"DCS", kTch[3], "8", ""}}, "USE RX LEVEL=1\n"));
    auto list = MakeList();
    EXPECT_EQ(list->Run(), 0u) << ::testing::PrintToString(FailedRowNames());
    ASSERT_EQ(list->GetNumberOfTestPlans(), 2u);
    EXPECT_EQ(list->PlanShape(1).cases, std::vector<uint32_t>{1});
    ASSERT_EQ(CaseRows(2, "TxPower").size(), 1u);
    EXPECT_NEAR(CaseRows(2, "TxPower")[0].value, kWanted[3][PclIndex(3, 8)], kCodeDb);
    EXPECT_EQ(CaseRows(2, "PRxLevel").at(0).value, std::lround(kRxLevelDbm - kMainRxLossDb + 110));
    EXPECT_NEAR(CaseRows(1, "TxPower").at(0).value, kWanted[2][PclIndex(2, 12)], kCodeDb);
}

// The same run with the instrument's power noise, and over cables losing 3 dB that the
// instrument compensates: the figures stay the truth's.
TEST_F(GgeListModeTest, NoiseAndALossyCompensatedCableLeaveTheTruthsFigures) {
    const struct {
        const char* name;
        double trueDb;
        double knownDb;
        double powerSigmaDb;
        double toleranceDb;
    } cases[] = {{"noise", 0.0, 0.0, 0.1, kCodeDb + 0.4}, {"lossy cable", 3.0, 3.0, 0.0, kCodeDb}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WireCables(c.trueDb, c.knownDb);
        SplitTxPorts(c.trueDb);
        quorsim::rf::SetNoise({c.powerSigmaDb, 0.0, 0.0, 0.0});
        Calibrate(kNoOffset);
        g_rows.clear();
        UseCfg(ListCfg(FourCases(), "USE RX LEVEL=1\n"));
        EXPECT_EQ(MakeList()->Run(), 0u) << ::testing::PrintToString(FailedRowNames());
        ExpectCaseFigures(1, 2, {19, 12, 5}, c.toleranceDb);
        ExpectCaseFigures(4, 3, {8}, c.toleranceDb);
    }
}

// DCS1800 sends 3 dB too much: exactly the DCS cases' power rows fail, and the run with 4000.
TEST_F(GgeListModeTest, ABandThreeDecibelsHighFailsExactlyItsPowerRows) {
    const double offsets[5] = {0, 0, 0, 3.0, 0};
    Calibrate(offsets);
    UseCfg(ListCfg(FourCases(), "USE RX LEVEL=1\n"));
    EXPECT_EQ(MakeList()->Run(), 1u);
    EXPECT_EQ(LastStatusCode(), 4000);
    EXPECT_EQ(FailedRowNames(), (std::vector<std::string>{"1800:TxPower", "1800:TxPower",
                                                          "1800:TxPower", "1800:TxPower"}));
    for (const S_REPORT_ITEM_T& row : CaseRows(4, "TxPower")) {
        EXPECT_NEAR(row.value, kWanted[3][PclIndex(3, 8)] + 3.0, kCodeDb);
    }
}

// 30 cases of one port group with their Rx-level entries need 62 entries: two plans of 29 and
// 1 case, and the 30th case is measured and judged like the first. One port pair serves
// every case: no two-port calibration, no diversity receiver.
TEST_F(GgeListModeTest, ThirtyCasesWithRxLevelEntriesRunAsTwoPlans) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_TWO_PORT_CAL, 0);
    g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = 0;
    handle_->ResetTargetInfo();
    Calibrate(kNoOffset);
    std::vector<ListCase> cases(30, ListCase{"GSM", kTch[2], "12", ""});
    UseCfg(ListCfg(cases, "USE RX LEVEL=1\n"));
    auto list = MakeList();
    EXPECT_EQ(list->Run(), 0u) << ::testing::PrintToString(FailedRowNames());
    ASSERT_EQ(list->GetNumberOfTestPlans(), 2u);
    EXPECT_EQ(list->PlanShape(0).cases.size(), 29u);
    EXPECT_EQ(list->PlanShape(1).cases, std::vector<uint32_t>{29});
    EXPECT_EQ(list->DutPlan(0).entryCount, 60);
    for (uint32_t testCase : {1u, 29u, 30u}) {
        SCOPED_TRACE(testCase);
        const std::vector<S_REPORT_ITEM_T> level = CaseRows(testCase, "PRxLevel");
        ASSERT_EQ(level.size(), 1u);
        EXPECT_EQ(level[0].value, std::lround(kRxLevelDbm - kMainRxLossDb + 110));
        EXPECT_NEAR(CaseRows(testCase, "TxPower").at(0).value, kWanted[2][PclIndex(2, 12)],
                    kCodeDb);
    }
}

// A confirm naming fewer entries than the plan ran would shift every case's figures (4006);
// an instrument that measured nothing in a plan's last entry fails its fetch (5004).
TEST_F(GgeListModeTest, APlanRunShortOnEitherSideFailsTheRun) {
    const struct {
        const char* name;
        unsigned int confirmShort;
        unsigned int unmeasured;
        int32_t code;
    } cases[] = {{"short confirm", 1, 0, 4006}, {"last entry unmeasured", 0, 1, 5004}};
    Calibrate(kNoOffset);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::GsmNsftFaults faults;
        faults.listEntriesShort = c.confirmShort;
        quorsim::gsm_nsft::SetFaults(Id(), faults);
        quorsim::gsm_list::SetInstrumentFaults(Id(), {c.unmeasured});
        UseCfg(ListCfg(FourCases(), "USE RX LEVEL=1\n"));
        EXPECT_EQ(MakeList()->Run(), 1u);
        EXPECT_EQ(LastStatusCode(), c.code);
    }
}

// Settings the plans cannot carry are refused with the key and the value.
TEST_F(GgeListModeTest, CaseSettingsThePlansCannotCarryAreRefused) {
    const struct {
        const char* name;
        ListCase c;
        const char* detail;
    } cases[] = {
        {"band spelt as elsewhere",
         {"GSM900", kTch[2], "12", ""},
         "Section:[NSFT List Mode Test Case 1], Keyword:RTX BAND, value:GSM900"},
        {"repeat counts not one per PCL",
         {"GSM", kTch[2], "19,12", "TX TestRepeat Count=5\n"},
         "Section:[NSFT List Mode Test Case 1], Keyword:TX TestRepeat Count, value:5"},
        {"a PCL outside the band's steps",
         {"GSM", kTch[2], "12,2", ""},
         "Section:[NSFT List Mode Test Case 1], Keyword:TX PCL, value:12,2"},
    };
    Calibrate(kNoOffset);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        UseCfg(ListCfg({c.c}, ""));
        EXPECT_EQ(MakeList()->Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 1002);
        EXPECT_EQ(driver_testing::g_statuses.back().detail, c.detail);
        EXPECT_TRUE(Fields("QUOR_Rf_List_Mode_NSFT_Start_V5_r").empty());
    }
}

// A list-mode test asked to run on a file without a case section measures nothing: it fails
// with the missing section before any plan reaches the phone or the instrument.
TEST_F(GgeListModeTest, AFileWithoutACaseSectionFailsWithTheMissingSection) {
    Calibrate(kNoOffset);
    driver_testing::g_statuses.clear();
    g_rows.clear();
    quorsim::journal::Clear();
    UseCfg(ListCfg({}, ""));
    EXPECT_EQ(MakeList()->Run(), 1u);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().code, 1000);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "Section:[NSFT List Mode Test Case 1]");
    EXPECT_FALSE(driver_testing::LinesWith("No [NSFT List Mode Test Case n] section").empty());
    EXPECT_TRUE(Fields("QUOR_Rf_List_Mode_NSFT_Start_V5_r").empty());
    EXPECT_TRUE(Fields("QUOR_Rf_List_Mode_NSFT_Start_r").empty());
    EXPECT_TRUE(g_rows.empty());
}

TEST_F(GgeListModeTest, EachCallOfAPassingRunFailedOnItsOwnFailsIt) {
    Calibrate(kNoOffset);
    const std::string cfg =
        ListCfg({{"GSM", kTch[2], "19,5", ""}, {"DCS", kTch[3], "8", ""}}, "USE RX LEVEL=1\n");
    const auto run = [&] {
        UseCfg(cfg);
        return static_cast<int64_t>(MakeList()->Run());
    };
    ExpectEachCallFailsRun(run, 10);
    // The list's own query of the instrument's settings, after the step tests' two, which
    // carry on with their defaults when it is refused.
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [] { quorsim::journal::Clear(); };
    sweep.expectFailed = [&](const testing_support::JournalCall&) { EXPECT_NE(run(), 0); };
    testing_support::ExpectEachCallFails({{"VANTIX_GGE_GET_SpecificSettings_r", 3}}, sweep);
    // The list calls' own codes, whatever the instrument or the phone answered.
    sweep.expectFailed =
        testing_support::ExpectCodes({{"VANTIX_GGE_LIST_MODE_NSFT_PreSetting_r", 5009},
                                      {"VANTIX_GGE_LIST_MODE_NSFT_InitiateTestPlan_r", 5014},
                                      {"VANTIX_GGE_LIST_MODE_NSFT_FetchTestPlanResult_r", 5004},
                                      {"QUOR_Rf_List_Mode_NSFT_Start_V5_r", 4006}},
                                     [&] {
                                         driver_testing::g_statuses.clear();
                                         EXPECT_NE(run(), 0);
                                         return LastStatusCode();
                                     });
    testing_support::ExpectEachCallFails(
        testing_support::FirstCalls({"VANTIX_GGE_LIST_MODE_NSFT_PreSetting_r",
                                     "VANTIX_GGE_LIST_MODE_NSFT_InitiateTestPlan_r",
                                     "VANTIX_GGE_LIST_MODE_NSFT_FetchTestPlanResult_r",
                                     "QUOR_Rf_List_Mode_NSFT_Start_V5_r"}),
        sweep);
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary
