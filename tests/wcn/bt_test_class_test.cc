// The Bluetooth Tx test on the simulated bench: the phone's controller answers the HCI
// commands from its truth (features, antennas, address, the dBm power table), the analyser
// measures the transmission through the DUT's link (true loss against the configured cable
// loss) with the bench's noise. Every expected figure comes from the CFG text written here
// and from that truth; none from what the item computed.

#include "wcn/bt_test_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "portable/operator_message.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "support/each_call_fails.h"
#include "wcn_call_sweep.h"

namespace QUORCalibrationLibrary {
namespace {

namespace wcn = quorsim::wcn;
using driver_testing::LinesWith;

constexpr int kPort = 4;
constexpr int kEfemDbm = 10;  // the CFG's "eFEMout Power by dBm"

std::string Common(int retry) {
    return "[BT TEST Common Settings]\r\nRetry = " + std::to_string(retry) + "\r\n";
}

// Realistic limits: what a healthy phone's transmitter meets.
std::string TxLimits(double maxPowerDbm) {
    char text[1024];
    std::snprintf(
        text, sizeof text,
        "MIN Output Power Spec(dBm) = 4\r\nMAX Output Power Spec(dBm) = %.1f\r\n"
        "MIN MOD DF1Avg Spec(kHz) = 140\r\nMAX MOD DF1Avg Spec(kHz) = 175\r\n"
        "MIN MOD DF2Max Spec(kHz) = 115\r\nMIN MOD DF2/DF1 Spec = 0.8\r\n"
        "Frequency Drift Spec(kHz) = 25\r\n"
        "MIN GFSK Average Power Spec(dBm) = 4\r\nMAX GFSK Average Power Spec(dBm) = 13\r\n"
        "MIN DPSK Average Power Spec(dBm) = 4\r\nMAX DPSK Average Power Spec(dBm) = 13\r\n"
        "MIN Output Reltaive Transmit Power Spec(dBm) = -4\r\n"
        "MAX Output Reltaive Transmit Power Spec(dBm) = 1\r\n"
        "Peak DEVM Spec = 0.35\r\nRMS DEVM Spec = 0.2\r\n"
        "eFEMout Power by dBm = %d\r\n",
        maxPowerDbm, kEfemDbm);
    return text;
}

std::string BrChecks() {
    return "TX Power Check = 1\r\nTX MOD DF1Avg Check = 1\r\nTX MOD DF2Max Check = 1\r\n"
           "TX MOD DF2/DF1 Check = 1\r\nTX Drift Check = 1\r\nTX Freq Offset Check = 1\r\n";
}

// Work package cases: BR DH5 on 0, 39, 78; EDR 3-DH5 on 39; BLE PRBS9 and 10101010 on 0, 19, 39.
std::string WorkPackageCfg(int retry = 1, double maxPowerDbm = 13.0) {
    const std::string limits = TxLimits(maxPowerDbm);
    return Common(retry) +
           "[BT TX TEST Case_1]\r\nBT Packet type = DH5\r\nBT Packet length = 339\r\n"
           "BT TEST Channel = 0,39,78\r\n" +
           BrChecks() + limits +
           "[BT TX TEST Case_2]\r\nBT Packet type = 3-DH5\r\nBT Packet length = 1021\r\n"
           "BT TEST Channel = 39\r\nTX Power Check = 1\r\nTX GFSK Average Power Check = 1\r\n"
           "TX DPSK Average Power Check = 1\r\nTX Reltaive Transmit Power Check = 1\r\n"
           "TX Peak DEVM Check = 1\r\nTX RMS DEVM Check = 1\r\n" +
           limits +
           "[BLE TX TEST Case_1]\r\nBT TEST Pattern = PRBS9\r\nBT TEST Channel = 0,19,39\r\n"
           "TX Power Check = 1\r\nTX Freq Offset Check = 1\r\n" +
           limits +
           "[BLE TX TEST Case_2]\r\nBT TEST Pattern = 10101010\r\nBT TEST Channel = 0,19,39\r\n"
           "TX Power Check = 1\r\nTX MOD DF2Max Check = 1\r\nTX MOD DF2/DF1 Check = 1\r\n"
           "TX Drift Check = 1\r\n" +
           limits;
}

// The Rx cases: BR DH1 on channel 19 with N 1000 at -70 dBm, BLE 1M PHY on channel 19, both
// with their error-rate and RSSI checks.
std::string RxCfg(double levelDbm = -70.0) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "[BT RX TEST Case_1]\r\nBT Packet type = DH1\r\nBT TEST Channel = 19\r\n"
                  "BT Packet number = 1000\r\nVSG power level = %.1f\r\nBER Spec(%%) = 0.1\r\n"
                  "BER Check = 1\r\nRSSI Check = 1\r\nRSSI Lower Limit Spec(dB) = -80\r\n"
                  "RSSI Upper Limit Spec(dB) = -60\r\n"
                  "[BLE RX TEST Case_1]\r\nBLE TEST PHY = 1M PHY\r\nBT TEST Channel = 19\r\n"
                  "BT Packet number = 1000\r\nVSG power level = %.1f\r\nPER Spec(%%) = 30.8\r\n"
                  "PER Check = 1\r\nBLE RSSI Check = 1\r\nBLE RSSI Lower Limit Spec(dB) = -80\r\n"
                  "BLE RSSI Upper Limit Spec(dB) = -60\r\n",
                  levelDbm, levelDbm);
    return text;
}

// The benches every family runs on: plain, with noise, and a lossy cable that the
// instrument's cable loss compensates.
struct LinkBench {
    const char* name;
    double noiseDb;
    double trueLossDb;
    double configuredDb;
};
constexpr LinkBench kBenches[] = {
    {"plain", 0.0, 0.0, 0.0}, {"noise", 0.2, 0.0, 0.0}, {"lossy cable", 0.0, 6.5, 6.5}};

