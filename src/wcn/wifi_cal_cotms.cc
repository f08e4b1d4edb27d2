// The co-TMS crystal calibration of the older command set's calibration item: the phone runs
// the AFC and the C0/C1 fit of its crystal, the item sets it up, feeds it what the instrument
// measured, and judges the confirms it wrote.

#include <cmath>

#include "foundation/log/quor_log.h"
#include "foundation/portable/platform_time.h"
#include "foundation/status/error_detail.h"
#include "wcn/wifi_cal_class.h"
#include "wcn/wifi_older_rules.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kReportSection[] = "[COTMS]";
constexpr char kStartMethod[] = "QUORCalibrationLibrary::CWifiCalTestClass::StartTest";
constexpr char kCheckMethod[] = "QUORCalibrationLibrary::CWifiCalTestClass::StartCheck";
constexpr unsigned int kCommandMs = 1200;
constexpr uint32_t kRxBandIndex = 0;
constexpr uint32_t kRxPath = 0;
constexpr uint32_t kRxDirection = 1;
constexpr uint32_t kRxBandwidth = 0;

}  // namespace

void CWifiCalTestClass::ParseCoTmsConfig() {
    m_coTms.settings = wifi_cotms::ReadCoTmsSettings(*m_owner->GetCfg(), m_errorStatus);
    for (const std::string& line : wifi_cotms::CoTmsSettingLines(m_coTms.settings, "s_cotms_data"))
        Log(m_handleId, "%s", line.c_str());
    m_coTms.afcTemperatureValid = false;
}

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
    const wifi_cotms::CoTmsSettings& s = m_coTms.settings;
    Log(m_handleId, "StartTest s_cotms_data.WIFICOTMS_AFCTEST= %d", s.afcTest);
    SetUpCoTmsReceiver();
    if (s.afcTest != 0) {
        Log(m_handleId, "StartTest s_cotms_data.WIFICOTMS_AFCTEST= %d", s.afcTest);
        PrepareAfc(wifi_cotms::kActionSingleOrClose, true);
        CheckRxConnection();
        SendAfc();
    }
    if (s.c0c1Test != 0) {
        Log(m_handleId, "StartTest s_cotms_data.WIFICOTMS_C0C1TEST= %d", s.c0c1Test);
        SendC0C1(wifi_cotms::kActionSingleOrClose, true);
    }
    EndCoTms();
}

void CWifiCalTestClass::SetUpCoTmsReceiver() {
    const int id = static_cast<int>(m_handleId);
    const wifi_cotms::CoTmsSettings& s = m_coTms.settings;
    Calls().VANTIX_WCN_WIFI_PreSetting_r(id, kRxBandIndex, kRxPath, kRxDirection);
    Calls().VANTIX_WCN_WIFI_Config_CableLoss_Ex(id, kRxBandIndex, kRxPath, kRxDirection);
    const WifiRxInstPara signal = wifi_cotms::CoTmsRxSignal(s);
    Log(m_handleId, "%s",
        s.wifiType == 0 ? "s_wifi_type= 0, type:11B(11M 3)" : "s_wifi_type= 1, type:11G(54M 7)");
    Calls().VANTIX_WCN_WIFI_RX_StartIteration_r(id, &signal);
    Calls().VANTIX_WCN_WIFI_RX_StopIteration_r(id);

    const uint32_t kHz = static_cast<uint32_t>(std::lround(s.centerFreqMHz * 1000.0));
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
        const QUOR_RESULT read = ReturnedCalls().SP_QUOR_WiFi_ReceivedRSSI_r(id, kCommandMs, &rssi);
        if (read != 0) {
            Log(m_handleId, "StartTest SP_QUOR_WiFi_ReceivedRSSI_r mr= %d, failed",
                static_cast<int>(read));
            Fail(kStartMethod, 4013,
                 ErrorDetailCommand("StartTest SP_QUOR_WiFi_ReceivedRSSI_r FAIL!",
                                    static_cast<int>(read)));
        }
        if (rssi >= wifi_cotms::kRssiConnectedDbm) {
            Log(m_handleId,
                "StartTest SP_QUOR_WiFi_ReceivedRSSI_r 1after setup wifi_rssi= %d, normal ", rssi);
            return;
        }
        Log(m_handleId, "StartTest SP_QUOR_WiFi_ReceivedRSSI_r  retry times:%d ,wifi_rssi= %d",
            attempt, rssi);
        if (attempt < wifi_cotms::kRssiReadings)
            PauseMilliseconds(wifi_cotms::kRssiPauseMs);
    }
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

