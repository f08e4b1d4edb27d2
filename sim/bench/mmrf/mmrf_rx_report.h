#pragma once
// What a multi-mode RF Rx route reports on an antenna path for the level at that antenna, in
// 1/32 dBm: the level less the route's loss in the power mode and gain step at the phone's
// temperature, plus the loss the phone stores for them (its calibration), with the reading's
// noise (drawn only for a level the path reads). A path that hears nothing
// reports the route's floor, a level above saturation -32768. Every LTE and NR receive report
// of the bench (fast-hopping steps, the LTE RSSI command) comes from here.

#include <cstdint>
#include <functional>
#include <optional>

#include "quorsim/mmrf_truth.h"

namespace quorsim {

inline constexpr std::int16_t kMmrfRssiSaturated = -32768;

std::int16_t MmrfRxReport(const MmrfRxRouteTruth& route, std::optional<double> antennaDbm, int path,
                          int powerMode, int nvIndex, std::uint32_t frequencyKhz,
                          double temperatureC, const std::function<double()>& noise,
                          int storedLoss);

// The same with the route's loss at 25 degrees given (a GBG step's, say).
std::int16_t MmrfRxReportOfLoss(const MmrfRxRouteTruth& route, std::optional<double> antennaDbm,
                                int path, double lossDb, std::uint32_t frequencyKhz,
                                double temperatureC, const std::function<double()>& noise,
                                int storedLoss);

}  // namespace quorsim
