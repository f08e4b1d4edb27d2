#pragma once
// The NR FR2 chamber of the non-signalling bench (sim/bench/nsft/README.md): the phone's
// antenna module radiates over the air to the chamber's horns, an SP6T switch routes one horn
// to the instrument, and the instrument compensates the over-the-air loss it was told to.
//
// Module truth, per head h (0..2) and polarisation p (0 V, 1 H): the best TX beam-book index
// b*, the EIRP error at that beam, the gain lost per beam index away from it and the EIRP
// where the module compresses. For a wanted power W = target - backoff(p) on beam b:
//   EIRP(p)  = min(W + error(h, p) - dbPerIndex |b - b*|, maxEirp(h, p))
// Chamber: head h polarisation p sits on instrument port 1 + p and SP6T port 1 + 2h + p; the
// true over-the-air loss L(band, h, p, direction) is 35 + h dB unless set, and the instrument
// applies the loss of its own table for the (band, head, polarisation) it was last configured
// with in each direction (0 uplink, 1 downlink), nothing before that. The instrument reads
// EIRP(p) - L + configured, plus the power noise, only when the switch selects a port of the
// transmitting head, that port's instrument port analyses (VSA) and the analyser is tuned
// within 100 kHz of what arrives: the RF, or in the phone's AIF-only environment the IF, |f -
// LO| of the phone's NR local oscillator for the band and uplink.
// Quality is the NR row of the non-signalling KPIs (quorsim/nsft.h) with the module's
// compression point as saturation; frequency error is the crystal at the phone's DAC, in ppm.
// Training: on the chamber's downlink through a selected port of the request's head (the rule
// of sync below, at the request's RF, or its IF through the downlink LO), the phone returns
// the best AWV of each polarisation and the best beam b*(h, V); converting a trained index t to
// polarisation p gives t + b*(h, p) - b*(h, V), so t = b*(h, V) converts to each b*.
// The downlink is the Tx set-up's sync frequency and power, or an Rx set-up's frequency and
// sync power, moved by a cell power change.
// Sync: a PUSCH start needs the instrument's downlink at the phone's frequency (RF or IF), its
// sync power less the true downlink loss plus the configured one reaching the head no more
// than 3 dB below the NR FR2 sensitivity truth, through the selected port of the head.
// Mixed Rx: the horn of the selected port sends its polarisation at H = downlink - true
// downlink loss + the downlink loss in force; the element of polarisation q of the listening
// head hears H, less the module's cross-polar isolation when q is not the horn's, less the AWV
// miss when the request's AWV of q is not the truth's best (nothing with mask 0 or another
// head's port). RSSI(q) is that level with the Rx level noise, RSRP = RSSI - 10 log10(12 N_RB);
// every report adds 50 blocks, errors by the NR curve of the polarisations' combined margin
// over the Rx sensitivity truth, scaled from 66 RBs by 10 log10(N_RB / 66).

#include <array>
#include <cstdint>
#include <optional>

namespace quorsim {

struct Fr2PolarTruth {
    int bestBeam = 0;
    double eirpErrorDb = 0.0;
    double dbPerBeamIndex = 3.0;
    double maxEirpDbm = 24.0;
    std::array<std::uint8_t, 16> bestAwv{};  // the Rx AWV phases that hear the horn best
    double rxSensitivityDbm = -94.0;         // half the blocks fail there, at 66 RBs
    double crossPolarDb = 20.0;  // the horn of the other polarisation is heard this weaker
    double awvMissDb = 6.0;      // an AWV other than the best hears this much less
};

struct Fr2PhoneFaults {
    bool headBad = false;           // the head check answers 2 and every PUSCH start fails
    bool mixRxCountsStuck = false;  // the mixed Rx block counters stop advancing
};

struct Fr2ChamberFaults {
    int sp6tCommandsToSelect = 1;    // set commands before the port is on; 0: never
    bool switchStatusFails = false;  // the switch status query fails
    // The list mode's first n Tx measurements fetched read this much high (an analyser still
    // settling); the later ones read the truth.
    int listTxReadsHighCount = 0;
    double listTxReadsHighDb = 0.0;
    // The list mode's fetch writes back this many results fewer than its Tx steps and still
    // answers success (an instrument dropping the last measurements).
    std::uint32_t listFetchResultsShort = 0;
};

namespace fr2 {

inline constexpr int kHeads = 3;
inline constexpr int kUplink = 0;
inline constexpr int kDownlink = 1;
inline constexpr double kDefaultOtaLossDb = 35.0;  // plus 1 dB per head index
inline constexpr double kSensitivityDbm = -99.0;

int InstrumentPort(int head, int polarisation);
int SwitchPort(int head, int polarisation);

// Set by a test; unset, each phone's truth is spread by its seed: b* in 1..6, error within
// 1 dB, compression at 24 dBm, AWV phases drawn, Rx sensitivity within 1 dB of -94 dBm.
void SetPolarTruth(int handle, int head, int polarisation, const Fr2PolarTruth& truth);
Fr2PolarTruth PolarTruth(int handle, int head, int polarisation);

void SetOtaLossTruth(int handle, int band, int head, int polarisation, int direction, double db);
double OtaLossTruthDb(int handle, int band, int head, int polarisation, int direction);
// The instrument's own OTA loss table, which its configuration call applies.
void SetInstrumentOtaLoss(int handle, int band, int head, int polarisation, int direction,
                          double db);

// The RBs of an FR2 channel: SCS enumeration 2 (60 kHz), 3 (120 kHz) or 4 (240 kHz) and a
// bandwidth in kHz; nothing for a channel the band plan has not.
std::optional<int> RbCount(std::uint32_t scsEnum, std::uint32_t bandwidthKhz);

void SetPhoneFaults(int handle, const Fr2PhoneFaults& faults);
Fr2PhoneFaults PhoneFaults(int handle);
void SetChamberFaults(int handle, const Fr2ChamberFaults& faults);
Fr2ChamberFaults ChamberFaults(int handle);

}  // namespace fr2
}  // namespace quorsim
