// The multi-port V5 form of the Rx checks on route reports the bench phone answered: the
// record's check maps and sweep flag decide the rows, the result reads true when everything
// passed, and every route report of a case is judged however many there are.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lte_nsft_bench_route_reports.h"
#include "lte_nsft_bench_rx_fixture.h"
#include "lte_nsft_check_setup.h"
#include "lte_nsft_elva_bench_phone.h"
#include "nsft/lte/lte_nsft_delegator.h"
#include "quorsim/dynamic.h"
#include "quorsim/nsft.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_nsft_testing;
using target_testing::LinesWith;

constexpr char kCfg[] = "[LTE NSFT Common Settings]\nRSRP Delta Range (dBm)=1.5\n";
constexpr uint16_t kBand3RxRoute = 21;
constexpr float kRssiCellDbm[] = {-60.0f, -70.0f};
constexpr float kBerCellDbm = -60.0f;

class LteNsftBenchV5RxCheckTest : public LteNsftBenchRxTest {
  protected:
    LteNsftBenchV5RxCheckTest() : LteNsftBenchRxTest(25, kCfg) {}

    // The V5 form asks no route agent: the route is the report's own.
    struct Owner {
        explicit Owner(LteNsftBenchV5RxCheckTest& test) : delegator(test.handle_, test.id_) {
            delegator.SetErrorStatus(&status);
            delegator.SetLogType(0);
            delegator.ParseRxCheckCriteria(criteria);
        }
        CQuorErrorStatus status;
        CLteNsftDelegator delegator;
        LteNsftRxCheckCriteria criteria;
    };

    // Band 3 at 1842.5 MHz: two RSSI steps of both paths, then one BER step.
    static LteNsftTestCase MeasuredCase() {
        LteNsftTestCase c = Band3RxCase(4, {kRssiCellDbm[0], kRssiCellDbm[1]});
        c.rx.step.berBothPower = {kBerCellDbm};
        return c;
    }

    // The V5 record of that case with every map entry set, and the bench's route report of it.
    static std::optional<LteNsftV5MultiPortTestCase> MeasureV5Case(int handle) {
        LteNsftTestCase measured = MeasuredCase();
        if (!MeasureRxRouteReport(handle, measured, kBand3RxRoute, k10Mhz, 10)) {
            return std::nullopt;
        }
        LteNsftV5MultiPortTestCase v5;
        v5.caseNumber = 4;
        v5.band = 3;
        v5.dlFrequency = measured.rx.dlFrequency;
        v5.berCheck = v5.rsrpCheck = v5.rsrqCheck = v5.rssiCheck = {1, 1, 1, 1, 1};
        v5.powers = measured.rx.step;
        v5.rxRouteReports = {AsV5Report(measured.rxRouteReports.at(0))};
        return v5;
    }
};

// What the bench does to the phone decides which steps fail: the RSRP range is 1.5 dB from the
// CFG, the BER limit the default 5 %.
TEST_F(LteNsftBenchV5RxCheckTest, PassesWhatTheBenchGetsRightAndFailsWhatItGetsWrong) {
    struct Case {
        const char* name;
        double noiseDb;
        double mainTrueDb, mainCompensationDb, diversityTrueDb;  // the diversity cable is bare
        bool stuckCounters;
        std::vector<bool> failedSteps;  // RSSI -60, RSSI -70, BER -60
    };
    const Case cases[] = {
        {"noisy levels, sigma 0.6 dB over 10 readings",
         0.6,
         0.0,
         0.0,
         0.0,
         false,
         {false, false, false}},
        {"compensated 3 dB main cable", 0.0, 3.0, 3.0, 0.0, false, {false, false, false}},
        {"2 dB uncompensated diversity cable: RSRP 2 dB low",
         0.0,
         0.0,
         0.0,
         2.0,
         false,
         {true, true, false}},
        {"1 dB uncompensated diversity cable: within 1.5",
         0.0,
         0.0,
         0.0,
         1.0,
         false,
         {false, false, false}},
        {"counters that stop: BER 100 %", 0.0, 0.0, 0.0, 0.0, true, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::rf::SetNoise({0.0, 0.0, c.noiseDb, 0.0});
        WireBand3Cables(c.mainTrueDb, c.mainCompensationDb, c.diversityTrueDb);
        quorsim::NsftFaults faults;
        faults.mixRxCountsStuck = c.stuckCounters;
        quorsim::nsft::SetFaults(Id(), faults);
        std::optional<LteNsftV5MultiPortTestCase> v5 = MeasureV5Case(Id());
        ASSERT_TRUE(v5.has_value());
        std::vector<LteNsftV5MultiPortTestCase> list = {*v5};
        Owner o(*this);
        const bool anyFails = c.failedSteps[0] || c.failedSteps[1] || c.failedSteps[2];
        EXPECT_EQ(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}), !anyFails);
        EXPECT_EQ(list[0].rxRouteReports[0].failedSteps, c.failedSteps);
        EXPECT_EQ(list[0].rxRouteReports[0].judgedSteps, (std::vector<bool>(3, true)));
    }
}

