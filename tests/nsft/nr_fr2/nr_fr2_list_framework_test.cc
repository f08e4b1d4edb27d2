// The NR FR2 list-mode test run by its flow on the chamber: head 1 radiates through its V and
// H elements to the horns of SP6T ports 3 and 4 (instrument ports 1 and 2). The module's truth
// holds the best beam and AWV of each polarisation, the chamber the true over-the-air loss and
// what the instrument compensates. Expected figures come from that truth and the CFG text.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "handle/flows/nr_nsft_flows.h"
#include "nsft/nr_fr2/nr_fr2_list_framework.h"
#include "platform/instrument_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/fr2.h"
#include "quorsim/lte_nr_modes.h"
#include "support/each_call_fails.h"
#include "target/mmrf_test_phone.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::g_lines;

constexpr int kBand = 257;
constexpr int kHead = 1;
constexpr int kBestBeamV = 4;
constexpr int kBestBeamH = 6;
constexpr double kUplinkLoss[2] = {37.5, 38.5};
constexpr double kDownlinkLoss[2] = {41.5, 40.0};
constexpr double kCellDbm = -75.0;
constexpr double kSensitivityDbm = -94.0;
constexpr size_t kFr2SfftItem = 21;
const std::array<std::uint8_t, 16> kBestAwvV = {1, 2, 3, 4, 5, 6, 7, 0};
const std::array<std::uint8_t, 16> kBestAwvH = {7, 6, 5, 4, 3, 2, 1, 0};

// What the module radiates on a polarisation's best beam: the target less the backoff as the
// phone takes it (1/256 dB, truncated toward zero).
double Eirp(double target, double backoff) {
    return target - std::trunc(256 * backoff) / 256;
}

// One n257 case at 28 GHz on head 1, a step per power; `polar` names the fixed beam-book
// index key and the backoff key of the one polarisation it transmits. Bounds are the truth's
// EIRP +- 1.5 dB.
std::string TxCase(int no, const char* polar, int beam, double p0, double b0, double p1,
                   double b1) {
    const std::string P = polar;
    char bounds[160];
    std::snprintf(bounds, sizeof bounds,
                  "TX Power Upper Bound (dBm) = %.3f, %.3f\nTX Power Lower Bound (dBm) = %.3f, "
                  "%.3f\n",
                  Eirp(p0, b0) + 1.5, Eirp(p1, b1) + 1.5, Eirp(p0, b0) - 1.5, Eirp(p1, b1) - 1.5);
    char powers[160];
    std::snprintf(powers, sizeof powers,
                  "Expected Power (dBm) = %g, %g\nUplink Backoff Power for Ant-%s (dB) = %g, %g\n",
                  p0, p1, polar, b0, b1);
    return "[FR2 NSFT TX Test Case_" + std::to_string(no) +
           "]\nBAND Indicator = n257\nHead index = 1\nAnt-" + P +
           " TX Beam Book index = " + std::to_string(beam) +
           "\nUplink Bandwidth(MHz) = 100\nUplink SCS(KHz) = 120\n"
           "Uplink Frequency(1KHz) = 28000000\nUplink MCS = 0, 0\nRB offset = 0, 0\n"
           "RB Length = 66, 66\nTx Power Test Bit Map = 1, 1\nEVM Test Bit Map = 0, 0\n"
           "ACLR Test Bit Map = 0, 0\nSEM Test Bit Map = 0, 0\nFlatness Test Bit Map = 0, 0\n"
           "Gain Error Test Bit Map = 0, 0\nPhase Error Test Bit Map = 0, 0\n"
           "Carrier Leakage Test Bit Map = 0, 0\nIQ Imbalance Test Bit Map = 0, 0\n" +
           std::string(powers) + bounds;
}

// The sync cases of head 1 on both polarisations (`rxPolars` the AWV keys of the RX one), the
// AWV list, two TX cases of two steps (V, then H) and an RX case on V with RSSI and sensitivity.
std::string Cfg(const std::string& common,
                const std::string& rxPolars = "Ant-V AWV index = 0\nAnt-H AWV index = 1\n") {
    return "[FR2 NSFT Common Settings]\nRX Measurement Count = 10\n" + common +
           "[RX AWV List]\nAWV0 = 1,2,3,4,5,6,7,0\nAWV1 = 7,6,5,4,3,2,1,0\n"
           "[FR2 NSFT TX Sync Case_1]\nBAND Indicator = n257\nHead index = 1\n"
           "Ant-V TX Beam Book index = 4\nAnt-H TX Beam Book index = 6\n"
           "Uplink Bandwidth(MHz) = 100\nUplink SCS(KHz) = 120\n"
           "Uplink Frequency(1KHz) = 28000000\nRB Length = 66\nExpected Power (dBm) = 12\n"
           "[FR2 NSFT RX Sync Case_1]\nBAND Indicator = n257\nHead index = 1\n" +
           rxPolars +
           "Downlink Bandwidth(MHz) = 100\nDownlink SCS(KHz) = 120\n"
           "Downlink Frequency(1KHz) = 28000000\nDownlink Power (dBm) = -60\n" +
           TxCase(1, "V", kBestBeamV, 12, 1.0, 6, 3.0) +
           TxCase(2, "H", kBestBeamH, 10, 0.5, 4, 2.0) +
           "[FR2 NSFT RX Test Case_1]\nBAND Indicator = n257\nHead index = 1\n"
           "Ant-V AWV index = 0\nDownlink Bandwidth(MHz) = 100\nDownlink SCS(KHz) = 120\n"
           "Downlink Frequency(1KHz) = 28000000\nDownlink Power (dBm) = -75\n"
           "Downlink MCS = 1\nBER Test Bit Map = 0\nRSSI Test Bit Map = 1\n"
           "SEN Test Bit Map = 1\nRSSI Upper Bound (dBm) = -74\nRSSI Lower Bound (dBm) = -76\n"
           "SFFT Rx Sensitivity Level Upper Bound (dBm) = -93\n"
           "SFFT Rx Sensitivity Level Lower Bound (dBm) = -95\n";
}

