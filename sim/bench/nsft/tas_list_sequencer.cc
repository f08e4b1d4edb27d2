/*
 * Runs the TAS test's command list on a phone, unit by unit. RunTasLteSfftList gives the shared
 * list runner this sequencer's table of record sizes and its plan function; for each unit that
 * function calls RunOne, which dispatches on the type. Units work on state held per phone: a start
 * leaves a Tx step or Rx session that later updates, reports and the stop depend on, so an update
 * or report without its start fails. Each Tx step that gets on air is also noted, in list order,
 * for the instrument's measurement.
 */
#include "bench/nsft/tas_list_sequencer.h"

#include <cstring>
#include <vector>

#include "bench/mmrf/lte_tx_state.h"
#include "bench/model/bench.h"
#include "bench/model/result_codes.h"
#include "bench/nsft/nsft_instrument_list.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_sequencer.h"
#include "bench/nsft/nsft_state.h"
#include "bench/nsft/tas_link.h"
#include "bench/nsft/tas_state.h"
#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/tas_request_records.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

constexpr std::uint16_t kTasListOpMode = 2;
// The TAS sequencer's command types.
constexpr std::uint16_t kTxStart = 101;
constexpr std::uint16_t kTxUpdate = 126;
constexpr std::uint16_t kRxRssi = 99;
constexpr std::uint16_t kRxUpdate = 136;
constexpr std::uint16_t kFreqChange = 149;
constexpr std::uint16_t kResetCounter = 6;
constexpr std::uint16_t kGetRxResult = 100;
constexpr std::uint16_t kStop = 7;
// A unit's result: done for the others, 1 for starts, state switches and report reads.
constexpr std::uint16_t kDone = 0;
constexpr std::uint16_t kStarted = 1;
constexpr std::uint16_t kFailed = 2;
// The Rx start's slot in the list may be longer than the record in it, so the table gives the
// slot's length and StartRx copies only the record.
constexpr std::size_t kRssiSlotBytes = 28;

#pragma pack(push, 1)
// These structs are laid over the list's bytes, hence the packing and the reserved fields that
// fill each one to its fixed size.
struct ForceTas {
    std::uint16_t ratIndex;
    std::uint8_t enable, txState, rxState;
    std::uint8_t reserved5[3];
};
struct TxUpdate {
    // Bits add up: 10 is 8 + 2 and changes the MCS and the power, leaving the RBs as they were.
    std::uint8_t changeBitmap;  // 8 MCS, 4 RBs, 2 power, 1 route
    std::uint8_t reserved1;
    std::uint16_t route;
    std::int16_t powerX256;
    std::uint8_t rbOffset, rbLength, mcsMode;
    std::uint8_t reserved9[3];
};
struct RxUpdate {
    std::uint8_t changeBitmap;  // 2 paths, 1 route
    std::uint8_t path0, path1, reserved3;
    std::uint16_t route;
    std::uint8_t reserved6[2];
};
struct RxStartConfirm {
    std::uint32_t result;
    std::uint8_t l1Status;
    std::uint8_t reserved5[3];
};
#pragma pack(pop)
// The table below takes its lengths from these types, so a changed field would shift what is read
// from the list; the check stops that at build time.
static_assert(sizeof(ForceTas) == kTasStateSwitchBytes && sizeof(TxUpdate) == 12 &&
                  sizeof(RxUpdate) == 8 && sizeof(Q::LteTasPusch) == 84 &&
                  sizeof(Q::LteTasMixRx) <= kRssiSlotBytes && sizeof(Q::LteMixRxCaV5Report) == 252,
              "the TAS sequencer's records");

// Each row holds a type, the bytes of its parameters and the bytes of its answer. The answer's
// size must match the record the handler puts: four bytes for a Tx start, 252 for a report, none
// for an update.
const std::vector<SfftTypeRow>& TasRows() {
    static const std::vector<SfftTypeRow> kRows = {
        {kTxStart, sizeof(Q::LteTasPusch), sizeof(std::uint32_t)},
        {kTxUpdate, sizeof(TxUpdate), 0},
        {kRxRssi, kRssiSlotBytes, sizeof(RxStartConfirm)},
        {kRxUpdate, sizeof(RxUpdate), 0},
        {kFreqChange, sizeof(std::uint32_t), 0},
        {kResetCounter, 0, 0},
        {kGetRxResult, 0, sizeof(Q::LteMixRxCaV5Report)},
        {kStop, 0, 0},
        {kTasStateSwitchType, sizeof(ForceTas), sizeof(std::uint16_t)},
    };
    return kRows;
}

// The Tx step now on air joins the steps the instrument's list will measure, with what the
// held state adds on its path now.
void NoteOnAir(Bench& bench, int handle) {
    const auto step = NsftState::Instance().Phones().Get(handle).txStep;
    const auto tone = LteTxState::Instance().Phones().Get(handle).tone;
    // Both the step and its tone must be held; with either missing nothing is noted, and the
    // unit's result is not affected.
    if (!step || !tone) {
        return;
    }
    // The figure is worked out now and stored with the step, because a later state switch in the
    // same list changes the path but must not change a step already sent.
    const double tasDb = TasPathDb(bench, handle, SimRat::kLte, step->band, 0) +
                         TakeTasTxDropoutDb(handle, SimRat::kLte);
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        phone.listOnAir.push_back({*step, *tone, tasDb});
    });
}

