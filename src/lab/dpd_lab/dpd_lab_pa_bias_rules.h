#pragma once
// The arithmetic of the DPD lab PA-bias utility, apart from the phone and the CFG file: a PA
// bias code token, the supply (VCC) sweep of one power level and the bandwidth class of a
// channel-bandwidth index. The group-delay cases and the two-carrier power split are the lab
// tables' (lab/et_lab/et_lab_tables.h).

#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace dpd_lab {

// A PA-bias token of the bias settings: a token of more than two characters is hexadecimal
// after its first two ("0x1A", "0X1A": 26); any other gives 0 ("1A"). False for a token whose
// digits are not hexadecimal or whose value does not fit a code value (0 to 255).
bool ParseBiasToken(const std::string& token, uint8_t* value);

// The supply levels of one power level: start, start + step, ... up to stop (the 1e-9 keeps a
// quotient such as 4.0000 from truncating one short); one level, the start, for a step of 0
// or below.
enum class VccSweepFault { kNone, kStopBelowStart, kTooMany };
// The dc2dc level table spans 0.1 V to 5.2 V in tenths: more levels than that only repeat.
inline constexpr uint32_t kMostVccLevels = 52;
VccSweepFault CalculateVccSweep(double start, double stop, double step, std::vector<double>* vcc);

// 2 for a channel-bandwidth index above 11, 1 above 5, else 0.
uint16_t BandwidthClass(uint16_t channelBandwidthIndex);

}  // namespace dpd_lab
}  // namespace QUORCalibrationLibrary
