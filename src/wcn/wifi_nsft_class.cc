/*
 * Handles the configuration and verdict stages of a WiFi test item for the older and the RVX
 * command sets. ParseTestConfig fills the settings and the Tx and Rx cases, StartTest turns any
 * case down with 1002, and StartCheck reads the channel outcomes stored in two maps and raises
 * 4000 when one failed. The dialect fixed at construction picks the keys read, the log texts and
 * whether the switches count. Failures go through the shared m_errorStatus, which is filled,
 * logged and then thrown. The RVX helpers feed the report manager, whose properties must be set
 * before the rows they describe.
 */
#include "wcn/wifi_nsft_class.h"

#include <cctype>
#include <cmath>

#include "foundation/common/number_parsing.h"
#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_number_text.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "wcn/wifi_config_rows.h"
#include "wcn/wifi_rvx_rules.h"
#include "wcn/wifi_vocabulary.h"

namespace QUORCalibrationLibrary {
namespace wifi {

// Tx takes precedence: with both failed, only the Tx line is given, though the code is 4000 either
// way. StartCheck takes code 0 as a pass.
WifiCheckVerdict DecideWifiCheck(bool txFailed, bool rxFailed) {
    if (txFailed)
        return WifiCheckVerdict{4000, "WIFI_TXCHECK_FAILED"};
    if (rxFailed)
        return WifiCheckVerdict{4000, "WIFI_RXCHECK_FAILED"};
    return WifiCheckVerdict{};
}

namespace {

// Only the text is lowered, so the word must be given in lower case. "On" matches "on", but "on "
// doesn't, because the lengths differ.
bool TextIs(const std::string& text, const char* word) {
    const std::string w(word);
    if (text.size() != w.size())
        return false;
    for (size_t i = 0; i < w.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != w[i])
            return false;
    }
    return true;
}

// A path of 260 characters or more doesn't fit its field and is kept empty.
std::string Path(ConfigReader& read, const ConfigRow& row) {
    std::string text = read.Text(row);
    return text.size() < 260 ? text : std::string();
}

// The section's integers read as the file object reads them: the leading decimal number of the
// text, 0 for a text that holds none. A value outside its row is still refused.
int32_t IniInteger(ConfigReader& read, const ConfigRow& row, const char* fallback = nullptr) {
    const std::string text = read.Raw(row, nullptr, fallback);
    const int32_t value = ParseIniInteger(text.c_str());
    if (!(value >= row.min && value <= row.max)) {
        read.Refuse(row, nullptr, text, std::string("outside the values of ") + row.field);
    }
    return value;
}
// A boolean of the section: the integer is 1.
bool IniFlag(ConfigReader& read, const ConfigRow& row) {
    // This is stricter than a C truth value: 2 and -1 read as false, and so does the word "on",
    // which holds no number. Unlike IniInteger, it doesn't test the row's range.
    return ParseIniInteger(read.Raw(row, nullptr).c_str()) == 1;
}

}  // namespace

// Fields that a dialect doesn't read keep the defaults of WifiCommonSettings. The log belongs to
// the caller, so lines added before a refused row are still there for it to print.
WifiCommonSettings ReadWifiCommonSettings(TIniFile& cfg, WifiDialect dialect, WifiConfigLog& log) {
    namespace rows = wifi_rows;
    const bool step = dialect == WifiDialect::RvxStep;
    const bool list = dialect == WifiDialect::RvxList;
    const bool older = dialect == WifiDialect::Older;
    CQuorErrorStatus status;
    ConfigReader read(&cfg, status);
    WifiCommonSettings c;
    c.autoRange = IniFlag(read, rows::kAutoRange) ? 1u : 0u;
    c.retryTimes = IniInteger(read, rows::kRetryTimes);
    c.rfPort = static_cast<uint8_t>(ExtractFirstInteger(read.Text(rows::kRfPort).c_str()));
    c.spectral_mask_plot = IniFlag(read, rows::kMaskPlot);
    c.spectral_mask_setting = IniFlag(read, rows::kMaskSetting);
    c.spectral_mask_save_graph = IniFlag(read, rows::kMaskSaveGraph);
    c.device_support_mimo = IniFlag(read, rows::kMimo);
    c.temperature_compensation = IniFlag(read, rows::kTemperatureCompensation);
    c.backup_calibration = IniFlag(read, rows::kBackupCalibration);
    c.retry = IniInteger(read, rows::kRetry, list ? "0" : "1");
    c.debug_mode = IniInteger(read, rows::kDebugMode);
    c.cal_delay_ms = IniInteger(read, rows::kCalDelay);
    if (!older) {
        c.carkit_24g_core0 = IniInteger(read, rows::kCarkit24Core0);
        c.carkit_24g_core1 = IniInteger(read, rows::kCarkit24Core1);
        c.carkit_5g_core0 = IniInteger(read, rows::kCarkit5Core0);
        c.carkit_5g_core1 = IniInteger(read, rows::kCarkit5Core1);
        c.hw_tx = IniInteger(read, rows::kHwTx);
        c.inter_packet_gap = IniInteger(read, rows::kInterPacketGap);
    }
    if (!list)
        c.fetch_sem_type = IniInteger(read, rows::kFetchSemType);
    if (list) {
        c.meas_on_exception = IniInteger(read, rows::kMeasOnException);
        c.capture_analyzer_type = IniInteger(read, rows::kCaptureAnalyzerType);
        // As the file object reads a real: its leading number, 0 for a text that holds none.
        const std::string vsa = read.Raw(rows::kTriggerVsa, nullptr);
        c.trigger_vsa = ParseIniDouble(vsa.c_str());
        if (!std::isfinite(c.trigger_vsa)) {
            read.Refuse(rows::kTriggerVsa, nullptr, vsa, "no finite number");
        }
    }
    if (step) {
        c.CheckFailContinueTest = TextIs(read.Text(rows::kContinueAfterFail), "on");
        log.lines.push_back("CheckFailContinueTest = " +
                            std::to_string(c.CheckFailContinueTest ? 1 : 0));
        c.Dump_CR_Log = TextIs(read.Text(rows::kDumpCrLog), "on");
        log.lines.push_back("Dump_CR_Log = " + std::to_string(c.Dump_CR_Log ? 1 : 0));
        c.tx_cr_script_path = Path(read, rows::kTxCrScript);
        c.rx_cr_script_path = Path(read, rows::kRxCrScript);
        const std::string stress = read.Text(rows::kOnOffStress);
        // Only this switch also takes "1"; for CheckFailContinueTest and Dump_CR_Log a "1" means
        // off, as only "on" in any letter case counts.
        c.DUT_OnOffStress = TextIs(stress, "on") || stress == "1";
        c.onoff_cr_script_path = Path(read, rows::kOnOffCrScript);
    }
    return c;
}

}  // namespace wifi

