// The log lines of NR list-mode units and plans, as the test writes them.

#include "nsft/nr/nr_list_v7_print.h"

#include <gtest/gtest.h>

#include "nsft/nr/nr_list_v7_route_table.h"

namespace QUORCalibrationLibrary {
namespace {

// Keeps the text and drops the error flag, so a test that cares about the flag has to read the
// line itself.
std::vector<std::string> Texts(const NrListLogLines& lines) {
    std::vector<std::string> texts;
    for (const NrListLogLine& line : lines) {
        texts.push_back(line.text);
    }
    return texts;
}

// Sets up one test case, a route table and two units that share them: unit 0 measures Tx on two
// routes, unit 1 the diversity path.
class NrListPrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Routes 1 and 2 lead to Tx car kits 4 and 5, and route 100 to main car kit 1 and
        // diversity car kit 2, with -1 where a route has none.
        facts.Add({1, 4, -1, -1, 100});
        facts.Add({2, 5, -1, -1, 100});
        facts.Add({100, -1, 1, 2, 1});
        NrNsftTestCase c;
        // The case number 7 and segment 1 are repeated in the units below. That pair ties a unit
        // to the case whose frequencies the plan prints.
        c.testCaseNo = 7;
        c.testcaseSegmentIndex = 1;
        c.bandNo = 78;
        c.tx.ulFrequencyKhz = 3500010;
        c.rx.dlFrequencyKhz = 3500020;
        cases.push_back(c);
        NrListModeTestUnit tx;
        tx.testCaseIndex = 7;
        tx.testCaseSegmentIndex = 1;
        tx.bandNo = 78;
        tx.testType = kNrListTx;
        tx.txCarkit = 4;
        tx.rxmCarkit = 1;
        tx.bandwidth = 100;
        tx.scs = 1;
        tx.txPowerStepCount = 3;
        tx.rxPowerStepCount = 1;
        tx.txRoutes = {1, 2};
        tx.rxRoutes = {100};
        // Starts as a copy, so band, bandwidth, step counts and the Rx route stay the same and
        // only the fields set below differ.
        NrListModeTestUnit rxd = tx;
        rxd.testUnitIndex = 1;
        rxd.testType = kNrListRxd;
        rxd.txRoutes = {1};
        rxd.rxmCarkit = -1;
        rxd.rxdCarkit = 2;
        units = {tx, rxd};
    }
    NrListRouteTable facts;
    NrNsftTestCaseList cases;
    NrListUnits units;
};

TEST_F(NrListPrintTest, TestUnitLines) {
    const std::vector<std::string> expected{
        "----- TestUnit 0 -----",
        "TestUnitIndex(0)",
        "testCase(7) segment(1) bandNo(78) testType(TEST_TYPE_TX)",
        "txPowerStepCount(3) rxPowerStepCount(1)",
        "duplexMode(0) bandwidth(100MHZ) SCS(30KHZ)",
        "txCarkit(4) rxmCarkit(1) rxdCarkit(-1)",
        "TX routes (count=2) : 1, 2",
        "RX routes (count=1) : 100",
    };
    // Each unit takes eight lines, so the second one starts at index 8: lines[10] is its third
    // line and lines[13] its sixth. The scs value 1 is printed as 30 kHz.
    const std::vector<std::string> lines = Texts(NrListTestUnitLines(units));
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), expected);
    EXPECT_EQ(lines[10], "testCase(7) segment(1) bandNo(78) testType(TEST_TYPE_RXD)");
    EXPECT_EQ(lines[13], "txCarkit(4) rxmCarkit(-1) rxdCarkit(2)");
}

// The car kits come from the route table, not from the unit: unit 0 holds only Tx car kit 4, yet
// its step prints 4 and 5 for routes 1 and 2. Route 100 has two Rx car kits, and the test type
// picks which is shown, 1 for the Tx step and 2 for the diversity step.
TEST_F(NrListPrintTest, PlanLinesNameEachStepsCarkitsByItsPaths) {
    NrListPlan plan;
    plan.description = "Test case combine=0";
    plan.stages.resize(1);
    // Each entry is the unit index, then posX and posY, so unit 1 is printed as Band[0].freq[1].
    plan.stages[0].steps = {{0, 0, 0}, {1, 0, 1}};
    // Tx, Rx, total, total with switch time, and time, in that order. The figures are printed as
    // stored and are not worked out again from the units.
    plan.stages[0].cost = {6, 2, 8, 48, 120};
    plan.stages[0].bandCount = 1;
    const std::vector<std::string> expected{
        "========== Print Plan Start ==========",
        "Plan name : List Mode Plan",
        "Plan description : ",
        "Test case combine=0",
        "Execution stage count = 1",
        ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> Execution stage 0",
        "Execution step count = 2",
        "Total TX power step count = 6",
        "Total RX power step count = 2",
        "Total power step count = 8",
        "Total power step count with switch time = 48",
        "Total time = 120",
        "Band count = 1",
        ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> Execution step 0",
        "Command position : Band[0].freq[0]",
        "Test case : 7",
        "Segment : 1",
        "Test type : TEST_TYPE_TX",
        "Band : n78",
        "DuplexMode (0:TDD, 1:FDD) : 0",
        "Bandwidth (MHZ) : 100",
        "SCS (KHZ) : 30",
        "Uplink/downlink frequency (KHZ) : 3500010/3500020",
        "TX routes   : 1, 2",
        "TX carkits  : 4, 5",
        "RX routes   : 100",
        "RXM carkits : 1",
        ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> Execution step 1",
        "Command position : Band[0].freq[1]",
        "Test case : 7",
        "Segment : 1",
        "Test type : TEST_TYPE_RXD",
        "Band : n78",
        "DuplexMode (0:TDD, 1:FDD) : 0",
        "Bandwidth (MHZ) : 100",
        "SCS (KHZ) : 30",
        "Uplink/downlink frequency (KHZ) : 3500010/3500020",
        "TX routes   : 1",
        "TX carkits  : 4",
        "RX routes   : 100",
        "RXD carkits : 2",
        "========== Print Plan End ==========",
    };
    EXPECT_EQ(Texts(NrListPlanLines(plan, units, cases, facts)), expected);

    // A type outside the table is logged as an error line in place of its name.
    units[1].testType = 6;
    const NrListLogLines lines = NrListPlanLines(plan, units, cases, facts);
    ASSERT_GT(lines.size(), 31u);
    // Index 31 is the type line of the second step: 13 lines of plan and stage header, 14 of the
    // first step, then four into the second.
    EXPECT_TRUE(lines[31].error);
    EXPECT_EQ(lines[31].text, "type is >= 6");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
