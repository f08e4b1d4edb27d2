#pragma once
// What the transceiver power tests of every RAT share about the phone's own report of its
// transmission (TpcInfoV2Cnf, 1/32 dB): the query for a RAT and the rule that a maximum below
// the transceiver output is a failed step whatever the configured ranges say.

#include <cstdint>

#include "platform/checked_calls.h"
#include "platform/quor_core_power_limit_records.h"

namespace QUORCalibrationLibrary {

// The phone's RAT selector of the TPC information query.
inline constexpr uint16_t kTpcInfoRatWcdma = 4;
inline constexpr uint16_t kTpcInfoRatLte = 5;
inline constexpr unsigned int kTpcInfoTimeoutMs = 10000;

// Asks the phone for the TPC information of its transmission in force on a RAT; a refusal
// fails through the calls' item.
TpcInfoV2Cnf QueryTpcInfo2(const CheckedCalls& calls, uint32_t handleId, uint16_t ratSelector);

// The phone reports a transceiver output above the maximum it allows itself.
inline bool TransceiverAboveMaximum(const TpcInfoV2Cnf& record) {
    return record.transceiverOutputPower > record.maxTransceiverOutputPower;
}

}  // namespace QUORCalibrationLibrary
