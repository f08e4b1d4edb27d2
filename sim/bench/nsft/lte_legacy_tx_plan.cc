/*
 * Plays both ends of a non-signalling LTE Tx list test: the instrument that keeps a plan of parts
 * and entries, and the phone that transmits an arrangement of steps. ConfigureLegacyTxPlan checks
 * and stores the plan and sets the first sync downlink. RunLegacyTxArrangement then syncs the
 * phone part by part and appends what it sends to the phone's listOnAir. FetchLegacyTxPlan walks
 * the kept plan against that list in order, so the calls belong in the sequence configure, run,
 * fetch. The two ends share nothing but NsftState and the downlink on the bench, and a step is
 * matched by band and uplink frequency alone.
 */
#include "bench/nsft/lte_legacy_tx_plan.h"

#include <cmath>
#include <limits>
#include <map>

#include "bench/mmrf/lte_tx_state.h"
#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_trad_v5_link.h"
#include "bench/nsft/nsft_instrument_list.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_state.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

// As the first TDD part in a request header, says that the request has no TDD parts.
constexpr std::uint8_t kNoPart = 255;
// As a step's RB length, asks for the full RB count of the carrier's bandwidth; SendLegacyTxStep
// replaces it before the step goes out.
constexpr std::uint8_t kEveryRb = 255;

// A part of either arrangement form: its band, duplex and entries with their signal paths.
struct PartView {
    int band = 0;
    // Decides the downlink: a TDD part listens on its uplink frequency, an FDD part at the band's
    // duplex distance from it.
    bool fdd = true;
    std::vector<Q::LteNsftTxEntry> entries;
};

// Both ends are inclusive: with first 1 and last 2, parts 1 and 2 are in range and part 0 is not.
bool InRange(std::uint8_t first, std::uint8_t last, std::size_t part) {
    return first != kNoPart && first <= part && part <= last;
}

// Brings both request forms to one list of parts, or gives nothing when a count is zero or too
// large or an entry has no valid steps. The whole request is checked before anything is sent, so a
// malformed one puts no step on air.
template <typename Request>
std::optional<std::vector<PartView>> PartsOf(const Request& request) {
    const Q::LteNsftArrangeHeader& header = request.header;
    if (header.partCount == 0 || header.partCount > Q::kLteNsftArrangeParts) {
        return std::nullopt;
    }
    std::vector<PartView> parts;
    for (std::size_t p = 0; p < header.partCount; ++p) {
        const auto& part = request.parts[p];
        if (part.entryCount == 0 || part.entryCount > Q::kLteNsftArrangeEntries) {
            return std::nullopt;
        }
        PartView view;
        view.band = part.band;
        view.fdd = !InRange(header.firstTddPart, header.lastTddPart, p);
        for (std::size_t e = 0; e < part.entryCount; ++e) {
            // The arrangement form wraps its Tx entry in a further record, of which just the inner
            // entry is kept; the other form holds the Tx entry directly.
            if constexpr (std::is_same_v<Request, Q::LteNsftArrangement>) {
                view.entries.push_back(part.entries[e].entry);
            } else {
                view.entries.push_back(part.entries[e]);
            }
            // RunParts dereferences LegacyStepsOf for these entries without a check and relies on
            // this one.
            if (!LegacyStepsOf(view.entries.back())) {
                return std::nullopt;
            }
        }
        parts.push_back(view);
    }
    return parts;
}

// The instrument's list reaches the part: when its plan holds a part of that band at that
// place, its sync downlink moves there.
void InstrumentFollowsPart(Bench& bench, int handle, std::size_t index, const PartView& part) {
    const auto plan = NsftState::Instance().Instruments().Get(handle).legacyTxPlan;
    // A plan that doesn't match at this index leaves the downlink where it was, and the phone's
    // sync then decides the outcome.
    if (!plan || index >= plan->partCount || plan->parts[index].band != part.band ||
        plan->parts[index].entryCount == 0) {
        return;
    }
    const Q::LteNsftPlanPart& planned = plan->parts[index];
    // The frequency comes from the plan's first entry, not from the phone's request, so a phone
    // asking for another frequency in the same band doesn't drag the instrument along.
    const auto dl =
        LegacyDownlinkOf(planned.band, planned.duplexMode == 1, planned.entries[0].ulFrequency);
    if (dl) {
        SetNsftDownlink(bench, handle, {planned.band, *dl, plan->dlSyncPowerDbm});
    }
}