class BtTestOnBench : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.bt.rfFeatures = 0x81;  // RF0_RF1 and dBmPower
        truth.bt.antennaCount = 2;
        truth.bt.bdAddr = {{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};
        wcn::SetTruth(Id(), truth);
        for (int antennaType : {0, 1})
            for (int direction : {0, 1})
                wcn::SetPort(wcn::kBtGroup, antennaType, direction, kPort);
        UseLink(0.0, 0.0);
    }

    // The link's true loss and the instrument's cable loss for it, both directions.
    void UseLink(double trueLossDb, double configuredDb) {
        for (int direction : {0, 1}) {
            quorsim::rf::SetTrueLoss(Id(), kPort, direction, {{0, trueLossDb}});
            for (int antennaType : {0, 1})
                wcn::SetCableLoss(Id(), wcn::kBtGroup, antennaType, direction, configuredDb);
        }
    }

    // The bench's link, with its noise on the quantity the family measures.
    void UseBench(const LinkBench& b, double quorsim::NoiseSigma::*quantity) {
        quorsim::NoiseSigma noise;
        noise.*quantity = b.noiseDb;
        quorsim::rf::SetNoise(noise);
        UseLink(b.trueLossDb, b.configuredDb);
    }

    // The phone's output by its truth: the dBm setting on antenna 0.
    double TruthPowerDbm() const { return kEfemDbm + wcn::TruthOf(Id()).bt.antErrorDb[0]; }
    double TruthOffsetKhz() const {
        const wcn::BtTruth bt = wcn::TruthOf(Id()).bt;
        return bt.slopeKhzPerStep * (0 - bt.zeroStep);
    }

    int32_t Run(bool tx = true, bool rx = false) {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        item_ = std::make_unique<CBTTestClass>(handle_, id_, tx, rx);
        const uint32_t result = item_->Run();
        return result == 0 ? 0 : handle_->GetConnectivityOutcome().errorStatus.GetCode();
    }

    std::vector<std::string> CheckLines() {
        handle_->FlushReports(false);
        std::vector<std::string> lines;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            if (line.find("Check Result") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    static double ValueAfter(const std::string& line, const char* label) {
        const size_t at = line.find(label);
        return at == std::string::npos ? NAN : std::atof(line.c_str() + at + std::strlen(label));
    }

    std::vector<std::string> HciCommands() const {
        std::vector<std::string> commands;
        for (const std::string& fields : JournalledFields("SP_QUOR_BT_SendHCICommand_r")) {
            const size_t at = fields.find("opcode=");
            commands.push_back(at == std::string::npos ? fields : fields.substr(at));
        }
        return commands;
    }

    std::unique_ptr<CBTTestClass> item_;
};

// Steps 1-3 on a plain bench, with noise, and on a lossy cable the cable loss compensates.
TEST_F(BtTestOnBench, WorkPackageTxRunPassesOnEveryBench) {
    for (const LinkBench& b : kBenches) {
        SCOPED_TRACE(b.name);
        UseBench(b, &quorsim::NoiseSigma::powerDb);
        UseCfg(WorkPackageCfg());
        quorsim::journal::Clear();
        const size_t before = CheckLines().size();
        ASSERT_EQ(Run(), 0);

        // Start: feature query, path 0, antenna query, address; then per BR case its path and
        // antenna, and per attempt the dBm table, the start and the stop.
        const std::vector<std::string> commands = HciCommands();
        ASSERT_GE(commands.size(), 10u);
        EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 10),
                  (std::vector<std::string>{"opcode=0xFC2D length=2", "opcode=0xFCEA length=8",
                                            "opcode=0xFD94 length=1", "opcode=0x1009 length=0",
                                            "opcode=0xFCEA length=8", "opcode=0xFD94 length=2",
                                            "opcode=0xFC2D length=23", "opcode=0xFC0D length=23",
                                            "opcode=0xFC0D length=17", "opcode=0xFC2D length=23"}));
        // BLE starts with the LE transmitter test and ends with LE Test End.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "opcode=0x2034 length=4"), 6);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "opcode=0x201F length=0"), 6);
        // The analyser is given the phone's address and each channel's frequency.
        EXPECT_EQ(item_->AddressText(), "665544332211");
        EXPECT_EQ(JournalledFields("VANTIX_WCN_BT_TX_PreSetting_r"),
                  (std::vector<std::string>{
                      "type=0 mod=0 port=4 frequency=2402", "type=0 mod=0 port=4 frequency=2441",
                      "type=0 mod=0 port=4 frequency=2480", "type=0 mod=1 port=4 frequency=2441",
                      "type=1 mod=0 port=4 frequency=2402", "type=1 mod=0 port=4 frequency=2440",
                      "type=1 mod=0 port=4 frequency=2480", "type=1 mod=0 port=4 frequency=2402",
                      "type=1 mod=0 port=4 frequency=2440", "type=1 mod=0 port=4 frequency=2480"}));

        // One result per channel, the power and offset the truth gives.
        const double tolerance = 4.0 * b.noiseDb + 0.001;
        for (int kind : {0, 1}) {
            for (const auto& [caseNumber, channels] : item_->TxResults(kind)) {
                for (const auto& [channel, r] : channels) {
                    EXPECT_NEAR(r.outputPowerDbm, TruthPowerDbm(), tolerance)
                        << kind << " " << int{caseNumber} << " " << channel;
                    EXPECT_NEAR(r.frequencyOffsetKhz, TruthOffsetKhz(), 0.001);
                }
            }
        }
        EXPECT_EQ(item_->TxResults(0).at(1).size(), 3u);
        EXPECT_EQ(item_->TxResults(0).at(2).size(), 1u);
        EXPECT_EQ(item_->TxResults(1).at(2).size(), 3u);

        // The report: BR 3 x 6 items, EDR 6, BLE PRBS9 3 x 2, BLE 10101010 3 x 4, all passing.
        const std::vector<std::string> all = CheckLines();
        const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(lines.size(), 18u + 6u + 6u + 12u);
        for (const std::string& line : lines)
            EXPECT_NE(line.find("Check Result: PASS"), std::string::npos) << line;
        ASSERT_FALSE(lines.empty());
        EXPECT_NEAR(ValueAfter(lines[0], "Output power: "), TruthPowerDbm(), tolerance);
        EXPECT_NE(lines[0].find("spec: <MIN, MAX>(4.0000, 13.0000)"), std::string::npos);
        EXPECT_TRUE(LinesWith("BT_TXCHECK_FAILED").empty());
    }
}

