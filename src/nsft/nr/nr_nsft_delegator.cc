// The settings and route half of the NR NSFT delegator: the common section, the bypass lists
// and measurement bandwidths, the uplink power and MCS lists of a case, the routes a test runs
// after the CFG's bypass, the partial frequency ranges and the adjusted Tx power query.

#include "nsft/nr/nr_nsft_delegator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "foundation/common/checked_conversion.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte_nr/lte_nr_delegator_support.h"
#include "nsft/lte_nr/lte_nr_test_case_rules.h"
#include "nsft/lte_nr/lte_nr_test_path_bypass.h"
#include "nsft/nr/nr_nsft_delegator_rows.h"
#include "target/item_modem_generation.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = nr_nsft_delegator_rows;

constexpr char kClass[] = "QUORCalibrationLibrary::CNrNsftDelegatorClass::";
constexpr size_t kMaxBypassRoutes = 1000;
constexpr size_t kMaxBandwidths = 15;
// An Elva bypass text is read whole: the file's token buffer.
constexpr uint32_t kBypassTokenText = 32768;

// Test-path attribute keys of the partial range.
enum : int32_t {
    kPathStartKhz = 8,
    kPathEndKhz = 9,
};

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

std::string Join(const std::vector<uint16_t>& values) {
    std::string text;
    for (const uint16_t v : values) {
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    }
    return text;
}

bool UsesTestPaths(E_MODEM_GEN_TYPE generation) {
    return generation == MODEM_GEN_TYPE_DORN || generation == MODEM_GEN_TYPE_ELVA;
}

