// QuorCore stand-in: the WCDMA PRACH Tx temperature compensation record of a band. The
// record opens with a word of the phone's own, holds the band's 96-byte table after it and
// ends with the phone's own bytes (quorsim/wcdma_prach.h); composing fills the table part of the
// caller's image and leaves every other byte as the image holds it.

#include <cstring>
#include <optional>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quorsim/wcdma_prach.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

constexpr std::size_t kTableEnd = quorsim::kPrachTableOffset + sizeof(WcdmaPrachTempCompTable);

// Journals a compose or decompose; its answer when it is refused or lacks its parts.
std::optional<QUOR_RESULT> Begin(const char* function, int handleId, const void* table,
                                 const void* buffer, unsigned int length) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return early;
    }
    if (table == nullptr || buffer == nullptr || length < kTableEnd) {
        return quorsim::kQuorInvalidArgument;
    }
    return std::nullopt;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_NVRAM_3G_Compose_PrachTxTempCompData_r(int handleId,
                                                        const WcdmaPrachTempCompTable* table,
                                                        unsigned char* buffer,
                                                        unsigned int length) {
    quorsim::ClearOwnedBytes(buffer, length, quorsim::kPrachTableOffset,
                             sizeof(WcdmaPrachTempCompTable));
    if (auto refused = Begin(__func__, handleId, table, buffer, length)) {
        return *refused;
    }
    std::memcpy(buffer + quorsim::kPrachTableOffset, table, sizeof *table);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_3G_DeCompose_PrachTxTempCompData_r(int handleId,
                                                          WcdmaPrachTempCompTable* table,
                                                          const unsigned char* buffer,
                                                          unsigned int length) {
    quorsim::ClearOutputs(table);
    if (auto refused = Begin(__func__, handleId, table, buffer, length)) {
        return *refused;
    }
    std::memcpy(table, buffer + quorsim::kPrachTableOffset, sizeof *table);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
