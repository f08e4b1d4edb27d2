#pragma once
// The configuration rows of the V7 Tx power item: its CFG switch of "EN FHC" and the keys of
// one route/bandwidth's TPC section in the INI file of initial values and the calibration-data
// file ("LTE BAND%d [CA%d] BW%d TPC", "NR n%d [CA%d] BW%d TPC"), read in that section. Keys
// with "%s" carry the PA mode number (0 to 2).
//
// dB values kept in 1/32 dB in a signed 16-bit field lie within -1024..1023.96875 dB, PA gains
// (unsigned) within 0 to 2047.97 dB: past them a value would wrap. The counts, PA mode maps and Prf indexes are used as indexes into the
// setting's ten PA control steps and three PA modes, so their rows keep them inside.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace apc_v7_rows {

using K = ConfigKind;

inline constexpr double kMinI16Db = -1024.0;
inline constexpr double kMaxI16Db = 32767.0 / 32;
inline constexpr double kMaxU16Db = 65535.0 / 32;

// clang-format off
inline constexpr ConfigRow kReadSubbandInitialPaGain{
    "EN FHC", "READ_TX_SUBBAND_INITIAL_PA_GAIN", K::kFlag, "", 0, 1, "0",
    "the sub-band initial PA gain switch"};

// ---- one route/bandwidth's TPC section ----
inline constexpr ConfigRow kTemperatureIndex{
    "", "Temperature Index", K::kInteger, "", 0, 255, "3", "the calibration temperature index"};
inline constexpr ConfigRow kPaSectionNumber{
    "", "Pa section number", K::kInteger, "", 0, 10, "8",
    "the PA control steps of the middle channel"};
inline constexpr ConfigRow kPaModeNumber{
    "", "Pa mode number", K::kInteger, "", 0, 3, "3", "the PA modes"};
// Any number: the item refuses each one outside the route's uplink range, naming the range.
inline constexpr ConfigRow kUlFrequencies{
    "", "Tx compensation pa gain frequency(1KHz)", K::kIntegerList, "kHz", -2147483648.0,
    2147483647.0, "0", "the uplink frequencies"};
inline constexpr ConfigRow kPaModeMap{
    "", "Pa mode map", K::kIntegerList, "", 0, 2, "0,0,0,0,0,0,0,0,0,0",
    "the PA mode of each PA control step"};
inline constexpr ConfigRow kDc2dcLevel{
    "", "Pa control dc2dc level", K::kText, "", 0, 0,
    "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V", "the DC-DC level of each step"};
inline constexpr ConfigRow kPrf{
    "", "Pa control prf", K::kRealList, "dBm", kMinI16Db, kMaxI16Db, "0,0,0,0,0,0,0,0,0,0",
    "the Prf of each PA control step"};
inline constexpr ConfigRow kPaGain{
    "", "Pa control pa gain", K::kRealList, "dB", 0, kMaxU16Db, "0,0,0,0,0,0,0,0,0,0",
    "the PA gain of each PA control step"};
inline constexpr ConfigRow kQam256Usage{
    "", "256QAM usage", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0,0,0,0,0",
    "the 256QAM usage of each PA control step"};
inline constexpr ConfigRow kCouplerLoss{
    "", "Tx compensation power detector coupler loss %s", K::kReal, "dB", kMinI16Db, kMaxI16Db,
    "0", "the middle channel's coupler loss of the PA mode"};
inline constexpr ConfigRow kPrfIndex{
    "", "Pa mode prf_idx", K::kIntegerList, "", 0, 9, "0,0,0",
    "the PA control step of each PA mode"};
inline constexpr ConfigRow kSubbandPaGain{
    "", "Tx compensation pa gain pa %s", K::kRealList, "dB", kMinI16Db, kMaxI16Db, "0",
    "the sub-band PA gains of the PA mode"};
inline constexpr ConfigRow kTemperatureOffsetPaGain{
    "", "Temperature Offset pa gain pa %s", K::kRealList, "dB", kMinI16Db, kMaxI16Db,
    "0,0,0,0,0,0,0,0", "the PA gain temperature offsets of the PA mode"};
inline constexpr ConfigRow kSubbandCouplerLoss{
    "", "Tx compensation power detector pa %s", K::kRealList, "dB", kMinI16Db, kMaxI16Db, "0",
    "the sub-band coupler losses of the PA mode"};
inline constexpr ConfigRow kTemperatureOffsetDetector{
    "", "Temperature Offset Power detector pa %s", K::kRealList, "dB", kMinI16Db, kMaxI16Db,
    "0,0,0,0,0,0,0,0", "the detector temperature offsets of the PA mode"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {&kReadSubbandInitialPaGain,
                                                &kTemperatureIndex,
                                                &kPaSectionNumber,
                                                &kPaModeNumber,
                                                &kUlFrequencies,
                                                &kPaModeMap,
                                                &kPrf,
                                                &kPaGain,
                                                &kQam256Usage,
                                                &kCouplerLoss,
                                                &kPrfIndex,
                                                &kSubbandPaGain,
                                                &kTemperatureOffsetPaGain,
                                                &kSubbandCouplerLoss,
                                                &kTemperatureOffsetDetector,
                                                &kDc2dcLevel};

}  // namespace apc_v7_rows
}  // namespace QUORCalibrationLibrary
