#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "lte_nsft_check_setup.h"
#include "lte_nsft_elva_bench_phone.h"
#include "nsft/lte/lte_nsft_delegator.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "support/each_call_fails.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_nsft_testing;
using target_testing::LinesWith;

constexpr size_t kAdjustedQueryItem = 87;  // the phone answers adjusted Tx powers

size_t LinesWithBoth(const std::string& a, const std::string& b) {
    return static_cast<size_t>(std::count_if(
        target_testing::g_lines.begin(), target_testing::g_lines.end(),
        [&](const std::string& line) {
            return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        }));
}

// The route gain errors of the bench, dB: what the instrument reads above the request on a
// route, for the first measurement and for every later one.
struct RouteGain {
    double first, later;
};

class LteNsftTxCheckTest : public target_testing::DynamicPhoneTest {
  protected:
    LteNsftTxCheckTest() : DynamicPhoneTest(29) {}
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        Edit(lte_nsft_testing::SeedTxPaths);
        handle_->ResetTargetInfo();
        mmrf_testing::UseCfgText(handle_, folder_, kTxCheckCfg);
    }

    struct Owner : TxCheckOwner {
        explicit Owner(LteNsftTxCheckTest& test) : TxCheckOwner(test.handle_, test.id_) {}
    };

    // What a V7 test does before its steps: switches, cases, routes less the bypassed ones,
    // the wanted-power offsets.
    void Configure(Owner& o, std::vector<LteNsftTestCase>& list, LteNsftTxCheckCriteria& c) {
        LteNsftDelegatorCommonConfig common;
        o.delegator.ParseCommonConfig(common);
        o.delegator.ParseTxCheckCriteria(c);
        o.delegator.ParseTestCaseConfig(list, 300);
        NsftBandRouteList tx, rx;
        ASSERT_TRUE(o.delegator.GetNsftTxRouteList(tx, false));
        o.delegator.RemoveBypassListRoute(tx, false);
        ASSERT_TRUE(o.delegator.GetNsftRxRouteList(rx));
        o.delegator.GetTrxRouteToTestCase(list, tx, rx);
        ASSERT_TRUE(o.delegator.PrepareAdjustedTxPowerQuery({k10Mhz, k20Mhz}, c, list));
    }

    // The execution's reports of one run: every route of each case at each of its
    // bandwidths, each step read at the request plus the route's gain error.
    static void Measure(std::vector<LteNsftTestCase>& list,
                        const std::map<std::pair<uint16_t, uint8_t>, RouteGain>& gains,
                        bool firstRun) {
        for (LteNsftTestCase& c : list) {
            c.txRouteReports.clear();
            for (const uint8_t b : c.tx.txBandwidthList) {
                for (const uint16_t route : c.txRouteList) {
                    if (!c.txStepSelection.empty() && c.txStepSelection.count({route, b}) == 0) {
                        continue;  // a retry runs only what it selected
                    }
                    LteNsftTxRouteReport r;
                    r.txRoute = route;
                    r.bandwidth = b;
                    r.carkit = 1;
                    for (uint8_t i = 0; i < c.tx.step.stepCount; ++i) {
                        const auto g = gains.find({route, b});
                        const double error =
                            g == gains.end() ? 0.0 : (firstRun ? g->second.first : g->second.later);
                        LteNsftTxStepReport s;
                        s.txPower = kTxCheckRequestedDbm[i] + error;
                        r.stepReports.push_back(s);
                    }
                    c.txRouteReports.push_back(r);
                }
            }
        }
    }

    // The whole flow a V7 test runs around its steps, with reports that meet every limit:
    // true when the checks pass. A refusal thrown on the way propagates.
    bool RunPasses() {
        Owner o(*this);
        LteNsftDelegatorCommonConfig common;
        o.delegator.ParseCommonConfig(common);
        LteNsftTxCheckCriteria c;
        o.delegator.ParseTxCheckCriteria(c);
        std::vector<LteNsftTestCase> list;
        o.delegator.ParseTestCaseConfig(list, 300);
        NsftBandRouteList tx, rx;
        if (!o.delegator.GetNsftTxRouteList(tx, false) || !o.delegator.GetNsftRxRouteList(rx)) {
            return false;
        }
        o.delegator.RemoveBypassListRoute(tx, false);
        o.delegator.GetTrxRouteToTestCase(list, tx, rx);
        if (!o.delegator.PrepareAdjustedTxPowerQuery({k10Mhz, k20Mhz}, c, list)) {
            return false;
        }
        Measure(list, {}, true);
        return !o.delegator.StartTxCheck(list, c, {k10Mhz, k20Mhz});
    }

    // Case 7 on band 3 with one step on route 11 (car kit 1) at the bandwidth b: `power` dBm
    // requested over 5 RBs of QPSK within +/-1 dB, only the check `bit` on, and its report.
    using CheckBits = std::vector<bool> LteNsftTxStepCommand::*;
    static LteNsftTestCase OneStepCase(uint8_t b, float power, CheckBits bit,
                                       const LteNsftTxStepReport& step) {
        LteNsftTestCase tc;
        tc.testCaseIndex = 7;
        tc.band = 3;
        tc.tx.ulFrequency = 17475;
        tc.tx.txBandwidthList = {b};
        LteNsftTxStepCommand& cmd = tc.tx.step;
        cmd.stepCount = 1;
        cmd.power = {power};
        cmd.powerDeltaHigh = {1};
        cmd.powerDeltaLow = {1};
        cmd.mcsMode = {0};
        cmd.rbOffset = {0};
        cmd.rbLength = {5};
        for (CheckBits bits :
             {&LteNsftTxStepCommand::txPowerCheck, &LteNsftTxStepCommand::evmCheck,
              &LteNsftTxStepCommand::aclrCheck, &LteNsftTxStepCommand::semCheck,
              &LteNsftTxStepCommand::obwCheck, &LteNsftTxStepCommand::flatnessCheck,
              &LteNsftTxStepCommand::gainErrorCheck, &LteNsftTxStepCommand::phaseErrorCheck}) {
            cmd.*bits = {bits == bit};
        }
        LteNsftTxRouteReport r;
        r.txRoute = 11;
        r.bandwidth = b;
        r.carkit = 1;
        r.stepReports = {step};
        tc.txRouteReports = {r};
        return tc;
    }

    // Judges one 20 dBm EVM step of OneStepCase at 1.4 MHz (5 RBs from `rbOffset`) whose
    // EVM is `evm`, under the common settings `commonLines` with the adjusted-power query
    // off: true when the check failed. The log then holds the check's lines only.
    bool JudgeOneEvmStep(const std::string& commonLines, double evm, int8_t rbOffset = 0) {
        mmrf_testing::UseCfgText(handle_, folder_,
                                 "[LTE NSFT Common Settings]\n"
                                 "Enable Query Adjusted Tx Power Info From Target=0\n" +
                                     commonLines);
        Owner o(*this);
        LteNsftDelegatorCommonConfig common;
        o.delegator.ParseCommonConfig(common);
        LteNsftTxCheckCriteria criteria;
        o.delegator.ParseTxCheckCriteria(criteria);
        LteNsftTxStepReport step;
        step.modulation = {evm, 0, 0, 0, 0};
        std::vector<LteNsftTestCase> list = {
            OneStepCase(0, 20, &LteNsftTxStepCommand::evmCheck, step)};
        list[0].tx.step.rbOffset = {rbOffset};
        target_testing::g_lines.clear();
        return o.delegator.StartTxCheck(list, criteria, {0});
    }

    testing_support::TemporaryFolder folder_;
};

