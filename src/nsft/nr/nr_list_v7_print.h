#pragma once
// The log lines of the NR list-mode test units and plan, in the order the test writes them.
// The test adds its own "<name>()" line first and writes each line at its level.

#include <string>
#include <vector>

#include "nsft/nr/nr_list_v7_plan.h"
#include "nsft/nr/nr_list_v7_steps.h"

namespace QUORCalibrationLibrary {

struct NrListLogLine {
    bool error = false;
    std::string text;
};
using NrListLogLines = std::vector<NrListLogLine>;

// printf into a string (lines up to 1,023 characters).
std::string NrListFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

NrListLogLines NrListTestUnitLines(const NrListUnits& units);
// The steps' car kits and test cases are those BuildNrListStepDetail finds; its failures
// propagate.
NrListLogLines NrListPlanLines(const NrListPlan& plan, const NrListUnits& units,
                               NrNsftTestCaseList& testCases, const INrListRouteFacts& facts);

}  // namespace QUORCalibrationLibrary
