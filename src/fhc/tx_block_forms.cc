// The Tx unit's V9 and dynamic-VCC NVRAM blocks: block b carries frequencies 16b to 16b + 15
// with their sub-band values, and every block repeats the header, the PA sections, the
// coupler losses, the reference sections and the temperature offsets. The two forms differ
// only in their PA table and header; counts the set disagrees with fail before any block is
// built, so a unit never hands out a partial list.

#include <algorithm>
#include <cstring>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

template <typename T, size_t N>
void CopyRow(const std::vector<T>& row, size_t from, T (&out)[N]) {
    for (size_t i = 0; i < N && from + i < row.size(); ++i) {
        out[i] = row[from + i];
    }
}

// What both forms carry of a set, for block b.
template <typename Block>
void ComposeShared(const TxCalTableSet& set, uint16_t band,
                   const std::vector<uint32_t>& frequencies, size_t b, Block* block) {
    const size_t first = b * kTxBlockFrequencies;
    block->band = band;
    block->calRoomTemperatureIndex = set.m_temp_idx;
    block->paSectionUsed = set.m_pa_section_used;
    block->paModeUsed = set.m_pa_mode_used;
    CopyRow(set.m_couplerLoss, 0, block->couplerLoss);
    CopyRow(frequencies, first, block->frequencyKhz);
    for (size_t m = 0; m < kTxBlockPaModes && m < set.m_pa_level_idx.size(); ++m) {
        TxPaModeCompensation& mode = block->mode[m];
        mode.prfIndex = set.m_pa_level_idx[m];
        if (m < set.m_pa_temp_offset.size()) {
            CopyRow(set.m_pa_temp_offset[m], 0, mode.paGainTemperatureOffset);
        }
        if (m < set.m_pd_temp_offset.size()) {
            CopyRow(set.m_pd_temp_offset[m], 0, mode.detectorTemperatureOffset);
        }
        if (m < set.m_pa_sub_compensate_value.size()) {
            CopyRow(set.m_pa_sub_compensate_value[m], first, mode.paGain);
        }
        if (m < set.m_cpl_sub_compensate_value.size()) {
            CopyRow(set.m_cpl_sub_compensate_value[m], first, mode.detector);
        }
    }
}

// What both forms give back: coupler losses, reference sections, every block's frequencies
// (whatever the mode count, so a read-back keeps its list), sub-band rows and the first
// block's temperature offsets, for `modeCount` modes.
template <typename Block>
void DecomposeShared(const Block* blocks, uint32_t count, uint8_t modeCount,
                     std::vector<uint32_t>* frequencies, TxCalTableSet* set) {
    const Block& head = blocks[0];
    set->m_temp_idx = head.calRoomTemperatureIndex;
    set->m_pa_mode_used = modeCount;
    set->m_couplerLoss.assign(head.couplerLoss, head.couplerLoss + kTxBlockPaModes);
    const size_t modes = std::min<size_t>(modeCount, kTxBlockPaModes);
    frequencies->clear();
    for (uint32_t b = 0; b < count; ++b) {
        frequencies->insert(frequencies->end(), blocks[b].frequencyKhz,
                            blocks[b].frequencyKhz + kTxBlockFrequencies);
    }
    set->m_pa_level_idx.clear();
    set->m_pa_sub_compensate_value.assign(modes, {});
    set->m_cpl_sub_compensate_value.assign(modes, {});
    set->m_pa_temp_offset.assign(modes, {});
    set->m_pd_temp_offset.assign(modes, {});
    for (size_t m = 0; m < modes; ++m) {
        const TxPaModeCompensation& first = head.mode[m];
        set->m_pa_level_idx.push_back(first.prfIndex);
        for (uint32_t b = 0; b < count; ++b) {
            const TxPaModeCompensation& mode = blocks[b].mode[m];
            auto& gain = set->m_pa_sub_compensate_value[m];
            auto& detector = set->m_cpl_sub_compensate_value[m];
            gain.insert(gain.end(), mode.paGain, mode.paGain + kTxBlockFrequencies);
            detector.insert(detector.end(), mode.detector, mode.detector + kTxBlockFrequencies);
        }
        set->m_pa_temp_offset[m].assign(first.paGainTemperatureOffset,
                                        first.paGainTemperatureOffset + kTemperatureOffsets);
        set->m_pd_temp_offset[m].assign(first.detectorTemperatureOffset,
                                        first.detectorTemperatureOffset + kTemperatureOffsets);
    }
}

}  // namespace

void CTxCalibrationDataUnit::CheckModeCounts(const TxCalTableSet& set, const char* method) const {
    if (set.m_pa_mode_used != set.m_couplerLoss.size()) {
        FailLogged(3000, method, "pa_mode_used = %d != m_couplerLoss.size() = %d",
                   set.m_pa_mode_used, static_cast<int>(set.m_couplerLoss.size()));
    }
    if (set.m_pa_mode_used != set.m_pa_level_idx.size()) {
        FailLogged(3000, method, "pa_mode_used = %d != m_pa_level_idx.size() = %d",
                   set.m_pa_mode_used, static_cast<int>(set.m_pa_level_idx.size()));
    }
}

size_t CTxCalibrationDataUnit::NvramBlockCount() const {
    return m_nvramBlockCount != 0
               ? m_nvramBlockCount
               : (m_freqKhzList.size() + kTxBlockFrequencies - 1) / kTxBlockFrequencies;
}

