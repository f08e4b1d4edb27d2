// The route half of the LTE NSFT delegator: the route lists of the agent, the routes the CFG
// bypasses (by the generation's rule), and the route questions of the tests.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/target_information.h"
#include "nsft/lte/lte_nsft_config_rows.h"
#include "nsft/lte/lte_nsft_delegator.h"
#include "nsft/lte/lte_nsft_route_rules.h"
#include "nsft/lte_nr/lte_nr_test_case_rules.h"
#include "nsft/lte_nr/lte_nr_test_path_bypass.h"
#include "target/lte_band_records.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = lte_nsft_rows;

constexpr char kClass[] = "QUORCalibrationLibrary::CLteNsftDelegator::";

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

std::string JoinRoutes(const std::vector<uint16_t>& routes) {
    std::string text;
    for (const uint16_t route : routes) {
        text += (text.empty() ? "" : ", ") + std::to_string(route);
    }
    return text;
}

bool UsesTestPaths(E_MODEM_GEN_TYPE generation) {
    return generation == MODEM_GEN_TYPE_DORN || generation == MODEM_GEN_TYPE_ELVA;
}

}  // namespace

std::string FormatTestPathAttributes(const std::map<int32_t, uint16_t*>& request) {
    return lte_nr::DescribeTestPath(request, "is default path:(");
}
std::string FormatTestPathAttributes(const std::map<int32_t, uint32_t*>& request) {
    return lte_nr::DescribeTestPath(request, "is default path:(");
}

CMmrfNsftRouteAgent& CLteNsftDelegator::RouteAgent(const char* method) {
    return Failure().Need(m_routeAgent, method, "m_nsftRouteAgent");
}

bool CLteNsftDelegator::GetNsftTxRouteList(NsftBandRouteList& list, bool allRouteTypes) {
    return RouteAgent("GetNsftTxRouteList")
        .GetNsftRouteInfo(true, allRouteTypes ? 0 : m_commonConfig.bypassRouteType, &list);
}

bool CLteNsftDelegator::GetNsftRxRouteList(NsftBandRouteList& list) {
    return RouteAgent("GetNsftRxRouteList")
        .GetNsftRouteInfo(false, m_commonConfig.bypassRouteType, &list);
}

void CLteNsftDelegator::RemoveBypassListRoute(NsftBandRouteList& list, bool isRx) {
    const char* direction = isRx ? "RX" : "TX";
    Log(m_handleId, "%s(), %s", Qualified("RemoveBypassListRoute").c_str(), direction);
    switch (m_mdGen) {
        case MODEM_GEN_TYPE_CORM:
            RemoveBypassRouteByList(direction, list, isRx ? m_bypassRxRoutes : m_bypassTxRoutes);
            break;
        case MODEM_GEN_TYPE_DORN:
            BypassVerifyIndexV8(!isRx, list);
            break;
        case MODEM_GEN_TYPE_ELVA:
            BypassRouteV9(isRx, list);
            break;
        default:
            LogError(m_handleId, "%s [Fail Cause] Illegal generation(%d) cause %s bypass fail",
                     Qualified("RemoveBypassListRoute").c_str(), static_cast<int>(m_mdGen),
                     direction);
            Fail("RemoveBypassListRoute", 3000, ErrorDetailInvalidEnum("m_mdGen"));
    }
    PrintRouteTable(!isRx, list);
}