// The Rx cases on a plain bench, with noise, and on a lossy cable the Rx cable loss
// compensates: every packet arrives without bit errors at -70 dBm, far above the phone's
// sensitivity, and the RSSI is the level at the phone.
TEST_F(BtTestOnBench, RxCasesPassOnEveryBench) {
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    driver_testing::g_rows.clear();
    for (const LinkBench& b : kBenches) {
        SCOPED_TRACE(b.name);
        UseBench(b, &quorsim::NoiseSigma::rxLevelDb);
        UseCfg(Common(0) + RxCfg());
        quorsim::journal::Clear();
        const size_t before = CheckLines().size();
        ASSERT_EQ(Run(false, true), 0);
        // The main radio's Rx forms log their own lines.
        EXPECT_GE(LinesWith("call_back = CNF_EnterTestHCIEvent").size(), 1u);
        EXPECT_GE(LinesWith("call_back = CNF_ExitTestHCIEvent, mr = 0").size(), 1u);
        EXPECT_GE(LinesWith("BLE RX start").size(), 1u);
        EXPECT_GE(LinesWith("BLE RX Stop, mr = 0").size(), 1u);

        // The generator sends 1000 packets at -70 dBm on channel 19's frequency.
        EXPECT_EQ(JournalledFields("VANTIX_WCN_BT_RX_Presetting_r"),
                  (std::vector<std::string>{
                      "type=0 port=4 frequency=2421 level=-70.00 packets=1000 phy=0",
                      "type=1 port=4 frequency=2440 level=-70.00 packets=1000 phy=1"}));
        // BR: Rx enter, exit and RSSI; BLE: LE receiver test, test end and RSSI.
        const std::vector<std::string> commands = HciCommands();
        const std::vector<std::string> rx(commands.end() - 8, commands.end());
        EXPECT_EQ(rx,
                  (std::vector<std::string>{"opcode=0xFC0D length=23", "opcode=0xFC0D length=23",
                                            "opcode=0xFCB9 length=0", "opcode=0xFCEA length=8",
                                            "opcode=0xFD94 length=2", "opcode=0x2033 length=3",
                                            "opcode=0x201F length=0", "opcode=0xFCB9 length=1"}));

        // The older RSSI form counts 2.6576 steps per dB: half a step of rounding.
        const double tolerance = 4.0 * b.noiseDb + 0.5 / 2.6576;
        const bt::BtRxChannelResult& br = item_->RxResults(0).at(1).at(19);
        EXPECT_EQ(br.packetCount, 1000u);
        EXPECT_EQ(br.errorRate, 0u);
        EXPECT_EQ(br.byteCount, 1000u * 27u);  // DH1 carries 27 bytes
        EXPECT_EQ(br.bitErrorRate, 0u);
        EXPECT_NEAR(br.rssi, -70.0, tolerance);
        const bt::BtRxChannelResult& ble = item_->RxResults(1).at(1).at(19);
        EXPECT_EQ(ble.packetCount, 1000u);
        EXPECT_EQ(ble.errorRate, 0u);
        EXPECT_NEAR(ble.bleRssi, -70.0, tolerance);

        const std::vector<std::string> all = CheckLines();
        const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_NE(lines[0].find("RX Packet Count : 1000, BER: 0.000000, spec: 0.100000, "
                                "Check Result: PASS"),
                  std::string::npos)
            << lines[0];
        EXPECT_NEAR(ValueAfter(lines[1], "RX RSSI : "), -70.0, tolerance);
        EXPECT_NE(lines[2].find("RX Packet Count : 1000, PER : 0.0000"), std::string::npos)
            << lines[2];
        for (const std::string& line : lines)
            EXPECT_NE(line.find("Check Result: PASS"), std::string::npos) << line;
        EXPECT_FALSE(wcn::BtReceiving(Id()));

        // One row per error rate, with the CFG's upper limit, on the downlink channel.
        for (const char* item : {"BER", "PER"}) {
            const std::vector<S_REPORT_ITEM_T> rows = driver_testing::RowsNamed(item);
            ASSERT_EQ(rows.size(), 1u) << item;
            EXPECT_DOUBLE_EQ(rows[0].value, 0.0) << item;
            EXPECT_DOUBLE_EQ(rows[0].upperLimit, item[0] == 'B' ? 0.1 : 30.8) << item;
            EXPECT_EQ(rows[0].result, 1) << item;
        }
        driver_testing::g_rows.clear();
    }
    handle_->RegisterReportCallback(nullptr, nullptr);
}

// A case with no channel of its kind (-1 is an empty place, 79 beyond BR/EDR) keeps an empty
// channel map under its number and sends nothing to the generator; a kind without cases stores
// nothing.
TEST_F(BtTestOnBench, AnRxCaseWithoutChannelsKeepsAnEmptyMap) {
    UseCfg(Common(0) +
           "[BT RX TEST Case_2]\r\nBT Packet type = DH1\r\nBT TEST Channel = -1,79\r\n"
           "BER Check = 1\r\n");
    quorsim::journal::Clear();
    const size_t before = CheckLines().size();
    ASSERT_EQ(Run(false, true), 0);
    ASSERT_EQ(item_->RxResults(0).size(), 1u);
    EXPECT_TRUE(item_->RxResults(0).at(2).empty());
    EXPECT_TRUE(item_->RxResults(1).empty());
    EXPECT_EQ(Sent("VANTIX_WCN_BT_RX_Presetting_r"), 0u);
    EXPECT_EQ(CheckLines().size(), before);
}

// Paths 7 and 8 receive on the little radio: it is woken before the path is set, started and
// stopped by its own command, and counts the same packets.
TEST_F(BtTestOnBench, LittleRadioPathsReceiveThroughTheirOwnCommands) {
    std::string cfg = RxCfg();
    for (const char* section : {"[BT RX TEST Case_1]\r\n", "[BLE RX TEST Case_1]\r\n"}) {
        const size_t at = cfg.find(section) + std::strlen(section);
        cfg.insert(at, "BT Path = 7\r\n");
    }
    UseCfg(Common(0) + cfg);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(false, true), 0);
    const std::vector<std::string> commands = HciCommands();
    ASSERT_GE(commands.size(), 12u);
    const std::vector<std::string> rx(commands.end() - 12, commands.end());
    EXPECT_EQ(rx,
              (std::vector<std::string>{
                  "opcode=0xFDB0 length=2", "opcode=0xFCEA length=8", "opcode=0xFD94 length=2",
                  "opcode=0xFC5A length=9", "opcode=0xFC5A length=2", "opcode=0xFCB9 length=0",
                  "opcode=0xFDB0 length=2", "opcode=0xFCEA length=8", "opcode=0xFD94 length=2",
                  "opcode=0xFC5A length=4", "opcode=0xFC5A length=2", "opcode=0xFCB9 length=1"}));
    EXPECT_EQ(item_->RxResults(0).at(1).at(19).packetCount, 1000u);
    EXPECT_EQ(item_->RxResults(0).at(1).at(19).byteCount, 1000u * 27u);
    EXPECT_EQ(item_->RxResults(1).at(1).at(19).packetCount, 1000u);
    // On the little radio PRBS9 has its own code: the generator is still told it is PRBS9.
    EXPECT_EQ(LinesWith("bt_pattern_PRBS9 = true").size(), 1u);
    // The little radio's forms log their own lines; the BLE count is the stop's parameters
    // 8 and 9 (1000 packets).
    EXPECT_GE(LinesWith("little radio rx start").size(), 1u);
    EXPECT_GE(LinesWith("little radio BLE rx start").size(), 1u);
    EXPECT_GE(LinesWith("call_back = CNF_LittleRxStopEvent, mr = 0").size(), 1u);
    EXPECT_GE(LinesWith("Little BLE RX Stop, mr = 0").size(), 1u);
    EXPECT_GE(LinesWith("HCIEvent.m_parms[9] = 3, HCIEvent.m_parms[8] = E8").size(), 1u);
    EXPECT_GE(LinesWith("tmp = 1000 (3E8)").size(), 1u);
}