TEST_F(LteNsftTxCheckTest, AFailingPhoneCallNeverEndsInAPass) {
    ExpectNoPassWhenAnyCallFails(
        Id(),
        [this] {
            TearDown();
            SetUp();
        },
        [this] { return RunPasses(); });
}

TEST_F(LteNsftTxCheckTest, AFirstTryErrorIsRetriedToAPassAndAPersistentOneStaysFailed) {
    for (const bool persists : {false, true}) {
        SCOPED_TRACE(persists ? "persistent +3 dB" : "+3 dB on the first try only");
        Owner o(*this);
        std::vector<LteNsftTestCase> list;
        LteNsftTxCheckCriteria criteria;
        Configure(o, list, criteria);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].txRouteList, (std::vector<uint16_t>{11}));  // "4.2" took route 12
        EXPECT_EQ(list[1].txRouteList, (std::vector<uint16_t>{20}));

        const std::map<std::pair<uint16_t, uint8_t>, RouteGain> gains = {
            {{11, k10Mhz}, {0.3, 0.3}},
            {{20, k10Mhz}, {3.0, persists ? 3.0 : 0.1}},
        };
        Measure(list, gains, true);
        target_testing::g_lines.clear();
        ASSERT_TRUE(o.delegator.StartTxCheck(list, criteria, {k10Mhz, k20Mhz}));
        EXPECT_EQ(LinesWith("_TxPower "), 6u);  // 2 steps: route 11; route 20 at both
        EXPECT_EQ(LinesWith("FAIL"), 2u);
        // Route 20's rows at 10 MHz name its FE, layout group and RF route (0x314).
        EXPECT_EQ(LinesWith("FE4_FELG2_RF-Route788_MCS-QPSK_BW10_RB12@0_Carkit1_"), 2u);
        EXPECT_EQ(list[1].txRouteReports[0].failedSteps, (std::vector<bool>{true, true}));
        EXPECT_EQ(list[1].txRouteReports[1].failedSteps, (std::vector<bool>{false, false}));

        for (uint32_t retryNo = 1; retryNo <= 2; ++retryNo) {
            std::vector<LteNsftFailTestCase> fails;
            if (o.delegator.CollectFailSteps(list, fails) == 0) {
                break;
            }
            std::vector<LteNsftTestCase> retry;
            o.delegator.CreateRetryTestCaseList(fails, list, retry);
            ASSERT_EQ(retry.size(), 1u);
            Measure(retry, gains, false);
            ASSERT_EQ(retry[0].txRouteReports.size(), 1u) << "20 MHz passed: not run again";
            o.delegator.StartTxCheck(retry, criteria, {k10Mhz, k20Mhz});
            o.delegator.ReplacePassStepResult(fails, list, retry, retryNo);
        }
        std::vector<LteNsftTestCase> merged;
        o.delegator.MergeSegmentedTestCase(list, merged);
        target_testing::g_lines.clear();
        EXPECT_EQ(o.delegator.StartTxCheck(merged, criteria, {k10Mhz, k20Mhz}), persists);
        const LteNsftTxRouteReport& at10 = merged[1].txRouteReports[0];
        ASSERT_EQ(at10.bandwidth, k10Mhz);
        EXPECT_EQ(at10.stepRetryNo, (std::vector<int32_t>(2, persists ? 0 : 1)));
        EXPECT_EQ(at10.failedSteps, (std::vector<bool>(2, persists)));
        // The replaced steps read what the retry measured: the request plus the later error.
        EXPECT_DOUBLE_EQ(at10.stepReports[0].txPower, 20.0 + (persists ? 3.0 : 0.1));
        EXPECT_EQ(LinesWith("PASS (retry1)"), persists ? 0u : 2u);
        // The 20 MHz report and route 11 keep their first-run results.
        EXPECT_EQ(merged[1].txRouteReports[1].stepRetryNo, (std::vector<int32_t>{0, 0}));
        EXPECT_DOUBLE_EQ(merged[0].txRouteReports[0].stepReports[0].txPower, 20.3);
        EXPECT_GE(LinesWith("TxPower"), 6u);
    }
}

