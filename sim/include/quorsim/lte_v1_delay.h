#pragma once
// The LTE V1 lab delay searches' phone: the DPD path-delay check result it reports and the
// delay it transmits with. Per band slot (0..20 normal, 21..25 filter mode, 26..30 HRM mode) the
// phone holds whether its DPD calibration was done and the slot's band; per slot, path pass
// (band 28: 0 part A, 1 part B), sub-band (0..4) and bandwidth index (0..5, 1.4 .. 20 MHz) a TR
// value and a Tx frequency (100 kHz; 0 = none). The true optimum of a point is t* = TR + 1
// unless a test sets another.
//
// A DPD path-delay start makes the phone hold (band, frequency, bandwidth, signal path,
// delay). While it holds one, the worse E-UTRA ACLR of its last Tx step on that band, frequency
// and bandwidth is -42 + 0.8 * (delay - t*)^2 dBc (the upper side; the lower side 0.3 dB
// better), measured by the tester's Tx NSFT fetch with its usual noise. A start for a point the
// phone has no TR for holds nothing: the transmission keeps the non-signalling room's ACLR.

#include <array>
#include <cstdint>
#include <optional>

namespace quorsim {
namespace lte_v1_delay {

inline constexpr int kSlots = 31;
inline constexpr int kPasses = 2;
inline constexpr int kSubBands = 5;
inline constexpr int kBandwidths = 6;

void SetDpdSlot(int handle, int slot, bool calibrated, std::uint16_t band);
void SetDpdPoint(int handle, int slot, int pass, int subBand, int bandwidth, std::uint16_t tr,
                 std::uint16_t frequency);
// Replaces the point's t* (TR + 1 by default).
void SetDpdTrueDelay(int handle, int slot, int pass, int subBand, int bandwidth, int delay);
int DpdTrueDelay(int handle, int slot, int pass, int subBand, int bandwidth);

// The law, for the expected values of tests.
double DpdWorseAclrDb(int delay, int trueDelay);

struct HeldDpdDelay {
    std::uint16_t band = 0;
    std::uint16_t frequency = 0;
    std::uint16_t bandwidth = 0;
    std::uint16_t signalPath = 0;
    int delay = 0;
};
// The last start the phone took, if any.
std::optional<HeldDpdDelay> HeldDpd(int handle);

// ---- ET delay search V1 ----
// Per band slot the phone reports whether its ET path-delay calibration was done, the band and
// up to 8 sub-band uplink frequencies (100 kHz; 0 = none). An ET path-delay start makes the
// phone hold (band, nominal frequency, RB index, delay, signal path); while it holds one, its
// transmissions on that band at the RB index's bandwidth have the worse E-UTRA ACLR
// -48 + 0.5 * (delay - delta*)^2 dBc, capped at -5 (the upper side; the lower side 0.3 dB
// better). delta* is per (band, nominal frequency, RB index): drawn inside -4..4 until a test
// sets it.
inline constexpr int kEtSubBands = 8;
void SetEtSlot(int handle, int slot, bool calibrated, std::uint16_t band,
               const std::array<std::uint16_t, kEtSubBands>& subBandFrequencies);
int EtTrueDelay(int handle, std::uint16_t band, std::uint16_t frequency, int rbIndex);
void SetEtTrueDelay(int handle, std::uint16_t band, std::uint16_t frequency, int rbIndex,
                    int delay);
double EtWorseAclrDb(int delay, int trueDelay);

}  // namespace lte_v1_delay
}  // namespace quorsim
