/*
 * Runs a list of test steps that arrives as one byte buffer: a table of units in front, each
 * pointing at its parameter record, answered by a buffer laid out in the same way. PlanSfftList
 * checks the request and sizes the answer before the phone is touched; RunSfftPlan then takes the
 * units in order and packs their records behind the answer table. For LTE, RunOne carries out a
 * unit, while Run passes state to later units of the same list and NsftState keeps the Rx session
 * and the steps put on air. A sequencer supplies the type table and run function, so planning and
 * packing are not tied to LTE.
 */
#include "bench/nsft/nsft_sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/mmrf/lte_tx_state.h"
#include "bench/model/bench.h"
#include "bench/model/result_codes.h"
#include "bench/model/sample_average.h"
#include "bench/nsft/four_tone_sensitivity.h"
#include "bench/nsft/lte_saw_path.h"
#include "bench/nsft/nsft_instrument_list.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

// The sizes the planner holds each unit to: type, parameter bytes, confirm bytes. The confirm size
// has to match what RunOne writes for that type, because the answer buffer is sized from this
// table and not from the records themselves. A type missing here makes the whole list invalid.
const std::vector<SfftTypeRow>& LteRows() {
    static const std::vector<SfftTypeRow> kRows = {
        {Q::kSfftListSyncTx, sizeof(Q::SfftSyncTxParam), sizeof(Q::SfftTxConfirm)},
        {Q::kSfftListNoSyncTx, sizeof(Q::SfftNoSyncTxParam), sizeof(Q::SfftTxConfirm)},
        {Q::kSfftListTxUpdate, sizeof(Q::SfftTxUpdateParam), 0},
        {Q::kSfftListTxFetch, sizeof(Q::SfftTxFetchParam), sizeof(Q::SfftTxFetchConfirm)},
        {Q::kSfftListRxRssi, sizeof(Q::SfftRxRssiParam), sizeof(Q::SfftRxRssiConfirm)},
        {Q::kSfftListRxUpdate, sizeof(Q::SfftRxUpdateParam), 0},
        {Q::kSfftListRxSensitivity, sizeof(Q::SfftRxSensitivityParam),
         sizeof(Q::SfftRxSensitivityConfirm)},
        {Q::kSfftListRxSensitivity4Tone, sizeof(Q::SfftRxSens4ToneParam),
         sizeof(Q::SfftRxSens4ToneConfirm)},
        {Q::kSfftListDummy, sizeof(std::uint32_t), 0},
        {Q::kSfftListStop, 0, 0},
        {Q::kSfftListResetCounter, 0, 0},
        {Q::kSfftListGetRxResult, 0, sizeof(Q::SfftRxResultConfirm)},
        {Q::kSfftListTriggerByRx, sizeof(Q::SfftRxTriggerParam), sizeof(Q::SfftRxTriggerConfirm)},
    };
    return kRows;
}

// The sensitivity tone's offset above the channel, in 100 kHz.
constexpr std::uint16_t kToneOffset = 6;

// Copies the record out instead of casting the pointer, since an offset in a byte buffer need not
// be aligned for Record. There is no bounds check here: PlanSfftList has already tied the unit's
// offsets to its type's size and the request's end, so Record must be the type that the unit's row
// names.
template <typename Record>
Record Read(const std::uint8_t* request, const Q::SfftListUnit& unit) {
    Record record{};
    std::memcpy(&record, request + unit.paramOffset, sizeof record);
    return record;
}

// What the sequencer runs on: the Tx step in force and the Rx session's band.
struct Run {
    Bench& bench;
    int handle;
    // Empty until a calibrated Tx sub-action runs, and again after a stop. A step whose sync
    // failed is still kept here.
    std::optional<Q::LteTraditionalTxNsftRequest> tx;
    std::uint16_t txRoute = 0;  // the Tx route the step in force names; 0: the band's route
    int txBand = 0;             // of the last Tx sub-action, whether it could run or not
    // Set by the RSSI step even when it turns out uncalibrated, so that a later result fetch is
    // judged by the same band and route.
    int rxBand = 0;
    std::uint16_t rxRoute = 0;  // the Rx route the last Rx step named
};

