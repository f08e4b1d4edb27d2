// QuorCore stand-in: the first-generation LTE lab ET and DPD path-delay
// searches and the DPD path-delay check result (quorsim/lte_v1_delay.h). The
// DPD check result reports the phone's DPD state per band slot; a DPD start
// makes the phone transmit with that delay, which its ACLR follows. The phones
// do not run the ET search of this generation: it answers "function not
// supported".

#include <string>

#include "bench/etdpd/lte_v1_delay_phone.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace v1 = quorsim::lte_v1_delay;

extern "C" {

// Checks the RAT, copies the request into the held form and leaves the verdict to TakeEtStart:
// false from it becomes invalid argument. The request is logged before it is checked, so a start
// with a wrong RAT still shows its values in the command's fields.
QUOR_RESULT
QUOR_MMRf_StartEtPathDelaySearch_r(int handleId, unsigned int timeoutMs,
                                   const LteEtPathDelaySearchV1Req* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u band=%u freq=%u rb=%u delay=%d path=%u", request->rat,
                                  request->band, request->frequency, request->rbIndex,
                                  request->delay, request->signalPath);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || request->rat != kLtePathDelayV1Rat) {
        return quorsim::kQuorInvalidArgument;
    }
    v1::HeldEtDelay start;
    start.band = request->band;
    start.frequency = request->frequency;
    start.rbIndex = request->rbIndex;
    start.delay = request->delay;
    start.signalPath = request->signalPath;
    return v1::TakeEtStart(handleId, start) ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

// Takes the same steps as the ET start, with two differences: the delay arrives packed in a 16-bit
// code, and TakeDpdStart has no verdict to return, so a request that passes the checks here is
// answered OK.
QUOR_RESULT
QUOR_MMRf_StartDpdPathDelaySearch_r(int handleId, unsigned int timeoutMs,
                                    const LteDpdPathDelaySearchV1Req* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u band=%u freq=%u bw=%u delay=0x%04X path=%u",
                                  request->rat, request->band, request->frequency, request->bwIndex,
                                  request->delayCode, request->signalPath);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // The low byte of the delay code must be zero, as only the high byte is used below: 0x0500
    // passes, while 0x0501 is refused rather than silently cut to 5.
    if (request == nullptr || request->rat != kLtePathDelayV1Rat ||
        (request->delayCode & 0xFFu) != 0) {
        return quorsim::kQuorInvalidArgument;
    }
    v1::HeldDpdDelay start;
    start.band = request->band;
    start.frequency = request->frequency;
    start.bandwidth = request->bwIndex;
    start.signalPath = request->signalPath;
    // The signed delay travels in the high byte.
    start.delay = static_cast<std::int8_t>(request->delayCode >> 8);
    v1::TakeDpdStart(handleId, start);
    return quorsim::kQuorOk;
}

// The request is a single 16-bit word holding the RAT. The confirm is cleared before the command
// begins, so a refused call reports no slot as calibrated.
QUOR_RESULT
QUOR_MMRf_GetDpdPathDelayCheckResult_r(int handleId, unsigned int timeoutMs,
                                       const unsigned short* request,
                                       LteDpdPathDelayCheckResultV1* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u", *request);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || *request != kLtePathDelayV1Rat) {
        return quorsim::kQuorInvalidArgument;
    }
    // Each band slot is filled, calibrated or not; the flag tells the caller which slots count.
    // The slot is fetched once per round and its points are read from that one copy.
    for (int s = 0; s < kLteDpdPathDelayV1Bands; ++s) {
        const v1::DpdSlotTruth slot = v1::DpdSlot(handleId, s);
        confirm->dpdCalibrated[s] = slot.calibrated ? 1u : 0u;
        confirm->band[s] = slot.band;
        for (int p = 0; p < kLteDpdPathDelayV1Passes; ++p) {
            for (int u = 0; u < kLteDpdPathDelayV1Subbands; ++u) {
                for (int b = 0; b < kLteDpdPathDelayV1Bandwidths; ++b) {
                    // The indexes run pass, sub-band, bandwidth, in the same order in the phone's
                    // points and in the confirm's arrays. Changing the order on one side only
                    // would put values under the wrong point.
                    const v1::DpdPointTruth& point =
                        slot.points[static_cast<std::size_t>(p)][static_cast<std::size_t>(u)]
                                   [static_cast<std::size_t>(b)];
                    confirm->trValue[s][p][u][b] = point.tr;
                    confirm->txFrequency[s][p][u][b] = point.frequency;
                }
            }
        }
    }
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
