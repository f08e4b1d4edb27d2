#pragma once
// The maximum PA input power limits a simulated phone holds per RAT (5 LTE, 6 NR): one entry
// per Tx route with its high, normal and low temperature limit in 1/32 dB, in the phone's
// order. Each handle has its own; ResetBench empties them.

#include <cstdint>
#include <vector>

#include "platform/quor_core_power_limit_records.h"

namespace quorsim {
namespace power_limits {

using Entry = QUORCalibrationLibrary::PowerLimitEntry;

void SetTable(int handle, std::uint16_t rat, const std::vector<Entry>& entries);
std::vector<Entry> Table(int handle, std::uint16_t rat);
// How many times the phone's table of the RAT was written.
unsigned int Writes(int handle, std::uint16_t rat);

}  // namespace power_limits
}  // namespace quorsim