std::vector<std::string> g_rxBoxes;
void KeepRxBox(const std::string& text, const std::string& caption) {
    g_rxBoxes.push_back(caption + ": " + text);
}

// A level 4 dB below the phone's sensitivity loses packets and raises the bit errors: the
// channel is attempted Retry + 1 times of three measurements each and fails the check;
// "Retry_Test_Item" restarts Bluetooth after each failed attempt, 0 never does. With "Debug
// Mode" the operator is shown each failed attempt, once more after the restart's close.
TEST_F(BtTestOnBench, RxBelowSensitivityFailsTheRxCheck) {
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.bt.sensitivityDbm = -90.0;
    wcn::SetTruth(Id(), truth);
    // At S - 4 the curve is 7/8 of the way down: 1 - 0.15 * 7/8 of the packets, BER 7/8 %.
    const int expectedPackets = static_cast<int>(std::lround(1000 * (1.0 - 0.15 * 0.875)));
    for (int restart : {0, 1}) {
        SCOPED_TRACE(restart);
        UseCfg(Common(1) + "Retry_Test_Item = " + std::to_string(restart) +
               "\r\nDebug Mode = 1\r\n" + RxCfg(-94.0));
        quorsim::journal::Clear();
        const size_t before = CheckLines().size();
        const size_t failedBefore = LinesWith("BT_RXCHECK_FAILED").size();
        g_rxBoxes.clear();
        const OperatorMessageSink previous = SetOperatorMessageSink(&KeepRxBox);
        EXPECT_EQ(Run(false, true), 4000);
        SetOperatorMessageSink(previous);
        // The BR case fails both attempts; the BLE case passes its one.
        EXPECT_EQ(g_rxBoxes, std::vector<std::string>(restart ? 4u : 2u, "ERROR: BT RX Test Fail"));
        EXPECT_EQ(LinesWith("BT_RXCHECK_FAILED").size(), failedBefore + 1);
        EXPECT_TRUE(LinesWith("BT_TXCHECK_FAILED").empty());
        // BR: 2 attempts of 3 loops. BLE hears too few to end a loop early, but its PER of
        // 13.1 % is within 30.8 %: one attempt of 3 loops.
        EXPECT_EQ(JournalledFields("VANTIX_WCN_BT_RX_Presetting_r").size(), 2u * 3u + 3u);
        EXPECT_EQ(JournalledFields("SP_QUOR_BT_CLOSE_r").size(), restart ? 2u : 0u);
        EXPECT_EQ(JournalledFields("SP_QUOR_BT_OPEN_r").size(), restart ? 3u : 1u);
        const bt::BtRxChannelResult& br = item_->RxResults(0).at(1).at(19);
        EXPECT_EQ(static_cast<int>(br.packetCount), expectedPackets);
        EXPECT_EQ(br.bitErrorRate, 875000u);
        const std::vector<std::string> lines = CheckLines();
        ASSERT_GT(lines.size(), before);
        EXPECT_NE(lines[before].find("RX Packet Count : " + std::to_string(expectedPackets) +
                                     ", BER: 0.875000, spec: 0.100000, Check Result: FAIL"),
                  std::string::npos)
            << lines[before];
        EXPECT_EQ(item_->RxResults(1).at(1).at(19).packetCount,
                  static_cast<uint32_t>(expectedPackets));
    }
}

// The whole case list, Tx and Rx, in one run: BR Tx, BR Rx, BLE Tx, BLE Rx in that order, every
// line passing, no error.
TEST_F(BtTestOnBench, WorkPackageTxAndRxRunPasses) {
    UseLink(6.5, 6.5);
    UseCfg(WorkPackageCfg() + RxCfg());
    quorsim::journal::Clear();
    const size_t before = CheckLines().size();
    ASSERT_EQ(Run(true, true), 0);
    const std::vector<std::string> commands = HciCommands();
    const auto at = [&](const char* command) {
        return std::find(commands.begin(), commands.end(), command) - commands.begin();
    };
    EXPECT_LT(at("opcode=0xFCB9 length=0"), at("opcode=0x2034 length=4"));  // BR Rx, BLE Tx
    EXPECT_LT(at("opcode=0x2034 length=4"), at("opcode=0x2033 length=3"));  // BLE Tx, BLE Rx
    const std::vector<std::string> all = CheckLines();
    const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(lines.size(), 18u + 6u + 6u + 12u + 4u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find("Check Result: PASS"), std::string::npos) << line;
    EXPECT_EQ(item_->RxResults(0).at(1).at(19).packetCount, 1000u);
    EXPECT_EQ(item_->TxResults(0).at(1).size(), 3u);
    EXPECT_TRUE(LinesWith("CHECK_FAILED").empty());
}

// In multi-DUT mode 2 an Rx attempt holds the shared instrument only while it sets up the
// port and cable loss: the generator is set up and started after the release. A refused lock
// fails 5000 at once; a car-kit cable loss that throws leaves the instrument released.
TEST_F(BtTestOnBench, ModeTwoRxLockCoversOnlyThePortSetUp) {
    quorsim::instrument::SetMultiDutTestMode(2);
    UseCfg(Common(0) + RxCfg());
    quorsim::journal::Clear();
    ASSERT_EQ(Run(false, true), 0);
    std::vector<std::string> order;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "VANTIX_Instrument_LOCK_r" ||
            e.function == "VANTIX_Instrument_UNLOCK_r" ||
            e.function == "VANTIX_WCN_BT_ConfigCableLoss_r" ||
            e.function == "VANTIX_WCN_BT_RX_Presetting_r")
            order.push_back(e.function);
    }
    const std::vector<std::string> attempt = {
        "VANTIX_Instrument_LOCK_r", "VANTIX_WCN_BT_ConfigCableLoss_r", "VANTIX_Instrument_UNLOCK_r",
        "VANTIX_WCN_BT_RX_Presetting_r"};
    std::vector<std::string> expected = attempt;
    expected.insert(expected.end(), attempt.begin(), attempt.end());  // BR, then BLE
    EXPECT_EQ(order, expected);

    quorsim::FailureSpec lockFails;
    lockFails.function = "VANTIX_Instrument_LOCK_r";
    lockFails.handle = Id();
    quorsim::failures::Inject(lockFails);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(false, true), 5000);
    EXPECT_EQ(std::string(handle_->GetConnectivityOutcome().errorStatus.GetDetail()),
              "VANTIX_Instrument_LOCK_r Fail");
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_WCN_BT_RX_Presetting_r"), 0u);

    quorsim::failures::Clear();
    quorsim::ports::SetCarkitMode(true);
    quorsim::ports::SetCarkitLossAlways(true);
    quorsim::FailureSpec lossFails;
    lossFails.function = "VANTIX_Common_ConfigCableLossByCarkit_r";
    lossFails.handle = Id();
    quorsim::failures::Inject(lossFails);
    quorsim::journal::Clear();
    EXPECT_NE(Run(false, true), 0);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    EXPECT_EQ(Sent("VANTIX_WCN_BT_RX_Presetting_r"), 0u);
    quorsim::failures::Clear();
}

