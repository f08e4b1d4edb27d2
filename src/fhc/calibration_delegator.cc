#include "fhc/calibration_delegator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "fhc/fhc_config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_summary_line.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_band_records.h"
#include "target/mmrf_capability_agent.h"
#include "target/quor_get_mmrf_dynamic_md_band_info_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kQualified = "QUORCalibrationLibrary::CCalibrationDelegator::";
constexpr size_t kItemSupportBypassCarkit = 96;
constexpr size_t kItemSupportRxTriggerFhc = 106;
constexpr uint32_t kSummaryBasicInformation = 0;
constexpr uint32_t kSummaryRat = 3;
constexpr uint32_t kSummaryUserBand = 14;
constexpr uint32_t kSummaryCrossRatShare = 15;
constexpr uint32_t kSummaryBandCombine = 16;
constexpr uint32_t kSummaryCarkitCombine = 17;

std::string Qualified(const char* name) {
    return std::string(kQualified) + name;
}

template <typename Container>
std::string Joined(const Container& values, const char* separator) {
    std::string text;
    for (const auto& value : values) {
        if (!text.empty()) {
            text += separator;
        }
        text += std::to_string(static_cast<long long>(value));
    }
    return text;
}

}  // namespace

CCalibrationDelegator::CCalibrationDelegator(IItemHandle& handle, uint32_t handleId, uint32_t rat)
    : m_handle(handle),
      m_handleId(handleId),
      m_rat(rat),
      m_report(std::make_unique<ReportManager>(handle.GetReportOwner(), handleId)) {
    m_report->SetReportSection(rat == 0 ? "[LTE FHC]" : "[NR FHC]");
    m_report->SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_report->SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_report->SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_report->PrintReportTypeInformation();
    m_rxCbFrequency = {{46, {5325000, 5712500}},
                       {77, {3595000, 4045000}},
                       {78, {3462500, 3712500}},
                       {79, {4550000, 4850000}},
                       {96, {6212500, 6812500}}};
}

CCalibrationDelegator::~CCalibrationDelegator() = default;

std::string CCalibrationDelegator::Section(const char* lteSection) const {
    std::string section = lteSection;
    if (m_rat != 0) {
        const size_t at = section.find("LTE");
        if (at != std::string::npos) {
            section.replace(at, 3, "NR");
        }
    }
    return section;
}

ConfigReader CCalibrationDelegator::Reader(int32_t code) {
    return ConfigReader(m_handle.GetCfg(), *m_pErrorStatus, code);
}

uint32_t CCalibrationDelegator::CapabilityWord(size_t item) {
    S_MMRF_UE_CAPABILITY block;
    return m_handle.GetMmrfUeCapability(&block)->items[item];
}

void CCalibrationDelegator::Raise(int32_t code, const std::string& detail) {
    m_pErrorStatus->SetError(code, detail.c_str());
    RaiseStatus();
}

void CCalibrationDelegator::RaiseStatus() {
    throw CQuorErrorStatus(*m_pErrorStatus);
}

void CCalibrationDelegator::Wrapped(const char* name, const char* statusLine, const char* otherLine,
                                    bool otherFirst, const std::function<void()>& body) {
    const std::string qualified = Qualified(name);
    try {
        body();
    } catch (const CQuorErrorStatus& status) {
        LogError(m_handleId, statusLine, qualified.c_str(), status.GetStatusText());
        throw;
    } catch (...) {
        if (otherFirst) {
            LogError(m_handleId, otherLine, qualified.c_str(), m_pErrorStatus->GetStatusText());
        }
        m_pErrorStatus->SetError(3000, qualified.c_str());
        if (!otherFirst) {
            LogError(m_handleId, otherLine, qualified.c_str(), m_pErrorStatus->GetStatusText());
        }
        RaiseStatus();
    }
}

bool CCalibrationDelegator::WrappedBool(const char* name, const char* line,
                                        const std::function<bool()>& body) {
    try {
        return body();
    } catch (const CQuorErrorStatus&) {
        LogError(m_handleId, "%s", line);
        throw;
    } catch (...) {
        LogError(m_handleId, "%s", line);
        Raise(3000, Qualified(name));
    }
}

// ---- Common settings ----

void CCalibrationDelegator::ParseCommonConfig() {
    Wrapped("ParseCommonConfig", "%s() %s", "%s() %s", false, [&] {
        Log(m_handleId, "%s()", Qualified("ParseCommonConfig").c_str());
        ParseCentralFreqInfo();
        ParseCheckRange();
        ParseBypassedCarkit();
        ParseTxConfig();
        ParseRxConfig();
        ParseLogConfig();
        ParseCalPointReductionConfig();
        ConfigReader reader = Reader(1002);
        m_trxRatio = [&] {
            try {
                return reader.Integer(fhc_rows::kTrxRatio);
            } catch (const CQuorErrorStatus&) {
                LogError(m_handleId, "TRX_RATIO = %s is not supported now",
                         reader.Raw(fhc_rows::kTrxRatio, nullptr).c_str());
                throw;
            }
        }();
        const std::string fhcSection = Section("LTE FHC");
        const ConfigRow retry = InSection(fhc_rows::kRetryCountByCid, fhcSection.c_str());
        m_retryCountByCid = Reader().Integer(retry);
        Log(m_handleId, "Parse TRX_RATIO = %d", m_trxRatio);
        Log(m_handleId, "Parse retry count = %d", m_retryCountByCid);
    });
}