std::uint16_t StartTx(Bench& bench, int handle, const Q::LteTasPusch& pusch,
                      std::vector<std::uint8_t>* record) {
    Q::ErfTxPuschV5Req request{};
    static_assert(sizeof request == sizeof pusch, "the TAS PUSCH is the V5 PUSCH");
    std::memcpy(&request, &pusch, sizeof request);
    unsigned char status = 0;
    const int started = StartTasLtePusch(bench, handle, request, &status);
    // The parameter: 1 on air, else the sync status or 0.
    const std::uint32_t param = started == kQuorOk ? 1u : status;
    // The record goes out before the result is judged, so a failed start still fills its place in
    // the answer. The parameter is then the sync status, or 0 if the request itself was refused.
    PutSfftRecord(param, record);
    if (started != kQuorOk) {
        return kFailed;
    }
    NoteOnAir(bench, handle);
    return kStarted;
}

// Applies the marked changes to a copy of the running step and starts that copy as a new step, so
// whatever is not marked carries over, such as cell, frequency and bandwidth.
std::uint16_t UpdateTx(Bench& bench, int handle, const TxUpdate& update) {
    const auto held = NsftState::Instance().Phones().Get(handle).txStep;
    const SimulatedPhone* phone = bench.Phone(handle);
    // A held step alone is not enough, since the phone may have stopped sending while the step is
    // still stored.
    if (!held || phone == nullptr || !phone->Rf().transmitting) {
        return kFailed;  // nothing to update: no uplink runs
    }
    Q::LteTraditionalTxNsftRequest step = *held;
    if ((update.changeBitmap & 8u) != 0) {
        step.mcs = update.mcsMode;
    }
    if ((update.changeBitmap & 4u) != 0) {
        step.rbOffset = update.rbOffset;
        step.rbLength = update.rbLength;
    }
    if ((update.changeBitmap & 2u) != 0) {
        step.txPower = update.powerX256;
    }
    const std::uint16_t route = (update.changeBitmap & 1u) != 0 ? update.route : 0;
    if (!StartNsftTxStep(bench, handle, step, route)) {
        return kFailed;
    }
    // The changed step is noted as one of its own, so a start followed by two successful updates
    // gives the instrument three steps.
    NoteOnAir(bench, handle);
    return kDone;
}

std::uint16_t StartRx(Bench& bench, int handle, const std::uint8_t* request,
                      const Q::SfftListUnit& unit, std::vector<std::uint8_t>* record) {
    Q::LteTasMixRx rx{};
    // Copies the record's own length, not the slot's, so the rest of the slot is ignored.
    std::memcpy(&rx, request + unit.paramOffset, sizeof rx);
    // The instrument moves to its next Rx step's cell as the phone starts listening.
    FollowNsftListStep(bench, handle, true, rx.band, rx.dlFrequency);
    Q::LteMixRxCaV5Request form{};
    static_assert(sizeof form == sizeof rx, "the TAS mixed Rx is the V5 mixed Rx");
    std::memcpy(&form, &rx, sizeof form);
    // StartTasLteMixRx tries the sync at once, which is why the instrument has to be on this
    // step's cell already.
    const int started = StartTasLteMixRx(bench, handle, form);
    RxStartConfirm confirm{};
    // The two fields run opposite ways: success is result 1 with status 0, failure is result 0
    // with status 1.
    confirm.result = started == kQuorOk ? 1u : 0u;
    confirm.l1Status = started == kQuorOk ? 0 : 1;
    PutSfftRecord(confirm, record);
    return started == kQuorOk ? kStarted : kFailed;
}

// Changes the running session in place and then moves the instrument to its next step on the same
// band and frequency. Without a session it fails before the instrument moves, so the two stay in
// step.
std::uint16_t UpdateRx(Bench& bench, int handle, const RxUpdate& update) {
    std::optional<Q::LteMixRxRequest> session;
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        if (phone.mixRx) {
            phone.mixRx->request.rxPath0Enable = update.path0;
            phone.mixRx->request.rxPath1Enable = update.path1;
            if ((update.changeBitmap & 1u) != 0) {
                phone.mixRx->rxRoute = update.route;
            }
            // The counters start again, so the next report counts only what is received on the new
            // paths or route.
            phone.mixRx->goodCount = phone.mixRx->errorCount = 0;
            // The copy serves twice: it carries the cell out of the update and, left empty, shows
            // that no session was there.
            session = phone.mixRx->request;
        }
    });
    if (!session) {
        return kFailed;
    }
    FollowNsftListStep(bench, handle, true, session->band, session->dlFrequency);
    return kDone;
}

