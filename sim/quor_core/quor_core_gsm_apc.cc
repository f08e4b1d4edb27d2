// QuorCore stand-in: the GMSK Tx power commands. A level's DAC and a whole ramp table go into
// the phone's GMSK ramp table, so later bursts transmit them; the ramp and inter-slot record
// composers lay the logical records into the caller's image as the phone stores them.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

// A composer: the record's bytes into the caller's image, which must hold them.
QUOR_RESULT Compose(const char* function, int handleId, const void* record, std::size_t size,
                    unsigned char* buffer, unsigned int length) {
    quorsim::ClearOwnedBytes(buffer, length, 0, size);
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    if (record == nullptr || buffer == nullptr || length < size) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(buffer, record, size);
    return quorsim::kQuorOk;
}

// A command that only has to reach a ready phone with its request.
template <typename Request>
std::optional<QUOR_RESULT> BeginRequest(const char* function, int handleId, std::string fields,
                                        const Request* request) {
    if (auto early = Bench::Instance().BeginTargetCommand(function, handleId, std::move(fields),
                                                          PhoneNeed::kReady)) {
        return early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return std::nullopt;
}

// The phone keeps no TPO value of its own: a reset is only journalled.
template <typename Request>
QUOR_RESULT ResetTpo(const char* function, int handleId, unsigned int timeoutMs,
                     const Request* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u value=%d", request->band, request->value);
    }
    if (auto early = BeginRequest(function, handleId, fields, request)) {
        return *early;
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_SetRampApcLevel_Ex_r(int handleId, unsigned int timeoutMs,
                                         const RfSetRampApcLevelExReq* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" band=%u pcl=%u dac=%u", request->band, request->pcl, request->apcDac);
    }
    if (auto early = BeginRequest(__func__, handleId, fields, request)) {
        return *early;
    }
    return Bench::Instance().Phone(handleId)->SetGmskApcLevel(request->band, request->pcl,
                                                              request->apcDac);
}

QUOR_RESULT QUOR_NVRAM_Compose_interRampData_r(int handleId, const unsigned char* profile,
                                               unsigned char* buffer, unsigned int length) {
    return Compose(__func__, handleId, profile, kGsmInterSlotProfileSize, buffer, length);
}

QUOR_RESULT QUOR_Rf_SetTpoValue_r(int handleId, unsigned int timeoutMs,
                                  const RfSetTpoValueReq* request) {
    return ResetTpo(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_Rf_SetTpoValueV5_r(int handleId, unsigned int timeoutMs,
                                    const RfSetTpoValueV5Req* request) {
    return ResetTpo(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_Rf_SetGmskWantedTxPowerV8_r(int handleId, unsigned int timeoutMs,
                                             const RfSetGmskWantedTxPowerV8Req* request) {
    if (auto early =
            BeginRequest(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs), request)) {
        return *early;
    }
    const std::int16_t* first = &request->wantedPower[0][0];
    Bench::Instance().Phone(handleId)->SetGmskWantedPower(
        std::vector<std::int16_t>(first, first + 4 * 16));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_QueryIfTwoApcDCOffsetSupport_r(int handleId, unsigned int timeoutMs,
                                                   unsigned char* supported) {
    if (supported != nullptr) {
        *supported = 0;
    }
    if (auto early =
            BeginRequest(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs), supported)) {
        return *early;
    }
    *supported = Bench::Instance().Phone(handleId)->Profile().twoApcDcOffsets ? 1 : 0;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