TEST_F(LteNsftBenchV5RxCheckTest, TheRecordsMapsAndSweepFlagDecideTheRows) {
    struct Case {
        const char* name;
        uint8_t sweep;
        bool rsrpStep1, separate;
        size_t prxRsrp, prxRsrq, drxRsrq, prxRssi, drxRssi, berRows, separateRows;
    };
    const Case cases[] = {
        {"step by step, every map set, one BER row", 0, true, false, 2, 2, 2, 2, 2, 1, 0},
        {"sweeping: no main RSRQ and RSSI rows", 1, true, false, 2, 0, 2, 0, 2, 1, 0},
        {"step 1 without RSRP, separate BER rows", 0, false, true, 1, 2, 2, 2, 2, 0, 2},
    };
    std::optional<LteNsftV5MultiPortTestCase> measured = MeasureV5Case(Id());
    ASSERT_TRUE(measured.has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LteNsftV5MultiPortTestCase> list = {*measured};
        list[0].sweep = c.sweep;
        list[0].rsrpCheck[1] = c.rsrpStep1 ? 1 : 0;
        list[0].berCheck = {0, 0, 0, 0, 0};  // a BER-only step is judged whatever its map says
        Owner o(*this);
        o.criteria.separateRxmRxdReport = c.separate;
        target_testing::g_lines.clear();
        EXPECT_TRUE(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}));
        EXPECT_EQ(LinesWith("]_PRxRSRP "), c.prxRsrp);
        EXPECT_EQ(LinesWith("]_DRxRSRP "), c.prxRsrp);  // the map serves both paths
        EXPECT_EQ(LinesWith("]_PRxRSRQ "), c.prxRsrq);
        EXPECT_EQ(LinesWith("]_DRxRSRQ "), c.drxRsrq);
        EXPECT_EQ(LinesWith("]_PRxRSSI "), c.prxRssi);
        EXPECT_EQ(LinesWith("]_DRxRSSI "), c.drxRssi);
        EXPECT_EQ(LinesWith("]_BER "), c.berRows);
        EXPECT_EQ(LinesWith("]_PRxBER ") + LinesWith("]_DRxBER "), c.separateRows);
    }
    // A step past the record's five-entry power lists ends the check run with 3000.
    {
        std::vector<LteNsftV5MultiPortTestCase> list = {*measured};
        list[0].rxRouteReports[0].stepReports[1].powerStep = kLteNsftV5RxSteps;
        Owner o(*this);
        try {
            o.delegator.StartRxCheck(list, o.criteria, {k10Mhz});
            FAIL() << "a step outside the lists was judged";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 3000);
        }
    }
    // A bandwidth the case does not list is skipped, its marks untouched.
    std::vector<LteNsftV5MultiPortTestCase> list = {*measured};
    list[0].rxBandwidthList = {k20Mhz};
    Owner o(*this);
    EXPECT_TRUE(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}));
    EXPECT_TRUE(list[0].rxRouteReports[0].failedSteps.empty());
}

// A step's antenna mask names the paths judged: through a bare 2 dB diversity cable only the
// steps that judge the diversity path fail their RSRP; a step of neither path writes no row and
// counts as passed; a skipped diversity check leaves the diversity path out of a both-path step.
TEST_F(LteNsftBenchV5RxCheckTest, TheStepsAntennaMaskNamesThePathsJudged) {
    WireBand3Cables(0.0, 0.0, 2.0);
    std::optional<LteNsftV5MultiPortTestCase> measured = MeasureV5Case(Id());
    ASSERT_TRUE(measured.has_value());
    const struct {
        const char* name;
        uint8_t mask;
        bool skipDiversity;
        size_t prxRsrp, drxRsrp;
        std::vector<bool> failedSteps;  // RSSI -60, RSSI -70, BER -60
    } cases[] = {
        {"main path only", 1, false, 2, 0, {false, false, false}},
        {"diversity path only", 2, false, 0, 2, {true, true, false}},
        {"no path", 0, false, 0, 0, {false, false, false}},
        {"both, the diversity check skipped", 3, true, 2, 0, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LteNsftV5MultiPortTestCase> list = {*measured};
        for (LteNsftV5RxStepReport& step : list[0].rxRouteReports[0].stepReports) {
            step.checkAntennaMask = c.mask;
        }
        Owner o(*this);
        o.criteria.skipRxdPathCheck = c.skipDiversity;
        target_testing::g_lines.clear();
        const bool anyFails = c.failedSteps[0] || c.failedSteps[1] || c.failedSteps[2];
        EXPECT_EQ(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}), !anyFails);
        EXPECT_EQ(LinesWith("]_PRxRSRP "), c.prxRsrp);
        EXPECT_EQ(LinesWith("]_DRxRSRP "), c.drxRsrp);
        if (c.mask == 0) {
            EXPECT_EQ(LinesWith("]_BER "), 0u);
        }
        EXPECT_EQ(list[0].rxRouteReports[0].failedSteps, c.failedSteps);
    }
}

