// The LTE traditional NSFT V5 test run on the V5 bench (lte_nsft_v5_bench_fixture.h), whose
// instrument answers its first two Tx fetches with all-zero figures: every Tx step measured on
// the band's routes in update mode (one PUSCH a test case, then updates of route, power and
// allocation), the Rx test route by route through each route's main car kit, and every figure
// compared with the bench's truth: what the route can send (23 dBm, 26 on the HPUE route) plus
// its gain error, the cell's level, less what the cables lose beyond their compensation.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_v5_bench_fixture.h"
#include "nsft/lte/lte_trad_nsft_v5_class.h"
#include "support/each_call_fails.h"
#include "support/journal_fields.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

constexpr char kPusch[] = "QUOR_ERf_TxPusch_V5_r";
constexpr char kUpdate[] = "QUOR_ERf_TxCfgUpdate_r";
constexpr char kFetch[] = "VANTIX_LTE_NSFT_FetchTxResult_r";
constexpr char kMixRxStart[] = "QUOR_ERf_StartMixRx_CaMode_V5_r";
// Band 3's further Tx routes of the ten-route phone, after the four rows the fixture fills.
constexpr uint16_t kBand3ExtraRoutes[] = {112, 113, 114, 115, 116, 117, 118, 119, 120};

// One command the phone's transmission got: a PUSCH start (mask 0) or an update.
struct TxCommand {
    unsigned mask;
    unsigned route;
    bool operator==(const TxCommand& o) const { return mask == o.mask && route == o.route; }
};

// The benches every family runs on: the noise is the instrument's power noise for Tx and the
// receiver's level noise for Rx.
struct BenchCase {
    const char* what;
    Bench bench;
    double noiseDb;
    double toleranceDb;
};
const BenchCase kBenchCases[] = {
    {"matched cables", kMatched, 0.0, 0.02},
    {"lossy compensated cables", kLossy, 0.0, 0.02},
    {"noise", kMatched, 0.4, 0.6},
};

