// The NR FR1 TAS test run on the bench: a phone with one n78 Tx route listed in two TAS states,
// the second losing 1.2 dB, measured through a lossy compensated cable on a single instrument
// port. The requests the phone and the instrument receive carry the CFG text's values; each row
// reads what the bench truth foresees (the phone's output at the case's power and the held
// state's path error).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "handle/flows/lte_nr_tas_flows.h"
#include "handle_view/target_information.h"
#include "nsft/tas/tas_bench_phone.h"
#include "sim/nsft/nr_rx_hold_support.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {
namespace {

constexpr uint16_t kBand = 78;
constexpr uint16_t kRoute = 21;
constexpr uint16_t kRxRoute = 31;
constexpr uint32_t kUlKhz = 3450000;
constexpr double kCaseDbm = 20.0;
constexpr double kStateOneDb = -1.2;

const char kNrCfg[] =
    "[NR TAS Common Settings]\nTX Measurement Bandwidth(MHz)=20\nRX Measurement Bandwidth(MHz)=20\n"

    "\n[NR TAS Test Case_0]\nBAND Indicator=n78\nUplink Frequency(1KHz)=3450000\n"
    "Downlink Frequency(1KHz)=3450000\nUplink Bandwidth(MHz)=20\nUplink SCS(KHz)=30\n"
    "Uplink RB Offset=4\nUplink RB Length=20\nUplink MCS=1\nUplink Power(dBm)=20,20\n"
    "Uplink Carkit Index=1,2\nUplink Power Upper Margin(dB)=2,2\n"
    "Uplink Power Lower Margin(dB)=2,2\n";

class TasNrRunBenchTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        Phone().nrTables.bands = {{kBand, 0, 0}};
        Phone().tasVerify.lists[5] = {Entry(kBand, kRoute, kRxRoute, 0, 0, 1, 3, 4),
                                      Entry(kBand, kRoute, kRxRoute, 1, 0, 2, 3, 4)};
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        quorsim::MmrfTxRouteTruth tx;
        tx.band = kBand;
        tx.lowKhz = 3300000;
        tx.highKhz = 3800000;
        tx.bandwidthsKhz = {20000};
        tx.saturationDbm = 40.0;
        for (double& gain : tx.paGainDb) {
            gain = tx.nominalPaGainDb;
        }
        truth.mmrf.tx[{1, kRoute}] = tx;
        quorsim::MmrfRxRouteTruth rx;
        rx.band = kBand;
        rx.lowKhz = 3300000;
        rx.highKhz = 3800000;
        truth.mmrf.rx[{1, kRxRoute}] = rx;
        quorsim::truth::Set(Id(), truth);
        // A single-port NR test hands car kit 0 for every path: the instrument's one port.
        for (int type = 0; type < 3; ++type) {
            quorsim::ports::SetBandCarkit(SimRat::kNr, kBand, type, 0);
            // The phone's car kits share the one port; the test switches car kit 0's.
            for (int carkit = 0; carkit <= 4; ++carkit) {
                quorsim::ports::SetPort(SimRat::kNr, kBand, carkit, type, 5 + type);
            }
            quorsim::ports::SetBandLoss(SimRat::kNr, kBand, type, quorsim::ports::kEveryCarkit,
                                        {{15000, 5.5}, {40000, 5.5}});
            quorsim::rf::SetTrueLoss(Id(), 5 + type, type, {{15000, 5.5}, {40000, 5.5}});
        }
        quorsim::TasPathTruth weak;
        weak.txErrorDb = kStateOneDb;
        quorsim::tas::SetPathTruth(Id(), SimRat::kNr, kBand, 1, quorsim::ports::kEveryCarkit, weak);
        UseCfg(kNrCfg);
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }

    void TearDown() override {
        quorsim::rf::SetNoise({});
        MmrfPhoneTest::TearDown();
    }
    // A fresh framework's run; a thrown status counts as a failed run with its code.
    int Run(int32_t* code, bool rx = false) {
        framework.reset();
        TasRunFlags flags;
        flags.tx = true;
        flags.rx = rx;
        flags.traditional = !listMode;
        framework =
            std::make_unique<ReadableTasFramework>(Handle(), static_cast<uint32_t>(Id()), 7, flags);
        try {
            const int result = framework->Run();
            *code = result == 0 ? 0 : framework->GetErrorStatus().GetCode();
            return result;
        } catch (const CQuorErrorStatus& thrown) {
            *code = thrown.GetCode();
            return -1;
        }
    }
    // Each call of a passing run, failed on its own, fails the run.
    void ExpectEachCallFailsTheRun(bool rx) {
        int32_t code = -1;
        ASSERT_EQ(Run(&code, rx), 0) << code;
        auto calls = testing_support::JournalCalls(Id(), {});
        // The traditional flow's stop after the last action only logs its failure (every figure
        // is in by then); the list mode's stop of the instrument's list fails the run.
        ASSERT_FALSE(calls.empty());
        ASSERT_EQ(calls.back().function,
                  listMode ? "VANTIX_NR_NSFT_ListMode_Stop_r" : "QUOR_NRf_TestStop_V7_r");
        if (!listMode) {
            calls.pop_back();
        }
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = [&] { framework.reset(); };
        sweep.expectFailed = [&](const testing_support::JournalCall& call) {
            int32_t failed = 0;
            EXPECT_NE(Run(&failed, rx), 0) << call.function << " #" << call.nth;
            EXPECT_NE(failed, 0) << call.function << " #" << call.nth;
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }
    std::unique_ptr<ReadableTasFramework> framework;
    bool listMode = false;  // the phone's sequencer runs the steps, the instrument a list

    std::vector<std::string> FieldsOf(const char* function) const {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == function) {
                fields.push_back(e.fields);
            }
        }
        return fields;
    }
};

