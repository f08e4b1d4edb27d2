// The NR NSFT delegator on the bench phones: the routes left after the CFG's bypass, the
// partial ranges, the adjusted Tx power query and the parse of a run's configuration. Every
// expected route, range and power is the bench's: the test-path rows seeded below and the
// phone's power truth (sends min(P, Pmax) + WPO when asked for no MPR).

#include <gtest/gtest.h>

#include <unistd.h>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "items/base/nr/nr_utility_class.h"
#include "nsft/nr/nr_nsft_delegator.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_power.h"
#include "quorsim/nsft_power.h"
#include "support/each_call_fails.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {
namespace {

namespace d = quorsim::dynamic;
using U16s = std::vector<uint16_t>;

constexpr int32_t kNrRat = 7;
// MMRF capability words: the adjusted Tx power query and the per-route maximum power.
constexpr size_t kAdjustedQueryItem = 87;
constexpr size_t kPerRouteMaxItem = 45;

// n78 test paths beside the Elva phone's n1 (Tx 50): FE and layout group, the uplink range
// (kHz) and the maximum power (1/32 dBm at up to 100 MHz).
struct PathRow {
    uint16_t vi, fe, group;
    uint32_t startKhz, endKhz;
};
constexpr PathRow kElvaN78[] = {
    {70, 2, 1, 3300000, 3550000},  // a partial range: the lower half of the band
    {71, 2, 3, 3300000, 3800000},
    {72, 4, 0, 3300000, 3800000},
    {73, 1, 1, 3300000, 3800000},
};
constexpr uint16_t kN78MaxPower = 736;  // 23 dBm

class NrNsftDelegatorBenchTest : public target_testing::DynamicPhoneTest {
  protected:
    void TearDown() override {
        target_testing::g_nrGenerationWord = 0;
        DynamicPhoneTest::TearDown();
    }
    void UseElva() {
        d::UseElvaPhone(Id());
        d::UseElvaNrRoutes(Id());
        target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
        Edit([](d::DynamicProfile& profile) {
            auto& n = profile.lists[1];
            d::Append(&n[0], MMTST_TRX_BAND_INFO_T{78, 0, 0});
            for (const PathRow& p : kElvaN78) {
                MMTST_VERIFY_IDX_INFO_V9_T row{};
                row.verifyIndex = p.vi, row.band = 78, row.fe = p.fe, row.feLayoutGroup = p.group;
                row.rfRoute = 0x200u + p.vi, row.cid = static_cast<uint16_t>(p.vi * 10);
                row.startFrequency = p.startKhz, row.endFrequency = p.endKhz, row.defaultPath = 1;
                d::Append(&n[1], row);
                MMTST_TX_INFO_V9_T power{};
                power.band = 78, power.verifyIndex = p.vi, power.count = 1;
                power.bandwidthKhz[0] = 100000, power.maxPower[0] = kN78MaxPower;
                d::Append(&n[9], power);
                // The calibration unit the path's CID names.
                d::Append(&n[8], MMTST_CID_BLK_INFO_TX_BW_V9_T{row.cid, {}, {1, 2, 3, 4, 5}});
            }
        });
        handle_->ResetTargetInfo();
    }
    // The Dorn phone's NR Tx paths on n78: (verify index, FE, SX, default path).
    void UseDorn() {
        d::UseDornPhone(Id());
        target_testing::UseNrGeneration(Id(), 2);
        Edit([](d::DynamicProfile& profile) {
            auto& n = profile.lists[1];
            d::Append(&n[0], MMTST_TRX_BAND_INFO_T{78, 0, 0});
            const uint16_t rows[][4] = {{1, 1, 0, 1}, {2, 1, 1, 0}, {3, 3, 0, 1}, {4, 2, 1, 0}};
            for (const auto& r : rows) {
                MMTST_VERIFY_IDX_SX_INFO_V8_T row{};
                row.verifyIndex = r[0], row.band = 78, row.fe = r[1], row.sx = r[2];
                row.startFrequency = 3300000, row.endFrequency = 3800000;
                row.defaultPath = static_cast<uint8_t>(r[3]);
                d::Append(&n[1], row);
            }
        });
        handle_->ResetTargetInfo();
    }
    void UseCfg(const std::string& text) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = ::testing::TempDir() + "nr_nsft_" + test->name() + "_" +
                                 std::to_string(::getpid()) + ".cfg";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handle_->SetCfg(std::make_unique<TIniFile>(path.c_str()));
        ASSERT_EQ(handle_->GetCfg()->EnsureLoaded(), E_INI_FILE_OK);
    }

