// The Tx checks, the step retry and the merge on route reports the phone and the instrument
// answered: the bench's route gain truth decides what fails, not a report the test wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "lte_nsft_bench_route_reports.h"
#include "lte_nsft_check_setup.h"
#include "lte_nsft_elva_bench_phone.h"
#include "quorsim/dynamic.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_nsft_testing;

constexpr double kWithinDb = 0.01;  // no noise: the reading is the truth

class LteNsftBenchTxReportsTest : public target_testing::DynamicPhoneTest {
  protected:
    LteNsftBenchTxReportsTest() : DynamicPhoneTest(29) {}
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        Edit(lte_nsft_testing::SeedTxPaths);
        handle_->ResetTargetInfo();
        SetTxRouteTruths(Id());
        mmrf_testing::UseCfgText(handle_, folder_, kTxCheckCfg);
    }

    struct Owner : TxCheckOwner {
        explicit Owner(LteNsftBenchTxReportsTest& test) : TxCheckOwner(test.handle_, test.id_) {}
    };

    // Switches, cases, routes less the bypassed ones, the wanted-power offsets; false when a
    // phone call on the way failed.
    static bool Configure(Owner& o, std::vector<LteNsftTestCase>& list, LteNsftTxCheckCriteria& c) {
        LteNsftDelegatorCommonConfig common;
        o.delegator.ParseCommonConfig(common);
        o.delegator.ParseTxCheckCriteria(c);
        o.delegator.ParseTestCaseConfig(list, 300);
        NsftBandRouteList tx, rx;
        if (!o.delegator.GetNsftTxRouteList(tx, false) || !o.delegator.GetNsftRxRouteList(rx)) {
            return false;
        }
        o.delegator.RemoveBypassListRoute(tx, false);
        o.delegator.GetTrxRouteToTestCase(list, tx, rx);
        return o.delegator.PrepareAdjustedTxPowerQuery({k10Mhz, k20Mhz}, c, list);
    }

    // The first run and up to two retries of what failed, then the merged final check: true
    // when it passes. `later` sets the bench's truth between the first run and the retries.
    bool RunWithRetries(Owner& o, std::vector<LteNsftTestCase>& merged,
                        const std::function<void()>& later = nullptr) {
        std::vector<LteNsftTestCase> list;
        LteNsftTxCheckCriteria criteria;
        if (!Configure(o, list, criteria) || !MeasureTxRouteReports(Id(), list)) {
            return false;
        }
        o.delegator.StartTxCheck(list, criteria, {k10Mhz, k20Mhz});
        if (later) {
            later();
        }
        const bool measured = RetryFailedSteps(o.delegator, list, 2, [&](auto& retry) {
            if (!MeasureTxRouteReports(Id(), retry)) {
                return false;
            }
            o.delegator.StartTxCheck(retry, criteria, {k10Mhz, k20Mhz});
            return true;
        });
        if (!measured) {
            return false;
        }
        o.delegator.MergeSegmentedTestCase(list, merged);
        return !o.delegator.StartTxCheck(merged, criteria, {k10Mhz, k20Mhz});
    }

    bool RunPasses() {
        Owner o(*this);
        std::vector<LteNsftTestCase> merged;
        return RunWithRetries(o, merged);
    }

    testing_support::TemporaryFolder folder_;
};

TEST_F(LteNsftBenchTxReportsTest, RoutesReadTheRequestPlusTheirGainTruth) {
    SetRouteGainErrorDb(Id(), 11, 0.3);
    SetRouteGainErrorDb(Id(), 20, -0.4);
    Owner o(*this);
    std::vector<LteNsftTestCase> list;
    LteNsftTxCheckCriteria criteria;
    ASSERT_TRUE(Configure(o, list, criteria));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].txRouteList, (std::vector<uint16_t>{11}));  // "4.2" took route 12
    EXPECT_EQ(list[1].txRouteList, (std::vector<uint16_t>{20}));
    EXPECT_EQ(list[0].rx.dlFrequency, 18425);
    ASSERT_TRUE(MeasureTxRouteReports(Id(), list));
    ASSERT_EQ(list[0].txRouteReports.size(), 1u);
    ASSERT_EQ(list[1].txRouteReports.size(), 2u);  // 10 and 20 MHz
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(list[0].txRouteReports[0].stepReports[i].txPower, kTxCheckRequestedDbm[i] + 0.3,
                    kWithinDb);
        for (const LteNsftTxRouteReport& r : list[1].txRouteReports) {
            EXPECT_NEAR(r.stepReports[i].txPower, kTxCheckRequestedDbm[i] - 0.4, kWithinDb);
        }
    }
    EXPECT_FALSE(o.delegator.StartTxCheck(list, criteria, {k10Mhz, k20Mhz}));
}

