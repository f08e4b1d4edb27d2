#pragma once
// The compose and decompose of the phone's records that hold a library table at their front:
// the compose copies the table to the front of the record image and keeps the other bytes,
// the decompose takes it back from there. Journalled under the command's name.

#include <cstring>
#include <optional>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"

namespace quorsim {

// The start both share: the journal entry, then a table, a buffer and a record that holds it.
template <typename Table>
std::optional<QUORCalibrationLibrary::QUOR_RESULT> BeginRecordFront(const char* function,
                                                                    int handleId,
                                                                    const Table* table,
                                                                    const void* buffer,
                                                                    unsigned int length) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, Format("length=%u", length), PhoneNeed::kNone)) {
        return early;
    }
    if (table == nullptr || buffer == nullptr || length < sizeof *table) {
        return kQuorInvalidArgument;
    }
    return std::nullopt;
}

template <typename Table>
QUORCalibrationLibrary::QUOR_RESULT ComposeToFront(const char* function, int handleId,
                                                   const Table* table, unsigned char* buffer,
                                                   unsigned int length) {
    ClearOwnedBytes(buffer, length, 0, sizeof(Table));
    if (auto early = BeginRecordFront(function, handleId, table, buffer, length)) {
        return *early;
    }
    std::memcpy(buffer, table, sizeof *table);
    return kQuorOk;
}

template <typename Table>
QUORCalibrationLibrary::QUOR_RESULT DecomposeFromFront(const char* function, int handleId,
                                                       Table* table, const unsigned char* buffer,
                                                       unsigned int length) {
    ClearOutputs(table);
    if (auto early = BeginRecordFront(function, handleId, table, buffer, length)) {
        return *early;
    }
    std::memcpy(table, buffer, sizeof *table);
    return kQuorOk;
}

}  // namespace quorsim
