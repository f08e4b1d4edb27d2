#pragma once
// The rules of the legacy C2K non-signalling tests that need no phone: the frame error rate of
// a count, the spurious margins of a measurement, the list plans' step lengths and wait, and
// which list steps a count may name.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_c2k_nsft_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kC2kNsftCaseCount = 30;
inline constexpr size_t kC2kNsftLevelCount = 10;
inline constexpr uint32_t kC2kListFrameCap = 200;
inline constexpr uint32_t kC2kFrameMs = 20;
// What every command of the tests waits, the traffic channel's rate and radio configuration,
// and the instrument's Rx path types.
inline constexpr unsigned int kC2kNsftTimeoutMs = 5000;
inline constexpr unsigned int kC2kPowerUpRate = 10;
inline constexpr unsigned int kC2kRadioConfiguration = 3;
inline constexpr uint32_t kC2kMainPathType = 1;
inline constexpr uint32_t kC2kDiversityPathType = 2;

// The FER in percent of `bad` of `total` frames, as a real fraction (2 of 300 is 0.667 %, not
// the 0 an integer division gives). A count of no frames is 100 %: nothing was received, which
// must never pass a limit below 100 %.
double C2kFerPercent(uint32_t bad, uint32_t total);

// The four spurious levels in the order the report shows them (lower alternate, lower
// adjacent, upper adjacent, upper alternate) and their margins to the specification: -54 dBc
// at the alternate offsets, -42 dBc at the adjacent ones.
struct C2kSpurMargins {
    double levelDbc[4];
    double marginDb[4];
};
C2kSpurMargins C2kSpurMarginsOf(const C2kNsftMaxPowerResult& result);

// The frames of a list step: `frames` the case's FER frames after the cap, `txLevels` the Tx
// power levels each step sends (0 in the diversity plan). The first step runs max(frames,
// 2 tx + 4); a later one frames + 3 when frames reach 2 tx + 4, else 2 tx + 7.
uint32_t C2kListStepFrames(bool firstStep, uint32_t frames, uint32_t txLevels);
// The FER frames a list step counts: at most 200.
inline uint32_t C2kListCappedFrames(uint32_t frames) {
    return frames < kC2kListFrameCap ? frames : kC2kListFrameCap;
}

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The frames of a multi-mode list step: the first step of a plan runs max(frames, floor), each
// later one 3 more for the phone to retune. The floor is (tx + 2) x 5 in a main plan (tx the Tx
// power levels each step sends) and 10 in a diversity plan.
inline uint32_t MmC2kListStepFrames(bool firstStep, uint32_t frames, uint32_t floor) {
    const uint32_t length = frames > floor ? frames : floor;
    return firstStep ? length : length + 3;
}
inline uint32_t MmC2kListMainFloor(uint32_t txLevels) {
    return (txLevels + 2) * 5;
}
inline constexpr uint32_t kMmC2kListDiversityFloor = 10;

}  // namespace QUORCalibrationLibrary