// Step 4: a phone 1 dB above the limit is attempted Retry + 1 times per channel and fails the
// check once everything is reported.
TEST_F(BtTestOnBench, TooMuchPowerIsRetriedThenFailsTheCheck) {
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.bt.antErrorDb = {{4.0, 4.0}};  // 10 + 4 = 14 dBm against MAX 13
    wcn::SetTruth(Id(), truth);
    UseCfg(Common(2) + "[BT TX TEST Case_1]\r\nBT Packet type = DH5\r\nBT TEST Channel = 0,39\r\n" +
           BrChecks() + TxLimits(13.0));
    quorsim::journal::Clear();
    const size_t before = CheckLines().size();
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(JournalledFields("VANTIX_WCN_BT_TX_FetchResult_r").size(), 2u * 3u);
    EXPECT_EQ(LinesWith("BT_TXCHECK_FAILED").size(), 1u);
    const std::vector<std::string> lines = CheckLines();
    ASSERT_EQ(lines.size() - before, 12u);
    EXPECT_NE(lines[before].find("Check Result: FAIL"), std::string::npos) << lines[before];
    EXPECT_NEAR(ValueAfter(lines[before], "Output power: "), 14.0, 0.001);
}

// The Tx test's lines: each case's settings, each attempt's values as its modulation reads
// them (BLE with each value's check flag), the verdict of the BR/EDR checks, and the fetch and
// insert lines; a passing attempt says so before the transmitter stops.
TEST_F(BtTestOnBench, TxLinesFollowEachCaseAndAttempt) {
    UseBench(kBenches[1], &quorsim::NoiseSigma::powerDb);
    UseCfg(WorkPackageCfg(1));
    ASSERT_EQ(Run(), 0);
    const auto count = [](const std::string& text) { return LinesWith(text).size(); };
    EXPECT_EQ(count("BT Retry(test item) numner = 0 "), 2u);
    // DH5 (0x0F, 339 bytes), 3-DH5 (0x2F, 1021 bytes); BLE cases hold no packet length. The
    // phone sets its power in dBm, so each case's own level (-1 by default) is logged.
    EXPECT_EQ(count("PacketType = F(DH5), PowerControlLevel = -1"), 1u);
    EXPECT_EQ(count("PacketType = 2F(3-DH5), PowerControlLevel = -1"), 1u);
    EXPECT_EQ(count("PacketLen[0] = 83, PacketLen[1] = 1"), 1u);
    EXPECT_EQ(count("PacketLen[0] = 253, PacketLen[1] = 3"), 1u);
    EXPECT_EQ(count("PacketLen[0] = 0, PacketLen[1] = 0"), 2u);
    EXPECT_EQ(count("ANT = 0, Payload = 0, PHY = 0"), 2u);
    EXPECT_EQ(count("ANT = 0, Payload = 37, PHY = "), 2u);
    EXPECT_EQ(count("btTxPath = 0, power_dBm = 10"), 4u);
    EXPECT_EQ(count("bt_ANT_type = 0"), 2u);
    EXPECT_EQ(count("bt_ANT_type = 1"), 2u);

    // Every channel passes its first attempt: BR 3 channels of 5 values, EDR 1 of 10.
    EXPECT_EQ(count("CBTTestClass::StartBTTxTest() CH"), 3u * 5u + 10u);
    for (const char* line : {"CBTTestClass::StartBTTxTest() CH78 DF2: ",
                             "CBTTestClass::StartBTTxTest() CH39 Output power : ",
                             "CBTTestClass::StartBTTxTest() CH39 DPSK Power : ",
                             "CBTTestClass::StartBTTxTest() CH39 EDR Relative Transmit Power: ",
                             "CBTTestClass::StartBTTxTest() CH39 Frequency Stability Total "
                             "Frequency Error: ",
                             "CBTTestClass::StartBTTxTest() CH39 99_devm: "})
        EXPECT_EQ(count(line), 1u) << line;
    const std::vector<std::string> power =
        LinesWith("CBTTestClass::StartBTTxTest() CH0 output_power: ");
    ASSERT_EQ(power.size(), 1u);
    EXPECT_NEAR(ValueAfter(power[0], "output_power: "), TruthPowerDbm(), 0.8);
    EXPECT_NE(power[0].find("  (retry 0)"), std::string::npos) << power[0];
    // BLE: case 1 checks power and offset, case 2 power, DF2, DF2/DF1 and drift.
    EXPECT_EQ(count("BLE output_power: "), 6u);
    EXPECT_EQ(count("  (retry 0), check: 1"), 6u);
    const struct {
        const char* value;
        size_t checked;  // of the six lines, those whose case checks the value
    } ble[] = {{"freq_offset", 3}, {"DF1", 0}, {"DF2", 3}, {"bt_DP2DF1", 3}, {"freq_drift", 3}};
    for (const auto& b : ble) {
        EXPECT_EQ(count(std::string("BLE ") + b.value + ": "), 6u) << b.value;
        size_t checked = 0;
        for (const std::string& line : LinesWith(std::string("BLE ") + b.value + ": "))
            checked += line.find(", check: 1") != std::string::npos ? 1 : 0;
        EXPECT_EQ(checked, b.checked) << b.value;
    }
    EXPECT_EQ(count("BT BR TX total_check_fail = 0 "), 3u);
    EXPECT_EQ(count("BT EDR TX total_check_fail = 0 "), 1u);
    EXPECT_EQ(count("total_check_fail = 1"), 0u);
    EXPECT_EQ(count("Fetch BT TX Test Result"), 10u);
    EXPECT_EQ(count("CBTTestClass::ArrangeBtTxInstPara Start"), 10u);
    EXPECT_EQ(count("CBTTestClass::ArrangeBtTxInstPara End"), 10u);
    EXPECT_EQ(count("m_sBtTxResult insert, now size is 1"), 2u);
    EXPECT_EQ(count("m_sBtTxResult insert, now size is 2"), 2u);
    const auto& lines = driver_testing::g_lines;
    const auto at = [&](const char* text) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        });
    };
    EXPECT_LT(at("BT Test Pass"), at("BT Test (main) TX STOP"));
}

std::vector<std::string> g_btBoxes;
void KeepBtBox(const std::string& text, const std::string& caption) {
    g_btBoxes.push_back(caption + ": " + text);
}

