// The Rx checks on route reports the bench phone answered to the instrument's downlink: the
// RSRP a phone reports is the cell power spread over the bandwidth's subcarriers, through
// the cable the bench wired and the compensation the library configured.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "lte_nsft_bench_route_reports.h"
#include "lte_nsft_bench_rx_fixture.h"
#include "lte_nsft_check_setup.h"
#include "lte_nsft_elva_bench_phone.h"
#include "nsft/lte/lte_nsft_delegator.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"
#include "quorsim/nsft.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_test_phone.h"
#include "target/nsft_feature_manager.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_nsft_testing;

constexpr char kCfg[] =
    "[LTE NSFT Common Settings]\nRSRP Delta Range (dBm)=1.5\n"
    "Separate Rxm Rxd Report=1\nMain Path BER Limit (%)=2\nDiv Path BER Limit (%)=3\n";
constexpr double kDeltaDb = 1.5;                // the CFG's RSRP range
constexpr double kBerLimitPct[2] = {2.0, 3.0};  // the CFG's main and diversity BER limits
constexpr uint16_t kBand3RxRoute = 21;
constexpr double kCellDbm[] = {-60.0, -70.0};

// RSRP of a cell spread evenly over the 12 subcarriers of each resource block.
double RsrpDbm(double cellDbm, int resourceBlocks) {
    return cellDbm - 10 * std::log10(12.0 * resourceBlocks);
}

// The bench phone's block errors (its README): every block fails 3 dB below the path's
// sensitivity and none 3 dB above it, linearly between; each report counts 50 blocks.
double BenchBerPercent(double levelDbm, double sensitivityDbm) {
    const double fraction = std::clamp((3.0 - (levelDbm - sensitivityDbm)) / 6.0, 0.0, 1.0);
    return 100.0 * static_cast<double>(std::lround(50 * fraction)) / 50.0;
}

// The report row of an item: the one log line naming it.
std::string RowOf(const std::string& item) {
    std::string found;
    for (const std::string& line : target_testing::g_lines) {
        if (line.find("]_" + item + " ") != std::string::npos) {
            EXPECT_TRUE(found.empty()) << "two rows of " << item;
            found = line;
        }
    }
    return found;
}

class LteNsftBenchRxReportsTest : public LteNsftBenchRxTest {
  protected:
    LteNsftBenchRxReportsTest() : LteNsftBenchRxTest(28, kCfg) {}

    struct Owner : RxCheckOwner {
        explicit Owner(LteNsftBenchRxReportsTest& test) : RxCheckOwner(test.handle_, test.id_) {}
    };

    // Band 3 (FDD) at 1842.5 MHz, RSSI steps of both paths at -60 and -70 dBm.
    static LteNsftTestCase Band3Case() { return Band3RxCase(2, {kCellDbm[0], kCellDbm[1]}); }
};

TEST_F(LteNsftBenchRxReportsTest, RsrpIsTheCellPowerOverTheBandwidthsSubcarriers) {
    struct Case {
        uint8_t bandwidth;
        int resourceBlocks;
    };
    for (const Case& c : {Case{k10Mhz, 50}, Case{k20Mhz, 100}}) {
        SCOPED_TRACE(c.resourceBlocks);
        Owner o(*this);
        std::vector<LteNsftTestCase> list = {Band3Case()};
        ASSERT_TRUE(MeasureRxRouteReport(Id(), list[0], kBand3RxRoute, c.bandwidth, 10));
        const LteNsftRxRouteReport& r = list[0].rxRouteReports.at(0);
        ASSERT_EQ(r.stepReports.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const LteNsftRxStepReport& s = r.stepReports[i];
            EXPECT_NEAR(s.rssiMain / 128, kCellDbm[i], 0.02);
            EXPECT_NEAR(s.rssiDiv / 128, kCellDbm[i], 0.02);
            EXPECT_NEAR(s.rsrpMain / 128, RsrpDbm(kCellDbm[i], c.resourceBlocks), 0.02);
            EXPECT_NEAR(s.rsrpDiv / 128, RsrpDbm(kCellDbm[i], c.resourceBlocks), 0.02);
        }
        EXPECT_FALSE(o.delegator.StartRxCheck(list, o.criteria, {c.bandwidth}));
        EXPECT_EQ(r.failedSteps, (std::vector<bool>{false, false}));
        EXPECT_EQ(r.judgedSteps, (std::vector<bool>{true, true}));
    }
    EXPECT_NEAR(RsrpDbm(-60.0, 50), -87.78, 0.005);
}

