#include "bench/nsft/nr_tas_list_sequencer.h"

#include <cstring>
#include <optional>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/result_codes.h"
#include "bench/nsft/nr_list_sequencer.h"
#include "bench/nsft/nr_nsft_model.h"
#include "bench/nsft/nsft_sequencer.h"
#include "bench/nsft/nsft_state.h"
#include "bench/nsft/tas_link.h"
#include "bench/nsft/tas_list_sequencer.h"
#include "bench/nsft/tas_state.h"
#include "platform/quor_core_nr_nsft_records.h"
#include "platform/quor_core_nr_sfft_list_records.h"
#include "platform/tas_request_records.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

// A unit's result: done for the others, 1 for starts and reports.
constexpr std::uint16_t kDone = 0;
constexpr std::uint16_t kStarted = 1;
constexpr std::uint16_t kFailed = 2;

static_assert(sizeof(Q::NrPuschNsftRequest) == sizeof(Q::NrTasPusch) &&
                  sizeof(Q::NrTasMixRx) == sizeof(Q::NrMixRxV7Request) &&
                  sizeof(Q::NrSfftRxRssiReport) == 176 && sizeof(Q::NrSfftGeneralResult) == 16,
              "the NR TAS forms are the NR PUSCH and mixed-Rx records");

const std::vector<SfftTypeRow>& TasRows() {
    static const std::vector<SfftTypeRow> kRows = {
        {Q::kNrSfftListTx, sizeof(Q::NrTasPusch), sizeof(Q::NrSfftGeneralResult)},
        {Q::kNrSfftListTrxUpdate, sizeof(Q::NrSfftTrxUpdateParam), 0},
        {Q::kNrSfftListRxRssi, sizeof(Q::NrTasMixRx), sizeof(Q::NrSfftRxRssiReport)},
        {Q::kNrSfftListDummy, sizeof(std::uint32_t), 0},
        {Q::kNrSfftListStop, 0, 0},
        {kTasStateSwitchType, kTasStateSwitchBytes, sizeof(std::uint16_t)},
    };
    return kRows;
}

struct Run {
    Bench& bench;
    int handle;
    const std::uint8_t* request;
    std::optional<Q::NrPuschNsftRequest> tx;
};

// Sends the PUSCH and keeps it for the instrument's list, with what went on air (nothing when
// the phone sent nothing). The model adds the held state's path as the PUSCH goes out.
bool Send(Run& run, const Q::NrPuschNsftRequest& step) {
    run.tx = step;
    const bool sent = StartNrNsftPusch(run.bench, run.handle, step);
    std::optional<NrNsftOnAir> onAir;
    if (sent) {
        onAir = NsftState::Instance().Phones().Get(run.handle).nr.tx;
        if (onAir) {
            onAir->outputDbm += TakeTasTxDropoutDb(run.handle, SimRat::kNr);
        }
    }
    KeepNrListTxSlot(run.handle, {step, onAir});
    return sent;
}

std::uint16_t StartTx(Run& run, const Q::SfftListUnit& unit, std::vector<std::uint8_t>* record) {
    auto step = SfftRecordOf<Q::NrPuschNsftRequest>(run.request, unit);
    Q::NrSfftGeneralResult result{};
    if (!AdaptTasNrPusch(&step)) {
        result.l1Status = static_cast<std::int32_t>(Q::kLteNsftStatusCellNotExist);
        PutSfftRecord(result, record);
        return kFailed;
    }
    if (!Send(run, step)) {
        result.l1Status = static_cast<std::int32_t>(Q::kLteNsftStatusCellNotExist);
    }
    PutSfftRecord(result, record);
    return kStarted;
}

std::uint16_t UpdateTx(Run& run, const Q::NrSfftTrxUpdateParam& update) {
    const SimulatedPhone* phone = run.bench.Phone(run.handle);
    if (!run.tx || phone == nullptr || !phone->Rf().transmitting) {
        KeepNrListTxSlot(run.handle, {});  // nothing to update: no uplink runs
        return kFailed;
    }
    return Send(run, UpdatedNrPusch(*run.tx, update)) ? kDone : kFailed;
}

