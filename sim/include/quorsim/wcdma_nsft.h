#pragma once
// The WCDMA non-signalling bench (sim/bench/nsft/README.md), on the phone's one truth and
// what it holds, like the other RATs of this room.
//
// The instrument's test case puts the downlink on the case's downlink UARFCN at the cell
// search level plus the case's input cable loss; a BER or RSSI step moves the cell power. The
// phone's test mode starts only on that downlink reaching its main path through a wired port
// no more than 3 dB below its WCDMA sensitivity (kQuorNoDownlink otherwise), on an uplink
// UARFCN of the same band. Under the tester's power control it sends:
//   maximum: the PA control level of PA mode 0 with the highest PRF that it holds for the
//            band, at that level's gain code less its held PA sub-band compensation;
//   minimum: the held level with the lowest PRF, backed off digitally by (PRF + 50) dB, so a
//            phone whose levels send their PRFs reaches -50 dBm;
// read through the Tx link plus the case's output cable loss; a phone without a level in
// PA mode 0 sends nothing. With P the true maximum output, s the chain's saturation and
// x(b) = max(0, P - (s - b)):
//   EVM            = 3 + 0.5 x(6) %
//   PCDE           = -30 + 0.5 x(6) dB
//   ACLR +-5 MHz   = -38 + 0.8 x(8) dB, +-10 MHz 9 dB lower
//   SEM margin k   = limit(k) - (-20 + (P - (s - 5)) - 3k), limits -10, -13, -13, -25 dBm;
//                    passed while every margin is at least 0
//   OBW            = 0.9 x 5 MHz (in MHz); frequency error = the crystal at the phone's DAC
//   origin offset  = the IQ truth's carrier leakage with the phone's IQ settings.
// Power, ACLR and SEM carry the power noise, EVM, PCDE and the origin offset the IQ noise.
// ILPC: the phone steps its maximum's gain code by its step (2 dB with step code 2, else 1 dB)
// times its codes a dB (the slope of its two highest PA mode 0 levels, 32 with fewer), 10
// steps: down segments A, C, E, G start one step below the maximum, up segments B, F, H end on
// it; a segment passes while every step lies within its signed bounds of the settings block.
// Rx: BER = min(50, 0.1 10^(-m / 2)) % at the main margin m above sensitivity plus the Rx
// level noise (averaged over 10000 bits for the tester's fetch); the phone's single-ended
// counters add 5000 bits a query and round(5000 BER / 100) errors. The RSSI commands report
// what the phone hears of this downlink through its held path loss, as in calibration.

#include <cstdint>

namespace quorsim {

struct WcdmaNsftFaults {
    bool berCountInvalid = false;   // the single-ended BER confirm carries valid 0
    bool countersStuck = false;     // the bit and error counters stop advancing
    bool dpchNotConfirmed = false;  // the DPCH V7 confirm's status byte reads 0
};

namespace wcdma_nsft {

inline constexpr std::uint32_t kBitsPerQuery = 5000;
inline constexpr std::uint32_t kTesterBerBits = 10000;

void SetFaults(int handle, const WcdmaNsftFaults& faults);
WcdmaNsftFaults Faults(int handle);

}  // namespace wcdma_nsft
}  // namespace quorsim
