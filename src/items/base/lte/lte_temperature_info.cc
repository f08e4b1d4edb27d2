/*
 * Asks the phone for its LTE temperature record, waiting at most 5000 ms, and returns the index
 * from it; the log line is attached here, while the caller's `calls` decides how a refusal fails.
 */
#include "items/base/lte/lte_temperature_info.h"

#include "foundation/log/quor_log.h"
#include "platform/quor_core_records.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr unsigned int kTimeoutMs = 5000;
}

int16_t QueryLteTemperatureIndex(CheckedCalls calls, uint32_t handleId) {
    LteTemperatureInfo info{};
    calls
        .WithFailureAction([&](int32_t answer) {
            LogError(handleId, "QUOR_ERf_GetTemperatureInfo_r (%d) %s", answer,
                     TargetErrorText(answer));
        })
        .QUOR_ERf_GetTemperatureInfo_r(static_cast<int>(handleId), kTimeoutMs, &info);
    return info.temperatureIndex;
}

}  // namespace QUORCalibrationLibrary