// The instrument moves to its next Rx step's cell as the phone starts listening there.
void FollowRxStep(Run& run, int band, std::uint32_t dlFrequencyKhz) {
    std::optional<NrNsftDownlink> downlink;
    NsftState::Instance().Instruments().Update(run.handle, [&](NsftInstrument& instrument) {
        if (!instrument.list || !instrument.list->started) {
            return;
        }
        NsftInstrumentList& list = *instrument.list;
        for (std::size_t k = list.current; k < list.steps.size(); ++k) {
            const auto& rx = list.steps[k].rx;
            if (rx && rx->band == band && rx->dlFrequencyKhz == dlFrequencyKhz) {
                list.current = k;
                downlink = NrNsftDownlink{band, dlFrequencyKhz, rx->rxPowerDbm};
                return;
            }
        }
    });
    if (downlink) {
        SetNrNsftDownlink(run.bench, run.handle, *downlink);
    }
}

std::uint16_t Rssi(Run& run, const Q::SfftListUnit& unit, std::vector<std::uint8_t>* record) {
    const auto session = SfftRecordOf<Q::NrMixRxV7Request>(run.request, unit);
    Q::NrSfftRxRssiReport report{};
    if (!NrNsftRxCalibrated(run.bench, run.handle, session.rxRoute, session.band)) {
        PutSfftRecord(report, record);
        return kFailed;
    }
    FollowRxStep(run, session.band, session.dlFrequencyKhz);
    report = NrListRssiReport(
        run.bench, run.handle, session,
        NrNsftSyncStatus(run.bench, run.handle, session.band, session.dlFrequencyKhz,
                         NrMixRxRbs(session.spacing, session.bandwidthRbs)));
    PutSfftRecord(report, record);
    return kStarted;
}

std::uint16_t RunOne(Run& run, const Q::SfftListUnit& unit, std::vector<std::uint8_t>* record) {
    switch (unit.type) {
        case kTasStateSwitchType:
            return RunTasStateSwitch(run.handle, run.request, unit, record);
        case Q::kNrSfftListTx:
            return StartTx(run, unit, record);
        case Q::kNrSfftListTrxUpdate:
            return UpdateTx(run, SfftRecordOf<Q::NrSfftTrxUpdateParam>(run.request, unit));
        case Q::kNrSfftListRxRssi:
            return Rssi(run, unit, record);
        case Q::kNrSfftListStop:
            StopNrNsft(run.bench, run.handle);
            NsftState::Instance().Phones().Update(run.handle,
                                                  [](NsftPhone& phone) { phone.nr.mixRx.reset(); });
            run.tx.reset();
            return kDone;
        case Q::kNrSfftListDummy:
        default:
            return kDone;
    }
}

void RunTasPlan(Bench& bench, int handle, const SfftListPlan& plan, const std::uint8_t* request,
                std::uint8_t* confirm, std::size_t confirmSize, const SfftSubActionHook& hook) {
    StopNrNsft(bench, handle);
    ClearNrListOnAir(handle);
    Run run{bench, handle, request, std::nullopt};
    RunSfftPlan(plan, confirm, confirmSize, hook,
                [&](const Q::SfftListUnit& unit, std::vector<std::uint8_t>* record) {
                    return RunOne(run, unit, record);
                });
}

const SfftSequencer& TasSequencer() {
    static const SfftSequencer kSequencer{TasRows, RunTasPlan};
    return kSequencer;
}

}  // namespace

Q::QUOR_RESULT RunTasNrSfftList(Bench& bench, int handle, const Q::SfftListHeader& header,
                                const std::uint8_t* request, std::size_t requestSize,
                                std::uint8_t* confirm, std::size_t confirmSize) {
    return RunSfftList(TasSequencer(), bench, handle, header, request, requestSize, confirm,
                       confirmSize);
}

}  // namespace quorsim
