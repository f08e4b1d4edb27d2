#pragma once
// The rules of the ET lab characterisation V9 apart from the phone: its configuration rows and
// the gain-dispersion report's header and rows.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "items/mmrf/mmrf_et_v9_rules.h"

namespace QUORCalibrationLibrary {

inline constexpr const char* kEtLabGainDispersionHeader =
    "RAT, BAND, CID, BW, Subband, DP1, DP2, Peaking";

// "LTE ET Lab Tool General Settings" or "NR ET Lab Tool General Settings".
const char* EtLabCharGeneralSection(bool lte);

// clang-format off
inline constexpr ConfigRow kEtLabCharBandsRow{
    "LTE ET Lab Tool General Settings", "LTE_BAND", ConfigKind::kIntegerList, "", 0, 65535, "",
    "the bands to calibrate"};
inline constexpr ConfigRow kEtLabCharStartTimeoutRow{
    "LTE ET Lab Tool General Settings", "Start Cal Timeout", ConfigKind::kInteger, "s", 0, 4294967,
    "90", "the time-out of the start command"};
inline constexpr ConfigRow kEtLabCharPerformanceCheckRow{
    "LTE ET Lab Tool General Settings", "Performance check switch", ConfigKind::kInteger, "", 0,
    65535, "0", "the bit word sent with the start command"};
inline constexpr ConfigRow kEtLabCharDispersionCheckRow{
    "LTE ET Lab Tool General Settings", "Dispersion and peaking check switch",
    ConfigKind::kInteger, "", 0, 65535, "0",
    "the gain-dispersion check, when the lab run does not ask for it"};
inline constexpr ConfigRow kEtLabCharWaterfallShareRow{
    "ET Common", "LTE_NR_ET_WATERFALL_SHARE", ConfigKind::kFlag, "", 0, 0, "",
    "bit 2 of the start's bit word, when the key exists"};
// clang-format on

// The lab reads the tuning-data kinds' first-block keys ("Initial Pa control pa gain", "ET mode
// threshold", "Pa control prf", "Prf Number", "Version" of kinds 11 and 14) into the segment's
// first block record only: clears them in `records` past the first (the shared codec fills
// every block, as the production item reads them).
void KeepFirstBlockOnlyKeys(unsigned kind, std::vector<std::vector<uint8_t>>* records,
                            size_t firstOfSegment, size_t blocks);

// The band row of the RAT ("LTE_BAND" or "NR_BAND").
ConfigRow EtLabCharBandsRow(bool lte);

// The eight report rows (sub-bands 0 to 7) of a segment: the record's DP1, DP2 and peaking in
// dB, or 999 for each when there is no record or it holds no result.
std::vector<std::string> EtLabGainDispersionRows(bool lte, const EtV9BwInfo& info,
                                                 const MmrfEtV9DispersionRecord* record);

}  // namespace QUORCalibrationLibrary
