// The RVX step-mode WiFi test on the simulated bench. The bench's chip is a version-6 chip of
// the newer architecture with antenna swap, whose band table puts 6 GHz on band 1 only. The
// phone transmits at the case's half-dB power plus its antenna's offset and the channel's
// ripple; the instrument measures it through the DUT's link (true loss against the configured
// cable loss) with the bench's noise; the Rx side plays frames and a signal at the case's level
// and the phone counts them against its per-rate sensitivity. Every expected figure comes from
// the CFG text written here and from the phone's truth.

#include "wcn/wifi_rvx_nsft_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "portable/operator_message.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "wcn_call_sweep.h"
#include "wifi_check_log_support.h"

namespace QUORCalibrationLibrary {
namespace {

namespace wcn = quorsim::wcn;
using driver_testing::LinesWith;

constexpr int kPort = 1;
constexpr double kPi = 3.14159265358979323846;
// The instrument's frequency types the cases use: 2.4 GHz, 5 GHz 36-64, 149-163, 6 GHz 32-63.
constexpr int kFreqTypes[] = {0, 2, 5, 8};

std::string Common(int retry, const std::string& more = "") {
    return "[WIFI TEST Common Settings]\r\nRetry = " + std::to_string(retry) + "\r\n" + more;
}

std::string TxCase(int n, const char* condition, const char* type, const char* channels, int ant,
                   int band, const char* extra = "") {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "[WIFI TX Test Case_%d]\r\nWIFI TEST Condition = %s\r\n"
                  "WIFI TEST Channel Type = %s\r\nWIFI TEST Channel = %s\r\nWIFI Rate = MCS7\r\n"
                  "WIFI CBW = BW20\r\nWIFI DBW = BW20\r\nWIFI TX Power = 15\r\nANT = %d\r\n"
                  "DBDC band = %d\r\nMIN Output Power Spec(dBm) = 12\r\n"
                  "MAX Output Power Spec(dBm) = 18\r\nEVM Spec(dB) = -25\r\n"
                  "Frequency Tolerance Spec(ppm) = 20\r\nLO Leakage Spec(dB) = -15\r\n"
                  "TX LO Leakage Check = 1\r\n%s",
                  n, condition, type, channels, ant, band, extra);
    return text;
}

std::string RxCase(int n, const char* condition, const char* type, const char* channels,
                   double level, int ant, const char* extra = "") {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "[WIFI RX Test Case_%d]\r\nWIFI TEST Condition = %s\r\n"
                  "WIFI TEST Channel Type = %s\r\nWIFI TEST Channel = %s\r\nWIFI Rate = MCS7\r\n"
                  "WIFI CBW = BW20\r\nWIFI DBW = BW20\r\nVSG power level = %.1f\r\n"
                  "Frame cnt = 1000\r\nANT = %d\r\nPER Ulimit = 0.1\r\nRSSI Upper Limit = -30\r\n"
                  "RSSI Lower Limit = -90\r\nPER Check = 1\r\nRSSI Check = 1\r\n%s",
                  n, condition, type, channels, level, ant, extra);
    return text;
}

// Tx 11AC on 5 GHz 36 and 149 (antenna 0), 11AX on 2.4 GHz 6 (antenna 1), 11AX on 6 GHz 37
// on band 1; Rx 11AC on 5 GHz 40 (antenna 0) and 11AX on 2.4 GHz 11 (antenna 1).
std::string WorkPackageCfg(int retry = 1, const std::string& common = "") {
    return Common(retry, common) + TxCase(1, "11AC", "5G", "36,149", 0, 0) +
           TxCase(2, "11AX", "2.4G", "6", 1, 0) + TxCase(3, "11AX", "6G", "37", 0, 1) +
           RxCase(4, "11AC", "5G", "40", -60.0, 0) + RxCase(5, "11AX", "2.4G", "11", -65.0, 1);
}

// The bench's RVX chip: version 6, the newer architecture, antenna swap, 6 GHz on band 1 only;
// with its own antenna offsets, ripple and RSSI gains.
void UseRvxChip(int handle) {
    wcn::Truth truth = wcn::TruthOf(handle);
    truth.wifi.commandSet = wcn::WifiCommandSet::kRvx;
    truth.wifi.chipVersion = 6;
    truth.wifi.features = 0x7;  // antenna swap, hardware Tx, the newer architecture
    truth.wifi.bandwidthMask = {{0x07, 0x0F, 0x00}};
    truth.wifi.supportBand = {{0x3, 0x6, 0x0, 0x0}};  // 6 GHz on band 1 only
    truth.wifi.txOffsetDb = {{{{0.4, -0.3}}, {{-0.6, 0.2}}, {{0.3, -0.1}}}};
    truth.wifi.rippleDb = 0.25;
    truth.wifi.rssiGainDb = {{1, -2}};
    wcn::SetTruth(handle, truth);
}

// The link's true loss both ways, and the instrument's cable loss for every frequency type and
// antenna selection the cases use.
void UseLink(int handle, double trueLossDb, double configuredDb) {
    for (int direction : {0, 1}) {
        quorsim::rf::SetTrueLoss(handle, kPort, direction, {{0, trueLossDb}});
        for (int type : kFreqTypes)
            for (int antenna : {0, 1, 2})
                wcn::SetCableLoss(handle, type, antenna, direction, configuredDb);
    }
}

class WifiRvxOnBench : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        UseRvxChip(Id());
        UseLink(Id(), 0.0, 0.0);
        // The dump file lies beside the calibration result ("run.cal" gives "run_CR.log").
        cal_ = folder_.WideFile("run.cal");
        results_ = Utf8ToWide(folder_.Path());
        S_START_CONFIG record{};
        record.calResultPath = cal_.c_str();
        record.resultFolder = results_.c_str();
        handle_->StartConfig().Assign(record);
    }

    // The phone's true output on a channel of a type and antenna at "WIFI TX Power = 15".
    double TruthPowerDbm(int type, int channel, int antenna) const {
        const wcn::WifiTruth w = wcn::TruthOf(Id()).wifi;
        return 15.0 + w.txOffsetDb[type][antenna] +
               w.rippleDb * std::sin(2.0 * kPi * channel / w.ripplePeriodChannels);
    }

    int32_t Run() {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        item_ = std::make_unique<CWifiRVXNsftClass>(handle_, id_);
        item_->SetTxRxSwitches(true, true);
        const uint32_t result = item_->Run();
        return result == 0 ? 0 : handle_->GetConnectivityOutcome().errorStatus.GetCode();
    }
    std::string Detail() const { return handle_->GetConnectivityOutcome().errorStatus.GetDetail(); }

    std::vector<std::string> ReportLines(const std::string& part) {
        handle_->FlushReports(false);
        std::vector<std::string> lines;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            if (line.find(part) != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    // The calls of this DUT among `names`, in order.
    std::vector<std::string> Order(const std::vector<std::string>& names) const {
        std::vector<std::string> order;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            for (const std::string& name : names) {
                if (e.function == name) {
                    order.push_back(e.function);
                    break;
                }
            }
        }
        return order;
    }

    std::wstring cal_, results_;
    std::unique_ptr<CWifiRVXNsftClass> item_;
};

