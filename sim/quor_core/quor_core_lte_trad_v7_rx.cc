// QuorCore stand-in: the Rx calls of the LTE traditional V7 test (bench/nsft/
// lte_trad_v7_rx_link.h): the Rx configuration update of a running mixed Rx test and the
// sensitivity measurements. Each journals its record's bytes.

#include <cstring>
#include <string>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/four_tone_sensitivity.h"
#include "bench/nsft/lte_trad_v7_rx_link.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

// Journals the timeout and the raw bytes of the record. The size comes from the request's own
// type, so each form is written at its full length; a null request leaves the timeout alone.
template <typename Request>
std::string SensitivityFields(unsigned int timeoutMs, const Request* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::BytesField(request, sizeof *request);
    }
    return fields;
}

// The 16- and 20-byte forms: the record as sent, its common head, the downlink power's form.
template <typename Request>
QUOR_RESULT OneTone(const char* function, int handleId, unsigned int timeoutMs,
                    const Request* request, const LteSensRxV7Req* head,
                    const LteSensRxExV7Req* withDlPower, SfftRxSens4ToneConfirm* confirm) {
    // The request serves only the journal here, while the measurement runs on the head and the
    // optional downlink power form. Callers must therefore pass a head and a power form that
    // belong to the same request.
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (auto early = bench.BeginTargetCommand(
            function, handleId, SensitivityFields(timeoutMs, request), PhoneNeed::kReady)) {
        return *early;
    }
    // Only the two low antenna bits are tested, and at least one must be set: 2 passes, 5 passes
    // through its low bit, and 4 is refused. A null head stands for a null request.
    if (head == nullptr || confirm == nullptr || (head->antenna & 3u) == 0) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = quorsim::LteTradV7Sensitivity(bench, handleId, *head, withDlPower);
    return quorsim::kQuorOk;
}

// Shared by both V9 commands, which differ only in toneReports, so their measurement and argument
// rules stay the same.
QUOR_RESULT FourTone(const char* function, int handleId, unsigned int timeoutMs,
                     const SfftRxSens4ToneParam* request, SfftRxSens4ToneConfirm* confirm,
                     bool toneReports) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (auto early = bench.BeginTargetCommand(
            function, handleId, SensitivityFields(timeoutMs, request), PhoneNeed::kReady)) {
        return *early;
    }
    // The antenna rule is that of OneTone. The tone count must be exactly 1 or 4; 2 and 3 are
    // refused before the measurement starts.
    if (request == nullptr || confirm == nullptr || (request->rxAntMask & 3u) == 0 ||
        (request->toneCount != 1 && request->toneCount != 4)) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = quorsim::LteFourToneSensitivity(bench, handleId, *request);
    // The measurement fills the whole confirm, so the plain form has to wipe the frequency errors
    // and RSSI afterwards. Clearing the confirm at the start would not do this, as the assignment
    // above overwrites it.
    if (!toneReports) {
        std::memset(confirm->frequencyErrorHz, 0, sizeof confirm->frequencyErrorHz);
        std::memset(confirm->rssi, 0, sizeof confirm->rssi);
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

// Passes the change to the Rx test that is running. Apart from the null check, the result is the
// one UpdateLteTradV7Rx gives, so its refusals reach the caller unchanged.
QUOR_RESULT QUOR_ERf_TrxCfgUpdateRxCfg_r(int handleId, unsigned int timeoutMs,
                                         const ErfTrxCfgUpdateRxCfgReq* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        // The bitmap and the values are journaled as sent, whether or not the bitmap marks a value
        // as changed.
        fields += quorsim::Format(" bitmap=%u path0=%u path1=%u route=%u", request->changeBitmap,
                                  request->rxPath0Enable, request->rxPath1Enable, request->route);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::UpdateLteTradV7Rx(bench, handleId, *request);
}

// This form is its own head and carries no downlink power, hence the same pointer twice and then
// null.
QUOR_RESULT QUOR_ERf_StartSensRx_V7_r(int handleId, unsigned int timeoutMs,
                                      const LteSensRxV7Req* request,
                                      SfftRxSens4ToneConfirm* confirm) {
    return OneTone(__func__, handleId, timeoutMs, request, request, nullptr, confirm);
}

QUOR_RESULT QUOR_ERf_StartSensRxEx_V7_r(int handleId, unsigned int timeoutMs,
                                        const LteSensRxExV7Req* request,
                                        SfftRxSens4ToneConfirm* confirm) {
    // The head lies inside the extended record, so its address may be taken only when the record
    // is there. A null request becomes a null head, which OneTone refuses after the bench has seen
    // the command.
    return OneTone(__func__, handleId, timeoutMs, request,
                   request != nullptr ? &request->base : nullptr, request, confirm);
}

// Returns the sensitivity result with the frequency errors and RSSI zeroed.
QUOR_RESULT QUOR_ERf_StartSensRx_V9_r(int handleId, unsigned int timeoutMs,
                                      const SfftRxSens4ToneParam* request,
                                      SfftRxSens4ToneConfirm* confirm) {
    return FourTone(__func__, handleId, timeoutMs, request, confirm, false);
}

// Takes the same request as QUOR_ERf_StartSensRx_V9_r, but keeps the frequency errors and RSSI of
// the measurement.
QUOR_RESULT QUOR_ERf_StartSensRx_V9_WithFoeAndRssi_r(int handleId, unsigned int timeoutMs,
                                                     const SfftRxSens4ToneParam* request,
                                                     SfftRxSens4ToneConfirm* confirm) {
    return FourTone(__func__, handleId, timeoutMs, request, confirm, true);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
