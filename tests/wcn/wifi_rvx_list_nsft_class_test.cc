// The RVX list-mode WiFi test on the simulated bench. The bench's chip is a version-3 chip of
// the older architecture (no dual-band concurrency) with antenna swap. The phone runs the
// segment lists it is handed: each Tx segment transmits at its half-dB power plus its
// antenna's offset and the channel's ripple, and the instrument measures the segments one by
// one through the DUT's link (true loss against the loss of the segment's record) with the
// bench's noise; each Rx segment counts the 300 frames its record plays against the phone's
// per-rate sensitivity. Every expected figure comes from the CFG text written here and from
// the phone's truth.

#include "wcn/wifi_rvx_list_nsft_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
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
constexpr int kFrames = 300;

// The channel lists of the three Tx cases: 15 and 20 channels of 5 GHz, 10 of 2.4 GHz.
const std::vector<int> kTx15 = {36, 40, 44, 48, 52, 56, 60, 64, 100, 104, 108, 112, 116, 120, 124};
const std::vector<int> kTx20 = {36,  40,  44,  48,  52,  56,  60,  64,  100, 104,
                                108, 112, 116, 120, 124, 128, 132, 136, 140, 144};
const std::vector<int> kTx10 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

std::string ListText(const std::vector<int>& channels) {
    std::string text;
    for (int c : channels)
        text += (text.empty() ? "" : ",") + std::to_string(c);
    return text;
}

std::string Common(int retry, const std::string& more = "") {
    return "[WIFI TEST Common Settings]\r\nRetry = " + std::to_string(retry) + "\r\n" + more;
}

std::string TxCase(int n, const char* condition, const char* type, const std::vector<int>& channels,
                   int ant, double lossDb, const char* extra = "") {
    char text[2048];
    std::snprintf(text, sizeof text,
                  "[WIFI TX Test Case_%d]\r\nWIFI TEST Condition = %s\r\n"
                  "WIFI TEST Channel Type = %s\r\nWIFI TEST Channel = %s\r\nWIFI Rate = MCS7\r\n"
                  "WIFI CBW = BW20\r\nWIFI DBW = BW20\r\nWIFI TX Power = 15\r\nANT = %d\r\n"
                  "Loss = %.2f\r\nMIN Output Power Spec(dBm) = 12\r\n"
                  "MAX Output Power Spec(dBm) = 18\r\nEVM Spec(dB) = -25\r\n"
                  "Frequency Tolerance Spec(ppm) = 20\r\nLO Leakage Spec(dB) = -15\r\n"
                  "TX LO Leakage Check = 1\r\n%s",
                  n, condition, type, ListText(channels).c_str(), ant, lossDb, extra);
    return text;
}

std::string RxCase(int n, const char* type, const std::vector<int>& channels, double level, int ant,
                   double lossDb, const char* extra = "") {
    char text[2048];
    std::snprintf(text, sizeof text,
                  "[WIFI RX Test Case_%d]\r\nWIFI TEST Condition = %s\r\n"
                  "WIFI TEST Channel Type = %s\r\nWIFI TEST Channel = %s\r\nWIFI Rate = MCS7\r\n"
                  "WIFI CBW = BW20\r\nWIFI DBW = BW20\r\nVSG power level = %.1f\r\nANT = %d\r\n"
                  "Loss = %.2f\r\nPER Ulimit = 0.5\r\nRSSI Upper Limit = -30\r\n"
                  "RSSI Lower Limit = -90\r\nPER Check = 1\r\nRSSI Check = 1\r\n%s",
                  n, std::string(type) == "2.4G" ? "11AX" : "11AC", type,
                  ListText(channels).c_str(), level, ant, lossDb, extra);
    return text;
}

// Three Tx cases of 15, 20 and 10 channels (antenna 0, 1, 0); Rx 5 GHz 36 and 40 at -72 dBm on
// antenna 0 (2 dB under the MCS7 sensitivity of the truth: frames are lost) and 2.4 GHz 6 at
// -65 dBm on antenna 1.
std::string WorkPackageCfg(int retry, double lossDb) {
    return Common(retry) + TxCase(1, "11AC", "5G", kTx15, 0, lossDb) +
           TxCase(2, "11AC", "5G", kTx20, 1, lossDb) + TxCase(3, "11AX", "2.4G", kTx10, 0, lossDb) +
           RxCase(4, "5G", {36, 40}, -72.0, 0, lossDb) + RxCase(5, "2.4G", {6}, -65.0, 1, lossDb);
}

// The bench's RVX chip: version 3, no dual-band concurrency, antenna swap and hardware Tx;
// with its own antenna offsets, ripple and RSSI gains.
void UseRvxChip(int handle) {
    wcn::Truth truth = wcn::TruthOf(handle);
    truth.wifi.commandSet = wcn::WifiCommandSet::kRvx;
    truth.wifi.chipVersion = 3;
    truth.wifi.features = 0x3;
    truth.wifi.txOffsetDb = {{{{0.4, -0.3}}, {{-0.6, 0.2}}, {{0.3, -0.1}}}};
    truth.wifi.rippleDb = 0.25;
    truth.wifi.rssiGainDb = {{1, -2}};
    wcn::SetTruth(handle, truth);
}