namespace {
constexpr char kReportSection[] = "[Wifi TEST]";
}

CWifiNSFTClass::CWifiNSFTClass(IItemHandle* owner, uint32_t handleId, wifi::WifiDialect dialect)
    : IWcnInterface(owner, handleId), m_dialect(dialect) {
    // ItemMode() depends on m_dialect, which the initialiser list has set by now. The owner is
    // used below without a null test, so it must be a real object.
    DescribeTest({RAT_INDEX_WIFI, "-------------- WIFI Test start --------------",
                  "--------------- WIFI Test end ---------------", 10130, 10155, kReportSection,
                  ItemMode()});
    m_txSwitch = owner->WifiTxTestEnabled();
    m_rxSwitch = owner->WifiRxTestEnabled();
    // The pointer form of dynamic_cast gives null for an owner that is no IRfPortOwner, so the
    // port handle is then built with a null owner.
    m_portHandle = std::make_unique<CRfPortHandleClass>(
        handleId, RAT_INDEX_WIFI, dynamic_cast<IRfPortOwner*>(owner), &m_errorStatus);
}

CWifiNSFTClass::~CWifiNSFTClass() = default;

E_MODE_INDEX_T CWifiNSFTClass::ItemMode() const {
    return m_dialect == wifi::WifiDialect::RvxList ? MODE_INDEX_LIST : MODE_INDEX_TRADITIONAL;
}

// Both statuses get the same item and mode. StartCheck calls this before it sets the code, so that
// the status it throws carries them.
void CWifiNSFTClass::SetItemText() {
    m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_NSFT, ItemMode());
    m_infoStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_NSFT, ItemMode());
}

const char* CWifiNSFTClass::GetClassName() const {
    switch (m_dialect) {
        case wifi::WifiDialect::Older:
            return "CWifiTestClass";
        case wifi::WifiDialect::RvxStep:
            return "CWifiRVXNsftClass";
        case wifi::WifiDialect::RvxList:
            return "CWifiRVXListNsftClass";
    }
    return "CWifiNSFTClass";
}

std::string CWifiNSFTClass::QualifiedName(const char* method) const {
    return std::string("QUORCalibrationLibrary::") + GetClassName() + "::" + method;
}