// Whether a sign in the text has no digit after it (an optional point between), as in "-inf".
bool HoldsSignWithoutNumber(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '-' && text[i] != '+') {
            continue;
        }
        size_t next = i + 1;
        if (next < text.size() && text[next] == '.') {
            ++next;
        }
        if (next >= text.size() || std::isdigit(static_cast<unsigned char>(text[next])) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

const char* NrModulationName(int modulation) {
    static constexpr const char* kNames[kNrModulationCount] = {
        "DFT-s-BPSK", "CP-QPSK",     "DFT-s-QPSK", "CP-16QAM",    "DFT-s-16QAM",
        "CP-64QAM",   "DFT-s-64QAM", "CP-256QAM",  "DFT-s-256QAM"};
    return modulation >= 0 && modulation < kNrModulationCount ? kNames[modulation] : "";
}

CNrNsftDelegatorClass::CNrNsftDelegatorClass(IItemHandle* handle, uint32_t handleId)
    : m_handle(handle),
      m_handleId(handleId),
      m_report(handle != nullptr ? handle->GetReportOwner() : nullptr, handleId) {
    m_report.SetReportSection(RAT_INDEX_NR, ITEM_INDEX_NSFT);
    m_report.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_report.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    m_report.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_report.PrintReportTypeInformation();
    m_modemGeneration = handle != nullptr ? ItemModemGenType(handle, MODEM_RAT_SELECTOR_NR)
                                          : MODEM_GEN_TYPE_INVALID;
}

CQuorErrorStatus& CNrNsftDelegatorClass::Status(const char* method) {
    return Failure().Status(method);
}

void CNrNsftDelegatorClass::Fail(const char* method, int32_t code, const std::string& detail) {
    Failure().Fail(method, code, detail);
}

ConfigReader CNrNsftDelegatorClass::Reader(const char* method) {
    return ConfigReader(Cfg(), Status(method));
}

CNrNsftCfgCompatibilityAgent& CNrNsftDelegatorClass::Compatibility(const char* method) {
    return Failure().Need(m_compatibility, method, "m_cfgCompatibilityAgent");
}

CMmrfAdjustedTxPowerAgent& CNrNsftDelegatorClass::AdjustedPower(const char* method) {
    return Failure().Need(m_adjustedTxPowerAgent, method, "m_adjustedTxPowerAgent");
}

CMmrfNsftRouteAgent& CNrNsftDelegatorClass::RouteAgent(const char* method) {
    return Failure().Need(m_routeAgent, method, "m_routeAgent");
}

std::vector<double> CNrNsftDelegatorClass::Tokens(const std::string& text, size_t capacity) {
    if (Cfg() == nullptr || text.empty()) {
        return {};
    }
    return lte_nr::NumberTokens(*Cfg(), text, capacity);
}

std::vector<double> CNrNsftDelegatorClass::Values(ConfigReader& reader, const ConfigRow& row,
                                                  const std::string& text, size_t capacity) {
    std::vector<double> values = Tokens(text, capacity);
    for (const double v : values) {
        const bool integral = row.kind != ConfigKind::kInteger || std::floor(v) == v;
        if (!integral || v < row.min || v > row.max) {
            reader.Refuse(row, nullptr, text,
                          ConfigNumberText(v) + " lies outside its range, " + row.field);
        }
    }
    return values;
}

void CNrNsftDelegatorClass::SetAdjustedTxPowerAgent(CMmrfAdjustedTxPowerAgent* agent) {
    m_adjustedTxPowerAgent = agent;
    if (agent != nullptr) {
        agent->SetAdjustedTxPowerQueryEnable(
            Reader("SetAdjustedTxPowerAgent").Flag(rows::kQueryAdjustedTxPower));
    }
}

void CNrNsftDelegatorClass::SetLogType(int32_t logType) {
    Log(m_handleId, "%s() logType(%d)", "QUORCalibrationLibrary::CNrNsftDelegatorClass::SetLogType",
        logType);
    lte_nr::ApplyReportLogType(m_report, logType);
}

std::string CNrNsftDelegatorClass::GetRxKpiName(int32_t kpi) {
    switch (kpi) {
        case kNrRxRssi:
        case kNrRxBer:
            return "RSSI";
        case kNrRxMix:
            return "RSSI/BLER";
        case kNrRxSnr:
            return "SNR";
        default:
            return "MAX";
    }
}

void CNrNsftDelegatorClass::ParseCommonConfig(NrNsftCommonSettings& s) {
    static constexpr char kName[] = "ParseCommonConfig";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    ConfigReader r = Reader(kName);
    const auto flag = [&](const ConfigRow& row) { return static_cast<uint8_t>(r.Flag(row)); };
    const auto u16 = [&](const ConfigRow& row) { return static_cast<uint16_t>(r.Integer(row)); };
    s.dDlSyncPowerdBm = r.Real(rows::kDlSyncPower);
    s.bEnableRxPortBroadcast = static_cast<uint8_t>(!r.Flag(rows::kDisableRxPortBroadcast));
    s.bEnableTestCaseCombine = flag(rows::kTestCaseCombine);
    s.bEnableSwitchPortInOneSequence = flag(rows::kSwitchPortInSequence);
    s.bEnableTxRxCombine = flag(rows::kTxRxCombine);
    s.bMprMode = flag(rows::kMprMode);
    s.closeLoopDisable = flag(rows::kCloseLoopDisable);
    s.phyCellId = static_cast<uint8_t>(r.Integer(rows::kPhyCellId));
    s.dlSyncTime = u16(rows::kDlSyncTime);
    s.txStepWidth = u16(rows::kTxStepWidth);
    s.rxStepWidth = u16(rows::kRxStepWidth);
    s.freqSwitchTime = u16(rows::kFreqSwitchTime);
    s.routeSwitchTime = u16(rows::kRouteSwitchTime);
    s.retryByPowerStepCount = static_cast<uint32_t>(r.Integer(rows::kRetryCountByStep));
    s.dSfftTxDlSyncPowerdBm = r.Real(rows::kSfftTxDlSyncPower);
    s.bypassRouteType = static_cast<uint32_t>(r.Integer(rows::kBypassRouteType));
    s.bEnableChangeWaveformInOneSequence = flag(rows::kChangeWaveformInSequence);
    s.bEnableBurstMode = flag(rows::kBurstMode);
    s.otfcTxStepOffset = static_cast<uint32_t>(r.Integer(rows::kOtfcTxStepOffset));
    s.evmTestMode = static_cast<uint8_t>(r.Integer(rows::kEvmTestMode));
    s.bCheckAclrByPowerClass = flag(rows::kCheckAclrByPowerClass);
    s.bErrorTolerantMode = flag(rows::kErrorTolerantMode);
    ParseNsftBypassTxRouteList(rows::kCommonSection);
    ParseNsftBypassRxRouteList(rows::kCommonSection);
}

void CNrNsftDelegatorClass::PrintCommonSettings(const NrNsftCommonSettings& s) const {
    Log(m_handleId, "------ User settings in config file ------");
    Log(m_handleId, "dDlSyncPowerdBm %f", s.dDlSyncPowerdBm);
    const std::pair<const char*, int> fields[] = {
        {"bEnableRxPortBroadcast", s.bEnableRxPortBroadcast},
        {"bEnableTestCaseCombine", s.bEnableTestCaseCombine},
        {"bEnableSwitchPortInOneSequence", s.bEnableSwitchPortInOneSequence},
        {"bEnableChangeWaveformInOneSequence", s.bEnableChangeWaveformInOneSequence},
        {"bEnableTxRxCombine", s.bEnableTxRxCombine},
        {"bMprMode", s.bMprMode},
        {"closeLoopDisable", s.closeLoopDisable},
        {"phyCellId", s.phyCellId},
        {"dlSyncTime", s.dlSyncTime},
        {"txStepWidth", s.txStepWidth},
        {"rxStepWidth", s.rxStepWidth},
        {"freqSwitchTime", s.freqSwitchTime},
        {"routeSwitchTime", s.routeSwitchTime},
        {"retryByPowerStepCount", static_cast<int>(s.retryByPowerStepCount)},
        {"evmTestMode", s.evmTestMode}};
    for (const auto& [name, value] : fields) {
        Log(m_handleId, "%s %d", name, value);
    }
    Log(m_handleId, "--------------------------------------------");
}

void CNrNsftDelegatorClass::ParseBandwidths(const ConfigRow& row, const char* method,
                                            std::list<uint8_t>& bandwidths) {
    Log(m_handleId, "%s()", Qualified(method).c_str());
    ConfigReader reader = Reader(method);
    const ConfigRow each = WithKey(rows::kBandwidth, row.key);
    const std::string text = reader.Text(row);
    if (HoldsSignWithoutNumber(text)) {
        // The file reads the lone sign ("-inf") as 0: text that is no number is refused.
        reader.Refuse(each, nullptr, text, "a sign without a number, " + std::string(each.field));
    }
    for (const double mhz : Values(reader, each, text, kMaxBandwidths)) {
        bandwidths.push_back(static_cast<uint8_t>(mhz));
    }
}

void CNrNsftDelegatorClass::ParseCommonConfigTxBandwidth(std::list<uint8_t>& bandwidths) {
    ParseBandwidths(rows::kTxBandwidths, "ParseCommonConfigTxBandwidth", bandwidths);
}

void CNrNsftDelegatorClass::ParseCommonConfigRxBandwidth(std::list<uint8_t>& bandwidths) {
    ParseBandwidths(rows::kRxBandwidths, "ParseCommonConfigRxBandwidth", bandwidths);
}

void CNrNsftDelegatorClass::ParseTestCaseFilter(std::vector<uint32_t>& filter) {
    static constexpr char kName[] = "ParseTestCaseFilter";
    ConfigReader reader = Reader(kName);
    const std::string text = reader.Text(rows::kTestCaseFilter);
    if (text.empty()) {
        return;
    }
    Log(m_handleId, "%s(), Only use test case %s", Qualified(kName).c_str(), text.c_str());
    // Every number is kept; each takes at least one character of the text.
    for (const double n : Values(reader, rows::kFilterNumber, text, text.size())) {
        filter.push_back(static_cast<uint32_t>(n));
    }
}

void CNrNsftDelegatorClass::ParseBypassList(const ConfigRow& row, const char* section,
                                            const char* title, std::vector<uint16_t>& routes) {
    ConfigReader reader = Reader(title);
    const ConfigRow inSection = InSection(row, section);
    const ConfigRow each = InSection(WithKey(rows::kBypassRoute, row.key), section);
    for (const double route : Values(reader, each, reader.Text(inSection), kMaxBypassRoutes)) {
        routes.push_back(static_cast<uint16_t>(route));
    }
    std::sort(routes.begin(), routes.end());
    routes.erase(std::unique(routes.begin(), routes.end()), routes.end());
    Log(m_handleId, "Bypass %s Route List:{%s}", title, Join(routes).c_str());
}

void CNrNsftDelegatorClass::ParseNsftBypassTxRouteList(const char* section) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CNrNsftDelegatorClass::ParseNsftBypassTxRouteList");
    ParseBypassList(rows::kBypassTxRoutes, section, "TX", m_bypassTxRouteList);
}

