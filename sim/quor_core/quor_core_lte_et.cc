// QuorCore stand-in: the LTE envelope-tracking calibrations (quorsim/lte_et.h), over what the
// phone holds of them and the route's PA; the V2 single tone goes on air as the LTE single
// tone of the band (quorsim/lte_tx.h).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "bench/etdpd/et_lab_v2_phone.h"
#include "bench/etdpd/et_lab_v5_phone.h"
#include "bench/etdpd/lte_v1_delay_phone.h"
#include "bench/mmrf/lte_et_state.h"
#include "bench/mmrf/lte_tx_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quorsim/et_v5_results.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::LteEtState;
using quorsim::PhoneNeed;

namespace {

// The ET calibration type of the lab GC search, whose trials set the PA's GC.
constexpr std::uint32_t kGcSearchCalType = 3;

// The start request's status: the phone's own unless the test named this request.
template <typename Status>
Status StartStatus(LteEtState& state, Status own) {
    // The index counts from zero and the counter rises on each call, whether or not a fault is
    // named. The V1 and V2 starts raise the same counter themselves, so after one V2 start the
    // next V3 start has index 1, and startStatusAt must be 1 to hit it.
    const int index = state.startRequests++;
    return index == state.faults.startStatusAt ? static_cast<Status>(state.faults.startStatus)
                                               : own;
}

template <typename Status>
Status GetStatus(const LteEtState& state, Status own) {
    // A negative getStatus means no forced status, so zero can be forced like any other value. The
    // caller's own status is used otherwise.
    return state.faults.getStatus >= 0 ? static_cast<Status>(state.faults.getStatus) : own;
}

// The results of the requested (route, path) pairs in request order.
template <typename Map, typename Result, typename AnswerOf>
void Answer(int handleId, const Map& held, const LteEtRoutePath* pairs, unsigned int count,
            Result* results, AnswerOf answer) {
    // The result index follows the request index, even across gaps. If the first and third of
    // three pairs are held and the second is not, results 0 and 2 are filled and result 1 keeps
    // what the caller put there, so the caller must reset the results first. The count must
    // already be checked against the array size.
    for (unsigned int k = 0; k < count; ++k) {
        const auto found = held.find({pairs[k].route, pairs[k].path});
        if (found != held.end()) {
            results[k] = answer(handleId, found->second);
        }
    }
}

// The ET route query, plain or extended: the positions of the phone's table the form holds.
template <typename Confirm>
QUOR_RESULT AnswerRouteQuery(const char* function, int handleId, unsigned int timeoutMs,
                             const unsigned short* request, Confirm* confirm) {
    // The type of the confirm picks the form of the answer, and both forms are copied from the
    // same route table. The name comes in as a parameter so that the command is logged under its
    // entry point and not under this template.
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    // A null request is still announced to the bench, just without its fields, and is refused only
    // after the command has begun. The other ET commands here keep the same order: clear the
    // outputs, begin the command, then check the pointers.
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X", *request);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = Confirm{};
    quorsim::CopyEtRoutePositions(quorsim::lte_et::EtRouteTable(handleId), confirm);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_StartEtCal_r(int handleId, unsigned int timeoutMs,
                                   const LteEtmStartRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X etk=%u", request->ratMask, request->etkFlag);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::LteEtStates().Update(handleId, [&](LteEtState& state) {
        // Only the latest start is held; a second one overwrites the first. The counter is raised
        // here directly because this command has no confirm in which a status could be returned.
        state.etm = *request;
        ++state.startRequests;
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtCalSetting_r(int handleId, unsigned int timeoutMs,
                                        const LteEtmCalSettingRequest* request,
                                        LteEtmCalSettingConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X band=%u path=%u", request->ratMask, request->band,
                                  request->path);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // Paths 0, 1 and 2 are accepted. The check has to come before the setting is looked up, since
    // the path is passed straight on to it.
    if (request == nullptr || confirm == nullptr || request->path > 2) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = quorsim::lte_et::EtmSetting(handleId, request->band, request->path);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtPathDelayCheckResult_r(int handleId, unsigned int timeoutMs,
                                                  const unsigned short* request,
                                                  LteEtmPathDelayCheckConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" request=%u", *request);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // The request is a single number and just this one value is answered. Another value is
    // refused, with the confirm left as it was cleared at the top.
    if (request == nullptr || confirm == nullptr || *request != 16) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = LteEtmPathDelayCheckConfirm{};
    const LteEtState state = quorsim::LteEtStates().Get(handleId);
    // Bounded by the list and by the confirm, so a longer list is cut off at the confirm's size
    // and a shorter one leaves the remaining bands at their defaults.
    for (size_t i = 0; i < state.pathDelayBands.size() && i < kLteEtmBands; ++i) {
        confirm->band[i] = state.pathDelayBands[i];
    }
    // The slots the V1 ET delay search's phone reports, where a test set them.
    for (int i = 0; i < kLteEtmBands; ++i) {
        // This pass runs second on purpose: a slot that was set replaces the band written above at
        // the same position. With path delay bands 1 and 3 and slot 1 set to band 7, the confirm
        // reports 1 and 7. Slots that were not set leave the position alone.
        const quorsim::lte_v1_delay::EtSlotTruth slot = quorsim::lte_v1_delay::EtSlot(handleId, i);
        if (slot.set) {
            confirm->calibrated[i] = slot.calibrated ? 1u : 0u;
            confirm->band[i] = slot.band;
            std::copy(slot.subBandFrequencies.begin(), slot.subBandFrequencies.end(),
                      confirm->subbandFrequency[i]);
        }
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_StartEtPaGainAdjust_r(int handleId, unsigned int timeoutMs,
                                            const MmrfEtPaGainAdjustRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X voltage=%d power=%d on=%u", request->ratMask,
                                  request->paSupplyVoltage, request->targetPowerDbm, request->on);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The on values are appended, so the state keeps the sequence of adjustments in call order,
    // repeats included. The supply voltage and target power go into the log fields but are not
    // held.
    quorsim::LteEtStates().Update(
        handleId, [&](LteEtState& state) { state.paGainAdjustments.push_back(request->on); });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtPathDelayCheckResult_V2_r(int handleId, unsigned int timeoutMs,
                                                     const unsigned short* request,
                                                     MmrfEtPathDelayCheckResultV2* confirm) {
    // Differs from the extended query in its confirm type alone, so a change to the checks belongs
    // in the shared template.
    return AnswerRouteQuery(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_MMRf_GetEtPathDelayCheckResultEx_V2_r(int handleId, unsigned int timeoutMs,
                                                       const unsigned short* request,
                                                       MmrfEtPathDelayCheckResultExV2* confirm) {
    return AnswerRouteQuery(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_MMRf_StartEtPathDelaySearch_V2_r(int handleId, unsigned int timeoutMs,
                                                  const MmrfEtPathDelaySearchRequestV2* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u route=%u path=%u rat=%u frequency=%u rb=%u delay=%d",
                                  request->band, request->route, request->path, request->rat,
                                  request->frequency, request->rbCase, request->delay);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const MmrfEtPathDelayCheckResultExV2 table = quorsim::lte_et::EtRouteTable(handleId);
    bool listed = false;
    for (int p = 0; p < kMmrfEtRoutesEx && !listed; ++p) {
        // Route and path must match at the same table position. If the table lists route 1 with
        // path 0 and route 2 with path 1, a request for route 1 with path 1 is refused although
        // both numbers occur. The loop ends at the first match.
        listed = table.route[p] == request->route && table.path[p] == request->path;
    }
    if (!listed) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::LteEtStates().Update(handleId, [request](LteEtState& state) {
        // The latest request for a band, route and path is the one kept, so a search that steps
        // the delay leaves its last step here.
        state.pathDelays[{request->band, request->route, request->path}] = *request;
    });
    // The lab phone model keeps its own copy of the delay, and it is told only after the route has
    // been accepted. Its key has the frequency in it and not the path, unlike the map above.
    quorsim::etdpd::HoldLabV2Delay(handleId, request->band, request->route, request->frequency,
                                   request->delay);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_ERf_TpcSingleToneTx_V2_r(int handleId, unsigned int timeoutMs,
                                          const LteTpcSingleToneRequestV2* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" band=%u route=%u path=%u frequency=%u power=%d", request->band,
                            request->route, request->path, request->frequency, request->powerQ8);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // These three fields must carry exactly the values their names spell; a request with any other
    // value is refused before a tone starts.
    if (request == nullptr || request->one != 1 || request->six != 6 || request->two != 2) {
        return quorsim::kQuorInvalidArgument;
    }
    // The power arrives in 1/256 dB steps, so 5888 becomes 23.0 and 5952 becomes 23.25. Dividing
    // by a floating-point 256.0 keeps the fraction, which an integer division would drop. The
    // route and path are logged but take no part in starting the tone, and a tone that cannot
    // start is reported as an invalid argument.
    if (!quorsim::StartLteTone(handleId, request->band, request->frequency, 0,
                               request->powerQ8 / 256.0)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_StartEtCal_V2_r(int handleId, unsigned int timeoutMs,
                                      const LteEtV2StartRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X entries=%u calMode=%u", request->ratMask,
                                  request->entryCount, request->calMode);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // The entry count indexes the request's fixed array in both loops below, so it must be checked
    // before either one runs. A count of zero is accepted and still counts as a start.
    if (request == nullptr || request->entryCount > kLteEtV2StartEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::LteEtStates().Update(handleId, [&](LteEtState& state) {
        for (unsigned int k = 0; k < request->entryCount; ++k) {
            const LteEtV2RouteEntry& entry = request->entries[k];
            // Entries are merged into the map by route and path. Pairs from earlier starts stay
            // unless they are named again, and if one request names a pair twice, the later entry
            // wins.
            state.v2[{entry.route, entry.path}] = entry;
        }
        ++state.startRequests;
    });
    for (unsigned int k = 0; k < request->entryCount; ++k) {
        // Passes each entry on to the lab phone model as well, in request order and outside the
        // state update.
        quorsim::etdpd::HoldLabV2Gc(handleId, request->entries[k]);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtCalSetting_V2_r(int handleId, unsigned int timeoutMs,
                                           const LteEtV2CalSettingRequest* request,
                                           LteEtV2CalSettingConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" entries=%u", request->entryCount);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->entryCount > kLteEtV2SettingEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    // Works on a copy of the state, so the results, the count and the status all come from the
    // same moment.
    const LteEtState state = quorsim::LteEtStates().Get(handleId);
    *confirm = LteEtV2CalSettingConfirm{};
    Answer(handleId, state.v2, request->entries, request->entryCount, confirm->results,
           quorsim::lte_et::V2Answer);
    // The count is the number of pairs asked for and not the number found, shifted by the fault
    // offset. Two pairs with an offset of 1 report 3, though only two results can have been
    // filled. An offset of 0 gives the plain count.
    confirm->resultCount = static_cast<uint16_t>(request->entryCount + state.faults.countOffset);
    confirm->status = GetStatus<uint32_t>(state, 1);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_StartEtCal_V3_r(int handleId, unsigned int timeoutMs,
                                      const LteEtV3StartRequest* request,
                                      LteEtV3StartConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X entries=%u calMode=%u bands=", request->ratMask,
                                  request->entryCount, request->calMode);
        // The band list ends at its first zero or at the array's end. Bands 1, 3, 0, 7 are logged
        // as 1,3.
        for (int i = 0; i < kLteEtV3StartBands && request->bands[i] != 0; ++i) {
            fields += quorsim::Format(i == 0 ? "%u" : ",%u", request->bands[i]);
        }
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->entryCount > kLteEtV3StartEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = LteEtV3StartConfirm{};
    quorsim::LteEtStates().Update(handleId, [&](LteEtState& state) {
        for (unsigned int k = 0; k < request->entryCount; ++k) {
            const LteEtV3RouteEntry& entry = request->entries[k];
            state.v3[{entry.route, entry.path}] = entry;
        }
        // The entries are already stored when the status is decided, so a forced failure does not
        // undo them. The command also returns OK in that case; the failure shows only in the
        // confirm's status.
        confirm->status = StartStatus<uint32_t>(state, kLteEtV3StartSuccess);
        // A failure is pinned on the first entry. The count check keeps an empty request from
        // reporting a band and route the caller did not supply.
        if (confirm->status != kLteEtV3StartSuccess && request->entryCount > 0) {
            confirm->band = request->entries[0].band;
            confirm->route = request->entries[0].route;
        }
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtFacCalResult_V3_r(int handleId, unsigned int timeoutMs,
                                             const LteEtV3ResultRequest* request,
                                             LteEtV3ResultConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X pairs=%u", request->ratMask, request->pairCount);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->pairCount > kLteEtV3ResultPairs) {
        return quorsim::kQuorInvalidArgument;
    }
    const LteEtState state = quorsim::LteEtStates().Get(handleId);
    // The answer is assembled on the heap and copied to the caller in one go at the end.
    // Value-initialising it first matters, since pairs that are not held are skipped and would
    // otherwise show leftover memory.
    auto answer = std::make_unique<LteEtV3ResultConfirm>();
    *answer = LteEtV3ResultConfirm{};
    Answer(handleId, state.v3, request->pairs, request->pairCount, answer->results,
           quorsim::lte_et::V3Answer);
    answer->resultCount = static_cast<uint16_t>(request->pairCount + state.faults.countOffset);
    answer->getStatus = GetStatus<uint32_t>(state, 1);
    *confirm = *answer;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_ERf_GetEtRfCapability_V5_r(int handleId, unsigned int timeoutMs,
                                            LteEtV5RfCapability* capability) {
    quorsim::ClearOutputs(capability);
    // There is no request record here, so the timeout is the only field logged and the capability
    // pointer is the only one to check.
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (capability == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *capability = quorsim::LteEtStates().Get(handleId).v5Capability;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_StartEtCal_V5_r(int handleId, unsigned int timeoutMs,
                                      const LteEtV5StartRequest* request,
                                      LteEtV5StartConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X entries=%u last=%u calType=%u", request->ratMask,
                                  request->entryCount, request->lastRequest, request->calType);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->entryCount > kLteEtV5StartEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = LteEtV5StartConfirm{};
    quorsim::LteEtStates().Update(handleId, [&](LteEtState& state) {
        for (unsigned int k = 0; k < request->entryCount; ++k) {
            const LteEtV5RouteParameters& entry = request->entries[k];
            state.v5[{entry.route, entry.path}] = entry;
            // The calibration type belongs to the whole request but is held per route and path,
            // because later starts may use another type for other routes. The extended result
            // looks it up under the same key, so both maps must be written together.
            state.v5CalTypes[{entry.route, entry.path}] = request->calType;
        }
        confirm->status = StartStatus<uint8_t>(state, kLteEtV5StartSuccess);
        if (confirm->status != kLteEtV5StartSuccess && request->entryCount > 0) {
            confirm->band = request->entries[0].band;
            confirm->route = request->entries[0].route;
        }
    });
    // Only the GC search type is forwarded to the lab phone model; other types change nothing but
    // the held state. This happens even when the start status was forced to a failure.
    if (request->calType == kGcSearchCalType) {
        for (unsigned int k = 0; k < request->entryCount; ++k) {
            quorsim::etdpd::HoldLabV5GcSearch(handleId, request->entries[k]);
        }
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtCalibrationLog_V5_r(int handleId, unsigned int timeoutMs,
                                               const LteEtV5LogRequest* request,
                                               LteEtV5LogStatus* status, LteEtV5LogConfirm* log) {
    quorsim::ClearOutputs(status, log);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X routes=%u", request->ratMask, request->routeCount);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || status == nullptr || log == nullptr ||
        request->routeCount > kLteEtV5LogRoutes) {
        return quorsim::kQuorInvalidArgument;
    }
    // The state is needed just for the forced log status. As with the get status, a negative value
    // means none is forced, and the status is then 1.
    const LteEtState state = quorsim::LteEtStates().Get(handleId);
    *status = LteEtV5LogStatus{
        4, request->routeCount,
        static_cast<uint16_t>(state.faults.logStatus >= 0 ? state.faults.logStatus : 1)};
    *log = LteEtV5LogConfirm{};
    // Each requested route gets the same two levels with two points each; only the number of
    // records depends on the request. Records beyond the route count keep their defaults.
    for (unsigned int k = 0; k < request->routeCount; ++k) {
        LteEtV5LogRecord& record = log->records[k];
        record.levelCount = 2;
        for (int l = 0; l < 2; ++l) {
            for (int s = 0; s < 2; ++s) {
                // The first value falls by 32 per level, giving 832 and then 800. The second rises
                // by 100 per point, giving 19000 and 19100, and the third is 640 or 641, so each
                // point can be told from its neighbours.
                record.vpa[l][s] = {static_cast<int16_t>(32 * (26 - l)),
                                    static_cast<uint16_t>(19000 + 100 * s),
                                    static_cast<int16_t>(32 * 20 + s)};
                record.dpd[l][s] = {static_cast<int16_t>(32 * (26 - l)),
                                    static_cast<uint16_t>(19000 + 100 * s), 40u + s};
            }
        }
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtCalResult_V5_r(int handleId, unsigned int timeoutMs,
                                          const LteEtV5ResultRequest* request,
                                          LteEtV5ResultConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" flag=%u rat=0x%X pairs=%u", request->flag, request->ratMask,
                                  request->pairCount);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->pairCount > kLteEtV5ResultPairs) {
        return quorsim::kQuorInvalidArgument;
    }
    const LteEtState state = quorsim::LteEtStates().Get(handleId);
    // The flag decides the layout that is written through the confirm pointer. A reader must
    // interpret the area by the flag it sent, since the two layouts have different result entries.
    if (request->flag == kLteEtV5ResultKindExtended) {
        // The area is sized for the extended entries the request asks for.
        auto extended = std::make_unique<LteEtV5ExtendedResultConfirm>();
        *extended = LteEtV5ExtendedResultConfirm{};
        Answer(handleId, state.v5, request->pairs, request->pairCount, extended->results,
               [&](int handle, const LteEtV5RouteParameters& entry) {
                   // The start stores an entry and its type together, so the fallback to 0 applies
                   // only to an entry that came into the held state some other way.
                   const auto type = state.v5CalTypes.find({entry.route, entry.path});
                   return quorsim::etdpd::EtV5ExtendedAnswer(
                       handle, entry, type == state.v5CalTypes.end() ? 0u : type->second);
               });
        // Shifts the route in each requested result, including those of pairs that were not held.
        // With an offset of 1, route 4 is reported as 5; with 0 nothing changes. The plain layout
        // below does not apply this offset.
        for (unsigned int k = 0; k < request->pairCount; ++k) {
            extended->results[k].plain.route =
                static_cast<uint16_t>(extended->results[k].plain.route + state.faults.routeOffset);
        }
        extended->resultCount =
            static_cast<uint16_t>(request->pairCount + state.faults.countOffset);
        extended->getStatus = GetStatus<uint8_t>(state, 1);
        // Copies the full extended confirm whatever the pair count is, so the caller's area must
        // have room for all of it. The cast to void pointer is there because the pointer's
        // declared type is the plain confirm.
        std::memcpy(static_cast<void*>(confirm), extended.get(), sizeof *extended);
        return quorsim::kQuorOk;
    }
    auto answer = std::make_unique<LteEtV5ResultConfirm>();
    *answer = LteEtV5ResultConfirm{};
    // The plain answer takes no calibration type, so the same held entry reads the same here
    // whichever type its start used.
    Answer(handleId, state.v5, request->pairs, request->pairCount, answer->results,
           quorsim::lte_et::V5Answer);
    answer->resultCount = static_cast<uint16_t>(request->pairCount + state.faults.countOffset);
    answer->getStatus = GetStatus<uint8_t>(state, 1);
    *confirm = *answer;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtLabTuningRouteTestInfo_V5_r(int handleId, unsigned int timeoutMs,
                                                       const unsigned short* request,
                                                       LteEtV5RouteTestInfo* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" request=0x%X", *request);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // Just the one request code is answered. The null test on the request has to stand before the
    // comparison, which reads through the pointer.
    if (request == nullptr || confirm == nullptr || *request != kLteEtV5RouteTestInfoRequest) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = quorsim::lte_et::RouteTestInfo(handleId);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