// Another report's rows take a test path's labels as the delegator's own would: route 20's FE 4,
// layout group 2 and RF route 0x314; the delegator's own report is left as it was.
TEST_F(LteNsftTxCheckTest, AnotherReportTakesATestPathsLabels) {
    Owner o(*this);
    ReportManager other(handle_->GetReportOwner(), id_);
    other.SetReportSection(RAT_INDEX_LTE, ITEM_INDEX_NSFT);
    other.SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
    static std::vector<std::string> rows;
    rows.clear();
    other.SetUtReportCallback([](char* text) { rows.emplace_back(text); });
    ASSERT_TRUE(o.delegator.SetCheckTestUnitProperty(other, 20, false));
    for (const int key :
         {REPORT_PROPERTY_FRONT_END, REPORT_PROPERTY_FELG, REPORT_PROPERTY_RF_ROUTE}) {
        EXPECT_TRUE(other.HasProperty(key)) << key;
        EXPECT_FALSE(o.delegator.Report().HasProperty(key)) << key;
    }
    other.CheckAndReport("TxPower", "dBm", 20.0, 21.0, 19.0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find("FE4_FELG2_RF-Route788_TxPower"), std::string::npos) << rows[0];
}

TEST_F(LteNsftTxCheckTest, RowsCarryTheExpectedPowerAndItsLimits) {
    Owner o(*this);
    std::vector<LteNsftTestCase> list;
    LteNsftTxCheckCriteria criteria;
    Configure(o, list, criteria);
    Measure(list, {{{11, k10Mhz}, {-1.2, -1.2}}}, true);
    target_testing::g_lines.clear();
    EXPECT_TRUE(o.delegator.StartTxCheck(list, criteria, {k10Mhz}));
    // 20 dBm expected, 18.8 read: below 19.
    EXPECT_EQ(LinesWith("PowerStep0_[20.000]_TxPower"), 2u);
    EXPECT_EQ(LinesWith("[    19.000,     21.000]dBm        FAIL"), 1u);
    EXPECT_EQ(LinesWith("PowerStep1_[10.000]_TxPower"), 2u);
    EXPECT_EQ(list[0].txRouteReports[0].failedSteps, (std::vector<bool>{true, true}));
}

