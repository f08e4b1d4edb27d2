// CMmrfDpdSmartCharV9: the start of the phone's DPD calibration with the settings it holds.

#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_dpd_v8_rules.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"

namespace QUORCalibrationLibrary {

void CMmrfDpdSmartCharV9::StartDpdCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::StartDpdCalibration");
    MmrfDpdV8StartReq request{};
    MmrfDpdV8StartCnf confirm{};
    request.rat = m_ratSel == 0 ? CMmrfEtDpdCommonV8::kRatLte : CMmrfEtDpdCommonV8::kRatNr;
    request.numOfBw = static_cast<uint16_t>(m_bwInfoPdu.size());
    request.performanceCheck = static_cast<uint16_t>(m_rfKpi.performanceCheckSwitch & 0xFFFFu);
    request.reserved1 = 1;
    const MmrfDpdV8BwList list{m_bwInfoPdu.data(), static_cast<uint32_t>(m_bwInfoPdu.size())};
    Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r(static_cast<int>(id), m_rfKpi.startCalTimeoutMs,
                                                  &request, &list, &confirm);
    // The status must read exactly "OK".
    const std::string status(confirm.statusMsg,
                             strnlen(confirm.statusMsg, sizeof confirm.statusMsg));
    if (status != "OK") {
        FailWith(4005, DpdV8StartErrorText(confirm));
    }
    Log(id, "QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r is OK (1)");
}

}  // namespace QUORCalibrationLibrary
