#include "wcn/wifi_test_class.h"

#include <cmath>
#include <limits>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kReportSection[] = "[Wifi TEST]";
constexpr char kTxMethod[] = "QUORCalibrationLibrary::CWifiTestClass::StartWifiTxTest";
constexpr char kRxMethod[] = "QUORCalibrationLibrary::CWifiTestClass::StartWifiRxTest";
constexpr char kStartMethod[] = "QUORCalibrationLibrary::CWifiTestClass::StartTest";
constexpr unsigned int kCommandMs = 1200;
constexpr unsigned int kBandwidthExMs = 2000;
constexpr unsigned int kCloseMs = 5000;
constexpr unsigned int kFinishMs = 5000;
constexpr uint32_t kTxDirection = 0;
constexpr uint32_t kRxDirection = 1;
constexpr uint32_t kRxPathAntenna0 = 0x10000;
constexpr uint32_t kRxPathAntenna1 = 0x20000;
constexpr uint32_t kPlayFrames = 0;
constexpr uint32_t kPlaySignal = 1;
constexpr int32_t kNoJMode = -1;
constexpr int32_t kBothAntennas = 2;

// The preambles the phone takes a mode command for.
bool SendsModeSelect(uint32_t preamble) {
    return preamble == 0 || preamble == 2 || preamble == 3 || preamble == 4;
}

}  // namespace

CWifiTestClass::CWifiTestClass(IItemHandle* owner, uint32_t handleId)
    : CWifiNSFTClass(owner, handleId, wifi::WifiDialect::Older) {}

void CWifiTestClass::FailCommand(const char* method, const char* failureText, QUOR_RESULT result,
                                 int32_t code) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_errorStatus.SetError(code, ErrorDetailCommand(failureText, static_cast<int>(result)).c_str());
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CWifiTestClass::SendTwice(const char* method, const char* failureText, int32_t code,
                               const std::function<QUOR_RESULT()>& send) {
    if (send() == 0)
        return;
    const QUOR_RESULT again = send();
    if (again != 0)
        FailCommand(method, failureText, again, code);
}

void CWifiTestClass::SendOnce(const char* method, const char* failureText,
                              const std::function<QUOR_RESULT()>& send) {
    const QUOR_RESULT result = send();
    if (result != 0)
        FailCommand(method, failureText, result, 4001);
}