// Each measurement family on its own: which rows a step writes and whether it fails, for
// limits the test sets and a route-11 step of 5 RBs at 20 dBm.
TEST_F(LteNsftTxCheckTest, EachMeasurementWritesItsRowsAgainstItsLimits) {
    using Bits = std::vector<bool> LteNsftTxStepCommand::*;
    struct Case {
        const char* name;
        Bits bit;
        uint8_t bandwidth;
        void (*measure)(LteNsftTxStepReport&);
        std::vector<const char*> rows;
        bool failed;
    };
    const Case cases[] = {
        {"EVM and frequency error",
         &LteNsftTxStepCommand::evmCheck,
         k10Mhz,
         [](LteNsftTxStepReport& r) {
             r.modulation = {3.0, 0.2, 0, 0, 0};
         },
         {"EVM-RMS", "FrequencyError"},
         true},
        {"EVM, magnitude error, IQ offset",
         &LteNsftTxStepCommand::gainErrorCheck,
         k10Mhz,
         [](LteNsftTxStepReport& r) {
             r.modulation = {3.0, 0, 5.0, 0, -30.0};
         },
         {"EVM-RMS", "MagnitudeError", "IQOffset"},
         false},
        {"phase error",
         &LteNsftTxStepCommand::phaseErrorCheck,
         k10Mhz,
         [](LteNsftTxStepReport& r) {
             r.modulation = {18.0, 0, 0, 1.0, 0};
         },
         {"EVM-RMS", "PhaseError"},
         true},  // EVM above QPSK's 17.5 %
        {"ACLR",
         &LteNsftTxStepCommand::aclrCheck,
         k10Mhz,
         [](LteNsftTxStepReport& r) { r.aclr = {0, -40, -40, -40, -40, -40, -30}; },
         {"ACLRLowerEUtra", "ACLRUpperEUtra", "ACLRLowerUtra1", "ACLRUpperUtra1", "ACLRLowerUtra2",
          "ACLRUpperUtra2"},
         true},
        {"SEM at 10 MHz: four areas",
         &LteNsftTxStepCommand::semCheck,
         k10Mhz,
         [](LteNsftTxStepReport& r) { r.sem.fill(-40.0); },
         {"SEM", "SEMLowerPeakPowerDelta4", "SEMUpperPeakPowerDelta4", "SEMLowerPeakPower4",
          "SEMUpperPeakPower4"},
         false},
        {"SEM at 1.4 MHz: area 4 out of the verdict",
         &LteNsftTxStepCommand::semCheck,
         0,
         [](LteNsftTxStepReport& r) {
             r.sem.fill(-40.0);
             r.sem[4] = 10.0;  // lower peak of area 4, which 1.4 MHz does not have
         },
         {"SEM", "SEMLowerPeakPowerDelta3", "SEMUpperPeakPower3"},
         false},
        {"OBW",
         &LteNsftTxStepCommand::obwCheck,
         k10Mhz,
         [](LteNsftTxStepReport& r) { r.obw = 9.5; },
         {"OBW"},
         true},
        {"flatness with range 2 not measured",
         &LteNsftTxStepCommand::flatnessCheck,
         k10Mhz,
         [](LteNsftTxStepReport& r) {
             r.flatnessFlags = {0, -1, 0, 1};
             r.flatness = {1.0, 0, 1.0, 1.0};
         },
         {"RippleRange1", "RippleRange2", "RippleRange1to2", "RippleRange2to1", "FlatnessRP1",
          "FlatnessRP12", "FlatnessRP21"},
         true},
    };
    const char* kAbsentRows[] = {"SEMLowerPeakPower4", "FlatnessRP2 ", "TxPower"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owner o(*this);
        LteNsftDelegatorCommonConfig common;
        o.delegator.ParseCommonConfig(common);
        LteNsftTxCheckCriteria criteria;
        o.delegator.ParseTxCheckCriteria(criteria);
        criteria.modulation.maxEvm = {17.5, 12.5, 8.0, 3.5};
        criteria.modulation.maxFrequencyError = 0.1;
        criteria.modulation.minFrequencyError = -0.1;
        criteria.modulation.maxMagnitudeError = 10;
        criteria.modulation.minMagnitudeError = 0;
        criteria.modulation.maxIqOffset = -20;
        criteria.modulation.minIqOffset = -60;
        criteria.modulation.maxPhaseError = 5;
        criteria.modulation.minPhaseError = -5;
        for (int k = 0; k < 6; ++k) {
            criteria.aclr.values[static_cast<size_t>(k * 2)] = -33;      // class 3 maxima
            criteria.aclr.values[static_cast<size_t>(k * 2 + 1)] = -80;  // and minima
        }
        for (auto& area : criteria.semMax) {
            area.fill(-25.0);
        }
        criteria.obwMax.fill(9.0);
        criteria.flatness = {3, -3, 3, -3, 3, -3, 0.5, -0.5};

        LteNsftTxStepReport step;
        step.txPower = 20.0;
        c.measure(step);
        const LteNsftTestCase tc = OneStepCase(c.bandwidth, 20, c.bit, step);
        std::vector<LteNsftTestCase> list = {tc};
        target_testing::g_lines.clear();
        EXPECT_EQ(o.delegator.StartTxCheck(list, criteria, {c.bandwidth}), c.failed);
        EXPECT_EQ(list[0].txRouteReports[0].failedSteps, std::vector<bool>{c.failed});
        for (const char* row : c.rows) {
            EXPECT_EQ(LinesWith(std::string("]_") + row + " "), 1u) << row;
        }
        for (const char* row : kAbsentRows) {
            if (std::find_if(c.rows.begin(), c.rows.end(), [&](const char* r) {
                    return std::string(row).find(r) == 0;
                }) == c.rows.end()) {
                EXPECT_EQ(LinesWith(std::string("]_") + row), 0u) << row;
            }
        }
    }
}

