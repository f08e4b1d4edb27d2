// The RF KPI pieces the ET tunings share, without a phone: what a test point keeps of the
// instrument's answer and the report rows of a de-sense search.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/et_lab/et_lab_kpi_steps.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace et_tuning;

TEST(EtLabKpiStepsTest, APointKeepsOnlyTheReadingsItAsksFor) {
    S_NR_ET_TUNING_RESULT nr{};
    nr.txPowerDbm = 20.5;
    nr.measuredPowerDbm = 21.25;
    nr.evmPercent = 2.5;
    nr.aclrDbc[5] = -41.0;
    nr.semLeftDbm[3] = -30.0;
    nr.semRightDbm[0] = -31.0;
    EtKpiPoint p;
    p.txPower = true;
    p.aclr = true;
    EtLabKpiResult row;
    row.evm = 7.0;  // kept: the point does not ask for the EVM
    TakeTuningResult(p, nr, false, &row);
    EXPECT_DOUBLE_EQ(row.txPower, 20.5);
    EXPECT_DOUBLE_EQ(row.aclr[5], -41.0);
    EXPECT_DOUBLE_EQ(row.semLeft[3], 0.0);
    EXPECT_DOUBLE_EQ(row.evm, 7.0);
    TakeTuningResult(p, nr, true, &row);
    EXPECT_DOUBLE_EQ(row.txPower, 21.25);  // the power of the block at 344
    p.sem = true;
    p.evm = true;
    TakeTuningResult(p, nr, true, &row);
    EXPECT_DOUBLE_EQ(row.semLeft[3], -30.0);
    EXPECT_DOUBLE_EQ(row.semRight[0], -31.0);
    EXPECT_DOUBLE_EQ(row.evm, 2.5);

    // The LTE SEM block: the fail flag first, then the left and right levels.
    S_LTE_ET_TUNING_RESULT lte{};
    for (int i = 0; i < kEtTuningSemValues; ++i) {
        lte.sem[i] = -20.0 - i;
    }
    lte.txPowerDbm = 23.0;
    EtLabKpiResult lteRow;
    TakeTuningResult(p, lte, &lteRow);
    EXPECT_DOUBLE_EQ(lteRow.txPower, 23.0);
    EXPECT_DOUBLE_EQ(lteRow.semLeft[0], -21.0);
    EXPECT_DOUBLE_EQ(lteRow.semLeft[3], -24.0);
    EXPECT_DOUBLE_EQ(lteRow.semRight[0], -25.0);
    EXPECT_DOUBLE_EQ(lteRow.semRight[3], -28.0);
}

TEST(EtLabKpiStepsTest, DesenseRowsMarkEachPassesRefSenseAndTheLimit) {
    // Pass 0 found its REF_SENSE at step 1, pass 1 at step 0; step 2 of pass 1 had no blocks.
    std::vector<EtLabDesenseStep> steps(3);
    std::vector<SmartDesenseRow> quiet = {
        {true, -90.0, 0.0}, {true, -91.0, 0.01}, {true, -92.0, 0.2}};
    std::vector<SmartDesenseRow> loud = {
        {true, -90.0, 0.02}, {true, -91.0, 0.5}, {false, 0.0, 1.0}};
    TakeDesensePass(quiet, 0, &steps);
    TakeDesensePass(loud, 1, &steps);
    EXPECT_EQ(steps[2].valid[1], 0);
    EXPECT_DOUBLE_EQ(steps[2].ber[1], 1.0);
    EXPECT_DOUBLE_EQ(steps[1].dlPower[0], -91.0);
    EtDesenseRowHead head{3, 1, 7, 2, 1, 16, 21400};
    const std::string lead = "3, 1, 7, 2, 1, 16, 21400";
    const struct {
        int ref1;
        bool fails;
        std::vector<std::string> rows;
    } cases[] = {
        {0,
         false,
         {lead + ", -90.000000, 0.000000, , -90.000000, 0.020000, V, 1.000000, ",
          lead + ", -91.000000, 0.010000, V, -91.000000, 0.500000, , ",
          lead + ", -92.000000, 0.200000, , -, -, -, -"}},
        {0,
         true,
         {lead + ", -90.000000, 0.000000, , -90.000000, 0.020000, V, 1.000000, X",
          lead + ", -91.000000, 0.010000, V, -91.000000, 0.500000, , ",
          lead + ", -92.000000, 0.200000, , -, -, -, -"}},
        {-1,
         false,
         {lead + ", -90.000000, 0.000000, , -90.000000, 0.020000, , ",
          lead + ", -91.000000, 0.010000, V, -91.000000, 0.500000, , ",
          lead + ", -92.000000, 0.200000, , -, -, -, -"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref1);
        EXPECT_EQ(DesenseReportRows(head, steps, 1, c.ref1, 1.0, c.fails), c.rows);
    }
    // A pass that never ran leaves its columns empty.
    std::vector<EtLabDesenseStep> none(1);
    EXPECT_EQ(DesenseReportRows(head, none, -1, -1, 0.0, false),
              std::vector<std::string>{lead + ", -, -, -, -, -, -, -"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
