// The NR test step run by the chain's flow on a bench phone with band n1 (Tx routes 11 and
// 12, Rx route 21): the traditional flag builds the traditional test, which measures through
// the link against the bench's truth and reports its rows to the caller; a cable the
// compensation misses by 3 dB fails the step, and the SRS test does not follow on a phone
// without a TAS verify list.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "handle/flows/flow_report_rows.h"
#include "handle/flows/nr_nsft_flows.h"
#include "items/base/driver_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_nr.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;

constexpr uint16_t kBand = 1;
constexpr uint32_t kUlKhz = 1950000, kDlKhz = 2140000;
constexpr uint16_t kTxRoutes[] = {11, 12};
constexpr uint16_t kRxRoute = 21;
constexpr int kTxPort = 7, kRxPort = 8;
constexpr double kRouteErrorDb = 0.3;  // each Tx route's PA over its nominal gain
constexpr double kTxPowersDbm[] = {10.0, 20.0};

std::string Cfg(const std::string& common) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=20\n"
                  "RX Measurement Bandwidth(MHz)=20\n%s"
                  "[NR NSFT Test Case_1]\nBAND Indicator=n1\nUplink Frequency(1KHz)=%u\n"
                  "Downlink Frequency(1KHz)=%u\nUplink Bandwidth(MHz)=20\n"
                  "Uplink SCS(KHz)=15\nDownlink SCS(KHz)=15\n"
                  "Downlink Bandwidth(MHz)=20\nUplink Power (dBm)=10.0, 20.0\nRB offset=0, 0\n"
                  "RB Length=50, 50\nDownlink Power (dBm)=-60.0, -70.0\nRSSI Test Bit Map=1, 0\n"
                  "BER Test Bit Map=0, 1\n",
                  common.c_str(), kUlKhz, kDlKhz);
    return text;
}

class NrNsftFlowBenchTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        truth.crystal.offsetPpb = 30.0;
        truth.crystal.ppbPerDacStep = 2.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        MmrfRfCapabilityTables& tables = Phone().nrTables;
        tables.bands.push_back({kBand, 0, 0});
        tables.rxType1Routes.push_back({kBand, kRxRoute});
        for (const uint16_t route : kTxRoutes) {
            tables.txRoutes.push_back({kBand, route, 1, 0, {20000, 0, 0, 0}});
            tables.txRxSyncRoutes.push_back({kBand, route, kRxRoute});
            quorsim::MmrfTxRouteTruth tx;
            tx.band = kBand;
            tx.lowKhz = 1920000;
            tx.highKhz = 1980000;
            tx.bandwidthsKhz = {20000};
            for (double& gain : tx.paGainDb) {
                gain = 20.0 + kRouteErrorDb;
            }
            tx.nominalPaGainDb = 20.0;
            tx.saturationDbm = 30.0;
            truth.mmrf.tx[{1, route}] = tx;
        }
        quorsim::MmrfRxRouteTruth rx;
        rx.band = kBand;
        rx.lowKhz = 2110000;
        rx.highKhz = 2170000;
        rx.lossDb[0] = 1.5;
        rx.lossDb[1] = 2.5;
        rx.saturationDbm = 0.0;
        truth.mmrf.rx[{1, kRxRoute}] = rx;
        quorsim::truth::Set(Id(), truth);
        quorsim::ports::SetPort(SimRat::kNr, kBand, 0, 0, kTxPort);
        quorsim::ports::SetPort(SimRat::kNr, kBand, 0, 1, kRxPort);
        UseCables(4.0, 4.0);
        StartConfigImage& start = handle_->StartConfig();
        start.SetFlag(START_FLAG_NR_NSFT_TX, 1);
        start.SetFlag(START_FLAG_NR_NSFT_RX, 1);
        start.SetFlag(START_FLAG_NR_NSFT_TRADITIONAL, 1);
        UseCfg(Cfg("Enable SRS NSFT=1\n"));
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }
    void TearDown() override {
        quorsim::rf::SetNoise({});
        MmrfPhoneTest::TearDown();
    }
    void UseCables(double trueDb, double compensatedDb) {
        missDb_ = trueDb - compensatedDb;
        for (int direction = 0; direction < 2; ++direction) {
            quorsim::ports::SetBandLoss(SimRat::kNr, kBand, direction, quorsim::ports::kEveryCarkit,
                                        {{10000, compensatedDb}, {40000, compensatedDb}});
        }
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, {{10000, trueDb}, {40000, trueDb}});
        quorsim::rf::SetTrueLoss(Id(), kRxPort, 1, {{10000, trueDb}, {40000, trueDb}});
    }
    // What reaches the instrument: the request at the PA's gain error, less the cable's miss.
    double ForeseenTxDbm(double requestDbm) const { return requestDbm + kRouteErrorDb - missDb_; }
    double missDb_ = 0.0;
};