TEST_F(LteNsftBenchTxReportsTest, AFirstTryErrorIsRetriedToAPassAndAPersistentOneStaysFailed) {
    for (const bool persists : {false, true}) {
        SCOPED_TRACE(persists ? "persistent +3 dB" : "+3 dB on the first try only");
        SetRouteGainErrorDb(Id(), 11, 0.3);
        SetRouteGainErrorDb(Id(), 20, 3.0);
        const double later = persists ? 3.0 : 0.1;
        Owner o(*this);
        std::vector<LteNsftTestCase> merged;
        target_testing::g_lines.clear();
        const bool passed =
            RunWithRetries(o, merged, [&] { SetRouteGainErrorDb(Id(), 20, later); });
        EXPECT_EQ(passed, !persists);
        ASSERT_EQ(merged.size(), 2u);
        ASSERT_EQ(merged[1].txRouteReports.size(), 2u);
        for (const LteNsftTxRouteReport& r : merged[1].txRouteReports) {
            SCOPED_TRACE(static_cast<int>(r.bandwidth));
            EXPECT_EQ(r.failedSteps, (std::vector<bool>(2, persists)));
            EXPECT_EQ(r.stepRetryNo, (std::vector<int32_t>(2, persists ? 0 : 1)));
            for (size_t i = 0; i < 2; ++i) {
                EXPECT_NEAR(r.stepReports[i].txPower, kTxCheckRequestedDbm[i] + later, kWithinDb);
            }
        }
        // Route 11 passed on the first try: never run again, its first reading kept.
        const LteNsftTxRouteReport& route11 = merged[0].txRouteReports.at(0);
        EXPECT_EQ(route11.stepRetryNo, (std::vector<int32_t>{0, 0}));
        EXPECT_EQ(route11.failedSteps, (std::vector<bool>{false, false}));
        EXPECT_NEAR(route11.stepReports[0].txPower, 20.3, kWithinDb);
        EXPECT_GE(target_testing::LinesWith("PASS (retry1)"), persists ? 0u : 1u);
    }
}