const char kLabels[][52] = {
    "QUOR_NRf_FR2_SFFT_List_mode_r",
    "NL1TST_FR2_Listmode_Timing",
    "VANTIX_NRFR2_SetRfPortSetting",
    "VANTIX_NRFR2_NSFT_ListMode_PreSetting",
    "VANTIX_NRFR2_NSFT_ListMode_Init",
    "VANTIX_NRFR2_NSFT_ListMode_Fetch",
    "VANTIX_NRFR2_NSFT_ListMode_ConfigMultipleOTALoss",
    "VANTIX_NRFR2_SetSwitchSetting",
};

// The "actionType" names of a dumped JSON text, in order.
std::vector<std::string> ActionTypes(const std::string& json) {
    std::vector<std::string> names;
    const std::string key = "\"actionType\":\"";
    for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
        const size_t start = at + key.size();
        names.push_back(json.substr(start, json.find('"', start) - start));
    }
    return names;
}

class NrFr2ListFramework : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        // FR2 SFFT version 2 (item 21 >> 3): the phone takes the list timing.
        Phone().nr.capability.calibrationItems[kFr2SfftItem] = 2u << 3;
        handle_->OpenReportFiles(folder_.WideFile("fr2.txt").c_str(), nullptr);
        handle_->StartConfig().SetFlag(START_FLAG_NR_FR2_NSFT_TX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_NR_FR2_NSFT_RX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_NR_FR2_NSFT_TRADITIONAL, 0);
        PrepareBench();
    }
    void TearDown() override {
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        MmrfPhoneTest::TearDown();
    }
    // The module's truth, the chamber's losses (compensated as told) and an initialised
    // instrument whose switch has selected no port yet.
    void PrepareBench(double uplinkMissV = 0.0, double trueExtraDb = 0.0) {
        for (int p = 0; p < 2; ++p) {
            quorsim::Fr2PolarTruth truth;
            truth.bestBeam = p == 0 ? kBestBeamV : kBestBeamH;
            truth.bestAwv = p == 0 ? kBestAwvV : kBestAwvH;
            truth.rxSensitivityDbm = kSensitivityDbm;
            quorsim::fr2::SetPolarTruth(Id(), kHead, p, truth);
            const double up = kUplinkLoss[p] + trueExtraDb;
            const double down = kDownlinkLoss[p] + trueExtraDb;
            SetLoss(p, quorsim::fr2::kUplink, up, up - (p == 0 ? uplinkMissV : 0.0));
            SetLoss(p, quorsim::fr2::kDownlink, down, down);
        }
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
        g_lines.clear();
    }
    void SetLoss(int polarisation, int direction, double trueDb, double compensatedDb) {
        quorsim::fr2::SetOtaLossTruth(Id(), kBand, kHead, polarisation, direction, trueDb);
        quorsim::fr2::SetInstrumentOtaLoss(Id(), kBand, kHead, polarisation, direction,
                                           compensatedDb);
    }
    std::string LogPath() { return folder_.File("fr2_cmds.json"); }
    CQuorErrorStatus thrown_;
    std::string Common(int retries) {
        return "Debug Log Path = " + LogPath() +
               "\nLog Level = 1\nNSFT Retry Count By Step = " + std::to_string(retries) + "\n";
    }
    // Runs the FR2 flow once: 0, or the code of the error it threw.
    int32_t Run() {
        try {
            return RunNrFr2Nsft(*handle_) == 0 ? 0 : -1;
        } catch (const CQuorErrorStatus& failed) {
            thrown_ = failed;
            return failed.GetCode() != 0 ? failed.GetCode() : -1;
        }
    }
    std::vector<std::string> ReportLines() {
        handle_->FlushReports(false);
        return testing_support::SplitLines(testing_support::ReadFile(folder_.File("fr2.csv")));
    }
    // The last row (a retry's rows come after the first try's) of a case's step and item.
    std::string Row(const std::string& name, const std::string& item) {
        std::string found;
        for (const std::string& line : ReportLines()) {
            const size_t at = line.find(name);
            if (at != std::string::npos && line.find(item + " ", at) != std::string::npos) {
                found = line;
            }
        }
        return found;
    }
    static bool Passed(const std::string& line) {
        return line.size() >= 4 && line.compare(line.size() - 4, 4, "PASS") == 0;
    }
    // The dumped commands (level 1) of the run, one JSON text each.
    std::vector<std::string> Dumped(const char* tag) const {
        std::vector<std::string> texts;
        for (const std::string& line : g_lines) {
            const size_t at = line.find(tag);
            if (at != std::string::npos) {
                texts.push_back(line.substr(at));
            }
        }
        return texts;
    }
};

// The whole pipeline, quiet and under the bench's noise: one command per port pair with its
// syncs, TX start, measured PUSCH, configuration update and stop, the six actions of each, the
// confirms' RX report and the fetch's TX reports printed as rows at the truth, the command log
// with its labels.
// The framework's flag reader, open to the test.
class FlagReadingFramework : public NrFr2NsftFramework {
  public:
    using NrFr2NsftFramework::InitCommonTestFlags;
    using NrFr2NsftFramework::NrFr2NsftFramework;
};