// A passing run on a plain bench, with noise, and on a lossy cable that the cable loss compensates:
// every figure is the truth's, every check line passes.
TEST_F(WifiRvxOnBench, WorkPackageRunPassesOnEveryBench) {
    // Each bench: its Tx and Rx noise and the link's true loss with the loss configured for it.
    const std::array<std::array<double, 3>, 3> benches = {{{0.0, 0.0, 0.0},    // plain
                                                           {0.2, 0.0, 0.0},    // noise
                                                           {0.0, 8.5, 8.5}}};  // lossy cable
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    driver_testing::g_rows.clear();
    for (const auto& [noiseDb, trueLossDb, configuredDb] : benches) {
        SCOPED_TRACE(testing::Message() << noiseDb << " dB noise, " << trueLossDb << " dB cable");
        quorsim::NoiseSigma sigma;
        sigma.powerDb = sigma.rxLevelDb = noiseDb;
        quorsim::rf::SetNoise(sigma);
        UseLink(Id(), trueLossDb, configuredDb);
        UseCfg(WorkPackageCfg());
        quorsim::journal::Clear();
        const size_t before = ReportLines("Check Result").size();
        ASSERT_EQ(Run(), 0) << Detail();

        // The phone got the half-dB power, the band of each case and the swap of its antenna.
        for (const std::string& fields : JournalledFields("SP_QUOR_WiFi_RVX_DBDCStartTX_r"))
            EXPECT_NE(fields.find("power=30"), std::string::npos) << fields;
        EXPECT_EQ(JournalledFields("SP_QUOR_WiFi_RVX_DBDCSetChannel_r").size(), 6u);
        EXPECT_NE(
            JournalledFields("SP_QUOR_WiFi_RVX_DBDCSetChannel_r")[3].find("band=1 channel=37"),
            std::string::npos);
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 4u);
        // Each test opens and closes its own adapter; the swap is set back to antenna 0.
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_OpenAdapter_r"), 2u);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 2u);
        EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 0u);

        const double tolerance = 4.0 * noiseDb + 1e-9;
        struct Channel {
            int caseNumber, type, channel, antenna;
        };
        const wcn::WifiTruth w = wcn::TruthOf(Id()).wifi;
        for (const Channel& c : {Channel{1, 1, 36, 0}, Channel{1, 1, 149, 0}, Channel{2, 0, 6, 1},
                                 Channel{3, 2, 37, 0}}) {
            const WifiTxMeasureResult& r = item_->TxResults().at(c.caseNumber).at(c.channel);
            EXPECT_NEAR(r.outputPowerDbm, TruthPowerDbm(c.type, c.channel, c.antenna), tolerance)
                << c.channel;
            EXPECT_DOUBLE_EQ(r.evmDb, w.evmDb);
            EXPECT_DOUBLE_EQ(r.loLeakageDb, w.loLeakageDb);
        }
        // Rx: no frame lost well above the sensitivity; the RSSI of the selected antenna.
        const wifi::WifiRxChannelResult& five = item_->RxResults().at(4).at(40);
        EXPECT_DOUBLE_EQ(five.wifi_per, 0.0);
        EXPECT_NEAR(five.wifi_rssi, -60 + w.rssiGainDb[0], 4.0 * noiseDb + 0.5);
        const wifi::WifiRxChannelResult& two = item_->RxResults().at(5).at(11);
        EXPECT_DOUBLE_EQ(two.wifi_per, 0.0);
        EXPECT_NEAR(two.wifi_another_rssi, -65 + w.rssiGainDb[1], 4.0 * noiseDb + 0.5);

        // Tx 4 channels x 5 checks, Rx one PER and one RSSI line per channel: all pass.
        const std::vector<std::string> all = ReportLines("Check Result");
        const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(lines.size(), 20u + 4u);
        for (const std::string& line : lines)
            EXPECT_NE(line.find("Check Result: PASS"), std::string::npos) << line;
        // One report row per channel and check, with the CFG text's limits, the measured
        // value and a pass; the Rx rows under the case's item name.
        struct Rows {
            const char* item;
            size_t count;
            double lower, upper;
        };
        for (const Rows& r : {Rows{"OutputPower", 4, 12.0, 18.0},
                              Rows{"FrequencyError", 4, -20, 20}, Rows{"LOLeakage", 4, 0.0, -15.0},
                              Rows{"PER", 2, 0.0, 0.1}, Rows{"RSSI", 2, -90.0, -30.0}}) {
            const std::vector<S_REPORT_ITEM_T> rows = driver_testing::RowsNamed(r.item);
            ASSERT_EQ(rows.size(), r.count) << r.item;
            for (const S_REPORT_ITEM_T& row : rows) {
                EXPECT_EQ(row.result, 1) << r.item;
                EXPECT_DOUBLE_EQ(row.upperLimit, r.upper) << r.item;
                if (r.lower != 0.0) {
                    EXPECT_DOUBLE_EQ(row.lowerLimit, r.lower) << r.item;
                }
            }
        }
        EXPECT_NEAR(driver_testing::RowsNamed("OutputPower")[0].value, TruthPowerDbm(1, 36, 0),
                    tolerance);
        EXPECT_EQ(driver_testing::RowsNamed("EVM").size(), 4u);
        EXPECT_EQ(driver_testing::RowsNamed("SEM").size(), 4u);
        driver_testing::g_rows.clear();
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    }
}

// A 6 GHz case on band 0, which the chip's band table refuses, fails 1002 before any
// channel (and before its bandwidth bit is worked out); the adapter and WiFi are closed.
TEST_F(WifiRvxOnBench, SixGigahertzOnBandZeroIsRefusedBeforeAnyChannel) {
    UseCfg(Common(0) + TxCase(1, "11AX", "6G", "37", 0, 0));
    quorsim::journal::Clear();
    driver_testing::g_lines.clear();
    EXPECT_EQ(Run(), 1002);
    EXPECT_EQ(Detail(), "Invalid channel type");
    EXPECT_TRUE(LinesWith("Wifi_BW_bit").empty());
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCSetChannel_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopTX_r"), 0u);
    EXPECT_EQ(
        Order({"SP_QUOR_WiFi_RVX_CloseAdapter_r", "SP_QUOR_WIFI_CLOSE_r"}),
        (std::vector<std::string>{"SP_QUOR_WiFi_RVX_CloseAdapter_r", "SP_QUOR_WIFI_CLOSE_r"}));
}

