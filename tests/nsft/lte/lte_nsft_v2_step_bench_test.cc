// The V2 LTE NSFT Rx step mode on a bench phone: a downlink-only band's case measured route
// by route through the phone's mixed Rx reports and judged. The expected figures come from
// the CFG text (cell powers, limits) and the bench's truth (cable losses against their
// compensation, a lossless Rx front end, the blocks a report adds), never from what the
// library read.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "foundation/report/report_property.h"
#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_v2_class.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

class V2Step : public CLteNsftV2Class {
  public:
    using CLteNsftV2Class::CLteNsftV2Class;
    void StartTest() override { StartRxOnlyBandTest(); }
};

// Band 29 (downlink only, index 28 on this generation) and band 3 (index 2), whose route rows
// the phone lists. Band 29's Rx route 30 is the one row of its table.
constexpr uint8_t kBand29Index = 28;
constexpr uint16_t kDownlink = 7225;  // 722.5 MHz
constexpr uint16_t kRxRoute = 30;
constexpr double kCellDbm[] = {-60.0, -75.0};
constexpr int kMainPort = 2, kDiversityPort = 4;
// 10 MHz: RSRP lies 10 log10(12 x 50) below the channel's power.
const double kRsrpBelowDb = 10 * std::log10(600.0);

const char kCfg[] =
    "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
    "RX Measurement Bandwidth(MHz)=10\nBER Limit (%)=5\nRSRP Delta Range (dBm)=3\n"
    "RSSI Delta Range (dBm)=5\nRSRQ Max (dBm)=-3\nRSRQ Min (dBm)=-20\nBER Test Blocks=250\n"
    "[LTE NSFT Test Case_1]\nBAND Indicator=BAND29\nUplink Frequency(100Khz)=7225\n"
    "Downlink Frequency(100Khz)=7225\nUplink Power (dBm)=20\nRB Length=12\nRB offset=0\n"
    "Downlink Power (dBm)=-60,-75\n";

class LteNsftV2StepBenchTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(3);
        PutU16(2u * 2, 3);
        PutU16(2u * kBand29Index, 29);
        for (size_t row = 0; row < 35; ++row) {
            PutU16(704 + row * 132 + 2, 3);
            PutU16(5324 + row * 180 + 2, 3);
        }
        Area()[5324] = 1;
        PutU16(5324 + 2, 29);
        PutU16(5324 + 36, kRxRoute);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.rx.clear();
        quorsim::MmrfRxRouteTruth rx;
        rx.band = 29;
        rx.lowKhz = 717000;
        rx.highKhz = 728000;
        rx.lossDb[0] = rx.lossDb[1] = 0.0;
        rx.lossDbPerC = 0.0;
        truth.mmrf.rx[{0, 229}] = rx;
        quorsim::truth::Set(Id(), truth);
        Wire(2.0, 2.0);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        UseCfg(kCfg);
    }

    // Band 29's cables: each Rx path's true loss against the loss configured for it.
    void Wire(double trueDb, double compensatedDb) {
        const int ports[3] = {3, kMainPort, kDiversityPort};
        for (int direction = 0; direction < 3; ++direction) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBand29Index, direction, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand29Index, 1, direction,
                                    ports[direction]);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand29Index, direction,
                                        quorsim::ports::kEveryCarkit, {{7000, compensatedDb}});
            quorsim::rf::SetTrueLoss(Id(), ports[direction], direction, {{7000, trueDb}});
        }
    }

    void BlocksPerReport(uint32_t blocks, bool stuck = false) {
        quorsim::NsftFaults faults = quorsim::nsft::Faults(Id());
        faults.mixRxBlocksPerReport = blocks;
        faults.mixRxCountsStuck = stuck;
        quorsim::nsft::SetFaults(Id(), faults);
    }

    // The run (the downlink-only band's test, then the check); its status, 0 for a pass.
    int32_t Run(V2Step& test) {
        try {
            test.ParseNsftConfig();
            test.StartTest();
            test.StartCheck();
        } catch (const CQuorErrorStatus& e) {
            return e.GetCode();
        }
        return 0;
    }
};

