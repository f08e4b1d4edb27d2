#include "bench/nsft/list_rx_trigger.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "bench/model/result_codes.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_sequencer.h"
#include "bench/nsft/nsft_state.h"
#include "quorsim/lte_rx.h"
#include "quorsim/nsft_list.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

// A dummy sub-action's bitmap that holds the phone until the trigger's open window ends.
constexpr std::uint32_t kOpenRxWindowBitmap = 256;
// A tone trigger listens 600 kHz above the carrier (in 100 kHz).
constexpr std::uint32_t kToneSignalType = 2;
constexpr std::uint16_t kToneOffset = 6;

struct ArmedRun {
    Q::SfftRxTriggerHeader header{};
    std::vector<std::uint8_t> request;
    SfftListPlan plan;
    bool ran = false;
    std::vector<std::uint8_t> confirm;
};

struct RxTriggerPhone {
    NsftRxTriggerTiming timing;
    std::optional<ArmedRun> run;
};

PerHandleStore<RxTriggerPhone>& Phones() {
    static PerHandleStore<RxTriggerPhone> phones;
    return phones;
}

// One step of the instrument's list on its timeline, from the list's start.
struct TimedStep {
    std::uint64_t startMs = 0;
    std::uint64_t endMs = 0;
    std::optional<NsftDownlink> downlink;  // nothing: the generator is off
};

std::vector<TimedStep> TimelineOf(const NsftInstrumentList& list) {
    std::vector<TimedStep> timeline;
    std::uint64_t at = 0;
    for (const NsftListStep& step : list.steps) {
        TimedStep timed;
        timed.startMs = at;
        timed.endMs = at += step.widthMs;
        if (step.rx) {
            timed.downlink = NsftDownlink{step.rx->band,
                                          static_cast<std::uint16_t>(step.rx->dlFrequencyKhz / 100),
                                          step.rx->rxPowerDbm};
        } else if (step.tx) {
            timed.downlink = NsftDownlink{step.tx->band,
                                          static_cast<std::uint16_t>(step.tx->dlFrequencyKhz / 100),
                                          step.tx->dlSyncPowerDbm};
        }
        timeline.push_back(timed);
    }
    return timeline;
}

// The instrument's downlink at a time of its list: off before and after the list.
void HearAt(Bench& bench, int handle, const std::vector<TimedStep>& timeline, double atMs) {
    for (const TimedStep& step : timeline) {
        if (atMs >= static_cast<double>(step.startMs) && atMs < static_cast<double>(step.endMs)) {
            SetNsftDownlink(bench, handle, step.downlink.value_or(NsftDownlink{0, 0, -200.0}));
            return;
        }
    }
    SetNsftDownlink(bench, handle, NsftDownlink{0, 0, -200.0});
}

// Whether the phone hears its trigger in the downlink in force: on a path of its mask, its own
// report of the level (its Rx route and the path loss it holds) reaches the level the
// instrument sends less the offset.
bool HearsTrigger(Bench& bench, int handle, const Q::SfftRxTriggerParam& trigger) {
    Q::LteMixRxRequest listen{};
    listen.measurementCount = 1;
    listen.band = static_cast<std::uint8_t>(trigger.band);
    listen.dlFrequency = static_cast<std::uint16_t>(
        trigger.dlFrequencyKhz / 100 + (trigger.signalType == kToneSignalType ? kToneOffset : 0));
    listen.rxPath0Enable = (trigger.triggerAntMask & 1u) != 0 ? 1 : 0;
    listen.rxPath1Enable = (trigger.triggerAntMask & 2u) != 0 ? 1 : 0;
    std::optional<NsftMixRxSession> held;
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        held = phone.mixRx;
        phone.mixRx = NsftMixRxSession{listen, 0, 0};
    });
    const Q::LteMixRxReport report = NsftMixRxReport(bench, handle);
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) { phone.mixRx = held; });
    const double wanted = (trigger.dlPower - trigger.triggerPowerOffset) / 32.0;
    for (int path = 0; path < 2; ++path) {
        const bool listened = path == 0 ? listen.rxPath0Enable != 0 : listen.rxPath1Enable != 0;
        if (listened && report.count > 0 && report.rssi[path][0] / 128.0 >= wanted) {
            return true;
        }
    }
    return false;
}

