#pragma once
// The constants of the Rx data units' calibration-data file sections, with the text forms all
// data units' sections share.

#include <cstddef>

#include "fhc/data_file_text.h"

namespace QUORCalibrationLibrary {
namespace rx_file {

inline constexpr size_t kFileFrequencies = 64;
inline constexpr size_t kTemperatures = 8;
inline constexpr const char* kFrequencyKey = "DL Frequency(1KHz)";
inline constexpr const char* kTemperatureKey = "Temperature Offset";

using data_file::Numbers;
using data_file::WriteKey;
using data_file::WriteScaled;
using data_file::Zeros;

}  // namespace rx_file
}  // namespace QUORCalibrationLibrary
