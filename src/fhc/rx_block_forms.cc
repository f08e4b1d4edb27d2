// The Rx type-1 unit's V9 base blocks: block b carries frequency positions 16b to 16b + 15 with
// the LPM and HPM path loss of NV indexes 0 to 7 on both antenna paths, and the first block's
// temperature offsets. A read-back takes every slot at its position 16b + f (a slot whose
// frequency is 0 adds no frequency, yet its values are taken) and updates the tables through
// the attribute's gain steps, so that each stored value is keyed as the evaluation keyed it;
// entries the blocks do not name stay as they were.

#include <algorithm>
#include <cstring>
#include <string>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

// Frequency positions the phone keeps per unit.
constexpr uint32_t kMaxBlocks = 4;

constexpr const char* kComposeV9 =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::ComposeBaseCalDataByBlkV9";
constexpr const char* kComposeWexa =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::ComposeBaseCalDataByBlkWexa";
constexpr const char* kPrintV9 =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::PrintRxBaseCalDataBlk";
constexpr const char* kPrintWexa =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::PrintRxBaseCalDataBlkWexa";

// The four loss lines of a block's dump: per path and power mode, for each NV index the
// slots' values.
void LogBlockLosses(uint32_t logHandle, const char* method, const RxBlockSlot* slots) {
    for (uint8_t path = 0; path < kRxBlockPaths; ++path) {
        for (uint8_t mode = 0; mode < 2; ++mode) {
            std::string text;
            for (uint8_t n = 0; n < kRxBlockNvIndexes; ++n) {
                text += path == 0 ? "Main " : "Div. ";
                text += "RX Loss ";
                text += mode == 0 ? "HPM" : "LPM";
                text += ":{";
                for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
                    const RxPathLossPair& pair = slots[f].pair[path][n];
                    text += (f == 0 ? "" : ", ") + std::to_string(mode == 0 ? pair.hpm : pair.lpm);
                }
                text += "} ";
            }
            Log(logHandle, "%s() %s", method, text.c_str());
        }
    }
}

void PrintRxBaseCalDataBlk(uint32_t logHandle, const MmtstRxPlBsV9Block& block, size_t blkIdx) {
    Log(logHandle, "%s() RX Base Block[%d], Band[%d], RF Route[%d]", kPrintV9,
        static_cast<int>(blkIdx), static_cast<int>(block.band), static_cast<int>(block.rfRoute));
    std::string frequencies = "Freq. list:{";
    for (const uint32_t frequency : block.frequencyKhz) {
        frequencies += std::to_string(frequency) + ", ";
    }
    Log(logHandle, "%s() %s", kPrintV9, (frequencies + "}").c_str());
    std::string temperatures = "Temp. list:{";
    for (const int16_t offset : block.temperatureOffset) {
        temperatures += std::to_string(offset) + ", ";
    }
    Log(logHandle, "%s() %s", kPrintV9, (temperatures + "}").c_str());
    LogBlockLosses(logHandle, kPrintV9, block.slot);
}

void PrintRxBaseCalDataBlkWexa(uint32_t logHandle, const MmtstRxPlBsWexa1Block& block,
                               size_t blkIdx) {
    Log(logHandle, "%s() RX Base Block[%d] Band[%d]", kPrintWexa, static_cast<int>(blkIdx),
        static_cast<int>(block.band));
    LogBlockLosses(logHandle, kPrintWexa, block.slot);
}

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

