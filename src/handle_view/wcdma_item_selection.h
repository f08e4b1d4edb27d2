#pragma once
// Which WCDMA items a run has and which item generation serves them: the user's selection
// from the start record, and the AGC, APC, FHC and NSFT versions the phone's WCDMA capability
// record calls for. Nothing is kept; each answer reads the flags or the record anew.
//
// A "generation" is a valid wcdma_md_cal_generation item whose value (bits 2 and up) is 1, 2
// or 3; the generations decide before every other item.

#include <cstdint>

#include "handle_view/start_config.h"
#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {

// WCDMA calibration item positions the selectors read.
inline constexpr size_t kWcdmaItemRxGainLpmOffset = 9;
inline constexpr size_t kWcdmaItemElnaAddition = 13;
inline constexpr size_t kWcdmaItemApcExtend = 14;
inline constexpr size_t kWcdmaItemElnaAdditionDiversityPath = 15;
inline constexpr size_t kWcdmaItemMdCalGeneration = 17;

// Any of DCXO AFC, AFC, AGC, APC, FHC, DPD and the Tx subband option; TADC and the RXD items
// alone do not count.
bool WcdmaCalibrationSelectedIn(const StartConfigImage& start);
// Any of TPC, BER, PRACH, HSDPA, HSUPA and list mode.
bool WcdmaNsftSelectedIn(const StartConfigImage& start);
bool WcdmaSelectedIn(const StartConfigImage& start);

// AGC class 0 to 6, APC class 0 to 5, FHC class 0 to 4, NSFT class 0 to 4.
uint32_t WcdmaCalFlowVersionOf(const S_WCDMA_UE_CAPABILITY& capability);
uint32_t WcdmaApcVersionOf(const S_WCDMA_UE_CAPABILITY& capability);
uint32_t WcdmaFhcVersionOf(const S_WCDMA_UE_CAPABILITY& capability);
uint32_t WcdmaNsftVersionOf(const S_WCDMA_UE_CAPABILITY& capability);

}  // namespace QUORCalibrationLibrary
