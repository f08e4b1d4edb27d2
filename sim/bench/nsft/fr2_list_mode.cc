/*
 * Plays a phone's list of entries against the step list an instrument was started with, and keeps
 * what the instrument measures for a later fetch. The order of calls matters: a presetting and the
 * losses come first, then the instrument list is started, the phone's list run and the results
 * fetched. The per-handle chamber store carries the state between these calls, and each call works
 * on a copy and writes back only at its end. During a run, entries and steps meet by position, so
 * a sync, a PUSCH or a reception succeeds only when the step at the same place has the matching
 * type and set-up.
 */
#include "bench/nsft/fr2_list_mode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/result_codes.h"
#include "bench/model/sample_average.h"
#include "bench/model/text_format.h"
#include "bench/nsft/fr2_chamber.h"
#include "bench/nsft/fr2_rx_mix.h"
#include "bench/nsft/nsft_state.h"
#include "quorsim/nsft.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

// The limit is exclusive: with a phone width of 10 ms, a 10.5 ms step is measured and an 11 ms
// step is not.
constexpr double kAlignedWithinMs = 1.0;

// These types must stay the same as the cases in Fr2ListRun::Run that write a confirm, because the
// caller's confirm array is checked against this count.
bool Reporting(std::uint32_t type) {
    return type == Q::kFr2SfftPuschTx || type == Q::kFr2SfftMixRx;
}

bool KnownEntry(std::uint32_t type) {
    return Reporting(type) || type == Q::kFr2SfftTxCfgUpdate || type == Q::kFr2SfftFreqChange ||
           type == Q::kFr2SfftEnd || type == Q::kFr2SfftStop;
}

// The steps the phone has an entry for; the Tx start and stop and the waits it has none.
bool PairedStep(std::uint32_t type) {
    // The range test rests on the numeric order of the step constants, so a step type added
    // between the two bounds would start to consume a phone entry.
    return type >= Q::kFr2ListUplinkSync && type <= Q::kFr2ListFreqChange;
}

// Steps of these types have their set-up read as an NrFr2ListRxConfig and count against the
// instrument's Rx step limit.
bool RxStep(std::uint32_t type) {
    return type == Q::kFr2ListDownlinkSync || type == Q::kFr2ListSfftRxRssi ||
           type == Q::kFr2ListSfftRxSens;
}

// A combination that was never configured counts as 0 dB, so the run goes on uncompensated instead
// of failing.
double LossInForce(const Fr2ListInstrument& list, int band, int head, int polarisation,
                   int direction) {
    const auto held = list.lossInForce.find({band, head, polarisation, direction});
    return held != list.lossInForce.end() ? held->second : 0.0;
}

// The list's result layout of a traditional fetch's figures.
Q::NrFr2ListTxResult ListResultOf(const Q::NrFr2TradTxResult& r) {
    Q::NrFr2ListTxResult out{};
    out.txPowerDbm = r.txPowerDbm;
    out.dataEvmPct = r.dataEvmPct;
    out.dmrsEvmPct = r.dmrsEvmPct;
    out.frequencyErrorPpm = r.frequencyErrorPpm;
    out.iqOffsetDb = r.iqOffsetDb;
    out.magnitudeErrorPct = r.magnitudeErrorPct;
    out.phaseErrorDeg = r.phaseErrorDeg;
    out.iqImbalanceNotAvailable = r.iqImbalanceNotAvailable;
    out.iqImbalanceGainDb = r.iqImbalanceGainDb;
    out.iqImbalancePhaseDeg = r.iqImbalancePhaseDeg;
    out.dcLeakageDb = r.dcLeakageDb;
    out.loLeakageNotAvailable = r.loLeakageNotAvailable;
    out.loLeakageDb = r.loLeakageDb;
    // The copies are sized by the destination, so each source array must be at least as large as
    // its counterpart in the list layout.
    std::memcpy(out.rippleMeasured, r.flatnessTested, sizeof out.rippleMeasured);
    std::memcpy(out.flatnessDb, r.flatnessDb, sizeof out.flatnessDb);
    // NaN replaces the zero left by the initialiser, so the field cannot pass for a measured value
    // of 0.
    out.notJudged144 = std::numeric_limits<double>::quiet_NaN();
    out.aclrLowerDb = r.aclrLowerDb;
    out.aclrUpperDb = r.aclrUpperDb;
    std::memcpy(out.semLowerPeakDbm, r.semLowerPeakDbm, sizeof out.semLowerPeakDbm);
    std::memcpy(out.semUpperPeakDbm, r.semUpperPeakDbm, sizeof out.semUpperPeakDbm);
    std::memcpy(out.semLowerDeltaDb, r.semLowerDeltaDb, sizeof out.semLowerDeltaDb);
    std::memcpy(out.semUpperDeltaDb, r.semUpperDeltaDb, sizeof out.semUpperDeltaDb);
    return out;
}

