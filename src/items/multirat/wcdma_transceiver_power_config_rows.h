#pragma once
// The rows of the WCDMA transceiver power test: one section per test case. The band is a
// WCDMA band index the phone's band tables know; the channel and the power steps go to the
// phone in 16 bits (the steps in whole dBm); the two ranges are only compared with the phone's
// report, so any finite number reads.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace wcdma_transceiver_power_rows {

inline constexpr char kCaseSection[] = "WCDMA Transceiver Power Test Case_%d";
inline constexpr int kMaxTestCases = 300;
// The step index is 8 bits wide.
inline constexpr size_t kMaxSteps = 255;

// clang-format off
inline constexpr ConfigRow kBandIndicator{
    "", "Band Indicator", ConfigKind::kInteger, "", 0, 18, "0",
    "the WCDMA band index (band number less one)"};
inline constexpr ConfigRow kUplinkChannel{
    "", "Uplink Channel", ConfigKind::kInteger, "", 0, 65535, "9612",
    "the uplink UARFCN (16 bits)"};
inline constexpr ConfigRow kUplinkPower{
    "", "Uplink Power (dBm)", ConfigKind::kIntegerList, "dBm", -32768, 32767, "1",
    "the power steps in whole dBm (16 bits)"};
inline constexpr ConfigRow kTpcHighRange{
    "", "Tpc Power High Range (dBm)", ConfigKind::kReal, "dBm", -kAnyFinite, kAnyFinite, "-1.0",
    "the transceiver power's upper range"};
inline constexpr ConfigRow kMaxTpcHighRange{
    "", "Max Tpc Power High Range (dBm)", ConfigKind::kReal, "dBm", -kAnyFinite, kAnyFinite,
    "-1.0", "the maximum transceiver power's upper range"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {&kBandIndicator, &kUplinkChannel, &kUplinkPower,
                                                &kTpcHighRange, &kMaxTpcHighRange};

}  // namespace wcdma_transceiver_power_rows
}  // namespace QUORCalibrationLibrary
