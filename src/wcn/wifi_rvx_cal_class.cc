#include "wcn/wifi_rvx_cal_class.h"

#include <cstdio>
#include <exception>

#include "foundation/log/quor_log.h"
#include "foundation/portable/shared_file.h"
#include "foundation/status/error_detail.h"
#include "handle/start_config.h"
#include "platform/checked_calls.h"
#include "wcn/wifi_older_rules.h"
#include "wcn/wifi_rvx_cr_dump.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kParseMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::ParseTestConfig";
constexpr char kCommonMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::ParseCalCommonConfig";
constexpr char kCaseMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::ParseCalTestCaseConfig";
constexpr char kStartMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::StartTest";
constexpr char kTranslateMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::TranslateToString";
constexpr char kDumpMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::DumpCR_Log";
constexpr char kEfuseMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::DumpEfuse";
constexpr char kDnlMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::StartWifiDNLCalTxTest";
constexpr char kReportSection[] = "[Wifi Cal TEST]";
constexpr char kParseFailed[] = "Parse WIFI Test config failed, please check the config file";
constexpr char kCaseParseFailed[] = "Parse WIFI TEST config failed, please check the config file";
constexpr unsigned int kMcr32Ms = 1200;
constexpr unsigned int kCommandMs = 5000;
constexpr uint32_t kDnlCalibrationId = 4;
constexpr uint32_t kDnlStart = 0;
constexpr uint32_t kDnlCalibrate = 1;
constexpr uint32_t kDnlEnd = 2;
// The firmware's DNL plan: 2.4 GHz channel 7, then these 5 GHz channels.
constexpr uint32_t kDnlChannel24 = 7;
constexpr uint32_t kDnlChannels5[] = {192, 48, 52, 68, 100, 116, 132, 157};
constexpr uint32_t kCalCases = 100;
constexpr uint32_t kSingleCaseIndex = 2;

}  // namespace

CWifiCalRVXClass::CWifiCalRVXClass(IItemHandle* owner, uint32_t handleId, int32_t wlanCalType)
    : CWifiCalClass(owner, handleId), m_wlanCalType(wlanCalType) {}

CWifiCalRVXClass::~CWifiCalRVXClass() = default;

void CWifiCalRVXClass::Fail(const char* method, int32_t code, const std::string& detail) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL);
    m_errorStatus.SetError(code, detail.empty() ? nullptr : detail.c_str());
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

// ---- Configuration ----

void CWifiCalRVXClass::ParseTestConfig() {
    Log(m_handleId, "%s", kParseMethod);
    try {
        ParseCalCommonConfig();
        ParseCalTestCaseConfig();
    } catch (const CQuorErrorStatus&) {
        LogError(m_handleId, "%s", kParseFailed);
        throw m_errorStatus;
    } catch (const std::exception&) {
        // A failure that set no status would otherwise go on as a status without error.
        LogError(m_handleId, "%s", kParseFailed);
        Fail(kParseMethod, 3000, kParseMethod);
    }
}

void CWifiCalRVXClass::ParseCalCommonConfig() {
    Log(m_handleId, "%s()", kCommonMethod);
    m_common = wifi_rvx_cal::ReadRvxCalCommon(*m_owner->GetCfg(), m_errorStatus);
    m_autoRange = m_common.autoRange;
    m_rfPortNumber = m_common.rfPort;
    Log(m_handleId, "Dump_CR_Log = %d", m_common.dumpCrLog ? 1 : 0);
    Log(m_handleId, "s_rvx_cotms_data.WIFICOTMS = %d", m_common.coTms);
    const std::optional<uint32_t> type =
        wifi_rvx_cal::ChooseCalType(m_wlanCalType, m_common.coTms, m_common.crystalTrimType);
    if (!type) {
        Fail(kCommonMethod, 3000,
             ErrorDetailInvalidEnum("Invalid WIFICOTMS parameter s_rvx_cotms_data.WIFICOTMS"));
    }
    m_calType = *type;
    Log(m_handleId, "WIFI_Cal_Type = %d", static_cast<int>(m_calType));
    if (m_calType == wifi_rvx_cal::kCoTmsRx || m_calType == wifi_rvx_cal::kCoTmsTx ||
        m_calType == wifi_rvx_cal::kCoTmsSingleTone)
        ParseCoTmsConfig();
}

