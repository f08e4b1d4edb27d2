#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "lte_nsft_check_setup.h"
#include "lte_nsft_elva_bench_phone.h"
#include "nsft/lte/lte_nsft_delegator.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"
#include "nsft/lte/lte_nsft_test_case_segments.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_test_phone.h"
#include "target/nsft_feature_manager.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_nsft_testing;
using target_testing::LinesWith;

size_t LinesWithBoth(const std::string& a, const std::string& b) {
    return static_cast<size_t>(std::count_if(
        target_testing::g_lines.begin(), target_testing::g_lines.end(),
        [&](const std::string& line) {
            return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        }));
}

TEST(LteNsftRxCheckRules, BerRsrpAndToneArithmetic) {
    EXPECT_DOUBLE_EQ(LteBerPercent(0, 0), 100.0);
    EXPECT_DOUBLE_EQ(LteBerPercent(45, 5), 10.0);
    // Counts past 16 bits: 10,000 bad of 70,000 blocks, and one bad of 65,536.
    EXPECT_NEAR(LteBerPercent(60000, 10000), 100.0 * 10000 / 70000, 1e-12);
    EXPECT_NEAR(LteBerPercent(65535, 1), 100.0 / 65536, 1e-12);

    // -60 dBm over 10 MHz (50 RBs, 600 subcarriers): -60 - 10 log10(600).
    EXPECT_NEAR(LteCellPowerToRsrp(-60, k10Mhz), -87.78, 1e-9);
    EXPECT_NEAR(LteCellPowerToRsrp(-60, k20Mhz), -60 - 30.79, 1e-9);
    EXPECT_NEAR(LteCellPowerToRsrp(-60, 9), -60 - 24.77, 1e-9);
    // RBs and the RSRP offset (10 log10 of 12 subcarriers a block) by bandwidth value, 1.4 to
    // 20 MHz, then the first value past them.
    const struct {
        uint8_t bandwidth;
        uint32_t rbs;
        double offsetDb;
    } kBandwidths[] = {{0, 6, 18.57},  {1, 15, 22.55},  {2, 25, 24.77}, {3, 50, 27.78},
                       {4, 75, 29.54}, {5, 100, 30.79}, {6, 25, 24.77}};
    for (const auto& b : kBandwidths) {
        EXPECT_EQ(LteBandwidthIndexToRbCount(b.bandwidth), b.rbs) << int(b.bandwidth);
        EXPECT_NEAR(LteCellPowerToRsrp(-60, b.bandwidth), -60 - b.offsetDb, 1e-9)
            << int(b.bandwidth);
    }
    EXPECT_EQ(LteBandwidthIndexToRbCount(9), 25u);

    // 107 Hz at 2140 MHz is 0.05 ppm; 100 Hz is about 0.0467; a 60 kHz error at 6 GHz is
    // 10 ppm (its integer form overflowed); no carrier gives no figure.
    EXPECT_NEAR(LteToneErrorPpm(107, 21400).value(), 0.05, 1e-12);
    EXPECT_NEAR(LteToneErrorPpm(100, 21400).value(), 0.0467, 1e-4);
    EXPECT_NEAR(LteToneErrorPpm(60000, 60000).value(), 10.0, 1e-12);
    EXPECT_FALSE(LteToneErrorPpm(100, 0).has_value());
}