void UseTrueLoss(int handle, double trueLossDb) {
    for (int direction : {0, 1})
        quorsim::rf::SetTrueLoss(handle, kPort, direction, {{0, trueLossDb}});
}

uint32_t g_pauses300 = 0;
// The operator's stop flag, written after this many waits of 300 ms (0: never).
int32_t g_stopFlag = 0;
uint32_t g_stopAfterPauses = 0;
void CountPause(uint32_t ms) {
    if (ms == 300)
        ++g_pauses300;
    if (g_stopAfterPauses != 0 && g_pauses300 == g_stopAfterPauses)
        g_stopFlag = 0x9876;
}
std::vector<std::string> g_boxes;
void KeepBox(const std::string& text, const std::string&) {
    g_boxes.push_back(text);
}

class WifiRvxListOnBench : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        UseRvxChip(Id());
        UseTrueLoss(Id(), 0.0);
        previousPause_ = SetPauseHandler(&CountPause);
        previousSink_ = SetOperatorMessageSink(&KeepBox);
        g_pauses300 = 0;
        g_boxes.clear();
    }
    void TearDown() override {
        SetPauseHandler(previousPause_);
        SetOperatorMessageSink(previousSink_);
        DriverTest::TearDown();
    }

    // The phone's true output on a channel of a type and antenna at "WIFI TX Power = 15".
    double TruthPowerDbm(int type, int channel, int antenna) const {
        const wcn::WifiTruth w = wcn::TruthOf(Id()).wifi;
        return 15.0 + w.txOffsetDb[type][antenna] +
               w.rippleDb * std::sin(2.0 * kPi * channel / w.ripplePeriodChannels);
    }
    // The PER the truth's receiver has at a level of the MCS7 frames: (300 - OK) / 300.
    double TruthPer(double levelDbm) const {
        const double s = wcn::TruthOf(Id()).wifi.sensitivityDbm[2];
        const double lost = std::clamp((s - levelDbm) / 5.0, 0.0, 1.0);
        const long ok = std::lround(kFrames * (1.0 - lost));
        return static_cast<double>(kFrames - ok) / kFrames;
    }

    int32_t Run() {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        item_ = std::make_unique<CWifiRVXListNsftClass>(handle_, id_);
        item_->SetTxRxSwitches(true, true);
        const uint32_t result = item_->Run();
        return result == 0 ? 0 : handle_->GetConnectivityOutcome().errorStatus.GetCode();
    }
    std::string Detail() const { return handle_->GetConnectivityOutcome().errorStatus.GetDetail(); }

    // The calls of this DUT among `names`, in order.
    std::vector<std::string> Order(const std::vector<std::string>& names) const {
        std::vector<std::string> order;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id()))
            if (std::find(names.begin(), names.end(), e.function) != names.end())
                order.push_back(e.function);
        return order;
    }

    void SetKnobs(const wcn::Knobs& knobs) { wcn::SetKnobs(Id(), knobs); }

    // A bench as new for the next case of a table: the instrument held again, the chip and
    // link set up, nothing recorded.
    void FreshBench(double trueLossDb) {
        quorsim::ResetBench();
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        UseRvxChip(Id());
        UseTrueLoss(Id(), trueLossDb);
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
        g_pauses300 = 0;
    }

    PauseHandler previousPause_ = nullptr;
    OperatorMessageSink previousSink_ = nullptr;
    std::unique_ptr<CWifiRVXListNsftClass> item_;
};

// The three Tx cases, as the bench recorded the lists the phone was handed: two batches of
// whole cases, 35 and 10 segments, each channel of the CFG text at its half-dB power on the
// case's antenna path.
void ExpectWorkPackageTxBatches(const std::vector<std::vector<wcn::WifiListSegment>>& batches) {
    ASSERT_EQ(batches.size(), 2u);
    struct Expected {
        size_t batch, first;
        const std::vector<int>* channels;
        int type, ant;
    };
    EXPECT_EQ(batches[0].size(), 35u);
    EXPECT_EQ(batches[1].size(), 10u);
    for (const Expected& e : {Expected{0, 0, &kTx15, 1, 0}, Expected{0, 15, &kTx20, 1, 1},
                              Expected{1, 0, &kTx10, 0, 0}}) {
        for (size_t i = 0; i < e.channels->size(); ++i) {
            const wcn::WifiListSegment& s = batches[e.batch].at(e.first + i);
            EXPECT_EQ(s.channel, (*e.channels)[i]);
            EXPECT_EQ(s.channelType, e.type);
            EXPECT_EQ(s.path, e.ant + 1);
            EXPECT_EQ(s.powerHalfDb, 30);
        }
    }
}