void CWifiCalRVXClass::ParseCoTmsConfig() {
    m_coTms = wifi_cotms::ReadCoTmsSettings(*m_owner->GetCfg(), m_errorStatus);
    for (const std::string& line : wifi_cotms::CoTmsSettingLines(m_coTms, "s_rvx_cotms_data"))
        Log(m_handleId, "%s", line.c_str());
    m_afcTemperatureValid = false;
    if (m_calType != wifi_rvx_cal::kCoTmsSingleTone)
        return;
    m_singleTone = wifi_rvx_cal::ReadSingleTone(*m_owner->GetCfg(), m_errorStatus);
    Log(m_handleId, " start parse  SingleTone_TXCOTMS_PLATFORM_PARAMETER");
    for (const std::string& line : m_singleTone.platformLines)
        Log(m_handleId, "%s", line.c_str());
    Log(m_handleId, " end parse  SingleTone_TXCOTMS_PLATFORM_PARAMETER");
    Log(m_handleId, " start parse  SingleTone_TXCOTMS_INSTRUMENT_PARAMETER");
    for (const std::string& line : m_singleTone.instrumentLines)
        Log(m_handleId, "%s", line.c_str());
    Log(m_handleId, " end parse  SingleTone_TXCOTMS_INSTRUMENT_PARAMETER");
}

void CWifiCalRVXClass::FlushReading(wifi_rvx_cal::CaseReading& reading) {
    for (const std::string& line : reading.log.lines)
        Log(m_handleId, "%s", line.c_str());
    for (const std::string& line : reading.log.errors)
        LogError(m_handleId, "%s", line.c_str());
    reading.log = wifi::WifiConfigLog{};
}

void CWifiCalRVXClass::ReadTxCase(uint32_t caseIndex, wifi_rvx_cal::CaseReading& reading) {
    std::optional<wifi_rvx_cal::WifiTxCalTestCase> c;
    try {
        c = wifi_rvx_cal::ReadTxCase(*m_owner->GetCfg(), m_errorStatus, caseIndex, reading);
    } catch (const CQuorErrorStatus&) {
        FlushReading(reading);
        LogError(m_handleId, "%s() %s",
                 reading.checkRefused
                     ? "QUORCalibrationLibrary::CWifiCalRVXClass::TX_CAL_Test_Case_Check"
                     : kCaseMethod,
                 m_errorStatus.GetStatusText());
        throw;
    }
    FlushReading(reading);
    if (c)
        m_txCases.push_back(*c);
}

void CWifiCalRVXClass::ReadRxCase(uint32_t caseIndex, wifi_rvx_cal::CaseReading& reading) {
    std::optional<wifi_rvx_cal::WifiRxCalTestCase> c;
    try {
        c = wifi_rvx_cal::ReadRxCase(*m_owner->GetCfg(), m_errorStatus, caseIndex, reading);
    } catch (const CQuorErrorStatus&) {
        FlushReading(reading);
        LogError(m_handleId, "%s() %s",
                 reading.checkRefused
                     ? "QUORCalibrationLibrary::CWifiCalRVXClass::RX_CAL_Test_Case_Check"
                     : kCaseMethod,
                 m_errorStatus.GetStatusText());
        throw;
    }
    FlushReading(reading);
    if (c)
        m_rxCases.push_back(*c);
}

void CWifiCalRVXClass::ParseCalTestCaseConfig() {
    Log(m_handleId, "%s()", kCaseMethod);
    m_txCases.clear();
    m_rxCases.clear();
    wifi_rvx_cal::CaseReading reading;
    reading.calType = m_calType;
    try {
        if (m_calType == wifi_rvx_cal::kCoTmsTx || m_calType == wifi_rvx_cal::kCrystalTrimTx) {
            ReadTxCase(kSingleCaseIndex, reading);
            Log(m_handleId, "m_sWifiTxCalTestCase.size()= %d", static_cast<int>(m_txCases.size()));
        } else if (m_calType == wifi_rvx_cal::kTxPower) {
            for (uint32_t n = 1; n <= kCalCases; ++n)
                ReadTxCase(n, reading);
            Log(m_handleId, "m_sWifiTxCalTestCase.size()= %d", static_cast<int>(m_txCases.size()));
        } else if (m_calType == wifi_rvx_cal::kCrystalTrimRxVector ||
                   (m_calType == wifi_rvx_cal::kCrystalTrimRx && m_common.external32kCheck == 1)) {
            ReadRxCase(1, reading);
            ReadRxCase(2, reading);
            Log(m_handleId, "m_sWifiRxCalTestCase.size()= %d", static_cast<int>(m_rxCases.size()));
            if (m_rxCases.size() != 2)
                Fail(kCaseMethod, 1002, "XO cal should have two RX test cases");
        }
    } catch (const CQuorErrorStatus&) {
        LogError(m_handleId, "%s", kCaseParseFailed);
        throw m_errorStatus;
    }
}

// ---- The calibration ----

void CWifiCalRVXClass::StartTest() {
    Fail(kStartMethod, 4004, "CWifiCalRVXClass::StartTest");
}

void CWifiCalRVXClass::Require(const char* method, QUOR_RESULT result, const char* failureText) {
    if (result != 0)
        Fail(method, 4001, ErrorDetailCommand(failureText, static_cast<int>(result)));
}