// In list mode with multi-port set the flags are TX, RX, not traditional, list, multi-port, and
// the reader answers the multi-port flag.
TEST_F(NrFr2ListFramework, ListModeWithMultiPortFlagsAndAnswersMultiPort) {
    for (const bool multiPort : {true, false}) {
        SCOPED_TRACE(multiPort);
        handle_->StartConfig().SetFlag(START_FLAG_NR_FR2_NSFT_MULTIPORT, multiPort ? 1 : 0);
        FlagReadingFramework framework(Handle(), static_cast<uint32_t>(Id()));
        uint8_t flags[kTestFlagCount] = {};
        EXPECT_EQ(framework.InitCommonTestFlags(flags), multiPort);
        EXPECT_EQ(std::vector<uint8_t>(flags, flags + 5),
                  (std::vector<uint8_t>{1, 1, 0, 1, static_cast<uint8_t>(multiPort ? 1 : 0)}));
    }
}

TEST_F(NrFr2ListFramework, EachPortPairRunsItsCommandAndTheRowsShowTheTruth) {
    struct NoiseCase {
        const char* name;
        quorsim::NoiseSigma noise;
        double tolerance;
    };
    for (const NoiseCase& n :
         {NoiseCase{"quiet", {}, 0.01}, NoiseCase{"noisy", {0.2, 0.0, 0.2, 0.0}, 1.0}}) {
        SCOPED_TRACE(n.name);
        quorsim::rf::SetNoise(n.noise);
        UseCfg(Cfg(Common(0)));
        g_lines.clear();
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0);

        const std::vector<std::string> commands = Dumped("\"TestActionShareInfo_");
        ASSERT_EQ(commands.size(), 2u);
        for (const std::string& command : commands) {
            const std::vector<std::string> entries = ActionTypes(command);
            ASSERT_GE(entries.size(), 7u) << command;
            EXPECT_EQ(entries[0], "DUT_LIST_MODE_ACTION_TYPE_SYNC_TX");
            EXPECT_EQ(entries[1], "DUT_LIST_MODE_ACTION_TYPE_SYNC_RX");
            EXPECT_EQ(entries.back(), "DUT_LIST_MODE_ACTION_TYPE_END");
            // The TX part in its order, a frequency change only where the frequency moves.
            std::vector<std::string> tx;
            for (const std::string& e : entries) {
                if (e.find("TX_START") != std::string::npos || e.find("PUSCH_TX") != e.npos ||
                    e.find("TX_CONFIG_UPDATE") != e.npos || e.find("TX_STOP") != e.npos) {
                    tx.push_back(e.substr(e.rfind("TYPE_") + 5));
                }
                EXPECT_EQ(e.find("CHANGE_FREQ"), std::string::npos);
            }
            EXPECT_EQ(tx, (std::vector<std::string>{"TX_START", "PUSCH_TX", "TX_CONFIG_UPDATE",
                                                    "TX_STOP"}));
        }
        // The V pair's command holds the RX case's RSSI and sensitivity steps.
        const std::vector<std::string> v = ActionTypes(commands[0]);
        EXPECT_EQ(std::count(v.begin(), v.end(), "DUT_LIST_MODE_ACTION_TYPE_RSSI_RX"), 1);
        EXPECT_EQ(std::count(v.begin(), v.end(), "DUT_LIST_MODE_ACTION_TYPE_SEN_RX"), 1);

        // Each command's six actions on its ports: V on switch 3 / instrument 1, H on 4 / 2.
        const std::vector<std::string> actions = Dumped("\"TestAction_");
        std::vector<std::string> perCommand[2];
        for (const std::string& a : actions) {
            for (int k = 0; k < 2; ++k) {
                const std::string ports =
                    "\"instPortNo\":" + std::to_string(quorsim::fr2::InstrumentPort(kHead, k)) +
                    ",\"switchPortNo\":" + std::to_string(quorsim::fr2::SwitchPort(kHead, k)) +
                    ",\"listModeStepInfoIndex\":" + std::to_string(k) + ",";
                if (a.find(ports) != std::string::npos) {
                    perCommand[k].push_back(ActionTypes(a).at(0));
                }
            }
        }
        for (const auto& six : perCommand) {
            EXPECT_EQ(six,
                      (std::vector<std::string>{
                          "SWITCH_ACTION_TYPE_SWITCH_PORT", "INST_ACTION_TYPE_SET_PORT",
                          "INST_ACTION_TYPE_CONFIG_LOSS", "INST_ACTION_TYPE_LIST_MODE_START",
                          "DUT_ACTION_TYPE_LIST_MODE_CMD", "INST_ACTION_TYPE_LIST_MODE_FETCH"}));
        }
        EXPECT_EQ(Sent("QUOR_NRf_FR2_SFFT_List_mode_r"), 2u);
        EXPECT_EQ(Sent("VANTIX_NRFR2_NSFT_ListMode_Fetch"), 2u);

        // The rows at the truth: each TX step at its EIRP through the compensated loss, the
        // RX step at the cell heard through the best AWV and the truth's sensitivity.
        struct Expect {
            const char* name;
            const char* item;
            double value;
        };
        const Expect rows[] = {
            {"NR_FR2_Case1_n257_UL28000000_H1B0_V4H0_SW3_",
             "Power1[12.000]_Backoff[V:1.000]"
             "[H:0.000]_V-pol_TxPower",
             Eirp(12, 1.0)},
            {"NR_FR2_Case1_n257_UL28000000_H1B0_V4H0_SW3_",
             "Power2[6.000]_Backoff[V:3.000][H:0.000]_V-pol_TxPower", Eirp(6, 3.0)},
            {"NR_FR2_Case2_n257_UL28000000_H1B0_V0H6_SW4_",
             "Power1[10.000]_Backoff[V:0.000][H:0.500]_H-pol_TxPower", Eirp(10, 0.5)},
            {"NR_FR2_Case2_n257_UL28000000_H1B0_V0H6_SW4_",
             "Power2[4.000]_Backoff[V:0.000][H:2.000]_H-pol_TxPower", Eirp(4, 2.0)},
            {"NR_FR2_Case1_n257_DL28000000_H1B0_V0H0_SW3_", "V-pol_RSSI", kCellDbm},
            {"NR_FR2_Case1_n257_DL28000000_H1B0_V0H0_SW3_", "V-pol_Sensitivity", kSensitivityDbm},
        };
        for (const Expect& e : rows) {
            SCOPED_TRACE(e.item);
            const std::string row = Row(e.name, e.item);
            ASSERT_FALSE(row.empty());
            EXPECT_NEAR(std::strtod(row.c_str() + 146, nullptr), e.value, n.tolerance) << row;
            EXPECT_TRUE(Passed(row)) << row;
        }
        EXPECT_FALSE(Row("[FR2 NSFT TX Test Case_1]", "n257, Head1, Bank0,").empty());

        // The command log: one object with every command's label, closed as JSON.
        const std::string log = testing_support::ReadFile(LogPath());
        EXPECT_EQ(log.rfind("{\"cmds\":[", 0), 0u);
        EXPECT_EQ(log.substr(log.size() - 2), "]}");
        for (const char* label : kLabels) {
            EXPECT_NE(log.find(std::string("\"funcName\":\"") + label + "\""), std::string::npos)
                << label;
        }
    }
}