void CWifiTestClass::StartTest() {
    Log(m_handleId, "CWifiTestClass::StartTest");
    m_txResults.clear();
    m_rxResults.clear();
    const int id = static_cast<int>(m_handleId);
    try {
        unsigned int swap = 0;
        const QUOR_RESULT queried =
            ReturnedCalls().SP_QUOR_WiFi_QueryAntSwap_r(id, kCommandMs, &swap);
        m_swapTest = queried == 0 && swap == 1;
        Log(m_handleId, "mr = SP_QUOR_WiFi_QueryAntSwap_r() = %d, swap = %lu, swaptest = %d",
            static_cast<int>(queried), static_cast<unsigned long>(swap), m_swapTest ? 1 : 0);
        StartWifiTxTest();
        StartWifiRxTest();
        // Only ends the test mode; the results are measured already.
        ReturnedCalls().SP_QUOR_WiFi_FinishTest_r(id, kFinishMs, 1);
    } catch (const CQuorErrorStatus&) {
        Log(m_handleId, "SP_QUOR_WIFI_CLOSE_r()");
        const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(id, kCloseMs);
        if (closed != 0)
            Log(m_handleId, "SP_QUOR_WIFI_CLOSE_r() mr = %d", static_cast<int>(closed));
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        Log(m_handleId, "SP_QUOR_WIFI_CLOSE_r()");
        const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(id, kCloseMs);
        if (closed != 0)
            Log(m_handleId, "SP_QUOR_WIFI_CLOSE_r() mr = %d", static_cast<int>(closed));
        throw;
    } catch (...) {
        m_errorStatus.SetError(3000, kStartMethod);
        LogError(m_handleId, "%s() %s.", kStartMethod, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

WifiTxMeasureResult CWifiTestClass::TxAttempt(const wifi::WifiTxTestCase& c, size_t index,
                                              int32_t channel, uint32_t frequencyKHz) {
    const int id = static_cast<int>(m_handleId);
    const bool mimo = m_settings.device_support_mimo;
    const bool singleAntenna = c.ANT == 0 || c.ANT == 1;
    const auto twice = [&](const char* text, const std::function<QUOR_RESULT()>& send) {
        SendTwice(kTxMethod, text, 4001, send);
    };
    twice("SP_QUOR_WiFi_setChannel_r FAIL!",
          [&] { return ReturnedCalls().SP_QUOR_WiFi_setChannel_r(id, kCommandMs, frequencyKHz); });
    twice("SP_QUOR_WiFi_setRate_r FAIL!",
          [&] { return ReturnedCalls().SP_QUOR_WiFi_setRate_r(id, kCommandMs, c.rate.quor_data); });
    // The bandwidth commands are not judged: a phone without them keeps its default.
    ReturnedCalls().SP_QUOR_WiFi_setBandwidthEx_r(id, kBandwidthExMs, c.cbw, c.dbw,
                                                  c.primary_channel);
    twice("SP_QUOR_WiFi_setGuardinterval_r FAIL!", [&] {
        return ReturnedCalls().SP_QUOR_WiFi_setGuardinterval_r(id, kCommandMs,
                                                               c.wifi_interval.quor_data);
    });
    ReturnedCalls().SP_QUOR_WiFi_setBandwidth_r(id, kCommandMs, c.bw.quor_data);
    if (SendsModeSelect(c.preamble.quor_data)) {
        twice("SP_QUOR_WiFi_setModeSelect_r FAIL!", [&] {
            return ReturnedCalls().SP_QUOR_WiFi_setModeSelect_r(id, kCommandMs,
                                                                c.preamble.quor_data);
        });
    }
    // Not judged either: a phone without the swap or a second path answers them with a refusal.
    if (m_swapTest && singleAntenna)
        ReturnedCalls().SP_QUOR_WiFi_setAntSwap_r(id, kCommandMs, static_cast<unsigned>(c.ANT));
    if (mimo && singleAntenna) {
        ReturnedCalls().SP_QUOR_WiFi_setNss_r(id, kCommandMs, 1);
        ReturnedCalls().SP_QUOR_WiFi_setTXPath_r(id, kCommandMs, static_cast<unsigned>(c.ANT) + 1);
    }
    if (!(mimo && c.ANT == kBothAntennas)) {
        const WifiPacketTxRequest request = wifi::OlderPacketRequest(c);
        twice("SP_QUOR_WiFi_setPacketTxEx_r FAIL!", [&] {
            return ReturnedCalls().SP_QUOR_WiFi_setPacketTxEx_r(id, kCommandMs, &request);
        });
    }
    if (singleAntenna)
        m_txAntenna = static_cast<uint32_t>(c.ANT);
    PauseMilliseconds(wifi::WifiWaitMs(c.delay_ms));
    const uint32_t group = wifi::OlderBandGroup(channel);
    Calls().VANTIX_WCN_WIFI_PreSetting_r(id, group, m_txAntenna, kTxDirection);
    Calls().VANTIX_WCN_WIFI_Config_CableLoss_Ex(id, group, m_txAntenna, kTxDirection);
    Log(m_handleId, "CWifiTestClass::ArrangeWifiTxInstPara");
    const WifiTxInstPara parameters = wifi::OlderTxInstPara(c, index, m_settings.rfPort);
    Calls().VANTIX_WCN_WIFI_TX_StartIteration_r(id, &parameters);
    WifiTxMeasureResult result{};
    result.semType = static_cast<uint32_t>(m_settings.fetch_sem_type);
    result.testCondition = static_cast<uint32_t>(c.test_condition);
    wifi::WifiSpectralMask mask = c.spec.mask;
    Calls().VANTIX_WCN_WIFI_TX_FetchResult_r(id, m_settings.autoRange != 0 ? 1 : 0, &result, &mask);
    return result;
}

void CWifiTestClass::StartWifiTxTest() {
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId, "CWifiTestClass::StartWifiTxTest(), size is %d",
        static_cast<int>(m_cases.tx.size()));
    m_txAntenna = 0;
    const auto standby = [&] {
        SendTwice(kTxMethod, "SP_QUOR_WiFi_setStandBy_r FAIL!", 4001,
                  [&] { return ReturnedCalls().SP_QUOR_WiFi_setStandBy_r(id, kCommandMs); });
    };
    for (const wifi::WifiTxTestCase& c : m_cases.tx) {
        Log(m_handleId, "iterTxTestCase->case_index = %d, test_condition = %d, preamble = %u",
            c.case_index, c.test_condition, c.preamble.quor_data);
        Log(m_handleId, "cbw = %d, dbw = %d, primary_channel = %d, BW = %u", c.cbw, c.dbw,
            c.primary_channel, c.bw.quor_data);
        Log(m_handleId, "tx_power = %.2f, rate_dll = %d, rate_quor = %u", c.tx_power,
            c.rate.dll_data, c.rate.quor_data);
        Log(m_handleId, "guard_interval = %u, nss = %d, channel_estimation = %d",
            c.wifi_interval.quor_data, c.ANT, c.channel_estimation);
        if (m_settings.temperature_compensation) {
            unsigned int thermo = 0;
            // Asked once: the answer is only a reading, not a setting to insist on.
            const QUOR_RESULT queried =
                ReturnedCalls().SP_QUOR_WiFi_queryThermoInfo_r(id, kCommandMs, 0, &thermo);
            if (queried != 0)
                FailCommand(kTxMethod, "SP_QUOR_WiFi_queryThermoInfo_r FAIL!", queried, 4005);
        }
        std::map<int32_t, WifiTxMeasureResult> byChannel;
        for (size_t index = 0; index < c.channel.channels.size() && index < 100; ++index) {
            const int32_t channel = c.channel.channels[index];
            if (channel <= 0)
                break;
            const uint32_t khz = wifi::OlderChannelMHz(channel) * 1000u;
            Log(m_handleId, "channel = %d, freqkHz = %d", channel, static_cast<int>(khz));
            WifiTxMeasureResult result{};
            const int32_t attempts = wifi::WifiAttempts(m_settings.retry);
            for (int32_t attempt = 0; attempt < attempts; ++attempt) {
                result = TxAttempt(c, index, channel, khz);
                if (wifi::OlderTxAttemptPasses(c, result))
                    break;
                if (m_settings.debug_mode != 0)
                    ShowOperatorMessage("Test Fail", "ERROR");
                Log(m_handleId, "CWifiTestClass::StartWifiTxTest() CH%d evm: %.3f  (retry %d)",
                    channel, result.evmDb, attempt);
                Log(m_handleId,
                    "CWifiTestClass::StartWifiTxTest() CH%d freq_error: %.3f  (retry %d)", channel,
                    result.frequencyErrorPpm, attempt);
                Log(m_handleId,
                    "CWifiTestClass::StartWifiTxTest() CH%d output_power: %.3f  (retry %d)",
                    channel, result.outputPowerDbm, attempt);
                standby();
            }
            standby();
            byChannel.emplace(channel, result);
        }
        m_txResults.emplace(c.case_index, std::move(byChannel));
    }
}

wifi::WifiRxChannelResult CWifiTestClass::RxAttempt(const wifi::WifiRxTestCase& c, size_t index,
                                                    int32_t channel, bool swapTest) {
    const int id = static_cast<int>(m_handleId);
    const auto once = [&](const char* text, const std::function<QUOR_RESULT()>& send) {
        SendOnce(kRxMethod, text, send);
    };
    const auto twice = [&](const char* text, const std::function<QUOR_RESULT()>& send) {
        SendTwice(kRxMethod, text, 4001, send);
    };
    const bool mimo = m_settings.device_support_mimo;
    if (mimo) {
        once("SP_QUOR_WiFi_setNss_r FAIL!",
             [&] { return ReturnedCalls().SP_QUOR_WiFi_setNss_r(id, kCommandMs, 1); });
        if (c.ANT == 0 || c.ANT == 1) {
            const uint32_t path = c.ANT == 0 ? kRxPathAntenna0 : kRxPathAntenna1;
            once("SP_QUOR_WiFi_setRXPath_r FAIL!",
                 [&] { return ReturnedCalls().SP_QUOR_WiFi_setRXPath_r(id, kCommandMs, path); });
        }
    }
    const uint32_t khz = wifi::OlderChannelMHz(channel) * 1000u;
    Log(m_handleId, "channel = %d, freqkHz = %d", channel, static_cast<int>(khz));
    once("SP_QUOR_WiFi_setChannel_r FAIL!",
         [&] { return ReturnedCalls().SP_QUOR_WiFi_setChannel_r(id, kCommandMs, khz); });
    const auto bandwidthEx = [&] {
        once("SP_QUOR_WiFi_setBandwidthEx_r FAIL!", [&] {
            return ReturnedCalls().SP_QUOR_WiFi_setBandwidthEx_r(id, kBandwidthExMs, c.cbw, c.dbw,
                                                                 c.primary_channel);
        });
    };
    if (mimo) {
        bandwidthEx();
    } else {
        if (c.wifi_quor_Jmode != kNoJMode) {
            // Not judged: a phone without the J mode keeps its own.
            if (c.wifi_quor_Jmode == 0)
                ReturnedCalls().SP_QUOR_WiFi_setJMode_r(id, kCommandMs, 0);
            else if (c.cbw != -1)
                ReturnedCalls().SP_QUOR_WiFi_setJMode_r(id, kCommandMs, c.cbw);
        }
        bandwidthEx();
        once("SP_QUOR_WiFi_setBandwidth_r FAIL!", [&] {
            return ReturnedCalls().SP_QUOR_WiFi_setBandwidth_r(id, kCommandMs, c.bw.quor_data);
        });
    }
    if (c.ANT == 0 || c.ANT == 1)
        m_rxAntenna = static_cast<uint32_t>(c.ANT);
    if (swapTest)
        ReturnedCalls().SP_QUOR_WiFi_setAntSwap_r(id, kCommandMs, m_rxAntenna);
    const uint32_t group = wifi::OlderBandGroup(channel);
    Calls().VANTIX_WCN_WIFI_PreSetting_r(id, group, m_rxAntenna, kRxDirection);
    Calls().VANTIX_WCN_WIFI_Config_CableLoss_Ex(id, group, m_rxAntenna, kRxDirection);
    Log(m_handleId, "CWifiTestClass::ArrangeWifiRxInstPara");
    WifiRxInstPara parameters = wifi::OlderRxInstPara(c, index);
    Log(m_handleId, "wifiRxInstPara->wifi_rate = %u", parameters.rate);
    twice("SP_QUOR_WiFi_setRxTest_r FAIL!",
          [&] { return ReturnedCalls().SP_QUOR_WiFi_setRxTest_r(id, kCommandMs); });
    const uint32_t wait = wifi::WifiWaitMs(c.delay_ms);
    PauseMilliseconds(wait);
    wifi::WifiRxChannelResult result;
    const auto play = [&](uint32_t kind) {
        parameters.measurementKind = kind;
        parameters.closing = 0;
        Calls().VANTIX_WCN_WIFI_RX_StartIteration_r(id, &parameters);
        Calls().VANTIX_WCN_WIFI_RX_StopIteration_r(id);
        PauseMilliseconds(wait);
    };
    const auto close = [&] {
        parameters.closing = 1;
        Calls().VANTIX_WCN_WIFI_RX_StartIteration_r(id, &parameters);
    };
    if ((c.check & wifi::kCheckPer) != 0) {
        play(kPlayFrames);
        unsigned int fcsErrors = 0;
        unsigned int received = 0;
        once("SP_QUOR_WiFi_ReceivedErrorCount_r FAIL!", [&] {
            return ReturnedCalls().SP_QUOR_WiFi_ReceivedErrorCount_r(id, kCommandMs, &fcsErrors);
        });
        once("SP_QUOR_WiFi_ReceivedOKCount_r FAIL!", [&] {
            return ReturnedCalls().SP_QUOR_WiFi_ReceivedOKCount_r(id, kCommandMs, &received);
        });
        result.wifi_per = wifi::OlderPer(c.frame_cnt, received);
        close();
        Log(m_handleId,
            "iterRxTestCase->frame_cnt(%d), fcsErrorValue(%lu), rxOkValue(%lu), "
            "wifi_per(%f)",
            c.frame_cnt, static_cast<unsigned long>(fcsErrors),
            static_cast<unsigned long>(received), result.wifi_per);
    }
    if ((c.check & wifi::kCheckRssi) != 0) {
        play(kPlaySignal);
        const auto read = [&](bool second, int32_t& into, const char* line) {
            int rssi = 0;
            twice(
                second ? "SP_QUOR_WiFi_ReceivedRSSI1_r FAIL!" : "SP_QUOR_WiFi_ReceivedRSSI_r FAIL!",
                [&] {
                    return second
                               ? ReturnedCalls().SP_QUOR_WiFi_ReceivedRSSI1_r(id, kCommandMs, &rssi)
                               : ReturnedCalls().SP_QUOR_WiFi_ReceivedRSSI_r(id, kCommandMs, &rssi);
                });
            into = rssi;
            Log(m_handleId, line, static_cast<long>(rssi));
        };
        if (c.ANT == 0) {
            read(false, result.wifi_rssi, "wifi_ANT0_rssi(%ld)");
        } else if (c.ANT == 1) {
            read(true, result.wifi_another_rssi, "wifi_ANT1_rssi(%ld)");
        } else if (c.ANT == kBothAntennas) {
            read(false, result.wifi_rssi, "wifi_rssi(%ld)");
            read(true, result.wifi_another_rssi, "wifi_another_rssi(%ld)");
        }
        close();
    }
    return result;
}

void CWifiTestClass::StartWifiRxTest() {
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId, "CWifiTestClass::StartWifiRxTest(), size is %d",
        static_cast<int>(m_cases.rx.size()));
    if (m_cases.rx.empty())
        return;
    unsigned int swap = 0;
    const QUOR_RESULT queried = ReturnedCalls().SP_QUOR_WiFi_QueryAntSwap_r(id, kCommandMs, &swap);
    const bool swapTest = queried == 0 && swap == 1;
    Log(m_handleId, "mr = SP_QUOR_WiFi_QueryAntSwap_r() = %d, swap = %lu, swaptest = %d",
        static_cast<int>(queried), static_cast<unsigned long>(swap), swapTest ? 1 : 0);
    m_rxAntenna = 0;
    for (const wifi::WifiRxTestCase& c : m_cases.rx) {
        Log(m_handleId, "iterRxTestCase->case_index = %d, test_condition = %d, preamble = %u",
            c.case_index, c.test_condition, c.preamble.quor_data);
        Log(m_handleId, "cbw = %d, dbw = %u, BW = %u, nss = %d, primary = %d", c.cbw,
            static_cast<unsigned>(c.dbw), c.bw.quor_data, c.ANT, c.primary_channel);
        Log(m_handleId, "rate.dll_data = %d, rate.quor_data = %u, wifi_quor_Jmode = %d",
            c.rate.dll_data, c.rate.quor_data, c.wifi_quor_Jmode);
        std::map<int32_t, wifi::WifiRxChannelResult> byChannel;
        for (size_t index = 0; index < c.channel.channels.size() && index < 100; ++index) {
            const int32_t channel = c.channel.channels[index];
            if (channel <= 0)
                break;
            wifi::WifiRxChannelResult result;
            const int32_t attempts = wifi::WifiAttempts(m_settings.retry);
            for (int32_t attempt = 0; attempt < attempts; ++attempt) {
                result = RxAttempt(c, index, channel, swapTest);
                const wifi::OlderRxJudgement judged = wifi::JudgeOlderRxAttempt(c, result);
                if (judged.perFailed)
                    Log(m_handleId, "CWifiTestClass::StartWifiRxTest() CH%d PER: %.3f  (retry %d)",
                        channel, result.wifi_per, attempt);
                if (judged.rssiFailed)
                    Log(m_handleId,
                        c.ANT == 0
                            ? "CWifiTestClass::StartWifiRxTest() CH%d ANT0 RSSI %ld  (retry %d)"
                            : "CWifiTestClass::StartWifiRxTest() CH%d ANT1 RSSI %ld  (retry %d)",
                        channel,
                        static_cast<long>(c.ANT == 0 ? result.wifi_rssi : result.wifi_another_rssi),
                        attempt);
                if (judged.Passed())
                    break;
                if (m_settings.debug_mode != 0)
                    ShowOperatorMessage("Wi-Fi RX or RSSI Test Fail", "ERROR");
                SendOnce(kRxMethod, "SP_QUOR_WiFi_setStandBy_r FAIL!",
                         [&] { return ReturnedCalls().SP_QUOR_WiFi_setStandBy_r(id, kCommandMs); });
            }
            SendTwice(kRxMethod, "SP_QUOR_WiFi_setStandBy_r FAIL!", 4001,
                      [&] { return ReturnedCalls().SP_QUOR_WiFi_setStandBy_r(id, kCommandMs); });
            byChannel.emplace(channel, result);
        }
        m_rxResults.emplace(c.case_index, std::move(byChannel));
    }
}

void CWifiTestClass::Report(const wifi::OlderCheckOutcome& outcome) {
    for (const std::string& line : outcome.log)
        Log(m_handleId, "%s", line.c_str());
    for (const std::string& line : outcome.lines)
        m_owner->AddReportLine(kReportSection, line);
}

bool CWifiTestClass::StartTxCheck() {
    Log(m_handleId, "CWifiTestClass::StartTxCheck()");
    const wifi::OlderCheckOutcome outcome =
        wifi::CheckOlderTx(m_cases.tx, m_txResults, [this](double value, double upper) {
            return m_reportManager.CheckUpperAndReport("LOLeakage", "dB", value, upper);
        });
    Report(outcome);
    return outcome.failed;
}

bool CWifiTestClass::StartRxCheck() {
    Log(m_handleId, "CWifiTestClass::StartRxCheck()");
    const wifi::OlderCheckOutcome outcome = wifi::CheckOlderRx(m_cases.rx, m_rxResults);
    Report(outcome);
    return outcome.failed;
}

}  // namespace QUORCalibrationLibrary
