#pragma once
// The non-signalling test bench (sim/bench/nsft/README.md): what the instrument measures of a
// phone in a test mode and what the phone reports of the instrument's downlink, from the
// phone's one truth record and the calibration tables it holds.
//
// Tx. A phone told to transmit P dBm on an LTE band sends the single tone its held TPC record
// gives for P (quorsim/lte_tx.h) in the PA mode of the record's level whose PRF lies nearest
// P (mode 0 without a record); the instrument reads that output, plus what the route's front
// end adds at the step's channel bandwidth (bandwidthFrontEndDb, quorsim/mmrf_truth.h), through
// the DUT's Tx link with the power noise. With s the Tx route's saturation and x(b) = max(0, P_out
// - (s - b)):
//   EVM               = evm0(modulation) + 0.5 x(6)            %
//   magnitude error   = 2 + 0.35 x(6)                          %
//   phase error       = 1 + 0.2 x(6)                           degree
//   ACLR E-UTRA       = -38 + 0.8 x(8)      UTRA1 = E-UTRA - 3, UTRA2 = E-UTRA - 9   dB
//   SEM peak, area k  = -20 + (P_out - (s - 5)) - 3 k          dBm; delta = peak - limit(k)
//   OBW               = 0.9 x bandwidth
//   ripple            = 2 |route ripple| min(1, bandwidth / ripple period)   (each range)
//   frequency error   = the crystal's error at the request's AFC DAC and the CAP ID in force,
//                       read at the uplink frequency, in ppm
//   IQ (origin) offset= the carrier leakage of the IQ truth with the phone's IQ settings
// (s = 28 dBm puts the EVM knee at 22 dBm, the ACLR knee at 20 and the SEM reference at 23).
//
// Rx. The level at each antenna path is the downlink's power less the true loss of the port
// the DUT's path is switched to plus the compensation the library configured; a port that the
// bench wired to no Rx path of the phone (when it wired any) carries nothing. The phone
// reports RSSI through its Rx route truth and the path loss it holds (quorsim/lte_rx.h, LNA
// mode m = min(5, max(0, ceil((level + 75) / 10)))), in 1/128 dBm; RSRP = RSSI - 10 log10(12
// N_RB); RSRQ = 10 log10(N_RB) + RSRP - RSSI. Each report adds kBlocksPerReport blocks to the
// counters since the last reset, of which round(kBlocksPerReport f(m)) are in error, with the
// margin m = level - sensitivity (both paths: 10 log10(10^(m0/10) + 10^(m1/10))) plus the Rx
// level noise averaged over the request's measurement count, and
//   f(m) = 1 at m <= -3, 0 at m >= +3, (3 - m) / 6 between.
// The sensitivity of a path at N RBs is the truth's at the RAT's reference bandwidth plus
// 10 log10(N / reference RBs).
//
// Sync. A test mode starts only on a downlink of its band and frequency (within 100 kHz) that
// reaches the phone's main path: none (status 1, CELL_NOT_EXIST) when the instrument sends
// nothing, on another band or frequency, or through a port not wired to the phone; status 2
// (DL_SYNC_ERROR) when the downlink reaches the main path more than 3 dB below its
// sensitivity. Either fails the command with kQuorNoDownlink.
//
// List mode. The phone's sequencer runs a request's sub-actions on this same model (a step on
// a band the phone holds no TPC record or path loss for answers "not calibrated"); the
// instrument's list, kept within its limits, measures each of its Tx steps from the steps the
// sequencer put on air. Step and list mode therefore give the same figures.

#include <array>
#include <cstdint>
#include <optional>

#include "quorsim/control.h"

