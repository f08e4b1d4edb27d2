// The NR NSFT checks on route reports the bench measured: a phone with two n78 Tx routes (one
// whose PA saturates 3 dB below the top step) and one Rx route, measured step by step through
// the phone and instrument calls the traditional test makes, then judged, the failed steps
// collected, retried and replaced. Verdicts are foreseen from the bench's truth (the PA curve,
// the links) and the limits of the CFG text, never from what the instrument read.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "nsft/nr/nr_nsft_delegator.h"
#include "nsft/nr/nr_nsft_delegator_segments.h"
#include "nsft/nr/nr_rx_recording_owner.h"
#include "nsft/nr/nr_rx_strategy.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_nr.h"
#include "support/each_call_fails.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;

constexpr int kNrRat = 7;
constexpr int kBand = 78;  // TDD: the downlink on the uplink
constexpr uint16_t kTxRoute = 40;
constexpr uint16_t kWeakTxRoute = 42;  // its PA saturates at 20 dBm
constexpr uint16_t kRxRoute = 41;
constexpr uint32_t kUlKhz = 3500000;
constexpr uint8_t kBandwidthMhz = 20;
constexpr uint32_t kRbs = 51;  // 20 MHz at 30 kHz
constexpr int kTxPort = 5, kMainPort = 6, kDiversityPort = 7;
constexpr double kMarginDb = 2.0;
const float kTxPowers[3] = {0.0f, 10.0f, 23.0f};

// The limits every check of these tests reads; more common keys follow the section's header.
constexpr char kChecksCommon[] = "[NR NSFT Common Settings]\n";
constexpr char kChecksCfg[] =
    "[NR NSFT Common Settings]\n"
    "BER Test Blocks=50\n"
    "MAX Lower Offset NrAclr - relative power=-30\n"
    "MAX Lower Offset NrAclr - relative power - power class2=-37.5\n"
    "MAX 5MHz SEM Area1=-12.0\nMAX 100MHz SEM Area1=-26.0\n"
    "Max carrier leakage  10dBm (dBc)=-27.5\nMax carrier leakage   0dBm (dBc)=-24.5\n"
    "MAX Flatness RP2=9.0\nMIN Flatness RP2=-1.0\nMAX EVM (%rms) DFT-s-QPSK=17.5\n";

std::vector<std::string> g_rows;
void KeepRow(char* text) {
    g_rows.emplace_back(text);
}

// The failed rows by item name (the row text starts with its item).
std::map<std::string, int> FailedItems() {
    std::map<std::string, int> failed;
    for (const std::string& row : g_rows) {
        if (row.find("FAIL") != std::string::npos) {
            const std::string header = row.substr(0, row.find(' '));
            failed[header.substr(header.rfind('_') + 1)] += 1;
        }
    }
    return failed;
}

struct Row {
    std::string text;
    double value = NAN, lower = NAN, upper = NAN;
    bool failed = false;
};
// The rows of an item (the header ends with it), in order, with their limits.
std::vector<Row> RowsOf(const std::string& item) {
    std::vector<Row> rows;
    for (const std::string& text : g_rows) {
        const std::string header = text.substr(0, text.find(' '));
        if (header.size() <= item.size() ||
            header.compare(header.size() - item.size() - 1, std::string::npos, "_" + item) != 0) {
            continue;
        }
        Row row;
        row.text = text;
        row.failed = text.find("FAIL") != std::string::npos;
        std::sscanf(text.c_str() + header.size(), " %lf", &row.value);
        const size_t open = text.find('[', header.size());
        if (open != std::string::npos) {
            std::sscanf(text.c_str() + open, "[ %lf , %lf", &row.lower, &row.upper);
        }
        rows.push_back(row);
    }
    return rows;
}

class NrNsftChecksBenchTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        target_testing::g_nrGenerationWord = quorsim::capability::Capable(1);  // Corm
        handle_->ResetTargetInfo();
        quorsim::PhoneTruth truth = quorsim::truth::Of(H());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        // The crystal 0.05 ppm off at the phone's AFC setting.
        truth.crystal.offsetPpb = 50.0;
        truth.crystal.ppbPerDacStep = 2.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        quorsim::MmrfTxRouteTruth tx;
        tx.band = kBand;
        tx.calIndex = 7;
        tx.lowKhz = 3300000;
        tx.highKhz = 3800000;
        tx.bandwidthsKhz = {20000, 100000};
        for (double& gain : tx.paGainDb) {
            gain = 20.0;
        }
        tx.nominalPaGainDb = 20.0;
        tx.saturationDbm = 30.0;
        truth.mmrf.tx[{1, kTxRoute}] = tx;
        tx.saturationDbm = 20.0;
        truth.mmrf.tx[{1, kWeakTxRoute}] = tx;
        quorsim::MmrfRxRouteTruth rx;
        rx.band = kBand;
        rx.calIndex = 8;
        rx.lowKhz = 3300000;
        rx.highKhz = 3800000;
        rx.lossDb[0] = 1.2;
        rx.lossDb[1] = 2.1;
        rx.saturationDbm = 0.0;
        truth.mmrf.rx[{1, kRxRoute}] = rx;
        quorsim::truth::Set(H(), truth);
        const int ports[3] = {kTxPort, kMainPort, kDiversityPort};
        for (int type = 0; type < 3; ++type) {
            quorsim::ports::SetBandCarkit(SimRat::kNr, kBand, type, 1);
            quorsim::ports::SetPort(SimRat::kNr, kBand, 1, type, ports[type]);
        }
        UseCables(1.5, 1.5);
        UseCfg(kChecksCfg);
    }
    void TearDown() override {
        quorsim::rf::SetNoise({});
        target_testing::g_nrGenerationWord = 0;
        DynamicPhoneTest::TearDown();
    }
    int H() { return static_cast<int>(Id()); }

    // The Tx and main Rx cables lose this much, and the instrument compensates what the bench
    // file says; the diversity cable is wired and lossless.
    void UseCables(double trueDb, double compensatedDb) {
        quorsim::ports::SetBandLoss(SimRat::kNr, kBand, 0, quorsim::ports::kEveryCarkit,
                                    {{33000, compensatedDb}, {38000, compensatedDb}});
        quorsim::ports::SetBandLoss(SimRat::kNr, kBand, 1, quorsim::ports::kEveryCarkit,
                                    {{33000, compensatedDb}, {38000, compensatedDb}});
        quorsim::rf::SetTrueLoss(H(), kTxPort, 0, {{33000, trueDb}, {38000, trueDb}});
        quorsim::rf::SetTrueLoss(H(), kMainPort, 1, {{33000, trueDb}, {38000, trueDb}});
        quorsim::rf::SetTrueLoss(H(), kDiversityPort, 2, {{33000, 0.0}, {38000, 0.0}});
    }
    void UseCfg(const std::string& text) {
        const std::string path =
            ::testing::TempDir() + "nr_checks_" + std::to_string(::getpid()) + ".cfg";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handle_->SetCfg(std::make_unique<TIniFile>(path.c_str()));
        ASSERT_EQ(handle_->GetCfg()->EnsureLoaded(), E_INI_FILE_OK);
    }
    // What the route's PA sends of a step at P: without tables the phone sends entry 0 at its
    // nominal gain, which the truth here makes exact, through the PA's compression.
    double TruthTxDbm(uint16_t route, double powerDbm) {
        const quorsim::MmrfTxRouteTruth tx = quorsim::truth::Of(H()).mmrf.tx.at({1, route});
        return quorsim::mmrf_truth::CompressedTxDbm(
            tx,
            powerDbm + quorsim::mmrf_truth::TxGainDb(tx, 0, 20000, kUlKhz) - tx.nominalPaGainDb);
    }

    // One Tx step as the traditional test runs it; a failed call leaves the power unmeasured
    // (NaN) with the call's failure as the step's error text.
    NrNsftTxStepReport MeasureTx(uint16_t route, float powerDbm,
                                 uint8_t bandwidthMhz = kBandwidthMhz) {
        const uint32_t channelRbs = bandwidthMhz == 50 ? 133 : bandwidthMhz == 40 ? 106 : kRbs;
        NrNsftTxStepReport report{};
        report.txPowerDbm = NAN;
        const auto failed = [&](const char* call) {
            std::snprintf(report.errorInfo, sizeof report.errorInfo, "%s failed", call);
            platform::QUOR_NRf_TestStop_V7_r(H(), 5000);
            return report;
        };
        if (platform::VANTIX_NR_SwitchRfPort_r(H(), 0, kTxPort) != 0)
            return failed("switch");
        if (platform::VANTIX_NR_ConfigCableLoss_r(H(), kBand, 0, 0, 1) != 0)
            return failed("loss");
        // The phone syncs to the instrument's downlink on its main path.
        if (platform::VANTIX_NR_SwitchRfPort_r(H(), 1, kMainPort) != 0)
            return failed("switch");
        if (platform::VANTIX_NR_ConfigCableLoss_r(H(), kBand, 1, 0, 1) != 0)
            return failed("loss");
        const NrTradNsftPreSetting preset{1, 0, bandwidthMhz, 0, 0, 0};
        if (platform::VANTIX_NR_TRAD_NSFT_PreSetting_r(H(), &preset) != 0)
            return failed("preset");
        NrTradNsftTxMeasure setup{};
        setup.powerTest = setup.evmTest = setup.aclrTest = setup.semTest = 1;
        setup.carrierLeakageTest = setup.flatnessTest = 1;
        setup.band = kBand;
        setup.ulFrequencyKhz = kUlKhz;
        setup.expectedPowerDbm = powerDbm;
        setup.dlSyncFrequencyKhz = kUlKhz;
        setup.dlSyncPowerDbm = -60.0f;
        setup.ulSpacing = 1;
        setup.bandwidthMHz = bandwidthMhz;
        setup.rbLength = static_cast<uint16_t>(channelRbs);
        setup.fdd = 0;
        if (platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(H(), &setup) != 0) {
            return failed("measure set-up");
        }
        NrPuschNsftRequest request{};
        request.form = 1;
        request.band = kBand;
        request.duplex = 1;
        request.ulFrequencyKhz = kUlKhz;
        request.bandwidthRbs = bandwidthMhz * 1000u;  // the phone takes the channel in kHz
        request.rbOffset = 20;
        request.rbLength = 10;
        request.spacing = 1;
        request.mcs = 2;
        request.powerX256 = static_cast<int32_t>(std::lround(powerDbm * 256));
        request.txRoute = route;
        request.syncRxRoute = 1;
        NrTxPuschV7Req raw{};
        std::memcpy(&raw, &request, sizeof raw);
        unsigned int status = 99;
        if (platform::QUOR_NRf_TxPusch_V7_r(H(), 10000, &raw, &status) != 0 || status != 0) {
            return failed("PUSCH");
        }
        NrNsftTxStepReport measured{};
        if (platform::VANTIX_NR_TRAD_NSFT_FetchTxResult_r(H(), &setup, &measured) != 0) {
            return failed("fetch");
        }
        if (platform::QUOR_NRf_TestStop_V7_r(H(), 5000) != 0)
            return failed("stop");
        return measured;
    }

    // One Rx step: the cell at the step's power, a fresh count and one mixed Rx report.
    NrNsftRxStepReport MeasureRx(const NsftNrRxTestStepInfo& step, float cellDbm) {
        NrNsftRxStepReport report;
        report.kpiType = static_cast<uint16_t>(step.kpiType);
        report.stepIndex = step.stepIndex;
        report.antennaMask = static_cast<uint8_t>(step.antennaMask);
        report.rssiMain = report.rssiDiv = NAN;
        const auto failed = [&](const char* call) {
            report.pathMask = 3;  // judged: nothing was measured on either path
            report.errorInfoMain = report.errorInfoDiv = std::string(call) + " failed";
            return report;
        };
        if (platform::VANTIX_NR_SwitchRfPort_r(H(), 1, kMainPort) != 0)
            return failed("switch");
        if (platform::VANTIX_NR_ConfigCableLoss_r(H(), kBand, 1, 0, 1) != 0)
            return failed("loss");
        if (platform::VANTIX_NR_SwitchRfPort_r(H(), 2, kDiversityPort) != 0)
            return failed("switch");
        const NrNsftRxInitialize init{kBand, 0, 1, 0, kBandwidthMhz, kUlKhz, 0, 0, {}};
        if (platform::VANTIX_NR_NSFT_RxInitialize_r(H(), &init) != 0)
            return failed("cell");
        if (platform::VANTIX_NR_NSFT_ChangeCellPower_r(H(), cellDbm) != 0)
            return failed("power");
        NrMixRxV7Request request{};
        request.mode = 1;
        request.reportCount = 10;
        request.dlFrequencyKhz = kUlKhz;
        request.spacing = 1;
        request.band = kBand;
        request.bandwidthRbs = kBandwidthMhz * 1000u;
        request.rxRoute = kRxRoute;
        unsigned int status = 99;
        if (platform::QUOR_NRf_StartMixRx_V7_r(H(), 10000, &request, &status) != 0 || status != 0) {
            return failed("mixed Rx");
        }
        if (platform::QUOR_NRf_ResetCounter_r(H(), 5000) != 0)
            return failed("reset");
        NrMixRxV7Report mix{};
        if (platform::QUOR_NRf_GetMixRxReport_V7_r(H(), 10000, &mix) != 0)
            return failed("report");
        platform::QUOR_NRf_TestStop_V7_r(H(), 5000);
        double sum[2] = {0, 0};
        const int count = std::min<int>(mix.count, kNrMixRxSamples);
        for (int v = 0; v < count; ++v) {
            sum[0] += mix.rssi[0][v] / 128.0;
            sum[1] += mix.rssi[1][v] / 128.0;
        }
        report.rssiMain = count > 0 ? sum[0] / count : NAN;
        report.rssiDiv = count > 0 ? sum[1] / count : NAN;
        report.crcOkMain = mix.goodBlocks;
        report.crcFailMain = mix.errorBlocks;
        report.pathMask = 3;
        return report;
    }

    // Three segments of test case 1 on n78: two Tx segments and an Rx segment with one RSSI
    // and one BER step on the combined path.
    NrNsftTestCaseList Segments() {
        NrNsftTestCaseList cases;
        for (uint16_t segment = 0; segment < 3; ++segment) {
            NrNsftTestCase c;
            c.testCaseNo = 1;
            c.testcaseSegmentIndex = segment;
            c.bandNo = kBand;
            if (segment < 2) {
                NrNsftTxStepCfg& tx = c.tx;
                tx.txStepCount = 3;
                tx.ulFrequencyKhz = kUlKhz;
                tx.ulBandwidthsMhz = {kBandwidthMhz};
                tx.ulScs = 1;
                for (size_t i = 0; i < 3; ++i) {
                    tx.uplinkPowers.push_back(segment == 0 ? kTxPowers[i] : kTxPowers[i] - 5.0f);
                    tx.powerUpperMargins.push_back(static_cast<float>(kMarginDb));
                    tx.powerLowerMargins.push_back(static_cast<float>(kMarginDb));
                    tx.rbOffsets.push_back(20);
                    tx.rbLengths.push_back(10);
                    tx.mcsModes.push_back(2);
                }
                tx.txPowerTestBits.assign(3, true);
                tx.evmTestBits.assign(3, false);
                c.txRoutes = {kTxRoute, kWeakTxRoute};
            } else {
                c.rx.dlFrequencyKhz = kUlKhz;
                c.rx.dlBandwidthsMhz = {kBandwidthMhz};
                c.rx.paths[kNrRxBothPath].rssiPowers = {-60.0f};
                c.rx.paths[kNrRxBothPath].berPowers = {-80.0f};
                c.rxRoutes = {kRxRoute};
            }
            cases.push_back(c);
        }
        return cases;
    }

    // Measures every selected step of every route of the cases; `stuckBlocks` names the Rx
    // step (kind) whose block counters stop.
    void Measure(NrNsftTestCaseList& cases, int stuckKind = -1) {
        for (NrNsftTestCase& c : cases) {
            for (const uint16_t route : c.txRoutes) {
                NrNsftTxRouteReport report;
                report.route = route;
                report.carkit = 1;
                const std::vector<bool> mask = nr_nsft::GetTxCheckStepMask(c, route);
                for (uint32_t i = 0; i < c.tx.txStepCount; ++i) {
                    report.stepReports.push_back(
                        i < mask.size() && mask[i]
                            ? MeasureTx(route, c.tx.uplinkPowers[i], c.tx.ulBandwidthsMhz.front())
                            : NrNsftTxStepReport{});
                }
                c.txReport.push_back(report);
            }
            for (const uint16_t route : c.rxRoutes) {
                NrNsftRxRouteReport report;
                report.route = route;
                report.carkits = {1};
                NrRxStepList steps;
                mix_.PrepareRxTestSteps(c, report, steps);
                for (const NsftNrRxTestStepInfo& step : steps) {
                    quorsim::NrNsftFaults faults;
                    faults.mixRxCountsStuck = static_cast<int>(step.kpiType) == stuckKind;
                    quorsim::nsft::SetNrFaults(H(), faults);
                    report.stepReports[step.reportSeq] = MeasureRx(
                        step, NrNsftRxTestStrategy::GetRxTestPower(run_->status, Id(), c.rx, step));
                }
                quorsim::nsft::SetNrFaults(H(), {});
                c.rxReport.push_back(report);
            }
        }
    }

    struct Run {
        explicit Run(NrNsftChecksBenchTest& t)
            : routes(t.handle_, kNrRat),
              compatibility(t.handle_, t.Id(), &status),
              power(t.handle_, t.Id(), 1, &status),
              delegator(t.handle_, t.Id()) {
            delegator.SetErrorStatus(&status);
            delegator.SetNsftRouteAgent(&routes);
            delegator.SetCfgCompatibilityAgent(&compatibility);
            delegator.SetAdjustedTxPowerAgent(&power);
            delegator.SetCommonSettings(&settings);
            settings.bCheckAclrByPowerClass = 1;
            delegator.ParseTxCheckCriteria(tx);
            delegator.ParseRxCheckCriteria(rx);
            rx.enabled = 1;
            delegator.Reports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
            delegator.Reports().SetUtReportCallback(&KeepRow);
            g_rows.clear();
        }
        CQuorErrorStatus status;
        CMmrfNsftRouteAgent routes;
        CNrNsftCfgCompatibilityAgent compatibility;
        CMmrfAdjustedTxPowerAgent power;
        NrNsftCommonSettings settings;
        CNrNsftDelegatorClass delegator;
        NrNsftTxCheckCriteria tx;
        NrNsftRxCheckCriteria rx;
    };
    uint8_t Judge(NrNsftTestCaseList& cases) {
        const std::list<uint8_t> bandwidths{kBandwidthMhz};
        const uint8_t txFailed = run_->delegator.StartTxCheck(cases, run_->tx, bandwidths);
        const uint8_t rxFailed = run_->delegator.StartRxCheck(cases, run_->rx, bandwidths);
        return static_cast<uint8_t>(txFailed | rxFailed);
    }

    // The traditional test's step enumeration, which also takes a retry copy's BER steps.
    nr_testing::RecordingOwner owner_;
    NrNsftRxMix mix_{owner_, 5};
    std::unique_ptr<Run> run_;
};

