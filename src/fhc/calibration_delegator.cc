/*
 * Reads the common fast-hopping calibration settings for LTE or NR into members that other FHC
 * classes query, and prints a summary of them. ParseCommonConfig runs most steps in a fixed order,
 * while the cross-RAT and Rx-trigger settings are separate calls. Each step reads CFG rows through
 * a ConfigReader tied to the owner's error status, and a failure is logged, stored in that status
 * and thrown as a copy. The status pointer and the unit list must therefore be set before parsing
 * starts. One set of LTE section names serves both RATs, rewritten on the fly for NR.
 */
#include "fhc/calibration_delegator.h"

#include "fhc/fhc_config_rows.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_summary_line.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {

namespace {

// Both are indexes into the items array of the capability block, not bit numbers; the bits tested
// within each word are given where the word is read.
constexpr size_t kItemSupportBypassCarkit = 96;
constexpr size_t kItemSupportRxTriggerFhc = 106;
// These field numbers are passed to FormatSummaryLine, so they have to agree with the numbering it
// uses.
constexpr uint32_t kSummaryBasicInformation = 0;
constexpr uint32_t kSummaryRat = 3;
constexpr uint32_t kSummaryUserBand = 14;
constexpr uint32_t kSummaryCrossRatShare = 15;
constexpr uint32_t kSummaryBandCombine = 16;
constexpr uint32_t kSummaryCarkitCombine = 17;

}  // namespace

std::string CCalibrationDelegator::Qualified(const char* name) {
    return std::string("QUORCalibrationLibrary::CCalibrationDelegator::") + name;
}

// Any non-zero rat counts as NR here. The error status, the unit list and the modem generation are
// not constructor arguments, so the setters have to run before the first parse step.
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
    // Each band maps to the first and second frequency of a pair. The table is fixed and not read
    // from the CFG file, and a band that is not listed has no entry.
    m_rxCbFrequency = {{46, {5325000, 5712500}},
                       {77, {3595000, 4045000}},
                       {78, {3462500, 3712500}},
                       {79, {4550000, 4850000}},
                       {96, {6212500, 6812500}}};
}

CCalibrationDelegator::~CCalibrationDelegator() = default;

// Turns "LTE TPC table" into "NR TPC table" for NR. Only the first "LTE" is replaced, and a name
// without it comes back unchanged; the npos test matters because replace would throw on that
// position.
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

// Dereferences m_pErrorStatus, so this must not be called before SetErrorStatus.
ConfigReader CCalibrationDelegator::Reader(int32_t code) {
    return ConfigReader(m_handle.GetCfg(), *m_pErrorStatus, code);
}

// The word is copied out while the local block is still alive, so nothing returned refers to it.
// The index is not range-checked here; callers pass constants.
uint32_t CCalibrationDelegator::CapabilityWord(size_t item) {
    S_MMRF_UE_CAPABILITY block;
    return m_handle.GetMmrfUeCapability(&block)->items[item];
}

// Stores the code in the owner's status first, because RaiseStatus throws a copy of whatever that
// status holds at the time.
void CCalibrationDelegator::Raise(int32_t code, const std::string& detail) {
    m_pErrorStatus->SetError(code, detail.c_str());
    RaiseStatus();
}

void CCalibrationDelegator::RaiseStatus() {
    throw CQuorErrorStatus(*m_pErrorStatus);
}

// Nested steps rely on the first handler: an inner failure, including one already turned into
// 3000, reaches the outer step as a CQuorErrorStatus, so its code and detail survive and each
// level only adds a log line. Both lines are format strings offered the qualified name and the
// status text; a line without placeholders leaves them unused.
void CCalibrationDelegator::Wrapped(const char* name, const char* statusLine, const char* otherLine,
                                    bool otherFirst, const std::function<void()>& body) {
    const std::string qualified = Qualified(name);
    try {
        body();
    } catch (const CQuorErrorStatus& status) {
        LogError(m_handleId, statusLine, qualified.c_str(), status.GetStatusText());
        throw;
    } catch (...) {
        // The flag decides which status text gets logged: before SetError it is what the status
        // held earlier, after it the text for 3000.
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

// Translates exceptions as Wrapped does, but logs the same fixed line for both kinds, passed
// through "%s" so that a percent sign in it is not taken as a format. A false result from the body
// is returned as it is and is not treated as a failure here.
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
    // ParseBypassedCarkit throws on an empty unit list, so ParseTxConfig, which walks that list,
    // runs only with at least one unit.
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
        m_trxRatio = reader.Integer(fhc_rows::kTrxRatio);
        // Mends a ratio below 1 taken: its loops over the Rx elements behind each Tx element
        // would run about 4.29e9 times as an unsigned count; it is refused as 0 is.
        if (m_trxRatio < 1) {
            LogError(m_handleId, "TRX_RATIO = %d is not supported now", m_trxRatio);
            reader.Refuse(fhc_rows::kTrxRatio, nullptr, std::to_string(m_trxRatio),
                          "no Rx element behind a Tx one");
        }
        // The retry count is kept per RAT, in "LTE FHC" or "NR FHC", whereas TRX_RATIO is read
        // from the section its own row names.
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
        // The search is case-sensitive and matches anywhere in the text: "YES" turns sharing on,
        // while "y" or "N" leaves it off.
        m_crossRatShare = text.find('Y') != std::string::npos;
        Log(m_handleId, "User configure CrossRat Share Setting: %s", text.c_str());
    });
}

