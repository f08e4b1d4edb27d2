// The RF KPI test's report lines without the bench: records with their measurements stated
// here, the power step's test bits, and the lines the report gets from them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/dpd_smart/dpd_kpi_steps.h"
#include "lab/dpd_smart/dpd_report_lines.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {
namespace {

const char* const kWords = "0x10,0x11,0x12,0x13,0x14,0x1,0x2,0x3,0x4,0x5,";

SmartCharTestCase Case(double ulBwMhz) {
    SmartCharTestCase tc;
    tc.testCaseIndex = 7;
    tc.band = 3;
    tc.ulScs = 15;
    tc.dlFrequency = 18400;
    tc.ulFrequency[0] = 17450;
    tc.ulBandwidth[0] = ulBwMhz;
    tc.ownerWord = 1;  // the route's bandwidth segment 1
    return tc;
}

SmartCharSubCase Step(uint8_t bits) {
    SmartCharSubCase s;
    s.rbOffset = 2;
    s.rbLength[0] = 48;
    s.txPowerBitMap = s.aclrBitMap = s.semBitMap = s.spurBitMap = s.evmBitMap = s.currentBitMap =
        s.desenseBitMap = bits;
    return s;
}

DpdRfKpiResult Record() {
    DpdRfKpiResult r;
    r.candidate = 2;
    r.vpa = 10;
    r.groupIdx = 0x01020003;
    r.subGroupIdx = 3;
    r.compRoute = 41;
    r.bwIdx = 1;
    r.prf = 23.0f;
    r.puschTxPower = 22.5f;
    r.checkPower = 22.0f;
    r.mpr = 0.5f;
    r.pwr = 22.75;
    for (int i = 0; i < 6; ++i)
        r.aclr[i] = -40.0 - i;
    r.eutraMargin = 10.0;
    r.utra1Margin = 11.0;
    r.utra2Margin = 12.0;
    for (int i = 0; i < 4; ++i) {
        r.semLeft[i] = -30.0 - i;
        r.semRight[i] = -35.0 - i;
    }
    r.semMargin = 4.0;
    r.spurLeft = -50.0;
    r.spurRight = -51.0;
    r.spurMargin = 6.0;
    r.evm = 2.5;
    r.current = 120.0;
    r.refSense[0] = -98.0;
    r.refSense[1] = -96.0;
    r.senseBler[0] = 0.02;
    r.senseBler[1] = 0.03;
    r.desense = 2.0;
    r.isPass = r.pwrPass = r.aclrPass = r.semPass = r.spurPass = r.evmPass = r.currentPass =
        r.desensePass = 1;
    return r;
}

DpdKpiLineContext Context(bool v8) {
    DpdKpiLineContext c;
    c.v8 = v8;
    c.blankLut = 5;
    c.codeWords = kWords;
    c.modulationOrder = 2;
    return c;
}

TEST(DpdReportLinesTest, AKpiLinePrintsEveryMeasurementTheStepAsksFor) {
    const std::string head = std::string("2,1.0,") + kWords;
    const std::string carriers =
        "1,10.0,NA,15,NA,17450,NA, 23.000000,NA,22.500000,22.000000,0.5,2,48,NA,NA,2, ";
    const std::string tail =
        "22.750000,"
        "-40.000000,-41.000000,-42.000000,-43.000000,-44.000000,-45.000000,10.000000,11.000000,"
        "12.000000, "
        "-30.000000,-35.000000,-31.000000,-36.000000,-32.000000,-37.000000,-33.000000,-38.000000,"
        "4.000000, "
        "-50.000000,-51.000000,6.000000, 2.500000,120.000000,"
        "18400,-98.000000,0.020000,-96.000000,0.030000,2.000000, "
        " , , , , , , ";
    EXPECT_EQ(KpiLine(Context(false), Case(10.0), Step(1), Record()),
              head + "5,0x01020003,0x00000003,7,3,41,1, " + carriers + tail);
    EXPECT_EQ(KpiLine(Context(true), Case(10.0), Step(1), Record()),
              head + "5,0x1020003,0x3,7,3,41,1, " + carriers + tail);

    // Nothing asked: every measurement and mark is NA, the downlink frequency stays.
    EXPECT_EQ(KpiLine(Context(false), Case(10.0), Step(0), Record()),
              head + "5,0x01020003,0x00000003,7,3,41,1, " + carriers +
                  "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA, NA,NA,NA,NA,NA,NA,NA,NA,NA, NA,NA,NA, NA,NA,"
                  "18400,NA,NA,NA,NA,NA, NA,NA,NA,NA,NA,NA,NA");
}

TEST(DpdReportLinesTest, ANarrowCarrierHasNoSecondUtraAndNoFourthSegment) {
    const std::string line = KpiLine(Context(false), Case(3.0), Step(1), Record());
    EXPECT_NE(line.find("22.750000,-40.000000,-41.000000,-42.000000,-43.000000,NA,NA,10.000000,"
                        "11.000000,NA, "),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(" -30.000000,-35.000000,-31.000000,-36.000000,-32.000000,-37.000000,NA,NA,"
                        "4.000000, -50.000000"),
              std::string::npos)
        << line;
}

// The FEBW column is the test case's bandwidth segment, not the position of the segment among
// the route's DPD segments: an earlier segment without DPD leaves the two apart.
TEST(DpdReportLinesTest, TheFebwColumnIsTheSegmentOfTheTestCase) {
    SmartCharTestCase tc = Case(10.0);
    tc.ownerWord = 2;
    DpdRfKpiResult r = Record();
    r.bwIdx = 0;
    EXPECT_NE(KpiLine(Context(false), tc, Step(1), r).find(",7,3,41,2, 1,10.0,"),
              std::string::npos);
    DpdTestPosition at;
    at.bwIdx = 0;
    at.compRoute = 41;
    const DpdDesenseSetup setup =
        DesenseSetupOf(DpdDesenseItem{}, DpdRfKpiSettings{}, at, tc, Step(1), 2, true, 10.0);
    EXPECT_EQ(setup.keys.febwIdx, 2);
    EXPECT_EQ(setup.keys.compRoute, 41);
}

// A carrier narrower than 5 MHz drops the second UTRA and the fourth SEM segment; 5 MHz keeps them.
TEST(DpdReportLinesTest, TheNarrowCarrierRuleEndsBelowFiveMegahertz) {
    const struct {
        double mhz;
        bool narrow;
    } rows[] = {{1.4, true}, {4.9, true}, {5.0, false}, {20.0, false}};
    for (const auto& row : rows) {
        const std::string line = KpiLine(Context(false), Case(row.mhz), Step(1), Record());
        EXPECT_EQ(line.find("-43.000000,NA,NA,10.000000,11.000000,NA, ") != std::string::npos,
                  row.narrow)
            << row.mhz << ": " << line;
        EXPECT_EQ(line.find("-37.000000,NA,NA,4.000000, ") != std::string::npos, row.narrow)
            << row.mhz << ": " << line;
        EXPECT_EQ(line.find("-43.000000,-44.000000,-45.000000,10.000000,11.000000,12.000000, ") !=
                      std::string::npos,
                  !row.narrow)
            << row.mhz << ": " << line;
    }
}

TEST(DpdReportLinesTest, FailedTestsAndAnUnmeasuredCurrentAreMarked) {
    DpdRfKpiResult r = Record();
    r.current = 0.0;  // no supply to measure it
    r.currentPass = 0;
    r.aclrPass = 0;
    r.desensePass = 0;
    const std::string line = KpiLine(Context(false), Case(10.0), Step(1), r);
    EXPECT_NE(line.find("2.500000,0.000000,18400,"), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 13), " ,X, , , ,X,X");
}