TEST_F(LteNsftBenchRxReportsTest, TheLevelNoiseIsAveragedOverTheMeasurementCount) {
    const double sigma = 0.6;
    quorsim::rf::SetNoise({0.0, 0.0, sigma, 0.0});
    Owner o(*this);
    std::vector<LteNsftTestCase> list = {Band3Case()};
    ASSERT_TRUE(MeasureRxRouteReport(Id(), list[0], kBand3RxRoute, k10Mhz, 10));
    const LteNsftRxRouteReport& r = list[0].rxRouteReports.at(0);
    // Ten readings averaged: the mean's spread is sigma / sqrt(10).
    const double bound = 5 * sigma / std::sqrt(10.0);
    bool moved = false;
    for (size_t i = 0; i < 2; ++i) {
        for (const double rsrp : {r.stepReports[i].rsrpMain, r.stepReports[i].rsrpDiv}) {
            const double deviation = rsrp / 128 - RsrpDbm(kCellDbm[i], 50);
            EXPECT_LT(std::fabs(deviation), bound);
            moved = moved || std::fabs(deviation) > 1.0 / 128;
        }
    }
    EXPECT_TRUE(moved) << "the noise reached no report";
    EXPECT_LT(bound, kDeltaDb);
    EXPECT_FALSE(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}));
}

// Band 3's main cable (port 2) is compensated; the diversity cable (port 4) is not, so the
// diversity path reads its whole loss low.
TEST_F(LteNsftBenchRxReportsTest, AnUncompensatedDiversityCableFailsOnlyWhereItsLossShows) {
    struct Case {
        const char* name;
        double diversityLossDb;
        bool failed;
    };
    const Case cases[] = {
        {"1 dB uncompensated: within 1.5", 1.0, false},
        {"2 dB uncompensated: outside 1.5", 2.0, true},
    };
    constexpr double kMainLossDb = 2.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WireBand3Cables(kMainLossDb, kMainLossDb, c.diversityLossDb);

        Owner o(*this);
        std::vector<LteNsftTestCase> list = {Band3Case()};
        ASSERT_TRUE(MeasureRxRouteReport(Id(), list[0], kBand3RxRoute, k10Mhz, 10));
        const LteNsftRxRouteReport& r = list[0].rxRouteReports.at(0);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(r.stepReports[i].rsrpMain / 128, RsrpDbm(kCellDbm[i], 50), 0.02);
            EXPECT_NEAR(r.stepReports[i].rsrpDiv / 128,
                        RsrpDbm(kCellDbm[i], 50) - c.diversityLossDb, 0.02);
        }
        target_testing::g_lines.clear();
        EXPECT_EQ(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}), c.failed);
        EXPECT_EQ(r.failedSteps, (std::vector<bool>(2, c.failed)));
        // Skipping the diversity path takes the uncompensated cable out of the verdict.
        Owner skipping(*this);
        skipping.criteria.skipRxdPathCheck = true;
        list[0].rxRouteReports[0].Resize(0);
        EXPECT_FALSE(skipping.delegator.StartRxCheck(list, skipping.criteria, {k10Mhz}));
    }
}

