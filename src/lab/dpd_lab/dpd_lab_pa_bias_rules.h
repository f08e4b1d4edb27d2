#pragma once
// The arithmetic of the DPD lab PA-bias utility, apart from the phone and the CFG file: a PA
// bias code token, the supply (VCC) sweep of one power level, the bandwidth class of a channel
// bandwidth index and the split of an LTE two-carrier target power between its carriers.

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

// The group-delay cases (0 to 71) are numbered by channel-bandwidth index (0 1.4 MHz ... 14
// 100 MHz), 1, 2, 2, 3, 4, 5, 6, 6, 5, 5, 6, 6, 7, 7, 7 cases an index; the last case of an
// index allocates its full bandwidth, except for NR at 1.4 and 3 MHz.
inline constexpr uint16_t kGroupDelayCases = 72;
// The channel-bandwidth index of a case; false for a case beyond the 72.
bool GroupDelayCaseBandwidth(uint16_t groupDelayCase, uint16_t* channelBandwidthIndex);
bool IsFullAllocationCase(uint16_t groupDelayCase, bool nr);

// 2 for a channel-bandwidth index above 11, 1 above 5, else 0.
uint16_t BandwidthClass(uint16_t channelBandwidthIndex);

// Takes 10 log10 of each carrier's share of the total bandwidth off the two carriers' powers
// (PCC class 5 is 20 MHz, 4 is 15 MHz; SCC index 2 to 5 is 5 to 20 MHz); other pairs leave both.
void SplitCaTxPower(uint16_t pccClass, uint16_t sccBandwidthIndex, double* pcc, double* scc);

}  // namespace dpd_lab
}  // namespace QUORCalibrationLibrary
