/*
 * Keeps an instrument's list-mode plan and answers its results from the steps the phone put on
 * air. ConfigureNsftList checks a command against the limits and copies it to the sharing handles,
 * StartNsftList marks those copies started and sends the first downlink, and FetchNsftList needs a
 * started list. In between, FollowNsftListStep moves one handle's position forward as its phone
 * reaches later steps. The plan, its position and the limits live in the NsftState instrument
 * entries, and StopNsftList drops the plan.
 */
#include "bench/nsft/nsft_instrument_list.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

// Decides which info struct a step's pointer is read as and whether the step counts against the Rx
// limit. A frequency change is left out because its kind depends on the trigger mode;
// ConfigureNsftList adds it for mode 1.
bool IsRxStep(std::uint32_t type) {
    return type == Q::kInstListSfftRxRssi || type == Q::kInstListSfftRxSens ||
           type == Q::kInstListTriggerByRx || type == Q::kInstListRxOff ||
           type == Q::kInstListRxSens4Tone;
}

// Says whether a step's untyped info pointer holds Tx info. A frequency change does so in trigger
// mode 0 only; in a mode other than 0 and 1 it is kept without Tx or Rx info, so it has no
// downlink either.
bool CarriesTxInfo(std::uint32_t type, std::uint8_t triggerMode) {
    return type == Q::kInstListSfftTx || type == Q::kInstListTxStart ||
           (type == Q::kInstListFreqChange && triggerMode == 0);
}

// NaN marks a figure nobody measured, since 0 dBm or 0 % could be a real reading. The remaining
// fields, such as the ripple failure flags, start at zero.
Q::LteSfftListTxResult Unmeasured() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Q::LteSfftListTxResult result{};
    result.powerDbm = result.evmPct = result.frequencyErrorPpm = nan;
    result.magnitudeErrorPct = result.phaseErrorDeg = result.iqOffsetDb = nan;
    result.unused88 = result.obwMHz = nan;
    for (double& value : result.rippleDb) {
        value = nan;
    }
    for (double& value : result.aclrDb) {
        value = nan;
    }
    for (std::size_t k = 0; k < 8; ++k) {
        result.semPeakDbm[k] = result.semDeltaDb[k] = nan;
    }
    return result;
}

// The occupied bandwidth comes in as an argument because it is worked out from the step's
// bandwidth and not taken from the fetch.
Q::LteSfftListTxResult ResultOf(const Q::LteNsftTxFetch& fetch, double obwMHz) {
    Q::LteSfftListTxResult result{};
    result.powerDbm = fetch.powerDbm;
    result.evmPct = fetch.modulation.evmPct;
    result.frequencyErrorPpm = fetch.modulation.frequencyErrorPpm;
    result.magnitudeErrorPct = fetch.modulation.magnitudeErrorPct;
    result.phaseErrorDeg = fetch.modulation.phaseErrorDeg;
    result.iqOffsetDb = fetch.modulation.iqOffsetDb;
    // The eight SEM entries hold the four lower offsets first and the four upper ones after them,
    // so upperPeakDbm[2] lands in semPeakDbm[6].
    for (std::size_t k = 0; k < 4; ++k) {
        result.rippleFailed[k] = fetch.flatness.failed[k];
        result.rippleDb[k] = fetch.flatness.rippleDb[k];
        result.semPeakDbm[k] = fetch.sem.lowerPeakDbm[k];
        result.semPeakDbm[k + 4] = fetch.sem.upperPeakDbm[k];
        result.semDeltaDb[k] = fetch.sem.lowerDeltaDb[k];
        result.semDeltaDb[k + 4] = fetch.sem.upperDeltaDb[k];
    }
    for (std::size_t k = 0; k < 6; ++k) {
        result.aclrDb[k] = fetch.aclr.aclrDb[k];
    }
    // The SEM failure flag travels in unused144, so this field is not free for other use.
    result.unused144 = fetch.sem.failed;
    result.obwMHz = obwMHz;
    return result;
}

// What the instrument sends during a step: a Tx step's sync downlink or an Rx step's cell;
// nothing for a step without a downlink.
std::optional<NsftDownlink> DownlinkOf(const NsftListStep& step) {
    // Frequency 0 means no downlink. The division turns kHz into the model's 100 kHz units, so
    // 2140000 kHz becomes 21400; a remainder below 100 kHz is dropped.
    if (step.tx && step.tx->dlFrequencyKhz != 0) {
        return NsftDownlink{step.tx->band,
                            static_cast<std::uint16_t>(step.tx->dlFrequencyKhz / 100),
                            step.tx->dlSyncPowerDbm};
    }
    if (step.rx && step.rx->dlFrequencyKhz != 0) {
        return NsftDownlink{step.rx->band,
                            static_cast<std::uint16_t>(step.rx->dlFrequencyKhz / 100),
                            step.rx->rxPowerDbm};
    }
    return std::nullopt;
}

}  // namespace