// Returns 0 once the parts have run, or the first non-zero sync status, which ends the run there.
// Steps sent for earlier parts stay in listOnAir.
std::optional<std::uint32_t> RunParts(Bench& bench, int handle, std::uint8_t cellId,
                                      const std::vector<PartView>& parts) {
    // Emptied first so that a later fetch can't match steps left from a previous run.
    NsftState::Instance().Phones().Update(handle,
                                          [](NsftPhone& phone) { phone.listOnAir.clear(); });
    const std::int16_t afcDac =
        static_cast<std::int16_t>(HeldCrystalDac(*bench.Phone(handle), handle));
    const auto forced = nsft::Faults(handle).txStartStatus;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const PartView& part = parts[p];
        // Must come before the sync below, which needs the instrument's downlink already on this
        // part.
        InstrumentFollowsPart(bench, handle, p, part);
        const Q::LteNsftTxEntry& first = part.entries.front();
        const auto dl = LegacyDownlinkOf(part.band, part.fdd, first.ulFrequency);
        // A forced status from the fault settings replaces the sync. Otherwise an FDD band with no
        // known duplex distance counts as a missing cell without trying to sync.
        const std::uint32_t sync =
            forced ? *forced
            : dl   ? NsftSyncStatus(bench, handle, part.band, *dl, first.bandwidth)
                   : Q::kLteNsftStatusCellNotExist;
        if (sync != 0) {
            return sync;
        }
        for (const Q::LteNsftTxEntry& entry : part.entries) {
            const LegacyTxCarrier carrier{part.band, part.fdd,        entry.ulFrequency,
                                          *dl,       entry.bandwidth, entry.mcs,
                                          cellId,    afcDac};
            const std::vector<LegacyTxStep> steps = *LegacyStepsOf(entry);
            for (const LegacyTxStep& given : steps) {
                SendLegacyTxStep(bench, handle, carrier, given);
            }
        }
    }
    return 0u;
}

// Turns an entry into one set of measurement flags per step, or nothing when it has more steps
// than a result record holds. ConfigureLegacyTxPlan refuses such entries, which lets the fetch
// dereference the result.
std::optional<std::vector<PlannedStep>> PlannedStepsOf(const Q::LteNsftPlanEntry& entry) {
    std::vector<PlannedStep> steps;
    if (entry.requestOption == Q::kLteNsftRequestSweep) {
        if (entry.sweep.stepCount > Q::kLteNsftPlanSteps) {
            return std::nullopt;
        }
        // A sweep has a single power flag for its steps and asks for no other figure.
        steps.assign(entry.sweep.stepCount, PlannedStep{entry.sweep.powerMap != 0});
        return steps;
    }
    if (entry.list.stepCount > Q::kLteNsftPlanSteps) {
        return std::nullopt;
    }
    for (std::size_t s = 0; s < entry.list.stepCount; ++s) {
        PlannedStep step;
        step.power = entry.list.powerMap[s] != 0;
        step.modulation = entry.list.evmMap[s] != 0;
        step.gainError = entry.list.gainErrorMap[s] != 0;
        step.flatness = entry.list.flatnessMap[s] != 0;
        step.aclr = entry.list.aclrMap[s] != 0;
        step.sem = entry.list.semMap[s] != 0;
        steps.push_back(step);
    }
    return steps;
}

}  // namespace

