/*
 * Passes the V5 class's route questions to one CLteNsftDelegator, which holds the partial bands,
 * HPUE routes and bypass lists. The load calls must come before the queries that use their data.
 */
#include "nsft/lte/lte_nsft_v5_engine.h"

#include "nsft/lte/lte_nsft_delegator.h"

namespace QUORCalibrationLibrary {

LteNsftV5Engine::LteNsftV5Engine(IItemHandle* owner, uint32_t handleId, CQuorErrorStatus* status,
                                 CMmrfNsftRouteAgent* routeAgent)
    : m_delegator(std::make_unique<CLteNsftDelegator>(owner, handleId)) {
    // Both pointers are borrowed, so the route agent and the status must outlive the engine.
    m_delegator->SetNsftRouteAgent(routeAgent);
    m_delegator->SetErrorStatus(status);
}

LteNsftV5Engine::~LteNsftV5Engine() = default;

bool LteNsftV5Engine::Excludes(uint16_t frequency, uint16_t route, bool rx) {
    return m_delegator->CheckRoutePartialFrequency(frequency, route, rx);
}

void LteNsftV5Engine::LoadPartialBands() {
    m_delegator->LoadPartialBands();
}

bool LteNsftV5Engine::LoadHpueRoutes(uint32_t handleId) {
    return m_delegator->HpueRoutes().GetHpueRouteInfo(handleId);
}

bool LteNsftV5Engine::IsHpueRoute(uint16_t route) const {
    return m_delegator->HpueRoutes().IsHpueRoute(route);
}

bool LteNsftV5Engine::ReadNsftRoutes(bool rx, MmrfCompensationRouteList* list) {
    // RemoveBypassListRoute below needs the lists this parse leaves in the delegator; the local
    // result is dropped. The flag is set last, so a parse that throws is tried again.
    if (!m_bypassListsRead) {
        LteNsftDelegatorCommonConfig common;
        m_delegator->ParseCommonConfig(common);
        m_bypassListsRead = true;
    }
    list->clear();
    const bool read =
        rx ? m_delegator->GetNsftRxRouteList(*list) : m_delegator->GetNsftTxRouteList(*list, false);
    if (!read) {
        return false;
    }
    m_delegator->RemoveBypassListRoute(*list, rx);
    return true;
}

}  // namespace QUORCalibrationLibrary