// The RX checks on an Elva bench phone, whose RX route 21 is band 3 (FE 1, layout group 0,
// RF route 0x115). The reports carry what a phone at the case's downlink power reports.
class LteNsftRxCheckTest : public target_testing::DynamicPhoneTest {
  protected:
    LteNsftRxCheckTest() : DynamicPhoneTest(28) {}
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        handle_->ResetTargetInfo();
    }
    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }

    struct Owner : RxCheckOwner {
        explicit Owner(LteNsftRxCheckTest& test) : RxCheckOwner(test.handle_, test.id_) {}
    };

    // Band 3 at 1842.5 MHz, RSSI steps at -60 and -70 dBm on both paths.
    static LteNsftTestCase Band3Case() {
        LteNsftTestCase c;
        c.testCaseIndex = 2;
        c.band = 3;
        c.rx.dlFrequency = 18425;
        c.rx.step.rssiBothPower = {-60, -70};
        c.rx.step.rssiBothCount = 2;
        return c;
    }
    // An RSSI step of both paths at `cellDbm` whose reports are the cell's RSRP and RSSI plus
    // the path errors (dB).
    static LteNsftRxStepReport RssiStep(uint32_t powerStep, double cellDbm, double mainErrorDb,
                                        double divErrorDb) {
        LteNsftRxStepReport s;
        s.rxTestType = kLteRxRssi;
        s.powerStep = powerStep;
        s.powerListKind = 3;
        s.checkAntennaMask = 3;
        const double rsrp = cellDbm - 10 * std::log10(12.0 * 50);
        s.rsrpMain = (rsrp + mainErrorDb) * 128;
        s.rsrpDiv = (rsrp + divErrorDb) * 128;
        s.rssiMain = (cellDbm + mainErrorDb) * 128;
        s.rssiDiv = (cellDbm + divErrorDb) * 128;
        s.rsrqMain = s.rsrqDiv = -10.8 * 128;
        return s;
    }
    static LteNsftRxRouteReport Report(std::vector<LteNsftRxStepReport> steps) {
        LteNsftRxRouteReport r;
        r.rxRoute = 21;
        r.bandwidth = k10Mhz;
        r.carkits = {1, 2};
        r.stepReports = std::move(steps);
        return r;
    }

    void WithToneFeature(const char* toneCount, const std::function<void(Owner&)>& judge);
    static LteNsftTestCase SensitivityCase();

    testing_support::TemporaryFolder folder_;
};

