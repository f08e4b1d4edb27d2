#pragma once
// The configuration rows of the WCDMA AFC item: "WCDMA AFC table" of the CFG file and the
// crystal keys of the INI section it reads its initial values from ("WCDMA AFC control" or
// "AFC control", given by the read). The AFC DAC is 13 bits wide; UARFCNs are 14 bits.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kWcdmaAfcTableSection[] = "WCDMA AFC table";

namespace wcdma_afc_rows {

using K = ConfigKind;

// clang-format off
inline constexpr double kMaxAfcDac = 8191;
inline constexpr double kMaxUarfcn = 16383;

inline constexpr ConfigRow kDownlinkUarfcn{
    kWcdmaAfcTableSection, "WCDMA_AFC_UARFCN_DL", K::kInteger, "", 0, kMaxUarfcn, "10700",
    "the downlink UARFCN of the AFC measurement"};
// "BAND" and the band number; the number picks the band's frequency scale.
inline constexpr ConfigRow kBand{
    kWcdmaAfcTableSection, "WCDMA_AFC_BAND", K::kText, "", 0, 0, "BAND1", "the AFC band"};
inline constexpr ConfigRow kDownlinkPower{
    kWcdmaAfcTableSection, "WCDMA_AFC_P_DL", K::kReal, "dBm", -130, 0, "-50.0",
    "the downlink power of the AFC measurement"};
inline constexpr ConfigRow kUplinkUarfcn{
    kWcdmaAfcTableSection, "WCDMA_AFC_UARFCN_UL", K::kInteger, "", 0, kMaxUarfcn, "9750",
    "the uplink UARFCN of the AFC measurement"};
// Kept in 16 bits and counted by a 16-bit loop.
inline constexpr ConfigRow kMeasureCount{
    kWcdmaAfcTableSection, "WCDMA_AFC_MEASURE_COUNT", K::kInteger, "", 0, 65535, "10",
    "the measurements per AFC DAC"};
inline constexpr ConfigRow kDac1{
    kWcdmaAfcTableSection, "WCDMA_AFC_DAC1", K::kInteger, "DAC", 0, kMaxAfcDac, "4200",
    "the first AFC DAC of the slope (13 bits)"};
inline constexpr ConfigRow kDac2{
    kWcdmaAfcTableSection, "WCDMA_AFC_DAC2", K::kInteger, "DAC", 0, kMaxAfcDac, "4800",
    "the second AFC DAC of the slope (13 bits)"};
inline constexpr ConfigRow kMaxInitDac{
    kWcdmaAfcTableSection, "WCDMA_MAX_INIT_AFC_DAC", K::kInteger, "DAC", 0, kMaxAfcDac, "5500",
    "the highest initial AFC DAC"};
inline constexpr ConfigRow kMinInitDac{
    kWcdmaAfcTableSection, "WCDMA_MIN_INIT_AFC_DAC", K::kInteger, "DAC", 0, kMaxAfcDac, "3900",
    "the lowest initial AFC DAC"};
inline constexpr ConfigRow kMaxSlope{
    kWcdmaAfcTableSection, "WCDMA_MAX_AFC_SLOPE", K::kReal, "Hz per DAC", -100, 100, "10.0",
    "the highest AFC slope"};
inline constexpr ConfigRow kMinSlope{
    kWcdmaAfcTableSection, "WCDMA_MIN_AFC_SLOPE", K::kReal, "Hz per DAC", -100, 100, "3.0",
    "the lowest AFC slope"};
inline constexpr ConfigRow kInitialValue{
    "", "Initial value", K::kInteger, "DAC", 0, kMaxAfcDac, "4500",
    "the initial AFC DAC (13 bits)"};
inline constexpr ConfigRow kInitialSlope{
    "", "Slope", K::kReal, "Hz per DAC", -100, 100, "7.0", "the initial AFC slope"};

inline constexpr const ConfigRow* kAllRows[] = {
    &kDownlinkUarfcn, &kBand, &kDownlinkPower, &kUplinkUarfcn, &kMeasureCount, &kDac1, &kDac2,
    &kMaxInitDac, &kMinInitDac, &kMaxSlope, &kMinSlope, &kInitialValue, &kInitialSlope,
};
// clang-format on

}  // namespace wcdma_afc_rows
}  // namespace QUORCalibrationLibrary
