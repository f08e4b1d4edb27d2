/*
 * Runs an NR list-mode plan on the simulated phone: each unit's parameters are read out of the raw
 * request, carried out on the NR non-signalling model and answered with a packed record and a
 * result code. The sequencer object at the end pairs the table of record sizes with the run
 * function, which hands RunOne to the shared plan runner. Two states live side by side: a Run
 * lasts for one plan and remembers the PUSCH that updates build on, while the per-handle slot
 * store outlives it so the instrument's list can measure afterwards. A run therefore empties the
 * store before its first sub-action.
 */
#include "bench/nsft/nr_list_sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "bench/mmrf/mmrf_fhc_exchange.h"
#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "bench/model/result_codes.h"
#include "bench/model/sample_average.h"
#include "bench/nsft/four_tone_sensitivity.h"
#include "bench/nsft/nr_nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "bench/nsft/power_limits_tx.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

// The sensitivity tone's offset above the channel (kHz).
constexpr std::uint32_t kToneOffsetKhz = 600;

// Each row gives a sub-action's type, parameter size and answer size. The answer size must stay
// that of the record RunOne puts for the type; a 0 goes with a type that leaves its record
// untouched.
const std::vector<SfftTypeRow>& NrRows() {
    static const std::vector<SfftTypeRow> kRows = {
        {Q::kNrSfftListTx, sizeof(Q::NrSfftPuschParam), sizeof(Q::NrSfftGeneralResult)},
        {Q::kNrSfftListTrxUpdate, sizeof(Q::NrSfftTrxUpdateParam), 0},
        {Q::kNrSfftListTxFetch, sizeof(Q::SfftTxFetchParam), sizeof(Q::SfftTxFetchConfirm)},
        {Q::kNrSfftListRxRssi, sizeof(Q::NrSfftRxRssiParam), sizeof(Q::NrSfftRxRssiReport)},
        {Q::kNrSfftListRxSensitivity, sizeof(Q::NrSfftRxSensitivityParam),
         sizeof(Q::NrSfftRxSensitivityConfirm)},
        {Q::kNrSfftListRxSensitivity4Tone, sizeof(Q::NrSfftRxSens4ToneParam),
         sizeof(Q::NrSfftRxSens4ToneConfirm)},
        {Q::kNrSfftListDummy, sizeof(std::uint32_t), 0},
        {Q::kNrSfftListStop, 0, 0},
        {Q::kSfftListTriggerByRx, sizeof(Q::SfftRxTriggerParam), sizeof(Q::SfftRxTriggerConfirm)},
    };
    return kRows;
}

// Built on first use and shared by the sequencer and the free functions below, with one slot list
// per handle.
PerHandleStore<std::vector<NrListTxSlot>>& OnAirStore() {
    static PerHandleStore<std::vector<NrListTxSlot>> store;
    return store;
}

// Copies the parameters out rather than casting the pointer, since a byte offset into the request
// promises no alignment. The offset is taken as given, so the whole Record must lie inside the
// request.
template <typename Record>
Record Read(const std::uint8_t* request, const Q::SfftListUnit& unit) {
    Record record{};
    std::memcpy(&record, request + unit.paramOffset, sizeof record);
    return record;
}

// The record ends up exactly as long as the value, whatever it held before, so a second Put
// replaces the first instead of appending.
template <typename Record>
void Put(std::vector<std::uint8_t>* record, const Record& value) {
    record->resize(sizeof value);
    std::memcpy(record->data(), &value, sizeof value);
}

// Fixed point in 1/32 steps, rounded to nearest: 23.5 gives 752 and -10.02 gives -321. The clamp
// comes before the narrowing, so 1100 (35200) saturates at 32767 instead of wrapping to a negative
// value.
std::int16_t Q5(double value) {
    return static_cast<std::int16_t>(std::clamp(std::lround(32.0 * value), -32768L, 32767L));
}

// What the sub-actions of one plan share. The bench and the request are borrowed and must outlive
// the run.
struct Run {
    Bench& bench;
    int handle;
    const std::uint8_t* request;
    // The last PUSCH aimed at, kept even when it could not go out, so that an update or a fetch
    // after it still knows its route and band. Empty before the first PUSCH and after a stop.
    std::optional<Q::NrPuschNsftRequest> tx;
};

