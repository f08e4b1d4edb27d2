#pragma once
// The NR FR1 non-signalling model on the bench (formulas in quorsim/nsft_nr.h): the downlink a
// phone syncs to for a Tx route, whether it hears the instrument's NR downlink, the PUSCH it
// sends by the tables it holds, what the instrument measures of it, and the mixed Rx report.

#include <cstdint>
#include <optional>

#include "bench/nsft/nsft_state.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {

class Bench;

// The downlink (kHz) the phone pairs with an uplink of an NR band; nothing for a band it
// does not know.
std::optional<std::uint32_t> NrDownlinkKhz(int band, std::uint32_t ulFrequencyKhz);

void SetNrNsftDownlink(Bench& bench, int handle, const NrNsftDownlink& downlink);
// The NR downlink's level at an antenna path (0 main, 1 diversity) of a phone listening on
// (band, kHz); nothing when nothing of it reaches the path.
std::optional<double> NrNsftAntennaDbm(Bench& bench, int handle, int band,
                                       std::uint32_t dlFrequencyKhz, int path);
// The RBs a mixed Rx session listens on. Its start names the downlink bandwidth in kHz (whole
// MHz x 1000, 20000 for 20 MHz); an older form names the channel's RB count at the spacing,
// which a kHz bandwidth never equals, so both are read.
std::uint32_t NrMixRxRbs(std::uint32_t spacing, std::uint32_t bandwidth);
// The RBs of the channel a V7 PUSCH or mixed Rx start names by its bandwidth in kHz (whole
// MHz x 1000) at the spacing; nothing when the value names no channel there, as an RB count.
std::optional<std::uint32_t> NrChannelRbsOfKhz(std::uint32_t spacing, std::uint32_t khz);
// Whether the phone has the NR Rx route on the band and holds its Rx tables: a route without
// them cannot report what it hears.
bool NrNsftRxCalibrated(Bench& bench, int handle, std::uint16_t route, int band);
// The phone's NR Rx route truth of a route number on a band holding a downlink; nothing
// otherwise.
std::optional<MmrfRxRouteTruth> NrNsftRxRoute(Bench& bench, int handle, std::uint16_t route,
                                              int band, std::uint32_t dlKhz);
// The sensitivity (dBm) of a path at a bandwidth of N RBs.
double NrNsftSensitivityDbm(int handle, int band, int path, std::uint32_t rbs);
// 0, or CELL_NOT_EXIST or DL_SYNC_ERROR.
std::uint32_t NrNsftSyncStatus(Bench& bench, int handle, int band, std::uint32_t dlFrequencyKhz,
                               std::uint32_t rbs);

// The phone sends the PUSCH on its NR Tx route; false when it has no such route there.
bool StartNrNsftPusch(Bench& bench, int handle,
                      const QUORCalibrationLibrary::NrPuschNsftRequest& request);
// Whether the phone holds Tx tables for the request's route (nothing: no such route there).
std::optional<bool> NrNsftTxCalibrated(Bench& bench, int handle,
                                       const QUORCalibrationLibrary::NrPuschNsftRequest& request);
// The NR test mode ends: no PUSCH on air, no Rx session.
void StopNrNsft(Bench& bench, int handle);
// What the instrument measures of the PUSCH on air at the set-up's band and uplink, the
// figures the set-up asks for (the others 999, ripple flags -1); nothing without one.
std::optional<QUORCalibrationLibrary::NrNsftTxStepReport> MeasureNrNsftTx(
    Bench& bench, int handle, const QUORCalibrationLibrary::NrTradNsftTxMeasure& setup);

// What the instrument measures of a PUSCH that went on air, whatever the phone sends now.
QUORCalibrationLibrary::NrNsftTxStepReport MeasureNrNsftOnAir(
    Bench& bench, int handle, const NrNsftOnAir& onAir,
    const QUORCalibrationLibrary::NrTradNsftTxMeasure& setup);

// The phone's report of its mixed Rx session, which adds a report's blocks to its counters.
QUORCalibrationLibrary::NrMixRxV7Report NrNsftMixRxReport(Bench& bench, int handle);

}  // namespace quorsim
