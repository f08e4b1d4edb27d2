/*
 * Gives the RxD run its cell power through GetDlPower, which receives the band too, so the power
 * is not tied to the LNA mode alone.
 */
#include "items/wcdma/wcdma_agc_rxd_elna_class.h"

namespace QUORCalibrationLibrary {

CWcdmaAgcRxDELNAClass::CWcdmaAgcRxDELNAClass(IItemHandle* owner, uint32_t handleId,
                                             bool mostDerived)
    : WcdmaAgcRxdPart<CWcdmaAgcELNAClass>(owner, handleId, mostDerived) {}

CWcdmaAgcRxDELNAClass::~CWcdmaAgcRxDELNAClass() = default;

double CWcdmaAgcRxDELNAClass::RxdCellPower(uint32_t band, uint32_t lnaMode) {
    return GetDlPower(band, lnaMode);
}

}  // namespace QUORCalibrationLibrary
