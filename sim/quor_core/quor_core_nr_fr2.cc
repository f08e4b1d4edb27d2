// QuorCore stand-in: the NR FR2 traditional test commands (quorsim/fr2.h). The PUSCH radiates
// through the module's head and beam only once the phone syncs to the chamber's downlink; the
// head check reports what the module's truth says; the mixed Rx listens through the AWVs it
// is told, its report being the NR mixed Rx report.

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/fr2_chamber.h"
#include "bench/nsft/fr2_rx_mix.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

extern "C" {

QUOR_RESULT QUOR_NRf_FR2_TxPusch_V8_r(int handleId, unsigned int timeoutMs,
                                      const QUOR_NR_FR2_PUSCH_TX_REQ* request,
                                      QUOR_NR_FR2_PUSCH_TX_CNF* confirm) {
    std::string fields;
    // Formatting reads through the request, so a null one leaves the text empty and is refused
    // further down, after the command has been opened.
    if (request != nullptr) {
        fields =
            quorsim::Format("timeout=%u band=%u head=%u beam=%u khz=%u backoff=%d/%d", timeoutMs,
                            request->bandNo, request->headIdx, request->txBeamIdx,
                            request->ulFrequencyKhz, request->backoffV256, request->backoffH256);
    }
    // Outputs are cleared ahead of every return, so a caller that ignores the result code does not
    // read values from an earlier call.
    quorsim::ClearOutputs(confirm);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The address of syncStatus may be formed here because the check above has ruled out a null
    // confirm. The start routine's own result is passed through unchanged.
    return quorsim::StartFr2Pusch(Bench::Instance(), handleId, *request, &confirm->syncStatus);
}

QUOR_RESULT QUOR_NRf_FR2_HeadCheck_V8_r(int handleId, unsigned int timeoutMs,
                                        const QUOR_NR_FR2_HEAD_CHECK_REQ* request,
                                        QUOR_NR_FR2_HEAD_CHECK_CNF* confirm) {
    std::string fields;
    if (request != nullptr) {
        fields = quorsim::Format("timeout=%u head=%u", timeoutMs, request->headId);
    }
    quorsim::ClearOutputs(confirm);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The range test comes first and short-circuits: a head index of kHeads or above is reported
    // as bad without asking for the phone's fault state.
    const bool bad =
        request->headId >= quorsim::fr2::kHeads || quorsim::fr2::PhoneFaults(handleId).headBad;
    // A bad head is a verdict, not a command error: result becomes 2 while the function still
    // returns kQuorOk, so callers have to read both.
    confirm->result = bad ? 2 : 0;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NRf_FR2_AwvTraining_V8_r(int handleId, unsigned int timeoutMs,
                                          const QUOR_NR_FR2_AWV_TRAINING_REQ* request,
                                          QUOR_NR_FR2_AWV_TRAINING_CNF* confirm) {
    std::string fields;
    if (request != nullptr) {
        fields = quorsim::Format("timeout=%u band=%u head=%u khz=%u", timeoutMs, request->bandNo,
                                 request->headIdx, request->frequencyKhz);
    }
    quorsim::ClearOutputs(confirm);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // Unlike the PUSCH and mixed Rx starts, which hand over a single status field, training
    // receives the whole confirm to fill.
    return quorsim::TrainFr2Awv(Bench::Instance(), handleId, *request, confirm);
}

QUOR_RESULT QUOR_NRf_FR2_Convert_tx_beam_r(int handleId, unsigned int timeoutMs,
                                           const QUOR_NR_FR2_CONVERT_TX_BEAM_REQ* request,
                                           QUOR_NR_FR2_CONVERT_TX_BEAM_CNF* confirm) {
    std::string fields;
    if (request != nullptr) {
        fields = quorsim::Format("timeout=%u beam=%u polarisation=%u", timeoutMs,
                                 request->trainedBeamIdx, request->polarisation);
    }
    quorsim::ClearOutputs(confirm);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // The null tests must stay in front, since the later terms read through the request.
    // Polarisation is 0 or 1 and the trained index is 0 to 255; a value outside is refused as an
    // argument error, not reported as a failed conversion.
    if (request == nullptr || confirm == nullptr || request->polarisation > 1 ||
        request->trainedBeamIdx > 255) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto converted =
        quorsim::ConvertFr2TxBeam(handleId, static_cast<int>(request->trainedBeamIdx),
                                  static_cast<int>(request->polarisation));
    // An index the book does not hold is a failed conversion, not a wrapped byte.
    if (!converted || *converted < 0 || *converted > 255) {
        // Index 0 is also a valid conversion, so conversionResult is what tells the two apart.
        // Without the range test above, a converted index of 256 would be narrowed to 0 and look
        // like a success.
        confirm->conversionResult = 1;
        confirm->convertedBeamIdx = 0;
        return quorsim::kQuorOk;
    }
    confirm->conversionResult = 0;
    confirm->convertedBeamIdx = static_cast<std::uint8_t>(*converted);
    return quorsim::kQuorOk;
}

// There is no confirm, so the return code is the whole answer. The setting is kept in the
// per-handle FR2 phone state and outlasts this call.
QUOR_RESULT QUOR_MMRf_Set_Environment_r(int handleId, unsigned int timeoutMs,
                                        const QUOR_MMRF_ENVIRONMENT_REQ* request) {
    std::string fields;
    if (request != nullptr) {
        fields = quorsim::Format("timeout=%u aif=%u", timeoutMs, request->aifOnly);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // The field is a flag carried as a number: 0 and 1 are accepted, and 2 or more is refused
    // instead of being treated as true.
    if (request == nullptr || request->aifOnly > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    // Nothing is stored until the request has been validated, so a refused call leaves the earlier
    // setting in place.
    quorsim::Fr2Phones().Update(
        handleId, [&](quorsim::Fr2Phone& phone) { phone.aifOnly = request->aifOnly == 1; });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NRf_FR2_StartMixRx_V8_r(int handleId, unsigned int timeoutMs,
                                         const QUOR_NR_FR2_MIX_RX_REQ* request,
                                         QUOR_NR_FR2_MIX_RX_CNF* confirm) {
    if (confirm != nullptr) {
        *confirm = QUOR_NR_FR2_MIX_RX_CNF{};
    }
    std::string fields;
    if (request != nullptr) {
        // The masks and the measurement count are logged as sent, before anything has been
        // validated, so a refused request can still be recognised from its command text.
        fields = quorsim::Format(
            "timeout=%u band=%u head=%u khz=%u scs=%u bw=%u mask=%u/%u count=%u", timeoutMs,
            request->bandNo, request->headIdx, request->dlFrequencyKhz, request->scs,
            request->bandwidth, request->awvMaskV, request->awvMaskH, request->measurementCount);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // This answers the start alone. The measurements are fetched with
    // QUOR_NRf_GetMixRxReport_V7_r, which looks for a running FR2 test before an FR1 one, and
    // QUOR_NRf_StartMixRx_V7_r ends the FR2 test when it starts its own.
    return quorsim::StartFr2MixRx(Bench::Instance(), handleId, *request, &confirm->syncStatus);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
