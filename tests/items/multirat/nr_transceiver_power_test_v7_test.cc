// The NR transceiver power test on the bench's V8-interface phone: its SRS Tx calibration
// information lists verify index 7 of n78 in two TAS states (carkits 1 and 2), each state
// adding 0.5 dB of front-end loss behind the transceiver. The phone is held in each state and
// transmits every power step, then reports its own transceiver power; the largest in-range
// power of the route gives the limits that reach the phone's NR power-limit table and the
// calibration-data file. Expected figures come from the CFG text and the phone's truth (its
// route, its front end per state, its listed maximum power), never from the item.

#include "items/multirat/nr_transceiver_power_test_v7.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../../support/each_call_fails.h"
#include "../../target/dynamic_test_support.h"
#include "../../target/mmrf_test_phone.h"
#include "foundation/ports/captured_log.h"
#include "handle/flows/transceiver_power_flows.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability.h"
#include "quorsim/lte_nr_modes.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_power.h"
#include "quorsim/power_limits.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "transceiver_power_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace transceiver_power_testing;

constexpr uint16_t kNrCode = 6;
constexpr uint16_t kBand = 78;
constexpr uint16_t kVerifyIndex = 7;
constexpr uint16_t kCalIndex = 70;
constexpr uint32_t kUplinkKhz = 3500000;
constexpr uint32_t kChannelKhz = 100000;
constexpr uint16_t kListedMaxQ5 = 752;  // the phone lists 23.5 dBm for the route
constexpr char kFileSection[] = "NR Max PA Input Limitation";
// The route's SRS states: {carkit, TAS state}.
constexpr std::array<std::array<uint8_t, 2>, 2> kStates = {{{1, 1}, {2, 2}}};

std::string Cfg(const std::string& common, const std::string& testCase) {
    return "[NR Transceiver Power Common Settings]\n" + common +
           "[NR Transceiver Power Test Case_1]\n"
           "BAND Indicator=n78\n"
           "Uplink Frequency(1Khz)=3500000\n"
           "Uplink Power (dBm)=10,15,20\n"
           "Path=70\n"
           "NT Transceiver Base Delta=0.5\n"
           "HT NT Transceiver Limitation Delta=1.0\n"
           "LT NT Transceiver Limitation Delta=-0.25\n"
           "Uplink Bandwidth(MHz)=100\n"
           "Uplink SCS (KHz)=30\n"
           "Uplink RB Offset=0\n"
           "Uplink RB Length=50\n" +
           testCase;
}

const std::string kWriteBack = "Write_Back_Band=78\nWrite_Back_Enabled=1\n";
const std::string kRanges = "Tpc Power High Range (dBm)=28\nMax Tpc Power High Range (dBm)=27\n";

// The force requests the phone received: {force, Tx state, Rx state}.
std::vector<std::array<int, 3>> ForceRequests(int handle) {
    std::vector<std::array<int, 3>> requests;
    for (const auto& bytes : quorsim::lte_nr_modes::Modes(handle).forceTasRequests) {
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), 0x40) << "the NR TAS code";
        requests.push_back({bytes[2], bytes[3], bytes[4]});
    }
    return requests;
}

