#include "target/mmrf_carkit_mapping_agent.h"

#include <map>

#include "foundation/log/quor_log.h"
#include "target/item_modem_generation.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kKeyBand = 0;
constexpr int32_t kKeyFrontEnd = 2;

}  // namespace

CMmrfCarkitMappingAgent::CMmrfCarkitMappingAgent(IItemHandle* handle, uint32_t rat)
    : m_handle(handle),
      m_handleId(handle != nullptr ? handle->GetHandleId() : 0),
      m_generation(static_cast<uint32_t>(
          ItemModemGenType(handle, rat == RAT_INDEX_NR ? uint8_t{1} : uint8_t{0}))),
      m_mapping(std::make_unique<CMmrfCarkitMappingHandleClass>(handle, rat)) {}

CMmrfCarkitMappingAgent::~CMmrfCarkitMappingAgent() = default;

uint8_t CMmrfCarkitMappingAgent::GetCarkit(uint32_t testPath, uint32_t pathType) {
    const uint16_t path = static_cast<uint16_t>(testPath);
    if (m_generation != static_cast<uint32_t>(MODEM_GEN_TYPE_DORN)) {
        if (pathType == 0) {
            return m_mapping->GetTxCarkitByIndex(path);
        }
        return pathType == 1 ? m_mapping->GetRxmCarkitByIndex(path)
                             : m_mapping->GetRxdCarkitByIndex(path);
    }
    uint16_t band = 0;
    uint16_t frontEnd = 0;
    const std::map<int32_t, uint16_t*> request{{kKeyBand, &band}, {kKeyFrontEnd, &frontEnd}};
    bool found = false;
    try {
        found = m_routeAgent != nullptr &&
                (pathType == 0 ? m_routeAgent->GetTxTestPathAttribute(path, request)
                               : m_routeAgent->GetRxTestPathAttribute(path, request));
    } catch (int) {
        // A test path without one of the keys: no carkit either.
        found = false;
    }
    if (!found) {
        LogError(m_handleId, "%s() error(%x)",
                 "QUORCalibrationLibrary::CMmrfCarkitMappingAgent::GetCarkit", 0u);
        return kCarkitNotFound;
    }
    if (pathType == 0) {
        return m_mapping->GetTxCarkitByBandAndFe(band, frontEnd);
    }
    return pathType == 1 ? m_mapping->GetRxmCarkitByBandAndFe(band, frontEnd)
                         : m_mapping->GetRxdCarkitByBandAndFe(band, frontEnd);
}

}  // namespace QUORCalibrationLibrary
