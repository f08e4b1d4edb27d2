#include "items/multirat/tdscdma_self_cal_class.h"

namespace QUORCalibrationLibrary {

CTdscdmaSelfCalClass::CTdscdmaSelfCalClass(IItemHandle* owner, uint32_t handleId, uint16_t stage)
    : IMmrfCalibrationInterface(owner), CRfSelfCalClass(owner, handleId, 1, stage) {
    m_displayName = "[TDSCDMA self calibration]";
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_SELF_CAL,
                                                   MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_SELF_CAL,
                                                  MODE_INDEX_NONE);
}

}  // namespace QUORCalibrationLibrary