class NrTransceiverPowerTest : public target_testing::DynamicPhoneTest {
  protected:
    void TearDown() override {
        quorsim::rf::SetNoise({});
        handle_->RegisterReportCallback(nullptr, nullptr);
        DynamicPhoneTest::TearDown();
    }
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &KeepRow);
        quorsim::dynamic::UseDornPhone(Id());
        // The NR side of the phone: band n78 with Tx verify index 7 (calibration index 70),
        // listed at 23.5 dBm up to 100 MHz.
        Edit([](quorsim::dynamic::DynamicProfile& profile) {
            auto& nr = profile.lists[1];
            nr.clear();
            quorsim::dynamic::Append(&nr[0], MMTST_TRX_BAND_INFO_T{kBand, 0, 0});
            const MMTST_VERIFY_IDX_SX_INFO_V8_T tx{kVerifyIndex, kBand, 2, 1, 0, kCalIndex, 3300000,
                                                   3800000,      1,     0, 0, 0, 0,         0};
            quorsim::dynamic::Append(&nr[1], tx);
            MMTST_TX_INFO_EXT_V8_T max{};
            max.band = kBand;
            max.verifyIndex = kVerifyIndex;
            max.count = 1;
            max.bandwidthKhz[0] = kChannelKhz;
            max.maxPower[0] = kListedMaxQ5;
            quorsim::dynamic::Append(&nr[13], max);
        });
        target_testing::UseNrGeneration(Id(), 2);
        // The phone announces its NR transceiver test and the TPC information with mode.
        const uint32_t word = quorsim::capability::Profile(Id()).mmrf[3 + 67];
        quorsim::capability::SetMmrfItem(Id(), 67, word | 1u | (1u << 24));
        // ... and tells its maximum power per route.
        quorsim::capability::SetMmrfItem(Id(), 45, quorsim::capability::Capable(0));
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        quorsim::MmrfTxRouteTruth route;
        route.band = kBand;
        route.calIndex = kCalIndex;
        route.lowKhz = 3300000;
        route.highKhz = 3800000;
        route.bandwidthsKhz = {kChannelKhz};
        route.saturationDbm = 30.0;
        for (double& gain : route.paGainDb) {
            gain = route.nominalPaGainDb + 0.3;
        }
        for (const auto& [carkit, state] : kStates) {
            route.srsCarkits.push_back({carkit, state, 0.0, 0.0});
        }
        truth.mmrf.tx[{1, kVerifyIndex}] = route;
        quorsim::truth::Set(Id(), truth);
        route_ = route;
        handle_->ResetTargetInfo();
        const std::string result = folder_.File("result.cal");
        std::ofstream(result).close();
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(result.c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
    }
    void UseCfg(const std::string& text) {
        cfg_ = text;
        mmrf_testing::UseCfgText(handle_, folder_, text);
    }
    // A fresh bench with the same CFG text.
    void Reset() {
        const std::string cfg = cfg_;
        TearDown();
        SetUp();
        UseCfg(cfg);
    }
    // What the phone sends for a step by its truth: the step capped at the listed maximum,
    // through its PA and compression (no stored tables).
    double TrueAntennaDbm(double stepDbm) const {
        const double sent = std::min(stepDbm, kListedMaxQ5 / 32.0);
        const double linear = sent +
                              quorsim::mmrf_truth::TxGainDb(route_, 0, kChannelKhz, kUplinkKhz) -
                              route_.nominalPaGainDb;
        return quorsim::mmrf_truth::CompressedTxDbm(route_, linear);
    }
    // The transceiver power the phone reports: the antenna output behind its front end, 2.5
    // dB plus 0.5 dB per TAS state.
    int16_t TrueTransceiver(double stepDbm, int state) const {
        return static_cast<int16_t>(Q5(TrueAntennaDbm(stepDbm)) + Q5(2.5 + 0.5 * state));
    }
    int32_t RunItem(int32_t* code = nullptr, std::string* detail = nullptr) {
        return RunTransceiverItem<CNrTransceiverPowerTestV7Class>(
            handle_, id_, target_testing::g_lines, code, detail);
    }
    std::vector<quorsim::power_limits::Entry> Stored() const {
        return quorsim::power_limits::Table(Id(), kNrCode);
    }
    std::string FileKey(const char* key) const {
        return handle_->GetCalibrationResult()->ReadString(kFileSection, key, "");
    }
    // The limits of m by the CFG's deltas: NT + 0.5 dB, HT + 1.5 dB, LT + 0.25 dB.
    void ExpectWrittenFrom(int16_t m) {
        const int16_t normal = static_cast<int16_t>(m + 16);
        const int16_t high = static_cast<int16_t>(m + 48);
        const int16_t low = static_cast<int16_t>(m + 8);
        const auto stored = Stored();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].route, kCalIndex);
        EXPECT_EQ(stored[0].highTemperature, high);
        EXPECT_EQ(stored[0].normalTemperature, normal);
        EXPECT_EQ(stored[0].lowTemperature, low);
        EXPECT_EQ(FileKey("Path70_Limit_NT"), Dbm(normal));
        EXPECT_EQ(FileKey("Path70_Limit_HT"), Dbm(high));
        EXPECT_EQ(FileKey("Path70_Limit_LT"), Dbm(low));
    }
    void ExpectNothingWritten() {
        EXPECT_EQ(quorsim::power_limits::Writes(Id(), kNrCode), 0u);
        EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists(kFileSection));
    }

    quorsim::MmrfTxRouteTruth route_;
    std::string cfg_;
    testing_support::TemporaryFolder folder_;
};