void CNrNsftDelegatorClass::ParseNsftBypassRxRouteList(const char* section) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CNrNsftDelegatorClass::ParseNsftBypassRxRouteList");
    ParseBypassList(rows::kBypassRxRoutes, section, "RX", m_bypassRxRouteList);
}

uint32_t CNrNsftDelegatorClass::ParseUplinkPower(const char* section, std::vector<float>& powers) {
    static constexpr char kName[] = "ParseUplinkPower";
    char key[128] = {};
    Compatibility(kName).GetUplinkPowerKey(section, key, sizeof key);
    ConfigReader reader = Reader(kName);
    const ConfigRow row = InSection(WithKey(rows::kUplinkPower, key), section);
    const std::string text = reader.Raw(row, nullptr, "1,2,8,12,16,18,20,23");
    const bool maxAsked = text.find("max") != std::string::npos;
    const bool supported = AdjustedPower(kName).IsPerRouteMaxPrfQuerySupported();
    const std::optional<std::string> resolved = lte_nr::ResolveMaxPowerText(text, supported);
    if (!resolved) {
        Log(m_handleId,
            "CMmrfAdjustedTxPowerAgent::ParseUplinkPower(): Target doesn't support max_prf for "
            "Uplink Power with Max Power (dBm)");
        Fail(kName, 4004, "support_per_route_max_prf_query");
    }
    Log(m_handleId,
        maxAsked ? "%s [Uplink Power with Max Power (dBm)] : %s" : "%s [Uplink Power (dBm)]: %s",
        section, resolved->c_str());
    const std::vector<double> values = Tokens(*resolved, lte_nr::kMaxStepsPerTestcase + 1);
    for (const double v : values) {
        if (v != rows::kMaxPowerMarker && (v < rows::kMinTxPowerDbm || v > rows::kMaxTxPowerDbm)) {
            reader.Refuse(row, nullptr, ConfigNumberText(v),
                          "a Tx power lies outside the 16 bits it is sent in");
        }
        powers.push_back(static_cast<float>(v));
    }
    return static_cast<uint32_t>(values.size());
}

