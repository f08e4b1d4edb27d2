// QuorCore stand-in: the phone's temperature readings, from the bench's thermal truth.

#include <algorithm>
#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace {

using quorsim::Bench;
using quorsim::PhoneNeed;

}  // namespace

extern "C" {

// Answers two kinds of temperature reading from the phone's truth: a raw ADC sum and a finished
// value in tenths of a degree. The channel index answered here is the one the ADC sum query must
// name to get the thermistor's conversions. Each command sets its output to a starting value
// before BeginTargetCommand, so an early answer leaves no stale reading.
QUOR_RESULT QUOR_MISC_GetTADCChannelIndex_r(int handleId, unsigned int timeoutMs,
                                            unsigned char* channel) {
    Bench& bench = Bench::Instance();
    if (channel != nullptr) {
        *channel = 0;
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (channel == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *channel = static_cast<unsigned char>(bench.Rf().Truth(handleId).thermal.adcChannel);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_BB_ADCGetMeaSumData_Ex_r(int handleId, unsigned int timeoutMs,
                                          const BbAdcMeaSumReq* request, unsigned int* sum) {
    Bench& bench = Bench::Instance();
    if (sum != nullptr) {
        *sum = 0xFFFFFFFFu;  // until read: no sum of conversions reaches it
    }
    // A null request is refused only after the command has begun, so its text must be built
    // without reading the request.
    const std::string fields = request == nullptr
                                   ? quorsim::Format("timeout=%u", timeoutMs)
                                   : quorsim::Format("timeout=%u channel=%u count=%u", timeoutMs,
                                                     request->channel, request->count);
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || sum == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::PhoneTruth truth = bench.Rf().Truth(handleId);
    *sum = 0;  // a channel the thermistor is not wired to
    // The sum is rounded once, not per conversion: 16 conversions of 812.3 make 12996.8 and answer
    // 12997, where rounded conversions would give 12992. The clamp keeps the total within 32 bits,
    // since casting a double outside that range is undefined.
    if (request->channel == truth.thermal.adcChannel) {
        const double total = std::round(request->count * quorsim::ThermistorAdcExactOf(truth));
        *sum = static_cast<unsigned int>(std::clamp(total, 0.0, 4294967295.0));
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT ZEB_GetRfTemperature_r(int handleId, unsigned int timeoutMs, unsigned int readCount,
                                   ZebRfTemperatureCnf* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = ZebRfTemperatureCnf{};
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u count=%u", timeoutMs, readCount),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::PhoneTruth truth = bench.Rf().Truth(handleId);
    // An unreadable temperature still answers kQuorOk, with confirm left as cleared above; callers
    // must look at its ok field, not just the return code.
    if (truth.faults.rfTemperatureUnreadable) {
        return quorsim::kQuorOk;
    }
    // 25.34 degrees becomes 253. The value is unsigned, so a temperature below zero is reported as
    // 0 with ok still set to 1. The readCount argument does not affect the result.
    const double tenths = std::round(10.0 * quorsim::PhoneTemperatureC(truth));
    confirm->value = static_cast<std::uint32_t>(std::max(tenths, 0.0));
    confirm->ok = 1;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