void CCalibrationDelegator::ParseCrossRatShare() {
    Wrapped("ParseCrossRatShare", "%s() %s", "%s() %s", true, [&] {
        Log(m_handleId, "%s()", Qualified("ParseCrossRatShare").c_str());
        const std::string text = Reader().Text(fhc_rows::kCrossRatShare);
        m_crossRatShare = text.find('Y') != std::string::npos;
        Log(m_handleId, "User configure CrossRat Share Setting: %s", text.c_str());
    });
}

void CCalibrationDelegator::ParseIsRxTrigger() {
    const std::string section = Section("LTE FHC");
    ConfigReader reader = Reader();
    const int32_t testMode = reader.Integer(fhc_rows::kTestMode);
    m_isMultiDutMode = testMode == 3;
    const bool txSelected =
        m_handle.GetStartConfig().Flag(m_rat == 0 ? START_FLAG_LTE_APC : START_FLAG_NR_APC);
    if (m_isMultiDutMode) {
        if (txSelected) {
            Log(m_handleId, "[RX trigger] disable multi DUTs mode since it is Tx trigger mode");
            m_rxTriggerMode = false;
            m_isMultiDutMode = false;
        } else {
            m_rxTriggerMode = true;
        }
    } else {
        m_rxTriggerMode = reader.Flag(InSection(fhc_rows::kRxTriggerMode, section.c_str()));
        if (m_rxTriggerMode && txSelected) {
            const char* text =
                "one button TRX only support multi DUTs flow, please check CFG section: [Multi "
                "Dut Setting], Keyword: TestMode";
            LogError(m_handleId, "%s", text);
            Raise(6001, text);
        }
    }
    Log(m_handleId, "[RX trigger] m_isMultiDutMode = %d", m_isMultiDutMode ? 1 : 0);
    Log(m_handleId, "[RX trigger] RX_TRIGGER_MODE = %d", m_rxTriggerMode ? 1 : 0);
    const uint32_t word = CapabilityWord(kItemSupportRxTriggerFhc);
    if (m_rxTriggerMode && (word & 0x3u) != 0x3u) {
        m_pErrorStatus->SetError(4004, "support_rx_trigger_fhc");
        LogError(m_handleId, "%s() %s.", Qualified("ParseIsRxTrigger").c_str(),
                 m_pErrorStatus->GetStatusText());
        RaiseStatus();
    }
    const ConfigRow signalRow = InSection(fhc_rows::kSignalTime, section.c_str());
    m_signalTime = reader.Integer(signalRow, nullptr, static_cast<int32_t>((word >> 2) & 0xFFu));
    // The phone's sync steps fill the signal time less 13 ms: a shorter time has no room.
    if (m_rxTriggerMode && m_signalTime < 13) {
        ConfigReader(m_handle.GetCfg(), *m_pErrorStatus, 1002)
            .Refuse(signalRow, nullptr, std::to_string(m_signalTime),
                    "below the 13 ms the RX-trigger sync steps need");
    }
    Log(m_handleId, "[RX trigger] m_signalTime(ms) = %d", m_signalTime);
    m_triggerPowerOffset = static_cast<uint16_t>(
        reader.Integer(InSection(fhc_rows::kTriggerPowerOffset, section.c_str())) & 0xFFFF);
    Log(m_handleId, "[RX trigger] m_triggerPowerOffset = %d", m_triggerPowerOffset);
    m_triggerPowerLevel = reader.Integer(InSection(fhc_rows::kTriggerPowerLevel, section.c_str()));
    Log(m_handleId, "[RX trigger] m_triggerPowerLevel = %d", m_triggerPowerLevel);
}

void CCalibrationDelegator::ParseTxConfig() {
    Log(m_handleId, "%s()", Qualified("ParseTxConfig").c_str());
    ParsePowerBackOffSetting();
    ParseSubbandSetting();
    ParsePCMaxOffsetCheckSetting();
}

void CCalibrationDelegator::ParseRxConfig() {
    Wrapped("ParseRxConfig", "%s() %s", "%s() %s", false, [&] {
        Log(m_handleId, "%s()", Qualified("ParseRxConfig").c_str());
        ParseRxCommonCfg();
    });
}

void CCalibrationDelegator::ParseRxCommonCfg() {
    Wrapped("ParseRxCommonCfg", "%s() %s", "Parse RX common CFG failed.", true, [&] {
        Log(m_handleId, "CCalibrationDelegator::ParseRxCommonCfg ()");
        const std::string section = Section("LTE RSSI/LNA table");
        m_skipRxdPathCheck = static_cast<uint8_t>(
            Reader().Integer(InSection(fhc_rows::kSkipRxdPathCheck, section.c_str())));
    });
}