uint32_t CNrNsftDelegatorClass::ParseTestCaseTxMcsMode(const char* section,
                                                       std::vector<uint8_t>& modes,
                                                       int32_t txStepCount) {
    static constexpr char kName[] = "ParseTestCaseTxMcsMode";
    ConfigReader reader = Reader(kName);
    const ConfigRow row = InSection(rows::kMcsMode, section);
    const std::string fallback = lte_nr::RepeatValueText(1, txStepCount);
    const std::vector<double> values =
        Tokens(reader.Raw(row, nullptr, fallback.c_str()), lte_nr::kMaxStepsPerTestcase + 1);
    for (const double v : values) {
        if (v < 0 || v >= kNrModulationCount || std::floor(v) != v) {
            Log(m_handleId, "%s Uplink MCS value '%d' is invalid", section,
                TruncatedInto<int>(v).value_or(0));
            reader.Refuse(row, nullptr, ConfigNumberText(v), "an MCS mode names no modulation");
        }
        modes.push_back(static_cast<uint8_t>(v));
    }
    return static_cast<uint32_t>(values.size());
}

// ---- routes ----

bool CNrNsftDelegatorClass::GetTxRouteInfo(uint32_t routeListType, NrNsftBandRouteLists& list) {
    return RouteAgent("GetTxRouteInfo").GetNsftRouteInfo(true, routeListType, &list);
}