// The instrument's first TX reading 3 dB high fails that step; the framework retries it (one
// more command on its port pair) and the retry's reading, at the truth, passes. Without
// retries the same first reading fails the run with 4000.
TEST_F(NrFr2ListFramework, AFirstReadingOffIsRetriedToAPass) {
    for (int retries : {1, 0}) {
        SCOPED_TRACE(retries);
        PrepareBench();
        quorsim::Fr2ChamberFaults faults;
        faults.listTxReadsHighCount = 1;
        faults.listTxReadsHighDb = 3.0;
        quorsim::fr2::SetChamberFaults(Id(), faults);
        UseCfg(Cfg(Common(retries)));
        const int32_t code = Run();
        const std::string row = Row("NR_FR2_Case1_n257_UL28000000_H1B0_V4H0_SW3_",
                                    "Power1[12.000]_Backoff[V:1.000][H:0.000]_V-pol_TxPower");
        ASSERT_FALSE(row.empty());
        if (retries == 1) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(Sent("VANTIX_NRFR2_NSFT_ListMode_Fetch"), 3u);
            EXPECT_EQ(Sent("QUOR_NRf_FR2_SFFT_List_mode_r"), 3u);
            EXPECT_NEAR(std::strtod(row.c_str() + 146, nullptr), Eirp(12, 1.0), 0.01) << row;
            EXPECT_TRUE(Passed(row)) << row;
        } else {
            EXPECT_EQ(code, 4000);
            EXPECT_NEAR(std::strtod(row.c_str() + 146, nullptr), Eirp(12, 1.0) + 3.0, 0.01);
            EXPECT_FALSE(Passed(row)) << row;
        }
        quorsim::ResetBench();
    }
}

// An instrument that answers success but writes back one result fewer than the list's Tx
// steps has failed its fetch: 5004 "VANTIX_NRFR2_NSFT_ListMode_Fetch", the fetch's own failure
// line and then the instrument action's, no line about a missing Tx report, and no Tx row of
// that command at the zeros of a result never given.
TEST_F(NrFr2ListFramework, AFetchShortOfResultsFailsAsAFetch) {
    quorsim::Fr2ChamberFaults faults;
    faults.listFetchResultsShort = 1;
    quorsim::fr2::SetChamberFaults(Id(), faults);
    UseCfg(Cfg(Common(0)));
    EXPECT_EQ(Run(), 5004);
    EXPECT_STREQ(thrown_.GetDetail(), "VANTIX_NRFR2_NSFT_ListMode_Fetch");
    const std::string fetchFail =
        "QUORCalibrationLibrary::NrFr2CommandGenerator::GenerateInstListFetchCommand(): "
        "VANTIX_NRFR2_NSFT_ListMode_Fetch fail";
    const std::string actionFail =
        "QUORCalibrationLibrary::NrFr2CommandGenerator::ExecuteInstAction(): instrument List "
        "mode fetch fail(1).";
    size_t fetchAt = g_lines.size();
    size_t actionAt = g_lines.size();
    for (size_t i = 0; i < g_lines.size(); ++i) {
        if (fetchAt == g_lines.size() && g_lines[i].find(fetchFail) != std::string::npos) {
            fetchAt = i;
        }
        if (actionAt == g_lines.size() && g_lines[i].find(actionFail) != std::string::npos) {
            actionAt = i;
        }
    }
    ASSERT_LT(fetchAt, g_lines.size());
    ASSERT_LT(actionAt, g_lines.size());
    EXPECT_EQ(actionAt, fetchAt + 1);
    EXPECT_EQ(mmrf_testing::LinesWith("Can't find tx report in testcase."), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("[GenerateInstListFetchCommand]"), 0u);
    EXPECT_EQ(Sent("VANTIX_NRFR2_NSFT_ListMode_Fetch"), 1u);
    EXPECT_TRUE(Row("NR_FR2_Case1_n257_UL28000000_H1B0_V4H0_SW3_",
                    "Power1[12.000]_Backoff[V:1.000][H:0.000]_V-pol_TxPower")
                    .empty());
}