// The bytes of a record the phone received, from its journal entry's "bytes=" hex.
std::vector<uint8_t> BytesOf(const std::string& fields) {
    std::vector<uint8_t> bytes;
    const size_t at = fields.find("bytes=");
    if (at == std::string::npos) {
        return bytes;
    }
    for (size_t i = at + 6; i + 1 < fields.size() && std::isxdigit(fields[i]) != 0; i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(fields.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

unsigned FieldOf(const std::string& fields, const std::string& name) {
    const size_t at = fields.find(name + "=");
    return at == std::string::npos
               ? 9999u
               : static_cast<unsigned>(std::stoul(fields.substr(at + name.size() + 1)));
}

class LteTradNsftV5StepsTest : public LteNsftV5BenchTest {
  protected:
    void SetUp() override {
        LteNsftV5BenchTest::SetUp();
        WireRxCarkitPorts();
        quorsim::nsft::SetBlankTxFetches(Id(), 2);
    }
    void TearDown() override {
        quorsim::instrument::SetMultiDutTestMode(0);
        LteNsftV5BenchTest::TearDown();
    }
    void Fresh(const Bench& bench = kMatched) {
        TearDown();
        SetUp();
        SetBench(bench);
        WireRxCarkitPorts();
    }
    // The Rx car kits' connections at the main port: the list's main car kit, and car kit 0
    // of band 29's route, which has none of its own. The station's car kit 0 carries every
    // band's Tx to the Tx port and its sync downlink from the main port.
    void WireRxCarkitPorts() {
        for (const BandRow& b : kBands) {
            WireStationCarkit(b.index);
            if (b.band != 29) {
                quorsim::ports::SetPort(quorsim::SimRat::kLte, b.index, kRxMainCarkit, 1,
                                        lte_nsft_bench::kMainPort);
            }
        }
    }
    static void WireStationCarkit(uint8_t bandIndex) {
        quorsim::ports::SetPort(quorsim::SimRat::kLte, bandIndex, 0, 0, lte_nsft_bench::kTxPort);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, bandIndex, 0, 1, lte_nsft_bench::kMainPort);
    }
    int32_t RunChecked(CLteTradNsftV5Class& test, std::string* text = nullptr) {
        return RunAndCheck(test, true, text);
    }
    void Only(int flag) {
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, flag == START_FLAG_LTE_NSFT_RX);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, flag == START_FLAG_LTE_NSFT_TX);
    }
    // A traditional step goes out on the port of car kit 0: only the port cable lies between.
    double ExpectedStepDbm(uint16_t route, double requestDbm) const {
        const double maxDbm = route == kHpueRoute ? 26.0 : 23.0;
        const lte_nsft_bench::Cable& c = bench_.link.tx;
        return std::min(requestDbm, maxDbm) + GainError(route) - (c.trueDb - c.compensatedDb);
    }
    // The instrument's port look-ups for the Rx main path (port type 1) on a car kit.
    size_t MainPortLookups(uint8_t carkit) const { return PortLookups(carkit, 1); }
    size_t PortLookups(uint8_t carkit, int portType) const {
        const std::string wanted =
            "carkit=" + std::to_string(carkit) + " portType=" + std::to_string(portType);
        size_t n = 0;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            n += e.function.find("GetRfPort") != std::string::npos &&
                         e.fields.find(wanted) != std::string::npos
                     ? 1
                     : 0;
        }
        return n;
    }
    // A run with the instrument's power noise, the journal cleared first.
    int32_t RunWithPowerNoise(CLteTradNsftV5Class& test, double noiseDb, std::string* text) {
        quorsim::NoiseSigma noise;
        noise.powerDb = noiseDb;
        quorsim::rf::SetNoise(noise);
        quorsim::journal::Clear();
        const int32_t code = RunChecked(test, text);
        quorsim::rf::SetNoise({});
        return code;
    }
    // Case 1's band 1 routes (103 outside its partial band) and case 2's route 111.
    void ExpectBothCasesTxRecords(const CLteTradNsftV5Class& test, double toleranceDb) {
        ASSERT_EQ(test.TxV2Results().size(), 2u);
        ExpectTxRecord(test.TxV2Results()[0], 1, {101, 102, kTxOutsideRoute}, toleranceDb);
        ExpectTxRecord(test.TxV2Results()[1], 2, {111}, toleranceDb);
    }
    std::vector<TxCommand> TxCommands() const {
        std::vector<TxCommand> sent;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == kPusch) {
                sent.push_back({0, FieldOf(e.fields, "route")});
            } else if (e.function == kUpdate) {
                sent.push_back({FieldOf(e.fields, "mask"), FieldOf(e.fields, "route")});
            }
        }
        return sent;
    }
    void ExpectTxRecord(const LteNsftTxResult& record, uint16_t testCase,
                        const std::vector<uint16_t>& routes, double toleranceDb) {
        EXPECT_EQ(record.testCaseIndex, testCase);
        ASSERT_EQ(record.routeCount, routes.size());
        for (size_t r = 0; r < routes.size(); ++r) {
            SCOPED_TRACE("route " + std::to_string(routes[r]));
            EXPECT_EQ(record.routes[r].route, routes[r]);
            if (routes[r] == kTxOutsideRoute) {
                EXPECT_EQ(record.blocks[r].stepCount, 0u);  // its partial band ends below
                continue;
            }
            ASSERT_EQ(record.blocks[r].stepCount, 2u);
            for (size_t s = 0; s < 2; ++s) {
                EXPECT_NEAR(record.blocks[r].powerDbm[s],
                            ExpectedStepDbm(routes[r], kTxPowersDbm[s]), toleranceDb)
                    << "step " << s;
            }
        }
    }
    void ExpectRxRecord(const LteNsftRxResult& record, uint16_t testCase,
                        const std::vector<uint16_t>& routes, bool carkit, double toleranceDb) {
        EXPECT_EQ(record.testCaseIndex, testCase);
        ASSERT_EQ(record.frequency.rxRouteCount, routes.size());
        for (size_t r = 0; r < routes.size(); ++r) {
            const LteNsftTrxRouteBlock& block = record.frequency.routes[r];
            SCOPED_TRACE("route " + std::to_string(routes[r]));
            EXPECT_EQ(block.route, routes[r]);
            ASSERT_EQ(block.stepCount, 2u);
            for (size_t s = 0; s < 2; ++s) {
                const LteNsftRxStepResult& step = block.steps[s];
                if (routes[r] == kRxOutsideRoute) {
                    EXPECT_EQ(step.crcOk + step.crcNg, 0);  // it does not hear the downlink
                    continue;
                }
                const double level = ExpectedRxDbm(kRxPowersDbm[s], 0, carkit);
                EXPECT_NEAR(step.rssi[0] / 128.0, level, toleranceDb) << "step " << s;
                EXPECT_NEAR(step.rsrp[0] / 128.0, level - 10.0 * std::log10(12.0 * kRbs),
                            toleranceDb);
                EXPECT_GE(step.crcOk, 250u);
                EXPECT_EQ(step.crcNg, 0u);
            }
        }
    }
};