bool CNrNsftDelegatorClass::GetRxRouteInfo(uint32_t routeListType, NrNsftBandRouteLists& list) {
    return RouteAgent("GetRxRouteInfo").GetNsftRouteInfo(false, routeListType, &list);
}

void CNrNsftDelegatorClass::GetRouteListWithBypassList(NrNsftBandRouteLists& list, uint32_t isRx) {
    static constexpr char kName[] = "GetRouteListWithBypassList";
    const char* direction = isRx != 0 ? "RX" : "TX";
    Log(m_handleId, "%s(), isTx %d", Qualified(kName).c_str(), isRx != 0 ? 0 : 1);
    switch (m_modemGeneration) {
        case MODEM_GEN_TYPE_CORM: {
            const std::vector<uint16_t>& bypass =
                isRx != 0 ? m_bypassRxRouteList : m_bypassTxRouteList;
            for (NrNsftBandRouteList& entry : list) {
                auto bypassed = [&](uint16_t route) {
                    if (!std::binary_search(bypass.begin(), bypass.end(), route)) {
                        return false;
                    }
                    Log(m_handleId, "Bypass - [%s] Band %2u, route %2u",
                        isRx != 0 ? "RX Type 1" : "TX", entry.band, route);
                    return true;
                };
                entry.routes.erase(
                    std::remove_if(entry.routes.begin(), entry.routes.end(), bypassed),
                    entry.routes.end());
            }
            break;
        }
        case MODEM_GEN_TYPE_DORN:
            BypassVerifyIndexV8(isRx == 0, list);
            break;
        case MODEM_GEN_TYPE_ELVA:
            BypassRouteV9(isRx != 0, list);
            break;
        default:
            LogError(m_handleId, "%s [Fail Cause] Illegal generation cause %s bypass fail",
                     Qualified(kName).c_str(), direction);
            Fail(kName, 3000, ErrorDetailInvalidEnum("E_MODEM_GEN_TYPE"));
    }
    Log(m_handleId, "===== %s Route Table =====", direction);
    for (const NrNsftBandRouteList& entry : list) {
        Log(m_handleId, "[%s] [Band %2u] Route: %s", direction, entry.band,
            Join(entry.routes).c_str());
    }
    Log(m_handleId, "==========================");
}

lte_nr::TestPathBypass CNrNsftDelegatorClass::PathBypass(const char* method, ConfigReader& reader) {
    static const lte_nr::TestPathBypassRows kRows{rows::kTxBypassFe,
                                                  rows::kRxBypassFe,
                                                  rows::kTxDefaultSxOnly,
                                                  rows::kRxDefaultSxOnly,
                                                  "[Bypass]%s Verify Index:(%3u), Band:(%2u), %s",
                                                  "Is default path:(",
                                                  kBypassTokenText};
    return lte_nr::TestPathBypass{
        m_handleId,
        *Cfg(),
        reader,
        RouteAgent(method),
        kRows,
        [this, method](bool isRx, uint16_t path) {
            LogError(m_handleId, "%s() Get %s test path(%u) attribute failed.",
                     Qualified(method).c_str(), isRx ? "Rx" : "Tx", path);
            Fail(method, 4005,
                 isRx ? "Get Rx test path attribute failed" : "Get Tx test path attribute failed");
        }};
}

void CNrNsftDelegatorClass::BypassVerifyIndexV8(bool isTx, NrNsftBandRouteLists& list) {
    static constexpr char kName[] = "BypassVerifyIndexV8";
    Log(m_handleId, "%s() [%s]", Qualified(kName).c_str(), isTx ? "TX" : "RX");
    if (Cfg() == nullptr) {
        return;  // no file, nothing bypassed
    }
    ConfigReader reader = Reader(kName);
    PathBypass(kName, reader).BySx(!isTx, list);
}

