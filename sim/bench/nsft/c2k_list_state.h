#pragma once
// What the C2K list mode keeps between calls: on the phone the legacy command set's Tx levels,
// the receiver it counts frames on and what its last plan reported; on the instrument the
// list pre-setting, the plan armed and what it measured of the phone's run.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/c2k_list.h"

namespace quorsim {

using QUORCalibrationLibrary::kC2kListMaxLevels;
using QUORCalibrationLibrary::kC2kListMaxSteps;

// What a phone reported of one plan it ran.
struct C2kListPhoneReport {
    std::uint32_t stepCount = 0;
    std::array<std::uint32_t, kC2kListMaxSteps> badFrames{};
    std::array<std::uint32_t, kC2kListMaxSteps> totalFrames{};
    std::array<std::uint32_t, kC2kListMaxSteps> rssiLevels{};
    std::array<std::array<double, kC2kListMaxLevels>, kC2kListMaxSteps> mainDbm{};
    std::array<std::array<double, kC2kListMaxLevels>, kC2kListMaxSteps> diversityDbm{};
    double durationMs = 0.0;  // how long the plan ran
};

struct C2kListPhone {
    QUORCalibrationLibrary::C2kListTxLevelRequest txLevels{};
    int listeningPath = 0;  // 0 main, 1 diversity
    std::optional<C2kListPhoneReport> report;
};

struct C2kListTester {
    bool preset = false;
    std::optional<QUORCalibrationLibrary::C2kListTesterPlan> plan;
    unsigned int planSize = 0;  // 1776 the legacy form, 1784 the multi-mode one
    // What the plan measured of the phone's last run; nothing before the phone ran it.
    std::optional<QUORCalibrationLibrary::C2kListTesterResult> result;
    C2kListInstrumentFaults faults;
};

}  // namespace quorsim
