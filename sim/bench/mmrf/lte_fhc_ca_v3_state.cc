/*
 * Runs the CA sweep for two kinds of instrument plan that share one request and confirm format.
 * RunLteFhcCaV3Sweep takes the V5 plan if one is armed and the V3 plan otherwise; the Sweep
 * template then walks the band headers and runs their Tx, type-1 and type-2 entries. Both kinds
 * read pairs and faults from the V3 store and log their commands there, but a result returns to
 * the store its plan came from. A Cursor carries the position in the request's flat arrays from
 * header to header, and the confirm's counts must start at zero.
 */
#include "bench/mmrf/lte_fhc_ca_v3_state.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "bench/mmrf/lte_fhc_ca_rx_stepper.h"
#include "bench/mmrf/lte_fhc_ca_state.h"
#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"

namespace quorsim {

using QUORCalibrationLibrary::kLteCaV2TxPoints;
using QUORCalibrationLibrary::kLteCaV2TxSubbands;
using QUORCalibrationLibrary::kLteCaV3BandHeaders;
using QUORCalibrationLibrary::kLteCaV3GainByGainSteps;
using QUORCalibrationLibrary::kLteCaV3ResultPartBytes;
using QUORCalibrationLibrary::kLteCaV3ResultPartCountAt;
using QUORCalibrationLibrary::kLteCaV3ResultPartsAt;
using QUORCalibrationLibrary::kLteCaV3SingleSteps;
using QUORCalibrationLibrary::kLteCaV3TxEntries;
using QUORCalibrationLibrary::kLteCaV3Type1PlanRecords;
using QUORCalibrationLibrary::kLteCaV3Type2PlanRecords;
using QUORCalibrationLibrary::kLtePathLossFrequencies;
using QUORCalibrationLibrary::LteFhcCaV2InstrumentBandResult;
using QUORCalibrationLibrary::LteFhcCaV3Confirm;
using QUORCalibrationLibrary::LteFhcCaV3InstrumentBandPlan;
using QUORCalibrationLibrary::LteFhcCaV3InstrumentPlan;
using QUORCalibrationLibrary::LteFhcCaV3InstrumentResult;
using QUORCalibrationLibrary::LteFhcCaV3Request;
using QUORCalibrationLibrary::LteFhcCaV3RxHeader;
using QUORCalibrationLibrary::LteFhcCaV3Type2Values;
using QUORCalibrationLibrary::LteFhcCaV5InstrumentBandPlan;
using QUORCalibrationLibrary::LteFhcCaV5InstrumentPlan;
using QUORCalibrationLibrary::LteTxRouteTable;
using QUORCalibrationLibrary::MeasuredTxPowerOffset;
using QUORCalibrationLibrary::MeasuredV5TxPowerOffset;

PerHandleStore<LteFhcCaV3Run>& LteFhcCaV3Runs() {
    static PerHandleStore<LteFhcCaV3Run> runs;
    return runs;
}

// Holds the V5 plan and its result; the pairs, faults and commands of V5 sweeps live in the V3
// store.
PerHandleStore<LteFhcCaV5Run>& LteFhcCaV5Runs() {
    static PerHandleStore<LteFhcCaV5Run> runs;
    return runs;
}

namespace {

// The generations differ in the room of the Rx parts and where a Tx step's powers sit.
std::size_t MeasuredOffset(const LteFhcCaV3InstrumentBandPlan&, std::size_t k, std::size_t e,
                           std::size_t p) {
    return MeasuredTxPowerOffset(k, e, p);
}
// The band plan's type picks the overload, so the shared RunTx template needs no branch. A further
// kind of plan would need its own overload here and of NoteHeader.
std::size_t MeasuredOffset(const LteFhcCaV5InstrumentBandPlan&, std::size_t k, std::size_t e,
                           std::size_t p) {
    return MeasuredV5TxPowerOffset(k, e, p);
}

// The cell powers of a step list: the next one per step, none past `count`.
class PowerList {
  public:
    // Keeps a bare pointer into the plan, which must outlive the list. A null list is allowed and
    // gives a silent cell at each step.
    PowerList(const double* list, std::size_t count) : m_list(list), m_count(count) {}
    std::optional<double> Next() {
        // Moves on past the end too, so callers can ask once per step without checking the length.
        const std::size_t at = m_at++;
        if (m_list == nullptr || at >= m_count) {
            return std::nullopt;
        }
        return m_list[at];
    }

