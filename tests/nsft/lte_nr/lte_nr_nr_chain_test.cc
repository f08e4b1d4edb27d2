// The shared LTE/NR FR1 stages one after the other on an NR bench phone: loading with the
// route bypass, steps, order and list-mode actions. Every figure checked comes from the CFG
// text below or from the bench's rows (lte_nr_nr_bench_phone.h).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/report/report_manager.h"
#include "foundation/report/report_property.h"
#include "lte_nr_list_framework_double.h"
#include "lte_nr_nr_bench_phone.h"
#include "lte_nr_stage_stand_ins.h"
#include "nsft/lte_nr/lte_nr_command_limits.h"
#include "nsft/lte_nr/lte_nr_fr1_setting_loader.h"
#include "nsft/lte_nr/lte_nr_fr1_step_generator.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/lte_nr/lte_nr_sequence_optimizer.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_nr_testing::kNrRxPaths;
using lte_nr_testing::kNrTxPaths;
using lte_nr_testing::NrBenchPort;
using lte_nr_testing::NrPath;
using target_testing::LinesWith;
using U16s = std::vector<uint16_t>;

using ChainLoader = lte_nr_testing::SectionKeyLoader;
using Generator = lte_nr_testing::StepGeneratorStandIn;
using Optimizer = lte_nr_testing::OptimizerStandIn;

// Cases 1 and 4 on n1 (FDD, two uplinks), 2 on n41 (TDD), 3 on the Rx-only n79.
constexpr char kCfg[] =
    "[NR NSFT Common Settings]\nNR_TX_BYPASS_FE_n41=2-1\n"
    "[Bypass Setting]\nBypassCarkitNumber=5\n"
    "[NR NSFT Test Case_1]\nBand=1\nDuplex=1\nSCS=15\nBandwidth=10,20\n"
    "Uplink Frequency=1950000\nDownlink Frequency=2140000\n"
    "Uplink Power (dBm)=23,21,19,17,15,13,11,9,7,5\nDownlink Power (dBm)=-60,-80\n"
    "[NR NSFT Test Case_2]\nBand=41\nDuplex=0\nSCS=30\nBandwidth=40\n"
    "Uplink Frequency=2593000\nDownlink Frequency=2593000\n"
    "Uplink Power (dBm)=20,0\nDownlink Power (dBm)=-70\n"
    "[NR NSFT Test Case_3]\nBand=79\nDuplex=0\nSCS=30\nBandwidth=40\n"
    "Uplink Frequency=4700000\nDownlink Frequency=4700000\n"
    "Uplink Power (dBm)=20\nDownlink Power (dBm)=-75,-85,-95\n"
    "[NR NSFT Test Case_4]\nBand=1\nDuplex=1\nSCS=15\nBandwidth=20\n"
    "Uplink Frequency=1960000\nDownlink Frequency=2150000\nUplink Power (dBm)=12,8\n";

// The framework's tested bandwidths ("NR Tx/Rx Test Bandwidth") and its configured
// synchronisation budget of 4 Tx steps.
const std::vector<uint32_t> kTxBandwidths = {10, 20, 40};
const std::vector<uint32_t> kRxBandwidths = {20, 40};
constexpr uint32_t kSyncTxBudget = 4;
constexpr uint32_t kBenchMaxTxSteps = 8;

// A run of expected steps: one test path, one bandwidth, its power steps, the antenna paths
// of each power step (0 for Tx), and for Rx the Tx path that triggers it.
struct StepRun {
    uint32_t type;
    uint16_t route, bandwidth;
    uint8_t powerSteps;
    std::vector<uint8_t> masks;
    uint16_t trigger = 0;
};

bool IsMeasured(uint32_t entry) {
    return entry == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           entry == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE ||
           entry == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX || entry == DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
}
bool IsSync(uint32_t entry) {
    return entry == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           entry == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY;
}
bool IsTxEntry(uint32_t entry) {
    return entry == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           entry == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
}

class LteNrNrChainTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        ResetBenchPhone();
    }
    void ResetBenchPhone() {
        lte_nr_testing::UseNrChainPhone(Id());
        quorsim::NsftInstrumentLimits bench;
        bench.maxTxSteps = kBenchMaxTxSteps;
        quorsim::nsft::SetInstrumentLimits(Id(), bench);
        handle_->ResetTargetInfo();
        logger_ = std::make_unique<TestFrameworkLogger>(id_, handle_);
        logger_->SetMinimumLevel(0);
        settings_ = std::make_unique<TestSettings>();
        info_ = CommonTestInfo{};
        tx_.clear(), rx_.clear(), steps_.clear(), commands_.clear(), actions_.clear();
        info_.txTestBandwidths = kTxBandwidths;
        info_.rxTestBandwidths = kRxBandwidths;
    }
    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }

    // Stage 1 in the NR FR1 order; 0 or the failing operation's result.
    uint32_t Load() {
        if (const uint32_t result =
                lte_nr_testing::BuildNrChainSettings(Handle(), id_, *logger_, *settings_)) {
            return result;
        }
        ChainLoader loader(id_, logger_.get());
        TIniFile* cfg = Handle().GetCfg();
        loader.ParseBypassCarkit(cfg, info_, *settings_);
        for (const bool isTx : {true, false}) {
            if (const uint32_t result = loader.ParseAndBypassRoute(cfg, 1, isTx, *settings_)) {
                return result;
            }
        }
        const uint8_t flags[kTestFlagCount] = {1, 1};
        if (const uint32_t result =
                loader.ParseTestcase(flags, info_, *settings_, cfg, 1000, "NR NSFT Common Settings",
                                     "NR NSFT Test Case_%d", 1, tx_, rx_)) {
            return result;
        }
        if (const uint32_t result = loader.ValidateTestcaseBand(*settings_, tx_, rx_)) {
            return result;
        }
        loader.SetTestcaseTxRoute(tx_, settings_->txRouteTable);
        loader.SetTestcaseRxRoute(rx_, settings_->rxRouteTable);
        return 0;
    }
    // Stages 2 to 4: Tx and Rx steps without the Rx port broadcast, the order triggered by
    // Tx with waveform grouping, then the actions within the bench's list limits.
    int Steps() {
        Generator generator(id_, logger_.get());
        if (const int result = generator.GenerateTxStep(info_, *settings_, tx_, steps_, 1)) {
            return result;
        }
        return generator.GenerateRxStepWithoutRxBroadcast(info_, *settings_, rx_, steps_, 1);
    }
    void Order() {
        Optimizer optimizer(logger_.get());
        optimizer.SortStepsTriggerByTx(false, false, true, steps_);
    }
    int Actions() {
        LteNrCommandLimits limits;
        limits.portCheck = limits.waveformCheck = 1;
        limits.maxDutSyncTxSteps = kSyncTxBudget;
        limits.maxDutSyncRxSteps = 100;
        limits.maxDutSyncTimeMs = 100000;
        if (const uint32_t result =
                ReadNrInstrumentListLimits(id_, settings_->nsftErrorStatus.get(), &limits)) {
            return static_cast<int>(result);
        }
        lte_nr_testing::ListFrameworkGenerator generator(logger_.get(), limits);
        // The framework's uplink and downlink of a band: those of its first test case.
        generator.bandFrequencies[1] = {1950000, 2140000};
        generator.bandFrequencies[41] = {2593000, 2593000};
        return generator.GenerateAction(info_, *settings_, tx_, rx_, steps_, commands_, actions_);
    }
    // The stages in order; a call that throws ends the run with its status, as the run flow
    // takes it.
    int Run() {
        try {
            if (const uint32_t result = Load()) {
                return static_cast<int>(result);
            }
            if (const int result = Steps()) {
                return result;
            }
            Order();
            return Actions();
        } catch (const CQuorErrorStatus& thrown) {
            *settings_->nsftErrorStatus = thrown;
            return 1;
        }
    }
    // The cause a failed run leaves: a fresh status holds the undefined error.
    int32_t Cause() const {
        return settings_->nsftErrorStatus != nullptr ? settings_->nsftErrorStatus->GetCode()
                                                     : CQuorErrorStatus().GetCode();
    }

    U16s Paths(const std::vector<RouteTableEntry>& table, uint16_t band) const {
        for (const RouteTableEntry& e : table) {
            if (e.band == band) {
                return e.testPaths;
            }
        }
        return {};
    }
    static U16s BenchRoutes(const std::vector<lte_nr_testing::NrBenchPath>& paths, uint16_t band) {
        U16s routes;
        for (const auto& p : paths) {
            if (p.band == band) {
                routes.push_back(p.route);
            }
        }
        return routes;
    }
    // The expected steps in order, with the car kits and ports the bench gives them.
    static std::vector<TestStep> Expand(const std::vector<StepRun>& runs) {
        std::vector<TestStep> steps;
        for (const StepRun& run : runs) {
            const lte_nr_testing::NrBenchPath& path = NrPath(run.route);
            for (uint8_t k = 0; k < run.powerSteps; ++k) {
                for (const uint8_t mask : run.masks) {
                    TestStep s;
                    s.testType = run.type;
                    s.bandwidth = static_cast<uint8_t>(run.bandwidth);
                    s.powerStepIndex = k;
                    s.fr1Param.route = run.route;
                    s.fr1Param.antennaMask = mask;
                    if (run.type == TEST_TYPE_PUSCH_TX) {
                        const auto& sync = NrPath(path.partner);
                        s.fr1Param = {0, 0, run.route, 0, path.carkit1, sync.carkit1, sync.carkit2};
                        s.instPortNo = NrBenchPort(path.carkit1, true);
                    } else {
                        s.fr1Param = {0,
                                      0,
                                      run.route,
                                      mask,
                                      NrPath(run.trigger).carkit1,
                                      path.carkit1,
                                      path.carkit2};
                        s.instPortNo = NrBenchPort(mask == 1 ? path.carkit1 : path.carkit2, false);
                    }
                    steps.push_back(s);
                }
            }
        }
        return steps;
    }

    std::unique_ptr<TestFrameworkLogger> logger_;
    std::unique_ptr<TestSettings> settings_;
    CommonTestInfo info_;
    TxTestcases tx_;
    RxTestcases rx_;
    TestSteps steps_;
    ListModeCommands commands_;
    TestActions actions_;
    testing_support::TemporaryFolder folder_;
};