TEST_F(TasNrRunBenchTest, BothStatesAreMeasuredWithTheCasesRequests) {
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.02;
    quorsim::rf::SetNoise(noise);
    TasRunFlags flags;
    flags.tx = true;
    auto owned =
        std::make_unique<ReadableTasFramework>(Handle(), static_cast<uint32_t>(Id()), 7, flags);
    ReadableTasFramework& framework = *owned;
    int result = -1;
    try {
        result = framework.Run();
    } catch (const CQuorErrorStatus& thrown) {
        FAIL() << thrown.GetStatusText();
    } catch (int thrown) {
        FAIL() << "int " << thrown;
    }
    ASSERT_EQ(result, 0) << framework.GetErrorStatus().GetStatusText();

    // One PUSCH per state, as the CFG text and the verify list say: band 78 at 3450 MHz, the
    // 20 MHz channel at 30 kHz (20000 kHz), RB 4/20, MCS 1, 20 dBm (5120/256), route 21.
    const std::string pusch =
        "form=1 band=78 ul=3450000 rbs=20000 rb=4/20 scs=1 mcs=1 power=5120 route=21";
    const std::vector<std::string> sent = FieldsOf("QUOR_NRf_TxPusch_V7_r");
    ASSERT_EQ(sent.size(), 2u);
    for (const std::string& fields : sent) {
        EXPECT_NE(fields.find(pusch), std::string::npos) << fields;
    }
    const std::vector<std::string> setups = FieldsOf("VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r");
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_NE(setups[0].find("band=78 ul=3450000 dl=3450000 power=20.00"), std::string::npos)
        << setups[0];
    EXPECT_NE(setups[0].find("bw=20"), std::string::npos) << setups[0];

    ASSERT_EQ(framework.Tx().size(), 1u);
    const std::vector<TasTxStepReport>& reports = framework.StepReports().TxOf(&framework.Tx()[0]);
    ASSERT_EQ(reports.size(), 2u);
    const quorsim::MmrfTxRouteTruth tx = quorsim::truth::Of(Id()).mmrf.tx.at({1, kRoute});
    const double sent20 = quorsim::mmrf_truth::CompressedTxDbm(
        tx, kCaseDbm + quorsim::mmrf_truth::TxGainDb(tx, 0, 20000, kUlKhz) - tx.nominalPaGainDb);
    for (const TasTxStepReport& r : reports) {
        EXPECT_NEAR(r.txPowerDbm, sent20 + (r.txState == 1 ? kStateOneDb : 0.0), 0.1)
            << int{r.txState};
    }
    // The last step held state 1; the framework gives the phone its default state back.
    EXPECT_EQ(quorsim::tas::Held(Id(), SimRat::kNr).tx, 1);
    owned.reset();
    EXPECT_EQ(quorsim::tas::Held(Id(), SimRat::kNr).tx, 0);
}