void CLteNsftDelegator::RemoveBypassRouteByList(const char* direction, NsftBandRouteList& list,
                                                std::vector<uint16_t> bypass) {
    for (MmrfCompensationRouteEntry& entry : list) {
        for (size_t i = 0; i < entry.routes.size();) {
            const uint16_t route = entry.routes[i];
            if (std::find(bypass.begin(), bypass.end(), route) == bypass.end()) {
                ++i;
                continue;
            }
            Log(m_handleId, "Bypass - [%s] Band %2u, route %2u", direction, entry.band, route);
            entry.routes.erase(entry.routes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

lte_nr::TestPathBypass CLteNsftDelegator::PathBypass(const char* method, ConfigReader& reader) {
    static const lte_nr::TestPathBypassRows kRows{rows::kTxBypassFe,
                                                  rows::kRxBypassFe,
                                                  rows::kTxDefaultSxOnly,
                                                  rows::kRxDefaultSxOnly,
                                                  "[Bypass]%s Verify idx:(%3u), Band:(%2u), %s",
                                                  "is default path:("};
    return lte_nr::TestPathBypass{
        m_handleId, *Cfg(), reader, RouteAgent(method), kRows, [this, method](bool isRx, uint16_t) {
            Fail(method, 4005,
                 isRx ? "Get Rx test path attribute failed" : "Get Tx test path attribute failed");
        }};
}

void CLteNsftDelegator::BypassVerifyIndexV8(bool isTx, NsftBandRouteList& list) {
    constexpr char kName[] = "BypassVerifyIndexV8";
    Log(m_handleId, "%s() [%s]", Qualified(kName).c_str(), isTx ? "TX" : "RX");
    if (Cfg() == nullptr) {
        return;  // no file, nothing bypassed
    }
    ConfigReader reader = Reader(kName);
    PathBypass(kName, reader).BySx(!isTx, list);
}

void CLteNsftDelegator::BypassRouteV9(bool isRx, NsftBandRouteList& list) {
    constexpr char kName[] = "BypassRouteV9";
    Log(m_handleId, "%s() [%s]", Qualified(kName).c_str(), isRx ? "RX" : "TX");
    if (Cfg() == nullptr) {
        return;  // no file, nothing bypassed
    }
    ConfigReader reader = Reader(kName);
    PathBypass(kName, reader).ByLayoutGroup(isRx, list);
}

void CLteNsftDelegator::PrintRouteTable(bool isTx, const NsftBandRouteList& list) const {
    const char* direction = isTx ? "TX" : "RX";
    Log(m_handleId, "===== %s Route Table =====", direction);
    for (const MmrfCompensationRouteEntry& entry : list) {
        Log(m_handleId, "[%s] [Band %2u] Route: %s", direction, entry.band,
            JoinRoutes(entry.routes).c_str());
    }
    Log(m_handleId, "==========================");
}

bool CLteNsftDelegator::GetTxToRxSyncRoute(uint16_t txRoute, uint16_t& rxRoute) {
    if (!RouteAgent("GetTxToRxSyncRoute").GetTxToRxSyncRoute(txRoute, &rxRoute)) {
        LogError(m_handleId, "%s [Fail Cause] Get TX to RX sync route fail",
                 Qualified("GetTxToRxSyncRoute").c_str());
        return false;
    }
    return true;
}

bool CLteNsftDelegator::GetRxToTxPseudoTRxRoute(std::map<uint16_t, uint16_t>& table) {
    if (!RouteAgent("GetRxToTxPseudoTRxRoute").GetRxToTxPseudoTRxRoute(&table)) {
        LogError(m_handleId, "%s [Fail Cause] Get RX to TX pseudo TRX route fail",
                 Qualified("GetRxToTxPseudoTRxRoute").c_str());
        return false;
    }
    return true;
}

bool CLteNsftDelegator::GetTxTestSyncRxBand(uint16_t rxRoute, uint16_t& band) {
    constexpr char kName[] = "GetTxTestSyncRxBand";
    if (!UsesTestPaths(m_mdGen)) {
        Log(m_handleId, "%s() Gen%d", Qualified(kName).c_str(), static_cast<int>(m_mdGen));
        return false;
    }
    uint16_t found = 0;
    if (!RouteAgent(kName).GetRxTestPathAttribute(
            rxRoute, std::map<int32_t, uint16_t*>{{kLtePathBand, &found}})) {
        LogError(m_handleId, "%s [Fail Cause] Illegal RX verify index cause get attribute fail",
                 Qualified(kName).c_str());
        // No band is no answer: a caller that took band 0 as one would sync on nothing.
        band = 0;
        return false;
    }
    band = found;
    Log(m_handleId, "%s() Gen%d Route:(%u), Band:(%u)", Qualified(kName).c_str(),
        static_cast<int>(m_mdGen), rxRoute, band);
    return true;
}

bool CLteNsftDelegator::CheckRoutePartialFrequency(uint16_t frequency, uint16_t route, bool isRx) {
    constexpr char kName[] = "CheckRoutePartialFrequency";
    if (!UsesTestPaths(m_mdGen)) {
        return CheckRoutePartialBandTable(frequency, route, isRx);
    }
    const char* direction = isRx ? "RX" : "TX";
    const uint32_t khz = static_cast<uint32_t>(frequency) * 100;
    uint32_t start = 0, end = 0;
    const std::map<int32_t, uint32_t*> request{{kLtePathStartKhz, &start}, {kLtePathEndKhz, &end}};
    CMmrfNsftRouteAgent& agent = RouteAgent(kName);
    const bool asked = isRx ? agent.GetRxTestPathAttribute(route, request)
                            : agent.GetTxTestPathAttribute(route, request);
    if (!asked) {
        LogError(m_handleId, "%s [Fail Cause] Illegal %s verify index cause get attribute fail",
                 Qualified(kName).c_str(), direction);
        return false;
    }
    const bool supported = start <= khz && khz <= end;
    std::string path;
    if (m_featureManager != nullptr && m_featureManager->TestPathString() != nullptr) {
        m_featureManager->TestPathString()->GetPathString(path, isRx ? 1 : 0, route, true);
    }
    Log(m_handleId, "%s %s %s, StartFreq:(%7u), EndFreq:(%7u), %s Freq:(%7u), Support:(%u)",
        Qualified(kName).c_str(), direction, path.c_str(), start, end, isRx ? "DL" : "UL", khz,
        supported ? 1u : 0u);
    return !supported;
}

void CLteNsftDelegator::LoadPartialBands() {
    const S_LTE_UE_CAPABILITY_RECORD* lte =
        m_handle != nullptr ? m_handle->GetLteUeCapability() : nullptr;
    if (m_partialBandLoaded || lte == nullptr ||
        !IsCapable(lte->capability.calibrationItems[kLteItemNsftPartialBand])) {
        return;
    }
    // The holder is empty until the phone is asked; asked once, its answer serves every later
    // question.
    m_partialBand.GetPartialBandInfo(m_handleId);
    m_partialBandLoaded = true;
}

bool CLteNsftDelegator::CheckRoutePartialBandTable(uint16_t frequency, uint16_t route, bool isRx) {
    const S_LTE_UE_CAPABILITY_RECORD* lte =
        m_handle != nullptr ? m_handle->GetLteUeCapability() : nullptr;
    if (lte == nullptr || !IsCapable(lte->capability.calibrationItems[kLteItemNsftPartialBand])) {
        return false;
    }
    LoadPartialBands();
    QUOR_LTE_PARTIAL_BAND_ENTRY entry{};
    if (!m_partialBand.FindPartialBand(!isRx, route, &entry)) {
        return false;
    }
    // All in 100 kHz, as the phone reports its partial bands.
    const bool supported = entry.startFrequency <= frequency && frequency <= entry.endFrequency;
    Log(m_handleId,
        "%s %s Band:(%2u), Route:(%3u), StartFreq:(%5u), EndFreq:(%5u), %s Freq:(%5u), "
        "Support:(%u)",
        Qualified("CheckRoutePartialFrequency").c_str(), isRx ? "RX" : "TX", entry.band, route,
        entry.startFrequency, entry.endFrequency, isRx ? "DL" : "UL", frequency,
        supported ? 1u : 0u);
    return !supported;
}

}  // namespace QUORCalibrationLibrary
