#pragma once
// The configuration rows of the WCDMA DPD items: "WCDMA DPD Common" of the CFG file and the
// PA control table keys of a band's "WCDMA BAND<n> DPD" section of the INI file (the section
// given by the read). dB values become 1/32 dB in 16 signed bits, so their rows stop where
// that field does.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace wcdma_dpd_rows {

using K = ConfigKind;

// clang-format off
inline constexpr double kMinDb = -1024.0;
inline constexpr double kMaxDb = 32767.0 / 32.0;

inline constexpr ConfigRow kBypass{
    "WCDMA DPD Common", "BYPASS_DPD_CALIBRATION", K::kNonZeroFlag, "", 0, 1, "0",
    "the DPD calibration bypass"};
inline constexpr ConfigRow kDpdBands{
    "WCDMA DPD Common", "WCDMA_DPD_BAND", K::kIntegerList, "", 0, 255, "0,0,0,0,0",
    "the DPD band numbers"};
inline constexpr ConfigRow kCalDone{"", "Cal done", K::kInteger, "", 0, 65535, "0", "Cal done"};
inline constexpr ConfigRow kTrVal{
    "", "Tr Val", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "Tr Val"};
inline constexpr ConfigRow kSubbandOffset{
    "", "Subband power offset dB, %s", K::kRealList, "dB", kMinDb, kMaxDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a sub-band power offset (1/32 dB)"};
inline constexpr ConfigRow kTemperatureOffset{
    "", "Temperature compensation offset dB, %s", K::kRealList, "dB", kMinDb, kMaxDb,
    "0,0,0,0,0,0,0,0", "a temperature compensation offset (1/32 dB)"};
inline constexpr ConfigRow kRange[4] = {
    {"", "Start1", K::kInteger, "", 0, 65535, "0", "a range start"},
    {"", "End1", K::kInteger, "", 0, 65535, "0", "a range end"},
    {"", "Start2", K::kInteger, "", 0, 65535, "0", "a range start"},
    {"", "End2", K::kInteger, "", 0, 65535, "0", "a range end"}};
inline constexpr ConfigRow kSections{
    "", "PA OCTLEVEL Sections", K::kInteger, "", 0, 255, "0", "the PA OCTLEVEL sections"};
inline constexpr ConfigRow kPhaseCompensation{
    "", "PA OCTLEVEL PA Phase Compensation", K::kRealList, "degrees", -360, 360, "0,0,0",
    "a PA phase compensation"};
inline constexpr ConfigRow kPmuPaMode{
    "", "PA OCTLEVEL PMU Level PA Mode", K::kText, "", 0, 0, "H,H,H,H,H,H,H,H",
    "the PMU levels' PA modes"};
inline constexpr ConfigRow kPmuPrf{
    "", "PA OCTLEVEL PMU Level Prf", K::kIntegerList, "", -128, 127, "0,0,0,0,0,0,0,0",
    "a PMU level's Prf"};
inline constexpr ConfigRow kPmuDc2Dc{
    "", "PA OCTLEVEL PMU Level Dc2Dc", K::kText, "", 0, 0,
    "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V", "the PMU levels' supply voltages"};
inline constexpr ConfigRow kPmuVm1{
    "", "PA OCTLEVEL PMU Level Vm1", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0,0,0",
    "a PMU level's Vm1"};
inline constexpr ConfigRow kPmuVm2{
    "", "PA OCTLEVEL PMU Level Vm2", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0,0,0",
    "a PMU level's Vm2"};
inline constexpr ConfigRow kPmuVbias{
    "", "PA OCTLEVEL PMU Level VBias", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0",
    "a PMU level's VBias"};
inline constexpr ConfigRow kPmuPaGain{
    "", "PA OCTLEVEL PMU Level PA Gain", K::kRealList, "dB", kMinDb, kMaxDb, "0,0,0,0,0,0,0,0",
    "a PMU level's PA gain (1/32 dB)"};

inline constexpr const ConfigRow* kAllRows[] = {
    &kBypass, &kDpdBands, &kCalDone, &kTrVal, &kSubbandOffset, &kTemperatureOffset, &kRange[0],
    &kRange[1], &kRange[2], &kRange[3], &kSections, &kPhaseCompensation, &kPmuPaMode, &kPmuPrf,
    &kPmuDc2Dc, &kPmuVm1, &kPmuVm2, &kPmuVbias, &kPmuPaGain,
};
// clang-format on

}  // namespace wcdma_dpd_rows
}  // namespace QUORCalibrationLibrary
