// QuorApp stand-in: which modem is active and which server type it runs (the phone
// profile's modem server; 3 is the C2K server).

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QuorConn_GetMdActiveIdx(int handleId, unsigned int* index) {
    Bench& bench = Bench::Instance();
    if (index != nullptr) {
        *index = 0;
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, "", PhoneNeed::kNone)) {
        return *early;
    }
    return index != nullptr ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QuorConn_GetMdSrv(int handleId, unsigned int index, unsigned int* server) {
    Bench& bench = Bench::Instance();
    if (server != nullptr) {
        *server = 0;
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("index=%u", index), PhoneNeed::kNone)) {
        return *early;
    }
    if (server == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *server = bench.Phone(handleId)->Profile().modemServer;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
