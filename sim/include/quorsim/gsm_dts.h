#pragma once
// Faults of the simulated downlink fast-hopping sequence.

namespace quorsim {
namespace dts {

// The phone misses the synchronisation bursts of its next `count` sequences (a fade at the
// start of the downlink): each of them completes with nothing measured and a verdict of 0.
void MissNextSequences(int handle, int count);

}  // namespace dts
}  // namespace quorsim
