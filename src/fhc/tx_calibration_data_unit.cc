// The Tx data unit's sets and their accessors, and what its evaluation steps share.

#include <algorithm>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

// Rows are PA modes or PD indexes and columns are frequencies. The row is tested first because the
// second test reads table[row]; rows may differ in length. On false, *value keeps what the caller
// had in it.
bool RowValue(const std::vector<std::vector<int16_t>>& table, uint8_t freqIdx, uint8_t row,
              int16_t* value) {
    if (row >= table.size() || freqIdx >= table[row].size()) {
        return false;
    }
    *value = table[row][freqIdx];
    return true;
}

// Caps the width at 255 before narrowing, since a plain cast would report 256 columns as 0. An
// existing but empty row gives true with a count of 0; only a missing row gives false.
bool RowCount(const std::vector<std::vector<int16_t>>& table, uint8_t row, uint8_t* count) {
    if (row >= table.size()) {
        return false;
    }
    *count = static_cast<uint8_t>(std::min<size_t>(table[row].size(), 255));
    return true;
}

}  // namespace

// A value other than kTxSetResult selects the initial set, so the index stays inside the array and
// a caller asking for the golden set here gets the initial one.
const TxCalTableSet& CTxCalibrationDataUnit::Set(uint8_t set) const {
    return m_txCalTable[set == kTxSetResult ? kTxSetResult : kTxSetInitial];
}

bool CTxCalibrationDataUnit::GetPaPwrLvResult(uint8_t set, uint8_t powerLevel, uint8_t* paMode,
                                              uint16_t* gain) const {
    const TxCalTableSet& tables = Set(set);
    if (powerLevel >= tables.m_pa_level_handle.size()) {
        return false;
    }
    *paMode = tables.m_pa_level_handle[powerLevel].paMode;
    *gain = tables.m_pa_level_handle[powerLevel].paGain;
    return true;
}

// Read from the file, this table is as long as the larger of the two tables' level counts, so true
// means that the row exists, not that both tables use that level.
bool CTxCalibrationDataUnit::GetApt2PaPwrLvResult(uint8_t set, uint8_t powerLevel, uint8_t* paMode,
                                                  uint16_t* table0Gain,
                                                  uint16_t* table1Gain) const {
    const TxCalTableSet& tables = Set(set);
    if (powerLevel >= tables.m_pa_level_handle_v9_dym_vcc.size()) {
        return false;
    }
    const TxPaLevelDymVcc& level = tables.m_pa_level_handle_v9_dym_vcc[powerLevel];
    *paMode = level.paMode;
    *table0Gain = level.paGain[0];
    *table1Gain = level.paGain[1];
    return true;
}

bool CTxCalibrationDataUnit::GetMidChannelCouplerLoss(uint8_t set, uint8_t paMode,
                                                      int16_t* loss) const {
    const TxCalTableSet& tables = Set(set);
    if (paMode >= tables.m_couplerLoss.size()) {
        return false;
    }
    *loss = tables.m_couplerLoss[paMode];
    return true;
}

bool CTxCalibrationDataUnit::GetSubbandPaGainFreqCount(uint8_t set, uint8_t paMode,
                                                       uint8_t* count) const {
    return RowCount(Set(set).m_pa_sub_compensate_value, paMode, count);
}

bool CTxCalibrationDataUnit::GetSubbandCouplerLossFreqCount(uint8_t set, uint8_t pdIndex,
                                                            uint8_t* count) const {
    return RowCount(Set(set).m_cpl_sub_compensate_value, pdIndex, count);
}

bool CTxCalibrationDataUnit::GetSubbandPaGainComp(uint8_t set, uint8_t freqIdx, uint8_t paMode,
                                                  int16_t* value) const {
    return RowValue(Set(set).m_pa_sub_compensate_value, freqIdx, paMode, value);
}

bool CTxCalibrationDataUnit::GetSubbandCouplerLossComp(uint8_t set, uint8_t freqIdx,
                                                       uint8_t pdIndex, int16_t* value) const {
    return RowValue(Set(set).m_cpl_sub_compensate_value, freqIdx, pdIndex, value);
}

// Overwrites the whole result set, so it must run once the initial set is complete and before
// anything is written to the result.
void CTxCalibrationDataUnit::PrepareResultSet() {
    m_txCalTable[kTxSetResult] = m_txCalTable[kTxSetInitial];
    const TxCalTableSet& result = m_txCalTable[kTxSetResult];
    m_paPwrLvNum[0] = result.m_pa_section_used;
    // The table 1 count is forced to 0 without APT2, because the file header gives it a default of
    // 8 even where the key is absent.
    m_paPwrLvNum[1] = m_isApt2 ? result.m_pa_section_used1 : 0;
    m_paModeNum = result.m_pa_mode_used;
}

bool CTxCalibrationDataUnit::GetPowerDiffCriterion(uint16_t unitIndex, double* min,
                                                   double* max) const {
    FhcTxCheckCriteria criteria;
    // Missing sources give false here instead of the failure that Sources() raises.
    if (m_sources == nullptr || !m_sources->GetTxCheckCriteria(unitIndex, &criteria)) {
        return false;
    }
    *min = criteria.pwrDiffMin;
    *max = criteria.pwrDiffMax;
    return true;
}

ITxDataUnitSources& CTxCalibrationDataUnit::Sources() const {
    if (m_sources == nullptr) {
        FailLogged(3000, "QUORCalibrationLibrary::CTxCalibrationDataUnit::Sources",
                   "Tx unit %d has no calibration to ask", m_unitIdx);
    }
    return *m_sources;
}

// Asks for the first carkit only. The resize marks frequencies without a flag as calibrated and
// drops surplus flags: {1, 0} for four frequencies becomes {1, 0, 1, 1}.
std::vector<int8_t> CTxCalibrationDataUnit::FrequencyFlags() const {
    if (m_carkitList.empty()) {
        FailLogged(3000, "QUORCalibrationLibrary::CTxCalibrationDataUnit::FrequencyFlags",
                   "Tx unit %d has no carkit", m_unitIdx);
    }
    std::vector<int8_t> flags =
        Sources().GetTxCalFrequencyIdx(m_band, m_calIdx, m_bwIdx, m_carkitList[0]);
    flags.resize(m_freqKhzList.size(), 1);
    return flags;
}

}  // namespace QUORCalibrationLibrary
