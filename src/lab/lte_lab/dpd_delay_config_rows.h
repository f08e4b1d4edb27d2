#pragma once
// The configuration rows of the DPD path-delay searches: per member its write switch, test
// time and band list (CFG), and the INI keys each RAT reads its sub-band limits and TR values
// from. A test time of the third and later generations must be at least 1: their start
// time-out is a multiple of it, and 0 would give the phone no time at all. Band numbers travel
// in a byte: a number above 255 would wrap into another band.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace dpd_delay_rows {

using K = ConfigKind;

// What a member reads from its CFG section.
struct GenerationRows {
    ConfigRow write;     // kind kNonZeroFlag; a member without the key has an empty key
    ConfigRow testTime;  // u16 (C2K: the low byte travels)
    ConfigRow bands;
};

// clang-format off
inline constexpr GenerationRows kLteV2{
    {"LTE DPD Delay Search", "LTE_DPD_Write_Results_To_INI", K::kNonZeroFlag, "", 0, 0, "1",
     "write the found TR values into the INI file"},
    {"LTE DPD Delay Search", "LTE_DPD_Test_Time", K::kInteger, "", 0, 65535, "1",
     "the phone's search time per test (u16)"},
    {"LTE DPD Delay Search", "LTE_DPD_BAND", K::kIntegerList, "", 0, 255, "1,2,3,4,5",
     "the LTE bands searched (a byte each)"}};
inline constexpr GenerationRows kLteV3{
    {"LTE DPD Delay Search", "LTE_DPD_Delay_Write_Results_To_INI", K::kNonZeroFlag, "", 0, 0, "1",
     "write the found TR values into the INI file"},
    {"LTE DPD Delay Search", "LTE_DPD_Delay_Test_Time", K::kInteger, "", 1, 65535, "1",
     "the phone's search time per test (u16, the time-out's multiple)"},
    {"LTE DPD Delay Search", "LTE_DPD_Delay_Band", K::kIntegerList, "", 0, 255, "1",
     "the LTE bands searched (a byte each)"}};
inline constexpr ConfigRow kLteCaBandwidth{
    "LTE DPD Delay Search", "LTE_DPD_Delay_CA_Bandwidth", K::kIntegerList, "", 0, 65535,
    "1,1,1,1,1,1,1,1,1,1", "the carrier-aggregation bandwidths of the start request (u16)"};

inline constexpr GenerationRows kWcdmaV2{
    {"WCDMA DPD Delay Search", "WCDMA_DPD_Write_Results_To_INI", K::kNonZeroFlag, "", 0, 0, "1",
     "write the found TR values into the INI file"},
    {"WCDMA DPD Delay Search", "WCDMA_DPD_Test_Time", K::kInteger, "", 0, 65535, "1",
     "the phone's search time per test (u16)"},
    {"WCDMA DPD Delay Search", "WCDMA_DPD_BAND", K::kIntegerList, "", 0, 255, "1,2,3,4,5",
     "the WCDMA bands searched (a byte each)"}};
inline constexpr GenerationRows kWcdmaV3{
    {"WCDMA DPD Delay Search", "WCDMA_DPD_Delay_Write_Results_To_INI", K::kNonZeroFlag, "", 0, 0,
     "1", "write the found TR values into the INI file"},
    // 0 refused: mends a start time-out of 0 ms.
    {"WCDMA DPD Delay Search", "WCDMA_DPD_Delay_Test_Time", K::kInteger, "", 1, 65535, "1",
     "the phone's search time per test (u16, the time-out's multiple)"},
    {"WCDMA DPD Delay Search", "WCDMA_DPD_Delay_BAND", K::kIntegerList, "", 0, 255, "1",
     "the WCDMA bands searched (a byte each)"}};

inline constexpr GenerationRows kC2kV3{
    {"C2K DPD Common", "C2K_DPD_Write_Results_To_INI", K::kNonZeroFlag, "", 0, 0, "1",
     "write the found TR values into the calibration-data file"},
    {"C2K DPD Common", "C2K_DPD_Test_Time", K::kLowByte, "", 0, 0, "1",
     "the phone's search time per test (its low byte travels)"},
    {"C2K DPD Common", "C2K_DPD_BAND", K::kIntegerList, "", 0, 255,
     "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "the C2K band classes searched (a byte each)"}};

// The INI file of initial values. Sections are per band, route and path; the TR keys per
// sub-band ("%s" the sub-band number).
inline constexpr ConfigRow kLteSubBandFrequency{
    "", "Tx compensation pa gain frequency(100KHz)", K::kIntegerList, "100 kHz", 0, 65535,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the route's sub-band frequencies (u16)"};
inline constexpr ConfigRow kLteTrValues{
    "", "Tr Val subband %s", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0",
    "the sub-band's six TR values (i16)"};
inline constexpr ConfigRow kWcdmaMaxUarfcn{
    "", "Subband max uarfcn, PA high mode", K::kIntegerList, "", 0, 65535,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the band's sub-band maximum UARFCNs (u16)"};
inline constexpr ConfigRow kWcdmaTrValues{
    "", "Tr Val", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "the band's sub-band TR values (i16)"};
inline constexpr ConfigRow kC2kMaxChannel{
    "", "Subband max uarfcn", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "the band class's sub-band maximum channels (u16)"};
inline constexpr ConfigRow kC2kTrValues{
    "", "Tr Val", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "the band class's sub-band TR values (i16)"};
// clang-format on

}  // namespace dpd_delay_rows
}  // namespace QUORCalibrationLibrary