class WifiRvxDumpOnBench : public WifiRvxOnBench {
  protected:
    void SetUp() override {
        WifiRvxOnBench::SetUp();
        script_ = WriteFile("tx_cr.txt",
                            "// Tx registers\r\n"
                            "MAC 0 0x80020000\r\n"
                            "MAC_BULK 0 80021000 3\r\n"
                            "MAC 1 80022000 1234ABCD\r\n"
                            "MAC 0 80022000\r\n"
                            "MAC_BW 0 80020000 4 11\r\n"
                            "RF 0 F 100\r\n"
                            "RF_BULK 0 1 200 2\r\n"
                            "\r\n"
                            "Driver \"iwpriv wlan0 stat\"\r\n");
    }
    std::string DumpSettings() const {
        return "Auto dump CR log = on\r\nTX CR Script Path = " + script_ +
               "\r\nRX CR Script Path = " + script_ + "\r\n";
    }
    std::string script_;
};

// The A-factor query of a trigger-based case fails while the phone transmits. The
// phone's registers are dumped, the transmission stopped, the adapter and WiFi closed, in that
// order, and the A-factor's own failure is what the run reports.
TEST_F(WifiRvxDumpOnBench, AFailureWhileTransmittingDumpsStopsAndClosesInOrder) {
    UseCfg(Common(0, DumpSettings()) +
           TxCase(1, "11AX", "5G", "36", 0, 0, "WIFI Preamble = HE_TB\r\n"));
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.wifiAFactorFails = 1;
    wcn::SetKnobs(Id(), knobs);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 4001);
    EXPECT_NE(Detail().find("SP_QUOR_WiFi_RVX_GetAFactor_r() FAIL!"), std::string::npos)
        << Detail();
    std::vector<std::string> order =
        Order({"SP_QUOR_WiFi_RVX_DBDCStartTX_r", "SP_QUOR_WiFi_RVX_GetAFactor_r",
               "SP_QUOR_WIFI_RVX_MacRegBulkRead_r", "SP_QUOR_WiFi_RVX_DBDCStopTX_r",
               "SP_QUOR_WiFi_RVX_CloseAdapter_r", "SP_QUOR_WIFI_CLOSE_r"});
    // The dump reads several registers; one of them stands for it.
    order.erase(std::unique(order.begin(), order.end()), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{
                         "SP_QUOR_WiFi_RVX_DBDCStartTX_r", "SP_QUOR_WiFi_RVX_GetAFactor_r",
                         "SP_QUOR_WIFI_RVX_MacRegBulkRead_r", "SP_QUOR_WiFi_RVX_DBDCStopTX_r",
                         "SP_QUOR_WiFi_RVX_CloseAdapter_r", "SP_QUOR_WIFI_CLOSE_r"}));
    EXPECT_FALSE(wcn::WifiTransmission(Id()).has_value());
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 0u);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    // Without the knob the trigger-based case passes.
    wcn::SetKnobs(Id(), wcn::Knobs{});
    EXPECT_EQ(Run(), 0) << Detail();
}

// A passing channel with "Test pass dump CR" writes the case's header and, per script
// line, the registers as the bench's register file holds them (the write visible on re-read).
TEST_F(WifiRvxDumpOnBench, TheDumpFileHoldsTheBenchRegisterFile) {
    UseCfg(Common(0, DumpSettings()) +
           TxCase(1, "11AC", "5G", "36", 0, 0, "Test pass dump CR = on\r\n"));
    ASSERT_EQ(Run(), 0) << Detail();
    const std::string dump = testing_support::ReadFile(folder_.File("run_CR.log"));
    const auto reg = [](const char* format, uint32_t address, uint32_t value) {
        char text[128];
        std::snprintf(text, sizeof text, format, address, value);
        return std::string(text);
    };
    const uint32_t bits = (wcn::MacRegister(Id(), 0x80020000) >> 4) & 0xFF;
    std::string expected =
        "[WIFI TX Test Case_1] [Pass]\n"
        "WIFI TEST Condition = 11AC\nWIFI CBW/DBW = BW20\nWIFI TEST Channel = 36 (5180 MHz)\n";
    ASSERT_EQ(dump.find(expected), 0u) << dump;
    expected =
        "==================================\n        Dump debug message        \n"
        "// Tx registers\n" +
        reg("R : MAC 0x%08X = 0x%08X\n", 0x80020000, wcn::MacRegister(Id(), 0x80020000)) +
        reg("R : MAC 0x%08X = 0x%08X\n", 0x80021000, wcn::MacRegister(Id(), 0x80021000)) +
        reg("R : MAC 0x%08X = 0x%08X\n", 0x80021004, wcn::MacRegister(Id(), 0x80021004)) +
        reg("R : MAC 0x%08X = 0x%08X\n", 0x80021008, wcn::MacRegister(Id(), 0x80021008)) +
        "W : MAC 0x80022000 = 0x1234ABCD\n" + "R : MAC 0x80022000 = 0x1234ABCD\n" +
        reg("R : MAC 0x%08X Bits 11-4 = 0x%08X\n", 0x80020000, bits) +
        reg("R : RF ATOP 0x%04X = 0x%08X\n", 0x100, wcn::RfRegister(Id(), 0xF, 0x100)) +
        reg("R : RF WF1 0x%04X = 0x%08X\n", 0x200, wcn::RfRegister(Id(), 1, 0x200)) +
        reg("R : RF WF1 0x%04X = 0x%08X\n", 0x201, wcn::RfRegister(Id(), 1, 0x201)) +
        "\nDriver :\nOK iwpriv wlan0 stat\n==================================\n\n";
    EXPECT_NE(dump.find(expected), std::string::npos) << dump;
    EXPECT_EQ(wcn::MacRegister(Id(), 0x80022000), 0x1234ABCDu);
    // A second run appends its own block.
    ASSERT_EQ(Run(), 0);
    const std::string twice = testing_support::ReadFile(folder_.File("run_CR.log"));
    EXPECT_EQ(twice.size(), 2 * dump.size());
}

