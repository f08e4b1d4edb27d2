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
// (ports::SetBandCarkit, port type 2) or of every carkit. Its car-kit form (the fifth CA
// generation's, for a route's main and diversity car kits) answers the RXD cable loss of the
// diversity car kit's table (or of every carkit's): the main path's cable is compensated.

#include <cstdint>
#include <optional>

#include "platform/quor_core_lte_rx_ca_records.h"
#include "platform/quor_core_lte_rx_ca_v3_records.h"
#include "platform/quor_core_lte_rx_records.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {
namespace lte_rx {

inline constexpr double kLnaNominalGainDb[QUORCalibrationLibrary::kLteLnaModes] = {55.0, 45.0, 35.0,
                                                                                   25.0, 15.0, 5.0};

// The LNA mode the phone takes for an expected gain in 1/32 dB.
int LnaModeOfExpectedGain(std::int16_t expectedGain);
// The temperature row the phone applies of the tables it holds: with a TADC table written, the
// row whose ADC lies nearest its sensor's reading (the lower on a tie); without one, row
// floor((T + 20) / 15) of its temperature T, never below 0.
int TemperatureIndex(int handle);
// The Rx route of a band number at a DL frequency (100 kHz); nothing when the phone's truth
// has no LTE route of the band.
std::optional<MmrfRxRouteTruth> RxRoute(int handle, int band, std::uint16_t dlFrequency);
// The path-loss block the phone holds for a band (as the command names it); nothing before a
// write.
std::optional<QUORCalibrationLibrary::LtePathLossBlock> StoredPathLoss(int handle, int band);
void SetStoredPathLoss(int handle, int band, const QUORCalibrationLibrary::LtePathLossBlock& block);

// Carrier aggregation. A CA route is the phone truth's LTE Rx route whose verify index is the
// route number. What the phone reports on it, per antenna path, for the instrument's LTE cell
// (the level at each antenna as for the RSSI command), in 1/32 dBm:
// - a single carrier in LNA mode m (0..5) and power mode p (0 HPM, 1 LPM): the route's report
//   of gain step m; LNA mode B (6) is gain step 6, and the phone adds its stored mode-3 entry
//   to its stored mode-6 entry, which holds the offset of mode B to mode 3;
// - one carrier of an NCCA pair (both carriers on, PCC in mode i, SCC in mode j): the report of
//   the carrier's own mode step with its loss raised by nccaCouplingDb per mode step of the
//   other carrier.
// The first CA generation's phone adds the entry of the route block it holds (the frequency
// index of the DL frequency in the block; 0 without a block or that frequency); the route-list
// generation's phone calibrates with no stored loss applied.
struct CaReport {
    std::int16_t rssi[2] = {};  // main, diversity
};
std::optional<CaReport> CaSingleCarrierReport(int handle, int route, std::uint16_t dlFrequency,
                                              int mode, int powerMode, bool applyStored);
std::optional<CaReport> CaNccaReport(int handle, int route, std::uint16_t dlFrequency, int carrier,
                                     int pccMode, int sccMode, int powerMode, bool applyStored);
// The route blocks the phone holds (QUOR_ERf_SetPathLossSettingEx_r, QUOR_ERf_SetRxTxSetting_r).
std::optional<QUORCalibrationLibrary::CaRouteBlock> StoredCaRoute(int handle, int route);
std::optional<QUORCalibrationLibrary::LteCaV2RouteBlock> StoredCaV2Route(int handle, int route);
// The third CA generation's route records (QUOR_ERf_SetRxTxSettingV3_r); a type-1 route's
// record fills the first 890 bytes, the rest zero.
std::optional<QUORCalibrationLibrary::LteCaV3RouteRecord> StoredCaV3Route(int handle, int route);

}  // namespace lte_rx
}  // namespace quorsim