TEST_F(LteNsftV2StepBenchTest, TheDownlinkOnlyCaseReadsTheCellThroughItsCompensatedCable) {
    struct Case {
        const char* what;
        double trueDb, compensatedDb, noiseDb;
        double tolerance;
    };
    const Case cases[] = {
        {"quiet", 2.0, 2.0, 0.0, 0.1},
        {"lossy compensated cable", 9.0, 9.0, 0.0, 0.1},
        {"noisy", 2.0, 2.0, 0.3, 0.5},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Wire(c.trueDb, c.compensatedDb);
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        V2Step test(handle_, id_);
        ASSERT_EQ(Run(test), 0) << c.what;
        ASSERT_EQ(test.RxTraditionalResults().size(), 1u) << c.what;
        const LteNsftRxResult& r = test.RxTraditionalResults()[0];
        EXPECT_EQ(+r.testCaseIndex, 1);
        EXPECT_EQ(+r.band, 29);
        ASSERT_EQ(+r.frequency.rxRouteCount, 1);
        EXPECT_EQ(+r.frequency.routes[0].route, kRxRoute);
        ASSERT_EQ(+r.frequency.routes[0].stepCount, 2);
        for (int s = 0; s < 2; ++s) {
            const LteNsftRxStepResult& step = r.frequency.routes[0].steps[s];
            for (int p = 0; p < 2; ++p) {
                EXPECT_NEAR(step.rssi[p] / 128.0, kCellDbm[s], c.tolerance) << c.what << s << p;
                EXPECT_NEAR(step.rsrp[p] / 128.0, kCellDbm[s] - kRsrpBelowDb, c.tolerance)
                    << c.what << s << p;
            }
            // Far above the sensitivity: no block in error, the configured blocks counted.
            EXPECT_EQ(+step.crcNg, 0) << c.what;
            EXPECT_GE(+step.crcOk, 250) << c.what;
        }
    }
}

// A sync-free receiver test (the phone's capability and "Enable SyncFree Rx" both) keeps the
// RSSI per resource block as the phone reports it: 10 log10(50) below the cell at 10 MHz. Either
// alone takes it over the whole bandwidth.
TEST_F(LteNsftV2StepBenchTest, ASyncFreeReceiverTestKeepsTheRssiPerResourceBlock) {
    constexpr size_t kSyncFreeItem = 52;  // the LTE capability's byte 276
    const double perRbBelowDb = 10 * std::log10(50.0);
    const struct {
        bool capable, asked;
        double belowDb;
    } cases[] = {{true, true, perRbBelowDb}, {true, false, 0.0}, {false, true, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.capable ? "capable" : "not capable") +
                     (c.asked ? ", asked" : ", not asked"));
        TearDown();
        SetUp();
        SetItem(kSyncFreeItem, c.capable ? mmrf_testing::Capable(0) : 0u);
        std::string cfg = kCfg;
        if (c.asked) {
            cfg.insert(cfg.find("[LTE NSFT Test Case_1]"), "Enable SyncFree Rx=1\n");
        }
        UseCfg(cfg);
        V2Step test(handle_, id_);
        test.ParseNsftConfig();
        test.StartTest();
        ASSERT_EQ(test.RxTraditionalResults().size(), 1u);
        const LteNsftRxResult& r = test.RxTraditionalResults()[0];
        ASSERT_EQ(+r.frequency.routes[0].stepCount, 2);
        for (int s = 0; s < 2; ++s) {
            const LteNsftRxStepResult& step = r.frequency.routes[0].steps[s];
            for (int p = 0; p < 2; ++p) {
                EXPECT_NEAR(step.rssi[p] / 128.0, kCellDbm[s] - c.belowDb, 0.1) << s << p;
                EXPECT_NEAR(step.rsrp[p] / 128.0, kCellDbm[s] - kRsrpBelowDb, 0.1) << s << p;
            }
        }
    }
}

// The bench adds 125 blocks per report: the 250 configured arrive with the second read.
TEST_F(LteNsftV2StepBenchTest, SberCompletesTwoHundredFiftyBlocksInTwoReads) {
    BlocksPerReport(125);
    V2Step test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    EXPECT_EQ(Sent("QUOR_ERf_GetMixRxReport_CaMode_V2_r"), 2u * 2);
    const LteNsftTrxRouteBlock& route = test.RxTraditionalResults().at(0).frequency.routes[0];
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(route.steps[s].crcOk + route.steps[s].crcNg, 250) << s;
    }
}