// Update mode: the PUSCH starts at the first step of a test case, the first step of a later
// route moves it there (mask 7 with the route), later steps change power and allocation
// (mask 6); route 103 is not sent at all. Two all-zero answers are fetched again.
TEST_F(LteTradNsftV5StepsTest, TxRowsPassOnTheTruthWithUpdatesBetweenSteps) {
    for (const BenchCase& c : kBenchCases) {
        SCOPED_TRACE(c.what);
        Fresh(c.bench);
        Only(START_FLAG_LTE_NSFT_TX);
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        CLteTradNsftV5Class test(handle_, id_);
        std::string text;
        const int32_t code = RunChecked(test, &text);
        quorsim::rf::SetNoise({});
        ASSERT_EQ(code, 0) << text;
        ASSERT_EQ(test.TxV2Results().size(), 2u);
        ExpectTxRecord(test.TxV2Results()[0], 1, {101, 102, kTxOutsideRoute}, c.toleranceDb);
        ExpectTxRecord(test.TxV2Results()[1], 2, {111}, c.toleranceDb);
        const std::vector<TxCommand> expected = {{0, 101}, {6, 101}, {7, 102},
                                                 {6, 102}, {0, 111}, {6, 111}};
        EXPECT_EQ(TxCommands(), expected);
        // Each PUSCH waits up to 5,000 ms for the phone.
        size_t puschs = 0;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == kPusch) {
                ++puschs;
                EXPECT_EQ(e.fields.rfind("timeout=5000 ", 0), 0u) << e.fields;
            }
        }
        EXPECT_GT(puschs, 0u);
        // Six steps, the first asked three times.
        EXPECT_EQ(quorsim::journal::Count(kFetch, Id()), 8u);
        EXPECT_EQ(LinesWith("Fetch All Zero!! retry 2"), 1u);
        EXPECT_EQ(Rows("", true), 0u);
        EXPECT_GT(Rows(""), 0u);
        // No Rx command without the Rx flag.
        EXPECT_EQ(quorsim::journal::Count(kMixRxStart, Id()), 0u);
        // The Tx check is this class's own: its line once, none under the list-mode class.
        EXPECT_EQ(LinesWith("CLteTradNsftV5Class::StartTxCheck()"), 1u);
        EXPECT_EQ(LinesWith("CLteNsftV5Class::StartTxCheck()"), 0u);
    }
}