std::uint32_t BitmapOf(const ArmedRun& run, const Q::SfftListUnit& unit) {
    std::uint32_t bitmap = 0;
    if (unit.pduOffset - unit.paramOffset == sizeof bitmap) {
        std::memcpy(&bitmap, run.request.data() + unit.paramOffset, sizeof bitmap);
    }
    return bitmap;
}

// Runs an armed request against the instrument's timeline (empty: the downlink never came).
std::vector<std::uint8_t> RunArmed(Bench& bench, int handle, const ArmedRun& run,
                                   const NsftRxTriggerTiming& timing,
                                   const std::vector<TimedStep>& timeline) {
    HearAt(bench, handle, timeline, 0.0);
    const bool triggered = !timeline.empty() && HearsTrigger(bench, handle, run.header.trigger);
    std::vector<std::uint8_t> confirm(run.plan.confirmBytes);
    const std::uint32_t timeoutMs = run.header.trigger.timeoutMs;
    double now = static_cast<double>(timing.fetchMs) + timing.stopMs;
    const SfftSubActionHook hook =
        [&](std::size_t, const Q::SfftListUnit& unit,
            std::vector<std::uint8_t>* record) -> std::optional<std::uint16_t> {
        if (unit.type == Q::kSfftListTriggerByRx) {
            Q::SfftRxTriggerConfirm answer{};
            answer.stage = Q::kSfftRxTriggerStageDone;
            answer.result =
                triggered ? Q::kSfftRxTriggerResultTriggered : Q::kSfftRxTriggerResultTimedOut;
            answer.fetchTimeMs =
                triggered ? timing.fetchMs
                          : static_cast<std::uint16_t>(std::min<std::uint32_t>(timeoutMs, 0xFFFF));
            answer.stopTimeMs = timing.stopMs;
            record->resize(sizeof answer);
            std::memcpy(record->data(), &answer, sizeof answer);
            return Q::kSfftListResultMeasured;
        }
        if (!triggered) {
            // Nothing after a trigger that never came runs: empty records.
            record->assign(SfftConfirmBytes(unit.type), 0);
            return Q::kSfftListResultControl;
        }
        double start = now;
        if (unit.type == Q::kSfftListDummy && BitmapOf(run, unit) == kOpenRxWindowBitmap) {
            // The phone waits for the window to close, unless its trigger stage outlasted it.
            now = std::max(now, static_cast<double>(unit.value));
            start = now;
        } else {
            now += unit.value;
        }
        HearAt(bench, handle, timeline, (start + now) / 2.0);
        return std::nullopt;
    };
    RunLteSfftPlan(bench, handle, run.plan, run.request.data(), confirm.data(), confirm.size(),
                   hook);
    SetNsftDownlink(bench, handle, NsftDownlink{0, 0, -200.0});
    return confirm;
}

// The confirm type the report query names for a sub-action of a request type.
std::uint16_t ConfirmTypeOf(std::uint16_t type) {
    switch (type) {
        case Q::kSfftListRxRssi:
        case Q::kSfftListRxSensitivity:
        case Q::kSfftListGetRxResult:
        case Q::kSfftListResetCounter:
        case Q::kSfftListRxUpdate:
        case Q::kSfftListTriggerByRx:
        case Q::kSfftListDummy:
            return type;
        case Q::kSfftListStop:
            return Q::kSfftListDummy;
        default:
            return Q::kSfftListConfirmNone;
    }
}

}  // namespace