TEST_F(TasNrRunBenchTest, StateLosingMoreThanTheMarginFailsTheRun) {
    quorsim::TasPathTruth weak;
    weak.txErrorDb = -2.5;  // beyond the 2 dB margin
    quorsim::tas::SetPathTruth(Id(), SimRat::kNr, kBand, 1, quorsim::ports::kEveryCarkit, weak);
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 4000);
    UseCfg(std::string(kNrCfg) +
           "\n[ShareLibrary Settings]\nby_pass_all_NSFT_checking_failed=0x20\n");
    EXPECT_EQ(Run(&code), 0) << "the NR bit tolerates the NR run's failed checks";
}

TEST_F(TasNrRunBenchTest, EachCallOfAPassingRunFailedAloneFailsIt) {
    ExpectEachCallFailsTheRun(false);
}

// The Rx case of the same band: the cell at -70 dBm on the 20 MHz downlink, an RSSI window of
// -66..-74 dBm, the instrument broadcasting to both Rx paths.
const char kNrRxCase[] =
    "Downlink Bandwidth(MHz)=20\nDownlink Power(dBm)=-70\nMax RX RSSI(dBm)=-66\n"
    "Min RX RSSI(dBm)=-74\n";
constexpr double kDlDbm = -70.0;
constexpr uint16_t kRxCalIndex = 0;

class TasNrRxBenchTest : public TasNrRunBenchTest {
  protected:
    void SetUp() override {
        TasNrRunBenchTest::SetUp();
        // Rx state 1 (on the third entry) is the one the phone hears differently in.
        Phone().tasVerify.lists[5].push_back(Entry(kBand, kRoute, kRxRoute, 1, 1, 2, 3, 4));
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::MmrfRxRouteTruth& rx = truth.mmrf.rx.at({1, kRxRoute});
        rx.calIndex = kRxCalIndex;
        quorsim::truth::Set(Id(), truth);
        // The single instrument port feeds both Rx antennas through a splitter; the diversity
        // arm loses what the main arm does, so the main path's compensation holds for both.
        quorsim::rf::SetTrueLoss(Id(), 6, 2, {{15000, 5.5}, {40000, 5.5}});
        // The phone was Rx-calibrated: it reports the level at its antenna.
        quorsim_test::HoldNrRxLosses(Id(), rx, kRxRoute, {3300000, 3450000, 3800000}, 0.0, kBand,
                                     kRxCalIndex);
        SetRxGain(0, 0.4, -0.6);
        SetRxGain(1, -1.5, 1.0);
        UseCfg(RxCfg("Disable RX Port Broadcast=0\n"));
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    }
    // The CFG text with `common` in the common section and the Rx case on case 0.
    static std::string RxCfg(const std::string& common) {
        const std::string cfg = kNrCfg;
        const std::string header = "[NR TAS Common Settings]\n";
        return header + common + cfg.substr(header.size()) + kNrRxCase;
    }
    void SetRxGain(int state, double mainDb, double diversityDb) {
        quorsim::TasPathTruth truth = quorsim::TasPathTruth{};
        truth.txErrorDb = state == 1 ? kStateOneDb : 0.0;
        truth.mainGainDb = mainDb;
        truth.diversityGainDb = diversityDb;
        gains[state] = {mainDb, diversityDb};
        quorsim::tas::SetPathTruth(Id(), SimRat::kNr, kBand, state, quorsim::ports::kEveryCarkit,
                                   truth);
    }
    std::vector<TasRxStepReport> RxReports() const {
        std::vector<TasRxStepReport> all;
        for (const RxTestcase& c : framework->Rx()) {
            for (const TasRxStepReport& r : framework->StepReports().RxOf(&c)) {
                all.push_back(r);
            }
        }
        return all;
    }
    std::pair<double, double> gains[2];
};