// A case's own Tx bandwidth list keeps it out of the other common bandwidths: at 10 MHz only
// case 1 is sent, at 20 MHz only case 2, each walk passing the other by with the line that says
// so, and the check passes each by where it was not measured (a case measured where the check
// skips it would put the results out of step, 3000). With route 111 (case 2's) 3 dB hot the
// run fails on its two Tx power rows at 20 MHz and on nothing else.
TEST_F(LteTradNsftV5StepsTest, ACasesOwnTxListKeepsItOutOfTheOtherBandwidths) {
    const struct {
        const char* what;
        Bench bench;
        double noiseDb;
        double toleranceDb;
        double route111ErrorDb;
        int32_t status;
        size_t failedTxPower;
    } cases[] = {
        {"noise", kMatched, 0.4, 0.6, 0.0, 0, 0},
        {"lossy compensated cables", kLossy, 0.0, 0.02, 0.0, 0, 0},
        {"route 111 Tx 3 dB hot", kMatched, 0.0, 0.02, 3.0, 4000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh(c.bench);
        Only(START_FLAG_LTE_NSFT_TX);
        SetTruth({{111, c.route111ErrorDb}});
        UseCfg(OwnBandwidthListCfg());
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        CLteTradNsftV5Class test(handle_, id_);
        std::string text;
        const int32_t code = RunChecked(test, &text);
        quorsim::rf::SetNoise({});
        EXPECT_EQ(code, c.status) << text;
        EXPECT_EQ(
            LinesWith("Bypass test case 1 because user does not want to test bandwidth 100 !"), 1u);
        EXPECT_EQ(LinesWith("Bypass test case 2 because user does not want to test bandwidth 50 !"),
                  1u);
        EXPECT_EQ(LinesWith("because user does not want to test bandwidth"), 2u);
        EXPECT_EQ(
            LinesWith("Bypass test case  2 check because user did not test Tx bandwidth  50 !"),
            1u);
        ASSERT_EQ(test.TxV2Results().size(), 2u);
        EXPECT_EQ(test.TxV2Results()[0].txBandwidth, 3);  // 10 MHz
        EXPECT_EQ(test.TxV2Results()[1].txBandwidth, 5);  // 20 MHz
        ExpectTxRecord(test.TxV2Results()[0], 1, {101, 102, kTxOutsideRoute}, c.toleranceDb);
        ExpectTxRecord(test.TxV2Results()[1], 2, {111}, c.toleranceDb);
        const std::vector<TxCommand> expected = {{0, 101}, {6, 101}, {7, 102},
                                                 {6, 102}, {0, 111}, {6, 111}};
        EXPECT_EQ(TxCommands(), expected);
        // Routes 101 and 102 of case 1, route 111 of case 2, two steps each; each row names
        // the power its step is judged around: the 26 dBm asked for, 23 off the HPUE route.
        EXPECT_EQ(Rows("TxPower"), 2u * 3);
        EXPECT_EQ(Rows("TxPower", false, "_Route102_MCS-QPSK_BW10_PowerStep0_[26.000]_"), 1u);
        EXPECT_EQ(Rows("TxPower", false, "_Route101_MCS-QPSK_BW10_PowerStep0_[23.000]_"), 1u);
        EXPECT_EQ(Rows("TxPower", false, "_Route111_MCS-QPSK_BW20_PowerStep0_[23.000]_"), 1u);
        EXPECT_EQ(Rows("TxPower", false, "PowerStep1_[10.000]_"), 3u);
        EXPECT_EQ(Rows("TxPower", true), c.failedTxPower);
        EXPECT_EQ(Rows("", true), c.failedTxPower) << "no other row fails";
    }
}

// A station of one car kit: each test case's Tx port and sync downlink port are those of car
// kit 0, and their losses are compensated by band. The car kit the instrument library names
// for each band is wired to spare ports whose cables lose 4 dB more than any compensation: a
// walk through them reads every step 4 dB low. Matched, lossy compensated and noisy benches.
TEST_F(LteTradNsftV5StepsTest, EachTestCasesPortsAreThoseOfTheStationsCarkit0) {
    constexpr int kSpareTxPort = 6, kSpareRxPort = 7;
    for (const BenchCase& c : kBenchCases) {
        SCOPED_TRACE(c.what);
        Fresh(c.bench);
        Only(START_FLAG_LTE_NSFT_TX);
        for (const BandRow& b : kBands) {
            quorsim::ports::SetPort(quorsim::SimRat::kLte, b.index, 1, 0, kSpareTxPort);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, b.index, 1, 1, kSpareRxPort);
        }
        quorsim::rf::SetTrueLoss(Id(), kSpareTxPort, 0, {{17000, bench_.link.tx.trueDb + 4.0}});
        quorsim::rf::SetTrueLoss(Id(), kSpareRxPort, 1, {{17000, bench_.link.main.trueDb + 4.0}});
        CLteTradNsftV5Class test(handle_, id_);
        std::string text;
        const int32_t code = RunWithPowerNoise(test, c.noiseDb, &text);
        ASSERT_EQ(code, 0) << text;
        ExpectBothCasesTxRecords(test, c.toleranceDb);
        // Two test cases (band 1, band 3), each one Tx and one Rx main switch on car kit 0.
        EXPECT_EQ(PortLookups(0, 0), 2u);
        EXPECT_EQ(PortLookups(0, 1), 2u);
        EXPECT_EQ(PortLookups(1, 0) + PortLookups(1, 1), 0u);
        const std::optional<quorsim::ports::PortSwitch> last =
            quorsim::ports::LastSwitch(Id(), quorsim::SimRat::kLte);
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->portType, 1);
        EXPECT_EQ(last->port, lte_nsft_bench::kMainPort);
        const std::optional<quorsim::ports::AppliedLoss> tx =
            quorsim::ports::Applied(Id(), quorsim::SimRat::kLte, 0);
        ASSERT_TRUE(tx.has_value());
        EXPECT_EQ(tx->carkits, std::vector<int>{0});
        // Each switch configures its direction's loss by band with both options 0.
        std::vector<std::string> losses;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function.find("ConfigCableLoss") != std::string::npos) {
                losses.push_back(e.fields);
            }
        }
        const std::vector<std::string> expected = {
            "band=0 direction=0 option1=0 option2=0", "band=0 direction=1 option1=0 option2=0",
            "band=2 direction=0 option1=0 option2=0", "band=2 direction=1 option1=0 option2=0"};
        EXPECT_EQ(losses, expected);
        EXPECT_EQ(Rows("", true), 0u);
    }
}

