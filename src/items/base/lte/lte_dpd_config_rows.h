#pragma once
// The configuration rows of the LTE DPD items: "LTE DPD" of the CFG file and the PA control
// record keys of a route's DPD section ("LTE BAND<n> [Route CA<k> ][FILTER ]DPD") and of its
// TPC section in the INI file (the section given by the read). dB values become 1/32 dB in 16
// signed bits and PRFs 0.1 dBm in 16 signed bits, so their rows stop where those fields do.

#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_dpd_rows {

using K = ConfigKind;

// clang-format off
inline constexpr double kMinDb = -1024.0;
inline constexpr double kMaxDb = 32767.0 / 32.0;
inline constexpr double kMinPrf = -3276.8;
inline constexpr double kMaxPrf = 3276.7;

inline constexpr ConfigRow kAptRefChannel{
    "LTE DPD", "BAND%s_DPD_APT_REF_CHANNEL", K::kInteger, "100 kHz", 0, 65535, "0",
    "a band's APT reference channel"};
// clang-format on

// A band's APT reference channel; a missing key is the band's uplink centre (100 kHz,
// truncated), or 0 where that centre lies outside the row.
inline uint16_t ReadAptRefChannel(ConfigReader& reader, const std::string& band,
                                  double uplinkCentre) {
    const double centre = std::trunc(uplinkCentre);
    const int32_t fallback = centre >= 0.0 && centre <= 65535.0 ? static_cast<int32_t>(centre) : 0;
    return static_cast<uint16_t>(reader.Integer(kAptRefChannel, band.c_str(), fallback));
}
// clang-format off

inline constexpr ConfigRow kLteBands{
    "LTE Common", "LTE_BAND", K::kIntegerList, "", 0, 255, "1,2,3,4,5", "the LTE band numbers"};

inline constexpr ConfigRow kRoute{"", "Route", K::kInteger, "", 0, 65535, "0", "the route id"};
inline constexpr ConfigRow kCalDone{"", "Cal done", K::kInteger, "", 0, 65535, "0", "Cal done"};
inline constexpr ConfigRow kTrVal{
    "", "Tr Val subband %s", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0",
    "a sub-band's transition values"};
// 1-based; 0 is the first index. A DPD section must hold it.
inline constexpr ConfigRow kTemperatureIndex{
    "", "Temperature Index", K::kInteger, "", 0, 8, "0", "the temperature index"};
inline constexpr ConfigRow kPaControlLevel{
    "", "Pa control level", K::kInteger, "", 0, 8, "0", "the PA control level count"};
inline constexpr ConfigRow kHysteresisStart{
    "", "Hysteresis start", K::kRealList, "dB", kMinDb, kMaxDb, "0,0",
    "a hysteresis start (1/32 dB)"};
inline constexpr ConfigRow kHysteresisEnd{
    "", "Hysteresis end", K::kRealList, "dB", kMinDb, kMaxDb, "0,0",
    "a hysteresis end (1/32 dB)"};
inline constexpr ConfigRow kPaMode{
    "", "Pa control pa mode", K::kText, "", 0, 0, "H,H,H,H,H,H,H,H", "the levels' PA modes"};
inline constexpr ConfigRow kPrf{
    "", "Pa control prf", K::kRealList, "dBm", kMinPrf, kMaxPrf, "0,0,0,0,0,0,0,0",
    "a level's PRF (0.1 dBm)"};
inline constexpr ConfigRow kPaGain{
    "", "Pa control pa gain", K::kRealList, "dB", kMinDb, kMaxDb, "0,0,0,0,0,0,0,0",
    "a level's PA gain (1/32 dB)"};
inline constexpr ConfigRow kDc2dcLevel{
    "", "Pa control dc2dc level", K::kText, "", 0, 0,
    "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V", "the levels' DC-DC levels"};
inline constexpr ConfigRow kVbiasDac{
    "", "Pa control vbias dac", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0",
    "a level's VBIAS DAC"};
inline constexpr ConfigRow kVm0{
    "", "Pa control vm0", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0,0,0", "a level's VM0"};
inline constexpr ConfigRow kVm1{
    "", "Pa control vm1", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0,0,0", "a level's VM1"};
// The name part is "<high|middle|low> temperature <1-8>".
inline constexpr ConfigRow kPaGainCompensation{
    "", "Tx compensation pa gain pa %s", K::kRealList, "dB", kMinDb, kMaxDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a PA gain compensation (1/32 dB)"};
inline constexpr ConfigRow kCompensationFrequency{
    "", "Tx compensation pa gain frequency(100KHz)", K::kIntegerList, "100 kHz", 0, 65535,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a compensation frequency"};
// The first generation's keys: a band's DPD sub-band frequencies, and its PA profile's
// power-detector compensations ("<high|middle|low> temperature <1-8>"), coupler losses
// ("<high|middle|low>") and transition values ("<path 0-1> Subband <0-4>").
inline constexpr ConfigRow kSubbandFrequency{
    "", "Subband Frequency", K::kIntegerList, "100 kHz", 0, 65535,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a DPD sub-band frequency"};
inline constexpr ConfigRow kDetectorCompensation{
    "", "Tx compensation power detector pa %s", K::kRealList, "dB", kMinDb, kMaxDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a power-detector compensation (1/32 dB)"};
inline constexpr ConfigRow kCouplerLoss{
    "", "Tx compensation power detector coupler loss %s", K::kReal, "dB", kMinDb, kMaxDb, "0",
    "a coupler loss (1/32 dB)"};
inline constexpr ConfigRow kTrValPath{
    "", "Tr Val Path %s", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0",
    "a path's sub-band transition values"};

inline constexpr const ConfigRow* kAllRows[] = {
    &kAptRefChannel, &kLteBands, &kRoute, &kCalDone, &kTrVal, &kTemperatureIndex, &kPaControlLevel,
    &kHysteresisStart, &kHysteresisEnd, &kPaMode, &kPrf, &kPaGain, &kDc2dcLevel, &kVbiasDac,
    &kVm0, &kVm1, &kPaGainCompensation, &kCompensationFrequency, &kSubbandFrequency,
    &kDetectorCompensation, &kCouplerLoss, &kTrValPath,
};
// clang-format on

}  // namespace lte_dpd_rows
}  // namespace QUORCalibrationLibrary
