// QuorCore stand-in: the WCDMA layer 1's RF temperature, the phone's thermistor ADC from the
// bench's thermal truth summed over the samples asked for (each conversion the divider's exact
// value, so the sum is that value times the count, rounded).

#include <algorithm>
#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_3Grf_GetRfTemperature_r(int handleId, unsigned int timeoutMs,
                                         unsigned int sampleCount,
                                         WcdmaRfTemperatureConfirm* confirm) {
    quorsim::Bench& bench = quorsim::Bench::Instance();
    if (confirm != nullptr) {
        *confirm = WcdmaRfTemperatureConfirm{};
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u count=%u", timeoutMs, sampleCount),
            quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr || sampleCount == 0) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::PhoneTruth truth = bench.Rf().Truth(handleId);
    const double total = std::round(sampleCount * quorsim::ThermistorAdcExactOf(truth));
    confirm->sum = static_cast<std::uint32_t>(std::clamp(total, 0.0, 4294967295.0));
    confirm->status = 1;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
