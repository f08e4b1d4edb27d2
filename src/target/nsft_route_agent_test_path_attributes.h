#pragma once
// CNsftRouteAgentTestPathAttributes: the test-path attributes of a modem data provider,
// answered by the NSFT route agent of its RAT, which it owns. The provider binds attributes
// by unsigned attribute number, the agent by signed key; the numbers are the same.

#include <cstdint>
#include <map>
#include <memory>

#include "handle_view/item_handle_view.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/modem_data_provider.h"

namespace QUORCalibrationLibrary {

class CNsftRouteAgentTestPathAttributes : public INsftTestPathAttributes {
  public:
    // rat: 6 LTE, 7 NR; builds the route agent, which queries the test-unit table once.
    CNsftRouteAgentTestPathAttributes(IItemHandle* handle, int32_t rat);
    ~CNsftRouteAgentTestPathAttributes() override;

    bool GetTestPathAttribute(uint16_t testPath, std::map<uint32_t, uint32_t*>& attributes,
                              bool isRx) override;
    bool GetTestPathAttribute(uint16_t testPath, std::map<uint32_t, uint16_t*>& attributes,
                              bool isRx) override;

    CMmrfNsftRouteAgent& RouteAgent() { return *m_routeAgent; }

  private:
    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;
};

}  // namespace QUORCalibrationLibrary
