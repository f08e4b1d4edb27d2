#pragma once
// The configuration rows of the DPD/APT lab PA-bias utility. Sections and keys carry the RAT
// name or the mode name where the utility fills them in (WithKey, InSection). A value lands in
// a field of its own width, so every integer row's range is that width; a sub-band index
// outside the 20 sub-bands, a supply level below the dc2dc table's lowest (0.1 V), or a bias
// code beyond a byte would index or program past what exists and is refused.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace dpd_lab_rows {

using K = ConfigKind;

// clang-format off
inline constexpr ConfigRow kInstrumentAverage{
    "General %s Bias Parameter", "Instrument_average", K::kInteger, "", 0, 255, "1",
    "the instrument's averaging count"};
inline constexpr ConfigRow kPowerLevel{
    "General %s Bias Parameter", "Power_level", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0",
    "the power levels in use (1: in use)"};
inline constexpr ConfigRow kBiasIteration{
    "General %s Bias Parameter", "%s_Bias_Iteration", K::kInteger, "", 0, 65535, "1",
    "the iterations of the whole sweep"};
inline constexpr ConfigRow kManualCompRoute{
    "General %s Bias Parameter", "%s_Manual_Comp_Route", K::kIntegerList, "", 0, 65535, "1",
    "the compensation routes tuned (at most 100)"};
inline constexpr ConfigRow kManualSubbandIndex{
    "General %s Bias Parameter", "%s_Manual_Subband_Index", K::kIntegerList, "", 0, 19, "1",
    "the sub-band indexes tested (0 to 19)"};
inline constexpr ConfigRow kSearchBw{
    "General %s Bias Parameter", "%s", K::kRealList, "MHz", -kAnyFinite, kAnyFinite, "",
    "the channel bandwidths of one FE bandwidth (at most 6)"};
inline constexpr ConfigRow kSearchPattern{
    "General %s Bias Parameter", "%s_Search_pattern", K::kIntegerList, "", 0, 255, "0",
    "the RB patterns tested"};
inline constexpr ConfigRow kNrPattern{
    "General %s Bias Parameter", "NR_pattern", K::kFlag, "", 0, 0, "0",
    "the alternative NR RB tables"};

inline constexpr ConfigRow kTargetPowerManual{
    "%s Bias Tuning TX power Settings", "%s_Target_Power_manual", K::kFlag, "", 0, 0, "0",
    "target powers from the settings (1) or the INI file"};
inline constexpr ConfigRow kTxPower{
    "%s Bias Tuning TX power Settings", "%s", K::kRealList, "dBm", -kAnyFinite, kAnyFinite,
    "22,22,22", "a target power per bandwidth class"};

inline constexpr ConfigRow kDetermineMode{
    "%s Bias Determination Results Settings", "Determine_Mode", K::kInteger, "", -128, 127, "0",
    "the pass rule of the decision"};
inline constexpr ConfigRow kSpec{
    "%s Bias Determination Results Settings", "%s", K::kReal, "", -kAnyFinite, kAnyFinite, "0",
    "a tuning limit"};

inline constexpr ConfigRow kBiasCodes{
    "%s Bias Setting", "%s", K::kText, "", 0, 0, "0x00,0X00,0x00,0X00,0x00",
    "the PA-bias code of each group (\"0x\" hexadecimal, 0 to 0xFF)"};
inline constexpr ConfigRow kBiasStep{
    "%s Bias Setting", "%s", K::kIntegerList, "", 0, 255, "0,0,0,0,0",
    "the PA-bias step of each group"};

inline constexpr ConfigRow kVccStart{
    "%s Voltage Setting", "%s_VCC_Start", K::kRealList, "V", 0.1, kAnyFinite,
    "0.1,0.1,0.1,0.1,0.1,0.1", "the first supply level of each power level"};
inline constexpr ConfigRow kVccStop{
    "%s Voltage Setting", "%s_VCC_Tuning_Stop", K::kRealList, "V", -kAnyFinite, kAnyFinite,
    "0.2,0.2,0.2,0.2,0.2,0.2", "the last supply level of each power level (at most 5.2 V)"};
inline constexpr ConfigRow kVccStep{
    "%s Voltage Setting", "%s_VCC_Tuning_Step", K::kRealList, "V", -kAnyFinite, kAnyFinite,
    "0.1,0.1,0.1,0.1,0.1,0.1", "the supply step of each power level"};

// The INI of initial values (its section is the band's DPD section).
inline constexpr ConfigRow kPaControlPrf{
    "%s", "Pa control prf", K::kRealList, "dBm", -kAnyFinite, kAnyFinite,
    "20,20,20,20,20,20,20,20,20,20", "the PA's output power of each power level"};
// Six "<volts>V" tokens, one per power level; the DPD item reads them for the levels it does
// not sweep.
inline constexpr ConfigRow kPaControlDc2dcLevel{
    "%s", "Pa control dc2dc level", K::kText, "", 0, 0, "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V",
    "the supply level of each power level"};
// clang-format on

}  // namespace dpd_lab_rows
}  // namespace QUORCalibrationLibrary
