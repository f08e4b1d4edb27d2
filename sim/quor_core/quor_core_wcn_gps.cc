// QuorCore stand-in, GPS: the phone's receiver opened and closed, its commands taken and
// answered from the receiver's own thread (bench/wcn/gps_receiver.h).

#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/wcn/gps_receiver.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::wcn::GpsReceivers;

namespace {

// The command text as the record carries it: its length bounded by the text area.
std::string CommandText(const S_GPS_CMD_T& request) {
    const std::size_t length = std::min<std::size_t>(request.length, sizeof(request.text));
    return std::string(request.text, strnlen(request.text, length));
}

// A command the receiver takes: one sentence whose checksum holds.
bool ValidCommand(const std::string& text) {
    const auto star = text.find('*');
    return !text.empty() && text[0] == '$' && star != std::string::npos &&
           star + 3 <= text.size() &&
           text.compare(star + 1, 2, quorsim::wcn::NmeaChecksum(text.substr(1, star - 1))) == 0;
}

}  // namespace

extern "C" {

QUOR_RESULT SP_QUOR_GPS_Open_r(int handleId, unsigned int timeoutMs) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    return GpsReceivers::Instance().Open(handleId) ? quorsim::kQuorOk
                                                   : quorsim::kQuorInvalidHandle;
}

QUOR_RESULT SP_QUOR_GPS_Close_r(int handleId, unsigned int timeoutMs) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    return GpsReceivers::Instance().Close(handleId) ? quorsim::kQuorOk
                                                    : quorsim::kQuorInvalidHandle;
}

QUOR_RESULT SP_QUOR_CancelAllBlockingCall_r(int handleId) {
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, "", PhoneNeed::kNone)) {
        return *early;
    }
    GpsReceivers::Instance().Cancel(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_GPS_SendCommand_r(int handleId, unsigned int timeoutMs,
                                      const S_GPS_CMD_T* request, S_GPS_CMD_T* confirm,
                                      GpsCommandCallback callback, void* userData) {
    if (confirm != nullptr) {
        *confirm = S_GPS_CMD_T{};
    }
    const std::string text = request != nullptr ? CommandText(*request) : std::string();
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u command=%s", timeoutMs,
                            text.substr(0, text.find('*')).c_str()),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || !ValidCommand(text)) {
        return quorsim::kQuorInvalidArgument;
    }
    return GpsReceivers::Instance().Send(handleId, text, callback, userData)
               ? quorsim::kQuorOk
               : quorsim::kQuorTargetNotConnected;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
