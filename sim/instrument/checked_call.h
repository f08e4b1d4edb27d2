#pragma once
// The start of an instrument call that needs a valid handle, shared by the instrument
// stand-in's families.

#include <optional>
#include <string>

#include "bench/model/bench.h"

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

// A call refused for its arguments: the last-error record names why.
inline int RefuseInvalidArgument(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, kInstrumentInvalidArgument, detail);
}

// The start of a measurement: as BeginCheckedCall, then the DUT's access to the shared
// instrument (its lock in multi-DUT test mode 2), a failure leaving the last-error record.
inline std::optional<int> BeginMeasurementCall(const char* function, int handle,
                                               std::string fields) {
    if (auto early = BeginCheckedCall(function, handle, std::move(fields))) {
        return early;
    }
    Bench& bench = Bench::Instance();
    const int access = MeasurementAccess(bench, handle);
    if (access != kInstrumentOk) {
        return bench.Instrument().Fail(handle, access, function);
    }
    return std::nullopt;
}

}  // namespace quorsim
