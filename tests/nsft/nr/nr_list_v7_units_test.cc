// The NR list-mode test units: timing and permissions from the configuration and the
// instrument's answer, and test cases decomposed into units over a route table written as a
// configuration would give it. Every expected unit is worked out by hand from that table.

#include "nsft/nr/nr_list_v7_units.h"

#include "nsft/nr/nr_list_v7_route_table.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

using Routes = std::vector<uint16_t>;

// A test case of band n3 (FDD), 20 MHz / 30 kHz both ways, 1,750 MHz up and 1,845 MHz down,
// with `txSteps` Tx steps and the list-mode Rx steps `rssi` + `ber` on the combined path.
NrNsftTestCase MakeCase(uint16_t no, Routes tx, Routes rx, uint8_t txSteps, size_t rssi,
                        size_t ber) {
    NrNsftTestCase c;
    c.testCaseNo = no;
    c.bandNo = 3;
    c.duplexMode = 1;
    c.tx.txStepCount = txSteps;
    c.tx.uplinkPowers.assign(txSteps, 10.0f);
    c.tx.ulFrequencyKhz = 1750000;
    c.tx.ulBandwidthsMhz = {20};
    c.tx.ulScs = 1;
    c.rx.dlFrequencyKhz = 1845000;
    c.rx.dlBandwidthsMhz = {20};
    c.rx.dlScs = 1;
    auto& both = c.rx.paths[kNrRxBothPath];
    both.rssiPowers.assign(rssi, -60.0f);
    both.rssiCount = static_cast<uint8_t>(rssi);
    both.berPowers.assign(ber, -90.0f);
    both.berCount = static_cast<uint8_t>(ber);
    c.txRoutes = std::move(tx);
    c.rxRoutes = std::move(rx);
    return c;
}

class NrListUnitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CQuorErrorStatus status;
        m_strategy = NrNsftRxTestStrategy::CreateListModeRxTestStrategy(status, 1, kNrRxMix);
        settings.txBandwidths = {20};
        settings.rxBandwidths = {20};
        settings.permissions.txRxCombine = false;
    }
    NrListDecomposer& Decompose(const NrNsftTestCaseList& cases) {
        m_decomposer =
            std::make_unique<NrListDecomposer>(facts, settings, *m_strategy, tradTx, tradRx);
        m_decomposer->DecomposeTestCase(cases);
        return *m_decomposer;
    }
    // Tx routes 1..n on car kit 1, each synchronised by Rx route 100 (main kit 1).
    void AddTxRoutes(uint16_t n, int8_t carkit = 1) {
        for (uint16_t r = 1; r <= n; ++r) {
            facts.Add({r, carkit, -1, -1, 100});
        }
        facts.Add({100, -1, 1, 2, 1});
    }

    NrListRouteTable facts;
    NrListDecomposeSettings settings;
    NrTradRouteSets tradTx, tradRx;
    std::unique_ptr<NrNsftRxTestStrategy> m_strategy;
    std::unique_ptr<NrListDecomposer> m_decomposer;
};

TEST(NrListTiming, LargerOfConfiguredAndInstrumentPlusOtfcOffset) {
    struct Row {
        uint16_t configTx, instTx;
        bool otfc;
        uint32_t offset;
        uint16_t configFreq, instFreq;
        uint16_t tx, freq;
    };
    const Row rows[] = {
        {20, 25, true, 30, 5, 8, 55, 8},       // instrument's minimum, then the offset
        {40, 25, true, 30, 9, 8, 70, 9},       // configured value is larger
        {40, 25, false, 30, 5, 5, 40, 5},      // no capability: no offset
        {20, 0, true, 0x10005, 5, 0, 25, 5},   // only the offset's low 16 bits count
        {65530, 0, true, 30, 5, 0, 65535, 5},  // held, not wrapped to 24 ms
    };
    for (const Row& row : rows) {
        NrNsftCommonSettings config;
        config.txStepWidth = row.configTx;
        config.otfcTxStepOffset = row.offset;
        config.freqSwitchTime = row.configFreq;
        config.dlSyncTime = 300;
        config.rxStepWidth = 160;
        config.routeSwitchTime = 11;
        NrNsftSpecificSettings inst = NrListDefaultInstrumentSettings();
        inst.txStepWidthMs = static_cast<uint8_t>(row.instTx);
        inst.frequencySwitchTimeMs = static_cast<uint8_t>(row.instFreq);
        const NrListModeTiming t = MakeNrListTiming(config, inst, row.otfc);
        SCOPED_TRACE(row.configTx);
        EXPECT_EQ(t.txStepWidth, row.tx);
        EXPECT_EQ(t.freqSwitchTime, row.freq);
        EXPECT_EQ(t.dlSyncTime, 300);
        EXPECT_EQ(t.rxStepWidth, 160);
        EXPECT_EQ(t.routeSwitchTime, 11);
    }
}

