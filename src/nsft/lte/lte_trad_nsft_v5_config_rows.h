#pragma once
// The configuration row the LTE traditional NSFT V5 test adds to "LTE NSFT Common Settings".
// The waveform type goes to the instrument and the phone in one byte; a missing key keeps the
// instrument's preference.

#include "foundation/config/config_rows.h"
#include "nsft/lte/lte_nsft_base_config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v5_rows {

// clang-format off
inline constexpr ConfigRow kWaveformType{
    lte_nsft_rows::kCommonSection, "LTE_NSFT_WAVEFORM_TYPE", ConfigKind::kInteger, "", 0,
    lte_nsft_base_rows::kByte, "1", "the waveform type of the phone and instrument commands"};
// clang-format on

inline constexpr const ConfigRow* kRows[] = {&kWaveformType};

}  // namespace lte_trad_nsft_v5_rows
}  // namespace QUORCalibrationLibrary