void CNrNsftDelegatorClass::BypassRouteV9(bool isRx, NrNsftBandRouteLists& list) {
    static constexpr char kName[] = "BypassRouteV9";
    Log(m_handleId, "%s() [%s]", Qualified(kName).c_str(), isRx ? "RX" : "TX");
    if (Cfg() == nullptr) {
        return;
    }
    ConfigReader reader = Reader(kName);
    PathBypass(kName, reader).ByLayoutGroup(isRx, list);
}

bool CNrNsftDelegatorClass::CheckRoutePartialFrequency(uint32_t frequencyKhz, uint32_t route,
                                                       uint32_t isDownlink) {
    static constexpr char kName[] = "CheckRoutePartialFrequency";
    const char* direction = isDownlink != 0 ? "DL" : "UL";
    const char* side = isDownlink != 0 ? "RX" : "TX";
    if (m_modemGeneration == MODEM_GEN_TYPE_CORM) {
        // The NR capability of these phones carries no partial bands: every route covers its
        // whole band.
        return false;
    }
    if (!UsesTestPaths(m_modemGeneration)) {
        LogError(m_handleId,
                 "%s [Fail Cause] Illegal generation cause check %s partial frequency fail",
                 Qualified(kName).c_str(), direction);
        Fail(kName, 3000, ErrorDetailInvalidEnum("E_MODEM_GEN_TYPE"));
    }
    uint32_t start = 0, end = 0;
    const std::map<int32_t, uint32_t*> request{{kPathStartKhz, &start}, {kPathEndKhz, &end}};
    if (!RouteAgent(kName).GetTestPathAttribute(static_cast<uint16_t>(route), request,
                                                isDownlink != 0)) {
        LogError(m_handleId, "%s [Fail Cause] Illegal %s verify index cause get attribute fail",
                 Qualified(kName).c_str(), side);
        return false;
    }
    const bool supported = start <= frequencyKhz && frequencyKhz <= end;
    std::string path;
    if (m_featureManager != nullptr && m_featureManager->TestPathString() != nullptr) {
        m_featureManager->TestPathString()->GetPathString(path, isDownlink != 0 ? 1 : 0,
                                                          static_cast<uint16_t>(route), true);
    }
    Log(m_handleId, "%s %s, StartFreq:(%7u), EndFreq:(%7u), %s Freq:(%7u), Support:(%u)", side,
        path.c_str(), start, end, direction, frequencyKhz, supported ? 1u : 0u);
    return !supported;
}

bool CNrNsftDelegatorClass::GetTxToRxSyncRoute(uint32_t txRoute, uint16_t* rxRoute) {
    if (!RouteAgent("GetTxToRxSyncRoute")
             .GetTxToRxSyncRoute(static_cast<uint16_t>(txRoute), rxRoute)) {
        LogError(m_handleId, "%s [Fail Cause] Get TX to RX sync route fail",
                 "QUORCalibrationLibrary::CNrNsftDelegatorClass::GetTxToRxSyncRoute");
        return false;
    }
    return true;
}

float CNrNsftDelegatorClass::TranslateTxPower(uint32_t txRoute, double bandwidthMhz, float power) {
    CMmrfAdjustedTxPowerAgent& agent = AdjustedPower("TranslateTxPower");
    if (power != CMmrfAdjustedTxPowerAgent::kMaxPowerMarker ||
        !agent.IsPerRouteMaxPrfQuerySupported()) {
        return agent.TranslateTxPower(0, bandwidthMhz, power);
    }
    // The maximum-power table is kept by test-path position; the test cases name verify
    // indexes, so the route is looked up among the table's entries first.
    uint16_t txTestPath = 0;
    if (txRoute > UINT16_MAX ||
        !agent.FindMaxPrfTestPath(static_cast<uint16_t>(txRoute), &txTestPath)) {
        Fail("TranslateTxPower", 4005,
             "Info not found in max power table, Tx test path: " + std::to_string(txRoute));
    }
    return agent.TranslateTxPower(txTestPath, bandwidthMhz, power);
}