// Calibrated: the phone holds a record to send the step by, its band's or the named route's.
bool TxCalibrated(int handle, int band, std::uint16_t route) {
    // Either record is enough: a band with its own TPC record counts as calibrated even if the
    // named route has none.
    return lte_tx::StoredTpcRecord(handle, band).has_value() ||
           LteNamedRouteRecord(handle, band, route, NsftTxPathOf(handle)).has_value();
}
// Calibrated with the band's path-loss block, or with a route record of the named Rx route.
bool RxCalibrated(int handle, int band, std::uint16_t route = 0) {
    // The band's block settles it whatever route is named. Without it, a route record counts only
    // if it was made for this same band, and route 0 names no route to look up.
    if (lte_rx::StoredPathLoss(handle, band)) {
        return true;
    }
    const auto record = route != 0 ? lte_rx::StoredCaV3Route(handle, route) : std::nullopt;
    return record && record->type1.band == band;
}

// Returns the step's parameter result: 1 when it went on air, 0 when its sync failed or the phone
// has no Tx route for it. An empty sync status means that the step needs no sync.
std::uint32_t StartTx(Run& run, const Q::LteTraditionalTxNsftRequest& step,
                      std::optional<std::uint32_t> syncStatus) {
    // Stored before the sync check, so a Tx update later in the list can build on this step and
    // start it even though this one stayed off air.
    run.tx = step;
    if (syncStatus && *syncStatus != 0) {
        return 0;
    }
    if (!StartNsftTxStep(run.bench, run.handle, step, run.txRoute)) {
        return 0;
    }
    // Read only after the start succeeded, so the list entry pairs the step with the tone it put
    // on air. Updates are added as well: one Tx step and two updates that all start leave three
    // entries, in the order they ran.
    const auto tone = LteTxState::Instance().Phones().Get(run.handle).tone;
    NsftState::Instance().Phones().Update(run.handle, [&](NsftPhone& phone) {
        phone.listOnAir.push_back({step, *tone});
    });
    return 1;
}

// Narrows the values to the request's field widths without range checks; fields not named here
// stay zero.
Q::LteTraditionalTxNsftRequest StepOf(int band, std::uint16_t ul, int bandwidth, int rbStart,
                                      int rbLength, int mcs, std::int16_t power, int afcDac) {
    Q::LteTraditionalTxNsftRequest step{};
    step.band = static_cast<std::uint8_t>(band);
    step.ulFrequency = ul;
    step.ulBandwidth = static_cast<std::uint8_t>(bandwidth);
    step.rbOffset = static_cast<std::uint8_t>(rbStart);
    step.rbLength = static_cast<std::uint8_t>(rbLength);
    step.mcs = static_cast<std::uint8_t>(mcs);
    step.txPower = power;
    step.afcDac = static_cast<std::int16_t>(afcDac);
    return step;
}

// Fixed point in 1/32 steps, clamped so that a large value sticks at the 16-bit limit instead of
// wrapping: -45.5 becomes -1456, and 2000 would be 64000 but gives 32767. The long literals match
// lround's return type, which std::clamp needs.
std::int16_t Q5(double value) {
    return static_cast<std::int16_t>(std::clamp(std::lround(32.0 * value), -32768L, 32767L));
}