// The list mode judges its limits with the framework's defaults: the lower NR ACLR limit left
// out of the configuration is -30 dB (the step mode's is -35 dB).
TEST_F(NrFr2ListFramework, TheLowerAclrLimitLeftOutIsTheFrameworksMinusThirty) {
    PrepareBench();
    std::string text = Cfg(Common(0));
    const size_t at = text.find("ACLR Test Bit Map = 0, 0");
    text.replace(at, 24, "ACLR Test Bit Map = 1, 1");
    UseCfg(text);
    Run();
    const std::string row = Row("NR_FR2_Case1_n257_UL28000000_H1B0_V4H0_SW3_",
                                "Power1[12.000]_Backoff[V:1.000][H:0.000]_V-pol_ACLRLower");
    ASSERT_FALSE(row.empty());
    EXPECT_NE(row.find(" -30.000]"), std::string::npos) << row;
}

// The limits are read right after the cases of their side: a refused TX limit is the load's
// error even when an RX case is refused too, and the RX measurement count goes through the
// framework's row, whose 16-bit field refuses what it cannot hold.
TEST_F(NrFr2ListFramework, TheLimitsOfASideAreReadRightAfterItsCases) {
    struct Case {
        const char* what;
        const char* commonAdd;
        bool rxCaseRefused;
        const char* detail;
    };
    const Case cases[] = {
        {"TX limit and RX case refused", "MAX Frequency Error(ppm) = abc\n", true,
         "Section:[FR2 NSFT Common Settings], Keyword:MAX Frequency Error(ppm), value:abc"},
        {"RX case and RX limit refused", "BER Limit (%) = abc\n", true,
         "Section:[FR2 NSFT RX Test Case_1], Keyword:Head index, value:3"},
        {"RX count past 16 bits", "RX Measurement Count = 65536\n", false,
         "Section:[FR2 NSFT Common Settings], Keyword:RX Measurement Count, value:65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrepareBench();
        std::string text = Cfg(Common(0) + c.commonAdd);
        if (std::string(c.commonAdd).rfind("RX Measurement Count", 0) == 0) {
            text.replace(text.find("RX Measurement Count = 10\n"), 26, "");
        }
        if (c.rxCaseRefused) {
            const size_t rxCase = text.find("[FR2 NSFT RX Test Case_1]");
            const size_t head = text.find("Head index = 1", rxCase);
            text.replace(head, 14, "Head index = 3");
        }
        UseCfg(text);
        EXPECT_EQ(Run(), 1002);
        EXPECT_STREQ(thrown_.GetDetail(), c.detail);
        EXPECT_EQ(Sent("QUOR_NRf_FR2_SFFT_List_mode_r"), 0u);
        quorsim::ResetBench();
    }
}

// With "Log Level = 0" the loader prints each test case read as its JSON text: the two TX
// cases and the RX case, the sync cases not; at level 1 none is printed.
TEST_F(NrFr2ListFramework, TheLoaderPrintsEachTestCaseReadAtLevelZero) {
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        PrepareBench();
        UseCfg(Cfg("Debug Log Path = " + LogPath() + "\nLog Level = " + std::to_string(level) +
                   "\nNSFT Retry Count By Step = 0\n"));
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(mmrf_testing::LinesWith("\"enableTxTestTwoCombineMode\":"), level == 0 ? 2u : 0u);
        EXPECT_EQ(mmrf_testing::LinesWith("\"enableRxAwvTrain\":"), level == 0 ? 1u : 0u);
        quorsim::ResetBench();
    }
}

// A second TX sync case on the ports of the first is skipped with a warning (level 4), before
// the test cases' texts.
TEST_F(NrFr2ListFramework, ASkippedSyncCaseIsWarnedOfBeforeTheCasesTexts) {
    const std::string second =
        "[FR2 NSFT TX Sync Case_2]\nBAND Indicator = n257\nHead index = 1\n"
        "Ant-V TX Beam Book index = 4\nUplink Bandwidth(MHz) = 100\nUplink SCS(KHz) = 120\n"
        "Uplink Frequency(1KHz) = 28000000\nRB Length = 66\nExpected Power (dBm) = 12\n";
    const std::string warning = "[FR2 NSFT TX Sync Case_2]: Redefine Intrument Port(";
    for (int level : {0, 4, 5}) {
        SCOPED_TRACE(level);
        PrepareBench();
        UseCfg(Cfg("Debug Log Path = " + LogPath() + "\nLog Level = " + std::to_string(level) +
                   "\nNSFT Retry Count By Step = 0\n") +
               second);
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(mmrf_testing::LinesWith(warning), level <= 4 ? 1u : 0u);
        if (level == 0) {
            const auto& lines = mmrf_testing::g_lines;
            const auto at = [&lines](const std::string& text) {
                return std::find_if(lines.begin(), lines.end(), [&text](const std::string& l) {
                    return l.find(text) != std::string::npos;
                });
            };
            EXPECT_LT(at(warning), at("\"enableTxTestTwoCombineMode\":"));
        }
        quorsim::ResetBench();
    }
}

