#pragma once
// The multi-mode RF capability items the calibration-data handlers read (bit 0 capable):
// the phone keeps TPWO data; it has the TAS dimension field; it answers its PC-max custom
// setting (bits 0 and 1; format index bits 2 to 9 for LTE, 10 to 17 for NR); it keeps the RF
// tuning data apart from the blocks (bits 0 and 1: units are marked to use it). The PD gear
// extension item is the dynamic queries' (kMmrfItemSupportPdGearExtension).

#include <cstddef>

#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kMmrfItemCalDataTpwoSetGet = 68;
inline constexpr size_t kMmrfItemCalDataTasDimension = 90;
inline constexpr size_t kMmrfItemCalDataPcMaxCustomSetting = 101;
inline constexpr size_t kMmrfItemCalDataPurifyRfTuningData = 102;

}  // namespace QUORCalibrationLibrary