// The phone's own readings of its step: its detector's power, the EVM and ACLR its chain makes.
Q::SfftTxFetchConfirm Bift(Run& run, std::uint32_t bitmap) {
    Q::SfftTxFetchConfirm confirm{};
    const auto tone = LteTxState::Instance().Phones().Get(run.handle).tone;
    const SimulatedPhone* phone = run.bench.Phone(run.handle);
    // With no step in force, no tone or a phone that is not transmitting, the answer is the
    // all-zero record, whose empty valid bitmap tells it apart from a reading.
    if (!run.tx || !tone || phone == nullptr || !phone->Rf().transmitting) {
        return confirm;
    }
    const auto route =
        lte_tx::TxRouteOf(run.handle, run.tx->band, tone->route, run.tx->ulFrequency);
    const auto row = KpiRowOf(SimRat::kLte);
    if (!route || !row) {
        return confirm;
    }
    NsftTxConditions conditions;
    conditions.outputDbm = tone->outputDbm;
    conditions.saturationDbm = route->saturationDbm;
    // An unknown bandwidth index counts as 10 MHz, the LTE bandwidth of 50 resource blocks, which
    // is also the fallback in Sensitivity.
    conditions.bandwidthMHz = LteBandwidthMHz(run.tx->ulBandwidth).value_or(10.0);
    // The modulation class comes from the MCS index: 0 to 10 give 0, 11 to 20 give 1, higher ones
    // 2.
    conditions.modulation = run.tx->mcs <= 10 ? 0 : run.tx->mcs <= 20 ? 1 : 2;
    const NsftTxQuality quality = TxQualityOf(*row, conditions);
    const auto noise = [&](NoiseQuantity quantity) {
        return AveragedNoise(run.bench, run.handle, quantity, 1, CallKind::kPhoneCommand);
    };
    // Only bits 0, 1 and 3 can be reported valid: a request of 0xF comes back as 0xB. The readings
    // below are filled in whatever was asked for.
    confirm.validBitmap = bitmap & 0xBu;
    // The detector's report is already in 1/32 steps, so the noise is scaled to match before it is
    // added: 0.5 adds 16.
    confirm.txPower = static_cast<std::int16_t>(LteDetectorReport(*tone) +
                                                std::lround(32.0 * noise(NoiseQuantity::kPower)));
    // In hundredths of a percent, so 1.75 % is sent as 175. The floor at zero is there because
    // noise could push a small EVM negative.
    confirm.evm = static_cast<std::int16_t>(
        std::lround(100.0 * std::max(0.0, quality.evmPct + noise(NoiseQuantity::kIq))));
    confirm.aclrLowerEutra = Q5(quality.aclrDb[0] + noise(NoiseQuantity::kPower));
    confirm.aclrUpperEutra = Q5(quality.aclrDb[1] + noise(NoiseQuantity::kPower));
    return confirm;
}

// The phone's sensitivity estimate per path: its SNR above what it needs at the level it hears,
// and the level the instrument says it sends less that SNR.
Q::SfftRxSensitivityConfirm Sensitivity(Run& run, const Q::SfftRxSensitivityParam& param) {
    // Paths are handled separately: one that is not in the mask keeps its zeros, and one that
    // hears nothing sets the shared status to 1 while the other still gets its numbers.
    Q::SfftRxSensitivityConfirm confirm{};
    confirm.antMask = param.rxAntMask;
    const auto row = KpiRowOf(SimRat::kLte);
    const int rbs = LteRbCount(param.bandwidth).value_or(50);
    for (int path = 0; path < 2; ++path) {
        if ((param.rxAntMask & (1u << path)) == 0) {
            continue;
        }
        // The phone hears the carrier at the channel's centre or the tone 600 kHz above it.
        auto level = NsftAntennaDbm(run.bench, run.handle, param.band, param.dlFrequency, path);
        if (!level) {
            level =
                NsftAntennaDbm(run.bench, run.handle, param.band,
                               static_cast<std::uint16_t>(param.dlFrequency + kToneOffset), path);
        }
        if (!level) {
            confirm.status = 1;
            continue;
        }
        // The path's sensitivity is held for the row's reference bandwidth and scaled to the one
        // in use: twice the reference bandwidth raises it by about 3 dB.
        const double sensitivity =
            nsft::SensitivityDbm(run.handle, SimRat::kLte, param.band, path) +
            10.0 * std::log10(rbs / row->referenceBandwidthUnits);
        const double snr = *level - sensitivity +
                           AveragedNoise(run.bench, run.handle, NoiseQuantity::kRxLevel, 1,
                                         CallKind::kPhoneCommand);
        // Both results are in 1/32 steps. With dlPower -2720 (-85 dBm) and an SNR of 10 dB, snr is
        // 320 and the sensitivity is -95 dBm, sent as -3040. It starts from the power the request
        // states, not the level heard, so loss on the way to the antenna shows up as worse
        // sensitivity.
        confirm.snr[path] = std::lround(32.0 * snr);
        confirm.sensitivity[path] = Q5(param.dlPower / 32.0 - snr);
    }
    return confirm;
}