// On a station whose instrument keeps its losses per car kit, car kit 0's own Tx and Rx
// losses are configured at each switch (the instrument holds a table for car kit 0, and
// configures it only when asked not to skip it). Its Tx table compensates the Tx cable, so
// every step reads the truth; its Rx table compensates a long sync cable (30 dB, held as
// 29.8 dB) in front of a receiver that syncs only above -73 dBm: the -50 dBm cell is heard at
// -50.2 dBm, where an uncompensated cable would leave it at -80 dBm and every PUSCH unsynced.
TEST_F(LteTradNsftV5StepsTest, OnACarkitStationCarkit0sOwnLossesAreConfigured) {
    for (const BenchCase& c : kBenchCases) {
        SCOPED_TRACE(c.what);
        Fresh(c.bench);
        Only(START_FLAG_LTE_NSFT_TX);
        quorsim::ports::SetCarkitMode(true);
        quorsim::ports::SetCarkitLossAlways(false);
        quorsim::ports::SetCarkitHasLoss(0, true);
        quorsim::ports::SetCarkitLoss(0, 0, {{17000, bench_.link.tx.compensatedDb}});
        quorsim::ports::SetCarkitLoss(1, 0, {{17000, 29.8}});
        quorsim::rf::SetTrueLoss(Id(), lte_nsft_bench::kMainPort, 1, {{17000, 30.0}});
        for (const BandRow& b : kBands) {
            quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kLte, b.band, 0, -70.0);
        }
        CLteTradNsftV5Class test(handle_, id_);
        std::string text;
        const int32_t code = RunWithPowerNoise(test, c.noiseDb, &text);
        quorsim::ports::SetCarkitMode(false);
        quorsim::ports::SetCarkitHasLoss(0, false);
        ASSERT_EQ(code, 0) << text;
        ExpectBothCasesTxRecords(test, c.toleranceDb);
        // Two test cases, each configuring car kit 0's Tx and then its Rx loss.
        EXPECT_EQ(testing_support::FieldsOfCalls("VANTIX_Common_ConfigCableLossByCarkit_r", Id()),
                  (std::vector<std::string>{
                      "carkit=0 direction=0 capacity=39", "carkit=0 direction=1 capacity=39",
                      "carkit=0 direction=0 capacity=39", "carkit=0 direction=1 capacity=39"}));
        EXPECT_EQ(Rows("", true), 0u);
    }
}

TEST_F(LteTradNsftV5StepsTest, OfTenTxRoutesOnlyTheFirstEightAreMeasured) {
    size_t row = 4;  // the fixture's Tx rows: 101, 102, 103, 111
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (uint16_t route : kBand3ExtraRoutes) {
        PutU16(100 + 24 * row, 3);
        PutU16(100 + 24 * row++ + 2, route);
        truth.mmrf.tx[{0, route}] = lte_nsft_bench::FlatTxRoute(kBands[1]);
    }
    quorsim::truth::Set(Id(), truth);
    Only(START_FLAG_LTE_NSFT_TX);
    CLteTradNsftV5Class test(handle_, id_);
    std::string text;
    ASSERT_EQ(RunChecked(test, &text), 0) << text;
    ASSERT_EQ(test.TxV2Results().size(), 2u);
    ExpectTxRecord(test.TxV2Results()[1], 2, {111, 112, 113, 114, 115, 116, 117, 118}, 0.02);
    for (const TxCommand& sent : TxCommands()) {
        EXPECT_LT(sent.route, 119u) << "mask " << sent.mask;
    }
}