// Route 20 errs at 20 MHz and not at 10 MHz: only the 20 MHz steps are run again, only they
// take the retry's readings, and a 10 MHz drift after the first try stays unseen.
TEST_F(LteNsftBenchTxReportsTest, TwoBandwidthsOfOneRouteRetryAndReplaceOnlyTheirOwnResults) {
    constexpr uint32_t k10MhzKhz = 10000, k20MhzKhz = 20000;
    constexpr double k10MhzFirstDb = 0.4, k10MhzLaterDb = 0.8;  // both inside +-1 dB
    for (const bool persists : {false, true}) {
        SCOPED_TRACE(persists ? "20 MHz +3 dB persists" : "20 MHz +3 dB in the first try only");
        TearDown();
        SetUp();
        SetRouteBandwidthErrorDb(Id(), 20, k10MhzKhz, k10MhzFirstDb);
        SetRouteBandwidthErrorDb(Id(), 20, k20MhzKhz, 3.0);
        const double later20Db = persists ? 3.0 : -0.2;
        const size_t before = Sent("QUOR_ERf_StartTraditionalTxNSFT_r");
        Owner o(*this);
        std::vector<LteNsftTestCase> merged;
        target_testing::g_lines.clear();
        const bool passed = RunWithRetries(o, merged, [&] {
            SetRouteBandwidthErrorDb(Id(), 20, k10MhzKhz, k10MhzLaterDb);
            SetRouteBandwidthErrorDb(Id(), 20, k20MhzKhz, later20Db);
        });
        EXPECT_EQ(passed, !persists);
        // First try: 2 steps on route 11 and 2 at each of route 20's bandwidths; each retry
        // round (one that passes, two that never do) runs route 20's two 20 MHz steps.
        EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r") - before, 6u + (persists ? 4u : 2u));
        ASSERT_EQ(merged.size(), 2u);
        ASSERT_EQ(merged[1].txRouteReports.size(), 2u);
        for (const LteNsftTxRouteReport& r : merged[1].txRouteReports) {
            const bool at20 = r.bandwidth == k20Mhz;
            SCOPED_TRACE(at20 ? "20 MHz" : "10 MHz");
            EXPECT_EQ(r.failedSteps, (std::vector<bool>(2, at20 && persists)));
            EXPECT_EQ(r.stepRetryNo, (std::vector<int32_t>(2, at20 && !persists ? 1 : 0)));
            const double expectedDb = at20 ? later20Db : k10MhzFirstDb;
            for (size_t i = 0; i < 2; ++i) {
                EXPECT_NEAR(r.stepReports[i].txPower, kTxCheckRequestedDbm[i] + expectedDb,
                            kWithinDb);
            }
        }
        EXPECT_EQ(target_testing::LinesWith("PASS (retry1)") > 0, !persists);
    }
}

TEST_F(LteNsftBenchTxReportsTest, NoisyReadingsStayNearTheTruthAndKeepItsVerdict) {
    const double sigma = 0.1;
    quorsim::rf::SetNoise({sigma, 0.0, 0.0, 0.0});
    SetRouteGainErrorDb(Id(), 11, 0.3);   // 7 sigma inside the limit
    SetRouteGainErrorDb(Id(), 20, -2.0);  // 10 sigma outside it
    Owner o(*this);
    std::vector<LteNsftTestCase> list;
    LteNsftTxCheckCriteria criteria;
    ASSERT_TRUE(Configure(o, list, criteria));
    ASSERT_TRUE(MeasureTxRouteReports(Id(), list));
    size_t moved = 0;
    for (const LteNsftTestCase& c : list) {
        const double error = c.band == 3 ? 0.3 : -2.0;
        for (const LteNsftTxRouteReport& r : c.txRouteReports) {
            for (size_t i = 0; i < r.stepReports.size(); ++i) {
                const double deviation =
                    r.stepReports[i].txPower - (kTxCheckRequestedDbm[i] + error);
                EXPECT_LT(std::fabs(deviation), 5 * sigma);
                moved += std::fabs(deviation) > 1e-6 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(moved, 0u) << "the noise reached no reading";
    EXPECT_TRUE(o.delegator.StartTxCheck(list, criteria, {k10Mhz, k20Mhz}));
    EXPECT_EQ(list[0].txRouteReports[0].failedSteps, (std::vector<bool>{false, false}));
    EXPECT_EQ(list[1].txRouteReports[0].failedSteps, (std::vector<bool>{true, true}));
}

// Band 3's Tx cable (port 3) and main Rx cable (port 2, for the sync downlink) against the
// compensation the library configures for them.
TEST_F(LteNsftBenchTxReportsTest, ALossyCableReadsThroughItsCompensation) {
    struct Case {
        const char* name;
        double trueLossDb, compensationDb, gainErrorDb;
        bool route11Fails;
    };
    const Case cases[] = {
        {"compensated 3 dB cable", 3.0, 3.0, 0.3, false},
        {"1.5 dB of 3 compensated", 3.0, 1.5, 0.0, true},
    };
    constexpr int kBand3Index = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBand3Index, 0, 1);
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBand3Index, 1, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand3Index, 1, 0, 3);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand3Index, 1, 1, 2);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 0,
                                    quorsim::ports::kEveryCarkit, {{17000, c.compensationDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 1,
                                    quorsim::ports::kEveryCarkit, {{18000, 2.0}});
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{17000, c.trueLossDb}});
        quorsim::rf::SetTrueLoss(Id(), 2, 1, {{18000, 2.0}});
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(Id(), 0, 3), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(Id(), kBand3Index, 0, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(Id(), 1, 2), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(Id(), kBand3Index, 1, 0, 1), 0);
        SetRouteGainErrorDb(Id(), 11, c.gainErrorDb);

        Owner o(*this);
        std::vector<LteNsftTestCase> list;
        LteNsftTxCheckCriteria criteria;
        ASSERT_TRUE(Configure(o, list, criteria));
        list.resize(1);  // band 3 only
        ASSERT_TRUE(MeasureTxRouteReports(Id(), list));
        const LteNsftTxRouteReport& r = list[0].txRouteReports.at(0);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(r.stepReports[i].txPower,
                        kTxCheckRequestedDbm[i] + c.gainErrorDb - c.trueLossDb + c.compensationDb,
                        kWithinDb);
        }
        EXPECT_EQ(o.delegator.StartTxCheck(list, criteria, {k10Mhz}), c.route11Fails);
        EXPECT_EQ(r.failedSteps, (std::vector<bool>(2, c.route11Fails)));
    }
}