TEST(DpdReportLinesTest, TwoCarriersPrintBothCarriersAndTheSecondPower) {
    SmartCharTestCase tc = Case(10.0);
    tc.caFlag = 1;
    tc.ulBandwidth[1] = 5.0;
    tc.ulFrequency[1] = 17550;
    SmartCharSubCase step = Step(1);
    step.ulPower[1] = 20.0f;
    step.rbLength[1] = 25;
    const std::string line = KpiLine(Context(false), tc, step, Record());
    EXPECT_NE(line.find("41,1, 2,10.0,5.0,15,15,17450,17550, 23.000000,20.000000,22.500000,"
                        "22.000000,0.5,2,48,2,25,2, 22.750000,"),
              std::string::npos)
        << line;
}

DpdDesenseSearch Search(int steps) {
    DpdDesenseSearch s;
    s.candidate = 2;
    s.testCaseNumber = 7;
    s.band = 3;
    s.compRoute = 41;
    s.febwIdx = 1;
    s.modulationOrder = 2;
    s.dlFrequency = 18400;
    s.desenseSpec = 3.0;
    for (int i = 0; i < steps; ++i) {
        s.sweep[0].push_back({true, -95.0 - i, 0.01 * i});
        s.sweep[1].push_back({true, -95.0 - i, 0.01 * i});
    }
    return s;
}

