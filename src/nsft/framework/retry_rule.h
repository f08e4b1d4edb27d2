#pragma once
// What a retry pass does with the steps that failed: run them again while passes are left;
// once they are used up, fail the run, unless the check bypass mask tolerates failures of the
// first failed step's RAT.

#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kBypassLteStepFailures = 0x10;
inline constexpr uint32_t kBypassNrFr1StepFailures = 0x20;

enum class RetryVerdict { kRetry, kTolerated, kFailed };

// `pass` counts from 0; with retryCountByStep n the passes 0 to n - 1 retry, so a step is
// measured at most n + 1 times.
RetryVerdict JudgeRetryPass(int32_t pass, int32_t retryCountByStep, uint32_t firstFailedStepRat,
                            uint32_t bypassCheckMask);

}  // namespace QUORCalibrationLibrary
