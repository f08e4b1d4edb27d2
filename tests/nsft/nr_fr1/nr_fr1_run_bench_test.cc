#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "items/base/driver_test_support.h"
#include "nr_fr1_bench_fixture.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_list.h"
#include "sim/nsft/nr_rx_hold_support.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_rows;

constexpr int kCalIndex = 7;
constexpr int kMainPort = 5;
constexpr double kSensitivityTruthDbm = -95.0;
// The phone's RSSI report and the held losses are each rounded to 1/32 dB.
constexpr double kRounding = 2.0 / 32 + 1.0 / 256;

constexpr char kCommon[] =
    "[NR NSFT Common Settings]\n"
    "Enable Query Adjusted Tx Power Info From Target=0\n"
    "TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=10\n"
    "List Mode Trigger Mode=RX\n";
// An n1 RSSI case at two cells and its sensitivity step.
constexpr char kN1Case[] =
    "[NR NSFT Test Case_1]\nBAND Indicator=n1\nDownlink Bandwidth(MHz)=10\n"
    "Downlink Power (dBm)=-60,-70\nSNR Test Bit Map=1\n"
    "MAX Sensitivity Level (dBm)=-80\nMIN Sensitivity Level (dBm)=-110\n";

// The framework as a run flow constructs it, with its own command and report stages.
class RunFramework : public NrFr1NsftFramework {
  public:
    RunFramework(IItemHandle* handle, uint32_t id)
        : NrFr1NsftFramework(handle, id, ITEM_INDEX_NSFT, {false, true, false, false}) {}
};

class NrFr1RunBenchTest : public nr_fr1_testing::NrFr1FrameworkBenchTest {
  protected:
    void SetUp() override {
        NrFr1FrameworkBenchTest::SetUp();
        g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    }
    // The n1 Rx route's truth, the phone's held losses (offsetDb off that truth), the
    // sensitivity truth and the link: trueLossDb on the main port, compensationDb configured.
    void Bench(double offsetDb, double trueLossDb, double compensationDb) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        rx_.band = 1;
        rx_.calIndex = kCalIndex;
        rx_.lowKhz = 2110000;
        rx_.highKhz = 2170000;
        rx_.lossDb[0] = 0.9;
        rx_.lossDb[1] = 1.6;
        rx_.saturationDbm = 0.0;
        truth.mmrf.rx[{1, 60}] = rx_;
        quorsim::truth::Set(Id(), truth);
        quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kNr, 1, 0, kSensitivityTruthDbm);
        quorsim::rf::SetTrueLoss(Id(), kMainPort, 1, {{19000, trueLossDb}, {22000, trueLossDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, 1, 1, quorsim::ports::kEveryCarkit,
                                    {{19000, compensationDb}, {22000, compensationDb}});
        quorsim_test::HoldNrRxLosses(Id(), rx_, 60, {2110000, 2140000, 2170000}, offsetDb, 1,
                                     kCalIndex);
    }
    int Run(const std::string& cfg) {
        UseCfg(cfg);
        RunFramework framework(handle_, id_);
        g_rows.clear();
        const int result = framework.Run();
        status_ = framework.GetErrorStatus();
        return result;
    }
    static std::vector<S_REPORT_ITEM_T> Rows(const std::string& item) {
        std::vector<S_REPORT_ITEM_T> rows;
        for (const S_REPORT_ITEM_T& row : g_rows) {
            if (item == row.item) {
                rows.push_back(row);
            }
        }
        return rows;
    }

    quorsim::MmrfRxRouteTruth rx_;
    CQuorErrorStatus status_;
};

// Started by the downlink on a lossy compensated cable: each cell is heard at its power less
// the true loss plus what the instrument compensates, moved by the held losses' offset, and
// the sensitivity is the phone's truth referred to the instrument through the same link.
TEST_F(NrFr1RunBenchTest, RxTriggerRunReportsTheBenchsLevelsThroughTheLink) {
    const struct {
        const char* name;
        double offsetDb, trueLossDb, compensationDb, noiseDb, tolerance, sensTolerance;
    } cases[] = {
        {"exact link", 0.0, 2.0, 2.0, 0.0, kRounding, 1.0 / 32},
        {"lossy compensated link, held offset", 1.0, 3.0, 2.0, 0.0, kRounding, 1.0 / 32},
        // Ten samples a report at 0.5 dB: within 0.7 dB, over four deviations of the mean;
        // the sensitivity is one search on noisy levels: four deviations of one reading.
        {"noise", 0.5, 3.0, 2.0, 0.5, 0.7, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench(c.offsetDb, c.trueLossDb, c.compensationDb);
        quorsim::NoiseSigma noise;
        noise.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        ASSERT_EQ(Run(std::string(kCommon) + kN1Case), 0) << status_.GetStatusText();
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        const std::vector<S_REPORT_ITEM_T> rssi = Rows("PRxRSSI");
        ASSERT_EQ(rssi.size(), 2u);
        const double cells[] = {-60.0, -70.0};
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(rssi[k].value, cells[k] - c.trueLossDb + c.compensationDb + c.offsetDb,
                        c.tolerance)
                << k;
            EXPECT_EQ(rssi[k].result, 1) << k;
        }
        const std::vector<S_REPORT_ITEM_T> sens = Rows("PRxSensitivity");
        ASSERT_EQ(sens.size(), 1u);
        EXPECT_NEAR(sens[0].value, kSensitivityTruthDbm + c.trueLossDb - c.compensationDb,
                    c.sensTolerance);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
