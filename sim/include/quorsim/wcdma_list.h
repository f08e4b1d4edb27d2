#pragma once
// The WCDMA list mode on the bench (sim/bench/nsft/README.md), on the step test's model
// (quorsim/wcdma_nsft.h).
//
// The instrument takes a plan only after its list pre-setting, of 1 to its maximum number of
// frequencies (its specific settings' word at byte 64; 0 there means 5) on channel pairs of
// its bands with finite losses and levels. The phone runs its request's channel pairs in turn;
// at each, the armed plan's frequency of the same position (when there is one) is the
// instrument's test case: the downlink at the cell search level plus the input cable loss.
// The phone syncs there as its test mode does (a frequency it cannot hear counts nothing and
// makes the confirm's sync status 1), and the instrument measures what the step test's
// fetches would: the maximum-power block (SEM status 0 when every margin holds, the margins
// on both sides), the minimum power and the ILPC segments E and F. The phone then reports the
// RSSI of its main and diversity paths with the downlink at each LNA mode's power of the plan
// (through its held path loss, in 1/32 dB when its WCDMA capability item
// "wcdma_md_cal_generation" is valid and non-zero, else in 1/4 dB; 0 for a path it lacks),
// and counts 20,000 bits with the downlink at the frequency's BER level, errors by the step
// test's BER. The fetch judges each segment against the ILPC settings the caller wrote at the
// end of the area; a frequency that measured nothing stays NaN and fails the fetch.

#include <cstdint>

namespace quorsim {
namespace wcdma_list {

inline constexpr std::uint32_t kBitsPerFrequency = 20000;
inline constexpr unsigned int kDefaultMaxFrequencies = 5;

struct Faults {
    std::uint8_t syncStatus = 0;  // a non-zero status the phone confirms after its run
};

void SetFaults(int handle, const Faults& faults);
// The instrument's maximum number of frequencies per plan, as its specific settings carry it.
void SetMaxFrequencies(int handle, std::uint16_t maxFrequencies);
std::uint16_t MaxFrequencies(int handle);

}  // namespace wcdma_list
}  // namespace quorsim
