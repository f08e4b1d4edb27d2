#include "nsft/lte/lte_nsft_delegator.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_base_config_rows.h"
#include "nsft/lte/lte_nsft_config_rows.h"
#include "nsft/lte_nr/lte_nr_delegator_support.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = lte_nsft_rows;

constexpr char kClass[] = "QUORCalibrationLibrary::CLteNsftDelegator::";

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

// The handle's generation answers for the LTE capability; a null handle gives none.
E_MODEM_GEN_TYPE LteGeneration(IItemHandle* handle) {
    struct Provider final : IModemGenerationProvider {
        explicit Provider(IItemHandle* h) : handle(h) {}
        uint8_t GetModemGenerationByLteCapability() override {
            return handle->GetModemGenerationByLteCapability();
        }
        uint8_t GetModemGenerationByNrCapability() override {
            return handle->GetModemGenerationByNrCapability();
        }
        uint32_t GetHandleId() const override { return handle->GetHandleId(); }
        IItemHandle* handle;
    };
    if (handle == nullptr) {
        return MODEM_GEN_TYPE_INVALID;
    }
    Provider provider(handle);
    return CModemCommonCapability(&provider, MODEM_RAT_SELECTOR_LTE).GetModemGenType();
}

struct LimitKey {
    const char* key;
    double fallback;
};

// RB counts above which the larger reduction applies, by bandwidth index.
constexpr uint8_t kMprRbThreshold[6] = {5, 4, 8, 12, 16, 18};
constexpr float kPowerClass3Cap = 23.0f;
constexpr float kHighPowerCap = 26.0f;

}  // namespace

CLteNsftDelegator::CLteNsftDelegator(IItemHandle* handle, uint32_t handleId)
    : m_handle(handle),
      m_handleId(handleId),
      m_hpue(std::make_unique<ILteHpueRouteHandleClass>(handle)),
      m_partialBand(handle),
      m_utility(handleId, handle),
      m_report(handle != nullptr ? handle->GetReportOwner() : nullptr, handleId) {
    m_report.SetReportSection(RAT_INDEX_LTE, ITEM_INDEX_NSFT);
    m_report.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    m_report.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_report.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_report.PrintReportTypeInformation();
    m_mdGen = LteGeneration(handle);
}

CLteNsftDelegator::~CLteNsftDelegator() = default;

CQuorErrorStatus& CLteNsftDelegator::Status(const char* method) {
    return Failure().Status(method);
}

void CLteNsftDelegator::Fail(const char* method, int32_t code, const std::string& detail) {
    Failure().Fail(method, code, detail);
}

CLteNsftCfgCompatibilityAgent& CLteNsftDelegator::Compatibility(const char* method) {
    return Failure().Need(m_compatibility, method, "m_cfgCompatibilityAgent");
}

CMmrfAdjustedTxPowerAgent& CLteNsftDelegator::AdjustedPower(const char* method) {
    return Failure().Need(m_adjustedPower, method, "m_adjustedTxPowerAgent");
}

ConfigReader CLteNsftDelegator::Reader(const char* method) {
    return ConfigReader(Cfg(), Status(method));
}

void CLteNsftDelegator::SetAdjustedTxPowerAgent(CMmrfAdjustedTxPowerAgent* agent) {
    m_adjustedPower = agent;
    if (agent != nullptr) {
        agent->SetAdjustedTxPowerQueryEnable(
            Reader("SetAdjustedTxPowerAgent").Flag(rows::kQueryAdjustedTxPower));
    }
}

double CLteNsftDelegator::GetBandwidthMhz(uint8_t bandwidthIndex) const {
    return CLteUtilityClass::ConvertBandwidthEnum2Mhz(bandwidthIndex);
}