// Band 1's twelve Rx routes make two records (eight, then four with route 210 outside its
// partial band); each route is heard through the Rx port of its own main car kit.
TEST_F(LteTradNsftV5StepsTest, TwelveRxRoutesGiveTwoRecordsEachRouteOnItsMainCarkit) {
    for (const BenchCase& c : kBenchCases) {
        SCOPED_TRACE(c.what);
        Fresh(c.bench);
        Only(START_FLAG_LTE_NSFT_RX);
        quorsim::NoiseSigma noise;
        noise.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        quorsim::journal::Clear();
        CLteTradNsftV5Class test(handle_, id_);
        std::string text;
        const int32_t code = RunChecked(test, &text);
        quorsim::rf::SetNoise({});
        ASSERT_EQ(code, 0) << text;
        const std::vector<LteNsftRxResult>& records = test.RxTraditionalResults();
        ASSERT_EQ(records.size(), 4u);
        ExpectRxRecord(records[0], 1, {201, 202, 203, 204, 205, 206, 207, 208}, true,
                       c.toleranceDb);
        ExpectRxRecord(records[1], 1, {209, kRxOutsideRoute, 211, 212}, true, c.toleranceDb);
        ExpectRxRecord(records[2], 2, {221}, true, c.toleranceDb);
        ExpectRxRecord(records[3], 3, {229}, false, c.toleranceDb);
        EXPECT_EQ(Rows("", true), 0u);
        // Without the Tx test the Rx test presets the instrument itself, between two sync
        // phases 7 of group 2; no Tx command.
        EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_TxFreqStepPreSetting_r", Id()), 1u);
        std::vector<std::string> preset;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "VANTIX_Common_SetSyncPhase_r") {
                preset.push_back(e.fields);
            } else if (e.function == "VANTIX_LTE_NSFT_TxFreqStepPreSetting_r") {
                preset.push_back("preset");
            }
        }
        ASSERT_GE(preset.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(preset.begin(), preset.begin() + 3),
                  (std::vector<std::string>{"group=2 phase=7 option=0", "preset",
                                            "group=2 phase=7 option=0"}));
        EXPECT_EQ(quorsim::journal::Count(kPusch, Id()), 0u);
        // Each route's Rx port is switched to its main car kit (4) before the route is tried:
        // band 1's twelve, route 210 outside its partial band too, and band 3's one.
        EXPECT_EQ(MainPortLookups(kRxMainCarkit), 13u);
        // One downlink initiation a measured route, band 29's too.
        EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_V3_InitiateBER_r", Id()), 13u);
    }
}

// Each measured route's mixed Rx start is the 26-byte generation-5 record: opMode 1, mode 0,
// the configured measurement count, the test case's downlink, band and duplex mode, the
// 10 MHz bandwidth (index 3), the route at byte 12 and nothing else. On the lossy bench.
TEST_F(LteTradNsftV5StepsTest, EachRouteIsStartedWithTheGeneration5MixedRxRecord) {
    Fresh(kLossy);
    std::string cfg = Cfg();
    const std::string bandwidth = "RX Measurement Bandwidth(MHz)=10\n";
    cfg.replace(cfg.find(bandwidth), bandwidth.size(), bandwidth + "RX Measurement Count=7\n");
    UseCfg(cfg);
    Only(START_FLAG_LTE_NSFT_RX);
    quorsim::journal::Clear();
    CLteTradNsftV5Class test(handle_, id_);
    std::string text;
    ASSERT_EQ(RunChecked(test, &text), 0) << text;
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V3_r", Id()), 0u);
    std::map<uint16_t, const BandRow*> bandOf;
    for (const BandRow& b : kBands) {
        for (uint16_t route : b.rxRoutes) {
            bandOf[route] = &b;
        }
    }
    std::vector<uint16_t> started;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function != kMixRxStart) {
            continue;
        }
        const std::vector<uint8_t> b = BytesOf(e.fields);
        ASSERT_EQ(b.size(), 26u) << e.fields;
        const auto u16 = [&b](size_t at) { return static_cast<unsigned>(b[at] | b[at + 1] << 8); };
        const uint16_t route = static_cast<uint16_t>(u16(12));
        SCOPED_TRACE("route " + std::to_string(route));
        ASSERT_EQ(bandOf.count(route), 1u);
        const BandRow& row = *bandOf[route];
        EXPECT_EQ(b[0], 1);  // opMode
        EXPECT_EQ(b[2], 0);  // mode
        EXPECT_EQ(b[3], 7);  // measCnt
        EXPECT_EQ(u16(4), row.dl);
        EXPECT_EQ(b[6], row.band);
        EXPECT_EQ(b[7], 1);   // FDD
        EXPECT_EQ(b[8], 0);   // tddConfig
        EXPECT_EQ(b[9], 0);   // tddSfConfig
        EXPECT_EQ(b[10], 3);  // 10 MHz
        EXPECT_EQ(b[1] | b[11], 0);
        for (size_t i = 14; i < b.size(); ++i) {
            EXPECT_EQ(b[i], 0) << "byte " << i;
        }
        started.push_back(route);
    }
    // Route 210's partial band leaves out the downlink: it is not started.
    const std::vector<uint16_t> expected = {201, 202, 203, 204, 205, 206, 207,
                                            208, 209, 211, 212, 221, 229};
    EXPECT_EQ(started, expected);
}

