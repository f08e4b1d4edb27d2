#pragma once
// The steps both generations of the DPD smart characterisation's RF KPI test take alike: a new
// attempt's record, the judgement of a transmit reading against the limits of the LUT, and the
// receiver's de-sense search with its report lines. How each generation transmits is its own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lab/dpd_smart/dpd_decision.h"
#include "lab/dpd_smart/dpd_report_lines.h"
#include "lab/dpd_smart/dpd_smart_settings.h"
#include "lab/smart/mix_rx_step.h"
#include "lab/smart/smart_char_test_case.h"
#include "lab/smart/smart_kpi_steps.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

// A new attempt measures from scratch: what a failed one left must not reach the record; where
// it belongs and the powers it was asked for stay.
void ClearMeasurement(DpdRfKpiResult* r);

// The retry of one RF KPI test's attempts: each retry logged with the candidate, blank, test
// case number and power step; past `retryCount` (a negative one is none) `exhausted` throws.
SmartKpiRetry DpdKpiRetry(uint32_t handleId, int32_t retryCount, uint16_t candidate,
                          uint16_t blankIdx, uint16_t testCaseNumber, uint16_t powerStepIdx,
                          std::function<void()> stopTestMode, std::function<void()> checkStop,
                          std::function<void(const CQuorErrorStatus&)> exhausted);

// The channel a transmit reading is judged on.
struct DpdTxShape {
    bool lte = true;
    double ulBwMhz = 0.0;
    int bwIndex = 0;  // the RAT's channel bandwidth index
};

// Takes the reading into the record and judges it, and the record's current and spurs,
// against the limits of `lut` (strict comparisons; a test the step does not ask for neither
// passes nor fails), with the power against `checkPower`. Without a power supply the current
// is not judged either.
void JudgeTx(const DpdRfKpiSettings& limits, uint8_t lut, const DpdTxShape& shape,
             const SmartCharSubCase& step, const SmartTxReading& reading, double checkPower,
             bool powerSupply, DpdRfKpiResult* r);

// The instrument's presetting record of a test case, sent through the checked call: LTE with
// the band and the two-carrier flag, NR with the bandwidths and the average count.
void SendLtePresetting(const CheckedCalls& calls, uint32_t handleId, uint16_t band, uint8_t cca);
void SendNrPresetting(const CheckedCalls& calls, uint32_t handleId, uint8_t ulBwMhz,
                      uint8_t dlBwMhz, uint16_t averageCount);

// What the de-sense search of one power step needs of its item.
struct DpdDesenseSetup {
    uint32_t handleId = 0;
    bool lte = true;
    bool afterTx = false;  // a transmit measurement came before (the LTE receiver is set up)
    bool tdd = false;
    uint32_t dlScsEnum = 0;
    uint8_t lteDlBandwidthIndex = 0;
    double ulTestDbm = 0.0;  // the uplink of the second sweep
    double berCriterion = 0.0;
    bool unitTest = false;  // a failed sweep does not end the search
    bool pause = false;
    uint32_t measCount = 0;  // reports per step
    uint16_t rxRoute = 0;    // the Rx sync route
    uint16_t txRoute = 0;    // the verify index of the CID under test
    SmartDesensePass pass;
    DpdDesenseSearch keys;  // the line's key columns and the de-sense limit
};

// What differs by generation in a de-sense search: the duplex rule, the bandwidth index and the
// modulation order are each item's own, the LUT of the spec too.
struct DpdDesenseItem {
    uint32_t handleId = 0;
    bool lte = true;
    bool tdd = false;
    uint8_t lteDlBandwidthIndex = 0;
    uint32_t modulationOrder = 0;
    uint8_t lut = 0;
    bool unitTest = false;
    bool pause = false;
    uint16_t rxRoute = 0;
};

// The search of power step `step` of `t` for the candidate at the position, after a transmit
// measurement or not, with the second sweep's uplink at `ulTestDbm`.
DpdDesenseSetup DesenseSetupOf(const DpdDesenseItem& item, const DpdRfKpiSettings& k,
                               const DpdTestPosition& at, const SmartCharTestCase& t,
                               const SmartCharSubCase& step, uint16_t candidate, bool afterTx,
                               double ulTestDbm);

struct DpdDesenseHooks {
    std::function<void()> checkStop;
    std::function<void()> stopTestMode;
    std::function<void(const std::string&)> reportLine;  // once the search is over
};

// The cell's downlink power of the RAT under test.
void ChangeCellPower(const CheckedCalls& calls, uint32_t handleId, bool lte, double dbm);

// The two sweeps (uplink off at 0 dBm, then at the test power) down from the step's start:
// each sweep's sensitivity point is the first step meeting the BER criterion whose next step
// misses it. Fills the record's points and, when both sweeps found one, its de-sense; the
// search's report lines go to `hooks.reportLine` at its end. False when a sweep failed (a
// refused command, no sensitivity point).
bool RunDesenseSearch(const CheckedCalls& calls, const DpdDesenseSetup& setup,
                      const SmartCharTestCase& t, const SmartCharSubCase& step,
                      const DpdDesenseHooks& hooks, DpdRfKpiResult* r);

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
