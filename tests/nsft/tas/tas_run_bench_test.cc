// The LTE TAS test run end to end on the bench. What each row must read is foreseen from the
// bench truth (the held state's Tx path error, the Rx path gain, the true and the compensated
// cable) and the CFG text (targets, margins, the RSSI window), never from what the instrument
// or the phone reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "nsft/tas/tas_bench_phone.h"
#include "quorsim/dynamic.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {
namespace {

// Tx path errors by (band, Tx state, car kit) and Rx path gains by (band, Rx state, car kit).
constexpr double kTxError00 = 0.4;   // band 1, state 0, car kit 0
constexpr double kTxError11 = -0.3;  // band 1, state 1, car kit 1
constexpr double kTxError3 = 0.2;    // band 3, state 0, car kit 4
constexpr double kDlPowerDbm = -70.0;
constexpr char kBroadcast[] = "Disable RX Port Broadcast=0\n";

class TasRunBenchTest : public TasBenchTest {
  protected:
    void SetUp() override {
        TasBenchTest::SetUp();
        SetTxError(1, 0, 0, kTxError00);
        SetTxError(1, 1, 1, kTxError11);
        SetTxError(3, 0, 4, kTxError3);
        // Rx-main (car kit 2) and Rx-diversity (car kit 3) of band 1 in Rx states 0 and 1, and
        // band 3's car kits 5 and 6 in state 0.
        SetRxGain(1, 0, 2, 1.5, 0.0);
        SetRxGain(1, 0, 3, 0.0, -1.0);
        SetRxGain(1, 1, 2, -2.0, 0.0);
        SetRxGain(1, 1, 3, 0.0, 2.5);
        SetRxGain(3, 0, 5, 0.5, 0.0);
        SetRxGain(3, 0, 6, 0.0, -0.5);
    }

    struct TxExpect {
        uint16_t band;
        uint16_t route;
        uint32_t powerStep;
        uint8_t txState, carkit;
        double targetDbm, errorDb;
    };
    // Band 1: power step 0 on car kit 0 (state 0,0), step 1 on car kit 1 measured once for the
    // two entries (1,0) and (1,1), step 2 on car kit 2 has no entry. Band 3: both steps on
    // car kit 4.
    static constexpr TxExpect kTx[] = {
        {1, 10, 0, 0, 0, 20.0, kTxError00},
        {1, 11, 1, 1, 1, 15.0, kTxError11},
        {3, 12, 0, 0, 4, 21.0, kTxError3},
        {3, 12, 1, 0, 4, 8.0, kTxError3},
    };
    // With the instrument broadcasting to both Rx ports each Rx entry is one step on both
    // paths (mask 3); each path's row is read for its own car kit's gain.
    struct RxPaths {
        uint16_t band;
        uint16_t route;
        uint8_t rxState;
        double mainGainDb, diversityGainDb;
    };
    static constexpr RxPaths kRx[] = {
        {1, 20, 0, 1.5, -1.0},
        {1, 21, 0, 1.5, -1.0},
        {1, 21, 1, -2.0, 2.5},
        {3, 22, 0, 0.5, -0.5},
    };