// A failing attempt: BLE says so first; with "Debug Mode" the operator is shown the failure
// (the BR/EDR forms once more after the close), the transmitter stops, and "Retry_Test_Item"
// restarts Bluetooth, the BR/EDR forms logging their failure; with "Retry_Test_Item" 0 the
// attempts go on without a restart.
TEST_F(BtTestOnBench, AFailedTxAttemptLogsItsFailureLines) {
    g_btBoxes.clear();
    const OperatorMessageSink previous = SetOperatorMessageSink(&KeepBtBox);
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.bt.antErrorDb = {{4.0, 4.0}};  // 10 + 4 = 14 dBm against MAX 13
    wcn::SetTruth(Id(), truth);
    UseLink(6.5, 6.5);
    UseCfg(Common(1) + "Retry_Test_Item = 1\r\nDebug Mode = 1\r\n" +
           "[BT TX TEST Case_1]\r\nBT Packet type = DH5\r\nBT TEST Channel = 39\r\n" + BrChecks() +
           TxLimits(13.0) +
           "[BLE TX TEST Case_1]\r\nBT TEST Channel = 19\r\nTX Power Check = 1\r\n" +
           TxLimits(13.0));
    EXPECT_EQ(Run(), 4000);
    SetOperatorMessageSink(previous);
    const auto count = [](const std::string& text) { return LinesWith(text).size(); };
    EXPECT_EQ(count("BT BR TX total_check_fail = 1 "), 2u);
    EXPECT_EQ(std::count(g_btBoxes.begin(), g_btBoxes.end(), "ERROR: BT TX Test Fail"), 4);
    EXPECT_EQ(count("BT Test Fail"), 2u);
    EXPECT_EQ(count("BLE Test Fail"), 2u);
    EXPECT_EQ(std::count(g_btBoxes.begin(), g_btBoxes.end(), "ERROR: BLE TX Test Fail"), 2);
    EXPECT_EQ(g_btBoxes.size(), 6u);
    EXPECT_EQ(count("Retry Test Item"), 4u);
    EXPECT_EQ(count("Test Pass"), 0u);
    EXPECT_EQ(JournalledFields("SP_QUOR_BT_CLOSE_r").size(), 4u);

    // No restart, and without "Debug Mode" nobody is asked.
    g_btBoxes.clear();
    SetOperatorMessageSink(&KeepBtBox);
    UseCfg(Common(1) + "Retry_Test_Item = 0\r\nDebug Mode = 0\r\n" +
           "[BT TX TEST Case_1]\r\nBT Packet type = DH5\r\nBT TEST Channel = 39\r\n" + BrChecks() +
           TxLimits(13.0));
    quorsim::journal::Clear();
    driver_testing::g_lines.clear();
    EXPECT_EQ(Run(), 4000);
    SetOperatorMessageSink(previous);
    EXPECT_EQ(count("BT BR TX total_check_fail = 1 "), 2u);
    EXPECT_EQ(count("Retry Test Item"), 0u);
    EXPECT_EQ(JournalledFields("SP_QUOR_BT_CLOSE_r").size(), 0u);
    EXPECT_EQ(JournalledFields("SP_QUOR_BT_OPEN_r").size(), 1u);
    EXPECT_TRUE(g_btBoxes.empty());
}

// Paths 7 and 8 transmit on the little radio at its own dBm setting: woken, set to the
// case's "eFEMout Power by dBm", started and stopped by its own command; a firmware without the
// little radio refuses the path before anything is sent to it.
TEST_F(BtTestOnBench, LittleRadioPathsTransmitAtTheirOwnSetting) {
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.bt.rfFeatures = 0x83;  // RF0_RF1, Little and dBmPower
    wcn::SetTruth(Id(), truth);
    const std::string cfg = Common(0) +
                            "[BT TX TEST Case_1]\r\nBT Path = 7\r\nBT Packet type = DH5\r\n" +
                            "BT TEST Channel = 39\r\nTX Power Check = 1\r\n" + TxLimits(13.0) +
                            "[BLE TX TEST Case_1]\r\nBT Path = 8\r\nBT TEST Channel = 19\r\n" +
                            "TX Power Check = 1\r\n" + TxLimits(13.0);
    UseCfg(cfg);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> commands = HciCommands();
    ASSERT_GE(commands.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(commands.end() - 12, commands.end()),
              (std::vector<std::string>{
                  "opcode=0xFDB0 length=2", "opcode=0xFCEA length=8", "opcode=0xFD94 length=2",
                  "opcode=0xFC5A length=3", "opcode=0xFC5A length=11", "opcode=0xFC5A length=2",
                  "opcode=0xFDB0 length=2", "opcode=0xFCEA length=8", "opcode=0xFD94 length=2",
                  "opcode=0xFC5A length=3", "opcode=0xFC5A length=6", "opcode=0xFC5A length=2"}));
    for (int kind : {0, 1}) {
        const BtTxChannelResult& r = item_->TxResults(kind).at(1).begin()->second;
        EXPECT_NEAR(r.outputPowerDbm, TruthPowerDbm(), 0.001) << kind;
    }
    EXPECT_FALSE(wcn::BtOutputDbm(Id()).has_value());  // both stopped
    for (const char* line : {"little radio tx stop", "BT Test (little) TX STOP",
                             "little radio BLE tx stop", "BLE Test (little) TX STOP"})
        EXPECT_GE(LinesWith(line).size(), 1u) << line;

    truth.bt.rfFeatures = 0x81;
    wcn::SetTruth(Id(), truth);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 3000);
    EXPECT_EQ(LinesWith("Not support Little BT!").size(), 1u);
    EXPECT_TRUE(JournalledFields("VANTIX_WCN_BT_TX_FetchResult_r").empty());
}

// "Retry_Test_Item" restarts Bluetooth after every failed Tx attempt, reopening it with the
// shorter time-out; the restarted phone transmits again for the next attempt.
TEST_F(BtTestOnBench, RetryTestItemRestartsBluetoothAfterAFailedTxAttempt) {
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.bt.antErrorDb = {{4.0, 4.0}};  // 14 dBm against MAX 13
    wcn::SetTruth(Id(), truth);
    UseCfg(Common(1) + "Retry_Test_Item = 1\r\n" +
           "[BT TX TEST Case_1]\r\nBT Packet type = DH5\r\nBT TEST Channel = 39\r\n" + BrChecks() +
           TxLimits(13.0));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(JournalledFields("SP_QUOR_BT_CLOSE_r"),
              (std::vector<std::string>{"timeout=5000", "timeout=5000"}));
    EXPECT_EQ(JournalledFields("SP_QUOR_BT_OPEN_r"),
              (std::vector<std::string>{"timeout=15000", "timeout=5000", "timeout=5000"}));
    EXPECT_EQ(JournalledFields("VANTIX_WCN_BT_TX_FetchResult_r").size(), 2u);
    EXPECT_NEAR(item_->TxResults(0).at(1).at(39).outputPowerDbm, kEfemDbm + 4.0, 0.001);
}

