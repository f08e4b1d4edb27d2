#pragma once
// Result codes of the stand-ins, with their texts, and the error texts that tests give to
// injected QuorCore and QuorApp failures.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/quor_core_records.h"

namespace quorsim {

using QUORCalibrationLibrary::QUOR_RESULT;

enum SimQuorResult : QUOR_RESULT {
    kQuorOk = 0,
    kQuorInvalidHandle = 2,
    kQuorInvalidArgument = 3,
    kQuorTargetNotConnected = 4,
    kQuorTargetNotAttached = 5,
    kQuorFunctionNotSupported = 31,  // the support query's answer for a function the phone lacks
    kQuorUnknownRecord = 7,
    kQuorBufferTooSmall = 8,
    kQuorWriteRefused = 9,  // the phone's calibration-data store refused a write
    kQuorBusy = 10,         // the phone has not finished what it was asked: ask again
    kQuorNoDownlink = 11,   // a non-signalling test found no cell it could synchronise to
};

// Status byte of an NVRAM read or write confirm; a failed command leaves kNvramStatusFailed
// and, for a read, the caller's buffer filled with kUnusableByte.
inline constexpr std::uint8_t kNvramStatusOk = 0;
inline constexpr std::uint8_t kNvramStatusLengthMismatch = 1;
inline constexpr std::uint8_t kNvramStatusFailed = 0xFF;
inline constexpr std::uint8_t kUnusableByte = 0xFF;
// What a failed detector or ADC reading answers: beyond every ADC's range.
inline constexpr std::uint16_t kUnusableReading = 0xFFFF;

enum SimInstrumentResult : int {
    kInstrumentOk = 0,
    kInstrumentInvalidHandle = 2,
    kInstrumentInvalidArgument = 3,
    kInstrumentNotOccupied = 4,
    kInstrumentNotInitialised = 5,
    kInstrumentLockTimeout = 6,
    kInstrumentBarrierTimeout = 7,
    kInstrumentAborted = 8,
    kInstrumentUnknownResource = 9,
    kInstrumentNotInSyncPhase = 10,
    kInstrumentNoLastError = 11,
    kInstrumentNotLocked = 12,
    kInstrumentNoSignal = 13,
};

// What an instrument failure leaves in the last-error record.
struct InstrumentFailureInfo {
    std::uint32_t code;
    const char* message;
};
InstrumentFailureInfo InstrumentFailure(int result);

// Texts of QuorCore results: the stand-ins' own codes, overridden by the texts of injected
// failures. Texts stay valid for the life of the process.
class QuorErrorTexts {
  public:
    void Reset();
    void Register(QUOR_RESULT result, const std::string& text);
    const char* Text(QUOR_RESULT result) const;

  private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_interned;  // never shrinks: callers may keep the pointers
    std::map<QUOR_RESULT, const char*> m_injected;
};

}  // namespace quorsim