// The script's own faults end only their line: a bulk read beyond 100 registers reads 100, a
// value that does not fit its bits is refused before anything is read, a wrong action or a
// lower-case prefix is an error entry, and a refused read is written as failed. A bit-field
// write changes only its bits of the bench's register.
TEST_F(WifiRvxDumpOnBench, ScriptFaultsEndOnlyTheirLine) {
    const std::string script = WriteFile("faults.txt",
                                         "MAC_BULK 0 80021000 150\n"
                                         "MAC_BW 1 80020000 4 7 1F\n"
                                         "MAC 2 10\n"
                                         "mac 0 10\n"
                                         "MAC_BW 1 80020000 4 7 A\n"
                                         "RF 0 F 100\n"
                                         "MAC 0 80020000");
    UseCfg(Common(0, "Auto dump CR log = on\r\nTX CR Script Path = " + script + "\r\n") +
           TxCase(1, "11AC", "5G", "36", 0, 0, "Test pass dump CR = on\r\n"));
    const uint32_t before = wcn::MacRegister(Id(), 0x80020000);
    quorsim::FailureSpec failure;
    failure.function = "SP_QUOR_WIFI_RVX_RfRegReadV2_r";
    failure.handle = Id();
    quorsim::failures::Inject(failure);
    ASSERT_EQ(Run(), 0) << Detail();
    const uint32_t after = (before & ~0xF0u) | 0xA0u;
    EXPECT_EQ(wcn::MacRegister(Id(), 0x80020000), after);

    const std::vector<std::string> lines =
        testing_support::SplitLines(testing_support::ReadFile(folder_.File("run_CR.log")));
    std::vector<std::string> entries;
    for (const std::string& line : lines) {
        if (line.rfind("R :", 0) == 0 || line.rfind("W :", 0) == 0 ||
            line.find("Fail") != std::string::npos || line.rfind("//", 0) == 0)
            entries.push_back(line);
    }
    ASSERT_EQ(entries.size(), 100u + 6u);
    char last[64];
    std::snprintf(last, sizeof last, "R : MAC 0x%08X = 0x%08X", 0x80021000u + 4u * 99u,
                  wcn::MacRegister(Id(), 0x80021000u + 4u * 99u));
    EXPECT_EQ(entries[99], last);
    char reread[64];
    std::snprintf(reread, sizeof reread, "R : MAC 0x80020000 = 0x%08X", after);
    EXPECT_EQ(std::vector<std::string>(entries.begin() + 100, entries.end()),
              (std::vector<std::string>{"MAC_BW 1 80020000 4 7 1F Fail: Wrong Bit Setting",
                                        "// error message", "// error message",
                                        "W : MAC 0x80020000 To Bits 7-4 = 0x0000000A",
                                        "RF 0 F 100 Fail", reread}));
    EXPECT_EQ(LinesWith("CR_Num(150) over limit and reset to 100").size(), 1u);
    EXPECT_EQ(LinesWith("Wrong action: not Read or Write)").size(), 1u);
}

// A bulk read of no register asks the phone for no bytes, and the phone's refusal of that
// is the line's failure; a comment is written as a text read gives it: its line end, or none
// on a last line without one.
TEST_F(WifiRvxDumpOnBench, ABulkReadOfNoneAsksThePhoneAndACommentIsWrittenAsRead) {
    const std::string script = WriteFile("none.txt",
                                         "// first\r\n"
                                         "MAC_BULK 0 80021000 0\n"
                                         "RF_BULK 0 1 200 0\n"
                                         "// last");
    UseCfg(Common(0, "Auto dump CR log = on\r\nTX CR Script Path = " + script + "\r\n") +
           TxCase(1, "11AC", "5G", "36", 0, 0, "Test pass dump CR = on\r\n"));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0) << Detail();
    const std::vector<std::string> mac = JournalledFields("SP_QUOR_WIFI_RVX_MacRegBulkRead_r");
    ASSERT_EQ(mac.size(), 1u);
    EXPECT_NE(mac[0].find("address=0x80021000 length=0"), std::string::npos) << mac[0];
    const std::vector<std::string> rf = JournalledFields("SP_QUOR_WIFI_RVX_RfRegBulkReadV2_r");
    ASSERT_EQ(rf.size(), 1u);
    EXPECT_NE(rf[0].find("length=0"), std::string::npos) << rf[0];
    const std::string dump = testing_support::ReadFile(folder_.File("run_CR.log"));
    EXPECT_NE(dump.find("        Dump debug message        \n// first\n"
                        "MAC_BULK 0 80021000 0 Fail\nRF_BULK 0 1 200 0 Fail\n"
                        "// last==================================\n\n"),
              std::string::npos)
        << dump;
}

// Each script line logs its tokens, what the split found (a driver's text, a wrong action)
// and the token limit it settled on, in that order, then the commands and their answers; the
// read inside a bit-field write is logged like any read.
TEST_F(WifiRvxDumpOnBench, EachLineLogsItsSplitBeforeItsLimitAndItsCommands) {
    const std::string script = WriteFile("order.txt",
                                         "Driver \"abc\"\n"
                                         "MAC 2 10\n"
                                         "MAC_BW 1 80020000 4 7 A\n");
    UseCfg(Common(0, "Auto dump CR log = on\r\nTX CR Script Path = " + script + "\r\n") +
           TxCase(1, "11AC", "5G", "36", 0, 0, "Test pass dump CR = on\r\n"));
    const uint32_t before = wcn::MacRegister(Id(), 0x80020000);
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0) << Detail();
    const uint32_t after = (before & ~0xF0u) | 0xA0u;
    char read[96], written[96];
    std::snprintf(read, sizeof read,
                  "mr = SP_QUOR_WIFI_RVX_MacRegBulkRead_r() = 0, ulpData = 0x%08X", before);
    std::snprintf(written, sizeof written,
                  "ulData = 0x%08X, mr = SP_QUOR_WIFI_RVX_MacRegWrite_r() = 0", after);
    const std::vector<std::string> expected = {
        "buf4 = Driver \"abc\"",
        "strbuf[0] = Driver",
        "buf3 = abc, strlen(buf3) = 3",
        "req.script = abc",
        "end_index = 7",
        "mr = SP_QUOR_WiFi_SendScript_r() = 0, cnf.confirm = OK abc",
        "buf4 = MAC 2 10",
        "strbuf[0] = MAC",
        "strbuf[1] = 2",
        "Wrong action: not Read or Write)",
        "end_index = 7",
        "// error message",
        "buf4 = MAC_BW 1 80020000 4 7 A",
        "strbuf[0] = MAC_BW",
        "strbuf[1] = 1",
        "strbuf[2] = 80020000",
        "strbuf[3] = 4",
        "strbuf[4] = 7",
        "strbuf[5] = A",
        "end_index = 6",
        "ulOffset = 0x80020000",
        "BitStart = 4, BitEnd = 7, CR_Val = 0x0000000A, Max_Val = 0x000000000010",
        read,
        written,
        "W : MAC 0x80020000 To Bits 7-4 = 0x0000000A\n",
    };
    const std::vector<std::string> lines = log.TextsOf(Id());
    const auto first = std::find(lines.begin(), lines.end(), expected[0]);
    ASSERT_GE(std::distance(first, lines.end()), static_cast<long>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())),
              expected);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "Wrong action: not Read or Write)"), 1u);
    EXPECT_EQ(wcn::MacRegister(Id(), 0x80020000), after);
}