// Taking the report also adds its blocks to the session's counters, so each fetch moves the good
// and error counts on. Call it once per answer.
Q::SfftRxResultConfirm RxResult(Run& run) {
    const Q::LteMixRxReport report = NsftMixRxReport(run.bench, run.handle);
    Q::SfftRxResultConfirm confirm{};
    confirm.count = report.count;
    for (int path = 0; path < 2; ++path) {
        std::memcpy(confirm.rssi[path], report.rssi[path], sizeof report.rssi[path]);
        std::memcpy(confirm.rsrp[path], report.rsrp[path], sizeof report.rsrp[path]);
        std::memcpy(confirm.rsrq[path], report.rsrq[path], sizeof report.rsrq[path]);
    }
    confirm.crcOk = report.goodCount;
    confirm.crcNg = report.errorCount;
    return confirm;
}

// Does nothing when no Rx session is open, so an Rx update or counter reset ahead of the first
// RSSI step is ignored.
void UpdateRxSession(int handle, const std::function<void(NsftMixRxSession&)>& change) {
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        if (phone.mixRx) {
            change(*phone.mixRx);
        }
    });
}

// A Tx step sub-action of either form: "not calibrated" without a TPC record of its band,
// else the step on air unless its sync failed, its parameter result saying which.
template <typename Param>
std::uint16_t TxSubAction(Run& run, const Param& p, int afcDac,
                          std::optional<std::uint32_t> syncStatus,
                          std::vector<std::uint8_t>* record) {
    Q::SfftTxConfirm confirm{};
    // Noted before the calibration check, so that a fetch after an uncalibrated step answers "not
    // calibrated" too instead of reading an older step. In that case run.tx keeps whatever step
    // was in force.
    run.txBand = p.band;
    run.txRoute = p.txRoute;
    const bool calibrated = TxCalibrated(run.handle, p.band, p.txRoute);
    if (calibrated) {
        const auto step = StepOf(p.band, p.ulFrequency, p.ulBandwidth, p.vrbStart, p.vrbLength,
                                 p.mcsMode, p.txPower, afcDac);
        confirm.parameterResult = StartTx(run, step, syncStatus);
    }
    // The record is written in the uncalibrated case too, with zeros, because the plan reserved
    // room for it.
    record->resize(sizeof confirm);
    std::memcpy(record->data(), &confirm, sizeof confirm);
    return calibrated ? Q::kSfftListResultMeasured : Q::kSfftListResultNotCalibrated;
}

// A list's sync: the phone takes the carrier at the channel's centre or the instrument's sync
// tone 600 kHz above it, whichever it hears better.
std::uint32_t ListSyncStatus(Run& run, const Q::SfftSyncTxParam& p) {
    // The tone is tried only when the carrier fails, as a synced carrier already settles the
    // answer.
    const std::uint32_t carrier =
        NsftSyncStatus(run.bench, run.handle, p.syncBand, p.syncFrequency, p.ulBandwidth);
    if (carrier == 0) {
        return 0;
    }
    const std::uint32_t tone =
        NsftSyncStatus(run.bench, run.handle, p.syncBand,
                       static_cast<std::uint16_t>(p.syncFrequency + kToneOffset), p.ulBandwidth);
    return BetterSyncStatus(carrier, tone);
}

