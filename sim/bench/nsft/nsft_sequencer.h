#pragma once
// The LTE phone's list-mode sequencer on the non-signalling model: it checks a request (its
// size, every unit's record where its type says), runs the sub-actions in order on the phone
// (Tx steps by the TPC record it holds, the Rx session and its block counters, sensitivity
// against its truth, its own BIFT readings) and writes one confirm unit per sub-action and the
// record of each measuring one. A sub-action on a band the phone holds no calibration for
// answers "not calibrated" and does nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// Of two sync statuses of a test mode, the better: in sync, else a downlink heard too weak,
// else none.
std::uint32_t BetterSyncStatus(std::uint32_t a, std::uint32_t b);

// The record a sub-action of a command type carries and the confirm record it answers with.
struct SfftTypeRow {
    std::uint16_t type;
    std::size_t requestBytes;
    std::size_t confirmBytes;
};

// A request's units, checked: each names a record of its type's size inside the request; and
// the confirm record each answers with and their total with the units.
struct SfftListPlan {
    std::vector<QUORCalibrationLibrary::SfftListUnit> units;
    std::vector<std::size_t> confirmSizes;
    std::size_t confirmBytes = 0;
};
QUORCalibrationLibrary::QUOR_RESULT PlanSfftList(const std::vector<SfftTypeRow>& rows,
                                                 std::size_t units, const std::uint8_t* request,
                                                 std::size_t requestSize, SfftListPlan* plan);

// A checked unit's record in the request, and a sub-action's confirm record.
template <typename Record>
Record SfftRecordOf(const std::uint8_t* request, const QUORCalibrationLibrary::SfftListUnit& unit) {
    Record record{};
    std::memcpy(&record, request + unit.paramOffset, sizeof record);
    return record;
}
template <typename Record>
void PutSfftRecord(const Record& value, std::vector<std::uint8_t>* record) {
    record->resize(sizeof value);
    std::memcpy(record->data(), &value, sizeof value);
}

// Asked before each sub-action (its index and unit); answers it itself, its result and its
// confirm record in `record`, or leaves it to the sequencer (nothing). It may move what the
// phone hears meanwhile.
using SfftSubActionHook = std::function<std::optional<std::uint16_t>(
    std::size_t, const QUORCalibrationLibrary::SfftListUnit&, std::vector<std::uint8_t>*)>;
// A RAT's sequencer running one sub-action: its unit result and its confirm record.
using SfftRunOne = std::function<std::uint16_t(const QUORCalibrationLibrary::SfftListUnit&,
                                               std::vector<std::uint8_t>*)>;
// Runs a checked plan into a confirm of at least its size: units, then records in order.
void RunSfftPlan(const SfftListPlan& plan, std::uint8_t* confirm, std::size_t confirmSize,
                 const SfftSubActionHook& hook, const SfftRunOne& runOne);

// A RAT's sequencer: its command types and how it runs a checked plan on the phone.
struct SfftSequencer {
    const std::vector<SfftTypeRow>& (*rows)();
    void (*run)(Bench& bench, int handle, const SfftListPlan& plan, const std::uint8_t* request,
                std::uint8_t* confirm, std::size_t confirmSize, const SfftSubActionHook& hook);
};
const SfftSequencer& LteSfftSequencer();

// A run started by Tx or BIFT: plan and run at once.
QUORCalibrationLibrary::QUOR_RESULT RunSfftList(
    const SfftSequencer& sequencer, Bench& bench, int handle,
    const QUORCalibrationLibrary::SfftListHeader& header, const std::uint8_t* request,
    std::size_t requestSize, std::uint8_t* confirm, std::size_t confirmSize);
QUORCalibrationLibrary::QUOR_RESULT RunLteSfftList(
    Bench& bench, int handle, const QUORCalibrationLibrary::SfftListHeader& header,
    const std::uint8_t* request, std::size_t requestSize, std::uint8_t* confirm,
    std::size_t confirmSize);

}  // namespace quorsim
