#pragma once
// The configuration rows of the WCDMA fast-hopping calibration: the sweep's timing per
// instrument type and the Tx items' plan settings ("WCDMA FHC Factory Settings"), the
// instrument's trigger and the combined-band switch ("WCDMA Common"), the detector sub-band
// mode ("WCDMA TPC table") and the temperature log ("tweaks").

#include "items/base/config_rows.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kWcdmaFhcFactorySection[] = "WCDMA FHC Factory Settings";

namespace wcdma_fhc_rows {

using K = ConfigKind;

// clang-format off

// "%s" is the instrument type's name. A step lasts this many slots of 2/3 ms; the request
// carries it in a byte.
inline constexpr ConfigRow kStepDuration{
    kWcdmaFhcFactorySection, "STEP_DURATION_FOR_%s", K::kInteger, "slots", 1, 255, "6",
    "the fast-hopping step duration"};
// The topmost levels measured at three gains around their own; at most the eight levels.
inline constexpr ConfigRow kApproachPoints{
    kWcdmaFhcFactorySection, "FHC_WCDMA_TPC_PA_APPROACH_POINT_NUM", K::kInteger, "", 0, 8, "0",
    "the PA levels with approach points"};
// x 32 moves a 16-bit gain code: within 100 dB.
inline constexpr ConfigRow kApproachDelta{
    kWcdmaFhcFactorySection, "FHC_WCDMA_TPC_PA_APPROACH_DELTA (dB)", K::kReal, "dB", 0, 100,
    "0.5", "the gain step of the approach points"};
inline constexpr ConfigRow kCouplerLossCalMode{
    "WCDMA TPC table", "COUPLER_LOSS_CAL_MODE", K::kInteger, "", 0, 3, "1",
    "the PA mode of the detector sub-band compensation (3: none)"};
inline constexpr ConfigRow kTxPeakPower{
    "WCDMA Common", "TX_PEAK_POWER", K::kInteger, "dBm", -32768, 32767, "24",
    "the instrument's Tx peak power"};
inline constexpr ConfigRow kTxTriggerInterval{
    "WCDMA Common", "TX_TRIG_INTERVAL", K::kReal, "ms", 0, 1000, "2.0",
    "the instrument's Tx trigger interval"};
inline constexpr ConfigRow kTxTriggerOffset{
    "WCDMA Common", "TX_TRIG_OFFSET", K::kReal, "ms", -1000, 1000, "0.5",
    "the instrument's Tx trigger offset"};
inline constexpr ConfigRow kCombinedBand{
    "WCDMA Common", "FHC_WITH_COMBINDED_BAND", K::kInteger, "", -2147483648.0, 2147483647.0,
    "0", "the combined-band sweep switch"};
inline constexpr ConfigRow kTemperatureLog{
    "tweaks", "WCDMa Temperature Log", K::kInteger, "", -2147483648.0, 2147483647.0, "0",
    "the temperature log switch"};

// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {
    &kStepDuration,      &kApproachPoints,  &kApproachDelta, &kCouplerLossCalMode, &kTxPeakPower,
    &kTxTriggerInterval, &kTxTriggerOffset, &kCombinedBand,  &kTemperatureLog};

}  // namespace wcdma_fhc_rows
}  // namespace QUORCalibrationLibrary
