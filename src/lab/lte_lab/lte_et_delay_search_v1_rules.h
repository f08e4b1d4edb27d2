#pragma once
// The LTE ET delay search V1 without the phone or the instrument: the band slots' signal paths
// and GC key prefixes, the widest full-allocation RB index of a band, the step power under the
// maximum power reduction, the fast search's two phases, the GC value of a LUT position and the
// optimum of a sweep. Values only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace lte_v1_lab {

inline constexpr int kEtSlots = 31;
inline constexpr int kEtSubBands = 8;
inline constexpr int kEtDelaySlots = 101;  // one sweep's window at the most

// Slots 0..20 give signal path 0 (normal), 21..25 path 2 (bypass filter), 26..30 path 1 (HRM);
// bands 38, 40 and 41 exchange paths 0 and 2.
uint8_t EtSignalPathOf(int slot, uint16_t band);
// The GC table key of a slot: "Band%d_%s%d", "BYPASS_Band%d_%s%d" or "HRM_Band%d_%s%d" with the
// band, the table name and the LUT suffix.
std::string EtGcKey(int slot, uint16_t band, const char* table, int suffix);
// "Band, %d", "Band, %d, FILTER" or "Band, %d, HRM" by signal path 0, 2, 1.
std::string EtBandHeading(uint8_t path, uint16_t band);
// The heading of a band's details, by signal path as EtBandHeading.
std::string EtBandDetailHeading(uint8_t path, uint16_t band);

// The RB index 0..5 of the widest channel bandwidth the band (band index = number - 1) allows; 0
// for a band without any.
uint8_t WidestRbIndex(uint16_t bandIndex);

// The power of every Tx step: 1 dB less for an MPR RB index when the reduction is on and the
// configured power is exactly 23.0 dBm.
double EtStepPowerDbm(double txPower, bool maxPowerReduction, uint8_t rbIndex);

// The fast search applies when it is enabled and the window holds more than 3 coarse steps.
bool EtFastSearchApplies(int fastSearch, int delayStart, int delayEnd, int step);
// Phase 1: delayStart, delayStart + step, ... up to delayEnd.
std::vector<int> EtFastPhase1(int delayStart, int delayEnd, int step);
// Phase 2 around the best coarse delay: [best - step + 1, best + step - 1] within the window.
std::pair<int, int> EtFastPhase2(int best, int step, int delayStart, int delayEnd);

// The GC value of a LUT position: initial + (gcIndex - 1) * delta.
double EtGcValue(double initial, double delta, int gcIndex);

// The position of the first smallest value of the first `count` values; -1 for none.
int FirstSmallest(const double* values, size_t count);

}  // namespace lte_v1_lab
}  // namespace QUORCalibrationLibrary
