#pragma once
// The configuration rows of the ET lab GC search: the GC settings sections of each RAT (the
// key's "%s" is the RAT's "LTE" or "NR" with the rest of the key), and the ET supply keys of
// the INI file's ET sections the search reports beside each trial.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace et_lab_gc_rows {

using K = ConfigKind;

// clang-format off
// More trials than 16 overrun a record's 768 slots (48 test cases a trial).
inline constexpr ConfigRow kTrialNumber{
    "LTE ET Lab Tuning GC Settings", "%s_GC_Trial_Number", K::kInteger, "", 0, 16, "1",
    "the number of GC trials"};
// The phone takes a GC as a signed 8-bit code of 1/16 dB; every trial's GC must fit in it.
inline constexpr ConfigRow kInitialGc{
    "LTE ET Lab Tuning GC Settings", "%s", K::kRealList, "dB", -8.0, 7.9375, "0,0,0,0,0,0,0,0",
    "the GC of trial 0 per sub-band"};
inline constexpr ConfigRow kDeltaGc{
    "LTE ET Lab Tuning GC Settings", "%s", K::kRealList, "dB", -16.0, 16.0, "0,0,0,0,0,0,0,0",
    "the GC step per trial per sub-band"};
inline constexpr ConfigRow kSearchBw{
    "LTE ET Lab Tuning GC Settings", "%s", K::kRealList, "MHz", 1.4, 100.0, "",
    "the channel bandwidths searched in a front-end bandwidth"};
inline constexpr ConfigRow kLtePattern{
    "LTE ET Lab Tuning GC Settings", "LTE_ET_GC_Search_Pattern", K::kIntegerList, "", 0, 4, "0",
    "the LTE RB patterns searched"};
inline constexpr ConfigRow kNrPattern{
    "NR ET Lab Tuning GC Settings", "NR_ET_GC_Search_Pattern", K::kIntegerList, "", 0, 7, "0",
    "the NR RB patterns searched"};
// Modes outside 0..4 choose no GC at all.
inline constexpr ConfigRow kDetermineMode{
    "LTE Lab Determination Results Settings", "Determine_Mode", K::kInteger, "", 0, 4, "0",
    "the GC determination mode"};

// Two values a key, one per ET LUT, each an optional "V" after the volts.
inline constexpr ConfigRow kVcc1{
    "ET", "etm_ldo_pavcc1", K::kText, "", 0, 0, "3.0V,3.5V", "the ETM LDO PA VCC1 per LUT"};
inline constexpr ConfigRow kVpaMax{
    "ET", "vpa_max", K::kText, "", 0, 0, "4.2V,4.2V", "the VPA maximum per LUT"};
inline constexpr ConfigRow kVpaMin{
    "ET", "vpa_min", K::kText, "", 0, 0, "1.2V,1.2V", "the VPA minimum per LUT"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {
    &kTrialNumber, &kInitialGc,     &kDeltaGc, &kSearchBw, &kLtePattern,
    &kNrPattern,   &kDetermineMode, &kVcc1,    &kVpaMax,   &kVpaMin};

}  // namespace et_lab_gc_rows
}  // namespace QUORCalibrationLibrary
