// QuorApp stand-in: connecting to the phone and disconnecting from it.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT SP_QUOR_Wrapper_ConnectTargetByUart_r(int handleId, unsigned int timeoutMs,
                                                  unsigned int port) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u port=%u", timeoutMs, port),
            PhoneNeed::kNone)) {
        return *early;
    }
    quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    return phone != nullptr ? phone->Connect() : quorsim::kQuorInvalidHandle;
}

QUOR_RESULT SP_QUOR_Wrapper_ConnectTargetByUsb_r(int handleId, unsigned int timeoutMs,
                                                 const SP_QUOR_USB_CONNECT_REQ_T* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" port=%u", request->port);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kNone)) {
        return *early;
    }
    quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    if (phone == nullptr) {
        return quorsim::kQuorInvalidHandle;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return phone->Connect();
}

QUOR_RESULT SP_QUOR_Wrapper_DisconnectInQuorMode_r(int handleId) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, "", PhoneNeed::kNone)) {
        return *early;
    }
    quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    return phone != nullptr ? phone->Disconnect() : quorsim::kQuorInvalidHandle;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