namespace quorsim {

struct NsftFaults {
    // The traditional Tx test answers this status (1, 2 or 3) and fails, whatever it hears.
    std::optional<std::uint32_t> txStartStatus;
    bool mixRxReportEmpty = false;     // the mixed Rx report carries no values (count 0)
    bool mixRxCountsStuck = false;     // the block counters stop advancing
    bool mixRxPathsSwapped = false;    // the report's main and diversity values trade places
    bool listRxCountsNothing = false;  // the LTE Tx and Rx plan's Rx steps count no block
    // The LTE Tx and Rx plan's Rx steps report the levels this much above what the phone hears
    // (a fault of the phone's list mode: its step-by-step reports are right).
    double listRxLevelOffsetDb = 0.0;
    // The LTE list plans' Tx steps of this route go out this much above what the phone sends
    // step by step (a fault of the phone's list mode); 0 names no route.
    std::uint16_t listTxRoute = 0;
    double listTxOffsetDb = 0.0;
    // The blocks each mixed Rx report adds to the counters (kBlocksPerReport when unset).
    std::optional<std::uint32_t> mixRxBlocksPerReport;
    // The two-uplink CA PUSCH puts its secondary carrier this far (100 kHz) off the request.
    std::int32_t lteSccOffset100Khz = 0;
};

// The limits of the instrument's list mode and its capability bytes.
struct NsftInstrumentLimits {
    std::uint32_t maxTotalSteps = 200;
    std::uint32_t maxRxSteps = 100;
    std::uint32_t maxTxSteps = 100;
    std::uint32_t maxTotalTimeMs = 10000;
    bool broadcastSupported = true;
    bool waveformChangeSupported = true;
    // NR list mode's further abilities and its shortest Tx step and frequency switch (ms).
    bool portSwitchSupported = true;
    bool frequencyChangeSupported = true;
    bool switchNumStepCost = true;
    bool switchTimeStepCost = true;
    std::uint8_t txStepWidthMs = 0;
    std::uint8_t frequencySwitchTimeMs = 0;
    // The LTE waveform type the instrument prefers (1, or 0 for the other).
    std::uint8_t waveformPreference = 0;
};

namespace nsft {

inline constexpr std::uint32_t kBlocksPerReport = 50;

// The sensitivity truth of a phone's path (0 main, 1 diversity) on a band: the level at the
// antenna at which half the blocks fail, at the RAT's reference bandwidth (LTE 50 RBs). A
// phone's seed spreads it within 1 dB around the RAT's nominal value until a test sets it.
double SensitivityDbm(int handle, SimRat rat, int band, int path);
void SetSensitivityDbm(int handle, SimRat rat, int band, int path, double dbm);
// A receiver offset of one LTE Rx route (its front end hears the antenna this much louder, or
// quieter when negative), on both paths, in list plans and in the mixed Rx test alike; at one
// cell bandwidth (its code, 0-5) or, with -1, at every bandwidth without an offset of its own.
void SetLteRxRouteOffsetDb(int handle, std::uint16_t route, double offsetDb,
                           int bandwidthCode = -1);
// A receiver this many dB worse than its sensitivity truth on every band and path of a RAT.
void SetSensitivityWorseDb(int handle, SimRat rat, double db);

void SetFaults(int handle, const NsftFaults& faults);
// The DUT's instrument answers its next `count` traditional Tx fetches with every figure at
// `value` (0: all zero; 999: not measured), then measures again.
void SetBlankTxFetches(int handle, std::uint32_t count, double value = 0.0);

// The instrument's list-mode limits and capability bytes, which its specific settings answer
// and its list configuration keeps.
void SetInstrumentLimits(int handle, const NsftInstrumentLimits& limits);
NsftInstrumentLimits InstrumentLimits(int handle);
NsftFaults Faults(int handle);
// The multi-port LTE Rx ports the DUT's instrument holds open, in opening order.
std::vector<int> OpenLteRxPorts(int handle);
// The bytes of the last two-uplink PUSCH request of generations 4 on the phone received.
std::optional<std::array<std::uint8_t, 84>> LastLte2UlV5Request(int handle);

}  // namespace nsft
}  // namespace quorsim
