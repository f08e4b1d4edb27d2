// QuorCore stand-in: LTE and NR mode commands, partial bands, HPUE routes, forced TAS states
// and the NR IF frequency.

#include <algorithm>
#include <cstring>

#include "bench/etdpd/etdpd_state.h"
#include "bench/mmrf/lte_nr_mode_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/co_clock_state.h"
#include "bench/model/text_format.h"
#include "bench/nsft/fr2_chamber.h"
#include "bench/nsft/fr2_rx_mix.h"
#include "bench/nsft/lte_saw_path.h"
#include "bench/nsft/tas_state.h"
#include "platform/sibling_exports.h"
#include "quor_core/nr_nsft_pusch.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;
using quorsim::LteNrModeState;
using quorsim::PhoneNeed;
using quorsim::lte_nr_modes::ModeState;

// Answers the mode commands from per-handle state: the mode commands count or record in
// LteNrModeState, while the partial-band, HPUE and IF queries read that handle's profile. Begin is
// the common gate: it asks for a ready phone, and a value in its result is the command's final
// answer, to be returned before any state changes. CountCommand builds on Begin, and SwitchPath on
// CountCommand, so their callers test for kQuorOk before adding effects of their own. The query
// commands clear their outputs ahead of the gate where the output type has a known size.
std::optional<QUOR_RESULT> Begin(const char* function, int handleId, std::string fields) {
    return Bench::Instance().BeginTargetCommand(function, handleId, std::move(fields),
                                                PhoneNeed::kReady);
}