std::vector<int> NsftSharersOf(int handle) {
    std::uint32_t listed[32] = {};
    const unsigned int count = Bench::Instance().RfPorts().SharingHandles(handle, listed, 32);
    // The count is held to the buffer's 32 entries, so a larger answer cannot make the range run
    // past the array.
    std::vector<int> sharers(listed, listed + std::min(count, 32u));
    if (std::find(sharers.begin(), sharers.end(), handle) == sharers.end()) {
        return {handle};
    }
    return sharers;
}

// Nothing is stored until every check has passed, so a refused command leaves the list held before
// in place. Step infos are copied out of the caller's pointers, because the later calls work from
// the stored list alone.
std::optional<std::string> ConfigureNsftList(int handle, const Q::SfftListCmd& command) {
    if (command.stepCount == 0 || command.stepCmd == nullptr) {
        return std::string("an empty list");
    }
    const NsftInstrumentLimits limits = NsftState::Instance().Instruments().Get(handle).limits;
    if (command.stepCount > limits.maxTotalSteps) {
        return Format("%u steps, more than the instrument's %u", command.stepCount,
                      limits.maxTotalSteps);
    }
    NsftInstrumentList list;
    list.triggerMode = command.triggerMode;
    std::uint32_t txSteps = 0;
    std::uint32_t rxSteps = 0;
    // Summed in 64 bits so that long step widths cannot wrap round to a total that looks short
    // enough.
    std::uint64_t timeMs = 0;
    for (std::uint32_t i = 0; i < command.stepCount; ++i) {
        const Q::SfftListStepCmd& given = command.stepCmd[i];
        NsftListStep step;
        step.type = given.stepType;
        step.widthMs = given.stepWidthMs;
        const bool tx = CarriesTxInfo(given.stepType, command.triggerMode);
        const bool rx = IsRxStep(given.stepType) ||
                        (given.stepType == Q::kInstListFreqChange && command.triggerMode == 1);
        // Checked before the casts below, which dereference the pointer. A step that needs no info
        // may leave it null.
        if ((tx || rx) && given.stepInfo == nullptr) {
            return Format("step %u carries no step info", i);
        }
        if (tx) {
            step.tx = *static_cast<const Q::SfftListTxStepInfo*>(given.stepInfo);
        } else if (rx) {
            step.rx = *static_cast<const Q::SfftListRxStepInfo*>(given.stepInfo);
        }
        txSteps += given.stepType == Q::kInstListSfftTx ? 1u : 0u;
        // A trigger by the downlink and an Rx-off step count as Rx steps here. A frequency change
        // counts towards the total only, whichever info it carries.
        rxSteps += IsRxStep(given.stepType) ? 1u : 0u;
        timeMs += given.stepWidthMs;
        list.steps.push_back(step);
    }
    if (txSteps > limits.maxTxSteps) {
        return Format("%u Tx steps, more than the instrument's %u", txSteps, limits.maxTxSteps);
    }
    if (rxSteps > limits.maxRxSteps) {
        return Format("%u Rx steps, more than the instrument's %u", rxSteps, limits.maxRxSteps);
    }
    if (timeMs > limits.maxTotalTimeMs) {
        return Format("%llu ms, longer than the instrument's %u ms",
                      static_cast<unsigned long long>(timeMs), limits.maxTotalTimeMs);
    }
    // Each sharer gets a copy of its own, so one handle's position can advance without moving the
    // others.
    for (const int sharer : NsftSharersOf(handle)) {
        NsftState::Instance().Instruments().Update(
            sharer, [&](NsftInstrument& instrument) { instrument.list = list; });
    }
    return std::nullopt;
}

bool StartNsftList(Bench& bench, int handle) {
    auto list = NsftState::Instance().Instruments().Get(handle).list;
    if (!list) {
        return false;
    }
    // Leading steps without a downlink are passed over. When no step has one, first ends at the
    // step count: the generators are left alone, and FollowNsftListStep later finds nothing from
    // that position on.
    std::size_t first = 0;
    while (first < list->steps.size() && !DownlinkOf(list->steps[first])) {
        ++first;
    }
    // The first downlink reaches every sharing DUT, each through its own link.
    for (const int sharer : NsftSharersOf(handle)) {
        if (first < list->steps.size()) {
            SetNsftDownlink(bench, sharer, *DownlinkOf(list->steps[first]));
        }
        // The list is looked up again inside the update, because the copy above belongs to the
        // calling handle and a sharer may hold none.
        NsftState::Instance().Instruments().Update(sharer, [first](NsftInstrument& instrument) {
            if (instrument.list) {
                instrument.list->started = true;
                instrument.list->current = first;
            }
        });
    }
    return true;
}