TEST_F(LteTradNsftV5StepsTest, AnInstrumentLockedPerCommandEndsTheRunWith1002BeforeAnyStep) {
    quorsim::instrument::SetMultiDutTestMode(3);
    CLteTradNsftV5Class test(handle_, id_);
    std::string text;
    EXPECT_EQ(RunChecked(test, &text), 1002);
    EXPECT_NE(text.find("Section:[Multi Dut Setting], Keyword:TestMode, value:3"),
              std::string::npos)
        << text;
    EXPECT_TRUE(TxCommands().empty());
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_V3_InitiateBER_r", Id()), 0u);
}

// Blank answers are asked again up to five times: four all-zero ones and then a measurement
// pass; five all-zero or five not-measured (999) answers, or an answer of -1, fail 5002.
// A Tx power the phone's field (1/256 dB in 16 bits) cannot carry is refused before any PUSCH:
// 128 dBm would wrap to another level than the one judged.
TEST_F(LteTradNsftV5StepsTest, ATxPowerBeyondThePhonesFieldFails3000BeforeAnyPusch) {
    Only(START_FLAG_LTE_NSFT_TX);
    std::string cfg = Cfg();
    const std::string steps = "Uplink Power (dBm)=26,10\n";
    cfg.replace(cfg.find(steps), steps.size(), "Uplink Power (dBm)=128,10\n");
    UseCfg(cfg);
    CLteTradNsftV5Class test(handle_, id_);
    std::string text;
    EXPECT_EQ(RunChecked(test, &text), 3000) << text;
    EXPECT_NE(text.find("Test case 1: a Tx power beyond its field"), std::string::npos) << text;
    EXPECT_EQ(quorsim::journal::Count(kPusch, Id()), 0u);
    EXPECT_TRUE(test.TxV2Results().empty());
}

// Band 74 (1427-1470 MHz up, 1475-1518 MHz down) has no duplex distance of the item's: a case
// on it that names no downlink would have its Tx steps sync to a guessed cell, so the run fails
// 1002 naming its band before that case's first PUSCH.
TEST_F(LteTradNsftV5StepsTest, ACaseWithoutADownlinkOnABandWithoutADuplexDistanceFails1002) {
    Only(START_FLAG_LTE_NSFT_TX);
    PutU16(4 * 3, 74);
    PutU16(100 + 24 * 4, 74);
    PutU16(100 + 24 * 4 + 2, 741);
    for (int direction = 0; direction < 3; ++direction) {
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, 73, direction, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 73, 1, direction, 2 + direction);
    }
    WireStationCarkit(73);
    UseCfg(Cfg() +
           "[LTE NSFT Test Case_4]\nBAND Indicator=BAND74\nUplink Frequency(100Khz)=14400\n"
           "Downlink Frequency(100Khz)=0\nMCS Mode=4\nUplink Power (dBm)=20\nRB Length=12\n"
           "RB offset=0\n");
    CLteTradNsftV5Class test(handle_, id_);
    std::string text;
    EXPECT_EQ(RunChecked(test, &text), 1002) << text;
    for (const char* part : {"LTE NSFT Test Case_4", "BAND Indicator", "value:74"}) {
        EXPECT_NE(text.find(part), std::string::npos) << text;
    }
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == kPusch) {
            EXPECT_EQ(e.fields.find("band=74 "), std::string::npos) << e.fields;
        }
    }
}

