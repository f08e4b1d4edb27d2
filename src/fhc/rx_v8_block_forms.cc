// The Rx type-1 unit's generation-6 base blocks: block b carries frequency positions 16b to
// 16b + 15 with, per antenna path and power mode, the path losses of the calibrated (eLNA,
// iLNA) combinations in slots 0 to 9 (eLNA outermost), and the first block's temperature
// offsets. The phone reads a slot by its position among the calibrated combinations, so a
// combination beyond the tenth cannot be stored and fails the block. The anchor record holds
// up to six frequencies, each with up to twelve steps per power mode.

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kComposeList =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::ComposeBaseCalData";
constexpr const char* kFill =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::FillBaseScPathLoss";
constexpr const char* kComposeAnchor =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::ComposeAnchorCalData";
constexpr const char* kFillAnchor =
    "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::FillAnchorScPathLoss";
constexpr uint32_t kMaxFrequencies = 64;  // MMTST_MAX_FHC_FREQ_NUM_V8

}  // namespace

std::vector<std::pair<uint8_t, uint8_t>> CRxCalibrationDataUnit::ScSlotCombinations(
    uint8_t powerMode, const char* method) const {
    std::vector<std::pair<uint8_t, uint8_t>> combinations;
    for (uint8_t eLna = 0; eLna < kMmrfRxScElnas; ++eLna) {
        for (uint8_t iLna = 0; iLna < kMmrfRxIlnas; ++iLna) {
            if (!Sources().IsScGainCalibrated(IsRxOffsetCalData(), powerMode, eLna, iLna, 0)) {
                continue;
            }
            if (combinations.size() >= kMmrfRxType1Slots) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("lanModeIdx"),
                           "%s() lanModeIdx = %d >= MMTST_RX_LNA_MODE_NUM_V8 = %d, unexpected "
                           "condition",
                           method, static_cast<int>(combinations.size()),
                           static_cast<int>(kMmrfRxType1Slots));
            }
            combinations.emplace_back(eLna, iLna);
        }
    }
    return combinations;
}

void CRxCalibrationDataUnit::LogBlockFailure(const char* method, uint32_t blkIdx) const {
    LogError(m_logHandle, "%s() calUnit%d blkIdx = %d failed", method, m_unitIdx,
             static_cast<int>(blkIdx));
}

std::vector<MmrfRxType1BlockV8> CRxT1CalibrationDataUnit::ComposeBaseCalDataListV8() const {
    return ComposeBlockList<MmrfRxType1BlockV8>(
        [this](MmrfRxType1BlockV8* block, uint32_t b) { ComposeBaseCalDataByBlkV8(block, b); },
        kComposeList);
}

void CRxT1CalibrationDataUnit::ComposeBaseCalDataByBlkV8(MmrfRxType1BlockV8* block,
                                                         uint32_t blkIdx) const {
    FillBlockHeader(block, blkIdx);
    block->rfRoute[0] = m_rfRouteList.empty() ? 0 : m_rfRouteList[0];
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
    const uint8_t antenna = rxAnt == 0 ? 0 : 1;
    for (size_t f = 0; f < kMmrfRxBlockFrequencies && first + f < frequencies; ++f) {
        const auto position = static_cast<uint8_t>(first + f);
        for (uint8_t mode = 0; mode < 2; ++mode) {
            const auto combinations = ScSlotCombinations(mode, kFill);
            for (size_t slot = 0; slot < combinations.size(); ++slot) {
                const auto [eLna, iLna] = combinations[slot];
                MmrfRxLossPair& pair = block->loss[f][antenna][slot];
                (mode == 0 ? pair.hpm : pair.lpm) =
                    GetScPathLoss(table, mode, position, eLna, iLna);
            }
        }
    }
}

void CRxCalibrationDataUnit::CheckAnchorFrequencyCount(size_t count, const char* method) const {
    // The frequencies given are the record's: a split band's list, not the unit's whole one.
    if (count > kMmrfRxAnchorFrequencies) {
        FailLogged(3000, method,
                   "%s() freqCount = %d > MMTST_MAX_RX_ANCHOR_FREQ_ACCESS_NUM_V8 = %d, unexpected "
                   "condition",
                   method, static_cast<int>(count), static_cast<int>(kMmrfRxAnchorFrequencies));
    }
}

