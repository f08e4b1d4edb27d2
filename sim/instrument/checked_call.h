#pragma once
// The start of an instrument call that needs a valid handle, shared by the instrument
// stand-in's families.

#include <optional>
#include <string>

#include "bench/bench.h"

namespace quorsim {

inline bool ValidInstrumentHandle(int handle) {
    return handle >= 0 && handle < kHandleCount;
}

// The result of a failing call, or kInstrumentInvalidHandle for a handle outside the table;
// nothing when the call may go on.
inline std::optional<int> BeginCheckedCall(const char* function, int handle, std::string fields) {
    if (auto early = Bench::Instance().BeginInstrumentCall(function, handle, std::move(fields))) {
        return early;
    }
    if (!ValidInstrumentHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    return std::nullopt;
}

}  // namespace quorsim
