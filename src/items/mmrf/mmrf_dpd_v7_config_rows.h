#pragma once
// The configuration rows of the seventh-generation DPD item: the bands of "LTE Common"
// ("NR Common" for NR), the start time-out and performance check of "LTE DPD", the enabled
// routes per bandwidth of "LTE DPD Route", the TPC wanted-power offsets of "LTE TPC table",
// and the keys of a bandwidth's DPD and TPC sections of the initial-value INI file.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace dpd_v7_rows {

using K = ConfigKind;

// clang-format off
// Band numbers are kept as bytes: a band above 255 is refused, not cut into another band.
inline constexpr ConfigRow kBands{
    "LTE Common", "LTE_BAND", K::kIntegerList, "", 0, 255, "1,2,3,4,5", "the DPD bands"};
// Seconds, held in milliseconds in 32 bits.
inline constexpr ConfigRow kStartTimeout{
    "LTE DPD", "Start Cal Timeout", K::kInteger, "s", 0, 4294967, "90",
    "the start command's time-out"};
inline constexpr ConfigRow kPerformanceCheck{
    "LTE DPD", "Performance check switch", K::kInteger, "", 0, 65535, "0",
    "the extended start request's performance check word"};
// "BW0_DPDK_ROUTE" to "BW3_DPDK_ROUTE"; empty: no route of that bandwidth is calibrated.
inline constexpr ConfigRow kRoutes{
    "LTE DPD Route", "%s", K::kIntegerList, "", 0, 65535, "", "the enabled component routes"};
// "BAND1_BW0_TPC_WANTED_P_OFFSET" and the CA forms; x 32 into 16 bits.
inline constexpr ConfigRow kTpcOffset{
    "LTE TPC table", "%s", K::kReal, "dB", -1024, 1023, "0.0", "a TPC wanted power offset"};

// A bandwidth's DPD section ("LTE BAND1 BW0 DPD").
inline constexpr ConfigRow kPaSectionNumber{
    "DPD", "PA section number", K::kInteger, "", 0, 255, "0", "the PA section number"};
inline constexpr ConfigRow kModeThreshold{
    "DPD", "DPD mode threshold", K::kInteger, "", 0, 65535, "0", "the DPD mode threshold"};
inline constexpr ConfigRow kCalDone{
    "DPD", "Cal done", K::kInteger, "", 0, 65535, "0", "the cal done word"};
// The dB lists go x 32 into 16 bits; the item checks their counts (six PA levels, eight
// temperature values) with its own lines.
inline constexpr ConfigRow kPrf{
    "DPD", "Pa control prf", K::kRealList, "dB", -1024, 1023, "0,0,0,0,0,0",
    "the PA levels' prf"};
inline constexpr ConfigRow kPaGain{
    "DPD", "Pa control pa gain", K::kRealList, "dB", -1024, 1023, "0,0,0,0,0,0",
    "the PA levels' gains"};
// Six supply texts "0.1V" to "5.2V"; the item checks each against the level table.
inline constexpr ConfigRow kSupply{
    "DPD", "Pa control dc2dc level", K::kText, "", 0, 0, "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V",
    "the PA levels' supply"};
inline constexpr ConfigRow kCompensationPa0Temperature{
    "DPD", "Tx compensation pa gain pa 0 temperature", K::kRealList, "dB", -1024, 1023,
    "0,0,0,0,0,0,0,0", "the PA 0 temperature compensations"};
// 16 per block; the item checks the count against the bandwidth's blocks.
inline constexpr ConfigRow kCompensation{
    "DPD", "Tx compensation pa gain", K::kRealList, "dB", -1024, 1023, "",
    "the blocks' PA gain compensations"};
inline constexpr ConfigRow kTrValue{
    "DPD", "Tr Value", K::kIntegerList, "", -32768, 32767, "", "the blocks' TR values"};
// "Tr Value Edge0" and "Tr Value Edge1", 3 per block.
inline constexpr ConfigRow kTrEdge{
    "DPD", "%s", K::kIntegerList, "", -32768, 32767, "", "the blocks' TR edge values"};
// A bandwidth's TPC section ("LTE BAND1 BW0 TPC"): counted up to the first 0.
inline constexpr ConfigRow kFrequency{
    "TPC", "Tx compensation pa gain frequency(1KHz)", K::kIntegerList, "kHz", 0, 4294967295.0,
    "0", "the compensation frequencies"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {
    &kBands,        &kStartTimeout,    &kPerformanceCheck, &kRoutes,
    &kTpcOffset,    &kPaSectionNumber, &kModeThreshold,    &kCalDone,
    &kPrf,          &kPaGain,          &kSupply,           &kCompensationPa0Temperature,
    &kCompensation, &kTrValue,         &kTrEdge,           &kFrequency};

}  // namespace dpd_v7_rows
}  // namespace QUORCalibrationLibrary
