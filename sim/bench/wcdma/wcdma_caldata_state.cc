/*
 * Keeps each phone's written WCDMA Rx blocks and the faults a test sets for its reads. The
 * wcdma_caldata functions reach the one shared store, reading from a copy of a phone's state and
 * changing it through Update, so that a change to one field leaves the others as they were.
 */
#include "bench/wcdma/wcdma_caldata_state.h"

#include "quorsim/wcdma_caldata.h"

namespace quorsim {

PerHandleStore<WcdmaCalDataState>& WcdmaCalDataStates() {
    static PerHandleStore<WcdmaCalDataState> state;
    return state;
}

namespace wcdma_caldata {

std::optional<std::vector<std::uint8_t>> HeldRxBlock(int handle, int band, int path) {
    const WcdmaCalDataState state = WcdmaCalDataStates().Get(handle);
    const auto found = state.rxBlocks.find({band, path});
    if (found == state.rxBlocks.end()) {
        return std::nullopt;
    }
    return found->second;
}

void HoldRxBlock(int handle, int band, int path, const std::vector<std::uint8_t>& bytes) {
    WcdmaCalDataStates().Update(handle, [&](WcdmaCalDataState& state) {
        // A later write for the same band and path replaces the whole block, even one of another
        // length.
        state.rxBlocks[{band, path}] = bytes;
    });
}

void AnswerStrayTxRecord(
    int handle, const std::optional<QUORCalibrationLibrary::WcdmaTxCalibrationRecord>& record) {
    // An empty record takes the fault back.
    WcdmaCalDataStates().Update(handle,
                                [&](WcdmaCalDataState& state) { state.strayTxRecord = record; });
}

void ReportTxCount(int handle, std::optional<std::uint8_t> count) {
    WcdmaCalDataStates().Update(handle,
                                [&](WcdmaCalDataState& state) { state.reportedTxCount = count; });
}

}  // namespace wcdma_caldata
}  // namespace quorsim
