#pragma once
// Restricting a run's tests to the caller's frequency list: the list is checked and logged,
// the CFG file is reloaded from the handle's CFG path and its test cases are filtered by the
// list. Used by the test phase of a test with frequency and by a task-list start in
// frequency-test mode.

#include <cstdint>

#include "QUORCalibrationLibraryStart.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// Throws CQuorErrorStatus 3000: the list check's own error, or one with the text of any other
// failure (logged "<caller>() <status text>" first).
void FilterByFrequencies(QUORCalibrationLibrary_HANDLE& handle, const char* caller, int count,
                         const S_TEST_FREQUENCY* frequencies);

}  // namespace QUORCalibrationLibrary