TEST_F(TasNrRxBenchTest, RssiRowsReadTheCellPlusTheHeldStatesGainThroughALossyCable) {
    quorsim::NoiseSigma noise;
    noise.rxLevelDb = 0.3;
    quorsim::rf::SetNoise(noise);
    int32_t code = -1;
    ASSERT_EQ(Run(&code, true), 0) << code;
    const std::vector<TasRxStepReport> reports = RxReports();
    // One broadcast step per verify entry: Rx states 0, 0 and 1.
    ASSERT_EQ(reports.size(), 3u);
    bool seen[2] = {false, false};
    for (const TasRxStepReport& r : reports) {
        ASSERT_LE(r.rxState, 1);
        seen[r.rxState] = true;
        EXPECT_NEAR(r.rxmRssiDbm, kDlDbm + gains[r.rxState].first, 0.5) << int{r.rxState};
        EXPECT_NEAR(r.rxdRssiDbm, kDlDbm + gains[r.rxState].second, 0.5) << int{r.rxState};
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    EXPECT_EQ(driver_testing::RowsNamed("PRxRSSI").size(), 3u);
    EXPECT_EQ(driver_testing::RowsNamed("DRxRSSI").size(), 3u);
}

TEST_F(TasNrRxBenchTest, WeakRxStateFailsOnlyItsOwnRow) {
    SetRxGain(1, -6.0, 1.0);  // main path 6 dB down in state 1: -76 dBm, under the -74 floor
    int32_t code = -1;
    EXPECT_EQ(Run(&code, true), 1);
    EXPECT_EQ(code, 4000);
    int failed = 0;
    for (const TasRxStepReport& r : RxReports()) {
        const bool mainIn = r.rxmRssiDbm >= -74.0 && r.rxmRssiDbm <= -66.0;
        EXPECT_EQ(mainIn, r.rxState != 1) << r.rxmRssiDbm;
        EXPECT_TRUE(r.rxdRssiDbm >= -74.0 && r.rxdRssiDbm <= -66.0) << r.rxdRssiDbm;
        failed += mainIn ? 0 : 1;
    }
    EXPECT_EQ(failed, 1);
    // Exactly that row fails in the report, with the CFG window and the reading.
    const std::vector<S_REPORT_ITEM_T> rows = driver_testing::FailedRows("PRxRSSI");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].band, kBand);
    EXPECT_DOUBLE_EQ(rows[0].lowerLimit, -74.0);
    EXPECT_DOUBLE_EQ(rows[0].upperLimit, -66.0);
    EXPECT_NEAR(rows[0].value, kDlDbm - 6.0, 0.1);
    EXPECT_TRUE(driver_testing::FailedRows("DRxRSSI").empty());
    EXPECT_TRUE(driver_testing::FailedRows("TxPower").empty());
}

TEST_F(TasNrRxBenchTest, EachCallOfAPassingRxRunFailedAloneFailsIt) {
    ExpectEachCallFailsTheRun(true);
}