// The ACLR limits by power class take class 2 only above 23 dBm expected, and only with
// the switch on. Limits are the defaults: class 3 at most -30 dB on every area, class 2 at
// most -31 dB on E-UTRA, -33 dB on UTRA1 and -36 dB on UTRA2.
TEST_F(LteNsftTxCheckTest, AclrTakesThePowerClassTwoLimitsOnlyAboveTwentyThreeDbm) {
    const std::vector<const char*> kClass3 = {"-30.000", "-30.000", "-30.000",
                                              "-30.000", "-30.000", "-30.000"};
    const std::vector<const char*> kClass2 = {"-31.000", "-31.000", "-33.000",
                                              "-33.000", "-36.000", "-36.000"};
    struct Case {
        const char* name;
        const char* byPowerClass;
        double wantedOffset;  // dB on top of the 23 dBm requested
        const std::vector<const char*>& maxima;
        bool failed;  // the lower E-UTRA side reads -30.5 dB
    };
    const Case cases[] = {
        {"switch on, exactly 23 dBm", "1", 0.0, kClass3, false},
        {"switch on, 23.01 dBm", "1", 0.01, kClass2, true},
        {"switch off, 23.01 dBm", "0", 0.01, kClass3, false},
    };
    const char* kItems[] = {"ACLRLowerEUtra", "ACLRUpperEUtra", "ACLRLowerUtra1",
                            "ACLRUpperUtra1", "ACLRLowerUtra2", "ACLRUpperUtra2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mmrf_testing::UseCfgText(handle_, folder_,
                                 std::string("[LTE NSFT Common Settings]\n"
                                             "Enable Query Adjusted Tx Power Info From Target=0\n"
                                             "Enable Check ACLR By Power Class=") +
                                     c.byPowerClass + "\n");
        Owner o(*this);
        LteNsftDelegatorCommonConfig common;
        o.delegator.ParseCommonConfig(common);
        LteNsftTxCheckCriteria criteria;
        o.delegator.ParseTxCheckCriteria(criteria);
        criteria.wantedPowerOffsetTable[k10Mhz][11] = c.wantedOffset;
        LteNsftTxStepReport step;
        step.aclr = {0, -30.5, -40, -40, -40, -40, -40};
        std::vector<LteNsftTestCase> list = {
            OneStepCase(k10Mhz, 23, &LteNsftTxStepCommand::aclrCheck, step)};
        target_testing::g_lines.clear();
        EXPECT_EQ(o.delegator.StartTxCheck(list, criteria, {k10Mhz}), c.failed);
        for (size_t k = 0; k < 6; ++k) {
            const std::string limits = std::string("[  -500.000,    ") + c.maxima[k] + "]dB";
            EXPECT_EQ(LinesWithBoth(std::string("]_") + kItems[k] + " ", limits), 1u) << kItems[k];
        }
    }
}