// Step 4: a DF1 the analyser cannot read fails the BR item with no row and no line for it (nor
// for the DF2/DF1 ratio made of it).
TEST_F(BtTestOnBench, AnUnreadableDf1FailsWithoutALine) {
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.btNanField = 4;  // DF1
    wcn::SetKnobs(Id(), knobs);
    UseCfg(Common(0) + "[BT TX TEST Case_1]\r\nBT Packet type = DH5\r\nBT TEST Channel = 39\r\n" +
           BrChecks() + TxLimits(13.0));
    const size_t before = CheckLines().size();
    EXPECT_EQ(Run(), 4000);
    const std::vector<std::string> lines = CheckLines();
    EXPECT_EQ(lines.size() - before, 4u);  // six items, DF1 and DF2/DF1 without their lines
    for (size_t i = before; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find("MOD DF1 Average"), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("Check Result: PASS"), std::string::npos) << lines[i];
    }
    EXPECT_EQ(LinesWith("Here means channel_result.bt_DF1 invalib").size(), 1u);
    EXPECT_EQ(LinesWith("Here means channel_result.bt_DP2DF1 invalib").size(), 1u);

    // The attempt itself passes a value that is no number: with "Retry" 1 it is not repeated.
    UseCfg(Common(1) + "[BT TX TEST Case_1]\r\nBT Packet type = DH5\r\nBT TEST Channel = 39\r\n" +
           BrChecks() + TxLimits(13.0));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(JournalledFields("VANTIX_WCN_BT_TX_FetchResult_r").size(), 1u);
}

