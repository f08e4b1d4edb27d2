#pragma once
// The answer of a test-mode command that only switches the phone: journalled with its
// fields, an injected failure given back, otherwise success.

#include <string>

#include "bench/model/bench.h"

namespace quorsim {

inline QUOR_RESULT AnswerSwitchCommand(const char* function, int handleId, std::string fields) {
    if (auto early = Bench::Instance().BeginTargetCommand(function, handleId, std::move(fields),
                                                          PhoneNeed::kReady)) {
        return *early;
    }
    return kQuorOk;
}

}  // namespace quorsim
