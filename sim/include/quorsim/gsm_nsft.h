#pragma once
// The GSM/EDGE non-signalling bench (sim/bench/nsft/README.md), on the phone's one truth and
// what it holds, like the LTE one of quorsim/nsft.h.
//
// Sync. The test mode starts (or changes) only when the instrument's generator sends on the
// downlink of the request's BCH ARFCN in its band, through a port wired to the phone, and the
// BCH reaches the main antenna no more than 3 dB below the phone's GSM sensitivity there;
// otherwise the command fails with kQuorNoDownlink and the phone keeps what it did.
//
// Tx. In the test mode the phone sends a normal burst on the TCH at the request's PCL from
// the ramp table it holds (GMSK, or its EPSK table for an 8PSK request), with its crystal at
// the DAC of its AFC record (the DAC of its last downlink measurement without one). The
// instrument measures it only on the uplink of its test case's TCH, through the DUT's Tx
// link with the power noise. With P the true output, s the chain's saturation and
// x(b) = max(0, P - (s - b)):
//   PVT fails         when P > s - 1
//   GMSK phase error  RMS = 1 + 0.2 x(6) degree, peak = 4 RMS
//   8PSK EVM          RMS = 3.5 + 0.5 x(6) %, 95th percentile = sqrt(ln 20) RMS, peak = 3 RMS;
//                     magnitude error RMS = RMS / sqrt(2) %, peak 3 times; phase error
//                     RMS = 0.40514 EVM RMS degree, peak 3 times; origin offset = the carrier
//                     leakage of the IQ truth with the phone's IQ settings
//   modulation ORFS   relative: -2.5 (100k), -33 (200k), -36 (250k), -58 (400k), -63 dB
//                     (600k to 1800k), each + 0.8 x(8); reference power = the measured power
//   switching ORFS    P - 55 - 3 j + 0.8 x(8) dBm, j = 0..3 for 400k, 600k, 1200k, 1800k
//   frequency error   the crystal at the phone's DAC plus the band's TRx error, in Hz
// The phase and EVM figures carry the IQ noise, the spectra the power noise.
//
// Rx. The TCH level at a path is the generator's BCH level less the case's TCH reduction,
// through the link as for LTE. The phone reports RXLEV = round(level + 110), within 0..63,
// of its main path through its Rx truth plus the offset its path-loss table holds for the
// channel and LNA state (the state the request's TCH gain picks), and of its diversity path
// through its Rx truth alone; a path the request does not listen on reports 0. The bit error
// ratio is BER = 100 min(0.5, 0.024 10^(-m / 2)) % at the margin m of the TCH above the
// sensitivity (both paths combined for Rx path 3), plus the Rx level noise: the instrument's
// BER fetch reads it; RXQUAL is its class (0 below 0.2 %, one more each doubling); the
// single-ended counters add 20 frames a poll up to the configured count and 1000 BER
// errors a frame, so a / b / 1000 is the BER in percent.

#include <cstdint>
#include <optional>

namespace quorsim {

struct GsmNsftFaults {
    // The single-ended BER frame counter stops at this count.
    std::optional<std::uint32_t> sberStallFrames;
    // The receive-level report holds no level (RXLEV 0 on both paths).
    bool rxLevelEmpty = false;
    // A list confirm names this many entries fewer than the plan ran.
    unsigned int listEntriesShort = 0;
    // The tester's BER fetch answers this figure (percent) instead of what it counted: a
    // tester library that hands back no number or a figure past any count.
    std::optional<double> berPct;
};

namespace gsm_nsft {

inline constexpr std::uint32_t kSberFramesPerPoll = 20;

void SetFaults(int handle, const GsmNsftFaults& faults);
GsmNsftFaults Faults(int handle);
// Whether the phone's bursts leave on its second (DT) transmit path now.
bool DtPathFlag(int handle);

}  // namespace gsm_nsft
}  // namespace quorsim
