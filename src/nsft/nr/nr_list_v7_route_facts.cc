/*
 * Answers the list-mode rules' route questions by asking the objects it refers to and turning
 * their conventions into plain answers. A missing entry becomes false, a skip answer is inverted,
 * and a missing path text is replaced by one built from the route number.
 */
#include "nsft/nr/nr_list_v7_route_facts.h"

#include <algorithm>

#include "nsft/nr/nr_nsft_delegator.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/nsft_feature_manager.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr uint8_t kNoCarkit = 255;
}

bool NrListRouteFacts::GetCarkit(uint16_t route, NrListPort port, int8_t& carkit) const {
    const uint8_t found = m_carkits.GetCarkit(route, static_cast<uint32_t>(port));
    if (found == kNoCarkit) {
        // The caller's carkit is left as it was, so a default set before the call survives.
        return false;
    }
    carkit = static_cast<int8_t>(found);
    return true;
}

bool NrListRouteFacts::IsCarkitBypassed(int8_t carkit) const {
    // Undoes the signed cast of GetCarkit: a kit 200 held as -56 is compared as 200 again.
    const uint8_t kit = static_cast<uint8_t>(carkit);
    return std::find(m_bypassCarkits.begin(), m_bypassCarkits.end(), kit) != m_bypassCarkits.end();
}

bool NrListRouteFacts::GetTxToRxSyncRoute(uint16_t txRoute, uint16_t& rxRoute) const {
    return m_delegator.GetTxToRxSyncRoute(txRoute, &rxRoute);
}

bool NrListRouteFacts::FindTxTriggerRoute(uint16_t rxRoute, uint16_t& txRoute) const {
    const auto it = m_rxToTxRoutes.find(rxRoute);
    if (it == m_rxToTxRoutes.end()) {
        return false;
    }
    txRoute = it->second;
    return true;
}

bool NrListRouteFacts::SupportsFrequency(uint32_t frequencyKhz, uint16_t route,
                                         bool downlink) const {
    return !m_delegator.CheckRoutePartialFrequency(frequencyKhz, route, downlink ? 1 : 0);
}

bool NrListRouteFacts::IsRxOnlyBand(uint16_t band) const {
    return m_capability.IsRxOnlyBand(band);
}

std::string NrListRouteFacts::PathString(uint16_t route, bool rx) const {
    std::string text;
    NsftFeatureTestPathString* feature =
        m_featureManager != nullptr ? m_featureManager->TestPathString() : nullptr;
    if (feature == nullptr || !feature->GetPathString(text, rx ? 1 : 0, route, true)) {
        // Assigning replaces the whole text, whatever a failed lookup may have put there.
        text = std::string(rx ? "RX" : "TX") + " Route:(" + std::to_string(route) + ")";
    }
    return text;
}

}  // namespace QUORCalibrationLibrary