AdjustedTxPowerRequest CNrNsftDelegatorClass::TxStepRequest(const NrNsftTestCase& testCase,
                                                            uint8_t bandwidthMhz, uint32_t txRoute,
                                                            uint32_t step) {
    const NrNsftTxStepCfg& tx = testCase.tx;
    if (step >= tx.uplinkPowers.size() || step >= tx.rbOffsets.size() ||
        step >= tx.rbLengths.size() || step >= tx.mcsModes.size()) {
        Fail("TxStepRequest", 3000, "Tx step " + std::to_string(step) + " has no settings");
    }
    AdjustedTxPowerRequest request{};
    request.rat = 1;
    request.verifyIndex = static_cast<uint16_t>(txRoute);
    request.band = testCase.bandNo;
    request.frequency = tx.ulFrequencyKhz;
    request.bandwidth =
        tx.ulScs == NR_SCS_15KHZ   ? CNrUtilityClass::Get15KhzRbBandwidth(m_handleId, bandwidthMhz)
        : tx.ulScs == NR_SCS_30KHZ ? CNrUtilityClass::Get30KhzRbBandwidth(m_handleId, bandwidthMhz)
                                   : 0;
    request.rbStart = tx.rbOffsets[step];
    request.rbLength = tx.rbLengths[step];
    request.scs = tx.ulScs;
    request.mcs = tx.mcsModes[step];
    const float power = TranslateTxPower(txRoute, bandwidthMhz, tx.uplinkPowers[step]);
    request.txPower = CMmrfAdjustedTxPowerAgent::RequestTxPower(power);
    const bool mpr = m_commonSettings == nullptr || m_commonSettings->bMprMode != 0;
    request.flags = mpr ? 0 : 1;
    return request;
}

bool CNrNsftDelegatorClass::GetAdjustedTxPowerForStep(const NrNsftTestCase& testCase,
                                                      uint8_t bandwidthMhz, uint32_t txRoute,
                                                      uint32_t step, float& power, float& mpr,
                                                      float& wantedPowerOffset,
                                                      float& pcmaxOffset) {
    CMmrfAdjustedTxPowerAgent& agent = AdjustedPower("GetAdjustedTxPowerForStep");
    if (!agent.IsAdjustedTxPowerQueryEnabled()) {
        if (step >= testCase.tx.uplinkPowers.size()) {
            return false;
        }
        power = TranslateTxPower(txRoute, bandwidthMhz, testCase.tx.uplinkPowers[step]);
        return true;
    }
    return agent.GetAdjustedTxPower(TxStepRequest(testCase, bandwidthMhz, txRoute, step), &power,
                                    &mpr, &wantedPowerOffset, &pcmaxOffset);
}

bool CNrNsftDelegatorClass::QueryAdjustedTxPowerForTestCases(const std::list<uint8_t>& bandwidths,
                                                             const NrNsftTestCaseList& testCases) {
    CMmrfAdjustedTxPowerAgent& agent = AdjustedPower("QueryAdjustedTxPowerForTestCases");
    agent.QueryPerRouteMaxPrfInfo();
    if (!agent.IsAdjustedTxPowerQueryEnabled()) {
        return true;
    }
    std::vector<AdjustedTxPowerRequest> requests;
    for (const uint8_t bandwidth : bandwidths) {
        for (const NrNsftTestCase& testCase : testCases) {
            const auto& held = testCase.tx.ulBandwidthsMhz;
            if (std::find(held.begin(), held.end(), bandwidth) == held.end()) {
                continue;
            }
            for (const uint16_t route : testCase.txRoutes) {
                if (CheckRoutePartialFrequency(testCase.tx.ulFrequencyKhz, route, 0)) {
                    continue;
                }
                for (uint32_t step = 0; step < testCase.tx.txStepCount; ++step) {
                    requests.push_back(TxStepRequest(testCase, bandwidth, route, step));
                }
            }
        }
    }
    return agent.QueryAdjustedTxPowerInfo(requests);
}

}  // namespace QUORCalibrationLibrary