// NaN marks a figure as unmeasured, since a zero could pass for a reading.
void ClearLegacyTxStep(Q::LteNsftTxResultRecord& record, std::size_t s) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    record.powerDbm[s] = nan;
    record.modulation[s] = {nan, nan, nan, nan, nan};
    // The flatness and SEM records are reset whole before the loop; done after it, the reset would
    // wipe the NaNs.
    record.flatness[s] = Q::LteNsftFlatness{};
    record.sem[s] = Q::LteNsftSem{};
    for (std::size_t k = 0; k < 4; ++k) {
        record.flatness[s].rippleDb[k] = nan;
        record.sem[s].lowerPeakDbm[k] = record.sem[s].upperPeakDbm[k] = nan;
        record.sem[s].lowerDeltaDb[k] = record.sem[s].upperDeltaDb[k] = nan;
    }
    record.aclr[s].unused = nan;
    for (double& value : record.aclr[s].aclrDb) {
        value = nan;
    }
}

// Writes just the figures the step asked for; the rest keep what the record held, so the record
// must be cleared beforehand.
void StoreLegacyTxStep(const Q::LteNsftTxFetch& fetch, const PlannedStep& asked,
                       double compensationDb, Q::LteNsftTxResultRecord& record, std::size_t s) {
    if (asked.power) {
        // Takes the configured loss back out, leaving the power at the port: 23.0 dBm with 1.5 dB
        // of compensation is stored as 21.5. LegacyCableLossOffsetDb hands the same 1.5 to the
        // caller, so the two must change together.
        record.powerDbm[s] = fetch.powerDbm - compensationDb;
    }
    if (asked.modulation) {
        record.modulation[s].evmPct = fetch.modulation.evmPct;
        record.modulation[s].frequencyErrorPpm = fetch.modulation.frequencyErrorPpm;
        record.modulation[s].phaseErrorDeg = fetch.modulation.phaseErrorDeg;
        record.modulation[s].iqOffsetDb = fetch.modulation.iqOffsetDb;
    }
    // Magnitude error sits in the modulation record but follows its own flag: a step asking for
    // modulation alone keeps it NaN.
    if (asked.gainError) {
        record.modulation[s].magnitudeErrorPct = fetch.modulation.magnitudeErrorPct;
    }
    if (asked.flatness) {
        record.flatness[s] = fetch.flatness;
    }
    if (asked.aclr) {
        record.aclr[s] = fetch.aclr;
    }
    if (asked.sem) {
        record.sem[s] = fetch.sem;
    }
}

