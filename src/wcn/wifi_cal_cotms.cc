// The co-TMS crystal calibration of the older command set's calibration item: the phone runs
// the AFC and the C0/C1 fit of its crystal, the item sets it up, feeds it what the instrument
// measured, and judges the confirms it wrote.

#include <cmath>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "portable/platform_time.h"
#include "wcn/wifi_cal_class.h"
#include "wcn/wifi_older_rules.h"

namespace QUORCalibrationLibrary {

namespace {

// The section name handed to the verdicts in StartCoTmsCheck; nothing in the Rx or Tx flow uses
// it.
constexpr char kReportSection[] = "[COTMS]";
// Failures carry the name of the step the calibration was in, not of the helper that noticed them:
// everything sent or measured fails under StartTest, and the judged confirms fail under
// StartCheck.
constexpr char kStartMethod[] = "QUORCalibrationLibrary::CWifiCalTestClass::StartTest";
constexpr char kCheckMethod[] = "QUORCalibrationLibrary::CWifiCalTestClass::StartCheck";
constexpr unsigned int kCommandMs = 1200;
// These go to both the pre-setting and the cable-loss call, so the loss is configured for the same
// band, path and direction as the pre-setting. Change them here, not at one call.
constexpr uint32_t kRxBandIndex = 0;
constexpr uint32_t kRxPath = 0;
constexpr uint32_t kRxDirection = 1;
constexpr uint32_t kRxBandwidth = 0;

}  // namespace

// Fills the exchange's settings, which both flows and their helpers read back through Settings(),
// so it has to run before either flow starts.
void CWifiCalTestClass::ParseCoTmsConfig() {
    m_coTms.exchange.ReadSettings(*m_owner->GetCfg(), m_errorStatus);
}

// Sends once, without the resend that SendTwice gives. Zero returns silently; any other result is
// logged and ends the calibration, so code after a call can rely on the command having been
// accepted. logFormat must hold exactly one %d, for the result.
void CWifiCalTestClass::CoTmsCommand(const char* logFormat, const char* failureText,
                                     const std::function<QUOR_RESULT()>& send) {
    const QUOR_RESULT result = send();
    if (result == 0)
        return;
    Log(m_handleId, logFormat, static_cast<int>(result));
    // A phone left unset would be judged on confirms no request filled.
    Fail(kStartMethod, 4001, ErrorDetailCommand(failureText, static_cast<int>(result)));
}

// ---- Rx mode ----

void CWifiCalTestClass::StartCoTmsRx() {
    // The receiver is set up even when both tests are off; each test then adds its own request,
    // and EndCoTms closes the run either way.
    const wifi_cotms::CoTmsSettings& s = m_coTms.exchange.Settings();
    Log(m_handleId, "StartTest s_cotms_data.WIFICOTMS_AFCTEST= %d", s.afcTest);
    SetUpCoTmsReceiver();
    if (s.afcTest != 0) {
        Log(m_handleId, "StartTest s_cotms_data.WIFICOTMS_AFCTEST= %d", s.afcTest);
        // The request is prepared first but sent only after the connection check, so a phone that
        // doesn't hear the signal ends the run before it is asked to calibrate.
        m_coTms.exchange.PrepareAfc(wifi_cotms::kActionSingleOrClose, true);
        CheckRxConnection();
        m_coTms.exchange.SendAfc();
    }
    if (s.c0c1Test != 0) {
        Log(m_handleId, "StartTest s_cotms_data.WIFICOTMS_C0C1TEST= %d", s.c0c1Test);
        // One request is enough here, where the Tx mode needs an opening and a closing one around
        // its samples.
        SendC0C1(wifi_cotms::kActionSingleOrClose, true);
    }
    EndCoTms();
}

void CWifiCalTestClass::SetUpCoTmsReceiver() {
    const int id = static_cast<int>(m_handleId);
    const wifi_cotms::CoTmsSettings& s = m_coTms.exchange.Settings();
    Calls().VANTIX_WCN_WIFI_PreSetting_r(id, kRxBandIndex, kRxPath, kRxDirection);
    Calls().VANTIX_WCN_WIFI_Config_CableLoss_Ex(id, kRxBandIndex, kRxPath, kRxDirection);
    const WifiRxInstPara signal = wifi_cotms::CoTmsRxSignal(s);
    // Only 0 selects the 11B text; any other type is logged as 11G.
    Log(m_handleId, "%s",
        s.wifiType == 0 ? "s_wifi_type= 0, type:11B(11M 3)" : "s_wifi_type= 1, type:11G(54M 7)");
    Calls().VANTIX_WCN_WIFI_RX_StartIteration_r(id, &signal);
    Calls().VANTIX_WCN_WIFI_RX_StopIteration_r(id);

    // Rounded rather than cast directly, because the floating-point product can land just below a
    // whole kHz and a cast would drop one. For example, 2437.0 MHz gives 2437000.
    const uint32_t kHz = static_cast<uint32_t>(std::lround(s.centerFreqMHz * 1000.0));
    // Channel, bandwidth and receive test go out in this order, and the first refusal stops the
    // rest.
    CoTmsCommand("StartTest SP_QUOR_WiFi_setChannel_r mr= %d", "SP_QUOR_WiFi_setChannel_r FAIL!",
                 [&] { return ReturnedCalls().SP_QUOR_WiFi_setChannel_r(id, kCommandMs, kHz); });
    CoTmsCommand(
        "StartTest SP_QUOR_WiFi_setBandwidth_r mr= %d", "SP_QUOR_WiFi_setBandwidth_r FAIL!",
        [&] { return ReturnedCalls().SP_QUOR_WiFi_setBandwidth_r(id, kCommandMs, kRxBandwidth); });
    CoTmsCommand("StartTest SP_QUOR_WiFi_setRxTest_r mr= %d", "SP_QUOR_WiFi_setRxTest_r FAIL!",
                 [&] { return ReturnedCalls().SP_QUOR_WiFi_setRxTest_r(id, kCommandMs); });
}

// The phone must hear the instrument before it calibrates on its signal: five readings, a
// second apart, until one reaches -65 dBm.
void CWifiCalTestClass::CheckRxConnection() {
    const int id = static_cast<int>(m_handleId);
    int rssi = 0;
    for (int attempt = 1; attempt <= wifi_cotms::kRssiReadings; ++attempt) {
        // A failed read ends the calibration at once and is not counted as a weak reading; only
        // readings that succeed but are too low are repeated.
        const QUOR_RESULT read = ReturnedCalls().SP_QUOR_WiFi_ReceivedRSSI_r(id, kCommandMs, &rssi);
        if (read != 0) {
            Log(m_handleId, "StartTest SP_QUOR_WiFi_ReceivedRSSI_r mr= %d, failed",
                static_cast<int>(read));
            Fail(kStartMethod, 4013,
                 ErrorDetailCommand("StartTest SP_QUOR_WiFi_ReceivedRSSI_r FAIL!",
                                    static_cast<int>(read)));
        }
        // The limit itself passes: -65 is connected, -66 is read again.
        if (rssi >= wifi_cotms::kRssiConnectedDbm) {
            Log(m_handleId,
                "StartTest SP_QUOR_WiFi_ReceivedRSSI_r 1after setup wifi_rssi= %d, normal ", rssi);
            return;
        }
        Log(m_handleId, "StartTest SP_QUOR_WiFi_ReceivedRSSI_r  retry times:%d ,wifi_rssi= %d",
            attempt, rssi);
        // No pause follows the last reading, since nothing is left to wait for: five readings have
        // four pauses between them.
        if (attempt < wifi_cotms::kRssiReadings)
            PauseMilliseconds(wifi_cotms::kRssiPauseMs);
    }
    // Reached only when no reading was strong enough; rssi still holds the last one, which both
    // the log and the error detail report.
    Log(m_handleId,
        "StartTest SP_QUOR_WiFi_ReceivedRSSI_r  total 5 times and sleep 5s,after setup "
        "wifi_rssi= %d,Rssi too low < -65,Regard not connect with rf port",
        rssi);
    Fail(kStartMethod, 4013,
         ErrorDetailSectionKeywordValue(
             "StartTest SP_QUOR_WiFi_ReceivedRSSI_r  total 5 times and sleep 5s",
             "after setup wifi_rssi,Rssi too low < -65,Regard not connect with rf port", rssi));
}

// ---- The requests ----

void CWifiCalTestClass::SendC0C1(uint32_t action, bool checkTemperature) {
    wifi_cotms::C0C1Form form;
    form.checkTemperature = checkTemperature;
    // The exchange reports a failure through this callback, which adds the method name and hands
    // it to Fail. Fail does not return, so the exchange never continues after reporting one.
    m_coTms.exchange.SendC0C1(action, form, [this](int32_t code, const std::string& detail) {
        Fail(kStartMethod, code, detail);
    });
}

void CWifiCalTestClass::EndCoTms() {
    const int id = static_cast<int>(m_handleId);
    const wifi_cotms::CoTmsSettings& s = m_coTms.exchange.Settings();
    if (s.afcTest == 0 && s.c0c1Test == 0)
        m_coTms.exchange.LogNeitherTest();
    // The phone has answered every request by now: a refused stand-by is only logged, the
    // confirms decide.
    const QUOR_RESULT standBy = ReturnedCalls().SP_QUOR_WiFi_setStandBy_r(id, kCommandMs);
    if (standBy != 0)
        Log(m_handleId, "StartTest SP_QUOR_WiFi_setStandBy_r mr= %d", static_cast<int>(standBy));
}

// ---- Tx mode ----

void CWifiCalTestClass::StartCoTmsTx() {
    const wifi_cotms::CoTmsSettings& s = m_coTms.exchange.Settings();
    if (s.afcTest != 0) {
        Log(m_handleId, "StartTest s_cotms_data.WIFICOTMS_AFCTEST= %d", s.afcTest);
        // The Tx calibration is a bracket: an open request, the series of samples, then a closing
        // request. The samples belong between the two, so the order must stay.
        m_coTms.exchange.PrepareAfc(wifi_cotms::kActionOpen, false);
        m_coTms.exchange.SendAfc();
        SampleSeries("-----  WiFi AFC TEST Condition : Frequency %i WF%i  Sampling Time %d-----",
                     " %d Sampling Frequency Error = %f ");
        // The request is prepared again because the closing action differs from the one that
        // opened the series.
        m_coTms.exchange.PrepareAfc(wifi_cotms::kActionSingleOrClose, true);
        m_coTms.exchange.SendAfc();
    }
    if (s.c0c1Test != 0) {
        Log(m_handleId, "StartTest s_cotms_data.WIFICOTMS_C0C1TEST= %d", s.c0c1Test);
        // The temperature check is left off for the opening request and turned on for the closing
        // one below.
        SendC0C1(wifi_cotms::kActionOpen, false);
        Log(m_handleId, "MAX Sample Time");
        SampleSeries("-----  WiFi C0C1 TEST Condition : Frequency %i WF%i  Sampling Time %d-----",
                     " %d Sampling Frequency Error = %f wifi_tx_cotms_result.wifi_freq_error");
        Log(m_handleId, "StartTest s_cotms_data.WIFICOTMS_C0C1TEST= %d", s.c0c1Test);
        SendC0C1(wifi_cotms::kActionSingleOrClose, true);
    }
    EndCoTms();
}

// One burst at the centre frequency per sample, its measured frequency error fed to the phone,
// while the phone asks for more and the configured bound allows.
void CWifiCalTestClass::SampleSeries(const char* conditionFormat, const char* errorFormat) {
    const wifi_cotms::CoTmsSettings& s = m_coTms.exchange.Settings();
    // The case is there: the reading refused a Tx mode without it.
    const wifi::WifiTxTestCase& c = m_cases.front();
    // The burst is set in kHz while the record carries whole MHz, so a fractional centre is
    // rounded only in the record: 2412.5 MHz transmits at 2412500 kHz and is recorded as 2413.
    const uint32_t mhz = static_cast<uint32_t>(std::lround(s.centerFreqMHz));
    const uint32_t kHz = static_cast<uint32_t>(std::lround(s.centerFreqMHz * 1000.0));
    m_coTms.exchange.AskForSamples();
    // The phone's answer is tested before each burst, so the series may stop early or take no
    // sample. With maxSamples 3 the counts run 1, 2, 3; reaching the bound is no failure, and the
    // caller goes on to the closing request.
    for (int count = 1; m_coTms.exchange.NextAction() == 1 && count <= s.maxSamples; ++count) {
        Log(m_handleId, conditionFormat, static_cast<int>(kHz), c.ANT, count);
        // Index 0 matches the front case taken above; the frequency comes from the co-TMS
        // settings.
        const WifiTxMeasureResult measured = TxMeasure(c, 0, kHz, mhz);
        // A sample of no burst would bend the phone's fit.
        if (wifi_cal::InvalidCalReading(measured.outputPowerDbm) ||
            !std::isfinite(measured.frequencyErrorPpm)) {
            // A NaN or infinite frequency error ends up here too, before it can be sent to the
            // phone.
            LogError(m_handleId, "WIFI_TXCHECK_FAILED");
            Fail(kStartMethod, 4000,
                 wifi::WifiText("co-TMS sample %d: no burst measured at %u MHz", count, mhz));
        }
        Log(m_handleId, errorFormat, count, measured.frequencyErrorPpm);
        m_coTms.exchange.SendSample(measured.frequencyErrorPpm);
    }
}

// ---- The verdicts ----

void CWifiCalTestClass::StartCoTmsCheck() {
    // Works on the confirms the exchange gathered during the run, so it belongs after the Rx or Tx
    // flow. Its callback names StartCheck, which sets a failed verdict apart from a failed
    // request.
    m_coTms.exchange.Judge(
        *m_owner, kReportSection, m_coTms.coTmsMode, false,
        [this](int32_t code, const std::string& detail) { Fail(kCheckMethod, code, detail); });
}

}  // namespace QUORCalibrationLibrary
