#include "items/lte/lte_apc_hrm_class.h"

namespace QUORCalibrationLibrary {

namespace {

// The HRM bands' limits and powers are the band's own keys; no offset of its own.
const LteApcCaPath kHrmPath{"CLteApcHrmClass",
                            "HRM",
                            "CLteApcHrmClass::ParseCalibrationConfig()",
                            "CLteApcHrmClass::WriteNvramDataByBand() %d",
                            "QUORCalibrationLibrary::CLteApcHrmClass::ParseCalibrationConfig",
                            "-------------- LTE HRM APC (LTE only) start --------------",
                            "--------------- LTE HRM APC (LTE only) end ---------------",
                            "[LTE HRM APC Calibration]",
                            static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3520),
                            static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3521),
                            &ILteCalibrationInterface::ParseLteHrmCalibrationBandConfig,
                            nullptr,
                            &CheckedCalls::QUOR_ERf_SetHrmTpcSetting_r,
                            "QUOR_ERf_SetHrmTpcSetting_r"};

}  // namespace

CLteApcHrmClass::CLteApcHrmClass(IItemHandle* owner, uint32_t handleId)
    : CLteApcCaPathClass(owner, handleId, kHrmPath) {}

}  // namespace QUORCalibrationLibrary