// A firmware of two radios without dBm powers cannot start a Tx case: the BR/EDR and the BLE
// forms each log their own refusal, and nothing is transmitted.
TEST_F(BtTestOnBench, WithoutDbmPowersEachFormLogsItsRefusal) {
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.bt.rfFeatures = 0x01;  // RF0_RF1 alone
    wcn::SetTruth(Id(), truth);
    struct Case {
        const char* cfg;
        const char* line;
    };
    const Case cases[] = {
        {"[BT TX TEST Case_1]\r\nBT TEST Channel = 39\r\n", "Not support dBm Power!"},
        {"[BLE TX TEST Case_1]\r\nBT TEST Channel = 19\r\n", "Not support dBm Power FAIL!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        UseCfg(Common(0) + c.cfg);
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        EXPECT_NE(Run(), 0);
        EXPECT_GE(LinesWith(c.line).size(), 1u);
        EXPECT_EQ(Sent("VANTIX_WCN_BT_TX_FetchResult_r"), 0u);
    }
}

// Step 4: a firmware that does not know the feature query has no flags: the BR start is the
// test-mode sequence with the power control level stored in the phone's AP NVRAM, and the
// analyser's level follows that level. The phone then transmits the PCL table's power.
TEST_F(BtTestOnBench, WithoutFeaturesTheStoredLevelDrivesTheTransmitter) {
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.btFeatureStatus = 1;
    wcn::SetKnobs(Id(), knobs);
    const wcn::BtTruth truth = wcn::TruthOf(Id()).bt;
    const uint8_t storedBr = truth.apNvram[0x11];
    UseCfg(Common(0) + "[BT TX TEST Case_1]\r\nBT Packet type = DH5\r\nBT TEST Channel = 39\r\n" +
           "TX Power Check = 1\r\n" + TxLimits(13.0) + "MIN Output Power Spec(dBm) = -20\r\n");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> commands = HciCommands();
    EXPECT_EQ(commands,
              (std::vector<std::string>{"opcode=0xFC2D length=2", "opcode=0xFD94 length=1",
                                        "opcode=0x1009 length=0", "opcode=0xFD94 length=2",
                                        "opcode=0xFC0D length=23", "opcode=0xFC17 length=4",
                                        "opcode=0xFC15 length=1", "opcode=0xFC0D length=23",
                                        "opcode=0xFC12 length=8", "opcode=0xFC0D length=17"}));
    EXPECT_EQ(JournalledFields("SP_QUOR_NVRAM_Read_r"),
              (std::vector<std::string>{"lid=AP_CFG_RDEB_FILE_BT_ADDR_LID"}));
    EXPECT_EQ(LinesWith("VSA_Value = 20").size(), 1u) << "stored level " << int{storedBr};
    const BtTxChannelResult& r = item_->TxResults(0).at(1).at(39);
    EXPECT_NEAR(r.outputPowerDbm, truth.pclDbm[storedBr] + truth.antErrorDb[0], 0.001);
}

// Step 4: a stored level the test cannot read fails the Tx test (3000) rather than sending a
// level it does not know: no record length, or a read that never completes.
TEST_F(BtTestOnBench, AnUnreadableStoredLevelFailsTheTxTest) {
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.btFeatureStatus = 1;
    wcn::SetKnobs(Id(), knobs);
    UseCfg(WorkPackageCfg());
    for (int knob : {0, 1}) {
        SCOPED_TRACE(knob ? "no completion" : "no length");
        quorsim::failures::Clear();
        knobs.btNvramNoCompletion = knob;
        wcn::SetKnobs(Id(), knobs);
        if (knob == 0) {
            quorsim::FailureSpec spec;
            spec.function = "SP_QUOR_NVRAM_GetRecLen";
            spec.result = 5;
            quorsim::failures::Inject(spec);
        }
        quorsim::journal::Clear();
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        item_ = std::make_unique<CBTTestClass>(handle_, id_, true, false);
        item_->SetNvramWaitMs(50);
        EXPECT_NE(item_->Run(), 0u);
        const CQuorErrorStatus& status = handle_->GetConnectivityOutcome().errorStatus;
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_EQ(std::string(status.GetDetail()), "BT TX TEST fail");
        EXPECT_EQ(LinesWith(knob ? "Command:SP_QUOR_NVRAM_Read_r"
                                 : "Command:SP_QUOR_NVRAM_GetRecLen, ReturnCode:5")
                      .size(),
                  1u);
        // A read that never completes times out: said, then its failure.
        EXPECT_EQ(LinesWith("Run SP_QUOR_NVRAM_Read_r Timeout").size(), knob ? 1u : 0u);
        EXPECT_TRUE(JournalledFields("SP_QUOR_BT_SendHCICommand_r").size() <= 4u);
        EXPECT_TRUE(JournalledFields("VANTIX_WCN_BT_TX_FetchResult_r").empty());
    }
    quorsim::failures::Clear();
}

// Each phone and instrument call of a passing run, failed on its own, ends the run with a
// failure. Left out: the queries and clean-up whose refusal is only noted.
TEST_F(BtTestOnBench, EachCallOfThePassingRunFailedOnItsOwnFailsTheRun) {
    UseCfg(Common(0) + "[BT TX TEST Case_1]\r\nBT Packet type = DH5\r\nBT TEST Channel = 39\r\n" +
           BrChecks() + TxLimits(13.0) +
           "[BLE TX TEST Case_1]\r\nBT TEST Channel = 19\r\nTX Power Check = 1\r\n" +
           TxLimits(13.0) + RxCfg());
    ASSERT_EQ(Run(true, true), 0);
    wcn_testing::ExpectEachCallFailsTheRun(
        Id(),
        {"VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
         "SP_QUOR_CancelAllBlockingCall_r", "VANTIX_Instrument_UNLOCK_r"},
        "VANTIX_WCN_BT_GetRfPort_r", [&] { return Run(true, true); },
        [&] { return handle_->GetConnectivityOutcome().failed; });
}

// The connectivity run flow builds the Bluetooth test from its flag, with the handle's
// Bluetooth switches, and closes Bluetooth after it; a failing check ends the run unless the
// CFG bypasses it.
// A PHY or pattern name no table holds is refused before the phone is touched, each with its
// own error line, the lookup's line and the case readers' and the parse's lines after it.
TEST_F(BtTestOnBench, ANameNoTableHoldsIsRefusedWithItsLines) {
    struct Case {
        const char* cfg;
        const char* line;
        const char* method;
        const char* detail;  // what the run reports
    };
    const Case cases[] = {
        {"[BLE TX TEST Case_1]\r\nBLE TEST PHY = 3M PHY\r\n",
         "Parse BLE PHY failed, please check the config file",
         "QUORCalibrationLibrary::CBTTestClass::FindTestPhy() ",
         "Section:[BLE TEST PHY], Keyword:Parse BLE Test Case PHY failed, please check the config "
         "file"},
        {"[BT TX TEST Case_1]\r\nBT TEST Pattern = 0011\r\n",
         "Parse BT pattern failed, please check the config file",
         "QUORCalibrationLibrary::CBTTestClass::FindTestPattern() ",
         "Section:[BT TEST Pattern], Keyword:Parse BT Test case pattern failed, please check the "
         "config file"},
        {"[BLE TX TEST Case_1]\r\nBT TEST Pattern = 0011\r\n",
         "Parse BLE pattern failed, please check the config file",
         "QUORCalibrationLibrary::CBTTestClass::FindTestPattern() ",
         "Section:[BLE TEST Pattern], Keyword:Parse BT Test case pattern failed, please check the "
         "config file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg);
        UseCfg(c.cfg);
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1002);
        EXPECT_EQ(std::string(handle_->GetConnectivityOutcome().errorStatus.GetDetail()), c.detail);
        EXPECT_EQ(LinesWith(c.line).size(), 1u);
        EXPECT_EQ(LinesWith(c.method).size(), 1u);
        // The refusal's own log line keeps the case's section, key and value.
        EXPECT_EQ(LinesWith("Invalid configuration value Section:[B").size(), 1u);
        EXPECT_EQ(LinesWith("Parse BT TEST config failed, please check the config file").size(),
                  1u);
        EXPECT_EQ(
            LinesWith("Parse BlueTooth Test config failed, please check the config file").size(),
            1u);
        EXPECT_EQ(Sent("SP_QUOR_BT_OPEN_r"), 0u);
    }
}

TEST_F(BtTestOnBench, TheConnectivityFlowRunsTheBluetoothTestFromItsFlag) {
    const std::string cfg =
        Common(0) + "[BT TX TEST Case_1]\r\nBT Packet type = DH5\r\nBT TEST Channel = 39\r\n" +
        BrChecks() + TxLimits(13.0);
    UseCfg(cfg);
    handle_->StartConfig().SetFlag(START_FLAG_BLUETOOTH_NSFT, 1);
    handle_->SetWcnTxRxTestParameters({1, 1, 1, 0});
    quorsim::journal::Clear();
    EXPECT_EQ(RunWcnTest(*handle_), 0);
    EXPECT_EQ(Sent("VANTIX_WCN_BT_TX_FetchResult_r"), 1u);
    EXPECT_FALSE(wcn::BtOpen(Id()));

    // The Tx switch off: nothing is measured.
    handle_->SetWcnTxRxTestParameters({1, 1, 0, 0});
    quorsim::journal::Clear();
    EXPECT_EQ(RunWcnTest(*handle_), 0);
    EXPECT_EQ(Sent("VANTIX_WCN_BT_TX_FetchResult_r"), 0u);

    // The Rx switch alone runs the Rx cases only; without it they are not run.
    UseCfg(cfg + RxCfg());
    for (uint8_t rx : {1, 0}) {
        handle_->SetWcnTxRxTestParameters({1, 1, 0, rx});
        quorsim::journal::Clear();
        EXPECT_EQ(RunWcnTest(*handle_), 0);
        EXPECT_EQ(Sent("VANTIX_WCN_BT_RX_StartIteration_r"), rx ? 2u : 0u);
        EXPECT_EQ(Sent("VANTIX_WCN_BT_TX_FetchResult_r"), 0u);
        EXPECT_FALSE(wcn::BtOpen(Id()));
    }

    wcn::Truth truth = wcn::TruthOf(Id());
    truth.bt.antErrorDb = {{4.0, 4.0}};
    wcn::SetTruth(Id(), truth);
    handle_->SetWcnTxRxTestParameters({1, 1, 1, 0});
    for (int bypass : {0, 1}) {
        UseCfg(cfg + "[ShareLibrary Settings]\r\nby_pass_BT_NSFT_checking_failed = " +
               std::to_string(bypass) + "\r\n");
        int32_t code = 0;
        bool resultCode = false;
        driver_testing::g_statuses.clear();
        try {
            RunWcnTest(*handle_);
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
        } catch (E_QUORCalibrationLibrary_RESULT result) {
            // A bypassed failure: its error was reported by the flow, the run ends by the
            // result code the run export reports no more.
            resultCode = true;
            EXPECT_EQ(result, E_QUORCalibrationLibrary_RESULT_FAIL);
            for (const driver_testing::DeliveredStatus& delivered : driver_testing::g_statuses)
                if (delivered.code == 4000)
                    code = 4000;
        }
        EXPECT_EQ(resultCode, bypass == 1);
        EXPECT_EQ(code, 4000) << bypass;
        EXPECT_EQ(handle_->GetConnectivityOutcome().btCheckBypassed, bypass);
        EXPECT_FALSE(wcn::BtOpen(Id()));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