Q::QUOR_RESULT ArmLteRxTriggerList(Bench&, int handle, const Q::SfftRxTriggerHeader& header,
                                   const std::uint8_t* request, std::size_t requestSize,
                                   Q::SfftRxTriggerStartConfirm* confirm) {
    if (confirm == nullptr || header.opMode != Q::kSfftListOpModeRxTrigger ||
        header.trigger.rat != 0) {
        return kQuorInvalidArgument;
    }
    ArmedRun run;
    run.header = header;
    const Q::QUOR_RESULT planned = PlanLteSfftList(header.count, request, requestSize, &run.plan);
    if (planned != kQuorOk) {
        return planned;
    }
    if (!lte_rx::StoredPathLoss(handle, header.trigger.band)) {
        // Without its path loss the phone cannot judge the trigger's level.
        confirm->status = 1;
        confirm->returnCode = Q::kSfftRxTriggerBandNotCalibrated;
        return kQuorInvalidArgument;
    }
    run.request.assign(request, request + requestSize);
    Phones().Update(handle, [&](RxTriggerPhone& phone) { phone.run = std::move(run); });
    confirm->status = 0;
    confirm->returnCode = 0;
    return kQuorOk;
}

void FireLteRxTriggerList(Bench& bench, int instrumentHandle) {
    const auto list = NsftState::Instance().Instruments().Get(instrumentHandle).list;
    if (!list) {
        return;
    }
    std::vector<int> handles;
    for (const NsftListStep& step : list->steps) {
        if (step.rx && step.rx->handleCount > 0) {
            const std::uint32_t named = step.rx->handleCount;  // packed: read it out first
            const std::uint32_t count = std::min<std::uint32_t>(named, kHandleCount);
            std::uint32_t listed[kHandleCount] = {};
            std::memcpy(listed, step.rx->handles, sizeof listed);
            handles.assign(listed, listed + count);
            break;
        }
    }
    if (handles.empty()) {
        handles.push_back(instrumentHandle);
    }
    const std::vector<TimedStep> timeline = TimelineOf(*list);
    for (const int handle : handles) {
        const RxTriggerPhone phone = Phones().Get(handle);
        if (!phone.run || phone.run->ran) {
            continue;
        }
        std::vector<std::uint8_t> confirm =
            RunArmed(bench, handle, *phone.run, phone.timing, timeline);
        Phones().Update(handle, [&](RxTriggerPhone& held) {
            if (held.run) {
                held.run->ran = true;
                held.run->confirm = std::move(confirm);
            }
        });
    }
}

Q::QUOR_RESULT ReportLteRxTriggerList(Bench& bench, int handle, const std::uint16_t* confirmTypes,
                                      std::size_t count, std::uint8_t* confirm,
                                      std::size_t confirmSize) {
    RxTriggerPhone phone = Phones().Get(handle);
    if (!phone.run || confirmTypes == nullptr || confirm == nullptr ||
        count != phone.run->plan.units.size()) {
        return kQuorInvalidArgument;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (confirmTypes[i] != ConfirmTypeOf(phone.run->plan.units[i].type)) {
            return kQuorInvalidArgument;
        }
    }
    if (confirmSize < phone.run->plan.confirmBytes) {
        return kQuorBufferTooSmall;
    }
    if (!phone.run->ran) {
        // The downlink never came: the phone waited out its trigger and ran nothing.
        phone.run->confirm = RunArmed(bench, handle, *phone.run, phone.timing, {});
        phone.run->ran = true;
        Phones().Update(handle, [&](RxTriggerPhone& held) { held.run = phone.run; });
    }
    std::memset(confirm, 0, confirmSize);
    std::memcpy(confirm, phone.run->confirm.data(), phone.run->confirm.size());
    return kQuorOk;
}

void ResetRxTriggerLists() {
    Phones().Reset();
}

namespace nsft {

void SetRxTriggerTiming(int handle, const NsftRxTriggerTiming& timing) {
    Phones().Update(handle, [&](RxTriggerPhone& phone) { phone.timing = timing; });
}

NsftRxTriggerTiming RxTriggerTiming(int handle) {
    return Phones().Get(handle).timing;
}

}  // namespace nsft
}  // namespace quorsim
