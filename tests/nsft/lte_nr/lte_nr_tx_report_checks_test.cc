// The Tx checks the LTE and NR report stages share, by the RAT's row: which SEM limits and
// regions judge a report, the rows the SEM check writes (and which reach the caller's
// callback), and the ACLR kind of the E-UTRA pair. Inputs are a step report and limits as the
// configuration would give them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/report/report_manager.h"
#include "foundation/report/report_test_support.h"
#include "nsft/lte_nr/lte_nr_fr1_report_generator.h"
#include "nsft/lte_nr/lte_nr_step_reports.h"
#include "target/modem_data_provider.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

// LTE limits by region (rows) and bandwidth index (columns), NR by group and region: each
// figure distinct so a wrong pick shows.
SemCriteria Limits() {
    SemCriteria c;
    for (int a = 0; a < kSemAreaCount; ++a) {
        for (int b = 0; b < kLteBandwidthCount; ++b) {
            c.lteArea[a][b] = -10.0 - a - 0.1 * b;
        }
        c.nrArea[0][a] = -20.0 - a;
        c.nrArea[1][a] = -30.0 - a;
    }
    return c;
}

TEST(LteNrSemRegionLimits, LteByBandwidthIndexNrByTheFirstBandwidthsGroup) {
    const SemCriteria criteria = Limits();
    const struct {
        const char* name;
        uint32_t rat;
        uint8_t reportBandwidth;
        uint32_t firstMhz;
        int regions;
        double region1, region3;
    } cases[] = {
        {"LTE 1.4 MHz", kStepRatLte, 0, 0, 3, -10.0, -12.0},
        {"LTE 3 MHz", kStepRatLte, 1, 0, 3, -10.1, -12.1},
        {"LTE 5 MHz", kStepRatLte, 2, 0, 4, -10.2, -12.2},
        {"LTE 20 MHz", kStepRatLte, 5, 0, 4, -10.5, -12.5},
        {"LTE index outside the table: 5 MHz", kStepRatLte, 9, 0, 4, -10.2, -12.2},
        {"NR 5 MHz", kStepRatNrFr1, 0, 5, 4, -20.0, -22.0},
        {"NR 40 MHz", kStepRatNrFr1, 0, 40, 4, -20.0, -22.0},
        {"NR 50 MHz", kStepRatNrFr1, 0, 50, 4, -30.0, -32.0},
        {"NR 3 MHz", kStepRatNrFr1, 0, 3, 4, -30.0, -32.0},
    };
    for (const auto& c : cases) {
        double limits[kSemAreaCount] = {};
        EXPECT_EQ(LteNrSemRegionLimits(criteria, c.rat, c.reportBandwidth, c.firstMhz, limits),
                  c.regions)
            << c.name;
        EXPECT_DOUBLE_EQ(limits[0], c.region1) << c.name;
        EXPECT_DOUBLE_EQ(limits[2], c.region3) << c.name;
    }
}

class Stage : public LteNrFr1ReportGenerator {
  public:
    using LteNrFr1ReportGenerator::LteNrFr1ReportGenerator;
    int CheckAndPrintReport(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                            FailedStepList&) override {
        return 0;
    }
    int CheckAndPrintReportRxStep(CommonTestInfo&, TestSettings&, const TestcaseHead*, const void*,
                                  FailedStepList&) override {
        return 0;
    }
    int CheckAndPrintReportTxStep(CommonTestInfo&, TestSettings&, const TestcaseHead*, const void*,
                                  FailedStepList&) override {
        return 0;
    }
};

