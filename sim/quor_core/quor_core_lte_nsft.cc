// QuorCore stand-in: the LTE non-signalling test commands (quorsim/nsft.h). A traditional Tx
// step starts only on a downlink the phone can synchronise to and then transmits by the TPC
// record the phone holds; the mixed Rx test starts the same way and reports the downlink through
// the phone's Rx route and stored path loss, its block counters following the sensitivity curve.
// The list-mode sequencer runs a whole list of such sub-actions at once.

#include <cmath>
#include <cstring>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_trad_v5_link.h"
#include "bench/nsft/lte_trad_v7_link.h"
#include "bench/nsft/lte_v5_carkit_link.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_sequencer.h"
#include "bench/nsft/tas_list_sequencer.h"
#include "platform/sibling_exports.h"
#include "quorsim/lte_v5_carkits.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::NsftPhone;
using quorsim::NsftState;
using quorsim::PhoneNeed;

namespace {

// The mixed Rx test on the request's downlink: it starts only where the phone can sync.
QUOR_RESULT StartMixRxSession(Bench& bench, int handleId, const LteMixRxRequest& request,
                              std::uint16_t route = 0) {
    // At least one receive path must be enabled. This is tested ahead of the sync check, so a
    // request with no path gets kQuorInvalidArgument even when there is no downlink.
    if (request.rxPath0Enable == 0 && request.rxPath1Enable == 0) {
        return quorsim::kQuorInvalidArgument;
    }
    if (quorsim::NsftSyncStatus(bench, handleId, request.band, request.dlFrequency,
                                request.bandwidth) != 0) {
        return quorsim::kQuorNoDownlink;
    }
    // A start replaces the whole session, so good and error counts from an earlier test do not
    // carry over. The refusals above return before this point and leave a running session as it
    // was.
    NsftState::Instance().Phones().Update(handleId, [&](NsftPhone& phone) {
        phone.mixRx = quorsim::NsftMixRxSession{request, 0, 0, route};
    });
    return quorsim::kQuorOk;
}

// The V2 and V3 requests are separate types with the same field names, so a template lets one body
// serve both. The command name is passed in because __func__ here would name this helper instead
// of the exported command.
template <class Request>
QUOR_RESULT StartCaModeMixRx(const char* function, int handleId, unsigned int timeoutMs,
                             const Request* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" band=%u dl=%u bw=%u count=%u paths=%u/%u route=%u", request->band,
                            request->dlFrequency, request->bandwidth, request->measurementCount,
                            request->rxPath0Enable, request->rxPath1Enable, request->rxRoute);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The route-aware request is translated into the plain one, so both kinds of start share
    // StartMixRxSession. Members not assigned here, such as mcsMode, keep the value the empty
    // initialiser gives them. The route has no place in the plain request and travels as a
    // separate argument.
    LteMixRxRequest session{};
    session.mode = request->mode;
    session.measurementCount = request->measurementCount;
    session.measurementBandwidth = request->measurementBandwidth;
    session.dlFrequency = request->dlFrequency;
    session.band = request->band;
    session.duplexMode = request->duplexMode;
    session.tddConfig = request->tddConfig;
    session.tddSpecialSubframeConfig = request->tddSpecialSubframeConfig;
    session.bandwidth = request->bandwidth;
    session.rxPath0Enable = request->rxPath0Enable;
    session.rxPath1Enable = request->rxPath1Enable;
    return StartMixRxSession(bench, handleId, session, request->rxRoute);
}