void CLteNsftDelegator::ParseTxCheckCriteria(LteNsftTxCheckCriteria& criteria) {
    static constexpr char kName[] = "ParseTxCheckCriteria";
    Log(m_handleId, "%s", Qualified(kName).c_str());
    ConfigReader reader = Reader(kName);
    const auto limit = [&](const char* key, double fallback) {
        return reader.Real(WithKey(rows::kLimit, key), nullptr, fallback);
    };
    LteNsftModulationCriteria& m = criteria.modulation;
    static constexpr char kEvmKey[] = "MAX EVM (%rms)";
    const bool common = Cfg() != nullptr && Cfg()->KeyExists(rows::kCommonSection, kEvmKey);
    const double commonEvm = limit(kEvmKey, 5.5);
    static constexpr double kEvmDefaults[4] = {17.5, 12.5, 8.0, 3.5};
    for (int i = 0; i < 4; ++i) {
        const std::string key = std::string(kEvmKey) + " " + ConvertLteModulationToString(i);
        m.maxEvm[static_cast<size_t>(i)] = limit(key.c_str(), common ? commonEvm : kEvmDefaults[i]);
    }
    m.maxMagnitudeError = limit("MAX Magnitude Error (%)", 10.0);
    m.minMagnitudeError = limit("MIN Magnitude Error (%)", 0.0);
    m.maxIqOffset = limit("MAX IQ Offset (dB)", -20.0);
    m.minIqOffset = limit("MIN IQ Offset (dB)", -500.0);
    m.maxFrequencyError = limit("MAX Frequency Error(ppm)", 0.1);
    m.minFrequencyError = limit("MIN Frequency Error(ppm)", -0.1);
    m.maxPhaseError = limit("MAX Phase Error (Deg)", 3.0);
    m.minPhaseError = limit("MIN Phase Error (Deg)", -3.0);

    lte_nr::ReadAclrLimits(
        [&](const std::string& key, double fallback) { return limit(key.c_str(), fallback); },
        "EUtra", criteria.aclr.values);
    for (uint8_t area = 0; area < 4; ++area) {
        Compatibility(kName).GetSemMaxCriteria(rows::kCommonSection, area,
                                               criteria.semMax[area].data());
    }
    static constexpr LimitKey kObw[6] = {
        {"MAX 1.4MHz OBW (MHz)", 1.4}, {"MAX 3MHz OBW (MHz)", 3.0},
        {"MAX 5MHz OBW (MHz)", 5.0},   {"MAX 10MHz OBW (MHz)", 10.0},
        {"MAX 15MHz OBW (MHz)", 15.0}, {"MAX 20MHz OBW (MHz)", 20.0}};
    for (size_t b = 0; b < 6; ++b) {
        criteria.obwMax[b] = limit(kObw[b].key, kObw[b].fallback);
    }
    static constexpr LimitKey kFlatness[8] = {
        {"MAX Flatness RP1", 5.4},  {"MIN Flatness RP1", 0.0},  {"MAX Flatness RP2", 9.4},
        {"MIN Flatness RP2", 0.0},  {"MAX Flatness RP12", 6.4}, {"MIN Flatness RP12", -6.4},
        {"MAX Flatness RP21", 8.4}, {"MIN Flatness RP21", -8.4}};
    for (size_t i = 0; i < 8; ++i) {
        criteria.flatness[i] = limit(kFlatness[i].key, kFlatness[i].fallback);
    }
}

bool CLteNsftDelegator::ParseRxCheckCriteria(LteNsftRxCheckCriteria& c) {
    ConfigReader reader = Reader("ParseRxCheckCriteria");
    const auto limit = [&](const char* key, double fallback) {
        return reader.Real(WithKey(rows::kLimit, key), nullptr, fallback);
    };
    c.berCheckEnable = true;
    c.separateRxmRxdReport = reader.Flag(rows::kSeparateRxmRxdReport);
    c.berLimit = reader.Real(lte_nsft_base_rows::kBerLimit);
    c.mainPathBerLimit = reader.Real(lte_nsft_base_rows::kMainBerLimit, nullptr, c.berLimit);
    c.divPathBerLimit = reader.Real(lte_nsft_base_rows::kDivBerLimit, nullptr, c.berLimit);
    c.rssiCheckEnable = c.rsrpCheckEnable = c.rsrqCheckEnable = true;
    c.rsrqMax = limit("RSRQ Max (dBm)", -3.0);
    c.rsrqMin = limit("RSRQ Min (dBm)", -500.0);
    c.rsrpDeltaRange = limit("RSRP Delta Range (dBm)", 3.0);
    static constexpr char kRssiRange[] = "RSSI Delta Range (dBm)";
    if (Cfg() != nullptr && Cfg()->KeyExists(rows::kCommonSection, kRssiRange)) {
        c.rssiDeltaHigh = c.rssiDeltaLow = limit(kRssiRange, 5.0);
    } else {
        c.rssiDeltaHigh = limit("RSSI Delta High Range (dBm)", 5.0);
        c.rssiDeltaLow = limit("RSSI Delta Low Range (dBm)", 5.0);
    }
    c.sensitivityCheckEnable = false;
    c.maxSensitivity = reader.Real(rows::kMaxSensitivity);
    c.drxMaxSensitivity = reader.Real(rows::kDrxMaxSensitivity);
    c.minSensitivity = reader.Real(rows::kMinSensitivity);
    c.drxMinSensitivity = reader.Real(rows::kDrxMinSensitivity);
    const bool syncFreeAsked = reader.Flag(rows::kEnableSyncFreeRx);
    if (syncFreeAsked && m_handle != nullptr &&
        CMmrfRfV7CapClass(m_handle, 0).IsSyncFreeTestSupported()) {
        c.berCheckEnable = false;
        c.rsrpCheckEnable = c.rsrqCheckEnable = false;
        c.sensitivityCheckEnable = true;
    }
    c.skipRxdPathCheck = reader.Flag(rows::kSkipRxdPathCheck);
    return c.skipRxdPathCheck;
}

