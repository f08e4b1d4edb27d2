// QuorCore stand-in: the AD6546 transceiver's Tx trims. The set command puts the trims in
// force on the phone (and into the caller's record buffer, as the compose does); the compose
// and decompose move them between the encoded form and the special-coefficient record, where
// the phone keeps them after its W coefficients.

#include <cstring>

#include "bench/gsm/gsm_ad6546_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

bool HoldsTrims(const unsigned char* buffer, unsigned int length) {
    return buffer != nullptr && length >= quorsim::kAd6546RecordEnd;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_AD6546_SetSpecialCoef_r(int handleId, unsigned int timeoutMs,
                                            const Ad6546TxCoefEncoded* coefficients,
                                            unsigned char* buffer, unsigned int length) {
    quorsim::ClearOwnedBytes(buffer, length, quorsim::kAd6546RecordOffset,
                             sizeof(Ad6546TxCoefEncoded));
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u length=%u", timeoutMs, length),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (coefficients == nullptr || !HoldsTrims(buffer, length)) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(buffer + quorsim::kAd6546RecordOffset, coefficients, sizeof(*coefficients));
    quorsim::GsmAd6546State::Instance().SetCommanded(handleId, *coefficients);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_Compose_ad6546tx_r(int handleId, const Ad6546TxCoefEncoded* coefficients,
                                          unsigned char* buffer, unsigned int length) {
    quorsim::ClearOwnedBytes(buffer, length, quorsim::kAd6546RecordOffset,
                             sizeof(Ad6546TxCoefEncoded));
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    if (coefficients == nullptr || !HoldsTrims(buffer, length)) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(buffer + quorsim::kAd6546RecordOffset, coefficients, sizeof(*coefficients));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_Decompose_ad6546tx_r(int handleId, Ad6546TxCoefEncoded* coefficients,
                                            const unsigned char* buffer, unsigned int length) {
    if (coefficients != nullptr) {
        std::memset(coefficients, 0, sizeof(*coefficients));
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    if (coefficients == nullptr || !HoldsTrims(buffer, length)) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(coefficients, buffer + quorsim::kAd6546RecordOffset, sizeof(*coefficients));
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