// Copying the bytes avoids the alignment and aliasing trouble of a cast. Record must be trivially
// copyable, and the entry's info must hold at least its size.
template <typename Record>
Record EntryRecord(const Q::Fr2SfftListEntry& entry) {
    Record record{};
    std::memcpy(&record, entry.info, sizeof record);
    return record;
}

// Fixed point in steps of 1/32, rounded to the nearest with halves away from zero: 10.3 gives
// 329.6 and so 330.
std::int32_t Q5(double value) {
    return static_cast<std::int32_t>(std::lround(32.0 * value));
}

// One run of the phone's entries against the started list.
class Fr2ListRun {
  public:
    // The chamber and phone are held by reference and must outlive the run.
    Fr2ListRun(Bench& bench, int handle, const Fr2Chamber& chamber, const Fr2Phone& phone)
        : m_bench(bench),
          m_handle(handle),
          m_chamber(chamber),
          m_phone(phone),
          m_measured(chamber.list.steps.size()) {
        // A list that was not started, or has already run, leaves nothing paired. Every entry then
        // finds no step, so no sync succeeds and nothing is measured.
        if (chamber.list.started && !chamber.list.ran) {
            for (std::size_t i = 0; i < chamber.list.steps.size(); ++i) {
                if (PairedStep(chamber.list.steps[i].type)) {
                    // The position in the full list is kept, not the rank among paired steps: if
                    // only steps 1 and 3 pair, the first entry meets step 1 and the second step 3.
                    m_paired.push_back(i);
                }
            }
        }
    }

    // Only reporting entries advance the output, so confirms lie packed in entry order. An end or
    // stop entry leaves the confirms of later entries untouched.
    void Run(const Q::Fr2SfftListEntry* entries, std::size_t count, Q::Fr2SfftListConfirm* out) {
        for (std::size_t e = 0; e < count; ++e) {
            const Q::Fr2SfftListEntry& entry = entries[e];
            if (entry.type == Q::kFr2SfftEnd || entry.type == Q::kFr2SfftStop) {
                break;
            }
            // Each entry uses up one paired step whatever its type, even if the entry then fails.
            // A mismatch therefore does not shift the pairing of the entries after it.
            const std::optional<std::size_t> step = NextStep();
            // The flag is taken and cleared before the entry is handled, because a retune sets it
            // again for its successor. Clearing it afterwards would wipe out that new value.
            const bool late = m_lateRetune;
            m_lateRetune = false;
            switch (entry.type) {
                case Q::kFr2SfftPuschTx:
                    *out++ = Pusch(EntryRecord<Q::QUOR_NR_FR2_PUSCH_TX_REQ>(entry), step, late);
                    break;
                case Q::kFr2SfftTxCfgUpdate:
                    Update(EntryRecord<Q::Fr2SfftTxCfgUpdate>(entry), step, late);
                    break;
                case Q::kFr2SfftMixRx:
                    *out++ = Listen(EntryRecord<Q::QUOR_NR_FR2_MIX_RX_REQ>(entry), step, late);
                    break;
                case Q::kFr2SfftFreqChange:
                    Retune(step);
                    break;
                default:
                    break;
            }
        }
    }
    std::vector<std::optional<Q::NrFr2TradTxResult>> Measured() const { return m_measured; }

