#pragma once
// The LTE RF's transmit side outside fast hopping, on the phone's one multi-mode truth record
// (quorsim/mmrf_truth.h), and the TADC table of its temperature sensor.
//
// A band's Tx route is the LTE Tx route of that band number whose range holds the uplink
// frequency (else the band's first LTE Tx route). The phone transmits by the band's TPC
// record it holds (QUOR_ERf_SetTpcSetting_r, or the band-channel form whose sub-band entries
// are EARFCNs), with the PA gains of the run-time command in force over the record's until the
// next record write. A single tone of PA mode q at P dBm takes the level L of the record whose
// PA mode is q and whose PRF (0.1 dBm) lies nearest 10 P (the lower level on a tie), and
// transmits, at f kHz,
//   output = compress(P + gain(L, f) + drift(T) - G_L / 32 - S(q, t, k) / 32)
// with compress the PA's smooth compression (mmrf_truth::CompressedTxDbm), drift(T) the
// gain's change at the phone's temperature (mmrf_truth::TxTemperatureDriftDb),
// gain(L, f) = mmrf_truth::TxGainDb(route, L, the route's first bandwidth, f), G_L the
// level's PA gain in force, S the record's PA sub-band compensation of PA mode q, the phone's
// temperature index t (lte_rx::TemperatureIndex) and the sub-band k whose frequency lies
// nearest f (0 without sub-bands). A phone without a level of mode q transmits by PA entry 0
// with G = 32 * nominalPaGainDb. Its detector reports
//   round(32 * (output + mmrf_truth::CouplerDb(route, q, f)) - K_q - D(q, t, k))
// with K the record's coupler loss and D its detector sub-band compensation; it holds the last
// tone's reading after the tone ends. The LTE test-mode stop ends the tone. The instrument's LTE Tx
// power measurement reads the tone at the uplink frequency it is set to through the DUT's Tx link,
// with the power noise: nothing when no tone is on air there.
//
// The filter-mode and HRM paths keep a TPC record per band of their own
// (QUOR_ERf_SetFilterModeTpcSetting_r, QUOR_ERf_SetHrmTpcSetting_r): a tone on a path is sent
// by that path's record, on the band's Tx route. A carrier-aggregation sweep's Tx point names
// its PA mode, power and PA gain: the phone sends it on the level of the path's record that a
// single tone of that mode and power takes, with the point's gain in place of the level's.
//
// The carrier-aggregation Tx items keep one route table per (route, path kind) on the phone
// (QUOR_ERf_SetRxTxSetting_r in the second generation's form, QUOR_ERf_SetRxTxSettingV3_r in the
// third's, which carries no VM values), the low/high-temperature DC-DC levels of each
// (QUOR_ERf_SetHLTempDc2dc_r) and reset a band's NSFT Tx power offset
// (QUOR_ERf_SetNsftTxPowerOffset_r). A route-list sweep's Tx point names its route, the route
// table it is sent by, its PA mode, power and PA gain: the phone sends it on that route's truth
// (the LTE Tx route whose calibration index is the route) on the level of the table that a
// single tone of that mode and power takes, with the point's gain in place of the level's and
// the table's coupler loss and sub-band compensations.
//
// The RF temperature command reports the thermistor ADC summed over the samples it is asked
// for (each conversion the divider's exact value), with status 1. A store that refuses writes
// (MmrfFaults::storeRefusesWrites) refuses the TADC and TPC writes.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/quor_core_lte_tx_records.h"
#include "platform/quor_core_lte_tx_route_records.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {
namespace lte_tx {

struct StoredTpc {
    QUORCalibrationLibrary::LteTpcRecord record{};
    bool earfcnForm = false;  // sub-band entries as EARFCNs (the band-channel command)
};

inline constexpr int kNormalPath = 0;
inline constexpr int kHrmPath = 1;
inline constexpr int kFilterModePath = 2;

struct TxPointReading {
    std::int16_t report = 0;   // the detector, 1/32 dB
    double measuredDbm = 0.0;  // what the instrument measures through the DUT's Tx link
};

std::optional<MmrfTxRouteTruth> TxRoute(int handle, int band, std::uint16_t ulFrequency);
// The Tx route a command names, when the phone's truth holds that route on the band; else the
// band's route at the frequency (route 0 names none).
std::optional<MmrfTxRouteTruth> TxRouteOf(int handle, int band, std::uint16_t route,
                                          std::uint16_t ulFrequency);
// The band's TPC record as the phone received it; nothing before a write.
std::optional<StoredTpc> StoredTpcRecord(int handle, int band);
// A path's TPC record of the band as the phone received it; nothing before a write.
std::optional<StoredTpc> StoredPathTpcRecord(int handle, int path, int band);
// A carrier-aggregation sweep's Tx point on the band's path: the detector report and the
// power the instrument measures (with the power noise); nothing when the path holds no record
// with a level of the PA mode or the phone has no route there.
std::optional<TxPointReading> MeasureCaTxPoint(int handle, int band, int path,
                                               std::uint16_t ulFrequency, int paMode,
                                               std::uint16_t paGain, double powerDbm);
struct StoredRouteTable {
    QUORCalibrationLibrary::LteTxRouteTable table{};  // the VM values 0 in the third form
    bool thirdForm = false;
    bool toNvram = false;
};
// A route-list sweep's Tx point on a route by the table the sweep carries; nothing when the
// phone has no such route or the table no level of the PA mode.
std::optional<TxPointReading> MeasureCaRouteTxPoint(
    int handle, std::uint16_t route, const QUORCalibrationLibrary::LteTxRouteTable& table,
    std::uint16_t ulFrequency, int paMode, std::uint16_t paGain, double powerDbm);
// The route table the phone last received for (route, path kind); nothing before a write.
std::optional<StoredRouteTable> StoredTxRouteTable(int handle, std::uint16_t route, int pathKind);
// The DC-DC levels of a route as last received; its path kinds 1 to 3 share one record.
std::optional<QUORCalibrationLibrary::LteHlTempDc2dcRecord> StoredHlTempDc2dc(int handle,
                                                                              std::uint16_t route,
                                                                              int pathKind);
std::vector<int> NsftTxPowerOffsetResets(int handle);
// The TADC table the phone holds; nothing before a write.
std::optional<QUORCalibrationLibrary::LteTadcSetting> StoredTadc(int handle);
// The uplink frequency (100 kHz, rounded) of an uplink EARFCN of bands 1 to 8; 0 for another
// band.
std::uint16_t UplinkFrequencyOfEarfcn(int band, std::uint32_t earfcn);
// What the detector reports (1/32 dB) of a single tone of PA mode q at P dBm on the band's
// Tx route; nothing when the phone has no route there.
std::optional<std::int16_t> DetectorReport(int handle, int band, std::uint16_t ulFrequency,
                                           int paMode, double powerDbm);

}  // namespace lte_tx
}  // namespace quorsim
