#pragma once
// What one test case (or segment) measured, per route and bandwidth, and which of its steps
// failed its checks. The test execution creates the reports; the checks judge them step by
// step; the retry flow and the segment merge read and rewrite the marks.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace QUORCalibrationLibrary {

struct LteNsftTxStepReport {
    double txPower = 0;  // dBm
    std::string errorInfo;
    // EVM (%), frequency error (ppm), magnitude error (%), phase error (degree), IQ offset (dB).
    std::array<double, 5> modulation{};
    // Ripple ranges 1, 2, 1 to 2, 2 to 1: 1 failed, 0 passed, -1 not measured.
    std::array<int8_t, 4> flatnessFlags{-1, -1, -1, -1};
    std::array<double, 4> flatness{};  // RP1, RP2, RP12, RP21, dB
    std::array<double, 7> aclr{};      // [0] unused; E-UTRA, UTRA1, UTRA2 lower and upper, dB
    std::array<double, 17> sem{};      // [0] unused; peak power and delta of areas 1 to 4
    double obw = 0;                    // MHz
};

// Per step, in step order: the judgement marks. `judgedSteps` is set by a check that wrote
// the step's verdict, so a step that was never judged (its failed mark false from creation)
// is not mistaken for a pass.
struct LteNsftStepMarks {
    std::vector<bool> failedSteps;
    std::vector<int32_t> stepRetryNo;  // the retry whose passing result replaced the first run
    std::vector<bool> judgedSteps;

    // Brings every mark list to `steps` entries; new entries are unjudged first-run passes.
    void Resize(size_t steps) {
        failedSteps.resize(steps, false);
        stepRetryNo.resize(steps, 0);
        judgedSteps.resize(steps, false);
    }
};

struct LteNsftTxRouteReport : LteNsftStepMarks {
    uint16_t carkit = 0;
    uint16_t txRoute = 0;
    uint8_t bandwidth = 0;  // 0 1.4 MHz ... 5 20 MHz
    std::vector<LteNsftTxStepReport> stepReports;
};

enum LteNsftRxTestType : uint16_t {
    kLteRxRssi = 0,
    kLteRxBer = 1,
    kLteRxBerAndRssi = 2,
    kLteRxSnrSensitivity = 3,
};

struct LteNsftRxStepReport {
    uint16_t rxTestType = kLteRxRssi;
    uint32_t powerStep = 0;        // index into the power list of its type and paths
    uint8_t powerListKind = 3;     // 3 both, 1 RXM, 2 RXD (low two bits)
    uint8_t checkAntennaMask = 0;  // bit 0 RXM, bit 1 RXD; 0: not judged
    double rssiMain = 0, rssiDiv = 0, rsrpMain = 0, rsrpDiv = 0;  // 1/128 dBm
    double rsrqMain = 0, rsrqDiv = 0;                             // 1/128 dB
    uint32_t berOkMain = 0, berOkDiv = 0, berNgMain = 0, berNgDiv = 0;
    double sensitivityMain = 0, sensitivityDiv = 0;  // dBm
    // Hz; RXM tone 1, RXD tone 1, RXM tone 2, RXD tone 2, ...
    std::array<int32_t, 8> toneFrequencyError{};
    std::string errorInfoMain;
    std::string errorInfoDiv;
};

// An Rx route at one bandwidth with its step reports (the V7 ones, or a shorter form's).
template <class StepReport>
struct LteNsftRxRouteReportOf : LteNsftStepMarks {
    uint8_t bandwidth = 0;
    uint16_t rxRoute = 0;
    std::vector<uint8_t> carkits;
    std::vector<StepReport> stepReports;
};
using LteNsftRxRouteReport = LteNsftRxRouteReportOf<LteNsftRxStepReport>;

// One RX step of a route report.
struct LteNsftRxStepKey {
    uint32_t rxTestType = 0;
    uint32_t powerStep = 0;
    uint32_t reportSeq = 0;  // position in the route report's stepReports
    uint32_t powerListKind = 0;
};

// A route at one bandwidth: the unit a report, a retry selection and a merge stand for.
struct LteNsftRouteAtBandwidth {
    uint16_t route = 0;
    uint8_t bandwidth = 0;
    bool operator<(const LteNsftRouteAtBandwidth& other) const {
        return std::make_pair(route, bandwidth) < std::make_pair(other.route, other.bandwidth);
    }
    bool operator==(const LteNsftRouteAtBandwidth& other) const {
        return route == other.route && bandwidth == other.bandwidth;
    }
};

using LteNsftTxStepSelection = std::map<LteNsftRouteAtBandwidth, std::vector<bool>>;
using LteNsftRxStepSelection = std::map<LteNsftRouteAtBandwidth, std::vector<LteNsftRxStepKey>>;

}  // namespace QUORCalibrationLibrary