// The whole run on a plain bench, with noise and on a lossy cable that each case's "Loss"
// compensates: the batches the bench recorded, every Tx segment's figures against the truth,
// the PER of the counted frames, the phone's count read after two empty polls, WiFi closed and
// reopened between the tests, every check passing.
TEST_F(WifiRvxListOnBench, WorkPackageRunOnEveryBench) {
    const std::array<std::array<double, 2>, 3> benches = {{{0.0, 0.0}, {0.2, 0.0}, {0.0, 8.5}}};
    for (const auto& [noiseDb, lossDb] : benches) {
        SCOPED_TRACE(testing::Message() << noiseDb << " dB noise, " << lossDb << " dB cable");
        FreshBench(lossDb);
        quorsim::NoiseSigma sigma;
        sigma.powerDb = sigma.rxLevelDb = noiseDb;
        quorsim::rf::SetNoise(sigma);
        wcn::Knobs knobs;
        knobs.wifiListRxZeroPolls = 2;
        SetKnobs(knobs);
        UseCfg(WorkPackageCfg(0, lossDb));
        ASSERT_EQ(Run(), 0) << Detail();

        ExpectWorkPackageTxBatches(wcn::WifiListTxBatches(Id()));
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_ListMode_TX_ConfigSegment_r"), 45u);
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_ListMode_TX_FetchResult_r"), 45u);
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_ListMode_TX_End_r"), 0u);

        const wcn::WifiTruth w = wcn::TruthOf(Id()).wifi;
        const double tolerance = 4.0 * noiseDb + 1e-9;
        struct Case {
            int number;
            const std::vector<int>* channels;
            int type, ant;
        };
        for (const Case& c :
             {Case{1, &kTx15, 1, 0}, Case{2, &kTx20, 1, 1}, Case{3, &kTx10, 0, 0}}) {
            ASSERT_EQ(item_->TxResults().at(c.number).size(), c.channels->size());
            for (int channel : *c.channels) {
                const WifiTxMeasureResult& r = item_->TxResults().at(c.number).at(channel);
                EXPECT_NEAR(r.outputPowerDbm, TruthPowerDbm(c.type, channel, c.ant), tolerance)
                    << channel;
                EXPECT_DOUBLE_EQ(r.evmDb, w.evmDb);
                EXPECT_DOUBLE_EQ(r.loLeakageDb, w.loLeakageDb);
                EXPECT_EQ(r.semResult, w.semByte);
            }
        }

        // Rx: one list of three segments; the PER from the frames the truth's receiver keeps
        // at the level, the RSSI of the case's antenna.
        const auto rx = wcn::WifiListRxBatches(Id());
        ASSERT_EQ(rx.size(), 1u);
        EXPECT_EQ(rx[0].size(), 3u);
        const double per = TruthPer(-72.0);
        EXPECT_GT(per, 0.0);
        for (int channel : {36, 40}) {
            const wifi::WifiRxChannelResult& r = item_->RxResults().at(4).at(channel);
            EXPECT_DOUBLE_EQ(r.wifi_per, per) << channel;
            EXPECT_NEAR(r.wifi_rssi, -72 + w.rssiGainDb[0], 4.0 * noiseDb + 0.5);
        }
        const wifi::WifiRxChannelResult& six = item_->RxResults().at(5).at(6);
        EXPECT_DOUBLE_EQ(six.wifi_per, 0.0);
        EXPECT_NEAR(six.wifi_another_rssi, -65 + w.rssiGainDb[1], 4.0 * noiseDb + 0.5);

        // The count was read three times, 300 ms apart, and became non-zero at the third.
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r"), 3u);
        EXPECT_EQ(g_pauses300, 2u);
        const std::vector<std::string> counts = LinesWith("SegNumRx = ");
        ASSERT_EQ(counts.size(), 3u);
        EXPECT_NE(counts[0].find("SegNumRx = 0"), std::string::npos);
        EXPECT_NE(counts[1].find("SegNumRx = 0"), std::string::npos);
        EXPECT_NE(counts[2].find("SegNumRx = 3"), std::string::npos);

        // WiFi closed and opened again after the Tx test, before the Rx test's adapter.
        const std::vector<std::string> order = Order(
            {"SP_QUOR_WiFi_RVX_ListModeTxStop_r", "SP_QUOR_WiFi_RVX_CloseAdapter_r",
             "SP_QUOR_WIFI_CLOSE_r", "SP_QUOR_WIFI_OPEN_r", "SP_QUOR_WiFi_RVX_OpenAdapter_r"});
        const std::vector<std::string> expected = {"SP_QUOR_WiFi_RVX_OpenAdapter_r",
                                                   "SP_QUOR_WiFi_RVX_ListModeTxStop_r",
                                                   "SP_QUOR_WiFi_RVX_ListModeTxStop_r",
                                                   "SP_QUOR_WiFi_RVX_CloseAdapter_r",
                                                   "SP_QUOR_WIFI_CLOSE_r",
                                                   "SP_QUOR_WIFI_OPEN_r",
                                                   "SP_QUOR_WiFi_RVX_OpenAdapter_r",
                                                   "SP_QUOR_WiFi_RVX_CloseAdapter_r"};
        EXPECT_EQ(order, expected);

        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
        // 45 Tx channels x 5 checks, 3 Rx channels x PER and RSSI: all pass.
        const std::vector<std::string> lines = LinesWith("Check Result");
        EXPECT_EQ(lines.size(), 45u * 5u + 3u * 2u);
        for (const std::string& line : lines)
            EXPECT_NE(line.find("Check Result: PASS"), std::string::npos) << line;
    }
}