struct Fixture {
    testing_support::FakeReportOwner owner{3, true};
    ReportManager manager{&owner, 3};
    LteNrStepReports reports;
    Stage stage{3, nullptr, &manager, &reports};
    CommonTestInfo info;
    TxTestcase testcase;
    TxStepReport report;
    Fixture() {
        manager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
        manager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
        info.txCheckCriteria.sem = Limits();
        TxTestStepCfg step;
        step.semCheck = true;
        step.aclrCheck = true;
        testcase.txTestStepCfg = {step};
        for (int k = 0; k < 8; ++k) {
            report.semPeak[k] = -50.0;
            report.semDelta[k] = -5.0 - k;
        }
    }
    // Whether a line of the report file names an item.
    bool FileHas(const std::string& item) const {
        for (const auto& line : owner.firstFile) {
            if (line.line.find(item) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    const S_REPORT_ITEM_T* Record(const std::string& item) const {
        for (const S_REPORT_ITEM_T& row : owner.records) {
            if (item == row.item) {
                return &row;
            }
        }
        return nullptr;
    }
};

TEST(LteNrSemCheck, RegionsRowsAndVerdictByRat) {
    const struct {
        const char* name;
        const LteNrTxReportRow* row;
        uint8_t bandwidth;      // the report's (LTE index)
        uint32_t firstMhz;      // the case's first bandwidth
        int overPeak;           // a semPeak index set above its region's limit, -1 none
        int regions;            // judged per side
        bool deltasToCallback;  // the delta rows reach the callback
        bool pass;
    } cases[] = {
        {"LTE 3 MHz, all below", &kLteTxReportRow, 1, 3, -1, 3, false, true},
        {"LTE 3 MHz, region 4 unjudged", &kLteTxReportRow, 1, 3, 3, 3, false, true},
        {"LTE 5 MHz, region 4 over", &kLteTxReportRow, 2, 5, 3, 4, false, false},
        {"LTE 10 MHz, upper region 2 over", &kLteTxReportRow, 3, 10, 5, 4, false, false},
        {"NR 40 MHz, all below", &kNrTxReportRow, 0, 40, -1, 4, true, true},
        {"NR 50 MHz, lower region 1 over", &kNrTxReportRow, 0, 50, 0, 4, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.testcase.bandwidthList = {static_cast<uint8_t>(c.firstMhz)};
        f.report.bandwidth = c.bandwidth;
        double limits[kSemAreaCount] = {};
        LteNrSemRegionLimits(f.info.txCheckCriteria.sem, c.row->rat, c.bandwidth, c.firstMhz,
                             limits);
        if (c.overPeak >= 0) {
            f.report.semPeak[c.overPeak] = limits[c.overPeak % kSemAreaCount] + 0.5;
        }
        EXPECT_EQ(f.stage.ReportSem(f.info, f.testcase, f.report, *c.row), c.pass);
        // The flag row, first in the report file: failed when a judged region is over.
        ASSERT_FALSE(f.owner.firstFile.empty());
        const std::string& flag = f.owner.firstFile.front().line;
        EXPECT_EQ(flag.rfind("SEM ", 0), 0u) << flag;
        EXPECT_NE(flag.find(c.pass ? "PASS" : "FAIL"), std::string::npos) << flag;
        // Every row goes to the report file: the flag, the deltas and the peaks of each side.
        const size_t perSide = static_cast<size_t>(c.regions);
        EXPECT_EQ(f.owner.firstFile.size(), 1 + 4 * perSide);
        // The callback gets the peaks (and NR's deltas), never the flag.
        EXPECT_EQ(f.owner.records.size(), (c.deltasToCallback ? 4 : 2) * perSide);
        EXPECT_EQ(f.Record("SEM"), nullptr);
        EXPECT_EQ(f.Record("SEMLowerPeakPower4") != nullptr, c.regions == 4);
        EXPECT_EQ(f.Record("SEMLowerPeakPowerDelta1") != nullptr, c.deltasToCallback);
        EXPECT_EQ(f.FileHas("SEMUpperPeakPowerDelta4"), c.regions == 4);
        // Each peak row is judged against its region's limit.
        const S_REPORT_ITEM_T* peak1 = f.Record("SEMLowerPeakPower1");
        ASSERT_NE(peak1, nullptr);
        EXPECT_DOUBLE_EQ(peak1->value, f.report.semPeak[0]);
        EXPECT_EQ(peak1->result, c.overPeak == 0 ? 0 : 1);
        const S_REPORT_ITEM_T* upper2 = f.Record("SEMUpperPeakPower2");
        ASSERT_NE(upper2, nullptr);
        EXPECT_EQ(upper2->result, c.overPeak == 5 ? 0 : 1);
    }
    // A peak exactly at its limit passes, flag and row alike.
    Fixture edge;
    edge.testcase.bandwidthList = {10};
    edge.report.semPeak[4] = -20.0;  // NR 10 MHz: group 0, region 1
    EXPECT_TRUE(edge.stage.ReportSem(edge.info, edge.testcase, edge.report, kNrTxReportRow));
    ASSERT_FALSE(edge.owner.firstFile.empty());
    EXPECT_NE(edge.owner.firstFile.front().line.find("PASS"), std::string::npos);
    // Neither check asked: no rows, a pass.
    Fixture off;
    off.testcase.txTestStepCfg[0].semCheck = false;
    off.testcase.txTestStepCfg[0].aclrCheck = false;
    for (double& aclr : off.report.aclr) {
        aclr = 0.0;  // beyond any limit, were it judged
    }
    EXPECT_TRUE(off.stage.ReportSem(off.info, off.testcase, off.report, kLteTxReportRow));
    EXPECT_TRUE(off.stage.ReportAclr(off.info, off.testcase, off.report, 20.0, kLteTxReportRow));
    EXPECT_TRUE(off.owner.records.empty()) << "no check asked: no rows";
}

// The E-UTRA pair is judged by the RAT's ACLR kind: NR's own limits, LTE's E-UTRA ones.
TEST(LteNrAclrCheck, TheEutraPairTakesTheRatsLimits) {
    for (const LteNrTxReportRow* row : {&kLteTxReportRow, &kNrTxReportRow}) {
        Fixture f;
        AclrLimits nr{-35.0, -500.0, -35.0, -500.0};
        AclrLimits eutra{-30.0, -500.0, -30.0, -500.0};
        f.info.txCheckCriteria.aclr.kinds[0] = nr;
        f.info.txCheckCriteria.aclr.kinds[2] = eutra;
        for (int k = 4; k < 8; ++k) {
            f.info.txCheckCriteria.aclr.kinds[k] = eutra;
        }
        for (double& aclr : f.report.aclr) {
            aclr = -33.0;  // within -30, beyond -35
        }
        const bool lte = row->rat == kStepRatLte;
        EXPECT_EQ(f.stage.ReportAclr(f.info, f.testcase, f.report, 20.0, *row), lte)
            << (lte ? "LTE" : "NR");
        const S_REPORT_ITEM_T* upper = f.Record("ACLRUpperEUtra");
        ASSERT_NE(upper, nullptr);
        EXPECT_EQ(upper->result, lte ? 1 : 0);
    }
}

// Which modulation rows a step writes by the BIFT mode, and where NR puts the frequency error.
TEST(LteNrModulationCheck, RowsByBiftModeAndRat) {
    const struct {
        const char* name;
        const LteNrTxReportRow* row;
        bool bift, withInstrument;
        std::vector<std::string> items;
    } cases[] = {
        {"LTE",
         &kLteTxReportRow,
         false,
         false,
         {"EVM-RMS", "IQOffset", "FrequencyError", "MagnitudeError", "PhaseError"}},
        {"NR",
         &kNrTxReportRow,
         false,
         false,
         {"EVM-RMS", "IQOffset", "MagnitudeError", "PhaseError", "FrequencyError"}},
        {"BIFT",
         &kNrTxReportRow,
         true,
         false,
         {"EVM-RMSBift", "IQOffset", "MagnitudeError", "PhaseError"}},
        {"BIFT with the instrument",
         &kLteTxReportRow,
         true,
         true,
         {"EVM-RMS", "EVM-RMSBift", "IQOffset", "MagnitudeError", "PhaseError"}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.info.enableBift = c.bift ? 1 : 0;
        f.info.enableBiftTestWithInstrument = c.withInstrument ? 1 : 0;
        TxTestStepCfg& step = f.testcase.txTestStepCfg[0];
        step.evmCheck = step.gainErrCheck = step.phaseErrCheck = true;
        step.mcsMode = 2;
        ModulationCriteria& m = f.info.txCheckCriteria.modulation;
        m.maxEvm[2] = 5.0;  // the step's MCS; every other limit 0 would fail it
        m.maxIqOffset = m.maxMagnitudeError = m.maxPhaseError = m.maxFrequencyError = 10.0;
        m.minIqOffset = m.minMagnitudeError = m.minPhaseError = m.minFrequencyError = -10.0;
        f.report.evm = f.report.evmBift = 4.0;
        EXPECT_TRUE(f.stage.ReportModulationQuality(f.info, f.testcase, f.report, *c.row))
            << c.name;
        std::vector<std::string> items;
        for (const S_REPORT_ITEM_T& row : f.owner.records) {
            items.push_back(row.item);
        }
        EXPECT_EQ(items, c.items) << c.name;
    }
}

// The E-UTRA pair's power class: class 2 limits only above 23 dBm when the switch is on; under
// BIFT the phone's own pair replaces the UTRA rows.
TEST(LteNrAclrCheck, PowerClassAndBiftRows) {
    const struct {
        const char* name;
        bool byClass, bift;
        double power;
        bool pass;
        size_t rows;
    } cases[] = {
        {"23 dBm, class switch on: class 3", true, false, 23.0, false, 6},
        {"23.01 dBm, class switch on: class 2", true, false, 23.01, true, 6},
        {"23.01 dBm, class switch off: class 3", false, false, 23.01, false, 6},
        {"BIFT: the phone's pair only", false, true, 20.0, false, 2},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.info.enableCheckAclrByPowerClass = c.byClass ? 1 : 0;
        f.info.enableBift = c.bift ? 1 : 0;
        AclrCriteria& a = f.info.txCheckCriteria.aclr;
        for (AclrLimits& kind : a.kinds) {
            kind = {-30.0, -500.0, -30.0, -500.0};  // class 3 and the UTRA kinds
        }
        a.kinds[3] = {-20.0, -500.0, -20.0, -500.0};  // E-UTRA power class 2
        a.kinds[6] = a.kinds[7] = a.kinds[3];         // UTRA power class 2
        for (double& aclr : f.report.aclr) {
            aclr = -25.0;  // within the class 2 limits only
        }
        f.report.aclrBiftLower = f.report.aclrBiftUpper = -25.0;
        EXPECT_EQ(f.stage.ReportAclr(f.info, f.testcase, f.report, c.power, kLteTxReportRow),
                  c.pass)
            << c.name;
        EXPECT_EQ(f.owner.records.size(), c.rows) << c.name;
        if (c.bift) {
            EXPECT_NE(f.Record("ACLRUpperEUtraBift"), nullptr);
            EXPECT_EQ(f.Record("ACLRLowerUtra1"), nullptr);
        }
    }
}

std::vector<std::string> g_stepReportLines;
void KeepStepReportLine(char* line) {
    g_stepReportLines.emplace_back(line);
}

// A step without its test case has no report to fill: the look-up answers none and says so
// with the step's conditions, the RAT named "LTE" for 0 and "NR" otherwise; a step with its
// case gets a cleared report, the same one again on the next look-up.
TEST(LteNrStepReports, AStepWithoutItsTestCaseIsLoggedAndGetsNoReport) {
    TestFrameworkLogger logger{3, nullptr};
    logger.SetOutputMode(TestFrameworkLogger::kCallback);
    logger.SetCallback(&KeepStepReportLine);
    logger.SetMinimumLevel(0);
    LteNrStepReports reports;
    ListModeStepInfo step;
    step.rat = 1;
    step.testCaseNo = 7;
    step.bandwidth = 20;
    step.powerStepIndex = 2;
    step.fr1Param.ulFrequency = 1950000;
    step.fr1Param.dlFrequency = 2140000;
    step.fr1Param.route = 12;
    g_stepReportLines.clear();
    EXPECT_EQ(reports.GetOrCreateTxStepReport(step, &logger), nullptr);
    step.rat = 0;
    EXPECT_EQ(reports.GetOrCreateRxStepReport(step, true, &logger), nullptr);
    ASSERT_EQ(g_stepReportLines.size(), 2u);
    EXPECT_NE(g_stepReportLines[0].find(
                  "[GetTxStepReport] Testcase pointer is NULL - Rat:(NR), Testcase:(7), "
                  "UlFrequency:(1950000), DlFrequency:(2140000), Bandwidth:(20), Route:(12), "
                  "StepIndex:(2)"),
              std::string::npos)
        << g_stepReportLines[0];
    EXPECT_NE(g_stepReportLines[1].find(
                  "[GetRxStepReport] Testcase pointer is NULL - Rat:(LTE), Testcase:(7), "
                  "UlFrequency:(1950000), DlFrequency:(2140000), Bandwidth:(20), Route:(12), "
                  "StepIndex:(2)"),
              std::string::npos)
        << g_stepReportLines[1];

    TxTestcase testcase;
    step.testcase = &testcase;
    TxStepReport* created = reports.GetOrCreateTxStepReport(step, &logger);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->state, 2);
    EXPECT_EQ(created->route, 12);
    EXPECT_EQ(reports.GetOrCreateTxStepReport(step, &logger), created);
    EXPECT_EQ(g_stepReportLines.size(), 2u);
}

// The report stage's look-ups: a step without its test case, or one whose report was never
// made, is answered with none and an error line of level 5, written while the logger lets
// level 5 through and hidden at 6.
TEST(LteNrStepReportLookup, AMissingReportIsAnErrorLineOfLevelFive) {
    TestFrameworkLogger logger(3, nullptr);
    logger.SetOutputMode(TestFrameworkLogger::kCallback);
    logger.SetCallback(&KeepStepReportLine);
    testing_support::FakeReportOwner owner{3, true};
    ReportManager manager{&owner, 3};
    LteNrStepReports reports;
    Stage stage{3, &logger, &manager, &reports};
    TxTestcase tx;
    RxTestcase rx;
    ListModeStepInfo step;
    step.rat = 1;
    step.testCaseNo = 4;
    step.bandwidth = 20;
    step.powerStepIndex = 1;
    step.fr1Param.ulFrequency = 1950000;
    step.fr1Param.dlFrequency = 2140000;
    step.fr1Param.route = 12;
    step.fr1Param.antennaMask = 3;
    const struct {
        const char* name;
        bool rx;
        const TestcaseHead* testcase;
        const char* line;
    } cases[] = {
        {"Tx, no test case", false, nullptr,
         "[GetTxStepReport] Testcase pinter is NULL - Rat:(NR), Testcase:(4), "
         "UlFrequency:(1950000), DlFrequency:(2140000), Bandwidth:(20), Route:(12), "
         "StepIndex:(1)"},
        {"Tx, no report", false, &tx,
         "[GetTxStepReport] Step report not found - Rat:(NR), Testcase:(4), "
         "UlFrequency:(1950000), DlFrequency:(2140000), Bandwidth:(20), Route:(12), "
         "StepIndex:(1)"},
        {"Rx, no test case", true, nullptr,
         "[GetRxStepReport] Testcase pinter is NULL - Rat:(NR), Testcase:(4), "
         "UlFrequency:(1950000), DlFrequency:(2140000), Bandwidth:(20), Route:(12), "
         "StepIndex:(1), AntMask:(3)"},
        {"Rx, no report", true, &rx,
         "[GetRxStepReport] Step report not found - Rat:(NR), Testcase:(4), "
         "UlFrequency:(1950000), DlFrequency:(2140000), Bandwidth:(20), Route:(12), "
         "StepIndex:(1), AntMask:(3)"},
    };
    for (const auto& c : cases) {
        for (const int32_t level : {5, 6}) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
            logger.SetMinimumLevel(level);
            g_stepReportLines.clear();
            step.testcase = c.testcase;
            EXPECT_EQ(c.rx ? stage.GetRxStepReport(step) : stage.GetTxStepReport(step), nullptr);
            if (level == 5) {
                ASSERT_EQ(g_stepReportLines.size(), 1u);
                EXPECT_NE(g_stepReportLines[0].find(c.line), std::string::npos)
                    << g_stepReportLines[0];
            } else {
                EXPECT_TRUE(g_stepReportLines.empty());
            }
        }
    }
}

// A flatness value is judged only where its ripple verdict is not "no check" (255): the four
// ripple rows are always written, each value row only beside a verdict. The values lie outside
// their limits (-1 to 1 dB) except where a case says otherwise, so a value judged that should
// not be fails the step.
// The Tx power of a step is judged against the expected power and the step's own margins:
// without BIFT the instrument's figure, in BIFT the phone's own figure, after the
// instrument's when the instrument also measures.
TEST(LteNrTxPowerCheck, RowsByBiftModeAgainstTheStepsMargins) {
    const struct {
        const char* name;
        uint8_t bift, withInstrument;
        bool instrumentRow, phoneRow, pass;
    } cases[] = {
        {"instrument", 0, 0, true, false, true},
        {"BIFT alone", 1, 0, false, true, false},
        {"BIFT with the instrument", 1, 1, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TxTestStepCfg& step = f.testcase.txTestStepCfg[0];
        step.txPowerCheck = true;
        step.powerHighDelta = 1.0f;
        step.powerLowDelta = 2.0f;
        f.info.enableBift = c.bift;
        f.info.enableBiftTestWithInstrument = c.withInstrument;
        f.report.txPower = 22.5;      // inside 23 +1 / -2
        f.report.txPowerBift = 20.5;  // below 21
        EXPECT_EQ(f.stage.ReportTxPower(f.info, f.testcase, f.report, 23.0), c.pass);
        const S_REPORT_ITEM_T* instrument = f.Record("TxPower");
        const S_REPORT_ITEM_T* phone = f.Record("TxPowerBift");
        ASSERT_EQ(instrument != nullptr, c.instrumentRow);
        ASSERT_EQ(phone != nullptr, c.phoneRow);
        for (const S_REPORT_ITEM_T* row : {instrument, phone}) {
            if (row != nullptr) {
                EXPECT_DOUBLE_EQ(row->upperLimit, 24.0) << row->item;
                EXPECT_DOUBLE_EQ(row->lowerLimit, 21.0) << row->item;
            }
        }
    }
    Fixture off;
    off.report.txPower = 99.0;
    EXPECT_TRUE(off.stage.ReportTxPower(off.info, off.testcase, off.report, 23.0));
    EXPECT_EQ(off.Record("TxPower"), nullptr) << "a step without the power check has no row";
}

// An RSSI report writes a row per path of its result mask, against the step's downlink level
// and the configured ranges of that path; a step without the RSSI check passes without rows.
TEST(LteNrRxRssiCheck, RowsByResultMaskAgainstThePathsRanges) {
    const struct {
        uint8_t mask;
        bool rssiCheck, main, diversity, pass;
    } cases[] = {
        {1, true, true, false, true},
        {2, true, false, true, false},
        {3, true, true, true, false},
        {3, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mask) * 10 + c.rssiCheck);
        Fixture f;
        RxTestcase testcase;
        RxTestStepCfg step;
        step.rssiCheck = c.rssiCheck;
        step.dlPower = -60.0f;
        testcase.rxTestStepCfg = {step};
        RssiCriteria& ranges = f.info.rxCheckCriteria.rssi;
        ranges.rssiHighRange[0] = 1.0;
        ranges.rssiLowRange[0] = 2.0;
        ranges.rssiHighRange[1] = 3.0;
        ranges.rssiLowRange[1] = 4.0;
        RxStepReport report;
        report.resultAntennaMask = c.mask;
        report.prxRssi = -61.5;  // inside -59 / -62
        report.drxRssi = -64.5;  // below -64
        EXPECT_EQ(f.stage.ReportRxRssi(f.info, testcase, report), c.pass);
        const S_REPORT_ITEM_T* main = f.Record("PRxRSSI");
        const S_REPORT_ITEM_T* diversity = f.Record("DRxRSSI");
        ASSERT_EQ(main != nullptr, c.main);
        ASSERT_EQ(diversity != nullptr, c.diversity);
        if (main != nullptr) {
            EXPECT_DOUBLE_EQ(main->upperLimit, -59.0);
            EXPECT_DOUBLE_EQ(main->lowerLimit, -62.0);
        }
        if (diversity != nullptr) {
            EXPECT_DOUBLE_EQ(diversity->upperLimit, -57.0);
            EXPECT_DOUBLE_EQ(diversity->lowerLimit, -64.0);
        }
    }
}

TEST(LteNrFlatnessCheck, EachValueIsJudgedOnlyBesideARippleVerdict) {
    const char* values[] = {"FlatnessRP1", "FlatnessRP2", "FlatnessRP12", "FlatnessRP21"};
    const struct {
        const char* name;
        int8_t verdicts[4];
        double rp1;
        bool pass;
        bool judged[4];
    } cases[] = {
        {"no verdict at all", {-1, -1, -1, -1}, 5.0, true, {false, false, false, false}},
        {"RP1 passed, its value inside", {0, -1, -1, -1}, 0.5, true, {true, false, false, false}},
        {"RP1 passed, its value outside", {0, -1, -1, -1}, 5.0, false, {true, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.testcase.txTestStepCfg[0].flatnessCheck = true;
        FlatnessCriteria& limits = f.info.txCheckCriteria.flatness;
        limits.maxRp1 = limits.maxRp2 = limits.maxRp12 = limits.maxRp21 = 1.0;
        limits.minRp1 = limits.minRp2 = limits.minRp12 = limits.minRp21 = -1.0;
        f.report.rippleRange1 = c.verdicts[0];
        f.report.rippleRange2 = c.verdicts[1];
        f.report.rippleRange1to2 = c.verdicts[2];
        f.report.rippleRange2to1 = c.verdicts[3];
        f.report.flatnessRp1 = c.rp1;
        f.report.flatnessRp2 = f.report.flatnessRp12 = f.report.flatnessRp21 = 5.0;
        EXPECT_EQ(f.stage.ReportTxFlatness(f.info, f.testcase, f.report), c.pass);
        for (const char* ripple :
             {"RippleRange1", "RippleRange2", "RippleRange1to2", "RippleRange2to1"}) {
            EXPECT_TRUE(f.FileHas(std::string(ripple) + " ")) << ripple;
        }
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(f.FileHas(std::string(values[k]) + " "), c.judged[k]) << values[k];
            EXPECT_EQ(f.Record(values[k]) != nullptr, c.judged[k]) << values[k];
        }
    }
}

// A phone that offers the four-tone search with per-tone reports (its Rx sync-free word: on,
// version 3 for NR, 4 for LTE).
class FourToneProvider : public IModemDataProvider {
  public:
    explicit FourToneProvider(uint32_t rat)
        : IModemDataProvider(0, nullptr, nullptr, nullptr, rat, nullptr) {
        m_nr.capability.calibrationItems[17] = 1u | (3u << 2);
        m_lte.capability.calibrationItems[60] = 1u | (4u << 2);
    }
    int32_t GetModemGenType() override { return -1; }
    int32_t GetNrGenerationVersion() override { return 0; }
    int32_t GetLteGenerationVersion() override { return 0; }
    const S_NR_UE_CAPABILITY_RECORD* GetNrCapability() override { return &m_nr; }
    const S_LTE_UE_CAPABILITY_RECORD* GetLteCapability() override { return &m_lte; }
    const S_MMRF_UE_CAPABILITY* GetMmrfCapability() override { return &m_mmrf; }
    bool GetTestPathAttribute(uint16_t, std::map<uint32_t, uint32_t*>&, bool) override {
        return false;
    }
    bool GetTestPathAttribute(uint16_t, std::map<uint32_t, uint16_t*>&, bool) override {
        return false;
    }

  private:
    S_NR_UE_CAPABILITY_RECORD m_nr{};
    S_LTE_UE_CAPABILITY_RECORD m_lte{};
    S_MMRF_UE_CAPABILITY m_mmrf{};
};

// A sensitivity report gives each wanted path its own tone errors, in ppm of the case's
// downlink: the main path's from tones P1 to P4, the diversity path's from D1 to D4 of the
// report's P1, D1, P2, D2, ... order. The main path's tones are 200, 400, 600, 800 Hz and the
// diversity's -1000 to -4000 Hz, on 2 GHz (NR in kHz, LTE in 100 kHz): 0.1 to 0.4 ppm and
// -0.5 to -2 ppm. One tone reports the first tone's error alone.
TEST(LteNrRxSensitivityReport, EachPathReportsItsOwnTonesFrequencyErrors) {
    const struct {
        const char* name;
        uint32_t rat;
        uint32_t frequency;
        bool inKhz;
        uint32_t tones;
        uint8_t mask;
        std::vector<std::pair<std::string, double>> rows;
    } cases[] = {
        {"NR, four tones, both paths",
         7,
         2000000,
         true,
         4,
         3,
         {{"PRxSensitivity", -95.0},
          {"PRxSensitivityFrequencyError1", 0.1},
          {"PRxSensitivityFrequencyError2", 0.2},
          {"PRxSensitivityFrequencyError3", 0.3},
          {"PRxSensitivityFrequencyError4", 0.4},
          {"PRxSensitivityRSSI", -60.0},
          {"DRxSensitivity", -94.0},
          {"DRxSensitivityFrequencyError1", -0.5},
          {"DRxSensitivityFrequencyError2", -1.0},
          {"DRxSensitivityFrequencyError3", -1.5},
          {"DRxSensitivityFrequencyError4", -2.0},
          {"DRxSensitivityRSSI", -61.0}}},
        {"LTE, four tones, diversity path only",
         6,
         20000,
         false,
         4,
         2,
         {{"DRxSensitivity", -94.0},
          {"DRxSensitivityFrequencyError1", -0.5},
          {"DRxSensitivityFrequencyError2", -1.0},
          {"DRxSensitivityFrequencyError3", -1.5},
          {"DRxSensitivityFrequencyError4", -2.0},
          {"DRxSensitivityRSSI", -61.0}}},
        {"NR, one tone, main path only",
         7,
         2000000,
         true,
         1,
         1,
         {{"PRxSensitivity", -95.0},
          {"PRxSensitivityFrequencyError1", 0.1},
          {"PRxSensitivityRSSI", -60.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::FakeReportOwner owner{3, true};
        ReportManager manager{&owner, 3};
        LteNrStepReports reports;
        Stage stage{3, nullptr, &manager, &reports};
        // The stage starts with every report type off; the framework turns them on.
        manager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
        manager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
        TestFrameworkLogger logger(6, nullptr);
        CQuorErrorStatus status;
        TestSettings settings;
        settings.featureManager = std::make_unique<NsftFeatureManager>(
            0, &status, &logger, nullptr, c.rat, nullptr, new FourToneProvider(c.rat));
        ASSERT_TRUE(settings.featureManager->CreateFeatures());
        NsftFeatureRx4ToneSens* fourTone = settings.featureManager->Rx4ToneSens();
        ASSERT_TRUE(fourTone->CheckTargetSupport());
        fourTone->SetConfigEnabled(true);
        fourTone->SetToneCount(c.tones);
        RxTestcase testcase;
        testcase.frequency = c.frequency;
        testcase.dlFrequency = c.frequency;
        testcase.maxSensitivity = -90.0;
        testcase.minSensitivity = -110.0;
        testcase.drxMaxSensitivity = -90.0;
        testcase.drxMinSensitivity = -110.0;
        RxTestStepCfg step;
        step.snrCheck = true;
        testcase.rxTestStepCfg = {step};
        RxStepReport report;
        report.testType = 3;
        report.powerStepIndex = 0;
        report.antennaMask = c.mask;
        report.resultAntennaMask = c.mask;
        report.prxSensitivity = -95.0;
        report.drxSensitivity = -94.0;
        report.prxRssi = -60.0;
        report.drxRssi = -61.0;
        const double mainHz[] = {200, 400, 600, 800};
        const double diversityHz[] = {-1000, -2000, -3000, -4000};
        for (int tone = 0; tone < 4; ++tone) {
            report.toneFrequencyError[2 * tone] = mainHz[tone];
            report.toneFrequencyError[2 * tone + 1] = diversityHz[tone];
        }
        CommonTestInfo info;
        EXPECT_TRUE(stage.ReportRxSensitivity(testcase, report, info, settings, c.inKhz));
        ASSERT_EQ(owner.records.size(), c.rows.size());
        for (size_t k = 0; k < c.rows.size(); ++k) {
            EXPECT_EQ(owner.records[k].item, c.rows[k].first) << k;
            EXPECT_NEAR(owner.records[k].value, c.rows[k].second, 1e-9) << c.rows[k].first;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