// The settings reader's lines go at the loader's levels, under the configured "Log Level":
// the AWV entries and each case's band line at 1, the AWV headline at 2.
TEST_F(NrFr2ListFramework, TheReadersLinesTakeTheLoadersLevels) {
    struct Case {
        int level;
        size_t detail, headline;
    };
    for (const Case c : {Case{1, 1u, 1u}, Case{2, 0u, 1u}, Case{3, 0u, 0u}}) {
        SCOPED_TRACE(c.level);
        PrepareBench();
        UseCfg(Cfg("Debug Log Path = " + LogPath() + "\nLog Level = " + std::to_string(c.level) +
                   "\nNSFT Retry Count By Step = 0\n"));
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(mmrf_testing::LinesWith("[RX AWV List]: AWV1 7,6,5,4,3,2,1,0"), c.detail);
        EXPECT_EQ(mmrf_testing::LinesWith("[FR2 NSFT RX Test Case_1]: Band(n257) dlFrequencyKhz("),
                  c.detail);
        EXPECT_EQ(mmrf_testing::LinesWith(
                      "QUORCalibrationLibrary::NrFr2SettingLoader::ParseAwvSettings()"),
                  c.headline);
        quorsim::ResetBench();
    }
}

// A chamber 20 dB lossier than usual, compensated, reads the truth; an uplink the instrument
// under-compensates by 2 dB reads the V EIRP that much low and fails its rows (4000).
TEST_F(NrFr2ListFramework, TheLinkDecidesTheVerdict) {
    struct Case {
        const char* name;
        double miss;
        double extra;
        int32_t code;
    };
    for (const Case& c :
         {Case{"lossy, compensated", 0.0, 20.0, 0}, Case{"under-compensated", 2.0, 0.0, 4000}}) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        PrepareBench(c.miss, c.extra);
        UseCfg(Cfg(Common(0)));
        EXPECT_EQ(Run(), c.code);
        const std::string row = Row("NR_FR2_Case1_n257_UL28000000_H1B0_V4H0_SW3_",
                                    "Power2[6.000]_Backoff[V:3.000][H:0.000]_V-pol_TxPower");
        ASSERT_FALSE(row.empty());
        EXPECT_NEAR(std::strtod(row.c_str() + 146, nullptr), Eirp(6, 3.0) - c.miss, 0.01);
        EXPECT_EQ(Passed(row), c.code == 0) << row;
        // H is compensated in both cases.
        const std::string h = Row("NR_FR2_Case2_n257_UL28000000_H1B0_V0H6_SW4_",
                                  "Power1[10.000]_Backoff[V:0.000][H:0.500]_H-pol_TxPower");
        EXPECT_TRUE(Passed(h)) << h;
    }
}

// A port pair that has TX sync but no RX sync (the RX sync case enables V only) cannot open
// its command: stage 4 fails with 3000 and nothing reaches the phone's list.
TEST_F(NrFr2ListFramework, APortPairWithoutRxSyncFailsStageFour) {
    UseCfg(Cfg(Common(0), "Ant-V AWV index = 0\n"));
    EXPECT_EQ(Run(), 3000);
    EXPECT_EQ(thrown_.GetRat(), RAT_INDEX_NR_FR2);
    EXPECT_STREQ(thrown_.GetItemText(), "NR FR2 NSFT List");
    EXPECT_GE(mmrf_testing::LinesWith("[Stage 4 - Generate Action] Failed"), 1u);
    EXPECT_EQ(Sent("QUOR_NRf_FR2_SFFT_List_mode_r"), 0u);
}

// The instrument refusing the ports of the first TX sync case's head fails the load with 5005:
// no later stage runs and nothing else is asked of the instrument or sent to the phone.
TEST_F(NrFr2ListFramework, ASyncCasesRefusedPortQueryFailsTheLoad5005) {
    UseCfg(Cfg(Common(0)));
    quorsim::FailureSpec refusal;
    refusal.function = "VANTIX_NRFR2_GetInstSwitchPort_r";
    refusal.handle = Id();
    refusal.nthCall = 1;
    quorsim::failures::Inject(refusal);
    EXPECT_EQ(Run(), 5005);
    quorsim::failures::Clear();
    EXPECT_GE(mmrf_testing::LinesWith("[Stage 1 - Load Setting] Failed"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("[Stage 2 - Generate Step]"), 0u);
    EXPECT_EQ(Sent("VANTIX_NRFR2_GetInstSwitchPort_r"), 1u);
    EXPECT_EQ(Sent("QUOR_NRf_FR2_SFFT_List_mode_r"), 0u);
}

// The SP6T switch of each command: one that selects a port only at its second set command gets
// two per command and the run passes; one that never selects, or whose status query is
// refused every time, gets three set commands and fails the run with 5005.
TEST_F(NrFr2ListFramework, TheSwitchIsSetUntilItsPortIsOnAtMostThreeTimes) {
    struct Case {
        const char* name;
        int commandsToSelect;
        bool statusFails;
        int32_t code;
        size_t sets;
    };
    for (const Case& c :
         {Case{"on at the second command", 2, false, 0, 4}, Case{"never on", 0, false, 5005, 3},
          Case{"status refused", 1, true, 5005, 3}}) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        PrepareBench();
        quorsim::Fr2ChamberFaults faults;
        faults.sp6tCommandsToSelect = c.commandsToSelect;
        faults.switchStatusFails = c.statusFails;
        quorsim::fr2::SetChamberFaults(Id(), faults);
        UseCfg(Cfg(Common(0)));
        EXPECT_EQ(Run(), c.code);
        EXPECT_EQ(Sent("VANTIX_NRFR2_SetSwitchSetting"), c.sets);
    }
}

