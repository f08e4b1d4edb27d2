#include "nsft/framework/retry_rule.h"

#include "nsft/framework/framework_records.h"

namespace QUORCalibrationLibrary {

RetryVerdict JudgeRetryPass(int32_t pass, int32_t retryCountByStep, uint32_t firstFailedStepRat,
                            uint32_t bypassCheckMask) {
    if (pass < retryCountByStep) {
        return RetryVerdict::kRetry;
    }
    const bool tolerated =
        (firstFailedStepRat == kStepRatLte && (bypassCheckMask & kBypassLteStepFailures) != 0) ||
        (firstFailedStepRat == kStepRatNrFr1 && (bypassCheckMask & kBypassNrFr1StepFailures) != 0);
    return tolerated ? RetryVerdict::kTolerated : RetryVerdict::kFailed;
}

}  // namespace QUORCalibrationLibrary