void CCalibrationDelegator::ParseLogConfig() {
    Wrapped("ParseLogConfig", "%s() %s", "Parse CSV Log CFG failed.", true, [&] {
        Log(m_handleId, "CCalibrationDelegator::ParseLogConfig()");
        const std::string section = Section("LTE Common");
        m_enableCsvLog = Reader().Flag(InSection(fhc_rows::kEnableCsvLog, section.c_str()));
    });
}

void CCalibrationDelegator::ParseCalPointReductionConfig() {
    Wrapped("ParseCalPointReductionConfig", "%s() %s", "Parse CalPointReduction CFG failed.", true,
            [&] {
                Log(m_handleId, "CCalibrationDelegator::ParseCalPointReductionConfig()");
                m_enableCalPointReduction =
                    static_cast<uint8_t>(Reader().Integer(fhc_rows::kEnableCalPointReduction));
            });
}

void CCalibrationDelegator::ParseSubbandSetting() {
    const std::string qualified = Qualified("ParseSubbandSetting");
    try {
        Log(m_handleId, "CCalibrationDelegator::ParseSubbandSetting()");
        m_readTxSubbandInitialPaGain = Reader().Flag(fhc_rows::kReadTxSubbandInitialPaGain);
    } catch (...) {
        // Every failure here, a refused value included, reads as the tool's own.
        LogError(m_handleId, "Parse subband read initial value or not failed");
        Raise(3000, qualified);
    }
}

void CCalibrationDelegator::ParsePCMaxOffsetCheckSetting() {
    const std::string qualified = Qualified("ParsePCMaxOffsetCheckSetting");
    try {
        Log(m_handleId, "CCalibrationDelegator::ParsePCMaxOffsetCheckSetting()");
        const std::string section = Section("LTE TPC table");
        m_enablePcMaxOffsetCheck =
            Reader().Flag(InSection(fhc_rows::kEnablePcMaxOffsetCheck, section.c_str()));
    } catch (...) {
        LogError(m_handleId, "Parse PC Max offset check setting failed");
        Raise(3000, qualified);
    }
}

void CCalibrationDelegator::ParsePowerBackOffSetting() {
    Wrapped("ParsePowerBackOffSetting", "%s() %s", "Parse power back off setting failed", true,
            [&] {
                Log(m_handleId, "CCalibrationDelegator::ParsePowerBackOffSetting()");
                const std::string section = Section("LTE TPC table");
                const ConfigRow row = InSection(fhc_rows::kTpcWantedPowerOffset, section.c_str());
                ConfigReader reader = Reader();
                for (const CBasicCalibrationUnit* unit : m_unitList) {
                    const CalUnitRouteKey& key = unit->RouteKey();
                    if (key.type != CAL_DATA_TX && key.type != CAL_DATA_TX_MULTI_COUPLER) {
                        continue;
                    }
                    const auto* tx = dynamic_cast<const CTxCalibrationUnit*>(unit);
                    const uint32_t bwIdx = tx != nullptr ? tx->m_bwIdx : 0;
                    const std::string bandName = BandPrefix() + std::to_string(key.band);
                    const std::string cidName = bandName + "_CID" + std::to_string(key.calIndex) +
                                                "_BW" + std::to_string(bwIdx);
                    double value = reader.Real(row, bandName.c_str());
                    const std::string cidKey = ConfigKeyName(row, cidName.c_str());
                    TIniFile* cfg = m_handle.GetCfg();
                    if (cfg != nullptr && cfg->KeyExists(section.c_str(), cidKey.c_str())) {
                        value = reader.Real(row, cidName.c_str());
                    }
                    m_tpcWantedPowerOffset[unit] = value;
                    Log(m_handleId, "[%s] %s = %f", section.c_str(), cidKey.c_str(), value);
                }
            });
}

double CCalibrationDelegator::TpcWantedPowerOffset(const CBasicCalibrationUnit* unit) const {
    const auto it = m_tpcWantedPowerOffset.find(unit);
    return it != m_tpcWantedPowerOffset.end() ? it->second : 0.0;
}

void CCalibrationDelegator::ParseBypassedCarkit() {
    const std::string qualified = Qualified("ParseBypassedCarkit");
    const std::vector<int32_t> carkits =
        Reader().IntegerList(fhc_rows::kBypassCarkits, nullptr, 32);
    m_bypassedCarkits.assign(carkits.begin(), carkits.end());
    if (m_modemGeneration == 6 && !m_bypassedCarkits.empty() &&
        (CapabilityWord(kItemSupportBypassCarkit) & 1u) == 0) {
        LogError(m_handleId,
                 "%s() Bypass carkit is set in config, but the modem does not support "
                 "support_bypass_carkit.",
                 qualified.c_str());
        m_pErrorStatus->SetError(4004, "support_bypass_carkit");
        LogError(m_handleId, "%s() %s.", qualified.c_str(), m_pErrorStatus->GetStatusText());
        RaiseStatus();
    }
    if ((CapabilityWord(kMmrfItemSupportEnSpecificRouteSingleRx) & 1u) != 0) {
        m_bypassedCarkits.push_back(kCarkitSpecificRouteSingleRx);
    }
    Log(m_handleId, "%s() bypass carkits : %s", qualified.c_str(),
        Joined(m_bypassedCarkits, ", ").c_str());
    if (m_unitList.empty()) {
        Log(m_handleId, "%s() empty m_unitList, failed", qualified.c_str());
        Raise(3000, "empty m_unitList");
    }
}

