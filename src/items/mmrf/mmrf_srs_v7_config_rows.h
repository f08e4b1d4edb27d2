#pragma once
// The configuration rows of the V7 SRS calibration: the band combine switch and the SRS bands
// of "EN SRS", the reference powers and compensation limits of "LTE SRS table" /
// "NR SRS table" (keys named per band and route), and the keys of an SRS section of the
// initial-value and calibration-data INI files.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace srs_v7_rows {

using K = ConfigKind;

// clang-format off
inline constexpr ConfigRow kBandCombine{
    "EN SRS", "BandCombine", K::kFlag, "", 0, 1, "0", "the SRS band combine switch"};
// "LTE_BAND" or "NR_BAND"; empty: every calibration band with Tx. Any 16-bit band number: one
// that is no calibration band is refused by the item with its own line.
inline constexpr ConfigRow kBands{
    "EN SRS", "LTE_BAND", K::kIntegerList, "", 0, 65535, "", "the SRS calibration bands"};
// The table section and the key are the RAT's and the route's ("BAND1_cid3_prf"). The power
// goes to the phone x 32 in 16 bits: past 2047 dBm (or below 0) it would wrap.
inline constexpr ConfigRow kPrf{
    "LTE SRS table", "%s", K::kInteger, "dBm", 0, 2047, "17", "the SRS reference power"};
// Limits are only compared: any number is one.
inline constexpr ConfigRow kCompensationMax{
    "LTE SRS table", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "5",
    "the SRS compensation maximum"};
inline constexpr ConfigRow kCompensationMin{
    "LTE SRS table", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "-5",
    "the SRS compensation minimum"};
// The section of an SRS record ("LTE BAND1 CID3 SRS"). The power is stored x 32 in 16 bits;
// mends a wrapped power: past 1023 dBm (or below 0) is refused. 0 is refused by the item with
// its own line.
inline constexpr ConfigRow kMaxPower{
    "SRS", "Max_Pwr", K::kInteger, "dBm", 0, 1023, "29", "the SRS maximum power"};
// Taken up to the first 0; none at all is refused by the item with its own line. The
// frequencies are unsigned 32-bit kHz values of the record: a negative one would wrap.
inline constexpr ConfigRow kFrequency{
    "SRS", "Frequency", K::kIntegerList, "kHz", 0, 2147483647.0, "",
    "the SRS uplink frequencies"};
// Each compensation is stored x 32, truncated, in 16 bits: past -1024..1023.96875 dB it
// would wrap.
inline constexpr ConfigRow kCompensationLow{
    "SRS", "SRS_compensation_low_channel", K::kRealList, "dB", -1024, 1023.96875,
    "0,0,0,0,0,0,0,0,0,0,0,0", "the low channel's SRS compensations"};
inline constexpr ConfigRow kCompensationMid{
    "SRS", "SRS_compensation_mid_channel", K::kRealList, "dB", -1024, 1023.96875,
    "0,0,0,0,0,0,0,0,0,0,0,0", "the middle channel's SRS compensations"};
inline constexpr ConfigRow kCompensationHigh{
    "SRS", "SRS_compensation_high_channel", K::kRealList, "dB", -1024, 1023.96875,
    "0,0,0,0,0,0,0,0,0,0,0,0", "the high channel's SRS compensations"};
// clang-format on

inline constexpr const ConfigRow* kChannelRows[] = {&kCompensationLow, &kCompensationMid,
                                                    &kCompensationHigh};

inline constexpr const ConfigRow* kAllRows[] = {
    &kBandCombine,     &kBands,           &kPrf,       &kCompensationMax,
    &kCompensationMin, &kMaxPower,        &kFrequency, &kCompensationLow,
    &kCompensationMid, &kCompensationHigh};

}  // namespace srs_v7_rows
}  // namespace QUORCalibrationLibrary
