// The Rx checks on route reports the bench phone answered to the instrument's downlink: the
// RSRP a phone reports is the cell power spread over the bandwidth's subcarriers, through
// the cable the bench wired and the compensation the library configured.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "lte_nsft_bench_route_reports.h"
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

constexpr char kCfg[] = "[LTE NSFT Common Settings]\nRSRP Delta Range (dBm)=1.5\n";
constexpr double kDeltaDb = 1.5;  // the CFG's RSRP range
constexpr uint16_t kBand3RxRoute = 21;
constexpr double kCellDbm[] = {-60.0, -70.0};

// RSRP of a cell spread evenly over the 12 subcarriers of each resource block.
double RsrpDbm(double cellDbm, int resourceBlocks) {
    return cellDbm - 10 * std::log10(12.0 * resourceBlocks);
}

class LteNsftBenchRxReportsTest : public target_testing::DynamicPhoneTest {
  protected:
    LteNsftBenchRxReportsTest() : DynamicPhoneTest(28) {}
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        handle_->ResetTargetInfo();
        SetBand3RxTruth(Id());
        mmrf_testing::UseCfgText(handle_, folder_, kCfg);
    }

    struct Owner : RxCheckOwner {
        explicit Owner(LteNsftBenchRxReportsTest& test) : RxCheckOwner(test.handle_, test.id_) {}
    };

    // Band 3 (FDD) at 1842.5 MHz, RSSI steps of both paths at -60 and -70 dBm.
    static LteNsftTestCase Band3Case() {
        LteNsftTestCase c;
        c.testCaseIndex = 2;
        c.band = 3;
        c.duplexMode = 1;
        c.rx.dlFrequency = 18425;
        c.rx.step.rssiBothPower = {kCellDbm[0], kCellDbm[1]};
        c.rx.step.rssiBothCount = 2;
        return c;
    }

    testing_support::TemporaryFolder folder_;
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
    constexpr int kBand3Index = 2;
    constexpr double kMainLossDb = 2.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBand3Index, 1, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand3Index, 1, 1, 2);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 1,
                                    quorsim::ports::kEveryCarkit, {{18000, kMainLossDb}});
        quorsim::rf::SetTrueLoss(Id(), 2, 1, {{18000, kMainLossDb}});
        quorsim::rf::SetTrueLoss(Id(), 4, 2, {{18000, c.diversityLossDb}});
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(Id(), 1, 2), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(Id(), kBand3Index, 1, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(Id(), 2, 4), 0);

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
        const LteNsftInitiateBerRequest ber{k10Mhz, 1, 3, 0, tc.rx.dlFrequency, {}};
        ASSERT_EQ(platform::VANTIX_LTE_NSFT_InitiateBER_r(Id(), &ber), 0);
        ASSERT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(Id(), -80.0), 0);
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
    const LteNsftInitiateBerRequest ber{k10Mhz, 1, 3, 0, c.rx.dlFrequency, {}};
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
