// The LTE traditional NSFT V7 test run through its driver on the Elva bench phone, Tx only:
// band 1 with Tx routes 3 and 5 whose PA gains err by +0.3 and -0.2 dB, two steps at 10 and
// 23 dBm. Every measured power is compared with the bench's truth (what the route sends, less
// what the cable loses beyond its compensation), every record with the CFG's step, and every
// phone and instrument call of a passing run, failed on its own, fails the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "handle/target_information.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "nsft/lte/lte_trad_nsft_v7_class.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"
#include "quorsim/nsft.h"
#include "support/carkit_switch_recorder.h"
#include "support/each_call_fails.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint16_t kRoute3 = 3, kRoute5 = 5;
constexpr double kStepDbm[] = {10.0, 23.0};
constexpr double kMaxDbm = 23.0;
constexpr uint16_t kUl = 19500, kDl = 21400;  // band 1: 1950 and 2140 MHz
constexpr char kPusch[] = "QUOR_ERf_TxPusch_V5_r";
constexpr char kSfftPusch[] = "QUOR_ERf_TxSfftPusch_V7_r";
constexpr char kUpdate[] = "QUOR_ERf_TxCfgUpdate_r";
constexpr char kStop[] = "QUOR_ERf_StopTestMode_r";
constexpr char kConfigTx[] = "VANTIX_LTE_NSFT_ConfigTxMeasure_r";

struct BandRow {
    uint8_t index;
    uint16_t band;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
};
const BandRow kBand1[] = {{0, 1, 1920000, 1980000, 2110000, 2170000}};

struct BenchCase {
    const char* what;
    lte_nsft_bench::Link link;
    double noiseDb;
    double withinDb;
};
const BenchCase kBenches[] = {
    {"matched cables", {}, 0.0, 0.01},
    {"lossy compensated cables", {{6.0, 5.7}, {2.5, 2.5}, {1.5, 1.5}}, 0.0, 0.01},
    {"noise", {}, 0.15, 0.75},
};

std::string Cfg(const std::string& common = "", const std::string& caseKeys = "") {
    return "[LTE NSFT Common Settings]\n"
           "Enable Query Adjusted Tx Power Info From Target=0\n"
           "TX Measurement Bandwidth(MHz)=10\n" +
           common +
           "[LTE NSFT Test Case_1]\n"
           "BAND Indicator=BAND1\n"
           "Uplink Frequency(100Khz)=19500\n"
           "Downlink Frequency(100Khz)=21400\n"
           "Uplink Bandwidth(MHz)=10\n"
           "Uplink Power(dBm)=10,23\n"
           "Uplink MCS=0,0\n"
           "RB Length=12,12\n"
           "TX Power Delta High Range (dBm)=1,1\n"
           "TX Power Delta Low Range (dBm)=1,1\n"
           "EVM Test Bit Map=0,0\nACLR Test Bit Map=0,0\nSEM Test Bit Map=0,0\n"
           "Flatness Test Bit Map=0,0\nGain Error Test Bit Map=0,0\n"
           "Phase Error Test Bit Map=0,0\n" +
           caseKeys;
}

