/*
 * Packs test units into list-mode stages first-fit: the lowest unit not yet placed opens a stage,
 * and later units join it while the permissions, command positions and stage cost allow.
 * ArrangePlan drives the loop, and ArrangeStage keeps one stage's cost and command slots as
 * locals, trying a unit against both before committing it. The arranged mark in the units carries
 * the progress from stage to stage, so a unit handed in already marked gets no place.
 */
#include "nsft/nr/nr_list_v7_plan.h"

#include <algorithm>

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kCodeToolFlow = 3000;

// A unit's own amounts, in 64 bits: a sum against the 0xFFFFFFFF "no limit" never wraps.
struct UnitCost {
    uint64_t tx, rx, total, withSwitch, time;
};

// The 64-bit amount widens the sum: counter 90 with amount 10 passes a limit of 100, amount 11
// does not.
bool Exceeds(uint32_t counter, uint64_t amount, uint32_t limit) {
    return counter + amount > limit;
}

}  // namespace

bool NrListArranger::CheckStageCost(NrListStageCost& cost, bool commit,
                                    const NrListModeTestUnit& unit) const {
    // A unit with no routes would wrap t + r - 1, hence the zero case below. With 2 Tx routes of
    // 10 steps, 2 Rx routes of 5 and a switch time of 1, total is 30 and withSwitch is 33.
    const uint64_t t = unit.txRoutes.size(), r = unit.rxRoutes.size();
    UnitCost u{};
    u.tx = uint64_t{unit.txPowerStepCount} * t;
    u.rx = uint64_t{unit.rxPowerStepCount} * r;
    u.total = u.tx + u.rx;
    // Every route after the first costs one switch.
    u.withSwitch = u.total + (t + r > 0 ? t + r - 1 : 0) * m_timing.routeSwitchTime;
    // Here each Tx route pays for a switch, the first one too: step width 2, 10 steps, switch time
    // 3 and 2 routes give (20 + 3) * 2 = 46.
    u.time =
        (uint64_t{m_timing.txStepWidth} * unit.txPowerStepCount + m_timing.routeSwitchTime) * t;
    if (Exceeds(cost.txPowerStepCount, u.tx, m_limits.maxTxSteps) ||
        Exceeds(cost.rxPowerStepCount, u.rx, m_limits.maxRxSteps) ||
        (m_limits.switchNumStepCost &&
         Exceeds(cost.totalPowerStepCount, u.total, m_limits.maxTotalSteps)) ||
        (m_limits.switchTimeStepCost &&
         Exceeds(cost.totalPowerStepCountWithSwitchTime, u.withSwitch, m_limits.maxTotalSteps)) ||
        Exceeds(cost.totalTime, u.time, m_limits.maxTotalTimeMs)) {
        return false;
    }
    // Nothing is added until all limits have passed, so a refused unit leaves no partial sum in
    // the cost.
    if (commit) {
        // Each limit is a u32, so an accepted counter stays within one; the two totals that
        // a cleared flag leaves unchecked are held at the largest value.
        auto add = [](uint32_t& counter, uint64_t amount) {
            counter = static_cast<uint32_t>(std::min<uint64_t>(counter + amount, 0xFFFFFFFFu));
        };
        add(cost.txPowerStepCount, u.tx);
        add(cost.rxPowerStepCount, u.rx);
        add(cost.totalPowerStepCount, u.total);
        add(cost.totalPowerStepCountWithSwitchTime, u.withSwitch);
        add(cost.totalTime, u.time);
    }
    return true;
}

bool NrListArranger::FindCommandPosition(std::vector<NrListCommandSlot>& slots, bool commit,
                                         uint16_t band, uint32_t& posX, uint32_t& posY) {
    for (size_t i = 0; i < slots.size(); ++i) {
        // lastFrequencySlot is the index last taken, so 6 still yields 7, and 7 means full. A full
        // slot does not end the band: its next unit opens another band slot with the same band
        // number.
        if (slots[i].bandNo == band && slots[i].lastFrequencySlot + 1 < kNrListFrequencySlots) {
            if (commit) {
                posX = static_cast<uint32_t>(i);
                posY = ++slots[i].lastFrequencySlot;
            }
            return true;
        }
    }
    if (slots.size() >= kNrListBandSlots) {
        return false;
    }
    if (commit) {
        slots.push_back(NrListCommandSlot{band, 0});
        posX = static_cast<uint32_t>(slots.size() - 1);
        posY = 0;
    }
    return true;
}

