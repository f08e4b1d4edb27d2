#pragma once
// The LTE and NR FR1 TAS test steps of the run chain's TAS step, one row per RAT: nothing
// without the RAT's TAS test flags. Without the TAS traditional-mode flag the list mode runs on
// the staged TAS framework once the phone's list-mode capability and modem generation allow
// it. With the flag, below the framework's generation the RAT's older test runs (LTE: the one
// its NSFT generation names) and its result is the step's; from that generation on the
// framework runs. A refused check or a failed framework is added to the run summary, logged
// under the step's qualified name and thrown.

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

int32_t RunLteTasTest(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrTasTest(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
