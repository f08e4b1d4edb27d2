// The TAS Tx data unit: its construction and its carkit record.

#include <algorithm>
#include <cstring>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kCompose =
    "QUORCalibrationLibrary::CTasTxCalibrationDataUnit::ComposeTasCalData";

}  // namespace

CTasTxCalibrationDataUnit::CTasTxCalibrationDataUnit(uint32_t logHandle,
                                                     ITxDataUnitSources* sources, uint32_t ratIndex)
    : CTxCalibrationDataUnit(logHandle, sources) {
    m_calDataType = CAL_DATA_TAS_TX;
    m_subCompScale = 16.0;
    // Every section name and RAT name of the unit has an LTE and an NR form only.
    if (ratIndex > 1) {
        FailLogged(3000, "Unexpected rat",
                   "TAS calibraiton is not supported yet for this rat(MMTST_RAT_E=%d)", ratIndex);
    }
    m_ratIndex = ratIndex;
}

void CTasTxCalibrationDataUnit::ComposeTasCalData(
    MmtstEnTxSrsLossCompensationCarkitParam* record) const {
    const TxCalTableSet& set = Set(m_operatorMode ? kTxSetInitial : kTxSetResult);
    if (set.m_pa_section_used != set.m_pa_level_handle.size()) {
        FailLogged(3000, kCompose, "m_pa_section_used = %d != m_pa_level_handle.size() = %d,",
                   set.m_pa_section_used, static_cast<int>(set.m_pa_level_handle.size()));
    }
    if (set.m_pa_mode_used != set.m_couplerLoss.size()) {
        FailLogged(3000, kCompose, "m_pa_mode_used = %d != m_couplerLoss.size() = %d",
                   set.m_pa_mode_used, static_cast<int>(set.m_couplerLoss.size()));
    }
    std::memset(record, 0, sizeof *record);
    record->band = m_band;
    record->calibrated = m_operatorMode ? static_cast<uint8_t>(set.m_calibrated) : 1;
    for (size_t s = 0; s < kTxBlockPaLevels && s < set.m_pa_level_handle.size(); ++s) {
        record->paGain[s] = set.m_pa_level_handle[s].paGain;
    }
    for (size_t m = 0; m < kTxBlockPaModes && m < set.m_couplerLoss.size(); ++m) {
        record->couplerLoss[m] = set.m_couplerLoss[m];
    }
    // The record keeps a signed byte per value: a larger one is held at its limit rather
    // than cut to its low byte.
    const auto fill = [&](const std::vector<std::vector<int16_t>>& rows, const char* name,
                          int8_t(&out)[kTxBlockPaModes][kTxBlockFrequencies]) {
        for (size_t m = 0; m < kTxBlockPaModes && m < rows.size(); ++m) {
            for (size_t f = 0; f < kTxBlockFrequencies && f < rows[m].size(); ++f) {
                const int16_t value = std::clamp<int16_t>(rows[m][f], -128, 127);
                if (value != rows[m][f]) {
                    Log(m_logHandle, "%s() %s[%d][%d] = %d held at %d", kCompose, name,
                        static_cast<int>(m), static_cast<int>(f), rows[m][f], value);
                }
                out[m][f] = static_cast<int8_t>(value);
            }
        }
    };
    fill(set.m_pa_sub_compensate_value, "m_pa_sub_compensate_value", record->paSubband);
    fill(set.m_cpl_sub_compensate_value, "m_cpl_sub_compensate_value", record->couplerSubband);
}

void CTasTxCalibrationDataUnit::DecomposeTasCalData(
    const MmtstEnTxSrsLossCompensationCarkitParam& record) {
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    set.m_pa_level_handle.resize(kTxBlockPaLevels, TxPaLevel{});
    set.m_pa_level_handle_v9_dym_vcc.resize(kTxBlockPaLevels, TxPaLevelDymVcc{});
    for (size_t s = 0; s < kTxBlockPaLevels; ++s) {
        set.m_pa_level_handle[s].paGain = record.paGain[s];
    }
    set.m_pa_section_used = kTxBlockPaLevels;
    set.m_couplerLoss.assign(record.couplerLoss, record.couplerLoss + kTxBlockPaModes);
    set.m_pa_mode_used = kTxBlockPaModes;
    set.m_pa_sub_compensate_value.assign(kTxBlockPaModes, {});
    set.m_cpl_sub_compensate_value.assign(kTxBlockPaModes, {});
    for (size_t m = 0; m < kTxBlockPaModes; ++m) {
        set.m_pa_sub_compensate_value[m].assign(record.paSubband[m],
                                                record.paSubband[m] + kTxBlockFrequencies);
        set.m_cpl_sub_compensate_value[m].assign(record.couplerSubband[m],
                                                 record.couplerSubband[m] + kTxBlockFrequencies);
    }
    set.m_calibrated = record.calibrated;
    if (m_freqKhzList.empty()) {
        m_freqKhzList.assign(kTxBlockFrequencies, 0);
    }
}

}  // namespace QUORCalibrationLibrary