// Comparing with the first unit keeps the whole stage alike, since equality carries over to the
// units that joined before.
bool NrListArranger::IsCombinableWithFirstUnit(const NrListModeTestUnit& first,
                                               const NrListModeTestUnit& unit) const {
    const bool sameCarkits = first.txCarkit == unit.txCarkit && first.rxmCarkit == unit.rxmCarkit &&
                             first.rxdCarkit == unit.rxdCarkit;
    const bool sameWaveform = first.duplexMode == unit.duplexMode &&
                              first.bandwidth == unit.bandwidth && first.scs == unit.scs;
    return (m_permissions.changeWaveform || sameWaveform) &&
           (m_permissions.switchPort || sameCarkits);
}

void NrListArranger::ArrangePlan(NrListUnits& units, NrListPlan& plan,
                                 NrListLogLines* lines) const {
    NrListLogLines own;
    NrListLogLines& out = lines != nullptr ? *lines : own;
    out.push_back({false, "Start to arrange plan"});
    plan.description = NrListPlanDescription(m_permissions);
    for (size_t first = 0; first < units.size(); ++first) {
        if (!units[first].arranged) {
            ArrangeStage(units, first, plan, out);
        }
    }
    out.push_back({false, "Finish arranging plan"});
}

void NrListArranger::ArrangeStage(NrListUnits& units, size_t first, NrListPlan& plan,
                                  NrListLogLines& lines) const {
    lines.push_back({false, "QUORCalibrationLibrary::CNrNsftV7ListModeClass::ArrangeStage()"});
    NrListStageCost cost;
    std::vector<NrListCommandSlot> slots;
    uint32_t posX = 0, posY = 0;
    if (!CheckStageCost(cost, true, units[first])) {
        lines.push_back({true, "Fail to arrange the first step : too many power steps"});
        throw CQuorErrorStatus(kCodeToolFlow, "Plan arrangement error");
    }
    if (!FindCommandPosition(slots, true, units[first].bandNo, posX, posY)) {
        lines.push_back(
            {true, "Fail to arrange the first step : can not find any command position"});
        throw CQuorErrorStatus(kCodeToolFlow, "Plan arrangement error");
    }
    const uint32_t stageIndex = static_cast<uint32_t>(plan.stages.size());
    // Both throws lie above, so a stage that cannot hold its first unit adds nothing to the plan.
    // The reference taken next stays valid because no other stage is appended while it is in use.
    plan.stages.emplace_back();
    NrListPlanStage& stage = plan.stages.back();
    // The position is captured by reference, so it must be committed before place is called.
    auto place = [&](size_t index) {
        NrListModeTestUnit& unit = units[index];
        unit.arranged = 1;
        unit.stageIndex = stageIndex;
        unit.stepIndex = static_cast<uint32_t>(stage.steps.size());
        stage.steps.push_back(NrListPlanStep{static_cast<uint32_t>(index), posX, posY});
    };
    place(first);
    if (m_permissions.testCaseCombine) {
        for (size_t i = 0; i < units.size(); ++i) {
            if (units[i].arranged || !IsCombinableWithFirstUnit(units[first], units[i])) {
                continue;
            }
            uint32_t x = 0, y = 0;
            // Both dry runs must pass before either commit; otherwise a unit refused for its cost
            // would still use up a frequency slot. A refusal does not end the scan, as a smaller
            // unit further on may fit.
            if (FindCommandPosition(slots, false, units[i].bandNo, x, y) &&
                CheckStageCost(cost, false, units[i])) {
                FindCommandPosition(slots, true, units[i].bandNo, posX, posY);
                CheckStageCost(cost, true, units[i]);
                place(i);
            }
            // The last band slot's last frequency slot is taken: nothing more fits.
            if (posX + 1 >= kNrListBandSlots && posY + 1 >= kNrListFrequencySlots) {
                break;
            }
        }
    }
    // Counts band slots rather than distinct bands: nine units of one band need two slots and give
    // 2.
    stage.bandCount = static_cast<uint32_t>(slots.size());
    stage.cost = cost;
}

bool NrListAllArranged(const NrListUnits& units) {
    return std::all_of(units.begin(), units.end(),
                       [](const NrListModeTestUnit& unit) { return unit.arranged != 0; });
}

}  // namespace QUORCalibrationLibrary
