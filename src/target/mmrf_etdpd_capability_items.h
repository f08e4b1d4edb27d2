#pragma once
// Positions, in the item words of the phone's multi-mode RF capability block, of the items the
// ET and DPD calibrations read (the RF tuning-data item is the calibration-data handlers'
// kMmrfItemCalDataPurifyRfTuningData). The block's byte offsets count from its first item word,
// not from the three header words before it, so the item at byte b is word b / 4; the block's
// item list (target/mmrf_capability_items.cc) names each position.

#include <cstddef>

namespace QUORCalibrationLibrary {

// Bit 0: the phone takes the smart-characterisation mode's init and deinit command.
inline constexpr std::size_t kMmrfItemEtdpdScInitDeinit = 76;
// Bits 2 to 16: the waveform pattern version to download.
inline constexpr std::size_t kMmrfItemDpdDownloadPatternVersion = 77;
inline constexpr std::size_t kMmrfItemEtCalLogV9 = 80;
inline constexpr std::size_t kMmrfItemEtCalExpendLogV9 = 113;

}  // namespace QUORCalibrationLibrary