TEST_F(LteNsftRxCheckTest, RsrpIsJudgedAroundTheCellPowerAtTheBandwidth) {
    UseCfg("[LTE NSFT Common Settings]\nRSRP Delta Range (dBm)=1.5\n");
    struct Case {
        const char* name;
        double mainErrorDb, divErrorDb;
        bool skipRxd;
        bool failed;
    };
    const Case cases[] = {
        {"both within 1.5 dB", 0.4, -1.2, false, false},
        {"diversity 2 dB low", 0.4, -2.0, false, true},
        {"diversity 2 dB low, not judged", 0.4, -2.0, true, false},
        {"main 1.6 dB high", 1.6, 0.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner(*this);
        owner.criteria.skipRxdPathCheck = c.skipRxd;
        std::vector<LteNsftTestCase> list = {Band3Case()};
        list[0].rxRouteReports = {
            Report({RssiStep(0, -60, c.mainErrorDb, c.divErrorDb), RssiStep(1, -70, 0.1, 0.1)})};
        target_testing::g_lines.clear();
        EXPECT_EQ(owner.delegator.StartRxCheck(list, owner.criteria, {k10Mhz}), c.failed);
        const LteNsftRxRouteReport& r = list[0].rxRouteReports[0];
        EXPECT_EQ(r.failedSteps, (std::vector<bool>{c.failed, false}));
        EXPECT_EQ(r.judgedSteps, (std::vector<bool>{true, true}));
        EXPECT_EQ(LinesWith("PRxRSRP"), 2u);
        EXPECT_EQ(LinesWith("DRxRSRP"), c.skipRxd ? 0u : 2u);
        // -60 dBm at 10 MHz expects -87.78 dBm: the limits are 1.5 dB either side.
        EXPECT_GE(LinesWith("-86.28"), 1u);
        EXPECT_GE(LinesWith("-89.28"), 1u);
        // The rows name the bench's test path 21: CAL CID 201, FE 1, layout group 0, RF
        // route 0x115, and both car kits.
        EXPECT_EQ(LinesWith("LTE_Case2_Band3_DL1842500_CAL_CID201_FE1_FELG0_RF-Route277_BW10_"
                            "Carkit1&2_PowerStep0_[-60.000]_PRxRSRP"),
                  1u);
    }
}

TEST_F(LteNsftRxCheckTest, BerRowsFollowTheMaskAndTheSeparateSwitch) {
    UseCfg(
        "[LTE NSFT Common Settings]\nBER Limit (%)=5\nMain Path BER Limit (%)=3\n"
        "Div Path BER Limit (%)=4\n");
    struct Case {
        uint8_t mask;
        bool separate, skipRxd;
        const char* rows;  // the BER rows written, in order
        bool failed;
    };
    // RXM: 2 bad of 50 (4 %); RXD: 1 bad of 50 (2 %).
    const Case cases[] = {
        {3, false, false, "BER", false},   // one row from RXM's 4 % against 5 %
        {3, false, true, "PRxBER", true},  // RXM alone: 4 % against 3 %
        {2, false, false, "DRxBER", false}, {3, true, false, "PRxBER DRxBER", true},
        {0, false, false, "", false},  // not judged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        Owner owner(*this);
        owner.criteria.separateRxmRxdReport = c.separate;
        owner.criteria.skipRxdPathCheck = c.skipRxd;
        owner.criteria.rsrpCheckEnable = owner.criteria.rsrqCheckEnable =
            owner.criteria.rssiCheckEnable = false;
        LteNsftTestCase tc = Band3Case();
        tc.rx.step.berBothPower = {-95};
        LteNsftRxStepReport s;
        s.rxTestType = kLteRxBer;
        s.powerListKind = 3;
        s.checkAntennaMask = c.mask;
        s.berOkMain = 48;
        s.berNgMain = 2;
        s.berOkDiv = 49;
        s.berNgDiv = 1;
        tc.rxRouteReports = {Report({s})};
        std::vector<LteNsftTestCase> list = {tc};
        target_testing::g_lines.clear();
        EXPECT_EQ(owner.delegator.StartRxCheck(list, owner.criteria, {k10Mhz}), c.failed);
        const std::string rows = c.rows;
        EXPECT_EQ(LinesWith("]_BER "), rows == "BER" ? 1u : 0u);
        EXPECT_EQ(LinesWith("PRxBER"), rows.find("PRxBER") != std::string::npos ? 1u : 0u);
        EXPECT_EQ(LinesWith("DRxBER"), rows.find("DRxBER") != std::string::npos ? 1u : 0u);
        EXPECT_EQ(list[0].rxRouteReports[0].judgedSteps[0], c.mask != 0);
    }
}

TEST_F(LteNsftRxCheckTest, OnlyReportsOfTheCheckedBandwidthAreJudged) {
    UseCfg("[LTE NSFT Common Settings]\nx=1\n");
    Owner owner(*this);
    std::vector<LteNsftTestCase> list = {Band3Case()};
    LteNsftRxRouteReport wide = Report({RssiStep(0, -60, 9.0, 9.0)});
    wide.bandwidth = k20Mhz;
    list[0].rxRouteReports = {Report({RssiStep(0, -60, 0.0, 0.0)}), wide};
    EXPECT_FALSE(owner.delegator.StartRxCheck(list, owner.criteria, {k10Mhz}));
    EXPECT_TRUE(list[0].rxRouteReports[1].failedSteps.empty());  // never reached
    EXPECT_TRUE(owner.delegator.StartRxCheck(list, owner.criteria, {k10Mhz, k20Mhz}));
    EXPECT_EQ(list[0].rxRouteReports[1].failedSteps, std::vector<bool>{true});
    EXPECT_EQ(list[0].rxRouteReports[0].failedSteps, std::vector<bool>{false});
    // A case whose bandwidths exclude 20 MHz is skipped there with its RB count.
    list[0].rx.rxBandwidthList = {k10Mhz};
    list[0].rxRouteReports[1].failedSteps = {false};
    EXPECT_FALSE(owner.delegator.StartRxCheck(list, owner.criteria, {k20Mhz}));
    EXPECT_GE(LinesWith("skip test case with bandwidth(100)."), 1u);
}

// The retry flow a V7 test runs on its segments, then the merge and the final check: a step
// that fails at first and passes on retry carries retry number 1 and the merged case passes;
// a step whose error persists keeps its failure.
TEST_F(LteNsftRxCheckTest, RetryThenMergeDecidesOnTheReplacedResults) {
    UseCfg("[LTE NSFT Common Settings]\nRSRP Delta Range (dBm)=1\nNSFT Retry Count By Step=2\n");
    for (const bool persists : {false, true}) {
        SCOPED_TRACE(persists ? "error persists" : "settles on retry");
        Owner owner(*this);
        LteNsftTestCase whole = Band3Case();
        whole.rx.step.rssiBothPower = {-60, -65, -70, -75, -80, -85, -90};
        whole.rx.step.rssiBothCount = 7;
        whole.rx.step.stepCount = 7;
        std::vector<LteNsftTestCase> segments = SplitTestCase(99, whole);
        ASSERT_EQ(segments.size(), 2u);
        // Segment 1's second step (the seventh, -90 dBm) reads 3 dB high at first.
        for (size_t k = 0; k < 2; ++k) {
            std::vector<LteNsftRxStepReport> steps;
            const size_t count = k == 0 ? 5 : 2;
            for (size_t i = 0; i < count; ++i) {
                const double cell = -60.0 - 5.0 * static_cast<double>(k * 5 + i);
                const bool faulty = k == 1 && i == 1;
                steps.push_back(RssiStep(static_cast<uint32_t>(i), cell, faulty ? 3.0 : 0.2, 0.2));
            }
            segments[k].rxRouteReports = {Report(steps)};
        }
        ASSERT_TRUE(owner.delegator.StartRxCheck(segments, owner.criteria, {k10Mhz}));
        uint32_t retryNo = 1;
        for (; retryNo <= 2; ++retryNo) {
            std::vector<LteNsftFailTestCase> fails;
            if (owner.delegator.CollectFailSteps(segments, fails) == 0) {
                break;
            }
            std::vector<LteNsftTestCase> retry;
            owner.delegator.CreateRetryTestCaseList(fails, segments, retry);
            ASSERT_EQ(retry.size(), 1u);
            EXPECT_EQ(retry[0].segment, 1);
            ASSERT_EQ(retry[0].rxStepSelection.at({21, k10Mhz}).size(), 1u);
            // The retry measures the selected position again: the first offset is gone.
            std::vector<LteNsftRxStepReport> again = {RssiStep(0, -85, 0.2, 0.2),
                                                      RssiStep(1, -90, persists ? 3.0 : -0.3, 0.2)};
            again[0].checkAntennaMask = 0;  // not selected: not run, not judged
            retry[0].rxRouteReports = {Report(again)};
            owner.delegator.StartRxCheck(retry, owner.criteria, {k10Mhz});
            owner.delegator.ReplacePassStepResult(fails, segments, retry, retryNo);
        }
        std::vector<LteNsftTestCase> merged;
        owner.delegator.MergeSegmentedTestCase(segments, merged);
        ASSERT_EQ(merged.size(), 1u);
        const LteNsftRxRouteReport& r = merged[0].rxRouteReports.at(0);
        ASSERT_EQ(r.stepReports.size(), 7u);
        EXPECT_EQ(r.stepReports[6].powerStep, 6u);  // renumbered into the merged list
        target_testing::g_lines.clear();
        EXPECT_EQ(owner.delegator.StartRxCheck(merged, owner.criteria, {k10Mhz}), persists);
        EXPECT_EQ(r.failedSteps[6], persists);
        EXPECT_EQ(r.stepRetryNo[6], persists ? 0 : 1);
        EXPECT_EQ(std::count(r.failedSteps.begin(), r.failedSteps.end(), true), persists ? 1 : 0);
        // The six rows of the replaced step carry the retry mark; none of a failed one does.
        EXPECT_EQ(LinesWith("PASS (retry1)"), persists ? 0u : 6u);
        EXPECT_EQ(LinesWith("PowerStep6_[-90.000]_PRxRSRP"), 1u);
    }
}

// The sensitivity rows of a phone that reports four tones: the tone errors as ppm of the
// downlink carrier, on each judged path.
// Runs `judge` with the delegator's four-tone feature loaded on a phone that reports tone
// results, for the CFG's tone count.
void LteNsftRxCheckTest::WithToneFeature(const char* toneCount,
                                         const std::function<void(Owner&)>& judge) {
    quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
    constexpr size_t kRxSfftVersionItem = 60;  // version 4: tone results reported
    capability.lte[quorsim::capability::kLteFirstCalibrationItem + kRxSfftVersionItem] =
        quorsim::capability::Capable(4);
    quorsim::capability::SetProfile(Id(), capability);
    handle_->ResetTargetInfo();
    UseCfg(std::string("[LTE NSFT Common Settings]\nSensitivity Tone Count=") + toneCount + "\n");
    Owner owner(*this);
    CQuorErrorStatus featureStatus;
    TestFrameworkLogger logger(id_, handle_);
    NsftFeatureManager features(handle_, &featureStatus, &logger, kLteRat, nullptr);
    ASSERT_TRUE(features.CreateFeatures());
    ASSERT_TRUE(features.LoadFeatures());
    ASSERT_TRUE(features.Rx4ToneSens()->IsToneResultReportSupported());
    owner.delegator.SetNsftFeatureManager(&features);
    owner.criteria.sensitivityCheckEnable = true;
    judge(owner);
}

// Case 4 at 2140 MHz with its SNR bit and one sensitivity step of both paths on route 20:
// RXM at -100.5 dBm, RXD at -93.5 dBm (above the DRX maximum of -94), RXM tones 107 Hz
// (0.05 ppm of 2140 MHz), RXD tones 214 Hz (0.1 ppm).
LteNsftTestCase LteNsftRxCheckTest::SensitivityCase() {
    LteNsftTestCase tc;
    tc.testCaseIndex = 4;
    tc.band = 1;
    tc.rx.dlFrequency = 21400;  // 2140 MHz
    tc.rx.snrCheck = true;
    tc.rx.sensitivity = {-95, -94, -110, -109, -99};
    LteNsftRxStepReport s;
    s.rxTestType = kLteRxSnrSensitivity;
    s.powerListKind = 3;
    s.checkAntennaMask = 3;
    s.sensitivityMain = -100.5;
    s.sensitivityDiv = -93.5;
    s.rssiMain = -9000;
    s.rssiDiv = -9100;
    s.toneFrequencyError = {107, 214, 107, 214, 107, 214, 107, 214};
    LteNsftRxRouteReport r = Report({s});
    r.rxRoute = 20;
    tc.rxRouteReports = {r};
    return tc;
}

TEST_F(LteNsftRxCheckTest, SensitivityRowsGiveEachToneInPpm) {
    WithToneFeature("4", [&](Owner& owner) {
        std::vector<LteNsftTestCase> list = {SensitivityCase()};
        target_testing::g_lines.clear();
        EXPECT_TRUE(owner.delegator.StartRxCheck(list, owner.criteria, {k10Mhz}));
        EXPECT_EQ(list[0].rxRouteReports[0].failedSteps, std::vector<bool>{true});
        EXPECT_EQ(LinesWith("]_PRxSensitivity "), 1u);
        EXPECT_EQ(LinesWith("]_DRxSensitivity "), 1u);
        for (int tone = 1; tone <= 4; ++tone) {
            SCOPED_TRACE(tone);
            const std::string n = std::to_string(tone);
            EXPECT_EQ(LinesWith("]_PRxSensitivityFrequencyError" + n + " "), 1u);
            EXPECT_EQ(LinesWith("]_DRxSensitivityFrequencyError" + n + " "), 1u);
        }
        size_t ppmRows = 0;
        for (const std::string& line : target_testing::g_lines) {
            if (line.find("SensitivityFrequencyError") == std::string::npos) {
                continue;
            }
            ++ppmRows;
            const bool main = line.find("PRxSensitivityFrequencyError") != std::string::npos;
            EXPECT_NE(line.find(main ? " 0.050" : " 0.100"), std::string::npos) << line;
        }
        EXPECT_EQ(ppmRows, 8u);
        // The RSSI rows give the report as the phone stored it.
        EXPECT_EQ(LinesWithBoth("]_PRxSensitivityRSSI ", " -9000.000 "), 1u);
        EXPECT_EQ(LinesWithBoth("]_DRxSensitivityRSSI ", " -9100.000 "), 1u);
    });
}

// One tone gives the tone-1 rows only; without the case's SNR bit, or on a step of another
// type, no sensitivity row is written and nothing fails.
TEST_F(LteNsftRxCheckTest, SensitivityRowsNeedTheSnrBitAndTheTypeAndFollowTheToneCount) {
    WithToneFeature("1", [&](Owner& owner) {
        struct Case {
            const char* name;
            bool snrBit;
            uint16_t type;
            bool judged;
        };
        const Case cases[] = {
            {"one tone", true, kLteRxSnrSensitivity, true},
            {"no SNR bit", false, kLteRxSnrSensitivity, false},
            {"an RSSI step", true, kLteRxRssi, false},
        };
        owner.criteria.rsrpCheckEnable = owner.criteria.rsrqCheckEnable =
            owner.criteria.rssiCheckEnable = false;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<LteNsftTestCase> list = {SensitivityCase()};
            list[0].rx.snrCheck = c.snrBit;
            list[0].rx.step.rssiBothPower = {-60};
            list[0].rxRouteReports[0].stepReports[0].rxTestType = c.type;
            target_testing::g_lines.clear();
            EXPECT_EQ(owner.delegator.StartRxCheck(list, owner.criteria, {k10Mhz}), c.judged);
            const size_t rows = c.judged ? 1u : 0u;
            EXPECT_EQ(LinesWith("]_PRxSensitivity "), rows);
            EXPECT_EQ(LinesWith("]_DRxSensitivity "), rows);
            EXPECT_EQ(LinesWith("]_PRxSensitivityFrequencyError1 "), rows);
            EXPECT_EQ(LinesWith("]_DRxSensitivityFrequencyError1 "), rows);
            EXPECT_EQ(LinesWith("SensitivityFrequencyError2"), 0u);
            EXPECT_EQ(LinesWith("SensitivityFrequencyError4"), 0u);
            EXPECT_EQ(LinesWith("]_PRxSensitivityRSSI "), rows);
        }
    });
}