  private:
    const double* m_list;
    std::size_t m_count;
    std::size_t m_at = 0;
};

struct Cursor {
    std::size_t tx = 0;
    std::size_t type1 = 0;
    std::size_t type2 = 0;
};

// Writes the number of parts as 32 bits, then one byte per part with the entry count, the same in
// each. Three subbands and two entries give a 3, then a 2 in three places kLteCaV3ResultPartBytes
// apart. The value must fit a byte, as the cast drops higher bits.
void PutPartCounts(LteFhcCaV2InstrumentBandResult& measured, std::size_t parts, std::size_t steps) {
    const std::uint32_t count = static_cast<std::uint32_t>(parts);
    std::memcpy(measured.bytes + kLteCaV3ResultPartCountAt, &count, sizeof count);
    for (std::size_t k = 0; k < parts; ++k) {
        measured.bytes[kLteCaV3ResultPartsAt + kLteCaV3ResultPartBytes * k] =
            static_cast<std::uint8_t>(steps);
    }
}

// Goes through the header's Tx entries, subband by subband and point by point. One reading gives
// both the phone's report and the instrument's power, and the latter counts as heard if the plan's
// entry has the same uplink frequency and enough points.
template <typename BandPlan>
void RunTx(int handle, const LteFhcCaV3Request& request, const LteFhcCaV3RxHeader& header,
           const BandPlan* plan, Cursor& cursor, LteFhcCaV3Confirm& confirm,
           LteFhcCaV2InstrumentBandResult& measured, lte_fhc_ca_v3::Command& command) {
    // The low byte alone is taken as the count: 0x0103 gives 3 subbands.
    const std::size_t subbands = Bounded(header.txSubbandCount & 0xFF, kLteCaV2TxSubbands);
    // Counts the entries really run, which can be fewer than txEntryCount once the request's array
    // is used up; PutPartCounts gets this number.
    std::size_t entries = 0;
    for (std::size_t e = 0; e < header.txEntryCount && cursor.tx < kLteCaV3TxEntries; ++e) {
        const auto& entry = request.txEntry[cursor.tx++];
        auto& result = confirm.tx[confirm.txCount++];
        ++entries;
        result.route = entry.route;
        result.band = header.band;
        result.pathKind = entry.pathKind;
        result.subbandCount = static_cast<std::uint8_t>(subbands);
        // MeasureCaRouteTxPoint is called with an LteTxRouteTable, so three members are copied
        // over from the entry's own table; whatever else the type holds keeps its initial value.
        LteTxRouteTable table{};
        table.head = entry.table.head;
        table.paControl = entry.table.paControl;
        table.compensation = entry.table.compensation;
        for (std::size_t k = 0; k < subbands; ++k) {
            const std::uint16_t frequency = entry.table.compensation.subbandFrequency[k];
            const auto* part = plan != nullptr && e < plan->txSubband[k].entryCount
                                   ? &plan->txSubband[k].entry[e]
                                   : nullptr;
            for (std::size_t p = 0; p < Bounded(entry.pointCount[k], kLteCaV2TxPoints); ++p) {
                ++command.txSteps;
                const auto reading = lte_tx::MeasureCaRouteTxPoint(
                    handle, entry.route, table, frequency, entry.paMode[p], entry.paGain[p],
                    entry.requestedPower[p] / 256.0);
                result.report[k][p] = reading ? reading->report : 0;
                const bool heard = reading && part != nullptr && part->ulFrequency == frequency &&
                                   p < part->pointCount;
                const double value = heard ? reading->measuredDbm : kSilentDbm;
                std::memcpy(measured.bytes + MeasuredOffset(*plan, k, e, p), &value, sizeof value);
            }
        }
    }
    // A header without Tx entries must leave the counts alone: headers past the plan's last band
    // share one record, and it would wipe what an earlier header wrote.
    if (plan != nullptr && entries > 0) {
        PutPartCounts(measured, subbands, entries);
    }
}

// The request entry's hpmSteps and lpmSteps decide what is played, even if the plan has no record
// for the subband; the cell is silent then. The index r finds the plan's record within the band,
// cursor.type1 the entry within the whole request.
template <typename BandPlan>
void RunType1(Bench& bench, int handle, const LteFhcCaV3Request& request,
              const LteFhcCaV3RxHeader& header, const BandPlan* plan, Cursor& cursor,
              LteFhcCaV3Confirm& confirm, lte_fhc_ca_v3::Command& command) {
    const std::size_t subbands = Bounded(header.subbandCount, kLtePathLossFrequencies);
    for (std::size_t r = 0; r < header.type1Count && cursor.type1 < kLteCaV3Type1PlanRecords; ++r) {
        const auto& entry = request.type1Entry[cursor.type1++];
        command.type1PathMasks.push_back(entry.pathMask);
        auto& result = confirm.type1[confirm.type1Count++];
        result.route = entry.route;
        result.band = header.band;
        result.frequencyCount = static_cast<std::uint8_t>(subbands);
        for (std::size_t s = 0; s < subbands; ++s) {
            const std::uint16_t dl = entry.dlFrequency[s];
            const auto& part = plan != nullptr ? &plan->rxSubband[s] : nullptr;
            const auto* step =
                part != nullptr && r < Bounded(part->type1Count, std::size(part->type1))
                    ? &part->type1[r]
                    : nullptr;
            LteCaRxStepper stepper(bench, handle, entry.route, dl, command.rxSteps);
            // One list serves both loops, so LPM goes on where HPM stopped. With hpmSteps 2 and
            // lpmSteps 1, powers 0 and 1 go to HPM modes 0 and 1 in slots 0 and 1, and power 2
            // goes to LPM mode 3.
            PowerList powers(
                step != nullptr ? step->cellPowerDbm : nullptr,
                step != nullptr ? Bounded(step->count, std::size(step->cellPowerDbm)) : 0);
            auto& values = result.subband[s];
            for (std::size_t e = 0; e < Bounded(entry.hpmSteps, kLteCaV3SingleSteps); ++e) {
                stepper.Single(powers.Next(), static_cast<int>(e), 0, values.main[e],
                               values.diversity[e]);
            }
            // LPM modes begin at 3 and their results at slot 7, however many HPM steps were
            // played; the first LPM step of the example above lands in slot 7.
            for (std::size_t i = 0; i < Bounded(entry.lpmSteps, kLteCaV3SingleSteps); ++i) {
                stepper.Single(powers.Next(), static_cast<int>(3 + i), 1, values.main[7 + i],
                               values.diversity[7 + i]);
            }
        }
    }
}

// Each subband plays partial-on steps for both values of srx, then the HPM pairs, then the LPM
// pairs. The phone's table for the route names the modes of a pair, and the number played is the
// smaller of the request's step count and the table's length. A route without a table still does
// its partial-on steps.
template <typename BandPlan>
void RunType2(Bench& bench, int handle, const LteFhcCaV3Run& run, const LteFhcCaV3Request& request,
              const LteFhcCaV3RxHeader& header, const BandPlan* plan, Cursor& cursor,
              LteFhcCaV3Confirm& confirm, lte_fhc_ca_v3::Command& command) {
    const std::size_t subbands = Bounded(header.subbandCount, kLtePathLossFrequencies);
    for (std::size_t r = 0; r < header.type2Count && cursor.type2 < kLteCaV3Type2PlanRecords; ++r) {
        const auto& entry = request.type2Entry[cursor.type2++];
        command.type2PathMasks.push_back(entry.pathMask);
        auto& result = confirm.type2[confirm.type2Count++];
        result.route = entry.route;
        result.band = header.band;
        result.frequencyCount = static_cast<std::uint8_t>(subbands);
        const auto found = run.pairs.find(entry.route);
        // Declared outside the subband loop because the two references below may bind to it for
        // the whole entry.
        const lte_fhc_ca_v3::ModePairs none;
        const lte_fhc_ca_v3::ModePairs& hpmPairs =
            found != run.pairs.end() ? found->second.first : none;
        const lte_fhc_ca_v3::ModePairs& lpmPairs =
            found != run.pairs.end() ? found->second.second : none;
        for (std::size_t s = 0; s < subbands; ++s) {
            const std::uint16_t dl = entry.dlFrequency[s];
            const auto& part = plan != nullptr ? &plan->rxSubband[s] : nullptr;
            const auto* step =
                part != nullptr && r < Bounded(part->type2Count, std::size(part->type2))
                    ? &part->type2[r]
                    : nullptr;
            LteCaRxStepper stepper(bench, handle, entry.route, dl, command.rxSteps);
            LteFhcCaV3Type2Values& main = result.subband[s][0];
            LteFhcCaV3Type2Values& diversity = result.subband[s][1];
            for (int srx = 0; srx < 2; ++srx) {
                // A fresh list per srx, so list A and list B are each read from their first power.
                PowerList powers(step == nullptr ? nullptr
                                 : srx == 0      ? step->listA
                                                 : step->listB,
                                 step == nullptr ? 0
                                                 : Bounded(srx == 0 ? step->countA : step->countB,
                                                           std::size(step->listA)));
                for (std::size_t e = 0; e < Bounded(entry.partialOnHpmSteps, kLteCaV3SingleSteps);
                     ++e) {
                    stepper.Single(powers.Next(), static_cast<int>(e), 0, main.partialOnHpm[srx][e],
                                   diversity.partialOnHpm[srx][e]);
                }
                for (std::size_t i = 0; i < Bounded(entry.partialOnLpmSteps, kLteCaV3SingleSteps);
                     ++i) {
                    stepper.Single(powers.Next(), static_cast<int>(3 + i), 1,
                                   main.partialOnLpm[srx][i], diversity.partialOnLpm[srx][i]);
                }
            }
            // List C's levels, each held for its run of steps.
            std::size_t level = 0;
            std::size_t held = 0;
            const std::size_t runs =
                step == nullptr ? 0 : Bounded(step->countC, std::size(step->listC));
            const std::size_t hpm = Bounded(entry.gainByGainHpmSteps, kLteCaV3GainByGainSteps);
            for (std::size_t i = 0; i < hpm && i < hpmPairs.size(); ++i) {
                // Passes over entries whose repeat is used up or zero. With repeatC 2, 0, 1 the
                // pairs get listC[0], listC[0] and listC[2], and further pairs a silent cell.
                // Without a step runs is 0, so step is not dereferenced.
                while (level < runs && held >= step->repeatC[level]) {
                    ++level;
                    held = 0;
                }
                std::optional<double> power;
                if (level < runs) {
                    power = step->listC[level];
                }
                // Grows per pair, not per reading: both srx values are read at one level, so a
                // repeat of 2 spans four Rx steps.
                ++held;
                for (int srx = 0; srx < 2; ++srx) {
                    stepper.Pair(power, srx, hpmPairs[i], 0, main.gainByGainHpm[srx][i],
                                 diversity.gainByGainHpm[srx][i]);
                }
            }
            PowerList lpmPowers(
                step != nullptr ? step->listD : nullptr,
                step != nullptr ? Bounded(step->countD, std::size(step->listD)) : 0);
            const std::size_t lpm = Bounded(entry.gainByGainLpmSteps, kLteCaV3GainByGainSteps);
            for (std::size_t i = 0; i < lpm && i < lpmPairs.size(); ++i) {
                // Drawn before the srx loop so that both readings of the pair share one power;
                // drawing it inside would use up the list twice as fast.
                const std::optional<double> power = lpmPowers.Next();
                for (int srx = 0; srx < 2; ++srx) {
                    stepper.Pair(power, srx, lpmPairs[i], 1, main.gainByGainLpm[srx][i],
                                 diversity.gainByGainLpm[srx][i]);
                }
            }
        }
    }
}

// A copy of results[0] tagged with `band` put in front of the `count` results.
// Returns the new count.
template <typename Result, std::size_t N>
std::uint16_t LeadWithForeign(Result (&results)[N], std::uint16_t count, std::uint16_t band) {
    // With no row to copy, or no free slot for the extra one, the results stay as they are.
    if (count == 0 || count >= N) {
        return count;
    }
    // Runs from the back so that no row is overwritten before it has moved. Rows A, B become A, A,
    // B; the first A then takes the foreign band and the returned count is 3.
    for (std::size_t i = count; i > 0; --i) {
        results[i] = results[i - 1];
    }
    results[0].band = band;
    return static_cast<std::uint16_t>(count + 1);
}

// Counts from the plan alone, regardless of its enable flags, so the totals can differ from the
// steps the phone plays. std::size takes the room from the plan's own types, which lets one
// template serve both the held plans and the instrument's records.
template <typename Plan>
void CountSteps(const Plan& plan, std::uint32_t* txSteps, std::uint32_t* rxSteps) {
    *txSteps = 0;
    *rxSteps = 0;
    for (std::size_t b = 0; b < Bounded(plan.bandCount, std::size(plan.band)); ++b) {
        const auto& band = plan.band[b];
        for (std::size_t k = 0; k < Bounded(band.txSubbandCount, kLteCaV2TxSubbands); ++k) {
            const auto& part = band.txSubband[k];
            for (std::size_t e = 0; e < Bounded(part.entryCount, kLteCaV3TxEntries); ++e) {
                *txSteps += part.entry[e].pointCount;
            }
        }
        for (std::size_t s = 0; s < Bounded(band.subbandCount, kLtePathLossFrequencies); ++s) {
            const auto& part = band.rxSubband[s];
            for (std::size_t i = 0; i < Bounded(part.type1Count, std::size(part.type1)); ++i) {
                *rxSteps += part.type1[i].count;
            }
            for (std::size_t i = 0; i < Bounded(part.type2Count, std::size(part.type2)); ++i) {
                *rxSteps += Type2Steps(part.type2[i]);
            }
        }
    }
}

void NoteHeader(const HeldLteFhcCaV3Plan& plan, lte_fhc_ca_v3::Command& command) {
    command.rxOnly = plan.rxOnly;
    command.diversity = plan.diversity;
}
// The plan's specialBand is logged in the field that holds rxOnly for a V3 plan, and diversity is
// left at its default. The generation of 5 marks the command as a V5 one.
void NoteHeader(const HeldLteFhcCaV5Plan& plan, lte_fhc_ca_v3::Command& command) {
    command.rxOnly = plan.specialBand;
    command.generation = 5;
}

// The request's band headers in order against the plan; false when the protocol refuses it.
template <typename Plan>
bool Sweep(Bench& bench, int handle, unsigned int timeoutMs, const LteFhcCaV3Request& request,
           LteFhcCaV3Confirm* confirm, const LteFhcCaV3Run& run, const Plan& plan,
           std::shared_ptr<HeldLteFhcCaV3Result>& results, lte_fhc_ca_v3::Command& command) {
    // Refuses before results is assigned or the confirm is touched. A bandCount of zero must stop
    // here, because bandCount - 1u below would wrap around.
    if (plan.bandCount == 0 || request.bandHeaderCount > kLteCaV3BandHeaders) {
        return false;
    }
    results = std::make_shared<HeldLteFhcCaV3Result>();
    // Sized like the plan, so that the index b chosen for a header fits both.
    results->band.resize(plan.band.size());  // zeroed
    command.timeoutMs = timeoutMs;
    command.switchTime = request.switchTime;
    command.txToRxTime = request.txToRxTime;
    command.instrumentSetting = request.instrumentSetting;
    command.bandPlans = plan.bandCount;
    command.txEnabled = plan.txEnabled;
    command.rxEnabled = plan.rxEnabled;
    NoteHeader(plan, command);
    command.rxSettingInUse = plan.band[0].rxSubband[0].frequencyOffset;
    // The instrument's totals from the plan, noted beside the txSteps and rxSteps that the runners
    // count as they play.
    CountSteps(plan, &command.instrumentTxSteps, &command.instrumentRxSteps);
    Cursor cursor;
    for (std::size_t h = 0; h < request.bandHeaderCount; ++h) {
        const LteFhcCaV3RxHeader& header = request.bandHeader[h];
        command.headerBands.push_back(header.band);
        command.txEntries += header.txEntryCount;
        command.type1Entries += header.type1Count;
        command.type2Entries += header.type2Count;
        // With bandCount 2, header 0 uses band 0 and headers 1 and 2 both use band 1, for the plan
        // and the result record alike.
        const std::size_t b = std::min<std::size_t>(h, plan.bandCount - 1u);
        RunTx(handle, request, header, plan.txEnabled != 0 ? &plan.band[b] : nullptr, cursor,
              *confirm, results->band[b], command);
        const auto* rx = plan.rxEnabled != 0 ? &plan.band[b] : nullptr;
        RunType1(bench, handle, request, header, rx, cursor, *confirm, command);
        RunType2(bench, handle, run, request, header, rx, cursor, *confirm, command);
    }
    // Must come before the foreign rows are added: a sweep left with no type-1 row then gets no
    // foreign one either, as there is nothing to copy.
    if (run.faults.dropLastType1Result && confirm->type1Count > 0) {
        --confirm->type1Count;
    }
    if (run.faults.leadingForeignBand != 0) {
        const std::uint16_t foreign = run.faults.leadingForeignBand;
        confirm->txCount = LeadWithForeign(confirm->tx, confirm->txCount, foreign);
        confirm->type1Count = LeadWithForeign(confirm->type1, confirm->type1Count, foreign);
        confirm->type2Count = LeadWithForeign(confirm->type2, confirm->type2Count, foreign);
        // Rows gained over the entries asked for. With 2 Tx, 3 type-1 and 1 type-2 entries, no
        // drop and room to spare, 3 + 4 + 2 - 6 = 3.
        command.foreignResults = confirm->txCount + confirm->type1Count + confirm->type2Count -
                                 (command.txEntries + command.type1Entries + command.type2Entries);
    }
    return true;
}

}  // namespace

void CountLteFhcCaSteps(const LteFhcCaV3InstrumentPlan& plan, std::uint32_t* txSteps,
                        std::uint32_t* rxSteps) {
    CountSteps(plan, txSteps, rxSteps);
}

void CountLteFhcCaSteps(const LteFhcCaV5InstrumentPlan& plan, std::uint32_t* txSteps,
                        std::uint32_t* rxSteps) {
    CountSteps(plan, txSteps, rxSteps);
}

// The held result is sized by its plan, the instrument's record by its type: surplus bands are
// left out and missing ones stay zero. The memset has to precede the copy, or it would wipe the
// copied bands.
void CopyHeldResult(const HeldLteFhcCaV3Result& held, LteFhcCaV3InstrumentResult* result) {
    std::memset(result, 0, sizeof *result);
    std::copy_n(held.band.begin(), std::min(held.band.size(), std::size(result->band)),
                result->band);
}

bool RunLteFhcCaV3Sweep(Bench& bench, int handle, unsigned int timeoutMs,
                        const LteFhcCaV3Request& request, LteFhcCaV3Confirm* confirm) {
    // Read even when a V5 plan runs, since the pairs and faults come from this copy.
    const LteFhcCaV3Run run = LteFhcCaV3Runs().Get(handle);
    const LteFhcCaV5Run v5 = LteFhcCaV5Runs().Get(handle);
    std::shared_ptr<HeldLteFhcCaV3Result> results;
    lte_fhc_ca_v3::Command command;
    // A V5 plan wins even if a V3 plan is armed too, and when its sweep is refused the V3 plan is
    // not tried instead.
    if (v5.plan) {
        if (!Sweep(bench, handle, timeoutMs, request, confirm, run, *v5.plan, results, command)) {
            return false;
        }
        LteFhcCaV5Runs().Update(handle, [&](LteFhcCaV5Run& held) { held.result = results; });
    } else {
        if (!run.plan ||
            !Sweep(bench, handle, timeoutMs, request, confirm, run, *run.plan, results, command)) {
            return false;
        }
        LteFhcCaV3Runs().Update(handle, [&](LteFhcCaV3Run& held) { held.result = results; });
    }
    // Reached after a completed sweep, so refused commands do not appear in the list.
    LteFhcCaV3Runs().Update(handle, [&](LteFhcCaV3Run& held) { held.commands.push_back(command); });
    return true;
}

namespace lte_fhc_ca_v3 {

// Replaces both lists of the route, which is matched against the route of the request's type-2
// entries. A pair's position in its list is also its result slot and its turn in the sweep.
void SetGainByGainPairs(int handle, int route, const ModePairs& hpm, const ModePairs& lpm) {
    LteFhcCaV3Runs().Update(handle, [&](LteFhcCaV3Run& run) { run.pairs[route] = {hpm, lpm}; });
}

// Stays in force for later sweeps, V5 ones included, until it is set again.
void SetFaults(int handle, const Faults& faults) {
    LteFhcCaV3Runs().Update(handle, [&](LteFhcCaV3Run& run) { run.faults = faults; });
}

std::vector<Command> Commands(int handle) {
    return LteFhcCaV3Runs().Get(handle).commands;
}

}  // namespace lte_fhc_ca_v3
}  // namespace quorsim
