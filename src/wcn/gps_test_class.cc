#include "wcn/gps_test_class.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "portable/platform_time.h"
#include "wcn/gps_judgement.h"
#include "wcn/wcn_instrument_lock.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kParseTestConfig[] = "QUORCalibrationLibrary::CGpsTestClass::ParseTestConfig";
constexpr char kParseCommonConfig[] = "QUORCalibrationLibrary::CGpsTestClass::ParseCommonConfig";
constexpr char kParseTestCaseConfig[] =
    "QUORCalibrationLibrary::CGpsTestClass::ParseTestCaseConfig";
constexpr char kStartTest[] = "QUORCalibrationLibrary::CGpsTestClass::StartTest";
constexpr char kStartCheck[] = "QUORCalibrationLibrary::CGpsTestClass::StartCheck";
constexpr char kHelper[] =
    "QUORCalibrationLibrary::CGpsTestClass::CQUORCalLibTargetGpsHelper::"
    "CQUORCalLibTargetGpsHelper";
constexpr char kReportSection[] = "[GPS TEST]";
constexpr unsigned int kGpsTimeoutMs = 12000;
constexpr unsigned int kSendTimeoutMs = 5000;
constexpr int kOpenTries = 3;
constexpr int kCloseRounds = 3;
// The port map's Rx antenna of the GPS calls, and their direction.
constexpr unsigned int kGpsAntenna = 0;
constexpr unsigned int kGpsDirection = 1;
// A property text this long or longer is given empty.
constexpr size_t kPropertyTextSize = 64;

unsigned int NavFrequencyList(int32_t type) {
    return type == gps::kTypeL5 ? 2u : 0u;
}

// The signal radiated for an attempt: stopped (best effort) when a failure leaves the attempt
// before its own stop, so that the next item or DUT does not receive it.
class RadiatedSignal {
  public:
    explicit RadiatedSignal(uint32_t handleId) : m_handleId(handleId) {}
    ~RadiatedSignal() {
        if (m_on) {
            AnsweredCalls().VANTIX_WCN_GPS_StopSignal_r(static_cast<int>(m_handleId));
        }
    }
    RadiatedSignal(const RadiatedSignal&) = delete;
    RadiatedSignal& operator=(const RadiatedSignal&) = delete;
    void On() { m_on = true; }
    void Off() { m_on = false; }

  private:
    uint32_t m_handleId;
    bool m_on = false;
};

}  // namespace

CGpsTestClass::CGpsTestClass(IItemHandle* owner, uint32_t handleId)
    : IWcnInterface(owner, handleId) {
    DescribeTest({RAT_INDEX_GPS, "-------------- GPS Test start --------------",
                  "--------------- GPS Test end ---------------", 10190, 10196, kReportSection});
    m_rfPort = std::make_unique<CRfPortHandleClass>(
        handleId, RAT_INDEX_GPS, dynamic_cast<IRfPortOwner*>(owner), &m_errorStatus);
    m_current = m_cases.cend();
}

CGpsTestClass::~CGpsTestClass() = default;

void CGpsTestClass::ParseTestConfig() {
    Log(m_handleId, "CGpsTestClass::ParseTestConfig");
    try {
        ParseCommonConfig();
        ParseTestCaseConfig();
    } catch (...) {
        // The caller sees the test's own refusal; the readers' lines tell what was refused.
        RefuseConfig("ParseTestConfig()",
                     "Parse GPS Test config failed, please check the config file",
                     kParseTestConfig);
    }
}

void CGpsTestClass::ParseCommonConfig() {
    Log(m_handleId, "CGpsTestClass::ParseCommonConfig()");
    try {
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
        m_settings = gps::ReadGpsCommonSettings(reader);
    } catch (...) {
        RefuseConfig(gps::kCommonSection,
                     "Parse GPS TEST Common config failed, please check the config file",
                     kParseCommonConfig);
    }
}