  private:
    std::optional<std::size_t> NextStep() {
        if (m_next >= m_paired.size()) {
            return std::nullopt;
        }
        return m_paired[m_next++];
    }
    // A missing step and a step of another type both give null, so callers treat them alike. The
    // pointer leads into the chamber's step list and lasts as long as that does.
    const Fr2ListStep* StepOf(std::optional<std::size_t> index, std::uint32_t type) const {
        if (!index || m_chamber.list.steps[*index].type != type) {
            return nullptr;
        }
        return &m_chamber.list.steps[*index];
    }
    // The downlink loss comes from the list's own table, looked up for the requested band and the
    // horn behind the selected port, not from the chamber's loss applied outside list mode.
    std::optional<Fr2Horn> Horn(const Fr2Downlink& downlink, int band,
                                std::optional<std::uint32_t> listeningKhz) const {
        if (!m_chamber.selectedPort) {
            return std::nullopt;
        }
        const auto [head, polarisation] = Fr2HeadPolarisationOf(*m_chamber.selectedPort);
        return Fr2HornOf(m_handle, downlink, m_chamber.selectedPort,
                         LossInForce(m_chamber.list, band, head, polarisation, fr2::kDownlink),
                         band, listeningKhz);
    }
    // The instrument's Tx step measures the burst on air when the phone holds it for the
    // step's width.
    void Measure(const Fr2ListStep* step, std::size_t index) {
        // Step is null after a late retune or on a type mismatch, and the step's result then keeps
        // its earlier value, which is empty at the start of a run.
        if (step == nullptr || !m_pusch || !m_chamber.selectedPort || !step->tx ||
            std::abs(m_phone.listTiming.txStepWidthMs - step->widthMs) >= kAlignedWithinMs) {
            return;
        }
        const int port = *m_chamber.selectedPort;
        const auto [head, polarisation] = Fr2HeadPolarisationOf(port);
        // The function table is keyed by instrument port, not by switch port, hence the
        // conversion. A port without an entry counts as not analysing.
        const auto function = m_chamber.portFunction.find(fr2::InstrumentPort(head, polarisation));
        const bool analysing = function != m_chamber.portFunction.end() && function->second.first;
        m_measured[index] = MeasureFr2Burst(
            m_bench, m_handle, *m_pusch, *step->tx, port, analysing,
            LossInForce(m_chamber.list, m_pusch->band, head, polarisation, fr2::kUplink));
    }

