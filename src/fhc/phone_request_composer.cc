// What the generation-6 and generation-7 requests share: the composition's failure
// wrapping and the checked inputs of a Tx unit.

#include <exception>

#include "fhc/phone_request_composer.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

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

void CFhcPhoneRequestComposer::Composed(const char* method, const char* failedLine,
                                        const std::function<void()>& body) {
    const std::string name = TranslatorMethod(method);
    try {
        body();
    } catch (const CQuorErrorStatus& failure) {
        LogError(m_logHandle, "%s() %s", name.c_str(), failure.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(m_logHandle, "%s", failedLine);
        Refuse(name);
    }
}

CFhcPhoneRequestComposer::TxUnitInputs CFhcPhoneRequestComposer::CheckedTxUnit(
    const CBasicArrangementUnit& unit, MmrfFhcV9StartRequest* request, uint16_t verifySeq,
    const std::string& name, bool needsCarkit) {
    TxUnitInputs in;
    in.arrangement = dynamic_cast<const CTxArrangementUnit*>(&unit);
    if (in.arrangement == nullptr) {
        LogError(m_logHandle, "%s() txArrgmtUnit is NULL, failed.", name.c_str());
        Refuse(ErrorDetailNullPointer("txArrgmtUnit"));
    }
    if (verifySeq >= kFhcV9VerifyEntries) {
        LogError(m_logHandle, "%s() verifySeqCnt = %d >= %d, failed.", name.c_str(), verifySeq,
                 static_cast<int>(kFhcV9VerifyEntries));
        Refuse(name);
    }
    in.calibration = dynamic_cast<const CTxCalibrationUnit*>(unit.m_pCalUnit);
    if (in.calibration == nullptr) {
        LogError(m_logHandle, "%s() txCalUnit is NULL, failed.", name.c_str());
        Refuse(ErrorDetailNullPointer("txCalUnit"));
    }
    // A TAS block and the middle channel's selection name the unit's carkit.
    const uint32_t type = request->verify[verifySeq].trxType;
    const bool tas = type == kFhcTxTas || type == kFhcTxPdExt1Tas || type == kFhcTxApt2Tas;
    if ((needsCarkit || tas) && in.calibration->RouteKey().carkits.empty()) {
        LogError(m_logHandle, "%s() txCarkit is empty, failed.", name.c_str());
        Refuse(name);
    }
    in.frequencies = unit.KeyList();
    in.arrangement->GetPrfList(&in.prf);
    in.blockCount = FrequencyBlockCount(in.frequencies.size());
    MmrfFhcV9VerifyEntry& entry = request->verify[verifySeq];
    entry.blockCount = static_cast<uint8_t>(in.blockCount);
    entry.aggregatedBandwidthKhz = in.calibration->m_bw;
    return in;
}

}  // namespace QUORCalibrationLibrary
