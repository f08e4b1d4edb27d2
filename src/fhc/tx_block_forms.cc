// The Tx unit's V9, dynamic-VCC, V9r and reduced (WEXA1) NVRAM blocks: block b carries
// frequencies 16b to 16b + 15 with their sub-band values, and every block repeats the header,
// the PA sections, the coupler losses, the reference sections and the temperature offsets.
// The V9 and dynamic-VCC forms differ only in their PA table and header; the V9r form keeps
// its detector rows per PD gear; the reduced form carries only gains, losses and sub-band
// rows. Counts the set disagrees with fail before any block is built, so a unit never hands
// out a partial list.

#include <algorithm>
#include <cstring>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

// Copies row items from index `from` on, until the row or the array ends. Items of `out` without a
// source keep their value, so callers zero the block first. With 20 items, from = 16 and room for
// 16, items 16 to 19 land in out[0] to out[3] and the rest stays zero.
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
    // Per-frequency rows are read from `first`, so each block gets its own slice: block 1 starts
    // at item 16. Coupler losses and temperature offsets are read from 0 and so repeat in every
    // block.
    const size_t first = b * kTxBlockFrequencies;
    block->band = band;
    block->calRoomTemperatureIndex = set.m_temp_idx;
    block->paSectionUsed = set.m_pa_section_used;
    block->paModeUsed = set.m_pa_mode_used;
    CopyRow(set.m_couplerLoss, 0, block->couplerLoss);
    CopyRow(frequencies, first, block->frequencyKhz);
    // Each per-mode list fills the items it has, whatever the others hold.
    for (size_t m = 0; m < kTxBlockPaModes; ++m) {
        TxPaModeCompensation& mode = block->mode[m];
        // The size is tested per list because the lists may differ in length; a mode beyond the
        // end of one keeps the zeros of the cleared block for that item only.
        if (m < set.m_pa_level_idx.size()) {
            mode.prfIndex = set.m_pa_level_idx[m];
        }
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
    // Needs at least one block. The callers run CheckBlocksToDecompose first for that reason.
    const Block& head = blocks[0];
    set->m_temp_idx = head.calRoomTemperatureIndex;
    // The count is stored as given, while the rows below are limited to the modes the block has
    // room for.
    set->m_pa_mode_used = modeCount;
    set->m_couplerLoss.assign(head.couplerLoss, head.couplerLoss + kTxBlockPaModes);
    const size_t modes = std::min<size_t>(modeCount, kTxBlockPaModes);
    frequencies->clear();
    for (uint32_t b = 0; b < count; ++b) {
        // Whole blocks are appended, unused tail included: 20 frequencies sent out in two blocks
        // come back as 32 entries, the last 12 zero. The gain and detector rows grow by the same
        // 16 per block, so index f means the same frequency in all of them.
        frequencies->insert(frequencies->end(), blocks[b].frequencyKhz,
                            blocks[b].frequencyKhz + kTxBlockFrequencies);
    }
    set->m_pa_level_idx.clear();
    // The rows are emptied here because the block loop below only appends; without this a second
    // read-back would add to the first.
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
        // Temperature offsets do not depend on frequency and are repeated in every block, so the
        // first block's copy is enough.
        set->m_pa_temp_offset[m].assign(first.paGainTemperatureOffset,
                                        first.paGainTemperatureOffset + kTemperatureOffsets);
        set->m_pd_temp_offset[m].assign(first.detectorTemperatureOffset,
                                        first.detectorTemperatureOffset + kTemperatureOffsets);
    }
}

}  // namespace

// The mode count must equal the length of both the coupler loss list and the PA level index list.
// The V9 and dynamic-VCC forms test this because their header count tells a reader how many modes
// to take; the sub-band and temperature rows are not tested and may be shorter.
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

// Must run before a decompose method touches blocks[0] or the set, so that a null or empty input
// leaves the tables as they were. The count is logged first and therefore shows up for a rejected
// input too.
void CTxCalibrationDataUnit::CheckBlocksToDecompose(const void* blocks, uint32_t count,
                                                    const char* method) const {
    Log(m_logHandle, "%s() TX Block[cnt = %d]", method, count);
    if (blocks == nullptr || count == 0) {
        FailLogged(3000, ErrorDetailNullPointer("blocks"), "%s() no block to decompose", method);
    }
}