TEST_F(LteNsftBenchRxReportsTest, AFirstTryLossIsRetriedToAPassAndAPersistentOneStaysFailed) {
    for (const bool persists : {false, true}) {
        SCOPED_TRACE(persists ? "persistent 2 dB" : "2 dB on the first try only");
        SetBand3RxTruth(Id(), 2.0, 0.0);  // the main path reads 2 dB low: outside 1.5
        const double later = persists ? 2.0 : 0.2;
        Owner o(*this);
        std::vector<LteNsftTestCase> list = {Band3Case()};
        ASSERT_TRUE(MeasureRxRouteReport(Id(), list[0], kBand3RxRoute, k10Mhz, 10));
        EXPECT_TRUE(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}));
        SetBand3RxTruth(Id(), later, 0.0);
        ASSERT_TRUE(RetryFailedSteps(o.delegator, list, 2, [&](auto& retry) {
            if (retry.size() != 1 ||
                !MeasureRxRouteReport(Id(), retry[0], kBand3RxRoute, k10Mhz, 10)) {
                return false;
            }
            o.delegator.StartRxCheck(retry, o.criteria, {k10Mhz});
            return true;
        }));
        const LteNsftRxRouteReport& r = list[0].rxRouteReports.at(0);
        EXPECT_EQ(r.failedSteps, (std::vector<bool>(2, persists)));
        EXPECT_EQ(r.stepRetryNo, (std::vector<int32_t>(2, persists ? 0 : 1)));
        for (size_t i = 0; i < 2; ++i) {
            // A replaced step reads what the retry measured: the cell less the later loss.
            EXPECT_NEAR(r.stepReports[i].rsrpMain / 128, RsrpDbm(kCellDbm[i], 50) - later, 0.02);
        }
        std::vector<LteNsftFailTestCase> left;
        EXPECT_EQ(o.delegator.CollectFailSteps(list, left), persists ? 2u : 0u);
    }
}

// BER steps: each path's block counts are what the phone counted at the level its antenna
// got, against the sensitivity truth of that path; each path's row is judged on its own limit.
TEST_F(LteNsftBenchRxReportsTest, BerRowsJudgeTheBlockErrorsOfEachPathsSensitivity) {
    struct Case {
        const char* name;
        double cellDbm, sensitivityDbm[2];
        double noiseDb;
        double trueLossDb, compensationDb;  // band 3's main Rx cable
    };
    const Case cases[] = {
        {"strong cell: no errors", -60.0, {-95.0, -95.0}, 0.0, 0.0, 0.0},
        {"diversity 1 dB above its sensitivity", -93.0, {-96.0, -94.0}, 0.0, 0.0, 0.0},
        {"main at its sensitivity", -93.0, {-93.0, -97.0}, 0.0, 0.0, 0.0},
        {"noisy levels, the main margin mid-curve", -93.0, {-94.5, -98.0}, 0.3, 0.0, 0.0},
        {"compensated 3 dB main cable", -93.0, {-96.5, -97.0}, 0.0, 3.0, 3.0},
        {"1.5 dB of 3 compensated: the main path hears 1.5 dB less",
         -93.0,
         {-96.5, -97.0},
         0.0,
         3.0,
         1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::rf::SetNoise({0.0, 0.0, c.noiseDb, 0.0});
        WireBand3Cables(c.trueLossDb, c.compensationDb, 0.0);
        for (int path = 0; path < 2; ++path) {
            quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kLte, 3, path,
                                             c.sensitivityDbm[path]);
        }
        LteNsftTestCase tc = Band3Case();
        tc.rx.step.rssiBothPower.clear();
        tc.rx.step.rssiBothCount = 0;
        tc.rx.step.berBothPower = {static_cast<float>(c.cellDbm)};
        tc.rx.step.berBothCount = 1;
        std::vector<LteNsftTestCase> list = {tc};
        ASSERT_TRUE(MeasureRxRouteReport(Id(), list[0], kBand3RxRoute, k10Mhz, 10));
        const LteNsftRxStepReport& s = list[0].rxRouteReports.at(0).stepReports.at(0);
        const uint32_t ok[2] = {s.berOkMain, s.berOkDiv};
        const uint32_t ng[2] = {s.berNgMain, s.berNgDiv};
        const double levelDbm[2] = {c.cellDbm - c.trueLossDb + c.compensationDb, c.cellDbm};
        bool failed[2] = {};
        // Each report draws its own margin noise, so the five reports' mean spreads by
        // sigma / sqrt(5): 5 of that on the curve's slope of 1/6 per dB, plus a block of
        // rounding per report.
        const double withinPct =
            100.0 * (5 * c.noiseDb / std::sqrt(double{kBerReportsPerPath}) / 6.0) + 2.0;
        for (int path = 0; path < 2; ++path) {
            SCOPED_TRACE(path == 0 ? "main" : "diversity");
            EXPECT_EQ(ok[path] + ng[path], 50u * kBerReportsPerPath);
            const double ber = 100.0 * ng[path] / (ok[path] + ng[path]);
            const double truth = BenchBerPercent(levelDbm[path], c.sensitivityDbm[path]);
            EXPECT_NEAR(ber, truth, c.noiseDb > 0 ? withinPct : 1e-9);
            // The noisy case keeps its truth's verdict: its margin lies far from the limit.
            failed[path] = truth > kBerLimitPct[path];
        }
        Owner o(*this);
        target_testing::g_lines.clear();
        EXPECT_EQ(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}), failed[0] || failed[1]);
        EXPECT_EQ(list[0].rxRouteReports[0].failedSteps, std::vector<bool>{failed[0] || failed[1]});
        const char* items[2] = {"PRxBER", "DRxBER"};
        for (int path = 0; path < 2; ++path) {
            const std::string row = RowOf(items[path]);
            EXPECT_NE(row.find(failed[path] ? "FAIL" : "PASS"), std::string::npos) << row;
        }
    }
}