// Runs one sub-action; its unit result, and its confirm record in `record`.
std::uint16_t RunOne(Run& run, const Q::SfftListUnit& unit, const std::uint8_t* request,
                     std::vector<std::uint8_t>* record) {
    const auto put = [&](const auto& value) {
        record->resize(sizeof value);
        std::memcpy(record->data(), &value, sizeof value);
    };
    switch (unit.type) {
        case Q::kSfftListSyncTx: {
            // The order matters: the instrument has to move to this step's tone before
            // ListSyncStatus looks for it. This form carries no AFC DAC, so the phone's present
            // one is used, whereas the form without sync brings its own.
            const auto p = Read<Q::SfftSyncTxParam>(request, unit);
            // A Tx-triggered list sends this step's sync tone when the phone comes to it.
            FollowNsftListStep(run.bench, run.handle, false, p.syncBand,
                               static_cast<std::uint16_t>(p.syncFrequency + kToneOffset));
            const int afcDac = run.bench.Phone(run.handle)->Rf().afcDac;
            return TxSubAction(run, p, afcDac, ListSyncStatus(run, p), record);
        }
        case Q::kSfftListNoSyncTx: {
            const auto p = Read<Q::SfftNoSyncTxParam>(request, unit);
            return TxSubAction(run, p, p.afcDac, std::nullopt, record);
        }
        case Q::kSfftListTxUpdate: {
            const auto p = Read<Q::SfftTxUpdateParam>(request, unit);
            // Changes only the fields whose bits are set and restarts the step with no new sync: a
            // bitmap of 6 replaces power and resource blocks and keeps route and MCS. With no step
            // in force it does nothing. The answer is the control result either way, so a failed
            // start is not reported here.
            if (run.tx) {
                Q::LteTraditionalTxNsftRequest step = *run.tx;
                if ((p.changeBitmap & 1u) != 0) {
                    run.txRoute = p.txRoute;
                }
                if ((p.changeBitmap & 2u) != 0) {
                    step.txPower = p.txPower;
                }
                if ((p.changeBitmap & 4u) != 0) {
                    step.rbOffset = p.vrbStart;
                    step.rbLength = p.vrbLength;
                }
                if ((p.changeBitmap & 8u) != 0) {
                    step.mcs = p.mcsMode;
                }
                StartTx(run, step, std::nullopt);
            }
            return Q::kSfftListResultControl;
        }
        case Q::kSfftListTxFetch: {
            // The zero record goes in first so that the early return still answers with the full
            // size. Before the list's first Tx sub-action txBand is 0, which skips the calibration
            // check, and Bift then returns zeros.
            put(Q::SfftTxFetchConfirm{});
            if (run.txBand != 0 && !TxCalibrated(run.handle, run.txBand, run.txRoute)) {
                return Q::kSfftListResultNotCalibrated;
            }
            put(Bift(run, Read<Q::SfftTxFetchParam>(request, unit).biftBitmap));
            return Q::kSfftListResultMeasured;
        }
        case Q::kSfftListRxRssi: {
            const auto p = Read<Q::SfftRxRssiParam>(request, unit);
            put(Q::SfftRxRssiConfirm{});
            run.rxBand = p.band;
            run.rxRoute = p.rxRoute;
            if (!RxCalibrated(run.handle, p.band, p.rxRoute)) {
                return Q::kSfftListResultNotCalibrated;
            }
            // The cell of this step, when a Tx-triggered list has come to it.
            FollowNsftListStep(run.bench, run.handle, true, p.band, p.dlFrequency);
            Q::LteMixRxRequest session{};
            session.measurementCount = p.measurementCount;
            session.bandwidth = session.measurementBandwidth = p.dlBandwidth;
            session.dlFrequency = p.dlFrequency;
            session.band = p.band;
            session.duplexMode = p.duplexMode;
            session.rxPath0Enable = session.rxPath1Enable = 1;
            const bool synced =
                NsftSyncStatus(run.bench, run.handle, p.band, p.dlFrequency, p.dlBandwidth) == 0;
            // Replaces any session already open. It is opened even when sync failed; the first
            // field of the confirm tells the two cases apart.
            NsftState::Instance().Phones().Update(run.handle, [&](NsftPhone& phone) {
                phone.mixRx = NsftMixRxSession{session, 0, 0, p.rxRoute};
            });
            put(Q::SfftRxRssiConfirm{synced ? 1u : 0u, 0, {}});
            return Q::kSfftListResultMeasured;
        }
        case Q::kSfftListRxUpdate: {
            const auto p = Read<Q::SfftRxUpdateParam>(request, unit);
            UpdateRxSession(run.handle, [&](NsftMixRxSession& session) {
                session.request.rxPath0Enable = p.rxPath0Enable;
                session.request.rxPath1Enable = p.rxPath1Enable;
            });
            return Q::kSfftListResultControl;
        }
        case Q::kSfftListResetCounter:
            UpdateRxSession(run.handle, [](NsftMixRxSession& session) {
                session.goodCount = session.errorCount = 0;
            });
            return Q::kSfftListResultControl;
        case Q::kSfftListGetRxResult:
            put(Q::SfftRxResultConfirm{});
            // Judged by the band and route of the last RSSI step, since this unit has no
            // parameters of its own.
            if (!RxCalibrated(run.handle, run.rxBand, run.rxRoute)) {
                return Q::kSfftListResultNotCalibrated;
            }
            put(RxResult(run));
            return Q::kSfftListResultMeasured;
        case Q::kSfftListRxSensitivity: {
            const auto p = Read<Q::SfftRxSensitivityParam>(request, unit);
            put(Q::SfftRxSensitivityConfirm{});
            // No route is passed, so only the band's own path-loss block counts here, unlike in
            // the RSSI step.
            if (!RxCalibrated(run.handle, p.band)) {
                return Q::kSfftListResultNotCalibrated;
            }
            put(Sensitivity(run, p));
            return Q::kSfftListResultMeasured;
        }
        case Q::kSfftListRxSensitivity4Tone: {
            const auto p = Read<Q::SfftRxSens4ToneParam>(request, unit);
            put(Q::SfftRxSens4ToneConfirm{});
            if (!RxCalibrated(run.handle, p.band)) {
                return Q::kSfftListResultNotCalibrated;
            }
            put(LteFourToneSensitivity(run.bench, run.handle, p));
            return Q::kSfftListResultMeasured;
        }
        case Q::kSfftListTriggerByRx:
            // Outside an armed run nothing waits for the downlink: never triggered.
            put(Q::SfftRxTriggerConfirm{});
            return Q::kSfftListResultMeasured;
        case Q::kSfftListStop:
            // Ends the transmission and the Rx session but not the list: units after it still run,
            // and start with no step in force.
            run.bench.Phone(run.handle)->StopRf();
            run.tx.reset();
            NsftState::Instance().Phones().Update(run.handle, [](NsftPhone& phone) {
                phone.mixRx.reset();
                phone.txStep.reset();
            });
            return Q::kSfftListResultControl;
        // The dummy type ends up here; its parameter is not read and it leaves no record.
        default:
            return Q::kSfftListResultControl;
    }
}

}  // namespace