namespace {

// The lines of a dialect's configuration reading.
struct WifiParseTexts {
    const char* testLine;
    const char* commonLine;
    const char* commonMethod;
    const char* caseLine;
    const char* caseMethod;  // null: the case reading's failure passes on unnamed
};
// The records are function statics, so the returned reference stays valid after the call. A
// dialect that no case names gets the older set's texts.
const WifiParseTexts& ParseTextsOf(wifi::WifiDialect dialect) {
    static const WifiParseTexts kOlder{
        "CWifiTestClass::ParseTestConfig", "CWifiTestClass::ParseCommonConfig()",
        "QUORCalibrationLibrary::CWifiTestClass::ParseCommonConfig",
        "CWifiTestClass::ParseTestCaseConfig()",
        "QUORCalibrationLibrary::CWifiTestClass::ParseTestCaseConfig"};
    // The step mode names its common settings' and cases' lines as the older set does.
    static const WifiParseTexts kStep{
        "CWifiRVXNsftClass::ParseTestConfig", "CWifiTestClass::ParseCommonConfig()",
        "QUORCalibrationLibrary::CWifiRVXNsftClass::ParseCommonConfig",
        "CWifiTestClass::ParseTestCaseConfig()", nullptr};
    static const WifiParseTexts kList{
        "CWifiRVXListNsftClass::ParseTestConfig", "CWifiRVXListNsftClass::ParseCommonConfig()",
        "QUORCalibrationLibrary::CWifiRVXListNsftClass::ParseCommonConfig",
        "CWifiRVXListNsftClass::ParseTestCaseConfig()", nullptr};
    switch (dialect) {
        case wifi::WifiDialect::Older:
            return kOlder;
        case wifi::WifiDialect::RvxStep:
            return kStep;
        case wifi::WifiDialect::RvxList:
            return kList;
    }
    return kOlder;
}

}  // namespace