// Moves only the given handle; its sharers keep their own positions.
void FollowNsftListStep(Bench& bench, int handle, bool rx, int band, std::uint16_t dlFrequency) {
    std::optional<NsftDownlink> downlink;
    NsftState::Instance().Instruments().Update(handle, [&](NsftInstrument& instrument) {
        if (!instrument.list || !instrument.list->started || instrument.list->triggerMode != 0) {
            return;
        }
        NsftInstrumentList& list = *instrument.list;
        // The search begins at the current step itself, so a phone that enters the same step again
        // matches it again, while steps before it are never revisited. At position 2 of 5, steps
        // 2, 3 and 4 are candidates.
        for (std::size_t k = list.current; k < list.steps.size(); ++k) {
            const NsftListStep& step = list.steps[k];
            const auto sent = DownlinkOf(step);
            if (sent && (rx ? step.rx.has_value() : step.tx.has_value()) && sent->band == band &&
                sent->dlFrequency == dlFrequency) {
                list.current = k;
                downlink = sent;
                return;
            }
        }
    });
    // Sent after the update has returned, because SetNsftDownlink updates the same instrument
    // store itself.
    if (downlink) {
        SetNsftDownlink(bench, handle, *downlink);
    }
}

void ClearLteListRoom(int handle, Q::LteSfftListResult& result) {
    if (result.steps == nullptr) {
        return;
    }
    // The caller's stepCount alone does not set how much is written; the instrument's Tx step
    // limit caps it.
    const std::uint32_t most = NsftState::Instance().Instruments().Get(handle).limits.maxTxSteps;
    std::fill(result.steps, result.steps + std::min(result.stepCount, most), Unmeasured());
}

// Pairs the list's Tx steps with the phone's on-air steps in one forward pass. The result's
// stepCount is the caller's room on entry and the number of Tx steps on a completed pass; a
// refusal before the pass leaves it as it was.
std::optional<std::string> FetchNsftList(Bench& bench, int handle, Q::LteSfftListResult& result) {
    const auto list = NsftState::Instance().Instruments().Get(handle).list;
    if (!list || !list->started) {
        return std::string("no list started");
    }
    // These pointers reach into the local copy of the list, which outlives their use here.
    std::vector<const NsftListStep*> txSteps;
    for (const NsftListStep& step : list->steps) {
        if (step.type == Q::kInstListSfftTx || step.type == Q::kInstListTxStart) {
            txSteps.push_back(&step);
        }
    }
    if (result.steps == nullptr || result.stepCount < txSteps.size()) {
        return Format("room for %u results, the list has %zu Tx steps", result.stepCount,
                      txSteps.size());
    }
    const std::vector<NsftOnAir> onAir = NsftState::Instance().Phones().Get(handle).listOnAir;
    std::size_t next = 0;
    std::optional<std::string> missing;
    for (std::size_t k = 0; k < txSteps.size(); ++k) {
        result.steps[k] = Unmeasured();
        // Both step types gathered above passed through CarriesTxInfo when the list was
        // configured, so their Tx info is present.
        const Q::SfftListTxStepInfo& info = *txSteps[k]->tx;
        const auto ul = static_cast<std::uint16_t>(info.ulFrequencyKhz / 100);
        // The phone's steps go by in list order; one the instrument misses is skipped.
        while (next < onAir.size() &&
               (onAir[next].step.band != info.band || onAir[next].step.ulFrequency != ul)) {
            ++next;
        }
        const auto fetch =
            next < onAir.size() ? MeasureNsftOnAir(bench, handle, onAir[next]) : std::nullopt;
        if (!fetch) {
            // Only the first miss is reported; the loop carries on so that other steps can still
            // get their results.
            missing = missing ? missing : Format("no LTE step on air for Tx step %zu", k);
            continue;
        }
        // An on-air entry is used up once measured, so two Tx steps at the same band and uplink
        // take two successive entries.
        ++next;
        // LTE has a row in the KPI table, so the row is present. A 10 MHz step gives 0.9 * 10 = 9
        // MHz, and an unknown bandwidth index counts as 10 MHz.
        const auto row = KpiRowOf(SimRat::kLte);
        result.steps[k] =
            ResultOf(*fetch, row->obwFraction * LteBandwidthMHz(info.bandwidth).value_or(10.0));
    }
    result.stepCount = static_cast<std::uint32_t>(txSteps.size());
    return missing;
}

// Drops the plan for each sharer but leaves the downlink and the generator as the last step set
// them.
void StopNsftList(int handle) {
    for (const int sharer : NsftSharersOf(handle)) {
        NsftState::Instance().Instruments().Update(
            sharer, [](NsftInstrument& instrument) { instrument.list.reset(); });
    }
}

namespace nsft {

// New limits apply from the next ConfigureNsftList on; a list already held is not checked again.
void SetInstrumentLimits(int handle, const NsftInstrumentLimits& limits) {
    NsftState::Instance().Instruments().Update(
        handle, [&](NsftInstrument& instrument) { instrument.limits = limits; });
}

NsftInstrumentLimits InstrumentLimits(int handle) {
    return NsftState::Instance().Instruments().Get(handle).limits;
}

}  // namespace nsft
}  // namespace quorsim
