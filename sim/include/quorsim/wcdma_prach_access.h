#pragma once
// The WCDMA PRACH test on the bench (sim/bench/nsft/README.md, WCDMA section). The instrument's
// PRACH case puts the downlink on its channel pair at the cell power plus the case's input
// cable loss. The phone's access (QUOR_3Grf_TxAccess_r) succeeds only on that downlink reaching
// its main path through a wired port no more than 3 dB below the WCDMA sensitivity truth; it
// then sends its preambles at the request's initial power through the PA control level it
// holds whose PRF lies nearest (backed off digitally from it), so a phone whose levels send
// their PRFs sends the initial power. The fetch reads the preamble through the Tx link plus the
// case's output cable loss, and the power around the burst, what the phone leaks with its
// transmitter off (the truth below at the antenna), the same way; power noise on each.

#include <cstdint>

namespace quorsim {

struct WcdmaPrachTruth {
    double preBurstDbm = -70.0;   // at the antenna, before the preamble
    double postBurstDbm = -68.0;  // after it
    bool accessRefused = false;   // knob: the access confirm reads 0 and nothing is sent
};

namespace prach_access {

void SetTruth(int handle, const WcdmaPrachTruth& truth);
WcdmaPrachTruth Truth(int handle);

}  // namespace prach_access
}  // namespace quorsim
