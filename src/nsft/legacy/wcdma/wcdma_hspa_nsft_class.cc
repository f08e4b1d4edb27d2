#include "nsft/legacy/wcdma/wcdma_hspa_nsft_class.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/wcdma/quor_cal_lib_target_wcdma_rf_stop_helper.h"
#include "items/base/wcdma/wcdma_capability_summary.h"
#include "items/base/wcdma/wcdma_pa_drift_comp_helper.h"
#include "nsft/legacy/wcdma/wcdma_nsft_config_rows.h"
#include "nsft/legacy/wcdma/wcdma_nsft_rules.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace rows = wcdma_nsft_rows;

namespace {

// The texts of each mode, whole; the case's number fills the %d.
struct HspaModeTexts {
    const char* startBanner;
    const char* endBanner;
    const char* section;
    const char* commonSection;
    const char* caseSection;
    const char* caseStart;
    const char* caseEnd;
    const char* caseResult;     // the log line
    const char* caseResultRow;  // the report line
};
constexpr HspaModeTexts kHsupaTexts{"-------------- WCDMA HSUPA NSFT start --------------",
                                    "--------------- WCDMA HSUPA NSFT end ---------------",
                                    "[WCDMA HSUPA NSFT]",
                                    "UMTS FDD HSUPA NSFT Common Settings",
                                    "UMTS FDD HSUPA NSFT Test Case %d",
                                    "---- UMTS FDD HSUPA Test Case %d Start ---",
                                    "---- UMTS FDD HSUPA Test Case %d End ---",
                                    "---- UMTS FDD HSUPA Test Case %d Result ---",
                                    "UMTS FDD HSUPA Test Case %d Result"};
constexpr HspaModeTexts kHsdpaTexts{"-------------- WCDMA HSDPA NSFT start --------------",
                                    "--------------- WCDMA HSDPA NSFT end ---------------",
                                    "[WCDMA HSDPA NSFT]",
                                    "UMTS FDD HSDPA NSFT Common Settings",
                                    "UMTS FDD HSDPA NSFT Test Case %d",
                                    "---- UMTS FDD HSDPA Test Case %d Start ---",
                                    "---- UMTS FDD HSDPA Test Case %d End ---",
                                    "---- UMTS FDD HSDPA Test Case %d Result ---",
                                    "UMTS FDD HSDPA Test Case %d Result"};
constexpr unsigned int kStartTimeoutMs = 3000;
constexpr int16_t kHspaOvsf = 20;

// The tester may call it before it measures, to let the phone settle.
void SettleBeforeMeasuring() {
    PauseMilliseconds(350);
}

ConfigRow LimitRow(const char* section, const char* key, const char* def) {
    return InSection(rows::Real("", key, def, "an HSPA limit"), section);
}

// The limits a section gives, the fixed defaults where it has none.
void ReadHspaLimits(ConfigReader& reader, const char* section, WcdmaHspaCase* limits) {
    limits->maxPowerHigh = reader.Real(LimitRow(section, "Max Power Average High (dBm)", "25.0"));
    limits->maxPowerLow = reader.Real(LimitRow(section, "Max Power Average Low (dBm)", "19.0"));
    limits->aclr5 = reader.Real(LimitRow(section, "ACLR 5M (dB)", "-33.0"));
    limits->aclr10 = reader.Real(LimitRow(section, "ACLR 10M (dB)", "-43.0"));
    for (size_t k = 0; k < 4; ++k) {
        const std::string key = "SEM" + std::to_string(k + 1) + " Margin (dB)";
        limits->sem[k] = reader.Real(LimitRow(section, key.c_str(), "3.0"));
    }
}

std::string Format(const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

}  // namespace

CWcdmaHspaNsftClass::CWcdmaHspaNsftClass(IItemHandle* owner, uint32_t handleId, uint8_t mode,
                                         bool constructVirtualBases)
    : CWcdmaNsftClass(owner, handleId, constructVirtualBases),
      m_mode(mode),
      m_hspaCases(kWcdmaNsftCases),
      m_hspaStart(kWcdmaNsftCases),
      m_tester(kWcdmaNsftCases),
      m_hspaResults(kWcdmaNsftCases) {
    const HspaModeTexts& texts = Hsupa() ? kHsupaTexts : kHsdpaTexts;
    m_startBanner = texts.startBanner;
    m_endBanner = texts.endBanner;
    m_section = texts.section;
    m_displayName = m_section.c_str();
    m_reportManager.SetReportSection(m_section);
    std::memset(m_hspaStart.data(), 0, m_hspaStart.size() * sizeof(WcdmaHspaStartRequest));
    std::memset(m_tester.data(), 0, m_tester.size() * sizeof(WcdmaHspaTestCase));
    std::memset(m_hspaResults.data(), 0, m_hspaResults.size() * sizeof(WcdmaHspaResult));
}

CWcdmaHspaNsftClass::~CWcdmaHspaNsftClass() = default;

std::string CWcdmaHspaNsftClass::CaseSection(size_t testCase) const {
    char section[64];
    std::snprintf(section, sizeof section, (Hsupa() ? kHsupaTexts : kHsdpaTexts).caseSection,
                  static_cast<int>(testCase + 1));
    return section;
}

void CWcdmaHspaNsftClass::Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    m_owner->AddReportLine(m_section, text);
}