// The DUT on/off stress mode runs only the stress script's dump, under its own header; with
// the dump off it sends nothing at all.
TEST_F(WifiRvxDumpOnBench, StressModeRunsOnlyTheStressDump) {
    const std::string stress =
        "DUT OnOff Stress = ON\r\nDUT OnOff CR Script Path = " + script_ + "\r\n";
    for (const char* dump : {"off", "on"}) {
        SCOPED_TRACE(dump);
        UseCfg(Common(0, stress + "Auto dump CR log = " + dump + "\r\n") +
               TxCase(1, "11AC", "5G", "36", 0, 0));
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_OpenAdapter_r"), 0u);
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_CheckWaveform_r"), 0u);
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 0u);
        const std::string file = testing_support::ReadFile(folder_.File("run_CR.log"));
        if (std::string(dump) == "off") {
            EXPECT_EQ(Sent("SP_QUOR_WIFI_RVX_MacRegBulkRead_r"), 0u);
            EXPECT_TRUE(file.empty());
        } else {
            EXPECT_EQ(Sent("SP_QUOR_WIFI_RVX_MacRegBulkRead_r"), 4u);  // MAC, bulk, re-read, bits
            EXPECT_EQ(file.find("[DUT OnOff Stress]\n===="), 0u) << file;
        }
    }
}

// A dump that cannot open its file ends only the dump; the check's 4000 that follows carries
// its own (empty) detail, not the dump's.
TEST_F(WifiRvxDumpOnBench, ADumpThatCannotWriteLeavesTheVerdictItsOwn) {
    const std::wstring missing = Utf8ToWide(folder_.File("no/such/folder"));
    S_START_CONFIG record{};
    record.calResultPath = cal_.c_str();
    record.resultFolder = missing.c_str();
    handle_->StartConfig().Assign(record);
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.wifiTxHighFirst = 100;
    wcn::SetKnobs(Id(), knobs);
    UseCfg(Common(0, DumpSettings()) + TxCase(1, "11AC", "5G", "36", 0, 0));
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(LinesWith("FILE of CR log open fail!").size(), 1u);
    EXPECT_EQ(Detail(), "");
    EXPECT_EQ(LinesWith("WIFI_TXCHECK_FAILED").size(), 1u);
}

// An absent script is reported and stops nothing; no dump file appears.
TEST_F(WifiRvxDumpOnBench, AnAbsentScriptIsLoggedAndTheTestGoesOn) {
    UseCfg(Common(0, "Auto dump CR log = on\r\nTX CR Script Path = " + folder_.File("none.txt") +
                         "\r\n") +
           TxCase(1, "11AC", "5G", "36", 0, 0, "Test pass dump CR = on\r\n"));
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(LinesWith("[ERROR] " + folder_.File("none.txt") + " NOT Exist").size(), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_RVX_MacRegBulkRead_r"), 0u);
    EXPECT_TRUE(testing_support::ReadFile(folder_.File("run_CR.log")).empty());
}

// With "Continuous test after a NSFT case fail" off, the first channel that fails its
// last attempt ends the Tx test (the adapter closed normally) and the Rx test never starts;
// with it on, every channel is measured.
TEST_F(WifiRvxOnBench, AFinalFailureWithContinueOffEndsTheTest) {
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.wifiTxHighFirst = 100;  // +5 dB: 20 dBm against the 18 dBm limit
    wcn::SetKnobs(Id(), knobs);
    struct Row {
        const char* setting;
        size_t fetches, rxStarts;
        bool stopped;
    };
    for (const Row& row : {Row{"off", 2, 0, true}, Row{"on", 8, 2, false}}) {
        SCOPED_TRACE(row.setting);
        UseCfg(WorkPackageCfg(
            1, std::string("Continuous test after a NSFT case fail = ") + row.setting + "\r\n"));
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 4000);
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), row.fetches);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartRXExt_r"), row.rxStarts);
        EXPECT_EQ(item_->TestStopped(), row.stopped);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), row.stopped ? 1u : 2u);
        EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 0u);
        // The stored record is the last attempt's, 5 dB above the truth.
        EXPECT_NEAR(item_->TxResults().at(1).at(36).outputPowerDbm, TruthPowerDbm(1, 36, 0) + 5.0,
                    1e-9);
        EXPECT_EQ(item_->TxResults().at(1).count(149), row.stopped ? 0u : 1u);
        EXPECT_EQ(LinesWith("WIFI_TXCHECK_FAILED").size(), 1u);
        // A failed attempt's stop of the transmission writes no line of its own.
        EXPECT_TRUE(LinesWith("SP_QUOR_WiFi_RVX_DBDCStopTX_r mr = ").empty());
        // Each failed attempt logs its three values at the plain level: a measurement to retry.
        for (const char* value : {"CH36 evm: ", "CH36 freq_error: ", "CH36 output_power: "}) {
            const std::vector<std::string> lines = LinesWith(value);
            EXPECT_EQ(lines.size(), 2u) << value;
            for (const std::string& line : lines)
                EXPECT_EQ(line.find("[*Error*]"), std::string::npos) << line;
        }
        driver_testing::g_lines.clear();
    }
}

std::vector<std::string> g_operatorMessages;
void KeepOperatorMessage(const std::string& text, const std::string& caption) {
    g_operatorMessages.push_back(caption + "|" + text);
}

// In debug mode each failing attempt stops for the operator with its direction's text; a
// passing attempt never does, nor a failing one out of debug mode.
TEST_F(WifiRvxOnBench, DebugModeShowsTheOperatorEachFailingAttempt) {
    SetOperatorMessageSink(&KeepOperatorMessage);
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.wifi.sensitivityDbm[2] = -55.0;  // MCS7 frames at -60 dBm: 5 dB short
    wcn::SetTruth(Id(), truth);
    for (int debug : {0, 1}) {
        SCOPED_TRACE(debug);
        wcn::Knobs knobs = wcn::KnobsOf(Id());
        knobs.wifiTxHighFirst = 1;  // the first Tx attempt reads 5 dB high, the second passes
        wcn::SetKnobs(Id(), knobs);
        UseCfg(Common(1, "Debug Mode = " + std::to_string(debug) + "\r\n") +
               TxCase(1, "11AC", "5G", "36", 0, 0) + RxCase(2, "11AC", "5G", "40", -60.0, 0));
        g_operatorMessages.clear();
        driver_testing::g_lines.clear();
        EXPECT_EQ(Run(), 4000);
        // Only the passing second attempt's stop is logged.
        EXPECT_EQ(LinesWith("SP_QUOR_WiFi_RVX_DBDCStopTX_r mr = 0").size(), 1u);
        const std::vector<std::string> expected =
            debug == 0 ? std::vector<std::string>{}
                       : std::vector<std::string>{"ERROR|WIFI TX Test Fail",
                                                  "ERROR|Wi-Fi RX or RSSI Test Fail",
                                                  "ERROR|Wi-Fi RX or RSSI Test Fail"};
        EXPECT_EQ(g_operatorMessages, expected);
    }
    SetOperatorMessageSink(nullptr);
}

