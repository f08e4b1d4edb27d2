#pragma once
// CMmrfCarkitMappingAgent: the carkit of an LTE or NR test path. Generation Dorn keys its
// mapping by band and front end, which the NSFT route agent knows for a verify index; every
// other generation keys it by the test path itself.

#include <cstdint>
#include <memory>

#include "handle_view/item_handle_view.h"
#include "target/mmrf_carkit_mapping_handle_class.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {

class CMmrfCarkitMappingAgent {
  public:
    // rat: 6 LTE, 7 NR. Loads the mapping of the RAT.
    CMmrfCarkitMappingAgent(IItemHandle* handle, uint32_t rat);
    virtual ~CMmrfCarkitMappingAgent();

    // Not owned; Dorn needs it before the first GetCarkit.
    void SetNsftRouteAgent(CMmrfNsftRouteAgent* routeAgent) { m_routeAgent = routeAgent; }
    // Path type 0 Tx, 1 Rx main, any other Rx diversity. Dorn: 255 when the path or its
    // carkit is unknown (or no route agent is set); other generations: 0 for a test path the
    // mapping does not list.
    uint8_t GetCarkit(uint32_t testPath, uint32_t pathType);

    const CMmrfCarkitMappingHandleClass& Mapping() const { return *m_mapping; }

  private:
    IItemHandle* m_handle;
    uint32_t m_handleId;
    uint32_t m_generation;
    std::unique_ptr<CMmrfCarkitMappingHandleClass> m_mapping;
    CMmrfNsftRouteAgent* m_routeAgent = nullptr;
};

}  // namespace QUORCalibrationLibrary