// The list mode on the same phone: the phone's sequencer runs each command, the instrument's
// list measures what went on air.
class TasNrListBenchTest : public TasNrRxBenchTest {
  protected:
    using RowKey = std::tuple<std::string, uint32_t, uint16_t, uint8_t, uint8_t, uint8_t, double>;
    struct RowRead {
        double value;
        uint8_t result;
    };
    static std::map<RowKey, RowRead> RowsByStep() {
        std::map<RowKey, RowRead> rows;
        for (const S_REPORT_ITEM_T& r : driver_testing::g_rows) {
            rows[RowKey{r.item, r.band, r.route, r.tasState, r.powerIndex, r.carkitIndex,
                        r.frequency}] = {r.value, r.result};
        }
        return rows;
    }
    // The traditional run, then the list run, on the same phone: the same rows with the same
    // verdicts and values, and the same run result.
    void ExpectListRowsAsTraditional(int expectedResult, int32_t expectedCode) {
        int32_t code = -1;
        listMode = false;
        ASSERT_EQ(Run(&code, true), expectedResult) << code;
        EXPECT_EQ(code, expectedCode);
        const std::map<RowKey, RowRead> traditional = RowsByStep();
        ASSERT_FALSE(traditional.empty());
        driver_testing::g_rows.clear();
        quorsim::journal::Clear();
        listMode = true;
        ASSERT_EQ(Run(&code, true), expectedResult) << code;
        EXPECT_EQ(code, expectedCode);
        // The steps ran on the phone's sequencer, never one by one.
        EXPECT_GT(FieldsOf("QUOR_NRf_Sfft_List_Mode_Start_V8_r").size(), 0u);
        EXPECT_TRUE(FieldsOf("QUOR_NRf_TxPusch_V7_r").empty());
        EXPECT_TRUE(FieldsOf("QUOR_NRf_StartMixRx_V7_r").empty());
        const std::map<RowKey, RowRead> list = RowsByStep();
        ASSERT_EQ(list.size(), traditional.size());
        for (const auto& [key, read] : traditional) {
            const auto found = list.find(key);
            ASSERT_NE(found, list.end()) << std::get<0>(key) << " state " << int{std::get<3>(key)};
            EXPECT_EQ(found->second.result, read.result) << std::get<0>(key);
            EXPECT_NEAR(found->second.value, read.value, 0.05) << std::get<0>(key);
        }
    }
    // The output the phone's route makes at the case's 20 dBm.
    double SentDbm() const {
        const quorsim::MmrfTxRouteTruth tx = quorsim::truth::Of(Id()).mmrf.tx.at({1, kRoute});
        return quorsim::mmrf_truth::CompressedTxDbm(
            tx,
            kCaseDbm + quorsim::mmrf_truth::TxGainDb(tx, 0, 20000, kUlKhz) - tx.nominalPaGainDb);
    }
    // Each Tx and Rx report of the list run reads the truth within `toleranceDb`, shifted by
    // what an uncompensated cable takes (`shiftDb`).
    void ExpectReportsReadTheTruth(double txToleranceDb, double rxToleranceDb,
                                   double shiftDb = 0.0) const {
        ASSERT_EQ(framework->Tx().size(), 1u);
        const std::vector<TasTxStepReport>& tx = framework->StepReports().TxOf(&framework->Tx()[0]);
        ASSERT_EQ(tx.size(), 2u);
        for (const TasTxStepReport& r : tx) {
            EXPECT_NEAR(r.txPowerDbm, SentDbm() + (r.txState == 1 ? kStateOneDb : 0.0) + shiftDb,
                        txToleranceDb)
                << int{r.txState};
        }
        const std::vector<TasRxStepReport> rx = RxReports();
        ASSERT_EQ(rx.size(), 3u);
        for (const TasRxStepReport& r : rx) {
            ASSERT_LE(r.rxState, 1);
            EXPECT_NEAR(r.rxmRssiDbm, kDlDbm + gains[r.rxState].first + shiftDb, rxToleranceDb);
            EXPECT_NEAR(r.rxdRssiDbm, kDlDbm + gains[r.rxState].second + shiftDb, rxToleranceDb);
        }
    }
};

TEST_F(TasNrListBenchTest, ListRowsAreTheTraditionalFlowsAndReadTheTruth) {
    ExpectListRowsAsTraditional(0, 0);
    ExpectReportsReadTheTruth(0.1, 0.1);
    // The last command gave the phone its default state back.
    EXPECT_EQ(quorsim::tas::Held(Id(), SimRat::kNr).tx, 0);
    EXPECT_EQ(quorsim::tas::Held(Id(), SimRat::kNr).rx, 0);
}

