#pragma once
// The LTE phone's own sweep of CAP IDs (the FHC AFC) that the multi-mode AFC items measure
// instead of single tones when the phone and the instrument both can: the instrument is set up
// for the sweep's frequency, power and step count and initiated, the phone runs the sweep and
// lists the CAP IDs it sent, and the instrument answers the frequency error of each step. The
// caller evaluates the points with its cubic.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/quor_core_crystal_records.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

// The fewest steps a cubic can be fitted to, and the most the phone's confirm lists.
inline constexpr uint8_t kMmAfcFhcMinSteps = 4;
inline constexpr uint8_t kMmAfcFhcMaxSteps = static_cast<uint8_t>(kErfFhcAfcMaxSteps);

// The steps of the sweep that the LTE capability item lte_afc_fhc asks for (its value's low
// 8 bits).
uint8_t MmAfcFhcStepCount(uint32_t lteAfcFhcWord);

// Whether the sweep is measured: the capability item's bit 0 and the instrument's FHC AFC
// flag (byte 58 of its LTE specific settings). The settings query goes through `calls`: a
// refused query would change the form of the measurement unnoticed.
bool MmAfcFhcSweepChosen(int handleId, const CheckedCalls& calls, uint32_t lteAfcFhcWord);

struct MmAfcFhcSweepSetUp {
    uint16_t bandNumber = 0;
    uint16_t ulFrequency = 0;      // 100 kHz
    uint16_t frequencyOffset = 0;  // 100 kHz
    double ulPowerDbm = 0.0;
    uint8_t stepCount = 0;  // kMmAfcFhcMinSteps .. kMmAfcFhcMaxSteps, checked by the caller
};

struct MmAfcFhcSweep {
    uint8_t count = 0;
    std::array<double, kMmAfcFhcMaxSteps> capIds{};
    std::array<double, kMmAfcFhcMaxSteps> errorsHz{};
};

// Runs the sweep: the instrument's set-up and initiation, the phone's sweep, the fetch of the
// errors. Every call goes through `calls` (the phone command's failure is the caller's); a
// refused fetch goes to `fetchRefused` when one is given (it must throw), else through
// `calls` too.
MmAfcFhcSweep RunMmAfcFhcSweep(int handleId, unsigned int timeoutMs, const CheckedCalls& calls,
                               const MmAfcFhcSweepSetUp& setUp,
                               const std::function<void()>& fetchRefused);

}  // namespace QUORCalibrationLibrary
