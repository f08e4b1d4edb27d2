#include "items/gsm/gsm_apc_uts_entry_dacs.h"

namespace QUORCalibrationLibrary {

bool GsmApcUtsEntryDacs::FitDacCurve(const double* powers, const uint16_t* dacs, int16_t count,
                                     double upperPower, double lowerPower,
                                     double** secondDerivatives, double** fittedPowers,
                                     uint16_t** fittedDacs, int32_t* fitted) {
    return m_item.FitApcDacCurve(powers, dacs, count, upperPower, lowerPower, secondDerivatives,
                                 fittedPowers, fittedDacs, fitted);
}

void GsmApcUtsEntryDacs::CalculateLevelDacs(uint32_t band, GsmTxBandBlock* block,
                                            const double* powers, const int16_t* dacs,
                                            int16_t count, const UtsLevelRange& levels,
                                            const double* secondDerivatives, uint8_t mathMode) {
    if (m_beforeCalculation) {
        m_beforeCalculation();
    }
    m_item.CalculateApcDac(band, block, powers, dacs, levels.wantedPower, levels.correction, 0,
                           count, static_cast<int16_t>(m_item.GetC0(band)), levels.modulation,
                           levels.top, levels.bottom, secondDerivatives, mathMode);
}

}  // namespace QUORCalibrationLibrary