// Band 3 only, steps at 20 and 23 dBm judged on Tx power (+-1 dB) and ACLR, the E-UTRA
// maxima at -36.5 dB.
constexpr char kAclrCfg[] =
    "[LTE NSFT Common Settings]\n"
    "Enable Query Adjusted Tx Power Info From Target=0\n"
    "LTE_TX_BYPASS_FE_BAND3=4.2\n"
    "MAX Lower Offset EUtra - relative power=-36.5\n"
    "MAX Upper Offset EUtra - relative power=-36.5\n"
    "[LTE NSFT Test Case_1]\n"
    "BAND Indicator=BAND3\n"
    "Uplink Frequency(100Khz)=17475\n"
    "Downlink Frequency(100Khz)=18425\n"
    "Uplink Bandwidth(MHz)=10\n"
    "Uplink Power(dBm)=20,23\n"
    "Uplink MCS=0,0\n"
    "RB Length=12,12\n"
    "TX Power Delta High Range (dBm)=1,1\n"
    "TX Power Delta Low Range (dBm)=1,1\n"
    "EVM Test Bit Map=0,0\nACLR Test Bit Map=1,1\nSEM Test Bit Map=0,0\n"
    "Flatness Test Bit Map=0,0\nGain Error Test Bit Map=0,0\nPhase Error Test Bit Map=0,0\n";
constexpr double kAclrLimitDb = -36.5;
constexpr double kAclrRequestedDbm[] = {20.0, 23.0};

// The bench's PA (quorsim/mmrf_truth.h, quorsim/nsft.h): it compresses towards its saturation
// s within its 0.2 dB knee, and its E-UTRA ACLR is -38 dB plus 0.8 dB per dB of output above
// s - 8 dB (UTRA1 3 dB and UTRA2 9 dB below it).
double BenchOutputDbm(double requestedDbm, double saturationDbm) {
    constexpr double kKneeDb = 0.2;
    return saturationDbm -
           kKneeDb * std::log(1.0 + std::exp((saturationDbm - requestedDbm) / kKneeDb));
}
double BenchEUtraAclrDb(double outputDbm, double saturationDbm) {
    return -38.0 + 0.8 * std::max(0.0, outputDbm - (saturationDbm - 8.0));
}