// "Retry" 1 with the first reading of the first batch 5 dB high: the in-test judgement repeats
// that batch once, and the second attempt's readings are the ones filed.
TEST_F(WifiRvxListOnBench, RetryRepeatsAFailingBatchOnceAndFilesTheSecondAttempt) {
    wcn::Knobs knobs;
    knobs.wifiTxHighFirst = 1;
    SetKnobs(knobs);
    UseCfg(Common(1) + TxCase(1, "11AC", "5G", kTx15, 0, 0.0) +
           TxCase(2, "11AC", "5G", kTx20, 1, 0.0) + TxCase(3, "11AX", "2.4G", kTx10, 0, 0.0));
    ASSERT_EQ(Run(), 0) << Detail();
    const auto batches = wcn::WifiListTxBatches(Id());
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].size(), 35u);
    EXPECT_EQ(batches[1].size(), 35u);
    EXPECT_EQ(batches[2].size(), 10u);
    EXPECT_EQ(LinesWith("Start to do TX list test (retry 1)").size(), 1u);
    EXPECT_NEAR(item_->TxResults().at(1).at(36).outputPowerDbm, TruthPowerDbm(1, 36, 0), 1e-9);
    // The first attempt's failing reading was judged in the test.
    const std::vector<std::string> judged = LinesWith("Output power: ");
    ASSERT_FALSE(judged.empty());
    EXPECT_NE(judged[0].find("Check Result: FAIL"), std::string::npos) << judged[0];
}

// Faults the bench makes: each fails the run with the check's 4000 (or the count's 4001) and
// its readings are the faulty bench's, not the truth's. A count one segment short ends the
// wait: the segment the phone did not count reads no frames and fails its PER.
TEST_F(WifiRvxListOnBench, BenchMadeFailuresFailTheRun) {
    struct Fault {
        const char* name;
        double trueLossDb, configuredDb;
        wcn::Knobs knobs;
        bool deafReceiver;
        int32_t code;
        double txShiftDb;  // every Tx reading against the truth
    };
    wcn::Knobs high;
    high.wifiTxHighFirst = 100;
    wcn::Knobs stuck;
    stuck.wifiListRxStuck = 1;
    wcn::Knobs shortCount;
    shortCount.wifiListRxShort = 1;
    const std::vector<Fault> faults = {
        {"every reading 5 dB high", 0.0, 0.0, high, false, 4000, 5.0},
        {"cable 4 dB under-compensated", 8.5, 4.5, {}, false, 4000, -4.0},
        {"deafened receiver", 0.0, 0.0, {}, true, 4000, 0.0},
        {"count never comes", 0.0, 0.0, stuck, false, 4001, 0.0},
        {"count one segment short", 0.0, 0.0, shortCount, false, 4000, 0.0},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        FreshBench(f.trueLossDb);
        if (f.deafReceiver) {
            wcn::Truth truth = wcn::TruthOf(Id());
            truth.wifi.sensitivityDbm = {{-40.0, -40.0, -40.0}};
            wcn::SetTruth(Id(), truth);
        }
        SetKnobs(f.knobs);
        UseCfg(Common(0) + TxCase(1, "11AC", "5G", {36, 149}, 0, f.configuredDb) +
               RxCase(2, "5G", {40, 44}, -60.0, 0, f.configuredDb));
        ASSERT_EQ(Run(), f.code) << Detail();
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
        if (f.code == 4001) {
            EXPECT_NE(Detail().find("SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r() Fail"),
                      std::string::npos)
                << Detail();
            // The count is asked at most 100 times, then the adapter and WiFi are closed.
            EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r"), 100u);
            EXPECT_EQ(g_pauses300, 99u);
            EXPECT_EQ(Order({"SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r",
                             "SP_QUOR_WiFi_RVX_CloseAdapter_r", "SP_QUOR_WIFI_CLOSE_r"})
                          .back(),
                      "SP_QUOR_WIFI_CLOSE_r");
            EXPECT_TRUE(item_->RxResults().empty());
            continue;
        }
        for (int channel : {36, 149}) {
            EXPECT_NEAR(item_->TxResults().at(1).at(channel).outputPowerDbm,
                        TruthPowerDbm(1, channel, 0) + f.txShiftDb, 1e-9)
                << channel;
        }
        const double per = f.deafReceiver ? 1.0 : 0.0;
        EXPECT_DOUBLE_EQ(item_->RxResults().at(2).at(40).wifi_per, per);
        const bool uncounted = f.knobs.wifiListRxShort != 0;
        EXPECT_DOUBLE_EQ(item_->RxResults().at(2).at(44).wifi_per, uncounted ? 1.0 : per);
        if (uncounted) {
            EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r"), 1u);
        }
        EXPECT_EQ(LinesWith("Check Result: FAIL").empty(), false);
    }
}

