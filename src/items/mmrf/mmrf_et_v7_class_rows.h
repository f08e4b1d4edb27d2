#pragma once
// The configuration rows of the seventh-generation ET item: the bands of "LTE Common" ("NR
// Common"), the start time-out and performance check of "LTE ET" ("NR ET"), the routes per
// bandwidth of "LTE ET Route", and the keys of a bandwidth's ET section of the INI file. The
// ranges are what each start field holds after its scaling (x 32 into 16 bits, x 16 into a
// byte, tenths of a volt into a byte); the item checks the counts against the blocks.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace et_v7_rows {

using K = ConfigKind;

// clang-format off
// Band numbers are kept as bytes.
inline constexpr ConfigRow kBands{
    "LTE Common", "LTE_BAND", K::kIntegerList, "", 0, 255, "1,2,3,4,5", "the ET bands"};
// Seconds, held in milliseconds in 32 bits.
inline constexpr ConfigRow kStartTimeout{
    "LTE ET", "Start Cal Timeout", K::kInteger, "s", 0, 4294967, "90",
    "the start command's time-out"};
inline constexpr ConfigRow kPerformanceCheck{
    "LTE ET", "Performance check switch", K::kInteger, "", 0, 65535, "0",
    "the start header's performance check word"};
// "BW0_ETK_ROUTE" to "BW3_ETK_ROUTE"; empty: no route of that bandwidth is calibrated.
inline constexpr ConfigRow kRoutes{
    "LTE ET Route", "%s", K::kIntegerList, "", 0, 65535, "", "the enabled component routes"};

// A bandwidth's ET section ("LTE BAND1 BW0 ET"): the block's settings.
inline constexpr ConfigRow kByteSetting{
    "ET", "%s", K::kInteger, "", 0, 255, "0", "a byte of the start block"};
inline constexpr ConfigRow kWordSetting{
    "ET", "%s", K::kInteger, "", 0, 65535, "0", "a word of the start block"};
// "3.3V,3.4V" (one per LUT) or "3.3V": the item reads the number before a trailing letter;
// a text that is no voltage reads as 0 V.
inline constexpr ConfigRow kVoltage{
    "ET", "%s", K::kText, "", 0, 0, "0,0", "a supply voltage in tenths of a volt"};
// The data entries' lists.
inline constexpr ConfigRow kPaControl{
    "ET", "%s", K::kRealList, "dB", -1024, 1023, "0,0", "the LUTs' PA control (x 32)"};
inline constexpr ConfigRow kTemperature{
    "ET", "Tx compensation pa gain pa 0 temperature", K::kRealList, "dB", -1024, 1023,
    "0,0,0,0,0,0,0,0", "the temperature compensations (x 32)"};
inline constexpr ConfigRow kCompensation{
    "ET", "%s", K::kRealList, "dB", -1024, 1023, "", "the blocks' PA gain compensations (x 32)"};
inline constexpr ConfigRow kByteList{
    "ET", "%s", K::kIntegerList, "", 0, 255, "", "a byte per value of the blocks"};
// Unsigned 32-bit words; a fraction is cut.
inline constexpr ConfigRow kUIntList{
    "ET", "%s", K::kRealList, "", 0, 4294967295.0, "", "the blocks' algorithm parameters"};
// x 16 into a byte, cut toward zero.
inline constexpr ConfigRow kGainComp{
    "ET", "%s", K::kRealList, "dB", 0, 15.9375, "", "the blocks' gain compensations (x 16)"};
// Whole dB x 32 into 16 bits; a count short of the blocks takes 9 dB for the rest.
inline constexpr ConfigRow kDetrough{
    "ET", "%s", K::kRealList, "dB", 0, 2047, "", "the blocks' detrough (whole dB x 32)"};
inline constexpr ConfigRow kShortList{
    "ET", "%s", K::kIntegerList, "", -32768, 32767, "", "a 16-bit value per value of the blocks"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {
    &kBands,       &kStartTimeout, &kPerformanceCheck, &kRoutes,      &kByteSetting,
    &kWordSetting, &kVoltage,      &kPaControl,        &kTemperature, &kCompensation,
    &kByteList,    &kUIntList,     &kGainComp,         &kDetrough,    &kShortList};

}  // namespace et_v7_rows
}  // namespace QUORCalibrationLibrary
