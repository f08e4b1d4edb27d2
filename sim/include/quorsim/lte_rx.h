#pragma once
// The LTE RF's receive side outside fast hopping, on the phone's one multi-mode truth record
// (quorsim/mmrf_truth.h). A band's Rx route is the LTE route of that band number whose range
// holds the DL frequency (else the band's first LTE route). The RSSI command measures both
// antenna paths at the request's DL frequency in the LNA mode whose nominal gain is nearest
// the path's expected gain; LNA mode m is the route's HPM gain step m. Each path reports
//   round(32 * (level at its antenna - the route's loss)) + the stored loss
// in 1/32 dBm (floor and saturation as in the fast-hopping reports), the stored loss being the
// entry of the band's path-loss block (written by the path-loss command) for the request's
// temperature index, the path's frequency index of that DL frequency and the mode (0 when the
// block lists no such frequency). The level at the antenna is the instrument's LTE cell
// through the DUT's link: the main path by its Rx connection, the diversity path by its RXD
// connection, each with the compensation the library configured for it.
//
// The phone's temperature sub-range is floor((T + 20) / 15), at least 0, for its temperature
// T in degrees Celsius (25 degrees give 3). A store that refuses writes
// (MmrfFaults::storeRefusesWrites) refuses the path-loss writes too.
//
// The instrument's diversity cable-loss query answers, for a band number and DL frequency,
// the RXD cable loss it knows of band index (number - 1): the table of the band's RXD carkit
// (ports::SetBandCarkit, port type 2) or of every carkit.

#include <cstdint>
#include <optional>

#include "platform/quor_core_lte_rx_records.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {
namespace lte_rx {

inline constexpr double kLnaNominalGainDb[QUORCalibrationLibrary::kLteLnaModes] = {55.0, 45.0, 35.0,
                                                                                   25.0, 15.0, 5.0};

// The LNA mode the phone takes for an expected gain in 1/32 dB.
int LnaModeOfExpectedGain(std::int16_t expectedGain);
int TemperatureIndex(int handle);
// The Rx route of a band number at a DL frequency (100 kHz); nothing when the phone's truth
// has no LTE route of the band.
std::optional<MmrfRxRouteTruth> RxRoute(int handle, int band, std::uint16_t dlFrequency);
// The path-loss block the phone holds for a band (as the command names it); nothing before a
// write.
std::optional<QUORCalibrationLibrary::LtePathLossBlock> StoredPathLoss(int handle, int band);
void SetStoredPathLoss(int handle, int band, const QUORCalibrationLibrary::LtePathLossBlock& block);

}  // namespace lte_rx
}  // namespace quorsim
