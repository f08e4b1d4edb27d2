/*
 * Checks the instrument's and the phone's GSM list plans and runs one against the other.
 * ArmGgeList stores the instrument's plan and puts its sync cell on the generator; RunGsmList then
 * steps through the phone's entries, moves the instrument's cell along and measures where PCL
 * positions of both plans start on the same burst. The result begins as no-measurement records and
 * reaches the instrument's state only at the end of the run, for GgeListResultComplete to check.
 * Neither ArmGgeList nor RunGsmList checks a plan, so the two fault functions have to pass first.
 */
#include "bench/nsft/gsm_list_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "bench/gsm/gsm_bands.h"
#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "bench/nsft/gsm_nsft_model.h"

namespace quorsim {

using QUORCalibrationLibrary::EdgeNsftStepResult;
using QUORCalibrationLibrary::GgeListTesterEntry;
using QUORCalibrationLibrary::GgeListTesterPlan;
using QUORCalibrationLibrary::GgeListTesterResult;
using QUORCalibrationLibrary::GgeNsftTestConfig;
using QUORCalibrationLibrary::GgeNsftTxResult;
using QUORCalibrationLibrary::GsmListConfirm;
using QUORCalibrationLibrary::GsmListDutPlan;
using QUORCalibrationLibrary::GsmListEntry;
using QUORCalibrationLibrary::kGgeListStepBytes;
using QUORCalibrationLibrary::kGsmListMaxEntries;
using QUORCalibrationLibrary::kGsmListMaxPcls;
using QUORCalibrationLibrary::kGsmListNoPcl;
using QUORCalibrationLibrary::kGsmListSyncEntry;
using QUORCalibrationLibrary::kGsmListTestCaseEntry;
using QUORCalibrationLibrary::kGsmListTriggerEntry;

namespace {

// Entries 0 and 1 are the sync and the trigger. Result slots are counted from this entry, so entry
// 2 fills the first eight.
constexpr std::size_t kFirstCaseEntry = 2;
constexpr int kEpsk = 1;

bool OnAir(int band, std::uint32_t arfcn) {
    return IsGsmBand(band) && GsmDownlinkMHz(band, arfcn) && GsmUplinkMHz(band, arfcn);
}

// What either plan asks of one PCL position: the PCL and how many bursts it lasts.
struct Position {
    int pcl = 0;
    int bursts = 1;
};

// The phone's list has no count: it ends at the first kGsmListNoPcl or after the last place. A
// repeat count of 0 still lasts one burst.
std::vector<Position> PhonePositions(const GsmListEntry& entry) {
    std::vector<Position> positions;
    for (std::size_t k = 0; k < kGsmListMaxPcls && entry.pcl[k] != kGsmListNoPcl; ++k) {
        positions.push_back({entry.pcl[k], std::max(1, static_cast<int>(entry.repeatCount[k]))});
    }
    return positions;
}

// Unlike the phone's entry, the instrument's carries an explicit count, cut here to the places the
// array has.
std::vector<Position> TesterPositions(const GgeListTesterEntry& entry) {
    std::vector<Position> positions;
    for (std::size_t k = 0; k < std::min<std::size_t>(entry.pclCount, kGsmListMaxPcls); ++k) {
        positions.push_back({entry.pcl[k], std::max(1, static_cast<int>(entry.repeatCount[k]))});
    }
    return positions;
}

// The start of each position, in bursts from the entry's start.
std::vector<int> Starts(const std::vector<Position>& positions) {
    // Positions lasting 1, 3 and 2 bursts start at 0, 1 and 4.
    std::vector<int> starts;
    int t = 0;
    for (const Position& p : positions) {
        starts.push_back(t);
        t += p.bursts;
    }
    return starts;
}

// A sync entry has no training sequence; its signed 16-bit power lies in the bytes from tsc
// onwards, copied out so that no misaligned or aliased read occurs.
int SyncPowerOf(const GsmListEntry& entry) {
    std::int16_t power = 0;
    std::memcpy(&power, &entry.tsc, sizeof power);
    return power;
}

// A trigger entry holds a single 16-bit PCL from the start of the pcl array, not a list ended by
// kGsmListNoPcl, so PhonePositions must not be used on it.
int TriggerPclOf(const GsmListEntry& entry) {
    std::uint16_t pcl = 0;
    std::memcpy(&pcl, &entry.pcl[0], sizeof pcl);
    return pcl;
}

// The instrument's cell: a downlink power on an ARFCN, the PCL and modulation it expects.
void PutCell(Bench& bench, int handle, int band, std::uint32_t arfcn, double powerDbm, int pcl,
             int tsc, bool epsk) {
    GgeNsftTestConfig config{};
    config.band = band;
    config.bchPowerDbm = powerDbm;
    config.bchArfcn = config.tchArfcn = static_cast<std::int32_t>(arfcn);
    config.pcl = pcl;
    config.tsc = tsc;
    SetGgeNsftCase(bench, handle, config, epsk);
}

void PutNoCell(Bench& bench, int handle) {
    // Starts from the present generator state, so its other settings survive; only the output and
    // level change.
    GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    generator.on = false;
    generator.levelDbm = kSilentDbm;
    bench.InstrumentRfState().SetGenerator(handle, generator);
}

// The place in the list decides the type an entry must have: sync, trigger, then test cases only.
// Callers pass no PCLs for the first two, whose fields mean something else.
std::optional<std::string> EntryFault(std::size_t index, std::uint8_t type, int band,
                                      std::uint32_t arfcn, const std::vector<Position>& pcls) {
    const std::uint8_t wanted = index == 0   ? kGsmListSyncEntry
                                : index == 1 ? kGsmListTriggerEntry
                                             : kGsmListTestCaseEntry;
    if (type != wanted || !OnAir(band, arfcn)) {
        return Format("GSM list entry %zu is not a %u entry on a GSM channel", index, wanted);
    }
    for (const Position& p : pcls) {
        if (!GsmLevelIndex(band, p.pcl)) {
            return Format("GSM list entry %zu asks PCL %d of band %d", index, p.pcl, band);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> GgeListTesterPlanFault(const GgeListTesterPlan& plan) {
    // Two entries are refused as well, since a sync and a trigger alone measure nothing.
    if (plan.entryCount <= kFirstCaseEntry || plan.entryCount > kGsmListMaxEntries) {
        return "a GSM list plan holds a sync, a trigger and 1 to 58 test-case entries";
    }
    for (std::size_t e = 0; e < plan.entryCount; ++e) {
        const GgeListTesterEntry& entry = plan.entry[e];
        // Has to come before TesterPositions, which would silently cut a count of 9 to 8.
        if (entry.type == kGsmListTestCaseEntry && entry.pclCount > kGsmListMaxPcls) {
            return Format("GSM list entry %zu holds more than 8 PCLs", e);
        }
        const auto pcls =
            entry.type == kGsmListTestCaseEntry ? TesterPositions(entry) : std::vector<Position>{};
        if (auto fault =
                EntryFault(e, entry.type, static_cast<int>(entry.band), entry.arfcn, pcls)) {
            return fault;
        }
    }
    return std::nullopt;
}

std::optional<std::string> GsmListDutPlanFault(const GsmListDutPlan& plan, bool v5) {
    if (plan.entryCount <= kFirstCaseEntry || plan.entryCount > kGsmListMaxEntries) {
        return "a GSM list plan holds a sync, a trigger and 1 to 58 test-case entries";
    }
    // A v5 plan must name an Rx path from 1 to 3; the other form must leave it 0, and RunGsmList
    // then uses both paths.
    if (v5 ? plan.rxPath < 1 || plan.rxPath > 3 : plan.rxPath != 0) {
        return "the plan's Rx path";
    }
    for (std::size_t e = 0; e < plan.entryCount; ++e) {
        const GsmListEntry& entry = plan.entry[e];
        const auto pcls =
            entry.type == kGsmListTestCaseEntry ? PhonePositions(entry) : std::vector<Position>{};
        if (auto fault = EntryFault(e, entry.type, entry.band, entry.arfcn, pcls)) {
            return fault;
        }
    }
    return std::nullopt;
}

void ArmGgeList(Bench& bench, int handle, const GgeListTesterPlan& plan) {
    // The old result is dropped with the old plan, so figures from an earlier list cannot pass for
    // this one's.
    GsmNsftState::Instance().Instruments().Update(handle, [&](GsmNsftInstrument& instrument) {
        instrument.list.plan = std::make_shared<const GgeListTesterPlan>(plan);
        instrument.list.result.reset();
    });
    const GgeListTesterEntry& sync = plan.entry[0];
    const GgeListTesterEntry& trigger = plan.entry[1];
    // The shared fields change meaning by entry type: tscOrSyncPower is a power in the sync entry
    // and a training sequence in the trigger, while pclOrDownlinkDbm is a PCL in the trigger and a
    // downlink level in a test case.
    PutCell(bench, handle, static_cast<int>(sync.band), sync.arfcn, sync.tscOrSyncPower,
            trigger.pclOrDownlinkDbm, trigger.tscOrSyncPower, false);
}

// Looks only at positions the plan asks for and stops at the first without a figure, which is the
// one named in missing.
bool GgeListResultComplete(const GgeListTesterPlan& plan, const GgeListTesterResult& result,
                           std::string* missing) {
    for (std::size_t e = kFirstCaseEntry; e < plan.entryCount; ++e) {
        const std::size_t positions =
            std::min<std::size_t>(plan.entry[e].pclCount, kGsmListMaxPcls);
        for (std::size_t k = 0; k < positions; ++k) {
            double power = 0.0;
            // The power is a double 8 bytes into the slot, read the same way for GMSK and EDGE
            // records. Entry 3, position 2 is slot (3 - 2) * 8 + 2 = 10.
            std::memcpy(&power, result.step[(e - kFirstCaseEntry) * kGsmListMaxPcls + k] + 8,
                        sizeof power);
            if (!std::isfinite(power)) {
                *missing = Format("GSM list entry %zu PCL position %zu found nothing", e, k);
                return false;
            }
        }
    }
    return true;
}

int RunGsmList(Bench& bench, int handle, const GsmListDutPlan& plan, bool v5,
               GsmListConfirm* confirm) {
    // A copy, whose shared pointer keeps the plan alive for the whole run even if another is armed
    // meanwhile.
    const GgeListTester tester = GsmNsftState::Instance().Instruments().Get(handle).list;
    const GsmListEntry& sync = plan.entry[0];
    const GsmListEntry& trigger = plan.entry[1];
    const bool synced = tester.plan && tester.plan->entry[0].band == sync.band &&
                        tester.plan->entry[0].arfcn == sync.arfcn;
    // The base request takes its channel, PCL and modulation from the trigger but its level from
    // the sync entry; each test-case step copies it and overrides what differs.
    GsmNsftRequestFields request;
    request.band = trigger.band;
    request.bchArfcn = request.tchArfcn = trigger.arfcn;
    request.pcl = TriggerPclOf(trigger);
    request.epsk = trigger.modulation == kEpsk;
    request.rxPath = v5 ? plan.rxPath : QUORCalibrationLibrary::kGsmNsftRxPathBoth;
    request.tchCellDbm = SyncPowerOf(sync);
    // Leaves before any result is made, so the instrument's result stays as it was and its
    // generator is now off.
    if (!synced) {
        PutNoCell(bench, handle);
        return kQuorNoDownlink;
    }
    const int started = StartGsmNsft(bench, handle, request);
    if (started != kQuorOk) {
        return started;
    }
    const GgeListTesterEntry* triggerSeen = &tester.plan->entry[1];
    // Band, ARFCN, training sequence and modulation must all agree; the PCL is not compared. A
    // missed trigger does not stop the phone: its entries still run, on the sync cell, but nothing
    // is measured.
    const bool triggered = triggerSeen->band == trigger.band &&
                           triggerSeen->arfcn == trigger.arfcn &&
                           triggerSeen->tscOrSyncPower == trigger.tsc &&
                           triggerSeen->modulationOrSlotOffset == trigger.modulation;

    auto result = std::make_shared<GgeListTesterResult>();
    // The records may be shorter than a slot, so the bytes behind them are zeroed too.
    std::memset(result.get(), 0, sizeof *result);
    const GgeNsftTxResult noGmsk = GgeTxResultOf(std::nullopt);
    const EdgeNsftStepResult noEpsk = EdgeStepResultOf(std::nullopt);
    const GgeListTesterPlan& armed = *tester.plan;
    // Every slot of the armed test cases first gets a no-measurement record of the kind its
    // modulation calls for, so skipped positions can be told from measured ones.
    for (std::size_t e = kFirstCaseEntry; e < armed.entryCount; ++e) {
        const bool epsk = armed.entry[e].modulationOrSlotOffset == kEpsk;
        for (std::size_t k = 0; k < kGsmListMaxPcls; ++k) {
            std::uint8_t* slot = result->step[(e - kFirstCaseEntry) * kGsmListMaxPcls + k];
            epsk ? std::memcpy(slot, &noEpsk, sizeof noEpsk)
                 : std::memcpy(slot, &noGmsk, sizeof noGmsk);
        }
    }
    // The fault drops entries from the end: 10 armed entries with 3 unmeasured give 7, so entries
    // 7 to 9 stay empty. The inner minimum stops a larger number from going below the first test
    // case.
    const std::size_t lastMeasured =
        armed.entryCount -
        std::min<std::size_t>(armed.entryCount - kFirstCaseEntry, tester.faults.entriesUnmeasured);

    confirm->entryCount = plan.entryCount;
    for (std::size_t e = kFirstCaseEntry; e < plan.entryCount; ++e) {
        const GsmListEntry& entry = plan.entry[e];
        // Null also when the phone's plan is longer than the instrument's; the branch below then
        // turns the cell off.
        const GgeListTesterEntry* cell =
            triggered && e < armed.entryCount ? &armed.entry[e] : nullptr;
        // The instrument follows the phone only once triggered; before, it keeps the sync cell.
        if (cell != nullptr) {
            PutCell(bench, handle, static_cast<int>(cell->band), cell->arfcn,
                    cell->pclOrDownlinkDbm, 0, cell->tscOrSyncPower,
                    cell->modulationOrSlotOffset == kEpsk);
        } else if (triggered) {
            PutNoCell(bench, handle);
        }
        const auto phone = PhonePositions(entry);
        const auto phoneStarts = Starts(phone);
        const auto expected = cell ? TesterPositions(*cell) : std::vector<Position>{};
        const auto testerStarts = Starts(expected);
        int bursts = 0;
        bool heard = false;
        for (std::size_t k = 0; k < phone.size(); ++k) {
            // Counted before the cell is looked for, so the error count further down covers all of
            // the entry's bursts.
            bursts += phone[k].bursts;
            GsmNsftRequestFields step = request;
            step.band = entry.band;
            step.bchArfcn = step.tchArfcn = entry.arfcn;
            step.pcl = phone[k].pcl;
            step.epsk = entry.modulation == kEpsk;
            step.tchCellDbm = entry.downlinkDbm;
            // The phone is started on positions that are not measured too, since its levels and
            // errors depend on it. After the loop, heard tells how the last PCL went.
            heard = StartGsmNsft(bench, handle, step) == kQuorOk;
            if (!heard || cell == nullptr || e >= lastMeasured) {
                continue;
            }
            // Positions are paired by start burst, not by index. With phone bursts 1, 1, 2 (starts
            // 0, 1, 2) and instrument bursts 2, 2 (starts 0, 2), the phone's third PCL fills the
            // second slot and its second PCL is skipped.
            const auto at = std::find(testerStarts.begin(), testerStarts.end(), phoneStarts[k]);
            if (at == testerStarts.end()) {
                continue;  // the instrument measures between the phone's PCLs
            }
            const std::size_t position = static_cast<std::size_t>(at - testerStarts.begin());
            const auto measured = MeasureGsmNsftStep(bench, handle);
            if (!measured) {
                continue;
            }
            std::uint8_t* slot = result->step[(e - kFirstCaseEntry) * kGsmListMaxPcls + position];
            // The instrument's modulation picks the record, not the phone's, to agree with the
            // kind the slot was filled with at first.
            if (cell->modulationOrSlotOffset == kEpsk) {
                const EdgeNsftStepResult record = EdgeStepResultOf(measured);
                std::memcpy(slot, &record, sizeof record);
            } else {
                const GgeNsftTxResult record = GgeTxResultOf(measured);
                std::memcpy(slot, &record, sizeof record);
            }
        }
        auto& reported = confirm->entry[e];
        if (!heard) {
            continue;  // the phone lost the cell: no level, no bit counted
        }
        // Read after the loop, so the levels are those of the entry's last step.
        const QUORCalibrationLibrary::GsmNsftRxLevel levels = GsmNsftRxLevels(bench, handle);
        reported.mainRxLevel = levels.main;
        reported.diversityRxLevel = levels.diversity;
        const auto ber = GsmNsftBerPct(bench, handle, static_cast<std::uint32_t>(bursts));
        if (ber) {
            const int count = std::max(1, bursts);
            reported.berCount = static_cast<std::uint16_t>(count);
            // Errors are scaled per burst and percent: 0.5 % over 4 bursts gives 0.5 * 4 * 1000 =
            // 2000.
            reported.berErrors = static_cast<std::uint32_t>(std::lround(*ber * count * 1000.0));
        }
    }
    GsmNsftState::Instance().Instruments().Update(
        handle, [&](GsmNsftInstrument& instrument) { instrument.list.result = result; });
    return kQuorOk;
}

namespace gsm_list {

// RunGsmList copies the faults when it begins, so a change takes effect with the next run. Arming
// a plan leaves them in place.
void SetInstrumentFaults(int handle, const GgeListInstrumentFaults& faults) {
    GsmNsftState::Instance().Instruments().Update(
        handle, [&](GsmNsftInstrument& instrument) { instrument.list.faults = faults; });
}

}  // namespace gsm_list
}  // namespace quorsim
