#pragma once
// The configuration rows of the C2K DPD item: the band list of "C2K DPD Common" and the keys of
// its INI sections "C2K BC%d DPD 1xRTT|EVDO" (given with InSection). Values the phone takes in
// 1/32 units are bounded so that 32 times the value fits its 16-bit field. The reference
// channels and wanted power offsets are the multi-mode Tx power item's rows of "C2K TPC
// table"; the sub-band channels, temperatures and Tx compensations its section keys.

#include "foundation/config/config_rows.h"
#include "items/base/c2k/mmc2k_tx_config_rows.h"

namespace QUORCalibrationLibrary {
namespace c2k_dpd_rows {

using K = ConfigKind;

// clang-format off
// Entries of 16 or more name no band class: they are dropped, not refused.
inline constexpr ConfigRow kDpdBands{
    "C2K DPD Common", "C2K_DPD_BAND", K::kIntegerList, "", 0, 65535,
    "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "the band classes of the DPD calibration"};

inline constexpr ConfigRow kTrValue{
    "", "Tr Val", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "the Tr values of the sub-bands"};
inline constexpr ConfigRow kFdb{
    "", "FdB pa level %s", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "the FdB values of the sub-bands"};
inline constexpr ConfigRow kPtarThTmp{
    "", "PtarThTmp pa level %s", K::kIntegerList, "", -32768, 32767,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the PtarThTmp values of the sub-bands"};
inline constexpr ConfigRow kStartEnd{
    "", "%s", K::kInteger, "", -1024, 1023, "0", "a start or end value (x32 in 16 bits)"};
// The count goes to the phone as it is written; past its byte it would be sent truncated.
inline constexpr ConfigRow kSections{
    "", "PA OCTLEVEL Sections", K::kInteger, "", 0, 255, "0", "the PA section count"};
inline constexpr ConfigRow kPrf{
    "", "PA OCTLEVEL PMU Level Prf", K::kIntegerList, "dBm", -1024, 1023, "0,0,0,0,0,0,0,0",
    "the reference powers of the PA sections (x32 in 16 bits)"};
inline constexpr ConfigRow kPaGain{
    "", "PA OCTLEVEL PMU Level PA Gain", K::kRealList, "dB", -1024, 1023, "0,0,0,0,0,0,0,0",
    "the PA gains of the PA sections (x32 in 16 bits)"};
inline constexpr ConfigRow kVm0{
    "", "PA OCTLEVEL PMU Level Vm0", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0,0,0",
    "the Vm0 pins of the PA sections"};
inline constexpr ConfigRow kVm1{
    "", "PA OCTLEVEL PMU Level Vm1", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0,0,0",
    "the Vm1 pins of the PA sections"};
inline constexpr ConfigRow kDc2Dc{
    "", "PA OCTLEVEL PMU Level Dc2Dc", K::kIntegerList, "", 0, 65535,
    "600,1300,1400,1500,1900,2200,2600,3400", "the DC2DC levels of the PA sections"};
inline constexpr ConfigRow kAptToDpd{
    "", "APT to DPD", K::kInteger, "dBm", -1024, 1023, "0",
    "the APT-to-DPD switch point (x32 in 16 bits)"};
inline constexpr ConfigRow kDpdToApt{
    "", "DPD to APT", K::kInteger, "dBm", -1024, 1023, "0",
    "the DPD-to-APT switch point (x32 in 16 bits)"};
// clang-format on

inline constexpr const ConfigRow& kPaModes = mmc2k_tx_rows::kPaModes;
inline constexpr const ConfigRow& kPhaseCompensation = mmc2k_tx_rows::kPhaseCompensation;
inline constexpr const ConfigRow& kTemperatures = mmc2k_tx_rows::kTemperatures;
inline constexpr const ConfigRow& kTxCompensation = mmc2k_tx_rows::kPaCompensation;
inline constexpr const ConfigRow& kSubbandChannels = mmc2k_tx_rows::kSubbandChannels;

}  // namespace c2k_dpd_rows
}  // namespace QUORCalibrationLibrary
