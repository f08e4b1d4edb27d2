#pragma once
// What a run flow cannot serve, in one form for every RAT's flows: the error is set on the
// step's status, reported through the handle, added to the run summary, logged
// "<flow>() <status text>" at error level under the flow's qualified name, and thrown. A row
// chosen for the target whose class this library does not build is refused the same way with
// 4004 "<class> is not built in this library"; nothing is built in its place.

#include <cstdint>
#include <string>

#include "foundation/status/quor_status.h"
#include "handle/flows/item_registry.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

inline constexpr int32_t kFlowCapabilityNotSupported = 4004;

[[noreturn]] void RefuseFlow(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                             const char* flowName, int32_t code, const std::string& detail);

// A target command the flow sends itself: a non-zero result is refused with 4001 and the
// command-failure detail (the command, its return code and the target's text of it).
void CheckFlowCommand(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                      const char* flowName, const char* command, int result);

// The chosen row of a slot; no row (`noRowDetail`) or a row without a factory is refused.
template <typename Row, typename Facts>
const Row& ChooseBuiltRow(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<Row>& rows,
                          const StartConfigImage& start, const Facts& facts,
                          CQuorErrorStatus& status, const char* flowName, const char* noRowDetail) {
    const Row* row = ChooseItemRow(rows, start, facts);
    if (row == nullptr) {
        RefuseFlow(handle, status, flowName, kFlowCapabilityNotSupported, noRowDetail);
    }
    if (row->make == nullptr) {
        RefuseFlow(handle, status, flowName, kFlowCapabilityNotSupported,
                   std::string(row->itemClass) + " is not built in this library");
    }
    return *row;
}

}  // namespace QUORCalibrationLibrary