void CGpsTestClass::ParseTestCaseConfig() {
    Log(m_handleId, "CGpsTestClass::ParseTestCaseConfig()");
    m_cases.clear();
    m_current = m_cases.cend();
    try {
        TIniFile* cfg = m_owner->GetCfg();
        if (cfg == nullptr) {
            m_errorStatus.SetError(1002, "no CFG file");
            throw m_errorStatus;
        }
        ConfigReader reader(cfg, m_errorStatus);
        m_cases = gps::ReadGpsTestCases(*cfg, reader, m_handleId);
    } catch (...) {
        RefuseConfig("ParseTestCaseConfig()",
                     "Parse GPS TEST config failed, please check the config file",
                     kParseTestCaseConfig);
    }
    m_current = m_cases.cend();
}

void CGpsTestClass::RefuseConfig(const char* section, const char* line, const char* method) {
    m_errorStatus.SetError(1002, ErrorDetailSectionKeyword(section, line).c_str());
    LogError(m_handleId, "%s", line);
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

gps::GpsTestResult CGpsTestClass::InitialResult() const {
    gps::GpsTestResult result;
    result.cnrClockDrift = gps::kNoClockDrift;
    result.cwClockDrift = gps::kNoClockDrift;
    result.carL5 = m_settings.carL5;
    return result;
}

void CGpsTestClass::StartTest() {
    Log(m_handleId, "CGpsTestClass::StartTest()");
    if (m_cases.empty()) {
        return;
    }
    try {
        m_results.clear();
        m_current = m_cases.cbegin();
        Log(m_handleId, "GPS test case size: %d", static_cast<int>(m_cases.size()));
        const bool lockPortSetUp =
            ReadMultiDutTestMode(m_handleId) == kMultiDutModeReleaseOnFailure;
        for (; m_current != m_cases.cend(); ++m_current) {
            const gps::GpsTestCase& c = *m_current;
            Log(m_handleId, "case_index = %d, gps_test_type = %d, gps_test_mode = %d", c.caseIndex,
                c.type, c.mode);
            Log(m_handleId, "gps_svid = %d, gps_name = %d", c.satelliteId, c.system);
            gps::GpsTestResult last = InitialResult();
            // The row bounds the retries, so the count below cannot overflow.
            const int64_t attempts = static_cast<int64_t>(m_settings.retry) + 1;
            for (int64_t attempt = 0; attempt < attempts; ++attempt) {
                bool passed = false;
                last = RunAttempt(lockPortSetUp, static_cast<int32_t>(attempt), &passed);
                if (passed) {
                    break;
                }
            }
            m_results[c.caseIndex] = last;
        }
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (...) {
        m_errorStatus.SetError(3000, kStartTest);
        LogError(m_handleId, "%s() %s.", kStartTest, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

gps::GpsTestResult CGpsTestClass::RunAttempt(bool lockPortSetUp, int32_t attempt, bool* passed) {
    const gps::GpsTestCase& c = *m_current;
    const int id = static_cast<int>(m_handleId);
    gps::GpsTestResult result = InitialResult();
    S_GPS_SIGNAL_CONFIG_T signal{};
    const unsigned int nav = NavFrequencyList(c.type);
    Log(m_handleId, " nav_freq_list =%u", nav);
    AnsweredCalls([this](int32_t) {
        LogWarning(m_handleId, "VANTIX_Common_MarkSyncPhase_r failed for Class<%s>",
                   GetClassName());
    }).VANTIX_Common_MarkSyncPhase_r(id, kItemSyncPhase, kItemSyncGroup, GetClassName());
    int port = 0;
    {
        WcnInstrumentLock lock(m_handleId, lockPortSetUp, m_errorStatus, kStartTest);
        // A port below 0 is no port: the query failed.
        port = Calls().VANTIX_WCN_GPS_GetRfPort_r(id, kGpsAntenna, nav, kGpsDirection);
        Log(m_handleId, "carkit = %d, eRfPort = %d", m_settings.carkit, port);
        m_rfPort->SwitchPortAndRaiseCallback(RF_PORT_TYPE_RX,
                                             static_cast<uint8_t>(std::clamp(port, 0, 255)),
                                             static_cast<int8_t>(m_settings.carkit));
        Calls().VANTIX_WCN_GPS_SwitchRfPort_r(id, kGpsAntenna, nav, kGpsDirection);
        if (m_rfPort->IsCarkitMode()) {
            m_rfPort->ConfigCableLossByCarkit(static_cast<int8_t>(m_settings.carkit), kGpsDirection,
                                              false);
        } else {
            Calls().VANTIX_WCN_GPS_ConfigCableLoss_r(id, kGpsAntenna, nav, kGpsDirection);
        }
    }
    signal.rfPort = static_cast<uint32_t>(port);
    FillGpsSignalConfig(signal);
    RadiatedSignal radiated(m_handleId);
    Calls().VANTIX_WCN_GPS_StartSignal_r(id, &signal);
    radiated.On();
    // Declared before the GPS helper: the exchange outlives the GPS's close, so a reply that
    // comes until then still finds it (and changes nothing).
    gps::GpsReplyExchange exchange;
    CQUORCalLibTargetGpsHelper gpsOpen(m_handleId, m_errorStatus);
    // A negative delay waits none; the row bounds it to 32 bits.
    PauseMilliseconds(c.delayMs > 0.0 ? static_cast<uint32_t>(c.delayMs) : 0u);
    GpsTestStart(result, exchange);
    Calls().VANTIX_WCN_GPS_StopSignal_r(id);
    radiated.Off();
    *passed = JudgeAttempt(result, attempt);
    const bool judged = c.mode == gps::kModeCw || c.mode == gps::kModeCnr;
    if (judged && !*passed && m_settings.retry > 0) {
        AnsweredCalls().SP_QUOR_CancelAllBlockingCall_r(id);
        AnsweredCalls().SP_QUOR_GPS_Close_r(id, kGpsTimeoutMs);
    }
    return result;
}

bool CGpsTestClass::JudgeAttempt(const gps::GpsTestResult& result, int32_t attempt) const {
    const gps::GpsTestCase& c = *m_current;
    const bool pass = gps::AttemptPassed(c.mode, m_settings, result);
    if (c.mode == gps::kModeCw) {
        Log(m_handleId, "GPS CW Mode CNR : %.3f  (retry %d)", result.cwCnr, attempt);
    } else if (c.mode == gps::kModeCnr) {
        const gps::GpsLimits limits = gps::CnrModeLimits(m_settings);
        Log(m_handleId, "GPS CNR Mode CNR : %.3f  (retry %d)",
            static_cast<double>(result.cnr[gps::kSlotGps]), attempt);
        Log(m_handleId, "GPS CNR Mode Clock Drift: %.3f  (retry %d)", result.cnrClockDrift,
            attempt);
        if (!pass) {
            Log(m_handleId, "GPS CNR Mode MAX SPEC: %.3f  (retry %d)", limits.high, attempt);
            Log(m_handleId, "GPS CNR Mode MIN SPEC: %.3f  (retry %d)", limits.low, attempt);
            Log(m_handleId, "GPS CNR Mode Clock Drift SPEC: %.3f  (retry %d)",
                m_settings.cnrClockDrift, attempt);
        }
    }
    if (pass) {
        Log(m_handleId, "GPS TEST PASS");
    }
    return pass;
}

S_GPS_CMD_T CGpsTestClass::Compose_GPS_Command() const {
    const gps::GpsTestCase& c = *m_current;
    gps::GpsCommandChoice choice;
    choice.mode = c.mode;
    choice.type = c.type;
    choice.system = c.system;
    choice.satelliteId = c.satelliteId;
    choice.floatingCnr = m_settings.floatingCnr;
    choice.floatingCnrClockDrift = m_settings.floatingCnrClockDrift;
    choice.carL5 = m_settings.carL5;
    return gps::ComposeGpsCommand(choice);
}

void CGpsTestClass::GpsTestStart(gps::GpsTestResult& result, gps::GpsReplyExchange& exchange) {
    const gps::GpsTestCase& c = *m_current;
    Log(m_handleId, "CGpsTestClass::GpsTestStart()");
    gps::GpsTestResult opening = result;
    opening.mode = c.mode;
    opening.type = c.type;
    exchange.request = Compose_GPS_Command();
    opening.floatingDrift = m_settings.floatingCnrClockDrift == 1 ? 1 : 0;
    Log(m_handleId, "cmd = %s", exchange.request.text);
    if (c.mode == gps::kModeCnr) {
        opening.wantedSatellite[gps::kSlotGps] = c.satelliteId;
        opening.wantedSatellite[gps::kSlotBds] = 0;
    }
    opening.logId = m_handleId;
    exchange.Open(opening);
    // The send's own answer tells nothing: only a reply the callback decodes counts.
    ReturnedCalls().SP_QUOR_GPS_SendCommand_r(static_cast<int>(m_handleId), kSendTimeoutMs,
                                              &exchange.request, &exchange.confirm,
                                              &gps::GpsReplyExchange::OnReply, &exchange);
    exchange.Wait(m_replyWaitMs);
    result = exchange.Close();
}

void CGpsTestClass::FillGpsSignalConfig(S_GPS_SIGNAL_CONFIG_T& config) const {
    const gps::GpsTestCase& c = *m_current;
    config.powerDbm = std::clamp(c.powerDbm, -130.0, 0.0);
    config.mode = static_cast<uint32_t>(c.mode);
    config.type = static_cast<uint32_t>(c.type);
    config.system = static_cast<uint32_t>(c.system);
    config.satelliteId = static_cast<uint32_t>(c.satelliteId);
    config.lossDb = c.loss;
    config.floatingCnr = static_cast<uint32_t>(m_settings.floatingCnr);
}

void CGpsTestClass::StartCheck() {
    Log(m_handleId, "CGpsTestClass::StartCheck()");
    if (m_results.empty()) {
        return;
    }
    m_reportManager.ResetProperties();
    bool failed = false;
    for (const gps::GpsTestCase& c : m_cases) {
        const auto stored = m_results.find(c.caseIndex);
        if (stored == m_results.end()) {
            continue;
        }
        const gps::GpsCaseCheck check = gps::CheckGpsCase(c, m_settings, stored->second);
        if (!check.header.empty()) {
            Log(m_handleId, "%s", check.header.c_str());
            m_owner->AddReportLine(kReportSection, check.header);
        }
        const std::string property = c.nameText + "_" + c.typeText + "_" + c.modeText;
        m_reportManager.SetProperty(0, property.size() < kPropertyTextSize ? property.c_str() : "");
        Log(m_handleId, "Check test items of case %d", c.caseIndex);
        for (const gps::GpsCheckRow& row : check.rows) {
            const bool rowPass =
                m_reportManager.CheckAndReport(row.item, "", row.value, row.upper, row.lower);
            failed = failed || (c.mode == gps::kModeCnr && !rowPass);
        }
        for (const std::string& line : check.lines) {
            Log(m_handleId, "%s", line.c_str());
            m_owner->AddReportLine(kReportSection, line);
        }
        failed = failed || check.failed;
    }
    if (failed) {
        m_errorStatus.SetError(4000, "");
        LogError(m_handleId, "GPS_TXCHECK_FAILED");
        LogError(m_handleId, "%s() %s", kStartCheck, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

CGpsTestClass::CQUORCalLibTargetGpsHelper::CQUORCalLibTargetGpsHelper(uint32_t handleId,
                                                                      CQuorErrorStatus& status)
    : m_handleId(handleId) {
    QUOR_RESULT opened = 0;
    for (int i = 0; i < kOpenTries; ++i) {
        opened = ReturnedCalls().SP_QUOR_GPS_Open_r(static_cast<int>(handleId), kGpsTimeoutMs);
        if (opened == 0) {
            return;
        }
    }
    LogError(handleId, "OPEN GPS FAIL!");
    status.SetError(
        4001,
        ErrorDetailCommand("OPEN GPS FAIL! SP_QUOR_GPS_Open_r", static_cast<int>(opened)).c_str());
    LogError(handleId, "%s() %s", kHelper, status.GetStatusText());
    throw status;
}

CGpsTestClass::CQUORCalLibTargetGpsHelper::~CQUORCalLibTargetGpsHelper() {
    const int id = static_cast<int>(m_handleId);
    for (int i = 0; i < kCloseRounds; ++i) {
        AnsweredCalls().SP_QUOR_CancelAllBlockingCall_r(id);
        if (ReturnedCalls().SP_QUOR_GPS_Close_r(id, kGpsTimeoutMs) == 0) {
            return;
        }
    }
}

}  // namespace QUORCalibrationLibrary
