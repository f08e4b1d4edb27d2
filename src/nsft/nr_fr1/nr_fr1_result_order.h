#pragma once
// The order the NR FR1 list-mode results are checked and printed in, once every action has
// run: test cases FDD first (each duplex group in the order its sections were read), and each
// case's step reports by route, within a route by power step. The report lines and the failed
// steps stage 6 collects follow this order.
//
// The order is a template over the records: a test case needs duplexMode and its report
// vector (txTestReportVec or rxTestReportVec), a report route and powerStepIndex. It is the
// traditional TAS executor's order (a report's TAS states are never keys here), so both share
// one chain of passes.

#include <cstdint>
#include <vector>

#include "nsft/tas/step_order.h"

namespace QUORCalibrationLibrary {

template <class TxCase, class RxCase>
void SortNrFr1TestcaseResults(std::vector<TxCase>& txTestcases, std::vector<RxCase>& rxTestcases) {
    ApplyTasResultOrder(txTestcases, rxTestcases, RxReportStates::kIgnored);
}

// The step-report comparisons the result orders apply: each is an ascending comparison of one
// field (true when the first report's field is the smaller).
inline constexpr auto kCompareReportPowerStep = step_keys::kPowerStep;
inline constexpr auto kCompareReportRoute = step_keys::kRoute;

// The order of list-mode command records by their one-byte sort key, larger keys first; with
// a stable sort, records of equal keys keep their order.
struct CompareSortKeyDescending {
    template <class Record>
    bool operator()(const Record& a, const Record& b) const {
        return static_cast<uint8_t>(a.sortKey) > static_cast<uint8_t>(b.sortKey);
    }
};

}  // namespace QUORCalibrationLibrary
