// The TAS Tx data unit: its construction and its carkit record in its four forms (plain, PD
// gear extension, dynamic VCC, reduced).

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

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
    // Sub-band integers are the file's values times 16: 1.5 in the file is 24 in the table, and
    // DumpCalibrationData2File divides by this same member.
    m_subCompScale = 16.0;
    // Every section name and RAT name of the unit has an LTE and an NR form only.
    if (ratIndex > 1) {
        FailLogged(3000, "Unexpected rat",
                   "TAS calibraiton is not supported yet for this rat(MMTST_RAT_E=%d)", ratIndex);
    }
    m_ratIndex = ratIndex;
}

namespace {

// The record keeps a signed byte per sub-band value. Mends a value beyond the byte being cut to
// its low byte (300 read back as 44): it is held at the byte's limit and logged.
template <size_t Rows>
void FillBytes(uint32_t logHandle, const char* method, const char* name,
               const std::vector<std::vector<int16_t>>& rows,
               int8_t (&out)[Rows][kTxBlockFrequencies]) {
    // Stops at the smaller of the record and the table. Cells the table does not reach are not
    // written, so the record must already be zeroed.
    for (size_t m = 0; m < Rows && m < rows.size(); ++m) {
        for (size_t f = 0; f < kTxBlockFrequencies && f < rows[m].size(); ++f) {
            // Any value within -128 to 127 passes unchanged; 300 becomes 127 and -200 becomes
            // -128. The comparison below then tells a held value from one that fitted.
            const int16_t value = std::clamp<int16_t>(rows[m][f], -128, 127);
            if (value != rows[m][f]) {
                Log(logHandle, "%s() %s[%d][%d] = %d held at %d", method, name, static_cast<int>(m),
                    static_cast<int>(f), rows[m][f], value);
            }
            out[m][f] = static_cast<int8_t>(value);
        }
    }
}

// Widens the record's signed bytes back to 16-bit values, replacing whatever rows were there with
// exactly Rows rows. A value that FillBytes held at a limit comes back as that limit: 300 went out
// as 127 and returns as 127.
template <size_t Rows>
void ReadBytes(const int8_t (&in)[Rows][kTxBlockFrequencies],
               std::vector<std::vector<int16_t>>* rows) {
    rows->resize(Rows);
    for (size_t m = 0; m < Rows; ++m) {
        (*rows)[m].assign(in[m], in[m] + kTxBlockFrequencies);
    }
}

// What every form carries besides its PA gains: the sub-band rows and the coupler losses.
template <typename Record>
void ComposeShared(uint32_t logHandle, const char* method, const TxCalTableSet& set,
                   Record* record) {
    // The length comes from the record's own array type, so one template serves records whose loss
    // arrays differ in size.
    constexpr size_t kLosses = std::extent<decltype(record->couplerLoss)>::value;
    for (size_t m = 0; m < kLosses && m < set.m_couplerLoss.size(); ++m) {
        record->couplerLoss[m] = set.m_couplerLoss[m];
    }
    // Rows is deduced from the record's array, and a second dimension other than
    // kTxBlockFrequencies would not compile.
    FillBytes(logHandle, method, "m_pa_sub_compensate_value", set.m_pa_sub_compensate_value,
              record->paSubband);
    FillBytes(logHandle, method, "m_cpl_sub_compensate_value", set.m_cpl_sub_compensate_value,
              record->couplerSubband);
}

// Back into set 0, keeping what the record does not carry: ten sections of which only the
// gains change, three PA modes.
template <typename Record>
void DecomposeShared(const Record& record, TxCalTableSet* set, std::vector<uint32_t>* frequencies) {
    constexpr size_t kLosses = std::extent<decltype(record.couplerLoss)>::value;
    // resize keeps the entries already present, so their fields other than those a form carries
    // survive. It must run before the gains are stored, because DecomposeGains and the dynamic-VCC
    // loop index these tables without checking their size.
    set->m_pa_level_handle.resize(kTxBlockPaLevels, TxPaLevel{});
    set->m_pa_level_handle_v9_dym_vcc.resize(kTxBlockPaLevels, TxPaLevelDymVcc{});
    // Kept equal to the size of m_pa_level_handle, which RecordSet checks when a record is
    // composed from this set.
    set->m_pa_section_used = kTxBlockPaLevels;
    set->m_couplerLoss.assign(record.couplerLoss, record.couplerLoss + kLosses);
    set->m_pa_mode_used = kTxBlockPaModes;
    ReadBytes(record.paSubband, &set->m_pa_sub_compensate_value);
    ReadBytes(record.couplerSubband, &set->m_cpl_sub_compensate_value);
    // Frequencies already known stay. An empty list gets zero placeholders, one for each sub-band
    // column of the record.
    if (frequencies->empty()) {
        frequencies->assign(kTxBlockFrequencies, 0);
    }
}

template <typename Record>
void ComposeGains(const TxCalTableSet& set, Record* record) {
    for (size_t s = 0; s < kTxBlockPaLevels && s < set.m_pa_level_handle.size(); ++s) {
        record->paGain[s] = set.m_pa_level_handle[s].paGain;
    }
}

template <typename Record>
void DecomposeGains(const Record& record, TxCalTableSet* set) {
    // Relies on DecomposeShared having sized m_pa_level_handle to kTxBlockPaLevels.
    for (size_t s = 0; s < kTxBlockPaLevels; ++s) {
        set->m_pa_level_handle[s].paGain = record.paGain[s];
    }
}

}  // namespace