// Restates the list's PUSCH record as the request a single step uses, so both go through the same
// Tx model.
Q::NrPuschNsftRequest PuschOf(const Q::NrSfftPuschParam& p) {
    Q::NrPuschNsftRequest request{};
    // Every mode other than the synchronised one is sent without sync.
    request.form =
        p.opMode == Q::kNrSfftPuschSynchronised ? Q::kNrPuschTraditional : Q::kNrPuschSyncFree;
    request.band = p.band;
    request.duplex = p.tddSlotConfig;
    request.ulFrequencyKhz = p.ulFrequencyKhz;
    request.bandwidthRbs = p.ulBandwidthRbs;
    request.rbOffset = p.vrbStart;
    request.rbLength = p.vrbLength;
    request.spacing = p.spacing;
    request.mcs = static_cast<std::uint8_t>(p.mcsMode);
    request.powerX256 = p.txPower;
    request.closeLoopDisabled = p.closeLoopDisabled;
    request.mprDisabled = p.amprBypassed;
    request.txRoute = p.txRoute;
    return request;
}

// Called once on each path of a Tx sub-action, silent ones included; a skipped slot would shift
// all later steps against the instrument's list.
void KeepTxSlot(const Run& run, const NrListTxSlot& slot) {
    OnAirStore().Update(run.handle,
                        [&](std::vector<NrListTxSlot>& slots) { slots.push_back(slot); });
}

// Sends a PUSCH step and keeps it for the instrument's list; false with nothing on air.
bool SendPusch(Run& run, const Q::NrPuschNsftRequest& step) {
    // Stored before the start is tried, so a step that fails is still the base of the next update.
    run.tx = step;
    if (!StartNrNsftPusch(run.bench, run.handle, step)) {
        KeepTxSlot(run, {step, std::nullopt});
        return false;
    }
    // What went out is read back from the phone's state, which is only valid for this step once
    // the start has succeeded.
    KeepTxSlot(run, {step, NsftState::Instance().Phones().Get(run.handle).nr.tx});
    return true;
}

// Checks calibration first, then sync, then sends; the first check that fails leaves an empty slot
// and the later ones are not reached.
std::uint16_t PuschSubAction(Run& run, const Q::SfftListUnit& unit,
                             std::vector<std::uint8_t>* record) {
    const auto p = Read<Q::NrSfftPuschParam>(run.request, unit);
    const Q::NrPuschNsftRequest step = PuschOf(p);
    Q::NrSfftGeneralResult result{};
    const auto calibrated = NrNsftTxCalibrated(run.bench, run.handle, step);
    // Three outcomes: only a definite "no" stops here. Without an answer the step goes on, and a
    // missing route then shows up when the send fails.
    if (calibrated && !*calibrated) {
        // Remembered although nothing is sent, so a Tx fetch that follows checks this same PUSCH
        // and answers "not calibrated" too.
        run.tx = step;
        KeepTxSlot(run, {step, std::nullopt});
        Put(record, result);
        return Q::kSfftListResultNotCalibrated;
    }
    std::uint32_t status = 0;
    if (p.opMode == Q::kNrSfftPuschSynchronised) {
        // The carrier at the channel's centre or the instrument's sync tone 600 kHz above it,
        // whichever the phone hears better.
        status = BetterSyncStatus(
            NrNsftSyncStatus(run.bench, run.handle, p.syncBand, p.syncFrequencyKhz,
                             p.ulBandwidthRbs),
            NrNsftSyncStatus(run.bench, run.handle, p.syncBand, p.syncFrequencyKhz + kToneOffsetKhz,
                             p.ulBandwidthRbs));
    }
    if (status != 0) {
        KeepTxSlot(run, {step, std::nullopt});  // never synchronised: nothing went out
    } else if (!SendPusch(run, step)) {
        status = Q::kLteNsftStatusCellNotExist;  // no Tx route there: nothing went out
    }
    // A failed sync or send is reported here, in the record; the result code below still says
    // "measured" because the sub-action did run.
    result.l1Status = static_cast<std::int32_t>(status);
    Put(record, result);
    return Q::kSfftListResultMeasured;
}

