/*
 * Runs the instrument's side of an NR list in a fixed order: preset, configure, start, fetch. The
 * presetting is kept per handle in this unit and ConfigureNrList checks the command against it,
 * while the list itself lives in NsftState. StartNrList puts up the first downlink the list names
 * and marks the list started, without which FetchNrList refuses. Fetching pairs the list's Tx
 * steps with the phone's slots from NrListOnAir and measures each pair. Presetting and start are
 * applied to each handle that shares the instrument.
 */
#include "bench/nsft/nr_list_instrument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "bench/model/text_format.h"
#include "bench/nsft/nr_list_sequencer.h"
#include "bench/nsft/nr_nsft_model.h"
#include "bench/nsft/nsft_instrument_list.h"
#include "bench/nsft/nsft_state.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

// The optional separates a handle that was never preset from one preset with zeros, which
// ConfigureNrList depends on.
PerHandleStore<std::optional<Q::NrSfftListPreSetting>>& Presettings() {
    static PerHandleStore<std::optional<Q::NrSfftListPreSetting>> store;
    return store;
}

// The step info's bytes read as the NR Tx step info they are.
Q::NrSfftListTxStepInfo NrInfoOf(const Q::SfftListTxStepInfo& info) {
    Q::NrSfftListTxStepInfo nr{};
    std::memcpy(&nr, &info, sizeof nr);
    return nr;
}

// NaN marks a figure as not measured, where 0 could pass for a real reading. The ripple flags stay
// 0, so they alone do not show that a step was missed.
Q::NrSfftListTxResult Unmeasured() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Q::NrSfftListTxResult result{};
    result.powerDbm = result.evmPct = result.frequencyErrorPpm = nan;
    result.magnitudeErrorPct = result.phaseErrorDeg = result.iqOffsetDb = nan;
    result.unused88 = result.carrierLeakageDb = result.obwMHz = nan;
    for (std::size_t k = 0; k < 4; ++k) {
        result.rippleDb[k] = nan;
    }
    for (double& value : result.aclrDb) {
        value = nan;
    }
    for (std::size_t k = 0; k < 8; ++k) {
        result.semPeakDbm[k] = result.semDeltaDb[k] = nan;
    }
    return result;
}

// The order of `checks` is fixed here: each index switches one measurement, and a wrong index
// would silently measure something else.
Q::NrTradNsftTxMeasure SetupOf(const Q::NrSfftListTxStepInfo& info) {
    Q::NrTradNsftTxMeasure setup{};
    setup.powerTest = info.checks[0];
    setup.evmTest = info.checks[1];
    setup.aclrTest = info.checks[2];
    setup.semTest = info.checks[3];
    setup.obwTest = info.checks[4];
    setup.flatnessTest = info.checks[5];
    setup.gainErrorTest = info.checks[6];
    setup.phaseErrorTest = info.checks[7];
    setup.carrierLeakageTest = info.carrierLeakageCheck;
    setup.band = info.band;
    setup.ulFrequencyKhz = info.ulFrequencyKhz;
    setup.bandwidthMHz = info.bandwidthMHz;
    return setup;
}

// Entry 0 of the report's aclr and sem arrays is not carried over. For k = 2, sem[3] and sem[7]
// become peaks 2 and 6, and sem[11] and sem[15] become deltas 2 and 6.
Q::NrSfftListTxResult ResultOf(const Q::NrNsftTxStepReport& report) {
    Q::NrSfftListTxResult result{};
    result.powerDbm = report.txPowerDbm;
    result.evmPct = report.modulation[0];
    result.frequencyErrorPpm = report.modulation[1];
    result.magnitudeErrorPct = report.modulation[2];
    result.phaseErrorDeg = report.modulation[3];
    result.iqOffsetDb = report.modulation[4];
    for (std::size_t k = 0; k < 4; ++k) {
        // Only a flag of exactly 1 counts as a failure; other values are reported as 0.
        result.rippleFailed[k] = static_cast<std::uint8_t>(report.rippleFlags[k] == 1 ? 1 : 0);
        result.rippleDb[k] = report.ripple[k];
        result.semPeakDbm[k] = report.sem[1 + k];
        result.semPeakDbm[4 + k] = report.sem[5 + k];
        result.semDeltaDb[k] = report.sem[9 + k];
        result.semDeltaDb[4 + k] = report.sem[13 + k];
    }
    for (std::size_t k = 0; k < 6; ++k) {
        result.aclrDb[k] = report.aclr[1 + k];
    }
    result.carrierLeakageDb = report.carrierLeakageDb;
    result.obwMHz = report.obwMHz;
    return result;
}

}  // namespace

void PresetNrList(int handle, const Q::NrSfftListPreSetting& setting) {
    // The DUTs sharing the instrument share its presetting: one may preset, another configure.
    for (const int sharer : NsftSharersOf(handle)) {
        Presettings().Set(sharer, setting);
    }
}

// An empty return means the list was accepted; otherwise the text says why not.
std::optional<std::string> ConfigureNrList(int handle, const Q::SfftListCmd& command) {
    const auto preset = Presettings().Get(handle);
    if (!preset) {
        return std::string("no NR list presetting");
    }
    if (preset->triggerMode != command.triggerMode) {
        return Format("a list of trigger mode %u after a presetting of trigger mode %u",
                      command.triggerMode, preset->triggerMode);
    }
    return ConfigureNsftList(handle, command);
}