// Chooses the table set a record is composed from and checks that its counts agree with its
// tables. The caller picks the checks: the plain form asks for both, the PD gear form for the
// sections only, the dynamic-VCC and reduced forms for neither.
const TxCalTableSet& CTasTxCalibrationDataUnit::RecordSet(const char* method, bool sections,
                                                          bool modes) const {
    // In operator mode the values come from the initial set, which the file reader and the
    // Decompose methods fill; otherwise they come from the result set.
    const TxCalTableSet& set = Set(m_operatorMode ? kTxSetInitial : kTxSetResult);
    if (sections && set.m_pa_section_used != set.m_pa_level_handle.size()) {
        Log(m_logHandle, "m_pa_section_used = %d != m_pa_level_handle.size() = %d,",
            set.m_pa_section_used, static_cast<int>(set.m_pa_level_handle.size()));
        Fail(3000, method);
    }
    if (modes && set.m_pa_mode_used != set.m_couplerLoss.size()) {
        FailLogged(3000, method, "m_pa_mode_used = %d != m_couplerLoss.size() = %d",
                   set.m_pa_mode_used, static_cast<int>(set.m_couplerLoss.size()));
    }
    return set;
}

void CTasTxCalibrationDataUnit::ComposeTasCalData(
    MmtstEnTxSrsLossCompensationCarkitParam* record) const {
    const TxCalTableSet& set = RecordSet(kCompose, true, true);
    // Must come before the fills, which stop at the end of a short table and leave the remaining
    // cells as they find them.
    std::memset(record, 0, sizeof *record);
    record->band = m_band;
    // Operator mode passes on the flag held in the initial set; otherwise the record is marked
    // calibrated whatever the set says.
    record->calibrated = m_operatorMode ? static_cast<uint8_t>(set.m_calibrated) : 1;
    ComposeGains(set, record);
    ComposeShared(m_logHandle, kCompose, set, record);
}

void CTasTxCalibrationDataUnit::ComposeTasCalDataV9r(
    MmtstEnTxSrsLossCompensationCarkitParamPdExt1* record) const {
    const char* method = "QUORCalibrationLibrary::CTasTxCalibrationDataUnit::ComposeTasCalDataV9r";
    const TxCalTableSet& set = RecordSet(method, true, false);
    std::memset(record, 0, sizeof *record);
    record->band = m_band;
    record->calibrated = m_operatorMode ? static_cast<uint8_t>(set.m_calibrated) : 1;
    ComposeGains(set, record);
    ComposeShared(m_logHandle, method, set, record);
}

