#pragma once
// The bench as the staged list-mode tests meet it. In multi-DUT test mode 3 the DUTs share one
// instrument that runs each shared command once: the LTE NSFT Tx measurement set-up (its
// uplink and the sync downlink) one DUT sends applies to every connected DUT. A measurement
// fault lets a phone fail its first measurements only, as a route whose gain settles late:
// a retry of the step then passes.

#include <cstdint>

namespace quorsim {
namespace nsft_framework {

// The next `count` LTE NSFT Tx power measurements of the DUT read `offsetDb` more than the
// phone sends (count 0 clears the fault).
void SetTxPowerOffsetFirstMeasurements(int handle, double offsetDb, std::uint32_t count);
// The measurements the fault has still to offset.
std::uint32_t PendingTxPowerOffsets(int handle);

}  // namespace nsft_framework
}  // namespace quorsim