TEST(NrListTestTypes, NamesAndMeasuredPaths) {
    struct Row {
        uint32_t type;
        const char* name;
        bool tx, rxm, rxd;
    };
    const Row rows[] = {
        {0, "TEST_TYPE_TX", true, false, false},
        {1, "TEST_TYPE_RXM", false, true, false},
        {2, "TEST_TYPE_RXD", false, false, true},
        {3, "TEST_TYPE_TX_RXM", true, true, false},
        {4, "TEST_TYPE_TX_RXM_RXD", true, true, true},
        {5, "TEST_TYPE_RXM_RXD", false, true, true},
        {6, "", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_STREQ(NrListTestTypeName(row.type), row.name);
        EXPECT_EQ(NrListHasTx(row.type), row.tx);
        EXPECT_EQ(NrListHasRxm(row.type), row.rxm);
        EXPECT_EQ(NrListHasRxd(row.type), row.rxd);
    }
}

TEST(NrListPermissions, ConfigurationAndInstrumentBothNeeded) {
    NrNsftCommonSettings config;  // combine 1, waveform 1, switch port 0, broadcast 1, TRX 1
    NrNsftSpecificSettings inst = NrListDefaultInstrumentSettings();  // broadcast unsupported
    EXPECT_EQ(NrListPlanDescription(MakeNrListPermissions(config, inst)),
              "Test case combine=1, Change waveform in a sequence=1, Switch port in a "
              "sequence=0, RX broadcast=0, TX RX combine=1");
    config.bEnableSwitchPortInOneSequence = 1;
    inst.broadcastSupported = 1;
    inst.frequencyChangeSupported = 0;
    inst.waveformChangeSupported = 0;
    config.bEnableTxRxCombine = 0;
    EXPECT_EQ(NrListPlanDescription(MakeNrListPermissions(config, inst)),
              "Test case combine=0, Change waveform in a sequence=0, Switch port in a "
              "sequence=1, RX broadcast=1, TX RX combine=0");
}

TEST_F(NrListUnitsTest, NineTxRoutesOfOneCarkitGiveChunksOfEightAndOne) {
    AddTxRoutes(9);
    settings.rxItem = false;
    const auto& units =
        Decompose({MakeCase(4, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {100}, 6, 0, 0)}).Units();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].txRoutes, (Routes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(units[1].txRoutes, (Routes{9}));
    for (size_t i = 0; i < units.size(); ++i) {
        const NrListModeTestUnit& u = units[i];
        EXPECT_EQ(u.testUnitIndex, i);
        EXPECT_EQ(u.testType, kNrListTx);
        EXPECT_EQ(u.testCaseIndex, 4);
        EXPECT_EQ(u.rxRoutes, (Routes{100}));  // the sync route
        EXPECT_EQ(u.txPowerStepCount, 6u);
        EXPECT_EQ(u.rxPowerStepCount, 1u);
        EXPECT_EQ(u.txCarkit, 1);
        EXPECT_EQ(u.rxmCarkit, 1);
        EXPECT_EQ(u.rxdCarkit, kNrListNoCarkit);
        EXPECT_EQ(u.bandwidth, 20);
        EXPECT_EQ(u.scs, 1);
        EXPECT_EQ(u.duplexMode, 1);
    }
    EXPECT_TRUE(tradTx.empty());

    // The next try's decomposition starts from no units, whatever the last one left.
    m_decomposer->Units()[1].arranged = 0;
    m_decomposer->DecomposeTestCase({MakeCase(5, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {100}, 6, 0, 0)});
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].testCaseIndex, 5);
    EXPECT_EQ(units[1].testUnitIndex, 1u);
}