// Updates add up, because SendPusch stores the changed step: a power update followed by an RB
// update goes out with the new power and the new RBs. There is no answer record, so a failed send
// shows only as an empty slot.
void UpdatePusch(Run& run, const Q::NrSfftTrxUpdateParam& p) {
    if (!run.tx) {
        KeepTxSlot(run, {});  // no PUSCH to update: the phone stays silent
        return;
    }
    SendPusch(run, UpdatedNrPusch(*run.tx, p));
}

// The phone's own reading of its PUSCH: the output it aims at, through its detector's view of
// the chain (its noise), the EVM and ACLR its chain makes there.
Q::SfftTxFetchConfirm Bift(Run& run, std::uint32_t bitmap) {
    // Stays all zero, with no valid bits, unless a PUSCH was aimed at, is on air and the phone's
    // transmitter is on.
    Q::SfftTxFetchConfirm confirm{};
    const auto onAir = NsftState::Instance().Phones().Get(run.handle).nr.tx;
    const SimulatedPhone* phone = run.bench.Phone(run.handle);
    if (!run.tx || !onAir || phone == nullptr || !phone->Rf().transmitting) {
        return confirm;
    }
    Q::NrTradNsftTxMeasure all{};
    // Asks the shared measurement for just the three figures' checks; band, frequency and
    // bandwidth come from what is really on air, not from the last aim.
    all.powerTest = all.evmTest = all.aclrTest = 1;
    all.band = onAir->request.band;
    all.ulFrequencyKhz = onAir->request.ulFrequencyKhz;
    all.bandwidthMHz =
        static_cast<std::uint8_t>(NrBandwidthMHzOfRbs(static_cast<int>(onAir->request.spacing),
                                                      static_cast<int>(onAir->request.bandwidthRbs))
                                      .value_or(20));
    const Q::NrNsftTxStepReport quality = MeasureNrNsftOnAir(run.bench, run.handle, *onAir, all);
    const double noise =
        AveragedNoise(run.bench, run.handle, NoiseQuantity::kPower, 1, CallKind::kPhoneCommand);
    // Only bits 0, 1 and 3 of the request can be confirmed: 0xF comes back as 0xB. The figures
    // below are filled in whichever bits were asked for.
    confirm.validBitmap = bitmap & 0xBu;
    confirm.txPower = Q5(onAir->outputDbm + noise);
    // In hundredths, unlike the 1/32 steps of its neighbours: 1.25 is sent as 125.
    confirm.evm = static_cast<std::int16_t>(std::lround(100.0 * quality.modulation[0]));
    confirm.aclrLowerEutra = Q5(quality.aclr[1]);
    confirm.aclrUpperEutra = Q5(quality.aclr[2]);
    return confirm;
}

// The sync status is worked out before the session opens and is only passed along; a failed sync
// does not keep the report from being made.
Q::NrSfftRxRssiReport Rssi(Run& run, const Q::NrSfftRxRssiParam& p) {
    Q::NrMixRxV7Request session{};
    session.mode = p.opMode;
    session.reportCount = p.measurementCount;
    session.dlFrequencyKhz = p.dlFrequencyKhz;
    session.spacing = p.spacing;
    session.band = p.band;
    session.bandwidthRbs = p.dlBandwidthRbs;
    session.rxRoute = p.rxRoute;
    return NrListRssiReport(
        run.bench, run.handle, session,
        NrNsftSyncStatus(run.bench, run.handle, p.band, p.dlFrequencyKhz, p.dlBandwidthRbs));
}