// A command whose only effect is that the phone counts it.
QUOR_RESULT CountCommand(const char* function, int handleId, unsigned int timeoutMs,
                         unsigned int ModeState::*counter) {
    if (auto early = Begin(function, handleId, quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    // The counter arrives as a pointer to member, so one body serves every command that is merely
    // counted. It rises only after Begin has let the command through.
    LteNrModeState::Instance().Update(handleId,
                                      [counter](ModeState& state) { ++(state.*counter); });
    return quorsim::kQuorOk;
}

// A path flag: counted, and the path of the next DPD start.
QUOR_RESULT SwitchPath(const char* function, int handleId, unsigned int timeoutMs,
                       unsigned int ModeState::*counter, std::uint8_t path) {
    const QUOR_RESULT result = CountCommand(function, handleId, timeoutMs, counter);
    // A command that was answered early must not move the path, so dpdPath changes only after a
    // counted success. The last successful switch wins: path 1 from the HRM flag is replaced by
    // path 2 from the path flag.
    if (result == quorsim::kQuorOk) {
        LteNrModeState::Instance().Update(handleId,
                                          [path](ModeState& state) { state.dpdPath = path; });
    }
    return result;
}

// N is deduced from the record's own array, so the bound follows the array if its size changes.
// Source entries beyond N are dropped and target entries beyond the source are left as they were,
// which is why the caller zeroes the record first.
template <size_t N>
void CopyEntries(const std::vector<std::array<std::uint16_t, 4>>& source,
                 QUOR_LTE_PARTIAL_BAND_ENTRY (&target)[N]) {
    for (size_t i = 0; i < std::min(source.size(), N); ++i) {
        target[i] = {source[i][0], source[i][1], source[i][2], source[i][3]};
    }
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_ERf_UbinModeSetup_r(int handleId, unsigned int timeoutMs, unsigned int enter) {
    if (auto early =
            Begin(__func__, handleId, quorsim::Format("timeout=%u enter=%u", timeoutMs, enter))) {
        return *early;
    }
    // Every accepted value is appended to ubinCommands as sent, while ubin keeps just the
    // resulting mode. Sending 1, 2, 0 leaves all three in the list and ubin false.
    LteNrModeState::Instance().Update(handleId, [enter](ModeState& state) {
        state.ubinCommands.push_back(enter);
        state.ubin = enter != 0;
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_ERf_SetHrmFlag_r(int handleId, unsigned int timeoutMs) {
    return SwitchPath(__func__, handleId, timeoutMs, &ModeState::hrmFlags, 1);
}

QUOR_RESULT QUOR_ERf_SetPathFlag_r(int handleId, unsigned int timeoutMs) {
    const QUOR_RESULT result = SwitchPath(__func__, handleId, timeoutMs, &ModeState::pathFlags, 2);
    // The saw path model is told only when the switch succeeded, so it stays in step with dpdPath.
    if (result == quorsim::kQuorOk) {
        quorsim::NoteSawPathFlag(handleId);
    }
    return result;
}

QUOR_RESULT QUOR_ERf_GetPartialBandInfo_r(int handleId, unsigned int timeoutMs,
                                          QUOR_LTE_PARTIAL_BAND_RECORD* record) {
    quorsim::ClearOutputs(record);
    if (auto early = Begin(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    if (record == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto profile = LteNrModeState::Instance().Profile(handleId);
    // Zeroing the record gives the entries that CopyEntries does not reach a defined value.
    std::memset(record, 0, sizeof *record);
    // Both counts come from the profile's own count fields, not from the lengths of the vectors
    // copied below, so a profile can report a count that differs from the entries it fills.
    record->rxCount = profile.partialRxCount;
    record->txCount = profile.partialTxCount;
    CopyEntries(profile.partialRx, record->rx);
    CopyEntries(profile.partialTx, record->tx);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_ERf_GetHpueRouteInfo_r(int handleId, unsigned int timeoutMs,
                                        QUOR_LTE_HPUE_ROUTE_RECORD* record) {
    quorsim::ClearOutputs(record);
    if (auto early = Begin(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    if (record == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto profile = LteNrModeState::Instance().Profile(handleId);
    std::memset(record, 0, sizeof *record);
    // As with the partial bands, the reported count is a profile field of its own. The loop is
    // bounded separately by the routes held and by the record's capacity, kLteHpueRecordEntries.
    record->count = profile.hpueRecordCount;
    // Each route pair is split over two parallel arrays: element 0 goes to values and element 1 to
    // routes, at the same index.
    for (size_t i = 0; i < std::min(profile.hpueRoutes.size(), kLteHpueRecordEntries); ++i) {
        record->values[i] = profile.hpueRoutes[i][0];
        record->routes[i] = profile.hpueRoutes[i][1];
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_ERf_GetHpueRouteInfo_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                               unsigned char* count) {
    quorsim::ClearOutputs(count);
    if (auto early = Begin(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    if (count == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The count has to fit one byte, so it is capped before the cast: 300 routes report 255, where
    // a bare cast would give 44. The data query applies the same cap, so the two commands agree on
    // the number of entries.
    const auto profile = LteNrModeState::Instance().Profile(handleId);
    *count = static_cast<unsigned char>(std::min<size_t>(profile.hpueRoutes.size(), 255));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_ERf_GetHpueRouteInfo_DQ_data_r(int handleId, unsigned int timeoutMs,
                                                QUOR_LTE_HPUE_ROUTE_ENTRY** entries) {
    if (auto early = Begin(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    const auto profile = LteNrModeState::Instance().Profile(handleId);
    const size_t count = std::min<size_t>(profile.hpueRoutes.size(), 255);
    // The caller supplies the buffer at *entries, with room for as many entries as the count query
    // reports, since no size is passed in. A null buffer is accepted only when the profile has no
    // routes; the loop then writes nothing and the result is kQuorOk.
    if (entries == nullptr || (*entries == nullptr && count != 0)) {
        return quorsim::kQuorInvalidArgument;
    }
    for (size_t i = 0; i < count; ++i) {
        (*entries)[i] = {profile.hpueRoutes[i][0], profile.hpueRoutes[i][1]};
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_ForceTasState_V7_r(int handleId, unsigned int timeoutMs,
                                         const QUOR_FORCE_TAS_STATE_REQ* request,
                                         QUOR_FORCE_TAS_STATE_CNF* confirm) {
    quorsim::ClearOutputs(confirm);
    // This check comes before Begin because the fields below read the request. A null pointer is
    // therefore refused without BeginTargetCommand being called.
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (auto early = Begin(
            __func__, handleId,
            quorsim::Format("timeout=%u rat=0x%X force=%u tx=%u rx=%u", timeoutMs, request->ratCode,
                            request->force, request->txTasState, request->rxTasState))) {
        return *early;
    }
    // The first eight bytes of the request are kept raw, so forceTasRequests preserves what was
    // sent independently of how the fields are read.
    std::array<std::uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), request, bytes.size());
    LteNrModeState::Instance().Update(handleId, [&](ModeState& state) {
        state.forceTasRequests.push_back(bytes);
        // Releasing the force stores 0, whatever RAT code the request names.
        state.forcedTasRat = request->force != 0 ? request->ratCode : 0;
    });
    // The antennas the measurements go through follow the state the phone holds.
    if (!quorsim::ForceTasState(handleId, request->ratCode, request->force != 0,
                                request->txTasState, request->rxTasState)) {
        // A refusal is reported twice, by status 1 in the confirm and by the result. The request
        // has been recorded by then and stays in forceTasRequests.
        confirm->status = 1;
        return quorsim::kQuorInvalidArgument;
    }
    confirm->status = 0;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NRf_ResetCounter_r(int handleId, unsigned int timeoutMs) {
    const QUOR_RESULT result =
        CountCommand(__func__, handleId, timeoutMs, &ModeState::nrCounterResets);
    // The NR test, the FR2 mixed receive test and the de-sense search each keep counters of their
    // own, so one command has to reset all three. None is touched when the command was answered
    // early.
    if (result == quorsim::kQuorOk) {
        ResetNrNsftCounters(handleId);
        quorsim::ResetFr2MixRxCounters(handleId);
        quorsim::etdpd::ResetDesenseCounters(handleId, quorsim::etdpd::EtRat::kNr);
    }
    return result;
}

QUOR_RESULT QUOR_NRf_TestStop_V7_r(int handleId, unsigned int timeoutMs) {
    const QUOR_RESULT result = CountCommand(__func__, handleId, timeoutMs, &ModeState::nrStops);
    // A PA heater transmission stops with the test, and so does an FR2 PUSCH.
    if (result == quorsim::kQuorOk) {
        quorsim::StopFr2(handleId);
        quorsim::CoClockState::Instance().NoteStop(handleId,
                                                   quorsim::Bench::Instance().Rf().Truth(handleId));
        StopNrNsftTest(handleId);
        quorsim::etdpd::NoteTestStop(handleId, quorsim::etdpd::EtRat::kNr);
    }
    return result;
}

QUOR_RESULT QUOR_NRf_QueryAifFrequency_r(int handleId, unsigned int timeoutMs,
                                         const QUOR_NR_AIF_FREQUENCY_REQ* request,
                                         QUOR_NR_AIF_FREQUENCY_CNF* confirm) {
    quorsim::ClearOutputs(confirm);
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (auto early = Begin(__func__, handleId,
                           quorsim::Format("timeout=%u band=%u direction=%u case=%u khz=%u",
                                           timeoutMs, request->band, request->direction,
                                           request->caseValue, request->frequencyKhz))) {
        return *early;
    }
    const auto profile = LteNrModeState::Instance().Profile(handleId);
    // Each entry holds band, direction and LO frequency in kHz, in that order. The first entry
    // matching both band and direction decides the answer.
    for (const auto& lo : profile.nrLocalOscillators) {
        if (lo[0] == request->band && lo[1] == request->direction) {
            // The distance is unsigned, so the smaller value is always taken from the larger. A
            // carrier at 3500000 kHz gives 100000 with an LO at 3400000 and also with one at
            // 3600000.
            const std::uint32_t distance = request->frequencyKhz > lo[2]
                                               ? request->frequencyKhz - lo[2]
                                               : lo[2] - request->frequencyKhz;
            // The IF is where the LO puts the carrier, whatever the case's bandwidth.
            confirm->ifFrequencyKhz = distance;
            return quorsim::kQuorOk;
        }
    }
    // With no oscillator for this band and direction, the confirm keeps the cleared content from
    // the start of the command.
    return quorsim::kQuorInvalidArgument;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