    // A sync request only tries to hear the downlink; any other mode transmits, and needs an
    // earlier successful sync. In the confirm, status 1 is success and 2 is failure.
    Q::Fr2SfftListConfirm Pusch(const Q::QUOR_NR_FR2_PUSCH_TX_REQ& request,
                                std::optional<std::size_t> index, bool late) {
        Q::Fr2SfftListConfirm confirm{};
        const bool sync = request.mode == Q::kFr2SfftSignalSync;
        const Fr2ListStep* step =
            late ? nullptr : StepOf(index, sync ? Q::kFr2ListUplinkSync : Q::kFr2ListSfftTx);
        // This refusal comes before any state changes, so an earlier sync and a PUSCH already on
        // air both survive it.
        if (request.headIdx >= fr2::kHeads || m_phone.faults.headBad) {
            confirm.status = 2;
            return confirm;
        }
        if (sync) {
            // The phone syncs to the downlink the instrument sends in its uplink sync step.
            std::optional<Fr2Horn> horn;
            if (step != nullptr && step->tx) {
                const auto& tx = *step->tx;
                // In AIF-only mode the phone listens at the IF that belongs to the uplink
                // frequency, which may not exist for the band; otherwise it listens at the RF
                // itself.
                const std::optional<std::uint32_t> listening =
                    m_phone.aifOnly
                        ? Fr2IfKhz(m_handle, request.bandNo, fr2::kUplink, request.ulFrequencyKhz)
                        : std::optional<std::uint32_t>(request.ulFrequencyKhz);
                horn = Horn({tx.band, tx.dlSyncFrequencyKhz, tx.dlSyncPowerDbm}, request.bandNo,
                            listening);
            }
            // A failed sync also cancels an earlier good one, so later PUSCH and Rx entries are
            // refused until another sync succeeds.
            m_synced = Fr2HeadSyncs(horn, request.headIdx);
            confirm.status = m_synced ? 1 : 2;
            return confirm;
        }
        if (!m_synced) {
            confirm.status = 2;  // nothing sent without the sync
            return confirm;
        }
        // The burst stays on air after this entry, so that later configuration updates can alter
        // it and have it measured again.
        m_pusch = Fr2PuschOf(request);
        if (index) {
            Measure(step, *index);
        }
        // The phone reports success once it transmits, even if the instrument measured nothing;
        // that gap only shows when the results are fetched.
        confirm.status = 1;
        return confirm;
    }
    // Changes backoff and MCS of the burst on air and keeps its band, head, beam and frequency.
    // Without a burst nothing happens, though the paired step is already used up.
    void Update(const Q::Fr2SfftTxCfgUpdate& update, std::optional<std::size_t> index, bool late) {
        if (!m_pusch) {
            return;
        }
        // Backoff arrives in units of 1/256 dB, so 640 means 2.5 dB.
        m_pusch->backoffDb = {update.backoff256[0] / 256.0, update.backoff256[1] / 256.0};
        m_pusch->mcs = update.mcsMode;
        // After a late retune the new settings still take effect on the burst; only the
        // measurement in this step is lost.
        if (index && !late) {
            Measure(StepOf(index, Q::kFr2ListSfftTx), *index);
        }
    }
    // The request's tone flag and the type of the paired step together choose between downlink
    // sync, RSSI and sensitivity. Any other pairing reports status 2.
    Q::Fr2SfftListConfirm Listen(const Q::QUOR_NR_FR2_MIX_RX_REQ& request,
                                 std::optional<std::size_t> index, bool late) {
        Q::Fr2SfftListConfirm confirm{};
        const bool toned = request.one0 == Q::kFr2SfftRxSyncOrSensitivity;
        std::optional<Fr2Horn> horn;
        // The wait type serves as "no usable step": it matches none of the Rx branches below, so
        // the entry ends in status 2.
        std::uint32_t stepType = Q::kFr2ListWait;
        if (index && !late && m_chamber.list.steps[*index].rx) {
            const Fr2ListStep& step = m_chamber.list.steps[*index];
            const auto& rx = *step.rx;
            stepType = step.type;
            // The instrument shifts its carrier by the tone offset in sync mode 1, and the phone
            // shifts its listening frequency when the request is toned. If only one side does so,
            // they end up apart by that offset.
            const std::uint32_t sent =
                rx.dlFrequencyKhz + (rx.syncMode == 1 ? rx.toneOffsetKhz : 0);
            horn = Horn(
                {rx.band, sent, rx.dlSyncPowerDbm}, request.bandNo,
                Fr2ListeningKhz(m_handle, request.bandNo, request.dlFrequencyKhz,
                                toned ? static_cast<std::uint32_t>(request.toneOffsetKhz) : 0));
        }
        if (request.headIdx >= fr2::kHeads || m_phone.faults.headBad) {
            confirm.status = 2;
            return confirm;
        }
        // This must precede the check of m_synced below, since it is the entry that establishes
        // the sync.
        if (toned && stepType == Q::kFr2ListDownlinkSync) {
            m_synced = Fr2HeadSyncs(horn, request.headIdx);
            confirm.status = m_synced ? 1 : 2;
            return confirm;
        }
        const bool rssi = !toned && stepType == Q::kFr2ListSfftRxRssi;
        const bool sensitivity = toned && stepType == Q::kFr2ListSfftRxSens;
        if (!m_synced || (!rssi && !sensitivity)) {
            confirm.status = 2;
            return confirm;
        }
        const Fr2Hearing hearing = HearFr2(m_bench, m_handle, request, horn);
        if (rssi) {
            confirm.sampleCount = hearing.count;
            std::memcpy(confirm.rssi, hearing.rssi, sizeof confirm.rssi);
            std::memcpy(confirm.rsrp, hearing.rsrp, sizeof confirm.rsrp);
            // With the stuck-counter fault both counts stay at their initial zero while the levels
            // and the success status are still reported.
            if (!m_phone.faults.mixRxCountsStuck) {
                confirm.passedBlocks = nsft::kBlocksPerReport - hearing.errorBlocks;
                confirm.failedBlocks = hearing.errorBlocks;
            }
            confirm.status = 1;
            return confirm;
        }
        // Sensitivity: SNR is the margin heard, the level named less it the sensitivity.
        bool heard = false;
        // A requested count of 0 is treated as one sample, so the average is never taken over
        // nothing.
        const std::uint32_t samples = std::max<std::uint32_t>(1, request.measurementCount);
        for (int polarisation = 0; polarisation < 2; ++polarisation) {
            const auto& margin = hearing.marginDb[polarisation];
            // A polarisation that hears nothing keeps zeros in the confirm; one heard polarisation
            // is enough for status 1.
            if (!margin) {
                continue;
            }
            heard = true;
            const double snr = *margin + AveragedNoise(m_bench, m_handle, NoiseQuantity::kRxLevel,
                                                       samples, CallKind::kPhoneCommand);
            confirm.snr32[polarisation] = Q5(snr);
            // The named level is in 1/32 dB. For dlPower32 of -2560, which is -80 dBm, and an SNR
            // of 10.5 dB, snr32 is 336 and the sensitivity is -90.5 dBm, stored as -2896.
            confirm.sensitivity32[polarisation] = Q5(request.dlPower32 / 32.0 - snr);
        }
        confirm.status = heard ? 1 : 2;
        return confirm;
    }
    // A retune slower than the instrument's frequency step leaves the next entry behind.
    void Retune(std::optional<std::size_t> index) {
        const Fr2ListStep* step = StepOf(index, Q::kFr2ListFreqChange);
        // An entry that meets no frequency step also counts as late. A tuning time equal to the
        // step width is still in time.
        m_lateRetune = step == nullptr || m_phone.listTiming.freqTuningTimeMs > step->widthMs;
    }

