// QuorCore stand-in: the NR non-signalling test commands (quorsim/nsft_nr.h). The phone answers
// the downlink it syncs to for a Tx route; a traditional PUSCH starts only on an instrument
// downlink it can synchronise to, a sync-free one without, and both transmit by the tables the
// phone holds within its power limits; the mixed Rx test starts the same way and reports the NR
// downlink through the phone's Rx route, its BER counters following the sensitivity curve.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench/etdpd/desense_receiver.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/four_tone_sensitivity.h"
#include "bench/nsft/fr2_rx_mix.h"
#include "bench/nsft/nr_nsft_model.h"
#include "bench/nsft/tas_link.h"
#include "quor_core/nr_nsft_pusch.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::NsftPhone;
using quorsim::NsftState;
using quorsim::PhoneNeed;

// RunNrNsftPusch copies one type over the other byte by byte, so a size change in either must stop
// the build. Equal size does not prove equal layout: fields have to be moved in both together.
static_assert(sizeof(NrTxPuschV7Req) == sizeof(NrPuschNsftRequest),
              "the test step shares the heater's 96 bytes");

// An empty optional means the request is not of a form handled here and the caller has to deal
// with it. That is decided before status is cleared or a command is opened, so the caller can go
// on as if this function had not been called. A filled optional is the final answer.
std::optional<QUOR_RESULT> RunNrNsftPusch(const char* function, int handleId,
                                          unsigned int timeoutMs, const NrTxPuschV7Req* raw,
                                          unsigned int* status) {
    if (raw == nullptr) {
        return std::nullopt;
    }
    // A local copy is needed because the bandwidth field is rewritten below, while the caller's
    // request is const.
    NrPuschNsftRequest request;
    std::memcpy(&request, raw, sizeof request);
    if (request.form != kNrPuschTraditional && request.form != kNrPuschSyncFree) {
        return std::nullopt;
    }
    if (status != nullptr) {
        *status = 0;
    }
    Bench& bench = Bench::Instance();
    // Built before the bandwidth is converted, so rbs= shows the number as the caller sent it, not
    // the resource-block count used later.
    const std::string fields = quorsim::Format(
        "timeout=%u form=%u band=%u ul=%u rbs=%u rb=%u/%u scs=%u mcs=%u power=%d route=%u "
        "syncRoute=%u syncBand=%u syncDl=%u",
        timeoutMs, request.form, request.band, request.ulFrequencyKhz, request.bandwidthRbs,
        request.rbOffset, request.rbLength, request.spacing, request.mcs, request.powerX256,
        request.txRoute, request.syncRxRoute, request.syncRxBand, request.syncDlFrequencyKhz);
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // A missing status pointer is refused before the sync check, which writes its reason through
    // it.
    if (status == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The phone reads the channel bandwidth in kHz; a value naming no channel at the spacing
    // (an RB count) is refused. The TAS form, with its 16-bit power, is read as it is sent.
    if (!quorsim::AdaptTasNrPusch(&request)) {
        const auto channelRbs = quorsim::NrChannelRbsOfKhz(request.spacing, request.bandwidthRbs);
        if (!channelRbs) {
            return quorsim::kQuorInvalidArgument;
        }
        // The field changes unit here, from kHz to resource blocks. The sync check and the start
        // below both take the converted request, so this step has to stay ahead of them.
        request.bandwidthRbs = *channelRbs;
    }
    // A forced status replaces the downlink check altogether. Even a forced 0 counts as present:
    // the check is skipped and the PUSCH goes on to start.
    const auto forced = quorsim::nsft::NrFaults(handleId).puschStatus;
    std::uint32_t sync = forced.value_or(0);
    // A traditional PUSCH marked sync-free keeps the timing the phone already holds: it needs
    // no downlink, as the sync-free form does.
    if (!forced && request.form == kNrPuschTraditional && request.syncFreeTx == 0) {
        // The downlink is derived from the band and the uplink frequency. If the pair has none,
        // the status is "cell not exist" and the instrument is not consulted.
        const auto dl = quorsim::NrDownlinkKhz(request.band, request.ulFrequencyKhz);
        sync =
            dl ? quorsim::NrNsftSyncStatus(bench, handleId, request.band, *dl, request.bandwidthRbs)
               : kLteNsftStatusCellNotExist;
    }
    // A non-zero sync leaves before the start, so no transmission begins. The caller gets the
    // reason in status and the general failure in the return code.
    if (sync != 0) {
        *status = sync;
        return quorsim::kQuorNoDownlink;
    }
    // A start that fails gives an invalid-argument result with status still 0, which distinguishes
    // it from a sync failure.
    return quorsim::StartNrNsftPusch(bench, handleId, request) ? quorsim::kQuorOk
                                                               : quorsim::kQuorInvalidArgument;
}

// Opens no target command of its own and reports nothing back, so a caller that needs a command
// logged must open it itself.
void StopNrNsftTest(int handleId) {
    quorsim::StopNrNsft(Bench::Instance(), handleId);
}

void ResetNrNsftCounters(int handleId) {
    // Only the two block counters return to zero. The stored request stays, so the mixed Rx test
    // keeps running and counts afresh; with no test present, nothing changes.
    NsftState::Instance().Phones().Update(handleId, [](NsftPhone& phone) {
        if (phone.nr.mixRx) {
            phone.nr.mixRx->goodBlocks = 0;
            phone.nr.mixRx->errorBlocks = 0;
        }
    });
}

namespace {

// The sensitivity search of both request forms (quorsim/nsft_nr.h).
QUOR_RESULT RunNrSensitivity(const char* function, int handleId, unsigned int timeoutMs,
                             const NrSensRxV7Request* request, NrSensRxV7Confirm* confirm) {
    if (confirm != nullptr) {
        *confirm = NrSensRxV7Confirm{};
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u dl=%u route=%u mask=%u rbs=%u", request->band,
                                  request->dlFrequencyKhz, request->rxRoute, request->pathMask,
                                  request->bandwidthRbs);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // Only the two low mask bits name paths. A mask of 4 selects neither and is refused, while 5
    // passes and measures path 0 alone.
    if (request == nullptr || confirm == nullptr || (request->pathMask & 3u) == 0) {
        return quorsim::kQuorInvalidArgument;
    }
    constexpr std::uint32_t kToneOffsetKhz = 600;
    constexpr std::uint32_t kSameToneKhz = 100;
    const auto downlink = NsftState::Instance().Instruments().Get(handleId).nr.downlink;
    // The search listens to a tone 600 kHz above the requested downlink frequency, not to the
    // frequency itself.
    const std::uint32_t toneKhz = request->dlFrequencyKhz + kToneOffsetKhz;
    // The instrument must play on the same band within 100 kHz of the tone. For a request of
    // 3500000 kHz the tone is 3500600, so 3500500 and 3500700 are heard and 3500701 is not.
    // Subtracting the smaller from the larger keeps the unsigned difference from wrapping.
    const bool heard =
        downlink && downlink->band == request->band &&
        std::max(downlink->dlFrequencyKhz, toneKhz) - std::min(downlink->dlFrequencyKhz, toneKhz) <=
            kSameToneKhz;
    // Bit 0 stands for path 0 and bit 1 for path 1. A path left out of the mask keeps the zeros
    // set at the top.
    for (int path = 0; path < 2; ++path) {
        if ((request->pathMask & (1u << path)) == 0) {
            continue;
        }
        // An unheard tone and a path without a level both end as an empty optional, so one test
        // below covers them.
        const auto level =
            heard ? quorsim::NrNsftAntennaDbm(bench, handleId, request->band, toneKhz, path)
                  : std::nullopt;
        // One selected path without a level voids the whole answer: results already written for
        // path 0 are wiped, and status 1 is returned with kQuorOk.
        if (!level) {
            *confirm = NrSensRxV7Confirm{};
            confirm->status = 1;
            return quorsim::kQuorOk;
        }
        const double sensitivity = quorsim::NrNsftSensitivityDbm(
            handleId, request->band, path,
            quorsim::NrMixRxRbs(request->spacing, request->bandwidthRbs));
        // Sensitivity is stored in steps of 1/32 dB, so -95.5 dBm becomes -3056.
        confirm->sensitivityX32[path] = static_cast<std::int16_t>(std::lround(sensitivity * 32.0));
        // The margin is rounded to whole dB and floored at 0. A level of -85.2 dBm over a
        // sensitivity of -95.5 gives 10.3, stored as 10; a level below the sensitivity gives 0.
        confirm->snrDb[path] =
            static_cast<std::int16_t>(std::max(0L, std::lround(*level - sensitivity)));
    }
    // A forced status is applied after the measurement, so the figures stay in the confirm beside
    // it. The silent-path answer has already returned and keeps its 1.
    confirm->status = quorsim::nsft::NrFaults(handleId).sensitivityStatus.value_or(0);
    return quorsim::kQuorOk;
}

// The four-tone search of both V9 forms on the receiver-sensitivity truth; the form without
// tone reports leaves the frequency errors and the RSSI 0 whatever the phone could report.
QUOR_RESULT RunNrFourToneSensitivity(const char* function, int handleId, unsigned int timeoutMs,
                                     const NrSensRxV9Request* request, NrSensRxV9Confirm* confirm,
                                     bool toneReports) {
    if (confirm != nullptr) {
        *confirm = NrSensRxV9Confirm{};
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u dl=%u route=%u mask=%u rbs=%u tones=%u", request->band,
                                  request->dlFrequencyKhz, request->rxRoute, request->rxAntMask,
                                  request->bandwidthRbs, request->toneCount);
        // All four offsets are logged whatever the tone count, so a one-tone request also shows
        // the entries beyond its first tone.
        for (int t = 0; t < 4; ++t) {
            fields += quorsim::Format(" offset%d=%d", t, request->toneOffsetKhz[t]);
        }
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // A search uses either one tone or four; 2 and 3 are refused. As in the V7 search, at least
    // one of the two low antenna bits must be set.
    if (request == nullptr || confirm == nullptr || (request->rxAntMask & 3u) == 0 ||
        (request->toneCount != 1 && request->toneCount != 4)) {
        return quorsim::kQuorInvalidArgument;
    }
    // The search expects the bandwidth in resource blocks, so it is converted in a copy and the
    // caller's request stays untouched.
    NrSensRxV9Request heard = *request;
    heard.bandwidthRbs = quorsim::NrMixRxRbs(request->spacing, request->bandwidthRbs);
    *confirm = quorsim::NrFourToneSensitivity(bench, handleId, heard);
    // Both forms run the same search and differ only here, where the two tone reports are blanked
    // afterwards. Status and the other results are unaffected.
    if (!toneReports) {
        std::memset(confirm->frequencyErrorHz, 0, sizeof confirm->frequencyErrorHz);
        std::memset(confirm->rssi, 0, sizeof confirm->rssi);
    }
    // A failure found by the search itself takes precedence; a forced status can only replace a 0.
    if (confirm->status == 0) {
        confirm->status = quorsim::nsft::NrFaults(handleId).sensitivityStatus.value_or(0);
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_NRf_StartSensRx_V7_r(int handleId, unsigned int timeoutMs,
                                      const NrSensRxV7Request* request,
                                      NrSensRxV7Confirm* confirm) {
    return RunNrSensitivity(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_NRf_StartSensRxEx_V7_r(int handleId, unsigned int timeoutMs,
                                        const NrSensRxExV7Request* request,
                                        NrSensRxV7Confirm* confirm) {
    // The shared search takes the base part of the extended request; the rest is not passed on. A
    // null request is forwarded as null, since the address of a member must not be formed from it,
    // and is refused there after the command is opened.
    return RunNrSensitivity(__func__, handleId, timeoutMs,
                            request != nullptr ? &request->base : nullptr, confirm);
}

QUOR_RESULT QUOR_NRf_StartSensRx_V9_r(int handleId, unsigned int timeoutMs,
                                      const NrSensRxV9Request* request,
                                      NrSensRxV9Confirm* confirm) {
    return RunNrFourToneSensitivity(__func__, handleId, timeoutMs, request, confirm, false);
}

QUOR_RESULT QUOR_NRf_StartSensRx_V9_WithFoeAndRssi_r(int handleId, unsigned int timeoutMs,
                                                     const NrSensRxV9Request* request,
                                                     NrSensRxV9Confirm* confirm) {
    return RunNrFourToneSensitivity(__func__, handleId, timeoutMs, request, confirm, true);
}

QUOR_RESULT QUOR_NRf_GetPuschTxDLFreq_V7_r(int handleId, unsigned int timeoutMs,
                                           const NrPuschDlFrequencyRequest* request,
                                           NrPuschDlFrequencyConfirm* confirm) {
    if (confirm != nullptr) {
        *confirm = NrPuschDlFrequencyConfirm{};
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u ul=%u route=%u", request->band, request->ulFrequencyKhz,
                                  request->txRoute);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto forced = quorsim::nsft::NrFaults(handleId).dlQueryStatus;
    const auto dl = quorsim::NrDownlinkKhz(request->band, request->ulFrequencyKhz);
    // A forced status wins over the 1 given for a pair without a downlink. Unlike the sensitivity
    // searches, which return kQuorOk with a non-zero status, this query also fails through its
    // return code, and the frequency stays 0.
    if (forced || !dl) {
        confirm->status = forced.value_or(1);
        return quorsim::kQuorInvalidArgument;
    }
    confirm->dlFrequencyKhz = *dl;
    return quorsim::kQuorOk;
}

// The checks run in a fixed order: arguments, bandwidth, sync, then the de-sense start. The new
// test is stored only after all of them pass.
QUOR_RESULT QUOR_NRf_StartMixRx_V7_r(int handleId, unsigned int timeoutMs,
                                     const NrMixRxV7Request* request, unsigned int* status) {
    if (status != nullptr) {
        *status = 0;
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" mode=%u count=%u band=%u dl=%u bw=%u route=%u desense=%u",
                                  request->mode, request->reportCount, request->band,
                                  request->dlFrequencyKhz, request->bandwidthRbs, request->rxRoute,
                                  request->desenseOn);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || status == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The phone reads the downlink channel bandwidth in kHz; a value naming no channel at the
    // spacing (an RB count) is refused.
    const auto channelRbs = quorsim::NrChannelRbsOfKhz(request->spacing, request->bandwidthRbs);
    // Refused with status still 0, so a non-zero status from this command refers to
    // synchronisation and not to a bad request.
    if (!channelRbs) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::uint32_t sync = quorsim::NrNsftSyncStatus(bench, handleId, request->band,
                                                         request->dlFrequencyKhz, *channelRbs);
    if (sync != 0) {
        *status = sync;
        return quorsim::kQuorNoDownlink;
    }
    // A de-sense test transmits while it listens.
    if (const int desense = quorsim::etdpd::StartNrDesenseRx(handleId, *request);
        desense != quorsim::kQuorOk) {
        // The return code alone reports this failure, because status was cleared and sync passed.
        // The new test has not been stored yet.
        return desense;
    }
    // Storing the request is what makes the test count as running: the report and the route update
    // both look for this value. It replaces any earlier test, with both block counters starting at
    // 0.
    NsftState::Instance().Phones().Update(handleId, [&](NsftPhone& phone) {
        phone.nr.mixRx = quorsim::NrNsftMixRx{*request, 0, 0};
    });
    // The report command answers from a running FR2 test first, so one left running would hide the
    // test just stored.
    quorsim::EndFr2MixRx(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NRf_GetMixRxReport_V7_r(int handleId, unsigned int timeoutMs,
                                         NrMixRxV7Report* report) {
    if (report != nullptr) {
        *report = NrMixRxV7Report{};
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    // FR2 and FR1 tests share this report command, and a running FR2 test is answered first. A
    // null report skips this branch and is refused by the next check.
    if (report != nullptr && quorsim::Fr2MixRxRunning(handleId)) {
        *report = quorsim::Fr2MixRxReport(bench, handleId);
        return quorsim::kQuorOk;
    }
    // Without a started FR1 test there is nothing to count, so the call is refused and the cleared
    // report stays empty.
    if (report == nullptr || !NsftState::Instance().Phones().Get(handleId).nr.mixRx) {
        return quorsim::kQuorInvalidArgument;
    }
    *report = quorsim::NrNsftMixRxReport(bench, handleId);
    // Under its own uplink the receiver counts by its de-sense truth (an emptied report stays
    // empty).
    if (!quorsim::nsft::NrFaults(handleId).mixRxReportEmpty) {
        // Must follow the general report, since it is handed pointers to the two counters that
        // report has just filled.
        quorsim::etdpd::NrDesenseCounts(bench, handleId, &report->goodBlocks, &report->errorBlocks);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NRf_SetRxDefaultAntMask_r(int handleId, unsigned int timeoutMs,
                                           unsigned int mask) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u mask=%u", timeoutMs, mask),
            PhoneNeed::kReady)) {
        return *early;
    }
    // Two antennas give the masks 1, 2 and 3. A mask of 0 would select none and is refused, as are
    // higher bits.
    if (mask == 0 || mask > 3) {
        return quorsim::kQuorInvalidArgument;
    }
    // Kept in the phone's state, whether or not a test is running. A later
    // QUOR_NRf_TrxCfgUpdateCfg_r on a running test overwrites the same field.
    NsftState::Instance().Phones().Update(handleId, [&](NsftPhone& phone) {
        phone.nr.rxAntennaMask = static_cast<std::uint8_t>(mask);
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NRf_TrxCfgUpdateCfg_r(int handleId, unsigned int timeoutMs,
                                       const NrUpdateRxRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" route=%u mask=%u", request->rxRoute, request->pathMask);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // Besides a mask of 1 to 3, the request's field "one" must hold exactly 1. The null test has
    // to stay first, as the other terms read through the pointer.
    if (request == nullptr || request->one != 1 || request->pathMask == 0 ||
        request->pathMask > 3) {
        return quorsim::kQuorInvalidArgument;
    }
    // Set inside the update by reference, so looking for the test and changing it happen in one
    // step and the outcome is still known afterwards.
    bool running = false;
    NsftState::Instance().Phones().Update(handleId, [&](NsftPhone& phone) {
        running = phone.nr.mixRx.has_value();
        if (running) {
            // Only the route in the stored request and the antenna mask change. The block counters
            // are left alone, so the test continues instead of starting over.
            phone.nr.mixRx->request.rxRoute = request->rxRoute;
            phone.nr.rxAntennaMask = request->pathMask;
        }
    });
    // With no mixed Rx test stored, neither route nor mask was changed, and the caller is told so
    // by an invalid-argument result.
    return running ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