    const TasTxStepReport* TxReport(const TxExpect& e) const {
        for (const TxTestcase& c : framework->Tx()) {
            if (c.bandNo != e.band) {
                continue;
            }
            for (const TasTxStepReport& r : framework->StepReports().TxOf(&c)) {
                if (r.route == e.route && r.powerStepIndex == e.powerStep &&
                    r.txState == e.txState) {
                    return &r;
                }
            }
        }
        return nullptr;
    }
    template <class E>
    const TasRxStepReport* RxReport(const E& e, uint8_t mask) const {
        for (const RxTestcase& c : framework->Rx()) {
            if (c.bandNo != e.band) {
                continue;
            }
            for (const TasRxStepReport& r : framework->StepReports().RxOf(&c)) {
                if (r.route == e.route && r.antennaMask == mask && r.rxState == e.rxState) {
                    return &r;
                }
            }
        }
        return nullptr;
    }
    size_t TxReportCount() const {
        size_t n = 0;
        for (const TxTestcase& c : framework->Tx()) {
            n += framework->StepReports().TxOf(&c).size();
        }
        return n;
    }
    size_t RxReportCount() const {
        size_t n = 0;
        for (const RxTestcase& c : framework->Rx()) {
            n += framework->StepReports().RxOf(&c).size();
        }
        return n;
    }
    void ExpectTruth(double toleranceDb, double txOffsetDb = 0.0) {
        ASSERT_EQ(TxReportCount(), std::size(kTx));
        for (const TxExpect& e : kTx) {
            const TasTxStepReport* r = TxReport(e);
            ASSERT_NE(r, nullptr) << e.band << "/" << e.route << "/" << e.powerStep;
            EXPECT_NEAR(r->txPowerDbm, e.targetDbm + e.errorDb + txOffsetDb, toleranceDb)
                << e.band << "/" << e.route << "/" << e.powerStep;
            EXPECT_EQ(r->txCarkit, e.carkit);
        }
        ASSERT_EQ(RxReportCount(), std::size(kRx));
        for (const RxPaths& e : kRx) {
            const TasRxStepReport* r = RxReport(e, 3);
            ASSERT_NE(r, nullptr) << e.band << "/" << e.route << "/" << int{e.rxState};
            EXPECT_NEAR(r->rxmRssiDbm, kDlPowerDbm + e.mainGainDb, toleranceDb)
                << e.band << "/" << e.route << "/" << int{e.rxState};
            EXPECT_NEAR(r->rxdRssiDbm, kDlPowerDbm + e.diversityGainDb, toleranceDb)
                << e.band << "/" << e.route << "/" << int{e.rxState};
        }
    }
};

TEST_F(TasRunBenchTest, RowsReadTheTruthOnACompensatedCable) {
    UseCfg(LteCfg(kBroadcast));
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    ExpectTruth(0.05);
    // The report: a row per Tx report and one per Rx path of each Rx report, all passing.
    EXPECT_EQ(driver_testing::RowsNamed("TxPower").size(), std::size(kTx));
    EXPECT_EQ(driver_testing::RowsNamed("PRxRSSI").size(), std::size(kRx));
    EXPECT_EQ(driver_testing::RowsNamed("DRxRSSI").size(), std::size(kRx));
    for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
        EXPECT_EQ(row.result, 1) << row.item;
    }
    // A generation-5 phone's rows name their route (the verify index).
    std::multiset<uint16_t> txRoutes, rxRoutes;
    for (const S_REPORT_ITEM_T& row : driver_testing::RowsNamed("TxPower")) {
        txRoutes.insert(row.route);
    }
    for (const S_REPORT_ITEM_T& row : driver_testing::RowsNamed("PRxRSSI")) {
        rxRoutes.insert(row.route);
    }
    EXPECT_EQ(txRoutes, (std::multiset<uint16_t>{10, 11, 12, 12}));
    EXPECT_EQ(rxRoutes, (std::multiset<uint16_t>{20, 21, 21, 22}));
    // Each step forced its own state and the run gave the phone its default state back.
    EXPECT_EQ(quorsim::tas::Held(Id(), SimRat::kLte).tx, 0);
    EXPECT_EQ(quorsim::tas::Held(Id(), SimRat::kLte).rx, 0);
}

// The verify list as the run prints it: a header, a Tx row per entry with a Tx car kit
// (state pair, car kit, antenna), then an Rx row per entry with Rx car kits (state pair, main
// and diversity car kits, main and diversity antennas), numbered by position.
TEST_F(TasRunBenchTest, TheVerifyListPrintsEachEntrysTxAndRxRow) {
    UseCfg(LteCfg(kBroadcast));
    mmrf_testing::g_lines.clear();
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    const char* const rows[] = {
        "==================== TAS Verify List Info ====================",
        "  No, Type, Band, VerifyIndex, TRxState, Carkit, Antenna",
        "   1,   Tx,    1,          10,     0/ 0,      0,       1",
        "   4,   Tx,    3,          12,     0/ 0,      4,       1",
        "   1,   Rx,    1,          20,     0/ 0,   2/ 3,    1/ 2",
        "   3,   Rx,    1,          21,     1/ 1,   2/ 3,    1/ 2",
        "   4,   Rx,    3,          22,     0/ 0,   5/ 6,    1/ 2",
    };
    for (const char* row : rows) {
        EXPECT_EQ(mmrf_testing::LinesWith(row), row[1] == ' ' && row[2] == 'N' ? 2u : 1u) << row;
    }
}