    Bench& m_bench;
    int m_handle;
    const Fr2Chamber& m_chamber;
    const Fr2Phone& m_phone;
    std::vector<std::size_t> m_paired;
    std::size_t m_next = 0;
    // Shared by both directions: an uplink or a downlink sync sets it, and PUSCH, RSSI and
    // sensitivity entries all depend on it.
    bool m_synced = false;
    bool m_lateRetune = false;
    std::optional<Fr2Pusch> m_pusch;
    // One slot for each step of the full list, so the fetch can look a result up by step position;
    // steps without a measurement stay empty.
    std::vector<std::optional<Q::NrFr2TradTxResult>> m_measured;
};

}  // namespace

// Must come before StartFr2InstrumentList, which refuses to start without a presetting.
void PresetFr2List(int handle, const Q::NrFr2ListPreSetting& setting) {
    Fr2Chambers().Update(handle, [&](Fr2Chamber& chamber) { chamber.list.preSetting = setting; });
}

std::optional<std::string> ConfigureFr2ListLosses(int handle,
                                                  const Q::NrFr2OtaPortSetting* settings,
                                                  std::uint32_t count) {
    // All settings are checked before the first is stored, so a refused call leaves the losses in
    // force as they were.
    for (std::uint32_t i = 0; i < count; ++i) {
        const Q::NrFr2OtaPortSetting& s = settings[i];
        if (s.headIdx >= fr2::kHeads || s.polarIdx > 1 || s.portType < 0 || s.portType > 1) {
            return Format("OTA port setting %u names no head, polarisation or port type", i);
        }
    }
    Fr2Chambers().Update(handle, [&](Fr2Chamber& chamber) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const Q::NrFr2OtaPortSetting& s = settings[i];
            const int direction = s.portType == 1 ? fr2::kDownlink : fr2::kUplink;
            const auto key =
                std::make_tuple(static_cast<int>(s.rfBand), static_cast<int>(s.headIdx),
                                static_cast<int>(s.polarIdx), direction);
            const auto table = chamber.instrumentLoss.find(key);
            // The table's value is copied now, so a later change to the table has no effect until
            // the losses are configured again. A missing table entry gives 0 dB, and combinations
            // not named in this call keep their earlier loss.
            chamber.list.lossInForce[key] =
                table != chamber.instrumentLoss.end() ? table->second : 0.0;
        }
    });
    return std::nullopt;
}

