/*
 * Keeps two more sets of mode count, downlink powers and gain indices beside the plain ones and
 * picks a set per NV band. ParseCalibrationConfig fills both sets, from the phone's calibration
 * information or from the CFG. The getters then ask TablesOf for the band's set, where null means
 * the plain tables of the base classes.
 */
#include "items/tdscdma/tdscdma_agc_elna_v3_class.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

CTdscdmaAgcElnaV3Class::CTdscdmaAgcElnaV3Class(IItemHandle* owner, uint32_t handleId,
                                               bool constructVirtualBases)
    : CTdscdmaAgcV3Class(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- TDSCDMA AGC eLNA V3 start --------------";
    m_endBanner = "--------------- TDSCDMA AGC eLNA V3 end ---------------";
}

// Modes 0 to 3 are read without a default of their own. Entry 0 must be read before the second
// loop, which uses it as the default: with a high-mode gain index of 70 and no row for mode 5,
// rfGain[5] becomes 70.
void CTdscdmaAgcElnaV3Class::ReadTables(ConfigReader& reader, const tdscdma_rows::ElnaRowSet& rows,
                                        Tables* tables) {
    tables->modeCount = static_cast<uint8_t>(reader.Integer(rows.modeNum));
    for (uint32_t mode = 0; mode < 4; ++mode) {
        tables->downlinkPower[mode] = reader.Real(rows.downlinkPower[mode]);
        tables->rfGain[mode] = static_cast<uint8_t>(reader.Integer(rows.rfGainIndex[mode]));
    }
    // ext0 to ext3 default to the high mode's.
    for (uint32_t mode = 4; mode < kTdscdmaLnaModeTables; ++mode) {
        tables->downlinkPower[mode] =
            reader.Real(rows.downlinkPower[mode], nullptr, tables->downlinkPower[0]);
        tables->rfGain[mode] = static_cast<uint8_t>(
            reader.Integer(rows.rfGainIndex[mode], nullptr, tables->rfGain[0]));
    }
}

void CTdscdmaAgcElnaV3Class::ParseCalibrationConfig() {
    CTdscdmaAgcV3Class::ParseCalibrationConfig();
    Log(m_handleId, "CTdscdmaAgcElnaV3Class::ParseCalibrationConfig()");
    // The base class's parse, called above, has filled m_calInfo under this same capability bit,
    // so the information is not asked for again.
    if (HasCapability(kTdscdmaCalGetInfo)) {
        // A count above 8 throws here, before the table is used, so a loop over the band's modes
        // stays inside the eight entries.
        m_elna.modeCount = CheckedModeCount(m_calInfo.elnaModeCount, "eLNA mode count");
        m_bypass.modeCount =
            CheckedModeCount(m_calInfo.elnaBypassModeCount, "eLNA bypass mode count");
        for (uint32_t mode = 0; mode < kTdscdmaLnaModeTables; ++mode) {
            m_elna.downlinkPower[mode] = m_calInfo.elnaDownlinkPower[mode];
            // Only the low byte of the phone's gain index is kept: 0x0146 gives 0x46, which is 70.
            m_elna.rfGain[mode] = static_cast<uint8_t>(m_calInfo.elnaGainIndex[mode] & 0xFF);
            m_bypass.downlinkPower[mode] = m_calInfo.elnaBypassDownlinkPower[mode];
            m_bypass.rfGain[mode] =
                static_cast<uint8_t>(m_calInfo.elnaBypassGainIndex[mode] & 0xFF);
        }
        // With the phone as the source, neither external-LNA row set of the CFG is read.
        return;
    }
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    ReadTables(reader, tdscdma_rows::kElnaRows, &m_elna);
    ReadTables(reader, tdscdma_rows::kElnaBypassRows, &m_bypass);
}

// The pointer leads into this item's own members, so it must not outlive the item, and a new parse
// changes what it shows.
const CTdscdmaAgcElnaV3Class::Tables* CTdscdmaAgcElnaV3Class::TablesOf(uint32_t band) const {
    // The external LNA comes first when a band has both flags.
    if (IsTxFeatureSupported(band)) {
        return &m_elna;
    }
    return GetRxFeatureFlag(band) ? &m_bypass : nullptr;
}

uint32_t CTdscdmaAgcElnaV3Class::GetLnaModeNumByBand(uint32_t band) {
    const Tables* tables = TablesOf(band);
    const uint32_t count = tables != nullptr ? tables->modeCount : m_calModeNum;
    Log(m_handleId, "CTdscdmaAgcElnaV3Class::GetLnaModeNumByBand() %d", count);
    return count;
}

// The mode is checked against GetLnaModeNum, which is 8 for this item, and not against the band's
// own count. For a band with five modes, mode 6 still returns its table entry, so callers have to
// bound their loops with GetLnaModeNumByBand.
double CTdscdmaAgcElnaV3Class::GetTdaRssiDlPower(uint32_t band, uint32_t mode) {
    Log(m_handleId, "CTdscdmaAgcElnaV3Class::GetTdaRssiDlPower()");
    // The bounds and their lines are those of the external-LNA item.
    if (!IsModeInRange(
            "CTdscdmaAgcClass::GetTdaRssiDlPower() lna_mode(%d) not existed",
            "CTdscdmaAgcElnaClass::GetTdaRssiDlPower() lna_mode(%d) > E_TD_A_LNA_MODE_NUM", mode)) {
        return 0.0;
    }
    const Tables* tables = TablesOf(band);
    return tables != nullptr ? tables->downlinkPower[mode] : m_downlinkPower[mode];
}

uint8_t CTdscdmaAgcElnaV3Class::GetTdaRfGain(uint32_t band, uint32_t mode) {
    Log(m_handleId, "CTdscdmaAgcElnaV3Class::GetTdaRfGain()");
    if (!IsModeInRange("CTdscdmaAgcClass::GetTdaRfGain() lna_mode(%d) not existed",
                       "CTdscdmaAgcElnaClass::GetTdaRfGain() lna_mode(%d) > E_TD_A_LNA_MODE_NUM",
                       mode)) {
        return 0;
    }
    const Tables* tables = TablesOf(band);
    return tables != nullptr ? tables->rfGain[mode] : m_rfGain[mode];
}

}  // namespace QUORCalibrationLibrary
