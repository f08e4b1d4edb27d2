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

std::vector<MmtstTxTpcV9Block> CFhcPhoneRequestComposer::CheckedTpcBlocks(
    const CBasicCalibrationUnit& unit, uint32_t blocks, size_t prfLists, size_t frequencies,
    const std::string& name) {
    const CalUnitRouteKey& key = unit.RouteKey();
    std::vector<MmtstTxTpcV9Block> tpc;
    if (!m_sources.TpcSettingBlocks(unit, &tpc)) {
        LogError(m_logHandle, "%s() GetTpcSettingIniData(calIndex:%d, unitIdx:%d) failed.",
                 name.c_str(), key.calIndex, key.unitNumber);
        Refuse(name);
    }
    if (tpc.size() < blocks) {
        LogError(m_logHandle, "%s() vecTpcTbl.size() = %d < blkCnt = %d, failed.", name.c_str(),
                 static_cast<int>(tpc.size()), static_cast<int>(blocks));
        Refuse(name);
    }
    if (prfLists != frequencies) {
        LogError(m_logHandle, "%s() prf.size() = %d != freqKhzList.size() = %d", name.c_str(),
                 static_cast<int>(prfLists), static_cast<int>(frequencies));
        Refuse(name);
    }
    return tpc;
}

}  // namespace QUORCalibrationLibrary
