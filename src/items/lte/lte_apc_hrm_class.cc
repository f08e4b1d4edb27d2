#include "items/lte/lte_apc_hrm_class.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr E_QUORCalibrationLibrary_STATUS_CODE kStart =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3520);
constexpr E_QUORCalibrationLibrary_STATUS_CODE kDone =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3521);
constexpr unsigned int kTimeoutMs = 5000;

}  // namespace

CLteApcHrmClass::CLteApcHrmClass(IItemHandle* owner, uint32_t handleId)
    : CLteApcCaClass(owner, handleId) {
    ICommonInterface::m_startBanner = "-------------- LTE HRM APC (LTE only) start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE HRM APC (LTE only) end ---------------";
    ICommonInterface::m_startStatusCode = kStart;
    ICommonInterface::m_endStatusCode = kDone;
    ICommonInterface::m_displayName = "[LTE HRM APC Calibration]";
    m_reportTitle = "HRM";
}

CLteApcHrmClass::~CLteApcHrmClass() = default;

std::string CLteApcHrmClass::TpcSectionName(uint16_t bandNumber) const {
    return "LTE BAND" + std::to_string(bandNumber) + " HRM TPC";
}

void CLteApcHrmClass::ParseTpcCalibrationBands() {
    ParseLteHrmCalibrationBandConfig();
}

// The HRM bands' limits and powers are the band's own keys; no offset of its own.
void CLteApcHrmClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteApcHrmClass::ParseCalibrationConfig()");
    CLteApcClass::ParseCalibrationConfig();
}

void CLteApcHrmClass::WriteNvramDataByBand(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteApcHrmClass::WriteNvramDataByBand() %d", BandNumber(bandIndex));
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(ItemHandleId(), "%s",
                     ErrorDetailCommandErrorString("QUOR_ERf_SetHrmTpcSetting_r", answer,
                                                   TargetErrorText(answer))
                         .c_str());
        })
        .QUOR_ERf_SetHrmTpcSetting_r(static_cast<int>(ItemHandleId()),
                                     static_cast<unsigned char>(BandNumber(bandIndex)), &record,
                                     kTimeoutMs);
}

}  // namespace QUORCalibrationLibrary
