#pragma once
// The TD-SCDMA non-signalling bench (sim/bench/nsft/README.md), on the phone's one truth and
// what it holds, like the LTE one of quorsim/nsft.h.
//
// The instrument's test case puts the downlink on the UARFCN's carrier (TDD: the uplink's
// too) at its level plus the case's cable loss; an RSCP or BER step moves the level. The
// phone's test mode starts only on that carrier reaching its main path through a wired port
// no more than 3 dB below its TD-SCDMA sensitivity (kQuorNoDownlink otherwise). In the test
// mode it answers the tester's power control: the instrument's Tx measurement reads it at
// its maximum (a closed-loop target of 24 dBm in PA mode 0) and its minimum (-50 dBm in PA
// mode 2), each through the Tx DAC record it holds (a PA mode of one point on the DAC slope
// of the first mode that holds two; below DAC 0 the baseband takes the rest off, within the
// truth's basebandRangeDb), through the Tx link plus the case's cable
// loss; its crystal runs at the DAC of the crystal record it holds. With P the true maximum
// output, s the saturation and x(b) = max(0, P - (s - b)):
//   EVM          = 3.5 + 0.5 x(6) %   (low power: 3.5 %)
//   PCDE         = -30 + 0.5 x(6) dB  (low power: -30 dB)
//   ACLR +-1.6   = -38 + 0.8 x(8) dB, +-3.2 MHz 9 dB lower
//   SEM range k  = level -20 + (P - (s - 5)) - 3k dB against limits -10, -13, -13 dB,
//                  margin = limit - level, passed while every margin >= 0
//   OBW          = 0.9 x 1.6 MHz; frequency error = the crystal at the phone's DAC (Hz)
//   off power    = minimum output - 35 dB in each area, on/off passed while at most -65 dBm
//   ILPC passed  while the maximum is at least 50 dB above the minimum.
// Rx: RSCP = the phone's report of its main path in LNA mode 0 (Rx truth plus its held
// path-loss table) plus the cell's P-CCPCH offset of the instrument's specific settings
// (unless the phone's report already carries it), in quarter dBm. BER = min(50, 0.05
// 10^(-m / 2)) % at the main margin m above sensitivity plus the Rx level noise: the
// tester's loopback BER reads it; the phone's counters add 2000 bits a query and
// round(2000 BER / 100) errors.

#include <cstdint>

namespace quorsim {

struct TdscdmaNsftFaults {
    bool bitCountZero = false;   // the bit counter reads 0
    bool countersStuck = false;  // the counters stop advancing
};

namespace tdscdma_nsft {

inline constexpr std::uint32_t kBitsPerQuery = 2000;

void SetFaults(int handle, const TdscdmaNsftFaults& faults);
TdscdmaNsftFaults Faults(int handle);

}  // namespace tdscdma_nsft
}  // namespace quorsim
