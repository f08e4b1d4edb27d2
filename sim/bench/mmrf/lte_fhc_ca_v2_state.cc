/*
 * Plays a route-list CA sweep: RunLteFhcCaV2Sweep goes through the request's band headers and for
 * each runs its Tx entries, then its type-1 and its type-2 Rx entries. The entries of all headers
 * lie in flat arrays, so one Cursor passes through the runners and marks where the next header's
 * entries begin. The phone's reports are appended to the confirm, whose counts must start at zero,
 * and the instrument's Tx powers go into a byte record kept with the run. Rx steps go through
 * LteCaRxStepper, which sets the cell before it asks the phone.
 */
#include "bench/mmrf/lte_fhc_ca_v2_state.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "bench/model/bench.h"
#include "bench/mmrf/lte_fhc_ca_rx_stepper.h"
#include "bench/mmrf/lte_fhc_ca_state.h"
#include "bench/model/rf_measurement.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"

namespace quorsim {

using QUORCalibrationLibrary::kLteCaV2BandPlans;
using QUORCalibrationLibrary::kLteCaV2GainByGainItems;
using QUORCalibrationLibrary::kLteCaV2GainByGainPairs;
using QUORCalibrationLibrary::kLteCaV2TxEntries;
using QUORCalibrationLibrary::kLteCaV2TxPoints;
using QUORCalibrationLibrary::kLteCaV2TxSubbands;
using QUORCalibrationLibrary::kLteCaV2Type1Records;
using QUORCalibrationLibrary::kLteCaV2Type2Records;
using QUORCalibrationLibrary::kLtePathLossFrequencies;
using QUORCalibrationLibrary::LteFhcCaV2BandHeader;
using QUORCalibrationLibrary::LteFhcCaV2Confirm;
using QUORCalibrationLibrary::LteFhcCaV2InstrumentBandPlan;
using QUORCalibrationLibrary::LteFhcCaV2InstrumentPlan;
using QUORCalibrationLibrary::LteFhcCaV2InstrumentResult;
using QUORCalibrationLibrary::LteFhcCaV2Request;
using QUORCalibrationLibrary::LteFhcCaV2Type1SubRecord;
using QUORCalibrationLibrary::LteFhcCaV2Type2SubRecord;
using QUORCalibrationLibrary::LteFhcCaV2Type2Values;
using QUORCalibrationLibrary::MeasuredTxPowerOffset;

PerHandleStore<LteFhcCaV2Run>& LteFhcCaV2Runs() {
    static PerHandleStore<LteFhcCaV2Run> runs;
    return runs;
}

namespace {

constexpr std::size_t kModes = 6;

// The single-carrier steps of the phone's modes, HPM then LPM 3..5, at the list's powers in
// turn (the cell silent past `count`), into the result slots HPM 0..5, LPM 3..5.
void PlaySingleCarrier(LteCaRxStepper& stepper, const bool (&hpm)[kModes],
                       const bool (&lpm)[kModes], const double* list, std::size_t count,
                       std::int16_t* main, std::int16_t* diversity) {
    // Powers are handed out per step played, not per mode number. With HPM modes 0 and 2 and LPM
    // mode 4 enabled, list[0], list[1] and list[2] feed them in that order and the results land in
    // slots 0, 2 and 7. The output arrays need nine slots; list may be null when count is 0.
    std::size_t played = 0;
    for (int pm = 0; pm < 2; ++pm) {
        for (std::size_t m = pm == 0 ? 0 : 3; m < kModes; ++m) {
            if (!(pm == 0 ? hpm[m] : lpm[m])) {
                continue;
            }
            std::optional<double> power;
            if (played < count) {
                power = list[played];
            }
            ++played;
            const std::size_t slot = pm == 0 ? m : 6 + m - 3;
            stepper.Single(power, static_cast<int>(m), pm, main[slot], diversity[slot]);
        }
    }
}

// Positions in the request's flat entry arrays, running on over the headers: after a header with
// two Tx entries the next one starts at txEntry[2]. Resetting them per header would replay the
// first band's entries.
struct Cursor {
    std::size_t tx = 0;
    std::size_t type1 = 0;
    std::size_t type2 = 0;
};

// The index e counts within the band and picks the plan's entry, whereas cursor.tx counts over the
// whole request and picks the phone's. Entries beyond the array's room are dropped without an
// error.
void RunTx(int handle, const LteFhcCaV2Request& request, const LteFhcCaV2BandHeader& header,
           const LteFhcCaV2InstrumentBandPlan* plan, Cursor& cursor, LteFhcCaV2Confirm& confirm,
           QUORCalibrationLibrary::LteFhcCaV2InstrumentBandResult& measured,
           lte_fhc_ca_v2::Command& command) {
    for (std::size_t e = 0; e < header.txEntryCount && cursor.tx < kLteCaV2TxEntries; ++e) {
        const auto& entry = request.txEntry[cursor.tx++];
        auto& result = confirm.tx[confirm.txCount++];
        result.route = entry.route;
        result.band = header.band;
        result.pathKind = entry.pathKind;
        const std::size_t subbands = Bounded(header.txSubbandCount, kLteCaV2TxSubbands);
        result.subbandCount = static_cast<std::uint8_t>(subbands);
        for (std::size_t k = 0; k < subbands; ++k) {
            const std::uint16_t frequency = entry.table.compensation.subbandFrequency[k];
            const auto* part = plan != nullptr && e < plan->txSubband[k].entryCount
                                   ? &plan->txSubband[k].entry[e]
                                   : nullptr;
            for (std::size_t p = 0; p < Bounded(entry.pointCount[k], kLteCaV2TxPoints); ++p) {
                ++command.txSteps;
                const auto reading = lte_tx::MeasureCaRouteTxPoint(
                    handle, entry.route, entry.table, frequency, entry.paMode[p], entry.paGain[p],
                    entry.requestedPower[p] / 256.0);
                result.report[k][p] = reading ? reading->report : 0;
                // The instrument hears the point if its own entry is armed for this frequency and
                // has that many points. Otherwise the phone's report stands and the measured value
                // is silent.
                const bool heard = reading && part != nullptr && part->ulFrequency == frequency &&
                                   p < part->pointCount;
                const double value = heard ? reading->measuredDbm : kSilentDbm;
                // The record is plain bytes, so the double is copied in; writing through a cast
                // pointer would need the computed offset to be aligned.
                std::memcpy(measured.bytes + MeasuredTxPowerOffset(k, e, p), &value, sizeof value);
            }
        }
    }
}

// The modes played come from the phone's run.modes, not from the request. The plan's record
// supplies the powers alone: when the subband has none, the steps still run and count, against a
// silent cell.
void RunType1(Bench& bench, int handle, const LteFhcCaV2Run& run, const LteFhcCaV2Request& request,
              const LteFhcCaV2BandHeader& header, const LteFhcCaV2InstrumentBandPlan* plan,
              Cursor& cursor, LteFhcCaV2Confirm& confirm, lte_fhc_ca_v2::Command& command) {
    const std::size_t subbands = Bounded(header.subbandCount, kLtePathLossFrequencies);
    for (std::size_t r = 0; r < header.type1Count && cursor.type1 < kLteCaV2Type1Records; ++r) {
        const auto& entry = request.type1Entry[cursor.type1++];
        auto& result = confirm.type1[confirm.type1Count++];
        result.route = entry.route;
        result.band = header.band;
        result.frequencyCount = static_cast<std::uint8_t>(subbands);
        for (std::size_t s = 0; s < subbands; ++s) {
            const std::uint16_t dl = entry.dlFrequency[s];
            const LteFhcCaV2Type1SubRecord* step =
                plan != nullptr && r < plan->rxSubband[s].type1Count ? &plan->rxSubband[s].type1[r]
                                                                     : nullptr;
            LteCaRxStepper stepper(bench, handle, entry.route, dl, command.rxSteps);
            auto& values = result.frequency[s];
            PlaySingleCarrier(stepper, run.modes.hpm, run.modes.lpm,
                              step != nullptr ? step->cellPowerDbm : nullptr,
                              step != nullptr ? Bounded(step->count, 12) : 0, values.main,
                              values.diversity);
        }
    }
}

// Each subband has three stages: partial-on steps for carrier 0 from list A and carrier 1 from
// list B, then HPM pairs from list C, then LPM pairs from list D. Reordering them would change the
// sequence of levels the cell is set to.
void RunType2(Bench& bench, int handle, const LteFhcCaV2Run& run, const LteFhcCaV2Request& request,
              const LteFhcCaV2BandHeader& header, const LteFhcCaV2InstrumentBandPlan* plan,
              Cursor& cursor, LteFhcCaV2Confirm& confirm, lte_fhc_ca_v2::Command& command) {
    const std::size_t subbands = Bounded(header.subbandCount, kLtePathLossFrequencies);
    for (std::size_t r = 0; r < header.type2Count && cursor.type2 < kLteCaV2Type2Records; ++r) {
        const auto& entry = request.type2Entry[cursor.type2++];
        auto& result = confirm.type2[confirm.type2Count++];
        result.route = entry.route;
        result.band = header.band;
        result.frequencyCount = static_cast<std::uint8_t>(subbands);
        for (std::size_t s = 0; s < subbands; ++s) {
            const std::uint16_t dl = entry.dlFrequency[s];
            const LteFhcCaV2Type2SubRecord* step =
                plan != nullptr && r < plan->rxSubband[s].type2Count ? &plan->rxSubband[s].type2[r]
                                                                     : nullptr;
            LteCaRxStepper stepper(bench, handle, entry.route, dl, command.rxSteps);
            LteFhcCaV2Type2Values& main = result.frequency[s].main;
            LteFhcCaV2Type2Values& diversity = result.frequency[s].diversity;
            for (int carrier = 0; carrier < 2; ++carrier) {
                const double* list = step == nullptr ? nullptr
                                     : carrier == 0  ? step->listA
                                                     : step->listB;
                const std::size_t count =
                    step == nullptr ? 0 : Bounded(carrier == 0 ? step->countA : step->countB, 9);
                PlaySingleCarrier(stepper, run.modes.partialOnHpm[carrier],
                                  run.modes.partialOnLpm[carrier], list, count,
                                  main.partialOn[carrier], diversity.partialOn[carrier]);
            }
            // The levels the cell holds, each for its duration of pair steps.
            std::vector<double> levels;
            // Neighbouring equal entries merge into one level, and repeatC is indexed by merged
            // level. A listC of -60, -60, -70 gives the levels -60 and -70, held for repeatC[0]
            // and repeatC[1] pairs.
            for (std::size_t c = 0; step != nullptr && c < Bounded(step->countC, 18); ++c) {
                if (levels.empty() || levels.back() != step->listC[c]) {
                    levels.push_back(step->listC[c]);
                }
            }
            std::size_t level = 0;
            std::size_t held = 0;
            std::size_t lpm = 0;
            for (const auto& pair : kLteCaV2GainByGainPairs) {
                if (run.modes.hpmGainByGain[pair.first][pair.second]) {
                    // A loop, so that levels with a repeat of 0 are passed over: repeats 2, 0, 1
                    // give the pairs levels 0, 0, 2, and later pairs a silent cell. Without a step
                    // the levels are empty, so step is not dereferenced.
                    while (level < levels.size() && held >= step->repeatC[level]) {
                        ++level;
                        held = 0;
                    }
                    std::optional<double> power;
                    if (level < levels.size()) {
                        power = levels[level];
                    }
                    // Grows once per pair although both carriers are read, so a repeat of 1 covers
                    // two Rx steps.
                    ++held;
                    for (int carrier = 0; carrier < 2; ++carrier) {
                        stepper.Pair(power, carrier, {pair.first, pair.second}, 0,
                                     main.hpmGainByGain[carrier][pair.first][pair.second],
                                     diversity.hpmGainByGain[carrier][pair.first][pair.second]);
                    }
                }
            }
            for (const auto& pair : kLteCaV2GainByGainPairs) {
                if (!run.modes.lpmGainByGain[pair.first][pair.second]) {
                    continue;
                }
                std::optional<double> power;
                if (step != nullptr && lpm < Bounded(step->countD, 3)) {
                    power = step->listD[lpm];
                }
                // The power belongs to the pair: its carriers share one listD entry, and the index
                // moves on even if a carrier is left out below.
                ++lpm;
                for (int carrier = 0; carrier < 2; ++carrier) {
                    const int mode = carrier == 0 ? pair.first : pair.second;
                    // The LPM result slots start at mode 3. For a pair 2, 4 carrier 0 is left out
                    // and carrier 1 is stored in slot 4 - 3 = 1.
                    if (mode < 3) {
                        continue;
                    }
                    stepper.Pair(power, carrier, {pair.first, pair.second}, 1,
                                 main.lpmGainByGain[carrier][mode - 3],
                                 diversity.lpmGainByGain[carrier][mode - 3]);
                }
            }
        }
    }
}

}  // namespace

// Counts what the plan holds, whatever its enable flags say and apart from the steps the phone
// plays. Record counts are held to their arrays before indexing, while the point counts and type-1
// power counts are added as they stand.
void CountLteFhcCaV2Steps(const LteFhcCaV2InstrumentPlan& plan, std::uint32_t* txSteps,
                          std::uint32_t* rxSteps) {
    *txSteps = 0;
    *rxSteps = 0;
    for (std::size_t b = 0; b < Bounded(plan.bandCount, kLteCaV2BandPlans); ++b) {
        const LteFhcCaV2InstrumentBandPlan& band = plan.band[b];
        for (std::size_t k = 0; k < Bounded(band.txSubbandCount, kLteCaV2TxSubbands); ++k) {
            const auto& part = band.txSubband[k];
            for (std::size_t e = 0; e < Bounded(part.entryCount, kLteCaV2TxEntries); ++e) {
                *txSteps += part.entry[e].pointCount;
            }
        }
        for (std::size_t s = 0; s < Bounded(band.subbandCount, kLtePathLossFrequencies); ++s) {
            const auto& part = band.rxSubband[s];
            for (std::size_t i = 0; i < Bounded(part.type1Count, kLteCaV2Type1Records); ++i) {
                *rxSteps += part.type1[i].count;
            }
            for (std::size_t i = 0; i < Bounded(part.type2Count, kLteCaV2Type2Records); ++i) {
                *rxSteps += Type2Steps(part.type2[i]);
            }
        }
    }
}

bool RunLteFhcCaV2Sweep(Bench& bench, int handle, unsigned int timeoutMs,
                        const LteFhcCaV2Request& request, LteFhcCaV2Confirm* confirm) {
    // A copy for this sweep: its shared pointer keeps the plan alive even if another is armed
    // meanwhile, and modes or faults set later apply from the next sweep.
    const LteFhcCaV2Run run = LteFhcCaV2Runs().Get(handle);
    // A refusal leaves the confirm, the last result and the command list untouched. The bandCount
    // test also protects bandCount - 1u below, which would wrap around at zero.
    if (!run.plan || run.plan->bandCount == 0 || request.bandHeaderCount > 16) {
        return false;
    }
    const LteFhcCaV2InstrumentPlan& plan = *run.plan;
    auto results = std::make_shared<LteFhcCaV2InstrumentResult>();
    // Places the sweep does not reach stay zero; Tx points it reaches without the instrument
    // hearing them get kSilentDbm.
    std::memset(results.get(), 0, sizeof(LteFhcCaV2InstrumentResult));
    lte_fhc_ca_v2::Command command;
    command.timeoutMs = timeoutMs;
    command.bandPlans = plan.bandCount;
    command.txEnabled = plan.txEnabled;
    command.rxEnabled = plan.rxEnabled;
    command.rxOnly = plan.rxOnly;
    command.diversity = plan.diversity;
    command.rxSettingInUse = plan.band[0].rxSubband[0].secondOffset;
    command.firstItemCount = plan.band[0].rxSubband[0].type2[0].countC;
    Cursor cursor;
    for (std::size_t h = 0; h < request.bandHeaderCount; ++h) {
        const LteFhcCaV2BandHeader& header = request.bandHeader[h];
        command.headerBands.push_back(header.band);
        command.txEntries += header.txEntryCount;
        command.type1Entries += header.type1Count;
        command.type2Entries += header.type2Count;
        // Headers past the plan's last band share that band's plan and result record: with
        // bandCount 2, header 0 uses band 0 and headers 1, 2 and 3 use band 1.
        const std::size_t b = std::min<std::size_t>(h, plan.bandCount - 1u);
        RunTx(handle, request, header, plan.txEnabled != 0 ? &plan.band[b] : nullptr, cursor,
              *confirm, results->band[b], command);
        const LteFhcCaV2InstrumentBandPlan* rx = plan.rxEnabled != 0 ? &plan.band[b] : nullptr;
        RunType1(bench, handle, run, request, header, rx, cursor, *confirm, command);
        RunType2(bench, handle, run, request, header, rx, cursor, *confirm, command);
    }
    // Lowers the count alone, once the sweep is finished: the row's data stays in the confirm, and
    // the command's entry and step totals still include it.
    if (run.faults.dropLastType1Result && confirm->type1Count > 0) {
        --confirm->type1Count;
    }
    // The result replaces the previous one, while the commands accumulate.
    LteFhcCaV2Runs().Update(handle, [&](LteFhcCaV2Run& held) {
        held.result = results;
        held.commands.push_back(command);
    });
    return true;
}

namespace lte_fhc_ca_v2 {

// Replaces the whole set of modes, which holds for later sweeps until it is set again.
void SetPhoneModes(int handle, const PhoneModes& modes) {
    LteFhcCaV2Runs().Update(handle, [&](LteFhcCaV2Run& run) { run.modes = modes; });
}

void SetFaults(int handle, const Faults& faults) {
    LteFhcCaV2Runs().Update(handle, [&](LteFhcCaV2Run& run) { run.faults = faults; });
}

// Listed in the order the sweeps finished; refused commands are absent.
std::vector<Command> Commands(int handle) {
    return LteFhcCaV2Runs().Get(handle).commands;
}

}  // namespace lte_fhc_ca_v2
}  // namespace quorsim