// A case holding two measurement bandwidths is judged at each, its route reports every time;
// a bandwidth no case holds only logs its line.
TEST_F(NrNsftChecksBenchTest, ACaseIsJudgedAtEachBandwidthItHolds) {
    run_ = std::make_unique<Run>(*this);
    testing_support::CapturedLog log;
    NrNsftTestCaseList cases{Segments().front()};
    cases.front().tx.ulBandwidthsMhz = {kBandwidthMhz, 100};
    Measure(cases);
    const std::list<uint8_t> bandwidths{kBandwidthMhz, 50, 100};
    run_->delegator.StartTxCheck(cases, run_->tx, bandwidths);
    // Two routes of three steps, at 20 and at 100 MHz.
    EXPECT_EQ(RowsOf("TxPower").size(), 2u * 3u * 2u);
    size_t headers = 0, bandwidthLines = 0;
    for (const std::string& row : g_rows) {
        headers += row.find("[TX Test Case 1] Band: 78") != std::string::npos ? 1 : 0;
    }
    for (const testing_support::CapturedLine& line : log.Lines()) {
        bandwidthLines +=
            line.text.find("StartTxCheckByBandwidth() Bandwidth:( 50MHz)") != std::string::npos ? 1
                                                                                                : 0;
    }
    EXPECT_EQ(bandwidthLines, 1u);
    EXPECT_EQ(headers, 2u);
}

