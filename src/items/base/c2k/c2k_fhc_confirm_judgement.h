#pragma once
// The judgement of a C2K fast-hopping sweep's confirm: every detector report and every
// received level of the steps the request asked for is a phone reading the evaluations turn
// into coupler losses and path losses, so each is judged before any plan takes a copy. The
// two command sets' confirms carry the same three arrays. The instrument's Tx powers of a
// band's steps are judged the same way before an evaluation turns them into gains.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "items/base/reading_judgement.h"

namespace QUORCalibrationLibrary {

template <typename Confirm>
void JudgeC2kFhcConfirm(uint32_t handleId, CQuorErrorStatus& status, const char* call,
                        const Confirm& confirm, uint32_t txSteps, uint32_t rxSteps) {
    JudgePhoneReadings(handleId, status, call, confirm.pdDbm, txSteps, kDetectorReadingDbm);
    JudgePhoneReadings(handleId, status, call, confirm.mainRssiDbm, rxSteps, kRssiReadingDbm);
    JudgePhoneReadings(handleId, status, call, confirm.diversityRssiDbm, rxSteps, kRssiReadingDbm);
}

// The fetch's Tx powers of a band's steps: the first that is no number or past any
// transmitter fails the item (5011) naming the fetch.
template <typename Result>
void JudgeC2kFhcTxPowers(uint32_t handleId, CQuorErrorStatus& status, const char* call,
                         const Result& result, uint32_t txSteps) {
    const size_t steps = std::min<size_t>(txSteps, std::size(result.txDbm));
    for (size_t i = 0; i < steps; ++i) {
        JudgeInstrumentReading(handleId, status, call, result.txDbm[i], kTxPowerReadingDbm);
    }
}

}  // namespace QUORCalibrationLibrary
