#pragma once
// The V2 LTE NSFT checks as values: the report entries of one Rx step and of one Tx step (or
// a sweep's Tx route) with the value each judges and its limits, in report order. The item
// writes them; nothing here touches the report, the phone or the instrument.

#include <cstdint>
#include <vector>

#include "nsft/lte/lte_nsft_base_common_config.h"
#include "nsft/lte/lte_nsft_base_test_case.h"
#include "nsft/lte/lte_nsft_v2_results.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v2 {

// One report entry. A line is written as is; a range judges lower <= value <= upper; an upper
// check only the upper limit; a flag is a pass/fail/not-measured summary (1, 0, -1).
struct CheckEntry {
    enum class Kind : uint8_t { kLine, kRange, kUpper, kFlag };
    Kind kind;
    const char* item;  // the line's text for kLine
    const char* unit;
    double value;
    double upper;
    double lower;
    int8_t flag;
};

// Whether every entry passes as the report judges it (a value inside its limits and not NaN, a
// summary flag other than 1), without reporting anything: for a retry's own judgement.
bool CheckEntriesPass(const std::vector<CheckEntry>& entries);

// The Rx steps a test case judges: its sweep points or its step list, at most the five a route
// block holds.
uint32_t RxStepCount(const LteNsftBaseTestCase& testCase);
// The downlink power of Rx step s: the sweep's point or the step list's power.
double RxStepPower(const LteNsftBaseTestCase& testCase, uint32_t step);

// The rows of Rx step s at downlink power `power`: BER, then the main path's RSRP, RSRQ, RSSI,
// then the diversity path's unless skipped; only what the step's maps ask for. The record's
// values are in 1/128 dB with RSSI of the whole bandwidth.
std::vector<CheckEntry> RxStepChecks(const LteNsftBaseTestCase& testCase,
                                     const LteNsftRxStepResult& result,
                                     const LteNsftCommonConfig& config, uint32_t step);

// The entries of Tx step s of a step-list test case measured at bandwidth code `bandwidth`:
// power, modulation, ACLR, SEM and flatness, each only when the step's map asks for it.
std::vector<CheckEntry> TxStepChecks(const LteNsftBaseTestCase& testCase,
                                     const LteNsftTxResultBlock& block,
                                     const LteNsftCommonConfig& config, uint8_t bandwidth,
                                     uint8_t step);
// The Tx power of sweep step s: start + s x step.
double TxSweepStepPower(const LteNsftBaseTestCase& testCase, uint32_t step);
// The "TX Power" rows of a sweep test case's route block: every step of the block (at most
// eight) against its sweep power within the common Tx power tolerance.
std::vector<CheckEntry> TxSweepChecks(const LteNsftBaseTestCase& testCase,
                                      const LteNsftTxResultBlock& block,
                                      const LteNsftCommonConfig& config);

}  // namespace lte_nsft_v2
}  // namespace QUORCalibrationLibrary
