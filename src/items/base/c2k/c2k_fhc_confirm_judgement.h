#pragma once
// The judgement of a C2K fast-hopping sweep's confirm: every detector report and every
// received level of the steps the request asked for is a phone reading the evaluations turn
// into coupler losses and path losses, so each is judged before any plan takes a copy. The
// two command sets' confirms carry the same three arrays.

#include <cstdint>

#include "items/base/reading_judgement.h"

namespace QUORCalibrationLibrary {

template <typename Confirm>
void JudgeC2kFhcConfirm(uint32_t handleId, CQuorErrorStatus& status, const char* call,
                        const Confirm& confirm, uint32_t txSteps, uint32_t rxSteps) {
    JudgePhoneReadings(handleId, status, call, confirm.pdDbm, txSteps, kDetectorReadingDbm);
    JudgePhoneReadings(handleId, status, call, confirm.mainRssiDbm, rxSteps, kRssiReadingDbm);
    JudgePhoneReadings(handleId, status, call, confirm.diversityRssiDbm, rxSteps, kRssiReadingDbm);
}

}  // namespace QUORCalibrationLibrary