// Checks the whole list and builds a copy of it before touching the chamber, so a refused list
// leaves the previous one and its results in place.
std::optional<std::string> StartFr2InstrumentList(int handle, const Q::NrFr2InstList& list) {
    const Fr2Chamber chamber = Fr2Chambers().Get(handle);
    if (!chamber.list.preSetting) {
        return std::string("no NR FR2 list presetting");
    }
    if (list.stepCount == 0 || list.steps == nullptr) {
        return std::string("an NR FR2 list without steps");
    }
    const NsftInstrumentLimits limits = NsftState::Instance().Instruments().Get(handle).limits;
    if (list.stepCount > limits.maxTotalSteps) {
        return Format("%u steps, more than the instrument's %u", list.stepCount,
                      limits.maxTotalSteps);
    }
    std::vector<Fr2ListStep> steps;
    std::uint32_t txSteps = 0;
    std::uint32_t rxSteps = 0;
    double timeMs = 0.0;
    for (std::uint32_t i = 0; i < list.stepCount; ++i) {
        const Q::NrFr2ListStep& given = list.steps[i];
        const std::uint32_t type = given.stepType;
        const bool needsInfo = type != Q::kFr2ListWait && type != Q::kFr2ListTxStop;
        // The finiteness test is needed beside the sign test: a NaN width is not less than zero,
        // and it would also make the total time comparison below pass.
        if (type > Q::kFr2ListTxStop || type == Q::kFr2ListSwitchPort ||
            !std::isfinite(given.stepWidthMs) || given.stepWidthMs < 0 ||
            (needsInfo && given.stepInfo == nullptr)) {
            return Format("NR FR2 list step %u: type %u, width %.1f ms or its set-up refused", i,
                          type, given.stepWidthMs);
        }
        Fr2ListStep step;
        step.type = type;
        step.widthMs = given.stepWidthMs;
        if (type == Q::kFr2ListUplinkSync || type == Q::kFr2ListSfftTx ||
            type == Q::kFr2ListTxStart) {
            // The step type alone decides how the untyped set-up pointer is read, so the two must
            // agree. The set-up is copied, and the caller's memory need not outlive this call.
            step.tx = *static_cast<const Q::NrFr2TradTxStepConfig*>(given.stepInfo);
        } else if (RxStep(type)) {
            step.rx = *static_cast<const Q::NrFr2ListRxConfig*>(given.stepInfo);
        } else if (type == Q::kFr2ListFreqChange) {
            step.frequencyKhz =
                static_cast<const Q::NrFr2ListFrequency*>(given.stepInfo)->frequencyKhz;
        }
        // Uplink sync and Tx start steps carry a Tx set-up too but do not count against the Tx
        // step limit.
        txSteps += type == Q::kFr2ListSfftTx ? 1 : 0;
        rxSteps += RxStep(type) ? 1 : 0;
        // Waits and Tx stops are included, so the limit applies to the length of the whole list.
        timeMs += given.stepWidthMs;
        steps.push_back(step);
    }
    if (txSteps > limits.maxTxSteps) {
        return Format("%u Tx steps, more than the instrument's %u", txSteps, limits.maxTxSteps);
    }
    if (rxSteps > limits.maxRxSteps) {
        return Format("%u Rx steps, more than the instrument's %u", rxSteps, limits.maxRxSteps);
    }
    if (timeMs > limits.maxTotalTimeMs) {
        return Format("%.1f ms of steps, more than the instrument's %u", timeMs,
                      limits.maxTotalTimeMs);
    }
    Fr2Chambers().Update(handle, [&](Fr2Chamber& held) {
        held.list.steps = std::move(steps);
        held.list.started = true;
        held.list.ran = false;
        // The slots are sized from the stored list, since the local one has been moved from by
        // now. Clearing them keeps results of the previous list out of a later fetch.
        held.list.measured.assign(held.list.steps.size(), std::nullopt);
    });
    return std::nullopt;
}