TEST_F(LteNsftBenchRxReportsTest, CountersThatStopAdvancingFailTheBerRowsAtAHundredPercent) {
    quorsim::NsftFaults faults;
    faults.mixRxCountsStuck = true;
    quorsim::nsft::SetFaults(Id(), faults);
    LteNsftTestCase tc = Band3Case();
    tc.rx.step.berBothPower = {-60.0f};
    tc.rx.step.berBothCount = 1;
    std::vector<LteNsftTestCase> list = {tc};
    ASSERT_TRUE(MeasureRxRouteReport(Id(), list[0], kBand3RxRoute, k10Mhz, 10));
    const LteNsftRxRouteReport& r = list[0].rxRouteReports.at(0);
    ASSERT_EQ(r.stepReports.size(), 3u);  // two RSSI steps, then the BER step
    EXPECT_EQ(r.stepReports[2].rxTestType, kLteRxBer);
    EXPECT_EQ(r.stepReports[2].berOkMain + r.stepReports[2].berNgMain, 0u);
    Owner o(*this);
    target_testing::g_lines.clear();
    EXPECT_TRUE(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}));
    EXPECT_EQ(r.failedSteps, (std::vector<bool>{false, false, true}));
    EXPECT_NE(RowOf("PRxBER").find("100.000"), std::string::npos) << RowOf("PRxBER");
    EXPECT_NE(RowOf("DRxBER").find("FAIL"), std::string::npos);
}

