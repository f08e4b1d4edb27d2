#include "bench/model/result_codes.h"

namespace quorsim {
namespace {

struct QuorResultText {
    QUOR_RESULT result;
    const char* text;
};

constexpr QuorResultText kQuorResultTexts[] = {
    {kQuorOk, "Success"},
    {kQuorInvalidHandle, "Invalid handle id"},
    {kQuorInvalidArgument, "Invalid argument"},
    {kQuorTargetNotConnected, "Target is not connected"},
    {kQuorTargetNotAttached, "No target at this handle"},
    {kQuorFunctionNotSupported, "Function is not supported by the target"},
    {kQuorUnknownRecord, "NVRAM record does not exist"},
    {kQuorBufferTooSmall, "Buffer is too small for the record"},
    {kQuorWriteRefused, "The target refused to store the data"},
    {kQuorBusy, "The target is busy"},
    {kQuorNoDownlink, "The target found no downlink to synchronise to"},
};

struct InstrumentFailureRow {
    int result;
    InstrumentFailureInfo info;
};

constexpr InstrumentFailureRow kInstrumentFailures[] = {
    {kInstrumentInvalidArgument, {5011, "Invalid argument"}},
    {kInstrumentNotOccupied, {5000, "Instrument handler is not occupied"}},
    {kInstrumentNotInitialised, {5001, "Instrument is not initialised"}},
    {kInstrumentLockTimeout, {5011, "Timed out waiting for the instrument lock"}},
    {kInstrumentBarrierTimeout, {5011, "Timed out waiting for the other DUTs"}},
    {kInstrumentAborted, {6002, "Aborted on request of the caller"}},
    {kInstrumentUnknownResource, {5011, "Unknown shared resource"}},
    {kInstrumentNotInSyncPhase, {5011, "Not in this sync phase"}},
    {kInstrumentNotLocked, {5011, "The shared instrument is locked by another DUT"}},
    {kInstrumentNoSignal, {5002, "No signal to measure"}},
};

}  // namespace

InstrumentFailureInfo InstrumentFailure(int result) {
    for (const auto& row : kInstrumentFailures) {
        if (row.result == result) {
            return row.info;
        }
    }
    return {5011, "Instrument failure"};
}

void QuorErrorTexts::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_injected.clear();
}

void QuorErrorTexts::Register(QUOR_RESULT result, const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_injected[result] = m_interned.insert(text).first->c_str();
}

const char* QuorErrorTexts::Text(QUOR_RESULT result) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_injected.find(result);
    if (found != m_injected.end()) {
        return found->second;
    }
    for (const auto& row : kQuorResultTexts) {
        if (row.result == result) {
            return row.text;
        }
    }
    return "Unknown error";
}

}  // namespace quorsim
