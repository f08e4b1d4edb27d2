// QuorCore stand-in: the C2K command-set format and the multi-mode DPD calibration flag.

#include <cstdint>
#include <cstring>

#include "bench/c2k/c2k_phone_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_C2K_GetCapabilityFormat(int handleId, unsigned int* format) {
    quorsim::ClearOutputs(format);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, "", PhoneNeed::kReady)) {
        return *early;
    }
    if (format == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *format = bench.Phone(handleId)->C2kCapabilityFormat();
    return quorsim::kQuorOk;
}

// The request: a 1, three zero bytes and the flag value word.
QUOR_RESULT QUOR_MMC2K_SetDpdCalibrationFlag_r(int handleId, unsigned int timeoutMs,
                                               const void* request, unsigned int requestSize) {
    Bench& bench = Bench::Instance();
    constexpr unsigned int kRequestSize = 8;
    std::uint8_t bytes[kRequestSize] = {};
    if (request != nullptr && requestSize == kRequestSize) {
        std::memcpy(bytes, request, kRequestSize);
    }
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + 4, sizeof value);
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId,
                                     quorsim::Format("timeout=%u size=%u flag=%u value=%u",
                                                     timeoutMs, requestSize, bytes[0], value),
                                     PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || requestSize != kRequestSize || bytes[0] != 1 || value > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::C2kSessionState().Update(
        handleId, [&](quorsim::C2kSession& session) { session.dpdCalibrationFlag = value != 0; });
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
