// The Rx type-1 unit's generation-6 base blocks: block b carries frequency positions 16b to
// 16b + 15 with, per antenna path and power mode, the path losses of the calibrated (eLNA,
// iLNA) combinations in slots 0 to 9 (eLNA outermost), and the first block's temperature
// offsets. The phone reads a slot by its position among the calibrated combinations, so a
// combination beyond the tenth cannot be stored and fails the block.

#include <cstring>
#include <exception>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kComposeList =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::ComposeBaseCalData";
constexpr const char* kFill =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::FillBaseScPathLoss";
constexpr uint32_t kMaxFrequencies = 64;  // MMTST_MAX_FHC_FREQ_NUM_V8
constexpr uint8_t kScElnas = 9;
constexpr uint8_t kScIlnas = 3;

}  // namespace

std::vector<MmrfRxType1BlockV8> CRxT1CalibrationDataUnit::ComposeBaseCalDataListV8() const {
    std::vector<MmrfRxType1BlockV8> blocks;
    const uint32_t count = GetNvramBlockCount();
    for (uint32_t b = 0; b < count; ++b) {
        MmrfRxType1BlockV8 block;
        std::memset(&block, 0, sizeof block);
        try {
            ComposeBaseCalDataByBlkV8(&block, b);
        } catch (const CQuorErrorStatus&) {
            // Leaving the block out would shift every later block into its position.
            LogError(m_logHandle, "%s() calUnit%d blkIdx = %d failed", kComposeList, m_unitIdx,
                     static_cast<int>(b));
            throw;
        }
        blocks.push_back(block);
    }
    return blocks;
}

void CRxT1CalibrationDataUnit::ComposeBaseCalDataByBlkV8(MmrfRxType1BlockV8* block,
                                                         uint32_t blkIdx) const {
    block->band = m_band;
    block->rfRoute[0] = m_rfRouteList.empty() ? 0 : m_rfRouteList[0];
    for (size_t f = 0; f < kMmrfRxBlockFrequencies; ++f) {
        const size_t i = blkIdx * kMmrfRxBlockFrequencies + f;
        if (i >= m_freqKhzList.size()) {
            break;
        }
        block->dlFrequencyKhz[f] = m_freqKhzList[i];
    }
    for (size_t t = 0; t < kMmrfRxTemperatureOffsets && t < m_temperatureOffsets.size(); ++t) {
        block->temperatureOffset[t] = m_temperatureOffsets[t];
    }
    FillBaseScPathLoss(block, blkIdx, 0, m_pathLoss[0]);
    FillBaseScPathLoss(block, blkIdx, 1, m_pathLoss[1]);
}

void CRxT1CalibrationDataUnit::FillBaseScPathLoss(MmrfRxType1BlockV8* block, uint32_t blkIdx,
                                                  uint8_t rxAnt,
                                                  const RxPathLossTable& table) const {
    const uint32_t first = blkIdx * kMmrfRxBlockFrequencies;
    Log(m_logHandle, "%s() blkIdx = %d, freqArrStartIdx = %d, rxAnt = %d", kFill,
        static_cast<int>(blkIdx), static_cast<int>(first), rxAnt);
    const size_t frequencies = m_freqKhzList.size();
    if (frequencies > kMaxFrequencies) {
        FailLogged(3000, kFill,
                   "%s() pathLoss.size() = %d > MMTST_MAX_FHC_FREQ_NUM_V8 = %d, unexpected "
                   "condition",
                   kFill, static_cast<int>(frequencies), kMaxFrequencies);
    }
    const bool offset = IsRxOffsetCalData();
    const uint8_t antenna = rxAnt == 0 ? 0 : 1;
    for (size_t f = 0; f < kMmrfRxBlockFrequencies && first + f < frequencies; ++f) {
        const auto position = static_cast<uint8_t>(first + f);
        for (uint8_t mode = 0; mode < 2; ++mode) {
            size_t slot = 0;
            for (uint8_t eLna = 0; eLna < kScElnas; ++eLna) {
                for (uint8_t iLna = 0; iLna < kScIlnas; ++iLna) {
                    if (!Sources().IsScGainCalibrated(offset, mode, eLna, iLna, 0)) {
                        continue;
                    }
                    if (slot >= kMmrfRxType1Slots) {
                        FailLogged(3000, ErrorDetailIndexOutOfRange("lanModeIdx"),
                                   "%s() lanModeIdx = %d >= MMTST_RX_LNA_MODE_NUM_V8 = %d, "
                                   "unexpected condition",
                                   kFill, static_cast<int>(slot),
                                   static_cast<int>(kMmrfRxType1Slots));
                    }
                    const int16_t loss = GetScPathLoss(table, mode, position, eLna, iLna);
                    MmrfRxLossPair& pair = block->loss[f][antenna][slot];
                    (mode == 0 ? pair.hpm : pair.lpm) = loss;
                    ++slot;
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
