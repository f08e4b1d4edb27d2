#pragma once
// Task-list runs on a handle: the target facts the task rules read, the default sequence that
// suits the connected target, running a sequence task by task, and the two phases of a test
// with frequency (the calibration steps and the test steps, each with their results ignored).

#include <cstdint>
#include <string>

#include "handle/flows/task_table.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// The capability records and RAT answers the task rules read, from the handle's getters.
TaskTargetFacts TaskTargetFactsOf(QUORCalibrationLibrary_HANDLE& handle);
bool IsTaskSupportedByTarget(QUORCalibrationLibrary_HANDLE& handle, uint16_t id);

// The default sequence of the connected target. A target without a modem (generation 0) gets
// the connectivity sequence and its capability queries switched off for the run.
std::string BuildDefaultSequenceString(QUORCalibrationLibrary_HANDLE& handle);

// Runs the sequence (the default one when null or empty) task by task: 0 when every task that
// ran passed, else the first failing task's result; 1 when nothing could run, an id is not in
// the table, or the phone could not be told that calibration is complete. After each passed
// task the DUTs sharing the instrument meet at barrier 2. Once the tasks ended, whatever they
// gave, the phone's checksum and the common information follow, their outcome ignored. A
// task that throws ends the sequence by its exception, before them.
int32_t RunSpecificSequenceTest(QUORCalibrationLibrary_HANDLE& handle, const char* sequence);

// The WCDMA and TD-SCDMA halves of the chain's steps that a frequency test runs apart, each
// behind its own gate and in the RAT's UBIN mode.
int32_t RunWcdmaCalibrationForFrequencyTest(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunWcdmaTestForFrequencyTest(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunTdscdmaCalibrationForFrequencyTest(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunTdscdmaTestForFrequencyTest(QUORCalibrationLibrary_HANDLE& handle);

// The calibration steps and the test steps of a test with frequency, in their order; each
// step's own result is not returned (an item reports its failure itself), exceptions pass on.
void RunFrequencyTestCalibrationSteps(QUORCalibrationLibrary_HANDLE& handle);
void RunFrequencyTestTestSteps(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