TEST(DpdReportLinesTest, DesenseLinesMarkTheSensitivityPointsAndTheEndedSweep) {
    DpdDesenseSearch s = Search(5);
    s.sweep[0][3].valid = s.sweep[0][4].valid = false;  // sweep 0 ended after step 2
    s.sensePoint[0] = 2;                                // -97 dBm
    s.sensePoint[1] = 1;                                // -96 dBm: 1 dB de-sense
    const std::vector<std::string> lines = DesenseLines(s);
    const std::string key = "2, 7, 3, 41, 1, 2, 18400";
    const std::vector<std::string> expected = {
        key + ", -95.000000, 0.000000, , -95.000000, 0.000000, , ",
        key + ", -96.000000, 0.010000, , -96.000000, 0.010000, V, 1.000000, ",
        key + ", -97.000000, 0.020000, V, -97.000000, 0.020000, , ",
        key + ", -, -, -, -98.000000, 0.030000, , ",
        key + ", -, -, -, -99.000000, 0.040000, , ",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST(DpdReportLinesTest, ADesenseAtTheSpecOrWithoutAZeroPointFails) {
    struct Row {
        int zeroPoint;
        int loadedPoint;
        std::string loadedText;
    };
    const std::vector<Row> rows = {
        {3, 0, ", -95.000000, 0.000000, V, 3.000000, X"},  // equal to the spec
        {2, 0, ", -95.000000, 0.000000, V, 2.000000, "},   // below it
        {-1, 0, ", -95.000000, 0.000000, V, -, X"},        // nothing to compare with
        {0, 0, ", -95.000000, 0.000000, V, 0.000000, "},   // the 0 dBm point at the first step
        {4, 0, ", -95.000000, 0.000000, V, -, X"},         // a point past the sweep is none
    };
    for (const Row& row : rows) {
        DpdDesenseSearch s = Search(4);
        s.sensePoint[0] = row.zeroPoint;
        s.sensePoint[1] = row.loadedPoint;
        const std::vector<std::string> lines = DesenseLines(s);
        ASSERT_EQ(lines.size(), 5u);
        const std::string& first = lines[0];
        EXPECT_EQ(first.substr(first.size() - row.loadedText.size()), row.loadedText)
            << "zero point " << row.zeroPoint;
    }
    DpdDesenseSearch ended = Search(2);
    ended.sweep[1][1].valid = false;
    EXPECT_EQ(DesenseLines(ended)[1],
              "2, 7, 3, 41, 1, 2, 18400, -96.000000, 0.010000, , -, -, -, -");
}

}  // namespace
}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