void CCalibrationDelegator::PrintConfigurationSummary(bool bandCombine, bool carkitCombine) {
    const auto line = [&](uint32_t field, const std::string& value, int level) {
        std::string out;
        FormatSummaryLine(out, field, value, level, ": ");
        LogInfo(m_handleId, "%s", out.c_str());
    };
    line(kSummaryBasicInformation, "", 0);
    line(kSummaryRat, RatWord(), 1);
    line(kSummaryCrossRatShare, m_crossRatShare ? "Y" : "N", 1);
    line(kSummaryUserBand, Joined(UserConfigSet(m_rat, USER_CONFIG_CAL_BAND), ", "), 1);
    line(kSummaryBandCombine, bandCombine ? "Y" : "N", 1);
    line(kSummaryCarkitCombine, carkitCombine ? "Y" : "N", 1);
}

// ---- Band sets and TAS bypass lists ----

namespace {

struct UserConfigPattern {
    const char* section;
    const char* key;
    const char* defaultText;
};

constexpr UserConfigPattern kUserConfigPatterns[4] = {
    {"%s Common", "%s_BAND", "1,2,3,4,5"},
    {"EN TAS", "%s_BAND", ""},
    {"EN TAS", "%s_TAS_TX_BYPASS_CID", ""},
    {"EN TAS", "%s_TAS_RX_BYPASS_CID", ""},
};

std::string WithWord(const char* pattern, const char* word) {
    std::string text = pattern;
    const size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, word);
    }
    return text;
}

// The numbers of a free-text list: every character that is no digit, sign, point or exponent
// letter separates, and a piece without a digit ("none") is no number.
std::vector<std::string> NumberPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::string current;
    const auto close = [&] {
        if (current.find_first_of("0123456789") != std::string::npos) {
            pieces.push_back(current);
        }
        current.clear();
    };
    for (const char c : text) {
        const bool numberChar =
            (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
        if (numberChar) {
            current.push_back(c);
        } else {
            close();
        }
    }
    close();
    return pieces;
}

}  // namespace

bool CCalibrationDelegator::GetUserConfigSet(uint32_t rat, UserConfigType kind) {
    const UserConfigPattern& pattern = kUserConfigPatterns[kind & 3];
    const std::string section = WithWord(pattern.section, RatWordOf(rat));
    const std::string key = WithWord(pattern.key, RatWordOf(rat));
    std::set<uint16_t>& set = m_userConfigSets[rat & 1][kind & 3];
    const std::string line = "Parse [" + section + "] " + key + " failed";
    return WrappedBool("GetUserConfigSet", line.c_str(), [&] {
        Log(m_handleId, "%s() rat=%d, type=%d", Qualified("GetUserConfigSet").c_str(),
            static_cast<int>(rat), static_cast<int>(kind));
        TIniFile* cfg = m_handle.GetCfg();
        const std::string text =
            cfg != nullptr ? cfg->ReadString(section.c_str(), key.c_str(), pattern.defaultText)
                           : std::string(pattern.defaultText);
        // A list that fills the buffer may have been cut: read it again into a larger one.
        const std::vector<std::string> pieces = NumberPieces(text);
        bool complete = false;
        for (size_t capacity = 128; capacity <= 2048 && !complete; capacity *= 2) {
            complete = pieces.size() < capacity;
        }
        if (!complete) {
            return false;
        }
        Log(m_handleId, "[CFG] [%s] %s = %s", section.c_str(), key.c_str(), text.c_str());
        const ConfigRow row =
            InSection(WithKey(fhc_rows::kUserConfigNumber, key.c_str()), section.c_str());
        std::vector<uint16_t> values;
        for (const std::string& piece : pieces) {
            // A band or CID is 16 bits: a larger number is no band, not a wrapped one.
            const long long value = std::atoll(piece.c_str());
            if (value < 0 || value > 65535) {
                set.clear();
                Reader().Refuse(row, nullptr, text, "outside 0..65535, a 16-bit band or CID");
            }
            values.push_back(static_cast<uint16_t>(value));
        }
        set.clear();
        set.insert(values.begin(), values.end());
        return true;
    });
}