// A nonzero m_nvramBlockCount wins over the frequency list; otherwise the count is rounded up, so
// 16 frequencies take (16 + 15) / 16 = 1 block, 17 take 2 and none take 0, which gives an empty
// list. With a fixed count above the need, the extra blocks carry the header and zero frequencies;
// with one below it, the frequencies past the last block are left out.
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
    // The section count is compared with the PA table only while m_checkMidChannel is set. Without
    // it a differing count goes into the header as it stands, and the copy below is limited by the
    // table and the block.
    if (m_checkMidChannel && set.m_pa_section_used != set.m_pa_level_handle.size()) {
        Log(m_logHandle, "pa_section_used = %d != m_pa_level_handle.size() = %d,",
            set.m_pa_section_used, static_cast<int>(set.m_pa_level_handle.size()));
        Fail(3000, method);
    }
    CheckModeCounts(set, method);
    std::vector<MmtstTxTpcV9Block> list(NvramBlockCount());
    for (size_t b = 0; b < list.size(); ++b) {
        MmtstTxTpcV9Block& block = list[b];
        // Clearing comes before any filling: the copies skip what the set does not have, and those
        // items must read as zero.
        std::memset(&block, 0, sizeof block);
        ComposeShared(set, m_band, m_freqKhzList, b, &block);
        for (size_t s = 0; s < kTxBlockPaLevels && s < set.m_pa_level_handle.size(); ++s) {
            block.paLevel[s] = set.m_pa_level_handle[s];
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
    // One matching count is enough. With 8 records, counts 5 and 8 pass, while 5 and 6 fail.
    if (m_checkMidChannel && set.m_pa_section_used != records &&
        set.m_pa_section_used1 != records) {
        Log(m_logHandle,
            "pa_section_used = %d, pa_section_used1 = %d,  != m_pa_level_handle_v9_dym_vcc.size() "
            "= %d,",
            set.m_pa_section_used, set.m_pa_section_used1, static_cast<int>(records));
        Fail(3000, method);
    }
    CheckModeCounts(set, method);
    std::vector<MmtstTxTpcV9DymVccBlock> list(NvramBlockCount());
    for (size_t b = 0; b < list.size(); ++b) {
        MmtstTxTpcV9DymVccBlock& block = list[b];
        std::memset(&block, 0, sizeof block);
        ComposeShared(set, m_band, m_freqKhzList, b, &block);
        // The second section count exists only in this form, so it is set here and not in
        // ComposeShared.
        block.paSectionUsed1 = set.m_pa_section_used1;
        for (size_t s = 0; s < kTxBlockPaLevels && s < records; ++s) {
            block.paLevel[s] = set.m_pa_level_handle_v9_dym_vcc[s];
        }
    }
    return list;
}

std::vector<MmtstTxTpcV9rBlock> CTxCalibrationDataUnit::ComposeBaseCalDataListV9r(
    uint8_t setIndex) const {
    const char* method =
        "QUORCalibrationLibrary::CTxCalibrationDataUnit::ComposeBaseCalDataByBlkV9r";
    // Filled field by field instead of through ComposeShared, since the detector values and their
    // temperature offsets sit under block.gear here, not under block.mode.
    const TxCalTableSet& set = Set(setIndex);
    if (m_checkMidChannel && set.m_pa_section_used != set.m_pa_level_handle.size()) {
        Log(m_logHandle, "pa_section_used = %d != m_pa_level_handle.size() = %d,",
            set.m_pa_section_used, static_cast<int>(set.m_pa_level_handle.size()));
        Fail(3000, method);
    }
    // No mode count test here: the block carries the count as the set gives it. Each table is
    // copied as far as the block has room for it.
    std::vector<MmtstTxTpcV9rBlock> list(NvramBlockCount());
    for (size_t b = 0; b < list.size(); ++b) {
        MmtstTxTpcV9rBlock& block = list[b];
        std::memset(&block, 0, sizeof block);
        const size_t first = b * kTxBlockFrequencies;
        block.band = m_band;
        block.calRoomTemperatureIndex = set.m_temp_idx;
        block.paSectionUsed = set.m_pa_section_used;
        block.paModeUsed = set.m_pa_mode_used;
        for (size_t s = 0; s < kTxBlockPaLevels && s < set.m_pa_level_handle.size(); ++s) {
            block.paLevel[s] = set.m_pa_level_handle[s];
        }
        // CopyRow takes the limit from the array it fills, so this form's own number of coupler
        // losses applies without a separate bound.
        CopyRow(set.m_couplerLoss, 0, block.couplerLoss);
        CopyRow(m_freqKhzList, first, block.frequencyKhz);
        for (size_t m = 0; m < kTxBlockPaModes; ++m) {
            if (m < set.m_pa_level_idx.size()) {
                block.mode[m].prfIndex = set.m_pa_level_idx[m];
            }
            if (m < set.m_pa_sub_compensate_value.size()) {
                CopyRow(set.m_pa_sub_compensate_value[m], first, block.mode[m].paGain);
            }
            if (m < set.m_pa_temp_offset.size()) {
                CopyRow(set.m_pa_temp_offset[m], 0, block.mode[m].paGainTemperatureOffset);
            }
        }
        // For this form the first index of m_cpl_sub_compensate_value and m_pd_temp_offset is the
        // PD gear, not the PA mode. A set filled for the V9 form has its detector rows per mode,
        // so the two layouts must not be mixed.
        for (size_t g = 0; g < kTxBlockV9rPdGears && g < set.m_cpl_sub_compensate_value.size();
             ++g) {
            CopyRow(set.m_cpl_sub_compensate_value[g], first, block.gear[g].detector);
        }
        for (size_t g = 0; g < kTxBlockV9rPdGears && g < set.m_pd_temp_offset.size(); ++g) {
            CopyRow(set.m_pd_temp_offset[g], 0, block.gear[g].detectorTemperatureOffset);
        }
    }
    return list;
}

// Replaces the initial set's tables and the unit's frequency list with what the blocks hold. The
// header, PA table, coupler losses and temperature offsets come from the first block; frequencies
// and sub-band rows are gathered from all of them. The wanted power offset and m_calibrated of the
// set stay as they were.
void CTxCalibrationDataUnit::DecomposeCalDataV9r(const MmtstTxTpcV9rBlock* blocks, uint32_t count) {
    const char* method = "QUORCalibrationLibrary::CTxCalibrationDataUnit::DecomposeCalDataV9r";
    CheckBlocksToDecompose(blocks, count, method);
    const MmtstTxTpcV9rBlock& head = blocks[0];
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    set.m_temp_idx = head.calRoomTemperatureIndex;
    set.m_pa_section_used = head.paSectionUsed;
    // The block has a single section count, so both counts of the set take it.
    set.m_pa_section_used1 = head.paSectionUsed;
    set.m_pa_mode_used = head.paModeUsed;
    // The counts are kept as the phone gave them; only what the block holds is read.
    const size_t sections = std::min<size_t>(head.paSectionUsed, kTxBlockPaLevels);
    const size_t modes = std::min<size_t>(head.paModeUsed, kTxBlockPaModes);
    set.m_pa_level_handle.assign(head.paLevel, head.paLevel + sections);
    for (TxPaLevel& level : set.m_pa_level_handle) {
        // Whatever the block held in the reserved field is dropped, so it cannot travel on into a
        // block composed from this set.
        level.reserved = 0;
    }
    // The dynamic-VCC table gets as many default entries as the plain table has sections, which
    // removes entries of an earlier read-back and keeps the two tables equally long.
    set.m_pa_level_handle_v9_dym_vcc.assign(sections, TxPaLevelDymVcc{});
    set.m_pa_level_idx.clear();
    for (size_t m = 0; m < modes; ++m) {
        set.m_pa_level_idx.push_back(head.mode[m].prfIndex);
    }
    set.m_couplerLoss.assign(head.couplerLoss, head.couplerLoss + kTxBlockV9rCouplerLosses);
    set.m_pa_temp_offset.assign(modes, {});
    for (size_t m = 0; m < modes; ++m) {
        set.m_pa_temp_offset[m].assign(head.mode[m].paGainTemperatureOffset,
                                       head.mode[m].paGainTemperatureOffset + kTemperatureOffsets);
    }
    // All gears are read whatever the mode count says, because the header has no count for them.
    set.m_pd_temp_offset.assign(kTxBlockV9rPdGears, {});
    for (size_t g = 0; g < kTxBlockV9rPdGears; ++g) {
        set.m_pd_temp_offset[g].assign(
            head.gear[g].detectorTemperatureOffset,
            head.gear[g].detectorTemperatureOffset + kTemperatureOffsets);
    }
    // The list belongs to the unit and not to the set: blocks composed for any set index take
    // their frequencies from it, so this read-back affects those as well.
    m_freqKhzList.clear();
    set.m_pa_sub_compensate_value.assign(modes, {});
    set.m_cpl_sub_compensate_value.assign(kTxBlockV9rPdGears, {});
    // Blocks are appended in array order, which makes the order of the input part of the result:
    // row index 20 is item 4 of block 1, for frequencies, gains and detector values alike.
    for (uint32_t b = 0; b < count; ++b) {
        const MmtstTxTpcV9rBlock& block = blocks[b];
        m_freqKhzList.insert(m_freqKhzList.end(), block.frequencyKhz,
                             block.frequencyKhz + kTxBlockFrequencies);
        for (size_t m = 0; m < modes; ++m) {
            auto& row = set.m_pa_sub_compensate_value[m];
            row.insert(row.end(), block.mode[m].paGain, block.mode[m].paGain + kTxBlockFrequencies);
        }
        for (size_t g = 0; g < kTxBlockV9rPdGears; ++g) {
            auto& row = set.m_cpl_sub_compensate_value[g];
            row.insert(row.end(), block.gear[g].detector,
                       block.gear[g].detector + kTxBlockFrequencies);
        }
    }
}

void CTxCalibrationDataUnit::DecomposeCalDataV9(const MmtstTxTpcV9Block* blocks, uint32_t count) {
    CheckBlocksToDecompose(blocks, count,
                           "QUORCalibrationLibrary::CTxCalibrationDataUnit::DecomposeCalDataV9");
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    const MmtstTxTpcV9Block& head = blocks[0];
    // The shared part fills the frequencies, mode rows, coupler losses and offsets but leaves the
    // section counts and PA tables, whose layout differs per form, to the lines below.
    DecomposeShared(blocks, count, head.paModeUsed, &m_freqKhzList, &set);
    set.m_pa_section_used = head.paSectionUsed;
    set.m_pa_section_used1 = head.paSectionUsed;  // one count for both tables
    // The stored count keeps the header's value; the limit only stops the copy from reading past
    // the block's PA table.
    const size_t sections = std::min<size_t>(head.paSectionUsed, kTxBlockPaLevels);
    set.m_pa_level_handle.assign(head.paLevel, head.paLevel + sections);
    for (TxPaLevel& level : set.m_pa_level_handle) {
        level.reserved = 0;
    }
    set.m_pa_level_handle_v9_dym_vcc.assign(sections, TxPaLevelDymVcc{});
}

void CTxCalibrationDataUnit::DecomposeCalDataApt2(const MmtstTxTpcV9DymVccBlock* blocks,
                                                  uint32_t count) {
    CheckBlocksToDecompose(blocks, count,
                           "QUORCalibrationLibrary::CTxCalibrationDataUnit::DecomposeCalDataApt2");
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    const MmtstTxTpcV9DymVccBlock& head = blocks[0];
    DecomposeShared(blocks, count, head.paModeUsed, &m_freqKhzList, &set);
    set.m_pa_section_used = head.paSectionUsed;
    set.m_pa_section_used1 = head.paSectionUsed1;
    // The whole table is taken whatever the two section counts say, unlike in the V9 form, which
    // cuts its table to the count.
    set.m_pa_level_handle_v9_dym_vcc.assign(head.paLevel, head.paLevel + kTxBlockPaLevels);
    for (TxPaLevelDymVcc& level : set.m_pa_level_handle_v9_dym_vcc) {
        level.reserved = 0;
    }
    // The plain table is reset to default entries of the same length, so no gains from an earlier
    // V9 read-back remain next to the dynamic-VCC table.
    set.m_pa_level_handle.assign(kTxBlockPaLevels, TxPaLevel{});
}

// Needs no count test, as this form writes neither a section nor a mode count; each copy is
// limited by the set's list and the block's room. The frequencies are not written either:
// m_freqKhzList only helps to set the number of blocks, and a reader has to know the list already.
std::vector<MmtstTxTpcWexa1ForBlk> CTxCalibrationDataUnit::ComposeBaseCalDataListWexa(
    uint8_t setIndex) const {
    const TxCalTableSet& set = Set(setIndex);
    std::vector<MmtstTxTpcWexa1ForBlk> list(NvramBlockCount());
    for (size_t b = 0; b < list.size(); ++b) {
        MmtstTxTpcWexa1ForBlk& block = list[b];
        std::memset(&block, 0, sizeof block);
        const size_t first = b * kTxBlockFrequencies;
        block.band = m_band;
        for (size_t s = 0; s < kTxBlockPaLevels && s < set.m_pa_level_handle.size(); ++s) {
            // Only the gain of each PA entry goes out, which is why the read-back has to merge it
            // into existing entries.
            block.paGain[s] = set.m_pa_level_handle[s].paGain;
        }
        CopyRow(set.m_couplerLoss, 0, block.couplerLoss);
        for (size_t m = 0; m < kTxBlockPaModes && m < set.m_pa_sub_compensate_value.size(); ++m) {
            CopyRow(set.m_pa_sub_compensate_value[m], first, block.paSubband[m]);
        }
        // The rows are taken per PD gear, as in the V9r form.
        for (size_t g = 0; g < kTxBlockV9rPdGears && g < set.m_cpl_sub_compensate_value.size();
             ++g) {
            CopyRow(set.m_cpl_sub_compensate_value[g], first, block.detector[g]);
        }
    }
    return list;
}

// Updates only what the reduced block carries. The frequency list, section and mode counts,
// temperature index, PA level indices and temperature offsets keep their earlier values, so they
// should be loaded before this call if the set is to be complete.
void CTxCalibrationDataUnit::DecomposeCalDataWexa(const MmtstTxTpcWexa1ForBlk* blocks,
                                                  uint32_t count) {
    CheckBlocksToDecompose(blocks, count,
                           "QUORCalibrationLibrary::CTxCalibrationDataUnit::DecomposeCalDataWexa");
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    const MmtstTxTpcWexa1ForBlk& head = blocks[0];
    // The block carries only the gains: the sections keep their mode, DC-DC level, 256QAM
    // usage and Prf from the tuning data, new sections start at zero.
    set.m_pa_level_handle.resize(kTxBlockPaLevels, TxPaLevel{});
    // Only paGain is overwritten. Assigning whole entries here would lose the other fields the
    // resize above has kept.
    for (size_t s = 0; s < kTxBlockPaLevels; ++s) {
        set.m_pa_level_handle[s].paGain = head.paGain[s];
    }
    // The dynamic-VCC table is not merged but replaced with default entries, since the block has
    // no values for it.
    set.m_pa_level_handle_v9_dym_vcc.assign(kTxBlockPaLevels, TxPaLevelDymVcc{});
    set.m_couplerLoss.assign(head.couplerLoss, head.couplerLoss + kTxBlockV9rCouplerLosses);
    // With no mode count in the block, rows for every mode and gear are made, and unused ones come
    // back as the block holds them. They start empty because the loop below appends.
    set.m_pa_sub_compensate_value.assign(kTxBlockPaModes, {});
    set.m_cpl_sub_compensate_value.assign(kTxBlockV9rPdGears, {});
    for (uint32_t b = 0; b < count; ++b) {
        // Each block adds 16 values to every row, so two blocks give rows of 32 whatever the
        // length of the unit's frequency list, which is not touched here.
        for (size_t m = 0; m < kTxBlockPaModes; ++m) {
            auto& row = set.m_pa_sub_compensate_value[m];
            row.insert(row.end(), blocks[b].paSubband[m],
                       blocks[b].paSubband[m] + kTxBlockFrequencies);
        }
        for (size_t g = 0; g < kTxBlockV9rPdGears; ++g) {
            auto& row = set.m_cpl_sub_compensate_value[g];
            row.insert(row.end(), blocks[b].detector[g],
                       blocks[b].detector[g] + kTxBlockFrequencies);
        }
    }
}

}  // namespace QUORCalibrationLibrary