// Recognises the started list by its step count and types alone; widths and set-ups are not
// compared. Fetching does not use up the measurements, so it can be repeated.
std::optional<std::string> FetchFr2List(int handle, const Q::NrFr2InstList& list,
                                        Q::NrFr2ListResults* results) {
    const Fr2Chamber chamber = Fr2Chambers().Get(handle);
    const Fr2ListInstrument& held = chamber.list;
    if (!held.started || list.steps == nullptr || list.stepCount != held.steps.size()) {
        return std::string("not the NR FR2 list started");
    }
    std::vector<std::size_t> txSteps;
    for (std::uint32_t i = 0; i < list.stepCount; ++i) {
        if (list.steps[i].stepType != held.steps[i].type) {
            return std::string("not the NR FR2 list started");
        }
        if (held.steps[i].type == Q::kFr2ListSfftTx) {
            txSteps.push_back(i);
        }
    }
    // The caller must offer exactly one result for each Tx step: a list with three of them needs a
    // count of 3, not more.
    if (results->count != txSteps.size() || results->results == nullptr) {
        return Format("%u results for %zu Tx steps", results->count, txSteps.size());
    }
    std::optional<std::string> missing;
    int readsHigh = chamber.faults.listTxReadsHighCount;
    for (std::size_t k = 0; k < txSteps.size(); ++k) {
        // Before the phone's list has run, every Tx step counts as missing.
        const auto& measured = held.ran ? held.measured[txSteps[k]] : std::nullopt;
        if (measured) {
            results->results[k] = ListResultOf(*measured);
            if (readsHigh > 0) {
                results->results[k].txPowerDbm += chamber.faults.listTxReadsHighDb;
                --readsHigh;
            }
        } else if (!missing) {
            // Only the first missing step is named, by its position in the full list. The loop
            // goes on, so the other results are still filled in, and a missing one stays as the
            // caller left it.
            missing = Format("no NR FR2 signal at the analyser in Tx step %zu", txSteps[k]);
        }
    }
    const std::uint32_t dropped = chamber.faults.listFetchResultsShort;
    // The minimum keeps the unsigned count from wrapping: dropping 5 of 3 results leaves 0.
    results->count -= std::min<std::uint32_t>(dropped, results->count);
    if (readsHigh != chamber.faults.listTxReadsHighCount) {
        // Stores how many high readings are left: with a count of 2 and three measured steps, the
        // first two read high and 0 remains. Only this field is written, so the older copy does
        // not overwrite the rest of the chamber.
        Fr2Chambers().Update(
            handle, [&](Fr2Chamber& kept) { kept.faults.listTxReadsHighCount = readsHigh; });
    }
    return missing;
}

// A run copies the timing when it starts, so it has to be set beforehand.
void SetFr2ListTiming(int handle, const Q::Fr2SfftListTiming& timing) {
    Fr2Phones().Update(handle, [&](Fr2Phone& phone) {
        phone.listTiming = {timing.freqTuningTimeMs, timing.txStepWidthMs};
    });
}

// Returns kQuorOk whenever the arguments are accepted, even if all entries fail; the outcome of
// each is in its confirm.
int RunFr2SfftList(Bench& bench, int handle, const Q::Fr2SfftListHeader& header,
                   const Q::Fr2SfftListEntry* entries, std::uint32_t reportingCount,
                   Q::Fr2SfftListConfirm* confirms) {
    // The sign test comes first because a negative count would turn into a huge size in the cast.
    if (header.stepCount <= 0 || entries == nullptr || bench.Phone(handle) == nullptr ||
        static_cast<std::size_t>(header.stepCount) * sizeof(Q::Fr2SfftListEntry) >
            Q::kFr2SfftMaxEntryBytes) {
        return kQuorInvalidArgument;
    }
    const auto count = static_cast<std::size_t>(header.stepCount);
    std::uint32_t reporting = 0;
    // The whole array is checked and counted before anything runs, including entries behind an end
    // or stop, so the reporting count must include those too.
    for (std::size_t e = 0; e < count; ++e) {
        if (!KnownEntry(entries[e].type)) {
            return kQuorInvalidArgument;
        }
        reporting += Reporting(entries[e].type) ? 1 : 0;
    }
    if (reporting != reportingCount || (reporting > 0 && confirms == nullptr)) {
        return kQuorInvalidArgument;
    }
    const Fr2Chamber chamber = Fr2Chambers().Get(handle);
    const Fr2Phone phone = Fr2Phones().Get(handle);
    Fr2ListRun run(bench, handle, chamber, phone);
    run.Run(entries, count, confirms);
    const auto measured = run.Measured();
    Fr2Chambers().Update(handle, [&](Fr2Chamber& held) {
        // The first run's measurements stand: a second run on the same list finds it already run
        // and stores nothing. The size check guards against a different list having been started
        // since the copy was taken.
        if (held.list.started && !held.list.ran && held.list.measured.size() == measured.size()) {
            held.list.ran = true;
            held.list.measured = measured;
        }
    });
    return kQuorOk;
}

}  // namespace quorsim