// Three hundred route reports at one bandwidth: the last one, measured through a bare 2 dB
// diversity cable, is judged too.
TEST_F(LteNsftBenchV5RxCheckTest, EveryRouteReportIsJudgedPastTwoHundredAndFiftyFive) {
    std::optional<LteNsftV5MultiPortTestCase> good = MeasureV5Case(Id());
    ASSERT_TRUE(good.has_value());
    WireBand3Cables(0.0, 0.0, 2.0);
    std::optional<LteNsftV5MultiPortTestCase> lossy = MeasureV5Case(Id());
    ASSERT_TRUE(lossy.has_value());
    LteNsftV5MultiPortTestCase tc = *good;
    tc.rxRouteReports.assign(299, good->rxRouteReports.at(0));
    tc.rxRouteReports.push_back(lossy->rxRouteReports.at(0));
    std::vector<LteNsftV5MultiPortTestCase> list = {tc};
    Owner o(*this);
    target_testing::g_lines.clear();
    EXPECT_FALSE(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}));
    EXPECT_EQ(LinesWith("]_PRxRSRP "), 600u);
    EXPECT_EQ(list[0].rxRouteReports.back().failedSteps, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(list[0].rxRouteReports.front().failedSteps, (std::vector<bool>(3, false)));
}

// A sensitivity step of the bench's four-tone sequencer, stored in 1/32 dB: judged on the
// record's limits, without tone or RSSI rows.
TEST_F(LteNsftBenchV5RxCheckTest, SensitivityIsJudgedOnTheRecordsLimitsWithoutToneRows) {
    LtePathLossBlock held{};
    held.mainFrequency[0] = held.diversityFrequency[0] = 18425;
    ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(Id(), 3, &held, 5000), 0);
    struct Case {
        const char* name;
        double sensitivityDbm[2];
        bool failed;
    };
    const Case cases[] = {
        {"both below their maxima", {-97.0, -96.0}, false},
        {"diversity above its -94 maximum", {-97.0, -93.0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int path = 0; path < 2; ++path) {
            quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kLte, 3, path,
                                             c.sensitivityDbm[path]);
        }
        LteNsftTestCase tc = MeasuredCase();
        const std::optional<LteNsftRxStepReport> step =
            MeasureToneSensitivityStep(Id(), tc, kBand3RxRoute, k10Mhz, -80.0);
        ASSERT_TRUE(step.has_value());
        LteNsftRxRouteReport r;
        r.rxRoute = kBand3RxRoute;
        r.bandwidth = k10Mhz;
        r.stepReports = {*step};
        LteNsftV5MultiPortTestCase v5;
        v5.band = 3;
        v5.dlFrequency = tc.rx.dlFrequency;
        v5.maxSensitivity = -95;
        v5.drxMaxSensitivity = -94;
        v5.minSensitivity = -110;
        v5.drxMinSensitivity = -109;
        v5.snrPower = -80.0f;
        v5.rxRouteReports = {AsV5Report(r)};
        EXPECT_NEAR(v5.rxRouteReports[0].stepReports[0].sensitivityMain / 32.0, c.sensitivityDbm[0],
                    0.1);
        EXPECT_NEAR(v5.rxRouteReports[0].stepReports[0].sensitivityDiv / 32.0, c.sensitivityDbm[1],
                    0.1);
        std::vector<LteNsftV5MultiPortTestCase> list = {v5};
        Owner o(*this);
        o.criteria.sensitivityCheckEnable = true;
        target_testing::g_lines.clear();
        EXPECT_EQ(o.delegator.StartRxCheck(list, o.criteria, {k10Mhz}), !c.failed);
        EXPECT_EQ(LinesWith("]_PRxSensitivity "), 1u);
        EXPECT_EQ(LinesWith("]_DRxSensitivity "), 1u);
        EXPECT_EQ(LinesWith("SensitivityFrequencyError"), 0u);
        EXPECT_EQ(LinesWith("SensitivityRSSI"), 0u);
    }
}

TEST_F(LteNsftBenchV5RxCheckTest, AnyFailingCallOfTheMeasurementEndsWithoutAPass) {
    const auto run = [this] {
        std::optional<LteNsftV5MultiPortTestCase> v5 = MeasureV5Case(Id());
        if (!v5) {
            return false;
        }
        std::vector<LteNsftV5MultiPortTestCase> list = {*v5};
        Owner o(*this);
        return o.delegator.StartRxCheck(list, o.criteria, {k10Mhz});
    };
    ExpectNoPassWhenAnyCallFails(
        Id(),
        [this] {
            TearDown();
            SetUp();
        },
        run);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
