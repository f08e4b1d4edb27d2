#pragma once
// What limits a simulated phone's Tx power in a test mode (sim/bench/nsft/README.md, NR
// section): the maximum power of the Tx route at the step's bandwidth, the maximum power
// reduction (MPR) of the step's modulation and allocation, and the wanted-power offset the
// phone adds. A phone told to send P dBm sends
//   expected = min(P, Pmax - MPR) + WPO
// through the tables it holds, and answers the adjusted-power query with the same figures.
//
// Pmax: on a phone of a dynamic interface (quorsim/dynamic.h) that lists the route among its
// test paths, the maximum power of the route's test-unit row (V8 query 13, V9 query 9) whose
// bandwidth boundary is the smallest that holds the step's bandwidth (above them all, the
// last), the figure the library reads for "max"; otherwise the phone's maximum Prf table
// entry of the route (quorsim/mmrf_power.h) by the same rule; without either, 26 dBm on an
// HPUE route (quorsim/lte_nr_modes.h) and 23 dBm elsewhere.
// MPR, LTE: over = the RB count is above the bandwidth's threshold (1.4 MHz 5, 3 MHz 4, 5 MHz
// 8, 10 MHz 12, 15 MHz 16, 20 MHz 18 RBs); QPSK and 256QAM over, 16QAM 1 + over, 64QAM
// 2 + over dB. MPR, NR (by MCS mode, inner / outer allocation, dB): DFT-s BPSK 0 / 0.5,
// CP-QPSK 1.5 / 3, DFT-s QPSK 0 / 1, CP-16QAM 2 / 3, DFT-s 16QAM 1 / 2, CP-64QAM 3.5,
// DFT-s 64QAM 2.5, CP-256QAM 6.5, DFT-s 256QAM 4.5; an allocation is outer when it takes
// more than half the channel's RBs or touches a channel edge. Both plus the phone's extra MPR;
// none when the step asks for no MPR.
// The adjusted-power answer: final offset = expected - P, MPR, WPO, and the Pcmax offset
// Pmax - 23 dB (the class 3 maximum).

#include <cstdint>
#include <map>
#include <utility>

#include "quorsim/control.h"

namespace quorsim {
namespace nsft {

// What the phone reports of its PUSCH in force (the TPC information, 1/32 dB truncated toward
// zero): the target it was asked, its antenna output (the output above), the transceiver output
// = antenna + the route's front-end loss (2.5 dB unless set, plus 0.5 dB per TAS Tx state the
// phone holds; WCDMA keys it by the band number) and the maximum transceiver output (26 dBm unless
// set); the operating mode (0 invalid, 2 the mode that lowers the limits written back), the
// temperature row the phone applies and its temperature in whole degrees.
struct TransceiverTruth {
    std::map<std::pair<SimRat, std::uint16_t>, double> frontEndDb;  // by (RAT, route)
    double maxTransceiverDbm = 26.0;
    std::uint8_t opMode = 1;
    // A phone that reports a maximum 1 dB below the transceiver output it reports.
    bool maxBelowTransceiver = false;
};

struct TxPowerTruth {
    // The offset the phone adds to each step of a (RAT, band), dB.
    std::map<std::pair<SimRat, int>, double> wantedPowerOffsetDb;
    // A reduction beyond the table's, dB: a phone that backs off more than it should.
    double extraMprDb = 0.0;
    TransceiverTruth transceiver;
    // How far the Tx tables the phone holds read above what its calibration wrote, dB: a
    // phone whose stored tables drifted after calibration transmits its test-mode bursts this
    // much high.
    double heldTxShiftDb = 0.0;
};

void SetTxPowerTruth(int handle, const TxPowerTruth& truth);
TxPowerTruth TxPowerTruthOf(int handle);
// The transceiver part of the Tx power truth alone.
void SetTransceiverTruth(int handle, const TransceiverTruth& truth);
TransceiverTruth TransceiverTruthOf(int handle);

}  // namespace nsft
}  // namespace quorsim
