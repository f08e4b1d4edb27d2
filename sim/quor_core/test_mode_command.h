#pragma once
// The answer of a test-mode command that only switches the phone: journalled with its
// fields, an injected failure given back, otherwise success; and the start of one that goes
// on to do more.

#include <cstring>
#include <optional>
#include <string>

#include "bench/model/bench.h"

namespace quorsim {

// The journalled start of a command of a ready phone: the result of an injected failure or
// of a phone that is not ready, nothing when the command may go on.
inline std::optional<QUOR_RESULT> BeginReadyCommand(const char* function, int handleId,
                                                    std::string fields) {
    return Bench::Instance().BeginTargetCommand(function, handleId, std::move(fields),
                                                PhoneNeed::kReady);
}

// Zeroes an answer record before the command runs, so that a refusal leaves nothing in it.
template <typename Record>
void ZeroAnswer(Record* record) {
    if (record != nullptr) {
        std::memset(record, 0, sizeof *record);
    }
}

inline QUOR_RESULT AnswerSwitchCommand(const char* function, int handleId, std::string fields) {
    if (auto early = Bench::Instance().BeginTargetCommand(function, handleId, std::move(fields),
                                                          PhoneNeed::kReady)) {
        return *early;
    }
    return kQuorOk;
}

}  // namespace quorsim