// At detail level the instrument list prints each NR record in NR's form: the Tx record with
// its carrier-leakage check and spacing, the Rx record with its spacing.
TEST_F(TasNrListBenchTest, TheInstrumentRecordsPrintInTheirNrForm) {
    framework.reset();
    listMode = true;
    TasRunFlags flags;
    flags.tx = true;
    flags.rx = true;
    flags.traditional = false;
    framework =
        std::make_unique<ReadableTasFramework>(Handle(), static_cast<uint32_t>(Id()), 7, flags);
    framework->Logger().SetMinimumLevel(1);
    ASSERT_EQ(framework->Run(), 0);
    const std::regex checks(
        R"(\[Tx Step\] TxPowerCheck: 1,  EvmCheck: \d+,  AclrCheck: \d+,  SemCheck: \d+,  )"
        R"(ObwCheck: \d+,  FlatnessCheck: \d+,  GainErrorCheck: \d+,  PhaseErrorCheck: \d+,  )"
        R"(CaLeakageCheck: 0$)");
    const std::regex tx(
        R"(\[Tx Step\] Band: \d+,  DuplexMode: \d+,  UlFreq: \d+,  DlFreq: \d+,  )"
        R"(Bandwidth: \d+,  SCS: \d+,  DlSyncPower: -?[0-9.]+,  OffsetWidthMs: \d+$)");
    const std::regex rx(R"(\[Rx Step\] IsRxSnr: 0,  Band: \d+,  DuplexMode: \d+,  UlFreq: \d+,  )"
                        R"(DlFreq: \d+,  Bandwidth: \d+,  SCS: \d+$)");
    size_t checkLines = 0, txLines = 0, rxLines = 0, anyTx = 0, anyRx = 0;
    for (const std::string& line : mmrf_testing::g_lines) {
        checkLines += std::regex_search(line, checks) ? 1 : 0;
        txLines += std::regex_search(line, tx) ? 1 : 0;
        rxLines += std::regex_search(line, rx) ? 1 : 0;
        anyTx += line.find("[Tx Step] Band: ") != std::string::npos ? 1 : 0;
        anyRx += line.find("[Rx Step] IsRxSnr: ") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(anyTx, 0u);
    EXPECT_GT(anyRx, 0u);
    EXPECT_EQ(checkLines, anyTx);
    EXPECT_EQ(txLines, anyTx);
    EXPECT_EQ(rxLines, anyRx);
}

TEST_F(TasNrListBenchTest, NoiseOnTheCompensatedCableStillReadsTheTruth) {
    // The 5.5 dB cable is compensated as it is; noise is averaged away to within its spread.
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.05;
    noise.rxLevelDb = 0.3;
    quorsim::rf::SetNoise(noise);
    listMode = true;
    int32_t code = -1;
    ASSERT_EQ(Run(&code, true), 0) << code;
    ExpectReportsReadTheTruth(0.3, 1.0);
}

TEST_F(TasNrListBenchTest, ACableLossierThanCompensatedShiftsEveryReading) {
    // Each path (Tx, and both arms of the Rx splitter) loses 0.5 dB more than its 5.5 dB
    // compensation says: within every margin.
    quorsim::rf::SetTrueLoss(Id(), 5, 0, {{15000, 6.0}, {40000, 6.0}});
    quorsim::rf::SetTrueLoss(Id(), 6, 1, {{15000, 6.0}, {40000, 6.0}});
    quorsim::rf::SetTrueLoss(Id(), 6, 2, {{15000, 6.0}, {40000, 6.0}});
    listMode = true;
    int32_t code = -1;
    ASSERT_EQ(Run(&code, true), 0) << code;
    ExpectReportsReadTheTruth(0.1, 0.1, -0.5);
}

TEST_F(TasNrListBenchTest, AWeakStateFailsTheSameRowInBothFlows) {
    SetRxGain(1, -6.0, 1.0);  // main path 6 dB down in Rx state 1: under the -74 dBm floor
    ExpectListRowsAsTraditional(1, 4000);
    const std::vector<S_REPORT_ITEM_T> rows = driver_testing::FailedRows("PRxRSSI");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].value, kDlDbm - 6.0, 0.1);
    EXPECT_TRUE(driver_testing::FailedRows("DRxRSSI").empty());
    EXPECT_TRUE(driver_testing::FailedRows("TxPower").empty());
}

// The NR TAS run flow with the list option (the TAS option flag off) on a capable generation-3
// phone builds the framework's list stages: the run passes on the phone's sequencer with the
// rows the truth foresees.
TEST_F(TasNrListBenchTest, TheRunFlowRunsTheListOnTheSequencer) {
    handle_->StartConfig().SetFlag(START_FLAG_NR_TAS_TEST_TX, 1);
    handle_->StartConfig().SetFlag(START_FLAG_NR_TAS_TEST_RX, 1);
    Phone().nr.capability.calibrationItems[22] = 0x11;
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = mmrf_testing::Capable(3);
    int32_t result = -1;
    try {
        result = RunNrTasTest(*handle_);
    } catch (const CQuorErrorStatus& thrown) {
        FAIL() << thrown.GetStatusText();
    }
    EXPECT_EQ(result, 0);
    // The NR list mode's own lines (the entry line's text is in the two logged run lines too).
    const std::pair<const char*, size_t> lines[] = {
        {"QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest()", 3},
        {"[NR FR1 - TAS List Mode] Start", 1},
        {"[NR FR1 - TAS List Mode] End", 1},
        {"QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest() Test Start", 1},
        {"QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest() Test Done, Result Pass", 1},
        {"RunTas()", 0}};
    for (const auto& [line, count] : lines) {
        EXPECT_EQ(mmrf_testing::LinesWith(line), count) << line;
    }
    EXPECT_GT(FieldsOf("QUOR_NRf_Sfft_List_Mode_Start_V8_r").size(), 0u);
    EXPECT_TRUE(FieldsOf("QUOR_NRf_TxPusch_V7_r").empty());
    const std::vector<S_REPORT_ITEM_T> tx = driver_testing::RowsNamed("TxPower");
    // One row per Tx state: the state-0 one at what the route sends, the other that less what
    // state 1 loses on its path.
    ASSERT_EQ(tx.size(), 2u);
    const auto [low, high] = std::minmax(tx[0].value, tx[1].value);
    EXPECT_NEAR(high, SentDbm(), 0.1);
    EXPECT_NEAR(low, SentDbm() + kStateOneDb, 0.1);
    EXPECT_EQ(driver_testing::RowsNamed("PRxRSSI").size(), 3u);
}

