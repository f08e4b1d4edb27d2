#pragma once
// The configuration rows of the V7 Rx gain item: the keys of one Rx route's path-loss sections
// in the INI file of initial values and the calibration-data file ("LTE BAND%d [Route CA%d |
// Route NCCA%d] RX loss" and its "RXD loss" twin, "NR n%d ..." for NR), read in that section.
// The path-loss keys carry their gain mode in "%s": "hpm G0,g1" for a type-1 key, "0 partial
// on loss for hpm G0,g1" or "1 gbg loss for lpm G2,g0,g1" behind "RX srx path".
//
// dB values kept in 1/32 dB in a signed 16-bit field lie within -1024..1023.96875 dB: past
// them a value would wrap.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace agc_v7_rows {

using K = ConfigKind;

inline constexpr double kMinI16Db = -1024.0;
inline constexpr double kMaxI16Db = 32767.0 / 32;

// clang-format off
// Any number: the item refuses each one outside the route's DL range, naming the range.
inline constexpr ConfigRow kDlFrequencies{
    "", "DL Frequency(1KHz)", K::kIntegerList, "kHz", -2147483648.0, 2147483647.0, "0",
    "the DL frequencies of the route"};
inline constexpr ConfigRow kTemperatureOffset{
    "", "Temperature Offset", K::kRealList, "dB", kMinI16Db, kMaxI16Db, "0,0,0,0,0,0,0,0",
    "the route's temperature offsets"};
inline constexpr ConfigRow kType1Loss{
    "", "RX loss %s", K::kRealList, "dB", kMinI16Db, kMaxI16Db, "0",
    "the type-1 path loss of a gain mode per DL frequency"};
inline constexpr ConfigRow kType2Loss{
    "", "RX srx path%s", K::kRealList, "dB", kMinI16Db, kMaxI16Db, "0",
    "the type-2 partial-on or GBG path loss of a path and gain mode per DL frequency"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {&kDlFrequencies, &kTemperatureOffset, &kType1Loss,
                                                &kType2Loss};

}  // namespace agc_v7_rows
}  // namespace QUORCalibrationLibrary
