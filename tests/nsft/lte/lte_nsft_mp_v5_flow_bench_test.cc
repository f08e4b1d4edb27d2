// The LTE test step of the chain's flow on the multi-port V5 bench
// (lte_nsft_mp_v5_bench_fixture.h): on a generation-4 phone with the two-port NSFT flag the
// list-mode flow builds CLteNsftV5MultiPortClass, whose Tx and Rx rows reach the caller with
// the bench's figures; a diversity car kit whose port loses more than the library compensates
// fails its routes' Rx rows and the step.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handle/flows/flow_report_rows.h"
#include "handle/flows/lte_nsft_flows.h"
#include "nsft/lte/lte_nsft_mp_v5_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

class LteNsftMpV5FlowBenchTest : public LteNsftMpV5BenchTest {
  protected:
    void SetUp() override {
        LteNsftMpV5BenchTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_NSFT, 1);
        ConnectForFlow();
    }
};

// Case 1 holds 101 (car kit 0) and 102 (car kit 3), case 2 111 (car kit 2); two steps each.
const uint16_t kRowRoutes[] = {101, 101, 102, 102, 111, 111};
const double kRowPowers[] = {26.0, 10.0, 26.0, 10.0, 26.0, 10.0};

TEST_F(LteNsftMpV5FlowBenchTest, TwoPortGenerationFourRunsTheMultiPortItemWithTheBenchsFigures) {
    Wire(kLossyWiring);
    EXPECT_EQ(RunLteNsft(*handle_), 0);
    EXPECT_EQ(mmrf_testing::LinesWith("-- LTE Multi-Port NSFT V5 start --"), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 3u);
    const std::vector<S_REPORT_ITEM_T> tx = flow_testing::RowsEndingWith("TxPower");
    ASSERT_EQ(tx.size(), std::size(kRowRoutes));
    for (size_t i = 0; i < tx.size(); ++i) {
        EXPECT_EQ(tx[i].route, kRowRoutes[i]) << "row " << i;
        EXPECT_NEAR(tx[i].value, ExpectedMpTxDbm(kRowRoutes[i], kRowPowers[i]), 0.02)
            << "row " << i;
    }
    // Every Rx route's two steps, both paths, at the cell level less what its car kits' ports
    // lose beyond their compensation.
    const double perRe = 10.0 * std::log10(12.0 * kRbs);
    for (const char* item : {"PRxRSRP", "DRxRSRP"}) {
        SCOPED_TRACE(item);
        const int path = item[0] == 'P' ? 0 : 1;
        const std::vector<S_REPORT_ITEM_T> rows = flow_testing::RowsEndingWith(item);
        ASSERT_EQ(rows.size(), 14u * 2);
        for (size_t i = 0; i < rows.size(); ++i) {
            const uint16_t band = BandOfRoute(rows[i].route);
            ASSERT_NE(band, 0) << rows[i].route;
            EXPECT_NEAR(rows[i].value, ExpectedMpRxDbm(band, path, kRxPowersDbm[i % 2]) - perRe,
                        0.02)
                << "route " << rows[i].route << " row " << i;
        }
    }
    EXPECT_TRUE(driver_testing::FailedRows("").empty());
}

TEST_F(LteNsftMpV5FlowBenchTest, AnUndercompensatedDiversityCarkitFailsItsRoutesRxRows) {
    Wiring wiring = kMatchedWiring;
    wiring.at(5).portCable.trueDb += 4.0;
    Wire(wiring);
    EXPECT_NE(RunLteNsft(*handle_), 0);
    size_t failed = 0;
    for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
        if (row.result == 0) {
            // Only band 1's routes hear their diversity path through car kit 5.
            EXPECT_EQ(BandOfRoute(row.route), 1) << row.item;
            EXPECT_NE(std::string(row.item).find("DRx"), std::string::npos) << row.item;
            ++failed;
        }
    }
    EXPECT_GE(failed, 12u * 2);
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
