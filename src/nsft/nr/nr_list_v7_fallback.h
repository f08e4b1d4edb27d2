#pragma once
// What the NR list-mode test leaves to the traditional test, and how its results come back: a
// copy of each test-case segment with the routes the decomposition could not place (Tx and Rx
// sets of one segment in one copy), a whole copy of every case on a band the phone can only
// receive on, and the traditional reports appended to the list-mode cases. A value rule: the
// Rx-only band test comes in as a function; failures are thrown as CQuorErrorStatus after their
// error line is added.

#include <cstdint>
#include <functional>

#include "nsft/nr/nr_list_v7_print.h"
#include "nsft/nr/nr_list_v7_units.h"

namespace QUORCalibrationLibrary {

// Appends a copy per route set, its reports empty; a set naming a segment `testCases` does not
// hold is 3000 "Logic error, testcase not found".
void CollectTRxRouteTestCase(const NrNsftTestCaseList& testCases, const NrTradRouteSets& rxSets,
                             const NrTradRouteSets& txSets, NrNsftTestCaseList& out,
                             NrListLogLines& lines);
// Appends a whole copy of every case on an Rx-only band.
void CollectRxOnlyBandTestCase(const NrNsftTestCaseList& testCases,
                               const std::function<bool(uint16_t band)>& isRxOnlyBand,
                               NrNsftTestCaseList& out, NrListLogLines& lines);
// Appends each source case's Rx, then Tx, route reports to the target case of the same
// segment; a source segment the target does not hold is 3000 "Logic error, testcase not found".
void CopyTRxReport(NrNsftTestCaseList& target, const NrNsftTestCaseList& source,
                   NrListLogLines& lines);

}  // namespace QUORCalibrationLibrary