// A phone that reports no tone results: each path's sensitivity row alone, no tone errors and
// no sensitivity RSSI row.
TEST_F(LteNsftRxCheckTest, WithoutToneReportsOnlyTheSensitivityRowsAreWritten) {
    Owner owner(*this);
    owner.criteria.sensitivityCheckEnable = true;
    std::vector<LteNsftTestCase> list = {SensitivityCase()};
    target_testing::g_lines.clear();
    EXPECT_TRUE(owner.delegator.StartRxCheck(list, owner.criteria, {k10Mhz}));
    EXPECT_EQ(LinesWith("]_PRxSensitivity "), 1u);
    EXPECT_EQ(LinesWith("]_DRxSensitivity "), 1u);
    EXPECT_EQ(LinesWith("SensitivityFrequencyError"), 0u);
    EXPECT_EQ(LinesWith("SensitivityRSSI"), 0u);
}

// A sweeping case (measurement operation 1) leaves out the RXM RSRQ and RSSI rows, not the
// RXD ones; RSRP is written on both paths either way.
TEST_F(LteNsftRxCheckTest, ASweepingCaseKeepsOnlyTheDiversityRsrqAndRssiRows) {
    UseCfg("[LTE NSFT Common Settings]\nx=1\n");
    for (const uint8_t operation : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(operation));
        Owner owner(*this);
        owner.criteria.rsrpCheckEnable = owner.criteria.rsrqCheckEnable =
            owner.criteria.rssiCheckEnable = true;
        std::vector<LteNsftTestCase> list = {Band3Case()};
        list[0].measurementOperation = operation;
        list[0].rxRouteReports = {Report({RssiStep(0, -60, 0.0, 0.0)})};
        target_testing::g_lines.clear();
        owner.delegator.StartRxCheck(list, owner.criteria, {k10Mhz});
        const size_t stepByStep = operation == 0 ? 1u : 0u;
        EXPECT_EQ(LinesWith("]_PRxRSRP "), 1u);
        EXPECT_EQ(LinesWith("]_PRxRSRQ "), stepByStep);
        EXPECT_EQ(LinesWith("]_PRxRSSI "), stepByStep);
        EXPECT_EQ(LinesWith("]_DRxRSRP "), 1u);
        EXPECT_EQ(LinesWith("]_DRxRSRQ "), 1u);
        EXPECT_EQ(LinesWith("]_DRxRSSI "), 1u);
    }
}