TEST_F(LteTradNsftV5StepsTest, BlankFetchesAreRetriedFiveTimesThen5002) {
    const struct {
        const char* what;
        unsigned blanks;
        double value;
        int answer;  // of the first fetch; 0 for none injected
        int32_t code;
        size_t fetches;  // of the first step
    } cases[] = {
        {"four zero answers", 4, 0.0, 0, 0, 5},
        {"five zero answers", 5, 0.0, 0, 5002, 5},
        {"five 999 answers", 5, 999.0, 0, 5002, 5},
        {"no result", 0, 0.0, -1, 5002, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Only(START_FLAG_LTE_NSFT_TX);
        quorsim::nsft::SetBlankTxFetches(Id(), c.blanks, c.value);
        if (c.answer != 0) {
            quorsim::FailureSpec spec;
            spec.function = kFetch;
            spec.handle = Id();
            spec.result = c.answer;
            quorsim::failures::Inject(spec);
        }
        CLteTradNsftV5Class test(handle_, id_);
        std::string text;
        EXPECT_EQ(RunChecked(test, &text), c.code) << text;
        if (c.code != 0) {
            EXPECT_NE(text.find("Route101"), std::string::npos) << text;
            EXPECT_EQ(quorsim::journal::Count(kFetch, Id()), c.fetches);
        } else {
            EXPECT_EQ(quorsim::journal::Count(kFetch, Id()), c.fetches + 5);
            ExpectTxRecord(test.TxV2Results().at(0), 1, {101, 102, kTxOutsideRoute}, 0.02);
        }
    }
}

// What the bench gets wrong fails the run: a route 3 dB hot fails its power check against the
// truth, and a phone that does not find the cell fails its PUSCH start with 4008.
TEST_F(LteTradNsftV5StepsTest, TheBenchFailsTheRun) {
    {
        SCOPED_TRACE("a hot route");
        Only(START_FLAG_LTE_NSFT_TX);
        SetTruth({{102, 3.0}});
        CLteTradNsftV5Class test(handle_, id_);
        EXPECT_EQ(RunChecked(test), 4000);
        EXPECT_GT(Rows("", true), 0u);
        EXPECT_NEAR(test.TxV2Results().at(0).blocks[1].powerDbm[1], 13.0, 0.02);
    }
    {
        SCOPED_TRACE("no cell");
        Fresh();
        quorsim::NsftFaults faults = quorsim::nsft::Faults(Id());
        faults.txStartStatus = 2;
        quorsim::nsft::SetFaults(Id(), faults);
        CLteTradNsftV5Class test(handle_, id_);
        std::string text;
        EXPECT_EQ(RunChecked(test, &text), 4008);
        EXPECT_NE(text.find("Route101"), std::string::npos) << text;
    }
}

TEST_F(LteTradNsftV5StepsTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    {
        CLteTradNsftV5Class good(handle_, id_);
        std::string text;
        ASSERT_EQ(RunChecked(good, &text), 0) << text;
    }
    // With the Tx test run first the Rx test sends no presetting of its own (phase 7).
    size_t rxPhases = 0;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        rxPhases += e.function == "VANTIX_Common_SetSyncPhase_r" &&
                            e.fields.find("phase=7") != std::string::npos
                        ? 1
                        : 0;
    }
    EXPECT_EQ(rxPhases, 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_TxFreqStepPreSetting_r", Id()), 1u);
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
    ASSERT_TRUE(testing_support::CallsInclude(calls, kUpdate));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "VANTIX_LTE_NSFT_V3_InitiateBER_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] { Fresh(); };
    const std::map<std::string, int32_t> codes = {
        {kPusch, 4008},
        {kUpdate, 4001},
        {"VANTIX_LTE_NSFT_TxFreqStepPreSetting_r", 5009},
        {"VANTIX_Common_SetSyncPhase_r", 5009},
        {"VANTIX_LTE_NSFT_V3_InitiateBER_r", 5009},
        {"QUOR_ERf_ResetCounter_r", 4010},
        {"QUOR_ERf_GetMixRxReport_CaMode_V5_r", 4011},
        {kMixRxStart, 4009},
    };
    sweep.expectFailed = testing_support::ExpectCodes(codes, [this] {
        CLteTradNsftV5Class test(handle_, id_);
        return RunChecked(test);
    });
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
