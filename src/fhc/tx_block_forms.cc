// The Tx unit's V9 NVRAM blocks: block b carries frequencies 16b to 16b + 15 with their
// sub-band values, and every block repeats the header, the PA sections, the coupler losses,
// the reference sections and the temperature offsets. Counts the set disagrees with fail
// before any block is built, so a unit never hands out a partial list.

#include <algorithm>
#include <cstring>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kCompose =
    "QUORCalibrationLibrary::CTxCalibrationDataUnit::ComposeBaseCalDataByBlkCommon";

template <typename T, size_t N>
void CopyRow(const std::vector<T>& row, size_t from, T (&out)[N]) {
    for (size_t i = 0; i < N && from + i < row.size(); ++i) {
        out[i] = row[from + i];
    }
}

}  // namespace

std::vector<MmtstTxTpcV9Block> CTxCalibrationDataUnit::ComposeBaseCalDataListV9(
    uint8_t setIndex) const {
    const TxCalTableSet& set = Set(setIndex);
    if (m_checkMidChannel && set.m_pa_section_used != set.m_pa_level_handle.size()) {
        FailLogged(3000, kCompose, "pa_section_used = %d != m_pa_level_handle.size() = %d,",
                   set.m_pa_section_used, static_cast<int>(set.m_pa_level_handle.size()));
    }
    if (set.m_pa_mode_used != set.m_couplerLoss.size()) {
        FailLogged(3000, kCompose, "pa_mode_used = %d != m_couplerLoss.size() = %d",
                   set.m_pa_mode_used, static_cast<int>(set.m_couplerLoss.size()));
    }
    if (set.m_pa_mode_used != set.m_pa_level_idx.size()) {
        FailLogged(3000, kCompose, "pa_mode_used = %d != m_pa_level_idx.size() = %d",
                   set.m_pa_mode_used, static_cast<int>(set.m_pa_level_idx.size()));
    }
    const size_t blocks =
        m_nvramBlockCount != 0
            ? m_nvramBlockCount
            : (m_freqKhzList.size() + kTxBlockFrequencies - 1) / kTxBlockFrequencies;
    std::vector<MmtstTxTpcV9Block> list(blocks);
    for (size_t b = 0; b < blocks; ++b) {
        MmtstTxTpcV9Block& block = list[b];
        std::memset(&block, 0, sizeof block);
        const size_t first = b * kTxBlockFrequencies;
        block.band = m_band;
        block.calRoomTemperatureIndex = set.m_temp_idx;
        block.paSectionUsed = set.m_pa_section_used;
        block.paModeUsed = set.m_pa_mode_used;
        for (size_t s = 0; s < kTxBlockPaLevels && s < set.m_pa_level_handle.size(); ++s) {
            block.paLevel[s] = set.m_pa_level_handle[s];
            block.paLevel[s].reserved = 0;
        }
        CopyRow(set.m_couplerLoss, 0, block.couplerLoss);
        CopyRow(m_freqKhzList, first, block.frequencyKhz);
        for (size_t m = 0; m < kTxBlockPaModes && m < set.m_pa_level_idx.size(); ++m) {
            TxPaModeCompensation& mode = block.mode[m];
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
    return list;
}

void CTxCalibrationDataUnit::DecomposeCalDataV9(const MmtstTxTpcV9Block* blocks, uint32_t count) {
    Log(m_logHandle, "%s() TX Block[cnt = %d]",
        "QUORCalibrationLibrary::CTxCalibrationDataUnit::DecomposeCalDataV9", count);
    if (blocks == nullptr || count == 0) {
        FailLogged(3000, ErrorDetailNullPointer("blocks"), "%s() no block to decompose",
                   "QUORCalibrationLibrary::CTxCalibrationDataUnit::DecomposeCalDataV9");
    }
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    const MmtstTxTpcV9Block& head = blocks[0];
    set.m_temp_idx = head.calRoomTemperatureIndex;
    set.m_pa_section_used = head.paSectionUsed;
    set.m_pa_section_used1 = head.paSectionUsed;
    set.m_pa_mode_used = head.paModeUsed;
    set.m_couplerLoss.assign(head.couplerLoss, head.couplerLoss + kTxBlockPaModes);
    const size_t modes = std::min<size_t>(head.paModeUsed, kTxBlockPaModes);
    const size_t sections = std::min<size_t>(head.paSectionUsed, kTxBlockPaLevels);
    set.m_pa_level_idx.clear();
    set.m_pa_level_handle.assign(head.paLevel, head.paLevel + sections);
    for (TxPaLevel& level : set.m_pa_level_handle) {
        level.reserved = 0;
    }
    set.m_pa_level_handle_v9_dym_vcc.assign(sections, TxPaLevelDymVcc{});
    // Every block's frequencies, whatever the mode count: a read-back keeps its list.
    m_freqKhzList.clear();
    for (uint32_t b = 0; b < count; ++b) {
        m_freqKhzList.insert(m_freqKhzList.end(), blocks[b].frequencyKhz,
                             blocks[b].frequencyKhz + kTxBlockFrequencies);
    }
    set.m_pa_sub_compensate_value.assign(modes, {});
    set.m_cpl_sub_compensate_value.assign(modes, {});
    set.m_pa_temp_offset.assign(modes, {});
    set.m_pd_temp_offset.assign(modes, {});
    for (size_t m = 0; m < modes; ++m) {
        const TxPaModeCompensation& first = head.mode[m];
        set.m_pa_level_idx.push_back(first.prfIndex);
        for (uint32_t b = 0; b < count; ++b) {
            const TxPaModeCompensation& mode = blocks[b].mode[m];
            set.m_pa_sub_compensate_value[m].insert(set.m_pa_sub_compensate_value[m].end(),
                                                    mode.paGain, mode.paGain + kTxBlockFrequencies);
            set.m_cpl_sub_compensate_value[m].insert(set.m_cpl_sub_compensate_value[m].end(),
                                                     mode.detector,
                                                     mode.detector + kTxBlockFrequencies);
        }
        set.m_pa_temp_offset[m].assign(first.paGainTemperatureOffset,
                                       first.paGainTemperatureOffset + kTemperatureOffsets);
        set.m_pd_temp_offset[m].assign(first.detectorTemperatureOffset,
                                       first.detectorTemperatureOffset + kTemperatureOffsets);
    }
}

}  // namespace QUORCalibrationLibrary
