/*
 * Prepares test cases for list mode and resolves what a placed step refers to. The first two
 * public functions write routes and band indexes into the test cases, and the routes must be there
 * before the decomposer turns the cases into units, as it reads them from each case.
 * BuildNrListStepDetail then works from a finished unit back to its car kits and test case. A
 * failed lookup throws, and values already written stay.
 */
#include "nsft/nr/nr_list_v7_steps.h"

#include <cstdio>
#include <string>

#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

[[noreturn]] void ThrowBandNotSupported(uint16_t band) {
    const std::string detail = "Band " + std::to_string(band) + " not support";
    throw CQuorErrorStatus(4005, detail.c_str());
}

// The first entry of the band wins, and the returned reference is valid only as long as the lists
// are.
const NrNsftBandRouteList& FindBand(const NrNsftBandRouteLists& lists, uint16_t band) {
    for (const NrNsftBandRouteList& list : lists) {
        if (list.band == band) {
            return list;
        }
    }
    ThrowBandNotSupported(band);
}

// The result runs parallel to routes, so carkits[i] belongs to routes[i]; the first route without
// a car kit ends the whole lookup.
std::vector<int8_t> Carkits(const std::vector<uint16_t>& routes, NrListPort port,
                            const INrListRouteFacts& facts) {
    std::vector<int8_t> carkits;
    for (uint16_t route : routes) {
        int8_t carkit = kNrListNoCarkit;
        if (!facts.GetCarkit(route, port, carkit)) {
            const std::string path = facts.PathString(route, port != NrListPort::kTx);
            throw CQuorErrorStatus(4005, ErrorDetailCarkitNotFound(path.c_str()).c_str());
        }
        carkits.push_back(carkit);
    }
    return carkits;
}

}  // namespace

void AssignNrListRoutesToTestCases(NrNsftTestCaseList& testCases,
                                   const NrNsftBandRouteLists& txBandRoutes,
                                   const NrNsftBandRouteLists& rxBandRoutes,
                                   const std::function<bool(uint16_t)>& isRxOnlyBand) {
    for (NrNsftTestCase& testCase : testCases) {
        if (!isRxOnlyBand(testCase.bandNo)) {
            // Set before the Rx lookup, so a band missing only from the Rx lists throws with the
            // case's Tx routes already replaced.
            testCase.txRoutes = FindBand(txBandRoutes, testCase.bandNo).routes;
        }
        testCase.rxRoutes = FindBand(rxBandRoutes, testCase.bandNo).routes;
    }
}

void SetNrListTestCaseBandIndexes(NrNsftTestCaseList& testCases,
                                  const std::function<uint8_t(uint16_t band)>& bandIndex,
                                  std::vector<std::string>* lines) {
    for (NrNsftTestCase& testCase : testCases) {
        const uint8_t index = bandIndex(testCase.bandNo);
        if (lines != nullptr) {
            char line[96];
            std::snprintf(line, sizeof line,
                          "testCase(%u) testCaseSegment(%u) bandNo(%u) bandIndex(%u)",
                          static_cast<unsigned>(testCase.testCaseNo),
                          static_cast<unsigned>(testCase.testcaseSegmentIndex),
                          static_cast<unsigned>(testCase.bandNo), static_cast<unsigned>(index));
            lines->push_back(line);
        }
        if (index == 255) {
            ThrowBandNotSupported(testCase.bandNo);
        }
        testCase.bandIndex = index;
    }
}

NrListStepDetail BuildNrListStepDetail(const NrListModeTestUnit& unit,
                                       NrNsftTestCaseList& testCases,
                                       const INrListRouteFacts& facts) {
    NrListStepDetail detail;
    // Needed for each type, since an Rx unit holds its trigger route in txRoutes.
    detail.txCarkits = Carkits(unit.txRoutes, NrListPort::kTx, facts);
    // A Tx unit's Rx route is its sync route, received on the main path.
    if (NrListHasTx(unit.testType) || NrListHasRxm(unit.testType)) {
        detail.rxmCarkits = Carkits(unit.rxRoutes, NrListPort::kRxm, facts);
    }
    if (NrListHasRxd(unit.testType)) {
        detail.rxdCarkits = Carkits(unit.rxRoutes, NrListPort::kRxd, facts);
    }
    // Segments can share a case number, so both must match. The pointer set here leads into the
    // caller's list and lasts only as long as that element.
    for (NrNsftTestCase& testCase : testCases) {
        if (testCase.testCaseNo == unit.testCaseIndex &&
            testCase.testcaseSegmentIndex == unit.testCaseSegmentIndex) {
            detail.testCase = &testCase;
            return detail;
        }
    }
    throw CQuorErrorStatus(3000, "Logic error, testcase not found");
}

}  // namespace QUORCalibrationLibrary