// Per path the SNR above what the path needs at the level it hears (the carrier, or the tone
// 600 kHz above it), and the level the instrument says it sends less that SNR.
Q::NrSfftRxSensitivityConfirm Sensitivity(Run& run, const Q::NrSfftRxSensitivityParam& p) {
    Q::NrSfftRxSensitivityConfirm confirm{};
    confirm.antMask = p.rxAntMask;
    for (int path = 0; path < 2; ++path) {
        // Bit 0 selects path 0 and bit 1 path 1; a path left out keeps its zeros.
        if ((p.rxAntMask & (1u << path)) == 0) {
            continue;
        }
        // The tone is tried only when nothing is heard at the carrier itself.
        auto level = NrNsftAntennaDbm(run.bench, run.handle, p.band, p.dlFrequencyKhz, path);
        if (!level) {
            level = NrNsftAntennaDbm(run.bench, run.handle, p.band,
                                     p.dlFrequencyKhz + kToneOffsetKhz, path);
        }
        if (!level) {
            // One status serves both paths: a path that hears nothing sets it, yet the other path
            // is still measured.
            confirm.status = 1;
            continue;
        }
        // Noise aside, a path hearing -80 dBm that needs -95 dBm has an SNR of 15, stored as 480.
        // With dlPower at -2560 (-80 dBm) the sensitivity is -80 - 15 = -95 dBm, stored as -3040.
        const double snr = *level - NrNsftSensitivityDbm(run.handle, p.band, path, p.bandwidthRbs) +
                           AveragedNoise(run.bench, run.handle, NoiseQuantity::kRxLevel, 1,
                                         CallKind::kPhoneCommand);
        confirm.snr[path] = std::lround(32.0 * snr);
        confirm.sensitivity[path] = Q5(p.dlPower / 32.0 - snr);
    }
    return confirm;
}

// Gives the four-tone model the signature RxSubAction expects of its measuring function.
Q::NrSfftRxSens4ToneConfirm FourTone(Run& run, const Q::NrSfftRxSens4ToneParam& p) {
    return NrFourToneSensitivity(run.bench, run.handle, p);
}

// An Rx sub-action on a route the phone holds no Rx tables for cannot report what it hears: it
// answers "not calibrated" with an empty record.
template <typename Param, typename Answer>
std::uint16_t RxSubAction(Run& run, const Q::SfftListUnit& unit, std::vector<std::uint8_t>* record,
                          Answer (*measure)(Run&, const Param&)) {
    // Works for any Param that has an rxRoute and a band.
    const auto p = Read<Param>(run.request, unit);
    if (!NrNsftRxCalibrated(run.bench, run.handle, p.rxRoute, p.band)) {
        Put(record, Answer{});
        return Q::kSfftListResultNotCalibrated;
    }
    Put(record, measure(run, p));
    return Q::kSfftListResultMeasured;
}

// Carries out one unit and returns its result code. Control sub-actions leave the record alone.
std::uint16_t RunOne(Run& run, const Q::SfftListUnit& unit, std::vector<std::uint8_t>* record) {
    switch (unit.type) {
        case Q::kNrSfftListTx:
            return PuschSubAction(run, unit, record);
        case Q::kNrSfftListTrxUpdate:
            UpdatePusch(run, Read<Q::NrSfftTrxUpdateParam>(run.request, unit));
            return Q::kSfftListResultControl;
        case Q::kNrSfftListTxFetch: {
            // Put first so that the "not calibrated" return below already has a full-size empty
            // record.
            Put(record, Q::SfftTxFetchConfirm{});
            // Comparing with false matches only a definite "no"; an absent answer goes on to the
            // reading.
            if (run.tx && NrNsftTxCalibrated(run.bench, run.handle, *run.tx) == false) {
                return Q::kSfftListResultNotCalibrated;
            }
            Put(record, Bift(run, Read<Q::SfftTxFetchParam>(run.request, unit).biftBitmap));
            return Q::kSfftListResultMeasured;
        }
        case Q::kNrSfftListRxRssi:
            return RxSubAction<Q::NrSfftRxRssiParam>(run, unit, record, Rssi);
        case Q::kNrSfftListRxSensitivity:
            return RxSubAction<Q::NrSfftRxSensitivityParam>(run, unit, record, Sensitivity);
        case Q::kNrSfftListRxSensitivity4Tone:
            return RxSubAction<Q::NrSfftRxSens4ToneParam>(run, unit, record, FourTone);
        case Q::kNrSfftListStop:
            StopNrNsft(run.bench, run.handle);
            // Without this an update after the stop would put the old PUSCH back on air; now it
            // keeps an empty slot.
            run.tx.reset();
            return Q::kSfftListResultControl;
        case Q::kSfftListTriggerByRx:
            // Outside an armed run nothing waits for the downlink: never triggered.
            Put(record, Q::SfftRxTriggerConfirm{});
            return Q::kSfftListResultMeasured;
        // The dummy sub-action ends up here: nothing is done and nothing answered.
        default:
            return Q::kSfftListResultControl;
    }
}