// The phone's two SRS states of verify index 7 give two TAS cases; each is forced before its
// three PUSCH/TPC pairs and released once at the end. Every transceiver row holds the truth
// of its state, and the largest in-range power (the 20 dBm step in state 2) gives the limits
// in the NR table under calibration index 70 and in the file.
TEST_F(NrTransceiverPowerTest, SrsStatesAreMeasuredInTurnAndGiveTheLimits) {
    UseCfg(Cfg(kWriteBack, kRanges));
    CNrTransceiverPowerTestV7Class item(handle_, id_);
    ASSERT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();

    ASSERT_EQ(item.TasCases().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const NrTasTestCase& tas = item.TasCases()[i];
        EXPECT_EQ(tas.band, kBand);
        EXPECT_EQ(tas.txRoute, kVerifyIndex);
        EXPECT_EQ(tas.txCarkit, kStates[i][0]);
        EXPECT_EQ(tas.txTasState, kStates[i][1]);
    }
    const std::vector<std::array<int, 3>> forced = {{1, 1, 0}, {1, 2, 0}, {0, 0, 0}};
    EXPECT_EQ(ForceRequests(Id()), forced);
    // In call order: a force, then three PUSCH/TPC pairs each ended by the RF stop.
    std::vector<std::string> order;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        for (const char* name : {"QUOR_MMRf_ForceTasState_V7_r", "QUOR_NRf_TxPusch_V7_r",
                                 "QUOR_MMRf_GetTpcInfo_2_r", "QUOR_NRf_TestStop_V7_r"}) {
            if (entry.function == name) {
                order.push_back(name);
            }
        }
    }
    std::vector<std::string> expected;
    for (int state = 0; state < 2; ++state) {
        expected.push_back("QUOR_MMRf_ForceTasState_V7_r");
        for (int step = 0; step < 3; ++step) {
            expected.insert(expected.end(), {"QUOR_NRf_TxPusch_V7_r", "QUOR_MMRf_GetTpcInfo_2_r",
                                             "QUOR_NRf_TestStop_V7_r"});
        }
    }
    expected.push_back("QUOR_MMRf_ForceTasState_V7_r");
    EXPECT_EQ(order, expected);

    EXPECT_EQ(g_rows.size(), 54u) << "nine rows per step";
    const auto transceiver = RowsNamed("transceiver_output_power");
    ASSERT_EQ(transceiver.size(), 6u);
    const double steps[] = {10, 15, 20};
    for (size_t n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        const int state = kStates[n / 3][1];
        EXPECT_NEAR(transceiver[n].value, TrueTransceiver(steps[n % 3], state) / 32.0,
                    kRowResolution);
        EXPECT_DOUBLE_EQ(transceiver[n].upperLimit, 28.0);
        EXPECT_EQ(transceiver[n].result, 1);
    }
    const int16_t m = TrueTransceiver(20, 2);
    ASSERT_GT(m, TrueTransceiver(20, 1)) << "the later state's front end loses more";
    ExpectWrittenFrom(m);
    // The written-paths table: band 78 lists calibration index 70 and writes it.
    char line[128];
    std::snprintf(line, sizeof line, "%4d,               %23s,               %21s", kBand, "70",
                  "70");
    EXPECT_EQ(target_testing::LinesWith(line), 1u) << line;
    // The table opens and closes with the same banner.
    EXPECT_EQ(
        target_testing::LinesWith("===============NR Path Written NVRAM info================"), 2u);
    // The case's report title, from the CFG and the MCS default, also marks it in the log.
    EXPECT_EQ(target_testing::LinesWith("[TX Test Case 1], n78, Uplink Frequency(KHz), 3500000, "
                                        "Bandwidth(MHz), 100, MCS, 0, SCS, 30, RB Offset, 0, RB "
                                        "Length, 50"),
              1u);
}

// A 30 dBm step is sent at the 23.5 dBm the phone lists for the route (23.5 x 256 = 6016),
// and the phone reports that target.
TEST_F(NrTransceiverPowerTest, ListedMaximumCapsAStep) {
    std::string text = Cfg(kWriteBack,
                           "Tpc Power High Range (dBm)=32\nMax Tpc Power High Range "
                           "(dBm)=31\n");
    text.replace(text.find("Uplink Power (dBm)=10,15,20"), 27, "Uplink Power (dBm)=30");
    UseCfg(text);
    quorsim::nsft::TransceiverTruth truth = quorsim::nsft::TransceiverTruthOf(Id());
    truth.maxTransceiverDbm = 30.0;
    quorsim::nsft::SetTransceiverTruth(Id(), truth);
    ASSERT_EQ(RunItem(), 0);
    size_t sent = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_NRf_TxPusch_V7_r") {
            ++sent;
            EXPECT_NE(entry.fields.find(" power=6016 "), std::string::npos) << entry.fields;
        }
    }
    EXPECT_EQ(sent, 2u);
    for (const S_REPORT_ITEM_T& row : RowsNamed("target_power")) {
        EXPECT_DOUBLE_EQ(row.value, 23.5);
    }
    for (const S_REPORT_ITEM_T& row : RowsNamed("antenna_output_power")) {
        EXPECT_NEAR(row.value, Q5(TrueAntennaDbm(30)) / 32.0, kRowResolution);
    }
}

// The test reads nothing through the instrument link: noise and a lossy, compensated cable
// leave the phone's own report, and so the written limits, as its truth gives them.
TEST_F(NrTransceiverPowerTest, InstrumentLinkDoesNotEnterThePhonesReport) {
    struct Case {
        const char* name;
        double noiseDb;
        double lossDb;
    };
    for (const Case& c : {Case{"noise", 0.8, 0.0}, Case{"lossy cable", 0.0, 4.5}}) {
        SCOPED_TRACE(c.name);
        Reset();
        quorsim::NoiseSigma sigma;
        sigma.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        quorsim::rf::SetTrueLoss(Id(), 0, 0, {{3300000, c.lossDb}, {3800000, c.lossDb}});
        UseCfg(Cfg(kWriteBack, kRanges));
        ASSERT_EQ(RunItem(), 0);
        ExpectWrittenFrom(TrueTransceiver(20, 2));
    }
}

