// The Rx type-2 unit's generation-6 base blocks: block b carries frequency positions 16b to
// 16b + 15 with, per antenna path, 164 pairs {LPM, HPM}: SC path p's calibrated (eLNA, iLNA)
// combinations in pairs 10p to 10p + 9, then every GBG combination. The phone reads an SC pair
// by its position among the calibrated combinations, so the count of a power mode must be the
// steps the unit measured (with LPM also the derived ones) exactly.

#include <cstring>
#include <memory>
#include <string>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

// Cuts the unit's losses into blocks of 16 frequency positions. ComposeBaseCalDataByBlk writes
// header and routes of a block and then runs the SC and the GBG fill once per antenna, each time
// with that antenna's table; the fills write to separate pair ranges of the same block. SC losses
// are packed by their rank among the calibrated combinations, so their count must be exact, while
// a GBG loss has a fixed place given by its gain indices and needs no count.
constexpr const char* kClass = "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::";
// Equal to four blocks of 16 positions. The checks against it also keep each position within the
// uint8_t it is cast to.
constexpr uint32_t kMaxFrequencies = 64;  // MMTST_MAX_FHC_FREQ_NUM_V8
constexpr uint8_t kT2Paths = 2;

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

}  // namespace

// Supplies the step that fills block b; ComposeBlockList runs it and gathers the blocks. The name
// passed on for messages is "ComposeBaseCalData", not the name of this method.
std::vector<MmrfRxType2BlockV8> CRxT2CalibrationDataUnit::ComposeBaseCalDataListV8() const {
    const std::string name = Qualified("ComposeBaseCalData");
    return ComposeBlockList<MmrfRxType2BlockV8>(
        [this](MmrfRxType2BlockV8* block, uint32_t b) { ComposeBaseCalDataByBlk(block, b); },
        name.c_str());
}

// At most two routes are copied. With a single route the second entry is not written here and
// keeps what it held after FillBlockHeader.
void CRxT2CalibrationDataUnit::ComposeBaseCalDataByBlk(MmrfRxType2BlockV8* block,
                                                       uint32_t blkIdx) const {
    FillBlockHeader(block, blkIdx);
    for (size_t r = 0; r < 2 && r < m_rfRouteList.size(); ++r) {
        block->rfRoute[r] = m_rfRouteList[r];
    }
    FillBaseScPathLoss(block, blkIdx, 0, m_pathLoss[0]);
    FillBaseScPathLoss(block, blkIdx, 1, m_pathLoss[1]);
    FillBaseGbgPathLoss(block, blkIdx, 0, m_pathLoss[0]);
    FillBaseGbgPathLoss(block, blkIdx, 1, m_pathLoss[1]);
}