TEST_F(NrNsftChecksBenchTest, TheLowStepAndTheBlocklessStepFailAndTheirRetryReplacesThem) {
    run_ = std::make_unique<Run>(*this);
    // The weak route's PA cannot reach the 23 dBm step: the truth foresees it more than the
    // margin low, and every other step within it.
    for (const uint16_t route : {kTxRoute, kWeakTxRoute}) {
        for (size_t i = 0; i < 3; ++i) {
            const double miss = TruthTxDbm(route, kTxPowers[i]) - kTxPowers[i];
            EXPECT_EQ(std::fabs(miss) > kMarginDb, route == kWeakTxRoute && i == 2) << miss;
        }
    }
    NrNsftTestCaseList cases = Segments();
    Measure(cases, kNrRxBer);
    EXPECT_EQ(Judge(cases), 1);
    const std::map<std::string, int> failed = FailedItems();
    EXPECT_EQ(failed, (std::map<std::string, int>{{"TxPower", 1}, {"CRC-Count", 1}, {"BER", 1}}));
    // The rows' values are the bench's: the low step at the PA's saturation, the blockless
    // step at 100 %.
    const NrNsftTxRouteReport& weak = cases.front().txReport[1];
    EXPECT_NEAR(weak.stepReports[2].txPowerDbm, TruthTxDbm(kWeakTxRoute, 23.0), 0.05);
    ASSERT_EQ(RowsOf("BER").size(), 1u);
    EXPECT_DOUBLE_EQ(RowsOf("BER")[0].value, 100.0);
    EXPECT_DOUBLE_EQ(RowsOf("CRC-Count")[0].value, 0.0);
    EXPECT_DOUBLE_EQ(RowsOf("CRC-Count")[0].lower, 50.0);  // the CFG's block count
    // The RSSI step reads the cell less the route's true path loss (the main cable is
    // compensated, the diversity one wired).
    const std::vector<Row> prx = RowsOf("PRxRSSI");
    const std::vector<Row> drx = RowsOf("DRxRSSI");
    ASSERT_EQ(prx.size(), 1u);
    ASSERT_EQ(drx.size(), 1u);
    const quorsim::MmrfRxRouteTruth rxTruth = quorsim::truth::Of(H()).mmrf.rx.at({1, kRxRoute});
    EXPECT_NEAR(prx[0].value, -60.0 - rxTruth.lossDb[0], 1.0 / 32);
    EXPECT_NEAR(drx[0].value, -60.0 - rxTruth.lossDb[1], 1.0 / 32);
    EXPECT_DOUBLE_EQ(prx[0].lower, -63.0);
    EXPECT_DOUBLE_EQ(prx[0].upper, -57.0);

    std::vector<NrNsftFailedTestCase> fails;
    run_->delegator.CollectFailSteps(cases, fails);
    ASSERT_EQ(fails.size(), 2u);
    EXPECT_EQ(fails[0].testcaseSegmentIndex, 0);
    ASSERT_EQ(fails[0].txFailRoutes.size(), 1u);
    EXPECT_EQ(fails[0].txFailRoutes[0].route, kWeakTxRoute);
    EXPECT_EQ(fails[0].txFailRoutes[0].txFailSteps, std::vector<uint32_t>{2});
    EXPECT_TRUE(fails[0].rxFailRoutes.empty());
    EXPECT_EQ(fails[1].testcaseSegmentIndex, 2);
    ASSERT_EQ(fails[1].rxFailRoutes.size(), 1u);
    ASSERT_EQ(fails[1].rxFailRoutes[0].rxFailSteps.size(), 1u);
    const NsftNrRxTestStepInfo& rxFail = fails[1].rxFailRoutes[0].rxFailSteps.front();
    EXPECT_EQ(rxFail.kpiType, static_cast<uint32_t>(kNrRxBer));
    EXPECT_EQ(rxFail.reportSeq, 1u);

    NrNsftTestCaseList retry;
    run_->delegator.CreateRetryTestCaseList(fails, cases, retry);
    ASSERT_EQ(retry.size(), 2u);
    const std::vector<bool> mask = retry.front().retryTxStepMasks.at(kWeakTxRoute);
    for (size_t i = 0; i < mask.size(); ++i) {
        EXPECT_EQ(mask[i], i == 2) << i;
    }

    // Retry 1: the counters run again but the PA is still the weak one. Only the failed steps
    // are judged; the Rx step passes and replaces its first result, the Tx step fails again
    // and keeps its first report, flag and retry number.
    Measure(retry);
    g_rows.clear();
    EXPECT_EQ(Judge(retry), 1);
    EXPECT_EQ(FailedItems(), (std::map<std::string, int>{{"TxPower", 1}}));
    ASSERT_EQ(RowsOf("TxPower").size(), 1u);
    EXPECT_NE(RowsOf("TxPower")[0].text.find("Route42_"), std::string::npos);
    EXPECT_NE(RowsOf("TxPower")[0].text.find("PowerStep2_"), std::string::npos);
    EXPECT_EQ(RowsOf("BER").size(), 1u);
    EXPECT_TRUE(RowsOf("PRxRSSI").empty());
    const double firstLow = weak.stepReports[2].txPowerDbm;
    run_->delegator.ReplacePassStepResult(fails, cases, retry, 1);
    EXPECT_TRUE(weak.stepFailed[2]);
    EXPECT_EQ(weak.retryNumbers, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(weak.stepReports[2].txPowerDbm, firstLow);
    const NrNsftRxRouteReport& rx = cases.back().rxReport[0];
    EXPECT_EQ(rx.stepFailed, (std::vector<bool>{false, false}));
    EXPECT_EQ(rx.retryNumbers, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(rx.stepReports[1].crcOkMain + rx.stepReports[1].crcFailMain, 50u);

    // Retry 2, after the PA is swapped for one that reaches the step: only the Tx step is left
    // to retry, it passes and replaces the first result with the retry's number.
    std::vector<NrNsftFailedTestCase> still;
    run_->delegator.CollectFailSteps(cases, still);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_TRUE(still[0].rxFailRoutes.empty());
    quorsim::PhoneTruth truth = quorsim::truth::Of(H());
    truth.mmrf.tx[{1, kWeakTxRoute}].saturationDbm = 30.0;
    quorsim::truth::Set(H(), truth);
    NrNsftTestCaseList second;
    run_->delegator.CreateRetryTestCaseList(still, cases, second);
    Measure(second);
    g_rows.clear();
    EXPECT_EQ(Judge(second), 0);
    EXPECT_TRUE(FailedItems().empty());
    run_->delegator.ReplacePassStepResult(still, cases, second, 2);
    EXPECT_FALSE(weak.stepFailed[2]);
    EXPECT_EQ(weak.retryNumbers, (std::vector<int32_t>{0, 0, 2}));
    EXPECT_NEAR(weak.stepReports[2].txPowerDbm, TruthTxDbm(kWeakTxRoute, 23.0), 0.05);
    EXPECT_EQ(weak.stepReports[2].errorInfo[0], '\0');
    // Judged again, the first run passes whole, the replaced step marked with its retry.
    g_rows.clear();
    EXPECT_EQ(Judge(cases), 0);
    EXPECT_TRUE(FailedItems().empty());
    size_t marked = 0;
    for (const Row& row : RowsOf("TxPower")) {
        const bool replacedRow = row.text.find("Route42_") != std::string::npos &&
                                 row.text.find("PowerStep2_[23.000]") != std::string::npos;
        EXPECT_EQ(row.text.find("(retry2)") != std::string::npos, replacedRow) << row.text;
        marked += replacedRow ? 1 : 0;
    }
    EXPECT_EQ(marked, 1u);
    // The Rx step with the BER check, replaced by the first retry, is marked with that retry.
    const std::vector<Row> ber = RowsOf("BER");
    ASSERT_EQ(ber.size(), 1u);
    EXPECT_NE(ber[0].text.find("(retry1)"), std::string::npos) << ber[0].text;
    // A step no retry replaced carries no retry mark.
    ASSERT_FALSE(RowsOf("PRxRSSI").empty());
    for (const Row& row : RowsOf("PRxRSSI")) {
        EXPECT_EQ(row.text.find("(retry"), std::string::npos) << row.text;
    }
}

TEST_F(NrNsftChecksBenchTest, NoiseAndALossyCompensatedCableStillPassAtTheTruth) {
    struct Case {
        const char* what;
        double trueDb, compensatedDb;
        quorsim::NoiseSigma noise;
        double toleranceDb;
    };
    quorsim::NoiseSigma noisy;
    noisy.powerDb = 0.2;
    noisy.rxLevelDb = 0.2;
    const Case cases[] = {{"noise", 1.5, 1.5, noisy, 0.8}, {"lossy cable", 9.0, 9.0, {}, 0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseCables(c.trueDb, c.compensatedDb);
        quorsim::rf::SetNoise(c.noise);
        run_ = std::make_unique<Run>(*this);
        NrNsftTestCaseList segments = Segments();
        segments.front().txRoutes = {kTxRoute};
        Measure(segments);
        EXPECT_EQ(Judge(segments), 0);
        EXPECT_TRUE(FailedItems().empty());
        const NrNsftTxRouteReport& report = segments.front().txReport[0];
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(report.stepReports[i].txPowerDbm, TruthTxDbm(kTxRoute, kTxPowers[i]),
                        c.toleranceDb);
        }
    }
    // A cable losing 3 dB more than the file says: every Tx step (3 + 2 x 3) reads 3 dB low
    // and fails its 2 dB margin; the main path's RSSI (-60 - 1.2 - 3 dB) falls out of its 3 dB
    // window, the wired diversity path's does not.
    UseCables(4.5, 1.5);
    quorsim::rf::SetNoise({});
    run_ = std::make_unique<Run>(*this);
    NrNsftTestCaseList segments = Segments();
    segments.front().txRoutes = {kTxRoute};
    Measure(segments);
    EXPECT_EQ(Judge(segments), 1);
    EXPECT_EQ(FailedItems(), (std::map<std::string, int>{{"TxPower", 9}, {"PRxRSSI", 1}}));
}

// A test case without margins of its own is judged in the window of the common section's
// margin, in either spelling: a cable losing 3 dB more than the instrument compensates reads
// each step 3 dB below what the route sends, inside a 3.5 dB margin, outside a 2.5 dB one and
// outside the 1 dB a file without the key gets.
TEST_F(NrNsftChecksBenchTest, TheCommonMarginIsTheTxWindowOfACaseWithoutItsOwn) {
    constexpr char kCase[] =
        "[NR NSFT Test Case_1]\nBAND Indicator=n78\nUplink Frequency(1KHz)=3500000\n"
        "Downlink Frequency(1KHz)=3500000\nUplink Bandwidth(MHz)=20\nUplink Power (dBm)=0, 10, 23\n"
        "RB offset=20, 20, 20\nRB Length=10, 10, 10\nEVM Test Bit Map=0, 0, 0\n"
        "ACLR Test Bit Map=0, 0, 0\nSEM Test Bit Map=0, 0, 0\nFlatness Test Bit Map=0, 0, 0\n"
        "Carrier Leakage Test Bit Map=0, 0, 0\n";
    const float powers[3] = {0.0f, 10.0f, 23.0f};
    const struct {
        const char* line;
        double marginDb;
    } cases[] = {{"Uplink Power Margin(dB)=3.5\n", 3.5},
                 {"TX Power Delta Range (dBm)=3.5\n", 3.5},
                 {"Uplink Power Margin(dB)=2.5\n", 2.5},
                 {"", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string cfg = kChecksCfg;
        cfg.insert(std::strlen(kChecksCommon), c.line);
        UseCfg(cfg + kCase);
        UseCables(4.5, 1.5);
        run_ = std::make_unique<Run>(*this);
        NrNsftTestCaseList list;
        run_->delegator.ParseTestCaseConfig(list, 300);
        ASSERT_EQ(list.size(), 1u);
        list.front().txRoutes = {kTxRoute};
        Measure(list);
        const bool inside = c.marginDb > 3.0;
        EXPECT_EQ(Judge(list), inside ? 0 : 1);
        const std::vector<Row> rows = RowsOf("TxPower");
        ASSERT_EQ(rows.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(rows[i].value, TruthTxDbm(kTxRoute, powers[i]) - 3.0, 0.05) << rows[i].text;
            EXPECT_NEAR(rows[i].lower, powers[i] - c.marginDb, 1e-3) << rows[i].text;
            EXPECT_NEAR(rows[i].upper, powers[i] + c.marginDb, 1e-3) << rows[i].text;
            EXPECT_EQ(rows[i].failed, !inside) << rows[i].text;
        }
        EXPECT_EQ(FailedItems().size(), inside ? 0u : 1u);
    }
}

TEST_F(NrNsftChecksBenchTest, EachFailedCallOfTheRunEndsItFailed) {
    run_ = std::make_unique<Run>(*this);
    NrNsftTestCaseList good = Segments();
    good.front().txRoutes = {kTxRoute};
    quorsim::journal::Clear();
    Measure(good);
    ASSERT_EQ(Judge(good), 0);
    const auto calls = testing_support::DistinctJournalCalls(
        H(), {"QUOR_NRf_TestStop_V7_r", "VANTIX_Common_IsCarkitMode_r"});
    ASSERT_FALSE(calls.empty());
    for (const char* call : {"QUOR_NRf_TxPusch_V7_r", "VANTIX_NR_TRAD_NSFT_FetchTxResult_r",
                             "QUOR_NRf_StartMixRx_V7_r", "QUOR_NRf_GetMixRxReport_V7_r",
                             "VANTIX_NR_NSFT_ChangeCellPower_r"}) {
        EXPECT_TRUE(testing_support::CallsInclude(calls, call)) << call;
    }
    testing_support::EachCallFails sweep;
    sweep.handle = H();
    sweep.reset = [&] { run_ = std::make_unique<Run>(*this); };
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        NrNsftTestCaseList cases = Segments();
        cases.front().txRoutes = {kTxRoute};
        Measure(cases);
        EXPECT_EQ(Judge(cases), 1);
        EXPECT_FALSE(FailedItems().empty());
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The rows carry the limits of the CFG text by the step's conditions: the power-class-2 ACLR
// limits only above 23.0 dBm, the SEM group of the bandwidth, the carrier-leakage limit of the
// expected power; a step without the EVM bit has no modulation rows.
TEST_F(NrNsftChecksBenchTest, RowsCarryTheLimitsOfTheirStepsConditions) {
    run_ = std::make_unique<Run>(*this);
    NrNsftTestCaseList cases;
    for (const uint8_t bandwidth : {uint8_t{40}, uint8_t{50}}) {
        NrNsftTestCase c = Segments().front();
        c.testCaseNo = bandwidth;
        c.tx.ulBandwidthsMhz = {bandwidth};
        c.tx.uplinkPowers = {23.0f, 23.1f, 5.0f};
        c.tx.aclrTestBits.assign(3, true);
        c.tx.semTestBits.assign(3, true);
        c.tx.carrierLeakageTestBits.assign(3, true);
        c.tx.gainErrorTestBits.assign(3, true);
        c.tx.phaseErrorTestBits.assign(3, true);
        c.txRoutes = {kTxRoute};
        cases.push_back(c);
    }
    Measure(cases);
    run_->delegator.StartTxCheck(cases, run_->tx, {40, 50});
    // Route 40 saturates at 30 dBm: its lower NR ACLR is -38 + 0.8 max(0, P - 22) dB, -37.2 at
    // 23.0 and -37.12 at 23.1 dBm; only the class-2 limit of 23.1 dBm (-37.5) fails it.
    const std::vector<Row> aclr = RowsOf("ACLRLowerEUtra");
    ASSERT_EQ(aclr.size(), 6u);
    const double aclrUpper[3] = {-30.0, -37.5, -30.0};  // 23.0, 23.1, 5 dBm
    for (size_t i = 0; i < aclr.size(); ++i) {
        EXPECT_DOUBLE_EQ(aclr[i].upper, aclrUpper[i % 3]) << aclr[i].text;
        EXPECT_EQ(aclr[i].failed, i % 3 == 1) << aclr[i].text;
    }
    // Its first SEM area peaks at -20 + (P - 25) - 3k dBm, above -26 dBm near 23 dBm and far
    // below -12 dBm: only the 50 MHz group's limit fails the top steps, flag row and peak row.
    const std::vector<Row> sem = RowsOf("SEMLowerPeakPower1");
    const std::vector<Row> semFlag = RowsOf("SEM");
    ASSERT_EQ(sem.size(), 6u);
    ASSERT_EQ(semFlag.size(), 6u);
    for (size_t i = 0; i < sem.size(); ++i) {
        const bool at50 = i >= 3;
        EXPECT_DOUBLE_EQ(sem[i].upper, at50 ? -26.0 : -12.0) << sem[i].text;
        EXPECT_EQ(sem[i].failed, at50 && i % 3 != 2) << sem[i].text;
        EXPECT_EQ(semFlag[i].failed, at50 && i % 3 != 2) << semFlag[i].text;
    }
    // The eight deltas are reported on both sides, values only, for every step.
    for (const char* delta : {"SEMLowerPeakPowerDelta1", "SEMLowerPeakPowerDelta4",
                              "SEMUpperPeakPowerDelta1", "SEMUpperPeakPowerDelta4"}) {
        EXPECT_EQ(RowsOf(delta).size(), 6u) << delta;
    }
    const std::vector<Row> leakage = RowsOf("CarrierLeakage");
    ASSERT_EQ(leakage.size(), 6u);
    EXPECT_DOUBLE_EQ(leakage[0].upper, -27.5);
    EXPECT_DOUBLE_EQ(leakage[2].upper, -24.5);
    // No EVM bit: none of the modulation group, whatever its other bits say.
    for (const char* item :
         {"EVM-RMS", "MagnitudeError", "PhaseError", "IQOffset", "FrequencyError"}) {
        EXPECT_TRUE(RowsOf(item).empty()) << item;
    }
    EXPECT_EQ(RowsOf("TxPower").size(), 6u);
}

// Asked for the adjusted power of a step it never queried, the delegator judges the step
// against the configured power, as without the query, and names the failed lookup.
TEST_F(NrNsftChecksBenchTest, AFailedAdjustedLookupJudgesAgainstTheConfiguredPower) {
    quorsim::capability::SetMmrfItem(H(), 87, quorsim::capability::Capable(0));
    handle_->ResetTargetInfo();
    run_ = std::make_unique<Run>(*this);
    NrNsftTestCaseList cases = Segments();
    cases.resize(1);
    cases.front().txRoutes = {kTxRoute};
    Measure(cases);
    EXPECT_EQ(run_->delegator.StartTxCheck(cases, run_->tx, {kBandwidthMhz}), 0);
    const std::vector<Row> rows = RowsOf("TxPower");
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(rows[i].failed) << rows[i].text;
        EXPECT_DOUBLE_EQ(rows[i].lower, kTxPowers[i] - kMarginDb);
        EXPECT_DOUBLE_EQ(rows[i].upper, kTxPowers[i] + kMarginDb);
    }
}

// The Rx judgement on reports of chosen counts: which rows a path mask and the BER switch
// give, a block count past 16 bits, a step nothing was measured on, and a NaN RSSI.
TEST_F(NrNsftChecksBenchTest, RxRowsFollowThePathsAndTheFullBlockCount) {
    run_ = std::make_unique<Run>(*this);
    NrNsftTestCase c = Segments().back();
    NrNsftRxStepReport base;
    base.kpiType = kNrRxBer;
    base.antennaMask = 0xFF;
    struct Case {
        const char* what;
        uint8_t pathMask;
        uint8_t separate;
        uint32_t ok, ng;
        std::vector<std::string> items;
        bool failed;
    };
    const Case cases[] = {
        {"combined", 3, 0, 95, 5, {"CRC-Count", "BER"}, false},
        {"only the diversity bit", 2, 0, 95, 5, {"DRxCRC-Count", "DRxBER"}, false},
        {"separate", 3, 1, 90, 10, {"PRxCRC-Count", "PRxBER", "DRxCRC-Count", "DRxBER"}, true},
        {"65536 blocks are not none", 1, 0, 65536, 0, {"CRC-Count", "BER"}, false},
        {"no block", 1, 0, 0, 0, {"CRC-Count", "BER"}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NrNsftRxStepReport r = base;
        r.pathMask = k.pathMask;
        r.crcOkMain = r.crcOkDiv = k.ok;
        r.crcFailMain = r.crcFailDiv = k.ng;
        run_->rx.separateRxmRxdBer = k.separate;
        g_rows.clear();
        uint8_t fail = 0;
        EXPECT_EQ(run_->delegator.StartRxCheckByStep(c, r, run_->rx, fail), k.failed ? 1 : 0);
        EXPECT_EQ(fail, k.failed ? 1 : 0);
        std::vector<std::string> items;
        for (const std::string& row : g_rows) {
            const std::string header = row.substr(0, row.find(' '));
            items.push_back(header.substr(header.rfind('_') + 1));
        }
        EXPECT_EQ(items, k.items);
    }
    run_->rx.separateRxmRxdBer = 0;

    // With a block limit of 0 a step without blocks passes its count; its BER is still 100 %.
    {
        NrNsftRxStepReport r = base;
        r.pathMask = 1;
        run_->rx.berTestBlocks = 0;
        g_rows.clear();
        uint8_t fail = 0;
        EXPECT_EQ(run_->delegator.StartRxCheckByStep(c, r, run_->rx, fail), 1);
        ASSERT_EQ(RowsOf("CRC-Count").size(), 1u);
        EXPECT_FALSE(RowsOf("CRC-Count")[0].failed);
        ASSERT_EQ(RowsOf("BER").size(), 1u);
        EXPECT_TRUE(RowsOf("BER")[0].failed);
        run_->rx.berTestBlocks = 50;
    }

    // A step with no path reported is passed over and keeps its flag; a NaN RSSI fails.
    NrNsftRxRouteReport report;
    report.route = kRxRoute;
    NrNsftRxStepReport rssi;
    rssi.kpiType = kNrRxRssi;
    rssi.antennaMask = 0xFF;
    rssi.pathMask = 1;
    rssi.rssiMain = NAN;
    report.stepReports = {NrNsftRxStepReport{}, rssi};
    report.stepFailed = {true};
    c.rxReport = {report};
    g_rows.clear();
    uint8_t fail = 0;
    run_->delegator.StartRxCheckByRoute(c, c.rxReport[0], run_->rx, fail);
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(c.rxReport[0].stepFailed, (std::vector<bool>{true, true}));
    ASSERT_EQ(RowsOf("PRxRSSI").size(), 1u);
    EXPECT_TRUE(RowsOf("PRxRSSI")[0].failed);
}

// A row names its test path by what the phone lists of it: on an Elva phone the path's
// calibration id, front end, layout group and RF route; on a Dorn phone its id in the column of
// its kind, front end and SX; on a Corm phone the route; a phone of another generation cannot
// tell and the row carries the route.
TEST_F(NrNsftChecksBenchTest, RowsNameTheTestPathByTheGeneration) {
    struct Case {
        const char* what;
        uint32_t generationWord;
        std::vector<std::string> inHeader;
        bool namesRoute;
    };
    const Case cases[] = {
        // The bench's n1 path 50: calibration index 500, FE 2 in layout group 1.
        {"Elva", quorsim::capability::Capable(3), {"CAL_CID500_FE2_FELG1_RF-Route"}, false},
        // The Dorn path 50 seeded below: an RSE id 77 on FE 3, SX 1.
        {"Dorn", quorsim::capability::Capable(2), {"RSE_CID77_FE3_SX1_MCS"}, false},
        {"Corm", quorsim::capability::Capable(1), {}, true},
        {"unknown", 0, {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (std::string(k.what) == "Dorn") {
            quorsim::dynamic::UseDornPhone(H());
            Edit([](quorsim::dynamic::DynamicProfile& profile) {
                MMTST_VERIFY_IDX_SX_INFO_V8_T row{};
                row.verifyIndex = 50, row.band = 1, row.fe = 3, row.sx = 1;
                row.cidKind = 1, row.cid = 77;
                row.startFrequency = 1920000, row.endFrequency = 1980000, row.defaultPath = 1;
                quorsim::dynamic::Append(&profile.lists[1][1], row);
            });
        } else {
            quorsim::dynamic::UseElvaPhone(H());
            quorsim::dynamic::UseElvaNrRoutes(H());
        }
        target_testing::g_nrGenerationWord = k.generationWord;
        handle_->ResetTargetInfo();
        run_ = std::make_unique<Run>(*this);
        NrNsftTestCase c = Segments().front();
        c.bandNo = 1;
        NrNsftTxRouteReport report;
        report.route = 50;
        report.stepReports.resize(1);
        c.txReport = {report};
        uint8_t fail = 0;
        run_->delegator.StartTxCheckByRoute(c, c.txReport[0], run_->tx, fail);
        ASSERT_FALSE(g_rows.empty());
        const std::string& header = g_rows.front();
        for (const std::string& part : k.inHeader) {
            EXPECT_NE(header.find(part), std::string::npos) << header;
        }
        EXPECT_EQ(header.rfind("Route50_", 0) == 0, k.namesRoute) << header;
    }
}

// What one step's figures give when the instrument leaves a ripple range unjudged, and which
// modulation and sensitivity rows a step's switches ask for.
TEST_F(NrNsftChecksBenchTest, UnjudgedRangesAndSwitchedOffChecksWriteNoRows) {
    run_ = std::make_unique<Run>(*this);
    NrNsftTestCase c = Segments().front();
    c.tx.evmTestBits.assign(3, true);
    c.tx.flatnessTestBits.assign(3, true);
    NrNsftTxStepReport r = MeasureTx(kTxRoute, 10.0f);
    r.rippleFlags[0] = -1;  // range 1 not judged by the instrument
    r.rippleFlags[1] = 0;
    r.ripple[1] = 2.5;
    uint8_t fail = 0;
    EXPECT_EQ(run_->delegator.StartTxCheckByPowerStep(c, r, run_->tx, kTxRoute, 1, fail), 0);
    EXPECT_EQ(RowsOf("RippleRange1").size(), 1u);
    EXPECT_TRUE(RowsOf("FlatnessRP1").empty());
    ASSERT_EQ(RowsOf("FlatnessRP2").size(), 1u);
    EXPECT_DOUBLE_EQ(RowsOf("FlatnessRP2")[0].upper, 9.0);
    EXPECT_DOUBLE_EQ(RowsOf("FlatnessRP2")[0].lower, -1.0);
    ASSERT_EQ(RowsOf("EVM-RMS").size(), 1u);
    EXPECT_DOUBLE_EQ(RowsOf("EVM-RMS")[0].upper, 17.5);
    ASSERT_EQ(RowsOf("FrequencyError").size(), 1u);
    EXPECT_NEAR(RowsOf("FrequencyError")[0].value, 0.05, 1e-3);
    EXPECT_TRUE(RowsOf("PhaseError").empty());
    // The first-EVM mode names the row for it.
    run_->settings.evmTestMode = 1;
    g_rows.clear();
    run_->delegator.StartTxCheckByPowerStep(c, r, run_->tx, kTxRoute, 1, fail);
    EXPECT_EQ(RowsOf("EVM-1st").size(), 1u);
    EXPECT_TRUE(RowsOf("EVM-RMS").empty());

    // Sensitivity: no row unless both the check and the case's SNR test are on; then the
    // case's own limits.
    NrNsftTestCase rxCase = Segments().back();
    rxCase.rx.sfftRxSensitivityPower = -95.0f;
    rxCase.rx.sensitivityMax = -90.0;
    rxCase.rx.sensitivityMin = -200.0;
    rxCase.rx.drxSensitivityMax = -91.0;
    rxCase.rx.drxSensitivityMin = -200.0;
    NrNsftRxStepReport snr;
    snr.kpiType = kNrRxSnr;
    snr.antennaMask = 3;
    snr.pathMask = 3;
    snr.sensitivityMain = -92.0;
    snr.sensitivityDiv = -90.5;
    const struct {
        uint8_t checkEnabled, snrTest;
        size_t rows;
        uint8_t failed;
    } cases[] = {{0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 2, 1}};
    for (const auto& k : cases) {
        run_->rx.sensitivityCheckEnabled = k.checkEnabled;
        rxCase.rx.snrTest = k.snrTest;
        g_rows.clear();
        fail = 0;
        EXPECT_EQ(run_->delegator.StartRxCheckByStep(rxCase, snr, run_->rx, fail), k.failed);
        EXPECT_EQ(g_rows.size(), k.rows);
    }
    ASSERT_EQ(RowsOf("DRxSensitivity").size(), 1u);
    EXPECT_TRUE(RowsOf("DRxSensitivity")[0].failed);  // -90.5 above its -91 dBm limit
    EXPECT_FALSE(RowsOf("PRxSensitivity")[0].failed);
}

// A failure entry or a retry report that names steps the first run has no place for replaces
// nothing and reaches nothing past the reports' ends.
TEST_F(NrNsftChecksBenchTest, ReplacementStaysWithinTheFirstRunsReports) {
    run_ = std::make_unique<Run>(*this);
    NrNsftTestCase first = Segments().front();
    NrNsftTxRouteReport tx;
    tx.route = kTxRoute;
    tx.stepReports.resize(2);
    tx.stepFailed = {true, true};
    tx.retryNumbers = {0, 0};
    first.txReport = {tx};
    NrNsftRxStepReport mix;
    mix.kpiType = kNrRxMix;
    mix.antennaMask = 0xFF;
    mix.pathMask = 3;
    NrNsftRxRouteReport rx;
    rx.route = kRxRoute;
    rx.stepReports = {NrNsftRxStepReport{}, mix};
    rx.stepFailed = {true};  // shorter than its reports
    rx.retryNumbers = {0};
    first.rxReport = {rx};
    NrNsftTestCase again = first;
    again.txReport[0].stepReports.resize(3);
    again.txReport[0].stepFailed = {false, false, false};
    again.txReport[0].retryNumbers = {0, 0, 0};
    again.rxReport[0].stepFailed = {false, false};
    again.rxReport[0].retryNumbers = {0, 0};
    NrNsftFailedTestCase failed;
    failed.testCaseNo = first.testCaseNo;
    NrNsftFailRoute txRoute;
    txRoute.route = kTxRoute;
    txRoute.txFailSteps = {2, 7};
    failed.txFailRoutes = {txRoute};
    NrNsftFailRoute rxRoute;
    rxRoute.route = kRxRoute;
    rxRoute.rxFailSteps = {{kNrRxMix, 0, 1, 0xFF}};
    failed.rxFailRoutes = {rxRoute};
    NrNsftTestCaseList cases{first};
    run_->delegator.ReplacePassStepResult({failed}, cases, {again}, 1);
    const NrNsftTestCase& after = cases.front();
    EXPECT_EQ(after.txReport[0].stepReports.size(), 2u);
    EXPECT_EQ(after.txReport[0].stepFailed, (std::vector<bool>{true, true}));
    EXPECT_EQ(after.txReport[0].retryNumbers, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(after.rxReport[0].stepFailed, (std::vector<bool>{true}));
    EXPECT_EQ(after.rxReport[0].retryNumbers, (std::vector<int32_t>{0}));

    // Failed flags beyond the case's Tx steps are no failed steps.
    NrNsftTestCase flagged = first;
    flagged.tx.txStepCount = 1;
    flagged.rxReport.clear();
    std::vector<NrNsftFailedTestCase> fails;
    run_->delegator.CollectFailSteps({flagged}, fails);
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0].txFailRoutes[0].txFailSteps, std::vector<uint32_t>{0});
}

// The failed steps are logged by their one-based step numbers, and a replacement whose route
// is missing from the retry or from the first run is warned about by which report lacks it.
TEST_F(NrNsftChecksBenchTest, FailedStepsAndMissingRouteReportsAreLogged) {
    run_ = std::make_unique<Run>(*this);
    testing_support::CapturedLog log;
    auto logged = [&](const std::string& text) {
        for (const testing_support::CapturedLine& line : log.Lines()) {
            if (line.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    NrNsftTestCase first = Segments().front();
    first.tx.txStepCount = 3;
    NrNsftTxRouteReport tx;
    tx.route = kTxRoute;
    tx.stepReports.resize(3);
    tx.stepFailed = {false, false, true};
    tx.retryNumbers = {0, 0, 0};
    first.txReport = {tx};
    NrNsftRxStepReport mix;
    mix.kpiType = kNrRxMix;
    mix.stepIndex = 1;
    mix.antennaMask = 0x3;
    mix.pathMask = 3;
    NrNsftRxRouteReport rx;
    rx.route = kRxRoute;
    rx.stepReports = {mix};
    rx.stepFailed = {true};
    rx.retryNumbers = {0};
    first.rxReport = {rx};
    std::vector<NrNsftFailedTestCase> failed;
    run_->delegator.CollectFailSteps({first}, failed);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_TRUE(logged("txRoute(" + std::to_string(kTxRoute) + "), txPowerStep(3)"));
    EXPECT_TRUE(logged("rxPowerStep(2), antMask(3)"));

    // The retry passed both steps, but one run lacks the routes each time.
    NrNsftTestCase again = first;
    again.txReport[0].stepFailed = {false, false, false};
    again.rxReport[0].stepFailed = {false};
    NrNsftTestCase bare = first;
    bare.txReport.clear();
    bare.rxReport.clear();
    struct Case {
        const char* what;
        NrNsftTestCase original, retry;
        const char* warning;
    } cases[] = {{"first run lacks them", bare, again, "--> Replace fail (oriRouteReport == NULL)"},
                 {"retry lacks them", first, bare, "--> Replace fail (retryRouteReport == NULL)"}};
    for (const Case& c : cases) {
        log.Clear();
        NrNsftTestCaseList list{c.original};
        run_->delegator.ReplacePassStepResult(failed, list, {c.retry}, 1);
        size_t warnings = 0;
        for (const testing_support::CapturedLine& line : log.Lines()) {
            warnings += line.text.find(c.warning) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(warnings, 2u) << c.what;  // once for the Tx step, once for the Rx step
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