// The operator stopping the run while the phone has not counted its Rx list: the wait ends at
// the next poll with 6002, and the adapter and WiFi are closed.
TEST_F(WifiRvxListOnBench, AStopEndsTheWaitForTheRxCount) {
    wcn::Knobs knobs;
    knobs.wifiListRxStuck = 1;
    SetKnobs(knobs);
    g_stopFlag = 0;
    g_stopAfterPauses = 3;
    handle_->SetStopFlag(&g_stopFlag);
    UseCfg(Common(0) + RxCase(1, "5G", {36}, -60.0, 0, 0.0));
    EXPECT_EQ(Run(), 6002);
    handle_->SetStopFlag(nullptr);
    g_stopAfterPauses = 0;
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r"), 4u);
    EXPECT_EQ(Order({"SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r", "SP_QUOR_WiFi_RVX_CloseAdapter_r",
                     "SP_QUOR_WIFI_CLOSE_r"})
                  .back(),
              "SP_QUOR_WIFI_CLOSE_r");
}

// The analyser's end flag: type 1 with nothing on air (the -9999 marker) ends the instrument's
// list after the phone's stop; with "Retry" 0 nothing else changes and the reading is filed.
TEST_F(WifiRvxListOnBench, NoSignalMarkerEndsTheInstrumentsList) {
    wcn::Knobs knobs;
    knobs.wifiNoSignalMarker = 1;
    SetKnobs(knobs);
    // Channel 181 sits where the bench's phone cannot transmit: the analyser finds nothing.
    UseCfg(Common(0, "WIFI List TX Capture Analyzer Type = 1\r\n") +
           TxCase(1, "11AC", "5G", {36, 181}, 0, 0.0));
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(wcn::WifiListTxEnds(Id()), 1);
    EXPECT_EQ(Order({"SP_QUOR_WiFi_RVX_ListModeTxStop_r", "VANTIX_WCN_WIFI_ListMode_TX_End_r"}),
              (std::vector<std::string>{"SP_QUOR_WiFi_RVX_ListModeTxStop_r",
                                        "VANTIX_WCN_WIFI_ListMode_TX_End_r"}));
    EXPECT_DOUBLE_EQ(item_->TxResults().at(1).at(181).outputPowerDbm, -9999.0);
    EXPECT_EQ(wcn::WifiListTxBatches(Id()).size(), 1u);
}

// A channel listed twice in a case is refused when the CFG is read, naming the case and the
// channel, before the adapter is opened.
TEST_F(WifiRvxListOnBench, AChannelListedTwiceIsRefusedBeforeTheAdapterOpens) {
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", {36, 40, 36}, 0, 0.0));
    EXPECT_EQ(Run(), 1002);
    EXPECT_NE(Detail().find("WIFI TX Test Case_1"), std::string::npos) << Detail();
    EXPECT_NE(Detail().find("value:36"), std::string::npos) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_OpenAdapter_r"), 0u);
    EXPECT_TRUE(wcn::WifiListTxBatches(Id()).empty());
}

// A case that gets no segment (the 5 GHz text "1" keeps no 5 GHz channel) is refused with
// 1002 before its batch runs: later in the list, after the earlier batch ran and was filed; as
// the first case, before anything runs.
TEST_F(WifiRvxListOnBench, ACaseWithoutSegmentsIsRefusedBeforeItsBatchRuns) {
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", kTx20, 0, 0.0) +
           TxCase(2, "11AC", "5G", kTx20, 1, 0.0) + TxCase(3, "11AC", "5G", kTx15, 0, 0.0) +
           TxCase(4, "11AC", "5G", {1}, 0, 0.0));
    EXPECT_EQ(Run(), 1002);
    EXPECT_EQ(Detail(),
              "Section:[segment_index = 0 || segment_index > MAX_LIST_SEGMENT], Keyword:Error "
              "Parameter: segment_index = 0 or segment_index > 40, value:0");
    const auto batches = wcn::WifiListTxBatches(Id());
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].size(), 40u);
    EXPECT_EQ(item_->TxResults().size(), 2u);
    EXPECT_EQ(item_->TxResults().count(3), 0u);

    UseCfg(Common(0) + TxCase(1, "11AC", "5G", {1}, 0, 0.0) +
           TxCase(2, "11AC", "5G", {36, 40}, 0, 0.0));
    FreshBench(0.0);
    EXPECT_EQ(Run(), 1002);
    // The refusal's own line, then the failure's, which carries the detail.
    EXPECT_EQ(LinesWith("Error Parameter: segment_index = 0").size(), 2u);
    EXPECT_EQ(LinesWith("segment_index = 0 or").size(), 1u);
    EXPECT_TRUE(wcn::WifiListTxBatches(Id()).empty());
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_ListMode_TX_FetchResult_r"), 0u);
    EXPECT_TRUE(item_->TxResults().empty());
    EXPECT_EQ(
        Order({"SP_QUOR_WiFi_RVX_CloseAdapter_r", "SP_QUOR_WIFI_CLOSE_r"}),
        (std::vector<std::string>{"SP_QUOR_WiFi_RVX_CloseAdapter_r", "SP_QUOR_WIFI_CLOSE_r"}));
}