void CRxT2CalibrationDataUnit::FillBaseScPathLoss(MmrfRxType2BlockV8* block, uint32_t blkIdx,
                                                  uint8_t rxAnt,
                                                  const RxT2PathLossTable& table) const {
    const std::string name = Qualified("FillBaseScPathLoss");
    const size_t frequencies = m_freqKhzList.size();
    if (frequencies > kMaxFrequencies) {
        FailLogged(3000, name,
                   "%s() scPathLoss.size() = %d > MMTST_MAX_FHC_FREQ_NUM_V8 = %d, unexpected "
                   "condition",
                   name.c_str(), static_cast<int>(frequencies), kMaxFrequencies);
    }
    const bool offset = IsRxOffsetCalData();
    // Any antenna number other than 0 is taken as 1, so the index stays within the two antennas of
    // a block.
    const uint8_t antenna = rxAnt == 0 ? 0 : 1;
    const uint32_t first = blkIdx * kMmrfRxBlockFrequencies;
    // The last block may be filled in part: with 40 frequencies block 2 starts at position 32 and
    // stops after f = 7, position 39. A block that starts behind the list gets no losses.
    for (size_t f = 0; f < kMmrfRxBlockFrequencies && first + f < frequencies; ++f) {
        const auto position = static_cast<uint8_t>(first + f);
        for (uint8_t mode = 0; mode < 2; ++mode) {
            // In base data the LPM list also holds calculated steps, so their count is added: 4
            // measured and 2 calculated steps make 6 expected. HPM and offset data keep the plain
            // count.
            uint32_t expected = Sources().GetScGainStepCount(offset, mode, 0);
            if (mode == 1 && !offset) {
                expected += Sources().GetScLpmCalcStepCount(0);
            }
            const auto combinations = ScSlotCombinations(mode, name.c_str());
            // Tested before a pair of this mode is written. A surplus is reported as an index
            // error at the first step too many, a shortage by the next test as a wrong final
            // count; either would make the phone assign losses to the wrong gain.
            if (combinations.size() > expected) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("lanModeIdx"),
                           "%s() pwrModeIdx = %d, lanModeIdx = %d >= expectedStepCount = %d, "
                           "unexpected condition",
                           name.c_str(), mode, static_cast<int>(expected),
                           static_cast<int>(expected));
            }
            if (combinations.size() != expected) {
                FailLogged(3000, name,
                           "%s() pwrModeIdx = %d, final lanModeIdx = %d != expectedStepCount = %d, "
                           "unexpected condition",
                           name.c_str(), mode, static_cast<int>(combinations.size()),
                           static_cast<int>(expected));
            }
            for (uint8_t p = 0; p < kT2Paths; ++p) {
                for (size_t slot = 0; slot < combinations.size(); ++slot) {
                    const auto [eLna, iLna] = combinations[slot];
                    // Path 1 and slot 3 land in pair 13. Mode 0 fills the hpm half and mode 1 the
                    // lpm half, so the second pass leaves the first intact. Each mode has its own
                    // combination list, so the two halves of a pair can belong to different gains.
                    MmrfRxLossPair& pair = block->loss[f][antenna][PartialOnPair(p, slot)];
                    (mode == 0 ? pair.hpm : pair.lpm) =
                        GetScPathLoss(table, mode, position, p, eLna, iLna);
                }
            }
        }
    }
}

// Walks all gain indices instead of the calibrated ones, so an uncalibrated combination does not
// shift the pairs behind it.
void CRxT2CalibrationDataUnit::FillBaseGbgPathLoss(MmrfRxType2BlockV8* block, uint32_t blkIdx,
                                                   uint8_t rxAnt,
                                                   const RxT2PathLossTable& table) const {
    const std::string name = Qualified("FillBaseGbgPathLoss");
    const size_t frequencies = m_freqKhzList.size();
    if (frequencies > kMaxFrequencies) {
        FailLogged(3000, name,
                   "%s() gbgPathLoss.size() = %d > MMTST_MAX_FHC_FREQ_NUM_V8 = %d, unexpected "
                   "condition",
                   name.c_str(), static_cast<int>(frequencies), kMaxFrequencies);
    }
    const uint8_t antenna = rxAnt == 0 ? 0 : 1;
    const uint32_t first = blkIdx * kMmrfRxBlockFrequencies;
    for (size_t f = 0; f < kMmrfRxBlockFrequencies && first + f < frequencies; ++f) {
        const auto position = static_cast<uint8_t>(first + f);
        for (uint8_t mode = 0; mode < 2; ++mode) {
            for (uint8_t g = 0; g < kT2Paths; ++g) {
                for (uint8_t eLna = 0; eLna < kMmrfRxGbgElnas; ++eLna) {
                    for (uint8_t i0 = 0; i0 < kMmrfRxIlnas; ++i0) {
                        for (uint8_t i1 = 0; i1 < kMmrfRxIlnas; ++i1) {
                            // The phone takes all 144 combinations; one never measured
                            // nor read holds 0.
                            const auto it = table.gbg.find({mode, position, g, eLna, i0, i1});
                            // The map is searched directly, with the index order
                            // PreparePathLossTables stores under. Unlike operator[], find adds no
                            // entry, which the const table would not allow.
                            const int16_t loss = it == table.gbg.end() ? 0 : it->second;
                            // The two SC paths take the first 20 of the 164 pairs, which leaves
                            // 144 for the GBG combinations.
                            MmrfRxLossPair& pair =
                                block->loss[f][antenna][GbgPair(eLna, g, i0, i1)];
                            (mode == 0 ? pair.hpm : pair.lpm) = loss;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
