// The LTE test step of the chain's flow on the V5 bench (lte_nsft_v5_bench_fixture.h): on a
// generation-4 phone the list-mode flow builds CLteNsftV5Class, whose rows reach the caller with
// the bench's figures; a route the bench makes 3 dB strong fails its own power rows and the
// step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handle/flows/flow_report_rows.h"
#include "handle/flows/lte_nsft_flows.h"
#include "nsft/lte/lte_nsft_v5_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

class LteNsftV5FlowBenchTest : public LteNsftV5BenchTest {
  protected:
    void SetUp() override {
        LteNsftV5BenchTest::SetUp();
        ConnectForFlow();
    }
};

// Case 1's two segments (routes 101 and 102), then case 2 (route 111); two steps each.
const uint16_t kRowRoutes[] = {101, 101, 102, 102, 101, 101, 102, 102, 111, 111};

TEST_F(LteNsftV5FlowBenchTest, GenerationFourRunsTheV5ItemWithTheBenchsFigures) {
    EXPECT_EQ(RunLteNsft(*handle_), 0);
    EXPECT_EQ(mmrf_testing::LinesWith("-- LTE NSFT V5 start --"), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 1u);
    const std::vector<S_REPORT_ITEM_T> tx = flow_testing::RowsEndingWith("TxPower");
    ASSERT_EQ(tx.size(), std::size(kRowRoutes));
    for (size_t i = 0; i < tx.size(); ++i) {
        EXPECT_EQ(tx[i].route, kRowRoutes[i]) << "row " << i;
        EXPECT_NEAR(tx[i].value, ExpectedTxDbm(kRowRoutes[i], kTxPowersDbm[i % 2]), 0.02)
            << "row " << i;
        EXPECT_NE(tx[i].result, 0u) << "row " << i;
    }
    EXPECT_TRUE(driver_testing::FailedRows("").empty());
}

TEST_F(LteNsftV5FlowBenchTest, AStrongRouteFailsItsOwnPowerRowsAndTheStep) {
    SetTruth({{102, 3.0}});
    EXPECT_NE(RunLteNsft(*handle_), 0);
    size_t failed = 0;
    for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
        if (row.result == 0) {
            EXPECT_EQ(row.route, 102) << row.item;
            EXPECT_NE(std::string(row.item).find("TxPower"), std::string::npos) << row.item;
            ++failed;
        }
    }
    // Route 102 sends 29 and 13 dBm against 26 and 10 in both of case 1's records.
    EXPECT_EQ(failed, 4u);
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
