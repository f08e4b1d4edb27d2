// The Rx type-1 unit's V9 base blocks: block b carries frequency positions 16b to 16b + 15 with
// the LPM and HPM path loss of NV indexes 0 to 7 on both antenna paths, and the first block's
// temperature offsets. A read-back refills the tables through the attribute's gain steps, so
// that each stored value is keyed as the evaluation keyed it.

#include <algorithm>
#include <cstring>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

// Frequency positions the phone keeps per unit.
constexpr uint32_t kMaxBlocks = 4;

}  // namespace

size_t CRxT1CalibrationDataUnit::BaseBlockCount(const char* method) const {
    const size_t count = (m_freqKhzList.size() + kTxBlockFrequencies - 1) / kTxBlockFrequencies;
    if (count > kMaxBlocks) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("blkCnt"),
                   "%s() %d frequencies need more than %d blocks", method,
                   static_cast<int>(m_freqKhzList.size()), kMaxBlocks);
    }
    return count;
}

void CRxT1CalibrationDataUnit::FillBaseBlockSlots(RxBlockSlot* slots, size_t b) const {
    for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
        const size_t i = b * kTxBlockFrequencies + f;
        if (i >= m_freqKhzList.size()) {
            break;
        }
        for (uint8_t path = 0; path < kRxBlockPaths; ++path) {
            for (uint8_t n = 0; n < kRxBlockNvIndexes; ++n) {
                RxPathLossPair& pair = slots[f].pair[path][n];
                const auto hpm =
                    GetScPathLossDataPtrV9(m_pathLoss[path], 0, static_cast<uint8_t>(i), n, -1);
                const auto lpm =
                    GetScPathLossDataPtrV9(m_pathLoss[path], 1, static_cast<uint8_t>(i), n, -1);
                pair.hpm = hpm ? hpm->pathLoss : 0;
                pair.lpm = lpm ? lpm->pathLoss : 0;
            }
        }
    }
}

std::vector<MmtstRxPlBsV9Block> CRxT1CalibrationDataUnit::ComposeBaseCalDataListV9() const {
    const size_t count = BaseBlockCount("CRxT1CalibrationDataUnit::ComposeBaseCalDataListV9");
    std::vector<MmtstRxPlBsV9Block> blocks(count);
    for (size_t b = 0; b < count; ++b) {
        MmtstRxPlBsV9Block& block = blocks[b];
        std::memset(&block, 0, sizeof block);
        block.band = m_band;
        block.rfRoute = m_sxIdxList.empty() ? m_rfRoute : m_sxIdxList[0];
        for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
            const size_t i = b * kTxBlockFrequencies + f;
            block.frequencyKhz[f] = i < m_freqKhzList.size() ? m_freqKhzList[i] : 0;
        }
        FillBaseBlockSlots(block.slot, b);
        for (size_t t = 0; t < kTemperatureOffsets && t < m_temperatureOffsets.size(); ++t) {
            block.temperatureOffset[t] = m_temperatureOffsets[t];
        }
    }
    return blocks;
}

std::vector<MmtstRxPlBsWexa1Block> CRxT1CalibrationDataUnit::ComposeBaseCalDataListWexa() const {
    const size_t count = BaseBlockCount("CRxT1CalibrationDataUnit::ComposeBaseCalDataListWexa");
    std::vector<MmtstRxPlBsWexa1Block> blocks(count);
    for (size_t b = 0; b < count; ++b) {
        std::memset(&blocks[b], 0, sizeof blocks[b]);
        blocks[b].band = m_band;
        FillBaseBlockSlots(blocks[b].slot, b);
    }
    return blocks;
}

void CRxT1CalibrationDataUnit::StartBaseBlockReadBack(const void* blocks, uint32_t count,
                                                      const char* method) {
    Log(m_logHandle, "%s() RX Base Block[cnt = %d]", method, count);
    // More blocks than positions would write past the tables.
    if (blocks == nullptr || count == 0 || count > kMaxBlocks) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("blkCnt"), "%s() %d blocks, 1 to %d expected",
                   method, count, kMaxBlocks);
    }
    m_pathLoss[0] = RxPathLossTable{};
    m_pathLoss[1] = RxPathLossTable{};
}

void CRxT1CalibrationDataUnit::ReadBaseBlockSlots(const RxBlockSlot* slots, size_t b,
                                                  size_t slotsUsed) {
    const std::optional<uint16_t> found = Sources().GetAttributeIndex(m_calIdx);
    const uint16_t attrIdx = found ? *found : 0;
    // The gain steps whose entries the evaluation stores, per power mode and path: the
    // measured ones and, where the unit derives them, the LPM rows of HPM steps above 6.
    std::vector<ScGainStep> stored[2][kRxBlockPaths];
    const bool derived = !IsRxOffsetCalData() && !Sources().IsLpmDerivationOff();
    for (uint8_t mode = 0; mode < 2; ++mode) {
        const uint32_t steps = Sources().GetScGainStepCount(false, mode, attrIdx);
        for (uint8_t path = 0; path < kRxBlockPaths; ++path) {
            for (uint32_t s = 0; s < steps; ++s) {
                const ScGainStep gain = Sources().GetScGainByStep(
                    false, mode, static_cast<uint8_t>(s), attrIdx, path == 0);
                if (gain.nvIdx < kRxBlockNvIndexes) {
                    stored[mode][path].push_back(gain);
                }
                if (mode == 0 && derived && s > kRxLpmDerivationStep &&
                    gain.nvIdx < kRxBlockNvIndexes) {
                    stored[1][path].push_back(gain);
                }
            }
        }
    }
    for (size_t f = 0; f < slotsUsed && f < kTxBlockFrequencies; ++f) {
        const auto i = static_cast<uint8_t>(b * kTxBlockFrequencies + f);
        for (uint8_t mode = 0; mode < 2; ++mode) {
            for (uint8_t path = 0; path < kRxBlockPaths; ++path) {
                for (const ScGainStep& gain : stored[mode][path]) {
                    const RxPathLossPair& pair = slots[f].pair[path][gain.nvIdx];
                    SetScPathLossV9(&m_pathLoss[path], mode, i, gain,
                                    mode == 0 ? pair.hpm : pair.lpm);
                }
            }
        }
    }
}

void CRxT1CalibrationDataUnit::DecomposeBaseCalDataV9(const MmtstRxPlBsV9Block* blocks,
                                                      uint32_t count) {
    StartBaseBlockReadBack(
        blocks, count, "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::DecomposeBaseCalDataV9");
    m_temperatureOffsets.assign(blocks[0].temperatureOffset,
                                blocks[0].temperatureOffset + kTemperatureOffsets);
    m_freqKhzList.clear();
    for (uint32_t b = 0; b < count; ++b) {
        // The writer leaves the slots past the unit's last frequency at 0: they hold no row.
        size_t used = 0;
        for (const uint32_t frequency : blocks[b].frequencyKhz) {
            if (frequency != 0) {
                m_freqKhzList.push_back(frequency);
                ++used;
            }
        }
        ReadBaseBlockSlots(blocks[b].slot, b, used);
    }
}

void CRxT1CalibrationDataUnit::DecomposeBaseCalDataWexa(const MmtstRxPlBsWexa1Block* blocks,
                                                        uint32_t count) {
    StartBaseBlockReadBack(
        blocks, count,
        "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::DecomposeBaseCalDataWexa");
    for (uint32_t b = 0; b < count; ++b) {
        // A reduced block names no frequencies: every slot is read.
        ReadBaseBlockSlots(blocks[b].slot, b, kTxBlockFrequencies);
    }
}

}  // namespace QUORCalibrationLibrary