// Failures the bench makes: a maximum below the transceiver power fails every step after all
// rows (4000); a TPC answer in the invalid mode fails at once (4001). The TAS state is
// released either way and nothing is written.
TEST_F(NrTransceiverPowerTest, BenchMadeFailuresFailTheRunAndReleaseTheState) {
    struct Case {
        const char* name;
        bool maxBelow;
        uint8_t opMode;
        int32_t code;
        size_t rows;
    };
    for (const Case& c : {Case{"maximum below the transceiver power", true, 1, 4000, 54},
                          Case{"invalid operating mode", false, 0, 4001, 0}}) {
        SCOPED_TRACE(c.name);
        Reset();
        UseCfg(Cfg(kWriteBack, kRanges));
        quorsim::nsft::TransceiverTruth truth = quorsim::nsft::TransceiverTruthOf(Id());
        truth.maxBelowTransceiver = c.maxBelow;
        truth.opMode = c.opMode;
        quorsim::nsft::SetTransceiverTruth(Id(), truth);
        int32_t code = 0;
        EXPECT_EQ(RunItem(&code), 1);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(g_rows.size(), c.rows);
        const auto forced = ForceRequests(Id());
        ASSERT_FALSE(forced.empty());
        EXPECT_EQ(forced.back(), (std::array<int, 3>{0, 0, 0}));
        ExpectNothingWritten();
    }
}

// A TPC query the phone refuses on the second step: the item logs the refusal's result under
// its own name, fails with 4001 naming the command it sent, and writes nothing.
TEST_F(NrTransceiverPowerTest, RefusedTpcQueryLogsItsResult) {
    UseCfg(Cfg(kWriteBack, kRanges));
    quorsim::FailureSpec refusal;
    refusal.function = "QUOR_MMRf_GetTpcInfo_2_r";
    refusal.handle = Id();
    refusal.nthCall = 2;
    refusal.result = 7;
    quorsim::failures::Inject(refusal);
    int32_t code = 0;
    std::string detail;
    EXPECT_EQ(RunItem(&code, &detail), 1);
    EXPECT_EQ(code, 4001);
    EXPECT_NE(detail.find("QUOR_MMRf_GetTpcInfo_2_r"), std::string::npos) << detail;
    EXPECT_EQ(target_testing::LinesWith("CNrTransceiverPowerTestV7Class::ExecuteGetTPCInfoCmd() "
                                        "QUOR_MMRf_GetTpcInfo_r fail, quor result 7"),
              1u);
    EXPECT_TRUE(g_rows.empty());
    ExpectNothingWritten();
}

// A failure inside the scan keeps its own error when the release of the TAS state fails as
// well: the run ends with the PUSCH's failure, not the release's.
TEST_F(NrTransceiverPowerTest, FailedReleaseKeepsTheScansError) {
    UseCfg(Cfg(kWriteBack, kRanges));
    quorsim::failures::Inject({"QUOR_NRf_TxPusch_V7_r", 2, 1, Id(), 7, "pusch refused"});
    quorsim::failures::Inject({"QUOR_MMRf_ForceTasState_V7_r", 2, 1, Id(), 9, "release refused"});
    int32_t code = 0;
    std::string detail;
    EXPECT_EQ(RunItem(&code, &detail), 1);
    EXPECT_EQ(code, 4001);
    EXPECT_NE(detail.find("QUOR_NRf_TxPusch_V7_r"), std::string::npos) << detail;
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_ForceTasState_V7_r", Id()), 2u)
        << "the force, then the attempted release";
    EXPECT_EQ(target_testing::LinesWith("the TAS state release failed as well"), 1u);
    ExpectNothingWritten();
}

// Write-back enabled but no route qualifies (the case's band is not a write-back band, or
// every state's carkit is bypassed): nothing needs writing, so the item passes without the
// write and the limits the phone held stay.
TEST_F(NrTransceiverPowerTest, WriteBackWithNoQualifyingRoutePasses) {
    struct Case {
        const char* name;
        std::string common;
        std::string extra;
        size_t puschs;
    };
    const Case cases[] = {
        {"no write-back band", "Write_Back_Band=1\nWrite_Back_Enabled=1\n", "", 6},
        {"every carkit bypassed", kWriteBack, "[Bypass Setting]\nBypassCarkitNumber=1,2\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        const std::vector<quorsim::power_limits::Entry> held = {{70, 700, 720, 740, 0}};
        quorsim::power_limits::SetTable(Id(), kNrCode, held);
        UseCfg(Cfg(c.common, kRanges) + c.extra);
        int32_t code = 0;
        ASSERT_EQ(RunItem(&code), 0) << code;
        EXPECT_EQ(quorsim::journal::Count("QUOR_NRf_TxPusch_V7_r", Id()), c.puschs);
        EXPECT_EQ(quorsim::power_limits::Writes(Id(), kNrCode), 0u);
        const auto stored = Stored();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(std::memcmp(stored.data(), held.data(), sizeof held[0]), 0);
        EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists(kFileSection));
    }
}