// Settles two linked modes. TestMode 3 without the Tx start flag turns both on, and with the flag
// turns both off. With any other TestMode, multi-DUT is off and the CFG flag decides the trigger,
// but a trigger combined with the Tx start flag is refused with 6001. There is no wrapper, so
// errors pass straight to the caller.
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
            // In multi-DUT mode the trigger is implied, so the RX_TRIGGER_MODE row is not read at
            // all.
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
    // Both low bits must be set, so a word ending in binary 01 or 10 is refused with 4004. The
    // test applies only when the trigger is wanted; a modem without support still passes with it
    // off.
    if (m_rxTriggerMode && (word & 0x3u) != 0x3u) {
        m_pErrorStatus->SetError(4004, "support_rx_trigger_fhc");
        LogError(m_handleId, "%s() %s.", Qualified("ParseIsRxTrigger").c_str(),
                 m_pErrorStatus->GetStatusText());
        RaiseStatus();
    }
    const ConfigRow signalRow = InSection(fhc_rows::kSignalTime, section.c_str());
    // Bits 2 to 9 of the capability word supply the last argument, a value from 0 to 255. For
    // example, 0x53 has both support bits set and gives 0x53 >> 2 = 20.
    m_signalTime = reader.Integer(signalRow, nullptr, static_cast<int32_t>((word >> 2) & 0xFFu));
    // The phone's sync steps fill the signal time less 13 ms: a shorter time has no room.
    if (m_rxTriggerMode && m_signalTime < 13) {
        ConfigReader(m_handle.GetCfg(), *m_pErrorStatus, 1002)
            .Refuse(signalRow, nullptr, std::to_string(m_signalTime),
                    "below the 13 ms the RX-trigger sync steps need");
    }
    Log(m_handleId, "[RX trigger] m_signalTime(ms) = %d", m_signalTime);
    // Only the low 16 bits are kept, so a configured -1 is held as 65535. The power level below
    // keeps its full signed value.
    m_triggerPowerOffset = static_cast<uint16_t>(
        reader.Integer(InSection(fhc_rows::kTriggerPowerOffset, section.c_str())) & 0xFFFF);
    Log(m_handleId, "[RX trigger] m_triggerPowerOffset = %d", m_triggerPowerOffset);
    m_triggerPowerLevel = reader.Integer(InSection(fhc_rows::kTriggerPowerLevel, section.c_str()));
    Log(m_handleId, "[RX trigger] m_triggerPowerLevel = %d", m_triggerPowerLevel);
}

// Needs no wrapper of its own, since each of the three steps logs its failure and throws it as a
// status.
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
    // When something other than a status is thrown, the fixed text is logged before the status
    // becomes 3000.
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
                // The row is used with its own section, so LTE and NR share this setting, unlike
                // the CSV log switch above. The value is narrowed to 8 bits.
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
        // Overwrites whatever code the reader had set, so callers see 3000 with this step's name
        // in place of 1002.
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
        // Unlike Wrapped, this handler does not pass a CQuorErrorStatus on: a value refused with
        // 1002 also leaves here as 3000.
        LogError(m_handleId, "Parse PC Max offset check setting failed");
        Raise(3000, qualified);
    }
}

