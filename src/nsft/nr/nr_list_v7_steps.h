#pragma once
// What the NR list-mode commands need of a placed step beyond its unit: the routes of every
// test case taken from the per-band route lists, and for one step the car kit of each of its
// routes and the test case (segment) whose configuration and reports the step uses.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "nsft/nr/nr_list_v7_units.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

// The test routes of one band after the bypass lists, as the route agent lists them.
using NrNsftBandRouteList = MmrfCompensationRouteEntry;
using NrNsftBandRouteLists = MmrfCompensationRouteList;

// Gives every test case its band's Rx routes and, unless the band is Rx-only, its Tx routes
// (an Rx-only band keeps the Tx routes it has). A band missing from a list is 4005 "Band <n>
// not support"; cases before it keep what they were given.
void AssignNrListRoutesToTestCases(NrNsftTestCaseList& testCases,
                                   const NrNsftBandRouteLists& txBandRoutes,
                                   const NrNsftBandRouteLists& rxBandRoutes,
                                   const std::function<bool(uint16_t)>& isRxOnlyBand);

// Stores each test case's band index, in list order; the lookup's 255 (a band the phone's
// generation cannot index) is 4005 "Band <n> not support", and cases before it keep theirs.
// Each case looked up, the failing one too, adds its line to `lines`.
void SetNrListTestCaseBandIndexes(NrNsftTestCaseList& testCases,
                                  const std::function<uint8_t(uint16_t band)>& bandIndex,
                                  std::vector<std::string>* lines = nullptr);

struct NrListStepDetail {
    std::vector<int8_t> txCarkits;   // per Tx route
    std::vector<int8_t> rxmCarkits;  // per Rx route when the type has Tx or the main path
    std::vector<int8_t> rxdCarkits;  // per Rx route when the type has the diversity path
    NrNsftTestCase* testCase = nullptr;
};

// A route without a car kit is 4005 "Carkit not found, TestPath:<path>"; a unit whose test
// case segment is not in the list is 3000 "Logic error, testcase not found".
NrListStepDetail BuildNrListStepDetail(const NrListModeTestUnit& unit,
                                       NrNsftTestCaseList& testCases,
                                       const INrListRouteFacts& facts);

}  // namespace QUORCalibrationLibrary