void CWcdmaHspaNsftClass::ParseNsftConfig() {
    CWcdmaNsftClass::ParseNsftConfig();
    ParseCommonConfig();
    ParseTestCaseConfig();
}

void CWcdmaHspaNsftClass::ParseCommonConfig() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    for (size_t k = 0; k < std::size(rows::kHspaCodes); ++k) {
        const rows::HspaCodeRow& code = rows::kHspaCodes[k];
        m_codes[k] = static_cast<uint32_t>(
            reader.Integer(WithKey(rows::kHspaCode, code.key), nullptr, std::stoi(code.def)));
    }
    for (size_t k = 0; k < std::size(rows::kHspaLevels); ++k) {
        const rows::HspaCodeRow& level = rows::kHspaLevels[k];
        m_levels[k] =
            reader.Real(WithKey(rows::kHspaLevel, level.key), nullptr, std::stod(level.def));
    }
    WcdmaHspaCase limits;
    ReadHspaLimits(reader, (Hsupa() ? kHsupaTexts : kHsdpaTexts).commonSection, &limits);
    for (WcdmaHspaCase& c : m_hspaCases) {
        const bool present = c.present;
        c = limits;
        c.present = present;
    }
}

void CWcdmaHspaNsftClass::ParseTestCaseConfig() {
    const std::string method = "QUORCalibrationLibrary::CWcdmaHspaNsftClass::ParseTestCaseConfig";
    TIniFile* cfg = m_owner->GetCfg();
    ConfigReader reader(cfg, m_errorStatus, 1002);
    bool any = false;
    for (size_t i = 0; i < kWcdmaNsftCases; ++i) {
        WcdmaHspaCase& c = m_hspaCases[i];
        const std::string section = CaseSection(i);
        const char* s = section.c_str();
        c.present = cfg != nullptr && cfg->SectionExists(s);
        if (!c.present) {
            continue;
        }
        any = true;
        c.subTest = static_cast<uint16_t>(reader.Integer(InSection(rows::kSubTest, s)));
        c.downlinkUarfcn = static_cast<uint16_t>(reader.Integer(InSection(rows::kDownlink, s)));
        c.uplinkUarfcn = static_cast<uint16_t>(reader.Integer(InSection(rows::kUplink, s)));
        c.inputLossDb = reader.Real(InSection(rows::kInputLoss, s));
        c.outputLossDb = reader.Real(InSection(rows::kOutputLoss, s));
        // Each case carries the limits of its own section, the fixed defaults where it has none.
        ReadHspaLimits(reader, s, &c);
        const HspaSubTestGains gains = HspaGainsOf(Hsupa(), c.subTest);
        if (!gains.allowed) {
            m_errorStatus.SetError(
                1002,
                ErrorDetailSectionKeywordValue(s, "Sub Test", static_cast<int>(c.subTest)).c_str());
            LogError(m_handleId, "%s() %s", method.c_str(), m_errorStatus.GetStatusText());
            throw m_errorStatus;
        }
        WcdmaHspaStartRequest& start = m_hspaStart[i];
        std::memset(&start, 0, sizeof start);
        AssignR99NsftDutParameter(&start.r99);
        start.r99.downlinkOvsf = kHspaOvsf;
        start.r99.downlinkUarfcn = static_cast<int16_t>(c.downlinkUarfcn);
        start.r99.uplinkUarfcn = static_cast<int16_t>(c.uplinkUarfcn);
        start.r99.dpcchPower = gains.betaC;
        start.r99.dpdchPower = gains.betaD;
        start.subTest = static_cast<uint8_t>(c.subTest);
        WcdmaHspaTestCase& tester = m_tester[i];
        std::memset(&tester, 0, sizeof tester);
        tester.uplinkUarfcn = c.uplinkUarfcn;
        tester.downlinkUarfcn = c.downlinkUarfcn;
        tester.inputCableLossDb = c.inputLossDb;
        tester.outputCableLossDb = c.outputLossDb;
        tester.subTest = c.subTest;
        tester.betaC = gains.betaC;
        tester.betaD = gains.betaD;
        tester.testerCode = gains.testerCode;
        tester.twentyFour = 24;
    }
    if (!any) {
        const std::string first = CaseSection(0);
        m_errorStatus.SetError(1000, ErrorDetailSection(first.c_str()).c_str());
        LogError(m_handleId, "%s() %s", method.c_str(), m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

void CWcdmaHspaNsftClass::TesterPresetting() {
    WcdmaHspaPreSetting& p = m_preSetting;
    std::memset(&p, 0, sizeof p);
    p.eight = 8;
    p.leading = 5000.0;
    std::memcpy(p.codes, m_codes, sizeof p.codes);
    std::memcpy(p.levelsDb, m_levels, sizeof p.levelsDb);
    unsigned char settings[kSpecificSettingsSize] = {};
    ReadSpecificSettings(settings, "QUORCalibrationLibrary::CWcdmaHspaNsftClass::TesterPresetting");
    FillPreSetting(&p.r99, kHspaOvsf);
    const int id = static_cast<int>(m_handleId);
    if (Hsupa()) {
        Calls().VANTIX_WCDMA_NSFT_HSUPA_PreSetting_r(id, &p);
    } else {
        Calls().VANTIX_WCDMA_NSFT_HSDPA_PreSetting_r(id, &p);
    }
}

void CWcdmaHspaNsftClass::StartTest() {
    Log(m_handleId, "CWcdmaHspaNsftClass::StartTest()");
    const CWcdmaPaDriftCompHelper drift(m_handleId, true,
                                        SummarizeWcdmaCapability(WcdmaCapability()));
    TesterPresetting();
    // The phone hears the tester only through a switched port: a run without the R99 test
    // before it would otherwise find no downlink.
    SwitchPortsForCase(kFirstSupportedBand);
    const int id = static_cast<int>(m_handleId);
    for (uint32_t i = 0; i < kWcdmaNsftCases; ++i) {
        if (!m_hspaCases[i].present) {
            continue;
        }
        const int n = static_cast<int>(i + 1);
        Log(m_handleId, (Hsupa() ? kHsupaTexts : kHsdpaTexts).caseStart, n);
        m_owner->CheckIfUserTerminate();
        if (Hsupa()) {
            Calls().VANTIX_WCDMA_NSFT_HSUPA_TestCaseSetting_r(id, &m_tester[i],
                                                              &SettleBeforeMeasuring);
        } else {
            Calls().VANTIX_WCDMA_NSFT_HSDPA_TestCaseSetting_r(id, &m_tester[i],
                                                              &SettleBeforeMeasuring);
        }
        const CQUORCalLibTargetWcdmaRfStopHelper stop(m_handleId);
        m_owner->CheckIfUserTerminate();
        DutStartTestCase(i);
        m_owner->CheckIfUserTerminate();
        if (Hsupa()) {
            Calls().VANTIX_WCDMA_NSFT_HSUPA_FetchResult_r(id, &m_hspaResults[i]);
        } else {
            Calls().VANTIX_WCDMA_NSFT_HSDPA_FetchResult_r(id, &m_hspaResults[i]);
        }
        Log(m_handleId, (Hsupa() ? kHsupaTexts : kHsdpaTexts).caseEnd, n);
    }
}

void CWcdmaHspaNsftClass::DutStartTestCase(uint32_t testCase) {
    Log(m_handleId, "CWcdmaNsftClass::DutTestCaseSyncTest()");
    WcdmaHspaStartRequest& record = m_hspaStart[testCase];
    LogStartRecord(record.r99);
    // Set only when a band is found: the line below then prints band 0, never an unset value.
    uint32_t band = 0;
    const bool found =
        GetBandByUarfcn(m_handleId, m_hspaCases[testCase].downlinkUarfcn, true, &band);
    if (!found || !IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "Band %d not support",
                      found ? static_cast<int>(band + 1) : 0);
        m_errorStatus.SetError(4005, detail);
        LogError(m_handleId, "%s() %s",
                 "QUORCalibrationLibrary::CWcdmaHspaNsftClass::DutStartTestCase",
                 m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
    SetInitialCellPowerIfSupported();
    WcdmaNsftStartConfirm confirm{};
    const int id = static_cast<int>(m_handleId);
    const char* command = Hsupa() ? "QUOR_3Grf_HsupaNsftStart_r" : "QUOR_3Grf_HsdpaNsftStart_r";
    // A refusal's detail names the command alone.
    const QUOR_RESULT started =
        Hsupa()
            ? ReturnedCalls().QUOR_3Grf_HsupaNsftStart_r(id, kStartTimeoutMs, &record, &confirm)
            : ReturnedCalls().QUOR_3Grf_HsdpaNsftStart_r(id, kStartTimeoutMs, &record, &confirm);
    if (started != 0) {
        m_errorStatus.SetError(4001, (std::string("Command: ") + command).c_str());
        LogError(m_handleId, "%s() %s",
                 "QUORCalibrationLibrary::CWcdmaHspaNsftClass::DutStartTestCase",
                 m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

void CWcdmaHspaNsftClass::StartCheck() {
    bool failed = false;
    for (uint32_t i = 0; i < kWcdmaNsftCases; ++i) {
        const WcdmaHspaCase& c = m_hspaCases[i];
        if (!c.present) {
            continue;
        }
        const int n = static_cast<int>(i + 1);
        const HspaModeTexts& texts = Hsupa() ? kHsupaTexts : kHsdpaTexts;
        Log(m_handleId, texts.caseResult, n);
        Line(texts.caseResultRow, n);
        Line(
            "[Test Case %d], Uplink UARFCN, %d, Downlink UARFCN, %d, Input Cable Loss (dB), %f, "
            "Output Cable Loss (dB), %f",
            n, c.uplinkUarfcn, c.downlinkUarfcn, c.inputLossDb, c.outputLossDb);
        const bool power = MaxPowerCheck(i);
        const bool sem = SemCheck(i);
        const bool aclr = AclrCheck(i);
        failed = failed || power || sem || aclr;
    }
    if (failed) {
        const std::string method = "QUORCalibrationLibrary::CWcdmaHspaNsftClass::StartCheck";
        m_errorStatus.SetError(4000, method.c_str());
        LogError(m_handleId, "%s() %s", method.c_str(), m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

bool CWcdmaHspaNsftClass::MaxPowerCheck(uint32_t testCase) {
    const WcdmaHspaCase& c = m_hspaCases[testCase];
    const double power = m_hspaResults[testCase].maxPowerDbm;
    const bool pass = c.maxPowerLow <= power && power <= c.maxPowerHigh;
    Log(m_handleId, "[Max Power] Check Result (%c)", pass ? 'O' : 'X');
    Log(m_handleId, "[Max Power] %.3lf <= %.3lf <= %.3lf", c.maxPowerLow, power, c.maxPowerHigh);
    Line("Max Power (dBm), %f, Lower Limit (dBm), %f, Upper Limit (dBm), %f, %s", power,
         c.maxPowerLow, c.maxPowerHigh, pass ? "PASS" : "FAIL");
    return !pass;
}

bool CWcdmaHspaNsftClass::SemCheck(uint32_t testCase) {
    const WcdmaHspaCase& c = m_hspaCases[testCase];
    const WcdmaHspaResult& r = m_hspaResults[testCase];
    bool marginPass[4];
    bool pass = r.semPassed != 0;
    for (size_t k = 0; k < 4; ++k) {
        marginPass[k] = r.semMarginDb[k] >= c.sem[k];
        pass = pass && marginPass[k];
    }
    const bool flag = r.semPassed != 0;
    const uint32_t id = m_handleId;
    Log(id, "[SEM] Check Result (%c)", flag ? 'O' : 'X');
    Line("[SEM] Check Result, %s", flag ? "PASS" : "FAIL");
    const double* f = r.semFrequencyMHz;
    Log(id, "[SEM][  Frequnency] %.3f, %.3f, %.3f, %.3f", f[0], f[1], f[2], f[3]);
    Line("[SEM] Frequnency, %.3f, %.3f, %.3f, %.3f", f[0], f[1], f[2], f[3]);
    const double* l = r.semLevelDbc;
    Log(id, "[SEM][ Level (dBc)] %7.3f, %7.3f, %7.3f, %7.3f", l[0], l[1], l[2], l[3]);
    Line("[SEM] Level (dBc), %.3f, %.3f, %.3f, %.3f", l[0], l[1], l[2], l[3]);
    const double* m = c.sem;
    Log(id, "[SEM][Margin Limit] %7.3f, %7.3f, %7.3f, %7.3f", m[0], m[1], m[2], m[3]);
    Line("[SEM] Margin Limit, %.3f, %.3f, %.3f, %.3f", m[0], m[1], m[2], m[3]);
    const double* g = r.semMarginDb;
    Log(id, "[SEM][ Margin (dB)] %7.3f, %7.3f, %7.3f, %7.3f", g[0], g[1], g[2], g[3]);
    Line("[SEM] Margin (dB), %.3f, %.3f, %.3f, %.3f", g[0], g[1], g[2], g[3]);
    const auto mark = [&](size_t k) { return marginPass[k] ? "O" : "X"; };
    const auto word = [&](size_t k) { return marginPass[k] ? "PASS" : "FAIL"; };
    Log(id, "[SEM][   Check Result] %7s, %7s, %7s, %7s", mark(0), mark(1), mark(2), mark(3));
    Line("[SEM] Check Result, %s, %s, %s, %s", word(0), word(1), word(2), word(3));
    return !pass;
}

bool CWcdmaHspaNsftClass::AclrCheck(uint32_t testCase) {
    const WcdmaHspaCase& c = m_hspaCases[testCase];
    const double* a = m_hspaResults[testCase].aclrDb;
    const double limits[4] = {c.aclr10, c.aclr5, c.aclr5, c.aclr10};
    bool each[4];
    bool pass = true;
    for (size_t k = 0; k < 4; ++k) {
        each[k] = a[k] <= limits[k];
        pass = pass && each[k];
    }
    const uint32_t id = m_handleId;
    Log(id, "[       ACLR] Check Result (%c)", pass ? 'O' : 'X');
    Line("[ACLR] Check Result, %s", pass ? "PASS" : "FAIL");
    Log(id, "[       ACLR] %-7s, %-7s, %-7s, %-7s", "-10MHz", "-5MHz", "5MHz", "10MHz");
    Line("[ACLR], %s, %s, %s, %s", "-10MHz", "-5MHz", "5MHz", "10MHz");
    Log(id, "[ ACLR Limit] %-7.3f, %-7.3f, %-7.3f, %-7.3f", limits[0], limits[1], limits[2],
        limits[3]);
    Line("[ACLR] Limit, %.3f, %.3f, %.3f, %.3f", limits[0], limits[1], limits[2], limits[3]);
    Log(id, "[ACLR Result] %-7.3f, %-7.3f, %-7.3f, %-7.3f", a[0], a[1], a[2], a[3]);
    Line("[ACLR] Result, %.3f, %.3f, %.3f, %.3f", a[0], a[1], a[2], a[3]);
    const auto word = [&](size_t k) { return each[k] ? "PASS" : "FAIL"; };
    Line("[ACLR] Check Result, %s, %s, %s, %s", word(0), word(1), word(2), word(3));
    return !pass;
}

}  // namespace QUORCalibrationLibrary