uint8_t CRxCalibrationDataUnit::AnchorFrequencyPosition(uint32_t frequency,
                                                        const char* method) const {
    const auto at = std::find(m_freqKhzList.begin(), m_freqKhzList.end(), frequency);
    if (at == m_freqKhzList.end()) {
        FailLogged(3000, method, "%s() freq (%d) is not in freq List, unexpected condition", method,
                   frequency);
    }
    return static_cast<uint8_t>(at - m_freqKhzList.begin());
}

void CRxT1CalibrationDataUnit::ComposeAnchorCalData(
    MmrfRxType1AnchorRecordV8* record, const std::vector<uint32_t>& anchorFreqs) const {
    CheckAnchorFrequencyCount(anchorFreqs.size(), kComposeAnchor);
    record->band = m_band;
    record->calIdx = m_calIdx;
    record->sxIdx = m_sxIdxList.empty() ? 0 : static_cast<uint16_t>(m_sxIdxList[0]);
    record->frequencyCount = static_cast<uint16_t>(anchorFreqs.size());
    for (size_t k = 0; k < anchorFreqs.size(); ++k) {
        const uint32_t frequency = anchorFreqs[k];
        record->item[k].frequencyKhz = frequency;
        const uint8_t position = AnchorFrequencyPosition(frequency, kComposeAnchor);
        Log(m_logHandle, "%s() freqArrIdx = %d, freqIdx = %d, freq_khz = %d", kComposeAnchor,
            static_cast<int>(k), position, frequency);
        FillAnchorScPathLoss(&record->item[k], position, 0, m_pathLoss[0]);
        FillAnchorScPathLoss(&record->item[k], position, 1, m_pathLoss[1]);
    }
}

void CRxT1CalibrationDataUnit::FillAnchorScPathLoss(MmrfRxType1AnchorItemV8* item,
                                                    uint8_t freqArrIdx, uint8_t rxAnt,
                                                    const RxPathLossTable& table) const {
    const bool offset = IsRxOffsetCalData();
    const uint8_t antenna = rxAnt == 0 ? 0 : 1;
    for (uint8_t mode = 0; mode < 2; ++mode) {
        const uint32_t expected = Sources().GetScGainStepCount(offset, mode, 0);
        uint32_t step = 0;
        for (uint8_t eLna = 0; eLna < kMmrfRxScElnas; ++eLna) {
            for (uint8_t iLna = 0; iLna < kMmrfRxIlnas; ++iLna) {
                if (!Sources().IsScGainCalibrated(offset, mode, eLna, iLna, 0)) {
                    continue;
                }
                if (step >= kMmrfRxAnchorSteps) {
                    FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"),
                               "%s() pwrModeIdx = %d, stepIdx = %d >= "
                               "MMTST_MAX_RX_ANCHOR_PWR_STEP_PER_MODE_ACCESS_NUM_V8 = %d, "
                               "unexpected condition",
                               kFillAnchor, mode, static_cast<int>(step),
                               static_cast<int>(kMmrfRxAnchorSteps));
                }
                if (step >= expected) {
                    FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"),
                               "%s() pwrModeIdx = %d, stepIdx = %d >= expectedStepCount = %d, "
                               "unexpected condition",
                               kFillAnchor, mode, static_cast<int>(step),
                               static_cast<int>(expected));
                }
                const std::pair<uint8_t, uint8_t> names =
                    Sources().GetScGainNaming(mode, eLna, iLna);
                MmrfRxAnchorEntryV8& entry = item->entry[mode][step][antenna];
                entry.gainName[0] = names.first;
                entry.gainName[1] = names.second;
                entry.pathLoss = GetScPathLoss(table, mode, freqArrIdx, eLna, iLna);
                Log(m_logHandle,
                    "RX T1 Anchor SC(rxAnt:%d, freq:%d, pwrModeIdx:%d, stepIdx:%d, nvIdx(%d, %d), "
                    "gain_naming(%d, %d)) pathloss = %d",
                    antenna, freqArrIdx, mode, static_cast<int>(step), eLna, iLna, names.first,
                    names.second, entry.pathLoss);
                ++step;
            }
        }
        if (step != expected) {
            FailLogged(3000, kFillAnchor,
                       "%s() pwrModeIdx = %d, final stepIdx = %d != expectedStepCount = %d, "
                       "unexpected condition",
                       kFillAnchor, mode, static_cast<int>(step), static_cast<int>(expected));
        }
    }
}

}  // namespace QUORCalibrationLibrary
