#pragma once
// The NR FR1 non-signalling bench (sim/bench/nsft/README.md, NR section), on the same model as
// the LTE one: what the instrument measures of a phone's PUSCH and what the phone reports of
// the instrument's NR downlink.
//
// Multi-port Rx. While the instrument holds car kits' Rx ports open, the downlink reaches an
// antenna only through an open port whose cable the bench wires to it (the diversity
// antenna for a cable with a diversity loss, else the main one): the downlink less that cable's
// true loss plus the Rx table of the car kit the library configured for that port (the powers
// of several open ports feeding one antenna add). A closed
// port carries nothing (with none open the single-port switch decides); a port number 0 or
// more than 39 ports in a list is refused.
//
// Tx. The phone asked for the downlink of a Tx route answers the route's band's downlink for
// the uplink (FDD: the band's duplex distance; TDD: the uplink itself). A PUSCH of the
// traditional form starts only on an NR downlink of its band at that frequency (within 100
// kHz) that reaches the phone's main path: status 1 (CELL_NOT_EXIST) otherwise, 2
// (DL_SYNC_ERROR) more than 3 dB below the main path's sensitivity; the sync-free form needs
// none. The phone sends min(P, Pmax - MPR) + WPO (quorsim/nsft_power.h) on the NR Tx route of
// the request by the tables it holds for the route (quorsim/mmrf_truth.h, the held PA level
// whose PRF lies nearest). The instrument reads the output through the DUT's NR Tx link with the
// power noise; its quality follows the NR row (EVM 2.5 / 3.0 / 3.5 % for the MCS modes up to
// QPSK, 16QAM, 64QAM and above, the same knees as LTE); ACLR index 0 and SEM index 0 are 0 (not
// judged); the carrier leakage is the IQ truth's; OBW = 0.9 x the measurement bandwidth; the
// frequency error is the crystal's at the phone's AFC DAC, at the uplink. A figure the set-up
// does not ask for is 999 (the report's "not measured"), a ripple flag -1.
//
// Rx. The level at each path is the NR downlink's power less the true loss of the DUT's NR Rx
// port plus the configured compensation (a port that reaches no Rx path carries nothing). The
// phone reports RSSI through its NR Rx route truth and the path loss it holds, in 1/128 dBm;
// RSRP = RSSI - 10 log10(12 N_RB). Each report adds 50 blocks to the BER counters since the
// reset, errors by the LTE curve from the paths' combined margin above sensitivity (the NR
// truth at 52 RBs, scaled by 10 log10(N / 52)).
//
// Sensitivity (sync-free Rx). The phone looks for the instrument's tone 600 kHz above the
// request's downlink on its band; per path of the request's mask it reports its sensitivity
// truth at the request's RBs (in 1/32 dBm, rounded) and the SNR of the tone, its level at the
// path less that sensitivity (whole dB, rounded, 0 at the least). Without the tone (another
// band, more than 100 kHz off, or a path that hears nothing) the status is 1 and nothing is
// reported.

#include <cstdint>
#include <optional>
#include <vector>

namespace quorsim {

struct NrNsftFaults {
    // The PUSCH answers this sync status (1, 2 or 3) and fails, whatever it hears.
    std::optional<std::uint32_t> puschStatus;
    // The downlink query fails with this confirm status.
    std::optional<std::uint32_t> dlQueryStatus;
    bool mixRxReportEmpty = false;  // the report's count is 0 and it carries no values
    bool mixRxCountsStuck = false;  // the BER counters stop advancing
    // The report claims this many samples (above the ten it holds, say).
    std::optional<std::uint8_t> mixRxReportCount;
    // The PUSCH of this Tx route leaves the phone this much off for its next transmissions (a
    // PA that settles late), then as the truth says; 0 transmissions: no glitch.
    struct PuschGlitch {
        std::uint16_t txRoute = 0;
        double offsetDb = 0.0;
        unsigned int transmissions = 0;
    };
    PuschGlitch puschGlitch;
    // The sensitivity search answers this status (1 failed, 2 or more a partial search) with
    // the values it measured.
    std::optional<std::uint32_t> sensitivityStatus;
};

// The instrument's: the Tx fetch fails (-1) and leaves no last-error record, the last one gone.
struct NrNsftInstrumentFaults {
    bool fetchFailsWithoutRecord = false;
};

namespace nsft {

void SetNrInstrumentFaults(int handle, const NrNsftInstrumentFaults& faults);
NrNsftInstrumentFaults NrInstrumentFaults(int handle);
void SetNrFaults(int handle, const NrNsftFaults& faults);
NrNsftFaults NrFaults(int handle);
// The NR Rx ports the DUT's instrument holds open in multi-port use, ascending (the car kits'
// ports opened by VANTIX_NR_OpenRxPort_r and not closed by VANTIX_NR_CloseRxPort_r since).
std::vector<int> NrRxPortsOpen(int handle);

}  // namespace nsft
}  // namespace quorsim