TEST_F(TasRunBenchTest, NoiseAndALossyCompensatedCableStillReadTheTruth) {
    UseCables(9.0, 9.0);
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.02;
    noise.rxLevelDb = 0.02;
    quorsim::rf::SetNoise(noise);
    UseCfg(LteCfg(kBroadcast));
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    ExpectTruth(0.1);
}

TEST_F(TasRunBenchTest, CableLossierThanCompensatedShiftsEveryTxRowAndFailsTheRun) {
    UseCables(6.0, 4.0);
    UseCfg(LteCfg(kBroadcast));
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 4000);
    for (const TxExpect& e : kTx) {
        const TasTxStepReport* r = TxReport(e);
        ASSERT_NE(r, nullptr);
        // 2 dB lost that nobody compensates: below every 1 dB margin.
        EXPECT_NEAR(r->txPowerDbm, e.targetDbm + e.errorDb - 2.0, 0.05);
    }
}

// The window each row is judged in, from the CFG text: targets with 1 dB margins, RSSI
// -74..-66 dBm.
bool TxInWindow(const TasTxStepReport& r, double targetDbm) {
    return r.txPowerDbm >= targetDbm - 1.0 && r.txPowerDbm <= targetDbm + 1.0;
}
bool RxInWindow(double rssiDbm) {
    return rssiDbm >= -74.0 && rssiDbm <= -66.0;
}

TEST_F(TasRunBenchTest, WeakStateFailsOnlyItsRowsUnlessTheMaskToleratesLte) {
    // Car kit 1 in TAS state 1 loses 3 dB more; band 3's main Rx car kit 6 dB.
    SetTxError(1, 1, 1, kTxError11 - 3.0);
    SetRxGain(3, 0, 5, -6.0, 0.0);
    SetRxGain(3, 0, 6, 0.0, -0.5);
    UseCfg(LteCfg(kBroadcast));
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 4000);
    for (const TxExpect& e : kTx) {
        const TasTxStepReport* r = TxReport(e);
        ASSERT_NE(r, nullptr);
        const bool weak = e.band == 1 && e.txState == 1 && e.carkit == 1;
        EXPECT_EQ(TxInWindow(*r, e.targetDbm), !weak) << e.band << "/" << e.powerStep;
        if (weak) {
            EXPECT_NEAR(r->txPowerDbm, e.targetDbm + kTxError11 - 3.0, 0.05);
        }
    }
    for (const RxPaths& e : kRx) {
        const TasRxStepReport* r = RxReport(e, 3);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(RxInWindow(r->rxmRssiDbm), e.band != 3) << e.band << "/" << e.route;
        EXPECT_TRUE(RxInWindow(r->rxdRssiDbm)) << e.band << "/" << e.route;
    }
    // Exactly those rows fail in the report, each with its CFG limits.
    const std::vector<S_REPORT_ITEM_T> tx = driver_testing::FailedRows("TxPower");
    ASSERT_EQ(tx.size(), 1u);
    EXPECT_EQ(tx[0].band, 1u);
    EXPECT_DOUBLE_EQ(tx[0].lowerLimit, 14.0);
    EXPECT_DOUBLE_EQ(tx[0].upperLimit, 16.0);
    const std::vector<S_REPORT_ITEM_T> rx = driver_testing::FailedRows("PRxRSSI");
    ASSERT_EQ(rx.size(), 1u);
    EXPECT_EQ(rx[0].band, 3u);
    EXPECT_DOUBLE_EQ(rx[0].lowerLimit, -74.0);
    EXPECT_DOUBLE_EQ(rx[0].upperLimit, -66.0);
    EXPECT_TRUE(driver_testing::FailedRows("DRxRSSI").empty());

    // The NR bit tolerates nothing of an LTE run; the LTE bit tolerates its failed checks.
    UseCfg(LteCfg(kBroadcast, "by_pass_all_NSFT_checking_failed=0x20\n"));
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 4000);
    UseCfg(LteCfg(kBroadcast, "by_pass_all_NSFT_checking_failed=0x10\n"));
    EXPECT_EQ(Run(&code), 0);
}

