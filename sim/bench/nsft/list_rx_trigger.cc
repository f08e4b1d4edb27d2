/*
 * Simulates test lists that a phone starts by itself once it hears the instrument's downlink, for
 * LTE and NR through one shared path. Arming checks and stores a request per phone, firing plays
 * the instrument's list against each armed phone and stores the confirm, and the report copies
 * that confirm out. They are called in that order; a report without a firing runs the list as a
 * trigger timeout. A table of functions per RAT supplies everything that differs, and its address
 * marks which RAT armed a run.
 */
#include "bench/nsft/list_rx_trigger.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "bench/model/result_codes.h"
#include "bench/nsft/nr_list_sequencer.h"
#include "bench/nsft/nr_nsft_model.h"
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
// A tone trigger listens 600 kHz above the carrier.
constexpr std::uint32_t kToneSignalType = 2;
constexpr std::uint32_t kToneOffsetKhz = 600;

// A downlink of either RAT; band 0 is the generator off.
struct Downlink {
    int band = 0;
    std::uint32_t dlFrequencyKhz = 0;
    double powerDbm = -200.0;
};

// One step of the instrument's list on its timeline, from the list's start.
struct TimedStep {
    std::uint64_t startMs = 0;
    std::uint64_t endMs = 0;
    Downlink downlink;
};

// What differs between the RATs' runs: the sequencer, how the instrument's downlink reaches the
// phone, how the phone listens for its trigger, whether it can judge the trigger's level, and
// the confirm type the report query names for a sub-action; its dummy sub-action's type.
struct TriggerRat {
    std::uint32_t code;
    std::uint16_t dummyType;
    const SfftSequencer& (*sequencer)();
    void (*setDownlink)(Bench& bench, int handle, const Downlink& downlink);
    bool (*hears)(Bench& bench, int handle, const Q::SfftRxTriggerParam& trigger);
    bool (*calibrated)(Bench& bench, int handle, const Q::SfftRxTriggerParam& trigger);
    std::uint16_t (*confirmTypeOf)(std::uint16_t type);
};

// The plan refers to the request by byte offsets, so the request bytes are kept beside it. Once
// ran is set, confirm holds the finished answer.
struct ArmedRun {
    const TriggerRat* rat = nullptr;
    Q::SfftRxTriggerHeader header{};
    std::vector<std::uint8_t> request;
    SfftListPlan plan;
    bool ran = false;
    std::vector<std::uint8_t> confirm;
};

// Timing sits beside the run and not in it, so arming a new list keeps the timing already set.
struct RxTriggerPhone {
    NsftRxTriggerTiming timing;
    std::optional<ArmedRun> run;
};

PerHandleStore<RxTriggerPhone>& Phones() {
    static PerHandleStore<RxTriggerPhone> phones;
    return phones;
}

// Lays the steps end to end: widths of 10 and 20 ms become 0 to 10 and 10 to 30. A step with an rx
// part uses that part's downlink, otherwise its tx part's sync downlink, and a step with neither
// stays at band 0, which is the generator off.
std::vector<TimedStep> TimelineOf(const NsftInstrumentList& list) {
    std::vector<TimedStep> timeline;
    std::uint64_t at = 0;
    for (const NsftListStep& step : list.steps) {
        TimedStep timed;
        timed.startMs = at;
        timed.endMs = at += step.widthMs;
        if (step.rx) {
            timed.downlink = {step.rx->band, step.rx->dlFrequencyKhz, step.rx->rxPowerDbm};
        } else if (step.tx) {
            timed.downlink = {step.tx->band, step.tx->dlFrequencyKhz, step.tx->dlSyncPowerDbm};
        }
        timeline.push_back(timed);
    }
    return timeline;
}

// The instrument's downlink at a time of its list: off before and after the list.
void HearAt(Bench& bench, int handle, const TriggerRat& rat, const std::vector<TimedStep>& timeline,
            double atMs) {
    for (const TimedStep& step : timeline) {
        if (atMs >= static_cast<double>(step.startMs) && atMs < static_cast<double>(step.endMs)) {
            rat.setDownlink(bench, handle, step.downlink);
            return;
        }
    }
    rat.setDownlink(bench, handle, Downlink{});
}

