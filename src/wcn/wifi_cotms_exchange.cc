#include "wcn/wifi_cotms_exchange.h"

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "wcn/wifi_older_rules.h"

namespace QUORCalibrationLibrary {
namespace wifi_cotms {

CoTmsExchange::CoTmsExchange(uint32_t handleId, const char* record)
    : m_handleId(handleId), m_record(record) {}

void CoTmsExchange::ReadSettings(TIniFile& cfg, CQuorErrorStatus& status) {
    // A new run starts from nothing sent and nothing answered.
    *this = CoTmsExchange(m_handleId, m_record);
    m_settings = ReadCoTmsSettings(cfg, status);
    for (const std::string& line : CoTmsSettingLines(m_settings, m_record))
        Log(m_handleId, "%s", line.c_str());
}

void CoTmsExchange::PrepareAfc(uint32_t action, bool allFields) {
    m_afcRequest = wifi_cotms::AfcRequest(m_settings, action);
    const WifiAfcCalibrationReq& r = m_afcRequest;
    Log(m_handleId, "StartTest %s.s_wifi_afc_calibration_req.Action= %d", m_record,
        static_cast<int>(r.action));
    if (!allFields)
        return;
    Log(m_handleId, "StartTest %s.s_wifi_afc_calibration_req.InitialVale= %d", m_record,
        r.initialValue);
    Log(m_handleId, "StartTest %s.s_wifi_afc_calibration_req.Slop= %f", m_record,
        static_cast<double>(r.slope));
    Log(m_handleId, "StartTest %s.s_wifi_afc_calibration_req.AAC= %d", m_record, r.aac);
    Log(m_handleId, "%s.s_wifi_afc_calibration_req.CAP_ID= %d", m_record, r.capId);
    Log(m_handleId, "%s.timeout= %d", m_record, m_settings.timeoutMs);
}

void CoTmsExchange::SendAfc() {
    // A confirm the phone does not write must not read as its success.
    m_afcConfirm = WifiAfcCalibrationCnf{};
    m_afcConfirm.status = kNotAnswered;
    Log(m_handleId, "StartTest  before  SP_QUOR_WIFI_AFC_Calibration_r");
    const QUOR_RESULT result = ReturnedCalls().SP_QUOR_WIFI_AFC_Calibration_r(
        static_cast<int>(m_handleId), static_cast<unsigned int>(m_settings.timeoutMs),
        &m_afcRequest, &m_afcConfirm);
    Log(m_handleId, "StartTest  after  SP_QUOR_WIFI_AFC_Calibration_r");
    m_afcAccepted = result == 0;
    if (result == 0) {
        Log(m_handleId, " \n SP_QUOR_WIFI_AFC_Calibration_r  pass  QuorResult:%d \n ",
            static_cast<int>(result));
        RefreshAfcTemperature();
    } else {
        Log(m_handleId, " \n SP_QUOR_WIFI_AFC_Calibration_r  fail  QuorResult:%d \n ",
            static_cast<int>(result));
    }
}

void CoTmsExchange::RefreshAfcTemperature() {
    // Only a temperature the phone wrote in this run.
    if (m_afcAccepted && m_afcConfirm.status != kNotAnswered) {
        m_afcTemperatureC = m_afcConfirm.temperatureC;
        m_afcTemperatureValid = true;
    }
}

void CoTmsExchange::SendC0C1(uint32_t action, const C0C1Form& form, const CoTmsFailure& fail) {
    const CoTmsSettings& s = m_settings;
    const bool afcTemperature = m_afcTemperatureValid && m_afcTemperatureC != kNoTemperature;
    const float temperature =
        RequestTemperatureC(m_afcTemperatureValid, m_afcTemperatureC, s.temperatureC);
    m_c0c1Request = wifi_cotms::C0C1Request(s, action, temperature);
    const WifiC0C1CalibrationReq& r = m_c0c1Request;
    if (form.announceTemperature) {
        Log(m_handleId,
            afcTemperature ? "AFC\ttest pass  , s_wifi_c0c1_calibration_req tempture is %f, "
                           : "AFC\ttest fail   , s_wifi_c0c1_calibration_req default  tempture "
                             "is %f, ",
            static_cast<double>(temperature));
    }
    if (form.checkTemperature && !TemperatureWithin(temperature, s.minTempC, s.maxTempC)) {
        if (form.wholeDegrees) {
            Log(m_handleId,
                "StartTest s_wifi_c0c1_calibration_req check tempture fail , "
                "s_wifi_c0c1_calibration_req tempture is %d,  not in [Min:%d - Max:%d]",
                WholeDegrees(temperature), s.minTempC, s.maxTempC);
        } else {
            Log(m_handleId,
                "StartTest s_wifi_c0c1_calibration_req check tempture fail , "
                "s_wifi_c0c1_calibration_req tempture is %f,  not in [Min:%d - Max:%d]",
                static_cast<double>(temperature), s.minTempC, s.maxTempC);
        }
        fail(4000, form.temperatureDetail);
    }
    Log(m_handleId, "%s.timeout= %d", m_record, s.timeoutMs);
    Log(m_handleId, "%s.s_wifi_c0c1_calibration_req.Action= %d", m_record,
        static_cast<int>(r.action));
    Log(m_handleId, "StartTest %s.s_wifi_c0c1_calibration_req.C0= %f", m_record,
        static_cast<double>(r.c0));
    Log(m_handleId, "%s.s_wifi_c0c1_calibration_req.C1= %f", m_record, static_cast<double>(r.c1));
    Log(m_handleId, "%s.s_wifi_c0c1_calibration_req.SamplePoint= %d", m_record, r.samplePoint);
    Log(m_handleId, "%s.s_wifi_c0c1_calibration_req.SPInterval= %d", m_record, r.sampleInterval);
    Log(m_handleId, "%s.s_wifi_c0c1_calibration_req.HeaterTime= %d", m_record, r.heaterTime);
    Log(m_handleId, "%s.s_wifi_c0c1_calibration_req.CenterFreq= %f", m_record,
        static_cast<double>(r.centerFrequencyMHz));
    Log(m_handleId, "%s.s_wifi_c0c1_calibration_req.Temperature= %f", m_record,
        static_cast<double>(r.temperatureC));
    m_c0c1Confirm = WifiC0C1CalibrationCnf{};
    m_c0c1Confirm.status = kNotAnswered;
    Log(m_handleId, form.finalRequest ? "StartTest  before  final SP_QUOR_WIFI_C0C1_Calibration_r"
                                      : "StartTest  before  SP_QUOR_WIFI_C0C1_Calibration_r");
    const QUOR_RESULT result = ReturnedCalls().SP_QUOR_WIFI_C0C1_Calibration_r(
        static_cast<int>(m_handleId), static_cast<unsigned int>(s.timeoutMs), &m_c0c1Request,
        &m_c0c1Confirm);
    Log(m_handleId, form.finalRequest ? "StartTest  end  final SP_QUOR_WIFI_C0C1_Calibration_r"
                                      : "StartTest  end  SP_QUOR_WIFI_C0C1_Calibration_r");
    m_c0c1Accepted = result == 0;
    if (form.finalRequest) {
        Log(m_handleId,
            result == 0 ? "SP_QUOR_WIFI_C0C1_Calibration_r  pass  QuorResult:%d \n "
                        : "SP_QUOR_WIFI_C0C1_Calibration_r  fail  QuorResult:%d \n ",
            static_cast<int>(result));
    } else {
        Log(m_handleId,
            result == 0 ? " \n nSP_QUOR_WIFI_C0C1_Calibration_r  pass  QuorResult:%d \n "
                        : " \n nSP_QUOR_WIFI_C0C1_Calibration_r  fail  QuorResult:%d \n ",
            static_cast<int>(result));
    }
}

QUOR_RESULT CoTmsExchange::SendSample(double frequencyErrorPpm) {
    m_dataRequest = WifiDataCalibrationReq{};
    m_dataRequest.frequencyErrorPpm = static_cast<float>(frequencyErrorPpm);
    // A confirm the phone does not write asks for no more.
    m_dataConfirm = WifiDataCalibrationCnf{};
    const QUOR_RESULT result = ReturnedCalls().SP_QUOR_WIFI_FreErr_Calibration_r(
        static_cast<int>(m_handleId), static_cast<unsigned int>(m_settings.timeoutMs),
        &m_dataRequest, &m_dataConfirm);
    Log(m_handleId, "StartTest  after  SP_QUOR_WIFI_FreErr_Calibration_r");
    Log(m_handleId, "%s.s_wifi_data_calibration_cnf.NextAction = %d", m_record,
        m_dataConfirm.nextAction);
    if (result == 0) {
        Log(m_handleId, " \n SP_QUOR_WIFI_FreErr_Calibration_r  pass  QuorResult:%d \n ",
            static_cast<int>(result));
    } else {
        Log(m_handleId, " \n SP_QUOR_WIFI_FreErr_Calibration_r fail  QuorResult:%d \n ",
            static_cast<int>(result));
    }
    return result;
}

void CoTmsExchange::LogNeitherTest() const {
    Log(m_handleId,
        " \n SP_QUOR_WIFI_AFC_Calibration_r WIFICOTMS_AFCTEST:&d WIFICOTMS_C0C1TEST:%d \n ", 0);
}

void CoTmsExchange::Judge(IItemHandle& owner, const char* section, int32_t coTmsMode,
                          bool messageAsDetail, const CoTmsFailure& fail) const {
    const CoTmsSettings& s = m_settings;
    Log(m_handleId, "StartCheck %s.WIFICOTMS= %d", m_record, coTmsMode);
    if (s.afcTest != 0) {
        const WifiAfcCalibrationReq& r = m_afcRequest;
        const WifiAfcCalibrationCnf& c = m_afcConfirm;
        Log(m_handleId, "StartCheck %s.WIFICOTMS_AFCTEST= %d", m_record, s.afcTest);
        Log(m_handleId,
            "[WIFI_AFC_Calibration_REQ]  Action :%d InitialVale :%dSlop:%f  AAC:%d CAP_ID:%d ",
            static_cast<int>(r.action), r.initialValue, static_cast<double>(r.slope), r.aac,
            r.capId);
        Log(m_handleId, "[WIFI_AFC_Calibration_CNF] Status:%d AAC:%d CAP_ID:%d temperature:%f\n",
            c.status, c.aac, c.capId, static_cast<double>(c.temperatureC));
        // The report line shows the check's own verdict (mends a PASS line on a failed check).
        const bool passed = AfcConfirmPasses(m_afcAccepted, c);
        owner.AddReportLine(
            section,
            wifi::WifiText("[WIFI_AFC_Calibration_CNF] Status:%d AAC:%d CAP_ID:%d temperature:%f "
                           ",Check Result: %s",
                           c.status, c.aac, c.capId, static_cast<double>(c.temperatureC),
                           passed ? "PASS" : "FAIL"));
        if (!passed) {
            const char* message =
                "StartCheck  WIFICOTMS_AFCTEST failed, please check WIFICOTMS_AFCTEST result";
            LogError(m_handleId, "%s", message);
            fail(4000, messageAsDetail ? message : "");
        }
    }
    if (s.c0c1Test != 0) {
        const WifiC0C1CalibrationReq& r = m_c0c1Request;
        const WifiC0C1CalibrationCnf& c = m_c0c1Confirm;
        Log(m_handleId, "StartCheck %s.WIFICOTMS_C0C1TEST= %d", m_record, s.c0c1Test);
        Log(m_handleId,
            "\n[WIFI_C0C1_Calibration_REQ] Action:%d C0:%f C1:%f SamplePoint:%d SPInterval:%d "
            "HeaterTime:%d CenterFreq:%f Temperature %f \n",
            static_cast<int>(r.action), static_cast<double>(r.c0), static_cast<double>(r.c1),
            r.samplePoint, r.sampleInterval, r.heaterTime,
            static_cast<double>(r.centerFrequencyMHz), static_cast<double>(r.temperatureC));
        Log(m_handleId, "\n[WIFI_C0C1_Calibration_CNF] Status:%d float C0:%f C1:%f \n", c.status,
            static_cast<double>(c.c0), static_cast<double>(c.c1));
        const bool passed = C0C1ConfirmPasses(m_c0c1Accepted, c);
        owner.AddReportLine(
            section,
            wifi::WifiText("\n[WIFI_C0C1_Calibration_CNF] Status:%d float C0:%f C1:%f ,Check "
                           "Result: %s",
                           c.status, static_cast<double>(c.c0), static_cast<double>(c.c1),
                           c.status == 0 ? "PASS" : "FAIL"));
        for (int i = 0; i < 12; ++i) {
            Log(m_handleId, "[WIFI_C0C1_Calibration_CNF] arry_[%d] tempture:%f foe_ppm:%f \n",
                i + 1, static_cast<double>(c.temperatureC[i]), static_cast<double>(c.foePpm[i]));
        }
        if (!passed) {
            const char* message =
                "StartCheck  WIFICOTMS_C0C1TEST failed, please check WIFICOTMS_C0C1TEST result";
            LogError(m_handleId, "%s", message);
            fail(4000, messageAsDetail ? message : "");
        }
    }
    if (s.afcTest == 0 && s.c0c1Test == 0) {
        Log(m_handleId,
            " \n SP_QUOR_WIFI_AFC_Calibration_r not test WIFICOTMS_AFCTEST:&d "
            "WIFICOTMS_C0C1TEST:%d \n ",
            0);
    }
}

}  // namespace wifi_cotms
}  // namespace QUORCalibrationLibrary