TEST_F(TasRunBenchTest, FailedSpecificSettingsQueryEndsTheRunBeforeAnyStage) {
    UseCfg(LteCfg(kBroadcast));
    quorsim::FailureSpec failure;
    failure.function = "VANTIX_LTE_NSFT_GET_SpecificSettings_r";
    failure.handle = Id();
    failure.result = -1;
    failure.errorText = "";  // the instrument names no cause
    quorsim::failures::Inject(failure);
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 5013);
    for (const char* call :
         {"QUOR_MMRf_ForceTasState_V7_r", "QUOR_ERf_TxPusch_V5_r",
          "VANTIX_LTE_NSFT_ConfigTxMeasure_r", "VANTIX_LTE_NSFT_TxFreqStepPreSetting_r",
          "VANTIX_LTE_NSFT_InitiateBER_r"}) {
        EXPECT_EQ(Sent(call), 0u) << call;
    }
    EXPECT_TRUE(framework->Tx().empty()) << "the settings were never loaded";
}

// The phone says it has the dummy single-Rx car kit in the multi-mode word of the specific
// route single Rx; the word of the co-TMS degree query does not say so.
TEST_F(TasRunBenchTest, TheDummyCarkitIsBypassedWhenThePhoneHasTheSingleRxRoute) {
    UseCfg(LteCfg(kBroadcast));
    Phone().mmrf.items[kMmrfItemSupportEnSpecificRouteSingleRx] = mmrf_testing::Capable(0);
    Phone().mmrf.items[58] = 0;
    Run();
    EXPECT_EQ(framework->Settings().bypassCarkit254, 1);
    Phone().mmrf.items[kMmrfItemSupportEnSpecificRouteSingleRx] = 0;
    Phone().mmrf.items[58] = mmrf_testing::Capable(0);
    Run();
    EXPECT_EQ(framework->Settings().bypassCarkit254, 0);
}

TEST_F(TasRunBenchTest, InstrumentSharedPerCommandRunsEachActionAsASharedCommand) {
    quorsim::instrument::SetMultiDutTestMode(3);
    UseCfg(LteCfg(kBroadcast));
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    ExpectTruth(0.05);
    // One shared command per instrument action: presettings, ports, set-ups, fetches, powers.
    EXPECT_GT(Sent("VANTIX_Common_BeginSharedCommand_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_Common_BeginSharedCommand_r"), Sent("VANTIX_Common_EndSharedCommand_r"));
    quorsim::instrument::SetMultiDutTestMode(0);
}

TEST_F(TasRunBenchTest, TxSyncNeedsTheCellOnTheStepsSyncCarkits) {
    // With the sync on, each PUSCH waits for the cell, which reaches the phone only through the
    // Rx car kits the step switches besides its Tx car kit.
    UseCfg(LteCfg(std::string(kBroadcast) + "Enable Tx Sync=1\n"));
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    ExpectTruth(0.05);
    EXPECT_GE(Sent("VANTIX_LTE_SwitchMultiRxPorts_r"), std::size(kTx) + std::size(kRx));

    // A sync cell far below the phone's sensitivity: no PUSCH starts, 4008.
    UseCfg(LteCfg(std::string(kBroadcast) + "Enable Tx Sync=1\nDownlink Sync Power (dBm)=-140\n"));
    EXPECT_EQ(Run(&code), 9);
    EXPECT_EQ(code, 4008);
}

TEST_F(TasRunBenchTest, RouteMaximumThePhoneCannotNameStopsTheStepUnsent) {
    // 999 asks for the route's maximum power; this phone's paths carry no maximum, so the step
    // cannot be sent: it is refused, never sent as a wrapped 16-bit power.
    std::string cfg = LteCfg(kBroadcast);
    const std::string from = "Uplink Power(dBm)=20,15,0";
    cfg.replace(cfg.find(from), from.size(), "Uplink Power(dBm)=999,15,0");
    UseCfg(cfg);
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 3);
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 0u);
}

// A presetting the instrument refuses ends the run with 5009 naming it: the bandwidth's steps
// after it are never sent.
TEST_F(TasRunBenchTest, ARefusedPresettingEndsTheRun5009) {
    for (const char* call :
         {"VANTIX_LTE_NSFT_TxFreqStepPreSetting_r", "VANTIX_LTE_NSFT_PreSetting_r"}) {
        SCOPED_TRACE(call);
        UseCfg(LteCfg(kBroadcast));
        quorsim::FailureSpec failure;
        failure.function = call;
        failure.handle = Id();
        failure.result = -1;
        quorsim::failures::Inject(failure);
        quorsim::journal::Clear();
        int32_t code = -1;
        EXPECT_NE(Run(&code), 0);
        quorsim::failures::Clear();
        EXPECT_EQ(code, 5009);
        EXPECT_EQ(std::string(framework->GetErrorStatus().GetDetail()), call);
        EXPECT_EQ(Sent(call), 1u);
    }
}

