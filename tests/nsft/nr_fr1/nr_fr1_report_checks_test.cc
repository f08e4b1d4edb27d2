/*
 * Exercises three NR FR1 report helpers: the carrier-leakage limit picked by target power, the two
 * checks that write a row and return a verdict, and the MCS names. The checks write through a sink
 * that keeps each row and answers whether the value is within its limit, so a test can read both
 * the row and the verdict.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsft/nr_fr1/nr_fr1_report_checks.h"

namespace QUORCalibrationLibrary {
namespace {

// The rows a check wrote, judged as a report manager judges an upper limit.
class Rows : public NrFr1ReportSink {
  public:
    struct Row {
        std::string item, unit;
        double value, upper;
    };
    bool CheckUpper(const char* item, const char* unit, double value, double upper) override {
        rows.push_back({item, unit, value, upper});
        return value <= upper;
    }
    std::vector<Row> rows;
};

TEST(NrFr1ReportChecks, CarrierLeakageLimitByTheTargetPowersRange) {
    CarrierLeakageCriteria c;
    c.maxAt10Dbm = -28;
    c.maxAt0Dbm = -25;
    c.maxAtMinus30Dbm = -20;
    c.maxAtMinus40Dbm = -10;
    // The lower end of a range belongs to it: 0.0 still takes -25, while -0.5 takes -20. The top
    // range starts above 10, so 10.0 takes -25. Below -40 no criterion applies and the limit is
    // 99.0.
    const struct {
        float power;
        double limit;
    } cases[] = {{999.0f, -28}, {10.5f, -28},  {10.0f, -25},  {0.0f, -25},   {-0.5f, -20},
                 {-30.0f, -20}, {-30.5f, -10}, {-40.0f, -10}, {-40.5f, 99.0}};
    for (const auto& k : cases) {
        EXPECT_DOUBLE_EQ(NrFr1CarrierLeakageLimit(c, k.power), k.limit) << k.power;
    }
}

TEST(NrFr1ReportChecks, CarrierLeakageAndObwRowsOnlyWhenAskedAndTheirVerdicts) {
    TxCheckCriteria criteria;
    criteria.carrierLeakage.maxAt0Dbm = -25;
    criteria.obw.nrMaxObw[3] = 19.0;  // 20 MHz
    criteria.obw.nrMaxObw[0] = 4.75;  // 5 MHz, and any bandwidth off the table
    TxTestStepCfg step;
    step.targetPower = 5.0f;
    Rows rows;
    // 0.0 is above the -25 limit and 30.0 above 19.0, so a true here means the check was skipped,
    // not passed.
    EXPECT_TRUE(CheckNrFr1CarrierLeakage(rows, criteria, step, 0.0));
    EXPECT_TRUE(CheckNrFr1Obw(rows, criteria, step, 20, 30.0));
    EXPECT_TRUE(rows.rows.empty()) << "neither asked for";

    step.caLeakageCheck = true;
    step.obwCheck = true;
    EXPECT_TRUE(CheckNrFr1CarrierLeakage(rows, criteria, step, -34.0));
    EXPECT_FALSE(CheckNrFr1CarrierLeakage(rows, criteria, step, -24.9));
    EXPECT_TRUE(CheckNrFr1Obw(rows, criteria, step, 20, 18.0));
    // 55 MHz falls back to entry 0, and 18.0 is over its 4.75, although the same value passed at
    // 20 MHz.
    EXPECT_FALSE(CheckNrFr1Obw(rows, criteria, step, 55, 18.0));
    ASSERT_EQ(rows.rows.size(), 4u);
    EXPECT_EQ(rows.rows[0].item, "CarrierLeakage");
    EXPECT_EQ(rows.rows[0].unit, "dB");
    EXPECT_DOUBLE_EQ(rows.rows[0].upper, -25);
    EXPECT_EQ(rows.rows[2].item, "OBW");
    EXPECT_EQ(rows.rows[2].unit, "MHz");
    EXPECT_DOUBLE_EQ(rows.rows[2].upper, 19.0);
    EXPECT_DOUBLE_EQ(rows.rows[3].upper, 4.75);
}

TEST(NrFr1ReportChecks, McsTexts) {
    EXPECT_STREQ(NrFr1McsText(0), "DFT-s-BPSK");
    EXPECT_STREQ(NrFr1McsText(3), "CP-16QAM");
    EXPECT_STREQ(NrFr1McsText(8), "DFT-s-256QAM");
    EXPECT_STREQ(NrFr1McsText(9), "CP-QPSK");
    EXPECT_STREQ(NrFr1McsText(255), "CP-QPSK");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
