#pragma once
// The orderings by which the NR FR1 tests sort their test cases and route entries: strict
// comes-before tests on one field each. Sorting a test-case list stably by band, then by
// duplex mode, puts every FDD case before every TDD case, each group in ascending band, and
// keeps the parsed order (and so the segments' order) of cases on the same band.

#include <algorithm>
#include <vector>

namespace QUORCalibrationLibrary {

template <typename TestCase>
bool NrTestCaseBandComesFirst(const TestCase& a, const TestCase& b) {
    return a.bandNo < b.bandNo;
}
// FDD (1) before TDD (0).
template <typename TestCase>
bool NrTestCaseDuplexComesFirst(const TestCase& a, const TestCase& b) {
    return a.duplexMode > b.duplexMode;
}
template <typename RouteEntry>
bool NrTxRouteComesFirst(const RouteEntry& a, const RouteEntry& b) {
    return a.txRoute < b.txRoute;
}
template <typename RouteEntry>
bool NrRxRouteComesFirst(const RouteEntry& a, const RouteEntry& b) {
    return a.rxRoute < b.rxRoute;
}

template <typename TestCase>
void SortNrTestCases(std::vector<TestCase>* cases) {
    std::stable_sort(cases->begin(), cases->end(), NrTestCaseBandComesFirst<TestCase>);
    std::stable_sort(cases->begin(), cases->end(), NrTestCaseDuplexComesFirst<TestCase>);
}

}  // namespace QUORCalibrationLibrary