// The bench deafens the receiver: a sensitivity above the level loses every frame, the Rx
// check fails on PER with its row, and the Tx check passes.
TEST_F(WifiRvxOnBench, AReceiverTheBenchDeafensFailsTheRxCheck) {
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.wifi.sensitivityDbm[2] = -55.0;  // MCS7 frames at -60 dBm: 5 dB short
    wcn::SetTruth(Id(), truth);
    UseCfg(Common(1) + TxCase(1, "11AC", "5G", "36", 0, 0) +
           RxCase(2, "11AC", "5G", "40", -60.0, 0));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 4000);
    EXPECT_DOUBLE_EQ(item_->RxResults().at(2).at(40).wifi_per, 1.0);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartRXExt_r"), 2u);  // Retry 1: two attempts
    // A failing channel is stopped after its failed attempt and again after the channel.
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopRX_r"), 3u);
    EXPECT_TRUE(LinesWith("WIFI_TXCHECK_FAILED").empty());
    EXPECT_EQ(LinesWith("WIFI_RXCHECK_FAILED").size(), 1u);
    EXPECT_EQ(ReportLines("PER : 1.000000, spec:(0.100000), Check Result: FAIL").size(), 1u);
    // Each failed attempt logged with its PER at the plain level: a measurement to retry.
    const std::vector<std::string> per = LinesWith("CWifiTestClass::StartWifiRxTest() CH40 PER: ");
    EXPECT_EQ(per.size(), 2u);
    for (const std::string& line : per)
        EXPECT_EQ(line.find("[*Error*]"), std::string::npos) << line;
}

// A cable lossier than its compensation: the instrument reads the phone low by the
// difference and the case's power window fails; the receiver hears less and its RSSI follows.
TEST_F(WifiRvxOnBench, AnUnderCompensatedCableShiftsEveryReading) {
    UseLink(Id(), 10.0, 6.0);
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", "36", 0, 0) +
           RxCase(2, "11AC", "5G", "40", -60.0, 0));
    EXPECT_EQ(Run(), 4000);
    EXPECT_NEAR(item_->TxResults().at(1).at(36).outputPowerDbm, TruthPowerDbm(1, 36, 0) - 4.0,
                1e-9);
    EXPECT_EQ(item_->RxResults().at(2).at(40).wifi_rssi,
              -64 + wcn::TruthOf(Id()).wifi.rssiGainDb[0]);
}

// A chip that does not describe itself: the Tx test cannot run (4004), the Rx test runs
// without dual-band concurrency (the band mode set, no swap, every case on band 0).
TEST_F(WifiRvxOnBench, ACapabilityQueryThatFailsEndsTxButNotRx) {
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.wifiCapabilityFails = 1;
    wcn::SetKnobs(Id(), knobs);
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", "36", 0, 0));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 4004);
    EXPECT_EQ(Detail(), "SP_QUOR_WiFi_RVX_GetChipCapability_r() not support");
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 1u);

    UseCfg(Common(0) + RxCase(1, "11AC", "5G", "40", -60.0, 0, "DBDC band = 1\r\n"));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(JournalledFields("SP_QUOR_WiFi_RVX_SetBandMode_r"),
              (std::vector<std::string>{"timeout=5000 mode=1,1,0,0"}));
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_GetBandModeV2_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_AntSwapSet_r"), 0u);
    EXPECT_NE(JournalledFields("SP_QUOR_WiFi_RVX_DBDCStartRXExt_r")[0].find("band=0 path=1"),
              std::string::npos);
    EXPECT_EQ(item_->RxResults().at(1).at(40).wifi_rssi,
              -60 + wcn::TruthOf(Id()).wifi.rssiGainDb[0]);
}

// A normal close that fails is the run's failure; the clean-up does not close the adapter
// again but still closes WiFi.
TEST_F(WifiRvxOnBench, AFailingNormalCloseIsNotRepeated) {
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", "36", 0, 0));
    quorsim::FailureSpec failure;
    failure.function = "SP_QUOR_WiFi_RVX_CloseAdapter_r";
    failure.handle = Id();
    quorsim::failures::Inject(failure);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 4001);
    EXPECT_NE(Detail().find("SP_QUOR_WiFi_RVX_CloseAdapter_r() FAIL!"), std::string::npos);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopTX_r"), 1u);  // the channel's own stop only
}

// The trigger-based frames: an 11AX HE_TB case sends the resource units and asks the A-factor;
// an 11BE EHT_TB case sends the second form with only its segment valid (44 bytes); an 11AX
// case of another preamble sends neither. The RU power goes in half-dB steps.
TEST_F(WifiRvxOnBench, TriggerBasedCasesSendTheirResourceUnits) {
    UseCfg(Common(0) +
           TxCase(1, "11AX", "5G", "36", 0, 0,
                  "WIFI Preamble = HE_TB\r\nWIFI TB RU_ALLOCATION = 61\r\n") +
           TxCase(2, "11BE", "5G", "149", 0, 0,
                  "WIFI Preamble = EHT_TB_UL_OFDMA\r\nWIFI TB RU_SEG = 2\r\n") +
           TxCase(3, "11AX", "5G", "40", 0, 0, "WIFI Preamble = HE_SU\r\n"));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(JournalledFields("SP_QUOR_WiFi_RVX_SetRUSettings_r"),
              (std::vector<std::string>{"timeout=5000 band=0 segments=1 alloc=61 power=30"}));
    EXPECT_EQ(JournalledFields("SP_QUOR_WIFI_RVX_SetRUSettingsV2_Alias_r"),
              (std::vector<std::string>{"timeout=5000 band=0 valid=0010 length2=44"}));
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_GetAFactor_r"), 2u);
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 3u);
}

// Both antennas on the test's first attempt, with nothing chosen before: the band's first
// core's car kit, never car kit 0; a later attempt on both keeps the car kit chosen last.
TEST_F(WifiRvxOnBench, BothAntennasFirstTakeTheBandsFirstCore) {
    quorsim::ports::SetCarkitMode(true);
    quorsim::ports::SetCarkitLossAlways(true);
    UseCfg(Common(0, "Carkit 5G Core0 = 7\r\nCarkit 5G Core1 = 8\r\n") +
           TxCase(1, "11AC", "5G", "36", 2, 0) + TxCase(2, "11AC", "5G", "40", 1, 0) +
           TxCase(3, "11AC", "5G", "44", 2, 0));
    quorsim::journal::Clear();
    Run();
    std::vector<std::string> carkits;
    for (const std::string& fields : JournalledFields("VANTIX_Common_ConfigCableLossByCarkit_r"))
        carkits.push_back(fields.substr(0, fields.find(' ')));
    ASSERT_EQ(carkits.size(), 3u);
    EXPECT_EQ(carkits, (std::vector<std::string>{"carkit=7", "carkit=8", "carkit=8"}));
    quorsim::ports::SetCarkitMode(false);
}

