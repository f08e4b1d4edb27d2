// QuorCore stand-in: the TXPC record's decompose, the counterpart of its compose: the record's
// first 244 bytes are the logical table.

#include <cstring>

#include "bench/bench.h"
#include "bench/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_NVRAM_Decompose_ClosedLoopTXPC_r(int handleId, ClosedLoopTxpcTable* table,
                                                  const unsigned char* buffer,
                                                  unsigned int length) {
    if (table != nullptr) {
        std::memset(table, 0, sizeof *table);
    }
    if (auto early = quorsim::Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("length=%u", length), quorsim::PhoneNeed::kNone)) {
        return *early;
    }
    if (table == nullptr || buffer == nullptr || length < sizeof *table) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(table, buffer, sizeof *table);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