// "Default State Only" holds from the V9 interface on: there each Tx route of the phone's list
// is one case in state 0 and every force request carries force 0; on this V8 phone the flag is
// refused with its log line and the SRS states are forced as usual.
TEST_F(NrTransceiverPowerTest, DefaultStateOnlyFromTheV9InterfaceOn) {
    UseCfg(Cfg(kWriteBack + "Default State Only=1\n", kRanges));
    ASSERT_EQ(RunItem(), 0);
    EXPECT_EQ(target_testing::LinesWith("default State Only flag only support for Elva after."),
              1u);
    EXPECT_EQ(ForceRequests(Id()).front(), (std::array<int, 3>{1, 1, 0}));

    TearDown();
    SetUp();
    quorsim::dynamic::UseElvaPhone(Id());
    quorsim::dynamic::UseElvaNrRoutes(Id());
    target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
    const uint32_t word = quorsim::capability::Profile(Id()).mmrf[3 + 67];
    quorsim::capability::SetMmrfItem(Id(), 67, word | 1u | (1u << 24));
    handle_->ResetTargetInfo();
    // The V9 phone's NR route: verify index 50 of n1, calibration index 500.
    UseCfg(
        "[NR Transceiver Power Common Settings]\nWrite_Back_Band=1\nWrite_Back_Enabled=1\n"
        "Default State Only=1\n"
        "[NR Transceiver Power Test Case_1]\nBAND Indicator=n1\nUplink Frequency(1Khz)=1950000\n"
        "Uplink Power (dBm)=10,15\nPath=500\nUplink Bandwidth(MHz)=10\nUplink SCS (KHz)=15\n"
        "NT Transceiver Base Delta=0\nHT NT Transceiver Limitation Delta=0\n"
        "LT NT Transceiver Limitation Delta=0\n" +
        kRanges);
    CNrTransceiverPowerTestV7Class item(handle_, id_);
    ASSERT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
    ASSERT_EQ(item.TasCases().size(), 1u);
    EXPECT_EQ(item.TasCases()[0].txRoute, 50);
    EXPECT_EQ(item.TasCases()[0].txTasState, 0);
    const auto forced = ForceRequests(Id());
    ASSERT_EQ(forced.size(), 2u) << "the case's hold and the release";
    for (const auto& request : forced) {
        EXPECT_EQ(request[0], 0) << "force flag";
    }
    EXPECT_EQ(quorsim::journal::Count("QUOR_NRf_TxPusch_V7_r", Id()), 2u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EnQuerySrsTxCalInfo_V8_r", Id()), 0u);
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].route, 500);
}