const uint32_t kTx = TEST_TYPE_PUSCH_TX;
const uint32_t kRx = TEST_TYPE_MIX_RX;

// FDD before TDD; within a waveform the band, the uplink, the type, the test path. Tx 51 (car
// kit 5) and Tx 52 / Rx 62 (outside the cases' frequencies) make no steps, Rx 61 measures only
// its diversity path (its main path is on car kit 5), Tx 70 is gone with "2-1", n79 has no Tx
// case, and Rx 92's partner Tx 51 is bypassed so the first usable Tx path (50) triggers it.
const std::vector<StepRun> kExpectedOrder = {
    {kTx, 50, 10, 10, {0}},       {kTx, 50, 20, 10, {0}},       {kRx, 60, 20, 2, {1, 2}, 50},
    {kRx, 61, 20, 2, {2}, 50},    {kTx, 50, 20, 2, {0}},        {kTx, 71, 40, 2, {0}},
    {kTx, 72, 40, 2, {0}},        {kRx, 80, 40, 1, {1, 2}, 71}, {kRx, 81, 40, 1, {1, 2}, 71},
    {kRx, 82, 40, 1, {1, 2}, 72}, {kRx, 90, 40, 3, {1, 2}, 71}, {kRx, 91, 40, 3, {1, 2}, 71},
    {kRx, 92, 40, 3, {1, 2}, 50},
};