// The LTE side takes the frequency in units of 100 kHz, so 2140000 kHz becomes 21400; NR below
// keeps kHz.
void SetLteDownlink(Bench& bench, int handle, const Downlink& downlink) {
    SetNsftDownlink(bench, handle,
                    {downlink.band, static_cast<std::uint16_t>(downlink.dlFrequencyKhz / 100),
                     downlink.powerDbm});
}

void SetNrDownlink(Bench& bench, int handle, const Downlink& downlink) {
    SetNrNsftDownlink(bench, handle, {downlink.band, downlink.dlFrequencyKhz, downlink.powerDbm});
}

// The level the phone waits for: what the instrument sends less the offset.
double WantedDbm(const Q::SfftRxTriggerParam& trigger) {
    // Both fields are in 1/32 dB. A downlink of -2720 (-85 dBm) with an offset of 96 (3 dB) asks
    // for at least -88 dBm.
    return (trigger.dlPower - trigger.triggerPowerOffset) / 32.0;
}

bool Listens(const Q::SfftRxTriggerParam& trigger, int path) {
    return (trigger.triggerAntMask & (1u << path)) != 0;
}

std::uint32_t ListenKhz(const Q::SfftRxTriggerParam& trigger) {
    return trigger.dlFrequencyKhz + (trigger.signalType == kToneSignalType ? kToneOffsetKhz : 0);
}

// Whether the phone hears its trigger in the downlink in force: on a path of its mask, its own
// report of the level (its Rx route and the path loss it holds) reaches the level the
// instrument sends less the offset.
bool LteHearsTrigger(Bench& bench, int handle, const Q::SfftRxTriggerParam& trigger) {
    // Asks the phone for a single level report through its normal mixed-receive path, so the path
    // loss it holds counts in the decision.
    Q::LteMixRxRequest listen{};
    listen.measurementCount = 1;
    listen.band = static_cast<std::uint8_t>(trigger.band);
    listen.dlFrequency = static_cast<std::uint16_t>(ListenKhz(trigger) / 100);
    listen.rxPath0Enable = Listens(trigger, 0) ? 1 : 0;
    listen.rxPath1Enable = Listens(trigger, 1) ? 1 : 0;
    std::optional<NsftMixRxSession> held;
    // The probe borrows the phone's one mixed-receive session. The session in force is saved here
    // and put back right after the report, before any return, so the probe leaves no trace in it.
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        held = phone.mixRx;
        phone.mixRx = NsftMixRxSession{listen, 0, 0};
    });
    const Q::LteMixRxReport report = NsftMixRxReport(bench, handle);
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) { phone.mixRx = held; });
    for (int path = 0; path < 2; ++path) {
        // Reports are in 1/128 dB, so -10880 is -85 dBm. One listened path reaching the level is
        // enough; the paths are not combined.
        if (Listens(trigger, path) && report.count > 0 &&
            report.rssi[path][0] / 128.0 >= WantedDbm(trigger)) {
            return true;
        }
    }
    return false;
}

// The same through the NR phone's report on the trigger's Rx route.
bool NrHearsTrigger(Bench& bench, int handle, const Q::SfftRxTriggerParam& trigger) {
    Q::NrMixRxV7Request listen{};
    listen.reportCount = 1;
    listen.band = static_cast<std::uint16_t>(trigger.band);
    listen.dlFrequencyKhz = ListenKhz(trigger);
    listen.rxRoute = trigger.verifyIndex;
    std::optional<NrNsftMixRx> held;
    std::uint8_t mask = 0;
    // The NR report also depends on the antenna mask kept in the phone, so the mask is swapped
    // along with the session and both are restored together. Only the two lowest bits of the
    // trigger's mask are used, matching the two paths checked below.
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        held = phone.nr.mixRx;
        mask = phone.nr.rxAntennaMask;
        phone.nr.mixRx = NrNsftMixRx{listen, 0, 0};
        phone.nr.rxAntennaMask = static_cast<std::uint8_t>(trigger.triggerAntMask & 3u);
    });
    const Q::NrMixRxV7Report report = NrNsftMixRxReport(bench, handle);
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        phone.nr.mixRx = held;
        phone.nr.rxAntennaMask = mask;
    });
    for (int path = 0; path < 2; ++path) {
        if (Listens(trigger, path) && report.count > 0 &&
            report.rssi[path][0] / 128.0 >= WantedDbm(trigger)) {
            return true;
        }
    }
    return false;
}