// ---- The DNL calibration ----

void CWifiCalRVXClass::StartWifiDNLCalTxTest() {
    const int id = static_cast<int>(m_handleId);
    WifiPLCalibrationReq request{};
    WifiPLCalibrationCnf confirm{};
    request.calibrationId = kDnlCalibrationId;
    request.inputParamCount = 1;
    // Handed back: a refused command is this procedure's 4001.
    const auto send = [&](uint32_t action) {
        request.action = action;
        return ReturnedCalls().SP_QUOR_WIFI_PLCalibration_r(id, kCommandMs, &request, &confirm);
    };
    const char* banner = "-----  WiFi DNL Calibration Start -----";
    Log(m_handleId, "%s", banner);
    m_owner->AddReportLine(kReportSection, banner);
    m_owner->AddReportLine(kReportSection, "\n  WiFi DNL Calibration : 2.4G CH7  \n");
    Log(m_handleId, "SP_QUOR_WIFI_PLCalibration_r(), req.Action = %u", kDnlStart);
    Require(kDnlMethod, send(kDnlStart), "SP_QUOR_WIFI_PLCalibration_r() Fail");
    Log(m_handleId, "mr = %d", 0);
    try {
        const auto calibrate = [&](uint32_t channel, uint32_t channelType) {
            Log(m_handleId, "SP_QUOR_WiFi_RVX_SetTxPathv2_r()");
            Require(kDnlMethod,
                    ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPathv2_r(id, kCommandMs, 1, 0),
                    "SP_QUOR_WiFi_RVX_SetTxPathv2_r() Fail");
            Log(m_handleId, "mr = %d", 0);
            Log(m_handleId, "SP_QUOR_WiFi_RVX_SetRxPathv2_r()");
            Require(kDnlMethod,
                    ReturnedCalls().SP_QUOR_WiFi_RVX_SetRxPathv2_r(id, kCommandMs, 1, 0),
                    "SP_QUOR_WiFi_RVX_SetRxPathv2_r() Fail");
            Log(m_handleId, "mr = %d", 0);
            Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCSetChannel_r()");
            Require(kDnlMethod,
                    ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetChannel_r(id, kCommandMs, 0, channel, 0,
                                                                      0, 0, 0, 0, channelType, 0),
                    "SP_QUOR_WiFi_RVX_DBDCSetChannel_r() Fail");
            Log(m_handleId, "SP_QUOR_WIFI_PLCalibration_r()");
            Require(kDnlMethod, send(kDnlCalibrate), "SP_QUOR_WIFI_PLCalibration_r() Fail");
            Log(m_handleId, "mr = %d", 0);
        };
        calibrate(kDnlChannel24, 0);
        for (uint32_t channel : kDnlChannels5) {
            m_owner->AddReportLine(kReportSection,
                                   wifi::WifiText("\n   WiFi DNL Calibration : 5G CH%i  \n",
                                                  static_cast<int>(channel)));
            calibrate(channel, 1);
        }
    } catch (const CQuorErrorStatus&) {
        // The firmware would stay in its DNL calibration: end it, whatever it answers.
        const QUOR_RESULT ended = send(kDnlEnd);
        Log(m_handleId, "SP_QUOR_WIFI_PLCalibration_r(), req.Action = %u: mr = %d", kDnlEnd,
            static_cast<int>(ended));
        throw;
    }
    Log(m_handleId, "SP_QUOR_WIFI_PLCalibration_r()");
    Require(kDnlMethod, send(kDnlEnd), "SP_QUOR_WIFI_PLCalibration_r() Fail");
    Log(m_handleId, "mr = %d", 0);
    Log(m_handleId, "-----  WiFi DNL Calibration End -----");
}

// ---- Names ----

std::string CWifiCalRVXClass::TranslateToString(uint32_t type, int32_t standard, int32_t value) {
    Log(m_handleId, "%s():value=%d standard=%d type=%d CaseRfPortType=%d", kTranslateMethod, value,
        standard, static_cast<int>(type), static_cast<int>(m_caseRfPortType));
    const bool is24 =
        m_currentTxCase < m_txCases.size() && m_txCases[m_currentTxCase].channel_type == 0;
    const std::string text =
        wifi_rvx_cal::TranslateToString(type, standard, value, m_caseRfPortType, is24);
    Log(m_handleId, "%s(): szBuf = %s", kTranslateMethod, text.c_str());
    Log(m_handleId, "%s(): TargetStr = %s", kTranslateMethod, text.c_str());
    return text;
}

// ---- The control-register dump ----