// The report of the session; a step listening on one path answers it as path 0.
std::uint16_t RxReport(Bench& bench, int handle, std::vector<std::uint8_t>* record) {
    Q::LteMixRxCaV5Report report{};
    const bool held = TasLteMixRxReport(bench, handle, &report);
    const auto session = NsftState::Instance().Phones().Get(handle).mixRx;
    if (held && session && session->request.rxPath0Enable == 0 &&
        session->request.rxPath1Enable != 0) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(&report);
        // Each path has ten 16-bit samples, 20 bytes: path 0 at bytes 2 to 21 and path 1 at 22 to
        // 41. The second block moves onto the first and its old place is cleared.
        std::memmove(bytes + 2, bytes + 22, 10 * sizeof(std::int16_t));
        std::memset(bytes + 22, 0, 10 * sizeof(std::int16_t));
    }
    // Without a session the report is still put, all zero, so the answer keeps its length while
    // the result tells the failure.
    PutSfftRecord(report, record);
    return held ? kStarted : kFailed;
}

// Drops the TAS flag, the Rx session and the Tx step together, so a later update or report fails
// until a new start. The steps noted for the instrument stay, as they are still to be measured.
void Stop(Bench& bench, int handle) {
    bench.Phone(handle)->StopRf();
    EndTasLteMixRx(handle);
    NsftState::Instance().Phones().Update(handle, [](NsftPhone& phone) {
        phone.mixRx.reset();
        phone.txStep.reset();
    });
}

std::uint16_t RunOne(Bench& bench, int handle, const Q::SfftListUnit& unit,
                     const std::uint8_t* request, std::vector<std::uint8_t>* record) {
    switch (unit.type) {
        case kTasStateSwitchType:
            return RunTasStateSwitch(handle, request, unit, record);
        case kTxStart:
            return StartTx(bench, handle, SfftRecordOf<Q::LteTasPusch>(request, unit), record);
        case kTxUpdate:
            return UpdateTx(bench, handle, SfftRecordOf<TxUpdate>(request, unit));
        case kRxRssi:
            return StartRx(bench, handle, request, unit, record);
        case kRxUpdate:
            return UpdateRx(bench, handle, SfftRecordOf<RxUpdate>(request, unit));
        case kResetCounter:
            NsftState::Instance().Phones().Update(handle, [](NsftPhone& phone) {
                // A reset without a session has nothing to clear and still counts as done.
                if (phone.mixRx) {
                    phone.mixRx->goodCount = phone.mixRx->errorCount = 0;
                }
            });
            return kDone;
        case kGetRxResult:
            return RxReport(bench, handle, record);
        case kStop:
            Stop(bench, handle);
            return kDone;
        case kFreqChange:
        default:
            return kDone;
    }
}

void RunTasPlan(Bench& bench, int handle, const SfftListPlan& plan, const std::uint8_t* request,
                std::uint8_t* confirm, std::size_t confirmSize, const SfftSubActionHook& hook) {
    // Cleared before the first unit runs; otherwise the instrument's list would also hold the
    // steps of the list before.
    NsftState::Instance().Phones().Update(handle,
                                          [](NsftPhone& phone) { phone.listOnAir.clear(); });
    RunSfftPlan(plan, confirm, confirmSize, hook,
                [&](const Q::SfftListUnit& unit, std::vector<std::uint8_t>* record) {
                    return RunOne(bench, handle, unit, request, record);
                });
}

const SfftSequencer& TasSequencer() {
    static const SfftSequencer kSequencer{TasRows, RunTasPlan};
    return kSequencer;
}

}  // namespace

// The force is applied first and the confirm then names the RAT asked for, or another if a fault
// sets one. A fault code of 0 means no fault. The fault changes only the named RAT: the result
// still tells whether the state was taken.
std::uint16_t RunTasStateSwitch(int handle, const std::uint8_t* request,
                                const Q::SfftListUnit& unit, std::vector<std::uint8_t>* record) {
    const auto force = SfftRecordOf<ForceTas>(request, unit);
    const bool done =
        ForceTasState(handle, force.ratIndex, force.enable != 0, force.txState, force.rxState);
    const std::uint16_t named = TasPhones().Get(handle).faults.switchConfirmRatCode;
    PutSfftRecord(named != 0 ? named : force.ratIndex, record);
    return done ? kStarted : kFailed;
}

bool IsTasSfftList(const Q::SfftListHeader& header) {
    return header.opMode == kTasListOpMode;
}

// Does not look at the operation mode itself, so the caller has to pick this function by
// IsTasSfftList.
Q::QUOR_RESULT RunTasLteSfftList(Bench& bench, int handle, const Q::SfftListHeader& header,
                                 const std::uint8_t* request, std::size_t requestSize,
                                 std::uint8_t* confirm, std::size_t confirmSize) {
    return RunSfftList(TasSequencer(), bench, handle, header, request, requestSize, confirm,
                       confirmSize);
}

}  // namespace quorsim