bool CCalibrationDelegator::GetCalibrationBandFromCfg() {
    return WrappedBool("GetCalibrationBandFromCfg", "Parse calibration band failed", [&] {
        const std::string qualified = Qualified("GetCalibrationBandFromCfg");
        Log(m_handleId, "%s()", qualified.c_str());
        if (!GetUserConfigSet(m_rat, USER_CONFIG_CAL_BAND)) {
            LogError(m_handleId, "%s() Band count in configuration file is more than expected",
                     qualified.c_str());
            return false;
        }
        const std::set<uint16_t>& bands = UserConfigSet(m_rat, USER_CONFIG_CAL_BAND);
        Log(m_handleId, "User configure Band: %s", Joined(bands, ",").c_str());
        if (bands.empty()) {
            LogError(m_handleId, "%s() User did not configure calibration band", qualified.c_str());
            return false;
        }
        if (m_crossRatShare) {
            GetUserConfigSet(1 - m_rat, USER_CONFIG_CAL_BAND);
        }
        return true;
    });
}

bool CCalibrationDelegator::GetCalibrationBandFromDut() {
    return WrappedBool("GetCalibrationBandFromDut", "Parse calibration band failed", [&] {
        Log(m_handleId, "%s()", Qualified("GetCalibrationBandFromDut").c_str());
        std::set<uint16_t>& bands = m_userConfigSets[m_rat & 1][USER_CONFIG_CAL_BAND];
        bands.clear();
        // The band list's rows start with the band number for both RATs.
        std::vector<S_LTE_EXTRA_BAND_RECORD_T> reported;
        const bool ok = m_rat <= 1 && QueryDynamicMdBandInfo(m_handle, m_rat, 0, &reported);
        if (!ok) {
            LogError(m_handleId, "Not supported rat or generation");
            return false;
        }
        for (const S_LTE_EXTRA_BAND_RECORD_T& record : reported) {
            bands.insert(record.band);
        }
        return true;
    });
}

void CCalibrationDelegator::ParseCalBand(bool fromDut) {
    Wrapped("ParseCalBand", "%s() %s", "%s() %s", false, [&] {
        Log(m_handleId, "%s()", Qualified("ParseCalBand").c_str());
        const bool ok = fromDut ? GetCalibrationBandFromDut() : GetCalibrationBandFromCfg();
        const std::string detail =
            fromDut ? std::string("No ") + RatWord() + " calibration bands from DUT"
                    : std::string("Section: [") + RatWord() + " Common], Keyword: \"" + RatWord() +
                          "_BAND\", Value: ";
        if (ok && !UserConfigSet(m_rat, USER_CONFIG_CAL_BAND).empty()) {
            return;
        }
        LogError(m_handleId,
                 "No calibration bands (The intersection of target supported bands and user "
                 "config bands is empty)");
        Raise(1002, detail);
    });
}

bool CCalibrationDelegator::GetTasCalibrationBandFromCfg(uint32_t rat) {
    return WrappedBool("GetTasCalibrationBandFromCfg", "Parse TAS calibration band failed", [&] {
        const std::string qualified = Qualified("GetTasCalibrationBandFromCfg");
        Log(m_handleId, "%s()", qualified.c_str());
        std::set<uint16_t>& calBands = m_userConfigSets[rat & 1][USER_CONFIG_CAL_BAND];
        if (calBands.empty()) {
            GetCalibrationBandFromCfg();
        }
        if (!GetUserConfigSet(rat, USER_CONFIG_TAS_CAL_BAND)) {
            LogError(m_handleId, "%s() Band count in configuration file is more than expected",
                     qualified.c_str());
            return false;
        }
        std::set<uint16_t>& tasBands = m_userConfigSets[rat & 1][USER_CONFIG_TAS_CAL_BAND];
        if (tasBands.empty()) {
            Log(m_handleId, "%s() User did not configure TAS calibration band", qualified.c_str());
            tasBands = calBands;
            return true;
        }
        for (auto it = tasBands.begin(); it != tasBands.end();) {
            if (calBands.count(*it) == 0) {
                LogWarning(m_handleId,
                           "%s() TAS cal band(%d) is not specified in CFG [%s] %s_BAND. Will "
                           "ignore this band for TAS calibration",
                           qualified.c_str(), *it, rat == 0 ? "LTE Common" : "NR Common",
                           RatWordOf(rat));
                it = tasBands.erase(it);
            } else {
                ++it;
            }
        }
        return true;
    });
}

bool CCalibrationDelegator::GetTasCalibrationBand() {
    return WrappedBool("GetTasCalibrationBand", "Parse TAS calibration band failed", [&] {
        Log(m_handleId, "%s()", Qualified("GetTasCalibrationBand").c_str());
        GetTasCalibrationBandFromCfg(m_rat);
        Log(m_handleId, "Final band list for TAS calibration: %s",
            Joined(UserConfigSet(m_rat, USER_CONFIG_TAS_CAL_BAND), ",").c_str());
        if (m_crossRatShare) {
            GetTasCalibrationBandFromCfg(1 - m_rat);
        }
        return true;
    });
}

