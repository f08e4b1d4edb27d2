#pragma once
// The LTE NSFT Rx test's records and arithmetic without the phone or the instrument: the
// results a test case keeps per step, the requests of the tester's downlink and the phone's
// mixed Rx start, the averaging of a mixed Rx report, the BER of a step, the downlink power of
// a step and the limits the Rx check judges each value against.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "nsft/lte/lte_nsft_base_common_config.h"
#include "nsft/lte/lte_nsft_base_test_case.h"
#include "platform/instrument_lte_nsft_records.h"
#include "platform/quor_core_lte_nsft_records.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_base {

// The path modes of the Rx test and check: both paths at once, the main path, the diversity.
enum RxPathMode : uint8_t { kBothPaths = 0, kMainPath = 1, kDiversityPath = 2 };

// Whether a path (0 main, 1 diversity) is measured in a path mode.
bool PathInMode(RxPathMode mode, int path);

// One step's readings. A reading the step did not take is unset.
struct RxStepResult {
    std::array<std::optional<double>, 3> berPct{};    // by path mode
    std::optional<double> rsrp[2], rsrq[2], rssi[2];  // main, diversity
};
// A test case's readings, one per step (at most the sweep table's 90).
using RxCaseResults = std::vector<RxStepResult>;

// The steps of a test case's Rx part: the sweep's points or the step list's count.
uint32_t RxStepCount(const LteNsftBaseTestCase& testCase);
// The downlink power of step s for the path mode: a sweep's point from its start toward its
// end, else the step list of the mode.
double RxStepPower(const LteNsftBaseTestCase& testCase, RxPathMode mode, uint32_t step);
// The BER, RSRP, RSRQ and RSSI maps of step s (a sweep has one of each).
std::array<uint8_t, 4> RxStepMaps(const LteNsftBaseTestCase& testCase, uint32_t step);

LteNsftInitiateBerRequest InitiateBerRequest(const LteNsftBaseTestCase& testCase);
LteMixRxRequest MixRxRequest(const LteNsftBaseTestCase& testCase, uint8_t measurementCount,
                             int16_t afcDac, bool main, bool diversity);

// The mean of each of a report's arrays (1/128 dB) over its first values, the count taken at
// most at the ten the report holds; none when the report carries no value.
struct MixRxAverages {
    double rssi[2], rsrp[2], rsrq[2];  // main, diversity
};
std::optional<MixRxAverages> AverageMixRxReport(const LteMixRxReport& report);

// The BER (%) once enough blocks arrived: at least `needed` and at least one.
std::optional<double> BerOnceEnough(uint32_t good, uint32_t errors, uint32_t needed);

// One value the Rx check judges: its report item, unit, value and limits.
struct RxCheckRow {
    const char* item;
    const char* unit;
    double value;
    double upper;
    double lower;
};
// The rows of step s of a test case for the path mode, in report order: the BER, then the main
// path's RSRP, RSRQ, RSSI, then the diversity path's (unless skipped); only the values the
// step's maps ask for. A value the test did not read reads NaN, which no limit passes.
std::vector<RxCheckRow> RxCheckRows(const LteNsftBaseTestCase& testCase, const RxStepResult& result,
                                    const LteNsftCommonConfig& config, RxPathMode mode,
                                    uint32_t step);

}  // namespace lte_nsft_base
}  // namespace QUORCalibrationLibrary
