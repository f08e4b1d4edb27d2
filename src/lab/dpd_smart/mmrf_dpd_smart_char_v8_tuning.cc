// CMmrfDpdSmartCharV8: the start of the phone's DPD calibration with the settings it holds.

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"

namespace QUORCalibrationLibrary {

void CMmrfDpdSmartCharV8::StartDpdCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfDpdSmartCharV8::StartDpdCalibration");
    const MmrfDpdV8StartReq request = dpd_smart::DpdStartRequest(
        m_ratSel == 0 ? CMmrfEtDpdCommonV8::kRatLte : CMmrfEtDpdCommonV8::kRatNr,
        m_bwInfoPdu.size(), m_performanceCheckSwitch);
    MmrfDpdV8StartCnf confirm{};
    const MmrfDpdV8BwList list{m_bwInfoPdu.data(), static_cast<uint32_t>(m_bwInfoPdu.size())};
    Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r(static_cast<int>(id), m_rfKpi.startCalTimeoutMs,
                                                  &request, &list, &confirm);
    if (const auto refusal = dpd_smart::DpdStartRefusal(confirm)) {
        FailWith(4005, *refusal);
    }
    Log(id, "QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r is OK (1)");
}

}  // namespace QUORCalibrationLibrary