void CCalibrationDelegator::ParseTasCalBand(bool useCalBands) {
    Wrapped("ParseTasCalBand", "%s() %s", "%s() %s", false, [&] {
        Log(m_handleId, "%s()", Qualified("ParseTasCalBand").c_str());
        if (useCalBands) {
            m_userConfigSets[m_rat & 1][USER_CONFIG_TAS_CAL_BAND] =
                UserConfigSet(m_rat, USER_CONFIG_CAL_BAND);
            return;
        }
        if (!GetTasCalibrationBand() || UserConfigSet(m_rat, USER_CONFIG_TAS_CAL_BAND).empty()) {
            LogError(m_handleId, "No TAS calibration bands");
            Raise(1002,
                  std::string("Section: [EN TAS], Keyword: \"") + RatWord() + "_BAND\", Value: ");
        }
    });
}

bool CCalibrationDelegator::GetTasBypassCidFromCfg(uint32_t rat) {
    bool result = true;
    Wrapped("GetTasBypassCidFromCfg", "%s() %s", "%s() %s", false, [&] {
        const std::string qualified = Qualified("GetTasBypassCidFromCfg");
        Log(m_handleId, "%s()", qualified.c_str());
        if (!GetUserConfigSet(rat, USER_CONFIG_TAS_TX_BYPASS_CID)) {
            LogError(m_handleId,
                     "%s() Bypass TAS TX CID count in configuration file is more than expected",
                     qualified.c_str());
            result = false;
            return;
        }
        if (!GetUserConfigSet(rat, USER_CONFIG_TAS_RX_BYPASS_CID)) {
            LogError(m_handleId,
                     "%s() Bypass TAS RX CID count in configuration file is more than expected",
                     qualified.c_str());
            result = false;
        }
    });
    return result;
}

void CCalibrationDelegator::ParseTasBypassCid() {
    Wrapped("ParseTasBypassCid", "%s() %s", "%s() %s", false, [&] {
        Log(m_handleId, "%s()", Qualified("ParseTasBypassCid").c_str());
        GetTasBypassCidFromCfg(m_rat);
        const std::set<uint16_t>& tx = UserConfigSet(m_rat, USER_CONFIG_TAS_TX_BYPASS_CID);
        const std::set<uint16_t>& rx = UserConfigSet(m_rat, USER_CONFIG_TAS_RX_BYPASS_CID);
        if (!tx.empty()) {
            Log(m_handleId, "User bypass TAS TX CID: %s", Joined(tx, ",").c_str());
        }
        if (!rx.empty()) {
            Log(m_handleId, "User bypass TAS RX CID: %s", Joined(rx, ",").c_str());
        }
        if (m_crossRatShare) {
            GetTasBypassCidFromCfg(1 - m_rat);
        }
    });
}

bool CCalibrationDelegator::IsInUserConfigSet(uint16_t value, uint8_t kind, uint32_t rat) const {
    return rat <= 1 && kind <= 3 && m_userConfigSets[rat][kind].count(value) != 0;
}

bool CCalibrationDelegator::IsTasTxBypassCid(uint16_t calIndex) const {
    return IsInUserConfigSet(calIndex, USER_CONFIG_TAS_TX_BYPASS_CID);
}

bool CCalibrationDelegator::IsTasRxBypassCid(uint16_t calIndex) const {
    return IsInUserConfigSet(calIndex, USER_CONFIG_TAS_RX_BYPASS_CID);
}

bool CCalibrationDelegator::IsCalibrationBand(uint32_t rat, uint16_t band, uint32_t kind) const {
    return IsInUserConfigSet(
        band, static_cast<uint8_t>(kind == 0 ? USER_CONFIG_CAL_BAND : USER_CONFIG_TAS_CAL_BAND),
        rat);
}

bool CCalibrationDelegator::IsTasTxCidBypassed(uint32_t rat, uint16_t calIndex) const {
    return IsInUserConfigSet(calIndex, USER_CONFIG_TAS_TX_BYPASS_CID, rat);
}

bool CCalibrationDelegator::IsTasRxCidBypassed(uint32_t rat, uint16_t calIndex) const {
    return IsInUserConfigSet(calIndex, USER_CONFIG_TAS_RX_BYPASS_CID, rat);
}

// ---- Frequency settings ----

uint32_t CCalibrationDelegator::ReadCentralFreq(const ConfigRow& lteRow, uint16_t band,
                                                uint16_t calIdx, uint32_t fallback) {
    const std::string section = Section("LTE Common");
    const ConfigRow row = InSection(lteRow, section.c_str());
    const std::string bandName = std::string(RatWord()) + "_" + BandPrefix() + std::to_string(band);
    const std::string cidName = bandName + "_CID" + std::to_string(calIdx);
    ConfigReader reader = Reader();
    const int32_t bandValue = reader.Integer(row, bandName.c_str(), static_cast<int32_t>(fallback));
    return static_cast<uint32_t>(reader.Integer(row, cidName.c_str(), bandValue));
}