bool StartNrList(Bench& bench, int handle) {
    auto list = NsftState::Instance().Instruments().Get(handle).list;
    if (!list) {
        return false;
    }
    // The first step that names a downlink sets it, and within a step the Tx part is looked at
    // before the Rx part. Tx gives its sync power and Rx its receive power as the level. If no
    // step names one, the downlink in force is left as it was.
    std::optional<NrNsftDownlink> first;
    for (const NsftListStep& step : list->steps) {
        if (step.tx && step.tx->dlFrequencyKhz != 0) {
            first = NrNsftDownlink{step.tx->band, step.tx->dlFrequencyKhz, step.tx->dlSyncPowerDbm};
            break;
        }
        if (step.rx && step.rx->dlFrequencyKhz != 0) {
            first = NrNsftDownlink{step.rx->band, step.rx->dlFrequencyKhz, step.rx->rxPowerDbm};
            break;
        }
    }
    // One list for the DUTs sharing the instrument: its downlink reaches each through its own
    // link, and each finds it started.
    for (const int sharer : NsftSharersOf(handle)) {
        if (first) {
            SetNrNsftDownlink(bench, sharer, *first);
        }
        NsftState::Instance().Instruments().Update(sharer, [](NsftInstrument& instrument) {
            // A sharer that holds no list of its own still gets the downlink but has nothing to
            // mark.
            if (instrument.list) {
                instrument.list->started = true;
            }
        });
    }
    return true;
}

// Returns nothing when each Tx step was found on air, else the first reason for a miss. After a
// miss the remaining steps are still measured, so the results are usable apart from those left as
// NaN.
std::optional<std::string> FetchNrList(Bench& bench, int handle, Q::NrSfftListResult& result) {
    const auto list = NsftState::Instance().Instruments().Get(handle).list;
    if (!list || !list->started) {
        return std::string("no list started");
    }
    // One result per Tx step the instrument measures: a Tx start (a synchronised, dummy or
    // unsynchronised PUSCH) or an update, in list order.
    std::vector<Q::NrSfftListTxStepInfo> txSteps;
    for (const NsftListStep& step : list->steps) {
        if ((step.type == Q::kInstListSfftTx || step.type == Q::kInstListTxStart) && step.tx) {
            txSteps.push_back(NrInfoOf(*step.tx));
        }
    }
    // On entry stepCount is the room the caller has, and on success it becomes the number of
    // results. The check precedes all writes, so a list of three Tx steps offered room for two
    // leaves the buffer untouched.
    if (result.steps == nullptr || result.stepCount < txSteps.size()) {
        return Format("room for %u results, the list has %zu Tx steps", result.stepCount,
                      txSteps.size());
    }
    const std::vector<NrListTxSlot> slots = NrListOnAir(handle);
    std::size_t next = 0;
    std::optional<std::string> missing;
    for (std::size_t k = 0; k < txSteps.size(); ++k) {
        result.steps[k] = Unmeasured();
        const Q::NrSfftListTxStepInfo& info = txSteps[k];
        // The phone's Tx sub-actions go by in list order; one the instrument misses (another
        // band or uplink) is skipped. A silent sub-action still takes its step's time.
        std::size_t found = next;
        // The search stops at a slot that aims at this band and uplink, or at one with no aim,
        // which uses up the step. With matching uplinks, steps on bands 78 and 41 against slots
        // aimed at 78, 79 and 41 take slots 0 and 2.
        while (found < slots.size() && slots[found].aimed &&
               (slots[found].aimed->band != info.band ||
                slots[found].aimed->ulFrequencyKhz != info.ulFrequencyKhz)) {
            ++found;
        }
        // `next` moves only on a match, so a step that finds nothing does not use up the slots it
        // passed over.
        if (found < slots.size()) {
            next = found + 1;
        }
        if (found >= slots.size() || !slots[found].onAir) {
            // The first miss is kept, and the step's entry stays at the NaN values set above.
            missing = missing ? missing : Format("no NR step on air for Tx step %zu", k);
            continue;
        }
        result.steps[k] =
            ResultOf(MeasureNrNsftOnAir(bench, handle, *slots[found].onAir, SetupOf(info)));
    }
    result.stepCount = static_cast<std::uint32_t>(txSteps.size());
    return missing;
}

void ClearNrListRoom(int handle, Q::NrSfftListResult& result) {
    if (result.steps == nullptr) {
        return;
    }
    // The fill stops at the instrument's own step limit even if stepCount is larger: a count of
    // 1000 under a limit of 512 clears 512 entries. The buffer must hold the smaller of the two.
    const std::uint32_t most = NsftState::Instance().Instruments().Get(handle).limits.maxTxSteps;
    std::fill(result.steps, result.steps + std::min(result.stepCount, most), Unmeasured());
}

// The presetting outlives the stop, so another list of the same trigger mode can be configured
// without presetting again.
void StopNrList(int handle) {
    StopNsftList(handle);
}

// After this, ConfigureNrList refuses until PresetNrList has been called again.
void ResetNrListInstruments() {
    Presettings().Reset();
}

}  // namespace quorsim
