/*
 * Swaps in a second table of downlink powers and gain indices for the NV bands that
 * IsTxFeatureSupported reports, and leaves the other bands on the base class's tables.
 * ParseCalibrationConfig fills the second table and has to run before the two getters. The getters
 * choose the table anew on each call, after a shared range check on the mode.
 */
#include "items/tdscdma/tdscdma_agc_elna_class.h"

#include "foundation/log/quor_log.h"
#include "items/base/tdscdma/tdscdma_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

// This item's defaults of the external LNA's high, middle and low modes.
constexpr double kElnaDownlinkPower[3] = {-80.0, -50.0, -30.0};
constexpr int32_t kElnaRfGain[3] = {70, 50, 20};

}  // namespace

CTdscdmaAgcElnaClass::CTdscdmaAgcElnaClass(IItemHandle* owner, uint32_t handleId,
                                           bool constructVirtualBases)
    : CTdscdmaAgcClass(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- TDSCDMA AGC eLNA start --------------";
    m_endBanner = "--------------- TDSCDMA AGC eLNA end ---------------";
}

void CTdscdmaAgcElnaClass::ParseCalibrationConfig() {
    CTdscdmaAgcClass::ParseCalibrationConfig();
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    const tdscdma_rows::ElnaRowSet& rows = tdscdma_rows::kElnaRows;
    for (uint32_t mode = 0; mode < kElnaModes; ++mode) {
        m_elnaDownlinkPower[mode] =
            reader.Real(rows.downlinkPower[mode], nullptr, kElnaDownlinkPower[mode]);
        // The cast keeps the low 8 bits, so a CFG index has to lie in 0 to 255; 300 would become
        // 44.
        m_elnaRfGain[mode] = static_cast<uint8_t>(
            reader.Integer(rows.rfGainIndex[mode], nullptr, kElnaRfGain[mode]));
    }
}

double CTdscdmaAgcElnaClass::GetTdaRssiDlPower(uint32_t band, uint32_t mode) {
    if (!IsModeInRange(
            "CTdscdmaAgcClass::GetTdaRssiDlPower() lna_mode(%d) not existed",
            "CTdscdmaAgcElnaClass::GetTdaRssiDlPower() lna_mode(%d) > E_TD_A_LNA_MODE_NUM", mode)) {
        return 0.0;
    }
    if (!IsTxFeatureSupported(band)) {
        return m_downlinkPower[mode];
    }
    // The range check goes by GetLnaModeNum, which can be 4, while this table holds three modes.
    // Mode 3 of an external-LNA band therefore gets 0.0 here instead of a read past the array;
    // mode 1 gets -50.0 by default.
    return mode < kElnaModes ? m_elnaDownlinkPower[mode] : 0.0;
}

uint8_t CTdscdmaAgcElnaClass::GetTdaRfGain(uint32_t band, uint32_t mode) {
    if (!IsModeInRange("CTdscdmaAgcClass::GetTdaRfGain() lna_mode(%d) not existed",
                       "CTdscdmaAgcElnaClass::GetTdaRfGain() lna_mode(%d) > E_TD_A_LNA_MODE_NUM",
                       mode)) {
        return 0;
    }
    if (!IsTxFeatureSupported(band)) {
        return m_rfGain[mode];
    }
    return mode < kElnaModes ? m_elnaRfGain[mode] : 0;
}

}  // namespace QUORCalibrationLibrary
