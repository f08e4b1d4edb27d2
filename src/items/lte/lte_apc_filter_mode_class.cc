#include "items/lte/lte_apc_filter_mode_class.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/config_rows.h"
#include "items/base/lte/lte_tpc_config_rows.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr E_QUORCalibrationLibrary_STATUS_CODE kStart =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3648);
constexpr E_QUORCalibrationLibrary_STATUS_CODE kDone =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3649);
constexpr unsigned int kTimeoutMs = 5000;

}  // namespace

CLteApcFilterModeClass::CLteApcFilterModeClass(IItemHandle* owner, uint32_t handleId)
    : CLteApcCaClass(owner, handleId) {
    ICommonInterface::m_startBanner =
        "-------------- LTE FILTER MODE APC (LTE only) start --------------";
    ICommonInterface::m_endBanner =
        "--------------- LTE FILTER MODE APC (LTE only) end ---------------";
    ICommonInterface::m_startStatusCode = kStart;
    ICommonInterface::m_endStatusCode = kDone;
    ICommonInterface::m_displayName = "[LTE FILTER MODE APC Calibration]";
    m_reportTitle = "FILTER MODE";
}

CLteApcFilterModeClass::~CLteApcFilterModeClass() = default;

std::string CLteApcFilterModeClass::TpcSectionName(uint16_t bandNumber) const {
    return "LTE BAND" + std::to_string(bandNumber) + " FILTER MODE TPC";
}

void CLteApcFilterModeClass::ParseTpcCalibrationBands() {
    ParseLteFilterModeCalibrationBandConfig();
}

void CLteApcFilterModeClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteApcFilterModeClass::ParseCalibrationConfig()");
    RunLoggingFailures(
        ItemHandleId(), "QUORCalibrationLibrary::CLteApcFilterModeClass::ParseCalibrationConfig",
        ItemStatus(), [&] {
            CLteApcClass::ParseCalibrationConfig();
            ConfigReader reader(Cfg(), ItemStatus());
            for (const uint8_t band : m_calibrationBandList) {
                m_wantedPowerOffset[band] =
                    reader.Real(lte_tpc_rows::kFilterPathWantedPowerOffset, BandName(band).c_str());
            }
        });
}

void CLteApcFilterModeClass::WriteNvramDataByBand(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteApcFilterModeClass::WriteNvramDataByBand() %d", BandNumber(bandIndex));
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(ItemHandleId(), "%s",
                     ErrorDetailCommandErrorString("QUOR_ERf_SetFilterModeTpcSetting_r", answer,
                                                   TargetErrorText(answer))
                         .c_str());
        })
        .QUOR_ERf_SetFilterModeTpcSetting_r(static_cast<int>(ItemHandleId()),
                                            static_cast<unsigned char>(BandNumber(bandIndex)),
                                            &record, kTimeoutMs);
}

}  // namespace QUORCalibrationLibrary