TEST_F(NrListUnitsTest, MaxPowerStepTestsEachTxRouteAlone) {
    AddTxRoutes(3);
    settings.rxItem = false;
    NrNsftTestCase c = MakeCase(1, {1, 2, 3}, {100}, 4, 0, 0);
    for (size_t step : {0, 3}) {  // the first and the last of the case's four steps
        SCOPED_TRACE(step);
        c.tx.uplinkPowers.assign(4, 10.0f);
        c.tx.uplinkPowers[step] = 999.4f;  // "max", whatever its fraction
        const auto& units = Decompose({c}).Units();
        ASSERT_EQ(units.size(), 3u);
        for (uint16_t i = 0; i < 3; ++i) {
            EXPECT_EQ(units[i].txRoutes, (Routes{static_cast<uint16_t>(i + 1)}));
        }
    }
    // A 999 beyond the case's step count is not a request.
    c.tx.uplinkPowers.assign(4, 10.0f);
    c.tx.uplinkPowers.push_back(999.0f);
    EXPECT_FALSE(NrListDecomposer::ExistMaxTxPowerInTestCase(c));
}

TEST_F(NrListUnitsTest, SevenRxDescriptorsGivePiecesOfFiveAndTwoOnEachPath) {
    facts.Add({1, 1, -1, -1, 100});
    facts.Add({100, -1, 1, 2, 1});
    facts.Add({101, -1, 1, 2, 1});
    settings.txItem = false;
    const auto& units = Decompose({MakeCase(2, {1}, {100, 101}, 3, 4, 3)}).Units();
    // Without broadcast: the main path's two pieces, then the diversity path's two.
    ASSERT_EQ(units.size(), 4u);
    const uint32_t types[] = {kNrListRxm, kNrListRxm, kNrListRxd, kNrListRxd};
    const size_t pieces[] = {5, 2, 5, 2};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(units[i].testType, types[i]);
        EXPECT_EQ(units[i].testInfoVec.size(), pieces[i]);
        EXPECT_EQ(units[i].rxPowerStepCount, pieces[i]);
        EXPECT_EQ(units[i].routeStepCounts, 7);
        EXPECT_EQ(units[i].txRoutes, (Routes{1}));  // the trigger
        EXPECT_EQ(units[i].txPowerStepCount, 1u);
        EXPECT_EQ(units[i].rxRoutes, (Routes{100, 101}));
        EXPECT_EQ(units[i].txCarkit, 1);
    }
    EXPECT_EQ(units[0].rxmCarkit, 1);
    EXPECT_EQ(units[0].rxdCarkit, kNrListNoCarkit);
    EXPECT_EQ(units[2].rxmCarkit, kNrListNoCarkit);
    EXPECT_EQ(units[2].rxdCarkit, 2);
    // reportSeq runs over the whole list: 0..4 in the first piece, 5..6 in the second.
    EXPECT_EQ(units[0].testInfoVec.front().reportSeq, 0u);
    EXPECT_EQ(units[1].testInfoVec.front().reportSeq, 5u);
    EXPECT_EQ(units[1].testInfoVec.back().reportSeq, 6u);
}