std::uint32_t BitmapOf(const ArmedRun& run, const Q::SfftListUnit& unit) {
    std::uint32_t bitmap = 0;
    // The sub-action's parameters lie between paramOffset and pduOffset. Only parameters of
    // exactly four bytes are read as a bitmap; others count as 0. The copy avoids reading a 32-bit
    // value from an address that may not be aligned.
    if (unit.pduOffset - unit.paramOffset == sizeof bitmap) {
        std::memcpy(&bitmap, run.request.data() + unit.paramOffset, sizeof bitmap);
    }
    return bitmap;
}

// Runs an armed request against the instrument's timeline (empty: the downlink never came).
std::vector<std::uint8_t> RunArmed(Bench& bench, int handle, const ArmedRun& run,
                                   const NsftRxTriggerTiming& timing,
                                   const std::vector<TimedStep>& timeline) {
    const TriggerRat& rat = *run.rat;
    HearAt(bench, handle, rat, timeline, 0.0);
    // The trigger is judged once, on the downlink at the start of the list; later steps cannot
    // fire it.
    const bool triggered = !timeline.empty() && rat.hears(bench, handle, run.header.trigger);
    std::vector<std::uint8_t> confirm(run.plan.confirmBytes);
    const std::uint32_t timeoutMs = run.header.trigger.timeoutMs;
    // Time on the instrument's list at which the first sub-action begins: the trigger's own fetch
    // and stop times are already spent by then.
    double now = static_cast<double>(timing.fetchMs) + timing.stopMs;
    // Called for a sub-action with its record. A returned result stands for a record filled in
    // here, while an empty return leaves the sub-action to the sequencer, with the downlink for
    // its time already set.
    const SfftSubActionHook hook =
        [&](std::size_t index, const Q::SfftListUnit& unit,
            std::vector<std::uint8_t>* record) -> std::optional<std::uint16_t> {
        if (unit.type == Q::kSfftListTriggerByRx) {
            Q::SfftRxTriggerConfirm answer{};
            answer.stage = Q::kSfftRxTriggerStageDone;
            answer.result =
                triggered ? Q::kSfftRxTriggerResultTriggered : Q::kSfftRxTriggerResultTimedOut;
            // The confirm field has 16 bits, so a timeout of 70000 ms is reported as 65535.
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
            record->assign(run.plan.confirmSizes[index], 0);
            return Q::kSfftListResultControl;
        }
        // Example with fetch 5 and stop 10: the clock starts at 15. A window dummy of value 40
        // moves it to 40, and a following sub-action of 20 ms runs from 40 to 60 and hears the
        // downlink at 50.
        double start = now;
        if (unit.type == rat.dummyType && BitmapOf(run, unit) == kOpenRxWindowBitmap) {
            // The phone waits for the window to close, unless its trigger stage outlasted it.
            now = std::max(now, static_cast<double>(unit.value));
            start = now;
        } else {
            now += unit.value;
        }
        // The middle of the sub-action picks the step, so a small shift at either edge does not
        // select a neighbour. For a window dummy start equals now, so the downlink is the one in
        // force when the window closes.
        HearAt(bench, handle, rat, timeline, (start + now) / 2.0);
        return std::nullopt;
    };
    rat.sequencer().run(bench, handle, run.plan, run.request.data(), confirm.data(), confirm.size(),
                        hook);
    // Switches the downlink off, since the last sub-action's setting would otherwise stay on the
    // generator after the list.
    rat.setDownlink(bench, handle, Downlink{});
    return confirm;
}

