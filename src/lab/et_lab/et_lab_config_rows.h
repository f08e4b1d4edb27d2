#pragma once
// The configuration rows of the ET lab items: the general lab settings, the Tx powers, the
// determination limits and the delay search settings of each RAT. The sections are the
// defaults; an item may read them from other sections (its own names) with InSection. An
// integer lands in a field of its own width, which keeps the low bits of any 32-bit value;
// list entries and indices outside the tables they index are ignored by the item.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace et_lab_rows {

using K = ConfigKind;
inline constexpr double kI32Min = -2147483648.0;
inline constexpr double kI32Max = 2147483647.0;

// clang-format off
inline constexpr ConfigRow kInstrumentAverage{
    "General ET Parameter", "Instrument_average", K::kInteger, "", kI32Min, kI32Max, "1",
    "the instrument's averaging count (its low byte)"};
inline constexpr ConfigRow kLutIndex{
    "General ET Parameter", "LUT_index", K::kInteger, "", kI32Min, kI32Max, "0",
    "the LUTs searched: 0 LUT0, 1 LUT1, any other both"};
inline constexpr ConfigRow kNrPatternLut{
    "General ET Parameter", "%s", K::kFlag, "", 0, 0, "0", "the NR waveform pattern of a LUT"};
inline constexpr ConfigRow kManualCompRoute{
    "General ET Parameter", "%s", K::kIntegerList, "", kI32Min, kI32Max, "1",
    "the component routes tuned (16 bits each)"};
inline constexpr ConfigRow kManualSubband{
    "General ET Parameter", "%s", K::kIntegerList, "", kI32Min, kI32Max, "1",
    "the sub-band indices tuned (0 to 31)"};

inline constexpr ConfigRow kLteTargetPowerManual{
    "LTE ET Lab Tuning TX power Settings", "LTE_Target_Power_manual", K::kFlag, "", 0, 0, "1",
    "Tx powers from the settings (1) or the INI file"};
inline constexpr ConfigRow kLtePowerList{
    "LTE ET Lab Tuning TX power Settings", "%s", K::kRealList, "dBm", -kAnyFinite, kAnyFinite,
    "22,22,22", "an LTE target power per front-end bandwidth"};
inline constexpr ConfigRow kNrTargetPowerManual{
    "NR ET Lab Tuning TX power Settings", "NR_Target_Power_manual", K::kFlag, "", 0, 0, "0",
    "Tx powers from the settings (1) or the INI file"};
inline constexpr ConfigRow kNrPower{
    "NR ET Lab Tuning TX power Settings", "%s", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "22",
    "an NR target power"};

inline constexpr ConfigRow kDetermineMode{
    "LTE Lab Determination Results Settings", "Determine_Mode", K::kInteger, "", kI32Min,
    kI32Max, "0", "the result determination mode (its low byte)"};
inline constexpr ConfigRow kSpec{
    "LTE Lab Determination Results Settings", "%s", K::kReal, "", -kAnyFinite, kAnyFinite, "0",
    "a tuning limit"};

inline constexpr ConfigRow kManualBw{
    "LTE ET Lab Tuning Delay Settings", "%s", K::kIntegerList, "", kI32Min, kI32Max, "0",
    "the front-end bandwidths tuned (0 to 2)"};
inline constexpr ConfigRow kManualRbCase{
    "LTE ET Lab Tuning Delay Settings", "%s", K::kIntegerList, "", kI32Min, kI32Max, "3",
    "the RB cases searched (16 bits each)"};
inline constexpr ConfigRow kDelayRange{
    "LTE ET Lab Tuning Delay Settings", "%s", K::kIntegerList, "", kI32Min, kI32Max,
    "-1,-1,-1,-1,-1,-1,-1,-1", "a delay range end per RB class (16 bits each)"};
inline constexpr ConfigRow kFastSearchFlag{
    "LTE ET Lab Tuning Delay Settings", "%s", K::kFlag, "", 0, 0, "0",
    "a coarse pre-search before the fine search"};
inline constexpr ConfigRow kDelayInteger{
    "LTE ET Lab Tuning Delay Settings", "%s", K::kInteger, "", kI32Min, kI32Max, "0",
    "a delay search setting (its low byte)"};

// The INI file's ET sections: the LUTs' PA control power, and the initial delays of one RB
// case and LUT, one per sub-band.
inline constexpr ConfigRow kPaControlPrf{
    "ET", "Pa control prf", K::kRealList, "dBm", -kAnyFinite, kAnyFinite, "20,23",
    "the LUTs' target powers"};
inline constexpr ConfigRow kInitialDelays{
    "ET", "%s", K::kIntegerList, "", kI32Min, kI32Max, "0,0,0,0,0,0,0,0",
    "the initial delays per sub-band"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {&kInstrumentAverage,
                                                &kLutIndex,
                                                &kNrPatternLut,
                                                &kManualCompRoute,
                                                &kManualSubband,
                                                &kLteTargetPowerManual,
                                                &kLtePowerList,
                                                &kNrTargetPowerManual,
                                                &kNrPower,
                                                &kDetermineMode,
                                                &kSpec,
                                                &kManualBw,
                                                &kManualRbCase,
                                                &kDelayRange,
                                                &kFastSearchFlag,
                                                &kDelayInteger,
                                                &kPaControlPrf,
                                                &kInitialDelays};

}  // namespace et_lab_rows
}  // namespace QUORCalibrationLibrary
