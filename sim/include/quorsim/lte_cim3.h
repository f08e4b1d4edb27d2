#pragma once
// The LTE CIM3 factory calibration of a simulated phone. The phone holds each band's start
// parameters as the set command gave them (RAT mask 0x30, part 0; another mask or part is an
// invalid argument); a start of a band it holds parameters for calibrates the band (a band
// without them: invalid argument). The get command answers part 0 with the held parameters
// and part 1 with the calibrated band's gain table (all zero for a band never calibrated):
//   gain[s][n][v] = 100 s + 4 n + v + band - measurement offset[v]      (16 bits, wrapping)
// for sub-band s 0-14, gain entry n 0-59 and value v 0-3.

#include <cstdint>
#include <optional>

#include "platform/quor_core_lte_cim3_records.h"

namespace quorsim {
namespace lte_cim3 {

// The start parameters the phone holds for the band.
std::optional<QUORCalibrationLibrary::LteCim3SubbandInfo> HeldParameters(int handle, int band);
// The gain the phone calibrates for (band, s, n, v) from its held parameters.
std::int16_t Gain(int handle, int band, int subband, int entry, int value);
// How often the band was started.
int StartCount(int handle, int band);

}  // namespace lte_cim3
}  // namespace quorsim