TEST_F(NrListUnitsTest, RxPiecesHoldAtMostFiveDescriptors) {
    facts.Add({1, 1, -1, -1, 100});
    facts.Add({100, -1, 1, 2, 1});
    settings.txItem = false;
    settings.permissions.rxBroadcast = true;
    const struct {
        size_t rssi, ber;
        std::vector<size_t> pieces;
    } rows[] = {{0, 0, {}}, {3, 2, {5}}, {5, 5, {5, 5}}, {6, 5, {5, 5, 1}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rssi + row.ber);
        std::vector<size_t> pieces;
        for (const auto& u : Decompose({MakeCase(2, {1}, {100}, 1, row.rssi, row.ber)}).Units()) {
            pieces.push_back(u.testInfoVec.size());
        }
        EXPECT_EQ(pieces, row.pieces);
    }
}

TEST_F(NrListUnitsTest, BroadcastTypesFollowTheCarkitPair) {
    facts.Add({1, 1, -1, -1, 100});
    facts.Add({100, -1, 1, 2, 1});  // both paths
    facts.Add({101, -1, 1, 3, 1});  // diversity kit 3 bypassed: main only
    facts.Add({102, -1, 4, 2, 1});  // main kit 4 bypassed: diversity only
    facts.Add({103, -1, 4, 3, 1});  // both bypassed: left out
    facts.bypassed = {3, 4};
    settings.txItem = false;
    settings.permissions.rxBroadcast = true;
    const auto& units = Decompose({MakeCase(2, {1}, {100, 101, 102, 103}, 1, 2, 0)}).Units();
    // Pairs sort by main then diversity kit, -1 first: (-1,2), (1,-1), (1,2).
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].testType, kNrListRxd);
    EXPECT_EQ(units[0].rxRoutes, (Routes{102}));
    EXPECT_EQ(units[1].testType, kNrListRxm);
    EXPECT_EQ(units[1].rxRoutes, (Routes{101}));
    EXPECT_EQ(units[2].testType, kNrListRxmRxd);
    EXPECT_EQ(units[2].rxRoutes, (Routes{100}));
    EXPECT_EQ(units[2].rxmCarkit, 1);
    EXPECT_EQ(units[2].rxdCarkit, 2);
}

TEST_F(NrListUnitsTest, RoutesWithoutSyncOrTriggerGoToTraditionalSets) {
    // Tx routes 1..9 with no sync route: two chunks, both to one traditional set.
    for (uint16_t r = 1; r <= 9; ++r) {
        facts.Add({r, 1, -1, -1, 0});
    }
    facts.Add({20, 5, -1, -1, 100});  // trigger on a bypassed Tx kit
    facts.Add({100, -1, 1, 2, 1});    // triggered by route 1 (kit 1): list mode
    facts.Add({101, -1, 1, 2, 0});    // no trigger
    facts.Add({102, -1, 1, 2, 20});   // trigger's kit bypassed
    facts.bypassed = {5};
    NrNsftTestCase c = MakeCase(7, {9, 8, 7, 6, 5, 4, 3, 2, 1}, {102, 100, 101}, 2, 1, 0);
    c.testcaseSegmentIndex = 1;
    const auto& units = Decompose({c}).Units();
    ASSERT_EQ(tradTx.size(), 1u);
    EXPECT_EQ(tradTx[0].testCaseNo, 7);
    EXPECT_EQ(tradTx[0].segmentIndex, 1);
    EXPECT_EQ(tradTx[0].routes, (Routes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(tradRx.size(), 1u);
    EXPECT_EQ(tradRx[0].routes, (Routes{102, 101}));  // one list: kept in its order
    // Only route 100 is tested in list mode, once per path.
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].rxRoutes, (Routes{100}));
    EXPECT_EQ(units[1].rxRoutes, (Routes{100}));
}