// Anything else that ends the test becomes a 3000 naming the test, and nothing is closed on
// that way: here the operator's message of a "Debug Mode" 1 batch fails in the tester.
void RefuseBox(const std::string&, const std::string&) {
    throw std::runtime_error("no operator");
}
TEST_F(WifiRvxListOnBench, AnUnknownFailureIs3000AndClosesNothing) {
    UseCfg(Common(0, "Debug Mode = 1\r\n") + TxCase(1, "11AC", "5G", {36}, 0, 0.0));
    SetOperatorMessageSink(&RefuseBox);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 3000);
    SetOperatorMessageSink(&KeepBox);
    EXPECT_EQ(Detail(), "QUORCalibrationLibrary::CWifiRVXListNsftClass::StartTest");
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CWifiRVXListNsftClass::StartTest() ").size(), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_ListModeTxSegment_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 0u);
}

// Planning logs case by case: the case's lines, then each channel's frequency, its frequency
// type, the instrument's and the phone's record, then the case's channel count; the batch
// runs after its last case.
TEST_F(WifiRvxListOnBench, PlanningLogsEachCaseWithItsSegmentsAndCount) {
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", {36, 40}, 0, 0.0) +
           TxCase(2, "11AX", "2.4G", {1}, 0, 0.0));
    ASSERT_EQ(Run(), 0) << Detail();
    const std::vector<std::string> wanted = {
        "iterTxTestCase->case_index = 1",
        "channel = 36, freqkHz = 5180000",
        "wifi_freq_type = 2",
        "CWifiRVXListNsftClass::ArrangeWifiTxInstPara",
        "CWifiRVXListNsftClass::ArrangeWifiTxDevicePara",
        "channel = 40, freqkHz = 5200000",
        "wifi_freq_type = 2",
        "CWifiRVXListNsftClass::ArrangeWifiTxDevicePara",
        "CaseChannelCount[0] = 2",
        "iterTxTestCase->case_index = 2",
        "channel = 1, freqkHz = 2412000",
        "wifi_freq_type = 0",
        "CWifiRVXListNsftClass::ArrangeWifiTxDevicePara",
        "CaseChannelCount[1] = 1",
        "Start to do TX list test (retry 0): segment_sum = 3, list_case_sum = 2",
    };
    // Each wanted line after the one before it, and no case count before its case's segments.
    size_t at = 0;
    for (const std::string& line : wanted) {
        while (at < driver_testing::g_lines.size() &&
               driver_testing::g_lines[at].find(line) == std::string::npos)
            ++at;
        ASSERT_LT(at, driver_testing::g_lines.size()) << "not in order: " << line;
        ++at;
    }
    EXPECT_EQ(LinesWith("CaseChannelCount[").size(), 2u);
}

// Each fetch is handed the segment's record as planning left it: the segment number from 1,
// the channel, the case, its standard code and the channel's MHz; the second attempt the same.
TEST_F(WifiRvxListOnBench, EachFetchIsHandedItsSegmentsOwnFields) {
    wcn::Knobs knobs;
    knobs.wifiTxHighFirst = 1;  // the first attempt fails, so a second one runs
    SetKnobs(knobs);
    UseCfg(Common(1) + TxCase(3, "11AX", "2.4G", {1, 13}, 0, 0.0) +
           TxCase(5, "11AC", "5G", {36}, 0, 0.0));
    ASSERT_EQ(Run(), 0) << Detail();
    const std::vector<std::string> once = {
        "segment=1 channel=1 case=3 condition=5 MHz=2412",
        "segment=2 channel=13 case=3 condition=5 MHz=2472",
        "segment=3 channel=36 case=5 condition=4 MHz=5180",
    };
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(JournalledFields("VANTIX_WCN_WIFI_ListMode_TX_FetchResult_r"), twice);
}

// "Debug Mode" 1: the Tx list runs without an instrument command, the operator confirming
// twice per attempt; the records keep nothing measured and fail the check.
TEST_F(WifiRvxListOnBench, DebugModeAsksTheOperatorInsteadOfTheInstrument) {
    UseCfg(Common(0, "Debug Mode = 1\r\n") + TxCase(1, "11AC", "5G", {36}, 0, 0.0));
    EXPECT_EQ(Run(), 4000);
    for (const char* call :
         {"VANTIX_WCN_WIFI_ListMode_TX_PreSetting_r", "VANTIX_WCN_WIFI_ListMode_TX_ConfigSegment_r",
          "VANTIX_WCN_WIFI_ListMode_TX_FetchResult_r"})
        EXPECT_EQ(Sent(call), 0u) << call;
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"Start to TX", "TX start"}));
    EXPECT_DOUBLE_EQ(item_->TxResults().at(1).at(36).outputPowerDbm, 0.0);
}