void CWifiCalTestClass::PrepareAfc(uint32_t action, bool allFields) {
    m_coTms.afcRequest = wifi_cotms::AfcRequest(m_coTms.settings, action);
    const WifiAfcCalibrationReq& r = m_coTms.afcRequest;
    Log(m_handleId, "StartTest s_cotms_data.s_wifi_afc_calibration_req.Action= %d",
        static_cast<int>(r.action));
    if (!allFields)
        return;
    Log(m_handleId, "StartTest s_cotms_data.s_wifi_afc_calibration_req.InitialVale= %d",
        r.initialValue);
    Log(m_handleId, "StartTest s_cotms_data.s_wifi_afc_calibration_req.Slop= %f",
        static_cast<double>(r.slope));
    Log(m_handleId, "StartTest s_cotms_data.s_wifi_afc_calibration_req.AAC= %d", r.aac);
    Log(m_handleId, "s_cotms_data.s_wifi_afc_calibration_req.CAP_ID= %d", r.capId);
    Log(m_handleId, "s_cotms_data.timeout= %d", m_coTms.settings.timeoutMs);
}

void CWifiCalTestClass::SendAfc() {
    const int id = static_cast<int>(m_handleId);
    // A confirm the phone does not write must not read as its success.
    m_coTms.afcConfirm = WifiAfcCalibrationCnf{};
    m_coTms.afcConfirm.status = wifi_cotms::kNotAnswered;
    Log(m_handleId, "StartTest  before  SP_QUOR_WIFI_AFC_Calibration_r");
    const QUOR_RESULT result = ReturnedCalls().SP_QUOR_WIFI_AFC_Calibration_r(
        id, static_cast<unsigned int>(m_coTms.settings.timeoutMs), &m_coTms.afcRequest,
        &m_coTms.afcConfirm);
    Log(m_handleId, "StartTest  after  SP_QUOR_WIFI_AFC_Calibration_r");
    m_coTms.afcAccepted = result == 0;
    if (result == 0) {
        Log(m_handleId, " \n SP_QUOR_WIFI_AFC_Calibration_r  pass  QuorResult:%d \n ",
            static_cast<int>(result));
        // Only a temperature the phone wrote in this run.
        if (m_coTms.afcConfirm.status != wifi_cotms::kNotAnswered) {
            m_coTms.afcTemperatureC = m_coTms.afcConfirm.temperatureC;
            m_coTms.afcTemperatureValid = true;
        }
    } else {
        Log(m_handleId, " \n SP_QUOR_WIFI_AFC_Calibration_r  fail  QuorResult:%d \n ",
            static_cast<int>(result));
    }
}

void CWifiCalTestClass::SendC0C1(uint32_t action, bool checkTemperature) {
    const int id = static_cast<int>(m_handleId);
    const wifi_cotms::CoTmsSettings& s = m_coTms.settings;
    // The opening request carries the same temperature as the closing one.
    const float temperature = wifi_cotms::RequestTemperatureC(
        m_coTms.afcTemperatureValid, m_coTms.afcTemperatureC, s.temperatureC);
    m_coTms.c0c1Request = wifi_cotms::C0C1Request(s, action, temperature);
    const WifiC0C1CalibrationReq& r = m_coTms.c0c1Request;
    if (checkTemperature && !wifi_cotms::TemperatureWithin(temperature, s.minTempC, s.maxTempC)) {
        Log(m_handleId,
            "StartTest s_wifi_c0c1_calibration_req check tempture fail , "
            "s_wifi_c0c1_calibration_req tempture is %d,  not in [Min:%d - Max:%d]",
            wifi_cotms::WholeDegrees(temperature), s.minTempC, s.maxTempC);
        Fail(kStartMethod, 4000, "");
    }
    Log(m_handleId, "s_cotms_data.timeout= %d", s.timeoutMs);
    Log(m_handleId, "s_cotms_data.s_wifi_c0c1_calibration_req.Action= %d",
        static_cast<int>(r.action));
    Log(m_handleId, "StartTest s_cotms_data.s_wifi_c0c1_calibration_req.C0= %f",
        static_cast<double>(r.c0));
    Log(m_handleId, "s_cotms_data.s_wifi_c0c1_calibration_req.C1= %f", static_cast<double>(r.c1));
    Log(m_handleId, "s_cotms_data.s_wifi_c0c1_calibration_req.SamplePoint= %d", r.samplePoint);
    Log(m_handleId, "s_cotms_data.s_wifi_c0c1_calibration_req.SPInterval= %d", r.sampleInterval);
    Log(m_handleId, "s_cotms_data.s_wifi_c0c1_calibration_req.HeaterTime= %d", r.heaterTime);
    Log(m_handleId, "s_cotms_data.s_wifi_c0c1_calibration_req.CenterFreq= %f",
        static_cast<double>(r.centerFrequencyMHz));
    Log(m_handleId, "s_cotms_data.s_wifi_c0c1_calibration_req.Temperature= %f",
        static_cast<double>(r.temperatureC));
    m_coTms.c0c1Confirm = WifiC0C1CalibrationCnf{};
    m_coTms.c0c1Confirm.status = wifi_cotms::kNotAnswered;
    Log(m_handleId, "StartTest  before  SP_QUOR_WIFI_C0C1_Calibration_r");
    const QUOR_RESULT result = ReturnedCalls().SP_QUOR_WIFI_C0C1_Calibration_r(
        id, static_cast<unsigned int>(s.timeoutMs), &m_coTms.c0c1Request, &m_coTms.c0c1Confirm);
    Log(m_handleId, "StartTest  end  SP_QUOR_WIFI_C0C1_Calibration_r");
    m_coTms.c0c1Accepted = result == 0;
    Log(m_handleId,
        result == 0 ? " \n nSP_QUOR_WIFI_C0C1_Calibration_r  pass  QuorResult:%d \n "
                    : " \n nSP_QUOR_WIFI_C0C1_Calibration_r  fail  QuorResult:%d \n ",
        static_cast<int>(result));
}