std::vector<MmtstTxTpcV9Block> CTxCalibrationDataUnit::ComposeBaseCalDataListV9(
    uint8_t setIndex) const {
    const char* method =
        "QUORCalibrationLibrary::CTxCalibrationDataUnit::ComposeBaseCalDataByBlkCommon";
    const TxCalTableSet& set = Set(setIndex);
    if (m_checkMidChannel && set.m_pa_section_used != set.m_pa_level_handle.size()) {
        FailLogged(3000, method, "pa_section_used = %d != m_pa_level_handle.size() = %d,",
                   set.m_pa_section_used, static_cast<int>(set.m_pa_level_handle.size()));
    }
    CheckModeCounts(set, method);
    std::vector<MmtstTxTpcV9Block> list(NvramBlockCount());
    for (size_t b = 0; b < list.size(); ++b) {
        MmtstTxTpcV9Block& block = list[b];
        std::memset(&block, 0, sizeof block);
        ComposeShared(set, m_band, m_freqKhzList, b, &block);
        for (size_t s = 0; s < kTxBlockPaLevels && s < set.m_pa_level_handle.size(); ++s) {
            block.paLevel[s] = set.m_pa_level_handle[s];
            block.paLevel[s].reserved = 0;
        }
    }
    return list;
}

std::vector<MmtstTxTpcV9DymVccBlock> CTxCalibrationDataUnit::ComposeBaseCalDataListApt2(
    uint8_t setIndex) const {
    const char* method =
        "QUORCalibrationLibrary::CTxCalibrationDataUnit::ComposeBaseCalDataByBlkApt2";
    const TxCalTableSet& set = Set(setIndex);
    const size_t records = set.m_pa_level_handle_v9_dym_vcc.size();
    if (m_checkMidChannel && set.m_pa_section_used != records &&
        set.m_pa_section_used1 != records) {
        FailLogged(3000, method,
                   "pa_section_used = %d, pa_section_used1 = %d,  != "
                   "m_pa_level_handle_v9_dym_vcc.size() = %d,",
                   set.m_pa_section_used, set.m_pa_section_used1, static_cast<int>(records));
    }
    CheckModeCounts(set, method);
    std::vector<MmtstTxTpcV9DymVccBlock> list(NvramBlockCount());
    for (size_t b = 0; b < list.size(); ++b) {
        MmtstTxTpcV9DymVccBlock& block = list[b];
        std::memset(&block, 0, sizeof block);
        ComposeShared(set, m_band, m_freqKhzList, b, &block);
        block.paSectionUsed1 = set.m_pa_section_used1;
        for (size_t s = 0; s < kTxBlockPaLevels && s < records; ++s) {
            block.paLevel[s] = set.m_pa_level_handle_v9_dym_vcc[s];
            block.paLevel[s].reserved = 0;
        }
    }
    return list;
}

void CTxCalibrationDataUnit::DecomposeCalDataV9(const MmtstTxTpcV9Block* blocks, uint32_t count) {
    const char* method = "QUORCalibrationLibrary::CTxCalibrationDataUnit::DecomposeCalDataV9";
    Log(m_logHandle, "%s() TX Block[cnt = %d]", method, count);
    if (blocks == nullptr || count == 0) {
        FailLogged(3000, ErrorDetailNullPointer("blocks"), "%s() no block to decompose", method);
    }
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    const MmtstTxTpcV9Block& head = blocks[0];
    DecomposeShared(blocks, count, head.paModeUsed, &m_freqKhzList, &set);
    set.m_pa_section_used = head.paSectionUsed;
    set.m_pa_section_used1 = head.paSectionUsed;  // one count for both tables
    const size_t sections = std::min<size_t>(head.paSectionUsed, kTxBlockPaLevels);
    set.m_pa_level_handle.assign(head.paLevel, head.paLevel + sections);
    for (TxPaLevel& level : set.m_pa_level_handle) {
        level.reserved = 0;
    }
    set.m_pa_level_handle_v9_dym_vcc.assign(sections, TxPaLevelDymVcc{});
}

void CTxCalibrationDataUnit::DecomposeCalDataApt2(const MmtstTxTpcV9DymVccBlock* blocks,
                                                  uint32_t count) {
    const char* method = "QUORCalibrationLibrary::CTxCalibrationDataUnit::DecomposeCalDataApt2";
    Log(m_logHandle, "%s() TX Block[cnt = %d]", method, count);
    if (blocks == nullptr || count == 0) {
        FailLogged(3000, ErrorDetailNullPointer("blocks"), "%s() no block to decompose", method);
    }
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    const MmtstTxTpcV9DymVccBlock& head = blocks[0];
    DecomposeShared(blocks, count, head.paModeUsed, &m_freqKhzList, &set);
    set.m_pa_section_used = head.paSectionUsed;
    set.m_pa_section_used1 = head.paSectionUsed1;
    set.m_pa_level_handle_v9_dym_vcc.assign(head.paLevel, head.paLevel + kTxBlockPaLevels);
    for (TxPaLevelDymVcc& level : set.m_pa_level_handle_v9_dym_vcc) {
        level.reserved = 0;
    }
    set.m_pa_level_handle.assign(kTxBlockPaLevels, TxPaLevel{});
}

}  // namespace QUORCalibrationLibrary
