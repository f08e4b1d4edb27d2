#include "target/modem_data_provider.h"

#include <new>

#include "target/item_modem_generation.h"
#include "target/nsft_route_agent_test_path_attributes.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kRatLte = 6;
constexpr uint32_t kRatNr = 7;

int32_t GenerationVersion(uint32_t word) {
    return IsCapable(word) ? static_cast<int32_t>(word >> 2) : 0;
}

// The RAT's route agent; null when it cannot be allocated. Its constructor's failures are its
// own and pass on.
std::unique_ptr<INsftTestPathAttributes> BuildRouteAgent(IItemHandle* handle, uint32_t rat) {
    try {
        return std::make_unique<CNsftRouteAgentTestPathAttributes>(handle,
                                                                   static_cast<int32_t>(rat));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

IModemDataProvider::IModemDataProvider(uint32_t handleId, CQuorErrorStatus* status,
                                       TestFrameworkLogger* logger, TIniFile* configuration,
                                       uint32_t rat, void* context)
    : m_handleId(handleId),
      m_status(status),
      m_logger(logger),
      m_configuration(configuration),
      m_rat(rat),
      m_context(context),
      m_lteCapability(std::make_unique<S_LTE_UE_CAPABILITY_RECORD>()) {}

IModemDataProvider::~IModemDataProvider() = default;

ModemDataProvider::ModemDataProvider(uint32_t handleId, CQuorErrorStatus* status,
                                     TestFrameworkLogger* logger, TIniFile* configuration,
                                     uint32_t rat, void* context, IItemHandle* handle)
    : IModemDataProvider(handleId, status, logger, configuration, rat, context), m_handle(handle) {
    if (handle == nullptr || (rat != kRatLte && rat != kRatNr)) {
        return;
    }
    if (rat == kRatNr) {
        m_modemGeneration = ItemModemGenType(handle, MODEM_RAT_SELECTOR_NR);
        UseRouteAgent(BuildRouteAgent(handle, kRatNr));
        handle->GetNrUeCapability(&m_nrCapability);
        m_nrGenerationVersion =
            GenerationVersion(m_nrCapability.capability.calibrationItems[kNrItemGenerationVersion]);
    } else {
        m_modemGeneration = ItemModemGenType(handle, MODEM_RAT_SELECTOR_LTE);
        UseRouteAgent(BuildRouteAgent(handle, kRatLte));
        if (const S_LTE_UE_CAPABILITY_RECORD* record = handle->GetLteUeCapability()) {
            *m_lteCapability = *record;
        }
        m_lteGenerationVersion = GenerationVersion(
            m_lteCapability->capability.calibrationItems[kLteItemGenerationVersion]);
    }
    handle->GetMmrfUeCapability(&m_mmrfCapability);
}

ModemDataProvider::~ModemDataProvider() = default;

bool ModemDataProvider::GetTestPathAttribute(uint16_t testPath,
                                             std::map<uint32_t, uint32_t*>& attributes, bool isRx) {
    return m_routeAgent != nullptr &&
           m_routeAgent->GetTestPathAttribute(testPath, attributes, isRx);
}

bool ModemDataProvider::GetTestPathAttribute(uint16_t testPath,
                                             std::map<uint32_t, uint16_t*>& attributes, bool isRx) {
    return m_routeAgent != nullptr &&
           m_routeAgent->GetTestPathAttribute(testPath, attributes, isRx);
}

}  // namespace QUORCalibrationLibrary