void CRxT1CalibrationDataUnit::FillBaseBlockSlots(RxBlockSlot* slots, size_t b,
                                                  const char* method) const {
    // The line of an entry the table lacks, by path and power mode.
    static constexpr const char* kMissingEntryLine[kRxBlockPaths][2] = {
        {"%s() data pointer is NULL, m_mainPathLoss, MMTST_RX_HPM, currentIdx = %d, lnaNvIdx = %d ",
         "%s() data pointer is NULL, m_mainPathLoss, MMTST_RX_LPM, currentIdx = %d, lnaNvIdx = "
         "%d "},
        {"%s() data pointer is NULL, m_divPathLoss, MMTST_RX_HPM, currentIdx = %d, lnaNvIdx = %d ",
         "%s() data pointer is NULL, m_divPathLoss, MMTST_RX_LPM, currentIdx = %d, lnaNvIdx = "
         "%d "}};
    Log(m_logHandle, "%s() RX Base Block[%d], freqArrStartIdx[%d]", method, static_cast<int>(b),
        static_cast<int>(b * kTxBlockFrequencies));
    for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
        const size_t i = b * kTxBlockFrequencies + f;
        if (i >= m_freqKhzList.size()) {
            break;
        }
        for (uint8_t n = 0; n < kRxBlockNvIndexes; ++n) {
            Log(m_logHandle, "%s()  currentIdx[%d], lnaNvIdx[%d] ", method, static_cast<int>(i), n);
            // Main HPM, main LPM, diversity HPM, diversity LPM; a missing entry leaves 0.
            for (uint8_t path = 0; path < kRxBlockPaths; ++path) {
                for (uint8_t mode = 0; mode < 2; ++mode) {
                    const auto entry = GetScPathLossDataPtrV9(m_pathLoss[path], mode,
                                                              static_cast<uint8_t>(i), n, -1);
                    if (!entry) {
                        Log(m_logHandle, kMissingEntryLine[path][mode], method, static_cast<int>(i),
                            n);
                    }
                    const int16_t value = entry ? entry->pathLoss : 0;
                    if (mode == 0) {
                        slots[f].pair[path][n].hpm = value;
                    } else {
                        slots[f].pair[path][n].lpm = value;
                    }
                }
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
        FillBaseBlockSlots(block.slot, b, kComposeV9);
        for (size_t t = 0; t < kTemperatureOffsets && t < m_temperatureOffsets.size(); ++t) {
            block.temperatureOffset[t] = m_temperatureOffsets[t];
        }
        PrintRxBaseCalDataBlk(m_logHandle, block, b);
    }
    return blocks;
}

std::vector<MmtstRxPlBsWexa1Block> CRxT1CalibrationDataUnit::ComposeBaseCalDataListWexa() const {
    const size_t count = BaseBlockCount("CRxT1CalibrationDataUnit::ComposeBaseCalDataListWexa");
    std::vector<MmtstRxPlBsWexa1Block> blocks(count);
    for (size_t b = 0; b < count; ++b) {
        std::memset(&blocks[b], 0, sizeof blocks[b]);
        blocks[b].band = m_band;
        FillBaseBlockSlots(blocks[b].slot, b, kComposeWexa);
        PrintRxBaseCalDataBlkWexa(m_logHandle, blocks[b], b);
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
}

void CRxT1CalibrationDataUnit::ReadBaseBlockSlots(const RxBlockSlot* slots, size_t b) {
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
    for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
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
        PrintRxBaseCalDataBlk(m_logHandle, blocks[b], b);
        for (const uint32_t frequency : blocks[b].frequencyKhz) {
            if (frequency != 0) {
                m_freqKhzList.push_back(frequency);
            }
        }
        ReadBaseBlockSlots(blocks[b].slot, b);
    }
}

void CRxT1CalibrationDataUnit::DecomposeBaseCalDataWexa(const MmtstRxPlBsWexa1Block* blocks,
                                                        uint32_t count) {
    StartBaseBlockReadBack(
        blocks, count,
        "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::DecomposeBaseCalDataWexa");
    for (uint32_t b = 0; b < count; ++b) {
        PrintRxBaseCalDataBlkWexa(m_logHandle, blocks[b], b);
        ReadBaseBlockSlots(blocks[b].slot, b);
    }
}

}  // namespace QUORCalibrationLibrary