// The report: a row per channel and check with the CFG text's limits and the truth's value;
// an Rx case on both antennas writes "RSSI1" (antenna 0) and "RSSI2" (antenna 1), and its
// in-test judgement ("Retry" 1) reads antenna 1.
TEST_F(WifiRvxListOnBench, ReportRowsCarryTheLimitsAndTheTruth) {
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    driver_testing::g_rows.clear();
    UseCfg(Common(1) + TxCase(1, "11AC", "5G", {36, 149}, 0, 0.0) +
           RxCase(2, "5G", {40}, -60.0, 2, 0.0));
    ASSERT_EQ(Run(), 0) << Detail();
    struct Rows {
        const char* item;
        size_t count;
        double lower, upper;
    };
    for (const Rows& r :
         {Rows{"OutputPower", 2, 12.0, 18.0}, Rows{"FrequencyError", 2, -20, 20},
          Rows{"LOLeakage", 2, 0.0, -15.0}, Rows{"EVM", 2, 0.0, -25.0}, Rows{"PER", 1, 0.0, 0.5},
          Rows{"RSSI1", 1, -90.0, -30.0}, Rows{"RSSI2", 1, -90.0, -30.0}}) {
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
    EXPECT_EQ(driver_testing::RowsNamed("SEM").size(), 2u);
    // The row carries the value to a thousandth.
    EXPECT_NEAR(driver_testing::RowsNamed("OutputPower")[1].value, TruthPowerDbm(1, 149, 0), 5e-4);
    const wcn::WifiTruth w = wcn::TruthOf(Id()).wifi;
    EXPECT_DOUBLE_EQ(driver_testing::RowsNamed("RSSI1")[0].value, -60 + w.rssiGainDb[0]);
    EXPECT_DOUBLE_EQ(driver_testing::RowsNamed("RSSI2")[0].value, -60 + w.rssiGainDb[1]);
    const std::vector<std::string> judged = LinesWith("RSSI : ");
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_NE(judged[0].find("RSSI : " + std::to_string(-60 + w.rssiGainDb[1])), std::string::npos)
        << judged[0];
    // The phone's Rx segment listens on both antennas.
    EXPECT_EQ(wcn::WifiListRxBatches(Id()).at(0).at(0).path, 3);
    handle_->RegisterReportCallback(nullptr, nullptr);
}

// The chip decides the dual-band rules: a chip of the newer architecture runs without the band
// mode and refuses a 5 GHz case on band 0 before its batch; a chip whose capability query
// fails stops the Tx test with 4004, while its Rx test runs without dual-band concurrency.
// List mode names a 6 GHz case's rows by its band, "6G".
TEST_F(WifiRvxListOnBench, ASixGigahertzCasesRowsNameItsBand) {
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    driver_testing::g_rows.clear();
    UseCfg(Common(1) + RxCase(2, "6G", {37}, -60.0, 0, 0.0));
    Run();
    const std::vector<S_REPORT_ITEM_T> rows = driver_testing::RowsNamed("PER");
    ASSERT_FALSE(rows.empty()) << Detail();
    EXPECT_EQ(std::string(rows[0].rat).rfind("WIFI_RX_6G_", 0), 0u) << rows[0].rat;
}

TEST_F(WifiRvxListOnBench, TheChipsCapabilityDecidesTheDualBandRules) {
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.wifi.features = 0x7;  // the newer architecture: dual-band concurrency
    wcn::SetTruth(Id(), truth);
    UseCfg(Common(0) + TxCase(1, "11AX", "2.4G", {6}, 0, 0.0, "DBDC band = 0\r\n") +
           TxCase(2, "11AC", "5G", {36}, 0, 0.0, "DBDC band = 0\r\n"));
    EXPECT_EQ(Run(), 1002);
    EXPECT_EQ(Detail(), "DBDC_band = 0 only support 2.4G channel");
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_SetBandMode_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_ListModeTxSegment_r"), 0u);
    EXPECT_EQ(LinesWith("DBDC_enable = 1").size(), 1u);
    // With each case on a band that takes it, one list carries both bands.
    UseCfg(Common(0) + TxCase(1, "11AX", "2.4G", {6}, 0, 0.0, "DBDC band = 0\r\n") +
           TxCase(2, "11AC", "5G", {36}, 0, 0.0, "DBDC band = 1\r\n"));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 0) << Detail();
    const auto lists = wcn::WifiListTxBatches(Id());
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 2u);
    EXPECT_EQ(lists[0][0].band, 0);
    EXPECT_EQ(lists[0][1].band, 1);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_SetBandMode_r"), 0u);

    wcn::Knobs knobs;
    knobs.wifiCapabilityFails = 1;
    SetKnobs(knobs);
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", {36}, 0, 0.0));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 4004);
    EXPECT_EQ(Detail(), "SP_QUOR_WiFi_RVX_GetChipCapability_r not support");
    UseCfg(Common(0) + RxCase(1, "5G", {36}, -60.0, 0, 0.0));
    quorsim::journal::Clear();
    driver_testing::g_lines.clear();
    EXPECT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(LinesWith("DBDC_enable = 0").size(), 1u);
    EXPECT_EQ(LinesWith("ralmo3").size(), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_SetBandMode_r"), 1u);
}