void RunNrSfftPlan(Bench& bench, int handle, const SfftListPlan& plan, const std::uint8_t* request,
                   std::uint8_t* confirm, std::size_t confirmSize, const SfftSubActionHook& hook) {
    // A run replaces whatever test the phone was in.
    StopNrNsft(bench, handle);
    // Slots are only ever appended during a run, so those of the previous run would otherwise come
    // first in the instrument's list.
    OnAirStore().Set(handle, {});
    Run run{bench, handle, request, std::nullopt};
    RunSfftPlan(plan, confirm, confirmSize, hook,
                [&](const Q::SfftListUnit& unit, std::vector<std::uint8_t>* record) {
                    return RunOne(run, unit, record);
                });
}

}  // namespace

Q::NrSfftRxRssiReport NrListRssiReport(Bench& bench, int handle, const Q::NrMixRxV7Request& session,
                                       std::uint32_t l1Status) {
    // Must come before the report is asked for, as the report is made from the phone's state. It
    // replaces any earlier session and starts with both counters at zero.
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        phone.nr.mixRx = NrNsftMixRx{session, 0, 0};
    });
    Q::NrSfftRxRssiReport report{};
    report.l1Status = static_cast<std::int32_t>(l1Status);
    const Q::NrMixRxV7Report mix = NrNsftMixRxReport(bench, handle);
    report.count = mix.count;
    for (int path = 0; path < 2; ++path) {
        // The copy length is that of the source row, so the list report's rows must be at least as
        // long as the mixed Rx report's.
        std::memcpy(report.rssi[path], mix.rssi[path], sizeof mix.rssi[path]);
        std::memcpy(report.rsrp[path], mix.rsrp[path], sizeof mix.rsrp[path]);
    }
    report.crcOk = mix.goodBlocks;
    report.crcNg = mix.errorBlocks;
    return report;
}

// Works on a copy and leaves `running` as it was. A bitmap of 6 changes power and RBs and keeps
// route, slots and MCS; band, frequency and bandwidth cannot be changed by an update.
Q::NrPuschNsftRequest UpdatedNrPusch(const Q::NrPuschNsftRequest& running,
                                     const Q::NrSfftTrxUpdateParam& p) {
    Q::NrPuschNsftRequest step = running;
    if ((p.changeBitmap & 1u) != 0) {
        step.txRoute = p.txRoute;
    }
    if ((p.changeBitmap & 2u) != 0) {
        step.powerX256 = p.txPower;
    }
    if ((p.changeBitmap & 4u) != 0) {
        // Offset and length share one bit and change together, so an update must fill in both.
        step.rbOffset = p.vrbStart;
        step.rbLength = p.vrbLength;
    }
    if ((p.changeBitmap & 8u) != 0) {
        step.duplex = p.tddSlotConfig;
    }
    if ((p.changeBitmap & 16u) != 0) {
        step.mcs = static_cast<std::uint8_t>(p.mcsMode);
    }
    return step;
}

// One constant instance for all handles; what differs by handle is in the stores.
const SfftSequencer& NrSfftSequencer() {
    static const SfftSequencer kSequencer{NrRows, RunNrSfftPlan};
    return kSequencer;
}

// Returns a copy, so a later run does not change a list already taken.
std::vector<NrListTxSlot> NrListOnAir(int handle) {
    return OnAirStore().Get(handle);
}

// Appends without clearing: a sequencer starting a new run calls ClearNrListOnAir first, or its
// slots follow those of the run before.
void KeepNrListTxSlot(int handle, const NrListTxSlot& slot) {
    OnAirStore().Update(handle, [&](std::vector<NrListTxSlot>& slots) { slots.push_back(slot); });
}

// Empties this handle's list only, where ResetNrLists acts on the whole store.
void ClearNrListOnAir(int handle) {
    OnAirStore().Set(handle, {});
}

void ResetNrLists() {
    OnAirStore().Reset();
}

}  // namespace quorsim