void CTasTxCalibrationDataUnit::ComposeTasCalDataApt2(
    MmtstEnTxSrsDymVccLossCompensationCarkitParam* record) const {
    const char* method = "QUORCalibrationLibrary::CTasTxCalibrationDataUnit::ComposeTasCalDataApt2";
    const TxCalTableSet& set = RecordSet(method, false, false);
    std::memset(record, 0, sizeof *record);
    record->band = m_band;
    record->calibrated = m_operatorMode ? static_cast<uint8_t>(set.m_calibrated) : 1;
    const std::vector<TxPaLevelDymVcc>& levels = set.m_pa_level_handle_v9_dym_vcc;
    // The indexes swap places: the set keeps two table values per level, the record keeps one row
    // of levels per table. Level 3 of table 1 goes to paGain[1][3].
    for (size_t s = 0; s < kTxBlockPaLevels && s < levels.size(); ++s) {
        for (size_t t = 0; t < 2; ++t) {
            record->paGain[t][s] = levels[s].paGain[t];
            // Gains run over all kTxBlockPaLevels levels, but the scale and slope rows are filled
            // only up to kTasDymVccEntries.
            if (s < kTasDymVccEntries) {
                record->dynamicVccScale[t][s] = levels[s].dynamicVccScale[t];
                record->gainSlope[t][s] = levels[s].gainSlope[t];
            }
        }
    }
    ComposeShared(m_logHandle, method, set, record);
}

void CTasTxCalibrationDataUnit::ComposeTasCalDataWexa(
    MmtstTxSrsLossCompensationCarkitParamWexa1* record) const {
    const char* method = "QUORCalibrationLibrary::CTasTxCalibrationDataUnit::ComposeTasCalDataWexa";
    const TxCalTableSet& set = RecordSet(method, false, false);
    // This form sets neither band nor calibrated, and DecomposeTasCalDataWexa accordingly leaves
    // the set's m_calibrated as it was.
    std::memset(record, 0, sizeof *record);
    ComposeGains(set, record);
    ComposeShared(m_logHandle, method, set, record);
}

void CTasTxCalibrationDataUnit::DecomposeTasCalData(
    const MmtstEnTxSrsLossCompensationCarkitParam& record) {
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    // Sizes the tables first; DecomposeGains writes into them by index.
    DecomposeShared(record, &set, &m_freqKhzList);
    DecomposeGains(record, &set);
    set.m_calibrated = record.calibrated;
}

void CTasTxCalibrationDataUnit::DecomposeTasCalDataV9r(
    const MmtstEnTxSrsLossCompensationCarkitParamPdExt1& record) {
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    DecomposeShared(record, &set, &m_freqKhzList);
    DecomposeGains(record, &set);
    set.m_calibrated = record.calibrated;
}

void CTasTxCalibrationDataUnit::DecomposeTasCalDataApt2(
    const MmtstEnTxSrsDymVccLossCompensationCarkitParam& record) {
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    DecomposeShared(record, &set, &m_freqKhzList);
    // Of the four forms only this one sets m_pa_section_used1, the count that goes with the
    // dynamic-VCC table.
    set.m_pa_section_used1 = kTxBlockPaLevels;
    for (size_t s = 0; s < kTxBlockPaLevels; ++s) {
        TxPaLevelDymVcc& level = set.m_pa_level_handle_v9_dym_vcc[s];
        for (size_t t = 0; t < 2; ++t) {
            level.paGain[t] = record.paGain[t][s];
            // Levels from kTasDymVccEntries on keep the scale and slope they had, since the record
            // has no values for them.
            if (s < kTasDymVccEntries) {
                level.dynamicVccScale[t] = record.dynamicVccScale[t][s];
                level.gainSlope[t] = record.gainSlope[t][s];
            }
        }
    }
    set.m_calibrated = record.calibrated;
}

void CTasTxCalibrationDataUnit::DecomposeTasCalDataWexa(
    const MmtstTxSrsLossCompensationCarkitParamWexa1& record) {
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    DecomposeShared(record, &set, &m_freqKhzList);
    DecomposeGains(record, &set);
}

}  // namespace QUORCalibrationLibrary