// Each phone and instrument call of a passing Tx + Rx run, failed on its own, ends the run
// failed (the port query is an answer the instrument judges, not a verdict).
TEST_F(WifiRvxListOnBench, EachCallOfThePassingRunFailedOnItsOwnFailsTheRun) {
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", {36, 40}, 0, 0.0) +
           RxCase(2, "5G", {44}, -60.0, 1, 0.0));
    ASSERT_EQ(Run(), 0) << Detail();
    for (const char* call :
         {"SP_QUOR_WiFi_RVX_AntSwapCap_r", "SP_QUOR_WiFi_RVX_SetBandMode_r",
          "VANTIX_WCN_WIFI_ListMode_TX_GetStatus_r", "SP_QUOR_WIFI_OPEN_r",
          "SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r", "VANTIX_WCN_WIFI_ListMode_RX_Stop_r"})
        EXPECT_GE(Sent(call), 1u) << call;
    wcn_testing::ExpectEachCallFailsTheRun(
        Id(),
        {"VANTIX_WCN_WIFI_GetRfPort_r", "VANTIX_Common_GetMultiDutTestMode_r",
         "VANTIX_Common_MarkSyncPhase_r"},
        "VANTIX_WCN_WIFI_GetRfPort_r", [&] { return Run(); },
        [&] { return handle_->GetConnectivityOutcome().failed; });
    // The port query's answer is no verdict, but the port of a failed query (-1) is no port:
    // the instrument refuses the record that carries it, Tx and Rx alike.
    for (int nth : {1, 3}) {
        quorsim::FailureSpec spec;
        spec.function = "VANTIX_WCN_WIFI_GetRfPort_r";
        spec.handle = Id();
        spec.nthCall = static_cast<unsigned int>(nth);
        spec.result = -1;
        quorsim::failures::Inject(spec);
        EXPECT_NE(Run(), 0) << nth;
        EXPECT_EQ(handle_->GetConnectivityOutcome().failed, 1u) << nth;
        quorsim::failures::Clear();
    }
}

// The connectivity flow builds the list item from the list-mode setting on the RVX chip.
TEST_F(WifiRvxListOnBench, TheFlowRunsTheListItemInListMode) {
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_NSFT, 1);
    handle_->SetWcnTxRxTestParameters({1, 1, 0, 0});
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.wifi.commandSet = wcn::WifiCommandSet::kRvx;
    wcn::SetTruth(Id(), truth);
    UseCfg(Common(0, "WIFI List Mode = 3\r\n") + TxCase(1, "11AC", "5G", {36, 40}, 0, 0.0) +
           RxCase(2, "5G", {44}, -60.0, 0, 0.0));
    EXPECT_EQ(RunWcnTest(*handle_), 0);
    ASSERT_EQ(wcn::WifiListTxBatches(Id()).size(), 1u);
    EXPECT_EQ(wcn::WifiListTxBatches(Id())[0].size(), 2u);
    EXPECT_EQ(wcn::WifiListRxBatches(Id()).size(), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartTX_r"), 0u);
    // The setting is logged as written.
    EXPECT_EQ(LinesWith("WIFI_List_Mode = 3").size(), 1u);
}

// The Tx check (list mode) logs the case's three translations (condition, bandwidth, rate)
// under the item's class name before its case line, then opens the case's checks and its
// channel: 11AC on 5 GHz channel 36, 20 MHz, MCS7.
TEST_F(WifiRvxListOnBench, TheTxCheckLogsTheCaseTranslationsBeforeTheCaseLine) {
    UseCfg(Common(0) + TxCase(1, "11AC", "5G", {36}, 0, 0.0));
    driver_testing::g_lines.clear();
    ASSERT_EQ(Run(), 0);
    std::vector<std::string> expected = wifi_check_log::CaseTranslations(
        "CWifiRVXListNsftClass", 0, 4, "11AC", 2, 0, "BW20", 7, "MCS7");
    expected.push_back(
        "WIFI TX Test case: 1, Condition: 11AC, Rate: MCS7, BW20, Tx power: 15.00, ANT: 0");
    expected.push_back("Check test items of case 1");
    expected.push_back("Channel: 36, Frequency: 5180 MHz");
    EXPECT_EQ(wifi_check_log::CheckCaseLines(), expected);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
