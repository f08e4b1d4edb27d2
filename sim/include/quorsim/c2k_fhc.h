#pragma once
// The multi-mode C2K fast-hopping sweep of a simulated phone and the instrument beside it. The
// instrument answers its C2K specific settings (the knobs below), keeps the sweep's set-up and
// the instruction set of its last StartIteration; the phone's QUOR_MMC2K_StartFhc_r then runs
// the request's steps against that instruction set on the one C2K model: the steps of band
// plan k of the instruction set are the next F x P Tx and Rx steps of the request (F and P the
// band plan's frequency and power step counts), step s = f x P + p.
// - An Rx step: the instrument sends band plan k's downlink power p on its Rx channel f of its
//   band class; the phone listens on the step's band class, channel, path mask, power mode and
//   LNA mode and reports what its receiver hears (quorsim/c2k_rx_truth.h; a path that hears
//   nothing -200 dBm) as main RSSI (mask bit 0) and diversity RSSI (bit 1, else bit 2).
// - A Tx step: the phone sends the step's power on the step's band class and channel in the
//   step's RF mode at the PA oct level of its held Tx record whose Prf is the power (the
//   nearest Prf when none is), with that level's PA gain and PA mode and the mode's coupler
//   loss (quorsim/c2k_tx_truth.h); its detector reads the output. The instrument measures it
//   when band plan k's Tx channel f and band class are the step's, else reads -200 dBm.
// Afterwards the phone's transmitter and receiver and the generator are off, and the
// instrument's fetch answers the measured Tx powers of each band plan. A StartFhc without an
// instruction set runs no step the instrument takes part in: its confirm holds the phone's
// silence and the fetch is refused.

#include <cstdint>
#include <vector>

namespace quorsim {
namespace c2k_fhc {

struct SpecificSettings {
    std::uint32_t maxRxSteps = 1000;
    std::uint32_t maxTxSteps = 1000;
    std::uint32_t multiBand = 1;
    std::uint32_t rxReadyUs = 5200;
    std::uint32_t stepMs = 10;
    std::uint32_t retuneMs = 10;
};
void SetSpecificSettings(int handle, const SpecificSettings& settings);

// The band classes of the instruction set of each sweep the phone ran, in order; and the Tx
// and Rx step counts of each sweep's request.
struct Sweep {
    std::vector<std::uint32_t> bandClasses;
    std::uint32_t txSteps = 0;
    std::uint32_t rxSteps = 0;
};
std::vector<Sweep> Sweeps(int handle);

}  // namespace c2k_fhc
}  // namespace quorsim