TEST_F(LteNrNrChainTest, LoadingBypassesExactlyTheMatchedPathsAndAttachesTheRest) {
    UseCfg(kCfg);
    ASSERT_EQ(Load(), 0u) << settings_->nsftErrorStatus->GetStatusText();
    EXPECT_EQ(info_.bypassedCarkits, (std::vector<uint8_t>{5}));

    // "2-1" on n41's Tx side: FE 2 in layout group 1 is Tx 70 alone; the FE 2 path of group 2
    // and the other bands' FE 2 paths of group 1 (Tx 50) stay, and no Rx key was given.
    EXPECT_EQ(Paths(settings_->txRouteTable, 41), (U16s{71, 72}));
    EXPECT_EQ(Paths(settings_->txRouteTable, 1), BenchRoutes(kNrTxPaths, 1));
    for (const uint16_t band : {1, 41, 79}) {
        EXPECT_EQ(Paths(settings_->rxRouteTable, band), BenchRoutes(kNrRxPaths, band)) << band;
    }
    EXPECT_EQ(LinesWith("[QUORCalibrationLibrary::LteNrFr1SettingLoader::"
                        "BypassTestPathWithLayoutGroup] TX Band: 41"),
              1u);

    // n79 is Rx only: case 3 keeps its Rx case, its Tx powers are not read.
    std::vector<uint16_t> txCases, rxCases;
    for (const TxTestcase& t : tx_) {
        txCases.push_back(t.testCaseNo);
        EXPECT_EQ(t.testTxRouteVec, Paths(settings_->txRouteTable, t.bandNo)) << t.testCaseNo;
    }
    for (const RxTestcase& r : rx_) {
        rxCases.push_back(r.testCaseNo);
        EXPECT_EQ(r.testRxRouteVec, BenchRoutes(kNrRxPaths, r.bandNo)) << r.testCaseNo;
    }
    EXPECT_EQ(txCases, (U16s{1, 2, 4}));
    EXPECT_EQ(rxCases, (U16s{1, 2, 3}));
    // Band indexes are positions in the phone's NR band list (78, 80, 1, 41, 79).
    EXPECT_EQ(rx_[2].bandIndex, 4);
    EXPECT_EQ(tx_[1].bandIndex, 3);
}