void CLteNsftDelegator::ParseCommonConfig(LteNsftDelegatorCommonConfig& config) {
    static constexpr char kName[] = "ParseCommonConfig";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    ConfigReader reader = Reader(kName);
    m_commonConfig.mprMode = reader.Flag(rows::kMprMode);
    m_commonConfig.bypassRouteType = static_cast<uint32_t>(reader.Integer(rows::kBypassRouteType));
    m_commonConfig.retryCountByStep =
        static_cast<uint32_t>(reader.Integer(rows::kRetryCountByStep));
    m_commonConfig.evmMeasurementType = reader.LowByte(rows::kEvmMeasurementType);
    m_commonConfig.checkAclrByPowerClass = reader.Flag(rows::kCheckAclrByPowerClass);
    m_commonConfig.errorTolerantMode = reader.Flag(rows::kErrorTolerantMode);
    ParseNsftBypassTxRouteList(rows::kCommonSection);
    ParseNsftBypassRxRouteList(rows::kCommonSection);
    config = m_commonConfig;
}

void CLteNsftDelegator::ParseBypassList(const ConfigRow& row, const char* section,
                                        const char* title, std::vector<uint16_t>& routes) {
    ConfigReader reader = Reader(title);
    for (const int32_t route : reader.IntegerList(InSection(row, section), nullptr, 1000)) {
        routes.push_back(static_cast<uint16_t>(route));
    }
    std::sort(routes.begin(), routes.end());
    routes.erase(std::unique(routes.begin(), routes.end()), routes.end());
    std::ostringstream joined;
    for (size_t i = 0; i < routes.size(); ++i) {
        joined << (i == 0 ? "" : ", ") << routes[i];
    }
    Log(m_handleId, "%s: {%s}", title, joined.str().c_str());
}

void CLteNsftDelegator::ParseNsftBypassTxRouteList(const char* section) {
    Log(m_handleId, "%s()", Qualified("ParseNsftBypassTxRouteList").c_str());
    ParseBypassList(rows::kBypassTxRoutes, section, "Bypass TX Route List", m_bypassTxRoutes);
}

void CLteNsftDelegator::ParseNsftBypassRxRouteList(const char* section) {
    Log(m_handleId, "%s()", Qualified("ParseNsftBypassRxRouteList").c_str());
    ParseBypassList(rows::kBypassRxRoutes, section, "Bypass RX Route List", m_bypassRxRoutes);
}

float GetLteMaxPowerWithMpr(uint32_t logId, float maxPower, uint8_t bandwidthIndex,
                            uint8_t modulation, uint8_t rbCount) {
    static constexpr char kName[] = "QUORCalibrationLibrary::GetLteMaxPowerWithMpr";
    Log(logId, "%s()", kName);
    if (bandwidthIndex >= 6) {
        LogError(logId, "%s() the bandwidth index(%u) >= max bandwidth count(6)", kName,
                 bandwidthIndex);
        return 0.0f;
    }
    const unsigned over = rbCount > kMprRbThreshold[bandwidthIndex] ? 1 : 0;
    // 256QAM takes the QPSK rule, as phones in the field have been judged by it.
    const unsigned mpr = modulation == 1 ? 1 + over : modulation == 2 ? 2 + over : over;
    Log(logId, "%s() Max Power:(%.1f) BW:(%u), MCS:(%u), RB:(%u), MPR:(%u) ", kName,
        static_cast<double>(maxPower), bandwidthIndex, modulation, rbCount, mpr);
    return maxPower - static_cast<float>(mpr);
}

float CLteNsftDelegator::GetExpectedTxPower(float power, uint8_t bandwidthIndex, uint16_t txRoute,
                                            uint8_t modulation, uint8_t rbCount) {
    CMmrfAdjustedTxPowerAgent& agent = AdjustedPower("GetExpectedTxPower");
    float expected = power;
    float cap = kPowerClass3Cap;
    if (agent.IsPerRouteMaxPrfQuerySupported()) {
        if (power == CMmrfAdjustedTxPowerAgent::kMaxPowerMarker) {
            const float t = agent.TranslateTxPower(txRoute, GetBandwidthMhz(bandwidthIndex), power);
            expected = t;
            cap = t;
        }
        if (expected > cap) {
            cap = kHighPowerCap;  // the request stands; the cap only bounds the MPR
        }
    } else {
        cap = m_hpue->IsHpueRoute(txRoute) ? kHighPowerCap : kPowerClass3Cap;
        expected = std::min(expected, cap);
    }
    if (!m_commonConfig.mprMode) {
        return expected;
    }
    const float withMpr =
        GetLteMaxPowerWithMpr(m_handleId, cap, bandwidthIndex, modulation, rbCount);
    return std::min(withMpr, expected);
}

const char* CLteNsftDelegator::GetRxTestItemName(int kind) {
    static constexpr const char* kNames[] = {"RSSI", "BLER", "RSSI/BLER", "SNR"};
    return kind >= 0 && kind < 4 ? kNames[kind] : "MAX";
}

void CLteNsftDelegator::SetLogType(int logType) {
    Log(m_handleId, "%s() logType(%d)", Qualified("SetLogType").c_str(), logType);
    lte_nr::ApplyReportLogType(m_report, logType);
}

}  // namespace QUORCalibrationLibrary