    // A run's configuration as the list-mode test reads it.
    struct Run {
        explicit Run(NrNsftDelegatorBenchTest& t)
            : routes(t.handle_, kNrRat),
              compatibility(t.handle_, t.id_, &status),
              power(t.handle_, t.id_, 1, &status),
              delegator(t.handle_, t.id_) {
            delegator.SetErrorStatus(&status);
            delegator.SetNsftRouteAgent(&routes);
            delegator.SetCfgCompatibilityAgent(&compatibility);
            delegator.SetAdjustedTxPowerAgent(&power);
            delegator.SetCommonSettings(&settings);
        }
        // The band's Tx routes after the bypass.
        std::map<uint16_t, U16s> TxRoutes() {
            delegator.ParseCommonConfig(settings);
            NrNsftBandRouteLists list;
            if (!delegator.GetTxRouteInfo(settings.bypassRouteType, list)) {
                throw std::runtime_error("route list query failed");
            }
            delegator.GetRouteListWithBypassList(list, 0);
            std::map<uint16_t, U16s> table;
            for (const auto& entry : list) {
                if (entry.band != 0) {
                    table[entry.band] = entry.routes;
                }
            }
            return table;
        }
        // The whole configuration: routes, test cases with their routes, the power query.
        bool Configure() {
            const std::map<uint16_t, U16s> tx = TxRoutes();
            delegator.ParseCommonConfigTxBandwidth(bandwidths);
            delegator.ParseTestCaseConfig(cases, 300);
            for (NrNsftTestCase& c : cases) {
                const auto found = tx.find(c.bandNo);
                if (found != tx.end() && c.tx.txStepCount != 0) {
                    c.txRoutes = found->second;
                }
            }
            return delegator.QueryAdjustedTxPowerForTestCases(bandwidths, cases);
        }
        CQuorErrorStatus status;
        CMmrfNsftRouteAgent routes;
        CNrNsftCfgCompatibilityAgent compatibility;
        CMmrfAdjustedTxPowerAgent power;
        NrNsftCommonSettings settings;
        CNrNsftDelegatorClass delegator;
        std::list<uint8_t> bandwidths;
        NrNsftTestCaseList cases;
    };
};