namespace {

void RunLteSfftPlan(Bench& bench, int handle, const SfftListPlan& plan, const std::uint8_t* request,
                    std::uint8_t* confirm, std::size_t confirmSize, const SfftSubActionHook& hook) {
    // Cleared at the start and not at the end, so the steps of the last list can still be read
    // once it has run.
    NsftState::Instance().Phones().Update(handle,
                                          [](NsftPhone& phone) { phone.listOnAir.clear(); });
    Run run{bench, handle, std::nullopt, 0, 0};
    RunSfftPlan(plan, confirm, confirmSize, hook,
                [&](const Q::SfftListUnit& unit, std::vector<std::uint8_t>* record) {
                    return RunOne(run, unit, request, record);
                });
}

}  // namespace

// Combines two attempts at sync: one success is enough. If both failed, DL_SYNC_ERROR wins over
// the other status, whichever argument holds it.
std::uint32_t BetterSyncStatus(std::uint32_t a, std::uint32_t b) {
    if (a == 0 || b == 0) {
        return 0;
    }
    return a == Q::kLteNsftStatusDlSyncError || b == Q::kLteNsftStatusDlSyncError
               ? Q::kLteNsftStatusDlSyncError
               : a;
}

// Fills the plan with the units, each one's confirm size and the total answer size, or refuses the
// list as a whole. The plan is only usable when the result is kQuorOk, as a refusal can leave it
// half filled.
Q::QUOR_RESULT PlanSfftList(const std::vector<SfftTypeRow>& rows, std::size_t units,
                            const std::uint8_t* request, std::size_t requestSize,
                            SfftListPlan* plan) {
    // The unit table must fit in the request before the loop copies from it. An empty list is
    // refused as well.
    if (request == nullptr || units == 0 || requestSize > Q::kSfftListBufferBytes ||
        units * sizeof(Q::SfftListUnit) > requestSize) {
        return kQuorInvalidArgument;
    }
    // Every unit names a record of its type's size inside the request.
    plan->units.assign(units, Q::SfftListUnit{});
    plan->confirmSizes.assign(units, 0);
    plan->confirmBytes = units * sizeof(Q::SfftListUnit);
    for (std::size_t i = 0; i < units; ++i) {
        Q::SfftListUnit& unit = plan->units[i];
        std::memcpy(&unit, request + i * sizeof(Q::SfftListUnit), sizeof(Q::SfftListUnit));
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const SfftTypeRow& r) { return r.type == unit.type; });
        // A record must start behind the unit table and end exactly at pduOffset, inside the
        // request. A type without parameters, such as stop, therefore needs both offsets equal.
        // Records need not follow the order of the units.
        if (row == rows.end() || unit.paramOffset < units * sizeof(Q::SfftListUnit) ||
            unit.pduOffset != unit.paramOffset + row->requestBytes ||
            unit.pduOffset > requestSize) {
            return kQuorInvalidArgument;
        }
        plan->confirmSizes[i] = row->confirmBytes;
        plan->confirmBytes += row->confirmBytes;
    }
    if (plan->confirmBytes > Q::kSfftListBufferBytes) {
        return kQuorBufferTooSmall;
    }
    return kQuorOk;
}

