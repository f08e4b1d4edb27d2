#include "items/lte/lte_apc_filter_mode_class.h"

#include "items/base/lte/lte_tpc_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

const LteApcCaPath kFilterModePath{
    "CLteApcFilterModeClass",
    "FILTER MODE",
    "CLteApcFilterModeClass::ParseCalibrationConfig()",
    "CLteApcFilterModeClass::WriteNvramDataByBand() %d",
    "QUORCalibrationLibrary::CLteApcFilterModeClass::ParseCalibrationConfig",
    "-------------- LTE FILTER MODE APC (LTE only) start --------------",
    "--------------- LTE FILTER MODE APC (LTE only) end ---------------",
    "[LTE FILTER MODE APC Calibration]",
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3648),
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3649),
    &ILteCalibrationInterface::ParseLteFilterModeCalibrationBandConfig,
    &lte_tpc_rows::kFilterPathWantedPowerOffset,
    &CheckedCalls::QUOR_ERf_SetFilterModeTpcSetting_r,
    "QUOR_ERf_SetFilterModeTpcSetting_r"};

}  // namespace

CLteApcFilterModeClass::CLteApcFilterModeClass(IItemHandle* owner, uint32_t handleId)
    : CLteApcCaPathClass(owner, handleId, kFilterModePath) {}

}  // namespace QUORCalibrationLibrary