// On the V9 interface the TAS cases come from the phone's ATC information of each Tx band:
// verify index 50 of n1 in Tx states 1 and 3 (Rx states 2 and 4), each forced with its Rx
// state; a phone that does not announce the ATC query fails with 4004 before sending a PUSCH.
TEST_F(NrTransceiverPowerTest, V9TasCasesComeFromTheAtcInformation) {
    struct Case {
        const char* name;
        bool atc;
    };
    for (const Case& c : {Case{"ATC announced", true}, Case{"no ATC query", false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        quorsim::dynamic::UseElvaNrRoutes(Id());
        Edit([](quorsim::dynamic::DynamicProfile& profile) {
            auto& rows = profile.atc[{1, 1, 0}];
            for (const auto& [txState, rxState, carkit] :
                 {std::array<uint8_t, 3>{1, 2, 4}, std::array<uint8_t, 3>{3, 4, 5}}) {
                MMTST_ATC_INFO_T entry{};
                entry.verifyIndex = 50;
                entry.cid = 500;
                entry.tasState[0] = txState;
                entry.tasState[1] = rxState;
                entry.carkit = carkit;
                quorsim::dynamic::Append(&rows, entry);
            }
        });
        target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
        const uint32_t word = quorsim::capability::Profile(Id()).mmrf[3 + 67];
        quorsim::capability::SetMmrfItem(Id(), 67, word | 1u | (1u << 24));
        if (!c.atc) {
            quorsim::capability::SetMmrfItem(Id(), 88, 0);
        }
        handle_->ResetTargetInfo();
        UseCfg(
            "[NR Transceiver Power Common Settings]\nWrite_Back_Band=1\nWrite_Back_Enabled=1\n"
            "[NR Transceiver Power Test Case_1]\nBAND Indicator=n1\n"
            "Uplink Frequency(1Khz)=1950000\nUplink Power (dBm)=10\nPath=500\n"
            "Uplink Bandwidth(MHz)=10\nUplink SCS (KHz)=15\nNT Transceiver Base Delta=0\n"
            "HT NT Transceiver Limitation Delta=0\nLT NT Transceiver Limitation Delta=0\n" +
            kRanges);
        int32_t code = 0;
        std::string detail;
        if (!c.atc) {
            EXPECT_EQ(RunItem(&code, &detail), 1);
            EXPECT_EQ(code, 4004);
            EXPECT_EQ(detail, "support_atc_v2");
            EXPECT_EQ(quorsim::journal::Count("QUOR_NRf_TxPusch_V7_r", Id()), 0u);
            continue;
        }
        ASSERT_EQ(RunItem(&code), 0) << code;
        const std::vector<std::array<int, 3>> forced = {{1, 1, 2}, {1, 3, 4}, {0, 0, 0}};
        EXPECT_EQ(ForceRequests(Id()), forced);
        EXPECT_EQ(RowsNamed("transceiver_output_power").size(), 2u);
        // Every band with an uplink is asked (n78, n80, n1); n78's own cases map to no path.
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_QueryAtcInfo_DQ_data_r", Id()), 3u);
    }
}

// Configurations the test cannot run as written are refused with 1002 before anything is
// sent; a band the phone lacks is skipped; an RB allocation past the channel is cut to it.
TEST_F(NrTransceiverPowerTest, ConfigurationRefusalsAndCorrections) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* detail;
    };
    const Case cases[] = {
        {"a calibration index the phone lacks", "Path=70", "Path=71",
         "NR Transceiver Power Test Case_1"},
        {"a range list shorter than the paths", "Path=70", "Path=70,70",
         "LTE Transceiver Power Test Case_1"},
        {"an empty band indicator", "BAND Indicator=n78",
         "BAND Indicator=", "NR Transceiver Power Test Case_1"},
        {"a frequency outside the band", "Uplink Frequency(1Khz)=3500000",
         "Uplink Frequency(1Khz)=1950000", "Band[78], invalid band or frequency"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        std::string text = Cfg(kWriteBack, kRanges);
        text.replace(text.find(c.from), std::strlen(c.from), c.to);
        UseCfg(text);
        int32_t code = 0;
        std::string detail;
        EXPECT_EQ(RunItem(&code, &detail), 1);
        EXPECT_EQ(code, 1002);
        EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
        EXPECT_EQ(quorsim::journal::Count("QUOR_NRf_TxPusch_V7_r", Id()), 0u);
    }

    Reset();
    std::string text = Cfg(kWriteBack, kRanges);
    text.replace(text.find("Uplink RB Offset=0"), 18, "Uplink RB Offset=300");
    UseCfg(text + "[NR Transceiver Power Test Case_3]\nBAND Indicator=n79\n");
    CNrTransceiverPowerTestV7Class item(handle_, id_);
    ASSERT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
    ASSERT_EQ(item.TestCases().size(), 1u) << "n79 is skipped";
    EXPECT_EQ(target_testing::LinesWith(
                  "NR Transceiver Power Test Case[3]: Band[79] is not supported, skip this case"),
              1u);
    // 100 MHz at 30 kHz holds 273 RBs.
    EXPECT_EQ(item.TestCases()[0].rbOffset, 272);
    EXPECT_EQ(item.TestCases()[0].rbLength, 1);
}

// The phone's band list is asked afresh by the test: an earlier item's answer, kept by the
// handle while the phone listed only n1, does not skip the n78 case the phone now lists.
TEST_F(NrTransceiverPowerTest, TheBandListIsAskedAgainNotTakenFromAnEarlierItem) {
    UseCfg(Cfg(kWriteBack, kRanges));
    Edit([](quorsim::dynamic::DynamicProfile& profile) {
        auto& bands = profile.lists[1][0];
        bands.clear();
        quorsim::dynamic::Append(&bands, MMTST_TRX_BAND_INFO_T{1, 0, 0});
    });
    std::vector<MmrfBandRecord> earlier;
    ASSERT_TRUE(QueryNrDynamicMdConfig(*handle_, 0, &earlier));
    ASSERT_EQ(earlier.size(), 1u);
    ASSERT_EQ(earlier[0].band, 1);
    Edit([](quorsim::dynamic::DynamicProfile& profile) {
        auto& bands = profile.lists[1][0];
        bands.clear();
        quorsim::dynamic::Append(&bands, MMTST_TRX_BAND_INFO_T{kBand, 0, 0});
    });
    CNrTransceiverPowerTestV7Class item(handle_, id_);
    ASSERT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
    ASSERT_EQ(item.TestCases().size(), 1u);
    EXPECT_EQ(item.TestCases()[0].band, kBand);
    EXPECT_EQ(target_testing::LinesWith("NR Transceiver Power Test Case[1]: Band[78]"), 1u);
    EXPECT_EQ(target_testing::LinesWith("is not supported, skip this case"), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_NRf_TxPusch_V7_r", Id()), 6u)
        << "three steps in each of the two TAS states";
}

// Each phone call of a passing run, failed on its own, ends the run with a failure.
TEST_F(NrTransceiverPowerTest, EachCallOfAPassingRunFailedEndsItFailed) {
    UseCfg(Cfg(kWriteBack, kRanges));
    ASSERT_EQ(RunItem(), 0);
    // The RF stop is cleanup whose failure is only logged.
    const auto calls = testing_support::DistinctJournalCalls(Id(), {"QUOR_NRf_TestStop_V7_r"});
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_WritePowerLimitInfo_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_EnQuerySrsTxCalInfo_V8_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] { Reset(); };
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        EXPECT_EQ(RunItem(), 1) << call.function;
        if (call.function != "QUOR_MMRf_WritePowerLimitInfo_r") {
            EXPECT_EQ(quorsim::power_limits::Writes(Id(), kNrCode), 0u) << call.function;
        }
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The chain's transceiver power step builds the NR test from its flag and runs it to the
// written limits.
TEST_F(NrTransceiverPowerTest, TheChainsNrRowRunsTheTest) {
    UseCfg(Cfg(kWriteBack, kRanges));
    handle_->StartConfig().SetByte(START_FLAG_NR_TRANSCEIVER_POWER_TEST, 1);
    EXPECT_EQ(RunTransceiverPowerTest(*handle_), 0);
    ExpectWrittenFrom(TrueTransceiver(20, 2));
}

// The first generation's phone (Corm) names its paths by route and lists route 21 of n78 in
// SRS state 1 (carkit 3). Without the TPC command with mode it answers the older record, and
// the write-back, which needs that command, writes nothing; with it the limits are written
// under the route itself.
class NrTransceiverPowerCormTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    static constexpr uint16_t kRoute = 21;
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &KeepRow);
        UseCormPhone();
        Phone().nrTables.bands = {{kBand, 0, 0}};
        Phone().nrTables.txRoutes = {MmrfTxRouteRecord{kBand, kRoute, 1, 0, {kChannelKhz}}};
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        route_.band = kBand;
        route_.lowKhz = 3300000;
        route_.highKhz = 3800000;
        route_.bandwidthsKhz = {kChannelKhz};
        route_.saturationDbm = 30.0;
        route_.srsCarkits = {{3, 1, 0.0, 0.0}};
        truth.mmrf.tx[{1, kRoute}] = route_;
        quorsim::truth::Set(Id(), truth);
        const std::string result = folder_.File("result.cal");
        std::ofstream(result).close();
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(result.c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        std::string text = Cfg(kWriteBack, kRanges);
        text.replace(text.find("Path=70"), 7, "Path=21");
        UseCfg(text);
    }
    void TearDown() override {
        handle_->RegisterReportCallback(nullptr, nullptr);
        MmrfPhoneTest::TearDown();
    }
    // The phone without a listed maximum sends up to 23 dBm; the front end adds 2.5 dB and
    // 0.5 dB for state 1.
    int16_t TrueTransceiver(double stepDbm) const {
        const double linear = std::min(stepDbm, 23.0) +
                              quorsim::mmrf_truth::TxGainDb(route_, 0, kChannelKhz, kUplinkKhz) -
                              route_.nominalPaGainDb;
        return static_cast<int16_t>(Q5(quorsim::mmrf_truth::CompressedTxDbm(route_, linear)) +
                                    Q5(3.0));
    }
    quorsim::MmrfTxRouteTruth route_;
};