// What the decomposition logs of a case tested apart by direction: the case, each direction's
// routes by car kit, a route outside the uplink, every Tx route without a sync route and the
// chunks left to the traditional test, and which Rx routes list mode takes.
TEST_F(NrListUnitsTest, TheDecompositionLogsItsCasesGroupsAndWhatItLeaves) {
    for (uint16_t r = 1; r <= 9; ++r) {
        facts.Add({r, 1, -1, -1, 0});
    }
    facts.Add({10, 1, -1, -1, 100, 1800000, 1900000});  // outside the uplink frequency
    facts.Add({20, 5, -1, -1, 100});
    facts.Add({100, -1, 1, 2, 1});
    facts.Add({101, -1, 1, 2, 0});
    facts.Add({102, -1, 1, 2, 20});
    facts.bypassed = {5};
    NrNsftTestCase c = MakeCase(7, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {102, 100, 101}, 2, 1, 0);
    c.testcaseSegmentIndex = 1;
    const NrListLogLines& lines = Decompose({c}).Lines();
    const std::string q = "QUORCalibrationLibrary::CNrNsftV7ListModeClass::";
    std::vector<std::string> expected = {
        q + "DecomposeTestCase()",
        q + "DecomposeTestCase() testCase(7) segmentIndex(1) bandNo(3) separate TX RX test",
        q + "DecomposeTestCaseTx() testCase(7) segment(1)",
        "[Bypass] " + q +
            "FilterOutPartialFrequencyRoute() TX10 dose not support this UL frequency(1750000) ",
        "classify TX routes by TX Carkit ",
        "carkit 1 : route 9, 8, 7, 6, 5, 4, 3, 2, 1"};
    for (int r = 9; r >= 2; --r) {
        expected.push_back("Skip TX" + std::to_string(r) + ", can not find sync Rx route.");
    }
    const std::vector<std::string> rest = {
        q + "CreateTxTestUnit() testCase(7) Can not find RX sync route for: 9, 8, 7, 6, 5, 4, 3, 2",
        "Will try those on traditional flow instead.",
        q + "CollectTRxRouteTestByTrad()",
        "Skip TX1, can not find sync Rx route.",
        q + "CreateTxTestUnit() testCase(7) Can not find RX sync route for: 1",
        "Will try those on traditional flow instead.",
        q + "CollectTRxRouteTestByTrad()",
        q + "DecomposeTestCaseRx() testCase(7) segment(1)",
        q + "FilterOutAndCollectRxOnlyRoute() RX routes tested by list mode : testCase(7) "
            "Segment(1) RX routes = 100",
        q + "FilterOutAndCollectRxOnlyRoute() RX routes tested by traditional mode : testCase(7) "
            "Segment(1) RX routes = 102, 101",
        q + "CollectTRxRouteTestByTrad()",
        "classify RX routes by RXM Carkit ",
        "carkit 1 : route 100",
        "classify RX routes By RXD Carkit ",
        "carkit 2 : route 100"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i]) << i;
        EXPECT_EQ(lines[i].error, lines[i].text.rfind("Skip ", 0) == 0) << lines[i].text;
        // A chunk handed to the traditional test is a warning, not an error.
        const bool handedOver =
            lines[i].text.find("Can not find RX sync route for") != std::string::npos ||
            lines[i].text == "Will try those on traditional flow instead.";
        EXPECT_EQ(lines[i].warning, handedOver) << lines[i].text;
    }
}