// In the phone's AIF-only environment the instrument listens at the phone's IF (28 GHz less
// the 19.6 GHz oscillator): the environment is entered before the first command and left after
// the last, and the rows name the IF.
TEST_F(NrFr2ListFramework, InAifOnlyModeTheInstrumentListensAtThePhonesIf) {
    constexpr std::uint32_t kLoKhz = 19600000;
    quorsim::lte_nr_modes::ModeProfile profile = quorsim::lte_nr_modes::Profile(Id());
    profile.nrLocalOscillators = {{kBand, 0, kLoKhz}, {kBand, 1, kLoKhz}};
    quorsim::lte_nr_modes::SetProfile(Id(), profile);
    Phone().mmrf.items[81] = 1;  // support_phone_env: the AIF-only environment
    UseCfg(Cfg(Common(0) + "Enable AIF only Test = 1\n"));
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Sent("QUOR_MMRf_Set_Environment_r"), 2u);
    const std::string row = Row("NR_FR2_Case1_n257_UL28000000_ULIF8400000_H1B0_V4H0_SW3_",
                                "Power1[12.000]_Backoff[V:1.000][H:0.000]_V-pol_TxPower");
    ASSERT_FALSE(row.empty());
    EXPECT_NEAR(std::strtod(row.c_str() + 146, nullptr), Eirp(12, 1.0), 0.01) << row;
    EXPECT_TRUE(Passed(row)) << row;
}

// A refused IF query ends the run with the phone's refusal, whether the instrument commands or
// the report asked it: never the failed RF check, and no row is printed from an IF the phone
// did not give.
TEST_F(NrFr2ListFramework, ARefusedIfQueryEndsTheRunWithThePhonesRefusal) {
    const auto aifOnly = [&] {
        quorsim::lte_nr_modes::ModeProfile profile = quorsim::lte_nr_modes::Profile(Id());
        profile.nrLocalOscillators = {{kBand, 0, 19600000}, {kBand, 1, 19600000}};
        quorsim::lte_nr_modes::SetProfile(Id(), profile);
        Phone().mmrf.items[81] = 1;  // support_phone_env: the AIF-only environment
        UseCfg(Cfg(Common(0) + "Enable AIF only Test = 1\n"));
    };
    aifOnly();
    ASSERT_EQ(Run(), 0);
    const unsigned int queries = Sent("QUOR_NRf_QueryAifFrequency_r");
    ASSERT_GE(queries, 2u);
    // The first query comes with the first instrument command, the last with the report.
    for (const unsigned int nth : {1u, queries}) {
        SCOPED_TRACE("query " + std::to_string(nth));
        quorsim::ResetBench();
        PrepareBench();
        aifOnly();
        quorsim::FailureSpec refusal;
        refusal.function = "QUOR_NRf_QueryAifFrequency_r";
        refusal.handle = Id();
        refusal.nthCall = nth;
        quorsim::failures::Inject(refusal);
        thrown_ = CQuorErrorStatus();
        EXPECT_EQ(Run(), 4001);
        quorsim::failures::Clear();
        EXPECT_NE(std::string(thrown_.GetStatusText()).find("QUOR_NRf_QueryAifFrequency_r"),
                  std::string::npos)
            << thrown_.GetStatusText();
        EXPECT_EQ(mmrf_testing::LinesWith("[Stage 6 - Check And Print Report] Failed"), 0u);
    }
}

// A row whose switch port the instrument does not give is named with port 0, after an error
// line under the prefix builder's name; the row is still judged.
TEST_F(NrFr2ListFramework, ARowWithoutItsSwitchPortIsNamedWithPortZero) {
    UseCfg(Cfg(Common(0)));
    ASSERT_EQ(Run(), 0);
    const unsigned int lookups = Sent("VANTIX_NRFR2_GetInstSwitchPort_r");
    ASSERT_GE(lookups, 1u);
    quorsim::ResetBench();
    PrepareBench();
    UseCfg(Cfg(Common(0)));
    g_lines.clear();
    // The report names its Tx rows last: the last lookup is that of the H row of case 2 (head 1).
    quorsim::FailureSpec refusal;
    refusal.function = "VANTIX_NRFR2_GetInstSwitchPort_r";
    refusal.handle = Id();
    refusal.nthCall = lookups;
    quorsim::failures::Inject(refusal);
    EXPECT_EQ(Run(), 0);
    quorsim::failures::Clear();
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "QUORCalibrationLibrary::NrFr2ReportGenerator::ConstructTxPrefixStr(): Convert "
                  "instPort & switchPort error from testcase 2 headIdx(1), polar(1)"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("ConstructRxPrefixStr"), 0u);
    bool portZero = false;
    for (const std::string& line : ReportLines()) {
        portZero |= line.find("_SW0_") != std::string::npos;
    }
    EXPECT_TRUE(portZero);
}

// The list entries that carry a report: RSSI and sensitivity Rx (4, 5); PUSCH Tx and its
// configuration update (3, 7); no other action of the list.
TEST(NrFr2ReportGenerator, OnlyTheMeasuringActionsCarryReports) {
    NrFr2ReportGenerator generator(0, nullptr, nullptr, nullptr);
    for (uint32_t action = 0; action <= 11; ++action) {
        EXPECT_EQ(generator.IsRxReportAction(action), action == 4 || action == 5) << action;
        EXPECT_EQ(generator.IsTxReportAction(action), action == 3 || action == 7) << action;
    }
}

