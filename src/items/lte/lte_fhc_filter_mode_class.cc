#include "items/lte/lte_fhc_filter_mode_class.h"

namespace QUORCalibrationLibrary {

namespace {

const LteFhcPathRow kFilterModeRow{
    "CLteFhcFilterModeClass",
    "CLteFhcFilterModeClass::ParseCalibrationConfig ()",
    "CLteFhcFilterModeClass::PopulateInitialValues()",
    "CLteFhcFilterModeClass::WriteCalibrationData()",
    "CLteFhcFilterModeClass::SetSignalPathFlag()",
    "QUORCalibrationLibrary::CLteFhcFilterModeClass::ParseCalibrationConfig",
    "QUORCalibrationLibrary::CLteFhcFilterModeClass::PopulateInitialValues",
    "QUORCalibrationLibrary::CLteFhcFilterModeClass::WriteCalibrationData",
    "QUORCalibrationLibrary::CLteFhcFilterModeClass::StartCheck",
    "-------------- LTE FILTER MODE FHC start --------------",
    "--------------- LTE FILTER MODE FHC end ---------------",
    3712,
    3713,
    "[LTE FILTER MODE FHC]",
    &ILteCalibrationInterface::ParseLteFilterModeCalibrationBandConfig,
    &ILteCalibrationInterface::SetFilterModeFlag};

const LteFhcPathRow kFilterModeMultiPortRow{
    "CLteFhcFilterModeMultiPortClass",
    "CLteFhcFilterModeMultiPortClass::ParseCalibrationConfig ()",
    "CLteFhcFilterModeMultiPortClass::PopulateInitialValues()",
    "CLteFhcFilterModeMultiPortClass::WriteCalibrationData()",
    "CLteFhcFilterModeMultiPortClass::SetSignalPathFlag()",
    "QUORCalibrationLibrary::CLteFhcFilterModeMultiPortClass::ParseCalibrationConfig",
    "QUORCalibrationLibrary::CLteFhcFilterModeMultiPortClass::PopulateInitialValues",
    "QUORCalibrationLibrary::CLteFhcFilterModeMultiPortClass::WriteCalibrationData",
    "QUORCalibrationLibrary::CLteFhcFilterModeMultiPortClass::StartCheck",
    "-------------- LTE FILTER MODE MultiPort FHC start --------------",
    "--------------- LTE FILTER MODE MultiPort FHC end ---------------",
    3712,
    3713,
    "[LTE FILTER MODE FHC]",
    &ILteCalibrationInterface::ParseLteFilterModeCalibrationBandConfig,
    &ILteCalibrationInterface::SetFilterModeFlag};

}  // namespace

CLteFhcFilterModeClass::CLteFhcFilterModeClass(IItemHandle* owner, uint32_t handleId,
                                               CLteApcFilterModeClass* item)
    : LteFhcPathDriver<CLteFhcCaClass>(owner, handleId, item, kFilterModeRow) {}

CLteFhcFilterModeMultiPortClass::CLteFhcFilterModeMultiPortClass(IItemHandle* owner,
                                                                 uint32_t handleId,
                                                                 CLteApcFilterModeClass* item)
    : LteFhcPathDriver<CLteFhcCaMultiPortCalClass>(owner, handleId, item, kFilterModeMultiPortRow) {
}

}  // namespace QUORCalibrationLibrary