// The EVM row is "EVM-1st" for a measurement type other than 0, still against the limit of
// the step's modulation (QPSK's default 17.5 %); a 1.4 MHz row is labelled "BW1.4".
TEST_F(LteNsftTxCheckTest, TheEvmRowNamesItsMeasurementTypeAndTheNarrowestBandwidth) {
    struct Case {
        const char* type;
        const char* row;
    };
    for (const Case& c : {Case{"0", "_BW1.4_RB5@0_Carkit1_PowerStep0_[20.000]_EVM-RMS "},
                          Case{"1", "_BW1.4_RB5@0_Carkit1_PowerStep0_[20.000]_EVM-1st "},
                          Case{"2", "_BW1.4_RB5@0_Carkit1_PowerStep0_[20.000]_EVM-1st "}}) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(JudgeOneEvmStep(std::string("EVM_measurement_type=") + c.type + "\n", 17.6));
        EXPECT_EQ(LinesWithBoth(c.row, "17.500]%"), 1u);
    }
}

// A step's RB offset is the low byte of the integer written, read as a signed value in the
// row: an offset written as 255 (or -1) shows -1, one written as 128 shows -128.
TEST_F(LteNsftTxCheckTest, TheRowShowsTheRbOffsetAsASignedByte) {
    struct Case {
        int8_t offset;
        const char* row;
    };
    for (const Case& c : {Case{-1, "_BW1.4_RB5@-1_Carkit1_PowerStep0_[20.000]_EVM-RMS "},
                          Case{-128, "_BW1.4_RB5@-128_Carkit1_PowerStep0_[20.000]_EVM-RMS "},
                          Case{127, "_BW1.4_RB5@127_Carkit1_PowerStep0_[20.000]_EVM-RMS "}}) {
        SCOPED_TRACE(c.row);
        EXPECT_FALSE(JudgeOneEvmStep("", 3.0, c.offset)) << "3 % EVM fails nothing";
        EXPECT_EQ(LinesWith(c.row), 1u);
    }
}

// At 5 MHz (25 RBs): a case for 10 MHz only is skipped, one without reports is skipped
// with its own line, and a retry copy whose selection lacks the route judges none of its
// steps, which keep their marks. Nothing is judged, so nothing fails.
TEST_F(LteNsftTxCheckTest, SkippedCasesAndUnselectedRoutesJudgeNothing) {
    Owner o(*this);
    LteNsftDelegatorCommonConfig common;
    o.delegator.ParseCommonConfig(common);
    LteNsftTxCheckCriteria criteria;
    o.delegator.ParseTxCheckCriteria(criteria);
    constexpr uint8_t k5Mhz = 2;
    LteNsftTxStepReport failing;
    failing.txPower = 0;  // 20 dBm asked
    LteNsftTestCase tenOnly = OneStepCase(k10Mhz, 20, &LteNsftTxStepCommand::txPowerCheck, failing);
    LteNsftTestCase noReports =
        OneStepCase(k5Mhz, 20, &LteNsftTxStepCommand::txPowerCheck, failing);
    noReports.tx.txBandwidthList.clear();
    noReports.txRouteReports.clear();
    LteNsftTestCase retry = OneStepCase(k5Mhz, 20, &LteNsftTxStepCommand::txPowerCheck, failing);
    retry.txStepSelection[{12, k5Mhz}] = {true};
    retry.txRouteReports[0].failedSteps = {true};
    std::vector<LteNsftTestCase> list = {tenOnly, noReports, retry};
    target_testing::g_lines.clear();
    EXPECT_FALSE(o.delegator.StartTxCheck(list, criteria, {k5Mhz}));
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CLteNsftDelegator::StartTxCheckByTxBandWidth : "
                        "skip test case with bandwidth(25)."),
              1u);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CLteNsftDelegator::StartTxCheckByTxBandWidth : "
                        "skip test case with bandwidth(25) with empty route report."),
              1u);
    EXPECT_EQ(LinesWith("_TxPower "), 0u);
    EXPECT_EQ(list[2].txRouteReports[0].failedSteps, std::vector<bool>{true});
    EXPECT_TRUE(list[0].txRouteReports[0].failedSteps.empty());
}

