#include "wcn/wifi_cal_class.h"

#include "foundation/common/reading_range.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "portable/platform_time.h"
#include "wcn/wifi_older_rules.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kReportSection[] = "[Wifi Cal TEST]";
constexpr char kParseMethod[] = "QUORCalibrationLibrary::CWifiCalTestClass::ParseTestConfig";
constexpr char kCommonMethod[] = "QUORCalibrationLibrary::CWifiCalTestClass::ParseCalCommonConfig";
constexpr char kCaseMethod[] = "QUORCalibrationLibrary::CWifiCalTestClass::ParseCalTestCaseConfig";
constexpr char kStartMethod[] = "QUORCalibrationLibrary::CWifiCalTestClass::StartTest";
constexpr char kTxMethod[] = "QUORCalibrationLibrary::CWifiCalTestClass::StartWifiCalTxTest";
constexpr char kCheckMethod[] = "QUORCalibrationLibrary::CWifiCalTestClass::StartCheck";
constexpr char kInitMethod[] = "QUORCalibrationLibrary::CWifiCalTestClass::StartInitialWiFi";
constexpr char kParseFailed[] = "Parse WIFI Test config failed, please check the config file";
constexpr char kStepFailed[] = "Parse WIFI TEST config failed, please check the config file";
constexpr unsigned int kCommandMs = 1200;
constexpr unsigned int kBandwidthExMs = 2000;
constexpr unsigned int kOpenMs = 15000;
constexpr unsigned int kCloseMs = 5000;
constexpr unsigned int kChipVersionMs = 18000;
constexpr unsigned int kTestModeMs = 5000;
constexpr uint32_t kWifiNvramKind = 3;
constexpr uint32_t kTxDirection = 0;
constexpr int kMaxCorrections = 3;

bool SendsModeSelect(uint32_t preamble) {
    return preamble == 0 || preamble == 2 || preamble == 3 || preamble == 4;
}

uint32_t PauseOf(int32_t ms) {
    return ms > 0 ? static_cast<uint32_t>(ms) : 0;
}

}  // namespace

CWifiCalClass::CWifiCalClass(IItemHandle* owner, uint32_t handleId)
    : IWcnInterface(owner, handleId) {
    DescribeTest({RAT_INDEX_WIFI, "-------------- WIFI Calibration Test start --------------",
                  "--------------- WIFI Calibration Test end ---------------", 10130, 10155,
                  kReportSection});
    m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL);
    m_rfPort = std::make_unique<CRfPortHandleClass>(
        handleId, RAT_INDEX_WIFI, dynamic_cast<IRfPortOwner*>(owner), &m_errorStatus);
}

CWifiCalClass::~CWifiCalClass() = default;

CWifiCalTestClass::CWifiCalTestClass(IItemHandle* owner, uint32_t handleId, int32_t wlanCalType)
    : CWifiCalClass(owner, handleId), m_wlanCalType(wlanCalType), m_coTms(handleId) {}

void CWifiCalTestClass::Fail(const char* method, int32_t code, const std::string& detail) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL);
    m_errorStatus.SetError(code, detail.empty() ? nullptr : detail.c_str());
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CWifiCalTestClass::SendTwice(const char* method, const char* failureText,
                                  const std::function<QUOR_RESULT()>& send, const char* name) {
    if (name != nullptr)
        Log(m_handleId, "%s", name);
    const QUOR_RESULT first = send();
    if (name != nullptr)
        Log(m_handleId, "mr = %d", static_cast<int>(first));
    if (first == 0)
        return;
    const QUOR_RESULT again = send();
    if (again != 0)
        Fail(method, 4001, ErrorDetailCommand(failureText, static_cast<int>(again)));
}

// ---- Configuration ----

