#pragma once
// The simulated phones' TD-SCDMA fast-hopping sequence. A started sequence reports done on the
// second poll of the phone's check (a test can make it never finish); once done, the phone's
// results are its received power of every Rx step (1/8 dB, of the downlink power the
// instrument's plan gives the step: per LNA mode, the two steps of a mode on newer chips
// sharing it) and its detector's reading of every Tx step, and the instrument's fetch measures
// each Tx step at each point through the link (the phone transmitting the step's VGA DAC, or
// on closed-loop transceivers the DAC its Tx DAC record gives for the step's target). A fetch
// whose plan does not match the phone's sequence (points, carriers, step counts) is refused.
// ResetBench restores the defaults and forgets the sequences.

#include <string>

namespace quorsim {
namespace tdscdma_fhc {

void SetNeverDone(int handle, bool never);
// The name of the start command of the phone's last sequence ("" when none was started).
std::string StartCommand(int handle);

}  // namespace tdscdma_fhc
}  // namespace quorsim
