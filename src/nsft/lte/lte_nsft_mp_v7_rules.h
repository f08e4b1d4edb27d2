#pragma once
// The rules of the multi-port V7 list-mode LTE test that need neither phone nor instrument: the
// bandwidth test that decides whether Rx may ride on the Tx plans (port broadcast), the
// correction of the phone's list-mode Rx levels by the car kit's cable loss and the bandwidth,
// and the walk that takes a test case's routes into steps of eight.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace QUORCalibrationLibrary {

// The phases of the test: Tx (with Rx when broadcasting), Rx main path, Rx diversity path.
inline constexpr uint32_t kLteNsftMpV7StateTx = 0;
inline constexpr uint32_t kLteNsftMpV7StateRxm = 1;
inline constexpr uint32_t kLteNsftMpV7StateRxd = 2;
// The plans name a test case in one byte.
inline constexpr uint16_t kLteNsftMpV7MaxCaseNumber = 255;
// A step takes at most eight routes per side.
inline constexpr size_t kLteNsftMpV7StepRoutes = 8;
// The bandwidth lists compare at most six codes.
inline constexpr size_t kLteNsftMpV7Bandwidths = 6;

// True when each of the first six codes of `inner` is among the first six of `outer`.
bool LteNsftMpV7BandwidthsContained(const std::vector<uint8_t>& outer,
                                    const std::vector<uint8_t>& inner);

// What turns an RSSI per resource block into the whole bandwidth's, in dB, by bandwidth code
// (10 log10 of the code's resource blocks; an unknown code counts 25).
double LteNsftMpV7BandwidthTermDb(uint8_t code);

// One path's levels in 1/128 dB.
struct LteNsftMpV7Levels {
    int32_t rssi = 0;
    int32_t rsrp = 0;
};
// A loss in dB as the phone's level unit (1/128 dB), cut toward zero.
int32_t LteNsftMpV7LossQ7(double lossDb);
// The phone's RSSI per resource block and RSRP raised by the cable loss of the path's car kit
// (cut to 1/128 dB), the RSSI then by the bandwidth term (cut again).
LteNsftMpV7Levels LteNsftMpV7CorrectLevels(int16_t rssi, int16_t rsrp, double lossDb,
                                           uint8_t bandwidthCode);

// The next step's routes of a list walked from `next`: each route `usable` accepts takes a
// place until eight are placed, each route it refuses is consumed without one; `next` ends past
// every route consumed.
std::vector<uint16_t> LteNsftMpV7NextStepRoutes(const std::vector<uint16_t>& routes, size_t& next,
                                                const std::function<bool(uint16_t)>& usable);

}  // namespace QUORCalibrationLibrary