void CWifiCalTestClass::ParseTestConfig() {
    Log(m_handleId, "%s", kParseMethod);
    try {
        ParseCalCommonConfig();
        ParseCalTestCaseConfig();
    } catch (const CQuorErrorStatus& status) {
        LogError(m_handleId, "%s", kParseFailed);
        // A refused key keeps the detail that names it; anything else is the parse's own 1002.
        if (status.GetCode() != 1002) {
            Fail(kParseMethod, 1002,
                 ErrorDetailSectionKeywordValue("ParseTestConfig()", kParseFailed, ""));
        }
        m_errorStatus = status;
        m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_CALIBRATION,
                                     MODE_INDEX_TRADITIONAL);
        LogError(m_handleId, "%s() %s", kParseMethod, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

void CWifiCalTestClass::ParseCalCommonConfig() {
    Log(m_handleId, "%s()", kCommonMethod);
    try {
        ReadCalCommonConfig();
    } catch (const CQuorErrorStatus&) {
        LogError(m_handleId, "%s", kStepFailed);
        throw;
    }
}

void CWifiCalTestClass::ReadCalCommonConfig() {
    const wifi_cal::WifiCalCommon common =
        wifi_cal::ReadCalCommon(*m_owner->GetCfg(), m_errorStatus);
    m_autoRange = common.autoRange;
    m_rfPortNumber = common.rfPort;
    m_calDelayMs = common.calDelayMs;
    Log(m_handleId, "s_cotms_data.WIFICOTMS = %d", common.coTms);
    const std::optional<wifi_cal::CalType> type =
        wifi_cal::ChooseCalType(m_wlanCalType, common.coTms);
    if (!type) {
        Fail(kCommonMethod, 1002,
             ErrorDetailSectionKeywordValue(
                 wifi_cal::kCommonSection,
                 "s_cotms_data.WIFICOTMS setup error, please check the config file", common.coTms));
    }
    m_calType = *type;
    Log(m_handleId, "WIFI_Cal_Type = %d", static_cast<int>(m_calType));
    m_coTms.coTmsMode = common.coTms;
    if (m_calType != wifi_cal::CalType::TxPower)
        ParseCoTmsConfig();
}

void CWifiCalTestClass::ParseCalTestCaseConfig() {
    Log(m_handleId, "%s()", kCaseMethod);
    m_cases.clear();
    try {
        ReadCalTestCases();
    } catch (const CQuorErrorStatus& refused) {
        LogError(m_handleId, "%s", kStepFailed);
        // A refused key keeps the detail that names it.
        m_errorStatus = refused;
        m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_CALIBRATION,
                                     MODE_INDEX_TRADITIONAL);
        LogError(m_handleId, "%s() %s", kCaseMethod, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

void CWifiCalTestClass::ReadCalTestCases() {
    if (m_calType == wifi_cal::CalType::TxPower) {
        m_cases = wifi_cal::ReadCalCases(*m_owner->GetCfg(), m_errorStatus);
        return;
    }
    if (m_calType != wifi_cal::CalType::CoTmsTx)
        return;
    // The Tx mode samples on this case's burst; without it a series would open and never be
    // sampled, so the file is refused before anything is sent.
    std::optional<wifi::WifiTxTestCase> coTmsCase =
        wifi_cal::ReadCoTmsTxCase(*m_owner->GetCfg(), m_errorStatus);
    if (!coTmsCase || coTmsCase->channel.channels.empty() || coTmsCase->channel.channels[0] == 0) {
        throw CQuorErrorStatus(
            1002, ErrorDetailSectionKeyword(
                      wifi_cal::kCoTmsTxCaseSection,
                      "Parse WIFI CAL test case config failed, please check the config file")
                      .c_str());
    }
    m_cases.push_back(*coTmsCase);
}

// ---- Power calibration ----

void CWifiCalTestClass::StartTest() {
    Log(m_handleId, "%s", "QUORCalibrationLibrary::CWifiCalTestClass::StartTest");
    const int id = static_cast<int>(m_handleId);
    try {
        if (m_calType == wifi_cal::CalType::CoTmsRx) {
            StartCoTmsRx();
            return;
        }
        if (m_calType == wifi_cal::CalType::CoTmsTx) {
            StartCoTmsTx();
            return;
        }
        unsigned int capability = 0;
        const QUOR_RESULT queried =
            ReturnedCalls().SP_QUOR_WiFi_QueryAntSwap_r(id, kCommandMs, &capability);
        m_antSwapCapability = queried == 0 ? capability : 0;
        m_antSwap = m_antSwapCapability == 1 ? 1 : 0;
        Log(m_handleId, "mr = SP_QUOR_WiFi_QueryAntSwap_r() = %d, swap = %u",
            static_cast<int>(queried), m_antSwapCapability);
        if (m_cases.empty())
            return;
        Log(m_handleId, "-----  WiFi TX power Calibration-----");
        Log(m_handleId, "m_sWifiTxCalTestCase.size()= %d", static_cast<int>(m_cases.size()));
        StartWifiCalTxTest();
        PauseMilliseconds(PauseOf(m_calDelayMs));
    } catch (const CQuorErrorStatus&) {
        LogError(m_handleId, "StartTest failed, please check StartTest ");
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        LogError(m_handleId, "StartTest failed, please check StartTest ");
        throw;
    } catch (...) {
        LogError(m_handleId, "StartTest failed, please check StartTest ");
        Fail(kStartMethod, 3000, kStartMethod);
    }
}

// The power calibration judges in the test: a channel outside the window already failed it.
void CWifiCalTestClass::StartCheck() {
    Log(m_handleId, "StartCheck");
    if (m_calType == wifi_cal::CalType::TxPower)
        return;
    try {
        StartCoTmsCheck();
    } catch (const CQuorErrorStatus&) {
        LogError(m_handleId, "StartCheck failed, please check StartCheck");
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        LogError(m_handleId, "StartCheck failed, please check StartCheck");
        throw;
    } catch (...) {
        LogError(m_handleId, "StartCheck failed, please check StartCheck");
        Fail(kCheckMethod, 3000, kCheckMethod);
    }
}

void CWifiCalTestClass::StartWifiCalTxTest() {
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId, "CWifiTestClass::StartWifiCalTxTest(), size is %d",
        static_cast<int>(m_cases.size()));
    if (m_cases.empty())
        return;
    bool outsideWindow = false;
    for (const wifi::WifiTxTestCase& c : m_cases) {
        m_owner->AddReportLine(kReportSection,
                               wifi::WifiText("WIFI TX Calibration Test Case: %d", c.case_index));
        for (size_t k = 0; k < c.channel.channels.size() && k < wifi_cal::kMaxCalChannels; ++k) {
            if (c.channel.channels[k] == 0)
                break;
            CalibrateChannel(c, k, outsideWindow);
        }
    }
    // Only logged: the reopening that follows decides whether WiFi is usable.
    Log(m_handleId, "SP_QUOR_WIFI_CLOSE_r()");
    const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(id, kCloseMs);
    Log(m_handleId, "mr = %d", static_cast<int>(closed));
    PauseMilliseconds(PauseOf(m_calDelayMs));
    StartInitialWiFi();
    // Mends a power calibration that missed its window ending as a pass: nothing judges it later.
    if (outsideWindow) {
        Fail(kTxMethod, 4000,
             "Power Calibration FAIL: a channel ended outside +/-0.5dBm of its target");
    }
}

void CWifiCalTestClass::CalibrateChannel(const wifi::WifiTxTestCase& c, size_t k,
                                         bool& outsideWindow) {
    const int id = static_cast<int>(m_handleId);
    const int32_t channel = c.channel.channels[k];
    const auto logAndReport = [&](const std::string& line) {
        Log(m_handleId, "%s", line.c_str());
        m_owner->AddReportLine(kReportSection, line);
    };
    const std::string condition =
        wifi::WifiText("-----  WiFi Calibration Condition : Channel %i WF%i -----", channel, c.ANT);
    m_owner->AddReportLine(kReportSection, condition);
    uint8_t buffer[kWifiNvramBufferBytes] = {};
    WifiNvramRequest request{kWifiNvramKind, wifi_cal::FemNvramAddress(c.channel_type), buffer};
    logAndReport(wifi::WifiText("FEM Gain NVRAM address = %d", static_cast<int>(request.address)));
    Log(m_handleId, "SP_QUOR_WiFi_ReadNVRAM_r()");
    const QUOR_RESULT read = ReturnedCalls().SP_QUOR_WiFi_ReadNVRAM_r(id, kCommandMs, &request);
    Log(m_handleId, "mr = %d", static_cast<int>(read));
    // A byte composed in a buffer the phone never filled would overwrite its FEM gain.
    if (read != 0)
        Fail(kTxMethod, 4002,
             ErrorDetailCommand("SP_QUOR_WiFi_ReadNVRAM_r FAIL!", static_cast<int>(read)));
    const int8_t original = static_cast<int8_t>(buffer[0]);
    logAndReport(wifi::WifiText("Original FEM Gain NVRAM Read Value : %d", original));

    const uint32_t frequencyKHz = wifi::OlderChannelMHz(channel) * 1000u;
    Log(m_handleId, "%s", condition.c_str());
    double measured = TxStep(c, k, frequencyKHz);
    logAndReport(wifi::WifiText("Original measured TX Power : %f", measured));
    const auto failReading = [&] {
        Log(m_handleId, "TX Power Calibration FAIL");
        m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_CALIBRATION,
                                     MODE_INDEX_TRADITIONAL);
        m_errorStatus.SetError(4000, nullptr);
        LogError(m_handleId, "WIFI_TXCHECK_FAILED");
        throw m_errorStatus;
    };
    if (wifi_cal::InvalidCalReading(measured))
        failReading();
    // A power past any transmitter, or no number, would become the next packet power's
    // correction and reach the phone's request as a wrapped number.
    const auto judge = [&](double dbm) {
        if (!ReadingWithin(dbm, kTxPowerReadingDbm)) {
            Fail(kTxMethod, 5011,
                 ReadingOutOfRangeDetail("VANTIX_WCN_WIFI_TX_FetchResult_r", dbm,
                                         kTxPowerReadingDbm));
        }
    };
    judge(measured);

    double total = 0.0;
    for (int n = 1; n <= kMaxCorrections; ++n) {
        const double d = c.tx_power - measured;
        if (wifi_cal::WithinPowerWindow(d))
            break;
        const double correction = wifi_cal::PowerCorrectionDb(d);
        Log(m_handleId, "The compensation power : %f", correction);
        total += correction;
        const double target = c.tx_power + total;
        Log(m_handleId, "New compensated TX target Power : %f", target);
        measured = Remeasure(c, k, target);
        judge(measured);
        logAndReport(wifi::WifiText("After %d time compensation and measure the TX Power  : %f", n,
                                    measured));
    }
    if (wifi_cal::InvalidCalReading(measured))
        failReading();
    const double d = c.tx_power - measured;
    if (wifi_cal::WithinPowerWindow(d)) {
        logAndReport(
            wifi::WifiText("The difference %f of the measured tx power and the target "
                           "power within +/-0.5dBm ,Power Calibration PASS",
                           d));
    } else {
        outsideWindow = true;
        Log(m_handleId,
            "The difference %f of the measured tx power and the target power outside "
            "+/-0.5dBm,,Power Calibration FAIL",
            d);
        m_owner->AddReportLine(kReportSection,
                               wifi::WifiText("The difference %f of the measured tx power and "
                                              "target power outside +/-0.5dBm,,Power "
                                              "Calibration FAIL",
                                              d));
    }

    const std::optional<int8_t> fem = wifi_cal::FemByteAfter(original, total);
    if (!fem) {
        Fail(kTxMethod, 4000,
             wifi::WifiText("FEM gain %d %+d leaves the signed byte", original,
                            static_cast<int>(-2.0 * total)));
    }
    buffer[0] = static_cast<uint8_t>(*fem);
    logAndReport(wifi::WifiText("New NVRAM Read Value : %d", *fem));
    Log(m_handleId, "SP_QUOR_WiFi_WriteNVRAM_r()");
    const QUOR_RESULT written = ReturnedCalls().SP_QUOR_WiFi_WriteNVRAM_r(id, kCommandMs, &request);
    Log(m_handleId, "mr = %d", static_cast<int>(written));
    if (written != 0)
        Fail(kTxMethod, 4003,
             ErrorDetailCommand("SP_QUOR_WiFi_WriteNVRAM_r FAIL!", static_cast<int>(written)));
}

void CWifiCalTestClass::SendPacketTx(const wifi::WifiTxTestCase& c, double powerDbm,
                                     const char* name) {
    wifi::WifiTxTestCase at = c;
    at.tx_power = powerDbm;
    const WifiPacketTxRequest request = wifi::OlderPacketRequest(at);
    Log(m_handleId, "%s", name);
    const QUOR_RESULT sent = ReturnedCalls().SP_QUOR_WiFi_setPacketTxEx_r(
        static_cast<int>(m_handleId), kCommandMs, &request);
    Log(m_handleId, "mr = %d", static_cast<int>(sent));
    if (sent != 0)
        Fail(kTxMethod, 4001,
             ErrorDetailCommand("SP_QUOR_WiFi_setPacketTxEx_r FAIL!", static_cast<int>(sent)));
}

WifiTxMeasureResult CWifiCalTestClass::Fetch(const WifiTxInstPara& parameters) {
    const int id = static_cast<int>(m_handleId);
    Calls().VANTIX_WCN_WIFI_TX_StartIteration_r(id, &parameters);
    WifiTxMeasureResult result{};
    uint8_t resultArea[424] = {};
    Calls().VANTIX_WCN_WIFI_TX_FetchResult_r(id, m_autoRange ? 1 : 0, &result, resultArea);
    SendTwice(
        kTxMethod, "SP_QUOR_WiFi_setStandBy_r FAIL!",
        [&] { return ReturnedCalls().SP_QUOR_WiFi_setStandBy_r(id, kCommandMs); },
        "SP_QUOR_WiFi_setStandBy_r()");
    return result;
}

double CWifiCalTestClass::TxStep(const wifi::WifiTxTestCase& c, size_t k, uint32_t frequencyKHz) {
    return TxMeasure(c, k, frequencyKHz, 0).outputPowerDbm;
}

WifiTxMeasureResult CWifiCalTestClass::TxMeasure(const wifi::WifiTxTestCase& c, size_t k,
                                                 uint32_t frequencyKHz, uint32_t recordMHz) {
    const int id = static_cast<int>(m_handleId);
    const auto logged = [&](const char* name, const std::function<QUOR_RESULT()>& send) {
        return [this, name, send] {
            Log(m_handleId, "%s", name);
            const QUOR_RESULT result = send();
            Log(m_handleId, "mr = %d", static_cast<int>(result));
            return result;
        };
    };
    const auto twice = [&](const char* name, const char* failureText,
                           const std::function<QUOR_RESULT()>& send) {
        SendTwice(kTxMethod, failureText, send, name);
    };
    twice("SP_QUOR_WiFi_setChannel_r()", "SP_QUOR_WiFi_setChannel_r FAIL!",
          [&] { return ReturnedCalls().SP_QUOR_WiFi_setChannel_r(id, kCommandMs, frequencyKHz); });
    twice("SP_QUOR_WiFi_setRate_r()", "SP_QUOR_WiFi_setRate_r FAIL!",
          [&] { return ReturnedCalls().SP_QUOR_WiFi_setRate_r(id, kCommandMs, c.rate.quor_data); });
    // The bandwidth commands are only logged: a phone without them keeps its default.
    logged("SP_QUOR_WiFi_setBandwidthEx_r()", [&] {
        return ReturnedCalls().SP_QUOR_WiFi_setBandwidthEx_r(id, kBandwidthExMs, c.cbw, c.dbw,
                                                             c.primary_channel);
    })();
    twice("SP_QUOR_WiFi_setGuardinterval_r()", "SP_QUOR_WiFi_setGuardinterval_r FAIL!", [&] {
        return ReturnedCalls().SP_QUOR_WiFi_setGuardinterval_r(id, kCommandMs,
                                                               c.wifi_interval.quor_data);
    });
    logged("SP_QUOR_WiFi_setBandwidth_r()", [&] {
        return ReturnedCalls().SP_QUOR_WiFi_setBandwidth_r(id, kCommandMs, c.bw.quor_data);
    })();
    if (SendsModeSelect(c.preamble.quor_data)) {
        twice("SP_QUOR_WiFi_setModeSelect_r()", "SP_QUOR_WiFi_setModeSelect_r FAIL!", [&] {
            return ReturnedCalls().SP_QUOR_WiFi_setModeSelect_r(id, kCommandMs,
                                                                c.preamble.quor_data);
        });
    }
    // The step's own name for the packet command (the correction loop names it in full).
    SendPacketTx(c, c.tx_power, "P_QUOR_WiFi_setPacketTxEx_r()");
    PauseMilliseconds(wifi::WifiWaitMs(c.delay_ms));
    const int32_t channel = c.channel.channels[k];
    const uint32_t group = wifi::OlderBandGroup(channel);
    const uint32_t path = c.ANT == 1 ? 1 : 0;
    Calls().VANTIX_WCN_WIFI_PreSetting_r(id, group, path, kTxDirection);
    Calls().VANTIX_WCN_WIFI_Config_CableLoss_Ex(id, group, path, kTxDirection);
    Log(m_handleId, "CWifiTestClass::ArrangeWifiTxCalInstPara");
    // The record carries the configured RF port, as the older Tx test's does: the analyser
    // measures at the port its record names.
    WifiTxInstPara parameters = wifi::OlderTxInstPara(c, k, m_rfPortNumber);
    if (recordMHz != 0)
        parameters.frequencyMHz = recordMHz;
    return Fetch(parameters);
}

double CWifiCalTestClass::Remeasure(const wifi::WifiTxTestCase& c, size_t k, double targetDbm) {
    SendPacketTx(c, targetDbm, "SP_QUOR_WiFi_setPacketTxEx_r()");
    return Fetch(wifi::OlderTxInstPara(c, k, m_rfPortNumber)).outputPowerDbm;
}

void CWifiCalTestClass::StartInitialWiFi() {
    const int id = static_cast<int>(m_handleId);
    const auto failed = [&](const char* format, QUOR_RESULT result) {
        const char* text = ReturnedCalls().QUOR_GetErrorString(result);
        LogError(m_handleId, format, static_cast<int>(result), text != nullptr ? text : "");
    };
    const QUOR_RESULT opened = ReturnedCalls().SP_QUOR_WIFI_OPEN_r(id, kOpenMs);
    if (opened != 0) {
        failed("WiFi open failed(%d):%s", opened);
        Fail(kInitMethod, 4001, kInitMethod);
    }
    const auto twice = [&](const char* format, const char* failureText,
                           const std::function<QUOR_RESULT()>& send) {
        if (send() == 0)
            return;
        const QUOR_RESULT again = send();
        if (again == 0)
            return;
        failed(format, again);
        Fail(kInitMethod, 4001, ErrorDetailCommand(failureText, static_cast<int>(again)));
    };
    unsigned int version = 0;
    twice("WiFi get chip version failed(%d):%s", "SP_QUOR_WiFi_GetChipVersion_r FAIL!", [&] {
        return ReturnedCalls().SP_QUOR_WiFi_GetChipVersion_r(id, kChipVersionMs, &version);
    });
    unsigned int mcr = 0;
    twice("WiFi read MCR32 failed(%d):%s", "SP_QUOR_WiFi_readMCR32_r FAIL!",
          [&] { return ReturnedCalls().SP_QUOR_WiFi_readMCR32_r(id, kCommandMs, 0, &mcr); });
    twice("WiFi set test mode failed(%d):%s", "SP_QUOR_WiFi_setTestMode_r FAIL!",
          [&] { return ReturnedCalls().SP_QUOR_WiFi_setTestMode_r(id, kTestModeMs); });
}

}  // namespace QUORCalibrationLibrary