class TasRunEachCallTest : public TasRunBenchTest, public ::testing::WithParamInterface<size_t> {
  protected:
    void ExpectEachCallFailsTheRun(const std::string& cfg) {
        UseCfg(cfg);
        int32_t code = -1;
        ASSERT_EQ(Run(&code), 0) << code;
        auto calls = testing_support::JournalCalls(Id(), {});
        // The stop after the last action only logs its failure: every figure is in by then and
        // the framework stops the RF once more when it ends.
        ASSERT_FALSE(calls.empty());
        ASSERT_EQ(calls.back().function, "QUOR_ERf_StopTestMode_r");
        calls.pop_back();
        ExpectEachCallFailsARun(calls, GetParam(), 4);
    }
};

TEST_P(TasRunEachCallTest, EachCallOfAPassingRunFailedAloneFailsIt) {
    ExpectEachCallFailsTheRun(LteCfg(kBroadcast));
}

// Without broadcast each path is its own step, the diversity one on its own port.
TEST_P(TasRunEachCallTest, EachCallOfAPassingRunWithoutBroadcastFailedAloneFailsIt) {
    ExpectEachCallFailsTheRun(LteCfg());
}
INSTANTIATE_TEST_SUITE_P(Shards, TasRunEachCallTest, testing_support::SweepShards(4));

// Broadcast off (the CFG default): each Rx entry is two steps, the main path alone (mask 1) on
// the Rx-main car kit's port and the diversity path alone (mask 2) with the Rx-diversity car
// kit's port switched as the instrument's Rx port. Each reads only its own path, through a
// lossy compensated cable, with noise averaged over the report's samples.
TEST_F(TasRunBenchTest, WithoutBroadcastEachPathIsHeardAloneOnItsOwnCarkitsPort) {
    UseCables(6.5, 6.5);
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.05;
    noise.rxLevelDb = 0.3;
    quorsim::rf::SetNoise(noise);
    UseCfg(LteCfg());
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    ASSERT_EQ(RxReportCount(), 2 * std::size(kRx));
    for (const RxPaths& e : kRx) {
        const TasRxStepReport* main = RxReport(e, 1);
        const TasRxStepReport* diversity = RxReport(e, 2);
        ASSERT_NE(main, nullptr) << e.band << "/" << e.route << "/" << int{e.rxState};
        ASSERT_NE(diversity, nullptr) << e.band << "/" << e.route << "/" << int{e.rxState};
        EXPECT_NEAR(main->rxmRssiDbm, kDlPowerDbm + e.mainGainDb, 0.5) << e.band << "/" << e.route;
        EXPECT_NEAR(diversity->rxdRssiDbm, kDlPowerDbm + e.diversityGainDb, 0.5)
            << e.band << "/" << e.route;
    }
    // A row per step, each on its own path.
    EXPECT_EQ(driver_testing::RowsNamed("PRxRSSI").size(), std::size(kRx));
    EXPECT_EQ(driver_testing::RowsNamed("DRxRSSI").size(), std::size(kRx));
}

TEST_F(TasRunBenchTest, WithoutBroadcastAWeakDiversityPathFailsOnlyItsRow) {
    SetRxGain(1, 1, 3, 0.0, -6.0);  // band 1's diversity car kit in Rx state 1: -76 dBm
    UseCfg(LteCfg());
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 4000);
    const std::vector<S_REPORT_ITEM_T> rows = driver_testing::FailedRows("DRxRSSI");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].band, 1u);
    EXPECT_NEAR(rows[0].value, kDlPowerDbm - 6.0, 0.1);
    EXPECT_TRUE(driver_testing::FailedRows("PRxRSSI").empty());
    EXPECT_TRUE(driver_testing::FailedRows("TxPower").empty());
}