void CCalibrationDelegator::ParseCentralFreqInfo() {
    Wrapped("ParseCentralFreqInfo", "%s() %s", "Parse up link central channel failed", true, [&] {
        Log(m_handleId, "CCalibrationDelegator::ParseCentralFreqInfo ()");
        if (m_rat > 1) {
            LogError(m_handleId, "RAT parameter error m_rat(%d) is over 1",
                     static_cast<int>(m_rat));
            Raise(3000, Qualified("ParseCentralFreqInfo"));
        }
        for (const CBasicCalibrationUnit* unit : m_unitList) {
            const CalUnitRouteKey& key = unit->RouteKey();
            const auto mid =
                static_cast<uint32_t>(std::trunc((static_cast<double>(key.lowerFrequency) +
                                                  static_cast<double>(key.upperFrequency)) /
                                                 2.0));
            const std::pair<uint16_t, uint16_t> at{key.band, key.calIndex};
            if (key.type == CAL_DATA_TX || key.type == CAL_DATA_TX_MULTI_COUPLER ||
                key.type == CAL_DATA_TAS_TX) {
                m_txCentralFreq[at] =
                    ReadCentralFreq(fhc_rows::kTxCentralFreq, key.band, key.calIndex, mid);
            } else if (key.type == CAL_DATA_RX_LMHB) {
                m_rxCentralFreq[at] =
                    ReadCentralFreq(fhc_rows::kRxCentralFreq, key.band, key.calIndex, mid);
            }
        }
    });
}

uint32_t CCalibrationDelegator::GetTxCentralFreq(uint16_t band, uint16_t calIndex) const {
    const auto it = m_txCentralFreq.find({band, calIndex});
    return it != m_txCentralFreq.end() ? it->second : 0;
}

uint32_t CCalibrationDelegator::GetRxCentralFreq(uint16_t band, uint16_t calIndex) const {
    const auto it = m_rxCentralFreq.find({band, calIndex});
    return it != m_rxCentralFreq.end() ? it->second : 0;
}

bool CCalibrationDelegator::GetRxCbFrequency(uint16_t band, uint32_t* first,
                                             uint32_t* second) const {
    const auto it = m_rxCbFrequency.find(band);
    if (it == m_rxCbFrequency.end()) {
        return false;
    }
    *first = it->second.first;
    *second = it->second.second;
    return true;
}

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kMaskEntries = 64;

std::string AllOnes() {
    std::string text;
    for (size_t i = 0; i < kMaskEntries; ++i) {
        text += "1,";
    }
    return text;
}

std::string MaskText(const std::vector<int8_t>& mask) {
    std::string text;
    for (const int8_t value : mask) {
        if (!text.empty()) {
            text += ", ";
        }
        text += std::to_string(value);
    }
    return text;
}

}  // namespace

std::vector<int8_t> CCalibrationDelegator::ReadMask(const ConfigRow& row, const std::string& name,
                                                    bool logIt) {
    const std::vector<int32_t> values =
        Reader().IntegerList(row, name.c_str(), kMaskEntries, AllOnes().c_str());
    std::vector<int8_t> mask(values.begin(), values.end());
    if (logIt) {
        Log(m_handleId, "%s (len=%d): %s ", ConfigKeyName(row, name.c_str()).c_str(),
            static_cast<int>(mask.size()), MaskText(mask).c_str());
    }
    return mask;
}

void CCalibrationDelegator::ParseCalFreqIndex() {
    Wrapped("ParseCalFreqIndex", "%s() %s", "%s() %s", false, [&] {
        Log(m_handleId, "CCalibrationDelegator::ParseCalFreqIndex(), m_unitList.size = %d",
            static_cast<int>(m_unitList.size()));
        m_rxCalFreqIdx.clear();
        const std::string fhcSection = Section("LTE FHC");
        const std::string tasSection = Section("LTE TAS FHC subband index");
        const ConfigRow fhcRow = InSection(fhc_rows::kCalFrequencyMask, fhcSection.c_str());
        const ConfigRow tasRow = InSection(fhc_rows::kCalFrequencyMask, tasSection.c_str());
        for (const CBasicCalibrationUnit* unit : m_unitList) {
            const CalUnitRouteKey& key = unit->RouteKey();
            const auto* tx = dynamic_cast<const CTxCalibrationUnit*>(unit);
            const uint8_t bwIdx = tx != nullptr ? tx->m_bwIdx : 0;
            const std::string route = std::string(RatWord()) + "_" + BandPrefix() +
                                      std::to_string(key.band) + "_CID" +
                                      std::to_string(key.calIndex);
            const bool tasTx = key.type == CAL_DATA_TAS_TX;
            if (key.type == CAL_DATA_TX || tasTx) {
                // A Tx route is reached through one car kit; a unit without one is no route.
                if (key.carkits.empty()) {
                    Raise(3000, Qualified("ParseCalFreqIndex"));
                }
                std::string name = route + "_BW" + std::to_string(bwIdx);
                if (tasTx) {
                    name += "_carkit" + std::to_string(key.carkits[0]);
                }
                m_txCalFreqIdx[{key.band, key.calIndex, bwIdx, key.carkits[0]}] =
                    ReadMask(tasTx ? tasRow : fhcRow, name + "_TX", true);
            } else if (key.type == CAL_DATA_RX_TYPE1) {
                m_rxCalFreqIdx[{key.band, key.calIndex, key.carkits}] =
                    ReadMask(fhcRow, route + "_RX", true);
            } else if (key.type == CAL_DATA_TAS_RX) {
                MergeTasRxMask(*unit);
            }
        }
    });
}