TEST_F(NrTransceiverPowerCormTest, RoutesByNameAndTheOlderTpcRecord) {
    for (const bool withMode : {false, true}) {
        SCOPED_TRACE(withMode ? "TPC with mode" : "older TPC record");
        if (withMode) {
            TearDown();
            SetUp();
            Phone().mmrf.items[67] = 1u | (1u << 24);
        }
        CNrTransceiverPowerTestV7Class item(handle_, id_);
        ASSERT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r", Id()), 1u);
        EXPECT_EQ(quorsim::journal::Count(
                      withMode ? "QUOR_MMRf_GetTpcInfo_2_r" : "QUOR_MMRf_GetTpcInfo_r", Id()),
                  3u);
        const auto transceiver = RowsNamed("transceiver_output_power");
        ASSERT_EQ(transceiver.size(), 3u);
        const double steps[] = {10, 15, 20};
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(transceiver[k].value, TrueTransceiver(steps[k]) / 32.0, kRowResolution);
        }
        const auto stored = quorsim::power_limits::Table(Id(), kNrCode);
        if (!withMode) {
            EXPECT_TRUE(stored.empty());
            continue;
        }
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].route, kRoute);
        EXPECT_EQ(stored[0].normalTemperature, TrueTransceiver(20) + 16);
    }
}