// With the target's adjusted powers on and no answer for the step, the step is judged
// against 0 dBm expected: the power row's limits are 0 + 1 and 0 - 1. The request's power is
// 20 dBm in 1/256 dB.
TEST_F(LteNsftTxCheckTest, AStepWithoutAnAdjustedPowerAnswerIsJudgedAroundZero) {
    mmrf_testing::UseCfgText(handle_, folder_,
                             "[LTE NSFT Common Settings]\n"
                             "Enable Query Adjusted Tx Power Info From Target=1\n");
    quorsim::capability::SetMmrfItem(Id(), kAdjustedQueryItem, quorsim::capability::Capable(1));
    handle_->ResetTargetInfo();
    Owner o(*this);
    LteNsftDelegatorCommonConfig common;
    o.delegator.ParseCommonConfig(common);
    ASSERT_TRUE(o.power.IsAdjustedTxPowerQueryEnabled());
    LteNsftTxCheckCriteria criteria;
    o.delegator.ParseTxCheckCriteria(criteria);
    LteNsftTxStepReport step;
    step.txPower = 0.5;
    std::vector<LteNsftTestCase> list = {
        OneStepCase(k10Mhz, 20, &LteNsftTxStepCommand::txPowerCheck, step)};
    target_testing::g_lines.clear();
    EXPECT_FALSE(o.delegator.StartTxCheck(list, criteria, {k10Mhz}));
    EXPECT_EQ(LinesWith("[StartTxCheckByPowerStep] Get adjusted Tx power failed"), 1u);
    EXPECT_EQ(LinesWith("Verify Index:(11), Freq:(1747500), BW:(3), RB Start:(0), RB Length:(5), "
                        "SCS:(0), MCS:(0), Tx Power:(5120)"),
              1u);
    // The agent's three labels, each with one decimal, only while the query is on.
    EXPECT_EQ(LinesWithBoth("_PowerStep0_MPR0.0_WPO0.0_PCmax0.0_[0.000]_TxPower ",
                            "[    -1.000,      1.000]dBm"),
              1u);
}

// The SEM verdict row fails when the lower or the upper peak power of any area is above the
// area's limit (areas 1 to 4 at 10 MHz), with every delta row written. The verdict and the
// delta rows stay out of the caller's report callback; the eight peak-power rows, judged
// against their limits, reach it. Each case puts one value 1 dB above the -25 dBm limit and
// the rest at -40 dBm.
TEST_F(LteNsftTxCheckTest, TheSemVerdictFailsOnAPeakAboveItsAreasLimit) {
    struct Case {
        const char* name;
        size_t value;  // index in the SEM block: 1-4 lower peaks, 5-8 upper peaks, 9-16 deltas
        bool failed;
    };
    const Case cases[] = {
        {"lower peak, area 1", 1, true},   {"lower peak, area 2", 2, true},
        {"lower peak, area 3", 3, true},   {"lower peak, area 4", 4, true},
        {"upper peak, area 1", 5, true},   {"upper peak, area 4", 8, true},
        {"a delta, not a peak", 9, false},
    };
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int logType : {0, 2}) {  // the log alone, the callback alone
            Owner o(*this);
            o.delegator.SetLogType(logType);
            LteNsftDelegatorCommonConfig common;
            o.delegator.ParseCommonConfig(common);
            LteNsftTxCheckCriteria criteria;
            o.delegator.ParseTxCheckCriteria(criteria);
            for (auto& area : criteria.semMax) {
                area.fill(-25.0);
            }
            LteNsftTxStepReport step;
            step.txPower = 20.0;
            step.sem.fill(-40.0);
            step.sem[c.value] = -24.0;
            std::vector<LteNsftTestCase> list = {
                OneStepCase(k10Mhz, 20, &LteNsftTxStepCommand::semCheck, step)};
            target_testing::g_lines.clear();
            driver_testing::g_rows.clear();
            EXPECT_EQ(o.delegator.StartTxCheck(list, criteria, {k10Mhz}), c.failed);
            if (logType == 0) {
                EXPECT_EQ(LinesWithBoth("]_SEM ", c.failed ? " FAIL" : " PASS"), 1u);
                for (const char* side : {"Lower", "Upper"}) {
                    for (int k = 1; k <= 4; ++k) {
                        const std::string delta =
                            std::string("]_SEM") + side + "PeakPowerDelta" + std::to_string(k);
                        EXPECT_EQ(LinesWith(delta + " "), 1u) << delta;
                    }
                }
                EXPECT_TRUE(driver_testing::g_rows.empty());
                continue;
            }
            std::vector<std::string> items;
            for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
                items.emplace_back(row.item);
            }
            EXPECT_EQ(items, (std::vector<std::string>{
                                 "SEMLowerPeakPower1", "SEMLowerPeakPower2", "SEMLowerPeakPower3",
                                 "SEMLowerPeakPower4", "SEMUpperPeakPower1", "SEMUpperPeakPower2",
                                 "SEMUpperPeakPower3", "SEMUpperPeakPower4"}));
        }
    }
}

