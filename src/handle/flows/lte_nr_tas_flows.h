#pragma once
// The LTE and NR FR1 TAS test steps of the run chain's TAS step, one row per RAT: nothing
// without the RAT's TAS test flags; the traditional flow (the TAS traditional-mode flag) runs
// the staged TAS framework from the RAT's framework generation on, the list mode checks the
// phone's list-mode capability and generation first. A flow whose class this library does not
// build refuses the run with 4004 naming it; a failed run throws the test's status. Below the
// framework's generation the older class of the RAT runs (LTE: the one its TAS generation names).

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

int32_t RunLteTasTest(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrTasTest(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