// A failed limitation row: without the forced upper bound the first ends the check with 4000
// and its own line; with it, each takes trunc(U x 32) into the record (U = 20.5 dBm: 656).
TEST(NrTransceiverPowerRules, FailedLimitRowsNameTheirLimit) {
    const char* where = "Tx Route, 5, CarKit, 1, Tx TAS State, 2, Power Step, 3";
    const std::array<const char*, 3> errorLines = {"%s check maxTransLimitNT fail",
                                                   "%s check maxTransLimitHT fail",
                                                   "%s check maxTransLimitLT fail"};
    const struct {
        const char* name;
        const char* line;
        const char* forced;
        const char* detail;
    } limits[] = {
        {"NT", "check maxTransLimitNT fail",
         "check maxTransLimitNT fail, use Tpc Power High Range(656) as value",
         "Max Transceiver Power NT check fail, please check csv file"},
        {"HT", "check maxTransLimitHT fail",
         "check maxTransLimitHT fail, use Tpc Power High Range(656) as value",
         "Max Transceiver Power HT check fail, please check csv file"},
        {"LT", "check maxTransLimitLT fail",
         "check maxTransLimitLT fail, use Tpc Power High Range(656) as value",
         "Max Transceiver Power LT check fail, please check csv file"},
    };
    constexpr uint32_t kId = 7;
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(limits[n].name);
        std::array<bool, 3> failed{};
        failed[n] = true;
        testing_support::CapturedLog log;
        RouteWriteBackRecord record{};
        record.normal = record.high = record.low = 32765;
        CQuorErrorStatus status;
        try {
            ApplyFailedLimitRows(failed, &record, 20.5, false, kId, status, where, errorLines);
            ADD_FAILURE() << "not refused";
        } catch (const CQuorErrorStatus& refused) {
            EXPECT_EQ(refused.GetCode(), 4000);
            EXPECT_EQ(std::string(refused.GetDetail()), limits[n].detail);
        }
        ApplyFailedLimitRows(failed, &record, 20.5, true, kId, status, where, errorLines);
        const int16_t* stored[] = {&record.normal, &record.high, &record.low};
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(*stored[k], k == n ? 656 : 32765) << k;
        }
        const std::vector<std::string> lines = log.TextsOf(kId);
        const auto count = [&lines](const std::string& text) {
            return std::count(lines.begin(), lines.end(), text);
        };
        EXPECT_EQ(count(std::string(where) + " " + limits[n].line), 1);
        EXPECT_EQ(count(std::string(where) + " " + limits[n].forced), 1);
    }
}

// The rules without the bench.
TEST(NrTransceiverPowerRules, LimitsAndRows) {
    struct Case {
        const char* name;
        TransceiverLimits rules;
        int16_t m;
        bool opMode2;
        TransceiverLimitSet expected;
    };
    // Deltas NT 0.5, HT 1.0, LT -0.25 dB at m = 640 (20 dBm).
    const Case cases[] = {
        {"Elva", {0.5, 1.0, -0.25, false}, 640, false, {656, 688, 648}},
        {"Dorn with mode 2: 1 dB less", {0.5, 1.0, -0.25, true}, 640, true, {624, 656, 616}},
        {"a negative fractional delta truncates the product",
         {-0.1, 0, 0, false},
         640,
         false,
         {637, 637, 637}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TransceiverLimitSet got = c.rules.WriteBack(c.m, c.opMode2);
        EXPECT_EQ(got.normal, c.expected.normal);
        EXPECT_EQ(got.high, c.expected.high);
        EXPECT_EQ(got.low, c.expected.low);
    }
    // The row truncates the whole sum without mode 2: trunc(636.8) = 636 against the written
    // 637; under mode 2 it is the written value.
    const TransceiverLimits rules{-0.1, 0, 0, true};
    EXPECT_EQ(rules.RowOfSum(640, false).normal, 636);
    EXPECT_EQ(rules.RowOfSum(640, true).normal, rules.WriteBack(640, true).normal);
}

// A phone that claims more routes or states than its record holds is read no further than the
// record: 500 routes of at most 12 states.
TEST(NrTransceiverPowerRules, SrsInformationIsReadWithinItsRecord) {
    auto confirm = std::make_unique<MmrfSrsTxCalInfoConfirm>();
    std::memset(confirm.get(), 0, sizeof *confirm);
    confirm->count = 600;
    for (auto& entry : confirm->entry) {
        entry.carkitCount = 1;
    }
    confirm->entry[0].route = 7;
    confirm->entry[0].band = 78;
    confirm->entry[0].carkitCount = 20;
    for (uint8_t j = 0; j < kSrsV7Carkits; ++j) {
        confirm->entry[0].carkit[j] = static_cast<uint8_t>(j + 1);
        confirm->entry[0].carkitParameter[j] = static_cast<uint8_t>(2 * j);
    }
    const std::vector<NrTasTestCase> cases = TasCasesOfSrsTxCalInfo(*confirm);
    EXPECT_EQ(cases.size(), 12u + 499u);
    EXPECT_EQ(cases[11].txCarkit, 12);
    EXPECT_EQ(cases[11].txTasState, 22);
    EXPECT_EQ(cases[11].txRoute, 7);
    EXPECT_EQ(cases[11].band, 78);
}

// A test case takes the TAS cases of its own band and paths: route 7 of n1 stays out of an
// n78 case whose path is route 7, and a path listed twice maps to its later position.
TEST(NrTransceiverPowerRules, TasCasesMapToPathsByBandAndRoute) {
    NrTransceiverPowerTestCase test;
    test.band = 78;
    test.paths = {7, 9, 7};
    const std::vector<NrTasTestCase> tas = {
        {1, 7, 0, 0, 1}, {78, 7, 1, 0, 1}, {78, 8, 0, 0, 2}, {78, 9, 2, 0, 3}};
    const std::map<uint16_t, uint16_t> expected = {{1, 2}, {3, 1}};
    EXPECT_EQ(TasCasesOfPaths(test, tas), expected);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