// The confirm type the report query names for a sub-action of a request type.
std::uint16_t LteConfirmTypeOf(std::uint16_t type) {
    switch (type) {
        case Q::kSfftListRxRssi:
        case Q::kSfftListRxSensitivity:
        case Q::kSfftListRxSensitivity4Tone:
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

std::uint16_t NrConfirmTypeOf(std::uint16_t type) {
    switch (type) {
        case Q::kNrSfftListRxRssi:
        case Q::kNrSfftListRxSensitivity:
        case Q::kNrSfftListRxSensitivity4Tone:
        case Q::kSfftListTriggerByRx:
        case Q::kNrSfftListDummy:
            return type;
        case Q::kNrSfftListStop:
            return Q::kNrSfftListDummy;
        default:
            return Q::kSfftListConfirmNone;
    }
}

bool LteRxCalibrated(Bench&, int handle, const Q::SfftRxTriggerParam& trigger) {
    return lte_rx::StoredPathLoss(handle, static_cast<int>(trigger.band)).has_value();
}

// The NR phone listens for its trigger on the trigger's Rx route, through that route's tables.
bool NrRxCalibrated(Bench& bench, int handle, const Q::SfftRxTriggerParam& trigger) {
    return NrNsftRxCalibrated(bench, handle, trigger.verifyIndex, static_cast<int>(trigger.band));
}

// Entries follow the member order of TriggerRat. A run keeps a pointer to its table and is matched
// by address, so each RAT needs exactly one, living as long as the program.
const TriggerRat kLte{0,
                      Q::kSfftListDummy,
                      LteSfftSequencer,
                      SetLteDownlink,
                      LteHearsTrigger,
                      LteRxCalibrated,
                      LteConfirmTypeOf};
const TriggerRat kNr{1,
                     Q::kNrSfftListDummy,
                     NrSfftSequencer,
                     SetNrDownlink,
                     NrHearsTrigger,
                     NrRxCalibrated,
                     NrConfirmTypeOf};

// Builds the whole run locally and stores it only when everything has passed, so a refused request
// leaves an earlier armed run as it was. A successful one replaces it, together with its confirm.
Q::QUOR_RESULT ArmRxTriggerList(const TriggerRat& rat, int handle,
                                const Q::SfftRxTriggerHeader& header, const std::uint8_t* request,
                                std::size_t requestSize, Q::SfftRxTriggerStartConfirm* confirm) {
    // The confirm is written only from the calibration check on; a refusal here or in the planning
    // leaves the caller's record untouched.
    if (confirm == nullptr || header.opMode != Q::kSfftListOpModeRxTrigger ||
        header.trigger.rat != rat.code) {
        return kQuorInvalidArgument;
    }
    ArmedRun run;
    run.rat = &rat;
    run.header = header;
    const Q::QUOR_RESULT planned =
        PlanSfftList(rat.sequencer().rows(), header.count, request, requestSize, &run.plan);
    if (planned != kQuorOk) {
        return planned;
    }
    if (!rat.calibrated(Bench::Instance(), handle, header.trigger)) {
        // Without its path loss the phone cannot judge the trigger's level.
        confirm->status = 1;
        confirm->returnCode = Q::kSfftRxTriggerBandNotCalibrated;
        return kQuorInvalidArgument;
    }
    // The bytes are copied because the list runs later, when the caller's buffer may be gone.
    run.request.assign(request, request + requestSize);
    Phones().Update(handle, [&](RxTriggerPhone& phone) { phone.run = std::move(run); });
    confirm->status = 0;
    confirm->returnCode = 0;
    return kQuorOk;
}

void FireRxTriggerList(const TriggerRat& rat, Bench& bench, int instrumentHandle) {
    const auto list = NsftState::Instance().Instruments().Get(instrumentHandle).list;
    if (!list) {
        return;
    }
    std::vector<int> handles;
    for (const NsftListStep& step : list->steps) {
        // The first receive step that names handles decides which phones take part; handles in
        // later steps are not looked at. If no step names one, the instrument's own handle is
        // used.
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
        // Read afresh for each handle, so a handle listed twice runs once: the second time its run
        // is already marked as ran. Phones without an armed run, or armed for the other RAT, are
        // passed over.
        const RxTriggerPhone phone = Phones().Get(handle);
        if (!phone.run || phone.run->ran || phone.run->rat != &rat) {
            continue;
        }
        std::vector<std::uint8_t> confirm =
            RunArmed(bench, handle, *phone.run, phone.timing, timeline);
        Phones().Update(handle, [&](RxTriggerPhone& held) {
            // The run worked on a copy, so the stored one is checked again before the result is
            // written to it.
            if (held.run) {
                held.run->ran = true;
                held.run->confirm = std::move(confirm);
            }
        });
    }
}

// The caller must name one confirm type for each sub-action, in list order. Asking again returns
// the same stored confirm, because a finished run is not repeated.
Q::QUOR_RESULT ReportRxTriggerList(const TriggerRat& rat, Bench& bench, int handle,
                                   const std::uint16_t* confirmTypes, std::size_t count,
                                   std::uint8_t* confirm, std::size_t confirmSize) {
    RxTriggerPhone phone = Phones().Get(handle);
    if (!phone.run || phone.run->rat != &rat || confirmTypes == nullptr || confirm == nullptr ||
        count != phone.run->plan.units.size()) {
        return kQuorInvalidArgument;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (confirmTypes[i] != rat.confirmTypeOf(phone.run->plan.units[i].type)) {
            return kQuorInvalidArgument;
        }
    }
    // Checked before a pending run is carried out, so a buffer that is too small does not use up
    // the trigger and the caller can ask again with a larger one.
    if (confirmSize < phone.run->plan.confirmBytes) {
        return kQuorBufferTooSmall;
    }
    if (!phone.run->ran) {
        // The downlink never came: the phone waited out its trigger and ran nothing.
        phone.run->confirm = RunArmed(bench, handle, *phone.run, phone.timing, {});
        phone.run->ran = true;
        // Saved as finished, so a downlink that comes after this report no longer starts the list.
        Phones().Update(handle, [&](RxTriggerPhone& held) { held.run = phone.run; });
    }
    // The whole buffer is cleared first, so bytes beyond the confirm read as 0.
    std::memset(confirm, 0, confirmSize);
    std::memcpy(confirm, phone.run->confirm.data(), phone.run->confirm.size());
    return kQuorOk;
}

}  // namespace

Q::QUOR_RESULT ArmLteRxTriggerList(Bench&, int handle, const Q::SfftRxTriggerHeader& header,
                                   const std::uint8_t* request, std::size_t requestSize,
                                   Q::SfftRxTriggerStartConfirm* confirm) {
    return ArmRxTriggerList(kLte, handle, header, request, requestSize, confirm);
}

Q::QUOR_RESULT ArmNrRxTriggerList(Bench&, int handle, const Q::NrSfftRxTriggerHeader& header,
                                  const std::uint8_t* request, std::size_t requestSize,
                                  Q::SfftRxTriggerStartConfirm* confirm) {
    // The NR header wraps the common one; only the wrapped part is used for arming.
    return ArmRxTriggerList(kNr, handle, header.header, request, requestSize, confirm);
}

void FireLteRxTriggerList(Bench& bench, int instrumentHandle) {
    FireRxTriggerList(kLte, bench, instrumentHandle);
}

void FireNrRxTriggerList(Bench& bench, int instrumentHandle) {
    FireRxTriggerList(kNr, bench, instrumentHandle);
}

Q::QUOR_RESULT ReportLteRxTriggerList(Bench& bench, int handle, const std::uint16_t* confirmTypes,
                                      std::size_t count, std::uint8_t* confirm,
                                      std::size_t confirmSize) {
    return ReportRxTriggerList(kLte, bench, handle, confirmTypes, count, confirm, confirmSize);
}

Q::QUOR_RESULT ReportNrRxTriggerList(Bench& bench, int handle, const std::uint16_t* confirmTypes,
                                     std::size_t count, std::uint8_t* confirm,
                                     std::size_t confirmSize) {
    return ReportRxTriggerList(kNr, bench, handle, confirmTypes, count, confirm, confirmSize);
}

void ResetRxTriggerLists() {
    // Drops the armed runs and also the timings, which return to their defaults.
    Phones().Reset();
}

namespace nsft {

void SetRxTriggerTiming(int handle, const NsftRxTriggerTiming& timing) {
    // A run reads the timing when it is carried out, so a change made after arming but before
    // firing still takes effect.
    Phones().Update(handle, [&](RxTriggerPhone& phone) { phone.timing = timing; });
}

NsftRxTriggerTiming RxTriggerTiming(int handle) {
    return Phones().Get(handle).timing;
}

}  // namespace nsft
}  // namespace quorsim