void CCalibrationDelegator::MergeTasRxMask(const CBasicCalibrationUnit& unit) {
    const std::string qualified = Qualified("ParseCalFreqIndex");
    const CalUnitRouteKey& key = unit.RouteKey();
    // An RXM and an RXD car kit make a TAS Rx route.
    if (key.carkits.size() < 2) {
        Raise(3000, qualified);
    }
    const std::string tasSection = Section("LTE TAS FHC subband index");
    const ConfigRow row = InSection(fhc_rows::kCalFrequencyMask, tasSection.c_str());
    const std::string route = std::string(RatWord()) + "_" + BandPrefix() +
                              std::to_string(key.band) + "_CID" + std::to_string(key.calIndex);
    const uint8_t rxm = key.carkits[0];
    const uint8_t rxd = key.carkits[1];
    const std::string rxmName = route + "_carkit" + std::to_string(rxm) + "_RXM";
    const std::string rxdName = route + "_carkit" + std::to_string(rxd) + "_RXD";
    uint8_t defaults[2] = {};
    if (m_pCalibrationUnit == nullptr ||
        !m_pCalibrationUnit->GetDefaultRxCarkits(key.verifyIndex, &defaults[0], &defaults[1])) {
        LogError(m_handleId, "%s() Failed to get default carkit, m_calIdx = %d", qualified.c_str(),
                 key.calIndex);
        Raise(3000, qualified);
    }
    const bool useRxm = rxm != defaults[0] && rxm != kCarkitSpecificRouteSingleRx;
    const bool useRxd = rxd != defaults[1] && rxd != kCarkitSpecificRouteSingleRx;
    if (!useRxm) {
        Log(m_handleId, "%s() Avoid to use Rxm default carkit %d cal freq list", qualified.c_str(),
            defaults[0]);
    }
    if (!useRxd) {
        Log(m_handleId, "%s() Avoid to use Rxd default carkit %d cal freq list", qualified.c_str(),
            defaults[1]);
    }
    std::vector<int8_t> mask;
    if (useRxm && useRxd) {
        const std::vector<int8_t> a = ReadMask(row, rxmName, false);
        const std::vector<int8_t> b = ReadMask(row, rxdName, false);
        mask.resize(std::max(a.size(), b.size()));
        for (size_t i = 0; i < mask.size(); ++i) {
            const bool on = (i < a.size() && a[i] != 0) || (i < b.size() && b[i] != 0);
            mask[i] = on ? 1 : 0;
        }
        TIniFile* cfg = m_handle.GetCfg();
        const auto raw = [&](const std::string& name) {
            const std::string keyName = ConfigKeyName(row, name.c_str());
            return cfg != nullptr
                       ? cfg->ReadString(tasSection.c_str(), keyName.c_str(), AllOnes().c_str())
                       : AllOnes();
        };
        Log(m_handleId, "%s (len=%d) %s", ConfigKeyName(row, rxmName.c_str()).c_str(),
            static_cast<int>(a.size()), raw(rxmName).c_str());
        Log(m_handleId, "%s (len=%d) %s", ConfigKeyName(row, rxdName.c_str()).c_str(),
            static_cast<int>(b.size()), raw(rxdName).c_str());
    } else if (useRxm || useRxd) {
        mask = ReadMask(row, useRxm ? rxmName : rxdName, true);
    } else {
        std::string carkits = std::to_string(rxm) + ", " + std::to_string(rxd);
        LogError(m_handleId, "%s() ERROR RX TAS carkit info. m_calIdx = %d, carkit = %s",
                 qualified.c_str(), key.calIndex, carkits.c_str());
        Raise(3000, qualified);
    }
    Log(m_handleId, "%s_%s%d_CID%d_carkit%u&%u_RX_CAL_Frequency_Idx (len=%d) %s", RatWord(),
        BandPrefix(), key.band, key.calIndex, rxm, rxd, static_cast<int>(mask.size()),
        MaskText(mask).c_str());
    m_rxCalFreqIdx[{key.band, key.calIndex, key.carkits}] = mask;
}

std::vector<int8_t> CCalibrationDelegator::GetTxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                                                uint8_t bwIdx,
                                                                uint8_t carkit) const {
    const auto it = m_txCalFreqIdx.find({band, calIndex, bwIdx, carkit});
    return it != m_txCalFreqIdx.end() ? it->second : std::vector<int8_t>{};
}

std::vector<int8_t> CCalibrationDelegator::GetRxCalFrequencyIdx(
    uint16_t band, uint16_t calIndex, const std::vector<uint8_t>& carkits) const {
    const auto it = m_rxCalFreqIdx.find({band, calIndex, carkits});
    return it != m_rxCalFreqIdx.end() ? it->second : std::vector<int8_t>{};
}

}  // namespace QUORCalibrationLibrary