// Route 11's PA saturating at 28 dBm: at 23 dBm it spreads into the adjacent channel past the
// limit, at 20 dBm it does not. ACLR is relative to the carrier, so a cable moves the Tx power
// reading and not the ACLR.
TEST_F(LteNsftBenchTxReportsTest, AclrRowsFollowTheCompressionOfTheRoutesPa) {
    struct Case {
        const char* name;
        double noiseDb;
        double trueLossDb, compensationDb;  // band 3's Tx cable
    };
    const Case cases[] = {
        {"exact link", 0.0, 0.0, 0.0},
        {"power noise, sigma 0.1 dB", 0.1, 0.0, 0.0},
        {"1.5 dB of a 3 dB cable compensated", 0.0, 3.0, 1.5},
    };
    constexpr double kSaturationDbm = 28.0;
    constexpr int kBand3Index = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        mmrf_testing::UseCfgText(handle_, folder_, kAclrCfg);
        quorsim::rf::SetNoise({c.noiseDb, 0.0, 0.0, 0.0});
        SetRouteSaturationDbm(Id(), 11, kSaturationDbm);
        if (c.trueLossDb > 0) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBand3Index, 0, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand3Index, 1, 0, 3);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 0,
                                        quorsim::ports::kEveryCarkit, {{17000, c.compensationDb}});
            quorsim::rf::SetTrueLoss(Id(), 3, 0, {{17000, c.trueLossDb}});
            ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(Id(), 0, 3), 0);
            ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(Id(), kBand3Index, 0, 0, 1), 0);
        }
        Owner o(*this);
        std::vector<LteNsftTestCase> list;
        LteNsftTxCheckCriteria criteria;
        ASSERT_TRUE(Configure(o, list, criteria));
        ASSERT_EQ(list.size(), 1u);
        ASSERT_TRUE(MeasureTxRouteReports(Id(), list));
        const LteNsftTxRouteReport& r = list[0].txRouteReports.at(0);
        const double within = c.noiseDb > 0 ? 5 * c.noiseDb : 0.01;
        std::vector<bool> failed;
        for (size_t i = 0; i < 2; ++i) {
            const double output = BenchOutputDbm(kAclrRequestedDbm[i], kSaturationDbm);
            const double aclr = BenchEUtraAclrDb(output, kSaturationDbm);
            const double reading = output - c.trueLossDb + c.compensationDb;
            EXPECT_NEAR(r.stepReports[i].txPower, reading, within);
            const double expectedAclr[6] = {aclr, aclr, aclr - 3, aclr - 3, aclr - 9, aclr - 9};
            for (size_t k = 0; k < 6; ++k) {
                EXPECT_NEAR(r.stepReports[i].aclr[k + 1], expectedAclr[k], within) << k;
            }
            failed.push_back(aclr > kAclrLimitDb ||
                             std::fabs(reading - kAclrRequestedDbm[i]) > 1.0);
        }
        target_testing::g_lines.clear();
        EXPECT_TRUE(o.delegator.StartTxCheck(list, criteria, {k10Mhz}));
        EXPECT_EQ(r.failedSteps, failed);
        size_t failingAclrRows = 0;
        for (const std::string& line : target_testing::g_lines) {
            failingAclrRows +=
                line.find("_ACLR") != std::string::npos && line.find("FAIL") != std::string::npos;
        }
        EXPECT_EQ(failingAclrRows, 2u);  // the 23 dBm step's lower and upper E-UTRA
    }
}

TEST_F(LteNsftBenchTxReportsTest, APhoneThatCannotStartItsTxTestNeverPasses) {
    for (const uint32_t status : {1u, 2u, 3u}) {
        SCOPED_TRACE(status);
        quorsim::NsftFaults faults;
        faults.txStartStatus = status;
        quorsim::nsft::SetFaults(Id(), faults);
        EXPECT_FALSE(RunPasses());
    }
    quorsim::nsft::SetFaults(Id(), quorsim::NsftFaults{});
    EXPECT_TRUE(RunPasses());
}

TEST_F(LteNsftBenchTxReportsTest, AnyFailingCallOfTheBenchRunEndsWithoutAPass) {
    ASSERT_TRUE(RunPasses());
    // The sweep reaches the phone's Tx steps and the instrument's set-ups and fetches.
    for (const char* call :
         {"QUOR_ERf_StartTraditionalTxNSFT_r", "VANTIX_LTE_NSFT_ConfigTxMeasure_r",
          "VANTIX_LTE_NSFT_FetchTxResult_r"}) {
        EXPECT_GT(Sent(call), 0u) << call;
    }
    TearDown();
    SetUp();
    ExpectNoPassWhenAnyCallFails(
        Id(),
        [this] {
            TearDown();
            SetUp();
        },
        [this] { return RunPasses(); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
