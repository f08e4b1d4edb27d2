/*
 * Gives the RxD run its cell power straight from m_calDlPower by LNA mode; the band has no
 * influence on it.
 */
#include "items/wcdma/wcdma_agc_rxd_class.h"

namespace QUORCalibrationLibrary {

CWcdmaAgcRxDClass::CWcdmaAgcRxDClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : WcdmaAgcRxdPart<CWcdmaAgcClass>(owner, handleId, mostDerived) {}

CWcdmaAgcRxDClass::~CWcdmaAgcRxDClass() = default;

double CWcdmaAgcRxDClass::RxdCellPower(uint32_t, uint32_t lnaMode) {
    return m_calDlPower[lnaMode];
}

}  // namespace QUORCalibrationLibrary