namespace {

// Compares the part count and each part's band and entry count. Frequencies and step flags are not
// compared; the fetch takes those from the kept plan.
bool SamePlan(const Q::LteNsftTxPlan& a, const Q::LteNsftTxPlan& b) {
    if (a.partCount != b.partCount) {
        return false;
    }
    for (std::size_t p = 0; p < a.partCount; ++p) {
        if (a.parts[p].band != b.parts[p].band || a.parts[p].entryCount != b.parts[p].entryCount) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ClearLegacyTxResults(Q::LteNsftTxPlanResults& results) {
    for (Q::LteNsftTxResultRecord& record : results.records) {
        record = Q::LteNsftTxResultRecord{};
        // Covers the full step capacity, not just the steps in use, because the reset above leaves
        // figures that are not NaN.
        for (std::size_t s = 0; s < Q::kLteNsftPlanSteps; ++s) {
            ClearLegacyTxStep(record, s);
        }
    }
}

// Works in units of 100 kHz. Band 1 at 19500 gives 21400; band 13 at 7820 gives 7510, its downlink
// lying below the uplink. A TDD band is not looked up, while an FDD band absent from the table
// gives nothing.
std::optional<std::uint16_t> LegacyDownlinkOf(int band, bool fdd, std::uint16_t ulFrequency) {
    if (!fdd) {
        return ulFrequency;
    }
    // Duplex distances of the FDD bands (100 kHz), downlink minus uplink.
    static const std::map<int, int> kDistance = {
        {1, 1900}, {2, 800},  {3, 950},   {4, 4000}, {5, 450},   {6, 450},   {7, 1200},
        {8, 450},  {9, 950},  {10, 4000}, {11, 480}, {12, 300},  {13, -310}, {17, 300},
        {18, 450}, {19, 450}, {20, -410}, {21, 480}, {22, 1000}, {23, 1800}, {24, -1015},
        {25, 800}, {26, 450}, {27, 450},  {28, 550}, {30, 450},  {31, 100}};
    const auto found = kDistance.find(band);
    if (found == kDistance.end()) {
        return std::nullopt;
    }
    // Added as int so that a sum below zero or above 65535 is seen and refused instead of
    // wrapping.
    const int dl = ulFrequency + found->second;
    if (dl <= 0 || dl > std::numeric_limits<std::uint16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(dl);
}

// Sends one step and records it with its tone for the fetch. The carrier's bandwidth must be one
// LteRbCount knows, as its result is dereferenced when the step asks for the full allocation.
void SendLegacyTxStep(Bench& bench, int handle, const LegacyTxCarrier& carrier,
                      const LegacyTxStep& given, std::uint16_t route) {
    Q::LteTraditionalTxNsftRequest step{};
    step.band = static_cast<std::uint8_t>(carrier.band);
    step.duplexMode = carrier.fdd ? 1 : 0;
    step.ulFrequency = carrier.ulFrequency;
    step.cellId = carrier.cellId;
    step.afcDac = carrier.afcDac;
    step.ulBandwidth = carrier.bandwidth;
    step.rbOffset = given.rbOffset;
    step.rbLength = given.rbLength != kEveryRb
                        ? given.rbLength
                        : static_cast<std::uint8_t>(*LteRbCount(carrier.bandwidth));
    step.mcs = carrier.mcs;
    step.txPower = given.powerQ8;
    step.enableCsr = 1;
    step.dlFrequency = carrier.dlFrequency;
    // A band the phone has no Tx route for puts nothing on air; the instrument finds no step
    // there.
    if (!StartNsftTxStep(bench, handle, step, route)) {
        return;
    }
    // A copy, read after the step has started, so the fault offset below changes the recorded tone
    // and not the phone's own.
    LteTone tone = *LteTxState::Instance().Phones().Get(handle).tone;
    const NsftFaults faults = nsft::Faults(handle);
    // Route 0 never takes the offset, so a fault route left at 0 has no effect.
    if (route != 0 && route == faults.listTxRoute) {
        tone.outputDbm += faults.listTxOffsetDb;
    }
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        phone.listOnAir.push_back({step, tone});
    });
}

// The caller keeps one cursor for the whole plan, and it only moves forward. With steps on air at
// frequencies A, A, B and the cursor at 0, asking for B skips to the third. A request that matches
// nothing runs the cursor to the end, so later requests find nothing either.
std::optional<Q::LteNsftTxFetch> MeasureNextOnAir(Bench& bench, int handle,
                                                  const std::vector<NsftOnAir>& onAir,
                                                  std::size_t& next, int band,
                                                  std::uint16_t ulFrequency) {
    // The phone's steps go by in plan order; one the instrument misses is skipped.
    while (next < onAir.size() &&
           (onAir[next].step.band != band || onAir[next].step.ulFrequency != ulFrequency)) {
        ++next;
    }
    auto fetch = next < onAir.size() ? MeasureNsftOnAir(bench, handle, onAir[next]) : std::nullopt;
    // The step is used up only when measured, so two planned steps at one frequency get two
    // different transmissions.
    if (fetch) {
        ++next;
    }
    return fetch;
}

// Expands an entry into its power and RB steps, from a list or a sweep. Gives nothing for an
// unknown bandwidth or request option, too many steps, or a sweep power that doesn't fit 16 bits;
// zero steps gives an empty list.
std::optional<std::vector<LegacyTxStep>> LegacyStepsOf(const Q::LteNsftTxEntry& entry) {
    if (!LteRbCount(entry.bandwidth)) {
        return std::nullopt;
    }
    std::vector<LegacyTxStep> steps;
    if (entry.requestOption == Q::kLteNsftRequestStepList) {
        if (entry.list.stepCount > Q::kLteNsftArrangeSteps) {
            return std::nullopt;
        }
        for (std::size_t s = 0; s < entry.list.stepCount; ++s) {
            steps.push_back(
                {entry.list.powerQ8[s], entry.list.rbOffset[s], entry.list.rbLength[s]});
        }
        return steps;
    }
    if (entry.requestOption != Q::kLteNsftRequestSweep ||
        entry.sweep.stepCount > Q::kLteNsftArrangeSteps) {
        return std::nullopt;
    }
    for (int s = 0; s < entry.sweep.stepCount; ++s) {
        // The RB allocation changes once, at rbChangeStep. Start 5888, step -256, four steps and a
        // change at 2 give 5888 and 5632 on the first allocation, then 5376 and 5120 on the
        // second.
        const bool second = s >= entry.sweep.rbChangeStep;
        // Computed as int, so overflow is caught: start 32000 with step 512 reaches 33024 at step
        // 2, and the whole entry is refused rather than cut short.
        const int power = entry.sweep.startQ8 + s * entry.sweep.stepQ8;
        if (power < std::numeric_limits<std::int16_t>::min() ||
            power > std::numeric_limits<std::int16_t>::max()) {
            return std::nullopt;
        }
        steps.push_back({static_cast<std::int16_t>(power),
                         second ? entry.sweep.rbOffset2 : entry.sweep.rbOffset1,
                         second ? entry.sweep.rbLength2 : entry.sweep.rbLength1});
    }
    return steps;
}

// Nothing means a malformed request and no step sent; a value is the run's status, 0 when it
// completed.
std::optional<std::uint32_t> RunLegacyTxArrangement(Bench& bench, int handle,
                                                    const Q::LteNsftArrangement& arrangement) {
    const auto parts = PartsOf(arrangement);
    if (!parts) {
        return std::nullopt;
    }
    return RunParts(bench, handle, arrangement.header.cellId, *parts);
}

std::optional<std::uint32_t> RunLegacyTxArrangement(Bench& bench, int handle,
                                                    const Q::LteNsftTxRequest& request) {
    const auto parts = PartsOf(request);
    if (!parts) {
        return std::nullopt;
    }
    return RunParts(bench, handle, request.header.cellId, *parts);
}

// Returns the reason for a refusal, or nothing once the plan is kept. The checks come before any
// change, so a refused plan leaves the previous plan and downlink in force.
std::optional<std::string> ConfigureLegacyTxPlan(Bench& bench, int handle,
                                                 const Q::LteNsftTxPlan& plan) {
    if (plan.partCount == 0 || plan.partCount > Q::kLteNsftPlanParts) {
        return Format("a plan of %u parts", plan.partCount);
    }
    for (std::size_t p = 0; p < plan.partCount; ++p) {
        const Q::LteNsftPlanPart& part = plan.parts[p];
        if (part.entryCount == 0 || part.entryCount > Q::kLteNsftPlanEntries) {
            return Format("part %zu of %u entries", p, part.entryCount);
        }
        for (std::size_t e = 0; e < part.entryCount; ++e) {
            if (!PlannedStepsOf(part.entries[e])) {
                return Format("part %zu entry %zu of more than %zu steps", p, e,
                              Q::kLteNsftPlanSteps);
            }
        }
    }
    const Q::LteNsftPlanPart& first = plan.parts[0];
    // Only the first part needs a downlink here; those of later parts are worked out as the phone
    // reaches them.
    const auto dl =
        LegacyDownlinkOf(first.band, first.duplexMode == 1, first.entries[0].ulFrequency);
    if (!dl || !std::isfinite(plan.dlSyncPowerDbm)) {
        return Format("no sync downlink for band %u", first.band);
    }
    // One plan for the DUTs that share the instrument: each syncs to its first downlink
    // through its own link and is measured by it on its own fetch.
    const auto kept = std::make_shared<const Q::LteNsftTxPlan>(plan);
    for (const int sharer : NsftSharersOf(handle)) {
        NsftState::Instance().Instruments().Update(sharer, [&](NsftInstrument& instrument) {
            instrument.legacyTxPlan = kept;
            // Drops any combined Tx and Rx plan, so that the two kinds are not in force together.
            instrument.legacyTrxPlan.reset();
        });
        SetNsftDownlink(bench, sharer, {first.band, *dl, plan.dlSyncPowerDbm});
    }
    return std::nullopt;
}

// Measures the kept plan's steps from what the phone put on air, and returns the reason when it
// can't. A refusal for a missing or different plan leaves the results untouched.
std::optional<std::string> FetchLegacyTxPlan(Bench& bench, int handle, const Q::LteNsftTxPlan& plan,
                                             Q::LteNsftTxPlanResults& results) {
    const auto kept = NsftState::Instance().Instruments().Get(handle).legacyTxPlan;
    if (!kept) {
        return std::string("no Tx plan configured");
    }
    if (!SamePlan(*kept, plan)) {
        return std::string("a fetch of another plan than the one configured");
    }
    const std::vector<NsftOnAir> onAir = NsftState::Instance().Phones().Get(handle).listOnAir;
    std::size_t next = 0;
    std::optional<std::string> missing;
    // StoreLegacyTxStep skips figures not asked for, so they have to be NaN before the loop.
    ClearLegacyTxResults(results);
    for (std::size_t p = 0; p < kept->partCount; ++p) {
        const Q::LteNsftPlanPart& part = kept->parts[p];
        for (std::size_t e = 0; e < part.entryCount; ++e) {
            const Q::LteNsftPlanEntry& entry = part.entries[e];
            // Records lie at a fixed stride: entry 1 of part 2 is at 2 * kLteNsftPlanEntries + 1,
            // even when earlier parts hold fewer entries.
            Q::LteNsftTxResultRecord& record = results.records[p * Q::kLteNsftPlanEntries + e];
            const std::vector<PlannedStep> steps = *PlannedStepsOf(entry);
            record.stepCount = static_cast<std::uint8_t>(steps.size());
            const double compensation =
                bench.RfPorts().ConfiguredLossDb(handle, SimRat::kLte, 0, entry.ulFrequency, 0);
            for (std::size_t s = 0; s < steps.size(); ++s) {
                const auto fetch =
                    MeasureNextOnAir(bench, handle, onAir, next, part.band, entry.ulFrequency);
                if (!fetch) {
                    // Keeps the first missing step as the reason, not the later ones that follow
                    // from it.
                    missing = missing ? missing
                                      : Format("no LTE step on air for part %zu entry %zu step %zu",
                                               p, e, s);
                    continue;
                }
                StoreLegacyTxStep(*fetch, steps[s], compensation, record, s);
            }
        }
    }
    // All or nothing: one missing step discards the figures already stored, so a caller never gets
    // a partly filled plan.
    if (missing) {
        ClearLegacyTxResults(results);
    }
    return missing;
}

// Tells the caller what loss is still to be added for a port type: 0 for Tx, 1 and 2 for the
// receive side, and nothing for other values.
std::optional<double> LegacyCableLossOffsetDb(Bench& bench, int handle, int portType,
                                              std::uint16_t frequency) {
    if (portType == 0) {
        // The plan reads the Tx steps at the port: the whole compensation is the caller's.
        return bench.RfPorts().ConfiguredLossDb(handle, SimRat::kLte, 0, frequency, 0);
    }
    if (portType == 1 || portType == 2) {
        // The downlink already leaves the instrument raised by the compensation of its path,
        // so nothing of it is left to add to what the phone reports.
        return 0.0;
    }
    return std::nullopt;
}

}  // namespace quorsim
