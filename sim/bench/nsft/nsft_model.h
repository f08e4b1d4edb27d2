#pragma once
// The non-signalling model on the bench (formulas in quorsim/nsft.h): whether a phone hears
// the instrument's NSFT downlink and synchronises to it, what it transmits for a traditional
// Tx step and what the instrument measures of it, and what its mixed Rx report holds.

#include <cstdint>
#include <optional>

#include "bench/nsft/nsft_state.h"

namespace quorsim {

class Bench;
class SimulatedPhone;

// A phone whose held Tx tables drifted after calibration (the held-table shift of its Tx
// power truth): the bursts it has on air go out that much off what its tables were written for.
void ApplyHeldTxShift(SimulatedPhone& phone, int handle);

// Whether the port a DUT's RAT has switched for a direction (1 main Rx, 2 diversity Rx)
// carries the instrument's signal to the phone: a bench that wired no cable in that direction
// is one direct connection.
bool NsftPortReachesPhone(Bench& bench, int handle, SimRat rat, int direction);

// The LNA mode a phone's receiver takes for the level at an antenna path, 0 (highest gain)
// at -75 dBm and below, one more each 10 dB above, at most 5; 0 for a path that hears nothing.
int LnaModeOf(std::optional<double> levelDbm);

// The DUT's generator sends a test downlink (off at frequency 0).
void PutNsftDownlinkOnGenerator(Bench& bench, int handle, int band, double frequencyMHz,
                                std::uint32_t channel, double powerDbm);

// Whether a downlink reaching the main path at a level is strong enough for a test mode of a
// RAT to synchronise to: no more than 3 dB below the path's sensitivity truth there.
bool NsftLevelSyncs(int handle, SimRat rat, int band, double mainLevelDbm);

// The bit-error rate (%) of a carrier RAT's main path hearing a level (nothing: silence), by
// its row's curve at the margin above sensitivity plus the Rx level noise averaged over
// `samples`; nothing for a RAT without a row.
std::optional<double> NsftMainBitErrorPct(Bench& bench, int handle, SimRat rat, int band,
                                          std::optional<double> mainLevelDbm,
                                          std::uint32_t samples);

// The instrument's NSFT downlink now drives the DUT's generator.
void SetNsftDownlink(Bench& bench, int handle, const NsftDownlink& downlink);

// The downlink's level at an antenna path (0 main, 1 diversity) of a phone listening on
// (band, DL frequency in 100 kHz); nothing when nothing of the downlink reaches it there.
std::optional<double> NsftAntennaDbm(Bench& bench, int handle, int band, std::uint16_t dlFrequency,
                                     int path);
// The sync status of a test mode on (band, DL frequency, bandwidth index): 0, or
// CELL_NOT_EXIST or DL_SYNC_ERROR.
std::uint32_t NsftSyncStatus(Bench& bench, int handle, int band, std::uint16_t dlFrequency,
                             int bandwidthIndex);

// The phone transmits the step by the TPC record it holds, on the Tx route named (0: the
// band's route); false when it has no Tx route there (nothing changes).
bool StartNsftTxStep(Bench& bench, int handle,
                     const QUORCalibrationLibrary::LteTraditionalTxNsftRequest& step,
                     std::uint16_t route = 0);
// What the instrument measures of a step on air: its tone through the DUT's Tx link and the
// quality the route's compression, the crystal at the step's AFC DAC and the IQ truth give it.
std::optional<QUORCalibrationLibrary::LteNsftTxFetch> MeasureNsftOnAir(Bench& bench, int handle,
                                                                       const NsftOnAir& onAir);
// What the instrument measures of the step on air at the set-up's uplink; nothing when the
// phone transmits no step there.
std::optional<QUORCalibrationLibrary::LteNsftTxFetch> MeasureNsftTxStep(
    Bench& bench, int handle, const QUORCalibrationLibrary::LteNsftTxMeasureConfig& setup);

// The phone's report of its mixed Rx session, which adds a report's blocks to its counters.
QUORCalibrationLibrary::LteMixRxReport NsftMixRxReport(Bench& bench, int handle);

}  // namespace quorsim
