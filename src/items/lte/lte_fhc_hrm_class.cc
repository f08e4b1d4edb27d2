#include "items/lte/lte_fhc_hrm_class.h"

namespace QUORCalibrationLibrary {

namespace {

const LteFhcPathRow kHrmRow{"CLteFhcHrmClass",
                            "CLteFhcClass::ParseCalibrationConfig ()",
                            "CLteFhcHrmClass::PopulateInitialValues()",
                            "CLteFhcHrmClass::WriteCalibrationData()",
                            "CLteFhcHrmClass::SetSignalPathFlag()",
                            "QUORCalibrationLibrary::CLteFhcHrmClass::ParseCalibrationConfig",
                            "QUORCalibrationLibrary::CLteFhcHrmClass::PopulateInitialValues",
                            "QUORCalibrationLibrary::CLteFhcHrmClass::WriteCalibrationData",
                            "QUORCalibrationLibrary::CLteFhcHrmClass::StartCheck",
                            "-------------- LTE HRM FHC start --------------",
                            "--------------- LTE HRM FHC end ---------------",
                            3584,
                            3585,
                            "[LTE HRM FHC]",
                            &ILteCalibrationInterface::ParseLteHrmCalibrationBandConfig,
                            &ILteCalibrationInterface::SetHrmFlag};

const LteFhcPathRow kHrmMultiPortRow{
    "CLteFhcHrmMultiPortClass",
    "CLteFhcHrmMultiPortClass::ParseCalibrationConfig ()",
    "CLteFhcHrmMultiPortClass::PopulateInitialValues()",
    "CLteFhcHrmMultiPortClass::WriteCalibrationData()",
    "CLteFhcHrmMultiPortClass::SetSignalPathFlag()",
    "QUORCalibrationLibrary::CLteFhcHrmMultiPortClass::ParseCalibrationConfig",
    "QUORCalibrationLibrary::CLteFhcHrmMultiPortClass::PopulateInitialValues",
    "QUORCalibrationLibrary::CLteFhcHrmMultiPortClass::WriteCalibrationData",
    "QUORCalibrationLibrary::CLteFhcHrmMultiPortClass::StartCheck",
    "-------------- LTE HRM FHC MultiPort start --------------",
    "--------------- LTE HRM FHC MultiPort end ---------------",
    3584,
    3585,
    "[LTE HRM FHC]",
    &ILteCalibrationInterface::ParseLteHrmCalibrationBandConfig,
    &ILteCalibrationInterface::SetHrmFlag};

}  // namespace

CLteFhcHrmClass::CLteFhcHrmClass(IItemHandle* owner, uint32_t handleId, CLteApcHrmClass* item)
    : LteFhcPathDriver<CLteFhcCaClass>(owner, handleId, item, kHrmRow) {}

CLteFhcHrmMultiPortClass::CLteFhcHrmMultiPortClass(IItemHandle* owner, uint32_t handleId,
                                                   CLteApcHrmClass* item)
    : LteFhcPathDriver<CLteFhcCaMultiPortCalClass>(owner, handleId, item, kHrmMultiPortRow) {}

}  // namespace QUORCalibrationLibrary