// A version-3 chip without antenna swap or the newer architecture: no DBDC (the band mode is
// set, every case on band 0), and the antenna is chosen by the path mask alone, so the second
// antenna's offset and RSSI gain are what the instrument and the phone report.
TEST_F(WifiRvxOnBench, AChipWithoutSwapChoosesTheAntennaByPathMask) {
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.wifi.chipVersion = 3;
    truth.wifi.features = 0x2;  // hardware Tx only
    wcn::SetTruth(Id(), truth);
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", "36", 1, 1) +
           RxCase(2, "11AC", "5G", "40", -60.0, 1));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_SetBandMode_r"), 2u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_GetBandModeV2_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_AntSwapSet_r"), 0u);
    for (const std::string& fields : JournalledFields("SP_QUOR_WiFi_RVX_SetTxPathv2_r"))
        EXPECT_EQ(fields, "timeout=5000 path=2 band=0");
    EXPECT_NEAR(item_->TxResults().at(1).at(36).outputPowerDbm, TruthPowerDbm(1, 36, 1), 1e-9);
    EXPECT_EQ(item_->RxResults().at(2).at(40).wifi_another_rssi, -60 + truth.wifi.rssiGainDb[1]);
}

// In multi-DUT mode 2 the port set-up and the measurement hold the shared
// instrument; a car-kit cable loss that throws inside the port set-up and an instrument fetch
// that fails inside the measurement both leave it free.
TEST_F(WifiRvxOnBench, ModeTwoLockIsFreeAfterEveryWayOut) {
    quorsim::instrument::SetMultiDutTestMode(2);
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", "36", 0, 0));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(
        Order({"VANTIX_Instrument_LOCK_r", "VANTIX_WCN_WIFI_Config_CableLoss_Ex",
               "VANTIX_Instrument_UNLOCK_r", "SP_QUOR_WiFi_RVX_DBDCStartTX_r",
               "VANTIX_WCN_WIFI_TX_FetchResult_r"}),
        (std::vector<std::string>{"VANTIX_Instrument_LOCK_r", "VANTIX_WCN_WIFI_Config_CableLoss_Ex",
                                  "VANTIX_Instrument_UNLOCK_r", "SP_QUOR_WiFi_RVX_DBDCStartTX_r",
                                  "VANTIX_Instrument_LOCK_r", "VANTIX_WCN_WIFI_TX_FetchResult_r",
                                  "VANTIX_Instrument_UNLOCK_r"}));

    struct Row {
        const char* fails;
        bool carkitMode;
    };
    for (const Row& row : {Row{"VANTIX_Common_ConfigCableLossByCarkit_r", true},
                           Row{"VANTIX_WCN_WIFI_TX_FetchResult_r", false}}) {
        SCOPED_TRACE(row.fails);
        quorsim::ports::SetCarkitMode(row.carkitMode);
        quorsim::ports::SetCarkitLossAlways(row.carkitMode);
        quorsim::FailureSpec failure;
        failure.function = row.fails;
        failure.handle = Id();
        quorsim::failures::Inject(failure);
        quorsim::journal::Clear();
        EXPECT_NE(Run(), 0);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
        EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 1u);
        quorsim::failures::Clear();
    }
    quorsim::ports::SetCarkitMode(false);
    // A refused lock fails 5009 and is never released; the port set-up's and the measurement's
    // refusals have their own details.
    quorsim::FailureSpec lockFails;
    lockFails.function = "VANTIX_Instrument_LOCK_r";
    lockFails.handle = Id();
    quorsim::failures::Inject(lockFails);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 5009);
    EXPECT_EQ(Detail(), "VANTIX_Instrument_LOCK_r FAIL");
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 0u);
    lockFails.nthCall = 2;
    quorsim::failures::Inject(lockFails);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 5009);
    EXPECT_EQ(Detail(), "VANTIX_Instrument_LOCK_r Fail");
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartTX_r"), 1u);
}

// Two DUTs share one instrument in multi-DUT mode 2, each on its own thread; both
// pass with their own phones' figures, and each gives back every lock it took.
class WifiRvxTwoDuts : public WifiRvxOnBench {
  protected:
    static constexpr uint32_t kOtherId = 9;
    void SetUp() override {
        WifiRvxOnBench::SetUp();
        ASSERT_TRUE(HandleSlotForTests::Rebuild(kOtherId));
        ASSERT_EQ(QUORCalibrationLibrary_Init(kOtherId), 0);
        other_ = QUORCalibrationLibrary_Handle_Array::Instance().Get(kOtherId);
        other_->OpenReportFiles(folder_.WideFile("other.cal").c_str(), nullptr);
        ASSERT_EQ(platform::VANTIX_OccupyHandler(static_cast<int>(kOtherId)), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(static_cast<int>(kOtherId), &record,
                                                       sizeof record),
                  0);
        UseRvxChip(static_cast<int>(kOtherId));
        wcn::Truth truth = wcn::TruthOf(static_cast<int>(kOtherId));
        truth.wifi.txOffsetDb[1][0] = -1.1;  // the other phone is its own
        wcn::SetTruth(static_cast<int>(kOtherId), truth);
        UseLink(static_cast<int>(kOtherId), 3.0, 3.0);
    }
    void TearDown() override {
        other_->FlushReports(false);
        other_->FlushReports(true);
        EXPECT_EQ(QUORCalibrationLibrary_DeInit(kOtherId), 0);
        WifiRvxOnBench::TearDown();
    }
    QUORCalibrationLibrary_HANDLE* other_ = nullptr;
};

TEST_F(WifiRvxTwoDuts, TwoHandlesShareOneInstrumentInModeTwo) {
    quorsim::instrument::SetMultiDutTestMode(2);
    const std::string cfg = Common(0) + TxCase(1, "11AC", "5G", "36,149", 0, 0) +
                            RxCase(2, "11AC", "5G", "40", -60.0, 0);
    UseCfg(cfg);
    const std::string otherPath = WriteFile("other.cfg", cfg);
    other_->SetCfg(std::make_unique<TIniFile>(otherPath.c_str()));
    ASSERT_EQ(other_->GetCfg()->EnsureLoaded(), E_INI_FILE_OK);
    quorsim::journal::Clear();
    CWifiRVXNsftClass mine(handle_, id_);
    CWifiRVXNsftClass theirs(other_, kOtherId);
    mine.SetTxRxSwitches(true, true);
    theirs.SetTxRxSwitches(true, true);
    uint32_t otherResult = 99;
    std::thread thread([&] { otherResult = theirs.Run(); });
    const uint32_t myResult = mine.Run();
    thread.join();
    EXPECT_EQ(myResult, 0u);
    EXPECT_EQ(otherResult, 0u);
    EXPECT_NEAR(theirs.TxResults().at(1).at(36).outputPowerDbm,
                15.0 - 1.1 + 0.25 * std::sin(2.0 * kPi * 36 / 24.0), 1e-9);
    EXPECT_NEAR(mine.TxResults().at(1).at(36).outputPowerDbm, TruthPowerDbm(1, 36, 0), 1e-9);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);

    // Per DUT: two channel set-ups and two measurements on the Tx side, one Rx set-up, each
    // taken and given back.
    for (int handle : {Id(), static_cast<int>(kOtherId)}) {
        EXPECT_EQ(quorsim::journal::Count("VANTIX_Instrument_LOCK_r", handle), 5u) << handle;
        EXPECT_EQ(quorsim::journal::Count("VANTIX_Instrument_UNLOCK_r", handle), 5u) << handle;
    }
}

