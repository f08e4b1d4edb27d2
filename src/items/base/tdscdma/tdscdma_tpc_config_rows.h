#pragma once
// The configuration rows of the TD-SCDMA Tx power items: the CFG section "TDSCDMA TPC table"
// and the keys of the INI sections of initial values ("<band> TPC" per NV band). Keys per NV
// band carry "%s" for its sub-band name, keys per PA mode "%s" for the mode's name ("PA high
// mode", ...). Limits and the switching window take any number; DACs and UARFCNs are the
// phone's 16-bit fields.

#include "foundation/config/config_rows.h"
#include "items/base/tdscdma/tdscdma_config_rows.h"

namespace QUORCalibrationLibrary {
namespace tdscdma_rows {

inline constexpr const char kTpcTableSection[] = "TDSCDMA TPC table";
// A record power in 1/32 dB must fit its signed 16-bit field.
inline constexpr double kMaxRecordDb = 1023;

// clang-format off
inline constexpr ConfigRow kApcDelta{
    kTpcTableSection, "APC Delta (dB)", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "0.5",
    "the half-width of a switching point's window"};
// Kept in 8 bits: a wider count would be cut to another one. A count the fast-hopping plan has
// no steps for fails there.
inline constexpr ConfigRow kApcModeNum{
    kTpcTableSection, "TDSCDMA_APC_CAL_MODE_NUM", K::kInteger, "", 0, 255, "2",
    "the PA modes calibrated"};
inline constexpr ConfigRow kTemperatureTrace{
    kTpcTableSection, "TEMPERATURE_TRACE", K::kFlag, "", 0, 1, "0",
    "the temperature trace (1 on)"};
// Per PA mode 0 to 2 (high, middle, low): the power limits of the four points.
inline constexpr ConfigRow kMaxTxPower[3] = {
    {kTpcTableSection, "%s_MAX_POWER_H", K::kRealList, "dBm", -kMaxLossDb, kMaxLossDb,
     "24.0,24.0,24.0,24.0,", "the highest power of a high-mode point"},
    {kTpcTableSection, "%s_MAX_POWER_M", K::kRealList, "dBm", -kMaxLossDb, kMaxLossDb,
     "24.0,24.0,24.0,24.0,", "the highest power of a middle-mode point"},
    {kTpcTableSection, "%s_MAX_POWER_L", K::kRealList, "dBm", -kMaxLossDb, kMaxLossDb,
     "24.0,24.0,24.0,24.0,", "the highest power of a low-mode point"},
};
inline constexpr ConfigRow kMinTxPower[3] = {
    {kTpcTableSection, "%s_MIN_POWER_H", K::kRealList, "dBm", -kMaxLossDb, kMaxLossDb,
     "-55.0,-55.0,-55.0,-55.0,", "the lowest power of a high-mode point"},
    {kTpcTableSection, "%s_MIN_POWER_M", K::kRealList, "dBm", -kMaxLossDb, kMaxLossDb,
     "-55.0,-55.0,-55.0,-55.0,", "the lowest power of a middle-mode point"},
    {kTpcTableSection, "%s_MIN_POWER_L", K::kRealList, "dBm", -kMaxLossDb, kMaxLossDb,
     "-55.0,-55.0,-55.0,-55.0,", "the lowest power of a low-mode point"},
};
inline constexpr ConfigRow kMaxFreqComp{
    kTpcTableSection, "%s_MAX_FREQ_COMP", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    "3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.0000,3.000,3.000,3.000,",
    "the highest compensation of a sub-band"};
inline constexpr ConfigRow kMinFreqComp{
    kTpcTableSection, "%s_MIN_FREQ_COMP", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    "-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.0000,-3.000,"
    "-3.000,-3.0000,",
    "the lowest compensation of a sub-band"};
inline constexpr ConfigRow kWantedPowerOffset{
    kTpcTableSection, "%s_TPC_WANTED_P_OFFSET", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "0.0",
    "the wanted power offset of a band"};

// ---- The Tx power initial values (INI section "<band> TPC" of each NV band) ----
inline constexpr ConfigRow kTxVgaDac{
    "", "VGA DAC, %s", K::kIntegerList, "DAC", 0, kMaxU16, "0,0,0,0,",
    "the VGA DAC of a point"};
inline constexpr ConfigRow kTxPointPower{
    "", "Power, %s", K::kRealList, "dB", -kMaxRecordDb, kMaxRecordDb,
    "0.00000,0.00000,0.00000,0.00000,", "the power of a point"};
inline constexpr ConfigRow kTxSubbandCompensation{
    "", "Subband power compensation, %s", K::kRealList, "dB", -kMaxRecordDb, kMaxRecordDb,
    "0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,"
    "0.00000,0.00000,0.00000,0.00000,",
    "the power compensation of a sub-band"};
inline constexpr ConfigRow kTxTemperatureCompensation{
    "", "Temperature compensation, %s", K::kRealList, "dB", -kMaxRecordDb, kMaxRecordDb,
    "0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,",
    "a temperature compensation"};
inline constexpr ConfigRow kTxStart1{
    "", "START1", K::kInteger, "dB", 0, kMaxU16, "12", "the start of the H-to-M window"};
inline constexpr ConfigRow kTxEnd1{
    "", "END1", K::kInteger, "dB", 0, kMaxU16, "12", "the end of the H-to-M window"};
inline constexpr ConfigRow kTxStart2{
    "", "START2", K::kInteger, "dB", 0, kMaxU16, "24", "the start of the M-to-L window"};
inline constexpr ConfigRow kTxEnd2{
    "", "END2", K::kInteger, "dB", 0, kMaxU16, "24", "the end of the M-to-L window"};
inline constexpr ConfigRow kTxMaxPower{
    "", "Max Power", K::kReal, "dB", -kMaxRecordDb, kMaxRecordDb, "23.5",
    "the band's maximum power"};
inline constexpr ConfigRow kTxMaxVgaDac{
    "", "Max VGA DAC", K::kInteger, "DAC", 0, kMaxU16, "3190",
    "the VGA DAC of the maximum power"};

// ---- The closed-loop items' keys of the same INI sections ----
inline constexpr ConfigRow kUpaMaxPowerOffset{
    "", "UPA Max Power Offset (dB)", K::kReal, "dB", -kMaxRecordDb, kMaxRecordDb, "0.0",
    "the UPA maximum-power offset"};
// "%s" is the point, 0 to 2.
inline constexpr ConfigRow kPdMidCompensation{
    "", "PD power compensation (dB), Point %s", K::kReal, "dB", -kMaxRecordDb, kMaxRecordDb,
    "0.0", "the detector's compensation at the middle channel"};
inline constexpr ConfigRow kPdSubbandCompensation{
    "", "PD Subband power compensation (dB)", K::kRealList, "dB", -kMaxRecordDb, kMaxRecordDb,
    "0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,"
    "0.00000,0.00000,0.00000,0.00000,",
    "the detector's compensation of a sub-band"};
inline constexpr ConfigRow kWantedPowerOffsetV2{
    "", "Wanted Power Offset", K::kReal, "dB", -kMaxRecordDb, kMaxRecordDb, "0.0",
    "the wanted power offset the phone keeps"};
inline constexpr ConfigRow kPaMiddlePowerOffset{
    "", "PA Middle Power Offset", K::kReal, "dB", -kMaxRecordDb, kMaxRecordDb, "0.0",
    "the PA middle power offset the phone keeps"};

inline constexpr const ConfigRow* kTpcRows[] = {
    &kApcDelta, &kApcModeNum, &kTemperatureTrace, &kMaxTxPower[0], &kMaxTxPower[1],
    &kMaxTxPower[2], &kMinTxPower[0], &kMinTxPower[1], &kMinTxPower[2], &kMaxFreqComp,
    &kMinFreqComp, &kWantedPowerOffset, &kTxVgaDac, &kTxPointPower, &kTxSubbandCompensation,
    &kTxTemperatureCompensation, &kTxStart1, &kTxEnd1, &kTxStart2, &kTxEnd2, &kTxMaxPower,
    &kTxMaxVgaDac, &kUpaMaxPowerOffset, &kPdMidCompensation, &kPdSubbandCompensation,
    &kWantedPowerOffsetV2, &kPaMiddlePowerOffset,
};
// clang-format on

}  // namespace tdscdma_rows
}  // namespace QUORCalibrationLibrary