TEST_F(LteNrNrChainTest, PrintoutsShowTheBypassedTablesAndTheCasesAsRead) {
    UseCfg(kCfg);
    ASSERT_EQ(Load(), 0u) << settings_->nsftErrorStatus->GetStatusText();
    ChainLoader loader(id_, logger_.get());
    loader.PrintRouteTable(*settings_);
    loader.PrintTestcases(tx_, rx_);
    const char* lines[] = {
        "----- TX Route Table -----",
        "[Band  1] Route: 50, 51, 52",
        "[Band 41] Route: 71, 72",
        "----- RX Route Table -----",
        "[Band 79] Route: 90, 91, 92",
        "----- TX Testcase   1 -----",
        "Band:  1,  UlFreq: 1960000,  DlFreq: 2150000,  BW: 20",
        "Tx Power: 23, 21, 19, 17, 15, 13, 11, 9, 7, 5",
        "----- TX Testcase   4 -----",
        "Tx Power: 12, 8",
        "----- RX Testcase   3 -----",
        "Band: 79,  UlFreq: 4700000,  DlFreq: 4700000,  BW: 40",
        "Rx Rssi Power: -75, -85, -95",
    };
    for (const char* line : lines) {
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
    // Case 1 is a Tx and an Rx case; its first bandwidth is printed.
    EXPECT_EQ(LinesWith("Band:  1,  UlFreq: 1950000,  DlFreq: 2140000,  BW: 10"), 2u);
    EXPECT_EQ(LinesWith("--------------------------"), 2u + 6);  // both tables, six cases
    EXPECT_EQ(LinesWith("Rx Sens Power"), 0u) << "no case leads with a sensitivity step";
}

// The report columns of a test path follow the attributes the target offers, in order, and
// stop at the first it cannot give. Tx 71 has calibration CID 771, FE 2, layout group 2 and
// RF route 0x347; Rx 81 CID 781, FE 3, group 2; Rx 82 RSE CID 782, Rx 91 golden GID 791, and
// Rx 92 an identifier of an unknown kind. Each row starts with an RSE CID column of 5.
TEST_F(LteNrNrChainTest, ReportPropertiesOfATestPathAreTheBenchAttributesItsTargetOffers) {
    ASSERT_EQ(lte_nr_testing::BuildNrChainSettings(Handle(), id_, *logger_, *settings_), 0u);
    struct Row {
        std::vector<int> bits;
        uint16_t route;
        uint32_t direction;
        const char* header;
    };
    const Row rows[] = {
        {{6, 7}, 71, 0, "CAL_CID771_"},  // one identifier column: the others go
        {{6, 7}, 82, 1, "RSE_CID782_"},
        {{6, 7, 2}, 91, 1, "GDN_GID791_FE3_"},
        {{6, 7, 2}, 92, 1, "RSE_CID5_"},  // an unknown kind stops before the FE
        {{6}, 71, 0, "RSE_CID5_"},        // the kind without the identifier
        {{2, 5, 4}, 71, 0, "RSE_CID5_FE2_FELG2_RF-Route839_"},
        {{2, 6, 7, 5}, 81, 1, "CAL_CID781_FE3_FELG2_"},
        {{2, 3, 4, 5}, 71, 0, "RSE_CID5_FE2_"},  // the V9 path has no SX: nothing after it
        {{4}, 99, 0, "RSE_CID5_"},               // no such path
        {{2, 4}, 71, 2, "RSE_CID5_"},            // neither Tx nor Rx
    };
    for (const Row& r : rows) {
        ReportManager reports(nullptr, id_);
        reports.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
        reports.SetProperty(REPORT_PROPERTY_RSE_CID, 5);
        settings_->testPathAttributeSupport = 0;
        for (const int bit : r.bits) {
            settings_->testPathAttributeSupport |= 1u << bit;
        }
        lte_nr::SetReportTestPathProperties(reports, *settings_, r.route, r.direction);
        // The row's item name (none here) closes the label columns.
        EXPECT_EQ(reports.FormatHeaderColumns(), std::string(r.header) + "unknownItem")
            << r.route << " " << r.header;
    }
}

TEST_F(LteNrNrChainTest, StepInfoTextNamesTheCaseStepPathFrequencyAndCarkits) {
    UseCfg(kCfg);
    ASSERT_EQ(Run(), 0) << settings_->nsftErrorStatus->GetStatusText();
    const ListModeStepInfo* tx = nullptr;
    const ListModeStepInfo* rx = nullptr;
    for (const ListModeCommand& command : commands_) {
        for (const ListModeStepInfo& e : command.listModeStepInfoVec) {
            if (tx == nullptr && e.actionType == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE &&
                e.fr1Param.route == 72) {
                tx = &e;
            }
            if (rx == nullptr && e.actionType == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX &&
                e.fr1Param.route == 81 && e.fr1Param.antennaMask == 2) {
                rx = &e;
            }
        }
    }
    ASSERT_NE(tx, nullptr);
    ASSERT_NE(rx, nullptr);
    // Case 2 on n41 at 2593000 kHz; Tx 72 on car kit 9, synchronised by Rx 81 (17/18); Rx 81
    // triggered by Tx 71 (car kit 8).
    EXPECT_EQ(
        lte_nr::GetStepInfoText(*settings_, *tx),
        "TestCase:2, StepIndex:1, Band: 41,  TestPath: VID72_CAL_CID772_FE1_FELG1_RF-Route840, "
        "Freq:2593000, Carkit:(9/17/18)");
    EXPECT_EQ(
        lte_nr::GetStepInfoText(*settings_, *rx),
        "TestCase:2, StepIndex:0, Band: 41,  TestPath: VID81_CAL_CID781_FE3_FELG2_RF-Route849, "
        "Freq:2593000, Carkit:(8/17/18)");
    ListModeStepInfo stop = *tx;
    stop.actionType = DUT_LIST_MODE_ACTION_TYPE_TEST_STOP;
    try {
        lte_nr::GetStepInfoText(*settings_, stop);
        ADD_FAILURE() << "an entry that is neither Tx nor Rx has no path";
    } catch (const CQuorErrorStatus& thrown) {
        EXPECT_EQ(thrown.GetCode(), 3000);
    }
}

TEST_F(LteNrNrChainTest, ABandThePhoneLacksFails4005BeforeAnyPathIsAttached) {
    UseCfg(std::string(kCfg) +
           "[NR NSFT Test Case_5]\nBand=3\nDuplex=1\nSCS=15\nBandwidth=20\n"
           "Uplink Frequency=1750000\nDownlink Frequency=1845000\nDownlink Power (dBm)=-60\n");
    EXPECT_EQ(Load(), 1u);
    EXPECT_EQ(settings_->nsftErrorStatus->GetCode(), 4005);
    EXPECT_STREQ(settings_->nsftErrorStatus->GetDetail(), "Band 3 not support");
    for (const TxTestcase& t : tx_) {
        EXPECT_TRUE(t.testTxRouteVec.empty());
    }
}

TEST_F(LteNrNrChainTest, StepsCarryTheBenchCarkitsAndPortsInTheirOrder) {
    UseCfg(kCfg);
    ASSERT_EQ(Load(), 0u) << settings_->nsftErrorStatus->GetStatusText();
    ASSERT_EQ(Steps(), 0) << settings_->nsftErrorStatus->GetStatusText();

    // Σ cases × tested bandwidths × unbypassed paths × power steps, each Rx power step twice
    // (once per antenna path) where both paths are on car kits in use: Tx 10 + 10 (case 1,
    // 10 and 20 MHz), 2 × 2 (case 2), 2 (case 4); Rx 2 × 2 + 2 (case 1 at 20 MHz, Rx 61 one
    // path), 3 × 2 (case 2), 3 × 3 × 2 (case 3).
    const std::vector<TestStep> expected = Expand(kExpectedOrder);
    ASSERT_EQ(steps_.size(), expected.size());
    EXPECT_EQ(steps_.size(), 10u + 10 + 4 + 2 + 6 + 6 + 18);

    Order();
    bool tdd = false;
    for (size_t i = 0; i < steps_.size(); ++i) {
        const TestStep& got = steps_[i];
        const TestStep& want = expected[i];
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(got.testType, want.testType);
        EXPECT_EQ(got.fr1Param.route, want.fr1Param.route);
        EXPECT_EQ(got.bandwidth, want.bandwidth);
        EXPECT_EQ(got.powerStepIndex, want.powerStepIndex);
        EXPECT_EQ(got.fr1Param.antennaMask, want.fr1Param.antennaMask);
        EXPECT_EQ(got.fr1Param.txCarkit, want.fr1Param.txCarkit);
        EXPECT_EQ(got.fr1Param.rxmCarkit, want.fr1Param.rxmCarkit);
        EXPECT_EQ(got.fr1Param.rxdCarkit, want.fr1Param.rxdCarkit);
        EXPECT_EQ(got.instPortNo, want.instPortNo);
        ASSERT_NE(got.testcase, nullptr);
        EXPECT_EQ(got.testcase->bandNo, NrPath(want.fr1Param.route).band);
        tdd = tdd || got.testcase->duplexMode == 0;
        EXPECT_FALSE(tdd && got.testcase->duplexMode == 1) << "an FDD step after a TDD one";
    }
    EXPECT_EQ(LinesWith("[GenerateTxStep] Bypass route by carkit - Testcase:(1), Band:(1)"), 2u);
}

TEST_F(LteNrNrChainTest, WithTheRxPortBroadcastEachRxPowerStepIsOneStepOnBothPaths) {
    UseCfg(kCfg);
    ASSERT_EQ(Load(), 0u) << settings_->nsftErrorStatus->GetStatusText();
    Generator generator(id_, logger_.get());
    ASSERT_EQ(generator.GenerateRxStepWithRxBroadcast(info_, *settings_, rx_, steps_, 1), 0);
    // Case 1 at 20 MHz: Rx 60 and Rx 61 (its diversity path only), 2 power steps each; case 2:
    // three paths, one step; case 3: three paths, three steps.
    const std::vector<std::pair<uint16_t, uint8_t>> paths = {
        {60, 3}, {60, 3}, {61, 2}, {61, 2}, {80, 3}, {81, 3}, {82, 3}, {90, 3},
        {90, 3}, {90, 3}, {91, 3}, {91, 3}, {91, 3}, {92, 3}, {92, 3}, {92, 3}};
    ASSERT_EQ(steps_.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(steps_[i].fr1Param.route, paths[i].first) << i;
        EXPECT_EQ(steps_[i].fr1Param.antennaMask, paths[i].second) << i;
        // The port is the main path's unless only the diversity path is measured.
        const auto& bench = NrPath(paths[i].first);
        EXPECT_EQ(steps_[i].instPortNo,
                  NrBenchPort(paths[i].second == 2 ? bench.carkit2 : bench.carkit1, false))
            << i;
    }
}

TEST_F(LteNrNrChainTest, ActionsSplitAtTheBenchLimitsAndEveryCommandEndsStopped) {
    UseCfg(kCfg);
    ASSERT_EQ(Run(), 0) << settings_->nsftErrorStatus->GetStatusText();
    const std::vector<TestStep> expected = Expand(kExpectedOrder);

    // The 10 Tx steps of case 1 at 10 MHz are more than the bench's 8 per command.
    ASSERT_GE(commands_.size(), 2u);
    std::vector<const ListModeStepInfo*> measured;
    for (size_t c = 0; c < commands_.size(); ++c) {
        SCOPED_TRACE("command " + std::to_string(c));
        const std::vector<ListModeStepInfo>& entries = commands_[c].listModeStepInfoVec;
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().actionType, DUT_LIST_MODE_ACTION_TYPE_TEST_STOP);
        EXPECT_TRUE(IsSync(entries.front().actionType) ||
                    entries.front().actionType == DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX);
        uint32_t commandTx = 0, syncTx = 0;
        for (size_t e = 0; e < entries.size(); ++e) {
            const uint32_t type = entries[e].actionType;
            if (IsSync(type)) {
                syncTx = 0;
                // A new synchronisation inside a command first changes the frequency.
                if (e > 0) {
                    ASSERT_GE(e, 2u);
                    EXPECT_EQ(entries[e - 1].actionType, DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ);
                    EXPECT_EQ(entries[e - 2].actionType, DUT_LIST_MODE_ACTION_TYPE_TEST_STOP);
                }
            }
            if (IsTxEntry(type)) {
                ++commandTx, ++syncTx;
            }
            EXPECT_LE(syncTx, kSyncTxBudget);
            if (IsMeasured(type)) {
                measured.push_back(&entries[e]);
            }
        }
        EXPECT_LE(commandTx, kBenchMaxTxSteps);
        if (c == 0) {
            EXPECT_EQ(commandTx, kBenchMaxTxSteps);
        }
    }
    // Every step is measured once, in the order of the steps.
    ASSERT_EQ(measured.size(), expected.size());
    for (size_t i = 0; i < measured.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(measured[i]->fr1Param.route, expected[i].fr1Param.route);
        EXPECT_EQ(measured[i]->powerStepIndex, expected[i].powerStepIndex);
        EXPECT_EQ(measured[i]->bandwidth, expected[i].bandwidth);
        EXPECT_EQ(measured[i]->fr1Param.antennaMask, expected[i].fr1Param.antennaMask);
    }
    // Case 1's first 8 Tx steps fill the first command, 4 per synchronisation.
    std::string first;
    for (const ListModeStepInfo& e : commands_[0].listModeStepInfoVec) {
        first += (first.empty() ? "" : " ") + ListModeShortName(e.actionType);
    }
    EXPECT_EQ(first,
              "SYNC_TX TX_CONFIG_UPDATE TX_CONFIG_UPDATE TX_CONFIG_UPDATE TEST_STOP CHANGE_FREQ "
              "SYNC_TX TX_CONFIG_UPDATE TX_CONFIG_UPDATE TX_CONFIG_UPDATE TEST_STOP");
    // The second command takes the 9th and 10th Tx step of case 1 at 10 MHz.
    EXPECT_EQ(commands_[1].listModeStepInfoVec.front().powerStepIndex, kBenchMaxTxSteps);
    EXPECT_EQ(commands_[1].listModeStepInfoVec.front().bandwidth, 10);

    // The presetting once, then per command its port and loss, the list, the start, the
    // phone's command and the fetch, on the instrument port of the command's first step.
    ASSERT_EQ(actions_.size(), 1 + 5 * commands_.size());
    EXPECT_EQ(actions_[0].actionType, INST_ACTION_TYPE_LIST_MODE_PRESETTING);
    const struct {
        uint32_t target, type;
    } pattern[] = {{ACTION_TARGET_INST, INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS},
                   {ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_CONFIG},
                   {ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_START},
                   {ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD},
                   {ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH}};
    size_t firstStep = 0;
    for (size_t c = 0; c < commands_.size(); ++c) {
        for (size_t a = 0; a < 5; ++a) {
            const TestAction& action = actions_[1 + 5 * c + a];
            EXPECT_EQ(action.actionTarget, pattern[a].target) << c << "/" << a;
            EXPECT_EQ(action.actionType, pattern[a].type) << c << "/" << a;
            EXPECT_EQ(action.listModeStepInfoIndex, c);
            EXPECT_EQ(action.instPortNo, expected[firstStep].instPortNo) << c << "/" << a;
        }
        for (const ListModeStepInfo& e : commands_[c].listModeStepInfoVec) {
            firstStep += IsMeasured(e.actionType) ? 1 : 0;
        }
    }

    // Rx 92's command synchronises on its trigger path Tx 50 (car kit 4) at n1's uplink.
    for (const ListModeCommand& command : commands_) {
        const ListModeStepInfo& first = command.listModeStepInfoVec.front();
        if (command.listModeStepInfoVec.size() > 1 &&
            command.listModeStepInfoVec[1].fr1Param.route == 92) {
            EXPECT_EQ(first.actionType, DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY);
            EXPECT_EQ(first.fr1Param.route, 50u);
            EXPECT_EQ(first.fr1Param.txCarkit, NrPath(50).carkit1);
            EXPECT_EQ(first.fr1Param.ulFrequency, 1950000u);
        }
    }
}

// Each phone and instrument call of a good run, failed on its own, ends the run with a
// failure and its cause; none is taken for a pass with fewer steps or guessed ports.
TEST_F(LteNrNrChainTest, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    UseCfg(kCfg);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0);
    const std::vector<testing_support::JournalCall> calls = testing_support::JournalCalls(Id());
    ASSERT_TRUE(testing_support::CallsInclude(calls, "VANTIX_NR_GetRfPort_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "VANTIX_NR_NSFT_GET_SpecificSettings_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        ResetBenchPhone();
        quorsim::journal::Clear();
    };
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        EXPECT_NE(Run(), 0);
        EXPECT_NE(Cause(), CQuorErrorStatus().GetCode()) << "a failure without its cause";
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