TEST_F(NrNsftFlowBenchTest, TheTraditionalStepPassesWithTheBenchsFigures) {
    const struct {
        const char* what;
        double trueDb, compensatedDb, noiseDb, toleranceDb;
    } cases[] = {
        {"noise", 4.0, 4.0, 0.15, 0.6},
        {"lossy compensated cable", 9.0, 9.0, 0.0, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCables(c.trueDb, c.compensatedDb);
        quorsim::rf::SetNoise({c.noiseDb, 0.0, c.noiseDb, 0.0});
        EXPECT_EQ(RunNrNsft(*handle_), 0);
        const std::vector<S_REPORT_ITEM_T> tx = flow_testing::RowsEndingWith("TxPower");
        ASSERT_EQ(tx.size(), 4u);  // two routes, two steps
        for (size_t i = 0; i < tx.size(); ++i) {
            EXPECT_NEAR(tx[i].value, ForeseenTxDbm(kTxPowersDbm[i % 2]), c.toleranceDb)
                << "row " << i;
        }
        EXPECT_TRUE(driver_testing::FailedRows("").empty());
        // "Enable SRS NSFT" asks for it, but the phone lists no TAS verify paths.
        EXPECT_EQ(mmrf_testing::LinesWith("CNrSrsTestV7Class::ParseNsftConfig()"), 0u);
    }
}

// The same phone announcing its TAS verify list: the SRS test follows the passed step.
TEST_F(NrNsftFlowBenchTest, TheSrsTestFollowsOnAPhoneListingItsTasPaths) {
    constexpr size_t kSupportQueryTasVerifyList = 43;
    Phone().mmrf.items[kSupportQueryTasVerifyList] = mmrf_testing::Capable(0);
    try {
        RunNrNsft(*handle_);
    } catch (const CQuorErrorStatus&) {
        // Whether this bare verify list passes is the SRS test's own matter.
    }
    EXPECT_GE(flow_testing::RowsEndingWith("TxPower").size(), 4u);
    EXPECT_EQ(mmrf_testing::LinesWith("CNrSrsTestV7Class::ParseNsftConfig()"), 1u);
}

// 3 dB the compensation misses: every Tx step reads 3 dB low, outside the margin, and the
// item's failure fails the step.
TEST_F(NrNsftFlowBenchTest, ACableTheCompensationMissesFailsTheStep) {
    UseCables(9.0, 6.0);
    EXPECT_EQ(RunNrNsft(*handle_), 1);
    const std::vector<S_REPORT_ITEM_T> tx = flow_testing::RowsEndingWith("TxPower");
    ASSERT_FALSE(tx.empty());
    for (const S_REPORT_ITEM_T& row : tx) {
        EXPECT_TRUE(row.power == kTxPowersDbm[0] || row.power == kTxPowersDbm[1]) << row.power;
        EXPECT_EQ(row.result, 0u);
        EXPECT_NEAR(row.value, ForeseenTxDbm(row.power), 0.05);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
