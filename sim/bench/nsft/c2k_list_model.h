#pragma once
// The C2K list mode on the bench (formulas in quorsim/c2k_list.h): the instrument's plan
// checked and armed, and a phone's plan run against it step by step on the step test's model,
// for either command set, each through its own step commands.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/nsft/c2k_list_state.h"

namespace quorsim {

class Bench;

// Why an instrument plan of `size` bytes is refused; nothing when it may be armed.
std::optional<std::string> C2kListTesterPlanFault(
    const QUORCalibrationLibrary::C2kListTesterPlan& plan, unsigned int size);
// Arms the plan: its first step's forward link at the cell search power.
void ArmC2kList(Bench& bench, int handle, const QUORCalibrationLibrary::C2kListTesterPlan& plan,
                unsigned int size);

struct C2kListPhoneStep {
    unsigned int bandClass = 0;
    unsigned int channel = 0;
    unsigned int stepFrames = 0;
    unsigned int ferFrames = 0;
    unsigned int rssiLevels = 0;
    std::optional<double> maxTargetDbm;  // the instrument's expected maximum without
    std::vector<double> txLevelsDbm;
};

// One command set's step on the one C2K radio.
struct C2kListRadio {
    struct Frames {
        int status = 0;  // 0: the traffic channel is up and the counts hold
        std::uint32_t bad = 0;
        std::uint32_t total = 0;
    };
    std::function<Frames(unsigned int bandClass, unsigned int channel, unsigned int frames)> count;
    std::function<bool(unsigned int bandClass, unsigned int channel, double targetDbm)> transmit;
    // Main and diversity, or a non-zero status.
    std::function<int(unsigned int bandClass, unsigned int channel, double* mainDbm,
                      double* diversityDbm)>
        rssi;
};

struct C2kListRun {
    C2kListPhoneReport report;
    int status = 0;  // the first step status that was not 0
};

// The phone runs its steps (Tx segments of `segmentFrames`) against the plan the instrument
// holds armed, which keeps what it measured of them.
C2kListRun RunC2kList(Bench& bench, int handle, const std::vector<C2kListPhoneStep>& steps,
                      unsigned int segmentFrames, const C2kListRadio& radio);

// A result of no measurement: every figure NaN, every flag 0.
QUORCalibrationLibrary::C2kListTesterResult UnmeasuredC2kListResult();
// The steps of a fetched result whose figures are not all measured: the maximum with its
// quality, the minimum and each Tx level of the plan.
std::vector<std::size_t> UnmeasuredC2kListSteps(
    const QUORCalibrationLibrary::C2kListTesterResult& result);

// The doubles of a packed record's array, copied out: the record may lie at any address.
std::vector<double> CopyDoubles(const void* first, std::size_t count);
bool AllFinite(const std::vector<double>& values);

// How long a phone's steps take, in ms.
double C2kListDurationMs(const std::vector<C2kListPhoneStep>& steps);

}  // namespace quorsim