// A phone reporting four tones (Rx SFFT version 4) whose crystal runs 50 ppb fast: each
// tone's row reads 0.05 ppm, and the sensitivity rows judge its sensitivity truth.
TEST_F(LteNsftBenchRxReportsTest, ToneRowsReadTheCrystalsErrorAndSensitivityItsTruth) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.crystal.offsetPpb = 50.0;
    truth.crystal.ppbPerDacStep = 0.0;
    truth.crystal.cubicPpb = 0.0;
    truth.crystal.tempC3PpbPerC3 = 0.0;
    quorsim::truth::Set(Id(), truth);
    quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
    constexpr size_t kRxSfftVersionItem = 60;
    capability.lte[quorsim::capability::kLteFirstCalibrationItem + kRxSfftVersionItem] =
        quorsim::capability::Capable(4);
    quorsim::capability::SetProfile(Id(), capability);
    handle_->ResetTargetInfo();
    mmrf_testing::UseCfgText(handle_, folder_,
                             "[LTE NSFT Common Settings]\nSensitivity Tone Count=4\n");
    // The phone holds a lossless path loss of band 3 (the front end's truth loses nothing).
    LtePathLossBlock held{};
    held.mainFrequency[0] = held.diversityFrequency[0] = 18425;
    ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(Id(), 3, &held, 5000), 0);

    struct Case {
        const char* name;
        double mainSensitivityDbm, diversitySensitivityDbm;
        bool failed;
    };
    const Case cases[] = {
        {"both below their maxima", -97.0, -96.0, false},
        {"diversity above -94", -97.0, -93.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kLte, 3, 0, c.mainSensitivityDbm);
        quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kLte, 3, 1,
                                         c.diversitySensitivityDbm);
        Owner o(*this);
        CQuorErrorStatus featureStatus;
        TestFrameworkLogger logger(id_, handle_);
        NsftFeatureManager features(handle_, &featureStatus, &logger, kLteRat, nullptr);
        ASSERT_TRUE(features.CreateFeatures());
        ASSERT_TRUE(features.LoadFeatures());
        o.delegator.SetNsftFeatureManager(&features);
        o.criteria.sensitivityCheckEnable = true;

        LteNsftTestCase tc = Band3Case();
        tc.rx.snrCheck = true;
        tc.rx.sensitivity = {-95, -94, -110, -109, -99};
        const std::optional<LteNsftRxStepReport> step =
            MeasureToneSensitivityStep(Id(), tc, kBand3RxRoute, k10Mhz, -80.0);
        ASSERT_TRUE(step.has_value());
        // Lossless cables: the sensitivity is the truth at 50 RBs, 10 MHz.
        EXPECT_NEAR(step->sensitivityMain, c.mainSensitivityDbm, 0.1);
        EXPECT_NEAR(step->sensitivityDiv, c.diversitySensitivityDbm, 0.1);
        LteNsftRxRouteReport r;
        r.rxRoute = kBand3RxRoute;
        r.bandwidth = k10Mhz;
        r.carkits = {1, 2};
        r.stepReports = {*step};
        tc.rxRouteReports = {r};
        std::vector<LteNsftTestCase> list = {tc};
        target_testing::g_lines.clear();
        EXPECT_EQ(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}), c.failed);
        EXPECT_EQ(list[0].rxRouteReports[0].failedSteps, std::vector<bool>{c.failed});
        size_t toneRows = 0;
        for (const std::string& line : target_testing::g_lines) {
            if (line.find("SensitivityFrequencyError") != std::string::npos) {
                ++toneRows;
                EXPECT_NE(line.find(" 0.050"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(toneRows, 8u);  // four tones on each path
    }
}

TEST_F(LteNsftBenchRxReportsTest, APhoneWithoutTheDownlinkGivesNoReport) {
    LteNsftTestCase c = Band3Case();
    c.rx.dlFrequency = 18725;  // 30 MHz off: the instrument sends there, the phone listens here
    LteNsftTestCase listening = Band3Case();
    const LteNsftInitiateBerRequest ber{k10Mhz, 1, 3, 0, c.rx.dlFrequency, 0, 0};
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_InitiateBER_r(Id(), &ber), 0);
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(Id(), -60.0), 0);
    LteMixRxRequest request{};
    request.measurementCount = 10;
    request.measurementBandwidth = request.bandwidth = k10Mhz;
    request.dlFrequency = listening.rx.dlFrequency;
    request.band = 3;
    request.duplexMode = 1;
    request.rxPath0Enable = request.rxPath1Enable = 1;
    EXPECT_NE(platform::QUOR_ERf_StartMixRx_r(Id(), &request, 5000), 0);
    // Far below the sensitivity the phone loses its sync and the run reports nothing.
    listening.rx.step.rssiBothPower = {-130.0};
    EXPECT_FALSE(MeasureRxRouteReport(Id(), listening, kBand3RxRoute, k10Mhz, 10));
    EXPECT_TRUE(listening.rxRouteReports.empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