// Tx state 1's antenna drops out 3 dB (under the 2 dB margin) for the next steps it sends:
// its row fails unless a retry measures it again at the truth.
TEST_F(TasNrListBenchTest, ARetriedDropoutPassesAndALastingOneFails4000) {
    struct Case {
        int dropouts;
        const char* retry;
        int result;
        int32_t code;
    } const cases[] = {{1, "TAS Retry Count By Step=1\n", 0, 0},
                       {-1, "TAS Retry Count By Step=1\n", 1, 4000},
                       {1, "", 1, 4000}};
    listMode = true;
    for (const Case& c : cases) {
        UseCfg(RxCfg(std::string("Disable RX Port Broadcast=0\n") + c.retry));
        quorsim::TasFaults faults;
        faults.txDropouts = c.dropouts;
        faults.txDropoutState = 1;
        faults.txDropoutDb = 3.0;
        quorsim::tas::SetFaults(Id(), faults);
        int32_t code = -1;
        EXPECT_EQ(Run(&code, true), c.result) << c.dropouts << " " << c.retry;
        EXPECT_EQ(code, c.code) << c.dropouts << " " << c.retry;
        if (c.result == 0) {
            // The retried step's second report, at the truth, replaced the dropped one.
            ExpectReportsReadTheTruth(0.1, 0.1);
        }
        quorsim::tas::SetFaults(Id(), {});
    }
}

// A failed list call without the instrument's own text ends the run with that call's code.
TEST_F(TasNrListBenchTest, EachListCallFailsWithItsOwnCode) {
    listMode = true;
    const std::map<std::string, int32_t> codes = {{"VANTIX_NR_NSFT_ListMode_PreSetting_r", 5009},
                                                  {"VANTIX_NRFR1_SFFT_List_Config_r", 5014},
                                                  {"VANTIX_NRFR1_SFFT_List_Start_r", 5003},
                                                  {"VANTIX_NRFR1_SFFT_List_FetchResult_r", 5004},
                                                  {"VANTIX_NR_NSFT_ListMode_Stop_r", 5015},
                                                  {"QUOR_NRf_Sfft_List_Mode_Start_V8_r", 4006}};
    std::vector<std::string> functions;
    for (const auto& [function, code] : codes) {
        functions.push_back(function);
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] { framework.reset(); };
    sweep.expectFailed = testing_support::ExpectCodes(codes, [&] {
        int32_t code = 0;
        Run(&code, true);
        return code;
    });
    testing_support::ExpectEachCallFails(testing_support::FirstCalls(functions), sweep);
}

// The phone confirms a state switch naming the LTE code (48) instead of NR's: the switch is
// not the one asked, so the run fails 4006.
TEST_F(TasNrListBenchTest, ASwitchConfirmedForAnotherRatFails4006) {
    quorsim::TasFaults faults;
    faults.switchConfirmRatCode = quorsim::tas::kLteRatCode;
    quorsim::tas::SetFaults(Id(), faults);
    listMode = true;
    int32_t code = -1;
    EXPECT_EQ(Run(&code, true), 1);
    EXPECT_EQ(code, 4006);
    quorsim::tas::SetFaults(Id(), {});
}

TEST_F(TasNrListBenchTest, EachCallOfAPassingListRunFailedAloneFailsIt) {
    listMode = true;
    ExpectEachCallFailsTheRun(true);
}

}  // namespace
}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