// Needs a confirm buffer of at least plan.confirmBytes, and records no longer than planned, since
// the copies below are not checked against confirmSize. Clearing the whole buffer first leaves
// zeros behind the last record.
void RunSfftPlan(const SfftListPlan& plan, std::uint8_t* confirm, std::size_t confirmSize,
                 const SfftSubActionHook& hook, const SfftRunOne& runOne) {
    std::memset(confirm, 0, confirmSize);
    const std::size_t units = plan.units.size();
    std::size_t offset = units * sizeof(Q::SfftListUnit);
    for (std::size_t i = 0; i < units; ++i) {
        std::vector<std::uint8_t> record;
        Q::SfftListUnit answer{};
        // The answer's type field carries the unit's position in the list, not the type that was
        // asked for.
        answer.type = static_cast<std::uint16_t>(i);
        // The hook may answer a unit in place of runOne. If it returns nothing it should leave the
        // record empty, because runOne gets the same one and control types do not overwrite it.
        const auto answered = hook ? hook(i, plan.units[i], &record) : std::nullopt;
        answer.value = answered ? *answered : runOne(plan.units[i], &record);
        // A unit without a record gets equal offsets and takes no room: after a 12-byte record at
        // offset 40, a control unit has 52 for both, and the next record starts at 52.
        answer.paramOffset = static_cast<std::uint16_t>(offset);
        answer.pduOffset = static_cast<std::uint16_t>(offset + record.size());
        std::memcpy(confirm + i * sizeof answer, &answer, sizeof answer);
        if (!record.empty()) {
            std::memcpy(confirm + offset, record.data(), record.size());
        }
        offset += record.size();
    }
}

Q::QUOR_RESULT RunSfftList(const SfftSequencer& sequencer, Bench& bench, int handle,
                           const Q::SfftListHeader& header, const std::uint8_t* request,
                           std::size_t requestSize, std::uint8_t* confirm,
                           std::size_t confirmSize) {
    SfftListPlan plan;
    const Q::QUOR_RESULT planned =
        PlanSfftList(sequencer.rows(), header.count, request, requestSize, &plan);
    // A null confirm buffer is an invalid argument whatever the plan said. This and the size check
    // come before the run, so a refused list leaves the phone as it was.
    if (planned != kQuorOk || confirm == nullptr) {
        return confirm == nullptr ? kQuorInvalidArgument : planned;
    }
    if (plan.confirmBytes > confirmSize) {
        return kQuorBufferTooSmall;
    }
    // No hook is passed, so every unit goes to the sequencer's own run function.
    sequencer.run(bench, handle, plan, request, confirm, confirmSize, nullptr);
    return kQuorOk;
}

const SfftSequencer& LteSfftSequencer() {
    static const SfftSequencer kSequencer{LteRows, RunLteSfftPlan};
    return kSequencer;
}

Q::QUOR_RESULT RunLteSfftList(Bench& bench, int handle, const Q::SfftListHeader& header,
                              const std::uint8_t* request, std::size_t requestSize,
                              std::uint8_t* confirm, std::size_t confirmSize) {
    return RunSfftList(LteSfftSequencer(), bench, handle, header, request, requestSize, confirm,
                       confirmSize);
}

}  // namespace quorsim
