#pragma once
// The arithmetic of the LTE path-loss tables (1/32 dB in signed 16-bit entries): the corrected
// entry of one measurement, and the tables of the other temperature sub-ranges derived from
// the measured one. A value that does not fit its entry is refused, never wrapped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/quor_core_lte_rx_records.h"

namespace QUORCalibrationLibrary {

// old + 32 x cell power - RSSI, truncated toward zero; nothing when it reaches +-32767. The
// RSSI is wider than a report: a diversity report with its cable loss added back.
std::optional<int16_t> CorrectedPathLoss(int16_t old, double cellPowerDbm, int32_t rssi);

// For every temperature index t other than the measured one and every frequency the main
// list holds: entry(t) = entry(measured) + trunc(32 x offset(t)), both paths, all modes.
// False, with the block unchanged, when an entry would not fit.
bool ApplyTemperatureOffset(LtePathLossBlock& block, uint8_t measuredIndex,
                            const double (&offsetDb)[kLtePathLossTemperatures]);

// The number of leading non-zero frequencies of a list.
uint32_t LeadingFrequencyCount(const uint16_t (&frequencies)[kLtePathLossFrequencies]);

// A calibration-data file's dB value as an entry: 1/32 dB in single precision, rounded half away
// from zero. The caller's row bounds the value to +-1023 dB, so it fits.
int16_t PathLossFileEntry(double db);

// A diversity reading (1/32 dBm) with the cable's loss added back, truncated to the step. Kept
// wider than the reading: one near its top plus the loss does not fit 16 bits, and the gain
// offset computed from it is range-checked instead.
int32_t CorrectedRssi(int16_t rssi, double lossDb);

// `count` entries, `stride` apart, as the file's comma-separated dB list ("%.5lf" each).
std::string PathLossFileList(const int16_t* entries, size_t count, size_t stride);

}  // namespace QUORCalibrationLibrary