// The case's line by how it is decomposed, the groups each way logs, and the maximum-power note.
TEST_F(NrListUnitsTest, EachWayOfDecomposingACaseLogsItsGroups) {
    AddTxRoutes(1);
    const std::string q = "QUORCalibrationLibrary::CNrNsftV7ListModeClass::";
    const auto has = [](const NrListLogLines& lines, const std::string& text) {
        for (const NrListLogLine& line : lines) {
            if (line.text == text)
                return true;
        }
        return false;
    };
    facts.rxOnlyBands = {3};
    const NrListLogLines rxOnly = Decompose({MakeCase(4, {1}, {100}, 2, 1, 0)}).Lines();
    EXPECT_EQ(rxOnly.size(), 2u);
    EXPECT_TRUE(has(rxOnly,
                    "testCase(4) segmentIndex(0) bandNo(3) is RX only band. Not "
                    "supported by list mode NSFT "));
    facts.rxOnlyBands.clear();

    settings.permissions.txRxCombine = true;
    const NrListLogLines combined = Decompose({MakeCase(4, {1}, {100}, 2, 1, 0)}).Lines();
    EXPECT_TRUE(
        has(combined, q + "DecomposeTestCase() testCase(4) segmentIndex(0) bandNo(3) combine TX "
                          "RX test"));
    EXPECT_TRUE(has(combined, q + "DecomposeTestCaseTrx() testCase(4) segment(0)"));
    for (const char* title :
         {"classify TX routes by TX Carkit ", "classify RX routes by RXM Carkit ",
          "classify RX routes by RXD Carkit "}) {
        EXPECT_TRUE(has(combined, title)) << title;
    }
    EXPECT_FALSE(has(combined, "classify RX routes By RXD Carkit "));

    settings.permissions.rxBroadcast = true;
    NrNsftTestCase max = MakeCase(4, {1}, {100}, 2, 1, 0);
    max.tx.uplinkPowers[1] = 999.0f;
    const NrListLogLines broadcast = Decompose({max}).Lines();
    EXPECT_TRUE(has(broadcast, "classify RX routes by RXM/RXD Carkit "));
    EXPECT_TRUE(has(broadcast, "carkit 1/2 : route 100"));
    EXPECT_TRUE(has(broadcast, q + "ExistMaxTxPowerInTestCase() testCase (4) bandNo(n3) has TX "
                                   "max power setting"));
    EXPECT_FALSE(has(combined, q + "ExistMaxTxPowerInTestCase() testCase (4) bandNo(n3) has TX "
                                   "max power setting"));
}

TEST_F(NrListUnitsTest, TxUnitCombinesWithOneRxPieceOnly) {
    AddTxRoutes(2);
    facts.Add({101, -1, 1, 2, 1});
    settings.permissions.txRxCombine = true;
    const auto& units = Decompose({MakeCase(3, {1, 2}, {100, 101}, 6, 4, 3)}).Units();
    // Tx unit {1,2} sync 100 with the main path's pieces of 5 and 2 (trigger 1, first 100):
    // the first piece merges, the second stays an Rx unit; then the diversity pieces.
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[0].testType, kNrListTxRxm);
    EXPECT_EQ(units[0].txRoutes, (Routes{1, 2}));
    EXPECT_EQ(units[0].rxRoutes, (Routes{100, 101}));
    EXPECT_EQ(units[0].txPowerStepCount, 6u);
    EXPECT_EQ(units[0].rxPowerStepCount, 5u);
    EXPECT_EQ(units[1].testType, kNrListRxm);
    EXPECT_EQ(units[1].rxPowerStepCount, 2u);
    EXPECT_EQ(units[2].testType, kNrListRxd);
    EXPECT_EQ(units[3].testType, kNrListRxd);
    // Every Tx step of each route is measured once.
    uint32_t txSteps = 0;
    for (const auto& u : units) {
        if (NrListHasTx(u.testType)) {
            txSteps += u.txPowerStepCount * static_cast<uint32_t>(u.txRoutes.size());
        }
    }
    EXPECT_EQ(txSteps, 6u * 2u);
}

TEST_F(NrListUnitsTest, CombinationNeedsSameFirstRoutesAndWaveform) {
    NrListDecomposer d(facts, settings, *m_strategy, tradTx, tradRx);
    NrListModeTestUnit tx, rx;
    tx.testType = kNrListTx;
    tx.txRoutes = {1};
    tx.rxRoutes = {100};
    rx.testType = kNrListRxm;
    rx.txRoutes = {1};
    rx.rxRoutes = {100, 101};
    EXPECT_TRUE(d.CanCombineTxRxTestUnit(tx, rx));
    NrListModeTestUnit other = rx;
    other.rxRoutes = {101, 100};
    EXPECT_FALSE(d.CanCombineTxRxTestUnit(tx, other));
    other = rx;
    other.txRoutes = {2};
    EXPECT_FALSE(d.CanCombineTxRxTestUnit(tx, other));
    other = rx;
    other.scs = 2;
    EXPECT_FALSE(d.CanCombineTxRxTestUnit(tx, other));
    other = rx;
    other.rxmCarkit = 3;
    EXPECT_FALSE(d.CanCombineTxRxTestUnit(tx, other));
    other.testType = kNrListRxd;
    other.rxmCarkit = rx.rxmCarkit;
    EXPECT_FALSE(d.CanCombineTxRxTestUnit(tx, other));
    other.testType = kNrListRxmRxd;
    EXPECT_TRUE(d.CanCombineTxRxTestUnit(tx, other));
    EXPECT_EQ(NrListDecomposer::MergeTxRxTestUnit(tx, other).testType, kNrListTxRxmRxd);
}