// Gives each Tx unit its offset in two stages: a value for the band, then an override for the
// exact band, calibration index and bandwidth index if the CFG file has one. Units of other types
// are skipped.
void CCalibrationDelegator::ParsePowerBackOffSetting() {
    Wrapped("ParsePowerBackOffSetting", "%s() %s", "Parse power back off setting failed", true,
            [&] {
                Log(m_handleId, "CCalibrationDelegator::ParsePowerBackOffSetting()");
                const std::string section = Section("LTE TPC table");
                const ConfigRow row = InSection(fhc_rows::kTpcWantedPowerOffset, section.c_str());
                ConfigReader reader = Reader();
                for (CBasicCalibrationUnit* unit : m_unitList) {
                    const CalUnitRouteKey& key = unit->RouteKey();
                    if (key.type != CAL_DATA_TX && key.type != CAL_DATA_TX_MULTI_COUPLER) {
                        continue;
                    }
                    auto* tx = dynamic_cast<CTxCalibrationUnit*>(unit);
                    const uint32_t bwIdx = tx != nullptr ? tx->m_bwIdx : 0;
                    // Band 3, calibration index 12 and bandwidth index 0 give the names "BAND3"
                    // and "BAND3_CID12_BW0" for LTE; for NR the prefix is "n", as in "n78".
                    const std::string bandName = BandPrefix() + std::to_string(key.band);
                    const std::string cidName = bandName + "_CID" + std::to_string(key.calIndex) +
                                                "_BW" + std::to_string(bwIdx);
                    // The band value is read even when an override exists, so an error in reading
                    // it still stops the step.
                    double value = reader.Real(row, bandName.c_str());
                    const std::string cidKey = ConfigKeyName(row, cidName.c_str());
                    TIniFile* cfg = m_handle.GetCfg();
                    // Checking for the key first keeps the band value in place when there is no
                    // override, rather than letting the second read replace it.
                    if (cfg != nullptr && cfg->KeyExists(section.c_str(), cidKey.c_str())) {
                        value = reader.Real(row, cidName.c_str());
                    }
                    // A unit with a Tx route type that is not a CTxCalibrationUnit is still looked
                    // up, with bandwidth index 0, and logged, but has nowhere to store the value.
                    if (tx != nullptr) {
                        tx->SetWantedPowerOffset(value);
                    }
                    // The log names the specific key even when the value came from the band key.
                    Log(m_handleId, "[%s] %s = %f", section.c_str(), cidKey.c_str(), value);
                }
            });
}

double CCalibrationDelegator::TpcWantedPowerOffset(const CBasicCalibrationUnit* unit) const {
    return unit != nullptr ? unit->WantedPowerOffset() : 0.0;
}

void CCalibrationDelegator::ParseBypassedCarkit() {
    const std::string qualified = Qualified("ParseBypassedCarkit");
    const std::vector<int32_t> carkits =
        Reader().IntegerList(fhc_rows::kBypassCarkits, nullptr, 32);
    // assign replaces the earlier list, so parsing again does not pile up entries. Each number is
    // narrowed to 8 bits.
    m_bypassedCarkits.assign(carkits.begin(), carkits.end());
    // Only generation 6 with a non-empty configured list needs the support bit; the conditions
    // short-circuit, so in other cases this capability word is not fetched.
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
    // This car kit is added because of the modem's capability, not the CFG file. It comes after
    // the support check, so it cannot trigger the 4004 refusal when the configured list is empty.
    if ((CapabilityWord(kMmrfItemSupportEnSpecificRouteSingleRx) & 1u) != 0) {
        m_bypassedCarkits.push_back(kCarkitSpecificRouteSingleRx);
    }
    Log(m_handleId, "%s() bypass carkits : %s", qualified.c_str(),
        JoinToString(m_bypassedCarkits, ", ").c_str());
    // Tested last, so the bypass list is already filled in and logged when this throws.
    if (m_unitList.empty()) {
        Log(m_handleId, "%s() empty m_unitList, failed", qualified.c_str());
        Raise(3000, "empty m_unitList");
    }
}

// The two combine flags come from the caller, while the cross-RAT setting and the band list come
// from members. Called before those are parsed or assigned, it prints "N" and an empty list.
void CCalibrationDelegator::PrintConfigurationSummary(bool bandCombine, bool carkitCombine) {
    const auto line = [&](uint32_t field, const std::string& value, int level) {
        std::string out;
        FormatSummaryLine(out, field, value, level, ": ");
        LogInfo(m_handleId, "%s", out.c_str());
    };
    // The heading has no value and sits at level 0; the lines after it are at level 1 beneath it.
    line(kSummaryBasicInformation, "", 0);
    line(kSummaryRat, RatWord(), 1);
    line(kSummaryCrossRatShare, m_crossRatShare ? "Y" : "N", 1);
    line(kSummaryUserBand, JoinToString(UserConfigSet(m_rat, USER_CONFIG_CAL_BAND), ", "), 1);
    line(kSummaryBandCombine, bandCombine ? "Y" : "N", 1);
    line(kSummaryCarkitCombine, carkitCombine ? "Y" : "N", 1);
}

}  // namespace QUORCalibrationLibrary