TEST_F(NrNsftDelegatorBenchTest, ElvaBypassTakesFrontEndsInTheirLayoutGroupOrAnyGroup) {
    UseElva();
    // The bench's n1 path 50 has FE 2 in layout group 1.
    struct Case {
        const char* line;
        U16s n78;
        U16s n1;
    };
    const Case cases[] = {
        {"", {70, 71, 72, 73}, {50}},
        {"NR_TX_BYPASS_FE_n78=2.1, 4\n", {71, 73}, {50}},  // FE 2 of group 3 stays
        {"NR_TX_BYPASS_FE_n78=2\n", {72, 73}, {50}},
        {"NR_TX_BYPASS_FE_n1=2.1\nNR_TX_BYPASS_FE_n78=9\n", {70, 71, 72, 73}, {}},
        {"NR_TX_BYPASS_FE_n1=2.2\n", {70, 71, 72, 73}, {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        UseCfg(std::string("[NR NSFT Common Settings]\n") + c.line);
        Run run(*this);
        std::map<uint16_t, U16s> routes = run.TxRoutes();
        EXPECT_EQ(routes[78], c.n78);
        EXPECT_EQ(routes[1], c.n1);
    }
    // A long list is read whole: its last front end, past the first 2,048 characters of
    // tokens, still goes.
    std::string longList = "NR_TX_BYPASS_FE_n78=";
    for (int i = 0; i < 1100; ++i) {
        longList += "9, ";
    }
    UseCfg("[NR NSFT Common Settings]\n" + longList + "4\n");
    Run run(*this);
    EXPECT_EQ(run.TxRoutes()[78], U16s({70, 71, 73}));
}

TEST_F(NrNsftDelegatorBenchTest, DornBypassKeepsDefaultPathsAndDropsListedFrontEnds) {
    UseDorn();
    struct Case {
        const char* lines;
        U16s n78;
    };
    const Case cases[] = {
        {"", {1, 2, 3, 4}},
        {"NR_TX_TEST_DEFAULT_SX_ONLY=1\n", {1, 3}},
        {"NR_TX_TEST_DEFAULT_SX_ONLY=1\nNR_TX_BYPASS_FE_n78=3\n", {1}},
        {"NR_TX_BYPASS_FE_n78=1\n", {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        UseCfg(std::string("[NR NSFT Common Settings]\n") + c.lines);
        Run run(*this);
        EXPECT_EQ(run.TxRoutes()[78], c.n78);
    }
}

TEST_F(NrNsftDelegatorBenchTest, CormBypassesTheListedRoutesOfEveryBand) {
    target_testing::g_nrGenerationWord = quorsim::capability::Capable(1);
    handle_->ResetTargetInfo();
    UseCfg("[NR NSFT Common Settings]\nNR NSFT bypass TX route list=3, 9\n");
    Run run(*this);
    run.delegator.ParseCommonConfig(run.settings);
    NrNsftBandRouteLists list(2);
    list[0] = {1, {1, 3, 5}};
    list[1] = {78, {3, 4}};
    run.delegator.GetRouteListWithBypassList(list, 0);
    EXPECT_EQ(list[0].routes, U16s({1, 5}));
    EXPECT_EQ(list[1].routes, U16s({4}));
    // A Corm route has no partial range on these phones: every frequency is covered.
    EXPECT_FALSE(run.delegator.CheckRoutePartialFrequency(1, 3, 0));
}

TEST_F(NrNsftDelegatorBenchTest, PartialRangeEdgesAreCoveredAndBeyondThemNot) {
    UseElva();
    UseCfg("[NR NSFT Common Settings]\n");
    Run run(*this);
    struct Case {
        uint32_t khz;
        bool skipped;
    };
    const Case cases[] = {{3300000, false}, {3550000, false}, {3550001, true}, {3299999, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(run.delegator.CheckRoutePartialFrequency(c.khz, 70, 0), c.skipped) << c.khz;
        EXPECT_EQ(run.delegator.CheckRoutePartialFrequency(c.khz, 71, 0), c.khz < 3300000) << c.khz;
    }
}

// A band only the phone knows (n200, outside the 3GPP tables): its band information names it
// FDD with a 60 kHz spacing up and down, so the case takes that duplex mode and spacing and its
// frequencies stand. Without the phone's announcement the band is not known at all.
TEST_F(NrNsftDelegatorBenchTest, ABandThePhoneDefinesTakesItsDuplexAndSpacing) {
    constexpr size_t kExtraBandInfoItem = 109;
    UseElva();
    Edit([](d::DynamicProfile& profile) {
        profile.bandInfo[1][0].clear();
        d::Append(&profile.bandInfo[1][0], MMTST_TRX_BAND_INFO_T{200, 2, 0});  // 2: FDD
        for (const uint32_t id : {1u, 2u}) {
            S_NR_EXTRA_BAND_SCS_RECORD_T record{};
            record.band = 200;
            record.scsKhz = 60;
            profile.bandInfo[1][id].clear();
            d::Append(&profile.bandInfo[1][id], record);
        }
    });
    const std::string cfg =
        "[NR NSFT Test Case_1]\nBAND Indicator=n200\nUplink Frequency(1KHz)=1000000\n"
        "Downlink Frequency(1KHz)=1100000\nUplink Power (dBm)=10\n";
    quorsim::capability::SetMmrfItem(Id(), kExtraBandInfoItem, quorsim::capability::Capable(1));
    handle_->ResetTargetInfo();
    UseCfg(cfg);
    {
        Run run(*this);
        try {
            run.delegator.ParseTestCaseConfig(run.cases, 300);
        } catch (const CQuorErrorStatus& status) {
            FAIL() << status.GetStatusText();
        }
        ASSERT_EQ(run.cases.size(), 1u);
        const NrNsftTestCase& c = run.cases.front();
        EXPECT_EQ(c.bandNo, 200);
        EXPECT_EQ(c.duplexMode, 1);
        EXPECT_EQ(c.tx.ulFrequencyKhz, 1000000u);
        EXPECT_EQ(c.rx.dlFrequencyKhz, 1100000u);
        EXPECT_EQ(c.tx.ulScs, static_cast<uint32_t>(NR_SCS_60KHZ));
        EXPECT_EQ(c.rx.dlScs, static_cast<uint32_t>(NR_SCS_60KHZ));
    }
    quorsim::capability::SetMmrfItem(Id(), kExtraBandInfoItem, quorsim::capability::Capable(0));
    handle_->ResetTargetInfo();
    UseCfg(cfg);
    Run run(*this);
    try {
        run.delegator.ParseTestCaseConfig(run.cases, 300);
        ADD_FAILURE() << "a band nobody defines was taken";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 1002);
        EXPECT_STREQ(status.GetDetail(),
                     "Section:[NR NSFT Test Case_1], Keyword:Downlink "
                     "Frequency(1KHz), value:1100000");
    }
}

TEST_F(NrNsftDelegatorBenchTest, SyncBandAndBandIndexFollowTheGeneration) {
    UseElva();
    UseCfg("[NR NSFT Common Settings]\n");
    {
        Run run(*this);
        uint16_t band = 99;
        EXPECT_TRUE(run.delegator.GetTxTestSyncRxBand(60, &band));
        EXPECT_EQ(band, 1);  // the bench's Rx path 60 is on n1
        EXPECT_TRUE(run.delegator.GetTxTestSyncRxBand(999, &band));
        EXPECT_EQ(band, 0);  // no such path: no band
        EXPECT_EQ(run.delegator.GetBandIndex({}, 78), 77);
        uint16_t rx = 0;
        ASSERT_TRUE(run.delegator.GetTxToRxSyncRoute(50, &rx));
        EXPECT_EQ(rx, 60);
    }
    target_testing::g_nrGenerationWord = quorsim::capability::Capable(1);
    handle_->ResetTargetInfo();
    Run corm(*this);
    uint16_t band = 99;
    EXPECT_FALSE(corm.delegator.GetTxTestSyncRxBand(60, &band));
    EXPECT_EQ(band, 99);
    EXPECT_EQ(corm.delegator.GetBandIndex({1, 78, 41}, 78), 1);
    EXPECT_EQ(corm.delegator.GetBandIndex({1, 78, 41}, 3), 255);
}

// Three cases: n78 at 3700 MHz (outside route 70's range) with three steps at 100 MHz, n1
// with two steps at 10 MHz, and a receive-only n75 case that asks nothing of the Tx side.
constexpr char kRunCfg[] =
    "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10, 100\nNR_NSFT_TEST_MPR_MODE=0\n"
    "[NR NSFT Test Case_1]\nBAND Indicator=n78\nUplink Frequency(1KHz)=3700000\n"
    "Downlink Frequency(1KHz)=3700000\nUplink Bandwidth(MHz)=100\nUplink Power (dBm)=10, 20, 30\n"
    "[NR NSFT Test Case_2]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\nUplink SCS(KHz)=15\n"
    "Uplink Power (dBm)=5, 30\nRB Length=12, 12\n"
    "[NR NSFT Test Case_3]\nBAND Indicator=n75\nUplink Power (dBm)=\nDownlink Power (dBm)=-60\n";

TEST_F(NrNsftDelegatorBenchTest, AdjustedPowerIsAskedOncePerBandwidthCaseRouteAndStep) {
    UseElva();
    quorsim::capability::SetMmrfItem(Id(), kAdjustedQueryItem, quorsim::capability::Capable(0));
    quorsim::capability::SetMmrfItem(Id(), kPerRouteMaxItem, quorsim::capability::Capable(0));
    quorsim::nsft::TxPowerTruth truth;
    truth.wantedPowerOffsetDb[{quorsim::SimRat::kNr, 78}] = 0.5;
    truth.wantedPowerOffsetDb[{quorsim::SimRat::kNr, 1}] = -0.25;
    quorsim::nsft::SetTxPowerTruth(Id(), truth);
    handle_->ResetTargetInfo();
    UseCfg(kRunCfg);
    Run run(*this);
    try {
        ASSERT_TRUE(run.Configure());
    } catch (const CQuorErrorStatus& status) {
        FAIL() << status.GetStatusText();
    }
    // 10 MHz: case 2 on route 50, 2 steps; 100 MHz: case 1 on routes 71 to 73, 3 steps each.
    EXPECT_EQ(quorsim::mmrf_power::AdjustedPowerRequestCounts(Id()),
              std::vector<unsigned int>({2 * 1 + 3 * 3}));
    ASSERT_EQ(run.cases.size(), 3u);
    const NrNsftTestCase& n78 = run.cases.front();
    EXPECT_EQ(n78.txRoutes, U16s({70, 71, 72, 73}));
    // The phone sends min(P, 23) + 0.5 dB on n78.
    const float want[] = {10.5f, 20.5f, 23.5f};
    for (const uint16_t route : {71, 73}) {
        for (uint32_t step = 0; step < 3; ++step) {
            float sends = 0, mpr = -1, wpo = 0, pcmax = 0;
            ASSERT_TRUE(run.delegator.GetAdjustedTxPowerForStep(n78, 100, route, step, sends, mpr,
                                                                wpo, pcmax));
            EXPECT_NEAR(sends, want[step], 1.0 / 256) << route << " " << step;
            EXPECT_NEAR(wpo, 0.5, 1.0 / 32);
            EXPECT_NEAR(mpr, 0.0, 1.0 / 32);
        }
    }
    // Route 70 does not cover 3700 MHz: it was never asked.
    float sends = 0, mpr = 0, wpo = 0, pcmax = 0;
    EXPECT_FALSE(run.delegator.GetAdjustedTxPowerForStep(n78, 100, 70, 0, sends, mpr, wpo, pcmax));
    const NrNsftTestCase& n1 = *std::next(run.cases.begin());
    ASSERT_TRUE(run.delegator.GetAdjustedTxPowerForStep(n1, 10, 50, 1, sends, mpr, wpo, pcmax));
    EXPECT_NEAR(sends, 23.0 - 0.25, 1.0 / 256);  // 30 dBm asked, the route holds 23
    const NrNsftTestCase& n75 = run.cases.back();
    EXPECT_EQ(n75.tx.txStepCount, 0);
    EXPECT_EQ(n75.rx.paths[kNrRxBothPath].bothPowers, std::vector<float>({-60}));
}

TEST_F(NrNsftDelegatorBenchTest, MaxPowerWithoutThePhonesPerRouteMaximumIsRefused) {
    UseElva();
    quorsim::capability::SetMmrfItem(Id(), kPerRouteMaxItem, 0);
    handle_->ResetTargetInfo();
    UseCfg(std::string(kRunCfg) +
           "[NR NSFT Test Case_4]\nBAND Indicator=n78\nUplink Power (dBm)=20, max\n");
    Run run(*this);
    try {
        run.Configure();
        ADD_FAILURE() << "the run passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4004);
        EXPECT_STREQ(status.GetDetail(), "support_per_route_max_prf_query");
    }
}

// A phone's maximum-power row for a verify index: (bandwidth boundary kHz, 1/32 dBm) pairs.
MMTST_TX_INFO_V9_T MaxPowerRow(uint16_t band, uint16_t vi,
                               std::vector<std::pair<uint32_t, uint16_t>> limits) {
    MMTST_TX_INFO_V9_T row{};
    row.band = band, row.verifyIndex = vi, row.count = static_cast<uint32_t>(limits.size());
    for (size_t i = 0; i < limits.size(); ++i) {
        row.bandwidthKhz[i] = limits[i].first, row.maxPower[i] = limits[i].second;
    }
    return row;
}

// "max" steps resolve per route and bandwidth from the phone's maximum-power rows, whatever
// the route's position among the phone's Tx paths; a route the rows leave out fails 4005.
struct MaxStep {
    size_t testCase;
    uint8_t bandwidthMhz;
    uint32_t route, step;
    std::optional<double> dbm;  // none: refused with 4005 and this detail
    const char* detail;
};

constexpr char kMaxCfg[] =
    "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10, 100\n"
    "[NR NSFT Test Case_1]\nBAND Indicator=n78\nUplink Frequency(1KHz)=3500000\n"
    "Downlink Frequency(1KHz)=3500000\nUplink Bandwidth(MHz)=100\nUplink Power (dBm)=10, max\n"
    "[NR NSFT Test Case_2]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\nUplink SCS(KHz)=15\n"
    "Uplink Power (dBm)=max\n";

// The phone answers its maximum power per route; the run of kMaxCfg is configured and each
// step's power checked.
class NrNsftMaxPowerBenchTest : public NrNsftDelegatorBenchTest {
  protected:
    void CheckMaxRun(const std::vector<MaxStep>& steps) {
        quorsim::capability::SetMmrfItem(Id(), kPerRouteMaxItem, quorsim::capability::Capable(0));
        handle_->ResetTargetInfo();
        UseCfg(kMaxCfg);
        Run run(*this);
        try {
            ASSERT_TRUE(run.Configure());
        } catch (const CQuorErrorStatus& status) {
            FAIL() << status.GetStatusText();
        }
        ASSERT_EQ(run.cases.size(), 2u);
        for (const MaxStep& s : steps) {
            SCOPED_TRACE(::testing::Message() << "case " << s.testCase << " route " << s.route
                                              << " step " << s.step << " " << +s.bandwidthMhz);
            const NrNsftTestCase& testCase = *std::next(run.cases.begin(), s.testCase);
            float power = 0, mpr = 0, wpo = 0, pcmax = 0;
            try {
                ASSERT_TRUE(run.delegator.GetAdjustedTxPowerForStep(
                    testCase, s.bandwidthMhz, s.route, s.step, power, mpr, wpo, pcmax));
                ASSERT_TRUE(s.dbm.has_value()) << "resolved to " << power;
                EXPECT_FLOAT_EQ(power, *s.dbm);
            } catch (const CQuorErrorStatus& status) {
                ASSERT_FALSE(s.dbm.has_value()) << status.GetStatusText();
                EXPECT_EQ(status.GetCode(), 4005);
                EXPECT_STREQ(status.GetDetail(), s.detail);
            }
        }
    }
};

TEST_F(NrNsftMaxPowerBenchTest, ElvaMaxStepsTakeTheRoutesMaximum) {
    UseElva();
    Edit([](d::DynamicProfile& profile) {
        auto& n = profile.lists[1];
        // In place of the seeded rows (23 dBm on every n78 path), a maximum of its own per
        // route; a path without a row loads and only its "max" steps fail.
        n[9].clear();
        d::Append(&n[9], MaxPowerRow(1, 50, {{10000, 736}, {20000, 704}}));
        d::Append(&n[9], MaxPowerRow(78, 70, {{100000, 720}}));
        d::Append(&n[9], MaxPowerRow(78, 71, {{50000, 736}, {100000, 704}}));
        d::Append(&n[9], MaxPowerRow(78, 72, {{100000, 672}}));
        // Path 73 has no maximum-power row.
    });
    CheckMaxRun({
        {0, 100, 70, 1, 720 / 32.0, ""},
        {0, 100, 71, 1, 704 / 32.0, ""},
        {0, 50, 71, 1, 736 / 32.0, ""},
        {0, 100, 72, 1, 672 / 32.0, ""},
        {0, 100, 71, 0, 10.0, ""},  // a number stays as configured
        {1, 10, 50, 0, 736 / 32.0, ""},
        {1, 15, 50, 0, 704 / 32.0, ""},  // the next boundary up holds 15 MHz
        {1, 25, 50, 0, std::nullopt,
         "Info not found in max power table, Tx test path: 0, bandwidth: 25000"},
        {0, 100, 73, 1, std::nullopt,
         "Info not found in max power table, Tx test path: 4, bandwidth: 100000"},
        {0, 100, 99, 1, std::nullopt, "Info not found in max power table, Tx test path: 99"},
    });
}

// The user's switch off: the phone that could answer adjusted powers is asked nothing, yet its
// maximum-power table is loaded, so "max" steps still take their route's maximum.
TEST_F(NrNsftDelegatorBenchTest, AdjustedQuerySwitchedOffStillLoadsTheMaximumPowers) {
    UseElva();
    quorsim::capability::SetMmrfItem(Id(), kAdjustedQueryItem, quorsim::capability::Capable(0));
    quorsim::capability::SetMmrfItem(Id(), kPerRouteMaxItem, quorsim::capability::Capable(0));
    handle_->ResetTargetInfo();
    std::string cfg = kMaxCfg;
    cfg.insert(cfg.find('\n') + 1, "Enable Query Adjusted Tx Power Info From Target=0\n");
    UseCfg(cfg);
    Run run(*this);
    try {
        ASSERT_TRUE(run.Configure());
    } catch (const CQuorErrorStatus& status) {
        FAIL() << status.GetStatusText();
    }
    EXPECT_TRUE(quorsim::mmrf_power::AdjustedPowerRequestCounts(Id()).empty());
    ASSERT_EQ(run.cases.size(), 2u);
    float power = 0, mpr = -1, wpo = 0, pcmax = 0;
    ASSERT_TRUE(run.delegator.GetAdjustedTxPowerForStep(run.cases.front(), 100, 71, 1, power, mpr,
                                                        wpo, pcmax));
    EXPECT_FLOAT_EQ(power, kN78MaxPower / 32.0f);
    EXPECT_FLOAT_EQ(mpr, -1);  // not written without the query
}

TEST_F(NrNsftMaxPowerBenchTest, DornMaxStepsTakeTheRoutesMaximum) {
    UseDorn();
    Edit([](d::DynamicProfile& profile) {
        auto& n = profile.lists[1];
        d::Append(&n[13], MaxPowerRow(78, 3, {{40000, 768}, {100000, 740}}));
        d::Append(&n[13], MaxPowerRow(78, 1, {{100000, 690}}));
    });
    CheckMaxRun({
        {0, 100, 1, 1, 690 / 32.0, ""},
        {0, 100, 3, 1, 740 / 32.0, ""},
        {0, 40, 3, 1, 768 / 32.0, ""},
        {0, 100, 2, 1, std::nullopt,
         "Info not found in max power table, Tx test path: 1, bandwidth: 100000"},
    });
}

// The phone holds one maximum per path: the one its test-unit rows list, which a "max" step
// takes, is also the one its power answer limits a step to and reports as the Pcmax offset.
TEST_F(NrNsftMaxPowerBenchTest, TheAdjustedAnswerLimitsStepsToTheListedMaximum) {
    UseElva();
    Edit([](d::DynamicProfile& profile) {
        auto& n = profile.lists[1];
        n[9].clear();
        d::Append(&n[9], MaxPowerRow(78, 71, {{100000, 736}}));  // 23 dBm
        d::Append(&n[9], MaxPowerRow(78, 72, {{100000, 672}}));  // 21 dBm
        d::Append(&n[9], MaxPowerRow(78, 73, {{100000, 736}}));
    });
    quorsim::capability::SetMmrfItem(Id(), kAdjustedQueryItem, quorsim::capability::Capable(0));
    quorsim::capability::SetMmrfItem(Id(), kPerRouteMaxItem, quorsim::capability::Capable(0));
    handle_->ResetTargetInfo();
    UseCfg(
        "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=100\nNR_NSFT_TEST_MPR_MODE=0\n"
        "[NR NSFT Test Case_1]\nBAND Indicator=n78\nUplink Frequency(1KHz)=3700000\n"
        "Downlink Frequency(1KHz)=3700000\nUplink Bandwidth(MHz)=100\n"
        "Uplink Power (dBm)=25, max, 15\n");
    Run run(*this);
    try {
        ASSERT_TRUE(run.Configure());
    } catch (const CQuorErrorStatus& status) {
        FAIL() << status.GetStatusText();
    }
    struct Case {
        uint16_t route;
        uint32_t step;
        double sends, pcmaxOffset;
    };
    const Case cases[] = {{72, 0, 21.0, -2.0},
                          {72, 1, 21.0, -2.0},
                          {72, 2, 15.0, -2.0},
                          {71, 0, 23.0, 0.0},
                          {71, 1, 23.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "route " << c.route << " step " << c.step);
        float sends = 0, mpr = 0, wpo = 0, pcmax = 0;
        ASSERT_TRUE(run.delegator.GetAdjustedTxPowerForStep(run.cases.front(), 100, c.route, c.step,
                                                            sends, mpr, wpo, pcmax));
        EXPECT_NEAR(sends, c.sends, 1.0 / 256);
        EXPECT_NEAR(pcmax, c.pcmaxOffset, 1.0 / 8);
    }
}

// Every phone call of a good configuration, failed on its own, ends the configuration with a
// failure: a thrown status or a false answer, never a pass.
TEST_F(NrNsftDelegatorBenchTest, EachPhoneCallFailedEndsTheConfigurationFailed) {
    const auto setUp = [&] {
        UseElva();
        quorsim::capability::SetMmrfItem(Id(), kAdjustedQueryItem, quorsim::capability::Capable(0));
        quorsim::capability::SetMmrfItem(Id(), kPerRouteMaxItem, quorsim::capability::Capable(0));
        handle_->ResetTargetInfo();
        UseCfg(kRunCfg);
    };
    const auto configured = [&] {
        try {
            Run run(*this);
            return run.Configure();
        } catch (const CQuorErrorStatus&) {
            return false;
        } catch (const std::runtime_error&) {  // the route list refused
            return false;
        }
    };
    setUp();
    quorsim::journal::Clear();
    ASSERT_TRUE(configured());
    const std::vector<testing_support::JournalCall> calls = testing_support::JournalCalls(Id());
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_QueryAdjustedTxPowerInfo_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = setUp;
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        // A phone that does not answer its band information leaves the cases, all on 3GPP
        // bands, to the tables.
        const bool bandInfo = call.function.rfind("QUOR_MMRf_EN_Band_Info_Dynamic_Query", 0) == 0;
        EXPECT_EQ(configured(), bandInfo) << call.function << " #" << call.nth;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