// The executors answer an action their tables do not run with 3000 and the table's name; an
// action the list mode does not support says so first. Nothing reaches the phone or the
// instrument.
TEST(NrFr2CommandGenerator, ActionsOutsideItsTablesFailWithTheTablesName) {
    TestFrameworkLogger logger(0, nullptr);
    Fr2ListRun run;
    NrFr2CommandGenerator generator(0, &logger, &run);
    CommonTestInfo info;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    TxTestcases tx;
    RxTestcases rx;
    ListModeCommands commands;
    struct Case {
        uint32_t target;
        uint32_t type;
        const char* detail;
        size_t notSupportedLines;  // the DUT actions the list mode knows but does not run
    };
    testing_support::CapturedLog log;
    for (const Case& c :
         {Case{ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD,
               "Invalid ENUM:E_DUT_ACTION", 0},
          Case{ACTION_TARGET_DUT, DUT_ACTION_TYPE_SWITCH_STATE, "Invalid ENUM:E_DUT_ACTION", 0},
          Case{ACTION_TARGET_DUT, DUT_ACTION_TYPE_STOP, "Invalid ENUM:E_DUT_ACTION", 1},
          Case{ACTION_TARGET_DUT, DUT_ACTION_TYPE_CONVERT_TX_BEAM_IDX,
               "Invalid ENUM:E_DUT_ACTION", 1},
          Case{ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_CONFIG, "Invalid ENUM:E_INST_ACTION",
               0},
          Case{ACTION_TARGET_SWITCH, SWITCH_ACTION_TYPE_INVALID, "Invalid ENUM:E_SWITCH_ACTION",
               0}}) {
        SCOPED_TRACE(std::string(c.detail) + " " + std::to_string(c.type));
        log.Clear();
        quorsim::journal::Clear();
        settings.nsftErrorStatus->SetError(0, nullptr);
        TestAction action;
        action.actionTarget = c.target;
        action.actionType = c.type;
        const int r = c.target == ACTION_TARGET_DUT
                          ? generator.ExecuteDutAction(info, settings, tx, rx, commands, action)
                      : c.target == ACTION_TARGET_INST
                          ? generator.ExecuteInstAction(info, settings, tx, rx, commands, action)
                          : generator.ExecuteSwitchAction(info, settings, tx, rx, commands, action);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 3000);
        EXPECT_STREQ(settings.nsftErrorStatus->GetDetail(), c.detail);
        EXPECT_EQ(quorsim::journal::Entries().size(), 0u);
        size_t notSupported = 0;
        for (const testing_support::CapturedLine& line : log.Lines()) {
            notSupported += line.text.find("\" not support.") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(notSupported, c.notSupportedLines);
    }
}

std::vector<std::string>& GeneratorLines() {
    static std::vector<std::string> lines;
    return lines;
}
void CaptureGeneratorLine(char* text) {
    GeneratorLines().emplace_back(text);
}

// A command holding a step the instrument list has no type for fails the list start and the
// fetch before the instrument is asked: 3000 "Plan arrangement error", the construction's
// line naming the step's action, then the command's own line, then the instrument action's.
TEST(NrFr2CommandGenerator, AStepOfNoInstrumentTypeFailsTheListStartAndTheFetch) {
    TestFrameworkLogger logger(0, nullptr);
    logger.SetOutputMode(TestFrameworkLogger::kCallback);
    logger.SetCallback(&CaptureGeneratorLine);
    Fr2ListRun run;
    NrFr2CommandGenerator generator(0, &logger, &run);
    CommonTestInfo info;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    TxTestcases tx;
    RxTestcases rx;
    ListModeCommands commands(1);
    ListModeStepInfo unknown;
    unknown.actionType = 99;
    commands[0].listModeStepInfoVec = {unknown};
    struct Case {
        uint32_t type;
        const char* command;
        const char* action;
    };
    for (const Case& c :
         {Case{INST_ACTION_TYPE_LIST_MODE_START, "[GenerateInstListInitCommand] ",
               "QUORCalibrationLibrary::NrFr2CommandGenerator::ExecuteInstAction(): instrument "
               "List mode init fail(1)."},
          Case{INST_ACTION_TYPE_LIST_MODE_FETCH, "[GenerateInstListFetchCommand] ",
               "QUORCalibrationLibrary::NrFr2CommandGenerator::ExecuteInstAction(): instrument "
               "List mode fetch fail(1)."}}) {
        SCOPED_TRACE(c.command);
        GeneratorLines().clear();
        quorsim::journal::Clear();
        TestAction action;
        action.actionTarget = ACTION_TARGET_INST;
        action.actionType = c.type;
        action.listModeStepInfoIndex = 0;
        EXPECT_EQ(generator.ExecuteInstAction(info, settings, tx, rx, commands, action), 1);
        EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 3000);
        EXPECT_STREQ(settings.nsftErrorStatus->GetDetail(), "Plan arrangement error");
        ASSERT_EQ(GeneratorLines().size(), 3u);
        EXPECT_NE(GeneratorLines()[0].find("QUORCalibrationLibrary::NrFr2CommandGenerator::"
                                           "ConstructInstListParam(): Unknow List mode share "
                                           "info type(99)"),
                  std::string::npos)
            << GeneratorLines()[0];
        EXPECT_NE(GeneratorLines()[1].find(std::string(c.command) +
                                           settings.nsftErrorStatus->GetStatusText()),
                  std::string::npos)
            << GeneratorLines()[1];
        EXPECT_NE(GeneratorLines()[2].find(c.action), std::string::npos) << GeneratorLines()[2];
        EXPECT_EQ(quorsim::journal::Entries().size(), 0u);
    }
}

// Every phone and instrument call of a passing run, failed alone at its first call, ends the
// run with a failure. The switch status query is left out: the list mode takes a refused
// query as a port not yet on and the set commands that follow decide.
TEST_F(NrFr2ListFramework, EachCallOfAPassingRunFailedAloneFailsIt) {
    UseCfg(Cfg(Common(0)));
    ASSERT_EQ(Run(), 0);
    const auto calls =
        testing_support::DistinctJournalCalls(Id(), {"VANTIX_NRFR2_GetSwitchPortStatus"});
    ASSERT_GE(calls.size(), 9u);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        quorsim::ResetBench();
        PrepareBench();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(Run(), 0) << call.function << " #" << call.nth;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
