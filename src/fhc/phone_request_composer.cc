// What the generation-6 and generation-7 requests share: the composition's failure
// wrapping and the checked inputs of a Tx unit.

#include <exception>

#include "fhc/phone_request_composer.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

CFhcPhoneRequestComposer::CFhcPhoneRequestComposer(uint32_t logHandle,
                                                   const IArrangementConfigView& config,
                                                   IFhcRequestSources& sources,
                                                   const FhcRequestSettings& settings,
                                                   CQuorErrorStatus* status)
    : m_logHandle(logHandle),
      m_config(config),
      m_sources(sources),
      m_settings(settings),
      m_pStatus(status) {}

void CFhcPhoneRequestComposer::Composed(const char* method, const std::function<void()>& body) {
    const std::string name = TranslatorMethod(method);
    try {
        body();
    } catch (const CQuorErrorStatus& failure) {
        LogError(m_logHandle, "%s() %s", name.c_str(), failure.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(m_logHandle, "CCalibrationPlanTranslator::%s() failed.", method);
        Refuse(name);
    }
}

}  // namespace QUORCalibrationLibrary
