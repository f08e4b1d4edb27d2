// QuorCore stand-in: the multi-mode RF temperature-ADC commands over the RF chips' ADC model
// (quorsim/mmrf_tadc.h): the samples at the phone's temperature, the reference temperatures
// with the table the phone holds, and a new table to hold.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/mmrf/mmrf_tadc_state.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace {

using quorsim::Bench;
using quorsim::PhoneNeed;

}  // namespace

extern "C" {

// A refused or failing call still leaves defined output, because the confirm is zeroed before the
// command is even opened. The request value goes into the command text and does not otherwise
// influence the samples.
QUOR_RESULT QUOR_MMRf_GetRfTemp_r(int handleId, unsigned int timeoutMs,
                                  const MMRfRfTempReq* request, MMRfRfTempCnf* confirm) {
    if (confirm != nullptr) {
        *confirm = MMRfRfTempCnf{};
    }
    // The command text is built before the arguments are checked, so a null request has to be
    // handled here; it is logged as value=0.
    const unsigned int value = request != nullptr ? request->value : 0u;
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u value=%u", timeoutMs, value),
            PhoneNeed::kReady)) {
        return *early;
    }
    // Checked after BeginTargetCommand, so when both apply, the early result wins over the
    // invalid-argument answer.
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    for (int rfic = 0; rfic < kMmrfTadcRficRoom; ++rfic) {
        // The answer is in tenths of an ADC count: a reading of 85 is returned as 850.
        confirm->sample[rfic] = 10u * quorsim::mmrf_tadc::RficAdc(handleId, rfic);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetTadcSetting_r(int handleId, unsigned int timeoutMs,
                                       MMRfTadcSetting* setting) {
    if (setting != nullptr) {
        *setting = MMRfTadcSetting{};
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (setting == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // One local copy feeds both blocks below, so the reference temperatures and the table come
    // from the same state.
    const quorsim::MmrfTadcPhone phone = quorsim::MmrfTadcPhones().Get(handleId);
    // The byte counts are those of the destination fields, so the phone's arrays must be at least
    // as large as the record's.
    std::memcpy(setting->referenceC, phone.truth.referenceC.data(), sizeof setting->referenceC);
    std::memcpy(setting->table, phone.held.data(), sizeof setting->table);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetTadcSetting_r(int handleId, unsigned int timeoutMs,
                                       const MMRfTadcTable* table) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (table == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The table becomes what QUOR_MMRf_GetTadcSetting_r returns next, while the reference
    // temperatures stay as they were. The write counter moves in the same update, so it counts
    // accepted tables, not refused calls.
    quorsim::MmrfTadcPhones().Update(handleId, [table](quorsim::MmrfTadcPhone& phone) {
        std::memcpy(phone.held.data(), table->table, sizeof table->table);
        ++phone.written;
    });
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
