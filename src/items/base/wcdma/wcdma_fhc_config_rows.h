#pragma once
// The configuration rows of the WCDMA fast-hopping calibration: the sweep's timing per
// instrument type and the Tx items' plan settings ("WCDMA FHC Factory Settings"), the
// instrument's trigger and the combined-band switch ("WCDMA Common"), the detector sub-band
// mode ("WCDMA TPC table") and the temperature log ("tweaks").

#include "foundation/config/config_rows.h"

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

// The fixed fields of the oldest interfaces' extended request, sent as they are. The flags
// are true when 1.
inline constexpr ConfigRow kPowerControlMode{
    kWcdmaFhcFactorySection, "PWR_CTRL_MODE", K::kInteger, "", 0, 255, "2",
    "the sweep's power control mode"};
inline constexpr ConfigRow kOddRecord{
    kWcdmaFhcFactorySection, "ODD_RECORD", K::kInteger, "", 0, 255, "0", "the odd-record byte"};
inline constexpr ConfigRow kInitTxOnOff{
    kWcdmaFhcFactorySection, "INIT_TX_ONOFF", K::kInteger, "", -2147483648.0, 2147483647.0, "0",
    "the initial Tx switch"};
inline constexpr ConfigRow kReadyTxOnOff{
    kWcdmaFhcFactorySection, "READY_TX_ONOFF", K::kInteger, "", -2147483648.0, 2147483647.0, "0",
    "the ready Tx switch"};
inline constexpr ConfigRow kInitPaMode{
    kWcdmaFhcFactorySection, "INIT_PA_MODE", K::kInteger, "", 0, 255, "2",
    "the initial PA mode"};
inline constexpr ConfigRow kReadyPaMode{
    kWcdmaFhcFactorySection, "READY_PA_MODE", K::kInteger, "", 0, 255, "2",
    "the ready PA mode"};
inline constexpr ConfigRow kInitPaGain{
    kWcdmaFhcFactorySection, "INIT_PA_GAIN", K::kInteger, "", 0, 65535, "128",
    "the initial PA gain"};
inline constexpr ConfigRow kReadyPaGain{
    kWcdmaFhcFactorySection, "READY_PA_GAIN", K::kInteger, "", 0, 65535, "128",
    "the ready PA gain"};
inline constexpr ConfigRow kInitVgaDacTpcIndex{
    kWcdmaFhcFactorySection, "INIT_VGA_DAC_TPC_IDX", K::kInteger, "", 0, 65535, "48",
    "the initial VGA DAC TPC index"};
inline constexpr ConfigRow kReadyVgaDacTpcIndex{
    kWcdmaFhcFactorySection, "READY_VGA_DAC_TPC_IDX", K::kInteger, "", 0, 65535, "48",
    "the ready VGA DAC TPC index"};
// "%s" is the instrument type's name.
inline constexpr ConfigRow kInitCondition{
    kWcdmaFhcFactorySection, "INIT_CONDITION_FOR_%s", K::kInteger, "", -2147483648.0,
    2147483647.0, "0", "the initial condition switch"};
inline constexpr ConfigRow kReadyDuration{
    kWcdmaFhcFactorySection, "READY_DURATION_FOR_%s", K::kInteger, "slots", 0, 255, "0",
    "the ready duration"};
inline constexpr ConfigRow kRetuneDuration{
    kWcdmaFhcFactorySection, "RETUNE_DURATION_FOR_%s", K::kInteger, "slots", 0, 255, "30",
    "the retune duration"};
inline constexpr ConfigRow kGainStableTime{
    kWcdmaFhcFactorySection, "GAIN_STABLE_TIME_FOR_%s", K::kInteger, "slots", 0, 255, "9",
    "the gain stable time"};
inline constexpr ConfigRow kMaxVgaDac{
    kWcdmaFhcFactorySection, "MAX_VGA_DAC_FOR_%s", K::kInteger, "", 0, 65535, "0",
    "the highest VGA DAC"};
inline constexpr ConfigRow kMinVgaDac{
    kWcdmaFhcFactorySection, "MIN_VGA_DAC_FOR_%s", K::kInteger, "", 0, 65535, "0",
    "the lowest VGA DAC"};
inline constexpr ConfigRow kJumpVgaDac{
    kWcdmaFhcFactorySection, "JUMP_VGA_DAC_FOR_%s", K::kInteger, "", 0, 65535, "0",
    "the VGA DAC jump"};
// Only "Y" sweeps the low PA mode first; any other text keeps the high mode first.
inline constexpr ConfigRow kPaModeReverse{
    kWcdmaFhcFactorySection, "WCDMA_FHC_TPC_PAMODE_REVERSE", K::kText, "", 0, 0, "N",
    "the PA mode order of the sweep"};

// The one-gain-per-mode Tx item's sweeps: "%s" is the band and PA mode, "BAND1_PA_HIGH". The
// ranges are PA gain codes (1/16 dB) around the mode's gain; a sweep's points fill the
// request's 40 power steps at most.
inline constexpr ConfigRow kPaGainUpRange{
    kWcdmaFhcFactorySection, "%s_FHC_WCDMA_TPC_PA_GAIN_UP_RANGE", K::kInteger, "", -32768, 32767,
    "40", "the top of the PA gain sweep"};
inline constexpr ConfigRow kPaGainDownRange{
    kWcdmaFhcFactorySection, "%s_FHC_WCDMA_TPC_PA_GAIN_DOWN_RANGE", K::kInteger, "", -32768,
    32767, "-40", "the bottom of the PA gain sweep"};
inline constexpr ConfigRow kPaGainPoints{
    kWcdmaFhcFactorySection, "%s_FHC_WCDMA_TPC_PA_GAIN_NUM", K::kInteger, "", 0, 40, "4",
    "the points of the PA gain sweep"};
// 1 fits the sweeps by the spline; any other value by straight lines between the points.
inline constexpr ConfigRow kMathMode{
    kWcdmaFhcFactorySection, "FHC_WCDMA_MATH_MODE", K::kInteger, "", 0, 255, "0",
    "the fit of the PA gain sweeps"};

// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {
    &kPowerControlMode,   &kOddRecord,           &kInitTxOnOff,    &kReadyTxOnOff,
    &kInitPaMode,         &kReadyPaMode,         &kInitPaGain,     &kReadyPaGain,
    &kInitVgaDacTpcIndex, &kReadyVgaDacTpcIndex, &kInitCondition,  &kReadyDuration,
    &kRetuneDuration,     &kGainStableTime,      &kMaxVgaDac,      &kMinVgaDac,
    &kJumpVgaDac,         &kPaModeReverse,       &kStepDuration,   &kApproachPoints,
    &kApproachDelta,      &kCouplerLossCalMode,  &kTxPeakPower,    &kTxTriggerInterval,
    &kTxTriggerOffset,    &kCombinedBand,        &kTemperatureLog, &kPaGainUpRange,
    &kPaGainDownRange,    &kPaGainPoints,        &kMathMode};

}  // namespace wcdma_fhc_rows
}  // namespace QUORCalibrationLibrary
