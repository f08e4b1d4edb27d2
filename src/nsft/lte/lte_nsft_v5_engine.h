#pragma once
// What the LTE NSFT V5 test asks of the LTE NSFT engine: whether a route's partial band leaves
// a frequency out, and which routes may send as high-power UE. The engine's own records stay
// behind this wall, so that the list-mode classes' records and the engine's never meet in one
// translation unit.

#include <cstdint>
#include <memory>

#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

class CLteNsftDelegator;
class CMmrfNsftRouteAgent;

class LteNsftV5Engine {
  public:
    LteNsftV5Engine(IItemHandle* owner, uint32_t handleId, CQuorErrorStatus* status,
                    CMmrfNsftRouteAgent* routeAgent);
    ~LteNsftV5Engine();
    LteNsftV5Engine(const LteNsftV5Engine&) = delete;
    LteNsftV5Engine& operator=(const LteNsftV5Engine&) = delete;

    // True when the route does not cover the frequency (100 kHz); the phone's partial bands
    // are asked for once, at the first question. A refused query throws 4001.
    bool Excludes(uint16_t frequency, uint16_t route, bool rx);
    // The phone's partial bands, asked for now rather than at the first question.
    void LoadPartialBands();
    // The phone's HPUE routes, replacing those of an earlier query; false without any.
    bool LoadHpueRoutes(uint32_t handleId);
    bool IsHpueRoute(uint16_t route) const;
    // The phone's NSFT routes per band as a V7-interface phone gives them (the route agent:
    // the compensation routes of a Corm phone, the verify indexes of later ones), the routes
    // the CFG bypasses taken out by the generation's rule; false when the agent has no table.
    // The common section's bypass lists are read at the first call.
    bool ReadNsftRoutes(bool rx, MmrfCompensationRouteList* list);

  private:
    std::unique_ptr<CLteNsftDelegator> m_delegator;
    bool m_bypassListsRead = false;
};

}  // namespace QUORCalibrationLibrary