void CWifiCalRVXClass::PrepareCrDump(uint32_t scriptSide) {
    m_crDump.scriptSide = scriptSide;
    const std::string& path = scriptSide == 0 ? m_common.txCrScriptPath : m_common.rxCrScriptPath;
    std::FILE* file = path.empty() ? nullptr : OpenSharedFile(path.c_str(), "r");
    m_crDump.scriptExists = file != nullptr;
    if (file != nullptr)
        std::fclose(file);
}

void CWifiCalRVXClass::SetDumpCondition(bool pass, uint32_t channel, uint32_t frequencyMHz) {
    m_crDump.pass = pass;
    m_crDump.channel = channel;
    m_crDump.frequencyMHz = frequencyMHz;
}

std::string CWifiCalRVXClass::DumpDescription() {
    m_caseRfPortType = 0;
    if (m_currentTxCase >= m_txCases.size())
        return std::string();
    const wifi_rvx_cal::WifiTxCalTestCase& c = m_txCases[m_currentTxCase];
    const int32_t condition = static_cast<int32_t>(c.test_condition);
    const std::string standard = TranslateToString(0, condition, condition);
    const std::string bandwidth = TranslateToString(2, condition, static_cast<int32_t>(c.dbw));
    const std::string rate = TranslateToString(5, condition, static_cast<int32_t>(c.rate.dll_data));
    const char* verdict = m_crDump.pass ? "Pass" : "Fail";
    std::string text;
    if (m_calType == wifi_rvx_cal::kCrystalTrimTx)
        text = wifi::WifiText("[WIFI TX Crystal Trim Test Case] [%s]\n", verdict);
    else if (m_calType == wifi_rvx_cal::kTxPower)
        text = wifi::WifiText("[WIFI TX CAL Test Case_%d] [%s]\n", static_cast<int>(c.case_index),
                              verdict);
    text += wifi::WifiText("WIFI TEST Condition = %s\n", standard.c_str());
    text += wifi::WifiText("WIFI CBW/DBW = %s\n", bandwidth.c_str());
    text += wifi::WifiText("WIFI TEST Channel = %d (%d MHz)\n", static_cast<int>(m_crDump.channel),
                           static_cast<int>(m_crDump.frequencyMHz));
    text += wifi::WifiText("WIFI Rate = %s\n", rate.c_str());
    text += wifi::WifiText("WIFI TX Power = %.2f\n", c.tx_power);
    text += wifi::WifiText("ANT = %d\n", c.ANT);
    return text;
}

// Never fails the calibration: whatever goes wrong ends only the dump, logged.
void CWifiCalRVXClass::DumpCR_Log() {
    if (!m_common.dumpCrLog || !m_crDump.scriptExists)
        return;
    wifi::CrDumpPlan plan;
    plan.method = kDumpMethod;
    plan.scriptPath = m_crDump.scriptSide == 0 ? m_common.txCrScriptPath : m_common.rxCrScriptPath;
    const StartConfigImage& start = m_owner->GetStartConfig();
    plan.logPath = wifi::CrLogPath(start.Path(StartConfigImage::kResultFolder),
                                   start.Path(StartConfigImage::kCalResultPath));
    if (m_crDump.scriptSide == 0)
        plan.description = DumpDescription();
    wifi::RunCrDump(m_handleId, plan);
}

// ---- The eFuse dump ----

// Logs every access with its answer; the first refused one ends the dump without its end line.
// Nothing read is interpreted, and the controller registers written are not restored.
void CWifiCalRVXClass::DumpEfuse() {
    Log(m_handleId, "----- %s() Start -----", kEfuseMethod);
    Log(m_handleId, "Dump_Efuse = %d", m_common.dumpEfuse);
    if (m_architecture != 0 && m_common.dumpEfuse == 1) {
        const int id = static_cast<int>(m_handleId);
        for (const wifi_rvx_cal::EfuseAccess& access : wifi_rvx_cal::EfuseDumpSequence()) {
            QUOR_RESULT r = 0;
            // Handed back: a refused access ends the dump, never the calibration.
            if (access.write) {
                r = ReturnedCalls().SP_QUOR_WiFi_writeMCR32_r(id, kMcr32Ms, access.offset,
                                                              access.value);
                Log(m_handleId,
                    "mr = SP_QUOR_WiFi_writeMCR32_r() = %d, offset = 0x%08X, value = 0x%08X",
                    static_cast<int>(r), access.offset, access.value);
            } else {
                unsigned int value = 0;
                r = ReturnedCalls().SP_QUOR_WiFi_readMCR32_r(id, kMcr32Ms, access.offset, &value);
                Log(m_handleId,
                    "mr = SP_QUOR_WiFi_readMCR32_r() = %d, offset = 0x%08X, value = 0x%08X",
                    static_cast<int>(r), access.offset, value);
            }
            if (r != 0)
                return;
        }
    }
    Log(m_handleId, "----- %s() End -----", kEfuseMethod);
}

}  // namespace QUORCalibrationLibrary
