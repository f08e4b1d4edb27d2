#pragma once
// The legacy C2K non-signalling bench (sim/bench/nsft/README.md), on the phone's one truth and
// what it holds, like the LTE one of quorsim/nsft.h.
//
// The instrument's test case puts the forward link on the downlink of its band class and
// channel at the cell power plus the case's output cable loss (the forward link's, which it
// compensates); its Tx measurements add the case's input cable loss (the uplink's). The phone in
// test mode brings up the traffic channel only on a forward link of its band class and channel that
// reaches its main path through a wired port no more than 3 dB below its C2K sensitivity
// (kQuorNoDownlink otherwise); it counts the power-up's frames, bad = round(frames f(m)) with f the
// C2K block curve (1 at m <= -3, 0 at m >= 3, linear between) of the main path's margin plus the Rx
// level noise. Its traffic channel goes out at the target through its legacy Tx AGC, in PA mode 0
// from 10 dBm, 1 from -10 dBm, 2 below, less the PA compensation its NVRAM holds (so a phone
// calibrated on the bench sends its target and a shifted record sends off by the shift); its RSSI
// report holds what its receivers report with their held Rx gain tables.
//
// With P the true output, s the chain's saturation and x(b) = max(0, P - (s - b)):
//   EVM RMS        = 3 + 0.5 x(6) %;  rho = 1 / (1 + (EVM / 100)^2)
//   adjacent spur  = -58 + 0.8 x(8) dBc, alternate 10 dB lower; spur flag 1 while the
//                    adjacent is at most -42 and the alternate at most -54 dBc
//   frequency error= the crystal at the phone's DAC, Hz; time error = its error in ppm x 1 us
//   IQ origin      = the IQ truth's carrier leakage with the phone's IQ settings
// EVM carries the IQ noise, power and spurs the power noise.

#include <cstdint>

namespace quorsim {

struct C2kNsftFaults {
    bool rssiInvalid = false;      // the RSSI report's valid flag stays 0 (a list's level count 0)
    bool noFramesCounted = false;  // the power-up counts no frames (total 0)
    unsigned int listStepsShort = 0;  // a list's frame counts name this many steps fewer
};

namespace c2k_nsft {

void SetFaults(int handle, const C2kNsftFaults& faults);
C2kNsftFaults Faults(int handle);

}  // namespace c2k_nsft
}  // namespace quorsim