// Each phone and instrument call of the passing run, failed on its own from its occurrence
// on, ends the run failed. Left out: the queries and marks whose refusal the test only notes
// (the adapter instance, the NVRAM folder, the multi-DUT mode, the sync mark, the port and
// car-kit queries).
TEST_F(WifiRvxOnBench, EachCallOfThePassingRunFailedOnItsOwnFailsTheRun) {
    UseCfg(Common(0) + TxCase(1, "11AX", "5G", "36", 0, 0, "WIFI Preamble = HE_TB\r\n") +
           RxCase(2, "11AC", "5G", "40", -60.0, 1));
    ASSERT_EQ(Run(), 0) << Detail();
    // The run the sweep fails call by call reaches every step of both tests.
    for (const char* call :
         {"VANTIX_WCN_WIFI_CheckWaveform_r", "SP_QUOR_WiFi_RVX_SetRUSettings_r",
          "SP_QUOR_WiFi_RVX_GetAFactor_r", "VANTIX_WCN_WIFI_TX_FetchResult_r",
          "SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r", "SP_QUOR_WiFi_RVX_DBDCStartRXExt_r",
          "SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r", "VANTIX_WCN_WIFI_RX_StartIteration_r",
          "SP_QUOR_WiFi_RVX_DBDCStopRX_r", "SP_QUOR_WiFi_RVX_AntSwapSet_r"})
        EXPECT_GE(Sent(call), 1u) << call;
    wcn_testing::ExpectEachCallFailsTheRun(
        Id(),
        {"SP_QUOR_WiFi_RVX_CreatInstance_r", "SP_QUOR_WIFI_RVX_GetNvramInfo_r",
         "VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
         "VANTIX_WCN_WIFI_GetRfPort_r", "VANTIX_Common_IsCarkitMode_r"},
        "VANTIX_WCN_WIFI_GetRfPort_r", [&] { return Run(); },
        [&] { return handle_->GetConnectivityOutcome().failed; });
}

// The connectivity run flow builds the step-mode item for an RVX chip without list mode.
TEST_F(WifiRvxOnBench, TheFlowRunsTheStepItemForAnRvxChip) {
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_NSFT, 1);
    handle_->SetWcnTxRxTestParameters({1, 1, 0, 0});
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", "36", 0, 0) +
           RxCase(2, "11AC", "5G", "40", -60.0, 0));
    quorsim::journal::Clear();
    EXPECT_EQ(RunWcnTest(*handle_), 0);
    EXPECT_EQ(LinesWith("Run WIFICORMRVX NSFT").size(), 1u);
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartRXExt_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 1u);
}

// The Tx check (step mode) logs the case's three translations (condition, bandwidth, rate)
// under the item's class name before its case line, then opens the case's checks and its
// channel: 11AC on 5 GHz channel 36, 20 MHz, MCS7.
TEST_F(WifiRvxOnBench, TheTxCheckLogsTheCaseTranslationsBeforeTheCaseLine) {
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", "36", 0, 0));
    driver_testing::g_lines.clear();
    ASSERT_EQ(Run(), 0);
    std::vector<std::string> expected = wifi_check_log::CaseTranslations(
        "CWifiRVXNsftClass", 0, 4, "11AC", 2, 0, "BW20", 7, "MCS7");
    expected.push_back(
        "WIFI TX Test case: 1, Condition: 11AC, Rate: MCS7, BW20, Tx power: 15.00, ANT: 0");
    expected.push_back("Check test items of case 1");
    expected.push_back("Channel: 36, Frequency: 5180 MHz");
    EXPECT_EQ(wifi_check_log::CheckCaseLines(), expected);
}

// The Rx check logs the case's translations with the Rx direction 1 before its case line, then
// opens the case's checks: 11AC on 5 GHz channel 40, 20 MHz, MCS7.
TEST_F(WifiRvxOnBench, TheRxCheckLogsTheCaseTranslationsWithTheRxDirection) {
    UseCfg(Common(0) + RxCase(1, "11AC", "5G", "40", -60.0, 0));
    driver_testing::g_lines.clear();
    ASSERT_EQ(Run(), 0);
    std::vector<std::string> expected = wifi_check_log::CaseTranslations(
        "CWifiRVXNsftClass", 1, 4, "11AC", 2, 0, "BW20", 7, "MCS7");
    expected.push_back(
        "WIFI RX Test case: 1, Condition: 11AC, Rate: MCS7, BW20, VSG power: -60.00, ANT: 0");
    expected.push_back("Check test items of case 1");
    EXPECT_EQ(wifi_check_log::CheckCaseLines(), expected);
}

// A dump names its case's texts through the same logged translations (the Tx direction 0 for
// a Tx dump), before the check translates them again for its case line.
TEST_F(WifiRvxDumpOnBench, TheDumpHeaderLogsItsTranslationsBeforeTheCheck) {
    UseCfg(Common(0, DumpSettings()) +
           TxCase(1, "11AC", "5G", "36", 0, 0, "Test pass dump CR = on\r\n"));
    driver_testing::g_lines.clear();
    ASSERT_EQ(Run(), 0) << Detail();
    const std::vector<std::string> texts = wifi_check_log::CaseTranslations(
        "CWifiRVXNsftClass", 0, 4, "11AC", 2, 0, "BW20", 7, "MCS7");
    std::vector<std::string> expected = texts;
    expected.insert(expected.end(), texts.begin(), texts.end());
    expected.push_back(
        "WIFI TX Test case: 1, Condition: 11AC, Rate: MCS7, BW20, Tx power: 15.00, ANT: 0");
    expected.push_back("Check test items of case 1");
    expected.push_back("Channel: 36, Frequency: 5180 MHz");
    EXPECT_EQ(wifi_check_log::CheckCaseLines(), expected);
    EXPECT_NE(testing_support::ReadFile(folder_.File("run_CR.log"))
                  .find("WIFI TEST Condition = 11AC\nWIFI CBW/DBW = BW20\n"),
              std::string::npos);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