// The bytes of a record the phone received, from its journal entry's "bytes=" hex.
std::vector<uint8_t> BytesOf(const std::string& fields) {
    std::vector<uint8_t> bytes;
    const size_t at = fields.find("bytes=");
    for (size_t i = at + 6; at != std::string::npos && i + 1 < fields.size() &&
                            std::isxdigit(static_cast<unsigned char>(fields[i])) != 0;
         i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(fields.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

unsigned FieldOf(const std::string& fields, const std::string& name) {
    const std::string wanted = name + "=";
    size_t at = fields.rfind(wanted, 0) == 0 ? 0 : fields.find(" " + wanted);
    if (at == std::string::npos) {
        return 9999u;
    }
    at += fields[at] == ' ' ? 1 : 0;
    return static_cast<unsigned>(std::stoul(fields.substr(at + wanted.size())));
}

unsigned U16At(const std::vector<uint8_t>& b, size_t at) {
    return b.size() > at + 1 ? b[at] | (b[at + 1] << 8) : 9999u;
}

using testing_support::g_rxSwitches;
using testing_support::KeepRxSwitch;

class LteTradNsftV7BenchTest : public target_testing::DynamicPhoneTest {
  protected:
    LteTradNsftV7BenchTest() : DynamicPhoneTest(27) {}
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        Edit([](quorsim::dynamic::DynamicProfile& profile) {
            quorsim::dynamic::Rows& paths = profile.lists[0][1];
            paths.clear();
            for (uint16_t route : {kRoute3, kRoute5}) {
                MMTST_VERIFY_IDX_INFO_V9_T row{};
                row.verifyIndex = route;
                row.band = 1;
                row.fe = route == kRoute3 ? 1 : 2;
                row.feLayoutGroup = 1;
                row.rfRoute = 0x300u + route;
                row.startFrequency = 1920000;
                row.endFrequency = 1980000;
                row.defaultPath = 1;
                quorsim::dynamic::Append(&paths, row);
            }
        });
        // The AFC DAC the driver reads before the test: 4096.
        quorsim::PhoneProfile phone = quorsim::phone::Profile(Id());
        phone.nvramRecords["NVRAM_EF_L1_AFCDATA_LID"] = {8, 1};
        quorsim::phone::SetProfile(Id(), phone);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), "NVRAM_EF_L1_AFCDATA_LID", 1,
                                                   {0x00, 0x10, 0, 0, 0x10, 0, 0, 0}));
        handle_->ResetTargetInfo();
        SetGainErrors({{kRoute3, 0.3}, {kRoute5, -0.2}});
        UseBench(kBenches[0]);
        UseCfg(Cfg());
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 0);
        // The instrument connected: the sync phases need it.
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
    }
    void TearDown() override {
        quorsim::rf::SetNoise({});
        DynamicPhoneTest::TearDown();
    }
    void Fresh() {
        TearDown();
        SetUp();
    }
    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }
    void UseBench(const BenchCase& bench) {
        bench_ = bench;
        lte_nsft_bench::SetLink(Id(), bench.link, kBand1);
        quorsim::rf::SetNoise({bench.noiseDb, 0.0, 0.0, 0.0});
    }
    // Each route flat over band 1 with its PA gain `error` dB above the nominal one.
    void SetGainErrors(const std::map<uint16_t, double>& errors) {
        errors_ = errors;
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        for (const auto& [route, error] : errors) {
            quorsim::MmrfTxRouteTruth tx;
            tx.band = 1;
            tx.lowKhz = 1920000;
            tx.highKhz = 1980000;
            for (double& gain : tx.paGainDb) {
                gain = tx.nominalPaGainDb + error;
            }
            tx.gainSlopeDbPerMHz = 0.0;
            tx.saturationDbm = 45.0;
            tx.rippleDb = 0.0;
            truth.mmrf.tx[{0, route}] = tx;
        }
        quorsim::truth::Set(Id(), truth);
    }
    // What the instrument should read of step `k` on the route: min(P, Pmax) + e, less what the
    // Tx cable loses beyond its compensation.
    double Expected(uint16_t route, size_t k) const {
        const lte_nsft_bench::Cable& c = bench_.link.tx;
        return std::min(kStepDbm[k], kMaxDbm) + errors_.at(route) - (c.trueDb - c.compensatedDb);
    }
    // The car-kit station of the car-kit tests: route 3 on Tx car kit 2 (port 12), route 5 on
    // car kit 3 (port 13); the sync route 20 on RXM car kit 6 (port 26) and RXD car kit 7
    // (port 27).
    void UseCarkitStation() {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        const S_CARKIT_MAP_ROUTE_ENTRY tx[] = {{kRoute3, 1, 2, 2}, {kRoute5, 1, 3, 3}};
        const S_CARKIT_MAP_ROUTE_ENTRY rx[] = {{20, 1, 6, 7}};
        profile.carkitLists[4].resize(sizeof tx);
        std::memcpy(profile.carkitLists[4].data(), tx, sizeof tx);
        profile.carkitLists[5].resize(sizeof rx);
        std::memcpy(profile.carkitLists[5].data(), rx, sizeof rx);
        quorsim::capability::SetProfile(Id(), profile);
        quorsim::capability::SetMmrfItem(Id(), 27, (3u << 2) | 1u);
        handle_->ResetTargetInfo();
        quorsim::ports::SetCarkitMode(true);
        quorsim::ports::SetCarkitLossAlways(true);
        const struct {
            uint8_t carkit;
            int port, direction;
            double trueDb, compensatedDb;
        } cables[] = {
            {2, 12, 0, 4.0, 3.8}, {3, 13, 0, 5.0, 4.5}, {6, 26, 1, 2.0, 2.0}, {7, 27, 1, 2.0, 2.0}};
        for (const auto& k : cables) {
            quorsim::ports::SetPort(quorsim::SimRat::kLte, 0, k.carkit, k.direction, k.port);
            quorsim::ports::SetCarkitLoss(k.direction, k.carkit, {{17000, k.compensatedDb}});
            quorsim::rf::SetTrueLoss(Id(), k.port, k.direction, {{17000, k.trueDb}});
        }
    }
    void SetCapability(size_t item, uint32_t word) {
        quorsim::capability::CapabilityProfile p = quorsim::capability::Profile(Id());
        p.lte[quorsim::capability::kLteFirstCalibrationItem + item] = word;
        quorsim::capability::SetProfile(Id(), p);
        handle_->ResetTargetInfo();
    }
    // The driver's run; the item's code when it failed (0 when it passed).
    int32_t Run(CLteTradNsftV7Class& test) {
        quorsim::journal::Clear();
        target_testing::g_lines.clear();
        return test.Run() == 0 ? 0 : test.ICommonInterface::ErrorStatus().GetCode();
    }
    static size_t LogLinesWith(const std::string& part) {
        return static_cast<size_t>(std::count_if(
            target_testing::g_lines.begin(), target_testing::g_lines.end(),
            [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }
    // The log's error lines, for a failure message.
    static std::string ErrorLines() {
        std::string text;
        for (const std::string& line : target_testing::g_lines) {
            if (line.find("rror") != std::string::npos) {
                text += line + "\n";
            }
        }
        return text;
    }
    int32_t Run() {
        CLteTradNsftV7Class test(handle_, id_);
        return Run(test);
    }
    void ExpectReports(CLteTradNsftV7Class& test, double withinDb) {
        const std::vector<LteNsftTestCase>& list = test.TestCaseList();
        ASSERT_EQ(list.size(), 1u);
        ASSERT_EQ(list[0].txRouteReports.size(), 2u);
        const uint16_t routes[] = {kRoute3, kRoute5};
        for (size_t r = 0; r < 2; ++r) {
            const LteNsftTxRouteReport& report = list[0].txRouteReports[r];
            EXPECT_EQ(report.txRoute, routes[r]);
            ASSERT_EQ(report.stepReports.size(), 2u);
            for (size_t k = 0; k < 2; ++k) {
                EXPECT_NEAR(report.stepReports[k].txPower, Expected(routes[r], k), withinDb)
                    << "route " << routes[r] << " step " << k;
                EXPECT_TRUE(report.stepReports[k].errorInfo.empty());
            }
        }
    }
    std::vector<quorsim::JournalEntry> Entries(const std::vector<std::string>& functions) const {
        std::vector<quorsim::JournalEntry> kept;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (std::find(functions.begin(), functions.end(), e.function) != functions.end()) {
                kept.push_back(e);
            }
        }
        return kept;
    }

    testing_support::TemporaryFolder folder_;
    BenchCase bench_ = kBenches[0];
    std::map<uint16_t, double> errors_;
};

TEST_F(LteTradNsftV7BenchTest, MeasuredPowersFollowTheTruthOnEveryBench) {
    for (const BenchCase& bench : kBenches) {
        SCOPED_TRACE(bench.what);
        Fresh();
        UseBench(bench);
        CLteTradNsftV7Class test(handle_, id_);
        ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText()
                                << ErrorLines();
        ExpectReports(test, bench.withinDb);
    }
}

TEST_F(LteTradNsftV7BenchTest, SyncPhasesRunInOrderAroundTheTxPart) {
    CLteTradNsftV7Class test(handle_, id_);
    ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText() << ErrorLines();
    // (function kind, phase): S set, E enter, L leave, T the instrument's Tx test start.
    std::string order;
    for (const quorsim::JournalEntry& e :
         Entries({"VANTIX_Common_SetSyncPhase_r", "VANTIX_Common_EnterSyncPhase_r",
                  "VANTIX_Common_LeaveSyncPhase_r", "VANTIX_LTE_NSFT_StartTxTest_r"})) {
        if (e.function == "VANTIX_LTE_NSFT_StartTxTest_r") {
            order += "T ";
            continue;
        }
        const bool set = e.function == "VANTIX_Common_SetSyncPhase_r";
        // The LTE group is 2; the callers pass the group first.
        const unsigned group = set ? FieldOf(e.fields, "group") : FieldOf(e.fields, "phase");
        const unsigned phase = set ? FieldOf(e.fields, "phase") : FieldOf(e.fields, "group");
        if (group != 2) {
            continue;
        }
        order += std::string(set                                             ? "S"
                             : e.function.find("Enter") != std::string::npos ? "E"
                                                                             : "L") +
                 std::to_string(phase) + " ";
    }
    // Phase 4 before the Tx part (the bandwidth's presetting marks it twice more), 5 and 6
    // entered and left around the test case's routes, then 7, the Tx test start, 7 and 8.
    EXPECT_EQ(order, "S4 S4 S4 E5 E6 L5 L6 S7 T S7 S8 ") << order;
}

TEST_F(LteTradNsftV7BenchTest, TxReuseUpdatesTheRunningPuschAfterTheFirstStep) {
    struct Case {
        const char* what;
        const char* common;
        std::vector<std::string> sequence;
    };
    const Case cases[] = {
        // EVM type 0: the phone keeps sending; later steps only update it (0x0F names the
        // route as well, for the next route's first step), and no stop comes between.
        {"reuse", "", {"stop", "pusch r3", "update 0e r3", "update 0f r5", "update 0e r5", "stop"}},
        // Any other type: each step a PUSCH of its own, stopped after its fetch.
        {"no reuse",
         "EVM_measurement_type=1\n",
         {"stop", "pusch r3", "stop", "pusch r3", "stop", "pusch r5", "stop", "pusch r5", "stop",
          "stop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        UseCfg(Cfg(c.common));
        CLteTradNsftV7Class test(handle_, id_);
        ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText()
                                << ErrorLines();
        ExpectReports(test, 0.01);
        std::vector<std::string> sequence;
        for (const quorsim::JournalEntry& e : Entries({kPusch, kUpdate, kStop})) {
            if (e.function == kStop) {
                sequence.push_back("stop");
            } else if (e.function == kPusch) {
                sequence.push_back("pusch r" + std::to_string(FieldOf(e.fields, "route")));
            } else {
                const std::vector<uint8_t> b = BytesOf(e.fields);
                ASSERT_EQ(b.size(), 10u);
                char mask[8];
                std::snprintf(mask, sizeof mask, "%02x", b[0]);
                sequence.push_back(std::string("update ") + mask + " r" +
                                   std::to_string(U16At(b, 2)));
                // The first step's form (0x0F) carries 10 dBm, the second's 23 dBm, x 256.
                EXPECT_EQ(static_cast<int16_t>(U16At(b, 4)), b[0] == 0x0F ? 2560 : 5888);
                EXPECT_EQ(b[7], 12);  // the step's RB length
            }
        }
        // The run's first stop, the stop after the test case (and the driver's at the end).
        while (sequence.size() > c.sequence.size() && sequence.back() == "stop") {
            sequence.pop_back();
        }
        EXPECT_EQ(sequence, c.sequence);
    }
}

TEST_F(LteTradNsftV7BenchTest, SyncFreeTxSendsTheSfftPuschOrMarksThePusch) {
    constexpr size_t kSyncFreeItem = 52, kTxSfftVersionItem = 59;
    for (const bool txSfft : {true, false}) {
        SCOPED_TRACE(txSfft ? "Tx SFFT capable" : "sync-free without Tx SFFT");
        Fresh();
        SetCapability(kSyncFreeItem, quorsim::capability::Capable(1));
        SetCapability(kTxSfftVersionItem, txSfft ? quorsim::capability::Capable(1) : 0u);
        UseCfg(Cfg("Enable SyncFree Tx=1\nEVM_measurement_type=1\n"));
        CLteTradNsftV7Class test(handle_, id_);
        ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText()
                                << ErrorLines();
        EXPECT_TRUE(test.IsSyncFreeTx());
        ExpectReports(test, 0.01);
        // The instrument sends its downlink 600 kHz up.
        for (const quorsim::JournalEntry& e : Entries({kConfigTx})) {
            EXPECT_EQ(FieldOf(e.fields, "dl"), kDl + 6u) << e.fields;
        }
        const std::vector<quorsim::JournalEntry> sfft = Entries({kSfftPusch});
        const std::vector<quorsim::JournalEntry> pusch = Entries({kPusch});
        ASSERT_EQ(sfft.size(), txSfft ? 4u : 0u);
        ASSERT_EQ(pusch.size(), txSfft ? 0u : 4u);
        for (const quorsim::JournalEntry& e : txSfft ? sfft : pusch) {
            const std::vector<uint8_t> b = BytesOf(e.fields);
            if (txSfft) {
                ASSERT_EQ(b.size(), 92u);
                EXPECT_EQ(U16At(b, 6), kUl);
                EXPECT_EQ(U16At(b, 28), kDl);  // the phone's own downlink, not the shifted one
                EXPECT_EQ(b[30], 1);           // synchronised on the main path
            } else {
                ASSERT_EQ(b.size(), 84u);
                EXPECT_EQ(b[29], 2);
                EXPECT_EQ(U16At(b, 30), kDl);
            }
        }
    }
}

TEST_F(LteTradNsftV7BenchTest, ARouteThreeDbHighFailsTheCheckAndARetryReplacesAFirstTryError) {
    SetGainErrors({{kRoute3, 0.3}, {kRoute5, 3.0}});
    EXPECT_EQ(Run(), 4000);

    // The error goes away after the first try: the retry of the failed steps replaces them.
    Fresh();
    SetGainErrors({{kRoute3, 0.3}, {kRoute5, 3.0}});
    UseCfg(Cfg("NSFT Retry Count By Step=1\n"));
    CLteTradNsftV7Class test(handle_, id_);
    test.ParseNsftConfig();
    test.StartTest();
    SetGainErrors({{kRoute3, 0.3}, {kRoute5, -0.2}});
    quorsim::journal::Clear();
    test.StartRetry();
    EXPECT_NO_THROW(test.StartCheck());
    const LteNsftTxRouteReport& r5 = test.TestCaseList()[0].txRouteReports[1];
    ASSERT_EQ(r5.txRoute, kRoute5);
    EXPECT_EQ(r5.stepRetryNo, (std::vector<int32_t>{1, 1}));
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(r5.stepReports[k].txPower, Expected(kRoute5, k), 0.01);
    }
    // Only route 5 ran again, inside sync phase 1.
    for (const quorsim::JournalEntry& e : Entries({kPusch})) {
        EXPECT_EQ(FieldOf(e.fields, "route"), kRoute5);
    }
    size_t retryPhases = 0;
    for (const quorsim::JournalEntry& e : Entries({"VANTIX_Common_EnterSyncPhase_r"})) {
        // The callers pass the LTE group (2) first, then the phase.
        retryPhases += FieldOf(e.fields, "phase") == 2 && FieldOf(e.fields, "group") == 1 ? 1 : 0;
    }
    EXPECT_EQ(retryPhases, 1u);

    // A persistent error stays failed after the retry.
    Fresh();
    SetGainErrors({{kRoute3, 0.3}, {kRoute5, 3.0}});
    UseCfg(Cfg("NSFT Retry Count By Step=1\n"));
    EXPECT_EQ(Run(), 4000);
}

TEST_F(LteTradNsftV7BenchTest, ToleratedStepErrorsDeferTheFirstAndALaterTryPasses) {
    UseCfg(Cfg("Error Tolerant Mode=1\nEVM_measurement_type=1\n"));
    // The phone refuses route 5's first PUSCH, then its second one.
    quorsim::FailureSpec spec;
    spec.function = kPusch;
    spec.handle = Id();
    spec.nthCall = 3;
    spec.times = 2;
    CLteTradNsftV7Class test(handle_, id_);
    test.ParseNsftConfig();
    quorsim::failures::Inject(spec);
    try {
        test.StartTest();
        ADD_FAILURE() << "the tolerated error was not raised";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4008);
        EXPECT_NE(std::string(e.GetDetail()).find("Testcase:1"), std::string::npos)
            << e.GetDetail();
    }
    const std::vector<LteNsftTxRouteReport>& reports = test.TestCaseList()[0].txRouteReports;
    ASSERT_EQ(reports.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        // Route 3 measured; route 5's steps marked not measured with the error's text.
        EXPECT_NEAR(reports[0].stepReports[k].txPower, Expected(kRoute3, k), 0.01);
        EXPECT_EQ(reports[1].stepReports[k].txPower, 999.0);
        EXPECT_EQ(reports[1].stepReports[k].modulation[0], 999.0);
        EXPECT_EQ(reports[1].stepReports[k].flatnessFlags[0], 127);
        EXPECT_NE(
            reports[1].stepReports[k].errorInfo.find("DUT - Sync failed before uplink measurement"),
            std::string::npos)
            << reports[1].stepReports[k].errorInfo;
    }
    // Every step was tried: route 5's two PUSCHs were sent (and refused).
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    EXPECT_EQ(test.DeferredError().GetCode(), 4008);
    // A later try measures cleanly and passes: the earlier try's error is not raised again.
    EXPECT_NO_THROW(test.StartTest());
    EXPECT_NO_THROW(test.StartRetry());
    EXPECT_NO_THROW(test.StartCheck());

    // Through the driver: two tries, the first failing on a tolerated step, the second passing.
    Fresh();
    UseCfg(Cfg("Error Tolerant Mode=1\n") + "[ShareLibrary Settings]\nNSFT Retry Count=1\n");
    quorsim::failures::Inject(spec);
    EXPECT_EQ(Run(), 0);
}

// A car-kit station: route 3 on Tx car kit 2 (instrument port 12, its cable 0.2 dB beyond its
// compensation), route 5 on car kit 3 (port 13, 0.5 dB beyond); the sync route 20 listens on
// RXM car kit 6 (port 26) and RXD car kit 7 (port 27). Each route's power follows its own
// car kit's cable, the sync route's Rx port opens with mask 1 (RXD's port with the RXM car
// kit bypassed) and is closed again after the route.
TEST_F(LteTradNsftV7BenchTest, CarkitModeSwitchesEachRoutesCarkitAndTheSyncRoutesRxPort) {
    struct Case {
        const char* what;
        const char* bypass;
        unsigned rxPort;
        unsigned antType;
    };
    const Case cases[] = {{"RXM car kit", "", 26, 1}, {"RXM car kit bypassed", "6", 27, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        UseCarkitStation();
        UseCfg(Cfg() + "[Bypass Setting]\nBypassCarkitNumber=" + c.bypass + "\n");
        g_rxSwitches.clear();
        handle_->RegisterCarkitSwitchHandler(nullptr, &KeepRxSwitch);
        CLteTradNsftV7Class test(handle_, id_, true);
        ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText()
                                << ErrorLines();
        EXPECT_TRUE(test.IsCarkitMode());
        const std::vector<LteNsftTxRouteReport>& reports = test.TestCaseList()[0].txRouteReports;
        ASSERT_EQ(reports.size(), 2u);
        const double missDb[] = {0.2, 0.5};
        for (size_t r = 0; r < 2; ++r) {
            EXPECT_EQ(reports[r].carkit, r == 0 ? 2 : 3);
            for (size_t k = 0; k < 2; ++k) {
                EXPECT_NEAR(reports[r].stepReports[k].txPower,
                            Expected(reports[r].txRoute, k) - missDb[r], 0.01);
            }
        }
        // One open and one close per route, each naming the one port.
        const std::vector<quorsim::JournalEntry> opens = Entries({"VANTIX_LTE_OpenRxPort_r"});
        const std::vector<quorsim::JournalEntry> closes = Entries({"VANTIX_LTE_CloseRxPort_r"});
        ASSERT_EQ(opens.size(), 2u);
        ASSERT_EQ(closes.size(), 2u);
        const std::string ports = "count=1 ports=" + std::to_string(c.rxPort);
        for (const auto* list : {&opens, &closes}) {
            for (const quorsim::JournalEntry& e : *list) {
                EXPECT_EQ(e.fields, ports);
            }
        }
        EXPECT_TRUE(quorsim::nsft::OpenLteRxPorts(Id()).empty());
        const std::string entry = std::to_string(c.antType == 1 ? 6 : 7) + "/" +
                                  std::to_string(c.antType) + "/" + std::to_string(c.rxPort);
        EXPECT_EQ(g_rxSwitches, (std::vector<std::string>{entry, entry}));
        handle_->RegisterCarkitSwitchHandler(nullptr, nullptr);
    }
}

TEST_F(LteTradNsftV7BenchTest, ConfigurationSwitchesAndSummaryFollowTheCfgAndThePhone) {
    // Both forcing keys present: the second wins, whatever their values. Sync-free Tx asked of
    // a phone without the sync-free capability: left off, with one error line.
    UseCfg(Cfg("Force turn on RxUpdt=0\nForce turn off RxUpdt=0\nEnable SyncFree Tx=1\n"));
    {
        CLteTradNsftV7Class test(handle_, id_);
        target_testing::g_lines.clear();
        ASSERT_NO_THROW(test.ParseNsftConfig());
        EXPECT_FALSE(test.IsRxConfigUpdateEnabled());
        EXPECT_FALSE(test.IsSyncFreeTx());
        EXPECT_EQ(LogLinesWith("DUT doesn't support sync free test. this setting: "
                               "'Enable SyncFree Tx', will be disabled."),
                  1u);
        EXPECT_TRUE(test.IsTxReuse());  // EVM type 0
        EXPECT_EQ(test.TxMeasurementBandwidths(), (std::vector<uint8_t>{3}));
        // The summary: the parts that run and each test case once.
        EXPECT_EQ(LogLinesWith("   Test Mode: Tx Trad."), 1u);
        EXPECT_EQ(LogLinesWith("   Test Case: 1"), 1u);
        CLteTradNsftV7Class::FlowFlags flags;
        test.GetFlowFlags(flags);
        EXPECT_EQ(flags.isDivideFlow, 1);  // a single-port station
        EXPECT_EQ(flags.txReuse, 1);
        EXPECT_EQ(flags.isSyncFreeTx, 0);
    }
    UseCfg(Cfg("Force turn on RxUpdt=0\n"));
    {
        CLteTradNsftV7Class test(handle_, id_);
        ASSERT_NO_THROW(test.ParseNsftConfig());
        EXPECT_TRUE(test.IsRxConfigUpdateEnabled());
    }
    // The Rx part is not in this test: asked for, the parse refuses before anything is sent.
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
    UseCfg(Cfg());
    CLteTradNsftV7Class test(handle_, id_);
    quorsim::journal::Clear();
    try {
        test.ParseNsftConfig();
        ADD_FAILURE() << "a run with the Rx flag parsed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4004);
    }
    EXPECT_EQ(quorsim::journal::Count(kPusch, Id()), 0u);
}

// A route that fails on a car-kit station leaves nothing behind: its Rx port is closed, the
// phone's RF stopped and phases 5 and 6 left, so DUTs sharing the instrument go on.
TEST_F(LteTradNsftV7BenchTest, AFailedRouteClosesItsPortAndLeavesItsPhases) {
    UseCarkitStation();
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_NSFT_FetchTxResult_r";
    spec.handle = Id();
    spec.nthCall = 3;  // route 5's first step
    spec.times = 0;
    quorsim::failures::Inject(spec);
    CLteTradNsftV7Class test(handle_, id_, true);
    EXPECT_NE(Run(test), 0);
    EXPECT_TRUE(quorsim::nsft::OpenLteRxPorts(Id()).empty());
    EXPECT_EQ(Entries({"VANTIX_LTE_OpenRxPort_r"}).size(),
              Entries({"VANTIX_LTE_CloseRxPort_r"}).size());
    std::vector<unsigned> left;
    for (const quorsim::JournalEntry& e : Entries({"VANTIX_Common_LeaveSyncPhase_r"})) {
        // The callers pass the LTE group (2) first, then the phase.
        if (FieldOf(e.fields, "phase") == 2) {
            left.push_back(FieldOf(e.fields, "group"));
        }
    }
    EXPECT_EQ(left, (std::vector<unsigned>{5, 6}));
    quorsim::failures::Clear();
}

TEST_F(LteTradNsftV7BenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    const auto run = [this] { return Run(); };
    ASSERT_EQ(run(), 0);
    const std::vector<testing_support::JournalCall> calls =
        // The driver's sync mark, instrument release and barrier only log their refusals; the
        // RF stop only logs its own.
        testing_support::DistinctJournalCalls(
            Id(), {kStop, "VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r",
                   "VANTIX_Common_WaitOtherDuts_r"});
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] { Fresh(); };
    sweep.times = 0;
    sweep.expectFailed = [&run](const testing_support::JournalCall& call) {
        EXPECT_NE(run(), 0) << call.function;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
