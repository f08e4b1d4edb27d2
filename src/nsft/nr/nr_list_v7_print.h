#pragma once
// The log lines of the NR list-mode test units and plan, in the order the test writes them.
// The test adds its own "<name>()" line first and writes each line at its level.

#include <string>
#include <vector>

#include "nsft/nr/nr_list_v7_plan.h"
#include "nsft/nr/nr_list_v7_steps.h"

namespace QUORCalibrationLibrary {

NrListLogLines NrListTestUnitLines(const NrListUnits& units);
// The steps' car kits and test cases are those BuildNrListStepDetail finds; its failures
// propagate.
NrListLogLines NrListPlanLines(const NrListPlan& plan, const NrListUnits& units,
                               NrNsftTestCaseList& testCases, const INrListRouteFacts& facts);

}  // namespace QUORCalibrationLibrary