void CWifiCalTestClass::EndCoTms() {
    const int id = static_cast<int>(m_handleId);
    const wifi_cotms::CoTmsSettings& s = m_coTms.settings;
    if (s.afcTest == 0 && s.c0c1Test == 0) {
        Log(m_handleId,
            " \n SP_QUOR_WIFI_AFC_Calibration_r WIFICOTMS_AFCTEST:&d WIFICOTMS_C0C1TEST:%d \n ", 0);
    }
    CoTmsCommand("StartTest SP_QUOR_WiFi_setStandBy_r mr= %d", "SP_QUOR_WiFi_setStandBy_r FAIL!",
                 [&] { return ReturnedCalls().SP_QUOR_WiFi_setStandBy_r(id, kCommandMs); });
}

// ---- Tx mode ----

void CWifiCalTestClass::StartCoTmsTx() {
    const wifi_cotms::CoTmsSettings& s = m_coTms.settings;
    if (s.afcTest != 0) {
        Log(m_handleId, "StartTest s_cotms_data.WIFICOTMS_AFCTEST= %d", s.afcTest);
        PrepareAfc(wifi_cotms::kActionOpen, false);
        SendAfc();
        SampleSeries("-----  WiFi AFC TEST Condition : Frequency %i WF%i  Sampling Time %d-----",
                     " %d Sampling Frequency Error = %f ");
        PrepareAfc(wifi_cotms::kActionSingleOrClose, true);
        SendAfc();
    }
    if (s.c0c1Test != 0) {
        Log(m_handleId, "StartTest s_cotms_data.WIFICOTMS_C0C1TEST= %d", s.c0c1Test);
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
    const int id = static_cast<int>(m_handleId);
    const wifi_cotms::CoTmsSettings& s = m_coTms.settings;
    // The case is there: the reading refused a Tx mode without it.
    const wifi::WifiTxTestCase& c = m_cases.front();
    const uint32_t mhz = static_cast<uint32_t>(std::lround(s.centerFreqMHz));
    const uint32_t kHz = static_cast<uint32_t>(std::lround(s.centerFreqMHz * 1000.0));
    m_coTms.dataConfirm.nextAction = 1;
    for (int count = 1; m_coTms.dataConfirm.nextAction == 1 && count <= s.maxSamples; ++count) {
        Log(m_handleId, conditionFormat, static_cast<int>(kHz), c.ANT, count);
        const WifiTxMeasureResult measured = TxMeasure(c, 0, kHz, mhz);
        // A sample of no burst would bend the phone's fit.
        if (wifi_cal::InvalidCalReading(measured.outputPowerDbm) ||
            !std::isfinite(measured.frequencyErrorPpm)) {
            LogError(m_handleId, "WIFI_TXCHECK_FAILED");
            Fail(kStartMethod, 4000,
                 wifi::WifiText("co-TMS sample %d: no burst measured at %u MHz", count, mhz));
        }
        m_coTms.dataRequest = WifiDataCalibrationReq{};
        m_coTms.dataRequest.frequencyErrorPpm = static_cast<float>(measured.frequencyErrorPpm);
        Log(m_handleId, errorFormat, count, measured.frequencyErrorPpm);
        m_coTms.dataConfirm = WifiDataCalibrationCnf{};
        const QUOR_RESULT result = ReturnedCalls().SP_QUOR_WIFI_FreErr_Calibration_r(
            id, static_cast<unsigned int>(s.timeoutMs), &m_coTms.dataRequest, &m_coTms.dataConfirm);
        Log(m_handleId, "StartTest  after  SP_QUOR_WIFI_FreErr_Calibration_r");
        Log(m_handleId, "s_cotms_data.s_wifi_data_calibration_cnf.NextAction = %d",
            m_coTms.dataConfirm.nextAction);
        if (result == 0) {
            Log(m_handleId, " \n SP_QUOR_WIFI_FreErr_Calibration_r  pass  QuorResult:%d \n ",
                static_cast<int>(result));
        } else {
            Log(m_handleId, " \n SP_QUOR_WIFI_FreErr_Calibration_r fail  QuorResult:%d \n ",
                static_cast<int>(result));
        }
    }
}

// ---- The verdicts ----

void CWifiCalTestClass::StartCoTmsCheck() {
    const wifi_cotms::CoTmsSettings& s = m_coTms.settings;
    Log(m_handleId, "StartCheck s_cotms_data.WIFICOTMS= %d", m_coTms.coTmsMode);
    if (s.afcTest != 0) {
        const WifiAfcCalibrationReq& r = m_coTms.afcRequest;
        const WifiAfcCalibrationCnf& c = m_coTms.afcConfirm;
        Log(m_handleId, "StartCheck s_cotms_data.WIFICOTMS_AFCTEST= %d", s.afcTest);
        Log(m_handleId,
            "[WIFI_AFC_Calibration_REQ]  Action :%d InitialVale :%dSlop:%f  AAC:%d CAP_ID:%d ",
            static_cast<int>(r.action), r.initialValue, static_cast<double>(r.slope), r.aac,
            r.capId);
        Log(m_handleId, "[WIFI_AFC_Calibration_CNF] Status:%d AAC:%d CAP_ID:%d temperature:%f\n",
            c.status, c.aac, c.capId, static_cast<double>(c.temperatureC));
        // The report shows the verdict the check gives: the phone's answer, not the request.
        const bool passed = wifi_cotms::AfcConfirmPasses(m_coTms.afcAccepted, c);
        m_owner->AddReportLine(
            kReportSection,
            wifi::WifiText("[WIFI_AFC_Calibration_CNF] Status:%d AAC:%d CAP_ID:%d temperature:%f "
                           ",Check Result: %s",
                           c.status, c.aac, c.capId, static_cast<double>(c.temperatureC),
                           passed ? "PASS" : "FAIL"));
        if (!passed) {
            LogError(m_handleId,
                     "StartCheck  WIFICOTMS_AFCTEST failed, please check WIFICOTMS_AFCTEST result");
            Fail(kCheckMethod, 4000, "");
        }
    }
    if (s.c0c1Test != 0) {
        const WifiC0C1CalibrationReq& r = m_coTms.c0c1Request;
        const WifiC0C1CalibrationCnf& c = m_coTms.c0c1Confirm;
        Log(m_handleId, "StartCheck s_cotms_data.WIFICOTMS_C0C1TEST= %d", s.c0c1Test);
        Log(m_handleId,
            "\n[WIFI_C0C1_Calibration_REQ] Action:%d C0:%f C1:%f SamplePoint:%d SPInterval:%d "
            "HeaterTime:%d CenterFreq:%f Temperature %f \n",
            static_cast<int>(r.action), static_cast<double>(r.c0), static_cast<double>(r.c1),
            r.samplePoint, r.sampleInterval, r.heaterTime,
            static_cast<double>(r.centerFrequencyMHz), static_cast<double>(r.temperatureC));
        Log(m_handleId, "\n[WIFI_C0C1_Calibration_CNF] Status:%d float C0:%f C1:%f \n", c.status,
            static_cast<double>(c.c0), static_cast<double>(c.c1));
        const bool passed = wifi_cotms::C0C1ConfirmPasses(m_coTms.c0c1Accepted, c);
        m_owner->AddReportLine(
            kReportSection,
            wifi::WifiText("\n[WIFI_C0C1_Calibration_CNF] Status:%d float C0:%f C1:%f ,Check "
                           "Result: %s",
                           c.status, static_cast<double>(c.c0), static_cast<double>(c.c1),
                           passed ? "PASS" : "FAIL"));
        for (int i = 0; i < 12; ++i) {
            Log(m_handleId, "[WIFI_C0C1_Calibration_CNF] arry_[%d] tempture:%f foe_ppm:%f \n",
                i + 1, static_cast<double>(c.temperatureC[i]), static_cast<double>(c.foePpm[i]));
        }
        if (!passed) {
            LogError(
                m_handleId,
                "StartCheck  WIFICOTMS_C0C1TEST failed, please check WIFICOTMS_C0C1TEST result");
            Fail(kCheckMethod, 4000, "");
        }
    }
    if (s.afcTest == 0 && s.c0c1Test == 0) {
        Log(m_handleId,
            " \n SP_QUOR_WIFI_AFC_Calibration_r not test WIFICOTMS_AFCTEST:&d "
            "WIFICOTMS_C0C1TEST:%d \n ",
            0);
    }
}

}  // namespace QUORCalibrationLibrary
