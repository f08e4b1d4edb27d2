// The LTE test step run by the chain's flow on a bench phone of generation 3 (band 1, Tx route
// 101, Rx routes 201 to 204): the list-mode flow builds the generation's item, which measures
// through the link against the bench's truth and reports its rows to the caller; the 2PortNSFT
// flag builds the multi-port item instead; a receiver the bench makes deaf fails the step.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "handle/flows/flow_report_rows.h"
#include "handle/flows/lte_nsft_flows.h"
#include "items/base/driver_test_support.h"
#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/nsft.h"

namespace QUORCalibrationLibrary {
namespace {

struct BandRow {
    uint8_t index;
    uint16_t band;
    bool fdd;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    uint16_t ul, dl;
    double gainErrorDb;
};
const BandRow kBands[] = {
    {0, 1, true, 1920000, 1980000, 2110000, 2170000, 19500, 21400, 0.6},
};
const uint16_t kRxRoutes[] = {201, 202, 203, 204};
constexpr double kTxPowersDbm[] = {20.0, 10.0};
constexpr double kRxPowersDbm[] = {-60.0, -75.0};

// The generation-3 route rows: Tx type 1 from byte 128 (rows of 516, routes from 100), Rx
// type 1 from byte 13028 (rows of 804, routes from 68), 25 rows each; count at 0, band at 2.
constexpr size_t kTxRows = 128, kTxRowSize = 516, kTxRoutesAt = 100;
constexpr size_t kRxRows = 13028, kRxRowSize = 804, kRxRoutesAt = 68;
constexpr size_t kRows = 25;

constexpr char kCfg[] =
    "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
    "RX Measurement Bandwidth(MHz)=10\n"
    "Uplink Power Margin(dB)=1.5\nBER Limit (%)=5\nRSRP Delta Range (dBm)=3\n"
    "RSSI Delta Range (dBm)=5\nRSRQ Max (dBm)=-3\nRSRQ Min (dBm)=-20\nBER Test Blocks=250\n"
    "[LTE NSFT Test Case_1]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
    "Downlink Frequency(100Khz)=21400\nMCS Mode=4\nUplink Power (dBm)=20,10\n"
    "RB Length=12,12\nRB offset=0,0\nDownlink Power (dBm)=-60,-75\n";

using lte_nsft_bench::Link;

class LteNsftFlowBenchTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(3);
        PutU16(0, 1);
        for (size_t row = 0; row < kRows; ++row) {
            PutU16(kTxRows + row * kTxRowSize + 2, 1);
            PutU16(kRxRows + row * kRxRowSize + 2, 1);
        }
        const size_t tx = kTxRows + (kRows - 1) * kTxRowSize;
        Area()[tx] = 1;
        PutU16(tx + kTxRoutesAt, 101);
        const size_t rx = kRxRows + (kRows - 1) * kRxRowSize;
        Area()[rx] = static_cast<uint8_t>(std::size(kRxRoutes));
        for (size_t i = 0; i < std::size(kRxRoutes); ++i) {
            PutU16(rx + kRxRoutesAt + 2 * i, kRxRoutes[i]);
        }
        lte_nsft_bench::UseListInstrument(Id(), 1000, 100000);
        lte_nsft_bench::SetFlatTruth(Id(), kBands);
        lte_nsft_bench::SetSteadyCrystal(Id());
        SetLink(Link{});
        UseCfg(kCfg);
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        // The item holds the instrument while it runs: the tester is connected.
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }
    void TearDown() override {
        quorsim::rf::SetNoise({});
        LtePhoneTest::TearDown();
    }
    void SetLink(const Link& link) {
        link_ = link;
        lte_nsft_bench::SetLink(Id(), link, kBands);
    }
    Link link_;
};

TEST_F(LteNsftFlowBenchTest, TheListModeStepPassesWithTheBenchsFigures) {
    const struct {
        const char* what;
        Link link;
        double noiseDb, toleranceDb;
    } cases[] = {
        {"noise", Link{}, 0.05, 0.15},
        {"lossy compensated cable", {{4.5, 3.0}, {4.0, 2.5}, {1.5, 1.0}}, 0.0, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetLink(c.link);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        EXPECT_EQ(RunLteNsft(*handle_), 0);
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_Start_TrxNsftV3_r", Id()), 1u);
        const std::vector<S_REPORT_ITEM_T> tx = flow_testing::RowsEndingWith("TxPower");
        ASSERT_EQ(tx.size(), 2u);
        for (size_t s = 0; s < tx.size(); ++s) {
            const double expected = kTxPowersDbm[s] + kBands[0].gainErrorDb -
                                    (c.link.tx.trueDb - c.link.tx.compensatedDb);
            EXPECT_NEAR(tx[s].value, expected, c.toleranceDb) << "step " << s;
            EXPECT_NE(tx[s].result, 0u);
        }
        const std::vector<S_REPORT_ITEM_T> rssi = flow_testing::RowsEndingWith("PRxRSSI");
        ASSERT_EQ(rssi.size(), std::size(kRxRoutes) * 2);
        for (size_t i = 0; i < rssi.size(); ++i) {
            const double expected =
                kRxPowersDbm[i % 2] - (c.link.main.trueDb - c.link.main.compensatedDb);
            EXPECT_NEAR(rssi[i].value, expected, c.toleranceDb) << "row " << i;
        }
        EXPECT_TRUE(driver_testing::FailedRows("").empty());
        EXPECT_EQ(mmrf_testing::LinesWith("-- LTE NSFT V3 start --"), 1u);
    }
}

// The 2PortNSFT flag builds the generation's multi-port item, which runs the same phone.
TEST_F(LteNsftFlowBenchTest, TheTwoPortFlagRunsTheMultiPortItem) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_NSFT, 1);
    EXPECT_EQ(RunLteNsft(*handle_), 0);
    EXPECT_EQ(mmrf_testing::LinesWith("-- LTE NSFT V3 MultiPort start --"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("-- LTE NSFT V3 start --"), 0u);
    EXPECT_FALSE(flow_testing::RowsEndingWith("TxPower").empty());
}

// Route 203 hears 8 dB low: its rows fail, the item reports the failure and the step fails.
TEST_F(LteNsftFlowBenchTest, ARouteTheBenchMakesDeafFailsTheStep) {
    quorsim::nsft::SetLteRxRouteOffsetDb(Id(), 203, -8.0);
    EXPECT_EQ(RunLteNsft(*handle_), 1);
    size_t failedOfRoute = 0;
    for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
        if (row.result == 0) {
            EXPECT_EQ(row.route, 203) << row.item;
            ++failedOfRoute;
        }
    }
    EXPECT_GT(failedOfRoute, 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
