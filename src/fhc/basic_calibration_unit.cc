#include "fhc/basic_calibration_unit.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kTypeNames[] = {
    "TX",         "RX_Type1",       "RX_Type2",     "RX_Type1_Anchor", "RX_Type2_Anchor",
    "TxMultiCpl", "RX_Sx_Off_LMHB", "RX_Sx_Off_CB", "TX_TAS",          "RX_TAS"};

}  // namespace

const char* CalDataTypeName(uint32_t type) {
    return type < sizeof kTypeNames / sizeof kTypeNames[0] ? kTypeNames[type] : "Unknown";
}

bool IsTxCalDataType(uint32_t type) {
    return type == CAL_DATA_TX || type == CAL_DATA_TX_MULTI_COUPLER || type == CAL_DATA_TAS_TX;
}

bool IsRxType1AttributeUser(uint32_t type) {
    return type == CAL_DATA_RX_TYPE1 || type == CAL_DATA_RX_LMHB || type == CAL_DATA_RX_CB ||
           type == CAL_DATA_TAS_RX;
}

CBasicCalibrationUnit::~CBasicCalibrationUnit() = default;
CTxCalibrationUnit::~CTxCalibrationUnit() = default;
CTxMultiCplCalibrationUnit::~CTxMultiCplCalibrationUnit() = default;
CRxCalibrationUnit::~CRxCalibrationUnit() = default;

}  // namespace QUORCalibrationLibrary
