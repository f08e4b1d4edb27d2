#pragma once
// The configuration rows of the NR FR2 self-calibration ("Self Calibration" of the CFG) and
// of the NR FR2 DPD calibration ("NR FR2 DPD Calibration" of the CFG; the keys of a section
// "NR FR2 BW%d Head%d Ant%d DPD" of the initial-value INI file and of the calibration-data
// file). The section rows' lists hold one value per sub-band; their counts are checked by the
// item against the phone's capability, with its own lines.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace fr2_rows {

using K = ConfigKind;

// clang-format off
// Milliseconds, handed to the commands as 32-bit counts.
inline constexpr ConfigRow kSelfCalTimeout{
    "Self Calibration", "FR2_Timeout", K::kInteger, "ms", 0, 2147483647, "20000",
    "the FR2 self-calibration start's time-out"};
inline constexpr ConfigRow kAifOnly{
    "Self Calibration", "Enable AIF only Test", K::kFlag, "", 0, 0, "0",
    "the AIF-only environment around the FR2 self-calibration"};

// The bands go into 16-bit fields, at most 16 of them; a key holding none starts with no band.
inline constexpr ConfigRow kDpdBands{
    "NR FR2 DPD Calibration", "NR FR2 DPD Calibration Band", K::kIntegerList, "", 0, 65535,
    "1,2,3,4,5", "the FR2 DPD start's bands", nullptr, 0, true};
inline constexpr ConfigRow kDpdTimeout{
    "NR FR2 DPD Calibration", "Timeout(ms)", K::kInteger, "ms", 0, 2147483647, "120000",
    "the FR2 DPD start's time-out"};
// Every hexadecimal digit of the text counts ("0x01" is 1), the last eight of them.
inline constexpr ConfigRow kDpdCheckBitmap{
    "NR FR2 DPD Calibration", "NR FR2 DPD Performance Check Bitmap", K::kText, "", 0, 0, "0x01",
    "the FR2 DPD start's performance check bitmap"};
inline constexpr ConfigRow kDpdCalBitmap{
    "NR FR2 DPD Calibration", "NR FR2 DPD Calibration Bitmap", K::kText, "", 0, 0, "0x00",
    "the FR2 DPD start's calibration bitmap"};

// A section's per-sub-band lists; the section is named per bandwidth, head and antenna.
inline constexpr ConfigRow kSubBandCount{
    "", "Subband Count", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0",
    "the sub-bands' count byte; the number of values is the section's sub-band count"};
inline constexpr ConfigRow kCalDone{
    "", "Cal done", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0", "the sub-bands' cal done byte"};
inline constexpr ConfigRow kBand{
    "", "Band", K::kIntegerList, "", 0, 65535, "0", "the sub-bands' NR band"};
inline constexpr ConfigRow kVerno{
    "", "Verno", K::kIntegerList, "", 0, 4294967295.0, "0", "the sub-bands' version number"};
inline constexpr ConfigRow kFrequency{
    "", "Frequency(kHz)", K::kIntegerList, "kHz", 0, 4294967295.0, "0",
    "the sub-bands' frequency"};
// "Param Path%d Gain%d RB%d", "Norm Path%d Gain%d RB%d", "Norm adj Path%d Gain%d RB%d".
inline constexpr ConfigRow kRbValue{
    "", "%s", K::kIntegerList, "", -32768, 32767, "", "a path, gain and RB value per sub-band"};
// "LUT Path%d Gain%d Tap%d p" (i, q).
inline constexpr ConfigRow kLutValue{
    "", "%s", K::kIntegerList, "", 0, 4294967295.0, "", "a LUT tap value per sub-band"};
// clang-format on

// The CFG rows; the section rows' lists are read by the item's own list reader.
inline constexpr const ConfigRow* kCfgRows[] = {&kSelfCalTimeout, &kAifOnly,        &kDpdBands,
                                                &kDpdTimeout,     &kDpdCheckBitmap, &kDpdCalBitmap};

}  // namespace fr2_rows
}  // namespace QUORCalibrationLibrary