// Area 4 of the mask exists from 5 MHz on: at 1.4 and 3 MHz a peak above the limit in area 4
// neither fails the verdict nor has a row; from 5 MHz it fails and areas 1 to 4 each have theirs.
TEST_F(LteNsftTxCheckTest, SemAreaFourCountsFromFiveMhzOn) {
    const struct {
        uint8_t bandwidth;
        bool areaFour;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bandwidth));
        Owner o(*this);
        o.delegator.SetLogType(0);
        LteNsftDelegatorCommonConfig common;
        o.delegator.ParseCommonConfig(common);
        LteNsftTxCheckCriteria criteria;
        o.delegator.ParseTxCheckCriteria(criteria);
        for (auto& area : criteria.semMax) {
            area.fill(-25.0);
        }
        LteNsftTxStepReport step;
        step.txPower = 20.0;
        step.sem.fill(-40.0);
        step.sem[4] = -24.0;  // area 4's lower peak, 1 dB above the limit
        std::vector<LteNsftTestCase> list = {
            OneStepCase(c.bandwidth, 20, &LteNsftTxStepCommand::semCheck, step)};
        target_testing::g_lines.clear();
        EXPECT_EQ(o.delegator.StartTxCheck(list, criteria, {c.bandwidth}), c.areaFour);
        EXPECT_EQ(LinesWithBoth("]_SEM ", c.areaFour ? " FAIL" : " PASS"), 1u);
        for (const char* side : {"Lower", "Upper"}) {
            for (int k = 1; k <= 4; ++k) {
                const size_t want = k < 4 || c.areaFour ? 1u : 0u;
                const std::string peak =
                    std::string("]_SEM") + side + "PeakPower" + std::to_string(k) + " ";
                const std::string delta =
                    std::string("]_SEM") + side + "PeakPowerDelta" + std::to_string(k) + " ";
                EXPECT_EQ(LinesWith(peak), want) << peak;
                EXPECT_EQ(LinesWith(delta), want) << delta;
            }
        }
    }
}

// A step is judged only inside its command and the limit tables: every per-step list of the
// command must have the step, the bandwidth value runs 0 (1.4 MHz) to 5 (20 MHz), the
// modulation 0 (QPSK) to 3 (256QAM). Anything else is refused 3000 before a row is written.
TEST_F(LteNsftTxCheckTest, AStepOutsideItsCommandOrTheLimitTablesIsRefused) {
    using List = void (*)(LteNsftTxStepCommand&);
    struct Case {
        const char* name;
        uint8_t bandwidth;
        List change;
        bool refused;
    };
    const Case cases[] = {
        {"no power", k10Mhz, [](LteNsftTxStepCommand& c) { c.power.clear(); }, true},
        {"no upper delta", k10Mhz, [](LteNsftTxStepCommand& c) { c.powerDeltaHigh.clear(); }, true},
        {"no lower delta", k10Mhz, [](LteNsftTxStepCommand& c) { c.powerDeltaLow.clear(); }, true},
        {"no MCS", k10Mhz, [](LteNsftTxStepCommand& c) { c.mcsMode.clear(); }, true},
        {"no RB offset", k10Mhz, [](LteNsftTxStepCommand& c) { c.rbOffset.clear(); }, true},
        {"no RB length", k10Mhz, [](LteNsftTxStepCommand& c) { c.rbLength.clear(); }, true},
        {"256QAM", k10Mhz, [](LteNsftTxStepCommand& c) { c.mcsMode = {3}; }, false},
        {"modulation 4", k10Mhz, [](LteNsftTxStepCommand& c) { c.mcsMode = {4}; }, true},
        {"20 MHz", k20Mhz, [](LteNsftTxStepCommand&) {}, false},
        {"bandwidth value 6", 6, [](LteNsftTxStepCommand&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owner o(*this);
        LteNsftDelegatorCommonConfig common;
        o.delegator.ParseCommonConfig(common);
        LteNsftTxCheckCriteria criteria;
        o.delegator.ParseTxCheckCriteria(criteria);
        LteNsftTxStepReport step;
        step.txPower = 20.0;
        LteNsftTestCase tc =
            OneStepCase(c.bandwidth, 20, &LteNsftTxStepCommand::txPowerCheck, step);
        c.change(tc.tx.step);
        std::vector<LteNsftTestCase> list = {tc};
        target_testing::g_lines.clear();
        int32_t code = 0;
        try {
            o.delegator.StartTxCheck(list, criteria, {c.bandwidth});
        } catch (const CQuorErrorStatus& e) {
            code = e.GetCode();
        }
        EXPECT_EQ(code, c.refused ? 3000 : 0);
        EXPECT_EQ(LinesWith("]_TxPower "), c.refused ? 0u : 1u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