// The traditional flow fetches the Tx power alone: a quality check the CFG asks for has nothing
// measured to pass on, so its rows fail (against the CFG's limits) and the run with them, while
// every power row still reads the truth.
TEST_F(TasRunBenchTest, QualityAskedOfTheTraditionalFlowFailsItsRowsUnmeasured) {
    std::string cfg = LteCfg(std::string(kBroadcast) + "MAX EVM (%rms) QPSK=9.5\n");
    const std::string kits = "Uplink Carkit Index=0,1,2\n";
    cfg.replace(cfg.find(kits), kits.size(), kits + "EVM Test Bit Map=1,0,0\n");
    UseCfg(cfg);
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 4000);
    ExpectTruth(0.05);
    const std::vector<S_REPORT_ITEM_T> evm = driver_testing::FailedRows("EVM-RMS");
    ASSERT_EQ(evm.size(), 1u);
    EXPECT_EQ(evm[0].band, 1u);
    EXPECT_DOUBLE_EQ(evm[0].upperLimit, 9.5);
    EXPECT_TRUE(std::isnan(evm[0].value));
    EXPECT_EQ(driver_testing::FailedRows("FrequencyError").size(), 1u);
    EXPECT_TRUE(driver_testing::FailedRows("TxPower").empty());
    // Without the map the same run passes.
    UseCfg(LteCfg(kBroadcast));
    EXPECT_EQ(Run(&code), 0) << code;
    EXPECT_TRUE(driver_testing::RowsNamed("EVM-RMS").empty());
}

// A phone of the newest interface lists each Tx path's maximum power by bandwidth in its
// test-unit rows: route 10 (band 1) 23.0 dBm up to 10 MHz, route 11 (band 3) 23.0 dBm up to
// 5 MHz and 22.0 up to 10. A 999 step is sent at its route's maximum for the case's 10 MHz
// channel and judged against that maximum with the CFG's margins.
class TasRouteMaximumBenchTest : public TasRunBenchTest {
  protected:
    void SetUp() override {
        TasRunBenchTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        // The phone's own record names the interface generation (LTE 7) too.
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] =
            mmrf_testing::Capable(7);
        Phone().mmrf.items[kMmrfItemSupportEnDynamicQueryCfgV9] = mmrf_testing::Capable(1);
        handle_->ResetTargetInfo();
        lte_nsft_bench::SetFlatTruth(Id(), kBands);
        Phone().tasVerify.lists[4] = {Entry(1, 10, 20, 0, 0, 0, 2, 3),
                                      Entry(3, 11, 21, 0, 0, 4, 5, 6)};
        std::string cfg = LteCfg(kBroadcast);
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"Uplink Power(dBm)=20,15,0",
                                                  "Uplink Power(dBm)=999,15,0"},
              {"Uplink Power(dBm)=21,8", "Uplink Power(dBm)=999,8"}}) {
            cfg.replace(cfg.find(from), from.size(), to);
        }
        UseCfg(cfg);
    }
    static constexpr double kRoute10MaxDbm = 736 / 32.0;  // at 10 MHz
    static constexpr double kRoute11MaxDbm = 704 / 32.0;  // at 10 MHz (the second boundary)
    // The phone's own ceiling: power class 3 (23 dBm) backed off 1 dB for all 50 RBs of a
    // 10 MHz QPSK channel. It sends the lower of what it is told and this.
    static constexpr double kPhoneCeilingDbm = 23.0 - 1.0;
    const TasTxStepReport* Step0(uint16_t band, uint16_t route) const {
        return TxReport(TxExpect{band, route, 0, 0, 0, 0, 0});
    }
};

