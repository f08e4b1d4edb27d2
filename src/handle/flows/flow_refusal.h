#pragma once
// What a run flow cannot serve (a target it refuses, a setting it cannot take, an item class
// this library does not build) ends the run the one way: the flow's error status is reported,
// added to the run summary, logged under the flow's qualified name and thrown.

#include <cstdint>
#include <string>

#include "foundation/status/quor_status.h"
#include "handle/flows/item_registry.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// The code of a row whose class the library does not build.
inline constexpr int32_t kClassNotBuilt = 4004;

[[noreturn]] void RefuseFlow(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                             const char* flowName, int32_t code, const std::string& detail);

// The same refusal left for the run's caller to report (it reports what it catches): added to
// the run summary, logged under the flow's name and thrown.
[[noreturn]] void ThrowFlowRefusal(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                                   const char* flowName, int32_t code, const std::string& detail);

// A target the crystal steps cannot serve: `line` logged at error level, the status (4004 and
// `detail`) reported and added to the run summary; nothing thrown. Returns 1, the step's result.
int32_t RefuseTarget(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                     const std::string& line, const std::string& detail);

// "<class> is not built in this library", refused as above.
[[noreturn]] void RefuseClassNotBuilt(QUORCalibrationLibrary_HANDLE& handle,
                                      CQuorErrorStatus& status, const char* flowName,
                                      const char* itemClass);

// A target command the flow sends itself: a non-zero result is refused with 4001 and the
// command-failure detail (the command, its return code and the target's text of it).
void CheckFlowCommand(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                      const char* flowName, const char* command, int result);

// The row the start record and the facts choose, null when none applies; a chosen row of a
// class not built refuses the run.
template <typename Row, typename Facts>
const Row* ChooseBuiltRow(QUORCalibrationLibrary_HANDLE& handle, const StartConfigImage& start,
                          const ItemRows<Row>& rows, const Facts& facts, CQuorErrorStatus& status,
                          const char* flowName) {
    const Row* row = ChooseItemRow(rows, start, facts);
    if (row != nullptr && row->make == nullptr) {
        RefuseClassNotBuilt(handle, status, flowName, row->itemClass);
    }
    return row;
}

}  // namespace QUORCalibrationLibrary