// A failure is handled in two layers. The inner catch logs the failed step and rethrows the same
// object; the outer one logs the overall line and throws m_errorStatus with code 1002, whatever
// code the step raised. So a refused case row in the older set gives the step's line, the status
// under ParseTestCaseConfig, the overall line and the status under ParseTestConfig, while in the
// RVX sets it gives only the step's line and the overall line.
void CWifiNSFTClass::ParseTestConfig() {
    const WifiParseTexts& texts = ParseTextsOf(m_dialect);
    Log(m_handleId, "%s", texts.testLine);
    wifi::WifiConfigLog log;
    const auto flush = [&] {
        for (const std::string& line : log.lines)
            Log(m_handleId, "%s", line.c_str());
        for (const std::string& line : log.errors)
            LogError(m_handleId, "%s", line.c_str());
        // Emptying the log matters, because a failed step flushes in stepFailed and again in the
        // outer catch; its lines would otherwise appear twice.
        log = wifi::WifiConfigLog{};
    };
    // A reading step's failure: its lines, its own failure line and, where it names itself,
    // the status under its name.
    const auto stepFailed = [&](const CQuorErrorStatus& failure, const char* method) {
        flush();
        LogError(m_handleId, "Parse WIFI TEST config failed, please check the config file");
        // Mends the loss of which key a row refused: the refusal keeps its own detail.
        m_errorStatus.SetError(1002, failure.GetDetail());
        if (method != nullptr)
            LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    };
    try {
        TIniFile* cfg = m_owner->GetCfg();
        if (cfg == nullptr) {
            throw CQuorErrorStatus(
                1002,
                ErrorDetailSectionKeyword(wifi::kCommonSection, "configuration file").c_str());
        }
        Log(m_handleId, "%s", texts.commonLine);
        try {
            // A throw leaves the old m_settings in place, as the assignment comes after the reader
            // returns. If the cases fail later, the new settings stay beside the old cases.
            m_settings = wifi::ReadWifiCommonSettings(*cfg, m_dialect, log);
        } catch (const CQuorErrorStatus& failure) {
            stepFailed(failure, texts.commonMethod);
            throw;
        }
        flush();
        Log(m_handleId, "%s", texts.caseLine);
        try {
            m_cases = wifi::ReadWifiTestCases(*cfg, m_dialect, log);
        } catch (const CQuorErrorStatus& failure) {
            stepFailed(failure, texts.caseMethod);
            throw;
        }
        flush();
    } catch (const CQuorErrorStatus& failure) {
        flush();
        LogError(m_handleId, "Parse WIFI Test config failed, please check the config file");
        // Mends the loss of which key a row refused: the refusal keeps its own detail.
        m_errorStatus.SetError(1002, failure.GetDetail());
        // The RVX sets pass the failing step's status on; the older set names its own parse.
        if (m_dialect == wifi::WifiDialect::Older)
            LogError(m_handleId, "%s() %s", QualifiedName("ParseTestConfig").c_str(),
                     m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

// Passes quietly only when both case lists are empty; a single Tx or Rx case is enough to raise
// 1002. ParseTestConfig must have filled the lists first, or there is nothing to judge.
void CWifiNSFTClass::StartTest() {
    if (m_cases.tx.empty() && m_cases.rx.empty())
        return;
    m_errorStatus.SetError(
        1002,
        ErrorDetailSectionKeyword(wifi::kCommonSection, "no WiFi test steps for this command set")
            .c_str());
    LogError(m_handleId, "%s() %s", QualifiedName("StartTest").c_str(),
             m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

namespace {
// The outer key is the case and the inner one the channel. One failed channel fails the whole
// direction and ends the search; empty results count as not failed.
bool AnyChannelFailed(const std::map<int32_t, std::map<int32_t, WifiChannelOutcome>>& results) {
    for (const auto& byCase : results) {
        for (const auto& byChannel : byCase.second) {
            if (byChannel.second.failed)
                return true;
        }
    }
    return false;
}
}  // namespace

bool CWifiNSFTClass::StartTxCheck() {
    return AnyChannelFailed(m_WifiTxTestReseult);
}

bool CWifiNSFTClass::StartRxCheck() {
    return AnyChannelFailed(m_WifiRxTestReseult);
}

// The older set judges both directions whatever the switches say; the RVX sets judge only those
// switched on, and one switched off counts as not failed. With Tx off and a failed Rx channel, the
// step mode gets false and true, hence 4000 with the Rx line. A pass returns before any status is
// set here.
void CWifiNSFTClass::StartCheck() {
    const bool list = m_dialect == wifi::WifiDialect::RvxList;
    Log(m_handleId, list ? "CWifiRVXListNsftClass::StartCheck()" : "CWifiTestClass::StartCheck()");
    m_owner->AddReportLine(kReportSection, "WIFI Test Result");
    const bool rvx = m_dialect != wifi::WifiDialect::Older;
    // Properties left from earlier rows could otherwise end up on the first rows of this check.
    if (rvx)
        m_reportManager.ResetProperties();
    // Both checks run (their report lines are wanted) before the verdict is raised.
    const bool txFailed = (!rvx || m_txSwitch) ? StartTxCheck() : false;
    const bool rxFailed = (!rvx || m_rxSwitch) ? StartRxCheck() : false;
    const wifi::WifiCheckVerdict verdict = wifi::DecideWifiCheck(txFailed, rxFailed);
    if (verdict.code == 0)
        return;
    SetItemText();
    // Mends a 4000 carrying the detail of a failed dump the test went on after: its own, empty.
    m_errorStatus.SetError(verdict.code, "");
    LogError(m_handleId, "%s", verdict.line.c_str());
    LogError(m_handleId, "%s() %s", QualifiedName("StartCheck").c_str(),
             m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

namespace {
// The report properties and section of the RVX items' check rows.
constexpr char kRowSection[] = "[Wifi TEST]";
// Property ids for the report manager. The Tx and Rx row writers share the name and path ids,
// while the frequency and power ids are set only for Tx rows.
constexpr int kRowName = 0;
constexpr int kRowUplinkMHz = 5;
constexpr int kRowPath = 12;
constexpr int kRowTxPower = 22;
constexpr unsigned int kRvxCapabilityMs = 5000;
}  // namespace

// CheckWifiTx drives this: it gets the cases and results and calls the hooks below, which turn
// each value into a report manager row. The hooks hold references to locals and to this object, so
// they are good only during the call. The plain log and report lines come back in the outcome and
// are written after those rows.
bool CWifiNSFTClass::ReportRvxTxCheck(const wifi::OlderTxResults& results,
                                      const wifi::TxCheckStyle& style) {
    const wifi::WifiTxTestCase* current = nullptr;
    wifi::TxCheckRows rows;
    rows.caseStarted = [&](const wifi::WifiTxTestCase& c) {
        current = &c;
        const std::string name =
            wifi::RvxReportItemName(wifi::CaseDirection::Tx, c.channel_type, c.test_condition,
                                    c.rate_name, c.bw_name, m_dialect);
        m_reportManager.SetProperty(kRowName, name.c_str());
        m_reportManager.SetProperty(kRowPath, c.ANT);
    };
    rows.channel = [&](int32_t mhz) { m_reportManager.SetProperty(kRowUplinkMHz, mhz); };
    rows.range = [&](const char* item, const char* unit, double value, double upper, double lower) {
        // The Tx power belongs to the OutputPower row alone: it is set just before that row and
        // removed after it, or the following rows would carry it too.
        const bool power = std::strcmp(item, "OutputPower") == 0;
        if (power && current != nullptr)
            m_reportManager.SetProperty(kRowTxPower, current->tx_power);
        m_reportManager.CheckAndReport(item, unit, value, upper, lower);
        if (power)
            m_reportManager.RemoveProperty(kRowTxPower);
    };
    rows.upper = [&](const char* item, const char* unit, double value, double upper) {
        m_reportManager.CheckUpperAndReport(item, unit, value, upper);
    };
    rows.flag = [&](const char* item, bool failed) {
        m_reportManager.ReportFailFlag(item, failed ? 1 : 0);
    };
    const wifi::OlderCheckOutcome outcome = wifi::CheckWifiTx(
        m_cases.tx, results,
        [this](double value, double upper) {
            return m_reportManager.CheckUpperAndReport("LOLeakage", "dB", value, upper);
        },
        style, rows);
    for (const std::string& line : outcome.log)
        Log(m_handleId, "%s", line.c_str());
    for (const std::string& line : outcome.lines)
        m_owner->AddReportLine(kRowSection, line);
    return outcome.failed;
}

// Returns an empty value when the call's result isn't 0; the caller must test for that before
// using the facts. The zeroed capability is then left unread, so no made-up chip is derived from
// it.
std::optional<wifi::RvxChipFacts> CWifiNSFTClass::QueryRvxChip() {
    Log(m_handleId, "SP_QUOR_WiFi_RVX_GetChipCapability_r()");
    WifiChipCapability capability{};
    const QUOR_RESULT asked = ReturnedCalls().SP_QUOR_WiFi_RVX_GetChipCapability_r(
        static_cast<int>(m_handleId), kRvxCapabilityMs, &capability);
    std::optional<wifi::RvxChipFacts> chip;
    if (asked == 0) {
        chip = wifi::DeriveRvxChip(capability);
        Log(m_handleId, "version= 0x%04X,protocol = %d,antNum = %d, dbdc = %d,antSwap= %d,hwTX =%d",
            chip->version, static_cast<int>(capability.protocol),
            static_cast<int>(capability.antennaCount), static_cast<int>(capability.dbdc),
            static_cast<int>(chip->antSwap), static_cast<int>(chip->hwTx));
        Log(m_handleId, "ralmo3 = 0x%02X", chip->architecture);
    }
    // Logged in both cases; a failed query shows 0, the same as a chip with DBDC off, so only the
    // returned value tells the two apart.
    Log(m_handleId, "DBDC_enable = %d", chip && chip->dbdcEnable ? 1 : 0);
    return chip;
}

void CWifiNSFTClass::CheckLine(const std::string& line) {
    Log(m_handleId, "%s", line.c_str());
    m_owner->AddReportLine(kRowSection, line);
}

// Name and path are set here before any row of the case is reported, the same two properties the
// Tx side sets in its caseStarted hook.
void CWifiNSFTClass::StartRvxRxCaseRows(const wifi::WifiRxTestCase& c) {
    const bool is24 = c.channel_type == 0;
    // An Rx case's texts: the translations are logged with the Rx direction (1).
    const auto traced = [&](int32_t value, int32_t kind) {
        const wifi::TracedText t =
            wifi::TraceTranslation(m_dialect, value, c.test_condition, kind, is24, 1);
        for (const std::string& line : t.log)
            Log(m_handleId, "%s", line.c_str());
        return t.text;
    };
    // Three separate statements fix the order of the translation log lines, since C++ leaves the
    // evaluation order of function arguments open. The named strings also keep the c_str()
    // pointers valid through the WifiText call.
    const std::string condition = traced(c.test_condition, 0);
    const std::string bandwidth = traced(c.dbw, 2);
    const std::string rate = traced(c.rate.dll_data, 5);
    CheckLine(wifi::WifiText(
        "WIFI RX Test case: %d, Condition: %s, Rate: %s, %s, VSG power: %.2f, ANT: %d",
        c.case_index, condition.c_str(), rate.c_str(), bandwidth.c_str(), c.vsg_power_level,
        c.ANT));
    const std::string name =
        wifi::RvxReportItemName(wifi::CaseDirection::Rx, c.channel_type, c.test_condition,
                                c.rate_name, c.bw_name, m_dialect);
    m_reportManager.SetProperty(kRowName, name.c_str());
    m_reportManager.SetProperty(kRowPath, c.ANT);
    Log(m_handleId, "Check test items of case %d", c.case_index);
}

}  // namespace QUORCalibrationLibrary