TEST_F(TasRouteMaximumBenchTest, SentAndJudgedAtTheRoutesMaximumThroughALossyCable) {
    UseCables(6.5, 6.5);
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.05;
    quorsim::rf::SetNoise(noise);
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code << framework->GetErrorStatus().GetStatusText();
    const TasTxStepReport* band1 = Step0(1, 10);
    const TasTxStepReport* band3 = Step0(3, 11);
    ASSERT_NE(band1, nullptr);
    ASSERT_NE(band3, nullptr);
    EXPECT_NEAR(band1->txPowerDbm, std::min(kRoute10MaxDbm, kPhoneCeilingDbm) + kTxError00, 0.2);
    EXPECT_NEAR(band3->txPowerDbm, std::min(kRoute11MaxDbm, kPhoneCeilingDbm) + kTxError3, 0.2);
    // Each 999 step told the phone its route's maximum (1/256 dB).
    size_t told10 = 0, told11 = 0;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function != "QUOR_ERf_TxPusch_V5_r") {
            continue;
        }
        told10 +=
            e.fields.find("power=" + std::to_string(static_cast<int>(kRoute10MaxDbm * 256))) !=
            std::string::npos;
        told11 +=
            e.fields.find("power=" + std::to_string(static_cast<int>(kRoute11MaxDbm * 256))) !=
            std::string::npos;
    }
    EXPECT_EQ(told10, 1u);
    EXPECT_EQ(told11, 1u);
    // Each 999 row's window is its route's maximum with the CFG's 1 dB margins.
    std::vector<double> lowers;
    for (const S_REPORT_ITEM_T& row : driver_testing::RowsNamed("TxPower")) {
        if (std::fabs(row.upperLimit - row.lowerLimit - 2.0) < 1e-9) {
            lowers.push_back(row.lowerLimit);
        }
    }
    EXPECT_NE(std::find(lowers.begin(), lowers.end(), kRoute10MaxDbm - 1.0), lowers.end());
    EXPECT_NE(std::find(lowers.begin(), lowers.end(), kRoute11MaxDbm - 1.0), lowers.end());
}

TEST_F(TasRouteMaximumBenchTest, PathShortOfItsMaximumFailsOnlyItsRow) {
    SetTxError(1, 0, 0, -1.5);  // band 1's path gives 1.5 dB less than the maximum it lists
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 4000);
    const std::vector<S_REPORT_ITEM_T> failed = driver_testing::FailedRows("TxPower");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].band, 1u);
    EXPECT_DOUBLE_EQ(failed[0].upperLimit, kRoute10MaxDbm + 1.0);
    EXPECT_NEAR(failed[0].value, std::min(kRoute10MaxDbm, kPhoneCeilingDbm) - 1.5, 0.05);
}

// The CFG bypasses the test paths of a band by front end and layout group: band 1's Tx path
// (verify index 10, FE 2 in layout group 1 on this phone) leaves its entry out of the verify
// list, so band 1 is neither sent nor heard; band 3's entry stays.
TEST_F(TasRouteMaximumBenchTest, ABypassedTxPathTakesItsEntryOutOfTheVerifyList) {
    struct Case {
        const char* pair;
        bool bypassed;
    };
    const Case cases[] = {{"2.1", true}, {"2", true}, {"2.2", false}, {"3.1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        UseCfg(LteCfg(std::string(kBroadcast) + "LTE_TX_BYPASS_FE_BAND1=" + c.pair + "\n"));
        mmrf_testing::g_lines.clear();
        int32_t code = -1;
        ASSERT_EQ(Run(&code), 0) << code;
        EXPECT_EQ(Step0(1, 10) == nullptr, c.bypassed);
        EXPECT_NE(Step0(3, 11), nullptr);
        EXPECT_EQ(RxReport(RxPaths{1, 20, 0, 0.0, 0.0}, 3) == nullptr, c.bypassed);
        EXPECT_EQ(mmrf_testing::LinesWith(
                      "[Bypass]TX Verify Index:( 10), Band:( 1), FE:(  2), FELG:(  1)"),
                  c.bypassed ? 1u : 0u);
        for (const char* direction : {"TX", "RX"}) {
            EXPECT_EQ(
                mmrf_testing::LinesWith(std::string("QUORCalibrationLibrary::LteTasActionStrategy::"
                                                    "BypassTestPath() [") +
                                        direction + "]"),
                1u)
                << direction;
        }
    }
}

// A band's bypass needs the front end of every path of the band: a verify index the phone's
// test-unit table does not hold fails the run with 4005 before any step is sent.
TEST_F(TasRouteMaximumBenchTest, ABypassOverAnUnknownVerifyIndexFailsTheRun4005) {
    Phone().tasVerify.lists[4].push_back(Entry(1, 99, 20, 1, 0, 0, 2, 3));
    UseCfg(LteCfg(std::string(kBroadcast) + "LTE_TX_BYPASS_FE_BAND1=2.1\n"));
    mmrf_testing::g_lines.clear();
    int32_t code = -1;
    EXPECT_NE(Run(&code), 0);
    EXPECT_EQ(code, 4005);
    EXPECT_EQ(std::string(framework->GetErrorStatus().GetDetail()),
              "Get Tx test path attribute failed");
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
}

}  // namespace
}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
