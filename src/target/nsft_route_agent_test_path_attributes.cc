#include "target/nsft_route_agent_test_path_attributes.h"

#include <limits>

namespace QUORCalibrationLibrary {
namespace {

// The agent's request for the same variables; false for a number no signed key can name,
// which no test path has.
template <typename T>
bool AgentRequest(const std::map<uint32_t, T*>& attributes, std::map<int32_t, T*>* request) {
    for (const auto& [number, variable] : attributes) {
        if (number > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
            return false;
        }
        request->emplace(static_cast<int32_t>(number), variable);
    }
    return true;
}

}  // namespace

CNsftRouteAgentTestPathAttributes::CNsftRouteAgentTestPathAttributes(IItemHandle* handle,
                                                                     int32_t rat)
    : m_routeAgent(std::make_unique<CMmrfNsftRouteAgent>(handle, rat)) {}

CNsftRouteAgentTestPathAttributes::~CNsftRouteAgentTestPathAttributes() = default;

bool CNsftRouteAgentTestPathAttributes::GetTestPathAttribute(
    uint16_t testPath, std::map<uint32_t, uint32_t*>& attributes, bool isRx) {
    std::map<int32_t, uint32_t*> request;
    return AgentRequest(attributes, &request) &&
           m_routeAgent->GetTestPathAttribute(testPath, request, isRx);
}

bool CNsftRouteAgentTestPathAttributes::GetTestPathAttribute(
    uint16_t testPath, std::map<uint32_t, uint16_t*>& attributes, bool isRx) {
    std::map<int32_t, uint16_t*> request;
    return AgentRequest(attributes, &request) &&
           m_routeAgent->GetTestPathAttribute(testPath, request, isRx);
}

}  // namespace QUORCalibrationLibrary