// The cable-loss offsets are asked once per path and step, and not at all by a two-port test
// (its paths are measured without them; its diversity port stays unswitched, so the check
// leaves the diversity path out).
TEST_F(LteNsftV2StepBenchTest, OnlyAOnePortTestAsksForTheRxOffsets) {
    for (bool twoPort : {false, true}) {
        TearDown();
        SetUp();
        std::string cfg = kCfg;
        cfg.insert(cfg.find("[LTE NSFT Test Case_1]"), "SKIP_RXD_PATH_CHECK=1\n");
        UseCfg(cfg);
        V2Step test(handle_, id_, twoPort);
        ASSERT_EQ(Run(test), 0) << twoPort;
        EXPECT_EQ(Sent("VANTIX_LTE_GetCableLossOffset_r"), twoPort ? 0u : 2u * 2) << twoPort;
    }
}

// Counters that stop growing never complete a step: ten reads, then 4012.
TEST_F(LteNsftV2StepBenchTest, StalledCountersFailAfterTenReads) {
    BlocksPerReport(125, true);
    V2Step test(handle_, id_);
    EXPECT_EQ(Run(test), 4012);
    EXPECT_EQ(Sent("QUOR_ERf_GetMixRxReport_CaMode_V2_r"), 10u);
}

// 7 dB of the main and diversity cables left uncompensated: RSSI and RSRP read 7 dB low,
// beyond their 5 and 3 dB ranges.
TEST_F(LteNsftV2StepBenchTest, AnUncompensatedCableFailsTheCheck) {
    Wire(9.0, 2.0);
    V2Step test(handle_, id_);
    EXPECT_EQ(Run(test), 4000);
}

// A band whose route table lists no Rx route leaves the case unmeasured: that fails, it does
// not pass on no row at all.
TEST_F(LteNsftV2StepBenchTest, ABandWithoutRxRoutesFailsTheCheck) {
    Area()[5324] = 0;
    V2Step test(handle_, id_);
    EXPECT_EQ(Run(test), 4000);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V2_r", Id()), 0u);
}

std::vector<std::string> g_stepLines;
void QUORCAL_CALL KeepStepLine(const char* line) {
    g_stepLines.emplace_back(line);
}

// A sweep case may list more Rx steps than V2 measures (five): only then does the check note
// that just the first five are measured and judged, once per measured route. A sweep from -60
// dBm by 1 dB to -65 dBm has five Rx steps; to -66 dBm, six.
TEST_F(LteNsftV2StepBenchTest, OnlyASweepLongerThanTheMeasuredStepsNotesTheCut) {
    struct Row {
        const char* end;
        size_t notes;
    };
    const Row rows[] = {{"-65", 0u}, {"-66", 1u}};
    for (const Row& row : rows) {
        UseCfg(std::string(kCfg) +
               "TRX Power Measurement Operation=1\n"
               "Start Downlink Power (dBm)=-60\nStep Downlink Power (dBm)=1\n"
               "End Downlink Power (dBm)=" +
               row.end + "\n");
        g_stepLines.clear();
        quorsim::journal::Clear();
        handle_->RegisterLogCallback(&KeepStepLine);
        V2Step test(handle_, id_);
        Run(test);
        handle_->RegisterLogCallback(nullptr);
        size_t cut = 0, anyCut = 0;
        for (const std::string& line : g_stepLines) {
            cut += line.find("Test case 1: only the first 5 Rx steps are measured and judged") !=
                   std::string::npos;
            anyCut += line.find("Rx steps are measured and judged") != std::string::npos;
        }
        EXPECT_EQ(cut, row.notes) << row.end;
        EXPECT_EQ(anyCut, row.notes) << row.end;
        EXPECT_GT(quorsim::journal::Count("QUOR_ERf_GetMixRxReport_CaMode_V2_r", Id()), 0u)
            << row.end;
    }
}

TEST_F(LteNsftV2StepBenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    const auto prepare = [this] {
        TearDown();
        SetUp();
    };
    {
        V2Step test(handle_, id_);
        ASSERT_EQ(Run(test), 0);
    }
    // The stop at a route's end is only logged: the route's figures are taken by then.
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = prepare;
    const std::map<std::string, int32_t> codes = {
        {"QUOR_ERf_StartMixRx_CaMode_V2_r", 4009},
        {"QUOR_ERf_ResetCounter_r", 4010},
        {"QUOR_ERf_GetMixRxReport_CaMode_V2_r", 4011},
    };
    sweep.expectFailed = [this, &codes](const testing_support::JournalCall& call) {
        V2Step test(handle_, id_);
        const int32_t code = Run(test);
        const auto known = codes.find(call.function);
        if (known != codes.end()) {
            EXPECT_EQ(code, known->second) << call.function;
        } else {
            EXPECT_NE(code, 0) << call.function;
        }
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