// A step is judged on the paths its antenna mask names: bit 0 the main path, bit 1 the
// diversity path. The other path's report, however far off, writes no row and fails nothing.
TEST_F(LteNsftRxCheckTest, ARssiStepIsJudgedOnlyOnThePathsItsMaskNames) {
    UseCfg("[LTE NSFT Common Settings]\nRSRP Delta Range (dBm)=1.5\n");
    struct Case {
        uint8_t mask;
        double mainErrorDb, divErrorDb;
        size_t mainRows, divRows;  // each of the path's RSRP, RSRQ and RSSI rows
        bool failed;
    };
    const Case cases[] = {
        {1, 0.3, 5.0, 1, 0, false},   // diversity 5 dB high, not measured
        {2, -5.0, 0.3, 0, 1, false},  // main 5 dB low, not measured
        {3, 0.3, 5.0, 1, 1, true},    // both measured: the diversity error fails the step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mask));
        Owner owner(*this);
        owner.criteria.rsrpCheckEnable = owner.criteria.rsrqCheckEnable =
            owner.criteria.rssiCheckEnable = true;
        std::vector<LteNsftTestCase> list = {Band3Case()};
        LteNsftRxStepReport step = RssiStep(0, -60, c.mainErrorDb, c.divErrorDb);
        step.checkAntennaMask = c.mask;
        list[0].rxRouteReports = {Report({step})};
        target_testing::g_lines.clear();
        EXPECT_EQ(owner.delegator.StartRxCheck(list, owner.criteria, {k10Mhz}), c.failed);
        EXPECT_EQ(list[0].rxRouteReports[0].failedSteps, std::vector<bool>{c.failed});
        for (const char* row : {"]_PRxRSRP ", "]_PRxRSRQ ", "]_PRxRSSI "}) {
            EXPECT_EQ(LinesWith(row), c.mainRows) << row;
        }
        for (const char* row : {"]_DRxRSRP ", "]_DRxRSRQ ", "]_DRxRSSI "}) {
            EXPECT_EQ(LinesWith(row), c.divRows) << row;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