TEST_F(NrListUnitsTest, PortSwitchingPutsAllRoutesInOneGroup) {
    for (uint16_t r = 1; r <= 9; ++r) {
        facts.Add({r, static_cast<int8_t>(r % 3), -1, -1, 100});  // kits 0, 1, 2
    }
    facts.Add({100, -1, 1, 2, 1});
    settings.rxItem = false;
    settings.permissions.switchPort = true;
    const auto& units = Decompose({MakeCase(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, 1, 0, 0)}).Units();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].txCarkit, kNrListNoCarkit);
    EXPECT_EQ(units[0].txRoutes.size(), 8u);
    // Without port switching the kits split them: kit 0 {3,6,9}, 1 {1,4,7}, 2 {2,5,8}.
    settings.permissions.switchPort = false;
    const auto& split = Decompose({MakeCase(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, 1, 0, 0)}).Units();
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0].txRoutes, (Routes{3, 6, 9}));
    EXPECT_EQ(split[1].txRoutes, (Routes{1, 4, 7}));
}

TEST_F(NrListUnitsTest, CasesListModeLeavesAlone) {
    AddTxRoutes(2);
    facts.Add({3, 1, -1, -1, 100, 1800000, 1900000});  // outside the uplink frequency
    facts.rxOnlyBands = {3};
    EXPECT_TRUE(Decompose({MakeCase(1, {1}, {100}, 2, 1, 0)}).Units().empty());
    facts.rxOnlyBands.clear();
    NrNsftTestCase c = MakeCase(1, {1, 3}, {100}, 2, 1, 0);
    c.tx.ulBandwidthsMhz = {40};  // not a list-mode bandwidth: Rx units only
    const auto& units = Decompose({c}).Units();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_FALSE(NrListHasTx(units[0].testType));
    c.tx.ulBandwidthsMhz = {20};
    settings.rxItem = false;
    const auto& tx = Decompose({c}).Units();
    ASSERT_EQ(tx.size(), 1u);
    EXPECT_EQ(tx[0].txRoutes, (Routes{1}));  // route 3 filtered by frequency
}

TEST_F(NrListUnitsTest, MissingCarkitIsInvalidInfo) {
    facts.Add({1, -1, -1, -1, 100});  // no Tx kit
    facts.Add({100, -1, 1, 2, 1});
    settings.rxItem = false;
    try {
        Decompose({MakeCase(1, {1}, {100}, 1, 0, 0)});
        FAIL() << "no error";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4005);
        EXPECT_STREQ(e.GetDetail(), "Carkit not found, TestPath:1");
    }
    // An Rx route whose trigger has no Tx kit names the trigger's path.
    facts.Add({1, -1, -1, -1, 0});
    facts.Add({5, -1, -1, -1, 0});
    facts.Add({100, -1, 1, 2, 5});
    settings.rxItem = true;
    settings.txItem = false;
    try {
        Decompose({MakeCase(1, {}, {100}, 1, 1, 0)});
        FAIL() << "no error";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4005);
        EXPECT_STREQ(e.GetDetail(), "Carkit not found, TestPath:TX5");
    }
}

TEST(NrTradRouteSets, SecondListMergesDistinctAscending) {
    NrTradRouteSets sets;
    CollectTRxRouteTestByTrad(1, 0, {5, 3}, sets);
    CollectTRxRouteTestByTrad(2, 0, {}, sets);
    CollectTRxRouteTestByTrad(1, 0, {3, 1}, sets);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].routes, (Routes{1, 3, 5}));
    EXPECT_TRUE(sets[1].routes.empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