// Builds the route-aware report from the plain one, converting RSSI from the whole bandwidth to
// one resource block. Both generations use it with the same report type, each passing its own
// command name.
QUOR_RESULT CaModeMixRxReport(const char* function, int handleId, unsigned int timeoutMs,
                              LteMixRxCaV2Report* report) {
    Bench& bench = Bench::Instance();
    if (report != nullptr) {
        *report = LteMixRxCaV2Report{};
    }
    if (auto early = bench.BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    // A report needs a session begun by one of the mixed receive starts; without one the result is
    // kQuorInvalidArgument and the report stays reset.
    const auto session = NsftState::Instance().Phones().Get(handleId).mixRx;
    if (report == nullptr || !session) {
        return quorsim::kQuorInvalidArgument;
    }
    const LteMixRxReport whole = quorsim::lte_v5::RouteMixRxReport(bench, handleId);
    // A bandwidth that LteRbCount does not know is treated as 50 resource blocks, which also keeps
    // the logarithm below defined.
    const int rbs = quorsim::LteRbCount(session->request.bandwidth).value_or(50);
    // Sharing power over the resource blocks means subtracting 10*log10(rbs) dB, here in steps of
    // 1/128 dB. For 50 blocks that is 16.99 dB, or 2175 steps; for 100 blocks it is 20 dB, or 2560
    // steps.
    const auto perRb = static_cast<int>(std::lround(10.0 * std::log10(rbs) * 128.0));
    report->count = whole.count;
    for (int path = 0; path < 2; ++path) {
        // The second bound protects the fixed arrays if the count is larger than kLteMixRxValues.
        // The reported count itself is not reduced.
        for (std::size_t v = 0; v < whole.count && v < kLteMixRxValues; ++v) {
            report->rsrp[path][v] = whole.rsrp[path][v];
            report->rsrq[path][v] = whole.rsrq[path][v];
            // RSRP and RSRQ are copied unchanged, and only RSSI is rescaled. With 50 blocks, a
            // whole-band value of -7680 (-60 dB) becomes -9855 (about -77 dB).
            report->rssi[path][v] = static_cast<int16_t>(whole.rssi[path][v] - perRb);
        }
    }
    report->crcOk = whole.goodCount;
    report->crcNg = whole.errorCount;
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

// Starts one uplink step, gated by downlink sync. The outcome is split over two channels: the
// return value gives the kind of result, and *status carries the sync code when that is what
// stopped the start.
QUOR_RESULT QUOR_ERf_StartTraditionalTxNSFT_r(int handleId,
                                              const LteTraditionalTxNsftRequest* request,
                                              unsigned int timeoutMs, unsigned int* status) {
    Bench& bench = Bench::Instance();
    if (status != nullptr) {
        *status = 0;
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u ul=%u dl=%u bw=%u rb=%u/%u power=%d afc=%d",
                                  request->band, request->ulFrequency, request->dlFrequency,
                                  request->ulBandwidth, request->rbOffset, request->rbLength,
                                  request->txPower, request->afcDac);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || status == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // A status configured for this handle replaces the real sync check. A configured 0 therefore
    // lets the step start without the downlink being examined, while any other value makes the
    // start fail with that value.
    const auto forced = quorsim::nsft::Faults(handleId).txStartStatus;
    const std::uint32_t sync =
        forced ? *forced
               : quorsim::NsftSyncStatus(bench, handleId, request->band, request->dlFrequency,
                                         request->ulBandwidth);
    if (sync != 0) {
        *status = sync;
        return quorsim::kQuorNoDownlink;
    }
    // By now sync has succeeded and *status is still 0, so a refusal from StartNsftTxStep shows
    // only in the return value.
    return quorsim::StartNsftTxStep(bench, handleId, *request) ? quorsim::kQuorOk
                                                               : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_ERf_StartMixRx_r(int handleId, const LteMixRxRequest* request,
                                  unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" band=%u dl=%u bw=%u count=%u paths=%u/%u mcs=%u", request->band,
                            request->dlFrequency, request->bandwidth, request->measurementCount,
                            request->rxPath0Enable, request->rxPath1Enable, request->mcsMode);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // No route is given, so the session is stored with the default route 0, unlike the route-aware
    // starts, which pass the one in their request.
    return StartMixRxSession(bench, handleId, *request);
}

QUOR_RESULT QUOR_ERf_ResetCounter_r(int handleId, unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    // The flag records whether there was anything to reset. It is set inside the update, so the
    // test for a session and the clearing of its counts act on the same phone state.
    bool running = false;
    NsftState::Instance().Phones().Update(handleId, [&](NsftPhone& phone) {
        running = phone.mixRx.has_value();
        if (running) {
            phone.mixRx->goodCount = 0;
            phone.mixRx->errorCount = 0;
        }
    });
    // The de-sense search's mixed receive test counts on the same counters.
    running = quorsim::etdpd::ResetDesenseCounters(handleId) || running;
    // One of the two tests is enough for success. The de-sense reset stands on the left of the ||
    // above, so it runs even when a mixed receive session was found; with the operands swapped,
    // short-circuiting would skip it.
    return running ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_ERf_GetMixRxReport_r(int handleId, unsigned int timeoutMs,
                                      LteMixRxReport* report) {
    Bench& bench = Bench::Instance();
    if (report != nullptr) {
        *report = LteMixRxReport{};
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    // The session is looked up only when there is a report to fill. Reading a report does not end
    // the session, so it can be queried again.
    if (report == nullptr || !NsftState::Instance().Phones().Get(handleId).mixRx) {
        return quorsim::kQuorInvalidArgument;
    }
    *report = quorsim::NsftMixRxReport(bench, handleId);
    return quorsim::kQuorOk;
}

// The route-aware forms run the same test on the same model; their report carries RSSI per
// resource block and the counters at their own offsets. Generation 3 differs only in the
// request's length.
QUOR_RESULT QUOR_ERf_StartMixRx_CaMode_V2_r(int handleId, unsigned int timeoutMs,
                                            const LteMixRxCaV2Request* request) {
    return StartCaModeMixRx(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_ERf_StartMixRx_CaMode_V3_r(int handleId, unsigned int timeoutMs,
                                            const LteMixRxCaV3Request* request) {
    return StartCaModeMixRx(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_ERf_GetMixRxReport_CaMode_V2_r(int handleId, unsigned int timeoutMs,
                                                LteMixRxCaV2Report* report) {
    return CaModeMixRxReport(__func__, handleId, timeoutMs, report);
}

QUOR_RESULT QUOR_ERf_GetMixRxReport_CaMode_V3_r(int handleId, unsigned int timeoutMs,
                                                LteMixRxCaV2Report* report) {
    return CaModeMixRxReport(__func__, handleId, timeoutMs, report);
}

// Runs a whole list within the start command, and the answer goes straight into the caller's
// confirm buffer. The header's contents decide which of two sequencers handles the list; both get
// the same buffers and sizes, and their result is returned unchanged.
QUOR_RESULT QUOR_ERf_SfftListModeStart_V8_r(int handleId, unsigned int timeoutMs,
                                            const SfftListHeader* header,
                                            const unsigned char* request, unsigned int requestSize,
                                            unsigned short* reserved, unsigned char* confirm,
                                            unsigned int confirmSize) {
    Bench& bench = Bench::Instance();
    std::string fields =
        quorsim::Format("timeout=%u size=%u confirm=%u", timeoutMs, requestSize, confirmSize);
    if (header != nullptr) {
        fields += quorsim::Format(" mode=%u count=%u", header->opMode, header->count);
    }
    // The confirm room is the caller's size, all of it the answer's.
    quorsim::ClearOutputs(reserved);
    // The clearing precedes BeginTargetCommand, so a command that is answered early or has no
    // header still hands back an emptied buffer.
    quorsim::ClearOwnedBytes(confirm, confirmSize, 0, confirmSize);
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (header == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The header is dereferenced here, so this choice has to follow the null check above.
    if (quorsim::IsTasSfftList(*header)) {
        return quorsim::RunTasLteSfftList(bench, handleId, *header, request, requestSize, confirm,
                                          confirmSize);
    }
    return quorsim::RunLteSfftList(bench, handleId, *header, request, requestSize, confirm,
                                   confirmSize);
}

// A traditional step's running PUSCH re-configured in place (bench/nsft/lte_trad_v5_link.h).
QUOR_RESULT QUOR_ERf_TxCfgUpdate_r(int handleId, const ErfTxCfgUpdateReq* request) {
    Bench& bench = Bench::Instance();
    std::string fields;
    if (request != nullptr) {
        fields = quorsim::Format("mask=%u route=%u power=%d rb=%u/%u",
                                 static_cast<unsigned>(request->changeMask), request->route,
                                 request->powerX256, static_cast<unsigned>(request->rbCount),
                                 static_cast<unsigned>(request->rbStart));
        // When this bit is set, the pointer must refer to a full ErfTxCfgUpdateV7Req, because that
        // many bytes are read here and again by the copy below. Without the bit, only the shorter
        // form's fields are read.
        if ((request->changeMask & kErfTxCfgUpdateV7Bit) != 0) {
            fields += quorsim::BytesField(request, sizeof(ErfTxCfgUpdateV7Req));
        }
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // This command has no timeout argument, so a null request reaches BeginTargetCommand with
    // empty fields before it is refused here.
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The V7 form marks itself by the modulation bit and carries ten bytes.
    if ((request->changeMask & kErfTxCfgUpdateV7Bit) != 0) {
        ErfTxCfgUpdateV7Req update{};
        // Copying the bytes into an object of the V7 type avoids reading them through a pointer to
        // a different struct type, and it puts no alignment demand on the caller's buffer.
        std::memcpy(&update, request, sizeof update);
        return quorsim::UpdateLteTradV7Tx(bench, handleId, update);
    }
    return quorsim::UpdateLteTradV5Tx(bench, handleId, *request);
}

// The V7 sync-free PUSCH (bench/nsft/lte_trad_v7_link.h).
QUOR_RESULT QUOR_ERf_TxSfftPusch_V7_r(int handleId, unsigned int timeoutMs,
                                      const ErfTxSfftPuschV7Req* request, unsigned int* status) {
    if (status != nullptr) {
        *status = 0;
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u ul=%u dl=%u power=%d route=%u syncRoute=%u",
                                  request->band, request->ulFrequency, request->dlFrequency,
                                  request->powerX256, request->txRoute, request->syncRxRoute);
        // The raw bytes follow the named fields, so values that are not spelled out above still
        // appear in the command's fields.
        fields += quorsim::BytesField(request, sizeof *request);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || status == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The status goes in by reference, which is why a null status was refused above. It was set to
    // 0 at the start, so it reads 0 unless this call writes to it.
    return quorsim::StartLteSfftV7Pusch(bench, handleId, *request, *status);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
